#pragma once
// Arithmetic on TGm3Vec3 for the statements that build planes, frames and curves.
#include <cmath>

#include "geometry/gm3/gm3_vectors.h"

namespace kv {

inline TGm3Vec3 operator+(const TGm3Vec3& a, const TGm3Vec3& b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline TGm3Vec3 operator-(const TGm3Vec3& a, const TGm3Vec3& b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline TGm3Vec3 operator*(const TGm3Vec3& a, double k) { return {a.X * k, a.Y * k, a.Z * k}; }
inline double Gm3Dot(const TGm3Vec3& a, const TGm3Vec3& b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
inline TGm3Vec3 Gm3Cross(const TGm3Vec3& a, const TGm3Vec3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline double Gm3Length(const TGm3Vec3& a) { return std::sqrt(Gm3Dot(a, a)); }
// a / |a|; the zero vector stays zero.
inline TGm3Vec3 Gm3Unit(const TGm3Vec3& a) {
  const double l = Gm3Length(a);
  return l > 0 ? a * (1 / l) : a;
}
inline TGm3Vec3 Gm3LinePoint(const TGm3Line& l) { return {l.P[0], l.P[1], l.P[2]}; }
inline TGm3Vec3 Gm3LineDirection(const TGm3Line& l) { return {l.D[0], l.D[1], l.D[2]}; }

}  // namespace kv
