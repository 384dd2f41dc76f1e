// Form skin: the mouse on the frame (caption buttons, moving, sizing, snapping to the work area,
// the system menu on a right click) and the XOR tracking frame.
//
// Sections: non-client mouse messages / press, move, release / tracking frame and gravitation.
#include <algorithm>
#include <cstdlib>

#include "platform/os/gdi/Gdi.h"
#include "platform/os/user/User.h"
#include "themed_controls/te_forms.h"

// ============================================================================ non-client mouse messages

void TTeCustomForm::WMNCMouse(TMessage& Message) {
  Handled();
  Message.Result = 0;
  const TPoint pt = ScreenToWindow(LParamToPoint(Message.LParam));
  auto press = [&](TMouseButton Button, TShiftState State) {
    if (!frameActive_)
      if (TWinControl* c = GetControl()) ::SetFocus(c->Handle());
    CloseOpenDropDown();
    buttonState_ = State;
    MouseDown(Button, State, pt.X, pt.Y);
  };
  auto release = [&](TMouseButton Button) {
    buttonState_ = {};
    MouseUp(Button, {}, pt.X, pt.Y);
  };
  switch (Message.Msg) {
    case WM_NCLBUTTONDOWN:
      press(mbLeft, TShiftState{ssLeft});
      break;
    case WM_NCLBUTTONUP:
      release(mbLeft);
      break;
    case WM_NCLBUTTONDBLCLK:
      MouseDown(mbLeft, TShiftState{ssLeft, ssDouble}, pt.X, pt.Y);
      MouseUp(mbLeft, TShiftState{ssLeft, ssDouble}, pt.X, pt.Y);
      buttonState_ = {};
      Message.Result = 1;
      break;
    case WM_NCRBUTTONDOWN:
      press(mbRight, TShiftState{ssRight});
      break;
    case WM_NCRBUTTONUP:
      release(mbRight);
      break;
    case WM_NCMOUSEMOVE:
      MouseMove(buttonState_, pt.X, pt.Y);
      break;
    default:
      break;
  }
}

// The client point of a mouse message in window coordinates.
namespace {
TPoint ClientToWindowPoint(TTeCustomForm* Hook, LPARAM LParam) {
  TPoint p = LParamToPoint(LParam);
  if (TWinControl* c = Hook->GetControl()) p = c->ClientToScreen(p);
  return Hook->ScreenToWindow(p);
}
}  // namespace

void TTeCustomForm::WMMouseMove(TMessage& Message) {
  // A hot button cools when the mouse enters the client area.
  if (hoverCode_ != kfhClient && !buttonState_.Contains(ssLeft)) {
    hoverCode_ = kfhClient;
    RedrawNonClient();
  }
  if (buttonState_.Empty()) return;
  const TPoint pt = ClientToWindowPoint(this, Message.LParam);
  MouseMove(buttonState_, pt.X, pt.Y);
}

void TTeCustomForm::WMLButtonUp(TMessage& Message) {
  if (buttonState_.Empty()) return;
  const TPoint pt = ClientToWindowPoint(this, Message.LParam);
  buttonState_ = {};
  MouseUp(mbLeft, {}, pt.X, pt.Y);
}

// ============================================================================ press, move, release

void TTeCustomForm::MouseDown(TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
  if (Button != mbLeft) return;
  downCode_ = hoverCode_ = HitTest(X, Y);
  dragOrigin_ = dragLast_ = TPoint{X, Y};
  RedrawNonClient();
  if (downCode_ >= kfhCaption && downCode_ <= kfhBottomRight) {
    dragging_flag_ = true;
    dragFrame_ = TRect{};
    if (dragging_->DragMode == kfdmBorder) {
      paintingEnabled_ = false;
      borderDragging_ = true;
    }
  }
  if (TWinControl* c = GetControl()) SetCapture(c->Handle());
}

void TTeCustomForm::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomForm* form = GetForm();
  if (!form) return;
  if (!Shift.Contains(ssLeft) || !dragging_flag_) {
    const TTeFormHit was = hoverCode_;
    hoverCode_ = HitTest(X, Y);
    if (hoverCode_ != was) RedrawNonClient();
    return;
  }
  TRect r = form->GetBoundsRect();
  const bool normal = windowState_ == kwsNormal;
  const bool sizeable = dragging_->Sizeable && normal;
  TPoint minTrack;
  GetMinTrackSize(minTrack);
  // In full drag the window follows the mouse: left and top keep the point of the press inside
  // the window, right and bottom take the step since the last move.
  auto left = [&] {
    if (!sizeable) return;
    r.Left += X - dragOrigin_.X;
    if (r.Right - minTrack.X < r.Left) r.Left = r.Right - minTrack.X;
  };
  auto top = [&] {
    if (!sizeable) return;
    r.Top += Y - dragOrigin_.Y;
    if (r.Bottom - minTrack.Y < r.Top) r.Top = r.Bottom - minTrack.Y;
  };
  auto right = [&] {
    if (sizeable) r.Right += X - (borderDragging_ ? dragOrigin_.X : dragLast_.X);
  };
  auto bottom = [&] {
    if (sizeable) r.Bottom += Y - (borderDragging_ ? dragOrigin_.Y : dragLast_.Y);
  };
  switch (downCode_) {
    case kfhCaption:
      if (dragging_->Moveable && windowState_ != kwsMaximized) {
        OffsetRect(&r, X - dragOrigin_.X, Y - dragOrigin_.Y);
        r = SnapToWorkArea(r);
      }
      break;
    case kfhLeft:
      left();
      break;
    case kfhTop:
      top();
      break;
    case kfhRight:
      right();
      break;
    case kfhBottom:
      bottom();
      break;
    case kfhTopLeft:
      top();
      left();
      break;
    case kfhTopRight:
      top();
      right();
      break;
    case kfhBottomLeft:
      bottom();
      left();
      break;
    case kfhBottomRight:
      bottom();
      right();
      break;
    default:
      break;
  }
  if (dragging_->DragMode == kfdmFullDrag) {
    SetFormBoundsRect(r);
    hoverCode_ = HitTest(X, Y);
    RedrawNonClient();
  } else {
    DrawDragFrame(r);
  }
  dragLast_ = TPoint{X, Y};
}

void TTeCustomForm::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TTeFormHit hit = HitTest(X, Y);
  if (Button == mbLeft) {
    ReleaseCapture();
    bool commandRun = false;
    if (Shift.Contains(ssDouble)) {
      if (borderIcons_.Contains(kbiMaximize) && downCode_ == kfhCaption) {
        if (windowState_ == kwsMinimized)
          Restore();
        else
          Maximize();
        commandRun = true;
      } else if (downCode_ == kfhSysMenu) {
        Close();
        commandRun = true;
      }
    }
    if (!commandRun && downCode_ == hit) {
      switch (hit) {
        case kfhClose:
          Close();
          break;
        case kfhHelp:
          ContextHelp();
          break;
        case kfhMinimize:
          Minimize();
          break;
        case kfhMaximize:
          Maximize();
          break;
        case kfhRollup:
          Rollup();
          break;
        case kfhTray:
          MinimizeToTray();
          break;
        case kfhSysMenu:
          ShowSystemMenu();
          break;
        default:
          break;
      }
    }
    if (dragging_->DragMode == kfdmFullDrag) {
      RedrawNonClient();
    } else {
      DrawDragFrame(TRect{});
      // The final move applies the bounds of a drag; after a plain press it refreshes the hover
      // code, so the button under the mouse shows hot again.
      dragging_->DragMode = kfdmFullDrag;
      try {
        MouseMove(TShiftState{ssLeft}, X, Y);
      } catch (...) {
        dragging_->DragMode = kfdmBorder;
        borderDragging_ = false;
        paintingEnabled_ = true;
        throw;
      }
      dragging_->DragMode = kfdmBorder;
      borderDragging_ = false;
      paintingEnabled_ = true;
      RedrawNonClient();
      if (TCustomForm* form = GetForm()) form->Invalidate();
    }
    downCode_ = kfhClient;
    dragging_flag_ = false;
  } else if (Button == mbRight && hit == kfhCaption) {
    if (TCustomForm* form = GetForm()) {
      TRect b;
      GetBorderRect(b);
      systemMenuPoint_ = form->ClientToScreen(TPoint{X - b.Left, Y - b.Top});
      ShowSystemMenu();
      systemMenuPoint_ = TPoint{};
    }
  }
  downCode_ = kfhClient;
}

// ============================================================================ tracking frame, gravitation

void TTeCustomForm::DrawDragFrame(const TRect& R) {
  if (windowState_ == kwsMaximized) return;
  HWND target = nullptr;
  if (IsMDIChild())
    if (TCustomForm* frame = GetMDIParent()) target = frame->ClientHandle();
  HDC dc = GetWindowDC(target);
  if (!dc) return;
  HPEN pen = CreatePen(PS_INSIDEFRAME, 2, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  const int oldRop = SetROP2(dc, R2_XORPEN);
  auto draw = [&](const TRect& F) {
    if (!RectIsEmpty(F)) Rectangle(dc, F.Left, F.Top, F.Right, F.Bottom);
  };
  draw(dragFrame_);
  draw(R);
  dragFrame_ = R;
  SetROP2(dc, oldRop);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(target, dc);
}

TRect TTeCustomForm::SnapToWorkArea(const TRect& R) {
  TRect result = R;
  if (!gravitation_->GetEnabled()) return result;
  TRect r = R;
  // The shadow band lies outside the window's visible edge.
  if (shadow_->GetEnabled() && shadow_->GetSize() > 0) {
    r.Right -= shadow_->GetSize();
    r.Bottom -= shadow_->GetSize();
  }
  const TRect a = GetWorkArea();
  const int32_t g = gravitation_->GetSize();
  int32_t d = r.Left - a.Left;
  if (std::abs(d) < g) {
    OffsetRect(&result, -d, 0);
  } else {
    d = r.Right - a.Right;
    if (std::abs(d) < g) OffsetRect(&result, -d, 0);
  }
  d = r.Top - a.Top;
  if (std::abs(d) < g) {
    OffsetRect(&result, 0, -d);
  } else {
    d = r.Bottom - a.Bottom;
    if (std::abs(d) < g) OffsetRect(&result, 0, -d);
  }
  return result;
}
