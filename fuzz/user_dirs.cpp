// The user's folder list (user-dirs.dirs), read when the first save offers a folder: the input is
// that file; the folder offered is the home folder or a folder below it or elsewhere that exists,
// never a path the reading made up.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  static const std::string home = [] {
    const std::string h = fuzz::TempPath("home");
    ::mkdir(h.c_str(), 0700);
    ::mkdir((h + "/.config").c_str(), 0700);
    ::mkdir((h + "/Docs").c_str(), 0700);
    ::setenv("HOME", h.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    return h;
  }();
  fuzz::WriteTempFile(home + "/.config/user-dirs.dirs", data, size);
  AnsiString folder;
  fuzz::Expect([&] { folder = UserDocumentsFolder(); });
  struct stat st {};
  if (folder.empty() || ::stat(FileNameToSys(folder).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    fuzz::Fail("offered a folder that is not one: '" + folder + "'");
  return 0;
}
