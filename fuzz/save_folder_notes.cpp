// The notes of the folders saves went to: the input is a notes file, read as a start reads it;
// a save into a folder not among them rewrites the notes with that folder first and at most eight
// absolute folders.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/FuzzSupport.h"
#include "platform/runtime/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  static const std::string notes = fuzz::TempPath("save-folders");
  static const std::string folder = [] {
    const std::string f = fuzz::TempPath("saves");
    ::mkdir(f.c_str(), 0700);
    char* real = ::realpath(f.c_str(), nullptr);
    std::string r = real ? real : f;
    std::free(real);
    return r;
  }();
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzz::WriteTempFile(notes, data, size);
  fuzz::Expect([&] {
    SetSaveFolderNotes(notes);
    SaveFileDurably(folder + "/file", "x");
  });
  SetSaveFolderNotes("");
  std::ifstream in(notes, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), {});
  if (written == input) return 0;  // the folder was noted already
  std::vector<std::string> lines;
  for (size_t start = 0; start < written.size();) {
    size_t end = written.find('\n', start);
    if (end == std::string::npos) fuzz::Fail("notes end without a line end");
    lines.push_back(written.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines.size() > 8 || lines.front() != folder)
    fuzz::Fail("notes of " + std::to_string(lines.size()) + " folders, first '" +
               (lines.empty() ? std::string() : lines.front()) + "'");
  for (const std::string& line : lines)
    if (line.empty() || line[0] != '/') fuzz::Fail("a noted folder that is not absolute: '" + line + "'");
  return 0;
}
