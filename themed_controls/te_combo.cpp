// The themed combo box: the themed edit with a drop-down button and a list box that drops into a
// borderless popup window; keyboard, wheel and mouse selection, auto-completion, and the record
// of the open drop-down that a press on a skinned frame closes.
//
// Sections: creation and properties / items and selection / painting / drop-down /
// drop-down window / keyboard, mouse and messages / auto-completion.
#include <algorithm>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "themed_controls/te_lists.h"
#include "themed_controls/te_winxp.h"

PL_ENUM_NAMES(TTeComboButtonAlign, "cbaLeft", "cbaRight")
PL_ENUM_NAMES(TTeComboStyle, "kcsDropDown", "kcsDropDownList")

namespace {

// A control can be given the focus now: the framework refuses it on a hidden form.
bool FocusableNow(TWinControl* Control) {
  // Without a parent form this is false, so a control that is not on any form is never given the
  // focus.
  TCustomForm* form = GetParentForm(Control);
  return form && form->GetVisible() && form->GetEnabled() && Control->CanFocus();
}

// Only the bytes 'A' to 'Z' change. Every other byte is left as it is, so auto-completion ignores
// case for ASCII letters only.
AnsiString AsciiLower(AnsiString S) {
  for (char& c : S)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return S;
}

}  // namespace

// ============================================================================ creation and properties

const TClassInfo& TTeCustomComboBox::ClassInfo() {
  using C = TTeCustomComboBox;
  // Built once, on the first call. Each Prop pairs a stored name with its getter and setter and
  // the Default that follows it, and the writer compares against that default. Items is registered
  // as an object, with no default.
  static const TClassInfo info = TClassInfo::Of<C, TTeCustomEdit>("TTeCustomComboBox")
                                     .Prop("ButtonAlign", &C::GetButtonAlign, &C::SetButtonAlign)
                                     .Default(cbaRight)
                                     .Prop("ComboStyle", &C::GetComboStyle, &C::SetComboStyle)
                                     .Default(kcsDropDown)
                                     .Prop("AutoComplete", &C::GetAutoComplete, &C::SetAutoComplete)
                                     .Default(false)
                                     .Prop("DropDownCount", &C::GetDropDownCount, &C::SetDropDownCount)
                                     .Default(8)
                                     .Prop("ItemHeight", &C::GetItemHeight, &C::SetItemHeight)
                                     .Default(15)
                                     .Object("Items", &C::GetItems, &C::SetItems)
                                     .Prop("ItemIndex", &C::GetItemIndex, &C::SetItemIndex)
                                     .Default(-1)
                                     .Prop("Flat", &C::GetFlat, &C::SetFlat)
                                     .Default(true)
                                     .Prop("FontDevice", &C::GetFontDevice, &C::SetFontDevice)
                                     .Default(fdScreen)
                                     .Prop("FontType", &C::GetFontType, &C::SetFontType)
                                     .Default(ftAll)
                                     .Prop("ListStyle", &C::GetListStyle, &C::SetListStyle)
                                     .Default(TeListStyle(lbStandard))
                                     .Prop("ShowCheckBoxes", &C::GetShowCheckBoxes, &C::SetShowCheckBoxes)
                                     .Default(false)
                                     .Prop("Sorted", &C::GetSorted, &C::SetSorted)
                                     .Default(false)
                                     .Prop("WordWrap", &C::GetWordWrap, &C::SetWordWrap)
                                     .Default(false)
                                     .Event("OnDropDown", &C::OnDropDown)
                                     .Event("OnCloseUp", &C::OnCloseUp)
                                     .Event("OnListBoxClick", &C::OnListBoxClick)
                                     .Event("OnAllowChange", &C::OnAllowChange);
  return info;
}

TTeCustomComboBox::TTeCustomComboBox(TComponent* AOwner) : TTeCustomEdit(AOwner) {
  // The timer belongs to the combo box and starts disabled. Change restarts it, so a completion is
  // tried 100 ms after the last edit.
  timer_ = new TTimer(this);
  timer_->SetEnabled(false);
  timer_->SetInterval(100);
  timer_->SetOnTimer(TNotifyEvent(this, &TTeCustomComboBox::AutoCompleteTimer));
}

TTeCustomComboBox::~TTeCustomComboBox() {
  // An open list is closed first, so it goes back under this control before its drop-down window
  // is freed. The open-drop-down record is then cleared, so nothing refers to this control
  // afterwards.
  if (listBox_) CloseUp();
  ForgetOpenDropDown(this);
  if (window_) window_->Free();
  window_ = nullptr;
}

TTeCustomListBox* TTeCustomComboBox::CreateListBox(TComponent* AOwner) {
  return new TTeCustomListBox(AOwner);
}

TTeCustomListBox* TTeCustomComboBox::ListBox() const {
  // Made on first use, so that a theme adapter's factory is the one called.
  auto* self = const_cast<TTeCustomComboBox*>(this);
  // The flag is set before the factory is called, so a factory that returns null is never asked
  // again. Every pass-through getter then returns its fallback value.
  if (!self->listMade_) {
    self->listMade_ = true;
    self->listBox_ = self->CreateListBox(self);
    if (TTeCustomListBox* l = self->listBox_) {
      l->SetVisible(false);
      l->SetTabStop(false);
      l->SetClickOnKey(false);
      l->OnClick = TNotifyEvent(self, &TTeCustomComboBox::ListBoxClick);
      // Outside design mode the list fills its parent, which is the drop-down window once DropDown
      // has moved it there.
      if (!ComponentState().Contains(csDesigning)) l->SetAlign(alClient);
      l->SetParent(self);
    }
  }
  return listBox_;
}

// Clears the stored list or window pointer when that component is removed elsewhere, so CloseUp
// and the destructor never use a freed object.
void TTeCustomComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == listBox_) listBox_ = nullptr;
  if (AComponent == window_) window_ = nullptr;
}

int32_t TTeCustomComboBox::GetButtonWidth() {
  if (VisualStylesActive()) {
    const TTeVisualStyleApi& api = VisualStyleApi();
    // Before a handle exists, the theme is opened without a window. When visual styles are off,
    // the button is a fixed 15 pixels wide.
    HTHEME theme = api.OpenThemeData(HandleAllocated() ? Handle() : nullptr, u"ComboBox");
    SIZE size{0, 0};
    api.GetThemePartSize(theme, nullptr, 1, 1, nullptr, TS_TRUE, &size);
    api.CloseThemeData(theme);
    return size.cx;
  }
  return 15;
}

void TTeCustomComboBox::SetButtonAlign(TTeComboButtonAlign Value) {
  buttonAlign_ = Value;
  Invalidate();
}

void TTeCustomComboBox::SetComboStyle(TTeComboStyle Value) {
  // Setting the style it has would save the forced ReadOnly as the user's.
  if (Value == comboStyle_ && !ComponentState().Contains(csLoading)) {
    Invalidate();
    return;
  }
  comboStyle_ = Value;
  if (Value == kcsDropDown) {
    // Going back to drop-down style restores the ReadOnly that was saved when list style began.
    // This is skipped while loading, because the ReadOnly just read is already the user's.
    if (!ComponentState().Contains(csLoading)) SetReadOnly(savedReadOnly_);
    if (HandleAllocated()) ShowEditCaret();
    savedReadOnly_ = GetReadOnly();
  } else {
    // List style selects the first item when nothing is chosen. With no items, SetItemIndex clamps
    // this to -1.
    if (itemIndex_ == -1) SetItemIndex(0);
    savedReadOnly_ = GetReadOnly();
    SetReadOnly(true);
    // In list style the shown text comes from the selected item (see GetComboText), so the edit's
    // own text is emptied.
    SetWideText(WideString());
    if (HandleAllocated()) HideEditCaret();
  }
  Invalidate();
}

// The list box's properties, passed through.
TStrings* TTeCustomComboBox::GetItems() const { return ListBox() ? ListBox()->GetItems() : nullptr; }
void TTeCustomComboBox::SetItems(TStrings* Value) {
  if (ListBox()) ListBox()->SetItems(Value);
}
bool TTeCustomComboBox::GetFlat() const { return ListBox() && ListBox()->GetFlat(); }
void TTeCustomComboBox::SetFlat(bool Value) {
  if (ListBox()) ListBox()->SetFlat(Value);
}
TTeFontDevice TTeCustomComboBox::GetFontDevice() const {
  return ListBox() ? ListBox()->GetFontDevice() : fdScreen;
}
void TTeCustomComboBox::SetFontDevice(TTeFontDevice Value) {
  if (ListBox()) ListBox()->SetFontDevice(Value);
}
TTeFontType TTeCustomComboBox::GetFontType() const { return ListBox() ? ListBox()->GetFontType() : ftAll; }
void TTeCustomComboBox::SetFontType(TTeFontType Value) {
  if (ListBox()) ListBox()->SetFontType(Value);
}
TTeListBoxStyle TTeCustomComboBox::GetListStyle() const {
  return ListBox() ? ListBox()->GetListStyle() : TeListStyle(lbStandard);
}
void TTeCustomComboBox::SetListStyle(TTeListBoxStyle Value) {
  if (!ListBox()) return;
  ListBox()->SetListStyle(Value);
  // Font and colour list styles set their own item height, and ShowDropDown passes itemHeight_ to
  // the list. This range test depends on the enum order from lbFonts to lbColorNames.
  if (Value >= lbFonts && Value <= lbColorNames) itemHeight_ = ListBox()->GetItemHeightProp();
  Invalidate();
}
bool TTeCustomComboBox::GetShowCheckBoxes() const { return ListBox() && ListBox()->GetShowCheckBoxes(); }
void TTeCustomComboBox::SetShowCheckBoxes(bool Value) {
  if (ListBox()) ListBox()->SetShowCheckBoxes(Value);
}
bool TTeCustomComboBox::GetSorted() const { return ListBox() && ListBox()->GetSorted(); }
void TTeCustomComboBox::SetSorted(bool Value) {
  if (ListBox()) ListBox()->SetSorted(Value);
}
bool TTeCustomComboBox::GetWordWrap() const { return ListBox() && ListBox()->GetWordWrap(); }
void TTeCustomComboBox::SetWordWrap(bool Value) {
  if (ListBox()) ListBox()->SetWordWrap(Value);
}
TTeDrawItemEvent TTeCustomComboBox::GetOnDrawItem() const {
  return ListBox() ? ListBox()->OnDrawItem : TTeDrawItemEvent{};
}
void TTeCustomComboBox::SetOnDrawItem(const TTeDrawItemEvent& Value) {
  if (ListBox()) ListBox()->OnDrawItem = Value;
}
TTeMeasureItemEvent TTeCustomComboBox::GetOnMeasureItem() const {
  return ListBox() ? ListBox()->OnMeasureItem : TTeMeasureItemEvent{};
}
void TTeCustomComboBox::SetOnMeasureItem(const TTeMeasureItemEvent& Value) {
  if (ListBox()) ListBox()->OnMeasureItem = Value;
}

void TTeCustomComboBox::Loaded() {
  // The guard stops Change from restarting the completion timer while the loaded properties are
  // applied. It is cleared on an exception too, and lastCompletion_ starts empty after loading.
  completionGuard_ = true;
  try {
    TTeCustomEdit::Loaded();
  } catch (...) {
    completionGuard_ = false;
    throw;
  }
  completionGuard_ = false;
  lastCompletion_.clear();
  Realign();
}

void TTeCustomComboBox::SetParent(TWinControl* AParent) {
  TTeCustomEdit::SetParent(AParent);
  // At design time the list is parked out of view, at y 1000.
  if (ComponentState().Contains(csDesigning) && ListBox()) ListBox()->SetBounds(0, 1000, 50, 10);
}

// ============================================================================ items and selection

int32_t TTeCustomComboBox::ItemCount() const { return GetItems() ? GetItems()->Count() : 0; }

void TTeCustomComboBox::SetItemIndex(int32_t Value) {
  itemIndex_ = Value;
  const bool loading = ComponentState().Contains(csLoading);
  // While loading in drop-down style, the index is stored unclamped, because the items may not
  // have been read yet.
  if (loading && comboStyle_ == kcsDropDown) return;
  const int32_t count = ItemCount();
  // Clamping works like this: below -1 becomes 0, and above count-1 becomes count-1. With 3 items,
  // -4 gives 0 and 5 gives 2. With no items, any value gives -1.
  if (itemIndex_ < -1) itemIndex_ = 0;
  if (itemIndex_ > count - 1) itemIndex_ = count - 1;
  if (comboStyle_ == kcsDropDown && itemIndex_ >= 0 && itemIndex_ < count)
    SetWideText(AnsiToWide(GetItems()->Get(itemIndex_)));
  // Only list style raises Change from here, and not while loading. Drop-down style raises its
  // change through SetWideText.
  if (comboStyle_ == kcsDropDownList && !loading) Change();
  Invalidate();
}

WideString TTeCustomComboBox::GetComboText() const {
  if (comboStyle_ == kcsDropDownList && itemIndex_ >= 0 && itemIndex_ < ItemCount())
    return AnsiToWide(GetItems()->Get(itemIndex_));
  return GetWideText();
}

void TTeCustomComboBox::Clear() {
  TTeCustomEdit::Clear();
  if (GetItems()) GetItems()->Clear();
}

// ============================================================================ painting

void TTeCustomComboBox::GetTextRect(TRect& R) {
  TTeCustomEdit::GetTextRect(R);
  if (buttonAlign_ == cbaRight)
    R.Right -= GetButtonWidth();
  else
    R.Left += GetButtonWidth();
}

void TTeCustomComboBox::GetButtonRect(TRect& R) {
  GetTextRect(R);
  // Without auto-size, the bottom mirrors the top margin inside the painted height.
  if (!GetAutoSize()) R.Bottom = PaintHeight() - R.Top;
  GrowRect(R, VisualStylesActive() ? 3 : 2, R);
  const int32_t w = GetButtonWidth();
  // The three steps leave the button w wide, just outside the grown text rect. For example, with w
  // 15 and a right edge of 83, the button spans 83 to 98. For cbaLeft it spans Left-w to Left, the
  // strip that GetTextRect freed.
  if (buttonAlign_ == cbaRight) {
    R.Left = R.Right - w;
    R.Left += w;
    R.Right += w;
  } else {
    R.Right = R.Left + w;
    R.Left -= w;
    R.Right -= w;
  }
}

void TTeCustomComboBox::PaintTextArea(const TRect& R, TCanvas* ACanvas) {
  TRect a = R;
  // The base edit paints past the text rect by the border width plus one on the button side, and
  // the button is then drawn over that area.
  if (buttonAlign_ == cbaRight)
    a.Right += GetBorderWidth() + 1;
  else
    a.Left -= GetBorderWidth() + 1;
  TTeCustomEdit::PaintTextArea(a, ACanvas);
  TRect b;
  GetButtonRect(b);
  if (VisualStylesActive()) {
    // Disabled takes priority over pressed, pressed over hot, and hot over the normal state.
    const int state = !GetEnabled() ? 4 : pressed_ ? 3 : hot_ ? 2 : 1;
    DrawVisualStylePart(this, ACanvas, u"ComboBox", 1, state, b);
  } else {
    ACanvas->RequiredState({csHandleValid});
    RECT rc = b;
    DrawFrameControl(ACanvas->GetHandle(), &rc, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | (pressed_ ? DFCS_PUSHED : 0));
  }
  TRect s;
  GrowRect(R, 1, s);
  PaintSelectedItem(s, ACanvas);
}

// The list's own DrawItem paints the chosen item into this canvas. For that, the list's canvas and
// the item's Selected flag are swapped for the call, with Selected following this control's focus.
// Both are put back afterwards, including on an exception.
void TTeCustomComboBox::PaintSelectedItem(const TRect& R, TCanvas* ACanvas) {
  if (comboStyle_ != kcsDropDownList) return;
  TTeCustomListBox* list = ListBox();
  if (list && itemIndex_ >= 0 && itemIndex_ < ItemCount() && list->Inside(itemIndex_)) {
    TCanvas* oldCanvas = list->drawCanvas_;
    bool& selected = list->states_[size_t(itemIndex_)].Selected;
    const bool oldSelected = selected;
    list->drawCanvas_ = ACanvas;
    selected = HasFocus();
    auto restore = [&] {
      list->drawCanvas_ = oldCanvas;
      // Inside is checked again before writing back, and states_ is indexed only when it passes.
      if (list->Inside(itemIndex_)) list->states_[size_t(itemIndex_)].Selected = oldSelected;
    };
    try {
      list->DrawItem(ACanvas, itemIndex_, R);
    } catch (...) {
      restore();
      throw;
    }
    restore();
  }
  if (HasFocus()) DrawFocusRectColor(ACanvas, R, clHighlightText);
}

// ============================================================================ drop-down

void TTeCustomComboBox::ShowDropDown() {
  TTeCustomListBox* list = ListBox();
  if (!list) return;
  // A window left from an earlier drop-down is closed and freed, so each drop-down gets a new
  // window.
  if (window_) {
    CloseUp();
    window_->Free();
    window_ = nullptr;
  }
  window_ = TCustomForm::CreateNew<TTeComboWindow>(this);
  TPoint at = ClientToScreen({0, Height()});
  const int32_t rows = dropDownCount_ * itemHeight_;
  TRect content;
  list->GetContentRect(content);
  // The height is the rows plus the list's frame, meaning its paint height minus its content
  // height. For example, 8 rows of 15 gives 120, and with a 124 paint height over a 120 content
  // height the window is 124 tall.
  const int32_t height = rows + list->PaintHeight() - content.Height();
  // No room below: the list opens upwards, its bottom on the combo box's top.
  if (Screen->Height() < at.Y + rows) at.Y = at.Y - Height() - height;
  // The window is shifted left so that its right edge stays on the screen.
  if (Screen->Width() < at.X + Width()) at.X = Screen->Width() - Width();
  window_->SetBounds(at.X, at.Y, Width(), height);

  // All earlier selection is cleared and marked dirty. With no choice made but items present, item
  // 0 is shown; with no items, shown stays at -1.
  for (TTeListItemState& s : list->states_) s.Selected = false;
  list->selectionDirty_ = true;
  const int32_t shown = itemIndex_ < 0 && ItemCount() > 0 ? 0 : itemIndex_;
  list->SetSelected(shown, true);
  list->SetItemHeight(itemHeight_);
  list->SetColor(GetColor());

  TTeCustomForm* skin = nullptr;
  // The first TTeCustomForm among the owner's components has its painting held while the window
  // appears. It is turned back on whether the block ends normally or by an exception.
  if (TComponent* owner = Owner())
    for (int32_t i = 0; i < owner->ComponentCount() && !skin; ++i)
      skin = dynamic_cast<TTeCustomForm*>(owner->Components(i));
  const bool suspend = skin && skin->PaintingEnabled();
  if (suspend) skin->DisablePainting();
  try {
    window_->ShowWindow();
    DropDown();
    // The list starts on the combo box's item, shown.
    if (shown >= 0) list->SetItemIndex(shown);
    if (FocusableNow(list)) list->SetFocus();
    list->Invalidate();
  } catch (...) {
    if (suspend) skin->EnablePainting();
    throw;
  }
  if (suspend) skin->EnablePainting();
}

void TTeCustomComboBox::DropDown() {
  TTeCustomListBox* list = ListBox();
  // The list moves into the window only once, while it is still hidden. The open drop-down is then
  // recorded, with the handler that a press on a skinned frame calls to close it.
  if (list && window_ && !list->GetVisible()) {
    list->SetParent(window_);
    list->SetVisible(true);
    window_->Realign();
    list->SetFont(GetFont());
    OpenDropDown() = TTeOpenDropDown{this, TNotifyEvent(this, &TTeCustomComboBox::HideDropDownEvent)};
  }
  // OnDropDown fires on every call, whether the list moved or not.
  OnDropDown(this);
}

void TTeCustomComboBox::CloseUp() {
  // Uses listBox_ directly, so closing never creates a list. This matters in the destructor.
  TTeCustomListBox* list = listBox_;
  // A list that is hidden but still parented to the window also counts as open, and is brought
  // home.
  if (list && (list->GetVisible() || list->GetParent() != this)) {
    pressed_ = false;
    list->SetVisible(false);
    list->SetParent(this);
    Invalidate();
    if (GetEnabled() && !ComponentState().Contains(csDestroying)) {
      auto* form = dynamic_cast<TCustomForm*>(Owner());
      TNotifyEvent saved;
      // The owner form's OnActivate is removed while the focus comes back, and restored
      // afterwards, even when SetFocus throws.
      if (form) saved = std::exchange(form->OnActivate, TNotifyEvent{});
      try {
        if (FocusableNow(this)) SetFocus();
      } catch (...) {
        if (form) form->OnActivate = saved;
        throw;
      }
      if (form) form->OnActivate = saved;
    }
    OnCloseUp(this);
  }
  // The record is cleared on every call, even when no list was down.
  ForgetOpenDropDown(this);
}

void TTeCustomComboBox::HideDropDown() {
  if (!window_) return;
  CloseUp();
  if (window_) window_->HideWindow();
}

void TTeCustomComboBox::ListBoxClick(TObject*) {
  if (!window_ || !listBox_) return;
  OnListBoxClick(this);
  // OnAllowChange can veto the change by clearing allow. An index outside the items passes empty
  // text. The list closes either way.
  bool allow = true;
  const int32_t index = listBox_->GetItemIndex();
  const AnsiString text = index >= 0 && index < ItemCount() ? GetItems()->Get(index) : AnsiString();
  OnAllowChange(this, index, text, allow);
  if (allow) SetItemIndex(index);
  CloseUp();
  if (window_) window_->HideWindow();
}

// ============================================================================ drop-down window

const TClassInfo& TTeComboWindow::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeComboWindow, TForm>("TTeComboWindow");
  return info;
}

TTeComboWindow::TTeComboWindow(TComponent* AOwner) : TForm(AOwner) {
  // Key preview lets KeyDown below see Escape, Return and Space before the list does.
  SetBorderStyle(bsNone);
  SetKeyPreview(true);
}

TTeComboWindow::~TTeComboWindow() {
  // The list belongs to the combo box: it goes back there rather than down with this window.
  TTeCustomComboBox* combo = Combo();
  TTeCustomListBox* list = combo ? combo->listBox_ : nullptr;
  if (list && list->GetParent() == this) {
    list->SetVisible(false);
    list->SetParent(combo);
    ForgetOpenDropDown(combo);
  }
}

TTeCustomComboBox* TTeComboWindow::Combo() const { return dynamic_cast<TTeCustomComboBox*>(Owner()); }

void TTeComboWindow::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // A top-level popup tool window that stays on top, without minimize or maximize boxes.
  Params.Style &= ~DWORD(WS_CHILD | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  Params.Style |= WS_POPUP;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  Params.WindowClass.style |= CS_SAVEBITS;
}

// Through the framework's Visible, so that the list inside counts as showing; the window itself
// is shown and hidden without activation (CM_SHOWINGCHANGED below).
void TTeComboWindow::ShowWindow() {
  // The handle is made first, so that CM_SHOWINGCHANGED finds it and shows the window without
  // activating it.
  HandleNeeded();
  SetVisible(true);
}

void TTeComboWindow::HideWindow() { SetVisible(false); }

bool TTeComboWindow::IsShowing() const {
  return HandleAllocated() && IsWindowVisible(const_cast<TTeComboWindow*>(this)->Handle());
}

void TTeComboWindow::KeyDown(WORD& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  TTeCustomComboBox* combo = Combo();
  if (!combo) return;
  if (Key == VK_ESCAPE) {
    // Escape closes the list and leaves the index unchanged. Return and Space apply the list's
    // index first. Clearing Key consumes the key.
    Key = 0;
    combo->CloseUp();
    HideWindow();
  } else if (Key == VK_RETURN || Key == VK_SPACE) {
    Key = 0;
    if (combo->listBox_) combo->SetItemIndex(combo->listBox_->GetItemIndex());
    combo->CloseUp();
    HideWindow();
  }
}

void TTeComboWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: {
      TForm::Dispatch(Message);
      TTeCustomComboBox* combo = Combo();
      if (!combo) return;
      if (LOWORD(Message.WParam) == WA_ACTIVE) {
        // The owner's frame stays drawn active while its list is down.
        if (auto* owner = dynamic_cast<TWinControl*>(combo->Owner())) {
          if (owner->HandleAllocated()) SendMessage(owner->Handle(), WM_NCACTIVATE, 1, 0);
          auto* form = dynamic_cast<TCustomForm*>(owner);
          if (form && form->GetFormStyle() == fsMDIChild && Application->MainForm() &&
              Application->MainForm()->HandleAllocated())
            SendMessage(Application->MainForm()->Handle(), WM_NCACTIVATE, 1, 0);
        }
      } else if (LOWORD(Message.WParam) == WA_INACTIVE) {
        // When the window loses activation, for example because of a click elsewhere, the list
        // closes.
        combo->CloseUp();
        HideWindow();
      }
      return;
    }
    case CM_SHOWINGCHANGED:
      if (HandleAllocated())
        SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                         (Showing() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
      return;
    // A close request is ignored. The window is only hidden here, and the combo box frees it.
    case WM_CLOSE:
      return;
    case WM_ERASEBKGND:
      // The erase is reported as done, and nothing is drawn for it.
      Message.Result = 1;
      return;
    case WM_MOUSEACTIVATE:
      // Goes straight to the default window procedure and skips the form's own handling.
      Message.Result = DefWindowProc(Handle(), Message.Msg, Message.WParam, Message.LParam);
      return;
    default:
      TForm::Dispatch(Message);
  }
}

// ============================================================================ keyboard, mouse and messages

void TTeCustomComboBox::KeyDown(WORD& Key, TShiftState Shift) {
  TTeCustomEdit::KeyDown(Key, Shift);
  // Alt+Down opens the list. Page Up, Page Down, Home and End move the selection only in list
  // style, while Up and Down move it in both styles.
  if (Key == VK_DOWN && Shift.Contains(ssAlt)) {
    ShowDropDown();
    return;
  }
  const bool list = comboStyle_ == kcsDropDownList;
  bool moved = true;
  switch (Key) {
    case VK_PRIOR:
      if (list)
        SetItemIndex(itemIndex_ - 3);
      else
        moved = false;
      break;
    case VK_NEXT:
      if (list)
        SetItemIndex(itemIndex_ + 3);
      else
        moved = false;
      break;
    case VK_END:
      if (list)
        SetItemIndex(ItemCount() - 1);
      else
        moved = false;
      break;
    case VK_HOME:
      if (list)
        SetItemIndex(0);
      else
        moved = false;
      break;
    case VK_UP:
      SetItemIndex(itemIndex_ - 1);
      break;
    case VK_DOWN:
      SetItemIndex(itemIndex_ + 1);
      break;
    default:
      moved = false;
  }
  // If a move leaves no selection, the first item is taken. For example, Up at index 0 gives -1,
  // which then becomes 0, so Up stays on the first item.
  if (moved && itemIndex_ < 0 && ItemCount() > 0) SetItemIndex(0);
}

void TTeCustomComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomEdit::MouseDown(Button, Shift, X, Y);
  // In list style, any press except the right button on the client area opens the list.
  if (!ComponentState().Contains(csDesigning) && Button != mbRight && comboStyle_ == kcsDropDownList)
    ShowDropDown();
}

void TTeCustomComboBox::FocusEnter() {
  TTeCustomEdit::FocusEnter();
  if (comboStyle_ == kcsDropDownList) {
    HideEditCaret();
    Invalidate();
  }
}

void TTeCustomComboBox::FocusExit() {
  TTeCustomEdit::FocusExit();
  if (comboStyle_ == kcsDropDownList) Invalidate();
}

void TTeCustomComboBox::WheelBy(int32_t Rows) {
  // A positive count moves up the list, and the result never goes below 0. The upper end is
  // clamped by SetItemIndex.
  SetItemIndex(std::max(0, itemIndex_ - Rows));
  if (comboStyle_ == kcsDropDownList) Change();
  Invalidate();
}

void TTeCustomComboBox::Dispatch(TMessage& Message) {
  const bool designing = ComponentState().Contains(csDesigning);
  auto buttonAt = [&](LPARAM ScreenPoint) {
    TRect b;
    GetButtonRect(b);
    return b.Contains(ScreenToClient(LParamToPoint(ScreenPoint)));
  };
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      TRect t;
      GetTextRect(t);
      // Outside the text rect a non-client code is returned. Presses and moves over the button
      // then arrive as the WM_NC messages handled below.
      Message.Result = t.Contains(ScreenToClient(LParamToPoint(Message.LParam))) ? HTCLIENT : 8;
      return;
    }
    case WM_NCLBUTTONDOWN:
      TTeCustomEdit::Dispatch(Message);
      if (designing) return;
      // The combo box takes the focus before the list opens.
      if (FocusableNow(this) && !Focused()) SetFocus();
      if (buttonAt(Message.LParam)) {
        pressed_ = true;
        Invalidate();
        ShowDropDown();
      }
      return;
    case WM_NCMOUSEMOVE:
      TTeCustomEdit::Dispatch(Message);
      // Flips hot_ only when the hover over the button has changed, so a repaint happens only on
      // entering or leaving.
      if (!designing && hot_ != buttonAt(Message.LParam)) {
        hot_ = !hot_;
        Invalidate();
      }
      return;
    case WM_MOUSEMOVE:
    case CM_MOUSELEAVE:
      TTeCustomEdit::Dispatch(Message);
      // The button lies in the non-client area, so a move over the client area or leaving the
      // control clears the hover.
      if (hot_) {
        hot_ = false;
        Invalidate();
      }
      return;
    case WM_SETCURSOR:
      // In list style the client area shows the arrow cursor instead of the edit's cursor.
      if (comboStyle_ == kcsDropDownList && LOWORD(Message.LParam) == HTCLIENT) {
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        Message.Result = 1;
        return;
      }
      TTeCustomEdit::Dispatch(Message);
      return;
    case WM_MOUSEWHEEL:
      // One row for each 120 of wheel delta, using integer division. A delta of 240 moves two
      // rows, and a delta below 120 moves none.
      WheelBy(GET_WHEEL_DELTA_WPARAM(Message.WParam) / 120);
      Message.Result = 1;
      return;
    case CM_MOUSEWHEEL:
      WheelBy(WheelRows(GET_WHEEL_DELTA_WPARAM(Message.WParam), 3));
      Message.Result = 1;
      return;
    case WM_CONTEXTMENU:
      // List style shows no context menu.
      if (comboStyle_ == kcsDropDownList) return;
      TTeCustomEdit::Dispatch(Message);
      return;
    default:
      TTeCustomEdit::Dispatch(Message);
  }
}

// ============================================================================ auto-completion

void TTeCustomComboBox::Change() {
  TTeCustomEdit::Change();
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDesigning) || !autoComplete_ ||
      completionGuard_)
    return;
  // Disabling and then enabling restarts the interval, so the completion waits for a pause in
  // typing.
  timer_->SetEnabled(false);
  timer_->SetEnabled(true);
}

void TTeCustomComboBox::AutoCompleteTimer(TObject*) {
  timer_->SetEnabled(false);
  const WideString text = GetWideText();
  // Deleting does not complete.
  if (text.size() < lastCompletion_.size()) {
    lastCompletion_ = text;
    return;
  }
  if (text == lastCompletion_ || completionGuard_) return;
  lastCompletion_ = text;
  // The guard makes the Change raised by SetWideText return early, so the completed text does not
  // restart the timer.
  completionGuard_ = true;
  try {
    const AnsiString typed = AsciiLower(WideToAnsi(text));
    for (int32_t i = 0; i < ItemCount(); ++i) {
      const AnsiString item = GetItems()->Get(i);
      // The first item in list order whose start matches the typed text, ignoring ASCII case,
      // wins. For example, "ba" completes to "Banana", and the part after the two typed characters
      // is selected.
      if (AsciiLower(item.substr(0, typed.size())) != typed) continue;
      SetWideText(AnsiToWide(item));
      SetSelStart(int32_t(text.size()));
      SetSelLength(int32_t(item.size()));
      break;
    }
  } catch (...) {
    completionGuard_ = false;
    throw;
  }
  completionGuard_ = false;
}
