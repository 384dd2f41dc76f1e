// The XML text form of a report definition: the report's start tag with its options, script and
// stored variables, then every page and the elements of its objects.
//
// Sections: script text / pages / document.
#include <vector>

#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Utils.h"

namespace {

// Pages are named by their 1-based position, so index 0 gives "Page1". Both the script procedures
// and the page's OnBeforePrint or OnActivate attribute values are built from this name.
AnsiString XmlPageName(int32_t Index) { return "Page" + IntToStr(Index + 1); }

// Objects holds its entries untyped, and each one is taken to be a TfrView.
TfrView* PageView(TfrPage* Page, int32_t Index) { return static_cast<TfrView*>(Page->Objects->Get(Index)); }

// ============================================================================ script text

// Every page script and object script as a procedure, then the main block.
AnsiString XmlScriptText(TfrReport* Report) {
  // Procedures are added page by page, with each page's own script before its objects' scripts in
  // object order. An empty script adds nothing, so a report without scripts gives only the empty
  // main block.
  TStringList list;
  for (int32_t i = 0; i < Report->Pages->Count(); ++i) {
    TfrPage* page = Report->Pages->Pages(i);
    XmlAddScriptProcedure(&list, XmlPageName(i), page->Script);
    for (int32_t k = 0; k < page->Objects->Count(); ++k) {
      TfrView* view = PageView(page, k);
      XmlAddScriptProcedure(&list, view->Name, view->Script);
    }
  }
  list.Add("begin");
  list.Add("");
  list.Add("end.");
  // The whole script is escaped at once, so its line breaks become character references and the
  // text fits into one attribute value.
  return XmlEscape(list.GetText());
}

// ============================================================================ pages

AnsiString XmlStartTag(const AnsiString& Element, const std::vector<AnsiString>& Attrs) {
  // The tag is left open so that the caller can append ">" when children follow or "/>" when none
  // do.
  AnsiString text = "<" + Element;
  for (const AnsiString& a : Attrs) text += " " + a;
  return text;
}

void WritePage(TStream* Stream, TfrPage* Page, int32_t Index) {
  const AnsiString name = XmlPageName(Index);
  // Dialog pages are written with their form placement, caption and colour, and other pages with
  // their paper size and margins.
  const bool dialog = Page->PageType == ptDialog;
  std::vector<AnsiString> attrs = {XmlAttr("Name", XmlEscape(name))};
  if (dialog) {
    for (const auto& [key, value] : {std::pair<const char*, int32_t>{"Height", Page->FormHeight},
                                     {"Left", Page->FormLeft},
                                     {"Top", Page->FormTop},
                                     {"Width", Page->FormWidth},
                                     {"BorderStyle", Page->BorderStyle}})
      attrs.push_back(XmlAttr(key, IntToStr(value)));
    attrs.push_back(XmlAttr("Caption", XmlEscape(Page->Caption)));
    attrs.push_back(XmlAttr("Color", IntToStr(int32_t(Page->Color))));
    attrs.push_back(XmlAttr("Position", IntToStr(Page->Position)));
    // This handler name matches the procedure XmlScriptText wrote for the page, which exists only
    // when the page script has lines.
    if (Page->Script->Count() > 0) attrs.push_back(XmlAttr("OnActivate", XmlEscape(name + "OnBeforePrint")));
  } else {
    // Sizes in the XML form's paper units; the page keeps its margins as distances from the
    // sheet's edges, which is what the right and bottom ones are written as.
    const TfrPageGeometry& g = Page->Geometry;
    const TRect& m = Page->pgMargins;
    attrs.push_back(XmlAttr("Orientation", Page->pgOr ? "poLandscape" : "poPortrait"));
    // Worked through XmlPaperUnits: 3779.53 pixels / 3.77953 gives 1000, and × 812 / 775 gives
    // 1047.74, written as 1048.
    attrs.push_back(XmlAttr("PaperWidth", IntToStr(XmlPaperUnits(g.FullWidth))));
    attrs.push_back(XmlAttr("PaperHeight", IntToStr(XmlPaperUnits(g.FullHeight))));
    attrs.push_back(XmlAttr("PaperSize", IntToStr(Page->pgSize)));
    for (const auto& [key, pixels] : {std::pair<const char*, int32_t>{"LeftMargin", m.Left},
                                      {"RightMargin", m.Right},
                                      {"TopMargin", m.Top},
                                      {"BottomMargin", m.Bottom}})
      attrs.push_back(XmlAttr(key, IntToStr(XmlPaperUnits(pixels))));
    attrs.push_back(XmlAttr("Columns", IntToStr(Page->ColCount)));
    attrs.push_back(XmlAttr("ColumnWidth", IntToStr(Page->ColWidth)));
    if (Page->PrintToPrevPage != 0) attrs.push_back(XmlAttr("PrintOnPreviousPage", "True"));
    if (Page->Script->Count() > 0)
      attrs.push_back(XmlAttr("OnBeforePrint", XmlEscape(name + "OnBeforePrint")));
  }
  const int32_t count = Page->Objects->Count();
  XmlWriteLn(Stream,
             XmlStartTag(dialog ? "TfrDialogPage" : "TfrReportPage", attrs) + (count > 0 ? ">" : "/>"));
  // While an object on a report page is written, it is shifted left by the page's left margin, so
  // its X counts from the margin rather than the sheet's edge. Dialog pages get no shift.
  const int32_t shift = dialog ? 0 : Page->pgMargins.Left;
  for (int32_t k = 0; k < count; ++k) {
    TfrView* view = PageView(Page, k);
    TMemoryStream element;
    // Left is restored on both the normal path and the exception path, so a failed write leaves
    // the view where it was.
    view->Left -= shift;
    try {
      view->WriteXml(&element);
    } catch (...) {
      view->Left += shift;
      throw;
    }
    view->Left += shift;
    // A band type without an element writes nothing, and then no closing either.
    if (element.Size() == 0) continue;
    // The element stream is rewound so the copy takes it from its first byte.
    element.SetPosition(0);
    Stream->CopyFrom(&element, element.Size());
    // Every element that wrote something gets "/>" on a line after its copied text.
    XmlWriteLn(Stream, "/>");
  }
  // A closing tag is written only when the start tag was left open, which happens only when the
  // page has objects.
  if (count > 0) XmlWriteLn(Stream, dialog ? "</TfrDialogPage>" : "</TfrReportPage>");
}

}  // namespace

// ============================================================================ document

void ReportToXml(TfrReport* report, TMemoryStream* stream) {
  const TfrReportInfo& info = report->Info;
  XmlWriteLn(stream, "<?xml version=\"1.0\"?>");
  // The escaping is done here for plain text fields only. The script text comes back already
  // escaped and Propdata already in hexadecimal, while the two dates go out as FloatToStr numbers.
  const std::vector<AnsiString> attrs = {
      XmlAttr("ScriptLanguage", "Ostrelic"),
      XmlAttr("ScriptText.text", XmlScriptText(report)),
      XmlAttr("Propdata", XmlPropData(&report->Dictionary->Variables)),
      XmlAttr("ReportOptions.Name", XmlEscape(info.ReportName)),
      XmlAttr("ReportOptions.Author", XmlEscape(info.Author)),
      XmlAttr("ReportOptions.Description.text", XmlEscape(info.Comment)),
      XmlAttr("ReportOptions.CreateDate", FloatToStr(info.CreateDate)),
      XmlAttr("ReportOptions.LastChange", FloatToStr(info.LastChange)),
      XmlAttr("ReportOptions.VersionMajor", XmlEscape(info.VersionMajor)),
      XmlAttr("ReportOptions.VersionMinor", XmlEscape(info.VersionMinor)),
      XmlAttr("ReportOptions.VersionRelease", XmlEscape(info.VersionRelease)),
      XmlAttr("ReportOptions.VersionBuild", XmlEscape(info.VersionBuild)),
      XmlAttr("ReportOptions.Password", XmlEscape(UnshiftPassword(info.Password)))};
  XmlWriteLn(stream, XmlStartTag("TfrReport", attrs) + ">");
  // Pages are written in order with their index, which gives the same page names that the script
  // text used.
  for (int32_t i = 0; i < report->Pages->Count(); ++i) WritePage(stream, report->Pages->Pages(i), i);
  XmlWriteLn(stream, "</TfrReport>");
}
