// The check a message catalogue (a compiled .mo file) passes before the C library's gettext may
// load it: that loader trusts the file's header and follows its offsets wherever they point, so a
// damaged catalogue would crash the program at its first translated text.  The loader is bound to
// private copies of the checked bytes, so what it reads is what was checked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Catalogues larger than this count as damaged: ours are a few kilobytes.
inline constexpr size_t kMaxMessageCatalogueBytes = 1u << 20;
// The header entry (the translation of the empty text) and the charset name in it: the loader
// copies that name onto the stack.
inline constexpr size_t kMaxCatalogueHeaderBytes = 64u << 10;
inline constexpr size_t kMaxCatalogueCharsetBytes = 64;

// Whether Data is a catalogue the loader reads without reaching outside it: within the bound, the
// magic number in either byte order, a revision the loader knows (no system-dependent strings),
// both string tables and every string they describe (its length, offset and closing NUL) inside
// the data, the hash table, when there is one (3 slots or more), inside the data, of a prime size (its
// probes then visit every slot), with an empty slot (a probe for a missing text ends there) and
// only entries that name a string; every entry the loader may take for the header (one whose
// original begins with a NUL: the loader's strcmp finds it as the empty text) within the
// header's bound and its "charset=" name within its own.
bool MessageCatalogueSound(std::string_view Data);

// The folder names the loader tries for the language list Languages (LANGUAGE's form: names
// apart by colons, ending at "C" or "POSIX"): each name, or the name its alias in the system's
// locale.alias stands for, from the fullest variant (language_TERRITORY.codeset@modifier, the
// codeset also in its normalized spelling) down to the language alone.
std::vector<std::string> CatalogueNames(const std::string& Languages);
// What a locale.alias text makes of Name ("" when nothing): its lines hold an alias and its
// value apart by blanks, "#" starts a comment line, aliases compare without regard to case.
std::string LocaleAliasValue(std::string_view Text, const std::string& Name);

enum class TCatalogueBinding { None, Damaged, Bound };
// Reads each catalogue of Domain under Folder that the loader may open for Languages
// (<Folder>/<name>/LC_MESSAGES/<Domain>.mo for every name of CatalogueNames, each opened by its
// name, whether or not the folders can be listed), checks it, and binds Domain to a new folder of
// this process's own (0700 in TMPDIR or /tmp, removed when the process ends) holding copies of
// the bytes checked.  None when no catalogue is there (nothing is bound); Damaged when one is no
// regular file, is larger than the bound, does not read or is not sound, when a name holds a
// path, or when the copies cannot be written (nothing is bound: the texts stay as written).
// Folder is the file system's name.
TCatalogueBinding BindCheckedCatalogues(const std::string& Folder, const char* Domain,
                                        const std::string& Languages);
// Removes the folders of copies that killed processes of this user left in TMPDIR (or /tmp),
// once a process, whether or not it binds a catalogue: only folders named as the copies' are,
// of this user and mode 0700, whose lock no process holds and that were untouched for a minute,
// each reached from a descriptor of TMPDIR without following a link.
void RemoveLeftoverCatalogueCopies();
