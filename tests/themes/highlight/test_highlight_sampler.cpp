// A sampler window of every part of each theme built so far, written to the test output for
// people to look at; it also runs each slot once on a real window canvas.
#include <gtest/gtest.h>

#include "platform/display/Display.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/TestOutput.h"
#include "themed_controls/te_menus.h"
#include "themes/tethemecoolflat.h"
#include "themes/tethemeflat.h"
#include "themes/tethemeofficexp.h"
#include "themes/tethemehighlight.h"
#include "themes/tethemekde.h"
#include "themes/tethemelines.h"
#include "themes/tethemeluna.h"
#include "themes/tethememetalluna.h"
#include "themes/tethemestd.h"

namespace {
namespace sampler {

// Paints one of every part of theme t onto c at fixed spots inside the 780 x 240 form, so each
// theme's picture has the same layout and the saved images can be compared side by side; it runs
// from OnPaint, so once per paint.
void DrawParts(TTeTheme* t, TCanvas* c) {
  // Frame and caption on a small window of its own, then the controls row by row.
  t->DrawCaption(c, 200, 120, Rect(4, 26, 196, 116), true, kbsStandard);
  // Buttons go right to left from x = 176 in 21-pixel steps, close at 176 and tray at 92; i == 1
  // (maximize) is drawn hot and i == 2 (minimize) pressed, so two states show in one row.
  const TTeCaptionButtonKind kinds[] = {kcbClose, kcbMaximize, kcbMinimize, kcbRollup, kcbTray};
  for (int i = 0; i < 5; ++i)
    t->DrawCaptionButton(c, Bounds(176 - 21 * i, 7, 20, 16), kinds[i], i == 1, i == 2, true, kbsStandard);
  // The client rectangle given to DrawCaption is filled afterwards with the theme's window colour,
  // so the frame stands out against it.
  FillRectColor(c, Rect(4, 26, 196, 116), t->GetColor(kckWindow));

  const TTeDrawState states[] = {kdsNormal, kdsHot, kdsPressed, kdsFocused, kdsDisabled};
  for (int i = 0; i < 5; ++i) {
    // One 80-pixel column per state from x = 210: normal at 210, disabled at 530.
    const int x = 210 + i * 80;
    // DrawButton takes a size and no position, so the face is drawn into its own 75 x 25 bitmap
    // and then copied to (x, 8).
    TBitmap button;
    button.SetWidth(75);
    button.SetHeight(25);
    t->DrawButton(button.GetCanvas(), 75, 25, states[i]);
    c->Draw(x, 8, &button);
    // Only the disabled column shows the grayed mark; the other columns show it checked.
    t->DrawCheckBox(c, Bounds(x, 40, 13, 13), states[i], i == 4 ? cbGrayed : cbChecked);
    t->DrawRadioButton(c, Bounds(x + 20, 40, 13, 13), states[i], true);
    t->DrawComboButton(c, Bounds(x + 40, 38, 15, 18), states[i]);
    t->DrawSpeedButton(c, Bounds(x, 62, 24, 22), states[i], false, false);
    t->DrawSpinButton(c, Bounds(x + 28, 62, 16, 11), states[i], 0);
    t->DrawScrollBarButton(c, Bounds(x + 48, 62, 17, 17), sbVertical, true, states[i]);
    t->DrawTab(c, Bounds(x, 92, 60, 21), tpTop, states[i]);
  }
  t->DrawTabControlBody(c, Rect(210, 112, 600, 160));
  t->DrawEditFrame(c, Rect(210, 170, 330, 192), kdsNormal);
  t->DrawEditFrame(c, Rect(340, 170, 460, 192), kdsDisabled);
  t->DrawScrollBarTrack(c, Rect(470, 170, 600, 187), sbHorizontal);
  t->DrawScrollBarThumb(c, Rect(500, 170, 540, 187), sbHorizontal, kdsHot);
  // The canvas font is set to black ahead of the one part here that is given caption text.
  c->GetFont()->SetColor(clBlack);
  t->DrawGroupBox(c, Rect(10, 130, 190, 190), Rect(20, 124, 80, 136), u"Group");
  t->DrawStatusBar(c, Rect(0, 200, 620, 222));
  t->DrawStatusPanel(c, Rect(4, 202, 300, 220), nullptr);
  t->DrawSizeGrip(c, Rect(604, 206, 620, 222));

  t->DrawPopupMenuBackground(c, 0, 0);
  // Items with no owner: a checked "Run", a "-" separator and a disabled "Stop", stacked in the
  // right-hand column from y = 10.
  TTeCustomItem run(nullptr), sep(nullptr), stop(nullptr);
  run.SetCaption("Run");
  run.SetChecked(true);
  sep.SetCaption("-");
  stop.SetCaption("Stop");
  stop.SetEnabled(false);
  t->DrawPopupMenuItem(c, &run, Rect(620, 10, 760, 33), true, true);
  t->DrawPopupMenuItem(c, &sep, Rect(620, 33, 760, 42), false, false);
  t->DrawPopupMenuItem(c, &stop, Rect(620, 42, 760, 65), false, false);
  t->DrawMenuScrollButton(c, Rect(620, 70, 760, 84), 2, true);
  t->DrawMenuBarItem(c, &run, Rect(620, 90, 680, 113), true, false);
  t->DrawProgressBarFrame(c, Rect(620, 124, 760, 142));
  // The bar lies one pixel inside its frame and is filled up to x = 700, 79 of its 138 pixels.
  t->DrawProgressBar(c, Rect(621, 125, 759, 141), Rect(621, 125, 700, 141), false, false);
  // A whole horizontal scroll bar across 620..760: a 17-pixel button, the track, a thumb at
  // 660..700 and a hot button at the far end.
  t->DrawScrollBarButton(c, Rect(620, 150, 637, 167), sbHorizontal, true, kdsNormal);
  t->DrawScrollBarTrack(c, Rect(637, 150, 743, 167), sbHorizontal);
  t->DrawScrollBarThumb(c, Rect(660, 150, 700, 167), sbHorizontal, kdsNormal);
  t->DrawScrollBarButton(c, Rect(743, 150, 760, 167), sbHorizontal, false, kdsHot);
}

class ThemeSampler : public ui_test::UiTest {};

TEST_F(ThemeSampler, EveryPartOfEachTheme) {
  TTeThemeHighlight highlight;
  TTeThemeLines lines;
  TTeThemeFlat flat;
  TTeThemeOfficeXP office;
  TTeThemeCoolFlat cool;
  TTeThemeStd advanced;
  TTeThemeKDE kde;
  TTeThemeLuna luna;
  TTeThemeMetalLuna metal;
  for (TTeTheme* theme : {static_cast<TTeTheme*>(&highlight), static_cast<TTeTheme*>(&lines),
                          static_cast<TTeTheme*>(&flat), static_cast<TTeTheme*>(&office),
                          static_cast<TTeTheme*>(&cool), static_cast<TTeTheme*>(&advanced),
                          static_cast<TTeTheme*>(&kde), static_cast<TTeTheme*>(&luna),
                          static_cast<TTeTheme*>(&metal)}) {
    TForm* f = NewForm(780, 240);
    f->SetColor(clWhite);
    // The lambda holds theme and f by reference; both are valid only during this iteration, which
    // is why the form is freed before the next theme.
    f->OnPaint = TNotifyEvent::Lambda([&](TObject*) { DrawParts(theme, f->GetCanvas()); });
    ShowForm(f);
    // Repaint and then Pump, so the OnPaint drawing has reached the window before it is captured.
    f->Repaint();
    ui_test::Pump();
    // Spaces in the theme's name become hyphens, so a name "A B" gives "theme-A-B-parts.png".
    AnsiString name = "theme-" + theme->GetName() + "-parts.png";
    for (char& ch : name)
      if (ch == ' ') ch = '-';
    // Only a failed save fails the test; the picture itself is not checked.
    EXPECT_TRUE(SaveWindowPng(f->Handle(), OutputPath(name.c_str()).c_str())) << name;
    f->Free();
  }
}

}  // namespace sampler
}  // namespace
