// The tab control's painting (tabs, body, scroll buttons, the strip redrawn alone), the sheets'
// background, and the mouse, keyboard and scroll-button timer.
//
// Sections: painting / strip repaint / sheet painting / hit test and mouse / keyboard and
// messages.
#include <algorithm>

#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_tabs.h"
#include "themed_controls/te_winxp.h"

namespace {

// Grows the rect by D on every side, and a negative D shrinks it. For example, D=2 on {10,5,50,25}
// gives {8,3,52,27}.
void InflateTab(TRect& R, int32_t D) { R = {R.Left - D, R.Top - D, R.Right + D, R.Bottom + D}; }

// Leaves the pen at X2,Y2, so a following DrawLineTo continues from that end. The corner lambdas
// in PaintTabFace rely on this.
void TabLine(TCanvas* Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor Color) {
  CanvasMoveTo(Canvas, X1, Y1);
  DrawLineTo(Canvas, X2, Y2, Color);
}

// Points a canvas at another DC for a scope and gives it back its own.
struct TTabCanvasOn {
  // The canvas whose handle is swapped for the scope.
  TCanvas* Canvas;
  // The handle the canvas had before. It is null when the canvas had none, so the destructor then
  // leaves it with no handle.
  HDC Old;
  TTabCanvasOn(TCanvas* canvas, HDC dc) : Canvas(canvas), Old(canvas->HandleAllocated() ? canvas->GetHandle() : nullptr) {
    Canvas->SetHandle(dc);
  }
  ~TTabCanvasOn() { Canvas->SetHandle(Old); }
  // Copying is deleted so that each swap is undone exactly once.
  TTabCanvasOn(const TTabCanvasOn&) = delete;
  TTabCanvasOn& operator=(const TTabCanvasOn&) = delete;
};

// Pairs with RestoreTabCanvas. The canvas is refreshed before the DC is saved and again before it
// is restored, and the returned SaveDC level is what RestoreTabCanvas hands back.
int SaveTabCanvas(TCanvas* Canvas) {
  Canvas->Refresh();
  return SaveDC(Canvas->GetHandle());
}

void RestoreTabCanvas(TCanvas* Canvas, int Saved) {
  Canvas->Refresh();
  RestoreDC(Canvas->GetHandle(), Saved);
}

}  // namespace

// ============================================================================ painting

void TTeCustomTabControl::PaintContent() {
  // Without a tabs list nothing is painted at all, not even the background.
  if (!tabs_) return;
  TCanvas* canvas = Canvas();
  // The captions are drawn in the canvas font the painting leaves: the control's, also after it
  // changed (a form resizer scales it).
  canvas->SetFont(GetFont());
  // At design time the base always paints the background, whatever tabTransparent_ says.
  if (ComponentState().Contains(csDesigning)) {
    TTeCustomControl::PaintContent();
  } else {
    // The DC is saved so that ExcludeClipRect's clipping ends with the background and does not cut
    // the body and tabs painted below.
    int saved = SaveTabCanvas(canvas);
    // When transparent, the body area is clipped out, so the parent's background shows only around
    // the tabs; PaintBody fills the body afterwards.
    if (tabTransparent_) {
      TRect r = GetClientRect();
      AdjustClientRect(r);
      ExcludeClipRect(canvas->GetHandle(), r.Left, r.Top, r.Right, r.Bottom);
      PaintParentBackground(canvas->GetHandle());
    } else {
      TTeCustomControl::PaintContent();
    }
    RestoreTabCanvas(canvas, saved);
  }
  // Inactive tabs go first, the body then covers their edges, and the active tab goes last so it
  // lies over the body and joins it. The scroll buttons go above everything.
  PaintTabs(false);
  PaintBody();
  PaintTabs(true);
  if (ScrollButtonsVisible()) {
    PaintScrollLeftButton();
    PaintScrollRightButton();
  }
}

void TTeCustomTabControl::PaintTabs(bool ActiveOnly) {
  // Rows are laid out on every paint, so rows_ and rowCount_ match the current size and tabs
  // before they are read.
  LayoutRows();
  int32_t count = tabs_->Count();
  if (count == 0) return;
  if (ActiveOnly) {
    // An out-of-range tabIndex_, such as -1, paints nothing here.
    if (tabIndex_ >= 0 && tabIndex_ < count) PaintTab(tabIndex_);
    return;
  }
  if (!multiLine_) {
    // Only tabs from firstTab_ to the last visible one are painted, clamped to the list. The
    // active tab is skipped because the ActiveOnly pass draws it.
    int32_t last = std::min(GetLastVisibleTab(false), count - 1);
    for (int32_t i = std::max(firstTab_, 0); i <= last; ++i)
      if (i != tabIndex_) PaintTab(i);
    return;
  }
  // The count is clamped to rows_ so that the row lambda never indexes past the vector.
  int32_t rc = std::min(rowCount_, int32_t(rows_.size()));
  if (rc <= 0) return;
  // Farthest rows first: nearer rows cover what they overlap of farther ones.
  auto row = [&](int32_t r) {
    // A row runs from the tab after the previous row's LastTab up to its own LastTab. For example,
    // with LastTab values 3 and 7, row 1 covers tabs 4 to 7.
    int32_t first = r > 0 ? rows_[size_t(r - 1)].LastTab + 1 : 0;
    for (int32_t i = first; i <= rows_[size_t(r)].LastTab; ++i) PaintTab(i);
  };
  // This is the active tab's row, or 0 when no tab is active.
  int32_t ra = std::max(RowOfTab(tabIndex_), 0);
  // For example, with rc=3 and ra=1, rows are painted in the order 0, 2, 1, so the active row ends
  // on top.
  if (!scrollOpposite_) {
    for (int32_t r = ra - 1; r >= 0; --r) row(r);
    for (int32_t r = rc - 1; r >= ra; --r) row(r);
  } else {
    // For example, with rc=3 and ra=1, the order is 2, 1, 0.
    for (int32_t r = rc - 1; r >= ra; --r) row(r);
    for (int32_t r = 0; r < ra; ++r) row(r);
  }
}

void TTeCustomTabControl::PaintTab(int32_t Index) {
  if (Index < 0) return;
  Canvas()->SetFont(GetFont());
  TRect r;
  GetTabRect(Index, r);
  // A tab in an opposite row takes the shape of the opposite side.
  TTabPosition side = IsOppositeRow(Index) ? OppositeTabSide(tabPosition_) : tabPosition_;
  // Owner drawing gets the whole rect and the selection flag; no face, image or text is drawn
  // here.
  if (ownerDraw_) {
    DrawTab(Index, r, Index == tabIndex_);
    return;
  }
  PaintTabFace(Index, side, r);
  if (usePages_ && images_) {
    // The page's image must be in the list (its page index says nothing of the list's size).
    int32_t p = TabToPageIndex(Index);
    int32_t image = p >= 0 ? pages_->Page(p)->GetImageIndex() : -1;
    if (image >= 0 && image < images_->Count()) {
      PaintTabImage(Index, side, r);
      int32_t h = CalcTabHeight();
      // The text area is moved past the image square of CalcTabHeight pixels. The image is at the
      // left for horizontal strips, at the bottom for tpLeft and at the top otherwise, matching
      // where PaintTabImage puts it.
      if (TabsAlongWidth(side))
        r.Left += h;
      else if (side == tpLeft)
        r.Bottom -= h;
      else
        r.Top += h;
    }
  }
  // Text is drawn only if more than 8 pixels remain along the strip's direction, measured for the
  // control's own tab position.
  if ((TabsAlongWidth(tabPosition_) ? r.Width() : r.Height()) > 8) PaintTabText(Index, side, r);
}

// R is a copy, so the adjustments below do not reach the caller.
void TTeCustomTabControl::PaintTabFace(int32_t Index, TTabPosition Side, TRect R) {
  TCanvas* canvas = Canvas();
  bool selected = Index == tabIndex_;
  if (VisualStylesActive() && GetAllowVisualStyles()) {
    // Unselected tabs are narrowed across the strip by the left margin, so the selected tab stands
    // out beyond them.
    if (!selected) {
      int32_t m = GetLeftMargin();
      if (TabsAlongWidth(Side)) {
        R.Top += m;
        R.Bottom -= m;
      } else {
        R.Left += m;
        R.Right -= m;
      }
    }
    // The first tab of a horizontal strip is stretched to start at x=0.
    if (Index == 0 && TabsAlongWidth(Side)) R.Left = 0;
    // The order of the tests sets priority: disabled before selected, and selected before hot.
    int32_t state = !GetEnabled() ? 4 : selected ? 3 : Index == hotTab_ ? 2 : 1;
    DrawVisualStylePart(this, canvas, u"Tab", 1, state, R);
    return;
  }
  if (selected) {
    // The selected tab grows by 2 on every side, then the side facing the body is pulled back. For
    // tpTop, {10,0,60,20} becomes {8,-2,62,20}.
    InflateTab(R, 2);
    switch (Side) {
      case tpTop:
        R.Bottom -= 2;
        break;
      case tpBottom:
        R.Top += 2;
        break;
      case tpLeft:
        R.Right -= 2;
        break;
      case tpRight:
        R.Left += 2;
        break;
    }
  }
  const int32_t l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  switch (Side) {
    case tpTop:
      // The rounded fill is followed by a plain fill from t+2 down, which squares off the tab's
      // lower corners.
      FillRoundRect(canvas, {l + 1, t + 1, r - 1, b}, 4, clBtnFace);
      FillRectColor(canvas, {l + 1, t + 2, r - 1, b}, clBtnFace);
      break;
    case tpBottom:
      FillRoundRect(canvas, {l + 1, t, r - 1, b}, 4, clBtnFace);
      FillRectColor(canvas, {l + 1, t + 2, r - 1, b}, clBtnFace);
      break;
    case tpLeft:
      FillRoundRect(canvas, {l, t + 1, r, b - 1}, 4, clBtnFace);
      FillRectColor(canvas, {l + 2, t + 1, r, b}, clBtnFace);
      break;
    case tpRight:
      FillRoundRect(canvas, {l, t + 1, r, b - 1}, 4, clBtnFace);
      FillRectColor(canvas, {l, t + 1, r - 2, b - 1}, clBtnFace);
      break;
  }
  // A focus rectangle appears only on the selected tab while the control holds focus. It is inset
  // by the margins plus one pixel.
  if (selected && HasFocus()) {
    int32_t lm = GetLeftMargin(), tm = GetTopMargin();
    DrawFocusRectColor(canvas, {l + lm + 1, t + tm + 1, r - lm - 1, b - tm - 1}, clBtnFace);
  }
  auto topLeft = [&] { TabLine(canvas, l, t + 2, l + 3, t - 1, clBtnHighlight); };
  auto topRight = [&] {
    TabLine(canvas, r - 3, t, r - 2, t + 1, clBtnHighlight);
    // This continues from r-2,t+1, where the previous TabLine left the pen.
    DrawLineTo(canvas, r, t + 3, cl3DDkShadow);
    TabLine(canvas, r - 2, t + 2, r - 1, t + 2, clBtnShadow);
  };
  auto bottomRight = [&] {
    TabLine(canvas, r - 1, b - 3, r - 4, b, cl3DDkShadow);
    TabLine(canvas, r - 2, b - 3, r - 4, b - 1, clBtnShadow);
  };
  auto bottomLeft = [&] {
    TabLine(canvas, l, b - 3, l + 2, b - 1, clBtnHighlight);
    // These two segments chain on from the pen position TabLine left at l+2,b-1.
    DrawLineTo(canvas, l + 2, b - 2, cl3DDkShadow);
    DrawLineTo(canvas, l + 2, b - 3, clBtnShadow);
  };
  // Dark double lines: the outer one in cl3DDkShadow, the inner one in clBtnShadow.
  auto darkVertical = [&](int32_t y1, int32_t y2) {
    TabLine(canvas, r - 1, y1, r - 1, y2, cl3DDkShadow);
    TabLine(canvas, r - 2, y1, r - 2, y2, clBtnShadow);
  };
  auto darkBottom = [&](int32_t x1, int32_t x2) {
    TabLine(canvas, x1, b - 1, x2, b - 1, cl3DDkShadow);
    TabLine(canvas, x1, b - 2, x2, b - 2, clBtnShadow);
  };
  // Light edges go on the left and top and dark ones on the right and bottom. Each side leaves out
  // the edge that meets the body.
  switch (Side) {
    case tpTop:
      TabLine(canvas, l + 3, t, r - 3, t, clBtnHighlight);
      TabLine(canvas, l, t + 3, l, b - 1, clBtnHighlight);
      darkVertical(t + 3, b - 1);
      topLeft();
      topRight();
      break;
    case tpBottom:
      TabLine(canvas, l, t, l, b - 3, clBtnHighlight);
      darkVertical(t + 1, b - 3);
      darkBottom(l + 3, r - 3);
      bottomLeft();
      bottomRight();
      break;
    case tpLeft:
      TabLine(canvas, l + 3, t, r - 1, t, clBtnHighlight);
      TabLine(canvas, l, t + 3, l, b - 3, clBtnHighlight);
      darkBottom(l + 3, r - 1);
      topLeft();
      bottomLeft();
      break;
    case tpRight:
      TabLine(canvas, l, t, r - 3, t, clBtnHighlight);
      darkVertical(t + 3, b - 3);
      darkBottom(l + 1, r - 3);
      topRight();
      bottomRight();
      break;
  }
}

void TTeCustomTabControl::PaintTabImage(int32_t Index, TTabPosition Side, TRect R) {
  // With the net 3-pixel inset below, the selected tab's image ends up 2 pixels in from its edge,
  // against 3 for other tabs.
  if (Index == tabIndex_) InflateTab(R, 1);
  TTeCustomTabSheet* page = GetPage(TabToPageIndex(Index));
  if (!page || !images_) return;
  InflateTab(R, -3);
  int32_t h = CalcTabHeight();
  switch (Side) {
    case tpTop:
    case tpBottom:
      // The image gets a square of CalcTabHeight at the tab's left end, bottom-left corner or
      // top-right corner, depending on the side. Only the square's top-left corner is passed to
      // Draw.
      R.Right = R.Left + h;
      break;
    case tpLeft:
      R = {R.Left, R.Bottom - h, R.Left + h, R.Bottom};
      break;
    case tpRight:
      R = {R.Right - h, R.Top, R.Right, R.Top + h};
      break;
  }
  images_->Draw(Canvas(), R.Left, R.Top, page->GetImageIndex(), true);
}

void TTeCustomTabControl::PaintTabText(int32_t Index, TTabPosition Side, TRect R) {
  TCanvas* canvas = Canvas();
  canvas->SetFont(GetFont());
  bool selected = Index == tabIndex_;
  if (selected) InflateTab(R, 1);
  // Hot tracking recolours only the tab under the mouse.
  if (hotTrack_ && Index == hotTab_) canvas->GetFont()->SetColor(clHighlight);
  // Unselected top tabs move their caption down one pixel.
  if (Side == tpTop && !selected) R.Top += 1;
  if (selected) InflateTab(R, -1);
  int32_t h = CalcTabHeight();
  // The caption is centred in a band CalcTabHeight deep, taken from the tab's outer edge.
  switch (Side) {
    case tpTop:
      R.Bottom = R.Top + h;
      break;
    case tpBottom:
      R.Top = R.Bottom - h;
      break;
    case tpLeft:
      R.Right = R.Left + h;
      break;
    case tpRight:
      R.Left = R.Right - h;
      break;
  }
  // The flags pass through the bidi mode, so right-to-left reading adjusts the centring.
  UINT flags = UINT(DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  WideString text = AnsiToWide(tabs_->Get(Index));
  // Vertical strips draw the text turned 90 degrees; tpRight selects the other turning direction.
  if (TabsAlongWidth(Side))
    DrawWideText(canvas, text, R, flags);
  else
    DrawTextRotated90(canvas, text, R, flags, Side == tpRight);
}

void TTeCustomTabControl::PaintBody() {
  TCanvas* canvas = Canvas();
  TRect r;
  GetBodyRect(r);
  if (VisualStylesActive() && GetAllowVisualStyles()) {
    // With visual styles the themed part replaces both the fill and the frames.
    DrawVisualStylePart(this, canvas, u"Tab", 9, 1, r);
    return;
  }
  FillRectColor(canvas, r, clBtnFace);
  // The classic body is a two-pixel bevel: an outer highlight and dark-shadow frame, then a face
  // and shadow frame one pixel inside.
  DrawFrame3D(canvas, r, clBtnHighlight, cl3DDkShadow);
  InflateTab(r, -1);
  DrawFrame3D(canvas, r, clBtnFace, clBtnShadow);
}

namespace {

void PaintScrollButton(TTeCustomTabControl* Control, const TRect& R, bool Left, bool Pressed, bool Hot) {
  TCanvas* canvas = Control->Canvas();
  if (VisualStylesActive() && Control->GetAllowVisualStyles()) {
    // Disabled takes priority over pressed, and pressed over hot. The right-pointing states are
    // the left ones offset by 4.
    int32_t state = !Control->GetEnabled() ? 12 : Pressed ? 11 : Hot ? 10 : 9;
    DrawVisualStylePart(Control, canvas, u"ScrollBar", 1, Left ? state : state + 4, R);
    return;
  }
  // The classic look uses the system frame control, which has no hot appearance.
  RECT rc = R;
  DrawFrameControl(canvas->GetHandle(), &rc, DFC_SCROLL,
                   (Left ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT) | (Pressed ? DFCS_PUSHED : 0));
}

}  // namespace

void TTeCustomTabControl::PaintScrollLeftButton() {
  TRect r;
  GetScrollLeftRect(r);
  PaintScrollButton(this, r, true, IsScrollLeftPressed(), hotScrollLeft_);
}

void TTeCustomTabControl::PaintScrollRightButton() {
  TRect r;
  GetScrollRightRect(r);
  PaintScrollButton(this, r, false, IsScrollRightPressed(), hotScrollRight_);
}

// ============================================================================ strip repaint

void TTeCustomTabControl::RepaintTabs() {
  if (!tabs_ || !Parent() || !HandleAllocated()) return;
  // At design time, or with any buffered performance mode, the whole control is simply invalidated
  // instead of the strip being redrawn.
  if (ComponentState().Contains(csDesigning) || GetPerformance() != kspNoBuffer) {
    Invalidate();
    return;
  }
  TRect r{};
  bool any = false;
  // This builds the union of all non-empty tab rects.
  for (int32_t i = 0; i < tabs_->Count(); ++i) {
    TRect t;
    GetTabRect(i, t);
    if (t.Right <= t.Left || t.Bottom <= t.Top) continue;
    if (!any) {
      r = t;
      any = true;
    } else {
      r = {std::min(r.Left, t.Left), std::min(r.Top, t.Top), std::max(r.Right, t.Right), std::max(r.Bottom, t.Bottom)};
    }
  }
  if (!any) return;
  // The strip spans the full width or height and extends 2 pixels across, room for the selected
  // tab's growth. For example, top tabs with y 0..20 give {0,-2,Width,22}.
  if (TabsAlongWidth(tabPosition_)) {
    r = {0, r.Top - 2, Width(), r.Bottom + 2};
  } else {
    r = {r.Left - 2, 0, r.Right + 2, Height()};
  }
  if (r.Width() <= 0 || r.Height() <= 0) return;
  // The strip is painted into an offscreen bitmap. The window origin is shifted so that control
  // coordinates land at the bitmap's 0,0.
  TBitmap strip;
  strip.SetWidth(r.Width());
  strip.SetHeight(r.Height());
  HDC dc = strip.GetCanvas()->GetHandle();
  int saved = SaveDC(dc);
  MoveWindowOrg(dc, -r.Left, -r.Top);
  {
    // Every Paint method below draws through Canvas(), which now targets the bitmap.
    TTabCanvasOn on(Canvas(), dc);
    // This checks whether the control sits on a sheet of another tab control.
    auto* sheet = dynamic_cast<TTeCustomTabSheet*>(Parent());
    TTeCustomTabControl* outer = sheet ? sheet->GetTabControl() : nullptr;
    if (!tabTransparent_) {
      TTeCustomControl::PaintContent();
    } else if (outer) {
      // The outer control paints its look beneath, in its own coordinates.
      TPoint at = outer->ScreenToClient(ClientToScreen({0, 0}));
      int s = SaveDC(dc);
      MoveWindowOrg(dc, -at.X, -at.Y);
      {
        TTabCanvasOn outerOn(outer->Canvas(), dc);
        outer->PaintContent();
      }
      RestoreDC(dc, s);
    } else {
      // A transparent control with no outer tab control takes its parent's background.
      PaintParentBackground(dc);
    }
    // The same order as PaintContent is used, so the strip matches a full repaint.
    PaintTabs(false);
    PaintBody();
    PaintTabs(true);
    if (ScrollButtonsVisible()) {
      PaintScrollLeftButton();
      PaintScrollRightButton();
    }
  }
  // The origin is restored before the copy so that the bitmap's own 0,0 is the source.
  RestoreDC(dc, saved);
  HDC window = GetDC(Handle());
  // The strip is copied straight to the window, with no invalidation or erase pass.
  BitBlt(window, r.Left, r.Top, r.Width(), r.Height(), dc, 0, 0, SRCCOPY);
  ReleaseDC(Handle(), window);
}

// ============================================================================ sheet painting

void TTeCustomTabSheet::EraseBackground(TMessage& Message) {
  bool designing = ComponentState().Contains(csDesigning);
  // At design time the base handles the erase first; either way the result is 1, so the system
  // does no erasing of its own.
  if (designing) TCustomControl::Dispatch(Message);
  Message.Result = 1;
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  // Only the active page paints the body behind itself.
  if (!dc || !tabControl_ || tabControl_->activePage_ != this) return;
  int saved = SaveDC(dc);
  // Drawn in the control's coordinates: the sheet's corner is its place in the control.
  MoveWindowOrg(dc, -Left(), -Top());
  {
    // The control's canvas is aimed at the sheet's DC, so PaintBody draws through it.
    TTabCanvasOn on(tabControl_->Canvas(), dc);
    tabControl_->PaintBody();
  }
  RestoreDC(dc, saved);
}

void TTeCustomTabSheet::PaintMessage(TMessage& Message) {
  // A DC in WParam is painted into directly; otherwise BeginPaint and EndPaint bracket the work.
  auto dc = reinterpret_cast<HDC>(Message.WParam);
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(Handle(), &ps);
  // Only child controls are painted here; the background comes from EraseBackground. Inactive
  // pages paint nothing.
  if (tabControl_ && tabControl_->activePage_ == this) PaintControls(dc, nullptr);
  if (!Message.WParam) EndPaint(Handle(), &ps);
  Message.Result = 0;
}

// ============================================================================ hit test and mouse

int32_t TTeCustomTabControl::TabAtPos(int32_t X, int32_t Y) {
  int32_t count = tabs_->Count();
  if (count == 0) return -1;
  const TPoint p{X, Y};
  // For top and bottom strips, the zone two buttons wide at the right end of the tab area belongs
  // to the scroll buttons while they are visible. For example, with Width 200 and cx 16, that is x
  // 168..200.
  if (TabsAlongWidth(tabPosition_)) {
    TSize b;
    GetScrollButtonSize(b);
    int32_t area = GetTabAreaSize();
    TRect strip = tabPosition_ == tpTop ? TRect{Width() - 2 * b.cx, 0, Width(), area}
                                        : TRect{Width() - 2 * b.cx, Height() - area, Width(), Height()};
    if (strip.Contains(p) && ScrollButtonsVisible()) return -1;
  }
  TRect r;
  // The active tab is tested first because it is drawn enlarged and on top of its neighbours.
  if (tabIndex_ >= 0 && tabIndex_ < count) {
    GetTabRect(tabIndex_, r);
    if (r.Contains(p)) return tabIndex_;
  }
  // The test order is the reverse of PaintTabs' row order. With rc=3 and ra=1 and no
  // scrollOpposite_, it is 1, 2, 0.
  if (multiLine_) {
    int32_t rc = std::min(rowCount_, int32_t(rows_.size()));
    int32_t ra = std::max(RowOfTab(tabIndex_), 0);
    auto row = [&](int32_t k) {
      int32_t first = k > 0 ? rows_[size_t(k - 1)].LastTab + 1 : 0;
      for (int32_t i = first; i <= rows_[size_t(k)].LastTab; ++i) {
        GetTabRect(i, r);
        if (r.Contains(p)) return i;
      }
      return -1;
    };
    // Rows nearest to the body first.
    std::vector<int32_t> order;
    if (scrollOpposite_) {
      for (int32_t k = ra - 1; k >= 0; --k) order.push_back(k);
      for (int32_t k = ra; k < rc; ++k) order.push_back(k);
    } else {
      for (int32_t k = ra; k < rc; ++k) order.push_back(k);
      for (int32_t k = 0; k < ra; ++k) order.push_back(k);
    }
    for (int32_t k : order)
      if (int32_t i = row(k); i >= 0) return i;
    return -1;
  }
  int32_t last = GetLastVisibleTab(false);
  for (int32_t i = std::max(firstTab_, 0); i <= last; ++i) {
    GetTabRect(i, r);
    // The margin on the body side is trimmed off, so a point in the gap between tab and body hits
    // nothing.
    if (tabPosition_ == tpTop) r.Bottom -= GetTopMargin();
    if (tabPosition_ == tpBottom) r.Top += GetBottomMargin();
    if (r.Contains(p)) return i;
  }
  return -1;
}

void TTeCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // The base runs first, and only the left button does anything more.
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // A press that was already in progress does not restart the timer.
  bool wasPressed = IsScrollLeftPressed() || IsScrollRightPressed();
  // Both press flags follow the click position, so a click elsewhere clears them.
  scrollLeftDown_ = ScrollLeftButtonAt(X, Y);
  scrollRightDown_ = ScrollRightButtonAt(X, Y);
  if (!wasPressed && (IsScrollLeftPressed() || IsScrollRightPressed())) {
    RepaintTabs();
    StartScrollTimer(true);
    return;
  }
  int32_t i = TabAtPos(X, Y);
  if (i == -1) return;
  // At run time a tab click takes focus before selecting the tab.
  if (!ComponentState().Contains(csDesigning) && CanFocus() && !Focused()) SetFocus();
  SetTabIndex(i);
}

void TTeCustomTabControl::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseMove(Shift, X, Y);
  bool left = ScrollLeftButtonAt(X, Y), right = ScrollRightButtonAt(X, Y);
  int32_t hot = TabAtPos(X, Y);
  // Hot state is recomputed on every move, but the strip is repainted only when something changed.
  bool changed = left != hotScrollLeft_ || right != hotScrollRight_ || hot != hotTab_;
  hotScrollLeft_ = left;
  hotScrollRight_ = right;
  hotTab_ = hot;
  if (changed) RepaintTabs();
}

void TTeCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // Releasing the button drops both presses and stops the timer; the repaint shows the buttons
  // unpressed.
  scrollLeftDown_ = scrollRightDown_ = false;
  if (scrollTimer_) scrollTimer_->SetEnabled(false);
  RepaintTabs();
}

void TTeCustomTabControl::StartScrollTimer(bool Immediate) {
  // The timer is created on first use, with the control as its owner.
  if (!scrollTimer_) {
    scrollTimer_ = new TTimer(this);
    scrollTimer_->SetEnabled(false);
    scrollTimer_->SetOnTimer(TNotifyEvent(this, &TTeCustomTabControl::ScrollTimerTick));
  }
  scrollTimer_->SetInterval(100);
  // An immediate start scrolls at once, waits 300 ms, and then repeats every 100 ms, because each
  // tick resets the interval.
  if (Immediate) {
    ScrollTimerTick(scrollTimer_);
    scrollTimer_->SetInterval(300);
  }
  scrollTimer_->SetEnabled(true);
}

void TTeCustomTabControl::ScrollTimerTick(TObject*) {
  try {
    scrollTimer_->SetInterval(100);
    // Off the button the timer keeps running: coming back resumes the scrolling.
    if (IsScrollLeftPressed())
      ScrollTabs(-1);
    else if (IsScrollRightPressed())
      ScrollTabs(1);
  } catch (...) {
    // A failed scroll stops the repeat instead of letting the exception escape the timer.
    scrollTimer_->SetEnabled(false);
  }
}

// ============================================================================ keyboard and messages

void TTeCustomTabControl::KeyDown(WORD& Key, TShiftState Shift) {
  // Left and Up step back, and Right and Down step forward.
  TTeCustomControl::KeyDown(Key, Shift);
  // Through the selection rules: the ends do not wrap.
  if (Key == VK_LEFT || Key == VK_UP)
    SetTabIndex(tabIndex_ - 1);
  else if (Key == VK_RIGHT || Key == VK_DOWN)
    SetTabIndex(tabIndex_ + 1);
}

void TTeCustomTabControl::DoEnter() {
  TTeCustomControl::DoEnter();
  // Repainting the strip shows or removes the focus rectangle.
  RepaintTabs();
}

void TTeCustomTabControl::DoExit() {
  TTeCustomControl::DoExit();
  RepaintTabs();
}

bool TTeCustomTabControl::TurnByCtrlTab(TMessage& Message) {
  // This acts only on Tab with Ctrl held down; GetKeyState is negative while a key is down.
  if (Message.WParam != VK_TAB || GetKeyState(VK_CONTROL) >= 0 || !HandleAllocated()) return false;
  // Focus must be on the control or one of its children.
  if (!Focused() && !IsChild(Handle(), GetFocus())) return false;
  int32_t count = tabs_->Count();
  if (count == 0) return false;
  bool forward = GetKeyState(VK_SHIFT) >= 0;
  // Ctrl+Tab wraps around the ends. With 4 tabs, backward from 0 gives (0+3)%4=3, and forward from
  // 3 gives 0. With no selection, forward goes to the first tab and backward to the last.
  int32_t next = tabIndex_ < 0 ? (forward ? 0 : count - 1) : (tabIndex_ + (forward ? 1 : count - 1)) % count;
  SetTabIndex(next);
  return true;
}

void TTeCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETDLGCODE:
      TTeCustomControl::Dispatch(Message);
      // The base result is replaced, so the dialog sends the arrow keys to KeyDown.
      Message.Result = DLGC_WANTARROWS;
      return;
    case CM_DIALOGCHAR:
      // The first tab whose caption accelerator matches is selected, but only if the control can
      // take focus.
      for (int32_t i = 0; i < tabs_->Count(); ++i)
        if (IsAccel(WORD(Message.WParam), tabs_->Get(i)) && CanFocus()) {
          SetTabIndex(i);
          Message.Result = 1;
          return;
        }
      break;
    case CM_DIALOGKEY:
      if (TurnByCtrlTab(Message)) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSELEAVE:
      if (hotScrollLeft_ || hotScrollRight_ || hotTab_ >= 0) {
        hotScrollLeft_ = hotScrollRight_ = false;
        hotTab_ = -1;
        RepaintTabs();
      }
      // Passed on: the base keeps its own hot state and fires OnMouseLeave.
      break;
    case CM_ENABLEDCHANGED:
      TTeCustomControl::Dispatch(Message);
      // The whole control is repainted because every part's look depends on the enabled state.
      Invalidate();
      return;
    case CM_DESIGNHITTEST:
      if (ComponentState().Contains(csDesigning) && GetKeyState(VK_LBUTTON) < 0) {
        // The coordinates are signed 16-bit halves of LParam. Pressing the left button in the
        // designer thereby selects tabs as a click would.
        auto x = int16_t(Message.LParam & 0xFFFF), y = int16_t((Message.LParam >> 16) & 0xFFFF);
        MouseDown(mbLeft, KeysToShiftState(WORD(Message.WParam)), x, y);
        Message.Result = 0;
        return;
      }
      break;
    default:
      break;
  }
  TTeCustomControl::Dispatch(Message);
}
