// The memo view as an object: its defaults, properties, methods, expansion, highlight, printing
// into prepared pages, measuring and splitting.
//
// Sections: construction / properties and methods / expansion and highlight / printing /
// measuring / exporting.
#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/data/DB.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Strings.h"
#include "report/FR_Class.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Utils.h"

namespace {

constexpr char SplitMark = 1;

struct TMemoFlagName {
  std::string_view Name;
  uint16_t Bit;
};
constexpr TMemoFlagName MemoFlagNames[] = {{"WORDWRAP", flWordWrap},     {"WORDBREAK", flWordBreak},
                                           {"AUTOWIDTH", flAutoWidth},   {"TEXTONLY", flTextOnly},
                                           {"SUPPRESS", flSuppress},     {"HIDEZEROS", flHideZeros},
                                           {"UNDERLINES", flUnderlines}, {"RTLREADING", flRTLReading}};

int32_t RoundFrame(float w) { return int32_t(Round(static_cast<long double>(w))); }

// The font and fill of a memo as they were before a highlight; put back when it goes out of scope,
// so a highlight holds for one record only, whatever the print or measurement raised.
class THighlightKeeper {
 public:
  explicit THighlightKeeper(TfrMemoView* Memo) : memo_(Memo), font_(new TFont()), fill_(Memo->FillColor) {
    font_->Assign(Memo->Font);
  }
  ~THighlightKeeper() {
    memo_->Font->Assign(font_.get());
    memo_->FillColor = fill_;
  }
  THighlightKeeper(const THighlightKeeper&) = delete;
  THighlightKeeper& operator=(const THighlightKeeper&) = delete;

 private:
  TfrMemoView* memo_;
  std::unique_ptr<TFont> font_;
  TColor fill_;
};

// The face a new memo starts with, described once: a definition makes thousands of memos, and
// copying the finished description costs less than naming the face and size of each anew.
TFont& NewMemoFont() {
  static TFont font;
  static const bool made = [] {
    font.SetName("Arial");
    font.SetSize(10);
    font.SetColor(clBlack);
    return true;
  }();
  (void)made;
  return font;
}

}  // namespace

// ============================================================================ construction

TfrMemoView::TfrMemoView() {
  ObjectType = frot::Memo;
  NamePrefix = "Memo";
  Flags = flStretched | flWordWrap;
  Font->Assign(&NewMemoFont());
  Font->SetCharset(EngineCharset);
}

TfrMemoView::~TfrMemoView() = default;

// ============================================================================ properties and methods

void TfrMemoView::SetProperty(const AnsiString& AName, const Variant& Value) {
  TfrStretcheable::SetProperty(AName, Value);
  if (SetFontProperty(Font, AName, Value)) return;
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (n == "ALIGNMENT") {
    Alignment = Value.AsInteger();
  } else if (n == "LINESPACING") {
    LineSpacing = Value.AsInteger();
  } else if (n == "CHARSPACING") {
    CharSpacing = Value.AsInteger();
  } else {
    for (const TMemoFlagName& f : MemoFlagNames)
      if (n == f.Name) Flags = Value.AsBoolean() ? uint16_t(Flags | f.Bit) : uint16_t(Flags & ~f.Bit);
  }
}

Variant TfrMemoView::GetProperty(const AnsiString& AName) {
  Variant result = TfrStretcheable::GetProperty(AName);
  if (!result.IsNull() && !result.IsEmpty()) return result;
  result = GetFontProperty(Font, AName);
  if (!result.IsNull()) return result;
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (n == "ALIGNMENT") return Alignment;
  if (n == "LINESPACING") return LineSpacing;
  if (n == "CHARSPACING") return CharSpacing;
  if (n == "LINES.COUNT") return Memo->Count();
  for (const TMemoFlagName& f : MemoFlagNames)
    if (n == f.Name) return (Flags & f.Bit) != 0;
  return result;
}

Variant TfrMemoView::CallMethod(const AnsiString& AName, const Variant& Par1, const Variant& Par2,
                                const Variant& Par3) {
  Variant result = TfrStretcheable::CallMethod(AName, Par1, Par2, Par3);
  if (result.IsNull()) CallListMethod(Memo, AName, result, Par1, Par2, Par3, "LINES");
  return result;
}

void TfrMemoView::LoadBlob(TField* Field) {
  ExpandedMemo->Clear();
  if (Field && !Field->GetIsNull()) ExpandedMemo->SetText(Field->GetAsString());
}

// ============================================================================ expansion and highlight

// The lines of Memo as last read for their brackets: each line's text, the literal text between
// its brackets and each bracket read once (its format suffix split off).  Expanding a line again
// while its text stays the same walks these pieces instead of scanning the text; every bracket
// is still looked up, evaluated and formatted on every expansion.
struct TfrMemoView::TReadLines {
  struct TPiece {
    size_t LiteralStart = 0, LiteralLength = 0;  // the text before the bracket
    TfrBracketText Bracket;
  };
  struct TLine {
    AnsiString Text;  // empty: not read
    std::vector<TPiece> Pieces;
    size_t Tail = 0;            // the text after the last bracket (a bracket never closed included)
    bool LiteralBreak = false;  // a line break outside the brackets
  };
  std::vector<TLine> Lines;
  AnsiString Inner;  // the bracket being read, for all lines
  // Set while the memo expands: a lookup that expands this memo again (CALCWIDTH) takes the
  // road without the kept lines, which stay as the outer expansion walks them.
  bool Expanding = false;
};

void TfrViewHost::ExpandBracket(const TfrBracketText& Bracket, AnsiString& Text) {
  Text = ExpandVariable(Bracket.Inner);
}

namespace {

// Values are short: a walk costs less than the library's search set up for long texts.
bool HasLineBreak(const AnsiString& Text) {
  for (const char c : Text)
    if (c == '\r' || c == '\n') return true;
  return false;
}

// A line's bracket blocks, found as TfrView::ExpandBrackets finds them (ForEachBracketBlock).
void ReadLine(TfrMemoView::TReadLines& Read, TfrMemoView::TReadLines::TLine& Line, const AnsiString& Text) {
  Line.Text.clear();  // not read until the end: a failure halfway leaves the line unread
  Line.Pieces.clear();
  size_t from = 0;
  ForEachBracketBlock(Text, Read.Inner, [&](size_t at, size_t end) {
    TfrMemoView::TReadLines::TPiece& piece = Line.Pieces.emplace_back();
    piece.LiteralStart = from;
    piece.LiteralLength = at - from;
    ReadBracketText(Read.Inner, piece.Bracket);
    from = end;
  });
  Line.Tail = from;
  const std::string_view text(Text);
  Line.LiteralBreak = text.find_first_of("\r\n", from) != std::string_view::npos;
  for (const TfrMemoView::TReadLines::TPiece& piece : Line.Pieces)
    if (text.substr(piece.LiteralStart, piece.LiteralLength).find_first_of("\r\n") != std::string_view::npos)
      Line.LiteralBreak = true;
  Line.Text = Text;
}

// Appended as text, so a value holding line breaks becomes several lines; otherwise Line's storage
// moves into the list.
void AddExpandedLine(TStringList* List, AnsiString& Line, bool Break) {
  if (Break)
    List->AddText(Line);
  else
    List->AddMoved(std::move(Line));
}

}  // namespace

void TfrMemoView::ExpandText() {
  ExpandedMemo->Clear();
  if (readLines_ && readLines_->Expanding) {
    AnsiString line, inner;  // one buffer each for all the lines
    for (int32_t i = 0; i < Memo->Count(); ++i) {
      line = Memo->StringRef(i);
      if (!line.empty() && !(Flags & flTextOnly)) ExpandBrackets(line, inner);
      AddExpandedLine(ExpandedMemo, line, HasLineBreak(line));
    }
    return;
  }
  if (!readLines_) readLines_ = std::make_unique<TReadLines>();
  TReadLines& read = *readLines_;
  read.Expanding = true;
  struct TExpanding {
    bool& flag;
    ~TExpanding() { flag = false; }
  } expanding{read.Expanding};
  AnsiString line, value;
  for (int32_t i = 0; i < Memo->Count(); ++i) {
    const AnsiString& text = Memo->StringRef(i);
    if (text.empty() || (Flags & flTextOnly)) {
      line = text;
      AddExpandedLine(ExpandedMemo, line, HasLineBreak(line));
      continue;
    }
    if (size_t(i) >= read.Lines.size()) read.Lines.resize(size_t(i) + 1);
    TReadLines::TLine& kept = read.Lines[size_t(i)];
    if (kept.Text != text) ReadLine(read, kept, text);
    // From here on the kept text: a lookup may change Memo.
    bool lineBreak = kept.LiteralBreak;
    line.clear();
    for (const TReadLines::TPiece& piece : kept.Pieces) {
      line.append(kept.Text, piece.LiteralStart, piece.LiteralLength);
      if (!ViewHost) continue;
      // The first value of a line that opens with a bracket goes straight into the line.
      AnsiString& into = line.empty() ? line : value;
      ViewHost->ExpandBracket(piece.Bracket, into);
      lineBreak = lineBreak || HasLineBreak(into);
      if (&into != &line) line += value;
    }
    line.append(kept.Text, kept.Tail, AnsiString::npos);
    AddExpandedLine(ExpandedMemo, line, lineBreak);
  }
  if (read.Lines.size() > size_t(Memo->Count())) read.Lines.resize(size_t(Memo->Count()));
}

namespace {

// The highlight's font and fill when the memo's condition holds for this record.
void ApplyHighlight(TfrMemoView* M) {
  if (M->HighlightCondition.empty() || !ViewHost) return;
  bool on = false;
  try {
    const Variant v = ViewHost->Evaluate(M->HighlightCondition);
    on = !v.IsNull() && !v.IsEmpty() && v.AsDouble() != 0;
  } catch (const Exception&) {
    // A condition that cannot be evaluated leaves the memo as designed.
    return;
  }
  if (!on) return;
  M->Font->SetStyle(FontStyleFromStored(M->Highlight.FontStyle));
  M->Font->SetColor(M->Highlight.FontColor);
  M->FillColor = M->Highlight.FillColor;
}

}  // namespace

// ============================================================================ printing

void TfrMemoView::PrintToStream(TStream* Stream) {
  frEnsureViewResources();
  PrepareDraw(MeasureBitmap->GetCanvas());
  MeasureOnly = true;
  if (StretchPhase == 0 && ViewHost) ViewHost->RunScript(this, Script);
  if (StretchPhase == 0) {
    ExpandedMemo->Assign(Memo);
    const AnsiString before = ExpandedMemo->GetText();
    if (ViewHost) ViewHost->FireBeforePrint(ExpandedMemo, this);
    // A handler that changed the text has the last word: its text is printed as it left it.
    if (ExpandedMemo->GetText() == before) ExpandText();
  }
  if (Visible == 0) {
    StretchPhase = 0;
    return;
  }
  THighlightKeeper keeper(this);
  ApplyHighlight(this);

  TStringList remainder;
  if (StretchPhase == 2) {
    ScaleGeometry();
    DrawText();
    remainder.Assign(ExpandedMemo);
    while (ExpandedMemo->Count() > LinesDrawn) ExpandedMemo->Delete(ExpandedMemo->Count() - 1);
    if (ExpandedMemo->GetText().find(SplitMark) == AnsiString::npos)
      ExpandedMemo->Add(AnsiString(1, SplitMark));
    RestoreGeometry();
  }

  const AnsiString savedTag = Tag;
  const int32_t savedFormat = FormatCode;
  const uint8_t savedAlign = BandAlign;
  if (Tag.find('[') != AnsiString::npos) {
    FormatCode = 0;
    try {
      ExpandBrackets(Tag);
    } catch (...) {
      FormatCode = savedFormat;
      Tag = savedTag;
      throw;
    }
    FormatCode = savedFormat;
  }
  if (BandAlign == baBottom) {
    BandAlign = baNone;
  } else if (CurrentBand && ViewHost && (BandAlign == baTop || BandAlign == baWidth)) {
    const TfrBandBox band = ViewHost->BandBox(CurrentBand);
    if (BandAlign == baTop) {
      Top = band.Top;
    } else if (band.BandType >= btCrossHeader && band.BandType <= btCrossFooter) {
      Width = band.Width;
      BandAlign = baNone;
    }
  }

  const AnsiString text = ExpandedMemo->GetText();
  if (!((Flags & flSuppress) && text == LastPrintedText)) {
    Stream->Write(&ObjectType, 1);
    if (ObjectType == frot::Other) StreamWriteStr(Stream, ClassName());
    WriteToStream(Stream);
    if (Flags & flSuppress) LastPrintedText = text;
  }

  if (StretchPhase == 2) {
    ExpandedMemo->Assign(&remainder);
    for (int32_t i = 0; i < LinesDrawn && ExpandedMemo->Count() > 0; ++i) ExpandedMemo->Delete(0);
  }
  Tag = savedTag;
  BandAlign = savedAlign;
  StretchPhase = 0;
}

// ============================================================================ measuring

int32_t TfrMemoView::CalcHeight() {
  frEnsureViewResources();
  StretchPhase = 1;
  PrepareDraw(MeasureBitmap->GetCanvas());
  if (ViewHost) ViewHost->RunScript(this, Script);
  if (Visible == 0) return 0;
  ExpandedMemo->Assign(Memo);
  const AnsiString before = ExpandedMemo->GetText();
  if (ViewHost) ViewHost->FireBeforePrint(ExpandedMemo, this);
  if (ExpandedMemo->GetText() == before) ExpandText();

  THighlightKeeper keeper(this);
  ApplyHighlight(this);
  ScaleGeometry();
  int32_t result = 0;
  if (ExpandedMemo->Count() > 0) {
    const AnsiString text = ExpandedMemo->GetText();
    WrapText();
    ExpandedMemo->Assign(ScratchList);
    result = TextHeight;
    if ((Flags & flSuppress) && text == LastPrintedText) result = 0;
    // The counting pass prints nothing, so it keeps the text the final pass compares with.
    if ((Flags & flSuppress) && CurrentReport && CurrentReport->TwoPass != 0 && !CurrentReport->FinalPass)
      LastPrintedText = text;
  }
  RestoreGeometry();
  return result;
}

int32_t TfrMemoView::MinLineHeight() {
  LineStep = LineSpacing - Font->GetHeight();
  return RoundFrame(2 * FrameWidth) + LineSpacing + 2 * GapY - Font->GetHeight();
}

int32_t TfrMemoView::RemainderHeight() {
  LineStep = LineSpacing - Font->GetHeight();
  const int32_t frame = RoundFrame(2 * FrameWidth);
  // A font without height would make the step zero.
  if (LineStep <= 0) return 2 * GapY + frame;
  return 2 * GapY + ((Height - frame - 2 * GapY) % LineStep) + frame;
}

// ============================================================================ exporting

void TfrMemoView::ExportData() {
  TfrStretcheable::ExportData();
  frEnsureViewResources();
  Exporting = true;
  try {
    Draw(MeasureBitmap->GetCanvas());
  } catch (...) {
    Exporting = false;
    throw;
  }
  Exporting = false;
}
