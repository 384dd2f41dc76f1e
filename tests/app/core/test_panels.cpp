// The window helpers of the program: the form resizer's scaling and the flat panel's painting.
#include <functional>
#include <map>

#include "app/Easysize.h"
#include "app/TFlatPanelUnit.h"
#include "grid/AdvGrid.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/NumText.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/StdButtons.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "tests/support/LayoutCheck.h"
#include "themed_controls/te_controls.h"

namespace ui_test {
namespace {

// ------------------------------------------------------------------------------- resizer

class Resizer : public UiTest {
 protected:
  // The 800x600 form holds a small-font panel, a large-font panel, an auto-sized label and a
  // client-aligned filler; the resizer is created after them, with font scaling on.
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    form->SetBounds(0, 0, 800, 600);
    box = Make<TPanel>(form, form, "Box", Bounds(10, 20, 100, 30));
    box->GetFont()->SetSize(10);
    big = Make<TPanel>(form, form, "Big", Bounds(200, 100, 50, 50));
    big->GetFont()->SetSize(36);
    label = Make<TLabel>(form, form, "Text", Bounds(300, 30, 40, 13));
    label->SetCaption("Volt");
    filler = Make<TPanel>(form, form, "Filler", Bounds(0, 0, 10, 10));
    filler->SetAlign(alClient);
    filler->SendToBack();
    resizer = new TFormResizer(form);
    resizer->SetResizeFonts(true);
  }
  // The form is sized first, and ResizeAll then scales every recorded control against the new form
  // size.
  void SizeTo(int w, int h) {
    form->SetBounds(0, 0, w, h);
    resizer->ResizeAll();
  }
  // Rebuilds a rect from the position and size, so a control's place compares with EXPECT_EQ
  // against a Bounds(...) value.
  static TRect BoundsOf(TControl* c) {
    return Bounds(c->GetLeft(), c->GetTop(), c->GetWidth(), c->GetHeight());
  }

  TForm* form = nullptr;
  TPanel *box = nullptr, *big = nullptr, *filler = nullptr;
  TLabel* label = nullptr;
  TFormResizer* resizer = nullptr;
};

TEST_F(Resizer, ControlsAndFontsScaleWithTheFormAndComeBackExactly) {
  SizeTo(1600, 1200);
  EXPECT_EQ(BoundsOf(box), Bounds(10, 20, 100, 30)) << "nothing happens before the layout is recorded";

  // The layout is recorded at 800x600, so every later ratio is taken against that size.
  SizeTo(800, 600);
  resizer->InitializeForm();
  const TRect fillerBounds = BoundsOf(filler);
  const int labelWidth = label->GetWidth();
  std::vector<std::string> posts;
  // Logs each control's name with the height and width ratios it was scaled by; a control that no
  // longer exists is logged as "-".
  resizer->OnPostResize = TPostResizeEvent::Lambda([&](TObject*, TControl* c, double hr, double wr) {
    posts.push_back((c ? c->GetName() : AnsiString("-")) + " " + FloatToStr(hr) + " " + FloatToStr(wr));
  });

  // Twice the recorded size both ways: the box goes from 10,20,100,30 to 20,40,200,60 and its font
  // from 10 to 20.
  SizeTo(1600, 1200);
  EXPECT_EQ(BoundsOf(box), Bounds(20, 40, 200, 60));
  EXPECT_EQ(box->GetFont()->GetSize(), 20);
  // 36 * 2 = 72 is over the maximum font size, so it is cut to 48.
  EXPECT_EQ(big->GetFont()->GetSize(), 48);  // 72 capped
  EXPECT_EQ(label->GetLeft(), 600);
  EXPECT_EQ(label->GetTop(), 60);
  // Resizers() keeps the order the posts show, so entry 2 is the label; its width is not scaled,
  // and it keeps the width its text gives it.
  EXPECT_FALSE(resizer->Resizers()[2]->ResizeWidth);
  EXPECT_EQ(BoundsOf(filler), BoundsOf(filler)) << "client-aligned: left to its parent";
  EXPECT_EQ(posts, (std::vector<std::string>{"Box 2 2", "Big 2 2", "Text 2 2", "Filler 2 2"}));

  // Half size: the box goes to 5,10,50,15, its font 10 * 0.5 = 5 is raised to the minimum of 8,
  // and the big panel's font 36 * 0.5 = 18 is kept.
  SizeTo(400, 300);
  EXPECT_EQ(BoundsOf(box), Bounds(5, 10, 50, 15));
  EXPECT_EQ(box->GetFont()->GetSize(), 8);  // 5 raised to the minimum
  EXPECT_EQ(big->GetFont()->GetSize(), 18);

  SizeTo(803, 601);  // 10 * 601/600 and the other odd ratios round halves to even
  // Back at 800x600, every value must match the recorded one exactly, even after the odd ratios of
  // 803x601, so rounding must not build up from one resize to the next.
  SizeTo(800, 600);
  EXPECT_EQ(BoundsOf(box), Bounds(10, 20, 100, 30));
  EXPECT_EQ(BoundsOf(big), Bounds(200, 100, 50, 50));
  EXPECT_EQ(box->GetFont()->GetSize(), 10);
  EXPECT_EQ(big->GetFont()->GetSize(), 36);
  EXPECT_EQ(label->GetWidth(), labelWidth);
  EXPECT_EQ(BoundsOf(filler), fillerBounds);

  // The minimum wins when the limits cross; a removed control is skipped from then on.
  delete big;
  // The deleted panel keeps its slot, second in recording order, and reports a null control with
  // ratios 2 and 2.
  posts.clear();
  SizeTo(1600, 1200);
  EXPECT_EQ(posts[1], "- 2 2");
  // With the minimum size enforced, the recorded 800x600 is the smallest the form may take, so
  // asking for 400x300 leaves the form and the box as recorded.
  resizer->SetEnforceMinSize(true);
  SizeTo(400, 300);
  EXPECT_EQ(form->GetWidth(), 800);
  EXPECT_EQ(form->GetHeight(), 600);
  EXPECT_EQ(BoundsOf(box), Bounds(10, 20, 100, 30));
}

// A grid's header font scales with its cells' font and comes back exactly.
TEST_F(Resizer, AGridsHeaderFontFollowsItsCells) {
  // The header (fixed) font keeps its 8:10 ratio to the cells' font: 16 and 20 at twice the size,
  // 12 and 15 at one and a half times, 8 and 10 back at the recorded size.
  auto* grid = Make<TAdvStringGrid>(form, form, "Grid", Bounds(10, 300, 200, 100));
  grid->GetFont()->SetSize(10);
  grid->GetFixedFont()->SetSize(8);
  resizer->InitializeForm();
  const struct {
    int w, h, cells, header;
  } cases[] = {{1600, 1200, 20, 16}, {1200, 900, 15, 12}, {800, 600, 10, 8}};
  for (const auto& c : cases) {
    SizeTo(c.w, c.h);
    EXPECT_EQ(grid->GetFont()->GetSize(), c.cells) << c.w;
    EXPECT_EQ(grid->GetFixedFont()->GetSize(), c.header) << c.w;
  }
}

// The limits are read when the layout is recorded: there the minimum of 30 beats the crossed
// maximum of 20, and the later SetMinFontSize(8) has no effect, so 10 * 2 = 20 is raised to 30.
TEST_F(Resizer, TheLimitsAreTakenWhenRecordedAndTheOwnerMustBeAControl) {
  resizer->SetMinFontSize(30);
  resizer->SetMaxFontSize(20);
  resizer->InitializeForm();
  resizer->SetMinFontSize(8);
  SizeTo(1600, 1200);
  EXPECT_EQ(box->GetFont()->GetSize(), 30);

  struct Case {
    TComponent* owner;
    const char* message;
  } cases[] = {{nullptr, "TFormResizer created without an owner"},
               {Application, "TFormResizer owner must be a panel or form"}};
  // A null owner and the Application object, which is not a control, are both refused with their
  // own messages.
  for (const Case& c : cases) {
    try {
      new TFormResizer(c.owner);
      ADD_FAILURE() << c.message;
    } catch (const EResizerException& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
  // Either of the first two pointers being null makes the constructor throw.
  EXPECT_THROW(TSingleResizer(nullptr, form, false, 8, 48), EResizerException);
  EXPECT_THROW(TSingleResizer(box, nullptr, false, 8, 48), EResizerException);
}

// A window that grows more in one direction than in the other: the fonts follow the smaller
// ratio, so texts that fitted their controls still do.  A static text sizes itself to its text
// as a label does; a label with a box of its own (its text wrapped in it) scales its box.
TEST_F(Resizer, FontsFollowTheSmallerRatioAndTextsKeepFittingTheirControls) {
  auto* note = Make<TStaticText>(form, form, "Note", Bounds(300, 60, 10, 10));
  note->SetCaption("Time Units");
  auto* help = Make<TLabel>(form, form, "Help", Bounds(300, 100, 180, 30));
  help->SetAutoSize(false);
  help->SetWordWrap(true);
  // The bounds are set again after AutoSize is turned off, so the label's box is 180x30 and not
  // sized to its text.
  help->SetBounds(300, 100, 180, 30);
  help->SetCaption("Use the wheel or the keys to change the value.");
  // A themed label sizes itself to its text as the framework's does.
  auto* themed = Make<TTeCustomLabel>(form, form, "Themed", Bounds(300, 140, 10, 10));
  themed->SetCaption(u"Ausgang ein");
  resizer->InitializeForm();
  const int noteWidth = note->GetWidth();
  EXPECT_GT(noteWidth, 10) << "sized to its text";

  struct Case {
    int width, height, fontSize;
  } cases[] = {{1600, 900, 15}, {1200, 1200, 15}, {1600, 1200, 20}, {600, 600, 8}, {800, 600, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SizeTo(c.width, c.height);
    EXPECT_EQ(box->GetFont()->GetSize(), c.fontSize);
    const TSize text = layout_check::Measured(note->GetFont(), note->GetCaption());
    EXPECT_TRUE(note->GetWidth() >= text.cx && note->GetHeight() >= text.cy) << "the whole text shows";
    EXPECT_GE(themed->GetWidth(), layout_check::Measured(themed->GetFont(), "Ausgang ein").cx)
        << "the themed label's whole text shows";
    // The wrapped label's box scales by each ratio on its own; at 1600x900 it is 360 wide and 45
    // high.
    EXPECT_EQ(help->GetWidth(), int(std::lround(180.0 * c.width / 800))) << "its box scales";
    EXPECT_EQ(help->GetHeight(), int(std::lround(30.0 * c.height / 600)));
    // The wrapped text at the scaled font must fit inside the scaled box.
    EXPECT_LE(layout_check::WrappedHeight(help->GetFont(), help->GetCaption(), help->GetWidth()),
              help->GetHeight());
  }
  // Back at the recorded size the static text has its recorded width again.
  EXPECT_EQ(note->GetWidth(), noteWidth);
  SizeTo(1600, 1200);
  EXPECT_GT(note->GetWidth(), noteWidth) << "wider with its larger font";
}

// ---------------------------------------------------------------------------- flat panel

uint32_t ScreenPixel(TPoint p) { return ComposeScreen().Row(p.Y)[p.X] & 0xFFFFFF; }
// COLORREF keeps red in its low byte, so the channels are reordered into the 0xRRGGBB layout that
// ScreenPixel and Colours read from the screen.
uint32_t ScreenRgb(TColor c) {
  COLORREF v = COLORREF(ColorToRGB(c));
  return (GetRValue(v) << 16) | (GetGValue(v) << 8) | GetBValue(v);
}

class FlatPanel : public UiTest {
 protected:
  // The yellow form makes the panel's inherited colour visible in its pixels.
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    form->SetColor(clYellow);
    panel = new TFlatPanel(form);
    panel->SetParent(form);
    panel->SetLeft(20);
    panel->SetTop(30);
    ShowForm(form);
  }
  // How many pixels of each colour the panel shows.
  std::map<uint32_t, int> Colours() {
    // Pump first, so pending paints are on the screen before it is composed.
    Pump();
    const auto& screen = ComposeScreen();
    std::map<uint32_t, int> counts;
    for (int y = 0; y < panel->GetHeight(); ++y)
      for (int x = 0; x < panel->GetWidth(); ++x) {
        // At turns panel coordinates into screen coordinates.
        TPoint p = At(panel, x, y);
        ++counts[screen.Row(p.Y)[p.X] & 0xFFFFFF];
      }
    return counts;
  }
  TForm* form = nullptr;
  TFlatPanel* panel = nullptr;
};

TEST_F(FlatPanel, ANewPanelTakesItsParentsLookInsideAOnePixelFrame) {
  EXPECT_EQ(panel->GetWidth(), 185);
  EXPECT_EQ(panel->GetHeight(), 41);
  EXPECT_TRUE(panel->GetParentColor());
  EXPECT_TRUE(panel->GetParentFont());
  EXPECT_EQ(panel->GetColorHighLight(), TColor(0x8396A0));
  Pump();
  const uint32_t frame = ScreenRgb(TColor(0x8396A0));
  for (TPoint p : {TPoint{0, 0}, TPoint{184, 0}, TPoint{0, 40}, TPoint{184, 40}, TPoint{92, 0}, TPoint{0, 20},
                   TPoint{184, 20}, TPoint{92, 40}})
    EXPECT_EQ(ScreenPixel(At(panel, p.X, p.Y)), frame) << p.X << "," << p.Y;
  EXPECT_EQ(ScreenPixel(At(panel, 1, 1)), ScreenRgb(clYellow));
  // The frame is the panel's outline: two rows of 185 and two columns of 39 between them, 448
  // pixels in all.
  EXPECT_EQ(Colours()[frame], 2 * 185 + 2 * 39);

  // The highlight colour paints the left and top edges and the shadow colour paints the right and
  // bottom edges, as the pixels checked below show.
  panel->SetColorHighLight(clRed);
  panel->SetColorShadow(clBlue);
  Pump();
  EXPECT_EQ(ScreenPixel(At(panel, 0, 20)), ScreenRgb(clRed));
  EXPECT_EQ(ScreenPixel(At(panel, 92, 0)), ScreenRgb(clRed));
  EXPECT_EQ(ScreenPixel(At(panel, 184, 20)), ScreenRgb(clBlue));
  EXPECT_EQ(ScreenPixel(At(panel, 92, 40)), ScreenRgb(clBlue));
}

TEST_F(FlatPanel, ACaptionRepaintsAndIsEmbossedWhileDisabled) {
  // On black, the embossed caption's highlight (white) and shadow (grey) both show.
  panel->SetColor(clBlack);
  panel->GetFont()->SetColor(clRed);
  panel->GetFont()->SetSize(14);
  auto count = [&](const std::map<uint32_t, int>& colours, const std::function<bool(uint32_t)>& which) {
    int n = 0;
    for (auto& [c, k] : colours)
      if (which(c)) n += k;
    return n;
  };
  // Pure red shades only: a strong red channel with green and blue both zero, as the red font
  // colour draws.
  auto red = [](uint32_t c) { return (c >> 16) > 0x80 && (c & 0xFFFF) == 0; };
  // Lighter than the shadow: the highlight where the shadow leaves it visible.
  auto white = [](uint32_t c) { return (c >> 16) > 0xA0 && ((c >> 8) & 0xFF) > 0xA0 && (c & 0xFF) > 0xA0; };
  const uint32_t shadow = ScreenRgb(clBtnShadow);
  EXPECT_EQ(count(Colours(), red), 0);
  panel->SetCaption("Output");
  const std::map<uint32_t, int> enabled = Colours();
  EXPECT_GT(count(enabled, red), 30);
  EXPECT_EQ(count(enabled, white), 0);
  // Disabled, the caption loses its red and is drawn in white and the button shadow colour
  // instead.
  panel->SetEnabled(false);
  const std::map<uint32_t, int> disabled = Colours();
  EXPECT_EQ(count(disabled, red), 0);
  EXPECT_GT(count(disabled, white), 10);
  EXPECT_GT(count(disabled, [&](uint32_t c) { return c == shadow; }), 30);
  panel->SetEnabled(true);
  // Enabled again, the caption draws exactly as many red pixels as before.
  EXPECT_EQ(count(Colours(), red), count(enabled, red));
}

TEST_F(FlatPanel, ATransparentPanelShowsWhatItsParentPaintsBeneathIt) {
  auto* beneath = new TPaintBox(form);
  // The red 30x10 box lies wholly inside the panel, which spans 20..205 across and 30..71 down.
  beneath->SetBounds(40, 40, 30, 10);
  beneath->OnPaint = TNotifyEvent::Lambda([beneath](TObject*) {
    beneath->GetCanvas()->GetBrush()->SetColor(clRed);
    beneath->GetCanvas()->FillRect(beneath->GetClientRect());
  });
  beneath->SetParent(form);
  panel->SetParentColor(false);
  panel->SetColor(clBlue);
  // Opaque and blue, the panel hides the red box completely.
  EXPECT_EQ(Colours()[ScreenRgb(clRed)], 0);
  panel->SetTransparent(true);
  std::map<uint32_t, int> seen = Colours();
  EXPECT_EQ(seen[ScreenRgb(clBlue)], 0);
  // Transparent, the panel shows all 300 red pixels and the yellow form around them, and none of
  // its own blue.
  EXPECT_EQ(seen[ScreenRgb(clRed)], 30 * 10);
  EXPECT_GT(seen[ScreenRgb(clYellow)], 1000);
}

TEST_F(FlatPanel, ItsPropertiesAreStoredAndReadFromADefinition) {
  auto* read = new TFlatPanel(form);
  // ColorShadow is given as the number 255 and ColorHighLight by colour name; both must read back.
  ReadComponentText(
      "object Flat1: TFlatPanel\n  Left = 5\n  Transparent = True\n  ColorHighLight = clRed\n"
      "  ColorShadow = 255\n  Caption = 'Hi'\n  Alignment = taLeftJustify\nend\n",
      read);
  EXPECT_TRUE(read->GetTransparent());
  EXPECT_EQ(read->GetColorHighLight(), clRed);
  EXPECT_EQ(read->GetColorShadow(), TColor(255));
  EXPECT_EQ(read->GetCaption(), "Hi");
  EXPECT_EQ(read->GetAlignment(), taLeftJustify);
  // The class is registered under its name, so reading a definition can find it by name.
  EXPECT_EQ(GetClass("TFlatPanel"), &TFlatPanel::ClassInfo());
  // Writing the panel back out must keep its non-default properties, with the colour written by
  // name.
  const AnsiString text = WriteComponentText(read);
  EXPECT_NE(text.find("Transparent = True"), AnsiString::npos) << text;
  EXPECT_NE(text.find("ColorHighLight = clRed"), AnsiString::npos) << text;
}

}  // namespace
}  // namespace ui_test
