/*
 * Carries out the PL and PLS statements: reads the target number, lets SelectForm pick the form by
 * its first operand cell, stores the plane or plane system and then applies one optional TRANS or
 * MATR. The forms share TPlaneResult, where they leave the plane, up to three frame points and the
 * last cell they used; that cell tells the statement where a modifier may stand. A form that fails
 * sets ErrorByte and returns false before anything is written. Planes are A x + B y + C z + D = 0
 * with a unit normal.
 */
#include "geometry/gm3/gm3_planes.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/gm3_vec_ops.h"

namespace kv {

namespace {

// What a form made: the plane, for a plane system its frame points, and whether it is
// written (a reference alone is not) and in which kind.
struct TPlaneResult {
  TGm3Plane Plane{};
  TGm3Vec3 Points[3]{};
  bool FromView = false;  // P1 and P2 still to come from the view
  bool Write = true;
  bool PlaneOnly = false;  // PERPEN, PL, L3D: a plane also in a PLS statement
  int32_t Reference = 0;   // the PL or PLS reference of a reference form
  // Each form must set this, as Gm3PlStatement looks for a modifier in the cell behind it.
  int Last = 0;            // the last cell the form consumed
};

// The sign of a tag is dropped here; places that compare TagAt directly do heed it.
int16_t Code(int i) { return static_cast<int16_t>(std::abs(Gm3.Args.TagAt(i))); }
// Returns false so that a form can set the error and leave in one statement.
bool PlanesFail(int code) {
  ErrorByte = static_cast<uint8_t>(code);
  return false;
}

TGm3Plane Through(const TGm3Vec3& n, const TGm3Vec3& p) {
  // D makes p satisfy the equation: normal (0, 0, -1) through (0, 0, 5) gives D = 5, and the sign
  // rule then turns the plane into (0, 0, 1, -5).
  TGm3Plane plane{n.x, n.y, n.z, -space::Dot(n, p)};
  Gm3PlaneFixSign(plane);
  return plane;
}

// A point reference: 0 is the first point, a negative one or a missing one is error 87.
bool PointAt(int i, TGm3Vec3& p) {
  if (!Gm3.Args.HasAt(i) || Code(i) != gm3word::P3D) return PlanesFail(err::gm3::WrongOperands);
  int32_t n = Gm3RoundedAt(i);
  if (n == 0) n = 1;
  if (n < 0 || !Gm3ReadPoint(n, p)) return PlanesFail(err::gm3::PointOrLineUndefined);
  return true;
}

bool LineAt(int i, TGm3Line& l, bool zeroAllowed) {
  if (!Gm3.Args.HasAt(i) || Code(i) != gm3word::L3D) return PlanesFail(err::gm3::WrongOperands);
  int32_t n = Gm3RoundedAt(i);
  if (n == 0 && zeroAllowed) n = 1;
  if (n <= 0 && !zeroAllowed) return PlanesFail(err::gm3::NumberNotPositive);
  if (n < 0 || !Gm3ReadLine(n, l)) return PlanesFail(err::gm3::PointOrLineUndefined);
  return true;
}

bool PlaneAt(int i, TGm3Plane& plane) {
  if (!Gm3.Args.HasAt(i) || Code(i) != gm3word::PL) return PlanesFail(err::gm3::PlaneUndefined);
  const int32_t n = Gm3RoundedAt(i);
  if (n <= 0) return PlanesFail(err::gm3::NumberNotPositive);
  if (!Gm3ReadPlane(n, plane)) return PlanesFail(err::gm3::PlaneUndefined);
  return true;
}

TGm3Vec3 Foot(const TGm3Vec3& p, const TGm3Line& l) {
  TGm3Vec3 f;
  Gm3ProjectPointOnLine(p, l, f);
  return f;
}

// The point is also the normal: the plane passes through p square to the line from the origin to
// p. (0, 3, 4) has length 5 and gives (0, 0.6, 0.8, -5). The origin itself gives no direction and
// is refused.
bool Gm3PlaneThroughPoint(const TGm3Vec3& p, TPlaneResult& r) {
  const double len = space::Length(p);
  if (len == 0) return PlanesFail(err::gm3::ZeroVector);
  TGm3Plane plane{p.x / len, p.y / len, p.z / len, -len};
  Gm3PlaneFixSign(plane);
  r.Plane = plane;
  r.Points[0] = p;
  r.FromView = true;
  return true;
}

bool Gm3PlaneThreePoints(const TGm3Vec3 (&pts)[3], TPlaneResult& r) {
  const TGm3Vec3 n = space::Cross(pts[1] - pts[0], pts[2] - pts[0]);
  // Points that coincide or lie on one line span no plane.
  if (space::Length(n) == 0) return PlanesFail(err::gm3::DegeneratePlane);
  r.Plane = Through(space::Unit(n), pts[0]);
  for (int i = 0; i < 3; ++i) r.Points[i] = pts[i];
  return true;
}

bool NumberForms(int at, TPlaneResult& r) {
  double v[9];
  int count = 0;
  // Stops at the first cell that is not a number, which may be a modifier. Just two counts make
  // sense: 3 for one point and 9 for three.
  while (count < 9 && Gm3.Args.HasAt(at + count) && Gm3.Args.IsNumberAt(at + count))
    v[count] = Gm3.Args.NumberAt(at + count), ++count;
  r.Last = at + count - 1;
  if (count == 3) return Gm3PlaneThroughPoint({v[0], v[1], v[2]}, r);
  if (count == 9) return Gm3PlaneThreePoints({{v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}}, r);
  return PlanesFail(err::gm3::NumberExpected);
}

bool Gm3PlaneFromIntercepts(int at, TPlaneResult& r) {
  if (!Gm3.Args.HasAt(at + 1) || Gm3.Args.TagAt(at + 1) != gm3word::Y) return PlanesFail(err::gm3::SecondNotY);
  if (!Gm3.Args.HasAt(at + 2) || Gm3.Args.TagAt(at + 2) != gm3word::Z) return PlanesFail(err::gm3::ThirdNotZ);
  const double a = Gm3.Args.NumberAt(at), b = Gm3.Args.NumberAt(at + 1), c = Gm3.Args.NumberAt(at + 2);
  // The intercept equation multiplied out, which avoids dividing by an intercept. For 2, 3, 6 the
  // normal is (-18, -12, -6) and the constant 36, so (2, 0, 0) gives -36 + 36 = 0. Two zero
  // intercepts leave no normal and are refused.
  const TGm3Vec3 n{-b * c, -a * c, -a * b};
  const double len = space::Length(n);
  if (len == 0) return PlanesFail(err::gm3::DegeneratePlane);
  TGm3Plane plane{n.x / len, n.y / len, n.z / len, a * b * c / len};
  Gm3PlaneFixSign(plane);
  r.Plane = plane;
  r.Points[0] = {a, 0, 0}, r.Points[1] = {0, b, 0}, r.Points[2] = {0, 0, c};
  r.Last = at + 2;
  return true;
}

bool Gm3PlaneFromAngles(int at, TPlaneResult& r) {
  if (!Gm3.Args.HasAt(at + 1) || Gm3.Args.TagAt(at + 1) != gm3word::A) return PlanesFail(err::gm3::SecondNotA);
  if (!Gm3.Args.HasAt(at + 2) || Gm3.Args.TagAt(at + 2) != gm3word::R) return PlanesFail(err::gm3::ThirdNotR);
  double alpha = Gm3.Args.NumberAt(at);
  // An angle within 0.001 of 90 or -90 becomes 89.999 or -89.999, which keeps cos(a) from
  // vanishing.
  if (std::fabs(90 - std::fabs(alpha)) < 0.001) alpha = alpha < 0 ? -89.999 : 89.999;
  const double a = alpha * M_PI / 180, b = Gm3.Args.NumberAt(at + 1) * M_PI / 180, radius = Gm3.Args.NumberAt(at + 2);
  // The first angle turns the normal in XY away from x, the second lifts it towards z. Angles 0
  // and 0 with radius 5 give the normal (1, 0, 0), D = -5 and the point (5, 0, 0).
  const TGm3Vec3 n{std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), std::sin(b)};
  TGm3Plane plane{n.x, n.y, n.z, -radius};
  Gm3PlaneFixSign(plane);
  r.Plane = plane;
  // Taken from n, not from the sign-fixed plane: if the plane was turned round, its normal times
  // radius would lie on the opposite side of the origin.
  r.Points[0] = n * radius;
  r.FromView = true;
  r.Last = at + 2;
  return true;
}

void Gm3CoordinatePlane(int16_t code, TPlaneResult& r) {
  r.Points[0] = {0, 0, 0};
  if (code == gm3word::XY) {
    r.Plane = {0, 0, 1, 0};
    r.Points[1] = {1, 0, 0}, r.Points[2] = {0, 1, 0};
  } else if (code == gm3word::XZ) {
    r.Plane = {0, 1, 0, 0};
    r.Points[1] = {1, 0, 0}, r.Points[2] = {0, 0, 1};
  } else {
    r.Plane = {1, 0, 0, 0};
    r.Points[1] = {0, 1, 0}, r.Points[2] = {0, 0, 1};
  }
}

// A modifier ends the operands of a form, so the forms of varying length ask this before they read
// another cell.
bool IsModifier(int i) { return Gm3.Args.HasAt(i) && (Code(i) == gm3word::Trans || Code(i) == gm3word::Matr); }

bool PointForms(int at, TPlaneResult& r) {
  TGm3Vec3 p;
  if (!PointAt(at, p)) return false;
  r.Last = at;
  // The number of points decides the meaning: one is a point with its own normal, two are a point
  // and a normal vector, three span the plane.
  if (!Gm3.Args.HasAt(at + 1) || IsModifier(at + 1)) return Gm3PlaneThroughPoint(p, r);
  if (Code(at + 1) == gm3word::L3D) {
    TGm3Line l;
    if (!LineAt(at + 1, l, true)) return false;
    r.Last = at + 1;
    if (Gm3PointLineDistance(l, p) < 1e-7) return PlanesFail(err::gm3::PointOnLine);
    // The line's direction and the perpendicular from its foot to p span the plane. For the X axis
    // and p = (2, 3, 0) the foot is (2, 0, 0) and the normal (0, 0, 1).
    const TGm3Vec3 f = Foot(p, l), d = Gm3LineDirection(l);
    r.Plane = Through(space::Unit(space::Cross(d, p - f)), p);
    r.Points[0] = p, r.Points[1] = p + d, r.Points[2] = f + space::Unit(p - f);
    return true;
  }
  TGm3Vec3 q;
  if (!PointAt(at + 1, q)) return false;
  r.Last = at + 1;
  if (!Gm3.Args.HasAt(at + 2) || IsModifier(at + 2)) {
    // The second point is used as a vector here: p = (0, 0, 5) with q = (0, 0, 2) is the plane z =
    // 5.
    if (space::Length(q) == 0) return PlanesFail(err::gm3::ZeroVector);
    r.Plane = Through(space::Unit(q), p);
    r.Points[0] = p;
    r.FromView = true;
    return true;
  }
  TGm3Vec3 third;
  if (!PointAt(at + 2, third)) return false;
  r.Last = at + 2;
  return Gm3PlaneThreePoints({p, q, third}, r);
}

bool ParallelForm(int at, TPlaneResult& r) {
  TGm3Line l;
  TGm3Vec3 p;
  if (!Gm3.Args.HasAt(at + 2) || Code(at + 1) != gm3word::L3D || Code(at + 2) != gm3word::P3D)
    return PlanesFail(err::gm3::WrongOperands);
  if (!LineAt(at + 1, l, false) || !PointAt(at + 2, p)) return false;
  r.Last = at + 2;
  // The perpendicular from the line to p is the normal below; a point on the line would leave it
  // without direction.
  if (Gm3PointLineDistance(l, p) < 1e-7) return PlanesFail(err::gm3::PointOnLine);
  const TGm3Vec3 f = Foot(p, l), d = Gm3LineDirection(l);
  // The plane holds p and runs parallel to the line at their distance: the X axis and p = (0, 0,
  // 4) give z = 4.
  r.Plane = Through(space::Unit(p - f), p);
  r.Points[0] = p, r.Points[1] = p + d, r.Points[2] = p + space::Unit(space::Cross(f - p, d));
  return true;
}

bool PerpendicularForms(int at, TPlaneResult& r) {
  if (Gm3.Args.HasAt(at + 1) && Code(at + 1) == gm3word::L3D) {
    TGm3Line l;
    TGm3Vec3 p;
    if (!LineAt(at + 1, l, false) || !PointAt(at + 2, p)) return false;
    r.Last = at + 2;
    const TGm3Vec3 f = Foot(p, l), d = Gm3LineDirection(l), off = p - f;
    const double dist2 = space::Dot(off, off);
    // The limit applies to the squared distance, so a point nearer than about 0.0003 is refused.
    // The plane would exist without this, but its frame points are laid out from this offset.
    if (dist2 < 1e-7) return PlanesFail(err::gm3::PointOnLine);
    r.Plane = Through(d, p);
    r.Points[0] = p, r.Points[1] = p + space::Unit(space::Cross(off, d)), r.Points[2] = p + off * (1 / dist2);
    return true;
  }
  TGm3Plane e;
  if (!PlaneAt(at + 1, e)) return false;
  const TGm3Vec3 ne{e.A, e.B, e.C};
  if (Gm3.Args.HasAt(at + 2) && Code(at + 2) == gm3word::L3D) {
    TGm3Line l;
    if (!LineAt(at + 2, l, false)) return false;
    r.Last = at + 2;
    const TGm3Vec3 d = Gm3LineDirection(l);
    // A line along the normal of e fits many perpendicular planes, and the cross product below
    // would be close to zero.
    if (std::fabs(space::Dot(ne, d)) >= 0.9999999) return PlanesFail(err::gm3::WrongOperands);
    // Square to both the normal of e and the line, so the plane holds the line and stands upright
    // on e. For the XY plane and the X axis this is (0, 1, 0).
    const TGm3Vec3 n = space::Unit(space::Cross(ne, d));
    r.Plane = Through(n, Gm3LinePoint(l));
    // No frame points are made in this form, so there is nothing to build a plane system from.
    r.PlaneOnly = true;
    return true;
  }
  TGm3Plane k;
  TGm3Vec3 p;
  if (!PlaneAt(at + 2, k) || !PointAt(at + 3, p)) return false;
  r.Last = at + 3;
  const TGm3Vec3 nk{k.A, k.B, k.C}, c = space::Cross(ne, nk);
  // Parallel planes have no common direction, so no single plane through p is fixed by them.
  if (space::Length(c) < 1e-7) return PlanesFail(err::gm3::DegeneratePlane);
  // The normal runs along the intersection of the two planes, which makes the result perpendicular
  // to both. XY and XZ give (-1, 0, 0).
  const TGm3Vec3 n = space::Unit(c);
  r.Plane = Through(n, p);
  r.Points[0] = p, r.Points[1] = p + space::Unit(space::Cross(ne, n)), r.Points[2] = p + space::Unit(space::Cross(nk, n));
  return true;
}

bool TwoLineForm(int at, TPlaneResult& r) {
  TGm3Line l, m;
  if (!LineAt(at, l, false)) return false;
  if (!Gm3.Args.HasAt(at + 1) || Code(at + 1) != gm3word::L3D) return PlanesFail(err::gm3::WrongOperands);
  if (!LineAt(at + 1, m, false)) return false;
  r.Last = at + 1;
  const TGm3Vec3 dl = Gm3LineDirection(l), dm = Gm3LineDirection(m), pl = Gm3LinePoint(l), pm = Gm3LinePoint(m);
  // Directions that are not parallel give the normal at once. The plane holds the first line and
  // runs parallel to the second, which it also holds when they meet.
  if (std::fabs(space::Dot(dl, dm)) < 0.9999999) {
    r.Plane = Through(space::Unit(space::Cross(dl, dm)), pl);
    double distance, param;
    Gm3LineLineDistance(l, m, distance, param);
    // The point of m at the returned parameter is dropped onto l and becomes the frame's origin;
    // for lines that meet it is their crossing.
    const TGm3Vec3 f = Foot(pm + dm * param, l);
    if (distance < 1e-7) {
      r.Points[0] = f, r.Points[1] = f + dl, r.Points[2] = f + dm;
    } else {
      const TGm3Vec3 f2 = Foot(f, m);
      r.Points[0] = f, r.Points[1] = f + dm, r.Points[2] = f + space::Unit(space::Cross(dm, f2 - f));
    }
    return true;
  }
  // For parallel lines the normal needs the offset between them, and there is none when the second
  // line's point lies on the first.
  if (Gm3PointLineDistance(l, pm) < 1e-7) return PlanesFail(err::gm3::LinesCoincide);
  r.Plane = Through(space::Unit(space::Cross(dl, pm - pl)), pl);
  // The origin lies halfway between the two line points: the X axis with point (0, 0, 0) and a
  // parallel through (0, 2, 0) give (0, 1, 0).
  const TGm3Vec3 c = (pl + pm) * 0.5;
  r.Points[0] = c, r.Points[1] = c + dl, r.Points[2] = c + space::Unit(pl - c);
  return true;
}

bool ReferenceForm(int at, TPlaneResult& r) {
  const int32_t n = Gm3RoundedAt(at);
  if (n <= 0) return PlanesFail(err::gm3::NumberNotPositive);
  const int32_t kind = Code(at) == gm3word::PL ? gm3kind::Plane : gm3kind::PlaneSystem;
  if (!Gm3ObjectExists(kind, n)) return PlanesFail(err::gm3::PlaneUndefined);
  // Only the number is kept; the record is read later, and just when a modifier follows.
  r.Write = false;
  r.Reference = n;
  r.Last = at;
  return true;
}

bool SelectForm(int at, TPlaneResult& r) {
  if (!Gm3.Args.HasAt(at)) return PlanesFail(err::gm3::WrongOperands);
  const int16_t code = Code(at);
  // Asked before the switch, since a plain number is recognised by IsNumberAt and not by a word.
  if (Gm3.Args.IsNumberAt(at)) return NumberForms(at, r);
  switch (code) {
    case gm3word::X: return Gm3PlaneFromIntercepts(at, r);
    case gm3word::A: return Gm3PlaneFromAngles(at, r);
    case gm3word::XY:
    case gm3word::XZ:
    case gm3word::YZ: r.Last = at; Gm3CoordinatePlane(code, r); return true;
    case gm3word::P3D: return PointForms(at, r);
    case gm3word::Parall: return ParallelForm(at, r);
    case gm3word::Perpen: return PerpendicularForms(at, r);
    case gm3word::L3D: return TwoLineForm(at, r);
    case gm3word::PL:
    case gm3word::PLS: return ReferenceForm(at, r);
    default: return PlanesFail(err::gm3::WrongOperands);
  }
}

// TRANS d: the plane moves by d along its normal, a frame's origin with it.
void Gm3PlaneShift(TGm3PlaneSystem& ps, double distance) {
  TGm3Plane p = ps.Plane;
  TGm3Frame frame = ps.Frame;
  // The normal has length 1, so D changes by the distance itself: (0, 0, 1, -5) moved by 2 becomes
  // (0, 0, 1, -7), which is z = 7.
  p.D -= distance;
  // Indexing from A relies on A, B and C lying one behind the other in the struct.
  for (int i = 0; i < 3; ++i) frame.Origin[i] += distance * (&p.A)[i];
  ps.RowsSet = 0;
  ps.Plane = p;
  ps.Frame = frame;
}

// MATR k: the plane, a frame's origin and rows through matrix k; false when k is no matrix.
bool Gm3PlaneByMatrix(TGm3PlaneSystem& ps, int32_t k) {
  TMat4 m;
  if (k <= 0 || !Gm3ReadAffineMatrix(k, m)) return false;
  TGm3Plane p = ps.Plane;
  TGm3Frame frame = ps.Frame;
  const TGm3Vec3 n{p.A * m[0][0] + p.B * m[1][0] + p.C * m[2][0], p.A * m[0][1] + p.B * m[1][1] + p.C * m[2][1],
                   p.A * m[0][2] + p.B * m[1][2] + p.C * m[2][2]};
  // Uses the normal already turned: the translation in row 3 shifts D by its part along it. z = 5
  // moved by (0, 0, 3) has D = -5 - 3 = -8.
  p = {n.x, n.y, n.z, p.D - (n.x * m[3][0] + n.y * m[3][1] + n.z * m[3][2])};
  TGm3Vec3 origin{frame.Origin[0], frame.Origin[1], frame.Origin[2]};
  TGm3Vec3 rows[3];
  for (int i = 0; i < 3; ++i) rows[i] = {ps.Rows[3 * i], ps.Rows[3 * i + 1], ps.Rows[3 * i + 2]};
  Gm3TransformByMatrix(m, origin, rows, ps.RowsSet != 0);
  frame.Origin[0] = origin.x, frame.Origin[1] = origin.y, frame.Origin[2] = origin.z;
  for (int i = 0; i < 3; ++i) ps.Rows[3 * i] = rows[i].x, ps.Rows[3 * i + 1] = rows[i].y, ps.Rows[3 * i + 2] = rows[i].z;
  // Marks the rows as valid, so that a further MATR is told that they are set.
  ps.RowsSet = 1;
  ps.Plane = p;
  ps.Frame = frame;
  return true;
}

// TRANS d or MATR k on the base, read in the statement's own kind, written as the target.
void Modify(int at, bool planeSystem, int32_t base, int32_t target) {
  const int32_t kind = planeSystem ? gm3kind::PlaneSystem : gm3kind::Plane;
  // For a plain plane the read fills just the front of ps, which works because the plane is its
  // first field. The zeroing gives the frame and rows defined values there.
  TGm3PlaneSystem ps{};
  Gm3GetObject(kind, static_cast<uint16_t>(base), &ps);
  if (Code(at) == gm3word::Trans) {
    Gm3PlaneShift(ps, Gm3.Args.NumberAt(at));
  } else if (Code(at) == gm3word::Matr) {
    if (!Gm3PlaneByMatrix(ps, Gm3RoundedAt(at))) {
      ErrorByte = err::gm3::MatrixInvalid;
      // Leaves before the put, so a bad matrix does not change the stored target.
      return;
    }
  } else {
    ErrorByte = err::gm3::WrongOperands;
    return;
  }
  Gm3PutObject(kind, static_cast<uint16_t>(target), &ps);
}

}  // namespace

// Gives one plane one set of coefficients: unit normal, C not negative, D scaled along. (0, 0, -2,
// 10) becomes (0, 0, 1, -5). With C within 1e-7 of zero the direction is kept as given, and a zero
// normal is not divided.
void Gm3PlaneFixSign(TGm3Plane& p) {
  const double len = std::sqrt(p.A * p.A + p.B * p.B + p.C * p.C);
  if (len > 0) p = {p.A / len, p.B / len, p.C / len, p.D / len};
  if (p.C < -1e-7) p = {-p.A, -p.B, -p.C, -p.D};
}

// Finds two axes in the plane by turning the global view to look along the normal and reading its
// screen axes. The view state and matrix are borrowed, so both are saved first and restored at the
// end.
void Gm3PlaneAxesFromView(const TGm3Vec3& p0, const TGm3Vec3& normal, TGm3Vec3& p1, TGm3Vec3& p2) {
  View3DState saved;
  View3DGetState(saved);
  const TMat4 matrix = View3DMatrix;
  View3DSetDirection(saved.EyeX + normal.x, saved.EyeY + normal.y, saved.EyeZ + normal.z);
  // A reference to the global matrix, not a copy: p1 and p2 must be worked out before the old
  // matrix returns.
  const TMat4& m = View3DMatrix;
  // Column 0 of the matrix is the screen's x direction in space, column 1 its y direction.
  p1 = p0 + TGm3Vec3{m[0][0], m[1][0], m[2][0]};
  p2 = p0 + TGm3Vec3{m[0][1], m[1][1], m[2][1]};
  // The angles go back, and the matrix with them: a perspective in it stays.
  View3D = saved;
  View3DMatrix = matrix;
}

void Gm3PlStatement(bool planeSystem) {
  const int targetCell = Gm3.Args.Word + 1;
  if (!Gm3.Args.HasAt(targetCell) || !Gm3.Args.IsNumberAt(targetCell) || Gm3.Args.NumberAt(targetCell) <= 0) {
    ErrorByte = err::gm3::TargetNotNumber;
    return;
  }
  const int32_t target = Gm3RoundedAt(targetCell);
  TPlaneResult r;
  // The target stands in the cell after the word and the form starts two cells further on; the
  // cell between is not examined.
  if (!SelectForm(Gm3.Args.Word + 3, r)) return;
  if (r.Write) {
    if (!planeSystem || r.PlaneOnly) {
      Gm3PutObject(gm3kind::Plane, static_cast<uint16_t>(target), &r.Plane);
    } else {
      // Forms with just a point and a normal borrow their other two frame points from the view,
      // which a plain plane does not need.
      if (r.FromView)
        Gm3PlaneAxesFromView(r.Points[0], {r.Plane.A, r.Plane.B, r.Plane.C}, r.Points[1], r.Points[2]);
      TGm3PlaneSystem ps{};
      // The present record is read first so that fields not set below keep their stored values;
      // the zeroed ps covers a target that does not exist yet.
      Gm3GetObject(gm3kind::PlaneSystem, static_cast<uint16_t>(target), &ps);
      ps.Plane = r.Plane;
      TGm3Frame frame{};
      Gm3FrameFromPoints(r.Points, frame);
      ps.Frame = frame;
      // Rows from an earlier MATR belong to the old frame and no longer count.
      ps.RowsSet = 0;
      Gm3PutObject(gm3kind::PlaneSystem, static_cast<uint16_t>(target), &ps);
    }
  }
  const int next = r.Last + 1;
  if (!Gm3.Args.HasAt(next)) return;
  // The plane is already stored at this point, so a wrong word here sets the error without undoing
  // it.
  if (!IsModifier(next)) {
    ErrorByte = err::gm3::WrongOperands;
    return;
  }
  // A reference form reads one record and writes another: plane 5 made from PL 3 with TRANS 2
  // reads 3, stores the moved plane as 5 and leaves 3 as it was.
  Modify(next, planeSystem, r.Write ? target : r.Reference, target);
}

}  // namespace kv
