// The themed group box and the radio group.
//
// Sections: group box / radio group / its buttons / layout.
#include "themes/ksthemegroupboxs.h"

#include <algorithm>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Messages.h"

namespace {
struct TGroupBoxsUnit {
  // Both classes are registered during static initialization, before any instance exists.
  TGroupBoxsUnit() { RegisterClasses({&TTeThemeGroupBox::ClassInfo(), &TTeThemeRadioGroup::ClassInfo()}); }
};
const TGroupBoxsUnit groupBoxsUnit;
}  // namespace

// ============================================================================ group box

const TClassInfo& TTeThemeGroupBox::ClassInfo() {
  // Stored(false) follows Version, so it applies to that property.
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeGroupBox, TTeCustomGroupBox>("TTeThemeGroupBox")
          .Prop("ThemeEngine", &TTeThemeGroupBox::GetThemeEngine, &TTeThemeGroupBox::SetThemeEngine)
          .Prop("Version", &TTeThemeGroupBox::GetVersion, &TTeThemeGroupBox::SetVersion)
          .Stored(false);
  return info;
}

void TTeThemeGroupBox::SetThemeEngine(TTeThemeEngine* Value) {
  TTeThemed::SetThemeEngine(Value);
  // A caption check box of another class keeps its look; the box repaints in both cases.
  if (auto* box = dynamic_cast<TTeThemeCheckBox*>(GetCheckBox())) {
    box->SetThemeEngine(Value);
    AdjustCheckBox();  // its mark size may change
  }
  Invalidate();
}

TTeCustomCheckBox* TTeThemeGroupBox::CreateCheckBox() {
  // The box owns the check box, which takes the box's current engine.
  auto* box = new TTeThemeCheckBox(this);
  box->SetThemeEngine(GetThemeEngine());
  return box;
}

void TTeThemeGroupBox::PaintContent() {
  if (!IsThemed()) return TTeCustomGroupBox::PaintContent();
  TCanvas* canvas = Canvas();
  // Transparent boxes skip the face fill.
  if (!GetTransparent()) FillRectColor(canvas, Rect(0, 0, PaintWidth(), PaintHeight()), Theme()->GetColor(kckFace));
  canvas->SetFont(GetFont());
  TRect frame;
  GetFrameRect(frame);
  const bool useBox = GetUseCheckBox();
  const WideString& caption = GetCaption();
  TRect c;
  // c is the gap the theme leaves in the frame. With a check box, it is the check box's size at
  // the caption margin. Otherwise, it is the measured text plus 3 pixels on each side, so margin 8
  // and text 50x13 give (5,0,61,13). An empty caption gives a zero-width gap.
  if (useBox) {
    c = Rect(GetCaptionMargin(), 0, GetCaptionMargin() + GetCheckBox()->Width(), GetCheckBox()->Height());
  } else {
    TRect measure = Rect(0, 0, 0, 0);
    if (!caption.empty()) DrawWideText(canvas, caption, measure, DT_CALCRECT | DT_SINGLELINE);
    c = Rect(GetCaptionMargin(), 0, GetCaptionMargin() + measure.Width(), measure.Height());
    if (!caption.empty()) c.Left -= 3, c.Right += 3;
  }
  // With a check box, the theme gets no text to draw.
  Theme()->DrawGroupBox(canvas, frame, c, useBox ? WideString() : caption);
}

// ============================================================================ radio group

const TClassInfo& TTeThemeRadioGroup::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TTeThemeRadioGroup, TTeThemeGroupBox>("TTeThemeRadioGroup")
          .Prop("Columns", &TTeThemeRadioGroup::GetColumns, &TTeThemeRadioGroup::SetColumns)
          .Default(1)
          .Prop("ItemIndex", &TTeThemeRadioGroup::GetItemIndex, &TTeThemeRadioGroup::SetItemIndex)
          .Default(-1)
          .Prop("Items", &TTeThemeRadioGroup::GetItems, &TTeThemeRadioGroup::SetItems)
          .Prop("ItemTabStop", &TTeThemeRadioGroup::GetItemTabStop, &TTeThemeRadioGroup::SetItemTabStop)
          .Default(true);
  return info;
}

// items_ is owned and freed in the destructor; its OnChange rebuilds the buttons through
// ItemsChanged.
TTeThemeRadioGroup::TTeThemeRadioGroup(TComponent* AOwner) : TTeThemeGroupBox(AOwner), items_(new TStringList()) {
  ControlStyle.Include(csSetCaption);
  ControlStyle.Include(csDoubleClicks);
  items_->OnChange = TNotifyEvent(this, &TTeThemeRadioGroup::ItemsChanged);
}

TTeThemeRadioGroup::~TTeThemeRadioGroup() {
  // The buttons go first, each removing itself from buttons_. OnChange is then cleared so that
  // deleting the list cannot call ItemsChanged.
  SetButtonCount(0);
  items_->OnChange = TNotifyEvent();
  delete items_;
}

void TTeThemeRadioGroup::SetThemeEngine(TTeThemeEngine* Value) {
  TTeThemeGroupBox::SetThemeEngine(Value);
  // The base re-themes the box and its check box; RefreshButtons then hands the engine to every
  // radio button.
  RefreshButtons();
}

void TTeThemeRadioGroup::SetColumns(int32_t Value) {
  // For example, 0 becomes 1 and 20 becomes 16; an unchanged value skips the relayout.
  Value = std::clamp(Value, 1, 16);
  if (columns_ == Value) return;
  columns_ = Value;
  LayoutButtons();
  Invalidate();
}

void TTeThemeRadioGroup::SetItemIndex(int32_t Value) {
  // While reading, the value is kept unclamped and no button is touched; RefreshButtons, called
  // after ReadState, checks the button when the index is in range.
  if (reading_) {
    itemIndex_ = Value;
    return;
  }
  // With no buttons, any value becomes -1. The old button is unchecked before the new one is
  // checked.
  Value = std::clamp(Value, -1, ButtonCount() - 1);
  if (itemIndex_ == Value) return;
  if (itemIndex_ >= 0) buttons_[size_t(itemIndex_)]->SetChecked(false);
  itemIndex_ = Value;
  if (itemIndex_ >= 0) buttons_[size_t(itemIndex_)]->SetChecked(true);
}

void TTeThemeRadioGroup::SetItemTabStop(bool Value) {
  if (itemTabStop_ == Value) return;
  itemTabStop_ = Value;
  for (TTeThemeGroupButton* b : buttons_) {
    b->SetItemTabStop(Value);
    // Only the checked button's own TabStop follows the setting.
    if (b->GetChecked()) b->SetTabStop(Value);
  }
}

void TTeThemeRadioGroup::ItemsChanged(TObject*) {
  if (reading_) return;
  // An index past the new last line drops to the last line, or to -1 when the list is empty; a
  // smaller index is kept, even if it now names a different line.
  if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
  RefreshButtons();
}

// Each new button pushes itself onto buttons_ in its constructor, and deleting the last one
// removes it in the destructor; that is what ends both loops.
void TTeThemeRadioGroup::SetButtonCount(int32_t Count) {
  while (ButtonCount() < Count) new TTeThemeGroupButton(this, itemTabStop_);
  while (ButtonCount() > Count) delete buttons_.back();  // the button leaves the list itself
}

void TTeThemeRadioGroup::RefreshButtons() {
  // Captions come from Items, converted from ANSI. updatingButtons_ makes ItemClick ignore any
  // click raised by checking the selected button.
  SetButtonCount(items_->Count());
  for (int32_t i = 0; i < ButtonCount(); ++i) {
    buttons_[size_t(i)]->SetCaption(AnsiToWide(items_->Strings(i)));
    buttons_[size_t(i)]->SetThemeEngine(GetThemeEngine());
  }
  if (itemIndex_ >= 0 && itemIndex_ < ButtonCount()) {
    updatingButtons_ = true;
    buttons_[size_t(itemIndex_)]->SetChecked(true);
    updatingButtons_ = false;
  }
  LayoutButtons();
  Invalidate();
}

void TTeThemeRadioGroup::ItemClick(TObject* Sender) {
  // Ignored during RefreshButtons and for senders that are not this group's buttons; otherwise
  // itemIndex_ becomes the sender's position.
  if (updatingButtons_) return;
  auto it = std::find(buttons_.begin(), buttons_.end(), Sender);
  if (it == buttons_.end()) return;
  itemIndex_ = int32_t(it - buttons_.begin());
  // The clicked button takes the focus only where the user can see and reach it.
  bool reachable = true;
  TWinControl* top = this;
  // reachable needs every control on the parent chain, this group included, to be visible; top
  // ends at the outermost parent, which must also be enabled.
  for (TWinControl* c = this; c; c = c->Parent()) {
    reachable = reachable && c->GetVisible();
    top = c;
  }
  if (reachable && top->GetEnabled() && (*it)->HandleAllocated()) (*it)->SetFocus();
  // Changed and Click run for every accepted click, including one on the button that was already
  // selected.
  Changed();
  Click();
}

void TTeThemeRadioGroup::Loaded() {
  TTeThemeGroupBox::Loaded();
  LayoutButtons();
  // RefreshButtons lays the buttons out once more after rebuilding them.
  RefreshButtons();
}

void TTeThemeRadioGroup::ReadState(TReader* Reader) {
  // reading_ holds off ItemsChanged, LayoutButtons and the clamping in SetItemIndex while the base
  // reads. It is cleared on both success and exception, and only a successful read rebuilds the
  // buttons.
  reading_ = true;
  try {
    TTeThemeGroupBox::ReadState(Reader);
  } catch (...) {
    reading_ = false;
    throw;
  }
  reading_ = false;
  RefreshButtons();
}

// The buttons are made from Items, not stored.
void TTeThemeRadioGroup::GetChildren(const TGetChildProc&, TComponent*) {}

void TTeThemeRadioGroup::Dispatch(TMessage& Message) {
  // The base handles the message first; the group then copies its enabled state to each button,
  // and lays the buttons out again on a font or size change.
  TTeThemeGroupBox::Dispatch(Message);
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
      for (TTeThemeGroupButton* b : buttons_) b->SetEnabled(GetEnabled());
      break;
    case CM_FONTCHANGED:
    case WM_SIZE: LayoutButtons(); break;
    default: break;
  }
}

// ============================================================================ its buttons

const TClassInfo& TTeThemeGroupButton::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeThemeGroupButton, TTeThemeRadioButton>("TTeThemeGroupButton");
  return info;
}

TTeThemeGroupButton::TTeThemeGroupButton(TTeThemeRadioGroup* Group, bool ATabStop)
    : TTeThemeRadioButton(Group), group_(Group) {
  // The button joins the group's list and starts hidden, to be shown once LayoutButtons places it;
  // its clicks go to the group's ItemClick.
  SetTabStop(ATabStop);
  group_->buttons_.push_back(this);
  SetVisible(false);
  SetEnabled(Group->GetEnabled());
  SetParentShowHint(false);
  OnClick = TNotifyEvent(group_, &TTeThemeRadioGroup::ItemClick);
  SetParent(Group);
}

TTeThemeGroupButton::~TTeThemeGroupButton() {
  auto& list = group_->buttons_;
  // Leaving the group's list on its own is what lets SetButtonCount delete buttons from the back.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TTeThemeGroupButton::DoClick() {
  // inClick_ stops a click raised inside this click from re-entering. Exceptions go to the
  // application handler instead of propagating, so inClick_ is always reset.
  if (inClick_) return;
  inClick_ = true;
  try {
    if (group_->CanModify()) TTeThemeRadioButton::DoClick();
  } catch (...) {
    Application->HandleException(this, std::current_exception());
  }
  inClick_ = false;
}

void TTeThemeGroupButton::KeyPress(char& Key) {
  TTeThemeRadioButton::KeyPress(Key);
  group_->ButtonKeyPress(Key);
  // The group sees every key first; backspace and space are then swallowed whenever CanModify is
  // false.
  if ((Key == '\b' || Key == ' ') && !group_->CanModify()) Key = '\0';
}

void TTeThemeGroupButton::KeyDown(WORD& Key, TShiftState Shift) {
  TTeThemeRadioButton::KeyDown(Key, Shift);
  group_->ButtonKeyDown(Key, Shift);
}

// ============================================================================ layout

void TTeThemeRadioGroup::LayoutButtons() {
  // Nothing to place, or a read is in progress.
  if (buttons_.empty() || reading_) return;
  // The font's metrics only: a memory DC, as a screen DC would compose the whole screen first.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);

  const auto count = int32_t(buttons_.size());
  // Buttons fill each column from top to bottom. For example, 5 buttons, 2 columns, a 210x100
  // group and text height 13 give perCol 3, buttonWidth 100, space 82, buttonHeight 27 and
  // topMargin 14, since 82 % 3 = 1 halves to 0.
  const int32_t perCol = (count + columns_ - 1) / columns_;
  const int32_t buttonWidth = (Width() - 10) / columns_;
  const int32_t space = Height() - tm.tmHeight - 5;
  const int32_t buttonHeight = space / perCol;
  const int32_t topMargin = tm.tmHeight + 1 + (space % perCol) / 2;
  for (int32_t i = 0; i < count; ++i) {
    TTeThemeGroupButton* b = buttons_[size_t(i)];
    b->SetBiDiMode(GetBiDiMode());
    // In that example, button 4 sits in column 1 at left 108 and top 41. Right-to-left layout
    // mirrors left within the client width.
    int32_t left = (i / perCol) * buttonWidth + 8;
    if (b->UseRightToLeftAlignment()) left = GetClientWidth() - left - buttonWidth;
    b->SetBounds(left, (i % perCol) * buttonHeight + topMargin, buttonWidth, buttonHeight);
    b->SetVisible(true);
  }
}
