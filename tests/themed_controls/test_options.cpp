// Option classes: setter clamps and change callbacks, Assign, stored definitions, the global
// message component and the two box painters.
#include <gtest/gtest.h>

#include "platform/runtime/FormText.h"
#include "platform/runtime/TypInfo.h"
#include "tests/support/MessageOf.h"
#include "tests/themed_controls/TeTestUtil.h"

namespace {

using namespace te_test;

// Counts the calls of a change callback and checks their sender.
struct ChangeCount {
  // Number of callbacks seen so far; the tests compare it after each setter to tell a real change
  // from an ignored one.
  int Calls = 0;
  // Sender each callback must report; a callback from any other object fails the test at the
  // moment it fires.
  TObject* Expected = nullptr;
  // The returned callback captures this counter, so every call it receives raises Calls and checks
  // the sender against Expected.
  TNotifyEvent Event() {
    return TNotifyEvent::Lambda([this](TObject* s) {
      EXPECT_EQ(s, Expected);
      ++Calls;
    });
  }
};

// Each option class keeps its number inside a fixed range, and a setter reports a change only when
// the stored value really changes.
TEST(TeOptions, SettersClampStoreOnlyChangesAndCallBack) {
  TTeBlending b;
  TTeShadow sh;
  TTeGravitation g;
  TTeAnimation a;
  // Through the published properties, as a stored definition sets them.
  struct Case {
    TObject* object;
    const char* prop;
    int32_t value, expected;
  };
  // Each row is object, property, value written, value read back; the limits shown are blending
  // 0..255, shadow size at most 20, gravitation 1..50, animation time 50..9000, resolution 1..10
  // and tile count 1..20.
  const Case cases[] = {
      {&b, "Value", 300, 255},   {&b, "Value", -5, 0},     {&sh, "Size", 25, 20},
      {&g, "Size", 0, 1},        {&g, "Size", 80, 50},     {&a, "Time", 10, 50},
      {&a, "Time", 10000, 9000}, {&a, "Resolution", 0, 1}, {&a, "Resolution", 11, 10},
      {&a, "TileCount", 30, 20}, {&a, "TileCount", -1, 1},
  };
  for (const Case& c : cases) {
    // Written by name through the type information, so the clamp must sit in the published setter
    // and not only in the named Set methods.
    SetOrdProp(c.object, c.prop, c.value);
    EXPECT_EQ(GetOrdProp(c.object, c.prop), c.expected)
        << c.object->ClassName() << "." << c.prop << " " << c.value;
  }

  ChangeCount n{0, &b};
  b.OnChange = n.Event();
  // A fresh blending is already disabled with a value of 0, so neither call changes anything and
  // neither calls back.
  b.SetEnabled(false);  // unchanged
  b.SetValue(0);        // unchanged
  EXPECT_EQ(n.Calls, 0);
  b.SetEnabled(true);
  // 999 is stored as 255 and still counts as a change, giving the second callback.
  b.SetValue(999);
  EXPECT_EQ(n.Calls, 2);
}

// A size of 0 or less turns the shadow off and stays stored; it cannot be turned on again until
// the size is positive, so no painter ever sees a negative band.
TEST(TeOptions, ShadowWithoutSizeStaysOff) {
  TTeShadow sh;
  ChangeCount n{0, &sh};
  sh.OnChange = n.Event();
  sh.SetEnabled(true);
  sh.SetSize(0);
  EXPECT_FALSE(sh.GetEnabled());
  EXPECT_EQ(sh.GetSize(), 0);
  // One callback for enabling and one for the zero size, which also switches the shadow off in the
  // same single callback.
  EXPECT_EQ(n.Calls, 2);
  // Enabling is refused while the size is 0, and a refused change calls nothing.
  sh.SetEnabled(true);
  EXPECT_FALSE(sh.GetEnabled());
  EXPECT_EQ(n.Calls, 2);
  // A negative size is stored as given, unlike the upper clamp to 20 shown in the first test.
  sh.SetSize(-3);
  EXPECT_EQ(sh.GetSize(), -3);
  sh.SetSize(6);
  sh.SetEnabled(true);
  EXPECT_TRUE(sh.GetEnabled());
}

// Assign copies even the plain Reserved field and reports the whole copy as one change.
TEST(TeOptions, AssignCopiesEveryFieldAndCallsBackOnce) {
  TTeBlending from;
  from.SetEnabled(true);
  from.SetValue(77);
  from.Reserved = 9;
  TTeBlending to;
  ChangeCount n{0, &to};
  to.OnChange = n.Event();
  to.Assign(&from);
  EXPECT_TRUE(to.GetEnabled());
  EXPECT_EQ(to.GetValue(), 77);
  EXPECT_EQ(to.Reserved, 9);
  EXPECT_EQ(n.Calls, 1);

  TTeAnimation anim;
  // Enabled, Effect and Direction are plain fields here, set without any setter or callback.
  anim.Enabled = true;
  anim.SetTime(900);
  anim.SetResolution(4);
  anim.SetTileCount(2);
  anim.Effect = keDiamondIn;
  anim.Direction = kdRotate90;
  TTePopupMenuOptions src;
  // The animation values reach dst through src, as the checks after the Assign show.
  src.SetAnimation(&anim);
  src.GetShadow()->SetEnabled(true);
  src.GetBlending()->SetValue(20);
  TTePopupMenuOptions dst;
  ChangeCount m{0, &dst};
  dst.OnChange = m.Event();
  // Copying the shadow, blending and animation of the source together yields exactly one callback
  // on dst, not one for each part.
  dst.Assign(&src);
  EXPECT_EQ(m.Calls, 1);
  EXPECT_EQ(dst.GetAnimation()->GetTime(), 900);
  EXPECT_EQ(dst.GetAnimation()->GetResolution(), 4);
  EXPECT_EQ(dst.GetAnimation()->GetTileCount(), 2);
  EXPECT_EQ(dst.GetAnimation()->Effect, keDiamondIn);
  EXPECT_EQ(dst.GetAnimation()->Direction, kdRotate90);
  EXPECT_TRUE(dst.GetShadow()->GetEnabled());
  EXPECT_EQ(dst.GetBlending()->GetValue(), 20);
  // Replacing a single part through its setter reports on the owning options object, making the
  // second callback.
  dst.SetBlending(&from);
  EXPECT_EQ(m.Calls, 2);

  // A form-options object has its three objects too, although nothing makes one but a definition.
  TTeFormOptions form;
  form.SetShadow(src.GetShadow());
  EXPECT_TRUE(form.GetShadow()->GetEnabled());

  // Assigning between unrelated option classes raises an error whose message names the source
  // class first, then the target.
  EXPECT_EQ(MessageOf([&] { to.Assign(&anim); }), "Cannot assign a TTeAnimation to a TTeBlending");
  EXPECT_EQ(MessageOf([&] { dst.Assign(&form); }), "Cannot assign a TTeFormOptions to a TTePopupMenuOptions");
}

TEST(TeOptions, MessageComponentStoresOnlyWhatDiffersFromTheDefaults) {
  // Registration lets FindClass resolve each class name to the same class info that reading a
  // definition needs.
  RegisterOptionClasses();
  EXPECT_EQ(&FindClass("TTeShadow"), &TTeShadow::ClassInfo());
  EXPECT_EQ(&FindClass("TTePopupMenuOptions"), &TTePopupMenuOptions::ClassInfo());

  TTeCustomMessage m(nullptr);
  m.SetName("Msg");
  // A component left at its defaults writes no Shadow entry at all.
  EXPECT_EQ(WriteComponentText(&m).find("Shadow"), std::string::npos) << WriteComponentText(&m);
  m.GetShadow()->SetEnabled(true);
  m.GetAnimation()->Effect = kePixel;
  m.GetDragging()->DragMode = kfdmBorder;
  m.BorderIcons = {kbiClose};
  m.ShowHints = true;
  AnsiString text = WriteComponentText(&m);
  TTeCustomMessage back(nullptr);
  ReadComponentText(text, &back);
  EXPECT_TRUE(back.GetShadow()->GetEnabled());
  EXPECT_EQ(back.GetAnimation()->Effect, kePixel);
  EXPECT_EQ(back.GetDragging()->DragMode, kfdmBorder);
  EXPECT_EQ(back.BorderIcons, TTeBorderIcons{kbiClose});
  EXPECT_TRUE(back.ShowHints);
  // These were never set on m and come back at their defaults: button glyphs shown, screen-centred
  // position, blending value 150.
  EXPECT_TRUE(back.ShowButtonGlyph);
  EXPECT_EQ(back.Position, poScreenCenter);
  EXPECT_EQ(back.GetBlending()->GetValue(), 150);
}

TEST(TeOptions, GlobalMessageComponentIsReplacedAndForgotten) {
  // Made when the unit started, owned by the application.
  ASSERT_NE(GlobalMessage(), nullptr);
  // The application owns it, which is what FreeGlobalMessage checks before freeing.
  EXPECT_EQ(GlobalMessage()->Owner(), Application);
  FreeGlobalMessage();
  ASSERT_EQ(GlobalMessage(), nullptr);
  // Counted after the free, so base excludes any global message.
  const int base = Application->ComponentCount();
  CreateGlobalMessage();
  TTeCustomMessage* first = GlobalMessage();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Owner(), Application);
  // A second create keeps the existing message: the count rises only once.
  CreateGlobalMessage();
  EXPECT_EQ(GlobalMessage(), first) << "made once";
  EXPECT_EQ(Application->ComponentCount(), base + 1);

  TComponent owner(nullptr);
  auto* second = new TTeCustomMessage(&owner);
  // Making another component global frees the application-owned one, which brings the count back
  // to base.
  second->SetGlobal(true);
  EXPECT_EQ(GlobalMessage(), second);
  EXPECT_EQ(Application->ComponentCount(), base) << "the first one was freed";
  second->SetGlobal(true);  // unchanged
  EXPECT_EQ(GlobalMessage(), second);
  // FreeGlobalMessage frees only a global message that the application owns; this one belongs to
  // owner and stays.
  FreeGlobalMessage();  // not the application's: kept
  EXPECT_EQ(GlobalMessage(), second);
  // Destroying the global message clears the global pointer, so nothing is left pointing at it.
  delete second;
  EXPECT_EQ(GlobalMessage(), nullptr);

  CreateGlobalMessage();
  FreeGlobalMessage();
  EXPECT_EQ(GlobalMessage(), nullptr);
  EXPECT_EQ(Application->ComponentCount(), base);
  // Restores the application-owned global message the earlier tests relied on.
  CreateGlobalMessage();  // as the other tests found it
}

// The message box's parts come from the component's factories, owned as asked; a theme's
// component overrides them.
TEST(TeOptions, MessageComponentMakesTheBoxParts) {
  TTeCustomMessage m(nullptr);
  TComponent owner(nullptr);
  TComponent* made[] = {m.CreateButton(&owner), m.CreateLabel(&owner), m.CreateCheckBox(&owner),
                        m.CreateForm(&owner), m.CreateEdit(&owner)};
  EXPECT_NE(dynamic_cast<TTeCustomButton*>(made[0]), nullptr);
  EXPECT_NE(dynamic_cast<TTeCustomLabel*>(made[1]), nullptr);
  EXPECT_NE(dynamic_cast<TTeCustomCheckBox*>(made[2]), nullptr);
  EXPECT_NE(dynamic_cast<TTeCustomForm*>(made[3]), nullptr);
  EXPECT_NE(dynamic_cast<TTeCustomEdit*>(made[4]), nullptr);
  // Each factory gives the new part the owner passed in, not the message component.
  for (TComponent* c : made) EXPECT_EQ(c->Owner(), &owner);
}

TEST(TeOptions, BoxPainters) {
  auto b = BitmapOf(6, 5, {});
  // Black first, so any pixel left unpainted reads as 0 in RgbRow.
  b->Fill(0xFF000000);
  BitmapCanvas on(*b);
  const uint32_t face = Rgb(ColorToPixel(clBtnFace, 255)), hi = Rgb(ColorToPixel(clBtnHighlight, 255)),
                 sh = Rgb(ColorToPixel(clBtnShadow, 255)), light = Rgb(ColorToPixel(cl3DLight, 255)),
                 dark = Rgb(ColorToPixel(cl3DDkShadow, 255));
  // Right and bottom are exclusive, so this rectangle covers all 6 x 5 pixels: light outer top and
  // left, dark outer bottom and right drawn over the corners, highlight and shadow inside, face in
  // the middle.
  DrawRaisedBox(&on.Canvas, {0, 0, 6, 5});
  EXPECT_EQ(RgbRow(*b, 0, 0, 6), (std::vector<uint32_t>{light, light, light, light, light, dark}));
  EXPECT_EQ(RgbRow(*b, 1, 0, 6), (std::vector<uint32_t>{light, hi, hi, hi, sh, dark}));
  EXPECT_EQ(RgbRow(*b, 2, 0, 6), (std::vector<uint32_t>{light, hi, face, face, sh, dark}));
  EXPECT_EQ(RgbRow(*b, 3, 0, 6), (std::vector<uint32_t>{light, sh, sh, sh, sh, dark}));
  EXPECT_EQ(RgbRow(*b, 4, 0, 6), (std::vector<uint32_t>{dark, dark, dark, dark, dark, dark}));

  b->Fill(0xFF000000);
  // Columns 1..4 and rows 1..3 get a one-pixel shadow border around face; row 0 and the outer
  // columns keep their black.
  DrawFlatBox(&on.Canvas, {1, 1, 5, 4});
  EXPECT_EQ(RgbRow(*b, 0, 0, 6), (std::vector<uint32_t>(6, 0)));
  EXPECT_EQ(RgbRow(*b, 1, 0, 6), (std::vector<uint32_t>{0, sh, sh, sh, sh, 0}));
  EXPECT_EQ(RgbRow(*b, 2, 0, 6), (std::vector<uint32_t>{0, sh, face, face, sh, 0}));
  EXPECT_EQ(RgbRow(*b, 3, 0, 6), (std::vector<uint32_t>{0, sh, sh, sh, sh, 0}));
}

}  // namespace
