/*
 * Builds piecewise cubic curves through stored points and evaluates them span by span.
 * Gm3SplineChordParams measures the spans first, Gm3SplineBuild then solves for a derivative at
 * each point, and Gm3SplineEval turns both into cubic coefficients. Those coefficients, the
 * position and the derivative stay in the spline object, where the curvature and step routines
 * read them, so an evaluation has to come before either. Points are numbered from 1, and span i
 * runs from point i to point i + 1.
 */
#include "geometry/gm3/gm3_spline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_spline_store.h"
#include "geometry/kernel/space/space_types.h"

namespace kv {

namespace {

double P(const TGm3Spline& s, int k, int32_t i) { return Gm3SplRead(s.Points[k], i); }
double H(const TGm3Spline& s, int32_t i) { return Gm3SplRead(s.Params, i); }
double Cd(const TGm3Spline& s, int k, int32_t i) { return Gm3SplRead(s.Derivs[k], i); }
void SetCd(const TGm3Spline& s, int k, int32_t i, double v) { Gm3SplWrite(s.Derivs[k], i, v); }

// Sums the coordinate gaps between first and last point; a total up to 1e-7 counts as closed and
// selects the periodic solution.
bool Gm3SplineIsOpen(const TGm3Spline& s) {
  double sum = 0;
  for (int k = 0; k < s.Coords; ++k) sum += std::fabs(P(s, k, 1) - P(s, k, s.Count));
  return sum > 1e-7;
}

// A block of the store in memory, numbered from 1 as in the store.
class TBlock {
 public:
  // A negative count gives an empty block.
  TBlock(int32_t handle, int32_t count) : words_(static_cast<size_t>(count > 0 ? count : 0)) {
    Gm3SplReadBlock(handle, count, words_.data());
  }
  explicit TBlock(int32_t count) : words_(static_cast<size_t>(count > 0 ? count : 0)) {}
  double& operator()(int32_t i) { return words_[static_cast<size_t>(i - 1)]; }
  double operator()(int32_t i) const { return words_[static_cast<size_t>(i - 1)]; }
  void Write(int32_t handle) const { Gm3SplWriteBlock(handle, static_cast<int32_t>(words_.size()), words_.data()); }

 private:
  std::vector<double> words_;
};

// Natural ends: 2 c1 + c2 = R1; s[i-1] c[i-1] + 2 (s[i-1] + s[i]) c[i] + s[i] c[i+1] = R[i];
// c[n-1] + 2 c[n] = R[n], with s[i] = 1 / h[i]. The diagonal after elimination is the same
// for every coordinate.
TBlock OpenDiagonal(int32_t n, const TBlock& h) {
  auto sub = [&](int32_t i) { return i < n ? 1 / h(i - 1) : 1.0; };
  auto mid = [&](int32_t i) { return i < n ? 2 * (1 / h(i - 1) + 1 / h(i)) : 2.0; };
  auto sup = [&](int32_t i) { return i == 1 ? 1.0 : 1 / h(i); };
  TBlock diag(n);
  diag(1) = 2.0;
  // With n = 4 and every h equal to 1 the diagonal becomes 2, 3.5, about 3.714 and about 1.731.
  for (int32_t i = 2; i <= n; ++i) diag(i) = mid(i) - sub(i) / diag(i - 1) * sup(i - 1);
  return diag;
}

// c holds the right-hand sides and gets the solution.
void Gm3SplineSolveOpen(int32_t n, const TBlock& h, const TBlock& diag, TBlock& c) {
  auto sub = [&](int32_t i) { return i < n ? 1 / h(i - 1) : 1.0; };
  auto sup = [&](int32_t i) { return i == 1 ? 1.0 : 1 / h(i); };
  // These multipliers repeat the ones in OpenDiagonal, so diag must come from the same n and h.
  // Back substitution then runs from the last unknown to the first.
  for (int32_t i = 2; i <= n; ++i) c(i) -= sub(i) / diag(i - 1) * c(i - 1);
  c(n) /= diag(n);
  for (int32_t i = n - 1; i >= 1; --i) c(i) = (c(i) - sup(i) * c(i + 1)) / diag(i);
}

// Periodic: unknowns c[1] .. c[n-1] (c[n] = c[1]); row i couples c[i-1], c[i], c[i+1]
// cyclically. Gaussian elimination carrying the wrap-around column f and the last row's
// fill-in g. cd holds the right-hand sides and gets the solution.
void Gm3SplineSolveClosed(int32_t n, const TBlock& h, TBlock& cd) {
  // The last point repeats the first, leaving n - 1 unknowns. Gm3SplineBuild calls this only for n
  // of at least 4, so m is at least 3 and the m - 2 indices below stay valid.
  const int32_t m = n - 1;
  auto hs = [&](int32_t i) { return 1 / h(i); };  // i in 1 .. n-1
  // Row j (0-based, unknown x_j = c[j+1]): a on x_{j-1}, b on x_j, c on x_{j+1}, cyclic.
  auto a = [&](int32_t j) { return j == 0 ? hs(n - 1) : hs(j); };
  auto b = [&](int32_t j) { return j == 0 ? 2 * (hs(n - 1) + hs(1)) : 2 * (hs(j) + hs(j + 1)); };
  auto c = [&](int32_t j) { return hs(j + 1); };
  std::vector<double> cs(static_cast<size_t>(m)), f(static_cast<size_t>(m), 0.0), r(static_cast<size_t>(m)),
      d(static_cast<size_t>(m)), x(static_cast<size_t>(m));
  for (int32_t j = 0; j < m; ++j) {
    cs[j] = c(j);
    r[j] = cd(j + 1);
    d[j] = b(j);
  }
  // f[j] is row j's coefficient on the last unknown, and g is the last row's coefficient on the
  // column being eliminated.
  f[0] = a(0);
  double g = c(m - 1), lastDiag = b(m - 1), lastR = r[m - 1];
  for (int32_t j = 0; j + 2 < m; ++j) {
    const double q = a(j + 1) / d[j];
    d[j + 1] -= q * cs[j];
    r[j + 1] -= q * r[j];
    // In row m - 2 the ordinary right neighbour is the last unknown itself, so its coefficient
    // joins the fill-in here; g gets the matching left neighbour below. With m = 3 both happen in
    // the single pass.
    f[j + 1] = (j + 1 == m - 2 ? cs[m - 2] : 0.0) - q * f[j];
    const double q2 = g / d[j];
    lastDiag -= q2 * f[j];
    lastR -= q2 * r[j];
    g = (j + 1 == m - 2 ? a(m - 1) : 0.0) - q2 * cs[j];
  }
  const double q2 = g / d[m - 2];
  lastDiag -= q2 * f[m - 2];
  lastR -= q2 * r[m - 2];
  // A vanishing last pivot sets this unknown to 0 instead of dividing by it.
  x[m - 1] = std::fabs(lastDiag) <= 1e-7 ? 0 : lastR / lastDiag;
  x[m - 2] = (r[m - 2] - f[m - 2] * x[m - 1]) / d[m - 2];
  for (int32_t j = m - 3; j >= 0; --j) x[j] = (r[j] - cs[j] * x[j + 1] - f[j] * x[m - 1]) / d[j];
  for (int32_t j = 0; j < m; ++j) cd(j + 1) = x[j];
  cd(n) = x[0];
}

double Length3(const double v[3], int d) {
  double sum = 0;
  for (int k = 0; k < d; ++k) sum += v[k] * v[k];
  return std::sqrt(sum);
}

}  // namespace

// The passes run over blocks read whole into memory and written back whole: the store's
// pages in memory could not hold at once all the blocks a pass runs along.
void Gm3SplineChordParams(TGm3Spline& s) {
  // Squares are summed one coordinate at a time, so the root can be taken only after the last one.
  // The points (0, 0) and (3, 4) give a parameter of 5.
  const int32_t n = s.Count;
  Gm3SplAlloc(s.Params, n > 1 ? n - 1 : 0);
  TBlock h(n > 1 ? n - 1 : 0);
  for (int k = 0; k < s.Coords; ++k) {
    const TBlock p(s.Points[k], n);
    for (int32_t i = 1; i < n; ++i) {
      const double d = p(i + 1) - p(i);
      h(i) += d * d;
    }
  }
  // The limit applies to the squared length, so chords shorter than about 0.000316 get length 1.
  // This keeps the later divisions by h finite when points coincide.
  for (int32_t i = 1; i < n; ++i) h(i) = h(i) < 1e-7 ? 1.0 : std::sqrt(h(i));
  h.Write(s.Params);
  s.WindowCount = 0;
}

// The end tangents t0 and t1 are used only below four points; longer splines get natural or
// periodic ends. Derivatives are per unit of chord length.
void Gm3SplineBuild(TGm3Spline& s, const double t0[3], const double t1[3]) {
  const int32_t n = s.Count;
  for (int k = 0; k < s.Coords; ++k) Gm3SplAlloc(s.Derivs[k], n);
  if (n < 4) {
    for (int k = 0; k < s.Coords; ++k) {
      SetCd(s, k, 1, t0[k]);
      SetCd(s, k, n, t1[k]);
      if (n == 3) {
        const double h1 = H(s, 1), h2 = H(s, 2);
        // This is the interior equation of the larger system solved for its one unknown, making
        // the second derivative continuous at the middle point. Values 0, 1, 2 with unit spans and
        // end tangents 1 give (6 - 2) / 4 = 1.
        const double v = (3 * ((P(s, k, 3) - P(s, k, 2)) / (h2 * h2) + (P(s, k, 2) - P(s, k, 1)) / (h1 * h1)) -
                          t0[k] / h1 - t1[k] / h2) /
                         (2 * (1 / h1 + 1 / h2));
        SetCd(s, k, 2, v);
      }
    }
  } else {
    const bool open = Gm3SplineIsOpen(s);
    const TBlock h(s.Params, n - 1);
    const TBlock diag = open ? OpenDiagonal(n, h) : TBlock(0);
    for (int k = 0; k < s.Coords; ++k) {
      const TBlock p(s.Points[k], n);
      TBlock c(n);
      for (int32_t i = 2; i < n; ++i) {
        const double hi = h(i), hp = h(i - 1);
        c(i) = 3 * ((p(i + 1) - p(i)) / (hi * hi) + (p(i) - p(i - 1)) / (hp * hp));
      }
      if (open) {
        c(1) = 3 * (p(2) - p(1)) / h(1);
        c(n) = 3 * (p(n) - p(n - 1)) / h(n - 1);
        Gm3SplineSolveOpen(n, h, diag, c);
      } else {
        const double h1 = h(1), hl = h(n - 1);
        // Point n stands in for point 1, so this row joins the last span to the first across the
        // seam.
        c(1) = 3 * ((p(2) - p(n)) / (h1 * h1) + (p(n) - p(n - 1)) / (hl * hl));
        Gm3SplineSolveClosed(n, h, c);
      }
      c.Write(s.Derivs[k]);
    }
  }
  // Coefficients and window hold values from the old derivatives, so both are dropped and the next
  // evaluation reloads them.
  s.CachedSpan = 0;
  s.WindowCount = 0;
}

// t is the fraction along the span. A rejected span or t leaves the previous position and
// derivative in place.
void Gm3SplineEval(int32_t& span, double& t, TGm3Spline& s) {
  const int32_t n = s.Count;
  if (span > n || t > 1.001 || span < 1 || n < 2) return;
  // The last point starts no span, so it is expressed as the end of the previous one, and the
  // caller's span and t change with it.
  if (span == n && t >= 0) {
    span = n - 1;
    t = 1;
  }
  if (span != s.CachedSpan) {
    // The window holds consecutive spans starting at the requested one, so moving forward reads
    // the store only when the window runs out. A window of w spans needs w + 1 points and
    // derivatives but only w lengths.
    if (span < s.WindowFirst || span >= s.WindowFirst + s.WindowCount) {
      s.WindowFirst = span;
      s.WindowCount = std::min(TGm3Spline::kWindow, n - span);
      for (int k = 0; k < s.Coords; ++k)
        for (int32_t w = 0; w <= s.WindowCount; ++w) s.WindowP[k][w] = P(s, k, span + w);
      for (int k = 0; k < s.Coords; ++k)
        for (int32_t w = 0; w <= s.WindowCount; ++w) s.WindowC[k][w] = Cd(s, k, span + w);
      for (int32_t w = 0; w < s.WindowCount; ++w) s.WindowH[w] = H(s, span + w);
    }
    const int32_t w = span - s.WindowFirst;
    const double h = s.WindowH[w];
    for (int k = 0; k < 3; ++k) {
      if (k >= s.Coords) {
        s.A0[k] = s.A1[k] = s.A2[k] = s.A3[k] = 0;
        continue;
      }
      const double p0 = s.WindowP[k][w], p1 = s.WindowP[k][w + 1];
      const double c0 = s.WindowC[k][w], c1 = s.WindowC[k][w + 1];
      s.A0[k] = p0;
      // Multiplying by h converts a derivative per chord length into one per unit of t. The four
      // coefficients add up to p1, so t = 1 lands on the next point.
      s.A1[k] = h * c0;
      s.A2[k] = 3 * (p1 - p0) - 2 * h * c0 - h * c1;
      s.A3[k] = 2 * (p0 - p1) + h * c0 + h * c1;
    }
    s.CachedSpan = static_cast<int16_t>(span);
  }
  for (int k = 0; k < 3; ++k) {
    s.Position[k] = ((s.A3[k] * t + s.A2[k]) * t + s.A1[k]) * t + s.A0[k];
    s.Derivative[k] = (3 * s.A3[k] * t + 2 * s.A2[k]) * t + s.A1[k];
  }
}

void Gm3SplineStepBound(double tolerance, TGm3Spline& s) {
  const double a3 = Length3(s.A3, s.Coords);
  if (a3 == 0) return;
  const double r = tolerance / a3;
  if (r >= 1) {
    s.StepBound = 0;
    return;
  }
  // Newton steps for the cube root of r, starting near 1. For r = 0.125 the start is about 0.708
  // and the result about 0.5. A bound of 0, set above for r of at least 1, means no limit to
  // Gm3SplineStep.
  double x = (r + 2) / 3;
  for (int i = 0; i < 4; ++i) x = (r / (x * x) + 2 * x) / 3;
  s.StepBound = x;
}

void Gm3Cross3(const double a[3], const double b[3], double c[3]) {
  const space::TVector v = space::Cross({a[0], a[1], a[2]}, {b[0], b[1], b[2]});
  c[0] = v.x;
  c[1] = v.y;
  c[2] = v.z;
}

void Gm3SplineCurvature(double second[3], TGm3Spline& s, double& speed, double& curvature, double& largestA2,
                        double t) {
  largestA2 = 0;
  for (int k = 0; k < 3; ++k) largestA2 = std::max(largestA2, std::fabs(s.A2[k]));
  // With no quadratic part the second derivative vanishes at t = 0, so it is sampled slightly
  // inside the span instead.
  if (largestA2 < 1e-7 && std::fabs(t) < 1e-7) t = 0.003;
  for (int k = 0; k < 3; ++k) second[k] = 6 * s.A3[k] * t + 2 * s.A2[k];
  speed = Length3(s.Derivative, 3);
  double b[3];
  Gm3Cross3(s.Derivative, second, b);
  // Cross product length over speed cubed; zero speed yields zero curvature.
  curvature = speed > 0 ? Length3(b, 3) / (speed * speed * speed) : 0;
  s.Curvature = curvature;
}

void Gm3SplineStep(double t, double& step, TGm3Spline& s, double tolerance) {
  const double previous = step;
  int32_t span = s.CachedSpan;
  // Curvature is sampled at the middle of the previous step, which also moves the stored position
  // and derivative there.
  double at = t + step / 2;
  Gm3SplineEval(span, at, s);
  double second[3], speed, curvature, a2;
  Gm3SplineCurvature(second, s, speed, curvature, a2, at);
  if (curvature <= 1e-7) {
    bool straight = true;
    for (int k = 0; k < 3; ++k) straight = straight && std::fabs(s.A3[k]) <= 1e-7 && std::fabs(s.A2[k]) <= 1e-7;
    // A straight span is finished in one step, for example 0.75 from t = 0.25. Zero curvature on a
    // bending span may be just an inflection, so the step is a modest 0.2.
    step = straight ? 1 - t : 0.2;
    if (step == 0) step = 1;
    return;
  }
  // A chord of length L departs from an arc by about L * L * curvature / 8; solving for L and
  // dividing by speed gives a step in t. Tolerance 0.01, curvature 0.5 and speed 4 give 0.1.
  step = 2 * std::sqrt(2 * tolerance / curvature) / speed;
  if (s.StepBound > 0) {
    if (s.StepBound < step) step = s.StepBound;
  } else if (step > 2 * previous) {
    // Without a bound, growth is damped: a previous step of 0.1 and a computed 0.5 give 0.13.
    step = 1.3 * previous;
  }
}

void Gm3SplineFree(TGm3Spline& s) {
  // Last allocated first, so that each block comes off the top of the store.
  for (int k = s.Coords - 1; k >= 0; --k) Gm3SplFree(s.Derivs[k], s.Count);
  // The count must match the one Gm3SplineChordParams allocated. The point blocks are not released
  // here.
  Gm3SplFree(s.Params, s.Count > 1 ? s.Count - 1 : 0);
  s.CachedSpan = 0;
  s.WindowCount = 0;
}

// p1 and p3 enter as points and leave as end tangents, so callers must keep their own copies of
// the points.
void Gm3ThreePointEndTangents(double p1[3], const double p2[3], double p3[3]) {
  double e1[3], e2[3], s1 = 0, s2 = 0;
  for (int k = 0; k < 3; ++k) {
    e1[k] = p2[k] - p1[k];
    e2[k] = p3[k] - p2[k];
    s1 += e1[k] * e1[k];
    s2 += e2[k] * e2[k];
  }
  const double d1 = s1 <= 1e-7 ? 1 : std::sqrt(s1), d2 = s2 <= 1e-7 ? 1 : std::sqrt(s2);
  for (int k = 0; k < 3; ++k) {
    e1[k] /= d1;
    e2[k] /= d2;
    // The middle slope weights each chord direction by the other chord's length. Each end then
    // satisfies the natural condition 2 * end + m = 3 * e. Points (0, 0), (1, 0), (1, 1) give m =
    // (0.5, 0.5) and end tangents (1.25, -0.25) and (-0.25, 1.25).
    const double m = (d2 * e1[k] + d1 * e2[k]) / (d1 + d2);
    p1[k] = (3 * e1[k] - m) / 2;
    p3[k] = (3 * e2[k] - m) / 2;
  }
}

}  // namespace kv
