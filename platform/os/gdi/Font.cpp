// The font engine: face mapping through fontconfig, realised fonts with metrics in the manner of
// the original's TrueType fonts, whole-pixel advances and cached glyphs.
//
// Sections: face mapping / realised fonts / glyphs / the cache.
#include "platform/os/gdi/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/runtime/Strings.h"

namespace gdi {

namespace {

constexpr int kMaxEm = 2000;  // larger fonts are drawn at this size

// Recursive: realising a font measures with it.  Never destroyed: fonts held by objects that
// outlive it at the process's end still take it when they go.
std::recursive_mutex& engineMutex() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) throw EOutOfResources("The font engine cannot start");
    return l;
  }();
  return lib;
}

// A character's entry in one of the per-character caches, made room for: a full cache gives up
// an arbitrary entry, which is only worked out again when met again, so that a hit costs what
// it cost unbounded.
template <class Map, class Value>
typename Map::mapped_type& KeepCharacter(Map& cache, char32_t c, Value&& v) {
  if (cache.size() >= kMaxCachedCharacters) cache.erase(cache.begin());
  return cache.emplace(c, std::forward<Value>(v)).first->second;
}

// ============================================================================ face mapping ====

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The families our faces stand in for, then anything fontconfig knows.
std::string MappedFamily(const std::u16string& face, BYTE pitchAndFamily) {
  std::string name = LowerAscii(WideToUtf8(face));
  if (name.empty()) {
    if ((pitchAndFamily & 3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN) return "Liberation Mono";
    if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
    return "Liberation Sans";
  }
  if (name == "ms sans serif" || name == "microsoft sans serif" || name == "tahoma" || name == "arial" ||
      name == "ms shell dlg" || name == "ms shell dlg 2" || name == "system")
    return "Liberation Sans";
  if (name == "times new roman" || name == "times" || name == "ms serif") return "Liberation Serif";
  if (name == "courier new" || name == "courier" || name == "fixedsys") return "Liberation Mono";
  return WideToUtf8(face);
}

struct FaceFile {
  std::string file;
  int index = 0;
  std::string family;
  bool bold = false, italic = false;
};

// A pattern for a face of the family in the weight and slant asked for, substituted as fontconfig
// does for a request; charset, when given, asks for a face that has those characters.
FcPattern* RequestPattern(const std::string& family, bool bold, bool italic, FcCharSet* charset) {
  FcPattern* p = FcPatternCreate();
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(p, FC_SCALABLE, FcTrue);
  if (charset) {
    // Colour faces carry bitmaps, which glyphs are never drawn from.
    FcPatternAddBool(p, FC_COLOR, FcFalse);
    FcPatternAddCharSet(p, FC_CHARSET, charset);
  }
  FcConfigSubstitute(nullptr, p, FcMatchPattern);
  FcDefaultSubstitute(p);
  return p;
}

FaceFile FaceOfMatch(FcPattern* m, const std::string& family) {
  FaceFile out;
  FcChar8* file = nullptr;
  FcPatternGetString(m, FC_FILE, 0, &file);
  out.file = file ? reinterpret_cast<char*>(file) : "";
  int index = 0, weight = 0, slant = 0;
  FcPatternGetInteger(m, FC_INDEX, 0, &index);
  FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
  FcPatternGetInteger(m, FC_SLANT, 0, &slant);
  out.index = index;
  out.family = family;
  out.bold = weight >= FC_WEIGHT_DEMIBOLD;
  out.italic = slant != FC_SLANT_ROMAN;
  return out;
}

bool Match(const std::string& family, bool bold, bool italic, FaceFile& out) {
  FcPattern* p = RequestPattern(family, bold, italic, nullptr);
  FcResult result;
  FcPattern* m = FcFontMatch(nullptr, p, &result);
  FcPatternDestroy(p);
  if (!m) return false;
  FcChar8* file = nullptr;
  bool ok = false;
  if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
    // Only a face of the family asked for counts; otherwise the caller falls back.
    FcChar8* fam = nullptr;
    for (int i = 0; FcPatternGetString(m, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
      if (LowerAscii(reinterpret_cast<char*>(fam)) == LowerAscii(family)) ok = true;
    if (ok) out = FaceOfMatch(m, family);
  }
  FcPatternDestroy(m);
  return ok;
}

// ---- fallback faces

// The faces fontconfig matches among, in its order: the system's, then the application's.
template <class F>
void ForEachInstalled(F&& f) {
  for (FcSetName set : {FcSetSystem, FcSetApplication})
    if (FcFontSet* s = FcConfigGetFonts(nullptr, set))
      for (int i = 0; i < s->nfont; ++i) f(s->fonts[i]);
}

FcCharSet* CharSetOf(FcPattern* p) {
  FcCharSet* cs = nullptr;
  return FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) == FcResultMatch ? cs : nullptr;
}

bool SameFace(FcPattern* a, FcPattern* b) {
  FcChar8 *fa = nullptr, *fb = nullptr;
  int ia = 0, ib = 0;
  FcPatternGetInteger(a, FC_INDEX, 0, &ia);
  FcPatternGetInteger(b, FC_INDEX, 0, &ib);
  return FcPatternGetString(a, FC_FILE, 0, &fa) == FcResultMatch &&
         FcPatternGetString(b, FC_FILE, 0, &fb) == FcResultMatch && ia == ib &&
         std::strcmp(reinterpret_cast<char*>(fa), reinterpret_cast<char*>(fb)) == 0;
}

// The characters some installed face has: any other has no face to fall back on.
const FcCharSet* InstalledCharacters() {
  static FcCharSet* all = [] {
    FcCharSet* cs = FcCharSetCreate();
    ForEachInstalled([&](FcPattern* p) {
      if (FcCharSet* has = CharSetOf(p)) FcCharSetMerge(cs, has, nullptr);
    });
    return cs;
  }();
  return all;
}

// Whether fontconfig ranks face a before face b for the request (a character-free request: both
// faces are taken to have the character).  Ties go to the face installed first, as in a match.
bool RankedFirst(FcPattern* request, FcPattern* a, FcPattern* b, bool aInstalledFirst) {
  FcFontSet* pair = FcFontSetCreate();
  for (FcPattern* p : aInstalledFirst ? std::array{a, b} : std::array{b, a}) {
    FcPatternReference(p);
    FcFontSetAdd(pair, p);
  }
  FcResult result;
  FcPattern* m = FcFontSetMatch(nullptr, &pair, 1, request, &result);
  const bool first = m && SameFace(m, a);
  if (m) FcPatternDestroy(m);
  FcFontSetDestroy(pair);
  return first;
}

// A face fontconfig chose for a character of a request, with what tells its other characters
// without asking again: fontconfig gives a character to the best-ranked face that has it, and a
// face it chose once ranks among the best kind (outline, no colour), so the face's characters
// that no face ranked before it has are the face's too.
struct ChosenFace {
  FaceFile face;
  FcCharSet* has = nullptr;     // its characters as fontconfig reads them
  FcCharSet* before = nullptr;  // the characters of the faces ranked before it
  bool Answers(char32_t c) const {
    return has && FcCharSetHasChar(has, FcChar32(c)) && !FcCharSetHasChar(before, FcChar32(c));
  }
};

// The fallback faces of one family, weight and slant.
class FallbackRequest {
 public:
  FallbackRequest(std::string family, bool bold, bool italic)
      : family_(std::move(family)), bold_(bold), italic_(italic) {}

  // The face fontconfig chooses for the character, nullptr when no installed face has it.
  const FaceFile* Face(char32_t c) {
    if (!FcCharSetHasChar(InstalledCharacters(), FcChar32(c))) return nullptr;
    for (const ChosenFace& f : chosen_)
      if (f.Answers(c)) return &f.face;
    auto it = asked_.find(c);
    const ChosenFace* f = it != asked_.end() ? it->second : KeepCharacter(asked_, c, Ask(c));
    return f ? &f->face : nullptr;
  }

 private:
  // A character the faces chosen so far do not answer: fontconfig's match, the face kept.
  const ChosenFace* Ask(char32_t c) {
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, FcChar32(c));
    FcPattern* p = RequestPattern(family_, bold_, italic_, cs);
    FcCharSetDestroy(cs);
    FcResult result;
    FcPattern* m = FcFontMatch(nullptr, p, &result);
    const ChosenFace* found = nullptr;
    if (m) {
      // The best match may still lack the character when no face has it.
      FcCharSet* has = CharSetOf(m);
      FcChar8* fam = nullptr;
      if (has && FcCharSetHasChar(has, FcChar32(c)) &&
          FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch)
        found = Chosen(p, m, reinterpret_cast<char*>(fam));
      FcPatternDestroy(m);
    }
    FcPatternDestroy(p);
    return found;
  }

  // The chosen face of a match, added on its first choice.
  const ChosenFace* Chosen(FcPattern* request, FcPattern* match, const char* family) {
    FaceFile ff = FaceOfMatch(match, family);
    for (const ChosenFace& f : chosen_)
      if (f.face.file == ff.file && f.face.index == ff.index) return &f;
    ChosenFace& f = chosen_.emplace_back();
    f.face = std::move(ff);
    f.before = FcCharSetCreate();
    FcPattern* installed = nullptr;
    ForEachInstalled([&](FcPattern* p) {
      if (!installed && SameFace(p, match)) installed = p;
    });
    FcCharSet* has = installed ? CharSetOf(installed) : nullptr;
    if (!has) return &f;  // answered through fontconfig alone
    f.has = FcCharSetCopy(has);
    // The faces ranked before it, of the characters it has too.
    FcPattern* ranking = FcPatternDuplicate(request);
    FcPatternDel(ranking, FC_CHARSET);
    bool passed = false;
    ForEachInstalled([&](FcPattern* p) {
      if (p == installed) {
        passed = true;
        return;
      }
      FcCharSet* cs = CharSetOf(p);
      if (cs && FcCharSetIntersectCount(cs, has) && !FcCharSetIsSubset(cs, f.before) &&
          RankedFirst(ranking, p, installed, !passed))
        FcCharSetMerge(f.before, cs, nullptr);
    });
    FcPatternDestroy(ranking);
    return &f;
  }

  std::string family_;
  bool bold_, italic_;
  std::deque<ChosenFace> chosen_;  // in the order first chosen; the addresses stay
  std::unordered_map<char32_t, const ChosenFace*> asked_;
};

// The installed face fontconfig chooses for a character that the family's face lacks, by
// character set; nullptr when no installed face has it.
const FaceFile* FallbackFace(const std::string& family, bool bold, bool italic, char32_t c) {
  static std::map<std::tuple<std::string, bool, bool>, FallbackRequest> requests;
  auto key = std::make_tuple(family, bold, italic);
  auto it = requests.find(key);
  if (it == requests.end()) it = requests.emplace(key, FallbackRequest(family, bold, italic)).first;
  return it->second.Face(c);
}

FaceFile FindFace(const std::u16string& face, BYTE pitchAndFamily, bool bold, bool italic) {
  static std::map<std::tuple<std::u16string, BYTE, bool, bool>, FaceFile> cache;
  auto key = std::make_tuple(face, pitchAndFamily, bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  static bool init = FcInit();
  (void)init;
  FaceFile f;
  if (!Match(MappedFamily(face, pitchAndFamily), bold, italic, f) && !Match("DejaVu Sans", bold, italic, f))
    throw EOutOfResources("No font is installed (DejaVu Sans is missing)");
  cache[key] = f;
  return f;
}

int RoundDiv(int64_t a, int64_t b) { return int(std::llround(double(a) / double(b))); }

}  // namespace

std::string FontFileFor(const std::u16string& face, bool bold, bool italic) {
  std::lock_guard lock(engineMutex());
  return FindFace(face, 0, bold, italic).file;
}

std::vector<std::string> FontFamilies() {
  std::lock_guard lock(engineMutex());
  FcInit();
  std::vector<std::string> out;
  FcPattern* p = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, p, os);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* fam = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
        out.push_back(reinterpret_cast<char*>(fam));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(p);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c > 0xFFFF) {
    out += char16_t(0xD800 + ((c - 0x10000) >> 10));
    out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += char16_t(c);
  }
}

std::u32string CodePoints(const std::u16string& s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out.push_back(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out.push_back(0xFFFD);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// ============================================================================ realised fonts ==

// A face file opened once and shared by every font drawn from it; each font has its own size on
// it (an FT_Size), made the face's active one before each use.
struct FaceHandle {
  FT_Face face = nullptr;
  ~FaceHandle() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

std::shared_ptr<FaceHandle> OpenFaceFile(const std::string& file, int index) {
  static std::map<std::pair<std::string, int>, std::weak_ptr<FaceHandle>> open;
  std::weak_ptr<FaceHandle>& slot = open[{file, index}];
  if (std::shared_ptr<FaceHandle> h = slot.lock()) return h;
  auto h = std::make_shared<FaceHandle>();
  if (FT_New_Face(Library(), file.c_str(), index, &h->face)) {
    h->face = nullptr;
    return nullptr;
  }
  slot = h;
  return h;
}

}  // namespace

struct RealFont::Impl {
  std::shared_ptr<FaceHandle> file;
  FT_Face face = nullptr;  // file's
  FT_Size size = nullptr;  // this font's own
  bool emboldenSynth = false, obliqueSynth = false;
  int loadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
  FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
  int advanceLow[256];
  std::unordered_map<char32_t, int> advances;
  std::unordered_map<char32_t, Glyph> glyphs;
  std::unordered_map<char32_t, double> outlineAdvances;
  FT_Matrix matrix{0x10000, 0, 0, 0x10000};
  bool rotated = false;
  // Characters the face lacks: the fallback face drawing each (this font when none has it), the
  // fallback faces at this font's size, and what they were asked for.  A fallback font keeps no
  // characters of its own: the font it stands in for keeps them.
  bool isFallback = false;
  bool wantBold = false, wantItalic = false;
  std::unordered_map<char32_t, RealFont*> owners;
  std::map<std::pair<std::string, int>, std::shared_ptr<RealFont>> fallbacks;

  // A character met for the first time: measured or rendered and kept.  Out of line, so that
  // the callers' loops over characters already met stay small.
  [[gnu::noinline]] int NewAdvance(RealFont& self, char32_t c);
  [[gnu::noinline]] const Glyph& NewGlyph(RealFont& self, char32_t c);

  // This face's size made the active one.
  void Use() { FT_Activate_Size(size); }

  FT_GlyphSlot Load(char32_t c, bool transform) {
    Use();
    FT_UInt index = FT_Get_Char_Index(face, c);
    if (transform && rotated)
      FT_Set_Transform(face, &matrix, nullptr);
    else
      FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Load_Glyph(face, index, loadFlags)) return nullptr;
    FT_GlyphSlot slot = face->glyph;
    if (emboldenSynth) FT_GlyphSlot_Embolden(slot);
    if (obliqueSynth) FT_GlyphSlot_Oblique(slot);
    return slot;
  }
  int LoadAdvance(char32_t c) {
    FT_GlyphSlot slot = Load(c, false);
    return slot ? int((slot->advance.x + 32) >> 6) : 0;
  }
  Glyph Render(char32_t c);
};

RealFont::~RealFont() {
  if (!impl_) return;
  std::lock_guard lock(engineMutex());
  if (impl_->size) FT_Done_Size(impl_->size);
  impl_.reset();
}

int RealFont::Advance(char32_t c) {
  if (c < 0x20 && c != 0) return 0;
  if (c < 256 && impl_->advanceLow[c] >= 0) return impl_->advanceLow[c];
  if (c >= 256) {
    auto it = impl_->advances.find(c);
    if (it != impl_->advances.end()) return it->second;
  }
  return impl_->NewAdvance(*this, c);
}

int RealFont::Impl::NewAdvance(RealFont& self, char32_t c) {
  std::lock_guard lock(engineMutex());
  const int adv = self.FaceFor(c).impl_->LoadAdvance(c);
  if (c < 256)
    advanceLow[c] = adv;
  else
    KeepCharacter(advances, c, adv);
  return adv;
}

size_t RealFont::CachedCharacters() const {
  return std::max(
      {impl_->advances.size(), impl_->glyphs.size(), impl_->outlineAdvances.size(), impl_->owners.size()});
}

// ============================================================================ glyphs ==========

uint32_t RealFont::GlyphIndex(char32_t c) {
  std::lock_guard lock(engineMutex());
  return FT_Get_Char_Index(impl_->face, c);
}

double RealFont::OutlineAdvance(char32_t c) {
  auto it = impl_->outlineAdvances.find(c);
  if (it != impl_->outlineAdvances.end()) return it->second;
  std::lock_guard lock(engineMutex());
  impl_->Use();
  FT_Set_Transform(impl_->face, nullptr, nullptr);
  double adv = 0;
  if (!FT_Load_Glyph(impl_->face, FT_Get_Char_Index(impl_->face, c), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
    adv = impl_->face->glyph->linearHoriAdvance / 65536.0;
  return KeepCharacter(impl_->outlineAdvances, c, adv);
}

const Glyph& RealFont::GetGlyph(char32_t c) {
  auto it = impl_->glyphs.find(c);
  if (it != impl_->glyphs.end()) return it->second;
  return impl_->NewGlyph(*this, c);
}

const Glyph& RealFont::Impl::NewGlyph(RealFont& self, char32_t c) {
  Glyph g;
  if (c >= 0x20) {
    std::lock_guard lock(engineMutex());
    g = self.FaceFor(c).impl_->Render(c);
  }
  return KeepCharacter(glyphs, c, std::move(g));
}

Glyph RealFont::Impl::Render(char32_t c) {
  Glyph g;
  FT_GlyphSlot slot = Load(c, true);
  if (!slot || FT_Render_Glyph(slot, renderMode)) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = -slot->bitmap_top;
  g.width = int(bm.width);
  g.height = int(bm.rows);
  g.coverage.resize(size_t(g.width) * size_t(g.height));
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* row = bm.buffer + int64_t(y) * bm.pitch;
    for (int x = 0; x < g.width; ++x) {
      uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
      g.coverage[size_t(y) * size_t(g.width) + size_t(x)] = v;
    }
  }
  return g;
}

// ============================================================================ the cache =======

namespace {

struct CacheKey {
  std::u16string face;
  int em, emX, weight, escapement;
  bool italic, underline, strike, mono;
  BYTE pitch, charSet;
  bool operator<(const CacheKey& o) const {
    return std::tie(face, em, emX, weight, escapement, italic, underline, strike, mono, pitch, charSet) <
           std::tie(o.face, o.em, o.emX, o.weight, o.escapement, o.italic, o.underline, o.strike, o.mono,
                    o.pitch, o.charSet);
  }
};

struct Cache {
  std::map<CacheKey, std::shared_ptr<RealFont>> fonts;
  std::list<CacheKey> order;  // most recently made last
};

Cache& cache() {
  static Cache c;
  return c;
}

// A font on the face file, drawn in the weight, slant and rendering asked for; nullptr when
// the file cannot be opened.  The caller sets the size (on the font's own, active).
std::shared_ptr<RealFont> OpenFace(const FaceFile& ff, bool bold, bool italic, bool mono) {
  auto f = std::make_shared<RealFont>();
  f->impl_ = std::make_unique<RealFont::Impl>();
  RealFont::Impl& im = *f->impl_;
  std::fill(std::begin(im.advanceLow), std::end(im.advanceLow), -1);
  im.file = OpenFaceFile(ff.file, ff.index);
  if (!im.file) return nullptr;
  im.face = im.file->face;
  if (FT_New_Size(im.face, &im.size)) {
    im.size = nullptr;
    return nullptr;
  }
  im.emboldenSynth = bold && !ff.bold;
  im.obliqueSynth = italic && !ff.italic;
  im.wantBold = bold;
  im.wantItalic = italic;
  if (mono) {
    im.loadFlags = FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;
    im.renderMode = FT_RENDER_MODE_MONO;
  }
  f->mono = mono;
  f->family = ff.family;
  f->file = ff.file;
  f->faceIndex = ff.index;
  f->synthBold = im.emboldenSynth;
  f->synthOblique = im.obliqueSynth;
  return f;
}

void SetEscapement(RealFont& f, int escapement) {
  f.escapement = escapement;
  if (escapement % 3600 == 0) return;
  RealFont::Impl& im = *f.impl_;
  double a = escapement / 10.0 * 3.14159265358979323846 / 180.0;
  // Whole quarter turns get exact matrices so that rotated text keeps its pixels crisp.
  auto fix = [](double v) {
    double r = std::round(v);
    return std::fabs(v - r) < 1e-9 ? FT_Fixed(r * 0x10000) : FT_Fixed(std::lround(v * 0x10000));
  };
  im.matrix.xx = fix(std::cos(a));
  im.matrix.xy = fix(-std::sin(a));
  im.matrix.yx = fix(std::sin(a));
  im.matrix.yy = fix(std::cos(a));
  im.rotated = true;
}

std::shared_ptr<RealFont> Make(const LOGFONTW& lf, const CacheKey& key) {
  bool bold = lf.lfWeight > FW_NORMAL;
  bool italic = lf.lfItalic != 0;
  FaceFile ff = FindFace(key.face, lf.lfPitchAndFamily, bold, italic);
  std::shared_ptr<RealFont> f = OpenFace(ff, bold, italic, key.mono);
  if (!f) throw EOutOfResources("Cannot open the font file " + ff.file);
  RealFont::Impl& im = *f->impl_;
  FT_Face face = im.face;
  int upm = face->units_per_EM ? face->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  int winAsc = os2 && os2->usWinAscent ? os2->usWinAscent : (hhea ? hhea->Ascender : face->ascender);
  int winDesc = os2 && os2->usWinDescent ? os2->usWinDescent : (hhea ? -hhea->Descender : -face->descender);
  // A positive height is the cell (ascent + descent), a negative one the em size.
  int em = key.em;
  if (em < 0) em = std::max(1, RoundDiv(int64_t(-em) * upm, winAsc + winDesc));
  em = std::clamp(em, 1, kMaxEm);
  int emX = key.emX > 0 ? std::clamp(key.emX, 1, kMaxEm) : 0;
  im.Use();
  FT_Set_Pixel_Sizes(face, FT_UInt(emX), FT_UInt(em));
  f->ascent = RoundDiv(int64_t(winAsc) * em, upm);
  f->descent = RoundDiv(int64_t(winDesc) * em, upm);
  f->height = f->ascent + f->descent;
  f->internalLeading = f->height - em;
  if (hhea) {
    int gap = hhea->Line_Gap - ((winAsc + winDesc) - (hhea->Ascender - hhea->Descender));
    f->externalLeading = std::max(0, RoundDiv(int64_t(gap) * em, upm));
  }
  double sx = emX ? double(emX) / upm : double(em) / upm;
  f->aveCharWidth = os2 && os2->xAvgCharWidth ? int(std::lround(os2->xAvgCharWidth * sx)) : 0;
  f->maxCharWidth = int(std::lround((face->bbox.xMax - face->bbox.xMin) * sx));
  f->underlinePos =
      post ? std::max(1, RoundDiv(-int64_t(post->underlinePosition) * em, upm)) : std::max(1, em / 10);
  f->underlineThickness = post ? std::max(1, RoundDiv(int64_t(post->underlineThickness) * em, upm)) : 1;
  f->strikePos =
      os2 && os2->yStrikeoutPosition ? RoundDiv(int64_t(os2->yStrikeoutPosition) * em, upm) : em / 3;
  f->weight = bold ? FW_BOLD : FW_NORMAL;
  if (lf.lfWeight > 0) f->weight = lf.lfWeight;
  f->italic = italic;
  f->underline = lf.lfUnderline != 0;
  f->strikeOut = lf.lfStrikeOut != 0;
  f->fixedPitch = FT_IS_FIXED_WIDTH(face);
  f->charSet = lf.lfCharSet;
  f->pitchAndFamily = lf.lfPitchAndFamily;
  f->faceName = key.face;
  f->emX = emX ? emX : em;
  f->emY = em;
  if (f->aveCharWidth == 0) f->aveCharWidth = std::max(1, f->Advance('x'));
  SetEscapement(*f, key.escapement);
  return f;
}

// The font of a fallback face at the base font's pixel size and manner.  It is only asked for
// characters (advances, glyphs, outlines): the line is laid out by the base font's metrics.
std::shared_ptr<RealFont> FallbackFont(const RealFont& base, const FaceFile& ff) {
  const RealFont::Impl& bi = *base.impl_;
  std::shared_ptr<RealFont> f = OpenFace(ff, bi.wantBold, bi.wantItalic, base.mono);
  if (!f) return nullptr;
  f->impl_->isFallback = true;
  f->impl_->Use();
  FT_Set_Pixel_Sizes(f->impl_->face, FT_UInt(base.emX), FT_UInt(base.emY));
  f->emX = base.emX, f->emY = base.emY;
  SetEscapement(*f, base.escapement);
  return f;
}

}  // namespace

RealFont& RealFont::FaceFor(char32_t c) {
  // Control characters draw nothing, in any face.
  if (impl_->isFallback || c < 0x20 || (c >= 0x7F && c < 0xA0)) return *this;
  std::lock_guard lock(engineMutex());
  auto it = impl_->owners.find(c);
  if (it != impl_->owners.end()) return *it->second;
  RealFont* owner = this;
  if (!FT_Get_Char_Index(impl_->face, c)) {
    if (const FaceFile* ff = FallbackFace(family, impl_->wantBold, impl_->wantItalic, c)) {
      std::shared_ptr<RealFont>& fb = impl_->fallbacks[{ff->file, ff->index}];
      if (!fb) fb = FallbackFont(*this, *ff);
      if (fb && FT_Get_Char_Index(fb->impl_->face, c)) owner = fb.get();
    }
  }
  return *KeepCharacter(impl_->owners, c, owner);
}

std::shared_ptr<RealFont> RealizeFont(const LOGFONTW& lf, double scaleY) {
  CacheKey key;
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  key.face.assign(lf.lfFaceName, n);
  // Heights from files may be anything: bounded before they become integers.
  double h = std::clamp(lf.lfHeight * std::fabs(scaleY), -1e6, 1e6);
  // 0 asks for the default size: a 16-pixel cell.
  key.em = lf.lfHeight == 0 ? -16 : lf.lfHeight < 0 ? int(std::lround(-h)) : -int(std::lround(h));
  if (key.em == 0) key.em = lf.lfHeight < 0 ? 1 : -1;
  key.em = std::clamp(key.em, -4 * kMaxEm, 4 * kMaxEm);
  key.emX = 0;
  key.weight = lf.lfWeight > FW_NORMAL ? FW_BOLD : FW_NORMAL;
  key.escapement = ((lf.lfEscapement % 3600) + 3600) % 3600;
  key.italic = lf.lfItalic != 0;
  key.underline = lf.lfUnderline != 0;
  key.strike = lf.lfStrikeOut != 0;
  key.mono = lf.lfQuality == NONANTIALIASED_QUALITY;
  key.pitch = lf.lfPitchAndFamily;
  key.charSet = lf.lfCharSet;
  std::lock_guard lock(engineMutex());
  Cache& c = cache();
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second;
  std::shared_ptr<RealFont> f = Make(lf, key);
  if (lf.lfWidth > 0 && f->aveCharWidth > 0 && lf.lfWidth != f->aveCharWidth) {
    // A width asks for a horizontally scaled face.
    CacheKey wk = key;
    wk.emX = int(std::lround(double(f->height - f->internalLeading) * lf.lfWidth / f->aveCharWidth));
    f = Make(lf, wk);
  }
  c.fonts[key] = f;
  c.order.push_back(key);
  if (c.order.size() > 128) {
    c.fonts.erase(c.order.front());
    c.order.pop_front();
  }
  return f;
}

}  // namespace gdi
