// Surface iso lines as straight segments between surface points, to the screen or into the
// drawing base.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/statements/gm3_show.h"
#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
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

// The points of an open surface. A primitive's record is read once, as opening it means:
// the evaluation by type would read it from the store for every point.
class TSurfacePoints {
 public:
  TSurfacePoints(uint8_t type, int32_t number) : type_(type), number_(number) {
    const auto n = static_cast<uint16_t>(number);
    switch (type) {
      case gm3surface::Cylinder: own_ = Gm3GetPrimitive(gm3kind::Cylinder, n, cylinder_); break;
      case gm3surface::Cone: own_ = Gm3GetPrimitive(gm3kind::Cone, n, cone_); break;
      case gm3surface::Hemisphere: own_ = Gm3GetPrimitive(gm3kind::Hemisphere, n, hemisphere_); break;
      case gm3surface::Torus: own_ = Gm3GetPrimitive(gm3kind::Torus, n, torus_); break;
      case gm3surface::Sphere: own_ = Gm3GetPrimitive(gm3kind::Sphere, n, sphere_); break;
      default: break;
    }
  }
  TPoint At(double u, double v) const {
    TPoint p{};
    if (!own_) {
      Gm3SurfacePointByType(type_, number_, p.P, u, v);
      return p;
    }
    // As the evaluation by type takes them: parameters as 6-byte reals, no offset.
    u = Through48(u), v = Through48(v);
    switch (type_) {
      case gm3surface::Cylinder: Gm3CylinderPointOf(cylinder_, p.P, 0, u, v); break;
      case gm3surface::Cone: Gm3ConePointOf(cone_, p.P, 0, u, v); break;
      case gm3surface::Hemisphere: Gm3HemispherePointOf(hemisphere_, p.P, 0, u, v); break;
      case gm3surface::Torus: Gm3TorusPointOf(torus_, p.P, 0, u, v); break;
      default: Gm3SpherePointOf(sphere_, p.P, 0, u, v); break;
    }
    return p;
  }

 private:
  uint8_t type_;
  int32_t number_;
  bool own_ = false;
  alignas(8) TGm3CylinderRecord cylinder_{};
  alignas(8) TGm3ConeRecord cone_{};
  alignas(8) TGm3HemisphereRecord hemisphere_{};
  alignas(8) TGm3TorusRecord torus_{};
  alignas(8) TGm3SphereRecord sphere_{};
};

// The window point of a world point as the view's parallel projection gives it.
void ProjectParallel(const double p[3], double& x, double& y) {
  const TMat4& m = View3DMatrix;
  x = p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0] + m[3][0];
  y = p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1] + m[3][1];
}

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
  // Each net point is evaluated (and projected) once: the row below is kept for the rungs.
  // In parallel projection a segment's ends are projected as the view's line would project
  // them, so the points are projected once too.
  const bool projectOnce = !Gm3LinesToBase && !View3DPerspective;
  struct TNetPoint {
    TPoint Point;
    double X = 0, Y = 0;
  };
  auto at = [&](double u, double v) {
    TNetPoint n{s.At(u, v)};
    if (projectOnce) ProjectParallel(n.Point.P, n.X, n.Y);
    return n;
  };
  auto segment = [&](const TNetPoint& a, const TNetPoint& b) {
    if (!projectOnce) Segment(a.Point, b.Point);
    else if (LineOutputProc) LineOutputProc(a.X, a.Y, b.X, b.Y);
  };
  std::vector<TNetPoint> below(static_cast<size_t>(uSteps) + 1);
  double u = 0;
  below[0] = at(0, 0);
  for (int32_t i = 1; i <= uSteps; ++i) {
    u += du;
    below[static_cast<size_t>(i)] = at(u, 0);
    segment(below[static_cast<size_t>(i) - 1], below[static_cast<size_t>(i)]);
  }
  double v = dv;
  for (int32_t k = 1; k <= vSteps; ++k) {
    TNetPoint p = at(0, v);
    segment(below[0], p);
    TNetPoint left = p;
    below[0] = p;
    u = du;
    for (int32_t j = 1; j <= uSteps; ++j) {
      p = at(u, v);
      segment(left, p);
      segment(below[static_cast<size_t>(j)], p);
      below[static_cast<size_t>(j)] = p;
      left = p;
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
