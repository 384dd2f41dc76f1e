// The picture, line and sub-report views.  The bodies below that only keep the classes usable
// are to be completed with the picture, line and sub-report drawing.
//
// Sections: picture / line / sub-report.
#include "report/FR_Class.h"

// ============================================================================ picture

TfrPictureView::TfrPictureView() : Picture(new TPicture()) {
  ObjectType = frot::Picture;
  NamePrefix = "Picture";
  Flags = flStretched | flPictRatio;
}

TfrPictureView::~TfrPictureView() { delete Picture; }

void TfrPictureView::SetProperty(const AnsiString& Name, const Variant& Value) { TfrView::SetProperty(Name, Value); }
Variant TfrPictureView::GetProperty(const AnsiString& Name) { return TfrView::GetProperty(Name); }
Variant TfrPictureView::CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                                   const Variant& Par3) {
  return TfrView::CallMethod(Name, Par1, Par2, Par3);
}
void TfrPictureView::LoadBlob(TField*) {}
void TfrPictureView::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  ScaleGeometry();
  DrawFill();
  DrawFrame();
  RestoreGeometry();
}

// ============================================================================ line

TfrLineView::TfrLineView() {
  ObjectType = frot::Line;
  FrameTyp = frftLeft;
  FillColor = clWhite;
  NamePrefix = "Line";
}

void TfrLineView::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  ScaleGeometry();
  DrawFrame();
  RestoreGeometry();
}
HRGN TfrLineView::GetClipRegion(bool Extended) { return TfrView::GetClipRegion(Extended); }
int32_t TfrLineView::CalcHeight() { return Height; }
int32_t TfrLineView::MinLineHeight() { return Height; }
int32_t TfrLineView::RemainderHeight() { return 0; }

// ============================================================================ sub-report

TfrSubReportView::TfrSubReportView() {
  ObjectType = frot::SubReport;
  NamePrefix = "SubReport";
}

void TfrSubReportView::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  ScaleGeometry();
  RestoreGeometry();
}
