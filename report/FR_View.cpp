// The preview window, its page box and the preview panel.
//
// Sections: class descriptions / glyphs / window life / report and buttons / layout /
// scrolling / keys and zoom / context help / page box / panel / entry.
#include "report/FR_View.h"

#include <algorithm>
#include <cmath>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/SysUtils.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Printers.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_Utils.h"
#include "report/defs/FR_View_def.inc"

// This holds the zoom last chosen in any preview window. ResetView starts every window from it,
// and N3Click stores each new choice back here.
double LastZoomScale = 1.0;
// A value of 0 means the fixed scale in LastZoomScale. The values 1, 2 and 3 are the fit modes
// worked out in FormResize: page width, page height, and two pages side by side.
uint8_t LastZoomMode = 0;

// ============================================================================ class descriptions

const TClassInfo& TfrPreviewForm::ClassInfo() {
  using F = TfrPreviewForm;
  // This describes the form to the class system by listing each field and handler under a name, so
  // that a lookup by that name can reach the member.
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TfrPreviewForm")
                                     .Field("TopPanel", &F::TopPanel)
                                     .Field("Bevel2", &F::Bevel2)
                                     .Field("Panel1", &F::Panel1)
                                     .Field("ZoomBtn", &F::ZoomBtn)
                                     .Field("LoadBtn", &F::LoadBtn)
                                     .Field("SaveBtn", &F::SaveBtn)
                                     .Field("PrintBtn", &F::PrintBtn)
                                     .Field("PageSetupBtn", &F::PageSetupBtn)
                                     .Field("FindBtn", &F::FindBtn)
                                     .Field("HelpBtn", &F::HelpBtn)
                                     .Field("ExitBtn", &F::ExitBtn)
                                     .Field("frTBSeparator1", &F::frTBSeparator1)
                                     .Field("frTBSeparator2", &F::frTBSeparator2)
                                     .Field("frTBSeparator3", &F::frTBSeparator3)
                                     .Field("PreviewPanel", &F::PreviewPanel)
                                     .Field("ScrollBox1", &F::ScrollBox1)
                                     .Field("RPanel", &F::RPanel)
                                     .Field("VScrollBar", &F::VScrollBar)
                                     .Field("PgUp", &F::PgUp)
                                     .Field("PgDown", &F::PgDown)
                                     .Field("BPanel", &F::BPanel)
                                     .Field("Bevel1", &F::Bevel1)
                                     .Field("Bevel3", &F::Bevel3)
                                     .Field("Label1", &F::Label1)
                                     .Field("Label2", &F::Label2)
                                     .Field("HScrollBar", &F::HScrollBar)
                                     .Field("ProcMenu", &F::ProcMenu)
                                     .Field("N2001", &F::N2001)
                                     .Field("N1501", &F::N1501)
                                     .Field("N1001", &F::N1001)
                                     .Field("N751", &F::N751)
                                     .Field("N501", &F::N501)
                                     .Field("N251", &F::N251)
                                     .Field("N101", &F::N101)
                                     .Field("N1", &F::N1)
                                     .Field("N2", &F::N2)
                                     .Field("N3", &F::N3)
                                     .Field("N4", &F::N4)
                                     .Field("N5", &F::N5)
                                     .Field("N6", &F::N6)
                                     .Field("N7", &F::N7)
                                     .Field("OpenDialog", &F::OpenDialog)
                                     .Field("SaveDialog", &F::SaveDialog)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("FormDestroy", &F::FormDestroy)
                                     .Method("FormClose", &F::FormClose)
                                     .Method("FormShow", &F::FormShow)
                                     .Method("FormActivate", &F::FormActivate)
                                     .Method("FormDeactivate", &F::FormDeactivate)
                                     .Method("FormResize", &F::FormResize)
                                     .Method("FormKeyDown", &F::FormKeyDown)
                                     .Method("FormMouseDown", &F::FormMouseDown)
                                     .Method("VScrollBarChange", &F::VScrollBarChange)
                                     .Method("HScrollBarChange", &F::HScrollBarChange)
                                     .Method("HScrollBarEnter", &F::HScrollBarEnter)
                                     .Method("PgUpClick", &F::PgUpClick)
                                     .Method("PgDownClick", &F::PgDownClick)
                                     .Method("ZoomBtnClick", &F::ZoomBtnClick)
                                     .Method("N3Click", &F::N3Click)
                                     .Method("LoadBtnClick", &F::LoadBtnClick)
                                     .Method("SaveBtnClick", &F::SaveBtnClick)
                                     .Method("PrintBtnClick", &F::PrintBtnClick)
                                     .Method("PageSetupBtnClick", &F::PageSetupBtnClick)
                                     .Method("FindBtnClick", &F::FindBtnClick)
                                     .Method("HelpBtnClick", &F::HelpBtnClick)
                                     .Method("ExitBtnClick", &F::ExitBtnClick)
                                     .Method("EditBtnClick", &F::EditBtnClick)
                                     .Method("NewPageBtnClick", &F::NewPageBtnClick)
                                     .Method("DelPageBtnClick", &F::DelPageBtnClick);
  return info;
}

const TClassInfo& TfrPBox::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrPBox, TCustomPanel>("TfrPBox");
  return info;
}

const TClassInfo& TfrPreview::ClassInfo() {
  // ShowToolbar defaults to false, and OnPageChanged is raised from PageShown with the current
  // page number.
  static const TClassInfo info =
      TClassInfo::Of<TfrPreview, TPanel>("TfrPreview")
          .Prop("ScrollBars", &TfrPreview::GetScrollBars, &TfrPreview::SetScrollBars)
          .Prop("ShowToolbar", &TfrPreview::GetShowToolbar, &TfrPreview::SetShowToolbar)
          .Default(false)
          .Event("OnPageChanged", &TfrPreview::OnPageChanged);
  return info;
}

namespace {
void frRegisterViewClasses() {
  // The function-local static runs RegisterClasses only on the first call. Later calls from the
  // constructors and from frShowPreview do nothing.
  static const bool done =
      (RegisterClasses({&TfrSpeedButton::ClassInfo(), &TfrTBButton::ClassInfo(), &TfrTBSeparator::ClassInfo(),
                        &TfrPBox::ClassInfo(), &TfrPreviewForm::ClassInfo(), &TfrPreview::ClassInfo()}),
       true);
  (void)done;
}

AnsiString frText(int32_t id) { return LocaleInstance()->LoadText(id); }

// PreviewButtons is a bit set indexed by button number; for example, button 3 is present when bit
// 3 (value 8) is set.
bool frHasButton(TfrReport* Report, uint8_t Button) { return (Report->PreviewButtons >> Button) & 1; }

// ============================================================================ glyphs

// The tool-bar pictures, drawn once per window: 16 x 16 on olive, which stays transparent.
void frDrawGlyph(TBitmap* Bitmap, char Kind) {
  const TColor olive = TColor(0x008080);
  Bitmap->SetSize(16, 16);
  TCanvas* c = Bitmap->GetCanvas();
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(olive);
  c->FillRect(Rect(0, 0, 16, 16));
  c->GetPen()->SetColor(clBlack);
  c->GetPen()->SetWidth(1);
  // Each box is drawn with the black pen and the given fill, and GDI leaves the right and bottom
  // coordinates outside the drawn rectangle.
  auto box = [&](int32_t l, int32_t t, int32_t r, int32_t b, TColor fill) {
    c->GetBrush()->SetColor(fill);
    c->Rectangle(l, t, r, b);
  };
  switch (Kind) {
    case 'O':  // an opening folder
      box(1, 4, 13, 14, TColor(0x00C0FF));
      box(1, 2, 6, 5, TColor(0x00C0FF));
      break;
    case 'S':  // a disk
      box(1, 1, 15, 15, TColor(0x800000));
      box(4, 2, 12, 7, clWhite);
      box(4, 10, 12, 15, clSilver);
      break;
    case 'P':  // a printer
      box(4, 1, 12, 6, clWhite);
      box(1, 6, 15, 12, clSilver);
      box(4, 10, 12, 15, clWhite);
      break;
    case 'U':  // a page with its margins
      box(3, 1, 13, 15, clWhite);
      c->GetPen()->SetColor(clBlue);
      c->MoveTo(5, 4), c->LineTo(11, 4);
      c->MoveTo(5, 12), c->LineTo(11, 12);
      break;
    case 'F':  // a magnifier
      box(1, 1, 10, 10, TColor(0xFFFF80));
      c->GetPen()->SetWidth(2);
      c->MoveTo(9, 9), c->LineTo(14, 14);
      break;
    case 'H':  // a question mark
      c->GetFont()->SetColor(clBlue);
      c->GetFont()->SetStyle({fsBold});
      c->GetBrush()->SetStyle(bsClear);
      c->TextOut(4, 0, "?");
      break;
    case 'X':  // a door
      box(3, 1, 12, 15, TColor(0x004080));
      box(9, 7, 11, 9, clYellow);
      break;
    case '^':
    case 'v': {
      c->GetBrush()->SetColor(clBlack);
      c->GetPen()->SetColor(clBlack);
      TPoint up[] = {{4, 10}, {8, 5}, {12, 10}};
      TPoint down[] = {{4, 6}, {8, 11}, {12, 6}};
      // The same black-filled triangle is drawn pointing up for '^' and down for 'v'.
      c->Polygon(Kind == '^' ? up : down, 3);
      break;
    }
    // Any other kind leaves just the plain olive square.
    default:
      break;
  }
}

void frSetGlyph(TfrSpeedButton* Button, char Kind) {
  // A button missing from the form is skipped.
  if (!Button) return;
  TBitmap b;
  frDrawGlyph(&b, Kind);
  Button->SetGlyph(&b);
}
}  // namespace

// ============================================================================ window life

TfrPreviewForm::TfrPreviewForm(TComponent* AOwner) : TForm(AOwner) { frRegisterViewClasses(); }

TfrPreviewForm::~TfrPreviewForm() {
  // FormDestroy may already have freed the pages and set the pointer to nullptr, and deleting
  // nullptr again does nothing.
  delete PreparedPages;
  PreparedPages = nullptr;
}

// This returns zero when there are no prepared pages, which is the guard most handlers check
// first.
int32_t TfrPreviewForm::PageCount() const { return PreparedPages ? PreparedPages->Count() : 0; }

void TfrPreviewForm::FormCreate(TObject*) {
  // The page box is made at run time to fill the scroll box. OwnerWindow links it back so that its
  // painting and mouse handlers can reach this form's pages, scale and scroll offsets.
  PageBox = new TfrPBox(ScrollBox1);
  PageBox->SetParent(ScrollBox1);
  PageBox->SetAlign(alClient);
  PageBox->SetBevelInner(bvNone);
  PageBox->SetBevelOuter(bvNone);
  PageBox->SetColor(TColor(0x808080));
  PageBox->OwnerWindow = this;
  PageBox->SetTag(207);
  ScrollBox1->OnMouseWheelUp = TMouseWheelUpDownEvent(this, &TfrPreviewForm::WheelUp);
  ScrollBox1->OnMouseWheelDown = TMouseWheelUpDownEvent(this, &TfrPreviewForm::WheelDown);
  // In the stand-alone window each wheel notch moves one small change; a TfrPreview panel raises
  // this to 3.
  WheelStep = 1;
  frSetGlyph(LoadBtn, 'O');
  frSetGlyph(SaveBtn, 'S');
  frSetGlyph(PrintBtn, 'P');
  frSetGlyph(PageSetupBtn, 'U');
  frSetGlyph(FindBtn, 'F');
  frSetGlyph(HelpBtn, 'H');
  frSetGlyph(ExitBtn, 'X');
  frSetGlyph(PgUp, '^');
  frSetGlyph(PgDown, 'v');
}

void TfrPreviewForm::FormShow(TObject*) {
  // Texts are loaded again on every show, once the form's components exist.
  LoadTexts();
  RestoreWindowPlacement(this);
}

void TfrPreviewForm::FormActivate(TObject*) {
  // The preview's help file is in force only while this window is active. FormDeactivate puts back
  // the one that ShowReport saved.
  Application->SetHelpFile(frPreviewHelpFile);
  SetActiveControl(ScrollBox1);
}

void TfrPreviewForm::FormDeactivate(TObject*) { Application->SetHelpFile(SavedHelpFile); }

void TfrPreviewForm::FormClose(TObject*, TCloseAction& Action) {
  SaveWindowPlacement(this);
  // caFree frees the form once it is closed, so a modeless preview lives only while it is shown.
  Action = caFree;
}

void TfrPreviewForm::FormDestroy(TObject*) {
  delete PreparedPages;
  PreparedPages = nullptr;
  if (Application) Application->ProcessMessages();
}

void TfrPreviewForm::LoadTexts() {
  // Menu captions and tool-bar hints are each taken from an engine text number.
  const std::pair<TMenuItem*, int32_t> captions[] = {{N1, 53020}, {N2, 53021}, {N3, 53022},
                                                     {N5, 53029}, {N6, 53030}, {N7, 53031}};
  for (const auto& [item, id] : captions) item->SetCaption(frText(id));
  const std::pair<TControl*, int32_t> hints[] = {{ZoomBtn, 53024},  {LoadBtn, 53025}, {SaveBtn, 53026},
                                                 {PrintBtn, 53027}, {FindBtn, 53028}, {HelpBtn, 53032},
                                                 {ExitBtn, 53023}};
  for (const auto& [control, id] : hints) control->SetHint(frText(id));
}

void TfrPreviewForm::Dispatch(TMessage& Message) {
  // Tab, arrows, Enter and Escape reach FormKeyDown instead of moving the focus.
  if (Message.Msg == CM_DIALOGKEY) {
    Message.Result = 0;
    return;
  }
  TForm::Dispatch(Message);
}

// ============================================================================ report and buttons

void TfrPreviewForm::ShowReport(TfrReport* AReport) {
  // The order matters here. The pages must be taken over before ApplyButtons and ResetView run,
  // since those read Report and lay out PreparedPages.
  AttachReport(AReport);
  ApplyButtons();
  ResetView(true);
  VScrollBar->SetPosition(0);
  HScrollBar->SetPosition(0);
  // The help file is saved before the window shows, so that FormDeactivate can put the
  // application's one back.
  SavedHelpFile = Application->GetHelpFile();
  if (AReport->ModalPreview)
    ShowModal();
  else
    Show();
}

void TfrPreviewForm::AttachReport(TfrReport* AReport) {
  Report = AReport;
  // The window takes the report's prepared pages and gives the report a fresh empty set, so the
  // report can prepare again while these are shown. DetachReport swaps them back.
  delete PreparedPages;
  PreparedPages = AReport->EMFPages;
  AReport->EMFPages = new TfrEMFPages(AReport);
}

void TfrPreviewForm::DetachReport() {
  if (!Report) return;
  // Whatever the report prepared in the meantime is dropped, and the shown pages go back to it,
  // leaving the window with no pages.
  delete Report->EMFPages;
  Report->EMFPages = PreparedPages;
  PreparedPages = nullptr;
}

void TfrPreviewForm::ApplyButtons() {
  if (!Report) return;
  // While the report is being designed, the button visibility is left as the form has it. Printer
  // state, menu items and zoom are still applied.
  if (!Report->ComponentState().Contains(csDesigning)) {
    ZoomBtn->SetVisible(frHasButton(Report, pbZoom));
    LoadBtn->SetVisible(frHasButton(Report, pbLoad));
    SaveBtn->SetVisible(frHasButton(Report, pbSave));
    PrintBtn->SetVisible(frHasButton(Report, pbPrint));
    FindBtn->SetVisible(frHasButton(Report, pbFind));
    PageSetupBtn->SetVisible(frHasButton(Report, pbPageSetup));
    // Help and exit are shown only when the tool bar sits in this window. Once a preview panel
    // borrows the tool bar, its parent changes and both stay hidden.
    bool own = TopPanel->GetParent() == this;
    HelpBtn->SetVisible(own && frHasButton(Report, pbHelp));
    ExitBtn->SetVisible(own && frHasButton(Report, pbExit));
    // Each separator follows the visibility of the buttons beside it.
    frTBSeparator1->SetVisible(ZoomBtn->GetVisible());
    frTBSeparator3->SetVisible(FindBtn->GetVisible() || HelpBtn->GetVisible());
  }
  // Printing and page setup are enabled only when at least one printer is installed.
  bool printers = Printer()->GetPrinters()->Count() > 0;
  PrintBtn->SetEnabled(printers);
  PageSetupBtn->SetEnabled(printers);
  // No report designer exists here, so the page-editing items stay hidden.
  for (TMenuItem* item : {N4, N5, N6, N7}) item->SetVisible(false);
  // A report's own initial zoom overrides the last one used, and ResetView reads LastZoomMode
  // right after this.
  if (Report->InitialZoom != pzDefault) LastZoomMode = uint8_t(Report->InitialZoom);
  // The settings key is made when missing; without a designer the report says how buttons look.
  TRegIniFile settings(AnsiString(RegRootKey) + "\\" + Application->GetTitle());
  SetButtonsGrayed(Report->GrayedButtons);
}

void TfrPreviewForm::SetButtonsGrayed(bool Value) {
  // Only the TfrTBButton children of Panel1 take the grayed look, and other controls there are
  // left alone.
  for (int32_t i = 0; i < Panel1->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TfrTBButton*>(Panel1->Controls(i))) b->SetGrayedInactive(Value);
}

// ============================================================================ layout

namespace {
// This returns the first item whose tag equals the zoom percentage, skipping separators, or
// nullptr when there is none.
TMenuItem* frZoomItem(TPopupMenu* Menu, int32_t Tag) {
  for (int32_t i = 0; i < Menu->GetItems()->Count(); ++i) {
    TMenuItem* item = Menu->GetItems()->Items(i);
    if (item->GetTag() == Tag && item->GetCaption() != "-") return item;
  }
  return nullptr;
}
}  // namespace

void TfrPreviewForm::ResetView(bool Rewind) {
  Scale = LastZoomScale;
  ZoomMode = LastZoomMode;
  // A fit mode checks its own item. A fixed scale checks every item whose tag equals the
  // percentage, so a scale of 1.5 checks the item tagged 150.
  if (ZoomMode >= 1 && ZoomMode <= 3) {
    (ZoomMode == 1 ? N1 : ZoomMode == 2 ? N2 : N3)->SetChecked(true);
  } else {
    for (int32_t i = 0; i < ProcMenu->GetItems()->Count(); ++i) {
      TMenuItem* item = ProcMenu->GetItems()->Items(i);
      if (item->GetTag() == Scale * 100) item->SetChecked(true);
    }
  }
  // Rewind returns to page 1 and the top-left corner; without it, the current page and scroll
  // positions stay as they were.
  if (Rewind) {
    ViewPage = 1;
    ShiftX = ShiftY = LastHorzPos = LastVertPos = 0;
    VScrollBar->SetPosition(0);
    HScrollBar->SetPosition(0);
  }
  ShowPageNumber();
  // FormResize works out the scale and page rectangles before the pages are drawn.
  FormResize(nullptr);
  if (PreparedPages) {
    for (int32_t i = 0; i < PreparedPages->Count(); ++i) {
      // Every page is marked as out of sight and handed to Draw with an empty rectangle. Paint
      // sets InUse again for the pages that are visible.
      PreparedPages->Pages(i)->InUse = 0;
      PreparedPages->Draw(i, GetCanvas(), TRect{});
    }
    N7->SetEnabled(PreparedPages->Count() > 1);
  }
  PageBox->Repaint();
}

void TfrPreviewForm::FormResize(TObject*) {
  // Without pages there is nothing to lay out, and the scroll bars keep their earlier ranges.
  if (PageCount() == 0) return;
  // Painting is held off while the page rectangles change, so Paint never draws a half-finished
  // layout.
  PaintEnabled = false;
  int32_t boxW = PageBox->GetClientWidth(), boxH = PageBox->GetClientHeight();
  // The current page is brought into 1..count first, because the fit modes measure this page.
  ViewPage = std::clamp(ViewPage, 1, PageCount());
  const TfrPageGeometry& g = PreparedPages->Pages(ViewPage - 1)->Geometry;
  // A zero size is treated as 1, so the fit divisions below never divide by zero.
  double W = std::max(g.FullWidth, 1), H = std::max(g.FullHeight, 1);
  // In fit-width mode, a box 820 pixels wide and a page 800 wide give (820 - 20) / 800 = 1.0. The
  // 20 pixels leave a 10-pixel gap on each side.
  switch (ZoomMode) {
    case 1:
      Scale = (boxW - 20) / W;
      N1->SetChecked(true);
      break;
    case 2:
      Scale = (boxH - 20) / H;
      N2->SetChecked(true);
      break;
    case 3:
      // Two pages and three 10-pixel gaps share the box's width.
      Scale = (boxW - 30) / (2 * W);
      N3->SetChecked(true);
      break;
    default:
      if (TMenuItem* item = frZoomItem(ProcMenu, int32_t(Round(Scale * 100)))) item->SetChecked(true);
      break;
  }
  // A box too small for the fitted page would turn the pages over.
  if (Scale <= 0.01) Scale = 0.01;
  // As an example, a scale of 0.754 shows as "75%".
  ZoomBtn->SetCaption(IntToStr(int32_t(Round(Scale * 100))) + "%");

  int32_t n = PageCount();
  // This finds the longest run of pages that fit side by side. Starting 10 pixels in, x grows by
  // each scaled page width plus a 10-pixel gap. The first page that would pass the edge ends the
  // run without being counted, and the next page starts again from 10. For example, a 500-pixel
  // box with 200-pixel pages gives 220, then 430, then 640, which breaks the run, so there are 2
  // columns.
  int32_t columns = 0, run = 0, x = 10;
  for (int32_t j = 0; j < n; ++j) {
    int32_t f = int32_t(Round(PreparedPages->Pages(j)->Geometry.FullWidth * Scale)) + x + 10;
    if (f > boxW) {
      columns = std::max(columns, run);
      run = 0;
      x = 10;
    } else {
      x = f;
      ++run;
      if (j == n - 1) columns = std::max(columns, run);
    }
  }
  // There is always at least one column, even when no page fits the box's width.
  if (columns == 0) columns = 1;
  // Fit-height shows one page per row and the two-page mode shows exactly two, whatever would fit.
  if (ZoomMode == 2) columns = 1;
  if (ZoomMode == 3) columns = 2;

  // Rows go down from the top, each as tall as its tallest page plus a 10-pixel gap. maxRight and
  // maxBottom keep the largest edges for the scroll ranges.
  int32_t y = 10, maxRight = 0, maxBottom = 0;
  for (int32_t j = 0; j < n; j += columns) {
    int32_t rowX = 10, tallest = 0;
    for (int32_t k = j; k < std::min(n, j + columns); ++k) {
      TfrPreparedPage* p = PreparedPages->Pages(k);
      int32_t pw = int32_t(Round(p->Geometry.FullWidth * Scale));
      int32_t ph = int32_t(Round(p->Geometry.FullHeight * Scale));
      // With a single column, any page narrower than the box is centred; otherwise pages run left
      // to right from 10.
      int32_t left = columns == 1 && pw < boxW ? (boxW - pw) / 2 : rowX;
      p->PageRect = Rect(left, y, left + pw, y + ph);
      rowX += pw + 10;
      tallest = std::max(tallest, ph);
      maxRight = std::max(maxRight, p->PageRect.Right);
      maxBottom = std::max(maxBottom, p->PageRect.Bottom);
    }
    y += tallest + 10;
  }

  // The two page buttons sit at the bottom of the right panel, 16 pixels each, and the vertical
  // bar fills the space above them.
  PgDown->SetTop(RPanel->GetHeight() - 16);
  PgUp->SetTop(PgDown->GetTop() - 16);
  VScrollBar->SetHeight(std::max(PgUp->GetTop() - 1, 0));
  int32_t hw = BPanel->GetWidth() - HScrollBar->GetLeft();
  // The horizontal bar stops short of the vertical bar's column whenever that column is shown.
  if (RPanel->GetVisible()) hw -= VScrollBar->GetWidth();
  HScrollBar->SetWidth(std::max(hw, 0));

  // A range is the overhang plus a 10-pixel margin, or 0 when everything fits. For example,
  // content 1200 pixels wide in a 1000-pixel box gives a range of 210.
  auto range = [](int32_t r) { return r < 0 ? 0 : r + 10; };
  HScrollBar->SetMax(range(maxRight - boxW));
  VScrollBar->SetMax(range(maxBottom - boxH));
  // A bar without any range is disabled.
  HScrollBar->SetEnabled(HScrollBar->GetMax() != 0);
  VScrollBar->SetEnabled(VScrollBar->GetMax() != 0);

  if (GetVisible()) SetActiveControl(ScrollBox1);
  // After the layout changes, the view is scrolled back to the current page.
  ScrollToCurrentPage();
  PaintEnabled = true;
}

// ============================================================================ scrolling

void TfrPreviewForm::SetVertPosition(int32_t Position) {
  // The position is clamped to the bar's range, so callers may add or subtract freely. The bar's
  // change handler then moves the page box.
  VScrollBar->SetPosition(std::clamp(Position, VScrollBar->GetMin(), VScrollBar->GetMax()));
}

void TfrPreviewForm::SetHorzPosition(int32_t Position) {
  HScrollBar->SetPosition(std::clamp(Position, HScrollBar->GetMin(), HScrollBar->GetMax()));
}

void TfrPreviewForm::ScrollToCurrentPage() {
  if (PageCount() == 0) return;
  // This scrolls to 10 pixels above the page's top, which is the gap left above each row.
  SetVertPosition(PreparedPages->Pages(ViewPage - 1)->PageRect.Top - 10);
}

void TfrPreviewForm::ShowPageNumber() {
  if (PageCount() == 0) {
    Label1->SetCaption("");
    return;
  }
  // OnPageShown runs on every call, even when the page number has not changed.
  OnPageShown(this);
  Label1->SetCaption(frText(55004) + " " + IntToStr(ViewPage) + "/" + IntToStr(PageCount()));
}

namespace {
// Moves what the page box shows by (dx, dy); only the uncovered strip is painted again.
void frScrollBox(TfrPBox* Box, int32_t dx, int32_t dy) {
  // Before the box has a window handle nothing has been drawn, so there is nothing to move.
  if (!Box->HandleAllocated()) return;
  RECT r = Box->GetClientRect();
  ScrollWindow(Box->Handle(), dx, dy, &r, &r);
}
}  // namespace

void TfrPreviewForm::VScrollBarChange(TObject*) {
  if (PageCount() == 0) return;
  int32_t pos = VScrollBar->GetPosition();
  // The box is moved by the difference from the last position. ShiftY keeps the absolute offset
  // that Paint and the mouse handlers add to the page rectangles.
  int32_t d = LastVertPos - pos;
  LastVertPos = pos;
  ShiftY = -pos;
  frScrollBox(PageBox, 0, d);
  for (int32_t i = 0; i < PageCount(); ++i) {
    const TRect& r = PreparedPages->Pages(i)->PageRect;
    if (r.Top < pos + 11 && pos + 11 < r.Bottom) {
      ViewPage = i + 1;
      ShowPageNumber();
      break;
    }
  }
}

void TfrPreviewForm::HScrollBarChange(TObject*) {
  if (PageCount() == 0) return;
  int32_t pos = HScrollBar->GetPosition();
  int32_t d = LastHorzPos - pos;
  LastHorzPos = pos;
  // ShiftX mirrors ShiftY for the horizontal offset.
  ShiftX = -pos;
  frScrollBox(PageBox, d, 0);
}

void TfrPreviewForm::HScrollBarEnter(TObject*) { SetActiveControl(ScrollBox1); }

void TfrPreviewForm::PgUpClick(TObject*) {
  // Pressing PgUp on page 1 stays on page 1 but still scrolls back to that page's top.
  if (ViewPage > 1) --ViewPage;
  ShowPageNumber();
  ScrollToCurrentPage();
}

void TfrPreviewForm::PgDownClick(TObject*) {
  if (PageCount() == 0) return;
  if (ViewPage < PageCount()) ++ViewPage;
  ShowPageNumber();
  ScrollToCurrentPage();
}

void TfrPreviewForm::WheelUp(TObject*, TShiftState, TPoint, bool& Handled) {
  // Each notch moves SmallChange times WheelStep, and SetVertPosition stops the movement at either
  // end.
  SetVertPosition(VScrollBar->GetPosition() - VScrollBar->GetSmallChange() * WheelStep);
  Handled = true;
}

void TfrPreviewForm::WheelDown(TObject*, TShiftState, TPoint, bool& Handled) {
  SetVertPosition(VScrollBar->GetPosition() + VScrollBar->GetSmallChange() * WheelStep);
  Handled = true;
}

void TfrPreviewForm::GotoLinkPage(const AnsiString& LinkText) {
  size_t at = LinkText.find('@');
  // The target page is the number after '@', and a link with no '@' or nothing after it is
  // ignored. The values 0 and below go to page 1, while a number above the page count does
  // nothing.
  if (at == AnsiString::npos || at + 1 >= LinkText.size()) return;
  int32_t n = StrToInt(LinkText.substr(at + 1));
  if (n <= 0) n = 1;
  if (n > PageCount()) return;
  ViewPage = n;
  ShowPageNumber();
  ScrollToCurrentPage();
}

// ============================================================================ keys and zoom

void TfrPreviewForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  if (PageCount() == 0) return;
  bool ctrl = Shift.Contains(ssCtrl);
  int32_t small = VScrollBar->GetSmallChange(), large = VScrollBar->GetLargeChange();
  bool handled = true;
  switch (Key) {
    case VK_UP:
      SetVertPosition(VScrollBar->GetPosition() - small);
      break;
    case VK_DOWN:
      SetVertPosition(VScrollBar->GetPosition() + small);
      break;
    case VK_LEFT:
      SetHorzPosition(HScrollBar->GetPosition() - HScrollBar->GetSmallChange());
      break;
    case VK_RIGHT:
      SetHorzPosition(HScrollBar->GetPosition() + HScrollBar->GetSmallChange());
      break;
    case VK_PRIOR:
      if (ctrl)
        PgUpClick(nullptr);
      else
        SetVertPosition(VScrollBar->GetPosition() - large);
      break;
    case VK_NEXT:
      if (ctrl)
        PgDownClick(nullptr);
      else
        SetVertPosition(VScrollBar->GetPosition() + large);
      break;
    case VK_SPACE:
      ZoomBtnClick(nullptr);
      break;
    case VK_ESCAPE:
      ExitBtnClick(nullptr);
      break;
    case VK_F3:
      // F3 repeats the last search. On a page other than the one searched last, the search
      // restarts there from its first record.
      if (!ctrl && !SearchText.empty()) {
        if (SearchPage != ViewPage - 1) {
          SearchPage = ViewPage - 1;
          SearchRecord = 0;
        }
        FindNext();
      }
      break;
    default:
      // Other keys count as handled only when Ctrl is held. Key is cleared only for handled keys,
      // so the rest pass on.
      handled = false;
      if (!ctrl) break;
      handled = true;
      if (Key == VK_HOME) {
        SetVertPosition(0);
      } else if (Key == VK_END) {
        ViewPage = PageCount();
        ScrollToCurrentPage();
      } else {
        // Only the low byte is compared with the letter codes, so for example Ctrl+O loads a file.
        switch (Key & 0xFF) {
          case 'O':
            LoadBtnClick(nullptr);
            break;
          case 'S':
            SaveBtnClick(nullptr);
            break;
          case 'P':
            // Ctrl+P obeys the print button's enabled state, so it does nothing when no printer is
            // installed.
            if (PrintBtn->GetEnabled()) PrintBtnClick(nullptr);
            break;
          case 'F':
            FindBtnClick(nullptr);
            break;
          case 'E':
            // Ctrl+E works only while the edit item is shown, and ApplyButtons and ZoomBtnClick
            // both hide it.
            if (N5->GetVisible()) EditBtnClick(nullptr);
            break;
          default:
            break;
        }
      }
      break;
  }
  if (handled) Key = 0;
}

void TfrPreviewForm::ZoomBtnClick(TObject*) {
  // The page-editing items are hidden again before every popup.
  for (TMenuItem* item : {N4, N5, N6, N7}) item->SetVisible(false);
  // The menu opens at the bottom-left corner of the button.
  TPoint p = ZoomBtn->ClientToScreen(TPoint{0, ZoomBtn->GetHeight()});
  ProcMenu->Popup(p.X, p.Y);
}

void TfrPreviewForm::N3Click(TObject* Sender) {
  if (PageCount() == 0) return;
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  ShiftX = 0;
  int32_t tag = item->GetTag();
  // Items tagged 1 to 3 pick a fit mode, and any other tag is a percentage, so tag 75 gives a
  // fixed scale of 0.75.
  if (tag >= 1 && tag <= 3) {
    ZoomMode = uint8_t(tag);
  } else {
    ZoomMode = 0;
    Scale = tag / 100.0;
  }
  item->SetChecked(true);
  // A new scale changes the page widths, so horizontal scrolling starts over.
  HScrollBar->SetPosition(0);
  FormResize(nullptr);
  // These are stored after FormResize, so a fit mode saves the scale it just worked out.
  LastZoomScale = Scale;
  LastZoomMode = ZoomMode;
  PageBox->Repaint();
}

void TfrPreviewForm::ExitBtnClick(TObject*) {
  if (!Report) return;
  // A modal window closes through its modal result, while a modeless one closes through Close,
  // after which FormClose frees it.
  if (FormState().Contains(fsModal))
    SetModalResult(mrOk);
  else
    Close();
}

// ============================================================================ context help

void TfrPreviewForm::HelpBtnClick(TObject*) {
  // No help viewer exists here: the help mode only waits for the next press and ends.
  helpMode_ = true;
  // Capturing the mouse sends the next press to the form's FormMouseDown wherever it lands, and
  // that press ends the help mode.
  Screen->SetCursor(crHelp);
  SetCaptureControl(this);
  HelpBtn->MouseInControl = false;
  HelpBtn->Invalidate();
}

void TfrPreviewForm::FormMouseDown(TObject*, TMouseButton, TShiftState, int32_t, int32_t) {
  if (!helpMode_) return;
  helpMode_ = false;
  // The help button's pressed look, the cursor and the capture are all put back.
  HelpBtn->SetDown(false);
  Screen->SetCursor(crDefault);
  SetCaptureControl(nullptr);
}

// ============================================================================ page box

TfrPBox::TfrPBox(TComponent* AOwner) : TCustomPanel(AOwner) { ControlStyle.Include(csOpaque); }

void TfrPBox::Dispatch(TMessage& Message) {
  // Painting covers every pixel, so the background is never erased first.
  if (Message.Msg == WM_ERASEBKGND) {
    Message.Result = 1;
    return;
  }
  TCustomPanel::Dispatch(Message);
}

void TfrPBox::Paint() {
  TfrPreviewForm* f = OwnerWindow;
  // Nothing is drawn while FormResize is laying out pages, or before the box is linked to a form.
  if (!f || !f->PaintEnabled) return;
  TCanvas* c = GetCanvas();
  TRect client = GetClientRect();
  if (f->PageCount() == 0) {
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(client);
    return;
  }
  TfrEMFPages* pages = f->PreparedPages;
  HDC dc = c->GetHandle();
  HRGN saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn returns 1 when the DC has a clip region. It is copied into saved so the clipping
  // changed below can be put back.
  bool hadClip = GetClipRgn(dc, saved) == 1;
  std::vector<TRect> shown(size_t(pages->Count()));
  for (int32_t i = 0; i < pages->Count(); ++i) {
    TfrPreparedPage* p = pages->Pages(i);
    TRect r = p->PageRect;
    r.Left += f->ShiftX, r.Right += f->ShiftX, r.Top += f->ShiftY, r.Bottom += f->ShiftY;
    RECT rr = r;
    // A page starting below a tall box's bottom (or 2000 pixels down in a shorter one) is out of
    // sight; a fixed 2000 alone would leave the lower pages of a tall box blank.
    bool visible = r.Top <= std::max(2000, client.Height()) && r.Bottom >= 0 && RectVisible(dc, &rr);
    // InUse marks the pages drawn in this paint, and the frame loop below draws only those.
    p->InUse = visible ? 1 : 0;
    shown[size_t(i)] = r;
    // Each visible page's inside is cut out of the clipping, so the grey fill leaves page content
    // alone while the 1-pixel frame line is still filled.
    if (visible) ExcludeClipRect(dc, r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(TColor(0x808080));
  c->FillRect(client);
  c->GetPen()->SetColor(clBlack);
  c->GetPen()->SetWidth(1);
  c->GetPen()->SetMode(pmCopy);
  c->GetPen()->SetStyle(psSolid);
  c->GetBrush()->SetColor(clWhite);
  // The saved clipping, or no clipping when there was none, is restored before frames and pages
  // are drawn.
  SelectClipRgn(dc, hadClip ? saved : nullptr);
  for (int32_t i = 0; i < pages->Count(); ++i) {
    if (!pages->Pages(i)->InUse) continue;
    const TRect& r = shown[size_t(i)];
    c->Rectangle(r);
    // A second line along the bottom and right, one pixel outside the frame, draws the shadow.
    TPoint shadow[] = {{r.Left + 1, r.Bottom}, {r.Right, r.Bottom}, {r.Right, r.Top + 1}};
    c->Polyline(shadow, 3);
  }
  for (int32_t i = 0; i < pages->Count(); ++i) {
    TfrPreparedPage* p = pages->Pages(i);
    TRect target{};
    if (p->InUse) {
      const TRect& r = shown[size_t(i)];
      // A page marked InsideMargins is drawn over its whole rectangle. Otherwise the printable
      // area is placed by the page's offset and margins at the current scale, so an offset of 10
      // and a margin of 40 at scale 0.5 start 25 pixels in.
      if (p->InsideMargins) {
        target = r;
      } else {
        double k = f->Scale;
        const TfrPageGeometry& g = p->Geometry;
        const TRect& m = p->Margins;
        target = Bounds(r.Left + int32_t(Round((g.OffsetX + m.Left) * k)),
                        r.Top + int32_t(Round((g.OffsetY + m.Top) * k)),
                        int32_t(Round((g.PrintWidth - m.Left - m.Right) * k)),
                        int32_t(Round((g.PrintHeight - m.Top - m.Bottom) * k)));
      }
    }
    // Every page goes to Draw, and pages out of sight get an empty rectangle.
    pages->Draw(i, c, target);
  }
  // Only the saved region is freed here, because SelectClipRgn gave the DC its own copy.
  DeleteObject(saved);
}

namespace {
// The page-unit point of a box point p (scroll offset removed) on page rectangle r.
TPoint frPagePoint(const TRect& r, TPoint p, double Scale) {
  // Dividing by the scale turns box pixels back into page pixels, so a point 50 pixels in at scale
  // 0.5 is page point 100.
  return TPoint{int32_t(Round((p.X - r.Left) / Scale)), int32_t(Round((p.Y - r.Top) / Scale))};
}
}  // namespace

void TfrPBox::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  TfrPreviewForm* f = OwnerWindow;
  if (!f || f->PageCount() == 0) return;
  if (Button == mbLeft) {
    // The first press that follows a double click is skipped once.
    if (IgnoreNextDown) {
      IgnoreNextDown = false;
      return;
    }
    ClickedPage = f->ViewPage;
    // Removing the scroll offset turns mouse coordinates into layout coordinates, which are what
    // PageRect uses.
    TPoint p{X - f->ShiftX, Y - f->ShiftY};
    for (int32_t i = 0; i < f->PageCount(); ++i) {
      const TRect& r = f->PreparedPages->Pages(i)->PageRect;
      if (!r.Contains(p)) continue;
      ClickedPage = i + 1;
      AnsiString link;
      TCursor cursor = crDefault;
      // A click on a link jumps to its page and starts no drag.
      if (f->PreparedPages->HitTest(i, frPagePoint(r, p, f->Scale), link, cursor, true)) {
        f->GotoLinkPage(link);
        return;
      }
    }
    // Any other left press starts a drag and makes the clicked page current. A press outside every
    // page keeps the current page.
    Dragging = true;
    DragX = X;
    DragY = Y;
    f->ViewPage = ClickedPage;
    f->ShowPageNumber();
  } else if (Button == mbRight) {
    TPoint at = ClientToScreen(TPoint{X, Y});
    // The right button shows the popup menu of the control that holds the preview panel, if it has
    // one, and otherwise the zoom menu.
    TPopupMenu* menu = f->PreviewPanel->GetParent()
                           ? dynamic_cast<TPopupMenu*>(f->PreviewPanel->GetParent()->GetPopupMenu())
                           : nullptr;
    (menu ? menu : f->ProcMenu)->Popup(at.X, at.Y);
  }
}

void TfrPBox::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  TfrPreviewForm* f = OwnerWindow;
  if (!f || f->PageCount() == 0) return;
  if (Dragging) {
    // Dragging moves the view against the mouse, so moving the mouse 5 pixels right lowers the
    // horizontal position by 5.
    f->SetHorzPosition(f->HScrollBar->GetPosition() + DragX - X);
    f->SetVertPosition(f->VScrollBar->GetPosition() + DragY - Y);
    DragX = X;
    DragY = Y;
    return;
  }
  if (!f->Report) return;
  TPoint p{X - f->ShiftX, Y - f->ShiftY};
  for (int32_t i = 0; i < f->PageCount(); ++i) {
    const TRect& r = f->PreparedPages->Pages(i)->PageRect;
    if (!r.Contains(p)) continue;
    AnsiString link;
    TCursor cursor = crDefault;
    // The cursor shows what lies under the pointer, falling back to the default cursor.
    if (f->PreparedPages->HitTest(i, frPagePoint(r, p, f->Scale), link, cursor, false))
      SetCursor(cursor);
    else
      SetCursor(crDefault);
    size_t at = link.find('@');
    // A page link shows in the status label as the page text and its number. Any other link shows
    // as it is, and an empty link clears the label.
    if (at != AnsiString::npos && at + 1 < link.size()) link = frText(55004) + " " + link.substr(at + 1);
    f->Label2->SetCaption(link);
    return;
  }
}

void TfrPBox::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomPanel::MouseUp(Button, Shift, X, Y);
  Dragging = false;
}

void TfrPBox::DblClick() {
  TCustomPanel::DblClick();
  Dragging = false;
  // The next press is skipped; ClickedPage still holds the page that the first press of the double
  // click found.
  IgnoreNextDown = true;
  TfrPreviewForm* f = OwnerWindow;
  if (!f || f->PageCount() == 0 || ClickedPage == 0) return;
  f->ViewPage = ClickedPage;
  if (f->N5->GetVisible()) f->EditBtnClick(nullptr);
}

// ============================================================================ panel

TfrPreview::TfrPreview(TComponent* AOwner) : TPanel(AOwner) {
  frRegisterViewClasses();
  // The panel builds its own hidden window and later borrows that window's preview and tool-bar
  // panels as children.
  Window = TCustomForm::Create<TfrPreviewForm>(nullptr);
  // The window has no owner: whoever frees it first, the panel hears of it.
  Window->FreeNotification(this);
  // The window's page changes reach the panel's OnPageChanged through PageShown.
  Window->OnPageShown = TNotifyEvent(this, &TfrPreview::PageShown);
  Window->LoadTexts();
  SetBevelInner(bvNone);
  SetBevelOuter(bvLowered);
  SetScrollBars(ssBoth);
}

TfrPreview::~TfrPreview() {
  if (Window) {
    // The borrowed panels go back to the window before it is freed, so they are destroyed as its
    // children.
    Window->RemoveFreeNotification(this);
    Window->PreviewPanel->SetParent(Window);
    Window->TopPanel->SetParent(Window);
    Window->Free();
  }
}

void TfrPreview::SetScrollBars(TScrollStyle Value) {
  scrollBars_ = Value;
  if (!Window) return;
  // ssBoth shows both bars, ssVertical and ssHorizontal show only one, and any other value hides
  // both.
  Window->RPanel->SetVisible(Value == ssBoth || Value == ssVertical);
  Window->BPanel->SetVisible(Value == ssBoth || Value == ssHorizontal);
}

void TfrPreview::SetShowToolbar(bool Value) {
  showToolbar_ = Value;
  if (!Window) return;
  // The tool bar moves into this panel or back into the window. The next ApplyButtons then hides
  // help and exit, because it tests TopPanel's parent.
  Window->TopPanel->SetParent(Value ? static_cast<TWinControl*>(this) : Window);
}

void TfrPreview::AttachReport(TfrReport* Report) {
  if (!Window) return;
  Window->PreviewPanel->SetParent(this);
  if (showToolbar_) Window->TopPanel->SetParent(this);
  Window->PreviewPanel->SetVisible(true);
  Window->AttachReport(Report);
  Window->ApplyButtons();
  Window->ResetView(true);
  // The panel's popup menu, if it has one, becomes the window's popup menu as well.
  if (GetPopupMenu()) Window->SetPopupMenu(GetPopupMenu());
  // Wheel turns over the form that holds the panel scroll the preview, three small steps per
  // notch.
  if (TCustomForm* form = GetParentForm(this)) {
    form->OnMouseWheelUp = TMouseWheelUpDownEvent(Window, &TfrPreviewForm::WheelUp);
    form->OnMouseWheelDown = TMouseWheelUpDownEvent(Window, &TfrPreviewForm::WheelDown);
    Window->WheelStep = 3;
  }
}

void TfrPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TPanel::Notification(AComponent, Operation);
  // When the window is freed somewhere else the pointer is cleared, which is why every member
  // checks Window first.
  if (Operation == opRemove && AComponent == Window) Window = nullptr;
}

void TfrPreview::DetachReport() {
  if (Window) Window->DetachReport();
}

int32_t TfrPreview::GetCurrentPage() const { return Window ? Window->ViewPage : 0; }

void TfrPreview::PageShown(TObject*) { OnPageChanged(this, GetCurrentPage()); }

void TfrPreview::Resize() {
  TPanel::Resize();
  // The layout is redone only while the preview panel is shown inside this panel.
  if (Window && Window->PreviewPanel->GetParent() == this) Window->FormResize(nullptr);
}

// ============================================================================ entry

void frShowPreview(TfrReport* Report) {
  // Nothing is shown for a missing report or for one with no prepared pages.
  if (!Report || Report->EMFPages->Count() == 0) return;
  // A report with a preview panel shows in that panel. Otherwise a new window owned by the report
  // is made, captioned with the engine text and the report's title.
  if (auto* panel = dynamic_cast<TfrPreview*>(Report->Preview)) {
    panel->AttachReport(Report);
    return;
  }
  frRegisterViewClasses();
  auto* form = TCustomForm::Create<TfrPreviewForm>(Report);
  AnsiString caption = frText(55207);
  if (!Report->Title.empty()) caption += " - " + Report->Title;
  form->SetCaption(caption);
  form->ShowReport(Report);
}

void TfrReport::ShowPreparedReport() { frShowPreview(this); }
