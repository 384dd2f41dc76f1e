// The base control: repaint kinds, the update lock, the frame-rate gate on the monotonic clock
// with its flush, the error display, the private timer and the input guard.
#include "tests/widgets/WidgetTestUtil.h"
#include "widgets/iLedRectangle.h"

namespace widgets_test {
namespace {

using ui_test::UiTest;

class Component : public UiTest {
 protected:
  TProbe* NewProbe(TForm** formOut = nullptr) {
    TForm* f = NewForm(200, 120);
    auto* p = ui_test::Make<TProbe>(f, f, "P", Rect(10, 10, 110, 60));
    ShowForm(f);
    p->Invalidations = 0;
    if (formOut) *formOut = f;
    return p;
  }
};

TEST_F(Component, RepaintKindsAndTheUpdateLock) {
  TProbe* p = NewProbe();
  p->ClearBackgroundDirty();
  p->RequestRepaintOfKind(2);
  EXPECT_EQ(p->Invalidations, 0);
  EXPECT_FALSE(p->BackgroundDirty()) << "kind 2 marks nothing";
  p->RequestRepaintOfKind(0);
  EXPECT_EQ(p->Invalidations, 1);
  EXPECT_FALSE(p->BackgroundDirty());
  p->RequestRepaintOfKind(1);
  EXPECT_EQ(p->Invalidations, 2);
  EXPECT_TRUE(p->BackgroundDirty());

  p->BeginUpdate();
  p->BeginUpdate();
  p->RequestRepaint();
  p->RequestBackgroundRepaint();
  EXPECT_EQ(p->Invalidations, 2);
  p->EndUpdate();  // a flag: one EndUpdate unlocks
  EXPECT_FALSE(p->UpdateLocked());
  EXPECT_EQ(p->Invalidations, 3) << "both pending kinds flush as one repaint";
  p->EndUpdate();
  EXPECT_EQ(p->Invalidations, 3) << "nothing pending, nothing repainted";

  // Typed setters compare first.
  int32_t field = 4;
  p->SetIntProperty(4, field, 0);
  EXPECT_EQ(p->Invalidations, 3);
  p->SetIntProperty(5, field, 0);
  EXPECT_EQ(p->Invalidations, 4);
}

TEST_F(Component, FrameRateGateHoldsBackThenFlushesOnceTheIntervalPassed) {
  TProbe* p = NewProbe();
  p->SetUpdateFrameRate(60);
  p->SetAutoFrameRate(true);  // itself a request
  clock_.Advance(100);
  p->Invalidations = 0;
  p->RequestRepaint();
  EXPECT_EQ(p->Invalidations, 1) << "the first change shows at once";
  clock_.Advance(5);
  p->RequestRepaint();
  EXPECT_EQ(p->Invalidations, 1);
  EXPECT_TRUE(p->RepaintPending());
  clock_.Advance(5);
  ui_test::Pump();
  EXPECT_EQ(p->Invalidations, 1) << "still inside the frame";
  clock_.Advance(20);
  ui_test::Pump();
  EXPECT_EQ(p->Invalidations, 2) << "held-back repaint shown without a further request";
  EXPECT_FALSE(p->RepaintPending());

  // A wall clock set back does not stall the gate: it runs on monotonic ticks.
  clock_.SetDateTime(clock_.LocalNow() - 1.0 / 24);
  clock_.Advance(50);
  p->RequestRepaint();
  EXPECT_EQ(p->Invalidations, 3);

  // Switching the gate off while locked unlocks and flushes.
  p->BeginUpdate();
  p->RequestRepaint();
  p->SetAutoFrameRate(false);
  EXPECT_FALSE(p->UpdateLocked());
  EXPECT_EQ(p->Invalidations, 4);

  // Rate 0: every request repaints.
  p->SetAutoFrameRate(true);
  p->SetUpdateFrameRate(0);
  const int before = p->Invalidations;
  p->RequestRepaint();
  p->RequestRepaint();
  EXPECT_EQ(p->Invalidations, before + 2);
}

// A lamp toggled at every byte: pixels change at most once a frame, the last state always shows
// within a frame, and a state back at what the screen shows costs no repaint.
class TCountedLamp : public TiLedRectangle {
 public:
  using TiLedRectangle::TiLedRectangle;
  int Invalidations = 0;
  void Invalidate() override {
    ++Invalidations;
    TiLedRectangle::Invalidate();
  }
};

TEST_F(Component, LampToggledFasterThanFramesShowsItsLastStateOncePerFrame) {
  TForm* f = NewForm(200, 120);
  auto* lamp = ui_test::Make<TCountedLamp>(f, f, "L", Rect(10, 10, 34, 26));
  ShowForm(f);
  const uint32_t lit = ScreenRgb(lamp->GetActiveColor());
  auto shown = [&] { return ScreenPixel(At(lamp, 12, 8)); };
  clock_.Advance(100);
  lamp->Invalidations = 0;

  lamp->SetActive(true);
  EXPECT_EQ(lamp->Invalidations, 1) << "the first change after a quiet frame shows at once";
  ui_test::Pump();
  EXPECT_EQ(shown(), lit);

  for (int i = 0; i < 9; ++i) {  // nine toggles within one frame: held back
    clock_.Advance(1);
    lamp->SetActive(!lamp->GetActive());
  }
  ui_test::Pump();
  EXPECT_EQ(lamp->Invalidations, 1);
  EXPECT_EQ(shown(), lit) << "inside the frame the screen keeps the last shown state";
  clock_.Advance(10);
  ui_test::Pump();
  EXPECT_EQ(lamp->Invalidations, 2) << "the held-back state is flushed without a further toggle";
  EXPECT_NE(shown(), lit);
  EXPECT_FALSE(lamp->GetActive());

  // Toggled back to what is shown within the frame: nothing to repaint.
  lamp->SetActive(true);
  lamp->SetActive(false);
  clock_.Advance(20);
  ui_test::Pump();
  EXPECT_EQ(lamp->Invalidations, 2);
  EXPECT_NE(shown(), lit);

  // Other properties still repaint at once.
  lamp->SetActiveColor(clRed);
  EXPECT_EQ(lamp->Invalidations, 3);
}

TEST_F(Component, PaintFailureShowsItsMessageWhiteOnBlackUntilAPaintSucceeds) {
  TProbe* p = NewProbe();
  p->Failure = "Division by zero";
  p->InvalidateNow();
  ui_test::Pump();
  EXPECT_EQ(ScreenPixel(At(p, 95, 45)), 0u) << "black client area";
  int bright = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 60; ++x) bright += (ScreenPixel(At(p, x, y)) & 0xFF) > 0xC0;
  EXPECT_GT(bright, 10) << "the message in white at the top left";
  p->Failure.clear();
  p->InvalidateNow();
  ui_test::Pump();
  EXPECT_EQ(ScreenPixel(At(p, 95, 45)), ScreenRgb(clLime));
}

// A paint from outside (the form's area redrawn, a window uncovered) shows the drawing kept from
// the last paint without drawing the control again; anything the control asks for, a new size or a
// failed drawing draws it again.
TEST_F(Component, APaintFromOutsideShowsTheKeptDrawing) {
  TForm* f = nullptr;
  TProbe* p = NewProbe(&f);
  ui_test::Pump();
  const int drawn = p->Paints;
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clLime));

  p->Fill = clRed;  // changed behind the control's back: a paint from outside must not show it
  RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  ui_test::Pump();
  EXPECT_EQ(p->Paints, drawn);
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clLime));
  RECT part = Rect(40, 20, 60, 30);
  InvalidateRect(p->Handle(), &part, TRUE);
  ui_test::Pump();
  EXPECT_EQ(p->Paints, drawn);
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clLime));

  p->RequestRepaint();
  ui_test::Pump();
  EXPECT_EQ(p->Paints, drawn + 1);
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clRed));

  p->Fill = clBlue;
  p->SetBounds(10, 10, 120, 60);
  ui_test::Pump();
  EXPECT_EQ(p->Paints, drawn + 2);
  EXPECT_EQ(ScreenPixel(At(p, 115, 25)), ScreenRgb(clBlue));

  p->Failure = "Division by zero";
  p->InvalidateNow();
  ui_test::Pump();
  p->Failure.clear();
  RedrawWindow(f->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  ui_test::Pump();
  EXPECT_EQ(p->Paints, drawn + 4) << "after a failure the next paint tries again";
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clBlue));
}

// A part asked for is drawn again there alone, onto the kept drawing: the rest of the screen keeps
// what the last drawing showed.  Parts asked for within one frame add up; any other request in the
// frame, or no kept drawing, draws everything; a part whose drawing fails draws everything again.
TEST_F(Component, APartRepaintDrawsAndShowsThatPartAlone) {
  TProbe* p = NewProbe();
  ui_test::Pump();
  // Past the frame gate, with the messages of each step.
  auto frames = [&] {
    for (int i = 0; i < 4; ++i) {
      clock_.Advance(10);
      ui_test::Pump();
    }
  };
  const int drawn = p->Paints;
  p->Fill = clRed;
  p->RequestRepaintPart(Rect(40, 20, 60, 30));
  EXPECT_TRUE(p->PartRepaintPending());
  ui_test::Pump();
  EXPECT_FALSE(p->PartRepaintPending());
  EXPECT_EQ(p->Paints, drawn + 1);
  EXPECT_EQ(p->Invalidations, 0);
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clRed));
  EXPECT_EQ(ScreenPixel(At(p, 39, 25)), ScreenRgb(clLime)) << "outside the part";
  EXPECT_EQ(ScreenPixel(At(p, 50, 30)), ScreenRgb(clLime)) << "the part excludes its bottom edge";

  // Two parts, the second held back by the frame gate.
  p->SetAutoFrameRate(true);
  frames();
  clock_.Advance(100);
  p->Fill = clBlue;
  p->RequestRepaintPart(Rect(0, 0, 5, 5));
  p->RequestRepaintPart(Rect(90, 40, 100, 50));
  frames();
  EXPECT_EQ(ScreenPixel(At(p, 2, 2)), ScreenRgb(clBlue));
  EXPECT_EQ(ScreenPixel(At(p, 95, 45)), ScreenRgb(clBlue));
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clRed));

  // A whole request in the frame of a part draws everything.
  clock_.Advance(100);
  p->Fill = clYellow;
  p->RequestRepaintPart(Rect(0, 0, 5, 5));
  p->RequestRepaint();
  frames();
  EXPECT_EQ(ScreenPixel(At(p, 50, 25)), ScreenRgb(clYellow));

  // A part that fails to draw shows the failure over the whole control.
  clock_.Advance(100);
  p->Failure = "Division by zero";
  p->RequestRepaintPart(Rect(0, 0, 5, 5));
  frames();
  EXPECT_EQ(ScreenPixel(At(p, 95, 45)), 0u) << "black client area";
}

TEST_F(Component, MetafilePaintingLeavesCachedDrawingAsItWas) {
  TProbe* p = NewProbe();
  TMetafile mf;
  mf.SetWidth(p->Width());
  mf.SetHeight(p->Height());
  {
    TMetafileCanvas mc(&mf, nullptr);
    p->PaintTo(mc.GetHandle(), 0, 0);
  }
  EXPECT_TRUE(p->GetCachedDrawing());
  EXPECT_GE(p->Paints, 1);
}

TEST_F(Component, PrivateTimerFirstDelayThenInterval) {
  TProbe* p = NewProbe();
  int ticks = 0;
  p->OnTimer = TNotifyEvent::Lambda([&](TObject*) { ++ticks; });
  p->StartTimer(0, 0);
  EXPECT_FALSE(p->TimerRunning());
  p->StartTimer(500, 100);
  p->StartTimer(10, 10);  // running: changes nothing
  clock_.Advance(499);
  ui_test::Pump();
  EXPECT_EQ(ticks, 0);
  clock_.Advance(1);
  ui_test::Pump();
  EXPECT_EQ(ticks, 1);
  clock_.Advance(100);
  ui_test::Pump();
  EXPECT_EQ(ticks, 2);
  p->StopTimer();
  clock_.Advance(1000);
  ui_test::Pump();
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(p->TimerRunning());
}

class TThrowingProbe : public TProbe {
 public:
  using TProbe::TProbe;
  bool SawUserInput = false;

 protected:
  void HandleMouseDown(TMouseButton, TShiftState, int32_t, int32_t) override {
    SawUserInput = InsideUserInput();
    throw Exception("refused");
  }
  void HandleKeyDown(WORD&, TShiftState) override { throw Exception("refused"); }
};

TEST_F(Component, ButtonAndKeyExceptionsAreSwallowedAndInputIsFlagged) {
  TForm* f = NewForm(200, 120);
  auto* p = ui_test::Make<TThrowingProbe>(f, f, "T", Rect(10, 10, 110, 60));
  p->SetTabStop(true);
  ShowForm(f);
  ui_test::Press(At(p, 20, 20));
  ui_test::Release(At(p, 20, 20));
  EXPECT_TRUE(p->SawUserInput);
  EXPECT_FALSE(p->InsideUserInput());
  p->SetFocus();
  ui_test::Pump();
  EXPECT_TRUE(p->HasFocus());
  ui_test::Key(VK_DOWN);
  EXPECT_TRUE(boxes_.empty()) << "nothing reached the framework";
  EXPECT_EQ(p->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
}

}  // namespace
}  // namespace widgets_test
