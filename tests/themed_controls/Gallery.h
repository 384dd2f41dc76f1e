// The gallery: one of each themed control in each state, a row a control and a column a state,
// on a skinned form of its own.  Shown headless and on the desktop, the two must look alike.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/Forms.h"
#include "themed_controls/te_controls.h"

namespace gallery {

enum TState { kNormal, kHot, kPressed, kFocused, kDisabled, kChecked, kStates };
constexpr int kCellWidth = 104, kRowHeight = 40, kMargin = 8;

struct TRow {
  const char* Name;
  int32_t Height;
  std::function<TControl*(TForm*)> Make;
  // Sets the row's "checked" look (down, checked, a position); empty where a control has none.
  std::function<void(TControl*)> Check;
};

template <class T>
T* Captioned(TForm* form, const char* caption) {
  auto* c = new T(form);
  c->SetCaption(AnsiToWide(caption));
  return c;
}

inline std::vector<TRow> Rows() {
  return {
      {"push button", 26, [](TForm* f) { return Captioned<TTeCustomButton>(f, "Button"); }, {}},
      {"check box", 20, [](TForm* f) { return Captioned<TTeCustomCheckBox>(f, "Check"); },
       [](TControl* c) { static_cast<TTeCustomCheckBox*>(c)->SetChecked(true); }},
      {"radio button", 20, [](TForm* f) { return Captioned<TTeCustomRadioButton>(f, "Radio"); },
       [](TControl* c) { static_cast<TTeCustomRadioButton*>(c)->SetChecked(true); }},
      // Checked: with its caption check box (a group with one always reads as enabled).
      {"group box", 36, [](TForm* f) { return Captioned<TTeCustomGroupBox>(f, "Group"); },
       [](TControl* c) { static_cast<TTeCustomGroupBox*>(c)->SetUseCheckBox(true); }},
      {"label", 20, [](TForm* f) { return Captioned<TTeCustomLabel>(f, "Label"); }, {}},
      {"speed button", 26, [](TForm* f) { return Captioned<TTeCustomSpeedButton>(f, "Speed"); },
       [](TControl* c) {
         auto* b = static_cast<TTeCustomSpeedButton*>(c);
         b->SetGroupIndex(1);
         b->SetDown(true);
       }},
      {"spin button", 30, [](TForm* f) { return new TTeCustomSpinButton(f); }, {}},
      {"scroll bar", 17, [](TForm* f) { return new TTeCustomScrollBar(f); },
       [](TControl* c) { static_cast<TTeCustomScrollBar*>(c)->SetPosition(60); }},
  };
}

struct TGallery {
  TForm* Form = nullptr;
  std::vector<TRow> RowList;
  std::vector<std::array<TControl*, kStates>> Cells;
};

// Makes the gallery form at (Left, Top); Show, then SetStates.
inline TGallery MakeGallery(int32_t Left, int32_t Top) {
  TGallery g;
  g.RowList = Rows();
  g.Form = TCustomForm::CreateNew<TForm>(Application);
  g.Form->SetCaption("Themed controls");
  g.Form->SetBounds(Left, Top, 200, 200);
  g.Form->SetClientWidth(kStates * kCellWidth + kMargin);
  g.Form->SetClientHeight(int32_t(g.RowList.size()) * kRowHeight + kMargin);
  // The gallery's frame is a skinned one.
  (new TTeCustomForm(g.Form))->Loaded();
  for (size_t r = 0; r < g.RowList.size(); ++r) {
    std::array<TControl*, kStates> row{};
    for (int s = 0; s < kStates; ++s) {
      TControl* c = g.RowList[r].Make(g.Form);
      const int32_t width = g.RowList[r].Name == std::string("spin button") ? 20 : kCellWidth - 8;
      c->SetBounds(kMargin + s * kCellWidth, kMargin + int32_t(r) * kRowHeight, width, g.RowList[r].Height);
      c->SetParent(g.Form);
      row[size_t(s)] = c;
    }
    g.Cells.push_back(row);
  }
  return g;
}

// Puts each column in its state: the pointer over the "hot" ones, the left button held on the
// "pressed" ones, the focus on the "focused" push button (one control holds it), the others
// disabled or checked.
inline void SetStates(TGallery& g) {
  for (size_t r = 0; r < g.RowList.size(); ++r) {
    std::array<TControl*, kStates>& row = g.Cells[r];
    row[kHot]->Perform(CM_MOUSEENTER, 0, 0);
    row[kDisabled]->SetEnabled(false);
  }
  // Pressed before checked and focused: a press takes the focus, and a radio button checks itself
  // when focused.
  for (size_t r = 0; r < g.RowList.size(); ++r) {
    TControl* c = g.Cells[r][kPressed];
    // The scroll bar is held by its thumb: its track would repeat pages while held.
    const int32_t x = dynamic_cast<TTeCustomScrollBar*>(c) ? 20 : c->Width() / 2;
    c->Perform(WM_LBUTTONDOWN, MK_LBUTTON, LPARAM(uint32_t(c->Height() / 2) << 16 | uint32_t(x)));
  }
  for (size_t r = 0; r < g.RowList.size(); ++r)
    if (g.RowList[r].Check) g.RowList[r].Check(g.Cells[r][kChecked]);
  if (auto* focused = dynamic_cast<TWinControl*>(g.Cells[0][kFocused])) focused->SetFocus();
}

// The pixels of the cell of row r and state s on the form's window surface.
inline std::vector<uint32_t> CellPixels(const TGallery& g, size_t r, int s) {
  std::vector<uint32_t> out;
  const TSurface* surface = TopLevelSurface(g.Form->Handle());
  if (!surface) return out;
  RECT window;
  GetWindowRect(g.Form->Handle(), &window);
  const TPoint at = g.Form->ClientToScreen({kMargin + s * kCellWidth, kMargin + int32_t(r) * kRowHeight});
  for (int y = 0; y < kRowHeight - 4; ++y)
    for (int x = 0; x < kCellWidth - 8; ++x) out.push_back(surface->Row(at.Y - window.Top + y)[at.X - window.Left + x] & 0xFFFFFF);
  return out;
}

}  // namespace gallery
