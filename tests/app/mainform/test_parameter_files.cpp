// Save and Open of parameter files through the main window's toolbar, the file dialogs answered
// by a responder: what a round trip keeps, the names Save gives, and files that are refused whole.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "platform/runtime/Exceptions.h"
#include "tests/app/mainform/MainWindowTest.h"
#include "widgets/iAnalogOutput.h"

namespace {

using namespace mainform_test;

std::string ParFileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the file's content with exactly these bytes, embedded zeros included, since write takes
// the explicit size.
void ParWriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Differs from the default in hot keys 2 and 9, all four scan values, three program steps and
// GO/NG step 1, so a round trip that dropped any part would show.
TParameterBody ParSampleBody() {
  TParameterBody body = DefaultParameterBody();
  body.HotKeyCaptions[2] = "12.5V/1.5A";
  body.HotKeyCaptions[9] = "3V/0.25A";
  body.ScanStart = 2, body.ScanStop = 8, body.ScanStep = 0.5, body.ScanDelay = 3;
  const struct {
    const char *v, *a;
    double t;
  } program[] = {{"5", "0.5", 2}, {"7.5", "1", 3}, {"10", "1.2", 60}};
  body.ProgramSteps.resize(3);
  for (size_t i = 0; i < 3; ++i) {
    body.ProgramSteps[i].SetVoltage(program[i].v);
    body.ProgramSteps[i].SetCurrent(program[i].a);
    body.ProgramSteps[i].Time = program[i].t;
  }
  body.GoNGSteps.resize(2);
  body.GoNGSteps[1].SetVoltage("6");
  body.GoNGSteps[1].SetMaxCurrent("1");
  body.GoNGSteps[1].SetMinCurrent("0.5");
  body.GoNGSteps[1].Time = 10;
  return body;
}

class ParameterFiles : public MainWindow {
 protected:
  // Installs a responder that answers every dialog the window opens, and keeps the one it replaces
  // for TearDown.
  void SetUp() override {
    MainWindow::SetUp();
    previous_ = SetDialogResponder([this](TObject* dialog) -> TModalResult {
      // Message boxes are recorded. Unless the test forces an answer, each gets its default
      // button: No, Yes, or otherwise OK.
      if (auto* box = dynamic_cast<TMessageBoxDialog*>(dialog)) {
        boxes_.push_back(box->Request);
        // Enter: the box's default button.
        return boxAnswer_ != mrNone                  ? boxAnswer_
               : box->Request.DefaultButton == mbNo  ? mrNo
               : box->Request.DefaultButton == mbYes ? mrYes
                                                     : mrOk;
      }
      // Open and save dialogs record their starting folder, their filter and whether they are save
      // dialogs. An empty answer_ cancels; otherwise answer_ becomes the chosen name.
      if (auto* d = dynamic_cast<TOpenDialog*>(dialog)) {
        seenFolder_ = d->GetInitialDir();
        seenFilter_ = d->GetFilter();
        seenSave_ = dynamic_cast<TSaveDialog*>(dialog) != nullptr;
        if (answer_.empty()) return mrCancel;
        d->SetFileName(answer_);
        return mrOk;
      }
      return mrCancel;
    });
  }
  // The previous responder is restored before the base TearDown.
  void TearDown() override {
    SetDialogResponder(previous_);
    MainWindow::TearDown();
  }
  // Both helpers press the toolbar key, then check which kind of dialog answered.
  void Open(const fs::path& p) {
    answer_ = p.string();
    Click("tbOpen");
    EXPECT_FALSE(seenSave_);
  }
  void Save(const fs::path& p) {
    answer_ = p.string();
    Click("tbSave");
    EXPECT_TRUE(seenSave_);
  }
  // What the window shows of a parameter body, as one text.
  std::string Shown() {
    // One entry of caption and hint per hot key, then the four scan values, then a line per grid
    // listing each row from 1 on, since row 0 holds headers.
    TForm_Main* f = Form();
    std::string out;
    for (TTeThemeSpeedButton* key : f->tbFastKey) out += ControlCaption(key) + "|" + key->GetHint() + ";";
    for (TiAnalogOutput* e : {f->iAnalogOutput_ScanVoltStart, f->iAnalogOutput_ScanVoltStop,
                              f->iAnalogOutput_ScanVoltStep, f->iAnalogOutput_ScanVoltDelay})
      out += std::to_string(e->GetValue()) + ";";
    for (TAdvStringGrid* g : {f->TeThemeStringGridList, f->TeThemeStringGridGoNg}) {
      out += "\n";
      for (int32_t r = 1; r < g->GetRowCount(); ++r) {
        for (int32_t c = 0; c < g->GetColCount(); ++c) out += g->GetCells(c, r) + ",";
        out += "/";
      }
    }
    return out;
  }

  TDialogResponder previous_;
  std::string answer_;
  AnsiString seenFolder_, seenFilter_;
  bool seenSave_ = false;
  std::vector<TMessageBoxRequest> boxes_;
  // With mrNone each message box takes its default button; any other value answers every box with
  // it.
  TModalResult boxAnswer_ = mrNone;
};

TEST_F(ParameterFiles, RoundTripThroughTheWindowKeepsHotKeysScanValuesAndLists) {
  TForm_Main* f = Form();
  SaveParameterFile((folder_ / "in.PAR").string(), TLinkSettings(), ParSampleBody());
  Open(folder_ / "in.PAR");
  // The dialog must start in folder_ itself; both paths are normalised so a trailing separator
  // does not matter.
  EXPECT_EQ(fs::path(seenFolder_.c_str()).lexically_normal(), (folder_ / "").lexically_normal());
  EXPECT_EQ(f->OpenDialog->GetFilter(), "Param files (*.Par)|*.Par");

  EXPECT_EQ(ControlCaption(f->tbFastKey[2]), "12.5V/1.5A");
  EXPECT_EQ(f->tbFastKey[9]->GetHint(), "3V/0.25A");
  EXPECT_EQ(ControlCaption(f->tbFastKey[0]), "0V/0A");
  EXPECT_EQ(f->iAnalogOutput_ScanVoltStart->GetValue(), 2.0);
  EXPECT_EQ(f->iAnalogOutput_ScanVoltStop->GetValue(), 8.0);
  EXPECT_EQ(f->iAnalogOutput_ScanVoltStep->GetValue(), 0.5);
  EXPECT_EQ(f->iAnalogOutput_ScanVoltDelay->GetValue(), 3.0);
  // Row 0 is the header, so three steps give four rows. Row 3 holds the third step: number,
  // voltage, current, time.
  TAdvStringGrid* list = f->TeThemeStringGridList;
  ASSERT_EQ(list->GetRowCount(), 4);
  for (int32_t c = 0; c < 4; ++c)
    EXPECT_EQ(list->GetCells(c, 3), (std::vector<std::string>{"3", "10", "1.2", "60"}[size_t(c)]));
  // Row 2 holds GO/NG step 1: number 2, SET CV 6, measured empty, max 1, min 0.5, pause 10, result
  // empty.
  TAdvStringGrid* goNG = f->TeThemeStringGridGoNg;
  ASSERT_EQ(goNG->GetRowCount(), 3);
  for (int32_t c = 0; c < 7; ++c)
    EXPECT_EQ(goNG->GetCells(c, 2),
              (std::vector<std::string>{"2", "6", "", "1", "0.5", "10", ""}[size_t(c)]));

  // Saved back, the file is the one opened, byte for byte; a name without ".PAR" gets it.
  Save(folder_ / "out");
  EXPECT_EQ(seenFilter_, "Param files (*.Par)|*.Par");
  EXPECT_EQ(ParFileBytes(folder_ / "out.PAR"), ParFileBytes(folder_ / "in.PAR"));
  // The 1216 bytes are 1000 leading bytes, 32 from offset 1000 beginning with the scan start, a
  // 4-byte program count, 32 per program step (3 here), a 4-byte GO/NG count, and 40 per GO/NG
  // step (2 here).
  EXPECT_EQ(fs::file_size(folder_ / "out.PAR"), 1000u + 32 + 4 + 3 * 32 + 4 + 2 * 40);
  Save(folder_ / "low.par");
  EXPECT_TRUE(fs::exists(folder_ / "low.par.PAR")) << "the test for the extension is case-sensitive";
  EXPECT_EQ(ParFileBytes(folder_ / "low.par.PAR"), ParFileBytes(folder_ / "in.PAR"));

  // What the window changed since is saved too; reopening the file brings the old values back.
  f->tbFastKey[4]->SetCaption(AnsiToWide("1V/1A"));
  f->tbFastKey[4]->SetHint("1V/1A");
  f->iAnalogOutput_ScanVoltDelay->SetValue(0.5);
  Save(folder_ / "changed.PAR");
  // The window state after saving changed.PAR; reopening that file must reproduce it exactly.
  const std::string changed = Shown();
  Open(folder_ / "in.PAR");
  EXPECT_EQ(ControlCaption(f->tbFastKey[4]), "0V/0A");
  EXPECT_EQ(f->iAnalogOutput_ScanVoltDelay->GetValue(), 3.0);
  Open(folder_ / "changed.PAR");
  EXPECT_EQ(Shown(), changed);

  // A cancelled dialog does nothing.
  answer_.clear();
  // answer_ is empty, so both dialogs are cancelled.
  Click("tbOpen");
  Click("tbSave");
  EXPECT_EQ(Shown(), changed);
}

TEST_F(ParameterFiles, AFileWithoutRowsKeepsTheListsAsTheyAre) {
  TForm_Main* f = Form();
  SaveParameterFile((folder_ / "in.PAR").string(), TLinkSettings(), ParSampleBody());
  Open(folder_ / "in.PAR");
  TParameterBody empty = DefaultParameterBody();
  empty.HotKeyCaptions[0] = "9V/1A";
  empty.ProgramSteps.clear();
  empty.GoNGSteps.clear();
  SaveParameterFile((folder_ / "empty.PAR").string(), TLinkSettings(), empty);
  Open(folder_ / "empty.PAR");
  EXPECT_EQ(ControlCaption(f->tbFastKey[0]), "9V/1A");
  // The rows loaded from in.PAR stay in place: still 4 and 3 rows counting the headers.
  EXPECT_EQ(f->TeThemeStringGridList->GetRowCount(), 4);
  EXPECT_EQ(f->TeThemeStringGridGoNg->GetRowCount(), 3);
  Save(folder_ / "again.PAR");
  EXPECT_EQ(fs::file_size(folder_ / "again.PAR"), fs::file_size(folder_ / "in.PAR"))
      << "the kept rows are saved";
}

TEST_F(ParameterFiles, AHostileOrTruncatedFileIsRefusedWithItsNameAndChangesNothing) {
  Form();
  SaveParameterFile((folder_ / "in.PAR").string(), TLinkSettings(), ParSampleBody());
  Open(folder_ / "in.PAR");
  const std::string before = Shown();
  const std::string good = ParFileBytes(folder_ / "in.PAR");
  // Copies the good image and overwrites sizeof value bytes at the offset with the value in host
  // byte order.
  auto with = [&](size_t offset, const auto& value) {
    std::string bytes = good;
    std::memcpy(bytes.data() + offset, &value, sizeof value);
    return bytes;
  };
  // By the layout above, 1032 is the program count, 1036+3*32 = 1132 is the GO/NG count, and 1060
  // lies inside the first program step. Dropping 10 bytes cuts into the last 40-byte GO/NG step.
  const struct {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 10), "more GO/NG steps than it holds"},
      {"cut in the hot keys", good.substr(0, 500), "cut short"},
      {"empty", "", "cut short"},
      {"huge program count", with(1032, int32_t(0x7fffffff)), "announces more program steps"},
      {"GO/NG count beyond the file", with(1036 + 3 * 32, int32_t(3)), "announces more GO/NG steps"},
      {"no number as scan start", with(1000, std::numeric_limits<double>::quiet_NaN()), "no number"},
      {"infinite step time", with(1036 + 24, std::numeric_limits<double>::infinity()), "no number"},
      {"bytes beyond the counts", good + "xy", "more than its counts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ParWriteBytes(folder_ / "bad.PAR", c.bytes);
    TLinkSettings link;
    TParameterBody body;
    // First read directly: the reader must throw EReadError carrying the case's reason.
    try {
      ReadParameterBytes(c.bytes, false, link, body);
      ADD_FAILURE() << "the image was taken";
    } catch (const EReadError& e) {
      EXPECT_NE(e.Message.find(c.says), std::string::npos) << e.Message;
    }
    // The user is told in plain words, the file named once.
    try {
      // Then through the window, which reports one message naming the file and must leave Shown()
      // as before.
      Open(folder_ / "bad.PAR");
      ADD_FAILURE() << "the file was taken";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "The parameter file \"" + (folder_ / "bad.PAR").string() +
                               "\" is damaged. It was not opened; the settings are as they were.");
    }
    EXPECT_EQ(Shown(), before);
  }
}

// Saving over an earlier parameter file asks first, No by default: Enter keeps the file.  A name
// the window completes with ".PAR" after the dialog is asked about too.
TEST_F(ParameterFiles, SavingOverAFileAsksAndEnterKeepsIt) {
  Form();
  const struct {
    const char* typed;
    const char* file;
  } cases[] = {{"kept.PAR", "kept.PAR"}, {"kept", "kept.PAR"}, {"low.par", "low.par.PAR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path file = folder_ / c.file;
    ParWriteBytes(file, "the user's earlier parameters");
    // No boxes recorded and no forced answer, so Enter gives the default, No, and the file must
    // stay.
    boxes_.clear();
    boxAnswer_ = mrNone;
    // kept and low.par are completed with .PAR after the dialog, and the existing completed file
    // must still be asked about.
    Save(folder_ / c.typed);
    ASSERT_EQ(boxes_.size(), 1u) << "replaced without a question";
    EXPECT_EQ(boxes_[0].DefaultButton, mbNo);
    EXPECT_NE(boxes_[0].Text.find(file.string() + " already exists"), std::string::npos) << boxes_[0].Text;
    EXPECT_EQ(ParFileBytes(file), "the user's earlier parameters");
    boxAnswer_ = mrYes;
    Save(folder_ / c.typed);
    EXPECT_NE(ParFileBytes(file), "the user's earlier parameters") << "Yes replaces it";
  }
  boxes_.clear();
  // boxAnswer_ is still mrYes here, so only the empty boxes_ shows that no question was asked.
  Save(folder_ / "fresh");
  EXPECT_TRUE(boxes_.empty()) << "a new file needs no question";
}

// The first dialog offers the user's documents folder, later ones the folder last chosen; a save
// that fails names the file once, the reason and what became of the earlier file.
TEST_F(ParameterFiles, DialogsStartInTheDocumentsFolderThenWhereTheUserWent) {
  Form();
  fs::create_directories(folder_ / "Documents");
  fs::create_directories(folder_ / "elsewhere");
  // The first dialog must start in Documents even though the file goes elsewhere; the following
  // Open starts where that save went.
  Save(folder_ / "elsewhere" / "one.PAR");
  EXPECT_EQ(fs::path(seenFolder_.c_str()), folder_ / "Documents" / "");
  Open(folder_ / "elsewhere" / "one.PAR");
  EXPECT_EQ(fs::path(seenFolder_.c_str()), folder_ / "elsewhere" / "");

  ParWriteBytes(folder_ / "elsewhere" / "one.PAR", "earlier");
  // Yes answers the overwrite question, so the save reaches the write.
  boxAnswer_ = mrYes;
  // Every save write now fails with ENOSPC; the previous hook is kept and restored after the
  // attempt.
  TSaveWriteFault fault = SetSaveWriteFault([](const AnsiString&) { return ENOSPC; });
  try {
    Save(folder_ / "elsewhere" / "one.PAR");
    ADD_FAILURE() << "a full disk passed for a save";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message,
              "The parameter file \"" + (folder_ / "elsewhere" / "one.PAR").string() +
                  "\" could not be written (No space left on device). An earlier file of that name is "
                  "left as it was.");
  }
  SetSaveWriteFault(fault);
  EXPECT_EQ(ParFileBytes(folder_ / "elsewhere" / "one.PAR"), "earlier");
}

}  // namespace
