// The preview of a report's prepared pages: the window with its tool bar, page area, scroll bars
// and zoom menu (TfrPreviewForm), the box that paints the pages and takes the mouse (TfrPBox),
// and the panel that shows a preview inside another window (TfrPreview).  The tool bar's
// commands (prepared-report files, printing, page setup, finding text) live in FR_ViewCmds.cpp.
//
// Layout: pages stand in rows of C columns, 10 pixels apart and from the edges; one page unit is
// Scale pixels.  Each prepared page's PageRect holds its place before the scroll offset.
//
// Sections: window / page box / panel / texts.
// Thread contract: UI thread only.
#pragma once

#include <cstdint>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Dock.h"

class TfrPBox;
class TfrPreview;

// The zoom chosen last in any preview; every new preview starts with it.
extern double LastZoomScale;
extern uint8_t LastZoomMode;

// The program's help file while a preview is active.
constexpr const char* frPreviewHelpFile = "ROdude.rir";

// ============================================================================ window

class TfrPreviewForm : public TForm {
  PL_CLASS(TfrPreviewForm)
 public:
  explicit TfrPreviewForm(TComponent* AOwner);
  ~TfrPreviewForm() override;

  // ---- stored components
  TPanel* TopPanel = nullptr;
  TBevel* Bevel2 = nullptr;
  TPanel* Panel1 = nullptr;
  TfrTBButton *ZoomBtn = nullptr, *LoadBtn = nullptr, *SaveBtn = nullptr, *PrintBtn = nullptr,
              *PageSetupBtn = nullptr, *FindBtn = nullptr, *HelpBtn = nullptr, *ExitBtn = nullptr;
  TfrTBSeparator *frTBSeparator1 = nullptr, *frTBSeparator2 = nullptr, *frTBSeparator3 = nullptr;
  TPanel* PreviewPanel = nullptr;
  TScrollBox* ScrollBox1 = nullptr;
  TPanel* RPanel = nullptr;
  TScrollBar* VScrollBar = nullptr;
  TfrSpeedButton *PgUp = nullptr, *PgDown = nullptr;
  TPanel* BPanel = nullptr;
  TBevel *Bevel1 = nullptr, *Bevel3 = nullptr;
  TLabel *Label1 = nullptr, *Label2 = nullptr;
  TScrollBar* HScrollBar = nullptr;
  TPopupMenu* ProcMenu = nullptr;
  TMenuItem *N2001 = nullptr, *N1501 = nullptr, *N1001 = nullptr, *N751 = nullptr, *N501 = nullptr,
            *N251 = nullptr, *N101 = nullptr, *N1 = nullptr, *N2 = nullptr, *N3 = nullptr, *N4 = nullptr,
            *N5 = nullptr, *N6 = nullptr, *N7 = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  // ---- state
  TfrPBox* PageBox = nullptr;
  int32_t ViewPage = 1;
  int32_t ShiftX = 0, ShiftY = 0;
  int32_t LastHorzPos = 0, LastVertPos = 0;
  double Scale = 1.0;
  uint8_t ZoomMode = 0;
  bool PaintEnabled = true;
  AnsiString SearchText;
  bool MatchCase = false;
  bool TextFound = false;
  TRect FoundRect{};
  int32_t SearchPage = 0;
  int32_t SearchRecord = 0;
  AnsiString SavedHelpFile;
  TNotifyEvent OnPageShown;
  int32_t WheelStep = 1;
  TfrReport* Report = nullptr;
  TfrEMFPages* PreparedPages = nullptr;

  // ---- operations
  void ShowReport(TfrReport* AReport);
  void AttachReport(TfrReport* AReport);
  void DetachReport();
  void ApplyButtons();
  void SetButtonsGrayed(bool Value);
  void ResetView(bool Rewind);
  void ScrollToCurrentPage();
  void ShowPageNumber();
  void OpenPreparedFile(const AnsiString& FileName);
  void SavePreparedFile(const AnsiString& FileName);
  void FindNext();
  void WheelUp(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
  void WheelDown(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
  void LoadTexts();
  // The page count, 0 without prepared pages.
  int32_t PageCount() const;

  // ---- handlers
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormShow(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormDeactivate(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  void VScrollBarChange(TObject* Sender);
  void HScrollBarChange(TObject* Sender);
  void HScrollBarEnter(TObject* Sender);
  void PgUpClick(TObject* Sender);
  void PgDownClick(TObject* Sender);
  void ZoomBtnClick(TObject* Sender);
  void N3Click(TObject* Sender);
  void LoadBtnClick(TObject* Sender);
  void SaveBtnClick(TObject* Sender);
  void PrintBtnClick(TObject* Sender);
  void PageSetupBtnClick(TObject* Sender);
  void FindBtnClick(TObject* Sender);
  void HelpBtnClick(TObject* Sender);
  void ExitBtnClick(TObject* Sender);
  void EditBtnClick(TObject* Sender);
  void NewPageBtnClick(TObject* Sender);
  void DelPageBtnClick(TObject* Sender);

  void Dispatch(TMessage& Message) override;

  // Goes to the page a link text "...@n" names: n below 1 is page 1, beyond the last page
  // nothing happens; a number that is not one raises EConvertError.
  void GotoLinkPage(const AnsiString& LinkText);
  // Scrolls to Position (kept within the bar's range).
  void SetVertPosition(int32_t Position);
  void SetHorzPosition(int32_t Position);

 private:
  // Enumerates one page's drawing for SearchText; answers how many records were looked at.
  int32_t SearchMetafile(TMetafile& Metafile);
  // Shows a match of the search on page SearchPage.
  void ShowFoundText();
  bool helpMode_ = false;
};

// ============================================================================ page box

class TfrPBox : public TCustomPanel {
  PL_CLASS(TfrPBox)
 public:
  explicit TfrPBox(TComponent* AOwner);
  TfrPreviewForm* OwnerWindow = nullptr;
  bool Dragging = false;
  int32_t DragX = 0, DragY = 0;
  int32_t ClickedPage = 0;
  bool IgnoreNextDown = false;

  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void DblClick() override;
};

// ============================================================================ panel

// Sender, PageNo (the page now shown, counted from 1).
using TfrPageChangedEvent = TEvent<TfrPreview*, int32_t>;

class TfrPreview : public TPanel {
  PL_CLASS(TfrPreview)
 public:
  explicit TfrPreview(TComponent* AOwner);
  ~TfrPreview() override;
  TScrollStyle GetScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle Value);
  bool GetShowToolbar() const { return showToolbar_; }
  void SetShowToolbar(bool Value);
  void AttachReport(TfrReport* Report);
  void DetachReport();
  int32_t GetCurrentPage() const;
  TfrPreviewForm* Window = nullptr;
  TfrPageChangedEvent OnPageChanged;
  void Resize() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void PageShown(TObject*);
  TScrollStyle scrollBars_ = ssBoth;
  bool showToolbar_ = false;
};

// ============================================================================ entry

// Opens the preview of Report's prepared pages (what the report's ShowPreparedReport does).
void frShowPreview(TfrReport* Report);
