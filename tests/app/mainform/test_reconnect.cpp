// Pointing the program at its port again after the adapter was unplugged: the settings window
// offers the link's own port although the link holds it (or it is away), OK starts the link over
// on it and never drops what the user changed without saying so, and a port still away when the
// link starts is reported once and taken up by the link as soon as it is back.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ConfigForm.h"
#include "app/InstrumentLink.h"
#include "app/MainForm.h"
#include "serial/CPort.h"
#include "tests/app/mainform/MainWindowTest.h"
#include "tests/support/Watchdog.h"
#include "widgets/iAnalogOutput.h"
#include "widgets/iKnob.h"

namespace {

using namespace mainform_test;

class Reconnect : public MainWindow {
 protected:
  void SetUp() override {
    MainWindow::SetUp();
    Form_Config = TCustomForm::Create<TForm_Config>(nullptr);
  }
  void TearDown() override {
    Application->OnIdle = nullptr;
    MainWindow::TearDown();
    Form_Main = nullptr;
    Form_Config->Free();
    Form_Config = nullptr;
    back_.reset();
  }
  TForm_Main* Program() {
    Form_Main = Started();
    return form_;
  }

  // The adapter is plugged in again: a new device, reached through COM1.
  void PlugBackIn(const std::string& as = std::string()) {
    back_ = std::make_unique<TPtySimulator>(SimConfig());
    if (as.empty()) {
      setenv("PL_PORT_MAP", ("COM1=" + back_->DevicePath()).c_str(), 1);
    } else {
      fs::create_symlink(back_->DevicePath(), as);
    }
  }
  // Lines the plugged-in device heard, gathered across calls.
  const Lines& BackWire() {
    for (std::string& l : back_->TakeReceivedLines()) backWire_.push_back(std::move(l));
    return backWire_;
  }
  // Fake time in tenths of a second until the plugged-in device's wire holds what Heard asks.
  bool BackHearsWhen(const std::function<bool(const Lines&)>& Heard, uint32_t atMostMs = 30000) {
    for (uint32_t t = 0; t < atMostMs; t += 100) {
      if (Heard(BackWire())) return true;
      Run(100);
    }
    return Heard(BackWire());
  }
  bool BackHears(size_t count) {
    return BackHearsWhen([count](const Lines& wire) { return wire.size() >= count; });
  }

  struct TShown {
    std::vector<std::string> ports;
    int32_t selected = -2;
  };
  // Opens the settings window through the toolbar; Fill changes what the user changes before OK.
  TShown Settings(const std::function<void(TForm_Config*)>& Fill) {
    TShown shown;
    TForm_Config* c = Form_Config;
    EXPECT_TRUE(ui_pump::AnswerModal(
        c,
        [&] {
          for (int32_t i = 0; i < c->TeThemeComboBoxComm->GetItems()->Count(); ++i)
            shown.ports.push_back(c->TeThemeComboBoxComm->GetItems()->Strings(i));
          shown.selected = c->TeThemeComboBoxComm->GetItemIndex();
          Fill(c);
          c->TeThemeButton2->Click();
        },
        [&] {
          // What the program's message box would show.
          try {
            form_->tbConfig->Click();
          } catch (const Exception& e) {
            raised_ = e.Message;
          }
        }));
    return shown;
  }
  static void Steps(TForm_Config* c, const std::array<double, 6>& steps) {
    for (size_t i = 0; i < 6; ++i) c->StepEntries()[i]->SetValue(steps[i]);
  }

  // Answers every box with OK, from the start up to after the window is gone.
  MessageLog boxes_;
  std::unique_ptr<TPtySimulator> back_;
  Lines backWire_;
  std::string raised_;
};

const Lines kStartUp{"*IDN?", "OUTP?", "VOLT?", "CURR?", "MEAS:DVM?"};

TEST_F(Reconnect, AfterAReconnectTheLinksPortIsOfferedAndOkStartsTheLinkOverOnItWithTheNewSteps) {
  TWatchdog watchdog(std::chrono::seconds(120), "the link and the settings window after an unplug");
  MessageLog& boxes = boxes_;
  TForm_Main* f = Program();
  sim_->HangUp();
  PlugBackIn();
  // The link takes the device up by itself at a time-out and holds it from then on.
  ASSERT_TRUE(BackHears(3));
  ASSERT_TRUE(f->PowerComPort->GetConnected());

  // A port typed that is not in the list: the steps take effect, the link stays, and it is said.
  const size_t said = boxes.Texts.size();
  TShown shown = Settings([](TForm_Config* c) {
    Steps(c, {0.2, 1, 0.1, 0.03, 0.3, 0.04});
    c->TeThemeComboBoxComm->SetItemIndex(-1);
    c->TeThemeComboBoxComm->SetText("COM42");
  });
  EXPECT_EQ(std::count(shown.ports.begin(), shown.ports.end(), "COM1"), 1) << "held by the link, yet listed";
  ASSERT_GE(shown.selected, 0);
  EXPECT_EQ(shown.ports[size_t(shown.selected)], "COM1");
  ASSERT_EQ(boxes.Texts.size(), said + 1);
  EXPECT_EQ(
      boxes.Texts.back(),
      "The port 'COM42' is not one of those listed, so the link stays on COM1 with its baud rate; the step "
      "sizes are applied.");
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetKeyArrowStepSize(), 0.2);
  EXPECT_DOUBLE_EQ(f->iKnob_Current->GetMouseWheelStepSize(), 0.04);
  EXPECT_DOUBLE_EQ(f->FLinkSettings.Steps[5], 0.04);
  EXPECT_EQ(f->FLinkSettings.GetPortName(), "COM1");
  const Lines& heard = BackWire();
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "*IDN?"), 0) << "the link was not restarted";
  EXPECT_EQ(raised_, "");

  // COM1 chosen again (typed as listed) with a new rate and steps: the link starts over on it.
  const size_t before = BackWire().size();
  shown = Settings([](TForm_Config* c) {
    Steps(c, {0.5, 2, 0.25, 0.05, 0.2, 0.02});
    c->TeThemeComboBoxRaudRate->SetItemIndex(2);
    c->TeThemeComboBoxComm->SetItemIndex(-1);
    c->TeThemeComboBoxComm->SetText("COM1");
  });
  ASSERT_GE(shown.selected, 0);
  EXPECT_EQ(shown.ports[size_t(shown.selected)], "COM1");
  EXPECT_EQ(boxes.Texts.size(), said + 1) << "nothing more to say";
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetKeyArrowStepSize(), 0.5);
  EXPECT_DOUBLE_EQ(f->iKnob_Current->GetMouseWheelStepSize(), 0.02);
  EXPECT_EQ(f->FLinkSettings.BaudIndex, 2);
  EXPECT_EQ(f->PowerComPort->GetBaudRate(), br19200);
  EXPECT_EQ(f->PowerComPort->GetEventChar(), '\n') << "replies are handed over whole, at their line feed";
  // (Polls written before the restart may still arrive first, as many as the load lets through.)
  const auto startUp = [before](const Lines& wire) {
    return std::find(wire.begin() + long(before), wire.end(), "*IDN?");
  };
  ASSERT_TRUE(
      BackHearsWhen([&](const Lines& wire) { return wire.end() - startUp(wire) >= long(kStartUp.size()); }));
  const Lines wire = BackWire();
  const auto start = startUp(wire);
  ASSERT_LE(start + long(kStartUp.size()), wire.end());
  EXPECT_EQ(Lines(start, start + long(kStartUp.size())), kStartUp);
}

TEST_F(Reconnect, APortStillAwayWhenTheLinkStartsIsReportedOnceAndTakenUpWhenItIsBack) {
  TWatchdog watchdog(std::chrono::seconds(120), "the link and the settings window after an unplug");
  MessageLog& boxes = boxes_;
  TForm_Main* f = Program();
  // COM1 is a stable name for the adapter (as the system's by-id links are); it is away for now.
  const std::string stable = (folder_ / "ttyCOM1").string();
  setenv("PL_PORT_MAP", ("COM1=" + stable).c_str(), 1);
  sim_->HangUp();

  TShown shown = Settings([](TForm_Config* c) { Steps(c, {0.5, 2, 0.25, 0.05, 0.2, 0.02}); });
  const size_t said = boxes.Texts.size();
  ASSERT_GE(shown.selected, 0) << "the link's port is offered while it is away";
  EXPECT_EQ(shown.ports[size_t(shown.selected)], "COM1");
  EXPECT_EQ(raised_, "Unable to open com port (win error code: 2)");
  EXPECT_DOUBLE_EQ(f->iKnob_Voltage->GetKeyArrowStepSize(), 0.5) << "the steps took effect all the same";

  // Time-outs pass while it is away, then it is back: the link starts on it with the start-up
  // queries, without another word.
  Run(12000);
  PlugBackIn(stable);
  ASSERT_TRUE(BackHears(kStartUp.size()));
  const Lines wire = BackWire();
  EXPECT_EQ(Lines(wire.begin(), wire.begin() + long(kStartUp.size())), kStartUp);
  EXPECT_EQ(Lines(boxes.Texts.begin() + long(said), boxes.Texts.end()), Lines{}) << "said once, at the start";
  ASSERT_TRUE(Until([&] { return f->Link()->PanelEnabled(); }));
}

}  // namespace
