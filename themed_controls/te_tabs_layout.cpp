// The tab control's geometry: tab sizes, the rows of tabs, the rows' places around the body,
// the rectangles of tabs, body, pages and scroll buttons, and the scroll position of one row.
//
// Sections: sizes / rows / rectangles / single-line scrolling.
#include <algorithm>

#include "platform/runtime/Strings.h"
#include "themed_controls/te_tabs.h"

namespace {

// Strict overlap on both axes: rectangles that only share an edge do not meet. For example,
// A.Right = 10 and B.Left = 10 gives max 10 < min 10, which is false.
bool TabRectsMeet(const TRect& A, const TRect& B) {
  return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) && std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}


}  // namespace

// ============================================================================ sizes

TCanvas* TTeCustomTabControl::MeasureCanvas() {
  // The bitmap is made on first use and kept. The font is set on every call, so a changed Font is
  // measured at once.
  if (!measure_) measure_ = std::make_unique<TBitmap>();
  TCanvas* canvas = measure_->GetCanvas();
  canvas->SetFont(GetFont());
  return canvas;
}

int32_t TTeCustomTabControl::SideMargin() {
  switch (tabPosition_) {
    case tpTop:
      return GetTopMargin();
    case tpBottom:
      return GetBottomMargin();
    case tpLeft:
      return GetLeftMargin();
    default:
      return GetRightMargin();
  }
}

// A positive TabHeight wins. Otherwise the height is the text height of "Pq" plus 4, raised to the
// image height plus 4 when images are set. For example, text 13 and images 16 high give max(17,
// 20) = 20.
int32_t TTeCustomTabControl::CalcTabHeight() {
  if (tabHeight_ > 0) return tabHeight_;
  int32_t h = MeasureCanvas()->TextHeight("Pq") + 4;
  if (images_) h = std::max(h, images_->GetHeight() + 4);
  return h;
}

// A nonzero TabWidth is returned as it is. Otherwise the width is text plus 12, plus the image
// width when the tab's page has an image, and never less than twice the height plus side margin.
// For example, text 10, height 17 and margin 2 give max(22, 38) = 38.
int32_t TTeCustomTabControl::CalcTabWidth(int32_t Index) {
  if (Index < 0 || Index >= tabs_->Count()) return 0;
  if (tabWidth_ != 0) return tabWidth_;
  int32_t w = GetWideTextWidth(MeasureCanvas(), AnsiToWide(tabs_->Get(Index)), 0) + 12;
  if (usePages_ && images_) {
    int32_t p = TabToPageIndex(Index);
    if (p >= 0 && p < pages_->Count() && pages_->Page(p)->GetImageIndex() >= 0) w += images_->GetWidth();
  }
  int32_t least = 2 * (CalcTabHeight() + SideMargin());
  return std::max(w, least);
}

void TTeCustomTabControl::GetScrollButtonSize(TSize& Size) {
  // The buttons are square, each side twice the font size.
  Size.cx = GetFont()->GetSize() * 2;
  Size.cy = Size.cx;
}

// Natural widths, not justified ones, of the half-open range; 0 when First >= Last.
int32_t TTeCustomTabControl::TabWidthSum(int32_t First, int32_t Last) {
  int32_t sum = 0;
  for (int32_t i = First; i < Last; ++i) sum += CalcTabWidth(i);
  return sum;
}

// ============================================================================ rows

void TTeCustomTabControl::LayoutRows() {
  int32_t count = tabs_->Count();
  // With no tabs, rows_ and rowCount_ keep their last values.
  if (count == 0) return;
  // The length along the tab side less the left and right margins, whichever side the tabs stand
  // on.
  int32_t a = (TabsAlongWidth(tabPosition_) ? Width() : Height()) - GetLeftMargin() - GetRightMargin();
  // As many rows as the tabs need: a narrow control may break every tab onto its own row.
  rows_.clear();
  // Closes the row start..last of natural width w and shares out the unused length: Extra to each
  // tab and the remainder, Rest, to the last tab. A row's justified widths therefore add up to a
  // exactly, e.g. a = 200, w = 170 and four tabs give Extra 7 and Rest 2. A row wider than a gets
  // a negative share.
  auto close = [&](int32_t last, int32_t start, int32_t w) {
    int32_t n = last + 1 - start;
    TRowInfo row;
    row.LastTab = last;
    row.Extra = n > 0 ? (a - w) / n : 0;
    row.Rest = (a - w) - row.Extra * n;
    rows_.push_back(row);
  };
  // Rows fill greedily from tab 0. A tab joins the current row only while the sum stays strictly
  // below a, so a row that would exactly fill a breaks before its last tab. A tab wider than a
  // forms a row of its own.
  int32_t w = CalcTabWidth(0), start = 0;
  for (int32_t j = 1; j < count; ++j) {
    int32_t next = CalcTabWidth(j);
    if (w + next < a) {
      w += next;
      continue;
    }
    close(j - 1, start, w);
    w = next;
    start = j;
  }
  close(count - 1, start, std::max(w, 0));
  rowCount_ = int32_t(rows_.size());
}

// A single-line control counts one row, whatever rows_ holds.
int32_t TTeCustomTabControl::GetRowCount() const { return multiLine_ ? rowCount_ : 1; }

// Returns the row whose LastTab range holds Index. Indexes in no later row, -1 and tabs past the
// laid-out rows among them, fall to row 0. The result is -1 only when multi-line and no rows were
// ever counted.
int32_t TTeCustomTabControl::RowOfTab(int32_t Index) const {
  int32_t rc = GetRowCount();
  if (rc == 0) return -1;
  int32_t rows = std::min(rc, int32_t(rows_.size()));
  for (int32_t r = 1; r < rows; ++r)
    if (Index > rows_[size_t(r - 1)].LastTab && Index <= rows_[size_t(r)].LastTab) return r;
  return 0;
}

int32_t TTeCustomTabControl::GetJustifiedTabWidth(int32_t Index) {
  int32_t w = CalcTabWidth(Index);
  // Justification applies only to multi-line, non-ragged tabs without a fixed TabWidth.
  if (raggedRight_ || tabWidth_ != 0 || !multiLine_) return w;
  int32_t r = RowOfTab(Index);
  if (r < 0 || r >= int32_t(rows_.size())) return w;
  const TRowInfo& row = rows_[size_t(r)];
  return w + row.Extra + (Index == row.LastTab ? row.Rest : 0);
}

// Gives the distance in tab heights from the body edge to a row's outer edge; the selected tab's
// row is nearest the body at one height. Without ScrollOpposite, rows before it wrap beyond the
// last row: with three rows and row 1 selected, row 1 is h, row 2 is 2h and row 0 is 3h. With
// ScrollOpposite, rows before it stand on the other side, nearest first: with row 2 selected, row
// 1 is h and row 0 is 2h.
int32_t TTeCustomTabControl::GetRowOffset(int32_t Row) {
  int32_t ra = RowOfTab(tabIndex_), rc = GetRowCount(), h = CalcTabHeight();
  if (scrollOpposite_) return (Row >= ra ? Row - ra + 1 : ra - Row) * h;
  return (Row >= ra ? Row - ra + 1 : Row + rc - ra + 1) * h;
}

bool TTeCustomTabControl::IsOppositeRow(int32_t Index) const {
  return multiLine_ && scrollOpposite_ && RowOfTab(Index) < RowOfTab(tabIndex_);
}

int32_t TTeCustomTabControl::GetTabAreaSize() {
  if (tabs_->Count() == 0) return 0;
  int32_t rc = GetRowCount();
  // With ScrollOpposite, only the selected tab's row and the rows after it stand on the tab side.
  int32_t rows = scrollOpposite_ ? rc - RowOfTab(tabIndex_) : rc;
  return CalcTabHeight() * rows + SideMargin();
}

int32_t TTeCustomTabControl::GetOppositeAreaSize() {
  return scrollOpposite_ ? RowOfTab(tabIndex_) * CalcTabHeight() : 0;
}

// ============================================================================ rectangles

void TTeCustomTabControl::GetBodyRect(TRect& R) {
  // The whole control less the tab area on the tab side and the opposite rows on the other side.
  R = {0, 0, Width(), Height()};
  int32_t area = GetTabAreaSize(), opposite = GetOppositeAreaSize();
  switch (tabPosition_) {
    case tpTop:
      R.Top += area;
      R.Bottom -= opposite;
      break;
    case tpBottom:
      R.Bottom -= area;
      R.Top += opposite;
      break;
    case tpLeft:
      R.Left += area;
      R.Right -= opposite;
      break;
    case tpRight:
      R.Right -= area;
      R.Left += opposite;
      break;
  }
}

void TTeCustomTabControl::AdjustClientRect(TRect& Rect) {
  // The rows follow the tabs, which may have changed since the last paint.
  LayoutRows();
  TRect body;
  GetBodyRect(body);
  // One pixel inside the body's margins: the rectangle given to aligned children, the pages among
  // them.
  Rect = {body.Left + GetLeftMargin() + 1, body.Top + GetTopMargin() + 1, body.Right - GetRightMargin() - 1,
          body.Bottom - GetBottomMargin() - 1};
}

void TTeCustomTabControl::GetTabRect(int32_t Index, TRect& R) {
  LayoutRows();
  // s is the tab's offset along its row. Multi-line, it is the justified widths of the earlier
  // tabs in the row. Single-line, it is the natural widths from firstTab_, negative for tabs
  // scrolled off before it, e.g. firstTab_ 2 and Index 0 give -(w0 + w1).
  int32_t s = 0;
  if (multiLine_) {
    int32_t r = RowOfTab(Index);
    int32_t first = r > 0 && r - 1 < int32_t(rows_.size()) ? rows_[size_t(r - 1)].LastTab + 1 : 0;
    for (int32_t i = first; i < Index; ++i) s += GetJustifiedTabWidth(i);
  } else {
    s = Index >= firstTab_ ? TabWidthSum(firstTab_, Index) : -TabWidthSum(Index, firstTab_);
  }
  TTabPosition side = tabPosition_;
  // c is the depth of the area the row stands in and d is the row's offset. Each tab reaches from
  // its row's outer edge at c - d to one margin past the body edge, so outer rows' rectangles
  // cover the rows inside them. For example, top side, one row, height 17 and margin 2 give c =
  // 19, d = 17, Top 2 and Bottom 21.
  int32_t d = GetRowOffset(RowOfTab(Index)), c;
  if (IsOppositeRow(Index)) {
    side = OppositeTabSide(tabPosition_);
    c = GetOppositeAreaSize();
  } else {
    c = GetTabAreaSize();
  }
  int32_t w = GetJustifiedTabWidth(Index), width = Width(), height = Height();
  switch (side) {
    case tpTop:
      R.Left = s + GetLeftMargin();
      R.Right = R.Left + w;
      R.Top = c - d;
      R.Bottom = c + GetTopMargin();
      break;
    case tpBottom:
      R.Left = s + GetLeftMargin();
      R.Right = R.Left + w;
      R.Bottom = height - (c - d);
      R.Top = height - c - GetBottomMargin();
      break;
    case tpLeft:
      R.Left = c - d;
      R.Right = c + GetLeftMargin();
      R.Top = s + GetTopMargin();
      R.Bottom = R.Top + w;
      break;
    case tpRight:
      R.Right = width - (c - d);
      R.Left = width - c - GetRightMargin();
      R.Top = s + GetTopMargin();
      R.Bottom = R.Top + w;
      break;
  }
}

void TTeCustomTabControl::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  TTeCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Only a change in the row count moves the body, so only then is the control realigned and
  // repainted. Single-line controls and a control without its tab list skip this.
  if (!multiLine_ || !tabs_) return;
  int32_t old = rowCount_;
  LayoutRows();
  if (rowCount_ == old) return;
  Realign();
  Invalidate();
}

// ============================================================================ single-line scrolling

void TTeCustomTabControl::GetScrollLeftRect(TRect& R) {
  TSize b;
  GetScrollButtonSize(b);
  // The buttons sit side by side at the right end of the strip, level with its body edge; for
  // tpTop the button's bottom is the tab area less the top margin.
  int32_t t = tabPosition_ == tpTop ? GetTabAreaSize() - b.cy - GetTopMargin()
                                    : Height() + GetBottomMargin() - GetTabAreaSize();
  R = {Width() - 2 * b.cx, t, Width() - b.cx, t + b.cy};
}

void TTeCustomTabControl::GetScrollRightRect(TRect& R) {
  // The right button runs from the left button's right edge to the control's right edge.
  GetScrollLeftRect(R);
  R.Left = R.Right;
  R.Right = Width();
}

bool TTeCustomTabControl::ScrollButtonsVisible() {
  // Only a single-line strip along the width with at least two tabs scrolls. The buttons show once
  // the strip is scrolled, or when the last tab ends past the right edge.
  if (!TabsAlongWidth(tabPosition_) || tabs_->Count() < 2 || multiLine_) return false;
  if (firstTab_ >= 1) return true;
  TRect last;
  GetTabRect(tabs_->Count() - 1, last);
  return last.Right > Width();
}

bool TTeCustomTabControl::ScrollLeftButtonAt(int32_t X, int32_t Y) {
  if (!ScrollButtonsVisible()) return false;
  TRect r;
  GetScrollLeftRect(r);
  return r.Contains({X, Y});
}

bool TTeCustomTabControl::ScrollRightButtonAt(int32_t X, int32_t Y) {
  if (!ScrollButtonsVisible()) return false;
  TRect r;
  GetScrollRightRect(r);
  return r.Contains({X, Y});
}

int32_t TTeCustomTabControl::GetLastVisibleTab(bool Strict) {
  int32_t count = tabs_->Count();
  if (count == 0) return -1;
  int32_t a = TabsAlongWidth(tabPosition_) ? Width() - GetLeftMargin() - GetRightMargin()
                                       : Height() - GetTopMargin() - GetBottomMargin();
  // Counts natural widths from firstTab_ while whole tabs fit, then takes the tab cut by the end.
  // For example, a = 200 and widths 80, 80, 80 give firstTab_ + 2.
  int32_t i = firstTab_, w = CalcTabWidth(i);
  while (i + 1 < count && w + CalcTabWidth(i + 1) <= a) w += CalcTabWidth(++i);
  // The tab cut by the end of the row.
  if (i + 1 < count) ++i;
  // Strict mode steps back to the last tab that ends inside the control and meets neither button;
  // the result is 0 if none does.
  if (!Strict) return i;
  TRect left, right;
  GetScrollLeftRect(left);
  GetScrollRightRect(right);
  for (; i > 0; --i) {
    TRect r;
    GetTabRect(i, r);
    if (r.Right <= Width() && !TabRectsMeet(r, left) && !TabRectsMeet(r, right)) break;
  }
  return i;
}

void TTeCustomTabControl::ScrollIntoView() {
  // Each loop ends at the selected tab itself: a tab wider than the strip meets the buttons
  // whatever the scroll position.
  TRect left, right;
  GetScrollLeftRect(left);
  GetScrollRightRect(right);
  while (firstTab_ < tabIndex_ && ScrollButtonsVisible()) {
    TRect r;
    GetTabRect(tabIndex_, r);
    if (!TabRectsMeet(r, left) && !TabRectsMeet(r, right)) break;
    ++firstTab_;
  }
  // A selected tab before the first shown one becomes the first shown tab; a selection of -1 gives
  // 0.
  if (tabIndex_ < firstTab_) firstTab_ = std::max(tabIndex_, 0);
  if (multiLine_) return;
  // Single-line, the strip advances until the strictly visible last tab reaches the selected one.
  // A result of 0 means no tab fits, so advancing would not help.
  while (firstTab_ < tabIndex_) {
    int32_t last = GetLastVisibleTab(true);
    if (last == 0 || last >= tabIndex_) break;
    ++firstTab_;
  }
}

void TTeCustomTabControl::ScrollTabs(int32_t Delta) {
  // Delta counts tabs. The result is clamped to 0..count-1, and an empty list leaves -1.
  if (Delta == 0) return;
  int32_t count = tabs_->Count();
  if (count == 0) {
    firstTab_ = -1;
  } else {
    firstTab_ += Delta;
    if (firstTab_ < 0) {
      firstTab_ = 0;
    } else {
      if (firstTab_ > count - 1) firstTab_ = count - 1;
      // Never leave empty space after a last tab that is fully in view.
      bool back = false;
      // Steps back while the last tab is strictly visible, then one step forward, so firstTab_
      // ends on the smallest position checked where the last tab was fully shown. For example,
      // with count 5, Delta lands on 4, and the last tab is visible at 4, 3 and 2 but not at 1:
      // the loop stops at 1 and the result is 2. Position 0 is never checked, so reaching it gives
      // 1.
      while (firstTab_ > 0 && GetLastVisibleTab(true) == count - 1) {
        --firstTab_;
        back = true;
      }
      if (back) ++firstTab_;
    }
  }
  RepaintTabs();
}
