// The themed tab control and, with UsePages, page control: tab captions in a string list, one
// sheet per tab, rows of tabs along one side of a body.  Model and sheets in te_tabs_model.cpp,
// rows and rectangles in te_tabs_layout.cpp, painting and input in te_tabs_paint.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/ComBars.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "themed_controls/te_controls.h"

class TTeCustomTabControl;
class TTeCustomTabSheet;

// Tabs above or below the body run along its width.
inline bool TabsAlongWidth(TTabPosition P) { return P == tpTop || P == tpBottom; }
inline TTabPosition OppositeTabSide(TTabPosition P) {
  static const TTabPosition opposite[] = {tpBottom, tpTop, tpRight, tpLeft};
  return opposite[P];
}

using TDrawTabEvent = TEvent<TTeCustomTabControl*, int32_t, TRect, bool>;

// The tab captions: every change reconciles the control's tabs and pages.
class TTeTabStringList : public TStringList {
  PL_CLASS(TTeTabStringList)
 public:
  explicit TTeTabStringList(TTeCustomTabControl* Control = nullptr) : control_(Control) {}
  int32_t AddObject(const AnsiString& S, TObject* AObject) override;
  void Clear() override;
  void Delete(int32_t Index) override;
  void Insert(int32_t Index, const AnsiString& S) override;
  void Put(int32_t Index, const AnsiString& S) override;
  // From other strings: their texts only (no objects), with one reconciliation.
  void Assign(TPersistent* Source) override;

 protected:
  void SetUpdateState(bool Updating) override;

 private:
  TTeCustomTabControl* control_;
};

// The sheets in page order; every insertion and removal reconciles the control's tabs.
class TTePageList : public TList {
  PL_CLASS(TTePageList)
 public:
  explicit TTePageList(TTeCustomTabControl* Control = nullptr) : control_(Control) {}
  void Clear();
  TTeCustomTabSheet* Page(int32_t Index) const { return static_cast<TTeCustomTabSheet*>(Get(Index)); }

 protected:
  void Notify(void* Ptr, TListNotification Action) override;

 private:
  TTeCustomTabControl* control_;
};

// One page of a page control: shown in the body while it is the active page.
class TTeCustomTabSheet : public TCustomControl {
  PL_CLASS(TTeCustomTabSheet)
 public:
  explicit TTeCustomTabSheet(TComponent* AOwner);
  ~TTeCustomTabSheet() override;

  TTeCustomTabControl* GetTabControl() const { return tabControl_; }
  // Joins Value's pages (at the end).  Moving a sheet from one control to another is refused.
  void SetTabControl(TTeCustomTabControl* Value);
  // Index in the control's page list; -1 without a control.
  int32_t GetPageIndex() const;
  // Exchanges places with the sheet at Value.
  void SetPageIndex(int32_t Value);
  bool GetPageVisible() const { return pageVisible_; }
  void SetPageVisible(bool Value);
  int32_t GetImageIndex() const { return imageIndex_; }
  void SetImageIndex(int32_t Value);
  bool Destroying() const { return destroying_; }

  void ReadState(TReader* Reader) override;
  void Dispatch(TMessage& Message) override;

  TNotifyEvent OnShow, OnHide;

 protected:
  void CreateParams(TCreateParams& Params) override;

 private:
  friend class TTeCustomTabControl;
  void EraseBackground(TMessage& Message);
  void PaintMessage(TMessage& Message);

  TTeCustomTabControl* tabControl_ = nullptr;
  bool pageVisible_ = true;
  bool destroying_ = false;
  int32_t imageIndex_ = -1;
};

class TTeCustomTabControl : public TTeCustomControl {
  PL_CLASS(TTeCustomTabControl)
 public:
  explicit TTeCustomTabControl(TComponent* AOwner);
  ~TTeCustomTabControl() override;

  // ---- slots (theme adapters override the margins, CalcTabHeight and the painters) ------------
  virtual int32_t GetLeftMargin() { return 2; }
  virtual int32_t GetTopMargin() { return 2; }
  virtual int32_t GetRightMargin() { return 2; }
  virtual int32_t GetBottomMargin() { return 2; }
  // Natural width of a tab; 0 for an index outside the tabs.
  virtual int32_t CalcTabWidth(int32_t Index);
  // Height of one row of tabs.
  virtual int32_t CalcTabHeight();
  virtual void GetScrollButtonSize(TSize& Size);
  virtual void PaintTab(int32_t Index);
  virtual void PaintTabFace(int32_t Index, TTabPosition Side, TRect R);
  virtual void PaintTabImage(int32_t Index, TTabPosition Side, TRect R);
  virtual void PaintTabText(int32_t Index, TTabPosition Side, TRect R);
  virtual void PaintBody();
  virtual void PaintScrollLeftButton();
  virtual void PaintScrollRightButton();
  virtual bool ScrollLeftButtonAt(int32_t X, int32_t Y);
  virtual bool ScrollRightButtonAt(int32_t X, int32_t Y);
  // Clamps TabIndex, makes pages for new captions, rebuilds the tabs from the visible pages.
  virtual void UpdateTabs();

  // ---- model -----------------------------------------------------------------------------------
  TStrings* GetTabs() const { return tabs_; }
  TTeTabStringList* TabList() const { return tabs_; }
  void SetTabs(TStrings* Value);
  int32_t GetTabIndex() const { return tabIndex_; }
  void SetTabIndex(int32_t Value);
  TTeCustomTabSheet* GetActivePage();
  void SetActivePage(TTeCustomTabSheet* Value);
  TTeCustomTabSheet* GetPage(int32_t Index) const;
  int32_t GetPageCount() const { return pages_->Count(); }
  int32_t GetActivePageIndex() const;
  int32_t TabToPageIndex(int32_t N) const;
  int32_t PageToTabIndex(int32_t P) const;
  void SelectPage(int32_t PageIndex);
  void AddPage(TTeCustomTabSheet* Sheet);
  void InsertPage(int32_t Index, TTeCustomTabSheet* Sheet);
  void RemovePage(TTeCustomTabSheet* Sheet);
  TTePageList* Pages() const { return pages_; }

  // ---- properties ------------------------------------------------------------------------------
  TCustomImageList* GetImages() const { return images_; }
  void SetImages(TCustomImageList* Value);
  bool GetHotTrack() const { return hotTrack_; }
  void SetHotTrack(bool Value);
  bool GetMultiLine() const { return multiLine_; }
  // Refused (Exception) for False while the tabs stand left or right.
  void SetMultiLine(bool Value);
  bool GetOwnerDraw() const { return ownerDraw_; }
  void SetOwnerDraw(bool Value);
  TTabPosition GetTabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition Value);
  // The control's own flag: the parent's look outside the body (the base's stays off).
  bool GetTransparent() const { return tabTransparent_; }
  void SetTransparent(bool Value);
  bool GetRaggedRight() const { return raggedRight_; }
  void SetRaggedRight(bool Value);
  bool GetScrollOpposite() const { return scrollOpposite_; }
  void SetScrollOpposite(bool Value);
  int32_t GetTabHeight() const { return tabHeight_; }
  void SetTabHeight(int32_t Value);
  int32_t GetTabWidth() const { return tabWidth_; }
  void SetTabWidth(int32_t Value);
  bool GetUsePages() const { return usePages_; }
  void SetUsePages(bool Value);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;

  // ---- state the painters and tests read --------------------------------------------------------
  int32_t FirstTab() const { return firstTab_; }
  int32_t HotTab() const { return hotTab_; }
  bool HotScrollLeft() const { return hotScrollLeft_; }
  bool HotScrollRight() const { return hotScrollRight_; }
  bool ScrollLeftDown() const { return scrollLeftDown_; }
  bool ScrollRightDown() const { return scrollRightDown_; }
  bool IsScrollLeftPressed() const { return scrollLeftDown_ && hotScrollLeft_; }
  bool IsScrollRightPressed() const { return scrollRightDown_ && hotScrollRight_; }
  TTimer* ScrollTimer() const { return scrollTimer_; }

  // ---- geometry ----------------------------------------------------------------------------------
  struct TRowInfo {
    int32_t LastTab = 0, Extra = 0, Rest = 0;
  };
  void LayoutRows();
  const std::vector<TRowInfo>& Rows() const { return rows_; }
  int32_t GetRowCount() const;
  int32_t RowOfTab(int32_t Index) const;
  int32_t GetJustifiedTabWidth(int32_t Index);
  int32_t GetRowOffset(int32_t Row);
  bool IsOppositeRow(int32_t Index) const;
  int32_t GetTabAreaSize();
  int32_t GetOppositeAreaSize();
  void GetBodyRect(TRect& R);
  void AdjustClientRect(TRect& Rect) override;
  void GetTabRect(int32_t Index, TRect& R);
  void GetScrollLeftRect(TRect& R);
  void GetScrollRightRect(TRect& R);
  bool ScrollButtonsVisible();
  int32_t GetLastVisibleTab(bool Strict);
  void ScrollTabs(int32_t Delta);

  // ---- painting and input ----------------------------------------------------------------------
  void PaintContent() override;
  void PaintTabs(bool ActiveOnly);
  // Redraws the tab strip: a buffered control invalidates, an unbuffered one recomposes the strip.
  void RepaintTabs();
  int32_t TabAtPos(int32_t X, int32_t Y);
  void StartScrollTimer(bool Immediate);
  void ScrollTimerTick(TObject* Sender);

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void Dispatch(TMessage& Message) override;

  // Event dispatchers.
  virtual void Change();
  virtual bool CanChange();
  virtual void DrawTab(int32_t Index, const TRect& R, bool Active);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void Resize() override;

 private:
  friend class TTeTabStringList;
  friend class TTeCustomTabSheet;
  // The margin on the side the tabs stand on.
  int32_t SideMargin();
  // Width of the tabs First..Last-1.
  int32_t TabWidthSum(int32_t First, int32_t Last);
  // Scrolls the selected tab into view (single line).
  void ScrollIntoView();
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is on the control or a page.
  bool TurnByCtrlTab(TMessage& Message);
  // A canvas in Font for measuring outside painting.
  TCanvas* MeasureCanvas();

  TTeTabStringList* tabs_ = nullptr;
  TTePageList* pages_ = nullptr;
  TTeCustomTabSheet* activePage_ = nullptr;
  int32_t tabIndex_ = -1;
  int32_t firstTab_ = 0;
  int32_t hotTab_ = -1;
  bool hotScrollLeft_ = false, hotScrollRight_ = false;
  bool scrollLeftDown_ = false, scrollRightDown_ = false;
  std::vector<TRowInfo> rows_;
  int32_t rowCount_ = 0;
  bool tabsUpdating_ = false;
  bool updating_ = false;
  int32_t streamedTabIndex_ = -1;
  TTimer* scrollTimer_ = nullptr;
  std::unique_ptr<TBitmap> measure_;
  TCustomImageList* images_ = nullptr;
  bool hotTrack_ = false, multiLine_ = false, ownerDraw_ = false;
  TTabPosition tabPosition_ = tpTop;
  bool tabTransparent_ = false;
  bool raggedRight_ = false, scrollOpposite_ = false;
  int32_t tabHeight_ = 0, tabWidth_ = 0;
  bool usePages_ = false;
};
