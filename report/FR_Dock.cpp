// Tool-bar button and separator; window positions.
#include "report/FR_Dock.h"

#include "platform/runtime/Registry.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

// Base of the key that frPlacementKey builds; the application title is appended below it, so each
// program keeps its own window positions.
const char* const RegRootKey = "Software\\Quarnoplex";

// Publishes Flat with a default of true, the same value the constructor sets.
const TClassInfo& TfrTBButton::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrTBButton, TfrSpeedButton>("TfrTBButton")
                                     .Prop("Flat", &TfrTBButton::GetFlat, &TfrTBButton::SetFlat)
                                     .Default(true);
  return info;
}

// Publishes DrawBevel with a default of true, matching the initial value of drawBevel_.
const TClassInfo& TfrTBSeparator::ClassInfo() {
  static const TClassInfo info =
      TClassInfo::Of<TfrTBSeparator, TGraphicControl>("TfrTBSeparator")
          .Prop("DrawBevel", &TfrTBSeparator::GetDrawBevel, &TfrTBSeparator::SetDrawBevel)
          .Default(true);
  return info;
}

// Example: a parent aligned alLeft or alRight gives alTop, so controls stack downwards; alTop,
// alBottom, alNone or any other gives alLeft.
TAlign ChildAlign(TAlign ParentAlign) {
  return ParentAlign == alLeft || ParentAlign == alRight ? alTop : alLeft;
}

namespace {
// A tool-bar control placed on a panel follows the direction of the panel's own parent.
void frAlignToBar(TControl* Control, TWinControl* Parent) {
  // Nothing is done without a parent or while the control is being destroyed.
  if (!Parent || Control->ComponentState().Contains(csDestroying)) return;
  // Only a panel that has a parent of its own triggers realignment, and it is that grandparent's
  // alignment that decides.
  if (dynamic_cast<TCustomPanel*>(Parent) && Parent->GetParent())
    Control->SetAlign(ChildAlign(Parent->GetParent()->GetAlign()));
}
}  // namespace

TfrTBButton::TfrTBButton(TComponent* AOwner) : TfrSpeedButton(AOwner) {
  // Starts lined up from the left; SetParent may change this once the control is placed on a
  // panel.
  SetAlign(alLeft);
  SetFlat(true);
}

void TfrTBButton::SetParent(TWinControl* AParent) {
  TfrSpeedButton::SetParent(AParent);
  // Runs after the base SetParent so the control is already attached when its alignment changes.
  frAlignToBar(this, AParent);
}

TfrTBSeparator::TfrTBSeparator(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetAlign(alLeft);
  // An 8 by 8 box; the bevel is drawn through its middle.
  SetBounds(0, 0, 8, 8);
}

void TfrTBSeparator::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  frAlignToBar(this, AParent);
}

void TfrTBSeparator::SetDrawBevel(bool Value) {
  // Repaints only when the value actually changes.
  if (drawBevel_ == Value) return;
  drawBevel_ = Value;
  Invalidate();
}

// Always fills the whole box with the button face colour. With the bevel on, it then draws a
// shadow line and a highlight line next to it through the middle, one pixel apart. Example: for a
// left-aligned separator with W = 8, the lines are at x = 3 and x = 4, from y = 2 to H - 2.
void TfrTBSeparator::Paint() {
  TCanvas* c = GetCanvas();
  int32_t W = GetWidth(), H = GetHeight();
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(clBtnFace);
  c->FillRect(Rect(0, 0, W, H));
  if (!drawBevel_) return;
  c->GetPen()->SetWidth(1);
  c->GetPen()->SetStyle(psSolid);
  auto line = [&](TColor color, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    c->GetPen()->SetColor(color);
    c->MoveTo(x1, y1);
    c->LineTo(x2, y2);
  };
  // Horizontal lines for top or bottom alignment, vertical lines for left or right; any other
  // alignment draws no bevel.
  switch (GetAlign()) {
    case alTop:
    case alBottom:
      line(clBtnShadow, 2, H / 2 - 1, W - 2, H / 2 - 1);
      line(clBtnHighlight, 2, H / 2, W - 2, H / 2);
      break;
    case alLeft:
    case alRight:
      line(clBtnShadow, W / 2 - 1, 2, W / 2 - 1, H - 2);
      line(clBtnHighlight, W / 2, 2, W / 2, H - 2);
      break;
    default:
      break;
  }
}

// ============================================================================ window positions

namespace {
AnsiString frPlacementKey() { return AnsiString(RegRootKey) + "\\" + Application->GetTitle(); }
// One section per form class, so all instances of a class share one stored position.
AnsiString frPlacementSection(TCustomForm* Form) { return "Form\\" + Form->ClassName(); }
}  // namespace

void SaveWindowPlacement(TCustomForm* Form) {
  TRegIniFile ini(frPlacementKey());
  AnsiString section = frPlacementSection(Form);
  ini.WriteInteger(section, "XPosition", Form->GetLeft());
  ini.WriteInteger(section, "YPosition", Form->GetTop());
  ini.WriteInteger(section, "Width", Form->GetWidth());
  ini.WriteInteger(section, "Height", Form->GetHeight());
  ini.WriteBool(section, "Maximized", Form->GetWindowState() == wsMaximized);
}

void RestoreWindowPlacement(TCustomForm* Form) {
  TRegIniFile ini(frPlacementKey());
  AnsiString section = frPlacementSection(Form);
  // A missing key reads as true and leaves the window state as it is; only a stored false forces
  // wsNormal. A stored true never maximizes the window here.
  if (!ini.ReadBool(section, "Maximized", true)) Form->SetWindowState(wsNormal);
  // Each value falls back to the form's current one, so a form with no saved section keeps its
  // bounds.
  int32_t w = ini.ReadInteger(section, "Width", Form->GetWidth());
  int32_t h = ini.ReadInteger(section, "Height", Form->GetHeight());
  int32_t y = ini.ReadInteger(section, "YPosition", Form->GetTop());
  int32_t x = ini.ReadInteger(section, "XPosition", Form->GetLeft());
  Form->SetBounds(x, y, w, h);
}
