// The check a message catalogue (a compiled .mo file) passes before the C library's gettext may
// load it: that loader trusts the file's header and follows its offsets wherever they point, so a
// damaged catalogue would crash the program at its first translated text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Catalogues larger than this count as damaged: ours are a few kilobytes.
inline constexpr size_t kMaxMessageCatalogueBytes = 16u << 20;

// Whether Data is a catalogue the loader reads without reaching outside it: the magic number in
// either byte order, a revision the loader knows (no system-dependent strings), both string
// tables and every string they describe (its length, offset and closing NUL) inside the data,
// and the hash table, when there is one (3 slots or more), inside the data, of a prime size (its
// probes then visit every slot), with an empty slot (a probe for a missing text ends there) and
// only entries that name a string.
bool MessageCatalogueSound(std::string_view Data);

// Whether every catalogue of Domain under Folder (<Folder>/<language>/LC_MESSAGES/<Domain>.mo)
// is sound; true when there is none.  All languages are checked, not only the session's: the
// loader also reaches folders through the language's aliases and variants.  A catalogue that is
// no regular file (a pipe would hold the loader for good) or is larger than the bound counts as
// damaged.  Folder is the file system's name, as the loader gets it.
bool MessageCataloguesSound(const std::string& Folder, const char* Domain);
