/*
 * Implements a radio group: an etched frame with a caption, and items placed column by column, one
 * of them selected by ItemIndex. Three free functions work out the geometry from the item count,
 * column count, size and text height. PaintToCanvas stores that geometry in layout_, and ItemAt
 * and ItemCenter read it, so hit testing uses the layout of the last paint. A mouse press tracks
 * pressedItem_, and releasing over that same item selects it with userChange_ set, so DoChange
 * also raises OnChangeUser. Arrow keys cycle the selection, and item or font changes clamp
 * ItemIndex into range.
 */
#include "widgets/iRadioGroup.h"

#include "platform/runtime/MathUtils.h"

namespace {
// Marks sit this far right of a column's left edge; hit testing starts columns 8 pixels in.
constexpr int32_t kRadioColumnOffset = 14;
constexpr int32_t kRadioHitOffset = 8;
}  // namespace

const TClassInfo& TiRadioGroup::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TiRadioGroup, TiCustomComponent>("TiRadioGroup")
          .Prop("Caption", &TiRadioGroup::GetCaption, &TiRadioGroup::SetCaption)
          .Object("Items", &TiRadioGroup::GetItems, &TiRadioGroup::SetItems)
          .Prop("ItemIndex", &TiRadioGroup::GetItemIndex, &TiRadioGroup::SetItemIndex)
          .Prop("Columns", &TiRadioGroup::GetColumns, &TiRadioGroup::SetColumns)
          .Default(1)
          .Object("Font", &TiRadioGroup::GetFont, &TiRadioGroup::SetFont)
          .Event("OnChange", &TiRadioGroup::OnChange)
          .Event("OnChangeUser", &TiRadioGroup::OnChangeUser)
          .Prop("BackGroundColor", &TiComponent::GetBackGroundColor, &TiComponent::SetBackGroundColor)
          .Default(clBtnFace)
          .Type(ColorTypeInfo())
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true);
  return info;
}

// ============================================================================ layout ==========

TiRadioGroupLayout RadioGroupLayout(int32_t Count, int32_t Columns, int32_t Width, int32_t Height,
                                    int32_t TextHeight) {
  TiRadioGroupLayout l;
  // An empty group has no rows to divide by: it paints its frame and caption only.
  if (Count <= 0 || Columns <= 0) return l;
  // Rows is Count / Columns rounded up: 7 items in 3 columns give 2 + 1 = 3 rows.
  l.Rows = Count / Columns + (Count % Columns != 0 ? 1 : 0);
  // The division is done in integers before the conversion, so RowHeight is whole pixels: Height
  // 100 and TextHeight 16 with 3 rows give (100 - 16 - 4) / 3 = 26.
  l.RowHeight = double((Height - TextHeight - TextHeight / 4) / l.Rows);
  // The first row's centre lies half a row below the caption text: 16 + 26 / 2 = 29.
  l.FirstRowY = int32_t(Round(TextHeight + l.RowHeight / 2));
  // This is also integer division, so Width 97 with 3 columns gives (97 - 14) / 3 = 27.
  l.ColumnWidth = double((Width - kRadioColumnOffset) / Columns);
  return l;
}

int32_t RadioGroupItemAt(const TiRadioGroupLayout& Layout, int32_t Columns, int32_t X, int32_t Y) {
  // A group too small for a row or a column has nothing to hit (and nothing to divide by).
  if (Layout.Rows <= 0 || Layout.RowHeight <= 0 || Layout.ColumnWidth <= 0) return -1;
  // The row is rounded to the nearest whole row: Y = 55 gives (55 - 29) / 26 = 1. The result is
  // not range checked here, and HandleMouseUp checks the final index against the item count.
  const int32_t row = int32_t(Round((Y - Layout.FirstRowY) / Layout.RowHeight));
  if (Columns <= 1) return row;
  // Items fill column-major. With X = 50, ColumnWidth 27 and 3 rows, (50 - 8) / 27 truncates to
  // column 1, so row 1 there is item 1 * 3 + 1 = 4.
  return int32_t(Trunc((X - kRadioHitOffset) / Layout.ColumnWidth)) * Layout.Rows + row;
}

TPoint RadioGroupItemCenter(const TiRadioGroupLayout& Layout, int32_t Index) {
  // Without rows, every index gets the first column's position.
  if (Layout.Rows <= 0) return {kRadioColumnOffset, Layout.FirstRowY};
  // Inverse of the column-major order: index 4 with 3 rows is row 1, column 1, centred at (27 +
  // 14, 29 + 26) = (41, 55).
  const int32_t row = Index % Layout.Rows, column = Index / Layout.Rows;
  return {int32_t(Round(column * Layout.ColumnWidth)) + kRadioColumnOffset,
          Layout.FirstRowY + int32_t(Round(row * Layout.RowHeight))};
}

// ============================================================================ construction ====

TiRadioGroup::TiRadioGroup(TComponent* AOwner) : TiCustomComponent(AOwner) {
  items_ = std::make_unique<TStringList>();
  // Edits to the list clamp ItemIndex and repaint through ItemsChanged.
  items_->OnChange = TNotifyEvent(this, &TiRadioGroup::ItemsChanged);
  font_ = std::make_unique<TFont>();
  font_->OnChange = TNotifyEvent(this, &TiRadioGroup::FontChanged);
  SetBounds(Left(), Top(), 97, 17);
  SetTabStop(true);
}

TiRadioGroup::~TiRadioGroup() = default;

// ============================================================================ properties ======

void TiRadioGroup::SetCaption(const AnsiString& Value) {
  if (Value == caption_) return;
  caption_ = Value;
  RequestRepaint();
}

// Keeps itemIndex_ within -1 .. Count - 1, so an empty list leaves -1. Unlike SetItemIndex, it
// raises no events.
void TiRadioGroup::ClampItemIndex() {
  const int32_t last = items_->Count() - 1;
  if (itemIndex_ > last) itemIndex_ = last;
  if (itemIndex_ < -1) itemIndex_ = -1;
}

void TiRadioGroup::ItemsChanged(TObject*) {
  ClampItemIndex();
  RequestRepaint();
}

void TiRadioGroup::FontChanged(TObject*) {
  ClampItemIndex();
  RequestRepaint();
}

void TiRadioGroup::SetItemIndex(int32_t Value) {
  // The value held is left alone before clamping: a group that never had items holds its
  // constructor's 0, is written so and must read back so, not as -1.
  if (Value == itemIndex_) return;
  // Clamping example with 5 items: 9 becomes 4 and -5 becomes -1. The second comparison drops a
  // value that clamps to the current one.
  Value = std::min(std::max(Value, -1), items_->Count() - 1);
  if (Value == itemIndex_) return;
  itemIndex_ = Value;
  // The pressed mark follows the selection, so a held arrow key draws the newly selected mark
  // pressed until the key is released.
  pressedItem_ = Value;
  RequestRepaint();
  DoChange();
}

void TiRadioGroup::SetColumns(int32_t Value) {
  if (Value <= 0 || Value == columns_) return;
  columns_ = Value;
  RequestRepaint();
}

void TiRadioGroup::DoChange() {
  // Changes made while streaming notify nobody.
  if (IsStreaming()) return;
  OnPropertyChanged(this, "ItemIndex");
  OnChange(this);
  // userChange_ is set only around the selection in HandleMouseUp, so keyboard and code changes
  // never raise OnChangeUser.
  if (userChange_) OnChangeUser(this);
}

int32_t TiRadioGroup::ItemAt(int32_t X, int32_t Y) const { return RadioGroupItemAt(layout_, columns_, X, Y); }

TPoint TiRadioGroup::ItemCenter(int32_t Index) const { return RadioGroupItemCenter(layout_, Index); }

// ============================================================================ input ===========

void TiRadioGroup::DoGotFocus() {
  TiCustomComponent::DoGotFocus();
  InvalidateNow();
}

void TiRadioGroup::DoLostFocus() {
  // Focus loss ends any press or held key, so no mark stays drawn pressed.
  pressed_ = false;
  keyHeld_ = false;
  RequestRepaint();
  TiCustomComponent::DoLostFocus();
}

void TiRadioGroup::WantSpecialKey(WORD& CharCode, LRESULT& Result) {
  // VK_LEFT through VK_DOWN covers all four arrow keys. Claiming them lets them reach
  // HandleKeyDown.
  if (CharCode >= VK_LEFT && CharCode <= VK_DOWN) Result = 1;
}

void TiRadioGroup::HandleKeyDown(WORD& Key, TShiftState) {
  keyHeld_ = true;
  const int32_t count = items_->Count();
  if (Key == VK_RIGHT || Key == VK_DOWN) {
    // Right and Down wrap from the last item to the first, and with no selection (-1) they select
    // item 0.
    if (count > 0) SetItemIndex(itemIndex_ + 1 > count - 1 ? 0 : itemIndex_ + 1);
    Key = 0;
  } else if (Key == VK_LEFT || Key == VK_UP) {
    // Left and Up wrap from the first item to the last, but do nothing with no selection. In both
    // branches the key is consumed even when nothing changes.
    if (count > 0 && itemIndex_ != -1) SetItemIndex(itemIndex_ - 1 < 0 ? count - 1 : itemIndex_ - 1);
    Key = 0;
  }
}

void TiRadioGroup::HandleKeyUp(WORD&, TShiftState) {
  keyHeld_ = false;
  RequestRepaint();
}

void TiRadioGroup::HandleMouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
  if (Button != mbLeft) return;
  FocusControlWindow(this);
  pressed_ = true;
  // This may be -1 or an index past the items, and then no mark draws pressed.
  pressedItem_ = ItemAt(X, Y);
  RequestRepaint();
}

void TiRadioGroup::HandleMouseMove(TShiftState, int32_t X, int32_t Y) {
  if (!pressed_) return;
  pressedItem_ = ItemAt(X, Y);
  RequestRepaint();
}

void TiRadioGroup::HandleMouseUp(TMouseButton, TShiftState, int32_t X, int32_t Y) {
  if (!pressed_) return;
  RequestRepaint();
  pressed_ = false;
  // A release selects only when it is over the same valid item that was pressed, so dragging off
  // an item cancels the click.
  if (pressedItem_ < 0 || pressedItem_ >= items_->Count() || ItemAt(X, Y) != pressedItem_) return;
  userChange_ = true;
  // Resets userChange_ even when a change handler throws, so later changes are not reported as
  // user changes.
  try {
    SetItemIndex(pressedItem_);
  } catch (...) {
    userChange_ = false;
    throw;
  }
  userChange_ = false;
}

// ============================================================================ painting ========

namespace {
// The 12 x 12 ring around a mark's face, row by row: the columns of its outer and inner circle.
// Pixels above the rising diagonal take the dark colours, the others the light ones.
struct TRadioRingRow {
  int8_t Outer[4];
  int8_t Inner[4];
};
constexpr TRadioRingRow kRadioRing[12] = {
    {{4, 5, 6, 7}, {-1, -1, -1, -1}},   {{2, 3, 8, 9}, {4, 5, 6, 7}},
    {{1, 10, -1, -1}, {2, 3, 8, 9}},    {{1, 10, -1, -1}, {2, 9, -1, -1}},
    {{0, 11, -1, -1}, {1, 10, -1, -1}}, {{0, 11, -1, -1}, {1, 10, -1, -1}},
    {{0, 11, -1, -1}, {1, 10, -1, -1}}, {{0, 11, -1, -1}, {1, 10, -1, -1}},
    {{1, 10, -1, -1}, {2, 9, -1, -1}},  {{1, 10, -1, -1}, {2, 3, 8, 9}},
    {{2, 3, 8, 9}, {4, 5, 6, 7}},       {{4, 5, 6, 7}, {-1, -1, -1, -1}},
};

void RadioRingPixel(TCanvas* Canvas, int32_t X, int32_t Y, TColor Color) {
  Canvas->GetPen()->SetColor(Color);
  Canvas->MoveTo(X, Y);
  // LineTo leaves out its end point, so this sets exactly one pixel.
  Canvas->LineTo(X + 1, Y);
}
}  // namespace

void TiRadioGroup::DrawMark(TCanvas* Canvas, TPoint Center, bool Pressed) {
  const int32_t x = Center.X, y = Center.Y;
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(Pressed ? clBtnFace : clWhite);
  // An 8 x 8 face around the centre, button face when pressed and white otherwise.
  Canvas->FillRect(TRect{x - 3, y - 4, x + 5, y + 4});
  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetWidth(1);
  // The ring's top-left corner, so the 12 x 12 ring spans x - 5 .. x + 6 and y - 6 .. y + 5.
  const int32_t bx = x - 5, by = y - 6;
  for (int32_t r = 0; r < 12; ++r) {
    for (int8_t c : kRadioRing[r].Outer)
      if (c >= 0) RadioRingPixel(Canvas, bx + c, by + r, r + c < 11 ? clBtnShadow : clBtnHighlight);
    for (int8_t c : kRadioRing[r].Inner)
      if (c >= 0) RadioRingPixel(Canvas, bx + c, by + r, r + c < 11 ? cl3DDkShadow : clBtnFace);
  }
}

void TiRadioGroup::PaintToCanvas(TCanvas* Canvas) {
  DrawBackGround(Canvas, GetBackGroundColor());
  Canvas->SetFont(font_.get());
  const int32_t aw = Canvas->TextWidth("A");
  const int32_t th = Canvas->TextHeight("ABC");
  // The frame's top edge runs through the middle of the caption's text height.
  const int32_t m = th / 2;
  const int32_t w = Width(), h = Height();

  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetWidth(1);
  Canvas->GetPen()->SetColor(clBtnShadow);
  // The shadow outline ends 2 pixels short of the right and bottom edges. The highlight lines
  // below run one pixel inside it at the top and left and along the outer right and bottom edges.
  const TPoint outline[5] = {{0, m}, {w - 2, m}, {w - 2, h - 2}, {0, h - 2}, {0, m}};
  Canvas->Polyline(outline, 5);
  Canvas->GetPen()->SetColor(clBtnHighlight);
  Canvas->MoveTo(1, m + 1);
  Canvas->LineTo(w - 2, m + 1);
  Canvas->MoveTo(1, m + 1);
  Canvas->LineTo(1, h - 1);
  Canvas->MoveTo(w - 1, m + 1);
  Canvas->LineTo(w - 1, h - 1);
  Canvas->MoveTo(w - 1, h - 1);
  Canvas->LineTo(0, h - 1);

  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(GetBackGroundColor());
  const TSize cs = Canvas->TextExtent(caption_);
  // Drawn with the background brush one 'A' width in, so the caption covers the frame line behind
  // it.
  Canvas->TextRect(TRect{aw, 0, aw + cs.cx, cs.cy}, aw, 0, caption_);

  const int32_t n = items_->Count();
  // Recomputed on every paint and kept for ItemAt and ItemCenter.
  layout_ = RadioGroupLayout(n, columns_, w, h, th);
  // With no items or columns, only the frame and caption are drawn.
  if (layout_.Rows == 0) return;
  const bool held = pressed_ || keyHeld_;
  TRect focusText{};
  for (int32_t i = 0; i < n; ++i) {
    const TPoint c = ItemCenter(i);
    DrawMark(Canvas, c, held && i == pressedItem_);
    const AnsiString text = items_->Strings(i);
    const TSize ts = Canvas->TextExtent(text);
    // The text starts 12 pixels right of the mark's centre and is centred on it vertically.
    TRect tr{c.X + 12, c.Y - ts.cy / 2, c.X + 12 + ts.cx, c.Y + ts.cy / 2};
    Canvas->GetBrush()->SetStyle(bsClear);
    DrawTextFlags(Canvas, text, tr, itfLeft | itfVCenter | itfSingleLine | itfNoClip);
    if (i == itemIndex_) {
      Canvas->GetPen()->SetColor(clBlack);
      Canvas->GetBrush()->SetStyle(bsSolid);
      Canvas->GetBrush()->SetColor(clBlack);
      // A small black dot marks the selected item.
      Canvas->Ellipse(c.X - 1, c.Y - 2, c.X + 3, c.Y + 2);
    }
    // While the mouse is held, the focus frame follows the pressed item, otherwise the selection.
    // If neither matches an item, focusText stays empty and no frame is drawn.
    if (i == (pressed_ ? pressedItem_ : itemIndex_)) focusText = tr;
  }
  if (HasFocus() && !focusText.IsEmpty()) {
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(GetBackGroundColor());
    Canvas->GetFont()->SetColor(clBlack);
    DrawFocusFrame(Canvas,
                   TRect{focusText.Left - 1, focusText.Top - 1, focusText.Right + 1, focusText.Bottom + 3});
  }
}
