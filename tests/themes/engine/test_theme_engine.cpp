// The theme engine and the base theme: the class list's order, "ThemeClass" stored and read back,
// names that select nothing, damaged stored values, the shifts handed to the theme, and the forms
// re-coloured and their themed frames refreshed when the theme changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/gdi/GdiTypes.h"
#include "platform/runtime/FormText.h"
#include "platform/runtime/TypInfo.h"
#include "tests/platform/ui/controls/UiHarness.h"
#include "themes/ksthemeengine.h"
#include "themes/ksthemelabels.h"

namespace {
namespace engine {

// An available theme that counts its Changed calls and has a window colour of its own.
class TCountingTheme : public TTeTheme {
  TE_THEME_CLASS(TCountingTheme)
 public:
  int Changes = 0;
  void Changed() override { ++Changes; }
  TColor GetColor(TTeColorKind Kind) override { return Kind == kckWindow ? TColor(0x00336699) : clBlack; }
};
const TTeThemeClass& TCountingTheme::ThemeClass() {
  static const TTeThemeClass cls = MakeThemeClass<TCountingTheme>("Counting", [] { return true; });
  return cls;
}

// A second class, never registered.
class TStrayTheme : public TCountingTheme {
  TE_THEME_CLASS(TStrayTheme)
};
const TTeThemeClass& TStrayTheme::ThemeClass() {
  static const TTeThemeClass cls = MakeThemeClass<TStrayTheme>("Stray", [] { return true; });
  return cls;
}

// A themed frame as the forms hold one: counts its refreshes.
class TFakeFrame : public TComponent, public TTeThemeFrameLink {
 public:
  explicit TFakeFrame(TComponent* AOwner) : TComponent(AOwner) {}
  TTeThemeEngine* Engine = nullptr;
  int Refreshes = 0;
  TTeThemeEngine* LinkedThemeEngine() const override { return Engine; }
  void RefreshThemedFrame() override { ++Refreshes; }
};

TCountingTheme* Counting(TTeThemeEngine& e) { return dynamic_cast<TCountingTheme*>(e.GetTheme()); }

class ThemeEngine : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterClass(TTeThemeEngine::ClassInfo());
    FinalizeThemeClassList();
    RegisterThemeClasses();
    RegisterThemeClass(TCountingTheme::ThemeClass());
  }
  void TearDown() override {
    FinalizeThemeClassList();
    RegisterThemeClasses();
    UiTest::TearDown();
  }
  // An engine read from a definition whose "ThemeClass" holds the given hexadecimal bytes.
  void ReadStored(TTeThemeEngine& e, const std::string& hex) {
    ReadComponentText("object E: TTeThemeEngine\n  ThemeClass = {" + hex + "}\nend\n", &e);
  }
  // The stored text without blanks and line ends.
  static std::string Packed(const AnsiString& text) {
    std::string out;
    for (char c : text)
      if (c != ' ' && c != '\n' && c != '\r') out += c;
    return out;
  }
  static std::string Hex(const std::string& name) {
    std::string out;
    char buf[3];
    const auto n = uint32_t(name.size());
    for (int i = 0; i < 4; ++i) snprintf(buf, sizeof buf, "%02X", (n >> (8 * i)) & 0xFF), out += buf;
    for (unsigned char c : name) snprintf(buf, sizeof buf, "%02X", c), out += buf;
    return out;
  }
};

TEST_F(ThemeEngine, BuiltInClassesRegisterOnceInTheirFixedOrder) {
  FinalizeThemeClassList();
  RegisterThemeClasses();
  RegisterThemeClasses();
  // Window definitions select by these names; the list holds the library's themes in this order.
  const std::vector<std::string> order = {"No Theme", "KDE",       "Flat",     "OfficeXP",  "Cool Flat",
                                          "Advanced", "Luna",      "MetalLuna", "Highlight", "Lines"};
  size_t next = 0;
  for (const TTeThemeClass* cls : ThemeClassList()) {
    auto at = std::find(order.begin() + long(next), order.end(), cls->GetName());
    ASSERT_NE(at, order.end()) << cls->GetName() << " registered twice or out of order";
    next = size_t(at - order.begin()) + 1;
  }
  ASSERT_FALSE(ThemeClassList().empty());
  EXPECT_EQ(ThemeClassList().front()->GetName(), "No Theme");
}

TEST_F(ThemeEngine, BaseThemeDrawsNothingAndCountsEffectiveShiftChanges) {
  TTeTheme base;
  EXPECT_EQ(base.GetName(), "No Theme");
  EXPECT_FALSE(base.IsAvailable());
  EXPECT_TRUE(base.CaptionTextShadow());
  EXPECT_EQ(base.CreateFormRegion(100, 100, kbsStandard), nullptr);

  TCountingTheme t;
  t.SetDeltaHue(30);
  t.SetDeltaHue(30);
  t.SetDeltaBrightness(-5);
  t.SetDeltaBrightness(-5);
  t.SetBiDiMode(bdRightToLeft);  // no Changed
  EXPECT_EQ(t.Changes, 2);
}

TEST_F(ThemeEngine, ReadingOrderFlagsFollowTheLocaleAndTheMode) {
  struct Case {
    bool middleEast;
    TBiDiMode mode;
    uint32_t in, out;
  };
  const Case cases[] = {
      {true, bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
      {true, bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
      {true, bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
      {true, bdRightToLeftReadingOnly, DT_LEFT, DT_LEFT | DT_RTLREADING},
      {true, bdLeftToRight, DT_LEFT, DT_LEFT},
      {false, bdRightToLeft, DT_LEFT, DT_LEFT},
      {false, bdRightToLeft, DT_RIGHT, DT_RIGHT},
  };
  TTeTheme t;
  for (const Case& c : cases) {
    SysLocaleMiddleEast = c.middleEast;
    t.SetBiDiMode(c.mode);
    EXPECT_EQ(t.DrawTextBiDiModeFlags(c.in), c.out) << c.middleEast << " " << int(c.mode) << " " << c.in;
  }
  SysLocaleMiddleEast = false;
}

TEST_F(ThemeEngine, StoredThemeClassRoundTripsAndSelectsItsClass) {
  TTeThemeEngine e(nullptr);
  e.SetName("E");
  e.SetThemeClass(TCountingTheme::ThemeClass());
  const AnsiString text = WriteComponentText(&e);
  EXPECT_NE(Packed(text).find("ThemeClass={" + Hex("Counting") + "}"), std::string::npos) << text;

  TTeThemeEngine back(nullptr);
  ReadComponentText(text, &back);
  ASSERT_NE(Counting(back), nullptr);
  EXPECT_TRUE(back.ThemeAvailable());

  // A theme taken over by the setter with nothing held writes an empty value, which selects nothing.
  e.SetTheme(nullptr);
  EXPECT_NE(Packed(WriteComponentText(&e)).find("ThemeClass={}"), std::string::npos);
}

TEST_F(ThemeEngine, NamesNotRegisteredAndDamagedValuesKeepTheThemeHeld) {
  const std::string cases[] = {
      Hex("counting"),               // names are compared case-sensitively
      Hex("Stray"),                  // a theme class that never registered
      "FFFFFFFF436F756E74696E67",    // a negative length
      "FFFFFF7F436F756E74696E67",    // a length far beyond the value
      "09000000436F756E74696E67",    // one byte short
      "0800",                        // the length itself cut off
      "",
  };
  for (const std::string& hex : cases) {
    TTeThemeEngine e(nullptr);
    TTeTheme* before = e.GetTheme();
    ReadStored(e, hex);
    EXPECT_EQ(e.GetTheme(), before) << hex;
    EXPECT_FALSE(e.ThemeAvailable()) << hex;
  }
  TTeThemeEngine e(nullptr);
  ReadStored(e, Hex("Counting"));
  EXPECT_NE(Counting(e), nullptr);
  // Selecting a class the list does not hold keeps the theme too.
  TTeTheme* held = e.GetTheme();
  e.SetThemeClass(TStrayTheme::ThemeClass());
  EXPECT_EQ(e.GetTheme(), held);
}

// The engine owns what it is given: the theme it held goes when another is set (not when the same
// one is set again), and the last one goes with the engine.
TEST_F(ThemeEngine, OwnsTheThemeItIsGiven) {
  struct TFreed : TCountingTheme {
    explicit TFreed(int* Count) : Count(Count) {}
    ~TFreed() override { ++*Count; }
    int* Count;
  };
  int first = 0, second = 0;
  {
    TTeThemeEngine e(nullptr);
    auto* a = new TFreed(&first);
    e.SetTheme(a);
    e.SetTheme(a);
    EXPECT_EQ(first, 0);
    e.SetTheme(new TFreed(&second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
  }
  EXPECT_EQ(second, 1);
}

// Adapters are told of the engine's end after its theme has gone: one that asks whether it is
// themed then finds no theme.
TEST_F(ThemeEngine, AdaptersToldOfTheEnginesEndFindNoTheme) {
  struct TAsking : TTeThemeLabel {
    using TTeThemeLabel::TTeThemeLabel;
    std::vector<bool> Asked;
    void Notification(TComponent* AComponent, TOperation Operation) override {
      if (Operation == opRemove && AComponent && AComponent == GetThemeEngine()) Asked.push_back(IsThemed());
      TTeThemeLabel::Notification(AComponent, Operation);
    }
  };
  TAsking label(nullptr);
  auto* e = new TTeThemeEngine(nullptr);
  e->SetTheme(new TCountingTheme());
  label.SetThemeEngine(e);
  EXPECT_TRUE(label.IsThemed());
  delete e;
  EXPECT_EQ(label.Asked, std::vector<bool>{false});
  EXPECT_EQ(label.GetThemeEngine(), nullptr);
}

TEST_F(ThemeEngine, ShiftsReachOnlyAnAvailableThemeAndWaitForTheNext) {
  TTeThemeEngine e(nullptr);
  e.SetDeltaHue(30);  // the base theme is held: only the engine keeps it
  EXPECT_EQ(e.GetTheme()->GetDeltaHue(), 0);
  e.SetThemeClass(TCountingTheme::ThemeClass());
  TCountingTheme* t = Counting(e);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetDeltaHue(), 30);
  EXPECT_EQ(t->Changes, 1) << "a brightness of 0 is no change for a new theme";
  e.SetDeltaHue(30);
  e.SetDeltaBrightness(12);
  EXPECT_EQ(t->GetDeltaBrightness(), 12);
  EXPECT_EQ(t->Changes, 2);
}

TEST_F(ThemeEngine, UpdatingColoursEveryFormAndRefreshesItsOwnFrames) {
  TForm* a = NewForm();
  TForm* b = NewForm();
  a->SetColor(clRed);
  b->SetColor(clRed);
  auto* e = new TTeThemeEngine(a);
  auto* other = new TTeThemeEngine(a);
  other->SetColorAutoChanging(false);
  auto* mine = new TFakeFrame(b);
  mine->Engine = e;
  auto* theirs = new TFakeFrame(b);
  theirs->Engine = other;

  other->SetThemeClass(TCountingTheme::ThemeClass());  // leaves the colours alone
  EXPECT_EQ(a->GetColor(), clRed);
  EXPECT_EQ(theirs->Refreshes, 1);

  e->SetThemeClass(TCountingTheme::ThemeClass());
  EXPECT_EQ(a->GetColor(), TColor(0x00336699));
  EXPECT_EQ(b->GetColor(), TColor(0x00336699));
  EXPECT_EQ(mine->Refreshes, 1);
  EXPECT_EQ(theirs->Refreshes, 1);

  e->SetThemeClass(TTeTheme::ThemeClass());  // "No Theme": the forms go back to the face colour
  EXPECT_EQ(a->GetColor(), clBtnFace);
  EXPECT_EQ(mine->Refreshes, 2);

  // While loading, a shift change updates nothing.
  e->SetThemeClass(TCountingTheme::ThemeClass());
  b->SetColor(clRed);
  ReadComponentText("object E: TTeThemeEngine\n  DeltaHue = 7\nend\n", e);
  EXPECT_EQ(Counting(*e)->GetDeltaHue(), 7);
  EXPECT_EQ(b->GetColor(), clRed);
}

}  // namespace engine
}  // namespace
