// Sections: the table / registration.
#include "report/FR_StrTab.h"

#include <string>

#include "platform/runtime/Resources.h"

namespace {

// ============================================================================ the table =======

struct EngineString {
  uint32_t Id;
  const char* Text;
  // A text one of the engine's windows shows (a caption, a hint, a list entry): the host may
  // translate it.
  bool Shown = false;
};

// Marks a text that a window shows; the check of the program's catalogue looks for this name.
constexpr EngineString WindowText(uint32_t id, const char* text) { return {id, text, true}; }

constexpr EngineString kEngineStrings[] = {
    // text search window
    WindowText(53000, "Find text"),
    WindowText(53001, "Text to &find"),
    WindowText(53002, "Options"),
    WindowText(53003, "&Case sensitive"),
    WindowText(53004, "Origin"),
    WindowText(53005, "&1st page"),
    WindowText(53006, "Current &page"),
    // preview window: menu captions and button hints
    WindowText(53020, "&Page width"),
    WindowText(53021, "&Whole page"),
    WindowText(53022, "&Two pages"),
    WindowText(53023, "Close preview"),
    WindowText(53024, "Scale"),
    WindowText(53025, "Open report"),
    WindowText(53026, "Save report"),
    WindowText(53027, "Print report"),
    WindowText(53028, "Find text"),
    WindowText(53029, "Edit page"),
    WindowText(53030, "Add page"),
    WindowText(53031, "Delete page"),
    WindowText(53032, "Show help"),
    // print dialog
    WindowText(53040, "Print"),
    WindowText(53041, "Printer"),
    WindowText(53042, "Properties"),
    WindowText(53043, "Copies"),
    WindowText(53044, "Page range"),
    WindowText(53045, "&All"),
    WindowText(53046, "Current pa&ge"),
    WindowText(53047, "&Pages:"),
    WindowText(53048, "Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12"),
    WindowText(53049, "&Name:"),
    WindowText(53050, "Number of &copies:"),
    WindowText(53051, "Co&llate"),
    WindowText(53052, "P&rint"),
    WindowText(53053, "All pages"),
    WindowText(53054, "Odd pages"),
    WindowText(53055, "Even pages"),
    // buttons, page label, printer
    WindowText(55000, "OK"),
    WindowText(55001, "Cancel"),
    WindowText(55004, "Page"),
    {55007, "Virtual printer"},
    // band type names, indexed by band type
    {55077, "Report title"},
    {55078, "Report summary"},
    {55079, "Page header"},
    {55080, "Page footer"},
    {55081, "Master header"},
    {55082, "Master data"},
    {55083, "Master footer"},
    {55084, "Detail header"},
    {55085, "Detail data"},
    {55086, "Detail footer"},
    {55087, "Subdetail header"},
    {55088, "Subdetail data"},
    {55089, "Subdetail footer"},
    {55090, "Overlay"},
    {55091, "Column header"},
    {55092, "Column footer"},
    {55093, "Group header"},
    {55094, "Group footer"},
    {55095, "Cross header"},
    {55096, "Cross data"},
    {55097, "Cross footer"},
    {55098, "Child"},
    {55099, "None"},
    // format categories and the formats of each (five per category, from 55150)
    {55130, "Text"},
    {55131, "Number"},
    {55132, "Date"},
    {55133, "Time"},
    {55134, "Boolean"},
    {55150, "[None]"},
    {55155, "1234,5"},
    {55156, "1234,50"},
    {55157, "1 234,5"},
    {55158, "1 234,50"},
    {55159, "Custom"},
    {55160, "11.15.98"},
    {55161, "11.15.1998"},
    {55162, "15 nov 1998"},
    {55163, "15 november 1998"},
    {55164, "Custom"},
    {55165, "02:43:35"},
    {55166, "2:43:35"},
    {55167, "02:43"},
    {55168, "2:43"},
    {55169, "Custom"},
    // boolean, date and time format strings (55170-55173 also name the boolean formats)
    {55170, "0;1"},
    {55171, "No;Yes"},
    {55172, "_;x"},
    {55173, "False;True"},
    {55174, "Custom"},
    {55175, "mm.dd.yy"},
    {55176, "mm.dd.yyyy"},
    {55177, "d mmm yyyy"},
    {55178, "d mmmm yyyy"},
    {55179, "hh:nn:ss"},
    {55180, "h:nn:ss"},
    {55181, "hh:nn"},
    {55182, "h:nn"},
    // calculation error, window captions, file filter
    {55200, "An error occured during calculating"},
    WindowText(55207, "Preview"),
    WindowText(55211, "Report file"),
    {55334, "Font..."},
    // engine character set
    {55337, "1"},
    // function descriptions
    {55620, "Database"},
    {55621, "FIELDISNULL(<FieldName>)/Returns 'true' if DB-field is null"},
    {55622, "Report info"},
    {55623, "REPORTCOMMENT/Returns report comment"},
    {55624, "REPORTNAME/Returns report name"},
    {55625, "REPORTAUTOR/Returns report author"},
    {55626, "VMAJOR/Returns version major"},
    {55627, "VMINOR/Returns version minor"},
    {55628, "VRELEASE/Returns version release"},
    {55629, "VBUILD/Returns version build"},
    {55630, "REPORTDATE/Returns report create date"},
    {55631, "REPORTLASTCHANGE/Returns report modification date"},
    // password window
    WindowText(55653, "Password"),
    WindowText(55654, "Enter password for opening report"),
    WindowText(55655, "Retype password for validate"),
    // progress window: caption and the step texts before the running page number
    WindowText(kProgressCaptionId, "Preparing report"),
    WindowText(kProgressFirstPassId, "Performing 1st pass:"),
    WindowText(kProgressPageId, "Processing page:"),
    WindowText(kProgressPrintId, "Printing page:"),
    WindowText(kProgressFromId, "from"),
};

}  // namespace

// ============================================================================ registration ====

void RegisterEngineStrings() {
  static const bool registered = [] {
    for (const EngineString& s : kEngineStrings)
      TResourceRegistration(RT_STRING, ResourceIdName(s.Id), s.Text, std::char_traits<char>::length(s.Text));
    return true;
  }();
  (void)registered;
}

namespace {

const EngineString* FindEngineString(uint32_t id) {
  for (const EngineString& s : kEngineStrings)
    if (s.Id == id) return &s;
  return nullptr;
}

}  // namespace

const char* EngineStringText(uint32_t id) {
  const EngineString* s = FindEngineString(id);
  return s ? s->Text : nullptr;
}

const char* EngineWindowText(uint32_t id) {
  const EngineString* s = FindEngineString(id);
  return s && s->Shown ? s->Text : nullptr;
}
