// Report definitions written by our own writer, for the seed corpus of the definition reader.
// Kept apart from the seed program because the report engine's global names meet others there.
#pragma once

#include <string>

namespace fuzz {

// An empty definition, or two pages holding every view class with a dictionary and a password;
// the time of writing is fixed so the bytes are the same from run to run.
std::string ReportDefinitionSeed(bool full);

// A prepared report of three pages (a memo with text and a fractional frame, a line on a
// landscape page, a picture with a link) as our own writer saves it, with the virtual printer;
// or, when old, one page of the read-only older layout whose page is a metafile.
std::string ReportPreparedSeed(bool old);

}  // namespace fuzz
