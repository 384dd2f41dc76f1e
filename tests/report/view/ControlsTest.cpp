// The engine's tool-bar controls and the window-position store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Registry.h"
#include "report/FR_Dock.h"
#include "tests/platform/ui/controls/UiHarness.h"

namespace {

using ui_test::UiTest;

// A strip of Cells cells of Size x Size whose cell k is filled with Colors[k], on olive.
void MakeStrip(TBitmap& b, int32_t Width, int32_t Height, std::vector<TColor> Colors = {}) {
  // The whole bitmap is sized and filled with the background first, so any cell without a colour
  // keeps that background. Cell k then spans Height pixels starting at k*Height, which makes the
  // cells square: a 64x16 strip holds four of them.
  b.SetSize(Width, Height);
  TCanvas* c = b.GetCanvas();
  c->GetBrush()->SetColor(TColor(0x008080));
  c->FillRect(Rect(0, 0, Width, Height));
  for (size_t k = 0; k < Colors.size(); ++k) {
    c->GetBrush()->SetColor(Colors[k]);
    // Each coloured square is inset by 2 pixels on every side. For 16-pixel cells the fill covers
    // 2..13, so pixel (8,8) falls inside it while (0,0) keeps the background.
    c->FillRect(Rect(int32_t(k) * Height + 2, 2, int32_t(k) * Height + Height - 2, Height - 2));
  }
}

class ReportControls : public UiTest {};

TEST_F(ReportControls, GlyphCountFollowsThePicturesShape) {
  // The picture's width is a whole multiple of its height in two cases: 64x16 gives 4 cells and
  // 32x16 gives 2, and both replace the count set before. In the other two cases it is not: 80x16
  // (five cells) falls to 1, and 20x16 keeps the earlier 3.
  struct Case {
    int32_t Width, Height, Before, After;
  } cases[] = {{64, 16, 1, 4}, {80, 16, 1, 1}, {20, 16, 3, 3}, {32, 16, 4, 2}};
  for (const Case& k : cases) {
    TButtonGlyph g;
    g.SetGlyphCount(k.Before);
    TBitmap b;
    MakeStrip(b, k.Width, k.Height);
    g.AssignGlyph(&b);
    EXPECT_EQ(g.GetGlyphCount(), k.After) << k.Width << "x" << k.Height;
  }
}

TEST_F(ReportControls, StateImagesComeFromTheirCells) {
  const TColor red = TColor(0x0000FF), green = TColor(0x00FF00), blue = TColor(0xFF0000), white = clWhite;
  // Reads the centre pixel of the image that a state maps to, with the top byte masked off so that
  // only the 24-bit colour is compared.
  auto centre = [](TButtonGlyph& g, TfrButtonState s) {
    int32_t i = g.ImageFor(s);
    return g.Images()->Image(i)->GetCanvas()->GetPixel(8, 8) & 0xFFFFFF;
  };
  {
    TButtonGlyph g;
    TBitmap b;
    MakeStrip(b, 32, 16, {red, green});
    g.AssignGlyph(&b);
    // Two cells: pressed shows the up picture, in the very same image.
    EXPECT_EQ(g.ImageFor(bstDown), g.ImageFor(bstUp));
    EXPECT_EQ(centre(g, bstUp), red);
    // Latched with fewer than four cells: cell 0, but an image of its own.
    EXPECT_NE(g.ImageFor(bstExclusive), g.ImageFor(bstUp));
    EXPECT_EQ(centre(g, bstExclusive), red);
  }
  {
    TButtonGlyph g;
    TBitmap b;
    // With three cells, the pressed state takes the third cell (blue) and the disabled state takes
    // the second (green).
    MakeStrip(b, 48, 16, {red, green, blue});
    g.AssignGlyph(&b);
    EXPECT_EQ(centre(g, bstDown), blue);
    EXPECT_EQ(centre(g, bstDisabled), green);
  }
  {
    TButtonGlyph g;
    TBitmap b;
    // With a single white cell, the grayed image keeps white inside the square, but its background
    // corner comes out as the button-face colour rather than the strip's background.
    MakeStrip(b, 16, 16, {white});
    g.AssignGlyph(&b);
    EXPECT_EQ(centre(g, bstGrayed), white);
    EXPECT_EQ(g.Images()->Image(g.ImageFor(bstGrayed))->GetCanvas()->GetPixel(0, 0) & 0xFFFFFF,
              ColorToRGB(clBtnFace) & 0xFFFFFF);
  }
  // Pure red turns into an equal-channel gray, and white is left unchanged by the gray conversion.
  EXPECT_EQ(frGrayOf(red), TColor(0x4C4C4C));
  EXPECT_EQ(frGrayOf(white), white);
  TButtonGlyph empty;
  // A glyph that was never assigned a picture has no image for any state and reports -1.
  EXPECT_EQ(empty.ImageFor(bstUp), -1);
}

TEST_F(ReportControls, ArrangeCentresByTheMarginRule) {
  TButtonGlyph g;
  TBitmap b;
  MakeStrip(b, 16, 16);
  g.AssignGlyph(&b);
  TBitmap canvas;
  canvas.SetSize(100, 100);
  TPoint at;
  TRect text;
  // The fifth argument acts as the margin from the edge and the sixth as the spacing; -1 means
  // automatic. Here the 16-pixel glyph in a 24x24 rect ends up at (4,4) on both axes.
  g.Arrange(canvas.GetCanvas(), Rect(0, 0, 24, 24), "", blGlyphLeft, -1, 4, at, text);
  EXPECT_EQ(at.X, 4);
  EXPECT_EQ(at.Y, 4);
  // A margin of 2 with the glyph on top puts it 2 below the rect's top (20+2=22), while X is
  // centred: 10+(24-16)/2 = 14.
  g.Arrange(canvas.GetCanvas(), Rect(10, 20, 34, 44), "", blGlyphTop, 2, -1, at, text);
  EXPECT_EQ(at.X, 14);
  EXPECT_EQ(at.Y, 22);
  int32_t tw = canvas.GetCanvas()->TextWidth("Go");
  g.Arrange(canvas.GetCanvas(), Rect(0, 0, 60, 24), "Go", blGlyphLeft, -1, -1, at, text);
  // With both values at -1, the free width is split into three equal gaps. For example, if "Go"
  // measured 14 pixels, (60-16-14)/3 = 10, so the glyph sits at 10 and the text at 10+16+10 = 36.
  int32_t m = (60 - 16 - tw) / 3;
  EXPECT_EQ(at.X, m);
  EXPECT_EQ(text.Left, m + 16 + m);
}

TEST_F(ReportControls, ButtonClicksOnReleaseJustBelowAndKeepsGroupRules) {
  TForm* f = NewForm(200, 100);
  auto* b = new TfrSpeedButton(f);
  b->SetParent(f);
  b->SetBounds(10, 10, 22, 22);
  int clicks = 0;
  b->OnClick = TNotifyEvent::Lambda([&](TObject*) { ++clicks; });
  ShowForm(f);
  // The button is 22 rows high (0..21), so a release at row 22 is just outside. It still counts as
  // a click; the release at row 23 that follows does not.
  ui_test::Press(At(b, 5, 5));
  ui_test::Release(At(b, 5, 22));  // one row below the bottom edge
  EXPECT_EQ(clicks, 1);
  ui_test::Press(At(b, 5, 5));
  ui_test::Release(At(b, 5, 23));
  EXPECT_EQ(clicks, 1);
  // A button with no group index cannot stay down, so SetDown(true) leaves it up.
  b->SetDown(true);
  EXPECT_FALSE(b->GetDown());
  auto* c = new TfrSpeedButton(f);
  c->SetParent(f);
  b->SetGroupIndex(1);
  c->SetGroupIndex(1);
  // Buttons sharing a group index act as a radio set: putting c down raises b.
  b->SetDown(true);
  c->SetDown(true);
  EXPECT_FALSE(b->GetDown());
  EXPECT_TRUE(c->GetDown());
  c->SetDown(false);  // the only one down stays down
  EXPECT_TRUE(c->GetDown());
}

TEST_F(ReportControls, SeparatorDrawsItsGrooveInTheMiddle) {
  TForm* f = NewForm(100, 60);
  auto* panel = new TPanel(f);
  panel->SetParent(f);
  panel->SetBounds(0, 0, 100, 40);
  // The panel has no bevel, so nothing but the separator paints the columns sampled below.
  panel->SetBevelOuter(bvNone);
  auto* s = new TfrTBSeparator(f);
  s->SetParent(panel);
  EXPECT_EQ(s->GetAlign(), alLeft);
  // At width 8 the groove sits in columns 3 (shadow) and 4 (highlight), and column 2 shows the
  // face colour.
  s->SetWidth(8);
  ShowForm(f);
  const TSurface* surface = TopLevelSurface(f->Handle());
  ASSERT_NE(surface, nullptr);
  TPoint o = f->ScreenToClient(s->ClientToScreen({0, 0}));
  TPoint w = f->ClientToScreen({0, 0});
  RECT wr;
  GetWindowRect(f->Handle(), &wr);
  // The surface covers the whole window including its frame. The offset is therefore the client
  // origin's distance from the window rect plus the separator's position within the client area.
  int32_t dx = w.X - wr.Left + o.X, dy = w.Y - wr.Top + o.Y;
  auto at = [&](int32_t x, int32_t y) { return TColor(surface->Row(dy + y)[dx + x] & 0xFFFFFF); };
  // Swaps the first and third bytes of the RGB value so it matches the byte order in which the
  // surface rows are compared.
  auto bgr = [](TColor c) {
    uint32_t v = uint32_t(ColorToRGB(c));
    return TColor(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
  };
  EXPECT_EQ(at(3, 10), bgr(clBtnShadow));
  EXPECT_EQ(at(4, 10), bgr(clBtnHighlight));
  EXPECT_EQ(at(2, 10), bgr(clBtnFace));
  // A vertical bar stacks its controls from the top.
  EXPECT_EQ(ChildAlign(alLeft), alTop);
  EXPECT_EQ(ChildAlign(alTop), alLeft);
}

TEST_F(ReportControls, WindowPositionsRoundTripThroughTheSettingsFile) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(::testing::TempDir()) / ("rview-placement-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* before = std::getenv("PL_CONFIG_DIR");
  std::string saved = before ? before : "";
  // Points the settings store at a fresh folder for this run; the earlier value is put back at the
  // end.
  setenv("PL_CONFIG_DIR", dir.c_str(), 1);
  TForm* f = NewForm(300, 200);
  f->SetBounds(40, 50, 320, 240);
  // Nothing stored: the window opens maximized, its bounds kept.
  RestoreWindowPlacement(f);
  EXPECT_EQ(f->GetLeft(), 40);
  EXPECT_EQ(f->GetWidth(), 320);
  // Stores the 40,50,320x240 bounds. The bounds and state changed after this must come back from
  // the store, not from the form.
  SaveWindowPlacement(f);
  f->SetBounds(1, 2, 200, 100);
  f->SetWindowState(wsMaximized);
  RestoreWindowPlacement(f);
  // Restoring also undoes the maximized state, because the store holds Maximized as false.
  EXPECT_EQ(f->GetWindowState(), wsNormal);
  EXPECT_EQ(f->GetLeft(), 40);
  EXPECT_EQ(f->GetTop(), 50);
  EXPECT_EQ(f->GetWidth(), 320);
  EXPECT_EQ(f->GetHeight(), 240);
  // Reads the stored values back through the registry-style ini to check the key and section they
  // were written under.
  TRegIniFile ini(AnsiString(RegRootKey) + "\\" + Application->GetTitle());
  EXPECT_EQ(ini.ReadInteger("Form\\TForm", "XPosition", -1), 40);
  EXPECT_FALSE(ini.ReadBool("Form\\TForm", "Maximized", true));
  EXPECT_TRUE(fs::exists(dir / "registry.ini"));
  // Puts the environment back as it was before the test, unsetting the variable if it had not been
  // set.
  if (before)
    setenv("PL_CONFIG_DIR", saved.c_str(), 1);
  else
    unsetenv("PL_CONFIG_DIR");
  fs::remove_all(dir);
}

}  // namespace
