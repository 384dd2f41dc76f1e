// The themed status bar: panel layout under view and stretch priorities, hit testing, text and
// image places, the size grip and the skin's sizing through it, clicks, embedded controls, copying
// panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/user/DisplayDriver.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/Strings.h"
#include "platform/ui/ComBars.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/StdCtrls.h"
#include "tests/support/ForeignNames.h"
#include "tests/themed_controls/FormSkinUtil.h"
#include "tests/themed_controls/TeTestUtil.h"
#include "themed_controls/te_statusbar.h"

namespace {

using te_test::SkinTest;
using te_test::TTestSkin;

// A panel as a layout case gives it.
struct TPanelSpec {
  // The brace order is Width, View, Stretch, MaxWidth: {200, 50, 10} is 200 wide with view
  // priority 50 and stretch priority 10. The defaults, view 100 and stretch 0, keep a panel shown
  // and give it no extra room.
  int32_t Width;
  int32_t View = 100;
  int32_t Stretch = 0;
  int32_t MaxWidth = 10000;
};

// Where the layout put a panel: hidden, or from Left to Right (content coordinates).
struct TPlace {
  // Hidden places carry Left and Right of 0, so any two hidden places compare equal.
  bool Visible;
  int32_t Left, Right;
  bool operator==(const TPlace&) const = default;
};

// Writes each place as a half-open range [Left,Right) or the word hidden, so a failing layout
// shows every panel at once.
std::string Text(const std::vector<TPlace>& places) {
  std::string s;
  for (const TPlace& p : places)
    s += p.Visible ? "[" + std::to_string(p.Left) + "," + std::to_string(p.Right) + ")" : "hidden";
  return s;
}

class TeStatusBar : public SkinTest {
 protected:
  // A bar of the given content width on an unskinned form; the default border is 2 wide.
  TTeCustomStatusBar* MakeBar(int32_t ContentWidth) {
    // Each call makes a new form and overwrites form_, and the layout loop frees it after each
    // case.
    form_ = NewForm(900, 200);
    auto* bar = new TTeCustomStatusBar(form_);
    // A 2-pixel border on both sides, so a content width of 450 makes a bar 454 wide. The bar is
    // 22 high.
    bar->SetBounds(0, 0, ContentWidth + 4, 22);
    bar->SetParent(form_);
    ShowForm(form_);
    return bar;
  }
  static std::vector<TPlace> Places(TTeCustomStatusBar* bar) {
    std::vector<TPlace> out;
    for (int32_t i = 0; i < bar->GetPanels()->Count(); ++i) {
      TTeStatusPanel* p = bar->GetPanels()->GetItem(i);
      // LeftEdge and RightEdge are bar coordinates. Subtracting the 2-pixel border gives content
      // coordinates, and a hidden panel gives {false, 0, 0}.
      out.push_back(p->IsVisible() ? TPlace{true, p->LeftEdge() - 2, p->RightEdge() - 2} : TPlace{false, 0, 0});
    }
    return out;
  }
};

TEST_F(TeStatusBar, PanelsGiveWayByViewPriorityAndTakeRoomByStretchPriority) {
  struct Case {
    const char* what;
    int32_t width;
    std::vector<TPanelSpec> panels;
    std::vector<TPlace> expect;
  } cases[] = {
      {"a single panel is never hidden and keeps its width", 800, {{5000}}, {{true, 0, 5000}}},
      {"the lowest view priority gives way", 450, {{100}, {200, 50}, {300, 20}},
       {{true, 0, 100}, {true, 100, 300}, {false, 0, 0}}},
      {"the room left goes to the stretching panel", 450, {{100}, {200, 50, 10}, {300, 20}},
       {{true, 0, 100}, {true, 100, 450}, {false, 0, 0}}},
      {"view priority 100 is never hidden for lack of room", 450, {{300}, {300}}, {{true, 0, 300}, {true, 300, 600}}},
      {"view priority 0 is never shown", 450, {{100, 0}, {100}}, {{false, 0, 0}, {true, 0, 100}}},
      {"a hidden panel takes no room from those after it", 250, {{100}, {300, 10}, {100}},
       {{true, 0, 100}, {false, 0, 0}, {true, 100, 200}}},
      {"what MaxWidth cuts off goes on to the next stretching panel", 400,
       {{100, 100, 50, 120}, {100, 100, 20}},
       {{true, 0, 120}, {true, 120, 400}}},
      {"a stretching last panel reaches the right end", 400, {{100}, {50, 100, 5}}, {{true, 0, 100}, {true, 100, 400}}},
  };
  // In the MaxWidth case the two 100-wide panels leave 200 of 400 free. The first panel may grow
  // only to 120, so it takes 20, and the other 180 goes to the second, giving 0..120 and 120..400.
  for (const Case& c : cases) {
    TTeCustomStatusBar* bar = MakeBar(c.width);
    for (const TPanelSpec& s : c.panels) {
      TTeStatusPanel* p = bar->GetPanels()->Add();
      p->SetMaxWidth(s.MaxWidth);
      p->SetWidth(s.Width);
      p->SetViewPriority(s.View);
      p->SetStretchPriority(s.Stretch);
    }
    // In the second case 100 + 200 + 300 = 600 does not fit in 450, so the panel with the lowest
    // view priority, 20, is hidden. In the third case the stretching panel then takes the free 150
    // and ends at 450.
    EXPECT_EQ(Text(Places(bar)), Text(c.expect)) << c.what;
    // Frees the form with its bar before the next case makes another.
    form_->Free();
  }
}

TEST_F(TeStatusBar, SettersKeepWidthWithinItsBoundsAndPrioritiesWithinPercent) {
  TTeCustomStatusBar* bar = MakeBar(400);
  TTeStatusPanel* p = bar->GetPanels()->Add();
  // A width set first stays 120 until a MaxWidth of 80 pulls it down. Later widths clamp into
  // 0..80 and priorities into 0..100.
  p->SetWidth(120);
  p->SetMaxWidth(80);
  EXPECT_EQ(p->GetWidth(), 80);
  p->SetWidth(-5);
  EXPECT_EQ(p->GetWidth(), 0);
  p->SetWidth(200);
  EXPECT_EQ(p->GetWidth(), 80);
  p->SetViewPriority(150);
  p->SetStretchPriority(-3);
  EXPECT_EQ(p->GetViewPriority(), 100);
  EXPECT_EQ(p->GetStretchPriority(), 0);
}

TEST_F(TeStatusBar, GetPanelAtFindsThePanelUnderAPoint) {
  TTeCustomStatusBar* bar = MakeBar(300);
  // Panels 100 and 50 wide, the second hidden by view priority 0, then a third panel 60 wide.
  for (int32_t w : {100, 50}) bar->GetPanels()->Add()->SetWidth(w);
  bar->GetPanels()->GetItem(1)->SetViewPriority(0);
  bar->GetPanels()->Add()->SetWidth(60);
  struct Case {
    TPoint at;
    int index;
  } cases[] = {{{2, 10}, 0},  {{101, 10}, 0}, {{102, 10}, 2}, {{161, 10}, 2},
               {{162, 10}, -1}, {{1, 10}, -1}, {{50, 1}, -1}, {{50, 20}, -1}};
  // Content starts at x = 2. Panel 0 covers 2..101, the hidden panel takes no room, and panel 2
  // covers 102..161. x = 1 is border, and y = 1 and y = 20 lie outside the content rows 2..19 of
  // the 22-high bar.
  for (const Case& c : cases) {
    TTeStatusPanel* p = bar->GetPanelAt(c.at);
    EXPECT_EQ(p ? p->GetIndex() : -1, c.index) << c.at.X << "," << c.at.Y;
  }
}

TEST_F(TeStatusBar, TextAndImageTakeTheirPlacesInThePanelArea) {
  TTeCustomStatusBar* bar = MakeBar(400);
  auto* images = new TImageList(form_);
  images->SetWidth(16);
  images->SetHeight(16);
  auto* picture = new TBitmap();
  picture->SetWidth(16);
  picture->SetHeight(16);
  images->AddMasked(picture, clFuchsia);
  delete picture;
  bar->SetImages(images);
  TTeStatusPanel* p = bar->GetPanels()->Add();
  p->SetWidth(200);
  p->SetText("Ready");
  bar->GetCanvas()->SetFont(bar->GetFont());
  // The expected rectangles use the bar's own font measures, so they hold for whatever font is
  // current.
  const int32_t tw = bar->GetCanvas()->TextWidth("Ready"), th = bar->GetCanvas()->TextHeight("Pq");
  // The framed panel's area: 1 in on every side and 2 more at the right, 16 high.
  const int32_t w = 200 - 4, h = 22 - 4 - 2;
  // Text and image are centred vertically in the 16-high area, so the image offset is (16 - 16) /
  // 2 = 0.
  const int32_t ty = (h - th) / 2, iy = (h - 16) / 2;
  struct Case {
    const char* what;
    TTeStatusGliphLayout layout;
    TAlignment alignment;
    bool image;
    TRect text, picture;
  } cases[] = {
      {"glyph left", sglGlyphLeft, taLeftJustify, true, {2 + 16 + 4, ty, w - 2, ty + th}, {2, iy, 18, iy + 16}},
      {"glyph left, no image", sglGlyphLeft, taRightJustify, false, {2, ty, w - 2, ty + th}, {2, iy, 18, iy + 16}},
      {"glyph left, centred", sglGlyphLeft, taCenter, true,
       {16 + 4 + (w - 20 - tw) / 2, ty, 16 + 4 + (w - 20 - tw) / 2 + tw + 10, ty + th},
       {(w - 20 - tw) / 2, iy, (w - 20 - tw) / 2 + 16, iy + 16}},
      {"glyph right", sglGlyphRight, taLeftJustify, true, {2, ty, w - 2 - 16 - 4, ty + th},
       {w - 2 - 16, iy, w - 2, iy + 16}},
      {"glyph right, centred", sglGlyphRight, taCenter, true,
       {(w - 20 - tw) / 2, ty, (w - 20 - tw) / 2 + tw, ty + th},
       {w - (w - 20 - tw) / 2 - 16, iy, w - (w - 20 - tw) / 2, iy + 16}},
      {"glyph right, centred, no image", sglGlyphRight, taCenter, false,
       {(w - tw) / 2, ty, (w - tw) / 2 + tw, ty + th}, {w - (w - 20 - tw) / 2 - 16, iy, w - (w - 20 - tw) / 2, iy + 16}},
  };
  // With the glyph on the left, the text starts after 2 pixels of inset, the 16-pixel image and a
  // 4-pixel gap, at 22. With no image index no room is kept, so a right-justified text still spans
  // 2..w - 2, and centring uses the full width, (w - tw) / 2.
  for (const Case& c : cases) {
    p->SetLayout(c.layout);
    p->SetAlignment(c.alignment);
    p->SetImageIndex(c.image ? 0 : -1);
    // ShowImage is on in every case, so only the index decides whether an image is present.
    p->SetShowImage(true);
    // Without an image the image size is 0: the picture case then only pins the text.
    TRect text, image;
    bar->GetTextRect(p, text);
    bar->GetImageRect(p, image);
    EXPECT_EQ(te_test::RectText(text), te_test::RectText(c.text)) << c.what;
    if (c.image) {
      EXPECT_EQ(te_test::RectText(image), te_test::RectText(c.picture)) << c.what;
    }
  }
  // A text wider than the room is cut to it; an empty text has no size.
  p->SetImageIndex(-1);
  p->SetWidth(30);
  TPoint size;
  bar->GetTextSize(p, size);
  // A 30-wide panel leaves 26 for text, so a longer text is reported as 26 wide.
  EXPECT_EQ(size.X, 30 - 4);
  p->SetText(WideString());
  bar->GetTextSize(p, size);
  EXPECT_EQ(size, (TPoint{0, 0}));
}

// A name the program keeps with escapes, widened unit for unit as the themed controls carry text,
// is drawn as its characters: whole, or ended by an ellipsis that takes whole characters only.
TEST_F(TeStatusBar, ANameBeyondTheCodePageShowsAsItsCharactersWholeOrShortened) {
  TTeCustomStatusBar* bar = MakeBar(400);
  TTeStatusPanel* p = bar->GetPanels()->Add();
  // Reads the bar's pixels from the form's top-level surface. The bar's screen origin minus the
  // window's origin gives the surface row and column, and the top byte is masked off so only the
  // colour is compared.
  auto pixels = [&] {
    ui_test::Pump();
    std::vector<uint32_t> out;
    const TSurface* surface = TopLevelSurface(form_->Handle());
    RECT window;
    GetWindowRect(form_->Handle(), &window);
    const TPoint at = bar->ClientToScreen({0, 0});
    for (int32_t y = 0; y < bar->GetHeight(); ++y)
      for (int32_t x = 0; x < bar->GetWidth(); ++x)
        out.push_back(surface->Row(at.Y - window.Top + y)[at.X - window.Left + x] & 0xFFFFFF);
    return out;
  };
  // For each name and for widths from 200 down to 30, the stored form and its AnsiNameToWide form
  // must paint the same pixels.
  for (const TForeignName& n : ShownNames()) {
    SCOPED_TRACE(n.Language);
    const AnsiString stored = FileNameFromSys(n.Sys);
    for (int32_t width : {200, 44, 30}) {
      p->SetWidth(width);
      p->SetText(stored);
      const std::vector<uint32_t> asStored = pixels();
      p->SetText(AnsiNameToWide(stored));
      EXPECT_EQ(asStored, pixels()) << "panel " << width << " wide";
    }
  }
}

TEST_F(TeStatusBar, TheSizeGripShowsOnlyInTheFormsCornerOfASizeableNormalWindow) {
  // A 400 x 300 skinned form at (100, 100). The 5000-wide panel is wider than the bar, and the
  // grip still shows.
  TTestSkin* skin = MakeSkin({}, 100, 100, 400, 300);
  auto* bar = new TTeCustomStatusBar(form_);
  bar->SetAlign(alBottom);
  bar->SetParent(form_);
  bar->GetPanels()->Add()->SetWidth(5000);
  ui_test::Pump();
  EXPECT_TRUE(bar->IsSizeGripVisible());
  TRect grip;
  bar->GetSizeGripRect(grip);
  // The grip is SM_CXVSCROLL by SM_CYVSCROLL, with its right and bottom edges 3 pixels in from the
  // bar's edges.
  const int32_t cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYVSCROLL);
  // Inside the border and the last panel's frame.
  EXPECT_EQ(grip, (TRect{bar->Width() - 3 - cx, bar->Height() - 3 - cy, bar->Width() - 3, bar->Height() - 3}));

  // The skin's hit test answers bottom-right over the grip.
  const TPoint inGrip = bar->ClientToScreen({grip.Left + 2, grip.Top + 2});
  // The skin hit-tests in window coordinates, so the screen point is converted first.
  const TPoint inWindow = skin->ScreenToWindow(inGrip);
  EXPECT_EQ(skin->HitTest(inWindow.X, inWindow.Y), kfhBottomRight);
  // The sizing cursor over the grip only.
  ui_test::MoveTo(inGrip);
  EXPECT_EQ(bar->GetCursor(), crSizeNWSE);
  ui_test::MoveTo(bar->ClientToScreen({10, 10}));
  EXPECT_EQ(bar->GetCursor(), crDefault);

  struct Case {
    const char* what;
    std::function<void()> change, undo;
  } cases[] = {
      {"SizeGrip off", [&] { bar->SetSizeGrip(false); }, [&] { bar->SetSizeGrip(true); }},
      {"the bar at the top", [&] { bar->SetAlign(alTop); }, [&] { bar->SetAlign(alBottom); }},
      {"a skin that does not size", [&] { skin->GetDragging()->Sizeable = false; },
       [&] { skin->GetDragging()->Sizeable = true; }},
      {"a maximised skin", [&] { skin->ForceState(kwsMaximized); }, [&] { skin->ForceState(kwsNormal); }},
  };
  // Each case turns one condition off and checks that the grip and its bottom-right hit test are
  // gone. It then restores the condition and checks the grip is back, so the cases do not affect
  // each other.
  for (const Case& c : cases) {
    c.change();
    ui_test::Pump();
    EXPECT_FALSE(bar->IsSizeGripVisible()) << c.what;
    EXPECT_NE(skin->HitTest(inWindow.X, inWindow.Y), kfhBottomRight) << c.what;
    c.undo();
    ui_test::Pump();
    EXPECT_TRUE(bar->IsSizeGripVisible()) << c.what;
  }

  // A press on the grip starts the skin's bottom-right sizing.
  ui_test::Press(inGrip);
  EXPECT_EQ(skin->DownCode(), kfhBottomRight);
  EXPECT_TRUE(skin->IsDragging());
  // Dragging 30 right and 20 down from the grip sizes the 400 x 300 window to 430 x 320.
  ui_test::MoveTo({inGrip.X + 30, inGrip.Y + 20});
  ui_test::Release({inGrip.X + 30, inGrip.Y + 20});
  EXPECT_EQ(WindowRect().Width(), 430);
  EXPECT_EQ(WindowRect().Height(), 320);
  EXPECT_TRUE(bar->IsSizeGripVisible());
}

TEST_F(TeStatusBar, APanelIsClickedOnlyWhenPressedAndReleasedOnIt) {
  TTeCustomStatusBar* bar = MakeBar(300);
  for (int32_t w : {100, 100}) bar->GetPanels()->Add()->SetWidth(w);
  std::vector<std::string> seen;
  bar->OnPanelClick = TTePanelEvent::Lambda(
      [&](TTeCustomStatusBar*, TTeStatusPanel* p) { seen.push_back("click " + std::to_string(p->GetIndex())); });
  bar->OnPanelDblClick = TTePanelEvent::Lambda(
      [&](TTeCustomStatusBar*, TTeStatusPanel* p) { seen.push_back("double " + std::to_string(p->GetIndex())); });
  // (50, 10) is in panel 0 and (150, 10) is in panel 1.
  const TPoint first = At(bar, 50, 10), second = At(bar, 150, 10);
  ui_test::Press(first);
  ui_test::Release(first);
  EXPECT_EQ(seen, std::vector<std::string>{"click 0"});
  EXPECT_EQ(bar->PressedPanel(), bar->GetPanels()->GetItem(0));
  seen.clear();
  // 2000 ms on the fake clock keeps the next press from pairing with the last one into a double
  // click.
  clock_.Advance(2000);
  ui_test::Press(first);
  // Pressed on panel 0 and released on panel 1, so neither panel is clicked.
  ui_test::Release(second);
  EXPECT_TRUE(seen.empty());
  clock_.Advance(2000);
  ui_test::Press(second);
  ui_test::Release(second);
  ui_test::Press(second);
  ui_test::Release(second);
  // Two quick press-and-release pairs on panel 1 report a click, then the double click, then the
  // second click.
  EXPECT_EQ(seen, (std::vector<std::string>{"click 1", "double 1", "click 1"}));
  // A freed panel is no longer the pressed one.
  delete bar->GetPanels()->GetItem(1);
  // PressedPanel was panel 1 after the last press, and deleting that panel leaves null rather than
  // a freed pointer.
  EXPECT_EQ(bar->PressedPanel(), nullptr);
}

TEST_F(TeStatusBar, EmbeddedControlsFollowTheirPanelsAndNoParentCanBeEmbedded) {
  TTeCustomStatusBar* bar = MakeBar(300);
  bar->GetPanels()->Add()->SetWidth(100);
  // A control dropped into the bar gets a panel of its own.
  auto* edit = new TEdit(form_);
  edit->SetName("Edit1");
  edit->SetParent(bar);
  ASSERT_EQ(bar->GetPanels()->Count(), 2);
  TTeStatusPanel* holder = bar->GetPanels()->GetItem(1);
  EXPECT_EQ(holder->GetControl(), edit);
  EXPECT_EQ(holder->GetDisplayName(), "[ Edit1 ]");
  TRect area;
  bar->GetPanelArea(holder, area);
  EXPECT_EQ(edit->GetBoundsRect(), area);
  // 103 is the content start 2 plus panel 0's 100 plus 1 for the frame. 3 and 19 are the 2-pixel
  // border plus 1 in from the top and bottom of the 22-high bar.
  EXPECT_EQ(area, (TRect{103, 3, 149, 19}));

  // The bar and its parents are refused; the panel keeps its control.
  for (TControl* own : std::vector<TControl*>{bar, form_}) {
    // Embedding the bar or the form it sits on would make a control its own ancestor. The throw
    // leaves the edit in place.
    EXPECT_THROW(holder->SetControl(own), EInvalidOperation);
    EXPECT_EQ(holder->GetControl(), edit);
  }
  try {
    holder->SetControl(bar);
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message, "Can't insert own parent");
  }
  // Given to another panel, the control leaves the first.
  bar->GetPanels()->GetItem(0)->SetControl(edit);
  EXPECT_EQ(holder->GetControl(), nullptr);
  // A hidden panel hides its control.
  bar->GetPanels()->GetItem(0)->SetViewPriority(0);
  EXPECT_FALSE(edit->GetVisible());
  // A control leaving the bar frees its panel; a freed control is forgotten.
  edit->SetParent(form_);
  // Two panels drop to one.
  EXPECT_EQ(bar->GetPanels()->Count(), 1);
  auto* label = new TLabel(form_);
  bar->GetPanels()->GetItem(0)->SetControl(label);
  // Deleting the label clears the panel's reference, so GetControl returns null.
  delete label;
  EXPECT_EQ(bar->GetPanels()->GetItem(0)->GetControl(), nullptr);
}

TEST_F(TeStatusBar, PanelsCopyFromFrameworkPanelsAndFromEachOther) {
  TTeCustomStatusBar* bar = MakeBar(300);
  auto* edit = new TEdit(form_);
  edit->SetName("Edit1");
  auto* framework = new TStatusBar(form_);
  TStatusPanel* source = framework->GetPanels()->Add();
  source->SetText("Power");
  source->SetWidth(120);
  source->SetAlignment(taCenter);
  TTeStatusPanel* p = bar->GetPanels()->Add();
  // Assign accepts a framework TStatusPanel and takes over its text, width and alignment.
  p->Assign(source);
  EXPECT_EQ(p->GetText(), u"Power");
  EXPECT_EQ(p->GetWidth(), 120);
  EXPECT_EQ(p->GetAlignment(), taCenter);

  p->SetMaxWidth(150);
  p->SetStretchPriority(30);
  p->SetFramed(false);
  p->SetControl(edit);
  TTeStatusPanel* copy = bar->GetPanels()->Add();
  // The copy is made after MaxWidth, StretchPriority, Framed and the control are set, so each of
  // them is checked on the copy.
  copy->Assign(p);
  EXPECT_EQ(copy->GetText(), u"Power");
  EXPECT_EQ(copy->GetMaxWidth(), 150);
  EXPECT_EQ(copy->GetStretchPriority(), 30);
  EXPECT_FALSE(copy->GetFramed());
  // The control is found by name among the owner's components: it moves to the copy.
  EXPECT_EQ(copy->GetControl(), edit);
  EXPECT_EQ(p->GetControl(), nullptr);
}

// A panel class of the program's own.
class TTaggedPanel : public TTeStatusPanel {
 public:
  using TTeStatusPanel::TTeStatusPanel;
  // Built once, on the first call, with TTeStatusPanel as its base, so the bar's create-class
  // event can hand out a class the program defines.
  static const TClassInfo& ClassInfo() {
    static const TClassInfo info = TClassInfo::Of<TTaggedPanel, TTeStatusPanel>("TTaggedPanel");
    return info;
  }
};

TEST_F(TeStatusBar, NewPanelsAreOfTheClassTheEventNamesAndPaintAsTheyAreFramed) {
  TTeCustomStatusBar* bar = MakeBar(300);
  // The event chooses the class before the panel is made. Add then returns a TTaggedPanel that
  // still belongs to the bar's collection.
  bar->OnCreatePanelClass = TTeCreatePanelClassEvent::Lambda(
      [](TTeCustomStatusBar*, TTeStatusPanelClass& cls) { cls = &TTaggedPanel::ClassInfo(); });
  TTeStatusPanel* p = bar->GetPanels()->Add();
  EXPECT_NE(dynamic_cast<TTaggedPanel*>(p), nullptr);
  EXPECT_EQ(p->GetCollection(), bar->GetPanels());
  p->SetWidth(100);
  bar->SetColor(clMedGray);
  // Paints at once, so the pixels read below are the bar's current drawing.
  UpdateWindow(bar->Handle());
  HDC dc = GetDC(bar->Handle());
  // The framed panel: shadow at its top-left, highlight at its bottom-right; the bar beyond.
  EXPECT_EQ(GetPixel(dc, 2, 2), COLORREF(ColorToRGB(clBtnShadow)));
  // (101, 19) is the framed panel's last column and row: 2 + 100 - 1 and 22 - 2 - 1.
  EXPECT_EQ(GetPixel(dc, 101, 19), COLORREF(ColorToRGB(clBtnHighlight)));
  // Both inside the panel and past its right end, the pixels show the bar's colour.
  EXPECT_EQ(GetPixel(dc, 50, 10), COLORREF(ColorToRGB(clMedGray)));
  EXPECT_EQ(GetPixel(dc, 150, 10), COLORREF(ColorToRGB(clMedGray)));
  ReleaseDC(bar->Handle(), dc);
}

}  // namespace

namespace {

TEST_F(TeStatusBar, TheProgramsBarReadsFromItsDefinitionAndKeepsItsOnePanelWhole) {
  form_ = NewForm(800, 300);
  auto* bar = new TTeCustomStatusBar(form_);
  // Reads the text as a component definition into bar: alignment, height, drawing mode, colour,
  // font, bevels and one panel 5000 wide.
  ReadComponentText(
      "object S: TTeCustomStatusBar\n"
      "  Align = alBottom\n  Height = 23\n  Performance = kspDoubleBuffer\n  Color = clMedGray\n"
      "  Font.Style = [fsBold]\n  BevelInner = kbvFlatBorder\n  BevelOuter = kbvLowered\n"
      "  BorderWidth = 0\n  BevelWidth = 1\n"
      "  Panels = <\n    item\n      Width = 5000\n    end>\nend\n",
      bar);
  bar->SetParent(form_);
  ShowForm(form_);
  ASSERT_EQ(bar->GetPanels()->Count(), 1);
  TTeStatusPanel* p = bar->GetPanels()->GetItem(0);
  p->SetText("Power Type: a long status line that the bar cuts at its right end");
  // The height of 23 from the text is kept, and the single panel is shown whole although it runs
  // far past the 800-wide form.
  EXPECT_EQ(bar->Height(), 23);
  EXPECT_EQ(bar->GetPerformance(), kspDoubleBuffer);
  EXPECT_EQ(p->GetWidth(), 5000);
  EXPECT_TRUE(p->IsVisible());
  // The content starts inside the one-pixel bevels; the panel keeps its whole width.
  EXPECT_EQ(p->LeftEdge(), 2);
  EXPECT_EQ(p->RightEdge(), 5002);
  TRect text;
  bar->GetTextRect(p, text);
  // As in the other text cases, the text ends 2 pixels inside the panel area, which is the panel's
  // 5000 less 4.
  EXPECT_EQ(text.Right, 4996 - 2);
  UpdateWindow(bar->Handle());

  // Written back, a bar keeps its 22 against the declared 20, and leaves out the declared alTop.
  auto* fresh = new TTeCustomStatusBar(form_);
  fresh->SetName("Fresh");
  fresh->SetAlign(alTop);
  const AnsiString written = WriteComponentText(fresh);
  EXPECT_NE(written.find("Height = 22"), AnsiString::npos) << written;
  EXPECT_EQ(written.find("Align"), AnsiString::npos) << written;
}

}  // namespace

namespace {

TEST_F(TeStatusBar, WithVisualStylesTheBarDrawsTheStatusPartsAndItsLastPanelAsTheGripperPane) {
  // A skinned form, then a bar along its bottom with two 100-wide panels.
  MakeSkin({}, 100, 100, 400, 300);
  auto* bar = new TTeCustomStatusBar(form_);
  bar->SetAlign(alBottom);
  bar->SetParent(form_);
  for (int32_t w : {100, 100}) bar->GetPanels()->Add()->SetWidth(w);
  ui_test::Pump();
  te_test::TRecordingVisualStyles vs;
  // The ASSERT stops the test here if the recording visual styles did not load, since no parts
  // would be recorded.
  ASSERT_TRUE(vs.Loaded);
  FlushPaint();
  // The first flush paints whatever is pending. Clearing after it keeps only what the invalidated
  // bar draws next.
  te_test::TRecordingVisualStyles::Parts().clear();
  bar->Invalidate();
  FlushPaint();
  // Compared as one ordered list, so a part drawn extra, left out or in another order fails.
  const std::vector<te_test::TStyledPart> expect{{"Status", 0, 0}, {"Status", 0, 0}, {"Status", 1, 0},
                                                 {"Status", 0, 0}, {"Status", 2, 0}, {"Status", 3, 0}};
  EXPECT_EQ(te_test::TRecordingVisualStyles::Parts(), expect);
}

}  // namespace
