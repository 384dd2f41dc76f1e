// Message boxes, the input query, the common dialogs and the system's dialog calls.
//
// Sections: the responder / the message form / the boxes / input query / common dialog /
// file dialogs / colour dialog / font dialog / printer dialogs / the system's calls.
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/os/kernel/Kernel.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Consts.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Printers.h"

// ============================================================================ the responder ===

namespace {
// Function-local static, so the slot is built on first use whatever the order in which static
// objects are initialised. It holds the one responder shared by every dialog in the process.
TDialogResponder& DialogResponderSlot() {
  static TDialogResponder responder;
  return responder;
}
}  // namespace

// Installs the new responder and hands back the one it replaces, so a caller can put the old one
// back when done. Installing one that tests false turns the hook off, because AskDialogResponder
// calls the responder only when it tests true.
TDialogResponder SetDialogResponder(TDialogResponder Responder) {
  return std::exchange(DialogResponderSlot(), std::move(Responder));
}

// The dialog object is passed so the responder can read or fill in its fields. mrNone means "not
// answered", and every caller then shows the real dialog; it is also the answer when no responder
// is installed.
TModalResult AskDialogResponder(TObject* Dialog) {
  // A copy: the responder may replace itself while it runs.
  if (TDialogResponder responder = DialogResponderSlot()) return responder(Dialog);
  return mrNone;
}

// ============================================================================ the message form

namespace {

// The dialog of a message box: the kind's icon at the top left, the text beside it, the
// buttons centred below.
class TMessageForm : public TForm {
  // Registers the form with the framework's class information; the matching ClassInfo definition
  // follows the anonymous namespace.
  PL_CLASS(TMessageForm)
 public:
  explicit TMessageForm(TComponent* AOwner) : TForm(AOwner) {}
  // The message as given, painted by Paint and returned by MessageBoxText.
  AnsiString Text;
  // A system icon id from DialogIconOf; null for mtCustom, which leaves no icon column in the
  // layout.
  LPCSTR IconName = nullptr;
  // Filled in by BuildMessageForm from the measured text, in client coordinates, beside the icon
  // column when there is one.
  TRect TextRect;

 protected:
  // The icon is drawn at 10,10, which matches kMargin in BuildMessageForm. The text is drawn with
  // the same DT_WORDBREAK | DT_NOPREFIX flags used when it was measured, so it wraps at the same
  // places and fits TextRect; DT_NOPREFIX keeps a "&" in the message literal. The buttons are
  // child controls and paint themselves.
  void Paint() override {
    TCanvas* c = GetCanvas();
    if (IconName) DrawIcon(c->GetHandle(), 10, 10, LoadIconA(nullptr, IconName));
    c->SetFont(GetFont());
    c->GetBrush()->SetStyle(bsClear);
    // The clear brush makes the background transparent only once it is selected.
    c->RequiredState({csHandleValid, csFontValid, csBrushValid});
    RECT r = TextRect;
    DrawTextA(c->GetHandle(), Text.c_str(), int(Text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    TForm::Paint();
  }
};

}  // namespace

// The type information names TForm as the base, so the form is known to the framework as a form,
// and MessageBoxText can pick it out with dynamic_cast.
const TClassInfo& TMessageForm::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TMessageForm, TForm>("TMessageForm");
  return info;
}

namespace {

// One button's text id, translated when used, and the modal result its click gives.
struct TMsgButtonKind {
  const char* Caption;
  TModalResult Result;
};

// Looked up by the button's enumerator value, so the entries stay in the order of TMsgDlgBtn, from
// mbYes to mbHelp. Help's result is mrNone, so clicking it does not close the modal form.
TMsgButtonKind ButtonKindOf(TMsgDlgBtn b) {
  static const TMsgButtonKind kinds[] = {{UiTextId("&Yes"), mrYes},
                                         {UiTextId("&No"), mrNo},
                                         {UiTextId("OK"), mrOk},
                                         {UiTextId("Cancel"), mrCancel},
                                         {UiTextId("&Abort"), mrAbort},
                                         {UiTextId("&Retry"), mrRetry},
                                         {UiTextId("&Ignore"), mrIgnore},
                                         {UiTextId("&All"), mrAll},
                                         {UiTextId("N&o to All"), mrNoToAll},
                                         {UiTextId("Yes to &All"), mrYesToAll},
                                         {UiTextId("&Help"), mrNone}};
  return kinds[b];
}

// mtCustom and any other value fall back to the application's title, or to an empty caption when
// there is no Application object.
AnsiString DialogCaptionOf(TMsgDlgType t) {
  switch (t) {
    case mtWarning:
      return UiText("Warning");
    case mtError:
      return UiText("Error");
    case mtInformation:
      return UiText("Information");
    case mtConfirmation:
      return UiText("Confirmation");
    default:
      return Application ? Application->GetTitle() : AnsiString();
  }
}

// Standard system icon ids for the four kinds. Any other kind gets null, which BuildMessageForm
// reads as "no icon".
LPCSTR DialogIconOf(TMsgDlgType t) {
  switch (t) {
    case mtWarning:
      return IDI_EXCLAMATION;
    case mtError:
      return IDI_HAND;
    case mtInformation:
      return IDI_ASTERISK;
    case mtConfirmation:
      return IDI_QUESTION;
    default:
      return nullptr;
  }
}

// Walks the enumeration from mbYes to mbHelp, so the buttons always appear in that fixed order
// whatever order the set was built in. For example, {mbNo, mbYes} gives Yes then No. An empty set
// gives an empty list.
std::vector<TMsgDlgBtn> ButtonsInOrder(TMsgDlgButtons buttons) {
  std::vector<TMsgDlgBtn> order;
  for (int b = mbYes; b <= mbHelp; ++b)
    if (buttons.Contains(TMsgDlgBtn(b))) order.push_back(TMsgDlgBtn(b));
  return order;
}

// OK wins, then Yes, then Retry. Without any of them, the first button in display order is used,
// so {mbNo, mbCancel} gives No. An empty set falls back to mbOK, even though no such button will
// be built.
TMsgDlgBtn DefaultButtonOf(TMsgDlgButtons buttons) {
  for (TMsgDlgBtn b : {mbOK, mbYes, mbRetry})
    if (buttons.Contains(b)) return b;
  std::vector<TMsgDlgBtn> order = ButtonsInOrder(buttons);
  return order.empty() ? mbOK : order.front();
}

// The framework's cancel button: Cancel, else No, else OK.
bool CancelButtonOf(TMsgDlgButtons buttons, TMsgDlgBtn& cancel) {
  // The first of Cancel, No and OK that is present wins. When none is present, cancel is left as
  // the caller set it and false is returned.
  for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
    if (buttons.Contains(b)) {
      cancel = b;
      return true;
    }
  return false;
}

// Lays the box out from measured sizes. For example, with an icon, text measuring 180 by 26 and
// two buttons 75 wide: textLeft is 10+32+10 = 52; top is 10+max(26,32)+10+4 = 56; the buttons take
// 75*2+8 = 158; the client width is max(52+180+10, 158+20) = 242; the height is 56+25+10 = 91; the
// first button starts at (242-158)/2 = 42. The caller owns the returned form and must free it.
TForm* BuildMessageForm(const AnsiString& text, const AnsiString& caption, TMsgDlgType type,
                        const std::vector<TMsgDlgBtn>& order, TMsgDlgBtn defaultButton, bool hasCancel,
                        TMsgDlgBtn cancelButton) {
  constexpr int32_t kMargin = 10, kIcon = 32, kGap = 8, kButtonHeight = 25;
  // Owned by Application, but freed here if any step below throws, so a failed build leaves no
  // half-made form behind.
  auto* form = TCustomForm::CreateNew<TMessageForm>(Application);
  try {
    form->SetBorderStyle(bsDialog);
    form->SetCaption(caption);
    form->SetPosition(poScreenCenter);
    form->Text = text;
    form->IconName = DialogIconOf(type);
    // With no button that Escape can trigger, the border icons are cleared, so the title bar
    // offers no close box either.
    if (!hasCancel) form->SetBorderIcons({});
    // Measured on the screen's DC with the form's font.
    TCanvas measure;
    measure.SetHandle(Screen->ReferenceDC());
    measure.SetFont(form->GetFont());
    measure.RequiredState({csHandleValid, csFontValid});
    // Text wraps at half the screen's width, but never narrower than 200 pixels.
    int32_t maxWidth = std::max(200, Screen->Width() / 2);
    // With DT_CALCRECT, DrawTextA draws nothing. It sets the rectangle to the wrapped text's
    // extent, with the width capped at maxWidth and the height grown to fit the lines.
    RECT tr = Rect(0, 0, maxWidth, 0);
    DrawTextA(measure.GetHandle(), text.c_str(), int(text.size()), &tr,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    int32_t textLeft = kMargin + (form->IconName ? kIcon + kMargin : 0);
    form->TextRect = Bounds(textLeft, kMargin, tr.Width(), tr.Height());
    // Every button shares one width: at least 75, and widened to the widest caption (measured
    // without its hotkey marker) plus 16 pixels of padding.
    int32_t buttonWidth = 75;
    for (TMsgDlgBtn b : order)
      buttonWidth =
          std::max(buttonWidth, measure.TextWidth(StripHotkey(UiText(ButtonKindOf(b).Caption))) + 16);
    // The canvas was only lent the screen's reference DC; it is detached here, before the canvas
    // goes out of scope.
    measure.SetHandle(nullptr);
    // The buttons' total span: n widths plus n-1 gaps, which is zero for an empty list.
    int32_t buttonsWidth =
        int32_t(order.size()) * buttonWidth + std::max<int32_t>(0, int32_t(order.size()) - 1) * kGap;
    // The button row starts below whichever is taller, the text or the icon, with 4 extra pixels
    // of space.
    int32_t top = kMargin + std::max(tr.Height(), form->IconName ? kIcon : 0) + kMargin + 4;
    int32_t clientWidth = std::max(textLeft + tr.Width() + kMargin, buttonsWidth + 2 * kMargin);
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(top + kButtonHeight + kMargin);
    int32_t x = (clientWidth - buttonsWidth) / 2;
    for (TMsgDlgBtn b : order) {
      auto* button = new TButton(form);
      button->SetCaption(UiText(ButtonKindOf(b).Caption));
      button->SetModalResult(ButtonKindOf(b).Result);
      // Enter triggers the default button. The default button also gets the initial focus, which
      // is set below.
      button->SetDefault(b == defaultButton);
      // Escape triggers this button only when the caller found a cancel button; otherwise no
      // button takes Escape.
      button->SetCancel(hasCancel && b == cancelButton);
      button->SetBounds(x, top, buttonWidth, kButtonHeight);
      button->SetParent(form);
      if (b == defaultButton) form->SetActiveControl(button);
      x += buttonWidth + kGap;
    }
  } catch (...) {
    form->Free();
    throw;
  }
  return form;
}

// Boxes on the screen now, and the reports made while one was: a report (a box with OK alone,
// which asks nothing) raised under an open box would land on top of it and take its keys; it
// waits instead until the last open box has closed, and one already waiting with the same text
// is not repeated.
struct TOpenBox {
  // A copy of the request, kept so WithdrawMessageBox can match the open box by text and caption.
  TMessageBoxRequest Request;
  TForm* Form;
  bool Report;  // OK alone: it may be taken back
};
// Open lists the boxes in the order they were opened, nested modal loops included. Waiting is a
// first-in, first-out queue of reports to show once Open is empty. Both live for the whole process
// through OpenBoxes.
struct TBoxStack {
  std::vector<TOpenBox> Open;
  std::vector<TMessageBoxRequest> Waiting;
};

TBoxStack& OpenBoxes() {
  static TBoxStack stack;
  return stack;
}

// Boxes are matched on text and caption only; their type and buttons are not compared.
bool SameBox(const TMessageBoxRequest& a, const AnsiString& Text, const AnsiString& Caption) {
  return a.Text == Text && a.Caption == Caption;
}

// Shows one box and returns its result. A report raised while another box is open is queued
// instead and answered mrOk at once, so its caller continues without waiting. Queued reports are
// shown, one after another, when the last open box closes.
TModalResult RunMessageBox(const TMessageBoxRequest& request, const std::vector<TMsgDlgBtn>& order,
                           bool hasCancel, TMsgDlgBtn cancel) {
  TBoxStack& boxes = OpenBoxes();
  // A report is a box whose only button is OK; any other button list always opens at once, even
  // over other boxes.
  const bool report = order.size() == 1 && order[0] == mbOK;
  // Here the report is queued, or dropped when an identical one is already waiting. Its caller
  // gets mrOk straight away, and the responder is not asked about it until the report is shown
  // later.
  if (!boxes.Open.empty() && report) {
    const bool same =
        std::any_of(boxes.Waiting.begin(), boxes.Waiting.end(),
                    [&](const TMessageBoxRequest& w) { return SameBox(w, request.Text, request.Caption); });
    if (!same) boxes.Waiting.push_back(request);
    return mrOk;
  }
  // The responder is asked before the session check below, so an installed responder answers even
  // while the session is ending.
  TMessageBoxDialog asked(request);
  if (TModalResult answer = AskDialogResponder(&asked); answer != mrNone) return answer;
  // Without a screen nobody can answer: once the session ends, a box must not hold the close.
  const TDisplayDriver* driver = GetDisplayDriver();
  // With the session ending and no interactive display, the box is written to the error output,
  // and the default button's result is returned as if it had been clicked. For example, a Yes/No
  // box whose default is No answers mrNo.
  if (SessionEnding() && !(driver && driver->Interactive())) {
    WriteErrorLine(request.Caption + ": " + request.Text);
    return ButtonKindOf(request.DefaultButton).Result;
  }
  TForm* form = BuildMessageForm(request.Text, request.Caption, request.DlgType, order, request.DefaultButton,
                                 hasCancel, cancel);
  TModalResult result;
  // Pushed before ShowModal, so any box raised from inside this modal loop sees a box open and
  // queues its reports.
  boxes.Open.push_back({request, form, report});
  // Finds this box by its form rather than taking the last entry, then frees the form. It runs on
  // both the normal path and the exception path, so Open never keeps a freed form.
  const auto closed = [&] {
    boxes.Open.erase(std::find_if(boxes.Open.begin(), boxes.Open.end(),
                                  [&](const TOpenBox& b) { return b.Form == form; }));
    form->Free();
  };
  try {
    result = form->ShowModal();
  } catch (...) {
    closed();
    throw;
  }
  closed();
  // The reports that waited, now that no box is left for them to cover.
  while (boxes.Open.empty() && !boxes.Waiting.empty()) {
    const TMessageBoxRequest next = boxes.Waiting.front();
    boxes.Waiting.erase(boxes.Waiting.begin());
    RunMessageBox(next, {mbOK}, false, mbOK);
  }
  return result;
}

}  // namespace

// ============================================================================ the boxes =======

TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                           TMsgDlgBtn DefaultButton) {
  // Builds the box without showing it. The caller runs ShowModal and frees the form. Neither the
  // responder nor the report queue takes part.
  TMsgDlgBtn cancel = mbOK;
  bool hasCancel = CancelButtonOf(Buttons, cancel);
  return BuildMessageForm(Msg, DialogCaptionOf(DlgType), DlgType, ButtonsInOrder(Buttons), DefaultButton,
                          hasCancel, cancel);
}

// Uses the same default-button choice as MessageDlg: OK, then Yes, then Retry, then the first
// button.
TForm* CreateMessageDialog(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
  return CreateMessageDialog(Msg, DlgType, Buttons, DefaultButtonOf(Buttons));
}

// HelpCtx is accepted and ignored. The caption comes from the box's type, and Escape maps to
// Cancel, No or OK, whichever is present first.
TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx,
                        TMsgDlgBtn DefaultButton) {
  (void)HelpCtx;  // no help system on this platform
  TMsgDlgBtn cancel = mbOK;
  bool hasCancel = CancelButtonOf(Buttons, cancel);
  TMessageBoxRequest request;
  request.Text = Msg;
  request.Caption = DialogCaptionOf(DlgType);
  request.DlgType = DlgType;
  request.Buttons = Buttons;
  request.DefaultButton = DefaultButton;
  return RunMessageBox(request, ButtonsInOrder(Buttons), hasCancel, cancel);
}

// Picks the default button with DefaultButtonOf before delegating.
TModalResult MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int32_t HelpCtx) {
  return MessageDlg(Msg, DlgType, Buttons, HelpCtx, DefaultButtonOf(Buttons));
}

// mtCustom, so the caption is the application's title and there is no icon. With OK alone it is a
// report, so it may be queued behind an open box, in which case this returns at once.
void ShowMessage(const AnsiString& Msg) { MessageDlg(Msg, mtCustom, {mbOK}, 0); }

// Maps the system's button, icon and default-button bits onto a request. The owner window is not
// used. Unknown button codes fall back to OK alone.
int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  std::vector<TMsgDlgBtn> order;
  switch (uType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      order = {mbOK, mbCancel};
      break;
    case MB_ABORTRETRYIGNORE:
      order = {mbAbort, mbRetry, mbIgnore};
      break;
    case MB_YESNOCANCEL:
      order = {mbYes, mbNo, mbCancel};
      break;
    case MB_YESNO:
      order = {mbYes, mbNo};
      break;
    case MB_RETRYCANCEL:
      order = {mbRetry, mbCancel};
      break;
    default:
      order = {mbOK};
      break;
  }
  TMessageBoxRequest request;
  // A null text shows an empty message; a null caption shows the translated "Error".
  request.Text = lpText ? lpText : "";
  request.Caption = lpCaption ? AnsiString(lpCaption) : UiText("Error");
  // Only the four standard icon codes map to a kind; any other icon value gives mtCustom, which
  // shows no icon.
  switch (uType & MB_ICONMASK) {
    case MB_ICONHAND:
      request.DlgType = mtError;
      break;
    case MB_ICONQUESTION:
      request.DlgType = mtConfirmation;
      break;
    case MB_ICONEXCLAMATION:
      request.DlgType = mtWarning;
      break;
    case MB_ICONASTERISK:
      request.DlgType = mtInformation;
      break;
    default:
      request.DlgType = mtCustom;
      break;
  }
  // The set is built from the same list that gives the display order, so both match the system's
  // button order rather than the enumeration's.
  for (TMsgDlgBtn b : order) request.Buttons.Include(b);
  // The default-button bits, shifted down, give a zero-based index: MB_DEFBUTTON2 gives 1. The
  // index is clamped to the last button, so MB_DEFBUTTON3 on MB_YESNO picks No.
  size_t defaultIndex = std::min<size_t>((uType & MB_DEFMASK) >> 8, order.size() - 1);
  request.DefaultButton = order[defaultIndex];
  // The system's rule: Escape needs a Cancel button, or OK alone.
  bool hasCancel = request.Buttons.Contains(mbCancel) || order.size() == 1;
  // With OK alone, Escape triggers OK. With Cancel present, it triggers Cancel.
  TMsgDlgBtn cancel = request.Buttons.Contains(mbCancel) ? mbCancel : mbOK;
  // The modal result is returned as the integer answer.
  return int(RunMessageBox(request, order, hasCancel, cancel));
}

// Takes back every report with this text and caption. Queued copies are dropped, and open ones
// that have no result yet are closed. Question boxes are never touched. Returns true when anything
// was taken back; the withdrawn box's own caller sees mrOk.
bool WithdrawMessageBox(const AnsiString& Text, const AnsiString& Caption) {
  TBoxStack& boxes = OpenBoxes();
  bool found = false;
  for (auto w = boxes.Waiting.begin(); w != boxes.Waiting.end();) {
    if (SameBox(*w, Text, Caption)) {
      w = boxes.Waiting.erase(w);
      found = true;
    } else {
      ++w;
    }
  }
  for (TOpenBox& box : boxes.Open) {
    if (!box.Report || !SameBox(box.Request, Text, Caption) || box.Form->GetModalResult() != mrNone) continue;
    // Its modal loop may lie under others (the box that takes its place opens from within it):
    // it leaves the screen now and ends when they have.
    box.Form->SetModalResult(mrOk);
    // Hiding alone does not end the modal loop; setting the modal result first is what ends it.
    box.Form->Hide();
    found = true;
  }
  return found;
}

// Returns an empty string for any form that is not a message box, including a null pointer.
AnsiString MessageBoxText(const TCustomForm* Form) {
  const auto* box = dynamic_cast<const TMessageForm*>(Form);
  return box ? box->Text : AnsiString();
}

// Returns true without asking when no file of that name exists.
bool ConfirmReplace(const AnsiString& FileName) {
  if (!FileExists(FileName)) return true;
  // Only the first "%s" is replaced, since no replace-all flag is passed; the template holds just
  // one.
  const AnsiString question =
      StringReplace(UiText("%s already exists.\nDo you want to replace it?"), "%s", FileName, {});
  // An earlier file is the user's data: only a clear Yes replaces it.
  return MessageDlg(question, mtWarning, {mbYes, mbNo}, 0, mbNo) == mrYes;
}

// ============================================================================ input query =====

namespace {

// Places a control of class T named Name on Parent.
template <class T>
T* DlgMake(TForm* Form, TWinControl* Parent, const char* Name, int32_t X, int32_t Y, int32_t W, int32_t H) {
  // The Form owns the control and frees it with itself. Parent may differ from the Form (a group
  // box, for example), which decides only where the control is placed.
  auto* c = new T(Form);
  c->SetName(Name);
  c->SetBounds(X, Y, W, H);
  c->SetParent(Parent);
  return c;
}

// Labels always sit on the form itself. The 10 by 13 size is a starting size. With a focus control
// set, the label's hotkey moves focus to that control.
TLabel* DlgLabel(TForm* Form, const char* Name, const AnsiString& Caption, int32_t X, int32_t Y,
                 TWinControl* Focus = nullptr) {
  auto* l = DlgMake<TLabel>(Form, Form, Name, X, Y, 10, 13);
  l->SetCaption(Caption);
  l->SetFocusControl(Focus);
  return l;
}

// Sets the client size directly, so callers place their controls in client coordinates.
TForm* DlgNewForm(const AnsiString& Caption, int32_t Width, int32_t Height) {
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetBorderStyle(bsDialog);
  form->SetCaption(Caption);
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(Width);
  form->SetClientHeight(Height);
  return form;
}

// OK (default) and Cancel at the bottom right; OK's click is left to the caller.
TButton* DlgButtons(TForm* Form, const AnsiString& OkCaption) {
  // The buttons are placed from the client size, so the form must already be sized, as DlgNewForm
  // does. OK sits at w-166 and Cancel at w-83, each 75 wide, which leaves an 8-pixel gap between
  // them and 8 pixels on the right. Cancel closes with mrCancel; OK gets no modal result here.
  int32_t w = Form->GetClientWidth(), h = Form->GetClientHeight();
  auto* ok = DlgMake<TButton>(Form, Form, "OkButton", w - 166, h - 33, 75, 25);
  ok->SetCaption(UiText(OkCaption.c_str()));
  ok->SetDefault(true);
  auto* cancel = DlgMake<TButton>(Form, Form, "CancelButton", w - 83, h - 33, 75, 25);
  cancel->SetCaption(UiText("Cancel"));
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  return ok;
}

}  // namespace

// Value changes only on an OK answer. A responder answering mrOk has its own, possibly changed,
// copy of the value copied back; any other answer leaves Value as it was and returns false.
bool InputQuery(const AnsiString& ACaption, const AnsiString& APrompt, AnsiString& Value) {
  TInputQueryDialog asked;
  asked.Caption = ACaption;
  asked.Prompt = APrompt;
  asked.Value = Value;
  if (TModalResult answer = AskDialogResponder(&asked); answer != mrNone) {
    if (answer != mrOk) return false;
    Value = asked.Value;
    return true;
  }
  // The label sits above the edit, and OK and Cancel are placed from the form's 300 by 100 client
  // area. OK closes with mrOk directly, with no validation.
  TForm* form = DlgNewForm(ACaption, 300, 100);
  auto* edit = DlgMake<TEdit>(form, form, "ValueEdit", 8, 28, 284, 24);
  edit->SetText(Value);
  DlgLabel(form, "PromptLabel", APrompt, 8, 8, edit);
  DlgButtons(form, "OK")->SetModalResult(mrOk);
  form->SetActiveControl(edit);
  // The given value starts out fully selected, so typing replaces it.
  edit->SelectAll();
  TModalResult r;
  AnsiString typed;
  try {
    r = form->ShowModal();
    // The text is read before Free, because the edit is owned by the form and goes with it.
    typed = edit->GetText();
  } catch (...) {
    form->Free();
    throw;
  }
  form->Free();
  if (r != mrOk) return false;
  Value = typed;
  return true;
}

// Returns the default unchanged when the query is cancelled, so a caller cannot tell a cancel from
// an untouched OK.
AnsiString InputBox(const AnsiString& ACaption, const AnsiString& APrompt, const AnsiString& ADefault) {
  AnsiString value = ADefault;
  InputQuery(ACaption, APrompt, value);
  return value;
}

// ============================================================================ common dialog ===

const TClassInfo& TCommonDialog::ClassInfo() {
  // Publishes the OnClose and OnShow events, so stored definitions can bind them.
  static const TClassInfo info = TClassInfo::Of<TCommonDialog, TComponent>("TCommonDialog")
                                     .Event("OnClose", &TCommonDialog::OnClose)
                                     .Event("OnShow", &TCommonDialog::OnShow);
  return info;
}

// A non-empty Title overrides the caption. Caption is a text id that is translated here. OK's
// click calls AcceptForm and closes with mrOk only when it returns true, so a rejected entry
// leaves the dialog open for another try.
TForm* TCommonDialog::NewDialogForm(const AnsiString& Caption, int32_t Width, int32_t Height,
                                    const AnsiString& OkCaption) {
  TForm* form = DlgNewForm(title_.empty() ? UiText(Caption.c_str()) : title_, Width, Height);
  TButton* ok = DlgButtons(form, OkCaption);
  ok->OnClick = TNotifyEvent::Lambda([this, form](TObject*) {
    if (AcceptForm(form)) form->SetModalResult(mrOk);
  });
  return form;
}

// A responder's mrOk still goes through AcceptResponse, which applies the dialog's current
// properties and can refuse. form_ points at the live form only during the modal loop and is
// cleared before the form is freed. OnShow runs before the loop. OnClose runs only on a normal
// return, never when an exception passes through.
bool TCommonDialog::Execute() {
  TModalResult answer = AskDialogResponder(this);
  if (answer != mrNone) return answer == mrOk && AcceptResponse();
  TForm* form = CreateDialogForm();
  form_ = form;
  TModalResult r = mrCancel;
  try {
    OnShow(this);
    r = form->ShowModal();
  } catch (...) {
    form_ = nullptr;
    form->Free();
    throw;
  }
  form_ = nullptr;
  form->Free();
  OnClose(this);
  return r == mrOk;
}

// ============================================================================ file dialogs ====

PL_ENUM_NAMES(TOpenOption, "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
              "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
              "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate",
              "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog", "ofNoDereferenceLinks",
              "ofEnableIncludeNotify", "ofEnableSizing", "ofDontAddToRecent", "ofForceShowHidden")

const TClassInfo& TOpenDialog::ClassInfo() {
  // The Default entries record the values the framework treats as defaults: filter index 1, and
  // the options ofHideReadOnly and ofEnableSizing.
  static const TClassInfo info =
      TClassInfo::Of<TOpenDialog, TCommonDialog>("TOpenDialog")
          .Prop("DefaultExt", &TOpenDialog::GetDefaultExt, &TOpenDialog::SetDefaultExt)
          .Prop("FileName", &TOpenDialog::GetFileName, &TOpenDialog::SetFileName)
          .Prop("Filter", &TOpenDialog::GetFilter, &TOpenDialog::SetFilter)
          .Prop("FilterIndex", &TOpenDialog::GetFilterIndex, &TOpenDialog::SetFilterIndex)
          .Default(1)
          .Prop("InitialDir", &TOpenDialog::GetInitialDir, &TOpenDialog::SetInitialDir)
          .Prop("Options", &TOpenDialog::GetOptions, &TOpenDialog::SetOptions)
          .Default(TOpenOptions{ofHideReadOnly, ofEnableSizing})
          .Prop("Title", &TCommonDialog::GetTitle, &TCommonDialog::SetTitle);
  return info;
}

const TClassInfo& TSaveDialog::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TSaveDialog, TOpenDialog>("TSaveDialog");
  return info;
}

namespace {
// Windows keep their file dialogs in their stored definitions.
struct TDialogsRegistration {
  // Runs during static initialisation, so both classes are registered before any stored definition
  // that names them is read.
  TDialogsRegistration() { RegisterClasses({&TOpenDialog::ClassInfo(), &TSaveDialog::ClassInfo()}); }
} g_dialogsRegistration;
}  // namespace

// The dialog owns its list of chosen files, which ResolveChoice refills on each accepted choice.
TOpenDialog::TOpenDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), files_(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

// Splits the filter on "|" into description and pattern pairs. "Text|*.txt|All|*.*" gives two
// entries. A last description with no pattern after it is dropped, and so is a pair whose pattern
// is blank. The loop condition lets a trailing "|" yield a final empty part. An empty filter gives
// no entries.
std::vector<TOpenDialog::TFilterEntry> TOpenDialog::FilterEntries() const {
  std::vector<TFilterEntry> out;
  std::vector<AnsiString> parts;
  size_t start = 0;
  while (start <= filter_.size() && !filter_.empty()) {
    size_t bar = filter_.find('|', start);
    parts.push_back(filter_.substr(start, bar == AnsiString::npos ? AnsiString::npos : bar - start));
    if (bar == AnsiString::npos) break;
    start = bar + 1;
  }
  // A description without its pattern is left out.
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!Trim(parts[i + 1]).empty()) out.push_back({parts[i], Trim(parts[i + 1])});
  return out;
}

// InitialDir wins when it names an existing folder. After that comes the folder part of FileName.
// The last fallback is the current directory. Relative paths are expanded against the current
// directory.
AnsiString TOpenDialog::StartFolder() const {
  if (!initialDir_.empty() && DirectoryExists(ExpandFileName(initialDir_)))
    return ExpandFileName(initialDir_);
  AnsiString dir = ExtractFileDir(fileName_);
  if (!dir.empty() && DirectoryExists(ExpandFileName(dir))) return ExpandFileName(dir);
  return GetCurrentDir();
}

namespace {
// Patterns are separated by ";" and trimmed, so "*.txt; *.log" matches "a.log". Blank items are
// skipped. An empty pattern string matches every name.
bool FileDlgMatches(const AnsiString& Name, const AnsiString& Patterns) {
  if (Patterns.empty()) return true;
  size_t start = 0;
  while (start <= Patterns.size()) {
    size_t semi = Patterns.find(';', start);
    AnsiString p = Trim(Patterns.substr(start, semi == AnsiString::npos ? AnsiString::npos : semi - start));
    if (!p.empty() && MatchesFileMask(Name, p)) return true;
    if (semi == AnsiString::npos) break;
    start = semi + 1;
  }
  return false;
}

// A name starting with "/" is taken as a full path and the folder is ignored. Either way, the
// result is expanded, so ".." parts are resolved.
AnsiString FileDlgJoin(const AnsiString& Folder, const AnsiString& Name) {
  if (!Name.empty() && Name[0] == '/') return ExpandFileName(Name);
  return ExpandFileName(IncludeTrailingPathDelimiter(Folder) + Name);
}

// "a" "b c" d -> a, b c, d
std::vector<AnsiString> FileDlgSplitNames(const AnsiString& Text) {
  std::vector<AnsiString> out;
  // Without any quote, the whole trimmed text is one name, so a single name may contain spaces.
  // With quotes, quoted parts and space-separated words are both names. An unclosed quote runs to
  // the end of the text, and an empty pair of quotes gives nothing.
  if (Text.find('"') == AnsiString::npos) {
    if (!Trim(Text).empty()) out.push_back(Trim(Text));
    return out;
  }
  for (size_t i = 0; i < Text.size();) {
    if (Text[i] == ' ') {
      ++i;
      continue;
    }
    size_t end;
    if (Text[i] == '"') {
      end = Text.find('"', i + 1);
      if (end == AnsiString::npos) end = Text.size();
      if (end > i + 1) out.push_back(Text.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      end = Text.find(' ', i);
      if (end == AnsiString::npos) end = Text.size();
      out.push_back(Text.substr(i, end - i));
      i = end;
    }
  }
  return out;
}
}  // namespace

// Blank names are skipped. Each other name is joined to Folder, given the default extension when
// needed, and checked against the options. The first failing check shows its message and returns
// false, leaving the dialog's file list and FileName unchanged. Without multi-select, only the
// first non-blank name is used. On success, the list is replaced and FileName becomes the first
// path.
bool TOpenDialog::ResolveChoice(const AnsiString& Folder, const std::vector<AnsiString>& Names) {
  std::vector<AnsiString> paths;
  for (const AnsiString& name : Names) {
    if (Trim(name).empty()) continue;
    AnsiString path = FileDlgJoin(Folder, Trim(name));
    // The default extension is added only to a name with no extension that does not exist as
    // given. With DefaultExt ".txt", "report" becomes "report.txt", unless a file named "report"
    // already exists. A leading dot on DefaultExt is dropped, so "txt" and ".txt" behave the same.
    if (ExtractFileExt(path).empty() && !defaultExt_.empty() && !FileExists(path)) {
      AnsiString ext = defaultExt_[0] == '.' ? defaultExt_.substr(1) : defaultExt_;
      path += "." + ext;
    }
    if (!options_.Contains(ofNoValidate)) {
      if (options_.Contains(ofPathMustExist) && !DirectoryExists(ExtractFileDir(path))) {
        MessageDlg(path + "\n" + UiText("Path does not exist.\nCheck the path and try again."), mtWarning,
                   {mbOK}, 0);
        return false;
      }
      // "File must exist" applies only when opening; the replace prompt applies only when saving,
      // and only a Yes to it lets the choice through.
      if (!IsSave() && options_.Contains(ofFileMustExist) && !FileExists(path)) {
        MessageDlg(path + "\n" + UiText("File not found.\nCheck the file name and try again."), mtWarning,
                   {mbOK}, 0);
        return false;
      }
      if (IsSave() && options_.Contains(ofOverwritePrompt) && !ConfirmReplace(path)) return false;
    }
    paths.push_back(path);
    if (!options_.Contains(ofAllowMultiSelect)) break;
  }
  if (paths.empty()) return false;
  files_->Clear();
  for (const AnsiString& p : paths) files_->Add(p);
  fileName_ = paths.front();
  return true;
}

// Used when a responder answered OK. The names already set on the dialog (the file list under
// multi-select, otherwise FileName) are checked against StartFolder exactly as a typed choice
// would be, so relative names resolve there.
bool TOpenDialog::AcceptResponse() {
  std::vector<AnsiString> names;
  if (options_.Contains(ofAllowMultiSelect) && files_->Count() > 0)
    for (int32_t i = 0; i < files_->Count(); ++i) names.push_back(files_->Strings(i));
  else
    names.push_back(fileName_);
  return ResolveChoice(StartFolder(), names);
}

namespace {

// The file dialog's form: the folder path, the folder's contents, the name and the filter.
class TFileDialogForm : public TForm {
  PL_CLASS(TFileDialogForm)
 public:
  explicit TFileDialogForm(TComponent* AOwner) : TForm(AOwner) {}
  // The dialog that built the form. It supplies the filter, the options and ResolveChoice.
  TOpenDialog* Dialog = nullptr;
  // The folder shown, always without a trailing delimiter except for "/" itself.
  AnsiString Folder;
  AnsiString Mask;  // a pattern typed as the name, used in place of the filter
  // The path combo lists the folder and its ancestors. The list shows subfolders (ending in "/")
  // and then matching files.
  TComboBox* PathCombo = nullptr;
  TListBox* List = nullptr;
  TEdit* NameEdit = nullptr;
  TComboBox* FilterCombo = nullptr;

  // An unknown folder shows a message and leaves Folder and both lists as they were. Otherwise the
  // combo gets every ancestor from the root down, so "/home/u" gives "/", "/home", "/home/u", with
  // the last one selected, and the list is refilled.
  void Navigate(const AnsiString& To) {
    // One spelling of each folder (a trailing "/" would list the folder twice).
    AnsiString dir = ExcludeTrailingPathDelimiter(ExpandFileName(To));
    if (dir.empty()) dir = "/";
    if (!DirectoryExists(dir)) {
      MessageDlg(To + "\n" + UiText("Path does not exist."), mtWarning, {mbOK}, 0);
      return;
    }
    Folder = dir;
    PathCombo->GetItems()->BeginUpdate();
    PathCombo->GetItems()->Clear();
    AnsiString step = Folder;
    std::vector<AnsiString> chain;
    while (true) {
      chain.push_back(step);
      // The empty test stops the walk even if ExtractFileDir never reaches "/".
      if (step == "/" || step.empty()) break;
      step = ExtractFileDir(step);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) PathCombo->GetItems()->Add(*it);
    PathCombo->GetItems()->EndUpdate();
    PathCombo->SetItemIndex(PathCombo->GetItems()->Count() - 1);
    Refill();
  }

  // A typed wildcard mask beats the filter. The filter combo's zero-based index selects the entry;
  // with no entries, or no selection, every file is shown. Folders are always listed, whatever the
  // pattern. Names starting with "." are hidden unless ofForceShowHidden is set. If the folder
  // cannot be searched, only "../" remains.
  void Refill() {
    std::vector<AnsiString> folders, files;
    AnsiString patterns = Mask;
    if (patterns.empty()) {
      auto entries = Dialog->FilterEntries();
      int32_t i = FilterCombo->GetItemIndex();
      if (i >= 0 && i < int32_t(entries.size())) patterns = entries[size_t(i)].Patterns;
    }
    bool hidden = Dialog->GetOptions().Contains(ofForceShowHidden);
    TSearchRec rec;
    if (FindFirst(IncludeTrailingPathDelimiter(Folder) + "*", faAnyFile, rec) == 0) {
      do {
        if (rec.Name == "." || rec.Name == "..") continue;
        if (!hidden && !rec.Name.empty() && rec.Name[0] == '.') continue;
        if (rec.Attr & faDirectory)
          folders.push_back(rec.Name);
        else if (FileDlgMatches(rec.Name, patterns))
          files.push_back(rec.Name);
      } while (FindNext(rec) == 0);
      FindClose(rec);
    }
    // Both lists are sorted case-insensitively. Folders come first, each with a trailing "/", and
    // the "../" item is left out only at the root.
    auto byName = [](const AnsiString& a, const AnsiString& b) { return CompareText(a, b) < 0; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    TStrings* items = List->GetItems();
    items->BeginUpdate();
    items->Clear();
    if (Folder != "/") items->Add("../");
    for (const AnsiString& f : folders) items->Add(f + "/");
    for (const AnsiString& f : files) items->Add(f);
    items->EndUpdate();
  }

  // Only folder items end in "/", because file names from the search never do.
  static bool IsFolderItem(const AnsiString& s) { return !s.empty() && s.back() == '/'; }

  // Copies the selected files into the name edit. One file goes in bare; several are quoted, as
  // "a" "b", which FileDlgSplitNames splits again. Folder items are skipped, and when only folders
  // are selected the edit keeps its text.
  void ListClicked(TObject*) {
    AnsiString names;
    int32_t count = 0;
    for (int32_t i = 0; i < List->Count(); ++i) {
      bool selected = List->GetMultiSelect() ? List->GetSelected(i) : i == List->GetItemIndex();
      AnsiString s = List->GetItems()->Strings(i);
      if (!selected || IsFolderItem(s)) continue;
      names += (count ? " \"" : "\"") + s + "\"";
      ++count;
    }
    // With one name, the text is "\"a\"", and dropping its first and last characters leaves a.
    if (count == 1) names = names.substr(1, names.size() - 2);
    if (count > 0) NameEdit->SetText(names);
  }

  // Opens the current folder item; true when there was one.
  bool OpenFolderItem() {
    int32_t i = List->GetItemIndex();
    if (i < 0) return false;
    AnsiString s = List->GetItems()->Strings(i);
    if (!IsFolderItem(s)) return false;
    Navigate(s == "../" ? ExtractFileDir(Folder)
                        : IncludeTrailingPathDelimiter(Folder) + s.substr(0, s.size() - 1));
    return true;
  }

  // Double-clicking a file acts like pressing OK with the name the click already put in the edit.
  void ListDblClicked(TObject*) {
    if (!OpenFolderItem()) OkClicked(nullptr);
  }

  // The checks run in order. Enter in the path combo goes to the typed path. In the list, Enter on
  // a folder opens it. An empty name opens the current folder item, if there is one. A name with
  // "*" or "?" becomes the mask; for example, "*.cpp" limits the list until the filter changes. A
  // single name that is a folder is entered and the edit cleared. Anything else goes to
  // ResolveChoice, and the form closes only when it succeeds.
  void OkClicked(TObject*) {
    if (GetActiveControl() == PathCombo) return Navigate(PathCombo->GetText());
    if (GetActiveControl() == List && OpenFolderItem()) return;
    AnsiString text = Trim(NameEdit->GetText());
    if (text.empty()) {
      OpenFolderItem();
      return;
    }
    if (text.find_first_of("*?") != AnsiString::npos) {
      Mask = text;
      Refill();
      return;
    }
    std::vector<AnsiString> names = FileDlgSplitNames(text);
    if (names.size() == 1) {
      AnsiString path = FileDlgJoin(Folder, names[0]);
      if (DirectoryExists(path)) {
        NameEdit->SetText("");
        return Navigate(path);
      }
    }
    if (Dialog->ResolveChoice(Folder, names)) SetModalResult(mrOk);
  }

  // A new filter drops the typed mask. The dialog's FilterIndex is one-based, so the combo's index
  // gets one added. OnTypeChange fires after the list is refilled.
  void FilterChanged(TObject*) {
    Mask.clear();
    Dialog->SetFilterIndex(FilterCombo->GetItemIndex() + 1);
    Refill();
    Dialog->OnTypeChange(Dialog);
  }
  void PathSelected(TObject*) { Navigate(PathCombo->GetText()); }
  void UpClicked(TObject*) { Navigate(ExtractFileDir(Folder)); }
};

}  // namespace

const TClassInfo& TFileDialogForm::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFileDialogForm, TForm>("TFileDialogForm");
  return info;
}

// Built by hand rather than through NewDialogForm, because OK here runs the form's OkClicked,
// which resolves names against the folder on screen, not AcceptForm. Navigate runs last, since it
// fills the path combo and the list, and Refill reads the filter combo.
TForm* TOpenDialog::CreateDialogForm() {
  auto* form = TCustomForm::CreateNew<TFileDialogForm>(Application);
  form->Dialog = this;
  form->SetBorderStyle(bsDialog);
  form->SetCaption(title_.empty() ? (IsSave() ? UiText("Save As") : UiText("Open")) : title_);
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(440);
  form->SetClientHeight(300);
  form->PathCombo = DlgMake<TComboBox>(form, form, "PathCombo", 80, 8, 290, 24);
  DlgLabel(form, "PathLabel", IsSave() ? UiText("Save &in:") : UiText("Look &in:"), 8, 12, form->PathCombo);
  auto* up = DlgMake<TButton>(form, form, "UpButton", 376, 7, 56, 25);
  up->SetCaption(UiText("&Up"));
  form->List = DlgMake<TListBox>(form, form, "FileList", 8, 40, 424, 170);
  form->List->SetMultiSelect(options_.Contains(ofAllowMultiSelect));
  form->NameEdit = DlgMake<TEdit>(form, form, "NameEdit", 100, 220, 170, 24);
  DlgLabel(form, "NameLabel", UiText("File &name:"), 8, 224, form->NameEdit);
  form->FilterCombo = DlgMake<TComboBox>(form, form, "FilterCombo", 100, 256, 170, 24);
  form->FilterCombo->SetStyle(csDropDownList);
  DlgLabel(form, "FilterLabel", UiText("Files of &type:"), 8, 260, form->FilterCombo);
  auto* ok = DlgMake<TButton>(form, form, "OkButton", 357, 220, 75, 25);
  ok->SetCaption(IsSave() ? UiText("&Save") : UiText("&Open"));
  ok->SetDefault(true);
  auto* cancel = DlgMake<TButton>(form, form, "CancelButton", 357, 255, 75, 25);
  cancel->SetCaption(UiText("Cancel"));
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  for (const TFilterEntry& e : FilterEntries()) form->FilterCombo->GetItems()->Add(e.Description);
  int32_t count = form->FilterCombo->GetItems()->Count();
  // FilterIndex is one-based and clamped to the entries: 0 selects the first, and 5 with three
  // entries selects the third.
  if (count > 0) form->FilterCombo->SetItemIndex(std::clamp(filterIndex_, 1, count) - 1);
  // Only the name part of FileName is shown; the folder comes from StartFolder.
  form->NameEdit->SetText(ExtractFileName(fileName_));
  ok->OnClick = TNotifyEvent(form, &TFileDialogForm::OkClicked);
  up->OnClick = TNotifyEvent(form, &TFileDialogForm::UpClicked);
  form->List->OnClick = TNotifyEvent(form, &TFileDialogForm::ListClicked);
  form->List->OnDblClick = TNotifyEvent(form, &TFileDialogForm::ListDblClicked);
  form->FilterCombo->OnSelect = TNotifyEvent(form, &TFileDialogForm::FilterChanged);
  form->PathCombo->OnSelect = TNotifyEvent(form, &TFileDialogForm::PathSelected);
  form->Navigate(StartFolder());
  form->SetActiveControl(form->NameEdit);
  return form;
}

// The file form's OK button is wired to OkClicked, not to this. Returning false means a call
// through the common OK path never closes the form.
bool TOpenDialog::AcceptForm(TForm*) { return false; }

// ============================================================================ colour dialog ===

namespace {
// The basic colours, in rows of eight.
const COLORREF kBasicColors[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255),
    RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),
    RGB(128, 255, 0),   RGB(0, 255, 64),    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192),
    RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),   RGB(128, 0, 0),
    RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),
    RGB(0, 64, 64),     RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),
    RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255)};

// A grid of colour swatches; a click or the arrows choose one.
class TColorSwatches : public TCustomControl {
  PL_CLASS(TColorSwatches)
 public:
  // It takes the Tab key's focus, and is marked opaque because Paint fills its whole client area.
  explicit TColorSwatches(TComponent* AOwner) : TCustomControl(AOwner) {
    SetTabStop(true);
    ControlStyle.Include(csOpaque);
  }
  // Colors is the list shown, filled row by row. Current is the chosen index, or -1 for none.
  // OnPick fires on each pick, even when the same cell is picked again.
  std::vector<COLORREF> Colors;
  int32_t Columns = 8;
  int32_t Current = -1;
  TNotifyEvent OnPick;
  // Answering WM_GETDLGCODE with DLGC_WANTARROWS makes the arrow keys reach KeyDown instead of
  // moving focus between controls. The control repaints whenever focus comes or goes.
  void Dispatch(TMessage& m) override {
    if (m.Msg == WM_GETDLGCODE) {
      m.Result = DLGC_WANTARROWS;
      return;
    }
    if (m.Msg == WM_SETFOCUS || m.Msg == WM_KILLFOCUS) Invalidate();
    TCustomControl::Dispatch(m);
  }

 protected:
  // The rows are the colour count divided by the columns, rounded up, and each cell gets an equal
  // integer share of the client area. 48 colours in 224 by 132 give six rows of 28 by 22 cells; 16
  // in 224 by 44 give two rows of the same size. Leftover pixels belong to no cell.
  TRect Cell(int32_t i) {
    int32_t rows = (int32_t(Colors.size()) + Columns - 1) / Columns;
    int32_t w = GetClientWidth() / Columns, h = GetClientHeight() / std::max(1, rows);
    return Bounds((i % Columns) * w, (i / Columns) * h, w, h);
  }
  // An out-of-range index is ignored and changes nothing.
  void Pick(int32_t i) {
    if (i < 0 || i >= int32_t(Colors.size())) return;
    Current = i;
    Invalidate();
    OnPick(this);
  }
  // Each cell is inset by 2 pixels and given a sunken edge. BF_ADJUST shrinks the rectangle to the
  // inside of that edge before the colour fill. The chosen cell also gets a focus rectangle around
  // its full cell.
  void Paint() override {
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(GetClientRect());
    for (int32_t i = 0; i < int32_t(Colors.size()); ++i) {
      RECT r = Cell(i);
      InflateRect(&r, -2, -2);
      DrawEdge(c->GetHandle(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      c->GetBrush()->SetColor(TColor(Colors[size_t(i)]));
      c->FillRect(r);
      if (i == Current) {
        RECT f = Cell(i);
        c->GetBrush()->SetColor(clBtnFace);
        c->DrawFocusRect(f);
      }
    }
  }
  // The click takes focus and picks whichever cell contains the point. A click in the leftover
  // margin picks nothing.
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    if (CanFocus()) SetFocus();
    for (int32_t i = 0; i < int32_t(Colors.size()); ++i)
      if (Cell(i).Contains({X, Y})) Pick(i);
    TCustomControl::MouseDown(Button, Shift, X, Y);
  }
  // With nothing chosen, any arrow picks the first cell. Otherwise the move is clamped to the
  // grid's range, so Up from index 3 picks 0, and Right on the last cell stays there. A handled
  // key is zeroed so nothing else acts on it.
  void KeyDown(WORD& Key, TShiftState Shift) override {
    int32_t step = Key == VK_LEFT    ? -1
                   : Key == VK_RIGHT ? 1
                   : Key == VK_UP    ? -Columns
                   : Key == VK_DOWN  ? Columns
                                     : 0;
    if (step) {
      Pick(std::clamp(std::max(0, Current) + (Current < 0 ? 0 : step), 0, int32_t(Colors.size()) - 1));
      Key = 0;
    }
    TCustomControl::KeyDown(Key, Shift);
  }
};

// The colour dialog's form: the swatches feed the red, green and blue edits, which make the colour.
class TColorDialogForm : public TForm {
  PL_CLASS(TColorDialogForm)
 public:
  explicit TColorDialogForm(TComponent* AOwner) : TForm(AOwner) {}
  // Basic holds the fixed colours and Custom holds the sixteen user slots. At most one of them
  // shows a chosen cell, because SwatchPicked clears the other.
  TColorSwatches *Basic = nullptr, *Custom = nullptr;
  TEdit *Red = nullptr, *Green = nullptr, *Blue = nullptr;
  TShape* Preview = nullptr;
  // Set while Show writes the edits, so EditChanged ignores those writes.
  bool settingEdits = false;

  // The preview is set once, after all three edits are written, rather than through each edit's
  // change event.
  void Show(COLORREF c) {
    settingEdits = true;
    Red->SetText(IntToStr(GetRValue(c)));
    Green->SetText(IntToStr(GetGValue(c)));
    Blue->SetText(IntToStr(GetBValue(c)));
    settingEdits = false;
    Preview->GetBrush()->SetColor(TColor(c));
  }
  // The colour of the edits; false (and a message) when one holds no number from 0 to 255.
  bool Read(COLORREF& c, bool Complain) {
    // Each edit must hold, once trimmed, a whole number from 0 to 255. The first edit that fails
    // gets the message and the focus, and c is left untouched.
    int32_t v[3];
    TEdit* edits[3] = {Red, Green, Blue};
    for (int k = 0; k < 3; ++k) {
      if (!TryStrToInt(Trim(edits[k]->GetText()), v[k]) || v[k] < 0 || v[k] > 255) {
        if (Complain) {
          MessageDlg(UiText("Enter a number from 0 to 255."), mtError, {mbOK}, 0);
          if (edits[k]->CanFocus()) edits[k]->SetFocus();
        }
        return false;
      }
    }
    c = RGB(uint8_t(v[0]), uint8_t(v[1]), uint8_t(v[2]));
    return true;
  }
  // Clearing the other grid's choice means AddCustom sees no chosen custom slot after a basic
  // colour is picked, and so fills a white slot instead.
  void SwatchPicked(TObject* Sender) {
    auto* s = static_cast<TColorSwatches*>(Sender);
    if (s->Current >= 0) Show(s->Colors[size_t(s->Current)]);
    (s == Basic ? Custom : Basic)->Current = -1;
    (s == Basic ? Custom : Basic)->Invalidate();
  }
  // The preview follows the edits only while all three are valid; otherwise it keeps the last good
  // colour.
  void EditChanged(TObject*) {
    COLORREF c;
    if (!settingEdits && Read(c, false)) Preview->GetBrush()->SetColor(TColor(c));
  }
  // An invalid entry shows the message and adds nothing. The chosen slot stays chosen after it is
  // overwritten.
  void AddCustom(TObject*) {
    COLORREF c;
    if (!Read(c, true)) return;
    // Into the chosen custom slot, else the first white one, else the first.
    int32_t slot = Custom->Current;
    if (slot < 0) {
      auto it = std::find(Custom->Colors.begin(), Custom->Colors.end(), RGB(255, 255, 255));
      slot = it == Custom->Colors.end() ? 0 : int32_t(it - Custom->Colors.begin());
    }
    Custom->Colors[size_t(slot)] = c;
    Custom->Invalidate();
  }
};

}  // namespace

const TClassInfo& TColorSwatches::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TColorSwatches, TCustomControl>("TColorSwatches");
  return info;
}
const TClassInfo& TColorDialogForm::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TColorDialogForm, TForm>("TColorDialogForm");
  return info;
}

const TClassInfo& TColorDialog::ClassInfo() {
  // CustomColors is stored as an object, the string list, rather than as a simple value.
  static const TClassInfo info =
      TClassInfo::Of<TColorDialog, TCommonDialog>("TColorDialog")
          .Prop("Color", &TColorDialog::GetColor, &TColorDialog::SetColor)
          .Default(clBlack)
          .Object("CustomColors", &TColorDialog::GetCustomColors, &TColorDialog::SetCustomColors);
  return info;
}

TColorDialog::TColorDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), customColors_(std::make_unique<TStringList>()) {}
TColorDialog::~TColorDialog() = default;

// Reads the sixteen entries ColorA to ColorP, each six hex digits in RRGGBB order; the "$" prefix
// makes the text read as hexadecimal. "ColorA=FF8000" gives n = 0xFF8000: red 255, green 128, blue
// 0. A missing entry, or one that is not exactly six valid digits, stays white.
std::array<COLORREF, 16> TColorDialog::CustomColorValues() const {
  std::array<COLORREF, 16> out;
  out.fill(RGB(255, 255, 255));
  for (int32_t i = 0; i < 16; ++i) {
    AnsiString v = customColors_->Values(AnsiString("Color") + char('A' + i));
    int32_t n = 0;
    if (v.size() == 6 && TryStrToInt("$" + v, n))
      out[size_t(i)] = RGB(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n));
  }
  return out;
}

// Writes all sixteen entries in the form CustomColorValues reads, so the two round-trip:
// RGB(255,128,0) becomes "ColorA=FF8000".
void TColorDialog::SetCustomColorValues(const std::array<COLORREF, 16>& Values) {
  customColors_->Clear();
  for (int32_t i = 0; i < 16; ++i) {
    COLORREF c = Values[size_t(i)];
    customColors_->Add(
        AnsiString("Color") + char('A' + i) + "=" +
        IntToHex((int32_t(GetRValue(c)) << 16) | (int32_t(GetGValue(c)) << 8) | GetBValue(c), 6));
  }
}

// OK is wired by hand rather than through NewDialogForm, because the form has to be a
// TColorDialogForm. It still calls AcceptForm, so a bad entry keeps the dialog open.
TForm* TColorDialog::CreateDialogForm() {
  TForm* base = TCustomForm::CreateNew<TColorDialogForm>(Application);
  auto* form = static_cast<TColorDialogForm*>(base);
  form->SetBorderStyle(bsDialog);
  form->SetCaption(title_.empty() ? UiText("Color") : title_);
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(420);
  form->SetClientHeight(260);
  form->Basic = DlgMake<TColorSwatches>(form, form, "BasicColors", 8, 24, 224, 132);
  form->Basic->Colors.assign(std::begin(kBasicColors), std::end(kBasicColors));
  DlgLabel(form, "BasicLabel", UiText("&Basic colors:"), 8, 6, form->Basic);
  form->Custom = DlgMake<TColorSwatches>(form, form, "CustomColors", 8, 182, 224, 44);
  auto custom = CustomColorValues();
  form->Custom->Colors.assign(custom.begin(), custom.end());
  DlgLabel(form, "CustomLabel", UiText("&Custom colors:"), 8, 164, form->Custom);
  form->Preview = DlgMake<TShape>(form, form, "Preview", 248, 24, 164, 60);
  const AnsiString names[3] = {UiText("&Red:"), UiText("&Green:"), UiText("Bl&ue:")};
  TEdit** edits[3] = {&form->Red, &form->Green, &form->Blue};
  for (int k = 0; k < 3; ++k) {
    *edits[k] = DlgMake<TEdit>(form, form,
                               k == 0   ? "RedEdit"
                               : k == 1 ? "GreenEdit"
                                        : "BlueEdit",
                               310, 96 + 30 * k, 60, 24);
    DlgLabel(form,
             k == 0   ? "RedLabel"
             : k == 1 ? "GreenLabel"
                      : "BlueLabel",
             names[k], 248, 100 + 30 * k, *edits[k]);
    (*edits[k])->OnChange = TNotifyEvent(form, &TColorDialogForm::EditChanged);
  }
  auto* add = DlgMake<TButton>(form, form, "AddButton", 248, 190, 164, 25);
  add->SetCaption(UiText("&Add to Custom Colors"));
  add->OnClick = TNotifyEvent(form, &TColorDialogForm::AddCustom);
  form->Basic->OnPick = TNotifyEvent(form, &TColorDialogForm::SwatchPicked);
  form->Custom->OnPick = TNotifyEvent(form, &TColorDialogForm::SwatchPicked);
  TButton* ok = DlgButtons(form, "OK");
  ok->OnClick = TNotifyEvent::Lambda([this, form](TObject*) {
    if (AcceptForm(form)) form->SetModalResult(mrOk);
  });
  // ColorToRGB turns the colour into a plain RGB value, which is compared with the basic swatches
  // and written to the edits.
  COLORREF c = COLORREF(ColorToRGB(color_));
  // A matching basic swatch is marked as chosen, with a later match replacing an earlier one. The
  // edits get the colour whether or not a swatch matches.
  for (int32_t i = 0; i < 48; ++i)
    if (kBasicColors[i] == c) form->Basic->Current = i;
  form->Show(c);
  form->SetActiveControl(form->Basic);
  return form;
}

// The chosen colour is read from the edits, not from a swatch. All sixteen custom slots are
// written back, including changes made by Add before the dialog was accepted.
bool TColorDialog::AcceptForm(TForm* Form) {
  auto* form = static_cast<TColorDialogForm*>(Form);
  COLORREF c;
  if (!form->Read(c, true)) return false;
  color_ = TColor(c);
  std::array<COLORREF, 16> custom;
  for (size_t i = 0; i < 16; ++i) custom[i] = form->Custom->Colors[i];
  SetCustomColorValues(custom);
  return true;
}

// ============================================================================ font dialog =====

namespace {
// The sizes offered in the size combo, in points. A typed size need not be one of them.
const int32_t kFontSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The combo's items are added in this order, and AcceptForm maps the combo's index back into this
// table, so the two must stay aligned.
const struct {
  const char* Name;
  TColor Color;
} kFontColors[] = {
    {UiTextId("Black"), clBlack}, {UiTextId("Maroon"), clMaroon},   {UiTextId("Green"), clGreen},
    {UiTextId("Olive"), clOlive}, {UiTextId("Navy"), clNavy},       {UiTextId("Purple"), clPurple},
    {UiTextId("Teal"), clTeal},   {UiTextId("Gray"), clGray},       {UiTextId("Silver"), clSilver},
    {UiTextId("Red"), clRed},     {UiTextId("Lime"), clLime},       {UiTextId("Yellow"), clYellow},
    {UiTextId("Blue"), clBlue},   {UiTextId("Fuchsia"), clFuchsia}, {UiTextId("Aqua"), clAqua},
    {UiTextId("White"), clWhite}};
// Indexed so that bit 0 is italic and bit 1 is bold: Regular 0, Italic 1, Bold 2, Bold Italic 3.
const char* const kFontStyles[] = {UiTextId("Regular"), UiTextId("Italic"), UiTextId("Bold"),
                                   UiTextId("Bold Italic")};
}  // namespace

const TClassInfo& TFontDialog::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFontDialog, TCommonDialog>("TFontDialog")
                                     .Object("Font", &TFontDialog::GetFont, &TFontDialog::SetFont);
  return info;
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

// A fixed list of faces; the system's installed fonts are not enumerated.
std::vector<AnsiString> TFontDialog::FaceNames() {
  return {"Arial",           "Courier New",     "DejaVu Sans",
          "Liberation Mono", "Liberation Sans", "Liberation Serif",
          "MS Sans Serif",   "Tahoma",          "Times New Roman"};
}

// Controls are found again in AcceptForm by their names, so those names must stay as written. The
// font's face is added when it is missing from the list, so it is always selected.
TForm* TFontDialog::CreateDialogForm() {
  TForm* form = NewDialogForm("Font", 420, 290);
  auto* faces = DlgMake<TListBox>(form, form, "FaceList", 8, 24, 170, 120);
  DlgLabel(form, "FaceLabel", UiText("&Font:"), 8, 6, faces);
  for (const AnsiString& f : FaceNames()) faces->GetItems()->Add(f);
  if (faces->GetItems()->IndexOf(font_->GetName()) < 0) faces->GetItems()->Add(font_->GetName());
  faces->SetItemIndex(faces->GetItems()->IndexOf(font_->GetName()));
  auto* styles = DlgMake<TListBox>(form, form, "StyleList", 186, 24, 120, 120);
  DlgLabel(form, "StyleLabel", UiText("Font st&yle:"), 186, 6, styles);
  for (const char* s : kFontStyles) styles->GetItems()->Add(UiText(s));
  TFontStyles st = font_->GetStyle();
  // Maps the style to the list's order: a bold italic font gives 2 + 1 = 3.
  styles->SetItemIndex((st.Contains(fsBold) ? 2 : 0) + (st.Contains(fsItalic) ? 1 : 0));
  auto* size = DlgMake<TComboBox>(form, form, "SizeCombo", 314, 24, 98, 24);
  DlgLabel(form, "SizeLabel", UiText("&Size:"), 314, 6, size);
  // MinFontSize and MaxFontSize trim the offered sizes even without fdLimitSize; a bound of zero
  // or less means no bound.
  for (int32_t s : kFontSizes)
    if ((MinFontSize <= 0 || s >= MinFontSize) && (MaxFontSize <= 0 || s <= MaxFontSize))
      size->GetItems()->Add(IntToStr(s));
  size->SetText(IntToStr(font_->GetSize()));
  auto* effects = DlgMake<TGroupBox>(form, form, "Effects", 8, 152, 170, 95);
  effects->SetCaption(UiText("Effects"));
  // The effects controls are always built, but they are hidden, and ignored by AcceptForm, unless
  // fdEffects is set.
  effects->SetVisible(Options.Contains(fdEffects));
  auto* strike = DlgMake<TCheckBox>(form, effects, "StrikeOut", 8, 18, 150, 17);
  strike->SetCaption(UiText("Stri&keout"));
  strike->SetChecked(st.Contains(fsStrikeOut));
  auto* under = DlgMake<TCheckBox>(form, effects, "Underline", 8, 38, 150, 17);
  under->SetCaption(UiText("&Underline"));
  under->SetChecked(st.Contains(fsUnderline));
  auto* color = DlgMake<TComboBox>(form, effects, "ColorCombo", 8, 62, 150, 24);
  color->SetStyle(csDropDownList);
  for (const auto& k : kFontColors) color->GetItems()->Add(UiText(k.Name));
  for (int32_t i = 0; i < 16; ++i)
    if (kFontColors[i].Color == font_->GetColor()) color->SetItemIndex(i);
  // A colour not in the table falls back to Black.
  if (color->GetItemIndex() < 0) color->SetItemIndex(0);
  auto* sample = DlgMake<TPanel>(form, form, "Sample", 186, 152, 226, 95);
  sample->SetCaption("AaBbYyZz");
  sample->SetBevelOuter(bvLowered);
  // The sample shows the font as it was on opening; no handlers update it as the choices change.
  sample->GetFont()->Assign(font_.get());
  form->SetActiveControl(faces);
  return form;
}

// Sizes from 1 to 1638 points are accepted, and the Min and Max bounds are checked only with
// fdLimitSize. On success, the face (when one is selected), size and style are written to the
// font. Without effects, the old strikeout and underline are kept and the colour is left
// unchanged.
bool TFontDialog::AcceptForm(TForm* Form) {
  auto* faces = static_cast<TListBox*>(Form->FindComponent("FaceList"));
  auto* styles = static_cast<TListBox*>(Form->FindComponent("StyleList"));
  auto* size = static_cast<TComboBox*>(Form->FindComponent("SizeCombo"));
  int32_t points = 0;
  if (!TryStrToInt(Trim(size->GetText()), points) || points <= 0 || points > 1638 ||
      (Options.Contains(fdLimitSize) &&
       ((MinFontSize > 0 && points < MinFontSize) || (MaxFontSize > 0 && points > MaxFontSize)))) {
    // Each StringReplace replaces only the first "%d", so the first call inserts the minimum and
    // the second inserts the maximum: 8 and 72 give "between 8 and 72".
    MessageDlg(Options.Contains(fdLimitSize)
                   ? StringReplace(StringReplace(UiText("Size must be a number between %d and %d."), "%d",
                                                 IntToStr(MinFontSize), {}),
                                   "%d", IntToStr(MaxFontSize), {})
                   : UiText("Size must be a number."),
               mtError, {mbOK}, 0);
    return false;
  }
  if (faces->GetItemIndex() >= 0) font_->SetName(faces->GetItems()->Strings(faces->GetItemIndex()));
  font_->SetSize(points);
  TFontStyles st;
  // No selection counts as Regular.
  int32_t s = std::max(0, styles->GetItemIndex());
  if (s & 1) st.Include(fsItalic);
  if (s & 2) st.Include(fsBold);
  if (Options.Contains(fdEffects)) {
    if (static_cast<TCheckBox*>(Form->FindComponent("StrikeOut"))->GetChecked()) st.Include(fsStrikeOut);
    if (static_cast<TCheckBox*>(Form->FindComponent("Underline"))->GetChecked()) st.Include(fsUnderline);
    int32_t c = static_cast<TComboBox*>(Form->FindComponent("ColorCombo"))->GetItemIndex();
    if (c >= 0) font_->SetColor(kFontColors[c].Color);
  } else {
    TFontStyles old = font_->GetStyle();
    if (old.Contains(fsStrikeOut)) st.Include(fsStrikeOut);
    if (old.Contains(fsUnderline)) st.Include(fsUnderline);
  }
  font_->SetStyle(st);
  return true;
}

// ============================================================================ printer dialogs =

const std::vector<TPaperKind>& PaperKinds() {
  // Widths and heights are in tenths of a millimetre: A4 is 2100 by 2970, which is 210 by 297 mm.
  static const std::vector<TPaperKind> kinds = {{DMPAPER_A4, "A4", 2100, 2970},
                                                {DMPAPER_A3, "A3", 2970, 4200},
                                                {DMPAPER_A5, "A5", 1480, 2100},
                                                {DMPAPER_LETTER, "Letter", 2159, 2794},
                                                {DMPAPER_LEGAL, "Legal", 2159, 3556}};
  return kinds;
}

namespace {
// An unknown paper code maps to index 0, the first entry (A4).
int32_t PaperIndexOf(int16_t code) {
  const auto& kinds = PaperKinds();
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i].Code == code) return int32_t(i);
  return 0;
}

// A negative index shows the printer's currently selected entry.
TComboBox* DlgPrinterCombo(TForm* form, TWinControl* parent, int32_t x, int32_t y, int32_t w, int32_t index) {
  auto* c = DlgMake<TComboBox>(form, parent, "PrinterCombo", x, y, w, 24);
  c->SetStyle(csDropDownList);
  c->GetItems()->Assign(Printer()->GetPrinters());
  c->SetItemIndex(index >= 0 ? index : Printer()->GetPrinterIndex());
  return c;
}

TComboBox* DlgPaperCombo(TForm* form, TWinControl* parent, int32_t x, int32_t y, int32_t w, int16_t code) {
  auto* c = DlgMake<TComboBox>(form, parent, "PaperCombo", x, y, w, 24);
  c->SetStyle(csDropDownList);
  for (const TPaperKind& k : PaperKinds()) c->GetItems()->Add(k.Name);
  c->SetItemIndex(PaperIndexOf(code));
  return c;
}

// The Portrait and Landscape names are what DlgOrientationOf looks up, so they must stay as
// written.
void DlgOrientation(TForm* form, TWinControl* parent, int32_t x, int32_t y, TPrinterOrientation o) {
  auto* g = DlgMake<TGroupBox>(form, parent, "OrientationBox", x, y, 150, 70);
  g->SetCaption(UiText("Orientation"));
  auto* p = DlgMake<TRadioButton>(form, g, "Portrait", 10, 20, 120, 17);
  p->SetCaption(UiText("P&ortrait"));
  auto* l = DlgMake<TRadioButton>(form, g, "Landscape", 10, 42, 120, 17);
  l->SetCaption(UiText("L&andscape"));
  (o == poLandscape ? l : p)->SetChecked(true);
}

TPrinterOrientation DlgOrientationOf(TForm* form) {
  return static_cast<TRadioButton*>(form->FindComponent("Landscape"))->GetChecked() ? poLandscape
                                                                                    : poPortrait;
}

// Gives the printer the paper size through its device mode.
void DlgApplyPaper(int16_t code) {
  // The printer's own device mode is copied into a new block with only the paper size changed, and
  // the new block is handed to SetPrinter. Nothing happens when the printer has no mode or it
  // cannot be locked.
  char device[256] = {}, driver[256] = {}, port[256] = {};
  HGLOBAL mode = nullptr;
  Printer()->GetPrinter(device, driver, port, mode);
  if (!mode) return;
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(mode));
  if (!dm) return;
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODEA));
  auto* out = static_cast<DEVMODEA*>(GlobalLock(copy));
  *out = *dm;
  GlobalUnlock(mode);
  out->dmPaperSize = code;
  out->dmFields |= DM_PAPERSIZE;
  GlobalUnlock(copy);
  Printer()->SetPrinter(device, driver, port, copy);
}

// -1 keeps the current printer. An index past the end returns false, which makes AcceptResponse
// fail.
bool DlgSelectPrinter(int32_t index) {
  if (index < 0) return true;
  if (index >= Printer()->GetPrinters()->Count()) return false;
  Printer()->SetPrinterIndex(index);
  return true;
}
}  // namespace

const TClassInfo& TPrintDialog::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TPrintDialog, TCommonDialog>("TPrintDialog");
  return info;
}

TForm* TPrintDialog::CreateDialogForm() {
  // The range and copies controls are found again by name in AcceptForm. Selection and Pages can
  // be chosen only when their options are set.
  TForm* form = NewDialogForm("Print", 400, 230);
  auto* printer = DlgPrinterCombo(form, form, 80, 8, 312, PrinterIndex);
  DlgLabel(form, "PrinterLabel", UiText("&Name:"), 8, 12, printer);
  auto* range = DlgMake<TGroupBox>(form, form, "RangeBox", 8, 44, 200, 140);
  range->SetCaption(UiText("Page range"));
  auto* all = DlgMake<TRadioButton>(form, range, "AllPages", 10, 20, 170, 17);
  all->SetCaption(UiText("&All"));
  auto* sel = DlgMake<TRadioButton>(form, range, "Selection", 10, 42, 170, 17);
  sel->SetCaption(UiText("&Selection"));
  sel->SetEnabled(Options.Contains(poSelection));
  auto* pages = DlgMake<TRadioButton>(form, range, "PageNums", 10, 64, 170, 17);
  pages->SetCaption(UiText("&Pages"));
  pages->SetEnabled(Options.Contains(poPageNums));
  (PrintRange == prSelection ? sel : PrintRange == prPageNums ? pages : all)->SetChecked(true);
  // The range's pages: offered only with page numbers, and empty where no page is given (a
  // caller without pages would show "0 to 0").
  const bool numbered = Options.Contains(poPageNums);
  auto* from = DlgMake<TEdit>(form, range, "FromEdit", 40, 90, 50, 24);
  from->SetText(numbered && FromPage > 0 ? IntToStr(FromPage) : AnsiString());
  from->SetEnabled(numbered);
  auto* to = DlgMake<TEdit>(form, range, "ToEdit", 120, 90, 50, 24);
  to->SetText(numbered && ToPage > 0 ? IntToStr(ToPage) : AnsiString());
  to->SetEnabled(numbered);
  DlgLabel(form, "FromLabel", UiText("&from:"), 18, 138, from)->SetEnabled(numbered);
  DlgLabel(form, "ToLabel", UiText("&to:"), 104, 138, to)->SetEnabled(numbered);
  auto* copies = DlgMake<TEdit>(form, form, "CopiesEdit", 320, 52, 56, 24);
  copies->SetText(IntToStr(Copies));
  // Arrows on the copies, as a printer's own dialog has them (and the Up and Down keys).
  auto* arrows = DlgMake<TUpDown>(form, form, "CopiesUpDown", 376, 52, 16, 24);
  arrows->SetThousands(false);
  arrows->SetMin(1);
  arrows->SetMax(9999);
  // The arrows run from 1 to 9999. The position is clamped so the arrows can start, and Copies 0
  // starts them at 1, while the edit above still shows the value as given.
  arrows->SetPosition(std::clamp(Copies, 1, 9999));
  arrows->SetAssociate(copies);
  DlgLabel(form, "CopiesLabel", UiText("Number of &copies:"), 216, 56, copies);
  auto* collate = DlgMake<TCheckBox>(form, form, "CollateCheck", 216, 86, 150, 17);
  collate->SetCaption(UiText("C&ollate"));
  collate->SetChecked(Collate);
  form->SetActiveControl(copies);
  return form;
}

// Copies must be 1 to 9999. With Pages checked, FromPage and ToPage must satisfy 1 <= from <= to,
// to <= MaxPage when MaxPage > 0, and from >= MinPage; with MinPage 1 and MaxPage 10, "3" to "12"
// is refused. FromPage and ToPage change only for a page range. The printer itself is updated
// through AcceptResponse.
bool TPrintDialog::AcceptForm(TForm* Form) {
  int32_t copies = 0, from = 0, to = 0;
  if (!TryStrToInt(Trim(static_cast<TEdit*>(Form->FindComponent("CopiesEdit"))->GetText()), copies) ||
      copies < 1 || copies > 9999) {
    MessageDlg(UiText("The number of copies must be from 1 to 9999."), mtError, {mbOK}, 0);
    return false;
  }
  TPrintRange range = static_cast<TRadioButton*>(Form->FindComponent("PageNums"))->GetChecked() ? prPageNums
                      : static_cast<TRadioButton*>(Form->FindComponent("Selection"))->GetChecked()
                          ? prSelection
                          : prAllPages;
  if (range == prPageNums) {
    bool ok = TryStrToInt(Trim(static_cast<TEdit*>(Form->FindComponent("FromEdit"))->GetText()), from) &&
              TryStrToInt(Trim(static_cast<TEdit*>(Form->FindComponent("ToEdit"))->GetText()), to) &&
              from >= 1 && to >= from && (MaxPage <= 0 || to <= MaxPage) && from >= MinPage;
    if (!ok) {
      MessageDlg(UiText("The page range is not valid."), mtError, {mbOK}, 0);
      return false;
    }
    FromPage = from;
    ToPage = to;
  }
  Copies = copies;
  PrintRange = range;
  Collate = static_cast<TCheckBox*>(Form->FindComponent("CollateCheck"))->GetChecked();
  PrinterIndex = static_cast<TComboBox*>(Form->FindComponent("PrinterCombo"))->GetItemIndex();
  return AcceptResponse();
}

// Chooses the printer first, then gives it the copies, never fewer than one.
bool TPrintDialog::AcceptResponse() {
  if (!DlgSelectPrinter(PrinterIndex)) return false;
  Printer()->SetCopies(std::max(1, Copies));
  return true;
}

const TClassInfo& TPrinterSetupDialog::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TPrinterSetupDialog, TCommonDialog>("TPrinterSetupDialog");
  return info;
}

// The printer, paper and orientation controls are found again by name in AcceptForm.
TForm* TPrinterSetupDialog::CreateDialogForm() {
  TForm* form = NewDialogForm("Print Setup", 400, 170);
  auto* printer = DlgPrinterCombo(form, form, 80, 8, 312, PrinterIndex);
  DlgLabel(form, "PrinterLabel", UiText("&Name:"), 8, 12, printer);
  auto* paper = DlgPaperCombo(form, form, 80, 44, 130, PaperSize);
  DlgLabel(form, "PaperLabel", UiText("Si&ze:"), 8, 48, paper);
  DlgOrientation(form, form, 240, 40, Orientation);
  form->SetActiveControl(printer);
  return form;
}

// No paper selection counts as the first paper kind.
bool TPrinterSetupDialog::AcceptForm(TForm* Form) {
  PrinterIndex = static_cast<TComboBox*>(Form->FindComponent("PrinterCombo"))->GetItemIndex();
  PaperSize =
      PaperKinds()[size_t(std::max(
                       0, static_cast<TComboBox*>(Form->FindComponent("PaperCombo"))->GetItemIndex()))]
          .Code;
  Orientation = DlgOrientationOf(Form);
  return AcceptResponse();
}

// The printer is selected first, so the orientation and paper go to the printer that was chosen.
bool TPrinterSetupDialog::AcceptResponse() {
  if (!DlgSelectPrinter(PrinterIndex)) return false;
  Printer()->SetOrientation(Orientation);
  DlgApplyPaper(PaperSize);
  return true;
}

const TClassInfo& TPageSetupDialog::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TPageSetupDialog, TCommonDialog>("TPageSetupDialog");
  return info;
}

// Margins are stored in thousandths of an inch, or in hundredths of a millimetre. The edits show
// whole units: with millimetres, MarginLeft 2500 shows "25", and with inches, 1000 shows "1".
TForm* TPageSetupDialog::CreateDialogForm() {
  TForm* form = NewDialogForm("Page Setup", 400, 200);
  auto* paper = DlgPaperCombo(form, form, 80, 8, 130, PaperSize);
  DlgLabel(form, "PaperLabel", UiText("Si&ze:"), 8, 12, paper);
  DlgOrientation(form, form, 240, 4, Orientation);
  auto* margins = DlgMake<TGroupBox>(form, form, "MarginsBox", 8, 80, 384, 76);
  bool inches = Units == pmInches;
  margins->SetCaption(inches ? UiText("Margins (inches)") : UiText("Margins (millimeters)"));
  const char* names[4] = {UiTextId("&Left:"), UiTextId("&Right:"), UiTextId("&Top:"), UiTextId("&Bottom:")};
  const char* edits[4] = {"LeftEdit", "RightEdit", "TopEdit", "BottomEdit"};
  int32_t values[4] = {MarginLeft, MarginRight, MarginTop, MarginBottom};
  for (int k = 0; k < 4; ++k) {
    // The four edits form a grid of two by two: k % 2 picks the column (190 pixels apart) and k /
    // 2 picks the row (28 apart).
    auto* e = DlgMake<TEdit>(form, margins, edits[k], 70 + (k % 2) * 190, 18 + (k / 2) * 28, 80, 24);
    e->SetText(FloatToStr(values[k] / (inches ? 1000.0 : 100.0)));
    auto* l = DlgMake<TLabel>(form, margins, (AnsiString(edits[k]) + "Label").c_str(), 10 + (k % 2) * 190,
                              22 + (k / 2) * 28, 10, 13);
    l->SetCaption(UiText(names[k]));
    l->SetFocusControl(e);
  }
  form->SetActiveControl(paper);
  return form;
}

// Each margin must be a number from 0 to 1000 in the units shown, and it is converted back and
// rounded: "25.4" in millimetres is stored as 2540. Nothing is stored unless all four are valid.
// This writes only the dialog's properties; the printer is not touched.
bool TPageSetupDialog::AcceptForm(TForm* Form) {
  bool inches = Units == pmInches;
  const char* edits[4] = {"LeftEdit", "RightEdit", "TopEdit", "BottomEdit"};
  int32_t values[4];
  for (int k = 0; k < 4; ++k) {
    double v = 0;
    if (!TryStrToFloat(Trim(static_cast<TEdit*>(Form->FindComponent(edits[k]))->GetText()), v) || v < 0 ||
        v > 1000) {
      MessageDlg(UiText("The margins must be numbers from 0 to 1000."), mtError, {mbOK}, 0);
      return false;
    }
    values[k] = int32_t(Round(v * (inches ? 1000.0 : 100.0)));
  }
  MarginLeft = values[0];
  MarginRight = values[1];
  MarginTop = values[2];
  MarginBottom = values[3];
  PaperSize =
      PaperKinds()[size_t(std::max(
                       0, static_cast<TComboBox*>(Form->FindComponent("PaperCombo"))->GetItemIndex()))]
          .Code;
  Orientation = DlgOrientationOf(Form);
  return true;
}

// ============================================================================ the system's calls

namespace {
// Per thread, so CommDlgExtendedError reports the last call made on the same thread. Each entry
// point resets it to 0, so a cancelled dialog reports 0.
thread_local DWORD g_commDlgError = 0;

// Records the error and returns FALSE, so each failure is a single return statement.
BOOL DlgFail(DWORD error) {
  g_commDlgError = error;
  return FALSE;
}

// Both the current structure size and the older OPENFILENAME_SIZE_VERSION_400 size are accepted.
// The result buffer is required. Only the flags in the table below are mapped; the others are
// ignored.
BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save) {
  g_commDlgError = 0;
  if (!ofn) return DlgFail(CDERR_INITIALIZATION);
  if (ofn->lStructSize != sizeof(OPENFILENAMEA) && ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400)
    return DlgFail(CDERR_STRUCTSIZE);
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) return DlgFail(CDERR_INITIALIZATION);
  std::unique_ptr<TOpenDialog> dlg(save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
  // "desc\0pattern\0...\0\0" becomes "desc|pattern|...".
  AnsiString filter;
  if (const char* f = ofn->lpstrFilter) {
    // The system's list ends with an empty string. "Text\0*.txt\0\0" becomes "Text|*.txt". At most
    // 512 pieces are read, each scanned for no more than 4096 characters.
    for (size_t guard = 0; *f && guard < 512; ++guard) {
      if (!filter.empty()) filter += "|";
      size_t n = strnlen(f, 4096);
      filter.append(f, n);
      f += n + 1;
    }
  }
  dlg->SetFilter(filter);
  // A filter index of 0 is treated as 1, the first entry.
  dlg->SetFilterIndex(ofn->nFilterIndex ? int32_t(ofn->nFilterIndex) : 1);
  // The initial name is read up to nMaxFile characters, even without a terminating NUL.
  dlg->SetFileName(AnsiString(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)));
  if (ofn->lpstrInitialDir) dlg->SetInitialDir(ofn->lpstrInitialDir);
  if (ofn->lpstrDefExt) dlg->SetDefaultExt(ofn->lpstrDefExt);
  if (ofn->lpstrTitle) dlg->SetTitle(ofn->lpstrTitle);
  TOpenOptions o;
  const struct {
    DWORD Flag;
    TOpenOption Option;
  } map[] = {{OFN_READONLY, ofReadOnly},           {OFN_OVERWRITEPROMPT, ofOverwritePrompt},
             {OFN_HIDEREADONLY, ofHideReadOnly},   {OFN_NOCHANGEDIR, ofNoChangeDir},
             {OFN_NOVALIDATE, ofNoValidate},       {OFN_ALLOWMULTISELECT, ofAllowMultiSelect},
             {OFN_PATHMUSTEXIST, ofPathMustExist}, {OFN_FILEMUSTEXIST, ofFileMustExist},
             {OFN_CREATEPROMPT, ofCreatePrompt},   {OFN_ENABLESIZING, ofEnableSizing}};
  for (const auto& m : map)
    if (ofn->Flags & m.Flag) o.Include(m.Option);
  dlg->SetOptions(o);
  // A cancel returns FALSE with the error left at 0.
  if (!dlg->Execute()) return FALSE;
  // One file: its path; several: the folder and the names, each ended by a NUL, then a NUL.
  AnsiString out;
  TStrings* files = dlg->GetFiles();
  WORD offset = 0;
  // With several files, the folder is written first, and nFileOffset points past its NUL:
  // "/home/u\0a.txt\0b.txt\0\0" gives 8. With one file, it is the length of the folder part:
  // "/home/u/a.txt" gives 8, pointing at "a".
  if (files->Count() > 1) {
    AnsiString dir = ExtractFileDir(files->Strings(0));
    out = dir + '\0';
    offset = WORD(out.size());
    for (int32_t i = 0; i < files->Count(); ++i) out += ExtractFileName(files->Strings(i)) + '\0';
  } else {
    out = dlg->GetFileName();
    offset = WORD(ExtractFilePath(out).size());
  }
  // The final NUL ends the list. For a single path, it ends the string.
  out += '\0';
  // When the buffer is too small, the needed size, capped at 0xFFFF, goes into its first two
  // bytes, and FNERR_BUFFERTOOSMALL is reported.
  if (out.size() > ofn->nMaxFile) {
    // The first two bytes tell the size needed.
    if (ofn->nMaxFile >= 2) {
      WORD need = WORD(std::min<size_t>(out.size(), 0xFFFF));
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    return DlgFail(FNERR_BUFFERTOOSMALL);
  }
  std::memcpy(ofn->lpstrFile, out.data(), out.size());
  ofn->nFileOffset = offset;
  AnsiString first = files->Count() > 0 ? files->Strings(0) : dlg->GetFileName();
  AnsiString ext = ExtractFileExt(first);
  // nFileExtension indexes the character after the dot: for "/home/u/a.txt", 13 - 4 + 1 = 10,
  // which is the "t". It is 0 for several files or when there is no extension.
  ofn->nFileExtension =
      files->Count() > 1 || ext.empty() ? 0 : WORD(dlg->GetFileName().size() - ext.size() + 1);
  ofn->nFilterIndex = DWORD(dlg->GetFilterIndex());
  // The title is the bare file name, cut to fit, and always NUL-terminated.
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    AnsiString title = ExtractFileName(first);
    size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, title.data(), n);
    ofn->lpstrFileTitle[n] = 0;
  }
  return TRUE;
}
}  // namespace

DWORD CommDlgExtendedError() { return g_commDlgError; }

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, false); }
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn) { return RunFileDialog(ofn, true); }

// The sixteen custom colours are read from the caller's array and written back on OK. The starting
// colour is black unless CC_RGBINIT is set. The result goes through ColorToRGB, so it is always a
// plain RGB value.
BOOL ChooseColorA(CHOOSECOLORA* cc) {
  g_commDlgError = 0;
  if (!cc) return DlgFail(CDERR_INITIALIZATION);
  if (cc->lStructSize != sizeof(CHOOSECOLORA)) return DlgFail(CDERR_STRUCTSIZE);
  if (!cc->lpCustColors) return DlgFail(CDERR_INITIALIZATION);
  TColorDialog dlg(nullptr);
  dlg.SetColor(cc->Flags & CC_RGBINIT ? TColor(cc->rgbResult) : clBlack);
  std::array<COLORREF, 16> custom;
  std::copy(cc->lpCustColors, cc->lpCustColors + 16, custom.begin());
  dlg.SetCustomColorValues(custom);
  if (!dlg.Execute()) return FALSE;
  cc->rgbResult = COLORREF(ColorToRGB(dlg.GetColor()));
  custom = dlg.CustomColorValues();
  std::copy(custom.begin(), custom.end(), cc->lpCustColors);
  return TRUE;
}

// The dialog's options are cleared, and only CF_EFFECTS and CF_LIMITSIZE are mapped. The face name
// is NUL-terminated before use. iPointSize is in tenths of a point, so 12 points gives 120. The
// colour is returned only with CF_EFFECTS.
BOOL ChooseFontA(CHOOSEFONTA* cf) {
  g_commDlgError = 0;
  if (!cf) return DlgFail(CDERR_INITIALIZATION);
  if (cf->lStructSize != sizeof(CHOOSEFONTA)) return DlgFail(CDERR_STRUCTSIZE);
  if (!cf->lpLogFont) return DlgFail(CDERR_INITIALIZATION);
  TFontDialog dlg(nullptr);
  if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
    LOGFONTA lf = *cf->lpLogFont;
    lf.lfFaceName[sizeof lf.lfFaceName - 1] = 0;
    dlg.GetFont()->SetHandle(CreateFontIndirectA(&lf));
  }
  dlg.Options = {};
  if (cf->Flags & CF_EFFECTS) {
    dlg.Options.Include(fdEffects);
    dlg.GetFont()->SetColor(TColor(cf->rgbColors));
  }
  if (cf->Flags & CF_LIMITSIZE) {
    dlg.Options.Include(fdLimitSize);
    dlg.MinFontSize = cf->nSizeMin;
    dlg.MaxFontSize = cf->nSizeMax;
  }
  if (!dlg.Execute()) return FALSE;
  *cf->lpLogFont = dlg.GetFont()->LogFont();
  cf->iPointSize = dlg.GetFont()->GetSize() * 10;
  if (cf->Flags & CF_EFFECTS) cf->rgbColors = COLORREF(ColorToRGB(dlg.GetFont()->GetColor()));
  return TRUE;
}

BOOL PageSetupDlgA(PAGESETUPDLGA* psd) {
  g_commDlgError = 0;
  if (!psd) return DlgFail(CDERR_INITIALIZATION);
  if (psd->lStructSize != sizeof(PAGESETUPDLGA)) return DlgFail(CDERR_STRUCTSIZE);
  // Hundredths of millimetres are used unless only the thousandths-of-inches flag is set; when
  // both are set, millimetres win.
  bool mm = (psd->Flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0 || !(psd->Flags & PSD_INTHOUSANDTHSOFINCHES);
  TPageSetupDialog dlg(nullptr);
  dlg.Units = mm ? pmMillimeters : pmInches;
  // The device mode given, else the printer's.
  DEVMODEA mode;
  bool haveMode = false;
  // The caller's device mode is used only when its block holds a whole DEVMODEA. Otherwise the
  // printer's own mode is tried.
  if (psd->hDevMode && GlobalSize(psd->hDevMode) >= sizeof(DEVMODEA)) {
    if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(psd->hDevMode))) {
      mode = *dm;
      haveMode = true;
      GlobalUnlock(psd->hDevMode);
    }
  }
  char device[256] = {}, driver[256] = {}, port[256] = {};
  HGLOBAL printerMode = nullptr;
  try {
    // A printer that cannot be queried ends the call with PDERR_NODEFAULTPRN.
    Printer()->GetPrinter(device, driver, port, printerMode);
  } catch (const Exception&) {
    return DlgFail(PDERR_NODEFAULTPRN);
  }
  if (!haveMode && printerMode) {
    if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(printerMode))) {
      mode = *dm;
      haveMode = true;
      GlobalUnlock(printerMode);
    }
  }
  if (haveMode) {
    dlg.Orientation = mode.dmOrientation == DMORIENT_LANDSCAPE ? poLandscape : poPortrait;
    if (mode.dmFields & DM_PAPERSIZE) dlg.PaperSize = mode.dmPaperSize;
  }
  if (psd->Flags & PSD_MARGINS) {
    dlg.MarginLeft = psd->rtMargin.Left;
    dlg.MarginTop = psd->rtMargin.Top;
    dlg.MarginRight = psd->rtMargin.Right;
    dlg.MarginBottom = psd->rtMargin.Bottom;
  }
  // PSD_RETURNDEFAULT skips the dialog and returns the values gathered so far.
  if (!(psd->Flags & PSD_RETURNDEFAULT) && !dlg.Execute()) return FALSE;
  psd->rtMargin = TRect{dlg.MarginLeft, dlg.MarginTop, dlg.MarginRight, dlg.MarginBottom};
  const TPaperKind& paper = PaperKinds()[size_t(PaperIndexOf(dlg.PaperSize))];
  // Paper sizes in tenths of a millimetre become hundredths (times 10) or thousandths of an inch
  // (times 1000/254). A4 gives 21000 by 29700, or 8268 by 11693. Landscape swaps the two.
  int32_t w = mm ? paper.Width * 10 : int32_t(Round(paper.Width * 1000.0 / 254.0));
  int32_t h = mm ? paper.Height * 10 : int32_t(Round(paper.Height * 1000.0 / 254.0));
  psd->ptPaperSize = dlg.Orientation == poLandscape ? TPoint{h, w} : TPoint{w, h};
  // When no device mode was found, the printer's device name is written into the new one, cut to
  // fit and left space for a NUL.
  if (!haveMode) {
    std::memcpy(mode.dmDeviceName, device, std::min(std::strlen(device), sizeof mode.dmDeviceName - 1));
  }
  mode.dmOrientation = dlg.Orientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  mode.dmPaperSize = dlg.PaperSize;
  mode.dmFields |= DM_ORIENTATION | DM_PAPERSIZE;
  // A missing or short block is replaced by a new one of the right size; otherwise the caller's
  // block is overwritten in place.
  if (!psd->hDevMode || GlobalSize(psd->hDevMode) < sizeof(DEVMODEA))
    psd->hDevMode = GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODEA));
  if (auto* dm = static_cast<DEVMODEA*>(GlobalLock(psd->hDevMode))) {
    *dm = mode;
    GlobalUnlock(psd->hDevMode);
  }
  // The names block: the record, then driver, device and port, each ended by a NUL.
  AnsiString names = AnsiString(driver) + '\0' + device + '\0' + port + '\0';
  // Any earlier names block is freed and replaced. Each offset counts the record plus the strings
  // before it: with driver "drv", the device starts at sizeof(DEVNAMES) + 4.
  size_t bytes = sizeof(DEVNAMES) + names.size();
  if (psd->hDevNames) GlobalFree(psd->hDevNames);
  psd->hDevNames = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (auto* dn = static_cast<char*>(GlobalLock(psd->hDevNames))) {
    DEVNAMES head;
    head.wDriverOffset = WORD(sizeof(DEVNAMES));
    head.wDeviceOffset = WORD(sizeof(DEVNAMES) + std::strlen(driver) + 1);
    head.wOutputOffset = WORD(head.wDeviceOffset + std::strlen(device) + 1);
    std::memcpy(dn, &head, sizeof head);
    std::memcpy(dn + sizeof head, names.data(), names.size());
    GlobalUnlock(psd->hDevNames);
  }
  return TRUE;
}
