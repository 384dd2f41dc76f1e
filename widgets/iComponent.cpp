/*
 * Holds the shared behaviour of custom-drawn controls: it decides when a change is shown, keeps an
 * off-screen drawing between paints, routes keyboard and mouse input to overridable handlers, and
 * saves and loads property files. Setters report a change through RequestRepaint,
 * RequestBackgroundRepaint or RequestRepaintPart. Each request is either held back, inside
 * BeginUpdate/EndUpdate or until the next frame under AutoFrameRate, or passed to ShowRequested,
 * which invalidates the whole control or only the collected part. Paint then draws the buffer anew
 * through PaintToCanvas, redraws only its stale part, or just copies it to the screen.
 */
#include "widgets/iComponent.h"

#include <cmath>

#include "platform/os/gdi/Gdi.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Lists.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Variants.h"

const TClassInfo& TiComponent::ClassInfo() {
  // The function-local static is built once, on the first call, and registers the three published
  // properties with the defaults shown.
  static const TClassInfo info =
      TClassInfo::Of<TiComponent, TCustomControl>("TiComponent")
          .Prop("OptionSaveAllProperties", &TiComponent::GetOptionSaveAllProperties,
                &TiComponent::SetOptionSaveAllProperties)
          .Default(false)
          .Prop("AutoFrameRate", &TiComponent::GetAutoFrameRate, &TiComponent::SetAutoFrameRate)
          .Default(false)
          .Prop("UpdateFrameRate", &TiComponent::GetUpdateFrameRate, &TiComponent::SetUpdateFrameRate)
          .Default(60);
  return info;
}

TiComponent::TiComponent(TComponent* AOwner) : TCustomControl(AOwner) {
  ControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks, csReplicatable};
  // Starts the frame clock at creation, so with a frame rate set the first FrameWaitMs counts from
  // here.
  lastRepaintMs_ = Clock().MonotonicMs();
  errorFont_ = std::make_unique<TFont>();
  errorFont_->SetColor(clRed);
  errorFont_->SetStyle(TFontStyles{fsBold});
  // Any change to the error font, including one made through SetErrorFont's Assign, repaints the
  // control.
  errorFont_->OnChange = TNotifyEvent(this, &TiComponent::ErrorFontChanged);
}

TiComponent::~TiComponent() = default;

// ============================================================================ repaint protocol =

void TiComponent::RequestRepaint() {
  // Marks the request as whole, so ShowRequested invalidates everything even if a part is also
  // pending.
  wholeRequested_ = true;
  RequestPendingRepaint();
}

void TiComponent::RequestRepaintPart(const TRect& Part) {
  if (Part.IsEmpty()) return;
  // Parts accumulate as one bounding rectangle: (0,0,10,10) followed by (20,20,30,30) gives
  // (0,0,30,30).
  if (pendingPart_.IsEmpty())
    pendingPart_ = Part;
  else
    UnionRect(&pendingPart_, &pendingPart_, &Part);
  RequestPendingRepaint();
}

void TiComponent::RequestPendingRepaint() {
  // Inside BeginUpdate the request is only recorded, and EndUpdate shows it; under AutoFrameRate
  // it is shown now only if a frame is due.
  if (updateLocked_) {
    pendingRepaint_ = true;
  } else if (autoFrameRate_) {
    pendingRepaint_ = true;
    RepaintIfFrameDue();
  } else {
    ShowRequested();
  }
}

void TiComponent::RequestBackgroundRepaint() {
  backgroundDirty_ = true;
  wholeRequested_ = true;
  // Follows the same three paths as RequestPendingRepaint, but without a lock or frame limit it
  // goes through RepaintNow, which also forces a whole redraw.
  if (updateLocked_) {
    pendingBackground_ = true;
  } else if (autoFrameRate_) {
    pendingBackground_ = true;
    RepaintIfFrameDue();
  } else {
    RepaintNow();
  }
}

void TiComponent::RequestRepaintOfKind(int32_t Kind) {
  // Kind 0 asks for a plain repaint and kind 1 for a background repaint; any other kind changes
  // nothing on screen.
  if (Kind == 0)
    RequestRepaint();
  else if (Kind == 1)
    RequestBackgroundRepaint();
}

void TiComponent::RepaintNow() {
  wholeRequested_ = true;
  ShowRequested();
}

void TiComponent::ShowRequested() {
  // Every held-back flag is cleared here, so a later EndUpdate or flush finds nothing left to
  // show.
  pendingRepaint_ = pendingBackground_ = pendingState_ = false;
  lastRepaintMs_ = Clock().MonotonicMs();
  // Parts alone are drawn again as parts; anything else (or nothing asked for) redraws all.
  const bool partOnly = !wholeRequested_ && !pendingPart_.IsEmpty();
  const TRect part = pendingPart_;
  wholeRequested_ = false;
  pendingPart_ = TRect{};
  if (partOnly)
    InvalidatePart(part);
  else
    Invalidate();
}

double TiComponent::FrameWaitMs() const {
  // A rate of zero or less removes the frame limit, so a frame is always due.
  if (updateFrameRate_ <= 0) return 0;
  const double interval = 1000.0 / updateFrameRate_;
  const double now = double(Clock().MonotonicMs());
  // At 60 frames per second the interval is 16.67 ms; with the last repaint at 1000 ms and now at
  // 1010 ms, the wait is 6.67 ms, and from 1016.67 ms on it is 0.
  return now > double(lastRepaintMs_) + interval ? 0 : double(lastRepaintMs_) + interval - now;
}

// Without AutoFrameRate a frame always counts as due, whatever the wait.
bool TiComponent::FrameDue() const { return !autoFrameRate_ || FrameWaitMs() == 0; }

void TiComponent::RepaintIfFrameDue() {
  if (FrameDue()) {
    ShowRequested();
    return;
  }
  // Turns the wait into whole milliseconds rounded up by one: 6.67 ms gives 7 and 0.3 ms gives 1,
  // and the max keeps the value at least 1.
  ArmFrameFlush(uint32_t(std::max(1.0, std::floor(FrameWaitMs()) + 1)));
}

void TiComponent::RequestStateRepaint() {
  // When locked or under AutoFrameRate, a state change is treated as an ordinary background
  // repaint.
  if (updateLocked_ || autoFrameRate_) {
    RequestBackgroundRepaint();
    return;
  }
  const double wait = FrameWaitMs();
  if (wait == 0) {
    pendingState_ = false;
    RequestBackgroundRepaint();
    return;
  }
  // A state change that comes too soon after the last repaint is only marked;
  // FlushHeldBackRepaints shows it later, and only if StateDiffersFromShown says the state still
  // differs.
  pendingState_ = true;
  ArmFrameFlush(uint32_t(std::floor(wait) + 1));
}

void TiComponent::FlushHeldBackRepaints() {
  if (pendingState_) {
    pendingState_ = false;
    if (StateDiffersFromShown()) RequestBackgroundRepaint();
  }
  // Held-back repaints are still subject to the frame limit and are not shown while an update lock
  // is on.
  if (!updateLocked_ && (pendingRepaint_ || pendingBackground_)) RepaintIfFrameDue();
}

void TiComponent::InvalidateNow() { RepaintNow(); }

void TiComponent::ArmFrameFlush(uint32_t) {}

void TiComponent::BeginUpdate() { updateLocked_ = true; }

void TiComponent::EndUpdate() {
  updateLocked_ = false;
  // Only repaints requested during the lock are shown, and they too must wait for a due frame.
  if (pendingRepaint_ || pendingBackground_) RepaintIfFrameDue();
}

bool TiComponent::IsStreaming() const {
  // Reports true while the control is being loaded or read from a stream.
  return ComponentState().Contains(csLoading) || ComponentState().Contains(csReading);
}

bool TiComponent::IsDesignMode() {
  // Passes the design state to OnDesignMode before returning it.
  bool design = ComponentState().Contains(csDesigning);
  OnDesignMode(this, design);
  return design;
}

// ============================================================================ typed setters ===

void TiComponent::SetBoolProperty(bool Value, bool& Field, int32_t Kind) {
  // An unchanged value causes no repaint; for doubles, a NaN never equals itself, so setting NaN
  // always stores it and repaints.
  if (Value == Field) return;
  Field = Value;
  RequestRepaintOfKind(Kind);
}
void TiComponent::SetIntProperty(int32_t Value, int32_t& Field, int32_t Kind) {
  if (Value == Field) return;
  Field = Value;
  RequestRepaintOfKind(Kind);
}
void TiComponent::SetDoubleProperty(double Value, double& Field, int32_t Kind) {
  if (Value == Field) return;
  Field = Value;
  RequestRepaintOfKind(Kind);
}
void TiComponent::SetStringProperty(const AnsiString& Value, AnsiString& Field, int32_t Kind) {
  if (Value == Field) return;
  Field = Value;
  RequestRepaintOfKind(Kind);
}
void TiComponent::SetColorProperty(TColor Value, TColor& Field, int32_t Kind) {
  if (Value == Field) return;
  Field = Value;
  RequestRepaintOfKind(Kind);
}

// ============================================================================ properties ======

void TiComponent::SetUpdateFrameRate(int32_t Value) { SetIntProperty(Value, updateFrameRate_, 1); }

// Turning the frame limit on draws the background at once; turning it off goes through EndUpdate,
// which clears the update lock and shows any held-back repaint.
void TiComponent::SetAutoFrameRate(bool Value) {
  if (Value == autoFrameRate_) return;
  autoFrameRate_ = Value;
  if (Value)
    RequestBackgroundRepaint();
  else
    EndUpdate();
}

void TiComponent::SetCachedDrawing(bool Value) {
  if (Value == cachedDrawing_) return;
  cachedDrawing_ = Value;
  // Turning caching off frees the cache bitmap; turning it on again leaves it to be created
  // lazily.
  if (!Value) cacheBitmap_.reset();
  RequestBackgroundRepaint();
}

void TiComponent::SetBackGroundColor(TColor Value) { SetColorProperty(Value, backGroundColor_, 1); }

void TiComponent::SetBackGroundPicture(TBitmap* Value) {
  // The picture is copied only once CreateBackGroundPicture has made the bitmap; before that the
  // call does nothing.
  if (!backGroundPicture_) return;
  backGroundPicture_->Assign(Value);
}

void TiComponent::SetBorderStyle(TiBevelStyle Value) {
  if (Value == borderStyle_) return;
  borderStyle_ = Value;
  RequestBackgroundRepaint();
}

void TiComponent::SetOffsetX(int32_t Value) { SetIntProperty(Value, offsetX_, 1); }
void TiComponent::SetOffsetY(int32_t Value) { SetIntProperty(Value, offsetY_, 1); }
void TiComponent::SetErrorActive(bool Value) { SetBoolProperty(Value, errorActive_, 1); }
void TiComponent::SetErrorText(const AnsiString& Value) { SetStringProperty(Value, errorText_, 1); }
void TiComponent::SetErrorBackGroundColor(TColor Value) { SetColorProperty(Value, errorBackGroundColor_, 1); }
// Assign copies the font's attributes into the owned font, whose OnChange then requests the
// repaint.
void TiComponent::SetErrorFont(TFont* Value) { errorFont_->Assign(Value); }

void TiComponent::ErrorFontChanged(TObject*) { RequestRepaint(); }
void TiComponent::PictureChanged(TObject*) { BackGroundChanged(); }

void TiComponent::CreateBackGroundPicture() {
  if (backGroundPicture_) return;
  backGroundPicture_ = std::make_unique<TBitmap>();
  // Changes to the picture reach BackGroundChanged through PictureChanged and redraw the
  // background.
  backGroundPicture_->OnChange = TNotifyEvent(this, &TiComponent::PictureChanged);
}

void TiComponent::BackGroundChanged() { RequestBackgroundRepaint(); }

bool TiComponent::SendPropertyToOPC(const AnsiString&, const Variant&) { return false; }

// ============================================================================ geometry ========

TPoint TiComponent::GetCenterPoint() { return {Width() / 2 + offsetX_, Height() / 2 + offsetY_}; }

TPoint TiComponent::PolarPoint(TPoint Center, double Radius, double AngleDegrees) {
  // Degrees are converted to radians, and Y is subtracted because screen Y grows downward: centre
  // (50,50), radius 10 and 90 degrees give (50,40).
  const double a = AngleDegrees * 0.017453292519943295769;
  return {Center.X + int32_t(Round(Radius * std::cos(a))), Center.Y - int32_t(Round(Radius * std::sin(a)))};
}

void TiComponent::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Setting the same bounds again returns before the base class is called and before any repaint.
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A zero or negative size leaves the cache bitmap as it was.
  if (AWidth > 0 && AHeight > 0) {
    try {
      if (!cacheBitmap_) cacheBitmap_ = std::make_unique<TBitmap>();
      cacheBitmap_->SetSize(AWidth, AHeight);
    } catch (const Exception&) {
      // A size the surfaces refuse: no cache; the next paint shows the failure instead.
      cacheBitmap_.reset();
    }
  }
  RequestBackgroundRepaint();
}

// ============================================================================ cached layer ====

TBitmap* TiComponent::EnsureCacheBitmap() {
  if (!cacheBitmap_) cacheBitmap_ = std::make_unique<TBitmap>();
  // The cache is created lazily and resized whenever the control's size has changed since it was
  // made.
  if (cacheBitmap_->GetWidth() != Width() || cacheBitmap_->GetHeight() != Height())
    cacheBitmap_->SetSize(Width(), Height());
  return cacheBitmap_.get();
}

void TiComponent::DrawCacheBitmap(TCanvas* Canvas) {
  // Does nothing when no cache bitmap exists.
  if (cacheBitmap_) Canvas->Draw(0, 0, cacheBitmap_.get());
}

// ============================================================================ painting ========

void TiComponent::DrawBackGround(TCanvas* Canvas, TColor BackColor) {
  backgroundDirty_ = false;
  // A background picture with a width is stretched over the whole control, and then neither the
  // fill nor the border is drawn.
  if (backGroundPicture_ && backGroundPicture_->GetWidth() > 0) {
    Canvas->StretchDraw(TRect{0, 0, Width(), Height()}, backGroundPicture_.get());
    return;
  }
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(BackColor);
  Canvas->FillRect(TRect{0, 0, Width(), Height()});
  DrawBorder(Canvas);
}

void TiComponent::DrawBorder(TCanvas* Canvas) {
  // Raised passes 1 to DrawBevelFrame and lowered passes 0; any other style draws no border.
  if (borderStyle_ == ibsRaised)
    DrawBevelFrame(Canvas, TRect{0, 0, Width(), Height()}, 1);
  else if (borderStyle_ == ibsLowered)
    DrawBevelFrame(Canvas, TRect{0, 0, Width(), Height()}, 0);
}

bool TiComponent::PaintingOnMetafile() {
  // Uses the Win32 device capability to tell a metafile canvas from a screen or bitmap one.
  return GetDeviceCaps(GetCanvas()->GetHandle(), TECHNOLOGY) == DT_METAFILE;
}

void TiComponent::Paint() {
  // A metafile gets drawing commands directly, because a blit of a buffer would record only a
  // bitmap.
  if (PaintingOnMetafile())
    PaintDirect(GetCanvas());
  else
    PaintBuffered();
}

void TiComponent::PaintDirect(TCanvas* Canvas) {
  LockPaint();
  const bool cached = cachedDrawing_;
  // Caching is switched off for the drawing and restored afterwards; any exception from the
  // drawing is swallowed.
  cachedDrawing_ = false;
  try {
    PaintToCanvas(Canvas);
  } catch (...) {
  }
  cachedDrawing_ = cached;
  UnlockPaint();
}

void TiComponent::PaintUncached(TCanvas* Canvas) {
  const bool cached = cachedDrawing_;
  cachedDrawing_ = false;
  try {
    PaintToCanvas(Canvas);
  } catch (...) {
    // Restores the caching flag before passing the exception on to the caller.
    cachedDrawing_ = cached;
    throw;
  }
  cachedDrawing_ = cached;
}

bool TiComponent::PaintBufferCurrent() const {
  // The buffer is reused only if it is marked current, has the control's size, and no OnAfterPaint
  // handler is assigned; with a handler, every paint draws again.
  return paintBufferCurrent_ && !OnAfterPaint && paintBuffer_ && paintBuffer_->GetWidth() == Width() &&
         paintBuffer_->GetHeight() == Height();
}

bool TiComponent::PaintShowsKeptDrawing() {
  // A paint will only copy the kept buffer: it is current, nothing in it is stale, and the target
  // is not a metafile.
  return PaintBufferCurrent() && stalePart_.IsEmpty() && !PaintingOnMetafile();
}

void TiComponent::Invalidate() {
  // Dropping the current mark and the stale part makes the next Paint draw the whole buffer anew.
  paintBufferCurrent_ = false;
  stalePart_ = TRect{};
  TCustomControl::Invalidate();
}

void TiComponent::InvalidatePart(const TRect& Part) {
  TRect r;
  const TRect client = GetClientRect();
  // A part wholly outside the client area is ignored.
  if (!IntersectRect(&r, &Part, &client)) return;
  // Without a kept drawing to mend, the whole control is drawn and shown.
  if (!PaintBufferCurrent()) {
    Invalidate();
    return;
  }
  if (stalePart_.IsEmpty())
    stalePart_ = r;
  else
    UnionRect(&stalePart_, &stalePart_, &r);
  // Passing FALSE asks Windows not to erase the background, since the buffer covers the part.
  if (HandleAllocated()) InvalidateRect(Handle(), &r, FALSE);
}

// The buffer is kept between paints: a repaint the control asked for draws it anew and shows it; a
// paint from outside (a window uncovered, the parent redrawing a part) only shows it.  Either way
// only the part being painted is copied to the screen.
void TiComponent::PaintBuffered() {
  LockPaint();
  try {
    if (!PaintBufferCurrent()) {
      // The buffer is created on the first paint and resized whenever the control's size has
      // changed.
      if (!paintBuffer_) paintBuffer_ = std::make_unique<TBitmap>();
      if (paintBuffer_->GetWidth() != Width() || paintBuffer_->GetHeight() != Height())
        paintBuffer_->SetSize(Width(), Height());
      TCanvas* bc = paintBuffer_->GetCanvas();
      bc->GetBrush()->SetStyle(bsSolid);
      bc->GetPen()->SetStyle(psSolid);
      // Set before drawing: a drawing that asks for another repaint leaves it out of date.
      paintBufferCurrent_ = true;
      stalePart_ = TRect{};
      try {
        PaintToCanvas(bc);
      } catch (const std::exception& e) {
        // The failure in place of the control, white on black; later paints try again.
        paintBufferCurrent_ = false;
        TRect r = GetClientRect();
        bc->GetBrush()->SetStyle(bsSolid);
        bc->GetBrush()->SetColor(TColor(0));
        bc->FillRect(r);
        bc->GetFont()->SetColor(TColor(0xFFFFFF));
        DrawTextFlags(bc, e.what(), r, itfWordBreak | itfLeft | itfTop);
      }
      OnAfterPaint(this, bc);
    } else if (!stalePart_.IsEmpty()) {
      PaintStalePart();
    }
    // GetClipBox yields the bounding box of the area being painted, so only that rectangle is
    // copied from the buffer.
    const HDC screen = GetCanvas()->GetHandle();
    RECT part;
    GetClipBox(screen, &part);
    BitBlt(screen, part.Left, part.Top, part.Width(), part.Height(), paintBuffer_->GetCanvas()->GetHandle(),
           part.Left, part.Top, SRCCOPY);
  } catch (...) {
    // Any other failure, including one in the blit, leaves the buffer marked out of date, so the
    // next paint draws it anew.
    paintBufferCurrent_ = false;
  }
  UnlockPaint();
}

// The kept drawing is drawn again within the stale part only, clipped there: everything the control
// draws outside it is what the last whole drawing left, so the buffer ends as a whole drawing would
// leave it.  A failure draws the whole control again, where the failure is shown.
void TiComponent::PaintStalePart() {
  // The stale part is taken and cleared before drawing, so a part requested during the drawing is
  // kept for the next paint.
  const TRect part = stalePart_;
  stalePart_ = TRect{};
  TCanvas* bc = paintBuffer_->GetCanvas();
  HDC dc = bc->GetHandle();
  // The clip set here limits every draw call in PaintToCanvas to the stale part.
  IntersectClipRect(dc, part.Left, part.Top, part.Right, part.Bottom);
  bc->GetBrush()->SetStyle(bsSolid);
  bc->GetPen()->SetStyle(psSolid);
  bool failed = false;
  // Marks the drawing as a partial one while PaintToCanvas runs.
  paintingPart_ = true;
  try {
    PaintToCanvas(bc);
  } catch (...) {
    failed = true;
  }
  paintingPart_ = false;
  // The rest of the DC's state stays as the drawing left it, as after a whole drawing.
  SelectClipRgn(bc->GetHandle(), nullptr);
  if (failed) {
    // Invalidated only once this paint has ended: an invalidation inside a paint is dropped with
    // the paint's own.
    paintBufferCurrent_ = false;
    PostMessageA(Handle(), CM_INVALIDATE, 0, 0);
  }
}

// ============================================================================ input ===========

void TiComponent::DoGotFocus() {
  // Records the focus, passes this control to SetControlParentChain and redraws so the focus can
  // be shown.
  hasFocus_ = true;
  SetControlParentChain(this);
  Invalidate();
}

void TiComponent::DoLostFocus() {
  hasFocus_ = false;
  try {
    // Hands HandleMouseUp a left-button release at (0,0) on losing focus, ignoring any exception
    // it throws.
    HandleMouseUp(mbLeft, TShiftState{}, 0, 0);
  } catch (...) {
  }
  Invalidate();
}

void TiComponent::WantSpecialKey(WORD&, LRESULT&) {}
void TiComponent::HandleKeyUp(WORD&, TShiftState) {}
void TiComponent::HandleKeyDown(WORD&, TShiftState) {}
void TiComponent::HandleKeyPress(char&) {}
void TiComponent::HandleMouseDown(TMouseButton, TShiftState, int32_t, int32_t) {}
void TiComponent::HandleMouseUp(TMouseButton, TShiftState, int32_t, int32_t) {}
void TiComponent::HandleMouseMove(TShiftState, int32_t, int32_t) {}
void TiComponent::HandleDblClick() {}
bool TiComponent::HandleMouseWheel(int32_t, TShiftState, TPoint) { return false; }

void TiComponent::KeyDown(WORD& Key, TShiftState Shift) {
  // Key events call the base class first and then the handler; exceptions from either are
  // swallowed.
  TUserInputScope scope(this);
  try {
    TCustomControl::KeyDown(Key, Shift);
    HandleKeyDown(Key, Shift);
  } catch (...) {
  }
}

void TiComponent::KeyUp(WORD& Key, TShiftState Shift) {
  TUserInputScope scope(this);
  try {
    TCustomControl::KeyUp(Key, Shift);
    HandleKeyUp(Key, Shift);
  } catch (...) {
  }
}

void TiComponent::KeyPress(char& Key) {
  TUserInputScope scope(this);
  try {
    TCustomControl::KeyPress(Key);
    HandleKeyPress(Key);
  } catch (...) {
  }
}

void TiComponent::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TUserInputScope scope(this);
  // Mouse events call the handler before the base class, and unlike key events they let exceptions
  // pass.
  HandleMouseDown(Button, Shift, X, Y);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TiComponent::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TUserInputScope scope(this);
  HandleMouseUp(Button, Shift, X, Y);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TiComponent::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TUserInputScope scope(this);
  HandleMouseMove(Shift, X, Y);
  TCustomControl::MouseMove(Shift, X, Y);
}

void TiComponent::DblClick() {
  TUserInputScope scope(this);
  HandleDblClick();
  TCustomControl::DblClick();
}

bool TiComponent::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  TUserInputScope scope(this);
  // The base class is not called; the handler's result alone reports whether the wheel was taken.
  return HandleMouseWheel(WheelDelta, Shift, MousePos);
}

// ============================================================================ property files ==
// SavePropertyFile and LoadPropertyFile live with the property-list routines (iPropertyFiles.cpp).

namespace {
// Left out when a control saves itself unless OptionSaveAllProperties: layout and framework
// properties.
const char* const kiComponentLayoutProps[] = {"Left",    "Top",     "Width",    "Height",
                                              "Align",   "Cursor",  "ShowHint", "Tag",
                                              "Visible", "Enabled", "Hint",     "HelpContext"};
// A control's property file holds a few kilobytes; a larger one is refused before it is read in.
constexpr int64_t kiComponentMaxPropertyFile = 1 << 20;
}  // namespace

void TiComponent::AddPropertyFileExclusions(TStrings* List) const {
  // Name is always left out; the layout properties are left out unless OptionSaveAllProperties is
  // set.
  List->Add("Name");
  if (!optionSaveAllProperties_)
    for (const char* name : kiComponentLayoutProps) List->Add(name);
}

void TiComponent::SavePropertyFile(const AnsiString& FileName) {
  try {
    TStringList exclude;
    AddPropertyFileExclusions(&exclude);
    TStringList lines;
    // The first line names the saving class as "File Type = <class name>".
    lines.Add("File Type = " + ClassType().Name());
    WritePropertiesToList(this, "", &lines, &exclude);
    lines.SaveToFile(FileName);
  } catch (const std::exception& e) {
    // Any standard failure is rethrown with the prefix naming the save.
    throw Exception(AnsiString("Error Saving Properties - ") + e.what());
  }
}

void TiComponent::LoadPropertyFile(const AnsiString& FileName) {
  try {
    TStringList lines;
    {
      TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
      // The limit is 1,048,576 bytes; a larger file is refused before its contents are read.
      if (file.GetSize() > kiComponentMaxPropertyFile)
        throw EReadError("The file is larger than " + IntToStr(kiComponentMaxPropertyFile) + " bytes");
      lines.LoadFromStream(&file);
    }
    // The stream is closed before properties are applied, and the update lock makes all property
    // changes show as one repaint at EndUpdate, which also runs when reading fails.
    BeginUpdate();
    try {
      ReadPropertiesFromList(this, "", &lines);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  } catch (const std::exception& e) {
    // Failures from opening, reading and applying all come out with the loading prefix.
    throw Exception(AnsiString("Error Loading Properties - ") + e.what());
  }
}
