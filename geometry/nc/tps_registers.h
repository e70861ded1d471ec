#pragma once
// The plane-geometry registers the NC statements share: lines L1..L3 (A x + B y + C = 0),
// circles K1..K3 (K2's centre is the result point P2 of every intersection), the root
// selector, the nearest-point candidates, the contour distance with its side and the corner
// angle. Every value is held as a 6-byte real, so each write rounds to its precision.
#include <cstdint>

#include "core/real48.h"
#include "runtime/io/gps_file.h"

namespace kv {

// A number as the registers keep it.
struct TTpsReal {
  Real48 Value{};
  TTpsReal() = default;
  TTpsReal(double v) : Value(Real48Encode(v)) {}  // NOLINT: registers take numbers
  operator double() const { return Real48Decode(Value); }
};

struct TTpsLineRegister {
  TTpsReal A, B, C;
};

struct TTpsCircleRegister {
  TTpsReal X, Y, R;
};

struct TTpsPlaneModifier {
  uint8_t Active = 0;
  int32_t Object = 0;
  TTpsReal A, B, C, D, Correction;
};

struct TTpsSphereModifier {
  uint8_t Active = 0;
  TTpsReal X, Y, Z, R;
  int32_t Side = -1;
  TTpsReal SavedZ;
};

struct TTpsRegisters {
  TTpsLineRegister L[4];    // L[1] .. L[3]
  TTpsCircleRegister K[4];  // K[1] .. K[3]
  int32_t Root = 1;
  TTpsReal NX, NY, FX, FY, NearestDistance;
  TTpsReal Distance;
  int32_t Side = 1;
  double CornerAngle = 0;
  bool Diverging = false;
  TGpsElement Slot[3][2] = {};  // Slot[1], Slot[2]: the element and the record after it
  TTpsPlaneModifier Plane;
  TTpsSphereModifier Sphere;
};

}  // namespace kv
