// Form skin: the model, its defaults, the frame geometry and the non-client messages.
#include "platform/os/user/User.h"
#include "platform/ui/ImgList.h"
#include "themed_controls/te_forms.h"

PL_ENUM_NAMES(TTeBorderStyle, "kbsNone", "kbsStandard", "kbsToolWindow")
PL_ENUM_NAMES(TTeFormPerformance, "ksfpNoBuffer", "ksfpSharedBuffer", "ksfpPersistentBuffer", "ksfpDoubleBuffer")
PL_ENUM_NAMES(TTeWindowState, "kwsNormal", "kwsMaximized", "kwsMinimized", "kwsRollup", "kwsTray")

namespace {
TTeFormMetrics g_formMetrics;
TTeOpenDropDown g_openDropDown;
}  // namespace

const TTeFormMetrics& FormMetrics() { return g_formMetrics; }
void ReadFormMetrics() {}
TFont* FormCaptionFont() { return nullptr; }
TFont* FormSmallCaptionFont() { return nullptr; }
void MakeFormFonts() {}
void FreeFormFonts() {}
TCustomImageList* FormGlyphs() { return nullptr; }
void FreeFormGlyphs() {}

TTeOpenDropDown& OpenDropDown() { return g_openDropDown; }
void CloseOpenDropDown() {
  TTeOpenDropDown was = g_openDropDown;
  g_openDropDown = {};
  if (was.Combo) was.Close(was.Combo);
}
void ForgetOpenDropDown(TWinControl* Combo) {
  if (g_openDropDown.Combo == Combo) g_openDropDown = {};
}

TTeCustomForm* FindFormHook(TControl*) { return nullptr; }

const TClassInfo& TTeCustomForm::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeCustomForm, TTeHook>("TTeCustomForm");
  return info;
}

TTeCustomForm::TTeCustomForm(TComponent* AOwner)
    : TTeHook(AOwner),
      animation_(std::make_unique<TTeAnimation>()),
      blending_(std::make_unique<TTeBlending>()),
      shadow_(std::make_unique<TTeShadow>()),
      gravitation_(std::make_unique<TTeGravitation>()),
      dragging_(std::make_unique<TTeDragging>()),
      systemMenuOptions_(std::make_unique<TTePopupMenuOptions>()),
      trayMenuOptions_(std::make_unique<TTePopupMenuOptions>()),
      constraints_(std::make_unique<TSizeConstraints>(nullptr)),
      canvas_(std::make_unique<TCanvas>()),
      background_(std::make_unique<TTeBitmap>()) {
  paintingEnabled_ = true;
}
TTeCustomForm::~TTeCustomForm() = default;

void TTeCustomForm::AfterMessage(TMessage& Message, bool& Handled) { TTeHook::AfterMessage(Message, Handled); }
void TTeCustomForm::UpdateRegion() {}
HRGN TTeCustomForm::CreateRegion() { return nullptr; }
TTeCustomItem* TTeCustomForm::CreateItem(TComponent*) { return nullptr; }
void TTeCustomForm::GetButtonRect(TTeBorderIcon, TRect& Rect) { Rect = TRect(); }
void TTeCustomForm::GetBorderRect(TRect& Rect) { Rect = TRect(0, 0, width_, height_); }
void TTeCustomForm::GetRollupRect(TRect& Rect) { Rect = TRect(); }
void TTeCustomForm::GetMinimizedRect(TRect& Rect) { Rect = TRect(); }
void TTeCustomForm::GetMaximizedRect(TRect& Rect) { Rect = TRect(); }
void TTeCustomForm::GetMaxTrackSize(TPoint& Size) { Size = TPoint{10000, 10000}; }
void TTeCustomForm::GetMinTrackSize(TPoint& Size) { Size = TPoint{150, 40}; }
void TTeCustomForm::PaintNonClient(TCanvas*) {}
void TTeCustomForm::PaintClientBackground() {}
TTeFormHit TTeCustomForm::HitTest(int32_t, int32_t) { return kfhClient; }

void TTeCustomForm::SetActive(bool Value) { TTeHook::SetActive(Value); }
void TTeCustomForm::SetBorderIcons(TTeBorderIcons Value) { borderIcons_ = Value; }
void TTeCustomForm::SetBorderStyle(TTeBorderStyle Value) { borderStyle_ = Value; }
void TTeCustomForm::SetCaption(const WideString& Value) { caption_ = Value; }
void TTeCustomForm::SetConstraints(TSizeConstraints* Value) { constraints_->Assign(Value); }
void TTeCustomForm::SetMenuBar(TTeCustomMenuBar* Value) { menuBar_ = Value; }
void TTeCustomForm::SetPerformance(TTeFormPerformance Value) { performance_ = Value; }
void TTeCustomForm::SetStayOnTop(bool Value) { stayOnTop_ = Value; }
void TTeCustomForm::SetSystemMenuLink(TPopupMenu* Value) { systemMenuLink_ = Value; }
void TTeCustomForm::SetTrayMenuLink(TPopupMenu* Value) { trayMenuLink_ = Value; }
void TTeCustomForm::SetWindowState(TTeWindowState Value) { windowState_ = Value; }

TCustomForm* TTeCustomForm::GetForm() const { return dynamic_cast<TCustomForm*>(GetControl()); }
TRect TTeCustomForm::GetClientSizeRect() { return TRect(); }
TRect TTeCustomForm::GetWorkArea() { return TRect(); }
TPoint TTeCustomForm::ScreenToWindow(TPoint P) { return P; }
bool TTeCustomForm::IsMDIChild() const { return false; }
bool TTeCustomForm::IsMDIChildMaximized() { return false; }
TCustomForm* TTeCustomForm::GetMDIParent() const { return nullptr; }
TTeCustomForm* TTeCustomForm::GetMDIParentHook() const { return nullptr; }
void TTeCustomForm::RefreshFrame() {}
void TTeCustomForm::SetFormBoundsRect(const TRect&) {}
void TTeCustomForm::InvalidateForm() {}
void TTeCustomForm::FormShortCut(TWMKey&, bool&) {}
void TTeCustomForm::RedrawNonClient(HRGN) {}
void TTeCustomForm::PaintCaption(TCanvas*) {}
void TTeCustomForm::PaintCaptionButton(TCanvas*, const TRect&, TTeBorderIcon, bool, bool) {}
void TTeCustomForm::PaintClientRect(const TRect&) {}
void TTeCustomForm::CaptureBackground(const TRect&) {}
void TTeCustomForm::AnimateShow() {}
TIcon* TTeCustomForm::GetSmallIcon() { return nullptr; }
void TTeCustomForm::MouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TTeCustomForm::MouseMove(TShiftState, int32_t, int32_t) {}
void TTeCustomForm::MouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}
void TTeCustomForm::DrawDragFrame(const TRect&) {}
TRect TTeCustomForm::SnapToWorkArea(const TRect& R) { return R; }
void TTeCustomForm::Maximize() {}
void TTeCustomForm::Minimize() {}
void TTeCustomForm::Restore() {}
void TTeCustomForm::Rollup() {}
void TTeCustomForm::MinimizeToTray() {}
void TTeCustomForm::Close() {}
void TTeCustomForm::ContextHelp() {}
void TTeCustomForm::ShowSystemMenu() {}
void TTeCustomForm::Loaded() { TTeHook::Loaded(); }
void TTeCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TTeHook::Notification(AComponent, Operation);
}
void TTeCustomForm::Dispatch(TMessage& Message) { TTeHook::Dispatch(Message); }
void TTeCustomForm::WMNCCalcSize(TMessage&) {}
void TTeCustomForm::WMNCHitTest(TMessage&) {}
void TTeCustomForm::WMNCActivate(TMessage&) {}
void TTeCustomForm::WMNCPaint(TMessage&) {}
void TTeCustomForm::WMNCMouse(TMessage&) {}
void TTeCustomForm::WMMouseMove(TMessage&) {}
void TTeCustomForm::WMLButtonUp(TMessage&) {}
void TTeCustomForm::WMWindowPosChanging(TMessage&) {}
void TTeCustomForm::WMEraseBkgnd(TMessage&) {}
void TTeCustomForm::WMPaint(TMessage&) {}
void TTeCustomForm::WMPaintTo(TMessage&) {}
void TTeCustomForm::WMActivate(TMessage&) {}
void TTeCustomForm::WMThemeChanged(TMessage&) {}
void TTeCustomForm::DoPaintClientBackground() {}
void TTeCustomForm::WindowStateMessage(TMessage&) {}
void TTeCustomForm::BlendingChanged(TObject*) {}
void TTeCustomForm::ShadowChanged(TObject*) {}
void TTeCustomForm::ConstraintsChanged(TObject*) {}
void TTeCustomForm::PaintFrameTo(TCanvas*, TTeBitmap*) {}
void TTeCustomForm::ClientBackgroundTo(HDC, const TTeEraseRequest*) {}
