// Editing in the advanced grid as the application's grids use it: no goEditing, RangeSelectAndEdit
// and OnCanEditCell decide; typing opens the editor, Enter, arrows and Tab write back and move,
// OnEditingDone tells each end; editor character filters and validation; rows inserted and
// deleted with their texts, heights and properties.
#include <cctype>
#include <memory>

#include "grid/AdvGrid.h"
#include "grid/AdvObj.h"
#include "platform/runtime/FormText.h"
#include "platform/ui/Clipbrd.h"
#include "tests/grid/support/GridFixture.h"

namespace adv_grid_test {
namespace {

// Key takes virtual-key codes, and for letters those are the upper-case ASCII codes, so lower-case
// letters are shifted up before sending; digits and other characters pass unchanged. For example,
// "ab" is sent as 'A' then 'B'.
void TypeKeys(const std::string& keys) {
  for (char c : keys) Key(UINT(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
}

class AdvEdit : public GridFixture {
 protected:
  // A grid set up as the application's lists: lines only, RangeSelectAndEdit, column 3 read-only.
  TAdvStringGrid* ListGrid() {
    // The grid has 4 columns and 5 rows. The loop below fills only columns 1..3 and rows 1..4, so
    // row 0 and column 0 keep no text.
    auto* g = NewGrid<TAdvStringGrid>(4, 5);
    // goEditing is deliberately left out. Whether a cell may be edited is decided per cell by
    // RangeSelectAndEdit together with OnCanEditCell, which switch goEditing on and off as the
    // current cell moves (the first test checks this).
    g->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine});
    g->GetMouseActions()->RangeSelectAndEdit = true;
    g->OnCanEditCell =
        TCanEditCellEvent::Lambda([](TObject*, int32_t, int32_t c, bool& can) { can = c != 3; });
    // Counts every end of an edit (Enter, arrows, Escape, focus loss), so tests compare done_
    // against a running total.
    g->OnEditingDone = TNotifyEvent::Lambda([this](TObject*) { ++done_; });
    // Records each character as OnKeyPress sees it, including the '\r' from Enter.
    g->OnKeyPress = TKeyPressEvent::Lambda([this](TObject*, char& k) { pressed_ += k; });
    for (int32_t r = 1; r < 5; ++r)
      for (int32_t c = 1; c < 4; ++c) g->SetCells(c, r, "c" + std::to_string(c) + std::to_string(r));
    g->SetCol(1);
    g->SetRow(1);
    Pump();
    return g;
  }
  bool Editing(TAdvStringGrid* g) {
    // The null check comes first: before any edit has opened an editor there may be none, and then
    // the grid reports not editing.
    return g->InplaceEditor() && g->InplaceEditor()->GetVisible() && g->InplaceEditor()->Focused();
  }
  int done_ = 0;
  std::string pressed_;
};

TEST_F(AdvEdit, TypingOpensTheEditorOnlyWhereTheProgramAllows) {
  TAdvStringGrid* g = ListGrid();
  TypeKeys("42");
  ASSERT_TRUE(Editing(g));
  // The editor opens on the first typed character, which replaces the cell text "c11" rather than
  // being appended to it.
  EXPECT_EQ(g->InplaceEditor()->GetText(), "42") << "the typed text replaces the selected cell text";
  Key(VK_RETURN);
  EXPECT_FALSE(g->InplaceEditor()->GetVisible());
  EXPECT_EQ(g->GetCells(1, 1), "42");
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(1,1)") << "Enter moves nothing without AdvanceOnEnter";
  EXPECT_EQ(done_, 1);
  EXPECT_EQ(pressed_, "42\r") << "each character reaches OnKeyPress before the editor takes it";

  // Onto a cell the program refuses: goEditing goes, typing only reaches OnKeyPress.
  g->SetCol(3);
  EXPECT_FALSE(g->GetOptions().Contains(goEditing));
  TypeKeys("7");
  EXPECT_FALSE(g->InplaceEditor()->GetVisible());
  EXPECT_EQ(g->GetCells(3, 1), "c31");
  // The refused "7" still reaches OnKeyPress and is appended to what was recorded before.
  EXPECT_EQ(pressed_, "42\r7");
  g->SetCol(2);
  EXPECT_TRUE(g->GetOptions().Contains(goEditing)) << "moving onto an editable cell turns editing on";

  // What OnKeyPress swallows never reaches the editor.
  g->OnKeyPress = TKeyPressEvent::Lambda([](TObject*, char& k) {
    // Setting the key to 0 swallows it. So "595" reaches the editor as "55": the first "5" opens
    // the editor on (2,1) and both 9s are dropped.
    if (k == '9') k = 0;
  });
  TypeKeys("595");
  ASSERT_TRUE(Editing(g));
  EXPECT_EQ(g->InplaceEditor()->GetText(), "55");
}

// The character that opens the editor reaches it as typed, also one the code page lacks (it
// enters as its escape) and the page's own euro sign, whose UTF-16 unit is no page byte; both
// ways the editor opens: the program's lists and a grid that always edits.
TEST_F(AdvEdit, TheCharacterThatOpensTheEditorReachesItWhole) {
  TAdvStringGrid* g = ListGrid();
  // Runs the same inputs twice: first through RangeSelectAndEdit, then with RangeSelectAndEdit off
  // and goEditing kept on permanently.
  for (const bool always : {false, true}) {
    SCOPED_TRACE(always ? "goEditing" : "RangeSelectAndEdit");
    if (always) {
      g->GetMouseActions()->RangeSelectAndEdit = false;
      g->SetOptions(g->GetOptions() + TGridOptions{goEditing});
    }
    // Each text is committed with Enter into (1,1); without AdvanceOnEnter the current cell does
    // not move, so every input reopens the editor there.
    for (const std::u16string typed : {u"\u03a0\u00e9", u"\u20ac1", u"\u65e5\U0001D11E"}) {
      InputChars(typed);
      Pump();
      ASSERT_TRUE(Editing(g));
      // The expected text is the typed UTF-16 converted by WideToAnsiName, the same conversion the
      // cell is compared against below.
      EXPECT_EQ(g->InplaceEditor()->GetText(), WideToAnsiName(typed));
      Key(VK_RETURN);
      EXPECT_EQ(g->GetCells(1, 1), WideToAnsiName(typed));
    }
  }
}

TEST_F(AdvEdit, ArrowsWriteBackAndMoveEscapeRestoresEditingDoneOnEveryEnd) {
  TAdvStringGrid* g = ListGrid();
  TypeKeys("5");
  // Down commits "5" into (1,1) and moves to (1,2), closing the editor and firing OnEditingDone
  // once.
  Key(VK_DOWN);
  EXPECT_EQ(g->GetCells(1, 1), "5");
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(1,2)");
  EXPECT_FALSE(g->InplaceEditor()->GetVisible());
  EXPECT_EQ(done_, 1);

  TypeKeys("9");
  // Escape also counts as an end of editing, so done_ rises to 2 even though nothing is stored.
  Key(VK_ESCAPE);
  EXPECT_EQ(g->GetCells(1, 2), "c12") << "Escape puts back the text from before editing";
  EXPECT_FALSE(g->InplaceEditor()->GetVisible());
  EXPECT_EQ(done_, 2);

  // The second edit goes to its own cell, not to the one edited first.
  g->SetCol(2);
  g->SetRow(3);
  TypeKeys("8");
  // The edit started on (2,3); Up stores it there and moves to row 2. The earlier cells must stay
  // as they were left.
  Key(VK_UP);
  EXPECT_EQ(g->GetCells(2, 3), "8");
  EXPECT_EQ(g->GetCells(1, 2), "c12");
  EXPECT_EQ(g->GetCells(1, 1), "5");
  EXPECT_EQ(g->GetRow(), 2);

  // Losing the focus to another control ends the edit too.
  auto* other = Make<TRecControl>(form_, form_, "Other", Bounds(350, 10, 50, 50));
  other->SetTabStop(true);
  // The current cell is now (2,2), left there by the Up above, so that is where the "1" lands when
  // focus moves away.
  TypeKeys("1");
  ASSERT_TRUE(Editing(g));
  // The count is captured here because earlier edits in this test already raised it.
  const int before = done_;
  other->SetFocus();
  Pump();
  EXPECT_EQ(done_, before + 1);
  EXPECT_EQ(g->GetCells(2, 2), "1");
}

TEST_F(AdvEdit, AdvanceOnEnterAndTabsMoveToTheNextEditableCell) {
  TAdvStringGrid* g = ListGrid();
  g->GetNavigation()->AdvanceOnEnter = true;
  g->SetCol(2);
  TypeKeys("x");
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(2, 1), "x");
  // With AdvanceOnEnter, the cell after (2,1) would be (3,1). Column 3 is refused, so the advance
  // wraps to the first editable column of the next row, (1,2).
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(1,2)") << "column 3 may not be edited: skipped, next row";
  EXPECT_TRUE(Editing(g)) << "the next cell's editor opens";
  // Closes the editor that the advance opened, so the next steps start from a non-editing state.
  Key(VK_ESCAPE);

  // No editable cell anywhere: the advance stays where it is instead of running forever.
  g->OnCanEditCell = TCanEditCellEvent::Lambda([](TObject*, int32_t, int32_t, bool& can) { can = false; });
  // With every cell refused, the advance must give up and leave the current cell at (1,2) instead
  // of looping over the grid.
  g->AdvanceCell(g->GetCol(), g->GetRow(), true, false, true);
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(1,2)");

  // Clearing the handler removes the refusal of column 3, so Tab below may land on (3,4).
  g->OnCanEditCell = nullptr;
  g->SetOptions(g->GetOptions() + TGridOptions{goTabs});
  g->SetCol(3);
  g->SetRow(4);
  Key(VK_TAB);
  // The last cell is (3,4). Tab wraps to (1,1), and Shift+Tab from there goes back to (3,4); row 0
  // and column 0 are never visited.
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(1,1)") << "Tab wraps from the last cell";
  KeyWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(3,4)");
}

TEST_F(AdvEdit, ValidationRefusalKeepsEditingInTheCell) {
  TAdvStringGrid* g = ListGrid();
  std::vector<std::string> checked;
  g->OnCellValidate =
      TCellValidateEvent::Lambda([&](TObject*, int32_t c, int32_t r, AnsiString& v, bool& ok) {
        // Records the cell and the value together; for example a "0" typed in (1,1) is recorded as
        // "(1,1)0".
        checked.push_back(Coord(c, r) + v);
        // Only the value "0" is refused.
        ok = v != "0";
      });
  TypeKeys("0");
  Key(VK_DOWN);
  EXPECT_EQ(checked, std::vector<std::string>{"(1,1)0"});
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(1,1)") << "refused: the current cell stays";
  EXPECT_EQ(g->GetCells(1, 1), "c11");
  EXPECT_TRUE(Editing(g)) << "and its editor is open again";
  // The reopened editor holds the old text "c11" with the caret at its end. Backspace leaves "c1",
  // and typing "3" gives "c13".
  Key(VK_BACK);
  TypeKeys("3");
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(1, 1), "c13") << "the caret was at the end of the old text";
  EXPECT_FALSE(g->InplaceEditor()->GetVisible());
}

// Upper-cases what it corrects and brackets what it marks, so that the test sees which ran
// and in what order around OnCellValidate.
class TUpperCheck : public TAdvStringGridCheck {
 public:
  using TAdvStringGridCheck::TAdvStringGridCheck;
  // Marks the corrected value with the cell it came from; for example "ab" in (1,2) becomes
  // "AB@12". The tests can therefore tell whether correction ran and on which cell.
  AnsiString Correct(int32_t ACol, int32_t ARow, const AnsiString& Value) override {
    AnsiString s = Value;
    // The char is cast to uint8_t because std::toupper is undefined for negative values other than
    // EOF.
    for (char& ch : s) ch = char(std::toupper(uint8_t(ch)));
    return s + "@" + std::to_string(ACol) + std::to_string(ARow);
  }
  // Brackets show that marking ran and, by containing the "!" added during validation, that it ran
  // afterwards.
  AnsiString MarkError(int32_t, int32_t, const AnsiString& Value) override { return "[" + Value + "]"; }
};

TEST_F(AdvEdit, TheCellCheckerCorrectsBeforeAndMarksAfterValidation) {
  TAdvStringGrid* g = ListGrid();
  // The checker is owned by form_, but it is deleted explicitly below to test that the grid drops
  // its reference.
  auto* check = new TUpperCheck(form_);
  g->SetCellChecker(check);
  std::vector<std::string> seen;
  g->OnCellValidate = TCellValidateEvent::Lambda([&](TObject*, int32_t, int32_t, AnsiString& v, bool&) {
    seen.push_back(v);
    // Appending "!" inside validation reveals the order of the steps: a correction shows up before
    // the "!", and the mark's brackets enclose it.
    v += "!";
  });
  // validated is what OnCellValidate receives; stored is the final cell text. For correct=true and
  // mark=true, "ab" becomes "AB@12" for validation, then "AB@12!" after it, and is stored as
  // "[AB@12!]".
  struct Case {
    bool correct, mark;
    const char* validated;
    const char* stored;
  } cases[] = {
      {false, false, "ab", "ab!"},
      {true, false, "AB@12", "AB@12!"},
      {false, true, "ab", "[ab!]"},
      {true, true, "AB@12", "[AB@12!]"},
  };
  for (const Case& c : cases) {
    check->AutoCorrect = c.correct;
    check->AutoMarkError = c.mark;
    seen.clear();
    // Enter does not move the current cell, but each case reselects (1,2) so that every case edits
    // the same cell.
    g->SetCol(1);
    g->SetRow(2);
    TypeKeys("ab");
    Key(VK_RETURN);
    EXPECT_EQ(seen, std::vector<std::string>{c.validated}) << c.correct << c.mark;
    EXPECT_EQ(g->GetCells(1, 2), c.stored) << c.correct << c.mark;
  }

  // Freeing the checker clears the grid's reference: the next edit runs without it.
  delete check;
  EXPECT_EQ(g->GetCellChecker(), nullptr);
  seen.clear();
  TypeKeys("xy");
  Key(VK_RETURN);
  // With the checker gone, neither correction nor marking applies, and only the validation's "!"
  // is added.
  EXPECT_EQ(g->GetCells(1, 2), "xy!");
}

TEST_F(AdvEdit, AStoredDefinitionLinksTheGridToItsCellChecker) {
  // Registering the classes lets the text reader create the objects by their class names.
  RegisterClasses({&TAdvStringGrid::ClassInfo(), &TAdvStringGridCheck::ClassInfo()});
  TForm* f = TCustomForm::CreateNew<TForm>(Application);
  // The checker is declared before the grid, and the grid's CellChecker refers to it by component
  // name; the test checks that this name resolves to the actual object.
  ReadComponentText(
      "object F: TForm\n"
      "  object Checker: TAdvStringGridCheck\n"
      "    AutoCorrect = True\n"
      "  end\n"
      "  object Grid: TAdvStringGrid\n"
      "    CellChecker = Checker\n"
      "  end\n"
      "end\n",
      f);
  auto* g = dynamic_cast<TAdvStringGrid*>(f->FindComponent("Grid"));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->GetCellChecker(), nullptr);
  EXPECT_EQ(g->GetCellChecker(), f->FindComponent("Checker"));
  EXPECT_TRUE(g->GetCellChecker()->AutoCorrect);
  // Writing the form back out must store the reference by name again.
  EXPECT_NE(WriteComponentText(f).find("CellChecker = Checker"), AnsiString::npos);
}

TEST_F(AdvEdit, EditorTypesFilterCharactersAndTheLengthLimitHolds) {
  TAdvStringGrid* g = ListGrid();
  // The handler captures type by reference, so changing it decides the editor type of the next
  // edit.
  TEditorType type = edNumeric;
  g->OnGetEditorType =
      TGetEditorTypeEvent::Lambda([&](TObject*, int32_t, int32_t, TEditorType& e) { e = type; });
  // The beep count is taken as a baseline, because earlier activity may already have beeped.
  const int beeps = MessageBeepCount();
  TypeKeys("1");
  Key(VK_SUBTRACT);
  // In a numeric editor the minus after "1" and the letter "a" are both kept out of the text,
  // leaving "12".
  TypeKeys("a2");
  ASSERT_TRUE(Editing(g));
  EXPECT_EQ(g->InplaceEditor()->GetText(), "12");
  EXPECT_GE(MessageBeepCount(), beeps + 1) << "a minus after a digit beeps";
  Key(VK_ESCAPE);

  type = edPassword;
  // Moves to (1,3) so the password editor starts on a fresh cell.
  g->SetRow(3);
  TypeKeys("pw");
  EXPECT_EQ(g->InplaceEditor()->GetPasswordChar(), '*');
  Key(VK_ESCAPE);

  type = edUpperCase;
  // Limits the editor to 3 characters. In the upper-case editor "abcd" therefore ends as "ABC".
  g->SetMaxEditLength(3);
  g->SetRow(2);
  TypeKeys("abcd");
  EXPECT_EQ(g->InplaceEditor()->GetText(), "ABC") << "upper-cased, and no fourth character";
  Key(VK_BACK);
  EXPECT_EQ(g->InplaceEditor()->GetText(), "AB");
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(1, 2), "AB");
}

TEST_F(AdvEdit, PastedTextIsTakenByTypeAndLookupCompletes) {
  TAdvStringGrid* g = ListGrid();
  TEditorType type = edNormal;
  g->OnGetEditorType =
      TGetEditorTypeEvent::Lambda([&](TObject*, int32_t, int32_t, TEditorType& e) { e = type; });
  struct Case {
    TEditorType type;
    const char* pasted;
    const char* result;
  } cases[] = {
      {edNumeric, "12.5", "1"},  {edNumeric, "-12", "-12"}, {edPositiveNumeric, "-12", "1"},
      {edFloat, "12.5", "12.5"}, {edUpperCase, "ab", "AB"}, {edMixedCase, "o'neil", "O'Neil"},
  };
  for (const Case& c : cases) {
    type = c.type;
    // Typing "1" on (1,1) opens an editor of the current type. Escape at the end of each case
    // keeps both the cell and the current cell unchanged for the next case.
    TypeKeys("1");
    ASSERT_TRUE(Editing(g));
    g->InplaceEditor()->SelectAll();
    Clipboard()->SetAsText(c.pasted);
    // Perform delivers WM_PASTE straight to the editor, which pastes the clipboard text set just
    // above.
    g->InplaceEditor()->Perform(WM_PASTE, 0, 0);
    EXPECT_EQ(g->InplaceEditor()->GetText(), c.result) << c.pasted;
    Key(VK_ESCAPE);
  }

  type = edNormal;
  g->Lookup = true;
  g->GetLookupItems()->Add("Apple");
  g->GetLookupItems()->Add("Apricot");
  TypeKeys("ap");
  // Typing "ap" completes to the first matching lookup item in the case typed. The completed part
  // "ple" is left selected, so the next keystroke replaces it.
  EXPECT_EQ(g->InplaceEditor()->GetText(), "apple");
  EXPECT_EQ(g->InplaceEditor()->GetSelText(), "ple");
  // Backspace removes the selected completion, and the grid does not complete again immediately;
  // otherwise "ap" would turn back into "apple".
  Key(VK_BACK);
  EXPECT_EQ(g->InplaceEditor()->GetText(), "ap") << "no completion right after Backspace";
  // "apr" matches only "Apricot", so it completes to that item.
  TypeKeys("r");
  EXPECT_EQ(g->InplaceEditor()->GetText(), "apricot");
  Key(VK_ESCAPE);

  // Type-ahead moves to the first row whose text starts with the typed letters.
  auto* t = NewGrid<TAdvStringGrid>(3, 5);
  t->GetNavigation()->AutoGotoWhenSorted = true;
  t->GetNavigation()->AutoGotoIncremental = true;
  // Index 0 is the header row and stays empty. Typing "b" first matches "beta" in row 1; adding
  // "r" with incremental search moves on to "bravo" in row 3.
  const char* names[] = {"", "beta", "alpha", "bravo", "charlie"};
  for (int32_t r = 1; r < 5; ++r) t->SetCells(1, r, names[r]);
  TypeKeys("br");
  EXPECT_EQ(t->GetRow(), 3);
  // The upper-case "C" finds "charlie", so the prefix match ignores case; -1 means no row matches.
  EXPECT_EQ(t->LookupRowByPrefix("C"), 4);
  EXPECT_EQ(t->LookupRowByPrefix("X"), -1);
}

// A link editing with a plain edit of its own.
class TTestLink : public TEditLink {
 public:
  explicit TTestLink(TComponent* AOwner) : TEditLink(AOwner) {}
  TEdit* Edit = nullptr;
  TWinControl* GetEditControl() override { return Edit; }
  void CreateEditControl(TWinControl* AParent) override {
    // The edit control is created only once and reused for later edits; it is owned by the link.
    if (!Edit) {
      Edit = new TEdit(this);
      // Forwards key downs to the link's EditKeyDown, so Enter, Escape and arrow keys reach the
      // link's own handling; the test below depends on those three keys.
      Edit->OnKeyDown =
          TKeyEvent::Lambda([this](TObject* s, WORD& k, TShiftState sh) { EditKeyDown(s, k, sh); });
    }
    // The control is reparented on every call, even when it is reused.
    Edit->SetParent(AParent);
  }
  // These two methods move the value between the cell and the control: the grid reads the result
  // from GetEditorValue and loads the control through SetEditorValue.
  void GetEditorValue(AnsiString& S) override { S = Edit->GetText(); }
  void SetEditorValue(const AnsiString& S) override { Edit->SetText(S); }
};

TEST_F(AdvEdit, CustomCellsAreEditedThroughTheEditLink) {
  TAdvStringGrid* g = ListGrid();
  auto* link = new TTestLink(form_);
  g->SetEditLink(link);
  // Only column 2 uses the link; every other column uses the normal editor.
  g->OnGetEditorType = TGetEditorTypeEvent::Lambda(
      [](TObject*, int32_t c, int32_t, TEditorType& e) { e = c == 2 ? edCustom : edNormal; });
  std::vector<std::string> props;
  g->OnGetEditorProp = TGetEditorPropEvent::Lambda([&](TObject*, int32_t c, int32_t r, TEditLink* l) {
    // The second part of the entry shows whether the link passed in is the one set on the grid.
    props.push_back(Coord(c, r) + (l == link ? "link" : ""));
  });
  g->SetCol(2);
  TypeKeys("5");
  ASSERT_NE(link->Edit, nullptr);
  EXPECT_TRUE(link->Edit->Focused());
  // The event is called once, when the link opens on (2,1).
  EXPECT_EQ(props, std::vector<std::string>{"(2,1)link"});
  EXPECT_EQ(link->Edit->GetText(), "5") << "the typed character reaches the link's control";
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(2, 1), "5");
  EXPECT_FALSE(link->Edit->GetVisible());
  EXPECT_EQ(done_, 1);

  // Escape leaves the cell as it was: the link's value is not stored over it.
  g->SetRow(2);
  // Escape must not store the link's "9" over "c22", but it still counts as an end of editing.
  TypeKeys("9");
  Key(VK_ESCAPE);
  EXPECT_EQ(g->GetCells(2, 2), "c22");
  EXPECT_EQ(done_, 2);

  // Down leaves the link, stores and moves.
  TypeKeys("8");
  Key(VK_DOWN);
  EXPECT_EQ(g->GetCells(2, 2), "8");
  EXPECT_EQ(g->GetRow(), 3);
  // Deleting the link clears the grid's reference to it.
  delete link;
  EXPECT_EQ(g->GetEditLink(), nullptr);
}

TEST_F(AdvEdit, KeysToggleCellControlsAndInsertOrDeleteRowsWhenAllowed) {
  TAdvStringGrid* g = ListGrid();
  std::vector<std::string> clicks;
  g->OnCheckBoxClick = TCheckBoxClickEvent::Lambda([&](TObject*, int32_t c, int32_t r, bool state) {
    clicks.push_back(Coord(c, r) + (state ? "on" : "off"));
  });
  // Makes (2,2) a check box. Space toggles it and reports the new state, while typed characters
  // must not open an editor on it.
  g->CreateCellGraphic(2, 2)->CellType = ctCheckBox;
  g->SetCol(2);
  g->SetRow(2);
  Key(VK_SPACE);
  Key(VK_SPACE);
  TypeKeys("x");
  EXPECT_EQ(clicks, (std::vector<std::string>{"(2,2)on", "(2,2)off"}));
  EXPECT_FALSE(g->InplaceEditor() && g->InplaceEditor()->GetVisible()) << "typing never edits a check box";
  // With every cell refused, Space no longer toggles the box; clicks stays at two entries.
  g->OnCanEditCell = TCanEditCellEvent::Lambda([](TObject*, int32_t, int32_t, bool& can) { can = false; });
  Key(VK_SPACE);
  EXPECT_EQ(clicks.size(), 2u) << "refused by OnCanEditCell";

  // Insert and Delete change rows only when the navigation allows it and the program agrees.
  const int32_t rows = g->GetRowCount();
  // Ignored while AllowInsertRow is off.
  Key(VK_INSERT);
  EXPECT_EQ(g->GetRowCount(), rows);
  g->GetNavigation()->AllowInsertRow = true;
  g->GetNavigation()->AllowDeleteRow = true;
  bool allowDelete = false;
  // Deletion additionally needs OnCanDeleteRow, which here follows allowDelete.
  g->OnCanDeleteRow = TCanDeleteRowEvent::Lambda([&](TObject*, int32_t, bool& can) { can = allowDelete; });
  // The current row is 2. The new empty row is inserted at 2, pushing "c12" down to row 3.
  Key(VK_INSERT);
  EXPECT_EQ(g->GetRowCount(), rows + 1);
  EXPECT_EQ(g->GetCells(1, 2), "") << "the new empty row takes the current row's place";
  EXPECT_EQ(g->GetCells(1, 3), "c12");
  Key(VK_DELETE);
  EXPECT_EQ(g->GetRowCount(), rows + 1);
  allowDelete = true;
  // Now allowed: deleting the current row 2 removes the empty row and brings "c12" back up.
  Key(VK_DELETE);
  EXPECT_EQ(g->GetRowCount(), rows);
  EXPECT_EQ(g->GetCells(1, 2), "c12");

  // Home and End by rows.
  g->GetNavigation()->HomeEndKey = heFirstLastRow;
  Key(VK_END);
  // With heFirstLastRow, End goes to the last row and Home to row 1, the first row below the
  // header.
  EXPECT_EQ(g->GetRow(), g->GetRowCount() - 1);
  Key(VK_HOME);
  EXPECT_EQ(g->GetRow(), 1);
}

TEST_F(AdvEdit, InsertingAndDeletingRowsKeepsTextsHeightsAndPropertiesInStep) {
  // Three columns and two rows: row 0 and the single data row 1.
  auto* g = NewGrid<TAdvStringGrid>(3, 2);
  g->SetCells(1, 1, "one");
  g->SetRowHeights(1, 33);
  g->CellProperties(1, 1)->SetBrushColor(clRed);
  g->SetRow(1);
  int changes = 0;
  TRect changed{};
  g->OnCellsChanged = TCellsChangedEvent::Lambda([&](TObject*, TRect r) {
    ++changes;
    changed = r;
  });
  // Inserts one row at index 1. Its text, height and properties move with it to row 2, and the new
  // row 1 is empty, with the default height and no properties.
  g->InsertRows(1, 1);
  EXPECT_EQ(g->GetRowCount(), 3);
  EXPECT_EQ(g->GetCells(1, 1), "");
  EXPECT_FALSE(g->HasCellProperties(1, 1));
  EXPECT_EQ(g->GetRowHeights(1), g->GetDefaultRowHeight());
  EXPECT_EQ(g->GetCells(1, 2), "one");
  EXPECT_EQ(g->GetRowHeights(2), 33);
  ASSERT_TRUE(g->HasCellProperties(1, 2));
  EXPECT_EQ(g->CellProperties(1, 2)->GetBrushColor(), clRed);
  EXPECT_EQ(g->GetRow(), 1) << "the current row keeps its index";
  EXPECT_EQ(changes, 0) << "insertion reports nothing";
  // An index equal to RowCount appends; two rows are added at the end, giving 5.
  g->InsertRows(g->GetRowCount(), 2);
  EXPECT_EQ(g->GetRowCount(), 5);

  g->SetCells(1, 4, "last");
  // Deletes the empty row 1, so rows move up: "one" returns to row 1 with its height and colour,
  // and "last" moves from 4 to 3. The deletion fires OnCellsChanged once, with the rectangle
  // {0,1,2,2}.
  g->DeleteRows(1, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(changed, (TRect{0, 1, 2, 2}));
  EXPECT_EQ(g->GetCells(1, 1), "one");
  EXPECT_EQ(g->GetRowHeights(1), 33);
  EXPECT_EQ(g->CellProperties(1, 1)->GetBrushColor(), clRed);
  EXPECT_EQ(g->GetCells(1, 3), "last");

  // Deleting the last row above a footer moves the current row onto the new last data row.
  g->SetFixedFooters(1);
  g->SetRow(2);
  g->DeleteRows(2, 1);
  EXPECT_EQ(g->GetRowCount(), 3);
  EXPECT_EQ(g->GetRow(), 1);
  // Deleting the only data row between fixed and footer rows hides the selection.
  g->DeleteRows(1, 1);
  EXPECT_TRUE(g->SelectionParked());

  // Columns: inserted empty with the default width, removed with their cells.
  auto* h = NewGrid<TAdvStringGrid>(4, 3);
  h->SetCells(2, 1, "b");
  h->SetCells(3, 1, "c");
  h->CellProperties(3, 1)->FontSize = 8;
  // Inserting at column 2 moves "b" to 3, and "c" with its font size to 4.
  h->InsertColumns(2, 1);
  EXPECT_EQ(h->GetColCount(), 5);
  EXPECT_EQ(h->GetCells(2, 1), "");
  EXPECT_EQ(h->GetCells(3, 1), "b");
  EXPECT_EQ(h->CellProperties(4, 1)->FontSize, 8);
  // Removes the new empty column 2 and "b" in column 3, so "c" and its properties return to column
  // 2.
  h->RemoveColumns(2, 2);
  EXPECT_EQ(h->GetColCount(), 3);
  EXPECT_EQ(h->GetCells(2, 1), "c");
  EXPECT_EQ(h->CellProperties(2, 1)->FontSize, 8);
}

}  // namespace
}  // namespace adv_grid_test
