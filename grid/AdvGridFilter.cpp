// The advanced grid's row filter, floating footer with column statistics, sizing to content,
// wheel, zoom and panning, and the window messages these need.
//
// Sections: filter / floating footer / column statistics / auto-size / wheel, zoom and panning /
// window messages.
#include <algorithm>
#include <cmath>

#include "grid/AdvGrid.h"
#include "grid/AdvUtil.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/StdLists.h"

// Hides the rows that fail a set of per-column conditions, draws a strip under the grid that shows
// the last row, one column of the current row or a filled-in template, and sizes columns and rows
// to their measured content. It also computes column statistics, handles wheel, zoom and
// middle-button panning, and routes the window messages these features need. TFloatingFooter's
// setters push each change to the TFooterPanel and the grid. The panel then paints through the
// grid's PaintFooter. Measuring runs through GetCellExtent and PlainTextExtent, which feed
// AutoSizeCol and AutoSizeRowBy. State shared across sections includes fixedFooters_, footerRow_,
// zoom_, panning_, synchWidth_ and controlRange_.
PL_ENUM_NAMES(TFooterStyle, "fsFixedLastRow", "fsColumnPreview", "fsCustomPreview")

// ============================================================================ filter ==========

const TClassInfo& TFilterData::ClassInfo() {
  using F = TFilterData;
  // Registers the three stored properties, with defaults 0 for Column and true for CaseSensitive;
  // Condition is registered without a default.
  static const TClassInfo info = TClassInfo::Of<F, TCollectionItem>("TFilterData")
                                     .Prop("Column", &F::Column)
                                     .Default(0)
                                     .Prop("Condition", &F::Condition)
                                     .Prop("CaseSensitive", &F::CaseSensitive)
                                     .Default(true);
  return info;
}

void TFilterData::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFilterData*>(Source);
  // A source of any other type is handed to the base class's Assign.
  if (!src) return TCollectionItem::Assign(Source);
  Column = src->Column;
  Condition = src->Condition;
  CaseSensitive = src->CaseSensitive;
}

const TClassInfo& TFilter::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFilter, TOwnedCollection>("TFilter");
  return info;
}

TFilter::TFilter(TAdvStringGrid* AOwner) : TOwnedCollection(AOwner, TFilterData::ClassInfo()) {}

// Every condition must hold, so conditions combine as AND; with an empty filter every row matches.
bool TAdvStringGrid::MatchFilter(int32_t ARow) {
  for (int32_t i = 0; i < filter_->Count(); ++i) {
    const TFilterData* f = filter_->GetItem(i);
    if (!MatchCondition(f->Condition, GetCells(f->Column, ARow), f->CaseSensitive)) return false;
  }
  return true;
}

// A run of failing rows is hidden in one step when the next matching row (or the end) is met;
// the matching row then stands where the run began.
void TAdvStringGrid::ApplyFilter() {
  // Counts the data rows between the fixed rows and the footer rows; it is used only to turn the
  // walk into a percentage.
  const int32_t total = GetRowCount() - fixedFooters_ - GetFixedRows();
  int32_t walked = 0;
  // With no data rows there is nothing to divide: the walk is complete.
  auto progress = [&] {
    // Example: total 200 and walked 50 report Round(5000/200) = 25.
    if (OnFilterProgress) OnFilterProgress(this, int16_t(total > 0 ? Round(walked * 100.0L / total) : 100));
  };
  // runStart is the display row where the current failing run began (-1 for none); runFirst and
  // runLast hold data rows, the form HideRows is given here.
  int32_t runStart = -1, runFirst = 0, runLast = 0;
  // The bound is read again on each pass because hiding a run lowers the row count.
  for (int32_t r = GetFixedRows(); r < GetRowCount() - fixedFooters_;) {
    if (!MatchFilter(r)) {
      if (runStart < 0) {
        runStart = r;
        // Converted at once, since display indices shift as soon as rows are hidden.
        runFirst = DisplRowToDataRow(r);
      }
      runLast = DisplRowToDataRow(r);
      ++r;
    } else if (runStart >= 0) {
      HideRows(runFirst, runLast);
      // After the hide, the matching row now sits at runStart, so the walk resumes just past it.
      // Example: rows 3 and 4 fail and row 5 matches; their data rows are hidden, row 5 shows at
      // 3, and r becomes 4. Each row is therefore counted by walked exactly once.
      r = runStart + 1;
      runStart = -1;
    } else {
      ++r;
    }
    ++walked;
    progress();
  }
  // A run reaching the last data row has no matching row after it and is hidden here.
  if (runStart >= 0) HideRows(runFirst, runLast);
  // Closing report; when there are no data rows it is the only one, and it reports 100.
  progress();
}

// Only an empty row the filter added itself is removed again: a single real row left by the
// filter stays.  The fixed rows come back as they were when the filter went on, also when removing
// the empty row lowered them.
void TAdvStringGrid::SetFilterActive(bool Value) {
  // Returning on an unchanged value keeps a second activation from overwriting the fixed-row
  // snapshot taken below.
  if (Value == filterActive_) return;
  filterActive_ = Value;
  // A definition holds no cells: there is nothing to filter while it is read.
  if (ComponentState().Contains(csLoading)) return;
  if (Value) {
    // Snapshot taken before filtering, because removing rows can lower the fixed-row count.
    filterFixedRows_ = GetFixedRows();
    LockUpdate();
    // The rethrow keeps LockUpdate and UnlockUpdate balanced if filtering throws.
    try {
      ApplyFilter();
    } catch (...) {
      UnlockUpdate();
      throw;
    }
    UnlockUpdate();
    // When every data row is hidden and FixedRowAlways is off, one empty row is added so that data
    // rows exist again. The fixed-row count is then reset to the snapshot, and filterEmptyRow_
    // marks the added row for removal.
    if (GetRowCount() == fixedFooters_ + filterFixedRows_ && !FixedRowAlways) {
      SetRowCount(GetRowCount() + 1);
      SetFixedRows(filterFixedRows_);
      filterEmptyRow_ = true;
    }
    return;
  }
  // The empty row is removed only while it is still the grid's single data row, and this happens
  // before the hidden rows return.
  if (filterEmptyRow_ && GetRowCount() == GetFixedRows() + fixedFooters_ + 1) SetRowCount(GetRowCount() - 1);
  filterEmptyRow_ = false;
  UnHideRowsAll();
  // The snapshot is restored only when it stays below the row count.
  if (filterFixedRows_ < GetRowCount()) SetFixedRows(filterFixedRows_);
}

// ============================================================================ floating footer =

const TClassInfo& TFloatingFooter::ClassInfo() {
  using F = TFloatingFooter;
  // Property metadata with defaults clBtnFace, column 0, fsFixedLastRow and hidden; CustomTemplate
  // has no default.
  static const TClassInfo info = TClassInfo::Of<F, TPersistent>("TFloatingFooter")
                                     .Prop("Color", &F::GetColor, &F::SetColor)
                                     .Default(clBtnFace)
                                     .Type(ColorTypeInfo())
                                     .Prop("Column", &F::GetColumn, &F::SetColumn)
                                     .Default(0)
                                     .Prop("FooterStyle", &F::GetFooterStyle, &F::SetFooterStyle)
                                     .Default(fsFixedLastRow)
                                     .Prop("CustomTemplate", &F::GetCustomTemplate, &F::SetCustomTemplate)
                                     .Prop("Visible", &F::GetVisible, &F::SetVisible)
                                     .Default(false);
  return info;
}

void TFloatingFooter::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFloatingFooter*>(Source);
  // Any other source type goes to the base Assign.
  if (!src) return TPersistent::Assign(Source);
  color_ = src->color_;
  column_ = src->column_;
  template_ = src->template_;
  // Style and visibility go through their setters so that the grid and the panel update; the other
  // three fields are copied silently.
  SetFooterStyle(src->style_);
  SetVisible(src->visible_);
}

void TFloatingFooter::RepaintPanel() {
  // Does nothing until the footer has a grid and the grid has a panel.
  if (grid_ && grid_->FooterPanel()) grid_->FooterPanel()->Invalidate();
}

void TFloatingFooter::SetColor(TColor Value) {
  color_ = Value;
  RepaintPanel();
}

void TFloatingFooter::SetColumn(int32_t Value) {
  column_ = Value;
  RepaintPanel();
}

void TFloatingFooter::SetCustomTemplate(const AnsiString& Value) {
  template_ = Value;
  RepaintPanel();
}

// A style change can flip the grid's footerRow_, so the grid repaints as well as the panel.
void TFloatingFooter::SetFooterStyle(TFooterStyle Value) {
  style_ = Value;
  if (!grid_) return;
  grid_->FloatingFooterChanged();
  grid_->Invalidate();
  RepaintPanel();
}

// The panel gets one pixel less than the footer height, never below 0; for example, height 21
// gives a panel of 20. SetFixedFooters reserves one grid row as the footer while the footer is
// visible.
void TFloatingFooter::SetVisible(bool Value) {
  visible_ = Value;
  if (!grid_) return;
  if (TFooterPanel* panel = grid_->FooterPanel()) {
    panel->SetHeight(Value ? std::max(height_ - 1, 0) : 0);
    panel->SetVisible(Value);
  }
  grid_->SetFixedFooters(Value ? 1 : 0);
  grid_->FloatingFooterChanged();
  grid_->Invalidate();
}

// The panel is resized here only while the footer is visible; a hidden panel keeps height 0 until
// it is shown.
void TFloatingFooter::SetHeight(int32_t Value) {
  height_ = Value;
  if (visible_ && grid_ && grid_->FooterPanel()) grid_->FooterPanel()->SetHeight(Value);
}

void TAdvStringGrid::FloatingFooterChanged() {
  // footerRow_ is true only for a visible footer in fsFixedLastRow style; the preview styles do
  // not use the grid's last row.
  footerRow_ = floatingFooter_->GetVisible() && floatingFooter_->GetFooterStyle() == fsFixedLastRow;
}

const TClassInfo& TFooterPanel::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TFooterPanel, TCustomPanel>("TFooterPanel");
  return info;
}

// The owner must be a TAdvStringGrid, or EInvalidCast is thrown. The panel starts bottom-aligned,
// borderless, zero-height and hidden.
TFooterPanel::TFooterPanel(TComponent* AOwner)
    : TCustomPanel(AOwner), grid_(dynamic_cast<TAdvStringGrid*>(AOwner)) {
  if (!grid_) throw EInvalidCast("Invalid class typecast");
  SetAlign(alBottom);
  SetHeight(0);
  SetBorderWidth(0);
  SetBevelOuter(bvNone);
  SetVisible(false);
}

// The same height as showing the strip gives it, so that creating the window on the first show
// does not undo it.
void TFooterPanel::CreateWnd() {
  TCustomPanel::CreateWnd();
  const TFloatingFooter* f = grid_->GetFloatingFooter();
  SetHeight(f->GetVisible() ? std::max(f->Height() - 1, 0) : 0);
}

// All drawing is delegated to the owning grid.
void TFooterPanel::Paint() { grid_->PaintFooter(GetCanvas(), GetClientRect()); }

// Replaces each "<#n>" with the current row's text in column n. Example: "Sum <#2>" on row 3 gives
// "Sum " followed by the cell at column 2, row 3. A "<#" with no later ">" and everything after it
// are copied as they stand.
AnsiString TAdvStringGrid::ExpandFooterTemplate(const AnsiString& Template) {
  AnsiString out;
  size_t pos = 0;
  for (;;) {
    const size_t open = Template.find("<#", pos);
    const size_t close = open == AnsiString::npos ? AnsiString::npos : Template.find('>', open);
    if (close == AnsiString::npos) break;
    // Copies the literal text before the tag.
    out += Template.substr(pos, open - pos);
    int32_t col;
    // A tag whose body is not an integer, such as "<#x>", is dropped from the output.
    if (TryStrToInt(Template.substr(open + 2, close - open - 2), col)) out += GetCells(col, GetRow());
    pos = close + 1;
  }
  return out + Template.substr(pos);
}

// Markup in a custom template is drawn as its plain text until the grid draws markup.
void TAdvStringGrid::PaintFooter(TCanvas* Canvas, const TRect& ClientRect) {
  const TFloatingFooter* f = floatingFooter_.get();
  const int32_t h = ClientRect.Height();
  // The columns in view: the fixed ones, then LeftCol to the last.
  std::vector<int32_t> cols;
  // Collects the fixed columns, then every column from the left visible one onward.
  for (int32_t c = 0; c < GetFixedCols() && c < GetColCount(); ++c) cols.push_back(c);
  for (int32_t c = std::max(GetLeftCol(), GetFixedCols()); c < GetColCount(); ++c) cols.push_back(c);
  int32_t w = 0;
  for (int32_t c : cols) w += GetColWidths(c);
  // w is the width the columns take, capped at the client width; the area to the right of it is
  // filled with the grid's own color.
  w = std::min(w, ClientRect.Right);
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(f->GetColor());
  Canvas->FillRect(TRect{0, 0, w, h});
  Canvas->GetBrush()->SetColor(GetColor());
  Canvas->FillRect(TRect{w, 0, ClientRect.Right, h});

  if (f->GetFooterStyle() == fsFixedLastRow) {
    const TGridOptions opts = GetOptions();
    // Only the soft look with flat off draws the white highlight edges.
    const bool soft = look_ == glSoft && !flat_;
    // The grid's last row, which is the footer row while the footer is visible.
    const int32_t last = GetRowCount() - 1;
    int32_t x = 0;
    for (int32_t c : cols) {
      const int32_t cw = GetColWidths(c);
      const TRect cell{x, 0, x + cw, h};
      // Only non-fixed cells take their own brush color, and only when it is not clNone.
      if (c >= GetFixedCols())
        if (const TCellProperties* p = Props(c, last); p && p->GetBrushColor() != clNone) {
          Canvas->GetBrush()->SetColor(p->GetBrushColor());
          Canvas->FillRect(cell);
        }
      Canvas->GetPen()->SetWidth(1);
      Canvas->GetPen()->SetColor(clWhite);
      // White left and top edges give the soft-look bevel; the grey right edge below follows
      // goFixedVertLine alone.
      if (soft && opts.Contains(goFixedVertLine)) {
        Canvas->MoveTo(x, h - 1);
        Canvas->LineTo(x, -1);
      }
      if (soft && opts.Contains(goFixedHorzLine)) {
        Canvas->MoveTo(x, 0);
        Canvas->LineTo(x + cw, 0);
      }
      if (opts.Contains(goFixedVertLine)) {
        Canvas->GetPen()->SetColor(clGray);
        Canvas->MoveTo(x + cw - 1, 0);
        Canvas->LineTo(x + cw - 1, h);
      }
      // Guards a grid that has no rows.
      if (last >= 0) {
        TRect text = cell;
        InflateRect(&text, -1, -1);
        // The text is inset by one pixel and drawn in the fixed state.
        DrawCellText(Canvas, c, last, text, TGridDrawState{gdFixed});
      }
      x += cw;
    }
    return;
  }

  // The previews: a raised frame, then the text.
  Canvas->GetPen()->SetColor(clWhite);
  Canvas->MoveTo(0, h - 1);
  Canvas->LineTo(0, 0);
  Canvas->LineTo(w - 1, 0);
  Canvas->GetPen()->SetColor(clGray);
  Canvas->LineTo(w - 1, h - 1);
  Canvas->LineTo(-1, h - 1);
  // The selection text color is forced to black while the preview is drawn. The TRestore
  // destructor puts it back on every exit, including an exception.
  const TColor selText = selectionTextColor_;
  selectionTextColor_ = clBlack;
  struct TRestore {
    TColor& field;
    TColor value;
    ~TRestore() { field = value; }
  } restore{selectionTextColor_, selText};
  if (f->GetFooterStyle() == fsColumnPreview) {
    // Draws the configured column's cell of the current row, only when the column is in range.
    if (f->GetColumn() >= 0 && f->GetColumn() < GetColCount() && GetRow() < GetRowCount())
      DrawCellText(Canvas, f->GetColumn(), GetRow(), TRect{1, 1, ClientRect.Right - 1, h - 1},
                   TGridDrawState{});
    return;
  }
  Canvas->GetBrush()->SetStyle(bsClear);
  Canvas->GetFont()->Assign(GetFont());
  // At design time the template is shown raw, without expanding its tags.
  if (ComponentState().Contains(csDesigning)) {
    Canvas->TextOut(4, 2, f->GetCustomTemplate());
    return;
  }
  DrawMarkupText(Canvas, ExpandFooterTemplate(f->GetCustomTemplate()),
                 TRect{4, 2, ClientRect.Right - 1, h - 1}, urlColor_);
}

// ============================================================================ column statistics

long double TAdvStringGrid::ColumnSum(int32_t ACol, int32_t FromRow, int32_t ToRow) {
  // The range is inclusive; an empty range (ToRow < FromRow) sums to 0.
  long double sum = 0;
  for (int32_t r = FromRow; r <= ToRow; ++r) sum += GetFloats(ACol, r);
  return sum;
}

long double TAdvStringGrid::ColumnAverage(int32_t ACol, int32_t FromRow, int32_t ToRow) {
  if (ToRow < FromRow) return 0;
  // Example: rows 2 to 5 divide by 4. The empty-range check above keeps the division from being by
  // zero.
  return ColumnSum(ACol, FromRow, ToRow) / (ToRow - FromRow + 1);
}

long double TAdvStringGrid::ColumnMin(int32_t ACol, int32_t FromRow, int32_t ToRow) {
  // An empty range gives 0 rather than a value taken from some row.
  if (ToRow < FromRow) return 0;
  long double v = GetFloats(ACol, FromRow);
  for (int32_t r = FromRow + 1; r <= ToRow; ++r) v = std::min(v, GetFloats(ACol, r));
  return v;
}

long double TAdvStringGrid::ColumnMax(int32_t ACol, int32_t FromRow, int32_t ToRow) {
  // As in ColumnMin, an empty range gives 0.
  if (ToRow < FromRow) return 0;
  long double v = GetFloats(ACol, FromRow);
  for (int32_t r = FromRow + 1; r <= ToRow; ++r) v = std::max(v, GetFloats(ACol, r));
  return v;
}

// ============================================================================ auto-size =======

TAdvStringGrid::TPlainExtent TAdvStringGrid::PlainTextExtent(int32_t ACol, int32_t ARow, const AnsiString& S,
                                                             bool Wrap) {
  // Returns the size including the text margins, together with the widest line's width without
  // them.
  TCanvas* canvas = GetCanvas();
  const int32_t mx = textMargin_.X, my = textMargin_.Y;
  AnsiString text = S;
  if (Wrap) {
    // While the current cell is being edited and its text ends in a newline, a character is
    // appended so that the empty last line is counted in the height.
    if (IsEditing() && ACol == GetCol() && ARow == GetRow() && !text.empty() && text.back() == '\n')
      text += "w";
    // The wrap width is the column width minus the margins and 2 pixels on each side, at least 1.
    RECT r{0, 0, std::max(GetColWidths(ACol) - 2 * (mx + 2), 1), 0};
    DrawTextExA(canvas->GetHandle(), text.c_str(), int(text.size()), &r,
                DT_EDITCONTROL | DT_NOPREFIX | DT_CALCRECT | DT_WORDBREAK, nullptr);
    return {{r.Right - r.Left + 2 * mx, r.Bottom - r.Top + 2 * my}, r.Right - r.Left};
  }
  int32_t lines = 0, widest = 0;
  AnsiString rest = text;
  // The do-while counts empty text as one line.
  do {
    AnsiString line = TakeLine(rest, multilineCells_);
    // With links shown without their scheme, the scheme is stripped here too, so the measure
    // matches the drawn text.
    if (urlShow_ && !urlFull_ && IsLinkText(line)) StripLinkScheme(line);
    widest = std::max(widest, canvas->TextWidth(line));
    ++lines;
  } while (!rest.empty());
  // The height of "gh" covers both ascenders and descenders. Example: 3 lines of height 16 with a
  // Y margin of 2 give 52.
  return {{widest + 2 * mx, lines * canvas->TextHeight("gh") + 2 * my}, widest};
}

TPoint TAdvStringGrid::GetCellExtent(int32_t ACol, int32_t ARow, bool Wrap) {
  TCanvas* canvas = GetCanvas();
  TGridDrawState state;
  if (CellIsFixed(ACol, ARow)) state.Include(gdFixed);
  TAlignment ha = taLeftJustify;
  TVAlignment va = vtaTop;
  bool extra = false;
  // Puts the cell's own font and brush on the canvas, so the measurement uses what the cell is
  // drawn with.
  GetCellColors(ACol, ARow, state, false, false, true, canvas->GetBrush(), canvas->GetFont(), ha, va, extra);
  // Each zoom step adds one point to the font size.
  if (zoom_ != 0) canvas->GetFont()->SetSize(canvas->GetFont()->GetSize() + zoom_);
  AnsiString s = GetCells(ACol, ARow);
  // A formula cell is measured by its calculated text.
  if (!s.empty() && s[0] == '=') s = CalculateCell(ACol, ARow);
  const int32_t mx = textMargin_.X, my = textMargin_.Y;
  TPoint size{0, 0};
  const HDC dc = canvas->GetHandle();
  switch (CellTextKind(s, enableHTML_)) {
    case ctkWide: {
      const WideString w = GetWideCell(ACol, ARow);
      // Wide text wraps within the column less the X margins. Only the width gets margins added;
      // the height is the bare text height.
      RECT r{0, 0, std::max(GetColWidths(ACol) - 2 * mx, 1), 0};
      const UINT wrap = wordWrap_ || multilineCells_ ? DT_WORDBREAK : DT_SINGLELINE;
      DrawTextExW(dc, w.c_str(), int(w.size()), &r, DT_CALCRECT | DT_NOPREFIX | wrap, nullptr);
      size = {r.Right - r.Left + 2 * mx, r.Bottom - r.Top};
      break;
    }
    case ctkMarkup: {
      // Without wrapping, 65535 serves as an effectively unlimited markup width.
      const int32_t w = Wrap ? GetColWidths(ACol) - 4 : 65535;
      const TSize e = MarkupExtent(canvas, s, w, Wrap);
      size = {e.cx + 2 * mx + 2, e.cy + 2 * my + 2};
      break;
    }
    case ctkRich:
      // The rich edit is used only when it has a parent; otherwise the cell is measured as plain
      // text.
      if (richEdit_->GetParent()) {
        // The plain text's widest line in the first character's font gives the unwrapped width;
        // the rich edit then asks for the size its formatted content needs.
        CellToRichEdit(ACol, ARow, richEdit_);
        TTextAttributes* a = richEdit_->GetSelAttributes();
        canvas->GetFont()->SetName(a->GetName());
        canvas->GetFont()->SetSize(a->GetSize());
        canvas->GetFont()->SetStyle(a->GetStyle());
        const int32_t widest = PlainTextExtent(ACol, ARow, richEdit_->GetText(), Wrap).Widest;
        richEdit_->SetBounds(richEdit_->GetLeft(), richEdit_->GetTop(), Wrap ? 0 : widest, 2);
        richEdit_->SetWordWrap(true);
        richEdit_->SetWordWrap(false);
        SetWindowTransparent(richEdit_->Handle());
        richEdit_->GetLines()->Add("");
        // EM_REQUESTRESIZE makes the rich edit report the size its content needs, which
        // GetReqWidth and GetReqHeight then read back.
        richEdit_->Perform(EM_REQUESTRESIZE, 0, 0);
        size = {richEdit_->GetReqWidth(), richEdit_->GetReqHeight()};
        break;
      }
      size = PlainTextExtent(ACol, ARow, s, Wrap).Size;
      break;
    default:
      size = PlainTextExtent(ACol, ARow, s, Wrap).Size;
      break;
  }
  int32_t angle = 0;
  if (GetRotated(ACol, ARow, angle)) {
    // Takes the bounding size of the rotated text plus 12. Example: at 90 degrees, w=100 and h=20
    // give width |20 - 0| + 12 = 32 and height |0 - 100| + 12 = 112.
    const long double t = angle * 3.14159265358979323846L / 180, w = size.X, h = size.Y;
    size = {int32_t(std::fabs(std::fabs(h * std::sin(t)) - std::fabs(w * std::cos(t)))) + 12,
            int32_t(std::fabs(std::fabs(h * std::cos(t)) - std::fabs(w * std::sin(t)))) + 12};
  }
  // Content the grid cannot measure (drawn by OnCustomCellDraw) gets its size from the application.
  OnCustomCellSize(this, canvas, DisplColToDataCol(ACol), ARow, size, false);
  return size;
}

// Takes the widest need over all rows: graphic width plus unwrapped text width. A cell with a
// vaFull graphic uses a graphic-based value instead. Cells that span columns are skipped.
void TAdvStringGrid::AutoSizeCol(int32_t ACol, bool OnlyGrow) {
  if (ACol < 0 || ACol >= GetColCount()) return;
  const int32_t glw = GetGridLineWidth();
  int32_t need = 0;
  for (int32_t r = 0; r < GetRowCount(); ++r) {
    if (CellSpan(ACol, r).X > 0) continue;
    const TPoint g = CellGraphicSize(ACol, r);
    int32_t n = g.X + GetCellExtent(ACol, r, false).X;
    if (const TCellGraphic* cg = GetCellGraphic(ACol, r); cg && cg->CellVAlign == vaFull)
      n = g.X - 2 * glw - textMargin_.X - 2;
    need = std::max(need, n);
  }
  // Example: grid line width 1, need 60 and X margin 2 give 2 + 60 + 2 + 2 = 66.
  int32_t width = 2 * glw + need + textMargin_.X + 2;
  if (OnlyGrow && GetColWidths(ACol) >= width) return;
  // The unclamped width is reported before the size limits and the coordinate clamp apply.
  UpdateAutoColumnSize(ACol, width);
  SetColWidths(ACol, std::clamp(ApplySizeLimits(width, MinColWidth, MaxColWidth), 0, MaxControlCoord));
}

// The row counterpart of AutoSizeCol: text is measured wrapped when wordWrap_ is on, and cells
// spanning rows or covered by another cell are skipped.
void TAdvStringGrid::AutoSizeRowBy(int32_t ARow, bool OnlyGrow) {
  if (ARow < 0 || ARow >= GetRowCount()) return;
  const int32_t glw = GetGridLineWidth();
  int32_t need = 0;
  for (int32_t c = 0; c < GetColCount(); ++c) {
    if (CellSpan(c, ARow).Y > 0) continue;
    if (!IsBaseCell(c, ARow)) continue;  // a covered cell needs nothing
    const TPoint g = CellGraphicSize(c, ARow);
    int32_t n = g.Y + GetCellExtent(c, ARow, wordWrap_).Y;
    if (const TCellGraphic* cg = GetCellGraphic(c, ARow); cg && cg->CellVAlign == vaFull)
      n = g.Y - 2 * glw - textMargin_.Y - 2;
    need = std::max(need, n);
  }
  // Unlike the column width, no extra 2 pixels are added here.
  const int32_t height = 2 * glw + need + textMargin_.Y;
  if (OnlyGrow && GetRowHeights(ARow) >= height) return;
  // Reports whether every data row fits in view.
  auto allRowsFit = [this] { return GetVisibleRowCount() + GetFixedRows() >= GetRowCount(); };
  const bool fitBefore = allRowsFit();
  SetRowHeights(ARow, std::clamp(ApplySizeLimits(height, MinRowHeight, MaxRowHeight), 0, MaxControlCoord));
  // A row grown while typing can push rows out of view: the editor is placed again over its cell.
  if (sizeWhileTyping_->Height && IsEditing() && fitBefore && !allRowsFit()) {
    ShowInplaceEdit();
    if (TInplaceEdit* e = InplaceEditor()) e->SetSelStart(int32_t(e->GetText().size()));
  }
}

void TAdvStringGrid::AutoSizeColumns(bool DoFixedCols, int32_t Extra) {
  for (int32_t c = DoFixedCols ? 0 : GetFixedCols(); c < GetColCount(); ++c) {
    AutoSizeColumn(c);
    // Extra is added after each column is auto-sized, and the sum passes through the same limits
    // and clamp.
    if (Extra != 0)
      SetColWidths(c, std::clamp(ApplySizeLimits(GetColWidths(c) + Extra, MinColWidth, MaxColWidth), 0,
                                 MaxControlCoord));
  }
}

void TAdvStringGrid::SetAutoSize(bool Value) {
  autoSize_ = Value;
  // While loading the cells are not read yet: there is nothing to size to.
  if (Value && !ComponentState().Contains(csLoading)) AutoSizeColumns(true, 10);
}

// Each line takes the font height plus an eighth of it. Example: h=16 gives 18 per line, so 3
// lines with Extra 4 give 58 before the limits.
void TAdvStringGrid::SizeRowToLines(int32_t ARow, int32_t Lines, int32_t Extra) {
  GetCanvas()->GetFont()->Assign(GetFont());
  const int32_t h = GetCanvas()->TextHeight("gh");
  SetRowHeights(ARow, std::clamp(ApplySizeLimits(Extra + Lines * (h + h / 8), MinRowHeight, MaxRowHeight), 0,
                                 MaxControlCoord));
}

int32_t TAdvStringGrid::MaxLinesInRow(int32_t ARow) {
  // Without multi-line cells every row counts as one line; otherwise the row takes the most lines
  // of any of its cells, at least 1.
  if (!multilineCells_) return 1;
  int32_t lines = 1;
  for (int32_t c = 0; c < GetColCount(); ++c) lines = std::max(lines, LineCount(GetCells(c, ARow), true));
  return lines;
}

// ============================================================================ wheel, zoom and
// panning

void TAdvStringGrid::Zoom(int32_t Delta) {
  // Bounds the total zoom to ten steps either way. Example: zoom_ 9 with Delta 2 is refused and
  // changes nothing.
  if (std::abs(zoom_ + Delta) > 10) return;
  zoom_ += Delta;
  LockUpdate();
  for (int32_t c = 0; c < GetColCount(); ++c)
    if (GetColWidths(c) + Delta > 0) SetColWidths(c, GetColWidths(c) + Delta);
  for (int32_t r = 0; r < GetRowCount(); ++r)
    if (GetRowHeights(r) + Delta > 0) SetRowHeights(r, GetRowHeights(r) + Delta);
  UnlockUpdate();
  Invalidate();
}

namespace {
// With whole-row selection and KeepHorizScroll a wheel step leaves the left column where it was.
template <class F>
bool WheelStepKeepingLeft(TAdvStringGrid* g, bool Keep, F Step) {
  // When keeping, the step runs under a silent lock and the left column is put back before the
  // lock is reset; Step's result is returned either way.
  if (!Keep) return Step();
  const int32_t left = g->GetLeftCol();
  g->LockUpdateSilent();
  const bool handled = Step();
  g->SetLeftCol(left);
  g->ResetUpdateLock();
  return handled;
}
}  // namespace

bool TAdvStringGrid::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  return WheelStepKeepingLeft(this, GetOptions().Contains(goRowSelect) && navigation_->KeepHorizScroll,
                              [&] { return TBaseGrid::DoMouseWheelDown(Shift, MousePos); });
}

bool TAdvStringGrid::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  return WheelStepKeepingLeft(this, GetOptions().Contains(goRowSelect) && navigation_->KeepHorizScroll,
                              [&] { return TBaseGrid::DoMouseWheelUp(Shift, MousePos); });
}

namespace {
// Identifies the pan timer in SetTimer, WM_TIMER and KillTimer.
constexpr UINT_PTR kPanTimer = 999;
// The pan cursor of a direction: 8000 none, then down, left, right, up and the diagonals.
int32_t PanCursorId(int32_t dx, int32_t dy) {
  if (dx == 0) return dy == 0 ? 8000 : dy > 0 ? 8001 : 8004;
  if (dy == 0) return dx < 0 ? 8002 : 8003;
  if (dy < 0) return dx > 0 ? 8005 : 8006;
  return dx > 0 ? 8007 : 8008;
}

// The pan indicator, 26 by 26 around the origin: a white disc with a grey rim and black arrows
// for the directions panning may take.
void DrawPanIndicator(HWND Window, TPoint Origin, TIntelliPan Mode) {
  // The canvas is detached from the DC and leaves its scope before ReleaseDC, so it never holds a
  // released handle.
  HDC dc = GetDC(Window);
  if (!dc) return;
  {
    TCanvas canvas;
    canvas.SetHandle(dc);
    // x and y are the top-left corner of the 26-pixel box; each arrow is 5 pixels deep, set 3
    // pixels in from the rim.
    const int32_t x = Origin.X - 13, y = Origin.Y - 13;
    canvas.GetBrush()->SetColor(clWhite);
    canvas.GetPen()->SetColor(clGray);
    canvas.Ellipse(x, y, x + 26, y + 26);
    canvas.GetBrush()->SetColor(clBlack);
    canvas.GetPen()->SetColor(clBlack);
    const int32_t cx = Origin.X, cy = Origin.Y;
    // Up and down arrows are drawn unless panning is horizontal only; left and right arrows unless
    // it is vertical only.
    if (Mode != ipHorizontal) {
      canvas.Polygon({TPoint{cx, y + 3}, TPoint{cx - 4, y + 8}, TPoint{cx + 4, y + 8}});
      canvas.Polygon({TPoint{cx, y + 22}, TPoint{cx - 4, y + 17}, TPoint{cx + 4, y + 17}});
    }
    if (Mode != ipVertical) {
      canvas.Polygon({TPoint{x + 3, cy}, TPoint{x + 8, cy - 4}, TPoint{x + 8, cy + 4}});
      canvas.Polygon({TPoint{x + 22, cy}, TPoint{x + 17, cy - 4}, TPoint{x + 17, cy + 4}});
    }
    canvas.SetHandle(nullptr);
  }
  ReleaseDC(Window, dc);
}
}  // namespace

void TAdvStringGrid::StartPanning(TPoint Origin) {
  panning_ = true;
  panOrigin_ = Origin;
  // The cursor resource is used when present, with IDC_SIZEALL as the fallback; the previous
  // cursor is kept for StopPanning.
  HCURSOR pan = LoadCursorA(GetModuleInstance(), MAKEINTRESOURCE(8000));
  panSavedCursor_ = ::SetCursor(pan ? pan : LoadCursorA(nullptr, IDC_SIZEALL));
  // The 10 ms timer drives PanTick through WM_TIMER; mouse capture keeps the messages coming, and
  // hints stay off until panning stops.
  SetTimer(GetHandle(), kPanTimer, 10, nullptr);
  SetMouseCapture(true);
  SetShowHint(false);
  DrawPanIndicator(GetHandle(), Origin, IntelliPan);
}

void TAdvStringGrid::StopPanning() {
  // Safe to call repeatedly; only an active pan is undone.
  if (!panning_) return;
  panning_ = false;
  SetMouseCapture(false);
  if (HandleAllocated()) KillTimer(GetHandle(), kPanTimer);
  ::SetCursor(panSavedCursor_);
  SetShowHint(true);
  // The erased square is 32 pixels wide, larger than the 26-pixel disc, so the rim is erased too.
  const TRect indicator{panOrigin_.X - 16, panOrigin_.Y - 16, panOrigin_.X + 16, panOrigin_.Y + 16};
  if (HandleAllocated()) InvalidateRect(GetHandle(), &indicator, TRUE);
}

// One step of the current cell in the direction the mouse lies from where panning began.
void TAdvStringGrid::PanTick() {
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  // A 5-pixel dead zone surrounds the origin. Example: origin (100,100) and cursor (120,98) give
  // dx 1 and dy 0, so the focus moves one column right each tick.
  int32_t dx = p.X < panOrigin_.X - 5 ? -1 : p.X > panOrigin_.X + 5 ? 1 : 0;
  int32_t dy = p.Y > panOrigin_.Y + 5 ? 1 : p.Y < panOrigin_.Y - 5 ? -1 : 0;
  if (IntelliPan == ipVertical) dx = 0;
  if (IntelliPan == ipHorizontal) dy = 0;
  if (HCURSOR c = LoadCursorA(GetModuleInstance(), MAKEINTRESOURCE(PanCursorId(dx, dy)))) ::SetCursor(c);
  // The reachable area excludes fixed rows and columns, footer rows and right-fixed columns; the
  // tick does nothing when that area is empty.
  const int32_t top = GetFixedRows(), bottom = GetRowCount() - fixedFooters_ - 1;
  const int32_t left = GetFixedCols(), right = GetColCount() - fixedRightCols_ - 1;
  if (bottom < top || right < left) return;
  // The current cell is clamped first, so a pan begun on a fixed cell still steps into the data
  // area.
  const int32_t col = std::clamp(GetCol(), left, right), row = std::clamp(GetRow(), top, bottom);
  const int32_t newCol = std::clamp(col + dx, left, right), newRow = std::clamp(row + dy, top, bottom);
  const int32_t oldLeft = GetLeftCol(), oldTop = GetTopRow();
  if (newCol != GetCol() || newRow != GetRow()) FocusCell(newCol, newRow, true);
  // The indicator is erased, the grid repainted and the indicator drawn again only when the view
  // scrolled, since scrolling moved the pixels under it.
  if (GetLeftCol() != oldLeft || GetTopRow() != oldTop) {
    const TRect indicator{panOrigin_.X - 16, panOrigin_.Y - 16, panOrigin_.X + 16, panOrigin_.Y + 16};
    InvalidateRect(GetHandle(), &indicator, TRUE);
    Update();
    DrawPanIndicator(GetHandle(), panOrigin_, IntelliPan);
  }
}

// ============================================================================ window messages =

void TAdvStringGrid::HandleComboCommand(TMessage& Message) {
  // For WM_COMMAND the LParam carries the sending control's window; only combos parented by this
  // grid are handled.
  auto* combo = dynamic_cast<TCustomComboBox*>(FindControl(reinterpret_cast<HWND>(Message.LParam)));
  if (!combo || combo->GetParent() != this) return;
  const int32_t col = GetCol(), row = GetRow();
  switch (HIWORD(Message.WParam)) {
    case CBN_SELCHANGE: {
      const int32_t i = combo->GetItemIndex();
      // An out-of-range index, including -1, reports empty text and a null object.
      const bool valid = i >= 0 && i < combo->GetItems()->GetCount();
      const AnsiString text = valid ? combo->GetItems()->Get(i) : AnsiString();
      OnComboChange(this, col, row, i, text);
      OnComboObjectChange(this, col, row, i, text, valid ? combo->GetItems()->GetObject(i) : nullptr);
      break;
    }
    case CBN_CLOSEUP:
      OnComboCloseUp(this, row, col);
      break;
    case CBN_EDITCHANGE:
      // Typing in the combo's edit reports index -1 with the current edit text.
      OnComboChange(this, col, row, -1, combo->GetText());
      break;
    default:
      break;
  }
}

void TAdvStringGrid::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_COMMAND:
      HandleComboCommand(Message);
      break;
    case WM_DESTROY:
      // Panning is ended while the handle still exists, so its timer and cursor are released.
      StopPanning();
      if (HandleAllocated()) KillTimer(GetHandle(), 111);
      break;
    case WM_TIMER:
      if (panning_ && Message.WParam == kPanTimer && IntelliPan != ipNone) PanTick();
      break;
    case WM_MBUTTONDOWN:
      if (panning_) {
        StopPanning();
      } else if (wheelLines_ > 0 && IntelliPan != ipNone && GetRowCount() > GetFixedRows()) {
        const TPoint origin{int16_t(LOWORD(Message.LParam)), int16_t(HIWORD(Message.LParam))};
        StartPanning(origin);
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
      // Any click or key ends panning; the message still goes on to the base handler.
      StopPanning();
      break;
    case WM_MOUSEWHEEL: {
      // During panning the wheel only reaches the base handler. After the grid's own handling it
      // also goes on to the base handler, except in the lone fixed row case, which returns.
      if (panning_) break;
      // A negative delta means the wheel turned toward the user, which moves down or zooms by
      // +wheelLines_.
      const bool towardUser = GET_WHEEL_DELTA_WPARAM(Message.WParam) < 0;
      if ((LOWORD(Message.WParam) & MK_CONTROL) && IntelliZoom) {
        Zoom(towardUser ? wheelLines_ : -wheelLines_);
      } else if (EnableWheel) {
        // A lone fixed row ignores the wheel entirely.
        if (FixedRowAlways && GetRowCount() == 1) return;
        int32_t target = towardUser ? GetRow() + wheelLines_ : GetRow() - wheelLines_;
        // Clamped to the data rows. Example: 10 rows, 1 fixed, 1 footer, row 7 and 3 lines give
        // 10, which is clamped to 8.
        target = std::max(std::min(target, GetRowCount() - fixedFooters_ - 1), GetFixedRows());
        // Leaves a fixed column, so the new row is entered in a data column.
        if (GetCol() < GetFixedCols() && GetFixedCols() < GetColCount()) SetCol(GetFixedCols());
        if (target >= 0 && target < GetRowCount() && target != GetRow()) {
          // The update lock is held (silently) whether or not the left column is kept.
          LockUpdateSilent();
          WheelStepKeepingLeft(this, GetOptions().Contains(goRowSelect) && navigation_->KeepHorizScroll, [&] {
            SetRow(target);
            return true;
          });
          ResetUpdateLock();
        }
      }
      break;
    }
    case WM_SIZE:
      // The control's own bookkeeping (bounds, aligned panels, OnResize) follows every size.
      TBaseGrid::WndProc(Message);
      // When the stretch column absorbed the new width, nothing else is done.
      if (StretchOnSize(LOWORD(Message.LParam))) return;
      if (columnSize_->SynchWithGrid) {
        const int32_t width = LOWORD(Message.LParam);
        // Columns are scaled by new width over old width. Example: 400 to 600 gives a factor of
        // 1.5, so an 80-pixel column becomes 120. The first size only records the width.
        if (synchWidth_ > 0 && width > 0 && width != synchWidth_) {
          HideInplaceEdit();
          const long double f = (long double)width / synchWidth_;
          for (int32_t c = 0; c < GetColCount(); ++c)
            SetColWidths(c, int32_t(std::min<int64_t>(Round(GetColWidths(c) * f), MaxControlCoord)));
        }
        synchWidth_ = width;
      }
      // Both scroll thumbs and both flat bars are refreshed. Returning here keeps the base handler
      // from running a second time.
      UpdateThumb(true);
      UpdateThumb(false);
      ShowFlatBar(true);
      ShowFlatBar(false);
      return;
    default:
      break;
  }
  TBaseGrid::WndProc(Message);
}

// A new width the other columns leave room in goes to the stretch column; the bars then follow the
// columns and rows, and the size needs nothing more.
bool TAdvStringGrid::StretchOnSize(int32_t Width) {
  // Stretching applies only while the other columns together are narrower than the new width;
  // StretchColumn -1 means the last column.
  if (!columnSize_->Stretch || GetColCount() == 0) return false;
  const int32_t col = columnSize_->StretchColumn == -1 ? GetColCount() - 1 : columnSize_->StretchColumn;
  if (col < 0 || col >= GetColCount()) return false;
  int64_t others = 0;
  for (int32_t c = 0; c < GetColCount(); ++c)
    if (c != col) others += GetColWidths(c);
  if (others >= Width) return false;
  StretchColumn(col);
  if (!HandleAllocated()) return true;
  const int64_t all = others + GetColWidths(col);
  // The horizontal bar shows only when all columns are wider than the client area; the vertical
  // bar only when some data rows are out of view.
  if (HasScrollBar(false)) ShowScrollBar(GetHandle(), SB_HORZ, Width < all);
  if (HasScrollBar(true))
    ShowScrollBar(GetHandle(), SB_VERT, GetVisibleRowCount() < GetRowCount() - GetFixedRows());
  return true;
}

void TAdvStringGrid::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  // An editor control (edit link, spin, combo, ...) does not follow its cell as the view scrolls:
  // it ends.  The text editor (all the text editor types) moves with the grid.
  if (editing_ && !IsTextEditorType(editorType_)) HideEditorControl(GetCol(), GetRow());
  if (flatScrollBars_) {
    UpdateThumb(true);
    UpdateThumb(false);
  }
  // The footer shows the visible columns from LeftCol, so it is repainted after each scroll.
  if (floatingFooter_->GetVisible()) footerPanel_->Invalidate();
  // Controls in cells follow their cells: out of view they shrink to nothing.
  const TGridRect now{GetLeftCol(), GetTopRow(), GetLeftCol() + GetVisibleColCount(),
                      GetTopRow() + GetVisibleRowCount()};
  auto control = [&](int32_t c, int32_t r) -> TControl* {
    if (c < 0 || r < 0 || c >= GetColCount() || r >= GetRowCount()) return nullptr;
    const TCellProperties* p = Props(c, r);
    return p ? p->Control : nullptr;
  };
  // controlRange_ holds the previous view (Left < 0 means none yet); controls that left the view
  // shrink to zero size at their cell's corner.
  if (controlRange_.Left >= 0)
    for (int32_t r = controlRange_.Top; r <= controlRange_.Bottom; ++r)
      for (int32_t c = controlRange_.Left; c <= controlRange_.Right; ++c)
        if (TControl* k = control(c, r); k && !CellInGridRect(now, c, r)) {
          const TRect cell = CellRect(c, r);
          k->SetBounds(cell.Left, cell.Top, 0, 0);
        }
  // Every control now in view gets its cell's full rectangle.
  for (int32_t r = now.Top; r <= now.Bottom; ++r)
    for (int32_t c = now.Left; c <= now.Right; ++c)
      if (TControl* k = control(c, r)) {
        const TRect cell = CellRect(c, r);
        k->SetBounds(cell.Left, cell.Top, cell.Width(), cell.Height());
      }
  // Kept for the next call, which shrinks the controls that scroll out of this range.
  controlRange_ = now;
}
