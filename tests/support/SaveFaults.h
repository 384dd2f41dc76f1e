// Checks that a save replaces its file whole or not at all: a process killed in the middle of
// the save, or a disk that fills up, leaves the earlier file as it was and nothing beside it.
#pragma once

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"

namespace save_faults {

namespace fs = std::filesystem;

inline std::string FileBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sets a file's times Seconds into the past.
inline void AgeFile(const fs::path& File, long Seconds) {
  timeval then[2];
  ::gettimeofday(&then[0], nullptr);
  then[0].tv_sec -= Seconds;
  then[1] = then[0];
  ::utimes(File.c_str(), then);
}

// The mark in the name of a save's new file.
constexpr const char* kSaveTempMark = ".rz4180-save-";

// What a save killed long ago left beside Name: a new file of the writer's naming, unlocked, last
// written an hour ago.  Pid: the writer's number (a process that may run here or not).
inline fs::path DeadSaveTemp(const fs::path& Folder, const std::string& Name, long Pid = 1) {
  const fs::path temp = Folder / ("." + Name + kSaveTempMark + std::to_string(Pid) + "-00c0ffee00c0ffee");
  { std::ofstream(temp, std::ios::binary) << "a killed save's bytes"; }
  AgeFile(temp, 3600);
  return temp;
}

// Save writes File (alone in its folder).  With an earlier file in place: at the save's first
// write that file must still be whole (a kill there keeps it), and a full disk there must fail
// the save with the earlier file kept and no new file left; then a save that goes through
// replaces it.
inline void ExpectWholeOrNotAtAll(const fs::path& File, const std::function<void()>& Save) {
  SCOPED_TRACE(File.filename().string());
  const std::string earlier = "the earlier file\r\n";
  { std::ofstream(File, std::ios::binary) << earlier; }
  const std::vector<std::string> before = FolderNames(File.parent_path());
  int writes = 0;
  bool keptAtKill = false;
  TSaveWriteFault previous = SetSaveWriteFault([&](const AnsiString&) {
    if (writes++ == 0)
      keptAtKill = FileBytes(File) == earlier && FolderNames(File.parent_path()).size() == before.size() + 1;
    return ENOSPC;
  });
  bool failed = false;
  try {
    Save();
  } catch (const Exception& e) {
    failed = true;
    EXPECT_NE(e.Message.find("No space left on device"), std::string::npos) << e.Message;
  }
  SetSaveWriteFault(previous);
  EXPECT_GT(writes, 0) << "the save does not go through the whole-or-nothing writer";
  EXPECT_TRUE(keptAtKill) << "a kill during the save would lose the earlier file";
  EXPECT_TRUE(failed) << "a full disk passed for a save";
  EXPECT_EQ(FileBytes(File), earlier);
  EXPECT_EQ(FolderNames(File.parent_path()), before);
  Save();
  EXPECT_NE(FileBytes(File), earlier);
  EXPECT_GT(fs::file_size(File), 0u);
  EXPECT_EQ(FolderNames(File.parent_path()), before);
}

}  // namespace save_faults
