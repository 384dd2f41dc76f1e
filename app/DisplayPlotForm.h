// The plot window: a large copy of the main window's plot that zooms, tracks, prints and saves
// and loads plot data files.  The main window fills it when it opens and feeds it while it
// shows; Close answers modal result 2.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "plot/iPlot.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"
#include "themes/ksthemespeedbuttons.h"

class TForm_DisplayPlot : public TForm {
  PL_CLASS(TForm_DisplayPlot)
 public:
  explicit TForm_DisplayPlot(TComponent* AOwner);

  // ---- stored components
  TTeThemeSpeedButton* sbZoomOut = nullptr;
  TTeThemeSpeedButton* sbZoomIn = nullptr;
  TTeThemeSpeedButton* sbZoomRectange = nullptr;
  TTeThemeSpeedButton* sbResume = nullptr;
  TTeThemeSpeedButton* sbTrack = nullptr;
  TTeThemeSpeedButton* sbPrint = nullptr;
  TTeThemeSpeedButton* sbSave = nullptr;
  TTeThemeSpeedButton* TeThemeSpeedButton2 = nullptr;
  TTeThemeSpeedButton* TeThemeSpeedButton1 = nullptr;
  TiPlot* iPlotScanVoltage = nullptr;
  TTeThemeButton* tbCancel = nullptr;
  // The frame's engine, and the Close button's own.
  TTeThemeEngine* TeThemeEngine1 = nullptr;
  TTeThemeEngine* TeThemeEngine2 = nullptr;
  TTeThemeForm* TeThemeForm = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

  // Each acts on the plot's (hidden) toolbar 0 or its first axes.  As the window always paired
  // them, the button hinted "Zoom out" halves the spans and the one hinted "Zoom in" doubles them.
  void sbZoomOutClick(TObject* Sender);
  void sbZoomInClick(TObject* Sender);
  void sbZoomRectangeClick(TObject* Sender);
  void sbResumeClick(TObject* Sender);
  void sbTrackClick(TObject* Sender);
  void sbPrintClick(TObject* Sender);
  void sbSaveClick(TObject* Sender);
  // Load and save a plot data file through the file dialogs (in the program's folder).
  void TeThemeSpeedButton2Click(TObject* Sender);
  void TeThemeSpeedButton1Click(TObject* Sender);
  void FormShow(TObject* Sender);
  void ApplyLanguage();

  // Channels 0 to 2 emptied and given Source's points of the same channels, in index order.
  void CopyPoints(TiPlot* Source);

 protected:
  void Loaded() override;

 private:
  // The buttons' hints show on their row, beside the button: below it, where hints go, they
  // would cover the plot's title, and above it the caption bar.
  void PlaceHintOnButtonRow(THintInfo& Info);
};

extern TForm_DisplayPlot* Form_DisplayPlot;
