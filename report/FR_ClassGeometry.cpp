// View geometry: scaling to the zoom and offset of a drawing, the fill, the frame with its
// dashed and double lines, the clip region, and the placement of a view in its band.
//
// Sections: scaling / fill / frame / clip region / placement in the band / neighbours.
#include <algorithm>

#include "platform/runtime/MathUtils.h"
#include "report/FR_Class.h"

namespace {

// Whole pixels, halves to the even neighbour.
int32_t RoundPx(double x) { return int32_t(Round(static_cast<long double>(x))); }

}  // namespace

// ============================================================================ scaling

int32_t TfrView::ScaledRight() const { return RoundPx((SavedLeft + SavedWidth) * ZoomX + OffsetX); }

// Like ScaledRight, this rounds once from the saved values, so it is valid only after
// ScaleGeometry has saved them. The far edge gains no error from rounding Top and Height apart:
// with SavedTop 10, SavedHeight 15 and ZoomY 1.5, the bottom is round(37.5) = 38, while round(15)
// + round(22.5) = 15 + 22 = 37.
int32_t TfrView::ScaledBottom() const { return RoundPx((SavedTop + SavedHeight) * ZoomY + OffsetY); }

// Saves the design values, then scales the live ones in place, so each call must be followed by
// RestoreGeometry. A second call before that would save already scaled values as the design
// values.
void TfrView::ScaleGeometry() {
  SavedLeft = Left;
  SavedTop = Top;
  SavedWidth = Width;
  SavedHeight = Height;
  SavedFrameWidth = FrameWidth;
  SavedGapX = GapX;
  SavedGapY = GapY;
  // The designer always draws at zoom 1 with no offset, whatever zoom and offset were set before.
  if (DocumentMode == dmDesigning) {
    ZoomX = ZoomY = 1;
    OffsetX = OffsetY = 0;
  }
  Left = RoundPx(Left * ZoomX) + OffsetX;
  Top = RoundPx(Top * ZoomY) + OffsetY;
  Width = RoundPx(Width * ZoomX);
  Height = RoundPx(Height * ZoomY);
  const double w = SavedFrameWidth;
  // hx is the part of the frame inside the left and top edges, and fx the part inside the right
  // and bottom. With FrameWidth 3 at zoom 1, hx = round(1) = 1 and fx = round(1.5) = 2, so
  // DrawRect loses 1 pixel on the left and 2 on the right.
  const int32_t hx = RoundPx((w * ZoomX - 1) / 2), fx = RoundPx(w * ZoomX / 2);
  const int32_t hy = RoundPx((w * ZoomY - 1) / 2), fy = RoundPx(w * ZoomY / 2);
  FrameWidth = float(w * ZoomX);
  GapX = RoundPx(SavedGapX * ZoomX) + fx;
  // Only half of fy is added, by integer division: fy 2 adds 1 and fy 1 adds 0.
  GapY = RoundPx(SavedGapY * ZoomY) + fy / 2;
  int32_t right = ScaledRight(), bottom = ScaledBottom(), left2 = Left, top2 = Top;
  if (FrameTyp & frftRight) right -= fx;
  if (FrameTyp & frftBottom) bottom -= fy;
  if (FrameTyp & frftLeft) left2 += hx;
  if (FrameTyp & frftTop) top2 += hy;
  // The +1 lets FillRect, which leaves out the right and bottom edges, reach the last pixel row
  // and column.
  DrawRect = TRect{left2, top2, right + 1, bottom + 1};
}

// Only the saved fields come back; DrawRect, ZoomX/ZoomY and OffsetX/OffsetY keep what
// ScaleGeometry set.
void TfrView::RestoreGeometry() {
  Left = SavedLeft;
  Top = SavedTop;
  Width = SavedWidth;
  Height = SavedHeight;
  FrameWidth = SavedFrameWidth;
  GapX = SavedGapX;
  GapY = SavedGapY;
}

// ============================================================================ fill

void TfrView::DrawFill() {
  if (DrawingDisabled || !Canvas) return;
  const TColor c = FillColor == clNone ? clWhite : FillColor;
  SetBkMode(Canvas->GetHandle(), OPAQUE);
  Canvas->GetBrush()->SetColor(c);
  // The brush is set before this return. When printing, a view without fill paints nothing, so the
  // paper shows through instead of white.
  if (DocumentMode == dmPrinting && FillColor == clNone) return;
  // The designer fills only inside the frame (DrawRect); otherwise the whole scaled box is filled
  // and the frame is drawn over it later.
  if (DocumentMode == dmDesigning)
    Canvas->FillRect(DrawRect);
  else
    Canvas->FillRect(TRect{Left, Top, ScaledRight(), ScaledBottom()});
}

// ============================================================================ frame

void TfrView::DrawFrame() {
  if (DrawingDisabled || !Canvas) return;
  const uint16_t sides = FrameTyp & (frftRight | frftBottom | frftLeft | frftTop);
  if (DocumentMode == dmPrinting && sides == 0) return;
  Canvas->GetBrush()->SetStyle(bsSolid);
  TPen* pen = Canvas->GetPen();
  pen->SetStyle(psSolid);
  // Short corner ticks mark the view's extent in the designer even when it has no frame sides.
  if (DocumentMode == dmDesigning && Width > 0 && Height > 0) {
    pen->SetColor(clBlack);
    pen->SetWidth(1);
    const int32_t r = Left + Width, b = Top + Height;
    const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      Canvas->MoveTo(x1, y1);
      Canvas->LineTo(x2, y2);
    };
    line(Left, Top + 3, Left, Top);
    line(Left, Top, Left + 4, Top);
    line(Left, b - 3, Left, b);
    line(Left, b, Left + 4, b);
    line(r - 3, Top, r, Top);
    line(r, Top, r, Top + 4);
    line(r - 3, b, r, b);
    line(r, b, r, b - 4);
  }
  pen->SetColor(FrameColor);
  pen->SetWidth(RoundPx(FrameWidth));
  // psDouble never reaches the pen, which stays solid from the line above; DrawFrameLine then
  // draws the double line itself. Other styles are capped at psClear.
  if (FrameStyle != psDouble) pen->SetStyle(TPenStyle(std::min<uint16_t>(FrameStyle, psClear)));
  const int32_t r = ScaledRight(), b = ScaledBottom();
  if (FrameTyp & frftRight) DrawFrameLine(r, Top, r, b);
  if (FrameTyp & frftLeft) DrawFrameLine(Left, Top, Left, b);
  if (FrameTyp & frftBottom) DrawFrameLine(Left, b, r, b);
  if (FrameTyp & frftTop) DrawFrameLine(Left, Top, r, Top);
}

void TfrView::DrawFrameLine(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  TPen* pen = Canvas->GetPen();
  const bool vertical = X1 == X2;
  const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Canvas->MoveTo(x1, y1);
    Canvas->LineTo(x2, y2);
  };
  if (pen->GetStyle() != psSolid) {
    // A wide pen would draw solid; parallel thin lines keep the dashes.
    Canvas->GetBrush()->SetColor(FillColor);
    const int32_t n = pen->GetWidth();
    pen->SetWidth(1);
    for (int32_t i = 0; i < n; ++i) {
      // The thin lines are centred on the edge: width 3 gives offsets -1, 0 and 1, and width 4
      // gives -2 to 1.
      const int32_t d = i - n / 2;
      if (vertical)
        line(X1 + d, Y1, X1 + d, Y2);
      else
        line(X1, Y1 + d, X2, Y1 + d);
    }
    // The width is put back so the next side DrawFrame draws gets the same pen.
    pen->SetWidth(n);
  } else if (FrameStyle != psDouble) {
    line(X1, Y1, X2, Y2);
  } else {
    // With FrameWidth 2, lines go at X-2, X and X+2, each 2 pixels wide. The middle one, in
    // FillColor, clears the gap between the two outer lines.
    const int32_t d = RoundPx(FrameWidth);
    if (vertical)
      line(X1 - d, Y1, X1 - d, Y2);
    else
      line(X1, Y1 - d, X2, Y1 - d);
    pen->SetColor(FillColor);
    line(X1, Y1, X2, Y2);
    pen->SetColor(FrameColor);
    if (vertical)
      line(X1 + d, Y1, X1 + d, Y2);
    else
      line(X1, Y1 + d, X2, Y1 + d);
  }
}

// ============================================================================ clip region

HRGN TfrView::GetClipRegion(bool Extended) {
  // a is how far the frame reaches outside the left and top edges, b how far outside the right and
  // bottom. Single, width 2: a = 1, b = round(0.5) = 0. Double, width 2: a = 3, b = round(2.5) =
  // 2.
  const double w = FrameWidth;
  int32_t a, b;
  if (FrameStyle == psDouble) {
    a = RoundPx(w * 1.5);
    b = RoundPx((w - 1) / 2 + w);
  } else {
    a = RoundPx(w / 2);
    b = RoundPx((w - 1) / 2);
  }
  int32_t l = Left, t = Top, r = Left + Width + 1, bt = Top + Height + 1;
  if (FrameTyp & frftRight) r += b;
  if (FrameTyp & frftBottom) bt += b;
  if (FrameTyp & frftLeft) l -= a;
  if (FrameTyp & frftTop) t -= a;
  // Extended widens the region by 10 pixels on every side.
  const int32_t e = Extended ? 10 : 0;
  return CreateRectRgn(l - e, t - e, r + e, bt + e);
}

// ============================================================================ placement in the band

void TfrView::PrepareDraw(TCanvas* ACanvas) {
  Canvas = ACanvas;
  CurrentView = this;
  // Canvas and CurrentView are set before this return, so a view can still draw without a page or
  // host; it just keeps its position.
  if (!CurrentPage || !ViewHost) return;
  int32_t pl = 0, pr = 0;
  ViewHost->PageEdges(CurrentPage, pl, pr);
  TfrView *leftOne = nullptr, *rightOne = nullptr;
  switch (BandAlign) {
    case baLeft:
      FindNeighbours(&leftOne, nullptr);
      if (leftOne) {
        Left = leftOne->Left + leftOne->Width;
        // Left as the code has it: a neighbour reaching beyond the page's edge gives a negative
        // width, which nothing settles.
        if (leftOne->Left + leftOne->Width > pr) Width = leftOne->Left - pr;
      } else {
        Left = pl;
      }
      break;
    case baRight:
      FindNeighbours(nullptr, &rightOne);
      // This leaves one pixel before the right neighbour. Without one, the view sits flush at the
      // page's right edge: pr 500 and Width 100 give Left 400.
      Left = rightOne ? rightOne->Left - Width - 1 : pr - Width;
      break;
    case baCenter:
      // With pl 20, pr 520 and Width 100, Left = 20 + 400 / 2 = 220.
      Left = pl + (pr - pl - Width) / 2;
      break;
    case baWidth:
      if (DocumentMode == dmDesigning) {
        // In the designer, a view in a cross band takes that band's span; any other view takes the
        // full page width. At run time only a view outside any band is widened.
        auto* band = dynamic_cast<TfrBandView*>(FindBandAt());
        if (band && band->TypeOfBand() >= btCrossHeader && band->TypeOfBand() <= btCrossFooter) {
          Left = band->Left;
          Width = band->Width;
        } else {
          Left = pl;
          Width = pr - pl;
        }
      } else if (!CurrentBand) {
        Left = pl;
        Width = pr - pl - 1;
      }
      break;
    case baBottom:
    case baTop:
      if (DocumentMode == dmDesigning) {
        // Only in the designer; at print time the memo's PrintToStream applies baTop and clears
        // baBottom.
        if (TfrView* band = FindBandAt()) Top = BandAlign == baTop ? band->Top : band->Top + band->Height - Height;
      }
      break;
    case baRest:
      FindNeighbours(&leftOne, &rightOne);
      // The view fills the gap between its neighbours: a left one at 10 with Width 50 and a right
      // one at 200 give Left 60 and Width 140.
      Left = leftOne ? leftOne->Left + leftOne->Width : pl;
      Width = rightOne ? rightOne->Left - Left : pr - Left;
      break;
    default:
      break;
  }
}

// ============================================================================ neighbours

TfrView* TfrView::FindLeftNeighbour() {
  // found starts as null because FindNeighbours only replaces a candidate it is handed, comparing
  // against it.
  TfrView* found = nullptr;
  FindNeighbours(&found, nullptr);
  return found;
}

TfrView* TfrView::FindRightNeighbour() {
  TfrView* found = nullptr;
  FindNeighbours(nullptr, &found);
  return found;
}

// Candidates are compared by Left as numbers: the same order as the four-digit text for 0-9999,
// and the right one for negative and larger positions.  Among equal Left values the left
// neighbour is the earliest in page order and the right neighbour the latest.
void TfrView::FindNeighbours(TfrView** LeftOne, TfrView** RightOne) {
  TList* objects = ViewHost && CurrentPage ? ViewHost->PageObjects(CurrentPage) : nullptr;
  if (!objects) return;
  const bool printing = DocumentMode == dmPrinting;
  TfrBand* noneBand = printing && CurrentBand ? ViewHost->NoneBand(CurrentPage) : nullptr;
  TfrBandBox band;
  if (printing && CurrentBand) band = ViewHost->BandBox(CurrentBand);
  for (int32_t k = 0; k < objects->Count(); ++k) {
    auto* v = static_cast<TfrView*>(objects->Get(k));
    if (!v || v == this || v->ObjectType == frot::Band) continue;
    int32_t t = Top;
    // While printing in a band, views outside the page's none-band are compared by Top relative to
    // the band. When bit 1 of the band's flags is set, an equal absolute Top also counts as the
    // same row.
    if (printing && CurrentBand && v->Parent != noneBand) t = Top - band.Top;
    const bool sameRow = v->Top == t || (printing && CurrentBand && (band.Flags & 1) && v->Top == Top);
    if (!sameRow) continue;
    // Only views aligned baLeft can be the left neighbour, and only views aligned baRight the
    // right one.
    if (LeftOne && v->Left < Left && v->BandAlign == baLeft && (!*LeftOne || v->Left > (*LeftOne)->Left))
      *LeftOne = v;
    if (RightOne && v->Left > Left && v->BandAlign == baRight && (!*RightOne || v->Left <= (*RightOne)->Left))
      *RightOne = v;
  }
}

// Returns the last band in page order whose box, edges included, holds the view's top-left corner:
// a view at (0,0) lies in a band spanning 0 to 100.
TfrView* TfrView::FindBandAt() {
  TList* objects = ViewHost && CurrentPage ? ViewHost->PageObjects(CurrentPage) : nullptr;
  if (!objects) return nullptr;
  TfrView* found = nullptr;
  for (int32_t k = 0; k < objects->Count(); ++k) {
    auto* v = static_cast<TfrView*>(objects->Get(k));
    if (v && v->ObjectType == frot::Band && Left >= v->Left && Left <= v->Left + v->Width && Top >= v->Top &&
        Top <= v->Top + v->Height)
      found = v;
  }
  return found;
}
