// The framework's string table.
#include "platform/ui/Consts.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MessageCatalogue.h"
#include "platform/runtime/Resources.h"

namespace {

struct ConstsEntry {
  UINT Id;
  const char* Text;
};
constexpr ConstsEntry kConstsTable[] = {
    {SEditSelectAll, "Select All"}, {SEditUndo, "Undo"},    {SEditCopy, "Copy"}, {SEditCut, "Cut"},
    {SEditPaste, "Paste"},          {SEditDelete, "Delete"}};

// Registers the table once; FrameworkString keeps this file in every program that uses it.
struct ConstsRegistration {
  ConstsRegistration() {
    for (const ConstsEntry& e : kConstsTable)
      TResourceRegistration(RT_STRING, ResourceIdName(e.Id), e.Text, std::char_traits<char>::length(e.Text));
  }
} constsRegistration;

}  // namespace

AnsiString FrameworkString(UINT id) {
  for (const ConstsEntry& e : kConstsTable)
    if (e.Id == id) return e.Text;
  return "";
}

// ============================================================================ message catalogue

namespace {

constexpr const char* kUiDomain = "powersupply";

struct TUiCatalogue {
  std::mutex Lock;
  bool Ready = false;
  bool Active = false;
  locale_t Messages = nullptr;
  // The LANGUAGE value this catalogue set, told apart from one the user set.
  std::string SetLanguage;
};

TUiCatalogue& UiCatalogue() {
  static TUiCatalogue catalogue;
  return catalogue;
}

std::string EnvironmentValue(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? std::string(v) : std::string();
}

// Called with the lock held.
void LoadUiCatalogue(TUiCatalogue& c) {
  c.Ready = true;
  c.Active = false;
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (locale = EnvironmentValue(name); !locale.empty()) break;
  std::string language = EnvironmentValue("LANGUAGE");
  // What this catalogue set before is not the user's choice: it follows the locale read now.
  if (!c.SetLanguage.empty() && language == c.SetLanguage) {
    unsetenv("LANGUAGE");
    language.clear();
  }
  c.SetLanguage.clear();
  // gettext's rule: the "C" locale ignores LANGUAGE.
  if (locale.empty() || locale == "C" || locale == "POSIX") return;
  // Under the built-in locale gettext takes the language from LANGUAGE alone: without the user's
  // own, it gets the locale's language ("de_DE.UTF-8" gives "de_DE", then "de").
  if (language.empty()) {
    language = locale.substr(0, locale.find_first_of(".@"));
    // "C.UTF-8" and its kind are English, as "C" is.
    if (language == "C" || language == "POSIX") return;
    setenv("LANGUAGE", language.c_str(), 1);
    c.SetLanguage = language;
  }
  if (!c.Messages) c.Messages = newlocale(LC_MESSAGES_MASK, "C.UTF-8", nullptr);
  if (!c.Messages) return;
  AnsiString folder = IncludeTrailingPathDelimiter(ProgramFolder()) + "locale";
  if (!DirectoryExists(folder)) folder = PL_UI_CATALOGUE_DIR;
  // gettext follows a damaged catalogue's offsets out of the file: the texts stay English then.
  // What it loads are copies of the bytes checked, so a catalogue rewritten meanwhile is not read.
  if (BindCheckedCatalogues(FileNameToSys(folder), kUiDomain, language) != TCatalogueBinding::Bound) return;
  bind_textdomain_codeset(kUiDomain, "CP1252");
  // Tells gettext that the environment changed, so no translation of another language is kept.
  textdomain(textdomain(nullptr));
  c.Active = true;
  const locale_t before = uselocale(c.Messages);
  dgettext(kUiDomain, "");
  uselocale(before);
}

// The language is read before any other thread runs: setenv is not safe beside getenv.  The
// runtime's file messages take their texts from this catalogue too.
struct TUiCatalogueStart {
  TUiCatalogueStart() {
    // Every start, an English one too, removes the catalogue copies that killed processes left.
    RemoveLeftoverCatalogueCopies();
    ReloadUiTexts();
    SetPlatformTextLookup(&UiText);
  }
} uiCatalogueStart;

}  // namespace

AnsiString UiText(const char* Text) {
  TUiCatalogue& c = UiCatalogue();
  std::lock_guard<std::mutex> hold(c.Lock);
  if (!c.Ready) LoadUiCatalogue(c);
  if (!c.Active || !Text || !*Text) return Text ? Text : "";
  const locale_t before = uselocale(c.Messages);
  AnsiString translated = dgettext(kUiDomain, Text);
  uselocale(before);
  return translated;
}

void ReloadUiTexts() {
  TUiCatalogue& c = UiCatalogue();
  std::lock_guard<std::mutex> hold(c.Lock);
  LoadUiCatalogue(c);
}
