// Drag and drop of the advanced grid inside the program: the dragged data object and its format
// list, which drags a target accepts, Ctrl for copy against move, dropped text inserting rows,
// dropped files running the CSV import, and dropped columns.
#include <fstream>
#include <string>

#include "grid/AdvGrid.h"
#include "grid/asgdd.h"
#include "platform/os/shell/ShellAPI.h"
#include "platform/ui/Clipbrd.h"
#include "tests/grid/support/GridFixture.h"
#include "tests/support/TestOutput.h"

namespace adv_grid_test {
namespace {

// A data object offering a list of dropped files (CF_HDROP) and nothing else.
class TFileData : public TInterfacedBase<IDataObject> {
 public:
  // The data object is reference counted: each test creates it with new, takes its own reference
  // with AddRef and gives it up with Release once the drag or drop is over.
  explicit TFileData(std::vector<AnsiString> files) : files_(std::move(files)) {}
  // Only CF_HDROP is served; each call builds a new global block listing the files, with (0,0) as
  // the drop point, so each caller gets its own medium.
  HRESULT GetData(FORMATETC* f, STGMEDIUM* m) override {
    if (f->cfFormat != CF_HDROP) return DV_E_FORMATETC;
    m->tymed = TYMED_HGLOBAL;
    m->hGlobal = CreateDropFiles(files_, POINT{0, 0});
    return S_OK;
  }
  HRESULT GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  // Only the format is checked, so any requested tymed is answered as available.
  HRESULT QueryGetData(FORMATETC* f) override { return f->cfFormat == CF_HDROP ? S_OK : DV_E_FORMATETC; }
  HRESULT GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
  HRESULT SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  // With noEnumerator set, the object hides its one format from enumeration while GetData still
  // serves it; this checks that a target refuses such a drag rather than failing.
  HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
    if (noEnumerator) return E_NOTIMPL;
    FORMATETC f;
    f.cfFormat = CF_HDROP;
    return CreateFormatEnumerator(1, &f, out);
  }
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
  HRESULT EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  bool noEnumerator = false;

 private:
  std::vector<AnsiString> files_;
};

// Each test builds two grids on the fixture's form and drives them either through the drop
// target's methods directly or through queued mouse input.
class DragDrop : public GridFixture {
 protected:
  // Source grid A above, target grid B below, both 4 x 5 with texts "<col><row>".
  void TwoGrids() {
    // B sits 200 pixels down, below A, so one pointer path runs from a cell of A to a cell of B.
    a_ = NewGrid<TAdvStringGrid>(4, 5, Bounds(10, 10, 300, 130));
    b_ = Make<TAdvStringGrid>(form_, form_, "B", Bounds(10, 200, 300, 130));
    b_->SetBorderStyle(bsNone);
    b_->SetScrollBars(ssNone);
    b_->SetColCount(4);
    b_->SetRowCount(5);
    // Only columns 1 to 3 of rows 1 to 4 get text, so the fixed row 0 and column 0 stay empty; for
    // example A's cell (2,3) holds "a23".
    for (TAdvStringGrid* g : {a_, b_})
      for (int32_t r = 1; r < 5; ++r)
        for (int32_t c = 1; c < 4; ++c)
          g->SetCells(c, r, (g == a_ ? "a" : "b") + std::to_string(c) + std::to_string(r));
    Pump();
    // Registers B as the drop target, which gives B the TGridDropTarget that the tests fetch with
    // DropTarget().
    b_->GetDragDropSettings()->SetOleDropTarget(true);
    b_->GetNavigation()->AllowClipboardAlways = true;
  }
  // Returns screen coordinates, because the queued input and the target's POINTL arguments are in
  // screen terms.
  TPoint CellCentre(TAdvStringGrid* g, int32_t c, int32_t r) {
    TRect rc = g->CellRect(c, r);
    return At(g, (rc.Left + rc.Right) / 2, (rc.Top + rc.Bottom) / 2);
  }
  // Queues the press on A's cell, the pointer's way to the drop point and the release, then
  // starts the drag from A (as the mouse handler does once the pointer moved away).
  void DragTo(TPoint to, int32_t fromCol, int32_t fromRow, bool ctrl = false, TGridRect sel = {-1, 0, 0, 0}) {
    // The selection is set after the press, so the press's own cell selection does not replace the
    // range the drag carries.
    const TPoint from = CellCentre(a_, fromCol, fromRow);
    Press(from);
    if (sel.Left >= 0) a_->SetSelection(sel);
    // Holding Ctrl through the drag makes the target see MK_CONTROL and answer with a copy instead
    // of a move.
    if (ctrl) InputKey(VK_CONTROL, true);
    // All input is queued before StartOleDrag, whose drag loop consumes it; the last move lands
    // exactly on the drop point just before the button is released there.
    InputMouseMove({to.X - 3, to.Y});
    InputMouseMove(to);
    InputMouseButton(VK_LBUTTON, false, to);
    // StartOleDrag returns false when OnOleDrag refuses the drag, as the test below shows.
    EXPECT_TRUE(a_->StartOleDrag(fromCol, fromRow));
    if (ctrl) InputKey(VK_CONTROL, false);
    Pump();
  }
  // Column 0 is skipped, so B's row 1 reads "b11,b21,b31".
  std::string RowText(TAdvStringGrid* g, int32_t r) {
    std::string s;
    for (int32_t c = 1; c < g->GetColCount(); ++c) s += (c > 1 ? "," : "") + g->GetCells(c, r);
    return s;
  }
  TAdvStringGrid* a_ = nullptr;
  TAdvStringGrid* b_ = nullptr;
};

TEST_F(DragDrop, TheDataObjectOffersItsFormatsInOrder) {
  // The RTF format is offered only while this switch is on; it affects every grid, so the test
  // turns it off again at its end.
  SetOleRTFAccepted(true);
  // The third argument is the dragged column; -1 means a text drag without a column, and 490
  // passes 7 for a column drag.
  auto* data = new TSourceDataObject("ab", "{\\rtf1 ab}", -1);
  data->AddRef();
  IEnumFORMATETC* e = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &e), S_OK);
  FORMATETC list[5];
  ULONG got = 0;
  // Asking for 5 formats yields the 3 on offer, and S_FALSE signals that fewer came back than were
  // asked for.
  EXPECT_EQ(e->Next(5, list, &got), S_FALSE);
  ASSERT_EQ(got, 3u);
  EXPECT_EQ(list[0].cfFormat, CF_TEXT);
  EXPECT_EQ(list[1].cfFormat, CF_UNICODETEXT);
  EXPECT_EQ(list[2].cfFormat, RTFClipboardFormat());
  EXPECT_EQ(list[2].lindex, -1);
  EXPECT_EQ(e->Reset(), S_OK);
  // Skipping the two text formats leaves the enumerator on RTF, the position the clone must copy.
  EXPECT_EQ(e->Skip(2), S_OK);
  IEnumFORMATETC* clone = nullptr;
  ASSERT_EQ(e->Clone(&clone), S_OK);
  EXPECT_EQ(clone->Next(1, list, &got), S_OK);
  EXPECT_EQ(list[0].cfFormat, RTFClipboardFormat()) << "a clone goes on where its original stood";
  // Only one format remains after the skip, so skipping 5 falls short and answers S_FALSE.
  EXPECT_EQ(e->Skip(5), S_FALSE);
  clone->Release();
  e->Release();

  FORMATETC f;
  f.cfFormat = CF_UNICODETEXT;
  STGMEDIUM m;
  ASSERT_EQ(data->GetData(&f, &m), S_OK);
  // "ab" as UTF-16 is 2 characters of 2 bytes plus a 2-byte terminating zero: 6 bytes.
  EXPECT_EQ(GlobalSize(m.hGlobal), 6u) << "two bytes per character and a zero";
  ReleaseStgMedium(&m);
  f.tymed = TYMED_ISTREAM;
  EXPECT_EQ(data->QueryGetData(&f), DV_E_FORMATETC);
  f.tymed = TYMED_HGLOBAL;
  f.cfFormat = ColumnClipboardFormat();
  EXPECT_EQ(data->QueryGetData(&f), DV_E_FORMATETC) << "no column in a text drag";
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &e), E_NOTIMPL);
  EXPECT_EQ(data->DAdvise(nullptr, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
  data->Release();

  // A column drag carries no text or RTF, so HasText is false while HasColumn reports column 7.
  auto* column = new TSourceDataObject("", "", 7);
  column->AddRef();
  TEnumFormats formats(column);
  EXPECT_FALSE(formats.HasText());
  EXPECT_TRUE(formats.HasColumn());
  EXPECT_EQ(formats.ColumnIndex(), 7);
  column->Release();
  SetOleRTFAccepted(false);
}

TEST_F(DragDrop, TheTargetAcceptsByItsSettingsAndCtrlCopies) {
  TwoGrids();
  TGridDropTarget* t = b_->GetDragDropSettings()->DropTarget();
  ASSERT_NE(t, nullptr) << "setting OleDropTarget registers the grid";
  auto* files = new TFileData({"x.csv"});
  files->AddRef();
  const TPoint p = CellCentre(b_, 1, 1);
  // The effect is preset to 99 so the checks show that DragEnter writes its own answer.
  DWORD effect = 99;
  EXPECT_EQ(t->DragEnter(files, MK_LBUTTON, POINTL{p.X, p.Y}, &effect), S_OK);
  // A plain left button gives a move, Ctrl turns it into a copy, and turning OleAcceptFiles off
  // refuses file drags.
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  EXPECT_EQ(t->Formats(), kDragFiles);
  t->DragEnter(files, MK_LBUTTON | MK_CONTROL, POINTL{p.X, p.Y}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  b_->GetDragDropSettings()->OleAcceptFiles = false;
  t->DragEnter(files, MK_LBUTTON, POINTL{p.X, p.Y}, &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  t->DragLeave();

  // A data object that lists no formats is refused rather than failing the drag.
  files->noEnumerator = true;
  b_->GetDragDropSettings()->OleAcceptFiles = true;
  // Even when the data object is refused, DragEnter still returns S_OK; only the effect and
  // Accepted() show the refusal.
  EXPECT_EQ(t->DragEnter(files, MK_LBUTTON, POINTL{p.X, p.Y}, &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_FALSE(t->Accepted());
  files->Release();

  // Over a fixed row a text drag is refused, and OnOleDragOver has the last word.
  auto* text = new TSourceDataObject("x", "", -1);
  text->AddRef();
  int overs = 0;
  b_->OnOleDragOver = TOleDragOverEvent::Lambda([&](TObject*, int32_t r, int32_t, bool& allow) {
    ++overs;
    if (r == 3) allow = false;
  });
  t->DragEnter(text, MK_LBUTTON, POINTL{p.X, p.Y}, &effect);
  auto over = [&](int32_t c, int32_t r) {
    const TPoint q = CellCentre(b_, c, r);
    DWORD e = 99;
    t->DragOver(MK_LBUTTON, POINTL{q.X, q.Y}, &e);
    return e;
  };
  // Row 2 is an ordinary cell, row 0 is the fixed header row, and row 3 is refused by the
  // OnOleDragOver handler.
  EXPECT_EQ(over(1, 2), DROPEFFECT_MOVE);
  EXPECT_EQ(over(1, 0), DROPEFFECT_NONE);
  EXPECT_EQ(over(1, 3), DROPEFFECT_NONE);
  EXPECT_EQ(overs, 3);
  t->DragLeave();
  text->Release();
}

TEST_F(DragDrop, TwoDraggedRowsAreInsertedAtTheDropRowAndTheSourceIsMoved) {
  TwoGrids();
  b_->GetDragDropSettings()->OleInsertRows = true;
  std::vector<std::string> seen;
  b_->OnOleDrop = TOleDragDropEvent::Lambda(
      [&](TObject*, int32_t r, int32_t c, const AnsiString& d, bool&) { seen.push_back(Coord(c, r) + d); });
  TGridRect dropped{};
  b_->OnOleDropped = TOleDroppedEvent::Lambda([&](TObject*, TGridRect r) { dropped = r; });
  a_->OnOleDragStop =
      TOleDragStopEvent::Lambda([&](TObject*, int32_t e) { seen.push_back("stop " + std::to_string(e)); });
  // Drags A's cells (1,2) to (2,3) onto B's cell (1,2); the selected range, not just the pressed
  // cell, is carried.
  DragTo(CellCentre(b_, 1, 2), 1, 2, false, {1, 2, 2, 3});
  // OnOleDrop gets the drop cell and the text with tabs between cells and CRLF between rows; "stop
  // 2" is DROPEFFECT_MOVE, which is 2.
  EXPECT_EQ(seen, (std::vector<std::string>{"(1,2)a12\ta22\r\na13\ta23", "stop 2"}));
  // B grows from 5 to 7 rows, one for each dragged row, and its old row 2 moves down to row 4.
  EXPECT_EQ(b_->GetRowCount(), 7) << "exactly two rows inserted";
  EXPECT_EQ(RowText(b_, 1), "b11,b21,b31");
  // The dragged data had only two columns, so column 3 of each inserted row stays empty.
  EXPECT_EQ(RowText(b_, 2), "a12,a22,");
  EXPECT_EQ(RowText(b_, 3), "a13,a23,");
  EXPECT_EQ(RowText(b_, 4), "b12,b22,b32");
  EXPECT_EQ(dropped, (TGridRect{1, 2, 2, 3}));
  EXPECT_EQ(b_->GetSelection(), (TGridRect{1, 2, 2, 3}));
  EXPECT_EQ(RowText(a_, 2), ",,a32") << "a move empties the dragged cells";
  EXPECT_EQ(RowText(a_, 3), ",,a33");
}

TEST_F(DragDrop, CtrlCopiesAndOleCopyAlwaysKeepsTheSource) {
  TwoGrids();
  a_->SetSelection({1, 1, 1, 1});
  DragTo(CellCentre(b_, 2, 4), 1, 1, true);
  EXPECT_EQ(b_->GetCells(2, 4), "a11");
  EXPECT_EQ(a_->GetCells(1, 1), "a11") << "Ctrl copies";

  // Set on the source grid: a plain drag still reaches B, but A keeps its text.
  a_->GetDragDropSettings()->OleCopyAlways = true;
  DragTo(CellCentre(b_, 3, 4), 1, 1);
  EXPECT_EQ(b_->GetCells(3, 4), "a11");
  EXPECT_EQ(a_->GetCells(1, 1), "a11") << "a move leaves the source with OleCopyAlways";

  // Refused by OnOleDrag: no drag at all.
  a_->OnOleDrag = TOleDragDropEvent::Lambda(
      [](TObject*, int32_t, int32_t, const AnsiString&, bool& allow) { allow = false; });
  EXPECT_FALSE(a_->StartOleDrag(1, 1));
}

TEST_F(DragDrop, OneGridsOleDropRTFMakesEveryGridDragRichText) {
  TwoGrids();
  const AnsiString rtf = "{\\rtf1 {\\b bold} x}";
  a_->SetCells(1, 1, rtf);
  DragTo(CellCentre(b_, 2, 2), 1, 1, true);
  // The source's RTF cell reaches B as its plain text unless the source grid has OleDropRTF set.
  EXPECT_EQ(b_->GetCells(2, 2), "bold x") << "without the flag the plain text is dropped";
  a_->GetDragDropSettings()->SetOleDropRTF(true);
  DragTo(CellCentre(b_, 3, 3), 1, 1, true);
  EXPECT_EQ(b_->GetCells(3, 3), rtf) << "the rich text lands unchanged";
  // Setting OleDropRTF on one grid also switches on the shared RTF acceptance checked here, so it
  // is turned off again afterwards.
  EXPECT_TRUE(OleRTFAccepted());
  a_->GetDragDropSettings()->SetOleDropRTF(false);
}

TEST_F(DragDrop, ADroppedCsvFileIsImportedAndTwoFilesAreNot) {
  TwoGrids();
  const std::string path = OutputPath("clip_dropped.csv");
  // Semicolon-separated, so the CSV import has to find ';' as the separator.
  std::ofstream(path, std::ios::binary) << "p;q\r\n1;2\r\n";
  TGridDropTarget* t = b_->GetDragDropSettings()->DropTarget();
  const TPoint p = CellCentre(b_, 1, 1);
  auto drop = [&](std::vector<AnsiString> names) {
    auto* files = new TFileData(std::move(names));
    files->AddRef();
    DWORD effect = 0;
    t->DragEnter(files, MK_LBUTTON, POINTL{p.X, p.Y}, &effect);
    t->Drop(files, 0, POINTL{p.X, p.Y}, &effect);
    files->Release();
    return effect;
  };
  std::vector<std::string> asked;
  b_->OnOleDropFile = TOleDropFileEvent::Lambda(
      [&](TObject*, int32_t, int32_t, const AnsiString& f, bool&) { asked.push_back(f); });
  // A drop of two files is ignored before OnOleDropFile is asked.
  drop({path, path});
  EXPECT_EQ(b_->GetCells(0, 0), "") << "two files at once do nothing";
  EXPECT_TRUE(asked.empty());
  // One file is imported in place of B's contents, leaving the file's 2 x 2 cells and RowCount 2.
  EXPECT_EQ(drop({path}), DROPEFFECT_MOVE);
  EXPECT_EQ(asked, std::vector<std::string>{path});
  EXPECT_EQ(b_->GetCells(0, 0), "p");
  EXPECT_EQ(b_->GetCells(1, 1), "2");
  EXPECT_EQ(b_->GetRowCount(), 2);

  // A dropped file that cannot be read is reported as the program reports errors; the drop ends.
  drop({"/nonexistent/gone.csv"});
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Text.find("Cannot open file /nonexistent/gone.csv"), std::string::npos);
}

TEST_F(DragDrop, AHeaderDragDropsAColumnOnlyOnAHeader) {
  TwoGrids();
  a_->GetDragDropSettings()->OleColumnDragDrop = true;
  b_->GetDragDropSettings()->OleColumnDragDrop = true;
  std::vector<std::string> drops;
  b_->OnOleDropCol = TOleDropColEvent::Lambda([&](TObject*, int32_t r, int32_t c, int32_t col) {
    drops.push_back(Coord(c, r) + std::to_string(col));
  });
  // Drags A's header of column 2 onto B's header cell (3,0): the event gets that cell and column
  // 2.
  DragTo(CellCentre(b_, 3, 0), 2, 0);
  EXPECT_EQ(drops, std::vector<std::string>{"(3,0)2"});
  DragTo(CellCentre(b_, 3, 2), 2, 0);
  EXPECT_EQ(drops.size(), 1u) << "a column is taken only on the header row";
  // B's header row keeps its empty cells, since OnOleDropCol is only told of the drop.
  EXPECT_EQ(RowText(b_, 0), ",,") << "the grid itself moves nothing";
  EXPECT_EQ(a_->GetCells(2, 1), "a21");
}

}  // namespace
}  // namespace adv_grid_test

namespace adv_grid_test {
namespace {

// The mouse handler's own gestures: a press inside the selection drags once the pointer moves
// (a refused drag selects a range instead), and the selection's resizer handle fills a series.
TEST_F(DragDrop, APressInsideTheSelectionDragsWhenThePointerMoves) {
  TwoGrids();
  // OleDropSource lets the mouse handler start the drag by itself, so no StartOleDrag call is
  // needed here.
  a_->GetDragDropSettings()->OleDropSource = true;
  a_->SetSelection({1, 1, 1, 1});
  const TPoint from = CellCentre(a_, 1, 1), to = CellCentre(b_, 2, 4);
  Press(from);
  // Moving 10 pixels away from the press starts the drag; the following queued move and release
  // complete the drop on B.
  InputMouseMove({from.X + 10, from.Y});
  InputMouseMove(to);
  InputMouseButton(VK_LBUTTON, false, to);
  Pump();
  EXPECT_EQ(b_->GetCells(2, 4), "a11");
  EXPECT_EQ(a_->GetCells(1, 1), "") << "moved";

  // A press inside the selection released on the spot selects the released cell alone.
  a_->SetSelection({1, 1, 2, 2});
  // The press and release at the same spot, with no move between, start no drag.
  Press(CellCentre(a_, 2, 2));
  Release(CellCentre(a_, 2, 2));
  EXPECT_EQ(a_->GetSelection(), (TGridRect{2, 2, 2, 2}));

  // Refused: the press starts a range selection instead.
  std::vector<std::string> asked;
  a_->OnOleDrag =
      TOleDragDropEvent::Lambda([&](TObject*, int32_t r, int32_t c, const AnsiString& d, bool& allow) {
        asked.push_back(Coord(c, r) + d);
        allow = false;
      });
  a_->SetSelection({1, 2, 1, 2});
  Press(CellCentre(a_, 1, 2));
  MoveTo(CellCentre(a_, 2, 3));
  Release(CellCentre(a_, 2, 3));
  // OnOleDrag is asked with the cell (2,3) under the pointer and its text "a23".
  EXPECT_EQ(asked, (std::vector<std::string>{"(2,3)a23"}));
  // Because the drag is refused, the range runs from the pressed cell (1,2) to the released cell
  // (2,3).
  EXPECT_EQ(a_->GetSelection(), (TGridRect{1, 2, 2, 3}));
  EXPECT_EQ(b_->GetCells(2, 3), "b23") << "nothing dropped";
}

TEST_F(DragDrop, TheSelectionResizerCopiesOnPressAndPastesTheSeriesOnRelease) {
  TwoGrids();
  a_->SelectionRectangle = a_->SelectionResizer = true;
  a_->GetNavigation()->AllowSmartClipboard = true;
  a_->GetMouseActions()->RangeSelectAndEdit = true;
  a_->SetCells(1, 1, "1");
  a_->SetCells(1, 2, "2");
  a_->SetSelection({1, 1, 1, 2});
  const TRect h = a_->CellRect(1, 2);
  MoveTo(At(a_, h.Right - 2, h.Bottom - 2));
  // Within 2 pixels of the bottom right corner of the selection's last cell the cursor kind is 5;
  // 8 pixels in, it is back to 0.
  EXPECT_EQ(a_->CursorKind(), 5);
  MoveTo(At(a_, h.Right - 8, h.Bottom - 8));
  EXPECT_EQ(a_->CursorKind(), 0) << "only the 4 x 4 handle";
  MoveTo(At(a_, h.Right - 2, h.Bottom - 2));
  Press(At(a_, h.Right - 2, h.Bottom - 2));
  // Pressing the handle copies the selected column to the clipboard, one line per cell.
  EXPECT_EQ(Clipboard()->GetAsText(), "1\r\n2\r\n");
  EXPECT_EQ(a_->GetSelection(), (TGridRect{1, 1, 1, 2})) << "the press keeps the selection";
  MoveTo(CellCentre(a_, 1, 4));
  Release(CellCentre(a_, 1, 4));
  // On release the series 1, 2 goes on as 3 and 4 in the newly covered rows 3 and 4.
  EXPECT_EQ(a_->GetCells(1, 3), "3");
  EXPECT_EQ(a_->GetCells(1, 4), "4");
}

}  // namespace
}  // namespace adv_grid_test
