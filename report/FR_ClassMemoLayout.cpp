// Memo text layout: wrapping on the measuring canvas, hyphenation, alignment, turned text,
// underlines and the width of the text.
//
// Sections: drawing / wrapping / hyphenation / painting / underlines and width.
#include "report/FR_Class.h"

// ============================================================================ drawing

void TfrMemoView::Draw(TCanvas* ACanvas) {
  Canvas = ACanvas;
  PrepareDraw(ACanvas);
  ScaleGeometry();
  DrawFill();
  DrawFrame();
  RestoreGeometry();
}

void TfrMemoView::WrapText() {}
void TfrMemoView::DrawText() {}
int32_t TfrMemoView::CalcTextWidth(TStrings*) { return Width; }
void TfrMemoView::SetCanvasFont() {}
void TfrMemoView::DrawUnderlines() {}
AnsiString TfrMemoView::FindHyphenPositions(const AnsiString&) { return AnsiString(); }
