// Every kind of file the program and its libraries write for the user, under a kill and a full
// disk in the middle of the save: the earlier file stays whole, no new file is left beside it.
// Leftovers of saves whose process died are removed at the next save in their folder.
#include <fcntl.h>
#include <sys/file.h>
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
// any file, removes it, and keeps the one of a save still running and user files named alike.
TEST_F(FileSaves, LeftoversOfDeadProcessesGoAtTheNextSaveInTheirFolder) {
  const fs::path dir = folder_ / "parameters";
  fs::create_directories(dir);
  const fs::path deadPar = save_faults::DeadSaveTemp(dir, "Bench.PAR", 999999);
  const fs::path deadPlot = save_faults::DeadSaveTemp(dir, "data.plt");
  const fs::path livePar = save_faults::DeadSaveTemp(dir, "Bench.PAR", 999998);
  const int writer = ::open(livePar.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  for (const std::string& name : {std::string("Bench.PAR.tmp999999-2"), std::string("Bench.PAR.tmp-notes")}) {
    std::ofstream(dir / name) << "x";
    save_faults::AgeFile(dir / name, 3600);
  }
  Form()->SaveParameters((dir / "Other.PAR").string());
  ::close(writer);
  EXPECT_FALSE(fs::exists(deadPar));
  EXPECT_FALSE(fs::exists(deadPlot));
  EXPECT_TRUE(fs::exists(livePar));
  EXPECT_TRUE(fs::exists(dir / "Bench.PAR.tmp999999-2"));
  EXPECT_TRUE(fs::exists(dir / "Bench.PAR.tmp-notes"));
  EXPECT_TRUE(fs::exists(dir / "Other.PAR"));
}

}  // namespace
