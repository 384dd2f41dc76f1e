// A fresh folder of a test's own in the temporary folder (TMPDIR), removed with everything in it
// when the object goes: a passing run leaves nothing behind.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

class TestFolder {
 public:
  // A name of its own, unique in the process.
  TestFolder() : TestFolder("test-" + std::to_string(getpid()) + "-" + std::to_string(serial_++)) {}
  // The name is one part of a path: a "/" in it (a parameterised test's name has one) becomes "-",
  // or the removal would leave the folders above the last part.
  explicit TestFolder(std::string name) {
    std::replace(name.begin(), name.end(), '/', '-');
    path_ = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder, or a name inside it.
  std::string Path(const std::string& name = "") const {
    return name.empty() ? path_.string() : (path_ / name).string();
  }

 private:
  static inline std::atomic<int> serial_{0};
  std::filesystem::path path_;
};
