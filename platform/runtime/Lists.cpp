// Sections: shared helpers / TList / TObjectList / TStrings / TStringList.
#include "platform/runtime/Lists.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"

// ============================================================ shared helpers

namespace {

// The first three texts carry one %d that FormatValue fills with the rejected number; the last two
// are raised as they stand.
constexpr const char* kListIndexError = "List index out of bounds (%d)";
constexpr const char* kListCapacityError = "List capacity out of bounds (%d)";
constexpr const char* kListCountError = "List count out of bounds (%d)";
constexpr const char* kDuplicateString = "String list does not allow duplicates";
constexpr const char* kSortedListError = "Operation not allowed on sorted list";

// Only the first %d is replaced, and a format without one comes back unchanged: kListIndexError
// with 7 gives "List index out of bounds (7)".
AnsiString FormatValue(const char* format, int32_t value) {
  AnsiString s(format);
  size_t at = s.find("%d");
  if (at != AnsiString::npos) s.replace(at, 2, std::to_string(value));
  return s;
}

// The framework's quicksort over positions: compare(i, pivot) sees the items where they are at
// that moment, and exchange swaps two positions.  The bounds checks keep an inconsistent
// comparison from running off the range.
template <class Compare, class Exchange>
void QuickSort(int32_t l, int32_t r, Compare compare, Exchange exchange) {
  int32_t i;
  do {
    i = l;
    int32_t j = r;
    // p follows the pivot item through exchanges (below), so every comparison in one pass is
    // against the same item even after it moves.
    int32_t p = l + (r - l) / 2;
    do {
      while (i < r && compare(i, p) < 0) i++;
      while (j > l && compare(j, p) > 0) j--;
      if (i <= j) {
        if (i != j) exchange(i, j);
        // Example: with p = 2, exchanging positions 2 and 4 leaves the pivot at 4, so p becomes 4.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        i++;
        j--;
      }
    } while (i <= j);
    // Recurses into the left part and goes on with the right part in the outer loop rather than in
    // a second call.
    if (l < j) QuickSort(l, j, compare, exchange);
    l = i;
  } while (i < r);
}

}  // namespace

// ============================================================ TList

const TClassInfo& TList::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TList, TObject>("TList");
  return info;
}

void TList::Error(const char* format, int32_t value) { throw EListError(FormatValue(format, value)); }

void TList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= Count()) Error(kListIndexError, Index);
}

void TList::Notify(void*, TListNotification) {}

// Null items are stored but never notified, here and in Insert, Delete and Put, so Notify only
// ever sees real items.
int32_t TList::Add(void* Item) {
  int32_t index = Count();
  items_.push_back(Item);
  if (Item) Notify(Item, lnAdded);
  return index;
}

// Index may equal Count, which appends.
void TList::Insert(int32_t Index, void* Item) {
  if (Index < 0 || Index > Count()) Error(kListIndexError, Index);
  items_.insert(items_.begin() + Index, Item);
  if (Item) Notify(Item, lnAdded);
}

// The item is out of the list before Notify runs, so a TObjectList frees an object the list no
// longer holds.
void TList::Delete(int32_t Index) {
  CheckIndex(Index);
  void* item = items_[size_t(Index)];
  items_.erase(items_.begin() + Index);
  if (item) Notify(item, lnDeleted);
}

// Only the first occurrence goes, notified as lnDeleted so an owning list frees it; the result is
// the index it had, or -1.
int32_t TList::Remove(void* Item) {
  int32_t index = IndexOf(Item);
  if (index >= 0) Delete(index);
  return index;
}

// Unlike Remove, this notifies lnExtracted, which a TObjectList does not free, so the caller takes
// the item; null when the item is absent.
void* TList::Extract(void* Item) {
  int32_t index = IndexOf(Item);
  if (index < 0) return nullptr;
  items_.erase(items_.begin() + index);
  if (Item) Notify(Item, lnExtracted);
  return Item;
}

// SetCount(0) notifies every item from the last to the first; the storage is then given back.
void TList::Clear() {
  SetCount(0);
  items_.shrink_to_fit();
}

void TList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(items_[size_t(Index1)], items_[size_t(Index2)]);
}

// NewIndex counts in the list without the moved item: [A,B,C] Move(0, 2) gives [B,C,A]. Nothing is
// notified here or in Exchange, as the items stay in the list.
void TList::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  void* item = items_[size_t(CurIndex)];
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, item);
}

int32_t TList::IndexOf(void* Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : int32_t(it - items_.begin());
}

void TList::Pack() {
  // Null items are never notified, so they can simply go.
  items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

// Nothing happens with fewer than two items or without a comparison; equal items may change their
// order.
void TList::Sort(TListSortCompare Compare) {
  if (Count() < 2 || !Compare) return;
  QuickSort(
      0, Count() - 1, [&](int32_t a, int32_t b) { return Compare(items_[size_t(a)], items_[size_t(b)]); },
      [&](int32_t a, int32_t b) { std::swap(items_[size_t(a)], items_[size_t(b)]); });
}

// Growing pads with null items and notifies nothing; shrinking removes items through Delete.
void TList::SetCount(int32_t NewCount) {
  if (NewCount < 0) Error(kListCountError, NewCount);
  if (NewCount >= Count()) {
    items_.resize(size_t(NewCount), nullptr);
    return;
  }
  // Item by item from the end, so that every deleted item is notified.
  for (int32_t i = Count() - 1; i >= NewCount; --i) Delete(i);
}

// Above the current capacity this reserves; otherwise it only asks the vector to shrink to fit, so
// the capacity can end below NewCapacity.
void TList::SetCapacity(int32_t NewCapacity) {
  if (NewCapacity < Count()) Error(kListCapacityError, NewCapacity);
  if (size_t(NewCapacity) > items_.capacity())
    items_.reserve(size_t(NewCapacity));
  else
    items_.shrink_to_fit();
}

void* TList::Get(int32_t Index) const {
  CheckIndex(Index);
  return items_[size_t(Index)];
}

// The old item is notified lnDeleted before the new one lnAdded, so an owning list frees the
// replaced object; storing the same pointer again notifies nothing.
void TList::Put(int32_t Index, void* Item) {
  CheckIndex(Index);
  void* old = items_[size_t(Index)];
  if (old == Item) return;
  items_[size_t(Index)] = Item;
  if (old) Notify(old, lnDeleted);
  if (Item) Notify(Item, lnAdded);
}

// ============================================================ TObjectList

const TClassInfo& TObjectList::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TObjectList, TList>("TObjectList");
  return info;
}

// Frees only on lnDeleted (Delete, Remove, Put, SetCount, Clear); extracted items, and every item
// when OwnsObjects is off, stay with the caller.
void TObjectList::Notify(void* Ptr, TListNotification Action) {
  if (OwnsObjects && Action == lnDeleted) delete static_cast<TObject*>(Ptr);
  TList::Notify(Ptr, Action);
}

// ============================================================ TStrings

const TClassInfo& TStrings::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TStrings, TPersistent>("TStrings");
  return info;
}

void TStrings::Error(const char* format, int32_t value) const {
  throw EStringListError(FormatValue(format, value));
}

// The base class keeps no objects: GetObject answers null and PutObject drops what it gets, so a
// descendant that stores objects overrides both.
TObject* TStrings::GetObject(int32_t) const { return nullptr; }

// Replaces a string by deleting and reinserting at the same index, carrying its object across.
void TStrings::Put(int32_t Index, const AnsiString& S) {
  TObject* object = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, object);
}

void TStrings::PutObject(int32_t, TObject*) {}

// Appends through Insert at Count, so a descendant needs only Insert for both.
int32_t TStrings::Add(const AnsiString& S) {
  int32_t index = GetCount();
  Insert(index, S);
  return index;
}

int32_t TStrings::AddObject(const AnsiString& S, TObject* AObject) {
  int32_t index = Add(S);
  PutObject(index, AObject);
  return index;
}

// Copies each string with its object, in order; a null source adds nothing.
void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  Updating([&] {
    for (int32_t i = 0, n = Strings->GetCount(); i < n; ++i)
      AddObject(Strings->Get(i), Strings->GetObject(i));
  });
}

void TStrings::InsertObject(int32_t Index, const AnsiString& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

// Swaps through Put and PutObject, the first string and object saved before they are overwritten.
void TStrings::Exchange(int32_t Index1, int32_t Index2) {
  Updating([&] {
    AnsiString s = Get(Index1);
    TObject* o = GetObject(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, s);
    PutObject(Index2, o);
  });
}

void TStrings::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  Updating([&] {
    AnsiString s = Get(CurIndex);
    TObject* o = GetObject(CurIndex);
    Delete(CurIndex);
    InsertObject(NewIndex, s, o);
  });
}

// Matches through CompareStrings, which ignores case here; TStringList's override decides for it.
int32_t TStrings::IndexOf(const AnsiString& S) const {
  for (int32_t i = 0, n = GetCount(); i < n; ++i)
    if (CompareStrings(Get(i), S) == 0) return i;
  return -1;
}

// Only entries holding the separator have a name, the text before its first occurrence: with '=',
// "Width=10" answers to "width" through the case-blind comparison.
int32_t TStrings::IndexOfName(const AnsiString& Name) const {
  for (int32_t i = 0, n = GetCount(); i < n; ++i) {
    AnsiString s = Get(i);
    size_t at = s.find(NameValueSeparator);
    if (at != AnsiString::npos && CompareStrings(s.substr(0, at), Name) == 0) return i;
  }
  return -1;
}

int32_t TStrings::IndexOfObject(TObject* AObject) const {
  for (int32_t i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

// Unlike IndexOf, compares exact bytes and ignores objects.
bool TStrings::Equals(TStrings* Strings) const {
  if (!Strings || Strings->GetCount() != GetCount()) return false;
  for (int32_t i = 0, n = GetCount(); i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  if (source == this) return;  // clearing first would lose the very strings to copy
  Updating([&] {
    Clear();
    // The delimiter, quote and separator settings come across with the strings and objects.
    Delimiter = source->Delimiter;
    QuoteChar = source->QuoteChar;
    NameValueSeparator = source->NameValueSeparator;
    AddStrings(source);
  });
}

AnsiString TStrings::Names(int32_t Index) const {
  AnsiString s = Get(Index);
  size_t at = s.find(NameValueSeparator);
  return at == AnsiString::npos ? AnsiString() : s.substr(0, at);
}

AnsiString TStrings::Values(const AnsiString& Name) const {
  int32_t index = IndexOfName(Name);
  return index < 0 ? AnsiString() : ValueFromIndex(index);
}

// The value is everything after the first separator: "a=b=c" gives "b=c"; an entry without one
// gives empty, as Names does.
AnsiString TStrings::ValueFromIndex(int32_t Index) const {
  AnsiString s = Get(Index);
  size_t at = s.find(NameValueSeparator);
  return at == AnsiString::npos ? AnsiString() : s.substr(at + 1);
}

// An empty Value removes the named entry (and adds nothing when absent); otherwise the first entry
// of that name is replaced, or a new one appended.
void TStrings::SetValue(const AnsiString& Name, const AnsiString& Value) {
  int32_t index = IndexOfName(Name);
  AnsiString entry = Name + NameValueSeparator + Value;
  if (!Value.empty()) {
    if (index < 0)
      Add(entry);
    else
      Put(index, entry);
  } else if (index >= 0) {
    Delete(index);
  }
}

// Every line, the last included, ends with CR LF; an empty list gives empty text.
AnsiString TStrings::GetText() const {
  AnsiString text;
  for (int32_t i = 0, n = GetCount(); i < n; ++i) {
    text += Get(i);
    text += "\r\n";
  }
  return text;
}

void TStrings::SetText(const AnsiString& Text) {
  Updating([&] {
    Clear();
    AddText(Text);
  });
}

// CR LF, a lone LF and a lone CR each end one line, and a final line end adds no empty line: "a"
// CR LF CR LF "b" CR LF gives a, an empty string, b. LF then CR counts as two ends.
void TStrings::AddText(const AnsiString& Text) {
  Updating([&] {
    size_t p = 0, n = Text.size();
    while (p < n) {
      size_t end = p;
      while (end < n && Text[end] != '\r' && Text[end] != '\n') ++end;
      Add(Text.substr(p, end - p));
      p = end;
      if (p < n && Text[p] == '\r') p++;
      if (p < n && Text[p] == '\n') p++;
    }
  });
}

AnsiString TStrings::GetDelimitedText() const { return JoinDelimited(Delimiter, QuoteChar); }
void TStrings::SetDelimitedText(const AnsiString& Value) { SplitDelimited(Value, Delimiter, QuoteChar); }
AnsiString TStrings::GetCommaText() const { return JoinDelimited(',', '"'); }
void TStrings::SetCommaText(const AnsiString& Value) { SplitDelimited(Value, ',', '"'); }

// A single empty string is written as two quote characters, since empty text would read back as no
// strings at all.
AnsiString TStrings::JoinDelimited(char delimiter, char quote) const {
  int32_t n = GetCount();
  if (n == 1 && Get(0).empty()) return AnsiString(2, quote);
  AnsiString result;
  for (int32_t i = 0; i < n; ++i) {
    AnsiString s = Get(i);
    // Quoted when the string holds a byte up to space, the quote or the delimiter: with ',' and
    // '"', [a b, c] gives "a b",c, while an empty string among others stays bare, [a, , b] giving
    // a,,b.
    bool quoted = std::any_of(s.begin(), s.end(), [&](char c) {
      return static_cast<unsigned char>(c) <= ' ' || c == quote || c == delimiter;
    });
    if (i > 0) result += delimiter;
    result += quoted ? AnsiQuotedStr(s, quote) : s;
  }
  return result;
}

// Bytes up to space around items are dropped and also separate unquoted items: "a b,c" gives a, b,
// c.
void TStrings::SplitDelimited(const AnsiString& value, char delimiter, char quote) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  Updating([&] {
    Clear();
    size_t p = 0, n = value.size();
    while (p < n && blank(value[p])) p++;
    while (p < n) {
      AnsiString s;
      if (value[p] == quote) {
        // A quoted item: doubled quotes stand for one; an unclosed quote runs to the end.
        for (p++; p < n; p++) {
          if (value[p] != quote) {
            s += value[p];
          } else if (p + 1 < n && value[p + 1] == quote) {
            s += quote;
            p++;
          } else {
            p++;
            break;
          }
        }
      } else {
        // An item starting at a delimiter is empty, so "a,,b" gives a, an empty string, b.
        size_t start = p;
        while (p < n && !blank(value[p]) && value[p] != delimiter) p++;
        s = value.substr(start, p - start);
      }
      Add(s);
      while (p < n && blank(value[p])) p++;
      if (p < n && value[p] == delimiter) {
        // A delimiter as the very last byte adds an empty last item: "a," gives a and an empty
        // string.
        if (p + 1 == n) Add(AnsiString());
        do p++;
        while (p < n && blank(value[p]));
      }
    }
  });
}

void TStrings::BeginUpdate() {
  // Counted after the call, so that the hook may still notify.
  if (updateCount_ == 0) SetUpdateState(true);
  updateCount_++;
}

// Unbalanced calls are ignored; the count reaches zero before SetUpdateState(false), so
// TStringList's Changed sees no update running and fires.
void TStrings::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

int32_t TStrings::CompareStrings(const AnsiString& S1, const AnsiString& S2) const {
  return AnsiCompareText(S1, S2);
}

// Opened with writers barred while it is read.
void TStrings::LoadFromFile(const AnsiString& FileName) {
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

// Commit comes only after the whole text is written, so an exception while writing never reaches
// it.
void TStrings::SaveToFile(const AnsiString& FileName) {
  TSaveFileStream stream(FileName);
  SaveToStream(&stream);
  stream.Commit();
}

// Reads from the current position to the end, in pieces of at most 1 GiB since Read takes an int32
// count; an empty read stops early and the text is cut to what came. A position past the end gives
// empty text.
void TStrings::LoadFromStream(TStream* Stream) {
  int64_t size = Stream->GetSize() - Stream->GetPosition();
  AnsiString text(size_t(std::max<int64_t>(size, 0)), '\0');
  size_t got = 0;
  while (got < text.size()) {
    int32_t n = Stream->Read(text.data() + got, int32_t(std::min<size_t>(text.size() - got, 1u << 30)));
    if (n <= 0) break;
    got += size_t(n);
  }
  text.resize(got);
  SetText(text);
}

void TStrings::SaveToStream(TStream* Stream) {
  AnsiString text = GetText();
  Stream->WriteBuffer(text.data(), int32_t(text.size()));
}

// ============================================================ TStringList

const TClassInfo& TStringList::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TStringList, TStrings>("TStringList");
  return info;
}

// Owned objects still in the list are freed here, after both handlers are cleared.
TStringList::~TStringList() {
  OnChange = nullptr;
  OnChanging = nullptr;
  if (ownsObjects_)
    for (Item& item : items_) delete item.object;
}

void TStringList::CheckIndex(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) Error(kListIndexError, Index);
}

// Fires only outside BeginUpdate/EndUpdate; inside, EndUpdate's last call fires one OnChange
// through SetUpdateState, as BeginUpdate's first fires one OnChanging.
void TStringList::Changed() {
  if (UpdateCount() == 0) OnChange(this);
}

void TStringList::Changing() {
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

// The comparison behind Find, Sort and IndexOf; case matters only when CaseSensitive is set.
int32_t TStringList::CompareStrings(const AnsiString& S1, const AnsiString& S2) const {
  return caseSensitive_ ? AnsiCompareStr(S1, S2) : AnsiCompareText(S1, S2);
}

// Returns a copy; StringRef gives the stored string itself, good until the list changes.
AnsiString TStringList::Get(int32_t Index) const { return StringRef(Index); }

const AnsiString& TStringList::StringRef(int32_t Index) const {
  CheckIndex(Index);
  return items_[size_t(Index)].string;
}

TObject* TStringList::GetObject(int32_t Index) const {
  CheckIndex(Index);
  return items_[size_t(Index)].object;
}

// A sorted list refuses a new string, which could leave its place in the order; the object stays
// writable through PutObject.
void TStringList::Put(int32_t Index, const AnsiString& S) {
  if (sorted_) throw EStringListError(kSortedListError);
  CheckIndex(Index);
  Changing();
  items_[size_t(Index)].string = S;
  Changed();
}

void TStringList::PutObject(int32_t Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  items_[size_t(Index)].object = AObject;
  Changed();
}

namespace {
constexpr size_t kKeptCapacity = 256;
}  // namespace

// An empty list fires no event. Owned objects are freed after the items have left items_.
void TStringList::Clear() {
  if (items_.empty()) return;
  Changing();
  std::vector<Item> old;
  old.swap(items_);
  if (ownsObjects_)
    for (Item& item : old) delete item.object;
  // A small list's storage is kept for the next filling: lists refilled per record (a memo's
  // expanded lines) would otherwise grow it again each time.  A large one is given back.
  old.clear();
  // Swapped back only while items_ is still empty, so nothing added meanwhile is dropped; 256
  // items is the largest capacity kept.
  if (items_.empty() && old.capacity() <= kKeptCapacity) items_.swap(old);
  Changed();
}

// The item leaves the list before its owned object is freed.
void TStringList::Delete(int32_t Index) {
  CheckIndex(Index);
  Changing();
  TObject* object = items_[size_t(Index)].object;
  items_.erase(items_.begin() + Index);
  if (ownsObjects_) delete object;
  Changed();
}

void TStringList::Insert(int32_t Index, const AnsiString& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int32_t Index, const AnsiString& S, TObject* AObject) {
  if (sorted_) throw EStringListError(kSortedListError);
  if (Index < 0 || Index > GetCount()) Error(kListIndexError, Index);
  InsertItem(Index, S, AObject);
}

// Skips the sorted and bounds checks; callers have already placed Index.
void TStringList::InsertItem(int32_t Index, const AnsiString& S, TObject* AObject) {
  Changing();
  items_.insert(items_.begin() + Index, Item{S, AObject});
  Changed();
}

int32_t TStringList::Add(const AnsiString& S) { return AddObject(S, nullptr); }

// On a sorted list Find gives the place: a duplicate is ignored (the existing index returned,
// nothing added), refused with EStringListError, or with dupAccept inserted before the equal
// entries. An unsorted list appends, duplicates included.
int32_t TStringList::AddObject(const AnsiString& S, TObject* AObject) {
  int32_t index = GetCount();
  if (sorted_ && Find(S, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError(kDuplicateString);
  }
  InsertItem(index, S, AObject);
  return index;
}

// Takes the string's storage instead of copying it; a sorted list copies it through AddObject to
// keep its order and duplicate rule.
int32_t TStringList::AddMoved(AnsiString&& S) {
  if (sorted_) return TStringList::AddObject(S, nullptr);  // to its place, as Add
  Changing();
  items_.push_back(Item{std::move(S), nullptr});
  Changed();
  return GetCount() - 1;
}

// Swaps whole items, objects included, between one Changing and one Changed.
void TStringList::Exchange(int32_t Index1, int32_t Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  Changing();
  std::swap(items_[size_t(Index1)], items_[size_t(Index2)]);
  Changed();
}

void TStringList::Move(int32_t CurIndex, int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  if (sorted_) throw EStringListError(kSortedListError);
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  // Moved as one item, so an owned object is not freed on the way.
  Changing();
  Item item = std::move(items_[size_t(CurIndex)]);
  items_.erase(items_.begin() + CurIndex);
  items_.insert(items_.begin() + NewIndex, std::move(item));
  Changed();
}

// A sorted list searches by halves through Find; an unsorted one scans from the start.
int32_t TStringList::IndexOf(const AnsiString& S) const {
  if (!sorted_) return TStrings::IndexOf(S);
  int32_t index;
  return Find(S, index) ? index : -1;
}

// Index ends at the match or, without one, where S would be inserted: over a, c, e looking for d,
// i=1 (c) moves l to 2, i=2 (e) moves h to 1, so Index = 2. With dupAccept an equal entry keeps
// the search going left to the first of the equals.
bool TStringList::Find(const AnsiString& S, int32_t& Index) const {
  bool found = false;
  int32_t l = 0, h = GetCount() - 1;
  while (l <= h) {
    int32_t i = l + (h - l) / 2;
    int32_t c = CompareStrings(items_[size_t(i)].string, S);
    if (c < 0) {
      l = i + 1;
    } else {
      h = i - 1;
      if (c == 0) {
        found = true;
        if (Duplicates != dupAccept) l = i;
      }
    }
  }
  Index = l;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList* list, int32_t a, int32_t b) {
    return list->CompareStrings(list->items_[size_t(a)].string, list->items_[size_t(b)].string);
  });
}

// A sorted list is left alone, so SetSorted and SetCaseSensitive sort while sorted_ is false.
// Compare gets the list and two positions, seeing the items where the sort has moved them.
void TStringList::CustomSort(TStringListSortCompare Compare) {
  if (sorted_ || GetCount() < 2 || !Compare) return;
  Changing();
  QuickSort(
      0, GetCount() - 1, [&](int32_t a, int32_t b) { return Compare(this, a, b); },
      [&](int32_t a, int32_t b) { std::swap(items_[size_t(a)], items_[size_t(b)]); });
  Changed();
}

// Sorts while sorted_ is still false, as CustomSort skips sorted lists; turning it off only stops
// keeping the order.
void TStringList::SetSorted(bool Value) {
  if (sorted_ == Value) return;
  if (Value) Sort();
  sorted_ = Value;
}

// A sorted list is sorted again by the new comparison, sorted_ cleared for the call so that
// CustomSort runs.
void TStringList::SetCaseSensitive(bool Value) {
  if (caseSensitive_ == Value) return;
  caseSensitive_ = Value;
  if (sorted_) {
    sorted_ = false;
    Sort();
    sorted_ = true;
  }
}
