// Stored definitions: reading one raises no change event of any widget here, and the declared
// defaults decide what is written.
#include <cstdio>

#include "platform/runtime/FormText.h"
#include "tests/support/TestOutput.h"
#include "tests/widgets/WidgetTestUtil.h"
#include "widgets/iAnalogOutput.h"
#include "widgets/iCheckBox.h"
#include "widgets/iLedRectangle.h"
#include "widgets/iRadioGroup.h"
#include "widgets/iSwitchToggle.h"

namespace widgets_test {
namespace {

// Hands out handlers that all add to the one Count, whatever widget or event type they are
// attached to. The lambdas capture this, so the counter has to outlive every widget that holds one
// of its handlers.
struct TEventCounter {
  int Count = 0;
  TNotifyEvent Notify() {
    return TNotifyEvent::Lambda([this](TObject*) { ++Count; });
  }
  TiPropertyChangedEvent Changed() {
    return TiPropertyChangedEvent::Lambda([this](TObject*, const AnsiString&) { ++Count; });
  }
};

// Each widget's change, user-change, property-changed or before-change handler is tied to the same
// counter before it reads a stored definition. A single check at the end covers all five reads.
TEST(Definitions, ReadingSetsValuesWithoutAnyChangeEvent) {
  TEventCounter n;
  TiCheckBox cb(nullptr);
  cb.OnChange = cb.OnChangeUser = n.Notify();
  cb.OnPropertyChanged = n.Changed();
  ReadComponentText("object C: TiCheckBox\n  Checked = True\n  Caption = 'Log'\nend\n", &cb);
  EXPECT_TRUE(cb.GetChecked());
  EXPECT_EQ(cb.Width(), 97) << "no resizing while reading";

  TiSwitchToggle sw(nullptr);
  sw.OnChange = sw.OnChangeUser = n.Notify();
  ReadComponentText("object S: TiSwitchToggle\n  Active = True\n  SwitchOrientation = ioHorizontal\nend\n",
                    &sw);
  EXPECT_TRUE(sw.GetActive());
  EXPECT_EQ(sw.Width(), 25) << "the stored sides are kept";

  TiLedRectangle led(nullptr);
  led.OnChange = n.Notify();
  ReadComponentText("object L: TiLedRectangle\n  Active = True\nend\n", &led);
  EXPECT_TRUE(led.GetActive());

  TiRadioGroup rg(nullptr);
  rg.OnChange = n.Notify();
  ReadComponentText("object R: TiRadioGroup\n  Items.Strings = (\n    'a'\n    'b')\n  ItemIndex = 1\nend\n",
                    &rg);
  EXPECT_EQ(rg.GetItemIndex(), 1);

  TiAnalogOutput ao(nullptr);
  ao.OnChange = ao.OnChangeUser = n.Notify();
  // The before-change event has its own signature, so it gets a separate lambda that adds to the
  // same count.
  ao.OnBeforeChange = TOnBeforeChangeDouble::Lambda([&](TObject*, double, double&, bool&) { ++n.Count; });
  ReadComponentText("object A: TiAnalogOutput\n  Value = 2.5\n  Precision = 2\n  UnitsText = 'V'\nend\n",
                    &ao);
  EXPECT_DOUBLE_EQ(ao.GetValue(), 2.5);
  EXPECT_EQ(ao.GetEditText(), "2.50V");

  // Zero means that none of the five reads raised any of the wired events.
  EXPECT_EQ(n.Count, 0);
}

TEST(Definitions, WrittenPropertiesFollowTheDeclaredDefaults) {
  TiCheckBox cb(nullptr);
  cb.SetName("C");
  const AnsiString c = WriteComponentText(&cb);
  // The check box writes Checked even when it is False, but it leaves Alignment out. The
  // assertions show which properties this widget writes at their default and which it omits.
  EXPECT_NE(c.find("Checked = False"), AnsiString::npos) << c;
  EXPECT_EQ(c.find("Alignment"), AnsiString::npos) << c;

  TiAnalogOutput ao(nullptr);
  ao.SetName("A");
  // Precision and Value are set away from the widget's starting state, so both are expected in the
  // written text.
  ao.SetPrecision(3);
  ao.SetValue(1.5);
  const AnsiString a = WriteComponentText(&ao);
  EXPECT_NE(a.find("Value = 1.5"), AnsiString::npos) << a;
  EXPECT_NE(a.find("Precision = 3"), AnsiString::npos) << a;
  EXPECT_EQ(a.find("Alignment"), AnsiString::npos) << "taCenter is the declared default\n" << a;
}

// A group that never had items holds ItemIndex 0 and writes it; both readers give 0 back.
TEST(Definitions, AnEmptyRadioGroupReadsBackItsItemIndex) {
  TiRadioGroup rg(nullptr);
  rg.SetName("R");
  ASSERT_EQ(rg.GetItemIndex(), 0);
  TiRadioGroup back(nullptr);
  ReadComponentText(WriteComponentText(&rg), &back);
  EXPECT_EQ(back.GetItemIndex(), 0);
  // The property file is written under the test output path and removed again after the load has
  // been checked.
  const std::string path = OutputPath("widgets-empty-radio.txt");
  rg.SavePropertyFile(path);
  TiRadioGroup loaded(nullptr);
  loaded.LoadPropertyFile(path);
  EXPECT_EQ(loaded.GetItemIndex(), 0);
  std::remove(path.c_str());
  // Once items come, they are selectable as in any group; a value out of range still clamps.
  back.GetItems()->Add("a");
  EXPECT_EQ(back.GetItemIndex(), 0);
  // With one item the highest valid index is 0, so 4 clamps down to 0.
  back.SetItemIndex(4);
  EXPECT_EQ(back.GetItemIndex(), 0);
  TiRadioGroup none(nullptr);
  // A new group with no items that is given 3 ends at -1. That differs from the 0 that an
  // untouched empty group holds and writes.
  none.SetItemIndex(3);
  EXPECT_EQ(none.GetItemIndex(), -1);
}

}  // namespace
}  // namespace widgets_test
