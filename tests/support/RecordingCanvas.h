// A recording canvas for drawing tests: an enhanced metafile read back record by record, listing
// the lines, polygons, boxes, fills and texts a drawing made, each with the pen (colour, width,
// style) and brush colour in force, texts with their options, clip rectangle and advances.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/os/gdi/Gdi.h"
#include "platform/ui/Graphics.h"

namespace pl_test {

// One recorded drawing call, with the pen and brush selected when its record was read.
struct TShape {
  enum TKind { Line, Polygon, Ellipse, Rectangle, Text, Fill };
  TKind Kind = Line;
  // Line and polygon corners; the two corners of a box (right and bottom exclusive); a text's
  // origin.
  std::vector<TPoint> Points;
  TColor PenColor = 0;
  int32_t PenWidth = 0;
  // Only the style bits are kept; end cap and join bits are masked off.
  int32_t PenStyle = PS_SOLID;
  TColor BrushColor = 0;
  AnsiString Chars;
  // Texts: the output options, the clip rectangle and the advance of each character.
  uint32_t Options = 0;
  TRect Clip{};
  std::vector<int32_t> Advances;
};

// A canvas whose drawing is kept as records; Shapes() ends the recording and lists what was drawn.
class TRecordingCanvas {
 public:
  // The size is set before the canvas exists, because the canvas records into the metafile from
  // its creation on.
  explicit TRecordingCanvas(int32_t Width = 200, int32_t Height = 200) {
    metafile_.SetWidth(Width);
    metafile_.SetHeight(Height);
    canvas_ = std::make_unique<TMetafileCanvas>(&metafile_, nullptr);
  }
  // Returns null once Shapes has run.
  TCanvas* Canvas() { return canvas_.get(); }

  // Destroying the canvas ends the recording, and the records are parsed only on the first call.
  // Drawing after that is not recorded, and later calls return the same list.
  const std::vector<TShape>& Shapes() {
    if (canvas_) {
      canvas_.reset();
      Parse();
    }
    return shapes_;
  }
  // Copies, in drawing order.
  std::vector<TShape> Of(TShape::TKind Kind) {
    std::vector<TShape> out;
    for (const TShape& s : Shapes())
      if (s.Kind == Kind) out.push_back(s);
    return out;
  }
  size_t Count(TShape::TKind Kind) { return Of(Kind).size(); }

 private:
  struct TPenRecord {
    TColor Color = 0;
    int32_t Width = 0;
    int32_t Style = PS_SOLID;
  };

  // memcpy reads values at offsets of any alignment. Offset plus sizeof(T) must lie inside Bytes.
  template <class T>
  static T At(const std::vector<BYTE>& Bytes, size_t Offset) {
    T v;
    std::memcpy(&v, Bytes.data() + Offset, sizeof v);
    return v;
  }

  // Each record starts with its type and its size in bytes. The walk steps by that size, and
  // offsets below count from the record's start.
  void Parse() {
    HENHMETAFILE emf = metafile_.GetHandle();
    if (!emf) return;
    // The first call gives the size, the second copies the bytes.
    std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
    GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data());
    // A new object at a reused index replaces the old entry. Selecting an index found in neither
    // map, such as a stock object, leaves pen and brush as they were.
    std::map<DWORD, TPenRecord> pens;  // by object index
    std::map<DWORD, TColor> brushes;
    TPenRecord pen;
    TColor brush = 0;
    TPoint position{0, 0};
    for (size_t at = 0; at + 8 <= bytes.size();) {
      const DWORD type = At<DWORD>(bytes, at), size = At<DWORD>(bytes, at + 4);
      // A size below 8 would stop the walk from advancing.
      if (size < 8) break;
      // The pointer stays valid only until the next shape is pushed.
      const auto shape = [&](TShape::TKind Kind, std::vector<TPoint> Points) {
        TShape s;
        s.Kind = Kind;
        s.Points = std::move(Points);
        s.PenColor = pen.Color;
        s.PenWidth = pen.Width;
        s.PenStyle = pen.Style;
        s.BrushColor = brush;
        shapes_.push_back(s);
        return &shapes_.back();
      };
      // A count, then x,y pairs. Poly records have a 16-byte bounds rectangle from 8, so the count
      // sits at 24.
      const auto points = [&](size_t CountAt) {
        std::vector<TPoint> p;
        const DWORD n = At<DWORD>(bytes, at + CountAt);
        for (DWORD i = 0; i < n; ++i)
          p.push_back(TPoint{At<int32_t>(bytes, at + CountAt + 4 + 8 * i),
                             At<int32_t>(bytes, at + CountAt + 8 + 8 * i)});
        return p;
      };
      // Boxes are stored inclusive: the call's right and bottom edges are one further.
      const auto box = [&] {
        return std::vector<TPoint>{TPoint{At<int32_t>(bytes, at + 8), At<int32_t>(bytes, at + 12)},
                                   TPoint{At<int32_t>(bytes, at + 16) + 1, At<int32_t>(bytes, at + 20) + 1}};
      };
      switch (type) {
        case EMR_CREATEPEN:
          // The pen's object index, then its style at 12, its width at 16 and its colour at 24.
          pens[At<DWORD>(bytes, at + 8)] = TPenRecord{TColor(At<DWORD>(bytes, at + 24)), At<int32_t>(bytes, at + 16),
                                                      int32_t(At<DWORD>(bytes, at + 12) & PS_STYLE_MASK)};
          break;
        case EMR_EXTCREATEPEN:
          // After the index come four offset and size fields, so the style sits at 28, the width
          // at 32 and the colour at 40.
          pens[At<DWORD>(bytes, at + 8)] = TPenRecord{TColor(At<DWORD>(bytes, at + 40)), At<int32_t>(bytes, at + 32),
                                                      int32_t(At<DWORD>(bytes, at + 28) & PS_STYLE_MASK)};
          break;
        case EMR_CREATEBRUSHINDIRECT:
          brushes[At<DWORD>(bytes, at + 8)] = TColor(At<DWORD>(bytes, at + 16));
          break;
        case EMR_SELECTOBJECT: {
          const DWORD index = At<DWORD>(bytes, at + 8);
          if (const auto it = pens.find(index); it != pens.end()) pen = it->second;
          if (const auto it = brushes.find(index); it != brushes.end()) brush = it->second;
          break;
        }
        // Only LineTo uses the position, and each LineTo adds a two-point line and moves the
        // position to its end.
        case EMR_MOVETOEX:
          position = TPoint{At<int32_t>(bytes, at + 8), At<int32_t>(bytes, at + 12)};
          break;
        case EMR_LINETO: {
          const TPoint to{At<int32_t>(bytes, at + 8), At<int32_t>(bytes, at + 12)};
          shape(TShape::Line, {position, to});
          position = to;
          break;
        }
        case EMR_POLYLINE:
          shape(TShape::Line, points(24));
          break;
        case EMR_POLYGON:
          shape(TShape::Polygon, points(24));
          break;
        case EMR_POLYPOLYLINE: {
          // Each polyline of the record is a line of its own, as separate Polyline calls record.
          const DWORD polys = At<DWORD>(bytes, at + 24);
          size_t point = at + 32 + 4 * size_t(polys);
          for (DWORD k = 0; k < polys; ++k) {
            std::vector<TPoint> p;
            for (DWORD i = 0; i < At<DWORD>(bytes, at + 32 + 4 * k); ++i, point += 8)
              p.push_back(TPoint{At<int32_t>(bytes, point), At<int32_t>(bytes, point + 4)});
            shape(TShape::Line, p);
          }
          break;
        }
        case EMR_ELLIPSE:
          shape(TShape::Ellipse, box());
          break;
        case EMR_RECTANGLE:
          shape(TShape::Rectangle, box());
          break;
        // The destination's corner is at 24 and its extent at 32. The Fill keeps the corner and
        // the corner opposite, which lies outside the area.
        case EMR_BITBLT: {
          const int32_t x = At<int32_t>(bytes, at + 24), y = At<int32_t>(bytes, at + 28);
          shape(TShape::Fill, {TPoint{x, y}, TPoint{x + At<int32_t>(bytes, at + 32), y + At<int32_t>(bytes, at + 36)}});
          break;
        }
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW: {
          // The text's fields start at 36. The string and advance offsets count from the record's
          // start, and each 16-bit unit of a wide text is cut to its low byte.
          TShape* s = shape(TShape::Text, {TPoint{At<int32_t>(bytes, at + 36), At<int32_t>(bytes, at + 40)}});
          const DWORD count = At<DWORD>(bytes, at + 44), offset = At<DWORD>(bytes, at + 48);
          s->Options = At<DWORD>(bytes, at + 52);
          s->Clip = TRect{At<int32_t>(bytes, at + 56), At<int32_t>(bytes, at + 60), At<int32_t>(bytes, at + 64),
                          At<int32_t>(bytes, at + 68)};
          const DWORD dx = At<DWORD>(bytes, at + 72);
          for (DWORD i = 0; i < count; ++i) {
            s->Chars += type == EMR_EXTTEXTOUTA ? char(bytes[at + offset + i])
                                                : char(At<uint16_t>(bytes, at + offset + 2 * i));
            // An advance offset of 0 means the record holds no advances, and Advances stays empty.
            if (dx) s->Advances.push_back(At<int32_t>(bytes, at + dx + 4 * i));
          }
          break;
        }
        default:
          break;
      }
      at += size;
    }
  }

  // Declared before canvas_, so it outlives the canvas that draws into it.
  TMetafile metafile_;
  std::unique_ptr<TMetafileCanvas> canvas_;
  std::vector<TShape> shapes_;
};

}  // namespace pl_test
