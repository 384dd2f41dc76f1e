// The result browser: the listing of the result folder (the entries named as tables, the
// database's working files left out, in name order), showing a table in the data grid, deleting
// one after asking, a damaged table, and its language texts.  The report itself: test_report.cpp.
#include <fstream>
#include <functional>

#include "app/LoadSource.h"
#include "platform/runtime/Files.h"
#include "tests/app/runs/RunsTest.h"
#include "tests/support/TestOutput.h"

namespace {

using namespace runs_test;

class Browser : public Runs {
 protected:
  void Table(const std::string& file, int records) {
    fs::create_directories(DbFolder());
    CreateResultTable((DbFolder() / file).string());
    for (int i = 0; i < records; ++i)
      Sql(file, "INSERT INTO \"" + fs::path(file).stem().string() + "\" VALUES ('" + std::to_string(i + 1) +
                    "','0.5','1','0','" + (i % 2 ? "NoPass" : "Pass") + "')");
  }
  void File(const std::string& name, const std::string& bytes = "x") {
    fs::create_directories(DbFolder());
    std::ofstream(DbFolder() / name, std::ios::binary) << bytes;
  }
  // The names in the box's order.
  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    TStrings* items = browser_->TeThemeComboBox1->GetItems();
    for (int32_t i = 0; i < items->Count(); ++i) names.push_back(items->Strings(i));
    return names;
  }
  void Select(const std::string& name) {
    browser_->TeThemeComboBox1->SetItemIndex(browser_->TeThemeComboBox1->GetItems()->IndexOf(name));
  }
};

TEST_F(Browser, ListsTablesOnlyShowsOneAndDeletesAfterAsking) {
  Program();
  Table("GoNG.DB", 5);
  Table("Run1.db", 1);
  for (const char* other :
       {"GoNG.PX", "notes.txt", "Run1.db-journal", "Run1.db-wal", "Run1.db-shm", "GoNG.DB-mj1A2B"})
    File(other);
  browser_->ListResultTables();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"GoNG.DB", "Run1.db"}));
  EXPECT_EQ(browser_->TeThemeComboBox1->GetItemIndex(), 0);
  EXPECT_EQ(browser_->TeThemeComboBox1->GetDropDownCount(), 2);
  EXPECT_TRUE(browser_->TeThemeButton6->GetEnabled());
  EXPECT_TRUE(browser_->TeThemeButton7->GetEnabled());
  EXPECT_FALSE(browser_->TeThemeButton2->GetEnabled());

  Select("GoNG.DB");
  browser_->TeThemeButton6->Click();
  ASSERT_TRUE(browser_->BatteryRecordTable->GetActive());
  EXPECT_EQ(browser_->BatteryRecordTable->GetRecordCount(), 5);
  EXPECT_EQ(browser_->DBGrid1->GetDataSource(), browser_->BatteryRecordDataSource);
  EXPECT_EQ(browser_->BatteryRecordTable->FieldByName("PASS")->GetAsString(), "Pass");
  EXPECT_TRUE(browser_->TeThemeButton2->GetEnabled());
  browser_->Show();
  Pump();
  SaveWindowPng(browser_->Handle(), OutputPath("runs-browser.png"));

  answer_ = mrNo;
  browser_->TeThemeButton7->Click();
  EXPECT_EQ(messages_.back(), "Delete Table GoNG.DB");
  EXPECT_TRUE(fs::exists(DbFolder() / "GoNG.DB")) << "No keeps the table";
  answer_ = mrYes;
  browser_->TeThemeButton7->Click();
  EXPECT_FALSE(fs::exists(DbFolder() / "GoNG.DB"));
  EXPECT_FALSE(browser_->BatteryRecordTable->GetActive());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Run1.db"}));
  EXPECT_FALSE(browser_->TeThemeButton2->GetEnabled());
  EXPECT_TRUE(fs::exists(DbFolder() / "notes.txt")) << "only the table goes";
  browser_->TeThemeButton7->Click();
  EXPECT_EQ(Listed(), (std::vector<std::string>{}));
  EXPECT_FALSE(browser_->TeThemeButton6->GetEnabled());
  EXPECT_FALSE(browser_->TeThemeButton7->GetEnabled());
  EXPECT_FALSE(fs::exists(DbFolder() / "Run1.db-journal")) << "a deleted table's journal goes with it";
}

// Every entry whose name holds ".DB" is offered, hidden ones, folders and links too; a folder
// cannot be deleted as a table and stays.
TEST_F(Browser, ListsHiddenEntriesFoldersAndLinksButNotWorkingFiles) {
  Program();
  Table("Run1.db", 1);
  File(".Hidden.db");
  File("Run1.db-journal");
  fs::create_directories(DbFolder() / "Old.DB");
  fs::create_symlink("Run1.db", DbFolder() / "Link.db");
  browser_->ListResultTables();
  EXPECT_EQ(Listed(), (std::vector<std::string>{".Hidden.db", "Link.db", "Old.DB", "Run1.db"}));
  Select("Old.DB");
  answer_ = mrYes;
  EXPECT_THROW(browser_->TeThemeButton7->Click(), Exception);
  EXPECT_TRUE(fs::is_directory(DbFolder() / "Old.DB"));
}

// The tables come in name order without regard to case, whatever order the folder keeps them
// in: letters of every script folded (those of the code page and those spelled by escapes alike),
// names alike that way in byte order; the first is the one offered.
TEST_F(Browser, ListsTablesInNameOrderWithoutRegardToCase) {
  Program();
  // As the system spells them, in the order they are to come.
  const std::vector<std::string> sys = {"alpha.db",   "GoNG.db",    "GoNGa.db",   "GoNG_1.db",
                                        "RUN1.db",    "run1.db",    "RUN10.db",   "Run2.db",
                                        "\u00E4a.db", "\u00C4b.db", "\u03C9a.db", "\u03A9b.db"};
  std::vector<std::string> ordered;
  for (const std::string& s : sys) ordered.push_back(FileNameFromSys(s));
  // Made in an order of their own, not the names' nor its reverse.  Names alike but for case come
  // from elsewhere (the program takes them for one table), so they are files here.
  for (size_t i = 0; i < sys.size(); ++i) File(sys[i * 5 % sys.size()], "");
  Table("alpha.db", 1);
  browser_->ListResultTables();
  EXPECT_EQ(Listed(), ordered);
  EXPECT_EQ(browser_->TeThemeComboBox1->GetItemIndex(), 0);
  browser_->TeThemeButton6->Click();
  EXPECT_EQ(browser_->BatteryRecordTable->GetTableName(), ResultTablePath("alpha.db"));
}

// Report says which layout file it misses or cannot read, instead of doing nothing.
TEST_F(Browser, ReportNamesAMissingOrUnreadableLayoutFile) {
  Program();
  Table("Run1.db", 2);
  browser_->ListResultTables();
  Select("Run1.db");
  browser_->TeThemeButton6->Click();
  ASSERT_TRUE(browser_->TeThemeButton2->GetEnabled());
  const std::string path = (DbFolder() / "GoNGReport.frf").string();
  std::string layout(64, '\0');
  std::ifstream(fs::path(APP_DATA_DIR) / "GoNGReport.frf", std::ios::binary).read(layout.data(), 64);
  const struct {
    bool present;
    const char* says;
  } cases[] = {{false, "is missing"}, {true, "cannot be read"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    // A layout cut short cannot be read.
    if (c.present) File("GoNGReport.frf", layout);
    ASSERT_FALSE(fs::exists(folder_ / "GoNGReport.frf")) << "no layout beside the program either";
    try {
      browser_->TeThemeButton2->Click();
      ADD_FAILURE() << "nothing said";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find("\"" + path + "\""), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(c.says), std::string::npos) << e.Message;
    }
  }
}

TEST_F(Browser, ADamagedTableIsNamedAndKeptAndSixTablesShowFourLines) {
  Program();
  for (int i = 1; i <= 5; ++i) Table("T" + std::to_string(i) + ".db", 1);
  File("Broken.db", std::string(2048, 'z'));
  browser_->ListResultTables();
  EXPECT_EQ(Listed().size(), 6u);
  EXPECT_EQ(browser_->TeThemeComboBox1->GetDropDownCount(), 4);
  Select("Broken.db");
  try {
    browser_->TeThemeButton6->Click();
    ADD_FAILURE() << "shown";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message.find("Broken.db"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("corrupt"), std::string::npos) << e.Message;
  }
  EXPECT_FALSE(browser_->TeThemeButton2->GetEnabled());
  EXPECT_EQ(fs::file_size(DbFolder() / "Broken.db"), 2048u);
  Select("T3.db");
  browser_->TeThemeButton6->Click();
  EXPECT_EQ(browser_->BatteryRecordTable->GetRecordCount(), 1) << "the next table shows";
}

TEST_F(Browser, ReportOperationOpensTheBrowserOnAFreshListingInTheLanguageLoaded) {
  TForm_Main* f = Program();
  ASSERT_TRUE(f->FLanguageLoaded);
  Table("Only.db", 2);
  std::vector<std::string> seen;
  Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
    done = false;
    if (!browser_->FormState().Contains(fsModal)) return;
    seen = Listed();
    browser_->SetModalResult(mrCancel);
  });
  Click("TeThemeButton_ReportOperation");
  Application->OnIdle = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{"Only.db"}));
  const TLoadSource* texts = f->LanguageSource();
  EXPECT_EQ(browser_->Label4->GetCaption(), texts->GetString(84));
  EXPECT_EQ(ControlCaption(browser_->TeThemeButton6), texts->GetString(85));
  EXPECT_EQ(ControlCaption(browser_->TeThemeButton7), texts->GetString(86));
  EXPECT_EQ(ControlCaption(browser_->TeThemeButton2), texts->GetString(87));
  EXPECT_EQ(ControlCaption(browser_->TeThemeButton5), texts->GetString(88));
}

// Reopened after a table was shown, the browser shows no rows until Display, whatever table its
// box now names: never the last table's rows under another name.
TEST_F(Browser, OnOpeningTheGridAndTheNamedTableAgree) {
  Program();
  Table("Alpha.db", 3);
  Table("Beta.db", 5);
  struct TSeen {
    std::string named;
    bool rowsShown = true;
    bool reportOn = true;
  };
  auto open = [&](const std::function<void()>& inside) {
    TSeen seen;
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      done = false;
      if (!browser_->FormState().Contains(fsModal)) return;
      seen.named =
          browser_->TeThemeComboBox1->GetItems()->Strings(browser_->TeThemeComboBox1->GetItemIndex());
      seen.rowsShown = browser_->BatteryRecordTable->GetActive();
      seen.reportOn = browser_->TeThemeButton2->GetEnabled();
      inside();
      browser_->SetModalResult(mrCancel);
    });
    Click("TeThemeButton_ReportOperation");
    Application->OnIdle = nullptr;
    return seen;
  };
  std::string shownLast;
  // The first opening: the second table of the box is shown.
  open([&] {
    browser_->TeThemeComboBox1->SetItemIndex(1);
    browser_->TeThemeButton6->Click();
    shownLast = browser_->TeThemeComboBox1->GetItems()->Strings(browser_->TeThemeComboBox1->GetItemIndex());
  });
  ASSERT_FALSE(shownLast.empty());
  const TSeen again = open([] {});
  EXPECT_NE(again.named, shownLast) << "the box names the first table listed";
  EXPECT_FALSE(again.rowsShown) << "no rows of " << shownLast << " under " << again.named;
  EXPECT_FALSE(again.reportOn) << "nothing shown, nothing to report";
}

}  // namespace
