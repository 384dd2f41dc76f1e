// The cell markup renderer and its text routines.
//
// Sections: text routines / drawing aids / renderer (state, tags, one line, the call).
#include "grid/AsgHTMLE.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <vector>

#include "grid/PictureContainer.h"
#include "platform/os/gdi/VisualStyles.h"
#include "platform/os/shell/ShellAPI.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Strings.h"

// ============================================================================ text routines ===

namespace {

// One entry of the name table: a lower-case colour name and the TColor value ColorNameToColor
// returns for it.
struct TMarkupColorName {
  const char* Name;
  uint32_t Value;
};

// Searched front to back by exact string comparison, so names must stay lower case; a repeated
// name would never be reached.
constexpr TMarkupColorName kMarkupColors[] = {
    {"clred", 0x0000FF},
    {"clblack", 0x000000},
    {"clblue", 0xFF0000},
    {"clgreen", 0x008000},
    {"claqua", 0xFFFF00},
    {"clyellow", 0x00FFFF},
    {"clfuchsia", 0xFF00FF},
    {"clwhite", 0xFFFFFF},
    {"clsilver", 0xC0C0C0},
    {"clgray", 0x808080},
    {"clolive", 0x008080},
    {"clnavy", 0x800000},
    {"clpurple", 0x800080},
    {"clteal", 0x808000},
    {"clmaroon", 0x000080},
    {"cllime", 0x00FF00},
    {"clbackground", 0xFF000001},
    {"clactivecaption", 0xFF000002},
    {"clinactivecaption", 0xFF000003},
    {"clmenu", 0xFF000004},
    {"clwindow", 0xFF000005},
    {"clwindowframe", 0xFF000006},
    {"clmenutext", 0xFF000007},
    {"clwindowtext", 0xFF000008},
    {"clcaptiontext", 0xFF000009},
    {"clactiveborder", 0xFF00000A},
    {"clinactiveborder", 0xFF00000B},
    {"clappworkspace", 0xFF00000C},
    {"clhighlight", 0xFF00000D},
    {"clhighlighttext", 0xFF00000E},
    {"clbtnface", 0xFF00000F},
    {"clbtnshadow", 0xFF000010},
    {"clgraytext", 0xFF000011},
    {"clbtntext", 0xFF000012},
    {"clinactivecaptiontext", 0xFF000013},
    {"clbtnhighlight", 0xFF000014},
    {"cl3ddkshadow", 0xFF000015},
    {"cl3dlight", 0xFF000016},
    {"clinfotext", 0xFF000017},
    {"clinfobk", 0xFF000018},
};
// Breaks the build if an entry is added or removed without updating this count.
static_assert(std::size(kMarkupColors) == 40);

// Only the digits and upper-case A to F are accepted; any other character, lower-case hex letters
// included, gives -1.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text between the first double quote after From (0-based) and the next one.
bool QuotedAfter(const AnsiString& Text, size_t From, AnsiString& Value) {
  // A start of npos or past the end returns false with Value untouched, as does a missing opening
  // or closing quote. Example: Text `SRC="a.png" X="1"` from 0 gives "a.png"; an empty pair ""
  // gives an empty Value and true.
  if (From == AnsiString::npos || From > Text.size()) return false;
  const size_t open = Text.find('"', From);
  if (open == AnsiString::npos) return false;
  const size_t close = Text.find('"', open + 1);
  if (close == AnsiString::npos) return false;
  Value = Text.substr(open + 1, close - open - 1);
  return true;
}

// Every occurrence of Old (ASCII case ignored when NoCase) replaced, left to right.
AnsiString ReplaceAll(const AnsiString& Text, const AnsiString& Old, const AnsiString& New, bool NoCase) {
  // Matches are found in the upper-cased copies but text is copied from the original, so unmatched
  // parts keep their case. Example: ReplaceAll("a<br>b", "<BR>", "\r\n", true) gives "a\r\nb". The
  // search resumes after each match, so inserted text is never rescanned.
  const AnsiString hay = NoCase ? UpperCase(Text) : Text, needle = NoCase ? UpperCase(Old) : Old;
  AnsiString out;
  out.reserve(Text.size());
  size_t at = 0;
  for (size_t hit; (hit = hay.find(needle, at)) != AnsiString::npos; at = hit + needle.size()) {
    out.append(Text, at, hit - at);
    out += New;
  }
  out.append(Text, at, AnsiString::npos);
  return out;
}

}  // namespace

// Compares exactly, case included, against the lower-case table names, so callers lower-case first
// (ParseColor does); an unknown name gives TColor(0), not clNone.
TColor ColorNameToColor(const AnsiString& Name) {
  for (const TMarkupColorName& c : kMarkupColors)
    if (Name == c.Name) return TColor(c.Value);
  return TColor(0);
}

// Reads only the first two characters; fewer than two gives 0, and an invalid digit counts as 0.
// Example: "FF" gives 15*16+15 = 255, "8Z" gives 8*16+0 = 128.
int32_t HexPairToInt(const AnsiString& Text) {
  if (Text.size() < 2) return 0;
  const int hi = HexDigit(Text[0]), lo = HexDigit(Text[1]);
  return (hi < 0 ? 0 : hi) * 16 + (lo < 0 ? 0 : lo);
}

// Packs the pairs at Copy positions 2, 4 and 6 as r + g*256 + b*65536; example: pairs "FF", "80",
// "00" give 255 + 128*256 = 33023. A short string yields 0 for each missing pair.
TColor HexToColor(const AnsiString& Text) {
  const int32_t r = HexPairToInt(Copy(Text, 2, 2)), g = HexPairToInt(Copy(Text, 4, 2)),
                b = HexPairToInt(Copy(Text, 6, 2));
  return TColor(r + g * 256 + b * 65536);
}

// <BR> and <HR> in any case become CR LF first, then every complete <...> is dropped; a '<' with
// no later '>' is kept along with the rest of the text. Example: "a<B>b</B><BR>c<d" gives
// "ab\r\nc<d". Entities are left as they are.
AnsiString MarkupToText(const AnsiString& Text) {
  AnsiString s = ReplaceAll(ReplaceAll(Text, "<BR>", "\r\n", true), "<HR>", "\r\n", true);
  AnsiString out;
  out.reserve(s.size());
  size_t at = 0;
  for (;;) {
    const size_t lt = s.find('<', at);
    if (lt == AnsiString::npos) break;
    out.append(s, at, lt - at);
    const size_t gt = s.find('>', lt);
    if (gt == AnsiString::npos) {
      out.append(s, lt, AnsiString::npos);
      return out;
    }
    at = gt + 1;
  }
  out.append(s, at, AnsiString::npos);
  return out;
}

namespace {
// Where the attribute Name (upper case, "=" included) starts in the upper-cased tag: the first
// place outside a quoted value that does not continue a longer word; npos when none.  Quoted
// values are skipped so that a value holding "TYPE=" or "WIDTH=" is never taken for the attribute.
size_t FindControlAttr(const AnsiString& Upper, const char* Name) {
  // The quote state flips on every double quote from the tag start, so a match counts only outside
  // quotes. The boundary test rejects a match preceded by a letter, digit or underscore: with
  // "ID=", the text "XID=" is skipped while " ID=" is found.
  const size_t n = std::strlen(Name);
  bool quoted = false;
  for (size_t i = 0; i < Upper.size(); ++i) {
    const char c = Upper[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && Upper.compare(i, n, Name) == 0 &&
               (i == 0 || !(std::isalnum(uint8_t(Upper[i - 1])) || Upper[i - 1] == '_'))) {
      return i;
    }
  }
  return AnsiString::npos;
}

// Control values are written with "&", "<", ">" and the double quote as entities, so that any
// text reads back as it was; reading also takes the angle escapes in any case, as older markup has.
constexpr std::pair<char, const char*> kValueEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};

// Each character is looked up once, so the "&" that starts an emitted entity is never escaped
// again. Example: a<"b"> gives a&lt;&quot;b&quot;&gt;.
AnsiString EscapeControlValue(const AnsiString& Text) {
  AnsiString out;
  out.reserve(Text.size());
  for (char c : Text) {
    const auto* e = std::find_if(std::begin(kValueEntities), std::end(kValueEntities),
                                 [c](const auto& v) { return v.first == c; });
    if (e != std::end(kValueEntities))
      out += e->second;
    else
      out += c;
  }
  return out;
}

// Entities match case-insensitively through SameText and each match skips its whole length.
// Example: "&amp;lt;" gives "&lt;", because the text after the decoded "&" is copied as plain
// characters, so this reverses EscapeControlValue; an unknown "&x;" is copied unchanged.
AnsiString UnescapeControlValue(const AnsiString& Text) {
  AnsiString out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size();) {
    const auto* e = Text[i] != '&' ? std::end(kValueEntities)
                                   : std::find_if(std::begin(kValueEntities), std::end(kValueEntities),
                                                  [&](const auto& v) {
                                                    const size_t n = std::strlen(v.second);
                                                    return SameText(Text.substr(i, n), v.second);
                                                  });
    if (e != std::end(kValueEntities)) {
      out += e->first;
      i += std::strlen(e->second);
    } else {
      out += Text[i++];
    }
  }
  return out;
}
}  // namespace

// Attribute positions come from the upper-cased copy but values are read from Tag, so ID, WIDTH
// and VALUE keep their case while Type is upper-cased for comparison. A missing attribute gives an
// empty string; only VALUE is unescaped.
void ParseControlTag(const AnsiString& Tag, AnsiString& Type, AnsiString& ID, AnsiString& Width,
                     AnsiString& Value) {
  const AnsiString upper = UpperCase(Tag);
  auto attr = [&](const char* Name) {
    AnsiString v;
    const size_t at = FindControlAttr(upper, Name);
    if (at != AnsiString::npos) QuotedAfter(Tag, at, v);
    return v;
  };
  Type = UpperCase(attr("TYPE="));
  Width = attr("WIDTH=");
  ID = attr("ID=");
  Value = UnescapeControlValue(attr("VALUE="));
}

// Scans each "<CONTROL " start in order, parses up to its '>' (or the text end) and rewrites only
// the first whose ID matches exactly, case included. The new tag lists ID, VALUE, WIDTH and TYPE
// in that fixed order, so no other attribute of that tag survives. Returns false with Text
// unchanged when no ID matches.
bool SetControlValue(AnsiString& Text, const AnsiString& ID, const AnsiString& NewValue) {
  const AnsiString value = EscapeControlValue(NewValue), upper = UpperCase(Text);
  for (size_t at = 0; (at = upper.find("<CONTROL ", at)) != AnsiString::npos; ++at) {
    const size_t gt = Text.find('>', at);
    const size_t end = gt == AnsiString::npos ? Text.size() : gt + 1;
    AnsiString type, id, width, old;
    ParseControlTag(Text.substr(at, end - at), type, id, width, old);
    if (id != ID) continue;
    Text = Text.substr(0, at) + "<CONTROL ID=\"" + ID + "\" VALUE=\"" + value + "\" WIDTH=\"" + width +
           "\" TYPE=\"" + type + "\">" + Text.substr(end);
    return true;
  }
  return false;
}

// Only the angle brackets are escaped; "&" is left alone, so an "&lt;" already in the input reads
// back as "<" after UnescapeAngles.
AnsiString EscapeAngles(const AnsiString& Text) {
  return ReplaceAll(ReplaceAll(Text, "<", "&lt;", false), ">", "&gt;", false);
}

// Case-insensitive, so "&LT;" also becomes "<".
AnsiString UnescapeAngles(const AnsiString& Text) {
  return ReplaceAll(ReplaceAll(Text, "&lt;", "<", true), "&gt;", ">", true);
}

// Returns Pos's result on upper-cased copies; ReplaceFirstNoCase treats 0 as no match and any
// other value as a 1-based position.
int32_t PosNoCase(const AnsiString& Sub, const AnsiString& Text) {
  return Pos(UpperCase(Sub), UpperCase(Text));
}

// Example: Old "b", New "XY", Text "aBc": PosNoCase gives 2, so Text becomes "a" + "XY" + "c".
// Only the first match is replaced.
bool ReplaceFirstNoCase(const AnsiString& Old, const AnsiString& New, AnsiString& Text) {
  const int32_t at = PosNoCase(Old, Text);
  if (at == 0) return false;
  Text = Text.substr(0, size_t(at - 1)) + New + Text.substr(size_t(at - 1) + Old.size());
  return true;
}

// Removes the '<' of the first "<#" and the first '>' after it, leaving the name in place:
// "a<#x>b" becomes "a#xb". Any later "<#" tags are left as they are.
AnsiString StripHashTag(const AnsiString& Text) {
  const size_t at = Text.find("<#");
  if (at == AnsiString::npos) return Text;
  AnsiString s = Text;
  s.erase(at, 1);
  const size_t gt = s.find('>', at);
  if (gt != AnsiString::npos) s.erase(gt, 1);
  return s;
}

// Line feeds are dropped everywhere; each CR becomes <BR> when Markup is set and is dropped
// otherwise. Example: "a\r\nb" gives "a<BR>b", and a lone "\n" gives no break at all.
AnsiString LineBreaksToMarkup(const AnsiString& Text, bool Markup) {
  AnsiString out;
  out.reserve(Text.size());
  for (char c : Text) {
    if (c == '\n') continue;
    if (c == '\r') {
      if (Markup) out += "<BR>";
      continue;
    }
    out += c;
  }
  return out;
}

// ============================================================================ drawing aids ====

void DrawSystemIcon(TCanvas* Canvas, int32_t X, int32_t Y, TSize& Size, double Factor, bool Print, bool Draw,
                    bool Large, const AnsiString& Name) {
  // A numeric Name skips the shell lookup. For a path that exists the shell reads the real item;
  // otherwise SHGFI_USEFILEATTRIBUTES makes it go by the name with normal-file attributes. Size
  // always comes back 0 x 0, so Tag's IMG branch gives SSYS: and LSYS: sources no space.
  SHFILEINFOA info{};
  int32_t index = 0;
  if (!TryStrToInt(Name, index)) {
    const bool exists = FileExists(Name) || DirectoryExists(Name);
    SHGetFileInfoA(Name.c_str(), exists ? 0 : FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
                   SHGFI_SYSICONINDEX | (Large ? SHGFI_LARGEICON : SHGFI_SMALLICON) |
                       (exists ? 0 : SHGFI_USEFILEATTRIBUTES));
  }
  // This system keeps no system image list: nothing to size or draw.
  Size = TSize{0, 0};
  (void)Canvas, (void)X, (void)Y, (void)Factor, (void)Print, (void)Draw;
}

// Does nothing for a null canvas, a null bitmap or an empty bitmap; otherwise stretches the whole
// bitmap into Rect.
void StretchBitmap(TCanvas* Canvas, const TRect& Rect, TBitmap* Bitmap) {
  if (!Canvas || !Bitmap || Bitmap->Empty()) return;
  Canvas->StretchDraw(Rect, Bitmap);
}

bool IsDirectory(const AnsiString& Path) { return DirectoryExists(Path); }

namespace {
// The orientation each canvas had before its rotated font was selected.
std::map<TCanvas*, std::vector<int32_t>>& RotatedFonts() {
  // Each canvas keeps a stack of orientations, so nested selections on one canvas unwind in
  // reverse order.
  static std::map<TCanvas*, std::vector<int32_t>> kept;
  return kept;
}
}  // namespace

// Font orientation is in tenths of a degree: Angle 90 sets 900. Each call must be paired with
// RestoreRotatedFont on the same canvas.
void SelectRotatedFont(TCanvas* Canvas, int32_t Angle) {
  RotatedFonts()[Canvas].push_back(Canvas->GetFont()->GetOrientation());
  Canvas->GetFont()->SetOrientation(Angle * 10);
}

// A canvas with nothing saved is left unchanged; its entry is erased once its stack empties, so
// the map holds only canvases with pending restores.
void RestoreRotatedFont(TCanvas* Canvas) {
  auto it = RotatedFonts().find(Canvas);
  if (it == RotatedFonts().end()) return;
  Canvas->GetFont()->SetOrientation(it->second.back());
  it->second.pop_back();
  if (it->second.empty()) RotatedFonts().erase(it);
}

// Always true, so Tag's themed control drawing depends only on the theme checks beside it.
bool CheckXPVersion() {
  // The platform reports a version that draws controls with visual styles whenever they are on.
  static const bool xp = true;
  return xp;
}

// ============================================================================ renderer ========

namespace {

// Horizontal placement of a line, chosen by <P ALIGN> and applied in Run.
enum TMarkupAlign : uint8_t { maLeft, maRight, maCenter };

// Tiles Picture over Area from its top-left corner, drawing only the tiles that meet Clip: the
// tiles wholly clipped away would cost a draw each (a 1 x 1 picture over a large rectangle).
void TileClip(TCanvas* C, THTMLPicture* Picture, const TRect& Area, const TRect& Clip, int32_t W, int32_t H) {
  // Works in 64 bits so that adding W or H near the int32 limit cannot overflow; each drawn
  // rectangle is clamped back to INT32_MAX. An empty intersection draws nothing.
  const int64_t left = std::max<int64_t>(Area.Left, Clip.Left), top = std::max<int64_t>(Area.Top, Clip.Top);
  const int64_t right = std::min<int64_t>(Area.Right, Clip.Right),
                bottom = std::min<int64_t>(Area.Bottom, Clip.Bottom);
  if (left >= right || top >= bottom) return;
  // The first tile is snapped to Area's tile grid, not to the clip. Example: Area.Left 0, clip
  // left 250, W 100: x0 = 0 + 250/100*100 = 200, so the pattern lines up as if drawn from Area's
  // corner. W and H must be above zero; the caller checks this.
  const int64_t x0 = Area.Left + (left - Area.Left) / W * W, y0 = Area.Top + (top - Area.Top) / H * H;
  for (int64_t y = y0; y < bottom; y += H)
    for (int64_t x = x0; x < right; x += W)
      Picture->Draw(C, TRect{int32_t(x), int32_t(y), int32_t(std::min<int64_t>(x + W, INT32_MAX)),
                             int32_t(std::min<int64_t>(y + H, INT32_MAX))});
}

// Point sizes beyond this are clamped: a hostile size must not make the font layer build giant
// glyphs.
constexpr int32_t kMaxMarkupPointSize = 400;
// Lower bound for any point size, from the canvas or from <FONT SIZE>; SIZE="0" ends up as 1.
constexpr int32_t kMinMarkupPointSize = 1;

// Everything that carries from one line to the next within a call.
struct TMarkupState {
  // Font face; Run seeds this and the other font fields from the canvas font.
  AnsiString FontName;
  // Point size, kept within kMinMarkupPointSize..kMaxMarkupPointSize.
  int32_t FontSize = 8;
  TColor FontColor = clBlack;
  TFontStyles Style;
  // In the font's tenths of a degree, as ApplyFont passes it straight to the font.
  int32_t Orientation = 0;
  // Orientations to return to on each closing </R...>, at most 64 deep; the oldest is dropped
  // beyond that.
  std::vector<int32_t> SavedOrientations;
  TColor Background = clNone;
  // Colours saved by an opening tag and put back by its closing tag; each tag kind has one slot,
  // holding what the most recent opening tag of that kind saved.
  TColor AnchorSavedBack = clNone, AnchorSavedFore = clNone;
  TColor FontSavedBack = clNone;
  TColor HighSavedBack = clNone, HighSavedFore = clNone;
  // ParaBack is the <P BGCOLOR> fill; while it is not clNone, DoLine fills the full width behind
  // each following line until </P>.
  TColor ParaSavedBack = clNone, ParaBack = clNone;
  // Depth of open <UL> tags; <LI> indents 12 pixels per level, using at most 64 levels.
  int32_t ListLevel = 0;
  // Counts of <A> and <IMG> tags met so far; Anchors doubles as the 1-based number of the current
  // link.
  int32_t Anchors = 0, Images = 0;
  // Sub and Sup shift the baseline, Error draws the zig-zag, Hidden (<Z>) keeps text out of layout
  // while pass 1 still copies it to StripVal.
  bool Sub = false, Sup = false, Shadow = false, Error = false, Hidden = false;
  TMarkupAlign Align = maLeft;
  int32_t Indent = 0;
  // AnchorX and AnchorTop are where the open link started, for its hover rectangle and focus
  // frame; AnchorHit records that the point fell on its text.
  bool AnchorOpen = false, AnchorHovered = false;
  AnsiString AnchorValue;
  int32_t AnchorX = 0, AnchorTop = 0;
  bool AnchorHit = false;
};

// What pass 1 finds out about one line.
struct TMarkupLine {
  // Begin..End is the line's text range, End found by pass 1. W is its width and H its tallest
  // item; R and S add room above and below for superscripts and subscripts; Q lifts the baseline
  // for TOP or MIDDLE images.
  size_t Begin = 0, End = 0;
  int32_t W = 0, H = 0, R = 0, S = 0, Q = 0;
};

// Lays out Source one line at a time in two passes: pass 1 measures and finds where the line ends,
// pass 2 replays the same tags from the saved state to draw and hit-test. Public fields are inputs
// and outputs copied by DrawMarkup; one instance serves one call.
class TMarkupRenderer {
 public:
  TCanvas* C = nullptr;
  TRect Rect{};
  TCustomImageList* Images = nullptr;
  // X, Y is the point tested for hits. FocusLink is 0-based (the focused link has Anchors ==
  // FocusLink + 1), while HoverLink is compared with Anchors directly.
  int32_t X = 0, Y = 0, FocusLink = -1, HoverLink = 0, ShadowOffset = 1;
  bool HitTestOnly = false, MeasureOnly = false, Print = false, Selected = false, BlinkOn = true,
       HoverOnly = false, WordWrap = true, Down = false;
  double ResFactor = 1.0;
  TColor URLColor = clBlue, HoverColor = clNone, HoverFontColor = clNone, ShadowColor = clGray;
  THTMLPictureCache* Cache = nullptr;
  TPictureContainer* Container = nullptr;
  HWND Handle = nullptr;

  // Outputs: AnchorVal is the link value (or "ctrl") under the point, StripVal the plain text
  // gathered by pass 1, FocusAnchor the focused link's value.
  AnsiString AnchorVal, StripVal, FocusAnchor, CtrlID, CtrlVal, CtrlType;
  // XSize is the widest line and YSize the sum of line heights; MouseLink is the number of the
  // link the point fell on, -1 when none.
  int32_t XSize = 0, YSize = 0, HyperLinks = 0, MouseLink = -1;
  TRect HoverRect{}, CtrlRect{};

  bool Run(const AnsiString& Source);

 private:
  // Pass 1 (Draw false) consumes one line from At; pass 2 (Draw true) walks Line again from StartX.
  void DoLine(const AnsiString& T, TMarkupLine& L, bool Draw, int32_t StartX, int32_t Top);
  // The tag T[Lt..Gt]; false when it ends the line before it (pass 1 only).
  bool Tag(const AnsiString& T, size_t Lt, size_t Gt, TMarkupLine& L, bool Draw, int32_t& Cx, int32_t Top,
           int32_t LineLeft, bool& LineEnd, bool& ItemSeen);
  // Sets only the font properties that differ from st_, so repeated calls with an unchanged state
  // leave the font alone.
  void ApplyFont();
  // Height of "gh" in the current font: the normal text band, used for empty lines, focus frames
  // and the bottom cut-off.
  int32_t GhHeight() {
    ApplyFont();
    return C->TextHeight("gh");
  }
  TSize Measure(const AnsiString& Seg);
  void DrawSeg(const AnsiString& Seg, int32_t Left, int32_t Bottom, int32_t W);
  THTMLPicture* FindPicture(const AnsiString& Src);
  // A leading "#" selects hex; anything else, empty included, goes to the lower-cased name lookup,
  // where an unknown name gives 0.
  TColor ParseColor(const AnsiString& Value) const {
    return !Value.empty() && Value[0] == '#' ? HexToColor(Value) : ColorNameToColor(LowerCase(Value));
  }
  // The name is found anywhere in Upper, with no quote or word check unlike FindControlAttr, and
  // the value is the first quoted string after it. Every caller passes the upper-cased tag for
  // both, so values come back upper-cased.
  static AnsiString Attr(const AnsiString& Upper, const AnsiString& Tag, const char* Name) {
    AnsiString v;
    const size_t at = Upper.find(Name);
    if (at != AnsiString::npos) QuotedAfter(Tag, at + std::char_traits<char>::length(Name), v);
    return v;
  }
  // Widened by a pixel on each side; nothing is drawn for an empty or inverted box.
  void FocusFrame(int32_t L, int32_t T, int32_t R, int32_t B) {
    if (R <= L || B <= T) return;
    C->DrawFocusRect(TRect{L - 1, T, R + 1, B});
  }
  // False only for hit testing; pass 2 still runs then to find hits but paints nothing.
  bool Drawing() const { return !HitTestOnly; }

  // The live state while walking text; entry_ is its value at the start of the call, and closing
  // tags restore colours from it.
  TMarkupState st_;
  TMarkupState entry_;
  // DrawTextA flags shared by Measure and DrawSeg, set once in Run.
  UINT format_ = 0;
  // Set when the point falls on link text, a linked image or a control; Run returns it.
  bool hit_ = false;
  // The next "<" at or after the current position (npos: none), so long texts are scanned once.
  size_t nextLt_ = 0;
};

void TMarkupRenderer::ApplyFont() {
  TFont* f = C->GetFont();
  if (f->GetName() != st_.FontName) f->SetName(st_.FontName);
  if (f->GetSize() != st_.FontSize) f->SetSize(st_.FontSize);
  if (f->GetStyle() != st_.Style) f->SetStyle(st_.Style);
  if (f->GetColor() != st_.FontColor) f->SetColor(st_.FontColor);
  if (f->GetOrientation() != st_.Orientation) f->SetOrientation(st_.Orientation);
}

// Measures with the ellipsis flag removed, so a no-wrap segment gets its full width rather than a
// shortened one.
TSize TMarkupRenderer::Measure(const AnsiString& Seg) {
  ApplyFont();
  C->RequiredState({csHandleValid, csFontValid});
  RECT r{0, 0, 0, 0};
  DrawTextA(C->GetHandle(), Seg.c_str(), int(Seg.size()), &r, (format_ & ~DT_END_ELLIPSIS) | DT_CALCRECT);
  return TSize{r.Right - r.Left, r.Bottom - r.Top};
}

void TMarkupRenderer::DrawSeg(const AnsiString& Whole, int32_t Left, int32_t Bottom, int32_t W) {
  // Characters past the rectangle's right edge never show (each is at least a pixel wide, two
  // for a doubled "&"): leave them out so that a huge word costs no more than the visible part.
  const size_t visible = size_t(std::max(0, Rect.Right - Left)) * 2 + 64;
  const AnsiString& Seg = Whole.size() > visible ? Whole.substr(0, visible) : Whole;
  ApplyFont();
  C->RequiredState({csHandleValid, csFontValid});
  HDC dc = C->GetHandle();
  // With wrapping, a segment wider than the remaining space still gets a rectangle as wide as
  // itself.
  const int32_t right = WordWrap ? std::max(Left + W, Rect.Right) : Rect.Right;
  // The box is at least one "gh" high so short segments share the line's baseline; DT_BOTTOM puts
  // the text on Bottom.
  const int32_t top = Bottom - std::max(C->TextHeight("gh"), Measure(Seg).cy);
  // The shadow is drawn first, offset by ShadowOffset in ShadowColor, so the real text covers it;
  // the font colour is then put back.
  if (st_.Shadow) {
    const TColor fore = st_.FontColor;
    st_.FontColor = ShadowColor;
    ApplyFont();
    SetBkMode(dc, TRANSPARENT);
    RECT s{Left + ShadowOffset, top + ShadowOffset, right + ShadowOffset, Bottom + ShadowOffset};
    DrawTextA(dc, Seg.c_str(), int(Seg.size()), &s, format_);
    st_.FontColor = fore;
    ApplyFont();
  }
  // A set background is painted opaquely behind the text only; the mode returns to transparent
  // afterwards for later drawing.
  if (st_.Background != clNone) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, COLORREF(ColorToRGB(st_.Background)));
  } else {
    SetBkMode(dc, TRANSPARENT);
  }
  RECT r{Left, top, right, Bottom};
  DrawTextA(dc, Seg.c_str(), int(Seg.size()), &r, format_);
  SetBkMode(dc, TRANSPARENT);
  if (st_.Error) {
    // A red zig-zag under the segment, one pixel above and below the text bottom in turn.
    TPen* pen = C->GetPen();
    const TColor oldColor = pen->GetColor();
    const int32_t oldWidth = pen->GetWidth();
    pen->SetColor(TColor(0x0000FF));
    pen->SetWidth(1);
    // Starts on an even x so neighbouring segments join into one pattern. Example: Left 5 starts
    // at 6 on Bottom-1, then 8 at Bottom+1, 10 at Bottom-1, up to Left+W. The pen's colour and
    // width are restored after.
    int32_t x = Left + (Left & 1);
    bool up = true;
    C->MoveTo(x, Bottom - 1);
    for (x += 2; x <= Left + W; x += 2) {
      up = !up;
      C->LineTo(x, up ? Bottom - 1 : Bottom + 1);
    }
    pen->SetColor(oldColor);
    pen->SetWidth(oldWidth);
  }
}

// A source with "://" goes through the cache and, on a miss, is added and loaded synchronously; a
// failed load leaves an empty entry and gives null. Any other source holding ':' (such as IDX: or
// SSYS:) gives null, as does a plain name with no container. Empty pictures are never returned.
THTMLPicture* TMarkupRenderer::FindPicture(const AnsiString& Src) {
  if (Src.find("://") != AnsiString::npos) {
    if (!Cache) return nullptr;
    THTMLPicture* p = Cache->FindPicture(Src);
    if (!p) {
      p = Cache->AddPicture();
      p->SetAsynch(false);
      p->LoadFromLocation(Src);
    }
    return p->Empty() ? nullptr : p;
  }
  if (Src.find(':') != AnsiString::npos || !Container) return nullptr;
  THTMLPicture* p = Container->FindPicture(Src);
  return p && !p->Empty() ? p : nullptr;
}

bool TMarkupRenderer::Tag(const AnsiString& T, size_t Lt, size_t Gt, TMarkupLine& L, bool Draw, int32_t& Cx,
                          int32_t Top, int32_t LineLeft, bool& LineEnd, bool& ItemSeen) {
  // Dispatch is by the first letter of the tag name (a) and the character after it (b), so for
  // example </BODY> and </BLINK> share the closing-B branch.
  const AnsiString tag = T.substr(Lt, Gt - Lt + 1);
  const AnsiString up = UpperCase(tag);
  // "</" counts as closing only with at least one more character; n then skips the slash.
  const bool closing = up.size() > 2 && up[1] == '/';
  const size_t n = closing ? 2 : 1;
  const char a = up.size() > n ? up[n] : '\0', b = up.size() > n + 1 ? up[n + 1] : '\0';
  const bool draws = Draw && Drawing();
  // lineBottom includes the subscript band S; textBottom is the baseline just above it.
  const int32_t lineBottom = Top + L.H + L.R + L.S;
  const int32_t textBottom = lineBottom - L.S;
  const int32_t avail = Rect.Right - Rect.Left;
  if (closing) {
    switch (a) {
      case 'A':
        // A stray </A> with no open link changes nothing.
        if (!st_.AnchorOpen) break;
        if (Draw && (!HoverOnly || st_.AnchorHovered)) {
          st_.Style.Exclude(fsUnderline);
          if (HoverColor != clNone) st_.Background = st_.AnchorSavedBack;
          if (HoverFontColor != clNone) st_.FontColor = st_.AnchorSavedFore;
        }
        // Unless Selected, the text after a link takes the entry colour, even over a hover font
        // colour restored just above.
        if (!Selected) st_.FontColor = entry_.FontColor;
        // Records the box from where the link started to the current x, and its number, when pass
        // 2 saw the point on its text.
        if (Draw && st_.AnchorHit) {
          HoverRect = TRect{st_.AnchorX, st_.AnchorTop, Cx, lineBottom};
          MouseLink = st_.Anchors;
        }
        if (draws && st_.Anchors == FocusLink + 1) {
          const int32_t gh = GhHeight();
          FocusFrame(st_.AnchorX, lineBottom - L.Q - gh, Cx, lineBottom - L.Q);
        }
        st_.AnchorOpen = false, st_.AnchorHit = false, st_.AnchorHovered = false;
        break;
      case 'B':
        // </B> ends bold; any other closing B tag restores the entry font colour.
        if (b == '>')
          st_.Style.Exclude(fsBold);
        else
          st_.FontColor = entry_.FontColor;
        break;
      case 'E':
        st_.Error = false;
        break;
      case 'F':
        // Restores face and size only; style changes made inside the FONT remain.
        st_.FontName = entry_.FontName, st_.FontSize = entry_.FontSize;
        if (Draw && !Selected) st_.FontColor = entry_.FontColor, st_.Background = st_.FontSavedBack;
        break;
      case 'H':
        if (Draw) st_.FontColor = st_.HighSavedFore, st_.Background = st_.HighSavedBack;
        break;
      case 'I':
        st_.Style.Exclude(fsItalic);
        break;
      case 'P':
        // </P> ends the line in both passes and stops the paragraph fill for the lines after it.
        LineEnd = true;
        if (Draw) st_.Background = st_.ParaSavedBack;
        st_.ParaBack = clNone;
        break;
      case 'R':
        if (!st_.SavedOrientations.empty()) {
          st_.Orientation = st_.SavedOrientations.back();
          st_.SavedOrientations.pop_back();
        }
        break;
      case 'S':
        // Closing SUB or SUP (b 'U') clears both; </SH...> ends the shadow; anything else, such as
        // </S>, ends strike-out.
        if (b == 'U')
          st_.Sub = st_.Sup = false;
        else if (b == 'H')
          st_.Shadow = false;
        else
          st_.Style.Exclude(fsStrikeOut);
        break;
      case 'U':
        // </U> ends underline; </UL> leaves one list level, or ends underline when no list is
        // open.
        if (b == '>')
          st_.Style.Exclude(fsUnderline);
        else if (st_.ListLevel > 0)
          --st_.ListLevel;
        else
          st_.Style.Exclude(fsUnderline);
        break;
      case 'Z':
        st_.Hidden = false;
        break;
      default:
        break;
    }
    return true;
  }
  switch (a) {
    case 'A': {
      // Links are numbered 1, 2, ... in text order; the value is the first quoted string in the
      // tag, empty if none.
      ++st_.Anchors;
      st_.AnchorOpen = true;
      st_.AnchorValue.clear();
      QuotedAfter(tag, 0, st_.AnchorValue);
      st_.AnchorHovered = st_.Anchors == HoverLink;
      st_.AnchorHit = false;
      if (Draw && (!HoverOnly || st_.AnchorHovered)) {
        st_.Style.Include(fsUnderline);
        if (HoverColor != clNone) st_.AnchorSavedBack = st_.Background, st_.Background = HoverColor;
        if (HoverFontColor != clNone) st_.AnchorSavedFore = st_.FontColor, st_.FontColor = HoverFontColor;
      }
      // The link colour is applied unless the cell is Selected, or HoverOnly is on with a hover
      // font colour set and this link is hovered.
      if (!Selected && !(HoverFontColor != clNone && HoverOnly && st_.AnchorHovered))
        st_.FontColor = URLColor;
      st_.AnchorX = Cx, st_.AnchorTop = Top;
      break;
    }
    case 'B':
      if (b == '>') {
        st_.Style.Include(fsBold);
      } else if (b == 'R') {
        // <BR> ends the line; pass 1 also adds a CR to StripVal so the plain text keeps the break.
        LineEnd = true;
        if (!Draw) StripVal += '\r';
      } else if (b == 'L') {
        // <BLINK> in its off phase paints text in the entry background colour so it vanishes.
        if (!BlinkOn) st_.FontColor = entry_.Background;
      } else if (b == 'O' && Draw) {
        const AnsiString bg = Attr(up, up, "BACKGROUND");
        if (!bg.empty() && draws) {
          if (THTMLPicture* p = FindPicture(bg)) {
            const int32_t pw = p->Width(), ph = p->Height();
            if (pw > 0 && ph > 0) {
              HDC dc = C->GetHandle();
              // The clip is narrowed to Rect for tiling inside a saved DC state, so the caller's
              // clipping returns afterwards; if GetClipBox fails, all of Rect is tiled.
              const int saved = SaveDC(dc);
              IntersectClipRect(dc, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
              TRect clip{};
              const int kind = GetClipBox(dc, &clip);
              if (kind == ERROR) clip = Rect;
              if (kind != NULLREGION) TileClip(C, p, Rect, clip, pw, ph);
              RestoreDC(dc, saved);
            }
          }
        }
        AnsiString color;
        const size_t at = up.find("BGCOLOR");
        // A value with '#' is read from the '#' on; one holding "CL" is looked up by name;
        // anything else leaves clNone and is ignored. The colour becomes entry_.Background, which
        // later closing tags and <BLINK> use.
        if (at != AnsiString::npos && QuotedAfter(up, at, color)) {
          TColor c = clNone;
          if (color.find('#') != AnsiString::npos)
            c = HexToColor(color.substr(color.find('#')));
          else if (color.find("CL") != AnsiString::npos)
            c = ColorNameToColor(LowerCase(color));
          if (c != clNone) {
            if (draws) {
              C->GetBrush()->SetColor(c);
              C->GetBrush()->SetStyle(bsSolid);
              C->FillRect(Rect);
            }
            entry_.Background = c;
          }
        }
      }
      break;
    case 'C': {
      // Only "<CONTROL..." counts; other tags starting with C are ignored.
      if (up.rfind("<CONTROL", 0) != 0) break;
      AnsiString type, id, width, value;
      ParseControlTag(tag, type, id, width, value);
      int32_t w = 0;
      // A missing, non-numeric or non-positive WIDTH skips the control entirely; larger widths are
      // capped at 65535.
      if (!TryStrToInt(width, w) || w <= 0) break;
      w = std::min(w, 65535);
      const int32_t gh = GhHeight();
      // Height by type; an unknown type gets height 0 but still takes its width.
      int32_t h = type == "EDIT"                         ? gh + 6
                  : type == "COMBO"                      ? 25
                  : (type == "CHECK" || type == "RADIO") ? 16
                  : type == "BUTTON"                     ? 24
                                                         : 0;
      if (type == "CHECK" || type == "RADIO") w = 16;
      if (!Draw) {
        // A control at the start of a line is always taken, so that every line consumes text.
        if (L.W > 0 && L.W + w > avail) return false;
        L.W += w;
        L.H = std::max(L.H, h);
        Cx += w;
        break;
      }
      const int32_t left = Cx, bottom = textBottom;
      // The hover box sits 2 pixels left of and above the control, measured up from the baseline,
      // while the hit box below is measured down from Top.
      const bool over = X > left - 2 && X < left - 2 + w && Y > bottom - h - 2 && Y < bottom - 2;
      if (X >= left && X < left + w && Y > Top && Y < Top + h) {
        AnchorVal = "ctrl";
        CtrlRect = TRect{left, Top, left + w, Top + h};
        CtrlVal = value, CtrlID = id, CtrlType = type;
        hit_ = true;
      }
      if (draws) {
        HDC dc = C->GetHandle();
        // Themed drawing is tried only with styles active; if OpenThemeData fails,
        // DrawFrameControl draws the classic look.
        const bool styled = CheckXPVersion() && IsAppThemed() && IsThemeActive();
        auto theme = [&](const wchar_t* cls, int part, int state, RECT r) {
          HTHEME th = OpenThemeData(Handle, reinterpret_cast<LPCWSTR>(cls));
          if (!th) return false;
          DrawThemeBackground(th, dc, part, state, &r, nullptr);
          CloseThemeData(th);
          return true;
        };
        TPen* pen = C->GetPen();
        pen->SetColor(TColor(0x808080));
        pen->SetWidth(1);
        C->GetBrush()->SetStyle(bsClear);
        // Control boxes are placed against the whole line height from pass 1, not their own
        // height.
        const int32_t H = L.H;
        auto text = [&](RECT r, UINT fmt) {
          ApplyFont();
          C->RequiredState({csHandleValid, csFontValid});
          SetBkMode(dc, TRANSPARENT);
          DrawTextA(dc, value.c_str(), int(value.size()), &r, fmt | DT_SINGLELINE | DT_NOPREFIX);
        };
        if (type == "EDIT" || type == "COMBO") {
          C->Rectangle(left, bottom - H + 3, left + w, bottom + 1);
          if (type == "EDIT") {
            text(RECT{left + 2, bottom - H + 4, left + w, bottom}, DT_VCENTER);
          } else {
            text(RECT{left + 2, bottom - H + 6, left + w - 17, bottom}, DT_VCENTER);
            RECT br{left + w - 19, bottom - H + 6, left + w - 3, bottom - 2};
            if (!(styled && theme(L"combobox", 1, over ? 2 : 1, br)))
              DrawFrameControl(dc, &br, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
          }
        } else if (type == "CHECK" || type == "RADIO") {
          const bool check = type == "CHECK";
          // Checked when VALUE reads TRUE in any case.
          const bool on = UpperCase(value) == "TRUE";
          RECT br = check ? RECT{left + 2, bottom - 15, left + 15, bottom}
                          : RECT{left + 2, bottom - 14, left + 14, bottom};
          // Example: checked, hovered, not pressed gives 4 + 2 = 6; unchecked and not hovered
          // gives 1.
          const int state = (on ? 4 : 0) + (over ? (Down ? 3 : 2) : 1);
          if (!(styled && theme(L"button", check ? 3 : 2, state, br)))
            DrawFrameControl(
                dc, &br, DFC_BUTTON,
                (check ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO) | DFCS_FLAT | (on ? DFCS_CHECKED : 0));
        } else if (type == "BUTTON") {
          RECT br{left + 2, bottom - 20, left + w - 2, bottom};
          if (!(styled && theme(L"button", 1, Down ? 3 : over ? 2 : 1, br)))
            DrawFrameControl(dc, &br, DFC_BUTTON, DFCS_BUTTONPUSH | (over && Down ? DFCS_PUSHED : 0));
          text(RECT{br.Left + 2, br.Top + 2, br.Right - 2, br.Bottom - 2}, DT_CENTER | DT_VCENTER);
        }
        C->GetBrush()->SetStyle(bsSolid);
      }
      // Pass 2 advances by the same width pass 1 counted.
      Cx += w;
      break;
    }
    case 'E':
      st_.Error = true;
      break;
    case 'F': {
      AnsiString v;
      if (!(v = Attr(up, up, "FACE")).empty()) st_.FontName = v;
      // The leading space keeps "BGCOLOR" from matching as COLOR. Font colours are ignored while
      // Selected.
      const size_t colorAt = up.find(" COLOR");
      if (colorAt != AnsiString::npos && !Selected && QuotedAfter(up, colorAt, v))
        st_.FontColor = ParseColor(v);
      const size_t bgAt = up.find("BGCOLOR");
      // BGCOLOR applies only in pass 2, saving the previous background for </FONT>.
      if (bgAt != AnsiString::npos && Draw && !Selected && QuotedAfter(up, bgAt, v)) {
        st_.FontSavedBack = st_.Background;
        st_.Background = ParseColor(v);
      }
      const size_t sizeAt = up.find("SIZE");
      if (sizeAt != AnsiString::npos) {
        size_t at = up.find('=', sizeAt);
        if (at != AnsiString::npos) {
          ++at;
          while (at < up.size() && (up[at] == '"' || up[at] == ' ')) ++at;
          int64_t size = 0;
          size_t digits = 0;
          // At most 9 digits are read after '=' and any quotes or spaces, so the number cannot
          // overflow. Example: SIZE="3" gives 12 from the table, SIZE="20" gives 20, SIZE="0"
          // gives 1 and SIZE="999999999" gives 400.
          for (; at < up.size() && up[at] >= '0' && up[at] <= '9' && digits < 9; ++at, ++digits)
            size = size * 10 + (up[at] - '0');
          if (digits > 0) {
            static constexpr int32_t kSizes[] = {8, 10, 12, 14, 16};
            const int32_t pt = size >= 1 && size <= 5 ? kSizes[size - 1]
                                                      : int32_t(std::min<int64_t>(size, kMaxMarkupPointSize));
            st_.FontSize = std::clamp(pt, kMinMarkupPointSize, kMaxMarkupPointSize);
          }
        }
      }
      break;
    }
    case 'H':
      // <HI> switches to the system highlight colours in pass 2, saving the previous ones for
      // </HI>.
      if (b == 'I') {
        if (Draw) {
          st_.HighSavedFore = st_.FontColor, st_.HighSavedBack = st_.Background;
          st_.Background = clHighlight, st_.FontColor = clHighlightText;
        }
      } else if (b == 'R') {
        // <HR> ends the line and draws a one-pixel black rule across Rect just below it.
        LineEnd = true;
        if (draws) {
          TPen* pen = C->GetPen();
          pen->SetColor(clBlack);
          pen->SetWidth(1);
          C->MoveTo(Rect.Left, lineBottom + 1);
          C->LineTo(Rect.Right, lineBottom + 1);
        }
      }
      break;
    case 'I':
      if (b == '>') {
        st_.Style.Include(fsItalic);
      } else if (b == 'N') {
        AnsiString v;
        // <IND X="n"> moves to n pixels from the line's start and never moves left. Example: line
        // start 0, cx 30, X="100": cx becomes 100 and pass 1 adds 70 to the width.
        const size_t x = up.find('X');
        int32_t px = 0;
        if (x != AnsiString::npos && QuotedAfter(up, x, v) && TryStrToInt(v, px)) {
          const int32_t target = LineLeft + std::clamp(px, 0, 65535);
          if (target > Cx) {
            if (!Draw) L.W += target - Cx;
            Cx = target;
          }
        }
      } else if (b == 'M') {
        ++st_.Images;
        AnsiString src = Attr(up, up, "SRC");
        const AnsiString alt = Attr(up, up, "ALT");
        int32_t iw = 0, ih = 0;
        THTMLPicture* pic = nullptr;
        int32_t index = -1;
        bool shell = false, large = false;
        const int32_t dpiX = GetDeviceCaps(C->GetHandle(), LOGPIXELSX),
                      dpiY = GetDeviceCaps(C->GetHandle(), LOGPIXELSY);
        // IDX:n uses image n of Images, scaled from 96 dpi (a 16-pixel image at 144 dpi becomes
        // 24), or by ResFactor when printing. A bad or out-of-range index leaves the size 0, so
        // nothing is placed.
        if (src.rfind("IDX:", 0) == 0) {
          if (Images && TryStrToInt(src.substr(4), index) && index >= 0 && index < Images->Count()) {
            iw = MulDiv(Images->GetWidth(), dpiX, 96), ih = MulDiv(Images->GetHeight(), dpiY, 96);
            if (Print)
              iw = int32_t(Round(Images->GetWidth() * ResFactor)),
              ih = int32_t(Round(Images->GetHeight() * ResFactor));
          } else {
            index = -1;
          }
        } else if (src.rfind("SSYS:", 0) == 0 || src.rfind("LSYS:", 0) == 0) {
          shell = true, large = src[0] == 'L';
          TSize s{};
          DrawSystemIcon(C, Cx, Top, s, ResFactor, Print, false, large, src.substr(5));
          iw = MulDiv(s.cx, dpiX, 96), ih = MulDiv(s.cy, dpiY, 96);
        } else if ((pic = FindPicture(src)) != nullptr) {
          int32_t w = 0, h = 0;
          TryStrToInt(Attr(up, up, "WIDTH"), w);
          TryStrToInt(Attr(up, up, "HEIGHT"), h);
          if (w > 0 && h > 0)
            iw = std::min(w, 65535), ih = std::min(h, 65535);
          else
            iw = MulDiv(pic->Width(), dpiX, 96), ih = MulDiv(pic->Height(), dpiY, 96);
        }
        // Anything without a size takes no space and draws nothing.
        if (iw <= 0 || ih <= 0) break;
        if (!Draw) {
          // An image that would overflow a non-empty line goes to the next one; the count is
          // undone because pass 1 will meet the tag again there.
          if (L.W > 0 && L.W + iw > avail) {
            --st_.Images;
            return false;
          }
          L.W += iw;
          L.H = std::max(L.H, ih);
          const int32_t gh = GhHeight();
          // ALIGN="TOP" or "MIDDLE" lifts the text baseline. Example: line height 32, "gh" 14: TOP
          // gives Q 18, MIDDLE gives 9.
          if (up.find("\"TOP") != AnsiString::npos) L.Q = L.H - gh;
          if (up.find("\"MIDDLE") != AnsiString::npos) L.Q = (L.H - gh) / 2;
          Cx += iw;
          break;
        }
        const bool over = X >= Cx && X < Cx + iw && Y >= Top && Y < Top + ih;
        // An image inside a link is a hit for that link anywhere in its box.
        if (over && st_.AnchorOpen) {
          AnchorVal = st_.AnchorValue;
          hit_ = true;
        }
        // The hot picture of the image under the point.
        if (over && pic && !alt.empty())
          if (THTMLPicture* hot = FindPicture(alt)) pic = hot;
        if (draws) {
          if (index >= 0) {
            if (Print) {
              TBitmap bmp;
              Images->GetBitmap(index, &bmp);
              C->StretchDraw(TRect{Cx, Top, Cx + iw, Top + ih}, &bmp);
            } else {
              Images->Draw(C, Cx, Top, index);
            }
          } else if (shell) {
            TSize s{};
            DrawSystemIcon(C, Cx, Top, s, ResFactor, Print, true, large, src.substr(5));
          } else if (pic) {
            // Multi-frame pictures get their box filled with the entry background (white when
            // none) before the current frame is drawn at its offset; single pictures are stretched
            // to the box, then stretching is turned off again.
            if (pic->FrameCount() > 1) {
              C->GetBrush()->SetColor(entry_.Background == clNone ? clWhite : entry_.Background);
              C->GetBrush()->SetStyle(bsSolid);
              C->FillRect(TRect{Cx, Top, Cx + iw, Top + ih});
              pic->Draw(C, TRect{Cx + pic->FrameXPos(), Top + pic->FrameYPos(), Cx + iw, Top + ih});
            } else {
              pic->SetStretch(true);
              pic->Draw(C, TRect{Cx, Top, Cx + iw, Top + ih});
              pic->SetStretch(false);
            }
          }
        }
        Cx += iw;
      }
      break;
    case 'L': {
      // A second <LI> on one line ends it in pass 1, so each item begins a new line.
      if (!Draw && ItemSeen) return false;
      ItemSeen = true;
      const int32_t level = std::min(st_.ListLevel, 64);
      if (draws && level > 0) {
        const TFontStyles keepStyle = st_.Style;
        const AnsiString keepName = st_.FontName;
        // Odd levels draw a Symbol-font bullet and even levels an "o", 12 pixels per level before
        // this one, with style cleared for the bullet only. Example: level 2 puts the bullet at cx
        // + 12 and the text at cx + 24.
        if (level % 2) st_.FontName = "Symbol";
        st_.Style = TFontStyles{};
        const AnsiString bullet = level % 2 ? AnsiString(1, char(0xB7)) : AnsiString("o");
        const TSize bs = Measure(bullet);
        DrawSeg(bullet, Cx + 12 * (level - 1), textBottom - L.Q, bs.cx);
        st_.FontName = keepName, st_.Style = keepStyle;
      }
      if (!Draw) L.W += 12 * level;
      Cx += 12 * level;
      break;
    }
    case 'P': {
      AnsiString v;
      // Checked in this order, so if several words appear CENTER wins, then LEFT.
      if (!(v = Attr(up, up, "ALIGN")).empty()) {
        if (v.find("RIGHT") != AnsiString::npos) st_.Align = maRight;
        if (v.find("LEFT") != AnsiString::npos) st_.Align = maLeft;
        if (v.find("CENTER") != AnsiString::npos) st_.Align = maCenter;
      }
      int32_t indent = 0;
      // INDENT is clamped to 0..65535 and added to the line's x in Run.
      if (TryStrToInt(Attr(up, up, "INDENT"), indent)) st_.Indent = std::clamp(indent, 0, 65535);
      const size_t bgAt = up.find("BGCOLOR");
      // Pass 2 fills the full width of the current line; DoLine fills later lines while ParaBack
      // is set.
      if (bgAt != AnsiString::npos && QuotedAfter(up, bgAt, v)) {
        st_.ParaBack = ParseColor(v);
        if (draws) {
          st_.ParaSavedBack = st_.Background;
          C->GetBrush()->SetColor(st_.ParaBack);
          C->GetBrush()->SetStyle(bsSolid);
          C->FillRect(TRect{Rect.Left, Top, Rect.Right, Top + L.H});
        }
      }
      break;
    }
    case 'R': {
      // The angle is the first quoted value after the first 'A' past the '<'. Example: A="450"
      // gives (450 % 360) * 10 = 900. A non-numeric angle leaves the orientation and stack alone.
      const size_t at = up.find('A', 1);
      AnsiString v;
      int32_t angle = 0;
      if (at != AnsiString::npos && QuotedAfter(up, at, v) && TryStrToInt(v, angle)) {
        st_.SavedOrientations.push_back(st_.Orientation);
        if (st_.SavedOrientations.size() > 64) st_.SavedOrientations.erase(st_.SavedOrientations.begin());
        st_.Orientation = (angle % 360) * 10;
      }
      break;
    }
    case 'S':
      if (b == '>')
        st_.Style.Include(fsStrikeOut);
      else if (b == 'H')
        st_.Shadow = true;
      else if (up == "<SUB>")
        st_.Sub = true;
      else if (up == "<SUP>")
        st_.Sup = true;
      break;
    case 'U':
      if (b == '>')
        st_.Style.Include(fsUnderline);
      else
        ++st_.ListLevel;
      break;
    case 'Z':
      st_.Hidden = true;
      break;
    default:
      break;
  }
  return true;
}

void TMarkupRenderer::DoLine(const AnsiString& T, TMarkupLine& L, bool Draw, int32_t StartX, int32_t Top) {
  // Pass 2 stops at the End pass 1 found; pass 1 may run to the end of the text.
  const size_t stop = Draw ? L.End : T.size();
  size_t at = L.Begin;
  // Pass 1 keeps the position found on earlier lines; pass 2 looks only within its own line.
  auto findLt = [&](size_t from) {
    const void* p = std::memchr(T.data() + from, '<', stop - from);
    return p ? size_t(static_cast<const char*>(p) - T.data()) : AnsiString::npos;
  };
  // findLt scans only up to stop, so a position carried from an earlier pass-1 line is looked up
  // again whenever it falls behind at.
  size_t nextLt = Draw ? findLt(at) : nextLt_;
  if (nextLt != AnsiString::npos && nextLt < at) nextLt = findLt(at);
  int32_t cx = StartX;
  const int32_t avail = Rect.Right - Rect.Left;
  int32_t spaceW = 0;
  bool lineEnd = false, itemSeen = false, cut = false;
  bool endsWithSpace = false;
  // Lines after a <P BGCOLOR> are backed with its colour before any text is drawn.
  if (Draw && st_.ParaBack != clNone && Drawing()) {
    C->GetBrush()->SetColor(st_.ParaBack);
    C->GetBrush()->SetStyle(bsSolid);
    C->FillRect(TRect{Rect.Left, Top, Rect.Right, Top + L.H});
  }
  // The baseline row; only the subscript band S lies below it.
  const int32_t textBottom = Top + L.H + L.R;
  while (at < stop && !lineEnd) {
    if (T[at] == '<') {
      // A '<' with at most one character after it, or with no later '>', ends the text and is
      // dropped.
      if (at + 2 >= T.size()) {
        at = T.size();
        break;
      }
      const size_t gt = T.find('>', at);
      if (gt == AnsiString::npos) {
        at = T.size();
        break;
      }
      // A tag that does not fit ends the line, leaving at on its '<' so the next line starts
      // there.
      if (!Tag(T, at, gt, L, Draw, cx, Top, StartX, lineEnd, itemSeen)) break;
      at = gt + 1;
      continue;
    }
    if (nextLt != AnsiString::npos && nextLt < at) nextLt = findLt(at);
    size_t next = nextLt;
    if (next == AnsiString::npos || next > stop) next = stop;
    // With wrapping a segment runs through the next space: "ab cd<B>" gives "ab " then "cd".
    // Without it, a segment runs to the next tag.
    if (WordWrap) {
      const size_t sp = T.find(' ', at);
      if (sp != AnsiString::npos && sp < next) next = sp + 1;
    }
    AnsiString seg = T.substr(at, next - at);
    // Only these three entities are decoded here, case-sensitively; Run has already decoded the
    // others.
    if (seg.find('&') != AnsiString::npos)
      seg = ReplaceAll(ReplaceAll(ReplaceAll(seg, "&nbsp;", " ", false), "&lt;", "<", false), "&gt;", ">",
                       false);
    // Hidden text and text after a no-wrap cut are skipped without measuring; pass 1 still copies
    // hidden text to StripVal.
    if (st_.Hidden || cut) {
      if (!Draw && st_.Hidden) StripVal += seg;
      at = next;
      continue;
    }
    const TSize sz = Measure(seg);
    if (!Draw) {
      // A segment fits within the width, when it alone is wider than the whole row, or when the
      // previous segment did not end in a space, so a word split by a tag ("foo<B>bar") is never
      // broken. The first segment of a line always fits.
      const bool fits = L.W + sz.cx <= avail || sz.cx >= avail || !endsWithSpace;
      if (!fits && WordWrap) break;
      const int32_t t = sz.cy;
      L.H = std::max(L.H, t);
      // Subscripts and superscripts reserve a quarter of the segment height below or above the
      // line.
      if (st_.Sub) L.S = std::max(L.S, t / 4);
      if (st_.Sup) L.R = std::max(L.R, t / 4);
      StripVal += seg;
      // Without wrapping, the overflowing segment stays on the line and everything after it is
      // skipped.
      if (!fits && !WordWrap) cut = true;
      L.W += sz.cx;
      // Keeps the width of a trailing space so it can be left out of the line width if the line
      // ends here.
      spaceW = seg.back() == ' ' ? Measure(" ").cx : 0;
      endsWithSpace = seg.back() == ' ';
      cx += sz.cx;
      at = next;
      continue;
    }
    // Drawing pass.
    if (st_.AnchorOpen && Y >= Top && Y < Top + L.H + L.R + L.S && X >= cx && X < cx + sz.cx) {
      AnchorVal = st_.AnchorValue;
      st_.AnchorHit = true;
      const int32_t gh = GhHeight();
      const int32_t lineBottom = Top + L.H + L.R + L.S;
      if (Y > lineBottom - L.Q - gh && Y < lineBottom - L.Q) hit_ = true;
    }
    // Superscripts sit higher by R and subscripts lower by S, from the baseline lifted by Q.
    int32_t bottom = textBottom - L.Q;
    if (st_.Sup) bottom -= L.R;
    if (st_.Sub) bottom += L.S;
    if (Drawing()) DrawSeg(seg, cx, bottom, sz.cx);
    if (st_.AnchorOpen && st_.Anchors == FocusLink + 1) FocusAnchor = st_.AnchorValue;
    // Without wrapping, the first segment crossing Rect.Right is drawn with an ellipsis and the
    // rest of the line skipped.
    if (!WordWrap && cx + sz.cx > Rect.Right) cut = true;
    cx += sz.cx;
    at = next;
  }
  if (!Draw) {
    nextLt_ = nextLt;
    L.End = at;
    // Example: segments "one " and "two " measuring 30 and 32 with a 4-pixel space give W 62 - 4 =
    // 58.
    L.W = std::max(0, L.W - spaceW);
    XSize = std::max(XSize, L.W);
  } else if (st_.AnchorOpen && st_.Anchors == FocusLink + 1 && Drawing()) {
    // A link still open at the line's end gets its frame here: from where it began on this line,
    // or from the left edge if it began earlier.
    const int32_t left = st_.AnchorTop == Top ? st_.AnchorX : Rect.Left + 1;
    FocusFrame(left, Top, cx, Top + L.H + L.R + L.S);
  }
}

bool TMarkupRenderer::Run(const AnsiString& Source) {
  TFont* font = C->GetFont();
  // The font, brush colour and brush style are saved here and put back at the end, so the canvas
  // is left as it was found.
  TFont savedFont;
  savedFont.Assign(font);
  const TColor savedBrush = C->GetBrush()->GetColor();
  const TBrushStyle savedStyle = C->GetBrush()->GetStyle();
  st_.FontName = font->GetName();
  // The state starts from the canvas font; entry_ copies it with the brush colour as background,
  // for closing tags to restore.
  st_.FontSize = std::clamp(font->GetSize(), kMinMarkupPointSize, kMaxMarkupPointSize);
  st_.FontColor = font->GetColor();
  st_.Style = font->GetStyle();
  st_.Orientation = font->GetOrientation();
  st_.Background = clNone;
  entry_ = st_;
  entry_.Background = savedBrush;
  C->RequiredState({csHandleValid, csFontValid, csBrushValid});
  HDC dc = C->GetHandle();
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // Each segment is drawn as one bottom-aligned line; without wrapping, clipping is on and
  // DT_END_ELLIPSIS shortens overflowing text.
  format_ = DT_SINGLELINE | DT_BOTTOM | DT_EXPANDTABS | DT_EXTERNALLEADING | DT_LEFT | DT_NOCLIP;
  if (!WordWrap) format_ = (format_ & ~DT_NOCLIP) | DT_END_ELLIPSIS;

  // Entities to single characters of the code page ("&amp;" to "&&": drawn as one "&").
  AnsiString text;
  // Entities are decoded in one left-to-right pass; unknown ones are copied character by
  // character.
  if (Source.find('&') != AnsiString::npos) {
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&quot;", "\""},   {"&sect;", "\xA7"}, {"&permil;", "\x89"}, {"&reg;", "\xAE"},
        {"&copy;", "\xA9"}, {"&para;", "\xB6"}, {"&trade;", "\x99"},  {"&euro;", "\x80"}};
    AnsiString s = Source;
    text.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
      if (s[i] == '&') {
        if (s.compare(i, 5, "&amp;") == 0) {
          // The second "&" may start another entity, as repeated replacing would find it.
          text += '&';
          // Example: "&amp;" alone yields "&&", which DrawText shows as one "&", and "&amp;quot;"
          // yields "&" followed by a double quote.
          s[i + 4] = '&';
          i += 4;
          continue;
        }
        bool done = false;
        for (const auto& [name, ch] : kEntities) {
          const size_t n = std::char_traits<char>::length(name);
          if (s.compare(i, n, name) == 0) {
            text += ch;
            i += n;
            done = true;
            break;
          }
        }
        if (done) continue;
      }
      text += s[i++];
    }
  } else {
    text = Source;
  }
  // Only the first "<#" tag is opened; CR breaks become <BR> so they end lines the same way the
  // tag does.
  text = LineBreaksToMarkup(StripHashTag(text), true);

  int32_t top = Rect.Top;
  size_t at = 0;
  // nextLt_ carries the next '<' from line to line in pass 1, so a long text is scanned once.
  nextLt_ = text.find('<');
  bool any = false;
  while (at < text.size()) {
    TMarkupLine L;
    L.Begin = at;
    // A line is at least one "gh" high even when it holds nothing.
    L.H = GhHeight();
    // Kept so pass 2 can replay the line's tags from the same starting state.
    const TMarkupState before = st_;
    DoLine(text, L, false, 0, top);
    // Ends when pass 1 takes nothing, so every round of the loop advances.
    if (L.End <= at) {
      // Nothing could be taken: the rest cannot be laid out.
      break;
    }
    any = true;
    at = L.End;
    HyperLinks = st_.Anchors;
    if (!MeasureOnly) {
      const TMarkupState after = st_;
      const int32_t left = Rect.Left + 1;
      int32_t x = left;
      // Placement uses the alignment in force at the line's end. Example: Rect 0..201, W 100: left
      // is 1; right gives x 101; center gives 1 + (200 - 100) / 2 = 51.
      if (after.Align == maRight && Rect.Right - L.W > left) x = Rect.Right - L.W;
      if (after.Align == maCenter && Rect.Right - left - L.W > 0) x = left + (Rect.Right - left - L.W) / 2;
      x += after.Indent;
      // Pass 2 starts from the state before the line but keeps the alignment and indent pass 1
      // ended on, so a <P ALIGN> anywhere on a line applies to all of it.
      st_ = before;
      st_.Align = after.Align, st_.Indent = after.Indent;
      DoLine(text, L, true, x, top);
    }
    top += L.H + L.R + L.S;
    YSize += L.H + L.R + L.S;
    // Drawing stops once another "gh"-high line would pass Rect.Bottom; MeasureOnly continues to
    // the end to get the full YSize.
    if (!MeasureOnly && top + GhHeight() > Rect.Bottom) break;
  }
  // An empty text still reports one "gh" height.
  if (!any || YSize == 0) {
    ApplyFont();
    YSize = std::max(YSize, C->TextHeight("gh"));
  }
  SetBkMode(dc, oldMode);
  font->Assign(&savedFont);
  C->GetBrush()->SetColor(savedBrush);
  C->GetBrush()->SetStyle(savedStyle);
  // True when the point fell on link text, a linked image or a control.
  return hit_;
}

}  // namespace

// Copies the arguments into a fresh renderer, runs it and copies every output back; with a null
// canvas nothing runs and the outputs get the renderer's defaults (empty strings, zero sizes,
// MouseLink -1).
bool DrawMarkup(TCanvas* Canvas, const AnsiString& Text, const TRect& Rect, TCustomImageList* Images,
                int32_t X, int32_t Y, int32_t FocusLink, int32_t HoverLink, int32_t ShadowOffset,
                bool HitTestOnly, bool MeasureOnly, bool Print, bool Selected, bool BlinkOn, bool HoverOnly,
                bool WordWrap, bool Down, double ResFactor, TColor URLColor, TColor HoverColor,
                TColor HoverFontColor, TColor ShadowColor, AnsiString& AnchorVal, AnsiString& StripVal,
                AnsiString& FocusAnchor, int32_t& XSize, int32_t& YSize, int32_t& HyperLinks,
                int32_t& MouseLink, TRect& HoverRect, TRect& CtrlRect, AnsiString& CtrlID,
                AnsiString& CtrlVal, AnsiString& CtrlType, THTMLPictureCache* PictureCache,
                TPictureContainer* PictureContainer, HWND Handle) {
  TMarkupRenderer r;
  r.C = Canvas, r.Rect = Rect, r.Images = Images, r.X = X, r.Y = Y, r.FocusLink = FocusLink,
  r.HoverLink = HoverLink, r.ShadowOffset = ShadowOffset, r.HitTestOnly = HitTestOnly,
  r.MeasureOnly = MeasureOnly, r.Print = Print, r.Selected = Selected, r.BlinkOn = BlinkOn,
  r.HoverOnly = HoverOnly, r.WordWrap = WordWrap, r.Down = Down, r.ResFactor = ResFactor,
  r.URLColor = URLColor, r.HoverColor = HoverColor, r.HoverFontColor = HoverFontColor,
  r.ShadowColor = ShadowColor, r.Cache = PictureCache, r.Container = PictureContainer, r.Handle = Handle;
  const bool result = Canvas ? r.Run(Text) : false;
  AnchorVal = r.AnchorVal, StripVal = r.StripVal, FocusAnchor = r.FocusAnchor, XSize = r.XSize,
  YSize = r.YSize, HyperLinks = r.HyperLinks, MouseLink = r.MouseLink, HoverRect = r.HoverRect,
  CtrlRect = r.CtrlRect, CtrlID = r.CtrlID, CtrlVal = r.CtrlVal, CtrlType = r.CtrlType;
  return result;
}
