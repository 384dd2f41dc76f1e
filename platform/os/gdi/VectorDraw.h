// The drawing calls of vector DCs: what each call would paint, handed to the DC's sink as shapes,
// glyph runs and images (Vector.cpp).  Internal to the gdi folder; points and boxes are device
// coordinates, already mapped.
#pragma once

#include "platform/os/gdi/Font.h"
#include "platform/os/gdi/Raster.h"

namespace gdi {

inline IVectorSink* Vec(DCObj* dc) { return dc->vector; }

// A line or outline through device points with the current pen.
void VectorPenPath(DCObj* dc, const std::vector<POINT>& pts, bool closed);
// Polygons: filled with the current brush in the polygon fill mode, outlined with the pen.
void VectorPolygons(DCObj* dc, const std::vector<POINT>& pts, const INT* counts, int polyCount);
enum class VectorShapeKind { Rect, Ellipse, RoundRect };
// A box figure (right and bottom exclusive) as Rectangle, Ellipse and RoundRect draw it.
void VectorShape(DCObj* dc, RECT box, VectorShapeKind kind, int cornerW, int cornerH);
enum class VectorArcKind { Arc, Pie, Chord };
void VectorArc(DCObj* dc, RECT box, POINT start, POINT end, VectorArcKind kind);
// A rectangle or region filled with a brush (nullptr: the plain colour black) mixed by rop2.
void VectorFillRect(DCObj* dc, const RECT& box, const BrushObj* brush, int rop2);
void VectorFillRegion(DCObj* dc, const Region& region, const BrushObj* brush, int rop2);
// A text run as TextOutImpl lays it out: glyph origins along (ux, uy) from the base point, the
// device advances, optional clip and opaque rectangles.
struct VectorTextRun {
  RealFont* font;
  const std::u32string* text;
  const std::vector<int>* advances;
  double bx, by, ux, uy;
  int total;
  const RECT* clip;    // ETO_CLIPPED
  const RECT* opaque;  // ETO_OPAQUE
};
void VectorText(DCObj* dc, const VectorTextRun& run);
// Source pixels (0xAARRGGBB, w x h) drawn into the device rectangle from a to b.
struct VectorPixels {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  bool alpha = false;  // premultiplied alpha in use
  double opacity = 1;
};
void VectorImage(DCObj* dc, VectorPixels& image, POINT a, POINT b, unsigned rop3);

}  // namespace gdi
