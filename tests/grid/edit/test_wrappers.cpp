// The grid's editor controls: each editor type's control over the cell, loaded from the cell and
// stored back; the key protocol (write and validate, Escape, leave); spin page keys, combo lookup
// and history, edit-button filters, date-picker and button Escape, wide cells; and a screenshot
// of the grid with each control open.
#include <map>

#include "tests/grid/edit/EditFixture.h"
#include "tests/support/TestOutput.h"

namespace grid_edit_test {
namespace {

// Fixture whose grids pick each column's editor from types_ and count OnEditingDone calls in
// done_; tests read done_ or reset it around the step they check.
class Wrappers : public EditTest {
 protected:
  // A 4 x 5 grid with goEditing whose columns 1 to 3 are edited with the given types.
  TAdvStringGrid* EditorGrid(std::map<int32_t, TEditorType> types) {
    auto* g = NewGrid<TAdvStringGrid>(4, 5, Bounds(10, 10, 300, 150));
    // goEditing lets typing or ShowEditor open an editor; goTabs is left out here, and the combo
    // test adds it later to change what Tab does.
    g->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goEditing});
    // The map is kept in a member, so the lambda reads it each time an editor is chosen; the
    // screenshot test changes types_[1] between openings and gets a new control on the same grid.
    types_ = std::move(types);
    g->OnGetEditorType = TGetEditorTypeEvent::Lambda([this](TObject*, int32_t c, int32_t, TEditorType& t) {
      // count is checked before operator[], so asking about a column does not insert an entry;
      // columns not in the map keep the type the grid passed in t.
      if (types_.count(c)) t = types_[c];
    });
    g->OnEditingDone = TNotifyEvent::Lambda([this](TObject*) { ++done_; });
    // The current cell starts at (1,1), the first cell outside the fixed row and column, so Open
    // edits it without further setup.
    g->SetCol(1);
    g->SetRow(1);
    Pump();
    return g;
  }
  // Opens the current cell's editor as typing a character would.
  void Open(TAdvStringGrid* g, char16_t ch = 0) {
    // A character goes through the keyboard path, so it replaces the selected value, as the spin
    // test expects with "7"; without one, ShowEditor opens on the cell's own text.
    if (ch)
      Type(std::u16string(1, ch));
    else
      g->ShowEditor();
    Pump();
  }
  std::map<int32_t, TEditorType> types_;
  int done_ = 0;
};

TEST_F(Wrappers, SpinCellsWriteValidateAndLeave) {
  TAdvStringGrid* g = EditorGrid({{1, edSpinEdit}});
  TGridSpin* s = g->GetSpinEdit();
  ASSERT_TRUE(s);
  g->SetCells(1, 1, "5");
  // The cell holds "5" and the typed '7' replaces it, so the editor starts from "7", not "57".
  Open(g, u'7');
  ASSERT_EQ(g->ActiveEditorControl(), s);
  EXPECT_TRUE(s->Focused());
  EXPECT_EQ(s->GetSpinType(), sptNormal);
  EXPECT_EQ(s->GetText(), "7") << "the typed character replaces the selected value";
  const TRect cell = g->CellRect(1, 1);
  // The spin control covers the cell less one pixel on the right and bottom; the button editor
  // below is instead one pixel larger on every side.
  EXPECT_EQ(s->GetBoundsRect(), (TRect{cell.Left, cell.Top, cell.Right - 1, cell.Bottom - 1}));
  // Return stores "7", hides and disables the spin and gives the focus back to the grid; done_
  // goes to 1 for this one ending.
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(1, 1), "7");
  EXPECT_FALSE(s->GetVisible());
  EXPECT_FALSE(s->GetEnabled());
  EXPECT_TRUE(g->Focused());
  EXPECT_EQ(done_, 1);

  // A refused value keeps the editor open with the cell's text; the cell keeps its text.
  g->OnCellValidate = TCellValidateEvent::Lambda(
      [](TObject*, int32_t, int32_t, AnsiString& v, bool& valid) { valid = v != "13"; });
  // '1' replaces "7" and '3' follows, so the validator gets "13", refuses it, and the editor
  // reloads the cell's "7" with the caret after it at position 1.
  Open(g, u'1');
  Type(u"3");
  Key(VK_RETURN);
  EXPECT_TRUE(s->GetVisible());
  EXPECT_EQ(s->GetText(), "7");
  EXPECT_EQ(s->GetSelStart(), 1) << "the caret at the end";
  EXPECT_EQ(g->GetCells(1, 1), "7");

  // Escape takes the cell's value back and ends the editing.
  Type(u"9");
  // With the caret at the end, typing '9' gave "79"; Escape drops it, so the cell keeps "7".
  Key(VK_ESCAPE);
  EXPECT_FALSE(s->GetVisible());
  EXPECT_EQ(g->GetCells(1, 1), "7");

  // Page keys step within the bounds, End and Home jump to them; each fires OnSpinClick.
  std::vector<std::string> clicks;
  g->OnSpinClick = TSpinClickEvent::Lambda([&](TObject*, int32_t, int32_t, int32_t v, bool up) {
    clicks.push_back(std::to_string(v) + (up ? "+" : "-"));
  });
  // Page keys step by Increment; End and Home below show the bounds as 0 and 100.
  s->Increment = 10;
  g->SetCells(1, 1, "91");
  Open(g);
  // From 91, PageUp would reach 101, past the maximum of 100, so the value stays 91; OnSpinClick
  // still reports "91+".
  Key(VK_PRIOR);
  EXPECT_EQ(s->GetValue(), 91) << "91 + 10 passes the maximum";
  // Both the cell and the text are set, so the open editor starts again from 90 and PageUp lands
  // exactly on 100.
  g->SetCells(1, 1, "90");
  s->SetText("90");
  Key(VK_PRIOR);
  EXPECT_EQ(s->GetValue(), 100);
  Key(VK_END);
  EXPECT_EQ(s->GetValue(), 0);
  Key(VK_HOME);
  EXPECT_EQ(s->GetValue(), 100);
  Key(VK_NEXT);
  EXPECT_EQ(s->GetValue(), 90);
  // Each click carries the value after the key and its direction: End reports "0-", Home "100+",
  // PageDown from 100 "90-".
  EXPECT_EQ(clicks, (std::vector<std::string>{"91+", "100+", "0-", "100+", "90-"}));
  // The arrows step the value (the spin edit takes them before the keys are handed on).
  Key(VK_UP);
  // Up steps 90 by the Increment of 10 to 100 and reports it as an upward click.
  EXPECT_EQ(s->GetValue(), 100);
  EXPECT_EQ(clicks.back(), "100+");
  // Without goTabs, Tab moves the focus away from the editor, and losing the focus stores the
  // value.
  Key(VK_TAB);
  EXPECT_EQ(g->GetCells(1, 1), "100") << "losing the focus stores the value";
  EXPECT_FALSE(s->GetVisible());
}

TEST_F(Wrappers, EachSpinKindLoadsAndStoresItsValue) {
  TAdvStringGrid* g = EditorGrid({{1, edFloatSpinEdit}, {2, edDateSpinEdit}, {3, edTimeSpinEdit}});
  TGridSpin* s = g->GetSpinEdit();
  g->SetCells(1, 1, "2.5");
  Open(g);
  EXPECT_EQ(s->GetSpinType(), sptFloat);
  // IncrementFloat 0.25 would take 2.5 to 2.75, but the Escape that follows reloads the cell's
  // value.
  s->IncrementFloat = 0.25;
  Key(VK_UP);
  // Even after Escape the cell is rewritten, so "2.5" comes back as "2.50".
  Key(VK_ESCAPE);
  EXPECT_EQ(g->GetCells(1, 1), "2.50")
      << "escape took the cell's value back; stored in the grid's float format";

  g->SetCol(2);
  // The text cannot be read as a date, so the editor falls back to today.
  g->SetCells(2, 1, "not a date");
  Open(g);
  EXPECT_EQ(s->GetSpinType(), sptDate);
  EXPECT_EQ(s->GetText(), DateToStr(Date())) << "a text that is no date starts from today";
  // With the caret at the start, Up changes the first part of the date text; the expected Date() +
  // 1 shows that this part is the day here.
  s->SetSelStart(0);
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(2, 1), DateToStr(Date() + 1));

  g->SetCol(3);
  // With the caret on the hour, Up takes 23:30:00 to 00:30:00, so the time wraps at midnight.
  g->SetCells(3, 1, "23:30:00");
  Open(g);
  EXPECT_EQ(s->GetSpinType(), sptTime);
  s->SetSelStart(0);
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(3, 1), "00:30:00");
}

TEST_F(Wrappers, ComboLookupHistoryAndKeys) {
  TAdvStringGrid* g = EditorGrid({{1, edComboEdit}, {2, edComboList}});
  TGridCombo* c = g->GetComboBox();
  // Two items that differ only in case test how completion chooses between them.
  c->GetItems()->SetCommaText("Abc,abd");
  g->Lookup = true;
  g->LookupHistory = true;
  Open(g, u'a');
  ASSERT_EQ(g->ActiveEditorControl(), c);
  // 'B' adds 'b' to "a"; the first item that starts with "ab" in any case is "Abc", so the typed
  // "ab" keeps its case, "c" is appended and selected (SelStart 2, SelLength 1) and ItemIndex is
  // 0.
  Key('B');
  EXPECT_EQ(c->GetText(), "abc") << "completed from the first item that starts so";
  EXPECT_EQ(c->GetSelStart(), 2);
  EXPECT_EQ(c->GetSelLength(), 1);
  EXPECT_EQ(c->GetItemIndex(), 0);
  // Backspace deletes the selected "c", leaving "ab", and does not complete again.
  Key(VK_BACK);
  EXPECT_EQ(c->GetText(), "ab") << "no completion after Backspace";

  // Alt+Down drops the list and keeps editing; Down alone writes and leaves.
  KeyWith(VK_MENU, VK_DOWN);
  EXPECT_TRUE(c->GetDroppedDown());
  EXPECT_TRUE(c->GetVisible());
  // The list is closed and messages are pumped, so the next Down is taken as the edit-part key and
  // not as a move in the open list.
  c->SetDroppedDown(false);
  Pump();
  c->SetText("new");
  // Down writes "new", moves to row 2, and LookupHistory adds "new" to the items.
  Key(VK_DOWN);
  EXPECT_FALSE(c->GetVisible());
  EXPECT_EQ(g->GetCells(1, 1), "new");
  EXPECT_EQ(g->GetRow(), 2);
  EXPECT_EQ(c->GetItems()->GetCommaText(), "Abc,abd,new") << "the new text joins the items";
  // 'n' opens row 2's editor; setting "new" and pressing Escape shows that a text already in the
  // items is not added again.
  Open(g, u'n');
  c->SetText("new");
  Key(VK_ESCAPE);
  EXPECT_EQ(c->GetItems()->Count(), 3) << "an existing text is not added again";

  // Tab with goTabs from the edit part writes and steps to the next cell.
  g->SetOptions(g->GetOptions() + TGridOptions{goTabs});
  // Now at (1,2); Tab writes "x", moves to (2,2) and, through LookupHistory, adds "x" as item 3.
  Open(g, u'x');
  Key(VK_TAB);
  EXPECT_FALSE(c->GetVisible());
  EXPECT_EQ(g->GetCells(1, 2), "x");
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(2,2)");
  g->SetCol(1);

  // A list combo selects the cell's item, or the first; Tab with goTabs validates and moves on.
  g->SetCol(2);
  // "zzz" is not among the items, so the list style selects the first item, index 0.
  g->SetCells(2, 2, "zzz");
  Open(g);
  EXPECT_EQ(c->GetStyle(), csDropDownList);
  EXPECT_EQ(c->GetItemIndex(), 0);
  // The items are now Abc, abd, new, x, so Down moves from index 0 to "abd".
  Key(VK_DOWN);
  EXPECT_EQ(c->GetText(), "abd") << "Down moves in the list while it is the list style";
  // In the list style Tab also validates, writes "abd" and moves to (3,2).
  Key(VK_TAB);
  EXPECT_EQ(g->GetCells(2, 2), "abd");
  EXPECT_EQ(Coord(g->GetCol(), g->GetRow()), "(3,2)");
  EXPECT_FALSE(c->GetVisible());

  // The wheel moves the item and tells the grid.
  std::vector<std::string> changes;
  g->OnComboChange = TComboChangeEvent::Lambda(
      [&](TObject*, int32_t, int32_t, int32_t i, AnsiString s) { changes.push_back(std::to_string(i) + s); });
  // Back at (2,2), which holds "abd", so the list opens on index 1.
  g->SetCol(2);
  Open(g);
  // A negative delta moves down: from 1 to 2 "new", 3 "x", then 3 "x" again at the last item, and
  // the change is still reported.
  for (int i = 0; i < 3; ++i) c->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  c->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(120)), 0);
  // The positive delta moves back up from 3 to 2 "new".
  EXPECT_EQ(changes, (std::vector<std::string>{"2new", "3x", "3x", "2new"})) << "never past the last item";
}

TEST_F(Wrappers, EditButtonFiltersAndClick) {
  TAdvStringGrid* g = EditorGrid({{1, edNumericEditBtn}, {2, edFloatEditBtn}, {3, edEditBtn}});
  TGridEditBtn* e = g->GetEditBtn();
  EXPECT_EQ(e->GetButtonCaption(), "...");
  g->SetCells(1, 1, "12");
  Open(g);
  // The caret goes to the end of "12", where a minus sign is not allowed.
  e->SetSelStart(2);
  Beeps();
  Type(u"-");
  EXPECT_EQ(e->GetText(), "12");
  EXPECT_EQ(Beeps(), 1) << "a minus sign only at the start";
  e->SetSelStart(0);
  // A letter whose UTF-16 unit ends in a digit's byte (U+0131) is a letter.
  Type(u"-x\u0131");
  // '-' is accepted at position 0, and 'x' and U+0131 are both refused, leaving "-12".
  EXPECT_EQ(e->GetText(), "-12");
  EXPECT_EQ(Beeps(), 2);
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(1, 1), "-12");

  g->SetCol(2);
  g->SetCells(2, 1, "1.5");
  Open(g);
  // The caret goes to the end of "1.5", where the separator is already used.
  e->SetSelStart(3);
  Beeps();
  Type(u".,a");
  EXPECT_EQ(e->GetText(), "1.5") << "a second separator, the thousands separator and letters are dropped";
  EXPECT_EQ(Beeps(), 0) << "silently";
  // Selecting the one separator lets it be replaced by typing '.', even though a second separator
  // is refused.
  e->SetSelStart(1);
  e->SetSelLength(1);
  Type(u".");
  EXPECT_EQ(e->GetText(), "1.5") << "a selected separator may be typed over";
  Key(VK_ESCAPE);

  // The button runs OnEllipsClick on the text.
  g->OnEllipsClick = TEllipsClickEvent::Lambda([](TObject*, int32_t c, int32_t r, AnsiString& s) {
    // The handler gets the column, the row and the text by reference, so for (3,1) and "x" the
    // text becomes "picked 31 x".
    s = "picked " + std::to_string(c) + std::to_string(r) + " " + s;
  });
  g->SetCol(3);
  g->SetCells(3, 1, "x");
  Open(g);
  TAsgEditButton* b = e->Button();
  // Pressing and releasing at the button's centre counts as one click, which runs OnEllipsClick.
  const TPoint p = At(b, b->Width() / 2, b->Height() / 2);
  Press(p);
  Release(p);
  EXPECT_EQ(e->GetText(), "picked 31 x");
  // After the handler runs, the whole new text is selected.
  EXPECT_EQ(e->GetSelLength(), int32_t(e->GetText().size()));
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(3, 1), "picked 31 x");
}

TEST_F(Wrappers, UnitCellsSplitAndJoinTheirUnit) {
  TAdvStringGrid* g = EditorGrid({{1, edUnitEditBtn}});
  TGridUnitEditBtn* u = g->GetUnitEditBtn();
  // The number and the unit are split: "12.5mV" shows "12.5" in the edit and "mV" as UnitID.
  g->SetCells(1, 1, "12.5mV");
  Open(g);
  EXPECT_EQ(u->GetText(), "12.5");
  EXPECT_EQ(u->GetUnitID(), "mV");
  // A new unit and number are joined with no space between them, so "3" and "V" are stored as
  // "3V".
  u->SetUnitID("V");
  u->SelectAll();
  Type(u"3");
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(1, 1), "3V");
}

TEST_F(Wrappers, DatePickerAndButtonEscape) {
  TAdvStringGrid* g = EditorGrid({{1, edDateEdit}, {2, edButton}, {3, edTimeEdit}});
  TGridDatePicker* p = g->GetDatePicker();
  ASSERT_TRUE(p) << "the platform's common controls have the picker";
  g->SetCells(1, 1, "no date");
  Open(g);
  EXPECT_EQ(p->GetDate(), Date());
  // The picker moves three days on, but Escape reloads the date it opened with, which is today
  // because the cell held no date.
  p->SetDate(Date() + 3);
  Key(VK_ESCAPE);
  EXPECT_FALSE(p->GetVisible());
  // The picker stores its date even after Escape, so "no date" is replaced by today's date text.
  EXPECT_EQ(g->GetCells(1, 1), DateToStr(Date())) << "Escape showed today again; the picker stores its date";

  g->SetCol(3);
  g->SetCells(3, 1, "10:20:30");
  Open(g);
  // The same picker serves the time column and switches to the time kind; Return stores "10:20:30"
  // unchanged.
  EXPECT_EQ(p->GetKind(), dtkTime);
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(3, 1), "10:20:30");

  g->SetCol(2);
  g->SetCells(2, 1, "Go");
  g->OnEllipsClick = TEllipsClickEvent::Lambda([](TObject*, int32_t, int32_t, AnsiString& s) { s += "!"; });
  Open(g);
  TGridButton* b = g->GetButtonEditor();
  ASSERT_EQ(g->ActiveEditorControl(), b);
  const TRect cell = g->CellRect(2, 1);
  EXPECT_EQ(b->GetBoundsRect(), (TRect{cell.Left - 1, cell.Top - 1, cell.Right + 1, cell.Bottom + 1}));
  EXPECT_EQ(b->GetCaption(), "Go");
  // Space presses the button, and OnEllipsClick appends "!" to its caption.
  Key(VK_SPACE);
  EXPECT_EQ(b->GetCaption(), "Go!");
  // The cell changes while the button is open; Escape still restores "Go", the text saved when
  // editing began.
  g->SetCells(2, 1, "changed meanwhile");
  std::string keys;
  g->OnKeyDown = TKeyEvent::Lambda([&](TObject*, WORD& k, TShiftState) { keys += std::to_string(k) + " "; });
  Key(VK_ESCAPE);
  EXPECT_FALSE(b->GetVisible());
  EXPECT_TRUE(g->Focused());
  EXPECT_EQ(g->GetCells(2, 1), "Go") << "the text from before editing is back";
  EXPECT_EQ(keys, "27 ") << "the grid receives the Escape key";
}

TEST_F(Wrappers, WideAndCheckBoxCells) {
  TAdvStringGrid* g = EditorGrid({{1, edUniEdit}, {2, edCheckBox}, {3, edUniComboList}});
  TGridUniEdit* u = g->GetUniEdit();
  Open(g);
  ASSERT_EQ(g->ActiveEditorControl(), u);
  Type(u"Ωμέγα 中");
  Key(VK_RETURN);
  EXPECT_EQ(g->GetWideCell(1, 1), u"Ωμέγα 中");
  // The raw cell text starts with "|\\", which GetWideCell does not return.
  EXPECT_EQ(g->GetRawCells(1, 1).substr(0, 2), "|\\");
  Open(g);
  EXPECT_EQ(u->GetWideText(), u"Ωμέγα 中");
  Type(u"x");
  Key(VK_ESCAPE);
  EXPECT_EQ(g->GetWideCell(1, 1), u"Ωμέγα 中") << "Escape keeps the cell";

  g->SetCol(2);
  g->SetCells(2, 1, "agree");
  const int before = done_;
  Open(g);
  TGridCheckBox* cb = g->GetCheckBoxEditor();
  EXPECT_EQ(cb->GetCaption(), "agree");
  EXPECT_FALSE(cb->GetChecked());
  Key(VK_SPACE);
  EXPECT_TRUE(cb->GetChecked());
  // Six pixels in from the left edge, at mid height, is where the click lands on the check box.
  const TPoint p = At(cb, 6, cb->Height() / 2);
  Press(p);
  Release(p);
  EXPECT_FALSE(cb->GetChecked()) << "one click toggles once";
  // Down ends the editor and moves to row 2; the cell keeps "agree" and done_ rises by exactly
  // one.
  Key(VK_DOWN);
  EXPECT_FALSE(cb->GetVisible());
  EXPECT_EQ(g->GetRow(), 2);
  EXPECT_EQ(g->GetCells(2, 1), "agree") << "the check box stores nothing";
  EXPECT_EQ(done_, before + 1);

  g->SetCol(3);
  g->SetRow(1);
  TGridUniCombo* uc = g->GetUniComboBox();
  uc->GetWideItems()->SetTextStr(u"α\nβ\nγ");
  // "β" is the second wide item, so the list opens on index 1 and Down moves to "γ".
  g->SetWideCell(3, 1, u"β");
  Open(g);
  EXPECT_EQ(uc->GetItemIndex(), 1);
  Key(VK_DOWN);
  EXPECT_EQ(uc->GetWideText(), u"γ");
  Key(VK_RETURN);
  EXPECT_EQ(g->GetWideCell(3, 1), u"γ");
}

TEST_F(Wrappers, ScrollingEndsAnEditorControlOnceAndTheNextOneShows) {
  TAdvStringGrid* g = EditorGrid({{1, edSpinEdit}, {2, edComboEdit}});
  g->SetRowCount(40);
  g->GetComboBox()->GetItems()->SetCommaText("one,two");
  g->SetCells(1, 1, "5");
  g->SetCells(2, 1, "one");
  const std::pair<int32_t, TWinControl*> editors[] = {{1, g->GetSpinEdit()}, {2, g->GetComboBox()}};
  for (const auto& [col, control] : editors) {
    g->SetTopRow(1);
    g->SetCol(col);
    g->SetRow(1);
    Open(g);
    ASSERT_EQ(g->ActiveEditorControl(), control) << col;
    // For the combo, the focus can be in a child window of the control, so a child that holds the
    // focus also counts.
    ASSERT_TRUE(control->Focused() || IsChild(control->Handle(), GetFocus())) << col;
    // done_ is reset after opening, so only the ending caused by scrolling is counted.
    done_ = 0;
    // Moving the top row to 10 scrolls row 1, where the editor is, out of view.
    g->SetTopRow(10);
    Pump();
    EXPECT_EQ(done_, 1) << "column " << col << ": scrolling ends the editing once";
    EXPECT_FALSE(control->GetVisible()) << col;
    EXPECT_EQ(g->ActiveEditorControl(), nullptr) << col;
    EXPECT_TRUE(g->Focused()) << col;
  }
  // The next edit on the grid shows its control and takes the value back on leaving.
  g->SetTopRow(1);
  // The view and cell (1,1) are restored, so the spin opens again on the same cell after a scroll
  // has ended it.
  g->SetCol(1);
  g->SetRow(1);
  done_ = 0;
  Open(g);
  TGridSpin* s = g->GetSpinEdit();
  ASSERT_EQ(g->ActiveEditorControl(), s);
  EXPECT_TRUE(s->GetVisible());
  EXPECT_TRUE(s->Focused());
  s->SetText("8");
  Key(VK_RETURN);
  EXPECT_EQ(g->GetCells(1, 1), "8");
  EXPECT_EQ(done_, 1);
}

TEST_F(Wrappers, ScreenshotsOfEachEditorOpen) {
  // The map starts empty; each pass of the loop sets types_[1] to the kind being captured.
  TAdvStringGrid* g = EditorGrid({});
  const std::pair<TEditorType, const char*> kinds[] = {
      {edSpinEdit, "spin"},     {edComboEdit, "combo"},      {edEditBtn, "editbtn"}, {edUnitEditBtn, "unit"},
      {edCheckBox, "checkbox"}, {edDateEdit, "date"},        {edTimeEdit, "time"},   {edButton, "button"},
      {edUniEdit, "uniedit"},   {edUniComboEdit, "unicombo"}};
  // Column 1 is widened to 140 so the wider controls fit in the capture.
  g->SetColWidths(1, 140);
  g->GetComboBox()->GetItems()->SetCommaText("one,two");
  g->SetCells(1, 1, "12");
  for (const auto& [kind, name] : kinds) {
    types_[1] = kind;
    Open(g);
    ASSERT_TRUE(g->ActiveEditorControl()) << name;
    // The form is repainted and messages are pumped, so the open control is drawn before the
    // window is saved.
    form_->Repaint();
    Pump();
    EXPECT_TRUE(
        SaveWindowPng(form_->Handle(), OutputPath((std::string("grid-editor-") + name + ".png").c_str())));
    // The editor is hidden before the next kind is set, so each pass opens a fresh control.
    g->HideInplaceEdit();
    EXPECT_EQ(g->ActiveEditorControl(), nullptr) << name;
  }
}

}  // namespace
}  // namespace grid_edit_test
