// Sections: result tables / the browser.
#include "app/GoNGTableForm.h"

#include <limits.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/LoadSource.h"
#include "app/MainForm.h"
#include "platform/os/gdi/ImageFiles.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Dialogs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_DBSet.h"

TForm_GoNGTable* Form_GoNGTable = nullptr;

// ========================================================================== result tables =====

namespace {

constexpr size_t kMaxTableName = 100;
// A name on disk is limited in bytes, and the database's working files add up to 12 to the
// table file's name ("-mj" and nine digits): a name of letters that take several bytes each can
// be within the count and still not fit.
constexpr size_t kMaxTableFileBytes = NAME_MAX - 12;

// How many of the name's first characters give a table file name that fits on disk.
size_t TableNameCharactersThatFit(const AnsiString& name) {
  size_t fit = 0;
  for (size_t at = 0; at < name.size(); ++fit) {
    at = NextCharStart(name, at);
    if (FileNameToSys(ResultTableFileName(name.substr(0, at))).size() > kMaxTableFileBytes) break;
  }
  return fit;
}

bool GoNGEndsWith(const AnsiString& text, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Letters and digits of every script (as the C library's Unicode classes have them), blanks,
// "_", "-" and ".": nothing a file name, a shell or an SQL statement reads otherwise.
bool TableNameCharacterAllowed(char32_t c) {
  if (c < 0x80)
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '.';
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
  return unicode && iswalnum_l(wint_t(c), unicode);
}

}  // namespace

AnsiString ResultFolder() {
  const AnsiString& data = TForm_Main::DataFolder();
  return IncludeTrailingPathDelimiter(data.empty() ? ProgramFolder() : data) + "db";
}

void CheckResultTableName(const AnsiString& Name) {
  auto refuse = [&](const AnsiString& why) {
    throw EConvertError(
        ProgramText(kTableNameRefusedText, "The result table name '%s' is refused: %n", Name, why));
  };
  if (Trim(Name).empty())
    throw EConvertError(ProgramText(kTableNameEmptyText, "Enter a name for the result table"));
  const std::u32string chars = AnsiNameCharacters(Name);
  const bool fits = FileNameToSys(ResultTableFileName(Name)).size() <= kMaxTableFileBytes;
  if (chars.size() > kMaxTableName || !fits) {
    const size_t most = fits ? kMaxTableName : std::min(kMaxTableName, TableNameCharactersThatFit(Name));
    refuse(ProgramText(kTableNameTooLongText, "it is longer than %s characters", IntToStr(int64_t(most))));
  }
  if (Name.find('/') != AnsiString::npos || Name.find('\\') != AnsiString::npos ||
      Name.find("..") != AnsiString::npos)
    refuse(
        ProgramText(kTableNameFolderText,
                    "a table lives in the result folder; separators and \"..\" would name another folder"));
  if (Name[0] == '.' || Name[0] == ' ')
    refuse(ProgramText(kTableNameBeginText, "it may not begin with '.' or a blank"));
  for (char32_t c : chars) {
    if (!TableNameCharacterAllowed(c))
      refuse(ProgramText(kTableNameCharactersText,
                         "it may hold letters, digits, blanks, '_', '-' and '.' only"));
  }
  if (IsTransientTableFile(ResultTableFileName(Name)))
    refuse(ProgramText(kTableNameWorkingFileText, "it is the name of a working file of the database"));
  // The table inside the file takes the file's name, which the database would refuse only when
  // the run's results are written, at its end.
  if (SameText(Name.substr(0, 7), "sqlite_"))
    refuse(ProgramText(kTableNameReservedText,
                       "it begins with 'sqlite_', which the database reserves for its own tables"));
}

AnsiString ResultTableFileName(const AnsiString& Name) {
  return Pos(".DB", UpperCase(Name)) > 0 ? Name : Name + ".db";
}

bool IsTransientTableFile(const AnsiString& FileName) {
  const AnsiString up = UpperCase(FileName);
  return GoNGEndsWith(up, "-JOURNAL") || GoNGEndsWith(up, "-WAL") || GoNGEndsWith(up, "-SHM") ||
         Pos("-MJ", up) > 0;
}

std::vector<AnsiString> ListResultTableFiles(const AnsiString& Folder) {
  std::vector<AnsiString> names;
  TSearchRec rec;
  for (int32_t found = FindFirst(IncludeTrailingPathDelimiter(Folder) + "*.*", faAnyFile, rec); found == 0;
       found = FindNext(rec)) {
    // Folders, links and hidden entries are listed as well; only the database's working files
    // stay out, for opening or deleting a journal would damage the table it belongs to.
    if (Pos(".DB", UpperCase(rec.Name)) > 0 && !IsTransientTableFile(rec.Name)) names.push_back(rec.Name);
  }
  FindClose(rec);
  return names;
}

AnsiString ResultTablePath(const AnsiString& FileName) {
  namespace fs = std::filesystem;
  const AnsiString folder = ResultFolder();
  const AnsiString path = IncludeTrailingPathDelimiter(folder) + FileName;
  std::error_code ec;
  const fs::path home = fs::canonical(FileNameToSys(folder), ec);
  if (ec)
    throw EDatabaseError(ProgramText(kResultFolderUnreachableText,
                                     "The result folder '%s' cannot be reached: %n", folder, ec.message()));
  // Links are followed by hand: one that leads nowhere yet still says where a write would land.
  fs::path lead = FileNameToSys(path);
  std::error_code none;  // nothing there: no link to follow
  for (int hops = 0; hops < 40 && !ec && fs::is_symlink(fs::symlink_status(lead, none)); ++hops) {
    const fs::path target = fs::read_symlink(lead, ec);
    lead = target.is_absolute() ? target : lead.parent_path() / target;
  }
  const fs::path resolved = ec ? fs::path() : fs::weakly_canonical(lead, ec);
  if (ec || FileName.find('/') != AnsiString::npos || resolved.parent_path() != home)
    throw EDatabaseError(ec ? ProgramText(kTableOutsideNowhereText,
                                          "The result table '%s' leads outside the result folder; nothing is "
                                          "read or written there",
                                          FileName)
                            : ProgramText(kTableOutsideText,
                                          "The result table '%s' leads outside the result folder (to '%n'); "
                                          "nothing is read or written there",
                                          FileName, FileNameFromSys(resolved.string())));
  return path;
}

bool ResultTableExists(const AnsiString& Path) {
  TTable table(nullptr);
  table.SetTableName(Path);
  return table.GetExists();
}

void CreateResultTable(const AnsiString& Path) {
  TTable table(nullptr);
  table.SetDatabaseName(ExtractFileDir(Path));
  table.SetTableType(ttParadox);
  table.SetTableName(Path);
  table.GetFieldDefs()->Clear();
  for (const char* field : kResultFields) table.GetFieldDefs()->Add(field, ftString, 20);
  table.CreateTable();
}

void WriteResultTable(TDatabase* Database, TTable* Table, const std::vector<TResultRow>& Rows) {
  Table->Open();
  TField* fields[5];
  for (int i = 0; i < 5; ++i) {
    fields[i] = Table->FindField(kResultFields[i]);
    if (!fields[i])
      DatabaseError(ProgramText(kNotResultTableText,
                                "Table '%s' is not a result table: it has no field '%n'; it is left as it is",
                                Table->GetTableName(), kResultFields[i]));
  }
  Database->StartTransaction();
  try {
    Table->EmptyTable();
    for (const TResultRow& row : Rows) {
      Table->Append();
      fields[0]->SetAsString(row.Setting);
      fields[1]->SetAsString(row.Real);
      fields[2]->SetAsString(row.Max);
      fields[3]->SetAsString(row.Min);
      fields[4]->SetAsString(row.Pass);
      Table->Post();
    }
    Database->Commit();
  } catch (...) {
    if (Database->GetInTransaction()) Database->Rollback();
    throw;
  }
}

// ============================================================================= the browser =====

const TClassInfo& TForm_GoNGTable::ClassInfo() {
  using F = TForm_GoNGTable;
  static const TClassInfo info = TClassInfo::Of<TForm_GoNGTable, TForm>("TForm_GoNGTable")
                                     .Field("Label4", &F::Label4)
                                     .Field("TeThemeComboBox1", &F::TeThemeComboBox1)
                                     .Field("TeThemeButton6", &F::TeThemeButton6)
                                     .Field("TeThemeButton7", &F::TeThemeButton7)
                                     .Field("TeThemeButton2", &F::TeThemeButton2)
                                     .Field("TeThemeButton5", &F::TeThemeButton5)
                                     .Field("TeThemeEngine1", &F::TeThemeEngine1)
                                     .Field("TeThemeForm", &F::TeThemeForm)
                                     .Field("DBGrid1", &F::DBGrid1)
                                     .Field("BatteryRecordTable", &F::BatteryRecordTable)
                                     .Field("BatteryRecordDataSource", &F::BatteryRecordDataSource)
                                     .Field("GoNGDatabase", &F::GoNGDatabase)
                                     .Field("frDBDataSet1", &F::frDBDataSet1)
                                     .Field("frReport1", &F::frReport1)
                                     .Method("frReport1BeforePrint", &F::frReport1BeforePrint)
                                     .Method("TeThemeButton6Click", &F::TeThemeButton6Click)
                                     .Method("TeThemeButton7Click", &F::TeThemeButton7Click)
                                     .Method("TeThemeButton2Click", &F::TeThemeButton2Click)
                                     .Method("FormShow", &F::FormShow);
  return info;
}

TForm_GoNGTable::TForm_GoNGTable(TComponent* AOwner) : TForm(AOwner) {}

AnsiString TForm_GoNGTable::SelectedName() const {
  const int32_t i = TeThemeComboBox1->GetItemIndex();
  return i < 0 ? AnsiString() : TeThemeComboBox1->GetItems()->Strings(i);
}

void TForm_GoNGTable::ListResultTables() {
  // The grid shows no table until Display: rows left from the last opening would stand under
  // the name the box now offers.
  BatteryRecordTable->SetActive(false);
  TeThemeComboBox1->Clear();
  const std::vector<AnsiString> names = ListResultTableFiles(ResultFolder());
  for (const AnsiString& name : names) TeThemeComboBox1->GetItems()->Add(name);
  const int32_t count = int32_t(names.size());
  TeThemeComboBox1->SetDropDownCount(count < 5 ? count : 4);
  TeThemeComboBox1->SetItemIndex(count > 0 ? 0 : -1);
  TeThemeButton6->SetEnabled(count > 0);
  TeThemeButton7->SetEnabled(count > 0);
  TeThemeButton2->SetEnabled(false);
}

void TForm_GoNGTable::TeThemeButton6Click(TObject*) {
  const AnsiString name = SelectedName();
  if (name.empty()) return;
  BatteryRecordTable->SetActive(false);
  GoNGDatabase->Close();
  GoNGDatabase->SetDatabaseName("GoNGRecorderTable");
  GoNGDatabase->SetDriverName("STANDARD");
  GoNGDatabase->GetParams()->Clear();
  GoNGDatabase->GetParams()->Add("PATH=" + ResultFolder());
  GoNGDatabase->Open();
  BatteryRecordTable->SetDatabaseName("GoNGRecorderTable");
  BatteryRecordTable->SetTableName(ResultTablePath(name));
  BatteryRecordDataSource->SetDataSet(BatteryRecordTable);
  DBGrid1->SetDataSource(BatteryRecordDataSource);
  // A damaged file raises here with its name; the grid stays empty and "Report" off.
  TeThemeButton2->SetEnabled(false);
  BatteryRecordTable->SetActive(true);
  FitResultColumns();
  TeThemeButton2->SetEnabled(true);
}

void TForm_GoNGTable::FitResultColumns() {
  TFields* fields = BatteryRecordTable->GetFields();
  const int32_t count = fields->GetCount();
  if (count == 0) return;
  // A column is as wide as its field's characters in digits, and a margin.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.GetCanvas()->SetFont(DBGrid1->GetFont());
  const int32_t digit = std::max(1, scratch.GetCanvas()->TextWidth("0"));
  const int32_t lines = (count + DBGrid1->IndicatorOffset()) * DBGrid1->GetGridLineWidth();
  const int32_t indicator = DBGrid1->IndicatorOffset() ? DBGrid1->GetColWidths(0) : 0;
  const int32_t share = (DBGrid1->GetClientWidth() - indicator - lines) / count;
  for (int32_t i = 0; i < count; ++i) fields->GetField(i)->SetDisplayWidth(std::max(1, (share - 4) / digit));
  DBGrid1->LayoutChanged();
}

void TForm_GoNGTable::TeThemeButton7Click(TObject*) {
  const AnsiString name = SelectedName();
  if (name.empty()) return;
  if (MessageDlg(ProgramText(kDeleteTableText, "Delete Table %s", name), mtConfirmation, mbYesNo, 0) != mrYes)
    return;
  BatteryRecordTable->SetActive(false);
  const AnsiString path = ResultTablePath(name);
  if (FileExists(path) || DirectoryExists(path)) {
    // Through the table, so a journal left beside it goes too, and a table another program
    // holds, a folder or a link of that name is refused with the reason.
    BatteryRecordTable->SetDatabaseName(ResultFolder());
    BatteryRecordTable->SetTableName(path);
    BatteryRecordTable->DeleteTable();
  }
  ListResultTables();
  if (TeThemeComboBox1->GetItems()->Count() == 0) TeThemeButton6->SetEnabled(false);
  TeThemeButton2->SetEnabled(false);
}

AnsiString GoNGReportPath() { return IncludeTrailingPathDelimiter(ResultFolder()) + "GoNGReport.frf"; }

AnsiString GoNGReportFile() {
  const AnsiString path = GoNGReportPath();
  if (FileExists(path)) return path;
  // The result folder sits in the folder of the program's data files.
  const AnsiString shipped = ExtractFilePath(ResultFolder()) + "GoNGReport.frf";
  if (!FileExists(shipped)) return {};
  ForceDirectories(ResultFolder());
  // Copied whole or not at all: a copy cut short by a kill would be taken as the layout later.
  try {
    WriteFileBytes(path, ReadFileBytes(shipped));
  } catch (const Exception&) {
  }
  return FileExists(path) ? path : AnsiString();
}

void TForm_GoNGTable::TeThemeButton2Click(TObject*) {
  // The user is told which file is missing or unreadable, rather than nothing happening.
  const AnsiString path = GoNGReportFile();
  const AnsiString missing =
      ProgramText(kLayoutMissingText, "The report layout \"%s\" is missing.", GoNGReportPath());
  if (path.empty()) throw Exception(missing);
  // The engine reports a layout it cannot take in a box of its own that names no file; that
  // text goes into the one message here.
  AnsiString refused;
  bool loaded = false;
  {
    struct TBoxes {
      TfrMessageBoxProc saved = std::exchange(frMessageBoxProc, nullptr);
      ~TBoxes() { frMessageBoxProc = saved; }
    } boxes;
    frMessageBoxProc = [&](const AnsiString& Text, const AnsiString&) {
      if (refused.empty()) refused = Text;
    };
    try {
      loaded = frReport1->LoadFromFile(path);
    } catch (const Exception& e) {
      refused = e.Message;
    }
  }
  if (!refused.empty())
    throw Exception(ProgramText(kLayoutUnreadableText, "The report layout \"%s\" cannot be read: ", path) +
                    refused);
  if (!loaded) throw Exception(missing);
  // The report is titled by the results it shows (the print job, the PDF file and its title).
  frReport1->Title = ChangeFileExt(ExtractFileName(BatteryRecordTable->GetTableName()), "");
  if (frReport1->PrepareReport()) frReport1->ShowPreparedReport();
}

void TForm_GoNGTable::frReport1BeforePrint(TStrings*, TfrView*) {
  TField* pass = BatteryRecordTable->FindField("PASS");
  if (!pass) return;
  TfrView* cell = frReport1->FindObject("memo15");
  if (!cell) return;
  cell->FillColor = UpperCase(pass->GetAsString()) == "NOPASS" ? TColor(0x0000FF) : TColor(0xFFFFFF);
}

void TForm_GoNGTable::FormShow(TObject*) {
  if (Form_Main && Form_Main->FLanguageLoaded) ApplyLanguage();
}

void TForm_GoNGTable::ApplyLanguage() {
  const TLoadSource* texts = Form_Main->LanguageSource();
  const struct {
    int32_t index;
    TControl* control;
  } targets[] = {
      {84, Label4}, {85, TeThemeButton6}, {86, TeThemeButton7}, {87, TeThemeButton2}, {88, TeThemeButton5},
  };
  for (const auto& t : targets) SetControlCaption(t.control, texts->GetString(t.index));
  TeThemeForm->SetCaption(
      AnsiToWide(Form_Main->OwnText(kBrowserCaptionText, WideToAnsi(TeThemeForm->GetCaption()))));
}
