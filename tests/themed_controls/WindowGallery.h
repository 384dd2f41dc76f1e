// The window gallery: a program's main window as the themed controls make it, a skinned frame, a
// menu bar, a few controls and a status bar of several panels with its size grip, put in each
// window state for a look.  Shown headless and on the desktop, the two must look alike.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "themed_controls/te_statusbar.h"

namespace window_gallery {

// A skin whose state the gallery can set when the skin cannot reach it by its own commands.
class TGallerySkin : public TTeCustomForm {
 public:
  explicit TGallerySkin(TComponent* AOwner) : TTeCustomForm(AOwner) {}
  void ForceState(TTeWindowState State) { windowState_ = State; }
};

struct TWindow {
  TForm* Form = nullptr;
  TGallerySkin* Skin = nullptr;
  TTeCustomMenuBar* Menu = nullptr;
  TTeCustomStatusBar* Status = nullptr;
  TRect NormalBounds{};
};

template <class T>
T* Place(TWinControl* Parent, const char* Caption, int32_t X, int32_t Y, int32_t W, int32_t H) {
  auto* c = new T(Parent->Owner() ? Parent->Owner() : Parent);
  if constexpr (requires { c->SetCaption(WideString()); }) c->SetCaption(AnsiToWide(Caption));
  c->SetBounds(X, Y, W, H);
  c->SetParent(Parent);
  return c;
}

inline void AddItems(TTeCustomMenuBar* Bar, TForm* Owner, const char* Caption, std::vector<const char*> Children) {
  auto* top = new TTeCustomItem(Owner);
  top->SetCaption(Caption);
  Bar->GetItems()->Add(top);
  for (const char* c : Children) {
    auto* i = new TTeCustomItem(Owner);
    i->SetCaption(c);
    top->Add(i);
  }
}

// Two 16 x 16 pictures: a green and a grey lamp on magenta, the mask colour.
inline TImageList* Lamps(TForm* Owner) {
  auto* list = new TImageList(Owner);
  list->SetWidth(16);
  list->SetHeight(16);
  for (TColor lamp : {TColor(0x0030B030), TColor(0x00808080)}) {
    TBitmap picture;
    picture.SetWidth(16);
    picture.SetHeight(16);
    TCanvas* c = picture.GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(TRect{0, 0, 16, 16});
    c->GetBrush()->SetColor(lamp);
    c->GetPen()->SetColor(TColor(0x00204020));
    c->Ellipse(3, 3, 13, 13);
    list->AddMasked(&picture, clFuchsia);
  }
  return list;
}

// Makes the window at (Left, Top), 520 x 300; Show it next.
inline TWindow MakeWindow(int32_t Left, int32_t Top) {
  TWindow w;
  w.Form = TCustomForm::CreateNew<TForm>(Application);
  w.Form->SetCaption("Power supply - bench 1");
  w.Form->SetBounds(Left, Top, 520, 300);
  w.Form->SetColor(clBtnFace);
  w.Skin = new TGallerySkin(w.Form);
  w.Skin->Loaded();

  w.Menu = new TTeCustomMenuBar(w.Form);
  w.Menu->SetAlign(alTop);
  w.Menu->SetParent(w.Form);
  AddItems(w.Menu, w.Form, "&File", {"&Open settings...", "&Save settings", "-", "E&xit"});
  AddItems(w.Menu, w.Form, "&Output", {"&On", "O&ff"});
  AddItems(w.Menu, w.Form, "&View", {"&Plot", "&Log"});
  AddItems(w.Menu, w.Form, "&Help", {"&About..."});
  w.Skin->SetMenuBar(w.Menu);

  w.Status = new TTeCustomStatusBar(w.Form);
  w.Status->SetAlign(alBottom);
  w.Status->SetImages(Lamps(w.Form));
  w.Status->SetParent(w.Form);
  struct TPanel {
    const char* Text;
    int32_t Width, Stretch, Image;
    TAlignment Alignment;
  } panels[] = {{"Connected on COM3", 170, 100, 0, taLeftJustify},
                {"CV", 44, 0, -1, taCenter},
                {"12.00 V", 72, 0, -1, taRightJustify},
                {"1.500 A", 72, 0, -1, taRightJustify},
                {"Output on", 116, 0, 0, taLeftJustify}};
  for (const TPanel& p : panels) {
    TTeStatusPanel* panel = w.Status->GetPanels()->Add();
    panel->SetText(p.Text);
    panel->SetWidth(p.Width);
    panel->SetStretchPriority(p.Stretch);
    panel->SetImageIndex(p.Image);
    panel->SetAlignment(p.Alignment);
  }

  auto* setting = Place<TTeCustomGroupBox>(w.Form, "Setting", 12, 32, 240, 150);
  Place<TTeCustomLabel>(setting, "Voltage", 14, 28, 70, 18);
  Place<TTeCustomLabel>(setting, "12.00 V", 100, 28, 80, 18);
  Place<TTeCustomLabel>(setting, "Current", 14, 54, 70, 18);
  Place<TTeCustomLabel>(setting, "1.500 A", 100, 54, 80, 18);
  Place<TTeCustomCheckBox>(setting, "Lock the keys", 14, 84, 140, 20);
  Place<TTeCustomButton>(setting, "Apply", 14, 112, 90, 26);
  Place<TTeCustomButton>(setting, "Output on", 120, 112, 100, 26);

  auto* mode = Place<TTeCustomGroupBox>(w.Form, "Mode", 266, 32, 236, 150);
  Place<TTeCustomRadioButton>(mode, "Constant voltage", 14, 28, 180, 20)->SetChecked(true);
  Place<TTeCustomRadioButton>(mode, "Constant current", 14, 54, 180, 20);
  Place<TTeCustomCheckBox>(mode, "Over-voltage protection", 14, 84, 200, 20)->SetChecked(true);
  Place<TTeCustomScrollBar>(mode, "", 14, 116, 200, 17)->SetPosition(40);
  w.NormalBounds = w.Form->GetBoundsRect();
  return w;
}

// The skin's own command first; where the skin does not reach the state by it, the state is set
// and the window given the bounds that state has.
inline bool PutInState(TWindow& W, TTeWindowState State) {
  W.Skin->SetWindowState(State);
  // A command may finish through a posted message.
  Application->ProcessMessages();
  if (W.Skin->GetWindowState() == State) return true;
  TRect r;
  if (State == kwsMaximized) {
    W.Skin->GetMaximizedRect(r);
  } else if (State == kwsNormal) {
    r = W.NormalBounds;
  } else {
    return false;
  }
  W.Skin->ForceState(State);
  W.Skin->SetFormBoundsRect(r);
  return true;
}

}  // namespace window_gallery
