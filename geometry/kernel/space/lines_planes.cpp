/*
 * Builds lines, planes and frames, returning nothing when the input is too short or too nearly
 * collinear to fix a direction. The three-point frame takes its z from the three-point plane,
 * which in turn ends in the plane through a point and a normal.
 */
#include "geometry/kernel/space/lines_planes.h"

#include <cmath>

namespace kv::space {

std::optional<TLine> LineThrough(TPoint a, TPoint b, const TTolerance& tol) {
  const TVector d = b - a;
  if (Length(d) <= tol.length) return std::nullopt;
  return TLine{a, Unit(d)};
}

std::optional<TPlane> PlaneThrough(TPoint p, TVector n, const TTolerance& tol) {
  if (Length(n) <= tol.length) return std::nullopt;
  const TVector u = Unit(n);
  // The offset gives p a signed distance of 0: p = (0, 0, 3) with n = (0, 0, 2) makes u = (0, 0,
  // 1) and d = -3.
  return TPlane{u, -Dot(u, AsVector(p))};
}

std::optional<TPlane> PlaneThrough(TPoint a, TPoint b, TPoint c, const TTolerance& tol) {
  const TVector n = Cross(b - a, c - a);
  // The area's test is on the unit sides, so that the answer does not depend on the scale.
  const double ab = Length(b - a), ac = Length(c - a);
  if (ab <= tol.length || ac <= tol.length || Length(n) <= tol.angle * ab * ac) return std::nullopt;
  return PlaneThrough(a, n, tol);
}

std::optional<TFrame> FrameThrough(TPoint a, TPoint b, TPoint c, const TTolerance& tol) {
  const auto plane = PlaneThrough(a, b, c, tol);
  if (!plane) return std::nullopt;
  TFrame f;
  f.origin = a;
  f.x = Unit(b - a);
  f.z = plane->normal;
  f.y = Cross(f.z, f.x);
  return f;
}

std::optional<TFrame> FrameAlong(TPoint origin, TVector n, const TTolerance& tol) {
  if (Length(n) <= tol.length) return std::nullopt;
  TFrame f;
  f.origin = origin;
  f.z = Unit(n);
  const double ax = std::fabs(f.z.x), ay = std::fabs(f.z.y), az = std::fabs(f.z.z);
  // The smallest component marks the world axis farthest from z, so the subtraction below cannot
  // come near zero length. Ties go to x, then y: z = (0, 0, 1) takes x.
  const TVector axis = ax <= ay && ax <= az ? TVector{1, 0, 0} : ay <= az ? TVector{0, 1, 0} : TVector{0, 0, 1};
  f.x = Unit(axis - f.z * Dot(axis, f.z));
  f.y = Cross(f.z, f.x);
  return f;
}

TPlane PlaneOf(const TFrame& f) { return {f.z, -Dot(f.z, AsVector(f.origin))}; }

// Dot products undo FromFrame because the axes are unit and perpendicular.
TVector ToFrame(const TFrame& f, TVector v) { return {Dot(v, f.x), Dot(v, f.y), Dot(v, f.z)}; }
TVector FromFrame(const TFrame& f, TVector local) { return f.x * local.x + f.y * local.y + f.z * local.z; }
TPoint ToFrame(const TFrame& f, TPoint p) { return AsPoint(ToFrame(f, p - f.origin)); }
TPoint FromFrame(const TFrame& f, TPoint local) { return f.origin + FromFrame(f, AsVector(local)); }

}  // namespace kv::space
