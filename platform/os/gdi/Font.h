// The font engine: logical fonts realised as FreeType faces found through fontconfig, with
// metrics in the manner of the original interface, whole-pixel advances and a glyph cache.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/os/gdi/Internal.h"

namespace gdi {

// A rendered glyph: 8-bit coverage, placed relative to the pen position (x right, y down).
struct Glyph {
  int left = 0, top = 0;  // offset of the bitmap's top-left corner from the pen position
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

// The most characters a font keeps worked out (advances, glyphs, fallback faces), and a
// fallback request keeps answered by fontconfig: past it, a character met again is worked out
// again.
constexpr size_t kMaxCachedCharacters = 4096;

// One logical font at one pixel size.
class RealFont {
 public:
  ~RealFont();
  int ascent = 0, descent = 0, height = 0, internalLeading = 0, externalLeading = 0;
  int aveCharWidth = 0, maxCharWidth = 0;
  int underlinePos = 0, underlineThickness = 1;  // below the baseline, pixels
  int strikePos = 0;                             // above the baseline
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strikeOut = false, fixedPitch = false, mono = false;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  BYTE charSet = ANSI_CHARSET, pitchAndFamily = 0;
  std::u16string faceName;  // the logical face asked for
  std::string family;       // the family actually used
  // The face file and size, for targets that draw outlines themselves (vector DCs).
  std::string file;
  int faceIndex = 0;
  bool synthBold = false, synthOblique = false;
  int emX = 0, emY = 0;  // pixel size across and up

  // Whole-pixel advance of a character (control characters advance nothing); a character
  // drawn by a fallback face advances as that face has it.
  int Advance(char32_t c);
  // The character's glyph at the font's escapement, from the fallback face where it is drawn so.
  const Glyph& GetGlyph(char32_t c);
  // The font that draws a character: this one, or, for a character its face lacks, a fallback
  // face (at this font's size) that fontconfig chooses by character set.  This one too when no
  // installed face has it: the face's missing-glyph box shows.
  RealFont& FaceFor(char32_t c);
  // This face's glyph index of a character (0 when it has none).
  uint32_t GlyphIndex(char32_t c);
  // The character's advance in this face as the outline has it, unhinted, in fractional pixels.
  double OutlineAdvance(char32_t c);
  // The most characters any of the font's caches holds (at most kMaxCachedCharacters).
  size_t CachedCharacters() const;

  // The FreeType face and caches (Font.cpp).
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The realised font for a logical font, scaled by the DC's vertical mapping factor.
std::shared_ptr<RealFont> RealizeFont(const LOGFONTW& lf, double scaleY = 1.0);
// The installed family names (for font enumeration).
std::vector<std::string> FontFamilies();
// The file fontconfig chooses for a logical face name (test and diagnostics).
std::string FontFileFor(const std::u16string& face, bool bold, bool italic);

// Code points of UTF-16 text (lone surrogates become U+FFFD).
std::u32string CodePoints(const std::u16string& s);
// A code point appended as UTF-16 (a pair of surrogates beyond U+FFFF).
void AppendUtf16(std::u16string& out, char32_t c);

}  // namespace gdi
