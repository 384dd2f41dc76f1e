// Forms: made from their definitions, shown, closed by their actions, released, and run
// modally while timers and calls from other threads go on.
#include <atomic>
#include <thread>

#include "platform/runtime/FormText.h"
#include "platform/runtime/Threads.h"
#include "tests/platform/ui/forms/headless/FormsSupport.h"
#include "tests/support/LoopWaker.h"
#include "tests/support/TestOutput.h"

namespace ui_test {
namespace {

// Adds a helper for clicking the main form's button to the shared UiTest fixture.
class Forms : public UiTest {
 protected:
  // Point (5, 5) lies inside the button, and a press followed by a release there makes one full
  // click.
  void ClickAtButton(TTestMainForm* f) {
    Press(At(f->OkButton, 5, 5));
    Release(At(f->OkButton, 5, 5));
  }
};

TEST_F(Forms, CreateFormReadsTheDefinitionThenRunsOnCreateAndTheFirstFormIsTheMainForm) {
  TTestMainForm* form = nullptr;
  // The pointer is passed by reference and is set only once the form is made; it starts null so
  // the check below shows that it was set.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_TRUE(form->Probe1->OwnerWasListed) << "the screen lists a form while it is read";
  EXPECT_TRUE(form->Probe1->OwnerWasCreating);
  EXPECT_EQ(form->Creates, 1);
  EXPECT_TRUE(form->PanelReadAtCreate) << "OnCreate runs once everything is read";
  EXPECT_EQ(form->GetCaption(), "Main window");
  // The 320 x 200 client area is what the definition states, read before the panel is aligned.
  EXPECT_EQ(form->GetClientRect(), Rect(0, 0, 320, 200));
  // The panel keeps its 41-pixel height, while alTop stretches its width to the 320-pixel client
  // width.
  EXPECT_EQ(form->Panel1->GetBoundsRect(), Rect(0, 0, 320, 41)) << "aligned to the client width";
  EXPECT_EQ(form->Panel1->GetColor(), clSkyBlue);
  EXPECT_EQ(form->OkButton->ModalResult, mrOk);
  // Tab order 0 makes the button the first tab stop, which is why it takes the focus on Show
  // below.
  EXPECT_EQ(form->OkButton->GetTabOrder(), 0);
  EXPECT_EQ(form->Panel1->GetTabOrder(), 1);
  EXPECT_EQ(form->Timer1->GetInterval(), 100u);
  EXPECT_FALSE(form->GetVisible());
  EXPECT_EQ(form->Shows, 0);

  form->Show();
  Pump();
  EXPECT_EQ(form->Shows, 1);
  // With poScreenCenter the left edge is half the spare width; for example, a 1024-pixel screen
  // and a 330-pixel form give (1024 - 330) / 2 = 347.
  EXPECT_EQ(form->GetLeft(), (Screen->Width() - form->Width()) / 2) << "poScreenCenter";
  EXPECT_EQ(form->GetTop(), (Screen->Height() - form->Height()) / 2);
  EXPECT_EQ(Screen->ActiveForm(), form);
  EXPECT_EQ(FindControl(GetFocus()), form->OkButton) << "the first tab stop takes the focus";
  // The click goes through the input path, so a count of 1 shows the definition bound the handler
  // to the button.
  ClickAtButton(form);
  EXPECT_EQ(form->Clicks, 1) << "the definition bound OnClick";

  EXPECT_TRUE(SaveWindowPng(form->Handle(), OutputPath("ui-main-form.png")));
}

TEST_F(Forms, AClassWithoutDefinitionIsRefusedAndLeavesNothingBehind) {
  int before = Screen->CustomFormCount();
  TNoDefinitionForm* form = nullptr;
  try {
    // The class has no definition to read, so CreateForm has to throw before it sets the pointer
    // or registers a form with Screen.
    Application->CreateForm(form);
    ADD_FAILURE();
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource TNoDefinitionForm not found");
  }
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(Screen->CustomFormCount(), before);
  // CreateNew reads no definition, so the same class is accepted here and counted once.
  auto* plain = TCustomForm::CreateNew<TNoDefinitionForm>(Application);
  EXPECT_EQ(Screen->CustomFormCount(), before + 1) << "CreateNew reads nothing";
  plain->Free();
}

TEST_F(Forms, CloseFollowsOnCloseQueryAndTheActionOnClose) {
  TForm* owner = NewForm();
  owner->SetName("Owner");
  ShowForm(owner);  // the first form made is no main form here: CreateNew does not adopt
  // allow is OnCloseQuery's answer and action is what OnClose sets; visible, exists and state are
  // the outcome the case expects.
  struct Case {
    bool allow;
    TCloseAction action;
    bool visible, exists;
    TWindowState state;
  } cases[] = {
      {false, caHide, true, true, wsNormal},  {true, caNone, true, true, wsNormal},
      {true, caHide, false, true, wsNormal},  {true, caMinimize, true, true, wsMinimized},
      {true, caFree, false, false, wsNormal},
  };
  for (const Case& c : cases) {
    TForm* f = TCustomForm::CreateNew<TForm>(Application);
    bool destroyed = false;
    // The lambdas capture c by reference, so each form answers with the case of its own pass
    // through the loop.
    f->OnCloseQuery = TCloseQueryEvent::Lambda([&](TObject*, bool& can) { can = c.allow; });
    f->OnClose = TCloseEvent::Lambda([&](TObject*, TCloseAction& a) { a = c.action; });
    f->OnDestroy = TNotifyEvent::Lambda([&](TObject*) { destroyed = true; });
    f->Show();
    Pump();
    f->Close();
    // With caFree the form is not destroyed inside Close but only once the messages are handled,
    // so destroyed is still false until the Pump below.
    if (c.action == caFree && c.allow) {
      EXPECT_FALSE(destroyed) << "released once the messages are handled";
    }
    Pump();
    EXPECT_EQ(destroyed, !c.exists) << int(c.action);
    // A freed form must not be touched again, so its checks and its Free are skipped.
    if (destroyed) continue;
    // Both the form's Visible and its window's visibility must agree with the case, so a hidden
    // window with a stale property fails.
    EXPECT_EQ(f->GetVisible() && IsWindowVisible(f->Handle()), c.visible) << int(c.action);
    // Only caMinimize changes the window state; for example the caMinimize case expects
    // wsMinimized while the form stays visible.
    EXPECT_EQ(f->GetWindowState(), c.state) << int(c.action);
    f->Free();
  }
  // None of these forms is the main form, so no close here may end the application.
  EXPECT_FALSE(Application->Terminated());
}

TEST_F(Forms, ClosingTheMainFormEndsTheRun) {
  TTestMainForm* form = nullptr;
  Application->CreateForm(form);
  // Run shows the main form; an idle handler closes it.
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    // Setting done to false keeps the idle handler being called; the first call that finds the
    // shown main form closes it, which ends the Run.
    done = false;
    if (form->GetVisible()) form->Close();
  });
  Application->Run();
  Application->OnIdle = nullptr;
  EXPECT_TRUE(Application->Terminated());
  // Shows of 1 proves Run showed the main form once before the idle close.
  EXPECT_EQ(form->Shows, 1);
}

// A modal loop before the run (a box at start-up) takes the quit of the main form's close, asked
// by the desktop meanwhile: the run then ends at once, without waiting for a message that nothing
// will send.
TEST_F(Forms, AQuitTakenByAModalLoopBeforeTheRunEndsTheRun) {
  TTestMainForm* main = nullptr;
  Application->CreateForm(main);
  ShowForm(main);
  TForm* dialog = NewForm();
  bool asked = false;
  // The request is sent only once the dialog is really modal, and asked keeps it to one request
  // even though idle calls go on.
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool&) {
    if (asked || !dialog->FormState().Contains(fsModal)) return;
    asked = true;
    InputCloseRequest(main->Handle());
  });
  // The quit taken by the modal loop ends the dialog, which reports mrCancel.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  Application->OnIdle = nullptr;
  ASSERT_TRUE(Application->Terminated());
  // What the dialog's end brought is served: nothing is left that would wake the run's wait.
  Pump();
  // The waker is armed for three seconds around Run; Woken reports whether it had to wake the
  // loop, and the test expects Run to return before that.
  TLoopWaker waker(std::chrono::seconds(3));
  waker.Arm();
  Application->Run();
  waker.Ended();
  EXPECT_FALSE(waker.Woken()) << "the run waited after the quit was taken";
}

TEST_F(Forms, ReleaseFromTheFormsOwnHandlerFreesItAfterwards) {
  TForm* f = NewForm();
  auto* b = Make<TTestButton>(f, f, "B", Bounds(10, 10, 75, 25));
  bool destroyed = false, aliveInHandler = false;
  f->OnDestroy = TNotifyEvent::Lambda([&](TObject*) { destroyed = true; });
  b->OnClick = TNotifyEvent::Lambda([&](TObject*) {
    // Release is called inside the button's own click handler, so the form and button must still
    // be alive for the rest of that handler.
    f->Release();
    // aliveInHandler is true only if the form was not yet destroyed and the button still answers
    // after Release returned.
    aliveInHandler = !destroyed && b->GetCaption() == "B";
  });
  ShowForm(f);
  Press(At(b, 5, 5));
  // By the time the mouse release has been handled, the click handler has returned and the pending
  // release of the form has run.
  Release(At(b, 5, 5));
  EXPECT_TRUE(aliveInHandler);
  EXPECT_TRUE(destroyed);
}

// The modal loop: a button opens a dialog; meanwhile a timer of the main form ticks and another
// thread's calls run; the dialog's OK button (pressed with Enter) ends it with its result.
TEST_F(Forms, AModalDialogKeepsTimersAndSynchronizeRunningAndReturnsTheModalResult) {
  TTestMainForm* main = nullptr;
  Application->CreateForm(main);
  main->Show();
  Pump();
  // The timer starts only now, so the ticks counted in the modal loop are from after the main form
  // showed.
  main->Timer1->SetEnabled(true);

  TForm* dialog = TCustomForm::CreateNew<TForm>(Application);
  dialog->SetBorderStyle(bsDialog);
  auto* ok = Make<TTestButton>(dialog, dialog, "Ok", Bounds(10, 10, 75, 25));
  ok->ModalResult = mrOk;
  // Default lets Enter press OK and Cancel lets Escape press Cancel; the pressed button's
  // ModalResult becomes ShowModal's return.
  ok->Default = true;
  auto* cancel = Make<TTestButton>(dialog, dialog, "Cancel", Bounds(100, 10, 75, 25));
  cancel->ModalResult = mrCancel;
  cancel->Cancel = true;

  std::atomic<int> syncs{0};
  std::thread worker;
  // The worker starts from OnShow, so its three Synchronize calls arrive while the modal loop
  // runs, and syncs reaching 3 shows that the loop serves them.
  dialog->OnShow = TNotifyEvent::Lambda([&](TObject*) {
    worker = std::thread([&] {
      for (int i = 0; i < 3; ++i) TThread::Synchronize(nullptr, std::function<void()>([&] { ++syncs; }));
    });
  });
  std::vector<TModalResult> results;
  int ticksAtOpen = 0, ticksInside = 0;
  bool mainDisabled = false;
  // Read by the idle handler when it sends the key; the outer loop switches it from Enter to
  // Escape between the two dialogs.
  UINT closeKey = VK_RETURN;
  main->OkButton->OnClick = TNotifyEvent::Lambda([&](TObject*) {
    ticksAtOpen = main->Ticks;
    bool pressed = false;
    // Installed inside the click, so it runs only while ShowModal's loop idles; each call moves
    // the test clock on by 50 ms so the 100 ms timer ticks about every second idle turn.
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      clock_.Advance(50);
      mainDisabled = !IsWindowEnabled(main->Handle());
      // pressed limits each dialog to one key press, sent only after all three synchronized calls
      // ran and the main timer ticked at least three times.
      if (!pressed && syncs == 3 && main->Ticks - ticksAtOpen >= 3) {
        pressed = true;
        ticksInside = main->Ticks - ticksAtOpen;
        InputKey(closeKey, true);
        InputKey(closeKey, false);
      }
    });
    results.push_back(dialog->ShowModal());
    Application->OnIdle = nullptr;
    // All three calls have run before the key was sent, so the join waits only for the worker to
    // leave its loop.
    worker.join();
  });
  for (UINT key : {UINT(VK_RETURN), UINT(VK_ESCAPE)}) {
    clock_.Advance(1000);  // the next press is no double click
    closeKey = key;
    syncs = 0;
    main->OkButton->SetFocus();
    Key(VK_SPACE);  // no click yet: the test button clicks on Enter and by mouse
    Press(At(main->OkButton, 5, 5));
    Release(At(main->OkButton, 5, 5));
    EXPECT_GE(ticksInside, 3) << "the main form's timer ticked inside the modal loop";
    EXPECT_EQ(syncs, 3);
    EXPECT_TRUE(mainDisabled) << "the other windows wait while the dialog runs";
  }
  // Enter chose OK and Escape chose Cancel, in the order the outer loop ran them.
  EXPECT_EQ(results, (std::vector<TModalResult>{mrOk, mrCancel}));
  EXPECT_FALSE(dialog->GetVisible());
  EXPECT_TRUE(IsWindowEnabled(main->Handle()));
  // Closing the dialog must give the activation back to the main form and enable its window again.
  EXPECT_EQ(GetActiveWindow(), main->Handle()) << "the window that was active comes back";
  dialog->OnShow = nullptr;
  // A form that is already showing cannot go modal, so ShowModal after Show must throw
  // EInvalidOperation.
  EXPECT_THROW(
      {
        dialog->Show();
        dialog->ShowModal();
      },
      EInvalidOperation);
}

// An MDI frame keeps a client window over what its aligned controls leave; its children are
// windows inside it, listed in creation order, and showing one moves the activation to it.
TEST_F(Forms, AnMDIFrameHoldsItsChildrenInItsClientWindow) {
  TForm* frame = NewForm(400, 300);
  frame->SetFormStyle(fsMDIForm);
  auto* bar = new TPanel(frame);
  bar->SetParent(frame);
  bar->SetHeight(30);
  bar->SetAlign(alTop);
  HWND client = frame->ClientHandle();
  ASSERT_NE(client, nullptr) << "asking for it makes the frame's window";
  EXPECT_EQ(::GetParent(client), frame->Handle());
  // The client window's screen rectangle is shifted by the frame's client origin; for example, an
  // origin of (100, 80) and a window at (100, 110)-(500, 380) give (0, 30, 400, 300).
  auto placed = [&] {
    RECT r{};
    GetWindowRect(client, &r);
    const TPoint origin = frame->ClientToScreen(TPoint{0, 0});
    OffsetRect(&r, -origin.X, -origin.Y);
    return TRect(r);
  };
  // The 30-pixel top bar leaves the client window the area from y = 30 to the 300-pixel bottom
  // across the full 400-pixel width.
  EXPECT_EQ(placed(), (TRect{0, 30, 400, 300}));
  frame->SetClientWidth(300);
  // Narrowing the client to 300 moves only the right edge of the client window.
  EXPECT_EQ(placed(), (TRect{0, 30, 300, 300})) << "the client window follows the frame";

  std::vector<std::string> log;
  auto child = [&](const char* name) {
    TForm* c = TCustomForm::CreateNew<TForm>(frame);
    c->SetName(name);
    c->SetFormStyle(fsMDIChild);
    c->SetBounds(10, 10, 150, 100);
    c->OnActivate = TNotifyEvent::Lambda([&log, name](TObject*) { log.push_back(std::string(name) + "+"); });
    c->OnDeactivate = TNotifyEvent::Lambda([&log, name](TObject*) { log.push_back(std::string(name) + "-"); });
    return c;
  };
  // Both children exist before the frame shows, but neither has a window until it is shown itself.
  TForm* a = child("A");
  TForm* b = child("B");
  ShowForm(frame);
  EXPECT_EQ(frame->MDIChildCount(), 0) << "no window yet";
  ShowForm(a);
  ShowForm(b);
  EXPECT_EQ(::GetParent(a->Handle()), client);
  EXPECT_EQ(frame->MDIChildCount(), 2);
  EXPECT_EQ(frame->MDIChildren(0), a);
  EXPECT_EQ(frame->MDIChildren(1), b);
  EXPECT_EQ(frame->MDIChildren(2), nullptr);
  EXPECT_EQ(frame->ActiveMDIChild(), b);
  // Showing B deactivates A before B activates, so the log reads A+, A-, B+.
  EXPECT_EQ(log, (std::vector<std::string>{"A+", "A-", "B+"}));
  b->Hide();
  EXPECT_EQ(frame->ActiveMDIChild(), a) << "the last child still shown";

  // A child without a frame is a window of its own.
  TForm* alone = TCustomForm::CreateNew<TForm>(Application);
  alone->SetFormStyle(fsMDIChild);
  // Without an MDI frame as owner, fsMDIChild makes a top-level window, so WS_CHILD stays clear.
  EXPECT_EQ(GetWindowLongA(alone->Handle(), GWL_STYLE) & WS_CHILD, 0);
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

TEST_F(Forms, BorderStyleIconsAndFormStyleMakeTheWindowsStylesAndKeepTheClientSize) {
  TForm* f = NewForm(300, 200);
  ShowForm(f);
  struct Case {
    TFormBorderStyle border;
    TBorderIcons icons;
    TFormStyle style;
    // has must all be set and hasNot all clear in the style, and exHas must all be set in the
    // extended style.
    DWORD has, hasNot, exHas;
  } cases[] = {
      {bsSizeable,
       {biSystemMenu, biMinimize, biMaximize},
       fsNormal,
       WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       WS_POPUP,
       0},
      {bsSingle, {biSystemMenu}, fsNormal, WS_CAPTION | WS_SYSMENU, WS_THICKFRAME | WS_MINIMIZEBOX, 0},
      {bsSingle, {}, fsNormal, WS_CAPTION, WS_SYSMENU, 0},
      {bsDialog,
       {biSystemMenu, biMinimize, biMaximize},
       fsNormal,
       WS_POPUP | WS_CAPTION | WS_SYSMENU,
       WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
       WS_EX_DLGMODALFRAME},
      {bsToolWindow, {biSystemMenu}, fsNormal, WS_CAPTION, WS_THICKFRAME, WS_EX_TOOLWINDOW},
      {bsNone, {biSystemMenu}, fsStayOnTop, WS_POPUP, WS_CAPTION | WS_SYSMENU, WS_EX_TOPMOST},
  };
  for (const Case& c : cases) {
    f->SetBorderStyle(c.border);
    f->SetBorderIcons(c.icons);
    f->SetFormStyle(c.style);
    // Changing these styles makes the window again; the Pump lets that happen before the styles
    // are read.
    Pump();
    DWORD style = DWORD(GetWindowLongPtrA(f->Handle(), GWL_STYLE));
    DWORD ex = DWORD(GetWindowLongPtrA(f->Handle(), GWL_EXSTYLE));
    EXPECT_EQ(style & c.has, c.has) << int(c.border);
    EXPECT_EQ(style & c.hasNot, 0u) << int(c.border);
    EXPECT_EQ(ex & c.exHas, c.exHas) << int(c.border);
    EXPECT_TRUE(IsWindowVisible(f->Handle())) << "made again and shown";
    // Each case starts from fsNormal, so the stay-on-top style of the last case does not carry
    // over.
    f->SetFormStyle(fsNormal);
  }
  f->SetClientWidth(300);
  f->SetClientHeight(200);
  // After all the border changes, setting the client size again gives exactly 300 x 200.
  EXPECT_EQ(f->GetClientRect(), Rect(0, 0, 300, 200));
}

TEST_F(Forms, ActivationAndResizingRaiseTheirEvents) {
  TForm* a = NewForm();
  TForm* b = NewForm();
  std::vector<std::string> log;
  for (TForm* f : {a, b}) {
    std::string n = f == a ? "A" : "B";
    f->OnActivate = TNotifyEvent::Lambda([&log, n](TObject*) { log.push_back(n + " active"); });
    f->OnDeactivate = TNotifyEvent::Lambda([&log, n](TObject*) { log.push_back(n + " inactive"); });
    f->OnResize = TNotifyEvent::Lambda([&log, n](TObject*) { log.push_back(n + " resized"); });
  }
  ShowForm(a);
  // Clearing after A shows leaves only what B's showing and the later calls produce.
  log.clear();
  ShowForm(b);
  a->SetFocus();
  Pump();
  // The first SetBounds changes the size and logs one resize; the second moves the form only and
  // must log nothing.
  a->SetBounds(a->Left(), a->Top(), 500, 300);
  a->SetBounds(a->Left() + 10, a->Top(), 500, 300);
  // B's new window reports its size first, then the activation passes A to B and back to A before
  // A's resize.
  EXPECT_EQ(log, (std::vector<std::string>{"B resized", "A inactive", "B active", "B inactive", "A active",
                                           "A resized"}))
      << "a window made reports its size; moving is no resize";
  EXPECT_EQ(Screen->ActiveForm(), a);
  EXPECT_TRUE(a->Active());
  EXPECT_FALSE(b->Active());
}

}  // namespace
}  // namespace ui_test

namespace ui_test {
namespace {

TEST_F(Forms, AFormWrittenAsADefinitionReadsBackTheSame) {
  TTestMainForm* form = nullptr;
  Application->CreateForm(form);
  form->Panel1->SetAnchors({akLeft, akTop, akRight});
  form->OkButton->SetHint("Confirm");
  // Panel1's anchors and the button's hint are changed first, so the written text has non-default
  // values from outside the definition.
  AnsiString text = WriteComponentText(form);
  for (const char* expected :
       {"Caption = 'Main window'", "ClientWidth = 320", "Font.Charset = DEFAULT_CHARSET",
        "BorderStyle = bsSingle", "object Panel1: TPanel", "Align = alTop", "Color = clSkyBlue",
        "OnClick = OkButtonClick", "Hint = 'Confirm'", "object Timer1: TTimer"})
    EXPECT_NE(text.find(expected), AnsiString::npos) << expected << "\n" << text;
  // Properties left at their defaults are not written, so none of these texts may appear.
  for (const char* absent : {"Visible", "Enabled = True", "ParentFont = True", "ParentColor = True"})
    EXPECT_EQ(text.find(absent), AnsiString::npos) << absent << " is a default";

  auto* copy = TCustomForm::CreateNew<TTestMainForm>(Application);
  copy->SetName("Copy");
  // The copy is read from the written text, not from its class's definition, since CreateNew read
  // nothing.
  ReadComponentText(text, copy);
  ASSERT_NE(copy->Panel1, nullptr);
  EXPECT_EQ(copy->GetCaption(), "Main window");
  EXPECT_EQ(copy->GetClientRect(), form->GetClientRect());
  EXPECT_EQ(copy->Panel1->GetBoundsRect(), form->Panel1->GetBoundsRect());
  EXPECT_EQ(copy->OkButton->GetHint(), "Confirm");
  EXPECT_EQ(copy->OkButton->ModalResult, mrOk);
  auto body = [](const AnsiString& t) { return t.substr(t.find('\n')); };  // the root's name differs
  // Writing the copy again must give the same text once each first line, which names the root, is
  // dropped.
  EXPECT_EQ(body(WriteComponentText(copy)), body(text));
}

}  // namespace
}  // namespace ui_test
