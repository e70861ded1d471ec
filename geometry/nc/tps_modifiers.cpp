/*
 * Turns an operand's number into a checked plane or sphere and copies its values into the TPS
 * state with a flag; TpsDispatch clears both flags when the statement ends.
 */
#include "geometry/nc/tps_modifiers.h"

#include <cmath>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/nc/tps_state.h"

namespace kv::tps {

bool TpsAxisModifier(const TOperandCell& word) {
  const double v = word.Number();
  TTpsState& s = Tps();
  const long n = v > 0 && v < kTpsUndefined ? std::lrint(v) : 0;
  if (n < 1 || n > 0xFFFF || !Gm3Store() || n > Gm3ObjectCount(gm3kind::Plane)) {
    ErrorByte = err::tps::BadAxisObject;
    return false;
  }
  // Gm3GetObject reports failure through ErrorByte, so a change marks a bad plane.
  const uint8_t before = ErrorByte;
  TGm3Plane plane{};
  Gm3GetObject(gm3kind::Plane, static_cast<uint16_t>(n), &plane);
  if (ErrorByte != before) {
    ErrorByte = err::tps::BadAxisObject;
    return false;
  }
  TTpsPlaneModifier& m = s.Reg.Plane;
  m.Active = 1;
  m.Object = static_cast<int32_t>(n);
  m.A = plane.A;
  m.B = plane.B;
  m.C = plane.C;
  m.D = plane.D;
  const double k = std::abs(plane.C);
  const double big = s.ToolRadius.Get(), corner = s.ToolCornerRadius.Get();
  // Tool radius 10, corner radius 2 and C 0.6 give 8 * 0.8 + 2 * 0.4 = 7.2; C 1 gives 0. The max
  // keeps a C rounded slightly above 1 from making the root NaN.
  m.Correction = big == 0 ? 0 : (big - corner) * std::sqrt(std::max(0.0, 1 - k * k)) + corner * (1 - k);
  s.PlaneFlag = 1;
  return true;
}

bool TpsLimitModifier(const TOperandCell& word) {
  TTpsState& s = Tps();
  const double v = word.Number();
  const long n = std::isfinite(v) && std::abs(v) < 1e9 ? std::lrint(v) : 0;
  if (n < 1 || n > kTpsSpheres || !s.Spheres[n - 1].Defined) {
    ErrorByte = err::tps::BadSphere;
    return false;
  }
  const TTpsSphere& e = s.Spheres[n - 1];
  TTpsSphereModifier& m = s.Reg.Sphere;
  m.Active = 1;
  m.X = e.Centre.X.Get();
  m.Y = e.Centre.Y.Get();
  m.Z = e.Centre.Z.Get();
  m.R = e.Radius.Get();
  m.Side = -1;
  m.SavedZ = s.Current.Z.Get();
  s.SphereFlag = 1;
  return true;
}

}  // namespace kv::tps
