// The report preview in a system window: the page box shows the same pixels as headless, and
// the X server shows exactly what was drawn.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "report/FR_Prntr.h"
#include "report/FR_View.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TestOutput.h"

namespace {

// One pump step for PumpFor: handles the messages waiting in the application's queue.
void PreviewTurn() { Application->ProcessMessages(); }

// Two pages of text at 75 %, the second found text marked; the page box's pixels.
std::vector<uint32_t> ShowPreview(const char* png) {
  Application->Initialize();
  InitEngineGlobals();
  frStartPrinter();
  LastZoomScale = 0.75;
  LastZoomMode = 0;
  TfrReport report(nullptr);
  // The report gets raw pointers through AppendObject, so this vector owns the memos and keeps
  // them alive until the preview has let go of the report.
  std::vector<std::unique_ptr<TfrMemoView>> views;
  for (int p = 0; p < 2; ++p) {
    TfrPage page;
    page.SetPaper(9, 2100, 2970, 0, -1);
    report.EMFPages->InsertPage(p, &page);
    for (int i = 0; i < 4; ++i) {
      auto m = std::make_unique<TfrMemoView>();
      m->Name = "Memo" + std::to_string(p * 4 + i);
      m->SetBounds(60, 60 + i * 40, 400, 30);
      m->ExpandedMemo->SetText("Page " + std::to_string(p + 1) + ", line " + std::to_string(i + 1));
      m->FrameTyp = 15;
      // The third memo on each page (i == 2) is filled yellow, and the others have no fill.
      m->FillColor = i == 2 ? clYellow : clNone;
      report.EMFPages->AppendObject(p, m.get());
      views.push_back(std::move(m));
    }
  }
  auto* f = TCustomForm::Create<TfrPreviewForm>(nullptr);
  f->SetWindowState(wsNormal);
  f->SetBounds(20, 20, 900, 640);
  f->AttachReport(&report);
  f->ApplyButtons();
  f->ResetView(true);
  f->Show();
  PumpFor(PreviewTurn, 300);
  f->SearchText = "LINE 3";
  // After the search, a second pump lets the marked text be drawn before the window is saved and
  // read.
  f->FindNext();
  PumpFor(PreviewTurn, 300);
  SaveWindowPng(f->Handle(), OutputPath(png).c_str());
  std::vector<uint32_t> pixels;
  const TSurface* s = TopLevelSurface(f->Handle());
  RECT wr;
  GetWindowRect(f->Handle(), &wr);
  // The page box's screen origin minus the window's top-left gives its offset in the window
  // surface. For example, a box at (30, 80) in a window at (20, 20) is read from row 60, column
  // 10. The mask drops the top byte, keeping colour only.
  TPoint o = f->PageBox->ClientToScreen({0, 0});
  for (int y = 0; y < f->PageBox->GetClientHeight(); ++y)
    for (int x = 0; x < f->PageBox->GetClientWidth(); ++x)
      pixels.push_back(s->Row(o.Y - wr.Top + y)[o.X - wr.Left + x] & 0xFFFFFF);
  if (GetDisplayDriver() && std::string(GetDisplayDriver()->Name()) != "headless") {
    EXPECT_EQ(ScreenDifferences(f->Handle()), 0) << "the X server shows other pixels than were drawn";
  }
  // The report is detached before the form is freed, and the form's last messages are pumped
  // before the report and memos go out of scope.
  f->DetachReport();
  f->Free();
  PumpFor(PreviewTurn, 100);
  return pixels;
}

TEST(ReportPreviewDesktop, ThePagesLookAsTheyDoHeadless) {
  PL_REQUIRE_DESKTOP();
  const TestFolder config;
  // Both runs read their settings from the same fresh folder.
  setenv("PL_CONFIG_DIR", config.Path().c_str(), 1);
  // The window spans (20, 20) to (920, 660), so the pointer at (1000, 750) stays off it in both
  // runs.
  Shell("xdotool mousemove 1000 750");
  StartDisplay(TDisplayKind::Headless);
  const auto headless = ShowPreview("report-preview-headless.png");
  StopDisplay();
  ASSERT_EQ(StartDisplay(TDisplayKind::Desktop), TDisplayKind::Desktop);
  const auto desktop = ShowPreview("report-preview-desktop.png");
  StopDisplay();
  // The page box must be the same size under both displays before pixels can be compared one by
  // one.
  ASSERT_EQ(headless.size(), desktop.size());
  size_t differing = 0;
  for (size_t i = 0; i < headless.size(); ++i) differing += headless[i] != desktop[i];
  EXPECT_EQ(differing, 0u);
  unsetenv("PL_CONFIG_DIR");
}

}  // namespace
