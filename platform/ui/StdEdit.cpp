// The edit controls.
//
// Sections: published types / TCustomEdit: properties / messages / layout and geometry /
// editing / keyboard and mouse / painting / memo lines / memo.
#include "platform/ui/StdEdit.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/Strings.h"

// Implements the single-line edit and the multi-line memo by handling the edit messages over the
// text kept in text_. Calls made through Perform (EM_SETSEL, EM_REPLACESEL, WM_CUT and the rest)
// arrive in DefaultHandler, while keys and the mouse go through KeyDownDefault, CharDefault and
// MouseDefault. Both paths reach InsertUserText, DeleteUser and MoveCaret, and every edit ends in
// ReplaceRange, which also keeps the one-step undo snapshot. Layout is lazy: Lines() breaks the
// text for the format rectangle's width and keeps the result until InvalidateLayout or a width
// change. Widths come from a per-font character table and the running sums in prefix_, which
// TextEdited trims at the first changed position. The virtual BreakLines, CharFromPos,
// PosFromChar, CaretHeight, PageLines and LineWidth let a derived editor supply its own geometry,
// and TMemoStrings exposes the memo's lines as a string list built only from line messages.
PL_ENUM_NAMES(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase")
PL_ENUM_NAMES(TScrollStyle, "ssNone", "ssHorizontal", "ssVertical", "ssBoth")

namespace {
// The length limit when none is set.
constexpr int32_t kEditNoLimit = 0x7FFFFFFE;
// Pixels one horizontal scroll step moves.
constexpr int32_t kEditHScrollStep = 8;

bool EditIsBlank(char c) { return c == ' ' || c == '\t'; }
bool EditIsBreak(char c) { return c == '\r' || c == '\n'; }
// Anything that is neither a blank nor a line break counts as a word character, punctuation
// included, so Ctrl+arrows and double-click treat "a,b" as one word.
bool EditIsWordChar(char c) { return !EditIsBlank(c) && !EditIsBreak(c); }

// The case a CharCase style asks for, given to the page's letters; an escaped character stays
// as it is (its digits are not letters to change).
AnsiString EditCased(const AnsiString& s, bool Upper) {
  AnsiString r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // NextCharStart gives the index just past the character at i; a span longer than one byte is
    // an escape and is copied unchanged.
    const size_t next = NextCharStart(s, i);
    if (next - i > 1)
      r.append(s, i, next - i);
    else
      r += Upper ? AnsiUpperChar(s[i]) : AnsiLowerChar(s[i]);
    i = next;
  }
  return r;
}
}  // namespace

// ============================================================================ published types =

const TClassInfo& TCustomEdit::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TCustomEdit, TWinControl>("TCustomEdit");
  return info;
}

const TClassInfo& TEdit::ClassInfo() {
  // Built once on the first call and kept in the static; each Prop pairs a name with a getter and
  // setter, and the Default after it is the value recorded with that property.
  static const TClassInfo info =
      TClassInfo::Of<TEdit, TCustomEdit>("TEdit")
          .Prop("AutoSelect", &TCustomEdit::GetAutoSelect, &TCustomEdit::SetAutoSelect)
          .Default(true)
          .Prop("BorderStyle", &TCustomEdit::GetBorderStyle, &TCustomEdit::SetBorderStyle)
          .Default(bsSingle)
          .Prop("CharCase", &TCustomEdit::GetCharCase, &TCustomEdit::SetCharCase)
          .Default(ecNormal)
          .Prop("HideSelection", &TCustomEdit::GetHideSelection, &TCustomEdit::SetHideSelection)
          .Default(true)
          .Prop("MaxLength", &TCustomEdit::GetMaxLength, &TCustomEdit::SetMaxLength)
          .Default(0)
          .Prop("PasswordChar", &TCustomEdit::GetPasswordChar, &TCustomEdit::SetPasswordChar)
          .Default(char(0))
          .Prop("ReadOnly", &TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly)
          .Default(false)
          .Prop("Text", &TControl::GetText, &TControl::SetText)
          .Event("OnChange", &TCustomEdit::OnChange);
  return info;
}

const TClassInfo& TMemoStrings::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TMemoStrings, TStrings>("TMemoStrings");
  return info;
}

const TClassInfo& TCustomMemo::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TCustomMemo, TCustomEdit>("TCustomMemo");
  return info;
}

const TClassInfo& TMemo::ClassInfo() {
  // TMemo publishes its content as the Lines object through GetLines/SetLines, not as a Text
  // property.
  static const TClassInfo info =
      TClassInfo::Of<TMemo, TCustomMemo>("TMemo")
          .Prop("Alignment", &TCustomMemo::GetAlignment, &TCustomMemo::SetAlignment)
          .Default(taLeftJustify)
          .Prop("BorderStyle", &TCustomEdit::GetBorderStyle, &TCustomEdit::SetBorderStyle)
          .Default(bsSingle)
          .Prop("HideSelection", &TCustomEdit::GetHideSelection, &TCustomEdit::SetHideSelection)
          .Default(true)
          .Object("Lines", &TCustomMemo::GetLines, &TCustomMemo::SetLines)
          .Prop("MaxLength", &TCustomEdit::GetMaxLength, &TCustomEdit::SetMaxLength)
          .Default(0)
          .Prop("ReadOnly", &TCustomEdit::GetReadOnly, &TCustomEdit::SetReadOnly)
          .Default(false)
          .Prop("ScrollBars", &TCustomMemo::GetScrollBars, &TCustomMemo::SetScrollBars)
          .Default(ssNone)
          .Prop("WantReturns", &TCustomMemo::GetWantReturns, &TCustomMemo::SetWantReturns)
          .Default(true)
          .Prop("WantTabs", &TCustomMemo::GetWantTabs, &TCustomMemo::SetWantTabs)
          .Default(false)
          .Prop("WordWrap", &TCustomMemo::GetWordWrap, &TCustomMemo::SetWordWrap)
          .Default(true)
          .Event("OnChange", &TCustomEdit::OnChange);
  return info;
}

namespace {
// Definitions name these classes without a form field for them.
struct TStdEditRegistration {
  // Runs during static initialization, so both classes are registered before any form is read.
  TStdEditRegistration() { RegisterClasses({&TEdit::ClassInfo(), &TMemo::ClassInfo()}); }
} g_stdEditRegistration;
}  // namespace

// ============================================================================ TCustomEdit: properties

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  // csFixedHeight marks the single-line edit; TCustomMemo's constructor removes it again.
  ControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  canvas_ = std::make_unique<TControlCanvas>();
  canvas_->SetControl(this);
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  // Calls TControl's setter directly rather than TCustomEdit::SetAutoSize, so AdjustHeight does
  // not run during construction; CreateWnd adjusts the height once the window exists.
  TControl::SetAutoSize(true);
}

TCustomEdit::~TCustomEdit() {
  // Detaches the canvas first so it no longer refers to this control; measureDC_ is created lazily
  // by MeasureDC and owned here.
  canvas_->SetControl(nullptr);
  if (measureDC_) DeleteDC(measureDC_);
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (GetAutoSize() == Value) return;
  TControl::SetAutoSize(Value);
  if (Value) AdjustHeight();
}

void TCustomEdit::AdjustHeight() {
  // Multi-line editors keep whatever height they are given, and while loading the font and border
  // may not be final yet.
  if (!GetAutoSize() || ComponentState().Contains(csLoading) || MultiLine()) return;
  int32_t h = LineHeight();
  // With a 16-pixel font and SM_CYBORDER of 1, a 3D single border gives 16 + 6 = 22; without one
  // it gives 16 + 16/4 + 4 = 24.
  int32_t extra = borderStyle_ == bsSingle && GetCtl3D() ? GetSystemMetrics(SM_CYBORDER) * 6
                                                         : h / 4 + GetSystemMetrics(SM_CYBORDER) * 4;
  SetHeight(h + extra);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (borderStyle_ == Value) return;
  borderStyle_ = Value;
  // The border is chosen in CreateParams, so a live window has to be recreated; the height follows
  // because the extra space depends on the border.
  if (HandleAllocated()) RecreateWnd();
  AdjustHeight();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (charCase_ == Value) return;
  charCase_ = Value;
  // The style bits make InsertUserText case all later input.
  SetStyleBit(ES_UPPERCASE, Value == ecUpperCase);
  SetStyleBit(ES_LOWERCASE, Value == ecLowerCase);
  // The text already there takes the case too.
  if (Value != ecNormal) {
    AnsiString t = EditCased(text_, Value == ecUpperCase);
    // SetText runs only when the case actually changed something, so text that is already cased
    // raises no change notification.
    if (t != text_) SetText(t);
  }
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (hideSelection_ == Value) return;
  hideSelection_ = Value;
  // ES_NOHIDESEL is the inverse of HideSelection; PaintWindow reads it to keep the selection drawn
  // without focus.
  SetStyleBit(ES_NOHIDESEL, !Value);
  Invalidate();
}

// Negative values become 0, which means no limit (InsertUserText then uses kEditNoLimit).
void TCustomEdit::SetMaxLength(int32_t Value) { maxLength_ = std::max(0, Value); }

void TCustomEdit::SetPasswordChar(char Value) {
  if (passwordChar_ == Value) return;
  // passwordChar_ itself is set by the EM_SETPASSWORDCHAR handler; the uint8_t cast keeps
  // characters above 127 from sign-extending into WPARAM.
  Perform(EM_SETPASSWORDCHAR, WPARAM(uint8_t(Value)), 0);
}

void TCustomEdit::SetReadOnly(bool Value) { Perform(EM_SETREADONLY, Value ? 1 : 0, 0); }

// The selection is held as an anchor and a caret end in either order; the start is the smaller one
// and the length the distance between them.
int32_t TCustomEdit::GetSelStart() { return std::min(selAnchor_, selEnd_); }

// Both ends equal: the selection collapses and the caret is placed at Value.
void TCustomEdit::SetSelStart(int32_t Value) { Perform(EM_SETSEL, WPARAM(Value), Value); }

int32_t TCustomEdit::GetSelLength() { return std::abs(selEnd_ - selAnchor_); }

void TCustomEdit::SetSelLength(int32_t Value) {
  int32_t start = GetSelStart();
  // A negative length is treated as 0, which collapses the selection at its start.
  Perform(EM_SETSEL, WPARAM(start), start + std::max(0, Value));
}

AnsiString TCustomEdit::GetSelText() {
  int32_t a = GetSelStart();
  return text_.substr(size_t(a), size_t(GetSelLength()));
}

void TCustomEdit::SetSelText(const AnsiString& Value) {
  // WParam 0 tells EM_REPLACESEL that the replacement cannot be undone, so canUndo_ is cleared.
  Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::Clear() { SetText(""); }

void TCustomEdit::ClearSelection() { Perform(WM_CLEAR, 0, 0); }

void TCustomEdit::CopyToClipboard() { Perform(WM_COPY, 0, 0); }

void TCustomEdit::CutToClipboard() { Perform(WM_CUT, 0, 0); }

void TCustomEdit::PasteFromClipboard() { Perform(WM_PASTE, 0, 0); }

void TCustomEdit::Undo() { Perform(WM_UNDO, 0, 0); }

void TCustomEdit::ClearUndo() { Perform(EM_EMPTYUNDOBUFFER, 0, 0); }

// An end of -1 stands for the text's length in EM_SETSEL.
void TCustomEdit::SelectAll() { Perform(EM_SETSEL, 0, -1); }

// Reached from the reflected CN_COMMAND, or straight from Notify when there is no parent window.
void TCustomEdit::Change() { OnChange(this); }

// The window style is written only when a bit actually flips; layout and painting are invalidated
// even without a window, since EditStyle then rebuilds the style from the fields.
void TCustomEdit::SetStyleBit(DWORD Bit, bool On) {
  if (HandleAllocated()) {
    DWORD style = DWORD(GetWindowLongPtr(handle_, GWL_STYLE));
    DWORD next = On ? style | Bit : style & ~Bit;
    if (next != style) SetWindowLongPtr(handle_, GWL_STYLE, LONG_PTR(next));
  }
  InvalidateLayout();
  Invalidate();
}

DWORD TCustomEdit::EditStyle() {
  // Without a window the style is rebuilt from CreateParams, so code that depends on the style
  // (wrapping, alignment, read-only, case) behaves the same before the window exists.
  if (HandleAllocated()) return DWORD(GetWindowLongPtr(handle_, GWL_STYLE));
  TCreateParams params;
  CreateParams(params);
  return params.Style;
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  // ES_AUTOHSCROLL is on by default; TCustomMemo removes it for word wrap, and Lines() wraps only
  // when it is off.
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (borderStyle_ == bsSingle) {
    if (GetCtl3D())
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  if (passwordChar_) Params.Style |= ES_PASSWORD;
  if (readOnly_) Params.Style |= ES_READONLY;
  if (!hideSelection_) Params.Style |= ES_NOHIDESEL;
  if (charCase_ == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (charCase_ == ecLowerCase) Params.Style |= ES_LOWERCASE;
  Params.WindowClass.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  // Dropping the class redraw styles keeps a resize from repainting the whole window through the
  // class; WM_SIZE invalidates the layout instead.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TCustomEdit::CreateWnd() {
  // While the base creates the window, TextChanged and CN_COMMAND are suppressed; the guard clears
  // the flag even if creation throws.
  creating_ = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{creating_};
  TWinControl::CreateWnd();
  InvalidateLayout();
  AdjustHeight();
}

// ============================================================================ TCustomEdit: messages

void TCustomEdit::Notify(WORD Code) {
  // The notification goes to the parent as WM_COMMAND, and EN_CHANGE comes back to Dispatch as
  // CN_COMMAND to raise OnChange.
  HWND parent = HandleAllocated() ? ::GetParent(handle_) : nullptr;
  if (parent) {
    WORD id = WORD(GetWindowLongPtr(handle_, GWL_ID));
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, Code), reinterpret_cast<LPARAM>(handle_));
  } else if (Code == EN_CHANGE) {
    // Without a parent window nobody reflects the notification: raise the event here.
    Change();
  }
}

void TCustomEdit::TextChanged(bool /*ByUser*/) {
  // Text set while the window is being created sends neither EN_UPDATE nor EN_CHANGE.
  if (creating_) return;
  Notify(EN_UPDATE);
  Notify(EN_CHANGE);
}

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      // Only EN_CHANGE raises OnChange; every other reflected code is consumed here.
      if (HIWORD(Message.WParam) == EN_CHANGE && !creating_) Change();
      return;
    case CM_ENTER:
      // Entering by keyboard selects a single-line text; a click places the caret instead.
      if (autoSelect_ && !ControlState.Contains(csLButtonDown) && !MultiLine()) SelectAll();
      break;
    case CM_FONTCHANGED:
      TWinControl::Dispatch(Message);
      InvalidateLayout();
      AdjustHeight();
      if (hasCaret_ && HandleAllocated()) {
        // The font sets the line height, so the caret is rebuilt at the new height; a caret made
        // by CreateCaret starts hidden, hence ShowCaret.
        caretHeight_ = CaretHeight(selEnd_);
        CreateCaret(handle_, nullptr, 0, caretHeight_);
        UpdateCaret();
        ShowCaret(handle_);
      }
      return;
    case CM_ENABLEDCHANGED:
      TWinControl::Dispatch(Message);
      Invalidate();
      return;
    case WM_SIZE:
      TWinControl::Dispatch(Message);
      InvalidateLayout();
      // Once EM_SETRECT has fixed the format rectangle, a resize does not change the scroll
      // ranges.
      if (!formatRectSet_) UpdateScrollBars();
      UpdateCaret();
      return;
    default:
      break;
  }
  TWinControl::Dispatch(Message);
}

void TCustomEdit::DefaultHandler(TMessage& Message) {
  // The edit's own implementation of the standard edit and window messages, working on text_, the
  // selection, the undo snapshot and modified_.
  const int32_t len = int32_t(text_.size());
  switch (Message.Msg) {
    case WM_GETTEXT: {
      Message.Result = 0;
      if (!Message.WParam || !Message.LParam) return;
      auto* out = reinterpret_cast<char*>(Message.LParam);
      // WParam is the buffer size including the terminator: with WParam 5 and text "Hello world",
      // 4 characters "Hell" plus a zero are copied and the result is 4.
      size_t n = std::min<size_t>(text_.size(), Message.WParam - 1);
      std::memcpy(out, text_.data(), n);
      out[n] = 0;
      Message.Result = LRESULT(n);
      return;
    }
    case WM_GETTEXTLENGTH:
      Message.Result = len;
      return;
    case WM_SETTEXT: {
      // The text is copied out before the base handler, which also receives the message.
      AnsiString t = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      // The window manager keeps a copy too (titles, drivers).
      TWinControl::DefaultHandler(Message);
      text_ = t;
      // Offset 0 drops every cached prefix width, since the whole text is new.
      TextEdited(0);
      selAnchor_ = selEnd_ = 0;
      xOffset_ = topLine_ = 0;
      canUndo_ = false;
      // Setting text starts a fresh state: caret at 0, no scrolling, nothing to undo and not
      // modified.
      lastEdit_ = TLastEdit::None;
      modified_ = false;
      InvalidateLayout();
      Invalidate();
      UpdateScrollBars();
      UpdateCaret();
      Message.Result = TRUE;
      // ByUser is false here, unlike edits made by the user through EditRange or DoUndo.
      TextChanged(false);
      return;
    }
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
      // A multi-line editor asks for every key so Enter and Tab reach it; TCustomMemo narrows this
      // by WantTabs and WantReturns.
      if (MultiLine()) Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_SETFOCUS:
      TWinControl::DefaultHandler(Message);
      if (HandleAllocated()) {
        // The caret takes the height at the caret's position, which a derived editor can vary per
        // line.
        caretHeight_ = CaretHeight(selEnd_);
        CreateCaret(handle_, nullptr, 0, caretHeight_);
        hasCaret_ = true;
        UpdateCaret();
        ShowCaret(handle_);
      }
      Invalidate();
      Notify(EN_SETFOCUS);
      return;
    case WM_KILLFOCUS:
      TWinControl::DefaultHandler(Message);
      if (hasCaret_) {
        hasCaret_ = false;
        DestroyCaret();
      }
      // Losing focus ends a drag selection and gives back the mouse capture.
      if (selecting_) {
        selecting_ = false;
        if (GetCapture() == handle_) ReleaseCapture();
      }
      Invalidate();
      Notify(EN_KILLFOCUS);
      return;
    case WM_KEYDOWN:
      return KeyDownDefault(Message);
    case WM_CHAR:
      return CharDefault(Message);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      MouseDefault(Message);
      // After the edit's own handling the mouse messages also reach the base handler.
      return TWinControl::DefaultHandler(Message);
    case WM_HSCROLL:
    case WM_VSCROLL:
      Scroll(Message.Msg == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(Message.WParam),
             int16_t(HIWORD(Message.WParam)));
      return;
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_COPY:
      CopySelection();
      return;
    case WM_CUT:
      // Cutting deletes only after the copy succeeded; CopySelection refuses an empty selection
      // and password text, so those are never cut.
      if ((EditStyle() & ES_READONLY) == 0 && CopySelection()) DeleteUser(false);
      return;
    case WM_CLEAR:
      if (selAnchor_ != selEnd_) DeleteUser(false);
      return;
    case WM_PASTE: {
      if (!OpenClipboard(HandleAllocated() ? handle_ : nullptr)) return;
      AnsiString pasted;
      // The clipboard text is read up to its first zero or the block's size, whichever comes
      // first.
      if (HANDLE h = GetClipboardData(CF_TEXT)) {
        if (auto* p = static_cast<const char*>(GlobalLock(h))) {
          size_t n = GlobalSize(h);
          for (size_t i = 0; i < n && p[i]; ++i) pasted.push_back(p[i]);
          GlobalUnlock(h);
        }
      }
      CloseClipboard();
      // Pasted text goes in as a non-typing edit, so it is its own undo step and passes the same
      // read-only, case, line-break and length rules as typing.
      if (!pasted.empty()) InsertUserText(pasted, false);
      return;
    }
    case WM_UNDO:
    case EM_UNDO:
      // The result reports whether an undo was possible before DoUndo swaps the states.
      Message.Result = canUndo_ ? TRUE : FALSE;
      DoUndo();
      return;
    case EM_CANUNDO:
      Message.Result = canUndo_ ? TRUE : FALSE;
      return;
    case EM_EMPTYUNDOBUFFER:
      canUndo_ = false;
      lastEdit_ = TLastEdit::None;
      return;
    case EM_GETSEL: {
      DWORD a = DWORD(GetSelStart()), b = DWORD(GetSelStart() + GetSelLength());
      if (Message.WParam) *reinterpret_cast<DWORD*>(Message.WParam) = a;
      if (Message.LParam) *reinterpret_cast<DWORD*>(Message.LParam) = b;
      // The packed result holds only 16 bits per position, so positions above 0xFFFF read as
      // 0xFFFF there; the pointers receive the full values.
      Message.Result = MAKELRESULT(WORD(std::min<DWORD>(a, 0xFFFF)), WORD(std::min<DWORD>(b, 0xFFFF)));
      return;
    }
    case EM_SETSEL: {
      int32_t a = int32_t(intptr_t(Message.WParam)), b = int32_t(Message.LParam);
      // A start of -1 drops the selection and leaves the caret where it was.
      if (a == -1) {
        SetSelRange(selEnd_, selEnd_, false);
        return;
      }
      if (b == -1) b = len;
      // Clamp limits both ends to the text and moves a position inside an escape to that
      // character's start.
      SetSelRange(Clamp(a), Clamp(b), false);
      // Setting the selection ends any typing run, so the next character typed starts a new undo
      // step.
      lastEdit_ = TLastEdit::None;
      return;
    }
    case EM_REPLACESEL: {
      AnsiString s = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      if (!MultiLine()) {
        // A single-line edit keeps only the text before the first line break.
        size_t brk = s.find_first_of("\r\n");
        if (brk != AnsiString::npos) s.resize(brk);
      }
      int32_t a = GetSelStart(), b = a + GetSelLength();
      ReplaceRange(a, b, s, false);
      if (!Message.WParam) canUndo_ = false;
      modified_ = true;
      // Unlike EditRange, this reports the change with ByUser false.
      ScrollCaret();
      TextChanged(false);
      return;
    }
    case EM_LIMITTEXT:
      maxLength_ =
          Message.WParam == 0 || Message.WParam >= WPARAM(kEditNoLimit) ? 0 : int32_t(Message.WParam);
      return;
    case EM_GETLIMITTEXT:
      Message.Result = maxLength_ > 0 ? maxLength_ : kEditNoLimit;
      return;
    case EM_SETREADONLY:
      readOnly_ = Message.WParam != 0;
      SetStyleBit(ES_READONLY, readOnly_);
      Message.Result = TRUE;
      return;
    case EM_SETPASSWORDCHAR:
      passwordChar_ = char(uint8_t(Message.WParam));
      SetStyleBit(ES_PASSWORD, passwordChar_ != 0);
      UpdateCaret();
      return;
    case EM_GETPASSWORDCHAR:
      Message.Result = uint8_t(passwordChar_);
      return;
    case EM_GETMODIFY:
      Message.Result = modified_ ? TRUE : FALSE;
      return;
    case EM_SETMODIFY:
      modified_ = Message.WParam != 0;
      return;
    case EM_GETLINECOUNT:
      Message.Result = LRESULT(Lines().size());
      return;
    case EM_LINEFROMCHAR: {
      int32_t i = int32_t(intptr_t(Message.WParam));
      Message.Result = LineOf(i < 0 ? GetSelStart() : Clamp(i));
      return;
    }
    case EM_LINEINDEX: {
      int32_t line = int32_t(intptr_t(Message.WParam));
      const auto& lines = Lines();
      // Line -1 stands for the line holding the caret; a line past the end answers -1, which
      // TMemoStrings treats as out of bounds.
      if (line < 0) line = LineOf(selEnd_);
      Message.Result = line < int32_t(lines.size()) ? lines[size_t(line)].Start : -1;
      return;
    }
    case EM_LINELENGTH: {
      int32_t i = int32_t(intptr_t(Message.WParam));
      // EM_LINELENGTH takes a character index, not a line number; -1 stands for the caret's line.
      int32_t line = LineOf(i < 0 ? selEnd_ : Clamp(i));
      Message.Result = Lines()[size_t(line)].Length;
      return;
    }
    case EM_GETLINE: {
      const auto& lines = Lines();
      size_t line = size_t(Message.WParam);
      auto* buf = reinterpret_cast<char*>(Message.LParam);
      Message.Result = 0;
      if (line >= lines.size() || !buf) return;
      WORD room;
      // The first WORD of the buffer gives its room: with room 3 and the line "abcdef", "abc" is
      // copied without a terminator and the result is 3.
      std::memcpy(&room, buf, sizeof(room));
      size_t n = std::min<size_t>(room, size_t(lines[line].Length));
      std::memcpy(buf, text_.data() + lines[line].Start, n);
      Message.Result = LRESULT(n);
      return;
    }
    case EM_GETRECT:
      if (Message.LParam) *reinterpret_cast<RECT*>(Message.LParam) = FormatRect();
      return;
    case EM_SETRECT:
    case EM_SETRECTNP:
      // LParam 0 returns to the rectangle derived from the client area and the margins;
      // EM_SETRECTNP skips the repaint.
      formatRectSet_ = Message.LParam != 0;
      if (formatRectSet_) formatRect_ = *reinterpret_cast<const RECT*>(Message.LParam);
      InvalidateLayout();
      if (Message.Msg == EM_SETRECT) Invalidate();
      UpdateCaret();
      return;
    case EM_SETMARGINS: {
      WPARAM which = Message.WParam;
      if (which == EC_USEFONTINFO) {
        // EC_USEFONTINFO sets 2-pixel margins on both sides; explicit margins are signed 16-bit
        // values, and negative ones become 0.
        leftMargin_ = rightMargin_ = 2;
      } else {
        if (which & EC_LEFTMARGIN) leftMargin_ = std::max<int32_t>(0, int16_t(LOWORD(Message.LParam)));
        if (which & EC_RIGHTMARGIN) rightMargin_ = std::max<int32_t>(0, int16_t(HIWORD(Message.LParam)));
      }
      InvalidateLayout();
      Invalidate();
      UpdateScrollBars();
      UpdateCaret();
      return;
    }
    case EM_GETMARGINS:
      Message.Result = MAKELRESULT(WORD(leftMargin_), WORD(rightMargin_));
      return;
    case EM_SCROLLCARET:
      ScrollCaret();
      Message.Result = TRUE;
      return;
    case EM_LINESCROLL:
      // LParam scrolls by lines and WParam by characters, each worth kEditHScrollStep pixels.
      if (MultiLine()) Scroll(SB_VERT, SB_THUMBPOSITION, topLine_ + int32_t(Message.LParam));
      Scroll(SB_HORZ, SB_THUMBPOSITION, xOffset_ + int32_t(intptr_t(Message.WParam)) * kEditHScrollStep);
      Message.Result = TRUE;
      return;
    case EM_GETFIRSTVISIBLELINE:
      // A single-line edit answers with the first character visible at the format rectangle's
      // top-left corner.
      Message.Result = MultiLine() ? topLine_ : CharFromPos({FormatRect().Left, FormatRect().Top});
      return;
    case EM_CHARFROMPOS: {
      int32_t i = CharFromPos(LParamToPoint(Message.LParam));
      // Index and line are packed as 16-bit values, so larger ones are truncated in the result.
      Message.Result = MAKELRESULT(WORD(i), WORD(LineOf(i)));
      return;
    }
    case EM_POSFROMCHAR: {
      TPoint p = PosFromChar(Clamp(int32_t(intptr_t(Message.WParam))));
      Message.Result = MAKELRESULT(WORD(int16_t(p.X)), WORD(int16_t(p.Y)));
      return;
    }
    default:
      TWinControl::DefaultHandler(Message);
  }
}

// ============================================================================ TCustomEdit: layout and
// geometry

HDC TCustomEdit::MeasureDC() {
  // One memory DC compatible with the screen is made on first use and reused for every
  // measurement.
  if (!measureDC_) measureDC_ = CreateCompatibleDC(nullptr);
  return measureDC_;
}

int32_t TCustomEdit::LineHeight() {
  HDC dc = MeasureDC();
  HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  // At least 1, so VisibleLineCount and CharFromPos never divide by zero.
  return std::max<int32_t>(1, tm.tmHeight);
}

int32_t TCustomEdit::CharCount(int32_t Start, int32_t Length) const {
  const char* from = text_.data() + Start;
  // Without a kNameEscape byte every byte is one character; otherwise each escape, however many
  // bytes it spans, counts once.
  if (!std::memchr(from, kNameEscape, size_t(Length))) return Length;
  int32_t n = 0;
  for (size_t i = size_t(Start), end = size_t(Start + Length); i < end; i = NextCharStart(text_, i)) ++n;
  return n;
}

int32_t TCustomEdit::CharEnd(int32_t Index) const {
  const size_t start = CharStartAt(text_, size_t(Index));
  // An index inside an escape moves to that character's end; an index at a character start stays
  // put.
  return start == size_t(Index) ? Index : int32_t(NextCharStart(text_, start));
}

AnsiString TCustomEdit::Shown(int32_t Start, int32_t Length) const {
  // A password shows one mask character per character, so an escape shows as a single mask.
  if (passwordChar_) return AnsiString(size_t(CharCount(Start, Length)), passwordChar_);
  AnsiString s = text_.substr(size_t(Start), size_t(Length));
  // Tabs are shown as spaces, matching PrefixTo, which measures a tab as a space.
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

void TCustomEdit::CheckWidths() {
  const LOGFONT& font = GetFont()->LogFont();
  // The caches are keyed on the font's LOGFONT bytes; any change clears them all and resets
  // prefix_ to the single width 0 of the empty beginning.
  if (widthsValid_ && std::memcmp(&widthsFont_, &font, sizeof font) == 0) return;
  charWidths_.fill(-1);
  escapeWidths_.clear();
  prefix_.assign(1, 0);
  widthsFont_ = font;
  widthsValid_ = true;
}

void TCustomEdit::TextEdited(int32_t From) {
  // The edit may have completed an escape that starts before From.
  From = int32_t(CharStartAt(text_, size_t(std::max(From, 0))));
  // prefix_[i] depends only on the characters before i: with 11 entries and an edit at 4, entries
  // 0 to 4 are kept and the rest are rebuilt on demand.
  if (prefix_.size() > size_t(From) + 1) prefix_.resize(size_t(From) + 1);
}

namespace {
int32_t EditTextWidth(HDC DC, HFONT Font, const char* Text, size_t Length) {
  HGDIOBJ old = SelectObject(DC, Font);
  SIZE size{};
  GetTextExtentPoint32A(DC, Text, int(Length), &size);
  SelectObject(DC, old);
  return size.cx;
}
}  // namespace

int32_t TCustomEdit::CharWidth(char C) {
  // -1 marks a character not yet measured.
  int32_t& w = charWidths_[uint8_t(C)];
  if (w < 0) w = EditTextWidth(MeasureDC(), GetFont()->GetHandle(), &C, 1);
  return w;
}

// Extends prefix_ until prefix_[Index] exists, with prefix_[i] the width of text_[0, i); Index
// must not exceed the text's length. Widths 7 and 8 for "ab" give {0, 7, 15}. A false result sends
// the caller to measure directly.
bool TCustomEdit::PrefixTo(int32_t Index) {
  CheckWidths();
  // Kept only below any width a window can show; beyond it the device's own limit applies.
  constexpr int64_t kLimit = int64_t(1) << 24;
  while (int32_t(prefix_.size()) <= Index) {
    const size_t at = prefix_.size() - 1, end = NextCharStart(text_, at);
    const char c = text_[at];
    const int32_t w = end - at > 1 ? EscapeWidth(at, end) : CharWidth(c == '\t' ? ' ' : c);
    int64_t next = int64_t(prefix_.back()) + w;
    if (next >= kLimit) return false;
    // An escape's inner bytes add nothing: the character's whole width is at its first byte.
    prefix_.insert(prefix_.end(), end - at, int32_t(next));
  }
  return true;
}

int32_t TCustomEdit::EscapeWidth(size_t Start, size_t End) {
  // Escape widths are cached by their bytes, since the same escape always draws the same glyph.
  auto [it, added] = escapeWidths_.try_emplace(text_.substr(Start, End - Start), 0);
  if (added)
    it->second = EditTextWidth(MeasureDC(), GetFont()->GetHandle(), it->first.data(), it->first.size());
  return it->second;
}

int32_t TCustomEdit::TextWidth(int32_t Start, int32_t Length) {
  if (Length <= 0) return 0;
  // Characters are set one after another without kerning, so a text is as wide as its characters
  // together.  The widths of the text's beginnings are kept until the text changes before them:
  // typing at the end of a long line then lays out no text at all.
  if (passwordChar_) {
    CheckWidths();
    // A password text is the mask's width times the character count; past the limit it falls
    // through to measuring the shown string with GDI.
    int64_t w = int64_t(CharCount(Start, Length)) * CharWidth(passwordChar_);
    if (w < (int64_t(1) << 24)) return int32_t(w);
  } else if (PrefixTo(Start + Length)) {
    return prefix_[size_t(Start + Length)] - prefix_[size_t(Start)];
  }
  AnsiString s = Shown(Start, Length);
  return EditTextWidth(MeasureDC(), GetFont()->GetHandle(), s.data(), s.size());
}

void TCustomEdit::DrawShown(TCanvas* C, int32_t X, int32_t Y, int32_t Start, int32_t Length,
                            const TRect& Clip) {
  // Glyphs may reach a little past their cells: those within a margin of the clip are drawn too,
  // so every pixel stays as drawing the whole text would leave it.
  const int64_t margin = 2 * int64_t(LineHeight());
  const int64_t left = int64_t(Clip.Left) - margin - X, right = int64_t(Clip.Right) + margin - X;
  const int32_t end = Start + Length;
  int32_t first = Start, last = end;
  int64_t x = X;
  // The arithmetic fast path needs one byte per character, so password text holding escapes takes
  // the general TextOut of the whole range.
  if (passwordChar_ && CharCount(Start, Length) == Length) {
    CheckWidths();
    int64_t w = std::max(1, CharWidth(passwordChar_));
    first = Start + int32_t(std::clamp<int64_t>(left / w - 1, 0, Length));
    last = Start + int32_t(std::clamp<int64_t>(right / w + 1, first - Start, Length));
    x += (first - Start) * w;
  } else if (!passwordChar_ && PrefixTo(end)) {
    const int32_t base = prefix_[size_t(Start)];
    auto from = prefix_.begin() + Start, to = prefix_.begin() + end;
    // The first character whose cell reaches the margin, and the first that starts beyond it.
    first = int32_t(std::lower_bound(from + 1, to + 1, left,
                                     [base](int32_t p, int64_t v) { return p - base < v; }) -
                    prefix_.begin()) -
            1;
    last = int32_t(std::upper_bound(from + (first - Start), to, right,
                                    [base](int64_t v, int32_t p) { return v < p - base; }) -
                   prefix_.begin());
    // The end moves to a character boundary so an escape is never split.
    last = CharEnd(last);
    x += prefix_[size_t(first)] - base;
  }
  if (first < last)
    C->TextOut(int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)), Y, Shown(first, last - first));
}

TRect TCustomEdit::FormatRect() {
  // Otherwise the client area less the margins, one pixel down; the right edge never passes the
  // left, so the width is never negative.
  if (formatRectSet_) return formatRect_;
  TRect r = GetClientRect();
  r.Left = std::min(r.Left + leftMargin_, r.Right);
  r.Right = std::max(r.Left, r.Right - rightMargin_);
  r.Top += 1;
  return r;
}

void TCustomEdit::InvalidateLayout() { layoutValid_ = false; }

const std::vector<TCustomEdit::TLine>& TCustomEdit::Lines() {
  int32_t width = FormatRect().Width();
  // The kept lines stay valid until InvalidateLayout or until the format width changes.
  if (layoutValid_ && width == layoutWidth_) return lines_;
  const int32_t len = int32_t(text_.size());
  DWORD style = EditStyle();
  // Built apart and then kept: a derived editor's breaking may come back here.
  std::vector<TLine> lines;
  if (!(style & ES_MULTILINE))
    lines.push_back({0, len});
  else
    BreakLines(lines, width, !(style & ES_AUTOHSCROLL) && HandleAllocated() && width > 0);
  lines_ = std::move(lines);
  layoutWidth_ = width;
  layoutValid_ = true;
  return lines_;
}

// Lines never include their line break. "ab\r\ncd" gives {0,2} and {4,2}; "ab\r\n" gives {0,2} and
// the empty {4,0}; an empty text gives {0,0}.
void TCustomEdit::BreakLines(std::vector<TLine>& Out, int32_t Width, bool Wrap) {
  const int32_t len = int32_t(text_.size());
  auto widthOf = [this](int32_t S, int32_t E) { return TextWidth(S, E - S); };
  int32_t pos = 0;
  for (;;) {
    int32_t end = pos;
    while (end < len && !EditIsBreak(text_[size_t(end)])) ++end;
    int32_t start = pos;
    // While the rest of the paragraph is wider than the rectangle, WrapPoint picks the break and
    // the part before it becomes a line.
    while (Wrap && TextWidth(start, end - start) > Width) {
      int32_t brk = WrapPoint(text_, start, end, Width, widthOf);
      Out.push_back({start, brk - start});
      start = brk;
    }
    // The remainder becomes a line when it is non-empty, or when the paragraph itself is empty.
    if (start < end || start == pos) Out.push_back({start, end - start});
    if (end >= len) break;
    // A CR LF pair is one break; a lone CR or LF also ends a paragraph.
    pos = end + (text_[size_t(end)] == '\r' && end + 1 < len && text_[size_t(end + 1)] == '\n' ? 2 : 1);
    if (pos >= len) {
      Out.push_back({len, 0});
      break;
    }
  }
}

int32_t TCustomEdit::LineOf(int32_t Index) {
  const auto& lines = Lines();
  auto it = std::upper_bound(lines.begin(), lines.end(), Index,
                             [](int32_t i, const TLine& l) { return i < l.Start; });
  // The last line whose start is at or before Index; an index at a wrap point belongs to the line
  // after it.
  return it == lines.begin() ? 0 : int32_t(it - lines.begin()) - 1;
}

int32_t TCustomEdit::LineLeft(const TLine& L) {
  TRect r = FormatRect();
  DWORD style = EditStyle();
  // Left-aligned lines need no measuring.
  if (style & (ES_RIGHT | ES_CENTER)) {
    int32_t w = TextWidth(L.Start, L.Length);
    if (w < r.Width()) {
      // In a 0..100 rectangle a 40-pixel line starts at 59 when right-aligned and at 30 when
      // centred; a line at least as wide as the rectangle falls back to the left edge with
      // scrolling.
      if (style & ES_RIGHT) return r.Right - w - 1;
      if (style & ES_CENTER) return r.Left + (r.Width() - w) / 2;
    }
  }
  return r.Left - xOffset_;
}

// At least one line, even when the rectangle is shorter than a line.
int32_t TCustomEdit::VisibleLineCount() { return std::max(1, FormatRect().Height() / LineHeight()); }

int32_t TCustomEdit::PageLines(int32_t /*First*/, bool /*Down*/) { return VisibleLineCount(); }

int32_t TCustomEdit::LineWidth(int32_t Line, int32_t Length) {
  const TLine L = Lines()[size_t(Line)];
  return TextWidth(L.Start, std::min(Length, L.Length));
}

int32_t TCustomEdit::MaxTopLine() {
  const int32_t count = int32_t(Lines().size());
  // With 30 lines and 10 to a page the top line can reach 20.
  return std::max(0, count - PageLines(count, false));
}

int32_t TCustomEdit::WidestLine() {
  int32_t widest = 0;
  const auto& lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) widest = std::max(widest, LineWidth(int32_t(i), lines[i].Length));
  return widest;
}

int32_t TCustomEdit::CharFromPos(TPoint P) {
  const auto& lines = Lines();
  TRect r = FormatRect();
  // Above the rectangle maps to the line before topLine_; the result is then clamped to existing
  // lines.
  int32_t line = topLine_ + (P.Y >= r.Top ? (P.Y - r.Top) / LineHeight() : -1);
  line = std::clamp(line, 0, int32_t(lines.size()) - 1);
  const TLine L = lines[size_t(line)];
  int32_t x = P.X - LineLeft(L);
  // Past an escape's middle the nearest boundary is its end.
  return CharEnd(L.Start + NearestBoundary(x, L.Length, [&](int32_t i) { return TextWidth(L.Start, i); }));
}

TPoint TCustomEdit::PosFromChar(int32_t Index) {
  int32_t line = LineOf(Index);
  const TLine L = Lines()[size_t(line)];
  TRect r = FormatRect();
  // An index past the line's length, such as at its break, gets the line's end x.
  return {LineLeft(L) + TextWidth(L.Start, std::min(Index - L.Start, L.Length)),
          r.Top + (line - topLine_) * LineHeight()};
}

int32_t TCustomEdit::CaretHeight(int32_t /*Index*/) { return LineHeight(); }

int32_t TCustomEdit::Clamp(int32_t Index) const {
  // A position inside an escape is its character's start.
  return int32_t(CharStartAt(text_, size_t(std::clamp(Index, 0, int32_t(text_.size())))));
}

void TCustomEdit::UpdateCaret() {
  if (!hasCaret_ || !HandleAllocated()) return;
  // Lines of their own heights give the caret a new height as it moves between them.
  int32_t h = CaretHeight(selEnd_);
  bool remade = h != caretHeight_;
  if (remade) {
    caretHeight_ = h;
    CreateCaret(handle_, nullptr, 0, h);
  }
  TPoint p = PosFromChar(selEnd_);
  SetCaretPos(p.X, p.Y);
  if (remade) ShowCaret(handle_);
}

void TCustomEdit::ScrollCaret() {
  if (!HandleAllocated()) return;
  const auto& lines = Lines();
  int32_t line = LineOf(selEnd_);
  int32_t oldTop = topLine_, oldX = xOffset_;
  if (MultiLine()) {
    if (line < topLine_) topLine_ = line;
    // The caret's line last in view: the page that ends with it.
    if (line > topLine_) topLine_ = std::max(topLine_, line - PageLines(line + 1, false) + 1);
    topLine_ = std::clamp(topLine_, 0, std::max(0, int32_t(lines.size()) - 1));
    // Lines taller than the font's (a derived editor's formats): on until the caret's line shows.
    while (topLine_ < line && PosFromChar(selEnd_).Y + CaretHeight(selEnd_) > FormatRect().Bottom) ++topLine_;
  }
  if (EditStyle() & ES_AUTOHSCROLL) {
    const TLine L = lines[size_t(line)];
    int32_t w = FormatRect().Width();
    int32_t caretX = LineWidth(line, selEnd_ - L.Start);
    int32_t lineW = LineWidth(line, L.Length);
    if (caretX < xOffset_) xOffset_ = std::max(0, caretX - w / 4);
    // Sideways scrolling keeps a quarter of the width as context: width 100, caret at 150 and a
    // 160-pixel line give min(150 - 100 + 1 + 25, 160 + 1 - 100) = 61.
    if (caretX > xOffset_ + w - 1) xOffset_ = std::min(caretX - w + 1 + w / 4, std::max(0, lineW + 1 - w));
    if (!MultiLine()) xOffset_ = std::clamp(xOffset_, 0, std::max(0, lineW + 1 - w));
  } else {
    // Without ES_AUTOHSCROLL nothing scrolls sideways.
    xOffset_ = 0;
  }
  if (oldTop != topLine_ || oldX != xOffset_) {
    Invalidate();
    UpdateScrollBars();
  }
  UpdateCaret();
}

void TCustomEdit::UpdateScrollBars() {
  if (!HandleAllocated()) return;
  DWORD style = EditStyle();
  if (!(style & (WS_VSCROLL | WS_HSCROLL))) return;
  // A static local, so the re-entry guard is shared by every edit control and blocks nested
  // updates while one runs.
  static bool s_updating = false;
  if (s_updating) return;
  s_updating = true;
  struct TDone {
    ~TDone() { s_updating = false; }
  } done;
  SCROLLINFO si{};
  si.cbSize = sizeof(si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
  if (style & WS_VSCROLL) {
    si.nMin = 0;
    // The page is the last one, so the bar's end shows the last line.
    const int32_t count = int32_t(Lines().size());
    // The range covers all lines with the page size in lines, so the thumb's end lines up with
    // MaxTopLine.
    si.nMax = count - 1;
    si.nPage = UINT(PageLines(count, false));
    si.nPos = topLine_;
    SetScrollInfo(handle_, SB_VERT, &si, TRUE);
  }
  if (style & WS_HSCROLL) {
    si.nMin = 0;
    // The horizontal range is in pixels, up to the widest line, with the format width as the page.
    si.nMax = WidestLine();
    si.nPage = UINT(std::max(1, FormatRect().Width()));
    si.nPos = xOffset_;
    SetScrollInfo(handle_, SB_HORZ, &si, TRUE);
  }
}

void TCustomEdit::Scroll(int32_t Bar, int32_t Code, int32_t Pos) {
  bool vert = Bar == SB_VERT;
  if (vert && !MultiLine()) return;
  int32_t step = vert ? 1 : kEditHScrollStep;
  // Vertical values count lines and horizontal ones pixels: a widest line of 300 in a 100-pixel
  // rectangle gives a horizontal maximum of 201.
  int32_t max = vert ? MaxTopLine() : std::max(0, WidestLine() + 1 - FormatRect().Width());
  int32_t& value = vert ? topLine_ : xOffset_;
  // A page of lines from the first in view, in the direction it goes.
  auto page = [&](bool Down) {
    return vert ? PageLines(value, Down) : std::max(1, FormatRect().Width() - kEditHScrollStep);
  };
  int32_t next = value;
  switch (Code) {
    case SB_LINEUP:
      next -= step;
      break;
    case SB_LINEDOWN:
      next += step;
      break;
    case SB_PAGEUP:
      next -= page(false);
      break;
    case SB_PAGEDOWN:
      next += page(true);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      next = Pos;
      break;
    case SB_TOP:
      next = 0;
      break;
    case SB_BOTTOM:
      next = max;
      break;
    default:
      // Codes such as SB_ENDSCROLL change nothing.
      return;
  }
  next = std::clamp(next, 0, max);
  if (next == value) return;
  value = next;
  Invalidate();
  UpdateScrollBars();
  UpdateCaret();
}

bool TCustomEdit::WheelScroll(bool Down) {
  if (!MultiLine()) return false;
  // Stays at 3 if the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // A setting beyond a page (the "one page per notch" setting among them) scrolls a page.
  int32_t step = int32_t(std::min<UINT>(lines, UINT(PageLines(topLine_, Down))));
  if (step > 0) Scroll(SB_VERT, SB_THUMBPOSITION, topLine_ + (Down ? step : -step));
  // A multi-line editor reports the wheel as handled even when there is nothing to scroll.
  return true;
}

bool TCustomEdit::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The base (OnMouseWheel handlers) goes first; the edit scrolls only if nothing there handled
  // it.
  return TWinControl::DoMouseWheelDown(Shift, MousePos) || WheelScroll(true);
}

bool TCustomEdit::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return TWinControl::DoMouseWheelUp(Shift, MousePos) || WheelScroll(false);
}

// ============================================================================ TCustomEdit: editing

void TCustomEdit::SetSelRange(int32_t Anchor, int32_t CaretEnd, bool Show) {
  Anchor = Clamp(Anchor);
  CaretEnd = Clamp(CaretEnd);
  // Repaints only when the selection actually changed; Show scrolls the caret into view, otherwise
  // the caret is only moved.
  if (Anchor != selAnchor_ || CaretEnd != selEnd_) {
    selAnchor_ = Anchor;
    selEnd_ = CaretEnd;
    Invalidate();
  }
  if (Show)
    ScrollCaret();
  else
    UpdateCaret();
}

void TCustomEdit::MoveCaret(int32_t Index, bool Extend) {
  // Any caret move ends a typing run, so typing afterwards starts a new undo step.
  lastEdit_ = TLastEdit::None;
  SetSelRange(Extend ? selAnchor_ : Index, Index, true);
}

void TCustomEdit::ReplaceRange(int32_t Start, int32_t End, const AnsiString& S, bool Typing) {
  Start = Clamp(Start);
  End = std::clamp(End, Start, int32_t(text_.size()));
  // Typing on from where the last typed character went in undoes as one step.
  bool merge = Typing && lastEdit_ == TLastEdit::Typing && Start == End && Start == selEnd_ && canUndo_;
  if (!merge) {
    undo_ = {text_, selAnchor_, selEnd_};
    canUndo_ = true;
  }
  // Leaves modified_ and notifications to the callers, EditRange and EM_REPLACESEL.
  text_.replace(size_t(Start), size_t(End - Start), S);
  TextEdited(Start);
  selAnchor_ = selEnd_ = Start + int32_t(S.size());
  lastEdit_ = Typing ? TLastEdit::Typing : TLastEdit::Other;
  InvalidateLayout();
  Invalidate();
  UpdateScrollBars();
}

void TCustomEdit::EditRange(int32_t Start, int32_t End, const AnsiString& S, bool Typing) {
  ReplaceRange(Start, End, S, Typing);
  modified_ = true;
  ScrollCaret();
  TextChanged(true);
}

bool TCustomEdit::InsertUserText(AnsiString S, bool Typing) {
  // Checks in order: read-only, digits only (typing only), case, single-line truncation, length
  // limit, and fit in the box.
  DWORD style = EditStyle();
  if (style & ES_READONLY) {
    MessageBeep(0);
    return false;
  }
  if ((style & ES_NUMBER) && Typing &&
      !std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    MessageBeep(0);
    return false;
  }
  if (style & (ES_UPPERCASE | ES_LOWERCASE)) S = EditCased(S, (style & ES_UPPERCASE) != 0);
  if (!(style & ES_MULTILINE)) {
    size_t brk = S.find_first_of("\r\n");
    if (brk != AnsiString::npos) S.resize(brk);
  }
  int32_t a = GetSelStart(), b = a + GetSelLength();
  int32_t limit = maxLength_ > 0 ? maxLength_ : kEditNoLimit;
  // Room left after the selection goes; a limit lowered below the length leaves none.
  int64_t room = int64_t(limit) - (int64_t(text_.size()) - (b - a));
  if (room < int64_t(S.size())) {
    Notify(EN_MAXTEXT);
    if (Typing || room <= 0) {
      // Typing past the limit, or pasting with no room and nothing selected, is refused; with a
      // selection the paste only deletes it.
      if (Typing || a == b) {
        MessageBeep(0);
        return false;
      }
      S.clear();
    } else {
      S.resize(CharStartAt(S, size_t(room)));
      // The cut never splits an escape, and a trailing CR is dropped so half a CR LF is never
      // inserted.
      if (!S.empty() && S.back() == '\r') S.pop_back();
    }
  }
  // Nothing to insert and nothing to replace.
  if (S.empty() && a == b) return false;
  if (!(style & (ES_MULTILINE | ES_AUTOHSCROLL)) && HandleAllocated()) {
    // Without horizontal scrolling the text must fit the box.
    AnsiString next = text_;
    next.replace(size_t(a), size_t(b - a), S);
    // The trial text is swapped in so TextWidth measures it, then swapped back; both TextEdited
    // calls drop the prefix widths that belong to the trial.
    std::swap(next, text_);
    TextEdited(a);
    int32_t w = TextWidth(0, int32_t(text_.size()));
    std::swap(next, text_);
    TextEdited(a);
    if (w > FormatRect().Width()) {
      MessageBeep(0);
      return false;
    }
  }
  EditRange(a, b, S, Typing);
  return true;
}

bool TCustomEdit::DeleteUser(bool Forward) {
  if (EditStyle() & ES_READONLY) {
    MessageBeep(0);
    return false;
  }
  int32_t a = GetSelStart(), b = a + GetSelLength();
  // Without a selection one character goes, so a CR LF pair or an escape is deleted whole.
  if (a == b) {
    if (Forward) {
      if (b >= int32_t(text_.size())) return false;
      b = NextChar(b);
    } else {
      if (a == 0) return false;
      a = PrevChar(a);
    }
  }
  EditRange(a, b, "", false);
  return true;
}

int32_t TCustomEdit::NextChar(int32_t Index) const {
  const int32_t len = int32_t(text_.size());
  if (Index >= len) return len;
  // A CR LF pair is one step, like an escape.
  if (text_[size_t(Index)] == '\r' && Index + 1 < len && text_[size_t(Index + 1)] == '\n') return Index + 2;
  return int32_t(NextCharStart(text_, size_t(Index)));
}

int32_t TCustomEdit::PrevChar(int32_t Index) const {
  if (Index <= 0) return 0;
  if (Index >= 2 && text_[size_t(Index - 1)] == '\n' && text_[size_t(Index - 2)] == '\r') return Index - 2;
  return int32_t(PrevCharStart(text_, size_t(Index)));
}

int32_t TCustomEdit::WordLeft(int32_t Index) const {
  while (Index > 0 && !EditIsWordChar(text_[size_t(Index - 1)])) --Index;
  while (Index > 0 && EditIsWordChar(text_[size_t(Index - 1)])) --Index;
  return Index;
}

int32_t TCustomEdit::WordRight(int32_t Index) const {
  const int32_t len = int32_t(text_.size());
  while (Index < len && EditIsWordChar(text_[size_t(Index)])) ++Index;
  while (Index < len && !EditIsWordChar(text_[size_t(Index)])) ++Index;
  return Index;
}

bool TCustomEdit::CopySelection() {
  if (selAnchor_ == selEnd_ || (EditStyle() & ES_PASSWORD) || passwordChar_) return false;
  AnsiString s = GetSelText();
  if (!OpenClipboard(HandleAllocated() ? handle_ : nullptr)) return false;
  EmptyClipboard();
  // The block is the text plus its terminator; after SetClipboardData the clipboard owns it.
  if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1)) {
    if (auto* p = static_cast<char*>(GlobalLock(h))) {
      std::memcpy(p, s.c_str(), s.size() + 1);
      GlobalUnlock(h);
    }
    SetClipboardData(CF_TEXT, h);
  }
  CloseClipboard();
  return true;
}

void TCustomEdit::DoUndo() {
  if (!canUndo_) return;
  // Undoing twice redoes: the state undone becomes the one to go back to.
  TSnapshot current{text_, selAnchor_, selEnd_};
  text_ = undo_.Text;
  TextEdited(0);
  selAnchor_ = Clamp(undo_.Anchor);
  selEnd_ = Clamp(undo_.End);
  undo_ = std::move(current);
  lastEdit_ = TLastEdit::None;
  modified_ = true;
  InvalidateLayout();
  Invalidate();
  UpdateScrollBars();
  ScrollCaret();
  TextChanged(true);
}

// ============================================================================ TCustomEdit: keyboard and
// mouse

void TCustomEdit::KeyDownDefault(TMessage& Message) {
  // The modifiers are read at the time the message is handled, not from the message.
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  bool multi = MultiLine();
  int32_t a = GetSelStart(), b = a + GetSelLength();
  const int32_t len = int32_t(text_.size());
  auto vertical = [&](int32_t lines) {
    int32_t line = std::clamp(LineOf(selEnd_) + lines, 0, int32_t(Lines().size()) - 1);
    // The caret's x is kept and the character nearest it is looked up on the target line.
    TPoint p = PosFromChar(selEnd_);
    // Paging scrolls the top line by the same number of lines before the caret moves.
    if (lines != 1 && lines != -1) Scroll(SB_VERT, SB_THUMBPOSITION, topLine_ + lines);
    int32_t target = CharFromPos({p.X, PosFromChar(Lines()[size_t(line)].Start).Y});
    MoveCaret(target, shift);
  };
  switch (Message.WParam) {
    case VK_LEFT:
    case VK_RIGHT: {
      bool left = Message.WParam == VK_LEFT;
      int32_t target;
      if (ctrl)
        target = left ? WordLeft(selEnd_) : WordRight(selEnd_);
      else if (!shift && a != b)
        target = left ? a : b;
      else
        target = left ? PrevChar(selEnd_) : NextChar(selEnd_);
      MoveCaret(target, shift);
      return;
    }
    case VK_UP:
    case VK_DOWN:
      if (!multi) {
        MoveCaret(Message.WParam == VK_UP ? PrevChar(selEnd_) : NextChar(selEnd_), shift);
        return;
      }
      vertical(Message.WParam == VK_UP ? -1 : 1);
      return;
    case VK_PRIOR:
    case VK_NEXT:
      if (multi) {
        bool down = Message.WParam == VK_NEXT;
        vertical((down ? 1 : -1) * PageLines(topLine_, down));
      }
      return;
    case VK_HOME:
    case VK_END: {
      bool home = Message.WParam == VK_HOME;
      int32_t target = home ? 0 : len;
      // Home and End go to the line's edges in a multi-line editor, and to the text's ends with
      // Ctrl or in a single line.
      if (multi && !ctrl) {
        const TLine L = Lines()[size_t(LineOf(selEnd_))];
        target = home ? L.Start : L.Start + L.Length;
      }
      MoveCaret(target, shift);
      return;
    }
    case VK_DELETE:
      // Shift+Del cuts, Ctrl+Ins copies and Shift+Ins pastes.
      if (shift)
        Perform(WM_CUT, 0, 0);
      else
        DeleteUser(true);
      return;
    case VK_INSERT:
      if (ctrl)
        Perform(WM_COPY, 0, 0);
      else if (shift)
        Perform(WM_PASTE, 0, 0);
      return;
    default:
      TWinControl::DefaultHandler(Message);
  }
}

void TCustomEdit::CharDefault(TMessage& Message) {
  // Nothing is done until Take yields a character; one unit is mapped to a page byte, more than
  // one goes to the default branch as kNameEscape.
  const WideString typed = typedUnits_.Take(char16_t(Message.WParam));
  if (typed.empty()) return;
  const char ch = typed.size() == 1 ? TypedAnsiChar(typed[0]) : kNameEscape;
  switch (ch) {
    // The control codes Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z produce.
    case 0x01:
      SelectAll();
      return;
    case 0x03:
      Perform(WM_COPY, 0, 0);
      return;
    case 0x16:
      Perform(WM_PASTE, 0, 0);
      return;
    case 0x18:
      Perform(WM_CUT, 0, 0);
      return;
    case 0x1A:
      if (!(EditStyle() & ES_READONLY)) Perform(WM_UNDO, 0, 0);
      return;
    case '\b':
      DeleteUser(false);
      return;
    case '\r':
    case '\n':
      // Enter inserts a CR LF as a non-typing edit, so it is its own undo step; a single-line edit
      // ignores it.
      if (MultiLine()) InsertUserText("\r\n", false);
      return;
    case '\t':
      if (MultiLine()) InsertUserText("\t", true);
      return;
    default:
      // Other control characters and DEL are ignored.
      if (uint8_t(ch) < 32 || ch == 0x7F) return;
      // What the page lacks goes in as its escape.
      InsertUserText(WideToAnsiName(typed), true);
  }
}

void TCustomEdit::MouseDefault(TMessage& Message) {
  if (!HandleAllocated()) return;
  TPoint p = LParamToPoint(Message.LParam);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      // A click first takes focus; if focus is refused nothing else happens.
      if (::GetFocus() != handle_) ::SetFocus(handle_);
      if (::GetFocus() != handle_) return;
      int32_t i = CharFromPos(p);
      // Shift+click extends the selection, and the capture keeps the drag going outside the
      // window.
      MoveCaret(i, (Message.WParam & MK_SHIFT) != 0);
      selecting_ = true;
      SetCapture(handle_);
      return;
    }
    case WM_LBUTTONDBLCLK: {
      // The word under the mouse with the blanks after it.
      int32_t i = CharFromPos(p);
      const int32_t len = int32_t(text_.size());
      int32_t s = i, e = i;
      while (s > 0 && EditIsWordChar(text_[size_t(s - 1)])) --s;
      while (e < len && EditIsWordChar(text_[size_t(e)])) ++e;
      while (e < len && EditIsBlank(text_[size_t(e)])) ++e;
      lastEdit_ = TLastEdit::None;
      // In "foo bar", a double-click inside "foo" selects "foo ".
      SetSelRange(s, e, true);
      return;
    }
    case WM_MOUSEMOVE:
      if (selecting_ && GetCapture() == handle_) MoveCaret(CharFromPos(p), true);
      return;
    case WM_LBUTTONUP:
      if (selecting_) {
        selecting_ = false;
        if (GetCapture() == handle_) ReleaseCapture();
      }
      return;
    default:
      return;
  }
}

// ============================================================================ TCustomEdit: painting

void TCustomEdit::PaintWindow(HDC DC) {
  // The canvas is bound to the paint DC for this call and unbound on exit, even by an exception.
  canvas_->Lock();
  canvas_->BindPaintDC(DC);
  struct TUnbind {
    TControlCanvas* c;
    ~TUnbind() {
      c->SetHandle(nullptr);
      c->Unlock();
    }
  } unbind{canvas_.get()};
  TCanvas* c = canvas_.get();
  c->GetFont()->Assign(GetFont());
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(GetColor());
  // The whole client area is filled before clipping, so the margins are painted too.
  c->FillRect(GetClientRect());
  TRect fr = FormatRect();
  int save = SaveDC(DC);
  IntersectClipRect(DC, fr.Left, fr.Top, fr.Right, fr.Bottom);
  // The selection shows only with focus (hasCaret_) or with ES_NOHIDESEL.
  bool showSel = selAnchor_ != selEnd_ && (hasCaret_ || (EditStyle() & ES_NOHIDESEL));
  int32_t a = GetSelStart(), b = a + GetSelLength();
  TColor textColor = Enabled() ? GetFont()->GetColor() : clGrayText;
  int32_t lh = LineHeight();
  const auto& lines = Lines();
  // Every line has the font's height here; drawing starts at topLine_ and stops at the first line
  // below the rectangle.
  for (size_t i = size_t(std::max(0, topLine_)); i < lines.size(); ++i) {
    int32_t y = fr.Top + (int32_t(i) - topLine_) * lh;
    if (y >= fr.Bottom) break;
    const TLine L = lines[i];
    int32_t x = LineLeft(L);
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetColor(textColor);
    DrawShown(c, x, y, L.Start, L.Length, fr);
    int32_t s = std::max(a, L.Start), e = std::min(b, L.Start + L.Length);
    if (showSel && s < e) {
      int32_t x1 = x + TextWidth(L.Start, s - L.Start), x2 = x + TextWidth(L.Start, e - L.Start);
      c->GetBrush()->SetStyle(bsSolid);
      c->GetBrush()->SetColor(clHighlight);
      c->FillRect(TRect{x1, y, x2, y + lh});
      c->GetBrush()->SetStyle(bsClear);
      c->GetFont()->SetColor(clHighlightText);
      // The selected part is drawn over the normal text, on a highlight box, in the highlight
      // colour.
      DrawShown(c, x1, y, s, e - s, fr);
    }
  }
  RestoreDC(DC, save);
}

// ============================================================================ memo lines ======

AnsiString TMemoStrings::Get(int32_t Index) const {
  // Indexes that are negative, past the count or without a start raise the bounds error; the
  // length is asked by the line's start index.
  LRESULT start = memo_->Perform(EM_LINEINDEX, WPARAM(Index), 0);
  if (Index < 0 || Index >= GetCount() || start < 0) Error("List index out of bounds (%d)", Index);
  LRESULT len = memo_->Perform(EM_LINELENGTH, WPARAM(start), 0);
  return memo_->GetText().substr(size_t(start), size_t(len));
}

int32_t TMemoStrings::GetCount() const {
  int32_t count = int32_t(memo_->Perform(EM_GETLINECOUNT, 0, 0));
  // A last empty line (after a final line break, or of an empty memo) is not a line.
  LRESULT last = memo_->Perform(EM_LINEINDEX, WPARAM(count - 1), 0);
  if (memo_->Perform(EM_LINELENGTH, WPARAM(last), 0) == 0) --count;
  return count;
}

void TMemoStrings::Put(int32_t Index, const AnsiString& S) {
  LRESULT start = memo_->Perform(EM_LINEINDEX, WPARAM(Index), 0);
  if (Index < 0 || start < 0) Error("List index out of bounds (%d)", Index);
  LRESULT len = memo_->Perform(EM_LINELENGTH, WPARAM(start), 0);
  // Only the line's text is replaced, not its break; WParam 0 also clears the undo step.
  memo_->Perform(EM_SETSEL, WPARAM(start), start + len);
  memo_->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(S.c_str()));
}

void TMemoStrings::Clear() { memo_->Clear(); }

void TMemoStrings::Delete(int32_t Index) {
  LRESULT start = memo_->Perform(EM_LINEINDEX, WPARAM(Index), 0);
  if (Index < 0 || start < 0) Error("List index out of bounds (%d)", Index);
  LRESULT end = memo_->Perform(EM_LINEINDEX, WPARAM(Index + 1), 0);
  if (end < 0) end = start + memo_->Perform(EM_LINELENGTH, WPARAM(start), 0);
  memo_->Perform(EM_SETSEL, WPARAM(start), end);
  memo_->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
}

void TMemoStrings::Insert(int32_t Index, const AnsiString& S) {
  if (Index < 0) Error("List index out of bounds (%d)", Index);
  LRESULT at = memo_->Perform(EM_LINEINDEX, WPARAM(Index), 0);
  // At an existing line start the new line goes in before it with its own break.
  AnsiString line = S + "\r\n";
  if (at < 0) {
    // After the last line, which has no line break yet.
    at = memo_->Perform(EM_LINEINDEX, WPARAM(Index - 1), 0);
    if (at < 0) Error("List index out of bounds (%d)", Index);
    LRESULT len = memo_->Perform(EM_LINELENGTH, WPARAM(at), 0);
    if (len == 0) Error("List index out of bounds (%d)", Index);
    at += len;
    // Past the last line the break goes first: inserting "c" at 2 into "a\r\nb" gives
    // "a\r\nb\r\nc".
    line = "\r\n" + S;
  }
  memo_->Perform(EM_SETSEL, WPARAM(at), at);
  memo_->Perform(EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

AnsiString TMemoStrings::GetText() const { return memo_->GetText(); }

void TMemoStrings::SetText(const AnsiString& Text) {
  // Line ends become CR LF, as the memo writes them.
  AnsiString t;
  t.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '\r' || c == '\n') {
      t += "\r\n";
      // A lone CR, a lone LF and a CR LF each become one CR LF: "a\nb\r" becomes "a\r\nb\r\n".
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      t += c;
    }
  }
  memo_->SetText(t);
}

// ============================================================================ memo ============

TCustomMemo::TCustomMemo(TComponent* AOwner) : TCustomEdit(AOwner) {
  SetBounds(GetLeft(), GetTop(), 185, 89);
  // A memo starts larger, without AutoSize and without a fixed height.
  SetAutoSize(false);
  ControlStyle.Exclude(csFixedHeight);
  lines_ = std::make_unique<TMemoStrings>(this);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::CreateParams(TCreateParams& Params) {
  TCustomEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE;
  // The alignment bits are replaced rather than added, so only the one for alignment_ remains.
  Params.Style &= ~(ES_LEFT | ES_RIGHT | ES_CENTER);
  if (alignment_ == taRightJustify) Params.Style |= ES_RIGHT;
  if (alignment_ == taCenter) Params.Style |= ES_CENTER;
  if (scrollBars_ == ssVertical || scrollBars_ == ssBoth) Params.Style |= WS_VSCROLL;
  if (scrollBars_ == ssHorizontal || scrollBars_ == ssBoth) Params.Style |= WS_HSCROLL;
  // Wrapping lines never scroll sideways.
  if (wordWrap_ && scrollBars_ != ssHorizontal && scrollBars_ != ssBoth) Params.Style &= ~ES_AUTOHSCROLL;
}

void TCustomMemo::SetAlignment(TAlignment Value) {
  if (alignment_ == Value) return;
  alignment_ = Value;
  // Alignment, scroll bars and wrapping are window styles, so a live window is recreated.
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetScrollBars(TScrollStyle Value) {
  if (scrollBars_ == Value) return;
  scrollBars_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::SetWordWrap(bool Value) {
  if (wordWrap_ == Value) return;
  wordWrap_ = Value;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomMemo::KeyPress(char& Key) {
  TCustomEdit::KeyPress(Key);
  // Enter and Tab are cleared to 0 after the base handler when the memo does not want them.
  if ((Key == '\r' && !wantReturns_) || (Key == '\t' && !wantTabs_)) Key = 0;
}

void TCustomMemo::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_GETDLGCODE) {
    // The base answer asks for every key in a multi-line editor; Tab and the other keys are then
    // trimmed to WantTabs and WantReturns.
    TCustomEdit::Dispatch(Message);
    if (wantTabs_)
      Message.Result |= DLGC_WANTTAB;
    else
      Message.Result &= ~DLGC_WANTTAB;
    if (!wantReturns_) Message.Result &= ~DLGC_WANTALLKEYS;
    return;
  }
  TCustomEdit::Dispatch(Message);
}
