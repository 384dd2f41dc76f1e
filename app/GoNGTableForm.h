// The GO/NG result tables and their browser.  A result table is one table file in the "db"
// folder beside the program, with the text fields "Setting", "Real", "Max", "Min" and "Pass",
// one record per list row in row order.  The browser lists the tables (leaving out the working
// files the database keeps beside a table while it writes), shows one in its data grid and
// deletes one after asking, and previews the shown table as a report with the failed rows in red.
#pragma once

#include <vector>

#include "platform/data/DBGrids.h"
#include "platform/data/DBTables.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdLists.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecomboboxs.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"

class TfrDBDataSet;
class TfrReport;
class TfrView;

// ---- result tables

inline constexpr const char* kResultFields[5] = {"Setting", "Real", "Max", "Min", "Pass"};

// One record: the texts of grid columns 1, 2, 3, 4 and 6 of a GO/NG row.
struct TResultRow {
  AnsiString Setting, Real, Max, Min, Pass;
};

// The result folder: the program's data folder followed by "db".
AnsiString ResultFolder();
// Where the report definition belongs: the result folder.
AnsiString GoNGReportPath();
// The report definition in the result folder, copied there from the program's data files when
// it is missing; empty when neither exists.
AnsiString GoNGReportFile();
// Refuses (EConvertError, saying why) a table name that could name a file outside the result
// folder or one of the database's working files, or that the database would not take: empty or
// over 100 characters, a path separator, "..", a leading "." or blank, characters other than
// letters and digits (of any script: Name spells what the page lacks as file names do), blanks,
// "_", "-" and ".", a beginning "sqlite_" in any letter case.
void CheckResultTableName(const AnsiString& Name);
// The file of a table name: the name itself when it holds ".DB" in any letter case, else the
// name followed by ".db".
AnsiString ResultTableFileName(const AnsiString& Name);
// Whether a file of the result folder is a working file of the database (journals and the
// like), not a table.
bool IsTransientTableFile(const AnsiString& FileName);
// The entries of Folder whose names hold ".DB" in any letter case, folders, links and hidden
// ones included, the database's working files left out, in the order FindFirst lists them.
std::vector<AnsiString> ListResultTableFiles(const AnsiString& Folder);
// The path of the table file FileName (a plain name) in the result folder, checked where it
// leads: a path that, its links resolved, ends outside the folder raises EDatabaseError and
// nothing there is touched.
AnsiString ResultTablePath(const AnsiString& FileName);
// Whether a result table file is at Path: nothing there, or the empty file of a creation cut
// short, is none (a run then makes the table anew).
bool ResultTableExists(const AnsiString& Path);
// Creates an empty result table file at Path (the folder must exist), whole or not at all.
void CreateResultTable(const AnsiString& Path);
// Replaces the records of Table (named, not open) by Rows in one transaction of Database, which
// the table is reached through: a table without the result fields is refused before anything
// changes, and a failure while writing leaves the table as it was.  The table stays open.
void WriteResultTable(TDatabase* Database, TTable* Table, const std::vector<TResultRow>& Rows);

// ---- the browser

class TForm_GoNGTable : public TForm {
  PL_CLASS(TForm_GoNGTable)
 public:
  explicit TForm_GoNGTable(TComponent* AOwner);

  // ---- stored components
  TLabel* Label4 = nullptr;
  TTeThemeComboBox* TeThemeComboBox1 = nullptr;
  TTeThemeButton* TeThemeButton6 = nullptr;
  TTeThemeButton* TeThemeButton7 = nullptr;
  TTeThemeButton* TeThemeButton2 = nullptr;
  TTeThemeButton* TeThemeButton5 = nullptr;
  TTeThemeEngine* TeThemeEngine1 = nullptr;
  TTeThemeForm* TeThemeForm = nullptr;
  TDBGrid* DBGrid1 = nullptr;
  TTable* BatteryRecordTable = nullptr;
  TDataSource* BatteryRecordDataSource = nullptr;
  TDatabase* GoNGDatabase = nullptr;
  TfrDBDataSet* frDBDataSet1 = nullptr;
  TfrReport* frReport1 = nullptr;

  // Fills the name list from the result folder; "Display" and "Delete Table" only with a name
  // to act on, "Report" only once a table shows.
  void ListResultTables();
  void TeThemeButton6Click(TObject* Sender);
  void TeThemeButton7Click(TObject* Sender);
  void TeThemeButton2Click(TObject* Sender);
  // Before each view prints: the record's "Pass" cell goes red for a failed row, white otherwise.
  void frReport1BeforePrint(TStrings* Memo, TfrView* View);
  void FormShow(TObject* Sender);
  void ApplyLanguage();

 private:
  // The selected name, empty when none is.
  AnsiString SelectedName() const;
  // The shown table's columns share the grid's width, so every field is in view.
  void FitResultColumns();
};

extern TForm_GoNGTable* Form_GoNGTable;
