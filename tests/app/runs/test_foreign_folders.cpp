// The program in a folder named in a language code page 1252 cannot spell (or by a byte that is no
// UTF-8), the user's documents folder below it: the settings, the model table, the language file,
// a result table, a parameter file through the dialogs, a PDF and the cleanup of dead saves all
// go where the names say.
#include <fstream>

#include "platform/os/print/WinSpool.h"
#include "platform/ui/Printers.h"
#include "plot/iPlot.h"
#include "tests/app/runs/RunsTest.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/SaveFaults.h"

namespace {

using namespace runs_test;
using save_faults::DeadSaveTemp;

class ForeignFolders : public GoNGRuns, public ::testing::WithParamInterface<TForeignName> {
 protected:
  std::string FolderName() override {
    return "mainform-" + std::to_string(::getpid()) + "-" + GetParam().Language + "-" + GetParam().Sys;
  }
};

TEST_P(ForeignFolders, TheProgramsFilesResultsParameterFilesAndPdfsGoWhereTheNamesSay) {
  const fs::path docs = folder_ / "Documents";
  fs::create_directories(docs);
  // Left by saves killed before this start: beside the settings, and in a folder saved into.
  const fs::path deadConfig = DeadSaveTemp(folder_, "Config.dat");
  const fs::path deadPar = DeadSaveTemp(docs, "Bench.PAR");
  std::ofstream(folder_ / "SaveFolders.txt") << docs.string() << "\n";
  sim_->With([](TInstrument& i) { i.Execute("OUTP 1"); });
  TForm_Main* f = Started();
  Program();
  EXPECT_TRUE(f->FLanguageLoaded);
  EXPECT_EQ(f->TeThemeStatusBar->GetPanels()->GetItem(0)->GetText(), u"Power Type:RZ4180");
  EXPECT_FALSE(fs::exists(deadConfig));
  EXPECT_FALSE(fs::exists(deadPar));

  SetGoNGRows({{"1", "0.2", "0.05", "1"}});
  f->TeThemeEdit2->SetText("Run1");
  Click("TeThemeButton_GoNGRun");
  Run(1500);
  EXPECT_EQ(ReadTable("Run1.db").size(), 1u);
  browser_->ListResultTables();
  EXPECT_GE(browser_->TeThemeComboBox1->GetItems()->IndexOf("Run1.db"), 0);

  // A parameter file saved and opened again through the dialogs, which offer the documents folder.
  const AnsiString par = FileNameFromSys((docs / "Bench.PAR").string());
  AnsiString offered;
  const TDialogResponder before = SetDialogResponder([&](TObject* dialog) -> TModalResult {
    if (auto* box = dynamic_cast<TMessageBoxDialog*>(dialog)) {
      messages_.push_back(box->Request.Text);
      return mrOk;
    }
    auto* d = dynamic_cast<TOpenDialog*>(dialog);
    if (!d) return mrCancel;
    offered = d->GetInitialDir();
    d->SetFileName(par);
    return mrOk;
  });
  Click("tbSave");
  EXPECT_EQ(FileNameToSys(offered), docs.string() + "/");
  EXPECT_TRUE(fs::is_regular_file(docs / "Bench.PAR"));
  Click("tbOpen");
  SetDialogResponder(before);

  // The PDF printer's own choice: a free name in the documents folder.
  Printer()->SetPrinterIndex(Printer()->GetPrinters()->IndexOf(kPdfPrinterName));
  Printer()->OutputFileName.clear();
  f->iPlotVoltage_Current->SetPrintShowDialog(false);
  f->iPlotVoltage_Current->Print();
  EXPECT_TRUE(fs::is_regular_file(docs / "Untitled.pdf"));

  f->Close();
  EXPECT_TRUE(fs::is_regular_file(folder_ / "Config.dat"));
  for (const std::string& m : messages_) ADD_FAILURE() << m;
}

INSTANTIATE_TEST_SUITE_P(Names, ForeignFolders, ::testing::ValuesIn(ForeignFolderNames()),
                         [](const ::testing::TestParamInfo<TForeignName>& info) {
                           std::string name = info.param.Language;
                           std::erase(name, ' ');
                           return name;
                         });

}  // namespace
