// Window hooks on real windows of the headless display: order of the passes, claiming a message,
// WM_DESTROY and WM_QUIT, re-hooking a re-created window, hooks that free themselves or others
// during a call, and posted messages that outlive the object they name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/os/user/User.h"
#include "platform/ui/ExtCtrls.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_menus.h"

namespace {

constexpr UINT kPlain = WM_USER + 1, kClaimBefore = WM_USER + 2, kClaimAfter = WM_USER + 3,
               kRaise = WM_USER + 4, kFreeSelf = WM_USER + 5, kFreeOther = WM_USER + 6,
               kClaimAndFree = WM_USER + 7, kLeaveAndPump = WM_USER + 8;

std::vector<std::string> g_log;

std::string MsgName(UINT m) {
  switch (m) {
    case WM_DESTROY:
      return "DESTROY";
    case WM_QUIT:
      return "QUIT";
    default:
      return m >= WM_USER && m < WM_USER + 100 ? "U" + std::to_string(m - WM_USER) : "";
  }
}

void Log(const std::string& who, const char* pass, UINT m) {
  std::string name = MsgName(m);
  if (!name.empty()) g_log.push_back(who + "." + pass + " " + name);
}

// A panel that logs what reaches its own window procedure.
class TLogPanel : public TPanel {
 public:
  explicit TLogPanel(TComponent* AOwner) : TPanel(AOwner) {}

 protected:
  void WndProc(TMessage& Message) override {
    Log("wnd", "got", Message.Msg);
    TPanel::WndProc(Message);
    if (Message.Msg >= WM_USER && !MsgName(Message.Msg).empty()) Message.Result = 7;
  }
};

// A hook that logs both passes; its message methods claim, raise or free as the message asks,
// when the hook is named in Acts.
class TLogHook : public TTeHook {
 public:
  TLogHook(TComponent* AOwner, const char* Name) : TTeHook(AOwner), name(Name) {}
  ~TLogHook() override { g_log.push_back(name + ".freed"); }
  std::string name;
  std::set<UINT> Acts;
  TTeHook* Victim = nullptr;
  bool ClaimDestroyAndQuit = false;

  void Dispatch(TMessage& Message) override {
    Log(name, "before", Message.Msg);
    if ((Message.Msg == WM_DESTROY || Message.Msg == WM_QUIT) && ClaimDestroyAndQuit) Handled();
    if (!Acts.count(Message.Msg)) return TTeHook::Dispatch(Message);
    switch (Message.Msg) {
      case kClaimBefore:
        Message.Result = 42;
        Handled();
        break;
      case kRaise:
        throw Exception("hook failed");
      case kFreeSelf:
        delete this;
        break;
      case kFreeOther:
        delete Victim;
        break;
      case kClaimAndFree:
        Handled();
        delete this;
        break;
      case kLeaveAndPump:
        // The emptied control hook is asked to go while its window procedure still runs.
        SetControl(nullptr);
        Application->ProcessMessages();
        break;
    }
  }

 protected:
  void AfterMessage(TMessage& Message, bool& Handled) override {
    Log(name, "after", Message.Msg);
    if (Message.Msg == kClaimAfter && Acts.count(kClaimAfter)) Handled = true;
  }
};

class TeHooks : public testing::Test {
 protected:
  void SetUp() override {
    if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
    Application->Initialize();
    form = TCustomForm::CreateNew<TForm>(Application);
    form->SetBounds(0, 0, 200, 150);
    panel = Make();
    g_log.clear();
    Application->OnException =
        TExceptionEvent::Lambda([this](TObject*, Exception* e) { errors.push_back(e->Message); });
  }
  void TearDown() override {
    Application->OnException = nullptr;
    delete form;
    Application->ProcessMessages();
    FreeHookList();
  }
  TLogPanel* Make() {
    auto* p = new TLogPanel(form);
    p->SetBounds(10, 10, 50, 40);
    p->SetParent(form);
    return p;
  }
  TLogHook* Hook(const char* name, TWinControl* control) {
    auto* h = new TLogHook(form, name);
    h->SetControl(control);
    return h;
  }
  LRESULT Send(UINT m) {
    g_log.clear();
    return SendMessage(panel->Handle(), m, 0, 0);
  }
  TForm* form = nullptr;
  TLogPanel* panel = nullptr;
  std::vector<AnsiString> errors;
};

using Log_ = std::vector<std::string>;

TEST_F(TeHooks, HookAttachedLastIsAskedFirstAndAClaimStopsTheRest) {
  TLogHook* h1 = Hook("h1", panel);
  TLogHook* h2 = Hook("h2", panel);
  h2->Acts = {kClaimBefore, kClaimAfter};
  struct Case {
    UINT msg;
    LRESULT result;
    Log_ log;
  };
  const Case cases[] = {
      {kPlain, 7, {"h2.before U1", "h1.before U1", "wnd.got U1", "h2.after U1", "h1.after U1"}},
      {kClaimBefore, 42, {"h2.before U2"}},
      {kClaimAfter, 7, {"h2.before U3", "h1.before U3", "wnd.got U3", "h2.after U3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.msg), c.result) << MsgName(c.msg);
    EXPECT_EQ(g_log, c.log) << MsgName(c.msg);
  }

  // Inactive hooks are asked nothing; active again, the hook is asked first once more.
  h2->SetActive(false);
  Send(kClaimBefore);
  EXPECT_EQ(g_log, (Log_{"h1.before U2", "wnd.got U2", "h1.after U2"}));
  h2->SetActive(true);
  EXPECT_EQ(Send(kClaimBefore), 42);
  h1->SetActive(false);
  h2->SetActive(false);
  Send(kPlain);
  EXPECT_EQ(g_log, (Log_{"wnd.got U1"}));
}

TEST_F(TeHooks, DestroyAlwaysReachesTheWindowQuitIsNeverOfferedAndNewWindowsAreHookedAgain) {
  TLogHook* h1 = Hook("h1", panel);
  h1->ClaimDestroyAndQuit = true;
  Send(WM_QUIT);
  EXPECT_EQ(g_log, (Log_{"wnd.got QUIT", "h1.after QUIT"}));

  TControlHook* ch = h1->ControlHook();
  ASSERT_NE(ch, nullptr);
  HWND old = panel->Handle();
  g_log.clear();
  panel->RecreateWnd();
  EXPECT_EQ(g_log, (Log_{"h1.before DESTROY", "wnd.got DESTROY", "h1.after DESTROY"}));
  Application->ProcessMessages();  // the posted re-hook makes the new window and hooks it
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_NE(panel->Handle(), old);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(panel->Handle(), GWL_WNDPROC)), ch->OwnProc());
  Send(kPlain);
  EXPECT_EQ(g_log, (Log_{"h1.before U1", "wnd.got U1", "h1.after U1"}));

  // A procedure installed on top later stays in the chain when the hook leaves.
  static WNDPROC below = nullptr;
  below = reinterpret_cast<WNDPROC>(GetWindowLongPtr(panel->Handle(), GWL_WNDPROC));
  WNDPROC top = [](HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return CallWindowProc(below, w, m, wp, lp) + 100;
  };
  SetWindowLongPtr(panel->Handle(), GWL_WNDPROC, reinterpret_cast<LONG_PTR>(top));
  h1->SetActive(false);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(panel->Handle(), GWL_WNDPROC)), top);
  EXPECT_EQ(Send(kPlain), 107);
}

TEST_F(TeHooks, HooksThatFailOrFreeHooksDuringACallLeaveTheRestServed) {
  struct Case {
    UINT msg;
    LRESULT result;
    Log_ log;
  };
  const Case cases[] = {
      // A failing hook is reported and the others still run.
      {kRaise,
       7,
       {"h3.before U4", "h2.before U4", "h1.before U4", "wnd.got U4", "h3.after U4", "h2.after U4",
        "h1.after U4"}},
      // h3 frees h1, which is then skipped in both passes.
      {kFreeOther,
       7,
       {"h3.before U6", "h1.freed", "h2.before U6", "wnd.got U6", "h3.after U6", "h2.after U6"}},
      // h3 frees itself; its claim made before still counts.
      {kClaimAndFree, 0, {"h3.before U7", "h3.freed"}},
      {kFreeSelf, 7, {"h2.before U5", "h2.freed", "wnd.got U5"}},
  };
  TLogHook* h1 = Hook("h1", panel);
  TLogHook* h2 = Hook("h2", panel);
  TLogHook* h3 = Hook("h3", panel);
  h3->Acts = {kRaise, kFreeOther, kClaimAndFree};
  h3->Victim = h1;
  h2->Acts = {kFreeSelf};
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.msg), c.result) << MsgName(c.msg);
    EXPECT_EQ(g_log, c.log) << MsgName(c.msg);
  }
  EXPECT_EQ(errors, std::vector<AnsiString>{"hook failed"});
  Application->ProcessMessages();
  Send(kPlain);
  EXPECT_EQ(g_log, (Log_{"wnd.got U1"}));
}

TEST_F(TeHooks, EmptiedControlHooksGoThroughThePostedMessageAndStaleIdsAreIgnored) {
  TLogPanel* other = Make();
  TLogHook* h1 = Hook("h1", panel);
  TControlHook* first = h1->ControlHook();
  const uint64_t firstId = first->Id();
  const int before = HookList()->Count();

  h1->SetControl(other);  // moved: the first control hook is left empty, and freed later
  EXPECT_EQ(HookList()->FindById(firstId), first);
  EXPECT_EQ(first->HookCount(), 0);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtr(panel->Handle(), GWL_WNDPROC)), first->OwnProc());
  Application->ProcessMessages();
  EXPECT_EQ(HookList()->FindById(firstId), nullptr);
  EXPECT_EQ(HookList()->Count(), before);

  // Emptied by deactivation, a control hook stays for reuse; a message naming the freed one
  // does not touch it, and its own id still frees it.
  TControlHook* second = h1->ControlHook();
  const uint64_t secondId = second->Id();
  h1->SetActive(false);
  ASSERT_EQ(second->HookCount(), 0);
  for (UINT m : {TE_FREEEMPTY, TE_REHOOK}) PostMessage(HookList()->Handle(), m, 0, LPARAM(firstId));
  Application->ProcessMessages();
  EXPECT_EQ(HookList()->FindById(secondId), second);
  h1->SetActive(true);
  EXPECT_EQ(h1->ControlHook(), second) << "reused";
  h1->SetActive(false);
  PostMessage(HookList()->Handle(), TE_FREEEMPTY, 0, LPARAM(secondId));
  Application->ProcessMessages();
  EXPECT_EQ(HookList()->FindById(secondId), nullptr);

  // A hook that leaves and serves the queue inside a call: its control hook goes once the call
  // has returned, and the message still reaches the window.
  h1->SetControl(panel);
  h1->SetActive(true);
  h1->Acts = {kLeaveAndPump};
  const uint64_t thirdId = h1->ControlHook()->Id();
  Send(kLeaveAndPump);
  EXPECT_EQ(g_log, (Log_{"h1.before U8", "wnd.got U8"}));
  EXPECT_EQ(HookList()->FindById(thirdId), nullptr);
  h1->SetControl(other);

  // A hooked control that goes leaves its hooks without a control.
  TLogHook* h2 = Hook("h2", other);
  h1->SetActive(true);
  delete other;
  EXPECT_EQ(h1->GetControl(), nullptr);
  EXPECT_EQ(h2->GetControl(), nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(HookList()->Count(), before - 1);
  Send(kPlain);
  EXPECT_EQ(g_log, (Log_{"wnd.got U1"}));
}

// A re-created window posts its re-hook; a control freed before that message is served takes its
// control hook with it at once, whether a hook was still attached or had been deactivated, and
// the message then finds nothing.
TEST_F(TeHooks, AControlFreedBeforeItsRehookIsForgotten) {
  for (const bool deactivated : {false, true}) {
    SCOPED_TRACE(deactivated ? "deactivated" : "attached");
    TLogPanel* victim = Make();
    TLogHook* h = Hook("h", victim);
    TControlHook* ch = h->ControlHook();
    const uint64_t id = ch->Id();
    victim->RecreateWnd();
    if (deactivated) h->SetActive(false);
    delete victim;
    EXPECT_EQ(HookList()->FindById(id), nullptr) << "with its control gone it cannot be reused";
    EXPECT_EQ(h->GetControl(), nullptr);
    Application->ProcessMessages();
    delete h;
  }
  EXPECT_TRUE(errors.empty());
}

// More hooked windows than the pool has window procedures (4,096), made and freed without a
// message served between them: each control hook gives its slot back as its control goes.  A
// themed popup menu's window first, then plain windows with a hook of their own, which cost less.
TEST_F(TeHooks, HookedWindowsMadeAndFreedWithoutMessagesKeepNoSlot) {
  TTeCustomItem root(nullptr);
  const int before = HookList()->Count();
  TTePopupWindow::CreateForItem(form, &root, nullptr)->Free();
  EXPECT_EQ(HookList()->Count(), before);
  for (int i = 0; i < 4200; ++i) {
    auto* window = new TPanel(form);
    window->SetParent(form);
    (new TTeHook(window))->SetControl(window);
    delete window;
    ASSERT_EQ(HookList()->Count(), before) << "window " << i;
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
