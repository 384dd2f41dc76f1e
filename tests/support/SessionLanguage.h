// A session's language for a test: LANG as a user's session sets it (the other language
// variables unset) and the platform's catalogue reloaded for it, all put back when the guard goes.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/ui/Consts.h"

class TSessionLanguage {
 public:
  explicit TSessionLanguage(const char* Lang) {
    for (int i = 0; i < 4; ++i) {
      if (const char* v = std::getenv(kNames[i])) saved_[i] = v;
      unsetenv(kNames[i]);
    }
    setenv("LANG", Lang, 1);
    ReloadUiTexts();
  }
  ~TSessionLanguage() {
    for (int i = 0; i < 4; ++i) saved_[i] ? setenv(kNames[i], saved_[i]->c_str(), 1) : unsetenv(kNames[i]);
    ReloadUiTexts();
  }
  TSessionLanguage(const TSessionLanguage&) = delete;
  TSessionLanguage& operator=(const TSessionLanguage&) = delete;

 private:
  static constexpr const char* kNames[4] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::optional<std::string> saved_[4];
};
