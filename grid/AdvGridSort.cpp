// The advanced grid's sorting: the sort settings, the cell comparison by sort style, the
// quicksort over rows with a pivot in a scratch row, and the drivers (by column, by index list,
// within node groups, by a header click).
//
// Sections: sort settings / comparison / quicksort / drivers.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <memory>
#include <optional>

#include "grid/AdvGrid.h"
#include "grid/AdvUtil.h"
#include "grid/AsgHTMLE.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"

PL_ENUM_NAMES(TSortStyle, "ssAutomatic", "ssAlphabetic", "ssNumeric", "ssDate", "ssAlphaNoCase",
              "ssAlphaCase", "ssShortDateEU", "ssShortDateUS", "ssCustom", "ssFinancial", "ssAnsiAlphaCase",
              "ssAnsiAlphaNoCase", "ssRaw", "ssHTML", "ssImages", "ssCheckBox", "ssUnicode")
PL_ENUM_NAMES(TSortDirection, "sdAscending", "sdDescending")
PL_ENUM_NAMES(TSortBlankPosition, "blFirst", "blLast")

namespace {
constexpr const char* SNoSortIndexes = "No indexes specified for indexed sort";
constexpr const char* SSortRowTooLarge = "Sort row should be smaller than number of fixed rows";
}  // namespace

// ============================================================================ sort settings ===

const TClassInfo& TSortSettings::ClassInfo() {
  using S = TSortSettings;
  static const TClassInfo info = TClassInfo::Of<S, TPersistent>("TSortSettings")
                                     .Prop("AutoColumnMerge", &S::AutoColumnMerge)
                                     .Default(false)
                                     .Prop("Column", &S::Column)
                                     .Default(0)
                                     .Prop("Show", &S::Show)
                                     .Default(false)
                                     .Prop("IndexShow", &S::IndexShow)
                                     .Default(false)
                                     .Prop("IndexColor", &S::IndexColor)
                                     .Default(clYellow)
                                     .Type(ColorTypeInfo())
                                     .Prop("Full", &S::Full)
                                     .Default(true)
                                     .Prop("SingleColumn", &S::SingleColumn)
                                     .Default(false)
                                     .Prop("IgnoreBlanks", &S::IgnoreBlanks)
                                     .Default(false)
                                     .Prop("BlankPos", &S::BlankPos)
                                     .Default(blFirst)
                                     .Prop("AutoFormat", &S::AutoFormat)
                                     .Default(true)
                                     .Prop("Direction", &S::Direction)
                                     .Default(sdAscending)
                                     .Prop("UpGlyph", &S::GetUpGlyph, &S::SetUpGlyph)
                                     .Prop("DownGlyph", &S::GetDownGlyph, &S::SetDownGlyph)
                                     .Prop("IndexUpGlyph", &S::GetIndexUpGlyph, &S::SetIndexUpGlyph)
                                     .Prop("IndexDownGlyph", &S::GetIndexDownGlyph, &S::SetIndexDownGlyph)
                                     .Prop("FixedCols", &S::FixedCols)
                                     .Default(false)
                                     .Prop("NormalCellsOnly", &S::NormalCellsOnly)
                                     .Default(false)
                                     .Prop("Row", &S::GetRow, &S::SetRow)
                                     .Default(0);
  return info;
}

TSortSettings::TSortSettings(TAdvStringGrid* AOwner) : grid_(AOwner) {
  for (auto& g : glyphs_) g = std::make_unique<TBitmap>();
}

TSortSettings::~TSortSettings() = default;

void TSortSettings::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TSortSettings*>(Source);
  if (!src) return TPersistent::Assign(Source);
  AutoColumnMerge = src->AutoColumnMerge;
  Column = src->Column;
  Show = src->Show;
  IndexShow = src->IndexShow;
  IndexColor = src->IndexColor;
  Full = src->Full;
  SingleColumn = src->SingleColumn;
  IgnoreBlanks = src->IgnoreBlanks;
  BlankPos = src->BlankPos;
  AutoFormat = src->AutoFormat;
  Direction = src->Direction;
  for (size_t i = 0; i < glyphs_.size(); ++i) glyphs_[i]->Assign(src->glyphs_[i].get());
  FixedCols = src->FixedCols;
  NormalCellsOnly = src->NormalCellsOnly;
  SetRow(src->row_);
}

// A stored definition may give the fixed rows after this value: it is checked only at run time.
void TSortSettings::SetRow(int32_t Value) {
  if (grid_ && !grid_->ComponentState().Contains(csLoading) && Value > grid_->GetFixedRows())
    throw Exception(SSortRowTooLarge);
  row_ = Value;
}

// ============================================================================ comparison ======

namespace {
int32_t CompareSign(long double a, long double b) { return a < b ? -1 : a > b ? 1 : 0; }
int32_t CompareSign(int32_t c) { return c < 0 ? -1 : c > 0 ? 1 : 0; }

// The style a column without a fixed one sorts by, read from one cell.
TSortStyle DetectSortStyle(TAdvStringGrid* g, int32_t ACol, int32_t ARow, const AnsiString& S) {
  const TCellType t = g->GetCellType(ACol, ARow);
  if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox) return ssCheckBox;
  const int32_t kind = NumberKind(S);
  if (kind == 0 || kind == 1) return ssNumeric;
  const size_t slash = S.find('/');
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // 1-based position 2 or 3, not the last character, digits on both sides.
  if (slash != AnsiString::npos && slash >= 1 && slash <= 2 && slash + 1 < S.size() && digit(S[slash - 1]) &&
      digit(S[slash + 1]))
    return ssDate;
  return ssAlphabetic;
}

// A cell text as a number for the numeric styles; an empty cell is 0.
bool SortNumber(const AnsiString& S, const AnsiString& Prefix, const AnsiString& Suffix, bool Financial,
                long double& Value) {
  Value = 0;
  if (S.empty()) return true;
  AnsiString s = S;
  if (!Suffix.empty())
    if (size_t p = s.find(Suffix); p != AnsiString::npos) s.erase(p, Suffix.size());
  if (!Prefix.empty())
    if (size_t p = s.find(Prefix); p != AnsiString::npos) s.erase(p, Prefix.size());
  const char dec = FormatSettings.DecimalSeparator, thou = FormatSettings.ThousandSeparator;
  if (Financial) s.erase(std::remove(s.begin(), s.end(), thou), s.end());
  if (dec != '.')
    if (size_t p = s.find(dec); p != AnsiString::npos) s[p] = '.';
  static const TFormatSettings dot = [] {
    TFormatSettings fs = DefaultFormatSettings();
    fs.DecimalSeparator = '.';
    return fs;
  }();
  return TryStrToFloat(s, Value, dot);
}

// Simple case folding of the Latin letters, enough for a case-blind order.
char16_t FoldCase(char16_t c) {
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 0x20);
  return c;
}

int32_t CompareWideNoCase(const WideString& a, const WideString& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = FoldCase(a[i]), y = FoldCase(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}
}  // namespace

// One cell as the sort compares it: its text, and what the comparisons derive from it, each worked
// out on first use and then kept, so that a sort reads and classifies a cell once however often it
// is compared.
struct TAdvStringGrid::TSortCell {
  // What fewer styles need, apart so that the cells a sort keeps stay small.
  struct TDerived {
    std::optional<std::pair<bool, long double>> Number;
    std::optional<TDateTime> Date, DateEU, DateUS;
    std::optional<AnsiString> Upper, Plain;
    std::optional<WideString> Wide;
    std::optional<int32_t> GraphicKey;
    std::optional<bool> Checked;
  };
  TSortCell() = default;
  TSortCell(TAdvStringGrid* G, int32_t C, int32_t R) : Col(C), Row(R), Built(true), Text(G->GetCells(C, R)) {}
  TDerived& More() {
    if (!Derived) Derived = std::make_unique<TDerived>();
    return *Derived;
  }
  int32_t Col = 0, Row = 0;  // where the grid holds the cell while it is compared
  bool Built = false;
  std::optional<TSortStyle> Style;
  AnsiString Text;
  std::unique_ptr<TDerived> Derived;
};

// How a column sorts: the style before detection, the number prefix and suffix.
struct TAdvStringGrid::TSortColumn {
  TSortStyle Style = ssAutomatic;
  AnsiString Prefix, Suffix;
};

TAdvStringGrid::TSortColumn TAdvStringGrid::SortColumnFormat(int32_t ACol) {
  TSortColumn f;
  f.Style = sortSettings_->AutoFormat ? ssAutomatic : ssAlphabetic;
  GetColumnFormat(ACol, f.Style, f.Prefix, f.Suffix);
  return f;
}

int32_t TAdvStringGrid::CompareCells(int32_t ACol, int32_t Row1, int32_t Row2) {
  const TSortColumn f = SortColumnFormat(ACol);
  TSortCell a(this, ACol, Row1), b(this, ACol, Row2);
  return CompareSortCells(f, a, b);
}

int32_t TAdvStringGrid::CompareSortCells(const TSortColumn& F, TSortCell& A, TSortCell& B) {
  const TSortSettings* ss = sortSettings_.get();
  const AnsiString &s1 = A.Text, &s2 = B.Text;
  TSortStyle style = F.Style;
  if (style == ssAutomatic) {
    if (!A.Style) A.Style = DetectSortStyle(this, A.Col, A.Row, s1);
    style = *A.Style;
  }
  auto once = [](auto& Slot, auto Make) -> const auto& {
    if (!Slot) Slot = Make();
    return *Slot;
  };

  int32_t res = 1;
  switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
      res = CompareSign(s1.compare(s2));
      break;
    case ssAlphaNoCase:
      res = CompareSign(once(A.More().Upper, [&] { return UpperCase(s1); }).compare(once(B.More().Upper, [&] {
        return UpperCase(s2);
      })));
      break;
    case ssNumeric:
    case ssFinancial: {
      auto number = [&](TSortCell& C) {
        return once(C.More().Number, [&] {
          long double v;
          const bool ok = SortNumber(C.Text, F.Prefix, F.Suffix, style == ssFinancial, v);
          return std::pair<bool, long double>(ok, v);
        });
      };
      const auto [okA, a] = number(A);
      const auto [okB, b] = number(B);
      res = !okA && !okB ? 0 : CompareSign(a, b);
      break;
    }
    case ssDate: {
      auto date = [&](TSortCell& C) {
        return once(C.More().Date, [&] {
          TDateTime d = 0;
          if (C.Text.empty() || !TryStrToDateTime(C.Text, d)) d = 0;
          return d;
        });
      };
      res = CompareSign(date(A), date(B));
      break;
    }
    case ssShortDateEU:
      res = CompareSign(once(A.More().DateEU, [&] { return ParseDateEU(s1); }),
                        once(B.More().DateEU, [&] { return ParseDateEU(s2); }));
      break;
    case ssShortDateUS:
      res = CompareSign(once(A.More().DateUS, [&] { return ParseDateUS(s1); }),
                        once(B.More().DateUS, [&] { return ParseDateUS(s2); }));
      break;
    case ssCustom:
      res = 0;
      OnCustomCompare(this, s1, s2, res);
      res = CompareSign(res);
      break;
    case ssAnsiAlphaCase:
      res = CompareSign(AnsiCompareStr(s1, s2));
      break;
    case ssAnsiAlphaNoCase:
      res = CompareSign(AnsiCompareText(s1, s2));
      break;
    case ssRaw:
      res = 0;
      OnRawCompare(this, A.Col, A.Row, B.Row, res);
      res = CompareSign(res);
      break;
    case ssHTML:
      res = CompareSign(once(A.More().Plain, [&] { return MarkupToText(s1); }).compare(once(B.More().Plain, [&] {
        return MarkupToText(s2);
      })));
      break;
    case ssImages: {
      const int32_t a = once(A.More().GraphicKey, [&] { return GraphicSortKey(A.Col, A.Row); }),
                    b = once(B.More().GraphicKey, [&] { return GraphicSortKey(B.Col, B.Row); });
      res = a > b ? 1 : a == b ? 0 : -1;
      break;
    }
    case ssCheckBox: {
      auto checked = [&](TSortCell& C) {
        return once(C.More().Checked, [&] {
          bool state = false;
          GetCheckBoxState(C.Col, C.Row, state);
          return state;
        });
      };
      const bool a = checked(A), b = checked(B);
      res = a && !b ? 1 : a == b ? 0 : -1;
      break;
    }
    case ssUnicode:
      res = CompareWideNoCase(once(A.More().Wide, [&] { return GetWideCell(A.Col, A.Row); }),
                              once(B.More().Wide, [&] { return GetWideCell(B.Col, B.Row); }));
      break;
    default:
      break;
  }

  if (ss->IgnoreBlanks && s1.empty() != s2.empty()) {
    const bool last = ss->BlankPos == blLast;
    res = s1.empty() ? (last ? 1 : -1) : (last ? -1 : 1);
    if (ss->Direction == sdDescending) res = -res;
  }
  return res;
}

namespace {
// A keyed sort met what only the sort over the grid's rows can honour (a handler that compares,
// a cell merged across rows): it starts again that way, the grid still untouched.
struct TKeyedSortUnfit {};

// The first 16 bytes of a text as two numbers whose order is the bytes' order (unsigned, as the
// text comparison reads them), shorter texts padded with zeros.
void TextPrefix(const AnsiString& S, uint64_t& Hi, uint64_t& Lo) {
  unsigned char b[16] = {};
  std::memcpy(b, S.data(), std::min<size_t>(S.size(), 16));
  Hi = Lo = 0;
  for (int i = 0; i < 8; ++i) Hi = Hi << 8 | b[i], Lo = Lo << 8 | b[i + 8];
}
}  // namespace

// The cells of the rows being sorted, read from the grid as it was when the sort began.  Each
// column keeps its cells where their rows were (they never move) and, by position in the row
// order, a small key of each: the exchanges and the pivot move keys, as a sort over the grid's
// rows moves the rows, and the rows themselves move once at the end.  A key carries the start of
// its text, so that most comparisons of texts read nothing else.
class TAdvStringGrid::TSortKeys {
 public:
  TSortKeys(TAdvStringGrid* G, int32_t Slots) : grid_(G), slots_(Slots), columns_(size_t(G->GetColCount())) {}

  static constexpr uint8_t kNoStyle = 0xFF;
  struct TKey {
    uint64_t Hi = 0, Lo = 0;      // the text's first 16 bytes
    const char* Text = nullptr;  // the cell's own text, for what the first 16 bytes leave equal
    uint32_t Length = 0;
    uint32_t Cell = 0;  // the cell's row when the sort began
    uint8_t Style = kNoStyle;  // the cell's detected style, once known
    bool Built = false;
  };

  int32_t Compare(int32_t ACol, int32_t Pos1, int32_t Pos2) {
    TColumn& column = Column(ACol);
    TKey &a = Key(column, ACol, Pos1), &b = Key(column, ACol, Pos2);
    if (column.Plain || (column.Format.Style == ssAutomatic && AutoStyle(column, a) == ssAlphabetic))
      return CompareTexts(a, b);
    return grid_->CompareSortCells(column.Format, column.Cells[a.Cell], column.Cells[b.Cell]);
  }
  // The column sort's comparison of two positions, as SortCompare makes it from CompareRowsFull.
  [[gnu::noinline]] int32_t CompareRows(int32_t ACol, int32_t Pos1, int32_t Pos2) {
    int32_t res = Compare(ACol, Pos1, Pos2);
    while (res == 0 && grid_->sortSettings_->Full && ACol <= grid_->GetColCount() - 2)
      res = Compare(++ACol, Pos1, Pos2);
    if (res != 0 || Pos1 == Pos2) return res;
    const std::vector<int32_t>& order = grid_->rowOrder_;
    const int32_t a = order[size_t(Pos1)], b = order[size_t(Pos2)];
    return a == b ? 0 : (a < b ? -1 : 1) * grid_->sortSign_;
  }
  // Reads and classifies the cells of positions First to Last in one pass, in the grid's order:
  // every one of them is compared, and reading them together is faster than one at a time as the
  // sort first meets them.  True when each of them compares as plain text (the column's style, or
  // the style found in every cell).
  bool Prepare(int32_t ACol, int32_t First, int32_t Last) {
    TColumn& column = Column(ACol);
    bool plain = column.Plain;
    const bool automatic = column.Format.Style == ssAutomatic;
    if (automatic) plain = true;
    // The rows lie scattered in memory.  Each block of rows is first only reached, so that their
    // reads overlap instead of waiting one for another, then read while they are still at hand.
    constexpr int32_t kBlock = 32;
    for (int32_t from = First; from <= Last; from += kBlock) {
      const int32_t to = std::min(Last, from + kBlock - 1);
      uintptr_t reached = 0;
      for (int32_t pos = from; pos <= to; ++pos)
        reached ^= reinterpret_cast<uintptr_t>(grid_->GetObjects(ACol, grid_->rowOrder_[size_t(pos)]));
      touched_ ^= reached;
      for (int32_t pos = from; pos <= to; ++pos) {
        TKey& key = Key(column, ACol, pos);
        if (automatic && AutoStyle(column, key) != ssAlphabetic) plain = false;
      }
    }
    return plain;
  }
  // The keys of a column by position; they stay in place while the sort runs.
  const TKey* Keys(int32_t ACol) { return Column(ACol).Keys.data(); }
  // The plain text order (as comparing the two texts), with the blanks' place applied.
  int32_t CompareTexts(const TKey& A, const TKey& B) const {
    int32_t res;
    if (A.Hi != B.Hi) {
      res = A.Hi < B.Hi ? -1 : 1;
    } else if (A.Lo != B.Lo) {
      res = A.Lo < B.Lo ? -1 : 1;
    } else {
      // The first 16 bytes are alike: past them only texts longer than that can differ.
      const uint32_t n = std::min(A.Length, B.Length);
      res = n > 16 ? CompareSign(std::memcmp(A.Text + 16, B.Text + 16, n - 16)) : 0;
      if (res == 0) res = A.Length < B.Length ? -1 : A.Length > B.Length ? 1 : 0;
    }
    const TSortSettings* ss = grid_->sortSettings_.get();
    if (ss->IgnoreBlanks && (A.Length == 0) != (B.Length == 0)) {
      const bool last = ss->BlankPos == blLast;
      res = A.Length == 0 ? (last ? 1 : -1) : (last ? -1 : 1);
      if (ss->Direction == sdDescending) res = -res;
    }
    return res;
  }
  void Exchange(int32_t Pos1, int32_t Pos2) {
    for (TColumn& c : columns_)
      if (c.Ready) std::swap(c.Keys[size_t(Pos1)], c.Keys[size_t(Pos2)]);
  }
  void Copy(int32_t From, int32_t To) {
    for (TColumn& c : columns_)
      if (c.Ready) c.Keys[size_t(To)] = c.Keys[size_t(From)];
  }

 private:
  struct TColumn {
    bool Ready = false;
    bool Plain = false;  // compared as plain texts whatever they hold
    TSortColumn Format;
    std::vector<TSortCell> Cells;  // by row when the sort began
    std::vector<TKey> Keys;        // by position
  };
  TColumn& Column(int32_t ACol) {
    TColumn& c = columns_[size_t(ACol)];
    if (!c.Ready) {
      c.Format = grid_->SortColumnFormat(ACol);
      // Handlers are told grid rows, and compare what those rows hold at the time.
      if (c.Format.Style == ssRaw || c.Format.Style == ssCustom) throw TKeyedSortUnfit{};
      c.Plain = c.Format.Style == ssAlphabetic || c.Format.Style == ssAlphaCase;
      c.Cells.resize(size_t(slots_));
      c.Keys.resize(size_t(slots_));
      c.Ready = true;
    }
    return c;
  }
  TKey& Key(TColumn& Column, int32_t ACol, int32_t Pos) {
    TKey& key = Column.Keys[size_t(Pos)];
    if (!key.Built) {
      // The keys move with the row order: the position's row is where its cells were.
      const int32_t row = grid_->rowOrder_[size_t(Pos)];
      TSortCell& cell = Column.Cells[size_t(row)];
      if (!cell.Built) {
        // A cell that shows another row's text would change with the rows around it.
        if (grid_->BaseCell(ACol, row).Y != row) throw TKeyedSortUnfit{};
        cell = TSortCell(grid_, ACol, row);
      }
      TextPrefix(cell.Text, key.Hi, key.Lo);
      key.Text = cell.Text.data();
      key.Length = uint32_t(cell.Text.size());
      key.Cell = uint32_t(row);
      if (cell.Style) key.Style = uint8_t(*cell.Style);
      key.Built = true;
    }
    return key;
  }
  TSortStyle AutoStyle(TColumn& Column, TKey& Key) {
    if (Key.Style == kNoStyle) {
      TSortCell& cell = Column.Cells[Key.Cell];
      if (!cell.Style) cell.Style = DetectSortStyle(grid_, cell.Col, cell.Row, cell.Text);
      Key.Style = uint8_t(*cell.Style);
    }
    return TSortStyle(Key.Style);
  }
  TAdvStringGrid* grid_;
  int32_t slots_;
  std::vector<TColumn> columns_;
  uintptr_t touched_ = 0;  // keeps the first pass of Prepare from being left out
};

int32_t TAdvStringGrid::CompareRowCells(int32_t ACol, int32_t Row1, int32_t Row2) {
  if (!sortKeys_) return CompareCells(ACol, Row1, Row2);
  return sortKeys_->Compare(ACol, Row1, Row2);
}

int32_t TAdvStringGrid::CompareRowsFull(int32_t ACol, int32_t Row1, int32_t Row2) {
  int32_t res = CompareRowCells(ACol, Row1, Row2);
  while (res == 0 && sortSettings_->Full && ACol <= GetColCount() - 2) res = CompareRowCells(++ACol, Row1, Row2);
  return res;
}

int32_t TAdvStringGrid::CompareRowsIndexed(int32_t Depth, int32_t Row1, int32_t Row2) {
  for (; Depth < sortIndexes_->Count(); ++Depth) {
    const int32_t e = sortIndexes_->GetItem(Depth);
    const int32_t r = CompareRowCells(TSortIndexList::ColumnOf(e), Row1, Row2);
    if (r != 0 || !sortSettings_->Full) return TSortIndexList::IsDescending(e) ? -r : r;
  }
  return 0;
}

// Rows that compare equal keep the order they had when the sort began; in a descending column
// sort the comparison is read reversed, so the tie order is reversed with it.
int32_t TAdvStringGrid::SortCompare(int32_t ACol, int32_t Row1, int32_t Row2, int32_t Depth) {
  const int32_t r = Depth < 0 ? CompareRowsFull(ACol, Row1, Row2) : CompareRowsIndexed(Depth, Row1, Row2);
  if (r != 0 || Row1 == Row2) return r;
  const int32_t n = int32_t(rowOrder_.size());
  if (Row1 < 0 || Row2 < 0 || Row1 >= n || Row2 >= n) return r;
  const int32_t a = rowOrder_[size_t(Row1)], b = rowOrder_[size_t(Row2)];
  if (a == b) return 0;
  return (a < b ? -1 : 1) * (Depth < 0 ? sortSign_ : 1);
}

// ============================================================================ quicksort =======

namespace {
// Hoare's partition around a pivot held in a scratch row.  Want is the comparison result that
// means "in order"; the smaller part is sorted by recursion and the larger in the loop, so the
// depth stays logarithmic.  Exchange is offered every pair that meets, and exchanges those that
// differ.
template <class Cmp, class Pivot, class Swap>
void HoareSortRows(int32_t First, int32_t Last, int32_t Want, Cmp Compare, Pivot CopyPivot, Swap Exchange) {
  while (First < Last) {
    const int32_t pivot = CopyPivot((First + Last) / 2);
    int32_t i = First, j = Last;
    do {
      while (Compare(pivot, i) == Want && i < Last) ++i;
      while (Compare(j, pivot) == Want && First < j) --j;
      if (i <= j) {
        if (i != j) Exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - First < Last - i) {
      if (First < j) HoareSortRows(First, j, Want, Compare, CopyPivot, Exchange);
      First = i;
    } else {
      if (i < Last) HoareSortRows(i, Last, Want, Compare, CopyPivot, Exchange);
      Last = j;
    }
  }
}
}  // namespace

namespace {
// Copies row From into the pivot's scratch row: displayed texts when a display-text hook is
// set, else texts and object references (the scratch row then shares them).
int32_t CopyPivotRow(TAdvStringGrid* g, int32_t From, std::vector<int32_t>& order) {
  const int32_t scratch = g->GetRowCount() - 2;
  const int32_t cols = g->GetColCount();
  if (g->OnGetDisplText) {
    for (int32_t c = 0; c < cols; ++c) g->SetRawCells(c, scratch, g->GetCells(c, From));
  } else {
    for (int32_t c = 0; c < cols; ++c) {
      g->SetRawCells(c, scratch, g->GetRawCells(c, From));
      g->SetCellObject(c, scratch, g->GetCellObject(c, From));
    }
  }
  if (size_t(scratch) < order.size() && size_t(From) < order.size())
    order[size_t(scratch)] = order[size_t(From)];
  return scratch;
}
}  // namespace

void TAdvStringGrid::QuickSortRows(int32_t ACol, int32_t First, int32_t Last) {
  const int32_t d = sortSettings_->Direction == sdDescending ? -1 : 1;
  sortSign_ = d;
  if (sortKeys_) {
    TSortKeys& keys = *sortKeys_;
    if (First < Last && keys.Prepare(ACol, First, Last)) {
      // Texts throughout: the keys alone decide, and only equal texts need the rows' comparison.
      const TSortKeys::TKey* k = keys.Keys(ACol);
      HoareSortRows(
          First, Last, d,
          [&](int32_t a, int32_t b) {
            const int32_t r = keys.CompareTexts(k[a], k[b]);
            return r != 0 ? r : keys.CompareRows(ACol, a, b);
          },
          [&](int32_t p) { return SortPivot(p); }, [&](int32_t a, int32_t b) { SortExchange(a, b); });
      return;
    }
    HoareSortRows(
        First, Last, d, [&](int32_t a, int32_t b) { return keys.CompareRows(ACol, a, b); },
        [&](int32_t p) { return SortPivot(p); }, [&](int32_t a, int32_t b) { SortExchange(a, b); });
    return;
  }
  HoareSortRows(
      First, Last, d, [&](int32_t a, int32_t b) { return SortCompare(ACol, a, b, -1); },
      [&](int32_t p) { return SortPivot(p); },
      [&](int32_t a, int32_t b) {
        if (SortCompare(ACol, a, b, -1) != 0) SortExchange(a, b);
      });
}

void TAdvStringGrid::QuickSortRowsIndexed(int32_t Depth, int32_t First, int32_t Last) {
  HoareSortRows(
      First, Last, 1, [&](int32_t a, int32_t b) { return SortCompare(0, a, b, Depth); },
      [&](int32_t p) { return SortPivot(p); },
      [&](int32_t a, int32_t b) {
        if (sortKeys_ || SortCompare(0, a, b, Depth) != 0) SortExchange(a, b);
      });
}

// A keyed sort keeps its pivot and its exchanges in the row order and the keys alone.  Two of its
// rows never compare equal (equal cells fall back on the rows' first order), so the sort over the
// grid's rows alone asks before it exchanges.
int32_t TAdvStringGrid::SortPivot(int32_t From) {
  if (!sortKeys_) return CopyPivotRow(this, From, rowOrder_);
  const int32_t scratch = GetRowCount() - 2;
  rowOrder_.at(size_t(scratch)) = rowOrder_.at(size_t(From));
  sortKeys_->Copy(From, scratch);
  return scratch;
}

void TAdvStringGrid::SortExchange(int32_t ARow1, int32_t ARow2) {
  if (!sortKeys_) return ExchangeRows(ARow1, ARow2);
  ++swapCount_;
  std::swap(rowOrder_[size_t(ARow1)], rowOrder_[size_t(ARow2)]);
  sortKeys_->Exchange(ARow1, ARow2);
  if (trackedRow_ == ARow1)
    trackedRow_ = ARow2;
  else if (trackedRow_ == ARow2)
    trackedRow_ = ARow1;
}

// Puts each of the first Rows rows where the keyed sort's row order says, with its cells, object
// references, height and selection flag, as the exchanges of a sort over the grid would have.
void TAdvStringGrid::ApplyRowOrder(int32_t Rows) {
  std::vector<int32_t> moved;
  for (int32_t r = 0; r < Rows; ++r)
    if (rowOrder_[size_t(r)] != r) moved.push_back(r);
  if (moved.empty()) return;
  std::vector<int32_t> heights;
  for (int32_t r : moved) heights.push_back(GetRowHeights(rowOrder_[size_t(r)]));
  const bool flags = mouseActions_->DisjunctRowSelect && navigation_->MoveRowOnSort;
  std::vector<uint8_t> selected;
  if (flags) {
    EnsureFlags(rowSelect_, moved.back() + 1);
    for (int32_t r : moved) selected.push_back(rowSelect_[size_t(rowOrder_[size_t(r)])]);
  }
  // Row r takes what row rowOrder_[r] held: each cycle of the order is walked with exchanges.
  std::vector<uint8_t> placed(size_t(Rows), 0);
  for (int32_t start : moved) {
    if (placed[size_t(start)]) continue;
    for (int32_t at = start;;) {
      placed[size_t(at)] = 1;
      const int32_t from = rowOrder_[size_t(at)];
      if (from == start) break;
      ExchangeRowCells(at, from);
      at = from;
    }
  }
  for (size_t k = 0; k < moved.size(); ++k) {
    if (GetRowHeights(moved[k]) != heights[k]) SetRowHeights(moved[k], heights[k]);
    if (flags) rowSelect_[size_t(moved[k])] = selected[k];
  }
}

void TAdvStringGrid::ExchangeRows(int32_t ARow1, int32_t ARow2) {
  ++swapCount_;
  const size_t n = rowOrder_.size();
  if (size_t(ARow1) < n && size_t(ARow2) < n) std::swap(rowOrder_[size_t(ARow1)], rowOrder_[size_t(ARow2)]);
  auto swapCell = [&](int32_t c) {
    const AnsiString t = GetRawCells(c, ARow1);
    SetRawCells(c, ARow1, GetRawCells(c, ARow2));
    SetRawCells(c, ARow2, t);
    TObject* o = GetObjects(c, ARow1);
    SetObjects(c, ARow1, GetObjects(c, ARow2));
    SetObjects(c, ARow2, o);
  };
  if (sortSettings_->SingleColumn) {
    swapCell(sortSettings_->Column);
  } else {
    ExchangeRowCells(ARow1, ARow2);
    const int32_t h1 = GetRowHeights(ARow1), h2 = GetRowHeights(ARow2);
    if (h1 != h2) {
      SetRowHeights(ARow1, h2);
      SetRowHeights(ARow2, h1);
    }
    if (mouseActions_->DisjunctRowSelect && navigation_->MoveRowOnSort) {
      EnsureFlags(rowSelect_, std::max(ARow1, ARow2) + 1);
      std::swap(rowSelect_[size_t(ARow1)], rowSelect_[size_t(ARow2)]);
    }
  }
  if (trackedRow_ == ARow1)
    trackedRow_ = ARow2;
  else if (trackedRow_ == ARow2)
    trackedRow_ = ARow1;
}

// ============================================================================ drivers =========

// Three scratch rows are added for the sort (the pivot lives in one of them) and always taken
// away again, also when a handler raises: they share object references with real rows, so they
// are emptied without freeing anything.
template <class F>
void TAdvStringGrid::SortFrame(F Sort, bool Track) {
  const int32_t realRows = GetRowCount(), oldRow = GetRow();
  const bool keepCol0 = sortSettings_->NormalCellsOnly && GetFixedCols() > 0;
  std::vector<std::pair<AnsiString, TObject*>> col0;
  if (keepCol0)
    for (int32_t r = 0; r < realRows; ++r) col0.emplace_back(GetRawCells(0, r), GetObjects(0, r));
  const int32_t hidden = hiddenColCount_;
  const int32_t lastWidth = GetColCount() > 0 ? GetColWidths(GetColCount() - 1) : 0;
  bool done = false;
  LockUpdate();
  auto finish = [&] {
    for (int32_t r = realRows; r < GetRowCount(); ++r) ResetRowCells(r);
    const bool pending = std::exchange(pending_, false);
    const int32_t row = done && (Track || navigation_->MoveRowOnSort) ? trackedRow_ : oldRow;
    if (row >= 0 && row < realRows && row != GetRow()) SetRow(row);
    pending_ = pending;
    if (hidden) SetColCount(GetColCount() - hidden);
    if (GetColCount() > 0) SetColWidths(GetColCount() - 1, lastWidth);
    if (GetRowCount() != realRows) SetRowCount(realRows);
    for (size_t r = 0; r < col0.size(); ++r) {
      SetRawCells(0, int32_t(r), col0[r].first);
      SetObjects(0, int32_t(r), col0[r].second);
    }
    rowOrder_.clear();
    trackedRow_ = -1;
    UnlockUpdate();
  };
  try {
    SetRowCount(realRows + 3);
    displRowLimit_ = realRows;
    if (hidden) SetColCount(GetColCount() + hidden);
    rowOrder_.resize(size_t(realRows) + 3);
    std::iota(rowOrder_.begin(), rowOrder_.end(), 0);
    trackedRow_ = oldRow;
    if (navigation_->MoveRowOnSort) SetRow(realRows);
    // Sorted by keys unless a handler shows each row's text, or the exchanges move one column.
    bool keyed = !OnGetDisplText && !sortSettings_->SingleColumn;
    if (keyed) {
      TSortKeys keys(this, realRows + 3);
      const int32_t swaps = swapCount_, tracked = trackedRow_;
      sortKeys_ = &keys;
      struct TKeysInUse {
        TSortKeys*& slot;
        ~TKeysInUse() { slot = nullptr; }
      } inUse{sortKeys_};
      try {
        Sort();
      } catch (const TKeyedSortUnfit&) {
        keyed = false;
        std::iota(rowOrder_.begin(), rowOrder_.end(), 0);
        swapCount_ = swaps, trackedRow_ = tracked;
      }
    }
    if (keyed)
      ApplyRowOrder(realRows);
    else
      Sort();
    done = true;
  } catch (...) {
    finish();
    throw;
  }
  finish();
}

void TAdvStringGrid::SortByColumn() {
  const int32_t first = GetFixedRows(), last = GetRowCount() - fixedFooters_ - 1;
  SortFrame(
      [&] {
        if (first < last) QuickSortRows(sortSettings_->Column, first, last);
      },
      false);
}

void TAdvStringGrid::SortByIndex() {
  if (sortIndexes_->Count() == 0) throw EAdvGridError(SNoSortIndexes);
  const int32_t first = GetFixedRows(), last = GetRowCount() - fixedFooters_ - 1;
  SortFrame(
      [&] {
        if (first < last) QuickSortRowsIndexed(0, first, last);
      },
      false);
}

// Groups start below each node row; the first node must be row 1.  The footer rows never sort.
void TAdvStringGrid::SortNodeGroups() {
  const int32_t end = GetRowCount() - fixedFooters_;
  SortFrame(
      [&] {
        for (int32_t r = 1; r < end && IsNodeRow(r);) {
          int32_t next = r + 1;
          while (next < end && !IsNodeRow(next)) ++next;
          if (next - r - 1 >= 2) QuickSortRows(sortSettings_->Column, r + 1, next - 1);
          r = next;
        }
      },
      true);
}

TSortGlyphState TAdvStringGrid::SortGlyphState() {
  const TSortSettings* ss = sortSettings_.get();
  TSortGlyphState st;
  st.Show = ss->Show;
  st.Row = ss->GetRow();
  st.Column = ss->Column;
  st.FixedCols = ss->FixedCols;
  st.IndexShow = ss->IndexShow;
  st.IndexColor = ss->IndexColor;
  if (ss->IndexShow)
    for (int32_t i = 0; i < sortIndexes_->Count(); ++i) st.Index.push_back(sortIndexes_->GetItem(i));
  st.Descending = ss->Direction == sdDescending;
  st.UpGlyph = ss->GetUpGlyph();
  st.DownGlyph = ss->GetDownGlyph();
  st.IndexUpGlyph = ss->GetIndexUpGlyph();
  st.IndexDownGlyph = ss->GetIndexDownGlyph();
  return st;
}

void TAdvStringGrid::SortColumnsMoved(int32_t FromIndex, int32_t ToIndex) {
  auto moved = [&](int32_t c) {
    if (c == FromIndex) return ToIndex;
    if (FromIndex < ToIndex && c > FromIndex && c <= ToIndex) return c - 1;
    if (ToIndex < FromIndex && c >= ToIndex && c < FromIndex) return c + 1;
    return c;
  };
  sortSettings_->Column = moved(sortSettings_->Column);
  for (int32_t i = 0; i < sortIndexes_->Count(); ++i) {
    const int32_t e = sortIndexes_->GetItem(i);
    const int32_t c = moved(TSortIndexList::ColumnOf(e));
    sortIndexes_->SetItem(
        i, TSortIndexList::IsDescending(e) ? int32_t(uint32_t(c) | TSortIndexList::DescendingBit) : c);
  }
}

void TAdvStringGrid::MergedColumnsChanged() {
  for (int32_t c = 0; c < GetColCount(); ++c) SplitColumnMerges(c);
  for (int32_t i = 0; i < mergedColumns_->Count(); ++i) {
    const int32_t c = mergedColumns_->GetItem(i);
    if (c >= 0 && c < GetColCount()) MergeColumnRuns(c, i == 0);
  }
  Invalidate();
}

// The mouse handling has left out clicks on sizing borders and fixed columns that do not sort.
void TAdvStringGrid::HeaderClickSort(int32_t ACol, int32_t ARow, int32_t DownRow, TShiftState Shift) {
  TSortSettings* ss = sortSettings_.get();
  if (ACol < GetFixedCols() && !ss->FixedCols) return;
  if (ARow != ss->GetRow() || DownRow != ss->GetRow() || GetFixedRows() <= 0 || !ss->Show ||
      GetRowCount() <= 2)
    return;
  bool doSort = true;
  OnCanSort(this, ACol, doSort);
  if (!doSort) return;
  const int32_t col = DisplColToDataCol(ACol);
  HideInplaceEdit();
  if (ss->AutoColumnMerge)
    for (int32_t c = 0; c < GetColCount(); ++c) SplitColumnMerges(c);

  if (ss->IndexShow) {
    TSortIndexList* list = sortIndexes_.get();
    if (Shift.Contains(ssShift)) {
      if (list->FindIndex(col) < 0)
        list->AddIndex(col, true);
      else
        list->ToggleIndex(col);
    } else if (list->Count() == 1 && list->FindIndex(col) == 0) {
      list->ToggleIndex(col);
    } else {
      list->Clear();
      list->AddIndex(col, true);
    }
    SortByIndex();
  } else {
    if (col == ss->Column) {
      ss->Direction = ss->Direction == sdAscending ? sdDescending : sdAscending;
    } else {
      ss->Column = col;
      ss->Direction = sdAscending;
    }
    const bool keepLeft = navigation_->KeepHorizScroll && GetOptions().Contains(goRowSelect);
    const int32_t left = GetLeftCol();
    if (keepLeft) LockUpdate();
    struct TRestore {
      TAdvStringGrid* g;
      bool keep;
      int32_t left;
      ~TRestore() {
        if (!keep) return;
        g->SetLeftCol(left);
        g->UnlockUpdate();
      }
    } restore{this, keepLeft, left};
    bool nodes = false;
    for (int32_t r = 0; r < GetRowCount() && !nodes; ++r) nodes = IsNodeRow(r);
    if (nodes)
      SortNodeGroups();
    else
      SortByColumn();
  }
  if (ss->AutoColumnMerge)
    for (int32_t i = 0; i < mergedColumns_->Count(); ++i)
      if (const int32_t c = mergedColumns_->GetItem(i); c >= 0 && c < GetColCount())
        MergeColumnRuns(c, i == 0);
  OnClickSort(this, ss->Column);
}
