// The picture, line and sub-report views: properties, methods, image placement and drawing.
//
// Sections: picture handles / picture / line / sub-report.
#include <cmath>
#include <map>
#include <memory>
#include <string_view>

#include "platform/data/DB.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/MathUtils.h"
#include "platform/runtime/Strings.h"
#include "report/FR_Class.h"
#include "report/FR_ClassFuncs.h"
#include "report/FR_Pars.h"
#include "report/FR_Utils.h"

// ============================================================================ picture handles

namespace {

// Scripts pass pictures around as whole numbers.  Only numbers handed out for a live picture view
// are taken back, so a number from a script can never reach memory it does not name.
std::map<int32_t, TPicture*>& PictureHandles() {
  // A function-local static is used, so the map is built on first use and is shared by every
  // picture view; each picture keeps its entry until the view's destructor drops it.
  static std::map<int32_t, TPicture*> handles;
  return handles;
}
// Grows by one for each picture that is given a number, so the first picture read is 1 and the
// next is 2.
int32_t NextPictureHandle = 0;

// A picture that already has a number gets the same one back on every read; a new number is added
// only on the first read.
int32_t HandleOf(TPicture* Picture) {
  for (const auto& [handle, picture] : PictureHandles())
    if (picture == Picture) return handle;
  const int32_t handle = ++NextPictureHandle;
  PictureHandles()[handle] = Picture;
  return handle;
}

void DropHandle(TPicture* Picture) {
  auto& handles = PictureHandles();
  // erase hands back the following iterator, which keeps the loop valid while it removes every
  // entry that names the picture.
  for (auto it = handles.begin(); it != handles.end();)
    it = it->second == Picture ? handles.erase(it) : std::next(it);
}

int32_t RoundPixels(double x) { return int32_t(Round(static_cast<long double>(x))); }

// A new empty graphic of a blob kind: 0 bitmap, 1 JPEG, 2 icon, 3 metafile.
TGraphic* NewGraphicOfBlobType(uint8_t BlobType) {
  // Kind 0 and any number not listed here give a bitmap.
  switch (BlobType) {
    case 1:
      return new TJPEGImage();
    case 2:
      return new TIcon();
    case 3:
      return new TMetafile();
    default:
      return new TBitmap();
  }
}

}  // namespace

// ============================================================================ picture

TfrPictureView::TfrPictureView() : Picture(new TPicture()) {
  ObjectType = frot::Picture;
  NamePrefix = "Picture";
  // A new view stretches its picture and keeps the aspect ratio until a script or the editor
  // changes these flags.
  Flags = flStretched | flPictRatio;
  if (EngineConstants) {
    // These script names carry the same numbers that NewGraphicOfBlobType and BLOBTYPE use.
    EngineConstants->SetValueOf("btBMP", 0);
    EngineConstants->SetValueOf("btJPG", 1);
    EngineConstants->SetValueOf("btICO", 2);
    EngineConstants->SetValueOf("btWMF", 3);
  }
}

TfrPictureView::~TfrPictureView() {
  // The handle goes before the delete, so the lookup in SetProperty can no longer reach this
  // picture.
  DropHandle(Picture);
  delete Picture;
}

void TfrPictureView::SetProperty(const AnsiString& AName, const Variant& Value) {
  // The base view applies its own names first, and the names below are checked whatever it did.
  TfrView::SetProperty(AName, Value);
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (n == "CENTER") {
    Flags = Value.AsBoolean() ? uint16_t(Flags | flPictCenter) : uint16_t(Flags & ~flPictCenter);
  } else if (n == "KEEPASPECT") {
    Flags = Value.AsBoolean() ? uint16_t(Flags | flPictRatio) : uint16_t(Flags & ~flPictRatio);
  } else if (n == "BLOBTYPE") {
    BlobType = uint8_t(Value.AsInteger());
  } else if (n == "PICTURE") {
    const auto it = PictureHandles().find(Value.AsInteger());
    // A number with no live picture is ignored, and so is this view's own number, which would copy
    // the picture onto itself.
    if (it != PictureHandles().end() && it->second != Picture) Picture->Assign(it->second);
  }
}

Variant TfrPictureView::GetProperty(const AnsiString& AName) {
  Variant result = TfrView::GetProperty(AName);
  // A non-null, non-empty answer from the base view takes priority over the names below.
  if (!result.IsNull() && !result.IsEmpty()) return result;
  const AnsiString upper = AnsiUpperCase(AName);
  const std::string_view n = upper;
  if (n == "CENTER") return (Flags & flPictCenter) != 0;
  if (n == "KEEPASPECT") return (Flags & flPictRatio) != 0;
  if (n == "BLOBTYPE") return int32_t(BlobType);
  // Reading PICTURE is what registers the picture, so a script can pass the number to another
  // view's PICTURE.
  if (n == "PICTURE") return HandleOf(Picture);
  return result;
}

Variant TfrPictureView::CallMethod(const AnsiString& AName, const Variant& Par1, const Variant& Par2,
                                   const Variant& Par3) {
  Variant result = TfrView::CallMethod(AName, Par1, Par2, Par3);
  // Unlike the property names, the method name is compared as given, with no upper-casing.
  if (AName == "LOADFROMFILE") {
    const AnsiString expression = VarToStr(Par1);
    AnsiString file;
    // The argument is an expression, not a file name: the host evaluates it when there is one, and
    // otherwise a fresh parser does.
    if (ViewHost) {
      file = VarToStr(ViewHost->Evaluate(expression));
    } else {
      TfrParser parser;
      file = VarToStr(parser.Evaluate(expression));
    }
    // An empty result or a file that does not exist clears the picture rather than keeping the old
    // image.
    if (!file.empty() && FileExists(file))
      Picture->LoadFromFile(file);
    else
      Picture->SetGraphic(nullptr);
  }
  return result;
}

void TfrPictureView::LoadBlob(TField* Field) {
  // The graphic is held by unique_ptr, so it is freed on the early return and also after
  // SetGraphic.
  std::unique_ptr<TGraphic> graphic(NewGraphicOfBlobType(BlobType));
  if (!Field || Field->GetIsNull()) {
    Picture->SetGraphic(nullptr);
    return;
  }
  TMemoryStream bytes;
  // Blob fields stream their raw bytes, while other fields give the bytes of their string form.
  if (auto* blob = dynamic_cast<TBlobField*>(Field))
    blob->SaveToStream(&bytes);
  else {
    const AnsiString text = Field->GetAsString();
    if (!text.empty()) bytes.WriteBuffer(text.data(), int32_t(text.size()));
  }
  // The stream is rewound first, because LoadFromStream reads from the current position.
  bytes.SetPosition(0);
  graphic->LoadFromStream(&bytes);
  Picture->SetGraphic(graphic.get());
}

void TfrPictureView::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  ScaleGeometry();
  DrawFill();
  TGraphic* graphic = Picture->GetGraphic();
  const bool hasImage = graphic && !graphic->Empty();
  if (hasImage) {
    TRect r = DrawRect;
    const int32_t w = DrawRect.Right - DrawRect.Left, h = DrawRect.Bottom - DrawRect.Top;
    const int32_t pw = graphic->Width(), ph = graphic->Height();
    // Example: the view is 200 by 100 and the image is 100 by 100, so kx=2 and ky=1; since kx>=ky
    // the width becomes 100 and the full height is kept.
    if ((Flags & flStretched) && (Flags & flPictRatio) && pw > 0 && ph > 0) {
      const double kx = double(Width) / pw, ky = double(Height) / ph;
      if (kx >= ky)
        r.Right = r.Left + RoundPixels(pw * ky);
      else
        r.Bottom = r.Top + RoundPixels(ph * kx);
      if (Flags & flPictCenter) {
        // Example: in a 200-wide rectangle with a 100-wide image, dx=50 moves the image to the
        // middle.
        const int32_t dx = (w - (r.Right - r.Left)) / 2, dy = (h - (r.Bottom - r.Top)) / 2;
        r = TRect{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
      }
    } else if (!(Flags & flStretched)) {
      // An unstretched image keeps its own pixel size times the zoom; for example, 50 pixels at
      // ZoomX 2 gives 100.
      const int32_t zw = RoundPixels(pw * ZoomX), zh = RoundPixels(ph * ZoomY);
      if (Flags & flPictCenter) {
        r.Left += (w - zw) / 2;
        r.Top += (h - zh) / 2;
      }
      r.Right = r.Left + zw;
      r.Bottom = r.Top + zh;
    }
    // On screen every kind is drawn as it is, and on a printer a metafile is too; any other kind,
    // such as an icon, is not drawn to a printer.
    if (!ToPrinter || dynamic_cast<TMetafile*>(graphic)) {
      Canvas->StretchDraw(r, graphic);
    } else if (dynamic_cast<TBitmap*>(graphic) || dynamic_cast<TJPEGImage*>(graphic)) {
      // Printers receive device-independent 24-bit pixels rather than the image's own form.
      TBitmap pixels;
      pixels.SetPixelFormat(pf24bit);
      pixels.SetSize(pw, ph);
      pixels.GetCanvas()->Draw(0, 0, graphic);
      Canvas->StretchDraw(r, &pixels);
    }
  } else if (DocumentMode == dmDesigning) {
    // The placeholder's caption is not in the string table; the font is set as the editor has it.
    TFont* f = Canvas->GetFont();
    f->SetName("Arial");
    f->SetSize(8);
    f->SetStyle(TFontStyles());
    f->SetColor(clBlack);
    f->SetCharset(EngineCharset);
    const AnsiString caption = ResText(55228);
    // Nothing is written when the resource text comes back empty.
    if (!caption.empty()) Canvas->TextRect(DrawRect, DrawRect.Left + 20, DrawRect.Top + 3, caption);
  }
  // The frame is drawn after the image so that it lies on top, and RestoreGeometry undoes
  // ScaleGeometry.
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
  // The orientation follows the longer side and stays with the view.
  if (Height < Width) {
    Height = 0;
    FrameTyp = frftTop;
  } else {
    Width = 0;
    FrameTyp = frftLeft;
  }
  ScaleGeometry();
  DrawFrame();
  RestoreGeometry();
}

HRGN TfrLineView::GetClipRegion(bool Extended) {
  const double w = FrameWidth;
  const bool twin = FrameStyle == psDouble;
  const int32_t a = twin ? int32_t(std::trunc(w * 1.5)) : int32_t(std::trunc(w * 0.5));
  const int32_t half = int32_t(std::trunc((w - 1) / 2));
  const int32_t b = twin ? int32_t(std::trunc(half + w)) : half;
  int32_t l = Left, t = Top, r = Left + Width + 1, bottom = Top + Height + 1;
  // The region is widened only across the line, with a on the left or top and b on the right or
  // bottom.
  if (FrameTyp == frftLeft) {
    l -= a;
    r += b;
  } else {
    t -= a;
    bottom += b;
  }
  // The extended region adds 10 pixels on every side.
  if (Extended) {
    l -= 10;
    t -= 10;
    r += 10;
    bottom += 10;
  }
  return CreateRectRgn(l, t, r, bottom);
}

// A line keeps its own height, needs at least 1, and leaves no remainder, so it is never carried
// over in parts.
int32_t TfrLineView::CalcHeight() { return Height; }
int32_t TfrLineView::MinLineHeight() { return 1; }
int32_t TfrLineView::RemainderHeight() { return 0; }

// ============================================================================ sub-report

TfrSubReportView::TfrSubReportView() {
  ObjectType = frot::SubReport;
  NamePrefix = "SubReport";
}

void TfrSubReportView::Draw(TCanvas* ACanvas) {
  PrepareDraw(ACanvas);
  // The frame width is set to 1 before scaling, whatever it was before.
  FrameWidth = 1;
  ScaleGeometry();
  TFont* f = Canvas->GetFont();
  f->SetName("Arial");
  f->SetStyle(TFontStyles());
  f->SetSize(8);
  f->SetColor(clBlack);
  f->SetCharset(EngineCharset);
  TPen* pen = Canvas->GetPen();
  pen->SetWidth(1);
  pen->SetColor(clBlack);
  pen->SetStyle(psSolid);
  Canvas->GetBrush()->SetColor(clWhite);
  Canvas->GetBrush()->SetStyle(bsSolid);
  // The +1 includes the right and bottom edges; the brush is then cleared so the name is drawn
  // over the white box without a background.
  Canvas->Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
  Canvas->GetBrush()->SetStyle(bsClear);
  Canvas->TextRect(DrawRect, Left + 2, Top + 2, Name);
  RestoreGeometry();
}
