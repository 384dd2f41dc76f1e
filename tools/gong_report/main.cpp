// Writes the program's GO/NG report definition: gong-report <file>.
#include <cstdio>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Streams.h"
#include "tools/gong_report/GoNGReportDefinition.h"

// Exit status 2 for wrong usage, 1 when any Exception from creating the file or writing the
// definition is caught, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gong-report <file>\n");
    return 2;
  }
  try {
    TFileStream file(argv[1], fmCreate);
    WriteGoNGReport(&file);
  } catch (const Exception& e) {
    std::fprintf(stderr, "gong-report: %s\n", e.Message.c_str());
    return 1;
  }
  return 0;
}
