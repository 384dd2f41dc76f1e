// The base of the advanced string grid.
//
// Sections: cell properties / TBaseGrid: cells and properties / merging / geometry / painting /
// keyboard and wheel.
#include "grid/BaseGrid.h"

#include <algorithm>
#include <set>

PL_ENUM_NAMES(TVAlignment, "vtaTop", "vtaCenter", "vtaBottom")
PL_ENUM_NAMES(TEditorType, "edNormal", "edSpinEdit", "edComboEdit", "edComboList", "edEditBtn", "edCheckBox",
              "edDateEdit", "edDateEditUpDown", "edTimeEdit", "edButton", "edDataCheckBox", "edNumeric",
              "edPositiveNumeric", "edFloat", "edCapital", "edMixedCase", "edPassword", "edUnitEditBtn",
              "edLowerCase", "edUpperCase", "edFloatSpinEdit", "edTimeSpinEdit", "edDateSpinEdit",
              "edNumericEditBtn", "edFloatEditBtn", "edCustom", "edRichEdit", "edUniEdit", "edUniComboEdit",
              "edUniComboList")

// ============================================================================ cell properties =

const TClassInfo& TCellProperties::ClassInfo() {
  // Built once, on the first call. BrushColor, VAlignment and WordWrap go through setters that
  // repaint the owner cell; the other properties are plain fields, so setting them repaints
  // nothing. Each Type(ColorTypeInfo()) follows a colour property.
  static const TClassInfo info =
      TClassInfo::Of<TCellProperties, TPersistent>("TCellProperties")
          .Prop("OwnerCol", &TCellProperties::OwnerCol)
          .Prop("OwnerRow", &TCellProperties::OwnerRow)
          .Prop("BrushStyle", &TCellProperties::BrushStyle)
          .Prop("BrushColor", &TCellProperties::GetBrushColor, &TCellProperties::SetBrushColor)
          .Type(ColorTypeInfo())
          .Prop("FontSize", &TCellProperties::FontSize)
          .Prop("FontColor", &TCellProperties::FontColor)
          .Type(ColorTypeInfo())
          .Prop("FontStyle", &TCellProperties::FontStyle)
          .Prop("CellSpanY", &TCellProperties::CellSpanY)
          .Prop("CellSpanX", &TCellProperties::CellSpanX)
          .Prop("BorderWidth", &TCellProperties::BorderWidth)
          .Prop("BorderColor", &TCellProperties::BorderColor)
          .Type(ColorTypeInfo())
          .Prop("Alignment", &TCellProperties::Alignment)
          .Prop("VAlignment", &TCellProperties::GetVAlignment, &TCellProperties::SetVAlignment)
          .Prop("WordWrap", &TCellProperties::GetWordWrap, &TCellProperties::SetWordWrap)
          .Prop("IsBaseCell", &TCellProperties::IsBaseCell)
          .Prop("NodeLevel", &TCellProperties::NodeLevel)
          .Prop("Editor", &TCellProperties::Editor)
          .Prop("FontName", &TCellProperties::FontName)
          .Prop("ReadOnly", &TCellProperties::ReadOnly)
          .Prop("Control", &TCellProperties::Control);
  return info;
}

// grid_ may be null; Repaint then does nothing.
TCellProperties::TCellProperties(TBaseGrid* AOwner, int32_t ACol, int32_t ARow)
    : OwnerCol(ACol), OwnerRow(ARow), grid_(AOwner) {}

// The properties own their graphic; DetachGraphic is the only way to take it out without it being
// deleted here.
TCellProperties::~TCellProperties() { delete graphic_; }

// Copies the published fields, owner coordinates included, straight into the members, so nothing
// is repainted; grid_ and the graphic are not copied. Any other source goes to
// TPersistent::Assign.
void TCellProperties::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCellProperties*>(Source);
  if (!src) return TPersistent::Assign(Source);
  OwnerCol = src->OwnerCol;
  OwnerRow = src->OwnerRow;
  BrushStyle = src->BrushStyle;
  brushColor_ = src->brushColor_;
  FontSize = src->FontSize;
  FontColor = src->FontColor;
  FontStyle = src->FontStyle;
  CellSpanY = src->CellSpanY;
  CellSpanX = src->CellSpanX;
  BorderWidth = src->BorderWidth;
  BorderColor = src->BorderColor;
  Alignment = src->Alignment;
  vAlignment_ = src->vAlignment_;
  wordWrap_ = src->wordWrap_;
  IsBaseCell = src->IsBaseCell;
  NodeLevel = src->NodeLevel;
  Editor = src->Editor;
  FontName = src->FontName;
  ReadOnly = src->ReadOnly;
  Control = src->Control;
}

// Repaints the whole merged area that the owner cell belongs to, through the grid's RepaintCell.
void TCellProperties::Repaint() {
  if (grid_) grid_->RepaintCell(OwnerCol, OwnerRow);
}

void TCellProperties::SetBrushColor(TColor Value) {
  brushColor_ = Value;
  Repaint();
}

void TCellProperties::SetVAlignment(TVAlignment Value) {
  vAlignment_ = Value;
  Repaint();
}

void TCellProperties::SetWordWrap(bool Value) {
  wordWrap_ = Value;
  Repaint();
}

// Takes ownership of Value. Passing the object already held must not delete it, because that would
// leave graphic_ dangling.
void TCellProperties::SetGraphic(TPersistent* Value) {
  if (Value == graphic_) return;
  delete graphic_;
  graphic_ = Value;
}

// Hands the graphic back to the caller and leaves null behind, so the destructor no longer deletes
// it.
TPersistent* TCellProperties::DetachGraphic() { return std::exchange(graphic_, nullptr); }

// ============================================================================ TBaseGrid: cells and
// properties

const TClassInfo& TBaseGrid::ClassInfo() {
  // GridLineWidth defaults to 1 and GridLineColor to clSilver; both go through this class's
  // setters, which keep the inherited grid-line width at 0.
  static const TClassInfo info =
      TClassInfo::Of<TBaseGrid, TStringGrid>("TBaseGrid")
          .Prop("DefaultDrawing", &TBaseGrid::GetDefaultDrawing, &TBaseGrid::SetDefaultDrawing)
          .Prop("GridLineWidth", &TBaseGrid::GetGridLineWidth, &TBaseGrid::SetGridLineWidth)
          .Default(1)
          .Prop("GridLineColor", &TBaseGrid::GetGridLineColor, &TBaseGrid::SetGridLineColor)
          .Default(clSilver)
          .Type(ColorTypeInfo())
          .Event("OnGetDisplText", &TBaseGrid::OnGetDisplText);
  return info;
}

// The inherited grid draws neither lines nor cells: DrawCell paints both, using this class's own
// width and colour. displRowLimit_ starts at the row count, so every row goes through the
// display-text hook.
TBaseGrid::TBaseGrid(TComponent* AOwner) : TStringGrid(AOwner) {
  TCustomGrid::SetGridLineWidth(0);
  TCustomGrid::SetDefaultDrawing(false);
  SetOptions(GetOptions() + TGridOptions{goDrawFocusSelected});
  displRowLimit_ = GetRowCount();
}

TBaseGrid::~TBaseGrid() { ClearAllProps(); }

// Any cell of a merged area reads its base cell's text. OnGetDisplText may change the copy
// returned, but never the stored text. This happens only for rows below displRowLimit_, which
// SizeChanged resets to the row count.
AnsiString TBaseGrid::GetCells(int32_t ACol, int32_t ARow) {
  TPoint b = BaseCell(ACol, ARow);
  AnsiString s = TStringGrid::GetCells(b.X, b.Y);
  if (b.Y < displRowLimit_) GetDisplText(b.X, b.Y, s);
  return s;
}

// A cell with properties writes to its base cell, so that typing into any part of a merged area
// changes the one shown text. Writing to the last row of a grid with a footer recomputes the
// footer.
void TBaseGrid::SetCells(int32_t ACol, int32_t ARow, const AnsiString& Value) {
  if (HasCellProperties(ACol, ARow)) {
    TPoint b = BaseCell(ACol, ARow);
    TStringGrid::SetCells(b.X, b.Y, Value);
    if (GetParent()) RepaintCell(b.X, b.Y);
  } else {
    TStringGrid::SetCells(ACol, ARow, Value);
  }
  if (footerRow_ && ARow == GetRowCount() - 1) UpdateFooter();
}

void TBaseGrid::GetDisplText(int32_t ACol, int32_t ARow, AnsiString& Value) {
  OnGetDisplText(this, ACol, ARow, Value);
}

// Creates properties on first use and stores them in the cell's object slot, which then owns them.
// If storing throws, the new object is freed before the exception goes on.
TCellProperties* TBaseGrid::CellProperties(int32_t ACol, int32_t ARow) {
  if (TCellProperties* p = Props(ACol, ARow)) return p;
  auto* p = new TCellProperties(this, ACol, ARow);
  try {
    SetObjects(ACol, ARow, p);
  } catch (...) {
    delete p;
    throw;
  }
  return p;
}

// The grid takes Obj. The previous object is freed unless it is Obj itself, which would otherwise
// be deleted while still stored.
void TBaseGrid::SetCellProperties(int32_t ACol, int32_t ARow, TCellProperties* Obj) {
  TCellProperties* old = Props(ACol, ARow);
  SetObjects(ACol, ARow, Obj);
  if (old != Obj) delete old;
}

// The range is clamped to the grid first. For example, (-1, -1, 100, 100) on a 5 x 5 grid becomes
// 0..4 in both directions. Each slot is emptied before any delete, so no slot ever points to freed
// memory.
void TBaseGrid::ClearPropsRange(int32_t ACol1, int32_t ARow1, int32_t ACol2, int32_t ARow2) {
  // Slots may share one object (rows copied by reference); each is freed once.
  std::set<TCellProperties*> freed;
  ACol1 = std::max(ACol1, 0);
  ARow1 = std::max(ARow1, 0);
  ACol2 = std::min(ACol2, GetColCount() - 1);
  ARow2 = std::min(ARow2, GetRowCount() - 1);
  for (int32_t r = ARow1; r <= ARow2; ++r)
    for (int32_t c = ACol1; c <= ACol2; ++c)
      if (TCellProperties* p = Props(c, r)) {
        SetObjects(c, r, nullptr);
        freed.insert(p);
      }
  for (TCellProperties* p : freed) delete p;
}

void TBaseGrid::ClearAllProps() { ClearPropsRange(0, 0, GetColCount() - 1, GetRowCount() - 1); }

void TBaseGrid::ResetColumnCells(int32_t ACol) {
  for (int32_t r = 0; r < GetRowCount(); ++r) ResetCell(ACol, r);
}

void TBaseGrid::ResetRowCells(int32_t ARow) {
  for (int32_t c = 0; c < GetColCount(); ++c) ResetCell(c, ARow);
}

// The text is cleared first, because SetCells still sees the properties then and so clears the
// base cell's text inside a merged area. Only after that is the object slot emptied.
void TBaseGrid::ResetCell(int32_t ACol, int32_t ARow) {
  SetCells(ACol, ARow, "");
  SetObjects(ACol, ARow, nullptr);
}

// Reading never creates properties; a cell without them has no graphic.
TPersistent* TBaseGrid::CellGraphicOf(int32_t ACol, int32_t ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p ? p->GetGraphic() : nullptr;
}

// Creates the cell's properties if needed; they then own Graphic.
void TBaseGrid::SetCellGraphic(int32_t ACol, int32_t ARow, TPersistent* Graphic) {
  CellProperties(ACol, ARow)->SetGraphic(Graphic);
}

// Cells that fall outside a shrunk grid take their properties with them.
void TBaseGrid::SizeChanged(int32_t OldColCount, int32_t OldRowCount) {
  // Objects are collected before the inherited resize, while the old cells can still be read. One
  // that also sits in a surviving slot is kept, because slots may share an object.
  std::set<TCellProperties*> dropped, kept;
  // Only a grid that lost rows or columns can have lost properties: growing needs no look.
  const bool shrank = GetColCount() < OldColCount || GetRowCount() < OldRowCount;
  for (int32_t r = 0; shrank && r < OldRowCount; ++r)
    for (int32_t c = 0; c < OldColCount; ++c)
      if (TCellProperties* p = Props(c, r))
        (c >= GetColCount() || r >= GetRowCount() ? dropped : kept).insert(p);
  TStringGrid::SizeChanged(OldColCount, OldRowCount);
  for (TCellProperties* p : dropped)
    if (!kept.count(p)) delete p;
  displRowLimit_ = GetRowCount();
}

// ============================================================================ merging =========

void TBaseGrid::MergeCells(int32_t ACol, int32_t ARow, int32_t NX, int32_t NY) {
  // The base cell stores the span (NX-1, NY-1); every other cell stores its offset from the base.
  // For example, merging 3 x 2 at (2,3): the base holds (2,1), cell (3,4) holds (1,1), and
  // BaseCell(3,4) gives (2,3). If NX or NY is 0 or less, nothing is changed.
  for (int32_t r = ARow; r < ARow + NY; ++r)
    for (int32_t c = ACol; c < ACol + NX; ++c) {
      TCellProperties* p = CellProperties(c, r);
      bool base = c == ACol && r == ARow;
      p->IsBaseCell = base;
      p->CellSpanX = base ? NX - 1 : c - ACol;
      p->CellSpanY = base ? NY - 1 : r - ARow;
    }
  // Repainting waits until every cell is marked, so that each MergedCellRect sees the complete
  // area.
  for (int32_t r = ARow; r < ARow + NY; ++r)
    for (int32_t c = ACol; c < ACol + NX; ++c) RepaintCell(c, r);
}

// A span of -1 marks a cell that is not merged; the property objects themselves stay. Negative
// spans are clamped to 0, so a base that is already split only touches itself.
void TBaseGrid::SplitCells(int32_t ACol, int32_t ARow) {
  TPoint b = BaseCell(ACol, ARow);
  TCellProperties* base = Props(b.X, b.Y);
  if (!base) return;
  int32_t sx = std::max(base->CellSpanX, 0), sy = std::max(base->CellSpanY, 0);
  for (int32_t r = b.Y; r <= b.Y + sy; ++r)
    for (int32_t c = b.X; c <= b.X + sx; ++c) {
      if (TCellProperties* p = Props(c, r)) {
        p->IsBaseCell = true;
        p->CellSpanX = p->CellSpanY = -1;
      }
      RepaintCell(c, r);
    }
}

// No properties, a base cell, or a span of -1 on either axis all mean the cell is its own base.
// Otherwise the stored offset is subtracted.
TPoint TBaseGrid::BaseCell(int32_t ACol, int32_t ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p || p->IsBaseCell || p->CellSpanX == -1 || p->CellSpanY == -1) return {ACol, ARow};
  return {ACol - p->CellSpanX, ARow - p->CellSpanY};
}

// Unlike BaseCell, this does not check for -1 spans. It returns true when the cell is its own base
// and false when BaseCol/BaseRow were moved.
bool TBaseGrid::FindBaseCell(int32_t ACol, int32_t ARow, int32_t& BaseCol, int32_t& BaseRow) const {
  TCellProperties* p = Props(ACol, ARow);
  BaseCol = ACol;
  BaseRow = ARow;
  if (!p || p->IsBaseCell) return true;
  BaseCol = ACol - p->CellSpanX;
  BaseRow = ARow - p->CellSpanY;
  return false;
}

bool TBaseGrid::IsBaseCell(int32_t ACol, int32_t ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return !p || p->IsBaseCell;
}

// Each cell of an area reports the base's span, so callers get the same size wherever they are in
// it. Unmerged or split cells give {0, 0}.
TPoint TBaseGrid::CellSpan(int32_t ACol, int32_t ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  if (!p || p->CellSpanX == -1 || p->CellSpanY == -1) return {0, 0};
  TPoint b = BaseCell(ACol, ARow);
  TCellProperties* bp = Props(b.X, b.Y);
  if (!bp) return {0, 0};
  return {bp->CellSpanX, bp->CellSpanY};
}

// True for each cell of an area larger than one cell: the base holds a positive span and every
// other cell holds at least one positive offset.
bool TBaseGrid::IsMergedCell(int32_t ACol, int32_t ARow) const {
  TCellProperties* p = Props(ACol, ARow);
  return p && (p->CellSpanX > 0 || p->CellSpanY > 0);
}

bool TBaseGrid::IsXMergedCell(int32_t ACol, int32_t ARow) const {
  TPoint b = BaseCell(ACol, ARow);
  TCellProperties* p = Props(b.X, b.Y);
  return p && p->CellSpanX > 0;
}

bool TBaseGrid::IsYMergedCell(int32_t ACol, int32_t ARow) const {
  TPoint b = BaseCell(ACol, ARow);
  TCellProperties* p = Props(b.X, b.Y);
  return p && p->CellSpanY > 0;
}

// False when no column merges both rows vertically. Otherwise it is true only if every such column
// has the same base row for both.
bool TBaseGrid::RowsInSameMerge(int32_t ARow1, int32_t ARow2) const {
  bool any = false;
  for (int32_t c = 0; c < GetColCount(); ++c) {
    if (CellSpan(c, ARow1).Y > 0 && CellSpan(c, ARow2).Y > 0) {
      if (BaseCell(c, ARow1).Y != BaseCell(c, ARow2).Y) return false;
      any = true;
    }
  }
  return any;
}

// ============================================================================ geometry ========

// A scrolling cell is placed from the first cell in view, so that the cost follows its distance
// from the view rather than its index (rows far down a long list).
TRect TBaseGrid::CalcCellRect(int32_t ACol, int32_t ARow) {
  // Fixed cells are summed from index 0. Scrolled cells start from the top-left scrolled cell's
  // rectangle, which is fetched at most once per call. For example, with TopRow 100: row 102 is
  // origin.Top plus the heights of rows 100 and 101, and row 98 is origin.Top minus the heights of
  // rows 98 and 99, so it lands above the view. No line width is added, because the inherited
  // grid-line width is kept at 0.
  TRect origin;
  bool haveOrigin = false;
  auto edge = [&](int32_t index, int32_t fixed, int32_t first, bool cols) {
    auto size = [&](int32_t i) { return cols ? GetColWidths(i) : GetRowHeights(i); };
    int32_t pos = 0;
    if (index < fixed) {
      for (int32_t i = 0; i < index; ++i) pos += size(i);
      return pos;
    }
    if (!haveOrigin) {
      origin = CellRect(GetLeftCol(), GetTopRow());
      haveOrigin = true;
    }
    pos = cols ? origin.Left : origin.Top;
    for (int32_t i = first; i < index; ++i) pos += size(i);
    for (int32_t i = index; i < first; ++i) pos -= size(i);
    return pos;
  };
  TRect r;
  r.Left = edge(ACol, GetFixedCols(), GetLeftCol(), true);
  r.Top = edge(ARow, GetFixedRows(), GetTopRow(), false);
  r.Right = r.Left + GetColWidths(ACol);
  r.Bottom = r.Top + GetRowHeights(ARow);
  return r;
}

// The area is the union of the base cell's rectangle and the rectangle of its far corner. For
// example, a base at (2,3) with span (2,1) joins the rectangles of (2,3) and (4,4).
TRect TBaseGrid::MergedCellRect(int32_t ACol, int32_t ARow) {
  TCellProperties* p = Props(ACol, ARow);
  if (!p || (p->CellSpanX == -1 && p->CellSpanY == -1)) return CalcCellRect(ACol, ARow);
  TPoint b = BaseCell(ACol, ARow);
  TPoint span = CellSpan(ACol, ARow);
  TRect first = CalcCellRect(b.X, b.Y), last = CalcCellRect(b.X + span.X, b.Y + span.Y);
  return TRect{std::min(first.Left, last.Left), std::min(first.Top, last.Top),
               std::max(first.Right, last.Right), std::max(first.Bottom, last.Bottom)};
}

TPoint TBaseGrid::MergedCellSize(int32_t ACol, int32_t ARow) {
  TRect r = MergedCellRect(ACol, ARow);
  return {r.Width(), r.Height()};
}

// Without a window handle nothing happens. Otherwise the whole merged area is invalidated, and its
// background erased, for the next paint.
void TBaseGrid::RepaintCell(int32_t ACol, int32_t ARow) {
  if (!HandleAllocated()) return;
  TRect r = MergedCellRect(ACol, ARow);
  InvalidateRect(GetHandle(), &r, TRUE);
}

int32_t TBaseGrid::FixedColsWidth() const {
  int32_t w = 0;
  for (int32_t i = 0; i < GetFixedCols(); ++i) w += GetColWidths(i);
  return w;
}

int32_t TBaseGrid::FixedRowsHeight() const {
  int32_t h = 0;
  for (int32_t i = 0; i < GetFixedRows(); ++i) h += GetRowHeights(i);
  return h;
}

// ============================================================================ painting ========

void TBaseGrid::SetGridLineWidth(int32_t Value) {
  // Only the inherited width is forced back to 0; DrawCell draws the lines with gridLineWidth_.
  gridLineWidth_ = Value;
  TCustomGrid::SetGridLineWidth(0);
  Invalidate();
}

void TBaseGrid::SetGridLineColor(TColor Value) {
  gridLineColor_ = Value;
  Invalidate();
}

// The flag is only stored; the inherited drawing stays off.
void TBaseGrid::SetDefaultDrawing(bool Value) {
  defaultDrawing_ = Value;
  TCustomGrid::SetDefaultDrawing(false);
}

// Does nothing here. DrawCell then fills with the canvas brush as it stands and draws the text
// with the grid font.
void TBaseGrid::GetCellColors(int32_t, int32_t, TGridDrawState&, bool, bool, bool, TBrush*, TFont*,
                              TAlignment&, TVAlignment&, bool&) {}

// GetCells gives the base cell's text after the display hook. A clear brush keeps the filled
// background behind the text, and RequiredState makes the canvas handle, font and brush current
// before the raw DrawTextA call. DT_NOPREFIX shows "&" as written.
void TBaseGrid::DrawCellText(TCanvas* Canvas, int32_t ACol, int32_t ARow, TRect ARect, TGridDrawState) {
  AnsiString s = GetCells(ACol, ARow);
  Canvas->GetBrush()->SetStyle(bsClear);
  Canvas->RequiredState({csHandleValid, csFontValid, csBrushValid});
  RECT r = ARect;
  DrawTextA(Canvas->GetHandle(), s.c_str(), int(s.size()), &r,
            DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  Canvas->GetBrush()->SetStyle(bsSolid);
}

// The footer row is only blanked in the grid colour; pen and brush match, so no border shows.
void TBaseGrid::DrawCell(int32_t ACol, int32_t ARow, const TRect& ARect, TGridDrawState AState) {
  TCanvas* canvas = GetCanvas();
  if (footerRow_ && ARow == GetRowCount() - 1) {
    canvas->GetBrush()->SetColor(GetColor());
    canvas->GetPen()->SetColor(GetColor());
    canvas->Rectangle(ARect);
    return;
  }
  if (!IsBaseCell(ACol, ARow)) {
    // The first cell of an area met in a pass draws the whole area through its base cell.
    TPoint b = BaseCell(ACol, ARow);
    // paintCounter_ changes after each Paint, so the area is drawn once per pass whichever of its
    // cells is met first. ARect of the cell met does not matter: the base draws through
    // MergedCellRect.
    if (TCellProperties* base = Props(b.X, b.Y); base && base->PaintStamp != paintCounter_) {
      base->PaintStamp = paintCounter_;
      DrawCell(b.X, b.Y, ARect, AState);
    }
    return;
  }
  if (CellIsFixed(ACol, ARow)) {
    AState.Exclude(gdSelected);
    AState.Include(gdFixed);
  }
  // rect covers the whole merged area, not just ARect.
  TRect rect = MergedCellRect(ACol, ARow);

  // A scrolled cell reaching into the fixed area is clipped so that it never paints over it.
  HDC dc = canvas->GetHandle();
  // For example, with fixed columns 64 pixels wide and a scrolled area starting at x = 30, drawing
  // is clipped from x = 64 on. A fixed axis keeps its origin at 0.
  const int32_t fcw = FixedColsWidth(), frh = FixedRowsHeight();
  const bool clipX = ACol >= GetFixedCols() && GetFixedCols() > 0 && rect.Left < fcw;
  const bool clipY = ARow >= GetFixedRows() && GetFixedRows() > 0 && rect.Top < frh;
  HRGN saved = nullptr;
  int hadClip = 0;
  if (clipX || clipY) {
    saved = CreateRectRgn(0, 0, 0, 0);
    hadClip = GetClipRgn(dc, saved);
    int32_t x0 = ACol >= GetFixedCols() ? fcw : 0, y0 = ARow >= GetFixedRows() ? frh : 0;
    IntersectClipRect(dc, x0, y0, Width(), Height());
  }
  // GetClipRgn returns 1 when a clip region existed. Restoring either selects that region again
  // or, with null, removes clipping. The destructor runs on every return.
  struct TRestore {
    HDC dc;
    HRGN saved;
    int had;
    ~TRestore() {
      if (!saved) return;
      SelectClipRgn(dc, had == 1 ? saved : nullptr);
      DeleteObject(saved);
    }
  } restore{dc, saved, hadClip};

  canvas->GetPen()->SetWidth(1);
  canvas->SetFont(GetFont());
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool extra = false;
  GetCellColors(ACol, ARow, AState, false, true, true, canvas->GetBrush(), canvas->GetFont(), ha, va, extra);
  canvas->GetBrush()->SetStyle(bsSolid);
  // A pen in the brush colour keeps the filled rectangle's outline invisible.
  canvas->GetPen()->SetColor(canvas->GetBrush()->GetColor());
  canvas->Rectangle(rect);

  const bool fixed = AState.Contains(gdFixed);
  // b is half the line width, rounded up: width 1 gives 1 and width 3 gives 2. The lines then lie
  // inside the cell's right and bottom edges. Fixed cells always get a 1-pixel grey line.
  int32_t b = 1;
  if (fixed) {
    canvas->GetPen()->SetColor(TColor(0x808080));
    canvas->GetPen()->SetWidth(1);
  } else {
    if (gridLineWidth_ > 0) canvas->GetPen()->SetColor(gridLineColor_);
    canvas->GetPen()->SetWidth(gridLineWidth_);
    b = (gridLineWidth_ + 1) / 2;
  }
  // The indent moves only the lines and the text; the background was already filled across the
  // full width.
  if (ACol == 0 && ARow >= GetFixedRows()) rect.Left += RowIndent(ARow);
  const TGridOptions opts = GetOptions();
  // A zero width pen would still draw a pixel: no lines then.
  const bool lines = fixed || gridLineWidth_ > 0;
  if (lines && !(ACol == 0 && ShowsRowIndent()) &&
      ((opts.Contains(goHorzLine) && !fixed) || (opts.Contains(goFixedHorzLine) && fixed))) {
    canvas->MoveTo(rect.Left - b + 1, rect.Bottom - b);
    canvas->LineTo(rect.Right - b + 1, rect.Bottom - b);
  }
  if (lines && ((opts.Contains(goVertLine) && !fixed) || (opts.Contains(goFixedVertLine) && fixed))) {
    canvas->MoveTo(rect.Right - b, rect.Bottom - b);
    canvas->LineTo(rect.Right - b, rect.Top - b);
  }
  // The text keeps clear of the lines. A width of 0 leaves the rectangle as it is.
  int32_t shrink = fixed ? 1 : gridLineWidth_;
  InflateRect(&rect, -shrink, -shrink);
  DrawCellText(canvas, ACol, ARow, rect, AState);
}

// Incremented after the pass, so every DrawCell in one pass sees the same value.
void TBaseGrid::Paint() {
  TStringGrid::Paint();
  ++paintCounter_;
}

// Both the old and the new current cell are repainted as whole merged areas. The new one is
// repainted even when the move is refused.
bool TBaseGrid::SelectCell(int32_t ACol, int32_t ARow) {
  RepaintCell(GetCol(), GetRow());
  bool can = TStringGrid::SelectCell(ACol, ARow);
  RepaintCell(ACol, ARow);
  return can;
}

// ============================================================================ keyboard and wheel

void TBaseGrid::SnapToBaseCell() {
  // A current cell inside a merged area moves to its base. Cells without properties are left
  // alone.
  if (!HasCellProperties(GetCol(), GetRow())) return;
  TPoint b = BaseCell(GetCol(), GetRow());
  if (b.X != GetCol()) SetCol(b.X);
  if (b.Y != GetRow()) SetRow(b.Y);
}

void TBaseGrid::KeyDown(WORD& Key, TShiftState Shift) {
  const int32_t col = GetCol(), row = GetRow();
  switch (Key) {
    // For example, with FixedRows 1, TopRow 5 and 10 visible rows, this fires when RowCount is 15.
    // Row becomes 13, the row above the footer, before the framework handles the key.
    case VK_NEXT:
      if (GetTopRow() + GetVisibleRowCount() - GetFixedRows() == GetRowCount() - 1 && footerRow_ &&
          GetRowCount() > 1)
        SetRow(GetRowCount() - 2);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      if (HasCellProperties(col, row)) {
        bool right = Key == VK_RIGHT;
        TPoint b = BaseCell(col, row);
        TPoint span = CellSpan(col, row);
        int32_t end = right ? b.X + span.X : b.Y + span.Y;
        int32_t cur = right ? col : row, count = right ? GetColCount() : GetRowCount();
        int32_t base = right ? b.X : b.Y;
        // Moves to the area's last column or row, so the framework's step of one leaves the area.
        // For example, base column 2 with span 2 becomes column 4, then 5.
        if (end >= cur && cur < count - 1 && base < count - 1) right ? SetCol(end) : SetRow(end);
      }
      break;
    case VK_LEFT:
    case VK_UP:
      if (HasCellProperties(col, row)) {
        // From inside an area whose base lies before the current cell: step from the base, so
        // that the framework's move leaves the area.
        bool left = Key == VK_LEFT;
        TPoint b = BaseCell(col, row);
        int32_t base = left ? b.X : b.Y, cur = left ? col : row;
        int32_t fixed = left ? GetFixedCols() : GetFixedRows();
        if (base < cur && cur > fixed && base > 0) left ? SetCol(base) : SetRow(base);
      }
      break;
    default:
      break;
  }
  TStringGrid::KeyDown(Key, Shift);
  // Wherever the framework's move landed inside an area, the current cell goes to its base.
  SnapToBaseCell();
}

bool TBaseGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = TStringGrid::DoMouseWheelDown(Shift, MousePos);
  // With a footer, when the current row has reached the last visible scrolled row and is not the
  // last row, the view scrolls one more row.
  if (GetRow() - GetTopRow() >= GetVisibleRowCount() - GetFixedRows() && GetRow() < GetRowCount() - 1 &&
      footerRow_)
    SetTopRow(GetTopRow() + 1);
  SnapToBaseCell();
  return handled;
}

bool TBaseGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = TStringGrid::DoMouseWheelUp(Shift, MousePos);
  SnapToBaseCell();
  return handled;
}

// Merged cells in the fixed columns (over the visible rows) and in the fixed rows (over the
// visible columns) are repainted, because their area is placed relative to the scrolled origin.
// The upper bounds are inclusive, so a partly visible row or column is covered.
void TBaseGrid::TopLeftChanged() {
  TStringGrid::TopLeftChanged();
  for (int32_t r = GetTopRow(); r <= GetTopRow() + GetVisibleRowCount() && r < GetRowCount(); ++r)
    for (int32_t c = 0; c < GetFixedCols(); ++c)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
  for (int32_t c = GetLeftCol(); c <= GetLeftCol() + GetVisibleColCount() && c < GetColCount(); ++c)
    for (int32_t r = 0; r < GetFixedRows(); ++r)
      if (IsMergedCell(c, r)) RepaintCell(c, r);
}
