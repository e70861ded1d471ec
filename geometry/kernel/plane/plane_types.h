#pragma once
// The shapes of the plane kernel and how it holds its numbers.
//
// The kernel computes in the caller's scalar (double, or long double where a caller computes
// in extended precision) and is instantiated for both. Lines are in normal form with a unit
// normal: a*x + b*y + c is the signed distance of (x, y), positive to the left of the line's
// direction (b, -a). Circles and arcs carry a signed radius: an arc with r > 0 runs
// counter-clockwise from its start to its end, with r <= 0 clockwise; a point is a circle of
// radius 0.
namespace kv::plane {

template <class T>
struct TVector {
  T x = 0, y = 0;
};

template <class T>
struct TPoint {
  T x = 0, y = 0;
};

template <class T>
struct TLine {
  T a = 0, b = 1, c = 0;
};

template <class T>
struct TCircle {
  TPoint<T> centre;
  T r = 0;
};

template <class T>
struct TSegment {
  TPoint<T> start, end;
};

template <class T>
struct TArc {
  TPoint<T> centre, start, end;
  T r = 0;
};

// How a computation holds its numbers, as each caller's stored data and tolerance tests ask.
struct TNumberPolicy {
  // Lengths and coordinates closer than this are the same.
  double tol = 1e-5;
  // The intermediate values a caller keeps as 6-byte reals are rounded to 40 bits, because its
  // tolerance tests decide on the rounded values.
  bool hold48 = false;
  // Whether "within tol" is |v| < tol (strict) or |v| <= tol, for the touching of a line and a
  // circle and the same-centre test of two circles.
  bool strict = false;
};

}  // namespace kv::plane
