// The XML text form of a definition: a whole small report as a golden document, the attribute
// rules of each view class, and the report writing XML in place of its binary form.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/DB.h"
#include "platform/runtime/Streams.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Utils.h"

namespace report_xml_test {
namespace {

// Rewinds to position 0 before reading, because writing leaves the position at the end; the string
// is sized from Size(), and ReadBuffer is skipped for an empty stream.
std::string Text(TMemoryStream& s) {
  std::string bytes(size_t(s.Size()), '\0');
  s.SetPosition(0);
  if (!bytes.empty()) s.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  return bytes;
}

// Writes one view into a fresh memory stream and returns the bytes as text; Tail and Attribute
// search this text.
std::string ViewXml(TfrView& v) {
  TMemoryStream s;
  v.WriteXml(&s);
  return Text(s);
}

// Each test gets engine globals initialised first and a report with no owner, so nothing can be
// looked up through a form.
class Xml : public ::testing::Test {
 protected:
  void SetUp() override { InitEngineGlobals(); }
  TfrReport report{nullptr};
};

TEST_F(Xml, WholeReportDocument) {
  // The ampersand and angle brackets must come out as the numeric references &#38;, &#60; and
  // &#62; in ReportOptions.Name, and the quotes in Comment as &#34;.
  report.Info.ReportName = "R&D <1>";
  report.Info.Author = "Ann";
  report.Info.Comment = "a \"b\"";
  report.Info.Password = "KL";  // stored shifted by 10
  report.Info.CreateDate = 46023.5;
  report.Info.LastChange = 46023.25;
  report.Dictionary->Variables.SetValueOf("Title", "'x'");

  // The first page added is written as Page1; paper size 9 goes out unchanged as PaperSize, while
  // its sizes and margins are converted (see the comment inside the expected text).
  TfrPage* page = report.Pages->Add();
  page->SetPaper(9, 2100, 2970, 0, 0xFFFF);
  page->pgMargins = TRect{38, 20, 30, 40};
  page->Script->Add("x := 1");
  // A master data band is written as a TfrMasterData element, and its FormatText becomes the
  // DataSet attribute.
  auto* band = new TfrBandView();
  band->Name = "Band1";
  band->FrameTyp = btMasterData;
  band->SetBounds(0, 40, 700, 20);
  band->FormatText = "frDBDataSet1";
  page->Objects->Add(band);
  auto* memo = new TfrMemoView();
  memo->Name = "Memo1";
  memo->SetBounds(50, 42, 100, 18);
  memo->Memo->Add("[Value]");
  // Each of these settings is recoded in the expected text: centre and middle give HAlign 2 and
  // VAlign 1, left plus bottom sides give Frame.Typ 9, restrictions 0x11 give 3, and baRest gives
  // Align 4.
  memo->Alignment = frtaCenter | frtaMiddle;
  memo->FrameTyp = frftLeft | frftBottom;
  memo->FrameWidth = 1.5f;
  memo->Restrictions = 0x11;
  memo->BandAlign = baRest;
  memo->Tag = "a<b";
  // The script lines are kept as given, CR LF included, inside a procedure named
  // Memo1OnBeforePrint, and OnBeforePrint, OnClick and OnActivate all name that one procedure.
  memo->Script->SetText("begin\r\n  Memo1.Visible := True\r\nend");
  page->Objects->Add(memo);
  auto* overlay = new TfrBandView();  // no element of its own: left out whole
  overlay->Name = "Band2";
  overlay->FrameTyp = btOverlay;
  page->Objects->Add(overlay);

  // A dialog page becomes a TfrDialogPage element: clSilver is written as 12632256, and its script
  // is hooked to OnActivate rather than OnBeforePrint.
  TfrPage* dialog = report.Pages->Add();
  dialog->PageType = ptDialog;
  dialog->Color = clSilver;
  dialog->Script->Add("y := 2");

  TMemoryStream s;
  ReportToXml(&report, &s);
  // All scripts go into the single ScriptText attribute in object order (Page1, Memo1, then
  // Page2). Each is wrapped in a procedure named after its owner with a "with Owner, Engine do"
  // block, followed by an empty main block. Line breaks are written as &#13;&#10;.
  const std::string script =
      "procedure Page1OnBeforePrint(Sender: TfrComponent);&#13;&#10;begin&#13;&#10;"
      "  with Page1, Engine do&#13;&#10;  begin&#13;&#10;x := 1&#13;&#10;  "
      "end&#13;&#10;end;&#13;&#10;&#13;&#10;"
      "procedure Memo1OnBeforePrint(Sender: TfrComponent);&#13;&#10;begin&#13;&#10;"
      "  with Memo1, Engine do&#13;&#10;  begin&#13;&#10;  Memo1.Visible := True&#13;&#10;  end&#13;&#10;"
      "end;&#13;&#10;&#13;&#10;"
      "procedure Page2OnBeforePrint(Sender: TfrComponent);&#13;&#10;begin&#13;&#10;"
      "  with Page2, Engine do&#13;&#10;  begin&#13;&#10;y := 2&#13;&#10;  "
      "end&#13;&#10;end;&#13;&#10;&#13;&#10;"
      "begin&#13;&#10;&#13;&#10;end.&#13;&#10;";
  // Band2 (the overlay) has no element, Memo1's Left of 12 is its 50 minus the 38-unit margin, and
  // the Password attribute "AB" is each character of "KL" moved back by ten.
  const std::string expected =
      "<?xml version=\"1.0\"?>\r\n"
      "<TfrReport ScriptLanguage=\"Ostrelic\" ScriptText.text=\"" +
      script +
      "\" "
      "Propdata="
      "\"0844617461736574730E00095661726961626C65730E01044E616D6506055469746C650556616C756506032778270000\" "
      "ReportOptions.Name=\"R&#38;D &#60;1&#62;\" ReportOptions.Author=\"Ann\" "
      "ReportOptions.Description.text=\"a &#34;b&#34;\" ReportOptions.CreateDate=\"46023.5\" "
      "ReportOptions.LastChange=\"46023.25\" ReportOptions.VersionMajor=\"\" ReportOptions.VersionMinor=\"\" "
      "ReportOptions.VersionRelease=\"\" ReportOptions.VersionBuild=\"\" ReportOptions.Password=\"AB\">\r\n"
      // A4 is 758 x 1071 page units: 210 x 297 in the XML form's units; the margins 38, 30, 20
      // and 40 units become 11, 8, 6 and 11.
      "<TfrReportPage Name=\"Page1\" Orientation=\"poPortrait\" PaperWidth=\"210\" PaperHeight=\"297\" "
      "PaperSize=\"9\" LeftMargin=\"11\" RightMargin=\"8\" TopMargin=\"6\" BottomMargin=\"11\" Columns=\"1\" "
      "ColumnWidth=\"0\" OnBeforePrint=\"Page1OnBeforePrint\">\r\n"
      // Objects stand left of the left margin by its width.
      "<TfrMasterData Name=\"Band1\" Left=\"-38\" Top=\"40\" Width=\"700\" Height=\"20\" Columns=\"1\" "
      "ColumnWidth=\"200\" ColumnGap=\"20\" DataSet=\"frDBDataSet1\"/>\r\n"
      "<TfrMemoView Name=\"Memo1\" Left=\"12\" Top=\"42\" Width=\"100\" Height=\"18\" Color=\"536870911\" "
      "Frame.Typ=\"9\" Frame.Width=\"1.5\" Frame.Color=\"0\" Frame.Style=\"0\" GapX=\"2\" GapY=\"1\" "
      "TagStr=\"a&#60;b\" Memo.text=\"[Value]&#13;&#10;\" Align=\"4\" OnBeforePrint=\"Memo1OnBeforePrint\" "
      "OnClick=\"Memo1OnBeforePrint\" OnActivate=\"Memo1OnBeforePrint\" Restrictions=\"3\" "
      "StretchMode=\"smMaxHeight\" Font.Name=\"Arial\" Font.Height=\"-13\" Font.Color=\"0\" Font.Style=\"0\" "
      "Highlight.Condition=\"\" Highlight.Font.Style=\"2\" Highlight.Font.Color=\"0\" "
      "Highlight.Color=\"16777215\" LineSpacing=\"2\" CharSpacing=\"0\" HAlign=\"2\" VAlign=\"1\"/>\r\n"
      "</TfrReportPage>\r\n"
      "<TfrDialogPage Name=\"Page2\" Height=\"300\" Left=\"220\" Top=\"120\" Width=\"380\" BorderStyle=\"3\" "
      "Caption=\"Form\" Color=\"12632256\" Position=\"4\" OnActivate=\"Page2OnBeforePrint\"/>\r\n"
      "</TfrReport>\r\n";
  // The whole document is compared byte for byte, so the attribute order and the CR LF after each
  // element are part of the format.
  EXPECT_EQ(Text(s), expected);
  // Writing left every object where it stood.
  EXPECT_EQ(band->Left, 0);
  // The margin shift is applied only to the written values: the objects' own Left fields are
  // untouched.
  EXPECT_EQ(memo->Left, 50);

  // The report's XML option writes this form in place of the binary one.
  report.SaveAsXml = true;
  // With SaveAsXml set, SaveToStream must give exactly the bytes ReportToXml gave.
  TMemoryStream saved;
  report.SaveToStream(&saved);
  EXPECT_EQ(Text(saved), expected);
}

// What follows the attributes every view writes.
std::string Tail(TfrView& v) {
  // Every view writes Restrictions, so the text after that attribute's value is the part each
  // class adds.
  const std::string xml = ViewXml(v);
  const size_t at = xml.find("Restrictions=");
  // "Restrictions=" is 13 characters, so at + 14 is the first character of the value; the next
  // quote closes it, and everything after it is returned, which is empty when the class adds
  // nothing.
  return xml.substr(xml.find('"', at + 14) + 1);
}

std::string Attribute(const std::string& xml, const std::string& name) {
  // Searching with a leading space and the trailing =" stops "Align" from matching inside "HAlign"
  // or "Highlight".
  const size_t at = xml.find(" " + name + "=\"");
  if (at == std::string::npos) return "(none)";
  // Skips the space, the equals sign and the opening quote; "(none)" marks an attribute that was
  // not written at all.
  const size_t start = at + name.size() + 3;
  return xml.substr(start, xml.find('"', start) - start);
}

// The cases map side bits to Frame.Typ: left gives 1, bottom gives 8, right plus top gives 6, and
// all four give 15. The restriction masks are recoded (8 to 1, 0x30 to 6, 0x13 to 3), and baNone
// and baTop both give Align 0.
TEST_F(Xml, CommonAttributesRecodeSidesAlignmentAndRestrictions) {
  const struct {
    uint16_t FrameTyp, Restrictions;
    uint8_t BandAlign;
    const char *Sides, *Restricted, *Align;
  } cases[] = {{frftLeft | frftRight | frftTop | frftBottom, 0, baNone, "15", "0", "0"},
               {frftRight | frftTop, 8, baTop, "6", "1", "0"},
               {frftBottom, 0x30, baRest, "8", "6", "4"},
               {frftLeft, 0x13, baBottom, "1", "3", "5"}};
  // A visible view writes no Visible attribute, which the last check in the loop confirms for
  // every case.
  for (const auto& c : cases) {
    TfrLineView v;
    v.FrameTyp = c.FrameTyp;
    v.Restrictions = c.Restrictions;
    v.BandAlign = c.BandAlign;
    const std::string xml = ViewXml(v);
    EXPECT_EQ(Attribute(xml, "Frame.Typ"), c.Sides) << xml;
    EXPECT_EQ(Attribute(xml, "Restrictions"), c.Restricted) << xml;
    EXPECT_EQ(Attribute(xml, "Align"), c.Align) << xml;
    EXPECT_EQ(Attribute(xml, "Visible"), "(none)");
  }
  // When hidden, Visible="False" is written between Color and Frame.Typ, so this exact
  // neighbourhood is checked.
  TfrLineView hidden;
  hidden.Visible = 0;
  EXPECT_NE(ViewXml(hidden).find(" Color=\"16777215\" Visible=\"False\" Frame.Typ="), std::string::npos);
}

// Only attributes that differ from the class's defaults follow Restrictions. Here WordWrap comes
// out False because the assigned Flags lack it, bold, italic and strike-out give Font.Style 11,
// and justify, down and vertical give HAlign 3, VAlign 2 and Rotation 90.
TEST_F(Xml, ClassAttributes) {
  TfrMemoView memo;
  memo.Flags = flAutoWidth | flTextOnly | flSuppress | flHideZeros | flUnderlines | flRTLReading;
  memo.Alignment = frtaJustify | frtaVertical | frtaDown;
  memo.Font->SetStyle(TFontStyles{fsBold, fsItalic, fsStrikeOut});
  EXPECT_EQ(
      Tail(memo),
      " WordWrap=\"False\" AutoWidth=\"True\" AllowExpressions=\"False\" SuppressRepeated=\"True\" "
      "HideZeros=\"True\" Underlines=\"True\" RTLReading=\"True\" Font.Name=\"Arial\" Font.Height=\"-13\" "
      "Font.Color=\"0\" Font.Style=\"11\" Highlight.Condition=\"\" Highlight.Font.Style=\"2\" "
      "Highlight.Font.Color=\"0\" Highlight.Color=\"16777215\" LineSpacing=\"2\" CharSpacing=\"0\" "
      "HAlign=\"3\" VAlign=\"2\" Rotation=\"90\"");

  TfrPictureView picture;  // stretched and keeping its aspect: the defaults, nothing to add
  EXPECT_EQ(Tail(picture), "");
  // Assigning only the centre flag turns off stretching and keeping the aspect, so all three
  // attributes appear.
  picture.Flags = flPictCenter;
  EXPECT_EQ(Tail(picture), " Stretched=\"False\" Center=\"True\" KeepAspectRatio=\"False\"");

  TfrLineView line;
  EXPECT_EQ(Tail(line), "");
  // A line's default Flags add nothing, but clearing them writes Stretched="False".
  line.Flags = 0;
  EXPECT_EQ(Tail(line), " Stretched=\"False\"");

  TfrSubReportView sub;
  // Page names are one-based, so sub-page index 2 is written as Page3.
  sub.SubPageIndex = 2;
  EXPECT_EQ(Tail(sub), " Page=\"Page3\"");
}

// A picture bound to a field names the data set by its form and the field.
TEST_F(Xml, PictureBoundToAField) {
  // The form owns both the table and the report, and MakeCurrent makes that report the one used to
  // look names up, so Table1 resolves and is named with its form as Form1.Table1.
  TComponent form(nullptr);
  form.SetName("Form1");
  auto* table = new TDataSet(&form);
  table->SetName("Table1");
  table->GetFieldDefs()->Add("Photo", ftBlob);
  table->Open();
  TfrReport owned(&form);
  owned.MakeCurrent();
  TfrPictureView picture;
  picture.Memo->Add("[Table1.\"Photo\"]");
  EXPECT_EQ(Tail(picture), " DataSet=\"Form1.Table1\" DataField=\"Photo\"");
  picture.Memo->Clear();
  // A field the table lacks gives neither DataSet nor DataField.
  picture.Memo->Add("[Table1.Missing]");
  EXPECT_EQ(Tail(picture), "");
}

}  // namespace
}  // namespace report_xml_test
