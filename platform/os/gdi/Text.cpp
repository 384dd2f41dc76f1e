// Text output and measurement: TextOut, ExtTextOut, extents, metrics, font enumeration, and
// DrawText's layout (lines, word breaks, tabs, "&" prefixes, ellipses, alignment, measuring).
//
// Sections: helpers / text output / measuring / metrics and faces / DrawText.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/os/gdi/Font.h"
#include "platform/os/gdi/Raster.h"
#include "platform/os/gdi/Recorder.h"
#include "platform/os/gdi/VectorDraw.h"
#include "platform/runtime/Strings.h"

namespace gdi {

// ============================================================================ helpers =========

std::u16string AnsiToUtf16(LPCSTR text, int count) {
  // Each byte is widened on its own, so the result has exactly one UTF-16 unit per source byte; a
  // negative count means the text runs to its terminating zero.
  std::u16string out;
  if (!text) return out;
  if (count < 0) count = int(std::strlen(text));
  out.reserve(size_t(count));
  for (int i = 0; i < count; ++i) out.push_back(AnsiCharToWide(text[i]));
  return out;
}

namespace {

std::u16string WideArg(LPCWSTR text, int count) {
  // A null pointer gives empty text whatever the count; a negative count is replaced by the length
  // up to the first zero unit.
  if (!text) return {};
  if (count < 0) {
    count = 0;
    while (text[count]) ++count;
  }
  return std::u16string(text, size_t(count));
}

// Text on its way to the screen: each file-name escape as its character, whether the text came
// as single bytes or widened unit for unit (as the themed controls and the grid carry it), so
// that it is measured, clipped and ended with an ellipsis as one character.  Callers count in
// the source's units: from[k] is where shown unit k's character starts there, its last entry the
// source's length; empty when nothing was decoded (the units are the source's).
struct ScreenText {
  std::u16string text;
  std::vector<size_t> from;
  size_t sourceSize = 0;
  // Per-unit values of the source (spacing) as the shown units' values: a character's units
  // take the sum, a shown surrogate pair's first unit none.
  std::vector<int> ToShown(const INT* perSource) const {
    // One entry per shown unit, each the sum of the source units listed for it in from. An escape
    // of several source units shown as one character gets all their spacing on that one unit. The
    // range [from[k], from[k+1]) is empty for the first half of a shown surrogate pair, so that
    // unit gets 0.
    std::vector<int> out(text.size());
    for (size_t k = 0; k < text.size(); ++k)
      for (size_t j = from[k]; j < from[k + 1]; ++j) out[k] = AddCoord(out[k], perSource[j]);
    return out;
  }
};

// The shown units of text that holds escapes, read from the source's own units.
char16_t SourceUnit(char c) { return AnsiCharToWide(c); }
char16_t SourceUnit(char16_t c) { return c; }

template <class Source>
ScreenText Decoded(const Source& source) {
  ScreenText r;
  r.sourceSize = source.size();
  r.text.reserve(source.size());
  r.from.reserve(source.size() + 1);
  // The marker goes through uint8_t so that it compares as the same 0–255 value whether the source
  // units are char or char16_t.
  const auto escape = typename Source::value_type(uint8_t(kNameEscape));
  for (size_t i = 0; i < source.size();) {
    r.from.push_back(i);
    // A zero from ShownNameEscapeAt means no escape starts here, so the marker unit is shown as an
    // ordinary character.
    const char32_t shown = source[i] == escape ? ShownNameEscapeAt(source, i) : 0;
    if (!shown) {
      r.text += SourceUnit(source[i++]);
      continue;
    }
    // A character above U+FFFF is shown as two units. Pushing i twice gives the first unit the
    // empty range [i, i) and the second unit the whole escape.
    if (shown > 0xFFFF) r.from.push_back(i);
    AppendUtf16(r.text, shown);
    i += kNameEscapeSize;
  }
  r.from.push_back(source.size());
  return r;
}

ScreenText AnsiOnScreen(LPCSTR text, int count) {
  if (!text) return {};
  const size_t n = count < 0 ? std::strlen(text) : size_t(count);
  // Decoding happens only when the marker byte occurs. Otherwise from stays empty, which tells
  // callers that shown units and source units match one for one.
  if (std::memchr(text, kNameEscape, n)) return Decoded(AnsiString(text, n));
  ScreenText r;
  r.sourceSize = n;
  r.text = AnsiToUtf16(text, int(n));
  return r;
}

ScreenText WideOnScreen(LPCWSTR text, int count) {
  std::u16string source = WideArg(text, count);
  // This is the same test as for single bytes, on the marker widened to a UTF-16 unit.
  if (source.find(char16_t(uint8_t(kNameEscape))) != std::u16string::npos) return Decoded(source);
  ScreenText r;
  r.sourceSize = source.size();
  r.text = std::move(source);
  return r;
}

RealFont& FontOf(DCObj* dc, double scaleY) {
  FontObj* f = dc->st.font;
  // The realized font is cached on the font object and realized again only when the vertical scale
  // differs from the one it was made for.
  if (!f->real || f->realScale != scaleY) {
    f->real = RealizeFont(f->lf, scaleY);
    f->realScale = scaleY;
  }
  return *f->real;
}

// Only space and no-break space take the DC's justification extra.
bool IsBreakChar(char32_t c) { return c == 0x20 || c == 0xA0; }

// Device advances of each character: font advance, character extra and justification.
std::vector<int> Advances(DCObj* dc, RealFont& font, const std::u32string& cps, const Mapping& m) {
  std::vector<int> adv(cps.size());
  int extra = m.MapLenX(dc->st.charExtra) * (dc->st.charExtra < 0 ? -1 : 1);
  int breaks = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    int64_t a = int64_t(font.Advance(cps[i])) + extra;
    // The justification extra is spread over the first breakCount break characters only; later
    // ones get none. With breakExtra 10 and breakCount 3, base is 3 and rem is 1, so the breaks
    // get 4, 3 and 3 pixels. With breakExtra -10, rem is -1 under C++ truncation, giving -4, -3
    // and -3.
    if (dc->st.breakCount > 0 && IsBreakChar(cps[i])) {
      int k = breaks++;
      if (k < dc->st.breakCount) {
        int base = dc->st.breakExtra / dc->st.breakCount, rem = dc->st.breakExtra % dc->st.breakCount;
        a += base + (k < std::abs(rem) ? (rem > 0 ? 1 : -1) : 0);
      }
    }
    // The sum is kept in 64 bits and clamped, so a huge extra cannot wrap the advance.
    adv[i] = ClampCoord(a);
  }
  return adv;
}

// Blends a glyph's coverage in the text colour onto the target, the alpha byte kept.
void BlendGlyph(Target& t, const Glyph& g, int penX, int penY, uint32_t color, const RECT* clip) {
  if (g.width == 0 || g.height == 0) return;
  // The glyph's box in device coordinates, from the pen point and the glyph's bearing. It is cut
  // to the caller's clip before the DC's own clip boxes are applied.
  RECT box{penX + g.left, penY + g.top, penX + g.left + g.width, penY + g.top + g.height};
  if (clip) {
    box.Left = std::max(box.Left, clip->Left), box.Top = std::max(box.Top, clip->Top);
    box.Right = std::min(box.Right, clip->Right), box.Bottom = std::min(box.Bottom, clip->Bottom);
    if (box.IsEmpty()) return;
  }
  TSurface* s = t.Surface();
  // ForEachBox hands back surface coordinates, so the glyph origin is also taken to the surface.
  // The box minus this origin is then the row and column inside the coverage bitmap.
  const int gx = t.OffsetX() + penX + g.left, gy = t.OffsetY() + penY + g.top;  // glyph origin on the surface
  t.ForEachBox(box, [&](const RECT& b) {
    // Each clip box lies inside the glyph box, so the offset (row b.Top - gy, column b.Left - gx)
    // always falls within the width-by-height coverage array.
    const uint8_t* cov = g.coverage.data() + size_t(b.Top - gy) * size_t(g.width) + size_t(b.Left - gx);
    BlendCoverage(s->Row(b.Top) + b.Left, size_t(s->Width), cov, size_t(g.width), b.Right - b.Left,
                  b.Bottom - b.Top, color);
  });
}

// Fills the parallelogram from start along u for len and along v from -up to +down.
void FillCell(Target& t, double sx, double sy, double ux, double uy, double len, double up, double down,
              const Paint& p, const RECT* clip) {
  // Here v is u turned a quarter turn. For u = (1, 0), v is (0, 1), pointing down the device y
  // axis, so "up" is taken along -v.
  double vx = -uy, vy = ux;  // "down" relative to the text direction
  // Escapement 0 leaves u exactly (1, 0) after rounding, so horizontal text fills a plain
  // rectangle with no polygon scan.
  if (uy == 0 && ux == 1) {
    RECT r{ClampCoord(sx), ClampCoord(sy - up), ClampCoord(sx + len), ClampCoord(sy + down)};
    if (clip) {
      r.Left = std::max(r.Left, clip->Left), r.Top = std::max(r.Top, clip->Top);
      r.Right = std::min(r.Right, clip->Right), r.Bottom = std::min(r.Bottom, clip->Bottom);
    }
    if (!r.IsEmpty()) t.FillRect(r, p);
    return;
  }
  // The four corners are start-up, end-up, end-down and start-down, traced around the
  // parallelogram.
  std::vector<std::vector<DPoint>> poly{{{sx - vx * up, sy - vy * up},
                                         {sx - vx * up + ux * len, sy - vy * up + uy * len},
                                         {sx + vx * down + ux * len, sy + vy * down + uy * len},
                                         {sx + vx * down, sy + vy * down}}};
  RECT cb = t.ClipBox();
  // Spans are produced only for the rows of the DC's clip box. Rows outside it could never be
  // drawn.
  auto spans = DPolygonSpans(poly, false, cb.Top, cb.Bottom);
  for (auto& s : spans) {
    if (clip) {
      if (s.y < clip->Top || s.y >= clip->Bottom) continue;
      s.x0 = std::max(s.x0, clip->Left), s.x1 = std::min(s.x1, clip->Right);
    }
    if (s.x0 < s.x1) t.Span(s.y, s.x0, s.x1, p);
  }
}

void RecordText(DCObj* dc, int x, int y, UINT options, const RECT* rc, const std::u16string& text,
                const std::vector<int>& logicalAdv, bool ansi, const char* ansiText, const RECT& bounds) {
  Recorder* r = Rec(dc);
  r->AddBounds(bounds);
  std::vector<uint8_t> body;
  // The record's bounds are inclusive, hence Right - 1 and Bottom - 1.
  Put(body, RECT{bounds.Left, bounds.Top, bounds.Right - 1, bounds.Bottom - 1});
  // The record states compatible graphics mode with a scale of 1 in x and y.
  Put(body, DWORD(GM_COMPATIBLE));
  Put(body, FLOAT(1)), Put(body, FLOAT(1));
  // EMRTEXT: reference, count, string offset, options, rectangle, spacing offset.
  size_t n = ansi ? logicalAdv.size() : text.size();
  // 76 bytes up to the string, counted from the record's start, including the 8-byte type and size
  // words ahead of this body, as EMR offsets are measured. This is why the string offset is fixed
  // and the spacing offset is fixed plus the padded string.
  size_t fixed = 8 + 16 + 4 + 8 + 8 + 4 + 4 + 4 + 16 + 4;
  size_t strBytes = ansi ? n : n * 2;
  // The string is rounded up to a multiple of 4 bytes: 5 ANSI bytes take 8, and 3 wide units (6
  // bytes) take 8.
  size_t strPadded = (strBytes + 3) & ~size_t(3);
  Put(body, POINT{x, y});
  Put(body, DWORD(n));
  Put(body, DWORD(fixed));
  Put(body, DWORD(options));
  Put(body, rc ? *rc : RECT{});
  Put(body, DWORD(fixed + strPadded));
  if (ansi) {
    for (size_t i = 0; i < n; ++i) body.push_back(uint8_t(ansiText[i]));
  } else {
    for (char16_t c : text) Put(body, c);
  }
  PadTo4(body);
  // The spacing array follows the padded string, one 32-bit logical advance per counted unit.
  for (int a : logicalAdv) Put(body, int32_t(a));
  r->EmitBytes(ansi ? EMR_EXTTEXTOUTA : EMR_EXTTEXTOUTW, body);
}

}  // namespace

// ============================================================================ text output =====

BOOL TextOutImpl(DCObj* dc, int x, int y, UINT options, const RECT* rc, const std::u16string& text,
                 const INT* dx, bool ansiRecord, const char* ansiText) {
  Mapping m = GetMapping(dc->st);
  // Glyphs are realized at the mapping's vertical scale, so the advances and metrics below are in
  // device pixels.
  RealFont& font = FontOf(dc, m.identity ? 1.0 : m.sy);
  std::u32string cps = CodePoints(text);
  // Device advances: the spacing given, or the font's with extra and justification.
  std::vector<int> adv;
  if (dx) {
    // One entry per UTF-16 unit; characters of two units take the sum.
    size_t unit = 0;
    // Caller spacing is logical and is scaled by sx. A character outside the BMP consumes two
    // entries of dx, and its advance is their sum.
    for (char32_t c : cps) {
      // Spacing may come from a file: kept within the coordinate range.
      auto dev = [&](int d) { return m.identity ? ClampCoord(int64_t(d)) : ClampCoord(d * m.sx); };
      int v = dev(dx[unit]);
      if (c > 0xFFFF) v = AddCoord(v, dev(dx[unit + 1])), ++unit;
      adv.push_back(v);
      ++unit;
    }
  } else {
    adv = Advances(dc, font, cps, m);
  }
  int64_t sum = 0;
  for (int a : adv) sum += a;
  int total = ClampCoord(sum);
  // With TA_UPDATECP the reference point is the DC's current position and x and y are ignored.
  bool updateCp = dc->st.textAlign & TA_UPDATECP;
  POINT ref = m.Map(updateCp ? dc->st.curPos : POINT{x, y});
  // Escapement is in tenths of a degree. uy is negated because device y grows downwards, so 900
  // gives u = (0, -1) and the text runs up the screen.
  double angle = font.escapement / 10.0 * 3.14159265358979323846 / 180.0;
  double ux = std::cos(angle), uy = -std::sin(angle);
  // Quarter-turn escapements are rounded to exact unit vectors, so cos 90° comes out as 0, not a
  // tiny residue.
  if (font.escapement % 900 == 0) ux = std::round(ux), uy = std::round(uy);
  double vx = -uy, vy = ux;
  // TA_CENTER and TA_BASELINE serve as masks because they cover all bits of their groups: left,
  // right and center, and top, bottom and baseline.
  UINT hAlign = dc->st.textAlign & TA_CENTER, vAlign = dc->st.textAlign & TA_BASELINE;
  // For a 101-pixel run, right alignment starts 101 pixels back along u, and centring starts 50
  // pixels back under integer halving.
  double along = hAlign == TA_RIGHT ? -total : hAlign == TA_CENTER ? -total / 2 : 0;
  // The baseline lies ascent below a top-aligned reference and descent above a bottom-aligned one.
  double down = vAlign == TA_BASELINE ? 0 : vAlign == TA_BOTTOM ? -font.descent : font.ascent;
  double bx = ref.X + ux * along + vx * down, by = ref.Y + uy * along + vy * down;
  if (updateCp) {
    // The current position moves by the run's logical width for left alignment and back by it for
    // right alignment. Centred text leaves it where it is.
    int w = m.identity ? total : ClampCoord(total / m.sx);
    if (hAlign == TA_LEFT) dc->st.curPos.X = AddCoord(dc->st.curPos.X, w);
    if (hAlign == TA_RIGHT) dc->st.curPos.X = AddCoord(dc->st.curPos.X, -w);
  }
  RECT devRc{};
  if (rc) {
    devRc = m.MapRect(*rc);
    // A mapping with flipped axes can reverse the rectangle, so it is put back in order before it
    // is used for clipping or filling.
    if (devRc.Left > devRc.Right) std::swap(devRc.Left, devRc.Right);
    if (devRc.Top > devRc.Bottom) std::swap(devRc.Top, devRc.Bottom);
  }
  // When the DC records, the text goes to the record only and nothing is drawn.
  if (Rec(dc)) {
    std::vector<int> logical(adv);
    if (!m.identity)
      for (int& a : logical) a = ClampCoord(a / m.sx);
    // For rotated text the bounds are the box of the baseline's two ends, widened by the ascent.
    // The descent is used only below.
    RECT bounds{ClampCoord(std::floor(std::min({bx, bx + ux * total}) - font.ascent)),
                ClampCoord(std::floor(std::min({by, by + uy * total}) - font.ascent)),
                ClampCoord(std::ceil(std::max({bx, bx + ux * total}) + font.ascent)),
                ClampCoord(std::ceil(std::max({by, by + uy * total}) + font.descent))};
    // Unrotated text gets the exact cell: from the truncated start to start plus total, and from
    // ascent above the baseline to descent below it.
    if (font.escapement == 0) {
      int ix = ClampCoord(std::trunc(bx)), iy = ClampCoord(std::trunc(by));
      bounds = {ix, iy - font.ascent, AddCoord(ix, total), iy + font.descent};
    }
    if (ansiRecord) {
      // The single-byte record spaces each byte.
      RecordText(dc, x, y, options, rc, text, logical, true, ansiText, bounds);
    } else {
      // Wide records space each UTF-16 unit.
      std::vector<int> perUnit;
      // The second unit of a surrogate pair gets 0, so that the pair's units together carry the
      // character's one advance.
      size_t k = 0;
      for (char32_t c : cps) {
        perUnit.push_back(logical[k++]);
        if (c > 0xFFFF) perUnit.push_back(0);
      }
      RecordText(dc, x, y, options, rc, text, perUnit, false, nullptr, bounds);
    }
    return TRUE;
  }
  // Glyphs and cells are clipped to the rectangle only when ETO_CLIPPED is given with a rectangle.
  const RECT* clip = (options & ETO_CLIPPED) && rc ? &devRc : nullptr;
  if (Vec(dc)) {
    VectorText(dc, {&font, &cps, &adv, bx, by, ux, uy, total, clip,
                    (options & ETO_OPAQUE) && rc ? &devRc : nullptr});
    return TRUE;
  }
  Target t(dc);
  if (!t.Ok()) return TRUE;
  Paint bk;
  bk.color = ToPixel(PlainColor(dc->st.bkColor));
  // The opaque rectangle is filled before the glyphs so that they blend over it. The cell fill for
  // OPAQUE background mode comes next, cut to the same clip.
  if ((options & ETO_OPAQUE) && rc) t.FillRect(devRc, bk);
  if (dc->st.bkMode == OPAQUE) FillCell(t, bx, by, ux, uy, total, font.ascent, font.descent, bk, clip);
  uint32_t color = ToPixel(PlainColor(dc->st.textColor));
  double pos = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i];
    // Control characters draw no glyph but still advance the pen.
    if (c >= 0x20) {
      // Each glyph sits on the baseline point pos pixels along u, so rotated text steps along the
      // slanted baseline.
      int px = ClampCoord(bx + ux * pos), py = ClampCoord(by + uy * pos);
      BlendGlyph(t, font.GetGlyph(c), px, py, color, clip);
    }
    pos += adv[i];
  }
  Paint line;
  line.color = color;
  // The underline lies underlinePos below the baseline along v. The strike-out is placed above it
  // by taking -v.
  if (font.underline)
    FillCell(t, bx + vx * font.underlinePos, by + vy * font.underlinePos, ux, uy, total, 0,
             font.underlineThickness, line, clip);
  if (font.strikeOut)
    FillCell(t, bx - vx * font.strikePos, by - vy * font.strikePos, ux, uy, total, 0, font.underlineThickness,
             line, clip);
  return TRUE;
}

}  // namespace gdi

using namespace gdi;

namespace {

BOOL ScreenTextOut(DCObj* dc, int x, int y, UINT options, const RECT* rc, const ScreenText& s,
                   const INT* dx) {
  // Spacing is converted only when escapes were decoded and spacing was given; otherwise dx
  // already counts the shown units.
  if (s.from.empty() || !dx) return TextOutImpl(dc, x, y, options, rc, s.text, dx, false, nullptr);
  const std::vector<int> shownDx = s.ToShown(dx);
  return TextOutImpl(dc, x, y, options, rc, s.text, shownDx.data(), false, nullptr);
}

}  // namespace

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR text, UINT count,
                 const INT* dx) {
  DCObj* dc = LookupDC(hdc);
  // A null text is accepted only together with a zero count, and then it draws as empty text.
  if (!dc || (!text && count)) return FALSE;
  return ScreenTextOut(dc, x, y, options, rc, WideOnScreen(text, int(count)), dx);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count,
                 const INT* dx) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || (!text && count)) return FALSE;
  // The bytes are copied so that the ANSI record can use a zero-terminated copy of exactly count
  // bytes.
  std::string bytes(text ? text : "", count);
  // Text with decoded escapes goes through the wide path. Plain bytes are recorded as an ANSI
  // record of the original bytes.
  ScreenText shown = AnsiOnScreen(bytes.data(), int(count));
  // Text with escapes is recorded as the characters shown, spaced per character.
  if (!shown.from.empty()) return ScreenTextOut(dc, x, y, options, rc, shown, dx);
  return TextOutImpl(dc, x, y, options, rc, shown.text, dx, true, bytes.c_str());
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
  // A negative count is refused here, whereas DrawText takes it to mean zero-terminated text.
  return count < 0 ? FALSE : ExtTextOutW(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
  return count < 0 ? FALSE : ExtTextOutA(hdc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

// ============================================================================ measuring =======

namespace {

BOOL ExtentEx(HDC hdc, const std::u16string& text, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !size) return FALSE;
  Mapping m = GetMapping(dc->st);
  RealFont& font = FontOf(dc, m.identity ? 1.0 : m.sy);
  std::u32string cps = CodePoints(text);
  std::vector<int> adv = Advances(dc, font, cps, m);
  // Millions of wide characters add up past 32 bits: summed in 64, reported within the
  // coordinate range.
  auto logical = [&](int64_t v) {
    // Device extents are divided by |sx| and rounded to logical units, then clamped to the
    // coordinate range.
    return ClampCoord(m.identity ? v : int64_t(std::llround(v / std::fabs(m.sx))));
  };
  int64_t total = 0;
  int fitted = 0;
  size_t unit = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    total += adv[i];
    // The fit grows only while every character so far has fitted, so a later character that fits
    // again after one that did not is not counted. With a limit of 20 and advances of 8, 8 and 8,
    // the totals are 8, 16 and 24, so the fit is 2 units.
    if (fit && logical(total) <= maxExtent && fitted == int(unit))
      fitted = int(unit + (cps[i] > 0xFFFF ? 2 : 1));
    if (dx) {
      // dx receives running extents, with both units of a surrogate pair given the extent after
      // the whole character.
      dx[unit] = logical(total);
      if (cps[i] > 0xFFFF) dx[unit + 1] = logical(total);
    }
    unit += cps[i] > 0xFFFF ? 2 : 1;
  }
  if (fit) *fit = fitted;
  size->cx = logical(total);
  // The height reported is the font's full cell height in logical units, whatever the text.
  size->cy = m.identity ? font.height : int(std::lround(font.height / std::fabs(m.sy)));
  return TRUE;
}

// The fit and the extents in the source's units: an escape fits whole or not at all, and each of
// its units ends where its character does.
BOOL ScreenExtentEx(HDC hdc, const ScreenText& s, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  // Without decoded escapes the source units are the shown units and nothing needs converting.
  if (s.from.empty()) return ExtentEx(hdc, s.text, maxExtent, fit, dx, size);
  std::vector<INT> shownDx(s.text.size());
  INT shownFit = 0;
  if (!ExtentEx(hdc, s.text, maxExtent, fit ? &shownFit : nullptr, shownDx.data(), size)) return FALSE;
  // The fit in shown units becomes the source position where that shown unit's character starts.
  // from has one more entry than the text, so a full fit maps to the source's length.
  if (fit) *fit = INT(s.from[size_t(shownFit)]);
  // Every source unit of one shown unit gets that unit's running extent, so an escape's units all
  // end where its character ends.
  if (dx)
    for (size_t k = 0; k < s.text.size(); ++k)
      for (size_t j = s.from[k]; j < s.from[k + 1]; ++j) dx[j] = shownDx[k];
  return TRUE;
}

}  // namespace

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
  if (count < 0 || (!text && count)) return FALSE;
  return ScreenExtentEx(hdc, WideOnScreen(text, count), 0, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, LPSIZE size) {
  if (count < 0 || (!text && count)) return FALSE;
  return ScreenExtentEx(hdc, AnsiOnScreen(text, count), 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  if (count < 0 || (!text && count)) return FALSE;
  return ScreenExtentEx(hdc, WideOnScreen(text, count), maxExtent, fit, dx, size);
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int count, int maxExtent, INT* fit, INT* dx, LPSIZE size) {
  if (count < 0 || (!text && count)) return FALSE;
  return ScreenExtentEx(hdc, AnsiOnScreen(text, count), maxExtent, fit, dx, size);
}

BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, INT* widths) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !widths || last < first) return FALSE;
  RealFont& font = FontOf(dc, 1.0);
  // Codes below 256 are read as single bytes of the ANSI code page; higher codes are taken as code
  // points. Widths come from the font at scale 1, with no mapping applied.
  for (UINT c = first; c <= last; ++c)
    widths[c - first] = font.Advance(c < 256 ? AnsiCharToWide(char(c)) : c);
  return TRUE;
}

// ============================================================================ metrics and faces

BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* tm) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !tm) return FALSE;
  Mapping m = GetMapping(dc->st);
  RealFont& f = FontOf(dc, m.identity ? 1.0 : m.sy);
  // Device metrics become logical ones by dividing by the mapping's scale and rounding; the
  // identity mapping keeps them as they are.
  auto ly = [&](int v) { return m.identity ? v : int(std::lround(v / std::fabs(m.sy))); };
  auto lx = [&](int v) { return m.identity ? v : int(std::lround(v / std::fabs(m.sx))); };
  *tm = TEXTMETRICA{};
  tm->tmHeight = ly(f.height);
  tm->tmAscent = ly(f.ascent);
  tm->tmDescent = ly(f.descent);
  tm->tmInternalLeading = ly(f.internalLeading);
  tm->tmExternalLeading = ly(f.externalLeading);
  tm->tmAveCharWidth = lx(f.aveCharWidth);
  tm->tmMaxCharWidth = lx(f.maxCharWidth);
  tm->tmWeight = f.weight;
  tm->tmDigitizedAspectX = tm->tmDigitizedAspectY = dc->dpiY;
  // The character range and the default and break characters are constants, not taken from the
  // font.
  tm->tmFirstChar = 0x1E;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f.italic;
  tm->tmUnderlined = f.underline;
  tm->tmStruckOut = f.strikeOut;
  // The pitch bit is set for variable-pitch fonts, as in the original.
  tm->tmPitchAndFamily =
      BYTE((f.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | (f.pitchAndFamily & 0xF0));
  tm->tmCharSet = f.charSet;
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm) { return GetTextMetricsA(hdc, tm); }

int GetTextFaceA(HDC hdc, int count, char* face) {
  DCObj* dc = LookupDC(hdc);
  if (!dc) return 0;
  std::u16string name;
  for (int i = 0; i < LF_FACESIZE && dc->st.font->lf.lfFaceName[i]; ++i)
    name += dc->st.font->lf.lfFaceName[i];
  AnsiString a = WideToAnsi(name);
  // Without a buffer the needed size is returned, counting the terminator. With one, the text is
  // cut to count - 1 bytes and the number of bytes copied is returned: "Arial" with count 4 gives
  // "Ari" and 3.
  if (!face) return int(a.size() + 1);
  if (count <= 0) return 0;
  size_t n = std::min(a.size(), size_t(count - 1));
  std::memcpy(face, a.data(), n);
  face[n] = 0;
  return int(n);
}

int EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !proc) return 0;
  // Printer and metafile DCs list no fonts of their own.
  if (dc->dcKind == DCKind::Printer || dc->dcKind == DCKind::Metafile) return 1;
  // 1 is returned when the callback is never called. Otherwise the result is the callback's last
  // return value, and a 0 ends the listing.
  int result = 1;
  for (const std::string& name : FontFamilies()) {
    AnsiString a = Utf8ToAnsi(name);
    // When a family is named, only faces that AnsiSameText matches are reported.
    if (family && !AnsiSameText(a, family)) continue;
    LOGFONTA lf;
    lf.lfHeight = 16;
    lf.lfWeight = FW_NORMAL;
    std::strncpy(lf.lfFaceName, a.c_str(), LF_FACESIZE - 1);
    std::u16string w = AnsiToWide(a);
    LOGFONTW lw;
    CopyFontFields(lf, lw);
    std::copy(w.begin(), w.begin() + long(std::min<size_t>(w.size(), LF_FACESIZE - 1)), lw.lfFaceName);
    auto real = RealizeFont(lw);
    // The pitch and family reported come from realizing the face, not from its name.
    lf.lfPitchAndFamily = BYTE(real->fixedPitch ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS);
    TEXTMETRICA tm;
    tm.tmHeight = real->height;
    tm.tmAscent = real->ascent;
    tm.tmDescent = real->descent;
    tm.tmAveCharWidth = real->aveCharWidth;
    tm.tmPitchAndFamily = BYTE((real->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE | TMPF_VECTOR);
    result = proc(&lf, &tm, TRUETYPE_FONTTYPE, lParam);
    if (!result) break;
  }
  return result;
}

// ============================================================================ DrawText ========

namespace {

// The string appended to shortened lines by every ellipsis style.
constexpr char32_t kEllipsis[] = U"...";

// One laid-out line: its characters after prefixes are removed, the positions of underlined
// characters, and its device width.
struct TextLine {
  std::u32string text;
  std::vector<size_t> underline;  // indices into text
  int width = 0;
};

class Layout {
 public:
  Layout(HDC hdc, DCObj* dc, UINT fmt, const DRAWTEXTPARAMS* params) : hdc_(hdc), dc_(dc), fmt_(fmt) {
    m_ = GetMapping(dc->st);
    font_ = &FontOf(dc, m_.identity ? 1.0 : m_.sy);
    extra_ = m_.MapLenX(dc->st.charExtra) * (dc->st.charExtra < 0 ? -1 : 1);
    // With DT_TABSTOP, bits 8 to 15 of the format give the tab width in characters. A positive
    // iTabLength overrides them, and anything not positive falls back to 8. The stop width is that
    // count times the average character width, and at least 1.
    int tabChars = (fmt & DT_TABSTOP) ? int((fmt >> 8) & 0xFF) : 8;
    if (params && params->iTabLength > 0) tabChars = params->iTabLength;
    if (tabChars <= 0) tabChars = 8;
    tab_ = std::max(1, ClampCoord(int64_t(tabChars) * font_->aveCharWidth));
  }

  // Device width of text[from, to), within the coordinate range.
  int Width(const std::u32string& s, size_t from, size_t to) const {
    int64_t x = 0;
    for (size_t i = from; i < to; ++i) x = Step(x, s[i]);
    return ClampCoord(x);
  }
  // The pen position after character c drawn at x.  Kept in 64 bits: a long line of tabs or wide
  // characters in a large font passes 32 bits.
  int64_t Step(int64_t x, char32_t c) const {
    // A tab moves to the next multiple of tab_, always forward: with tab_ 64, x = 100 goes to 128
    // and x = 128 goes to 192.
    if (c == U'\t' && (fmt_ & DT_EXPANDTABS)) return (x / tab_ + 1) * tab_;
    // Character extra is added to printable characters only.
    return x + font_->Advance(c) + (c >= 0x20 ? extra_ : 0);
  }
  // Device widths go back to logical ones by the horizontal scale, truncated and clamped.
  int Logical(int device) const { return m_.identity ? device : ClampCoord(device / std::fabs(m_.sx)); }
  int LineHeight() const {
    int h = font_->height + ((fmt_ & DT_EXTERNALLEADING) ? font_->externalLeading : 0);
    return m_.identity ? h : int(std::lround(h / std::fabs(m_.sy)));
  }
  int Ascent() const {
    return m_.identity ? font_->ascent : int(std::lround(font_->ascent / std::fabs(m_.sy)));
  }

  // Splits paragraphs at CR, LF and CR LF (unless single line), then wraps them.
  std::vector<TextLine> Lines(const std::u32string& text, const std::vector<size_t>& marks,
                              int maxWidth) const {
    // The list starts with one empty paragraph, so empty text still makes one line.
    std::vector<TextLine> paras(1);
    for (size_t i = 0, mk = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      // marks are ascending, so a single cursor follows them through the text. A mark on a line
      // break is used up without being recorded.
      bool marked = mk < marks.size() && marks[mk] == i;
      if (marked) ++mk;
      if (!(fmt_ & DT_SINGLELINE) && (c == U'\r' || c == U'\n')) {
        // CR followed by LF counts as one break.
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
        paras.emplace_back();
        continue;
      }
      if (marked) paras.back().underline.push_back(paras.back().text.size());
      paras.back().text.push_back(c);
    }
    std::vector<TextLine> out;
    // Wrapping needs DT_WORDBREAK and is never done on a single line.
    bool wrap = (fmt_ & DT_WORDBREAK) && !(fmt_ & DT_SINGLELINE);
    for (TextLine& p : paras) {
      if (!wrap) {
        out.push_back(std::move(p));
        continue;
      }
      Wrap(p, maxWidth, out);
    }
    // Widths are measured after wrapping, because Wrap only cuts the text.
    for (TextLine& l : out) l.width = Width(l.text, 0, l.text.size());
    return out;
  }

  // Shortens an over-wide line with an ellipsis at its end or, for paths, in its middle.
  void Ellipsis(TextLine& l, int maxWidth) const {
    if (l.width <= maxWidth) return;
    std::u32string dots = kEllipsis;
    if (fmt_ & DT_PATH_ELLIPSIS) {
      // Path ellipsis keeps the last separator and everything after it, and trims the head from
      // its end until the result fits. For "C:\dir\file.txt" the tail is "\file.txt".
      size_t sep = l.text.find_last_of(U"\\/");
      if (sep != std::u32string::npos && sep > 0) {
        std::u32string head = l.text.substr(0, sep), tail = l.text.substr(sep);
        while (!head.empty()) {
          head.pop_back();
          std::u32string t = head + dots + tail;
          if (Width(t, 0, t.size()) <= maxWidth) break;
        }
        l.text = head + dots + tail;
        l.underline.clear();
        l.width = Width(l.text, 0, l.text.size());
        // The trim loop stops early only on a fit, so a non-empty head means the path already
        // fits. When the head has run out and the text is still too wide, the tail alone takes an
        // end ellipsis below.
        if (l.width <= maxWidth || head.size()) return;
        l.text = tail;
      }
    }
    // Characters are dropped from the end until the prefix plus "..." fits, down to "..." alone if
    // nothing fits.
    size_t keep = l.text.size();
    while (keep > 0) {
      --keep;
      std::u32string t = l.text.substr(0, keep) + dots;
      if (Width(t, 0, t.size()) <= maxWidth) break;
    }
    l.text = l.text.substr(0, keep) + dots;
    // Underline marks past the kept prefix go, since their characters are gone.
    l.underline.erase(
        std::remove_if(l.underline.begin(), l.underline.end(), [&](size_t u) { return u >= keep; }),
        l.underline.end());
    l.width = Width(l.text, 0, l.text.size());
  }

  int Draw(const std::u32string& text, const std::vector<size_t>& marks, RECT* rc, bool underlineOnly) {
    int maxW = std::max(0, rc->Width());
    // The rectangle's logical width in device pixels, which is the unit Lines and Ellipsis measure
    // in.
    int maxDev = m_.identity ? maxW : int(std::lround(maxW * std::fabs(m_.sx)));
    std::vector<TextLine> lines = Lines(text, marks, maxDev);
    if (fmt_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
      for (TextLine& l : lines) Ellipsis(l, maxDev);
    int lineH = LineHeight();
    // The total height is the logical line height times the line count, clamped so that millions
    // of lines cannot overflow.
    int total = ClampCoord(int64_t(lineH) * int64_t(lines.size()));
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, Logical(l.width));
    bool single = fmt_ & DT_SINGLELINE;
    int y = rc->Top;
    if (single && (fmt_ & DT_VCENTER)) y = rc->Top + (rc->Height() - lineH) / 2;
    if (single && (fmt_ & DT_BOTTOM)) y = rc->Bottom - lineH;
    // The value returned is the text height, or for centred and bottom-aligned single lines the
    // distance from the rectangle's top to the line's bottom.
    int result = (single && (fmt_ & (DT_VCENTER | DT_BOTTOM))) ? AddCoord(y - rc->Top, total) : total;
    // DT_CALCRECT resizes the rectangle to the widest line and the total height and draws nothing.
    if (fmt_ & DT_CALCRECT) {
      rc->Right = AddCoord(rc->Left, widest);
      rc->Bottom = AddCoord(rc->Top, total);
      return result;
    }
    RECT clip = *rc;
    UINT options = (fmt_ & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    COLORREF textColor = GetTextColor(hdc_);
    for (const TextLine& l : lines) {
      int w = Logical(l.width);
      int x = rc->Left;
      if (fmt_ & DT_CENTER)
        x = rc->Left + (rc->Width() - w) / 2;
      else if (fmt_ & DT_RIGHT)
        x = rc->Right - w;
      if (!underlineOnly) DrawLine(l, x, y, options, clip);
      for (size_t u : l.underline) {
        if (u >= l.text.size()) continue;
        // The underline spans the marked character's own advance, starting at the width of the
        // characters before it, and is one pixel tall one row below the ascent.
        int ux = AddCoord(x, Logical(Width(l.text, 0, u)));
        int uw = Logical(font_->Advance(l.text[u]));
        RECT ur{ux, y + Ascent() + 1, ux + uw, y + Ascent() + 2};
        if (options) IntersectRect(&ur, &ur, &clip);
        // A brush is made and freed for each underlined character, in the colour the DC has for
        // text.
        HBRUSH b = CreateSolidBrush(textColor);
        FillRect(hdc_, &ur, b);
        DeleteObject(b);
      }
      y = AddCoord(y, lineH);
    }
    return result;
  }

 private:
  void DrawLine(const TextLine& l, int x, int y, UINT options, const RECT& clip) {
    // Tabs become spacing; the line goes out as runs between tabs.  The runs hold the characters
    // shown, their escapes already read: they go out as they are.
    std::u16string run;
    int runX = x;
    int64_t pos = 0;
    auto flush = [&] {
      // The clip rectangle is always passed, but TextOutImpl applies it only when options has
      // ETO_CLIPPED.
      if (!run.empty()) TextOutImpl(dc_, runX, y, options, &clip, run, nullptr, false, nullptr);
      run.clear();
    };
    // Line positions are top-left corners, so the DC's alignment is forced to top-left for the
    // runs and restored afterwards.
    UINT oldAlign = SetTextAlign(hdc_, TA_LEFT | TA_TOP);
    for (size_t i = 0; i < l.text.size(); ++i) {
      char32_t c = l.text[i];
      if (c == U'\t' && (fmt_ & DT_EXPANDTABS)) {
        flush();
        pos = Step(pos, c);
        // Each run after a tab starts at the tab stop, which is measured from the line's start in
        // device pixels and then converted to logical units.
        runX = AddCoord(x, Logical(ClampCoord(pos)));
        continue;
      }
      // Control characters other than expanded tabs are left out and take no width.
      if (c < 0x20) continue;
      AppendUtf16(run, c);
      pos = Step(pos, c);
    }
    flush();
    SetTextAlign(hdc_, oldAlign);
  }

  void Wrap(TextLine& p, int maxWidth, std::vector<TextLine>& out) const {
    const std::u32string& s = p.text;
    size_t start = 0;
    auto emit = [&](size_t from, size_t to) {
      TextLine l;
      size_t end = to;
      while (end > from && s[end - 1] == U' ') --end;  // blanks at a break vanish
      l.text = s.substr(from, end - from);
      // Underline positions are shifted to the new line; those in the cut-off blanks are dropped.
      for (size_t u : p.underline)
        if (u >= from && u < end) l.underline.push_back(u - from);
      out.push_back(std::move(l));
    };
    // An empty paragraph stays as one empty line, keeping blank lines in the text.
    if (s.empty()) {
      out.push_back(p);
      return;
    }
    while (start < s.size()) {
      size_t i = start, lastBreak = std::u32string::npos;
      // The line's width so far, carried along rather than measured again for each character.
      int64_t w = 0;
      while (i < s.size()) {
        // Spaces and tabs are both break points, but only spaces are trimmed at a break.
        if (s[i] == U' ' || s[i] == U'\t') lastBreak = i;
        w = Step(w, s[i]);
        // A line breaks only on a character past the width that is not its first character and not
        // a space, so each line gets at least one character and blanks may hang past the edge.
        // With a width of 50 and 10-pixel characters, "aaa bbb" overflows at index 5, is cut at
        // the space at 3, and gives "aaa" and "bbb".
        if (w > maxWidth && i > start && s[i] != U' ') {
          if (lastBreak != std::u32string::npos && lastBreak > start) break;
          if (fmt_ & DT_EDITCONTROL) {
            // The character that overflowed starts the next line.
            lastBreak = i;  // an over-long word is cut between characters
            break;
          }
          // The word is wider than the rectangle: it stays whole up to the next blank.
        }
        ++i;
      }
      // The rest of the paragraph fitted, or one word too wide was kept whole to the end.
      if (i >= s.size()) {
        emit(start, s.size());
        break;
      }
      // The inner loop stops only once lastBreak is set past start, so the cut is always a real
      // position.
      size_t cut = lastBreak;
      emit(start, cut);
      // Spaces at the start of the next line are skipped, but tabs are kept.
      start = cut;
      while (start < s.size() && s[start] == U' ') ++start;
    }
  }

  HDC hdc_;
  DCObj* dc_;
  UINT fmt_;
  Mapping m_;
  RealFont* font_;
  int extra_ = 0;
  int tab_ = 64;
};

// "&x" marks x for underlining, "&&" is one "&"; a lone final "&" is dropped.
std::u32string StripPrefixes(const std::u32string& in, std::vector<size_t>& marks) {
  std::u32string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == U'&') {
      // A final "&" with nothing after it is dropped.
      if (i + 1 >= in.size()) break;
      ++i;
      // The mark is the marked character's index in the output. "&File && Exit" gives "File &
      // Exit" with a mark at 0.
      if (in[i] != U'&') marks.push_back(out.size());
    }
    out.push_back(in[i]);
  }
  return out;
}

int DrawTextCore(HDC hdc, const ScreenText& text, LPRECT rc, UINT fmt, DRAWTEXTPARAMS* params) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || !rc) return 0;
  std::u32string cps = CodePoints(text.text);
  std::vector<size_t> marks;
  // With DT_NOPREFIX, "&" is shown as it is; DT_HIDEPREFIX removes the prefixes but underlines
  // nothing.
  if (!(fmt & DT_NOPREFIX)) {
    cps = StripPrefixes(cps, marks);
    if (fmt & DT_HIDEPREFIX) marks.clear();
  }
  RECT r = *rc;
  // Margins narrow the rectangle for layout. With DT_CALCRECT they are added back so that the
  // caller's rectangle includes them.
  if (params) r.Left += params->iLeftMargin, r.Right -= params->iRightMargin;
  Layout layout(hdc, dc, fmt, params);
  int result = layout.Draw(cps, marks, &r, (fmt & DT_PREFIXONLY) != 0);
  if (fmt & DT_CALCRECT) {
    if (params) r.Left -= params->iLeftMargin, r.Right += params->iRightMargin;
    *rc = r;
  }
  // The length reported is the whole source in its own units, escapes included.
  if (params) params->uiLengthDrawn = UINT(text.sourceSize);
  return result;
}

}  // namespace

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format) {
  // A negative count means the text runs to its terminating zero.
  return DrawTextCore(hdc, WideOnScreen(text, count), rc, format, nullptr);
}

int DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rc, UINT format) {
  return DrawTextCore(hdc, AnsiOnScreen(text, count), rc, format, nullptr);
}

int DrawTextExW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format, DRAWTEXTPARAMS* params) {
  return DrawTextCore(hdc, WideOnScreen(text, count), rc, format, params);
}

int DrawTextExA(HDC hdc, LPCSTR text, int count, LPRECT rc, UINT format, DRAWTEXTPARAMS* params) {
  return DrawTextCore(hdc, AnsiOnScreen(text, count), rc, format, params);
}
