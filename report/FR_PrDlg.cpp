/*
 * Builds the preview's print dialog. ClassInfo registers its components and handlers by name.
 * FormCreate starts the printer layer, fills the printer combo box from the platform's printer
 * list, draws the dialog's pictures in code and loads the captions from the locale. CB1's index is
 * passed straight to ReportPrinter->SelectPrinter, and FormDeactivate restores InitialPrinterIndex
 * unless the dialog closed with OK. FPropertiesOpen, set only while OnProperties runs, keeps that
 * window's activation from counting as a cancel. The collation check box repaints PB1, which shows
 * one of the two pictures frMakePictures drew.
 */
#include "report/FR_PrDlg.h"

#include <algorithm>

#include "platform/runtime/SysUtils.h"
#include "platform/ui/Printers.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_Prntr.h"
#include "report/defs/FR_PrDlg_def.inc"

// Each name is tied to a member pointer so that components and event handlers can be bound by
// name. A name listed here must match its member and the form's own naming.
const TClassInfo& TfrPrintForm::ClassInfo() {
  using F = TfrPrintForm;
  static const TClassInfo info = TClassInfo::Of<F, TForm>("TfrPrintForm")
                                     .Field("GroupBox1", &F::GroupBox1)
                                     .Field("GroupBox2", &F::GroupBox2)
                                     .Field("GroupBox3", &F::GroupBox3)
                                     .Field("Label1", &F::Label1)
                                     .Field("Label2", &F::Label2)
                                     .Field("Label3", &F::Label3)
                                     .Field("Label4", &F::Label4)
                                     .Field("Label5", &F::Label5)
                                     .Field("CB1", &F::CB1)
                                     .Field("CB2", &F::CB2)
                                     .Field("Image1", &F::Image1)
                                     .Field("CollateImg", &F::CollateImg)
                                     .Field("NonCollateImg", &F::NonCollateImg)
                                     .Field("PropButton", &F::PropButton)
                                     .Field("Button1", &F::Button1)
                                     .Field("Button2", &F::Button2)
                                     .Field("RB1", &F::RB1)
                                     .Field("RB2", &F::RB2)
                                     .Field("RB3", &F::RB3)
                                     .Field("E1", &F::E1)
                                     .Field("E2", &F::E2)
                                     .Field("frSpeedButton1", &F::frSpeedButton1)
                                     .Field("frSpeedButton2", &F::frSpeedButton2)
                                     .Field("CollateCB", &F::CollateCB)
                                     .Field("PB1", &F::PB1)
                                     .Method("FormCreate", &F::FormCreate)
                                     .Method("FormDeactivate", &F::FormDeactivate)
                                     .Method("CB1DrawItem", &F::CB1DrawItem)
                                     .Method("CB1Click", &F::CB1Click)
                                     .Method("PropButtonClick", &F::PropButtonClick)
                                     .Method("E2Click", &F::E2Click)
                                     .Method("RB3Click", &F::RB3Click)
                                     .Method("frSpeedButton1Click", &F::frSpeedButton1Click)
                                     .Method("frSpeedButton2Click", &F::frSpeedButton2Click)
                                     .Method("Label3Click", &F::Label3Click)
                                     .Method("CollateCBClick", &F::CollateCBClick)
                                     .Method("PB1Paint", &F::PB1Paint);
  return info;
}

namespace {
// Sheets of paper: a white page with a black edge and its number.
void frDrawSheet(TCanvas* c, int32_t x, int32_t y, int32_t n) {
  // Each sheet is 22×30 pixels with its number at offset (8,14). The brush is made clear before
  // TextOut so the digit's background does not cover the white sheet.
  c->GetPen()->SetColor(clBlack);
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(clWhite);
  c->Rectangle(x, y, x + 22, y + 30);
  c->GetBrush()->SetStyle(bsClear);
  c->TextOut(x + 8, y + 14, IntToStr(n));
}

// The pictures of the dialog, drawn on their transparent colours.
void frMakePictures(TfrPrintForm* f) {
  // The printer icon is 18×16 on TColor(0x008080). CB1DrawItem passes the same colour to
  // frDrawTransparent as its key, so these two values must stay equal.
  TBitmap* printer = f->Image1->GetPicture()->GetBitmap();
  printer->SetSize(18, 16);
  TCanvas* c = printer->GetCanvas();
  c->GetBrush()->SetColor(TColor(0x008080));
  c->FillRect(Rect(0, 0, 18, 16));
  c->GetPen()->SetColor(clBlack);
  c->GetBrush()->SetColor(clWhite);
  c->Rectangle(5, 1, 13, 6);
  c->GetBrush()->SetColor(clSilver);
  c->Rectangle(1, 6, 17, 12);
  c->GetBrush()->SetColor(clWhite);
  c->Rectangle(5, 10, 13, 15);
  TBitmap* collated = f->CollateImg->GetPicture()->GetBitmap();
  collated->SetSize(74, 53);
  collated->GetCanvas()->GetBrush()->SetColor(clSilver);
  collated->GetCanvas()->FillRect(Rect(0, 0, 74, 53));
  // Two sets are drawn side by side, 38 pixels apart. Each set is drawn from sheet 3 down to 1, so
  // sheet 1 lies on top. Sheet n sits at (set*38+(n-1)*6, (n-1)*10); set 1, sheet 3 lands at
  // (50,20) and ends at (72,50), inside the 74×53 picture.
  for (int32_t set = 0; set < 2; ++set)
    for (int32_t n = 3; n >= 1; --n)
      frDrawSheet(collated->GetCanvas(), set * 38 + (n - 1) * 6, (n - 1) * 10, n);
  TBitmap* plain = f->NonCollateImg->GetPicture()->GetBitmap();
  plain->SetSize(92, 40);
  plain->GetCanvas()->GetBrush()->SetColor(clSilver);
  plain->GetCanvas()->FillRect(Rect(0, 0, 92, 40));
  // Each page number is drawn twice, a copy offset 6 right and 8 down, with page columns 32 apart.
  // Copy 0 is drawn last so it lies on top. Page 3, copy 1 starts at (70,8) and ends at (92,38),
  // filling the 92-pixel width.
  for (int32_t n = 3; n >= 1; --n)
    for (int32_t copy = 1; copy >= 0; --copy)
      frDrawSheet(plain->GetCanvas(), (n - 1) * 32 + copy * 6, copy * 8, n);
  // The copies spinner's arrows, small enough for its 8-pixel buttons: a black triangle on olive,
  // which stays transparent (the bottom-left pixel is olive in both).
  for (bool up : {true, false}) {
    TBitmap arrow;
    arrow.SetSize(9, 5);
    TCanvas* a = arrow.GetCanvas();
    a->GetBrush()->SetColor(TColor(0x008080));
    a->FillRect(Rect(0, 0, 9, 5));
    // Row r holds 2*half+1 black pixels centred on column 4. Going up, row 0 has one pixel and row
    // 3 has pixels 1 to 7; going down is the same reversed. Row 4 is left as background.
    for (int32_t row = 0; row < 4; ++row) {
      const int32_t half = up ? row : 3 - row;
      for (int32_t x = 4 - half; x <= 4 + half; ++x) a->SetPixel(x, row, clBlack);
    }
    (up ? f->frSpeedButton1 : f->frSpeedButton2)->SetGlyph(&arrow);
  }
}

// The source rectangle is copied into a temporary bitmap whose fixed key colour is transparent,
// then stretched into dest. Every caller passes a dest the same size as src, so nothing is
// actually scaled.
void frDrawTransparent(TCanvas* c, TBitmap* b, const TRect& dest, const TRect& src, TColor key) {
  TBitmap part;
  part.SetSize(src.Width(), src.Height());
  part.GetCanvas()->CopyRect(Rect(0, 0, src.Width(), src.Height()), b->GetCanvas(), src);
  part.TransparentMode = tmFixed;
  part.SetTransparentColor(key);
  part.SetTransparent(true);
  c->StretchDraw(dest, &part);
}
}  // namespace

TfrPrintForm::TfrPrintForm(TComponent* AOwner) : TForm(AOwner) {}

void TfrPrintForm::FormCreate(TObject*) {
  // The printer layer is started first so that ReportPrinter exists before CB1Click or
  // FormDeactivate can use it.
  frStartPrinter();
  CB1->GetItems()->Assign(Printer()->GetPrinters());
  CB1->SetItemIndex(Printer()->GetPrinterIndex());
  // This is the index FormDeactivate selects again when the dialog ends without OK.
  InitialPrinterIndex = Printer()->GetPrinterIndex();
  frMakePictures(this);
  PB1->Invalidate();
  LoadTexts();
  CB2->SetItemIndex(0);
  // Placed after LoadTexts so the combo box follows the loaded caption's width, 11 pixels past
  // Label5's right edge.
  CB2->SetLeft(Label5->GetLeft() + Label5->GetWidth() + 11);
  // The platform has no driver dialog of a printer's own; the caller may give one to open.
  PropButton->SetEnabled(false);
}

// The captions come from locale text ids. CB2 is cleared before its three entries are added, so
// running this again does not duplicate them; FormCreate then selects entry 0.
void TfrPrintForm::LoadTexts() {
  TfrLocale* l = LocaleInstance();
  SetCaption(l->LoadText(53040));
  GroupBox1->SetCaption(l->LoadText(53041));
  PropButton->SetCaption(l->LoadText(53042));
  GroupBox3->SetCaption(l->LoadText(53043));
  GroupBox2->SetCaption(l->LoadText(53044));
  RB1->SetCaption(l->LoadText(53045));
  RB2->SetCaption(l->LoadText(53046));
  RB3->SetCaption(l->LoadText(53047));
  Label2->SetCaption(l->LoadText(53048));
  Label4->SetCaption(l->LoadText(53049));
  Label1->SetCaption(l->LoadText(53050));
  Label3->SetCaption(l->LoadText(53051));
  Label5->SetCaption(l->LoadText(53052));
  CB2->GetItems()->Clear();
  for (int32_t id : {53053, 53054, 53055}) CB2->GetItems()->Add(l->LoadText(id));
  Button1->SetCaption(l->LoadText(55000));
  Button2->SetCaption(l->LoadText(55001));
}

void TfrPrintForm::CB1DrawItem(TWinControl*, int32_t Index, TRect R, TOwnerDrawState) {
  TCanvas* c = CB1->GetCanvas();
  // The whole row is cleared with the canvas's current brush. The icon is then drawn at R.Left+2
  // and the text at R.Left+24, just right of the 18-pixel icon.
  c->FillRect(R);
  TBitmap* b = Image1->GetPicture()->GetBitmap();
  frDrawTransparent(c, b, Rect(R.Left + 2, R.Top, R.Left + 20, R.Top + 16), Rect(0, 0, 18, 16),
                    TColor(0x008080));
  c->TextOut(R.Left + 24, R.Top + 1, CB1->GetItems()->Get(Index));
}

void TfrPrintForm::CB1Click(TObject*) {
  // An index of -1 means no entry is chosen and is ignored. Otherwise the choice reaches the
  // printer layer at once. CB1 was filled from the same platform list that starts PrinterNameList,
  // so the indices line up.
  if (ReportPrinter && CB1->GetItemIndex() >= 0) ReportPrinter->SelectPrinter(CB1->GetItemIndex());
}

void TfrPrintForm::FormDeactivate(TObject*) {
  // While the properties window has focus, the dialog's deactivation is not treated as a cancel.
  if (FPropertiesOpen) return;
  // Any close other than mrOk takes the printer layer back to the printer it had when the dialog
  // opened.
  if (GetModalResult() != mrOk && ReportPrinter) ReportPrinter->SelectPrinter(InitialPrinterIndex);
}

void TfrPrintForm::PropButtonClick(TObject*) {
  if (!OnProperties.Assigned()) return;
  FPropertiesOpen = true;
  // The guard's destructor clears FPropertiesOpen even when OnProperties raises, so later
  // deactivations are not ignored for good.
  struct TOpen {
    bool& Flag;
    ~TOpen() { Flag = false; }
  } open{FPropertiesOpen};
  OnProperties(this);
}

void TfrPrintForm::E2Click(TObject*) { RB3->SetChecked(true); }

void TfrPrintForm::RB3Click(TObject*) { SetActiveControl(E2); }

// The copy count has no upper limit here.
void TfrPrintForm::frSpeedButton1Click(TObject*) { E1->SetText(IntToStr(StrToInt(E1->GetText()) + 1)); }

void TfrPrintForm::frSpeedButton2Click(TObject*) {
  // The count never drops below 1: 2 gives 1, and 1 stays 1.
  E1->SetText(IntToStr(std::max(StrToInt(E1->GetText()) - 1, 1)));
}

void TfrPrintForm::Label3Click(TObject*) { CollateCB->SetChecked(!CollateCB->GetChecked()); }

void TfrPrintForm::CollateCBClick(TObject*) { PB1->Repaint(); }

void TfrPrintForm::PB1Paint(TObject*) {
  TCanvas* c = PB1->GetCanvas();
  c->GetBrush()->SetStyle(bsSolid);
  c->GetBrush()->SetColor(clBtnFace);
  c->FillRect(PB1->GetClientRect());
  // The brush fill gives the background, and silver is the key colour of both pictures, so it
  // shows through. The collated picture is drawn at (8,0) and the plain one at (0,8).
  if (CollateCB->GetChecked())
    frDrawTransparent(c, CollateImg->GetPicture()->GetBitmap(), Rect(8, 0, 82, 53), Rect(0, 0, 74, 53),
                      clSilver);
  else
    frDrawTransparent(c, NonCollateImg->GetPicture()->GetBitmap(), Rect(0, 8, 92, 48), Rect(0, 0, 92, 40),
                      clSilver);
}
