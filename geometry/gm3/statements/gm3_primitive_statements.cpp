// CYL, CN, HSP, SPHERE and TOR: a primitive built from points and dimensions, or copied from
// one of its own kind through a MATR matrix, stored under the statement's number and drawn.
#include <cmath>

#include "core/error_byte.h"
#include "core/real48.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "errors/gm3.h"

namespace kv {

namespace {

namespace e = err::gm3;

// The operands of a build form read in order from cell 3 on; the first failure ends it.
class TPrimitiveOperands {
 public:
  explicit TPrimitiveOperands(int first) : at_(first) {}
  bool Point(TGm3Vec3& p) {
    if (!Gm3.Args.HasAt(at_) || Gm3.Args.TagAt(at_) != gm3word::P3D) return Fail(e::WrongOperands);
    int32_t n = 0;
    if (Gm3.Args.NumberAt(at_) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(at_), 65535, n)) return Fail(e::NumberNotPositive);
    if (!Gm3ReadPoint(n, p)) return Fail(e::PointOrLineUndefined);
    ++at_;
    return true;
  }
  bool Number(double& v) {
    if (!Gm3.Args.IsNumberAt(at_)) return Fail(e::WrongOperands);
    v = Through48(Gm3.Args.NumberAt(at_++));
    return true;
  }
  bool AtTag(int16_t tag) const { return Gm3.Args.IsTagAt(at_, tag); }
  double TakeWordNumber() { return Through48(Gm3.Args.NumberAt(at_++)); }
  bool Fail(int error) {
    ErrorByte = static_cast<uint8_t>(error);
    return false;
  }
  // Whether cells remain after the last operand used.
  bool Left() const { return Gm3.Args.HasAt(at_); }

 private:
  int at_;
};

bool PointsNear(const TGm3Vec3& p, const TGm3Vec3& q) {
  return std::abs(p.x - q.x) < 1e-7 && std::abs(p.y - q.y) < 1e-7 && std::abs(p.z - q.z) < 1e-7;
}
bool PointsEqual(const TGm3Vec3& p, const TGm3Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }

// The statement's frame: object number, separator, then a build form (a P3D cell) or a copy
// form (a cell of the statement's own word).
struct TPrimitiveKind {
  int16_t Word;
  int32_t Kind;
  size_t Size;
  bool (*Build)(TPrimitiveOperands& in, void* record);
  bool (*Draw)(uint16_t number);
  bool DrawBeforeLeftCheck;  // HSP and SPHERE draw a built record before the check
  int64_t CopyLimit;         // the copy form's highest source number
};

TMat4& FrameOf(const TPrimitiveKind& k, void* record) {
  return *reinterpret_cast<TMat4*>(static_cast<uint8_t*>(record) + k.Size - 1 - sizeof(TMat4));
}

void DrawStored(const TPrimitiveKind& k, uint16_t number) {
  Gm3BeginDraw();
  if (Gm3.DrawingOn) k.Draw(number);
  Gm3EndDraw();
}

void RunPrimitive(const TPrimitiveKind& k) {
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
  alignas(8) uint8_t record[256] = {};
  const int16_t form = Gm3.Args.TagAt(w + 3);
  const auto number = static_cast<uint16_t>(n);
  if (form == gm3word::P3D) {
    TPrimitiveOperands in(w + 3);
    if (!k.Build(in, record)) return;
    Gm3PutObject(k.Kind, number, record);
    if (k.DrawBeforeLeftCheck) DrawStored(k, number);
    if (in.Left()) {
      ErrorByte = e::OperandsLeftOver;
      return;
    }
    if (!k.DrawBeforeLeftCheck) DrawStored(k, number);
    return;
  }
  if (form != k.Word) {
    // No form of the statement names this word: nothing is stored, and the program is told.
    ErrorByte = e::WrongOperands;
    return;
  }
  int32_t source = 0;
  if (Gm3.Args.NumberAt(w + 3) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(w + 3), k.CopyLimit, source)) {
    ErrorByte = e::NumberNotPositive;
    return;
  }
  if (!Gm3GetPrimitive(k.Kind, static_cast<uint16_t>(source), record, k.Size)) {
    ErrorByte = e::PointOrLineUndefined;
    return;
  }
  if (!Gm3.Args.HasAt(w + 4) || Gm3.Args.TagAt(w + 4) != gm3word::Matr) {
    ErrorByte = e::WrongOperands;
    return;
  }
  int32_t matrix = 0;
  if (Gm3.Args.NumberAt(w + 4) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(w + 4), 65535, matrix)) {
    ErrorByte = e::NumberNotPositive;
    return;
  }
  TMat4 m{};
  if (!Gm3ReadAffineMatrix(matrix, m)) {
    ErrorByte = e::PointOrLineUndefined;
    return;
  }
  TMat4& frame = FrameOf(k, record);
  Mat4Multiply(m, frame);  // the record's frame first, then the transform
  record[k.Size - 1] = Mat3Det(frame) < 0 ? 1 : 0;
  Gm3PutObject(k.Kind, number, record);
  if (Gm3.Args.HasAt(w + 5)) {
    ErrorByte = e::OperandsLeftOver;
    return;
  }
  DrawStored(k, number);
}

template <class Record>
Record& As(void* r) {
  return *static_cast<Record*>(r);
}

bool BuildCylinder(TPrimitiveOperands& in, void* out) {
  TGm3Vec3 p1, p2;
  double r;
  if (!in.Point(p1) || !in.Point(p2)) return false;
  if (PointsNear(p1, p2)) return in.Fail(e::PointsCoincide);
  if (!in.Number(r)) return false;
  Gm3CylinderSetup(p1, p2, As<TGm3CylinderRecord>(out), r);
  return true;
}

bool BuildCone(TPrimitiveOperands& in, void* out) {
  TGm3Vec3 p1, p2;
  double r1, r2;
  if (!in.Point(p1) || !in.Number(r1) || !in.Point(p2)) return false;
  if (PointsNear(p1, p2)) return in.Fail(e::PointsCoincide);
  if (in.AtTag(gm3word::A)) {
    // The half angle in degrees: the top moves to the apex when it lies beyond it.
    const double a = Through48(std::abs(in.TakeWordNumber()) * 3.14159265358 / 180);
    if (a >= 1.57079632679 || a == 0) return in.Fail(e::AngleOrPlanesInvalid);
    const double h = Through48(std::sqrt((p2.x - p1.x) * (p2.x - p1.x) + (p2.y - p1.y) * (p2.y - p1.y) +
                                         (p2.z - p1.z) * (p2.z - p1.z)));
    const double t = Through48(r1 * std::cos(a) / std::sin(a));
    if (h > t) {
      const double k = Through48(t / (h - t));
      p2 = {(p1.x + k * p2.x) / (1 + k), (p1.y + k * p2.y) / (1 + k), (p1.z + k * p2.z) / (1 + k)};
      r2 = 0;
    } else {
      r2 = Through48(r1 * (t - h) / t);
    }
  } else if (!in.Number(r2)) {
    return false;
  }
  Gm3ConeSetup(p1, p2, As<TGm3ConeRecord>(out), r1, r2);
  return true;
}

bool BuildHemisphere(TPrimitiveOperands& in, void* out) {
  TGm3Vec3 p1, p2;
  double r;
  if (!in.Point(p1) || !in.Point(p2)) return false;
  if (PointsEqual(p1, p2)) return in.Fail(e::PointsCoincide);
  if (!in.Number(r)) return false;
  Gm3HemisphereSetup(p1, p2, As<TGm3HemisphereRecord>(out), r);
  return true;
}

bool BuildSphere(TPrimitiveOperands& in, void* out) {
  TGm3Vec3 p;
  double r;
  if (!in.Point(p) || !in.Number(r)) return false;
  Gm3SphereSetup(p, As<TGm3SphereRecord>(out), r);
  return true;
}

bool BuildTorus(TPrimitiveOperands& in, void* out) {
  TGm3Vec3 p1, p2;
  double a, b;
  if (!in.Point(p1) || !in.Point(p2)) return false;
  if (PointsEqual(p1, p2)) return in.Fail(e::PointsCoincide);
  if (!in.Number(a) || !in.Number(b)) return false;
  Gm3TorusSetup(p1, p2, As<TGm3TorusRecord>(out), a, b);
  return true;
}

}  // namespace

void Gm3CylStatement() {
  RunPrimitive({gm3word::Cyl, gm3kind::Cylinder, sizeof(TGm3CylinderRecord), BuildCylinder, Gm3DrawCylinder, false, 250});
}
void Gm3CnStatement() {
  RunPrimitive({gm3word::Cn, gm3kind::Cone, sizeof(TGm3ConeRecord), BuildCone, Gm3DrawCone, false, 65535});
}
void Gm3HspStatement() {
  RunPrimitive({gm3word::Hsp, gm3kind::Hemisphere, sizeof(TGm3HemisphereRecord), BuildHemisphere, Gm3DrawHemisphere,
                true, 65535});
}
void Gm3SphereStatement() {
  RunPrimitive({gm3word::Sphere, gm3kind::Sphere, sizeof(TGm3SphereRecord), BuildSphere, Gm3DrawSphere, true, 65535});
}
void Gm3TorStatement() {
  RunPrimitive({gm3word::Tor, gm3kind::Torus, sizeof(TGm3TorusRecord), BuildTorus, Gm3DrawTorus, false, 65535});
}

}  // namespace kv
