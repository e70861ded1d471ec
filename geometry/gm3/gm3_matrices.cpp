/*
 * Builds 4x4 matrices from the forms of the MATR statement and stores them under the target
 * number. Gm3MatrStatement checks the target and picks a form by the word in the form cell; that
 * form's function reads its operands, raises ErrorByte and returns on a bad one, and otherwise
 * passes its result to Store. Angles arrive in degrees and are turned into radians before a
 * rotation is built. The matrix of a plane system also serves to draw its symbol through the 3-D
 * view's matrix stack.
 */
#include "geometry/gm3/gm3_matrices.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "core/error_byte.h"
#include "core/view3d.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"

namespace kv {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

void Store(int32_t target, const TMat4& m) { Gm3PutObject(gm3kind::Matrix, static_cast<uint16_t>(target), &m); }

bool MatrixIsAxis(int16_t code) { return code == gm3word::X || code == gm3word::Y || code == gm3word::Z; }

// The items ROT axis A angle and TRANS dx, dy, dz from `at` to the last cell, each applied
// after the matrix so far and stored after every item.
void Gm3MatrixSequence(TMat4 current, int at, int32_t target) {
  const int last = Gm3.Args.Count;
  while (at <= last) {
    const int16_t code = static_cast<int16_t>(std::abs(Gm3.Args.TagAt(at)));
    TMat4 item;
    Mat4Identity(item);
    if (code == gm3word::Rot) {
      if (at + 1 > last || !MatrixIsAxis(Gm3.Args.TagAt(at + 1))) {
        ErrorByte = err::gm3::BadRotationAxis;
        return;
      }
      if (at + 2 > last || Gm3.Args.TagAt(at + 2) != gm3word::A) {
        ErrorByte = err::gm3::NoAngle;
        return;
      }
      // The angle is the number held in the cell of the word A itself, so an item of ROT, axis and
      // angle takes three cells.
      Gm3AxisRotation(item, Gm3.Args.TagAt(at + 1), Gm3.Args.NumberAt(at + 2) * kRadiansPerDegree);
      at += 3;
    } else if (code == gm3word::Trans) {
      if (at + 2 > last || !Gm3.Args.IsNumberAt(at + 1) || !Gm3.Args.IsNumberAt(at + 2)) {
        ErrorByte = err::gm3::NotNumberOperand;
        return;
      }
      // The word TRANS carries dx in its own cell: at cell 5 the shifts are read from cells 5, 6
      // and 7, and the next item starts at 8.
      for (int i = 0; i < 3; ++i) item[3][i] = Gm3.Args.NumberAt(at + i);
      at += 3;
    } else {
      ErrorByte = err::gm3::WrongOperands;
      return;
    }
    current = Gm3MatrixProduct(current, item);
    // Because of this store, an error in a later item leaves the target holding the product of the
    // items before it.
    Store(target, current);
  }
}

bool IsSequenceItem(int at) {
  const int16_t code = static_cast<int16_t>(std::abs(Gm3.Args.TagAt(at)));
  return code == gm3word::Rot || code == gm3word::Trans;
}

void MatrixForms(int at, int32_t target) {
  const int last = Gm3.Args.Count;
  TMat4 m;
  if (!Gm3ReadAffineMatrix(Gm3RoundedAt(at), m)) {
    ErrorByte = err::gm3::MatrixInvalid;
    return;
  }
  const int next = at + 1;
  if (next <= last && IsSequenceItem(next)) return Gm3MatrixSequence(m, next, target);
  if (next <= last && std::abs(Gm3.Args.TagAt(next)) == gm3word::Matr) {
    TMat4 k;
    if (!Gm3ReadAffineMatrix(Gm3RoundedAt(next), k)) {
      ErrorByte = err::gm3::MatrixInvalid;
      return;
    }
    // Here k is the first factor, so the matrix named second acts before the one named first. The
    // items of a sequence do the opposite and act after m.
    Store(target, Gm3MatrixProduct(k, m));
    return;
  }
  ErrorByte = err::gm3::NotNumberOperand;
}

void MirrorForm(int at, int32_t target) {
  if (at + 1 > Gm3.Args.Count || std::abs(Gm3.Args.TagAt(at + 1)) != gm3word::PL) {
    ErrorByte = err::gm3::UnexpectedOperand;
    return;
  }
  TGm3Plane plane;
  if (!Gm3ReadPlane(Gm3RoundedAt(at + 1), plane)) {
    ErrorByte = err::gm3::PlaneUndefined;
    return;
  }
  TMat4 m;
  Gm3MatrixMirror(plane, m);
  Store(target, m);
}

void Gm3MatrixFromPlaneSystem(int at, int32_t target) {
  const int32_t s = Gm3RoundedAt(at);
  TGm3PlaneSystem ps{};
  if (s < 1 || s > 250 || !Gm3ObjectExists(gm3kind::PlaneSystem, s)) {
    ErrorByte = err::gm3::PlaneUndefined;
    return;
  }
  Gm3GetObject(gm3kind::PlaneSystem, static_cast<uint16_t>(s), &ps);
  const TGm3Plane p = ps.Plane;
  // A normal of zero length gives no orientation, so such a record is treated like a missing
  // plane.
  if (std::fabs(p.A) < 1e-7 && std::fabs(p.B) < 1e-7 && std::fabs(p.C) < 1e-7) {
    ErrorByte = err::gm3::PlaneUndefined;
    return;
  }
  TMat4 m;
  Gm3ObjectMatrix(s, m, true);
  // Gm3ObjectMatrix reports failure only through ErrorByte, and m is then not filled in. An error
  // already pending holds the store back too.
  if (ErrorByte == 0) Store(target, m);
}

// The angle cell after a rotation axis; false with error 7 when it is not A.
bool AngleAt(int at, double& degrees) {
  if (at > Gm3.Args.Count || Gm3.Args.TagAt(at) != gm3word::A) {
    ErrorByte = err::gm3::NoAngle;
    return false;
  }
  degrees = Gm3.Args.NumberAt(at);
  return true;
}

void Gm3MatrixAboutTwoPoints(int at, int32_t target) {
  TGm3Vec3 p, q;
  for (int i = 0; i < 2; ++i) {
    const int cell = at + i;
    // Only the second point's word is checked, since the first one's word has already selected
    // this form.
    if (cell > Gm3.Args.Count || (i == 1 && std::abs(Gm3.Args.TagAt(cell)) != gm3word::P3D)) {
      ErrorByte = err::gm3::MatrixFormUnknown;
      return;
    }
    const int32_t n = Gm3RoundedAt(cell);
    if (n <= 0) {
      ErrorByte = err::gm3::NumberNotPositive;
      return;
    }
    if (!Gm3ReadPoint(n, i == 0 ? p : q)) {
      ErrorByte = err::gm3::PointOrLineUndefined;
      return;
    }
  }
  double degrees;
  if (!AngleAt(at + 2, degrees)) return;
  TGm3Vec3 axis{q.x - p.x, q.y - p.y, q.z - p.z};
  const double len2 = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
  // The limit applies to the squared length, so points closer than about 0.00032 are refused as
  // giving no axis.
  if (len2 <= 1e-7) {
    ErrorByte = err::gm3::WrongOperands;
    return;
  }
  const double len = std::sqrt(len2);
  // An axis already of unit length within 1e-7 is left as it is, without a needless division.
  if (std::fabs(len - 1) > 1e-7) axis = {axis.x / len, axis.y / len, axis.z / len};
  TMat4 m;
  Gm3RotationAboutLine(p, axis, m, Real48Encode(degrees * kRadiansPerDegree));
  Store(target, m);
}

void LineForm(int at, int32_t target) {
  const int32_t n = Gm3RoundedAt(at);
  if (n <= 0) {
    ErrorByte = err::gm3::NumberNotPositive;
    return;
  }
  TGm3Line line;
  // A line whose direction is zero in all three components has no axis to turn about and is
  // reported like an undefined one.
  if (!Gm3ReadLine(n, line) || (std::fabs(line.D[0]) < 1e-7 && std::fabs(line.D[1]) < 1e-7 && std::fabs(line.D[2]) < 1e-7)) {
    ErrorByte = err::gm3::PointOrLineUndefined;
    return;
  }
  double degrees;
  if (!AngleAt(at + 1, degrees)) return;
  TMat4 m;
  Gm3RotationAboutLine({line.P[0], line.P[1], line.P[2]}, {line.D[0], line.D[1], line.D[2]}, m,
                       Real48Encode(degrees * kRadiansPerDegree));
  Store(target, m);
}

}  // namespace

TMat4 Gm3MatrixProduct(const TMat4& a, const TMat4& b) {
  // Mat4Multiply leaves its result in its second argument, so it works on a copy and a stays
  // unchanged. Callers may therefore assign the result to one of the operands.
  TMat4 c = a;
  Mat4Multiply(b, c);
  return c;
}

void Gm3AxisRotation(TMat4& m, int16_t axis, double radians) {
  Mat4Identity(m);
  const double c = std::cos(radians), s = std::sin(radians);
  // The pairs follow the cycle x, y, z, which gives the three axes the same turning sense. A
  // quarter turn about Z makes row 0 equal to (0, 1, 0), so x goes to y. Any code other than X or
  // Y turns about Z.
  int i = 0, j = 1;  // Z
  if (axis == gm3word::X) i = 1, j = 2;
  else if (axis == gm3word::Y) i = 2, j = 0;
  m[i][i] = c, m[i][j] = s;
  m[j][i] = -s, m[j][j] = c;
}

void Gm3MatrixMirror(const TGm3Plane& plane, TMat4& m) {
  const double n[3] = {plane.A, plane.B, plane.C};
  Mat4Identity(m);
  for (int i = 0; i < 3; ++i) {
    // Subtracts twice the distance from the plane along the normal, which holds only for a unit
    // normal. For the plane z = 5 (C = 1, D = -5) the z factor becomes -1 and the shift 10, so z =
    // 1 goes to 9.
    for (int j = 0; j < 3; ++j) m[i][j] -= 2 * n[i] * n[j];
    m[3][i] = -2 * plane.D * n[i];
  }
}

void Gm3ObjectMatrix(int32_t number, TMat4& m, bool planeSystem) {
  const int32_t kind = planeSystem ? gm3kind::PlaneSystem : gm3kind::BoundedPlane;
  if (!Gm3ObjectExists(kind, number)) {
    ErrorByte = err::gm3::PlaneUndefined;
    return;
  }
  // Both kinds of record are read into this buffer and only the front is taken as a
  // TGm3PlaneSystem, so their layouts must agree in those leading bytes.
  uint8_t record[233] = {};
  Gm3GetObject(kind, static_cast<uint16_t>(number), record);
  TGm3PlaneSystem ps;
  static_assert(sizeof ps <= sizeof record);
  std::memcpy(&ps, record, sizeof ps);
  const TGm3Frame frame = ps.Frame;
  const TGm3Vec3 origin{frame.Origin[0], frame.Origin[1], frame.Origin[2]};
  TMat3 rows;
  std::memcpy(&rows, ps.Rows, sizeof rows);
  Mat4Identity(m);
  double axes[2][3];
  for (int k = 0; k < 2; ++k) {
    TGm3Vec3 w;
    Gm3PointFromFrame(k == 0 ? TGm3Vec3{1, 0, 0} : TGm3Vec3{0, 1, 0}, w, frame);
    // Taking the origin away turns the image of a unit point into a direction. The extra rotation
    // in Rows, when set, therefore turns the axes but does not move the origin.
    double v[3] = {w.x - origin.x, w.y - origin.y, w.z - origin.z};
    if (ps.RowsSet) VecMulMat3(rows, v);
    for (int i = 0; i < 3; ++i) m[k][i] = axes[k][i] = v[i];
  }
  // The third axis is the cross product of the first two, which keeps the system right-handed. It
  // is scaled to unit length, and parallel axes give a zero row instead of a division by zero.
  double z[3] = {axes[0][1] * axes[1][2] - axes[0][2] * axes[1][1], axes[0][2] * axes[1][0] - axes[0][0] * axes[1][2],
                 axes[0][0] * axes[1][1] - axes[0][1] * axes[1][0]};
  const double len = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  for (int i = 0; i < 3; ++i) m[2][i] = len > 0 ? z[i] / len : 0;
  m[3][0] = origin.x, m[3][1] = origin.y, m[3][2] = origin.z;
}

void Gm3DrawPlaneSystem(int32_t number, Real48 size) {
  TMat4 m;
  const uint8_t before = ErrorByte;
  // Cleared so that the test below sees only a failure of this call. On success the earlier error
  // is put back; on failure the new one stays.
  ErrorByte = 0;
  Gm3ObjectMatrix(number, m, true);
  if (ErrorByte != 0) return;
  ErrorByte = before;
  const double S = Real48Decode(size), q = S / 10;
  // One closed outline of both arrows, in the plane's own coordinates. With S = 10 the y arrow
  // runs from (-1, -1) up to its tip (0, 10) and back to (1, 1), where the x arrow begins; its tip
  // is (10, 0).
  const double outline[12][2] = {{-q, -q},    {-q, S - q}, {-2 * q, S - q}, {0, S},     {2 * q, S - q},  {q, S - q},
                                 {q, q},      {S - q, q},  {S - q, 2 * q},  {S, 0},     {S - q, -2 * q}, {S - q, -q}};
  // From here to the matching pop the lines are placed by m, so a return in between would leave
  // the matrix on the view's stack.
  View3DPushMatrix(m);
  for (int i = 0; i < 12; ++i) {
    const double* a = outline[i];
    const double* b = outline[(i + 1) % 12];
    View3DLineXY(a[0], a[1], b[0], b[1]);
  }
  // The marks begin at 17/20 of the length, 8.5 for S = 10: a V in the head of the y arrow and an
  // H in the head of the x arrow.
  const double a = 17 * S / 20, s = S / 15;
  View3DLineXY(-s / 2, a + 3 * s / 2, 0, a);
  View3DLineXY(0, a, s / 2, a + 3 * s / 2);
  View3DLineXY(a, s, a, -s);
  View3DLineXY(a, 0, a + 2 * s / 3, 0);
  View3DLineXY(a + 2 * s / 3, s, a + 2 * s / 3, -s);
  View3DPopMatrix();
}

void Gm3MatrStatement() {
  const int targetCell = Gm3.Args.Word + 1;
  if (targetCell > Gm3.Args.Count || !Gm3.Args.IsNumberAt(targetCell) || Gm3.Args.NumberAt(targetCell) <= 0) {
    ErrorByte = err::gm3::TargetNotPositive;
    return;
  }
  const int32_t target = Gm3RoundedAt(targetCell);
  // The target is in the cell after the word and the form in the third cell; the cell between them
  // is not examined here.
  const int at = Gm3.Args.Word + 3;
  if (at > Gm3.Args.Count) {
    ErrorByte = err::gm3::MatrixFormUnknown;
    return;
  }
  TMat4 identity;
  Mat4Identity(identity);
  switch (std::abs(Gm3.Args.TagAt(at))) {
    case gm3word::Rot:
    case gm3word::Trans: return Gm3MatrixSequence(identity, at, target);
    case gm3word::Matr: return MatrixForms(at, target);
    case gm3word::Symmetry: return MirrorForm(at, target);
    case gm3word::PLS: return Gm3MatrixFromPlaneSystem(at, target);
    case gm3word::P3D: return Gm3MatrixAboutTwoPoints(at, target);
    case gm3word::L3D: return LineForm(at, target);
    default: ErrorByte = err::gm3::MatrixFormUnknown;
  }
}

}  // namespace kv
