// Engine-wide state of the views and the class references of the view classes.
//
// Sections: engine-wide state / class references.
#include "platform/runtime/TypInfo.h"
#include "report/FR_Class.h"

// ============================================================================ engine-wide state

uint8_t DocumentMode = dmDesigning;
bool DrawingDisabled = false;
// These current-object pointers start null, and nothing in this file sets them.
TfrReport* CurrentReport = nullptr;
TfrPage* CurrentPage = nullptr;
TfrBand* CurrentBand = nullptr;
TfrView* CurrentView = nullptr;
// Starts null; frEnsureViewResources does not create it.
TList* HookedViews = nullptr;
int32_t StreamVersion = 0;
TForm* ControlHostForm = nullptr;
TBitmap* MeasureBitmap = nullptr;
TStringList* ScratchList = nullptr;
TFontCharset EngineCharset = 1;
TfrViewHost* ViewHost = nullptr;

// Creates the measuring bitmap and the scratch list only while each is still null, so later calls
// keep the existing objects; nothing here frees them.
void frEnsureViewResources() {
  if (!MeasureBitmap) {
    MeasureBitmap = new TBitmap();
    // The measuring bitmap is sized to 8 by 8 pixels.
    MeasureBitmap->SetWidth(8);
    MeasureBitmap->SetHeight(8);
  }
  if (!ScratchList) ScratchList = new TStringList();
}

// ============================================================================ class references

const TClassInfo& TfrObject::ClassInfo() {
  // The record is a function-local static, so it is built on the first call and the same reference
  // is returned afterwards; the second template argument names the parent class.
  static const TClassInfo info = TClassInfo::Of<TfrObject, TObject>("TfrObject");
  return info;
}
const TClassInfo& TfrView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrView, TfrObject>("TfrView");
  return info;
}
const TClassInfo& TfrStretcheable::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrStretcheable, TfrView>("TfrStretcheable");
  return info;
}
const TClassInfo& TfrControl::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrControl, TfrView>("TfrControl");
  return info;
}
const TClassInfo& TfrMemoView::ClassInfo() {
  // This links TfrMemoView to TfrStretcheable, which links on to TfrView, then TfrObject and
  // TObject.
  static const TClassInfo info = TClassInfo::Of<TfrMemoView, TfrStretcheable>("TfrMemoView");
  return info;
}
const TClassInfo& TfrPictureView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrPictureView, TfrView>("TfrPictureView");
  return info;
}
const TClassInfo& TfrLineView::ClassInfo() {
  // Line views share the stretcheable parent with memo views, while the remaining view classes
  // derive directly from TfrView.
  static const TClassInfo info = TClassInfo::Of<TfrLineView, TfrStretcheable>("TfrLineView");
  return info;
}
const TClassInfo& TfrSubReportView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrSubReportView, TfrView>("TfrSubReportView");
  return info;
}
const TClassInfo& TfrBandView::ClassInfo() {
  static const TClassInfo info = TClassInfo::Of<TfrBandView, TfrView>("TfrBandView");
  return info;
}
