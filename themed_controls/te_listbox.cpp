// The themed list box and its item list: per-item states, geometry and layout of rows and
// columns, the scroll bar, painting of the item styles, selection, keyboard, mouse and wheel.
//
// Sections: item list / creation and properties / geometry / scroll bar and visible range /
// selection and check states / painting / keyboard and mouse / ready-made lists.
#include <algorithm>
#include <numeric>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Strings.h"
#include "themed_controls/te_lists.h"

// Implements a themed list box whose strings live in TTeListBoxItems, a string list that keeps the
// box's per-item states (selected, check, enabled) in a vector parallel to its strings and reports
// each change through ItemsChanged. Row heights come from ItemHeight, from word-wrapped text
// measured on an off-screen canvas, or from OnMeasureItem for lbOwnerDrawVariable. Rows are laid
// out as one column starting at the scroll position or, when Columns is positive, as columns
// scrolled sideways. UpdateScrollBar sets the bar's range and visibility and then calls
// UpdateVisibleRange, whose first and last visible rows the keyboard, wheel, auto-scroll and
// ScrollIntoView code reads. The scroll bar is made once in CreateWnd, and row placement, hit
// testing and painting do nothing without it.
PL_ENUM_NAMES(TTeListBoxStyle, "lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbFonts",
              "lbFontSamples", "lbColors", "lbColorNames")
PL_ENUM_NAMES(TTeFontDevice, "fdScreen", "fdPrinter")
PL_ENUM_NAMES(TTeFontType, "ftAll", "ftTrueType", "ftFixedPitch")

namespace {

// The TrueType mark of the font list: 16 x 12, a double "T" in dark grey on the magenta key.
constexpr int32_t kMarkWidth = 16, kMarkHeight = 12;

// Builds the mark's pixels from the row pattern below; a cell is ink only where its row string has
// a '#'. A row shorter than kMarkWidth reads as key colour past its end, because the length test
// comes before the character is read.
std::vector<uint8_t> TrueTypeDib() {
  static const char* const rows[kMarkHeight] = {"#######.........", "#######.........", "#..#..#.........",
                                                "...#...........",  "...#.#######....", "...#.#######....",
                                                "...#.#..#..#....", "...#....#.......", "...#....#.......",
                                                "........#.......", "........#.......", ".......###......"};
  return MakeDib24(kMarkWidth, kMarkHeight, [](int32_t x, int32_t y) {
    const char* row = rows[y];
    const bool ink = x < int32_t(std::char_traits<char>::length(row)) && row[x] == '#';
    // Ink in the left half (x below 8) and the right half get two different greys; everything else
    // gets the key colour that ListTrueTypeGlyph later makes transparent.
    return ink ? (x < 8 ? uint32_t(0x404040) : uint32_t(0x808080)) : uint32_t(0xFF00FF);
  });
}

// Bytes is declared before Registration, so it is built first and Registration receives a pointer
// into a vector that already holds the pixels. Reordering these members would hand it an empty
// buffer.
struct TTrueTypeResource {
  std::vector<uint8_t> Bytes;
  TResourceRegistration Registration;
  TTrueTypeResource()
      : Bytes(TrueTypeDib()), Registration(RT_BITMAP, "TE_LIST_TRUETYPE", Bytes.data(), Bytes.size()) {}
};
// A namespace-scope object, so the bitmap resource is registered during static initialisation,
// under the name ListTrueTypeGlyph later loads.
const TTrueTypeResource kTrueTypeResource;

// A function-local static holds the shared glyph, so it is created on first use and lives until
// FreeListTrueTypeGlyph or program exit.
std::unique_ptr<TTeBitmap>& TrueTypeGlyphSlot() {
  static std::unique_ptr<TTeBitmap> glyph;
  return glyph;
}

// A colour named by an item ("clRed", "$0000FF", a number); false when the text names none.
bool NamedColor(const AnsiString& Text, TColor& Color) {
  // The colour identifier is tried first; StringToColor reports failure by throwing, and that
  // exception is turned into a false return.
  if (IdentToColor(Text, Color)) return true;
  try {
    Color = StringToColor(Text);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Relies on the declaration order shown by the enum names above: lbStandard, lbOwnerDrawFixed and
// lbOwnerDrawVariable come first, so "at most lbOwnerDrawVariable" selects exactly those three.
bool IsOwnerStyle(TTeListBoxStyle S) { return S <= TeListStyle(lbOwnerDrawVariable); }

}  // namespace

// Loads the registered bitmap once, copies it into a TTeBitmap and keys out magenta (255, 0, 255),
// the background colour of TrueTypeDib. Each later call returns the same object until
// FreeListTrueTypeGlyph releases it.
TTeBitmap* ListTrueTypeGlyph() {
  auto& glyph = TrueTypeGlyphSlot();
  if (!glyph) {
    glyph = std::make_unique<TTeBitmap>();
    TBitmap source;
    source.LoadFromResourceName(nullptr, "TE_LIST_TRUETYPE");
    glyph->SetSize(source.GetWidth(), source.GetHeight());
    BitBlt(glyph->DC(), 0, 0, source.GetWidth(), source.GetHeight(), source.GetCanvas()->GetHandle(), 0, 0,
           SRCCOPY);
    glyph->MakeColorTransparent(MakePixel(255, 0, 255, 255));
  }
  return glyph.get();
}

// After this, the next ListTrueTypeGlyph call builds the glyph again from the resource.
void FreeListTrueTypeGlyph() { TrueTypeGlyphSlot().reset(); }

// Turns a wheel delta into rows to scroll, using the system's lines-per-notch setting. Three lines
// gives a divisor of 120 / 3 = 40, so a delta of 120 gives 3 rows and -240 gives -6. Integer
// division drops partial notches: a delta of 20 gives 0 rows. In page mode (UINT(-1)), one notch
// scrolls Page rows.
int32_t WheelRows(int32_t Delta, int32_t Page) {
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // The "one page per notch" setting, and settings above a notch's 120 units, would otherwise
  // divide by zero or turn the direction round.
  if (lines == UINT(-1)) return Delta / 120 * std::max(Page, 1);
  // A setting of 0 becomes 1, so one notch scrolls one row. A setting of 200 becomes 120, so the
  // divisor is 1 and one notch scrolls 120 rows.
  const int32_t l = int32_t(std::clamp<UINT>(lines, 1, 120));
  return Delta / (120 / l);
}

// ============================================================================ item list

const TClassInfo& TTeListBoxItems::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeListBoxItems, TStringList>("TTeListBoxItems");
  return info;
}

int32_t TTeListBoxItems::Add(const AnsiString& S) { return AddObject(S, nullptr); }

// Every mutator below calls the base TStringList first and then brings listBox_->states_ into line
// at the same index. ItemsChanged then resizes states_ to Count(), so any mismatch left over ends
// up as default states at the tail.
int32_t TTeListBoxItems::AddObject(const AnsiString& S, TObject* AObject) {
  const int32_t before = Count();
  int32_t index = TStringList::AddObject(S, AObject);
  // A sorted list puts the string in its place; a refused duplicate adds nothing.
  if (Count() > before) listBox_->states_.insert(listBox_->states_.begin() + index, TTeListItemState{});
  listBox_->ItemsChanged();
  return index;
}

void TTeListBoxItems::Clear() {
  TStringList::Clear();
  listBox_->states_.clear();
  listBox_->ItemsChanged();
}

void TTeListBoxItems::Put(int32_t Index, const AnsiString& S) {
  TStringList::Put(Index, S);
  listBox_->ItemsChanged();
}

void TTeListBoxItems::PutObject(int32_t Index, TObject* AObject) {
  TStringList::PutObject(Index, AObject);
  listBox_->ItemsChanged();
}

void TTeListBoxItems::Delete(int32_t Index) {
  TStringList::Delete(Index);
  auto& states = listBox_->states_;
  // The bounds test keeps a failed or out-of-range delete from erasing a state that belongs to
  // another item.
  if (Index >= 0 && Index < int32_t(states.size())) states.erase(states.begin() + Index);
  listBox_->ItemsChanged();
}

void TTeListBoxItems::Exchange(int32_t Index1, int32_t Index2) {
  TStringList::Exchange(Index1, Index2);
  auto& states = listBox_->states_;
  if (listBox_->Inside(Index1) && listBox_->Inside(Index2))
    std::swap(states[size_t(Index1)], states[size_t(Index2)]);
  listBox_->ItemsChanged();
}

void TTeListBoxItems::Insert(int32_t Index, const AnsiString& S) { InsertObject(Index, S, nullptr); }

void TTeListBoxItems::InsertObject(int32_t Index, const AnsiString& S, TObject* AObject) {
  TStringList::InsertObject(Index, S, AObject);
  auto& states = listBox_->states_;
  // The index is clamped to the current size, so inserting at Count() appends the new state
  // instead of going past the end.
  states.insert(states.begin() + std::min<int32_t>(Index, int32_t(states.size())), TTeListItemState{});
  listBox_->ItemsChanged();
}

void TTeListBoxItems::Move(int32_t CurIndex, int32_t NewIndex) {
  // Mirrors TStringList::Move: the state is taken out at CurIndex and put back at NewIndex, so
  // every state between the two shifts by one just as the strings do.
  TStringList::Move(CurIndex, NewIndex);
  auto& states = listBox_->states_;
  if (CurIndex != NewIndex && listBox_->Inside(CurIndex) && listBox_->Inside(NewIndex)) {
    TTeListItemState moved = states[size_t(CurIndex)];
    states.erase(states.begin() + CurIndex);
    states.insert(states.begin() + NewIndex, moved);
  }
  listBox_->ItemsChanged();
}

// A sorted list keeps its own order, so a custom order would not hold; fewer than two items or no
// comparer means there is nothing to do.
void TTeListBoxItems::CustomSort(TStringListSortCompare Compare) {
  if (Sorted() || Count() < 2 || !Compare) return;
  // The order is found first, then the strings and the states are put in it together.
  std::vector<int32_t> order(static_cast<size_t>(GetCount()));
  std::iota(order.begin(), order.end(), 0);
  // stable_sort keeps equal items in their current order. The comparer gets indexes into the list
  // as it stands, so the list must not change until the permutation has been applied.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return Compare(this, a, b) < 0; });
  std::vector<AnsiString> strings;
  std::vector<TObject*> objects;
  std::vector<TTeListItemState> states;
  auto& own = listBox_->states_;
  // Resizing first makes own[i] valid for every string index, even if the states had fallen behind
  // the strings.
  own.resize(size_t(Count()));
  for (int32_t i : order) {
    strings.push_back(Get(i));
    objects.push_back(GetObject(i));
    states.push_back(own[size_t(i)]);
  }
  Updating([&] {
    const bool owns = OwnsObjects();
    // Ownership is switched off around Clear so the list does not free the objects that are about
    // to be inserted again. The base-class InsertObject is used so no states are inserted while
    // rebuilding; the sorted states replace them afterwards.
    SetOwnsObjects(false);
    TStringList::Clear();
    for (size_t i = 0; i < strings.size(); ++i) TStringList::InsertObject(int32_t(i), strings[i], objects[i]);
    SetOwnsObjects(owns);
  });
  own = std::move(states);
  listBox_->ItemsChanged();
}

// Copies the update flag into the list box. While it is set, UpdateScrollBar returns at once and
// ItemsChanged skips relayout, so a batch of changes ends with a single relayout and repaint here.
void TTeListBoxItems::SetUpdateState(bool Updating) {
  TStringList::SetUpdateState(Updating);
  listBox_->updating_ = Updating;
  if (!Updating) {
    listBox_->Invalidate();
    listBox_->ItemsChanged();
  }
}

// ============================================================================ creation and properties

const TClassInfo& TTeCustomListBox::ClassInfo() {
  using C = TTeCustomListBox;
  // Published properties with the defaults the streaming system compares against. TabStop is
  // re-registered with a default of true because the constructor turns it on.
  static const TClassInfo info =
      TClassInfo::Of<C, TTeCustomControl>("TTeCustomListBox")
          .Object("Items", &C::GetItemsStrings, &C::SetItems)
          .Prop("ItemHeight", &C::GetItemHeightProp, &C::SetItemHeight)
          .Default(16)
          .Prop("ListStyle", &C::GetListStyle, &C::SetListStyle)
          .Default(TeListStyle(lbStandard))
          .Prop("MultiSelect", &C::GetMultiSelect, &C::SetMultiSelect)
          .Default(false)
          .Prop("ShowCheckBoxes", &C::GetShowCheckBoxes, &C::SetShowCheckBoxes)
          .Default(false)
          .Prop("AllowGrayed", &C::GetAllowGrayed, &C::SetAllowGrayed)
          .Default(false)
          .Prop("Flat", &C::GetFlat, &C::SetFlat)
          .Default(true)
          .Prop("Columns", &C::GetColumns, &C::SetColumns)
          .Default(0)
          .Prop("WordWrap", &C::GetWordWrap, &C::SetWordWrap)
          .Default(false)
          .Prop("Sorted", &C::GetSorted, &C::SetSorted)
          .Default(false)
          .Prop("AlwaysShowScrlBar", &C::GetAlwaysShowScrlBar, &C::SetAlwaysShowScrlBar)
          .Default(false)
          .Prop("FontDevice", &C::GetFontDevice, &C::SetFontDevice)
          .Default(fdScreen)
          .Prop("FontType", &C::GetFontType, &C::SetFontType)
          .Default(ftAll)
          .Prop("TabStop", &TWinControl::GetTabStop, &TWinControl::SetTabStop)
          .Default(true)
          .Event("OnDrawItem", &C::OnDrawItem)
          .Event("OnMeasureItem", &C::OnMeasureItem);
  return info;
}

// items_ gets this control at construction because every item mutator reaches back into states_
// and ItemsChanged.
TTeCustomListBox::TTeCustomListBox(TComponent* AOwner)
    : TTeCustomControl(AOwner), items_(std::make_unique<TTeListBoxItems>(this)) {
  ControlStyle.Include(csCaptureMouse);
  ControlStyle.Include(csDoubleClicks);
  SetPerformance(kspDoubleBuffer);
  SetColor(clWindow);
  SetParentColor(false);
  SetBevelKind(kbkSingle);
  SetBevelWidth(1);
  SetBorderWidth(0);
  SetTabStop(true);
  // Keeps the current position and sets the default size of 121 x 97.
  SetBounds(Left(), Top(), 121, 97);
}

TTeCustomListBox::~TTeCustomListBox() {
  // The items tell the list box of their changes: none may reach it while it goes.
  items_->OnChange = {};
  // The member is cleared before the delete, so anything that runs while the bar is being
  // destroyed, such as Notification, already sees no bar.
  delete std::exchange(scrollBar_, nullptr);
}

// The bar is made on the first handle creation only. madeBar_ stops another attempt after a handle
// is recreated, or when CreateListScrollBar returned null.
void TTeCustomListBox::CreateWnd() {
  TTeCustomControl::CreateWnd();
  if (!scrollBar_ && !madeBar_) {
    madeBar_ = true;
    scrollBar_ = CreateListScrollBar();
    if (scrollBar_) {
      scrollBar_->SetParent(this);
      scrollBar_->SetKind(sbVertical);
      scrollBar_->SetBorderWidth(0);
      scrollBar_->UpdateSize();
      scrollBar_->SetVisible(true);
      // OnScroll clamps a tracked position to a full last page (ScrollBarChanging); OnChange
      // refreshes the visible range, the current item and the painting (ScrollBarChanged).
      scrollBar_->OnScroll = TTeScrollEvent(this, &TTeCustomListBox::ScrollBarChanging);
      scrollBar_->OnChange = TNotifyEvent(this, &TTeCustomListBox::ScrollBarChanged);
    }
  }
  UpdateScrollBar();
}

void TTeCustomListBox::Notification(TComponent* AComponent, TOperation Operation) {
  TTeCustomControl::Notification(AComponent, Operation);
  // Once the bar is gone the list keeps working without one: the methods that scroll, hit-test or
  // paint test scrollBar_ and return early.
  if (Operation == opRemove && AComponent == scrollBar_) scrollBar_ = nullptr;
}

TTeCustomScrollBar* TTeCustomListBox::CreateListScrollBar() { return new TTeCustomScrollBar(this); }

void TTeCustomListBox::Loaded() {
  TTeCustomControl::Loaded();
  // SetBounds skips row snapping and relayout while loading, so the bar's range is computed once
  // the streamed properties are all in place.
  UpdateScrollBar();
}

void TTeCustomListBox::SetItemHeight(int32_t Value) {
  if (TeStoreChanged(itemHeight_, Value)) Invalidate();
}

void TTeCustomListBox::SetShowCheckBoxes(bool Value) {
  if (TeStoreChanged(showCheckBoxes_, Value)) Invalidate();
}

void TTeCustomListBox::SetFlat(bool Value) {
  if (TeStoreChanged(flat_, Value)) Invalidate();
}

// Whenever the flag changes, in either direction, each grayed item becomes checked.
void TTeCustomListBox::SetAllowGrayed(bool Value) {
  if (!TeStoreChanged(allowGrayed_, Value)) return;
  for (TTeListItemState& s : states_)
    if (s.Check == cbGrayed) s.Check = cbChecked;
  Invalidate();
}

void TTeCustomListBox::SetMultiSelect(bool Value) {
  if (!TeStoreChanged(multiSelect_, Value)) return;
  // Changing the selection mode clears every selection flag; the next UpdateSelection builds the
  // selection again from the anchor.
  for (TTeListItemState& s : states_) s.Selected = false;
  Invalidate();
}

void TTeCustomListBox::SetColumns(int32_t Value) {
  // The value is stored as given; zero and negative values both mean a single vertical column,
  // because every test is columns_ > 0.
  columns_ = Value;
  UpdateScrollBar();
  Invalidate();
}

void TTeCustomListBox::SetAlwaysShowScrlBar(bool Value) {
  alwaysShowScrlBar_ = Value;
  UpdateScrollBar();
  Invalidate();
}

void TTeCustomListBox::SetSorted(bool Value) {
  sorted_ = Value;
  items_->SetSorted(Value);
}

void TTeCustomListBox::Relayout() {
  UpdateScrollBar();
  // Setting the same height again passes it back through SetBounds, so row snapping is redone
  // under the new wrap mode or style.
  SetHeight(Height());
  Invalidate();
}

void TTeCustomListBox::SetWordWrap(bool Value) {
  wordWrap_ = Value;
  Relayout();
}

void TTeCustomListBox::FillList() {
  if (listStyle_ == lbFonts || listStyle_ == lbFontSamples) {
    FillFontNames();
    // Set directly rather than through SetItemHeight; SetListStyle calls Relayout next, which
    // repaints.
    itemHeight_ = 18;
  } else if (listStyle_ == lbColors || listStyle_ == lbColorNames) {
    FillColorNames();
    itemHeight_ = 18;
  }
}

void TTeCustomListBox::SetListStyle(TTeListBoxStyle Value) {
  listStyle_ = Value;
  FillList();
  Relayout();
}

void TTeCustomListBox::SetFontDevice(TTeFontDevice Value) {
  fontDevice_ = Value;
  // Only the font styles depend on the device and type; the other styles keep their items.
  if (listStyle_ == lbFonts || listStyle_ == lbFontSamples) FillList();
  Invalidate();
}

void TTeCustomListBox::SetFontType(TTeFontType Value) {
  fontType_ = Value;
  if (listStyle_ == lbFonts || listStyle_ == lbFontSamples) FillList();
  Invalidate();
}

void TTeCustomListBox::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  const TAlign align = GetAlign();
  // Snapping is skipped when rows have differing heights (wrapped or variable), before a handle
  // exists, and when the alignment sets the height itself (alLeft, alRight, alClient and the
  // like).
  if (!ComponentState().Contains(csLoading) && !wordWrap_ && listStyle_ != TeListStyle(lbOwnerDrawVariable) &&
      itemHeight_ > 0 && HandleAllocated() && (align == alNone || align == alTop || align == alBottom)) {
    // Whole rows: the borders around the content stay, the content snaps down.
    TRect c;
    GetContentRect(c);
    const int32_t above = c.Top, below = PaintHeight() - c.Bottom;
    const int32_t content = std::max(0, AHeight - above - below);
    // Example: 2 pixels above and below the content, ItemHeight 16 and a requested height of 97
    // leave 93 pixels of content, which holds 5 whole rows (80 pixels), so the height becomes 84.
    AHeight = content / itemHeight_ * itemHeight_ + above + below;
  }
  TTeCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateScrollBar();
}

// ============================================================================ geometry

bool TTeCustomListBox::BarCounts() {
  // The bar takes room when it is shown because of the last layout, at design time, or when it is
  // forced on.
  return scrollBar_ && ((scrollBar_->GetVisible() && barByLayout_) ||
                        ComponentState().Contains(csDesigning) || alwaysShowScrlBar_);
}

// With columns, the content width is divided evenly: 120 pixels across 3 columns gives 40. With a
// single column, the bar and check area are taken off: 120 - 17 - 15 = 88 for a 17-pixel bar.
int32_t TTeCustomListBox::GetItemWidth() {
  TRect c;
  GetContentRect(c);
  if (columns_ > 0) return c.Width() / columns_;
  int32_t w = c.Width();
  if (BarCounts()) w -= scrollBar_->Width();
  if (showCheckBoxes_) w -= GetCheckAreaWidth();
  return w;
}

int32_t TTeCustomListBox::GetColumnHeight() {
  TRect c;
  GetContentRect(c);
  int32_t h = c.Height();
  // In column mode the bar lies along the bottom, so it takes height rather than width.
  if (columns_ > 0 && BarCounts()) h -= scrollBar_->Height();
  return h;
}

// A lazily created bitmap canvas lets rows be measured without a window DC. The control's font is
// copied in on every call, so a font change is picked up.
TCanvas* TTeCustomListBox::MeasureCanvas() {
  if (!measureBitmap_) measureBitmap_ = std::make_unique<TBitmap>();
  TCanvas* canvas = measureBitmap_->GetCanvas();
  AssignFont(canvas->GetFont(), GetFont());
  return canvas;
}

int32_t TTeCustomListBox::GetItemHeight(int32_t Index) {
  if (listStyle_ == TeListStyle(lbOwnerDrawVariable) && OnMeasureItem) return DoMeasureItem(Index);
  if (!wordWrap_) return itemHeight_;
  // The measuring width is 2 less than the item width, matching the 2-pixel left inset DrawItem
  // uses, so measured and drawn text wrap at the same place.
  TRect r{0, 0, GetItemWidth() - 2, 0};
  const WideString text = Index >= 0 && Index < Count() ? AnsiToWide(items_->Get(Index)) : WideString();
  const UINT flags = UINT(DrawTextBiDiModeFlags(int32_t(DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX)));
  return measure_.Measure(MeasureCanvas(), text, r, flags);
}

// The handler starts from itemHeight_ and may change it. -1 means no handler; GetItemHeight only
// calls this when a handler exists.
int32_t TTeCustomListBox::DoMeasureItem(int32_t Index) {
  if (!OnMeasureItem) return -1;
  int32_t h = itemHeight_;
  OnMeasureItem(this, MeasureCanvas(), Index, h);
  return h;
}

void TTeCustomListBox::DoDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  // Skipped while the control is being destroyed. The canvas is drawCanvas_ when one is set,
  // otherwise the control's own.
  if (ComponentState().Contains(csDestroying)) return;
  OnDrawItem(this, DrawCanvas(), Index, Rect, State);
}

int32_t TTeCustomListBox::GetCheckAreaWidth() { return 15; }

void TTeCustomListBox::GetCheckSize(TPoint& Size) { Size = {13, 13}; }

// Centres the check box in the check area. With the 13 x 13 box in the 15-wide area and H = 16,
// the box starts 1 pixel in on both axes.
TRect TTeCustomListBox::CheckRect(int32_t X, int32_t Y, int32_t H) {
  TPoint s;
  GetCheckSize(s);
  const int32_t left = X + (GetCheckAreaWidth() - s.X) / 2, top = Y + (H - s.Y) / 2;
  return {left, top, left + s.X, top + s.Y};
}

int32_t TTeCustomListBox::ScrollPosition() const { return scrollBar_ ? scrollBar_->GetPosition() : 0; }

// Adds up the heights of the rows from the scroll position down to Index. Rows above the scroll
// position, and all rows when there is no bar, give -1. The 64-bit sum stops at INT32_MAX so very
// tall rows cannot overflow.
int32_t TTeCustomListBox::GetItemTop(int32_t Index) {
  if (!scrollBar_ || Index < ScrollPosition()) return -1;
  TRect c;
  GetContentRect(c);
  int64_t top = c.Top;
  for (int32_t i = ScrollPosition(); i < Index && top < INT32_MAX; ++i) top += GetItemHeight(i);
  return int32_t(std::min<int64_t>(top, INT32_MAX));
}

void TTeCustomListBox::GetItemRect(int32_t Index, TRect& Rect) {
  if (!scrollBar_) {
    Rect = {0, 0, 0, 0};
    return;
  }
  TRect c;
  GetContentRect(c);
  const int32_t top = GetItemTop(Index);
  // The rect runs from the content's left edge to the left edge of the bar.
  Rect = {c.Left, top, c.Right - scrollBar_->Width(), top + GetItemHeight(Index)};
}

// The index is passed so a descendant can hit-test per item; here a plain containment test is
// used.
bool TTeCustomListBox::HitItem(int32_t X, int32_t Y, const TRect& Rect, int32_t) {
  return Rect.Contains({X, Y});
}

bool TTeCustomListBox::HitCheck(int32_t X, int32_t Y, const TRect& Rect, int32_t) {
  return Rect.Contains({X, Y});
}

// Walks the single-column rows from the scroll position until their tops pass the content's
// bottom. When no row is hit, Existing selects between -1 and Count(), which means "past the last
// item".
int32_t TTeCustomListBox::ItemAtPos(TPoint P, bool Existing) {
  // Only rows on the screen can lie under a point.
  if (scrollBar_) {
    UpdateVisibleRange();
    TRect c;
    GetContentRect(c);
    int32_t top = c.Top;
    for (int32_t i = ScrollPosition(); i < Count() && top < c.Bottom; ++i) {
      TRect r;
      GetItemRect(i, r);
      if (r.Contains(P)) return i;
      top = r.Bottom;
    }
  }
  return Existing ? -1 : Count();
}

// Places every item from index 0 into columns of at most ColumnHeight pixels and passes Row the
// index, column and top of each; Row returns false to stop. Example: with a column height of 50
// and 16-pixel rows, rows 0-2 fill column 0 (48 pixels), and row 3 would reach 64, so it starts
// column 1.
template <class F>
void TTeCustomListBox::ForEachColumnItem(int32_t ColumnHeight, F&& Row) {
  TRect c;
  GetContentRect(c);
  int32_t column = 0, y = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t h = GetItemHeight(i);
    // The first item of a column is always placed, however tall.
    if (y > 0 && y + h > ColumnHeight) {
      ++column;
      y = 0;
    }
    if (!Row(i, column, c.Top + y, h)) return;
    y += h;
  }
}

// The last column index plus one; an empty list has 0 columns.
int32_t TTeCustomListBox::CountColumns(int32_t ColumnHeight) {
  int32_t columns = 0;
  ForEachColumnItem(ColumnHeight, [&](int32_t, int32_t column, int32_t, int32_t) {
    columns = column + 1;
    return true;
  });
  return columns;
}

// Calls Row for each row on screen with its check rect and item rect; the item rect starts after
// the check area. In column mode the scroll position counts columns. Example: position 2 with
// Columns 3 visits columns 2, 3 and 4, drawn at offsets 0, w and 2w.
template <class F>
void TTeCustomListBox::ForEachVisibleRow(F&& Row) {
  if (!scrollBar_) return;
  TRect c;
  GetContentRect(c);
  const int32_t pos = ScrollPosition();
  const int32_t checkArea = showCheckBoxes_ ? GetCheckAreaWidth() : 0;
  auto visit = [&](int32_t i, int32_t x, int32_t y, int32_t h) {
    TRect check = showCheckBoxes_ ? CheckRect(x, y, h) : TRect{0, 0, 0, 0};
    const int32_t left = x + checkArea;
    return Row(i, check, TRect{left, y, left + GetItemWidth(), y + h});
  };
  if (columns_ <= 0) {
    int32_t y = c.Top;
    // A partly shown last row is still visited, so it is painted and hit-tested; the content clip
    // cuts it off.
    for (int32_t i = pos; y < c.Bottom && i < Count(); ++i) {
      const int32_t h = GetItemHeight(i);
      if (!visit(i, c.Left, y, h)) return;
      y += h;
    }
    return;
  }
  const int32_t w = GetItemWidth() + checkArea;
  ForEachColumnItem(GetColumnHeight(), [&](int32_t i, int32_t column, int32_t y, int32_t h) {
    if (column >= pos + columns_) return false;
    if (column < pos) return true;
    return visit(i, c.Left + (column - pos) * w, y, h);
  });
}

// The check box is tested before the item, and the first hit ends the walk, so at most one of
// hotItem_ and hotCheck_ is set.
void TTeCustomListBox::HotTest(int32_t X, int32_t Y) {
  hotItem_ = hotCheck_ = -1;
  ForEachVisibleRow([&](int32_t i, const TRect& check, const TRect& item) {
    if (showCheckBoxes_ && HitCheck(X, Y, check, i)) {
      hotCheck_ = i;
      return false;
    }
    if (HitItem(X, Y, item, i)) {
      hotItem_ = i;
      return false;
    }
    return true;
  });
}

// ============================================================================ scroll bar and visible range

int32_t TTeCustomListBox::LimitPosition(int32_t Value) {
  // Returns the highest position that still fills a page. With min 0, max 19 and page 5 that is
  // 15. A page of 0 (variable heights) lets the position reach max, where max is already the start
  // of the last full page.
  if (!scrollBar_) return 0;
  const int32_t page = scrollBar_->GetPageSize();
  int32_t top = scrollBar_->GetMax();
  if (page != 0) top = std::max(scrollBar_->GetMin(), top - page + 1);
  return std::clamp(Value, scrollBar_->GetMin(), top);
}

void TTeCustomListBox::SetScrollPosition(int32_t Value) {
  if (!scrollBar_) return;
  scrollBar_->SetPosition(LimitPosition(Value));
  UpdateVisibleRange();
}

void TTeCustomListBox::UpdateScrollBar() {
  if (!scrollBar_ || updating_) return;
  TTeCustomScrollBar* bar = scrollBar_;
  TRect c;
  GetContentRect(c);
  const bool designing = ComponentState().Contains(csDesigning);
  bar->SetMin(0);
  if (columns_ > 0) {
    bar->SetKind(sbHorizontal);
    bar->UpdateSize();
    const int32_t h = bar->Height();
    bar->SetBounds(c.Left, c.Bottom - h, c.Width(), h);
    const bool subtracted = alwaysShowScrlBar_ || designing;
    // When the bar is always there, its height is taken off before counting. Otherwise the columns
    // are first counted at full height, and counted again without the bar's height only if more
    // columns result than fit, since the bar then appears.
    int32_t columns = CountColumns(c.Height() - (subtracted ? h : 0));
    if (columns > columns_ && !subtracted) columns = CountColumns(c.Height() - h);
    bar->SetMax(std::max(columns - 1, 0));
    // The page is the number of columns shown at once, so the range covers every column and
    // scrolling stops with the last column inside the page.
    bar->SetPageSize(columns_);
  } else {
    bar->SetKind(sbVertical);
    bar->UpdateSize();
    const int32_t w = bar->Width();
    bar->SetBounds(c.Right - w, c.Top, w, c.Height());
    const int32_t count = Count();
    if (listStyle_ == TeListStyle(lbOwnerDrawVariable) || wordWrap_) {
      int32_t max = 0;
      if (count > 0) {
        // The first item of the last full page, walking back from the last item.
        auto walk = [&](bool& overflow) {
          int64_t sum = 0;
          for (int32_t i = count - 1; i >= 0; --i) {
            sum += GetItemHeight(i);
            if (sum > c.Height()) {
              overflow = true;
              return std::min(i + 1, count - 1);
            }
          }
          return 0;
        };
        bool overflow = false;
        max = walk(overflow);
        if (overflow && !BarCounts()) {
          // With the bar shown the rows are narrower, and wrapped rows may grow.
          bar->SetVisible(true);
          barByLayout_ = true;
          max = walk(overflow);
        }
      }
      // A page of 0 tells LimitPosition and ScrollBarChanging that max is itself the last valid
      // position.
      bar->SetPageSize(0);
      bar->SetMax(max);
    } else {
      const int32_t h = count > 0 ? GetItemHeight(0) : 0;
      bar->SetMax(std::max(count - 1, 0));
      // Fixed rows: the page is the number of whole rows that fit, e.g. 80 / 16 = 5. The height of
      // item 0 stands for every row.
      bar->SetPageSize(h > 0 ? c.Height() / h : 0);
    }
  }
  const int32_t range = bar->GetMax() - bar->GetMin() + 1;
  // Needed only when the items do not all fit. Example: 3 items with a page of 5 give a range of
  // 3, so the bar is not needed. With a page of 0 it is needed whenever max is above 0.
  const bool needed = bar->GetPageSize() < range && bar->GetMax() != bar->GetMin();
  const bool visible = designing || alwaysShowScrlBar_ || needed;
  bar->SetVisible(visible);
  bar->SetEnabled(needed);
  barByLayout_ = visible;
  // A narrower range can leave the old position too high, so it is pulled back before the visible
  // range is worked out.
  if (bar->GetPosition() != LimitPosition(bar->GetPosition()))
    bar->SetPosition(LimitPosition(bar->GetPosition()));
  UpdateVisibleRange();
}

void TTeCustomListBox::UpdateVisibleRange() {
  firstVisible_ = ScrollPosition();
  lastVisible_ = -1;
  if (!scrollBar_) return;
  TRect c;
  GetContentRect(c);
  // Only rows whose bottom edge lies inside the content count. Example: content from 0 to 80,
  // 16-pixel rows, position 0: row 4 ends at 80 and counts, row 5 would end at 96 and stops the
  // walk. If even the first row does not fit, lastVisible_ stays -1.
  if (columns_ <= 0) {
    int64_t y = c.Top;
    for (int32_t i = firstVisible_; i < Count(); ++i) {
      y += GetItemHeight(i);
      if (y - 1 >= c.Bottom) break;
      lastVisible_ = i;
    }
    return;
  }
  const int32_t pos = ScrollPosition();
  bool first = true;
  // In column mode, the first and last items of the columns on screen.
  ForEachColumnItem(GetColumnHeight(), [&](int32_t i, int32_t column, int32_t, int32_t) {
    if (column >= pos + columns_) return false;
    if (column < pos) return true;
    if (first) firstVisible_ = i;
    first = false;
    lastVisible_ = i;
    return true;
  });
}

// Holds a dragged position at max - page + 1, so the last page stays full, e.g. 15 for max 19 and
// page 5.
void TTeCustomListBox::ScrollBarChanging(TObject*, TTeScrollCode, int32_t& ScrollPos) {
  const int32_t page = scrollBar_->GetPageSize();
  if (page != 0 && ScrollPos > scrollBar_->GetMax() - page + 1) ScrollPos = scrollBar_->GetMax() - page + 1;
}

void TTeCustomListBox::ScrollBarChanged(TObject*) {
  UpdateVisibleRange();
  // While MouseMove has auto-scroll on, the current item follows the edge being scrolled towards,
  // so a drag past the edge extends the selection as the list moves.
  if (scrollBar_->GetAutoLineUp())
    itemIndex_ = firstVisible_;
  else if (scrollBar_->GetAutoLineDown() && lastVisible_ >= 0)
    itemIndex_ = lastVisible_;
  UpdateSelection();
  // The rows under the pointer have moved; HotTest re-reads them at the last known pointer
  // position.
  HotTest(lastMouse_.X, lastMouse_.Y);
  Invalidate();
}

// Returns the lowest index that can be at the top while Index is still fully shown at the bottom.
// Example: 50 pixels of content and 16-pixel rows: the sums are 16, 32, 48, and one more row would
// make 64, so it returns Index - 2.
int32_t TTeCustomListBox::FirstShowing(int32_t Index) {
  TRect c;
  GetContentRect(c);
  int64_t sum = GetItemHeight(Index);
  int32_t first = Index;
  while (first > 0 && sum + GetItemHeight(first - 1) <= c.Height()) sum += GetItemHeight(--first);
  return first;
}

void TTeCustomListBox::ScrollIntoView() {
  if (!scrollBar_) return;
  UpdateVisibleRange();
  if (columns_ <= 0) {
    // An item above the view goes to the top. An item below goes to the bottom row; the max with
    // the current position keeps this from scrolling up.
    if (firstVisible_ > itemIndex_)
      SetScrollPosition(itemIndex_);
    else if (lastVisible_ < itemIndex_)
      SetScrollPosition(std::max(ScrollPosition(), FirstShowing(itemIndex_)));
    return;
  }
  // Column by column, no further than the bar goes.
  for (int32_t guard = scrollBar_->GetMax() + 1; guard > 0 && lastVisible_ < itemIndex_; --guard) {
    const int32_t before = ScrollPosition();
    SetScrollPosition(before + 1);
    if (ScrollPosition() == before) break;
  }
  for (int32_t guard = scrollBar_->GetMax() + 1; guard > 0 && firstVisible_ > itemIndex_; --guard) {
    const int32_t before = ScrollPosition();
    SetScrollPosition(before - 1);
    if (ScrollPosition() == before) break;
  }
}

// ============================================================================ selection and check states

void TTeCustomListBox::ItemsChanged() {
  // Keeps itemIndex_ within -1 .. Count() - 1: an empty list has no current item, and the first
  // item becomes current when items appear.
  if (Count() == 0)
    itemIndex_ = -1;
  else if (itemIndex_ == -1)
    itemIndex_ = 0;
  if (itemIndex_ >= Count()) itemIndex_ = Count() - 1;
  states_.resize(size_t(Count()));
  // Indexes may have shifted, so the next UpdateSelection clears every flag rather than just the
  // last range it set.
  selectionDirty_ = true;
  if (!updating_) {
    UpdateScrollBar();
    Invalidate();
  }
}

void TTeCustomListBox::SetItemIndex(int32_t Value) {
  // Setting the same index again still fixes the anchor and applies the selection, so callers can
  // use this to refresh it.
  if (Value == itemIndex_) {
    if (anchor_ == -1) anchor_ = itemIndex_;
    UpdateSelection();
    return;
  }
  if (Value > Count() - 1) Value = Count() - 1;
  // Any value below -1 becomes 0; -1 stays and means no current item.
  if (Value < -1) Value = 0;
  itemIndex_ = Value;
  if (itemIndex_ != -1) {
    ScrollIntoView();
    if (anchor_ == -1) anchor_ = itemIndex_;
  }
  UpdateSelection();
  UpdateScrollBar();
  Invalidate();
}

// Builds the selection from the anchor: with MultiSelect on, everything from anchor_ to itemIndex_
// (anchor 2 and item 5 select 2-5), otherwise only itemIndex_. While keepSelection_ is set
// (Ctrl+click) the flags are left alone.
void TTeCustomListBox::UpdateSelection() {
  if (anchor_ == -1 || keepSelection_) return;
  // Only the flags set by the last update need clearing, unless something else set flags since.
  if (selectionDirty_) {
    for (TTeListItemState& s : states_) s.Selected = false;
  } else {
    for (int32_t i = selLow_; i <= selHigh_; ++i)
      if (Inside(i)) states_[size_t(i)].Selected = false;
  }
  selLow_ = multiSelect_ ? std::min(anchor_, itemIndex_) : itemIndex_;
  selHigh_ = multiSelect_ ? std::max(anchor_, itemIndex_) : itemIndex_;
  for (int32_t i = std::max(selLow_, 0); i <= selHigh_ && Inside(i); ++i) states_[size_t(i)].Selected = true;
  selectionDirty_ = false;
  // Repaint rather than Invalidate, so the new selection shows at once, even during a drag.
  Repaint();
}

bool TTeCustomListBox::IsSelected(int32_t Index) const {
  return Inside(Index) && states_[size_t(Index)].Selected;
}

void TTeCustomListBox::SetSelected(int32_t Index, bool Value) {
  if (!Inside(Index) || states_[size_t(Index)].Selected == Value) return;
  states_[size_t(Index)].Selected = Value;
  // This flag can be anywhere in the list, so the next UpdateSelection must clear every flag, not
  // just the last range.
  selectionDirty_ = true;
  Invalidate();
}

int32_t TTeCustomListBox::GetSelCount() const {
  return int32_t(
      std::count_if(states_.begin(), states_.end(), [](const TTeListItemState& s) { return s.Selected; }));
}

TCheckBoxState TTeCustomListBox::GetCheckState(int32_t Index) const {
  return Inside(Index) ? states_[size_t(Index)].Check : cbUnchecked;
}

void TTeCustomListBox::SetCheckState(int32_t Index, TCheckBoxState Value) {
  if (!Inside(Index) || states_[size_t(Index)].Check == Value) return;
  states_[size_t(Index)].Check = Value;
  Invalidate();
}

bool TTeCustomListBox::IsItemEnabled(int32_t Index) const {
  return Inside(Index) && states_[size_t(Index)].Enabled;
}

// Cycles unchecked, checked, grayed (only with AllowGrayed), unchecked. Items that fail
// IsItemEnabled, including indexes out of range, keep their state.
void TTeCustomListBox::ToggleCheck(int32_t Index) {
  if (!IsItemEnabled(Index)) return;
  switch (states_[size_t(Index)].Check) {
    case cbUnchecked:
      SetCheckState(Index, cbChecked);
      break;
    case cbChecked:
      SetCheckState(Index, allowGrayed_ ? cbGrayed : cbUnchecked);
      break;
    case cbGrayed:
      SetCheckState(Index, cbUnchecked);
      break;
  }
}

// ============================================================================ painting

TCanvas* TTeCustomListBox::DrawCanvas() { return drawCanvas_ ? drawCanvas_ : Canvas(); }

void TTeCustomListBox::PaintContent() {
  if (!scrollBar_) return;
  TTeCustomControl::PaintContent();
  PaintBackground();
  TRect c;
  GetContentRect(c);
  HDC dc = Canvas()->GetHandle();
  const int saved = SaveDC(dc);
  try {
    // The clip keeps rows, text and the partly shown last row inside the borders. The DC is
    // restored on both paths so the clip does not carry over to later painting.
    IntersectClipRect(dc, c.Left, c.Top, c.Right, c.Bottom);
    PaintItems();
  } catch (...) {
    RestoreDC(dc, saved);
    throw;
  }
  RestoreDC(dc, saved);
}

void TTeCustomListBox::PaintBackground() {
  TRect c;
  GetContentRect(c);
  FillRectColor(Canvas(), c, GetColor());
}

void TTeCustomListBox::PaintItems() {
  if (!HandleAllocated() || !scrollBar_) return;
  ForEachVisibleRow([&](int32_t i, const TRect& check, const TRect& item) {
    if (showCheckBoxes_) DrawCheck(i, check);
    DrawItem(Canvas(), i, item);
    return true;
  });
}

// A check box that is not flat, or that is hot on an enabled item, is drawn as the standard 3-D
// box. Grayed is drawn the same as checked, since only cbUnchecked clears the checked flag.
void TTeCustomListBox::DrawCheck(int32_t Index, const TRect& Rect) {
  TCanvas* canvas = Canvas();
  canvas->RequiredState({csHandleValid});
  RECT rc = Rect;
  const TCheckBoxState state = GetCheckState(Index);
  const UINT checked = state != cbUnchecked ? DFCS_CHECKED : 0;
  if (!flat_ || (Index == hotCheck_ && IsItemEnabled(Index))) {
    DrawFrameControl(canvas->GetHandle(), &rc, DFC_BUTTON, DFCS_BUTTONCHECK | checked);
    return;
  }
  // In flat mode, a checked box is drawn with the flat checked look and its outer edge is painted
  // over in the window colour. Every flat box then gets an inset shadow-coloured frame.
  if (checked) {
    DrawFrameControl(canvas->GetHandle(), &rc, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_FLAT);
    DrawFrameRect(canvas, Rect, clWindow);
  }
  TRect inner{Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1};
  DrawFrameRect(canvas, inner, clBtnShadow);
}

void TTeCustomListBox::DrawItem(TCanvas* ACanvas, int32_t Index, const TRect& Rect) {
  TRect t = Rect;
  // A 2-pixel text inset, the same one GetItemHeight allows for when it measures wrapped text.
  t.Left += 2;
  const AnsiString text = Index >= 0 && Index < Count() ? items_->Get(Index) : AnsiString();
  const bool selected = IsSelected(Index);
  // The focus frame is drawn only in single-selection lists.
  const bool focusFrame = HasFocus() && !multiSelect_;
  ACanvas->SetFont(GetFont());
  // The selection of the font and colour-name styles.
  auto selection = [&] {
    if (selected) {
      FillRectColor(ACanvas, Rect, clHighlight);
      ACanvas->GetFont()->SetColor(clHighlightText);
    }
    if (focusFrame && (selected || Index == itemIndex_))
      DrawFocusRectColor(ACanvas, Rect, ACanvas->GetFont()->GetColor());
  };
  auto line = [&](const AnsiString& s, TRect r) {
    DrawWideText(ACanvas, AnsiToWide(s), r, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  };
  if (IsOwnerStyle(listStyle_)) {
    // lbStandard never calls OnDrawItem. The owner-draw styles pass it the inset rect with the
    // selected, hot and focused flags; a selected item is not also flagged hot.
    if (listStyle_ != TeListStyle(lbStandard) && OnDrawItem) {
      TOwnerDrawState state;
      if (selected)
        state.Include(odSelected);
      else if (Index == hotItem_)
        state.Include(odHotLight);
      if (Index == itemIndex_ && HasFocus()) state.Include(odFocused);
      DoDrawItem(Index, t, state);
      return;
    }
    // An item whose text is exactly "-" is drawn as a 1-pixel rule across the middle of the row,
    // inset 3 pixels at each end.
    if (text == "-") {
      const int32_t top = t.Top + Rect.Height() / 2 - 1;
      FillRectColor(ACanvas, {t.Left + 3, top, t.Right - 3, top + 1}, GetFont()->GetColor());
      return;
    }
    if (selected) {
      FillRectColor(ACanvas, Rect, clHighlight);
      ACanvas->GetFont()->SetColor(clHighlightText);
    } else if (Index == hotItem_) {
      ACanvas->GetFont()->SetColor(clHighlight);
    }
    TRect r = t;
    DrawWideText(ACanvas, AnsiToWide(text), r,
                 wordWrap_ ? DT_NOPREFIX | DT_WORDBREAK : DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    if (focusFrame && (selected || Index == itemIndex_))
      DrawFocusRectColor(ACanvas, Rect, ACanvas->GetFont()->GetColor());
    return;
  }
  TColor color;
  switch (listStyle_) {
    case lbFonts:
    case lbFontSamples: {
      selection();
      // The item's object holds the font's tmPitchAndFamily bits stored by AddFontFamily rather
      // than an object; bit 4 is TMPF_TRUETYPE, and it selects the mark.
      if (Index >= 0 && Index < Count() && (reinterpret_cast<uintptr_t>(items_->GetObject(Index)) & 4)) {
        TTeBitmap* mark = ListTrueTypeGlyph();
        mark->Draw(ACanvas, t.Left + (18 - mark->Width()) / 2, t.Top + (t.Height() - mark->Height()) / 2,
                   true);
      }
      // The mark is centred in an 18-pixel area; the name starts 22 pixels in. lbFontSamples draws
      // each name in its own face.
      t.Left += 22;
      if (listStyle_ == lbFontSamples) ACanvas->GetFont()->SetName(text);
      line(text, t);
      break;
    }
    case lbColors: {
      if (selected) {
        FillRectColor(ACanvas, Rect, clHighlight);
        if (HasFocus()) DrawFocusRectColor(ACanvas, Rect, clHighlightText);
      } else if (Index == itemIndex_ && focusFrame) {
        DrawFocusRectColor(ACanvas, Rect, ACanvas->GetFont()->GetColor());
      }
      // The swatch fills the row less 4 pixels on every side. Text that names no colour leaves it
      // unfilled, but the black frame is still drawn.
      TRect swatch{t.Left + 4, t.Top + 4, t.Right - 4, t.Bottom - 4};
      if (NamedColor(text, color)) FillRectColor(ACanvas, swatch, color);
      DrawFrameRect(ACanvas, swatch, clBlack);
      break;
    }
    case lbColorNames: {
      selection();
      const int32_t top = t.Top + (t.Height() - 14) / 2;
      TRect swatch{t.Left, top, t.Left + 20, top + 14};
      if (NamedColor(text, color)) FillRectColor(ACanvas, swatch, color);
      DrawFrameRect(ACanvas, swatch, clBlack);
      t.Left += 24;
      // Any text that contains "cl" loses its first two characters, so "clRed" is shown as "Red".
      line(text.find("cl") != AnsiString::npos ? text.substr(std::min<size_t>(2, text.size())) : text, t);
      break;
    }
    default:
      break;
  }
}

// ============================================================================ keyboard and mouse

void TTeCustomListBox::KeyDown(WORD& Key, TShiftState Shift) {
  TTeCustomControl::KeyDown(Key, Shift);
  const int32_t old = itemIndex_;
  const int32_t page = scrollBar_ ? scrollBar_->GetPageSize() : 0;
  // Lists of variable heights have no page size: a page is then the rows shown, less one.
  const int32_t pageStep = page > 0 ? page - 1 : std::max(1, lastVisible_ - firstVisible_);
  switch (Key) {
    case VK_RETURN:
    case VK_SPACE:
      ToggleCheck(itemIndex_);
      break;
    case VK_PRIOR:
      SetItemIndex(old - pageStep);
      break;
    case VK_NEXT:
      SetItemIndex(old + pageStep);
      break;
    case VK_END:
      SetItemIndex(Count() - 1);
      break;
    case VK_HOME:
      SetItemIndex(0);
      break;
    case VK_LEFT:
    case VK_UP:
      // Up at index 0 does nothing. Down past the last item is clamped by SetItemIndex.
      if (old > 0) SetItemIndex(old - 1);
      break;
    case VK_RIGHT:
    case VK_DOWN:
      SetItemIndex(old + 1);
      break;
    default:
      break;
  }
  // An empty list keeps no current item.
  if (itemIndex_ < 0 && Count() > 0) itemIndex_ = 0;
  if (clickOnKey_ && itemIndex_ != old) Click();
  // VK_PRIOR through VK_DOWN are the contiguous codes for PageUp, PageDown, End, Home and the four
  // arrows. Without Shift the anchor moves with the current item; with Shift the range grows from
  // the old anchor.
  if (Key >= VK_PRIOR && Key <= VK_DOWN) {
    if (!Shift.Contains(ssShift)) anchor_ = itemIndex_;
    UpdateSelection();
  }
}

void TTeCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Focus is taken first, for any button, so the focus frame and keyboard follow the click.
  if (CanFocus() && !Focused() && GetParentForm(this)->GetVisible()) SetFocus();
  if (Button != mbLeft) return;
  mousePressed_ = true;
  lastMouse_ = {X, Y};
  HotTest(X, Y);
  if (hotItem_ >= 0 || hotCheck_ >= 0) {
    // Ctrl adds or removes one item: the selection made so far stays as it is.
    const bool toggleOne = Shift.Contains(ssCtrl) && multiSelect_;
    keepSelection_ = toggleOne;
    try {
      if (hotCheck_ >= 0) {
        // A click on a check box also makes its item current, then flips its check state.
        SetItemIndex(hotCheck_);
        ToggleCheck(itemIndex_);
      } else {
        SetItemIndex(hotItem_);
      }
    } catch (...) {
      keepSelection_ = false;
      throw;
    }
    keepSelection_ = false;
    // Shift+click keeps the old anchor, so the range runs from it to the clicked item.
    if (!Shift.Contains(ssShift)) anchor_ = itemIndex_;
    if (toggleOne)
      SetSelected(itemIndex_, !IsSelected(itemIndex_));
    else
      UpdateSelection();
  }
  TTeCustomControl::MouseDown(Button, Shift, X, Y);
}

void TTeCustomListBox::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseMove(Shift, X, Y);
  if (!scrollBar_) return;
  lastMouse_ = {X, Y};
  const int32_t oldHot = hotItem_, oldCheck = hotCheck_;
  HotTest(X, Y);
  if (oldHot != hotItem_ || oldCheck != hotCheck_) {
    Invalidate();
    // Lets the hot-item repaint happen now. That can run other handlers, including one that
    // removes the bar, so the bar is checked again afterwards.
    Application->ProcessMessages();
    if (!scrollBar_) return;
  }
  TRect c;
  GetContentRect(c);
  const bool before = columns_ > 0 ? X < c.Left : Y < c.Top;
  const bool after = columns_ > 0 ? X >= c.Right : Y >= c.Bottom;
  // Only a press dragged past an edge scrolls: a pointer resting on the border does not.
  if (mousePressed_ && before) {
    scrollBar_->SetAutoLineUp(true);
  } else if (mousePressed_ && after) {
    scrollBar_->SetAutoLineDown(true);
  } else {
    scrollBar_->SetAutoLineUp(false);
    scrollBar_->SetAutoLineDown(false);
    // Dragging inside the content moves the current item and, with MultiSelect, stretches the
    // range from the anchor. A Ctrl drag leaves the toggled selection alone.
    if (mousePressed_ && !Shift.Contains(ssCtrl) && hotItem_ >= 0) {
      SetItemIndex(hotItem_);
      UpdateSelection();
    }
  }
}

void TTeCustomListBox::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TTeCustomControl::MouseUp(Button, Shift, X, Y);
  // Ends the drag state and any edge auto-scroll it started.
  mousePressed_ = false;
  if (scrollBar_) {
    scrollBar_->SetAutoLineUp(false);
    scrollBar_->SetAutoLineDown(false);
  }
}

// A multiple selection built with Ctrl is no range from the anchor: moving the focus keeps it.
void TTeCustomListBox::FocusEnter() {
  TTeCustomControl::FocusEnter();
  // Reapplying the selection repaints it, since single-selection painting depends on focus.
  if (!multiSelect_) UpdateSelection();
}

void TTeCustomListBox::FocusExit() {
  TTeCustomControl::FocusExit();
  if (!multiSelect_) UpdateSelection();
  // A press whose release is lost with the focus must not keep drag-selecting.
  mousePressed_ = false;
}

void TTeCustomListBox::Wheel(int32_t Delta) {
  if (!scrollBar_) return;
  // In page-per-notch mode, a page is the number of rows shown now. A positive delta (wheel turned
  // away) lowers the position, so the list moves up.
  const int32_t rows = WheelRows(Delta, std::max(1, lastVisible_ - firstVisible_ + 1));
  if (rows == 0) return;
  SetScrollPosition(ScrollPosition() - rows);
}

void TTeCustomListBox::WndProc(TMessage& Message) {
  const UINT msg = Message.Msg;
  // With automatic dragging, left presses that land on no child control, such as the scroll bar,
  // bypass the base window procedure and go to this control's Dispatch, which decides when to call
  // BeginDrag.
  if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && GetDragMode() == dmAutomatic &&
      !ComponentState().Contains(csDesigning) && !Dragging() &&
      !ControlAtPos(LParamToPoint(Message.LParam), false)) {
    // The list decides itself when a press starts dragging.
    ControlState.Include(csLButtonDown);
    Dispatch(Message);
    return;
  }
  TTeCustomControl::WndProc(Message);
}

void TTeCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      const TShiftState shift = KeysToShiftState(WORD(Message.WParam));
      const bool automatic = GetDragMode() == dmAutomatic && !ComponentState().Contains(csDesigning);
      const bool shiftOnly = shift.Contains(ssShift) && !shift.Contains(ssCtrl);
      // In a multi-selection list, a press on an item that is already selected starts the drag
      // without changing the selection, so all selected items are dragged together. Shift without
      // Ctrl goes the normal route and extends the range instead.
      if (automatic && multiSelect_ && !shiftOnly &&
          IsSelected(ItemAtPos(LParamToPoint(Message.LParam), true))) {
        BeginDrag(false);
        return;
      }
      TTeCustomControl::Dispatch(Message);
      // After normal handling, a drag starts unless Ctrl or Shift is building a multi-selection.
      if (automatic && !(multiSelect_ && (shift.Contains(ssCtrl) || shift.Contains(ssShift))))
        BeginDrag(false);
      return;
    }
    case WM_MOUSEWHEEL:
    case CM_MOUSEWHEEL:
      Wheel(GET_WHEEL_DELTA_WPARAM(Message.WParam));
      // A result of 1 marks the wheel message as handled.
      Message.Result = 1;
      return;
    case WM_GETDLGCODE:
      TTeCustomControl::Dispatch(Message);
      // Replaces the base result, so the dialog manager leaves the arrow keys to KeyDown.
      Message.Result = DLGC_WANTARROWS;
      return;
    case CM_MOUSELEAVE:
      TTeCustomControl::Dispatch(Message);
      // With the pointer gone, a later HotTest from ScrollBarChanged hits nothing.
      lastMouse_ = {-1, -1};
      if (hotItem_ != -1 || hotCheck_ != -1) {
        hotItem_ = hotCheck_ = -1;
        Invalidate();
      }
      return;
    case CM_ENABLEDCHANGED:
    case CM_ENTER:
    case CM_EXIT:
      TTeCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default:
      TTeCustomControl::Dispatch(Message);
  }
}

// ============================================================================ ready-made lists

namespace {

// Passed through the LPARAM of the enumeration to tell the callback where to add names and which
// fonts to keep.
struct TFontFill {
  TTeListBoxItems* Items;
  TTeFontType Type;
};

int AddFontFamily(const LOGFONTA* Font, const TEXTMETRICA* Metric, DWORD, LPARAM Data) {
  auto* fill = reinterpret_cast<TFontFill*>(Data);
  const BYTE bits = Metric->tmPitchAndFamily;
  // ftTrueType keeps fonts with TMPF_TRUETYPE (4). For ftFixedPitch, bit 1 (TMPF_FIXED_PITCH) set
  // means variable pitch, so fonts with the bit clear are the fixed-pitch ones.
  const bool wanted = fill->Type == ftAll || (fill->Type == ftTrueType && (bits & 4)) ||
                      (fill->Type == ftFixedPitch && !(bits & 1));
  // The pitch-and-family bits travel in the object slot; DrawItem reads them back to decide on the
  // TrueType mark.
  if (wanted) fill->Items->AddObject(Font->lfFaceName, reinterpret_cast<TObject*>(uintptr_t(bits)));
  // Returning non-zero continues the enumeration.
  return 1;
}

}  // namespace

void TTeCustomListBox::FillFontNames() {
  items_->Clear();
  // Sorting makes AddObject put each name in its alphabetical place.
  SetSorted(true);
  UpdateSelection();
  // No printer lists fonts of its own here.
  if (fontDevice_ != fdScreen) return;
  // A memory DC lists the screen's fonts without composing the screen's pixels.
  HDC dc = CreateCompatibleDC(nullptr);
  TFontFill fill{items_.get(), fontType_};
  // With no family name, EnumFontFamiliesA reports one face per family. Updating batches the adds
  // so the list is laid out once at the end.
  items_->Updating([&] { EnumFontFamiliesA(dc, nullptr, AddFontFamily, reinterpret_cast<LPARAM>(&fill)); });
  DeleteDC(dc);
}

void TTeCustomListBox::FillColorNames() {
  items_->Clear();
  UpdateSelection();
  // Unsorted, so the names keep the order GetColorValues reports them in.
  SetSorted(false);
  items_->Updating([&] { GetColorValues([&](const AnsiString& Name) { items_->Add(Name); }); });
}
