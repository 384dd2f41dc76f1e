// The property editor's pages as laid out: on every sheet of every page no two controls overlap,
// every control lies inside its sheet or group, and every caption fits its control's width as
// measured with the control's own font.  Also writes a screenshot of every sheet.
#include <gtest/gtest.h>

#include <functional>

#include "platform/display/Display.h"
#include "platform/runtime/TypInfo.h"
#include "platform/ui/StdButtons.h"
#include "plot/iPlotTranslation.h"
#include "plot/iXYPlotChannel.h"
#include "tests/plot/editor/EditorTest.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestOutput.h"
#include "tests/support/UiPump.h"
#include "widgets/iCheckBox.h"
#include "widgets/iRadioGroup.h"

namespace {

using layout_check::MeasuredWidth;

// The widgets' controls on the pages: where their texts go.
TSize WidgetTextNeeds(TControl* C) {
  if (auto* check = dynamic_cast<TiCheckBox*>(C))  // the caption starts 18 pixels in
    return {MeasuredWidth(check->GetFont(), check->GetCaption()) + 18, 0};
  if (auto* radio = dynamic_cast<TiRadioGroup*>(C)) {
    // Item i's text runs from 26 pixels into its column, the columns share the width less 14, and
    // the next column's mark begins 9 pixels into it: keep the text clear of it.
    const int32_t columns = std::max(1, radio->GetColumns());
    int32_t need =
        MeasuredWidth(radio->GetFont(), radio->GetCaption()) + 2 * MeasuredWidth(radio->GetFont(), "A");
    for (int32_t i = 0; i < radio->GetItems()->Count(); ++i) {
      const int32_t text = MeasuredWidth(radio->GetFont(), radio->GetItems()->Strings(i));
      need = std::max(need, 14 + columns * (text + 12 + 10));
    }
    return {need, 0};
  }
  return {0, 0};
}

void CheckContainer(TWinControl* Container, const AnsiString& Where) {
  layout_check::TLayoutRules rules;
  rules.TextNeeds = WidgetTextNeeds;
  rules.OwnParts = [](TWinControl* W) { return Is<TiRadioGroup>(W) || Is<TiComponentEditorColorPicker>(W); };
  layout_check::CheckContainer(Container, Where, rules);
}

// Calls Shoot for every sheet with its page controls switched to it, named by its path.
void ForEverySheet(TPageControl* Pages, const AnsiString& Path,
                   const std::function<void(const AnsiString&)>& Shoot) {
  for (int32_t i = 0; i < Pages->PageCount(); ++i) {
    TTabSheet* sheet = Pages->Pages(i);
    if (!sheet->GetTabVisible()) continue;
    Pages->SetActivePageIndex(i);
    const AnsiString path = Path + (Path.empty() ? "" : "_") + sheet->GetCaption();
    std::vector<TPageControl*> inner;
    std::function<void(TWinControl*)> find = [&](TWinControl* W) {
      for (int32_t k = 0; k < W->ControlCount(); ++k) {
        if (auto* pc = dynamic_cast<TPageControl*>(W->Controls(k)))
          inner.push_back(pc);
        else if (auto* w = dynamic_cast<TWinControl*>(W->Controls(k)))
          find(w);
      }
    };
    find(sheet);
    if (inner.empty()) Shoot(path);
    for (TPageControl* pc : inner) ForEverySheet(pc, path, Shoot);
  }
}

// A plot with an object on every page.
class PlotEditorLayout : public plot_editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    AddOneOfEveryKind();
    OpenEditor();
  }
};

TEST_F(PlotEditorLayout, NoControlOverlapsAnotherOrIsCutAndEveryCaptionFits) {
  TiComponentEditorPageControl* pages = form->PageControl();
  ASSERT_EQ(pages->PageCount(), 12);
  CheckContainer(form, "Plot");
}

// Captions are measured again once translated: longer texts push their controls along.
TEST_F(PlotEditorLayout, TranslatedCaptionsStillFit) {
  TiPlotTranslationManager* t = plot->GetTranslationManager();
  const std::pair<const char*, const char*> pairs[] = {
      {"Visible", "Sichtbarkeit"}, {"Name", "Bezeichnung"}, {"Min", "Minimum"}, {"Span", "Spannweite"},
      {"Enabled", "Eingeschaltet"}, {"Left", "Linksrand"}};
  for (const auto& [original, translated] : pairs) t->NewPair(original, translated);
  OpenEditor();
  CheckContainer(form, "Plot");
}

// An up-down steps by whole numbers, so it sits only beside edits of whole-number properties.
TEST_F(PlotEditorLayout, UpDownsStepOnlyWholeNumberProperties) {
  const auto check = [&](const TiPlotEditorField& F, TObject* Target) {
    if (F.Kind != ipefEdit || !form->FindComponent(F.Control.substr(0, F.Control.size() - 4) + "UpDown"))
      return;
    const TPropInfo* p = GetPropInfo(Target, F.Property);
    ASSERT_NE(p, nullptr) << F.Property;
    EXPECT_TRUE(p->Kind() == tkInteger || p->Kind() == tkInt64) << F.Control << " steps " << F.Property;
  };
  for (int32_t page = 0; page < ipepCount; ++page)
    for (const auto& f : PlotEditorPages()[size_t(page)].Fields) check(f, form->SelectedObject(page));
  for (const auto& f : PlotEditorControlFields()) check(f, plot);
}

// An XY channel has no interpolation: its chooser goes, and with it its caption.
TEST_F(PlotEditorLayout, ACaptionHidesWithItsControl) {
  const auto caption = [&](const char* Control) -> TCustomLabel* {
    for (int32_t i = 0; i < form->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<TCustomLabel*>(form->Components(i));
          l && l->GetFocusControl() == form->FindComponent(Control))
        return l;
    return nullptr;
  };
  TCustomLabel* interpolation = caption("ChannelInterpolationStyleComboBox");
  ASSERT_NE(interpolation, nullptr);
  EXPECT_EQ(interpolation->GetCaption(), "Interpolation Style");
  EXPECT_TRUE(interpolation->GetVisible());
  master()->SetChannelClass(&PlotClassOf<TiXYPlotChannel>());
  form->LoadChannelPage();
  EXPECT_FALSE(
      form->FindComponent("ChannelInterpolationStyleComboBox") &&
      static_cast<TControl*>(form->FindComponent("ChannelInterpolationStyleComboBox"))->GetVisible());
  EXPECT_FALSE(interpolation->GetVisible());
  EXPECT_TRUE(caption("ChannelTraceLineStyleComboBox")->GetVisible());
}

TEST_F(PlotEditorLayout, EverySheetScreenshot) {
  plot->SetEditorFormStyle(ipfsStayOnTop);
  master()->ShowEditor();
  TiPlotEditorForm* f = master()->GetEditorForm();
  ASSERT_NE(f, nullptr);
  ForEverySheet(f->PageControl(), "", [&](const AnsiString& Path) {
    ui_test::Pump();
    AnsiString file = "plot_editor_sheet_";
    for (char ch : Path) file += (ch == ' ' || ch == '/' || ch == '>' || ch == '(' || ch == ')') ? '_' : ch;
    EXPECT_TRUE(SaveWindowPng(f->GetHandle(), OutputPath((file + ".png").c_str()))) << Path;
  });
  f->Close();
  ui_test::Pump();
}

}  // namespace
