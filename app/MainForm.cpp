/*
 * Is the instrument's main window. It creates the instrument link and routes its events to the
 * displays, knobs, lamps and plot, and it turns knob, keypad, hot-key and switch actions into
 * command lines appended to the link's queue. Three timed runs (voltage scan, program list, GO/NG
 * list) each queue one step per timer tick, and FLink->FRunActive and FGoNGActive tell the link
 * and the list handlers that a run is on. FBody holds the list rows beside the grids, and each
 * edit keeps the two in step. FormCreate builds the link and reads the settings before the
 * language, FormShow starts the link, and FormClose stops the runs, closes the link and only then
 * saves.
 */
#include "app/MainForm.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "app/AboutForm.h"
#include "app/Commands.h"
#include "app/ConfigForm.h"
#include "app/DisplayPlotForm.h"
#include "app/Easysize.h"
#include "app/FastKeyForm.h"
#include "app/GoNGTableForm.h"
#include "app/InstrumentLink.h"
#include "app/LoadSource.h"
#include "app/PowerType.h"
#include "app/TFlatPanelUnit.h"
#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SysUtils.h"
#include "platform/ui/Consts.h"
#include "platform/ui/Messages.h"
#include "plot/iPlot.h"
#include "plot/iPlotAxis.h"
#include "plot/iPlotChannel.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_StrTab.h"
#include "report/FR_passw.h"
#include "serial/CPort.h"
#include "widgets/iAnalogOutput.h"
#include "widgets/iKnob.h"
#include "widgets/iLedRectangle.h"
#include "widgets/iSevenSegmentAnalog.h"
#include "widgets/iSwitchToggle.h"

// Built once, on the first call, as a function-local static: it lists the window's designed fields
// and event handlers under their names, with TForm as the base.
const TClassInfo& TForm_Main::ClassInfo() {
  using F = TForm_Main;
  static const TClassInfo info =
      TClassInfo::Of<TForm_Main, TForm>("TForm_Main")
          .Field("TeThemeEngine1", &F::TeThemeEngine1)
          .Field("TeThemeForm", &F::TeThemeForm)
          .Field("FlatPanel1", &F::FlatPanel1)
          .Field("FlatPanel2", &F::FlatPanel2)
          .Field("FlatPanel3", &F::FlatPanel3)
          .Field("TeThemeGroupBox_ToolBar", &F::TeThemeGroupBox_ToolBar)
          .Field("TeThemeGroupBox16", &F::TeThemeGroupBox16)
          .Field("iPlotVoltage_Current", &F::iPlotVoltage_Current)
          .Field("TeThemeGroupBox6", &F::TeThemeGroupBox6)
          .Field("TeThemeGroupBox9", &F::TeThemeGroupBox9)
          .Field("TeThemeGroupBoxCtrl", &F::TeThemeGroupBoxCtrl)
          .Field("TeThemeGroupBoxFastKey", &F::TeThemeGroupBoxFastKey)
          .Field("TeThemeGroupBox_SetValue", &F::TeThemeGroupBox_SetValue)
          .Field("TeThemeGroupBox11", &F::TeThemeGroupBox11)
          .Field("TeThemePageControl1", &F::TeThemePageControl1)
          .Field("tbConfig", &F::tbConfig)
          .Field("tbHelp", &F::tbHelp)
          .Field("tbSave", &F::tbSave)
          .Field("tbOpen", &F::tbOpen)
          .Field("iKnob_Voltage", &F::iKnob_Voltage)
          .Field("iKnob_Current", &F::iKnob_Current)
          .Field("iSevenSegmentAnalog_PresentVoltage", &F::iSevenSegmentAnalog_PresentVoltage)
          .Field("iSevenSegmentAnalog_SteupVoltage", &F::iSevenSegmentAnalog_SteupVoltage)
          .Field("iSevenSegmentAnalog_PresentCurrent", &F::iSevenSegmentAnalog_PresentCurrent)
          .Field("iSevenSegmentAnalog_SteupCurrent", &F::iSevenSegmentAnalog_SteupCurrent)
          .Field("iSevenSegmentAnalog_DVM", &F::iSevenSegmentAnalog_DVM)
          .Field("iSevenSegmentAnalog_EnterValue", &F::iSevenSegmentAnalog_EnterValue)
          .Field("iSwitchToggle_OutputOnOff", &F::iSwitchToggle_OutputOnOff)
          .Field("iSwitchToggle_SensOnOff", &F::iSwitchToggle_SensOnOff)
          .Field("iLedRectangleRx", &F::iLedRectangleRx)
          .Field("iLedRectangleTx", &F::iLedRectangleTx)
          .Field("TeThemeRadioButton3", &F::TeThemeRadioButton3)
          .Field("TeThemeRadioButton4", &F::TeThemeRadioButton4)
          .Field("TeThemeLabel3", &F::TeThemeLabel3)
          .Field("TeThemeLabel4", &F::TeThemeLabel4)
          .Field("TeThemeLabel5", &F::TeThemeLabel5)
          .Field("TeThemeLabel6", &F::TeThemeLabel6)
          .Field("TeThemeLabel8", &F::TeThemeLabel8)
          .Field("TeThemeLabel9", &F::TeThemeLabel9)
          .Field("TeThemeLabel10", &F::TeThemeLabel10)
          .Field("TeThemeLabel11", &F::TeThemeLabel11)
          .Field("TeThemeLabel12", &F::TeThemeLabel12)
          .Field("TeThemeLabel15", &F::TeThemeLabel15)
          .Field("StaticText16", &F::StaticText16)
          .Field("Button17", &F::Button17)
          .Field("Button26", &F::Button26)
          .Field("TeThemeStatusBar", &F::TeThemeStatusBar)
          .Field("Panel_ScanVoltageCommandPanel", &F::Panel_ScanVoltageCommandPanel)
          .Field("Panel_RunProgramPanel", &F::Panel_RunProgramPanel)
          .Field("Panel_GoNGRun", &F::Panel_GoNGRun)
          .Field("Timer_OverTime", &F::Timer_OverTime)
          .Field("PowerComPort", &F::PowerComPort)
          .Field("FormResizer", &F::FormResizer)
          .Field("StaticText22", &F::StaticText22)
          .Field("StaticText23", &F::StaticText23)
          .Field("StaticText24", &F::StaticText24)
          .Field("StaticText25", &F::StaticText25)
          .Field("iAnalogOutput_ScanVoltStart", &F::iAnalogOutput_ScanVoltStart)
          .Field("iAnalogOutput_ScanVoltStop", &F::iAnalogOutput_ScanVoltStop)
          .Field("iAnalogOutput_ScanVoltStep", &F::iAnalogOutput_ScanVoltStep)
          .Field("iAnalogOutput_ScanVoltDelay", &F::iAnalogOutput_ScanVoltDelay)
          .Field("TeThemeButton_VoltScanRun", &F::TeThemeButton_VoltScanRun)
          .Field("TeThemeButton_VoltScanStop", &F::TeThemeButton_VoltScanStop)
          .Field("Timer_VoltScan", &F::Timer_VoltScan)
          .Field("StaticText27", &F::StaticText27)
          .Field("ComboBox_ProgramTimeUnits", &F::ComboBox_ProgramTimeUnits)
          .Field("TeThemeRadioGroupRun", &F::TeThemeRadioGroupRun)
          .Field("TeThemeStringGridList", &F::TeThemeStringGridList)
          .Field("PopupMenuList", &F::PopupMenuList)
          .Field("MenuListItemAppend", &F::MenuListItemAppend)
          .Field("MenuListItemInsert", &F::MenuListItemInsert)
          .Field("MenuListItemDelete", &F::MenuListItemDelete)
          .Field("TeThemeSpinEdit", &F::TeThemeSpinEdit)
          .Field("Label_RunTimes", &F::Label_RunTimes)
          .Field("TeThemeButton_RunPorgramRun", &F::TeThemeButton_RunPorgramRun)
          .Field("TeThemeButton_RunProgramStop", &F::TeThemeButton_RunProgramStop)
          .Field("Timer_RunProgram", &F::Timer_RunProgram)
          .Field("StaticText28", &F::StaticText28)
          .Field("ComboBox_GoNGTimeUnits", &F::ComboBox_GoNGTimeUnits)
          .Field("TeThemeStringGridGoNg", &F::TeThemeStringGridGoNg)
          .Field("PopupMenuGoNg", &F::PopupMenuGoNg)
          .Field("MenuItemGoNgAppend", &F::MenuItemGoNgAppend)
          .Field("MenuItemGoNgInsert", &F::MenuItemGoNgInsert)
          .Field("MenuItemGoNgDelete", &F::MenuItemGoNgDelete)
          .Field("TeThemeLabel16", &F::TeThemeLabel16)
          .Field("TeThemeEdit2", &F::TeThemeEdit2)
          .Field("TeThemeButton_GoNGRun", &F::TeThemeButton_GoNGRun)
          .Field("TeThemeButton_GoNGStop", &F::TeThemeButton_GoNGStop)
          .Field("TeThemeButton_ReportOperation", &F::TeThemeButton_ReportOperation)
          .Field("Timer_RunGoNG", &F::Timer_RunGoNG)
          .Field("GoNGDatabase", &F::GoNGDatabase)
          .Field("GoNGTable", &F::GoNGTable)
          .Field("OpenDialog", &F::OpenDialog)
          .Field("SaveDialog", &F::SaveDialog)
          .Method("FormCreate", &F::FormCreate)
          .Method("FormShow", &F::FormShow)
          .Method("FormClose", &F::FormClose)
          .Method("FormResize", &F::FormResize)
          .Method("TeThemePageControl1Change", &F::TeThemePageControl1Change)
          .Method("iPlotVoltage_CurrentDblClick", &F::iPlotVoltage_CurrentDblClick)
          .Method("tbConfigClick", &F::tbConfigClick)
          .Method("tbHelpClick", &F::tbHelpClick)
          .Method("iKnob_VoltagePositionChangeFinished", &F::iKnob_VoltagePositionChangeFinished)
          .Method("iKnob_CurrentPositionChangeFinished", &F::iKnob_CurrentPositionChangeFinished)
          .Method("iSwitchToggle_OutputOnOffChange", &F::iSwitchToggle_OutputOnOffChange)
          .Method("iSwitchToggle_SensOnOffChange", &F::iSwitchToggle_SensOnOffChange)
          .Method("Button14Click", &F::Button14Click)
          .Method("Button25Click", &F::Button25Click)
          .Method("Button17Click", &F::Button17Click)
          .Method("Button26Click", &F::Button26Click)
          .Method("tbFastKey1MouseDown", &F::tbFastKey1MouseDown)
          .Method("TeThemeButton_VoltScanRunClick", &F::TeThemeButton_VoltScanRunClick)
          .Method("TeThemeButton_VoltScanStopClick", &F::TeThemeButton_VoltScanStopClick)
          .Method("Timer_VoltScanTimer", &F::Timer_VoltScanTimer)
          .Method("TeThemeButton_RunPorgramRunClick", &F::TeThemeButton_RunPorgramRunClick)
          .Method("TeThemeButton_RunProgramStopClick", &F::TeThemeButton_RunProgramStopClick)
          .Method("Timer_RunProgramTimer", &F::Timer_RunProgramTimer)
          .Method("TeThemeRadioGroupRunClick", &F::TeThemeRadioGroupRunClick)
          .Method("TeThemeStringGridListKeyPress", &F::TeThemeStringGridListKeyPress)
          .Method("TeThemeStringGridListCanEditCell", &F::TeThemeStringGridListCanEditCell)
          .Method("TeThemeStringGridListEditingDone", &F::TeThemeStringGridListEditingDone)
          .Method("TeThemeStringGridListGetCellColor", &F::TeThemeStringGridListGetCellColor)
          .Method("TeThemeStringGridListGetAlignment", &F::TeThemeStringGridListGetAlignment)
          .Method("MenuListItemAppendClick", &F::MenuListItemAppendClick)
          .Method("MenuListItemInsertClick", &F::MenuListItemInsertClick)
          .Method("MenuListItemDeleteClick", &F::MenuListItemDeleteClick)
          .Method("TeThemeButton_GoNGRunClick", &F::TeThemeButton_GoNGRunClick)
          .Method("TeThemeButton_GoNGStopClick", &F::TeThemeButton_GoNGStopClick)
          .Method("Timer_RunGoNGTimer", &F::Timer_RunGoNGTimer)
          .Method("TeThemeStringGridGoNgKeyPress", &F::TeThemeStringGridGoNgKeyPress)
          .Method("TeThemeStringGridGoNgCanEditCell", &F::TeThemeStringGridGoNgCanEditCell)
          .Method("TeThemeStringGridGoNgEditingDone", &F::TeThemeStringGridGoNgEditingDone)
          .Method("TeThemeStringGridGoNgGetCellColor", &F::TeThemeStringGridGoNgGetCellColor)
          .Method("TeThemeStringGridGoNgGetAlignment", &F::TeThemeStringGridGoNgGetAlignment)
          .Method("MenuItemGoNgAppendClick", &F::MenuItemGoNgAppendClick)
          .Method("MenuItemGoNgInsertClick", &F::MenuItemGoNgInsertClick)
          .Method("MenuItemGoNgDeleteClick", &F::MenuItemGoNgDeleteClick)
          .Method("TeThemeButton_ReportOperationClick", &F::TeThemeButton_ReportOperationClick)
          .Method("tbSaveClick", &F::tbSaveClick)
          .Method("tbOpenClick", &F::tbOpenClick);
  return info;
}

// Stays null until the window is made; ProgramText then falls back to FillText on the English
// default.
TForm_Main* Form_Main = nullptr;

// For each report window text id that EngineWindowText knows, the text is replaced by the UiText
// of its English form; ids it does not know keep the report's own text.
void InitializeProgram() {
  Application->Initialize();
  Application->SetTitle("RZ4180");
  RegisterThemeClasses();
  frPasswordPrompt = frPasswordDialog;
  // The report's windows (preview, print dialog, progress) speak as the platform's dialogs beside
  // them do, from the message catalogue; its formats and other texts stay as the report has them.
  LocaleInstance()->OnTranslate = TfrTranslateEvent::Lambda([](int32_t Id, AnsiString& Text) {
    if (const char* english = EngineWindowText(uint32_t(Id))) Text = UiText(english);
  });
}

TForm_Main::TForm_Main(TComponent* AOwner) : TForm(AOwner) {}

// Puts back the application's handlers only when FormCreate installed this window's own, so a
// window destroyed before that leaves them alone.
TForm_Main::~TForm_Main() {
  if (FReportsInstalled && Application) {
    Application->OnException = FOnExceptionBefore;
    Application->OnMessage = FOnMessageBefore;
  }
}

// Empty means the program's folder, as DataFile shows.
AnsiString& TForm_Main::DataFolder() {
  static AnsiString folder;
  return folder;
}

// -1 means the system's default language; FormCreate reads it before it makes the TLoadSource.
int32_t& TForm_Main::LanguageId() {
  static int32_t id = -1;
  return id;
}

// With no data folder set, DataFile("Config.dat") is the program's folder, a path delimiter and
// "Config.dat"; DataFile("") gives the folder itself with its delimiter.
AnsiString TForm_Main::DataFile(const char* Name) const {
  AnsiString folder = DataFolder().empty() ? ProgramFolder() : DataFolder();
  return IncludeTrailingPathDelimiter(folder) + Name;
}

// Tries the folder of the last file chosen first, then the user's documents, and only then the
// data folder.
AnsiString TForm_Main::UserFileFolder() const {
  if (!FUserFileFolder.empty()) return IncludeTrailingPathDelimiter(FUserFileFolder);
  // The program's folder is no place for the user's files (often not even writable).
  const AnsiString documents = UserDocumentsFolder();
  return documents.empty() ? DataFile("") : IncludeTrailingPathDelimiter(documents);
}

void TForm_Main::RememberUserFile(const AnsiString& FileName) { FUserFileFolder = ExtractFileDir(FileName); }

// The language text is used only once LoadStrings succeeded; otherwise, or when the file leaves
// that index empty, Default is filled in.
AnsiString TForm_Main::OwnText(int32_t Index, const AnsiString& Default, const AnsiString& Value,
                               const AnsiString& Name, const AnsiString& Model) const {
  return FillText(FLanguageLoaded && FLoadSource ? FLoadSource->OwnText(Index, Default) : Default, Value,
                  Name, Model);
}

// Can be called before the main window exists, for instance by the list cell checks, and then
// fills the English default.
AnsiString ProgramText(int32_t Index, const AnsiString& Default, const AnsiString& Value,
                       const AnsiString& Name, const AnsiString& Model) {
  return Form_Main ? Form_Main->OwnText(Index, Default, Value, Name, Model)
                   : TForm_Main::FillText(Default, Value, Name, Model);
}

// A single pass that does not scan replacements again, so a Value that itself holds "%n" stays
// literal. "Row %s: %n" with Value "3" and Name "voltage" gives "Row 3: voltage". A "%" followed
// by another character is copied as it stands: "%%s" gives "%" followed by Value.
AnsiString TForm_Main::FillText(const AnsiString& Text, const AnsiString& Value, const AnsiString& Name,
                                const AnsiString& Model) {
  AnsiString out;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char next = i + 1 < Text.size() ? Text[i + 1] : '\0';
    if (Text[i] == '%' && (next == 's' || next == 'n' || next == 'm')) {
      out += next == 's' ? Value : next == 'n' ? Name : Model;
      ++i;
    } else {
      out += Text[i];
    }
  }
  return out;
}

// ================================================================================ start-up =====

void TForm_Main::FormCreate(TObject*) {
  // Finds the hot keys by the names tbFastKey1 to tbFastKey<kHotKeyCount>; a name not found leaves
  // a null entry, and each later use checks for it.
  for (int i = 0; i < kHotKeyCount; ++i)
    tbFastKey[i] = dynamic_cast<TTeThemeSpeedButton*>(FindComponent("tbFastKey" + IntToStr(i + 1)));

  // The link drives the designed port, with Timer_OverTime as its reply timer.
  FLink = new TInstrumentLink(this, PowerComPort, Timer_OverTime);
  FLink->OnEnablePanel = TLinkStateEvent::Lambda([this](TObject*, bool on) { EnablePanel(on); });
  // Any received line shows the instrument is there again, so the gone state is cleared before the
  // lamp toggles.
  FLink->OnRxLamp = TNotifyEvent::Lambda([this](TObject*) {
    if (FInstrumentGone) ShowInstrumentGone(false);
    iLedRectangleRx->SetActive(!iLedRectangleRx->GetActive());
  });
  FLink->OnTxLamp = TNotifyEvent::Lambda([this](TObject*) {
    // Tries to reach an instrument that is gone do not light the lamp.
    if (!FInstrumentGone) iLedRectangleTx->SetActive(!iLedRectangleTx->GetActive());
  });
  // The model is kept for the status bar to show again after a loss; LoadPowerType may raise when
  // the model table cannot be read.
  FLink->OnIdentify = TLinkTextEvent::Lambda([this](TObject*, const AnsiString& model) {
    FModel = model;
    TeThemeStatusBar->GetPanels()->GetItem(0)->SetText(AnsiToWide(FPowerTypePrefix + model));
    LoadPowerType(model);
  });
  FLink->OnOutputState =
      TLinkStateEvent::Lambda([this](TObject*, bool on) { iSwitchToggle_OutputOnOff->SetActive(on); });
  FLink->OnSetVoltage = TLinkSetValueEvent(this, &TForm_Main::LinkSetVoltage);
  FLink->OnSetCurrent = TLinkSetValueEvent(this, &TForm_Main::LinkSetCurrent);
  FLink->OnMeasuredVoltage = TLinkValueEvent::Lambda([this](TObject*, double v) {
    iSevenSegmentAnalog_PresentVoltage->SetValue(v);
    AddPlotPoints();
  });
  FLink->OnMeasuredCurrent = TLinkValueEvent::Lambda([this](TObject*, double v) {
    iSevenSegmentAnalog_PresentCurrent->SetValue(v);
    AddPlotPoints();
    // Each measured current while a GO/NG run is on judges the current step again, so the last
    // reading before the next tick is the one that stands in the grid.
    if (FLink->FGoNGActive) JudgeGoNGStep();
  });
  // Said from the message loop: the link may be inside a delivery its event thread waits for.
  FGoNGNotice = new TTimer(this);
  // A one-shot timer: it starts disabled, and its first tick disables it again before the notice
  // box is shown.
  FGoNGNotice->SetEnabled(false);
  FGoNGNotice->SetInterval(10);
  FGoNGNotice->SetOnTimer(TNotifyEvent::Lambda([this](TObject*) {
    FGoNGNotice->SetEnabled(false);
    if (FLink->FGoNGActive) TellGoNGSilence();
  }));
  // Only the first silence of a GO/NG run schedules the notice; TeThemeButton_GoNGRunClick resets
  // FGoNGSilenceTold for the next run.
  FLink->OnSilent = TNotifyEvent::Lambda([this](TObject*) {
    ShowInstrumentGone(true);
    if (FLink->FGoNGActive && !FGoNGSilenceTold) FGoNGNotice->SetEnabled(true);
  });
  FLink->OnDvm = TLinkValueEvent::Lambda([this](TObject*, double v) {
    iSevenSegmentAnalog_DVM->SetValue(v);
    AddPlotPoints();
  });

  for (TAdvStringGrid* grid : {TeThemeStringGridList, TeThemeStringGridGoNg}) {
    // A list that grows a scroll bar, or is resized, fits its columns to its new width.
    TWndMethod handler = grid->WindowProc;
    // The grid's own window procedure runs first, so the new client width is in place when the
    // columns are fitted to it.
    grid->WindowProc = TWndMethod::Lambda([this, grid, handler](TMessage& Message) {
      handler(Message);
      if (Message.Msg == WM_SIZE) FitListColumns(grid);
    });
  }

  // The port's errors pass through the window: one box per loss of the instrument.
  if (Application && !FReportsInstalled) {
    // Keeps the earlier handlers: ReportException and CommandGate hand on to them, and the
    // destructor restores them.
    FReportsInstalled = true;
    FOnExceptionBefore = Application->OnException;
    Application->OnException = TExceptionEvent(this, &TForm_Main::ReportException);
    FOnMessageBefore = Application->OnMessage;
    Application->OnMessage = TMessageEvent(this, &TForm_Main::CommandGate);
  }
  FormResizer->InitializeForm();
  // Below the design size the knobs and the lists have no room: it is the least the window takes.
  GetConstraints()->SetMinWidth(GetWidth());
  // Read after InitializeForm, so the least size is the size the window has when designed.
  GetConstraints()->SetMinHeight(GetHeight());
  InitDefaults();
  // The saved settings are read before the language: a language step that fails must not leave
  // the defaults to be written over them when the window closes.
  // What killed saves left goes, beside the settings and where the last saves went (a print's
  // folder among them).
  SetSaveFolderNotes(DataFile("SaveFolders.txt"));
  RemoveStaleSaveFiles(DataFile("Config.dat"));
  RemoveStaleSaveFilesInNotedFolders();
  bool configDamaged = false;
  AnsiString configReason;
  // A settings file that fails to load only marks FConfigUnreadable; FormClose then sets the file
  // aside as "Config.dat.bad" before saving over it.
  if (FileExists(DataFile("Config.dat"))) {
    try {
      LoadParameters(DataFile("Config.dat"));
    } catch (const std::exception& e) {
      FConfigUnreadable = true;
      configDamaged = IsDamagedFileContent(e);
      configReason = FileErrorReason(e.what());
    }
  }
  // Told in the language once it is known, and told all the same when the language step fails.
  const auto tellConfig = [&] {
    // Reported through the application's exception handler as a plain Exception, so it arrives as
    // an ordinary error box in the loaded language.
    if (!FConfigUnreadable) return;
    const AnsiString outcome =
        " The program starts with the default settings; the old file will be kept as \"Config.dat.bad\" when "
        "the program closes.";
    const AnsiString text =
        configDamaged
            ? OwnText(kSettingsDamagedText, "The settings file \"%s\" is damaged." + outcome,
                      DataFile("Config.dat"))
            : OwnText(kSettingsUnreadableText, "The settings file \"%s\" could not be read (%n)." + outcome,
                      DataFile("Config.dat"), configReason);
    ApplicationHandleException(this, std::make_exception_ptr(Exception(text)));
  };
  try {
    // LanguageId, when set, overrides the system's language; a file found but not loaded leaves
    // FLanguageLoaded false, and every text stays English.
    int32_t id = LanguageId() >= 0 ? LanguageId() : GetSystemDefaultLangID();
    FLoadSource = std::make_unique<TLoadSource>(DataFile(""), uint16_t(id));
    if (FLoadSource->LoadStrings()) {
      FLanguageLoaded = true;
      ApplyLanguage();
    }
  } catch (...) {
    // When the language step raises, the settings message is still told before the error goes on.
    tellConfig();
    throw;
  }
  tellConfig();
}

// The panel stays off until the link enables it; FLossTold is reset so that a port failing at
// start is reported.
void TForm_Main::FormShow(TObject*) {
  FLink->EnablePanel(false);
  FLossTold = false;
  FLink->StartLink(FLinkSettings);
}

// Only EComPort errors are treated here; every other exception goes to the earlier handler or,
// without one, to the application's own box.
void TForm_Main::ReportException(TObject* Sender, Exception* E) {
  auto* port = dynamic_cast<EComPort*>(E);
  if (!port) {
    if (FOnExceptionBefore)
      FOnExceptionBefore(Sender, E);
    else
      Application->ShowException(E);
    return;
  }
  // Nobody waits for the link once the window closes: its errors (the instrument gone during
  // the close wait) go to the standard error stream, not to boxes that would hold the close.
  if (FClosing) {
    WriteErrorLine(Application->GetTitle() + ": " + E->Message);
    return;
  }
  // The window goes grey at every port error, even when the box has already been shown for this
  // loss.
  ShowInstrumentGone(true);
  // Every call on a lost port fails (the event thread's wait, each write): the user hears of the
  // loss once, until the instrument answers again or the link is started over.
  if (FLossTold) return;
  FLossTold = true;
  Exception told(PortErrorText(*port));
  if (FOnExceptionBefore)
    FOnExceptionBefore(Sender, &told);
  else
    Application->ShowException(&told);
}

// The case follows the error's Code and WinCode: Code 1 with access denied and errno EACCES or
// EPERM is the permission text, and access denied with any other errno is the busy text. The
// port's own message follows after a blank line.
AnsiString TForm_Main::PortErrorText(const EComPort& E) const {
  const AnsiString port = FLinkSettings.GetPortName();
  AnsiString text;
  if (E.Code == 1 &&
      (E.WinCode == int32_t(ERROR_FILE_NOT_FOUND) || E.WinCode == int32_t(ERROR_PATH_NOT_FOUND))) {
    text = OwnText(kPortMissingText,
                   "The port %s does not exist, so no instrument can be reached through it.\nConnect the "
                   "instrument, or choose its port under Config.",
                   port);
  } else if (E.Code == 1 && E.WinCode == int32_t(ERROR_ACCESS_DENIED) &&
             (E.SysErrno == EACCES || E.SysErrno == EPERM)) {
    text = OwnText(kPortDeniedText,
                   "This user may not open the port %s.\nAsk for access to it (the group that owns the port, "
                   "often \"dialout\", then log in again), or choose another port under Config.",
                   port);
  } else if (E.Code == 1 && E.WinCode == int32_t(ERROR_ACCESS_DENIED)) {
    // The system's word for a port that another handle holds.
    text = OwnText(kPortBusyText,
                   "The port %s is in use by another program.\nClose that program; this program then takes "
                   "the port by itself.",
                   port);
  } else if (E.Code == 2 || E.Code == 3 || E.Code == 21) {
    // A write, a read or the event thread's wait failed on an open port: the line is gone.
    text = OwnText(kPortLostText,
                   "The instrument on the port %s was disconnected or its line closed.\nCheck the cable; the "
                   "program reconnects by itself once the instrument is back.",
                   port);
  } else {
    text = OwnText(kPortFailedText,
                   "The port %s cannot be used.\nCheck the instrument's port and the link's settings under "
                   "Config.",
                   port);
  }
  return text + "\n\n" + E.Message;
}

AnsiString TForm_Main::NotAnsweringText() const {
  return OwnText(kNotAnsweringText, "The instrument does not answer.");
}

void TForm_Main::ShowInstrumentGone(bool Gone) {
  // Acts only when the state changes, so the many failing calls of one loss set the status text
  // once.
  if (FInstrumentGone == Gone) return;
  FInstrumentGone = Gone;
  auto* status = TeThemeStatusBar->GetPanels()->GetItem(0);
  if (Gone) {
    // Nothing on the window may look connected, and the window says why it went grey.
    status->SetText(AnsiToWide(NotAnsweringText()));
    iLedRectangleRx->SetActive(false);
    iLedRectangleTx->SetActive(false);
  } else {
    // An answer ends the loss, so the next loss is reported again.
    FLossTold = false;
    status->SetText(FModel.empty() ? WideString() : AnsiToWide(FPowerTypePrefix + FModel));
  }
}

void TForm_Main::FormClose(TObject*, TCloseAction&) {
  // Set first: ReportException and CommandGate check it from here on.
  FClosing = true;
  // A menu left open would take its choice inside the close.
  EndMenu();
  // No run may go on queueing commands for a link that closes; a GO/NG run cut short writes
  // nothing.
  Timer_VoltScan->SetEnabled(false);
  Timer_RunProgram->SetEnabled(false);
  Timer_RunGoNG->SetEnabled(false);
  FLink->FGoNGActive = false;
  EndGoNGNotice();
  // The link is closed before the save, so no reply can change the window while the file is
  // written.
  FLink->CloseLink();
  // The window closes whatever the save does: a folder that cannot be written must not keep the
  // user from leaving.  The save replaces the file in one step, so a failure keeps the old one.
  const AnsiString config = DataFile("Config.dat");
  try {
    // Renaming happens before SaveParameters, so the damaged file is kept beside the new one
    // rather than overwritten.
    if (FConfigUnreadable && FileExists(config)) {
      const AnsiString backup = config + ".bad";
      // An earlier backup is removed first so the rename has the name free.
      DeleteFile(backup);
      if (!RenameFile(config, backup)) {
        // errno is read at once, before any other call can change it.
        const int error = errno;
        throw EFCreateError(
            OwnText(kSettingsNotKeptText, "Cannot keep the unreadable \"%s\" as \"%n\".", config, backup) +
            " " + SysErrorMessage(error));
      }
      FConfigUnreadable = false;
    }
    // Reached only when the backup step succeeded or was not needed; a failed rename raises and
    // skips the save.
    SaveParameters(config);
  } catch (const Exception& e) {
    Application->MessageBox(
        e.Message + ".\n" +
            OwnText(kSettingsNotSavedText, "The settings were not saved; \"Config.dat\" is left as it was."),
        Application->GetTitle(), MB_OK | MB_ICONWARNING);
  }
}

// The earlier handler always runs first; input is swallowed only while closing and once the window
// has a handle.
void TForm_Main::CommandGate(MSG& Msg, bool& Handled) {
  FOnMessageBefore(Msg, Handled);
  if (Handled || !FClosing || !HandleAllocated()) return;
  const UINT m = Msg.message;
  const bool input = (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
                     (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK) ||
                     (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == WM_CONTEXTMENU || m == WM_SYSCOMMAND;
  // The close's own boxes are windows of their own: they still take their answers.
  if (input && Msg.hwnd && GetAncestor(Msg.hwnd, GA_ROOT) == Handle()) {
    Handled = true;
  } else if (m == WM_COMMAND && Msg.hwnd == PopupListWindow()) {
    // A menu's choice comes posted, after the click that made it.
    for (TPopupMenu* menu : {PopupMenuList, PopupMenuGoNg})
      if (menu && menu->FindItem(LOWORD(Msg.wParam), fkCommand)) Handled = true;
  }
}

namespace {

// Hands the control to Use as the themed class whose caption it holds; false for a plain control.
template <class F>
bool MainFormThemedCaption(TControl* Control, F&& Use) {
  // The first class that matches wins; a control that is none of them gets the plain caption path
  // of the callers.
  if (auto* c = dynamic_cast<TTeCustomButton*>(Control)) return Use(c), true;
  if (auto* c = dynamic_cast<TTeCustomSpeedButton*>(Control)) return Use(c), true;
  if (auto* c = dynamic_cast<TTeCustomLabel*>(Control)) return Use(c), true;
  if (auto* c = dynamic_cast<TTeCustomGroupBox*>(Control)) return Use(c), true;
  if (auto* c = dynamic_cast<TTeCustomRadioButton*>(Control)) return Use(c), true;
  if (auto* c = dynamic_cast<TTeCustomCheckBox*>(Control)) return Use(c), true;
  return false;
}

}  // namespace

// Themed controls keep wide captions, converted here; the const_cast is needed only because the
// caption helpers take a non-const control.
AnsiString ControlCaption(const TControl* Control) {
  AnsiString text;
  auto* c = const_cast<TControl*>(Control);
  if (!MainFormThemedCaption(c, [&](auto* t) { text = WideToAnsi(t->GetCaption()); })) text = c->GetCaption();
  return text;
}

void SetControlCaption(TControl* Control, const AnsiString& Text) {
  if (!MainFormThemedCaption(Control, [&](auto* t) { t->SetCaption(AnsiToWide(Text)); }))
    Control->SetCaption(Text);
}

void TForm_Main::FormResize(TObject*) {
  // The resizer runs first, so the hot-key captions are fitted to the widths the keys have after
  // it.
  if (FormResizer) FormResizer->ResizeAll();
  for (TTeThemeSpeedButton* key : tbFastKey)
    if (key) FitHotKeyCaption(key);
}

namespace {

int32_t MainFormTextWidth(TFont* Font, const AnsiString& Text) {
  // A 1x1 bitmap supplies a canvas to measure with when no control is being drawn.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.GetCanvas()->SetFont(Font);
  return scratch.GetCanvas()->TextWidth(Text);
}

}  // namespace

// Each column gets its header's width plus kPadding, the number column at least the width of "99",
// and the data columns share the rest. With four columns, headers of 30, 40, 40 and 40, a client
// width of 200 and lines of 1, room is 200 - 4 - 150 = 46; 46 / 3 = 15 with 1 over, so column 1
// gets 56 and columns 2 and 3 get 55. With no room left, the header widths stand.
void TForm_Main::FitListColumns(TAdvStringGrid* Grid) {
  constexpr int32_t kPadding = 6;  // the cell's frame and its margins around the text
  const int32_t count = Grid->GetColCount();
  if (count < 1) return;
  // The first column holds the row numbers.
  std::vector<int32_t> widths(size_t(count), 0);
  for (int32_t c = 0; c < count; ++c)
    widths[size_t(c)] = MainFormTextWidth(Grid->GetFixedFont(), Grid->GetCells(c, 0)) + kPadding;
  widths[0] = std::max(widths[0], MainFormTextWidth(Grid->GetFont(), "99") + kPadding);
  int32_t room = Grid->GetClientWidth() - count * Grid->GetGridLineWidth();
  for (int32_t w : widths) room -= w;
  // What is left goes to the data columns in equal shares, the odd pixels to the first ones.
  const int32_t data = count - 1;
  if (data > 0 && room > 0)
    for (int32_t c = 1; c < count; ++c) widths[size_t(c)] += room / data + (c <= room % data ? 1 : 0);
  for (int32_t c = 0; c < count; ++c) Grid->SetColWidths(c, widths[size_t(c)]);
}

// Starts from the group box's font size and shrinks it one point at a time until the caption plus
// kFrame fits the key or size 6 is reached: at size 10, a caption too wide at 10 and 9 ends at 8.
// The key's font is touched only when the size changes.
void TForm_Main::FitHotKeyCaption(TTeThemeSpeedButton* Key) {
  constexpr int32_t kSmallest = 6, kFrame = 4;
  TFont font;
  font.Assign(TeThemeGroupBoxFastKey->GetFont());
  int32_t size = font.GetSize();
  while (size > kSmallest &&
         MainFormTextWidth(&font, WideToAnsi(Key->GetCaption())) + kFrame > Key->GetWidth())
    font.SetSize(--size);
  if (Key->GetFont()->GetSize() != size) Key->GetFont()->SetSize(size);
}

void TForm_Main::TeThemePageControl1Change(TObject*) {
  // Each page shows its own run panel also before the link has started: a page must never offer
  // another page's Run.  (The pages change while the window is read, before the panels exist.)
  if (!Panel_ScanVoltageCommandPanel || !Panel_RunProgramPanel || !Panel_GoNGRun) return;
  int32_t page = TeThemePageControl1->GetActivePageIndex();
  Panel_ScanVoltageCommandPanel->SetVisible(page == 0);
  Panel_RunProgramPanel->SetVisible(page == 1);
  // Every page after the first two shows the GO/NG panel.
  Panel_GoNGRun->SetVisible(page != 0 && page != 1);
}

void TForm_Main::iPlotVoltage_CurrentDblClick(TObject*) {
  // Copies the main plot's points before showing, so the larger plot starts with what was measured
  // while it was hidden.
  if (!Form_DisplayPlot) return;
  Form_DisplayPlot->CopyPoints(iPlotVoltage_Current);
  Form_DisplayPlot->ShowModal();
}

// =============================================================================== plot feed =====

void TForm_Main::AddPlotPoints() {
  // The values come from the displays, so each reply repeats the other two channels' last value.
  iPlotVoltage_Current->GetChannel(0)->AddPointAtElapsedSeconds(
      iSevenSegmentAnalog_PresentVoltage->GetValue());
  iPlotVoltage_Current->GetChannel(1)->AddPointAtElapsedSeconds(
      iSevenSegmentAnalog_PresentCurrent->GetValue());
  iPlotVoltage_Current->GetChannel(2)->AddPointAtElapsedSeconds(iSevenSegmentAnalog_DVM->GetValue());
  // The larger plot gets points only while it is shown; the copy made when it opens covers the
  // time it was hidden.
  if (Form_DisplayPlot && Form_DisplayPlot->GetVisible()) {
    TiPlot* shown = Form_DisplayPlot->iPlotScanVoltage;
    shown->GetChannel(0)->AddPointAtElapsedSeconds(iSevenSegmentAnalog_PresentVoltage->GetValue());
    shown->GetChannel(1)->AddPointAtElapsedSeconds(iSevenSegmentAnalog_PresentCurrent->GetValue());
    shown->GetChannel(2)->AddPointAtElapsedSeconds(iSevenSegmentAnalog_DVM->GetValue());
  }
}

// ================================================================================ settings =====

void TForm_Main::InitDefaults() {
  // Puts the defaults both in the settings and on screen, so a settings file that fails to load
  // leaves a consistent window.
  FLinkSettings = TLinkSettings();
  FBody = DefaultParameterBody();
  // The knobs keep their stored steps until a settings record is read or confirmed.
  ShowScanValues();
  ShowProgramList();
  ShowGoNGList();
  FitListColumns(TeThemeStringGridList);
  FitListColumns(TeThemeStringGridGoNg);
}

void TForm_Main::ApplyKnobSteps() {
  // Steps holds, in order, the voltage knob's arrow, page and wheel steps and then the current
  // knob's; tbConfigClick fills and reads them in the same order.
  const double* s = FLinkSettings.Steps;
  iKnob_Voltage->SetKeyArrowStepSize(s[0]);
  iKnob_Voltage->SetKeyPageStepSize(s[1]);
  iKnob_Voltage->SetMouseWheelStepSize(s[2]);
  iKnob_Current->SetKeyArrowStepSize(s[3]);
  iKnob_Current->SetKeyPageStepSize(s[4]);
  iKnob_Current->SetMouseWheelStepSize(s[5]);
}

// The entries clamp what they are given to their limits.
void TForm_Main::ShowScanValues() {
  iAnalogOutput_ScanVoltStart->SetValue(FBody.ScanStart);
  iAnalogOutput_ScanVoltStop->SetValue(FBody.ScanStop);
  iAnalogOutput_ScanVoltStep->SetValue(FBody.ScanStep);
  iAnalogOutput_ScanVoltDelay->SetValue(FBody.ScanDelay);
}

void TForm_Main::ShowProgramList() {
  TAdvStringGrid* g = TeThemeStringGridList;
  // Row 0 is the header, so the grid has one row more than the record, and row n shows step n - 1.
  g->SetRowCount(int32_t(FBody.ProgramSteps.size()) + 1);
  for (size_t i = 0; i < FBody.ProgramSteps.size(); ++i) {
    const TProgramStep& step = FBody.ProgramSteps[i];
    const int32_t row = int32_t(i) + 1;
    g->SetCells(0, row, IntToStr(row));
    g->SetCells(1, row, step.GetVoltage());
    g->SetCells(2, row, step.GetCurrent());
    g->SetCells(3, row, FloatToStr(step.Time));
  }
}

void TForm_Main::ShowGoNGList() {
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  // Columns 2 and 6 (the reading and the result) are left as they are; only a run fills them.
  g->SetRowCount(int32_t(FBody.GoNGSteps.size()) + 1);
  for (size_t i = 0; i < FBody.GoNGSteps.size(); ++i) {
    const TGoNGStep& step = FBody.GoNGSteps[i];
    const int32_t row = int32_t(i) + 1;
    g->SetCells(0, row, IntToStr(row));
    g->SetCells(1, row, step.GetVoltage());
    g->SetCells(3, row, step.GetMaxCurrent());
    g->SetCells(4, row, step.GetMinCurrent());
    g->SetCells(5, row, FloatToStr(step.Time));
  }
}

void TForm_Main::LoadParameters(const AnsiString& FileName) {
  // A missing file changes nothing and raises nothing, so the caller's FileExists test and this
  // one agree.
  if (!FileExists(FileName)) return;
  // Read whole into copies: a file that cannot be read changes nothing.
  TLinkSettings link = FLinkSettings;
  TParameterBody body;
  bool hasLink = false;
  LoadParameterFile(FileName, link, body, hasLink);
  // A list the file holds no rows of stays as it is.
  if (body.ProgramSteps.empty()) body.ProgramSteps = FBody.ProgramSteps;
  if (body.GoNGSteps.empty()) body.GoNGSteps = FBody.GoNGSteps;
  FBody = std::move(body);
  // Only a file that carries link settings replaces them and the knob steps; the link itself is
  // not restarted here.
  if (hasLink) {
    FLinkSettings = link;
    ApplyKnobSteps();
  }
  for (int i = 0; i < kHotKeyCount; ++i)
    if (tbFastKey[i]) SetHotKeyCaption(tbFastKey[i], FBody.HotKeyCaptions[size_t(i)]);
  ShowScanValues();
  ShowProgramList();
  ShowGoNGList();
}

void TForm_Main::SaveParameters(const AnsiString& FileName) {
  // The hot-key captions and scan entries live on the controls and are copied into FBody first;
  // the list rows are already in FBody through the edit handlers.
  for (int i = 0; i < kHotKeyCount; ++i)
    if (tbFastKey[i]) FBody.HotKeyCaptions[size_t(i)] = WideToAnsi(tbFastKey[i]->GetCaption());
  FBody.ScanStart = iAnalogOutput_ScanVoltStart->GetValue();
  FBody.ScanStop = iAnalogOutput_ScanVoltStop->GetValue();
  FBody.ScanStep = iAnalogOutput_ScanVoltStep->GetValue();
  FBody.ScanDelay = iAnalogOutput_ScanVoltDelay->GetValue();
  SaveParameterFile(FileName, FLinkSettings, FBody);
}

void TForm_Main::tbSaveClick(TObject*) {
  SaveDialog->SetInitialDir(UserFileFolder());
  SaveDialog->SetFilter("Param files (*.Par)|*.Par");
  // A name typed without an extension is completed before the dialog asks about replacing it.
  SaveDialog->SetDefaultExt("PAR");
  // Adds the replace question to the options the dialog already has.
  SaveDialog->SetOptions(SaveDialog->GetOptions() + TOpenOptions{ofOverwritePrompt});
  if (!SaveDialog->Execute()) return;
  AnsiString name = SaveDialog->GetFileName();
  RememberUserFile(name);
  // Only the capitals count here; "x.par" becomes "x.par.PAR", a name the dialog did not ask about.
  if (Pos(".PAR", name) == 0) {
    name += ".PAR";
    // The appended name was never checked by the dialog, so it is asked about here; a No cancels
    // the save.
    if (!ConfirmReplace(name)) return;
  }
  try {
    SaveParameters(name);
  } catch (const Exception& e) {
    // Rewrapped with the file's name and the system's reason; the message box comes from the
    // application's handler.
    throw Exception(
        OwnText(kParameterUnwritableText,
                "The parameter file \"%s\" could not be written (%n). An earlier file of that name is "
                "left as it was.",
                name, FileErrorReason(e.Message)));
  }
}

void TForm_Main::tbOpenClick(TObject*) {
  OpenDialog->SetInitialDir(UserFileFolder());
  if (!OpenDialog->Execute()) return;
  const AnsiString name = OpenDialog->GetFileName();
  RememberUserFile(name);
  try {
    // LoadParameters reads into copies, so both refusals can truthfully say the settings are as
    // they were.
    LoadParameters(name);
  } catch (const Exception& e) {
    throw Exception(
        IsDamagedFileContent(e)
            ? OwnText(kParameterDamagedText,
                      "The parameter file \"%s\" is damaged. It was not opened; the settings are as "
                      "they were.",
                      name)
            : OwnText(kParameterUnreadableText,
                      "The parameter file \"%s\" could not be read (%n). It was not opened; the "
                      "settings are as they were.",
                      name, FileErrorReason(e.Message)));
  }
}

void TForm_Main::ApplyLanguage() {
  // Several controls share one text: the Run and Stop buttons of the three pages take 23 and 24.
  const struct {
    int32_t index;
    TControl* control;
  } targets[] = {
      {1, tbConfig},
      {2, tbSave},
      {3, tbOpen},
      {4, tbHelp},
      {8, TeThemeLabel4},
      {8, TeThemeLabel12},
      {9, TeThemeLabel3},
      {9, TeThemeLabel11},
      {10, TeThemeLabel5},
      {10, TeThemeLabel15},
      {11, TeThemeLabel6},
      {12, TeThemeLabel8},
      {13, TeThemeLabel9},
      {14, TeThemeLabel10},
      {15, StaticText16},
      {17, TeThemeGroupBoxFastKey},
      {18, TeThemeGroupBox11},
      {19, StaticText22},
      {20, StaticText23},
      {21, StaticText24},
      {22, StaticText25},
      {23, TeThemeButton_VoltScanRun},
      {23, TeThemeButton_GoNGRun},
      {23, TeThemeButton_RunPorgramRun},
      {24, TeThemeButton_VoltScanStop},
      {24, TeThemeButton_RunProgramStop},
      {24, TeThemeButton_GoNGStop},
      {25, TeThemeGroupBox_SetValue},
      {26, TeThemeRadioButton3},
      {27, TeThemeRadioButton4},
      {28, Button17},
      {29, Button26},
      {31, StaticText27},
      {31, StaticText28},
      {35, TeThemeRadioGroupRun},
      {35, Label_RunTimes},
      {48, TeThemeLabel16},
      {49, TeThemeButton_ReportOperation},
  };
  // LoadStrings has refused any file with fewer than kLanguageStringCount strings, so every index
  // up to 88 used here reads without raising.
  TeThemeForm->SetCaption(AnsiToWide(FLoadSource->GetString(0)));
  iPlotVoltage_Current->SetTitleText(FLoadSource->GetString(5));
  iPlotVoltage_Current->GetYAxis(0)->SetTitle(FLoadSource->GetString(6));
  iPlotVoltage_Current->GetXAxis(0)->SetTitle(FLoadSource->GetString(7));
  for (const auto& t : targets)
    if (t.control) SetControlCaption(t.control, FLoadSource->GetString(t.index));
  const int32_t pageTexts[] = {16, 30, 42};
  // A page that does not exist is skipped; the three pages take texts 16, 30 and 42.
  for (int32_t i = 0; i < 3; ++i)
    if (TTeCustomTabSheet* page = TeThemePageControl1->GetPage(i))
      page->SetCaption(FLoadSource->GetString(pageTexts[i]));
  // The run-mode items take texts 36 to 38, in the order of the modes 0 to 2 that the program-list
  // run reads.
  for (int32_t i = 0; i < 3; ++i) TeThemeRadioGroupRun->GetItems()->Put(i, FLoadSource->GetString(36 + i));
  const struct {
    int32_t index;
    TMenuItem* item;
  } menus[] = {
      {39, MenuListItemAppend}, {40, MenuListItemInsert}, {41, MenuListItemDelete},
      {39, MenuItemGoNgAppend}, {40, MenuItemGoNgInsert}, {41, MenuItemGoNgDelete},
  };
  for (const auto& m : menus) m.item->SetCaption(FLoadSource->GetString(m.index));
  // The grid headers exist only as language texts: row 0, by column.
  const int32_t programHeaders[] = {32, 33, 34, 22};
  for (int32_t c = 0; c < 4; ++c)
    TeThemeStringGridList->SetCells(c, 0, FLoadSource->GetString(programHeaders[c]));
  const int32_t goNGHeaders[] = {32, 26, 45, 43, 44, 22, 46};
  for (int32_t c = 0; c < 7; ++c)
    TeThemeStringGridGoNg->SetCells(c, 0, FLoadSource->GetString(goNGHeaders[c]));
  // The pass label reads this prefix, a colon and the pass number, as in "prefix:2".
  FRunTimesPrefix = FLoadSource->GetString(35);
  ApplyOwnTexts(FLoadSource.get());
  // The new headers and texts change the widths the columns need, so they are fitted again.
  FitListColumns(TeThemeStringGridList);
  FitListColumns(TeThemeStringGridGoNg);
}

// The texts of our own that follow the language: the groups and plot channels of the voltage and
// the current take the language's "Voltage" and "Current", the rest its free places (an empty
// text there keeps the stored one).
void TForm_Main::ApplyOwnTexts(const TLoadSource* Texts) {
  // Texts 33 and 34 are also the program grid's voltage and current headers, so the groups and
  // plot channels read the same words.
  const AnsiString voltage = Texts->GetString(33), current = Texts->GetString(34);
  if (!voltage.empty()) {
    SetControlCaption(TeThemeGroupBox6, voltage);
    iPlotVoltage_Current->GetChannel(0)->SetTitleText(voltage);
  }
  if (!current.empty()) {
    SetControlCaption(TeThemeGroupBox9, current);
    iPlotVoltage_Current->GetChannel(1)->SetTitleText(current);
  }
  if (const AnsiString powerType = Texts->GetString(kPowerTypeText); !powerType.empty())
    FPowerTypePrefix = powerType;
  for (TComboBox* units : {ComboBox_ProgramTimeUnits, ComboBox_GoNGTimeUnits}) {
    // The chosen unit is saved and restored around the renaming, so a run reads the same unit
    // index afterwards.
    const int32_t chosen = units->GetItemIndex();
    // Stops at three items or fewer when the box holds fewer, so no index past the list is
    // written.
    for (int32_t i = 0; i < 3 && i < units->GetItems()->Count(); ++i)
      if (const AnsiString unit = Texts->GetString(kTimeUnitTexts + i); !unit.empty())
        units->GetItems()->Put(i, unit);
    units->SetItemIndex(chosen);
  }
}

// ============================================================================= front panel =====

void TForm_Main::EnablePanel(bool Enabled) {
  // Switches the hot keys, both knobs and the control and entry groups together; the link calls it
  // through OnEnablePanel.
  TeThemeGroupBoxFastKey->SetEnabled(Enabled);
  iKnob_Voltage->SetEnabled(Enabled);
  iKnob_Current->SetEnabled(Enabled);
  TeThemeGroupBoxCtrl->SetEnabled(Enabled);
  TeThemeGroupBox_SetValue->SetEnabled(Enabled);
}

// The written flag is ignored: the knob, the set display and, in voltage mode, the entry display
// follow both the instrument's answer and a setting going out.
void TForm_Main::LinkSetVoltage(TObject*, double Value, bool) {
  iKnob_Voltage->SetPosition(Value);
  iSevenSegmentAnalog_SteupVoltage->SetValue(Value);
  if (TeThemeRadioButton3->GetChecked()) iSevenSegmentAnalog_EnterValue->SetValue(Value);
}

void TForm_Main::LinkSetCurrent(TObject*, double Value, bool) {
  iKnob_Current->SetPosition(Value);
  iSevenSegmentAnalog_SteupCurrent->SetValue(Value);
  if (TeThemeRadioButton4->GetChecked()) iSevenSegmentAnalog_EnterValue->SetValue(Value);
}

namespace {

// A scale label shows its tick's value exactly, with the decimals the step between the major
// ticks needs: a 1 A range in four steps reads 0.25, 0.50, 0.75, where one decimal would show
// 0.3, 0.5, 0.8.
void MainFormFitTickDecimals(TiKnob* Knob) {
  // Multiplies the step between major ticks by 10 until it is whole within 1e-6, counting decimals
  // up to six. A 30 V range with 7 ticks gives a step of 5 and 0 decimals; 1 A with 5 ticks gives
  // 0.25, then 2.5, then 25, so 2 decimals.
  TiScaleObject* scale = Knob->Scale();
  const double step = (Knob->GetPositionMax() - Knob->GetPositionMin()) / (scale->GetTickMajorCount() - 1);
  int32_t decimals = 0;
  for (double scaled = std::fabs(step); decimals < 6 && std::fabs(scaled - std::round(scaled)) > 1e-6;
       scaled *= 10)
    ++decimals;
  scale->SetTickLabelPrecision(decimals);
}

}  // namespace

// An unreadable table raises with the model named; a model not in the table returns quietly, and
// the knobs keep the ranges they have.
void TForm_Main::LoadPowerType(const AnsiString& Model) {
  TModelLimits limits;
  const AnsiString table = DataFile("PowerType.dat");
  std::vector<TPowerTypeRecord> records;
  try {
    records = ReadPowerTypeFile(table);
  } catch (const Exception& e) {
    const AnsiString text = IsDamagedFileContent(e)
                                ? OwnText(kModelTableDamagedText,
                                          "The model table \"%s\" is damaged. The limits of the model %m are "
                                          "not known; the knobs keep "
                                          "their ranges.",
                                          table, {}, Model)
                                : OwnText(kModelTableUnreadableText,
                                          "The model table \"%s\" could not be read (%n). The limits of the "
                                          "model %m are not known; the "
                                          "knobs keep their ranges.",
                                          table, FileErrorReason(e.Message), Model);
    throw Exception(text);
  }
  if (!FindModelLimits(records, Model, limits)) return;
  iKnob_Voltage->SetPositionMax(limits.MaxVoltage);
  // The scan's start, stop and step entries cannot exceed the new voltage maximum; the delay entry
  // keeps its own limit.
  for (TiAnalogOutput* entry :
       {iAnalogOutput_ScanVoltStart, iAnalogOutput_ScanVoltStop, iAnalogOutput_ScanVoltStep})
    entry->SetValueMax(iKnob_Voltage->GetPositionMax());
  iKnob_Current->SetPositionMax(limits.MaxCurrent);
  MainFormFitTickDecimals(iKnob_Voltage);
  MainFormFitTickDecimals(iKnob_Current);
  // Passes the new maxima on to the hot-key dialog's entries.
  ApplyHotKeyLimits();
}

void TForm_Main::iKnob_VoltagePositionChangeFinished(TObject*) {
  double v = iKnob_Voltage->GetPosition();
  // The command is built from the position the knob settled at, and it is queued last, after the
  // displays show the value.
  AnsiString command = VoltCommand(v);
  iSevenSegmentAnalog_SteupVoltage->SetValue(v);
  if (TeThemeRadioButton3->GetChecked())
    iSevenSegmentAnalog_EnterValue->SetValue(iSevenSegmentAnalog_SteupVoltage->GetValue());
  FLink->CommandQueue()->Add(command);
}

void TForm_Main::iKnob_CurrentPositionChangeFinished(TObject*) {
  double v = iKnob_Current->GetPosition();
  AnsiString command = CurrCommand(v);
  iSevenSegmentAnalog_SteupCurrent->SetValue(v);
  if (TeThemeRadioButton4->GetChecked())
    iSevenSegmentAnalog_EnterValue->SetValue(iSevenSegmentAnalog_SteupCurrent->GetValue());
  FLink->CommandQueue()->Add(command);
}

void TForm_Main::iSwitchToggle_OutputOnOffChange(TObject*) {
  FLink->CommandQueue()->Add(OutputCommand(iSwitchToggle_OutputOnOff->GetActive()));
}

void TForm_Main::iSwitchToggle_SensOnOffChange(TObject*) {
  FLink->CommandQueue()->Add(SenseCommand(iSwitchToggle_SensOnOff->GetActive()));
}

void TForm_Main::Button14Click(TObject* Sender) {
  // The digit is the button's Tag. After an Enter the first digit replaces the shown value, and
  // pressing 1, 2, the point and 5 builds "12.5".
  int32_t digit = static_cast<TComponent*>(Sender)->GetTag();
  if (FEntryDone) {
    FEntryDone = false;
    iSevenSegmentAnalog_EnterValue->SetValue(digit);
  }
  FEntryText += IntToStr(digit);
  // The keypad's point is the decimal point whatever the locale's separator.
  iSevenSegmentAnalog_EnterValue->SetValue(WireStrToFloat(FEntryText));
}

// An entry takes one point; a second one would make the entry no number.
void TForm_Main::Button25Click(TObject*) {
  // The point only extends the text; the display changes with the next digit.
  if (FEntryText.find('.') == AnsiString::npos) FEntryText += ".";
}

void TForm_Main::Button17Click(TObject*) {
  iSevenSegmentAnalog_EnterValue->SetValue(0);
  // Leaves "0" as the text, so a following 5 gives "05", which reads as 5.
  FEntryText = "0";
}

void TForm_Main::Button26Click(TObject*) {
  // Ends the entry: the next digit starts a new number, and the display keeps the value that was
  // sent.
  FEntryDone = true;
  FEntryText.clear();
  bool cv = TeThemeRadioButton3->GetChecked();
  TiKnob* knob = cv ? iKnob_Voltage : iKnob_Current;
  TiSevenSegmentAnalog* shown = cv ? iSevenSegmentAnalog_SteupVoltage : iSevenSegmentAnalog_SteupCurrent;
  // The entry is cut to the knob's maximum before it is used, so with a 30 V maximum an entry of
  // 45 sends 30. The command then takes the knob's position, which the knob may limit further.
  if (iSevenSegmentAnalog_EnterValue->GetValue() > knob->GetPositionMax())
    iSevenSegmentAnalog_EnterValue->SetValue(knob->GetPositionMax());
  knob->SetPosition(iSevenSegmentAnalog_EnterValue->GetValue());
  shown->SetValue(iSevenSegmentAnalog_EnterValue->GetValue());
  FLink->CommandQueue()->Add(cv ? VoltCommand(knob->GetPosition()) : CurrCommand(knob->GetPosition()));
}

void TForm_Main::tbFastKey1MouseDown(TObject* Sender, TMouseButton Button, TShiftState, int32_t, int32_t) {
  // Any button other than the left one opens the editor for the key rather than sending its
  // values.
  if (Button != mbLeft) {
    EditHotKey(static_cast<TControl*>(Sender));
    return;
  }
  AnsiString caption = ControlCaption(static_cast<TControl*>(Sender));
  size_t slash = caption.find('/');
  // For "12.5V/1.5A" this gives "12.5" and "1.5"; StrToFloat raises on a caption that does not
  // read, and nothing is queued then.
  AnsiString volts = caption.substr(0, slash);
  AnsiString amps = slash == AnsiString::npos ? AnsiString() : caption.substr(slash + 1);
  volts = volts.substr(0, volts.find('V'));
  amps = amps.substr(0, amps.find('A'));
  double v = StrToFloat(volts);
  double a = StrToFloat(amps);
  iKnob_Voltage->SetPosition(v);
  iKnob_Current->SetPosition(a);
  // The displays and the commands take the positions read back, which may be limited by the knobs,
  // not the parsed values.
  iSevenSegmentAnalog_SteupVoltage->SetValue(iKnob_Voltage->GetPosition());
  iSevenSegmentAnalog_SteupCurrent->SetValue(iKnob_Current->GetPosition());
  FLink->CommandQueue()->Add(VoltCommand(iKnob_Voltage->GetPosition()));
  FLink->CommandQueue()->Add(CurrCommand(iKnob_Current->GetPosition()));
}

// ================================================================================= dialogs =====

void TForm_Main::ApplyHotKeyLimits() {
  // Does nothing until the hot-key dialog exists, so its limits follow only a model identified
  // after it was made.
  if (!Form_FastKey) return;
  Form_FastKey->iAnalogOutput_Ch1FastKeyV->SetValueMax(iKnob_Voltage->GetPositionMax());
  Form_FastKey->iAnalogOutput_Ch1FastKeyA->SetValueMax(iKnob_Current->GetPositionMax());
}

namespace {

// The voltage and current of a hot-key caption ("12.5V/1.5A"): the text before the first "/" up
// to its "V", the text after it up to its "A".  False without a "/" or when either does not read.
bool MainFormParseHotKey(const AnsiString& Caption, double& Volts, double& Amps) {
  // Unlike the click handler it never raises: a caption without a "/" or with a part that does not
  // read gives false.
  size_t slash = Caption.find('/');
  if (slash == AnsiString::npos) return false;
  AnsiString v = Caption.substr(0, slash);
  AnsiString a = Caption.substr(slash + 1);
  return TryStrToFloat(v.substr(0, v.find('V')), Volts) && TryStrToFloat(a.substr(0, a.find('A')), Amps);
}

}  // namespace

void TForm_Main::EditHotKey(TControl* HotKey) {
  if (!Form_FastKey) return;
  TiAnalogOutput* volts = Form_FastKey->iAnalogOutput_Ch1FastKeyV;
  TiAnalogOutput* amps = Form_FastKey->iAnalogOutput_Ch1FastKeyA;
  double v = 0, a = 0;
  // A caption that does not read as two values (a damaged file) leaves the entries as they
  // were, so the key can still be given new values here.
  if (MainFormParseHotKey(ControlCaption(HotKey), v, a)) {
    volts->SetValue(v);
    amps->SetValue(a);
  }
  if (Form_FastKey->ShowModal() != mrOk) return;
  // The new caption is the voltage, its unit text, a slash, the current and its unit text, the
  // form MainFormParseHotKey reads back.
  AnsiString text = FloatToStr(volts->GetValue()) + volts->GetUnitsText() + "/" +
                    FloatToStr(amps->GetValue()) + amps->GetUnitsText();
  if (auto* key = dynamic_cast<TTeThemeSpeedButton*>(HotKey))
    SetHotKeyCaption(key, text);
  else
    SetControlCaption(HotKey, text);
}

void TForm_Main::SetHotKeyCaption(TTeThemeSpeedButton* Key, const AnsiString& Text) {
  // The hint carries the full text, because FitHotKeyCaption may shrink the font but never cuts
  // the caption.
  Key->SetCaption(AnsiToWide(Text));
  Key->SetHint(Text);
  FitHotKeyCaption(Key);
}

void TForm_Main::tbConfigClick(TObject*) {
  TForm_Config* config = Form_Config;
  if (!config) return;
  // The link's own port is listed although the link holds it: choosing it again starts the link
  // over on it, the way back after the adapter was unplugged and plugged in again.
  const AnsiString current = FLinkSettings.GetPortName();
  config->ListComPorts(current);
  config->TeThemeComboBoxRaudRate->SetItemIndex(FLinkSettings.BaudIndex);
  TStrings* ports = config->TeThemeComboBoxComm->GetItems();
  // A current port missing from the list gives index -1, which leaves the port box without a
  // selection.
  config->TeThemeComboBoxComm->SetItemIndex(ports->IndexOf(current));
  std::array<TiAnalogOutput*, 6> steps = config->StepEntries();
  // The window shows the steps the knobs move by: before a settings record was read or
  // confirmed, those are the knobs' own, not the record's defaults.
  const double inForce[6] = {iKnob_Voltage->GetKeyArrowStepSize(),   iKnob_Voltage->GetKeyPageStepSize(),
                             iKnob_Voltage->GetMouseWheelStepSize(), iKnob_Current->GetKeyArrowStepSize(),
                             iKnob_Current->GetKeyPageStepSize(),    iKnob_Current->GetMouseWheelStepSize()};
  for (int i = 0; i < 6; ++i) steps[i]->SetValue(inForce[i]);
  // Cancel leaves the steps, the port and the link as they were.
  if (config->ShowModal() != mrOk) return;
  // The step sizes need no link: they always take effect.
  for (int i = 0; i < 6; ++i) FLinkSettings.Steps[i] = steps[i]->GetValue();
  ApplyKnobSteps();
  // A port typed as it is listed counts as chosen.
  int32_t port = config->TeThemeComboBoxComm->GetItemIndex();
  if (port < 0) port = ports->IndexOf(Trim(WideToAnsi(config->TeThemeComboBoxComm->GetWideText())));
  const int32_t baud = config->TeThemeComboBoxRaudRate->GetItemIndex();
  AnsiString unused;
  // The note about the baud rate is shown only when a port was taken; an untaken port returns
  // first, and the rate then stays as it was.
  if (baud < 0 && !Trim(WideToAnsi(config->TeThemeComboBoxRaudRate->GetWideText())).empty())
    unused = OwnText(kBaudNotOfferedText,
                     "The baud rate '%s' is not one of those offered: the link keeps the rate it has.",
                     WideToAnsi(config->TeThemeComboBoxRaudRate->GetWideText()));
  if (port < 0) {
    const AnsiString typed = Trim(WideToAnsi(config->TeThemeComboBoxComm->GetWideText()));
    Application->MessageBox(typed.empty()
                                ? OwnText(kNoPortChosenText,
                                          "No serial port is selected, so the link stays on %s with its "
                                          "baud rate; the step sizes are applied.",
                                          current)
                                : OwnText(kPortNotListedText,
                                          "The port '%s' is not one of those listed, so the link stays on "
                                          "%n with its baud rate; the step sizes are applied.",
                                          typed, current),
                            Application->GetTitle(), MB_OK | MB_ICONWARNING);
    return;
  }
  FLinkSettings.BaudIndex = baud;
  FLinkSettings.SetPortName(ports->Strings(port));
  if (!unused.empty()) Application->MessageBox(unused, Application->GetTitle(), MB_OK | MB_ICONWARNING);
  // Starting over reports a port that fails to open, even if a loss was reported before.
  FLossTold = false;
  FLink->StartLink(FLinkSettings);
}

void TForm_Main::tbHelpClick(TObject*) {
  if (!Form_About) return;
  // The about box follows the language too: its caption from the language's free place, its
  // Close button the language's "Close".
  if (FLanguageLoaded) {
    // Text 73 is a free place of the program's own, and an empty one there keeps the box's stored
    // caption.
    if (const AnsiString caption = FLoadSource->GetString(kAboutText); !caption.empty()) {
      Form_About->SetCaption(caption);
      Form_About->TeThemeForm->SetCaption(AnsiToWide(caption));
    }
    if (const AnsiString close = FLoadSource->GetString(88); !close.empty())
      SetControlCaption(Form_About->TeThemeButton1, close);
  }
  Form_About->ShowModal();
}

// ============================================================================ voltage scan =====

void TForm_Main::EnableOtherRuns(bool Enabled) {
  // Only the voltage scan uses it; the program and GO/NG runs switch the same panels themselves,
  // each leaving its own run panel on.
  Panel_GoNGRun->SetEnabled(Enabled);
  Panel_RunProgramPanel->SetEnabled(Enabled);
  TeThemeGroupBox_ToolBar->SetEnabled(Enabled);
}

// Returns true after telling the user why, and the caller then starts nothing; a link that never
// opened and one that stopped answering get different texts.
bool TForm_Main::InstrumentMissing() {
  AnsiString text;
  if (!FLink->Connected()) {
    text = OwnText(kNoInstrumentText,
                   "No instrument is connected: the port %s is not open.\nThe run does not start. "
                   "Connect the instrument, or choose its port under Config.",
                   FLinkSettings.GetPortName());
  } else if (!FLink->Answering()) {
    // A run's steps would go unanswered from the first: it starts once a reply came again.
    text = NotAnsweringText() + "\n" +
           OwnText(kNoAnswerRunText,
                   "The run does not start. Check the cable and that the instrument is switched on, then "
                   "start the run again once the status bar shows its power type.");
  } else {
    return false;
  }
  Application->MessageBox(text, Application->GetTitle(), MB_OK | MB_ICONWARNING);
  return true;
}

void TForm_Main::TeThemeButton_VoltScanRunClick(TObject*) {
  // The interval is worked out before the check, so an unusable delay raises before anything is
  // queued or switched.
  const uint32_t interval = ScanIntervalMs(iAnalogOutput_ScanVoltDelay->GetValue());
  if (InstrumentMissing()) return;
  FScanValue = iAnalogOutput_ScanVoltStart->GetValue();
  // The start value goes out at once; each tick then adds one step.
  FLink->CommandQueue()->Add(VoltCommand(FScanValue));
  FLink->FRunActive = true;
  Timer_VoltScan->SetInterval(interval);
  Timer_VoltScan->SetEnabled(true);
  FLink->EnablePanel(false);
  TeThemeButton_VoltScanRun->SetEnabled(false);
  TeThemeButton_VoltScanStop->SetEnabled(true);
  EnableOtherRuns(false);
}

void TForm_Main::TeThemeButton_VoltScanStopClick(TObject*) {
  // Stopping only ends the ticks; commands already queued still go out.
  FLink->FRunActive = false;
  Timer_VoltScan->SetEnabled(false);
  FLink->EnablePanel(true);
  TeThemeButton_VoltScanRun->SetEnabled(true);
  TeThemeButton_VoltScanStop->SetEnabled(false);
  EnableOtherRuns(true);
}

void TForm_Main::Timer_VoltScanTimer(TObject*) {
  // With start 0, step 2 and stop 5 the ticks send 2 and 4; the next gives 6, which is cut to 5
  // and sent after the run has been stopped.
  FScanValue += iAnalogOutput_ScanVoltStep->GetValue();
  if (FScanValue >= iAnalogOutput_ScanVoltStop->GetValue()) {
    // The last step sends exactly the stop value.
    FScanValue = iAnalogOutput_ScanVoltStop->GetValue();
    TeThemeButton_VoltScanStop->Click();
  }
  iSevenSegmentAnalog_SteupVoltage->SetValue(FScanValue);
  if (TeThemeRadioButton3->GetChecked()) iSevenSegmentAnalog_EnterValue->SetValue(FScanValue);
  FLink->CommandQueue()->Add(VoltCommand(FScanValue));
}

// ======================================================================= list cell checks =====

namespace {

// What a list cell holds, as its errors name it.
enum TMainFormCell { mcVoltage, mcCurrent, mcMaxCurrent, mcMinCurrent };

// One of the program's own texts about the cell of row Row holding Text.
AnsiString MainFormCellText(int32_t Index, const char* Default, TMainFormCell What, const AnsiString& Text,
                            int32_t Row) {
  // In the message, %s is the row, %n the word for the cell (itself a language text), and %m the
  // text typed.
  static const char* const words[] = {"voltage", "current", "maximum current", "minimum current"};
  return ProgramText(Index, Default, IntToStr(Row), ProgramText(kCellWordTexts + What, words[What]), Text);
}

// The value of a voltage or current cell of row Row, refused (EConvertError naming it) when it
// is no number or is negative.
double MainFormCellValue(const AnsiString& Text, TMainFormCell What, int32_t Row) {
  // A value that is no number and a negative value are refused with different texts, both naming
  // the row.
  double v = 0;
  if (!TryCellStrToFloat(Text, v))
    throw EConvertError(
        MainFormCellText(kCellNotNumberText, "Row %s: the %n '%m' is not a number", What, Text, Row));
  if (v < 0)
    throw EConvertError(
        MainFormCellText(kCellNegativeText, "Row %s: the %n %m is negative", What, Text, Row));
  return v;
}

// The same, refused also above Max (a run sends what the knob could set, no more).
double MainFormCellInLimit(const AnsiString& Text, TMainFormCell What, int32_t Row, double Max) {
  // The limit is appended after the text, so a language's sentence must end where the number
  // belongs.
  const double v = MainFormCellValue(Text, What, Row);
  if (v > Max)
    throw EConvertError(
        MainFormCellText(kCellAboveLimitText, "Row %s: the %n %m is above the limit", What, Text, Row) + " " +
        FloatToStr(Max));
  return v;
}

// The timer interval of a time cell, refused with the row's number.
uint32_t MainFormCellInterval(const AnsiString& Text, int32_t Unit, int32_t Row) {
  // StepIntervalMs's refusal is replaced by a message naming the row; a text that reads as a
  // number but is refused counts as out of range, anything else as no number.
  try {
    return StepIntervalMs(Text, Unit);
  } catch (const EConvertError&) {
    double time = 0;
    throw EConvertError(TryCellStrToFloat(Text, time)
                            ? ProgramText(kStepTimeRangeText,
                                          "Row %s: Step time %n is out of range (1 ms to %m ms)",
                                          IntToStr(Row), Text, IntToStr(int64_t(UINT32_MAX)))
                            : ProgramText(kStepTimeNotNumberText, "Row %s: '%n' is not a valid step time",
                                          IntToStr(Row), Text));
  }
}

}  // namespace

bool TForm_Main::ListRunActive() const {
  // The timers cover the ticking runs, and FGoNGActive covers the time between the GO/NG run's
  // last tick and the writing of its results.
  return Timer_RunProgram->GetEnabled() || Timer_RunGoNG->GetEnabled() || FLink->FGoNGActive;
}

// ============================================================================ program list =====

void TForm_Main::RenumberListRows() {
  // Rewrites column 0 from 1 after each insertion or deletion, so the numbers stay contiguous.
  for (int32_t n = 1; n < TeThemeStringGridList->GetRowCount(); ++n)
    TeThemeStringGridList->SetCells(0, n, IntToStr(n));
}

int32_t TForm_Main::PassCount() {
  // The entry converts its own text and keeps its last value when the text does not read.
  const long double passes = TeThemeSpinEdit->GetValue();
  // Rounds, then clamps to the entry's range: 2.6 becomes 3, and anything below the minimum
  // becomes the minimum.
  return int32_t(std::clamp<long double>(std::round(passes), TeThemeSpinEdit->GetMinValue(),
                                         TeThemeSpinEdit->GetMaxValue()));
}

void TForm_Main::TeThemeRadioGroupRunClick(TObject*) {
  TeThemeSpinEdit->SetVisible(false);
  Label_RunTimes->SetVisible(true);
  // Mode 0 makes one pass and hides the pass label, mode 1 repeats until Stop, and mode 2 repeats
  // for PassCount passes and shows its entry.
  const int32_t mode = TeThemeRadioGroupRun->GetItemIndex();
  if (mode == 2) TeThemeSpinEdit->SetVisible(true);
  if (mode == 0) Label_RunTimes->SetVisible(false);
  // Outside a run the pass label shows the passes made (none before the first run), never its
  // prefix alone.
  if (!Timer_RunProgram->GetEnabled())
    Label_RunTimes->SetCaption(AnsiToWide(FRunTimesPrefix + ":" + IntToStr(FPassNumber)));
}

void TForm_Main::TeThemeButton_RunPorgramRunClick(TObject*) {
  TAdvStringGrid* g = TeThemeStringGridList;
  const int32_t unit = ComboBox_ProgramTimeUnits->GetItemIndex();
  // Every row is checked before anything runs: a run must not stop half way on a bad row.
  double volts = 0, amps = 0;
  uint32_t interval = 0;
  // Checks the rows from the last to the first, so a bad row stops the start, and the values left
  // at the end are row 1's; they go out at once, with row 1's time as the first interval.
  for (int32_t r = g->GetRowCount() - 1; r >= 1; --r) {
    volts = MainFormCellInLimit(g->GetCells(1, r), mcVoltage, r, iKnob_Voltage->GetPositionMax());
    amps = MainFormCellInLimit(g->GetCells(2, r), mcCurrent, r, iKnob_Current->GetPositionMax());
    interval = MainFormCellInterval(g->GetCells(3, r), unit, r);
  }
  if (InstrumentMissing()) return;
  FLink->CommandQueue()->Add(VoltCommand(volts));
  FLink->CommandQueue()->Add(CurrCommand(amps));
  FStepIndex = 0;
  // FStepIndex counts from 0 while rows count from 1, so step i is row i + 1.
  FStepCount = g->GetRowCount() - 1;
  FPassNumber = 1;
  FLink->FRunActive = true;
  Timer_RunProgram->SetInterval(interval);
  Timer_RunProgram->SetEnabled(true);
  FLink->EnablePanel(false);
  TeThemeButton_RunPorgramRun->SetEnabled(false);
  TeThemeButton_RunProgramStop->SetEnabled(true);
  g->SetRow(1);
  // Modes 1 and 2 start the pass label at 1; mode 0 makes a single pass and shows none.
  if (TeThemeRadioGroupRun->GetItemIndex() < 1) {
    Label_RunTimes->SetVisible(false);
  } else {
    Label_RunTimes->SetCaption(AnsiToWide(FRunTimesPrefix + ":1"));
    Label_RunTimes->SetVisible(true);
  }
  Panel_ScanVoltageCommandPanel->SetEnabled(false);
  Panel_GoNGRun->SetEnabled(false);
  TeThemeGroupBox_ToolBar->SetEnabled(false);
  // The mode cannot change during a run, so the end-of-pass test below reads the mode the run
  // started with.
  TeThemeRadioGroupRun->SetEnabled(false);
}

void TForm_Main::TeThemeButton_RunProgramStopClick(TObject*) {
  FLink->FRunActive = false;
  Timer_RunProgram->SetEnabled(false);
  FLink->EnablePanel(true);
  TeThemeButton_RunPorgramRun->SetEnabled(true);
  TeThemeButton_RunProgramStop->SetEnabled(false);
  Panel_ScanVoltageCommandPanel->SetEnabled(true);
  Panel_GoNGRun->SetEnabled(true);
  TeThemeGroupBox_ToolBar->SetEnabled(true);
  TeThemeRadioGroupRun->SetEnabled(true);
}

void TForm_Main::Timer_RunProgramTimer(TObject*) {
  ++FStepIndex;
  // With three rows in mode 2 and two passes, ticks 1 and 2 send rows 2 and 3; tick 3 starts pass
  // 2 with row 1; after row 3 of pass 2 the next tick finds PassCount not above 2 and stops.
  if (FStepIndex >= FStepCount) {
    const int32_t mode = TeThemeRadioGroupRun->GetItemIndex();
    if (mode == 0 || (mode == 2 && PassCount() <= FPassNumber)) {
      TeThemeButton_RunProgramStop->Click();
      return;
    }
    FStepIndex = 0;
    ++FPassNumber;
    Label_RunTimes->SetCaption(AnsiToWide(FRunTimesPrefix + ":" + IntToStr(FPassNumber)));
  }
  TAdvStringGrid* g = TeThemeStringGridList;
  const int32_t r = FStepIndex + 1;
  // The units are read now, so a change during the run counts from the next row on; a row that
  // fails here keeps the previous interval and the next tick moves on.
  const uint32_t interval =
      MainFormCellInterval(g->GetCells(3, r), ComboBox_ProgramTimeUnits->GetItemIndex(), r);
  const double volts = MainFormCellInLimit(g->GetCells(1, r), mcVoltage, r, iKnob_Voltage->GetPositionMax());
  const double amps = MainFormCellInLimit(g->GetCells(2, r), mcCurrent, r, iKnob_Current->GetPositionMax());
  g->SetRow(r);
  Timer_RunProgram->SetInterval(interval);
  FLink->CommandQueue()->Add(VoltCommand(volts));
  FLink->CommandQueue()->Add(CurrCommand(amps));
}

namespace {

// The key filter of both lists: digits, one decimal separator ("." or ",") per cell in any
// column, Backspace, Ctrl+C and Ctrl+V.  Enter passes: it ends the edit.
void MainFormFilterKey(TAdvStringGrid* Grid, char& Key) {
  const bool separator = Key == '.' || Key == ',';
  if (Key == '\r') return;
  if (!(Key == 3 || Key == 8 || Key == 22 || separator || (Key >= '0' && Key <= '9'))) {
    Key = 0;
    return;
  }
  // The whole cell is checked, so "1,5" refuses a "." as well as a ",".
  if (separator &&
      Grid->GetCells(Grid->GetDataCol(), Grid->GetDataRow()).find_first_of(".,") != AnsiString::npos)
    Key = 0;
}

}  // namespace

void TForm_Main::TeThemeStringGridListKeyPress(TObject*, char& Key) {
  MainFormFilterKey(TeThemeStringGridList, Key);
}

void TForm_Main::TeThemeStringGridListCanEditCell(TObject*, int32_t ARow, int32_t ACol, bool& CanEdit) {
  // No edit at all during a run, so the rows a run reads cannot change under it.
  if (ListRunActive()) {
    CanEdit = false;
    return;
  }
  // Every run needs a time in the time cell of the row being edited.
  if (ACol == 3 && Trim(TeThemeStringGridList->GetCells(3, ARow)).empty())
    TeThemeStringGridList->SetCells(3, ARow, "1");
}

void TForm_Main::TeThemeStringGridListEditingDone(TObject*) {
  TAdvStringGrid* g = TeThemeStringGridList;
  const int32_t row = g->GetRow(), col = g->GetCol();
  // Rows outside the record (the header, or a row the grid has without a record) are ignored.
  if (row < 1 || size_t(row) > FBody.ProgramSteps.size()) return;
  TProgramStep& step = FBody.ProgramSteps[size_t(row - 1)];
  const AnsiString text = Trim(g->GetCells(col, row));
  // A text that is refused gives the cell its stored text back, so grid and record agree.
  try {
    if (col == 1 || col == 2) {
      TiKnob* knob = col == 1 ? iKnob_Voltage : iKnob_Current;
      AnsiString stored = text;
      // A value above the knob's maximum is stored as that maximum: with 30 V, a typed 45 is
      // stored and shown as "30".
      if (MainFormCellValue(text, col == 1 ? mcVoltage : mcCurrent, row) > knob->GetPositionMax())
        stored = FloatToStr(knob->GetPositionMax());
      col == 1 ? step.SetVoltage(stored) : step.SetCurrent(stored);
      g->SetCells(col, row, stored);
    } else if (col == 3) {
      // The time is checked only for its interval, which raises for a bad time; the cell then
      // shows the stored number again, in FloatToStr's form.
      MainFormCellInterval(text, ComboBox_ProgramTimeUnits->GetItemIndex(), row);
      TryCellStrToFloat(text, step.Time);
      g->SetCells(col, row, FloatToStr(step.Time));
    }
  } catch (...) {
    // The whole row is restored from the record, not only the cell that failed, before the error
    // is raised again.
    g->SetCells(1, row, step.GetVoltage());
    g->SetCells(2, row, step.GetCurrent());
    g->SetCells(3, row, FloatToStr(step.Time));
    throw;
  }
}

void TForm_Main::TeThemeStringGridListGetCellColor(TObject*, int32_t ARow, int32_t, TGridDrawState,
                                                   TBrush* ABrush, TFont*) {
  // Shades the odd data rows 1, 3, 5 and so on; the header row 0 is never touched.
  if (ARow > 0 && (ARow - 1) % 2 == 0) ABrush->SetColor(clInfoBk);
}

void TForm_Main::TeThemeStringGridListGetAlignment(TObject*, int32_t, int32_t, TAlignment& HAlign,
                                                   TVAlignment& VAlign) {
  HAlign = taCenter;
  VAlign = vtaCenter;
}

void TForm_Main::MenuListItemAppendClick(TObject*) {
  if (ListRunActive()) return;
  TAdvStringGrid* g = TeThemeStringGridList;
  g->SetRowCount(g->GetRowCount() + 1);
  // A new row shows "1" in each cell, so a run never meets an empty cell in it.
  for (int32_t c = 1; c <= 3; ++c) g->SetCells(c, g->GetRowCount() - 1, "1");
  FBody.ProgramSteps.push_back(TProgramStep());
  RenumberListRows();
}

void TForm_Main::MenuListItemInsertClick(TObject*) {
  if (ListRunActive()) return;
  TAdvStringGrid* g = TeThemeStringGridList;
  const int32_t r = g->GetDataRow();
  // The new row is placed at the current data row; the record takes its step at index r - 1, so
  // grid row n and step n - 1 still match.
  g->InsertRows(r, 1);
  for (int32_t c = 1; c <= 3; ++c) g->SetCells(c, r, "1");
  FBody.ProgramSteps.insert(FBody.ProgramSteps.begin() + (r - 1), TProgramStep());
  RenumberListRows();
}

void TForm_Main::MenuListItemDeleteClick(TObject*) {
  if (ListRunActive()) return;
  TAdvStringGrid* g = TeThemeStringGridList;
  // The header row plus one data row is the least the grid keeps.
  if (g->GetRowCount() <= 2) throw Exception(OwnText(kListKeepsRowText, "The list keeps at least one row"));
  FBody.ProgramSteps.erase(FBody.ProgramSteps.begin() + (g->GetRow() - 1));
  g->DeleteRows(g->GetDataRow(), 1);
  RenumberListRows();
}

// =============================================================================== GO/NG list =====

void TForm_Main::RenumberGoNGRows() {
  for (int32_t n = 1; n < TeThemeStringGridGoNg->GetRowCount(); ++n)
    TeThemeStringGridGoNg->SetCells(0, n, IntToStr(n));
}

void TForm_Main::TeThemeButton_GoNGRunClick(TObject*) {
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  // The result table's name is checked first, so a bad name refuses the run before any row is
  // read.
  CheckResultTableName(WideToAnsiName(TeThemeEdit2->GetWideText()));
  const int32_t unit = ComboBox_GoNGTimeUnits->GetItemIndex();
  double volts = 0;
  uint32_t interval = 0;
  for (int32_t r = g->GetRowCount() - 1; r >= 1; --r) {
    volts = MainFormCellInLimit(g->GetCells(1, r), mcVoltage, r, iKnob_Voltage->GetPositionMax());
    // The maximum and minimum currents are only checked to be non-negative numbers; unlike the
    // voltage they are not held to the knob's maximum.
    MainFormCellValue(g->GetCells(3, r), mcMaxCurrent, r);
    MainFormCellValue(g->GetCells(4, r), mcMinCurrent, r);
    interval = MainFormCellInterval(g->GetCells(5, r), unit, r);
  }
  if (InstrumentMissing()) return;
  // Readings and results of an earlier run must not pass for this run's.
  for (int32_t r = 1; r < g->GetRowCount(); ++r) {
    g->SetCells(2, r, "");
    g->SetCells(6, r, "");
  }
  FLink->CommandQueue()->Add(VoltCommand(volts));
  FStepIndex = 0;
  FStepCount = g->GetRowCount() - 1;
  FLink->FGoNGActive = true;
  FLink->FRunActive = true;
  Timer_RunGoNG->SetInterval(interval);
  Timer_RunGoNG->SetEnabled(true);
  FLink->EnablePanel(false);
  TeThemeButton_GoNGRun->SetEnabled(false);
  TeThemeButton_ReportOperation->SetEnabled(false);
  TeThemeButton_GoNGStop->SetEnabled(true);
  g->SetRow(1);
  Panel_ScanVoltageCommandPanel->SetEnabled(false);
  Panel_RunProgramPanel->SetEnabled(false);
  TeThemeGroupBox_ToolBar->SetEnabled(false);
  // Reset last, so a silence that comes after the start is told once for this run.
  FGoNGSilenceTold = false;
}

void TForm_Main::TellGoNGSilence() {
  if (FGoNGSilenceTold) return;
  FGoNGSilenceTold = true;
  // The text is kept so that EndGoNGNotice can take the box away when the run ends while it is
  // still open.
  FGoNGNoticeText = OwnText(kGoNGSilenceText,
                            "The instrument does not answer.\nThe GO/NG run goes on; at its end the steps "
                            "that got no reading are named before the results are written.");
  Application->MessageBox(FGoNGNoticeText, Application->GetTitle(), MB_OK | MB_ICONWARNING);
}

void TForm_Main::EndGoNGNotice() {
  FGoNGNotice->SetEnabled(false);
  // Clears the pending notice as well as an open box, so a notice never appears after its run.
  if (!FGoNGNoticeText.empty()) WithdrawMessageBox(FGoNGNoticeText, Application->GetTitle());
  FGoNGNoticeText.clear();
}

bool TForm_Main::GoNGResultsWanted() {
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  AnsiString missing;
  int32_t count = 0;
  for (int32_t r = 1; r < g->GetRowCount(); ++r)
    if (g->GetCells(6, r).empty()) missing += (count++ ? ", " : "") + IntToStr(r);
  if (count == 0) return true;
  const AnsiString name = WideToAnsiName(TeThemeEdit2->GetWideText());
  // The stored results are kept unless the user wants this run's in their place.
  const AnsiString question =
      count == 1
          ? OwnText(
                kGoNGNoReadingText,
                "Step %s got no reading: the instrument did not answer.\nWrite this run's results into "
                "\"%n\" all the same, that step without a reading and a result?\nNo keeps \"%n\" as it was.",
                missing, name)
          : OwnText(kGoNGNoReadingsText,
                    "Steps %s got no reading: the instrument did not answer.\nWrite this run's results into "
                    "\"%n\" all the same, those steps without a reading and a result?\nNo keeps \"%n\" as it "
                    "was.",
                    missing, name);
  // No is the default button, so Enter keeps the stored table.
  return Application->MessageBox(question, Application->GetTitle(),
                                 MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

void TForm_Main::TeThemeButton_GoNGStopClick(TObject*) {
  FLink->FRunActive = false;
  // FGoNGActive is cleared here, so later readings no longer judge a step.
  FLink->FGoNGActive = false;
  EndGoNGNotice();
  Timer_RunGoNG->SetEnabled(false);
  FLink->EnablePanel(true);
  TeThemeButton_GoNGRun->SetEnabled(true);
  TeThemeButton_ReportOperation->SetEnabled(true);
  TeThemeButton_GoNGStop->SetEnabled(false);
  Panel_ScanVoltageCommandPanel->SetEnabled(true);
  Panel_RunProgramPanel->SetEnabled(true);
  TeThemeGroupBox_ToolBar->SetEnabled(true);
}

void TForm_Main::JudgeGoNGStep() {
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  const int32_t r = FStepIndex + 1;
  // A reading that arrives after the last row was judged finds no row and is ignored.
  if (r >= g->GetRowCount()) return;
  const double current = iSevenSegmentAnalog_PresentCurrent->GetValue();
  g->SetCells(2, r, FloatToStr(current));
  const double max = MainFormCellValue(g->GetCells(3, r), mcMaxCurrent, r);
  const double min = MainFormCellValue(g->GetCells(4, r), mcMinCurrent, r);
  // Both bounds are inclusive: with a minimum of 0.1 A, a maximum of 0.5 A and a reading of 0.5 A
  // the step is "Pass".
  g->SetCells(6, r, max >= current && min <= current ? "Pass" : "NoPass");
}

void TForm_Main::Timer_RunGoNGTimer(TObject*) {
  ++FStepIndex;
  if (FStepIndex >= FStepCount) {
    // The run is stopped before the question, so no reading can change the grid while the user
    // decides.
    TeThemeButton_GoNGStop->Click();
    if (GoNGResultsWanted()) SaveGoNGResults();
    return;
  }
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  const int32_t r = FStepIndex + 1;
  const uint32_t interval =
      MainFormCellInterval(g->GetCells(5, r), ComboBox_GoNGTimeUnits->GetItemIndex(), r);
  const double volts = MainFormCellInLimit(g->GetCells(1, r), mcVoltage, r, iKnob_Voltage->GetPositionMax());
  g->SetRow(r);
  Timer_RunGoNG->SetInterval(interval);
  FLink->CommandQueue()->Add(VoltCommand(volts));
}

void TForm_Main::TeThemeStringGridGoNgKeyPress(TObject*, char& Key) {
  MainFormFilterKey(TeThemeStringGridGoNg, Key);
}

void TForm_Main::TeThemeStringGridGoNgCanEditCell(TObject*, int32_t ARow, int32_t ACol, bool& CanEdit) {
  // The measured current and the result are the run's, not the user's.
  if (ListRunActive() || ACol == 2 || ACol == 6) {
    CanEdit = false;
    return;
  }
  if (ACol == 5 && Trim(TeThemeStringGridGoNg->GetCells(5, ARow)).empty())
    TeThemeStringGridGoNg->SetCells(5, ARow, "1");
}

void TForm_Main::TeThemeStringGridGoNgEditingDone(TObject*) {
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  const int32_t row = g->GetRow(), col = g->GetCol();
  // As in the program list, rows outside the record are ignored, and any refusal restores the
  // whole row from it.
  if (row < 1 || size_t(row) > FBody.GoNGSteps.size()) return;
  TGoNGStep& step = FBody.GoNGSteps[size_t(row - 1)];
  const AnsiString text = Trim(g->GetCells(col, row));
  try {
    if (col == 1 || col == 3 || col == 4) {
      // Column 1 is held to the voltage knob's maximum, and columns 3 and 4 to the current knob's.
      TiKnob* knob = col == 1 ? iKnob_Voltage : iKnob_Current;
      const TMainFormCell what = col == 1 ? mcVoltage : col == 3 ? mcMaxCurrent : mcMinCurrent;
      AnsiString stored = text;
      if (MainFormCellValue(text, what, row) > knob->GetPositionMax())
        stored = FloatToStr(knob->GetPositionMax());
      if (col == 1)
        step.SetVoltage(stored);
      else if (col == 3)
        step.SetMaxCurrent(stored);
      else
        step.SetMinCurrent(stored);
      g->SetCells(col, row, stored);
    } else if (col == 5) {
      MainFormCellInterval(text, ComboBox_GoNGTimeUnits->GetItemIndex(), row);
      TryCellStrToFloat(text, step.Time);
      g->SetCells(col, row, FloatToStr(step.Time));
    }
  } catch (...) {
    g->SetCells(1, row, step.GetVoltage());
    g->SetCells(3, row, step.GetMaxCurrent());
    g->SetCells(4, row, step.GetMinCurrent());
    g->SetCells(5, row, FloatToStr(step.Time));
    throw;
  }
}

void TForm_Main::TeThemeStringGridGoNgGetCellColor(TObject* Sender, int32_t ARow, int32_t ACol,
                                                   TGridDrawState AState, TBrush* ABrush, TFont* AFont) {
  // Both lists share the same shading and centring, so the GO/NG handlers pass on to the program
  // list's.
  TeThemeStringGridListGetCellColor(Sender, ARow, ACol, AState, ABrush, AFont);
}

void TForm_Main::TeThemeStringGridGoNgGetAlignment(TObject* Sender, int32_t ARow, int32_t ACol,
                                                   TAlignment& HAlign, TVAlignment& VAlign) {
  TeThemeStringGridListGetAlignment(Sender, ARow, ACol, HAlign, VAlign);
}

namespace {

void MainFormNewGoNGRow(TAdvStringGrid* Grid, int32_t Row) {
  // A new GO/NG row gets 1 V, a 1 A maximum, a 0 A minimum and a time of 1; the reading and result
  // cells stay empty.
  Grid->SetCells(1, Row, "1");
  Grid->SetCells(3, Row, "1");
  Grid->SetCells(4, Row, "0");
  Grid->SetCells(5, Row, "1");
}

}  // namespace

void TForm_Main::MenuItemGoNgAppendClick(TObject*) {
  if (ListRunActive()) return;
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  g->SetRowCount(g->GetRowCount() + 1);
  MainFormNewGoNGRow(g, g->GetRowCount() - 1);
  FBody.GoNGSteps.push_back(TGoNGStep());
  RenumberGoNGRows();
}

void TForm_Main::MenuItemGoNgInsertClick(TObject*) {
  if (ListRunActive()) return;
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  const int32_t r = g->GetDataRow();
  g->InsertRows(r, 1);
  MainFormNewGoNGRow(g, r);
  FBody.GoNGSteps.insert(FBody.GoNGSteps.begin() + (r - 1), TGoNGStep());
  RenumberGoNGRows();
}

void TForm_Main::MenuItemGoNgDeleteClick(TObject*) {
  if (ListRunActive()) return;
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  if (g->GetRowCount() <= 2) throw Exception(OwnText(kListKeepsRowText, "The list keeps at least one row"));
  FBody.GoNGSteps.erase(FBody.GoNGSteps.begin() + (g->GetRow() - 1));
  g->DeleteRows(g->GetDataRow(), 1);
  RenumberGoNGRows();
}

// ============================================================================ result tables =====

void TForm_Main::CreateGoNGTable(const AnsiString& Path) {
  // The folder is made first, so a new table always has a place to go.
  ForceDirectories(ResultFolder());
  CreateResultTable(Path);
}

void TForm_Main::SaveGoNGResults() {
  const AnsiString name = WideToAnsiName(TeThemeEdit2->GetWideText());
  // Checked again at writing time, against the name the edit holds now.
  CheckResultTableName(name);
  const AnsiString folder = ResultFolder();
  ForceDirectories(folder);
  const AnsiString path = ResultTablePath(ResultTableFileName(name));
  TAdvStringGrid* g = TeThemeStringGridGoNg;
  std::vector<TResultRow> rows;
  // Each row stores the voltage, the reading, the maximum, the minimum and the result; the time
  // column is not stored.
  for (int32_t r = 1; r < g->GetRowCount(); ++r)
    rows.push_back(
        {g->GetCells(1, r), g->GetCells(2, r), g->GetCells(3, r), g->GetCells(4, r), g->GetCells(6, r)});
  // A table whose creation was cut short (an empty file) is made anew; a folder or a link of the
  // name is refused there and left alone.
  const bool created = !ResultTableExists(path);
  if (created) CreateGoNGTable(path);
  GoNGTable->SetActive(false);
  GoNGDatabase->Close();
  // The database alias is pointed at the result folder anew for each save, after the table and the
  // database are closed.
  GoNGDatabase->SetDatabaseName("GoNGRecorder");
  GoNGDatabase->SetDriverName("STANDARD");
  GoNGDatabase->GetParams()->Clear();
  GoNGDatabase->GetParams()->Add("PATH=" + folder);
  GoNGDatabase->Open();
  GoNGTable->SetDatabaseName("GoNGRecorder");
  GoNGTable->SetTableName(path);
  try {
    WriteResultTable(GoNGDatabase, GoNGTable, rows);
  } catch (...) {
    // A table made for this run and never filled is no result.
    if (created) {
      GoNGTable->SetActive(false);
      DeleteFile(path);
    }
    throw;
  }
}

void TForm_Main::TeThemeButton_ReportOperationClick(TObject*) {
  // The folder exists before the browser lists it, even when no run has written a table yet.
  ForceDirectories(ResultFolder());
  if (!Form_GoNGTable) return;
  Form_GoNGTable->ListResultTables();
  Form_GoNGTable->ShowModal();
}
