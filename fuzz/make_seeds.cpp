// Writes the seed corpora under fuzz/corpus/<harness>/ with the project's own writers, plus a few
// texts written by hand.  Usage: fuzz_make_seeds <corpus folder>.  Run by "scripts/fuzz.sh seeds";
// the output is committed, so a change here shows in the corpus diff.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "app/LoadSource.h"
#include "app/PowerType.h"
#include "app/Settings.h"
#include "fuzz/support/Definitions.h"
#include "fuzz/support/FuzzSupport.h"
#include "fuzz/support/PlotChannel.h"
#include "fuzz/support/PropertyWidget.h"
#include "fuzz/support/ReportSeeds.h"
#include "grid/AdvGrid.h"
#include "grid/PictureContainer.h"
#include "platform/data/DBGrids.h"
#include "platform/data/DBTables.h"
#include "platform/os/gdi/Icons.h"
#include "platform/os/gdi/ImageFiles.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/Registry.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/RichEdit.h"
#include "plot/iPlot.h"
#include "plot/iPlotMasterManager.h"
#include "plot/iPlotTranslation.h"
#include "plot/iXYPlotChannel.h"
#include "serial/CPort.h"
#include "tests/support/PcxWriter.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemecheckboxs.h"
#include "themes/ksthemecomboboxs.h"
#include "themes/ksthemeedits.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemeforms.h"
#include "themes/ksthemegroupboxs.h"
#include "themes/ksthemelabels.h"
#include "themes/ksthemespeedbuttons.h"
#include "themes/ksthemespinedit.h"
#include "themes/ksthemestatusbar.h"
#include "themes/ksthemetabs.h"
#include "tools/instrument_sim/core/Instrument.h"
#include "tools/luna_skins/LunaSkinArt.h"
#include "widgets/iAnalogOutput.h"
#include "widgets/iCheckBox.h"
#include "widgets/iComponentEditorDialogs.h"
#include "widgets/iKnob.h"
#include "widgets/iLedRectangle.h"
#include "widgets/iOPCItem.h"
#include "widgets/iRadioGroup.h"
#include "widgets/iSevenSegmentAnalog.h"
#include "widgets/iSwitchToggle.h"

namespace {

// Root of the corpus, set by main from its only argument before any seed function runs; every Seed
// call writes beneath it.
std::filesystem::path gRoot;

// Writes one seed file at <root>/<harness>/<name>, creating both folders as needed and replacing
// any earlier file of that name; the byte count comes from the string's size, so NULs inside a
// seed are kept.
void Seed(const std::string& harness, const std::string& name, const std::string& bytes) {
  std::filesystem::create_directories(gRoot / harness);
  std::ofstream out(gRoot / harness / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Copies a writer's byte vector into a string of the same length, so it can be passed to Seed.
std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Reads a whole file in binary mode, NULs and line ends included, so a seed holds exactly what a
// writer left on disk.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Small pictures: a few colours in stripes.
std::vector<uint32_t> Pixels(int w, int h) {
  // Each pixel gets alpha 0xFF, red 60 per column, green 80 per row and blue 0x40; for x = 2, y =
  // 1 that is 0xFF785040. At the sizes used here (5 by 3 and 4 by 4), red stays at or below 240
  // and green at or below 240, so no channel spills into the next one.
  std::vector<uint32_t> p(size_t(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[size_t(y * w + x)] = 0xFF000000u | (x * 60u << 16) | (y * 80u << 8) | 0x40u;
  return p;
}

// A 40 by 30 metafile with a filled rectangle, a two-pixel line, an ellipse and a letter, saved to
// bytes. The seeds that use it are the metafile harness's input and, loaded back, a picture
// control's stored data.
std::string MetafileBytes() {
  TMetafile mf;
  mf.SetWidth(40);
  mf.SetHeight(30);
  {
    // The canvas lives only until the closing brace, so it is freed before SaveToStream and every
    // drawing call on it is over by the time the metafile is saved.
    std::unique_ptr<TMetafileCanvas> c(TMetafileCanvas::CreateWithComment(&mf, nullptr, "Seed", "Chart"));
    c->GetBrush()->SetColor(clRed);
    c->FillRect(Rect(0, 0, 20, 30));
    c->GetPen()->SetWidth(2);
    c->MoveTo(0, 0);
    c->LineTo(39, 29);
    c->Ellipse(5, 5, 30, 25);
    c->TextOut(2, 2, "V");
  }
  TMemoryStream s;
  mf.SaveToStream(&s);
  // Copies exactly GetSize bytes from the memory stream.
  return std::string(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
}

// The stored data of a picture control holding Graphic, as Picture.Data carries it.
std::string PictureData(TGraphic* graphic) {
  // Writes a whole picture control to a binary stream, then takes out only the payload of its
  // Picture.Data property.
  fuzz::TFuzzPictureBox box(nullptr);
  box.SetName("Box");
  box.GetPicture()->SetGraphic(graphic);
  TMemoryStream s;
  WriteComponent(&s, &box);
  std::string all(static_cast<const char*>(s.Memory()), size_t(s.GetSize()));
  // The property is found by its name in the written bytes, and the first match is the one taken.
  size_t at = all.find("Picture.Data");
  if (at == std::string::npos) fuzz::Fail("no picture data written");
  at += 12 + 1;  // the name, then vaBinary
  uint32_t n = 0;
  // The length is the four bytes after the type marker, copied in the machine's byte order. For a
  // name found at offset 100, the length sits at 113 to 116 and the data starts at 117. substr
  // stops at the end of the stream if the length runs past it.
  std::memcpy(&n, all.data() + at, 4);
  return all.substr(at + 4, n);
}

// Form seeds come in two forms from the same texts: two written by hand (a concatenated caption
// with # characters, a hex number, sets, a collection, a float width, an inline and an inherited
// object, data-access components) and one written by the writer. Then come picture data seeds for
// a bitmap, an icon, a PNG and a metafile.
void FormSeeds() {
  // The UI is started, and the definition classes are registered, before any form or control below
  // is made.
  fuzz::StartUi();
  fuzz::RegisterDefinitionClasses();
  std::vector<std::string> texts = {
      "object Form_Main: TForm_Main\n"
      "  Left = 8\n  Top = $10\n  Width = 320\n  Height = 200\n"
      "  Caption = 'Power'#13#10'supply' +\n    ' control'\n"
      "  Font.Style = [fsBold, fsItalic]\n  Font.Height = -11\n  Tag = -7\n"
      "  object Panel1: TPanel\n    Align = alTop\n    Caption = 'Top'\n    Color = clSkyBlue\n  end\n"
      "  object Timer1: TTimer\n    Interval = 250\n  end\n"
      "  object Grid1: TStringGrid\n    Top = 50\n    ColCount = 3\n    RowCount = 2\n"
      "    Options = [goFixedVertLine, goRowSelect]\n    ColWidths = (\n      20\n      64\n      30)\n  "
      "end\n"
      "end\n",
      "inherited Dlg: TForm [0]\n  Visible = True\n  Hint = 'x'\n"
      "  inline Box: TFuzzPictureBox\n    Width = 1.5E1\n    Tag = 2147483647\n  end\n"
      "  object Db: TDatabase\n    DatabaseName = 'Local'\n    Params.Strings = (\n      'PATH=.')\n  end\n"
      "  object T: TTable\n    TableName = 'Run1.db'\n  end\n"
      "  object S: TDataSource\n    DataSet = T\n  end\n"
      "  object G: TDBGrid\n    DataSource = S\n    Columns = <\n      item\n        FieldName = 'Setting'\n"
      "        Title.Caption = 'Set'\n        Width = 40\n      end>\n  end\n"
      "end\n"};
  // And one written by the writer, with a picture inside.
  TForm* form = TCustomForm::CreateNew<TForm>(Application);
  form->SetName("Written");
  form->SetCaption("Written form");
  auto* box = new fuzz::TFuzzPictureBox(form);
  box->SetName("Picture1");
  box->SetParent(form);
  TBitmap bmp;
  bmp.SetSize(4, 3);
  bmp.GetCanvas()->GetBrush()->SetColor(clBlue);
  bmp.GetCanvas()->FillRect(Rect(0, 0, 2, 3));
  box->GetPicture()->SetGraphic(&bmp);
  auto* grid = new TStringGrid(form);
  grid->SetName("Cells");
  grid->SetParent(form);
  // A cell text holding a tab, so the written form must keep it inside one string.
  grid->SetCells(1, 1, "a\tb");
  // The writer's form becomes the third text, index 2.
  texts.push_back(WriteComponentText(form));
  form->Free();
  // Seed i of form_text and seed i of form_binary come from the same text. The binary form is
  // stored without the first four bytes ObjectTextToBinary produces.
  for (size_t i = 0; i < texts.size(); ++i) {
    Seed("form_text", "seed-" + std::to_string(i), texts[i]);
    Seed("form_binary", "seed-" + std::to_string(i), ObjectTextToBinary(texts[i]).substr(4));
  }

  // The 4 by 3 bitmap, blue over its left two columns, is still alive here: it is a local of this
  // function and outlives the form freed above.
  Seed("picture_data", "bitmap", PictureData(&bmp));
  TIcon icon;
  // The icon's handle is needed only until its .ico bytes are written, and it is destroyed right
  // after.
  HICON small = CreateIconFromPixels(Pixels(4, 4).data(), 4, 4);
  std::vector<uint8_t> ico = IconToIcoFile(small);
  DestroyIcon(small);
  TMemoryStream is;
  is.WriteBuffer(ico.data(), int32_t(ico.size()));
  // The position goes back to 0 so that LoadFromStream reads the bytes just written, from the
  // start.
  is.SetPosition(0);
  icon.LoadFromStream(&is);
  Seed("picture_data", "icon", PictureData(&icon));
  TPngImage png;
  // The PNG is made from the same 4 by 3 bitmap.
  png.Assign(&bmp);
  Seed("picture_data", "png", PictureData(&png));
  TMetafile mf;
  std::string emf = MetafileBytes();
  TMemoryStream ms;
  ms.WriteBuffer(emf.data(), int32_t(emf.size()));
  ms.SetPosition(0);
  // The metafile is loaded back from its own saved bytes, so PictureData writes a control holding
  // a metafile read from a file.
  mf.LoadFromStream(&ms);
  Seed("picture_data", "metafile", PictureData(&mf));
}

// Picture files straight from the project's writers: BMP at 24 and 32 bits and indexed at 1, 4 and
// 8 bits, PNG, JPEG, two icons, a metafile, and the GIFs and bitmap that cell markup names.
void PictureSeeds() {
  std::vector<uint32_t> px = Pixels(5, 3);
  Seed("image_bmp", "rgb24", Str(WriteBmp(px.data(), 5, 3, 24)));
  Seed("image_bmp", "rgb32", Str(WriteBmp(px.data(), 5, 3, 32)));
  std::vector<RGBQUAD> pal = {{0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}};
  // Fifteen indices, one per pixel of the 5 by 3 picture, cycling through the four palette
  // entries.
  std::vector<uint8_t> idx = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
  for (int bpp : {1, 4, 8}) {
    std::vector<uint8_t> use = idx;
    // At one bit per pixel an index can only be 0 or 1, so each index is masked to its low bit.
    if (bpp == 1)
      for (auto& i : use) i &= 1;
    Seed("image_bmp", "indexed" + std::to_string(bpp), Str(WriteBmpIndexed(use.data(), 5, 3, bpp, pal)));
  }
  Seed("image_png", "rgb", Str(WritePng(px.data(), 5, 3, 6, false)));
  Seed("image_png", "rgba", Str(WritePng(px.data(), 5, 3, 9, true)));
  Seed("image_jpeg", "baseline", Str(WriteJpeg(px.data(), 5, 3, 75, false)));
  Seed("image_jpeg", "progressive", Str(WriteJpeg(px.data(), 5, 3, 90, true)));
  HICON small = CreateIconFromPixels(Pixels(4, 4).data(), 4, 4);
  Seed("icon", "small", Str(IconToIcoFile(small)));
  DestroyIcon(small);
  // A system icon that is not destroyed here, unlike the one made from pixels above.
  Seed("icon", "application", Str(IconToIcoFile(LoadIcon(nullptr, IDI_APPLICATION))));
  Seed("metafile", "drawing", MetafileBytes());
  // Pictures of cell markup: a one-frame and a three-frame GIF, and a bitmap.
  std::vector<TGifFrame> frames(3);
  // Frame k is 3 by 2 at Left k and filled with palette entry k; with k up to 2 the last frame
  // ends at column 5, inside the 6 by 4 screen.
  for (size_t k = 0; k < frames.size(); ++k) {
    frames[k].Left = int32_t(k), frames[k].Width = 3, frames[k].Height = 2;
    frames[k].Indices.assign(6, uint8_t(k));
  }
  Seed("markup_picture", "three-frames", Str(WriteGif(6, 4, pal, frames)));
  // Shrinking to one frame keeps frame 0 (Left 0, entry 0), which exactly fills the 3 by 2 screen.
  frames.resize(1);
  Seed("markup_picture", "one-frame", Str(WriteGif(3, 2, pal, frames)));
  Seed("markup_picture", "bitmap", Str(WriteBmp(px.data(), 5, 3, 24)));
}

// Cell markup written by hand, each seed one group of tags: text styles, fonts and line breaks,
// anchors and entities, nested lists in a paragraph, the five control types (the combo without a
// value, the radio without an ID or value), and body, indent, shadow, rotation, an indexed image
// and a numbered tag.
void MarkupSeeds() {
  Seed("cell_markup", "styles",
       "<B>bold</B> <I>it</I> <U>u</U> <S>s</S> <SUB>2</SUB><SUP>3</SUP> <Z>hid</Z>");
  Seed("cell_markup", "fonts",
       "<FONT face=\"Arial\" size=\"4\" color=\"#FF0000\" bgcolor=\"clyellow\">big</FONT><BR><HI>hi</HI>");
  Seed("cell_markup", "anchors",
       "see <A href=\"http://x\">here</A> &amp; &lt;there&gt; &euro;&permil;<HR>end");
  Seed("cell_markup", "lists",
       "<P align=\"center\" bgcolor=\"#EEEEEE\"><UL><LI>one<UL><LI>two</UL></UL></P>");
  Seed("cell_markup", "controls",
       "<CONTROL TYPE=\"CHECK\" ID=\"a\" VALUE=\"TRUE\" WIDTH=\"16\"><CONTROL TYPE=\"EDIT\" ID=\"b\" "
       "VALUE=\"x&lt;y\" WIDTH=\"40\"><CONTROL TYPE=\"COMBO\" ID=\"c\" WIDTH=\"50\"><CONTROL "
       "TYPE=\"BUTTON\" ID=\"d\" VALUE=\"go\" WIDTH=\"30\"><CONTROL TYPE=\"RADIO\" WIDTH=\"16\">");
  Seed("cell_markup", "misc",
       "<BODY bgcolor=\"#FFFFFF\"><IND x=\"20\">in<SH>shadow</SH><E>err</E><BL>blink</BL><R a=\"90\">up</R>"
       "<IMG src=\"idx:0\" align=\"top\"><#1>");
}

// Report expressions and scripts, written by hand: each construct of the two languages once.
void ReportSeeds() {
  // One hand-written seed: the harness folder, the file name and the text.
  const struct {
    const char* harness;
    const char* name;
    const char* text;
  } texts[] = {
      {"report_expression", "arithmetic",
       "(2+3)*4 - -2 / 7 mod 3 + INT(2.9999999999999) + FRAC(-2.25) + ROUND(2.5)"},
      {"report_expression", "compare", "5 > 3 and 2 > 1 or not 0 <> 1 >= 0 <= 2"},
      {"report_expression", "literals", "'it''s' + STR(1,5) + [My Var] + myvar"},
      {"report_expression", "functions",
       "IF(1 > 0, COPY('abcdef', 2, 3), STRTODATE('3/4/2020')) + F(1,(2,3),'x,y')"},
      {"report_expression", "array", "arr[2] + %d[x] + SUM([Qty]);rest"},
      {"report_memo", "lines",
       "Total: [1.5 * 3 + 2] [10 - 2 #N0.00]\r\n[PAGE#] of [TOTALPAGES]\r\nplain [unclosed\r\n['it''s]' + "
       "'x'] [[Memo1.Left]]"},
      {"report_memo", "formats",
       "[DATE #Ddd.mm.yyyy] [1 = 1 #BYes;No] [0.1 + 0.2 #N#,##0.000] [IF(1 > 0, 'a', 'b')]"},
      {"report_script", "blocks",
       "begin\n  if [Qty] > 10 then Color := clRed else Color := clWhite;\n  { note }\n  for i := 1 to 3 do "
       "x := x + i // tail\nend"},
      {"report_script", "loops",
       "begin n := 0; while n < 3 do n := n + 1; repeat n := n * 2 until n > 20; a[2] := n end"},
      {"report_script", "labels",
       "begin k := 0; 5: k := k + 1; if k < 4 then goto 5; NewPage; exit; goto 99 end"},
      {"report_script", "errors", "begin x := f(1 2); if x > 1 x := 2 end"},
  };
  for (const auto& t : texts) Seed(t.harness, t.name, t.text);

  // Definitions from our own writer.
  Seed("report_definition", "empty", fuzz::ReportDefinitionSeed(false));
  // The flag picks the variant its name tells, for both the definition and the prepared-report
  // writers.
  Seed("report_definition", "every_view", fuzz::ReportDefinitionSeed(true));
  Seed("report_prepared", "three_pages", fuzz::ReportPreparedSeed(false));
  Seed("report_prepared", "old_layout", fuzz::ReportPreparedSeed(true));
}

void TextSeeds() {
  // Joins two texts with a single NUL byte, giving the two parts of one input: a format and its
  // value, a mask and its text, a map and the names looked up in it, and so on.
  auto nul = [](const std::string& a, const std::string& b) { return a + std::string(1, '\0') + b; };
  Seed("number_format", "float", nul("#,##0.00;(#,##0.00);'zero'", "-1234.5"));
  Seed("number_format", "exponent", nul("0.###E+00", "1.5e10"));
  Seed("number_format", "format", nul("%d|%-8s|%8.3f|%e|%g|%x|%n|%m|%2:s|%*d|%%", " 42 "));
  Seed("number_format", "date",
       nul("yyyy-mm-dd hh:nn:ss.zzz am/pm dddd ddddd tt \"lit\"", "12/31/1999 11:59 PM"));
  Seed("number_format", "plain", nul("0.0000", "0.5120"));
  Seed("mask_text", "date", nul("!99/99/0000;1;_", "12/31/1999"));
  Seed("mask_text", "code", nul(">LL-000;0;*", "ab123"));
  Seed("mask_text", "phone", nul("(999) 000-0000;0", "5551234567"));

  {
    // Rich text: the writer's own, and the kind other writers make.
    const TRichCharFormat def{"Arial", 10, {}, clWindowText, DEFAULT_CHARSET};
    TRichDocument doc;
    // The text holds braces and a backslash, which RTF must escape, plus a tab, a line break and a
    // byte above 127.
    doc.Text = "plain {b} \\ bold\r\n\tcaf\xE9";
    // Read as lengths, the runs cover the whole text: 6 for "plain ", 10 for the escaped part, and
    // 23 − 16 = 7 for the rest.
    doc.Runs = {{6, def},
                {10, {"Courier New", 14, {fsBold, fsUnderline}, TColor(0x0000FF), ANSI_CHARSET}},
                {int32_t(doc.Text.size()) - 16, {"Tahoma", 8, {fsItalic, fsStrikeOut}, TColor(0x00AA00), 0}}};
    Seed("rich_text", "runs", WriteRichText(doc, def));
    // Rich text of the kind other writers make: a font and a colour table, an ignorable
    // destination, an info group, a Unicode character with its fallback, a hex byte, a \bin run of
    // raw bytes, and tab and line controls.
    Seed("rich_text", "foreign",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1 Courier;}}"
         "{\\colortbl;\\red255\\green0\\blue0;}{\\*\\generator x;}{\\info{\\title t}}"
         "\\uc1\\pard\\f0\\fs20 a {\\b\\cf1 b}\\par{\\f1\\i c}\\u233?\\'e9\\bin2 xy\\tab\\line}");
  }
  // Settings text with a comment, spaces around "=", a hex value, and two sections whose names
  // differ only in case.
  Seed("ini_file", "sections",
       "; settings\r\n[Main]\r\nLeft=10\r\nTop = "
       "$1F\r\nMax=1.5E3\r\nOn=1\r\n\r\n[Port]\r\nName=COM1\r\n[main]\r\nLeft=3\r\n");
  // A key before any section, a name with spaces, an empty key, an unclosed bracket, a doubled "="
  // and lines that end with a lone CR.
  Seed("ini_file", "odd", "x=1\n[ a b ]\n=v\n[\nk==\r[z]\rq\n");
  // Three kinds of line ends in one list; the second seed mixes quoted, doubled-quote, padded,
  // empty and single-quoted comma items.
  Seed("string_list", "lines", "one\r\ntwo=2\nthree\rfour");
  Seed("string_list", "comma", "a,\"b c\",\"d\"\"e\", f ,,'g'");
  Seed("port_map", "map",
       nul("COM1=/dev/ttyUSB0\n# note\nCOM2=/dev/pts/3;COM3=ttyS1",
           "COM1\n\\\\.\\COM2\n//./com3\nCOM9\nttyS0\n../etc\n"));

  // Nine absolute folders, then a relative one and an empty line.
  Seed("save_folder_notes", "folders", "/home/u/Documents\n/opt/rz4180\n/home/u/Documents/Reports\n");
  Seed("save_folder_notes", "more-than-eight", "/a\n/b\n/c\n/d\n/e\n/f\n/g\n/h\n/i\nrelative\n\n");
  // The root, system folders, a path that climbs out with "..", a trailing slash, a doubled slash,
  // a "." part and a duplicate.
  Seed("save_folder_notes", "system-folders",
       "/\n/proc\n/sys/kernel\n/usr/lib\n/lib64\n/home/u/../../etc\n/home/u/\n//home\n/tmp/./x\n/tmp\n");
  // Multi-byte UTF-8 names, a lone 0xFF byte, a CRLF line end and a repeated line.
  Seed("save_folder_notes", "foreign-names",
       "/home/\xC5\x82ukasz/Dokumenty\r\n/home/u/\xE6\x97\xA5\n/home/u/x\xFFy\n/tmp\n/tmp\n");
  // UTF-8 sequences of two, three and four bytes, an invalid 0xFF byte and an upper-case
  // extension.
  Seed("file_names", "foreign", "/home/\xC5\x82ukasz/\xE6\x97\xA5/x\xFFy/M\xC3\xBCller/\xF0\x9F\x94\x8B.PAR");
  // Each 0x81 byte is followed by six hex digits and ends its own literal. In C++, "\x81000142"
  // would read all those digits as one hex escape, so the split keeps them as separate characters.
  // One of the escapes spelled here is U+0081's own (000081).
  Seed("file_names", "escapes",
       "\x81"
       "000142ukasz/\x81"
       "0065E5/x\x81"
       "00DCFFy/\x81"
       "000081/\x81"
       "00DCE2\x81"
       "00DC82");
  // The first line is the name asked for; the rest is alias text with a comment, tab and space
  // separators, a CRLF, a trailing comment and a line with leading spaces.
  Seed("locale_alias", "aliases",
       "german\n# Locale name alias data base.\n\nbokmal\t\tnb_NO.ISO-8859-1\nGerman  de_DE.ISO-8859-1\r\n"
       "deutsch de_DE.ISO-8859-1 # comment\n  french fr_FR.ISO-8859-1\n");
  Seed("user_dirs", "home-relative",
       "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
  // The same key twice, first absolute and then relative to $HOME, with different line ends.
  Seed("user_dirs", "absolute-and-home", "XDG_DOCUMENTS_DIR=\"/tmp\"\r\nXDG_DOCUMENTS_DIR=\"$HOME/\"\n");
  {
    // A line at 1200 baud: two replies ending with the line feed, then runs without it a few
    // character times apart; and bytes read several at a time, the line feed among them.
    std::string replies(1, char(31));
    auto run = [&](size_t count, bool flagged, char gapBefore) {
      for (size_t i = 0; i < count; ++i) {
        replies += i == 0 ? gapBefore : char(8);
        replies += flagged && i + 1 == count ? char(0x10) : char(0);
      }
    };
    run(12, true, 0);
    run(12, true, 80);
    run(5, false, 80);
    run(3, false, 48);
    Seed("receive_scheduler", "replies", replies);
    // The length is given because the text holds a NUL, where a plain C string would end.
    Seed("receive_scheduler", "reads", std::string("\x03\x00\x2f\x04\x0f\x10\x95\x00\x3c\x40\x0d", 11));
  }

  // Commands in upper and lower case, joined with ";" and with a leading colon, an out-of-range
  // setting, a CRLF and an unknown command.
  Seed("instrument_sim", "session",
       "*IDN?\nVOLT 5.0;CURR 1.5\nOUTP 1\nMEAS:VOLT?;:MEAS:CURR?\nSYST:SENS 1\nVOLT "
       "99\nSYST:ERR?\nmeas:dvm?\r\nBOGUS\n");
  Seed("instrument_sim", "models", BuildModelTable(BuiltInModels()));

  // The program's own files, by the program's writers.
  {
    // One parameter file with link settings and a changed body (a hot-key caption and three
    // program steps), and one with neither, at the defaults.
    TLinkSettings link;
    link.SetPortName("COM12");
    TParameterBody body = DefaultParameterBody();
    body.HotKeyCaptions[2] = "12.5V/1.5A";
    body.ProgramSteps.resize(3);
    Seed("parameter_files", "config", WriteParameterBytes(&link, body));
    Seed("parameter_files", "par", WriteParameterBytes(nullptr, DefaultParameterBody()));
    // Two model rows: the second in lower case, with padded numbers, an empty description and a
    // note.
    Seed("model_table", "models",
         WritePowerTypeBytes({{"RZ4180", "20", "1.2", "DC power supply", "1", ""},
                              {"rz4181", " 30 ", "3", "", "2", "note"}}));
    TStringList strings;
    // Five strings, one of them empty, go into the language file after the NUL; the language list
    // in front of it ends its last line with a lone LF.
    for (const char* s : {"RZ4180", "Config", "Save", "", "Open"}) strings.Add(s);
    Seed("language_files", "list-and-file",
         nul("0x0409 English.lng\r\n0x0407 Deutsch.lng\r\n0x080a x\n", WriteLanguageBytes(strings)));
    // The literal breaks after \x01 and after \x02 because the digits that follow them are hex
    // digits too, and would otherwise join the escapes.
    Seed("link_replies", "session",
         "RZ Instruments,RZ4180,SN1,1.0\n0\n5.0000\x01"
         "0.5000\r\n0.0000\n0.0000\x02"
         "0.0000\n-222,\"Data out of range: value too large\"\n0,\"No error\"\nxx\x7f\n1.0\n1.0\n");
  }

  // The settings store and the port's stored settings, written by their own writers, from an
  // empty store (a harness run may have left its last input there).
  std::remove(RegistryStoreFileName().c_str());
  {
    // The registry lives only in this block, so it is gone before the store file is read below.
    // Its values include characters that matter in key=value text (=, ;, [ ], %, CRLF) and the
    // key's unnamed default value.
    TRegistry reg;
    reg.OpenKey("\\Software\\Seed\\Form\\TForm1", true);
    reg.WriteInteger("Left", 12);
    reg.WriteString("Caption", " a=b;[c]%\r\n");
    reg.WriteBool("Max", true);
    reg.OpenKey("\\Software\\Seed\\Other", true);
    reg.WriteString("", "default");
  }
  Seed("registry_store", "written", FileText(RegistryStoreFileName()));
  // Emptied again, so that the port's seed below holds only the port's own keys.
  std::remove(RegistryStoreFileName().c_str());
  TComPort port(nullptr);
  port.SetName("ComPort1");
  // Every group of stored properties is on, and the baud rate and parity differ from the port's
  // defaults, so the written settings cover each group.
  port.SetStoredProps({spBasic, spFlowControl, spBuffer, spTimeouts, spParity, spOthers});
  port.SetBaudRate(br19200);
  port.GetParity()->SetBits(prEven);
  std::string iniPath = fuzz::TempPath("seed.ini");
  {
    TIniFile ini(iniPath);
    port.StoreToIniFile(&ini);
  }
  TRegistry reg;
  reg.OpenKey("\\Software\\Fuzz\\ComPort1", true);
  port.StoreToRegistry(&reg);
  // The port's settings file text, a NUL, then the store's text.
  Seed("serial_settings", "stored", nul(FileText(iniPath), FileText(RegistryStoreFileName())));
  // A custom baud rate, a character written as #17 and a parity in lower case, with an empty store
  // part after the NUL.
  Seed("serial_settings", "custom",
       nul("[ComPort1]\nBaudRate=Custom\nCustomBaudRate=31250\nFlowControl.XonChar=#17\nParity=odd\n", ""));
}

// A table file of five field types with three records. Record i holds "Si", 0.5 × i, i, whether i
// is even, and 45000.25 + i; record 1 is "S1", 0.5, 1, false.
void TableSeeds() {
  std::string folder = fuzz::TempFolder();
  TTable t(nullptr);
  t.SetDatabaseName(folder);
  t.SetTableName("Run1.db");
  t.GetFieldDefs()->Add("Setting", ftString, 20);
  t.GetFieldDefs()->Add("Real", ftFloat);
  t.GetFieldDefs()->Add("Count", ftInteger);
  t.GetFieldDefs()->Add("Pass", ftBoolean);
  t.GetFieldDefs()->Add("When", ftDateTime);
  t.CreateTable();
  t.Open();
  for (int i = 0; i < 3; ++i) {
    t.Append();
    t.FieldByName("Setting")->SetAsString("S" + std::to_string(i));
    t.FieldByName("Real")->SetAsFloat(0.5 * i);
    t.FieldByName("Count")->SetAsInteger(i);
    t.FieldByName("Pass")->SetAsBoolean(i % 2 == 0);
    t.FieldByName("When")->SetAsDateTime(45000.25 + i);
    t.Post();
  }
  // The table is closed before its file is read, after the three Posts.
  t.Close();
  Seed("data_table", "run", FileText(fuzz::TempPath("Run1.db")));
}

// Property text files as the control saves them, and one written by hand with what a file from
// elsewhere may hold (the other decimal separator, a foreign class, broken and unknown lines).
void PropertyFileSeeds() {
  // Two saves of the same control: one at its defaults, one after changing bounds, caption,
  // colours, border, step and font, with every property saved.
  const std::string path = fuzz::TempPath("widget-seed.txt");
  fuzz::TFuzzWidget w(nullptr);
  w.SavePropertyFile(path);
  Seed("property_file", "default", FileText(path));
  w.SetOptionSaveAllProperties(true);
  w.SetParentFont(false);
  w.SetBounds(4, 6, 120, 40);
  w.SetCaption("&Knob");
  w.SetBackGroundColor(clNavy);
  w.SetBorderStyle(ibsLowered);
  w.SetStep(0.25);
  w.GetFont()->SetColor(clYellow);
  w.GetFont()->SetStyle(TFontStyles{fsBold, fsItalic});
  w.SavePropertyFile(path);
  Seed("property_file", "all", FileText(path));
  // Text from elsewhere: a comma decimal, a non-number, an out-of-range enumeration, an unknown
  // key, a line without a name, a line without "=", a key in another case, and a padded value.
  Seed("property_file", "mixed",
       "File Type = TiKnob\r\nStep = 0,1\r\nWidth = abc\r\nBorderStyle = 9\r\nUnknown = 1\r\n"
       "Font.Style = 3\r\n= 4\r\nFont.Size\r\nstep = 7\r\nCaption =  padded  \r\n");
}

// Data files of a plot channel as the channel saves them: the input's first byte is the harness's
// mode (style, ring, clear, separator).
void PlotChannelSeeds() {
  const std::string path = fuzz::TempPath("channel-seed.txt");
  for (const char separator : {'\t', ','}) {
    fuzz::TPlotChannelHost host;
    host.Separator = separator;
    auto channel = fuzz::MakePlotChannel(host);
    // X is 0.25 × i. Y is −1.5e-7 × i where i is a multiple of 3, else 1234.5 + i: point 3 is
    // (0.75, −4.5e-7) and point 0's Y is −0.0. Point 4 is made Null and point 7 Empty below.
    for (int i = 0; i < 12; ++i) channel->AddPointXY(0.25 * i, i % 3 == 0 ? -1.5e-7 * i : 1234.5 + i);
    channel->SetPointNull(4, true);
    channel->SetPointEmpty(7, true);
    channel->SaveDataToFile(path);
    const std::string text = FileText(path);
    // The harness reads bits 0–1 as the style, 4 as a ring, 8 as clear-on-load and 16 as comma
    // saving: 8 is style 0 with tabs and clearing, and 24 adds the comma.
    const char mode = separator == ',' ? 16 + 8 : 8;
    Seed("channel_data_file", separator == ',' ? "comma" : "tab", std::string(1, mode) + text);
    // 21 is style 1, a ring and a comma; 2 is style 2 with tabs and no clearing.
    Seed("channel_data_file", separator == ',' ? "comma-compact-ring" : "tab-interval",
         std::string(1, char(separator == ',' ? 16 + 4 + 1 : 2)) + text);
  }
  // Mode 3 is style 3 with tabs. The text has padded fields, a missing X, a comma inside a field,
  // "null", and a value beyond a double's range.
  Seed("channel_data_file", "mixed",
       std::string(1, char(3)) + " 1 \t 2 \n\t5\n3,5\t4\r\n7\tnull\r\n8\n1e999\t1\n");
}

// A plot's data files in both forms and its property and annotation files, as the plot writes
// them, and a few written by hand.  The data harness's first byte is its mode (channel count,
// style, separator); the property harness's picks the reader.
void PlotFileSeeds() {
  const std::string path = fuzz::TempPath("plot-seed");
  TiPlot plot(nullptr);
  plot.AddChannel();
  // Channel 0 gets six points and channel 1 gets four (6 − 2 × 1). Channel 0's point 2 is made
  // Null and point 3 Empty.
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 6 - 2 * c; ++i)
      plot.GetChannel(c)->AddPointXY(0.5 * i, c == 0 ? 1.25 * i : -3e-7 * i);
  plot.GetChannel(0)->SetPointNull(2, true);
  plot.GetChannel(0)->SetPointEmpty(3, true);
  plot.SaveDataToFile(path);
  Seed("plot_data_file", "text", std::string(1, char(2)) + FileText(path));
  Seed("plot_data_file", "text-interval", std::string(1, char(2 | 8 | 16)) + FileText(path));
  // The same plot is saved again after its file format changes, for the binary seeds.
  plot.SetDataFileFormat(ipdffCompactInterval);
  plot.SaveDataToFile(path);
  Seed("plot_data_file", "binary", std::string(1, char(2)) + FileText(path));
  Seed("plot_data_file", "binary-three-channels", std::string(1, char(3 | 4)) + FileText(path));
  // Hand-written files whose X column is shared, with empty fields, "null" and "EMPTY", and
  // separators mixed within one file.
  Seed("plot_data_file", "shared-x",
       std::string(1, char(3)) + "(X)\tA(Y)\tB(Y)\r\n1\t2\t\r\n2\tnull\t4\r\n\t5\r\n");
  Seed("plot_data_file", "comma", std::string(1, char(2 | 16)) + "A(X),A(Y)\n1,2\n3\t4\n,5\n6,EMPTY,7,8\n");

  plot.AddLimit();
  plot.AddAnnotation();
  plot.SetTitleText("Seed");
  plot.SavePropertyFile(path);
  // A first byte of 0 and of 1 picks one reader or the other, as the function's comment says.
  Seed("plot_config_file", "plot", std::string(1, char(0)) + FileText(path));
  plot.SaveAnnotationsToFile(path);
  Seed("plot_config_file", "annotations", std::string(1, char(1)) + FileText(path));
  // The channel class is switched before AddChannel, so the channel added next is an XY channel.
  plot.Master()->SetChannelClass(&PlotClassOf<TiXYPlotChannel>());
  plot.AddChannel();
  plot.SavePropertyFile(path);
  Seed("plot_config_file", "xy-channel", std::string(1, char(0)) + FileText(path));
  // A negative ring size and a limit count far beyond the one limit the plot holds.
  Seed("plot_config_file", "counts",
       std::string(1, char(0)) +
           "File Type = Plot Config\r\nLabelCount = 2\r\nChannelCount = 1\r\n"
           "Channel0.RingBufferSize = -4\r\nLabel1.Caption = x\r\nLimitCount = 1001\r\n");
}

// Window definitions holding a plot, for the widget definitions harness, as the definition writer
// stores them: one at its defaults, one with objects of every kind and channels of both classes,
// and one written by hand that names a class no channel has.
void PlotDefinitionSeeds() {
  fuzz::StartUi();
  RegisterClass(TiPlot::ClassInfo());
  // Makes a form holding a 200 by 120 plot, lets Fill change the plot, writes the form as text and
  // frees it.
  const auto seed = [](const char* Name, const std::function<void(TiPlot*)>& Fill) {
    TForm* f = TCustomForm::CreateNew<TForm>(Application);
    f->SetName("WidgetForm");
    auto* plot = new TiPlot(f);
    plot->SetName("Plot1");
    plot->SetParent(f);
    plot->SetBounds(0, 0, 200, 120);
    Fill(plot);
    Seed("widget_definitions", Name, WriteComponentText(f));
    f->Free();
  };
  seed("plot-defaults", [](TiPlot*) {});
  seed("plot-every-kind", [](TiPlot* plot) {
    // The class is set to XY for the first added channel and back to the plain class for the
    // second, so the written text holds channels of both classes.
    plot->Master()->SetChannelClass(&PlotClassOf<TiXYPlotChannel>());
    plot->TiPlotComponent::GetChannel(plot->AddChannel())->SetTitleText("Path");
    plot->Master()->SetChannelClass(&PlotClassOf<TiPlotChannel>());
    plot->AddChannel();
    plot->AddTable();
    plot->AddLimit();
    plot->AddLabel();
    plot->AddDataCursor();
    plot->AddYAxis();
    plot->GetTranslationManager()->NewPair("Edit...", "Bearbeiten...");
  });
  // A channel list whose first item names a limit class and whose second item has a class but no
  // name.
  Seed("widget_definitions", "plot-unknown-class",
       "object WidgetForm: TForm\n  object Plot1: TiPlot\n    ChannelManager = <\n      item\n"
       "        ObjectClass = 'TiPlotLimit'\n        Name = 'Channel 1'\n      end\n      item\n"
       "        ObjectClass = 'TiXYPlotChannel'\n      end>\n  end\nend\n");
}

// Window definitions holding the widgets as the definition writer stores them: one with every
// widget at its defaults, one with each property kind changed (integers, floats, enumerations,
// sets, colours, characters, strings, string lists, nested fonts, a picture, the defined
// properties) and OPC item lists; and one written by hand with values out of range.
void WidgetDefinitionSeeds() {
  fuzz::StartUi();
  auto form = [] {
    TForm* f = TCustomForm::CreateNew<TForm>(Application);
    f->SetName("WidgetForm");
    return f;
  };
  {
    TForm* f = form();
    for (TComponent* c : std::initializer_list<TComponent*>{
             new TiKnob(f), new TiSevenSegmentAnalog(f), new TiSevenSegmentCharacter(f),
             new TiLedRectangle(f), new TiSwitchToggle(f), new TiEditCustom(f), new TiAnalogOutput(f),
             new TiCheckBox(f), new TiRadioGroup(f), new TiColorDialog(f), new TiFontDialog(f),
             new TiOpenDialog(f), new TiSaveDialog(f)}) {
      // Names come from the class name without its first two characters plus "1": "TiKnob" gives
      // "Knob1".
      c->SetName(c->ClassName().substr(2) + "1");
      // Only controls get the form as parent; the dialog components have none.
      if (auto* w = dynamic_cast<TControl*>(c)) w->SetParent(f);
    }
    Seed("widget_definitions", "defaults", WriteComponentText(f));
    f->Free();
  }
  TForm* f = form();
  f->SetCaption("Front panel");
  auto* knob = new TiKnob(f);
  knob->SetName("Knob");
  knob->SetParent(f);
  knob->SetBounds(8, 8, 120, 120);
  // The maximum is set before the position, so 12.5 is given while the range already reaches 30.
  knob->SetPositionMax(30);
  knob->SetPosition(12.5);
  knob->SetKnobStyle(iksSunken);
  knob->SetIndicatorActiveColor(clRed);
  knob->SetKeyArrowStepSize(0.25);
  knob->SetPositionDisplayUnits("V");
  knob->SetShowPostionDisplay(true);
  knob->GetPositionDisplayFont()->SetStyle(TFontStyles{fsBold});
  knob->SetAnchors(TAnchors{akLeft, akBottom});
  // A 3 by 2 background picture with one red pixel, so the definition stores picture data.
  knob->GetBackGroundPicture()->SetSize(3, 2);
  knob->GetBackGroundPicture()->GetCanvas()->SetPixel(1, 1, clRed);
  // Two OPC items on the knob, one bound to a nested font property with a group name; the analog
  // output below gets one that has only a property name.
  TiOPCItem* item = knob->OPCItemManager()->Add();
  item->SetPropertyName("Position");
  item->SetServerName("Bench.Server");
  item->SetItemName("PSU.Voltage");
  item->SetUpdateRate(250);
  item->SetAutoConnect(false);
  item = knob->OPCItemManager()->Add();
  item->SetPropertyName("PositionDisplayFont.Color");
  item->SetGroupName("G");
  item->SetItemName("Colour");
  auto* display = new TiSevenSegmentAnalog(f);
  display->SetName("Volts");
  display->SetParent(f);
  display->SetDigitCount(5);
  display->SetPrecision(3);
  display->SetValue(-12.345);
  display->SetLeadingStyle(ilsZeros);
  display->SetSegmentColor(TColor(65408));
  auto* digit = new TiSevenSegmentCharacter(f);
  digit->SetName("Digit");
  digit->SetParent(f);
  digit->SetCharacter('E');
  auto* lamp = new TiLedRectangle(f);
  lamp->SetName("Output");
  lamp->SetParent(f);
  lamp->SetActive(true);
  // A label holding a line break and quotes, which the text writer must escape.
  lamp->SetCenterLabelText("OUT\n'1'");
  auto* sw = new TiSwitchToggle(f);
  sw->SetName("Power");
  sw->SetParent(f);
  sw->SetSwitchOrientation(ioHorizontal);
  sw->SetHint("Output on/off");
  auto* edit = new TiEditCustom(f);
  edit->SetName("Edit");
  edit->SetParent(f);
  edit->SetMaxLength(8);
  edit->SetEditText("text");
  auto* entry = new TiAnalogOutput(f);
  entry->SetName("Setpoint");
  entry->SetParent(f);
  entry->SetValueMin(-5);
  entry->SetValueMax(30);
  entry->SetPrecision(2);
  entry->SetUnitsText("V");
  entry->SetValue(2.25);
  entry->GetFont()->SetName("DejaVu Sans Mono");
  entry->OPCItemManager()->Add()->SetPropertyName("Value");
  auto* check = new TiCheckBox(f);
  check->SetName("Log");
  check->SetParent(f);
  check->SetCaption("&Logging");
  check->SetChecked(true);
  auto* radio = new TiRadioGroup(f);
  radio->SetName("Mode");
  radio->SetParent(f);
  for (const char* s : {"Voltage", "Current", "Power"}) radio->GetItems()->Add(s);
  radio->SetColumns(2);
  radio->SetItemIndex(1);
  auto* save = new TiSaveDialog(f);
  save->SetName("SaveImage");
  save->SetFilter("Bitmap|*.bmp|All|*.*");
  Seed("widget_definitions", "front-panel", WriteComponentText(f));
  f->Free();
  // Values out of range: minimums above maximums, a position of 1e300, negative and zero sizes,
  // large precisions, properties with a "_2" suffix, an OPC item with no property, and an item
  // index of 7 in a radio group with no items.
  Seed(
      "widget_definitions", "odd-values",
      "object WidgetForm: TForm\n"
      "  object K: TiKnob\n    PositionMin = 10\n    PositionMax = -10\n    Position = 1e300\n"
      "    KnobRadius = -4\n    IndicatorSize = 0\n    PositionDisplayPrecision = 99\n"
      "    PositionMax_2 = 5\n    KeyArrowStepSize_2 = -1\n    KeyPageStepSize_2 = 0\n"
      "    OPCItems = <\n      item\n        PropertyName = 'Font.Style'\n      end\n      item\n      end>\n"
      "  end\n"
      "  object S: TiSevenSegmentAnalog\n    Value = -1e20\n    DigitCount = 0\n    Precision = -3\n"
      "    SegmentSize = 1000\n  end\n"
      "  object R: TiRadioGroup\n    Columns = 0\n    ItemIndex = 7\n    Width = 1\n    Height = 1\n  end\n"
      "  object A: TiAnalogOutput\n    ValueMin = 3\n    ValueMax = -3\n    Value = 9\n    Precision = 40\n"
      "    UnitsText = ''\n  end\n"
      "end\n");
}

// The grid's CSV files, pasted texts and its own clipboard block (written by the grid).
void GridSeeds() {
  // Semicolon, quoted and ragged CSV, and tab-separated pasted text with an empty leading cell, an
  // empty line and a lone CR.
  Seed("grid_csv", "semicolons", "a;b;c\r\n1;2;3\r\n");
  Seed("grid_csv", "quotes", "\"x\"\"y\",\"a,b\",c\n1,2,3\n");
  Seed("grid_csv", "ragged", "a,b,c\r\n1\r\n1,2,3,4,5");
  Seed("grid_clipboard_text", "block", "a\tb\r\nc\td\r\n");
  Seed("grid_clipboard_text", "ragged", "\tx\r\n\r\ny\rz\tw");
  // A 4 by 4 grid with two texts, a red cell, a checked checkbox cell and a radio cell whose
  // graphic is a list of two items, so the written block carries cell properties as well as texts.
  TAdvStringGrid grid(nullptr);
  grid.SetColCount(4);
  grid.SetRowCount(4);
  grid.SetCells(1, 1, "one");
  grid.SetCells(2, 2, "two");
  grid.CellProperties(2, 2)->SetBrushColor(clRed);
  TCellGraphic* check = grid.CreateCellGraphic(1, 2);
  check->CellType = ctCheckBox;
  check->CellBoolean = true;
  TCellGraphic* radio = grid.CreateCellGraphic(2, 1);
  radio->CellType = ctRadio;
  radio->CellCreated = true;
  auto* items = new TStringList;
  items->SetCommaText("a,b");
  radio->Graphic = items;
  // Two ranges: columns and rows 1 to 2, which hold the checkbox and radio cells, and the whole 0
  // to 3 grid.
  for (const auto& [name, rect] :
       {std::pair<const char*, TGridRect>{"block", {1, 1, 2, 2}}, {"full", {0, 0, 3, 3}}}) {
    TMemoryStream block;
    grid.WriteCellsToStream(rect, &block);
    // The seed copies exactly Size bytes of the block.
    Seed("grid_clipboard_format", name,
         std::string(static_cast<const char*>(block.Memory()), size_t(block.Size())));
  }
}

// PCX pictures by the tests' writer: run-length and raw, both palettes, padded rows.
void PcxSeeds() {
  std::vector<uint8_t> indices;
  // Sixty indices for 12 by 5 pixels: the first 20 are 200, a run for the run-length encoder, and
  // the rest are i × 5 cut to a byte, so index 52 gives 260 − 256 = 4.
  for (int i = 0; i < 12 * 5; ++i) indices.push_back(uint8_t(i < 20 ? 200 : i * 5));
  auto seed = [](const std::string& name, const pcx::Picture& p) {
    std::vector<uint8_t> bytes = pcx::Write(p);
    Seed("pcx_picture", name, std::string(bytes.begin(), bytes.end()));
  };
  pcx::Picture p = pcx::MakePicture(12, 5, indices);
  seed("run-length", p);
  // Encoding 0 writes the same picture raw.
  p.Encoding = 0;
  seed("raw", p);
  p.Encoding = 1;
  // Back to run-length, with 14 bytes a line for 12 pixels, so each row carries two bytes of
  // padding.
  p.BytesPerLine = 14;
  seed("padded-rows", p);
  // A 3 by 2 picture whose indices all stay below 16, written at version 3 without the 256-colour
  // palette.
  p = pcx::MakePicture(3, 2, {0, 1, 2, 13, 14, 15});
  p.Version = 3;
  p.Palette.clear();
  seed("sixteen-colours", p);
}

// The skins of "Luna" and "MetalLuna" as the generator paints them, one of each size.
void LunaSkinSeeds() {
  using namespace luna_art;
  // Each skin is painted by the generator and stored as PCX bytes: the main sheet of the blue
  // family for "Luna" and the second sheet of the silver family for "MetalLuna".
  Seed("luna_skin", "luna-main", Str(PcxBytes(Paint(Family::Blue, Sheet::Main))));
  Seed("luna_skin", "metal-second", Str(PcxBytes(Paint(Family::Silver, Sheet::Second))));
}

// A window on the themed controls as the program's windows are: the engine with its stored theme,
// the frame, and a control of each kind with the values a definition stores for it.
void ThemedDefinitionSeeds() {
  fuzz::StartUi();
  RegisterThemeClasses();
  for (const TTeThemeClass* cls : ThemeClassList()) {
    // Only these two themes get a seed, each named after its theme.
    if (cls->GetName() != "Lines" && cls->GetName() != "Highlight") continue;
    TForm* f = TCustomForm::CreateNew<TForm>(Application);
    f->SetName("ThemedForm");
    f->SetBounds(0, 0, 320, 240);
    auto* engine = new TTeThemeEngine(f);
    engine->SetName("Engine1");
    engine->SetThemeClass(*cls);
    auto* frame = new TTeThemeForm(f);
    frame->SetName("Frame1");
    frame->SetThemeEngine(engine);
    // Controls are stacked down the left side: each starts at top and moves it by its height plus
    // 2. The button sits at 4 and the check box at 31, and the radio group ends at 237 in the
    // 240-high form.
    int32_t top = 4;
    // Generic lambda that returns the control with its own type, so each call can go on to that
    // class's own setter.
    auto place = [&](auto* c, const char* name, int32_t height) {
      c->SetName(name);
      c->SetParent(f);
      c->SetBounds(4, top, 150, height);
      c->SetThemeEngine(engine);
      top += height + 2;
      return c;
    };
    place(new TTeThemeButton(f), "Ok", 25)->SetCaption(u"Ok");
    place(new TTeThemeCheckBox(f), "Check", 17)->SetChecked(true);
    place(new TTeThemeRadioButton(f), "Radio", 17)->SetCaption(u"Radio");
    place(new TTeThemeLabel(f), "Label1", 13)->SetCaption(u"Label");
    place(new TTeThemeEdit(f), "Edit1", 21)->SetText("12.5");
    place(new TTeThemeSpinEdit(f), "Passes", 21)->SetValue(3);
    place(new TTeThemeSpeedButton(f), "Speed", 22)->SetCaption(u"S");
    auto* combo = place(new TTeThemeComboBox(f), "Combo", 21);
    combo->GetItems()->SetCommaText("9600,19200,38400");
    auto* runs = place(new TTeThemeRadioGroup(f), "Runs", 60);
    runs->GetItems()->SetCommaText("Scan,Program,GoNG");
    runs->SetItemIndex(1);
    auto* pages = new TTeThemePageControl(f);
    pages->SetName("Pages");
    pages->SetParent(f);
    pages->SetBounds(160, 4, 150, 120);
    pages->SetThemeEngine(engine);
    for (const char* name : {"Sheet1", "Sheet2"}) {
      auto* sheet = new TTeCustomTabSheet(f);
      sheet->SetName(name);
      // A sheet joins the page control through SetTabControl rather than a parent.
      sheet->SetTabControl(pages);
      sheet->SetCaption(name);
    }
    auto* status = new TTeThemeStatusBar(f);
    status->SetName("Status");
    status->SetParent(f);
    status->SetThemeEngine(engine);
    for (const char* text : {"COM1", "9600"}) {
      TTeStatusPanel* panel = status->GetPanels()->Add();
      panel->SetText(AnsiString(text));
      panel->SetWidth(60);
    }
    Seed("themed_definitions", cls->GetName(), WriteComponentText(f));
    f->Free();
    // Runs the UI's pending work after each form is freed, before the next theme's form is made.
    fuzz::PumpUi();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Anything but exactly one argument prints the usage and ends with 2.
  if (argc != 2) {
    std::cerr << "usage: fuzz_make_seeds <corpus folder>\n";
    return 2;
  }
  gRoot = argv[1];
  // The generators run in this order and share gRoot. FormSeeds comes first and starts the UI,
  // ahead of the seeds that make controls.
  try {
    FormSeeds();
    PictureSeeds();
    MarkupSeeds();
    TextSeeds();
    ReportSeeds();
    TableSeeds();
    PropertyFileSeeds();
    PlotChannelSeeds();
    PlotFileSeeds();
    WidgetDefinitionSeeds();
    PlotDefinitionSeeds();
    GridSeeds();
    PcxSeeds();
    LunaSkinSeeds();
    ThemedDefinitionSeeds();
  } catch (const Exception& e) {
    std::cerr << "fuzz_make_seeds: " << e.Message << "\n";
    return 1;
  }
  return 0;
}
