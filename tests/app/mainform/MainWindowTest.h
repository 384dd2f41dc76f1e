// The main window's test fixture: the program's data files in a folder of their own, the
// simulated instrument on a pseudo-terminal as COM1, and the fake clock driving the link's waits
// and the window's timers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/InstrumentLink.h"
#include "app/MainForm.h"
#include "platform/display/Display.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Threads.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/HomeFolder.h"
#include "tests/support/TestFolder.h"
#include "tests/support/UiPump.h"
#include "tools/instrument_sim/core/PtySimulator.h"

namespace mainform_test {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Answers every message box with OK while it lives, keeping the texts.
class MessageLog {
 public:
  MessageLog()
      : before_(SetDialogResponder([this](TObject* d) -> TModalResult {
          if (auto* box = dynamic_cast<TMessageBoxDialog*>(d)) Texts.push_back(box->Request.Text);
          return mrOk;
        })) {}
  ~MessageLog() { SetDialogResponder(before_); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;
  Lines Texts;

 private:
  TDialogResponder before_;
};

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
    InitializeProgram();
    sim_ = std::make_unique<TPtySimulator>(SimConfig());
    folder_ = temp_.emplace(FolderName()).Path();
    for (const char* name : {"PowerType.dat", "CountryName.Txt", "English.lng", "Deutsch.lng"})
      fs::copy_file(fs::path(APP_DATA_DIR) / name, folder_ / name, fs::copy_options::overwrite_existing);
    TForm_Main::DataFolder() = FileNameFromSys(folder_.string());
    // The user's home, and so the documents folder the file dialogs offer, is the test's folder.
    home_.emplace(folder_);
    TForm_Main::LanguageId() = 0x0409;
    setenv("PL_PORT_MAP", ("COM1=" + sim_->DevicePath()).c_str(), 1);
  }
  void TearDown() override {
    if (form_) form_->Free();
    unsetenv("PL_PORT_MAP");
    TForm_Main::DataFolder().clear();
    TForm_Main::LanguageId() = -1;
    home_.reset();
    temp_.reset();
  }
  // The folder of the program's files and the user's home, one per test.
  virtual std::string FolderName() {
    return "mainform-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  virtual TInstrumentConfig SimConfig() {
    TInstrumentConfig c;
    c.Settle = 1;
    return c;
  }

  // The window, created once; its link waits on the fake clock.
  TForm_Main* Form() {
    if (!form_) {
      form_ = TCustomForm::Create<TForm_Main>(nullptr);
      form_->Link()->WaitHook = [this](uint32_t ms) { Run(ms); };
    }
    return form_;
  }
  // Shows the window and waits for the start-up queries and the first polling cycle.
  TForm_Main* Started() {
    Form()->Show();
    EXPECT_TRUE(WireHas(8));
    return form_;
  }

  static void Pump() { ui_pump::Pump(); }
  // Fake time passes in steps of 10 ms, each followed by the messages it brings.
  void Run(uint32_t ms) { ui_pump::Run(clock_, ms); }
  // Seconds of readings at a time: a tenth of a second a step keeps the timers and the link as
  // they are while the plot, which follows the clock, repaints ten times a second, not sixty.
  // While the instrument answers, each step also waits (in real time, boundedly) for one exchange
  // on the line: on a loaded machine the fake clock would otherwise run past replies that are on
  // their way, and a reading would be missed that the instrument gave.
  void RunSeconds(uint32_t seconds) {
    for (uint32_t step = 0; step < seconds * 10; ++step) {
      clock_.Advance(100);
      Pump();
      if (!sim_ || sim_->HungUp() || !form_ || !form_->Link()->Connected() || !form_->Link()->Answering())
        continue;
      const size_t before = Wire().size();
      const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
      while (Wire().size() == before && std::chrono::steady_clock::now() < limit) Pump();
    }
  }
  static bool Until(const std::function<bool()>& done) { return ui_pump::Until(done); }
  // Serves the link in real time, the fake clock standing, until nothing more goes out on the line
  // (after a silence began: the link waits for the reply that does not come).
  void WaitWhileTheLineIsBusy() {
    for (size_t seen = 0; seen != Wire().size();) {
      seen = Wire().size();
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(80);
      while (std::chrono::steady_clock::now() < end) Pump();
    }
  }
  // The lines the instrument received so far.  Each call may take more in and so move the lines:
  // an expression that needs two iterators takes them from one call.
  const Lines& Wire() {
    for (std::string& l : sim_->TakeReceivedLines()) wire_.push_back(std::move(l));
    return wire_;
  }
  Lines FirstOnWire(size_t count) {
    const Lines& w = Wire();
    return Lines(w.begin(), w.begin() + long(std::min(count, w.size())));
  }
  bool WireHas(size_t count) {
    return Until([&] { return Wire().size() >= count; });
  }
  size_t CountOnWire(const std::string& line, size_t from) {
    const Lines& w = Wire();
    return size_t(std::count(w.begin() + long(from), w.end(), line));
  }
  // The lines on the wire from index from on that begin with prefix.
  Lines WireLinesStarting(const std::string& prefix, size_t from = 0) {
    Lines out;
    for (size_t i = from; i < Wire().size(); ++i)
      if (Wire()[i].rfind(prefix, 0) == 0) out.push_back(Wire()[i]);
    return out;
  }
  // Waits until every queued command has gone out and been answered (the queue holds polling
  // queries only).
  bool QueueDrained() {
    return Until([&] {
      TStringList* q = form_->Link()->CommandQueue();
      for (int32_t i = 0; i < q->Count(); ++i)
        if (q->Get(i).find(";:") != std::string::npos) return false;
      return true;
    });
  }
  void Click(const char* name) { static_cast<TControl*>(Form()->FindComponent(name))->Click(); }

  TFakeClock clock_{1000000};
  TClockScope clockScope_{clock_};
  std::unique_ptr<TPtySimulator> sim_;
  std::optional<TestFolder> temp_;
  fs::path folder_;
  std::optional<THomeFolder> home_;
  Lines wire_;
  TForm_Main* form_ = nullptr;
};

}  // namespace mainform_test
