// A damaged message catalogue: the C library's loader follows the header's offsets wherever they
// point, so a catalogue that fails the check is never bound and the boxes speak English.  Each
// damaged form is the program's own German catalogue with one fault; the end-to-end cases run
// this program again from a folder of its own holding the damaged catalogue.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/display/Display.h"
#include "platform/runtime/MessageCatalogue.h"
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

struct TDamage {
  const char* name;
  std::string (*make)(std::string good);
  bool sound;
};

const TDamage kForms[] = {
    {"the catalogue as built", [](std::string d) { return d; }, true},
    {"in the other byte order", [](std::string d) { return Swapped(d); }, true},
    {"the damaged repro file", [](std::string) { return ReadAll(PL_DAMAGED_CATALOGUE); }, false},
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

// What the box said in a German session with Catalogue as the program's catalogue, or how the
// program ended.
std::string BoxWith(const fs::path& folder, const std::string& Catalogue) {
  fs::remove_all(folder);
  fs::create_directories(folder / "locale/de/LC_MESSAGES");
  std::ofstream(folder / "locale/de/LC_MESSAGES/powersupply.mo", std::ios::binary) << Catalogue;
  const fs::path program = folder / "program";
  // The program's folder is where it was started from: a link to this program's bytes, or a copy.
  std::error_code linked;
  fs::create_hard_link(fs::read_symlink("/proc/self/exe"), program, linked);
  if (linked) fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
  const fs::path out = folder / "out.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 1);
    for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) ::unsetenv(v);
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::setenv("PL_DAMAGED_CATALOGUE_CHILD", "1", 1);
    ::execl(program.c_str(), "program", "--gtest_filter=DamagedCatalogueChild.*",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  const std::string text = ReadAll(out);
  const size_t at = text.find("said:");
  if (at == std::string::npos) return "exit " + std::to_string(WEXITSTATUS(status));
  return text.substr(at + 5, text.find('\n', at) - at - 5);
}

TEST(DamagedCatalogue, ADamagedCatalogueLeavesTheBoxesInEnglish) {
  const std::string good = ReadAll(PL_GERMAN_CATALOGUE);
  const fs::path folder = fs::current_path() / "damaged-catalogue";
  for (const TDamage& f : kForms)
    EXPECT_EQ(BoxWith(folder, f.make(good)), f.sound ? "Warnung|&Ja|&Nein" : "Warning|&Yes|&No") << f.name;
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dialogs_test
