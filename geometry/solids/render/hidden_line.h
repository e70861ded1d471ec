#pragma once
// The hidden-line picture without line geometry: every triangle is rasterised row by row into
// a buffer of polygon numbers, and a pixel is drawn wherever the visible polygon changes
// against the pixel above or the pixel to the left. Triangles of one face share a number, so
// the lines inside a face vanish.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/solids/render/polygon_scan.h"
#include "geometry/solids/render/raster.h"
#include "geometry/solids/render/record_stack.h"

namespace kv {

// Where the outline goes: the window's raw pixel line, its last point not drawn.
class TKgmLineSink {
 public:
  virtual ~TKgmLineSink() = default;
  virtual void PixelLineRaw(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
};

// The rows of one hidden-line pass: depth and polygon number per column of the current row and
// the numbers of the row above. Columns 0 .. MaxX of the shading view, sized in 32 bits.
struct TKgmIdBuffer {
  explicit TKgmIdBuffer(const TGm3ShadeView& view);
  std::int32_t Columns, LastColumn;
  std::size_t RowBytes;
  std::vector<std::int32_t> DepthRow, IdRow, PrevIdRow;
  // Perspective view: the shading view's depth scale × 1000.
  double IdDepthScale = 0;
};

// A triangle writing its number where it is nearer than what the row holds.
class TKgmIdRaster : public TKgmTriangleWalk {
 public:
  TKgmIdRaster(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmIdBuffer& ids, const TKgmPolygonItem& polygon);
  std::int32_t Id;

 protected:
  void Span(int x1, int y, int x2) override;
  bool IncludesMinX() const override { return true; }
  TKgmIdBuffer& ids;
};

// The perspective kind: depth from the face plane.
class TKgmIdPerspRaster : public TKgmTriangleWalk {
 public:
  TKgmIdPerspRaster(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmIdBuffer& ids, const TKgmPlaneItem& polygon);
  std::int32_t Id;
  float PA, PB, PC, PD;

 protected:
  void Span(int x1, int y, int x2) override;
  bool IncludesMinX() const override { return true; }
  TKgmIdBuffer& ids;
};

// Draws the outline of the triangles on the stack and of the covers (both of which the pass
// empties) into the sink; covers may be null.
void KgmHiddenLineRender(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmPolygonStack& polygons,
                         TKgmCoverArr* covers, TKgmLineSink& sink);
void KgmHiddenLineRender(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmPlaneStack& polygons,
                         TKgmCoverArr* covers, TKgmLineSink& sink);

}  // namespace kv
