// L3D n ; construction: a stored 3-D line normal to a plane or perpendicular to a line through
// a point, where two planes meet, a line projected onto a plane, through two points, or a
// line carried by a matrix; drawn at once.
#include <cmath>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/statements/gm3_form_cells.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "errors/gm3.h"

namespace kv {

namespace {

namespace e = err::gm3;

[[noreturn]] void LineFail(int error) { Gm3FormFail(error); }
// Ends a construction that leaves the line unmade without an error.
constexpr int kNothingStored = -1;

// L3D reads a plane's absence or lack of a normal as an undefined point or line.
class TL3DCells : public TGm3FormCells {
 public:
  using TGm3FormCells::TGm3FormCells;
  TGm3Line Line() { return TGm3FormCells::Line(false); }
  TGm3Plane Plane() { return TGm3FormCells::Plane(err::gm3::PointOrLineUndefined); }
};

TGm3Line Make(const TGm3Vec3& p, const TGm3Vec3& d) { return {{p.x, p.y, p.z}, {d.x, d.y, d.z}, 0}; }
TGm3Vec3 PointOf(const TGm3Line& l) { return {l.P[0], l.P[1], l.P[2]}; }
TGm3Vec3 DirectionOf(const TGm3Line& l) { return {l.D[0], l.D[1], l.D[2]}; }

TGm3Line Perpendicular(TL3DCells& in) {
  if (in.AtPlane()) {
    const TGm3Plane pl = in.Plane();
    return Make(in.Point(), {pl.A, pl.B, pl.C});
  }
  const TGm3Line m = in.Line();
  const TGm3Vec3 d = DirectionOf(m);
  if (std::abs(d.x) < 1e-7 && std::abs(d.y) < 1e-7 && std::abs(d.z) < 1e-7) LineFail(e::PointOrLineUndefined);
  const TGm3Vec3 p = in.Point();
  TGm3Vec3 foot;
  Gm3ProjectPointOnLine(p, m, foot);
  const TGm3Vec3 v = p - foot;
  const double l = Through48(space::Length(v));
  if (l < 1e-7) LineFail(e::WrongOperands);  // the point lies on the line
  return Make(p, {v.x / l, v.y / l, v.z / l});
}

TGm3Line TwoPlanes(TL3DCells& in) {
  const TGm3Plane a = in.Plane(), b = in.Plane();
  TGm3Vec3 d = space::Cross({a.A, a.B, a.C}, {b.A, b.B, b.C});
  const double l = space::Length(d);
  d = l > 0 ? TGm3Vec3{d.x / l, d.y / l, d.z / l} : TGm3Vec3{};
  const TGm3Plane planes[3] = {a, b, {d.x, d.y, d.z, 0}};
  TGm3Vec3 p;
  if (l == 0 || !Gm3ThreePlanesPoint(planes, p)) LineFail(e::AngleOrPlanesInvalid);  // 97: parallel planes
  return Make(p, d);
}

TGm3Line Projected(TL3DCells& in) {
  TGm3Plane pl{};
  TGm3Line l{};
  if (in.AtPlane()) {
    pl = in.Plane();
    l = in.Line();
  } else {
    l = in.Line();
    pl = in.Plane();
  }
  const TGm3Vec3 n{pl.A, pl.B, pl.C}, p = PointOf(l), d = DirectionOf(l);
  const double nd = space::Dot(n, d);
  if (std::abs(nd) > 0.9999999) LineFail(e::LineAlongAxis);  // 98: the line stands on the plane
  const double np = space::Dot(n, p) + pl.D;
  TGm3Vec3 q{d.x - nd * n.x, d.y - nd * n.y, d.z - nd * n.z};
  const double ql = space::Length(q);
  q = {q.x / ql, q.y / ql, q.z / ql};
  return Make({p.x - np * n.x, p.y - np * n.y, p.z - np * n.z}, q);
}

// A 2-D line a x + b y + c = 0 in the plane of two coordinate axes (X and Y unless named):
// the point -c (a, b), the direction (-b, a), 0 on the third axis.
TGm3Line PlaneLine(TL3DCells& in, int at) {
  int axes[2] = {0, 1};
  const auto axis = [](int16_t t) { return t == gm3word::X ? 0 : t == gm3word::Y ? 1 : t == gm3word::Z ? 2 : -1; };
  if (Gm3.Args.TagAt(at) != gm3word::L) {
    axes[0] = axis(Gm3.Args.TagAt(at)), axes[1] = axis(Gm3.Args.TagAt(at + 1));
    if (axes[0] < 0 || axes[1] < 0 || axes[0] == axes[1] || Gm3.Args.TagAt(at + 2) != gm3word::L) LineFail(e::WrongOperands);
    at += 2;
  }
  if (!Gm3.Args.HasAt(at + 3)) LineFail(e::WrongOperands);
  const double a = Gm3.Args.NumberAt(at + 1), b = Gm3.Args.NumberAt(at + 2), c = Gm3.Args.NumberAt(at + 3);
  double p[3] = {0, 0, 0}, d[3] = {0, 0, 0};
  p[axes[0]] = -c * a, p[axes[1]] = -c * b;
  d[axes[0]] = -b, d[axes[1]] = a;
  while (in.Has() && in.Tag() != gm3word::L) in.Skip();
  for (int k = 0; k < 4; ++k) in.Skip();  // the L cell and its three values
  return {{p[0], p[1], p[2]}, {d[0], d[1], d[2]}, 0};
}

// Z3D P x y: the line of sight through the window point in the current view.
TGm3Line Sight(TL3DCells& in) {
  constexpr int16_t kPoint = 1;  // the core word P, its x and y in the two cells after it
  in.Skip();
  if (!in.Has() || in.Tag() != kPoint || !Gm3.Args.HasAt(in.At() + 2)) LineFail(e::WrongOperands);
  const double x = Gm3.Args.NumberAt(in.At() + 1), y = Gm3.Args.NumberAt(in.At() + 2);
  for (int k = 0; k < 3; ++k) in.Skip();
  TGm3Line l{};
  if (!Gm3LineOfSight(l, x, y)) LineFail(kNothingStored);
  return l;
}

TGm3Line Construct(TL3DCells& in) {
  switch (in.Tag()) {
    case gm3word::L:
    case gm3word::X:
    case gm3word::Y:
    case gm3word::Z: return PlaneLine(in, in.At());
    case gm3word::Perpen: in.Skip(); return Perpendicular(in);
    case gm3word::PL:
    case gm3word::PLS: return TwoPlanes(in);
    case gm3word::Projec: in.Skip(); return Projected(in);
    case gm3word::Z3D: return Sight(in);
    case gm3word::P3D: {
      const TGm3Vec3 a = in.Point(), b = in.Point();
      if (a.x == b.x && a.y == b.y && a.z == b.z) LineFail(e::PointsCoincide);
      const TGm3Vec3 d = b - a;
      const double l = Through48(space::Length(d));
      return Make(a, {d.x / l, d.y / l, d.z / l});
    }
    case gm3word::L3D: {
      const TGm3Line m = in.Line();
      TMat4 t{};
      if (!Gm3ReadAffineMatrix(in.Reference(gm3word::Matr), t)) LineFail(e::PointOrLineUndefined);
      TVec4 p{{m.P[0], m.P[1], m.P[2], 1}}, d{{m.D[0], m.D[1], m.D[2], 0}};
      VecMulMat4(p, t, 4);
      VecMulMat4(d, t, 4);
      return Make({p[0], p[1], p[2]}, {d[0], d[1], d[2]});
    }
    default:
      // A construction no row names: nothing is stored, and the program is told.
      LineFail(e::WrongOperands);
  }
}

}  // namespace

bool Gm3LineOfSight(TGm3Line& out, double x, double y) {
  const TMat4& m = View3DMatrix;
  // The first pair of axes whose block of the view turns (x, y) into a point with the third
  // coordinate 0.
  constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pair : kPairs) {
    const int i = pair[0], j = pair[1];
    const double det = m[i][0] * m[j][1] - m[j][0] * m[i][1];
    if (std::abs(det) <= 1e-7) continue;
    const double bx = x - m[3][0], by = y - m[3][1];
    double p[3] = {0, 0, 0};
    p[i] = (bx * m[j][1] - by * m[j][0]) / det;
    p[j] = (by * m[i][0] - bx * m[i][1]) / det;
    out = {{p[0], p[1], p[2]}, {m[0][2], m[1][2], m[2][2]}, 0};
    return true;
  }
  return false;
}

void Gm3DrawStoredLine(uint16_t number) {
  TGm3Line l{};
  if (!Gm3ReadLine(number, l)) return;
  Gm3BeginDraw();
  if (Gm3.DrawingOn) {
    const double p[4] = {l.P[0], l.P[1], l.P[2], 1}, d[4] = {l.D[0], l.D[1], l.D[2], 0};
    Gm3DrawLine3D(p, d);
  }
  Gm3EndDraw();
}

void Gm3L3DStatement() {
  const int w = Gm3.Args.Word;
  int32_t n = 0;
  if (!Gm3.Args.IsNumberAt(w + 1) || Gm3.Args.NumberAt(w + 1) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(w + 1), 65535, n)) {
    ErrorByte = e::NumberNotPositive;
    return;
  }
  if (!Gm3.Args.IsTagAt(w + 2, gm3word::Semicolon)) {
    ErrorByte = e::BadMethodWord;
    return;
  }
  TL3DCells in(w + 3);
  TGm3Line line{};
  try {
    line = Construct(in);
  } catch (const TGm3FormFail& f) {
    if (f.Error != kNothingStored) ErrorByte = static_cast<uint8_t>(f.Error);
    return;
  }
  Gm3PutObject(gm3kind::Line, static_cast<uint16_t>(n), &line);
  if (in.Has()) {
    ErrorByte = e::OperandsLeftOver;
    return;
  }
  Gm3DrawStoredLine(static_cast<uint16_t>(n));
}

}  // namespace kv
