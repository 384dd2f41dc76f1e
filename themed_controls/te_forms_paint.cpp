// Form skin: painting the frame, the caption and its buttons, the shadow, the translucent frame,
// the client background and the show animation; the caption glyphs.
//
// Sections: caption glyphs / helpers / frame / caption / client background / background capture
// and show animation.
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Resources.h"
#include "platform/os/user/User.h"
#include "platform/ui/ImgList.h"
#include "themed_controls/te_forms.h"
#include "themed_controls/te_winxp.h"

// ============================================================================ caption glyphs

namespace {

// The caption glyphs, 16 x 16, black on the magenta key colour.
struct TFormPicture {
  const char* Name;
  std::array<const char*, 16> Rows;
};

const TFormPicture kFormPictures[] = {
    {"TE_FORM_CLOSE",
     {"................", "................", "................", "................", "....##....##....",
      ".....##..##.....", "......####......", ".......##.......", "......####......", ".....##..##.....",
      "....##....##....", "................", "................", "................", "................",
      "................"}},
    {"TE_FORM_MINIMIZE",
     {"................", "................", "................", "................", "................",
      "................", "................", "................", "................", "................",
      "....######......", "....######......", "................", "................", "................",
      "................"}},
    {"TE_FORM_MAXIMIZE",
     {"................", "................", "................", "...#########....", "...#########....",
      "...#.......#....", "...#.......#....", "...#.......#....", "...#.......#....", "...#.......#....",
      "...#.......#....", "...#########....", "................", "................", "................",
      "................"}},
    {"TE_FORM_RESTORE",
     {"................", "................", "................", ".....######.....", ".....######.....",
      ".....#....#.....", "...######.#.....", "...######.#.....", "...#....###.....", "...#....#.......",
      "...#....#.......", "...######.......", "................", "................", "................",
      "................"}},
    {"TE_FORM_ROLLUP",
     {"................", "................", "................", "................", "................",
      ".......##.......", "......####......", ".....######.....", "....########....", "...##########...",
      "................", "................", "................", "................", "................",
      "................"}},
    {"TE_FORM_TRAY",
     {"................", "................", "................", "................", "................",
      "................", "................", "................", "................", "................",
      "......####......", ".....######.....", ".....######.....", "......####......", "................",
      "................"}},
};

constexpr uint32_t kFormGlyphKey = 0xFF00FF;

std::vector<uint8_t> FormGlyphDib(const TFormPicture& p) {
  return MakeDib24(16, 16, [&](int32_t x, int32_t y) { return p.Rows[size_t(y)][x] == '#' ? 0 : kFormGlyphKey; });
}

struct TFormGlyphResources {
  std::vector<std::vector<uint8_t>> Bytes;
  std::vector<TResourceRegistration> Registrations;
  TFormGlyphResources() {
    Bytes.reserve(std::size(kFormPictures));
    for (const TFormPicture& p : kFormPictures) {
      Bytes.push_back(FormGlyphDib(p));
      Registrations.emplace_back(RT_BITMAP, p.Name, Bytes.back().data(), Bytes.back().size());
    }
  }
};
const TFormGlyphResources kFormGlyphResources;

TCustomImageList* g_formGlyphs = nullptr;

}  // namespace

TCustomImageList* FormGlyphs() {
  if (g_formGlyphs) return g_formGlyphs;
  auto* list = new TCustomImageList(nullptr);
  list->SetWidth(16);
  list->SetHeight(16);
  list->DrawingStyle = dsNormal;
  list->Masked = true;
  for (const TFormPicture& p : kFormPictures) {
    TBitmap bitmap;
    bitmap.LoadFromResourceName(nullptr, p.Name);
    list->AddMasked(&bitmap, TColor(kFormGlyphKey));
  }
  g_formGlyphs = list;
  return list;
}

void FreeFormGlyphs() {
  delete g_formGlyphs;
  g_formGlyphs = nullptr;
}

// ============================================================================ helpers

namespace {

// Puts a canvas on a DC for a while and gives it its previous DC back.
class TCanvasOn {
 public:
  TCanvasOn(TCanvas* Canvas, HDC DC)
      : canvas_(Canvas), old_(Canvas->HandleAllocated() ? Canvas->GetHandle() : nullptr) {
    Canvas->SetHandle(DC);
  }
  ~TCanvasOn() { canvas_->SetHandle(old_); }
  TCanvasOn(const TCanvasOn&) = delete;
  TCanvasOn& operator=(const TCanvasOn&) = delete;

 private:
  TCanvas* canvas_;
  HDC old_;
};

// Soft end of a shadow band at one corner of R: three rings from faint to full.
enum TFadeCorner { kTopRight, kBottomLeft, kBottomRight };

void FadeShadow(TTeBitmap* Target, TRect R, TFadeCorner Corner) {
  auto cornerPixel = [&](uint8_t Alpha) {
    const int32_t x = Corner == kBottomLeft ? R.Left : R.Right - 1;
    const int32_t y = Corner == kTopRight ? R.Top : R.Bottom - 1;
    Target->SetAlphaRect(Alpha, ::Rect(x, y, x + 1, y + 1));
  };
  auto shrink = [&] {
    if (Corner == kBottomLeft)
      ++R.Left;
    else
      --R.Right;
    if (Corner == kTopRight)
      ++R.Top;
    else
      --R.Bottom;
  };
  const TTePixel rgb = ShadowPixel & 0x00FFFFFF;
  Target->FillRect(R, rgb | (8u << 24));
  cornerPixel(8);
  shrink();
  Target->FillRect(R, rgb | (58u << 24));
  cornerPixel(8);
  shrink();
  Target->FillRect(R, rgb | (108u << 24));
  cornerPixel(58);
  shrink();
  Target->FillRect(R, ShadowPixel);
}

// The visual-style "Window" class drawn over R, when the styles are active.
void DrawWindowPart(HWND Wnd, HDC DC, int Part, int State, const TRect& R) {
  const TTeVisualStyleApi& api = VisualStyleApi();
  if (!api.OpenThemeData || !api.DrawThemeBackground) return;
  HTHEME theme = api.OpenThemeData(Wnd, u"Window");
  if (!theme) return;
  RECT r = R;
  api.DrawThemeBackground(theme, DC, Part, State, &r, nullptr);
  api.CloseThemeData(theme);
}

}  // namespace

TCanvas* TTeCustomForm::GetCanvas() {
  HDC current = canvas_->HandleAllocated() ? canvas_->GetHandle() : nullptr;
  // A painter has put the canvas on its own target for the moment.
  if (current && current != canvasDC_) return canvas_.get();
  TWinControl* c = GetControl();
  if (c && c->HandleAllocated() && (c->Handle() != canvasWnd_ || !canvasDC_)) {
    if (canvasDC_ && IsWindow(canvasWnd_)) ReleaseDC(canvasWnd_, canvasDC_);
    canvasWnd_ = c->Handle();
    canvasDC_ = GetDC(canvasWnd_);
    canvas_->SetHandle(canvasDC_);
  }
  return canvas_.get();
}

// ============================================================================ frame

void TTeCustomForm::PaintShadow(TTeBitmap* Target) {
  const int32_t s = shadow_->GetSize(), w = width_, h = height_, fw = fullWidth_, fh = fullHeight_;
  TRect b;
  GetBorderRect(b);
  TWinControl* c = GetControl();
  if (c && GetWindowRgn(c->Handle(), nullptr) != ERROR) {
    // The shadow shows through the shaped corners of the caption.
    Target->FillRect(::Rect(s, s, w, b.Top), ShadowPixel);
    Target->FillRect(::Rect(s, s, b.Left, h), ShadowPixel);
    Target->DrawUnder(background_.get(), s, s, ::Rect(s, s, w, b.Top));
    Target->DrawUnder(background_.get(), s, s, ::Rect(s, s, b.Left, h));
  }
  Target->FillRect(::Rect(b.Right, 0, fw, s), ClearPixel);
  FadeShadow(Target, ::Rect(b.Right, s, fw, b.Bottom), kTopRight);
  Target->DrawUnder(background_.get(), b.Right, 0, ::Rect(b.Right, 0, fw, fh));
  Target->FillRect(::Rect(0, b.Bottom, s, fh), ClearPixel);
  FadeShadow(Target, ::Rect(s, b.Bottom, w, fh), kBottomLeft);
  Target->DrawUnder(background_.get(), 0, b.Bottom, ::Rect(0, b.Bottom, b.Right, fh));
  const TRect corner = ::Rect(b.Right, b.Bottom, fw, fh);
  FadeShadow(Target, corner, kBottomRight);
  Target->DrawUnder(background_.get(), corner.Left, corner.Top, corner);
}

void TTeCustomForm::RedrawNonClient(HRGN) {
  TWinControl* control = GetControl();
  if (!control || (IsMDIChild() && windowState_ == kwsMaximized)) return;
  TRect b;
  GetBorderRect(b);
  const bool shadow = shadow_->GetEnabled() && shadow_->GetSize() > 0;
  if (b == GetClientSizeRect() && !shadow) return;
  if (fullWidth_ <= 0 || fullHeight_ <= 0 || !paintingEnabled_) return;
  const bool blended = blending_->GetEnabled();
  HWND wnd = control->Handle();

  std::unique_ptr<TTeBitmap> temporary;
  TTeBitmap* target = nullptr;
  if (animating_ && animationFrame_) {
    target = animationFrame_.get();
  } else if (performance_ == ksfpSharedBuffer) {
    target = SharedPaintBuffer();
    if (target->Empty()) target->SetSize(SharedPaintBufferSize().cx, SharedPaintBufferSize().cy);
  } else if (performance_ == ksfpPersistentBuffer) {
    if (!persistentBuffer_) persistentBuffer_ = std::make_unique<TTeBitmap>();
    if (persistentBuffer_->Width() < fullWidth_ || persistentBuffer_->Height() < fullHeight_)
      persistentBuffer_->SetSize(fullWidth_, fullHeight_);
    target = persistentBuffer_.get();
  } else if (performance_ == ksfpDoubleBuffer || shadow || blended) {
    temporary = std::make_unique<TTeBitmap>();
    temporary->SetSize(fullWidth_, fullHeight_);
    target = temporary.get();
  }
  HDC windowDC = target ? nullptr : GetWindowDC(wnd);
  HDC dc = target ? target->DC() : windowDC;
  if (!dc) return;
  TCanvas canvas;
  canvas.SetHandle(dc);
  const int saved = SaveDC(dc);
  try {
    if (shadow && target) PaintShadow(target);
    ExcludeClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
    if (blended && target) {
      target->UseAlpha = true;
      PaintNonClient(&canvas);
      const auto alpha = uint8_t(blending_->GetValue() & 0xFF);
      const TRect bands[] = {::Rect(0, 0, width_, b.Top), ::Rect(0, b.Bottom, width_, height_),
                             ::Rect(0, b.Top, b.Left, b.Bottom), ::Rect(b.Right, b.Top, width_, b.Bottom)};
      for (const TRect& band : bands) {
        target->SetAlphaRect(alpha, band);
        target->DrawUnder(background_.get(), band.Left, band.Top, band);
      }
      target->UseAlpha = false;
    } else {
      PaintNonClient(&canvas);
    }
    if (target && !animating_) {
      HDC out = GetWindowDC(wnd);
      target->DrawRectToDC(out, 0, 0, ::Rect(0, 0, fullWidth_, b.Top), false);
      target->DrawRectToDC(out, b.Left, b.Bottom, ::Rect(b.Left, b.Bottom, b.Right, fullHeight_), false);
      target->DrawRectToDC(out, 0, b.Top, ::Rect(0, b.Top, b.Left, fullHeight_), false);
      target->DrawRectToDC(out, b.Right, b.Top, ::Rect(b.Right, b.Top, fullWidth_, fullHeight_), false);
      ReleaseDC(wnd, out);
    }
  } catch (...) {
    if (target) target->UseAlpha = false;
    RestoreDC(dc, saved);
    canvas.SetHandle(nullptr);
    if (windowDC) ReleaseDC(wnd, windowDC);
    throw;
  }
  RestoreDC(dc, saved);
  canvas.SetHandle(nullptr);
  if (windowDC) ReleaseDC(wnd, windowDC);
}

void TTeCustomForm::PaintNonClient(TCanvas* Canvas) {
  if (borderStyle_ == kbsNone && !(shadow_->GetEnabled() && shadow_->GetSize() > 0)) return;
  TRect b;
  GetBorderRect(b);
  TRect r = ::Rect(0, 0, width_, height_);
  HDC dc = Canvas->GetHandle();
  TWinControl* control = GetControl();
  HWND wnd = control ? control->Handle() : nullptr;
  const bool styled = VisualStylesActive();
  const TRect captionBand = ::Rect(styled ? 0 : 2, styled ? 0 : 2, styled ? width_ : width_ - 2, b.Top);
  // The caption band through a bitmap of its own: the part most prone to flicker.
  auto caption = [&](const std::function<void(TCanvas*)>& Paint) {
    if (performance_ != ksfpNoBuffer) return Paint(Canvas);
    if (RectIsEmpty(captionBand)) return;
    if (!captionBuffer_) captionBuffer_ = std::make_unique<TTeBitmap>();
    TTeBitmap& band = *captionBuffer_;
    if (band.Width() < width_ || band.Height() < b.Top) band.SetSize(width_, b.Top);
    TCanvas bandCanvas;
    bandCanvas.SetHandle(band.DC());
    Paint(&bandCanvas);
    bandCanvas.SetHandle(nullptr);
    band.DrawRectToDC(dc, captionBand.Left, captionBand.Top, captionBand, false);
  };
  if (!styled) {
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
    InflateRect(&r, -2, -2);
    FillRectColor(Canvas, ::Rect(r.Left, b.Top, b.Left, r.Bottom), clBtnFace);
    FillRectColor(Canvas, ::Rect(b.Right, b.Top, r.Right, r.Bottom), clBtnFace);
    FillRectColor(Canvas, ::Rect(r.Left, b.Bottom, r.Right, r.Bottom), clBtnFace);
    caption([&](TCanvas* C) {
      // The face shows only around the caption's gradient, which covers the rest.
      const int32_t f = FormMetrics().FrameWidth;
      FillRectColor(C, ::Rect(captionBand.Left, captionBand.Top, captionBand.Right, f), clBtnFace);
      FillRectColor(C, ::Rect(captionBand.Left, f, b.Left, b.Top), clBtnFace);
      FillRectColor(C, ::Rect(b.Right, f, captionBand.Right, b.Top), clBtnFace);
      PaintCaption(C);
    });
    return;
  }
  const int state = frameActive_ ? 1 : 2;
  const bool tool = borderStyle_ == kbsToolWindow;
  DrawWindowPart(wnd, dc, tool ? WP_SMALLFRAMELEFT : WP_FRAMELEFT, state, ::Rect(0, b.Top, b.Left, b.Bottom));
  DrawWindowPart(wnd, dc, tool ? WP_SMALLFRAMERIGHT : WP_FRAMERIGHT, state, ::Rect(b.Right, b.Top, width_, b.Bottom));
  DrawWindowPart(wnd, dc, tool ? WP_SMALLFRAMEBOTTOM : WP_FRAMEBOTTOM, state, ::Rect(0, b.Bottom, width_, height_));
  caption([&](TCanvas* C) {
    DrawWindowPart(wnd, C->GetHandle(), tool ? WP_SMALLCAPTION : WP_CAPTION, state, ::Rect(0, 0, width_, b.Top));
    PaintCaption(C);
  });
}

// ============================================================================ caption

void TTeCustomForm::PaintCaption(TCanvas* Canvas) {
  TRect b;
  GetBorderRect(b);
  const TTeFormMetrics& m = FormMetrics();
  const TRect cr = ::Rect(b.Left, m.FrameWidth, b.Right, b.Top);
  const bool tool = borderStyle_ == kbsToolWindow;
  Canvas->GetFont()->Assign(tool ? FormSmallCaptionFont() : FormCaptionFont());
  int32_t room;
  if (tool) {
    room = width_ - cr.Left - 2 * GetSystemMetrics(SM_CYSMCAPTION);
  } else {
    int32_t n = 1;
    for (TTeBorderIcon icon : {kbiClose, kbiMaximize, kbiMinimize, kbiHelp, kbiRollup, kbiTray})
      n += borderIcons_.Contains(icon) ? 1 : 0;
    room = width_ - cr.Left - n * GetSystemMetrics(SM_CYSIZE);
  }
  Canvas->RequiredState({csHandleValid, csFontValid});
  const WideString text = ShortenText(Canvas->GetHandle(), caption_, room);
  TRect textRect = cr;
  if (!tool && borderIcons_.Contains(kbiSystemMenu)) textRect.Left += cr.Height();
  textRect.Left += 2;
  textRect.Right -= 2;
  TCustomForm* form = GetForm();
  const UINT flags = DT_SINGLELINE | DT_VCENTER;
  if (!VisualStylesActive()) {
    PaintCaptionGradient(Canvas, cr);
    if (form) {
      Canvas->GetFont()->SetColor(frameActive_ ? clCaptionText : clInactiveCaptionText);
      Canvas->GetBrush()->SetStyle(bsClear);
      DrawWideText(Canvas, text, textRect, flags);
    }
  } else {
    const TTeVisualStyleApi& api = VisualStyleApi();
    HWND wnd = form ? form->Handle() : nullptr;
    HTHEME theme = api.OpenThemeData ? api.OpenThemeData(wnd, u"Window") : nullptr;
    TColor color = clCaptionText;
    if (!frameActive_ && theme && api.GetThemeSysColor)
      color = TColor(api.GetThemeSysColor(theme, COLOR_INACTIVECAPTIONTEXT));
    else if (!frameActive_)
      color = clInactiveCaptionText;
    if (theme && api.DrawThemeText) {
      RECT r = textRect;
      api.DrawThemeText(theme, Canvas->GetHandle(), WP_CAPTION, frameActive_ ? 1 : 2,
                        reinterpret_cast<LPCWSTR>(text.c_str()), int(text.size()), flags, 0, &r);
    }
    if (theme) api.CloseThemeData(theme);
    Canvas->GetFont()->SetColor(color);
    Canvas->GetBrush()->SetStyle(bsClear);
    DrawWideText(Canvas, text, textRect, flags);
  }
  static constexpr std::pair<TTeBorderIcon, TTeFormHit> kOrder[] = {
      {kbiClose, kfhClose}, {kbiSystemMenu, kfhSysMenu}, {kbiMinimize, kfhMinimize}, {kbiMaximize, kfhMaximize},
      {kbiRollup, kfhRollup}, {kbiTray, kfhTray},        {kbiHelp, kfhHelp}};
  for (const auto& [kind, code] : kOrder) {
    if (!borderIcons_.Contains(kind)) continue;
    if (tool && kind != kbiClose) break;
    TRect r;
    GetButtonRect(kind, r);
    const bool own = kind != kbiSystemMenu;
    const bool pressed = own && buttonState_.Contains(ssLeft) && downCode_ == code && hoverCode_ == code;
    const bool hot = own && hoverCode_ == code && !dragging_flag_;
    PaintCaptionButton(Canvas, r, kind, pressed, hot);
  }
}

// The gradient has 256 bands: drawn once into a bitmap of its own and copied from there while
// its size and colours stay the same.
void TTeCustomForm::PaintCaptionGradient(TCanvas* Canvas, const TRect& R) {
  if (RectIsEmpty(R)) return;
  const TColor from = TColor(ColorToRGB(frameActive_ ? clActiveCaption : clInactiveCaption));
  const TColor to = TColor(ColorToRGB(frameActive_ ? clGradientActiveCaption : clGradientInactiveCaption));
  if (!captionGradient_) captionGradient_ = std::make_unique<TTeBitmap>();
  TTeBitmap& g = *captionGradient_;
  if (g.Width() != R.Width() || g.Height() != R.Height() || from != gradientFrom_ || to != gradientTo_) {
    g.SetSize(R.Width(), R.Height());
    TCanvas canvas;
    canvas.SetHandle(g.DC());
    FillGradient(&canvas, ::Rect(0, 0, R.Width(), R.Height()), from, to, false);
    canvas.SetHandle(nullptr);
    gradientFrom_ = from;
    gradientTo_ = to;
  }
  g.DrawRectToDC(Canvas->GetHandle(), R.Left, R.Top, ::Rect(0, 0, R.Width(), R.Height()), false);
}

void TTeCustomForm::PaintCaptionButton(TCanvas* Canvas, const TRect& Rect, TTeBorderIcon Kind, bool Pressed,
                                       bool Hot) {
  TCustomForm* form = GetForm();
  if (!form || RectIsEmpty(Rect) || (IsMDIChild() && windowState_ == kwsMaximized)) return;
  HDC dc = Canvas->GetHandle();
  if (Kind == kbiSystemMenu) {
    DrawIconCentered(Canvas, Rect, GetSmallIcon());
    return;
  }
  if (VisualStylesActive()) {
    int part = 0;
    switch (Kind) {
      case kbiClose:
        part = WP_CLOSEBUTTON;
        break;
      case kbiMinimize:
        part = windowState_ == kwsMinimized ? WP_RESTOREBUTTON : WP_MINBUTTON;
        break;
      case kbiMaximize:
        part = windowState_ == kwsMaximized ? WP_RESTOREBUTTON : WP_MAXBUTTON;
        break;
      case kbiHelp:
        part = WP_HELPBUTTON;
        break;
      default:
        return;  // the styled frame has no roll-up or tray button
    }
    const int state = !frameActive_ ? 5 : Pressed ? 3 : Hot ? 2 : 1;
    DrawWindowPart(form->Handle(), dc, part, state, Rect);
    return;
  }
  const UINT pushed = Pressed ? DFCS_PUSHED : 0;
  RECT r = Rect;
  switch (Kind) {
    case kbiClose:
      DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE | pushed);
      break;
    case kbiMinimize:
      DrawFrameControl(dc, &r, DFC_CAPTION,
                       (windowState_ == kwsMinimized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMIN) | pushed);
      break;
    case kbiMaximize:
      DrawFrameControl(dc, &r, DFC_CAPTION,
                       (windowState_ == kwsMaximized ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) | pushed);
      break;
    case kbiHelp:
      DrawFrameControl(dc, &r, DFC_CAPTION, DFCS_CAPTIONHELP | pushed);
      break;
    case kbiRollup: {
      DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | pushed);
      TRect t = Rect;
      InflateRect(&t, -4, -5);
      if (!Pressed) OffsetRect(&t, -1, -1);
      const int32_t cx = (t.Left + t.Right) / 2;
      if (windowState_ == kwsRollup)
        FillPolygonColor(Canvas, {{t.Left, t.Top}, {t.Right, t.Top}, {cx, t.Bottom}}, clBlack);
      else
        FillPolygonColor(Canvas, {{t.Left, t.Bottom}, {t.Right, t.Bottom}, {cx, t.Top}}, clBlack);
      break;
    }
    case kbiTray: {
      DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | pushed);
      TRect t = Rect;
      InflateRect(&t, -5, -5);
      OffsetRect(&t, 0, 2);
      if (Pressed) OffsetRect(&t, 1, 1);
      Canvas->GetBrush()->SetStyle(bsSolid);
      Canvas->GetBrush()->SetColor(clBlack);
      Canvas->GetPen()->SetColor(clBlack);
      Canvas->Ellipse(t.Left, t.Top, t.Right, t.Bottom);
      break;
    }
    default:
      break;
  }
}

TIcon* TTeCustomForm::GetSmallIcon() {
  if (smallIcon_) return smallIcon_.get();
  int cx = GetSystemMetrics(SM_CXSMICON), cy = GetSystemMetrics(SM_CYSMICON);
  if (!cx) cx = GetSystemMetrics(SM_CXSIZE);
  if (!cy) cy = GetSystemMetrics(SM_CYSIZE);
  HICON source = nullptr;
  HICON loaded = nullptr;
  if (TCustomForm* form = GetForm(); form && form->GetIcon()->GetHandle())
    source = form->GetIcon()->GetHandle();
  else if (Application && Application->GetIcon()->GetHandle())
    source = Application->GetIcon()->GetHandle();
  else
    source = loaded = LoadIconA(nullptr, IDI_APPLICATION);
  smallIcon_ = std::make_unique<TIcon>();
  if (source) smallIcon_->SetHandle(static_cast<HICON>(CopyImage(source, IMAGE_ICON, cx, cy, 0)));
  if (loaded) DestroyIcon(loaded);
  return smallIcon_.get();
}

// ============================================================================ client background

void TTeCustomForm::DoPaintClientBackground() {
  if (OnPaint && !Loading())
    OnPaint(this);
  else
    PaintClientBackground();
}

void TTeCustomForm::PaintClientBackground() {
  TCustomForm* form = GetForm();
  if (!form) return;
  TCanvas* canvas = canvas_.get();
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(form->GetColor());
  canvas->FillRect(GetClientSizeRect());
}

void TTeCustomForm::WMEraseBkgnd(TMessage& Message) {
  Handled();
  Message.Result = 1;
  TCustomForm* form = GetForm();
  if (form && form->GetFormStyle() == fsMDIForm && Message.LParam) return;
  if (!paintingEnabled_) return;
  auto* request = reinterpret_cast<const TTeEraseRequest*>(Message.LParam);
  // A child asking for the whole background is served like a plain erase.
  if (request && request->Mode == 1) request = nullptr;
  TWinControl* control = GetControl();
  if (!control) return;
  HWND wnd = control->Handle();
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  HDC own = dc ? nullptr : GetDC(wnd);
  try {
    EraseClient(dc ? dc : own, request);
  } catch (...) {
    if (own) ReleaseDC(wnd, own);
    throw;
  }
  if (own) ReleaseDC(wnd, own);
}

void TTeCustomForm::EraseClient(HDC DC, const TTeEraseRequest* Request) {
  TRect b;
  GetBorderRect(b);
  const bool blended = blending_->GetEnabled();
  const auto alpha = uint8_t(blending_->GetValue() & 0xFF);
  if (animating_ && animationFrame_) {
    TCanvasOn on(canvas_.get(), animationFrame_->DC());
    HDC frame = animationFrame_->DC();
    const int saved = SaveDC(frame);
    IntersectClipRect(frame, 0, 0, b.Right, b.Bottom);
    MoveWindowOrg(frame, b.Left, b.Top);
    DoPaintClientBackground();
    RestoreDC(frame, saved);
    if (blended) {
      animationFrame_->SetAlphaRect(alpha, b);
      animationFrame_->DrawUnder(background_.get(), b.Left, b.Top, b);
    }
    return;
  }
  if (performance_ == ksfpNoBuffer && !blended) {
    TCanvasOn on(canvas_.get(), DC);
    DoPaintClientBackground();
    return;
  }
  std::unique_ptr<TTeBitmap> temporary;
  TTeBitmap* target;
  if (performance_ == ksfpSharedBuffer) {
    target = SharedPaintBuffer();
    if (target->Empty()) target->SetSize(SharedPaintBufferSize().cx, SharedPaintBufferSize().cy);
  } else if (performance_ == ksfpPersistentBuffer) {
    if (!persistentBuffer_) persistentBuffer_ = std::make_unique<TTeBitmap>();
    if (persistentBuffer_->Width() < width_ || persistentBuffer_->Height() < height_)
      persistentBuffer_->SetSize(std::max(fullWidth_, width_), std::max(fullHeight_, height_));
    target = persistentBuffer_.get();
  } else {
    temporary = std::make_unique<TTeBitmap>();
    temporary->SetSize(width_, height_);
    target = temporary.get();
  }
  {
    TCanvasOn on(canvas_.get(), target->DC());
    DoPaintClientBackground();
  }
  // The background holds the whole window: the client's pixels lie B.Left, B.Top further on.
  const TRect part = Request ? Request->Bounds : GetClientSizeRect();
  if (blended) {
    target->SetAlphaRect(alpha, part);
    TRect under = part;
    OffsetRect(&under, b.Left, b.Top);
    target->DrawUnder(background_.get(), part.Left, part.Top, under);
  }
  if (Request)
    target->DrawRectToDC(DC, part.Left, part.Top, part, false);
  else
    target->DrawRectToDC(DC, 0, 0, ::Rect(0, 0, width_, height_), false);
}

void TTeCustomForm::PaintClientRect(const TRect& R) {
  TTeEraseRequest request;
  request.Mode = 0;
  request.Bounds = ::Rect(std::max(R.Left, 0), std::max(R.Top, 0), std::min(R.Right, fullWidth_),
                         std::min(R.Bottom, fullHeight_));
  TMessage message{WM_ERASEBKGND, 0, reinterpret_cast<LPARAM>(&request), 0};
  WMEraseBkgnd(message);
}

void TTeCustomForm::WMPaint(TMessage& Message) {
  Handled();
  Message.Result = 0;
  TCustomForm* form = GetForm();
  if (!form) return;
  PAINTSTRUCT ps{};
  HDC dc = reinterpret_cast<HDC>(Message.WParam);
  const bool begun = !dc;
  if (begun) dc = BeginPaint(form->Handle(), &ps);
  TMessage paint{WM_PAINT, WPARAM(dc), 0, 0};
  try {
    form->PaintHandler(paint);
  } catch (...) {
    if (begun) EndPaint(form->Handle(), &ps);
    throw;
  }
  if (begun) EndPaint(form->Handle(), &ps);
}

void TTeCustomForm::WMPaintTo(TMessage& Message) {
  Handled();
  Message.Result = 0;
  auto dc = reinterpret_cast<HDC>(Message.LParam);
  if (!dc) return;
  const int32_t x = int16_t(LOWORD(Message.WParam)), y = int16_t(HIWORD(Message.WParam));
  const bool wasActive = frameActive_;
  frameActive_ = true;
  TCanvasOn on(canvas_.get(), dc);
  try {
    TRect b;
    GetBorderRect(b);
    MoveWindowOrg(dc, x, y);
    PaintNonClient(canvas_.get());
    MoveWindowOrg(dc, -x, -y);
    MoveWindowOrg(dc, x + b.Left, y + b.Top);
    DoPaintClientBackground();
    MoveWindowOrg(dc, -(x + b.Left), -(y + b.Top));
  } catch (...) {
    frameActive_ = wasActive;
    throw;
  }
  frameActive_ = wasActive;
  Message.Result = 1;
}

// ============================================================================ background capture, show animation

void TTeCustomForm::CaptureBackground(const TRect& NewRect) {
  if (!GetControl() || (hasLastCapture_ && NewRect == lastCapture_) || refreshing_) return;
  if (!blending_->GetEnabled() && (windowState_ == kwsMaximized || previousState_ == kwsMaximized)) {
    if (previousState_ == kwsMaximized) previousState_ = kwsNormal;
    return;
  }
  HDC screen = GetDC(nullptr);
  auto fresh = std::make_unique<TTeBitmap>();
  fresh->SetSize(NewRect.Width(), NewRect.Height());
  const TRect overlap = ::Rect(std::max(NewRect.Left, lastCapture_.Left), std::max(NewRect.Top, lastCapture_.Top),
                      std::min(NewRect.Right, lastCapture_.Right), std::min(NewRect.Bottom, lastCapture_.Bottom));
  auto fromScreen = [&](const TRect& R) {
    if (RectIsEmpty(R)) return;
    BitBlt(fresh->DC(), R.Left - NewRect.Left, R.Top - NewRect.Top, R.Width(), R.Height(), screen, R.Left, R.Top,
           SRCCOPY);
  };
  if (!hasLastCapture_ || RectIsEmpty(overlap)) {
    fromScreen(NewRect);
  } else {
    // Where the old window stood the screen shows the window itself: that part comes from the
    // old capture.
    fromScreen(::Rect(NewRect.Left, NewRect.Top, overlap.Left, NewRect.Bottom));
    fromScreen(::Rect(overlap.Left, NewRect.Top, overlap.Right, overlap.Top));
    fromScreen(::Rect(overlap.Right, NewRect.Top, NewRect.Right, NewRect.Bottom));
    fromScreen(::Rect(overlap.Left, overlap.Bottom, overlap.Right, NewRect.Bottom));
    TRect dst = overlap, src = overlap;
    OffsetRect(&dst, -NewRect.Left, -NewRect.Top);
    OffsetRect(&src, -lastCapture_.Left, -lastCapture_.Top);
    background_->StretchDrawTo(fresh.get(), dst, src);
  }
  fresh->SetAlpha(255);
  background_ = std::move(fresh);
  ReleaseDC(nullptr, screen);
  lastCapture_ = NewRect;
  hasLastCapture_ = true;
}

void TTeCustomForm::AnimateShow() {
  TWinControl* control = GetControl();
  if (!animation_->Enabled || !control) return;
  if (Application) Application->ProcessMessages();
  HWND wnd = control->Handle();
  animating_ = true;
  HDC screen = nullptr;
  HRGN region = nullptr, outside = nullptr;
  auto finish = [&] {
    if (region) DeleteObject(region);
    if (outside) DeleteObject(outside);
    if (screen) ReleaseDC(nullptr, screen);
    animating_ = false;
    animationFrame_.reset();
  };
  try {
    animationFrame_ = std::make_unique<TTeBitmap>();
    animationFrame_->SetSize(fullWidth_, fullHeight_);
    hasLastCapture_ = false;
    lastCapture_ = TRect{};
    RECT wr{};
    GetWindowRect(wnd, &wr);
    CaptureBackground(wr);
    const bool wasActive = frameActive_;
    frameActive_ = true;
    try {
      RedrawNonClient();
      SendMessageA(wnd, WM_ERASEBKGND, 0, 0);
    } catch (...) {
      frameActive_ = wasActive;
      throw;
    }
    frameActive_ = wasActive;
    const int32_t s = shadow_->GetEnabled() ? std::max(shadow_->GetSize(), 0) : 0;
    region = CreateRegion();
    if (region && s && windowState_ != kwsMaximized) {
      HRGN copy = CreateRegion();
      if (copy) {
        OffsetRgn(copy, s, s);
        CombineRgn(region, region, copy, RGN_OR);
        DeleteObject(copy);
      }
    }
    outside = CreateRectRgn(0, 0, fullWidth_, fullHeight_);
    if (region) CombineRgn(outside, outside, region, RGN_DIFF);
    TTeBitmap* frame = animationFrame_.get();
    frame->SetAlpha(255);
    frame->MakeColorTransparent(ClearPixel);
    for (int32_t y = 0; y < fullHeight_; ++y)
      for (int32_t x = 0; x < fullWidth_; ++x)
        if ((x <= s || x >= width_ || y <= s || y >= height_) && PtInRegion(outside, x, y))
          *frame->GetPixelPtr(x, y) = ClearPixel;
    TRect b;
    GetBorderRect(b);
    if (TCustomForm* form = GetForm()) {
      HDC fdc = frame->DC();
      MoveWindowOrg(fdc, b.Left, b.Top);
      form->PaintControls(fdc, nullptr);
      for (int32_t i = 0; i < form->ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(form->Controls(i)); child && child->GetVisible())
          child->PaintTo(fdc, child->Left(), child->Top());
      MoveWindowOrg(fdc, -b.Left, -b.Top);
    }
    TPoint at = control->ClientToScreen(TPoint{-b.Left, -b.Top});
    screen = GetDC(nullptr);
    TCanvas canvas;
    canvas.SetHandle(screen);
    RunTransition(&canvas, at.X, at.Y, background_.get(), frame, animation_.get());
    canvas.SetHandle(nullptr);
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
