// The user's home folder moved to a test folder while the object lives ($HOME, where the PDF
// printer and the save dialogs find the documents folder); the session's own folder list
// ($XDG_CONFIG_HOME) is set aside meanwhile.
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
    if (const char* config = std::getenv("XDG_CONFIG_HOME")) {
      hadConfig_ = true;
      savedConfig_ = config;
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  ~THomeFolder() {
    if (had_)
      setenv("HOME", saved_.c_str(), 1);
    else
      unsetenv("HOME");
    if (hadConfig_) setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
  }
  THomeFolder(const THomeFolder&) = delete;
  THomeFolder& operator=(const THomeFolder&) = delete;

 private:
  std::string saved_, savedConfig_;
  bool had_ = false, hadConfig_ = false;
};
