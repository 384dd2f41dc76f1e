// The framework's graphics classes.
//
// Sections: colours / graphics objects / fonts / pens / brushes / canvas / graphic / picture /
// bitmap / icon / metafile / JPEG image / PNG image / drawing helpers / class descriptions.
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "platform/os/gdi/Icons.h"
#include "platform/os/gdi/ImageFiles.h"
#include "platform/os/kernel/Kernel.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"

namespace {

// Clipboard formats of the picture classes.
constexpr UINT kCfBitmap = 2, kCfEnhMetafile = 14;

// Reads what is left of a stream.
std::vector<uint8_t> ReadRest(TStream* s) {
  int64_t n = s->GetSize() - s->GetPosition();
  if (n < 0) n = 0;
  // Counts above 2^31 bytes are refused before anything is allocated. A position past the end
  // gives a count of zero.
  if (n > (int64_t(1) << 31)) throw EInvalidGraphic("Picture data is too large");
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  // An empty remainder skips the read and yields an empty vector.
  if (n) s->ReadBuffer(bytes.data(), int32_t(n));
  return bytes;
}

// Writes the whole vector with one call. An empty vector writes nothing, so the stream is left
// untouched.
void WriteAll(TStream* s, const std::vector<uint8_t>& bytes) {
  if (!bytes.empty()) s->WriteBuffer(bytes.data(), int32_t(bytes.size()));
}

}  // namespace

// ============================================================================ colours =========

namespace {

// One row of the colour table: a TColor value and the identifier under which it is read, written
// and listed.
struct NamedColor {
  TColor value;
  const char* name;
  bool alias = false;  // read, never written or listed: the name before it of that value wins
};

// The framework's colour names in their order, then the aliases; the one table that stored
// definitions, StringToColor and the colour lists read.
const NamedColor kColors[] = {{clBlack, "clBlack"},
                              {clMaroon, "clMaroon"},
                              {clGreen, "clGreen"},
                              {clOlive, "clOlive"},
                              {clNavy, "clNavy"},
                              {clPurple, "clPurple"},
                              {clTeal, "clTeal"},
                              {clGray, "clGray"},
                              {clSilver, "clSilver"},
                              {clRed, "clRed"},
                              {clLime, "clLime"},
                              {clYellow, "clYellow"},
                              {clBlue, "clBlue"},
                              {clFuchsia, "clFuchsia"},
                              {clAqua, "clAqua"},
                              {clWhite, "clWhite"},
                              {clMoneyGreen, "clMoneyGreen"},
                              {clSkyBlue, "clSkyBlue"},
                              {clCream, "clCream"},
                              {clMedGray, "clMedGray"},
                              {clActiveBorder, "clActiveBorder"},
                              {clActiveCaption, "clActiveCaption"},
                              {clAppWorkSpace, "clAppWorkSpace"},
                              {clBackground, "clBackground"},
                              {clBtnFace, "clBtnFace"},
                              {clBtnHighlight, "clBtnHighlight"},
                              {clBtnShadow, "clBtnShadow"},
                              {clBtnText, "clBtnText"},
                              {clCaptionText, "clCaptionText"},
                              {clDefault, "clDefault"},
                              {clGradientActiveCaption, "clGradientActiveCaption"},
                              {clGradientInactiveCaption, "clGradientInactiveCaption"},
                              {clGrayText, "clGrayText"},
                              {clHighlight, "clHighlight"},
                              {clHighlightText, "clHighlightText"},
                              {clHotLight, "clHotLight"},
                              {clInactiveBorder, "clInactiveBorder"},
                              {clInactiveCaption, "clInactiveCaption"},
                              {clInactiveCaptionText, "clInactiveCaptionText"},
                              {clInfoBk, "clInfoBk"},
                              {clInfoText, "clInfoText"},
                              {clMenu, "clMenu"},
                              {clMenuBar, "clMenuBar"},
                              {clMenuHighlight, "clMenuHighlight"},
                              {clMenuText, "clMenuText"},
                              {clNone, "clNone"},
                              {clScrollBar, "clScrollBar"},
                              {cl3DDkShadow, "cl3DDkShadow"},
                              {cl3DLight, "cl3DLight"},
                              {clWindow, "clWindow"},
                              {clWindowFrame, "clWindowFrame"},
                              {clWindowText, "clWindowText"},
                              {clLtGray, "clLtGray", true},
                              {clDkGray, "clDkGray", true}};

}  // namespace

// Negative values stand for system colours, and the low byte is the index handed to GetSysColor.
// So a value with the sign bit set and low byte 5 gives the current system colour 5. Any other
// value is returned unchanged.
TColor ColorToRGB(TColor color) {
  if (color < 0) return TColor(GetSysColor(int(uint32_t(color) & 0xFF)));
  return color;
}

// Scans the table in order and stops at the first row of that value, so of two rows sharing a
// value the earlier name is reported. On no match it returns false and leaves ident untouched.
bool ColorToIdent(TColor color, AnsiString& ident) {
  for (const NamedColor& c : kColors)
    if (c.value == color) {
      ident = c.name;
      return true;
    }
  return false;
}

// Names match without regard to case, and aliases are included, so "CLRED" reads as clRed. color
// is untouched when nothing matches.
bool IdentToColor(const AnsiString& ident, TColor& color) {
  for (const NamedColor& c : kColors)
    if (SameText(ident, c.name)) {
      color = c.value;
      return true;
    }
  return false;
}

// Unnamed colours are written as a dollar sign and eight hex digits, so 0x00123456 gives
// "$00123456".
AnsiString ColorToString(TColor color) {
  AnsiString name;
  if (ColorToIdent(color, name)) return name;
  return "$" + IntToHex(uint32_t(color), 8);
}

// Identifiers are tried first. Anything that is not a known name goes to StrToInt as a number.
TColor StringToColor(const AnsiString& s) {
  TColor c;
  if (IdentToColor(s, c)) return c;
  return TColor(StrToInt(s));
}

// Reports every non-alias name in table order. The aliases exist only to be read, so they never
// reach the callback.
void GetColorValues(const std::function<void(const AnsiString&)>& proc) {
  for (const NamedColor& c : kColors)
    if (!c.alias) proc(c.name);
}

// Built once, on the first call, from the whole colour table, aliases included. Stored definitions
// may therefore name a colour by any identifier the table knows.
const TTypeInfo& ColorTypeInfo() {
  static const TTypeInfo info = [] {
    TTypeInfo t = IntegerTypeWithIdents("TColor", {});
    for (const NamedColor& c : kColors) t.Idents.push_back({c.name, c.value});
    return t;
  }();
  return info;
}

// Character sets are written by name in stored definitions ("DEFAULT_CHARSET").
const TTypeInfo& CharsetTypeInfo() {
  // The name-value pairs under which stored definitions read and write a TFontCharset. The object
  // is built once, on the first call.
  static const TTypeInfo info = IntegerTypeWithIdents(
      "TFontCharset", {{"ANSI_CHARSET", 0},       {"DEFAULT_CHARSET", 1},      {"SYMBOL_CHARSET", 2},
                       {"MAC_CHARSET", 77},       {"SHIFTJIS_CHARSET", 128},   {"HANGEUL_CHARSET", 129},
                       {"JOHAB_CHARSET", 130},    {"GB2312_CHARSET", 134},     {"CHINESEBIG5_CHARSET", 136},
                       {"GREEK_CHARSET", 161},    {"TURKISH_CHARSET", 162},    {"VIETNAMESE_CHARSET", 163},
                       {"HEBREW_CHARSET", 177},   {"ARABIC_CHARSET", 178},     {"BALTIC_CHARSET", 186},
                       {"RUSSIAN_CHARSET", 204},  {"THAI_CHARSET", 222},       {"EASTEUROPE_CHARSET", 238},
                       {"OEM_CHARSET", 255}},
      TypeInfoOf<TFontCharset>());
  return info;
}

// ============================================================================ graphics objects

void TGraphicsObject::Changed() { OnChange(this); }

// ============================================================================ fonts ===========

TFont::TFont() {
  lf_.lfHeight = -11;  // 8 points at 96 dots per inch
  // A weight of FW_NORMAL is what makes GetStyle report no fsBold for a new font.
  lf_.lfWeight = FW_NORMAL;
  lf_.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf_.lfFaceName, "MS Sans Serif");
}

// The font owns its handle, whether created by GetHandle or adopted by SetHandle, and deletes it
// with itself.
TFont::~TFont() {
  if (handle_) DeleteObject(handle_);
}

// Any change to the logical font drops the cached handle before listeners are told. GetHandle then
// builds a fresh one from lf_ on next use.
void TFont::Changed() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
  TGraphicsObject::Changed();
}

// Copies the whole logical font and the colour, but not the handle. Changed then drops this font's
// own handle.
void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    lf_ = f->lf_;
    // Heights are kept in pixels, so a source measured at another resolution is rescaled. For
    // example, -11 at 96 pixels per inch becomes MulDiv(-11, 120, 96) = -14 at 120. A source
    // resolution of zero or less is not scaled from.
    if (f->PixelsPerInch != PixelsPerInch && f->PixelsPerInch > 0)
      lf_.lfHeight = MulDiv(f->lf_.lfHeight, PixelsPerInch, f->PixelsPerInch);
    color_ = f->color_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

// Created lazily from lf_ and cached until Changed or SetHandle drops it.
HFONT TFont::GetHandle() {
  if (!handle_) handle_ = CreateFontIndirect(&lf_);
  return handle_;
}

void TFont::SetHandle(HFONT Value) {
  if (Value == handle_) return;
  LOGFONT lf;
  // A null handle, or one that GetObject cannot read as a whole LOGFONT, is ignored and the
  // current font kept.
  if (!Value || GetObject(Value, sizeof lf, &lf) != int(sizeof lf)) return;
  // From here the font owns Value: it is deleted by the next change, the next SetHandle or the
  // destructor.
  if (handle_) DeleteObject(handle_);
  lf_ = lf;
  handle_ = Value;
  // Calls the base Changed, not TFont::Changed, because the latter would delete the handle just
  // adopted.
  TGraphicsObject::Changed();
}

// A full lfFaceName need not end in a NUL, so strnlen caps the read at LF_FACESIZE characters.
AnsiString TFont::GetName() const { return AnsiString(lf_.lfFaceName, strnlen(lf_.lfFaceName, LF_FACESIZE)); }

void TFont::SetName(const AnsiString& Value) {
  // The face name ends at a NUL, as the logical font keeps it: a name that is empty there would
  // leave the font nameless, written as no name at all and read back as the default face.
  const std::string_view whole = Value;
  const std::string_view name = whole.substr(0, whole.find('\0'));
  // An unchanged name returns before Changed, so the handle is kept and no change event fires.
  if (name.empty() || name == std::string_view(lf_.lfFaceName, strnlen(lf_.lfFaceName, LF_FACESIZE))) return;
  std::memset(lf_.lfFaceName, 0, sizeof lf_.lfFaceName);
  // At most LF_FACESIZE - 1 characters are copied after the memset, so the stored name keeps a
  // closing NUL. A longer name is cut short.
  std::memcpy(lf_.lfFaceName, name.data(), std::min<size_t>(name.size(), LF_FACESIZE - 1));
  Changed();
}

namespace {
// Negation as 32-bit arithmetic wraps it: sizes from stored files may be anything.
int32_t WrappingNegate(int32_t v) { return int32_t(0u - uint32_t(v)); }
}  // namespace

// Points are the negated pixel height scaled by 72 / PixelsPerInch. For example, -11 at 96 gives
// MulDiv(-11, 72, 96) = -8, which is a size of 8.
int32_t TFont::GetSize() const { return WrappingNegate(MulDiv(lf_.lfHeight, 72, PixelsPerInch)); }
// The inverse: size 8 at 96 gives MulDiv(8, 96, 72) = 11 and a height of -11. A negative height
// asks the font mapper for a character height rather than a cell height.
void TFont::SetSize(int32_t Value) { SetHeight(WrappingNegate(MulDiv(Value, PixelsPerInch, 72))); }

void TFont::SetHeight(int32_t Value) {
  // Equal heights return early, so the handle survives and no change event fires.
  if (Value == lf_.lfHeight) return;
  lf_.lfHeight = Value;
  Changed();
}

void TFont::SetColor(TColor Value) {
  // An unchanged colour returns early, as in the other setters, so assigning it fires no OnChange.
  if (Value == color_) return;
  color_ = Value;
  // The colour is not part of the logical font: keep the handle.
  TGraphicsObject::Changed();
}

TFontStyles TFont::GetStyle() const {
  TFontStyles s;
  // Any weight above FW_NORMAL counts as bold, so a weight of 600 reads back as fsBold.
  if (lf_.lfWeight > FW_NORMAL) s.Include(fsBold);
  if (lf_.lfItalic) s.Include(fsItalic);
  if (lf_.lfUnderline) s.Include(fsUnderline);
  if (lf_.lfStrikeOut) s.Include(fsStrikeOut);
  return s;
}

void TFont::SetStyle(TFontStyles Value) {
  // Compared through GetStyle, so setting fsBold on a font of weight 600 returns early and keeps
  // 600. Otherwise only FW_BOLD or FW_NORMAL is written.
  if (Value == GetStyle()) return;
  lf_.lfWeight = Value.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf_.lfItalic = Value.Contains(fsItalic);
  lf_.lfUnderline = Value.Contains(fsUnderline);
  lf_.lfStrikeOut = Value.Contains(fsStrikeOut);
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  // An unchanged charset keeps the handle and fires nothing.
  if (Value == lf_.lfCharSet) return;
  lf_.lfCharSet = Value;
  Changed();
}

TFontPitch TFont::GetPitch() const {
  // Only the low two bits of lfPitchAndFamily hold the pitch. The font family lives in the high
  // nibble.
  switch (lf_.lfPitchAndFamily & 3) {
    case VARIABLE_PITCH:
      return fpVariable;
    case FIXED_PITCH:
      return fpFixed;
    default:
      return fpDefault;
  }
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == GetPitch()) return;
  BYTE p = Value == fpVariable ? VARIABLE_PITCH : Value == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
  // The family nibble is kept and only the pitch bits are replaced.
  lf_.lfPitchAndFamily = BYTE((lf_.lfPitchAndFamily & 0xF0) | p);
  Changed();
}

void TFont::SetOrientation(int32_t Value) {
  if (Value == lf_.lfEscapement) return;
  // Escapement and orientation are set together, so the baseline runs along the angle and each
  // glyph is turned with it.
  lf_.lfEscapement = lf_.lfOrientation = Value;
  Changed();
}

// ============================================================================ pens ============

namespace {

// Maps TPenStyle, in its declared order from psSolid to psInsideFrame, to the GDI style code. The
// enum value is the table index.
int PenStyleCode(TPenStyle s) {
  static const int codes[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
  return codes[s];
}

// Maps TPenMode, in the order its names are declared below, to the raster operation that the
// canvas sets with SetROP2.
int PenModeCode(TPenMode m) {
  static const int codes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                              R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                              R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                              R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return codes[m];
}

}  // namespace

TPen::TPen() = default;

// owned_ decides whether the handle is deleted; a handle not owned is left to its owner.
TPen::~TPen() {
  if (handle_ && owned_) DeleteObject(handle_);
}

// Every property change drops the handle, so GetHandle rebuilds it from the fields. owned_ is
// reset because the next handle is one this pen creates.
void TPen::Changed() {
  if (handle_ && owned_) DeleteObject(handle_);
  handle_ = nullptr;
  owned_ = true;
  TGraphicsObject::Changed();
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    // Copies the fields, not the handle. The next GetHandle builds this pen's own handle from
    // them.
    color_ = p->color_, width_ = p->width_, style_ = p->style_, mode_ = p->mode_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HPEN TPen::GetHandle() {
  if (!handle_) {
    // ColorToRGB resolves a system colour at creation, so a later change of that system colour
    // reaches the pen only after the handle is rebuilt.
    handle_ = CreatePen(PenStyleCode(style_), width_, COLORREF(ColorToRGB(color_)));
    owned_ = true;
  }
  return handle_;
}

void TPen::SetHandle(HPEN Value) {
  LOGPEN lp;
  // A null handle, or one GetObject cannot read as a whole LOGPEN, is ignored and the current pen
  // kept.
  if (!Value || GetObject(Value, sizeof lp, &lp) != int(sizeof lp)) return;
  if (handle_ && owned_) DeleteObject(handle_);
  handle_ = Value;
  // The adopted handle counts as owned: it is deleted on the next change or in the destructor.
  owned_ = true;
  color_ = TColor(lp.lopnColor);
  // A cosmetic pen's width is held in the X of lopnWidth alone.
  width_ = lp.lopnWidth.X;
  static const TPenStyle styles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame};
  // Style codes past PS_INSIDEFRAME read as psSolid. The table is the inverse of PenStyleCode.
  style_ = lp.lopnStyle <= PS_INSIDEFRAME ? styles[lp.lopnStyle] : psSolid;
  TGraphicsObject::Changed();
}

void TPen::SetColor(TColor Value) {
  if (Value != color_) color_ = Value, Changed();
}
void TPen::SetWidth(int32_t Value) {
  // Negative widths are ignored and the old width is kept.
  if (Value >= 0 && Value != width_) width_ = Value, Changed();
}
void TPen::SetStyle(TPenStyle Value) {
  if (Value != style_) style_ = Value, Changed();
}
void TPen::SetMode(TPenMode Value) {
  // The canvas reads the mode through SetROP2 when it next selects the pen, which the change event
  // triggers.
  if (Value != mode_) {
    mode_ = Value;
    // The mode is a DC setting, not part of the pen: keep the handle.
    TGraphicsObject::Changed();
  }
}

// ============================================================================ brushes =========

TBrush::TBrush() = default;

TBrush::~TBrush() {
  // Only a handle this brush created or adopted is deleted. The stock null brush is left alone.
  if (handle_ && owned_) DeleteObject(handle_);
}

void TBrush::Changed() {
  if (handle_ && owned_) DeleteObject(handle_);
  handle_ = nullptr;
  // owned_ is reset here, and GetHandle clears it again if the next handle is the stock null
  // brush.
  owned_ = true;
  TGraphicsObject::Changed();
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    // The pattern bitmap is shared as a pointer, not copied, so both brushes then paint with the
    // same TBitmap.
    color_ = b->color_, style_ = b->style_, bitmap_ = b->bitmap_;
    Changed();
    return;
  }
  TGraphicsObject::Assign(Source);
}

HBRUSH TBrush::GetHandle() {
  if (!handle_) {
    owned_ = true;
    // A non-empty pattern bitmap takes precedence over both style and colour.
    if (bitmap_ && !bitmap_->Empty()) {
      // CreatePatternBrush gets the bitmap's handle. TBitmap::GetHandle first writes any pending
      // ScanLine rows into it.
      handle_ = CreatePatternBrush(bitmap_->GetHandle());
    } else if (style_ == bsClear) {
      handle_ = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
      // The stock null brush belongs to the system, so owned_ is cleared to keep Changed and the
      // destructor from deleting it.
      owned_ = false;
    } else if (style_ == bsSolid) {
      handle_ = CreateSolidBrush(COLORREF(ColorToRGB(color_)));
    } else {
      // Indexed by TBrushStyle. The first two slots stand for bsSolid and bsClear, handled above,
      // so bsHorizontal (2) maps to HS_HORIZONTAL, and so on in order.
      static const int hatches[] = {
          0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS, HS_DIAGCROSS};
      handle_ = CreateHatchBrush(hatches[style_], COLORREF(ColorToRGB(color_)));
    }
  }
  return handle_;
}

void TBrush::SetHandle(HBRUSH Value) {
  LOGBRUSH lb;
  if (!Value || GetObject(Value, sizeof lb, &lb) != int(sizeof lb)) return;
  if (handle_ && owned_) DeleteObject(handle_);
  handle_ = Value;
  // The adopted handle is owned from here and deleted on the next change or in the destructor.
  owned_ = true;
  color_ = TColor(lb.lbColor);
  // The hatch codes follow the order of the hatched styles from bsHorizontal, so adding lbHatch to
  // bsHorizontal gives the style. A pattern or any other brush kind reads as bsSolid.
  style_ = lb.lbStyle == BS_NULL      ? bsClear
           : lb.lbStyle == BS_HATCHED ? TBrushStyle(bsHorizontal + lb.lbHatch)
                                      : bsSolid;
  TGraphicsObject::Changed();
}

void TBrush::SetColor(TColor Value) {
  if (Value == color_) return;
  color_ = Value;
  if (style_ == bsClear) style_ = bsSolid;  // a colour makes a clear brush solid, as in the framework
  Changed();
}
void TBrush::SetStyle(TBrushStyle Value) {
  if (Value != style_) style_ = Value, Changed();
}
void TBrush::SetBitmap(TBitmap* Value) {
  // Only the pointer is kept, and the destructor never deletes it. GetHandle reads through it, so
  // the bitmap has to stay alive while it is set.
  bitmap_ = Value;
  Changed();
}

// ============================================================================ canvas ==========

TCanvas::TCanvas()
    : font_(std::make_unique<TFont>()), pen_(std::make_unique<TPen>()), brush_(std::make_unique<TBrush>()) {
  // Each tool's change hook is bound to this canvas. A change drops that tool's valid flag, and
  // the next drawing call selects the rebuilt handle.
  font_->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
  pen_->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
  brush_->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

// Detaching the DC selects the stock objects back, so the tool handles are no longer selected in
// it when the tools delete them.
TCanvas::~TCanvas() { SetHandle(nullptr); }

HDC TCanvas::GetHandle() {
  // With no DC yet, RequiredState has the subclass create one through CreateHandle, or throws.
  RequiredState({csHandleValid});
  return handle_;
}

void TCanvas::SetHandle(HDC Value) {
  if (Value == handle_) return;
  // The outgoing DC gets the stock objects back before it is let go.
  if (handle_) DeselectHandles();
  handle_ = Value;
  // A new DC starts with only csHandleValid set, so RequiredState selects font, pen and brush into
  // it on demand.
  state_ = Value ? TCanvasStates{csHandleValid} : TCanvasStates{};
}

void TCanvas::DeselectHandles() {
  // Nothing is done without a DC or when no tool is selected.
  if (!handle_ || (state_ * TCanvasStates{csPenValid, csBrushValid, csFontValid}).Empty()) return;
  SelectObject(handle_, GetStockObject(BLACK_PEN));
  SelectObject(handle_, GetStockObject(WHITE_BRUSH));
  SelectObject(handle_, GetStockObject(SYSTEM_FONT));
  // All three tool flags are cleared together, even if only one tool was selected.
  state_ -= TCanvasStates{csPenValid, csBrushValid, csFontValid};
}

void TCanvas::RequiredState(TCanvasStates Required) {
  // BeforeUse runs on every call, even when nothing is missing. A bitmap canvas uses it to write
  // pending ScanLine rows into the surface before any drawing or reading.
  BeforeUse();
  // Only missing states are set up. For example, with {csHandleValid, csFontValid} held and
  // {csHandleValid, csPenValid} required, only the pen is selected.
  TCanvasStates needed = Required - state_;
  if (needed.Empty()) return;
  // The handle comes first because every later step selects into it. A subclass that cannot make a
  // DC leaves handle_ null, and the call throws.
  if (needed.Contains(csHandleValid)) {
    CreateHandle();
    if (!handle_) throw EInvalidOperation("Canvas does not allow drawing");
    state_.Include(csHandleValid);
  }
  if (needed.Contains(csFontValid)) {
    SelectObject(handle_, font_->GetHandle());
    // The text colour comes from the font and is resolved at selection time. A later font SetColor
    // clears csFontValid through OnChange, so it is applied on the next text call.
    SetTextColor(handle_, COLORREF(ColorToRGB(font_->GetColor())));
    state_.Include(csFontValid);
  }
  if (needed.Contains(csPenValid)) {
    SelectObject(handle_, pen_->GetHandle());
    // The pen mode is a DC setting, applied each time the pen is selected.
    SetROP2(handle_, PenModeCode(pen_->GetMode()));
    state_.Include(csPenValid);
  }
  if (needed.Contains(csBrushValid)) {
    // UnrealizeObject resets the brush origin, so hatches and patterns line up with this DC.
    UnrealizeObject(brush_->GetHandle());
    SelectObject(handle_, brush_->GetHandle());
    // Text over a solid brush gets its colour behind it; over any other brush none.
    SetBkColor(handle_, COLORREF(ColorToRGB(brush_->GetColor())));
    SetBkMode(handle_, brush_->GetStyle() == bsSolid ? OPAQUE : TRANSPARENT);
    state_.Include(csBrushValid);
  }
}

void TCanvas::FontChanged(TObject*) {
  // Drops csFontValid and puts the stock font in the tool's place, so the next text call selects
  // the rebuilt font.
  if (state_.Contains(csFontValid)) {
    state_.Exclude(csFontValid);
    SelectObject(handle_, GetStockObject(SYSTEM_FONT));
  }
}
void TCanvas::PenChanged(TObject*) {
  // Same as for the font: the stock black pen stands in until the next call that needs the pen.
  if (state_.Contains(csPenValid)) {
    state_.Exclude(csPenValid);
    SelectObject(handle_, GetStockObject(BLACK_PEN));
  }
}
void TCanvas::BrushChanged(TObject*) {
  // Same again for the brush, with the stock white brush in its place.
  if (state_.Contains(csBrushValid)) {
    state_.Exclude(csBrushValid);
    SelectObject(handle_, GetStockObject(WHITE_BRUSH));
  }
}

void TCanvas::Lock() {
  // Blocks until the lock is held. lockCount_ counts nested holds, and each Lock or successful
  // TryLock needs one Unlock.
  lock_.Enter();
  ++lockCount_;
}
void TCanvas::Unlock() {
  --lockCount_;
  lock_.Leave();
}
bool TCanvas::TryLock() {
  // Returns false without waiting when the lock is held elsewhere; only a successful try is
  // counted.
  if (!lock_.TryEnter()) return false;
  ++lockCount_;
  return true;
}

// Changing fires before a drawing call and Changed after it, so listeners see each drawing as one
// bracketed step.
void TCanvas::Changing() { OnChanging(this); }
void TCanvas::Changed() { OnChange(this); }

TPoint TCanvas::GetPenPos() {
  RequiredState({csHandleValid});
  POINT p;
  // Reads the DC's current position, which MoveTo, LineTo and TextOut move.
  GetCurrentPositionEx(handle_, &p);
  return p;
}

// Moving the pen goes through MoveTo, so it fires no change event.
void TCanvas::SetPenPos(TPoint Value) { MoveTo(Value.X, Value.Y); }

TRect TCanvas::GetClipRect() {
  RequiredState({csHandleValid});
  RECT r;
  // The smallest rectangle around the DC's clip region, in logical units.
  GetClipBox(handle_, &r);
  return r;
}

TColor TCanvas::GetPixel(int32_t X, int32_t Y) {
  RequiredState({csHandleValid});
  // The raw COLORREF of the pixel is returned as a TColor, with no system-colour flag.
  return TColor(::GetPixel(handle_, X, Y));
}

// Writes one pixel after resolving system colours, inside a Changing/Changed pair like every
// drawing call.
void TCanvas::SetPixel(int32_t X, int32_t Y, TColor Value) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  ::SetPixel(handle_, X, Y, COLORREF(ColorToRGB(Value)));
  Changed();
}

namespace {
// The states of filled shapes: the pen draws the outline and the brush fills it.
constexpr TCanvasStates kPenBrush{csHandleValid, csPenValid, csBrushValid};
}

// Brackets one GDI call with the change events and the states it needs. Uses whose state list
// holds commas wrap it in parentheses, because braces do not stop the preprocessor from splitting
// macro arguments at commas.
#define PL_CANVAS_DRAW(states, call) \
  do {                               \
    Changing();                      \
    RequiredState(states);           \
    call;                            \
    Changed();                       \
  } while (0)

// X1..Y2 bound the ellipse. X3, Y3 and X4, Y4 give points whose rays from the centre start and end
// the curve, drawn counter-clockwise by default.
void TCanvas::Arc(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                  int32_t Y4) {
  PL_CANVAS_DRAW(kPenBrush, ::Arc(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Chord(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                    int32_t Y4) {
  PL_CANVAS_DRAW(kPenBrush, ::Chord(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
void TCanvas::Pie(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3, int32_t X4,
                  int32_t Y4) {
  PL_CANVAS_DRAW(kPenBrush, ::Pie(handle_, X1, Y1, X2, Y2, X3, Y3, X4, Y4));
}
// The ellipse fits the rectangle X1, Y1 to X2, Y2; for filled shapes GDI leaves out the right and
// bottom edges.
void TCanvas::Ellipse(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  PL_CANVAS_DRAW(kPenBrush, ::Ellipse(handle_, X1, Y1, X2, Y2));
}
void TCanvas::Rectangle(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  PL_CANVAS_DRAW(kPenBrush, ::Rectangle(handle_, X1, Y1, X2, Y2));
}
// X3 and Y3 are the width and height of the ellipse that rounds the corners.
void TCanvas::RoundRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t X3, int32_t Y3) {
  PL_CANVAS_DRAW(kPenBrush, ::RoundRect(handle_, X1, Y1, X2, Y2, X3, Y3));
}
// Closes the shape back to the first point and fills it with the brush.
void TCanvas::Polygon(const TPoint* Points, int32_t Count) {
  PL_CANVAS_DRAW(kPenBrush, ::Polygon(handle_, Points, Count));
}
void TCanvas::Polyline(const TPoint* Points, int32_t Count) {
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csPenValid}), ::Polyline(handle_, Points, Count));
}
void TCanvas::PolyPolyline(const TPoint* Points, const uint32_t* Counts, int32_t PolyCount) {
  // Zero or fewer lines return before any event fires. Counts holds PolyCount entries, each the
  // number of points of one line.
  if (PolyCount <= 0) return;
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csPenValid}),
                 ::PolyPolyline(handle_, Points, Counts, DWORD(PolyCount)));
}
// Count must be 3n + 1: a start point, then two control points and an end point for each segment.
void TCanvas::PolyBezier(const TPoint* Points, int32_t Count) {
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csPenValid}), ::PolyBezier(handle_, Points, DWORD(Count)));
}
void TCanvas::LineTo(int32_t X, int32_t Y) {
  // Draws from the current position to X, Y without the end pixel and leaves the position there.
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csPenValid, csBrushValid}), ::LineTo(handle_, X, Y));
}
void TCanvas::MoveTo(int32_t X, int32_t Y) {
  // Moves the current position only, so it is not bracketed by change events.
  RequiredState({csHandleValid});
  ::MoveToEx(handle_, X, Y, nullptr);
}
void TCanvas::FillRect(const TRect& Rect) {
  // Fills with the brush handle directly, ignoring the pen. The brush state makes that handle
  // current first.
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csBrushValid}),
                 ::FillRect(handle_, &Rect, brush_->GetHandle()));
}
void TCanvas::FrameRect(const TRect& Rect) {
  // Draws a one-unit border in the brush, not the pen.
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csBrushValid}),
                 ::FrameRect(handle_, &Rect, brush_->GetHandle()));
}
void TCanvas::DrawFocusRect(const TRect& Rect) {
  // Drawn by XOR, so drawing the same rectangle twice removes it.
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csBrushValid}), ::DrawFocusRect(handle_, &Rect));
}
void TCanvas::FloodFill(int32_t X, int32_t Y, TColor Color, TFillStyle FillStyle) {
  // fsSurface fills the area whose colour is Color. Any other style fills outwards until it meets
  // Color as a border.
  PL_CANVAS_DRAW((TCanvasStates{csHandleValid, csBrushValid}),
                 ::ExtFloodFill(handle_, X, Y, COLORREF(ColorToRGB(Color)),
                                FillStyle == fsSurface ? FLOODFILLSURFACE : FLOODFILLBORDER));
}

// Both canvases need a DC. The raster operation is this canvas's copy mode, and rectangles of
// different sizes stretch.
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(handle_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->handle_, Source.Left,
             Source.Top, Source.Width(), Source.Height(), DWORD(copyMode_));
  Changed();
}

void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
  // A null or empty bitmap does nothing and fires no events.
  if (!Bitmap || Bitmap->Empty()) return;
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  ::FillRect(handle_, &Dest, brush_->GetHandle());
  // The brush has filled Dest; the bitmap is then copied over it with pixels of Color left out, so
  // the brush shows through where the bitmap has that colour.
  TransparentBlt(handle_, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Bitmap->GetCanvas()->GetHandle(),
                 Source.Left, Source.Top, Source.Width(), Source.Height(), UINT(ColorToRGB(Color)));
  Changed();
}

void TCanvas::Draw(int32_t X, int32_t Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  // Draws at the graphic's own size: Bounds turns X, Y and its width and height into the target
  // rectangle.
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  // The graphic is stretched or shrunk to fill Rect.
  Graphic->Draw(this, Rect);
  Changed();
}

// Deselects all tools, so the next drawing call selects them afresh from their current handles.
void TCanvas::Refresh() { DeselectHandles(); }

TSize TCanvas::TextExtent(const AnsiString& Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE s{};
  // Measured with the font that RequiredState has just made current.
  GetTextExtentPoint32A(handle_, Text.data(), int(Text.size()), &s);
  return s;
}

void TCanvas::TextOut(int32_t X, int32_t Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // TextFlags is passed through as the ExtTextOut options, with no clipping rectangle.
  ExtTextOutA(handle_, X, Y, UINT(TextFlags), nullptr, Text.data(), UINT(Text.size()), nullptr);
  // Leaves the current position just past the text, measured with the same font.
  MoveTo(X + TextWidth(Text), Y);
  Changed();
}

void TCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, const AnsiString& Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | UINT(TextFlags);
  // Text is clipped to Rect. Unless the brush is clear, Rect is also filled with the background
  // colour taken from the brush when it was selected.
  if (brush_->GetStyle() != bsClear) options |= ETO_OPAQUE;
  ExtTextOutA(handle_, X, Y, options, &Rect, Text.data(), UINT(Text.size()), nullptr);
  Changed();
}

#undef PL_CANVAS_DRAW

// ============================================================================ graphic =========

void TGraphic::SetTransparent(bool Value) {
  // Unchanged values return early. A change marks the graphic modified and fires OnChange.
  if (Value == transparent_) return;
  transparent_ = Value;
  Changed(this);
}

void TGraphic::SetModified(bool Value) {
  // True goes through Changed, which marks the graphic modified and notifies listeners. False only
  // clears the flag, silently.
  if (Value)
    Changed(this);
  else
    modified_ = false;
}

void TGraphic::Changed(TObject*) {
  // Each change of a graphic passes here, so modified_ is set before listeners such as a holding
  // TPicture are told.
  modified_ = true;
  OnChange(this);
}

void TGraphic::LoadFromFile(const AnsiString& FileName) {
  // Opened for reading, with others denied writing while it loads.
  TFileStream stream(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&stream);
}

void TGraphic::SaveToFile(const AnsiString& FileName) {
  TSaveFileStream stream(FileName);
  SaveToStream(&stream);
  // Runs only after SaveToStream returns, so a save that throws skips Commit.
  stream.Commit();
}

void TGraphic::LoadFromClipboardFormat(UINT, void*, HPALETTE) {
  // The base class knows no clipboard format; classes that support one override this pair.
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(UINT&, void*&, HPALETTE&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::DefineProperties(TFiler* Filer) {
  // The binary Data property is written only for a non-empty graphic. ReadDataProc and
  // WriteDataProc carry it.
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TGraphic::ReadDataProc),
                              TStreamProc(this, &TGraphic::WriteDataProc), !Empty());
}

// ============================================================================ picture =========

namespace {

// One registered file extension: the text describing it and the factory that makes an empty
// graphic of its class.
struct FileFormat {
  AnsiString description;
  TGraphicClass create;
};

std::map<AnsiString, FileFormat>& FileFormats() {
  // Keyed by lower-case extension without the dot. Built on the first call; RegisterFileFormat
  // adds entries or replaces them.
  static std::map<AnsiString, FileFormat> formats = {
      {"bmp", {"Bitmaps", NewGraphic<TBitmap>}},
      {"ico", {"Icons", NewGraphic<TIcon>}},
      {"emf", {"Enhanced Metafiles", NewGraphic<TMetafile>}},
      {"wmf", {"Metafiles", NewGraphic<TMetafile>}},
      {"jpg", {"JPEG Image File", NewGraphic<TJPEGImage>}},
      {"jpeg", {"JPEG Image File", NewGraphic<TJPEGImage>}},
      {"png", {"Portable Network Graphics", NewGraphic<TPngImage>}}};
  return formats;
}

std::map<UINT, TGraphicClass>& ClipboardFormats() {
  // Keyed by clipboard format number, with the JPEG class's own format next to the two system
  // ones.
  static std::map<UINT, TGraphicClass> formats = {{kCfBitmap, NewGraphic<TBitmap>},
                                                  {kCfEnhMetafile, NewGraphic<TMetafile>},
                                                  {TJPEGImage::ClipboardFormat, NewGraphic<TJPEGImage>}};
  return formats;
}

// Returns the lower-cased text after the last dot. It gives "" when there is no dot or the last
// dot lies in a directory part, so "a.b\\file" gives "" and "Photo.JPG" gives "jpg".
AnsiString Extension(const AnsiString& fileName) {
  size_t dot = fileName.find_last_of('.');
  size_t slash = fileName.find_last_of("/\\");
  if (dot == AnsiString::npos || (slash != AnsiString::npos && slash > dot)) return "";
  return LowerCase(fileName.substr(dot + 1));
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::RegisterFileFormat(const AnsiString& Extension, const AnsiString& Description,
                                  TGraphicClass Class) {
  // The key is lower-cased, so lookups ignore case. A second registration of an extension replaces
  // the first.
  FileFormats()[LowerCase(Extension)] = {Description, Class};
}

void TPicture::RegisterClipboardFormat(UINT Format, TGraphicClass Class) {
  // A second registration of a format replaces the first.
  ClipboardFormats()[Format] = Class;
}

// True only for formats registered in the clipboard table.
bool TPicture::SupportsClipboardFormat(UINT Format) { return ClipboardFormats().count(Format) != 0; }

// Passes a held graphic's change on as the picture's own.
void TPicture::Changed(TObject*) { OnChange(this); }

void TPicture::Adopt(TGraphic* graphic) {
  // Takes ownership of graphic and deletes the one held before. It routes the new graphic's
  // changes through the picture and notifies even when the new graphic is null.
  graphic_.reset(graphic);
  if (graphic_) graphic_->OnChange = TNotifyEvent(this, &TPicture::Changed);
  Changed(this);
}

void TPicture::SetGraphic(TGraphic* Value) {
  if (!Value) {
    Adopt(nullptr);
    return;
  }
  // The picture holds its own copy, a fresh instance of Value's class assigned from Value, so the
  // caller keeps Value.
  std::unique_ptr<TGraphic> copy(static_cast<TGraphic*>(Value->ClassType().CreateInstance()));
  copy->Assign(Value);
  // The copy is adopted only after Assign returns. If Assign throws, unique_ptr deletes the copy
  // and the old graphic stays.
  Adopt(copy.release());
}

void TPicture::Assign(TPersistent* Source) {
  // A null source clears the picture. Pictures and graphics are copied through SetGraphic, and
  // anything else goes to the base Assign.
  if (!Source) {
    SetGraphic(nullptr);
  } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
    SetGraphic(p->graphic_.get());
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    SetGraphic(g);
  } else {
    TPersistent::Assign(Source);
  }
}

TBitmap* TPicture::GetBitmap() {
  auto* b = dynamic_cast<TBitmap*>(graphic_.get());
  // Any other graphic, or none, is replaced by a new empty bitmap, which fires OnChange. The
  // returned bitmap stays owned by the picture.
  if (!b) {
    b = new TBitmap();
    Adopt(b);
  }
  return b;
}

void TPicture::SetBitmap(TBitmap* Value) { SetGraphic(Value); }
// An empty picture reports 0 by 0.
int32_t TPicture::GetWidth() const { return graphic_ ? graphic_->Width() : 0; }
int32_t TPicture::GetHeight() const { return graphic_ ? graphic_->Height() : 0; }

void TPicture::LoadFromFile(const AnsiString& FileName) {
  AnsiString ext = Extension(FileName);
  auto it = FileFormats().find(ext);
  // An unknown extension throws before anything changes, and the message shows the extension
  // found.
  if (it == FileFormats().end()) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  // The new graphic is adopted only after it has loaded, so a failing load leaves the current
  // graphic in place.
  std::unique_ptr<TGraphic> g(it->second.create());
  g->LoadFromFile(FileName);
  Adopt(g.release());
}

void TPicture::SaveToFile(const AnsiString& FileName) {
  // An empty picture writes no file at all.
  if (graphic_) graphic_->SaveToFile(FileName);
}

void TPicture::LoadFromClipboardFormat(UINT Format, void* Data, HPALETTE Palette) {
  auto it = ClipboardFormats().find(Format);
  // An unregistered format throws before anything changes. A graphic that fails to load is deleted
  // and the old one kept.
  if (it == ClipboardFormats().end()) throw EInvalidGraphic("Unsupported clipboard format");
  std::unique_ptr<TGraphic> g(it->second());
  g->LoadFromClipboardFormat(Format, Data, Palette);
  Adopt(g.release());
}

void TPicture::SaveToClipboardFormat(UINT& Format, void*& Data, HPALETTE& Palette) {
  // With no graphic the out parameters keep the values they came in with.
  if (graphic_) graphic_->SaveToClipboardFormat(Format, Data, Palette);
}

void TPicture::DefineProperties(TFiler* Filer) {
  // The Data property is written only when there is a graphic.
  Filer->DefineBinaryProperty("Data", TStreamProc(this, &TPicture::ReadData),
                              TStreamProc(this, &TPicture::WriteData), graphic_ != nullptr);
}

// Stored form: the graphic's class name (a length byte and the characters), then its data.
void TPicture::ReadData(TStream* Stream) {
  // The class name's length is a single byte, so names run to 255 characters at most.
  uint8_t n = 0;
  Stream->ReadBuffer(&n, 1);
  AnsiString name(n, '\0');
  if (n) Stream->ReadBuffer(name.data(), n);
  // Names are compared lower-cased; both tpngimage and tpngobject load as TPngImage.
  static const std::map<AnsiString, TGraphicClass> byName = {
      {"tbitmap", NewGraphic<TBitmap>},     {"ticon", NewGraphic<TIcon>},
      {"tmetafile", NewGraphic<TMetafile>}, {"tjpegimage", NewGraphic<TJPEGImage>},
      {"tpngimage", NewGraphic<TPngImage>}, {"tpngobject", NewGraphic<TPngImage>}};
  auto it = byName.find(LowerCase(name));
  // An unknown class name throws EReadError before any of the graphic's data is read.
  if (it == byName.end()) throw EReadError("Unknown picture class " + name);
  std::unique_ptr<TGraphic> g(it->second());
  g->ReadData(Stream);
  Adopt(g.release());
}

void TPicture::WriteData(TStream* Stream) {
  if (!graphic_) return;
  AnsiString name = graphic_->ClassName();
  // The length byte caps a longer name at 255, and only that many characters are written.
  uint8_t n = uint8_t(std::min<size_t>(name.size(), 255));
  Stream->WriteBuffer(&n, 1);
  Stream->WriteBuffer(name.data(), n);
  // The graphic's own data follows the name directly, in the form its ReadData expects.
  graphic_->WriteData(Stream);
}

// ============================================================================ bitmap ==========

// The canvas of a bitmap: a memory DC holding the bitmap, made when first drawn on.
class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  // The owning bitmap holds this canvas and destroys it first in its own destructor.
  explicit TBitmapCanvas(TBitmap* owner) : owner_(owner) {}
  ~TBitmapCanvas() override { FreeContext(); }
  void FreeContext() {
    // Does nothing without a DC. Afterwards the next drawing call makes a new DC through
    // CreateHandle.
    if (!dc_) return;
    // SetHandle(nullptr) runs first, so the stock objects replace the tools while the DC still
    // exists.
    SetHandle(nullptr);
    // The bitmap leaves the DC here, which is why the owner calls FreeContext before deleting or
    // replacing its bitmap.
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
    dc_ = nullptr;
    old_ = nullptr;
  }

 protected:
  void CreateHandle() override {
    // Called by RequiredState when there is no DC. An empty bitmap still gets a DC, with no bitmap
    // selected in.
    dc_ = CreateCompatibleDC(nullptr);
    // The object that SelectObject returns is kept in old_, to be selected back before the DC is
    // deleted.
    old_ = owner_->bitmap_ ? SelectObject(dc_, owner_->bitmap_) : nullptr;
    SetHandle(dc_);
  }
  // Every drawing or reading call first writes pending ScanLine rows into the 32-bit surface the
  // DC draws on.
  void BeforeUse() override { owner_->SyncToSurface(); }

 private:
  TBitmap* owner_;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

namespace {

// Builds the palette for a format that has none, or one too large. That is 2 entries for 1 bit and
// the 16 VGA colours for 4 bits. For 8 bits it is those 16, a 6x6x6 colour cube and 24 greys, 256
// in all.
std::vector<RGBQUAD> DefaultPalette(int bpp) {
  std::vector<RGBQUAD> p;
  // RGBQUAD stores blue first, so the arguments are reversed into it.
  auto add = [&](int r, int g, int b) { p.push_back({uint8_t(b), uint8_t(g), uint8_t(r), 0}); };
  if (bpp == 1) {
    add(0, 0, 0), add(255, 255, 255);
    return p;
  }
  static const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                 {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
  for (auto& c : vga) add(c[0], c[1], c[2]);
  if (bpp == 4) return p;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) add(r * 51, g * 51, b * 51);
  // The greys run from 8 to 238 in steps of 10.
  for (int i = 0; i < 24; ++i) add(8 + i * 10, 8 + i * 10, 8 + i * 10);
  return p;
}

// Finds the entry nearest to px, a 0x00RRGGBB pixel, by squared distance over the three channels.
// Ties keep the lower index, and an exact match ends the search.
uint8_t NearestIndex(const std::vector<RGBQUAD>& pal, uint32_t px) {
  int best = 0, bestD = 1 << 30;
  int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
  for (size_t i = 0; i < pal.size(); ++i) {
    int dr = pal[i].rgbRed - r, dg = pal[i].rgbGreen - g, db = pal[i].rgbBlue - b;
    int d = dr * dr + dg * dg + db * db;
    if (d < bestD) bestD = d, best = int(i);
    if (!d) break;
  }
  return uint8_t(best);
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first because its DC still has the bitmap selected in. Destroying it frees the
  // DC before DeleteObject.
  canvas_.reset();
  if (bitmap_) DeleteObject(bitmap_);
  if (paletteHandle_) DeleteObject(paletteHandle_);
}

int TBitmap::Bpp() const {
  // pf15bit and pf16bit both take 16 bits per pixel. pfDevice, pf32bit and pfCustom all fall to
  // the default of 32.
  switch (format_) {
    case pf1bit:
      return 1;
    case pf4bit:
      return 4;
    case pf8bit:
      return 8;
    case pf15bit:
    case pf16bit:
      return 16;
    case pf24bit:
      return 24;
    default:
      return 32;
  }
}

// Rows are padded to a multiple of four bytes, computed in 64 bits. For example, 10 pixels at 4
// bits need (40 + 31) / 32 * 4 = 8 bytes, and 3 pixels at 24 bits need 12.
size_t TBitmap::RowBytes() const { return size_t(((int64_t(width_) * Bpp() + 31) / 32) * 4); }

// Either side zero makes the bitmap empty, whatever the other side is.
bool TBitmap::GetEmpty() { return width_ == 0 || height_ == 0; }

TSurface* TBitmap::Surface() {
  // Pending ScanLine rows are written in first, so the surface returned is current. With no bitmap
  // the result is null.
  SyncToSurface();
  return bitmap_ ? GetBitmapSurface(bitmap_) : nullptr;
}

void TBitmap::Changed(TObject* Sender) { TGraphic::Changed(Sender); }
// Drawing on the canvas counts as a change of the bitmap, which sets Modified and fires OnChange.
void TBitmap::CanvasChanged(TObject*) { Changed(this); }

TCanvas* TBitmap::GetCanvas() {
  // The canvas is made on first request; its DC only on first use.
  if (!canvas_) {
    canvas_ = std::make_unique<TBitmapCanvas>(this);
    canvas_->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
  }
  return canvas_.get();
}

void TBitmap::SetSize(int32_t AWidth, int32_t AHeight) {
  // Negative sizes count as zero.
  AWidth = std::max(0, AWidth), AHeight = std::max(0, AHeight);
  if (AWidth == width_ && AHeight == height_) return;
  CheckSurfaceSize(AWidth, AHeight);
  // Pending ScanLine rows are written into the old surface first, so the copy below carries them.
  SyncToSurface();
  // The new surface is 32 bits per pixel whatever the format. A zero side leaves no bitmap at all.
  HBITMAP nb = AWidth && AHeight ? CreateBitmap(AWidth, AHeight, 1, 32, nullptr) : nullptr;
  if (nb && bitmap_) {
    TSurface* from = GetBitmapSurface(bitmap_);
    TSurface* to = GetBitmapSurface(nb);
    // Growing keeps the old pixels in the top-left corner; shrinking crops the right and bottom.
    int w = std::min(from->Width, to->Width), h = std::min(from->Height, to->Height);
    for (int y = 0; y < h; ++y) std::memcpy(to->Row(y), from->Row(y), size_t(w) * 4);
  }
  // The DC has to release the old bitmap before it is deleted.
  if (canvas_) static_cast<TBitmapCanvas*>(canvas_.get())->FreeContext();
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nb;
  width_ = AWidth, height_ = AHeight;
  // The per-format rows no longer fit the size. SyncFromSurface rebuilds them on demand.
  native_.clear();
  nativeDirty_ = false;
  Changed(this);
}

HBITMAP TBitmap::GetHandle() {
  SyncToSurface();
  return bitmap_;
}

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == bitmap_) return;
  TSurface* s = Value ? GetBitmapSurface(Value) : nullptr;
  // A handle whose surface cannot be found is ignored. Null empties the bitmap.
  if (Value && !s) return;
  if (canvas_) static_cast<TBitmapCanvas*>(canvas_.get())->FreeContext();
  // The bitmap owns Value from here and deletes it on the next replacement or in the destructor.
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = Value;
  width_ = s ? s->Width : 0, height_ = s ? s->Height : 0;
  BITMAP bm;
  // Only a one-bit handle keeps a palette format. Any other is taken as pfDevice, held as 32 bits.
  format_ = Value && GetObject(Value, sizeof bm, &bm) && bm.bmBitsPixel == 1 ? pf1bit : pfDevice;
  if (format_ == pf1bit) palette_ = DefaultPalette(1);
  native_.clear();
  nativeDirty_ = false;
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
  // Pending ScanLine rows are written first, so the handle carries them.
  SyncToSurface();
  if (canvas_) static_cast<TBitmapCanvas*>(canvas_.get())->FreeContext();
  HBITMAP h = bitmap_;
  bitmap_ = nullptr;
  width_ = height_ = 0;
  native_.clear();
  // The caller now owns the handle. The bitmap is left empty and fires no change event.
  return h;
}

// Rows of the pixel format from the 32-bit pixels (palette formats take the nearest entry).
void TBitmap::SyncFromSurface() {
  // 32-bit formats use the surface directly and keep no per-format rows.
  if (!bitmap_ || Bpp() == 32) return;
  TSurface* s = GetBitmapSurface(bitmap_);
  // Rows are rebuilt only when the surface generation has moved since they were made or written
  // back. Repeated ScanLine calls therefore keep what the caller wrote.
  if (!native_.empty() && nativeGen_ == s->Generation) return;
  size_t rb = RowBytes();
  // Zero-filled so the palette formats can OR their packed indices in.
  native_.assign(rb * size_t(height_), 0);
  int bpp = Bpp();
  // Each distinct colour is searched for in the palette once per rebuild.
  std::map<uint32_t, uint8_t> cache;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = native_.data() + size_t(y) * rb;
    const uint32_t* src = s->Row(y);
    for (int x = 0; x < width_; ++x) {
      // The surface pixel is 0x00RRGGBB, and the top byte is dropped.
      uint32_t p = src[x] & 0xFFFFFF;
      switch (bpp) {
        case 24:
          // 24-bit rows store blue, green, red, so 0x00123456 becomes the bytes 56 34 12.
          row[3 * x] = uint8_t(p), row[3 * x + 1] = uint8_t(p >> 8), row[3 * x + 2] = uint8_t(p >> 16);
          break;
        case 16: {
          uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
          // 15-bit keeps five bits per channel, and 16-bit keeps six for green. Pure red
          // 0x00FF0000 becomes 0x7C00 and 0xF800 respectively.
          uint16_t v = format_ == pf15bit ? uint16_t((r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                                          : uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
          // Stored low byte first.
          row[2 * x] = uint8_t(v), row[2 * x + 1] = uint8_t(v >> 8);
          break;
        }
        default: {
          auto it = cache.find(p);
          uint8_t idx = it != cache.end() ? it->second : (cache[p] = NearestIndex(palette_, p));
          int per = 8 / bpp;
          // Pixels are packed from the high bits. At 4 bits, x = 2 goes to the high nibble of byte
          // 1 (shift 4) and x = 3 to its low nibble (shift 0).
          row[x / per] |= uint8_t(idx << (8 - bpp * (x % per + 1)));
        }
      }
    }
  }
  // Records the generation these rows match.
  nativeGen_ = s->Generation;
}

// The 32-bit pixels from rows written through ScanLine.
void TBitmap::SyncToSurface() {
  // Runs only after ScanLine has handed out per-format rows. The flag is cleared before the work.
  if (!nativeDirty_ || !bitmap_) return;
  nativeDirty_ = false;
  TSurface* s = GetBitmapSurface(bitmap_);
  size_t rb = RowBytes();
  int bpp = Bpp();
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = native_.data() + size_t(y) * rb;
    uint32_t* dst = s->Row(y);
    for (int x = 0; x < width_; ++x) {
      uint32_t v;
      switch (bpp) {
        case 24:
          v = uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
          break;
        case 16: {
          uint32_t w = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
          uint32_t r, g, b;
          // Five-bit channels widen to eight by repeating their top bits, so 31 becomes 248 | 7 =
          // 255 and 16 becomes 128 | 4 = 132. The six-bit green of 16-bit repeats its top two
          // bits.
          if (format_ == pf15bit)
            r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31, g = (g << 3) | (g >> 2);
          else
            r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31, g = (g << 2) | (g >> 4);
          v = ((r << 3) | (r >> 2)) << 16 | g << 8 | ((b << 3) | (b >> 2));
          break;
        }
        default: {
          int per = 8 / bpp;
          // Unpacks the index the way SyncFromSurface packs it.
          int idx = (row[x / per] >> (8 - bpp * (x % per + 1))) & ((1 << bpp) - 1);
          // An index past the palette's end reads as black.
          const RGBQUAD c = size_t(idx) < palette_.size() ? palette_[size_t(idx)] : RGBQUAD{};
          v = uint32_t(c.rgbBlue) | uint32_t(c.rgbGreen) << 8 | uint32_t(c.rgbRed) << 16;
        }
      }
      dst[x] = v;
    }
  }
  // The surface generation moves on and the rows are recorded as matching it, so SyncFromSurface
  // does not rebuild over them.
  nativeGen_ = ++s->Generation;
}

void* TBitmap::ScanLine(int32_t Row) {
  // Rows outside 0 to height - 1, and any row of an empty bitmap, throw.
  if (Row < 0 || Row >= height_ || !bitmap_) throw EInvalidGraphicOperation("Scan line index out of range");
  if (Bpp() == 32) {
    TSurface* s = Surface();
    ++s->Generation;  // the caller may write
    // A 32-bit row is the surface row itself, one 0x00RRGGBB value per pixel.
    return s->Row(Row);
  }
  SyncFromSurface();
  // Other formats hand out a row of the packed copy and mark it dirty. The next canvas use, handle
  // or save then writes it back, and the pointer holds until the rows are rebuilt or cleared.
  nativeDirty_ = true;
  return native_.data() + size_t(Row) * RowBytes();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == format_) return;
  // Pending rows of the old format are written back before format_ changes, while RowBytes still
  // matches them.
  SyncToSurface();
  format_ = Value;
  native_.clear();
  nativeDirty_ = false;
  // A palette format keeps its palette only if it fits. Going from 8 to 4 bits with 256 entries
  // falls back to the 16 VGA colours.
  if (Bpp() <= 8 && (palette_.empty() || palette_.size() > size_t(1) << Bpp()))
    palette_ = DefaultPalette(Bpp());
  // The palette handle is rebuilt by GetPalette on demand.
  if (paletteHandle_) DeleteObject(paletteHandle_), paletteHandle_ = nullptr;
  if (Bpp() < 32 && bitmap_) {
    // The pixels take the colours the format can hold.
    SyncFromSurface();
    nativeDirty_ = true;
    // Quantising into rows and writing them back leaves each pixel as the format can hold it. For
    // example, 0x00123456 in pf15bit comes back as 0x00103152.
    SyncToSurface();
  }
  Changed(this);
}

void TBitmap::SetMonochrome(bool Value) {
  // Monochrome means pf1bit. Turning it off goes to pfDevice, not back to the earlier format.
  if (Value != GetMonochrome()) SetPixelFormat(Value ? pf1bit : pfDevice);
}

HPALETTE TBitmap::GetPalette() {
  // Only palette formats with entries have a palette handle.
  if (Bpp() > 8 || palette_.empty()) return nullptr;
  if (!paletteHandle_) {
    // The buffer holds the LOGPALETTE header followed by every entry.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + palette_.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(palette_.size());
    for (size_t i = 0; i < palette_.size(); ++i)
      lp->palPalEntry[i] = {palette_[i].rgbRed, palette_[i].rgbGreen, palette_[i].rgbBlue, 0};
    // Cached and owned by the bitmap until the format or palette changes.
    paletteHandle_ = CreatePalette(lp);
  }
  return paletteHandle_;
}

void TBitmap::SetPalette(HPALETTE Value) {
  // A null handle, or a palette with no entries, changes nothing.
  UINT n = Value ? GetPaletteEntries(Value, 0, 0, nullptr) : 0;
  if (!n) return;
  std::vector<PALETTEENTRY> entries(n);
  GetPaletteEntries(Value, 0, n, entries.data());
  if (Bpp() <= 8) SyncFromSurface();  // the indices keep their places under the new colours
  palette_.clear();
  for (const PALETTEENTRY& e : entries) palette_.push_back({e.peBlue, e.peGreen, e.peRed, 0});
  // The bitmap takes ownership of Value and deletes its previous palette handle unless it is the
  // same one.
  if (paletteHandle_ && paletteHandle_ != Value) DeleteObject(paletteHandle_);
  paletteHandle_ = Value;
  // Rows taken under the old colours are written back, so each pixel keeps its index and takes
  // that index's new colour.
  if (Bpp() <= 8 && !native_.empty()) {
    nativeDirty_ = true;
    SyncToSurface();
  }
  Changed(this);
}

TColor TBitmap::GetTransparentColor() {
  // A colour fixed through SetTransparentColor wins. Otherwise monochrome bitmaps use white and
  // others their bottom-left pixel.
  if (transparentColor_ != clDefault && TransparentMode == tmFixed) return transparentColor_;
  if (GetMonochrome()) return clWhite;
  if (Empty()) return clDefault;
  // The bottom-left pixel, marked as a palette-relative colour as the framework does.
  return GetCanvas()->GetPixel(0, height_ - 1) | 0x02000000;
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == transparentColor_) return;
  transparentColor_ = Value;
  // clDefault returns to automatic choice; any other colour fixes it.
  TransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed(this);
}

void TBitmap::Mask(TColor TransparentColor) {
  // Turns the bitmap into a mask: pixels of the given colour become white, all others black, and
  // the format becomes pf1bit. An empty bitmap is left alone.
  TSurface* s = Surface();
  if (!s) return;
  uint32_t key = uint32_t(ColorToRGB(TransparentColor));
  // COLORREF keeps red in the low byte while the surface keeps it in the high one, so the bytes
  // are swapped. For example, 0x00563412 becomes 0x00123456.
  key = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  for (int i = 0; i < s->Width * s->Height; ++i)
    s->Pixels[i] = (s->Pixels[i] & 0xFFFFFF) == (key & 0xFFFFFF) ? 0xFFFFFF : 0;
  // The generation moves, so any per-format rows are rebuilt from the mask.
  ++s->Generation;
  format_ = pf1bit;
  palette_ = DefaultPalette(1);
  native_.clear();
  Changed(this);
}

void TBitmap::LoadImage(const TRasterImage& img) {
  // File depths map to formats. 16-bit files load as pf15bit, and any depth not listed as pf32bit.
  TPixelFormat f = img.BitsPerPixel == 1    ? pf1bit
                   : img.BitsPerPixel == 4  ? pf4bit
                   : img.BitsPerPixel == 8  ? pf8bit
                   : img.BitsPerPixel == 16 ? pf15bit
                   : img.BitsPerPixel == 24 ? pf24bit
                                            : pf32bit;
  // The decoded pixels become the new 32-bit surface.
  HBITMAP nb = CreateBitmap(img.Width, img.Height, 1, 32, img.Pixels.data());
  // The DC releases the old bitmap before it is deleted.
  if (canvas_) static_cast<TBitmapCanvas*>(canvas_.get())->FreeContext();
  if (bitmap_) DeleteObject(bitmap_);
  if (paletteHandle_) DeleteObject(paletteHandle_), paletteHandle_ = nullptr;
  bitmap_ = nb;
  width_ = img.Width, height_ = img.Height;
  format_ = f;
  palette_ = img.Palette;
  native_.clear();
  nativeDirty_ = false;
  if (Bpp() <= 8 && !img.Indices.empty()) {
    // Keep the file's indices (a palette may hold one colour twice).
    size_t rb = RowBytes();
    native_.assign(rb * size_t(height_), 0);
    int bpp = Bpp(), per = 8 / bpp;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        native_[size_t(y) * rb + size_t(x / per)] |=
            uint8_t(img.Indices[size_t(y) * size_t(width_) + size_t(x)] << (8 - bpp * (x % per + 1)));
    // Matching the surface generation marks these rows as current, so SyncFromSurface keeps the
    // file's indices instead of deriving them again from colours.
    nativeGen_ = GetBitmapSurface(bitmap_)->Generation;
  }
  Changed(this);
}

void TBitmap::LoadFromStream(TStream* Stream) {
  // The file header tells how many bytes belong to the bitmap.
  uint8_t head[14];
  int64_t left = Stream->GetSize() - Stream->GetPosition();
  // Fewer than 14 bytes cannot hold the file header.
  if (left < 14) throw EInvalidGraphic("Bitmap image is not valid");
  Stream->ReadBuffer(head, 14);
  // A bitmap file starts with the two bytes 'B' and 'M'.
  if (head[0] != 'B' || head[1] != 'M') throw EInvalidGraphic("Bitmap image is not valid");
  uint32_t total =
      uint32_t(head[2]) | uint32_t(head[3]) << 8 | uint32_t(head[4]) << 16 | uint32_t(head[5]) << 24;
  // The header's total size is trusted only if it covers the file header plus a smallest core
  // header and fits in the stream. With 1000 bytes left, a total of 800 reads 800 and leaves 200
  // for what follows. A total of 5000 or 10 reads all 1000.
  int64_t body = total >= 14 + 12 && int64_t(total) - 14 <= left - 14 ? int64_t(total) - 14 : left - 14;
  // Bodies over 2^31 bytes are refused before anything is allocated.
  if (body > (int64_t(1) << 31)) throw EInvalidGraphic("Bitmap image is not valid");
  std::vector<uint8_t> bytes(14 + size_t(body));
  std::memcpy(bytes.data(), head, 14);
  if (body) Stream->ReadBuffer(bytes.data() + 14, int32_t(body));
  // A bitmap of no pixels is an empty bitmap.
  if (bytes.size() >= 26) {
    int32_t w, h;
    // Width and height sit at offsets 18 and 22, just past the 14-byte file header and the info
    // header's size field.
    std::memcpy(&w, &bytes[18], 4);
    std::memcpy(&h, &bytes[22], 4);
    // Either side zero loads as an empty bitmap without decoding.
    if (w == 0 || h == 0) {
      SetSize(0, 0);
      return;
    }
  }
  // ReadBmp decodes first, and LoadImage replaces the bitmap only after it returns.
  LoadImage(ReadBmp(bytes.data(), bytes.size()));
}

void TBitmap::SaveToStream(TStream* Stream) {
  // Pending ScanLine rows are written into the surface before it is read.
  SyncToSurface();
  std::vector<uint8_t> bytes;
  TSurface* s = bitmap_ ? GetBitmapSurface(bitmap_) : nullptr;
  int bpp = Bpp();
  if (!s) {
    // An empty bitmap is still written as a 24-bit file of no pixels.
    bytes = WriteBmp(nullptr, 0, 0, 24);
  } else if (bpp <= 8) {
    // Palette formats are written from their indices, unpacked to one byte per pixel, with the
    // palette.
    SyncFromSurface();
    std::vector<uint8_t> idx(size_t(width_) * size_t(height_));
    size_t rb = RowBytes();
    int per = 8 / bpp;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        idx[size_t(y) * size_t(width_) + size_t(x)] = uint8_t(
            (native_[size_t(y) * rb + size_t(x / per)] >> (8 - bpp * (x % per + 1))) & ((1 << bpp) - 1));
    bytes = WriteBmpIndexed(idx.data(), width_, height_, bpp, palette_);
  } else {
    // 32-bit stays 32. The 15-, 16- and 24-bit formats are all written as 24 bits.
    bytes = WriteBmp(s->Pixels, width_, height_, bpp == 32 ? 32 : 24);
  }
  WriteAll(Stream, bytes);
}

void TBitmap::ReadData(TStream* Stream) {
  int32_t size = 0;
  // Stored form: a 4-byte length, then that many bytes of bitmap file.
  Stream->ReadBuffer(&size, 4);
  // A negative length, or one longer than the rest of the stream, throws before anything is read.
  if (size < 0 || size > Stream->GetSize() - Stream->GetPosition())
    throw EReadError("Bitmap image is not valid");
  // Copied into memory so LoadFromStream sees exactly the stored bytes and cannot read past them
  // into later properties.
  TMemoryStream mem;
  mem.CopyFrom(Stream, size);
  mem.SetPosition(0);
  LoadFromStream(&mem);
}

void TBitmap::WriteData(TStream* Stream) {
  // The file is built in memory first because its length has to be written before it.
  TMemoryStream mem;
  SaveToStream(&mem);
  int32_t size = int32_t(mem.GetSize());
  Stream->WriteBuffer(&size, 4);
  Stream->WriteBuffer(mem.Memory(), size);
}

void TBitmap::LoadFromResourceName(void*, const AnsiString& ResName) {
  const std::string_view* data = FindResourceData(RT_BITMAP, ResName);
  // A missing resource throws EResNotFound.
  if (!data) throw EResNotFound("Resource " + ResName + " not found");
  const auto* p = reinterpret_cast<const uint8_t*>(data->data());
  std::vector<uint8_t> bytes;
  // A resource that already starts with 'B' 'M' is taken as a whole file.
  if (data->size() >= 2 && p[0] == 'B' && p[1] == 'M') {
    bytes.assign(p, p + data->size());
  } else {
    // A resource holds the bitmap without its file header: put one in front.
    if (data->size() < 40) throw EInvalidGraphic("Bitmap image is not valid");
    // From the info header: its size (bytes 0-1), bits per pixel (14-15), compression (16) and
    // colours used (32-33).
    uint32_t hs = uint32_t(p[0]) | uint32_t(p[1]) << 8, bpp = uint32_t(p[14]) | uint32_t(p[15]) << 8;
    uint32_t used = uint32_t(p[32]) | uint32_t(p[33]) << 8, comp = p[16];
    // Palette depths carry as many entries as colours used, or 2^bpp when that field is zero.
    // Deeper formats carry none.
    uint32_t colors = bpp <= 8 ? (used ? used : 1u << bpp) : 0;
    // The pixel data offset. For example, a 40-byte header at 8 bits with 0 colours used gives 14
    // + 40 + 256 * 4 = 1078. Bit-field masks add 12 after a 40-byte header.
    uint32_t off = 14 + hs + colors * 4 + (comp == BI_BITFIELDS && hs == 40 ? 12 : 0);
    // The total counts the file header being added in front.
    uint32_t total = uint32_t(14 + data->size());
    bytes = {'B', 'M', uint8_t(total), uint8_t(total >> 8), uint8_t(total >> 16), uint8_t(total >> 24), 0, 0,
             0,   0,   uint8_t(off),   uint8_t(off >> 8),   uint8_t(off >> 16),   uint8_t(off >> 24)};
    bytes.insert(bytes.end(), p, p + data->size());
  }
  LoadImage(ReadBmp(bytes.data(), bytes.size()));
}

void TBitmap::LoadFromResourceID(void* Instance, int32_t ResID) {
  // Numeric IDs are turned into a resource name and looked up like names.
  LoadFromResourceName(Instance, ResourceIdName(uint32_t(ResID)));
}

void TBitmap::SaveToClipboardFormat(UINT& Format, void*& Data, HPALETTE& Palette) {
  TSurface* s = Surface();
  Format = kCfBitmap;
  // The clipboard gets a new bitmap made from the surface, so this bitmap keeps its own handle. An
  // empty bitmap hands over null.
  Data = s ? CreateBitmap(s->Width, s->Height, 1, 32, s->Pixels) : nullptr;
  Palette = nullptr;
}

void TBitmap::LoadFromClipboardFormat(UINT Format, void* Data, HPALETTE) {
  // Only kCfBitmap with a handle whose surface is found is accepted.
  TSurface* s = Format == kCfBitmap ? GetBitmapSurface(static_cast<HBITMAP>(Data)) : nullptr;
  if (!s) throw EInvalidGraphic("Unsupported clipboard format");
  TRasterImage img;
  img.Width = s->Width, img.Height = s->Height;
  // The pixels are copied, so the clipboard's bitmap stays with its owner.
  img.Pixels.assign(s->Pixels, s->Pixels + size_t(s->Width) * s->Height);
  LoadImage(img);
  // A clipboard bitmap is set to pfDevice, whatever format LoadImage chose.
  format_ = pfDevice;
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty()) return;
  // Getting the source DC through the bitmap's own canvas writes pending ScanLine rows first.
  HDC src = GetCanvas()->GetHandle();
  ACanvas->RequiredState({csHandleValid});
  HDC dst = ACanvas->GetHandle();
  if (GetTransparent()) {
    // The & 0xFFFFFF drops the palette-relative mark that GetTransparentColor adds.
    TransparentBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, width_, height_,
                   UINT(ColorToRGB(GetTransparentColor()) & 0xFFFFFF));
  } else {
    // The target canvas's copy mode is the raster operation.
    StretchBlt(dst, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), src, 0, 0, width_, height_,
               DWORD(ACanvas->GetCopyMode()));
  }
}

void TBitmap::Assign(TPersistent* Source) {
  // Self-assignment returns at once. A null source empties the bitmap.
  if (Source == this) return;
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Reading the source's surface writes its pending ScanLine rows first.
    TSurface* s = b->Surface();
    TRasterImage img;
    img.Width = b->width_, img.Height = b->height_;
    if (s) img.Pixels.assign(s->Pixels, s->Pixels + size_t(s->Width) * s->Height);
    if (canvas_) static_cast<TBitmapCanvas*>(canvas_.get())->FreeContext();
    if (bitmap_) DeleteObject(bitmap_);
    // The copy gets its own 32-bit bitmap made from the source's pixels. Per-format rows are
    // rebuilt from it when needed.
    bitmap_ = s ? CreateBitmap(s->Width, s->Height, 1, 32, s->Pixels) : nullptr;
    width_ = b->width_, height_ = b->height_;
    format_ = b->format_;
    palette_ = b->palette_;
    if (paletteHandle_) DeleteObject(paletteHandle_), paletteHandle_ = nullptr;
    native_.clear();
    nativeDirty_ = false;
    transparentColor_ = b->transparentColor_;
    TransparentMode = b->TransparentMode;
    // SetTransparent fires only when the flag differs; the Changed below fires in any case.
    SetTransparent(b->GetTransparent());
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Other graphics are rendered: the bitmap is emptied, sized like the source, filled white and
    // the source drawn over it. Anything transparent in the source shows white.
    SetSize(0, 0);
    SetSize(g->Width(), g->Height());
    if (Empty()) return;
    TCanvas* c = GetCanvas();
    c->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, width_, height_));
    c->StretchDraw(Rect(0, 0, width_, height_), g);
    return;
  }
  TGraphic::Assign(Source);
}

// ============================================================================ icon ============

TIcon::~TIcon() {
  // The icon owns its handle and destroys it with itself.
  if (handle_) DestroyIcon(handle_);
}

void TIcon::Assign(TPersistent* Source) {
  if (auto* i = dynamic_cast<TIcon*>(Source)) {
    // Each TIcon destroys its own handle, so the source's icon is copied. file_ is copied after
    // SetHandle, which clears it.
    SetHandle(i->handle_ ? CopyIcon(i->handle_) : nullptr);
    file_ = i->file_;
    return;
  }
  if (!Source) {
    SetHandle(nullptr);
    return;
  }
  TGraphic::Assign(Source);
}

int32_t TIcon::GetWidth() {
  // Sizes come from the handle's surface. An icon without a handle, or whose surface is not found,
  // is 0 by 0.
  TSurface* s = handle_ ? GetIconSurface(handle_) : nullptr;
  return s ? s->Width : 0;
}
int32_t TIcon::GetHeight() {
  TSurface* s = handle_ ? GetIconSurface(handle_) : nullptr;
  return s ? s->Height : 0;
}
// An icon keeps the size it was made with, and setting either side throws.
void TIcon::SetWidth(int32_t) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int32_t) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

void TIcon::SetHandle(HICON Value) {
  if (Value == handle_) return;
  if (handle_) DestroyIcon(handle_);
  handle_ = Value;
  // A new handle drops the stored file bytes, which no longer describe it.
  file_.clear();
  Changed(this);
}

// The caller owns the returned handle. The icon is left empty and fires no change event.
HICON TIcon::ReleaseHandle() {
  HICON h = handle_;
  handle_ = nullptr;
  file_.clear();
  return h;
}

void TIcon::LoadFromStream(TStream* Stream) {
  std::vector<uint8_t> bytes = ReadRest(Stream);
  // SM_CXICON is the icon width the image is made for. SetHandle clears file_, so the bytes are
  // stored after it.
  HICON h = CreateIconFromIcoFile(bytes.data(), bytes.size(), GetSystemMetrics(SM_CXICON));
  SetHandle(h);
  file_ = std::move(bytes);
}

void TIcon::SaveToStream(TStream* Stream) {
  if (!handle_) return;
  // A loaded file is written back byte for byte. A handle set any other way is converted to a
  // file.
  WriteAll(Stream, file_.empty() ? IconToIcoFile(handle_) : file_);
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!handle_) return;
  ACanvas->RequiredState({csHandleValid});
  // DrawIconEx stretches to Rect and draws with the icon's mask.
  DrawIconEx(ACanvas->GetHandle(), Rect.Left, Rect.Top, handle_, Rect.Width(), Rect.Height(), 0, nullptr,
             DI_NORMAL);
}

// ============================================================================ metafile ========

TMetafile::~TMetafile() { Clear(); }

void TMetafile::Clear() {
  // Deletes the metafile without firing a change; the callers fire it.
  if (handle_) DeleteEnhMetaFile(handle_);
  handle_ = nullptr;
}

void TMetafile::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMetafile*>(Source)) {
    // Each TMetafile owns its own copy. The explicit sizes are copied after SetHandle.
    SetHandle(m->handle_ ? CopyEnhMetaFileA(m->handle_, nullptr) : nullptr);
    width_ = m->width_, height_ = m->height_;
    return;
  }
  if (!Source) {
    SetHandle(nullptr);
    return;
  }
  TGraphic::Assign(Source);
}

namespace {

// The picture frame of a metafile in screen pixels.
TSize FrameSize(HENHMETAFILE h) {
  ENHMETAHEADER hdr;
  // No handle, or no readable header, gives 0 by 0.
  if (!h || !GetEnhMetaFileHeader(h, sizeof hdr, &hdr)) return {};
  // The frame comes from the file: its extent is taken in 64 bits and kept to a drawable size.
  auto pixels = [](int32_t from, int32_t to) {
    // rclFrame is in hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch a frame
    // from 0 to 2540 gives 96 pixels, kept within plus or minus 2^27.
    return int32_t(
        std::clamp<int64_t>(std::llround((int64_t(to) - from) * 96 / 2540.0), -(1 << 27), 1 << 27));
  };
  return {pixels(hdr.rclFrame.Left, hdr.rclFrame.Right), pixels(hdr.rclFrame.Top, hdr.rclFrame.Bottom)};
}

}  // namespace

// An explicit size wins, and zero falls back to the frame.
int32_t TMetafile::GetWidth() { return width_ ? width_ : FrameSize(handle_).cx; }
int32_t TMetafile::GetHeight() { return height_ ? height_ : FrameSize(handle_).cy; }
void TMetafile::SetWidth(int32_t Value) {
  if (Value != width_) width_ = Value, Changed(this);
}
void TMetafile::SetHeight(int32_t Value) {
  if (Value != height_) height_ = Value, Changed(this);
}

void TMetafile::SetHandle(HENHMETAFILE Value) {
  // Clear deletes the old metafile. From here the object owns Value.
  if (Value == handle_) return;
  Clear();
  handle_ = Value;
  Changed(this);
}

// The caller owns the returned handle. The metafile is left empty and fires no change event.
HENHMETAFILE TMetafile::ReleaseHandle() {
  HENHMETAFILE h = handle_;
  handle_ = nullptr;
  return h;
}

namespace {

// "creator\0title\0\0": part 0 or 1.
AnsiString DescriptionPart(HENHMETAFILE h, int part) {
  UINT n = h ? GetEnhMetaFileDescriptionW(h, 0, nullptr) : 0;
  // A size of zero or UINT(-1) means no description, which reads as "".
  if (!n || n == UINT(-1)) return "";
  std::u16string d(n, u'\0');
  GetEnhMetaFileDescriptionW(h, n, d.data());
  size_t nul = d.find(u'\0');
  // Part 0 is the text before the first NUL and part 1 the text after it, each cut at its own NUL.
  // "App\0Logo\0\0" gives "App" and "Logo".
  std::u16string field = part == 0 ? d.substr(0, nul) : nul == std::u16string::npos ? u"" : d.substr(nul + 1);
  size_t end = field.find(u'\0');
  return WideToAnsi(field.substr(0, end));
}

}  // namespace

AnsiString TMetafile::GetCreatedBy() { return DescriptionPart(handle_, 0); }
AnsiString TMetafile::GetDescription() { return DescriptionPart(handle_, 1); }

void TMetafile::LoadFromStream(TStream* Stream) {
  std::vector<uint8_t> bytes = ReadRest(Stream);
  // The explicit sizes are reset, so the new file's frame gives the size.
  HENHMETAFILE h = SetEnhMetaFileBits(UINT(bytes.size()), bytes.data());
  width_ = height_ = 0;
  SetHandle(h);
}

void TMetafile::SaveToStream(TStream* Stream) {
  if (!handle_) return;
  // The first call asks for the size, and the second fills a buffer of that size.
  std::vector<uint8_t> bytes(GetEnhMetaFileBits(handle_, 0, nullptr));
  GetEnhMetaFileBits(handle_, UINT(bytes.size()), bytes.data());
  WriteAll(Stream, bytes);
}

void TMetafile::SaveToClipboardFormat(UINT& Format, void*& Data, HPALETTE& Palette) {
  Format = kCfEnhMetafile;
  // The clipboard gets its own copy of the metafile.
  Data = handle_ ? CopyEnhMetaFileA(handle_, nullptr) : nullptr;
  Palette = nullptr;
}

void TMetafile::LoadFromClipboardFormat(UINT Format, void* Data, HPALETTE) {
  // Only the enhanced-metafile format with data is accepted. The data is copied, so the clipboard
  // keeps its own.
  if (Format != kCfEnhMetafile || !Data) throw EInvalidGraphic("Unsupported clipboard format");
  SetHandle(CopyEnhMetaFileA(static_cast<HENHMETAFILE>(Data), nullptr));
}

void TMetafile::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!handle_) return;
  ACanvas->RequiredState({csHandleValid});
  // PlayEnhMetaFile fits the picture frame into Rect.
  PlayEnhMetaFile(ACanvas->GetHandle(), handle_, &Rect);
}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice)
    : TMetafileCanvas(AMetafile, ReferenceDevice, "", "") {}

TMetafileCanvas::TMetafileCanvas(TMetafile* AMetafile, HDC ReferenceDevice, const AnsiString& CreatedBy,
                                 const AnsiString& Description)
    : metafile_(AMetafile) {
  int w = AMetafile ? AMetafile->GetWidth() : 0, h = AMetafile ? AMetafile->GetHeight() : 0;
  // The reference device's horizontal resolution turns the pixel size into hundredths of a
  // millimetre, with 96 when there is none. 96 pixels at 96 give 2540.
  int dpi = ReferenceDevice ? GetDeviceCaps(ReferenceDevice, LOGPIXELSX) : 96;
  RECT frame{0, 0, int(std::lround(w * 2540.0 / dpi)), int(std::lround(h * 2540.0 / dpi))};
  AnsiString desc;
  // A description is two NUL-ended strings plus one more NUL. When both are empty, none is given.
  if (!CreatedBy.empty() || !Description.empty()) {
    desc = CreatedBy;
    desc += '\0';
    desc += Description;
    desc += '\0';
    desc += '\0';
  }
  // Without a positive size no frame is passed, and GDI works the frame out from what is drawn.
  SetHandle(CreateEnhMetaFileDesc(ReferenceDevice, "", w > 0 && h > 0 ? &frame : nullptr, desc));
}

TMetafileCanvas::~TMetafileCanvas() {
  // Recording ends with the canvas. The DC is detached first so its tools are deselected, then
  // closed to yield the metafile.
  HDC dc = HandleAllocated() ? GetHandle() : nullptr;
  SetHandle(nullptr);
  HENHMETAFILE h = dc ? CloseEnhMetaFile(dc) : nullptr;
  if (metafile_) {
    // Sizes are read before the handle changes, so a size taken from the old frame stays on as an
    // explicit size.
    int w = metafile_->GetWidth(), hh = metafile_->GetHeight();
    metafile_->SetHandle(h);
    if (w) metafile_->SetWidth(w);
    if (hh) metafile_->SetHeight(hh);
  } else if (h) {
    DeleteEnhMetaFile(h);
  }
}

// ============================================================================ JPEG image ======

TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::Assign(TPersistent* Source) {
  if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    // The compressed bytes and settings are copied. Any decoded bitmap is copied into a separate
    // TBitmap.
    data_ = j->data_;
    CompressionQuality = j->CompressionQuality, Performance = j->Performance, PixelFormat = j->PixelFormat;
    ProgressiveEncoding = j->ProgressiveEncoding, Grayscale = j->Grayscale;
    bitmap_.reset();
    if (j->bitmap_) {
      bitmap_ = std::make_unique<TBitmap>();
      bitmap_->Assign(j->bitmap_.get());
    }
    Changed(this);
    return;
  }
  // A bitmap source is kept as pixels only.
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->Assign(b);
    data_.clear();  // made by Compress or when saved
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

void TJPEGImage::Compress() {
  // With no pixels to compress, data_ is left as it is.
  if (!bitmap_ || bitmap_->Empty()) return;
  TSurface* s = bitmap_->Surface();
  std::vector<uint32_t> px(s->Pixels, s->Pixels + size_t(s->Width) * s->Height);
  // Grey output replaces each pixel by its luma, with weights 77, 150 and 29 summing to 256. White
  // gives (255 * 256 + 128) >> 8 = 255.
  if (Grayscale || PixelFormat == jf8Bit)
    for (uint32_t& p : px) {
      uint32_t y = (((p >> 16) & 0xFF) * 77 + ((p >> 8) & 0xFF) * 150 + (p & 0xFF) * 29 + 128) >> 8;
      p = y << 16 | y << 8 | y;
    }
  // Quality is clamped into 1 to 100 before encoding.
  data_ =
      WriteJpeg(px.data(), s->Width, s->Height, std::clamp(CompressionQuality, 1, 100), ProgressiveEncoding);
}

void TJPEGImage::JPEGNeeded() {
  // Compressed bytes are made from the bitmap only when there are none yet.
  if (data_.empty()) Compress();
}

void TJPEGImage::DIBNeeded() {
  // Decodes only when there are bytes and no bitmap yet, so repeated calls decode once.
  if (bitmap_ || data_.empty()) return;
  TRasterImage img = ReadJpeg(data_.data(), data_.size());
  bitmap_ = std::make_unique<TBitmap>();
  // Set before the size, so the new surface is built for the 24-bit format.
  bitmap_->SetPixelFormat(pf24bit);
  bitmap_->SetSize(img.Width, img.Height);
  TSurface* s = bitmap_->Surface();
  // The decoded pixels go straight into the 32-bit surface, and the generation is moved so
  // per-format rows are rebuilt.
  std::memcpy(s->Pixels, img.Pixels.data(), img.Pixels.size() * 4);
  ++s->Generation;
}

TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  return bitmap_.get();
}

int32_t TJPEGImage::GetWidth() {
  // Reading the size decodes the image.
  DIBNeeded();
  return bitmap_ ? bitmap_->GetWidth() : 0;
}

int32_t TJPEGImage::GetHeight() {
  DIBNeeded();
  return bitmap_ ? bitmap_->GetHeight() : 0;
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  std::vector<uint8_t> bytes = ReadRest(Stream);
  TRasterImage img = ReadJpeg(bytes.data(), bytes.size());  // refuses corrupt data before anything changes
  data_ = std::move(bytes);
  // The old bitmap is dropped; the next DIBNeeded decodes the new bytes.
  bitmap_.reset();
  (void)img;
  Changed(this);
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  // Compresses first if only pixels are held.
  JPEGNeeded();
  WriteAll(Stream, data_);
}

void TJPEGImage::SaveToClipboardFormat(UINT& Format, void*& Data, HPALETTE& Palette) {
  JPEGNeeded();
  // The block passes to the clipboard, which then owns it. Clipboard data needs a GMEM_MOVEABLE
  // block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, data_.size());
  if (!block) throw EOutOfResources("Out of memory for the clipboard");
  std::memcpy(GlobalLock(block), data_.data(), data_.size());
  GlobalUnlock(block);
  Format = ClipboardFormat;
  Data = block;
  Palette = nullptr;
}

void TJPEGImage::LoadFromClipboardFormat(UINT Format, void* Data, HPALETTE) {
  if (Format != ClipboardFormat || !Data) throw EInvalidGraphic("Unsupported clipboard format");
  // The whole block is copied out and handed to LoadFromStream, which decodes it before changing
  // anything.
  SIZE_T n = GlobalSize(Data);
  const auto* p = static_cast<const uint8_t*>(GlobalLock(Data));
  std::vector<uint8_t> bytes(p, p + n);
  GlobalUnlock(Data);
  TMemoryStream mem;
  WriteAll(&mem, bytes);
  mem.SetPosition(0);
  LoadFromStream(&mem);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  DIBNeeded();
  // Decodes first if needed. With no data at all nothing is drawn.
  if (bitmap_) bitmap_->Draw(ACanvas, Rect);
}

// ============================================================================ PNG image =======

TPngImage::~TPngImage() = default;

void TPngImage::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPngImage*>(Source)) {
    // A fresh bitmap is made even from a source without one, so this image has a bitmap
    // afterwards.
    bitmap_ = std::make_unique<TBitmap>();
    if (p->bitmap_) bitmap_->Assign(p->bitmap_.get());
    alpha_ = p->alpha_;
    CompressionLevel = p->CompressionLevel;
    Changed(this);
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->Assign(b);
    // A bitmap source carries no alpha.
    alpha_ = false;
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}

TBitmap* TPngImage::Bitmap() {
  // Made empty on first request.
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return bitmap_.get();
}

void TPngImage::LoadFromStream(TStream* Stream) {
  std::vector<uint8_t> bytes = ReadRest(Stream);
  // Decoding runs before anything changes, so a failing file leaves the image as it was.
  TRasterImage img = ReadPng(bytes.data(), bytes.size());
  auto b = std::make_unique<TBitmap>();
  // Images with alpha keep 32 bits; others take 24.
  b->SetPixelFormat(img.HasAlpha ? pf32bit : pf24bit);
  b->SetSize(img.Width, img.Height);
  TSurface* s = b->Surface();
  std::memcpy(s->Pixels, img.Pixels.data(), img.Pixels.size() * 4);
  ++s->Generation;
  bitmap_ = std::move(b);
  alpha_ = img.HasAlpha;
  Changed(this);
}

void TPngImage::SaveToStream(TStream* Stream) {
  // An empty image throws instead of writing a file of no pixels.
  if (GetEmpty()) throw EInvalidGraphic("Cannot write an empty PNG image");
  TSurface* s = bitmap_->Surface();
  // The level is clamped into 0 to 9, and alpha_ decides whether the alpha channel is written.
  WriteAll(Stream, WritePng(s->Pixels, s->Width, s->Height, std::clamp(CompressionLevel, 0, 9), alpha_));
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (bitmap_) bitmap_->Draw(ACanvas, Rect);
}

// ============================================================================ drawing helpers =

void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int32_t Width) {
  // Draws Width rings of one-pixel lines: top and left in TopColor, bottom and right in
  // BottomColor. Rect shrinks by one on each side per ring, so on return it is the area inside the
  // frame.
  TPen* pen = Canvas->GetPen();
  pen->SetWidth(1);
  // Right and bottom become inclusive pixel coordinates for the lines, and are made exclusive
  // again at the end.
  --Rect.Bottom, --Rect.Right;
  // Rings past the middle draw nothing new: a huge width draws as far as the middle and leaves
  // an empty rectangle there.
  int64_t span = std::min(int64_t(Rect.Right) - Rect.Left, int64_t(Rect.Bottom) - Rect.Top);
  // For example, Rect 0,0,11,11 gives a span of 10, so at most 6 rings are drawn: Width 100 makes
  // rest 94 and Width 6. Widths of zero or less draw nothing.
  int64_t rest = Width - std::clamp<int64_t>(span / 2 + 1, 0, std::max(Width, 0));
  if (rest > 0) Width -= int32_t(rest);
  while (Width-- > 0) {
    TPoint topRight{Rect.Right, Rect.Top}, bottomLeft{Rect.Left, Rect.Bottom};
    pen->SetColor(TopColor);
    TPoint first[3] = {bottomLeft, Rect.TopLeft(), topRight};
    Canvas->Polyline(first, 3);
    pen->SetColor(BottomColor);
    // Polyline leaves out its last point, so ending one pixel further left makes the bottom line
    // include the bottom-left corner.
    --bottomLeft.X;
    TPoint second[3] = {topRight, Rect.BottomRight(), bottomLeft};
    Canvas->Polyline(second, 3);
    ++Rect.Left, ++Rect.Top, --Rect.Right, --Rect.Bottom;
  }
  if (rest > 0) {
    // After a cut ring count the sides have crossed. Rect 0,0,11,11 has Left 6 and Right 4 here,
    // and leaves as the empty 6,6,6,6.
    Rect.Right = Rect.Left - 1;
    Rect.Bottom = Rect.Top - 1;
  }
  ++Rect.Bottom, ++Rect.Right;
}

TRect DrawButtonFace(TCanvas* Canvas, const TRect& Client, int32_t BevelWidth, bool IsDown, bool IsFocused) {
  // Fills Client in clBtnFace, outlined first by a clWindowFrame rectangle when focused, and
  // returns the area inside the bevel.
  TRect r = Client;
  Canvas->GetPen()->SetColor(clWindowFrame);
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(clBtnFace);
  if (IsFocused) {
    Canvas->Rectangle(r);
    ++r.Left, ++r.Top, --r.Right, --r.Bottom;
  }
  Canvas->FillRect(r);
  // A pressed button gets a single flat ring of shadow. A raised one gets BevelWidth rings, lit
  // top-left and shadowed bottom-right.
  if (IsDown)
    Frame3D(Canvas, r, clBtnShadow, clBtnShadow, 1);
  else
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, BevelWidth);
  return r;
}

// ============================================================================ class descriptions

PL_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
PL_ENUM_NAMES(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
PL_ENUM_NAMES(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
              "psInsideFrame")
PL_ENUM_NAMES(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
              "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask",
              "pmXor", "pmNotXor")
PL_ENUM_NAMES(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
              "bsCross", "bsDiagCross")
PL_ENUM_NAMES(TPixelFormat, "pfDevice", "pf1bit", "pf4bit", "pf8bit", "pf15bit", "pf16bit", "pf24bit",
              "pf32bit", "pfCustom")

const TClassInfo& TGraphicsObject::ClassInfo() {
  // Built once, on the first call, registering the class under its name with TPersistent as its
  // base.
  static const TClassInfo info = TClassInfo::Of<TGraphicsObject, TPersistent>("TGraphicsObject");
  return info;
}

const TClassInfo& TFont::ClassInfo() {
  // Size is marked not stored because it is derived from Height, which is stored. Color and
  // Charset read and write by identifier through their type tables.
  static const TClassInfo info = TClassInfo::Of<TFont, TGraphicsObject>("TFont")
                                     .Prop("Charset", &TFont::GetCharset, &TFont::SetCharset)
                                     .Type(CharsetTypeInfo())
                                     .Prop("Color", &TFont::GetColor, &TFont::SetColor)
                                     .Type(ColorTypeInfo())
                                     .Prop("Height", &TFont::GetHeight, &TFont::SetHeight)
                                     .Prop("Name", &TFont::GetName, &TFont::SetName)
                                     .Prop("Pitch", &TFont::GetPitch, &TFont::SetPitch)
                                     .Default(fpDefault)
                                     .Prop("Size", &TFont::GetSize, &TFont::SetSize)
                                     .Stored(false)
                                     .Prop("Style", &TFont::GetStyle, &TFont::SetStyle);
  return info;
}

const TClassInfo& TPen::ClassInfo() {
  // Each property is declared with the value a new pen starts with as its default.
  static const TClassInfo info = TClassInfo::Of<TPen, TGraphicsObject>("TPen")
                                     .Prop("Color", &TPen::GetColor, &TPen::SetColor)
                                     .Type(ColorTypeInfo())
                                     .Default(clBlack)
                                     .Prop("Mode", &TPen::GetMode, &TPen::SetMode)
                                     .Default(pmCopy)
                                     .Prop("Style", &TPen::GetStyle, &TPen::SetStyle)
                                     .Default(psSolid)
                                     .Prop("Width", &TPen::GetWidth, &TPen::SetWidth)
                                     .Default(1);
  return info;
}

const TClassInfo& TBrush::ClassInfo() {
  // Declared with white and bsSolid as defaults; the pattern bitmap is not a property.
  static const TClassInfo info = TClassInfo::Of<TBrush, TGraphicsObject>("TBrush")
                                     .Prop("Color", &TBrush::GetColor, &TBrush::SetColor)
                                     .Type(ColorTypeInfo())
                                     .Default(clWhite)
                                     .Prop("Style", &TBrush::GetStyle, &TBrush::SetStyle)
                                     .Default(bsSolid);
  return info;
}

// Describes a class with no published properties: just its name and its base, built once on the
// first call.
#define PL_PLAIN_CLASS(T, Base)                                 \
  const TClassInfo& T::ClassInfo() {                            \
    static const TClassInfo info = TClassInfo::Of<T, Base>(#T); \
    return info;                                                \
  }
PL_PLAIN_CLASS(TCanvas, TPersistent)
PL_PLAIN_CLASS(TGraphic, TPersistent)
PL_PLAIN_CLASS(TPicture, TPersistent)
PL_PLAIN_CLASS(TBitmap, TGraphic)
PL_PLAIN_CLASS(TIcon, TGraphic)
PL_PLAIN_CLASS(TMetafile, TGraphic)
PL_PLAIN_CLASS(TMetafileCanvas, TCanvas)
PL_PLAIN_CLASS(TJPEGImage, TGraphic)
PL_PLAIN_CLASS(TPngImage, TGraphic)
#undef PL_PLAIN_CLASS
