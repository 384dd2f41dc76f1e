// The main window: the instrument's front panel (displays, knobs, keypad, hot keys, switches,
// lamps) over the instrument link, the start-up that opens the link when the window shows, the
// voltage scan, the program list and the GO/NG list with their runs and result tables, the
// parameter files of the toolbar, and the closing that saves "Config.dat".
// The window, its groups, labels, buttons and pages are the themed controls under one engine and
// a themed frame; the keypad, the time-unit lists and the static texts stay plain controls; the
// two lists stand on the system's grid and show the records of the parameter body.
#pragma once

#include <memory>

#include "app/Settings.h"
#include "grid/AdvGrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdEdit.h"
#include "platform/ui/StdLists.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecheckboxs.h"
#include "themes/ksthemeedits.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"
#include "themes/ksthemegroupboxs.h"
#include "themes/ksthemelabels.h"
#include "themes/ksthemespeedbuttons.h"
#include "themes/ksthemespinedit.h"
#include "themes/ksthemestatusbar.h"
#include "themes/ksthemetabs.h"

class TiAnalogOutput;
class TiPlot;
class TiKnob;
class TiSevenSegmentAnalog;
class TiSwitchToggle;
class TiLedRectangle;
class TComPort;
class EComPort;
class TDatabase;
class TTable;
class TFlatPanel;
class TFormResizer;
class TInstrumentLink;
class TLoadSource;

class TForm_Main : public TForm {
  PL_CLASS(TForm_Main)
 public:
  explicit TForm_Main(TComponent* AOwner);
  ~TForm_Main() override;

  // The folder of "Config.dat", "PowerType.dat" and the language files; the program's folder
  // unless set before the window is created.
  static AnsiString& DataFolder();
  // The system language the texts are chosen for; the system's unless set before creation.
  static int32_t& LanguageId();

  // ---- dialogs: the hot-key window, the settings window and the about box
  void tbConfigClick(TObject* Sender);
  void tbHelpClick(TObject* Sender);
  // A right or middle click on a hot key: its two values edited in the hot-key window.
  void EditHotKey(TControl* HotKey);
  // The hot-key window's entries take the knobs' limits.
  void ApplyHotKeyLimits();
  // Name in the program's folder (or the folder DataFolder names).
  AnsiString DataFile(const char* Name) const;
  // Where the dialogs for the user's own files (parameters, plot data) start, with a trailing
  // "/": the folder of the file last chosen in one, else the user's documents folder.
  AnsiString UserFileFolder() const;
  void RememberUserFile(const AnsiString& FileName);
  // The language texts, for the dialogs' show events (when FLanguageLoaded).
  const TLoadSource* LanguageSource() const { return FLoadSource.get(); }
  // One of the program's own texts in the language (kBrowserCaptionText ...), Default without
  // one; "%s", "%n" and "%m" in it are replaced by Value, Name and Model.
  AnsiString OwnText(int32_t Index, const AnsiString& Default, const AnsiString& Value = AnsiString(),
                     const AnsiString& Name = AnsiString(), const AnsiString& Model = AnsiString()) const;
  // Text with "%s", "%n" and "%m" replaced by Value, Name and Model, in one pass (what is put in
  // is never taken for a place).
  static AnsiString FillText(const AnsiString& Text, const AnsiString& Value, const AnsiString& Name,
                             const AnsiString& Model = AnsiString());

  // ---- stored components
  TTeThemeEngine* TeThemeEngine1 = nullptr;
  TTeThemeForm* TeThemeForm = nullptr;
  // Three flat panels, each filling the one around it, hold all the groups.
  TFlatPanel* FlatPanel1 = nullptr;
  TFlatPanel* FlatPanel2 = nullptr;
  TFlatPanel* FlatPanel3 = nullptr;
  TTeThemeGroupBox* TeThemeGroupBox_ToolBar = nullptr;
  TTeThemeGroupBox* TeThemeGroupBox16 = nullptr;
  TiPlot* iPlotVoltage_Current = nullptr;
  TTeThemeGroupBox* TeThemeGroupBox6 = nullptr;
  TTeThemeGroupBox* TeThemeGroupBox9 = nullptr;
  TTeThemeGroupBox* TeThemeGroupBoxCtrl = nullptr;
  TTeThemeGroupBox* TeThemeGroupBoxFastKey = nullptr;
  TTeThemeGroupBox* TeThemeGroupBox_SetValue = nullptr;
  TTeThemeGroupBox* TeThemeGroupBox11 = nullptr;
  TTeThemePageControl* TeThemePageControl1 = nullptr;
  TTeThemeButton* tbConfig = nullptr;
  TTeThemeButton* tbHelp = nullptr;
  TTeThemeButton* tbSave = nullptr;
  TTeThemeButton* tbOpen = nullptr;
  TiKnob* iKnob_Voltage = nullptr;
  TiKnob* iKnob_Current = nullptr;
  TiSevenSegmentAnalog* iSevenSegmentAnalog_PresentVoltage = nullptr;
  TiSevenSegmentAnalog* iSevenSegmentAnalog_SteupVoltage = nullptr;
  TiSevenSegmentAnalog* iSevenSegmentAnalog_PresentCurrent = nullptr;
  TiSevenSegmentAnalog* iSevenSegmentAnalog_SteupCurrent = nullptr;
  TiSevenSegmentAnalog* iSevenSegmentAnalog_DVM = nullptr;
  TiSevenSegmentAnalog* iSevenSegmentAnalog_EnterValue = nullptr;
  TiSwitchToggle* iSwitchToggle_OutputOnOff = nullptr;
  TiSwitchToggle* iSwitchToggle_SensOnOff = nullptr;
  TiLedRectangle* iLedRectangleRx = nullptr;
  TiLedRectangle* iLedRectangleTx = nullptr;
  TTeThemeRadioButton* TeThemeRadioButton3 = nullptr;
  TTeThemeRadioButton* TeThemeRadioButton4 = nullptr;
  TTeThemeSpeedButton* tbFastKey[kHotKeyCount] = {};
  TTeThemeLabel* TeThemeLabel3 = nullptr;
  TTeThemeLabel* TeThemeLabel4 = nullptr;
  TTeThemeLabel* TeThemeLabel5 = nullptr;
  TTeThemeLabel* TeThemeLabel6 = nullptr;
  TTeThemeLabel* TeThemeLabel8 = nullptr;
  TTeThemeLabel* TeThemeLabel9 = nullptr;
  TTeThemeLabel* TeThemeLabel10 = nullptr;
  TTeThemeLabel* TeThemeLabel11 = nullptr;
  TTeThemeLabel* TeThemeLabel12 = nullptr;
  TTeThemeLabel* TeThemeLabel15 = nullptr;
  TStaticText* StaticText16 = nullptr;
  TButton* Button17 = nullptr;
  TButton* Button26 = nullptr;
  TTeThemeStatusBar* TeThemeStatusBar = nullptr;
  TPanel* Panel_ScanVoltageCommandPanel = nullptr;
  TPanel* Panel_RunProgramPanel = nullptr;
  TPanel* Panel_GoNGRun = nullptr;
  TTimer* Timer_OverTime = nullptr;
  TComPort* PowerComPort = nullptr;
  TFormResizer* FormResizer = nullptr;
  // voltage scan
  TStaticText* StaticText22 = nullptr;
  TStaticText* StaticText23 = nullptr;
  TStaticText* StaticText24 = nullptr;
  TStaticText* StaticText25 = nullptr;
  TiAnalogOutput* iAnalogOutput_ScanVoltStart = nullptr;
  TiAnalogOutput* iAnalogOutput_ScanVoltStop = nullptr;
  TiAnalogOutput* iAnalogOutput_ScanVoltStep = nullptr;
  TiAnalogOutput* iAnalogOutput_ScanVoltDelay = nullptr;
  TTeThemeSpeedButton* TeThemeButton_VoltScanRun = nullptr;
  TTeThemeSpeedButton* TeThemeButton_VoltScanStop = nullptr;
  TTimer* Timer_VoltScan = nullptr;
  // program list
  TStaticText* StaticText27 = nullptr;
  TComboBox* ComboBox_ProgramTimeUnits = nullptr;
  TTeThemeRadioGroup* TeThemeRadioGroupRun = nullptr;
  TAdvStringGrid* TeThemeStringGridList = nullptr;
  TPopupMenu* PopupMenuList = nullptr;
  TMenuItem* MenuListItemAppend = nullptr;
  TMenuItem* MenuListItemInsert = nullptr;
  TMenuItem* MenuListItemDelete = nullptr;
  TTeThemeSpinEdit* TeThemeSpinEdit = nullptr;
  TTeThemeLabel* Label_RunTimes = nullptr;
  TTeThemeButton* TeThemeButton_RunPorgramRun = nullptr;
  TTeThemeButton* TeThemeButton_RunProgramStop = nullptr;
  TTimer* Timer_RunProgram = nullptr;
  // GO/NG list
  TStaticText* StaticText28 = nullptr;
  TComboBox* ComboBox_GoNGTimeUnits = nullptr;
  TAdvStringGrid* TeThemeStringGridGoNg = nullptr;
  TPopupMenu* PopupMenuGoNg = nullptr;
  TMenuItem* MenuItemGoNgAppend = nullptr;
  TMenuItem* MenuItemGoNgInsert = nullptr;
  TMenuItem* MenuItemGoNgDelete = nullptr;
  TTeThemeLabel* TeThemeLabel16 = nullptr;
  TTeThemeEdit* TeThemeEdit2 = nullptr;
  TTeThemeButton* TeThemeButton_GoNGRun = nullptr;
  TTeThemeButton* TeThemeButton_GoNGStop = nullptr;
  TTeThemeButton* TeThemeButton_ReportOperation = nullptr;
  TTimer* Timer_RunGoNG = nullptr;
  TDatabase* GoNGDatabase = nullptr;
  TTable* GoNGTable = nullptr;
  // parameter files
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;

  // ---- window events
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  // Scales the layout (the form resizer), then fits what the scaling cannot: the hot keys'
  // captions.  The lists fit their columns whenever their size changes.
  void FormResize(TObject* Sender);
  void TeThemePageControl1Change(TObject* Sender);
  void iPlotVoltage_CurrentDblClick(TObject* Sender);

  // ---- plot feed
  // The three present values (voltage, current, DVM) added to channels 0, 1 and 2 of the main
  // plot, each at the seconds since its channel was made; after every measurement reply.
  void AddPlotPoints();

  // ---- front panel
  void EnablePanel(bool Enabled);
  void LoadPowerType(const AnsiString& Model);
  void iKnob_VoltagePositionChangeFinished(TObject* Sender);
  void iKnob_CurrentPositionChangeFinished(TObject* Sender);
  void iSwitchToggle_OutputOnOffChange(TObject* Sender);
  void iSwitchToggle_SensOnOffChange(TObject* Sender);
  void Button14Click(TObject* Sender);
  void Button25Click(TObject* Sender);
  void Button17Click(TObject* Sender);
  void Button26Click(TObject* Sender);
  void tbFastKey1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);

  // A run needs the instrument: without an open port, or while no reply came for the reply
  // time-out (the status bar says that the instrument does not answer), the user is told so and
  // what to do, and true is answered (the run does not start).
  bool InstrumentMissing();

  // ---- voltage scan
  // A delay that gives no usable timer interval is refused (EConvertError) before anything runs.
  void TeThemeButton_VoltScanRunClick(TObject* Sender);
  void TeThemeButton_VoltScanStopClick(TObject* Sender);
  void Timer_VoltScanTimer(TObject* Sender);
  double FScanValue = 0;

  // ---- program list
  // A run checks every row first: a row that would fail (no number, a voltage or current
  // outside 0 to the knob's limit, a time that is no whole number or gives no timer interval)
  // is refused with a message naming it, and nothing starts.
  void TeThemeButton_RunPorgramRunClick(TObject* Sender);
  void TeThemeButton_RunProgramStopClick(TObject* Sender);
  void Timer_RunProgramTimer(TObject* Sender);
  void TeThemeRadioGroupRunClick(TObject* Sender);
  void TeThemeStringGridListKeyPress(TObject* Sender, char& Key);
  void TeThemeStringGridListCanEditCell(TObject* Sender, int32_t ARow, int32_t ACol, bool& CanEdit);
  void TeThemeStringGridListEditingDone(TObject* Sender);
  void TeThemeStringGridListGetCellColor(TObject* Sender, int32_t ARow, int32_t ACol, TGridDrawState AState,
                                         TBrush* ABrush, TFont* AFont);
  void TeThemeStringGridListGetAlignment(TObject* Sender, int32_t ARow, int32_t ACol, TAlignment& HAlign,
                                         TVAlignment& VAlign);
  void MenuListItemAppendClick(TObject* Sender);
  void MenuListItemInsertClick(TObject* Sender);
  // The last row stays: a list without rows has nothing to run or to store.
  void MenuListItemDeleteClick(TObject* Sender);
  void RenumberListRows();
  // The passes a "Custom" run makes: the pass-count entry's value within its 2 to 10000.
  int32_t PassCount();
  int32_t FStepIndex = 0;
  int32_t FStepCount = 0;
  int32_t FPassNumber = 0;

  // ---- GO/NG list and result tables
  // The rows and the table name are checked before anything runs, as for the program list.
  void TeThemeButton_GoNGRunClick(TObject* Sender);
  // A stop by the user writes no results.
  void TeThemeButton_GoNGStopClick(TObject* Sender);
  // At its last step's end the results are written; when steps got no reading (the instrument
  // stopped answering) the user is told which and asked first whether to write them.
  void Timer_RunGoNGTimer(TObject* Sender);
  // Says once per run, at once, that the instrument does not answer while a GO/NG run goes on.
  void TellGoNGSilence();
  bool GoNGResultsWanted();
  bool FGoNGSilenceTold = false;
  TTimer* FGoNGNotice = nullptr;
  // The notice of the running GO/NG run as it was shown; it goes when the run ends, open or
  // waiting, so that it never outlives the run nor covers the question at its end.
  AnsiString FGoNGNoticeText;
  void EndGoNGNotice();
  // Judges the present current against the running step's limits (both inclusive).
  void JudgeGoNGStep();
  void TeThemeStringGridGoNgKeyPress(TObject* Sender, char& Key);
  void TeThemeStringGridGoNgCanEditCell(TObject* Sender, int32_t ARow, int32_t ACol, bool& CanEdit);
  void TeThemeStringGridGoNgEditingDone(TObject* Sender);
  void TeThemeStringGridGoNgGetCellColor(TObject* Sender, int32_t ARow, int32_t ACol, TGridDrawState AState,
                                         TBrush* ABrush, TFont* AFont);
  void TeThemeStringGridGoNgGetAlignment(TObject* Sender, int32_t ARow, int32_t ACol, TAlignment& HAlign,
                                         TVAlignment& VAlign);
  void MenuItemGoNgAppendClick(TObject* Sender);
  void MenuItemGoNgInsertClick(TObject* Sender);
  void MenuItemGoNgDeleteClick(TObject* Sender);
  void RenumberGoNGRows();
  // Writes every data row into the table TeThemeEdit2 names, in one transaction: a failure
  // leaves the table as it was.
  void SaveGoNGResults();
  void CreateGoNGTable(const AnsiString& Path);
  void TeThemeButton_ReportOperationClick(TObject* Sender);

  // ---- settings
  void InitDefaults();
  void LoadParameters(const AnsiString& FileName);
  void SaveParameters(const AnsiString& FileName);
  void tbSaveClick(TObject* Sender);
  void tbOpenClick(TObject* Sender);
  void ApplyLanguage();
  void ApplyOwnTexts(const TLoadSource* Texts);

  TInstrumentLink* Link() const { return FLink; }
  TLinkSettings FLinkSettings;
  TParameterBody FBody;
  bool FLanguageLoaded = false;
  // "Config.dat" was there but could not be read: it is kept as "Config.dat.bad" before the
  // close writes a new one.
  bool FConfigUnreadable = false;
  // Closing began: the window takes no more commands (CommandGate), and the port's errors go to
  // the standard error stream from now on.
  bool FClosing = false;
  // The application's exception and message handlers before the window took its own.
  TExceptionEvent FOnExceptionBefore;
  TMessageEvent FOnMessageBefore;
  // The one place the window's commands pass on their way from the queue: once closing began,
  // what would start one is dropped (clicks and keys on the window, its system menu and close
  // box, the choices of its menus), so nothing opens or runs while the close waits.
  void CommandGate(MSG& Msg, bool& Handled);
  bool FReportsInstalled = false;
  // The instrument is gone (the port failed or a reply did not come) and has not answered since;
  // its loss was told in a box.
  bool FInstrumentGone = false;
  bool FLossTold = false;
  // The model the instrument last identified itself as.
  AnsiString FModel;
  // The port's errors: one box per loss, saying in words what happened to the port and what to
  // do; the window shows the instrument gone.  Other errors go on to the handler before.
  void ReportException(TObject* Sender, Exception* E);
  // What the user is told of a port error, in the window's language: the port missing, held by
  // another program, not allowed to this user, or the instrument gone from it (or, for any other
  // failure, that it cannot be used); then the port's own message on a line of its own.
  AnsiString PortErrorText(const EComPort& E) const;
  // Gone: the status bar says that the instrument does not answer, the lamps off; back: the
  // power type shown again.
  void ShowInstrumentGone(bool Gone);
  // The status bar's words while the instrument does not answer; a run refused then starts with
  // them.
  AnsiString NotAnsweringText() const;
  AnsiString FRunTimesPrefix = "Run Times";
  AnsiString FPowerTypePrefix = "Power Type:";
  AnsiString FUserFileFolder;
  AnsiString FEntryText = "0";
  bool FEntryDone = false;

 private:
  void ApplyKnobSteps();
  // Every column of the list in view without sideways scrolling, each as wide as its header.
  void FitListColumns(TAdvStringGrid* Grid);
  // The hot key's caption in the group's font, or smaller until it fits the key.
  void FitHotKeyCaption(TTeThemeSpeedButton* Key);
  // A hot key's caption and hint, fitted to the key.
  void SetHotKeyCaption(TTeThemeSpeedButton* Key, const AnsiString& Text);
  void ShowScanValues();
  void ShowProgramList();
  void ShowGoNGList();
  void EnableOtherRuns(bool Enabled);
  // Whether a run's timer is on (the lists are not changed under a run).
  bool ListRunActive() const;
  void LinkSetVoltage(TObject* Sender, double Value, bool Written);
  void LinkSetCurrent(TObject* Sender, double Value, bool Written);

  TInstrumentLink* FLink = nullptr;
  std::unique_ptr<TLoadSource> FLoadSource;
};

// A control's caption as single-byte text, and a caption given to it: a themed control holds it
// as its wide caption, a plain one as its text.
AnsiString ControlCaption(const TControl* Control);
void SetControlCaption(TControl* Control, const AnsiString& Text);

// The program's main window (the dialogs reach its settings and language through it).
extern TForm_Main* Form_Main;
// One of the program's own texts in the main window's language (TForm_Main::OwnText); Default
// filled in while there is no main window.
AnsiString ProgramText(int32_t Index, const AnsiString& Default, const AnsiString& Value = AnsiString(),
                       const AnsiString& Name = AnsiString(), const AnsiString& Model = AnsiString());

// The program's start before its windows: the framework's application object, titled with the
// product's name (every message box of the program is captioned with it), the themes the windows'
// engines find by name, and the report's password prompt.
void InitializeProgram();
