// The program's windows over simulated instruments, for the tests of its dialogs and its layout:
// the data files in a folder of their own, the windows created in the program's order, the main
// window shown with its link up, the fake clock driving the link's waits.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/AboutForm.h"
#include "app/ConfigForm.h"
#include "app/DisplayPlotForm.h"
#include "app/FastKeyForm.h"
#include "app/GoNGTableForm.h"
#include "app/InstrumentLink.h"
#include "app/MainForm.h"
#include "platform/display/Display.h"
#include "platform/runtime/Clock.h"
#include "tests/support/TestFolder.h"
#include "tests/support/UiPump.h"
#include "widgets/iKnob.h"

namespace program_windows {

namespace fs = std::filesystem;

class ProgramWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
    InitializeProgram();
    folder_ = temp_.emplace("appwindows-" + std::to_string(::getpid())).Path();
    for (const char* name : {"PowerType.dat", "CountryName.Txt", "English.lng", "Deutsch.lng", "About.bmp"})
      fs::copy_file(fs::path(APP_DATA_DIR) / name, folder_ / name, fs::copy_options::overwrite_existing);
    TForm_Main::DataFolder() = folder_.string();
    TForm_Main::LanguageId() = 0x0409;
  }
  void TearDown() override {
    Application->OnIdle = nullptr;
    if (Form_Main) {
      Form_Main->Close();
      Form_Main->Free();
      Form_Main = nullptr;
    }
    Free(Form_FastKey);
    Free(Form_Config);
    Free(Form_About);
    Free(Form_GoNGTable);
    Free(Form_DisplayPlot);
    TForm_Main::DataFolder().clear();
    TForm_Main::LanguageId() = -1;
    temp_.reset();
    // The close of the application's main window ended the message loop: its quit is taken, so
    // that the next test's loops run.
    Pump();
    Application->ClearTerminated();
  }

  // The windows in the program's order, none shown yet.  AsProgram: the main window is the
  // application's, as the program makes it (its frame then minimises the whole program, and
  // Application->Run shows it).
  TForm_Main* CreateWindows(bool AsProgram = false) {
    if (AsProgram)
      Application->CreateForm(Form_Main);
    else
      Form_Main = TCustomForm::Create<TForm_Main>(nullptr);
    Form_Main->Link()->WaitHook = [this](uint32_t ms) { Run(ms); };
    Form_FastKey = TCustomForm::Create<TForm_FastKey>(nullptr);
    Form_Config = TCustomForm::Create<TForm_Config>(nullptr);
    Form_About = TCustomForm::Create<TForm_About>(nullptr);
    Form_GoNGTable = TCustomForm::Create<TForm_GoNGTable>(nullptr);
    Form_DisplayPlot = TCustomForm::Create<TForm_DisplayPlot>(nullptr);
    return Form_Main;
  }
  // The windows created, the main window shown and its link up.
  TForm_Main* StartWindows(bool AsProgram = false) {
    CreateWindows(AsProgram);
    Form_Main->Show();
    EXPECT_TRUE(
        Until([] { return Form_Main->Link()->PanelEnabled() && Form_Main->iKnob_Voltage->GetEnabled(); }));
    return Form_Main;
  }

  static void Pump() { ui_pump::Pump(); }
  void Run(uint32_t ms) { ui_pump::Run(clock_, ms); }
  static bool Until(const std::function<bool()>& done) { return ui_pump::Until(done); }

  TFakeClock clock_{1000000};
  TClockScope clockScope_{clock_};
  std::optional<TestFolder> temp_;
  fs::path folder_;

 private:
  template <class T>
  static void Free(T*& Form) {
    if (Form) Form->Free();
    Form = nullptr;
  }
};

}  // namespace program_windows
