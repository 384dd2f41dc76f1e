// The themed form frame.
//
// Sections: engine and refresh / geometry / hit test / painting.
#include "themes/ksthemeforms.h"

#include <algorithm>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_menus.h"
#include "themes/ksthemeitems.h"

namespace {
// Constructing this file-scope object registers the class during static initialization, before any
// form is created.
struct TFormsUnit {
  TFormsUnit() { RegisterClass(TTeThemeForm::ClassInfo()); }
};
const TFormsUnit formsUnit;

// The frame part each caption button answers to.
TTeFormHit PartOf(TTeBorderIcon Icon) {
  switch (Icon) {
    case kbiClose: return kfhClose;
    case kbiHelp: return kfhHelp;
    case kbiMinimize: return kfhMinimize;
    case kbiMaximize: return kfhMaximize;
    case kbiRollup: return kfhRollup;
    case kbiTray: return kfhTray;
    // kbiSystemMenu and any icon not listed map to the system-menu part; PaintThemedButton
    // compares the part with HoverCode and DownCode to decide hot and pressed.
    default: return kfhSysMenu;
  }
}
}  // namespace

// ============================================================================ engine and refresh

const TClassInfo& TTeThemeForm::ClassInfo() {
  using C = TTeThemeForm;
  // The static local builds the table once, on first call: MenuBar is published as an object, and
  // ThemeEngine and Version as properties, on top of TTeCustomForm's.
  static const TClassInfo info = TClassInfo::Of<C, TTeCustomForm>("TTeThemeForm")
                                     .Object("MenuBar", &C::GetMenuBar, &C::SetMenuBar)
                                     .Prop("ThemeEngine", &C::GetThemeEngine, &C::SetThemeEngine)
                                     .Prop("Version", &C::GetVersion, &C::SetVersion);
  return info;
}

TTeThemeForm::TTeThemeForm(TComponent* AOwner) : TTeThemed(AOwner) { SetActive(true); }

// True once loading has finished and before destruction begins; UpdateFrame and UpdateControls do
// nothing outside this window, so repaint requests made during streaming or teardown are dropped.
bool TTeThemeForm::Settled() const {
  const auto state = ComponentState();
  return !state.Contains(csLoading) && !state.Contains(csDestroying);
}

void TTeThemeForm::SetThemeEngine(TTeThemeEngine* Value) {
  TTeThemed::SetThemeEngine(Value);
  // The engine is stored first in every case; the repaint steps are skipped while destroying or
  // when no form is attached, because both go through the attached form.
  if (ComponentState().Contains(csDestroying) || !GetForm()) return;
  RefreshFrame();
  UpdateControls();
}

// The order is frame data first, then the nonclient redraw and form invalidation, then every
// control's repaint.
void TTeThemeForm::RefreshThemedFrame() {
  RefreshFrame();
  UpdateFrame();
  UpdateControls();
}

void TTeThemeForm::UpdateFrame() {
  if (!Settled()) return;
  TCustomForm* form = GetForm();
  if (!form) {
    // Without an attached form, the only thing done is to invalidate the owner, and only when the
    // owner is a form; the nonclient redraw and the theme's BiDi mode both need an attached form.
    if (auto* owner = dynamic_cast<TCustomForm*>(Owner())) owner->Invalidate();
    return;
  }
  RedrawNonClient();
  form->Invalidate();
  if (GetThemeEngine() && GetThemeEngine()->GetTheme()) GetThemeEngine()->GetTheme()->SetBiDiMode(form->GetBiDiMode());
}

void TTeThemeForm::UpdateControls() {
  if (!Settled()) return;
  TComponent* form = GetForm();
  // Falls back to the owner when no form is attached; every component owned by that form that is a
  // TControl is invalidated.
  if (!form) form = dynamic_cast<TCustomForm*>(Owner());
  if (!form) return;
  for (int32_t i = 0; i < form->ComponentCount(); ++i)
    if (auto* control = dynamic_cast<TControl*>(form->Components(i))) control->Invalidate();
}

void TTeThemeForm::Loaded() {
  TTeCustomForm::Loaded();
  UpdateControls();
}

TTeCustomItem* TTeThemeForm::CreateItem(TComponent* AOwner) {
  // An unthemed form gets the base item; a themed item takes this form's engine, which
  // SetThemeEngine also hands to every item below it.
  if (!IsThemed()) return TTeCustomForm::CreateItem(AOwner);
  auto* item = new TTeThemeItem(AOwner);
  TTeThemeItem::SetThemeEngine(item, GetThemeEngine());
  return item;
}

// ============================================================================ geometry

bool TTeThemeForm::OwnFrame() { return IsThemed() && !(IsMDIChild() && GetWindowState() == kwsMaximized); }

HRGN TTeThemeForm::CreateRegion() {
  // A frame the theme does not own keeps the base region; otherwise the theme shapes it from the
  // full window size and the border style.
  if (!OwnFrame()) return TTeCustomForm::CreateRegion();
  return Theme()->CreateFormRegion(WindowWidth(), WindowHeight(), GetBorderStyle());
}

void TTeThemeForm::GetBorderRect(TRect& Rect) {
  // The result is the area inside the frame. For example, with frame border 4, caption height 26
  // and a 300x200 window, Rect is (4, 26, 296, 196). Any border style other than kbsStandard and
  // kbsNone uses the tool-window metrics.
  if (!OwnFrame() || GetBorderStyle() == kbsNone) return TTeCustomForm::GetBorderRect(Rect);
  TTeTheme* t = Theme();
  const int32_t w = WindowWidth(), h = WindowHeight();
  if (GetBorderStyle() == kbsStandard) {
    const int32_t b = t->GetMetric(kmkFrameBorder);
    Rect = ::Rect(b, t->GetMetric(kmkCaptionHeight), w - b, h - b);
  } else {
    const int32_t b = t->GetMetric(kmkToolFrameBorder);
    Rect = ::Rect(b, t->GetMetric(kmkToolCaptionHeight), w - b, h - b);
  }
}

void TTeThemeForm::GetButtonRect(TTeBorderIcon Kind, TRect& Rect) {
  if (!IsThemed()) return TTeCustomForm::GetButtonRect(Kind, Rect);
  Rect = TRect{};
  // Rect starts empty, so an icon past kbiTray or missing from BorderIcons yields width 0;
  // PaintThemedButton skips such icons.
  if (Kind > kbiTray || !GetBorderIcons().Contains(Kind)) return;
  TTeTheme* t = Theme();
  auto M = [t](TTeMetricKind k) { return t->GetMetric(k); };
  const int32_t w = WindowWidth();
  const TTeBorderStyle style = GetBorderStyle();
  // This is the caption strip, which lies inside the frame border for standard and tool windows;
  // any other style gets an empty strip.
  const TRect area = style == kbsStandard      ? ::Rect(M(kmkFrameBorder), M(kmkFrameBorder), w - M(kmkFrameBorder),
                                                        M(kmkCaptionHeight))
                     : style == kbsToolWindow ? ::Rect(M(kmkToolFrameBorder), M(kmkToolFrameBorder),
                                                        w - M(kmkToolFrameBorder), M(kmkToolCaptionHeight))
                                               : ::Rect(0, 0, w, 0);
  if (Kind == kbiSystemMenu) {
    // A square at the strip's left, with the strip height as its side. For example, a strip from
    // y=4 to y=26 gives a 22-pixel square.
    Rect = ::Rect(area.Left, area.Top, area.Left + area.Height(), area.Bottom);
    return;
  }
  const bool tool = style == kbsToolWindow;
  const int32_t bw = tool ? M(kmkToolButtonWidth) : M(kmkCaptionButtonWidth);
  const int32_t bh = tool ? M(kmkToolButtonHeight) : M(kmkCaptionButtonHeight);
  const int32_t top = tool ? M(kmkToolCaptionTop) : M(kmkCaptionTop);
  // x starts at the rightmost slot: the window width, minus the caption indent, minus one button
  // width.
  int32_t x = tool ? w - M(kmkToolCaptionIndent) - bw : w - M(kmkCaptionIndent) - bw;
  const TTeWindowState state = GetWindowState();
  const bool minimized = state == kwsMinimized;
  struct Slot {
    TTeBorderIcon icon;
    bool shown;
  };
  // The slots are listed from right to left. A slot hidden by state or tool style gives its own
  // icon an empty rect but takes no room, so the buttons after it move right to close the gap.
  // Tool windows show only Close, and minimized forms show Close and Minimize. Help is also hidden
  // while the form is rolled up.
  const Slot order[] = {{kbiClose, true},
                        {kbiMaximize, !tool && !minimized},
                        {kbiMinimize, !tool},
                        {kbiRollup, !tool && !minimized},
                        {kbiTray, !tool && !minimized},
                        {kbiHelp, !tool && !minimized && state != kwsRollup}};
  for (const Slot& s : order) {
    if (!s.shown || !GetBorderIcons().Contains(s.icon)) {
      if (s.icon == Kind) return;
      continue;
    }
    if (s.icon == Kind) {
      Rect = ::Rect(x, top, x + bw, top + bh);
      return;
    }
    // Each placed button moves the next slot left by one width plus the spacing. For example, with
    // w=300, indent 6, width 20 and spacing 2: Close is at 274, Maximize at 252 and Minimize at
    // 230.
    x -= bw + M(kmkCaptionButtonSpacing);
  }
}

void TTeThemeForm::GetMaximizedRect(TRect& Rect) {
  if (!IsThemed() || IsMDIChild()) return TTeCustomForm::GetMaximizedRect(Rect);
  // A stay-on-top form starts from a fixed rect at the origin rather than the work area; in both
  // cases the monitor clip below bounds it.
  if (GetStayOnTop()) {
    Rect = ::Rect(0, 0, 10000, 10000);
  } else {
    RECT r{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    Rect = r;
  }
  if (TCustomForm* form = GetForm())
    if (TMonitor* monitor = form->Monitor()) {
      const TRect m = ::Rect(monitor->Left(), monitor->Top(), monitor->Left() + monitor->Width(),
                             monitor->Top() + monitor->Height());
      // The rect is intersected with the form's monitor bounds. An inverted result becomes
      // all-zero, while a zero-width result is kept as is.
      Rect = ::Rect(std::max(Rect.Left, m.Left), std::max(Rect.Top, m.Top), std::min(Rect.Right, m.Right),
                    std::min(Rect.Bottom, m.Bottom));
      if (Rect.Right < Rect.Left || Rect.Bottom < Rect.Top) Rect = TRect{};
    }
}

// ============================================================================ hit test

TTeFormHit TTeThemeForm::HitTest(int32_t X, int32_t Y) {
  TTeFormHit code = TTeCustomForm::HitTest(X, Y);
  if (!IsThemed()) return code;
  // Only the three top sizing codes are reconsidered; all other codes, and every unthemed result,
  // pass through from the base unchanged.
  if (code != kfhTop && code != kfhTopLeft && code != kfhTopRight) return code;
  TRect b;
  GetBorderRect(b);
  const int32_t border =
      Theme()->GetMetric(GetBorderStyle() == kbsToolWindow ? kmkToolFrameBorder : kmkFrameBorder);
  // Below the theme's border the top band belongs to the caption.
  if (X > b.Left && X < b.Right && Y > border) return kfhCaption;
  // Points within the theme's border height from the top, or on the left or right edge of the
  // border rect's span, keep the sizing code. For example, with border 4, Y=4 still sizes, while
  // Y=5 at mid-width becomes caption.
  return code;
}

// ============================================================================ painting

void TTeThemeForm::PaintClientBackground() {
  if (!IsThemed()) return TTeCustomForm::PaintClientBackground();
  // The whole client rect is filled with the theme's face color in place of the base background.
  FillRectColor(GetCanvas(), GetClientSizeRect(), Theme()->GetColor(kckFace));
}

void TTeThemeForm::PaintThemedCaption(TCanvas* Canvas, const TRect& CaptionText) {
  TCustomForm* form = GetForm();
  // Nothing is drawn without an attached form, because the BiDi text flags come from it.
  if (!form) return;
  TTeTheme* t = Theme();
  const bool tool = GetBorderStyle() == kbsToolWindow;
  const TTeFontKind kind = tool ? kfkToolCaption : kfkCaption;
  TFont* font = Canvas->GetFont();
  // The form's caption font is copied first, and then only name, size and style are replaced by
  // the theme's, so every other font attribute comes from the form.
  font->Assign(tool ? FormSmallCaptionFont() : FormCaptionFont());
  font->SetName(t->GetFontName(kind));
  font->SetSize(t->GetFontSize(kind));
  font->SetStyle(t->GetFontStyle(kind));

  TRect tr = CaptionText;
  // A standard frame with a system menu skips a square, the height of the caption text rect, at
  // its left.
  if (!tool && GetBorderIcons().Contains(kbiSystemMenu)) tr.Left += CaptionText.Height();
  const int32_t m5 = t->GetMetric(kmkCaptionButtonWidth);
  int32_t room;
  // room is the width left for text after caption buttons are reserved: one tool button, two when
  // minimized, and otherwise four, plus Help, plus Rollup and Tray unless the theme's name is "XP
  // ThemeAPI". For example, width 300, left 30 and button width 20 give 190, or 170 with Help.
  if (tool) {
    room = WindowWidth() - tr.Left - t->GetMetric(kmkToolButtonWidth);
  } else if (GetWindowState() == kwsMinimized) {
    room = WindowWidth() - tr.Left - 2 * m5;
  } else {
    room = WindowWidth() - tr.Left - 4 * m5;
    if (GetBorderIcons().Contains(kbiHelp)) room -= m5;
    if (t->GetName() != "XP ThemeAPI") {
      if (GetBorderIcons().Contains(kbiRollup)) room -= m5;
      if (GetBorderIcons().Contains(kbiTray)) room -= m5;
    }
  }
  // The canvas must hold a valid handle and selected font before ShortenText measures the caption
  // against room with that handle.
  Canvas->RequiredState({csHandleValid, csFontValid});
  const WideString text = ShortenText(Canvas->GetHandle(), GetCaption(), room);
  const UINT flags = UINT(form->DrawTextBiDiModeFlags(DT_VCENTER | DT_SINGLELINE));
  // With a shadow, the rect moves one pixel right and down for the shadow pass, and the final
  // shift brings the text back to the original spot. Without a shadow, the rect moves one pixel
  // down, so the text lands one pixel left of the original.
  if (t->CaptionTextShadow()) {
    tr = ::Rect(tr.Left + 1, tr.Top + 1, tr.Right + 1, tr.Bottom + 1);
    const TColor shadow = t->GetColor(kckCaptionTextShadow);
    // The shadow is drawn only for a theme color other than -1 on an active frame; when the active
    // text is near black (every channel below 20), clBtnShadow replaces the theme's shadow color.
    if (shadow != -1 && FrameActive()) {
      const auto text3 = uint32_t(ColorToRGB(t->GetColor(kckActiveCaptionText)));
      const bool dark = (text3 & 0xFF) < 20 && ((text3 >> 8) & 0xFF) < 20 && ((text3 >> 16) & 0xFF) < 20;
      font->SetColor(dark ? clBtnShadow : shadow);
      TRect r = tr;
      DrawWideText(Canvas, text, r, flags);
    }
  } else {
    tr = ::Rect(tr.Left, tr.Top + 1, tr.Right, tr.Bottom + 1);
  }
  font->SetColor(t->GetColor(FrameActive() ? kckActiveCaptionText : kckInactiveCaptionText));
  tr = ::Rect(tr.Left - 1, tr.Top - 1, tr.Right - 1, tr.Bottom - 1);
  DrawWideText(Canvas, text, tr, flags);
}

void TTeThemeForm::PaintThemedButton(TCanvas* Canvas, TTeBorderIcon Icon) {
  TRect r;
  GetButtonRect(Icon, r);
  // An empty rect means GetButtonRect ruled the icon out.
  if (r.Width() == 0) return;
  // The system menu icon is drawn by the base painter, never hot and never pressed.
  if (Icon == kbiSystemMenu) return TTeCustomForm::PaintCaptionButton(Canvas, r, Icon, false, false);
  const TTeWindowState state = GetWindowState();
  TTeCaptionButtonKind kind;
  switch (Icon) {
    // Minimize shows Restore while minimized, Maximize shows Restore while maximized, and Rollup
    // shows Rolldown while rolled up; any other icon draws as Close.
    case kbiMinimize: kind = state == kwsMinimized ? kcbRestore : kcbMinimize; break;
    case kbiMaximize: kind = state == kwsMaximized ? kcbRestore : kcbMaximize; break;
    case kbiHelp: kind = kcbHelp; break;
    case kbiRollup: kind = state == kwsRollup ? kcbRolldown : kcbRollup; break;
    case kbiTray: kind = kcbTray; break;
    default: kind = kcbClose; break;
  }
  const TTeFormHit part = PartOf(Icon);
  const bool hot = HoverCode() == part && !IsDragging();
  // Pressed only while the left button is held and both the press and the pointer are on this
  // part, so moving off the button releases its pressed look.
  const bool pressed = ButtonState().Contains(ssLeft) && DownCode() == part && HoverCode() == part;
  Theme()->DrawCaptionButton(Canvas, r, kind, hot, pressed, FrameActive(), GetBorderStyle());
}

void TTeThemeForm::PaintNonClient(TCanvas* Canvas) {
  if (!OwnFrame()) return TTeCustomForm::PaintNonClient(Canvas);
  TTeTheme* t = Theme();
  const int32_t w = WindowWidth(), h = WindowHeight();
  const TTeBorderStyle style = GetBorderStyle();
  // The caption text rect depends on the style: tool windows get 4 extra pixels of left indent,
  // and other styles get an empty rect whose zero bottom makes the band 0.
  const TRect ct = style == kbsStandard ? ::Rect(t->GetMetric(kmkCaptionIndent), t->GetMetric(kmkCaptionTop),
                                                 w - t->GetMetric(kmkCaptionIndent), t->GetMetric(kmkCaptionHeight))
                   : style == kbsToolWindow
                       ? ::Rect(t->GetMetric(kmkToolCaptionIndent) + 4, t->GetMetric(kmkToolCaptionTop),
                                w - t->GetMetric(kmkToolCaptionIndent), t->GetMetric(kmkToolCaptionHeight))
                       : ::Rect(0, 0, w, 0);
  const int32_t band = ct.Bottom;
  TRect border;
  GetBorderRect(border);

  // Close is painted for every style; tool windows stop there. For other styles, each icon in
  // BorderIcons is painted, and GetButtonRect drops those the window state hides.
  auto captionAndButtons = [&](TCanvas* C) {
    PaintThemedCaption(C, ct);
    PaintThemedButton(C, kbiClose);
    if (style == kbsToolWindow) return;
    for (TTeBorderIcon icon : {kbiSystemMenu, kbiMinimize, kbiMaximize, kbiHelp, kbiRollup, kbiTray})
      if (GetBorderIcons().Contains(icon)) PaintThemedButton(C, icon);
  };
  // Any performance setting other than ksfpNoBuffer, or an empty band or width, paints everything
  // straight onto Canvas; the bitmap path needs a positive size.
  if (GetPerformance() != ksfpNoBuffer || band <= 0 || w <= 0) {
    t->DrawCaption(Canvas, w, h, border, FrameActive(), style);
    captionAndButtons(Canvas);
    return;
  }
  // Unbuffered: the frame below the caption band straight on the window, the band through a
  // bitmap of its own so that text and buttons never flicker over the fill.
  HDC dc = Canvas->GetHandle();
  const int saved = SaveDC(dc);
  // The band is clipped out, so this pass paints only the frame below it; SaveDC and RestoreDC put
  // the previous clip back.
  ExcludeClipRect(dc, 0, 0, w, band);
  t->DrawCaption(Canvas, w, h, border, FrameActive(), style);
  RestoreDC(dc, saved);
  TTeBitmap bandBitmap;
  bandBitmap.SetSize(w, band);
  TCanvas bandCanvas;
  bandCanvas.SetHandle(bandBitmap.DC());
  // The caption is drawn again into the band bitmap with the full window size, so its top rows
  // match the window. Text and buttons go on top, and the bitmap is copied to (0,0) in one step.
  t->DrawCaption(&bandCanvas, w, h, border, FrameActive(), style);
  captionAndButtons(&bandCanvas);
  bandCanvas.SetHandle(nullptr);
  bandBitmap.Draw(Canvas, 0, 0, false);
}
