// Surface iso lines as straight segments between surface points, to the screen or into the
// drawing base.
#include <cmath>
#include <cstdint>

#include "core/view3d.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"

namespace kv {

bool Gm3LinesToBase = false;

namespace {

struct TPoint {
  double P[3];
};

void Segment(const TPoint& a, const TPoint& b) {
  if (Gm3LinesToBase) {
    if (Gm3NcServices.BaseSegment3D)
      Gm3NcServices.BaseSegment3D(a.P[0], a.P[1], a.P[2], b.P[0], b.P[1], b.P[2]);
  } else {
    View3DLine(a.P[0], a.P[1], a.P[2], b.P[0], b.P[1], b.P[2]);
  }
}

class TSurfacePoints {
 public:
  TSurfacePoints(uint8_t type, int32_t number) : type_(type), number_(number) {}
  TPoint At(double u, double v) const {
    TPoint p{};
    Gm3SurfacePointByType(type_, number_, p.P, u, v);
    return p;
  }

 private:
  uint8_t type_;
  int32_t number_;
};

// One iso line of a node between a and b: its grid points from `start` on at `step`, a point
// just above a dropped, the end always reached.
template <class At>
void SpanLine(At at, double a, double b, double start, double step) {
  TPoint p = at(a);
  double g = start + (std::trunc((a - start) / step) + 1) * step;
  if (g - a < 1e-7) g += step;
  while (g <= b) {
    const TPoint q = at(g);
    Segment(p, q);
    p = q;
    g += step;
  }
  Segment(p, at(b));
}

}  // namespace

void Gm3SurfaceIsoToBase(uint8_t type, int32_t number, int32_t uSteps, int32_t vSteps) {
  const TSurfacePoints s(type, number);
  const double du = 1.0 / uSteps, dv = 1.0 / vSteps;
  double u = 0;
  TPoint p = s.At(0, 0);
  for (int32_t i = 1; i <= uSteps; ++i) {
    const TPoint prev = p;
    u += du;
    p = s.At(u, 0);
    Segment(prev, p);
  }
  double v = dv;
  for (int32_t k = 1; k <= vSteps; ++k) {
    p = s.At(0, v);
    Segment(s.At(0, v - dv), p);
    u = du;
    for (int32_t j = 1; j <= uSteps; ++j) {
      const TPoint prev = p;
      p = s.At(u, v);
      Segment(prev, p);
      Segment(s.At(u, v - dv), p);
      u += du;
    }
    v += dv;
  }
}

void Gm3CellsToBase(uint8_t type, int32_t number, int32_t cell, int32_t uSteps, int32_t vSteps) {
  const TSurfacePoints s(type, number);
  const double du = 1.0 / uSteps, dv = 1.0 / vSteps;
  Gm3MeshGuard(0, [&] {
    TGm3MeshHeap& mesh = Gm3Mesh();
    const TGm3MeshCell c = mesh.Get<TGm3MeshCell>(gm3mesh::Cell, cell);
    const double uStart = c.UMin, vStart = c.VMin;
    double v = vStart;
    for (int32_t k = 0; k <= vSteps; ++k) {
      for (int32_t n = c.FirstNode; n <= c.LastNode; ++n) {
        const TGm3MeshNode node = mesh.Get<TGm3MeshNode>(gm3mesh::Node, n);
        // A line on the border of two nodes belongs to the upper one.
        if (!(v > node.VLow - 1e-8 && v < node.VHigh - 2e-8)) continue;
        double a = 0, b = 0;
        if (!Gm3MeshNodeSpanU(node, a, b, v) || a > b) continue;
        SpanLine([&](double u) { return s.At(u, v); }, a, b, uStart, du);
      }
      v += dv;
    }
    double u = uStart;
    for (int32_t k = 0; k <= uSteps; ++k) {
      for (int32_t n = c.FirstNode; n <= c.LastNode; ++n) {
        const TGm3MeshNode node = mesh.Get<TGm3MeshNode>(gm3mesh::Node, n);
        if (!(u >= node.ULow && u <= node.UHigh)) continue;
        double a = 0, b = 0;
        if (!Gm3MeshNodeSpanV(node, a, b, u) || a > b) continue;  // a miss: low above high
        SpanLine([&](double g) { return s.At(u, g); }, a, b, vStart, dv);
      }
      u += du;
    }
    return 0;
  });
}

}  // namespace kv
