// Saves whole or not at all: the new file's name and lock, what the cleanup of dead saves may
// remove, names at the file system's limit, and saves that never replace a file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "tests/platform/runtime/TestFolder.h"
#include "tests/support/ForeignNames.h"
#include "tests/support/SaveFaults.h"
#include "tests/support/Watchdog.h"

namespace {

namespace fs = std::filesystem;
using save_faults::AgeFile;
using save_faults::DeadSaveTemp;
using save_faults::FileBytes;
using save_faults::FolderNames;

// Only a file of the writer's naming whose lock is free and that was not written to for a while
// goes; a number in the name that no process here has proves nothing (another container or
// machine on a shared folder).
TEST(SaveFiles, TheCleanupRemovesOnlyItsOwnDeadFiles) {
  TestFolder dir;
  const fs::path folder = dir.Path();
  const std::vector<std::string> others = {
      "notes.tmp2024-12",
      "Config.dat.tmp999999-0",
      "a.PAR.tmp1-2",
      "report.pdf.part",
      ".rz4180-save-notes",
      "x.rz4180-save-1-00c0ffee00c0ffee",
      ".x.rz4180-save-1-00c0ffee",
      ".x.rz4180-save-1-00c0ffee00c0ffeg",
  };
  for (const std::string& name : others) {
    std::ofstream(folder / name) << "the user's";
    AgeFile(folder / name, 3600);
  }
  const fs::path dead = DeadSaveTemp(folder, "a.PAR", 999999);
  const fs::path recent = DeadSaveTemp(folder, "b.PAR");
  AgeFile(recent, 60);
  const fs::path locked = DeadSaveTemp(folder, "c.PAR", 999998);
  const int writer = ::open(locked.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);

  RemoveStaleSaveFilesIn(dir.Path());
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(recent)) << "written to a minute ago";
  EXPECT_TRUE(fs::exists(locked)) << "its writer holds the lock";

  ::close(writer);
  RemoveStaleSaveFilesIn(dir.Path());
  EXPECT_FALSE(fs::exists(locked)) << "the lock went with its writer";
  EXPECT_EQ(FolderNames(folder).size(), others.size() + 1);
}

// While a save writes, its new file is hidden, named as the cleanup knows it, and locked.
TEST(SaveFiles, TheWriterHoldsItsNewFileLocked) {
  TestFolder dir;
  const fs::path file = fs::path(dir.Path()) / "settings.ini";
  std::vector<std::string> seen;
  bool locked = false;
  TSaveWriteFault previous = SetSaveWriteFault([&](const AnsiString&) {
    seen = FolderNames(dir.Path());
    const int probe = ::open((fs::path(dir.Path()) / seen.front()).c_str(), O_RDONLY | O_CLOEXEC);
    locked = probe >= 0 && ::flock(probe, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (probe >= 0) ::close(probe);
    return 0;
  });
  SaveFileDurably(file.string(), "x=1");
  SetSaveWriteFault(previous);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].rfind(std::string(".settings.ini") + save_faults::kSaveTempMark, 0), 0u) << seen[0];
  EXPECT_TRUE(locked);
  EXPECT_EQ(FolderNames(dir.Path()), std::vector<std::string>{"settings.ini"});
}

// The new file's name fits the file system's 255 bytes whatever the saved name's length; and
// leftovers that carry this process's number (from before a restart) are no obstacle.
TEST(SaveFiles, NamesUpToTheLimitAndOwnNumberedLeftoversSave) {
  TestFolder dir;
  const std::string pid = std::to_string(::getpid());
  for (int n = 0; n < 64; ++n) std::ofstream(dir.Path("x.ini.tmp" + pid + "-" + std::to_string(n))) << "old";
  const std::vector<AnsiString> names = {
      "x.ini",
      AnsiString(238, 'a') + ".PAR",
      AnsiString(251, 'b') + ".PAR",
      // 127 two-byte characters and one more: 255 bytes on disk, cut between characters.
      AnsiString(127, '\xE9') + "c",
  };
  for (const AnsiString& name : names) {
    SCOPED_TRACE(name.size());
    const AnsiString file = IncludeTrailingPathDelimiter(dir.Path()) + name;
    SaveFileDurably(file, "first");
    SaveFileDurably(file, "second");
    EXPECT_EQ(FileBytes(FileNameToSys(file)), "second");
  }
  EXPECT_EQ(FolderNames(dir.Path()).size(), 64 + names.size()) << "nothing left beside the files";
}

// Two writers that took one free name both keep their file; a file that came to the name (or a
// link there, dangling or not) stays as it is and the save takes the next free numbered name.
TEST(SaveFiles, KeepingExistingFilesTakesTheNextFreeName) {
  TestFolder dir;
  const fs::path folder = dir.Path();
  const fs::path target = folder / "Untitled.pdf";
  {
    TSaveFile first(target.string(), smKeepExisting), second(target.string(), smKeepExisting);
    first.Write("first", 5);
    second.Write("second", 6);
    std::ofstream(folder / "Untitled (2).pdf") << "the user's";
    first.Commit();
    second.Commit();
    EXPECT_EQ(first.WrittenName(), target.string());
    EXPECT_EQ(second.WrittenName(), (folder / "Untitled (3).pdf").string());
  }
  EXPECT_EQ(FileBytes(target), "first");
  EXPECT_EQ(FileBytes(folder / "Untitled (2).pdf"), "the user's");
  EXPECT_EQ(FileBytes(folder / "Untitled (3).pdf"), "second");

  fs::create_symlink(folder / "elsewhere.pdf", folder / "link.pdf");
  TSaveFile through((folder / "link.pdf").string(), smKeepExisting);
  through.Write("x", 1);
  through.Commit();
  EXPECT_EQ(through.WrittenName(), (folder / "link (2).pdf").string());
  EXPECT_FALSE(fs::exists(folder / "elsewhere.pdf"));

  // A full disk leaves nothing beside the files, neither a new file nor a claimed name.
  const std::vector<std::string> before = FolderNames(folder);
  TSaveWriteFault previous = SetSaveWriteFault([](const AnsiString&) { return ENOSPC; });
  EXPECT_THROW(
      {
        TSaveFile full(target.string(), smKeepExisting);
        full.Write("x", 1);
      },
      EFCreateError);
  SetSaveWriteFault(previous);
  EXPECT_EQ(FolderNames(folder), before);
}

// The next start looks where saves went, not only beside its settings.
TEST(SaveFiles, FoldersSavedInAreLookedAtTheNextStart) {
  TestFolder dir;
  fs::create_directories(dir.Path("docs"));
  const AnsiString notes = dir.Path("notes");
  SetSaveFolderNotes(notes);
  SaveFileDurably(dir.Path("docs/report.pdf"), "x");
  SaveFileDurably(dir.Path("settings.ini"), "y");
  const fs::path killed = DeadSaveTemp(dir.Path("docs"), "report (2).pdf");

  SetSaveFolderNotes(notes);
  RemoveStaleSaveFilesInNotedFolders();
  SetSaveFolderNotes("");
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_EQ(FolderNames(dir.Path("docs")), std::vector<std::string>{"report.pdf"});
}

// A cleanup reaches its folder once and goes on from there: a noted folder, or one above it,
// swapped for a link before the cleanup (or while it holds the folder) sends it nowhere else,
// and a folder saved into is held the same way.
TEST(SaveFiles, AFolderSwappedForALinkSendsTheCleanupNowhereElse) {
  TestFolder dir;
  const fs::path root = dir.Path(), noted = root / "a" / "noted", plain = root / "plain";
  const fs::path elsewhere = root / "elsewhere", moved = root / "moved";
  const struct Case {
    const char* what;
    fs::path swapped, link;  // the folder renamed to "moved", and where the link put there leads
    bool held;               // swapped once the cleanup holds the folder, else before it starts
    bool savedInto;          // the cleanup of a save's folder, else the start's
  } cases[] = {
      {"the noted folder before the cleanup", noted, elsewhere / "noted", false, false},
      {"a folder above it before the cleanup", root / "a", elsewhere, false, false},
      {"the noted folder while held", noted, elsewhere / "noted", true, false},
      {"a folder above it while held", root / "a", elsewhere, true, false},
      {"the folder saved into while held", noted, elsewhere / "noted", true, true},
  };
  const AnsiString notes = dir.Path("SaveFolders.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& f : {root / "a", moved, elsewhere, plain}) fs::remove_all(f);
    for (const fs::path& f : {noted, elsewhere / "noted", plain}) fs::create_directories(f);
    fs::remove(notes.c_str());
    SetSaveFolderNotes(notes);
    SaveFileDurably((noted / "r.pdf").string(), "x");
    SaveFileDurably((plain / "r.pdf").string(), "x");
    SetSaveFolderNotes(notes);  // the start reads and checks the noted folders
    const fs::path target = DeadSaveTemp(elsewhere / "noted", "r (2).pdf");
    const fs::path old = DeadSaveTemp(noted, "r (2).pdf");
    const fs::path oldMoved = moved / old.lexically_relative(c.swapped);
    const fs::path ordinary = DeadSaveTemp(plain, "r (2).pdf");
    auto swap = [&] {
      fs::rename(c.swapped, moved);
      fs::create_symlink(c.link, c.swapped);
    };
    if (!c.held) swap();
    TSaveCleanupHook previous = SetSaveCleanupHook([&](const AnsiString& folder) {
      if (c.held && FileNameToSys(folder) == noted.string() && !fs::is_symlink(c.swapped)) swap();
    });
    if (c.savedInto)
      RemoveStaleSaveFilesIn(noted.string());
    else
      RemoveStaleSaveFilesInNotedFolders();
    SetSaveCleanupHook(previous);
    SetSaveFolderNotes("");
    EXPECT_TRUE(fs::exists(target)) << "removed in the link's target";
    // The folder held is the one that was checked, wherever it went meanwhile.
    EXPECT_EQ(fs::exists(oldMoved), !c.held);
    EXPECT_EQ(fs::exists(ordinary), c.savedInto) << "a folder nobody touched";
  }
}

// The saved-folders list is the program's own small file, but whatever stands in its place: the
// start neither waits on it nor reads it without end, keeps only real folders that are no system
// folder, and writes back a list it can read again.
TEST(SaveFiles, AHostileSavedFoldersListNeitherHoldsTheStartNorCleansElsewhere) {
  TestFolder dir;
  const fs::path root = dir.Path();
  const fs::path good = root / "good", victim = root / "victim", saves = root / "saves";
  for (const fs::path& f : {good, victim, saves}) fs::create_directories(f);
  // A folder whose name holds a line break, its second half an absolute name of its own.
  const fs::path broken = fs::path(root.string() + "/x\n" + victim.string());
  fs::create_directories(broken);
  const std::string notes = (root / "SaveFolders.txt").string();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const struct Case {
    const char* what;
    std::function<void()> make;
    std::vector<fs::path> cleaned;  // of good and victim
    bool rewritten;                 // the list is written back, first the new folder, then what it kept
    std::vector<std::string> kept;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(notes.c_str(), 0600), 0); }, {}, false, {}},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", notes); }, {}, false, {}},
      {"a 10 MB line",
       [&] { std::ofstream(notes) << std::string(10 << 20, 'a') << "\n"
                                  << good.string() << "\n"; },
       {},
       true,
       {}},
      {"mode 000",
       [&] {
         std::ofstream(notes) << good.string() << "\n";
         ::chmod(notes.c_str(), 0);
       },
       // Whoever may read it anyway (a superuser) takes its folders.
       {::geteuid() == 0 ? good : fs::path()},
       true,
       {::geteuid() == 0 ? good.string() : std::string()}},
      {"the root and system folders",
       [&] {
         std::ofstream(notes) << "/\n/proc\n/sys/kernel\n/usr/lib\n/etc\n/dev\n"
                              << root.string() << "/../../proc\nrelative\n"
                              << good.string() << "/\n"
                              << good.string() << "\n";
       },
       {good},
       true,
       {good.string()}},
      {"a name with a line break",
       [&] { SaveFileDurably(FileNameFromSys((broken / "r.pdf").string()), "x"); },
       {},
       true,
       {}},
      {"a link to a list",
       [&] {
         std::ofstream(root / "real-list") << good.string() << "\n";
         fs::create_symlink(root / "real-list", notes);
       },
       {good},
       true,
       {good.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(notes, ec);
    fs::remove(root / "real-list", ec);
    SetSaveFolderNotes(notes);  // the line break's save notes its folder, when it does
    c.make();
    const fs::path deadGood = save_faults::DeadSaveTemp(good, "a.PAR");
    const fs::path deadVictim = save_faults::DeadSaveTemp(victim, "b.PAR");
    {
      TWatchdog watchdog(std::chrono::seconds(20), std::string("a start over ") + c.what);
      const auto start = std::chrono::steady_clock::now();
      SetSaveFolderNotes(notes);
      RemoveStaleSaveFilesInNotedFolders();
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
    const bool goodCleaned = std::find(c.cleaned.begin(), c.cleaned.end(), good) != c.cleaned.end();
    EXPECT_EQ(!fs::exists(deadGood), goodCleaned);
    EXPECT_TRUE(fs::exists(deadVictim)) << "no save went there";

    // A save into a folder not noted yet writes the list back.
    fs::file_status before = fs::symlink_status(notes);
    SaveFileDurably((saves / "s.PAR").string(), "x");
    SetSaveFolderNotes("");
    if (!c.rewritten) {
      EXPECT_EQ(fs::symlink_status(notes).type(), before.type()) << "left as it was";
    } else {
      struct stat st {};
      ASSERT_EQ(::stat(notes.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
      std::string expected = saves.string() + "\n";
      for (const std::string& k : c.kept)
        if (!k.empty()) expected += k + "\n";
      EXPECT_EQ(save_faults::FileBytes(fs::canonical(notes)), expected);
    }
    fs::remove(deadGood, ec);
    fs::remove(deadVictim, ec);
    fs::remove(saves / "s.PAR", ec);
  }
}

// Folders in any language, or named by bytes that are no UTF-8, are noted and looked at again.
TEST(SaveFiles, NotedFoldersKeepTheirNames) {
  TestFolder dir;
  const AnsiString notes = dir.Path("SaveFolders.txt");
  SetSaveFolderNotes(notes);
  std::vector<fs::path> dead;
  for (const TForeignName& n : ForeignFolderNames()) {
    const fs::path folder = fs::path(dir.Path()) / n.Sys;
    fs::create_directories(folder);
    SaveFileDurably(FileNameFromSys((folder / "r.pdf").string()), "x");
    dead.push_back(save_faults::DeadSaveTemp(folder, "r (2).pdf"));
  }
  SetSaveFolderNotes(notes);
  RemoveStaleSaveFilesInNotedFolders();
  SetSaveFolderNotes("");
  for (const fs::path& d : dead) EXPECT_FALSE(fs::exists(d)) << d;
}

// A writer of the pipe Fifo waiting in another process for a reader: its open ends only when a
// reader opens the pipe, even one that closes it at once.
class TPipeWriterWaiting {
 public:
  explicit TPipeWriterWaiting(const fs::path& Fifo) {
    const std::string name = Fifo.string();
    pid_ = ::fork();
    if (pid_ == 0) {
      // Without SA_RESTART: the signal ends an open still waiting.
      struct sigaction wake {};
      wake.sa_handler = +[](int) {};
      ::sigaction(SIGUSR1, &wake, nullptr);
      ::_exit(::open(name.c_str(), O_WRONLY | O_CLOEXEC) >= 0 ? 0 : 1);
    }
    const std::string waiting = std::to_string(SYS_openat) + " ";
    const std::string syscall = "/proc/" + std::to_string(pid_) + "/syscall";
    while (FileBytes(syscall).rfind(waiting, 0) != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~TPipeWriterWaiting() {
    if (pid_ > 0) ReaderCame();
  }
  TPipeWriterWaiting(const TPipeWriterWaiting&) = delete;
  TPipeWriterWaiting& operator=(const TPipeWriterWaiting&) = delete;

  // Whether a reader opened the pipe since the writer began to wait.
  bool ReaderCame() {
    ::kill(pid_, SIGUSR1);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
};

// The cleanup judges the file it opens, not the name it looked at: a pipe, a link (to a pipe, so
// that following it would show) or a folder put at a dead save's name in between is neither
// opened nor removed, and the file moved aside is kept.
TEST(SaveFiles, WhatIsSwappedInBeforeTheOpenIsNeitherOpenedNorRemoved) {
  TestFolder dir;
  const fs::path folder = dir.Path(), pipe = folder / "pipe", aside = folder / "aside";
  const struct Case {
    const char* what;
    fs::file_type swappedIn;
  } cases[] = {{"a pipe", fs::file_type::fifo},
               {"a link to a pipe", fs::file_type::symlink},
               {"a folder", fs::file_type::directory}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path leftover = DeadSaveTemp(folder, "r.pdf");
    TWatchdog watchdog(std::chrono::seconds(20), "a pipe's writer waiting for the cleanup");
    TPipeWriterWaiting writer(pipe);
    std::vector<std::string> looked;
    TSaveLeftoverHook previous = SetSaveLeftoverHook([&](const AnsiString& name) {
      looked.push_back(name);
      fs::rename(leftover, aside);
      if (c.swappedIn == fs::file_type::fifo) {
        fs::rename(pipe, leftover);
      } else if (c.swappedIn == fs::file_type::symlink) {
        fs::create_symlink(pipe, leftover);
      } else {
        fs::create_directory(leftover);
        AgeFile(leftover, 3600);
      }
    });
    RemoveStaleSaveFilesIn(dir.Path());
    SetSaveLeftoverHook(previous);
    EXPECT_EQ(looked, std::vector<std::string>{leftover.filename().string()});
    EXPECT_EQ(fs::symlink_status(leftover).type(), c.swappedIn);
    EXPECT_TRUE(fs::exists(aside));
    EXPECT_FALSE(writer.ReaderCame()) << "the cleanup opened the pipe";
  }
}

}  // namespace
