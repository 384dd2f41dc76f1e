// The user's home folder moved to a test folder while the object lives ($HOME, where the PDF
// printer finds the documents folder).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class THomeFolder {
 public:
  explicit THomeFolder(const std::filesystem::path& folder) {
    const char* home = std::getenv("HOME");
    had_ = home != nullptr;
    if (home) saved_ = home;
    setenv("HOME", folder.c_str(), 1);
  }
  ~THomeFolder() {
    if (had_)
      setenv("HOME", saved_.c_str(), 1);
    else
      unsetenv("HOME");
  }
  THomeFolder(const THomeFolder&) = delete;
  THomeFolder& operator=(const THomeFolder&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};
