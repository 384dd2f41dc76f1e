// TAdvStringGrid, cell graphics and cell controls: where a cell's graphic stands, the check boxes,
// radio groups, tree node boxes, rotated text, progress bars, comment marks, push buttons,
// images and pictures drawn in cells, the header's sort mark, the look of the controls
// (TControlLook) and the grid's own bitmaps.
//
// Sections: bitmaps / control look / placement / drawing a cell's graphic / control painters /
// sort mark.
#include <cmath>
#include <map>

#include "grid/AdvGrid.h"
#include "grid/AdvObj.h"
#include "grid/AdvUtil.h"
#include "grid/AdvXPVS.h"
#include "platform/runtime/Resources.h"

// ============================================================================ bitmaps =========

namespace {

// The grid's bitmaps are drawn here, pixel by pixel, as 24-bit device-independent bitmaps; the
// top-left pixel is each one's transparent colour.
constexpr uint32_t kCellBitmapKey = 0xFF00FF;

using TCellPixelFn = uint32_t (*)(int32_t x, int32_t y, int32_t variant);

// Binds the variant into the two-argument pixel callback MakeDib24 takes, so one pixel function
// can serve several bitmaps that differ only by variant.
std::vector<uint8_t> MakeCellDib(int32_t w, int32_t h, TCellPixelFn px, int32_t variant) {
  return MakeDib24(w, h, [&](int32_t x, int32_t y) { return px(x, y, variant); });
}

// Variants: bit 0 checked, bit 1 disabled, bit 2 the larger, rounder look.
uint32_t CheckBoxPixel(int32_t x, int32_t y, int32_t v) {
  // For the larger look the bitmap is 20 px with the box from 3 to 16; for the smaller look it is
  // 16 px with the box from 1 to 14. For example, v = 5 gives size 20, box0 3 and box1 20 - 3 - 1
  // = 16.
  const int32_t size = v & 4 ? 20 : 16, box0 = v & 4 ? 3 : 1, box1 = size - box0 - 1;
  // Pixels outside the box take the key colour. Because box0 is at least 1, pixel (0, 0) always
  // gets the key colour, and that is the pixel DrawTransparentAt reads as the transparent colour.
  if (x < box0 || y < box0 || x > box1 || y > box1) return kCellBitmapKey;
  // The border is the box's outermost ring. The disabled bit is tested before the larger-look bit,
  // so a disabled box gets the grey border in both sizes.
  if (x == box0 || y == box0 || x == box1 || y == box1)
    return v & 2 ? 0xA0A0A0 : (v & 4 ? 0x3060A0 : 0x1C5180);
  if (v & 1) {
    // A tick: down from the left, up to the right.
    const int32_t cx = x - box0, cy = y - box0, n = box1 - box0;
    // Works in box-relative coordinates. In both sizes n is 13, so n / 2 is 6. The first stroke
    // covers cx 2..5 where cy - cx is 4..6, a three-pixel band going down to the right. The second
    // covers cx 5..11 where cy + cx is 12..14, a band going up to the right. Together they make
    // the tick.
    const bool stroke = (cx >= 2 && cx <= n / 2 - 1 && cy - cx >= n / 2 - 2 && cy - cx <= n / 2) ||
                        (cx >= n / 2 - 1 && cx <= n - 2 && cy + cx >= n - 1 && cy + cx <= n + 1);
    if (stroke) return v & 2 ? 0x808080 : 0x21A121;
  }
  // Interior fill, light grey when disabled.
  return v & 2 ? 0xE0E0E0 : 0xFFFFFF;
}

// Draws a disc centred at (7.5, 7.5) in a 16 px bitmap. Distances above 7.2 are keyed out, 6.0 to
// 7.2 is the ring, and under 3.2 is the dot when checked. Corner (0, 0) is about 10.6 from the
// centre, so it holds the key colour. Bit 2 changes only the ring colour, not the size.
uint32_t RadioPixel(int32_t x, int32_t y, int32_t v) {
  const double d = std::hypot(x - 7.5, y - 7.5);
  if (d > 7.2) return kCellBitmapKey;
  if (d > 6.0) return v & 2 ? 0xA0A0A0 : (v & 4 ? 0x3060A0 : 0x1C5180);
  if ((v & 1) && d < 3.2) return v & 2 ? 0x808080 : 0x21A121;
  return v & 2 ? 0xE0E0E0 : 0xFFFFFF;
}

// A folder, open (variant 0) or closed (1).
uint32_t LeafPixel(int32_t x, int32_t y, int32_t v) {
  // The body spans x 1..14 and y 3..13. On row 3 only x up to 6 is kept, which forms the tab at
  // the top left.
  if (x < 1 || x > 14 || y < 3 || y > 13) return kCellBitmapKey;
  if (y == 3 && x > 6) return kCellBitmapKey;
  // Outline on the four edges plus row 4 under the tab. The open variant adds a line at row 7 and
  // a lighter fill below it.
  if (x == 1 || x == 14 || y == 3 || y == 13 || y == 4) return 0x806020;
  if (v == 0 && y == 7) return 0x806020;
  return v == 0 && y > 7 ? 0xF0D890 : 0xE8C060;
}

// Bytes is declared before Registration, and members are built in declaration order. So the pixel
// data exists before its pointer and size are passed to the registration. The instances live in a
// namespace-scope array, so the bytes last for the whole program.
struct TCellBitmapResource {
  std::vector<uint8_t> Bytes;
  TResourceRegistration Registration;
  TCellBitmapResource(const char* name, int32_t size, TCellPixelFn px, int32_t variant)
      : Bytes(MakeCellDib(size, size, px, variant)),
        Registration(RT_BITMAP, name, Bytes.data(), Bytes.size()) {}
};

// Check boxes: 01-04 the larger look, 05-08 the smaller; in each group checked, unchecked,
// checked disabled, unchecked disabled.  Radio buttons alike.
const TCellBitmapResource kCellBitmaps[] = {
    {"ASGCHK01", 20, CheckBoxPixel, 5}, {"ASGCHK02", 20, CheckBoxPixel, 4},
    {"ASGCHK03", 20, CheckBoxPixel, 7}, {"ASGCHK04", 20, CheckBoxPixel, 6},
    {"ASGCHK05", 16, CheckBoxPixel, 1}, {"ASGCHK06", 16, CheckBoxPixel, 0},
    {"ASGCHK07", 16, CheckBoxPixel, 3}, {"ASGCHK08", 16, CheckBoxPixel, 2},
    {"ASGRAD01", 16, RadioPixel, 5},    {"ASGRAD02", 16, RadioPixel, 4},
    {"ASGRAD03", 16, RadioPixel, 7},    {"ASGRAD04", 16, RadioPixel, 6},
    {"ASGRAD05", 16, RadioPixel, 1},    {"ASGRAD06", 16, RadioPixel, 0},
    {"ASGRAD07", 16, RadioPixel, 3},    {"ASGRAD08", 16, RadioPixel, 2},
    {"ASGLEAFOPEN", 16, LeafPixel, 0},  {"ASGLEAFCLOSE", 16, LeafPixel, 1},
};

// Each bitmap is read from the resources once and kept for the program's life.
TBitmap* CellResourceBitmap(const char* name) {
  // The map is allocated with new and never freed, so the returned bitmap pointers stay valid
  // until the process ends, even while other statics are being destroyed.
  static auto* cache = new std::map<AnsiString, std::unique_ptr<TBitmap>>();
  // operator[] inserts an empty slot the first time a name is seen. The empty slot is what
  // triggers the one-time load below.
  auto& slot = (*cache)[name];
  if (!slot) {
    slot = std::make_unique<TBitmap>();
    slot->LoadFromResourceName(nullptr, name);
  }
  return slot.get();
}

// The bitmap at (X, Y) with its top-left pixel's colour left out.
void DrawTransparentAt(TCanvas* Canvas, int32_t X, int32_t Y, TBitmap* Bitmap) {
  // A null or empty bitmap draws nothing.
  if (!Bitmap || Bitmap->Empty()) return;
  TCanvas* source = Bitmap->GetCanvas();
  // The key is pixel (0, 0) of the source, turned from a TColor into plain RGB for TransparentBlt.
  const COLORREF key = COLORREF(ColorToRGB(source->GetPixel(0, 0)));
  // Both canvases must have real device contexts before their raw handles go to GDI.
  Canvas->RequiredState({csHandleValid});
  source->RequiredState({csHandleValid});
  const int32_t w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
  // Copies the bitmap at its own size, with no stretching.
  TransparentBlt(Canvas->GetHandle(), X, Y, w, h, source->GetHandle(), 0, 0, w, h, key);
}

// The "button" class of the visual styles draws one part; nothing when no theme opens.
void DrawThemedButtonPart(HWND Window, HDC DC, int Part, int State, const TRect& R) {
  // The theme functions are optional entries. If any of the three is missing, nothing is drawn.
  const TAdvVisualStyles& vs = AdvVisualStyles();
  if (!vs.OpenThemeData || !vs.DrawThemeBackground || !vs.CloseThemeData) return;
  // The theme is opened and closed on every call; no handle is kept between paints.
  HTHEME theme = vs.OpenThemeData(Window, u"button");
  if (!theme) return;
  RECT r = R;
  vs.DrawThemeBackground(theme, DC, Part, State, &r, nullptr);
  vs.CloseThemeData(theme);
}

// Theme states of check boxes and radio buttons: unchecked, unchecked disabled, checked,
// checked disabled.
int ThemeCheckState(bool Checked, bool Enabled) { return Checked ? (Enabled ? 5 : 8) : (Enabled ? 1 : 4); }

// A resource name of four in a group: checked, unchecked, checked disabled, unchecked disabled.
AnsiString GroupBitmapName(const char* Prefix, int32_t First, bool Checked, bool Enabled) {
  // Worked example: Prefix "ASGCHK", First 5, unchecked and disabled gives 5 + 1 + 2 = 8, so
  // "ASGCHK08". First 1, checked and enabled gives "ASGCHK01". Values under 10 get a leading zero
  // so the name matches the registered two-digit names.
  const int32_t n = First + (Checked ? 0 : 1) + (Enabled ? 0 : 2);
  return AnsiString(Prefix) + (n < 10 ? "0" : "") + IntToStr(n);
}

// Leaves the pen at (X2, Y2), so the LineTo calls after it continue an outline from that end
// point.
void Line(TCanvas* C, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  C->MoveTo(X1, Y1);
  C->LineTo(X2, Y2);
}

}  // namespace

// ============================================================================ control look ====

PL_ENUM_NAMES(TAdvControlStyle, "csClassic", "csFlat", "csWinXP", "csBorland", "csZKV", "csGlyph", "csTheme")

const TClassInfo& TControlLook::ClassInfo() {
  using L = TControlLook;
  // Built once on first call. Each Default applies to the Prop just before it: CheckSize 15,
  // RadioSize 10, ControlStyle csClassic, FlatButton false, and Color black with a colour type.
  static const TClassInfo info = TClassInfo::Of<L, TPersistent>("TControlLook")
                                     .Prop("Color", &L::GetColor, &L::SetColor)
                                     .Default(clBlack)
                                     .Type(ColorTypeInfo())
                                     .Prop("CheckedGlyph", &L::GetCheckedGlyph, &L::SetCheckedGlyph)
                                     .Prop("UnCheckedGlyph", &L::GetUnCheckedGlyph, &L::SetUnCheckedGlyph)
                                     .Prop("RadioOnGlyph", &L::GetRadioOnGlyph, &L::SetRadioOnGlyph)
                                     .Prop("RadioOffGlyph", &L::GetRadioOffGlyph, &L::SetRadioOffGlyph)
                                     .Prop("CheckSize", &L::GetCheckSize, &L::SetCheckSize)
                                     .Default(15)
                                     .Prop("RadioSize", &L::GetRadioSize, &L::SetRadioSize)
                                     .Default(10)
                                     .Prop("ControlStyle", &L::GetControlStyle, &L::SetControlStyle)
                                     .Default(csClassic)
                                     .Prop("FlatButton", &L::GetFlatButton, &L::SetFlatButton)
                                     .Default(false);
  return info;
}

// The four glyph bitmaps are owned by the look and start empty. The owner may be null; Changed
// checks for it.
TControlLook::TControlLook(TAdvStringGrid* AOwner)
    : grid_(AOwner),
      checked_(std::make_unique<TBitmap>()),
      unchecked_(std::make_unique<TBitmap>()),
      radioOn_(std::make_unique<TBitmap>()),
      radioOff_(std::make_unique<TBitmap>()) {}

TControlLook::~TControlLook() = default;

// Every setter ends here, so any change to the look repaints the whole grid.
void TControlLook::Changed() {
  if (grid_) grid_->Invalidate();
}

void TControlLook::SetColor(TColor Value) {
  color_ = Value;
  Changed();
}

// The look keeps its own bitmap and takes Value's image into it. The pointer passed in is not
// stored, so the caller keeps ownership of Value.
void TControlLook::SetCheckedGlyph(TBitmap* Value) {
  checked_->Assign(Value);
  Changed();
}

void TControlLook::SetUnCheckedGlyph(TBitmap* Value) {
  unchecked_->Assign(Value);
  Changed();
}

void TControlLook::SetRadioOnGlyph(TBitmap* Value) {
  radioOn_->Assign(Value);
  Changed();
}

void TControlLook::SetRadioOffGlyph(TBitmap* Value) {
  radioOff_->Assign(Value);
  Changed();
}

void TControlLook::SetCheckSize(int32_t Value) {
  // No range check is made; the value is used as given by the checkbox painters and the layout
  // code.
  checkSize_ = Value;
  Changed();
}

void TControlLook::SetRadioSize(int32_t Value) {
  radioSize_ = Value;
  Changed();
}

void TControlLook::SetControlStyle(TAdvControlStyle Value) {
  style_ = Value;
  Changed();
}

void TControlLook::SetFlatButton(bool Value) {
  flatButton_ = Value;
  Changed();
}

// Copies property by property through the setters, so each assignment triggers its own Changed and
// invalidate. A null source is ignored and the current look stays.
void TAdvStringGrid::SetControlLook(TControlLook* Value) {
  if (!Value) return;
  controlLook_->SetColor(Value->GetColor());
  controlLook_->SetCheckedGlyph(Value->GetCheckedGlyph());
  controlLook_->SetUnCheckedGlyph(Value->GetUnCheckedGlyph());
  controlLook_->SetRadioOnGlyph(Value->GetRadioOnGlyph());
  controlLook_->SetRadioOffGlyph(Value->GetRadioOffGlyph());
  controlLook_->SetCheckSize(Value->GetCheckSize());
  controlLook_->SetRadioSize(Value->GetRadioSize());
  controlLook_->SetControlStyle(Value->GetControlStyle());
  controlLook_->SetFlatButton(Value->GetFlatButton());
}

// Must run before any painting, because the painters use controlLook_ without a null check.
void TAdvStringGrid::InitCellGraphics() {
  controlLook_ = std::make_unique<TControlLook>(this);
  OSVERSIONINFOA v;
  v.dwOSVersionInfoSize = sizeof v;
  GetVersionExA(&v);
  // Major 5 minor 1 or later counts as modern. For example, 5.0 gives false, while 5.1 and 6.x
  // give true. visualStyles_ is decided only here, but DrawCellButton also checks AdvThemesActive
  // again at paint time.
  const bool modern = v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion >= 1);
  visualStyles_ = modern && AdvThemesActive();
}

// ============================================================================ placement =======

TRect TAdvStringGrid::GraphicLayoutRect(const TRect& R, int32_t W, int32_t H, TCellHAlign HAlign,
                                        TCellVAlign VAlign, TAlignment TextAlign, int32_t TextWidth) {
  // tw is the text width plus a 2 px gap, or 0 when there is no text. Worked example with R
  // 0..100, W 16 and text width 40 (tw 42): haCenter gives 42; haAfterText with left text gives 0
  // + 42 = 42; haBeforeText with right text gives max(100 - 42 - 16, 1) = 42.
  const int32_t tw = TextWidth > 0 ? TextWidth + 2 : 0;
  TRect out;
  switch (HAlign) {
    case haLeft:
      out.Left = R.Left + 1;
      break;
    case haRight:
      out.Left = R.Right - W - 1;
      break;
    case haCenter:
      // A graphic wider than the cell is pinned 1 px from the left instead of getting a negative
      // offset.
      out.Left = W <= R.Width() ? R.Left + (R.Width() - W) / 2 : R.Left + 1;
      break;
    case haBeforeText:
      // With left-justified text the graphic sits at the cell's left edge. Otherwise it ends just
      // before the text measured from the right, but never starts left of R.Left + 1.
      out.Left = TextAlign == taLeftJustify ? R.Left + 1 : std::max(R.Right - tw - W, R.Left + 1);
      break;
    case haAfterText:
      out.Left = TextAlign == taRightJustify ? R.Right - W - 1 : R.Left + tw;
      break;
    case haFull:
      out.Left = R.Left;
      break;
  }
  // haFull ignores W and spans the whole cell width.
  out.Right = HAlign == haFull ? R.Right : out.Left + W;
  switch (VAlign) {
    case vaTop:
    case vaAboveText:
      out.Top = R.Top + 1;
      break;
    case vaBottom:
      out.Top = R.Bottom - H - 1;
      break;
    case vaCenter:
      out.Top = H <= R.Height() ? R.Top + (R.Height() - H) / 2 : R.Top + 1;
      break;
    case vaUnderText:
      // Unlike vaBottom, vaUnderText leaves no 1 px margin and sits flush on the bottom edge.
      out.Top = R.Bottom - H;
      break;
    case vaFull:
      out.Top = R.Top;
      break;
  }
  // vaFull ignores H and spans the whole cell height.
  out.Bottom = VAlign == vaFull ? R.Bottom : out.Top + H;
  return out;
}

// Computes only the horizontal place; the rect spans the full height, and DrawCellGraphic
// overwrites Top and Bottom. Data and virtual check boxes do not draw text, so DataKind ignores
// the text width. Example with R 0..100, W 15, text 40 (tw 42): right-justified gives max(100 - 42
// - 15 - 1, 1) = 42; centred gives (100 - 42) / 2 - 15 = 14, so the box ends where the centred
// text starts, at 29.
TRect TAdvStringGrid::CheckBoxLayoutRect(const TRect& R, int32_t W, bool DataKind, TAlignment TextAlign,
                                         int32_t TextWidth) {
  const int32_t tw = TextWidth > 0 ? TextWidth + 2 : 0;
  int32_t left = R.Left + 1;
  if (TextAlign == taRightJustify)
    left = std::max((DataKind ? R.Right : R.Right - tw) - W - 1, R.Left + 1);
  else if (TextAlign == taCenter)
    left = DataKind || tw == 0 ? R.Left + (R.Width() - W) / 2 : R.Left + (R.Width() - tw) / 2 - W;
  return TRect{left, R.Top, left + W, R.Bottom};
}

// With no graphic the default info is returned. Rotated text, radio groups, progress bars, nodes
// and comments report size 0 because their painters lay themselves out from the whole cell rect.
TCellGraphicInfo TAdvStringGrid::GetCellGraphicInfo(int32_t ACol, int32_t ARow) {
  TCellGraphicInfo info;
  TCellGraphic* g = GetCellGraphic(ACol, ARow);
  if (!g) return info;
  info.Graphic = g;
  info.HAlign = g->CellHAlign;
  info.VAlign = g->CellVAlign;
  const int32_t check = controlLook_->GetCheckSize();
  TPoint size{0, 0};
  switch (g->CellType) {
    case ctBitmap:
    case ctBitButton:
      // Both cases share one branch. A ctBitmap whose Graphic is not a TBitmap keeps size 0.
      if (g->CellType == ctBitmap)
        if (auto* b = dynamic_cast<TBitmap*>(g->Graphic)) size = {b->GetWidth(), b->GetHeight()};
      // The button size is packed into CellIndex, width in the low 16 bits and height in the high
      // 16. For example, 0x00140050 gives width 80 and height 20.
      if (g->CellType == ctBitButton) size = {g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF};
      break;
    case ctIcon:
      if (g->Icon) size = {g->Icon->GetWidth(), g->Icon->GetHeight()};
      break;
    case ctImageList:
    case ctDataImage:
      if (gridImages_) size = {gridImages_->GetWidth(), gridImages_->GetHeight()};
      // Image-list cells still show their text. Data-image cells show their text only when there
      // is no image list, so the number stays visible.
      info.TextDrawn = g->CellType == ctImageList || !gridImages_;
      break;
    case ctCheckBox:
      size = {check, check};
      break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
      size = {check, check};
      info.TextDrawn = false;
      break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
      info.TextDrawn = false;
      break;
    case ctImages:
    case ctPicture:
    case ctFilePicture:
      size = CellGraphicSize(ACol, ARow);
      break;
    case ctButton:
      size = {g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF};
      break;
    case ctProgressPie:
      // Fixed at 20 by 20, matching the rect DrawCellGraphic passes to DrawProgressPie.
      size = {20, 20};
      break;
    default:
      break;
  }
  // MergedCellSize takes a display column, so the data column is converted first. A full alignment
  // then replaces that dimension with the merged cell's size.
  const TPoint cell = MergedCellSize(DataColToDisplCol(ACol), ARow);
  if (g->CellVAlign == vaFull) size.Y = cell.Y;
  if (g->CellHAlign == haFull) size.X = cell.X;
  info.Width = size.X;
  info.Height = size.Y;
  return info;
}

// ============================================================================ drawing a cell's
// graphic

void TAdvStringGrid::DrawCellGraphic(TRect R, TCellGraphic* G) {
  // Reads column, row, selection and text layout from graphicPaint_, so the caller must fill that
  // record for this cell first. R is the cell rect.
  if (!G) return;
  TCanvas* c = GetCanvas();
  const TGraphicPaint& p = graphicPaint_;
  const TCellGraphicInfo info = GetCellGraphicInfo(p.Col, p.Row);
  const TRect at =
      GraphicLayoutRect(R, info.Width, info.Height, G->CellHAlign, G->CellVAlign, p.TextAlign, p.TextWidth);
  const AnsiString text = GetCells(p.Col, p.Row);
  // Editability counts as enabled. It is asked only by the check box and radio cases that need it.
  auto enabled = [&] {
    bool can = true;
    CanEditCell(p.Col, p.Row, can);
    return can;
  };
  switch (G->CellType) {
    case ctBitmap:
      if (auto* b = dynamic_cast<TBitmap*>(G->Graphic)) {
        // The keyed pixels take the selection colour on selected cells, otherwise the brush colour
        // already set for the cell, so the bitmap blends into its background.
        if (G->CellTransparent)
          DrawKeyedBitmap(c, b, p.Selected ? selectionColor_ : c->GetBrush()->GetColor(), at);
        else
          c->Draw(at.Left, at.Top, b);
      }
      break;
    case ctIcon:
      c->Draw(at.Left, at.Top, G->Icon);
      break;
    case ctImageList:
      // An index outside the image list's range draws nothing.
      if (gridImages_ && G->CellIndex >= 0 && G->CellIndex < gridImages_->Count())
        gridImages_->Draw(c, at.Left, at.Top, G->CellIndex);
      break;
    case ctDataImage: {
      int32_t v = 0;
      if (gridImages_ && TryStrToInt(text, v)) {
        // The cell text is parsed as a number and CellIndex is added as an offset, in 64 bits so
        // the sum of two int32 values cannot wrap. For example, text "2" with CellIndex 3 draws
        // image 5. Non-numeric text or a result out of range draws nothing.
        const int64_t index = int64_t(v) + G->CellIndex;
        if (index >= 0 && index < gridImages_->Count()) gridImages_->Draw(c, at.Left, at.Top, int32_t(index));
      }
      break;
    }
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox: {
      // Data and virtual check boxes take their state from the cell text: checked only when it
      // equals the check-true string for that cell. A plain check box uses CellBoolean.
      const bool data = G->CellType != ctCheckBox;
      bool checked = G->CellBoolean;
      if (data) {
        AnsiString yes;
        GetCheckTrue(p.Col, p.Row, yes);
        checked = text == yes;
      }
      const int32_t w = controlLook_->GetCheckSize();
      TRect box = CheckBoxLayoutRect(R, w, data, p.TextAlign, p.TextWidth);
      // The horizontal place comes from CheckBoxLayoutRect and the vertical place from
      // GraphicLayoutRect, so VAlign still applies. The height is forced to the check size.
      box.Top = at.Top;
      box.Bottom = at.Top + w;
      DrawCheckBox(box, checked, enabled(), controlLook_->GetControlStyle());
      break;
    }
    case ctRotated:
      DrawRotatedText(c, R, G);
      break;
    case ctNode:
      // Node boxes are drawn only in column 0; a node graphic elsewhere is ignored.
      if (p.Col == 0) DrawNodeBox(c, R, G);
      break;
    case ctRadio: {
      auto* items = dynamic_cast<TStrings*>(G->Graphic);
      // CellIndex is the selected item and CellBoolean puts the items side by side. The disabled
      // flag passed on is the negation of editability.
      if (items) DrawRadioGroup(R, items->Count(), G->CellIndex, items, !enabled(), G->CellBoolean);
      break;
    }
    case ctImages:
      if (gridImages_ && G->ImageIndexes) {
        int32_t x = at.Left, y = at.Top;
        for (int32_t index : *G->ImageIndexes) {
          gridImages_->Draw(c, x, y, index);
          (G->CellBoolean ? x : y) += G->CellBoolean ? gridImages_->GetWidth() : gridImages_->GetHeight();
        }
      }
      break;
    case ctPicture: {
      TGraphic* pic = dynamic_cast<TGraphic*>(G->Graphic);
      // Accepts either a bare TGraphic or a TPicture holder, in which case the holder's graphic is
      // drawn.
      if (auto* holder = dynamic_cast<TPicture*>(G->Graphic)) pic = holder->GetGraphic();
      if (!pic) break;
      // A non-zero CellAngle selects stretching into the layout rect; zero draws at natural size.
      if (G->CellAngle != 0)
        c->StretchDraw(at, pic);
      else
        c->Draw(at.Left, at.Top, pic);
      break;
    }
    case ctFilePicture:
      if (auto* f = dynamic_cast<TFilePicture*>(G->Graphic)) f->Draw(c, at);
      break;
    case ctProgress:
      DrawProgressBar(c, R, G);
      break;
    case ctComment:
      // Draws a 5 px triangle in the cell's top-right corner, unless CommentColor is clNone.
      if (CommentColor != clNone) {
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(CommentColor);
        c->GetPen()->SetColor(CommentColor);
        c->Polygon({TPoint{R.Right - 7, R.Top + 1}, {R.Right - 2, R.Top + 1}, {R.Right - 2, R.Top + 6}});
      }
      break;
    case ctButton:
    case ctBitButton: {
      // Clicks are tested against the offset kept in the record.
      const int32_t dx = std::clamp(at.Left - R.Left, 0, 0xFFFF), dy = std::clamp(at.Top - R.Top, 0, 0x7FFF);
      G->CellValue = double(dx | (dy << 16));
      DrawCellButton(c, at, G);
      break;
    }
    case ctProgressPie:
      // The pie always gets a 20 px square at the layout origin, the same size GetCellGraphicInfo
      // reports.
      DrawProgressPie(c, TRect{at.Left, at.Top, at.Left + 20, at.Top + 20}, G->GraphicColor, G->CellAngle);
      break;
    default:
      break;
  }
}

// Narrows the caller's R by 2 at right and bottom. It returns the start point for TextOut so that
// the rotated text's bounding box is aligned in R. The angle is folded into 0..359, so -90 becomes
// 270.
TPoint TAdvStringGrid::RotatedTextOrigin(TRect& R, int32_t Angle, TAlignment HAlign, TVAlignment VAlign,
                                         const AnsiString& Text) {
  const TSize ext = GetCanvas()->TextExtent(Text);
  R.Right -= 2;
  R.Bottom -= 2;
  int32_t a = Angle % 360;
  if (a < 0) a += 360;
  const double t = a * M_PI / 180.0;
  const int32_t wc = std::abs(int32_t(Round(ext.cx * std::cos(t)))),
                ws = std::abs(int32_t(Round(ext.cx * std::sin(t))));
  const int32_t hc = std::abs(int32_t(Round(ext.cy * std::cos(t)))),
                hs = std::abs(int32_t(Round(ext.cy * std::sin(t))));
  // This is the bounding box of the rotated w-by-h text: bw = |w cos| + |h sin| and bh = |w sin| +
  // |h cos|. For a 60 by 12 text at 90 degrees: wc 0, ws 60, hc 0, hs 12, so bw is 12 and bh is
  // 60.
  const int32_t bw = wc + hs, bh = ws + hc;
  int32_t left = R.Left, top = R.Top;
  if (HAlign == taRightJustify) left = R.Right - bw;
  if (HAlign == taCenter) left = R.Left + (R.Width() - bw) / 2;
  if (VAlign == vtaBottom) top = R.Bottom - bh;
  if (VAlign == vtaCenter) top = R.Top + (R.Height() - bh) / 2;
  TPoint in;
  // The start point is where the unrotated text's top-left corner lands inside the box, which
  // depends on the quadrant. At 90 degrees in = (0, 60): the text starts at the box's bottom-left
  // and runs upward.
  if (a <= 90)
    in = {0, ws};
  else if (a <= 180)
    in = {wc, ws + hc};
  else if (a <= 270)
    in = {wc + hs, hc};
  else
    in = {hs, 0};
  // textMargin_ is taken off so the origin accounts for the margin the grid keeps around text.
  return {left + in.X - textMargin_.X, top + in.Y - textMargin_.Y};
}

// The text is clipped to the cell inset by 2 px. Font orientation is in tenths of a degree, hence
// CellAngle times 10.
void TAdvStringGrid::DrawRotatedText(TCanvas* Canvas, TRect R, TCellGraphic* G) {
  const AnsiString text = GetCells(graphicPaint_.Col, graphicPaint_.Row);
  const TRect clip{R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
  TRect layout = R;
  const TPoint start =
      RotatedTextOrigin(layout, G->CellAngle, graphicPaint_.TextAlign, graphicPaint_.TextVAlign, text);
  TFont saved;
  // The font is saved and restored so later cells are not drawn rotated. The brush style is set
  // back to solid, not to whatever it was before.
  saved.Assign(Canvas->GetFont());
  Canvas->GetFont()->SetOrientation(G->CellAngle * 10);
  Canvas->GetBrush()->SetStyle(bsClear);
  // Realises the font and brush into the device context before the raw handle is used, so the new
  // orientation takes effect.
  Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  HDC dc = Canvas->GetHandle();
  // SaveDC and RestoreDC undo the clip region. The text alignment is also put back explicitly.
  const int state = SaveDC(dc);
  IntersectClipRect(dc, clip.Left, clip.Top, clip.Right, clip.Bottom);
  // TA_TOP | TA_LEFT makes the start point the text's top-left corner, which is what
  // RotatedTextOrigin computed.
  const UINT align = SetTextAlign(dc, TA_TOP | TA_LEFT);
  Canvas->TextOut(start.X, start.Y, text);
  SetTextAlign(dc, align);
  RestoreDC(dc, state);
  Canvas->GetFont()->Assign(&saved);
  Canvas->GetBrush()->SetStyle(bsSolid);
}

void TAdvStringGrid::DrawProgressBar(TCanvas* Canvas, TRect R, TCellGraphic* G) {
  InflateRect(&R, -2, -2);
  const AnsiString text = GetCells(graphicPaint_.Col, graphicPaint_.Row);
  int32_t value = 0;
  // The cell text gives the percentage; non-numeric text counts as 0, and values are clamped to
  // 0..100. The caption still shows the raw text followed by "%".
  if (!TryStrToInt(text, value)) value = 0;
  value = std::clamp(value, 0, 100);
  // Example: after the 2 px inset the bar is 96 px wide, so value 25 puts the split 24 px from the
  // left.
  const int32_t split = R.Left + int32_t(Round(value * R.Width() / 100.0));
  const TColor bar = G->GraphicColor, back = G->IconColor;
  // XOR with white inverts the RGB value, so black ink is used on a white fill and white ink on
  // black.
  auto inverted = [](TColor c) { return TColor(ColorToRGB(c) ^ 0xFFFFFF); };
  // When CellBoolean is set, CellIndex and CellAngle carry the two text colours.
  const TColor barText = G->CellBoolean ? TColor(G->CellIndex) : inverted(bar);
  const TColor backText = G->CellBoolean ? TColor(G->CellAngle) : inverted(back);
  const TColor cellBrush = Canvas->GetBrush()->GetColor();
  const AnsiString caption = text + "%";
  Canvas->RequiredState({csHandleValid});
  HDC dc = Canvas->GetHandle();
  // Each half fills its own area, then draws the same centred caption clipped to that area. Where
  // the split crosses the caption, its letters change ink at the boundary.
  auto part = [&](const TRect& area, TColor fill, TColor ink) {
    // Empty parts are skipped: value 0 draws only the background part and 100 only the bar.
    if (area.Right <= area.Left) return;
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(fill);
    Canvas->FillRect(area);
    const int state = SaveDC(dc);
    IntersectClipRect(dc, area.Left, area.Top, area.Right, area.Bottom);
    Canvas->GetFont()->SetColor(ink);
    Canvas->RequiredState({csHandleValid, csFontValid});
    const int mode = SetBkMode(dc, TRANSPARENT);
    // The caption is laid out over the whole bar, not the part, so both halves place it in the
    // same spot.
    RECT r = R;
    DrawTextA(dc, caption.c_str(), int(caption.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetBkMode(dc, mode);
    RestoreDC(dc, state);
  };
  part(TRect{R.Left, R.Top, split, R.Bottom}, bar, barText);
  part(TRect{split, R.Top, R.Right, R.Bottom}, back, backText);
  // A 1 px black frame sits just outside the bar. A second ring in the cell's original brush
  // colour fills the rest of the 2 px inset.
  TRect frame = R;
  InflateRect(&frame, 1, 1);
  Canvas->GetBrush()->SetColor(clBlack);
  Canvas->FrameRect(frame);
  InflateRect(&frame, 1, 1);
  Canvas->GetBrush()->SetColor(cellBrush);
  Canvas->FrameRect(frame);
}

// The themed look needs visualStyles_ from InitCellGraphics and themes still active now; otherwise
// the classic frame control is drawn with the flat and pushed flags.
void TAdvStringGrid::DrawCellButton(TCanvas* Canvas, TRect R, TCellGraphic* G) {
  const bool pressed = G->CellBoolean;
  Canvas->RequiredState({csHandleValid});
  HDC dc = Canvas->GetHandle();
  if (visualStyles_ && AdvThemesActive()) {
    DrawThemedButtonPart(GetHandle(), dc, 1, pressed ? 3 : 1, R);
  } else {
    RECT r = R;
    DrawFrameControl(
        dc, &r, DFC_BUTTON,
        DFCS_BUTTONPUSH | (controlLook_->GetFlatButton() ? DFCS_FLAT : 0) | (pressed ? DFCS_PUSHED : 0));
  }
  // The caption is inset by 2 px, or 3 px when pressed, so text and bitmap shift with the pushed
  // face.
  const int32_t in = pressed ? 3 : 2;
  TRect caption{R.Left + in, R.Top + in, R.Right - in, R.Bottom - in};
  // A bit button draws its bitmap keyed on the button-face colour at the caption's left, then
  // moves the text start past it plus 2 px.
  if (G->CellType == ctBitButton)
    if (auto* b = dynamic_cast<TBitmap*>(G->Graphic); b && !b->Empty()) {
      DrawKeyedBitmap(Canvas, b, clBtnFace, caption);
      caption.Left += b->GetWidth() + 2;
    }
  Canvas->RequiredState({csHandleValid, csFontValid});
  const int mode = SetBkMode(dc, TRANSPARENT);
  RECT r = caption;
  // Text is drawn over the face without a background and shortened with an ellipsis when it does
  // not fit.
  DrawTextA(dc, G->CellText.c_str(), int(G->CellText.size()), &r, DT_END_ELLIPSIS | DT_VCENTER | DT_CENTER);
  SetBkMode(dc, mode);
}

void TAdvStringGrid::DrawNodeBox(TCanvas* Canvas, TRect R, TCellGraphic* G) {
  // Moves the rect's left edge left by the row's indent before anything is drawn.
  R.Left -= RowIndent(graphicPaint_.Row);
  // Needs cellNode_ to exist; it is read without a check.
  const TCellNode* node = cellNode_.get();
  const bool contracted = G->CellBoolean;
  const TColor brush = Canvas->GetBrush()->GetColor();
  // The 3D type fills the whole rect, with white edges at top and left and grey at right and
  // bottom. It then falls through to the box or glyph drawing below.
  if (node->GetNodeType() == cn3D) {
    Canvas->GetBrush()->SetColor(node->Color);
    Canvas->FillRect(R);
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetPen()->SetColor(clWhite);
    Line(Canvas, R.Left, R.Bottom - 1, R.Left, R.Top);
    Canvas->LineTo(R.Right - 1, R.Top);
    Canvas->GetPen()->SetColor(clGray);
    Canvas->LineTo(R.Right - 1, R.Bottom - 1);
    Canvas->LineTo(R.Left, R.Bottom - 1);
  }
  TBitmap* glyph = nullptr;
  // Leaf nodes use the built-in folder bitmaps. Glyph nodes use the user's glyphs only when both
  // are non-empty; otherwise they fall back to the drawn box.
  if (node->GetNodeType() == cnLeaf)
    glyph = CellResourceBitmap(contracted ? "ASGLEAFCLOSE" : "ASGLEAFOPEN");
  else if (node->GetNodeType() == cnGlyph && !node->GetExpandGlyph()->Empty() &&
           !node->GetContractGlyph()->Empty())
    glyph = contracted ? node->GetContractGlyph() : node->GetExpandGlyph();
  if (glyph) {
    // The glyph is centred vertically but never above R.Top, and keyed against the brush colour
    // saved at entry.
    const int32_t top = R.Top + std::max(0, (R.Height() - glyph->GetHeight()) / 2);
    DrawKeyedBitmap(Canvas, glyph, brush, TRect{R.Left + 2, top, R.Right, R.Bottom});
    return;
  }
  // An 8 px box 4 px from the left, centred vertically. For example, a 20 px rect puts its top at
  // R.Top + 6.
  const int32_t left = R.Left + 4, top = R.Top + (R.Height() - 8) / 2;
  const TRect box{left, top, left + 8, top + 8};
  Canvas->GetBrush()->SetColor(node->Color);
  Canvas->FillRect(box);
  if (node->GetNodeType() == cnFlat) {
    Canvas->GetBrush()->SetColor(node->NodeColor);
    // The frame is one pixel larger than box on the right and bottom, so it encloses the filled
    // square.
    Canvas->FrameRect(TRect{box.Left, box.Top, box.Right + 1, box.Bottom + 1});
    Canvas->GetPen()->SetWidth(1);
    Canvas->GetPen()->SetColor(node->NodeColor);
    // LineTo leaves out its end point, so the minus runs from left + 2 to left + 6 on row top + 4.
    // A contracted node adds the vertical stroke from top + 2 to top + 6, making a plus.
    Line(Canvas, left + 1 + 1, top + 4, left + 6 + 1, top + 4);
    if (contracted) Line(Canvas, left + 4, top + 1 + 1, left + 4, top + 6 + 1);
  } else {
    Canvas->RequiredState({csHandleValid});
    RECT e = box;
    // Other types get a sunken or raised edge with no sign: raised when contracted, sunken when
    // expanded.
    DrawEdge(Canvas->GetHandle(), &e, contracted ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_SOFT);
  }
  Canvas->GetBrush()->SetColor(brush);
}

// ============================================================================ control painters

void TAdvStringGrid::DrawCheckBox(TRect R, bool Checked, bool Enabled, TAdvControlStyle Style) {
  // Used by DrawCellGraphic with a box already placed. Only the classic and flat styles centre a
  // check-size square in R; the bitmap and glyph styles draw at R's top-left at their own size.
  TCanvas* c = GetCanvas();
  const int32_t size = controlLook_->GetCheckSize();
  c->RequiredState({csHandleValid});
  HDC dc = c->GetHandle();
  switch (Style) {
    case csClassic:
    case csFlat: {
      RECT r{R.Left + (R.Width() - size) / 2, R.Top + (R.Height() - size) / 2, 0, 0};
      r.Right = r.Left + size;
      r.Bottom = r.Top + size;
      DrawFrameControl(dc, &r, DFC_BUTTON,
                       DFCS_BUTTONCHECK | (Checked ? DFCS_CHECKED : 0) | (Style == csFlat ? DFCS_FLAT : 0) |
                           (Enabled ? 0 : DFCS_INACTIVE));
      break;
    }
    case csWinXP:
      // csWinXP uses the 16 px bitmaps 05..08 and csZKV the 20 px bitmaps 01..04, picked by
      // checked and enabled state.
      DrawTransparentAt(c, R.Left, R.Top,
                        CellResourceBitmap(GroupBitmapName("ASGCHK", 5, Checked, Enabled).c_str()));
      break;
    case csZKV:
      DrawTransparentAt(c, R.Left, R.Top,
                        CellResourceBitmap(GroupBitmapName("ASGCHK", 1, Checked, Enabled).c_str()));
      break;
    case csBorland: {
      c->GetPen()->SetWidth(1);
      c->GetPen()->SetColor(clBtnFace);
      c->GetBrush()->SetStyle(bsSolid);
      // A disabled box is filled with the shadow colour.
      c->GetBrush()->SetColor(Enabled ? clBtnFace : clBtnShadow);
      c->Rectangle(R);
      c->GetPen()->SetColor(clBtnHighlight);
      Line(c, R.Left, R.Bottom, R.Left, R.Top);
      c->LineTo(R.Right, R.Top);
      c->GetPen()->SetColor(clBtnShadow);
      c->LineTo(R.Right, R.Bottom);
      c->LineTo(R.Left, R.Bottom);
      if (Checked) {
        c->GetPen()->SetColor(Enabled ? controlLook_->GetColor() : TColor(0x808080));
        // Two lines for each leg make the tick two pixels thick: a short leg down from mid height,
        // then a long leg up to the top right. It uses the look's colour, or grey when disabled.
        Line(c, R.Left + 2, R.Top + size / 2, R.Left + 2, R.Bottom - 2);
        Line(c, R.Left + 3, R.Top - 1 + size / 2, R.Left + 3, R.Bottom - 3);
        Line(c, R.Left + 2, R.Bottom - 2, R.Right - 2, R.Top + 2);
        Line(c, R.Left + 3, R.Bottom - 2, R.Right - 1, R.Top + 2);
      }
      break;
    }
    case csGlyph:
      DrawTransparentAt(c, R.Left, R.Top,
                        Checked ? controlLook_->GetCheckedGlyph() : controlLook_->GetUnCheckedGlyph());
      break;
    case csTheme:
      // With visual styles off, csTheme draws nothing.
      if (visualStyles_)
        DrawThemedButtonPart(GetHandle(), dc, 3, ThemeCheckState(Checked, Enabled),
                             TRect{R.Left, R.Top, R.Left + size, R.Top + size});
      break;
  }
}

void TAdvStringGrid::DrawRadioGroup(TRect R, int32_t Count, int32_t Index, TStrings* Items, bool Disabled,
                                    bool SideBySide) {
  TCanvas* c = GetCanvas();
  const TAdvControlStyle style = controlLook_->GetControlStyle();
  const bool small = style == csClassic || style == csFlat;
  // The classic styles use RadioSize, 2 px more for flat. The bitmap, glyph, Borland and theme
  // styles assume 16 px. For example, RadioSize 10 with csFlat gives 12.
  const int32_t size = small ? controlLook_->GetRadioSize() + (style == csFlat ? 2 : 0) : 16;
  // The cell text is used below to choose the item when no index is set.
  const AnsiString text =
      graphicPaint_.Col >= 0 ? GetCells(graphicPaint_.Col, graphicPaint_.Row) : AnsiString();
  c->RequiredState({csHandleValid, csFontValid});
  HDC dc = c->GetHandle();
  const int mode = SetBkMode(dc, TRANSPARENT);
  auto button = [&](int32_t x, int32_t y, bool on) {
    switch (style) {
      case csClassic:
      case csFlat: {
        RECT r{x, y, x + size, y + size};
        DrawFrameControl(dc, &r, DFC_BUTTON,
                         DFCS_BUTTONRADIO | (style == csFlat ? DFCS_FLAT : 0) |
                             (Disabled ? DFCS_INACTIVE : 0) | (on ? DFCS_CHECKED : 0));
        break;
      }
      case csWinXP:
        DrawTransparentAt(c, x, y, CellResourceBitmap(GroupBitmapName("ASGRAD", 5, on, !Disabled).c_str()));
        break;
      case csZKV:
        DrawTransparentAt(c, x, y, CellResourceBitmap(GroupBitmapName("ASGRAD", 1, on, !Disabled).c_str()));
        break;
      case csGlyph:
        DrawTransparentAt(c, x, y, on ? controlLook_->GetRadioOnGlyph() : controlLook_->GetRadioOffGlyph());
        break;
      case csBorland: {
        const TColor light = on ? clGray : clWhite, dark = on ? clWhite : clGray;
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(clBtnFace);
        c->GetPen()->SetColor(clBtnFace);
        c->Polygon({TPoint{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}});
        c->GetPen()->SetColor(light);
        Line(c, x + 8, y + 14, x + 2, y + 8);
        c->LineTo(x + 8, y + 2);
        c->GetPen()->SetColor(dark);
        c->LineTo(x + 14, y + 8);
        c->LineTo(x + 8, y + 14);
        if (on) {
          c->GetBrush()->SetColor(controlLook_->GetColor());
          c->GetPen()->SetColor(controlLook_->GetColor());
          c->Polygon({TPoint{x + 6, y + 8}, {x + 8, y + 6}, {x + 10, y + 8}, {x + 8, y + 10}});
        }
        break;
      }
      case csTheme:
        if (visualStyles_)
          DrawThemedButtonPart(GetHandle(), dc, 2, ThemeCheckState(on, !Disabled),
                               TRect{x, y, x + 16, y + 16});
        break;
    }
  };
  // Other styles keep lines at least 16 px apart so the 16 px buttons do not overlap.
  const int32_t lineH = small ? c->TextHeight("gh") : std::max(16, c->TextHeight("gh"));
  int32_t captions = 0;
  // Stops at whichever is smaller, Count or the number of strings; null Items draws nothing.
  for (int32_t i = 0; i < Count && Items && i < Items->Count(); ++i) {
    const AnsiString item = Items->Strings(i);
    // Index -1 selects by text. Every item equal to the cell text shows as on.
    const bool on = i == Index || (Index == -1 && item == text);
    if (SideBySide) {
      // Side by side, each button's x adds one button width per earlier item plus all earlier
      // caption widths. For example, with size 16 and a first caption 8 px wide, the second button
      // is at R.Left + 2 + 16 + 8.
      const int32_t x = R.Left + 2 + i * size + captions, y = R.Top + (R.Height() - size) / 2;
      button(x, y, on);
      // The caption starts right after the button and 2 px above it.
      c->TextOut(x + size, y - 2, item);
      captions += c->TextWidth(item);
    } else if (!item.empty()) {
      button(R.Left + 2, R.Top + i * lineH + 2, on);
      c->TextOut(small ? R.Left + controlLook_->GetRadioSize() + 6 : R.Left + 20, R.Top + i * lineH, item);
    } else {
      // A stacked item with no caption gets its button centred horizontally in the cell.
      button(R.Left + (R.Width() - size) / 2, R.Top + i * lineH + 2, on);
    }
  }
  SetBkMode(dc, mode);
}

// ============================================================================ sort mark =======

bool TAdvStringGrid::SortGlyphShown(int32_t ACol, int32_t ARow) {
  const TSortGlyphState st = SortGlyphState();
  // The mark needs the show flag, the sort row, more than two rows and at least one fixed row.
  // Fixed columns qualify only when the FixedCols setting allows it.
  if (!st.Show || ARow != st.Row || GetRowCount() <= 2 || GetFixedRows() < 1) return false;
  if (ACol < GetFixedCols() && !st.FixedCols) return false;
  if (st.Index.empty()) return ACol == st.Column;
  for (size_t i = 0; i < st.Index.size(); ++i)
    if ((st.Index[i] & 0x7FFFFFFF) == ACol) return i == 0 || st.IndexShow;
  return false;
}

// X and Y are the mark's centre; note the parameter order is Y before X. A column's place in the
// multi-column sort index is looked up only when IndexShow is set.
void TAdvStringGrid::DrawSortGlyph(TCanvas* Canvas, int32_t ACol, int32_t Y, int32_t X) {
  const TSortGlyphState st = SortGlyphState();
  TPen* pen = Canvas->GetPen();
  pen->SetWidth(1);
  int32_t position = -1;
  for (size_t i = 0; i < st.Index.size() && st.IndexShow; ++i)
    if ((st.Index[i] & 0x7FFFFFFF) == ACol) {
      position = int32_t(i);
      break;
    }
  if (position >= 0) {
    TFont saved;
    saved.Assign(Canvas->GetFont());
    Canvas->GetBrush()->SetStyle(bsSolid);
    Canvas->GetBrush()->SetColor(st.IndexColor);
    pen->SetColor(st.IndexColor);
    Canvas->GetFont()->SetColor(clBlack);
    Canvas->GetFont()->SetSize(6);
    const bool glyphs =
        st.IndexUpGlyph && st.IndexDownGlyph && !st.IndexUpGlyph->Empty() && !st.IndexDownGlyph->Empty();
    // A negative entry draws the downward triangle, from y - 5 at the top to an apex at y + 8.
    // Otherwise it draws the upward one.
    const bool down = st.Index[size_t(position)] < 0;
    if (down) {
      if (glyphs)
        DrawTransparentAt(Canvas, X - 7, Y - 7, st.IndexUpGlyph);
      else
        Canvas->Polygon({TPoint{X - 7, Y - 5}, {X + 7, Y - 5}, {X, Y + 8}});
    } else {
      if (glyphs)
        DrawTransparentAt(Canvas, X - 7, Y - 7, st.IndexDownGlyph);
      else
        Canvas->Polygon({TPoint{X - 6, Y + 8}, {X + 6, Y + 8}, {X, Y - 4}});
    }
    Canvas->RequiredState({csHandleValid});
    const int mode = SetBkMode(Canvas->GetHandle(), TRANSPARENT);
    // The sort position is shown 1-based in small black text over the triangle, 2 px higher for
    // the downward mark. The font is restored afterwards.
    Canvas->TextOut(X - 2, down ? Y - 4 : Y - 2, IntToStr(position + 1));
    SetBkMode(Canvas->GetHandle(), mode);
    Canvas->GetFont()->Assign(&saved);
    return;
  }
  const bool glyphs = st.UpGlyph && st.DownGlyph && !st.UpGlyph->Empty() && !st.DownGlyph->Empty();
  if (glyphs) {
    // With both single-sort glyphs set, one 8 px glyph is drawn around the centre, chosen by
    // Descending.
    DrawTransparentAt(Canvas, X - 4, Y - 4, st.Descending ? st.DownGlyph : st.UpGlyph);
    Canvas->RequiredState({csHandleValid});
    SetBkColor(Canvas->GetHandle(), COLORREF(ColorToRGB(GetFixedColor())));
    return;
  }
  // Ascending draws an outlined triangle pointing up, with a white base and right edge and a grey
  // left edge. Descending points down, with a white right edge and grey left and top edges.
  if (!st.Descending) {
    pen->SetColor(clWhite);
    Line(Canvas, X - 4, Y + 4, X + 4, Y + 4);
    Canvas->LineTo(X, Y - 4);
    pen->SetColor(clGray);
    Canvas->LineTo(X - 4, Y + 4);
  } else {
    pen->SetColor(clWhite);
    Line(Canvas, X + 4, Y - 4, X, Y + 4);
    pen->SetColor(clGray);
    Canvas->LineTo(X - 4, Y - 4);
    Canvas->LineTo(X + 4, Y - 4);
  }
  // The pen is left black for later drawing.
  pen->SetColor(clBlack);
}

void TAdvStringGrid::DrawPlainSortGlyph(TCanvas* Canvas, int32_t ACol, TRect R, TAlignment HAlign,
                                        TVAlignment VAlign, int32_t TextWidth, int32_t GraphicWidth) {
  // The text width counted is clamped to 0..width-16, so the mark stays inside the cell. Example
  // with R 0..100: text 50 left-justified with no graphic puts x at 60. Text 120 clamps k to 84,
  // giving x 94 for left-justified and 6 for right-justified.
  const int32_t k = std::max(0, std::min(TextWidth, R.Width() - 16));
  int32_t x = R.Left + 8;
  if (HAlign == taLeftJustify) x = R.Left + k + GraphicWidth + 10;
  if (HAlign == taRightJustify) x = R.Right - k - 10;
  int32_t y = R.Top + 8;
  if (VAlign == vtaCenter) y = (R.Top + R.Bottom) / 2;
  if (VAlign == vtaBottom) y = R.Bottom - 8;
  // DrawSortGlyph takes Y before X, hence the argument order.
  DrawSortGlyph(Canvas, ACol, y, x);
}
