// Sections: the seed definitions.
#include "fuzz/support/ReportSeeds.h"

#include <cstring>

#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_ClassReport.h"
#include "report/FR_Prntr.h"

namespace fuzz {

std::string ReportDefinitionSeed(bool full) {
  InitEngineGlobals();
  TfrReport report(nullptr);
  // Adds two pages first so that Pages(i % 2) exists: views 0, 2 and 4 go on page 0, views 1 and 3
  // on page 1, with frame width 2.0 on even and 0.5 on odd indexes, and View3, for example, at
  // (30, 60).
  if (full) {
    report.PrinterName = "Virtual printer";
    report.TwoPass = -1;
    for (int32_t n = 0; n < 2; ++n) report.Pages->Add()->Script->Add("a := 1;");
    TfrView* views[] = {new TfrMemoView(), new TfrLineView(), new TfrBandView(), new TfrPictureView(),
                        new TfrSubReportView()};
    int32_t i = 0;
    for (TfrView* v : views) {
      v->Name = "View" + IntToStr(i);
      v->SetBounds(10 * i, 20 * i, 100, 30);
      v->FrameWidth = i % 2 ? 0.5f : 2.0f;
      v->Memo->Add("[Value]");
      v->Script->Add("Visible := True;");
      report.Pages->Pages(i % 2)->Objects->Add(v);
      ++i;
    }
    report.Dictionary->Variables.SetValueOf(" Sums", "");
    report.Dictionary->Variables.SetValueOf("Total", "[A] + 1");
    report.Info.Password = "pw";
  }
  report.Info.CreateDate = 45000.25;
  TMemoryStream s;
  report.SaveToStream(&s);
  std::string bytes(size_t(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  // The last eight bytes of the saved stream are overwritten with the double 45000.25, the value
  // also given to CreateDate, so the seed's tail does not depend on what the save wrote there.
  const double fixed = 45000.25;
  std::memcpy(&bytes[bytes.size() - 8], &fixed, 8);
  return bytes;
}

std::string ReportPreparedSeed(bool old) {
  InitEngineGlobals();
  frStartPrinter();
  ReportPrinter->SelectPrinter(ReportPrinter->VirtualIndex);
  std::string bytes;
  // Appends the four bytes of v as they lie in memory, in the host's byte order.
  auto put32 = [&](int32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  if (old) {
    TMetafile metafile;
    {
      TMetafileCanvas canvas(&metafile, nullptr);
      canvas.Rectangle(2, 2, 30, 20);
    }
    TMemoryStream emf;
    metafile.SaveToStream(&emf);
    bytes = "Virtual printer";
    bytes.push_back('\0');
    put32(1);
    // endAt marks a placeholder patched after the picture is appended: the name's 15 characters
    // and NUL plus the count give endAt 20, the next sixteen bytes put the picture at 36, and end
    // becomes 36 plus the picture's size.
    const size_t endAt = bytes.size();
    put32(0);
    bytes.append("\x09\x00", 2);
    put32(2100);
    put32(2970);
    bytes.append("\x00\x01", 2);
    std::string picture(size_t(emf.Size()), '\0');
    emf.SetPosition(0);
    emf.ReadBuffer(picture.data(), int32_t(picture.size()));
    bytes += picture;
    const int32_t end = int32_t(bytes.size());
    std::memcpy(&bytes[endAt], &end, 4);
    return bytes;
  }
  TfrReport report(nullptr);
  TfrPage page;
  page.SetPaper(9, 2100, 2970, 0, -1);
  page.pgMargins = TRect{10, 10, 10, 10};
  report.EMFPages->InsertPage(0, &page);
  // The same page is changed after its first insertion, before the second and third.
  page.SetPaper(1, 2159, 2794, 1, -1);
  page.UseMargins = 0;
  report.EMFPages->InsertPage(1, &page);
  report.EMFPages->InsertPage(2, &page);
  TfrMemoView memo;
  memo.Name = "URLMemo1";
  memo.SetBounds(10, 20, 200, 40);
  memo.ExpandedMemo->SetText("first\r\nsecond line");
  memo.FrameWidth = 1.5f;
  memo.FrameTyp = 15;
  memo.Tag = "@2";
  memo.Flags |= flWordWrap;
  // One object per page: the memo on page 0, the line on page 1, the picture on page 2.
  report.EMFPages->AppendObject(0, &memo);
  TfrLineView line;
  line.Name = "Line1";
  line.SetBounds(5, 5, 300, 0);
  report.EMFPages->AppendObject(1, &line);
  TfrPictureView picture;
  picture.Name = "Picture1";
  picture.SetBounds(30, 30, 40, 40);
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  picture.Picture->SetGraphic(&bitmap);
  report.EMFPages->AppendObject(2, &picture);
  TMemoryStream s;
  report.EMFPages->SaveToStream(&s);
  bytes.resize(size_t(s.Size()));
  s.SetPosition(0);
  s.ReadBuffer(bytes.data(), int32_t(bytes.size()));
  return bytes;
}

}  // namespace fuzz
