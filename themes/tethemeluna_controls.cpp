// The theme "Luna": menus and control parts.  Skinned parts are cut from the main or the second
// skin; the rest is drawn in the theme's colours, so both follow the hue and brightness shifts.
//
// Sections: cutting / menus / buttons and marks / group box / scroll bars / tabs / edits and combo
// buttons / speed and spin buttons / status bar / parts no control asks for.
#include <algorithm>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Strings.h"
#include "themed_controls/te_menus.h"
#include "themed_controls/te_statusbar.h"
#include "themes/tethemeluna.h"
#include "themes/tethemeparts.h"

namespace {
using namespace te_parts;

// The cell of a state in a column of cells Step apart: normal, hot, pressed, disabled.
int32_t StateRow(TTeDrawState State) {
  // Only the hot, pressed and disabled states get a cell of their own. Every other state, focused
  // and default included, falls to row 0, the normal cell.
  switch (State) {
    case kdsHot: return 1;
    case kdsPressed: return 2;
    case kdsDisabled: return 3;
    default: return 0;
  }
}
}  // namespace

// ============================================================================ cutting

void TTeThemeLuna::SkinFrameCut(TTeBitmap* Skin, TCanvas* Canvas, const TRect& S, const TRect& D, int32_t M,
                                bool TransparentCorners) {
  // The kept whole cut is tried first. The piece-by-piece path runs only when KeptCut returns
  // null.
  HDC dc = Canvas->GetHandle();
  const int32_t w = D.Right - D.Left, h = D.Bottom - D.Top;
  // A kept cut is exactly w by h pixels, so it is copied one to one from its origin to D's
  // top-left.
  if (const TTeBitmap* cut = KeptCut(Skin, dc, S, w, h, M, TransparentCorners)) {
    // The cut was built with opaque corners. TransparentBlt now drops every pixel of the key
    // colour, and KeptCut only hands out a transparent-use cut whose key pixels all lie in the
    // corners.
    if (TransparentCorners)
      TransparentBlt(dc, D.Left, D.Top, w, h, cut->DC(), 0, 0, w, h, PixelToColor(KeyPixel));
    else
      BitBlt(dc, D.Left, D.Top, w, h, cut->DC(), 0, 0, SRCCOPY);
    return;
  }
  // The fallback draws the nine pieces straight onto the canvas.
  CutPieces(Skin, dc, S, D, M, TransparentCorners);
}

// This is a nine-grid. The four edge strips and the centre are stretched, and the four M×M corners
// are copied at natural size. For example, a 73×21 source with margin 4 drawn into 100×30
// stretches its 65×4 top strip to 92×4 and its 65×13 centre to 92×22.
void TTeThemeLuna::CutPieces(TTeBitmap* Skin, HDC DC, const TRect& S, const TRect& D, int32_t M,
                             bool TransparentCorners) {
  // A destination narrower than both margins leaves strips of no or negative size: none is drawn.
  auto into = [&](const TRect& src, const TRect& dst) {
    if (!dst.IsEmpty()) Skin->StretchDrawToDC(DC, dst, src, false);
  };
  into(Rect(S.Left + M, S.Top, S.Right - M, S.Top + M), Rect(D.Left + M, D.Top, D.Right - M, D.Top + M));
  into(Rect(S.Left + M, S.Bottom - M, S.Right - M, S.Bottom),
       Rect(D.Left + M, D.Bottom - M, D.Right - M, D.Bottom));
  into(Rect(S.Left, S.Top + M, S.Left + M, S.Bottom - M), Rect(D.Left, D.Top + M, D.Left + M, D.Bottom - M));
  into(Rect(S.Right - M, S.Top + M, S.Right, S.Bottom - M),
       Rect(D.Right - M, D.Top + M, D.Right, D.Bottom - M));
  // Corners are never scaled. TransparentCorners is passed through, so their key-coloured pixels
  // can be skipped.
  Skin->DrawRectToDC(DC, D.Left, D.Top, Rect(S.Left, S.Top, S.Left + M, S.Top + M), TransparentCorners);
  Skin->DrawRectToDC(DC, D.Right - M, D.Top, Rect(S.Right - M, S.Top, S.Right, S.Top + M),
                     TransparentCorners);
  Skin->DrawRectToDC(DC, D.Left, D.Bottom - M, Rect(S.Left, S.Bottom - M, S.Left + M, S.Bottom),
                     TransparentCorners);
  Skin->DrawRectToDC(DC, D.Right - M, D.Bottom - M, Rect(S.Right - M, S.Bottom - M, S.Right, S.Bottom),
                     TransparentCorners);
  // The centre goes last, inside all four edges.
  into(Rect(S.Left + M, S.Top + M, S.Right - M, S.Bottom - M),
       Rect(D.Left + M, D.Top + M, D.Right - M, D.Bottom - M));
}

// This keeps whole composed frames, keyed by skin, source rect, size, margin and stretch mode, and
// drops the least recently used. Null tells the caller to draw pieces: this happens when the size
// or device is outside the limits, or when a transparent draw would treat key pixels outside the
// corners differently from piece drawing.
const TTeBitmap* TTeThemeLuna::KeptCut(TTeBitmap* Skin, HDC DC, const TRect& S, int32_t Width, int32_t Height,
                                       int32_t M, bool TransparentCorners) {
  // Kept cuts stay small and few: a part dragged through many sizes draws piece by piece.
  constexpr int64_t kMaxPixels = 1 << 15;
  // A miss when 32 entries are already kept evicts the entry with the smallest LastUse.
  constexpr size_t kMaxCuts = 32;
  // The whole cut equals its pieces only where they tile it exactly and every piece reads skin
  // pixels, and only on a 32-bit device that neither records nor scales.
  if (Skin->Empty() || M < 1 || Width < 2 * M || Height < 2 * M || int64_t(Width) * Height > kMaxPixels ||
      S.Left < 0 || S.Top < 0 || S.Right > Skin->Width() || S.Bottom > Skin->Height() ||
      S.Right - S.Left <= 2 * M || S.Bottom - S.Top <= 2 * M)
    return nullptr;
  // Only screen and memory DCs in MM_TEXT qualify, where one logical unit is one pixel, so the
  // blitted cut lands where the pieces would.
  const DWORD kind = GetObjectType(DC);
  if ((kind != OBJ_DC && kind != OBJ_MEMDC) || GetMapMode(DC) != MM_TEXT) return nullptr;
  if (kind == OBJ_MEMDC) {
    BITMAP bm{};
    // A memory DC must have a 32-bit bitmap selected. Other depths are drawn piece by piece.
    if (!GetObjectW(GetCurrentObject(DC, OBJ_BITMAP), sizeof bm, &bm) || bm.bmBitsPixel != 32) return nullptr;
  }
  // The stretch mode is part of the key because it changes how the stretched strips are resampled.
  const int mode = GetStretchBltMode(DC);
  auto kept = std::find_if(cuts_.begin(), cuts_.end(), [&](const TFrameCut& c) {
    return c.Skin == Skin && c.S == S && c.Width == Width && c.Height == Height && c.M == M &&
           c.StretchMode == mode;
  });
  if (kept == cuts_.end()) {
    // Eviction happens before the push, so the list never grows past kMaxCuts.
    if (cuts_.size() >= kMaxCuts)
      cuts_.erase(std::min_element(cuts_.begin(), cuts_.end(), [](const TFrameCut& a, const TFrameCut& b) {
        return a.LastUse < b.LastUse;
      }));
    TFrameCut cut;
    cut.Skin = Skin, cut.S = S, cut.Width = Width, cut.Height = Height, cut.M = M, cut.StretchMode = mode;
    cut.Pixels = std::make_unique<TTeBitmap>();
    cut.Pixels->SetSize(Width, Height);
    // The cut's DC takes the target's stretch mode, so its strips resample exactly as they would
    // on the target.
    SetStretchBltMode(cut.Pixels->DC(), mode);
    // Corners are drawn opaque into the cut. Transparency is applied only when blitting, in
    // SkinFrameCut.
    CutPieces(Skin, cut.Pixels->DC(), S, Rect(0, 0, Width, Height), M, false);
    // The scan looks for any pixel outside the four corner squares whose low 24 bits match
    // KeyPixel, ignoring the alpha byte. It stops at the first one found.
    for (int32_t y = 0; y < Height && !cut.KeyOutsideCorners; ++y) {
      // A pixel counts as a corner pixel only if it lies in the top or bottom M rows and also in
      // the left or right M columns.
      const bool edgeRow = y < M || y >= Height - M;
      for (int32_t x = 0; x < Width; ++x)
        if (!(edgeRow && (x < M || x >= Width - M)) &&
            ((*cut.Pixels->GetPixelPtr(x, y) ^ KeyPixel) & 0xFFFFFF) == 0) {
          cut.KeyOutsideCorners = true;
          break;
        }
    }
    // The bitmap lives on the heap behind a unique_ptr. The returned pointer survives the vector
    // growing, but not the entry's later eviction.
    cuts_.push_back(std::move(cut));
    kept = cuts_.end() - 1;
  }
  // The counter advances on every hit and every miss. LastUse therefore orders entries by their
  // most recent use.
  kept->LastUse = ++cutUses_;
  // Such a cut still serves opaque draws. Transparent draws go piece by piece, because
  // TransparentBlt would also clear the inner key pixels that piece drawing keeps.
  if (TransparentCorners && kept->KeyOutsideCorners) return nullptr;
  return kept->Pixels.get();
}

void TTeThemeLuna::DrawText(TCanvas* Canvas, const WideString& Text, TRect Rect, uint32_t Flags) {
  // Flags pass through DrawTextBiDiModeFlags before the wide text is drawn.
  DrawWideText(Canvas, Text, Rect, DrawTextBiDiModeFlags(Flags));
}

// ============================================================================ menus

void TTeThemeLuna::MeasureMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width, int32_t& Height) {
  MeasureBarItem(this, Canvas, Item, Width, Height);
}

void TTeThemeLuna::MeasurePopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, int32_t& Width,
                                        int32_t& Height) {
  MeasurePopupItem(this, Canvas, Item, Width, Height);
}

void TTeThemeLuna::DrawMenuBarBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  FillRectColor(Canvas, Rect(0, 0, Width, Height), GetColor(kckMenuBar));
}

void TTeThemeLuna::DrawPopupMenuBackground(TCanvas* Canvas, int32_t Width, int32_t Height) {
  // One ring in the menu-frame colour goes first, then two rings in the popup colour, each inset
  // inside the last.
  TRect r = Rect(0, 0, Width, Height);
  const TColor frame = GetColor(kckMenuFrame), popup = GetColor(kckPopupMenu);
  DrawFrame3D(Canvas, r, frame, frame);
  for (int i = 0; i < 2; ++i) {
    Inset(r);
    DrawFrame3D(Canvas, r, popup, popup);
  }
}

void TTeThemeLuna::DrawMenuBarItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                   bool Hot) {
  SetThemeFont(this, Canvas, kfkMenuBar);
  // Items with a host are filled with the face colour and show a speed-button face when selected.
  // Items without one get the selection fill and a frame.
  const bool onBar = Item->GetHost();
  TRect r = Rect;
  FillRectColor(Canvas, r, GetColor(onBar ? kckFace : kckMenuBar));
  Inset(r);
  if (!Selected) {
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else if (onBar) {
    // A selected hosted item shows the normal speed-button face while hot and the pressed face
    // otherwise.
    DrawSpeedButton(Canvas, r, Hot ? kdsNormal : kdsPressed, false, false);
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarText));
  } else {
    FillRectColor(Canvas, r, GetColor(kckMenuBarSelected));
    Canvas->GetFont()->SetColor(GetColor(kckMenuBarSelectedText));
    DrawFrameRect(Canvas, r, GetColor(kckMenuFrame));
  }
  DrawText(Canvas, AnsiToWide(Item->GetCaption()), r, kTextCentre);
}

void TTeThemeLuna::DrawMenuBarSysItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                      bool Hot) {
  int32_t x;
  // The cells are 19 pixels square, side by side: minimize at x 0, restore at 19, close at 38.
  // Other MDI kinds draw nothing.
  switch (Item->MDIKind) {
    case kmkSystemIcon:
      // The icon itself is the caller's.
      return FillRectColor(Canvas, Rect, GetColor(Selected ? kckMenuBarSelected : kckMenuBar));
    case kmkClose: x = 38; break;
    case kmkRestore: x = 19; break;
    case kmkMinimize: x = 0; break;
    default: return;
  }
  // Rows: 310 when not selected, 329 when selected and hot, 348 when selected and not hot. A hot
  // selected close button reads Rect(38, 329, 57, 348), centred in Rect.
  const int32_t y = !Selected ? 310 : Hot ? 329 : 348;
  main_->StretchDraw(Canvas, CentredBox(Rect, 19, 19), ::Rect(x, y, x + 19, y + 19), false);
}

void TTeThemeLuna::DrawPopupMenuItem(TCanvas* Canvas, TTeCustomItem* Item, const TRect& Rect, bool Selected,
                                     bool) {
  // Separators are drawn with the popup colour and return before any face or text.
  if (Item->IsSeparator()) return DrawPopupSeparator(Canvas, Rect, GetColor(kckPopupMenu));
  DrawPopupItemFace(this, Canvas, Rect, Selected);
  DrawPopupItemBody(this, Canvas, Item, Rect, GetColor(kckDisabledText));
  // Items with children get a menu arrow in a band from 24 to 2 pixels inside the right edge.
  if (Item->Count() > 0)
    DrawFrameControlGlyph(Canvas, ::Rect(Rect.Right - 24, Rect.Top, Rect.Right - 2, Rect.Bottom), DFC_MENU,
                          DFCS_MENUARROW, clBlack);
}

void TTeThemeLuna::DrawMenuScrollButton(TCanvas* Canvas, const TRect& Rect, uint8_t Direction, bool Hot) {
  const TColor text = GetColor(kckPopupText), popup = GetColor(kckPopupMenu);
  Canvas->GetFont()->SetColor(text);
  FillRectColor(Canvas, Rect, popup);
  // The sunken ring appears only while hot. Otherwise the button is the flat popup fill.
  if (Hot) SunkenRing(Canvas, Rect, popup, 60);
  DrawMenuArrow(Canvas, Rect, Direction, text);
}

// ============================================================================ buttons and marks

void TTeThemeLuna::DrawButton(TCanvas* Canvas, int32_t Width, int32_t Height, TTeDrawState State) {
  int32_t y;
  // Button cells are 30 rows apart. Focused and default share row 220, and normal and any other
  // state use row 100. Each 73×21 cell is stretched to Width×Height with a 4-pixel margin and
  // transparent corners.
  switch (State) {
    case kdsHot: y = 130; break;
    case kdsPressed: y = 160; break;
    case kdsDisabled: y = 190; break;
    case kdsFocused:
    case kdsDefault: y = 220; break;
    default: y = 100; break;
  }
  SkinFrameCut(main_.get(), Canvas, Rect(70, y, 143, y + 21), Rect(0, 0, Width, Height), 4, true);
}

void TTeThemeLuna::DrawCheckBox(TCanvas* Canvas, const TRect& Rect, TTeDrawState State,
                                TCheckBoxState CheckState) {
  // States ordered after kdsDisabled draw nothing.
  if (State > kdsDisabled) return;
  // Rows are 16 apart per state, with checked 64 and grayed 128 further down. Hot checked gives
  // 102+16+64 = 182, and disabled grayed gives 102+48+128 = 278.
  const int32_t y = 102 + 16 * StateRow(State) +
                    (CheckState == cbChecked  ? 64
                     : CheckState == cbGrayed ? 128
                                              : 0);
  main_->DrawRect(Canvas, Rect.Left, Rect.Top,
                  ::Rect(171, y, 171 + GetMetric(kmkCheckBoxWidth), y + GetMetric(kmkCheckBoxHeight)), true);
}

void TTeThemeLuna::DrawRadioButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Checked) {
  // Radio buttons share the check box layout in column 152 and have no grayed rows.
  const int32_t y = 102 + 16 * StateRow(State) + (Checked ? 64 : 0);
  main_->DrawRect(Canvas, Rect.Left, Rect.Top,
                  ::Rect(152, y, 152 + GetMetric(kmkCheckBoxWidth), y + GetMetric(kmkCheckBoxHeight)), true);
}

// ============================================================================ group box

void TTeThemeLuna::DrawGroupBox(TCanvas* Canvas, const TRect& FrameRect, const TRect& CaptionRect,
                                const WideString& Caption) {
  const TRect& F = FrameRect;
  const TRect& C = CaptionRect;
  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetColor(GetColor(kckFrame));
  // The top edge starts 2 pixels in and stops at the caption's left edge. The polyline resumes at
  // its right edge, so the caption sits in a gap.
  Canvas->MoveTo(F.Left + 2, F.Top);
  Canvas->LineTo(C.Left, F.Top);
  // The path runs clockwise round the frame and cuts each corner by a 2-pixel diagonal, ending
  // where the first segment began.
  Canvas->Polyline({{C.Right, F.Top},
                    {F.Right - 2, F.Top},
                    {F.Right, F.Top + 2},
                    {F.Right, F.Bottom - 2},
                    {F.Right - 2, F.Bottom},
                    {F.Left + 2, F.Bottom},
                    {F.Left, F.Bottom - 2},
                    {F.Left, F.Top + 2},
                    {F.Left + 2, F.Top}});
  // A clear brush keeps the text from painting a background over the frame.
  Canvas->GetBrush()->SetStyle(bsClear);
  DrawText(Canvas, Caption, C, kTextCentre);
}

// ============================================================================ scroll bars

void TTeThemeLuna::DrawScrollBarTrack(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind) {
  // One 17×17 cell is stretched over the track: x 19 for horizontal bars, 37 for vertical ones.
  const int32_t x = Kind == sbHorizontal ? 19 : 37;
  second_->StretchDraw(Canvas, Rect, ::Rect(x, 305, x + 17, 322), false);
}

void TTeThemeLuna::DrawScrollBarThumb(TCanvas* Canvas, const TRect& Rect, TScrollBarKind,
                                      TTeDrawState State) {
  // Thumb cells are 17 rows apart from 305 and drawn as a nine-grid with 3-pixel margins. Pressed
  // uses y = 305+34 = 339.
  const int32_t y = 305 + 17 * StateRow(State);
  second_->DrawNineGrid(Canvas, Rect, ::Rect(1, y, 18, y + 17), 3, 3, 3, 3, true, false);
}

void TTeThemeLuna::DrawScrollBarButton(TCanvas* Canvas, const TRect& Rect, TScrollBarKind Kind, bool Up,
                                       TTeDrawState State) {
  // Buttons reuse the thumb face, then overlay a 9×9 arrow centred in Rect.
  DrawScrollBarThumb(Canvas, Rect, Kind, State);
  // Arrow columns are 11 and 29 for horizontal bars and 2 and 20 for vertical ones, with the first
  // of each pair for Up.
  const int32_t x = Kind == sbHorizontal ? (Up ? 11 : 29) : (Up ? 2 : 20);
  // Arrow rows are 9 apart from 375 and follow StateRow.
  const int32_t y = 375 + 9 * StateRow(State);
  const TRect at = CentredBox(Rect, 9, 9);
  second_->DrawRect(Canvas, at.Left, at.Top, ::Rect(x, y, x + 9, y + 9), true);
}

// ============================================================================ tabs

void TTeThemeLuna::DrawTabControlBody(TCanvas* Canvas, const TRect& Rect) {
  // The body is a 15×18 cell in the second skin, a nine-grid with a 4-pixel margin and opaque
  // corners.
  SkinFrameCut(second_.get(), Canvas, ::Rect(153, 344, 168, 362), Rect, 4, false);
}

void TTeThemeLuna::DrawTab(TCanvas* Canvas, const TRect& Rect, TTabPosition TabPosition, TTeDrawState State) {
  TRect cell;
  // Only normal, hot and focused have cells. Pressed, disabled and other states draw no tab. The
  // focused cell is 18 pixels wide, not 21.
  switch (State) {
    case kdsNormal: cell = ::Rect(68, 365, 89, 386); break;
    case kdsHot: cell = ::Rect(68, 344, 89, 365); break;
    case kdsFocused: cell = ::Rect(69, 386, 87, 407); break;
    default: return;
  }
  // Positions sit 21 pixels apart to the right: top 0, bottom 21, right 42, left 63. A hot left
  // tab cuts Rect(131, 344, 152, 365).
  const int32_t dx = TabPosition == tpBottom  ? 21
                     : TabPosition == tpRight ? 42
                     : TabPosition == tpLeft  ? 63
                                              : 0;
  SkinFrameCut(second_.get(), Canvas, Moved(cell, dx, 0), Rect, 4, true);
}

void TTeThemeLuna::DrawTabScrollButton(TCanvas* Canvas, const TRect& Rect, bool Left, TTabPosition,
                                       TTeDrawState State) {
  // Tab scroll buttons are horizontal scroll-bar buttons, with Left taking the Up arrow.
  DrawScrollBarButton(Canvas, Rect, sbHorizontal, Left, State);
}

// ============================================================================ edits and combo buttons

void TTeThemeLuna::DrawEditFrame(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  const bool off = State == kdsDisabled;
  // A disabled edit takes the disabled fill and frame colours. Every other state gets the window
  // fill and the frame colour.
  DrawRingedFrame(Canvas, Rect, GetColor(off ? kckDisabled : kckWindow),
                  GetColor(off ? kckDisabledFrame : kckFrame), 8);
}

void TTeThemeLuna::DrawFaceFrame(TCanvas* Canvas, const TRect& Rect, bool Enabled) {
  DrawRingedFrame(Canvas, Rect, GetColor(Enabled ? kckFace : kckDisabled),
                  GetColor(Enabled ? kckFrame : kckDisabledFrame), 9);
}

void TTeThemeLuna::DrawComboButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State) {
  const int32_t s = StateRow(State);
  // Cells are 15×14 and 14 rows apart from 248. Hot gives S = (151, 262, 166, 276).
  const TRect S = ::Rect(151, 248 + 14 * s, 166, 262 + 14 * s);
  // The top and bottom 3-pixel rows are copied at natural size. Only the middle is stretched, to
  // fill the height between them.
  main_->DrawRect(Canvas, Rect.Left, Rect.Top, ::Rect(S.Left, S.Top, S.Right, S.Top + 3), false);
  main_->DrawRect(Canvas, Rect.Left, Rect.Bottom - 3, ::Rect(S.Left, S.Bottom - 3, S.Right, S.Bottom), false);
  main_->StretchDraw(Canvas, ::Rect(Rect.Left, Rect.Top + 3, Rect.Right, Rect.Bottom - 3),
                     ::Rect(S.Left, S.Top + 3, S.Right, S.Bottom - 3), false);
  const TRect arrow = CentredBox(Rect, 10, 7);
  // The 10×7 arrow is centred, with rows 7 apart from 314.
  main_->DrawRect(Canvas, arrow.Left, arrow.Top, ::Rect(155, 314 + 7 * s, 165, 321 + 7 * s), true);
}

// ============================================================================ speed and spin buttons

void TTeThemeLuna::DrawSpeedButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                                   bool Down) {
  // Disabled speed buttons draw nothing.
  if (State == kdsDisabled) return;
  // The faces: light (89, 278), darker (109, 278), down (89, 301), down and hot (109, 301).  The
  // skin has no face of its own for a pressed non-flat button; it takes the darker one, as pressed
  // flat buttons do.
  TPoint at;
  // A flat pressed button takes the darker face whether or not it is Down.
  if (Flat && State == kdsPressed) {
    at = {109, 278};
  } else if (Down) {
    at = Flat && State == kdsHot ? TPoint{109, 301} : TPoint{89, 301};
  } else if (Flat) {
    // Flat buttons show a face only when hot, pressed or Down.
    if (State != kdsHot) return;  // a flat button at rest shows no face
    at = {89, 278};
  } else {
    // A non-flat button that is not Down takes the light face when normal and the darker face in
    // any other state.
    at = State == kdsNormal ? TPoint{89, 278} : TPoint{109, 278};
  }
  // Each face is a 20×23 cell with a 4-pixel margin and transparent corners.
  SkinFrameCut(main_.get(), Canvas, ::Rect(at.X, at.Y, at.X + 20, at.Y + 23), Rect, 4, true);
}

void TTeThemeLuna::DrawSpeedButtonChevron(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, bool Flat,
                                          bool Down) {
  DrawSpeedButton(Canvas, Rect, State, Flat, Down);
  // Chevron rows are 3 apart from 311, with 12 more when Down. A pressed Down chevron uses y =
  // 311+6+12 = 329. The chevron is drawn even when DrawSpeedButton drew no face.
  const int32_t y = 311 + 3 * StateRow(State) + (Down ? 12 : 0);
  const TRect at = CentredBox(Rect, 6, 3);
  main_->DrawRect(Canvas, at.Left, at.Top, ::Rect(60, y, 66, y + 3), true);
}

void TTeThemeLuna::DrawSpinButton(TCanvas* Canvas, const TRect& Rect, TTeDrawState State, uint8_t) {
  // Cells are 14×14 and 14 rows apart from 278, with a 3-pixel margin. The direction argument does
  // not change the face.
  const int32_t y = 278 + 14 * StateRow(State);
  SkinFrameCut(main_.get(), Canvas, ::Rect(132, y, 146, y + 14), Rect, 3, true);
}

// ============================================================================ status bar

namespace {
constexpr TRect kStatusStrip = {60, 331, 128, 346};
}  // namespace

void TTeThemeLuna::DrawStatusBar(TCanvas* Canvas, const TRect& Rect) {
  // The 68×15 strip is stretched over the whole bar.
  main_->StretchDraw(Canvas, Rect, kStatusStrip, false);
}

void TTeThemeLuna::DrawSizeGrip(TCanvas* Canvas, const TRect& Rect) {
  // The 16×17 grip cell is stretched to Rect, with transparency.
  main_->StretchDraw(Canvas, Rect, ::Rect(69, 279, 85, 296), true);
}

// The strip under a panel spans the whole bar, which a panel reaches only through a status bar of
// the themed controls; without one the separator alone is drawn.
void TTeThemeLuna::DrawStatusPanel(TCanvas* Canvas, const TRect& Rect, TTeStatusPanel* Panel) {
  // A panel of a bar lies on the strip stretched over the whole bar.
  if (TTeCustomStatusBar* bar = Panel ? Panel->GetStatusBar() : nullptr)
    main_->StretchDraw(Canvas, ::Rect(0, 0, bar->Width(), bar->Height()), ::Rect(60, 331, 128, 346), false);
  // The separator is a 3-pixel strip at the panel's right edge, stretched to the panel's height.
  main_->StretchDraw(Canvas, ::Rect(Rect.Right - 3, Rect.Top, Rect.Right, Rect.Bottom),
                     ::Rect(60, 348, 63, 363), true);
}

// ============================================================================ parts no control asks for

void TTeThemeLuna::DrawTrackBarThumb(TCanvas* Canvas, const TRect& Rect, bool Vertical, uint8_t PointerKind,
                                     TTeDrawState State) {
  int32_t r;
  // Unlike StateRow, focused has its own row here (3), and disabled moves to row 4.
  switch (State) {
    case kdsHot: r = 1; break;
    case kdsPressed: r = 2; break;
    case kdsFocused: r = 3; break;
    case kdsDisabled: r = 4; break;
    default: r = 0; break;
  }
  TRect cell;
  int32_t step;
  switch (PointerKind) {
    // Step is the distance between state cells. A horizontal kind-1 thumb when pressed moves down
    // 110, to Rect(129, 206, 140, 228). Kinds above 2 draw nothing.
    case 0: cell = Vertical ? ::Rect(75, 128, 97, 139) : ::Rect(80, 100, 91, 123), step = 43; break;
    case 1: cell = Vertical ? ::Rect(153, 96, 175, 107) : ::Rect(129, 96, 140, 118), step = 55; break;
    case 2: cell = Vertical ? ::Rect(152, 78, 174, 89) : ::Rect(129, 67, 140, 89), step = 55; break;
    default: return;
  }
  // The cell is drawn at natural size at Rect's top-left, not fitted to Rect.
  second_->DrawRect(Canvas, Rect.Left, Rect.Top, Moved(cell, 0, step * r), true);
}

void TTeThemeLuna::DrawTrackBarChannel(TCanvas* Canvas, const TRect& Rect, const TRect& SelRect) {
  FillRectColor(Canvas, Rect, GetColor(kckWindow));
  // The 3D frame uses system button colours, not the theme's shifted ones.
  DrawFrame3D(Canvas, Rect, clBtnShadow, clBtnHighlight);
  // With an empty selection, only the channel is drawn.
  if (SelRect.IsEmpty()) return;
  TRect s = SelRect;
  Inset(s);
  FillRectColor(Canvas, s, 0x0021C321);  // the unshifted green
}

void TTeThemeLuna::DrawProgressBarFrame(TCanvas* Canvas, const TRect& Rect) {
  // A rounded frame of radius 3 comes first, then the window fill inside it.
  DrawRoundRectFrame(Canvas, Rect, 3, GetColor(kckFrame));
  TRect r = Rect;
  Inset(r);
  FillRectColor(Canvas, r, GetColor(kckWindow));
}

void TTeThemeLuna::DrawProgressBar(TCanvas* Canvas, const TRect& Rect, const TRect& BarRect, bool Vertical,
                                   bool Smooth) {
  // Blocks take the pressed colour.
  DrawProgressBlocks(Canvas, Rect, BarRect, Vertical, Smooth, GetColor(kckPressed));
}

void TTeThemeLuna::DrawPanel(TCanvas* Canvas, const TRect& Rect, bool, uint8_t) {
  const TColor window = GetColor(kckWindow), frame = GetColor(kckFrame);
  FillRoundRect(Canvas, Rect, 6, window);
  DrawRoundRectFrame(Canvas, Rect, 6, frame);
  TRect r = Rect;
  // A second frame starts 20 pixels below the top. The fill inside it is raised 3 pixels so it
  // reaches back toward the frame's top line.
  r.Top += 20;
  DrawFrameRect(Canvas, r, frame);
  Inset(r);
  r.Top -= 3;
  FillRectColor(Canvas, r, window);
}

void TTeThemeLuna::DrawPanelCaption(TCanvas* Canvas, const TRect& Rect, const WideString& Text) {
  const TRect& R = Rect;
  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetColor(GetColor(kckFrame));
  // The bottom line is drawn in the frame colour. The gradient above it is painted in three bands,
  // and the first row is shortened by one pixel at each end.
  Canvas->MoveTo(R.Left, R.Bottom);
  Canvas->LineTo(R.Right, R.Bottom);
  const TColor light = GetColor(kckPanelCaptionLight), dark = GetColor(kckPanelCaptionDark);
  FillGradient(Canvas, ::Rect(R.Left + 1, R.Top, R.Right - 1, R.Top + 1), light, dark, false);
  FillGradient(Canvas, ::Rect(R.Left, R.Top + 1, R.Right, R.Top + 2), light, dark, false);
  FillGradient(Canvas, ::Rect(R.Left, R.Top + 2, R.Right, R.Bottom), light, dark, false);
  SetThemeFont(this, Canvas, kfkPanelCaption);
  Canvas->GetFont()->SetColor(GetColor(kckPanelCaptionText));
  Canvas->GetBrush()->SetStyle(bsClear);
  // Text is inset 5 pixels on each side and left-aligned over the clear brush.
  DrawText(Canvas, Text, ::Rect(R.Left + 5, R.Top, R.Right - 5, R.Bottom), kTextLeft);
}

void TTeThemeLuna::DrawPanelButton(TCanvas* Canvas, const TRect& Rect, uint8_t Kind, TTeDrawState State,
                                   bool ArrowDown) {
  // Columns are 17 apart: normal 134, hot 151, pressed 168. Rows are 66 for kind 1, 49 for kind 0
  // with ArrowDown, and 32 otherwise. A hot kind-0 arrow-down button reads (151, 49, 168, 66).
  const int32_t x = State == kdsPressed ? 168 : State == kdsHot ? 151 : 134;
  const int32_t y = Kind == 1 ? 66 : ArrowDown && Kind == 0 ? 49 : 32;
  main_->DrawRect(Canvas, Rect.Left, Rect.Top, ::Rect(x, y, x + 17, y + 17), true);
}

void TTeThemeLuna::DrawFlatFace(TCanvas* Canvas, const TRect& Rect) {
  FillRectColor(Canvas, Rect, GetColor(kckFace));
}

void TTeThemeLuna::DrawBarFace(TCanvas* Canvas, const TRect& Rect) {
  FillRectColor(Canvas, Rect, GetColor(kckFace));
}

void TTeThemeLuna::DrawGripBand(TCanvas* Canvas, const TRect& Rect, const TRect& BandRect) {
  const TColor face = GetColor(kckFace);
  FillRectColor(Canvas, Rect, face);
  // The band rect is tiled with a 10×6 cell over the raised face.
  RaisedRing(Canvas, Rect, face, 50);
  main_->TileDraw(Canvas, BandRect, ::Rect(119, 58, 129, 64), true);
}

void TTeThemeLuna::DrawStateCell(TCanvas* Canvas, const TRect& Rect, uint8_t Flags) {
  // Flag 4 takes precedence and draws a face frame grown outward. Otherwise 2 gives pressed, 1
  // gives hot and neither gives window, so Flags 3 draws pressed.
  if (Flags & 4) {
    TRect r = Rect;
    Inset(r, -1);
    FillRectColor(Canvas, r, GetColor(kckFace));
    DrawFrameRect(Canvas, r, GetColor(kckPopupSelected));
    return;
  }
  FillRectColor(Canvas, Rect, GetColor((Flags & 2) ? kckPressed : (Flags & 1) ? kckHot : kckWindow));
}

void TTeThemeLuna::DrawSelectionCell(TCanvas* Canvas, const TRect& Rect, bool Active, bool) {
  // Active cells take the hot colour, inactive ones the face colour.
  FillRectColor(Canvas, Rect, GetColor(Active ? kckHot : kckFace));
}

void TTeThemeLuna::DrawStateButton(TCanvas* Canvas, const TRect& Rect, uint8_t, uint8_t State) {
  int32_t y;
  // States 1 and 5 share row 137, and 3 and 4 share row 119. Others use 101. Each 18×18 cell is a
  // nine-grid with 4-pixel margins.
  switch (State) {
    case 1:
    case 5: y = 137; break;
    case 2: y = 155; break;
    case 3:
    case 4: y = 119; break;
    default: y = 101; break;
  }
  second_->DrawNineGrid(Canvas, Rect, ::Rect(103, y, 121, y + 18), 4, 4, 4, 4, true, false);
}
