/*
 * Walks the picture from the top row down and turns visible polygon numbers into outline pixels.
 * Triangles come off the sorted stack and covers off their array when the walk reaches their top
 * rows, and stay in lists of active scanners until they are done. In each row these compete by
 * depth in the shared TKgmIdBuffer, then EmitRow compares the numbers with the row above and sends
 * runs to the sink. Only after that may the rows be swapped and cleared.
 */
#include "geometry/solids/render/hidden_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>

namespace kv {

TKgmIdBuffer::TKgmIdBuffer(const TGm3ShadeView& view)
    : Columns(view.MaxX + 1),
      LastColumn(view.MaxX),
      RowBytes(4 * static_cast<std::size_t>(view.MaxX) + 4),
      DepthRow(static_cast<std::size_t>(Columns), 0),
      IdRow(static_cast<std::size_t>(Columns), 0),
      PrevIdRow(static_cast<std::size_t>(Columns), 0) {}

TKgmIdRaster::TKgmIdRaster(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmIdBuffer& ids,
                           const TKgmPolygonItem& p)
    : TKgmTriangleWalk(setup, view, 1), Id(p.Number), ids(ids) {
  const std::int16_t v[3][3] = {{p.V[0].X, p.V[0].Y, p.V[0].Depth},
                                {p.V[1].X, p.V[1].Y, p.V[1].Depth},
                                {p.V[2].X, p.V[2].Y, p.V[2].Depth}};
  // SetTriangle reads x, y and then one value per gradient, here the depth alone.
  SetTriangle(v[0], v[1], v[2]);
}

void TKgmIdRaster::Span(int x1, int y, int x2) {
  TKgmGradient& g = Grad[0];
  KgmGradientMoveTo(g, x1, y);
  std::int32_t value = g.Value;
  for (int x = x1; x <= x2; ++x) {
    // A larger value is nearer. The row starts at 0, so depths of 0 or less never show, and at
    // equal depth the first writer keeps the pixel.
    if (ids.DepthRow[static_cast<std::size_t>(x)] < value) {
      ids.DepthRow[static_cast<std::size_t>(x)] = value;
      ids.IdRow[static_cast<std::size_t>(x)] = Id;
    }
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + g.DADX);
  }
}

TKgmIdPerspRaster::TKgmIdPerspRaster(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmIdBuffer& ids,
                                     const TKgmPlaneItem& p)
    : TKgmTriangleWalk(setup, view, 0), Id(p.Number), ids(ids) {
  // One pixel-to-plane map with the shaded perspective pictures, so both agree.
  const TKgmPixelPlaneMap map(setup);
  // Folds the face plane into pixel terms, so that w = x * PA + y * PB + PC and the depth is PD /
  // w. No gradients are needed, hence TriangleInit instead of SetTriangle.
  PA = static_cast<float>(p.Plane[0] * map.ScaleX);
  PB = static_cast<float>(p.Plane[1] * map.ScaleY);
  PC = static_cast<float>(setup.Perspective.Near * p.Plane[2] + p.Plane[0] * map.OffsetX + p.Plane[1] * map.OffsetY);
  PD = static_cast<float>(p.Plane[3]);
  TriangleInit(p.V[0].X, p.V[0].Y, p.V[1].X, p.V[1].Y, p.V[2].X, p.V[2].Y);
}

void TKgmIdPerspRaster::Span(int x1, int y, int x2) {
  const double minDepth = Real48Decode(view.MinDepth);
  float w = x1 * PA + y * PB + PC;
  for (int x = x1; x <= x2; ++x, w += PA) {
    const double d = std::round((PD / w - minDepth) * ids.IdDepthScale);
    // Clamped before the cast, because a w near 0 can push the quotient beyond 32 bits.
    const std::int32_t depth = static_cast<std::int32_t>(std::clamp(d, -2147483647.0, 2147483647.0));
    if (ids.DepthRow[static_cast<std::size_t>(x)] < depth) {
      ids.DepthRow[static_cast<std::size_t>(x)] = depth;
      ids.IdRow[static_cast<std::size_t>(x)] = Id;
    }
  }
}

namespace {

void EmitRow(const TGm3ShadeView& view, const TKgmIdBuffer& ids, int y, TKgmLineSink& sink) {
  // The first row of the view only serves as the row above for the next one.
  if (y <= view.MinY) return;
  const int first = std::max(static_cast<int>(view.MinX), 0);
  int runStart = -1;
  for (int x = first; x <= view.MaxX; ++x) {
    const std::int32_t id = ids.IdRow[static_cast<std::size_t>(x)];
    // With zeros above, the row 0 5 5 0 0 marks columns 1 and 2 against the row above and column 3
    // against its left neighbour. The call is then PixelLineRaw(1, y, 4, y), whose end point stays
    // undrawn.
    const bool outline = id != ids.PrevIdRow[static_cast<std::size_t>(x)] ||
                         (x > first && id != ids.IdRow[static_cast<std::size_t>(x) - 1]);
    if (outline && runStart < 0) runStart = x;
    if (!outline && runStart >= 0) {
      sink.PixelLineRaw(runStart, y, x, y);
      runStart = -1;
    }
  }
  if (runStart >= 0) sink.PixelLineRaw(runStart, y, view.MaxX + 1, y);
}

template <class Item, class Raster, class Stack>
void Run(const TKgmViewSetup& setup, const TGm3ShadeView& view, Stack& polygons, TKgmCoverArr* covers,
         TKgmLineSink& sink) {
  const bool anyCovers = covers != nullptr && covers->CoverCount() > 0;
  if ((polygons.Empty && !anyCovers) || view.MaxX < 0) return;
  if (!polygons.Empty) polygons.Sort();
  if (anyCovers) covers->Sort();
  TKgmIdBuffer ids(view);
  ids.IdDepthScale = Real48Decode(view.DepthScale) * 1000;
  bool pending = false;
  Item next{};
  // Holds one triangle ahead, so its top row can be compared with y before it joins. This relies
  // on Pop giving triangles by rising V[0].Y.
  auto take = [&] {
    const void* p = polygons.Pop();
    pending = p != nullptr;
    if (pending) std::memcpy(&next, p, sizeof next);
  };
  take();
  int coverRow = anyCovers ? covers->NextTopRow() : 32000;
  auto coversLeft = [&] { return covers != nullptr && covers->CoverCount() > 0; };
  std::list<Raster> active;
  std::list<std::unique_ptr<TKgmCoverScan>> scans;
  int y = std::min(pending ? static_cast<int>(next.V[0].Y) : 32000, coverRow);
  for (;;) {
    while (pending && next.V[0].Y <= y) {
      active.emplace_back(setup, view, ids, next);
      // Triangles outside the window or without area are done on construction.
      if (active.back().Done) active.pop_back();
      take();
    }
    // A raster draws its own row, EdgeA.Y, and not y. The two agree only if it enters at its top
    // row and steps once in each turn.
    for (auto it = active.begin(); it != active.end();) {
      it->NextLine();
      it = it->Done ? active.erase(it) : std::next(it);
    }
    while (coversLeft() && coverRow <= y) {
      scans.push_back(covers->PopScan(setup, view, ids));
      coverRow = covers->NextTopRow();
    }
    for (auto it = scans.begin(); it != scans.end();) {
      (*it)->Row(y);
      it = (*it)->Finished ? scans.erase(it) : std::next(it);
    }
    EmitRow(view, ids, y, sink);
    ++y;
    if (y > view.MaxY) break;
    // The finished row becomes the row above; the other one is reused, with number 0 for
    // background.
    std::swap(ids.IdRow, ids.PrevIdRow);
    std::fill(ids.DepthRow.begin(), ids.DepthRow.end(), 0);
    std::fill(ids.IdRow.begin(), ids.IdRow.end(), 0);
    if (!pending && active.empty() && !coversLeft() && scans.empty()) {
      // The row below the last one drawn closes the outlines at their bottom.
      EmitRow(view, ids, y, sink);
      break;
    }
  }
}

}  // namespace

void KgmHiddenLineRender(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmPolygonStack& polygons,
                         TKgmCoverArr* covers, TKgmLineSink& sink) {
  Run<TKgmPolygonItem, TKgmIdRaster>(setup, view, polygons, covers, sink);
}

void KgmHiddenLineRender(const TKgmViewSetup& setup, const TGm3ShadeView& view, TKgmPlaneStack& polygons,
                         TKgmCoverArr* covers, TKgmLineSink& sink) {
  Run<TKgmPlaneItem, TKgmIdPerspRaster>(setup, view, polygons, covers, sink);
}

}  // namespace kv
