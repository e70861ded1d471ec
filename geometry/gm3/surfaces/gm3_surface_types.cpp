/*
 * Gives points, offset points and bounding boxes of surfaces of several kinds through one set of
 * calls, chosen by a type code and an object number. Callers open a surface, ask for points at (u,
 * v) and close it; grids go through the surface cache, the bounded plane through Gm3CurrentPlane,
 * and the other kinds are read from the object store when asked. Positive offsets given to
 * Gm3SurfaceDerivsByType run against the surface normal, which is why it passes them on negated. A
 * surface that cannot be read leaves the caller's outputs as they were, so these should be set
 * beforehand where that can happen.
 */
#include "geometry/gm3/surfaces/gm3_surface_types.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "core/real48.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "runtime/io/gps_file.h"

namespace kv {

// The bounded plane loaded last, shared by the point and box routines. It is matched by number
// alone, so it must be cleared when the store behind the numbers changes.
TGm3CurrentPlane Gm3CurrentPlane;

namespace {

// Points are row vectors: rows 0 to 2 of the matrix are the images of the axes and row 3 is the
// origin. The local point (0, 0, 5) lands five times row 2 away from row 3.
void Placed(const TMat4& m, double x, double y, double z, double p[3]) {
  for (int k = 0; k < 3; ++k) p[k] = x * m[0][k] + y * m[1][k] + z * m[2][k] + m[3][k];
}

// Per axis the centre's coordinates widened by r.
void Around(const double c[3], double r, double lo[3], double hi[3]) {
  for (int k = 0; k < 3; ++k) lo[k] = c[k] - r, hi[k] = c[k] + r;
}

// The range test comes before the cast to 16 bits, where 65537 would turn into 1 and read another
// object.
template <class Record>
bool Read(int32_t kind, int32_t number, Record& r) {
  return number >= 1 && number <= 65535 && Gm3GetPrimitive(kind, static_cast<uint16_t>(number), r);
}

// The primitive point routines with the offset as a 6-byte real.
void PrimitivePoint(uint8_t type, int32_t number, double p[3], double u, double v, double d) {
  const auto n = static_cast<uint16_t>(number);
  // The parameters are rounded to 6-byte reals as well, so the results agree with callers that
  // carry them in that form. An unknown type leaves p unwritten.
  d = Through48(d), u = Through48(u), v = Through48(v);
  switch (type) {
    case gm3surface::Cylinder: Gm3CylinderPoint(n, p, d, u, v); break;
    case gm3surface::Cone: Gm3ConePoint(n, p, d, u, v); break;
    case gm3surface::Hemisphere: Gm3HemispherePoint(n, p, d, u, v); break;
    case gm3surface::Torus: Gm3TorusPoint(n, p, d, u, v); break;
    case gm3surface::Sphere: Gm3SpherePoint(n, p, d, u, v); break;
    default: break;
  }
}

}  // namespace

// Returns at once when the plane is already current. The new one is built in a local and assigned
// at the end, so a number that does not exist leaves the current plane intact.
bool Gm3LoadBoundedPlane(int32_t number) {
  if (number == Gm3CurrentPlane.Number && number != 0) return true;
  if (!Gm3ObjectExists(gm3kind::BoundedPlane, number)) return false;
  uint8_t record[233] = {};
  Gm3GetObject(gm3kind::BoundedPlane, static_cast<uint16_t>(number), record);
  TGm3CurrentPlane c;
  c.Number = number;
  // The four corner coordinates fill the last 32 bytes of the record, from an odd offset, hence
  // the byte copies.
  std::memcpy(&c.X1, record + 201, 8);
  std::memcpy(&c.Y1, record + 209, 8);
  std::memcpy(&c.X2, record + 217, 8);
  std::memcpy(&c.Y2, record + 225, 8);
  Gm3ObjectMatrix(number, c.Matrix, false);
  Gm3CurrentPlane = c;
  return true;
}

void Gm3BoundedPlanePoint(int32_t number, double p[3], double u, double v, double offset) {
  if (!Gm3LoadBoundedPlane(number)) return;
  const TGm3CurrentPlane& c = Gm3CurrentPlane;
  // x follows v and y follows u.
  Placed(c.Matrix, c.X1 + (c.X2 - c.X1) * v, c.Y1 + (c.Y2 - c.Y1) * u, 0, p);
  // The offset runs along row 2 of the matrix, the plane's own z axis, and is not normalised: it
  // is a true distance only when that row has unit length.
  if (std::abs(offset) > 1e-7)
    for (int k = 0; k < 3; ++k) p[k] += offset * c.Matrix[2][k];
}

void Gm3ProfileSurfacePoint(int32_t number, double p[3], double u, double v, double offset) {
  if (!Gm3ObjectExists(gm3kind::SweptSurface, number)) return;
  alignas(8) TGm3ProfileSurfaceRecord r{};
  Gm3GetObject(gm3kind::SweptSurface, static_cast<uint16_t>(number), &r);
  if (r.Last <= r.First) return;
  // On an extruded surface u runs along the sweep and v along the profile. After the swap the code
  // below can take u as the profile and v as the sweep for both types.
  if (r.Type == gm3surface::Extruded) std::swap(u, v);
  const double sweep = v * r.Sweep;
  // The profile parameter is spread evenly over the spans, whatever their lengths. With First =
  // 10, Last = 14 and u = 0.6, f is 2.4: the point lies 0.4 of the way from element 12 to element
  // 13.
  const double f = u * (r.Last - r.First);
  int32_t i = static_cast<int32_t>(f);
  double t = f - i;
  int32_t e = r.First + i;
  // At u = 1 the element would be Last, which has no successor in the profile; the end of the last
  // span is taken instead.
  if (e >= r.Last) t = 1, e = r.Last - 1;
  TGpsElement a{}, b{};
  GpsReadElement(a, e);
  GpsReadElement(b, e + 1);
  double px = a.X + t * (b.X - a.X), py = a.Y + t * (b.Y - a.Y);
  // Close to a profile point its stored coordinates are used unchanged, so that adjoining spans
  // give exactly the same point there.
  if (t < 1e-7) px = a.X, py = a.Y;
  if (1 - t < 1e-7) px = b.X, py = b.Y;
  if (std::abs(offset) > 1e-7) {
    // The offset direction is the span turned to its right: a span along +x gives (0, -1). A span
    // of no length has no direction and stays without offset.
    const double nx = b.Y - a.Y, ny = -(b.X - a.X), l = std::hypot(nx, ny);
    if (l > 0) px += offset * nx / l, py += offset * ny / l;
  }
  TMat4 m;
  std::memcpy(&m, &r.Placement, sizeof m);  // at offset 17 of the packed record
  // A revolved profile has x as the radius and y as the height on the axis, with the sweep as an
  // angle in radians. An extruded one stays in its plane and is raised by the sweep.
  if (r.Type == gm3surface::Revolved) Placed(m, px * std::cos(sweep), px * std::sin(sweep), py, p);
  else Placed(m, px, py, sweep, p);
}

// Only a grid takes a cache slot and needs the matching close. For the types that need no opening
// the answer is true without a look whether the object exists.
bool Gm3OpenSurfaceByType(uint8_t type, int32_t number) {
  if (type == gm3surface::BoundedPlane) return Gm3LoadBoundedPlane(number);
  if (type == gm3surface::Grid) return Gm3SurfaceOpen(number);
  return true;
}

void Gm3CloseSurfaceByType(uint8_t type, int32_t number) {
  if (type == gm3surface::Grid) Gm3SurfaceClose(number);
}

void Gm3SurfacePointByType(uint8_t type, int32_t number, double p[3], double u, double v) {
  Gm3SurfaceDerivsByType(type, number, p, u, v, 0);
}

void Gm3SurfaceDerivsByType(uint8_t type, int32_t number, double p[3], double u, double v, double d) {
  switch (type) {
    case gm3surface::BoundedPlane: Gm3BoundedPlanePoint(number, p, u, v, -d); break;
    case gm3surface::Revolved:
    case gm3surface::Extruded: Gm3ProfileSurfacePoint(number, p, u, v, -d); break;
    case gm3surface::Grid: {
      // Without an offset no normal is needed, so the point is found even where the grid has none.
      if (d == 0) {
        double q[4];
        int32_t columns = 0, rows = 0;
        if (!Gm3SurfaceGridSize(number, columns, rows)) return;  // not open: nothing written
        Gm3SurfacePointAt(number, q, u, v);
        p[0] = q[0], p[1] = q[1], p[2] = q[2];
        break;
      }
      TGm3SurfaceSample s{};
      if (Gm3SurfaceDerivsAt(number, s, 0, u, v) == TGm3SurfaceStatus::NotOpen) return;
      // The sample holds just x and y of the normal, so all three components are taken from the
      // cache's last normal, which the call above has set.
      const double* n = Gm3CurrentNormal;
      p[0] = s.X - d * n[0], p[1] = s.Y - d * n[1], p[2] = s.Z - d * n[2];
      break;
    }
    default: PrimitivePoint(type, number, p, u, v, -d); break;
  }
}

void Gm3SurfaceBoxByType(uint8_t type, int32_t number, double lo[3], double hi[3]) {
  switch (type) {
    case gm3surface::BoundedPlane: {
      if (!Gm3LoadBoundedPlane(number)) return;
      const TGm3CurrentPlane& c = Gm3CurrentPlane;
      double a[3], b[3];
      Placed(c.Matrix, c.X1, c.Y1, 0, a);
      Placed(c.Matrix, c.X2, c.Y2, 0, b);
      for (int k = 0; k < 3; ++k) lo[k] = std::min(a[k], b[k]), hi[k] = std::max(a[k], b[k]);
      return;
    }
    case gm3surface::Cylinder: {
      alignas(8) TGm3CylinderRecord r{};
      if (!Read(gm3kind::Cylinder, number, r)) return;
      double a[3], b[3];
      Placed(r.Frame, 0, 0, 0, a);
      Placed(r.Frame, 0, 0, r.H, b);
      // The axis ends are widened by the full radius on every axis, which encloses the cylinder in
      // any position but not tightly: upright at the origin with R = 2 and H = 5, z runs from -2
      // to 7.
      for (int k = 0; k < 3; ++k) lo[k] = std::min(a[k], b[k]) - r.R, hi[k] = std::max(a[k], b[k]) + r.R;
      return;
    }
    case gm3surface::Cone: {
      alignas(8) TGm3ConeRecord r{};
      if (!Read(gm3kind::Cone, number, r)) return;
      double a[3], b[3];
      Placed(r.Frame, 0, 0, 0, a);
      Placed(r.Frame, 0, 0, r.H, b);
      for (int k = 0; k < 3; ++k)
        lo[k] = std::min(a[k] - r.R1, b[k] - r.R2), hi[k] = std::max(a[k] + r.R1, b[k] + r.R2);
      return;
    }
    case gm3surface::Hemisphere: {
      alignas(8) TGm3HemisphereRecord r{};
      if (!Read(gm3kind::Hemisphere, number, r)) return;
      double c[3];
      Placed(r.Frame, 0, 0, 0, c);
      // The box of the whole sphere is used, whichever way the half faces.
      return Around(c, r.R, lo, hi);
    }
    case gm3surface::Sphere: {
      alignas(8) TGm3SphereRecord r{};
      if (!Read(gm3kind::Sphere, number, r)) return;
      const double c[3] = {r.Frame[3][0], r.Frame[3][1], r.Frame[3][2]};
      return Around(c, r.R, lo, hi);
    }
    case gm3surface::Torus: {
      alignas(8) TGm3TorusRecord r{};
      if (!Read(gm3kind::Torus, number, r)) return;
      double c[3];
      Placed(r.Frame, 0, 0, 0, c);
      // No point of the torus is farther from its centre than the sum of the two radii.
      return Around(c, r.A + r.B, lo, hi);
    }
    case gm3surface::Revolved:
    case gm3surface::Extruded: {
      if (!Gm3ObjectExists(gm3kind::SweptSurface, number)) return;
      alignas(8) TGm3ProfileSurfaceRecord r{};
      Gm3GetObject(gm3kind::SweptSurface, static_cast<uint16_t>(number), &r);
      TMat4 m;
      std::memcpy(&m, &r.Placement, sizeof m);
      // All eight corners of the stored box are placed, as a rotation can bring any of them to the
      // outside. The bits of `corner` choose the side: 5 takes x and z from BoxB and y from BoxA.
      for (int corner = 0; corner < 8; ++corner) {
        double p[3];
        Placed(m, corner & 1 ? r.BoxB[0] : r.BoxA[0], corner & 2 ? r.BoxB[1] : r.BoxA[1],
               corner & 4 ? r.BoxB[2] : r.BoxA[2], p);
        for (int k = 0; k < 3; ++k) {
          if (corner == 0) lo[k] = hi[k] = p[k];
          else if (p[k] < lo[k]) lo[k] = p[k];
          else if (p[k] > hi[k]) hi[k] = p[k];
        }
      }
      return;
    }
    case gm3surface::Grid:
      // The limit also protects the cast to 8 bits, where 257 would become surface 1.
      if (number < 1 || number > kGm3SurfaceCount) return;
      return Gm3SurfaceBox(static_cast<uint8_t>(number), lo, hi);
    default: return;
  }
}

// The intervals are ordered so that s1 is the later start. For 0 to 5 and 3 to 8 the result is 3
// to 5; meeting at a single value counts as overlap. Without one, start and end hold the later
// interval, so `overlap` must be checked first. Each interval is expected with its start not above
// its end.
void Gm3IntervalOverlap(double& start, double& end, bool& overlap, double s1, double e1, double s2, double e2) {
  if (s2 > s1) std::swap(s1, s2), std::swap(e1, e2);
  start = s1, end = e1, overlap = false;
  if (s1 <= e2) {
    overlap = true;
    if (e1 > e2) end = e2;
  }
}

}  // namespace kv
