// The band view.  The bodies below that only keep the class usable are to be completed with the
// band types' properties and drawing.
//
// Sections: construction / properties and methods / drawing.
#include "report/FR_Class.h"

// ============================================================================ construction

TfrBandView::TfrBandView() {
  ObjectType = frot::Band;
  FormatCode = 0;
  NamePrefix = "Band";
  Flags = flBandOnFirstPage | flBandOnLastPage;
}

// ============================================================================ properties and methods

void TfrBandView::SetProperty(const AnsiString& Name, const Variant& Value) { TfrView::SetProperty(Name, Value); }
Variant TfrBandView::GetProperty(const AnsiString& Name) { return TfrView::GetProperty(Name); }
Variant TfrBandView::CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                                const Variant& Par3) {
  return TfrView::CallMethod(Name, Par1, Par2, Par3);
}
void TfrBandView::RegisterProperties() { TfrView::RegisterProperties(); }

// ============================================================================ drawing

void TfrBandView::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  ScaleGeometry();
  RestoreGeometry();
}
void TfrBandView::BuildPopupMenu(TPopupMenu*) {}
HRGN TfrBandView::GetClipRegion(bool Extended) { return TfrView::GetClipRegion(Extended); }
