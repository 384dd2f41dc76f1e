// Themed controls larger than any bitmap may be (a damaged window definition): they paint
// straight onto their window, as a buffered control does, instead of raising at every paint.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/platform/ui/controls/UiHarness.h"
#include "themes/ksthemebuttons.h"
#include "themes/ksthemelabels.h"
#include "themes/ksthemespeedbuttons.h"
#include "themes/ksthemetabs.h"
#include "themes/tethemelines.h"

namespace {
namespace oversize {

class Oversize : public ui_test::UiTest {};

template <class T>
TControl* Themed(TForm* f, TTeThemeEngine* engine) {
  auto* c = new T(f);
  c->SetThemeEngine(engine);
  return c;
}

TEST_F(Oversize, ControlsBeyondTheBitmapLimitPaint) {
  TForm* f = NewForm(300, 200);
  auto* engine = new TTeThemeEngine(f);
  engine->SetTheme(new TTeThemeLines());
  ShowForm(f);
  constexpr int32_t beyond = (1 << 20) + 1;
  const struct {
    const char* name;
    TControl* (*make)(TForm*, TTeThemeEngine*);
  } kinds[] = {{"label", Themed<TTeThemeLabel>},
               {"speed button", Themed<TTeThemeSpeedButton>},
               {"page control", Themed<TTeThemePageControl>},
               {"button", Themed<TTeThemeButton>}};
  for (const auto& k : kinds)
    for (const bool wide : {true, false}) {
      SCOPED_TRACE(std::string(k.name) + (wide ? " wide" : " tall"));
      TControl* c = k.make(f, engine);
      c->SetParent(f);
      c->SetBounds(0, 0, wide ? beyond : 40, wide ? 40 : beyond);
      boxes_.clear();
      EXPECT_NO_THROW({
        c->Repaint();
        ui_test::Pump();
      });
      EXPECT_TRUE(boxes_.empty()) << boxes_.front().Text;
      c->Free();
    }
}

}  // namespace oversize
}  // namespace
