// File dialogs: browsing a folder tree, filters, the chosen path by keys and mouse and through
// the responder, multiple selection, the overwrite prompt and bad input; the system's calls.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/display/Display.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/os/gdi/GdiTestUtil.h"
#include "tests/platform/ui/edits/EditHarness.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/TestOutput.h"

namespace dialogs_test {
namespace {

using namespace ui_test;
namespace fs = std::filesystem;

// Fixture for the file dialog tests. Each test gets a fresh folder tree, and RunWith drives a real
// dialog form through injected keys and mouse clicks.
class FileDialogs : public UiTest {
 protected:
  std::string root_;
  void SetUp() override {
    UiTest::SetUp();
    // The tree is named by process id, so separate processes running these tests do not share it.
    // Removing it first clears any tree left by an earlier run that had the same id.
    root_ = (fs::temp_directory_path() / ("pl_dlg_" + std::to_string(::getpid()))).string();
    fs::remove_all(root_);
    // The layout below is what the expected listings rely on: a.csv, b.csv and notes.txt at the
    // top, logs/ with two .log files and old/, and data/ with one .csv.
    for (const char* d : {"logs", "logs/old", "data"}) fs::create_directories(root_ + "/" + d);
    for (const char* f : {"a.csv", "b.csv", "notes.txt", "logs/run1.log", "logs/run2.log", "data/x.csv"})
      std::ofstream(root_ + "/" + f) << "x";
  }
  void TearDown() override {
    // The base fixture is torn down before the tree is removed.
    UiTest::TearDown();
    fs::remove_all(root_);
  }
  using TStep = std::function<void(TForm*)>;
  // Runs a dialog for real; each step drives its form from the idle loop, a few rounds after
  // the one before (steps inject input and leave the pumping to the modal loop).
  bool RunWith(TCommonDialog* d, std::vector<TStep> steps) {
    // For this run, any responder the test set is replaced by one answering mrNone, and afterwards
    // it is cleared. A later Execute in the same test must therefore set its own responder.
    dialogAnswer_ = [](TObject*) { return mrNone; };
    int rounds = 0;
    size_t next = 0;
    Application->OnIdle = TIdleEvent::Lambda([&](TObject*, bool& done) {
      // done = false keeps the idle handler called on every round instead of waiting for the next
      // message.
      done = false;
      ++rounds;
      // A step fires only on every fourth round, and only while a form is running. With three
      // steps, they fire at rounds 4, 8 and 12 at the earliest, so the modal loop can pump the
      // input each step injected.
      if (next < steps.size() && rounds % 4 == 0 && d->RunningForm()) steps[next++](d->RunningForm());
      // Whatever is still open at the end is cancelled (message boxes first).
      if (rounds > 200 + 4 * int(steps.size())) {
        if (TCustomForm* top = Screen->ActiveCustomForm()) top->SetModalResult(mrCancel);
      }
    });
    // The handler captures locals by reference, so it must be removed before RunWith returns.
    bool r = d->Execute();
    Application->OnIdle = nullptr;
    dialogAnswer_ = nullptr;
    return r;
  }
  static void Tap(UINT vk) {
    InputKey(vk, true);
    InputKey(vk, false);
  }
  static void TypeRaw(const std::string& text) {
    // Lower-case letters are sent as their virtual-key codes, so 'r' becomes 'R' (0x52). Digits
    // already equal their codes, so "run2" taps R, U, N, 2.
    for (char c : text) Tap(UINT(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  static void ClickRaw(TPoint p) {
    // Move, press and release all happen at one point. Two calls in a row make the double click
    // used to enter a folder.
    InputMouseMove(p);
    InputMouseButton(VK_LBUTTON, true, p);
    InputMouseButton(VK_LBUTTON, false, p);
  }
  static TPoint ItemAt(TForm* f, int i) {
    auto* list = static_cast<TListBox*>(f->FindComponent("FileList"));
    TRect r = list->ItemRect(i);
    // The item's client coordinates are turned into screen coordinates, which the injected mouse
    // input takes. The point is 5 right of and 3 below the row's top-left corner.
    return list->ClientToScreen({r.Left + 5, r.Top + 3});
  }
  // Rows come back in display order: "../" first, then folders with a trailing "/", then the files
  // that pass the filter.
  static std::vector<std::string> Listed(TForm* f) {
    auto* list = static_cast<TListBox*>(f->FindComponent("FileList"));
    std::vector<std::string> out;
    for (int i = 0; i < list->Count(); ++i) out.push_back(list->GetItems()->Strings(i));
    return out;
  }
};

TEST_F(FileDialogs, KeysAndMouseBrowseFilterAndChooseAFile) {
  TOpenDialog d(nullptr);
  d.SetFilter("Logs (*.log)|*.log|Tables (*.csv;*.txt)|*.csv;*.txt");
  // Filter indexes start at 1, so 2 picks "Tables", and the top folder first shows its .csv and
  // .txt files.
  d.SetFilterIndex(2);
  d.SetInitialDir(root_);
  d.SetOptions({ofFileMustExist, ofPathMustExist});
  std::vector<std::string> top, inLogs;
  bool shot = false;
  bool ok = RunWith(&d, {[&](TForm* f) {
                           top = Listed(f);
                           // Into "logs" by a double click on it.
                           auto* list = static_cast<TListBox*>(f->FindComponent("FileList"));
                           // The row of "logs/" is found by its text, so the click does not depend
                           // on the sort order.
                           TPoint p = ItemAt(f, list->GetItems()->IndexOf("logs/"));
                           ClickRaw(p);
                           ClickRaw(p);
                         },
                         [&](TForm* f) {
                           // The filter by keys: up to "Logs" in the filter combo.
                           static_cast<TComboBox*>(f->FindComponent("FilterCombo"))->SetFocus();
                           // Up in the filter combo moves from index 2 to 1, "Logs". The dialog
                           // keeps that index for the second run, as the check at 649 shows.
                           Tap(VK_UP);
                         },
                         [&](TForm* f) {
                           inLogs = Listed(f);
                           shot = SaveWindowPng(f->Handle(), OutputPath("ui-open-dialog.png"));
                           static_cast<TEdit*>(f->FindComponent("NameEdit"))->SetFocus();
                           TypeRaw("run2");
                           Tap(VK_RETURN);
                         }});
  // Folders are listed whatever the filter. data/x.csv does not appear because only the top folder
  // is shown.
  EXPECT_EQ(top, (std::vector<std::string>{"../", "data/", "logs/", "a.csv", "b.csv", "notes.txt"}));
  EXPECT_EQ(inLogs, (std::vector<std::string>{"../", "old/", "run1.log", "run2.log"}));
  EXPECT_TRUE(shot);
  ASSERT_FALSE(ok) << "run2 has no extension and there is no default one: not found";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Text.find("File not found"), AnsiString::npos);

  // The default extension lets a name without one match run2.log. The file name is emptied so the
  // second run does not start from "run2".
  d.SetDefaultExt("log");
  d.SetFileName("");
  boxes_.clear();
  ok = RunWith(&d, {[&](TForm* f) {
                      static_cast<TListBox*>(f->FindComponent("FileList"))->SetFocus();
                      // Type-ahead moves to the first row starting with "l", which is "logs/";
                      // "../" and "data/" come before it.
                      TypeRaw("l");    // type-ahead to "logs/"
                      Tap(VK_RETURN);  // Enter on a folder opens it
                    },
                    [&](TForm*) {
                      // End selects the last row, run2.log, and the name edit takes that name.
                      Tap(VK_END);  // run2.log, which the name edit follows
                      Tap(VK_RETURN);
                    }});
  ASSERT_TRUE(ok);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(d.GetFileName(), root_ + "/logs/run2.log");
  EXPECT_EQ(d.GetFilterIndex(), 1);
  EXPECT_EQ(d.GetFiles()->Count(), 1);
}

TEST_F(FileDialogs, TheResponderAnswersAndItsChoiceIsCheckedLikeTheUsers) {
  TOpenDialog d(nullptr);
  d.SetInitialDir(root_);
  d.SetOptions({ofFileMustExist});
  TObject* seen = nullptr;
  dialogAnswer_ = [&](TObject* dlg) {
    seen = dlg;
    static_cast<TOpenDialog*>(dlg)->SetFileName("notes.txt");
    return mrOk;
  };
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(seen, &d);
  EXPECT_EQ(d.GetFileName(), root_ + "/notes.txt") << "relative to the start folder";
  dialogAnswer_ = [&](TObject* dlg) {
    static_cast<TOpenDialog*>(dlg)->SetFileName("missing.txt");
    return mrOk;
  };
  // With ofFileMustExist set, a missing name fails Execute and raises exactly one message box.
  EXPECT_FALSE(d.Execute());
  ASSERT_EQ(boxes_.size(), 1u);
  dialogAnswer_ = [&](TObject*) { return mrCancel; };
  EXPECT_FALSE(d.Execute());
  // Multiple selection: the files set by the responder, all of them checked.
  d.SetOptions({ofAllowMultiSelect, ofFileMustExist});
  dialogAnswer_ = [&](TObject* dlg) {
    auto* o = static_cast<TOpenDialog*>(dlg);
    o->GetFiles()->Clear();
    o->GetFiles()->Add("a.csv");
    // A relative and an absolute name are mixed: the absolute one is kept as given, the relative
    // one resolved, and the first becomes FileName.
    o->GetFiles()->Add(root_ + "/b.csv");
    return mrOk;
  };
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(d.GetFiles()->Count(), 2);
  EXPECT_EQ(d.GetFiles()->Strings(1), root_ + "/b.csv");
  EXPECT_EQ(d.GetFileName(), root_ + "/a.csv");
}

TEST_F(FileDialogs, MultipleSelectionByMouseAndTheOverwritePrompt) {
  TOpenDialog d(nullptr);
  d.SetInitialDir(root_);
  d.SetFilter("CSV|*.csv");
  d.SetOptions({ofAllowMultiSelect});
  std::string typed;
  // With the CSV filter the rows are "../", "data/", "logs/", "a.csv", "b.csv", so indexes 3 and 4
  // are the two files. The second click holds Ctrl to add to the selection.
  ASSERT_TRUE(RunWith(&d, {[&](TForm* f) { ClickRaw(ItemAt(f, 3)); },
                           [&](TForm* f) {
                             InputKey(VK_CONTROL, true);
                             ClickRaw(ItemAt(f, 4));
                             InputKey(VK_CONTROL, false);
                           },
                           [&](TForm* f) {
                             typed = static_cast<TEdit*>(f->FindComponent("NameEdit"))->GetText();
                             static_cast<TButton*>(f->FindComponent("OkButton"))->Click();
                           }}));
  // A multiple selection shows in the name edit as quoted names separated by a space.
  EXPECT_EQ(typed, "\"a.csv\" \"b.csv\"");
  ASSERT_EQ(d.GetFiles()->Count(), 2);
  EXPECT_EQ(d.GetFiles()->Strings(1), root_ + "/b.csv");

  TSaveDialog s(nullptr);
  s.SetInitialDir(root_);
  s.SetDefaultExt("csv");
  s.SetOptions({ofOverwritePrompt});
  dialogAnswer_ = [&](TObject* dlg) {
    // "a" takes the default extension, giving a.csv, which exists, so the overwrite prompt
    // appears. answer_ is what the prompt's box returns.
    static_cast<TSaveDialog*>(dlg)->SetFileName("a");
    return mrOk;
  };
  answer_ = mrNo;
  EXPECT_FALSE(s.Execute()) << "the user keeps the file";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].Text.find("already exists"), AnsiString::npos);
  EXPECT_EQ(boxes_[0].DefaultButton, mbNo) << "Enter keeps the file";
  answer_ = mrYes;
  EXPECT_TRUE(s.Execute());
  EXPECT_EQ(s.GetFileName(), root_ + "/a.csv");
  dialogAnswer_ = [&](TObject* dlg) {
    static_cast<TSaveDialog*>(dlg)->SetFileName("fresh");
    return mrOk;
  };
  EXPECT_TRUE(s.Execute());
  // The box count is never cleared in this test, so 2 means fresh.csv raised no new box.
  EXPECT_EQ(boxes_.size(), 2u) << "a new file needs no question";
}

TEST_F(FileDialogs, NamesTypedOrPastedBeyondTheCodePageAreSavedListedAndReopened) {
  const struct {
    bool Typed;
    std::u16string Name;
  } cases[] = {{true, u"\u03a0\u03b5\u03af\u03c1\u03b1\u03bc\u03b11.PAR"}, {false, u"\u6e2c\u5b9a.PAR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed ? "typed" : "pasted");
    const std::string sys = root_ + "/" + WideToUtf8(c.Name);
    TSaveDialog save(nullptr);
    save.SetInitialDir(root_);
    save.SetFilter("Parameter files (*.PAR)|*.PAR");
    save.SetOptions({ofOverwritePrompt});
    ASSERT_TRUE(RunWith(&save, {[&](TForm*) {
                                  // Text as the desktop driver hands it over, or the desktop's clipboard.
                                  if (c.Typed) {
                                    InputChars(c.Name);
                                  } else {
                                    Clipboard()->SetAsWideText(c.Name);
                                    InputKey(VK_CONTROL, true);
                                    Tap('V');
                                    InputKey(VK_CONTROL, false);
                                  }
                                },
                                [&](TForm*) { Tap(VK_RETURN); }}));
    // The chosen name is compared in its system (UTF-8) form with the path built from the wide
    // name.
    ASSERT_EQ(FileNameToSys(save.GetFileName()), sys);
    std::ofstream(sys) << "saved";

    TOpenDialog open(nullptr);
    open.SetInitialDir(root_);
    open.SetFilter("Parameter files (*.PAR)|*.PAR");
    open.SetOptions({ofFileMustExist});
    std::vector<std::string> listed;
    ASSERT_TRUE(RunWith(&open, {[&](TForm* f) {
                                  listed = Listed(f);
                                  const auto it =
                                      std::find(listed.begin(), listed.end(), WideToAnsiName(c.Name));
                                  ASSERT_NE(it, listed.end()) << "listed by its name";
                                  ClickRaw(ItemAt(f, int(it - listed.begin())));
                                },
                                [&](TForm*) { Tap(VK_RETURN); }}));
    EXPECT_EQ(open.GetFileName(), save.GetFileName());
    std::string back;
    std::ifstream(FileNameToSys(open.GetFileName())) >> back;
    EXPECT_EQ(back, "saved");
  }
}

TEST_F(FileDialogs, BadFiltersAndMissingFoldersBreakNothing) {
  TOpenDialog d(nullptr);
  // These are malformed filters: no pattern, a trailing description, only separators, blank
  // patterns. Every entry kept must still have at least one pattern.
  for (const char* f : {"Text files", "A|*.txt|B", "|", "||||", "Only|  "}) {
    d.SetFilter(f);
    auto entries = d.FilterEntries();
    for (const auto& e : entries) EXPECT_FALSE(e.Patterns.empty()) << f;
  }
  d.SetFilter("A|*.txt|B");
  EXPECT_EQ(d.FilterEntries().size(), 1u) << "the description without a pattern is left out";
  d.SetInitialDir(root_ + "/nowhere");
  // A start folder that does not exist falls back to the current folder.
  EXPECT_EQ(d.StartFolder(), GetCurrentDir());
  std::vector<std::string> listed;
  d.SetInitialDir(root_ + "/nowhere");
  d.SetFilter("Text files");
  EXPECT_FALSE(RunWith(&d, {[&](TForm* f) {
    listed = Listed(f);
    f->SetModalResult(mrCancel);
  }}));
  EXPECT_FALSE(listed.empty()) << "the current folder is shown";
}

// Folders named in other languages, or by a byte that is no UTF-8: the dialog lists them by their
// characters, goes into them by the mouse and chooses a file there that the system finds.
TEST_F(FileDialogs, FoldersBeyondTheCodePageAreBrowsedAndShownByTheirCharacters) {
  for (const TForeignName& n : ForeignFolderNames()) {
    SCOPED_TRACE(n.Language);
    fs::create_directories(root_ + "/" + n.Sys);
    std::ofstream(root_ + "/" + n.Sys + "/Bench.PAR") << "x";
    TSaveDialog d(nullptr);
    d.SetInitialDir(root_);
    d.SetFilter("Parameter files (*.PAR)|*.PAR");
    d.SetOptions({ofOverwritePrompt});
    answer_ = mrYes;
    std::vector<std::string> inside;
    int32_t drawn = -1, wide = -2;
    ASSERT_TRUE(RunWith(
        &d, {[&](TForm* f) {
               auto* list = static_cast<TListBox*>(f->FindComponent("FileList"));
               int32_t i = 0;
               while (i < list->Count() && FileNameToSys(list->GetItems()->Strings(i)) != n.Sys + "/") ++i;
               ASSERT_LT(i, list->Count()) << "the folder is listed";
               // The width drawn is that of the name's characters, not of its escape.
               const AnsiString item = list->GetItems()->Strings(i);
               drawn = f->GetCanvas()->TextWidth(item);
               const std::u16string text = AnsiNameToWide(item);
               SIZE size{};
               // The GDI width of the decoded wide text is the reference: if the canvas measured
               // the escaped form instead, drawn would differ from wide.
               GetTextExtentPoint32W(f->GetCanvas()->GetHandle(), reinterpret_cast<LPCWSTR>(text.c_str()),
                                     int(text.size()), &size);
               wide = size.cx;
               if (&n == &ForeignFolderNames().back())
                 SaveWindowPng(f->Handle(), OutputPath("ui-save-dialog-foreign.png"));
               ClickRaw(ItemAt(f, i));
               ClickRaw(ItemAt(f, i));
             },
             [&](TForm* f) {
               inside = Listed(f);
               // Inside the new folder the rows are "../" and "Bench.PAR", so row 1 is the file.
               ClickRaw(ItemAt(f, 1));
             },
             [&](TForm* f) { static_cast<TButton*>(f->FindComponent("OkButton"))->Click(); }}));
    EXPECT_EQ(drawn, wide);
    EXPECT_EQ(inside, (std::vector<std::string>{"../", "Bench.PAR"}));
    EXPECT_EQ(FileNameToSys(d.GetFileName()), root_ + "/" + n.Sys + "/Bench.PAR");
    ASSERT_EQ(boxes_.size(), 1u) << "the file there is asked about";
    // The prompt's text begins with the path. It is cut just after ".PAR" and compared in system
    // form.
    EXPECT_EQ(FileNameToSys(boxes_[0].Text.substr(0, boxes_[0].Text.find(".PAR") + 4)),
              root_ + "/" + n.Sys + "/Bench.PAR");
    boxes_.clear();
  }
}

// Whatever folder the dialogs start in, named in any script and handed over with a trailing "/"
// as the program hands over its documents folder: "Save in" shows it whole, as its text drawn
// alone, and the drop list names each folder once.
TEST_F(FileDialogs, SaveInShowsAFolderBeyondTheCodePageWholeAndEachFolderOnce) {
  for (const TForeignName& n : ShownNames()) {
    const std::string home = root_ + "/" + n.Sys;
    fs::create_directories(home);
    for (bool save : {true, false}) {
      SCOPED_TRACE(std::string(n.Language) + (save ? " save" : " open"));
      std::unique_ptr<TOpenDialog> d(save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
      // The trailing "/" matches how the program hands over its documents folder. The combo must
      // still show the folder whole.
      d->SetInitialDir(FileNameFromSys(home) + "/");
      std::vector<AnsiString> folders;
      std::vector<uint32_t> shown, alone;
      RunWith(d.get(), {[&](TForm* f) {
                auto* combo = static_cast<TComboBox*>(f->FindComponent("PathCombo"));
                for (int32_t i = 0; i < combo->GetItems()->Count(); ++i)
                  folders.push_back(combo->GetItems()->Strings(i));
                auto* edit = static_cast<TWinControl*>(combo->Controls(0));
                // Two canvases the size of the combo's edit: one gets the edit painted into it,
                // the other the folder's text alone, drawn in the combo's font on the edit's own
                // top-left colour.
                Canvas32 box(edit->GetWidth(), edit->GetHeight()), text(edit->GetWidth(), edit->GetHeight());
                edit->PaintTo(box.dc, 0, 0);
                text.Fill(box.at(0, 0));
                const std::u16string whole = AnsiNameToWide(FileNameFromSys(home));
                SelectObject(text.dc, combo->GetFont()->GetHandle());
                SetTextColor(text.dc, ColorToRGB(combo->GetFont()->GetColor()));
                SetBkMode(text.dc, TRANSPARENT);
                TextOutW(text.dc, 0, 0, reinterpret_cast<LPCWSTR>(whole.c_str()), int(whole.size()));
                shown = box.Ink();
                alone = text.Ink();
                if (n.Language == std::string("Greek capitals") && save)
                  SaveWindowPng(f->Handle(), OutputPath("ui-save-in-foreign.png"));
                f->SetModalResult(mrCancel);
              }});
      ASSERT_FALSE(folders.empty());
      // The start folder is the last entry of the drop list.
      EXPECT_EQ(FileNameToSys(folders.back()), home);
      std::sort(folders.begin(), folders.end());
      // After sorting, any duplicate entry sits next to its twin, which adjacent_find reports.
      EXPECT_EQ(std::adjacent_find(folders.begin(), folders.end()), folders.end()) << "a folder listed twice";
      EXPECT_EQ(shown, alone) << "the folder in \"Save in\" is drawn as its text alone";
    }
  }
}

TEST_F(FileDialogs, TheSystemCallsFillTheirRecords) {
  // Room for the folder and both names wherever the temporary folder is; the tiny buffer below
  // is the one too small.
  char buf[1024] = {};
  OPENFILENAMEA ofn;
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400;
  ofn.lpstrFilter = "Logs\0*.log\0All\0*.*\0";
  ofn.nFilterIndex = 2;
  ofn.lpstrFile = buf;
  ofn.nMaxFile = sizeof buf;
  std::string initial = root_ + "/logs";
  ofn.lpstrInitialDir = initial.c_str();
  ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST;
  TOpenDialog* seen = nullptr;
  dialogAnswer_ = [&](TObject* dlg) {
    seen = static_cast<TOpenDialog*>(dlg);
    EXPECT_EQ(seen->GetFilter(), "Logs|*.log|All|*.*");
    EXPECT_EQ(seen->GetFilterIndex(), 2);
    seen->GetFiles()->Add("run1.log");
    seen->GetFiles()->Add("run2.log");
    return mrOk;
  };
  ASSERT_TRUE(GetOpenFileNameA(&ofn));
  // The multi-select result is the folder, a NUL, each name with its own NUL, then one more NUL.
  // For a folder of length n, the first name starts at n + 1.
  std::string dir(buf), first(buf + dir.size() + 1), second(buf + dir.size() + 1 + first.size() + 1);
  EXPECT_EQ(dir, root_ + "/logs");
  EXPECT_EQ(first, "run1.log");
  EXPECT_EQ(second, "run2.log");
  // Three terminators come before this byte, so index dir + first + second + 3 is the closing NUL.
  EXPECT_EQ(buf[dir.size() + first.size() + second.size() + 3], 0) << "two NULs end the list";
  EXPECT_EQ(ofn.nFileOffset, dir.size() + 1);

  // Eight bytes cannot hold the folder and both names.
  char tiny[8] = {};
  ofn.lpstrFile = tiny;
  ofn.nMaxFile = sizeof tiny;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // A size of 12 matches neither accepted record size.
  ofn.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  dialogAnswer_ = [&](TObject*) { return mrCancel; };
  ofn.lStructSize = sizeof ofn;
  EXPECT_FALSE(GetSaveFileNameA(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
}

}  // namespace
}  // namespace dialogs_test
