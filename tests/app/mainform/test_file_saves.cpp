// Every kind of file the program and its libraries write for the user, under a kill and a full
// disk in the middle of the save: the earlier file stays whole, no new file is left beside it.
// Leftovers of saves whose process died are removed at the next save in their folder.
#include <sys/wait.h>
#include <unistd.h>

#include "plot/iPlot.h"
#include "plot/iPlotChannelCustom.h"
#include "tests/app/mainform/MainWindowTest.h"
#include "tests/support/SaveFaults.h"
#include "widgets/iKnob.h"
#include "widgets/iVCLComponent.h"

namespace {

using namespace mainform_test;
using save_faults::ExpectWholeOrNotAtAll;

class FileSaves : public MainWindow {
 protected:
  // A folder of its own for each file, as the check wants.
  fs::path Place(const char* name) {
    const fs::path dir = folder_ / (std::string("saves-") + name);
    fs::create_directories(dir);
    return dir / name;
  }
};

TEST_F(FileSaves, EveryKindOfSaveIsWholeOrNotAtAll) {
  TForm_Main* f = Started();
  RunSeconds(2);
  TiPlot* plot = f->iPlotVoltage_Current;
  TiKnob* knob = f->iKnob_Voltage;
  const struct {
    const char* name;
    std::function<void(const AnsiString&)> save;
  } kinds[] = {
      {"Config.dat", [&](const AnsiString& n) { f->SaveParameters(n); }},
      {"Bench.PAR", [&](const AnsiString& n) { f->SaveParameters(n); }},
      {"data.plt", [&](const AnsiString& n) { plot->SaveDataToFile(n); }},
      {"plot.cfg", [&](const AnsiString& n) { plot->SavePropertyFile(n); }},
      {"notes.ann", [&](const AnsiString& n) { plot->SaveAnnotationsToFile(n); }},
      {"channel.txt", [&](const AnsiString& n) { plot->TiPlotComponent::GetChannel(0)->SaveDataToFile(n); }},
      {"channel.cfg",
       [&](const AnsiString& n) { plot->TiPlotComponent::GetChannel(0)->SavePropertiesToFile(n); }},
      {"knob.txt", [&](const AnsiString& n) { knob->SavePropertyFile(n); }},
      {"knob.bmp", [&](const AnsiString& n) { ExportBitmapFile(knob, n); }},
      {"knob.emf", [&](const AnsiString& n) { ExportMetafile(knob, n); }},
      {"knob.jpg", [&](const AnsiString& n) { ExportJpegFile(knob, n, 90, false); }},
      {"knob.png", [&](const AnsiString& n) { ExportPngFile(knob, n, 6); }},
  };
  for (const auto& kind : kinds) {
    const fs::path file = Place(kind.name);
    ExpectWholeOrNotAtAll(file, [&] { kind.save(file.string()); });
  }
}

// A save cut short by a dying process leaves its new file; the next save into that folder, of
// any file, removes it, and keeps those of a save still running and other files.
TEST_F(FileSaves, LeftoversOfDeadProcessesGoAtTheNextSaveInTheirFolder) {
  pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const fs::path dir = folder_ / "parameters";
  fs::create_directories(dir);
  const std::string deadPar = "Bench.PAR.tmp" + std::to_string(dead) + "-2";
  const std::string deadPlot = "data.plt.tmp" + std::to_string(dead) + "-0";
  const std::string livePar = "Bench.PAR.tmp" + std::to_string(::getppid()) + "-1";
  for (const std::string& name : {deadPar, deadPlot, livePar, std::string("Bench.PAR.tmp-notes")})
    std::ofstream(dir / name) << "x";
  Form()->SaveParameters((dir / "Other.PAR").string());
  EXPECT_FALSE(fs::exists(dir / deadPar));
  EXPECT_FALSE(fs::exists(dir / deadPlot));
  EXPECT_TRUE(fs::exists(dir / livePar));
  EXPECT_TRUE(fs::exists(dir / "Bench.PAR.tmp-notes"));
  EXPECT_TRUE(fs::exists(dir / "Other.PAR"));
}

}  // namespace
