// The circle tangent to three points, lines or circles.
//
// Every operand but the reference circle (the first point or circle; a point has radius 0)
// gives an equation linear in the centre (x, y) and the radius rho:
//   line:   A*x + B*y + C - rho = 0                      (the circle on its positive side)
//   circle: |centre - Ci| = rho + ri, less the same for the reference circle
// The pair gives two of x, y, rho as linear functions of the third, and the reference circle
// (x - x0)^2 + (y - y0)^2 = (rho + r0)^2 a quadratic in it.
#include <array>
#include <cmath>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_primitives.h"
#include "geometry/kernel/plane/tangent_circles.h"

namespace kv::cad {
namespace {

struct Operand {
  int kind;  // 1 point, 2 line, 3 circle
  double x, y, r;
  double a, b, c;
};

struct Solution {
  double x, y, rho;
};

// a*x + b*y + c*rho + d = 0
struct Equation {
  double v[4];
};

// The quadratics' coefficients are taken as 0 below 1e-7.
constexpr plane::TTangentNumbers kZeroed{{}, 1e-7};
double Zeroed(double v) { return kZeroed(v); }

// The operand as the kernel takes it: a circle's radius here is the distance added to rho,
// the kernel's the one taken from it.
plane::TTangentObject KernelObject(const Operand& op) {
  return {op.kind == kGeo2dLine, {op.a, op.b, op.c}, {{op.x, op.y}, -op.r}};
}

constexpr plane::TTangentNumbers kTangentPlain{};

Equation EquationOf(const Operand& op, const Operand& ref) {
  const plane::TTangentEquation e =
      plane::TangentEquation(KernelObject(op), KernelObject(ref).circle, kTangentPlain);
  return {{e.u, e.v, -e.k, e.w}};
}

// The point where the circle touches the operand.
void TouchPoint(const Operand& op, const Solution& s, double& x, double& y) {
  if (op.kind == kGeo2dLine) {
    const double d = op.a * s.x + op.b * s.y + op.c;
    x = s.x - op.a * d;
    y = s.y - op.b * d;
    return;
  }
  const double dx = s.x - op.x, dy = s.y - op.y;
  const double len = std::hypot(dx, dy);
  x = op.x + (len > 0 ? op.r * dx / len : 0);
  y = op.y + (len > 0 ? op.r * dy / len : 0);
}

struct Touches {
  double x[3], y[3];
  bool Near(int i, int j) const {
    return std::fabs(x[i] - x[j]) < 0.1 && std::fabs(y[i] - y[j]) < 0.1;
  }
};

Touches TouchesOf(const std::array<Operand, 3>& ops, const Solution& s) {
  Touches t;
  for (int i = 0; i < 3; ++i) TouchPoint(ops[i], s, t.x[i], t.y[i]);
  return t;
}

// Counter-clockwise in operand order, or two touch points together.
bool Accepted(const std::array<Operand, 3>& ops, const Solution& s) {
  const Touches t = TouchesOf(ops, s);
  if (t.Near(0, 1) || t.Near(1, 2) || t.Near(0, 2)) return true;
  const double cross = (t.x[1] - t.x[0]) * (t.y[2] - t.y[0]) - (t.y[1] - t.y[0]) * (t.x[2] - t.x[0]);
  return cross > 0;
}

bool PassesCheck(const std::array<Operand, 3>& ops, const Solution& s) {
  plane::TTangentObject objects[3];
  for (int i = 0; i < 3; ++i) objects[i] = KernelObject(ops[i]);
  return plane::TouchesAll({{s.x, s.y}, s.rho}, objects, 0.01);
}

// Roots of H*t^2 + 2*G*t + F = 0 (H, G, F already zeroed when small), the + root first.
// False (error 21) when the equation gives none.
bool Roots(double h, double g, double f, double* t, int& count) {
  count = plane::TangentRadiusRoots(h, g, f, plane::TNumberPolicy{}, t);
  return count != 0;
}

plane::TTangentEquation Kernel(const Equation& e) { return {e.v[0], e.v[1], e.v[3], -e.v[2]}; }

// Solutions with x and y linear in rho (the usual case).
bool SolveByRadius(const Equation& e1, const Equation& e2, const Operand& ref, Solution* out,
                   int& count) {
  const plane::TCentreOfRadius centre =
      plane::CentreOfRadius(Kernel(e1), Kernel(e2), kTangentPlain);
  const double dd = centre.d * centre.d;
  const plane::TRadiusQuadratic q =
      plane::PivotQuadratic(centre, KernelObject(ref).circle, kTangentPlain);
  const double h = Zeroed(q.h / dd), g = Zeroed(q.g / dd), f = Zeroed(q.f / dd);
  double rho[2];
  int n = 0;
  if (!Roots(h, g, f, rho, n)) return false;
  count = 0;
  for (int i = 0; i < n; ++i)
    if (rho[i] > 0) {
      const plane::TPoint<double> at = centre.At(rho[i]);
      out[count++] = {at.x, at.y, rho[i]};
    }
  return true;
}

// The centre undetermined by the pair in x and y: two of (x, y, rho) in terms of the third,
// taking the best-conditioned pair.
bool SolveDegenerate(const Equation& e1, const Equation& e2, const Operand& ref, Solution* out,
                     int& count) {
  // Unknown pairs (i, j) with the free variable k.
  static constexpr int kPairs[3][3] = {{0, 2, 1}, {1, 2, 0}, {0, 1, 2}};
  int best = -1;
  double bestDet = 0;
  for (int p = 0; p < 3; ++p) {
    const int i = kPairs[p][0], j = kPairs[p][1];
    const double det = e1.v[i] * e2.v[j] - e2.v[i] * e1.v[j];
    if (std::fabs(det) > std::fabs(bestDet)) {
      bestDet = det;
      best = p;
    }
  }
  if (best < 0 || std::fabs(bestDet) < 1e-10) return false;
  const int i = kPairs[best][0], j = kPairs[best][1], k = kPairs[best][2];
  // u_i = pi*t + qi, u_j = pj*t + qj, with t = u_k.
  const double pi = (-e1.v[k] * e2.v[j] + e2.v[k] * e1.v[j]) / bestDet;
  const double qi = (-e1.v[3] * e2.v[j] + e2.v[3] * e1.v[j]) / bestDet;
  const double pj = (-e2.v[k] * e1.v[i] + e1.v[k] * e2.v[i]) / bestDet;
  const double qj = (-e2.v[3] * e1.v[i] + e1.v[3] * e2.v[i]) / bestDet;
  // Each of x, y, rho as p*t + q.
  double p[3], q[3];
  p[i] = pi;
  q[i] = qi;
  p[j] = pj;
  q[j] = qj;
  p[k] = 1;
  q[k] = 0;
  // (x - x0)^2 + (y - y0)^2 - (rho + r0)^2 = 0
  const double ux = q[0] - ref.x, uy = q[1] - ref.y, ur = q[2] + ref.r;
  const double h = Zeroed(p[0] * p[0] + p[1] * p[1] - p[2] * p[2]);
  const double g = Zeroed(p[0] * ux + p[1] * uy - p[2] * ur);
  const double f = Zeroed(ux * ux + uy * uy - ur * ur);
  if (h != 0 && (g / h) * (g / h) - f / h < -1e-6) {
    count = -1;  // no real solution
    return true;
  }
  double t[2];
  int n = 0;
  if (!Roots(h, g, f, t, n)) return false;
  count = 0;
  for (int m = 0; m < n; ++m) {
    const Solution s{p[0] * t[m] + q[0], p[1] * t[m] + q[1], p[2] * t[m] + q[2]};
    if (s.rho > 0) out[count++] = s;
  }
  return true;
}

bool Differ(const Solution& a, const Solution& b) {
  return std::fabs(a.rho - b.rho) >= 0.01 || std::fabs(a.x - b.x) >= 0.01 ||
         std::fabs(a.y - b.y) >= 0.01;
}

}  // namespace

bool Geo2dTangentCircle3() {
  auto& b = Geo2dCoreBlock;
  // The operands in pattern order: digits 1 point, 2 line, 3 circle.
  std::array<Operand, 3> ops{};
  int digits[3];
  int pattern = b.Pattern;
  for (int i = 2; i >= 0; --i) {
    digits[i] = pattern % 10;
    pattern /= 10;
  }
  if (pattern != 0) return Geo2dFail(kGeo2dBadPattern);
  int xi = 0, ri = 0, li = 0, ref = -1;
  for (int i = 0; i < 3; ++i) {
    Operand& op = ops[i];
    op.kind = digits[i];
    switch (digits[i]) {
      case kGeo2dPoint:
      case kGeo2dCircle:
        op.x = b.X[xi];
        op.y = b.Y[xi];
        ++xi;
        op.r = digits[i] == kGeo2dCircle ? b.R[ri++] : 0.0;
        if (ref < 0) ref = i;
        break;
      case kGeo2dLine:
        op.a = b.L[li][0];
        op.b = b.L[li][1];
        op.c = b.L[li][2];
        ++li;
        break;
      default:
        return Geo2dFail(kGeo2dBadPattern);
    }
  }
  if (ref < 0) return Geo2dFail(kGeo2dBadPattern);
  const Operand& r0 = ops[ref];
  Equation eq[2];
  for (int i = 0, n = 0; i < 3; ++i)
    if (i != ref) eq[n++] = EquationOf(ops[i], r0);

  Solution sol[2];
  int count = 0;
  const double det = eq[0].v[0] * eq[1].v[1] - eq[1].v[0] * eq[0].v[1];
  const bool solved = std::fabs(det) >= 1e-10 ? SolveByRadius(eq[0], eq[1], r0, sol, count)
                                              : SolveDegenerate(eq[0], eq[1], r0, sol, count);
  if (!solved) return Geo2dFail(kGeo2dDegenerate);
  if (count < 0) return Geo2dFail(kGeo2dCheckFailed);
  if (count == 0) return Geo2dFail(kGeo2dDegenerate);

  Solution chosen = sol[0];
  if (count == 2 && Differ(sol[0], sol[1])) {
    if (b.Operation == 19516) {
      if (!Accepted(ops, sol[1])) return Geo2dFail(kGeo2dCheckFailed);
      chosen = sol[1];
    } else if (Accepted(ops, sol[0])) {
      chosen = sol[0];
    } else if (Accepted(ops, sol[1])) {
      chosen = sol[1];
    } else {
      return Geo2dFail(kGeo2dCheckFailed);
    }
  }
  const Touches t = TouchesOf(ops, chosen);
  if (t.Near(0, 1) && t.Near(1, 2) && t.Near(0, 2)) return Geo2dFail(kGeo2dDegenerate);
  if (!PassesCheck(ops, chosen)) return Geo2dFail(kGeo2dCheckFailed);
  b.RX = chosen.x;
  b.RY = chosen.y;
  b.RV = chosen.rho;
  return true;
}

}  // namespace kv::cad
