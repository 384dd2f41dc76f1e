// Sections: column types / session / database / data sets through a database / table:
// naming and files / table: records / query: parameters / query: running / class information.
#include "platform/data/DBTables.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/runtime/Files.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"

using sqlstore::ColumnKind;

// ============================================================================================
// column types
// ============================================================================================

namespace {

// How each field type is declared in the table file. Text and blob declarations carry the
// words that give SQLite's TEXT and BLOB column affinities, so stored bytes are never
// reinterpreted as numbers.
struct TypeDecl {
  // The field type that a column declaration stands for. DeclOf finds the first entry whose type
  // matches, and TypeOfDecl finds the entry whose decl text matches the whole declaration.
  TFieldType type;
  const char* decl;
  // When true, DeclOf appends the field's size in parentheses, and TypeOfDecl keeps a parsed size
  // or uses 255 when none is given.
  bool sized;
};
// Each field type appears at most once here. A type missing from this list, such as ftAutoInc or
// ftBCD, cannot be declared by DeclOf. When read back, a declaration written by TypeOfDecl's own
// rules maps to the same type, so a table keeps its field types between CreateTable and Open.
constexpr TypeDecl kTypeDecls[] = {
    {ftString, "VARCHAR", true},
    {ftFixedChar, "CHAR", true},
    {ftWideString, "NVARCHAR", true},
    {ftSmallint, "SMALLINT", false},
    {ftInteger, "INTEGER", false},
    {ftWord, "WORD", false},
    {ftLargeint, "BIGINT", false},
    {ftBoolean, "BOOLEAN", false},
    {ftFloat, "FLOAT", false},
    {ftCurrency, "MONEY", false},
    {ftDate, "DATE", false},
    {ftTime, "TIME", false},
    {ftDateTime, "TIMESTAMP", false},
    {ftMemo, "MEMO TEXT", false},
    {ftFmtMemo, "FMTMEMO TEXT", false},
    {ftBlob, "BLOB", false},
    {ftGraphic, "GRAPHIC BLOB", false},
    {ftParadoxOle, "PARADOXOLE BLOB", false},
    {ftDBaseOle, "DBASEOLE BLOB", false},
    {ftTypedBinary, "TYPEDBINARY BLOB", false},
    {ftBytes, "BYTES BLOB", false},
    {ftVarBytes, "VARBYTES BLOB", false},
};

// Picks how a value of this field type is bound and read, as text, number or bytes. Every type not
// listed, including ftUnknown and the graphic and byte types, falls to Blob, which is why
// BindParams overrides ftUnknown itself.
ColumnKind KindOf(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftMemo:
    case ftFmtMemo:
      return ColumnKind::AnsiText;
    case ftWideString:
      return ColumnKind::Utf8Text;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftLargeint:
    case ftBoolean:
    case ftAutoInc:
      return ColumnKind::Integer;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
      return ColumnKind::Real;
    default:
      return ColumnKind::Blob;
  }
}

// Builds the column type for CreateTable. For example, an ftString of size 20 gives "VARCHAR(20)",
// and a size of 0 still gives "VARCHAR(1)" through the max. A type with no entry ends in a
// database error, so the function never falls off its end.
std::string DeclOf(const TFieldDef& def) {
  for (const TypeDecl& t : kTypeDecls)
    if (t.type == def.GetDataType())
      return t.sized ? std::string(t.decl) + "(" + std::to_string(std::max(def.GetSize(), 1)) + ")" : t.decl;
  DatabaseError("Field '" + def.GetName() + "' is of type " + FieldTypeName(def.GetDataType()) +
                ", which a table cannot store");
}

// The field type and size a column's declared type stands for; columns declared by other
// programs map by SQLite's affinity rules.
TFieldType TypeOfDecl(const AnsiString& declared, int32_t& size) {
  // Trimming and upper-casing let "varchar(20) " match the "VARCHAR" entry.
  AnsiString decl = UpperCase(Trim(declared));
  size = 0;
  // The size is the trimmed text between the parentheses. For example, "CHAR( 12 )" gives 12. Text
  // that is not a plain integer, such as "DECIMAL(10,2)", gives 0 through StrToIntDef. The type
  // words before the parenthesis are what get matched.
  if (size_t open = decl.find('('); open != AnsiString::npos) {
    size = StrToIntDef(Trim(decl.substr(open + 1, decl.find(')', open) - open - 1)), 0);
    decl = Trim(decl.substr(0, open));
  }
  // An exact match with one of this program's own declarations wins first. Sized types without a
  // usable size become 255, and unsized types drop any size that was written.
  for (const TypeDecl& t : kTypeDecls)
    if (decl == t.decl) {
      if (t.sized && size <= 0) size = 255;
      if (!t.sized) size = 0;
      return t.type;
    }
  // Looser rules for other programs' declarations, tried in this order: "INT" anywhere means an
  // integer, so "UNSIGNED BIG INT" becomes ftLargeint. Then text words follow, then "BLOB", and
  // everything else, such as "DOUBLE" or "NUMERIC", becomes ftFloat.
  auto has = [&](const char* word) { return decl.find(word) != AnsiString::npos; };
  if (has("INT")) return size = 0, ftLargeint;
  // A text column with a size becomes a sized string, for example "NCHAR(10)" becomes ftString of
  // size 10. Without a size, as with "TEXT" or a column with no declared type, it becomes ftMemo.
  if (has("CHAR") || has("CLOB") || has("TEXT") || decl.empty()) {
    if (size > 0) return ftString;
    return ftMemo;
  }
  // Blob and float fields carry no size, so any parsed size is dropped here.
  size = 0;
  if (has("BLOB")) return ftBlob;
  return ftFloat;
}

// Only a name that starts with the path delimiter counts as absolute, so a relative name is always
// joined to the database folder.
bool IsAbsolutePath(const AnsiString& path) { return !path.empty() && path[0] == PathDelim; }

}  // namespace

// ============================================================================================
// session
// ============================================================================================

TSession& Session() {
  // A single session, created on first use, holds the list of every live TDatabase. Databases add
  // themselves in their constructor and remove themselves in their destructor.
  static TSession session;
  return session;
}

// Names compare without regard to letter case, and an empty name never matches. A connected
// database wins over any unconnected one of the same name. For example, with a closed "Main"
// registered before an open "main", the open one is returned. Without a connected match, the first
// match is returned, or null if there is none.
TDatabase* TSession::FindDatabase(const AnsiString& DatabaseName) const {
  TDatabase* found = nullptr;
  for (TDatabase* db : databases_)
    if (!DatabaseName.empty() && AnsiSameText(db->GetDatabaseName(), DatabaseName)) {
      if (db->GetConnected()) return db;
      if (!found) found = db;
    }
  return found;
}

// Each non-empty name is listed once, in the order the databases were created, even when several
// databases share it.
void TSession::GetDatabaseNames(TStrings* List) const {
  List->Clear();
  for (TDatabase* db : databases_)
    if (!db->GetDatabaseName().empty() && List->IndexOf(db->GetDatabaseName()) < 0)
      List->Add(db->GetDatabaseName());
}

// ============================================================================================
// database
// ============================================================================================

TDatabase::TDatabase(TComponent* AOwner)
    : TComponent(AOwner), sessionName_("Default"), params_(std::make_unique<TStringList>()) {
  // Registration makes the database findable by name for data sets and for duplicate-name checks.
  Session().databases_.push_back(this);
}

TDatabase::~TDatabase() {
  // The database closes before it leaves the session list, so its data sets are closed and
  // detached while it can still be found.
  Destroying();
  Close();
  std::erase(Session().databases_, this);
}

// Setting the same name again is allowed even while connected. Only a real change is refused on an
// open database.
void TDatabase::SetDatabaseName(const AnsiString& value) {
  if (value == databaseName_) return;
  if (connected_) DatabaseError("Cannot perform this operation on an open database", this);
  databaseName_ = value;
}

// Same rule as the database name: a changed driver is refused while connected.
void TDatabase::SetDriverName(const AnsiString& value) {
  if (value == driverName_) return;
  if (connected_) DatabaseError("Cannot perform this operation on an open database", this);
  driverName_ = value;
}

TStrings* TDatabase::GetParams() const { return params_.get(); }
void TDatabase::SetParams(TStrings* value) { params_->Assign(value); }
// The folder is the value of the "PATH=" line in Params. If there is no such line, the result is
// empty, and tables then resolve against the current directory or their own absolute names.
AnsiString TDatabase::GetDirectory() const { return params_->Values("PATH"); }

// While a definition is being read, the value is only remembered, and Loaded applies it once all
// the other properties are set. Connecting opens no file; it checks the settings and sets a flag,
// and each table later opens its own connection.
void TDatabase::SetConnected(bool value) {
  if (ComponentState().Contains(csLoading)) {
    streamedConnected_ = value;
    return;
  }
  if (value == connected_) return;
  if (value) {
    if (databaseName_.empty()) DatabaseError("Missing DatabaseName property", this);
    if (!driverName_.empty() && !SameText(driverName_, "STANDARD"))
      DatabaseError("Driver '" + driverName_ + "' is not available (only STANDARD is)", this);
    // Two connected databases may not share a name, compared without regard to letter case,
    // because FindDatabase could then reach only one of them.
    for (TDatabase* db : Session().databases_)
      if (db != this && db->connected_ && AnsiSameText(db->databaseName_, databaseName_))
        DatabaseError("Duplicate database name '" + databaseName_ + "'", this);
    AnsiString path = GetDirectory();
    if (!path.empty() && !DirectoryExists(path))
      DatabaseError("The folder '" + path + "' of database '" + databaseName_ + "' does not exist", this);
    connected_ = true;
  } else {
    // The tables' connections close with them, which drops what was not committed.
    for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->Close();
    inTransaction_ = false;
    connected_ = false;
  }
}

// Each attached data set begins its own transaction on its own file. If one of them fails, the
// ones already started are rolled back and inTransaction_ stays false. The flag is set only after
// every set has started.
void TDatabase::StartTransaction() {
  if (!connected_) DatabaseError("Cannot perform this operation on a closed database", this);
  if (inTransaction_) DatabaseError("A transaction is already active", this);
  std::vector<TDBDataSet*> started;
  try {
    for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) {
      ds->TransactionStarted();
      started.push_back(ds);
    }
  } catch (...) {
    for (TDBDataSet* ds : started) ds->TransactionEnded(false);
    throw;
  }
  inTransaction_ = true;
}

// The flag is cleared first, so a failure still leaves no transaction marked as active. If set i
// fails to commit, the sets after it are rolled back, while the sets before it stay committed. The
// failing set rolls itself back inside TransactionEnded.
void TDatabase::Commit() {
  if (!inTransaction_) DatabaseError("No transaction is active", this);
  inTransaction_ = false;
  const std::vector<TDBDataSet*> sets(dataSets_);
  size_t i = 0;
  try {
    for (; i < sets.size(); ++i) sets[i]->TransactionEnded(true);
  } catch (...) {
    for (++i; i < sets.size(); ++i) sets[i]->TransactionEnded(false);
    throw;
  }
}

// Rolling back makes each table reread its records, so the buffers match the files again.
void TDatabase::Rollback() {
  if (!inTransaction_) DatabaseError("No transaction is active", this);
  inTransaction_ = false;
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->TransactionEnded(false);
}

// The flag is cleared before connecting, so a failed connection does not leave a pending request
// behind to be replayed later.
void TDatabase::Loaded() {
  TComponent::Loaded();
  if (streamedConnected_) {
    streamedConnected_ = false;
    SetConnected(true);
  }
}

// ============================================================================================
// data sets through a database
// ============================================================================================

TDBDataSet::~TDBDataSet() { DetachDatabase(); }

// The database of an open data set cannot be changed, because its connection and attachment depend
// on it.
void TDBDataSet::SetDatabaseName(const AnsiString& value) {
  if (value == databaseName_) return;
  CheckInactive();
  databaseName_ = value;
}

// While the set is open this is the database it attached to. Otherwise it is a lookup by name,
// which may give null or a database that is not connected.
TDatabase* TDBDataSet::GetDatabase() const {
  return database_ ? database_ : Session().FindDatabase(databaseName_);
}

// A registered database name comes first, and using it opens that database, so its connection
// errors surface here. Otherwise the name is tried as a folder path. For example, "/data/run" with
// no database of that name but an existing folder gives "/data/run". An empty result means no
// folder applies.
AnsiString TDBDataSet::ResolveFolder(bool mayBeUnknown) {
  if (databaseName_.empty()) return AnsiString();
  if (TDatabase* db = Session().FindDatabase(databaseName_)) {
    db->Open();
    return db->GetDirectory();
  }
  if (DirectoryExists(databaseName_)) return databaseName_;
  if (mayBeUnknown) return AnsiString();
  DatabaseError("Database '" + databaseName_ + "' is neither a database name nor an existing folder", this);
}

// A set attaches only to a connected database. It detaches first, so it is never in two lists. If
// a transaction is already running, the set joins it at once, so its later writes fall under the
// same commit or rollback.
void TDBDataSet::AttachDatabase() {
  DetachDatabase();
  TDatabase* db = Session().FindDatabase(databaseName_);
  if (db && db->GetConnected()) {
    database_ = db;
    db->dataSets_.push_back(this);
    if (db->inTransaction_) TransactionStarted();
  }
}

// When the set is not attached, this only clears the pointer.
void TDBDataSet::DetachDatabase() {
  if (database_) std::erase(database_->dataSets_, this);
  database_ = nullptr;
}

// ============================================================================================
// table: naming and files
// ============================================================================================

TTable::TTable(TComponent* AOwner) : TDBDataSet(AOwner) {}

// The table is closed here rather than in a base destructor, because virtual calls made from a
// base class destructor would no longer reach TTable::InternalClose.
TTable::~TTable() {
  Destroying();
  Close();
}

void TTable::SetTableName(const AnsiString& value) {
  if (value == tableName_) return;
  CheckInactive();
  tableName_ = value;
}

void TTable::SetTableType(TTableType value) {
  if (value == tableType_) return;
  CheckInactive();
  tableType_ = value;
}

// A name without an extension gets one from the table type. For example, "Run1" becomes "Run1.DB"
// for ttDefault or ttParadox, "Run1.DBF" for ttDBase or ttFoxPro, and "Run1.TXT" for ttASCII. An
// absolute name tolerates an unknown DatabaseName and is used as it stands.
AnsiString TTable::TableFilePath() {
  if (tableName_.empty()) DatabaseError("Missing TableName property", this);
  AnsiString name = tableName_;
  if (ExtractFileExt(name).empty())
    name += tableType_ == ttDBase || tableType_ == ttFoxPro ? ".DBF" : tableType_ == ttASCII ? ".TXT" : ".DB";
  AnsiString folder = ResolveFolder(IsAbsolutePath(name));
  AnsiString path =
      IsAbsolutePath(name) || folder.empty() ? name : IncludeTrailingPathDelimiter(folder) + name;
  // The original file system ignored letter case: "RUN1.DB" finds "Run1.db", and a new table
  // goes into the folder as the disk spells it.
  if (!FileExists(path)) {
    // The match result is required by the call but not used. Only the spelling found on disk
    // matters.
    TFilenameCaseMatch match = mfNoMatch;
    path = ExpandFileNameCase(path, match);
  }
  return path;
}

// An open table exists by definition. Otherwise only a non-empty regular file counts; an empty
// file does not.
bool TTable::GetExists() {
  if (GetActive()) return true;
  return sqlstore::EntryAt(TableFilePath()) == sqlstore::EntryKind::File;
}

namespace {

// The name of the SQL table inside a table file (the first one it holds).
AnsiString InnerTableName(sqlstore::Connection& conn) {
  // Takes the oldest user table by rowid. The escaped LIKE skips SQLite's own sqlite_ tables and
  // treats the underscore literally. A file with no user table is reported as corrupt or as not
  // being a table file.
  sqlstore::Statement st = conn.Prepare(
      "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
      "ORDER BY rowid LIMIT 1");
  if (!st.Step()) throw EDatabaseError(conn.Context() + " is corrupt or not a table file");
  return st.NameValue(0);
}

// Holds the whole file against every other connection until destroyed (rolled back unless
// committed); a file another program holds raises "locked".
class ExclusiveUse {
 public:
  // The lock is taken in the constructor. The destructor calls SQLite directly and ignores the
  // result, so it never throws, and it rolls back when Commit was not reached or when COMMIT
  // itself failed.
  explicit ExclusiveUse(sqlstore::Connection& conn) : conn_(conn) { conn_.Exec("BEGIN EXCLUSIVE"); }
  ~ExclusiveUse() {
    if (!done_) sqlite3_exec(conn_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void Commit() {
    conn_.Exec("COMMIT");
    // done_ is set only after COMMIT succeeds, so a failed COMMIT is still rolled back by the
    // destructor.
    done_ = true;
  }

 private:
  sqlstore::Connection& conn_;
  bool done_ = false;
};

}  // namespace

// Every field needs a non-blank name. IndexOf returns the first match, so a later field whose name
// repeats an earlier one fails the duplicate check. The SQL table inside the file is named after
// the file without its extension, for example "Run1" for "Run1.DB", which is the name queries use.
void TTable::CreateTable() {
  CheckInactive();
  TFieldDefs& defs = *GetFieldDefs();
  if (defs.GetCount() == 0) DatabaseError("No fields defined for table '" + tableName_ + "'", this);
  std::string columns;
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    const TFieldDef& d = *defs[i];
    if (Trim(d.GetName()).empty()) DatabaseError("Field " + IntToStr(i + 1) + " has no name", this);
    if (defs.IndexOf(d.GetName()) != i) DatabaseError("Duplicate field name '" + d.GetName() + "'", this);
    columns += (i ? ", " : "") + sqlstore::QuoteIdent(d.GetName()) + " " + DeclOf(d) +
               (d.GetRequired() ? " NOT NULL" : "");
  }
  const AnsiString path = TableFilePath();
  const std::string create =
      "CREATE TABLE " + sqlstore::QuoteIdent(ChangeFileExt(ExtractFileName(path), "")) + " (" + columns + ")";
  // The kind of the entry decides between writing a new file and replacing the tables of an
  // existing one. RefuseNonTable receives it first.
  const sqlstore::EntryKind kind = sqlstore::EntryAt(path);
  sqlstore::RefuseNonTable(path, kind);
  if (kind != sqlstore::EntryKind::File) {
    // A new file (or the empty one a cut-short creation left) is made whole or not at all.
    sqlstore::CreateFileWhole(path, create);
    return;
  }
  // An existing table file is replaced inside the transaction: all or nothing.
  sqlstore::Connection conn;
  conn.Open(path, false);
  ExclusiveUse use(conn);
  std::vector<AnsiString> old;
  sqlstore::Statement st = conn.Prepare(
      "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  while (st.Step()) old.push_back(st.NameValue(0));
  // The listing statement is released before dropping tables, because SQLite refuses DROP TABLE
  // while a statement on the connection is still running.
  st = sqlstore::Statement();
  // Every user table is dropped, not just the first, so the file ends up holding only the new
  // table.
  for (const AnsiString& t : old) conn.Exec("DROP TABLE " + sqlstore::QuoteIdent(t));
  conn.Exec(create);
  use.Commit();
}

// An open table deletes through its own connection, which keeps the delete inside any running
// transaction, and then empties its buffered records. A closed table opens a short-lived
// connection and clears the first table in the file.
void TTable::EmptyTable() {
  if (GetActive()) {
    conn_.Exec("DELETE FROM " + sqlstore::QuoteIdent(innerName_));
    ResetRecords({});
    return;
  }
  sqlstore::Connection conn;
  conn.Open(TableFilePath(), false);
  conn.Exec("DELETE FROM " + sqlstore::QuoteIdent(InnerTableName(conn)));
}

// The table must be closed. The exclusive attempt exists only to detect another program's lock.
// `rc & 0xff` reduces an extended SQLite code to its primary code, so busy and locked are
// recognised in every variant. Any other failure, for example from a damaged file, still lets the
// unlink go ahead.
void TTable::DeleteTable() {
  CheckInactive();
  const AnsiString path = TableFilePath();
  sqlstore::Connection conn;
  conn.Open(path, false, true);
  // Another program's lock stops the deletion; a corrupt file may still be deleted.
  int rc = sqlite3_exec(conn.Handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) conn.Fail(rc);
  // The file is unlinked while this connection is still open. On POSIX systems an open handle does
  // not prevent this.
  if (::unlink(FileNameToSys(path).c_str()) != 0)
    DatabaseError("Cannot delete table '" + path + "': " + SysErrorMessage(errno), this);
  // Its journal goes with it; whatever else bears that name (a folder, a link) stays.
  if (sqlstore::EntryAt(path + "-journal") == sqlstore::EntryKind::File ||
      sqlstore::EntryAt(path + "-journal") == sqlstore::EntryKind::EmptyFile)
    ::unlink(FileNameToSys(path + "-journal").c_str());
}

// The new path is computed by the same rules as the old one (extension, folder, letter case) by
// briefly swapping tableName_, and the old name is restored if that fails. tableName_ changes only
// after everything succeeds.
void TTable::RenameTable(const AnsiString& NewTableName) {
  CheckInactive();
  const AnsiString from = TableFilePath();
  const AnsiString oldName = tableName_;
  tableName_ = NewTableName;
  AnsiString to;
  try {
    to = TableFilePath();
  } catch (...) {
    tableName_ = oldName;
    throw;
  }
  tableName_ = oldName;
  // Whatever bears the new name (a table, a folder, a link) stays.
  if (sqlstore::EntryAt(to) != sqlstore::EntryKind::Missing)
    DatabaseError("Table '" + to + "' already exists", this);
  sqlstore::Connection conn;
  conn.Open(from, false);
  ExclusiveUse use(conn);
  // Queries name a table by its file name; the SQL table inside follows the file.
  AnsiString inner = InnerTableName(conn), newInner = ChangeFileExt(ExtractFileName(to), "");
  // If the file rename fails after this, the ExclusiveUse destructor rolls back the inner rename,
  // so the file and its SQL table keep matching names.
  if (!AnsiSameStr(inner, newInner))
    conn.Exec("ALTER TABLE " + sqlstore::QuoteIdent(inner) + " RENAME TO " + sqlstore::QuoteIdent(newInner));
  // The file is renamed before the commit, so a failed rename leaves the SQL table name unchanged.
  if (std::rename(FileNameToSys(from).c_str(), FileNameToSys(to).c_str()) != 0)
    DatabaseError("Cannot rename table '" + from + "': " + SysErrorMessage(errno), this);
  use.Commit();
  tableName_ = NewTableName;
}

// ============================================================================================
// table: records
// ============================================================================================

void TTable::ReadStructure(sqlstore::Connection& conn) {
  // Field definitions and kinds_ are rebuilt together in column order, so index i of each refers
  // to the same column. In table_info, column 1 is the name, column 2 the declared type, which may
  // be NULL and then reads as an empty declaration and becomes ftMemo, and column 3 the NOT NULL
  // flag, which sets Required.
  innerName_ = InnerTableName(conn);
  TFieldDefs& defs = *GetFieldDefs();
  defs.Clear();
  kinds_.clear();
  sqlstore::Statement info = conn.Prepare("PRAGMA table_info(" + sqlstore::QuoteIdent(innerName_) + ")");
  while (info.Step()) {
    AnsiString name = info.NameValue(1);
    sqlstore::Value declared = info.Column(2, ColumnKind::AnsiText);
    int32_t size = 0;
    TFieldType type = TypeOfDecl(
        std::holds_alternative<std::string>(declared) ? std::get<std::string>(declared) : "", size);
    defs.Add(name, type, size, std::get<int64_t>(info.Column(3, ColumnKind::Integer)) != 0);
    kinds_.push_back(KindOf(type));
  }
  // The row id keeps the posting order and identifies a record; a column may hide one name.
  rowidName_.clear();
  // Uses the first of SQLite's three row-id aliases that no column has claimed. For example, a
  // column named "rowid" makes the table use "_rowid_". Only a table that uses all three names as
  // columns fails.
  for (const char* candidate : {"rowid", "_rowid_", "oid"})
    if (defs.IndexOf(candidate) < 0) {
      rowidName_ = candidate;
      break;
    }
  if (rowidName_.empty()) DatabaseError("Table '" + tableName_ + "' has no row identifier", this);
}

// The statements are built once per open, with columns in the same order as kinds_. Parameter i+1
// is therefore column i, and the update takes the row id as its last parameter, at index count+1.
void TTable::PrepareStatements() {
  TFieldDefs& defs = *GetFieldDefs();
  const std::string table = sqlstore::QuoteIdent(innerName_);
  std::string names, marks, sets;
  for (int32_t i = 0; i < defs.GetCount(); ++i) {
    std::string col = sqlstore::QuoteIdent(defs[i]->GetName());
    names += (i ? ", " : "") + col;
    marks += i ? ", ?" : "?";
    sets += (i ? ", " : "") + col + " = ?";
  }
  // A table without columns inserts a default row and gets no update statement, which InternalPost
  // checks for.
  insert_ = conn_.Prepare(defs.GetCount() ? "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")"
                                          : "INSERT INTO " + table + " DEFAULT VALUES");
  if (defs.GetCount())
    update_ = conn_.Prepare("UPDATE " + table + " SET " + sets + " WHERE " + rowidName_ + " = ?");
  delete_ = conn_.Prepare("DELETE FROM " + table + " WHERE " + rowidName_ + " = ?");
}

void TTable::InternalInitFieldDefs() {
  sqlstore::Connection conn;
  conn.Open(TableFilePath(), false);
  ReadStructure(conn);
}

// The row id comes first and is read into Key. Column i+1 is read with kinds_[i]. Sorting by row
// id keeps the records in the order they were posted.
std::vector<TRecordBuffer> TTable::ReadRecords() {
  std::vector<TRecordBuffer> records;
  std::string names;
  for (int32_t i = 0; i < GetFieldDefs()->GetCount(); ++i)
    names += ", " + sqlstore::QuoteIdent((*GetFieldDefs())[i]->GetName());
  sqlstore::Statement select = conn_.Prepare("SELECT " + rowidName_ + names + " FROM " +
                                             sqlstore::QuoteIdent(innerName_) + " ORDER BY " + rowidName_);
  while (select.Step()) {
    TRecordBuffer rec;
    rec.Key = std::get<int64_t>(select.Column(0, ColumnKind::Integer));
    rec.Values.reserve(kinds_.size());
    for (size_t i = 0; i < kinds_.size(); ++i) rec.Values.push_back(select.Column(int(i) + 1, kinds_[i]));
    records.push_back(std::move(rec));
  }
  return records;
}

// The steps run in order: connect, read the structure, prepare statements, load records, attach.
// Attaching comes last, so a failed open never appears in the database's list. Any failure closes
// whatever was already opened.
std::vector<TRecordBuffer> TTable::InternalOpen() {
  const AnsiString path = TableFilePath();
  std::vector<TRecordBuffer> records;
  try {
    conn_.Open(path, false);
    ReadStructure(conn_);
    PrepareStatements();
    records = ReadRecords();
    AttachDatabase();
  } catch (...) {
    InternalClose();
    throw;
  }
  return records;
}

// A table that is not open has nothing to lock, so joining a transaction does nothing until it
// opens.
void TTable::TransactionStarted() {
  // IMMEDIATE takes the write lock now: another program cannot slip a change in between.
  if (conn_.IsOpen()) conn_.Exec("BEGIN IMMEDIATE");
}

// sqlite3_get_autocommit returns nonzero when no transaction is open. A COMMIT that fails falls
// back to the rollback path, which restores the records, and then the error is rethrown. When
// commit is asked for but SQLite has nothing open, nothing is done.
void TTable::TransactionEnded(bool commit) {
  if (!conn_.IsOpen()) return;
  // A failed write may already have ended the transaction inside SQLite.
  const bool open = !sqlite3_get_autocommit(conn_.Handle());
  if (commit && open) {
    try {
      conn_.Exec("COMMIT");
      return;
    } catch (...) {
      TransactionEnded(false);
      throw;
    }
  }
  if (commit) return;
  if (open) sqlite3_exec(conn_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  // After a rollback, any pending edit is dropped and the records are reread from the file, so the
  // buffer shows what the file now holds.
  Cancel();
  ResetRecords(ReadRecords());
}

// The prepared statements are released before the connection closes, because SQLite will not fully
// close a connection while statements on it remain unfinalized.
void TTable::InternalClose() {
  insert_ = sqlstore::Statement();
  update_ = sqlstore::Statement();
  delete_ = sqlstore::Statement();
  conn_.Close();
  DetachDatabase();
}

// Edits are possible only while a connection is open and the main database was not opened
// read-only.
bool TTable::StorageCanModify() const {
  return conn_.IsOpen() && !sqlite3_db_readonly(conn_.Handle(), "main");
}

namespace {

// Runs a record statement once and leaves it ready for the next use, also when it fails.
void RunOnce(sqlstore::Statement& st) {
  // The destructor resets the statement even when Step throws, so the next post can bind and run
  // it again.
  struct Resetter {
    sqlstore::Statement& s;
    ~Resetter() { s.Reset(); }
  } resetter{st};
  while (st.Step()) {
  }
}

}  // namespace

// Values bind in column order. An insert takes its new Key from SQLite's last inserted row id, so
// a later update or delete can find the record.
void TTable::InternalPost(TRecordBuffer& record, bool inserting) {
  if (inserting) {
    for (size_t i = 0; i < kinds_.size(); ++i) insert_.Bind(int(i) + 1, kinds_[i], record.Values[i]);
    RunOnce(insert_);
    record.Key = conn_.LastInsertRowid();
    return;
  }
  if (!update_) return;
  // The row id is bound after all the columns and goes into the WHERE clause.
  for (size_t i = 0; i < kinds_.size(); ++i) update_.Bind(int(i) + 1, kinds_[i], record.Values[i]);
  update_.BindInt(int(kinds_.size()) + 1, record.Key);
  RunOnce(update_);
  // Zero changed rows means no row has this row id any more, for example because another program
  // deleted it.
  if (conn_.Changes() == 0)
    DatabaseError("Couldn't perform the edit because another user changed the record", this);
}

// Unlike an update, a delete that matches no row raises no error.
void TTable::InternalDelete(const TRecordBuffer& record) {
  // A record another program already removed is simply gone.
  delete_.BindInt(1, record.Key);
  RunOnce(delete_);
}

// ============================================================================================
// query: parameters
// ============================================================================================

void TParam::Set(TFieldData data, TFieldType type) {
  // Setting a value marks the parameter as bound, which BindParams requires before it will run a
  // statement.
  data_ = std::move(data);
  dataType_ = type;
  bound_ = true;
}

// Clearing stores a null but still counts as bound, so a cleared parameter binds as SQL NULL and
// does not raise "No value".
void TParam::Clear() {
  data_ = std::monostate{};
  bound_ = true;
}

// Booleans are stored as integers and are told apart only by dataType_, so 1 under ftBoolean gives
// "True". A null, or any other stored alternative, gives an empty string.
AnsiString TParam::GetAsString() const {
  if (const auto* s = std::get_if<std::string>(&data_)) return *s;
  if (const auto* i = std::get_if<int64_t>(&data_)) {
    if (dataType_ == ftBoolean) return *i ? "True" : "False";
    return IntToStr(*i);
  }
  if (const auto* d = std::get_if<double>(&data_)) return FloatToStr(*d);
  return AnsiString();
}

// Integers are cast to 32 bits, doubles are rounded (3.7 gives 4), null gives 0, and text goes
// through StrToInt, which can raise on non-numeric text.
int32_t TParam::GetAsInteger() const {
  if (const auto* i = std::get_if<int64_t>(&data_)) return int32_t(*i);
  if (std::holds_alternative<std::monostate>(data_)) return 0;
  if (const auto* d = std::get_if<double>(&data_)) return int32_t(Round(*d));
  return StrToInt(GetAsString());
}

double TParam::GetAsFloat() const {
  if (const auto* d = std::get_if<double>(&data_)) return *d;
  if (const auto* i = std::get_if<int64_t>(&data_)) return double(*i);
  if (std::holds_alternative<std::monostate>(data_)) return 0.0;
  return StrToFloat(GetAsString());
}

// Only the first character of a text is checked. "yes" and "True" give true, while the text "1"
// gives false because it does not start with T or Y. The integer 1 gives true.
bool TParam::GetAsBoolean() const {
  if (const auto* i = std::get_if<int64_t>(&data_)) return *i != 0;
  AnsiString s = GetAsString();
  return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
}

// A null stays null whatever the type. Booleans and date types are converted by their declared
// type, and every other value comes back as the alternative it was stored as.
Variant TParam::GetValue() const {
  if (std::holds_alternative<std::monostate>(data_)) return Null();
  switch (dataType_) {
    case ftBoolean:
      return Variant(GetAsBoolean());
    case ftDate:
    case ftTime:
    case ftDateTime:
      return Variant::FromDate(GetAsFloat());
    default:
      break;
  }
  if (const auto* i = std::get_if<int64_t>(&data_)) return Variant(*i);
  if (const auto* d = std::get_if<double>(&data_)) return Variant(*d);
  return Variant(GetAsString());
}

void TParam::SetValue(const Variant& v) {
  // A null or empty variant clears the parameter but leaves it bound. Variant types not listed
  // below are stored as their text.
  if (VarIsNull(v) || VarIsEmpty(v)) return Clear();
  switch (VarType(v)) {
    case varInteger:
      return SetAsInteger(v.AsInteger());
    case varInt64:
      return Set(v.AsInt64(), ftLargeint);
    case varBoolean:
      return SetAsBoolean(v.AsBoolean());
    case varDate:
      return SetAsDateTime(v.AsDate());
    case varDouble:
      return SetAsFloat(v.AsDouble());
    default:
      return SetAsString(VarToStr(v));
  }
}

// Value, type and bound state are copied together. A source that is not a TParam goes to the base
// class.
void TParam::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TParam*>(Source);
  if (!src) return TPersistent::Assign(Source);
  dataType_ = src->dataType_;
  data_ = src->data_;
  bound_ = src->bound_;
}

TParam* TParams::GetItem(int32_t index) const { return dbdetail::ItemAt(items_, index); }

TParam* TParams::FindParam(const AnsiString& name) const {
  int32_t i = dbdetail::IndexOfName(items_, name, [](const TParam& p) { return p.GetName(); });
  return i < 0 ? nullptr : items_[size_t(i)].get();
}

TParam* TParams::ParamByName(const AnsiString& name) const {
  // Unlike FindParam, a missing name here raises instead of returning null.
  TParam* p = FindParam(name);
  if (!p) DatabaseError("Parameter '" + name + "' not found");
  return p;
}

// ============================================================================================
// query: running
// ============================================================================================

namespace {

// '$' may appear inside an identifier but cannot start one, so "$x" is not read as an identifier.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Walks SQL text past strings and comments, reporting each plain or quoted identifier and each
// ":name" parameter.
template <class OnIdent, class OnParam>
void ScanSql(const AnsiString& sql, OnIdent onIdent, OnParam onParam) {
  // Single-quoted strings are skipped without reporting anything, so ":x" inside a literal is not
  // a parameter. Double, back and bracket quotes report their contents as an identifier.
  const size_t n = sql.size();
  size_t i = 0;
  // Leaves i just past the closing quote. A doubled closing character stands for one quote, for
  // example 'it''s' reads as it's, but "]]" is not treated that way. An unterminated quote runs to
  // the end of the text.
  auto quoted = [&](char close) {
    AnsiString text;
    for (++i; i < n; ++i) {
      if (sql[i] == close) {
        if (i + 1 < n && sql[i + 1] == close && close != ']') {
          text += close;
          ++i;
          continue;
        }
        ++i;
        break;
      }
      text += sql[i];
    }
    return text;
  };
  while (i < n) {
    char c = sql[i];
    if (c == '\'') {
      quoted('\'');
    } else if (c == '"' || c == '`') {
      onIdent(quoted(c));
    } else if (c == '[') {
      onIdent(quoted(']'));
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      // An unterminated block comment swallows the rest of the text.
      size_t end = sql.find("*/", i + 2);
      i = end == AnsiString::npos ? n : end + 2;
    } else if (c == ':' && i + 1 < n && IsIdentChar(sql[i + 1])) {
      size_t start = ++i;
      while (i < n && IsIdentChar(sql[i])) ++i;
      onParam(sql.substr(start, i - start));
    } else if (IsIdentStart(c)) {
      size_t start = i;
      while (i < n && IsIdentChar(sql[i])) ++i;
      onIdent(sql.substr(start, i - start));
    } else {
      ++i;
    }
  }
}

}  // namespace

TQuery::TQuery(TComponent* AOwner) : TDBDataSet(AOwner), sql_(std::make_unique<TStringList>()) {
  // Every change to the SQL text runs SQLChanged, which keeps the parameter list in step with the
  // text.
  sql_->OnChange = TNotifyEvent(this, &TQuery::SQLChanged);
}

TQuery::~TQuery() {
  Destroying();
  Close();
  // The handler is cleared once the query is closed, so later changes to the list no longer call
  // back into the query.
  sql_->OnChange = nullptr;
}

TStrings* TQuery::GetSQL() const { return sql_.get(); }
void TQuery::SetSQL(TStrings* value) { sql_->Assign(value); }

// Parameters are rebuilt in order of first appearance, each name once. For example, ":a … :b … :a"
// gives a, then b. A name that existed before keeps its value, type and bound state through
// Assign, and names no longer in the text are dropped.
void TQuery::SQLChanged(TObject*) {
  // While a definition is read, Active may already have been read and must stay pending.
  if (!ComponentState().Contains(csDestroying) && !ComponentState().Contains(csLoading)) Close();
  std::vector<std::unique_ptr<TParam>> params;
  ScanSql(
      sql_->GetText(), [](const AnsiString&) {},
      [&](const AnsiString& name) {
        if (dbdetail::IndexOfName(params, name, [](const TParam& p) { return p.GetName(); }) >= 0) return;
        auto param = std::make_unique<TParam>(name);
        if (TParam* old = params_.FindParam(name)) param->Assign(old);
        params.push_back(std::move(param));
      });
  params_.items_ = std::move(params);
}

// The query runs in an in-memory database. Each table file in the folder whose base name appears
// in the SQL as an identifier is attached. Because the SQL table inside each file bears the file's
// name, "SELECT * FROM Run1" finds Run1.db without a schema prefix.
void TQuery::Connect(sqlstore::Connection& conn) {
  AnsiString folder = ResolveFolder(false);
  if (folder.empty()) folder = GetCurrentDir();
  std::set<AnsiString> names;
  ScanSql(
      sql_->GetText(), [&](const AnsiString& ident) { names.insert(UpperCase(ident)); },
      [](const AnsiString&) {});
  conn.OpenMemory("Query" + (GetName().empty() ? AnsiString() : " " + GetName()));
  std::error_code ec;
  // A directory that cannot be read sets ec and ends the loop without throwing, so nothing is
  // attached.
  int attached = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FileNameToSys(folder), ec)) {
    // Links are not followed: a query reads the folder's own table files only.
    if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
    AnsiString file = FileNameFromSys(entry.path().filename().string());
    // The extension is matched without regard to letter case. The length check skips a file named
    // just ".db", which has no table name.
    if (file.size() <= 3 || !SameText(file.substr(file.size() - 3), ".db")) continue;
    // Names compare in upper case, so "run1" in the SQL matches "RUN1.db".
    if (!names.count(UpperCase(file.substr(0, file.size() - 3)))) continue;
    // The count is checked before attaching, so the eleventh matching file raises while the first
    // ten are already attached.
    if (++attached > 10) DatabaseError("A query may name at most 10 tables", this);
    AnsiString path = IncludeTrailingPathDelimiter(folder) + file;
    // Schemas are named t1, t2 and so on, in the order the directory lists the files.
    std::string schema = "t" + std::to_string(attached);
    sqlstore::Statement attach = conn.Prepare("ATTACH DATABASE ? AS " + schema);
    // The path is bound as a parameter, so quotes or other SQL characters in a file name cannot
    // change the statement.
    attach.Bind(1, ColumnKind::Utf8Text, FileNameToSys(path));
    attach.Step();
    // Checked now so a bad file is named in the error.
    sqlite3_stmt* probe = nullptr;
    int rc = sqlite3_prepare_v2(conn.Handle(), ("SELECT count(*) FROM " + schema + ".sqlite_master").c_str(),
                                -1, &probe, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(probe);
    sqlite3_finalize(probe);
    // The error message names the table file's path.
    if (rc != SQLITE_ROW) sqlstore::Fail(conn.Handle(), rc, "Table '" + path + "'");
  }
}

// Parameter indexes start at 1. SQLite's names include their prefix character, which is dropped,
// so ":id" looks up "id". A nameless "?" is looked up under the name "?".
void TQuery::BindParams(sqlstore::Statement& stmt) {
  const int count = sqlite3_bind_parameter_count(stmt.Handle());
  for (int i = 1; i <= count; ++i) {
    const char* raw = sqlite3_bind_parameter_name(stmt.Handle(), i);
    AnsiString name = raw && raw[0] ? AnsiString(raw + 1) : AnsiString("?");
    TParam* p = params_.FindParam(name);
    if (!p || !p->GetBound()) DatabaseError("No value for parameter '" + name + "'", this);
    ColumnKind kind = KindOf(p->GetDataType());
    // An untyped parameter binds as text, not as the Blob that KindOf would give ftUnknown.
    if (p->GetDataType() == ftUnknown) kind = ColumnKind::AnsiText;
    stmt.Bind(i, kind, p->data_);
  }
}

// The connection is local, so it is closed when this returns and the records stay only in the
// buffers. Only the first statement is prepared, and any text after it that is not blank is
// refused.
std::vector<TRecordBuffer> TQuery::InternalOpen() {
  sqlstore::Connection conn;
  Connect(conn);
  const std::string sql = AnsiToUtf8(sql_->GetText());
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(conn.Handle(), sql.c_str(), int(sql.size()), &raw, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(raw);
    conn.Fail(rc);
  }
  sqlstore::Statement stmt(raw, conn.Context());
  // Empty or comment-only SQL leaves raw null, and statements that return no columns are refused
  // too. Both belong with ExecSQL.
  if (!raw || stmt.ColumnCount() == 0)
    DatabaseError("The SQL statement returns no records; run it with ExecSQL", this);
  if (!Trim(AnsiString(tail ? tail : "")).empty()) DatabaseError("Open runs one SQL statement only", this);
  BindParams(stmt);

  // Column types come from the declared types; computed columns take the kind of their first
  // row's value. Text columns without a declared size get the longest value's length.
  const int cols = stmt.ColumnCount();
  // Declared types come from source columns through TypeOfDecl. Expressions have no declared type
  // and stay ftUnknown until the first row fixes them.
  std::vector<TFieldType> types(size_t(cols), ftUnknown);
  std::vector<int32_t> sizes(size_t(cols), 0);
  for (int c = 0; c < cols; ++c)
    if (const char* decl = sqlite3_column_decltype(raw, c))
      types[size_t(c)] = TypeOfDecl(decl, sizes[size_t(c)]);
  std::vector<TRecordBuffer> records;
  bool first = true;
  while (stmt.Step()) {
    if (first) {
      for (int c = 0; c < cols; ++c)
        if (types[size_t(c)] == ftUnknown) switch (sqlite3_column_type(raw, c)) {
            case SQLITE_INTEGER:
              types[size_t(c)] = ftLargeint;
              break;
            case SQLITE_FLOAT:
              types[size_t(c)] = ftFloat;
              break;
            case SQLITE_BLOB:
              types[size_t(c)] = ftBlob;
              break;
            default:
              types[size_t(c)] = ftString;
              break;
          }
      first = false;
    }
    TRecordBuffer rec;
    // Result rows carry no row id, so Key is just the row number, starting at 1.
    rec.Key = int64_t(records.size()) + 1;
    for (int c = 0; c < cols; ++c) {
      rec.Values.push_back(stmt.Column(c, KindOf(types[size_t(c)])));
      // Only ftString columns grow to their longest value in bytes. For example, a VARCHAR(10)
      // column holding a 14-byte value is defined with size 14.
      if (const auto* s = std::get_if<std::string>(&rec.Values.back()); s && types[size_t(c)] == ftString)
        sizes[size_t(c)] = std::max(sizes[size_t(c)], int32_t(s->size()));
    }
    records.push_back(std::move(rec));
  }
  TFieldDefs& defs = *GetFieldDefs();
  defs.Clear();
  for (int c = 0; c < cols; ++c) {
    // A computed column in a query with no rows never gets a type and becomes ftString of size 1.
    TFieldType type = types[size_t(c)] == ftUnknown ? ftString : types[size_t(c)];
    AnsiString name = Utf8ToAnsiName(sqlite3_column_name(raw, c));
    defs.Add(
        name, type,
        type == ftString || type == ftFixedChar || type == ftWideString ? std::max(sizes[size_t(c)], 1) : 0);
  }
  // The query attaches to a connected database only after its records are read.
  AttachDatabase();
  return records;
}

// Every statement in the text runs in order. `next` moves to each tail, and a blank or
// comment-only remainder gives a null statement and is skipped. Each statement is prepared only
// after the previous one has run, so a table created earlier in the text is visible to later
// statements.
void TQuery::ExecSQL() {
  CheckInactive();
  sqlstore::Connection conn;
  Connect(conn);
  const std::string sql = AnsiToUtf8(sql_->GetText());
  const int64_t before = sqlite3_total_changes(conn.Handle());
  const char* next = sql.c_str();
  while (next && *next) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(conn.Handle(), next, -1, &raw, &next);
    if (rc != SQLITE_OK) {
      sqlite3_finalize(raw);
      conn.Fail(rc);
    }
    if (!raw) continue;  // blanks or a comment
    sqlstore::Statement stmt(raw, conn.Context());
    // Parameters are bound for every statement separately, so a name used in two statements gets
    // the same value in both.
    BindParams(stmt);
    while (stmt.Step()) {
    }
  }
  // The difference in SQLite's total change count covers the rows changed by all statements in
  // this call.
  rowsAffected_ = int32_t(sqlite3_total_changes(conn.Handle()) - before);
}

// ============================================================================================
// class information
// ============================================================================================

PL_ENUM_NAMES(TTableType, "ttDefault", "ttParadox", "ttDBase", "ttFoxPro", "ttASCII")

const TClassInfo& TDatabase::ClassInfo() {
  // Connected is listed first, but SetConnected waits for Loaded during loading, so it still
  // connects after DatabaseName and Params are set.
  static const TClassInfo info =
      TClassInfo::Of<TDatabase, TComponent>("TDatabase")
          .Prop("Connected", &TDatabase::GetConnected, &TDatabase::SetConnected)
          .Default(false)
          .Prop("DatabaseName", &TDatabase::GetDatabaseName, &TDatabase::SetDatabaseName)
          .Prop("DriverName", &TDatabase::GetDriverName, &TDatabase::SetDriverName)
          .Prop("Params", &TDatabase::GetParams, &TDatabase::SetParams)
          .Prop("SessionName", &TDatabase::GetSessionName, &TDatabase::SetSessionName);
  return info;
}

const TClassInfo& TDBDataSet::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TDBDataSet, TDataSet>("TDBDataSet")
          .Prop("Active", &TDBDataSet::GetActive, &TDBDataSet::SetActive)
          .Default(false)
          .Prop("DatabaseName", &TDBDataSet::GetDatabaseName, &TDBDataSet::SetDatabaseName)
          .Prop("SessionName", &TDBDataSet::GetSessionName, &TDBDataSet::SetSessionName);
  return info;
}

const TClassInfo& TTable::ClassInfo() {
  // The default of ttDefault gives table names without an extension the ".DB" ending.
  static const TClassInfo info = TClassInfo::Of<TTable, TDBDataSet>("TTable")
                                     .Prop("TableName", &TTable::GetTableName, &TTable::SetTableName)
                                     .Prop("TableType", &TTable::GetTableType, &TTable::SetTableType)
                                     .Default(ttDefault);
  return info;
}

const TClassInfo& TQuery::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TQuery, TDBDataSet>("TQuery").Prop("SQL", &TQuery::GetSQL, &TQuery::SetSQL);
  return info;
}

const TClassInfo& TParam::ClassInfo() {
  // TParam registers no properties of its own; Assign copies its state instead.
  static const TClassInfo info = TClassInfo::Of<TParam, TPersistent>("TParam");
  return info;
}

// Window definitions create these by class name.
static const bool kRegistered = (RegisterClasses({&TDatabase::ClassInfo(), &TTable::ClassInfo(),
                                                  &TQuery::ClassInfo(), &TDataSource::ClassInfo()}),
                                 true);
