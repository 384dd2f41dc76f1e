// The input query, colour, font and page setup dialogs, through their forms and through the
// responder, and the system's calls on them.
#include <functional>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "tests/platform/ui/edits/EditHarness.h"

namespace dialogs_test {
namespace {

using namespace ui_test;

// Test fixture: OnceUp schedules an action for the next modal loop, and TearDown removes the idle
// handler so it cannot act in a later test.
class OtherDialogs : public UiTest {
 protected:
  // Presses keys in the form that comes up once the modal loop runs.
  void OnceUp(std::function<void()> act) {
    int rounds = 0;
    // rounds is captured by value in a mutable lambda, so each OnceUp call starts counting from
    // zero.
    Application->OnIdle = TIdleEvent::Lambda([act, rounds](TObject*, bool& done) mutable {
      done = false;
      // The action runs once, on the fourth idle call, after the modal form has had a few rounds
      // to come up. After 300 rounds the active form is cancelled, so a dialog the action left
      // open ends with a false result instead of hanging.
      if (++rounds == 4) act();
      if (rounds > 300)
        if (TCustomForm* top = Screen->ActiveCustomForm()) top->SetModalResult(mrCancel);
    });
  }
  void TearDown() override {
    Application->OnIdle = nullptr;
    UiTest::TearDown();
  }
};

TEST_F(OtherDialogs, InputQueryTakesTheTypedLineOrKeepsTheValue) {
  dialogAnswer_ = [](TObject*) { return mrNone; };
  AnsiString value = "old";
  // The old value starts selected, so N, E, W replace it, and Enter accepts the line.
  OnceUp([] {
    for (UINT vk : {UINT('N'), UINT('E'), UINT('W')}) {
      InputKey(vk, true);
      InputKey(vk, false);
    }
    InputKey(VK_RETURN, true);
    InputKey(VK_RETURN, false);
  });
  // True on Enter, with the typed line written back into value.
  EXPECT_TRUE(InputQuery("Rename", "Name:", value));
  EXPECT_EQ(value, "new") << "the old text was selected and typed over";
  OnceUp([] {
    InputKey(VK_ESCAPE, true);
    InputKey(VK_ESCAPE, false);
  });
  // Escape leaves InputBox returning its default unchanged.
  EXPECT_EQ(InputBox("Rename", "Name:", "keep"), "keep");
  // A scripted answer. The callback receives the dialog object, sets Value and returns mrOk, so
  // the result comes from the script alone.
  dialogAnswer_ = [](TObject* d) {
    auto* q = dynamic_cast<TInputQueryDialog*>(d);
    EXPECT_NE(q, nullptr);
    EXPECT_EQ(q->Prompt, "Name:");
    q->Value = "scripted";
    return mrOk;
  };
  // An empty caption still reaches the same dialog with its prompt.
  EXPECT_EQ(InputBox("", "Name:", "x"), "scripted");
}

TEST_F(OtherDialogs, ColourDialogPicksByEditsAndKeepsCustomColours) {
  dialogAnswer_ = [](TObject*) { return mrNone; };
  TColorDialog d(nullptr);
  // The dialog starts at 255,0,0. Setting Green to 128 gives 255,128,0.
  d.SetColor(clRed);
  OnceUp([&] {
    TForm* f = d.RunningForm();
    static_cast<TEdit*>(f->FindComponent("GreenEdit"))->SetText("128");
    static_cast<TButton*>(f->FindComponent("AddButton"))->Click();
    static_cast<TButton*>(f->FindComponent("OkButton"))->Click();
  });
  ASSERT_TRUE(d.Execute());
  EXPECT_EQ(ColorToRGB(d.GetColor()), TColor(RGB(255, 128, 0)));
  EXPECT_EQ(d.CustomColorValues()[0], RGB(255, 128, 0)) << "added to the first white custom colour";
  // Custom colours are stored as named string values in hexadecimal: FF8000 is 255,128,0.
  EXPECT_EQ(d.GetCustomColors()->Values("ColorA"), "FF8000");
  // A value out of range keeps the form open with a message.
  OnceUp([&] {
    TForm* f = d.RunningForm();
    static_cast<TEdit*>(f->FindComponent("RedEdit"))->SetText("300");
    static_cast<TButton*>(f->FindComponent("OkButton"))->Click();
  });
  EXPECT_FALSE(d.Execute());
  EXPECT_EQ(boxes_.size(), 1u);

  // The system-call path takes a caller's array of 16 custom colours. All are white except slot 3,
  // to see that it reaches the dialog.
  COLORREF custom[16];
  for (COLORREF& c : custom) c = RGB(255, 255, 255);
  custom[3] = RGB(1, 2, 3);
  CHOOSECOLORA cc;
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(0, 0, 255);
  cc.lpCustColors = custom;
  // CC_RGBINIT makes rgbResult the starting colour, which the scripted answer checks.
  cc.Flags = CC_RGBINIT | CC_FULLOPEN;
  dialogAnswer_ = [](TObject* dlg) {
    auto* c = static_cast<TColorDialog*>(dlg);
    EXPECT_EQ(ColorToRGB(c->GetColor()), TColor(RGB(0, 0, 255)));
    EXPECT_EQ(c->CustomColorValues()[3], RGB(1, 2, 3));
    c->SetColor(TColor(RGB(9, 8, 7)));
    return mrOk;
  };
  ASSERT_TRUE(ChooseColorA(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(9, 8, 7));
  // The script changed no custom colour, so slot 3 comes back as it went in.
  EXPECT_EQ(custom[3], RGB(1, 2, 3));
  // Without a custom colour array, the call fails with CDERR_INITIALIZATION.
  cc.lpCustColors = nullptr;
  EXPECT_FALSE(ChooseColorA(&cc));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
}

TEST_F(OtherDialogs, FontDialogReadsAndWritesTheLogicalFont) {
  dialogAnswer_ = [](TObject*) { return mrNone; };
  LOGFONTA lf{};
  // A negative height is a character height, not a cell height.
  lf.lfHeight = -16;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Courier New");
  CHOOSEFONTA cf;
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  // CF_INITTOLOGFONTSTRUCT makes the dialog start from lf, which is why FaceList is checked to
  // already stand on Courier New.
  cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  cf.rgbColors = RGB(0, 0, 128);
  OnceUp([] {
    TCustomForm* f = Screen->ActiveCustomForm();
    auto* styles = static_cast<TListBox*>(f->FindComponent("StyleList"));
    EXPECT_EQ(static_cast<TListBox*>(f->FindComponent("FaceList"))->GetItemIndex(),
              static_cast<TListBox*>(f->FindComponent("FaceList"))->GetItems()->IndexOf("Courier New"));
    styles->SetItemIndex(2);  // bold
    static_cast<TComboBox*>(f->FindComponent("SizeCombo"))->SetText("14");
    static_cast<TCheckBox*>(f->FindComponent("Underline"))->SetChecked(true);
    static_cast<TButton*>(f->FindComponent("OkButton"))->Click();
  });
  ASSERT_TRUE(ChooseFontA(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  // Only heavier than FW_NORMAL (400) is required, not an exact bold weight.
  EXPECT_GT(lf.lfWeight, 400);
  EXPECT_TRUE(lf.lfUnderline);
  // iPointSize is in tenths of a point: 14 becomes 140.
  EXPECT_EQ(cf.iPointSize, 140);
  // The script never touches the colour, so rgbColors keeps its starting value.
  EXPECT_EQ(cf.rgbColors, RGB(0, 0, 128));
  OnceUp([] {
    TCustomForm* f = Screen->ActiveCustomForm();
    static_cast<TComboBox*>(f->FindComponent("SizeCombo"))->SetText("big");
    static_cast<TButton*>(f->FindComponent("OkButton"))->Click();
  });
  // The refused size leaves the form open, as with the colour dialog, until the fallback cancels
  // it.
  EXPECT_FALSE(ChooseFontA(&cf)) << "a size that is no number is refused";
  EXPECT_EQ(boxes_.size(), 1u);
}

// The page range's pages show only where the caller offers page numbers: a dialog without them
// (a plot printing one page) shows no "0 to 0".
TEST_F(OtherDialogs, PrintDialogShowsPageNumbersOnlyWhereOffered) {
  dialogAnswer_ = [](TObject*) { return mrNone; };
  struct Case {
    bool numbered;
    const char *from, *to;
  } cases[] = {{false, "", ""}, {true, "1", "3"}};
  for (const Case& c : cases) {
    TPrintDialog d(nullptr);
    if (c.numbered) {
      d.Options.Include(poPageNums);
      d.MinPage = d.FromPage = 1;
      d.MaxPage = d.ToPage = 3;
    }
    AnsiString from = "-", to = "-";
    // Each expectation is seeded with its opposite, and from and to with "-". If the action never
    // runs, the checks fail instead of passing by default.
    bool enabled = !c.numbered;
    OnceUp([&] {
      TForm* f = d.RunningForm();
      auto* edit = static_cast<TEdit*>(f->FindComponent("FromEdit"));
      from = edit->GetText();
      to = static_cast<TEdit*>(f->FindComponent("ToEdit"))->GetText();
      enabled = edit->GetEnabled();
      f->SetModalResult(mrCancel);
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(from, c.from) << c.numbered;
    EXPECT_EQ(to, c.to) << c.numbered;
    EXPECT_EQ(enabled, c.numbered);
  }
}

// The copies box has arrows: a click on the upper one and the Up key count up, the lower one
// never goes below one copy, and OK takes the count.
TEST_F(OtherDialogs, PrintDialogCopiesStepWithArrows) {
  dialogAnswer_ = [](TObject*) { return mrNone; };
  TPrintDialog d(nullptr);
  // The steps below start from 2 copies.
  d.Copies = 2;
  std::vector<AnsiString> seen;
  OnceUp([&] {
    TForm* f = d.RunningForm();
    auto* edit = static_cast<TEdit*>(f->FindComponent("CopiesEdit"));
    auto* arrows = dynamic_cast<TUpDown*>(f->FindComponent("CopiesUpDown"));
    // Without the arrows the form is cancelled, so Execute returns false and the ASSERT message
    // below reports it.
    if (!arrows) {
      f->SetModalResult(mrCancel);
      return;
    }
    EXPECT_EQ(arrows->GetAssociate(), edit);
    EXPECT_GE(arrows->Left(), edit->Left() + edit->Width()) << "beside the box, not over it";
    // Horizontally centred and 3 pixels from the top, so the click lands on the upper arrow.
    const TPoint up = arrows->ClientToScreen({arrows->Width() / 2, 3});
    InputMouseButton(VK_LBUTTON, true, up);
    InputMouseButton(VK_LBUTTON, false, up);
    // Pump lets the click be handled before the edit is read.
    Pump();
    seen.push_back(edit->GetText());
    edit->SetFocus();
    Key(VK_UP);
    seen.push_back(edit->GetText());
    // Five steps down from 4 would pass zero; the arrows stop at 1. The following step up brings
    // the count to 2, which OK writes into Copies.
    for (int i = 0; i < 5; ++i) arrows->Step(btPrev);
    seen.push_back(edit->GetText());
    arrows->Step(btNext);
    static_cast<TButton*>(f->FindComponent("OkButton"))->Click();
  });
  ASSERT_TRUE(d.Execute()) << "the copies box has no arrows";
  EXPECT_EQ(seen, (std::vector<AnsiString>{"3", "4", "1"}));
  EXPECT_EQ(d.Copies, 2);
}

TEST_F(OtherDialogs, PageSetupMarginsInHundredthsOfAMillimetre) {
  PAGESETUPDLGA psd;
  psd.lStructSize = sizeof psd;
  // PSD_MARGINS makes rtMargin the starting margins. PSD_INHUNDREDTHSOFMILLIMETERS makes them
  // hundredths of a millimetre, which the dialog sees as pmMillimeters.
  psd.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
  // Left, top, right, bottom, so the dialog's MarginTop is 277.
  psd.rtMargin = TRect{138, 277, 138, 555};
  dialogAnswer_ = [](TObject* dlg) {
    auto* p = static_cast<TPageSetupDialog*>(dlg);
    EXPECT_EQ(p->MarginTop, 277);
    EXPECT_EQ(p->Units, pmMillimeters);
    p->MarginLeft = 1000;
    p->Orientation = poLandscape;
    p->PaperSize = DMPAPER_A4;
    return mrOk;
  };
  ASSERT_TRUE(PageSetupDlgA(&psd));
  EXPECT_EQ(psd.rtMargin, Rect(1000, 277, 138, 555));
  // A4 is 210 by 297 mm, so 21000 by 29700 hundredths; landscape swaps the two.
  EXPECT_EQ(psd.ptPaperSize, (TPoint{29700, 21000})) << "A4 turned";
  ASSERT_NE(psd.hDevMode, nullptr);
  ASSERT_NE(psd.hDevNames, nullptr);
  // DEVMODE and DEVNAMES come back as global memory and must be locked to read.
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(psd.hDevMode));
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A4);
  GlobalUnlock(psd.hDevMode);
  auto* dn = static_cast<const char*>(GlobalLock(psd.hDevNames));
  DEVNAMES head;
  std::memcpy(&head, dn, sizeof head);
  // DEVNAMES holds offsets into its own block: the driver name starts right after the header, and
  // the output name comes after the device name.
  EXPECT_EQ(head.wDriverOffset, sizeof(DEVNAMES));
  EXPECT_GT(head.wOutputOffset, head.wDeviceOffset);
  GlobalUnlock(psd.hDevNames);
  // The caller owns the returned handles and frees them.
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
  dialogAnswer_ = [](TObject*) { return mrCancel; };
  // Clearing the handles first means a non-null value afterwards could only come from the
  // cancelled call.
  psd.hDevMode = psd.hDevNames = nullptr;
  EXPECT_FALSE(PageSetupDlgA(&psd));
  EXPECT_EQ(psd.hDevMode, nullptr) << "a cancel hands nothing back";
}

// The message box's text is drawn on the box's own face: no band of another colour behind it.
TEST_F(OtherDialogs, MessageBoxTextLiesOnTheBoxFace) {
  TForm* box =
      CreateMessageDialog("The settings were not saved; the file is left as it was.", mtWarning, {mbOK});
  ShowForm(box);
  TBitmap b;
  b.SetSize(box->Width(), box->Height());
  box->PaintTo(b.GetCanvas()->GetHandle(), 0, 0);
  const TPoint o = box->ClientToScreen({0, 0});
  // PaintTo draws the whole window from the bitmap's origin, so client coordinates are shifted by
  // the client area's offset within the window.
  const int32_t left = o.X - box->Left(), top = o.Y - box->Top();
  // The text starts beside the icon and ends above the buttons.
  const int32_t textLeft = 52, textRight = box->GetClientWidth() - 10,
                textBottom = box->Controls(0)->Top() - 4;
  int32_t face = 0, other = 0, ink = 0;
  for (int32_t y = 10; y < textBottom; ++y)
    for (int32_t x = textLeft; x < textRight; ++x) {
      const TColor c = b.GetCanvas()->GetPixel(left + x, top + y);
      // Each pixel counts as face colour, text colour, or lighter, meaning a red channel more than
      // 8 above the face's. Any other shade, such as a smoothed edge, is not counted.
      if (c == ColorToRGB(clBtnFace))
        ++face;
      else if (c == ColorToRGB(clWindowText))
        ++ink;
      else if (GetRValue(c) > GetRValue(ColorToRGB(clBtnFace)) + 8)
        ++other;  // lighter than the face: a band behind the text
    }
  EXPECT_GT(ink, 0) << "the text is drawn";
  EXPECT_GT(face, 0);
  EXPECT_EQ(other, 0) << "the text lies on a lighter band";
  box->Free();
}

}  // namespace
}  // namespace dialogs_test
