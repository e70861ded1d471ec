/*
 * Finds where lines meet cylinders, cones, tori and hemispheres, and gives normals and projections
 * for points on or near them. A Frame is read by rows: 0 to 2 are the axes, with row 2 the body's
 * axis, and row 3 is the origin. The formulas are closed, except that a line slanting through a
 * torus leads to a quartic, which RealRoots solves by bisection. `out` is written only when the
 * status is Ok, and which crossing `which` selects depends on the body.
 */
#include "geometry/gm3/surfaces/gm3_primitive_crossings.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/real48.h"

namespace kv {

namespace {

using S = TGm3CrossingStatus;

TGm3Vec3 Row(const TMat4& m, int r) { return {m[r][0], m[r][1], m[r][2]}; }
TGm3Vec3 LinePoint(const TGm3Line& l) { return {l.P[0], l.P[1], l.P[2]}; }
TGm3Vec3 LineDirection(const TGm3Line& l) { return {l.D[0], l.D[1], l.D[2]}; }

TGm3Line Axis(const TMat4& frame) {
  const TGm3Vec3 o = Row(frame, 3), e = Row(frame, 2);
  return {{o.x, o.y, o.z}, {e.x, e.y, e.z}, 0};
}

// The foot on the axis and the height along it of a point.
void AxisFoot(const TMat4& frame, const TGm3Vec3& m, TGm3Vec3& foot, double& height) {
  const TGm3Vec3 o = Row(frame, 3), e = Row(frame, 2);
  height = space::Dot(m - o, e);
  foot = o + e * height;
}

}  // namespace

// Works from the common perpendicular of line and axis, s being its length and z its height on the
// axis. The step to the crossing is added as a length along d, so the line's direction has to be a
// unit vector. Only the side surface counts: a line passing through an end disc gets no point
// there.
TGm3CrossingStatus Gm3LineCylinderPoint(const TGm3Line& line, const TGm3CylinderRecord& c, int which, TGm3Vec3& out) {
  const TGm3Vec3 d = LineDirection(line), e = Row(c.Frame, 2), o = Row(c.Frame, 3);
  const double cosine = space::Dot(d, e) / space::Length(d);
  // A line almost parallel to the axis would make the sine below vanish and the chord grow without
  // limit.
  if (std::abs(cosine) >= 0.9999999) return S::ParallelToAxis;
  double s = 0, z = 0;
  Gm3LineLineDistance(line, Axis(c.Frame), s, z);
  if (s > c.R) return S::Misses;
  // The foot on the line of the common perpendicular's axis end, and half the chord.
  TGm3Vec3 foot;
  Gm3ProjectPointOnLine(o + e * z, line, foot);
  const double sine = std::sqrt(1 - cosine * cosine);
  // Half the chord of the circular section, stretched by the slant. R = 5, s = 3 and cosine 0.6
  // give 4 / 0.8 = 5, so the crossings lie 3 above and below z. At s = R both values of which give
  // the same point.
  const double q = std::sqrt(c.R * c.R - s * s) / sine;
  const double sign = which == 2 ? 1 : -1;
  const double height = z + sign * q * cosine;
  if (height < -1e-7 || height > c.H + 1e-7) return S::NoCrossing;
  out = foot + d * (sign * q);
  return S::Ok;
}

// The radius falls evenly from R1 at the base by D over the height H. t is a parameter along d, so
// the direction may have any length.
TGm3CrossingStatus Gm3LineConePoint(const TGm3Line& line, const TGm3ConeRecord& c, int which, TGm3Vec3& out) {
  const TGm3Vec3 o = Row(c.Frame, 3), ex = Row(c.Frame, 0), ey = Row(c.Frame, 1), ez = Row(c.Frame, 2);
  const TGm3Vec3 p = LinePoint(line) - o, d = LineDirection(line);
  if (c.H < 1e-7) return S::NoCrossing;
  // In the cone's frame: x^2 + y^2 = (R1 - z k)^2 along p + t d, k = D / H.
  const double px = space::Dot(p, ex), py = space::Dot(p, ey), pz = space::Dot(p, ez);
  const double dx = space::Dot(d, ex), dy = space::Dot(d, ey), dz = space::Dot(d, ez);
  const double k = c.D / c.H;
  double t = 0;
  if (std::abs(dz) / space::Length(d) >= 0.9999999) {
    // Along the axis: the one height where the cone's radius is the line's.
    const double rho = std::hypot(px, py);
    if (std::abs(c.D) < 1e-7) return S::NoCrossing;
    // The radius equals rho at height (R1 - rho) / k: R1 = 5, k = 0.3 and rho = 3.5 give 5. With D
    // near 0 the radius never changes and no single height exists, hence the test before.
    t = ((c.R1 - rho) / k - pz) / dz;
  } else {
    const double a = dx * dx + dy * dy - k * k * dz * dz;
    const double r0 = c.R1 - pz * k;
    const double b = 2 * (px * dx + py * dy + r0 * k * dz);
    const double e = px * px + py * py - r0 * r0;
    double t1, t2;
    // The line is parallel to a generator: the square term drops out and one crossing is left.
    if (std::abs(a) < 1e-12) {
      if (std::abs(b) < 1e-12) return S::NoCrossing;
      t1 = t2 = -e / b;
    } else {
      const double q = b * b - 4 * a * e;
      if (q < 0) return S::NoCrossing;
      t1 = (-b - std::sqrt(q)) / (2 * a), t2 = (-b + std::sqrt(q)) / (2 * a);
      // A negative a turns the order of the roots round; which = 2 must mean the larger t in
      // either case.
      if (t1 > t2) std::swap(t1, t2);
    }
    t = which == 2 ? t2 : t1;
  }
  const double z = pz + t * dz;
  // Only the chosen root is tested; if it lies off the cone, the other one is not tried.
  if (z < -1e-7 || z > c.H + 1e-7 || c.R1 - z * k < -1e-7) return S::NoCrossing;  // not the other nappe
  out = LinePoint(line) + d * t;
  return S::Ok;
}

TGm3CrossingStatus Gm3ConeNormal(const TGm3ConeRecord& c, const TGm3Vec3& m, TGm3Vec3& out) {
  TGm3Vec3 foot;
  double height;
  AxisFoot(c.Frame, m, foot, height);
  if (c.H < 1e-7 || height < 0 || height > c.H + 1e-7) return S::OffSurface;
  const double r = c.R1 - height * c.D / c.H;
  const TGm3Vec3 radial = m - foot;
  if (std::abs(space::Length(radial) - r) > 1e-7) return S::OffSurface;
  const TGm3Vec3 o = Row(c.Frame, 3), e = Row(c.Frame, 2);
  // On a tapering cone the radius reaches 0 at height R1 * H / D: R1 = 4, H = 6 and D = 2 put the
  // apex at 12.
  const TGm3Vec3 apex = o + e * (c.D < 1e-7 ? c.H : c.R1 * c.H / c.D);
  // Across the generator from the apex, in the plane of the axis and m.
  const TGm3Vec3 g = m - apex, side = space::Cross(e, radial);
  TGm3Vec3 n = space::Cross(g, side);
  const double l = space::Length(n);
  // At the apex or on the axis one of the factors vanishes and no normal is defined.
  if (l < 1e-12) return S::OffSurface;
  n = {n.x / l, n.y / l, n.z / l};
  if (space::Dot(n, radial) < 0) n = {-n.x, -n.y, -n.z};  // outwards
  out = n;
  return S::Ok;
}

// Moves m along the radius at its own height, so on a tapering cone the result is not the nearest
// point of the surface. With R1 = 4, H = 6, D = 2 and height 3 the radius is 3, and a point 6 from
// the axis is scaled by 0.5. A point on the axis has no direction to move in.
TGm3CrossingStatus Gm3ConeProjection(const TGm3ConeRecord& c, const TGm3Vec3& m, TGm3Vec3& out) {
  TGm3Vec3 foot;
  double height;
  AxisFoot(c.Frame, m, foot, height);
  const TGm3Vec3 v = m - foot;
  const double r = space::Length(v);
  if (height < 0 || height > c.H + 1e-7 || r < 1e-7) return S::NoProjection;
  out = foot + v * ((c.R1 - height * c.D / c.H) / r);
  return S::Ok;
}

namespace {

// The direction from the axis towards m in the torus plane, and the tube centre there.
bool TubeCentre(const TGm3TorusRecord& t, const TGm3Vec3& m, TGm3Vec3& centre) {
  const TGm3Vec3 o = Row(t.Frame, 3), e = Row(t.Frame, 2);
  // The double cross product removes the part along the axis. For A = 10 and an axis along z, m =
  // (6, 8, 3) gives u = (0.6, 0.8, 0) and the centre (6, 8, 0).
  TGm3Vec3 u = space::Cross(space::Cross(e, m - o), e);
  const double l = space::Length(u);
  // On the axis all tube centres are equally near, so none can be chosen.
  if (l * l < 1e-7) return false;
  u = {u.x / l, u.y / l, u.z / l};
  centre = o + u * t.A;
  return true;
}

}  // namespace

// Divides by B and not by the measured distance, so the normal has unit length only for a point on
// the tube; the distance itself is not tested.
TGm3CrossingStatus Gm3TorusNormal(const TGm3TorusRecord& t, const TGm3Vec3& m, TGm3Vec3& out) {
  TGm3Vec3 c;
  if (t.B < 1e-7 || !TubeCentre(t, m, c)) return S::OffSurface;
  const TGm3Vec3 w = m - c;
  out = {w.x / t.B, w.y / t.B, w.z / t.B};
  return S::Ok;
}

TGm3CrossingStatus Gm3TorusProjection(const TGm3TorusRecord& t, const TGm3Vec3& m, TGm3Vec3& out) {
  TGm3Vec3 c;
  if (!TubeCentre(t, m, c)) return S::NoProjection;
  const TGm3Vec3 w = m - c;
  const double l = space::Length(w);
  if (l * l < 1e-7) return S::NoProjection;
  // Scales from the tube centre onto the tube: with centre (6, 8, 0) and B = 2, the point (6, 8,
  // 3) goes to (6, 8, 2).
  out = c + w * (t.B / l);
  return S::Ok;
}

TGm3CrossingStatus Gm3LineHemispherePoint(const TGm3Line& line, const TGm3HemisphereRecord& h, int which,
                                          TGm3Vec3& out) {
  const TGm3Vec3 o = Row(h.Frame, 3), e = Row(h.Frame, 2), d = LineDirection(line);
  const double s = Gm3PointLineDistance(line, o);
  if (s > h.R) return S::NoCrossing;
  TGm3Vec3 foot;
  Gm3ProjectPointOnLine(o, line, foot);
  const double half = std::sqrt(h.R * h.R - s * s);
  // The direction must be a unit vector, as half is a length. Here which = 2 takes the crossing
  // further back along the line, the reverse of the cylinder's order.
  const TGm3Vec3 p = foot + d * (which == 2 ? -half : half);
  if (space::Dot(p - o, e) < -1e-7) return S::NoCrossing;  // on the cut-off side
  out = p;
  return S::Ok;
}

// l is passed second so that t is the parameter on l. The distance is not tested: for skew lines
// the result is the point of l nearest to l2.
TGm3CrossingStatus Gm3LineLinePoint(const TGm3Line& l, const TGm3Line& l2, TGm3Vec3& out) {
  const TGm3Vec3 a = LineDirection(l), b = LineDirection(l2);
  if (std::abs(space::Dot(a, b)) / (space::Length(a) * space::Length(b)) >= 0.9999999) return S::NoCrossing;
  double distance = 0, t = 0;
  Gm3LineLineDistance(l2, l, distance, t);
  out = LinePoint(l) + a * t;
  return S::Ok;
}

TGm3CrossingStatus Gm3CylinderNormal(const TGm3CylinderRecord& c, const TGm3Vec3& m, TGm3Vec3& out) {
  TGm3Vec3 foot;
  double height;
  AxisFoot(c.Frame, m, foot, height);
  const double r = space::Length(m - foot);
  // After this test the radius agrees with R within 1e-7, so dividing by R gives a unit vector.
  if (height < 0 || height > c.H + 1e-7 || c.R < 1e-7 || std::abs(r - c.R) > 1e-7) return S::OffSurface;
  const TGm3Vec3 v = m - foot;
  out = {v.x / c.R, v.y / c.R, v.z / c.R};
  return S::Ok;
}

TGm3CrossingStatus Gm3HemisphereNormal(const TGm3HemisphereRecord& h, const TGm3Vec3& m, TGm3Vec3& out) {
  const TGm3Vec3 o = Row(h.Frame, 3), v = m - o;
  const double r = space::Length(v);
  // A radius within 1e-7 of 0 would let the centre itself pass the distance test, so r == 0 is
  // refused before the division.
  if (space::Dot(v, Row(h.Frame, 2)) < 0 || std::abs(r - h.R) > 1e-7 || r == 0) return S::OffSurface;
  out = {v.x / r, v.y / r, v.z / r};
  return S::Ok;
}

TGm3CrossingStatus Gm3CylinderProjection(const TGm3CylinderRecord& c, const TGm3Vec3& m, TGm3Vec3& out) {
  TGm3Vec3 foot;
  double height;
  AxisFoot(c.Frame, m, foot, height);
  const TGm3Vec3 v = m - foot;
  const double r = space::Length(v);
  if (height < 0 || height > c.H + 1e-7 || r < 1e-7) return S::NoProjection;
  out = foot + v * (c.R / r);
  return S::Ok;
}

TGm3CrossingStatus Gm3HemisphereProjection(const TGm3HemisphereRecord& h, const TGm3Vec3& m, TGm3Vec3& out) {
  const TGm3Vec3 o = Row(h.Frame, 3), e = Row(h.Frame, 2);
  TGm3Vec3 v = m - o;
  // A point below the base plane goes to its mirror image's side.
  if (space::Dot(v, e) < 0) v = {-v.x, -v.y, -v.z};
  const double r = space::Length(v);
  if (r < 1e-7) return S::NoProjection;
  // The reversal above goes through the centre: with the axis along z and R = 10, v = (3, 0, -4)
  // becomes (-3, 0, 4) and ends at (-6, 0, 8).
  out = o + v * (h.R / r);
  return S::Ok;
}

}  // namespace kv

namespace kv {

namespace {

// The value of the polynomial c[0] + c[1] t + ... at t.
double Poly(const std::vector<double>& c, double t) {
  double v = 0;
  // Horner's scheme from the highest coefficient down; the decrement inside the test lets the
  // unsigned index reach 0 without wrapping within the body.
  for (size_t i = c.size(); i-- > 0;) v = v * t + c[i];
  return v;
}

// The real roots in [lo, hi] in rising order: the derivative's roots split the interval into
// monotone pieces, each bisected where it changes sign; a turning point that touches zero is
// a (double) root.
std::vector<double> RealRoots(const std::vector<double>& c, double lo, double hi, double touch) {
  std::vector<double> d;
  for (size_t i = 1; i < c.size(); ++i) d.push_back(c[i] * static_cast<double>(i));
  std::vector<double> cuts{lo};
  if (d.size() > 1)
    for (double r : RealRoots(d, lo, hi, touch)) cuts.push_back(r);
  cuts.push_back(hi);
  std::vector<double> roots;
  const auto add = [&](double r) {
    // Roots arrive in rising order, so comparing with the last one is enough to drop repeats. A
    // double root is therefore counted once.
    if (roots.empty() || r - roots.back() > 1e-9) roots.push_back(r);
  };
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    double a = cuts[i], b = cuts[i + 1];
    double fa = Poly(c, a), fb = Poly(c, b);
    if (std::abs(fa) <= touch) add(a);
    // Ends within touch are left to add, here or as the start of the next piece; bisecting towards
    // them as well could count the same root twice.
    if ((fa < 0) != (fb < 0) && std::abs(fa) > touch && std::abs(fb) > touch) {
      for (int k = 0; k < 200 && b - a > 1e-15 * (1 + std::abs(a)); ++k) {
        const double mid = (a + b) / 2, fm = Poly(c, mid);
        if ((fm < 0) == (fa < 0)) a = mid, fa = fm;
        else b = mid;
      }
      add((a + b) / 2);
    }
  }
  if (std::abs(Poly(c, hi)) <= touch) add(hi);
  return roots;
}

}  // namespace

// which runs from 1 to 4 and counts the distinct crossings in rising order along the line's
// direction. The direction is made unit first, so the parameters below are lengths.
TGm3CrossingStatus Gm3LineTorusPoint(const TGm3Line& line, const TGm3TorusRecord& t, int which, TGm3Vec3& out) {
  const TGm3Vec3 o = Row(t.Frame, 3), ex = Row(t.Frame, 0), ey = Row(t.Frame, 1), ez = Row(t.Frame, 2);
  TGm3Vec3 d = LineDirection(line);
  const double dl = space::Length(d);
  if (dl < 1e-12 || which < 1 || which > 4) return S::NoCrossing;
  d = d * (1 / dl);
  const TGm3Vec3 w = LinePoint(line) - o;
  // In the torus's frame; the frame's rows may carry a scale, so the axes are made unit.
  const auto unit = [](TGm3Vec3 v) { return v * (1 / space::Length(v)); };
  const TGm3Vec3 ux = unit(ex), uy = unit(ey), uz = unit(ez);
  const TGm3Vec3 p{space::Dot(w, ux), space::Dot(w, uy), space::Dot(w, uz)};
  const TGm3Vec3 q{space::Dot(d, ux), space::Dot(d, uy), space::Dot(d, uz)};
  // Counted from the line's point nearest the centre.
  const double t0 = -space::Dot(p, q);
  const TGm3Vec3 n = p + q * t0;
  const double a = t.A, b = t.B;
  // Parallel to the axis the line meets the tube at most twice, at equal heights above and below
  // the torus plane. With A = 10, B = 5 and g = 13 these are +4 and -4 along d; an odd which takes
  // the first.
  if (std::abs(q.z) >= 0.9999999) {
    const double g = std::hypot(n.x, n.y);
    if (g < a - b || g > a + b) return S::NoCrossing;
    // Rounding at the rim can make the difference slightly negative, which the root must not see.
    const double s = std::sqrt(std::max(0.0, b * b - (a - g) * (a - g)));
    out = LinePoint(line) + d * (t0 + (which % 2 == 1 ? s : -s));
    return S::Ok;
  }
  // (|P|^2 + A^2 - B^2)^2 = 4 A^2 (Px^2 + Py^2) along P = n + s q, |q| = 1.
  const double nn = space::Dot(n, n), k = nn + a * a - b * b;
  const double hx = n.x * n.x + n.y * n.y, hxq = n.x * q.x + n.y * q.y, hq = q.x * q.x + q.y * q.y;
  // n . q = 0, so |P|^2 + A^2 - B^2 = s^2 + k.
  const std::vector<double> c{k * k - 4 * a * a * hx, -8 * a * a * hxq, 2 * k - 4 * a * a * hq, 0, 1};
  const double reach = a + b;
  if (nn > reach * reach) return S::NoCrossing;
  // The torus lies within a sphere of radius A + B, so the roots lie on the line's chord through
  // it. The small margin keeps a root at the very end inside the interval.
  const double half = std::sqrt(reach * reach - nn) + 1e-9;
  // The polynomial's values grow with the fourth power of length, so the tolerance for a touching
  // root grows with them.
  const double scale = std::max(1.0, reach * reach * reach * reach);
  const std::vector<double> roots = RealRoots(c, -half, half, 1e-12 * scale);
  if (static_cast<int>(roots.size()) < which) return S::NoCrossing;
  out = LinePoint(line) + d * (t0 + roots[static_cast<size_t>(which - 1)]);
  return S::Ok;
}

}  // namespace kv
