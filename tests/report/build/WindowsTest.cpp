// The windows a build opens on the headless display: the progress window over the passes (its
// texts, Cancel, an exception leaving it) and a report's dialog pages shown before the build.
#include <signal.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "platform/display/Display.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_StrTab.h"
#include "report/FR_progr.h"
#include "tests/report/build/BuildFixture.h"
#include "tests/support/Watchdog.h"

// A dialog control of the tests' own: a button that closes its dialog with its modal result.
class TTestDialogButton : public TfrControl {
  PL_CLASS(TTestDialogButton)
 public:
  TTestDialogButton() {
    Button = new TButton(nullptr);
    Control = Button;
  }
  ~TTestDialogButton() override { delete Button; }
  TButton* Button;
};

const TClassInfo& TTestDialogButton::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTestDialogButton, TfrControl>("TTestDialogButton");
  return info;
}

namespace report_build_test {
namespace {

class BuildWindows : public BuildFixture {
 protected:
  void SetUp() override {
    if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
    Application->Initialize();
    BuildFixture::SetUp();
    report->ShowProgress = true;
    report->Title = "Results";
    frRegisterObject("TTestDialogButton", [] { return static_cast<TfrView*>(new TTestDialogButton()); });
  }
  void TearDown() override {
    Application->OnIdle = nullptr;
    frUnregisterObject("TTestDialogButton");
    BuildFixture::TearDown();
  }
  // 25 records of 100 units: three pages.
  void ThreePages() {
    TfrUserDataset* rows = Source("Rows", 25);
    std::vector<Variant> numbers;
    for (int32_t i = 1; i <= 25; ++i) numbers.push_back(i);
    Field("N", rows, numbers);
    Band(btMasterData, 40, 100, "MasterData1", "Rows");
    Memo("Row", 20, 40, "row")->Script->SetText("PROGRESS := 'row ' + STR(N)");
  }
  // Notes what the progress window shows as each prepared page begins; Also may act on it (pages
  // count from 0).
  void Watch(std::function<void(int32_t)> Also = nullptr) {
    report->OnBeginPage = TBeginPageEvent::Lambda([this, Also](int32_t n) {
      TfrProgressForm* w = ProgressWindow;
      if (w && w->FormState().Contains(fsModal) && w->GetVisible())
        seen.push_back(w->GetCaption() + " | " + w->Label1->GetCaption() + " | " + w->Label2->GetCaption());
      else
        seen.push_back("no progress window");
      if (Also) Also(n);
    });
  }
  static bool ProgressClosed() { return !ProgressWindow || !ProgressWindow->GetVisible(); }
  std::vector<std::string> seen;
};

// ============================================================================ progress window

TEST_F(BuildWindows, ProgressWindowCountsThePagesOfEachPass) {
  // A page's number shows once the page is done (the break counts it); the second line is what
  // the rows' script last put there.
  struct Case {
    int16_t TwoPass;
    std::vector<std::string> Seen;
    const char* Last;
  } cases[] = {
      {0,
       {"Preparing report - Results | Processing page:  1 | ",
        "Preparing report - Results | Processing page:  1 | row 10",
        "Preparing report - Results | Processing page:  2 | row 20"},
       "Processing page:  3"},
      {-1,
       {"Preparing report - Results | Performing 1st pass:  1 | ",
        "Preparing report - Results | Performing 1st pass:  1 | row 10",
        "Preparing report - Results | Performing 1st pass:  2 | row 20",
        "Preparing report - Results | Processing page:  1 from 3 | row 25",
        "Preparing report - Results | Processing page:  1 from 3 | row 10",
        "Preparing report - Results | Processing page:  2 from 3 | row 20"},
       "Processing page:  3 from 3"},
  };
  ThreePages();
  Watch();
  for (const Case& c : cases) {
    seen.clear();
    report->TwoPass = c.TwoPass;
    ASSERT_TRUE(report->PrepareReport()) << (boxes.empty() ? "" : boxes.back());
    EXPECT_EQ(report->EMFPages->Count(), 3);
    EXPECT_EQ(seen, c.Seen) << c.TwoPass;
    EXPECT_EQ(ProgressWindow->Label1->GetCaption(), c.Last);
    EXPECT_TRUE(ProgressClosed());
  }
}

// The caption and step texts come through the text loader, so a host's translation names them.
TEST_F(BuildWindows, ProgressWindowTakesItsTextsFromTheTranslationHook) {
  struct THook {
    ~THook() { LocaleInstance()->OnTranslate = nullptr; }
  } hook;
  LocaleInstance()->OnTranslate = TfrTranslateEvent::Lambda([](int32_t Id, AnsiString& Text) {
    const std::map<int32_t, const char*> german = {{kProgressCaptionId, "Bericht wird erstellt"},
                                                   {kProgressFirstPassId, "Erster Durchgang:"},
                                                   {kProgressPageId, "Seite wird erstellt:"},
                                                   {kProgressFromId, "von"}};
    if (auto it = german.find(Id); it != german.end()) Text = it->second;
  });
  ThreePages();
  Watch();
  report->TwoPass = -1;
  ASSERT_TRUE(report->PrepareReport());
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], "Bericht wird erstellt - Results | Erster Durchgang:  1 | ");
  EXPECT_EQ(seen[3], "Bericht wird erstellt - Results | Seite wird erstellt:  1 von 3 | row 25");
  EXPECT_EQ(ProgressWindow->Button1->GetCaption(), "Cancel") << "a text the hook leaves keeps the table's";
}

TEST_F(BuildWindows, CancelStopsTheBuildAndTheNextBuildRunsWhole) {
  struct Case {
    int16_t TwoPass;
    int32_t Pages;  // left prepared after Cancel on page 2
  } cases[] = {{0, 2}, {-1, 0}};
  ThreePages();
  for (const Case& c : cases) {
    Watch([](int32_t n) {
      if (n == 1) ProgressWindow->Button1->Click();
    });
    report->TwoPass = c.TwoPass;
    EXPECT_FALSE(report->PrepareReport()) << c.TwoPass;
    EXPECT_TRUE(report->Terminated);
    EXPECT_EQ(report->EMFPages->Count(), c.Pages) << c.TwoPass;
    EXPECT_TRUE(ProgressClosed());
    EXPECT_TRUE(boxes.empty());
    // The definition is back as it was, and nothing of the stopped build lingers.
    ASSERT_EQ(report->Pages->Count(), 1);
    ASSERT_NE(report->FindObject("MasterData1"), nullptr);
    Watch();
    EXPECT_TRUE(report->PrepareReport()) << c.TwoPass;
    EXPECT_EQ(report->EMFPages->Count(), 3);
  }
}

TEST_F(BuildWindows, CancelReachesARecordLoopThatNeverBreaksAPage) {
  // Records of no height never end a page, where the progress count lets messages through; each
  // record takes a millisecond of the fake clock, and Cancel is pressed after half a second.
  TFakeClock clock(1000);
  TClockScope scope(clock);
  Source("Rows", 100000);
  int32_t records = 0;
  report->OnBeginBand = TBandEvent::Lambda([&](TfrBand*) {
    clock.Advance(1);
    ++records;
  });
  Band(btMasterData, 40, 0, "MasterData1", "Rows");
  Memo("Row", 20, 40, "row", nullptr, 100, 0);
  TTimer cancel(nullptr);
  cancel.SetInterval(500);
  cancel.SetOnTimer(TNotifyEvent::Lambda([](TObject*) { ProgressWindow->Button1->Click(); }));
  cancel.SetEnabled(true);
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_TRUE(report->Terminated);
  EXPECT_LT(records, 1000);
}

TEST_F(BuildWindows, ATerminateSignalStopsAnEndlessScriptAsCancelDoes) {
  TWatchdog watchdog(std::chrono::seconds(120), "an endless script told to end");
  Band(btReportTitle, 20, 20, "Title");
  Memo("T", 20, 20, "[i]")->Script->SetText("begin i := 0; while 1 = 1 do i := i + 1 end");
  struct sigaction armed {};
  ::sigaction(SIGTERM, nullptr, &armed);
  std::thread signal;
  // The signal comes once the script runs; its first one only marks the session as ending.
  report->OnBeginPage = TBeginPageEvent::Lambda([&](int32_t) {
    signal = std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(::getpid(), SIGTERM);
    });
  });
  EXPECT_FALSE(report->PrepareReport());
  signal.join();
  const bool ending = SessionEnding();
  Application->ProcessMessages();
  SetSessionEnding(false);
  ::sigaction(SIGTERM, &armed, nullptr);
  EXPECT_TRUE(ending);
  EXPECT_TRUE(report->Terminated);
  EXPECT_TRUE(ProgressClosed());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(BuildWindows, ExceptionLeavingTheBuildClosesTheProgressWindow) {
  TWatchdog watchdog(std::chrono::seconds(120), "a failing build inside the progress window");
  Band(btMasterData, 40, 20, "MasterData1", "2x");  // not a record count
  Memo("Row", 20, 40, "row");
  EXPECT_ANY_THROW(report->PrepareReport());
  EXPECT_TRUE(ProgressClosed());
  report->Pages->Pages(0)->FindObject("MasterData1")->FormatText = "1";
  EXPECT_TRUE(report->PrepareReport());
}

// ============================================================================ dialog pages

TEST_F(BuildWindows, DialogPageIsAnsweredBeforeTheBuild) {
  struct Case {
    const char* Script;
    TModalResult Pressed;  // mrNone: the window must not show
    bool Built;
  } cases[] = {
      {"", mrOk, true},
      {"", mrCancel, false},
      {"MODALRESULT := mrOk", mrNone, true},
      {"MODALRESULT := mrCancel", mrNone, false},
  };
  for (const Case& c : cases) {
    report->Pages->Clear();
    page = NewPage();
    Band(btReportTitle, 40, 20, "ReportTitle1");
    Memo("Title", 20, 40, "title");
    TfrPage* dialog = report->Pages->Add();
    dialog->PageType = ptDialog;
    dialog->Caption = "Options";
    dialog->Script->SetText(c.Script);
    auto* ok = new TTestDialogButton();
    ok->Name = "OkButton";
    ok->SetBounds(10, 10, 75, 25);
    dialog->Objects->Add(ok);

    bool shown = false, progressHidden = false;
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      TForm* f = report->Pages->Count() > 1 ? report->Pages->Pages(1)->PageForm : nullptr;
      if (shown || !f || !f->FormState().Contains(fsModal)) return;
      shown = true;
      progressHidden = ProgressClosed();
      EXPECT_EQ(f->GetCaption(), "Options");
      auto* placed = static_cast<TTestDialogButton*>(report->Pages->Pages(1)->FindObject("OkButton"));
      EXPECT_EQ(placed->Button->GetParent(), f);
      placed->Button->SetModalResult(c.Pressed);
      placed->Button->Click();
    });
    seen.clear();
    Watch();
    EXPECT_EQ(report->PrepareReport(), c.Built) << c.Script << " " << int(c.Pressed);
    Application->OnIdle = nullptr;
    EXPECT_EQ(shown, c.Pressed != mrNone) << c.Script;
    EXPECT_EQ(progressHidden, shown);
    EXPECT_EQ(report->EMFPages->Count(), c.Built ? 1 : 0);
    // Pages build with the progress window back on screen.
    EXPECT_EQ(seen, c.Built ? std::vector<std::string>{"Preparing report - Results | Processing page:  1 | "}
                            : std::vector<std::string>{});
    // The dialog page is read back with its control.
    ASSERT_EQ(report->Pages->Count(), 2);
    EXPECT_NE(report->Pages->Pages(1)->FindObject("OkButton"), nullptr);
    EXPECT_EQ(report->Pages->Pages(1)->PageForm, nullptr);
    EXPECT_TRUE(boxes.empty());
  }
}

}  // namespace
}  // namespace report_build_test
