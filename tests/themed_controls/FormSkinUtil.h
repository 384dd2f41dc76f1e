// Shared helpers of the form-skin tests: a skinned form on the headless display, a skin whose
// window state a test may force, and window-coordinate conversions.
#pragma once

#include <functional>
#include <string>

#include "platform/os/user/User.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themed_controls/te_controls.h"

namespace te_test {

inline std::string RectText(const TRect& r) {
  return "(" + std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom) + ")";
}

// A skin whose state the tests set directly (the commands behind the states are not its concern).
class TTestSkin : public TTeCustomForm {
 public:
  explicit TTestSkin(TComponent* AOwner) : TTeCustomForm(AOwner) {}
  void ForceState(TTeWindowState State) { windowState_ = State; }
};

class SkinTest : public ui_test::UiTest {
 protected:
  // A form at (Left, Top), Width x Height, with a skin set up by Setup before it goes live; shown.
  TTestSkin* MakeSkin(const std::function<void(TTestSkin*)>& Setup = {}, int32_t Left = 100, int32_t Top = 100,
                      int32_t Width = 300, int32_t Height = 200) {
    form_ = TCustomForm::CreateNew<TForm>(Application);
    form_->SetCaption("Skinned");
    form_->SetBounds(Left, Top, Width, Height);
    skin_ = new TTestSkin(form_);
    if (Setup) Setup(skin_);
    skin_->Loaded();
    form_->Show();
    ui_test::Pump();
    return skin_;
  }
  HWND Wnd() const { return form_->Handle(); }
  TRect WindowRect() const {
    RECT r{};
    GetWindowRect(Wnd(), &r);
    return r;
  }
  // A window point on the screen.
  TPoint OnScreen(int32_t X, int32_t Y) const { return TPoint{WindowRect().Left + X, WindowRect().Top + Y}; }
  // The client rectangle in window coordinates, as the window manager placed it.
  TRect ClientInWindow() const {
    const TPoint origin = form_->ClientToScreen(TPoint{0, 0});
    const TRect w = WindowRect();
    return ::Rect(origin.X - w.Left, origin.Y - w.Top, origin.X - w.Left + form_->GetClientWidth(),
                 origin.Y - w.Top + form_->GetClientHeight());
  }
  TTeBorderIcons AllIcons() const {
    return {kbiClose, kbiSystemMenu, kbiMinimize, kbiMaximize, kbiHelp, kbiRollup, kbiTray};
  }

  TForm* form_ = nullptr;
  TTestSkin* skin_ = nullptr;
};

// Paints a skin's client in one colour through its OnPaint.
class TSolidClient : public TObject {
 public:
  TColor Color = clRed;
  TTeCustomForm* Skin = nullptr;
  // Becomes the painter of S's client.
  void Serve(TTeCustomForm* S) {
    Skin = S;
    S->OnPaint = TNotifyEvent(this, &TSolidClient::Paint);
  }
  void Paint(TObject*) {
    TCanvas* c = Skin->GetCanvas();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(Color);
    c->FillRect(Skin->GetClientSizeRect());
  }
};

}  // namespace te_test
