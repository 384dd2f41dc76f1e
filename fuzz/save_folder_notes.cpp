// The notes of the folders saves went to: the input is a notes file, read as a start reads it;
// a save into a folder not among them rewrites the notes with that folder first and at most eight
// folders, none of them the root, a system folder or a name with a line break.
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
  const std::vector<std::string> read = SaveFolderNotesFromText(input);
  if (read.size() > 8) fuzz::Fail("more than eight folders read");
  for (size_t i = 0; i < read.size(); ++i) {
    if (!IsNotableFolderName(read[i]))
      fuzz::Fail("a folder read that the notes may not hold: '" + read[i] + "'");
    if (input.find(read[i] + "\n") == std::string::npos && !input.ends_with(read[i]))
      fuzz::Fail("a folder read that is no line of the notes: '" + read[i] + "'");
    for (size_t k = 0; k < i; ++k)
      if (read[k] == read[i]) fuzz::Fail("a folder read twice: '" + read[i] + "'");
  }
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
    if (!IsNotableFolderName(line)) fuzz::Fail("a noted folder that the notes may not hold: '" + line + "'");
  return 0;
}
