/*
 * Implements the plot's print preview window, its settings dialog and the window a print runs
 * under. SetPlot copies the plot's print settings into the preview's public fields. PreviewPaint
 * renders the plot to a picture with its first toolbar hidden, fits page and picture with
 * Geometry, and draws into an off-screen bitmap that is copied to the paint box in one step. The
 * settings button moves those fields through the settings dialog and, on OK, back to the plot. The
 * progress window posts a start message to itself, runs the work inside its modal loop, and raises
 * the work's failure again once the loop ends.
 */
#include "plot/iPlotPreview.h"

#include <algorithm>

#include "platform/runtime/MathUtils.h"
#include "platform/ui/Messages.h"
#include "platform/runtime/NumText.h"
#include "plot/iPlotComponent.h"
#include "widgets/iGPFunctions.h"

// The stored definitions live in this unit, so that they are linked wherever the forms are.
#include "plot/defs/iPlotPreviewForm_def.inc"
#include "plot/defs/iPlotPreviewSettingsForm_def.inc"

// Sections: preview window / settings window / print progress window.

// ============================================================================================
// preview window
// ============================================================================================

const TClassInfo& TiPlotPreviewForm::ClassInfo() {
  using F = TiPlotPreviewForm;
  // Registers the fields and handlers by name so the stored definition can bind its controls and
  // events to them; the static is built once, on the first call.
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TiPlotPreviewForm")
                                     .Field("TopPanel", &F::TopPanel)
                                     .Field("PrintButton", &F::PrintButton)
                                     .Field("SettingsButton", &F::SettingsButton)
                                     .Field("CloseButton", &F::CloseButton)
                                     .Field("Preview", &F::Preview)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("PrintButtonClick", &F::PrintButtonClick)
                                     .Method("SettingsButtonClick", &F::SettingsButtonClick)
                                     .Method("CloseButtonClick", &F::CloseButtonClick)
                                     .Method("PreviewPaint", &F::PreviewPaint);
  return info;
}

TiPlotPreviewForm::TiPlotPreviewForm(TComponent* AOwner) : TForm(AOwner) {}

void TiPlotPreviewForm::FormCreate(TObject*) {
  // The print button's glyph: a small printer, paper coming out of it.
  TBitmap glyph;
  glyph.SetSize(16, 16);
  TCanvas* c = glyph.GetCanvas();
  c->GetBrush()->SetColor(clOlive);
  c->FillRect(TRect{0, 0, 16, 16});
  c->GetPen()->SetColor(clBlack);
  c->GetBrush()->SetColor(clWhite);
  c->Rectangle(4, 1, 12, 7);
  c->GetBrush()->SetColor(clSilver);
  c->Rectangle(1, 6, 15, 12);
  c->GetBrush()->SetColor(clWhite);
  c->Rectangle(4, 10, 12, 15);
  c->SetPixel(12, 8, clLime);
  PrintButton->SetGlyph(&glyph);
}

// A null plot leaves the fields as they were. Any orientation other than poLandscape becomes 0.
// PaperSizeIndex is not taken from the plot, so the preview keeps its own paper choice.
void TiPlotPreviewForm::SetPlot(TiPlotComponent* Value) {
  FPlot = Value;
  if (!FPlot) return;
  PrintMarginLeft = FPlot->GetPrintMarginLeft();
  PrintMarginTop = FPlot->GetPrintMarginTop();
  PrintMarginRight = FPlot->GetPrintMarginRight();
  PrintMarginBottom = FPlot->GetPrintMarginBottom();
  Orientation = FPlot->GetPrintOrientation() == poLandscape ? 1 : 0;
  DocumentName = FPlot->GetPrintDocumentName();
}

// Any index outside 0..4 falls back to the first code, the same code index 0 gives.
int32_t TiPlotPreviewForm::PaperCode(int32_t PaperSizeIndex) {
  static const int32_t kCodes[] = {1, 5, 8, 9, 11};
  return PaperSizeIndex >= 0 && PaperSizeIndex < 5 ? kCodes[PaperSizeIndex] : 1;
}

// Worked example with a paper of 8 x 10 inches, a box of 420 x 520, margins of 1 and a picture of
// 600 x 400: aw=400 and ah=500, so both ratios are 50 and the else branch gives a page of 400 x
// 500. d=50, the content area is 300 x 400, and the picture's scale of 0.5 is below 1.0, so it is
// drawn 300 x 200.
TiPlotPreviewGeometry TiPlotPreviewForm::Geometry(int32_t BoxWidth, int32_t BoxHeight, int32_t PictureWidth,
                                                  int32_t PictureHeight) const {
  TiPlotPreviewGeometry g;
  double paperW = 0, paperH = 0;
  PaperSizeInches(PaperCode(PaperSizeIndex), paperW, paperH);
  if (Orientation == 1) std::swap(paperW, paperH);
  // Reserves 20 pixels of the box around the page, which leaves room for the drop shadow.
  const int32_t aw = BoxWidth - 20, ah = BoxHeight - 20;
  int32_t pageW, pageH;
  // The dimension with less room per inch limits the page, so the paper's aspect ratio is kept.
  if (ah / paperH > aw / paperW) {
    pageW = aw;
    pageH = int32_t(Round(paperH * aw / paperW));
  } else {
    pageH = ah;
    pageW = int32_t(Round(ah / paperH * paperW));
  }
  const int32_t d = int32_t(Round(pageW / paperW));
  g.Dpi = d;
  // Margins come from the plot when one is set; otherwise the form's own fields are used.
  const double left = FPlot ? FPlot->GetPrintMarginLeft() : PrintMarginLeft;
  const double top = FPlot ? FPlot->GetPrintMarginTop() : PrintMarginTop;
  const double right = FPlot ? FPlot->GetPrintMarginRight() : PrintMarginRight;
  const double bottom = FPlot ? FPlot->GetPrintMarginBottom() : PrintMarginBottom;
  const int32_t cw = pageW - int32_t(Round((left + right) * d));
  const int32_t ch = pageH - int32_t(Round((top + bottom) * d));
  const int32_t cx = BoxWidth / 2, cy = BoxHeight / 2;
  // Centres the page in the box, then moves it 5 pixels up and left so the shadow drawn 7 pixels
  // down and right stays inside the box.
  g.Page = {cx - pageW / 2 - 5, cy - pageH / 2 - 5, cx + pageW / 2 - 5, cy + pageH / 2 - 5};
  int32_t w = cw, h = ch;
  // A picture with a zero or negative size fills the whole content area. Otherwise it is scaled
  // uniformly to the limiting side.
  if (PictureWidth > 0 && PictureHeight > 0) {
    const double s = double(cw) / PictureWidth;
    if (s >= double(ch) / PictureHeight) {
      w = int32_t(Round(double(PictureWidth) * ch / PictureHeight));
      h = ch;
    } else {
      w = cw;
      h = int32_t(Round(double(PictureHeight) * cw / PictureWidth));
    }
  }
  // The picture is anchored at the top-left corner of the margin area, not centred in it.
  const int32_t x = g.Page.Left + int32_t(Round(d * left)), y = g.Page.Top + int32_t(Round(d * top));
  g.Picture = {x, y, x + w, y + h};
  return g;
}

// Everything is drawn into a bitmap first, so the paint box receives a single finished image.
void TiPlotPreviewForm::PreviewPaint(TObject*) {
  const int32_t bw = Preview->Width(), bh = Preview->Height();
  TBitmap bitmap;
  bitmap.SetSize(bw, bh);
  TCanvas* c = bitmap.GetCanvas();
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(clBtnFace);
  c->GetPen()->SetColor(clBlack);
  c->GetPen()->SetWidth(1);
  c->FillRect(TRect{0, 0, bw, bh});
  if (FPlot) {
    // Only toolbar 0 is hidden while the picture renders. Its earlier visibility is restored on
    // both the normal path and the exception path.
    TiPlotToolBar* bar = FPlot->ToolBarCount() > 0 ? FPlot->GetToolBar(0) : nullptr;
    const bool barVisible = bar && bar->GetVisible();
    if (bar) bar->SetVisible(false);
    try {
      // If rendering throws, the exception propagates and OnAfterPrint is not called. It runs only
      // after the bitmap has reached the paint box.
      FPlot->OnBeforePrint(this);
      TPicture* picture = FPlot->RenderMetafile();
      const TiPlotPreviewGeometry g = Geometry(bw, bh, picture->GetWidth(), picture->GetHeight());
      c->GetBrush()->SetColor(clBlack);
      c->Rectangle(g.Page.Left + 7, g.Page.Top + 7, g.Page.Right + 7, g.Page.Bottom + 7);
      c->GetBrush()->SetColor(clWhite);
      c->Rectangle(g.Page);
      c->StretchDraw(g.Picture, picture->GetGraphic());
    } catch (...) {
      if (bar) bar->SetVisible(barVisible);
      throw;
    }
    if (bar) bar->SetVisible(barVisible);
  }
  Preview->GetCanvas()->Draw(0, 0, &bitmap);
  if (FPlot) FPlot->OnAfterPrint(this);
}

// Repaints after printing, because printing may have changed the plot's state.
void TiPlotPreviewForm::PrintButtonClick(TObject*) {
  if (FPlot) FPlot->Print();
  Preview->Invalidate();
}

void TiPlotPreviewForm::CloseButtonClick(TObject*) { SetModalResult(mrOk); }

// The dialog is owned by Application but freed explicitly on every path. It is translated before
// its editors are filled.
void TiPlotPreviewForm::SettingsButtonClick(TObject*) {
  auto* settings = TCustomForm::Create<TiPlotPreviewSettingsForm>(Application);
  try {
    if (FPlot) FPlot->Master()->TranslateForm(settings);
    settings->PrintMarginLeftEdit->SetAsFloat(PrintMarginLeft);
    settings->PrintMarginTopEdit->SetAsFloat(PrintMarginTop);
    settings->PrintMarginRightEdit->SetAsFloat(PrintMarginRight);
    settings->PrintMarginBottomEdit->SetAsFloat(PrintMarginBottom);
    settings->PrintOrientationRadioGroup->SetAsInteger(Orientation);
    settings->PrintDocumentNameEdit->SetAsString(DocumentName);
    settings->PrintPaperSizeComboBox->SetAsInteger(PaperSizeIndex);
    // Cancel discards every edit. On OK all fields are updated, but the paper size goes only to
    // the preview, because the plot is given margins, orientation and name.
    if (settings->ShowModal() == mrOk) {
      PrintMarginLeft = settings->PrintMarginLeftEdit->GetAsFloat();
      PrintMarginTop = settings->PrintMarginTopEdit->GetAsFloat();
      PrintMarginRight = settings->PrintMarginRightEdit->GetAsFloat();
      PrintMarginBottom = settings->PrintMarginBottomEdit->GetAsFloat();
      Orientation = settings->PrintOrientationRadioGroup->GetAsInteger();
      DocumentName = settings->PrintDocumentNameEdit->GetAsString();
      PaperSizeIndex = settings->PrintPaperSizeComboBox->GetAsInteger();
      if (FPlot) {
        FPlot->SetPrintMarginLeft(PrintMarginLeft);
        FPlot->SetPrintMarginTop(PrintMarginTop);
        FPlot->SetPrintMarginRight(PrintMarginRight);
        FPlot->SetPrintMarginBottom(PrintMarginBottom);
        FPlot->SetPrintOrientation(Orientation == 1 ? poLandscape : poPortrait);
        FPlot->SetPrintDocumentName(DocumentName);
      }
      // The repaint happens only after OK. The next Geometry call reads the new margins from the
      // plot.
      Preview->Invalidate();
    }
  } catch (...) {
    settings->Free();
    throw;
  }
  settings->Free();
}

// ============================================================================================
// settings window
// ============================================================================================

const TClassInfo& TiPlotPreviewSettingsForm::ClassInfo() {
  using F = TiPlotPreviewSettingsForm;
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TiPlotPreviewSettingsForm")
                                     .Field("PrintOrientationRadioGroup", &F::PrintOrientationRadioGroup)
                                     .Field("PrinterMarginGroupBox", &F::PrinterMarginGroupBox)
                                     .Field("PrintMarginTopEdit", &F::PrintMarginTopEdit)
                                     .Field("PrintMarginLeftEdit", &F::PrintMarginLeftEdit)
                                     .Field("PrintMarginRightEdit", &F::PrintMarginRightEdit)
                                     .Field("PrintMarginBottomEdit", &F::PrintMarginBottomEdit)
                                     .Field("PrintDocumentNameLabel", &F::PrintDocumentNameLabel)
                                     .Field("PrintDocumentNameEdit", &F::PrintDocumentNameEdit)
                                     .Field("PrintPaperSizeLabel", &F::PrintPaperSizeLabel)
                                     .Field("PrintPaperSizeComboBox", &F::PrintPaperSizeComboBox)
                                     .Field("OKButton", &F::OKButton)
                                     .Field("CancelButton", &F::CancelButton);
  return info;
}

TiPlotPreviewSettingsForm::TiPlotPreviewSettingsForm(TComponent* AOwner) : TForm(AOwner) {}

// ============================================================================================
// print progress window
// ============================================================================================

const TClassInfo& TiPlotPrintProgressForm::ClassInfo() {
  using F = TiPlotPrintProgressForm;
  // The controls are created in code, so this registration only names them and the Cancel handler.
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TiPlotPrintProgressForm")
                                     .Field("PageLabel", &F::PageLabel)
                                     .Field("CancelButton", &F::CancelButton)
                                     .Method("CancelButtonClick", &F::CancelButtonClick);
  return info;
}

// Builds a fixed-size, centred, stay-on-top dialog with no border icons. The work is expected to
// update PageLabel itself; it starts at page 1.
TiPlotPrintProgressForm::TiPlotPrintProgressForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetPosition(poScreenCenter);
  SetFormStyle(fsStayOnTop);
  SetClientWidth(278);
  SetClientHeight(106);
  PageLabel = new TLabel(this);
  PageLabel->SetName("PageLabel");
  PageLabel->SetAutoSize(false);
  PageLabel->SetAlignment(taCenter);
  PageLabel->SetBounds(20, 34, 237, 13);
  PageLabel->SetCaption("Printing page:  1");
  PageLabel->SetParent(this);
  CancelButton = new TButton(this);
  CancelButton->SetName("CancelButton");
  CancelButton->SetBounds(101, 72, 75, 25);
  CancelButton->SetCaption("Cancel");
  // Marks the button as the cancel button, so Escape also triggers CancelButtonClick.
  CancelButton->SetCancel(true);
  CancelButton->OnClick = TNotifyEvent(this, &TiPlotPrintProgressForm::CancelButtonClick);
  CancelButton->SetParent(this);
}

// Resets the failure and cancel state on each call, so one window can serve several prints. The
// message is posted before ShowModal, so the modal loop is the first to process it.
bool TiPlotPrintProgressForm::Run(const AnsiString& Title, const std::function<void()>& Work) {
  SetCaption(Title.empty() ? AnsiString("Printing") : "Printing - " + Title);
  FWork = Work;
  FFailure = nullptr;
  FCancelled = false;
  PostMessage(Handle(), WM_PROGRESS_START, 0, 0);
  ShowModal();
  // Clears FWork so that a later start message does nothing when no Run is active.
  FWork = nullptr;
  if (FFailure) std::rethrow_exception(FFailure);
  return !FCancelled;
}

// Pumps pending messages so a Cancel click is handled while the work is running. Without an
// Application nothing is pumped and the current flag is returned.
bool TiPlotPrintProgressForm::Cancelled() {
  if (Application) Application->ProcessMessages();
  return FCancelled;
}

// Setting the modal result here only ends the modal loop once control returns to it, which happens
// after the work has returned from Dispatch.
void TiPlotPrintProgressForm::CancelButtonClick(TObject*) {
  FCancelled = true;
  SetModalResult(mrCancel);
}

// Only the start message is handled here; every other message goes to the base class.
void TiPlotPrintProgressForm::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PROGRESS_START) {
    TForm::Dispatch(Message);
    return;
  }
  // The modal loop would swallow an exception: it is carried past the window.
  try {
    if (FWork) FWork();
  } catch (...) {
    FFailure = std::current_exception();
  }
  // Closes the window when the work ends. A result already set by Cancel is kept. A failed work
  // that was not cancelled ends with mrOk, and Run then raises the stored failure.
  if (GetModalResult() == mrNone) SetModalResult(FCancelled ? mrCancel : mrOk);
}
