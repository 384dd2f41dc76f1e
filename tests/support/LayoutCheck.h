// Checks a window as laid out: no two shown controls of one container overlap, every control lies
// inside its container (below a group's caption), every caption fits its control as measured with
// the control's own font, and every grid shows all its columns.  Tests of windows walk a window
// through CheckContainer; what the framework's own classes need is known here, a test adds its
// library's classes through TLayoutRules.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/runtime/Strings.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdButtons.h"
#include "platform/ui/StdCtrls.h"

namespace layout_check {

inline TSize Measured(TFont* Font, const AnsiString& Text) {
  TBitmap scratch;
  scratch.SetSize(1, 1);
  scratch.GetCanvas()->SetFont(Font);
  return scratch.GetCanvas()->TextExtent(Text);
}

inline int32_t MeasuredWidth(TFont* Font, const AnsiString& Text) { return Measured(Font, Text).cx; }

// The height Text takes broken into lines of at most Width pixels.
inline int32_t WrappedHeight(TFont* Font, const AnsiString& Text, int32_t Width) {
  TBitmap scratch;
  scratch.SetSize(1, 1);
  TCanvas* c = scratch.GetCanvas();
  c->SetFont(Font);
  c->RequiredState({csHandleValid, csFontValid});
  RECT r = Rect(0, 0, Width, 0);
  DrawTextA(c->GetHandle(), Text.c_str(), int(Text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return r.Bottom - r.Top;
}

// The size the text of one of the framework's controls needs (its caption, its items), 0 by 0
// for a control without text of its own or of a class not known here.
inline TSize FrameworkTextNeeds(TControl* C) {
  if (auto* combo = dynamic_cast<TCustomComboBox*>(C)) {  // the drop-down button takes the right end
    int32_t need = 0;
    for (int32_t i = 0; i < combo->GetItems()->Count(); ++i)
      need = std::max(need, MeasuredWidth(combo->GetFont(), combo->GetItems()->Strings(i)) + 22);
    return {need, 0};
  }
  if (auto* group = dynamic_cast<TCustomGroupBox*>(C))
    return {group->GetCaption().empty() ? 0 : MeasuredWidth(group->GetFont(), group->GetCaption()) + 16, 0};
  // The mark and the gap before the text.
  if (Is<TCustomCheckBox>(C) || Is<TRadioButton>(C))
    return {MeasuredWidth(static_cast<TButtonControl*>(C)->GetFont(), StripHotkey(C->GetCaption())) + 18, 0};
  if (auto* button = dynamic_cast<TButtonControl*>(C))
    return {MeasuredWidth(button->GetFont(), StripHotkey(button->GetCaption())) + 6, 0};
  if (auto* speed = dynamic_cast<TSpeedButton*>(C))  // inside the button's frame
    return {MeasuredWidth(speed->GetFont(), StripHotkey(speed->GetCaption())) + 4, 0};
  if (auto* text = dynamic_cast<TCustomStaticText*>(C)) {  // it breaks its text into lines
    if (!text->GetAutoSize()) return {0, WrappedHeight(text->GetFont(), text->GetCaption(), text->Width())};
    return Measured(text->GetFont(), text->GetCaption());
  }
  if (auto* label = dynamic_cast<TCustomLabel*>(C)) {
    if (label->GetWordWrap())
      return {0, WrappedHeight(label->GetFont(), label->GetCaption(), label->Width())};
    return {MeasuredWidth(label->GetFont(), label->GetCaption()), 0};
  }
  return {0, 0};
}

struct TLayoutRules {
  // The size the text of a control of a class that FrameworkTextNeeds does not know needs.
  std::function<TSize(TControl*)> TextNeeds = [](TControl*) { return TSize{0, 0}; };
  // Containers whose children are parts of their own making, left unchecked.
  std::function<bool(TWinControl*)> OwnParts = [](TWinControl*) { return false; };
};

inline AnsiString Describe(TControl* C) {
  return (C->GetName().empty() ? AnsiString("\"") + C->GetCaption() + "\"" : C->GetName()) + " " +
         IntToStr(C->Left()) + "," + IntToStr(C->Top()) + " " + IntToStr(C->Width()) + "x" +
         IntToStr(C->Height());
}

// Every column of Grid lies inside its client area: none is hidden behind the right edge, so
// the list needs no sideways scrolling.
inline void CheckGridColumns(TCustomGrid* Grid, const AnsiString& Where) {
  int32_t right = 0;
  for (int32_t c = 0; c < Grid->GetColCount(); ++c) right += Grid->GetColWidths(c) + Grid->GetGridLineWidth();
  EXPECT_LE(right, Grid->GetClientWidth())
      << Where << ": the columns of " << Describe(Grid) << " do not fit, the last one ends at " << right;
}

// Checks the visible children of Container, then the containers among them.
inline void CheckContainer(TWinControl* Container, const AnsiString& Where, const TLayoutRules& Rules = {}) {
  std::vector<TControl*> shown;
  for (int32_t i = 0; i < Container->ControlCount(); ++i)
    // Sheets are hidden until their tab is chosen.
    if (Container->Controls(i)->GetVisible() || Is<TTabSheet>(Container->Controls(i)))
      shown.push_back(Container->Controls(i));
  const bool group = Is<TCustomGroupBox>(Container);
  // Below the caption, or without one below the frame's top edge (two pixels at half its height).
  const int32_t captionHeight = group ? Measured(Container->GetFont(), "0").cy : 0;
  const int32_t top = !group ? 0 : Container->GetCaption().empty() ? captionHeight / 2 + 2 : captionHeight;
  for (size_t i = 0; i < shown.size(); ++i) {
    TControl* c = shown[i];
    const TRect r{c->Left(), c->Top(), c->Left() + c->Width(), c->Top() + c->Height()};
    if (!Is<TTabSheet>(c)) {
      // A client area may start inside the control (a themed group box's starts below its
      // caption): its right and bottom edges bound the controls, which lie in window coordinates.
      const TRect client = Container->GetClientRect();
      EXPECT_TRUE(r.Left >= 0 && r.Top >= top && r.Right <= client.Right && r.Bottom <= client.Bottom)
          << Where << ": " << Describe(c) << " is cut by its container, " << client.Right << "x"
          << client.Bottom;
    }
    TSize need = FrameworkTextNeeds(c);
    if (need.cx == 0 && need.cy == 0) need = Rules.TextNeeds(c);
    EXPECT_LE(need.cx, c->Width()) << Where << ": the text of " << Describe(c) << " is cut";
    EXPECT_LE(need.cy, c->Height()) << Where << ": the text of " << Describe(c) << " is cut below";
    if (auto* grid = dynamic_cast<TCustomGrid*>(c)) CheckGridColumns(grid, Where);
    for (size_t j = i + 1; j < shown.size(); ++j) {
      TControl* d = shown[j];
      const TRect s{d->Left(), d->Top(), d->Left() + d->Width(), d->Top() + d->Height()};
      const bool apart = r.Right <= s.Left || s.Right <= r.Left || r.Bottom <= s.Top || s.Bottom <= r.Top;
      // A bevel is a frame drawn around the controls it holds.
      EXPECT_TRUE(apart || (Is<TTabSheet>(c) && Is<TTabSheet>(d)) || Is<TBevel>(c) || Is<TBevel>(d))
          << Where << ": " << Describe(c) << " overlaps " << Describe(d);
    }
  }
  // Every tab of the page controls can be reached and then shows its whole caption: chosen, it
  // is scrolled into view when the row is wider than the control.
  if (auto* tabs = dynamic_cast<TPageControl*>(Container)) {
    TTabSheet* active = tabs->GetActivePage();
    for (int32_t i = 0; i < tabs->PageCount(); ++i) {
      const int32_t tab = tabs->Pages(i)->TabIndex();
      if (tab < 0) continue;
      tabs->SetActivePageIndex(i);
      const TRect r = tabs->TabRect(tab), buttons = tabs->ScrollButtonRect(false);
      const int32_t end = buttons.IsEmpty() ? tabs->GetClientWidth() : buttons.Left;
      EXPECT_TRUE(r.Left >= 0 && r.Right <= end && tabs->IndexOfTabAt(r.Left + 2, r.Top + 2) == tab)
          << Where << ": tab " << tabs->Pages(i)->GetCaption();
    }
    tabs->SetActivePage(active);
  }
  for (TControl* c : shown)
    if (auto* w = dynamic_cast<TWinControl*>(c)) {
      if (Rules.OwnParts(w)) continue;
      CheckContainer(w, Is<TTabSheet>(w) ? Where + " > " + w->GetCaption() : Where, Rules);
    }
}

}  // namespace layout_check
