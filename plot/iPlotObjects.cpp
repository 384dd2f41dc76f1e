/*
 * Gives plot objects their shared behaviour. Each object holds its plot's rename, remove, insert
 * and change events and raises them when it is inserted, renamed, changed or destroyed. Mouse
 * input arrives through MouseDown, MouseMove and MouseUp, which build an oriented mouse record and
 * dispatch it to overridable hooks before telling the owning host about hits. Layout objects add a
 * placement span within 0 to 100 percent and a rectangle for hit tests, and buttons add press
 * handling with optional auto-repeat. Padded keys turn layer, z-order and start-percent values
 * into strings whose text order follows the numbers for values that fit the width.
 */
#include "plot/iPlotObjects.h"

#include <cmath>

#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/ExtCtrls.h"
#include "widgets/iGPFunctions.h"

namespace {

// Pads the decimal form of Value with leading zeros up to Width, and returns a longer form
// unchanged. For example, 42 at width 6 gives 000042, so keys of equal width sort as text in the
// same order as their numbers.
AnsiString PlotObjectsPadKey(int64_t Value, size_t Width) {
  AnsiString s = IntToStr(Value);
  if (s.size() < Width) s.insert(0, Width - s.size(), '0');
  return s;
}

// Percents of a span: 0..100, and a NaN counts as 0 so that no key or layout meets it.
double PlotObjectsClampPercent(double X) {
  // The test is written negated so that NaN fails it and falls here along with negative values.
  if (!(X >= 0)) return 0;
  if (X > 100) return 100;
  return X;
}

}  // namespace

// ============================================================================================
// class references
// ============================================================================================

bool TiPlotObjectClass::IsInstance(const TObject* Obj) const {
  // False for a null object or for a reference without class info; otherwise the class info
  // decides.
  return Obj != nullptr && Info != nullptr && Info().IsInstance(Obj);
}

// ============================================================================================
// TiPlotObject
// ============================================================================================

const TClassInfo& TiPlotObject::ClassInfo() {
  using O = TiPlotObject;
  // Publishes the persistent properties with their defaults: visible, enabled and popup on, and
  // layer 100. Name has no default.
  static const TClassInfo info = TClassInfo::Of<O, TPersistent>("TiPlotObject")
                                     .Prop("Name", &O::GetName, &O::SetName)
                                     .Prop("Visible", &O::GetVisible, &O::SetVisible)
                                     .Default(true)
                                     .Prop("Enabled", &O::GetEnabled, &O::SetEnabled)
                                     .Default(true)
                                     .Prop("Layer", &O::GetLayer, &O::SetLayer)
                                     .Default(100)
                                     .Prop("PopupEnabled", &O::GetPopupEnabled, &O::SetPopupEnabled)
                                     .Default(true);
  return info;
}

// Stores the four plot events as given; this base constructor does not check them, unlike
// TiPlotManagerObject.
TiPlotObject::TiPlotObject(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                           const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                           const TNotifyEvent& AOnChange)
    : FOwner(AOwner),
      FOnChange(AOnChange),
      FOnRemove(AOnRemove),
      FOnInsert(AOnInsert),
      FOnRename(AOnRename) {}

// The destructor raises the remove notice only if FreeObject has not already done so.
TiPlotObject::~TiPlotObject() { NotifyDestroying(); }

// FRemoveNotified makes the notice fire at most once, whether it comes from FreeObject, from the
// destructor, or from both.
void TiPlotObject::NotifyDestroying() {
  if (FRemoveNotified) return;
  FRemoveNotified = true;
  FOnRemove(this);
  // The base operation: the object is gone, so whatever was laid out around it moves.
  TiPlotObject::DoLayoutChange();
}

// Raises the remove notice before delete, while the object still has its full type, so handlers
// that test the sender's derived type see it. Once the base destructor runs, the object is only a
// TiPlotObject.
void TiPlotObject::FreeObject(TiPlotObject* Obj) {
  if (!Obj) return;
  Obj->NotifyDestroying();
  delete Obj;
}

// Cuts the object off from its plot's remove, layout and change notices; the rename and insert
// events are kept.
void TiPlotObject::Detach() {
  FOnRemove = nullptr;
  FOnLayoutChange = nullptr;
  FOnChange = nullptr;
}

void TiPlotObject::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  DoChange();
}

void TiPlotObject::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  // Disabling drops a held left button and the selection, so a drag does not carry on and a
  // disabled object is not left selected.
  if (!Value) {
    FLeftPressed = false;
    SetSelected(false);
  }
  DoChange();
}

// Stored without a change notice; MakeMouseRecord reads it for every mouse event.
void TiPlotObject::SetXYAxesReverse(bool Value) { FXYAxesReverse = Value; }

void TiPlotObject::DoChange() { FOnChange(this); }

// The layout notice is raised before the general change notice.
void TiPlotObject::DoLayoutChange() {
  FOnLayoutChange(this);
  DoChange();
}

// Default hooks: notices about other objects are ignored, PreparePaint only enables painting, and
// Draw does nothing.
void TiPlotObject::NotifyObjectRemoved(TiPlotObject*) {}
void TiPlotObject::NotifyObjectRenamed(TiPlotObject*) {}
void TiPlotObject::NotifyObjectSelected(TiPlotObject*) {}
void TiPlotObject::PreparePaint() { FPaintEnabled = true; }
void TiPlotObject::Draw(TCanvas*, TColor) {}

// With axes reversed the oriented coordinates swap. X 10 and Y 30 give OrientedX 30 and OrientedY
// 10, while X and Y keep the raw values.
TiMouseRecord TiPlotObject::MakeMouseRecord(int32_t X, int32_t Y, TShiftState Shift) const {
  TiMouseRecord r;
  r.X = X;
  r.Y = Y;
  r.OrientedX = FXYAxesReverse ? Y : X;
  r.OrientedY = FXYAxesReverse ? X : Y;
  r.Shift = Shift;
  return r;
}

void TiPlotObject::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y, int32_t ScreenX,
                             int32_t ScreenY, TPopupMenu* PopupMenu) {
  // A disabled object ignores presses entirely, including the host notice at the end.
  if (!FEnabled) return;
  TiMouseRecord r = MakeMouseRecord(X, Y, Shift);
  r.Button = Button;
  if (Button == mbRight) {
    // The host may cancel the popup. Otherwise the object rebuilds the menu's items, and the host
    // shows the menu at the screen position.
    if (FPopupEnabled) {
      bool cancel = false;
      if (FOwner) FOwner->DoObjectPopupMenu(this, cancel, ScreenX, ScreenY);
      if (!cancel && PopupMenu) {
        BuildPopupMenu(PopupMenu);
        if (FOwner) FOwner->ShowPopupMenu(PopupMenu, ScreenX, ScreenY);
      }
    }
  } else if (Button == mbLeft) {
    FLeftPressed = true;
    LeftDown(r);
  }
  // The host hears of a press by any button that hits the object. The base HitTest is always
  // false, so only kinds that override it produce this notice.
  if (HitTest(r) && FOwner) FOwner->DoObjectMouseDown(this, Button, Shift, X, Y);
}

void TiPlotObject::MouseMove(TiHintData& HintData, TShiftState Shift, int32_t X, int32_t Y, bool DblClick) {
  TiMouseRecord r = MakeMouseRecord(X, Y, Shift);
  r.DblClick = DblClick;
  // While the left button is held, moves are drags; otherwise they are hovers that may fill the
  // hint data. No enabled check is made here.
  if (FLeftPressed)
    LeftDrag(r);
  else
    Hover(r, HintData);
  if (HitTest(r) && FOwner) FOwner->DoObjectMouseMove(this, Shift, X, Y);
}

void TiPlotObject::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TiMouseRecord r = MakeMouseRecord(X, Y, Shift);
  r.Button = Button;
  // LeftUp runs for every button, and before the pressed check. An override that clears the
  // pressed flag itself, as TiPlotButton::LeftUp does, therefore also stops the host's mouse-up
  // notice below.
  LeftUp(r);
  if (!FLeftPressed) return;
  FLeftPressed = false;
  if (HitTest(r) && FOwner) FOwner->DoObjectMouseUp(this, Button, Shift, X, Y);
}

// Base input hooks: nothing is hit, the wheel is not handled, and hover and left-button steps do
// nothing.
bool TiPlotObject::HitTest(const TiMouseRecord&) { return false; }
bool TiPlotObject::MouseWheel(int32_t, TShiftState, TPoint) { return false; }
void TiPlotObject::Hover(const TiMouseRecord&, TiHintData&) {}
void TiPlotObject::LeftDown(const TiMouseRecord&) {}
void TiPlotObject::LeftDrag(const TiMouseRecord&) {}
void TiPlotObject::LeftUp(const TiMouseRecord&) {}

void TiPlotObject::DoSelected() {
  if (FOwner) FOwner->DoObjectGotFocus(this);
}

void TiPlotObject::DoDeselected() {
  if (FOwner) FOwner->DoObjectLostFocus(this);
}

void TiPlotObject::MouseLeave() {}

// The base object has no sub-objects, so it answers with itself and records itself as the current
// one.
TiPlotObject* TiPlotObject::SubObjectAt(int32_t, int32_t) {
  FCurrentSubObject = this;
  return this;
}

// Hands the cursor question to the current sub-object when that is another object; the base object
// itself shows the default cursor.
TCursor TiPlotObject::GetCursor(const TiMouseRecord& MouseRecord) {
  if (FCurrentSubObject == nullptr) FCurrentSubObject = this;
  if (FCurrentSubObject != this) return FCurrentSubObject->GetCursor(MouseRecord);
  return crDefault;
}

void TiPlotObject::KeyDown(WORD&, TShiftState) {}

void TiPlotObject::DoInserted() { FOnInsert(this); }

// Empties the menu, walking from the last item down so that each deletion leaves the indices still
// to visit unchanged.
void TiPlotObject::BuildPopupMenu(TPopupMenu* PopupMenu) {
  if (!PopupMenu) return;
  TMenuItem* items = PopupMenu->Items();
  for (int32_t i = items->Count() - 1; i >= 0; --i) delete items->Items(i);
}

// The old name is kept in FPreviousName before the rename notice, so objects that follow this one
// by name can still match the old name. The rename notice comes before the change notice.
void TiPlotObject::SetName(const AnsiString& Value) {
  if (FName == Value) return;
  FPreviousName = FName;
  FName = Value;
  FOnRename(this);
  DoChange();
}

void TiPlotObject::SetLayer(int32_t Value) { SetIntField(Value, FLayer, &TiPlotObject::DoChange); }

void TiPlotObject::SetPopupEnabled(bool Value) {
  SetBoolField(Value, FPopupEnabled, &TiPlotObject::DoChange);
}

// Order of notices: selection-changed first. Deselecting then tells the host the object lost
// focus; selecting raises the plot's selected event and then tells the host the object got focus.
void TiPlotObject::SetSelected(bool Value) {
  if (FSelected == Value) return;
  FSelected = Value;
  DoSelectionChanged();
  if (!Value) {
    DoDeselected();
  } else {
    FOnSelected(this);
    DoSelected();
  }
}

void TiPlotObject::DoSelectionChanged() { FOnSelectionChanged(this); }

// Without an owner the text is returned untranslated.
AnsiString TiPlotObject::Translate(const AnsiString& Text) const {
  return FOwner ? FOwner->TranslateText(Text) : Text;
}

// Adds nothing when the user cannot edit objects. A click on the item raises the edit-request
// event with this object as sender.
void TiPlotObject::AddEditMenuItem(TPopupMenu* PopupMenu) {
  if (!FUserCanEdit || !PopupMenu) return;
  auto* item = new TMenuItem(PopupMenu);
  item->SetCaption(Translate("Edit..."));
  item->SetVisible(true);
  item->OnClick = TNotifyEvent(this, &TiPlotObject::EditMenuItemClick);
  PopupMenu->Items()->Add(item);
}

void TiPlotObject::EditMenuItemClick(TObject*) { FOnEditRequest(this); }

// Width 6 keeps layer keys in numeric order for layers from 0 to 999999.
AnsiString TiPlotObject::LayerKey() const { return PlotObjectsPadKey(FLayer, 6); }

// The Set*Field helpers share one pattern: an equal value does nothing; otherwise the field is set
// and the given member notice, if any, is called.
void TiPlotObject::SetBoolField(bool Value, bool& Field, TNotify Notify) {
  if (Value == Field) return;
  Field = Value;
  if (Notify) (this->*Notify)();
}

void TiPlotObject::SetIntField(int32_t Value, int32_t& Field, TNotify Notify) {
  if (Value == Field) return;
  Field = Value;
  if (Notify) (this->*Notify)();
}

void TiPlotObject::SetDoubleField(double Value, double& Field, TNotify Notify) {
  // Written as !(Value != Field) so that NaN never counts as equal: storing NaN over NaN still
  // notifies.
  if (!(Value != Field)) return;
  Field = Value;
  if (Notify) (this->*Notify)();
}

void TiPlotObject::SetStringField(const AnsiString& Value, AnsiString& Field, TNotify Notify) {
  if (Value == Field) return;
  Field = Value;
  if (Notify) (this->*Notify)();
}

void TiPlotObject::SetPointerField(void* Value, void*& Field, TNotify Notify) {
  if (Value == Field) return;
  Field = Value;
  if (Notify) (this->*Notify)();
}

// ============================================================================================
// TiPlotManagerObject
// ============================================================================================

const TClassInfo& TiPlotManagerObject::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiPlotManagerObject, TiPlotObject>("TiPlotManagerObject");
  return info;
}

namespace {
// Runs inside the base-class initializer, so the checks happen before TiPlotObject is built. The
// first missing item, tested in the order owner, change, insert, remove, rename, decides the
// message.
TiPlotObjectHost* PlotObjectsCheckedOwner(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                          const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                                          const TNotifyEvent& AOnChange) {
  if (!AOwner) throw Exception("Owner must be assigned");
  if (!AOnChange) throw Exception("OnChange event handler can not be null");
  if (!AOnInsert) throw Exception("OnInsert event handler can not be null");
  if (!AOnRemove) throw Exception("OnRemove event handler can not be null");
  if (!AOnRename) throw Exception("AOnRename event handler can not be null");
  return AOwner;
}
}  // namespace

TiPlotManagerObject::TiPlotManagerObject(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                         const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                                         const TNotifyEvent& AOnChange)
    : TiPlotObject(PlotObjectsCheckedOwner(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange), AOnRename,
                   AOnRemove, AOnInsert, AOnChange) {}

// ============================================================================================
// TiPlotLayoutObject
// ============================================================================================

const TClassInfo& TiPlotLayoutObject::ClassInfo() {
  using L = TiPlotLayoutObject;
  // Publishes the placement properties; no defaults are declared for them.
  static const TClassInfo info = TClassInfo::Of<L, TiPlotManagerObject>("TiPlotLayoutObject")
                                     .Prop("Horizontal", &L::GetHorizontal, &L::SetHorizontal)
                                     .Prop("ZOrder", &L::GetZOrder, &L::SetZOrder)
                                     .Prop("StartPercent", &L::GetStartPercent, &L::SetStartPercent)
                                     .Prop("StopPercent", &L::GetStopPercent, &L::SetStopPercent);
  return info;
}

TiPlotLayoutObject::TiPlotLayoutObject(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                                       const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                                       const TNotifyEvent& AOnChange)
    : TiPlotManagerObject(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange) {
  // The stop percent starts at 100, so a new span reaches the far end.
  FStopPercent = 100;
}

// A half-open test: a point on the left or top edge hits, and a point on the right or bottom edge
// does not.
bool TiPlotLayoutObject::HitTest(const TiMouseRecord& MouseRecord) {
  return MouseRecord.X >= FLayoutRect.Left && MouseRecord.X < FLayoutRect.Right &&
         MouseRecord.Y >= FLayoutRect.Top && MouseRecord.Y < FLayoutRect.Bottom;
}

// The insert notice goes first, so the object is filed before the layout change notice fires.
void TiPlotLayoutObject::DoInserted() {
  TiPlotManagerObject::DoInserted();
  GetOnLayoutChange()(this);
}

bool TiPlotLayoutObject::IsHorizontal() { return FHorizontal; }
bool TiPlotLayoutObject::IsVertical() { return !FHorizontal; }
int32_t TiPlotLayoutObject::RequiredThickness(TCanvas*) { return 0; }
int32_t TiPlotLayoutObject::RequiredEndMargin(TCanvas*) { return 0; }

// Orientation, z-order and forced stacking raise the layout notice; AfterDataView and the percent
// setters raise only a change notice.
void TiPlotLayoutObject::SetHorizontal(bool Value) {
  SetBoolField(Value, FHorizontal, &TiPlotObject::DoLayoutChange);
}

void TiPlotLayoutObject::SetZOrder(int32_t Value) {
  SetIntField(Value, FZOrder, &TiPlotObject::DoLayoutChange);
}

void TiPlotLayoutObject::SetForceStacking(bool Value) {
  SetBoolField(Value, FForceStacking, &TiPlotObject::DoLayoutChange);
}

void TiPlotLayoutObject::SetAfterDataView(bool Value) {
  SetBoolField(Value, FAfterDataView, &TiPlotObject::DoChange);
}

// Keeps the span at least 5 wide by pushing the stop up, capping the stop at 100 and the start at
// 95. With the stop at 50, a start of 60 moves the stop to 65; a start of 98 would need a stop of
// 103, so the stop becomes 100 and the start 95.
void TiPlotLayoutObject::SetStartPercent(double Value) {
  double x = PlotObjectsClampPercent(Value);
  if (FStopPercent - x < 5) {
    FStopPercent = x + 5;
    if (FStopPercent > 100) {
      FStopPercent = 100;
      x = 95;
    }
  }
  SetDoubleField(x, FStartPercent, &TiPlotObject::DoChange);
}

// Mirrors SetStartPercent: the start is pushed down to keep a gap of 5, with a floor of 0 for the
// start and 5 for the stop. With the start at 40, a stop of 42 moves the start to 37; a stop of 3
// would need a start of -2, so the start becomes 0 and the stop 5.
void TiPlotLayoutObject::SetStopPercent(double Value) {
  double x = PlotObjectsClampPercent(Value);
  if (x - FStartPercent < 5) {
    FStartPercent = x - 5;
    if (FStartPercent < 0) {
      FStartPercent = 0;
      x = 5;
    }
  }
  SetDoubleField(x, FStopPercent, &TiPlotObject::DoChange);
}

// Sets both ends without clamping or the gap of 5, and raises one change notice.
void TiPlotLayoutObject::SetPercents(double Start, double Stop) {
  FStartPercent = Start;
  FStopPercent = Stop;
  DoChange();
}

AnsiString TiPlotLayoutObject::ZOrderKey() const { return PlotObjectsPadKey(FZOrder, 3); }

// The clamped start is rounded to a whole number, so 33.6 gives 034; the range 0 to 100 always
// fits in three digits.
AnsiString TiPlotLayoutObject::StartPercentKey() const {
  return PlotObjectsPadKey(Round(PlotObjectsClampPercent(FStartPercent)), 3);
}

// ============================================================================================
// TiPlotButton
// ============================================================================================

const TClassInfo& TiPlotButton::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiPlotButton, TiPlotObject>("TiPlotButton");
  return info;
}

TiPlotButton::TiPlotButton(TiPlotObjectHost* AOwner, const TNotifyEvent& AOnRename,
                           const TNotifyEvent& AOnRemove, const TNotifyEvent& AOnInsert,
                           const TNotifyEvent& AOnChange)
    : TiPlotObject(AOwner, AOnRename, AOnRemove, AOnInsert, AOnChange) {
  TiPlotObject::SetEnabled(true);
}

TiPlotButton::~TiPlotButton() { FreeRepeatTimer(); }

void TiPlotButton::FreeRepeatTimer() { FRepeatTimer.reset(); }

void TiPlotButton::SetEnabled(bool Value) {
  // Disabling stops any auto-repeat before the base setter clears the press.
  if (!Value) FreeRepeatTimer();
  TiPlotObject::SetEnabled(Value);
}

void TiPlotButton::LeftDown(const TiMouseRecord&) {
  // With auto-repeat, the first repeat waits 500 ms, and RepeatTick then shortens the interval to
  // 50 ms. A press held for one second gives a click at 500 ms and about ten more by 1000 ms. The
  // redraw runs whether or not repeat is on.
  if (FAutoRepeat) {
    if (!FRepeatTimer) FRepeatTimer = std::make_unique<TTimer>(nullptr);
    FRepeatTimer->SetInterval(500);
    FRepeatTimer->SetOnTimer(TNotifyEvent(this, &TiPlotButton::RepeatTick));
    FRepeatTimer->SetEnabled(true);
    FFirstTickPending = true;
  }
  OnRedraw(this);
}

// Each tick clicks and redraws; the first tick also switches the timer to the fast interval.
void TiPlotButton::RepeatTick(TObject*) {
  if (FFirstTickPending) {
    FRepeatTimer->SetInterval(50);
    FFirstTickPending = false;
  }
  OnClick(this);
  OnRedraw(this);
}

void TiPlotButton::LeftDrag(const TiMouseRecord&) {}

// Acts only on a release that follows a press. It clears the press, stops auto-repeat and redraws,
// then clicks only if the release falls inside the button rectangle, using the same half-open rule
// as hit tests. A button with a nonzero group index raises the group event before the click.
void TiPlotButton::LeftUp(const TiMouseRecord& MouseRecord) {
  if (!GetLeftPressed()) return;
  SetLeftPressed(false);
  FreeRepeatTimer();
  OnRedraw(this);
  if (MouseRecord.X >= FButtonRect.Left && MouseRecord.X < FButtonRect.Right &&
      MouseRecord.Y >= FButtonRect.Top && MouseRecord.Y < FButtonRect.Bottom) {
    if (FGroupIndex != 0 && OnGroup) OnGroup(this);
    OnClick(this);
  }
}

// The redraw comes before the down-change notice.
void TiPlotButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  OnRedraw(this);
  OnDownChange(this);
}

// Fills the face, then draws a sunken frame when pressed or a raised one otherwise, then a filled
// triangle 8 pixels wide and 4 tall around the centre, in a different colour when disabled. For a
// rect of 0 to 20 by 0 to 10 the centre is (10,5), and an up arrow has its base at y 7 from x 6 to
// 14 and its tip at (10,3).
void DrawPlotScrollButton(TCanvas* Canvas, const TRect& Rect, bool Up, bool Pressed, bool Enabled) {
  TBrush* brush = Canvas->GetBrush();
  brush->SetStyle(bsSolid);
  brush->SetColor(clBtnFace);
  Canvas->FillRect(Rect);
  if (Pressed)
    DrawSunkenFrame(Canvas, Rect);
  else
    DrawRaisedFrame(Canvas, Rect);
  const TColor c = Enabled ? clBlack : TColor(0x808080);
  brush->SetColor(c);
  Canvas->GetPen()->SetColor(c);
  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetWidth(1);
  const int32_t cx = (Rect.Left + Rect.Right) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
  if (Up)
    Canvas->Polygon({{cx - 4, cy + 2}, {cx + 4, cy + 2}, {cx, cy - 2}});
  else
    Canvas->Polygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}});
}

void DrawPlotFocusFrame(TCanvas* Canvas, const TRect& Rect) {
  // White, since the plot's background colour is what the brush usually holds.
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(clWhite);
  DrawFocusFrame(Canvas, Rect);
}

// ============================================================================================
// TiMenuItem
// ============================================================================================

const TClassInfo& TiMenuItem::ClassInfo() {
  // Registers TiMenuItem with TMenuItem as its parent; built once on the first call.
  static const TClassInfo info = TClassInfo::Of<TiMenuItem, TMenuItem>("TiMenuItem");
  return info;
}
