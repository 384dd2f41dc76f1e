// Enhanced metafiles: the recorder behind metafile DCs, checked loading of metafile bytes, replay
// onto any DC (scaled into a rectangle) and record enumeration.
//
// Sections: the recorder / metafile objects / recording DCs / replay / enumeration.
#include <cmath>
#include <cstring>

#include "platform/os/gdi/Dib.h"
#include "platform/os/gdi/ImageFiles.h"
#include "platform/os/gdi/Recorder.h"

namespace gdi {

// ============================================================================ the recorder ====

Recorder::Recorder(int refW, int refH, int dpiX, int dpiY, const RECT* frame, std::u16string description)
    : refW_(refW), refH_(refH), dpiX_(dpiX), dpiY_(dpiY), description_(std::move(description)) {
  // Close writes a given frame into the header exactly as given; with no frame it derives one from
  // the bounds collected by AddBounds.
  if (frame) {
    hasFrame_ = true;
    frame_ = *frame;
  }
}

// Appends a record header (type, then the record's whole size including these 8 bytes) and grows
// buf_ by size bytes, which resize zero-fills. It returns the offset where the body starts and
// counts the record for the header's nRecords. Example: Begin(t, 16) on an empty buffer leaves 16
// bytes and returns 8, so the caller fills 8 body bytes.
size_t Recorder::Begin(DWORD type, size_t size) {
  size_t at = buf_.size();
  buf_.resize(at + size);
  DWORD t = type, n = DWORD(size);
  std::memcpy(buf_.data() + at, &t, 4);
  std::memcpy(buf_.data() + at + 4, &n, 4);
  ++records_;
  return at + 8;
}

// The body is rounded up to a multiple of 4, and the gap stays zero from Begin's resize. Example:
// a 13-byte body pads to 16, giving a 24-byte record.
void Recorder::EmitBytes(DWORD type, const std::vector<uint8_t>& body) {
  size_t padded = (body.size() + 3) & ~size_t(3);
  size_t at = Begin(type, 8 + padded);
  if (!body.empty()) std::memcpy(buf_.data() + at, body.data(), body.size());
}

// Corners are normalised first, so a rectangle given right-to-left or bottom-to-top still counts.
// Empty rectangles never touch the bounds. The first non-empty one sets them, and each later one
// widens them to the enclosing box.
void Recorder::AddBounds(const RECT& rc) {
  RECT r{std::min(rc.Left, rc.Right), std::min(rc.Top, rc.Bottom), std::max(rc.Left, rc.Right),
         std::max(rc.Top, rc.Bottom)};
  if (r.IsEmpty()) return;
  if (!hasBounds_) {
    bounds_ = r;
    hasBounds_ = true;
    return;
  }
  bounds_ = {std::min(bounds_.Left, r.Left), std::min(bounds_.Top, r.Top), std::max(bounds_.Right, r.Right),
             std::max(bounds_.Bottom, r.Bottom)};
}

namespace {

// The stock index of a standard stock object, or -1.
int StockIndexOf(const Object* o) {
  // Walks every stock index from 0 to DC_PEN and compares the object behind each stock handle;
  // indices that give no handle are passed over.
  for (int i = 0; i <= DC_PEN; ++i) {
    HGDIOBJ h = GetStockObject(i);
    if (h && Lookup(h) == o) return i;
  }
  return -1;
}

// The negative height marks the rows as top-down, which matches the order of the pattern's pixels.
// One 32-bit value per pixel follows the header.
void PutDib32(std::vector<uint8_t>& body, const std::vector<uint32_t>& px, int w, int h) {
  BITMAPINFOHEADER bih;
  bih.biWidth = w;
  bih.biHeight = -h;
  bih.biBitCount = 32;
  bih.biSizeImage = DWORD(px.size() * 4);
  Put(body, bih);
  for (uint32_t p : px) Put(body, p);
}

}  // namespace

// A stock object is selected by ENHMETA_STOCK_OBJECT plus its index, with no creation record. Any
// other object gets a table index the first time it is selected, and a creation record is written
// just before the select. Later selections reuse that index without a new record.
void Recorder::Select(Object* o) {
  if (!o) return;
  int stock = StockIndexOf(o);
  if (stock >= 0) {
    Emit(EMR_SELECTOBJECT, DWORD(ENHMETA_STOCK_OBJECT | DWORD(stock)));
    return;
  }
  auto it = objects_.find(o->handle);
  if (it == objects_.end()) {
    // nextIndex_ also becomes the header's nHandles in Close, so it counts every index handed out.
    uint32_t ih = nextIndex_++;
    it = objects_.emplace(o->handle, ih).first;
    std::vector<uint8_t> body;
    Put(body, DWORD(ih));
    switch (o->kind) {
      case Kind::Pen: {
        auto* p = static_cast<PenObj*>(o);
        if (p->extended) {
          // Four zero DWORDs fill the DIB offset and size fields. Replay reads them as d(1) to
          // d(4) and passes over them, so the style lands at d(5) and the user style count at
          // d(10).
          Put(body, DWORD(0)), Put(body, DWORD(0)), Put(body, DWORD(0)), Put(body, DWORD(0));
          Put(body, DWORD(p->style)), Put(body, DWORD(p->width)), Put(body, DWORD(p->brushStyle));
          Put(body, DWORD(p->color)), Put(body, DWORD(p->hatch)), Put(body, DWORD(p->userStyle.size()));
          for (DWORD d : p->userStyle) Put(body, d);
          EmitBytes(EMR_EXTCREATEPEN, body);
        } else {
          LOGPEN lp;
          // LOGPEN keeps only the dash style bits, and its width is the X of a point.
          lp.lopnStyle = p->style & PS_STYLE_MASK;
          lp.lopnWidth = {p->width, 0};
          lp.lopnColor = p->color;
          Put(body, lp);
          EmitBytes(EMR_CREATEPEN, body);
        }
        break;
      }
      case Kind::Brush: {
        auto* b = static_cast<BrushObj*>(o);
        // fixed is the record header (8), the object index (4), the usage (4) and the four
        // offset/size DWORDs (16), so the BITMAPINFOHEADER starts at byte 32. Replay reads these
        // fields as d(2) to d(5).
        if (b->style == BS_PATTERN && !b->pattern.empty()) {
          // usage, bitmap header offset and size, bits offset and size, then the DIB.
          size_t fixed = 8 + 4 + 4 + 16;
          Put(body, DWORD(DIB_RGB_COLORS));
          Put(body, DWORD(fixed)), Put(body, DWORD(sizeof(BITMAPINFOHEADER)));
          Put(body, DWORD(fixed + sizeof(BITMAPINFOHEADER))), Put(body, DWORD(b->pattern.size() * 4));
          std::vector<uint32_t> px = b->pattern;
          if (b->mono)
            for (uint32_t& v : px) v = v ? 0xFFFFFF : 0;
          PutDib32(body, px, b->patW, b->patH);
          EmitBytes(b->mono ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT, body);
        } else {
          // A BS_PATTERN brush without pattern pixels is written as a solid brush of its colour.
          Put(body, DWORD(b->style == BS_PATTERN ? BS_SOLID : b->style));
          Put(body, DWORD(b->color));
          Put(body, DWORD(b->hatch));
          EmitBytes(EMR_CREATEBRUSHINDIRECT, body);
        }
        break;
      }
      case Kind::Font: {
        auto* f = static_cast<FontObj*>(o);
        Put(body, f->lf);
        EmitBytes(EMR_EXTCREATEFONTINDIRECTW, body);
        break;
      }
      // No creation record is written for other kinds, so the table entry and the index are given
      // back and no select is recorded.
      default:
        objects_.erase(it);
        --nextIndex_;
        return;
    }
  }
  Emit(EMR_SELECTOBJECT, DWORD(it->second));
}

std::vector<uint8_t> Recorder::Close() {
  // The three DWORDs are no palette entries, a palette offset of 16, and nSizeLast, which is 20:
  // the length of this EOF record itself.
  Emit(EMR_EOF, DWORD(0), DWORD(16), DWORD(20));
  // The header is built last because the record count, the bounds and the handle count are only
  // known now. The UTF-16 description is padded to 4 bytes and sits straight after the header.
  ENHMETAHEADER h;
  std::vector<uint8_t> desc;
  for (char16_t c : description_) Put(desc, c);
  PadTo4(desc);
  h.nSize = DWORD(sizeof(ENHMETAHEADER) + desc.size());
  // Header bounds are inclusive, so Right and Bottom drop by one. With nothing drawn the bounds
  // are the empty {0, 0, -1, -1}.
  h.rclBounds = hasBounds_ ? RECT{bounds_.Left, bounds_.Top, bounds_.Right - 1, bounds_.Bottom - 1}
                           : RECT{0, 0, -1, -1};
  // Frame units are 0.01 mm, so pixels × 2540 / dpi. Example: 96 pixels at 96 dpi give 2540, one
  // inch.
  auto toFrameX = [&](int px) { return int(std::lround(px * 2540.0 / dpiX_)); };
  auto toFrameY = [&](int px) { return int(std::lround(px * 2540.0 / dpiY_)); };
  h.rclFrame = hasFrame_    ? frame_
               : hasBounds_ ? RECT{toFrameX(bounds_.Left), toFrameY(bounds_.Top), toFrameX(bounds_.Right),
                                   toFrameY(bounds_.Bottom)}
                            : RECT{};
  // nBytes covers the header, the description and every record.
  h.nBytes = DWORD(h.nSize + buf_.size());
  // The +1 counts the header record, which Begin never saw.
  h.nRecords = records_ + 1;
  // The handle count is clamped to the WORD field.
  h.nHandles = WORD(std::min<uint32_t>(nextIndex_, 0xFFFF));
  h.nDescription = DWORD(description_.size());
  h.offDescription = description_.empty() ? 0 : DWORD(sizeof(ENHMETAHEADER));
  h.szlDevice = {refW_, refH_};
  // Example: 1920 pixels at 96 dpi give 1920 × 25400 / 96 = 508000 µm, which is 508 mm.
  h.szlMicrometers = {int(std::lround(refW_ * 25400.0 / dpiX_)), int(std::lround(refH_ * 25400.0 / dpiY_))};
  h.szlMillimeters = {int(std::lround(h.szlMicrometers.cx / 1000.0)),
                      int(std::lround(h.szlMicrometers.cy / 1000.0))};
  std::vector<uint8_t> out;
  out.reserve(h.nBytes);
  Put(out, h);
  out.insert(out.end(), desc.begin(), desc.end());
  out.insert(out.end(), buf_.begin(), buf_.end());
  return out;
}

// ============================================================================ metafile objects

namespace {

// The check is written as off > size followed by size - off, so no addition can wrap. On failure
// out is left untouched.
template <class T>
bool ReadAt(const uint8_t* base, size_t size, size_t off, T& out) {
  if (off > size || size - off < sizeof(T)) return false;
  std::memcpy(&out, base + off, sizeof(T));
  return true;
}

EmfObj* Emf(HENHMETAFILE h) { return LookupAs<EmfObj>(h, Kind::EnhMetaFile); }

// Copies at most the header size the file states (nSize at byte 4). Header fields past a shorter
// header stay zero. MakeEnhMetaFile has already checked that nSize lies within the kept bytes.
ENHMETAHEADER HeaderOf(const EmfObj& e) {
  ENHMETAHEADER h{};
  h.dSignature = 0;
  DWORD n = 0;
  std::memcpy(&n, e.bytes.data() + 4, 4);
  std::memcpy(static_cast<void*>(&h), e.bytes.data(), std::min<size_t>(sizeof h, n));
  return h;
}

}  // namespace

// Checks every record of a metafile; raises EInvalidGraphic when the bytes are not one.
HENHMETAFILE MakeEnhMetaFile(std::vector<uint8_t> bytes) {
  const EInvalidGraphic bad("Metafile is not valid");
  ENHMETAHEADER h{};
  // Fewer than 88 bytes is refused before any header field is trusted.
  if (bytes.size() < 88 || !ReadAt(bytes.data(), bytes.size(), 0, h.iType)) throw bad;
  // Copies as much of the header structure as the buffer holds; fields beyond a short buffer stay
  // zero.
  std::memcpy(static_cast<void*>(&h), bytes.data(), std::min(bytes.size(), sizeof h));
  if (h.iType != EMR_HEADER || h.dSignature != ENHMETA_SIGNATURE || h.nSize < 88 || h.nSize % 4 ||
      h.nSize > bytes.size())
    throw bad;
  // nBytes of 0 means the whole buffer, and a larger nBytes is cut to the buffer, so the record
  // walk never passes the data.
  size_t total = std::min<size_t>(h.nBytes ? h.nBytes : bytes.size(), bytes.size());
  // The description, in 2-byte characters, must end inside the header.
  if (h.offDescription && (size_t(h.offDescription) + size_t(h.nDescription) * 2 > h.nSize)) throw bad;
  auto obj = std::make_unique<EmfObj>();
  size_t off = 0;
  bool eof = false;
  // Walks the records from byte 0, where the header record comes first. Each record must be at
  // least 8 bytes, a multiple of 4 and inside total. Offsets are kept for replay and the walk
  // stops at the first EOF. Example: a 108-byte header, a 12-byte record and a 20-byte EOF give
  // offsets 0, 108 and 120, and the bytes are cut to 140.
  while (off + 8 <= total) {
    DWORD type, n;
    std::memcpy(&type, bytes.data() + off, 4);
    std::memcpy(&n, bytes.data() + off + 4, 4);
    if (n < 8 || n % 4 || n > total - off) throw bad;
    obj->recordOffsets.push_back(uint32_t(off));
    off += n;
    if (type == EMR_EOF) {
      eof = true;
      break;
    }
  }
  // A walk that runs out of bytes before an EOF record rejects the whole file.
  if (!eof) throw EInvalidGraphic("Metafile is not valid (it has no end record)");
  // Anything after the EOF record is dropped, so the stored bytes end with it.
  bytes.resize(off);
  obj->bytes = std::move(bytes);
  return reinterpret_cast<HENHMETAFILE>(Register(std::move(obj)));
}

}  // namespace gdi

using namespace gdi;

// Null data gives nullptr. Bytes that are not a metafile raise EInvalidGraphic from
// MakeEnhMetaFile rather than returning null.
HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
  if (!data) return nullptr;
  return MakeEnhMetaFile(std::vector<uint8_t>(data, data + size));
}

// With null data the call only reports the byte count; otherwise it copies at most size bytes and
// returns how many were copied.
UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data) {
  EmfObj* e = Emf(emf);
  if (!e) return 0;
  if (!data) return UINT(e->bytes.size());
  UINT n = std::min<UINT>(size, UINT(e->bytes.size()));
  std::memcpy(data, e->bytes.data(), n);
  return n;
}

// With a null header the call reports the structure size; otherwise it copies at most size bytes
// of a header read through HeaderOf.
UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header) {
  EmfObj* e = Emf(emf);
  if (!e) return 0;
  if (!header) return UINT(sizeof(ENHMETAHEADER));
  ENHMETAHEADER h = HeaderOf(*e);
  UINT n = std::min<UINT>(size, UINT(sizeof h));
  std::memcpy(header, &h, n);
  return n;
}

// Answers UINT(-1) for an unknown handle and 0 when there is no description. count and the result
// are in UTF-16 units and include the embedded terminators as stored.
UINT GetEnhMetaFileDescriptionW(HENHMETAFILE emf, UINT count, WCHAR* text) {
  EmfObj* e = Emf(emf);
  if (!e) return UINT(-1);
  ENHMETAHEADER h = HeaderOf(*e);
  if (!h.offDescription) return 0;
  if (!text || count == 0) return h.nDescription;
  UINT n = std::min(count, h.nDescription);
  std::memcpy(text, e->bytes.data() + h.offDescription, size_t(n) * 2);
  return n;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
  EmfObj* e = Emf(emf);
  if (!e) return FALSE;
  Destroy(e);
  return TRUE;
}

// The file is written first when a name is given, and a write failure gives nullptr. The returned
// handle is a new object made from a copy of the bytes.
HENHMETAFILE CopyEnhMetaFileA(HENHMETAFILE emf, LPCSTR fileName) {
  EmfObj* e = Emf(emf);
  if (!e) return nullptr;
  if (fileName) {
    try {
      WriteFileBytes(fileName, e->bytes);
    } catch (const Exception&) {
      return nullptr;
    }
  }
  return MakeEnhMetaFile(e->bytes);
}

// Only a failure to open the file becomes nullptr; unreadable metafile content still raises
// EInvalidGraphic.
HENHMETAFILE GetEnhMetaFileA(LPCSTR fileName) {
  if (!fileName) return nullptr;
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadFileBytes(fileName);
  } catch (const EFOpenError&) {
    return nullptr;
  }
  return MakeEnhMetaFile(std::move(bytes));
}

// ============================================================================ recording DCs ===

HDC CreateEnhMetaFileDesc(HDC reference, const AnsiString& fileName, const RECT* frame,
                          const AnsiString& description) {
  // A reference handle that is given but unknown fails the call; a null reference means 96 dpi and
  // the screen size.
  DCObj* ref = reference ? LookupDC(reference) : nullptr;
  if (reference && !ref) return nullptr;
  int dpiX = ref ? ref->dpiX : 96, dpiY = ref ? ref->dpiY : 96;
  int w = ref && ref->horzRes ? ref->horzRes : GetSystemMetrics(SM_CXSCREEN);
  int h = ref && ref->vertRes ? ref->vertRes : GetSystemMetrics(SM_CYSCREEN);
  // A printer reference always supplies its own resolution, even where horzRes or vertRes is 0.
  if (ref && ref->dcKind == DCKind::Printer) w = ref->horzRes, h = ref->vertRes;
  auto dc = std::make_unique<DCObj>();
  dc->dcKind = DCKind::Metafile;
  dc->technology = DT_METAFILE;
  dc->dpiX = dpiX;
  dc->dpiY = dpiY;
  dc->metaFileName = fileName;
  dc->recorder = std::make_unique<Recorder>(w, h, dpiX, dpiY, frame,
                                            AnsiToUtf16(description.data(), int(description.size())));
  return NewDC(std::move(dc));
}

// Scans up to the first two zero bytes in a row and keeps both. Example: "ab\0cd\0\0" stops with p
// at index 5, so 7 bytes are kept.
HDC CreateEnhMetaFileA(HDC reference, LPCSTR fileName, const RECT* frame, LPCSTR description) {
  AnsiString desc;
  if (description) {
    // "creator\0title\0\0": up to the double terminator.
    const char* p = description;
    while (*p || *(p + 1)) ++p;
    desc.assign(description, size_t(p - description) + 2);
  }
  // A null file name becomes empty, and CloseEnhMetaFile then writes no file.
  return CreateEnhMetaFileDesc(reference, fileName ? fileName : "", frame, desc);
}

// The recording is finished and the DC destroyed before any file is written. If the write fails
// the call returns nullptr and the picture is not kept.
HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || dc->dcKind != DCKind::Metafile || !dc->recorder) return nullptr;
  std::vector<uint8_t> bytes = dc->recorder->Close();
  std::string file = dc->metaFileName;
  Destroy(dc);
  if (!file.empty()) {
    try {
      WriteFileBytes(file, bytes);
    } catch (const Exception&) {
      return nullptr;
    }
  }
  return MakeEnhMetaFile(std::move(bytes));
}

// Null data is accepted only with size 0. On a DC without a recorder the call does nothing and
// still reports success.
BOOL GdiComment(HDC hdc, UINT size, const BYTE* data) {
  DCObj* dc = LookupDC(hdc);
  if (!dc || (!data && size)) return FALSE;
  if (Recorder* r = Rec(dc)) {
    std::vector<uint8_t> body;
    Put(body, DWORD(size));
    body.insert(body.end(), data, data + size);
    r->EmitBytes(EMR_GDICOMMENT, body);
  }
  return TRUE;
}

// ============================================================================ replay ==========

namespace gdi {
namespace {

// The state of one replay: the recording's own mapping, the frame-to-rectangle transform and
// the objects the records made.
struct Player {
  // The target DC; every record is drawn through the public drawing calls on it.
  HDC hdc = nullptr;
  // Objects the records create, by record index; EndPlay deletes whatever remains.
  std::vector<HGDIOBJ> table;
  DCState rec;  // the recording DC's mapping attributes
  std::vector<DCState> recSaved;
  // Maps recording device coordinates to target logical ones: d × s + o on each axis.
  double sx = 1, sy = 1, ox = 0, oy = 0;  // recording device -> target logical
  // Kept so clip records can reset to it and never widen past it.
  std::optional<Region> baseClip;         // the target's clip before the replay
  // The SaveDC level that EndPlay restores.
  int savedLevel = 0;

  // A recorded logical point goes through the recording's own mapping, then the frame transform.
  // Example: identity recording mapping, sx = 2, ox = 10: (5, 5) becomes (20, 20).
  POINT P(int x, int y) const {
    Mapping m = GetMapping(rec);
    POINT d = m.Map(x, y);
    return {ClampCoord(d.X * sx + ox), ClampCoord(d.Y * sy + oy)};
  }
  POINT P(POINT p) const { return P(p.X, p.Y); }
  RECT R(const RECT& r) const {
    POINT a = P(r.Left, r.Top), b = P(r.Right, r.Bottom);
    return {a.X, a.Y, b.X, b.Y};
  }
  // Inclusive boxes of the records become exclusive rectangles.
  RECT Box(const RECT& r) const { return R({r.Left, r.Top, AddCoord(r.Right, 1), AddCoord(r.Bottom, 1)}); }
  // x, y plus a size read from a record.
  RECT Sized(int x, int y, int w, int h) const { return R({x, y, AddCoord(x, w), AddCoord(y, h)}); }
  // Lengths use the absolute scale, so a flipped mapping still gives positive sizes.
  int LX(int64_t v) const { return ClampCoord(double(v) * std::fabs(GetMapping(rec).sx * sx)); }
  int LY(int64_t v) const { return ClampCoord(double(v) * std::fabs(GetMapping(rec).sy * sy)); }
  // True only when neither the frame transform nor the recording's mapping changes sizes; font
  // heights and text spacing are then taken as recorded.
  bool Unscaled() const { return sx == 1 && sy == 1 && GetMapping(rec).identity; }

  // A high-bit index means a stock object; any other index outside the table gives nullptr.
  HGDIOBJ Obj(DWORD index) const {
    if (index & ENHMETA_STOCK_OBJECT) return GetStockObject(int(index & 0x7FFFFFFF));
    return index < table.size() ? table[index] : nullptr;
  }
  // Index 0 and indices past the table are refused, and the object just created is deleted at
  // once. A slot that is already occupied has its old object deleted before it is replaced.
  void Store(DWORD index, HGDIOBJ h) {
    if (index == 0 || index >= table.size()) {
      DeleteObject(h);
      return;
    }
    if (table[index]) DeleteObject(table[index]);
    table[index] = h;
  }
  // Region of a record (device coordinates of the recording) in device coordinates of the target.
  Region RegionOf(const uint8_t* rgnData, size_t size) const {
    Region out;
    RGNDATAHEADER h;
    if (!ReadAt(rgnData, size, 0, h) || h.nCount > (size - sizeof h) / sizeof(RECT)) return out;
    Mapping tm = GetMapping(LookupDC(hdc)->st);
    for (DWORD i = 0; i < h.nCount; ++i) {
      RECT r;
      std::memcpy(&r, rgnData + sizeof h + i * sizeof(RECT), sizeof r);
      POINT a{ClampCoord(r.Left * sx + ox), ClampCoord(r.Top * sy + oy)};
      POINT b{ClampCoord(r.Right * sx + ox), ClampCoord(r.Bottom * sy + oy)};
      RECT d = tm.MapRect({a.X, a.Y, b.X, b.Y});
      RECT n{std::min(d.Left, d.Right), std::min(d.Top, d.Bottom), std::max(d.Left, d.Right),
             std::max(d.Top, d.Bottom)};
      out.Union(Region(n));
    }
    return out;
  }
};

// Lets PlayEnhMetaFileRecord, called from an enumeration callback, find the replay running on this
// thread. Callers save and restore it around nested replays.
thread_local Player* currentPlayer = nullptr;

// The header of a DIB embedded in a record, when the header, colour table and bits lie inside it.
// The colour table follows the header at biSize, which the file states: it is checked too.
bool DibInRecord(const uint8_t* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
                 BITMAPINFOHEADER& h) {
  // Offsets and sizes are summed in 64 bits, so values near the DWORD limit cannot wrap past the
  // checks.
  return cbBmi >= sizeof h && ReadAt(rec, size, offBmi, h) && uint64_t(offBmi) + cbBmi <= size &&
         uint64_t(offBits) + cbBits <= size && h.biSize >= sizeof h &&
         uint64_t(h.biSize) + uint64_t(DibColorCount(h)) * 4 <= cbBmi;
}

// A bitmap and memory DC holding a record's embedded DIB.
struct DibSource {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  // The DIB is decoded to a 32-bit bitmap selected into a memory DC. The destructor deselects it
  // before deleting the DC and the bitmap, so each early return still frees both.
  bool Load(const uint8_t* rec, size_t size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits) {
    BITMAPINFOHEADER h;
    if (!DibInRecord(rec, size, offBmi, cbBmi, offBits, cbBits, h)) return false;
    int colors = DibColorCount(h);
    std::vector<RGBQUAD> pal(static_cast<size_t>(colors));
    if (colors) std::memcpy(pal.data(), rec + offBmi + h.biSize, size_t(colors) * 4);
    TSurface s;
    if (!DecodeDib(h, pal.data(), colors, rec + offBits, cbBits, s)) return false;
    bmp = CreateBitmap(s.Width, s.Height, 1, 32, s.Pixels);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bmp);
    return true;
  }
  ~DibSource() {
    if (dc) {
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bmp) DeleteObject(bmp);
  }
};

BOOL PlayRecordUnchecked(Player& pl, const uint8_t* rec, size_t size) {
  DWORD type;
  std::memcpy(&type, rec, 4);
  HDC hdc = pl.hdc;
  // d(i) is DWORD i of the body (byte 8 + 4i). Like pt and rect, it yields zeros for fields beyond
  // the record, so a short record reads as zero fields.
  auto d = [&](size_t i) {
    DWORD v = 0;
    ReadAt(rec, size, 8 + 4 * i, v);
    return v;
  };
  auto pt = [&](size_t off) {
    POINT p{};
    ReadAt(rec, size, off, p);
    return p;
  };
  auto rect = [&](size_t off) {
    RECT r{};
    ReadAt(rec, size, off, r);
    return r;
  };
  // n points of a polyline-style record from offset at, 32 or 16-bit; empty when they do not fit.
  auto points = [&](DWORD n, size_t at, bool small) {
    std::vector<POINT> out;
    size_t each = small ? 4 : 8;
    // n is compared against the room left divided by the element size, so n × each cannot
    // overflow.
    if (at > size || n > (size - at) / each) return out;
    for (DWORD i = 0; i < n; ++i) {
      if (small) {
        int16_t xy[2];
        std::memcpy(xy, rec + at + i * 4, 4);
        out.push_back(pl.P(xy[0], xy[1]));
      } else {
        out.push_back(pl.P(pt(at + i * 8)));
      }
    }
    return out;
  };
  switch (type) {
    // The header, EOF and comment records draw nothing.
    case EMR_HEADER:
    case EMR_EOF:
    case EMR_GDICOMMENT:
      return TRUE;
    case EMR_SETBKMODE:
      SetBkMode(hdc, int(d(0)));
      return TRUE;
    case EMR_SETBKCOLOR:
      SetBkColor(hdc, d(0));
      return TRUE;
    case EMR_SETTEXTCOLOR:
      SetTextColor(hdc, d(0));
      return TRUE;
    case EMR_SETTEXTALIGN:
      SetTextAlign(hdc, d(0));
      return TRUE;
    case EMR_SETROP2:
      SetROP2(hdc, int(d(0)));
      return TRUE;
    case EMR_SETPOLYFILLMODE:
      SetPolyFillMode(hdc, int(d(0)));
      return TRUE;
    case EMR_SETSTRETCHBLTMODE:
      SetStretchBltMode(hdc, int(d(0)));
      return TRUE;
    case EMR_SETBRUSHORGEX: {
      POINT p = pt(8);
      SetBrushOrgEx(hdc, p.X, p.Y, nullptr);
      return TRUE;
    }
    // Mapping records change only the recording's state in pl.rec; the target's own mapping stays
    // as it is, and points go through P. MM_TEXT also resets both extents to 1.
    case EMR_SETMAPMODE:
      pl.rec.mapMode = int(d(0));
      if (pl.rec.mapMode == MM_TEXT) pl.rec.winExt = pl.rec.vpExt = {1, 1};
      return TRUE;
    case EMR_SETWINDOWORGEX:
      pl.rec.winOrg = pt(8);
      return TRUE;
    case EMR_SETVIEWPORTORGEX:
      pl.rec.vpOrg = pt(8);
      return TRUE;
    case EMR_SETWINDOWEXTEX: {
      POINT p = pt(8);
      // A zero extent is ignored and the previous one kept.
      if (p.X && p.Y) pl.rec.winExt = {p.X, p.Y};
      return TRUE;
    }
    case EMR_SETVIEWPORTEXTEX: {
      POINT p = pt(8);
      if (p.X && p.Y) pl.rec.vpExt = {p.X, p.Y};
      return TRUE;
    }
    // The recording's mapping stack and the target DC are saved together, so RestoreDC keeps the
    // two in step.
    case EMR_SAVEDC:
      pl.recSaved.push_back(pl.rec);
      SaveDC(hdc);
      return TRUE;
    case EMR_RESTOREDC: {
      // Only negative, relative levels within the recorded stack are honoured. The 64-bit value
      // lets the negation of INT32_MIN stay exact. Example: rel = -1 with three saved states
      // restores entry 2 and leaves two.
      int64_t rel = int32_t(d(0));
      if (rel < 0 && uint64_t(-rel) <= pl.recSaved.size()) {
        pl.rec = pl.recSaved[pl.recSaved.size() - size_t(-rel)];
        pl.recSaved.resize(pl.recSaved.size() - size_t(-rel));
        RestoreDC(hdc, rel);
      }
      return TRUE;
    }
    case EMR_MOVETOEX: {
      POINT p = pl.P(pt(8));
      MoveToEx(hdc, p.X, p.Y, nullptr);
      return TRUE;
    }
    case EMR_LINETO: {
      POINT p = pl.P(pt(8));
      return LineTo(hdc, p.X, p.Y);
    }
    case EMR_SETPIXELV: {
      POINT p = pl.P(pt(8));
      SetPixelV(hdc, p.X, p.Y, d(2));
      return TRUE;
    }
    case EMR_POLYLINE:
    case EMR_POLYGON:
    case EMR_POLYBEZIER:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO:
    case EMR_POLYLINE16:
    case EMR_POLYGON16:
    case EMR_POLYBEZIER16:
    case EMR_POLYLINETO16:
    case EMR_POLYBEZIERTO16: {
      // Each 16-bit type is mapped onto its 32-bit type by its distance from EMR_POLYBEZIER16. The
      // count sits at byte 24, after the 16-byte bounds, and the points start at byte 28.
      bool small = type >= EMR_POLYBEZIER16;
      std::vector<POINT> p = points(d(4), 28, small);
      if (p.empty()) return FALSE;
      DWORD base = small ? type - EMR_POLYBEZIER16 + EMR_POLYBEZIER : type;
      switch (base) {
        case EMR_POLYLINE:
          return Polyline(hdc, p.data(), int(p.size()));
        case EMR_POLYGON:
          return Polygon(hdc, p.data(), int(p.size()));
        case EMR_POLYBEZIER:
          return PolyBezier(hdc, p.data(), DWORD(p.size()));
        case EMR_POLYLINETO:
          return PolylineTo(hdc, p.data(), DWORD(p.size()));
        default:
          return PolyBezierTo(hdc, p.data(), DWORD(p.size()));
      }
    }
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON:
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16: {
      bool small = type >= EMR_POLYPOLYLINE16;
      DWORD polys = d(4), total = d(5);
      // The polygon count is at byte 24 and the total point count at 28. The per-polygon counts
      // start at 32, and the points follow them.
      size_t at = 32 + size_t(polys) * 4;
      // Bounding polys by size / 4 keeps the counts vector and the offset arithmetic within the
      // record's reach.
      if (polys > size / 4 || at > size) return FALSE;
      std::vector<DWORD> counts(polys);
      uint64_t sum = 0;
      for (DWORD i = 0; i < polys; ++i) sum += (counts[i] = d(6 + i));
      // The counts must add up exactly to the stated total, or nothing is drawn.
      if (sum != total) return FALSE;
      std::vector<POINT> p = points(total, at, small);
      if (p.size() != total) return FALSE;
      bool polygon = type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16;
      if (polygon) {
        std::vector<INT> c(counts.begin(), counts.end());
        return PolyPolygon(hdc, p.data(), c.data(), int(c.size()));
      }
      return PolyPolyline(hdc, p.data(), counts.data(), polys);
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
      // Box turns the record's inclusive box into the exclusive rectangle the drawing calls take.
      RECT r = pl.Box(rect(8));
      return type == EMR_RECTANGLE ? Rectangle(hdc, r.Left, r.Top, r.Right, r.Bottom)
                                   : Ellipse(hdc, r.Left, r.Top, r.Right, r.Bottom);
    }
    case EMR_ROUNDRECT: {
      RECT r = pl.Box(rect(8));
      // The corner size is a length, not a point, so it is scaled without the offsets.
      POINT c = pt(24);
      return RoundRect(hdc, r.Left, r.Top, r.Right, r.Bottom, pl.LX(c.X), pl.LY(c.Y));
    }
    case EMR_ARC:
    case EMR_PIE:
    case EMR_CHORD: {
      RECT r = pl.Box(rect(8));
      // The arc's start and end are radial points, mapped like any other point.
      POINT s = pl.P(pt(24)), e = pl.P(pt(32));
      auto fn = type == EMR_ARC ? Arc : type == EMR_PIE ? Pie : Chord;
      return fn(hdc, r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y);
    }
    case EMR_EXTFLOODFILL: {
      POINT p = pl.P(pt(8));
      return ExtFloodFill(hdc, p.X, p.Y, d(2), d(3));
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT: {
      // R rather than Box is used because clip rectangles are already exclusive.
      RECT r = pl.R(rect(8));
      return (type == EMR_INTERSECTCLIPRECT ? IntersectClipRect : ExcludeClipRect)(
                 hdc, r.Left, r.Top, r.Right, r.Bottom) != ERROR;
    }
    case EMR_OFFSETCLIPRGN: {
      POINT p = pt(8);
      // Only the frame scale is applied; the recording's mapping is not.
      OffsetClipRgn(hdc, ClampCoord(p.X * pl.sx), ClampCoord(p.Y * pl.sy));
      return TRUE;
    }
    case EMR_EXTSELECTCLIPRGN: {
      // The region data start at byte 16 and must fit within the record.
      DWORD cb = d(0), mode = d(1);
      DCObj* dc = LookupDC(hdc);
      if (!dc || size_t(16) + cb > size) return FALSE;
      if (cb == 0) {
        // Through the call, not the state alone: a recording target records the reset too.
        if (pl.baseClip) {
          HRGN h = CreateRectRgn(0, 0, 0, 0);
          LookupAs<RegionObj>(h, Kind::Region)->rgn = *pl.baseClip;
          ExtSelectClipRgn(hdc, h, RGN_COPY);
          DeleteObject(h);
        } else {
          ExtSelectClipRgn(hdc, nullptr, RGN_COPY);
        }
      } else {
        Region r = pl.RegionOf(rec + 16, cb);
        HRGN h = CreateRectRgn(0, 0, 0, 0);
        LookupAs<RegionObj>(h, Kind::Region)->rgn = r;
        ExtSelectClipRgn(hdc, h, int(mode));
        DeleteObject(h);
        // After a non-empty selection the new clip is intersected with the clip from before the
        // replay, so no mode can widen it.
        if (pl.baseClip && dc->st.clip) dc->st.clip->Intersect(*pl.baseClip);
      }
      // st.clip may have been changed directly above, so the cached effective clip is dropped.
      dc->InvalidateClip();
      return TRUE;
    }
    case EMR_SELECTOBJECT: {
      HGDIOBJ h = pl.Obj(d(0));
      return h && SelectObject(hdc, h) ? TRUE : FALSE;
    }
    case EMR_DELETEOBJECT: {
      DWORD i = d(0);
      // The slot is cleared so that EndPlay does not delete the object a second time.
      if (i < pl.table.size() && pl.table[i]) {
        DeleteObject(pl.table[i]);
        pl.table[i] = nullptr;
      }
      return TRUE;
    }
    case EMR_CREATEPEN: {
      LOGPEN lp;
      if (!ReadAt(rec, size, 12, lp)) return FALSE;
      // Widths of 0 and 1 stay thin; wider pens scale with the picture but never drop below 1.
      if (lp.lopnWidth.X > 1) lp.lopnWidth.X = std::max(1, pl.LX(lp.lopnWidth.X));
      pl.Store(d(0), CreatePenIndirect(&lp));
      return TRUE;
    }
    case EMR_EXTCREATEPEN: {
      DWORD style = d(5), width = d(6), n = d(10);
      LOGBRUSH lb{d(7), d(8), d(9)};
      // At most 16 style entries are taken, and the fixed fields plus the entries must fit within
      // the record.
      if (n > 16 || 8 + 44 + size_t(n) * 4 > size) return FALSE;
      std::vector<DWORD> entries;
      for (DWORD i = 0; i < n; ++i) entries.push_back(d(11 + i));
      if ((style & PS_TYPE_MASK) == PS_GEOMETRIC && width > 1) width = DWORD(std::max(1, pl.LX(int(width))));
      pl.Store(d(0), ExtCreatePen(style, width, &lb, n, n ? entries.data() : nullptr));
      return TRUE;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      LOGBRUSH lb{d(1), d(2), d(3)};
      pl.Store(d(0), CreateBrushIndirect(&lb));
      return TRUE;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      DibSource src;
      if (!src.Load(rec, size, d(2), d(3), d(4), d(5))) return FALSE;
      HBITMAP pat = src.bmp;
      if (type == EMR_CREATEMONOBRUSH) {
        // Keep the pattern monochrome so that it takes the DC's colours.
        TSurface* s = GetBitmapSurface(pat);
        HBITMAP mono = CreateBitmap(s->Width, s->Height, 1, 1, nullptr);
        TSurface* ms = GetBitmapSurface(mono);
        std::memcpy(ms->Pixels, s->Pixels, size_t(s->Width) * s->Height * 4);
        pl.Store(d(0), CreatePatternBrush(mono));
        // The temporary bitmap is deleted once the brush is made; DibSource's destructor frees the
        // decoded one.
        DeleteObject(mono);
      } else {
        pl.Store(d(0), CreatePatternBrush(pat));
      }
      return TRUE;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      LOGFONTW lf;
      if (!ReadAt(rec, size, 12, lf)) return FALSE;
      // The face name is forced to end within its array.
      lf.lfFaceName[LF_FACESIZE - 1] = 0;
      // A negative height (character height) keeps its sign and is at least 1 after scaling; a
      // positive one is scaled as it is.
      if (!pl.Unscaled())
        lf.lfHeight = lf.lfHeight < 0 ? -std::max(1, pl.LY(-int64_t(lf.lfHeight))) : pl.LY(lf.lfHeight);
      pl.Store(d(0), CreateFontIndirectW(&lf));
      return TRUE;
    }
    case EMR_EXTTEXTOUTA:
    case EMR_EXTTEXTOUTW: {
      // Bounds, graphics mode, scales, then the text record.
      POINT ref = pl.P(pt(36));
      DWORD n = d(9), offString = d(10), options = d(11), offDx = d(16);
      RECT rc = pl.R(rect(56));
      size_t unit = type == EMR_EXTTEXTOUTA ? 1 : 2;
      // Checking n against size first keeps n × unit from overflowing in the last comparison.
      if (n > size || offString > size || size - offString < n * unit) return FALSE;
      std::vector<INT> dx;
      if (offDx) {
        if (offDx > size || (size - offDx) / 4 < n) return FALSE;
        for (DWORD i = 0; i < n; ++i) {
          int32_t v;
          std::memcpy(&v, rec + offDx + 4 * i, 4);
          // Character advances scale along x by both the frame and the recording's mapping.
          dx.push_back(pl.Unscaled() ? v : ClampCoord(v * pl.sx * GetMapping(pl.rec).sx));
        }
      }
      // The rectangle is passed only when the options use it.
      const RECT* prc = (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &rc : nullptr;
      if (type == EMR_EXTTEXTOUTA)
        return ExtTextOutA(hdc, ref.X, ref.Y, options, prc, reinterpret_cast<const char*>(rec + offString), n,
                           dx.empty() ? nullptr : dx.data());
      std::u16string text(n, u'\0');
      std::memcpy(text.data(), rec + offString, size_t(n) * 2);
      // The record holds the characters shown: escapes were read when the text was drawn.
      DCObj* dc = LookupDC(hdc);
      return dc && TextOutImpl(dc, ref.X, ref.Y, options, prc, text, dx.empty() ? nullptr : dx.data(), false,
                               nullptr);
    }
    case EMR_BITBLT:
    case EMR_STRETCHBLT:
    case EMR_TRANSPARENTBLT:
    case EMR_ALPHABLEND: {
      // The destination is at bytes 24 to 36 and the raster operation at 40. The source origin is
      // d(9) and d(10), the DIB fields are d(19) to d(22), and the source size for stretching is
      // d(23) and d(24).
      int x = int(d(4)), y = int(d(5)), w = int(d(6)), h = int(d(7));
      DWORD rop = d(8);
      RECT dr = pl.Sized(x, y, w, h);
      DWORD offBmi = d(19), cbBmi = d(20), offBits = d(21), cbBits = d(22);
      // A BitBlt record without a bitmap is a pattern-only operation.
      if (type == EMR_BITBLT && cbBmi == 0) return PatBlt(hdc, dr.Left, dr.Top, dr.Width(), dr.Height(), rop);
      DibSource src;
      if (!src.Load(rec, size, offBmi, cbBmi, offBits, cbBits)) return FALSE;
      int xs = int(d(9)), ys = int(d(10));
      int ws = type == EMR_BITBLT ? w : int(d(23)), hs = type == EMR_BITBLT ? h : int(d(24));
      switch (type) {
        case EMR_TRANSPARENTBLT:
          return TransparentBlt(hdc, dr.Left, dr.Top, dr.Width(), dr.Height(), src.dc, xs, ys, ws, hs, rop);
        case EMR_ALPHABLEND: {
          // For AlphaBlend the raster operation DWORD carries the BLENDFUNCTION bytes, lowest
          // first.
          BLENDFUNCTION bf{BYTE(rop), BYTE(rop >> 8), BYTE(rop >> 16), BYTE(rop >> 24)};
          return AlphaBlend(hdc, dr.Left, dr.Top, dr.Width(), dr.Height(), src.dc, xs, ys, ws, hs, bf);
        }
        default:
          // Equal sizes take the plain copy path.
          if (dr.Width() == ws && dr.Height() == hs)
            return BitBlt(hdc, dr.Left, dr.Top, ws, hs, src.dc, xs, ys, rop);
          return StretchBlt(hdc, dr.Left, dr.Top, dr.Width(), dr.Height(), src.dc, xs, ys, ws, hs, rop);
      }
    }
    case EMR_STRETCHDIBITS: {
      int xd = int(d(4)), yd = int(d(5)), xs = int(d(6)), ys = int(d(7)), ws = int(d(8)), hs = int(d(9));
      DWORD offBmi = d(10), cbBmi = d(11), offBits = d(12), cbBits = d(13), usage = d(14), rop = d(15);
      int wd = int(d(16)), hd = int(d(17));
      BITMAPINFOHEADER h;
      // Besides fitting in the record, the bits must cover the whole image the header describes.
      if (!DibInRecord(rec, size, offBmi, cbBmi, offBits, cbBits, h) || DibImageSize(h) > cbBits)
        return FALSE;
      // The header is copied into its own buffer before the cast, so the BITMAPINFO is read from
      // there rather than from an offset within the record.
      std::vector<uint8_t> bmi(rec + offBmi, rec + offBmi + cbBmi);
      RECT dr = pl.Sized(xd, yd, wd, hd);
      return StretchDIBits(hdc, dr.Left, dr.Top, dr.Width(), dr.Height(), xs, ys, ws, hs, rec + offBits,
                           reinterpret_cast<const BITMAPINFO*>(bmi.data()), usage, rop) != 0;
    }
    case EMR_FILLRGN:
    case EMR_PAINTRGN:
    case EMR_INVERTRGN: {
      // FILLRGN carries a brush index at d(5), so its region data start 4 bytes later: at 32
      // rather than 28.
      size_t at = type == EMR_FILLRGN ? 32 : 28;
      DWORD cb = d(4);
      if (at + size_t(cb) > size) return FALSE;
      Region r = pl.RegionOf(rec + at, cb);
      // The region is in target device coordinates; paint it in logical ones.
      Mapping tm = GetMapping(LookupDC(hdc)->st);
      // Only when the target mapping is an identity is the device-to-logical offset undone;
      // otherwise the region is passed on as computed.
      if (tm.identity) r.Offset(-tm.ix, -tm.iy);
      HRGN h = CreateRectRgn(0, 0, 0, 0);
      LookupAs<RegionObj>(h, Kind::Region)->rgn = r;
      BOOL ok = type == EMR_FILLRGN    ? FillRgn(hdc, h, static_cast<HBRUSH>(pl.Obj(d(5))))
                : type == EMR_PAINTRGN ? PaintRgn(hdc, h)
                                       : InvertRgn(hdc, h);
      DeleteObject(h);
      return ok;
    }
    default:
      // Unknown record types count as drawn.
      return TRUE;  // records we neither write nor need are skipped
  }
}

// One record, whatever its fields hold: a record whose sizes are out of reach (a bitmap too large
// to make, say) is not drawn, and the replay goes on.
BOOL PlayRecord(Player& pl, const uint8_t* rec, size_t size) {
  // Any std::exception raised while drawing one record makes that record fail without ending the
  // replay.
  try {
    return PlayRecordUnchecked(pl, rec, size);
  } catch (const std::exception&) {
    return FALSE;
  }
}

// Prepares a replay of emf onto hdc into rc (nullptr: the picture's own frame at its place).
bool BeginPlay(Player& pl, HDC hdc, const EmfObj& e, const RECT* rc) {
  // kx turns frame units (0.01 mm) into reference pixels and falls back to 96 dpi. Example: 1920
  // pixels over 508000 µm gives kx ≈ 0.0378, so a frame edge of 2540 becomes 96 pixels.
  DCObj* dc = LookupDC(hdc);
  if (!dc) return false;
  ENHMETAHEADER h = HeaderOf(e);
  pl.hdc = hdc;
  pl.table.assign(std::max<size_t>(h.nHandles, 1), nullptr);
  // The frame in pixels of the reference device.
  double kx = h.szlMicrometers.cx   ? h.szlDevice.cx * 10.0 / h.szlMicrometers.cx
              : h.szlMillimeters.cx ? h.szlDevice.cx / (h.szlMillimeters.cx * 100.0)
                                    : 96 / 2540.0;
  double ky = h.szlMicrometers.cy   ? h.szlDevice.cy * 10.0 / h.szlMicrometers.cy
              : h.szlMillimeters.cy ? h.szlDevice.cy / (h.szlMillimeters.cy * 100.0)
                                    : 96 / 2540.0;
  RECT f{ClampCoord(h.rclFrame.Left * kx), ClampCoord(h.rclFrame.Top * ky), ClampCoord(h.rclFrame.Right * kx),
         ClampCoord(h.rclFrame.Bottom * ky)};
  RECT target = rc ? *rc : f;
  double fw = double(f.Right) - f.Left, fh = double(f.Bottom) - f.Top;
  // A zero-width or zero-height frame leaves the scale at 1.
  if (fw != 0 && fh != 0) {
    pl.sx = (double(target.Right) - target.Left) / fw;
    pl.sy = (double(target.Bottom) - target.Top) / fh;
  }
  // The frame's top-left lands on the target's top-left. Example: f = {0, 0, 100, 50} and target =
  // {10, 20, 210, 120} give sx = sy = 2, ox = 10 and oy = 20.
  pl.ox = target.Left - f.Left * pl.sx;
  pl.oy = target.Top - f.Top * pl.sy;
  // EndPlay restores this level, undoing every selection and attribute the replay changes.
  pl.savedLevel = SaveDC(hdc);
  // The target's clip is copied before any record can change it.
  pl.baseClip = dc->st.clip;
  // Replay starts from the defaults the recording started from.
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, 0xFFFFFF);
  SetTextColor(hdc, 0);
  SetROP2(hdc, R2_COPYPEN);
  SetPolyFillMode(hdc, ALTERNATE);
  SetTextAlign(hdc, 0);
  return true;
}

// The DC is restored first so no created object is still selected when it is deleted.
void EndPlay(Player& pl) {
  RestoreDC(pl.hdc, pl.savedLevel);
  for (HGDIOBJ o : pl.table)
    if (o) DeleteObject(o);
}

}  // namespace
}  // namespace gdi

// Unlike BeginPlay, this call needs a rectangle. Records that fail are noted but skipped, and the
// call returns TRUE.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rc) {
  EmfObj* e = Emf(emf);
  if (!e || !rc) return FALSE;
  Player pl;
  if (!BeginPlay(pl, hdc, *e, rc)) return FALSE;
  // The previous player is kept so a replay started inside another replay hands control back to
  // it.
  Player* outer = currentPlayer;
  currentPlayer = &pl;
  BOOL ok = TRUE;
  for (uint32_t off : e->recordOffsets) {
    DWORD n;
    // The record size is read from the bytes; MakeEnhMetaFile checked every offset and size when
    // the metafile was made.
    std::memcpy(&n, e->bytes.data() + off + 4, 4);
    if (!PlayRecord(pl, e->bytes.data() + off, n)) ok = FALSE;
  }
  currentPlayer = outer;
  EndPlay(pl);
  (void)ok;  // a record that cannot be drawn does not stop the picture
  return TRUE;
}

// ============================================================================ enumeration =====

BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE emf, ENHMFENUMPROC proc, void* data, const RECT* rc) {
  // A DC without a rectangle fails. Without a DC the records are only handed to proc, with an
  // empty handle table and nothing drawn.
  EmfObj* e = Emf(emf);
  if (!e || !proc || (hdc && !rc)) return FALSE;
  Player pl;
  bool playing = hdc && BeginPlay(pl, hdc, *e, rc);
  ENHMETAHEADER h = HeaderOf(*e);
  std::vector<HGDIOBJ> handles(std::max<size_t>(h.nHandles, 1), nullptr);
  Player* outer = currentPlayer;
  if (playing) currentPlayer = &pl;
  BOOL result = TRUE;
  for (uint32_t off : e->recordOffsets) {
    auto* record = reinterpret_cast<const ENHMETARECORD*>(e->bytes.data() + off);
    // While playing, proc sees the player's own object table, so records it plays create objects
    // into the same slots. A false return from proc stops the enumeration.
    if (!proc(hdc, reinterpret_cast<HANDLETABLE*>(playing ? pl.table.data() : handles.data()), record,
              int(h.nHandles), reinterpret_cast<LPARAM>(data))) {
      result = FALSE;
      break;
    }
  }
  currentPlayer = outer;
  if (playing) EndPlay(pl);
  return result;
}

// Plays only onto the DC of this thread's current replay; the handle table argument is ignored,
// and the record's own nSize bounds every read.
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE*, const ENHMETARECORD* record, UINT) {
  if (!record || !currentPlayer || currentPlayer->hdc != hdc) return FALSE;
  return PlayRecord(*currentPlayer, reinterpret_cast<const uint8_t*>(record), record->nSize);
}
