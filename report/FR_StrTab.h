// The report engine's string table: every caption, hint and message text of the engine by its
// number (53000 to 55670), registered as the program's string resources.  Numbers without a text
// here load as the empty string.
//
// Thread contract: registration happens once, on first use, from the UI thread.
#pragma once

#include <cstdint>

// Registers the table (once; later calls do nothing).  The engine's text loader calls it before
// its first lookup, which also keeps this unit in every program that loads engine texts.
void RegisterEngineStrings();

// The table's own text for id, nullptr when it holds none.
const char* EngineStringText(uint32_t id);
