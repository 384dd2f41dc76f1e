// The memo view as an object: its defaults, properties, methods, expansion, printing and
// measuring.  The bodies below that only keep the class usable are to be completed with the
// memo's printing and measuring.
//
// Sections: construction / properties and methods / printing and measuring.
#include "report/FR_Class.h"

// ============================================================================ construction

TfrMemoView::TfrMemoView() : Font(new TFont()) {
  ObjectType = frot::Memo;
  NamePrefix = "Memo";
  Flags = flStretched | flWordWrap;
  Font->SetName("Arial");
  Font->SetSize(10);
  Font->SetColor(clBlack);
  Font->SetCharset(EngineCharset);
}

TfrMemoView::~TfrMemoView() { delete Font; }

// ============================================================================ properties and methods

void TfrMemoView::SetProperty(const AnsiString& Name, const Variant& Value) { TfrStretcheable::SetProperty(Name, Value); }

Variant TfrMemoView::GetProperty(const AnsiString& Name) { return TfrStretcheable::GetProperty(Name); }

Variant TfrMemoView::CallMethod(const AnsiString& Name, const Variant& Par1, const Variant& Par2,
                                const Variant& Par3) {
  return TfrStretcheable::CallMethod(Name, Par1, Par2, Par3);
}

// ============================================================================ printing and measuring

void TfrMemoView::LoadBlob(TField*) {}
void TfrMemoView::PrintToStream(TStream* Stream) { TfrStretcheable::PrintToStream(Stream); }
void TfrMemoView::ExportData() { TfrStretcheable::ExportData(); }
void TfrMemoView::ExpandText() { ExpandedMemo->Assign(Memo); }
int32_t TfrMemoView::CalcHeight() { return Height; }
int32_t TfrMemoView::MinLineHeight() { return Height; }
int32_t TfrMemoView::RemainderHeight() { return 0; }
