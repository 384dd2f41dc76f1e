// Vector device contexts: a DC whose drawing calls become shapes, glyph runs and images handed to
// a sink (a PDF writer, say) instead of pixels.  Mapping modes, objects, saved states and clip
// regions work as on any DC; the sink sees device coordinates only (pixels of the device, x right,
// y down), so it needs to know nothing of the drawing interface.
//
// What a vector target cannot express is drawn as near as paper allows: a pen or brush mix that
// reads the destination (ROP2 and ROP3 codes) becomes a blend mode (AND multiplies, OR screens,
// XOR takes the difference) or, for the rest, the mix's colour over white paper; a flood fill
// has no pixels to look at and draws nothing.
//
// Thread contract: as every DC, the thread that made it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/gdi/Surface.h"

// How a colour or image meets what is already on the page.
enum class TVectorBlend : uint8_t { Normal, Multiply, Screen, Difference };

// A figure as straight and cubic segments, in device pixels.
struct TVectorPath {
  enum Op : uint8_t { Move, Line, Curve, Close };
  std::vector<Op> Ops;
  std::vector<double> Coords;  // x, y per point: one for Move and Line, three for Curve

  bool Empty() const { return Ops.empty(); }
  void MoveTo(double x, double y);
  void LineTo(double x, double y);
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
  void ClosePath() { Ops.push_back(Close); }
  void AddRect(double l, double t, double r, double b);
  // An ellipse in the box, as four cubic arcs (clockwise on the page from its right end).
  void AddEllipse(double l, double t, double r, double b);
};

// Paint for fills and strokes: a colour, or a pattern tiled from the origin.
struct TVectorPaint {
  uint32_t Color = 0;  // 0x00RRGGBB
  // Pattern tiles: 0xAARRGGBB pixels, not premultiplied; empty for a plain colour.
  std::vector<uint32_t> Pattern;
  int PatternWidth = 0, PatternHeight = 0;
  double OriginX = 0, OriginY = 0;
  TVectorBlend Blend = TVectorBlend::Normal;
};

struct TVectorPen {
  double Width = 1;  // device pixels
  enum Cap : uint8_t { Round, Square, Flat } Caps = Round;
  enum Join : uint8_t { RoundJoin, Bevel, Miter } Joins = RoundJoin;
  std::vector<double> Dashes;  // on, off, ... in pixels; empty for solid
  TVectorPaint Paint;
};

// One run of glyphs of one font: the face file the font engine chose, its size, and where each
// glyph's origin falls (its baseline point).
struct TVectorGlyphRun {
  std::string FontFile;
  int FaceIndex = 0;
  bool SynthBold = false, SynthOblique = false;
  double EmX = 16, EmY = 16;  // pixel size across and up
  double Angle = 0;           // radians, counter-clockwise on the page
  std::vector<uint32_t> Glyphs;
  std::vector<double> X, Y;  // glyph origins, device pixels
  std::string Utf8;          // the run's text, for searching and copying
  // Glyph i comes from the bytes [ClusterStart[i], ClusterStart[i + 1]) of Utf8.
  std::vector<uint32_t> ClusterStart;
  uint32_t Color = 0;  // 0x00RRGGBB
  TVectorBlend Blend = TVectorBlend::Normal;
};

// A picture placed on the page: Width x Height pixels 0xAARRGGBB (alpha used when HasAlpha),
// drawn into the device rectangle (X, Y, W, H); negative W or H mirror it.
struct TVectorImage {
  const uint32_t* Pixels = nullptr;
  int Width = 0, Height = 0, Stride = 0;  // stride in pixels
  bool HasAlpha = false;                  // premultiplied when set
  double Opacity = 1;
  double X = 0, Y = 0, W = 0, H = 0;
  TVectorBlend Blend = TVectorBlend::Normal;
};

// Where a vector DC's drawing goes.  Clip boxes are device rectangles (right and bottom exclusive)
// that do not overlap; an empty list with Clipped set lets nothing through.
class IVectorSink {
 public:
  virtual ~IVectorSink() = default;
  virtual void SetClip(bool clipped, const std::vector<RECT>& boxes) = 0;
  virtual void Fill(const TVectorPath& path, bool winding, const TVectorPaint& paint) = 0;
  virtual void Stroke(const TVectorPath& path, const TVectorPen& pen) = 0;
  virtual void Glyphs(const TVectorGlyphRun& run) = 0;
  virtual void Image(const TVectorImage& image) = 0;
};

// Outlines stroked with one pen, gathered for a sink that writes them later: lines that meet end
// to end can become one figure, and closed upright rectangles are handed out as such, so that a
// frame drawn as four lines can be written as one rectangle.
class TStrokeFigures {
 public:
  // Adds the path's figures.  With join set, an open figure of straight lines that starts or ends
  // where one of the last open figures starts or ends continues that one (its line reversed where
  // needed), and a figure that comes back to its start closes.
  void Add(const TVectorPath& path, bool join);
  // Hands out each closed upright rectangle (left, top, right, bottom) and appends every other
  // figure to rest; then holds nothing.
  void Take(TVectorPath& rest, const std::function<void(double, double, double, double)>& rectangle);
  bool Empty() const { return open_.empty() && closed_.empty() && curved_.Empty(); }

 private:
  bool Join(const std::vector<double>& points);
  std::vector<std::vector<double>> open_, closed_;  // straight figures: x, y per point
  TVectorPath curved_;                              // the rest, kept as they came
};

// Drawing far off the page, bounded before it reaches a writer whose numbers have a limited
// range: what lies inside the box is kept as drawn, the rest cut away.  Curves that reach out of
// the box become lines within tolerance (device pixels) where they pass through it.
struct TVectorBox {
  double Left, Top, Right, Bottom;
  bool Holds(const TVectorPath& path) const;
};
// For filling: each figure closed and cut to the box; inside it, every point is covered as by the
// path itself under either fill rule.
TVectorPath BoundFillPath(const TVectorPath& path, const TVectorBox& box, double tolerance);
// For stroking: the pieces inside the box, each with the distance along its figure (along its
// curves, not their chords) at which it starts, so that a dash pattern can go on where it was.
// A closed figure cut elsewhere keeps its corner at its start: without a period its last piece
// runs on into the first there; with a period (a dash pattern's length) the two stay one closed
// figure starting there, as the whole figure's pattern does, joined outside the box by a run as
// long, less whole periods, as what was cut away between them.
struct TVectorPiece {
  TVectorPath Path;
  double Start = 0;
};
std::vector<TVectorPiece> BoundStrokePath(const TVectorPath& path, const TVectorBox& box, double tolerance,
                                          double period = 0);

// A DC of width x height device pixels at the given resolution drawing into sink, which must
// outlive it; DeleteDC frees it.
HDC CreateVectorDC(int width, int height, int dpiX, int dpiY, IVectorSink* sink);
