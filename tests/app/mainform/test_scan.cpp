// The voltage scan of the main window against the simulated instrument: the set-voltage
// commands on the wire as the scan timer steps on the fake clock, its end at the stop value or by
// Stop, and the delays it refuses.
#include <cmath>
#include <limits>

#include "app/MainForm.h"
#include "tests/app/mainform/MainWindowTest.h"
#include "widgets/iAnalogOutput.h"
#include "widgets/iKnob.h"
#include "widgets/iSevenSegmentAnalog.h"

namespace {

using namespace mainform_test;

// Each test starts the window against the simulated instrument, sets the scan with SetScan, clicks
// Run and then drives the fake clock with Run, so each scan step happens only when the test
// advances time.
class VoltageScan : public MainWindow {
 protected:
  // The delay is given in seconds and becomes the scan timer's interval in milliseconds, so 1.5
  // gives 1500.
  void SetScan(double start, double stop, double step, double delay) {
    TForm_Main* f = Form();
    f->iAnalogOutput_ScanVoltStart->SetValue(start);
    f->iAnalogOutput_ScanVoltStop->SetValue(stop);
    f->iAnalogOutput_ScanVoltStep->SetValue(step);
    f->iAnalogOutput_ScanVoltDelay->SetValue(delay);
  }
  // Waits for the set-voltage commands from index from on to number count.
  bool VoltsOnWire(size_t from, size_t count) {
    // This counts only the VOLT lines at or after wire index from and needs at least count of
    // them, so the earlier start-up traffic and any later extra lines do not matter.
    return Until([&] { return WireLinesStarting("VOLT ", from).size() >= count; });
  }
  // Whether the controls a scan locks are usable.
  static bool Unlocked(TForm_Main* f) {
    // Unlocked and Locked are not each other's negation: each one needs every control in its own
    // state, so a panel that is only partly locked fails both checks.
    return f->iKnob_Voltage->GetEnabled() && f->TeThemeGroupBox_ToolBar->GetEnabled() &&
           f->Panel_RunProgramPanel->GetEnabled() && f->Panel_GoNGRun->GetEnabled() &&
           f->TeThemeButton_VoltScanRun->GetEnabled() && !f->TeThemeButton_VoltScanStop->GetEnabled();
  }
  static bool Locked(TForm_Main* f) {
    return !f->iKnob_Voltage->GetEnabled() && !f->TeThemeGroupBox_ToolBar->GetEnabled() &&
           !f->Panel_RunProgramPanel->GetEnabled() && !f->Panel_GoNGRun->GetEnabled() &&
           !f->TeThemeButton_VoltScanRun->GetEnabled() && f->TeThemeButton_VoltScanStop->GetEnabled();
  }
};

TEST_F(VoltageScan, StepsFromStartToExactlyTheStopValueAndEndsItself) {
  TForm_Main* f = Started();
  EXPECT_EQ(f->iAnalogOutput_ScanVoltStart->GetValue(), 1.0) << "defaults 1, 6, 1, 1 s";
  EXPECT_EQ(f->iAnalogOutput_ScanVoltStop->GetValue(), 6.0);
  EXPECT_EQ(f->iAnalogOutput_ScanVoltDelay->GetValue(), 1.0);
  // With start 1, stop 6 and step 2 the values are 1, 3 and 5, and the next step of 7 is cut to 6,
  // which gives the four commands checked below.
  SetScan(1, 6, 2, 1.5);
  const size_t from = Wire().size();
  Click("TeThemeButton_VoltScanRun");
  EXPECT_TRUE(f->Link()->FRunActive);
  EXPECT_EQ(f->Timer_VoltScan->GetInterval(), 1500u);
  EXPECT_TRUE(Locked(f));
  ASSERT_TRUE(VoltsOnWire(from, 1));
  ASSERT_TRUE(QueueDrained());
  EXPECT_TRUE(Locked(f)) << "replies do not give the panel back during a run";

  // The first command goes out at the click, so at 1490 ms the count must still be one, and at the
  // full 1500 ms the second command follows.
  Run(1490);
  EXPECT_EQ(WireLinesStarting("VOLT ", from).size(), 1u) << "not before the delay";
  Run(10);
  ASSERT_TRUE(VoltsOnWire(from, 2));
  Run(1500);
  ASSERT_TRUE(VoltsOnWire(from, 3));
  EXPECT_TRUE(f->Link()->FRunActive);
  Run(1500);
  ASSERT_TRUE(VoltsOnWire(from, 4));
  // The fourth command reaches the stop value, so the run ends by itself and the panel is usable
  // again without a Stop.
  EXPECT_FALSE(f->Link()->FRunActive);
  EXPECT_FALSE(f->Timer_VoltScan->GetEnabled());
  EXPECT_TRUE(Unlocked(f));
  EXPECT_EQ(f->iSevenSegmentAnalog_SteupVoltage->GetValue(), 6.0);
  EXPECT_EQ(f->iSevenSegmentAnalog_EnterValue->GetValue(), 6.0) << "SET CV shows the scan on the entry";

  // Three more intervals pass with no new VOLT line, which shows that the timer really stopped.
  Run(4500);
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(WireLinesStarting("VOLT ", from),
            (Lines{"VOLT 1;:SYST:ERR?", "VOLT 3;:SYST:ERR?", "VOLT 5;:SYST:ERR?", "VOLT 6;:SYST:ERR?"}));
  EXPECT_NEAR(sim_->With([](TInstrument& i) { return i.SetVoltage(); }), 6.0, 1e-9);
  EXPECT_EQ(f->iKnob_Voltage->GetPosition(), 6.0) << "the knob follows the command as it goes out";
}

TEST_F(VoltageScan, StopEndsTheScanAndKeepsWhatWasQueued) {
  TForm_Main* f = Started();
  SetScan(1, 6, 1, 1);
  const size_t from = Wire().size();
  Click("TeThemeButton_VoltScanRun");
  // One interval of 1 s after the click gives VOLT 1 and then VOLT 2.
  Run(1000);
  ASSERT_TRUE(VoltsOnWire(from, 2));
  Click("TeThemeButton_VoltScanStop");
  EXPECT_FALSE(f->Link()->FRunActive);
  EXPECT_TRUE(Unlocked(f));
  // With the timer still running, 3000 ms would have given three more commands, so the wire must
  // stay at two.
  Run(3000);
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(WireLinesStarting("VOLT ", from), (Lines{"VOLT 1;:SYST:ERR?", "VOLT 2;:SYST:ERR?"}));

  // A new run starts again from the start value.
  const size_t again = Wire().size();
  // From 4 to 5 in steps of 0.25 gives five values, and with a 500 ms delay the 2000 ms run covers
  // the four steps after the first one.
  SetScan(4, 5, 0.25, 0.5);
  Click("TeThemeButton_VoltScanRun");
  Run(2000);
  ASSERT_TRUE(VoltsOnWire(again, 5));
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(WireLinesStarting("VOLT ", again),
            (Lines{"VOLT 4;:SYST:ERR?", "VOLT 4.25;:SYST:ERR?", "VOLT 4.5;:SYST:ERR?", "VOLT 4.75;:SYST:ERR?",
                   "VOLT 5;:SYST:ERR?"}));
  EXPECT_TRUE(Unlocked(f));
}

TEST_F(VoltageScan, ClosingTheWindowEndsARunningScan) {
  TForm_Main* f = Started();
  SetScan(1, 6, 1, 1);
  Click("TeThemeButton_VoltScanRun");
  // Close must turn the timer off at once, before any fake time passes.
  f->Close();
  EXPECT_FALSE(f->Timer_VoltScan->GetEnabled());
  Run(3000);
  EXPECT_EQ(f->Link()->CommandQueue()->Count(), 0) << "nothing queued after the link closed";
}

TEST_F(VoltageScan, RefusesADelayWithoutAUsableIntervalBeforeAnythingRuns) {
  TForm_Main* f = Started();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Every delay below one millisecond, together with 5e6 s and NaN, must throw before the scan
  // changes anything.
  for (double delay : {-1.0, 0.0, 0.0004, 0.0005, 5e6, nan}) {
    SCOPED_TRACE(delay);
    SetScan(1, 6, 1, delay);
    // The queue length is taken first so that the refused click can be shown to have queued
    // nothing.
    const int32_t queued = f->Link()->CommandQueue()->Count();
    try {
      Click("TeThemeButton_VoltScanRun");
      ADD_FAILURE() << "the scan started";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message.find("Scan delay"), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find("out of range"), std::string::npos) << e.Message;
    }
    EXPECT_EQ(f->Link()->CommandQueue()->Count(), queued);
    EXPECT_FALSE(f->Link()->FRunActive);
    EXPECT_FALSE(f->Timer_VoltScan->GetEnabled());
    EXPECT_TRUE(f->TeThemeButton_VoltScanRun->GetEnabled());
    EXPECT_FALSE(f->TeThemeButton_VoltScanStop->GetEnabled());
  }
  // 0.001 s is the smallest delay shown to be accepted, and it gives an interval of 1 ms. Stop
  // then ends this run before the test returns.
  SetScan(1, 6, 1, 0.001);
  Click("TeThemeButton_VoltScanRun");
  EXPECT_EQ(f->Timer_VoltScan->GetInterval(), 1u);
  Click("TeThemeButton_VoltScanStop");
}

}  // namespace
