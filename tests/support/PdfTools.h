// What poppler's tools read from a printed PDF file: its text (pdftotext, in reading order with the
// layout kept), its title (pdfinfo) and the number of images it holds (pdfimages).  Tests skip when
// poppler-utils is missing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline bool HavePdfTools() { return std::system("pdftotext -v >/dev/null 2>&1") == 0; }

// The standard output of a shell command.
inline std::string PdfToolOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

inline std::string PdfText(const std::filesystem::path& pdf) {
  return PdfToolOutput("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null");
}

// The document's title in UTF-8 ("" when it has none).
inline std::string PdfTitle(const std::filesystem::path& pdf) {
  const std::string info = "\n" + PdfToolOutput("pdfinfo -enc UTF-8 '" + pdf.string() + "' 2>/dev/null");
  size_t start = info.find("\nTitle:");
  if (start == std::string::npos) return {};
  start = info.find_first_not_of(' ', start + 7);
  return info.substr(start, info.find('\n', start) - start);
}

inline int PdfImageCount(const std::filesystem::path& pdf) {
  // The listing has two header lines, then one line per image.
  std::string list = PdfToolOutput("pdfimages -list '" + pdf.string() + "' 2>/dev/null");
  int lines = 0;
  for (char c : list) lines += c == '\n';
  return lines - 2;
}
