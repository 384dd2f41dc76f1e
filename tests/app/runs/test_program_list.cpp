// The program list against the simulated instrument: runs Once, Repeat and Custom with the pass
// label, the step timer and its units, the controls a run locks, the rows a run refuses, and
// the editing of the list (key filter, edit checks, rows appended, inserted and deleted).
#include <cstdint>

#include "platform/display/Display.h"
#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/NumText.h"
#include "platform/ui/ComBars.h"
#include "tests/app/runs/RunsTest.h"
#include "tests/support/TestOutput.h"
#include "widgets/iKnob.h"

namespace {

using namespace runs_test;

// Fixture for the program-list tests, built on Runs; its helpers read the simulated wire and check
// the panel's locked and unlocked states.
class ProgramList : public Runs {
 protected:
  // Waits, through Until, until at least count VOLT or CURR lines sit on the wire from index from
  // on. It returns false if Until gives up first, so callers wrap it in ASSERT_TRUE.
  bool CommandsOnWire(size_t from, size_t count) {
    return Until([&] {
      return WireLinesStarting("VOLT ", from).size() + WireLinesStarting("CURR ", from).size() >= count;
    });
  }
  // The setting commands on the wire from index from on, in order.
  Lines Settings(size_t from) {
    Lines out;
    // rfind with position 0 is a starts-with test, so a setting command is kept only when its
    // prefix begins the line.
    for (size_t i = from; i < Wire().size(); ++i)
      if (Wire()[i].rfind("VOLT ", 0) == 0 || Wire()[i].rfind("CURR ", 0) == 0) out.push_back(Wire()[i]);
    return out;
  }
  // True only when a run is active and every control a run locks is disabled, with Stop as the one
  // button left enabled.
  static bool Locked(TForm_Main* f) {
    return f->Link()->FRunActive && !f->iKnob_Voltage->GetEnabled() &&
           !f->TeThemeGroupBox_ToolBar->GetEnabled() && !f->Panel_ScanVoltageCommandPanel->GetEnabled() &&
           !f->Panel_GoNGRun->GetEnabled() && !f->TeThemeRadioGroupRun->GetEnabled() &&
           !f->TeThemeButton_RunPorgramRun->GetEnabled() && f->TeThemeButton_RunProgramStop->GetEnabled();
  }
  // The opposite state, with one more check: the step timer must be off too, so no row can still
  // fire after the run ends.
  static bool Unlocked(TForm_Main* f) {
    return !f->Link()->FRunActive && !f->Timer_RunProgram->GetEnabled() && f->iKnob_Voltage->GetEnabled() &&
           f->TeThemeGroupBox_ToolBar->GetEnabled() && f->Panel_ScanVoltageCommandPanel->GetEnabled() &&
           f->Panel_GoNGRun->GetEnabled() && f->TeThemeRadioGroupRun->GetEnabled() &&
           f->TeThemeButton_RunPorgramRun->GetEnabled() && !f->TeThemeButton_RunProgramStop->GetEnabled();
  }
  // The item index alone does not update the panel, so the click handler is called by hand to show
  // or hide the pass controls. The tests use mode 0 for Once, 1 for Repeat and 2 for Custom. The
  // pass text is written after the mode.
  void SetMode(int32_t mode, const char* passes = "2") {
    Form()->TeThemeRadioGroupRun->SetItemIndex(mode);
    Form()->TeThemeRadioGroupRunClick(nullptr);
    Form()->TeThemeSpinEdit->SetText(passes);
  }
};

// Both rows go out in order, and each row's step time, in seconds, sets the timer for the next
// step.
TEST_F(ProgramList, OnceSendsEachRowWhenItsTimeStartsAndStopsAfterTheLastRow) {
  TForm_Main* f = Started();
  SetProgramRows({{"1", "0.5", "2"}, {"2,5", "0.25", "3"}});
  SetMode(0);
  EXPECT_FALSE(f->Label_RunTimes->GetVisible()) << "no pass label for a single pass";
  EXPECT_FALSE(f->TeThemeSpinEdit->GetVisible());
  const size_t from = Wire().size();
  Click("TeThemeButton_RunPorgramRun");
  EXPECT_TRUE(Locked(f));
  // The first row's time of 2 s gives 2 × 1000 = 2000 ms.
  EXPECT_EQ(f->Timer_RunProgram->GetInterval(), 2000u);
  EXPECT_EQ(f->TeThemeStringGridList->GetRow(), 1);
  ASSERT_TRUE(CommandsOnWire(from, 2));
  ASSERT_TRUE(QueueDrained());
  EXPECT_TRUE(Locked(f)) << "replies do not give the panel back during a run";
  // 1990 ms is 10 ms short of the 2000 ms interval, so the second row must not be on the wire yet.
  Run(1990);
  EXPECT_EQ(Settings(from).size(), 2u);
  Run(10);
  ASSERT_TRUE(CommandsOnWire(from, 4));
  EXPECT_EQ(f->TeThemeStringGridList->GetRow(), 2);
  EXPECT_EQ(f->Timer_RunProgram->GetInterval(), 3000u);
  // The second row's 3 s gives 3000 ms. After 2990 ms the run is still going, and 10 ms later the
  // last step ends and the panel unlocks.
  Run(2990);
  EXPECT_TRUE(f->Link()->FRunActive);
  Run(10);
  EXPECT_TRUE(Unlocked(f));
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(Settings(from), (Lines{"VOLT 1;:SYST:ERR?", "CURR 0.5;:SYST:ERR?", "VOLT 2.5;:SYST:ERR?",
                                   "CURR 0.25;:SYST:ERR?"}))
      << "a decimal comma in a cell goes out as a point";
}

// Each pass here is two rows of 1 s, so 2000 ms per pass. The click starts pass 1, each further
// 2000 ms starts the next pass, and at 6000 ms the third pass ends the run. That gives six VOLT
// lines in three pairs.
TEST_F(ProgramList, CustomMakesItsPassesAndRepeatRunsUntilStopWithThePassLabel) {
  TForm_Main* f = Started();
  SetProgramRows({{"1", "1", "1"}, {"2", "1", "1"}});
  SetMode(2, "3");
  EXPECT_TRUE(f->TeThemeSpinEdit->GetVisible());
  EXPECT_TRUE(f->Label_RunTimes->GetVisible());
  EXPECT_EQ(ControlCaption(f->Label_RunTimes), "Run Times:0") << "no pass made yet, not the prefix alone";
  const size_t from = Wire().size();
  Click("TeThemeButton_RunPorgramRun");
  EXPECT_EQ(ControlCaption(f->Label_RunTimes), "Run Times:1");
  Run(2000);
  EXPECT_EQ(ControlCaption(f->Label_RunTimes), "Run Times:2");
  Run(2000);
  EXPECT_EQ(ControlCaption(f->Label_RunTimes), "Run Times:3");
  EXPECT_TRUE(f->Link()->FRunActive);
  Run(2000);
  EXPECT_TRUE(Unlocked(f)) << "three passes, then the run ends";
  EXPECT_EQ(ControlCaption(f->Label_RunTimes), "Run Times:3") << "the label keeps its last text";
  ASSERT_TRUE(QueueDrained());
  EXPECT_EQ(WireLinesStarting("VOLT ", from),
            (Lines{"VOLT 1;:SYST:ERR?", "VOLT 2;:SYST:ERR?", "VOLT 1;:SYST:ERR?", "VOLT 2;:SYST:ERR?",
                   "VOLT 1;:SYST:ERR?", "VOLT 2;:SYST:ERR?"}));

  // The spin edit reads its own text: one that is no number counts as its smallest value, and the
  // count stays within the entry's range.
  const struct {
    const char* text;
    int32_t passes;
  } counts[] = {{"lots", 2}, {"1", 2}, {"7", 7}, {"20000", 10000}};
  for (const auto& c : counts) {
    SetMode(2, c.text);
    EXPECT_EQ(f->PassCount(), c.passes) << c.text;
  }

  // Repeat hides the pass entry but keeps the label, which still shows the 3 passes of the Custom
  // run until the next run starts.
  SetMode(1);
  EXPECT_FALSE(f->TeThemeSpinEdit->GetVisible());
  EXPECT_TRUE(f->Label_RunTimes->GetVisible());
  EXPECT_EQ(ControlCaption(f->Label_RunTimes), "Run Times:3") << "the passes of the last run";
  Click("TeThemeButton_RunPorgramRun");
  // After the click, 8000 ms is four more 2000 ms passes, so the label reads 5 and the run keeps
  // going.
  Run(8000);
  EXPECT_TRUE(f->Link()->FRunActive) << "Repeat runs on";
  EXPECT_EQ(ControlCaption(f->Label_RunTimes), "Run Times:5");
  // Minutes from the next armed row on.
  f->ComboBox_ProgramTimeUnits->SetItemIndex(1);
  // 1000 ms arms the next row, and with minutes selected its time of 1 gives 1 × 60000 = 60000 ms.
  Run(1000);
  EXPECT_EQ(f->Timer_RunProgram->GetInterval(), 60000u);
  Click("TeThemeButton_RunProgramStop");
  EXPECT_TRUE(Unlocked(f)) << "Stop ends the run";
}

// Row 2 in each case holds one bad cell, and the unit index picks seconds, minutes or hours for
// the time column.
TEST_F(ProgramList, ARowThatWouldFailIsRefusedBeforeAnythingRuns) {
  TForm_Main* f = Started();
  struct Case {
    std::vector<std::string> row;  // row 2; row 1 is fine
    int32_t unit;
    const char* says;
  } cases[] = {
      {{"abc", "1", "1"}, 0, "not a number"},
      {{"", "1", "1"}, 0, "not a number"},
      {{"-1", "1", "1"}, 0, "negative"},
      {{"25", "1", "1"}, 0, "above the limit 20"},
      {{"1", "x1", "1"}, 0, "not a number"},
      {{"1", "1e400", "1"}, 0, "not a number"},
      {{"1", "2", "1"}, 0, "above the limit 1.2"},
      {{"1", "1", ""}, 0, "not a valid step time"},
      {{"1", "1", "1.2.3"}, 0, "not a valid step time"},
      {{"1", "1", "0"}, 0, "out of range"},
      {{"1", "1", "0.0004"}, 0, "out of range"},
      {{"1", "1", "-3"}, 0, "out of range"},
      {{"1", "1", "x"}, 0, "not a valid step time"},
      {{"1", "1", "99999999999999999999"}, 0, "out of range"},
      // 1200 hours are 4,320,000,000 ms: beyond the timer's 32 bits, not wrapped round.
      {{"1", "1", "1200"}, 2, "out of range"},
      {{"1", "1", "71583"}, 1, "out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row[0] + "|" + c.row[1] + "|" + c.row[2]);
    SetProgramRows({{"1", "1", "1"}, c.row});
    f->ComboBox_ProgramTimeUnits->SetItemIndex(c.unit);
    // The queue count is taken before the click, so the check after it shows that a refused run
    // queues no command at all.
    const int32_t queued = f->Link()->CommandQueue()->Count();
    // The refusal comes out of Click as an EConvertError. Its message must name the row and the
    // reason, and reaching the next line means the run started when it should not have.
    try {
      Click("TeThemeButton_RunPorgramRun");
      ADD_FAILURE() << "the run started";
    } catch (const EConvertError& e) {
      EXPECT_NE(e.Message.find("Row 2"), std::string::npos) << e.Message;
      EXPECT_NE(e.Message.find(c.says), std::string::npos) << e.Message;
    }
    // After a refusal nothing has changed: no command is queued, no run or timer is going, and the
    // run controls stay usable.
    EXPECT_EQ(f->Link()->CommandQueue()->Count(), queued);
    EXPECT_FALSE(f->Link()->FRunActive);
    EXPECT_FALSE(f->Timer_RunProgram->GetEnabled());
    EXPECT_TRUE(f->TeThemeButton_RunPorgramRun->GetEnabled());
    EXPECT_FALSE(f->TeThemeButton_RunProgramStop->GetEnabled());
    EXPECT_TRUE(f->TeThemeRadioGroupRun->GetEnabled());
  }
  // The longest time the timer holds, in hours: 1193 h = 4,294,800,000 ms.
  SetProgramRows({{"1", "1", "1193"}});
  // Unit index 2 is hours, so 1193 × 3,600,000 gives the interval checked below.
  f->ComboBox_ProgramTimeUnits->SetItemIndex(2);
  Click("TeThemeButton_RunPorgramRun");
  EXPECT_EQ(f->Timer_RunProgram->GetInterval(), 4294800000u);
  Click("TeThemeButton_RunProgramStop");
}

// Each case edits grid row 2, which is ProgramSteps[1]. The cases run in order on the same cell,
// so a refused edit leaves the text the previous case stored, such as "6" after "abc".
TEST_F(ProgramList, EditsAreCheckedAndAGoodTextReachesTheRecord) {
  TForm_Main* f = Form();
  TAdvStringGrid* g = f->TeThemeStringGridList;
  SetProgramRows({{"3", "0.5", "4"}, {"4", "0.6", "5"}});
  struct Case {
    int32_t col;
    const char* typed;
    const char* cell;   // what the cell holds after the edit
    const char* error;  // nullptr: accepted
  } cases[] = {
      {1, "7.5", "7.5", nullptr},
      {1, "25", "20", nullptr},
      {1, " 6 ", "6", nullptr},
      {1, "abc", "6", "not a number"},
      {1, "", "6", "not a number"},
      {1, "-2", "6", "negative"},
      {1, "1.23456789", "6", "too long"},
      {2, "5", "1.2", nullptr},
      {2, "0,75", "0,75", nullptr},
      {3, "12", "12", nullptr},
      {3, "1,5", "1.5", nullptr},
      {3, "0.25", "0.25", nullptr},
      {3, "0", "0.25", "out of range"},
      {3, "", "0.25", "not a valid step time"},
      {3, "99999999999", "0.25", "out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + " '" + c.typed + "'");
    // The current row and column are set along with the cell text, so the editing-done handler
    // works on the cell being edited.
    g->SetRow(2);
    g->SetCol(c.col);
    g->SetCells(c.col, 2, c.typed);
    if (c.error) {
      try {
        f->TeThemeStringGridListEditingDone(g);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& e) {
        EXPECT_NE(e.Message.find(c.error), std::string::npos) << e.Message;
      }
    } else {
      f->TeThemeStringGridListEditingDone(g);
    }
    EXPECT_EQ(g->GetCells(c.col, 2), c.cell);
    const TProgramStep& step = f->FBody.ProgramSteps[1];
    // The record field for the edited column must equal the cell text. The time is formatted with
    // FloatToStr, so its text must match the grid exactly.
    EXPECT_EQ(c.col == 1   ? step.GetVoltage()
              : c.col == 2 ? step.GetCurrent()
                           : FloatToStr(step.Time),
              c.cell)
        << "grid and record agree";
  }
  EXPECT_EQ(f->FBody.ProgramSteps[0].GetVoltage(), "3") << "other rows untouched";

  // An empty time cell gets "1" when the edit of that row's time starts; row 1 is left alone.
  g->SetCells(3, 1, "");
  g->SetCells(3, 2, "");
  // can starts true, so the check below also shows that the handler lets an editable cell stay
  // editable.
  bool can = true;
  f->TeThemeStringGridListCanEditCell(g, 2, 3, can);
  EXPECT_TRUE(can);
  EXPECT_EQ(g->GetCells(3, 2), "1");
  EXPECT_EQ(g->GetCells(3, 1), "");
}

// The handler refuses a key by setting it to 0. A second separator is refused whether it is a
// point or a comma, and so are letters, spaces, minus signs and exponents. Control characters pass
// through.
TEST_F(ProgramList, KeyFilterTakesDigitsAndOneSeparatorInEveryColumn) {
  TForm_Main* f = Form();
  TAdvStringGrid* g = f->TeThemeStringGridList;
  struct Case {
    int32_t col;
    const char* text;
    char key;
    bool kept;
  } cases[] = {
      {1, "1", '5', true},    {1, "1", '.', true},    {1, "1", ',', true},  {1, "1.5", '.', false},
      {1, "1.5", ',', false}, {1, "1,5", '.', false}, {1, "1", 'a', false}, {1, "1", ' ', false},
      {1, "1", '-', false},   {1, "1", 'e', false},   {2, "", '\b', true},  {2, "", 3, true},
      {2, "", 22, true},      {3, "1", '.', true},    {3, "1", ',', true},  {3, "1", '7', true},
      {3, "0.5", '.', false}, {3, "0,5", ',', false},
  };
  for (const Case& c : cases) {
    // The key is traced as a number because some cases are control characters that would not
    // print.
    SCOPED_TRACE(std::to_string(c.col) + " '" + c.text + "' + " + std::to_string(int(c.key)));
    g->SetRow(1);
    g->SetCol(c.col);
    g->SetCells(c.col, 1, c.text);
    char key = c.key;
    f->TeThemeStringGridListKeyPress(g, key);
    EXPECT_EQ(key != 0, c.kept);
  }
  // The GO/NG list's time is column 5.
  TAdvStringGrid* gg = f->TeThemeStringGridGoNg;
  gg->SetRow(1);
  gg->SetCol(5);
  for (const char* text : {"1", "1.5"}) {
    gg->SetCells(5, 1, text);
    char key = '.';
    f->TeThemeStringGridGoNgKeyPress(gg, key);
    // Only the one-character text "1" has text[1] == 0, so a point is kept after "1" and refused
    // after "1.5".
    EXPECT_EQ(key != 0, text[1] == 0) << text;
  }
}

// Both grids are checked against the same shape of settings: column count, fixed first row and
// column, row height, popup menu and the five event handlers.
TEST_F(ProgramList, BothListsAreTheSystemsGridWithTheirStoredSettingsAndHandlers) {
  using F = TForm_Main;
  TForm_Main* f = Form();
  const struct {
    TAdvStringGrid* grid;
    int32_t cols, rowHeight;
    TPopupMenu* popup;
    TGridColorEvent color;
    TGridAlignEvent align;
    // Events compare as pairs of object and method, so each entry is the form paired with that
    // grid's handler.
    TCanEditCellEvent canEdit;
    TNotifyEvent done;
    TKeyPressEvent key;
  } cases[] = {
      {f->TeThemeStringGridList,
       4,
       23,
       f->PopupMenuList,
       {f, &F::TeThemeStringGridListGetCellColor},
       {f, &F::TeThemeStringGridListGetAlignment},
       {f, &F::TeThemeStringGridListCanEditCell},
       {f, &F::TeThemeStringGridListEditingDone},
       {f, &F::TeThemeStringGridListKeyPress}},
      {f->TeThemeStringGridGoNg,
       7,
       21,
       f->PopupMenuGoNg,
       {f, &F::TeThemeStringGridGoNgGetCellColor},
       {f, &F::TeThemeStringGridGoNgGetAlignment},
       {f, &F::TeThemeStringGridGoNgCanEditCell},
       {f, &F::TeThemeStringGridGoNgEditingDone},
       {f, &F::TeThemeStringGridGoNgKeyPress}},
  };
  // The check on goEditing and the mouse action together mean that editing starts through the
  // handlers and not on a plain click.
  for (const auto& c : cases) {
    TAdvStringGrid* g = c.grid;
    SCOPED_TRACE(g->GetName());
    EXPECT_EQ(g->GetColCount(), c.cols);
    EXPECT_EQ(g->GetFixedCols(), 1);
    EXPECT_EQ(g->GetFixedRows(), 1);
    EXPECT_EQ(g->GetDefaultRowHeight(), c.rowHeight);
    EXPECT_EQ(g->GetPopupMenu(), c.popup);
    EXPECT_TRUE(g->FixedRowAlways);
    // Editing starts only where the list allows it, by typing or a double click.
    EXPECT_FALSE(g->GetOptions().Contains(goEditing));
    EXPECT_TRUE(g->GetMouseActions()->RangeSelectAndEdit);
    EXPECT_TRUE(g->OnGetCellColor == c.color);
    EXPECT_TRUE(g->OnGetAlignment == c.align);
    EXPECT_TRUE(g->OnCanEditCell == c.canEdit);
    EXPECT_TRUE(g->OnEditingDone == c.done);
    EXPECT_TRUE(g->OnKeyPress == c.key);
  }
}

// Column 0 holds the row numbers, which are renumbered after every change, and ProgramSteps must
// match the grid row for row.
TEST_F(ProgramList, AppendInsertAndDeleteKeepRowsRecordsAndNumbersInStep) {
  TForm_Main* f = Started();
  TAdvStringGrid* g = f->TeThemeStringGridList;
  SetProgramRows({{"1", "0.1", "1"}, {"2", "0.2", "2"}, {"3", "0.3", "3"}});
  // Append adds a row at the end with "1" in its value cells, numbered 4.
  MenuClick("MenuListItemAppend");
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"1", "2", "3", "1"}));
  EXPECT_EQ(Column(g, 3), (std::vector<std::string>{"1", "2", "3", "1"}));
  g->SetRow(2);
  // Insert puts a default row above current row 2, so the old rows 2 and 3 move down and the
  // numbers go 1 to 5.
  MenuClick("MenuListItemInsert");
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"1", "1", "2", "3", "1"}));
  EXPECT_EQ(Column(g, 2), (std::vector<std::string>{"0.1", "1", "0.2", "0.3", "1"}));
  ASSERT_EQ(f->FBody.ProgramSteps.size(), 5u);
  for (int32_t r = 1; r <= 5; ++r)
    EXPECT_EQ(f->FBody.ProgramSteps[size_t(r - 1)].GetVoltage(), g->GetCells(1, r)) << "record of row " << r;

  g->SetRow(3);
  // Deleting row 3 removes the old second row, voltage 2, and its record, and the rows are
  // numbered 1 to 4 again.
  MenuClick("MenuListItemDelete");
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"1", "1", "3", "1"}));
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(f->FBody.ProgramSteps[2].GetVoltage(), "3");
  g->SetRow(4);
  MenuClick("MenuListItemDelete");
  // Row 4 was the last row, so after deleting it the current row moves to the new last row, 3.
  EXPECT_EQ(g->GetRow(), 3) << "the current row moves to the last one left";
  MenuClick("MenuListItemDelete");
  MenuClick("MenuListItemDelete");
  ASSERT_EQ(g->GetRowCount(), 2);
  // A grid of two rows is the header and one program row. Deleting that row throws, and both the
  // grid and ProgramSteps keep it.
  EXPECT_THROW(MenuClick("MenuListItemDelete"), Exception) << "the last row stays";
  EXPECT_EQ(g->GetRowCount(), 2);
  EXPECT_EQ(f->FBody.ProgramSteps.size(), 1u);
  EXPECT_EQ(g->GetCells(0, 1), "1");

  // While a run goes the list is not changed under it.
  SetProgramRows({{"1", "1", "5"}});
  Click("TeThemeButton_RunPorgramRun");
  MenuClick("MenuListItemAppend");
  MenuClick("MenuListItemDelete");
  bool can = true;
  f->TeThemeStringGridListCanEditCell(g, 1, 1, can);
  EXPECT_FALSE(can);
  EXPECT_EQ(g->GetRowCount(), 2);
  Click("TeThemeButton_RunProgramStop");
}

// Real key messages go through the grid here, so the key filter, the in-place editor and the
// editing-done checks all run as for a user.
TEST_F(ProgramList, TypingIntoTheGridEditsThroughTheFilterAndTheChecks) {
  TForm_Main* f = Started();
  TAdvStringGrid* g = f->TeThemeStringGridList;
  SetProgramRows({{"3", "0.5", "4"}, {"4", "0.6", "5"}});
  f->TeThemeStringGridList->SetCells(0, 0, "");
  // Page 1 is made active and the queue pumped so the grid is shown and can take focus before keys
  // are sent.
  f->TeThemePageControl1->SetActivePage(f->TeThemePageControl1->GetPage(1));
  Pump();
  g->SetFocus();
  g->SetRow(1);
  g->SetCol(1);
  Pump();
  auto type = [](const char* keys) {
    for (const char* k = keys; *k; ++k) {
      const char c = *k;
      // A point is sent as VK_OEM_PERIOD, and lowercase letters as their uppercase virtual-key
      // codes. Digits and Enter use their own codes.
      const UINT vk = c == '.' ? UINT(VK_OEM_PERIOD) : c >= 'a' && c <= 'z' ? UINT(c - 'a' + 'A') : UINT(c);
      // Enter is sent without character text. Each other key carries its character so the grid
      // gets a key-press, and every key is released and pumped in turn.
      if (c == '\r')
        InputKey(vk, true);
      else
        InputKey(vk, true, 0, WideString(1, char16_t(c)));
      InputKey(vk, false);
      Pump();
    }
  };
  // The digits open the editor and go in, while the filter drops the x.
  type("2x5");
  ASSERT_TRUE(g->GetEditorMode()) << "a typed digit opens the editor";
  EXPECT_EQ(g->GetCells(1, 1), "25") << "the letter is swallowed";
  type("\r");
  EXPECT_FALSE(g->GetEditorMode());
  EXPECT_EQ(g->GetCells(1, 1), "20") << "the edit's end clamps to the limit";
  EXPECT_EQ(f->FBody.ProgramSteps[0].GetVoltage(), "20");
  g->SetCol(3);
  Pump();
  // The second point is refused by the filter, and Enter ends the edit, so the cell holds 1.5 and
  // the record's time is 1.5.
  type("1..5\r");
  EXPECT_EQ(g->GetCells(3, 1), "1.5") << "the time keeps one separator";
  EXPECT_EQ(f->FBody.ProgramSteps[0].Time, 1.5);
  // A refused first character opens the editor on an editable cell, and never reaches the text.
  type("x");
  ASSERT_TRUE(g->GetEditorMode());
  EXPECT_EQ(g->InplaceEditor()->GetText(), "1.5");
  type("\r");
  EXPECT_EQ(g->GetCells(3, 1), "1.5");
  // The time is read as a number: 1.5 s runs 1,500 ms.
  Click("TeThemeButton_RunPorgramRun");
  EXPECT_EQ(f->Timer_RunProgram->GetInterval(), 1500u);
  Click("TeThemeButton_RunProgramStop");
  // The page-change handler is called by hand after Stop, before the grid is painted.
  f->TeThemePageControl1Change(nullptr);
  g->SetCol(1);
  Pump();
  // The focused current cell's text stands out from the selection's fill.
  ASSERT_EQ(GetFocus(), g->Handle());
  g->Repaint();
  const TRect cell = g->CellRect(1, 1);
  // Counts pixels inside the cell, 2 pixels in from each edge, that match the highlight text
  // colour or the normal text colour.
  int light = 0, dark = 0;
  HDC dc = GetDC(g->Handle());
  for (int32_t y = cell.Top + 2; y < cell.Bottom - 2; ++y)
    for (int32_t x = cell.Left + 2; x < cell.Right - 2; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      light += c == COLORREF(ColorToRGB(clHighlightText));
      dark += c == COLORREF(ColorToRGB(clWindowText));
    }
  // The pixel 3 in from the corner must be the selection fill, while the count shows that the text
  // is in the highlight text colour and never the normal text colour.
  EXPECT_EQ(GetPixel(dc, cell.Left + 3, cell.Top + 3), COLORREF(ColorToRGB(clHighlight)));
  ReleaseDC(g->Handle(), dc);
  EXPECT_GT(light, 0);
  EXPECT_EQ(dark, 0);
  // The whole form is saved as a PNG in the test output for a look by eye.
  SaveWindowPng(f->Handle(), OutputPath("runs-program-page.png"));
}

}  // namespace
