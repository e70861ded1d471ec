#pragma once
// The operands of a P3D or L3D form read in order: each reader takes its cells and moves on, and
// a missing or wrong operand ends the form by throwing its error, which the statement catches.
#include <cmath>
#include <cstdint>

#include "errors/gm3.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"

namespace kv {

struct TGm3FormFail {
  int Error;
};
[[noreturn]] inline void Gm3FormFail(int error) { throw TGm3FormFail{error}; }

class TGm3FormCells {
 public:
  explicit TGm3FormCells(int at) : at_(at) {}
  int16_t Tag() const { return Gm3.Args.TagAt(at_); }
  bool Has() const { return Gm3.Args.HasAt(at_); }
  bool AtNumber() const { return Gm3.Args.IsNumberAt(at_); }
  bool AtPlane() const { return Tag() == gm3word::PL || Tag() == gm3word::PLS; }
  int At() const { return at_; }
  void Skip() { ++at_; }
  // The object number of a reference cell of word `tag`: 73 for another word, 86 below 1.
  int32_t Reference(int16_t tag, int64_t hi = 65535) {
    if (!Has() || Tag() != tag) Gm3FormFail(err::gm3::WrongOperands);
    int32_t n = 0;
    if (Gm3.Args.NumberAt(at_) <= 0 || !Gm3ObjectNumber(Gm3.Args.NumberAt(at_), hi, n))
      Gm3FormFail(err::gm3::NumberNotPositive);
    ++at_;
    return n;
  }
  double Number() {
    if (!AtNumber()) Gm3FormFail(err::gm3::WrongOperands);
    return Gm3.Args.NumberAt(at_++);
  }
  TGm3Vec3 Point() {
    TGm3Vec3 p;
    if (!Gm3ReadPoint(Reference(gm3word::P3D), p)) Gm3FormFail(err::gm3::PointOrLineUndefined);
    return p;
  }
  // A stored line; with `needsDirection` one without a direction is undefined too.
  TGm3Line Line(bool needsDirection) {
    TGm3Line l{};
    if (!Gm3ReadLine(Reference(gm3word::L3D), l)) Gm3FormFail(err::gm3::PointOrLineUndefined);
    if (needsDirection && std::abs(l.D[0]) < 1e-7 && std::abs(l.D[1]) < 1e-7 && std::abs(l.D[2]) < 1e-7)
      Gm3FormFail(err::gm3::PointOrLineUndefined);
    return l;
  }
  // A PL or PLS operand as a plane; `undefined` when it is not stored or has no normal.
  TGm3Plane Plane(int undefined) {
    const int16_t t = Tag();
    if (!Has() || !AtPlane()) Gm3FormFail(err::gm3::WrongOperands);
    const int32_t n = Reference(t);
    TGm3Plane p{};
    if (t == gm3word::PL) {
      if (!Gm3ReadPlane(n, p)) Gm3FormFail(undefined);
    } else {
      if (!Gm3ObjectExists(gm3kind::PlaneSystem, n)) Gm3FormFail(undefined);
      TGm3PlaneSystem s{};
      Gm3GetObject(gm3kind::PlaneSystem, static_cast<uint16_t>(n), &s);
      p = s.Plane;
    }
    if (std::abs(p.A) < 1e-7 && std::abs(p.B) < 1e-7 && std::abs(p.C) < 1e-7) Gm3FormFail(undefined);
    return p;
  }

 private:
  int at_;
};

}  // namespace kv
