// The records of views in report definitions and prepared pages, and their XML form.
//
// Sections: helpers / view / memo / picture and line / sub-report / band.
#include <cstring>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/data/DB.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/Strings.h"
#include "report/FR_Class.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Utils.h"

// ============================================================================ helpers

namespace {

// Attributes separated by blanks, after Lead.
void WriteXmlAttrs(TStream* Stream, const AnsiString& Lead, const std::vector<AnsiString>& Attrs) {
  // Lead is written as given and each attribute after it is preceded by one blank except the
  // first: Lead "<TfrMemoView " with attributes a and b gives "<TfrMemoView a b". Callers that
  // continue an element opened by a base class pass " " as Lead. Nothing is written when both are
  // empty.
  AnsiString text = Lead;
  for (size_t i = 0; i < Attrs.size(); ++i) text += (i ? " " : "") + Attrs[i];
  if (!text.empty()) Stream->WriteBuffer(text.data(), int32_t(text.size()));
}

// The record version as one number: major × 10 + minor.
int32_t RecordLevel(const TfrView* View) { return View->RecordVersion[0] * 10 + View->RecordVersion[1]; }

// Picture kind codes of the records.
constexpr uint8_t pkNone = 0, pkBitmap = 1, pkMetafile = 2, pkIcon = 3, pkJPEG = 4;

// Returns a new graphic that the caller owns, or nullptr for pkNone and any code not listed;
// ReadFromStream then stores no image but still skips the bytes up to the recorded end.
TGraphic* NewGraphicOfKind(uint8_t Kind) {
  switch (Kind) {
    case pkBitmap:
      return new TBitmap();
    case pkMetafile:
      return new TMetafile();
    case pkIcon:
      return new TIcon();
    case pkJPEG:
      return new TJPEGImage();
    default:
      return nullptr;
  }
}

// The casts are tried in the order listed, and a graphic of any other class maps to pkNone, so
// WriteToStream records no image bytes for it.
uint8_t KindOfGraphic(TGraphic* Graphic) {
  if (!Graphic) return pkNone;
  if (dynamic_cast<TBitmap*>(Graphic)) return pkBitmap;
  if (dynamic_cast<TMetafile*>(Graphic)) return pkMetafile;
  if (dynamic_cast<TIcon*>(Graphic)) return pkIcon;
  if (dynamic_cast<TJPEGImage*>(Graphic)) return pkJPEG;
  return pkNone;
}

}  // namespace

// ============================================================================ view

void TfrView::ReadFromStream(TStream* Stream) { frReadViewPart(this, Stream); }
// The common fields go through a TfrRecordWriter and Flush ends the record; the subclass writers
// below put their own fields between frWriteViewPart and Flush.
void TfrView::WriteToStream(TStream* Stream) {
  TfrRecordWriter record(Stream);
  frWriteViewPart(this, record);
  record.Flush();
}

// The opening of the view's element; each class appends its own attributes and the converter
// closes it.
void TfrView::WriteXml(TStream* Stream) {
  // Frame sides packed as left 1, right 2, top 4, bottom 8: a frame on the left and bottom gives
  // 9.
  uint16_t sides = 0;
  if (FrameTyp & frftLeft) sides |= 1;
  if (FrameTyp & frftRight) sides |= 2;
  if (FrameTyp & frftTop) sides |= 4;
  if (FrameTyp & frftBottom) sides |= 8;
  // baRest is written as baWidth and baTop as baNone; every other alignment is written unchanged.
  const uint8_t align = BandAlign == baRest  ? uint8_t(baWidth)
                        : BandAlign == baTop ? uint8_t(baNone)
                                             : BandAlign;
  // The bits above the low four are shifted right by three and any low bit adds one: Restrictions
  // 0x13 gives (0x10 >> 3) + 1 = 3.
  const int32_t restrictions = ((Restrictions & 0xFFF0) >> 3) + ((Restrictions & 15) ? 1 : 0);
  std::vector<AnsiString> attrs = {
      XmlAttr("Name", XmlEscape(Name)),    XmlAttr("Left", IntToStr(Left)),
      XmlAttr("Top", IntToStr(Top)),       XmlAttr("Width", IntToStr(Width)),
      XmlAttr("Height", IntToStr(Height)), XmlAttr("Color", IntToStr(int32_t(FillColor)))};
  // Visible is written only when the view is hidden.
  if (Visible == 0) attrs.push_back(XmlAttr("Visible", "False"));
  attrs.push_back(XmlAttr("Frame.Typ", IntToStr(sides)));
  attrs.push_back(XmlAttr("Frame.Width", FloatToStr(FrameWidth)));
  attrs.push_back(XmlAttr("Frame.Color", IntToStr(int32_t(FrameColor))));
  attrs.push_back(XmlAttr("Frame.Style", IntToStr(FrameStyle)));
  attrs.push_back(XmlAttr("GapX", IntToStr(GapX)));
  attrs.push_back(XmlAttr("GapY", IntToStr(GapY)));
  attrs.push_back(XmlAttr("TagStr", XmlEscape(Tag)));
  attrs.push_back(XmlAttr("Memo.text", XmlEscape(Memo->GetText())));
  attrs.push_back(XmlAttr("Align", IntToStr(align)));
  // When the view has any script, all three events name the one handler Name + "OnBeforePrint", so
  // a view "Memo1" gets "Memo1OnBeforePrint" three times.
  if (Script->Count() > 0) {
    const AnsiString handler = XmlEscape(Name + "OnBeforePrint");
    for (const char* event : {"OnBeforePrint", "OnClick", "OnActivate"})
      attrs.push_back(XmlAttr(event, handler));
  }
  attrs.push_back(XmlAttr("Restrictions", IntToStr(restrictions)));
  // No closing '>' is written; subclasses append attributes with a " " lead before the converter
  // closes the element.
  WriteXmlAttrs(Stream, "<" + ClassName() + " ", attrs);
}

// ============================================================================ memo

// A prepared memo (RecordMode 1) carries the font and fill its highlight left, and no highlight.
void TfrMemoView::ReadFromStream(TStream* Stream) {
  // The reads follow the order WriteMemoRecord writes: view part, face name, field block,
  // highlight condition for definitions, then spacing.
  TfrStretcheable::ReadFromStream(Stream);
  const bool prepared = RecordMode == 1;
  AnsiString fontName;
  // Prepared records and definitions keep their strings in two encodings, read by StreamReadStr
  // and ReadFileString respectively.
  if (prepared)
    StreamReadStr(Stream, fontName);
  else
    ReadFileString(Stream, fontName);
  // Most memos keep the face they were made with; naming it again would change nothing.
  const char* face = Font->LogFont().lfFaceName;
  // The face buffer is compared at most LF_FACESIZE characters long, as it need not end in a zero
  // byte.
  if (std::string_view(face, strnlen(face, LF_FACESIZE)) != fontName) Font->SetName(fontName);
  TfrFieldBlock block;
  // Prepared blocks hold size, style, color, alignment and charset: 4 + 2 + 4 + 4 + 2 = 16 bytes;
  // definitions add highlight style, font color and fill color: 2 + 4 + 4 more, 26 in all.
  block.ReadFrom(Stream, prepared ? 16 : 26);
  // The font keeps its height: a size whose height would not fit 32 bits cannot have been
  // written by a writer, and would not read back as itself.
  constexpr int32_t MaxFontSize = 1610612735;
  const int32_t size = block.Get<int32_t>();
  // Any size beyond the bound fails the whole read with EReadError before the font is touched.
  if (size > MaxFontSize || size < -MaxFontSize) throw EReadError("Stream read error");
  Font->SetSize(size);
  Font->SetStyle(FontStyleFromStored(block.Get<uint16_t>()));
  Font->SetColor(TColor(block.Get<int32_t>()));
  Alignment = block.Get<int32_t>();
  const uint16_t charset = block.Get<uint16_t>();
  // The charset field is always consumed, but it is used only in prepared records and definitions
  // of StreamVersion 23 or later; older definitions get EngineCharset.
  Font->SetCharset(prepared || StreamVersion >= 23 ? TFontCharset(charset) : EngineCharset);
  if (!prepared) {
    // Highlight fields exist only in definitions and must be taken in the order the writer put
    // them.
    Highlight.FontStyle = block.Get<uint16_t>();
    Highlight.FontColor = TColor(block.Get<int32_t>());
    Highlight.FillColor = TColor(block.Get<int32_t>());
    ReadFileString(Stream, HighlightCondition);
  }
  // Spacing is present in every prepared record but only in definitions from StreamVersion 24;
  // older definitions keep the current spacing.
  if (prepared || StreamVersion >= 24) {
    block.ReadFrom(Stream, 8);
    LineSpacing = block.Get<int32_t>();
    CharSpacing = block.Get<int32_t>();
  }
  // Definitions of StreamVersion 21 always read back with word wrap on, whatever their flags held.
  if (!prepared && StreamVersion == 21) Flags |= flWordWrap;
}

namespace {

// Writes the memo's fields after the view part; ReadFromStream reads them back in this same order
// and must change with it.
void WriteMemoRecord(TfrView* View, TfrRecordWriter& record) {
  auto* memo = static_cast<TfrMemoView*>(View);
  frWriteViewPart(memo, record);
  TFont* font = memo->Font;
  // The face name as the font keeps it, without a string made of it.
  const char* face = font->LogFont().lfFaceName;
  // Passes the face with its bounded length, so a buffer filling all LF_FACESIZE characters is
  // written whole.
  record.PutStr(face, strnlen(face, LF_FACESIZE));
  TfrFieldBlock block;
  block.Put<int32_t>(font->GetSize());
  block.Put<uint16_t>(uint16_t(FontStyleToStored(font->GetStyle())));
  block.Put<int32_t>(int32_t(font->GetColor()));
  block.Put<int32_t>(memo->Alignment);
  block.Put<uint16_t>(uint16_t(font->GetCharset()));
  // Anything other than RecordMode 1 is written in the definition layout with the highlight; the
  // block then goes before the condition string, as the reader takes the condition after it.
  if (memo->RecordMode != 1) {
    block.Put<uint16_t>(memo->Highlight.FontStyle);
    block.Put<int32_t>(int32_t(memo->Highlight.FontColor));
    block.Put<int32_t>(int32_t(memo->Highlight.FillColor));
    record.PutBlock(block);
    record.PutStr(memo->HighlightCondition);
  } else {
    record.PutBlock(block);
  }
  // Spacing is always written; a reader of a definition below StreamVersion 24 would not expect
  // it.
  TfrFieldBlock spacing;
  spacing.Put<int32_t>(memo->LineSpacing);
  spacing.Put<int32_t>(memo->CharSpacing);
  record.PutBlock(spacing);
}

}  // namespace

void TfrMemoView::WriteToStream(TStream* Stream) {
  TfrRecordWriter record(Stream);
  WriteMemoRecord(this, record);
  record.Flush();
}

void TfrMemoView::WriteXml(TStream* Stream) {
  TfrStretcheable::WriteXml(Stream);
  std::vector<AnsiString> attrs;
  // Each entry adds its attribute only when When holds; WordWrap is written when the flag is
  // clear, the others when their flag is set.
  const struct {
    bool When;
    const char* Name;
    const char* Value;
  } options[] = {{(Flags & flStretched) != 0, "StretchMode", "smMaxHeight"},
                 {(Flags & flWordWrap) == 0, "WordWrap", "False"},
                 {(Flags & flAutoWidth) != 0, "AutoWidth", "True"},
                 {(Flags & flTextOnly) != 0, "AllowExpressions", "False"},
                 {(Flags & flSuppress) != 0, "SuppressRepeated", "True"},
                 {(Flags & flHideZeros) != 0, "HideZeros", "True"},
                 {(Flags & flUnderlines) != 0, "Underlines", "True"},
                 {(Flags & flRTLReading) != 0, "RTLReading", "True"}};
  for (const auto& o : options)
    if (o.When) attrs.push_back(XmlAttr(o.Name, o.Value));
  // The framework's own style bits here: bold 1, italic 2, underline 4, strike-out 8.
  int32_t style = 0;
  // Bold with underline gives 1 | 4 = 5.
  for (TFontStyle fs : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (Font->GetStyle().Contains(fs)) style |= 1 << int32_t(fs);
  // Middle wins over down when both bits are set; neither gives 0.
  const int32_t valign = (Alignment & frtaMiddle) ? 1 : (Alignment & frtaDown) ? 2 : 0;
  attrs.push_back(XmlAttr("Font.Name", XmlEscape(Font->GetName())));
  attrs.push_back(XmlAttr("Font.Height", IntToStr(Font->GetHeight())));
  attrs.push_back(XmlAttr("Font.Color", IntToStr(int32_t(Font->GetColor()))));
  attrs.push_back(XmlAttr("Font.Style", IntToStr(style)));
  attrs.push_back(XmlAttr("Highlight.Condition", XmlEscape(HighlightCondition)));
  attrs.push_back(XmlAttr("Highlight.Font.Style", IntToStr(Highlight.FontStyle)));
  attrs.push_back(XmlAttr("Highlight.Font.Color", IntToStr(int32_t(Highlight.FontColor))));
  attrs.push_back(XmlAttr("Highlight.Color", IntToStr(int32_t(Highlight.FillColor))));
  attrs.push_back(XmlAttr("LineSpacing", IntToStr(LineSpacing)));
  attrs.push_back(XmlAttr("CharSpacing", IntToStr(CharSpacing)));
  // HAlign is the low two bits of Alignment.
  attrs.push_back(XmlAttr("HAlign", IntToStr(Alignment & 3)));
  attrs.push_back(XmlAttr("VAlign", IntToStr(valign)));
  // Rotation is written only for vertical text and always as 90.
  if (Alignment & frtaVertical) attrs.push_back(XmlAttr("Rotation", "90"));
  WriteXmlAttrs(Stream, " ", attrs);
}

// ============================================================================ picture and line

void TfrPictureView::ReadFromStream(TStream* Stream) {
  TfrView::ReadFromStream(Stream);
  // The kind byte selects the graphic class through NewGraphicOfKind.
  const uint8_t kind = StreamReadValue<uint8_t>(Stream);
  // BlobType is in the record only above level 10: a record version 1.1 gives level 11 and carries
  // it, 1.0 gives 10 and does not; WriteToStream always writes it.
  if (RecordLevel(this) > 10) BlobType = StreamReadValue<uint8_t>(Stream);
  // The end is an absolute stream position, as WriteToStream stores Stream->Position() there.
  const int64_t end = StreamReadValue<int32_t>(Stream);
  // An end position before the image or past the data would make the reader wander.
  if (end < Stream->Position() || end > Stream->Size()) throw EReadError("Stream read error");
  // An unknown kind gives no graphic; its bytes are still passed over by the seek to end below.
  std::unique_ptr<TGraphic> graphic(NewGraphicOfKind(kind));
  if (graphic) {
    TMemoryStream bytes;
    // A zero-length image leaves the memory stream empty before LoadFromStream.
    if (end > Stream->Position()) bytes.CopyFrom(Stream, end - Stream->Position());
    bytes.SetPosition(0);
    graphic->LoadFromStream(&bytes);
  }
  Picture->SetGraphic(graphic.get());
  // Seeking to the recorded end, not to where the graphic stopped reading, keeps the next record
  // aligned whatever the graphic consumed.
  Stream->SetPosition(end);
}

void TfrPictureView::WriteToStream(TStream* Stream) {
  TfrView::WriteToStream(Stream);
  TGraphic* graphic = Picture->GetGraphic();
  const uint8_t kind = KindOfGraphic(graphic);
  StreamWriteValue<uint8_t>(Stream, kind);
  StreamWriteValue<uint8_t>(Stream, BlobType);
  // A zero end position is written first and patched once the image size is known; the stream is
  // then left after the image.
  const int64_t at = Stream->Position();
  StreamWriteValue<int32_t>(Stream, 0);
  if (kind != pkNone) graphic->SaveToStream(Stream);
  const int64_t end = Stream->Position();
  Stream->SetPosition(at);
  // The end is stored as an int32_t, so the image must end below 2^31 in the stream.
  StreamWriteValue<int32_t>(Stream, int32_t(end));
  Stream->SetPosition(end);
}

void TfrPictureView::WriteXml(TStream* Stream) {
  TfrView::WriteXml(Stream);
  std::vector<AnsiString> attrs;
  if (TGraphic* graphic = Picture->GetGraphic()) {
    TMemoryStream bytes;
    graphic->SaveToStream(&bytes);
    // The image's saved bytes go into the attribute as hex text.
    attrs.push_back(XmlAttr("Picture.Propdata", StreamToHex(&bytes)));
  }
  // The first memo line is taken as the data reference: "[Table.Photo]" loses its brackets to give
  // "Table.Photo"; "[]" has size 2 and is left as it is.
  if (Memo->Count() > 0) {
    AnsiString reference = Memo->Get(0);
    if (reference.size() > 2 && reference.front() == '[' && reference.back() == ']')
      reference = reference.substr(1, reference.size() - 2);
    TDataSet* dataSet = nullptr;
    AnsiString field;
    ResolveDataSetField(reference, dataSet, field);
    if (dataSet != nullptr && !field.empty()) {
      // A data set without an owner is written as ".Name".
      const AnsiString owner = dataSet->Owner() ? dataSet->Owner()->GetName() : AnsiString();
      attrs.push_back(XmlAttr("DataSet", XmlEscape(owner + "." + dataSet->GetName())));
      attrs.push_back(XmlAttr("DataField", XmlEscape(field)));
    }
  }
  if ((Flags & flStretched) == 0) attrs.push_back(XmlAttr("Stretched", "False"));
  if ((Flags & flPictCenter) != 0) attrs.push_back(XmlAttr("Center", "True"));
  if ((Flags & flPictRatio) == 0) attrs.push_back(XmlAttr("KeepAspectRatio", "False"));
  // Nothing is appended when every picture attribute takes its default.
  if (!attrs.empty()) WriteXmlAttrs(Stream, " ", attrs);
}

void TfrLineView::WriteXml(TStream* Stream) {
  TfrStretcheable::WriteXml(Stream);
  // A line view adds only Stretched, and only when the flag is clear.
  if ((Flags & flStretched) == 0) WriteXmlAttrs(Stream, " ", {XmlAttr("Stretched", "False")});
}

// ============================================================================ sub-report

void TfrSubReportView::ReadFromStream(TStream* Stream) {
  TfrView::ReadFromStream(Stream);
  // The sub-report's page index follows the view part directly.
  SubPageIndex = StreamReadValue<int32_t>(Stream);
}

namespace {
void WriteSubReportRecord(TfrView* View, TfrRecordWriter& record) {
  frWriteViewPart(View, record);
  // The index is written after the view part, where ReadFromStream looks for it.
  record.Put<int32_t>(static_cast<TfrSubReportView*>(View)->SubPageIndex);
}
}  // namespace

void TfrSubReportView::WriteToStream(TStream* Stream) {
  TfrRecordWriter record(Stream);
  WriteSubReportRecord(this, record);
  record.Flush();
}

void TfrSubReportView::WriteXml(TStream* Stream) {
  TfrView::WriteXml(Stream);
  // The page attribute is one-based: index 0 gives "Page1".
  WriteXmlAttrs(Stream, " ", {XmlAttr("Page", "Page" + IntToStr(SubPageIndex + 1))});
}

// ============================================================================ band

void TfrBandView::ReadFromStream(TStream* Stream) {
  TfrView::ReadFromStream(Stream);
  // The type indexes the band tables; a foreign value makes the definition unreadable.
  if (TypeOfBand() >= frBandTypeCount) throw EReadError("Stream read error");
  // Definitions before StreamVersion 24 end after the view part and the band's own fields keep
  // their current values.
  if (StreamVersion < 24) return;
  StreamReadStr(Stream, ChildBand);
  TfrFieldBlock block;
  // The four column ints are read as one 16-byte block; WriteBandRecord writes them as four
  // separate int32_t values, the same 16 bytes.
  block.ReadFrom(Stream, 16);
  Columns = block.Get<int32_t>();
  ColumnWidth = block.Get<int32_t>();
  ColumnGap = block.Get<int32_t>();
  NewColumnAfter = block.Get<int32_t>();
  // Master is read only above level 20; WriteBandRecord always writes it and sets the minor
  // version to 1 first.
  if (RecordLevel(this) > 20) StreamReadStr(Stream, Master);
}

namespace {

void WriteBandRecord(TfrView* View, TfrRecordWriter& record) {
  auto* band = static_cast<TfrBandView*>(View);
  // Set before frWriteViewPart so the minor version the reader tests through RecordLevel reflects
  // that Master follows.
  band->RecordVersion[1] = 1;
  frWriteViewPart(band, record);
  record.PutStr(band->ChildBand);
  record.Put<int32_t>(band->Columns);
  record.Put<int32_t>(band->ColumnWidth);
  record.Put<int32_t>(band->ColumnGap);
  record.Put<int32_t>(band->NewColumnAfter);
  record.PutStr(band->Master);
}

}  // namespace

void TfrBandView::WriteToStream(TStream* Stream) {
  TfrRecordWriter record(Stream);
  WriteBandRecord(this, record);
  record.Flush();
}

// The exact dynamic type decides, so a class derived from one of these gets nullptr; line views
// have no fields of their own and use the plain view part.
TfrOwnRecordWriter frOwnRecordWriter(TfrView* View) {
  const std::type_info& type = typeid(*View);
  if (type == typeid(TfrMemoView)) return WriteMemoRecord;
  if (type == typeid(TfrBandView)) return WriteBandRecord;
  if (type == typeid(TfrLineView)) return frWriteViewPart;
  if (type == typeid(TfrSubReportView)) return WriteSubReportRecord;
  return nullptr;
}

namespace {

// The XML element of a band type; none for the types the converter has no band for.
const char* XmlBandElement(uint8_t Type) {
  // The three header types share TfrHeader and the three footer types TfrFooter; any type not
  // listed gives nullptr.
  switch (Type) {
    case btReportTitle:
      return "TfrReportTitle";
    case btReportSummary:
      return "TfrReportSummary";
    case btPageHeader:
      return "TfrPageHeader";
    case btPageFooter:
      return "TfrPageFooter";
    case btMasterHeader:
    case btDetailHeader:
    case btSubDetailHeader:
      return "TfrHeader";
    case btMasterData:
      return "TfrMasterData";
    case btDetailData:
      return "TfrDetailData";
    case btSubDetailData:
      return "TfrSubDetailData";
    case btMasterFooter:
    case btDetailFooter:
    case btSubDetailFooter:
      return "TfrFooter";
    case btColumnHeader:
      return "TfrColumnHeader";
    case btColumnFooter:
      return "TfrColumnFooter";
    case btGroupHeader:
      return "TfrGroupHeader";
    case btGroupFooter:
      return "TfrGroupFooter";
    case btChild:
      return "TfrChild";
    default:
      return nullptr;
  }
}

}  // namespace

// The opening of the band's element; the converter closes it.
void TfrBandView::WriteXml(TStream* Stream) {
  const uint8_t type = TypeOfBand();
  const char* element = XmlBandElement(type);
  // A band whose type has no element writes nothing at all, not even an opening tag.
  if (!element) return;
  std::vector<AnsiString> attrs = {XmlAttr("Name", XmlEscape(Name)),
                                   XmlAttr("Left", IntToStr(Left)),
                                   XmlAttr("Top", IntToStr(Top)),
                                   XmlAttr("Width", IntToStr(Width)),
                                   XmlAttr("Height", IntToStr(Height)),
                                   XmlAttr("Columns", IntToStr(Columns)),
                                   XmlAttr("ColumnWidth", IntToStr(ColumnWidth)),
                                   XmlAttr("ColumnGap", IntToStr(ColumnGap))};
  const struct {
    bool When;
    const char* Name;
    const char* Value;
  } options[] = {{Visible == 0, "Visible", "False"},
                 {(Flags & flStretched) != 0, "Stretched", "True"},
                 {(Flags & flBandNewPageAfter) != 0, "StartNewPage", "True"},
                 {(Flags & flBandPrintIfSubsetEmpty) != 0, "PrintIfDetailEmpty", "True"},
                 {(Flags & flBandBreaked) != 0, "AllowSplit", "True"},
                 {(Flags & flBandOnFirstPage) == 0, "PrintOnFirstPage", "False"},
                 {(Flags & flBandOnLastPage) == 0, "PrintOnLastPage", "False"},
                 {(Flags & flBandRepeatHeader) != 0, "ReprintOnNewPage", "True"},
                 {(Flags & flBandPrintChildIfInvisible) != 0, "PrintChildIfInvisible", "True"}};
  for (const auto& o : options)
    if (o.When) attrs.push_back(XmlAttr(o.Name, o.Value));
  // The handler name is Name + "OnBeforePrint", the same form TfrView::WriteXml uses.
  if (Script->Count() > 0) attrs.push_back(XmlAttr("OnBeforePrint", XmlEscape(Name + "OnBeforePrint")));
  // FormatText carries the data set name for the three data band types and the condition for group
  // headers.
  if (type == btMasterData || type == btDetailData || type == btSubDetailData)
    attrs.push_back(XmlAttr("DataSet", XmlEscape(FormatText)));
  if (type == btGroupHeader) attrs.push_back(XmlAttr("Condition", XmlEscape(FormatText)));
  // The element is opened here and left unclosed for the converter.
  WriteXmlAttrs(Stream, AnsiString("<") + element + " ", attrs);
}
