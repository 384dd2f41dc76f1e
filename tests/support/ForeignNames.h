// Folder names as the system holds them that code page 1252 cannot spell: the program's folder,
// the documents folder or a save's folder may be named so.  The last one is no UTF-8 at all.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct TForeignName {
  const char* Language;
  std::string Sys;  // the name's bytes on the disk
};

// Test parameters show as their language.
inline void PrintTo(const TForeignName& Name, std::ostream* Out) { *Out << Name.Language; }

inline const std::vector<TForeignName>& ForeignFolderNames() {
  static const std::vector<TForeignName> names = {
      {"Polish", "\xC5\x82ukasz"},                                            // łukasz
      {"Greek", "\xCE\x88\xCE\xB3\xCE\xB3\xCF\x81\xCE\xB1\xCF\x86\xCE\xB1"},  // Έγγραφα
      {"Cyrillic", "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B"},  // Документы
      {"Japanese", "\xE6\x97\xA5"},                                                              // 日
      {"byte FF", "x\xFFy"},
  };
  return names;
}

// Names as the screen shows them: every letter beyond the page travels as an escape of seven
// bytes, so a text cut or spaced byte by byte shows parts of escapes.
inline const std::vector<TForeignName>& ShownNames() {
  static const std::vector<TForeignName> names = {
      {"Polish", "łukasz"},      {"Greek capitals", "ΑΒΓΔΕΖΗΘ"}, {"Greek", "Ελένη"},
      {"Cyrillic", "Документы"}, {"Japanese", "日本"},           {"byte FF", "x\xFFy"},
  };
  return names;
}
