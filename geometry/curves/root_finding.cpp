/*
 * Finds a root of a callback function between two ends, and sorts items known just by position
 * through compare and swap callbacks. FindRoot evaluates both ends and narrows the bracket with
 * secant and parabola steps; if these leave the bracket, meet equal end values or run out of
 * steps, RootBisect starts again from the first ends. The search shares two globals: LengthTol
 * sets when it stops, and RootOtherEnd receives the far end of the last bracket. Searches that
 * overlap would therefore disturb each other.
 */
#include "geometry/curves/root_finding.h"

#include <algorithm>
#include <cmath>

#include "core/kt_defs.h"

namespace kv {

double LengthTol = KtEps6;
double RootOtherEnd = 0;

namespace {

constexpr int kMaxSteps = 30;
constexpr double kTiny = 1e-20;

// Zero counts as positive here, so SameSign(5, 0) is true and callers test for an exact zero
// separately.
bool SameSign(double x, double y) { return (x < 0) == (y < 0); }

// The root in [lo, hi] of the parabola through three points when it is well conditioned and
// monotone over the bracket; false otherwise.
bool ParabolaRoot(double x0, double y0, double x1, double y1, double x2, double y2, double lo, double hi,
                  double& root) {
  const double denom = (x0 - x1) * (x0 - x2) * (x1 - x2);
  // The product vanishes when two of the abscissas coincide, and no parabola is then defined.
  if (std::fabs(denom) < kTiny) return false;
  const double a = (x2 * (y1 - y0) + x1 * (y0 - y2) + x0 * (y2 - y1)) / denom;
  const double b = (x2 * x2 * (y0 - y1) + x1 * x1 * (y2 - y0) + x0 * x0 * (y1 - y2)) / denom;
  const double c = (x1 * x2 * (x1 - x2) * y0 + x2 * x0 * (x2 - x0) * y1 + x0 * x1 * (x0 - x1) * y2) / denom;
  // With almost no quadratic term the divisions by 2a below would blow up.
  if (a == 0 || std::fabs(a) < kTiny * std::fabs(b)) return false;
  const double vertex = -b / (2 * a);
  // A vertex inside the bracket means the parabola turns there, so its root could lie on the wrong
  // branch.
  if (vertex >= lo && vertex <= hi) return false;
  const double d = b * b - 4 * a * c;
  if (d < 0) return false;
  const double s = std::sqrt(d);
  for (const double x : {(-b - s) / (2 * a), (-b + s) / (2 * a)})
    if (InBracket(hi, lo, x)) {
      root = x;
      return true;
    }
  return false;
}

double RootBisect(double a, double b, double fa, double fb, TRootFunction fn, void* object) {
  const double start = std::fabs(fa) <= std::fabs(fb) ? a : b;
  const double startValue = std::min(std::fabs(fa), std::fabs(fb));
  double lo = a, flo = fa, hi = b, fhi = fb;
  double previous = std::nan("");
  for (;;) {
    const double m = (lo + hi) / 2;
    const double fm = fn(object, m);
    // The explicit zero test matters when flo is positive: SameSign(flo, 0) is then true, and the
    // root would be taken for an ordinary low end.
    if (!SameSign(flo, fm) || fm == 0) {
      hi = m;
      fhi = fm;
    } else {
      lo = m;
      flo = fm;
    }
    if (std::fabs(hi - lo) < LengthTol && std::fabs(fm) < LengthTol) {
      RootOtherEnd = m;
      return m;
    }
    // At this point the bracket cannot usefully shrink, yet the value is still large, as happens
    // at a jump. The better bracket end is then returned, unless an original end had a smaller
    // value.
    if (std::fabs(hi - lo) < KtEps12 || m == previous) break;
    previous = m;
  }
  const bool loBetter = std::fabs(flo) <= std::fabs(fhi);
  if (std::min(std::fabs(flo), std::fabs(fhi)) <= startValue) {
    RootOtherEnd = loBetter ? hi : lo;
    return loBetter ? lo : hi;
  }
  RootOtherEnd = start;
  return start;
}

}  // namespace

bool InBracket(double hi, double lo, double x) { return lo <= x && x <= hi; }

double FindRoot(double a, double b, TRootFunction fn, void* object) {
  const double fa = fn(object, a);
  const double fb = fn(object, b);
  double o = a, u = fa, r = b, t = fb;
  double previous = 1e20;
  double estimate = 0;
  bool converged = false;
  for (int step = 0; step < kMaxSteps && u != t; ++step) {
    const double lo = std::min(o, r), hi = std::max(o, r);
    double e = (u * r - t * o) / (u - t);
    // Ends of equal sign put the secant point outside the bracket, which leads to bisection.
    if (!InBracket(hi, lo, e)) break;
    double g = fn(object, e);
    if (g == 0) return e;
    double q;
    // For t * t - 4 on [1, 3] the secant gives 1.75; the parabola through 1, 3 and 1.75 has roots
    // -2 and 2, and 2 lies in the bracket, so the search ends in the first step.
    if (ParabolaRoot(o, u, r, t, e, g, lo, hi, q)) {
      const double gq = fn(object, q);
      if (gq == 0) return q;
      e = q;
      g = gq;
    }
    if (SameSign(g, u)) {
      // The end with the same sign is replaced, so the sign change stays between o and r.
      o = e;
      u = g;
    } else {
      r = e;
      t = g;
    }
    const double moved = std::fabs(e - previous);
    previous = estimate = e;
    if ((std::fabs(g) < LengthTol && moved < LengthTol) || moved < KtEps12) {
      converged = true;
      break;
    }
  }
  if (!converged) return RootBisect(a, b, fa, fb, fn, object);
  RootOtherEnd = estimate == o ? r : o;
  return estimate;
}

double FindRootTol(double tol, double a, double b, TRootFunction fn, void* object) {
  struct Restore {
    double saved = LengthTol;
    ~Restore() { LengthTol = saved; }
  } restore;
  // The old tolerance was saved when restore was built, so this assignment has to come after it.
  // Its destructor puts the value back even if fn throws.
  LengthTol = tol;
  return FindRoot(a, b, fn, object);
}

void QuickSort(int32_t from, int32_t to, TSortSwap swap, void* swapObject, TSortLess less, void* lessObject) {
  while (from < to) {
    int32_t j = from + 1;
    int32_t i = to;
    for (;;) {
      while (j <= to && !less(lessObject, from, j)) ++j;
      while (i > from && less(lessObject, from, i)) --i;
      if (j >= i) break;
      swap(swapObject, j, i);
    }
    // The item at from is the pivot and stays put during the scans. With 3 5 1 4 the scans swap 5
    // and 1, and this swap gives 1 3 5 4, with 3 in its final place.
    if (i != from) swap(swapObject, from, i);
    // The smaller side by recursion, the larger by the loop: the depth stays logarithmic.
    if (i - from < to - i) {
      QuickSort(from, i - 1, swap, swapObject, less, lessObject);
      from = i + 1;
    } else {
      QuickSort(i + 1, to, swap, swapObject, less, lessObject);
      to = i - 1;
    }
  }
}

}  // namespace kv
