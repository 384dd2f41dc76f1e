// The themed list box and the themed combo box.  The list box draws its items itself and scrolls
// them with its own scroll bar: single or multiple selection, check boxes, hot tracking, wrapped
// or owner-drawn rows, columns, font and colour lists.  The combo box is the themed edit with a
// drop-down button and a list box that a borderless popup window shows under it.
//
// Sections: item list / list box (te_listbox.cpp) / combo box and its drop-down window
// (te_combo.cpp).
//
// Per-item states (check, enabled, selected) travel with their items through every change of the
// item list, sorting included.
//
// Thread contract: UI thread only; one drop-down is open at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/runtime/Lists.h"
#include "platform/ui/StdLists.h"
#include "themed_controls/te_controls.h"
#include "themed_controls/te_edit.h"

class TTeCustomListBox;
class TTeCustomComboBox;

// The list styles.  The first three are the framework's TListBoxStyle (lbStandard,
// lbOwnerDrawFixed, lbOwnerDrawVariable, values 0 to 2: write TeListStyle(lbStandard)); the
// list box adds ready-made lists of fonts and colours.
enum TTeListBoxStyle : uint8_t { lbFonts = 3, lbFontSamples, lbColors, lbColorNames };
constexpr TTeListBoxStyle TeListStyle(TListBoxStyle S) { return TTeListBoxStyle(S); }
enum TTeFontDevice : uint8_t { fdScreen, fdPrinter };
enum TTeFontType : uint8_t { ftAll, ftTrueType, ftFixedPitch };
enum TTeComboButtonAlign : uint8_t { cbaLeft, cbaRight };
enum TTeComboStyle : uint8_t { kcsDropDown, kcsDropDownList };
template <>
const EnumNames& EnumNamesOf<TTeListBoxStyle>();
template <>
const EnumNames& EnumNamesOf<TTeFontDevice>();
template <>
const EnumNames& EnumNamesOf<TTeFontType>();
template <>
const EnumNames& EnumNamesOf<TTeComboButtonAlign>();
template <>
const EnumNames& EnumNamesOf<TTeComboStyle>();

using TTeDrawItemEvent = TEvent<TTeCustomListBox*, TCanvas*, int32_t, TRect, TOwnerDrawState>;
using TTeMeasureItemEvent = TEvent<TTeCustomListBox*, TCanvas*, int32_t, int32_t&>;
using TTeComboBoxAllowChangeEvent = TEvent<TObject*, int32_t, const AnsiString&, bool&>;

// The font list's TrueType mark (magenta key), made on first use.
TTeBitmap* ListTrueTypeGlyph();
void FreeListTrueTypeGlyph();

// Rows a wheel turn of Delta moves: the system's wheel lines (1 to 120) per notch, or Page rows
// per notch when the system scrolls by pages.
int32_t WheelRows(int32_t Delta, int32_t Page);

// ============================================================================ item list

// The list box's strings; each change keeps the list box's per-item states beside their items and
// tells the list box.
class TTeListBoxItems : public TStringList {
  PL_CLASS(TTeListBoxItems)
 public:
  explicit TTeListBoxItems(TTeCustomListBox* AListBox) : listBox_(AListBox) {}
  TTeCustomListBox* ListBox() const { return listBox_; }

  int32_t Add(const AnsiString& S) override;
  int32_t AddObject(const AnsiString& S, TObject* AObject) override;
  void Clear() override;
  void Put(int32_t Index, const AnsiString& S) override;
  void PutObject(int32_t Index, TObject* AObject) override;
  void Delete(int32_t Index) override;
  void Exchange(int32_t Index1, int32_t Index2) override;
  void Insert(int32_t Index, const AnsiString& S) override;
  void InsertObject(int32_t Index, const AnsiString& S, TObject* AObject) override;
  void Move(int32_t CurIndex, int32_t NewIndex) override;
  void CustomSort(TStringListSortCompare Compare) override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  TTeCustomListBox* listBox_;
};

// ============================================================================ list box

// What the list box keeps for each item.
struct TTeListItemState {
  TCheckBoxState Check = cbUnchecked;
  bool Enabled = true;
  bool Selected = false;
};

class TTeCustomListBox : public TTeCustomControl {
  PL_CLASS(TTeCustomListBox)
 public:
  explicit TTeCustomListBox(TComponent* AOwner);
  ~TTeCustomListBox() override;

  // ---- slots (theme adapters override some of these), in this order ----------------------------
  // -1 without scroll bar or above the first visible item.
  virtual int32_t GetItemTop(int32_t Index);
  virtual void GetItemRect(int32_t Index, TRect& Rect);
  virtual int32_t GetItemHeight(int32_t Index);
  virtual int32_t GetCheckAreaWidth();
  virtual void GetCheckSize(TPoint& Size);
  // Also draws the combo box's selected item on the combo box's canvas.
  virtual void DrawItem(TCanvas* ACanvas, int32_t Index, const TRect& Rect);
  virtual void DrawCheck(int32_t Index, const TRect& Rect);
  virtual bool HitItem(int32_t X, int32_t Y, const TRect& Rect, int32_t Index);
  virtual bool HitCheck(int32_t X, int32_t Y, const TRect& Rect, int32_t Index);
  virtual TTeCustomScrollBar* CreateListScrollBar();
  virtual void PaintBackground();
  virtual void PaintItems();
  void PaintContent() override;

  // ---- items and their states -------------------------------------------------------------------
  TTeListBoxItems* GetItems() const { return items_.get(); }
  TStrings* GetItemsStrings() const { return items_.get(); }
  void SetItems(TStrings* Value) { items_->Assign(Value); }
  void Clear() { items_->Clear(); }
  void ItemsChanged();
  int32_t GetItemIndex() const { return itemIndex_; }
  void SetItemIndex(int32_t Value);
  void UpdateSelection();
  bool IsSelected(int32_t Index) const;
  void SetSelected(int32_t Index, bool Value);
  int32_t GetSelCount() const;
  TCheckBoxState GetCheckState(int32_t Index) const;
  void SetCheckState(int32_t Index, TCheckBoxState Value);
  bool IsItemEnabled(int32_t Index) const;
  // The check toggle of an existing, enabled item.
  void ToggleCheck(int32_t Index);

  // ---- layout -------------------------------------------------------------------------------------
  void UpdateScrollBar();
  void UpdateVisibleRange();
  int32_t GetItemWidth();
  int32_t GetColumnHeight();
  void HotTest(int32_t X, int32_t Y);
  // The item under P (client coordinates); none: -1 with Existing, else the item count.
  int32_t ItemAtPos(TPoint P, bool Existing);
  TTeCustomScrollBar* ScrollBar() const { return scrollBar_; }
  // First visible item (first item of the first shown column) and last fully visible one.
  int32_t FirstVisible() const { return firstVisible_; }
  int32_t LastVisible() const { return lastVisible_; }
  int32_t HotItem() const { return hotItem_; }
  int32_t HotCheck() const { return hotCheck_; }
  int32_t Anchor() const { return anchor_; }
  bool GetClickOnKey() const { return clickOnKey_; }
  void SetClickOnKey(bool Value) { clickOnKey_ = Value; }

  // ---- ready-made lists ---------------------------------------------------------------------------
  void FillFontNames();
  void FillColorNames();

  // ---- published ------------------------------------------------------------------------------------
  int32_t GetItemHeightProp() const { return itemHeight_; }
  void SetItemHeight(int32_t Value);
  TTeListBoxStyle GetListStyle() const { return listStyle_; }
  void SetListStyle(TTeListBoxStyle Value);
  bool GetMultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool Value);
  bool GetShowCheckBoxes() const { return showCheckBoxes_; }
  void SetShowCheckBoxes(bool Value);
  bool GetAllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool Value);
  bool GetFlat() const { return flat_; }
  void SetFlat(bool Value);
  int32_t GetColumns() const { return columns_; }
  void SetColumns(int32_t Value);
  bool GetWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool Value);
  bool GetSorted() const { return sorted_; }
  void SetSorted(bool Value);
  bool GetAlwaysShowScrlBar() const { return alwaysShowScrlBar_; }
  void SetAlwaysShowScrlBar(bool Value);
  TTeFontDevice GetFontDevice() const { return fontDevice_; }
  void SetFontDevice(TTeFontDevice Value);
  TTeFontType GetFontType() const { return fontType_; }
  void SetFontType(TTeFontType Value);
  TTeDrawItemEvent OnDrawItem;
  TTeMeasureItemEvent OnMeasureItem;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Loaded() override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void CreateWnd() override;
  void DoDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State);
  // -1 without a handler.
  int32_t DoMeasureItem(int32_t Index);
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void FocusEnter() override;
  void FocusExit() override;
  void ScrollBarChanging(TObject* Sender, TTeScrollCode ScrollCode, int32_t& ScrollPos);
  void ScrollBarChanged(TObject* Sender);

 private:
  friend class TTeListBoxItems;
  friend class TTeCustomComboBox;
  int32_t Count() const { return items_->Count(); }
  bool Inside(int32_t Index) const { return Index >= 0 && Index < int32_t(states_.size()); }
  // The check box of a row of height H at (X, Y).
  TRect CheckRect(int32_t X, int32_t Y, int32_t H);
  // Column layout from item 0: Row(index, column, top, height) for each placed item until it
  // answers false.
  template <class F>
  void ForEachColumnItem(int32_t ColumnHeight, F&& Row);
  // The rows on the screen, as painted: Row(index, check box rectangle, item rectangle) until it
  // answers false.
  template <class F>
  void ForEachVisibleRow(F&& Row);
  // The scroll bar counts in the item width.
  bool BarCounts();
  int32_t ScrollPosition() const;
  void ScrollIntoView();
  void Relayout();
  TCanvas* MeasureCanvas();
  TCanvas* DrawCanvas();
  // Columns needed for every item with columns ColumnHeight high.
  int32_t CountColumns(int32_t ColumnHeight);
  // The first visible item for which Index is fully visible (single column).
  int32_t FirstShowing(int32_t Index);
  bool ScrollBarShown();
  void Wheel(int32_t Delta);
  // Within the scroll range, not past the last full page.
  void SetScrollPosition(int32_t Value);
  int32_t LimitPosition(int32_t Value);
  void FillList();

  std::unique_ptr<TTeListBoxItems> items_;
  std::vector<TTeListItemState> states_;
  TTeCustomScrollBar* scrollBar_ = nullptr;
  int32_t itemIndex_ = -1, anchor_ = -1, hotItem_ = -1, hotCheck_ = -1;
  TPoint lastMouse_{-1, -1};
  int32_t firstVisible_ = 0, lastVisible_ = -1;
  bool barByLayout_ = false, mousePressed_ = false, updating_ = false, clickOnKey_ = true;
  int32_t itemHeight_ = 16;
  TTeListBoxStyle listStyle_ = TeListStyle(lbStandard);
  bool multiSelect_ = false, showCheckBoxes_ = false, allowGrayed_ = false, flat_ = true;
  int32_t columns_ = 0;
  bool wordWrap_ = false, sorted_ = false, alwaysShowScrlBar_ = false;
  TTeFontDevice fontDevice_ = fdScreen;
  TTeFontType fontType_ = ftAll;
  // The canvas DrawItem draws on while the combo box borrows it; nullptr: the list box's own.
  TCanvas* drawCanvas_ = nullptr;
  TTeTextMeasure measure_;
  std::unique_ptr<TBitmap> measureBitmap_;
  bool madeBar_ = false;
  // The flags the last selection update set lie in selLow_..selHigh_ unless something else
  // changed flags since.
  bool selectionDirty_ = true;
  // Set while a Ctrl click moves the current item without redoing the selection.
  bool keepSelection_ = false;
  int32_t selLow_ = 0, selHigh_ = -1;
};

// ============================================================================ combo box

// The borderless popup window the list drops into.
class TTeComboWindow : public TForm {
  PL_CLASS(TTeComboWindow)
 public:
  explicit TTeComboWindow(TComponent* AOwner);
  ~TTeComboWindow() override;
  TTeCustomComboBox* Combo() const;
  // Shown and hidden without activation.
  void ShowWindow();
  void HideWindow();
  bool IsShowing() const;
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
};

class TTeCustomComboBox : public TTeCustomEdit {
  PL_CLASS(TTeCustomComboBox)
 public:
  explicit TTeCustomComboBox(TComponent* AOwner);
  ~TTeCustomComboBox() override;

  // ---- slots (theme adapters override some of these), in this order ----------------------------
  virtual void DropDown();
  virtual void CloseUp();
  virtual void ShowDropDown();
  virtual TTeCustomListBox* CreateListBox(TComponent* AOwner);
  virtual int32_t GetButtonWidth();
  void GetTextRect(TRect& R) override;
  void PaintTextArea(const TRect& R, TCanvas* ACanvas) override;

  void GetButtonRect(TRect& R);
  void PaintSelectedItem(const TRect& R, TCanvas* ACanvas);
  void HideDropDown();
  bool ButtonHot() const { return hot_; }
  bool ButtonPressed() const { return pressed_; }
  // Made on first use (nullptr when the factory answers none).
  TTeCustomListBox* ListBox() const;
  TTeComboWindow* DropDownWindow() const { return window_; }
  bool DroppedDown() const { return window_ && listBox_ && listBox_->GetParent() == window_; }

  // ---- published ------------------------------------------------------------------------------------
  TStrings* GetItems() const;
  void SetItems(TStrings* Value);
  int32_t GetItemIndex() const { return itemIndex_; }
  void SetItemIndex(int32_t Value);
  int32_t GetDropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int32_t Value) { dropDownCount_ = Value; }
  int32_t GetItemHeight() const { return itemHeight_; }
  void SetItemHeight(int32_t Value) { itemHeight_ = Value; }
  TTeComboStyle GetComboStyle() const { return comboStyle_; }
  void SetComboStyle(TTeComboStyle Value);
  bool GetAutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool Value) { autoComplete_ = Value; }
  TTeComboButtonAlign GetButtonAlign() const { return buttonAlign_; }
  void SetButtonAlign(TTeComboButtonAlign Value);
  // The list box's, passed through (False, 0 or nil without a list box).
  bool GetFlat() const;
  void SetFlat(bool Value);
  TTeFontDevice GetFontDevice() const;
  void SetFontDevice(TTeFontDevice Value);
  TTeFontType GetFontType() const;
  void SetFontType(TTeFontType Value);
  TTeListBoxStyle GetListStyle() const;
  void SetListStyle(TTeListBoxStyle Value);
  bool GetShowCheckBoxes() const;
  void SetShowCheckBoxes(bool Value);
  bool GetSorted() const;
  void SetSorted(bool Value);
  bool GetWordWrap() const;
  void SetWordWrap(bool Value);
  TTeDrawItemEvent GetOnDrawItem() const;
  void SetOnDrawItem(const TTeDrawItemEvent& Value);
  TTeMeasureItemEvent GetOnMeasureItem() const;
  void SetOnMeasureItem(const TTeMeasureItemEvent& Value);
  // The edit's text; in kcsDropDownList with a valid ItemIndex, the item's.
  WideString GetComboText() const;
  void SetComboText(const WideString& Value) { SetWideText(Value); }
  // Text and items.
  void Clear();
  TNotifyEvent OnDropDown, OnCloseUp, OnListBoxClick;
  TTeComboBoxAllowChangeEvent OnAllowChange;

  void ListBoxClick(TObject* Sender);
  void AutoCompleteTimer(TObject* Sender);
  TTimer* CompletionTimer() const { return timer_; }
  void Loaded() override;
  void SetParent(TWinControl* AParent) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  void Change() override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void FocusEnter() override;
  void FocusExit() override;

 private:
  friend class TTeComboWindow;
  int32_t ItemCount() const;
  void WheelBy(int32_t Rows);
  void HideDropDownEvent(TObject*) { HideDropDown(); }

  TTeCustomListBox* listBox_ = nullptr;
  bool listMade_ = false;
  TTeComboWindow* window_ = nullptr;
  TTeComboButtonAlign buttonAlign_ = cbaRight;
  bool hot_ = false, pressed_ = false;
  int32_t dropDownCount_ = 8, itemHeight_ = 15, itemIndex_ = -1;
  TTeComboStyle comboStyle_ = kcsDropDown;
  bool autoComplete_ = false;
  WideString lastCompletion_;
  bool completionGuard_ = false;
  TTimer* timer_ = nullptr;
  bool savedReadOnly_ = false;
};
