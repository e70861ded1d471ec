#pragma once
// Knot insertion and degree elevation of a B-spline curve over plain arrays of doubles: the
// knots and the control rows (`width` numbers a row; homogeneous rows for a rational curve, so
// that both keep the curve's shape exactly). The curve given is left as it is.
#include <vector>

namespace kv::bspline {

struct TCurveArrays {
  int degree = 1;
  int width = 3;
  std::vector<double> knots;  // n + p + 2
  std::vector<double> rows;   // (n + 1) x width
  int HighPole() const { return static_cast<int>(rows.size()) / width - 1; }
};

// Whether the arrays make a curve: degree >= 1, at least p + 1 rows, as many knots as rows plus
// p + 1, the knots non-decreasing and no inner knot more than p times.
bool IsValid(const TCurveArrays& curve);

// u inserted `times` times (Boehm's algorithm); false, `out` untouched, for u outside the
// domain or where the knot would occur more than p times (p + 1 at the ends, which the domain
// excludes from insertion).
bool InsertKnot(const TCurveArrays& curve, double u, int times, TCurveArrays& out);

// The same curve in degree p + by: every distinct knot's multiplicity raised by `by`, the curve
// split into Bezier pieces, each raised, and the knots between them removed again as far as
// the new degree allows. False, `out` untouched, for an invalid curve, one whose ends are not
// clamped (p + 1 equal knots) or by < 0.
bool ElevateDegree(const TCurveArrays& curve, int by, TCurveArrays& out);

}  // namespace kv::bspline
