// The report engine's string table: every caption, hint and message text of the engine by its
// number (53000 to 55670), registered as the program's string resources.  Numbers without a text
// here load as the empty string.
//
// Thread contract: registration happens once, on first use, from the UI thread.
#pragma once

#include <cstdint>

// The progress window's caption and the texts before its running page number: for building, its
// counting pass, and for printing; the word between that number and the page count.
constexpr int32_t kProgressCaptionId = 55660, kProgressFirstPassId = 55661, kProgressPageId = 55662,
                  kProgressPrintId = 55663, kProgressFromId = 55664;

// Registers the table (once; later calls do nothing).  The engine's text loader calls it before
// its first lookup, which also keeps this unit in every program that loads engine texts.
void RegisterEngineStrings();

// The table's own text for id, nullptr when it holds none.
const char* EngineStringText(uint32_t id);
// The same for a text that one of the engine's windows shows (the texts a host translates through
// the text loader's OnTranslate); nullptr for any other id, such as a format or a band name.
const char* EngineWindowText(uint32_t id);
