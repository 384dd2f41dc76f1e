// Memo text layout: wrapping on the measuring canvas, hyphenation, alignment, turned text,
// underlines and the width of the text.  Positions in wrapped paragraphs count from 1.
//
// Sections: drawing / wrapping / hyphenation / painting / underlines and width.
#include <algorithm>
#include <cmath>

#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Strings.h"
#include "report/FR_Class.h"

namespace {

// Character code 1 ends a wrapped line that closes its paragraph. Justification skips lines that
// carry it, and painting strips it before measuring or drawing.
constexpr char ParagraphMark = 1;

// Converts a layout value to whole pixels through the runtime's Round on a long double.
int32_t RoundLayout(double x) { return int32_t(Round(static_cast<long double>(x))); }

// Characters from..to (1-based, inclusive) of a text.
AnsiString Span(const AnsiString& s, int32_t from, int32_t to) {
  // The range is clamped to the text, so Span("abc", 0, 5) gives "abc" and any range with to <
  // from gives an empty string.
  if (from < 1) from = 1;
  if (to > int32_t(s.size())) to = int32_t(s.size());
  return to < from ? AnsiString() : s.substr(size_t(from - 1), size_t(to - from + 1));
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

int32_t BlankCount(const AnsiString& s) {
  // Both spaces and byte 160 count as blanks, so both take a share of the justification spread.
  return int32_t(std::count_if(s.begin(), s.end(), [](char c) { return c == ' ' || uint8_t(c) == 160; }));
}

// Removes a trailing paragraph mark; an empty line counts as marked.
bool TakeMark(AnsiString& line) {
  // An empty line counts as marked, so it is never justified.
  if (line.empty()) return true;
  if (line.back() != ParagraphMark) return false;
  line.pop_back();
  return true;
}

// The font height the memo's point size gives at 96 pixels per inch.
int32_t ScreenFontHeight(int32_t size) { return -RoundLayout(size * 96.0 / 72.0); }

}  // namespace

// ============================================================================ drawing

void TfrMemoView::Draw(TCanvas* ACanvas) {
  // The canvas is stored first because CalcTextWidth reaches it through SetCanvasFont.
  Canvas = ACanvas;
  const bool turned = (Alignment & frtaVertical) != 0;
  if ((Flags & flAutoWidth) && Memo->Count() > 0 && DocumentMode == dmPrinting) {
    const int32_t w = CalcTextWidth(Memo);
    if (turned) {
      // Turned text runs upward, so its measured width becomes the height.
      Height = w;
    } else {
      // When bit 0 of Alignment is set, the right edge stays where it was. For example, with Left
      // 10, Width 100 and w 60, Left becomes 50.
      if (Alignment & 1) Left = Left + Width - w;
      Width = w;
    }
  }
  PrepareDraw(ACanvas);
  // MeasureOnly is cleared so OutputLine paints every line and DrawText applies the vertical
  // alignment.
  MeasureOnly = false;
  ExpandedMemo->Assign(Memo);
  if (ExpandedMemo->Count() > 0) {
    // If any line already carries a paragraph mark, the memo counts as wrapped and its lines pass
    // through the wrapping unchanged.
    PreWrapped = ExpandedMemo->GetText().find(ParagraphMark) != AnsiString::npos;
    if (ExpandedMemo->Strings(ExpandedMemo->Count() - 1) == AnsiString(1, ParagraphMark))
      ExpandedMemo->Delete(ExpandedMemo->Count() - 1);
    // Zoom is 1 while ScaleGeometry and WrapText run, so the line breaks are computed in unzoomed
    // units; the saved zoom is put back afterwards.
    const double zx = ZoomX, zy = ZoomY;
    ZoomX = ZoomY = 1;
    ScaleGeometry();
    // The wrap limit gets 100 extra pixels, so text whose width set the auto width is not broken
    // again.
    if ((Flags & flAutoWidth) && DocumentMode == dmPrinting) Width += 100;
    WrapText();
    ZoomX = zx;
    ZoomY = zy;
    RestoreGeometry();
    // ScratchList holds the wrapped lines, and they replace the expanded memo for painting.
    ExpandedMemo->Assign(ScratchList);
  }
  // Geometry is scaled again, this time at the real zoom, for painting.
  ScaleGeometry();
  // Fill, frame and underlines are skipped when exporting; the text still goes through DrawText,
  // which hands it to the export host.
  if (!Exporting) {
    DrawFill();
    DrawFrame();
    DrawUnderlines();
  }
  if (ExpandedMemo->Count() > 0) DrawText();
  // Character spacing goes back to 0 so it does not carry over to later drawing on the same
  // canvas.
  SetTextCharacterExtra(Canvas->GetHandle(), 0);
  RestoreGeometry();
}

// ============================================================================ wrapping

void TfrMemoView::WrapText() {
  frEnsureViewResources();
  TCanvas* c = MeasureBitmap->GetCanvas();
  c->GetFont()->Assign(Font);
  // The height comes from the point size at 96 pixels per inch. For example, size 10 gives 13.33,
  // rounded to 13, and stored as -13.
  c->GetFont()->SetHeight(ScreenFontHeight(Font->GetSize()));
  // Setting the spacing here makes every measured width include CharSpacing.
  SetTextCharacterExtra(c->GetHandle(), CharSpacing);
  ScratchList->Clear();
  if (Alignment & frtaVertical)
    WrapRotated();
  else
    WrapHorizontal();
}

// Each wrapped line is appended to ScratchList, and Pos moves on by one line step.
void TfrMemoView::AddWrappedLine(const AnsiString& Line, int32_t& Pos, int32_t Step) {
  ScratchList->Add(Line);
  Pos += Step;
}

void TfrMemoView::WrapHorizontal() {
  TCanvas* c = MeasureBitmap->GetCanvas();
  int32_t p = Top + GapY;
  // The font height is negative, so the step is LineSpacing plus the pixel height. For example,
  // LineSpacing 2 with height -13 gives 15.
  const int32_t s = LineSpacing - c->GetFont()->GetHeight();
  const int32_t limit = Width - 2 * GapX;
  // In the designer, a single line that starts with '[' and is wider than the limit stays whole;
  // DrawLines right-aligns the same case.
  const bool keepOne = DocumentMode == dmDesigning && ExpandedMemo->Count() == 1 && [&] {
    const AnsiString line = ExpandedMemo->Strings(0);
    return !line.empty() && line[0] == '[' && c->TextWidth(line) > limit;
  }();
  if (keepOne) {
    AddWrappedLine(ExpandedMemo->Strings(0), p, s);
  } else {
    for (int32_t k = 0; k < ExpandedMemo->Count(); ++k) {
      const AnsiString line = ExpandedMemo->Strings(k);
      // Lines are added without a mark only when they were already wrapped. A line that is not
      // word-wrapped ends its paragraph and gets the mark, so it is never justified.
      if (PreWrapped)
        AddWrappedLine(line, p, s);
      else if (Flags & flWordWrap)
        WrapLine(line, limit, p, s);
      else
        AddWrappedLine(line + ParagraphMark, p, s);
    }
  }
  // Three lines with step 15 and GapY 2 leave p at Top + 47, so TextHeight is 49.
  TextHeight = p + GapY - Top;
  LineStep = s;
}

void TfrMemoView::WrapRotated() {
  TCanvas* c = MeasureBitmap->GetCanvas();
  TFont* font = c->GetFont();
  // Orientation is given in tenths of a degree, so 900 is 90 degrees. Widths are measured with the
  // turned font, which is set back to 0 after the loop.
  font->SetOrientation(900);
  int32_t p = Left + GapX;
  const int32_t s = LineSpacing - font->GetHeight();
  // Turned lines run along the height, so the height sets the limit and the lines stack across x.
  const int32_t limit = Height - 2 * GapY;
  for (int32_t k = 0; k < ExpandedMemo->Count(); ++k) {
    const AnsiString line = ExpandedMemo->Strings(k);
    if (PreWrapped || !(Flags & flWordWrap))
      AddWrappedLine(line, p, s);
    else
      WrapLine(line, limit, p, s);
  }
  font->SetOrientation(0);
  TextHeight = p + GapX - Left;
  LineStep = s;
}

// Breaks one paragraph into lines of at most Limit pixels: at the last blank, inside a word at
// a hyphenation point (with WordBreak), or between characters.  Every break consumes text: a
// word whose first hyphenated piece does not fit is broken as without WordBreak, so no pass
// comes back to the same place and no character is dropped.
void TfrMemoView::WrapLine(const AnsiString& Paragraph, int32_t Limit, int32_t& Pos, int32_t Step) {
  TCanvas* canvas = MeasureBitmap->GetCanvas();
  const AnsiString& s = Paragraph;
  const int32_t n = int32_t(s.size());
  // Positions outside 1..n read as '\0', so lookups past either end match no character.
  const auto at = [&](int32_t i) { return i >= 1 && i <= n ? s[size_t(i - 1)] : '\0'; };
  const auto width = [&](int32_t from, int32_t to) { return canvas->TextWidth(Span(s, from, to)); };
  const auto add = [&](const AnsiString& line) { AddWrappedLine(line, Pos, Step); };
  const bool hasBreaks = std::any_of(s.begin(), s.end(), IsLineBreak);
  // If there are no CR/LF characters and the whole text fits, or it has at most one character, the
  // paragraph becomes one marked line.
  if (!hasBreaks && (n <= 1 || width(1, n) <= Limit)) {
    add(s + ParagraphMark);
    return;
  }
  const bool wordBreak = (Flags & flWordBreak) != 0;
  // b is where the current line starts, c is the last break candidate (a blank or hyphen point),
  // and i is the scan position; all count from 1.
  int32_t b = 1, c = 1, i = 1;
  while (i <= n) {
    if (IsLineBreak(at(i))) {
      // A line break ends the current line with a mark. The following run of breaks is skipped as
      // one; if the text ends in breaks, the method returns without adding an empty line.
      add(Span(s, b, i - 1) + ParagraphMark);
      while (i < n && IsLineBreak(at(i))) ++i;
      b = c = i;
      if (IsLineBreak(at(i))) return;
      continue;
    }
    // Only a non-blank character can overflow the line, so trailing blanks may hang past the
    // limit. Example: if four characters fit, "ab cdef" overflows at 'd' (i=5) with c=3 on the
    // blank, so "ab" is added and the next line starts at 4.
    if (at(i) != ' ' && width(b, i) > Limit) {
      bool hyphenated = false;
      const int32_t overflow = i;
      if (wordBreak) {
        int32_t e = i;
        while (e <= n && at(e) != ' ' && at(e) != ',' && at(e) != '-' && at(e) != '.') ++e;
        const AnsiString positions = FindHyphenPositions(Span(s, c + 1, e - 1));
        if (!positions.empty()) {
          i = c;
          // Positions come in ascending order, so the last one that still fits with its "-" wins.
          // A position k cuts after the k-th character of that word.
          for (char k : positions) {
            if (canvas->TextWidth(Span(s, b, c + uint8_t(k)) + "-") > Limit) break;
            hyphenated = true;
            i = c + uint8_t(k);
          }
          if (hyphenated) {
            c = i;
          } else {
            // Not even the first piece fits: break as without WordBreak.
            i = overflow;
            if (c < b) c = b;
          }
        }
      }
      // Without WordBreak and with no blank since b, the line is cut between characters just
      // before i.
      if (!wordBreak && c == b) c = i;
      if (hyphenated) {
        add(Span(s, b, c) + "-");
      } else if (at(c) == ' ') {
        add(Span(s, b, c - 1));
      } else {
        if (c == b) c = i;
        add(Span(s, b, c - 1));
        // c drops back by one so the next line starts at i, the character that overflowed.
        c = c - 1;
      }
      b = c = c + 1;
    }
    // Every blank becomes the newest break candidate.
    if (at(i) == ' ') c = i;
    ++i;
  }
  // The remainder of the text becomes the paragraph's last, marked line, unless nothing is left.
  if (i != b) add(Span(s, b, n) + ParagraphMark);
}

// ============================================================================ hyphenation

AnsiString TfrMemoView::FindHyphenPositions(const AnsiString& Word) {
  // The word is uppercased so the byte tests below see only one case.
  const AnsiString w = UpperCase1251(Word);
  const int32_t n = int32_t(w.size());
  AnsiString result;
  // Words shorter than four characters get no hyphenation points.
  if (n < 4) return result;
  const auto vowel = [](uint8_t ch) {
    switch (ch) {
      case 0xA8: case 0xC0: case 0xC5: case 0xC8: case 0xCE:
      case 0xD3: case 0xDB: case 0xDD: case 0xDE: case 0xDF:
        return true;
      default:
        return false;
    }
  };
  const auto sign = [](uint8_t ch) { return ch == 0xDA || ch == 0xDC; };
  const auto separator = [](uint8_t ch) { return ch == ' ' || ch == ',' || ch == '-' || ch == '.'; };
  // A break after position j leaves at least two characters on each side, so j runs from 2 to n-2.
  for (int32_t j = 2; j <= n - 2; ++j) {
    // a is character j, and b and c are the two characters after it.
    const uint8_t a = uint8_t(w[size_t(j - 1)]), b = uint8_t(w[size_t(j)]), c = uint8_t(w[size_t(j + 1)]);
    bool allowed;
    // A break follows a when: a is a vowel and one of the next two is a vowel; or a is a sign and
    // c is not a separator; or b is neither vowel nor sign and c is a vowel.
    if (vowel(a))
      allowed = vowel(b) || vowel(c);
    else if (sign(a) && !separator(c))
      allowed = true;
    else
      allowed = !vowel(b) && !sign(b) && vowel(c);
    // Each position is stored as one char holding j, and WrapLine reads it back as uint8_t.
    if (allowed) result += char(j);
  }
  return result;
}

// ============================================================================ painting

void TfrMemoView::SetCanvasFont() {
  // Transparent mode keeps text from painting a background over the fill.
  SetBkMode(Canvas->GetHandle(), TRANSPARENT);
  TFont* f = Canvas->GetFont();
  f->Assign(Font);
  if (!ToPrinter) {
    const double h = Font->GetSize() * 96.0 / 72.0 * ZoomY;
    // Screen heights are rounded at zoom 1 and truncated otherwise. For example, size 10 at zoom
    // 1.5 gives exactly 20, so the height is -20.
    f->SetHeight(ZoomY == 1 ? -RoundLayout(h) : -int32_t(std::trunc(h)));
  }
}

void TfrMemoView::DrawText() {
  SetCanvasFont();
  SetTextCharacterExtra(Canvas->GetHandle(), RoundLayout(CharSpacing * ZoomX));
  // TextHeight was computed unzoomed during wrapping and is scaled here before it is used for
  // alignment.
  TextHeight = RoundLayout(TextHeight * ZoomY);
  const bool turned = (Alignment & frtaVertical) != 0;
  const int32_t vertical = Alignment & (frtaMiddle | frtaDown);
  if (vertical) {
    const int32_t savedLeft = Left, savedTop = Top, savedAlignment = Alignment;
    // Keeping the low three bits leaves the horizontal mode and the turned flag, so the line
    // painters never see vertical bits. All three saved values are restored afterwards.
    Alignment &= 7;
    if (turned) {
      // For example, a rect 200 wide with a text height of 80 moves Left by 60.
      if (vertical == frtaMiddle) Left += (DrawRect.Width() - TextHeight) / 2;
      if (vertical == frtaDown) Left = DrawRect.Right - TextHeight;
      DrawRotatedLines();
    } else {
      // When only measuring, lines start from the unshifted top.
      if (!MeasureOnly) {
        if (vertical == frtaMiddle) Top += (DrawRect.Height() - TextHeight) / 2;
        if (vertical == frtaDown) Top = DrawRect.Bottom - TextHeight - 1;
      }
      DrawLines();
    }
    Alignment = savedAlignment;
    Left = savedLeft;
    Top = savedTop;
  } else if (turned) {
    DrawRotatedLines();
  } else {
    DrawLines();
  }
}

void TfrMemoView::DrawLines() {
  // The clip rectangle is inset by 1 on the left, 2 on the right and 1 at the bottom.
  const TRect clip{DrawRect.Left + 1, DrawRect.Top, DrawRect.Right - 2, DrawRect.Bottom - 1};
  int32_t p = Top + GapY;
  const int32_t s = RoundLayout(LineSpacing * ZoomY) - Canvas->GetFont()->GetHeight();
  LinesDrawn = 0;
  const int32_t savedAlignment = Alignment;
  if (DocumentMode == dmDesigning && ExpandedMemo->Count() == 1) {
    const AnsiString line = ExpandedMemo->Strings(0);
    if (!line.empty() && line[0] == '[' && Canvas->TextWidth(line) > clip.Width()) Alignment = frtaRight;
  }
  const int32_t count = ExpandedMemo->Count();
  for (int32_t k = 0; k < count; ++k)
    if (!OutputLine(ExpandedMemo->Strings(k), p, s, clip, k, count)) break;
  Alignment = savedAlignment;
}

bool TfrMemoView::OutputLine(const AnsiString& Line, int32_t& Pos, int32_t Step, const TRect& Clip, int32_t Index,
                             int32_t Count) {
  // A line that would pass the clip bottom is not counted, but Pos still advances past it.
  if (MeasureOnly && Pos + Step > Clip.Bottom) {
    Pos += Step;
    return false;
  }
  AnsiString text = Line;
  // The mark is removed before measuring so it is never painted or counted in the width.
  const bool marked = TakeMark(text);
  const HDC dc = Canvas->GetHandle();
  const int32_t tw = Canvas->TextWidth(text);
  const int32_t wide = DrawRect.Width();
  bool justified = false;
  int32_t x;
  switch (Alignment) {
    case frtaLeft:
      x = Left + GapX;
      break;
    case frtaRight:
      x = DrawRect.Right - DrawRect.Left + Left - 1 - GapX - tw;
      break;
    case frtaJustify: {
      x = Left + GapX;
      const int32_t blanks = BlankCount(text);
      // Only lines that have blanks and do not end their paragraph are spread to the full width.
      // The justification is reset after output so later text is not stretched.
      if (blanks > 0 && !marked) {
        SetTextJustification(dc, wide - 2 * GapX - tw, blanks);
        justified = true;
      }
      break;
    }
    default:
      // Centring example: width 200, GapX 2 and text width 100 give x = Left + 50.
      x = Left + GapX + (wide - 2 * GapX - tw) / 2;
      break;
  }
  if (!Exporting) {
    TextOutClipped(x, Pos, text, Clip);
  } else if (ViewHost) {
    uint16_t sides = FrameTyp;
    // In exports, inner lines of a multi-line memo lose their top and bottom frame sides, so only
    // the first line keeps the top and only the last keeps the bottom.
    if (Count > 1) {
      if (Index > 0) sides &= uint16_t(~frftTop);
      if (Index < Count - 1) sides &= uint16_t(~frftBottom);
    }
    ViewHost->FireExportText(DrawRect, x, this, sides, text, Pos);
  }
  if (justified) SetTextJustification(dc, 0, 0);
  ++LinesDrawn;
  Pos += Step;
  return true;
}

void TfrMemoView::DrawRotatedLines() {
  const TRect clip{DrawRect.Left + 1, DrawRect.Top, DrawRect.Right - 2, DrawRect.Bottom - 1};
  TFont* font = Canvas->GetFont();
  const int32_t orientation = font->GetOrientation();
  font->SetOrientation(900);
  int32_t p = Left + GapX;
  // Turned lines stack horizontally, so the step uses ZoomX.
  const int32_t s = RoundLayout(LineSpacing * ZoomX) - font->GetHeight();
  LinesDrawn = 0;
  for (int32_t k = 0; k < ExpandedMemo->Count(); ++k) OutputRotatedLine(ExpandedMemo->Strings(k), p, s, clip);
  font->SetOrientation(orientation);
}

void TfrMemoView::OutputRotatedLine(const AnsiString& Line, int32_t& Pos, int32_t Step, const TRect& Clip) {
  AnsiString text = Line;
  const bool marked = TakeMark(text);
  const HDC dc = Canvas->GetHandle();
  const int32_t tw = Canvas->TextWidth(text);
  const int32_t high = DrawRect.Height();
  bool justified = false;
  int32_t y;
  switch (Alignment & 7) {
    case frtaVertical | frtaRight:
      // The text rises from y, so y = Top + GapY + tw puts its end at the top gap.
      y = tw + Top + GapY;
      break;
    case frtaVertical | frtaCenter:
      y = DrawRect.Bottom - GapY - (high - 2 * GapY - tw) / 2 - 1;
      break;
    case frtaVertical | frtaJustify:
      // When exporting, y is 0 and no justification is applied.
      y = Exporting ? 0 : DrawRect.Bottom + Top - DrawRect.Top - GapY;
      if (!Exporting && !marked) {
        const int32_t blanks = BlankCount(text);
        if (blanks > 0) {
          SetTextJustification(dc, high - 2 * GapY - tw, blanks);
          justified = true;
        }
      }
      break;
    default:
      y = DrawRect.Bottom - GapY;
      break;
  }
  if (!Exporting) {
    TextOutClipped(Pos, y, text, Clip);
    if (justified) SetTextJustification(dc, 0, 0);
  } else if (ViewHost) {
    ViewHost->FireExportText(DrawRect, Pos, this, 0, text, y);
  }
  ++LinesDrawn;
  Pos += Step;
}

void TfrMemoView::TextOutClipped(int32_t X, int32_t Y, const AnsiString& Text, const TRect& Clip) {
  // The handle, font and brush are made current before the raw GDI call.
  Canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid, csBrushValid});
  const RECT r{Clip.Left, Clip.Top, Clip.Right, Clip.Bottom};
  UINT options = ETO_CLIPPED;
  if (Flags & flRTLReading) options |= ETO_RTLREADING;
  ExtTextOutA(Canvas->GetHandle(), X, Y, options, &r, Text.data(), UINT(Text.size()), nullptr);
}

// ============================================================================ underlines and width

void TfrMemoView::DrawUnderlines() {
  if (!(Flags & flUnderlines)) return;
  SetCanvasFont();
  TPen* pen = Canvas->GetPen();
  pen->SetColor(FrameColor);
  pen->SetWidth(RoundLayout(FrameWidth));
  pen->SetStyle(psSolid);
  // Negating the stored height gives the positive pixel height.
  const int32_t h = -Canvas->GetFont()->GetHeight();
  const int32_t s = RoundLayout(LineSpacing * ZoomY) + h;
  // Each underline sits 2 zoomed pixels plus one font height below the top of its line.
  const int32_t o = RoundLayout(2 * ZoomY) + h;
  // A step of zero or less would make the division below invalid, so no underlines are drawn.
  if (s <= 0) return;
  // Only the lines inside the canvas's clip box are drawn: a tall memo on a small canvas would
  // otherwise draw every line of its height.
  int32_t first = 1, last = Height / s;
  RECT clip{};
  if (GetClipBox(Canvas->GetHandle(), &clip) != ERROR) {
    const int64_t base = int64_t(Top) + GapY + o - s;  // y of line k is base + k * s
    // Example: with Top 0, GapY 2, o 15 and s 15, base is 2. A clip top of 100 then gives first 6,
    // whose line is at y = 92.
    first = int32_t(std::max<int64_t>(first, (int64_t(clip.Top) - base) / s));
    last = int32_t(std::min<int64_t>(last, (int64_t(clip.Bottom) - base) / s + 1));
  }
  for (int32_t k = first; k <= last; ++k) {
    const int32_t y = Top + GapY + (k - 1) * s + o;
    Canvas->MoveTo(Left, y);
    Canvas->LineTo(Left + Width - 1, y);
  }
}

int32_t TfrMemoView::CalcTextWidth(TStrings* Lines) {
  AnsiString text = Lines->GetText();
  // Paragraph marks are removed so they add no width.
  text.erase(std::remove(text.begin(), text.end(), ParagraphMark), text.end());
  // The line break that GetText appends is dropped so no empty last line is measured.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  SetCanvasFont();
  SetTextCharacterExtra(Canvas->GetHandle(), RoundLayout(CharSpacing * ZoomX));
  Canvas->RequiredState(TCanvasStates{csHandleValid, csFontValid});
  RECT r{0, 0, Width, Height};
  ::DrawTextA(Canvas->GetHandle(), text.data(), int(text.size()), &r, DT_CALCRECT | DT_NOPREFIX);
  // Example: r.Right 150 at ZoomX 1.5 with FrameWidth 1 and GapX 2 gives 100 + 1 + 4 + 1 = 106.
  return RoundLayout(r.Right / ZoomX + FrameWidth + 2 * GapX + 1);
}
