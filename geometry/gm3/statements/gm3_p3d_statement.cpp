// P3D n ; form: a stored 3-D point by coordinates, three planes, a point moved by a matrix, a
// direction or a distance, a point of a line (on a plane, a cylinder, a hemisphere or
// another line), the normal of a plane or a primitive, or a projection onto one.
#include <cmath>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "runtime/io/gps_file.h"
#include "geometry/gm3/statements/gm3_form_cells.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_primitive_crossings.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/statements/gm3_curve_points.h"

namespace kv {

namespace {

namespace e = err::gm3;

[[noreturn]] void Fail(int error) { Gm3FormFail(error); }

// Narrows the shared reader to the rules of P3D: a line must have a direction, and a missing plane
// is reported as PlaneUndefined. Both methods hide the base versions, so the forms below cannot
// pick another rule by accident.
class TP3DCells : public TGm3FormCells {
 public:
  using TGm3FormCells::TGm3FormCells;
  TGm3Line Line() { return TGm3FormCells::Line(true); }
  TGm3Plane Plane() { return TGm3FormCells::Plane(e::PlaneUndefined); }
  // Reads the operand at the current cell as a stored primitive. The caller's switch has already
  // matched the word, so passing Tag() back to Reference leaves the number as the thing to check.
  // Record must be the type that belongs to `kind`; the compiler does not tie the two together.
  template <class Record>
  Record Primitive(int32_t kind) {
    alignas(8) Record r{};
    if (!Gm3GetPrimitive(kind, static_cast<uint16_t>(Reference(Tag())), r)) Fail(e::PointOrLineUndefined);
    return r;
  }
};

// Apart from Ok, the status values are themselves the error numbers of the statement, so they are
// thrown unchanged. A new status value must keep to that.
void Check(TGm3CrossingStatus s) {
  if (s != TGm3CrossingStatus::Ok) Fail(static_cast<int>(s));
}
void Check(TGm3CurvePointStatus s) {
  if (s != TGm3CurvePointStatus::Ok) Fail(static_cast<int>(s));
}

// A spatial curve's points (index entry above 1; else 24).
std::vector<TGm3Vec3> SpatialCurve(int32_t n) {
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &entry);
  // State 1 is a plane curve, whose points need the header's matrix (see PointOfObject); the
  // callers here work on spatial points and cannot use it.
  if (entry.State < 2) Fail(e::CurveUndefined);
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(n), h);
  return Gm3SpatialCurvePoints(h);
}

// L3D l CC c P3D m [M tol]: the curve's point on the line through m along l, ahead of m.
TGm3Vec3 LineCurve(TP3DCells& in, const TGm3Vec3& d) {
  const std::vector<TGm3Vec3> points = SpatialCurve(in.Reference(gm3word::CC));
  const TGm3Vec3 m = in.Point();
  double tolerance = 1e-5;
  // The M cell carries the tolerance itself, so one Skip passes both the word and its value.
  if (in.Has() && in.Tag() == gm3word::M) {
    tolerance = Gm3.Args.NumberAt(in.At());
    in.Skip();
  }
  TGm3Vec3 out;
  Check(Gm3LineCurvePoint(points, m, d, tolerance, out));
  return out;
}

TGm3Vec3 Normal(const TGm3Plane& p) { return {p.A, p.B, p.C}; }

TGm3Vec3 ThreePlanes(TP3DCells& in) {
  TGm3Plane planes[3];
  // The planes are read in a loop because the cells must be taken in order, one full operand after
  // another.
  for (TGm3Plane& p : planes) p = in.Plane();
  TGm3Vec3 out;
  if (!Gm3ThreePlanesPoint(planes, out)) Fail(e::NoCommonPoint);
  return out;
}

// Meets the line p + s d with the plane; d need not be a unit vector, because its length cancels
// out. For the plane z = 5, stored as (0, 0, 1, -5), with p at the origin and d = (0, 0, 2): nd is
// 2, t is -2.5 and the result is (0, 0, 5).
TGm3Vec3 LinePlane(const TGm3Plane& plane, const TGm3Vec3& p, const TGm3Vec3& d) {
  const double nd = plane.A * d.x + plane.B * d.y + plane.C * d.z;
  // The limit is absolute, not relative to the length of d. It also catches a zero d, as when
  // FromPoint is given two equal points and a plane.
  if (std::abs(nd) <= 1e-7) Fail(e::LineParallelToPlane);
  const double t = (plane.A * p.x + plane.B * p.y + plane.C * p.z + plane.D) / nd;
  return p - d * t;
}

// The second operand picks the form: a matrix moves the point, a second point gives a direction
// towards a plane or for a distance, and a line gives a direction to step along.
TGm3Vec3 FromPoint(TP3DCells& in) {
  const TGm3Vec3 m = in.Point();
  if (in.Tag() == gm3word::Matr) {
    TMat4 t{};
    if (!Gm3ReadAffineMatrix(in.Reference(gm3word::Matr), t)) Fail(e::PointOrLineUndefined);
    TVec4 v{{m.x, m.y, m.z, 1}};
    VecMulMat4(v, t, 4);
    return {v[0], v[1], v[2]};
  }
  if (in.Tag() == gm3word::P3D) {
    const TGm3Vec3 k = in.Point(), d = k - m;
    if (in.Tag() == gm3word::PL || in.Tag() == gm3word::PLS) return LinePlane(in.Plane(), m, d);
    const double distance = in.Number();
    const double l = space::Length(d);
    // The squared length is compared, so points closer than about 0.00032 count as equal.
    if (l * l <= 1e-7) Fail(e::PointsCoincide);  // no direction between two equal points
    // Here the number is a true distance from m towards k: from the origin towards (0, 3, 4) with
    // distance 10, l is 5 and the result is (0, 6, 8). A negative distance goes the other way.
    return m + d * (distance / l);
  }
  if (in.Tag() == gm3word::L3D) {
    const TGm3Line l = in.Line();
    // Unlike the distance above, this is a whole number of stored direction vectors: 2.6 moves by
    // three of them, and the length of each step is the length of D.
    const double steps = std::nearbyint(in.Number());
    return m + TGm3Vec3{l.D[0], l.D[1], l.D[2]} * steps;
  }
  Fail(e::WrongOperands);
}

// Chooses among several crossings of a line with a primitive. With no cell left it is the first; a
// cell that is not a number fails as a wrong operand.
int CrossingNumber(TP3DCells& in) {
  if (!in.Has()) return 1;
  return static_cast<int>(std::nearbyint(in.Number()));
}

TGm3Vec3 OfLine(TP3DCells& in) {
  const TGm3Line l = in.Line();
  const TGm3Vec3 p{l.P[0], l.P[1], l.P[2]}, d{l.D[0], l.D[1], l.D[2]};
  TGm3Vec3 out;
  switch (in.Tag()) {
    case gm3word::PL:
    case gm3word::PLS: out = LinePlane(in.Plane(), p, d); break;
    case gm3word::Cyl: {
      const auto c = in.Primitive<TGm3CylinderRecord>(gm3kind::Cylinder);
      // The primitive is read in a statement of its own before the crossing number, which keeps
      // the cells in order; the other primitives below do the same.
      Check(Gm3LineCylinderPoint(l, c, CrossingNumber(in), out));
      break;
    }
    case gm3word::Hsp: {
      const auto h = in.Primitive<TGm3HemisphereRecord>(gm3kind::Hemisphere);
      Check(Gm3LineHemispherePoint(l, h, CrossingNumber(in), out));
      break;
    }
    case gm3word::Cn: {
      const auto c = in.Primitive<TGm3ConeRecord>(gm3kind::Cone);
      Check(Gm3LineConePoint(l, c, CrossingNumber(in), out));
      break;
    }
    case gm3word::Tor: {
      const auto t = in.Primitive<TGm3TorusRecord>(gm3kind::Torus);
      Check(Gm3LineTorusPoint(l, t, CrossingNumber(in), out));
      break;
    }
    case gm3word::CC: out = LineCurve(in, d); break;
    case gm3word::L3D: Check(Gm3LineLinePoint(l, in.Line(), out)); break;
    default: Fail(e::WrongOperands);
  }
  // Tested after the switch, when the optional crossing number or tolerance has been taken. It
  // fails before anything is stored, whereas L3D stores its line first and then reports leftovers.
  if (in.Has()) Fail(e::OperandsLeftOver);
  return out;
}

// NORMAL CC c N i: the vector kept in the curve's i-th record.
TGm3Vec3 CurveNormal(TP3DCells& in) {
  in.Skip();
  int32_t n = 0;
  // The CC cell is read by hand, one cell back after the Skip, instead of through Reference: a bad
  // number is reported here as PlaneUndefined, not as NumberNotPositive.
  if (Gm3.Args.NumberAt(in.At() - 1) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(in.At() - 1), 65535, n))
    Fail(e::PlaneUndefined);
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::CurveIndex, static_cast<uint16_t>(n), &entry);
  // Plane and spatial curves both pass, since the vector is taken from the record itself and no
  // matrix is applied.
  if (entry.State == 0) Fail(e::PointOrLineUndefined);
  if (!in.Has() || in.Tag() != gm3word::N) Fail(e::WrongOperands);
  int32_t i = 0;
  if (!Gm3ObjectNumber(Gm3.Args.NumberAt(in.At()), 2000000000, i) || i < 1) Fail(e::WrongOperands);
  in.Skip();
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(n), h);
  // First and Last are both inclusive: with records 100 to 104, i runs from 1 to 5 and i = 5 reads
  // record 104.
  if (i > h.Last - h.First + 1) Fail(e::WrongOperands);
  TGpsElement r{};
  GpsReadElement(r, h.First + i - 1);
  return Gm3CcRecordVector(r);
}

TGm3Vec3 NormalOf(TP3DCells& in) {
  TGm3Vec3 out;
  switch (in.Tag()) {
    case gm3word::CC: return CurveNormal(in);
    case gm3word::PL:
    case gm3word::PLS: return Normal(in.Plane());
    case gm3word::Cyl: {
      const auto c = in.Primitive<TGm3CylinderRecord>(gm3kind::Cylinder);
      Check(Gm3CylinderNormal(c, in.Point(), out));
      return out;
    }
    case gm3word::Hsp: {
      const auto h = in.Primitive<TGm3HemisphereRecord>(gm3kind::Hemisphere);
      Check(Gm3HemisphereNormal(h, in.Point(), out));
      return out;
    }
    case gm3word::Cn: {
      const auto c = in.Primitive<TGm3ConeRecord>(gm3kind::Cone);
      Check(Gm3ConeNormal(c, in.Point(), out));
      return out;
    }
    case gm3word::Tor: {
      const auto t = in.Primitive<TGm3TorusRecord>(gm3kind::Torus);
      Check(Gm3TorusNormal(t, in.Point(), out));
      return out;
    }
    default: Fail(e::WrongOperands);
  }
}

TGm3Vec3 ProjectionOf(TP3DCells& in) {
  TGm3Vec3 out;
  switch (in.Tag()) {
    case gm3word::PL: {
      const TGm3Plane p = in.Plane();
      const TGm3Vec3 m = in.Point(), n = Normal(p);
      // Moves m back along the normal by its signed distance, which is exact for a unit normal.
      // For the plane (0, 0, 1, -5) and m = (1, 2, 9) the distance is 4 and the result is (1, 2,
      // 5).
      return m + n * (-(space::Dot(n, m) + p.D));  // the normal as stored, not made unit
    }
    case gm3word::P3D: {
      const TGm3Vec3 m = in.Point();
      Gm3ProjectPointOnLine(m, in.Line(), out);
      return out;
    }
    case gm3word::L3D: {
      // The line is read before the call because C++ does not fix the order in which arguments are
      // evaluated; reading both inside it could take the cells in the wrong order.
      const TGm3Line l = in.Line();
      Gm3ProjectPointOnLine(in.Point(), l, out);
      return out;
    }
    case gm3word::Cyl: {
      const auto c = in.Primitive<TGm3CylinderRecord>(gm3kind::Cylinder);
      // A cylinder without a radius has no surface to project onto; the cone's height and the
      // hemisphere's radius are tested in the same way below.
      if (c.R < 1e-7) Fail(e::PointOrLineUndefined);
      Check(Gm3CylinderProjection(c, in.Point(), out));
      return out;
    }
    case gm3word::Tor: {
      const auto t = in.Primitive<TGm3TorusRecord>(gm3kind::Torus);
      Check(Gm3TorusProjection(t, in.Point(), out));
      return out;
    }
    case gm3word::Cn: {
      const auto c = in.Primitive<TGm3ConeRecord>(gm3kind::Cone);
      if (c.H < 1e-7) Fail(e::PointOrLineUndefined);
      Check(Gm3ConeProjection(c, in.Point(), out));
      return out;
    }
    case gm3word::Hsp: {
      const auto h = in.Primitive<TGm3HemisphereRecord>(gm3kind::Hemisphere);
      if (h.R < 1e-7) Fail(e::PointOrLineUndefined);
      Check(Gm3HemisphereProjection(h, in.Point(), out));
      return out;
    }
    default: Fail(e::WrongOperands);
  }
}

// PNT CC c, N i / PNT SS s, N i: the i-th record of a curve (a plane curve's point placed by
// its matrix) or of a surface's grid.
TGm3Vec3 PointOfObject(TP3DCells& in) {
  // Kept because Reference moves on to the next cell, while the choice between curve and surface
  // is needed to the end.
  const int16_t t = in.Tag();
  if (t != gm3word::CC && t != gm3word::SS) Fail(e::WrongOperands);
  // The bound of 250 for surfaces also keeps the number within the uint8_t it is cast to for
  // Gm3GetSurface.
  const int32_t n = in.Reference(t, t == gm3word::SS ? 250 : 65535);
  TGm3IndexEntry entry{};
  Gm3GetObject(t == gm3word::SS ? gm3kind::SurfaceIndex : gm3kind::CurveIndex, static_cast<uint16_t>(n), &entry);
  // A curve may have any state but 0, while a surface needs at least 2.
  if (entry.State == 0 || (t == gm3word::SS && entry.State < 2)) Fail(t == gm3word::SS ? e::SurfaceUndefined : e::CurveUndefined);
  if (in.Tag() == gm3word::P3D) {
    if (t != gm3word::CC) Fail(e::WrongOperands);
    // This form needs a spatial curve, so SpatialCurve tests the state again and more strictly
    // than the check above.
    const std::vector<TGm3Vec3> points = SpatialCurve(n);
    const TGm3Vec3 m = in.Point();
    if (!in.AtNumber()) Fail(e::NotVariable);
    TGm3Vec3 out;
    Check(Gm3PointAlongCurve(points, m, in.Number(), out));
    return out;
  }
  if (in.Tag() != gm3word::N) Fail(e::WrongOperands);
  int32_t i = 0;
  if (!Gm3ObjectNumber(Gm3.Args.NumberAt(in.At()), 2000000000, i)) Fail(e::WrongOperands);
  in.Skip();
  if (t == gm3word::SS) {
    TGm3SurfaceHeader h{};
    Gm3GetSurface(static_cast<uint8_t>(n), h);
    if (i > h.LastRecord - h.FirstRecord + 1) Fail(e::WrongOperands);
    TGm3StreamPoint p{};
    Gm3StreamRead(h.FirstRecord + i - 1, p);
    return {p.X, p.Y, p.Z};
  }
  TGm3CurveHeader h{};
  Gm3GetCurve(static_cast<uint16_t>(n), h);
  if (i > h.Last - h.First + 1) Fail(e::WrongOperands);
  TGpsElement r{};
  GpsReadElement(r, h.First + i - 1);
  // A spatial record keeps its third coordinate in P1. A plane curve has just X and Y and goes on
  // to the matrix below.
  if (entry.State >= 2) return {r.X, r.Y, r.P1};
  TMat4 m{};
  std::memcpy(&m, h.Matrix, sizeof m);
  // The fourth component 1 lets the matrix's translation act on the point; with 0 it would only be
  // turned and scaled.
  TVec4 v{{r.X, r.Y, 0, 1}};
  VecMulMat4(v, m, 4);
  return {v[0], v[1], v[2]};
}

TGm3Vec3 ByForm(TP3DCells& in) {
  switch (in.Tag()) {
    case gm3word::PL:
    case gm3word::PLS: return ThreePlanes(in);
    case gm3word::P3D: return FromPoint(in);
    case gm3word::L3D: return OfLine(in);
    case gm3word::Normal: in.Skip(); return NormalOf(in);
    case gm3word::Projec: in.Skip(); return ProjectionOf(in);
    case gm3word::Pnt: in.Skip(); return PointOfObject(in);
    // With no form word the operands are three bare coordinates. An unknown word ends here too and
    // fails in Number as a wrong operand.
    default: {
      double xyz[3];
      for (double& c : xyz) c = in.Number();
      return {xyz[0], xyz[1], xyz[2]};
    }
  }
}

}  // namespace

void Gm3P3DStatement() {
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
  // The cells after the statement word are the point's number and the semicolon, so the form
  // begins at w + 3.
  TP3DCells in(w + 3);
  TGm3Vec3 p;
  try {
    p = ByForm(in);
  } catch (const TGm3FormFail& f) {
    // A failed form leaves through here before the store is touched, so a point already kept under
    // n stays as it was.
    ErrorByte = static_cast<uint8_t>(f.Error);
    return;
  }
  Gm3PutObject(gm3kind::Point, static_cast<uint16_t>(n), &p);
  Gm3BeginDraw();
  // The point is stored whether or not drawing is on; the begin and end calls stay paired in both
  // cases.
  if (Gm3.DrawingOn) View3DPoint(p.x, p.y, p.z);
  Gm3EndDraw();
}

// Serves the X3D, Y3D and Z3D words with one body. It checks its cells directly and sets ErrorByte
// itself, because nothing here catches the failures that TGm3FormCells throws.
void Gm3PointCoordinate() {
  const int w = Gm3.Args.Word;
  // The word may come with a negative tag, so the sign is dropped before it is compared.
  const int16_t op = static_cast<int16_t>(std::abs(Gm3.Args.TagAt(w)));
  if (!Gm3.Args.IsTagAt(w + 1, gm3word::P3D)) {
    ErrorByte = e::WrongOperands;
    return;
  }
  int32_t n = 0;
  if (Gm3.Args.NumberAt(w + 1) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(w + 1), 65535, n)) {
    ErrorByte = e::NumberNotPositive;
    return;
  }
  TGm3Vec3 p;
  if (!Gm3ReadPoint(n, p)) {
    ErrorByte = e::PointOrLineUndefined;
    return;
  }
  // Any word other than X3D and Y3D gives z, so a further word routed here would need its own
  // case.
  const double value = op == gm3word::X3D ? p.x : op == gm3word::Y3D ? p.y : p.z;
  Gm3ReturnNumber(Through48(value));
}

}  // namespace kv
