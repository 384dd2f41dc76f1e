/*
 * Wraps SQLite for the table files. EntryAt and RefuseNonTable classify what lstat finds at a
 * path, so that only plain files are opened or replaced. CreateFileWhole builds a new table in an
 * in-memory database, serializes it, writes the bytes to a temporary file beside the target, syncs
 * it and renames it into place. Fail turns SQLite result codes into EDatabaseError messages.
 * Statement and Connection own the sqlite3 handles, converting single-byte text to UTF-8 when
 * binding and back when reading; a Statement takes its error context from the Connection that
 * prepared it, and Open or OpenMemory must come before Exec or Prepare.
 */
#include "platform/data/SqliteStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "platform/runtime/Files.h"
#include "platform/runtime/Strings.h"

namespace sqlstore {

namespace {

// Another program holding the file is given this long to finish before we report it locked.
constexpr int kBusyTimeoutMs = 100;

// Folder part of a system path: "a.db" gives ".", "/a.db" gives "/", "/x/a.db" gives "/x".
std::string SysFolderOf(const std::string& sysPath) {
  const size_t slash = sysPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : sysPath.substr(0, slash);
}

// The path with its folder resolved (links and ".." taken out), so that SQLite, which is told to
// follow no link, meets none but one planted after this check; the path as given when the folder
// cannot be resolved (SQLite then reports it).
std::string ResolvedSysPath(const AnsiString& path) {
  const std::string sys = FileNameToSys(path);
  const size_t slash = sys.rfind('/');
  const std::string name = slash == std::string::npos ? sys : sys.substr(slash + 1);
  // realpath allocates with malloc, hence std::free as the deleter; a null result, such as for a
  // missing folder, falls back to the path as given.
  std::unique_ptr<char, decltype(&std::free)> folder(::realpath(SysFolderOf(sys).c_str(), nullptr),
                                                     &std::free);
  // A name of "." or "..", or an empty name (a path ending in '/'), would not name an entry inside
  // the resolved folder, so such paths are returned unresolved.
  if (!folder || name.empty() || name == "." || name == "..") return sys;
  const std::string resolved = folder.get();
  // Avoids a doubled slash at the root: folder "/" with name "t.db" gives "/t.db".
  return resolved == "/" ? "/" + name : resolved + "/" + name;
}

[[noreturn]] void FailCreate(const AnsiString& context, int error) {
  throw EDatabaseError("Cannot create " + context + ": " + SysErrorMessage(error));
}

// A name for the file under construction that the folder's listings never take for a table or
// for one of its working files (no ".db" in it).
std::string TemporaryName(const std::string& folder) {
  // The process id, a per-process random seed and a counter make a clash unlikely; one that still
  // happens shows as EEXIST, and the caller draws again.
  static std::atomic<uint32_t> counter{0};
  static const uint32_t seed = std::random_device{}();
  char tail[40];
  std::snprintf(tail, sizeof tail, "/.new-table-%x-%x-%x", unsigned(::getpid()), unsigned(seed),
                unsigned(counter.fetch_add(1)));
  return folder + tail;
}

// write may take fewer bytes than asked, so this loops until all are written; EINTR retries, and a
// write of zero bytes is reported as EIO.
void WriteAll(int fd, const unsigned char* data, size_t size, const AnsiString& context) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) FailCreate(context, n < 0 ? errno : EIO);
    data += n;
    size -= size_t(n);
  }
}

// Before a new table takes a name, a journal left there (by a creation cut short, or beside a
// table removed by hand) goes: SQLite would take it for the new file's and play it back,
// truncating the new table to the nothing it describes.
void RemoveStaleJournal(const AnsiString& path, const AnsiString& context) {
  const std::string journal = FileNameToSys(path) + "-journal";
  struct stat st {};
  if (::lstat(journal.c_str(), &st) != 0) return;
  if (!S_ISREG(st.st_mode))
    throw EDatabaseError("Cannot create " + context + ": '" + FileNameFromSys(journal) +
                         "' is in the way and is not a journal file; it is left as it is");
  // ENOENT is tolerated because the journal may vanish between lstat and unlink.
  if (::unlink(journal.c_str()) != 0 && errno != ENOENT) FailCreate(context, errno);
}

// Syncing the folder makes the rename itself durable; a folder that cannot be opened is skipped
// without raising.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// lstat rather than stat, so a link is reported as Link and not as its target; a regular file of
// size zero is EmptyFile.
EntryKind EntryAt(const AnsiString& path) {
  struct stat st {};
  if (::lstat(FileNameToSys(path).c_str(), &st) != 0) return EntryKind::Missing;
  if (S_ISLNK(st.st_mode)) return EntryKind::Link;
  if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
  if (!S_ISREG(st.st_mode)) return EntryKind::Other;
  return st.st_size == 0 ? EntryKind::EmptyFile : EntryKind::File;
}

void RefuseNonTable(const AnsiString& path, EntryKind kind) {
  const AnsiString context = "Table '" + path + "'";
  switch (kind) {
    case EntryKind::Folder:
      throw EDatabaseError(context + " is a folder, not a table file; it is left as it is");
    case EntryKind::Link:
      throw EDatabaseError(context +
                           " is a symbolic link; a table is a plain file and links are not followed");
    case EntryKind::Other:
      throw EDatabaseError(context + " is not a table file; it is left as it is");
    // Missing, EmptyFile and File all pass; callers decide what each means.
    default:
      return;
  }
}

void CreateFileWhole(const AnsiString& path, const std::string& sql) {
  const AnsiString context = "Table '" + path + "'";
  const EntryKind before = EntryAt(path);
  RefuseNonTable(path, before);
  // Past this point only Missing or EmptyFile remains.
  if (before == EntryKind::File) throw EDatabaseError(context + " already exists");

  // The whole file is made in memory first: nothing reaches the disk until it is complete.
  Connection memory;
  memory.OpenMemory(context);
  memory.Exec(sql);
  sqlite3_int64 size = 0;
  // With flags 0, sqlite3_serialize returns an allocated copy of the whole database, to be freed
  // with sqlite3_free; null means no memory.
  std::unique_ptr<unsigned char, decltype(&sqlite3_free)> image(
      sqlite3_serialize(memory.Handle(), "main", &size, 0), &sqlite3_free);
  if (!image) memory.Fail(SQLITE_NOMEM);

  const std::string target = ResolvedSysPath(path);
  const std::string folder = SysFolderOf(target);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = TemporaryName(folder);
    // O_EXCL with O_NOFOLLOW never opens an existing entry or a link; on EEXIST a fresh name is
    // tried, giving up once attempt exceeds 100.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) FailCreate(context, errno);
  }
  try {
    WriteAll(fd, image.get(), size_t(size), context);
    // Synced before renaming, so a table that has its name also has its contents on disk.
    if (::fsync(fd) != 0) FailCreate(context, errno);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) FailCreate(context, errno);
    // The journal goes after the file is complete but before it takes the name, so SQLite never
    // pairs the new file with an old journal.
    RemoveStaleJournal(path, context);
    if (before == EntryKind::EmptyFile) {
      // The empty file holds nothing to keep; the new table replaces it in one step.
      if (EntryAt(path) != EntryKind::EmptyFile) throw EDatabaseError(context + " changed while it was made");
      if (::rename(temporary.c_str(), target.c_str()) != 0) FailCreate(context, errno);
    } else if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
      const int error = errno;
      if (error == EEXIST) throw EDatabaseError(context + " already exists");
      // EINVAL or ENOSYS mean the no-replace flag is unsupported; any other error raises.
      if (error != EINVAL && error != ENOSYS) FailCreate(context, error);
      // A file system without the no-replace rename: a link fails on a taken name just as well.
      if (::link(temporary.c_str(), target.c_str()) != 0)
        errno == EEXIST ? throw EDatabaseError(context + " already exists") : FailCreate(context, errno);
      ::unlink(temporary.c_str());
    }
  } catch (...) {
    // fd is set to -1 right after close, so this never closes it twice; unlinking the temporary
    // does no harm if it is already gone.
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  SyncFolder(folder);
}

[[noreturn]] void Fail(sqlite3* db, int rc, const AnsiString& context) {
  // Extended codes are masked to their primary code: SQLITE_BUSY_SNAPSHOT (517) & 0xff gives
  // SQLITE_BUSY (5).
  const int primary = rc & 0xff;
  switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      throw EDatabaseError(context + " is locked by another user");
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw EDatabaseError(context + " is corrupt or not a table file");
    case SQLITE_READONLY:
      throw EDatabaseError(context + " is read-only");
    case SQLITE_FULL:
      throw EDatabaseError("Cannot write " + context + ": the disk is full");
    case SQLITE_CANTOPEN:
      throw EDatabaseError("Cannot open " + context);
    default: {
      // With a handle the connection's last message is used, otherwise SQLite's generic text for
      // rc.
      const char* detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      // Its text may name a table or a column: spelled as names are, so the name shows whole.
      throw EDatabaseError(context + ": " + Utf8ToAnsiName(detail ? detail : sqlite3_errstr(rc)));
    }
  }
}

// Each double quote is doubled: a"b becomes "a""b".
std::string QuoteIdent(const AnsiString& name) {
  std::string out = "\"";
  for (char c : AnsiNameToUtf8(name)) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// --- statements ---------------------------------------------------------------------------------

Statement::Statement(Statement&& o) noexcept : stmt_(o.stmt_), context_(std::move(o.context_)) {
  // The source gives up its handle so that its destructor finalizes nothing.
  o.stmt_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    // The handle already held is finalized before it is replaced; finalizing null does nothing.
    sqlite3_finalize(stmt_);
    stmt_ = o.stmt_;
    context_ = std::move(o.context_);
    o.stmt_ = nullptr;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::BindInt(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }

void Statement::Bind(int index, ColumnKind kind, const Value& value) {
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt_, index);
  } else if (const auto* i = std::get_if<int64_t>(&value)) {
    // An integer bound to a Real column is passed as a double.
    rc = kind == ColumnKind::Real ? sqlite3_bind_double(stmt_, index, double(*i))
                                  : sqlite3_bind_int64(stmt_, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_, index, *d);
  } else {
    const std::string& bytes = std::get<std::string>(value);
    switch (kind) {
      case ColumnKind::AnsiText: {
        std::string utf8 = AnsiToUtf8(bytes);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // at the end of this block.
        rc = sqlite3_bind_text64(stmt_, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
      case ColumnKind::Blob:
        rc = sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
        break;
      default:
        rc = sqlite3_bind_text64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
  }
  if (rc != SQLITE_OK) Fail(sqlite3_db_handle(stmt_), rc, context_);
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  sqlite3* db = sqlite3_db_handle(stmt_);
  // The statement must not keep a half-finished transaction's locks alive.
  sqlite3_reset(stmt_);
  Fail(db, rc, context_);
}

void Statement::Reset() {
  sqlite3_reset(stmt_);
  // Clearing the bindings as well leaves every parameter null until it is bound again.
  sqlite3_clear_bindings(stmt_);
}

int Statement::ColumnCount() const { return sqlite3_column_count(stmt_); }

Value Statement::Column(int col, ColumnKind kind) const {
  // A null is returned as monostate whatever kind is asked.
  if (sqlite3_column_type(stmt_, col) == SQLITE_NULL) return std::monostate{};
  switch (kind) {
    case ColumnKind::Integer:
      return int64_t(sqlite3_column_int64(stmt_, col));
    case ColumnKind::Real:
      return sqlite3_column_double(stmt_, col);
    case ColumnKind::Blob: {
      const void* p = sqlite3_column_blob(stmt_, col);
      return std::string(static_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col)));
    }
    case ColumnKind::AnsiText:
    case ColumnKind::Utf8Text: {
      const unsigned char* p = sqlite3_column_text(stmt_, col);
      std::string utf8(reinterpret_cast<const char*>(p), size_t(sqlite3_column_bytes(stmt_, col)));
      return kind == ColumnKind::AnsiText ? Utf8ToAnsi(utf8) : utf8;
    }
  }
  // Reached only for a kind outside the listed ones.
  return std::monostate{};
}

AnsiString Statement::NameValue(int col) const {
  const Value utf8 = Column(col, ColumnKind::Utf8Text);
  // Only a null column yields an empty name.
  return std::holds_alternative<std::string>(utf8) ? Utf8ToAnsiName(std::get<std::string>(utf8))
                                                   : AnsiString();
}

Value Statement::ColumnAsStored(int col) const {
  // The kind follows the value's stored type; text is read as AnsiText and so converted to
  // single-byte.
  switch (sqlite3_column_type(stmt_, col)) {
    case SQLITE_INTEGER:
      return Column(col, ColumnKind::Integer);
    case SQLITE_FLOAT:
      return Column(col, ColumnKind::Real);
    case SQLITE_TEXT:
      return Column(col, ColumnKind::AnsiText);
    case SQLITE_BLOB:
      return Column(col, ColumnKind::Blob);
    default:
      return std::monostate{};
  }
}

// --- connections --------------------------------------------------------------------------------

void Connection::Open(const AnsiString& path, bool create, bool bare) {
  // Closing first releases any file this connection already holds.
  Close();
  AnsiString context = "Table '" + path + "'";
  const EntryKind kind = EntryAt(path);
  // RefuseNonTable passes Missing, so a missing file is refused here unless create is set.
  if (kind == EntryKind::Missing && !create) throw EDatabaseError(context + " does not exist");
  RefuseNonTable(path, kind);
  int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW | (create ? SQLITE_OPEN_CREATE : 0);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(ResolvedSysPath(path).c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed before raising.
    sqlite3_close(db);
    sqlstore::Fail(nullptr, rc, context);
  }
  db_ = db;
  context_ = context;
  // With extended codes off, every result code reaching Fail is a primary code.
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (bare) return;
  // Rollback journal, synced on every commit: a posted record survives a crash, and no
  // companion file stays beside the table between transactions.
  try {
    Exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
  } catch (...) {
    Close();
    throw;
  }
}

void Connection::OpenMemory(const AnsiString& context) {
  Close();
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    sqlstore::Fail(nullptr, rc, context);
  }
  db_ = db;
  context_ = context;
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

void Connection::Close() {
  // sqlite3_close_v2 defers the real close until statements still unfinalized are finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Connection::Exec(const std::string& sql) {
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) sqlstore::Fail(db_, rc, context_);
}

Statement Connection::Prepare(const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  // Only the first statement of sql is prepared; any text after it is ignored.
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    sqlstore::Fail(db_, rc, context_);
  }
  return Statement(stmt, context_);
}

void Connection::Fail(int rc) const { sqlstore::Fail(db_, rc, context_); }

}  // namespace sqlstore
