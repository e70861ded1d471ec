#pragma once
// The shapes of the space kernel: the one 3-D point and vector type of the system's 3-D code,
// with the frames, lines and planes made of them, and the one tolerance policy they are
// compared by.
//
// Lines carry a unit direction, planes a unit normal n and an offset d so that n . p + d is the
// signed distance of p (positive on the side n points to). Frames are right-handed with unit,
// mutually perpendicular axes.
#include <cmath>

namespace kv::space {

struct TVector {
  double x = 0, y = 0, z = 0;
};

struct TPoint {
  double x = 0, y = 0, z = 0;
};

// When lengths and directions are the same.
struct TTolerance {
  // Points closer than this coincide; a length below it is none.
  double length = 1e-7;
  // Unit directions whose cross product (the sine of their angle) is below this are parallel.
  double angle = 1e-12;
};

struct TLine {
  TPoint origin;
  TVector direction{0, 0, 1};
};

struct TPlane {
  TVector normal{0, 0, 1};
  double d = 0;
};

struct TFrame {
  TPoint origin;
  TVector x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
};

constexpr TVector operator+(TVector a, TVector b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr TVector operator-(TVector a, TVector b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr TVector operator-(TVector a) { return {-a.x, -a.y, -a.z}; }
constexpr TVector operator*(TVector a, double k) { return {a.x * k, a.y * k, a.z * k}; }
constexpr TVector operator*(double k, TVector a) { return a * k; }
constexpr TVector operator-(TPoint a, TPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr TPoint operator+(TPoint p, TVector v) { return {p.x + v.x, p.y + v.y, p.z + v.z}; }
constexpr TPoint operator-(TPoint p, TVector v) { return {p.x - v.x, p.y - v.y, p.z - v.z}; }
constexpr bool operator==(TVector a, TVector b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator==(TPoint a, TPoint b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr TVector AsVector(TPoint p) { return {p.x, p.y, p.z}; }
constexpr TPoint AsPoint(TVector v) { return {v.x, v.y, v.z}; }
constexpr double Dot(TVector a, TVector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr TVector Cross(TVector a, TVector b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(TVector a) { return std::sqrt(Dot(a, a)); }
inline double Distance(TPoint a, TPoint b) { return Length(a - b); }
// a / |a|; the zero vector stays zero.
inline TVector Unit(TVector a) {
  const double l = Length(a);
  return l > 0 ? a * (1 / l) : a;
}
inline bool Coincide(TPoint a, TPoint b, const TTolerance& tol = {}) { return Distance(a, b) <= tol.length; }
// Unit vectors along the same or opposite directions.
inline bool Parallel(TVector a, TVector b, const TTolerance& tol = {}) { return Length(Cross(a, b)) <= tol.angle; }

}  // namespace kv::space
