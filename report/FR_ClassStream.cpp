// The records of views in report definitions and prepared pages, and their XML form.  The
// bodies below only keep the classes usable until the records are written and read.
//
// Sections: view / memo / picture / sub-report / band.
#include "report/FR_Class.h"
#include "report/FR_ClassReport.h"

// ============================================================================ view

void TfrView::ReadFromStream(TStream* Stream) { frReadViewPart(this, Stream); }
void TfrView::WriteToStream(TStream* Stream) { frWriteViewPart(this, Stream); }
void TfrView::WriteXml(TStream*) {}

// ============================================================================ memo

void TfrMemoView::ReadFromStream(TStream* Stream) { TfrStretcheable::ReadFromStream(Stream); }
void TfrMemoView::WriteToStream(TStream* Stream) { TfrStretcheable::WriteToStream(Stream); }
void TfrMemoView::WriteXml(TStream* Stream) { TfrStretcheable::WriteXml(Stream); }

// ============================================================================ picture

void TfrPictureView::ReadFromStream(TStream* Stream) { TfrView::ReadFromStream(Stream); }
void TfrPictureView::WriteToStream(TStream* Stream) { TfrView::WriteToStream(Stream); }
void TfrPictureView::WriteXml(TStream* Stream) { TfrView::WriteXml(Stream); }

// ============================================================================ sub-report

void TfrSubReportView::ReadFromStream(TStream* Stream) { TfrView::ReadFromStream(Stream); }
void TfrSubReportView::WriteToStream(TStream* Stream) { TfrView::WriteToStream(Stream); }
void TfrSubReportView::WriteXml(TStream* Stream) { TfrView::WriteXml(Stream); }

// ============================================================================ band

void TfrBandView::ReadFromStream(TStream* Stream) { TfrView::ReadFromStream(Stream); }
void TfrBandView::WriteToStream(TStream* Stream) { TfrView::WriteToStream(Stream); }
void TfrBandView::WriteXml(TStream* Stream) { TfrView::WriteXml(Stream); }
