/*
 * Tests file-name helpers, directory search, creating, renaming and deleting files, durable
 * saving, case-folded lookup, user folders taken from the environment, error-message parsing and
 * line-based text files. Most tests work inside a TestFolder and build names with its Path.
 * WriteBytes writes a file with exactly the given bytes. EnvScope sets or unsets an environment
 * variable for one scope and afterwards restores whatever was there before.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "tests/platform/runtime/TestFolder.h"

namespace {

void WriteBytes(const std::string& name, const std::string& bytes) {
  // Binary mode writes the bytes without newline translation, so line-ending tests see exactly the
  // given CR and LF.
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

// Sets an environment variable for the life of a scope.
class EnvScope {
 public:
  // The old value is copied into a string because the pointer getenv returns may not stay valid
  // after setenv. name_ keeps only the pointer, so the name must outlive the scope; the callers
  // pass literals.
  EnvScope(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // The variable is restored if it existed before and unset otherwise, so an EnvScope that sets a
  // variable which was absent leaves it absent again.
  ~EnvScope() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// ExtractFilePath keeps the trailing delimiter and ExtractFileDir drops it, except that "/" stays
// "/". The extension is taken only from the name after the last delimiter, so "a.b/c" has none.
// For "run.1.DB" it starts at the last dot.
TEST(FileNameTest, PartsOfNames) {
  struct Case {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
    const char* changed;  // ChangeFileExt(name, ".par")
  };
  const Case cases[] = {
      {"/opt/app/Config.dat", "/opt/app/", "/opt/app", "Config.dat", ".dat", "/opt/app/Config.par"},
      {"/Config", "/", "/", "Config", "", "/Config.par"},
      {"a.b/c", "a.b/", "a.b", "c", "", "a.b/c.par"},
      {"run.1.DB", "", "", "run.1.DB", ".DB", "run.1.par"},
      {"dir/", "dir/", "dir", "", "", "dir/.par"},
      {"//x", "//", "//", "x", "", "//x.par"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    EXPECT_EQ(ChangeFileExt(c.name, ".par"), c.changed) << c.name;
  }
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");

  // The dots are resolved as text: "." is dropped, ".." removes the segment before it and stays at
  // "/" at the root, doubled slashes collapse and a trailing slash is kept.
  const std::pair<const char*, const char*> expanded[] = {
      {"/a/./b/../c", "/a/c"}, {"/a//b/", "/a/b/"}, {"/..", "/"}, {"/a/b/..", "/a"}};
  for (auto [in, out] : expanded) EXPECT_EQ(ExpandFileName(in), out) << in;
  // A relative name is placed under the current folder.
  EXPECT_EQ(ExpandFileName("x.txt"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x.txt");
}

TEST(FileNameTest, MasksCompareWithoutCase) {
  struct Case {
    const char* name;
    const char* mask;
    bool matches;
  };
  // "*" matches any run, empty included, and "?" exactly one character, so "ac.txt" fails "a?c.*".
  // "*.*" still takes a name with no dot, and an empty mask matches no non-empty name.
  const Case cases[] = {
      {"GoNG.DB", "*.db", true},  {"GoNG.DBX", "*.db", false}, {"Makefile", "*.*", true},
      {"Makefile", "*", true},    {"abc", "abc.*", true},      {"abc.txt", "a?c.*", true},
      {"ac.txt", "a?c.*", false}, {"a.b.c", "*.c", true},      {"", "*", true},
      {"x", "", false},           {"ab", "*b*", true},         {"aXbYc", "a*b*c", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
}

TEST(FileSystemTest, FindFirstListsWhatTheAttributesAdmit) {
  TestFolder dir;
  WriteBytes(dir.Path("a.DB"), "12345");
  WriteBytes(dir.Path("b.db"), "");
  WriteBytes(dir.Path(".hidden.db"), "");
  WriteBytes(dir.Path("c.txt"), "");
  std::filesystem::create_directory(dir.Path("sub.db"));

  // The names are sorted here, so these checks ignore the order FindFirst gives; the next test
  // checks that order.
  auto find = [&](const std::string& mask, int32_t attr) {
    std::vector<std::string> names;
    TSearchRec rec;
    for (int32_t r = FindFirst(dir.Path(mask), attr, rec); r == 0; r = FindNext(rec))
      names.push_back(rec.Name);
    FindClose(rec);
    std::sort(names.begin(), names.end());
    return names;
  };
  using V = std::vector<std::string>;
  // With attribute 0 only plain files are listed: no folders and no name beginning with a dot.
  // faDirectory adds folders, and faAnyFile adds ".", ".." and the hidden file.
  EXPECT_EQ(find("*.*", 0), (V{"a.DB", "b.db", "c.txt"}));
  EXPECT_EQ(find("*.db", 0), (V{"a.DB", "b.db"}));
  EXPECT_EQ(find("*.db", faDirectory), (V{"a.DB", "b.db", "sub.db"}));
  EXPECT_EQ(find("*.*", faAnyFile), (V{".", "..", ".hidden.db", "a.DB", "b.db", "c.txt", "sub.db"}));

  TSearchRec rec;
  ASSERT_EQ(FindFirst(dir.Path("a.*"), faAnyFile, rec), 0);
  EXPECT_EQ(rec.Size, 5);
  EXPECT_EQ(rec.Attr & faDirectory, 0);
  EXPECT_NE(rec.Time, 0);
  // Non-zero results end a search. The test fixes one code for a search with nothing left, one for
  // a mask with no match in an existing folder, and one for a folder that does not exist.
  EXPECT_EQ(FindNext(rec), 18);
  FindClose(rec);
  EXPECT_EQ(FindFirst(dir.Path("*.xyz"), faAnyFile, rec), 2);
  EXPECT_EQ(FindFirst(dir.Path("nowhere/*.*"), faAnyFile, rec), 3);
}

// A folder lists in name order without regard to case, whatever order the disk keeps: the letters
// of every script folded to upper case, names alike that way in byte order.
TEST(FileSystemTest, FindFirstListsInNameOrderWithoutRegardToCase) {
  TestFolder dir;
  // As the system spells them, in the order they are to come.
  const std::vector<std::string> ordered = {
      // "_" follows the letters, as in upper case; names alike but for case by their bytes.
      "Alpha", "GoNG", "GoNGa", "GoNG_1", "RUN1", "run1", "RUN10", "Run2",
      // No UTF-8: both shown as U+FFFD, so by their bytes.
      "y\xFE", "y\xFF",
      // äa, Äb; ωa, Ωb; and two letters beyond 16 bits.
      "\u00E4a", "\u00C4b", "\u03C9a", "\u03A9b", "\U00010428a", "\U00010400b"};
  // Made in an order of their own, neither the names' nor its reverse.
  for (size_t i = 0; i < ordered.size(); ++i) WriteBytes(dir.Path(ordered[i * 7 % ordered.size()]), "");
  std::vector<std::string> listed;
  TSearchRec rec;
  // Names go to the search in system form and come back converted; they are not sorted, since the
  // order FindFirst gives is what is tested.
  for (int32_t r = FindFirst(FileNameFromSys(dir.Path()) + "/*", 0, rec); r == 0; r = FindNext(rec))
    listed.push_back(FileNameToSys(rec.Name));
  FindClose(rec);
  EXPECT_EQ(listed, ordered);
}

TEST(FileSystemTest, CreateRenameDeleteAndAge) {
  TestFolder dir;
  AnsiString deep = dir.Path("db/x/y");
  // The trailing slash is accepted and every missing level is created.
  EXPECT_TRUE(ForceDirectories(deep + "/"));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_FALSE(FileExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));  // already there
  EXPECT_THROW(ForceDirectories(""), EInOutError);
  EXPECT_FALSE(CreateDir(deep));
  EXPECT_TRUE(RemoveDir(deep));

  WriteBytes(dir.Path("old"), "old");
  WriteBytes(dir.Path("taken"), "taken");
  EXPECT_FALSE(RenameFile(dir.Path("old"), dir.Path("taken")));  // never replaces
  EXPECT_EQ(ReadBytes(dir.Path("taken")), "taken");
  EXPECT_TRUE(RenameFile(dir.Path("old"), dir.Path("new")));
  EXPECT_TRUE(FileExists(dir.Path("new")));
  EXPECT_FALSE(FileExists(dir.Path("old")));

  // The one-argument form signals a missing file with -1; the other form returns false and fills
  // the TDateTime only on success.
  EXPECT_EQ(FileAge(dir.Path("gone")), -1);
  TDateTime age;
  ASSERT_TRUE(FileAge(dir.Path("new"), age));
  EXPECT_NEAR(age, Now(), 1.0 / 24);
  int32_t packed = FileAge(dir.Path("new"));
  // The test reads the year as the bits above 25 plus 1980.
  EXPECT_GE((packed >> 25) + 1980, 2024);
  EXPECT_TRUE(DeleteFile(dir.Path("new")));
  EXPECT_FALSE(DeleteFile(dir.Path("new")));
}

TEST(FileSystemTest, SaveFileDurablyReplacesWholeOrNotAtAll) {
  TestFolder dir;
  AnsiString name = dir.Path("settings.ini");
  WriteBytes(name, "old content");
  // The mode is set apart from the default so the check below shows the replacement kept the
  // original's permissions.
  chmod(name.c_str(), 0640);
  SaveFileDurably(name, "new");
  EXPECT_EQ(ReadBytes(name), "new");
  struct stat st {};
  stat(name.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Exactly one entry remains in the folder, the saved file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
  EXPECT_THROW(SaveFileDurably(dir.Path("missing/x.ini"), "x"), EFCreateError);
}

TEST(FileSystemTest, CaseFoldedLookup) {
  TestFolder dir;
  std::filesystem::create_directory(dir.Path("Db"));
  WriteBytes(dir.Path("Db/GoNG.DB"), "");
  WriteBytes(dir.Path("Db/twin"), "");
  WriteBytes(dir.Path("Db/TWIN"), "");
  struct Case {
    std::string asked;
    std::string found;
    TFilenameCaseMatch match;
  };
  // Each part of the path is matched without regard to case. Two entries that differ only in case
  // make the result ambiguous. Where no entry exists ("new"), the rest is kept as asked and the
  // result is mfNoMatch.
  const Case cases[] = {
      {dir.Path("db/gong.db"), dir.Path("Db/GoNG.DB"), mfExactMatch},
      {dir.Path("DB/GoNG.DB"), dir.Path("Db/GoNG.DB"), mfExactMatch},
      {dir.Path("db/Twin"), dir.Path("Db/TWIN"), mfAmbiguous},
      {dir.Path("db/twin"), dir.Path("Db/twin"), mfAmbiguous},
      {dir.Path("dB/new/Run1.db"), dir.Path("Db/new/Run1.db"), mfNoMatch},
  };
  for (const Case& c : cases) {
    TFilenameCaseMatch match;
    EXPECT_EQ(ExpandFileNameCase(c.asked, match), c.found) << c.asked;
    EXPECT_EQ(match, c.match) << c.asked;
  }
  EXPECT_EQ(ExtractFileDir(ProgramFile("x")), ProgramFolder());
  EXPECT_TRUE(DirectoryExists(ProgramFolder()));
}

TEST(FileSystemTest, UserConfigFolderIsMadeOnDemand) {
  TestFolder dir;
  {
    EnvScope config("PL_CONFIG_DIR", dir.Path("cfg/").c_str());
    // PL_CONFIG_DIR wins, loses its trailing slash and is created if missing.
    EXPECT_EQ(UserConfigFolder(), dir.Path("cfg"));
    EXPECT_TRUE(DirectoryExists(dir.Path("cfg")));
  }
  // Unsetting PL_CONFIG_DIR for the rest of the test lets the lookups reach XDG_CONFIG_HOME and
  // then HOME, each with rz4180 appended.
  EnvScope config("PL_CONFIG_DIR", nullptr);
  {
    EnvScope xdg("XDG_CONFIG_HOME", dir.Path("xdg").c_str());
    EXPECT_EQ(UserConfigFolder(), dir.Path("xdg/rz4180"));
  }
  EnvScope xdg("XDG_CONFIG_HOME", nullptr);
  EnvScope home("HOME", dir.Path("home").c_str());
  EXPECT_EQ(UserConfigFolder(), dir.Path("home/.config/rz4180"));
}

// The folder saves are offered first: the folder list's documents entry when that folder is
// there, else ~/Documents, else the home folder.
TEST(FileSystemTest, UserDocumentsFolderFollowsTheFolderList) {
  TestFolder dir;
  const std::string home = dir.Path("home");
  std::filesystem::create_directories(home + "/.config");
  std::filesystem::create_directories(home + "/Dokumente");
  std::filesystem::create_directories(dir.Path("elsewhere"));
  EnvScope homeScope("HOME", home.c_str());
  // With XDG_CONFIG_HOME unset, the list is read from HOME/.config.
  EnvScope xdg("XDG_CONFIG_HOME", nullptr);
  struct Case {
    std::string list;  // empty: no list
    bool documents;    // ~/Documents exists
    // $HOME is replaced only as a whole word, so "$HOMEWORK" is not. A trailing slash is dropped,
    // and comments, CR LF and leading spaces are tolerated. Relative paths are refused. An entry
    // naming a missing folder, or the home folder itself, falls back to ~/Documents when that
    // exists and otherwise to the home folder.
    std::string expected;
  } cases[] = {
      {"", false, home},
      {"", true, home + "/Documents"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", true,
       home + "/Dokumente"},
      {"# comment\r\n  XDG_DOCUMENTS_DIR=\"$HOME/Dokumente/\"\r\n", false, home + "/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"" + dir.Path("elsewhere") + "\"\n", false, dir.Path("elsewhere")},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Missing\"\n", true, home + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", true, home + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"relative/path\"\n", false, home},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK\"\n", false, home},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.empty() ? "(no list)" : c.list);
    // The list and ~/Documents are reset on every case, so nothing carries over from the case
    // before.
    std::filesystem::remove(home + "/.config/user-dirs.dirs");
    if (!c.list.empty()) WriteBytes(home + "/.config/user-dirs.dirs", c.list);
    c.documents ? (void)std::filesystem::create_directories(home + "/Documents")
                : (void)std::filesystem::remove(home + "/Documents");
    EXPECT_EQ(UserDocumentsFolder(), c.expected);
  }
  // The list lives where XDG_CONFIG_HOME says.
  std::filesystem::create_directories(dir.Path("cfg"));
  WriteBytes(dir.Path("cfg/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EnvScope moved("XDG_CONFIG_HOME", dir.Path("cfg").c_str());
  EXPECT_EQ(UserDocumentsFolder(), home + "/Dokumente");
}

TEST(FileSystemTest, FileErrorReasonLeavesTheNameOut) {
  const struct {
    const char *message, *reason;
  } cases[] = {
      {"Cannot create file \"/a/b. c.pdf\". No space left on device.", "No space left on device"},
      {"Cannot open file \"x\". Permission denied", "Permission denied"},
      {"Model table too short: no count", "Model table too short: no count"},
  };
  // The reason is the text after the quoted name, without its final period, so the ". " inside the
  // name does not split it. A message with no quoted name comes back whole.
  for (const auto& c : cases) EXPECT_EQ(FileErrorReason(c.message), c.reason) << c.message;
}

// ---------------------------------------------------------------- text files

TEST(TextFileTest, LinesEndAtCrLfLfOrCr) {
  TestFolder dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // CR LF, LF and a lone CR each end a line, so "\r\r" yields an empty line. Quotes do not join
  // lines, a last line without an ending is still read, and an empty file gives no lines.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\rc", {"a", "b", "", "c"}},
      {"x;\"two\nlines\"\r\n", {"x;\"two", "lines\""}},
      {"", {}},
      {std::string(65535, 'x') + "\r\nend", {std::string(65535, 'x'), "end"}},  // CR LF split by the buffer
  };
  AnsiString name = dir.Path("t.txt");
  for (const Case& c : cases) {
    WriteBytes(name, c.bytes);
    TextFile f;
    AssignFile(f, name);
    Reset(f);
    std::vector<std::string> lines;
    while (!Eof(f)) {
      AnsiString s;
      ReadLn(f, s);
      lines.push_back(s);
    }
    CloseFile(f);
    EXPECT_EQ(lines, c.lines) << c.bytes.substr(0, 20);
  }
}

TEST(TextFileTest, WritingAppendingAndErrors) {
  TestFolder dir;
  AnsiString name = dir.Path("out.txt");
  TextFile f;
  AssignFile(f, name);
  // Write adds no line ending, so "tw" and "o" join into one line, and each WriteLn ends with CR
  // LF.
  Rewrite(f);
  WriteLn(f, "one");
  Write(f, "tw");
  WriteLn(f, "o");
  // A file opened by Rewrite is at its end and refuses ReadLn with error 104.
  EXPECT_TRUE(Eof(f));
  try {
    AnsiString s;
    ReadLn(f, s);
    ADD_FAILURE();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 104);
  }
  CloseFile(f);
  // Append reopens the closed file and writes after the existing content.
  Append(f);
  WriteLn(f, "three");
  CloseFile(f);
  EXPECT_EQ(ReadBytes(name), "one\r\ntwo\r\nthree\r\n");

  struct Case {
    AnsiString name;
    int32_t code;
    const char* message;
  };
  const Case cases[] = {
      {dir.Path("missing.txt"), 2, "File not found"},
      {dir.Path("nowhere/missing.txt"), 3, "Path not found"},
      {dir.Path(""), 5, "File access denied"},
  };
  for (const Case& c : cases) {
    TextFile g;
    AssignFile(g, c.name);
    try {
      Reset(g);
      ADD_FAILURE() << c.name;
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, c.code) << c.name;
      EXPECT_EQ(e.Message, c.message) << c.name;
    }
    try {
      // Once Reset has failed the file is not open, and closing it raises error 103.
      CloseFile(g);
      ADD_FAILURE();
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, 103);
    }
  }
}

}  // namespace
