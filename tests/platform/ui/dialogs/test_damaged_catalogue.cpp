// A damaged message catalogue: the C library's loader follows the header's offsets wherever they
// point, so a catalogue that fails the check is never bound and the boxes speak English.  Each
// damaged form is the program's own German catalogue with one fault; the end-to-end cases run
// this program again from a folder of its own holding the damaged catalogue.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <libintl.h>
#include <locale.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/display/Display.h"
#include "platform/runtime/MessageCatalogue.h"
#include "platform/runtime/Sanitizers.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

uint32_t Word(const std::string& d, size_t at) {
  uint32_t w;
  std::memcpy(&w, d.data() + at, 4);
  return w;
}

void SetWord(std::string& d, size_t at, uint32_t w) { std::memcpy(d.data() + at, &w, 4); }

// The same catalogue in the other byte order: every header and table word turned round.
std::string Swapped(std::string d) {
  const uint32_t count = Word(d, 8), orig = Word(d, 12), trans = Word(d, 16), size = Word(d, 20),
                 hash = Word(d, 24);
  auto turn = [&](size_t at) { SetWord(d, at, __builtin_bswap32(Word(d, at))); };
  for (size_t at = 0; at < 28; at += 4) turn(at);
  for (uint32_t i = 0; i < count * 2; ++i) turn(orig + i * 4), turn(trans + i * 4);
  for (uint32_t i = 0; i < size; ++i) turn(hash + i * 4);
  return d;
}

// The catalogue written anew (without a hash table) with its header entry changed by Edit and
// its original, the empty text, replaced by Id (the loader's strcmp finds any that begins with a
// NUL as the empty text).
std::string WithHeader(const std::string& d, const std::function<std::string(std::string)>& Edit,
                       const std::string& Id = "") {
  const uint32_t count = Word(d, 8), orig = Word(d, 12), trans = Word(d, 16);
  std::string strings, table(28 + count * 16, '\0');
  const uint32_t stringsAt = 28 + count * 16;
  for (uint32_t side = 0; side < 2; ++side)
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t at = (side ? trans : orig) + i * 8;
      std::string text = d.substr(Word(d, at + 4), Word(d, at));
      if (Word(d, orig + i * 8) == 0) text = side == 1 ? Edit(text) : Id;
      SetWord(table, 28 + (side * count + i) * 8, uint32_t(text.size()));
      SetWord(table, 28 + (side * count + i) * 8 + 4, stringsAt + uint32_t(strings.size()));
      strings += text + '\0';
    }
  const uint32_t header[7] = {0x950412de, 0, count, 28, 28 + count * 8, 0, 0};
  std::memcpy(table.data(), header, sizeof header);
  return table + strings;
}

// The header's charset name made Bytes long: "UTF-8//" and a suffix the converter ignores.
std::string LongCharset(const std::string& d, size_t Bytes) {
  return WithHeader(d, [Bytes](std::string h) {
    const size_t at = h.find("charset=") + 8;
    return h.replace(at, h.find_first_of(" \t\n", at) - at, "UTF-8//" + std::string(Bytes - 7, 'A'));
  });
}

struct TDamage {
  const char* name;
  std::string (*make)(std::string good);
  bool sound;
  // Run through the program in the sanitizer build too (whose starts are slow): the other forms
  // differ from these only in what the check sees, which the check's own test covers.
  bool everyBuild = false;
};

const TDamage kForms[] = {
    {"the catalogue as built", [](std::string d) { return d; }, true, true},
    {"in the other byte order", [](std::string d) { return Swapped(d); }, true},
    {"the damaged repro file",
     [](std::string) { return ReadAll(PL_CATALOGUE_REGRESSIONS "/damaged-header-offset.mo"); }, false, true},
    {"truncated to half", [](std::string d) { return d.substr(0, d.size() / 2); }, false},
    {"truncated within the header", [](std::string d) { return d.substr(0, 20); }, false},
    {"empty", [](std::string) { return std::string(); }, false},
    {"a bad magic number",
     [](std::string d) {
       d[0] ^= 1;
       return d;
     },
     false},
    {"an unknown revision",
     [](std::string d) {
       SetWord(d, 4, 2u << 16);
       return d;
     },
     false},
    {"a string count beyond the tables",
     [](std::string d) {
       SetWord(d, 8, 0x10000000);
       return d;
     },
     false},
    {"the translations' table beyond the end",
     [](std::string d) {
       SetWord(d, 16, uint32_t(d.size()) - 8);
       return d;
     },
     false},
    {"an original string beyond the end",
     [](std::string d) {
       SetWord(d, Word(d, 12) + 5 * 8 + 4, uint32_t(d.size()) + 100);
       return d;
     },
     false},
    {"a translation's length past the end",
     [](std::string d) {
       SetWord(d, Word(d, 16) + 7 * 8, uint32_t(d.size()));
       return d;
     },
     false},
    {"a translation without its closing NUL",
     [](std::string d) {
       const uint32_t at = Word(d, 16) + 3 * 8;
       d[Word(d, at + 4) + Word(d, at)] = 'x';
       return d;
     },
     false},
    {"the hash table beyond the end",
     [](std::string d) {
       SetWord(d, 24, uint32_t(d.size()) - 16);
       return d;
     },
     false},
    {"a hash entry naming no string",
     [](std::string d) {
       SetWord(d, Word(d, 24), Word(d, 8) + 1);
       return d;
     },
     false},
    {"a hash table without an empty slot",
     [](std::string d) {
       for (uint32_t i = 0; i < Word(d, 20); ++i)
         if (Word(d, Word(d, 24) + i * 4) == 0) SetWord(d, Word(d, 24) + i * 4, 1);
       return d;
     },
     false},
    {"written anew without a hash table",
     [](std::string d) { return WithHeader(d, [](std::string h) { return h; }); }, true},
    {"a charset name of 64 bytes", [](std::string d) { return LongCharset(d, 64); }, true},
    {"a charset name of 65 bytes", [](std::string d) { return LongCharset(d, 65); }, false},
    {"a charset name of 9 MiB (also past the file's bound)",
     [](std::string d) { return LongCharset(d, 9u << 20); }, false, true},
    {"the catalogue padded past the file's bound",
     [](std::string d) { return d + std::string(kMaxMessageCatalogueBytes, '\0'); }, false},
    {"a header entry past its bound",
     [](std::string d) {
       return WithHeader(d,
                         [](std::string h) { return h + "X-Note: " + std::string(64u << 10, 'n') + "\n"; });
     },
     false},
    {"the header under an original that begins with a NUL",
     [](std::string d) {
       return WithHeader(
           d, [](std::string h) { return h; }, std::string("\0x", 2));
     },
     true},
    {"the header under an original that begins with a NUL, past its bound",
     [](std::string d) {
       return WithHeader(
           d, [](std::string h) { return h + "X-Note: " + std::string(64u << 10, 'n') + "\n"; },
           std::string("\0x", 2));
     },
     false},
    {"the regression of a header under an original that begins with a NUL",
     [](std::string) { return ReadAll(PL_CATALOGUE_REGRESSIONS "/nul-led-header-entry.mo"); }, false, true},
    {"the charset regression",
     [](std::string) { return ReadAll(PL_CATALOGUE_REGRESSIONS "/long-charset-name.mo"); }, false, true},
    {"a hash table size that is not prime",
     [](std::string d) {
       SetWord(d, 20, Word(d, 20) - 1);
       return d;
     },
     false},
};

TEST(DamagedCatalogue, TheCheckTellsSoundFromDamaged) {
  const std::string good = ReadAll(PL_GERMAN_CATALOGUE);
  ASSERT_GT(good.size(), 1000u);
  for (const TDamage& f : kForms) EXPECT_EQ(MessageCatalogueSound(f.make(good)), f.sound) << f.name;
}

// The child's part: this program from a folder of its own; it says what a box's caption and
// buttons read.
TEST(DamagedCatalogueChild, ShowsABox) {
  if (!std::getenv("PL_DAMAGED_CATALOGUE_CHILD")) GTEST_SKIP() << "run by the test below";
  if (!GetDisplayDriver()) StartDisplay(TDisplayKind::Headless);
  Application->Initialize();
  TForm* box = CreateMessageDialog("?", mtWarning, {mbYes, mbNo});
  std::string said = box->GetCaption();
  for (int32_t i = 0; i < box->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(box->Controls(i))) said += "|" + b->GetCaption();
  box->Free();
  std::printf("said:%s\n", said.c_str());
}

const char* const kGerman = "Warnung|&Ja|&Nein";
const char* const kEnglish = "Warning|&Yes|&No";

// Lays out Folder for a start of this program from it: the program (a link to this program's
// bytes, or a copy), Catalogue as its German catalogue, and a folder for temporary files.
void Lay(const fs::path& folder, const std::string& Catalogue) {
  fs::remove_all(folder);
  fs::create_directories(folder / "locale/de/LC_MESSAGES");
  fs::create_directories(folder / "tmp");
  std::ofstream(folder / "locale/de/LC_MESSAGES/powersupply.mo", std::ios::binary) << Catalogue;
  std::error_code linked;
  fs::create_hard_link(fs::read_symlink("/proc/self/exe"), folder / "program", linked);
  if (linked) fs::copy_file(fs::read_symlink("/proc/self/exe"), folder / "program");
}

// Starts the program laid out in Folder in a session of the locale Lang (a German one unless
// said), as the user Uid when one is given.
pid_t Start(const fs::path& folder, uid_t Uid = uid_t(-1), const char* Lang = "de_DE.UTF-8") {
  const fs::path out = folder / "out.txt", tmp = folder / "tmp", program = folder / "program";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    if (Uid != uid_t(-1) && (::setgroups(0, nullptr) != 0 || ::setgid(Uid) != 0 || ::setuid(Uid) != 0))
      ::_exit(126);
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(v);
    ::setenv("LANG", Lang, 1);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::setenv("PL_DAMAGED_CATALOGUE_CHILD", "1", 1);
    ::execl(program.c_str(), "program", "--gtest_filter=DamagedCatalogueChild.*",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// What the box said, or how the program ended.
std::string Said(const fs::path& folder, pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  const std::string text = ReadAll(folder / "out.txt");
  const size_t at = text.find("said:");
  if (at == std::string::npos) return "exit " + std::to_string(WEXITSTATUS(status));
  return text.substr(at + 5, text.find('\n', at) - at - 5);
}

// The programs run side by side, each from a folder of its own.
TEST(DamagedCatalogue, ADamagedCatalogueLeavesTheBoxesInEnglish) {
  const std::string good = ReadAll(PL_GERMAN_CATALOGUE);
  const fs::path folder = fs::current_path() / "damaged-catalogue";
  fs::remove_all(folder);
  std::vector<pid_t> started;
  for (size_t i = 0; i < std::size(kForms); ++i) {
    if (kAddressSanitizer && !kForms[i].everyBuild) continue;
    Lay(folder / std::to_string(i), kForms[i].make(good));
    started.push_back(Start(folder / std::to_string(i)));
  }
  for (size_t i = 0, run = 0; i < std::size(kForms); ++i) {
    if (kAddressSanitizer && !kForms[i].everyBuild) continue;
    EXPECT_EQ(Said(folder / std::to_string(i), started[run++]), kForms[i].sound ? kGerman : kEnglish)
        << kForms[i].name;
  }
  fs::remove_all(folder);
}

// The loader reads copies of the bytes checked: the catalogue rewritten in place once it was
// checked (as a copy over it or a write into it) is not what the loader reads.
TEST(DamagedCatalogue, TheCatalogueBoundIsTheOneChecked) {
  const std::string good = ReadAll(PL_GERMAN_CATALOGUE);
  const std::string damaged = ReadAll(PL_CATALOGUE_REGRESSIONS "/damaged-header-offset.mo");
  const fs::path folder = fs::current_path() / "catalogue-bound";
  const char* const domain = "catalogue-bound-test";
  const fs::path file = folder / "de/LC_MESSAGES/catalogue-bound-test.mo";
  fs::remove_all(folder);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << good;
  ASSERT_EQ(BindCheckedCatalogues(folder, domain, "de"), TCatalogueBinding::Bound);
  // The copies lie in a folder of this process's own.
  const fs::path bound = bindtextdomain(domain, nullptr);
  EXPECT_NE(bound.string().find("powersupply-texts-"), std::string::npos) << bound;
  EXPECT_EQ(fs::status(bound.parent_path()).permissions(), fs::perms::owner_all);
  {
    std::ofstream over(file, std::ios::binary | std::ios::trunc);
    over << damaged;
  }
  const char* language = std::getenv("LANGUAGE");
  const std::string saved = language ? language : "";
  ::setenv("LANGUAGE", "de", 1);
  const locale_t messages = newlocale(LC_MESSAGES_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(messages, nullptr);
  const locale_t before = uselocale(messages);
  EXPECT_STREQ(dgettext(domain, "Warning"), "Warnung");
  uselocale(before);
  freelocale(messages);
  language ? ::setenv("LANGUAGE", saved.c_str(), 1) : ::unsetenv("LANGUAGE");
  // Checked again, the damaged catalogue is not bound.
  EXPECT_EQ(BindCheckedCatalogues(folder, domain, "de"), TCatalogueBinding::Damaged);
  fs::remove_all(folder);
}

// The same through the program, the catalogue rewritten with damaged bytes at varying moments of
// its start: the boxes speak German or English, and the program never crashes.  Its copies are
// gone when it ends.
TEST(DamagedCatalogue, ACatalogueRewrittenDuringTheStart) {
  const std::string good = ReadAll(PL_GERMAN_CATALOGUE);
  const std::string damaged = ReadAll(PL_CATALOGUE_REGRESSIONS "/damaged-header-offset.mo");
  const fs::path folder = fs::current_path() / "catalogue-rewritten";
  fs::remove_all(folder);
  // The starts run side by side while each catalogue is rewritten, damaged and sound in turn,
  // until every program has ended.
  const int starts = kAddressSanitizer ? 3 : 10;
  std::vector<pid_t> started;
  for (int i = 0; i < starts; ++i) Lay(folder / std::to_string(i), good);
  for (int i = 0; i < starts; ++i) started.push_back(Start(folder / std::to_string(i)));
  std::atomic<bool> ended{false};
  std::thread rewriter([&] {
    for (unsigned turn = 0; !ended; ++turn)
      for (int i = 0; i < starts; ++i) {
        const fs::path file = folder / std::to_string(i) / "locale/de/LC_MESSAGES/powersupply.mo";
        const std::string& bytes = turn % 2 ? good : damaged;
        if (i % 2 == 0) {
          // As a copy over it: cut, then written in two parts.
          const int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC);
          const size_t half = bytes.size() / 2;
          if (::write(fd, bytes.data(), half) != ssize_t(half) ||
              ::write(fd, bytes.data() + half, bytes.size() - half) != ssize_t(bytes.size() - half))
            ADD_FAILURE() << "cannot rewrite " << file;
          ::close(fd);
        } else {
          // Written into: the table of original strings sent beyond the file and back.
          const int fd = ::open(file.c_str(), O_WRONLY);
          if (::pwrite(fd, bytes.data() + 12, 4, 12) != 4) ADD_FAILURE() << "cannot rewrite " << file;
          ::close(fd);
        }
      }
  });
  int german = 0;
  for (int i = 0; i < starts; ++i) {
    const std::string said = Said(folder / std::to_string(i), started[i]);
    EXPECT_TRUE(said == kGerman || said == kEnglish) << "start " << i << ": " << said;
    german += said == kGerman;
    EXPECT_TRUE(fs::is_empty(folder / std::to_string(i) / "tmp")) << "start " << i;
  }
  ended = true;
  rewriter.join();
  std::printf("%d of %d starts spoke German\n", german, starts);
  fs::remove_all(folder);
}

// A locale folder that can be searched but not listed: each catalogue is opened by its name.  As
// root, the program runs as another user ("nobody") under folders of root's with mode 0711; as
// any other user, under folders it may only search.
TEST(DamagedCatalogue, ACatalogueInAFolderThatCannotBeListed) {
  const std::string good = ReadAll(PL_GERMAN_CATALOGUE);
  const std::string damaged = ReadAll(PL_CATALOGUE_REGRESSIONS "/strings-table-beyond-small-file.mo");
  const fs::path folder = fs::current_path() / "catalogue-unlisted";
  const bool root = ::geteuid() == 0;
  const passwd* nobody = root ? ::getpwnam("nobody") : nullptr;
  if (root && !nobody) GTEST_SKIP() << "running as root without a user \"nobody\" to run the program as";
  for (const auto& [catalogue, expected] : {std::pair{damaged, kEnglish}, std::pair{good, kGerman}}) {
    Lay(folder, catalogue);
    const fs::perms searchOnly = root
                                     ? fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec
                                     : fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(folder / "tmp", fs::perms::all | fs::perms::sticky_bit);
    for (const char* f : {"locale/de/LC_MESSAGES", "locale/de", "locale"})
      fs::permissions(folder / f, searchOnly);
    if (!root) {
      ASSERT_EQ(::opendir((folder / "locale").c_str()), nullptr);
    }
    const std::string said = Said(folder, Start(folder, root ? nobody->pw_uid : uid_t(-1)));
    for (const char* f : {"locale", "locale/de", "locale/de/LC_MESSAGES"})
      fs::permissions(folder / f, fs::perms::owner_all);
    if (said == "exit 126" || said == "exit 127")
      GTEST_SKIP() << "the program cannot be started as \"nobody\" from " << folder << " (" << said << ")";
    EXPECT_EQ(said, expected);
  }
  fs::remove_all(folder);
}

// A folder of copies that a killed process left is removed at a later start, whether or not it
// binds a catalogue, when no process holds it; one in use is kept, and so is a folder not named
// as the copies are and a link named as they are; a link inside is removed, never followed.
TEST(DamagedCatalogue, CopiesLeftByAKilledProcessAreRemoved) {
  const fs::path folder = fs::current_path() / "catalogue-leftovers";
  const struct {
    const char* lang;
    const char* said;
  } starts[] = {{"de_DE.UTF-8", kGerman}, {"C", kEnglish}, {"en_US.UTF-8", kEnglish}};
  for (const auto& start : starts) {
    SCOPED_TRACE(start.lang);
    Lay(folder, ReadAll(PL_GERMAN_CATALOGUE));
    const fs::path left = folder / "tmp/powersupply-texts-left00",
                   held = folder / "tmp/powersupply-texts-held00",
                   misnamed = folder / "tmp/powersupply-texts-left";
    const fs::path outside = folder / "outside.txt", linked = folder / "tmp/powersupply-texts-link00";
    std::ofstream(outside) << "kept";
    for (const fs::path& f : {left, held, misnamed, folder / "linked"}) {
      fs::create_directories(f / "1/de/LC_MESSAGES");
      std::ofstream(f / "1/de/LC_MESSAGES/powersupply.mo") << "x";
      fs::create_symlink(outside, f / "1/de/LC_MESSAGES/link.mo");
      fs::create_directory_symlink(folder, f / "1/folder-link");
      fs::permissions(f, fs::perms::owner_all);
      const timespec old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
      ::utimensat(AT_FDCWD, f.c_str(), old, 0);
    }
    fs::create_directory_symlink(folder / "linked", linked);
    const int hold = ::open(held.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(hold, LOCK_EX), 0);
    EXPECT_EQ(Said(folder, Start(folder, uid_t(-1), start.lang)), start.said);
    ::close(hold);
    EXPECT_FALSE(fs::exists(left));
    for (const fs::path& f : {held, misnamed, linked})
      EXPECT_TRUE(fs::exists(f / "1/de/LC_MESSAGES/powersupply.mo")) << f;
    EXPECT_EQ(ReadAll(outside), "kept");
    EXPECT_TRUE(fs::exists(folder / "program"));
  }
  fs::remove_all(folder);
}

// Every folder the loader reads for a language is among the names checked: a catalogue laid in
// one folder alone is found by the loader only where CatalogueNames names it.
TEST(DamagedCatalogue, TheNamesCheckedAreTheLoadersNames) {
  const std::string good = ReadAll(PL_GERMAN_CATALOGUE);
  const fs::path folder = fs::current_path() / "catalogue-names";
  const locale_t messages = newlocale(LC_MESSAGES_MASK, "C.UTF-8", nullptr);
  ASSERT_NE(messages, nullptr);
  const char* language = std::getenv("LANGUAGE");
  const std::string saved = language ? language : "";
  const char* const places[] = {"de_DE.UTF-8@euro",
                                "de_DE.utf8@euro",
                                "de_DE@euro",
                                "de.UTF-8@euro",
                                "de.utf8@euro",
                                "de@euro",
                                "de_DE.UTF-8",
                                "de_DE.utf8",
                                "de_DE",
                                "de.UTF-8",
                                "de.utf8",
                                "de",
                                "de_DE.utf-8",
                                "DE",
                                "de_AT",
                                "de_DE.ISO-8859-1",
                                "de_DE.iso88591",
                                "german",
                                "de.iso88591",
                                "en"};
  int domains = 0;
  for (const char* languages : {"de_DE.UTF-8@euro", "de_DE.8859-1", "german", "fr:C:de", "en:de_AT"}) {
    const std::vector<std::string> names = CatalogueNames(languages);
    ::setenv("LANGUAGE", languages, 1);
    for (const char* place : places) {
      fs::remove_all(folder);
      fs::create_directories(folder / place / "LC_MESSAGES");
      const std::string domain = "catalogue-names-" + std::to_string(++domains);
      std::ofstream(folder / place / "LC_MESSAGES" / (domain + ".mo"), std::ios::binary) << good;
      bindtextdomain(domain.c_str(), folder.c_str());
      const locale_t before = uselocale(messages);
      const bool read = std::strcmp(dgettext(domain.c_str(), "Warning"), "Warnung") == 0;
      uselocale(before);
      if (read) {
        EXPECT_NE(std::find(names.begin(), names.end(), place), names.end()) << languages << ": " << place;
      }
    }
  }
  language ? ::setenv("LANGUAGE", saved.c_str(), 1) : ::unsetenv("LANGUAGE");
  freelocale(messages);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dialogs_test
