/*
 * The plot window: it registers its components and handles its buttons, its files, its hints and
 * its texts. Each zoom, track, print and save button passes its click to the plot's toolbar 0;
 * Resume fits both first axes to the data. Loaded wraps the window procedure of each speed button,
 * so that after the button handles a hint request the hint is moved onto the button row beside it.
 * The file dialogs start in the main window's user folder and report the chosen name back to it.
 * CopyPoints fills channels 0 to 2 from another plot. ApplyLanguage sets the titles, hints and
 * captions from the loaded language, skipping texts that are empty.
 */
#include "app/DisplayPlotForm.h"

#include "app/LoadSource.h"
#include "app/MainForm.h"
#include "platform/ui/Messages.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannel.h"
#include "plot/iPlotToolBar.h"

TForm_DisplayPlot* Form_DisplayPlot = nullptr;

const TClassInfo& TForm_DisplayPlot::ClassInfo() {
  using F = TForm_DisplayPlot;
  static const TClassInfo info = TClassInfo::Of<TForm_DisplayPlot, TForm>("TForm_DisplayPlot")
                                     .Field("sbZoomOut", &F::sbZoomOut)
                                     .Field("sbZoomIn", &F::sbZoomIn)
                                     .Field("sbZoomRectange", &F::sbZoomRectange)
                                     .Field("sbResume", &F::sbResume)
                                     .Field("sbTrack", &F::sbTrack)
                                     .Field("sbPrint", &F::sbPrint)
                                     .Field("sbSave", &F::sbSave)
                                     .Field("TeThemeSpeedButton2", &F::TeThemeSpeedButton2)
                                     .Field("TeThemeSpeedButton1", &F::TeThemeSpeedButton1)
                                     .Field("iPlotScanVoltage", &F::iPlotScanVoltage)
                                     .Field("tbCancel", &F::tbCancel)
                                     .Field("TeThemeEngine1", &F::TeThemeEngine1)
                                     .Field("TeThemeEngine2", &F::TeThemeEngine2)
                                     .Field("TeThemeForm", &F::TeThemeForm)
                                     .Field("OpenDialog1", &F::OpenDialog1)
                                     .Field("SaveDialog1", &F::SaveDialog1)
                                     .Method("sbZoomOutClick", &F::sbZoomOutClick)
                                     .Method("sbZoomInClick", &F::sbZoomInClick)
                                     .Method("sbZoomRectangeClick", &F::sbZoomRectangeClick)
                                     .Method("sbResumeClick", &F::sbResumeClick)
                                     .Method("sbTrackClick", &F::sbTrackClick)
                                     .Method("sbPrintClick", &F::sbPrintClick)
                                     .Method("sbSaveClick", &F::sbSaveClick)
                                     .Method("TeThemeSpeedButton2Click", &F::TeThemeSpeedButton2Click)
                                     .Method("TeThemeSpeedButton1Click", &F::TeThemeSpeedButton1Click)
                                     .Method("FormShow", &F::FormShow);
  return info;
}

TForm_DisplayPlot::TForm_DisplayPlot(TComponent* AOwner) : TForm(AOwner) {}

void TForm_DisplayPlot::Loaded() {
  // The base Loaded comes first so that the streamed buttons exist before their window procedures
  // are wrapped.
  TForm::Loaded();
  for (TTeThemeSpeedButton* button : {sbZoomOut, sbZoomIn, sbZoomRectange, sbResume, sbTrack, sbPrint, sbSave,
                                      TeThemeSpeedButton2, TeThemeSpeedButton1}) {
    if (!button) continue;
    // The previous procedure is captured by value and runs first, so the hint position set after
    // it wins over the one it chose.
    TWndMethod handler = button->WindowProc;
    button->WindowProc = TWndMethod::Lambda([this, handler](TMessage& Message) {
      handler(Message);
      // A hint request carries a pointer to the hint's details in LParam; they are changed in
      // place.
      if (Message.Msg == CM_HINTSHOW) PlaceHintOnButtonRow(*reinterpret_cast<THintInfo*>(Message.LParam));
    });
  }
}

void TForm_DisplayPlot::PlaceHintOnButtonRow(THintInfo& Info) {
  // A 1×1 bitmap only provides a canvas to measure text in the hint font.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.GetCanvas()->SetFont(Screen->GetHintFont());
  // The hint window's size: a line of its text and its frame and margins.
  const int32_t height = scratch.GetCanvas()->TextHeight("Wg") + 2;
  const int32_t width = scratch.GetCanvas()->TextWidth(Info.HintStr) + 8;
  TControl* button = Info.HintControl;
  // The button's top-left corner in screen coordinates, the same coordinates as HintPos.
  const TPoint top = button->ClientToScreen({0, 0});
  // The row sits right under the caption bar and right above the plot: the hint goes on the row,
  // beside its button (to the left where the window ends first), covering neither.
  const int32_t clientRight = ClientToScreen({GetClientWidth(), 0}).X;
  // Centred on the button: a button 24 pixels high and a hint 16 high put the hint 4 pixels below
  // the button's top.
  Info.HintPos.Y = top.Y + (button->Height() - height) / 2;
  Info.HintPos.X = top.X + button->Width() + 2;
  // When the hint would pass the window's right edge it goes to the left of the button, with the
  // same 2-pixel gap.
  if (Info.HintPos.X + width > clientRight) Info.HintPos.X = top.X - width - 2;
}

// Each zoom button does what its hint says: "Zoom out" widens the spans, "Zoom in" narrows them.
void TForm_DisplayPlot::sbZoomOutClick(TObject*) { iPlotScanVoltage->GetToolBar(0)->ClickZoomOut(); }
void TForm_DisplayPlot::sbZoomInClick(TObject*) { iPlotScanVoltage->GetToolBar(0)->ClickZoomIn(); }
void TForm_DisplayPlot::sbZoomRectangeClick(TObject*) { iPlotScanVoltage->GetToolBar(0)->ClickZoomBox(); }

void TForm_DisplayPlot::sbResumeClick(TObject*) {
  // Resume fits both axes to the data instead of using the toolbar's resume, which sbTrackClick
  // uses.
  iPlotScanVoltage->GetXAxis(0)->ZoomToFit();
  iPlotScanVoltage->GetYAxis(0)->ZoomToFit();
}

void TForm_DisplayPlot::sbTrackClick(TObject*) { iPlotScanVoltage->GetToolBar(0)->ClickResume(); }
void TForm_DisplayPlot::sbPrintClick(TObject*) {
  // The print job, and so the PDF file and its title, are named after what the plot shows.
  if (const AnsiString title = Trim(iPlotScanVoltage->GetTitleText()); !title.empty())
    iPlotScanVoltage->SetPrintDocumentName(title);
  // An empty title leaves the document name as it was before.
  iPlotScanVoltage->GetToolBar(0)->ClickPrint();
}
void TForm_DisplayPlot::sbSaveClick(TObject*) { iPlotScanVoltage->GetToolBar(0)->ClickSave(); }

// Both dialogs complete a name typed without an extension to a plot file: the open dialog lists
// only "*.plt", so a file saved under another name could not be loaded again.
void TForm_DisplayPlot::TeThemeSpeedButton2Click(TObject*) {
  OpenDialog1->SetInitialDir(Form_Main->UserFileFolder());
  OpenDialog1->SetDefaultExt("plt");
  if (!OpenDialog1->Execute()) return;
  // The name is remembered before loading, so it is kept even when the load throws.
  Form_Main->RememberUserFile(OpenDialog1->GetFileName());
  iPlotScanVoltage->LoadDataFromFile(OpenDialog1->GetFileName());
}

void TForm_DisplayPlot::TeThemeSpeedButton1Click(TObject*) {
  SaveDialog1->SetInitialDir(Form_Main->UserFileFolder());
  SaveDialog1->SetDefaultExt("plt");
  // The flag is added to the options already set; adding it again on a later click changes
  // nothing.
  SaveDialog1->SetOptions(SaveDialog1->GetOptions() + TOpenOptions{ofOverwritePrompt});
  if (!SaveDialog1->Execute()) return;
  const AnsiString name = SaveDialog1->GetFileName();
  Form_Main->RememberUserFile(name);
  try {
    iPlotScanVoltage->SaveDataToFile(name);
  } catch (const Exception& e) {
    // Only the message is kept: the reason is taken from the message of the caught exception, and
    // the new exception is thrown in place of the caught one.
    throw Exception(
        Form_Main->OwnText(kPlotDataUnwritableText,
                           "The plot data file \"%s\" could not be written (%n). An earlier file of "
                           "that name is left as it was.",
                           name, FileErrorReason(e.Message)));
  }
}

void TForm_DisplayPlot::CopyPoints(TiPlot* Source) {
  // The number of channels is fixed at three; both plots need at least three channels.
  for (int32_t k = 0; k < 3; ++k) {
    TiPlotChannel* from = Source->GetChannel(k);
    TiPlotChannel* to = iPlotScanVoltage->GetChannel(k);
    // Cleared first, so a repeated copy replaces the points instead of adding to them.
    to->Clear();
    for (int32_t i = 0; i < from->GetCount(); ++i) to->AddPointXY(from->GetPointX(i), from->GetPointY(i));
  }
}

void TForm_DisplayPlot::FormShow(TObject*) {
  // The same guard as in the settings window: without a loaded language the stored texts stay.
  if (Form_Main && Form_Main->FLanguageLoaded) ApplyLanguage();
}

void TForm_DisplayPlot::ApplyLanguage() {
  const TLoadSource* texts = Form_Main->LanguageSource();
  iPlotScanVoltage->SetTitleText(texts->GetString(5));
  iPlotScanVoltage->GetYAxis(0)->SetTitle(texts->GetString(6));
  iPlotScanVoltage->GetXAxis(0)->SetTitle(texts->GetString(7));
  tbCancel->SetCaption(AnsiToWide(texts->GetString(28)));
  TeThemeForm->SetCaption(AnsiToWide(texts->GetString(74)));
  // The order has to match the string indices: button i takes hint 75 + i and caption
  // kPlotButtonTexts + i.
  TControl* const hinted[] = {sbZoomOut, sbZoomIn, sbZoomRectange,      sbResume,           sbTrack,
                              sbPrint,   sbSave,   TeThemeSpeedButton2, TeThemeSpeedButton1};
  for (int32_t i = 0; i < 9; ++i) hinted[i]->SetHint(texts->GetString(75 + i));
  // Texts of our own, where the language carries them (an empty one keeps the stored text).
  for (int32_t i = 0; i < 9; ++i)
    if (const AnsiString caption = texts->GetString(kPlotButtonTexts + i); !caption.empty())
      SetControlCaption(hinted[i], caption);
  // Only channels 0 and 1 get titles from the language; channel 2 keeps its stored title.
  for (int32_t k = 0; k < 2; ++k)
    if (const AnsiString title = texts->GetString(33 + k); !title.empty())
      iPlotScanVoltage->GetChannel(k)->SetTitleText(title);
}
