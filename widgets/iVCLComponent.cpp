/*
 * Base control that adds OPC item binding, a private timer, transparency from a grabbed copy of
 * the parent's pixels, message filtering and image export. A hidden window made in the constructor
 * receives both timers: the private one, which may fire first after a different delay, and a
 * one-shot flush for repaints held back by the frame-rate gate. In transparent mode,
 * parentBackground_ holds the grabbed pixels and is regrabbed after a move, resize or background
 * change. Incoming OPC values pass through ApplyOPCData, whose flag stops SendPropertyToOPC from
 * echoing them. The export functions render PaintToCanvas into a bitmap, or paint uncached into a
 * metafile, and save it.
 */
#include "widgets/iVCLComponent.h"

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "platform/runtime/Filer.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Variants.h"
#include "widgets/iOPCItem.h"

namespace {
// Timer identifiers on the control's hidden window: its private timer, and the one-shot flush of
// a repaint the frame-rate gate held back.
constexpr UINT_PTR kiVCLPrivateTimer = 1;
constexpr UINT_PTR kiVCLFlushTimer = 2;
}  // namespace

const TClassInfo& TiVCLComponent::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TiVCLComponent, TiComponent>("TiVCLComponent")
                                     .Event("OnNewOPCData", &TiVCLComponent::OnNewOPCData)
                                     .Event("OnBeforeNewOPCData", &TiVCLComponent::OnBeforeNewOPCData);
  return info;
}

TiVCLComponent::TiVCLComponent(TComponent* AOwner) : TiComponent(AOwner) {
  opcItems_ = std::make_unique<TiOPCItemManager>(this);
  // Timers are bound to this hidden window rather than the control's own handle.
  timerWindow_ = AllocateHWnd(TWndMethod(this, &TiVCLComponent::TimerWndProc));
}

TiVCLComponent::~TiVCLComponent() {
  if (timerWindow_) {
    // Both timers are killed before the window is freed, so no WM_TIMER reaches TimerWndProc
    // afterwards.
    KillTimer(timerWindow_, kiVCLPrivateTimer);
    KillTimer(timerWindow_, kiVCLFlushTimer);
    DeallocateHWnd(timerWindow_);
  }
  opcItems_.reset();
}

void TiVCLComponent::CreateWnd() {
  TiComponent::CreateWnd();
  // The base creates the window first, and then its control ID is set to 0.
  SetWindowLongPtr(handle_, GWL_ID, 0);
}

void TiVCLComponent::DefineProperties(TFiler* Filer) {
  TiComponent::DefineProperties(Filer);
  // The last argument writes OPCItems only when the manager holds items.
  Filer->DefineProperty("OPCItems", TReaderProc(this, &TiVCLComponent::ReadOPCItems),
                        TWriterProc(this, &TiVCLComponent::WriteOPCItems), opcItems_->HasItems());
}

void TiVCLComponent::ReadOPCItems(TReader* Reader) { opcItems_->ReadItems(Reader); }
void TiVCLComponent::WriteOPCItems(TWriter* Writer) { opcItems_->WriteItems(Writer); }

// ============================================================================ paint lock ======

void TiVCLComponent::LockPaint() {
  // Once destruction has begun, both LockPaint and UnlockPaint skip the lock.
  if (!ComponentState().Contains(csDestroying)) paintLock_.Enter();
}

void TiVCLComponent::UnlockPaint() {
  if (!ComponentState().Contains(csDestroying)) paintLock_.Leave();
}

// ============================================================================ timers ==========

void TiVCLComponent::StartTimer(int32_t InitialDelay, int32_t Interval) {
  // A new start is ignored while the timer runs; StopTimer must come first to change it.
  if (TimerRunning()) return;
  interval_ = Interval;
  // With no initial delay the timer starts directly at Interval, and if both are 0 nothing starts.
  // Otherwise StartTimer(500, 100) fires after 500 ms and then every 100 ms, once TimerWndProc
  // switches to interval_.
  if (InitialDelay == 0) {
    if (Interval == 0) return;
    firstDelayPending_ = false;
    timerId_ = SetTimer(timerWindow_, kiVCLPrivateTimer, UINT(Interval), nullptr);
  } else {
    firstDelayPending_ = true;
    timerId_ = SetTimer(timerWindow_, kiVCLPrivateTimer, UINT(InitialDelay), nullptr);
  }
}

void TiVCLComponent::StopTimer() {
  // Window-bound timers are killed by window and fixed ID, not by the value SetTimer returned.
  if (timerId_) KillTimer(timerWindow_, kiVCLPrivateTimer);
  timerId_ = 0;
  firstDelayPending_ = false;
}

void TiVCLComponent::ArmFrameFlush(uint32_t DelayMs) {
  // A later arm while one is waiting changes nothing: the flush goes through the gate anyway.
  if (flushArmed_ || !timerWindow_) return;
  // If SetTimer fails, flushArmed_ stays false so the next arm tries again.
  flushArmed_ = SetTimer(timerWindow_, kiVCLFlushTimer, DelayMs, nullptr) != 0;
}

void TiVCLComponent::TimerWndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    if (Message.WParam == kiVCLFlushTimer) {
      // Killed on its first tick, which makes the flush one-shot.
      KillTimer(timerWindow_, kiVCLFlushTimer);
      flushArmed_ = false;
      FlushHeldBackRepaints();
      return;
    }
    // The timerId_ check drops ticks still queued after StopTimer.
    if (Message.WParam == kiVCLPrivateTimer && timerId_) {
      if (firstDelayPending_) {
        firstDelayPending_ = false;
        // SetTimer with an existing ID on the same window replaces that timer's period.
        SetTimer(timerWindow_, kiVCLPrivateTimer, UINT(interval_), nullptr);
      }
      OnTimer(this);
      return;
    }
  }
  if (Message.Msg == WM_ENDSESSION) {
    // Answered with 0 here instead of being passed to DefWindowProc.
    Message.Result = 0;
    return;
  }
  Message.Result = DefWindowProcA(timerWindow_, Message.Msg, Message.WParam, Message.LParam);
}

// ============================================================================ transparency ====

void TiVCLComponent::SetTransparent(bool Value) {
  if (Value == transparent_) return;
  transparent_ = Value;
  if (Value) {
    // The style is changed only when a window exists.
    if (HandleAllocated())
      SetWindowLongPtr(handle_, GWL_EXSTYLE,
                       GetWindowLongPtr(handle_, GWL_EXSTYLE) | LONG_PTR(WS_EX_TRANSPARENT));
    if (!parentBackground_) {
      parentBackground_ = std::make_unique<TBitmap>();
      // Zero sizes are skipped here; DrawBackGround sizes the bitmap again before each use.
      if (Width() > 0 && Height() > 0) parentBackground_->SetSize(Width(), Height());
    }
    MarkParentRegrab();
  } else {
    if (HandleAllocated())
      SetWindowLongPtr(handle_, GWL_EXSTYLE,
                       GetWindowLongPtr(handle_, GWL_EXSTYLE) & ~LONG_PTR(WS_EX_TRANSPARENT));
    // Leaving transparent mode drops the copy and any pending regrab.
    parentBackground_.reset();
    regrabParent_ = false;
  }
  RequestBackgroundRepaint();
}

void TiVCLComponent::MarkParentRegrab() {
  // Only transparent controls regrab, and a pending regrab is not requested twice.
  if (!transparent_ || regrabParent_) return;
  regrabParent_ = true;
  RequestBackgroundRepaint();
}

void TiVCLComponent::BackGroundChanged() {
  TiComponent::BackGroundChanged();
  MarkParentRegrab();
}

void TiVCLComponent::DrawBackGround(TCanvas* Canvas, TColor BackColor) {
  // Without transparency or a copy, the base draws the background colour.
  if (!transparent_ || !parentBackground_) {
    TiComponent::DrawBackGround(Canvas, BackColor);
    return;
  }
  ClearBackgroundDirty();
  if (parentBackground_->GetWidth() != Width() || parentBackground_->GetHeight() != Height())
    parentBackground_->SetSize(Width(), Height());
  if (regrabParent_) {
    TCanvas* own = GetCanvas();
    HDC dc = HandleAllocated() ? own->GetHandle() : nullptr;
    const int32_t w = Width(), h = Height();
    // Grabs only when the points 5 pixels in from all four corners are visible in the control's
    // DC.
    const bool visible = dc && PtVisible(dc, 5, 5) && PtVisible(dc, w - 5, 5) && PtVisible(dc, 5, h - 5) &&
                         PtVisible(dc, w - 5, h - 5);
    if (visible) {
      TRect r{0, 0, w, h};
      parentBackground_->GetCanvas()->CopyRect(r, own, r);
      regrabParent_ = false;
    } else {
      // Otherwise the copy is filled with the background colour and regrabParent_ stays set, so a
      // later paint tries again.
      TCanvas* bc = parentBackground_->GetCanvas();
      bc->GetBrush()->SetStyle(bsSolid);
      bc->GetBrush()->SetColor(GetBackGroundColor());
      bc->FillRect(TRect{0, 0, w, h});
    }
  }
  Canvas->Draw(0, 0, parentBackground_.get());
}

void TiVCLComponent::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  // Unchanged bounds do nothing, not even a regrab.
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  if (parentBackground_ && AWidth > 0 && AHeight > 0) {
    try {
      parentBackground_->SetSize(AWidth, AHeight);
    } catch (const Exception&) {
      // If resizing throws, the copy is emptied and the next paint resizes it again.
      parentBackground_->SetSize(0, 0);
    }
  }
  TiComponent::SetBounds(ALeft, ATop, AWidth, AHeight);
  MarkParentRegrab();
}

// ============================================================================ OPC =============

bool TiVCLComponent::SendPropertyToOPC(const AnsiString& PropertyName, const Variant& Value) {
  // Suppresses just one send: the first one made after ApplyOPCData set the flag.
  if (applyingOPCData_) {
    // The value came from the server: do not echo it back.
    applyingOPCData_ = false;
    return false;
  }
  for (int32_t i = 0; i < opcItems_->Count(); ++i) {
    TiOPCItem* item = opcItems_->GetItem(i);
    // Only the first active item whose property name matches, ignoring case, receives the value.
    if (item->IsActive() && SameText(item->GetPropertyName(), PropertyName)) {
      item->SendData(Value);
      return true;
    }
  }
  return false;
}

// Declines by default, so ApplyOPCData sets the property by name. Descendants that return true
// take the data themselves.
bool TiVCLComponent::HandleOPCData(TiOPCItem*) { return false; }

void TiVCLComponent::ApplyOPCData(TiOPCItem* Item) {
  if (!Item || Item->GetPropertyName().empty()) return;
  Variant data = Item->Value();
  const int32_t index = opcItems_->IndexOf(Item);
  // Raised before the quality check, so it also runs for data that is then not applied.
  OnBeforeNewOPCData(this, index, data);
  applyingOPCData_ = true;
  try {
    // Bad-quality data is not applied, but OnNewOPCData is still raised below.
    if (Item->QualityGood() && !HandleOPCData(Item))
      SetPropertyFromVariant(this, "", data, Item->GetPropertyName());
  } catch (...) {
    // Clears the flag when setting the property throws, so later local changes are still sent.
    applyingOPCData_ = false;
    throw;
  }
  applyingOPCData_ = false;
  OnNewOPCData(this, index);
}

// ============================================================================ messages ========

void TiVCLComponent::CallButtonMessage(TMessage& Message) {
  // Exceptions of the button messages (and of OnMouseDown, OnClick ... raised under them) end
  // here, silently.
  try {
    TiComponent::Dispatch(Message);
  } catch (...) {
  }
}

void TiVCLComponent::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      // Erasing is reported as done, and the background is drawn by painting instead.
      Message.Result = 1;
      return;
    case WM_GETDLGCODE:
      TiComponent::Dispatch(Message);
      // In dialogs the control asks for every key on top of what the base returns.
      Message.Result |= DLGC_WANTALLKEYS;
      return;
    case CM_WANTSPECIALKEY: {
      TiComponent::Dispatch(Message);
      WORD code = WORD(Message.WParam);
      LRESULT result = Message.Result;
      // Descendants may change the base result; TiRadioGroup sets it to 1 for the arrow keys.
      WantSpecialKey(code, result);
      Message.Result = result;
      return;
    }
    case WM_SETFOCUS: {
      TUserInputScope scope(this);
      DoGotFocus();
      TiComponent::Dispatch(Message);
      return;
    }
    case WM_KILLFOCUS: {
      TUserInputScope scope(this);
      // DoLostFocus is skipped only when focus goes to this control's own handle; with no handle
      // it always runs.
      if (HWND(Message.WParam) != handle_ || !handle_) DoLostFocus();
      TiComponent::Dispatch(Message);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      // Each button message goes through CallButtonMessage, which swallows its exceptions.
      CallButtonMessage(Message);
      return;
    case WM_SYSCOLORCHANGE:
    case CM_SYSCOLORCHANGE:
    case WM_PALETTECHANGED:
      TiComponent::Dispatch(Message);
      RequestBackgroundRepaint();
      return;
    case WM_MOVE:
      TiComponent::Dispatch(Message);
      // After a move the pixels behind the control differ, so transparent controls regrab.
      MarkParentRegrab();
      return;
    case CM_ENABLEDCHANGED:
      // A control may draw its disabled state.
      TiComponent::Dispatch(Message);
      RequestRepaint();
      return;
    default:
      TiComponent::Dispatch(Message);
      return;
  }
}

// ============================================================================ image export ====

namespace {
std::unique_ptr<TBitmap> iVCLRender(TiComponent* Control) {
  auto b = std::make_unique<TBitmap>();
  b->SetSize(Control->Width(), Control->Height());
  TCanvas* c = b->GetCanvas();
  // The bitmap's canvas stays locked while painting and is unlocked even when painting throws.
  c->Lock();
  try {
    Control->PaintToCanvas(c);
  } catch (...) {
    c->Unlock();
    throw;
  }
  c->Unlock();
  return b;
}

void iVCLCheckQuality(int32_t Quality) {
  // The JPEG quality must be 1 to 100 and is checked before any rendering.
  if (Quality < 1 || Quality > 100) throw Exception("Compression must be in the range of 1-100");
}
}  // namespace

void ExportBitmapFile(TiComponent* Control, const AnsiString& FileName) {
  // The window handle is created before rendering.
  Control->HandleNeeded();
  iVCLRender(Control)->SaveToFile(FileName);
}

void ExportMetafile(TiComponent* Control, const AnsiString& FileName) {
  TMetafile mf;
  mf.SetWidth(Control->Width());
  mf.SetHeight(Control->Height());
  {
    // The canvas is destroyed at the end of this block, before SaveToFile, which completes the
    // recording in the metafile.
    TMetafileCanvas canvas(&mf, nullptr, "Tarvik", "");
    Control->PaintUncached(&canvas);
  }
  mf.SaveToFile(FileName);
}

TJPEGImage* RenderJpegImage(TiComponent* Control, int32_t Quality, bool Progressive) {
  iVCLCheckQuality(Quality);
  auto jpeg = std::make_unique<TJPEGImage>();
  jpeg->CompressionQuality = Quality;
  jpeg->Performance = jpBestQuality;
  jpeg->PixelFormat = jf24Bit;
  jpeg->ProgressiveEncoding = Progressive;
  std::unique_ptr<TBitmap> b = iVCLRender(Control);
  jpeg->Assign(b.get());
  jpeg->Compress();
  // The caller owns the returned image.
  return jpeg.release();
}

void ExportJpegFile(TiComponent* Control, const AnsiString& FileName, int32_t Quality, bool Progressive) {
  std::unique_ptr<TJPEGImage> jpeg(RenderJpegImage(Control, Quality, Progressive));
  jpeg->SaveToFile(FileName);
  // After saving, frees the device context of the control's canvas when that canvas is a
  // TControlCanvas.
  if (auto* cc = dynamic_cast<TControlCanvas*>(Control->GetCanvas())) cc->FreeHandle();
}

void ExportPngFile(TiComponent* Control, const AnsiString& FileName, int32_t Compression) {
  // The PNG level must be 0 to 9 and is checked before rendering.
  if (Compression < 0 || Compression > 9) throw Exception("Compression must be in the range of 0-9");
  std::unique_ptr<TBitmap> b = iVCLRender(Control);
  TPngImage png;
  png.CompressionLevel = Compression;
  png.Assign(b.get());
  png.SaveToFile(FileName);
}
