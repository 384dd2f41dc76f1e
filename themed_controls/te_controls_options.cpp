// Option classes and the message component: the small persistent settings of skinned windows and
// popup menus (translucency, shadow, edge snapping, mouse dragging, show animation), the
// component that holds the look of message boxes, and the classic thumb boxes of scroll bars.
// Setters store only changed values and clamp silently.
//
// Sections: published types / blending and shadow / gravitation, dragging and animation / look
// options / message component / box painters.
#include "platform/runtime/MathUtils.h"
#include "themed_controls/te_controls.h"

namespace {

// The component that GlobalMessage returns. SetGlobal and CreateGlobalMessage set it, and the
// destructor of that component clears it.
TTeCustomMessage* g_globalMessage = nullptr;

// Source when it is of Target's class (or derived from it), else nullptr.
template <class T>
T* SameClass(const T* Target, TPersistent* Source) {
  // Accepts a Source whose class is Target's own class or one derived from it. Example: a
  // TTeLookOptions target accepts a TTeFormOptions source, but a TTeFormOptions target rejects a
  // plain TTeLookOptions. A null Source also gives nullptr.
  return Source && Source->ClassType().InheritsFrom(Target->ClassType()) ? static_cast<T*>(Source) : nullptr;
}

}  // namespace

// ============================================================================ published types

PL_ENUM_NAMES(TTeFormDragMode, "kfdmBorder", "kfdmFullDrag")
PL_ENUM_NAMES(TTeDirection, "kdNone", "kdNoRotate", "kdRotate90", "kdRotate180", "kdRotate270")
PL_ENUM_NAMES(TkeEffect, "keRandomSelect", "keFade", "keDiagonal", "keDown", "keIn", "keOut", "keRectIn",
              "keRectOut", "kePixel", "kePixelLine", "keDiamondIn", "keDiamondOut", "keSmoothDiagonal",
              "keSmoothRectIn", "keSmoothRectOut")
PL_ENUM_NAMES(TTeBorderIcon, "kbiClose", "kbiSystemMenu", "kbiMinimize", "kbiMaximize", "kbiHelp",
              "kbiRollup", "kbiTray")

const TClassInfo& TTeBlending::ClassInfo() {
  using C = TTeBlending;
  // The default of 150 lies inside the 0..255 range that SetValue keeps.
  static const TClassInfo info = TClassInfo::Of<C, TPersistent>("TTeBlending")
                                     .Prop("Enabled", &C::GetEnabled, &C::SetEnabled)
                                     .Default(false)
                                     .Prop("Value", &C::GetValue, &C::SetValue)
                                     .Default(150);
  return info;
}

const TClassInfo& TTeShadow::ClassInfo() {
  using C = TTeShadow;
  // The default size of 4 is positive and below the cap of 20 that SetSize applies, so an enabled
  // shadow with it is accepted.
  static const TClassInfo info = TClassInfo::Of<C, TPersistent>("TTeShadow")
                                     .Prop("Enabled", &C::GetEnabled, &C::SetEnabled)
                                     .Default(false)
                                     .Prop("Size", &C::GetSize, &C::SetSize)
                                     .Default(4);
  return info;
}

const TClassInfo& TTeGravitation::ClassInfo() {
  using C = TTeGravitation;
  // The default size of 20 lies inside the 1..50 range of SetSize.
  static const TClassInfo info = TClassInfo::Of<C, TPersistent>("TTeGravitation")
                                     .Prop("Enabled", &C::GetEnabled, &C::SetEnabled)
                                     .Default(true)
                                     .Prop("Size", &C::GetSize, &C::SetSize)
                                     .Default(20);
  return info;
}

const TClassInfo& TTeDragging::ClassInfo() {
  using C = TTeDragging;
  // These three are bound to public fields with no setter, so streamed values are neither clamped
  // nor announced by an event.
  static const TClassInfo info = TClassInfo::Of<C, TPersistent>("TTeDragging")
                                     .Prop("Moveable", &C::Moveable)
                                     .Default(true)
                                     .Prop("Sizeable", &C::Sizeable)
                                     .Default(true)
                                     .Prop("DragMode", &C::DragMode)
                                     .Default(kfdmFullDrag);
  return info;
}

const TClassInfo& TTeAnimation::ClassInfo() {
  using C = TTeAnimation;
  // Enabled, Effect and Direction are plain fields. Time, Resolution and TileCount go through
  // setters that clamp to 50..9000, 1..10 and 1..20, and the defaults lie inside these ranges.
  static const TClassInfo info = TClassInfo::Of<C, TPersistent>("TTeAnimation")
                                     .Prop("Enabled", &C::Enabled)
                                     .Default(false)
                                     .Prop("Time", &C::GetTime, &C::SetTime)
                                     .Default(400)
                                     .Prop("Resolution", &C::GetResolution, &C::SetResolution)
                                     .Default(1)
                                     .Prop("TileCount", &C::GetTileCount, &C::SetTileCount)
                                     .Default(1)
                                     .Prop("Effect", &C::Effect)
                                     .Default(keFade)
                                     .Prop("Direction", &C::Direction)
                                     .Default(kdNone);
  return info;
}

const TClassInfo& TTeLookOptions::ClassInfo() {
  using C = TTeLookOptions;
  // Sub-objects are published through setters that copy into the owned object rather than
  // replacing it.
  static const TClassInfo info = TClassInfo::Of<C, TPersistent>("TTeLookOptions")
                                     .Object("Blending", &C::GetBlending, &C::SetBlending)
                                     .Object("Shadow", &C::GetShadow, &C::SetShadow)
                                     .Object("Animation", &C::GetAnimation, &C::SetAnimation);
  return info;
}

const TClassInfo& TTePopupMenuOptions::ClassInfo() {
  // Adds no properties of its own and streams only the three inherited sub-objects.
  static const TClassInfo info = TClassInfo::Of<TTePopupMenuOptions, TTeLookOptions>("TTePopupMenuOptions");
  return info;
}

const TClassInfo& TTeFormOptions::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TTeFormOptions, TTeLookOptions>("TTeFormOptions");
  return info;
}

const TClassInfo& TTeCustomMessage::ClassInfo() {
  using C = TTeCustomMessage;
  // Border icons default to the close button and the system menu.
  static const TClassInfo info = TClassInfo::Of<C, TComponent>("TTeCustomMessage")
                                     .Object("Animation", &C::GetAnimation, &C::SetAnimation)
                                     .Object("Blending", &C::GetBlending, &C::SetBlending)
                                     .Object("Shadow", &C::GetShadow, &C::SetShadow)
                                     .Object("Dragging", &C::GetDragging, &C::SetDragging)
                                     .Prop("BorderIcons", &C::BorderIcons)
                                     .Default(TTeBorderIcons{kbiClose, kbiSystemMenu})
                                     .Prop("Position", &C::Position)
                                     .Default(poScreenCenter)
                                     .Object("MessageFont", &C::GetMessageFont, &C::SetMessageFont)
                                     .Object("ButtonFont", &C::GetButtonFont, &C::SetButtonFont)
                                     .Prop("ShowButtonGlyph", &C::ShowButtonGlyph)
                                     .Default(true)
                                     .Prop("ShowIconImage", &C::ShowIconImage)
                                     .Default(true)
                                     .Prop("ShowHints", &C::ShowHints)
                                     .Default(false)
                                     .Prop("Global", &C::GetGlobal, &C::SetGlobal)
                                     .Default(false);
  return info;
}

void RegisterOptionClasses() {
  // The group box, label and message component are not in this list; only the option classes are.
  RegisterClasses({&TTeBlending::ClassInfo(), &TTeShadow::ClassInfo(), &TTeGravitation::ClassInfo(),
                   &TTeDragging::ClassInfo(), &TTeFormOptions::ClassInfo(), &TTePopupMenuOptions::ClassInfo(),
                   &TTeAnimation::ClassInfo()});
}

// ============================================================================ blending and shadow

void TTeBlending::Assign(TPersistent* Source) {
  auto* s = SameClass(this, Source);
  // Any other source goes to the base Assign.
  if (!s) return TPersistent::Assign(Source);
  // Fields are copied directly, bypassing the setters' clamping, and a single OnChange follows.
  enabled_ = s->enabled_;
  value_ = s->value_;
  Reserved = s->Reserved;
  OnChange(this);
}

void TTeBlending::SetEnabled(bool Value) {
  if (enabled_ == Value) return;
  enabled_ = Value;
  OnChange(this);
}

void TTeBlending::SetValue(int32_t Value) {
  if (value_ == Value) return;
  // Example: SetValue(-20) stores 0, and SetValue(300) stores 255.
  value_ = EnsureRange(Value, 0, 255);
  OnChange(this);
}

void TTeShadow::Assign(TPersistent* Source) {
  auto* s = SameClass(this, Source);
  if (!s) return TPersistent::Assign(Source);
  enabled_ = s->enabled_;
  size_ = s->size_;
  OnChange(this);
}

void TTeShadow::SetEnabled(bool Value) {
  // Enabling is refused while size_ is zero or below. Together with SetSize this keeps every
  // enabled shadow at a positive size.
  if (enabled_ == Value || (Value && size_ <= 0)) return;
  enabled_ = Value;
  OnChange(this);
}

void TTeShadow::SetSize(int32_t Value) {
  if (size_ == Value) return;
  // Only the upper bound is clamped. Example: SetSize(30) stores 20, while SetSize(-3) stores -3
  // and turns the shadow off.
  size_ = Min(Value, 20);
  if (size_ <= 0) enabled_ = false;
  OnChange(this);
}

// ============================================================================ gravitation, dragging and
// animation

void TTeGravitation::Assign(TPersistent* Source) {
  // Unlike blending and shadow, gravitation raises no OnChange on Assign or in its setters.
  auto* s = SameClass(this, Source);
  if (!s) return TPersistent::Assign(Source);
  enabled_ = s->enabled_;
  size_ = s->size_;
  Reserved = s->Reserved;
}

void TTeGravitation::SetEnabled(bool Value) { enabled_ = Value; }

// Example: SetSize(0) stores 1, and SetSize(80) stores 50.
void TTeGravitation::SetSize(int32_t Value) { size_ = EnsureRange(Value, 1, 50); }

void TTeDragging::Assign(TPersistent* Source) {
  auto* s = SameClass(this, Source);
  if (!s) return TPersistent::Assign(Source);
  Moveable = s->Moveable;
  Sizeable = s->Sizeable;
  DragMode = s->DragMode;
}

void TTeAnimation::Assign(TPersistent* Source) {
  auto* s = SameClass(this, Source);
  if (!s) return TPersistent::Assign(Source);
  // The stored values are copied as they are, so the setters' ranges are not applied again.
  Enabled = s->Enabled;
  time_ = s->time_;
  resolution_ = s->resolution_;
  tileCount_ = s->tileCount_;
  Effect = s->Effect;
  Direction = s->Direction;
}

void TTeAnimation::SetTime(int32_t Value) { time_ = EnsureRange(Value, 50, 9000); }

void TTeAnimation::SetResolution(int32_t Value) { resolution_ = EnsureRange(Value, 1, 10); }

void TTeAnimation::SetTileCount(int32_t Value) { tileCount_ = EnsureRange(Value, 1, 20); }

// ============================================================================ look options

TTeLookOptions::TTeLookOptions()
    : blending_(std::make_unique<TTeBlending>()),
      shadow_(std::make_unique<TTeShadow>()),
      animation_(std::make_unique<TTeAnimation>()) {}

// The three sub-objects are held by unique_ptr members and freed with it.
TTeLookOptions::~TTeLookOptions() = default;

void TTeLookOptions::Assign(TPersistent* Source) {
  auto* s = SameClass(this, Source);
  if (!s) return TPersistent::Assign(Source);
  // Each sub-object's Assign may raise its own OnChange; one more follows for the whole set.
  blending_->Assign(s->blending_.get());
  shadow_->Assign(s->shadow_.get());
  animation_->Assign(s->animation_.get());
  OnChange(this);
}

void TTeLookOptions::SetBlending(TTeBlending* Value) {
  // Copies Value's settings into the owned object; the caller keeps Value.
  blending_->Assign(Value);
  OnChange(this);
}

void TTeLookOptions::SetShadow(TTeShadow* Value) {
  shadow_->Assign(Value);
  OnChange(this);
}

void TTeLookOptions::SetAnimation(TTeAnimation* Value) {
  animation_->Assign(Value);
  OnChange(this);
}

// ============================================================================ message component

TTeCustomMessage::TTeCustomMessage(TComponent* AOwner)
    : TComponent(AOwner),
      animation_(std::make_unique<TTeAnimation>()),
      blending_(std::make_unique<TTeBlending>()),
      shadow_(std::make_unique<TTeShadow>()),
      dragging_(std::make_unique<TTeDragging>()),
      messageFont_(std::make_unique<TFont>()),
      buttonFont_(std::make_unique<TFont>()) {}

TTeCustomMessage::~TTeCustomMessage() {
  // Keeps GlobalMessage from returning a freed component.
  if (g_globalMessage == this) g_globalMessage = nullptr;
}

void TTeCustomMessage::SetGlobal(bool Value) {
  if (global_ == Value) return;
  global_ = Value;
  // When this is not yet the global component, the current one, if any, is freed first; its
  // destructor clears g_globalMessage before this takes its place. A delete of nullptr does
  // nothing.
  if (g_globalMessage != this) {
    delete g_globalMessage;  // its destructor clears the reference
    g_globalMessage = this;
  }
}

// Each factory returns a new object created with AOwner as its owner.
TTeCustomButton* TTeCustomMessage::CreateButton(TComponent* AOwner) { return new TTeCustomButton(AOwner); }
TTeCustomLabel* TTeCustomMessage::CreateLabel(TComponent* AOwner) { return new TTeCustomLabel(AOwner); }
TTeCustomCheckBox* TTeCustomMessage::CreateCheckBox(TComponent* AOwner) { return new TTeCustomCheckBox(AOwner); }
// The themed edit comes later: until then nullptr.
TTeCustomEdit* TTeCustomMessage::CreateEdit(TComponent*) { return nullptr; }
// Builds the form with AOwner as its owner, like the other factories.
TTeCustomForm* TTeCustomMessage::CreateForm(TComponent* AOwner) { return new TTeCustomForm(AOwner); }

TTeCustomMessage* GlobalMessage() { return g_globalMessage; }

void CreateGlobalMessage() {
  // Made only when none exists and Application is there, with Application as the owner.
  if (!g_globalMessage && Application) g_globalMessage = new TTeCustomMessage(Application);
}

void FreeGlobalMessage() {
  // Frees only a global component owned by Application, such as the one CreateGlobalMessage made.
  // One made global through SetGlobal with another owner is left alone.
  if (g_globalMessage && Application && g_globalMessage->Owner() == Application) delete g_globalMessage;
}

// ============================================================================ box painters

void DrawRaisedBox(TCanvas* Canvas, const TRect& R) {
  FillRectColor(Canvas, R, clBtnFace);
  // The inner frame is inset by one pixel, and the outer frame is drawn at R, giving a two-pixel
  // raised edge. Example: R {0,0,16,16} puts the inner frame at {1,1,15,15}.
  DrawFrame3D(Canvas, {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, clBtnHighlight, clBtnShadow);
  DrawFrame3D(Canvas, R, cl3DLight, cl3DDkShadow);
}

void DrawFlatBox(TCanvas* Canvas, const TRect& R) {
  FillRectColor(Canvas, R, clBtnFace);
  // A single shadow-coloured outline at R, with no 3D edge.
  DrawFrameRectXY(Canvas, R.Left, R.Top, R.Right, R.Bottom, clBtnShadow);
}
