// The framework's resource strings that windows show: button-kind captions and the edit
// commands of the string table (ids 65136..65167, loaded with LoadString); and the message
// catalogue through which the platform's own dialogs and boxes follow the system's language.
#pragma once

#include "platform/runtime/Types.h"

inline constexpr const char* SOKButton = "OK";
inline constexpr const char* SCancelButton = "Cancel";
inline constexpr const char* SHelpButton = "&Help";
inline constexpr const char* SYesButton = "&Yes";
inline constexpr const char* SNoButton = "&No";
inline constexpr const char* SCloseButton = "&Close";
inline constexpr const char* SAbortButton = "Abort";
inline constexpr const char* SRetryButton = "&Retry";
inline constexpr const char* SIgnoreButton = "&Ignore";
inline constexpr const char* SAllButton = "&All";

constexpr UINT SEditSelectAll = 65136, SEditUndo = 65163, SEditCopy = 65164, SEditCut = 65165,
               SEditPaste = 65166, SEditDelete = 65167;
// The text of one of the ids above ("" for another); the same texts LoadString gives.
AnsiString FrameworkString(UINT id);

// ============================================================================ message catalogue

// The text of the platform's own dialogs and boxes in the system's language: the translation of
// Text in the catalogue "powersupply" (<program folder>/locale/<language>/LC_MESSAGES, else the
// build's), Text itself where there is none.  The language is the first of LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG that is set, as gettext reads them; "C" and "POSIX" are English.  No
// installed system locale is needed: the lookup runs under the built-in "C.UTF-8".  The result is
// single-byte text (code page 1252), as every AnsiString.
AnsiString UiText(const char* Text);
// Reads the language from the environment again (tests, after changing it).
void ReloadUiTexts();
// Marks a text that UiText looks up later (an entry of a table), so that the check of the
// catalogues (tests/platform/ui/dialogs) finds it as it finds the texts given to UiText itself.
constexpr const char* UiTextId(const char* Text) { return Text; }
