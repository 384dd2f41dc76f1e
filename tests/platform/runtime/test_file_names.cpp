// File names beyond code page 1252: every name the system holds comes back to it unchanged, names
// within the page keep the bytes they always had, and the screen shows the characters.  Then the
// program's kinds of file work in folders so named.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "tests/platform/runtime/TestFolder.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/HomeFolder.h"
#include "tests/support/SaveFaults.h"

namespace {

namespace fs = std::filesystem;

TEST(FileNamesBeyondTheCodePage, EveryNameRoundTripsAndNamesWithinThePageKeepTheirBytes) {
  struct Case {
    std::string sys;
    std::u16string shown;
    bool withinPage;
  } cases[] = {
      {"Config.dat", u"Config.dat", true},
      {"M\xC3\xBCller \xE2\x82\xAC", u"M\u00FCller \u20AC", true},  // ü and € are in the page
      {"\xC5\x82ukasz", u"\u0142ukasz", false},
      {"\xE6\x97\xA5", u"\u65E5", false},
      {"\xF0\x9F\x94\x8B.PAR", u"\U0001F50B.PAR", false},  // beyond 16 bits
      {"a\xC2\x81"
       "b",
       u"a\u0081b", false},                            // the escape's own character
      {"x\xFFy", u"x\uFFFDy", false},                  // no UTF-8
      {"\xE2\x82", u"\uFFFD\uFFFD", false},            // cut short
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},  // an encoded surrogate
      {"\xC0\xAF", u"\uFFFD\uFFFD", false},            // overlong "/"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sys);
    const AnsiString name = FileNameFromSys(c.sys);
    EXPECT_EQ(FileNameToSys(name), c.sys);
    EXPECT_EQ(AnsiNameToWide(name), c.shown);
    if (c.withinPage) {
      EXPECT_EQ(name, Utf8ToAnsi(c.sys)) << "stored names keep their bytes";
    }
    // Nothing a name part means ("/", ".", wildcards) comes out of an escape.
    auto marks = [](const std::string& s) {
      return std::count_if(s.begin(), s.end(),
                           [](char ch) { return ch == '/' || ch == '.' || ch == '*' || ch == '?'; });
    };
    EXPECT_EQ(marks(name), marks(c.sys));
  }
}

// Only the spelling the writer writes is read as an escape: any other text is the page's own
// characters, so one file has one program spelling.  A raw byte is written as an escape only
// where it begins no UTF-8 with the raw bytes after it.
TEST(FileNamesBeyondTheCodePage, SpellingsTheWriterNeverWritesAreThePagesOwnCharacters) {
  const std::string u81 = "\xC2\x81";  // the page's byte 0x81 as the system holds it
  auto e = [](const char* digits) { return AnsiString(1, kNameEscape) + digits; };
  const struct Case {
    AnsiString spelled;
    std::string sys;
  } cases[] = {
      {e(""), u81},
      {e("0065E"), u81 + "0065E"},    // cut short
      {e("0065e5"), u81 + "0065e5"},  // lower-case digits
      {e("0000E9"), u81 + "0000E9"},  // the page has it
      {e("00008D"), u81 + "00008D"},  // the page has it (undefined, kept)
      {e("000041"), u81 + "000041"},
      {e("00D800"), u81 + "00D800"},                    // a surrogate
      {e("00DC7F"), u81 + "00DC7F"},                    // a "raw" byte within ASCII
      {e("110000"), u81 + "110000"},                    // beyond Unicode
      {e("00DCC3") + e("00DCA9"), u81 + "00DCC3\xA9"},  // together "\xC3\xA9", the page's é
      {e("00DCE2") + e("00DC82") + e("00DCAC"), u81 + "00DCE2\x82\xAC"},  // together €
      {e("00DCF0") + e("00DC9F") + e("00DC94") + e("00DC8B"), u81 + "00DCF0\x9F\x94\x8B"},
      // Written as they stand: no UTF-8 together, or none after them that the writer writes.
      {e("00DCC3") + e("00dca9"), "\xC3" + u81 + "00dca9"},
      {e("00DCC3") + e("0000E9"), "\xC3" + u81 + "0000E9"},
      {e("00DCC3") + e("00DCC3") + e("00DCA9"), "\xC3" + u81 + "00DCC3\xA9"},
      {e("00DCED") + e("00DCA0") + e("00DC80"), "\xED\xA0\x80"},  // an encoded surrogate
      {e("00DCA9") + e("00DCC3"), "\xA9\xC3"},
      {e("000081") + e("0065E5"), u81 + "\xE6\x97\xA5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sys);
    EXPECT_EQ(FileNameToSys(c.spelled), c.sys);
    EXPECT_EQ(AnsiNameToWide(c.spelled), Utf8ToWide(c.sys)) << "the screen shows what the name is";
    const WideString widened = AnsiToWide(c.spelled);
    for (size_t i = 0; i < c.spelled.size(); ++i)
      EXPECT_EQ(ShownNameEscapeAt(widened, i), ShownNameEscapeAt(c.spelled, i)) << "widened, at " << i;
    // The writer's spelling differs only in spelling the page's byte 0x81 as its escape.
    auto ownByte = [&](AnsiString s) {
      for (size_t at = 0; (at = s.find(e("000081"), at)) != AnsiString::npos; ++at) s.erase(at + 1, 6);
      return s;
    };
    EXPECT_EQ(ownByte(FileNameFromSys(c.sys)), ownByte(c.spelled));
  }
}

// The program's kinds of file in a folder so named: settings saved durably and found again with
// any spelling of case, a text file, a stream, a listing, a folder made below it, and the
// cleanup of a save through a link, which looks in that folder and nowhere else.
TEST(FileNamesBeyondTheCodePage, FilesInForeignFoldersAreWhereTheNameSays) {
  TestFolder dir;
  fs::create_directories(dir.Path("?"));
  const fs::path wrongPlace = save_faults::DeadSaveTemp(dir.Path("?"), "Config.dat");
  for (const TForeignName& n : ForeignFolderNames()) {
    SCOPED_TRACE(n.Language);
    const fs::path sysFolder = fs::path(dir.Path()) / n.Sys;
    fs::create_directories(sysFolder);
    const AnsiString folder = FileNameFromSys(sysFolder.string());
    ASSERT_TRUE(DirectoryExists(folder));

    SaveFileDurably(folder + "/Config.dat", "settings");
    EXPECT_EQ(save_faults::FileBytes(sysFolder / "Config.dat"), "settings");
    TFilenameCaseMatch match;
    EXPECT_EQ(ExpandFileNameCase(folder + "/CONFIG.DAT", match), folder + "/Config.dat");
    EXPECT_EQ(match, mfExactMatch);

    TextFile text;
    AssignFile(text, folder + "/English.lng");
    Rewrite(text);
    WriteLn(text, "Voltage");
    CloseFile(text);
    AssignFile(text, folder + "/English.lng");
    Reset(text);
    AnsiString line;
    ReadLn(text, line);
    CloseFile(text);
    EXPECT_EQ(line, "Voltage");
    {
      TFileStream stream(folder + "/PowerType.dat", fmCreate);
      stream.WriteBuffer("type", 4);
    }
    EXPECT_TRUE(fs::exists(sysFolder / "PowerType.dat"));

    ASSERT_TRUE(ForceDirectories(folder + "/db"));
    EXPECT_TRUE(fs::is_directory(sysFolder / "db"));
    TSearchRec rec;
    std::vector<std::string> listed;
    ASSERT_EQ(FindFirst(IncludeTrailingPathDelimiter(dir.Path()) + "*", faDirectory, rec), 0);
    do listed.push_back(FileNameToSys(rec.Name));
    while (FindNext(rec) == 0);
    FindClose(rec);
    EXPECT_NE(std::find(listed.begin(), listed.end(), n.Sys), listed.end());

    // Saved through a link from elsewhere: the cleanup is in the folder the file is in.
    const fs::path dead = save_faults::DeadSaveTemp(sysFolder, "report.pdf");
    const fs::path link = fs::path(dir.Path()) / "link.pdf";
    fs::remove(link);
    std::ofstream(sysFolder / "report.pdf") << "earlier";
    fs::create_symlink(sysFolder / "report.pdf", link);
    SaveFileDurably(link.string(), "pdf");
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_EQ(save_faults::FileBytes(sysFolder / "report.pdf"), "pdf");
  }
  EXPECT_TRUE(fs::exists(wrongPlace)) << "a folder named \"?\" is nobody's save folder here";
}

// The program copied into a folder so named finds its own folder: this test program, started
// again from such a folder, writes a file beside itself.
TEST(FileNamesBeyondTheCodePage, TheProgramFindsItsFolder) {
  if (std::getenv("PL_PROGRAM_FOLDER_PROBE")) {
    SaveFileDurably(ProgramFile("probe.txt"), ProgramFolder());
    return;
  }
  TestFolder dir;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  for (const TForeignName& n : ForeignFolderNames()) {
    SCOPED_TRACE(n.Language);
    const fs::path folder = fs::path(dir.Path()) / n.Sys / "app";
    fs::create_directories(folder);
    const fs::path copy = folder / "probe";
    std::error_code linked;
    fs::create_hard_link(self, copy, linked);
    if (linked) fs::copy_file(self, copy);
    std::string program = copy.string();
    std::string filter = "--gtest_filter=FileNamesBeyondTheCodePage.TheProgramFindsItsFolder";
    char* argv[] = {program.data(), filter.data(), nullptr};
    std::vector<std::string> env = {"PL_PROGRAM_FOLDER_PROBE=1"};
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(save_faults::FileBytes(folder / "probe.txt"), FileNameFromSys(folder.string()));
  }
}

// The folders a session finds: its documents folder named in the user's language, the settings
// folder, the current folder.
TEST(FileNamesBeyondTheCodePage, TheUsersFoldersKeepTheirNames) {
  TestFolder dir;
  for (const TForeignName& n : ForeignFolderNames()) {
    SCOPED_TRACE(n.Language);
    const fs::path home = fs::path(dir.Path()) / (n.Sys + "-home");
    fs::create_directories(home / ".config");
    fs::create_directories(home / n.Sys);
    std::ofstream(home / ".config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/" << n.Sys << "\"\n";
    THomeFolder homeScope(home);
    const AnsiString documents = UserDocumentsFolder();
    EXPECT_EQ(FileNameToSys(documents), (home / n.Sys).string());

    setenv("PL_CONFIG_DIR", (home / "cfg").c_str(), 1);
    EXPECT_EQ(FileNameToSys(UserConfigFolder()), (home / "cfg").string());
    unsetenv("PL_CONFIG_DIR");

    const AnsiString before = GetCurrentDir();
    ASSERT_TRUE(SetCurrentDir(documents));
    EXPECT_EQ(GetCurrentDir(), documents);
    EXPECT_EQ(ExpandFileName("a.PAR"), documents + "/a.PAR");
    SetCurrentDir(before);
  }
}

}  // namespace
