/*
 * Checks curve arrays and rewrites them with more knots or a higher degree while the curve they
 * describe stays the same. Both edits go through IsValid first, so their index arithmetic can
 * count on matching array sizes and ordered knots. InsertKnot changes only the rows around one
 * span, while ElevateDegree walks the knots from left to right and carries state from one Bezier
 * piece to the next. Each builds its result apart and moves it into out at the end, so out may
 * also be the curve given.
 */
#include "geometry/kernel/bspline/editing.h"

#include <algorithm>

#include "geometry/kernel/bspline/basis.h"

namespace kv::bspline {
namespace {

// After step i, b is the binomial of n - k + i over i, so each division comes out whole: n = 5, k
// = 2 goes 1, 4, 10.
double Binomial(int n, int k) {
  if (k < 0 || k > n) return 0;
  double b = 1;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

// dst := a * x + (1 - a) * y over one row.
void Blend(double* dst, double a, const double* x, const double* y, int width) {
  // Both inputs are read at c before dst[c] is written, so dst may be x or y, as the in-place
  // callers need.
  for (int c = 0; c < width; ++c) dst[c] = a * x[c] + (1 - a) * y[c];
}

}  // namespace

bool IsValid(const TCurveArrays& curve) {
  const int p = curve.degree, w = curve.width;
  // Width is tested before the remainder here and before HighPole, which divides by it.
  if (p < 1 || w < 1 || curve.rows.size() % static_cast<size_t>(w) != 0) return false;
  const int n = curve.HighPole();
  if (n < p || static_cast<int>(curve.knots.size()) != n + p + 2) return false;
  const auto& U = curve.knots;
  int run = 1;
  for (size_t i = 1; i < U.size(); ++i) {
    if (U[i] < U[i - 1]) return false;
    run = U[i] == U[i - 1] ? run + 1 : 1;
    const bool inner = U[i] > U.front() && U[i] < U.back();
    if (inner && run > p) return false;
  }
  return U[static_cast<size_t>(p)] < U[static_cast<size_t>(n + 1)];
}

bool InsertKnot(const TCurveArrays& curve, double u, int times, TCurveArrays& out) {
  if (!IsValid(curve) || times < 0) return false;
  const int p = curve.degree, n = curve.HighPole(), w = curve.width;
  const double* U = curve.knots.data();
  // The negated form refuses a NaN u as well.
  if (!(u > U[p] && u < U[n + 1])) return false;
  // k is the last index with U[k] <= u, so the s copies of u already present are the knots k - s +
  // 1 .. k.
  const int k = FindSpan(p, n, U, u);
  const int s = Multiplicity(n + p + 1, U, u);
  if (times == 0) {
    out = curve;
    return true;
  }
  if (s + times > p) return false;
  const auto row = [&](const std::vector<double>& rows, int i) { return rows.data() + static_cast<size_t>(i) * w; };
  TCurveArrays q;
  q.degree = p;
  q.width = w;
  q.knots.resize(curve.knots.size() + static_cast<size_t>(times));
  q.rows.resize(curve.rows.size() + static_cast<size_t>(times * w));
  for (int i = 0; i <= k; ++i) q.knots[static_cast<size_t>(i)] = U[i];
  for (int i = 1; i <= times; ++i) q.knots[static_cast<size_t>(k + i)] = u;
  for (int i = k + 1; i <= n + p + 1; ++i) q.knots[static_cast<size_t>(i + times)] = U[i];
  auto* Q = q.rows.data();
  for (int i = 0; i <= k - p; ++i) std::copy_n(row(curve.rows, i), w, Q + static_cast<size_t>(i) * w);
  for (int i = k - s; i <= n; ++i) std::copy_n(row(curve.rows, i), w, Q + static_cast<size_t>(i + times) * w);
  // The p - s + 1 rows the new knots act on, blended level by level.
  std::vector<double> R(static_cast<size_t>(p - s + 1) * w);
  for (int i = 0; i <= p - s; ++i) std::copy_n(row(curve.rows, k - p + i), w, R.data() + static_cast<size_t>(i) * w);
  int L = 0;
  for (int j = 1; j <= times; ++j) {
    L = k - p + j;
    for (int i = 0; i <= p - j - s; ++i) {
      // For p = 2, knots 0 0 0 1 1 1 and u = 0.5, k is 2 and both alphas are 0.5, so rows 1 and 2
      // of the result are midpoints of old neighbours. Going up in i, r + w still holds the
      // previous level when it is read.
      const double alpha = (u - U[L + i]) / (U[i + k + 1] - U[L + i]);
      double* r = R.data() + static_cast<size_t>(i) * w;
      Blend(r, alpha, r + w, r, w);
    }
    // The outer two rows of each level are final, so they fill the gap in Q from both sides; the
    // loop after this one copies the middle of the last level.
    std::copy_n(R.data(), w, Q + static_cast<size_t>(L) * w);
    std::copy_n(R.data() + static_cast<size_t>(p - j - s) * w, w, Q + static_cast<size_t>(k + times - j - s) * w);
  }
  for (int i = L + 1; i < k - s; ++i) std::copy_n(R.data() + static_cast<size_t>(i - L) * w, w, Q + static_cast<size_t>(i) * w);
  out = std::move(q);
  return true;
}

bool ElevateDegree(const TCurveArrays& curve, int by, TCurveArrays& out) {
  if (!IsValid(curve) || by < 0) return false;
  // The pieces are found from the ends inwards, so both ends must be clamped.
  const auto& K = curve.knots;
  const size_t last = K.size() - 1, deg = static_cast<size_t>(curve.degree);
  if (K[0] != K[deg] || K[last] != K[last - deg]) return false;
  if (by == 0) {
    out = curve;
    return true;
  }
  const int p = curve.degree, n = curve.HighPole(), w = curve.width, t = by;
  const int m = n + p + 1, ph = p + t, ph2 = ph / 2;
  const double* U = curve.knots.data();
  const auto P = [&](int i) { return curve.rows.data() + static_cast<size_t>(i) * w; };
  // The coefficients that raise a Bezier piece of degree p to degree ph.
  std::vector<double> bezalfs(static_cast<size_t>(ph + 1) * (p + 1), 0.0);
  auto alfs_at = [&](int i, int j) -> double& { return bezalfs[static_cast<size_t>(i) * (p + 1) + j]; };
  alfs_at(0, 0) = alfs_at(ph, p) = 1;
  // For p = 2 and t = 1, row 1 of the raised piece is 1/3 B(0) + 2/3 B(1), and row 2 mirrors it as
  // 2/3 B(1) + 1/3 B(2).
  for (int i = 1; i <= ph2; ++i) {
    const double inverse = 1 / Binomial(ph, i);
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) alfs_at(i, j) = inverse * Binomial(p, j) * Binomial(t, i - j);
  }
  for (int i = ph2 + 1; i <= ph - 1; ++i)
    for (int j = std::max(0, i - t); j <= std::min(p, i); ++j) alfs_at(i, j) = alfs_at(ph - i, p - j);

  // At most every distinct inner knot gains t, the ends t each.
  int distinct = 1;
  for (int i = 1; i <= m; ++i) distinct += U[i] != U[i - 1];
  const size_t highKnots = static_cast<size_t>(m + 1 + distinct * t);
  std::vector<double> Uh(highKnots), Qw(highKnots * w);
  auto Q = [&](int i) { return Qw.data() + static_cast<size_t>(i) * w; };
  std::vector<double> bpts(static_cast<size_t>(p + 1) * w), ebpts(static_cast<size_t>(ph + 1) * w),
      next(static_cast<size_t>(std::max(p - 1, 1)) * w), alfs(static_cast<size_t>(std::max(p - 1, 1)));
  auto B = [&](int i) { return bpts.data() + static_cast<size_t>(i) * w; };
  auto E = [&](int i) { return ebpts.data() + static_cast<size_t>(i) * w; };

  // The piece lies between knots a and b; kind is the next free place in Uh, cind the next free
  // row in Qw, and mh ends as the result's highest knot index. r = -1 says there is nothing to
  // remove at the curve's start.
  int mh = ph, kind = ph + 1, r = -1, a = p, b = p + 1, cind = 1;
  double ua = U[0];
  std::copy_n(P(0), w, Q(0));
  for (int i = 0; i <= ph; ++i) Uh[static_cast<size_t>(i)] = ua;
  for (int i = 0; i <= p; ++i) std::copy_n(P(i), w, B(i));
  while (b < m) {
    const int first = b;
    while (b < m && U[b] == U[b + 1]) ++b;
    const int mul = b - first + 1;
    mh += mul + t;
    const double ub = U[b];
    const int oldr = r;
    r = p - mul;
    // Removing a knot saves r rows, split over its two sides: for r = 3 the left piece stops at ph
    // - 2 and the right one starts at row 2 instead of 1. Row 0 is left out because the piece
    // before already wrote it.
    const int lbz = oldr > 0 ? (oldr + 2) / 2 : 1;
    const int rbz = r > 0 ? ph - (r + 1) / 2 : ph;
    if (r > 0) {
      // ub inserted r times turns the piece [ua, ub] into a Bezier piece.
      const double numer = ub - ua;
      for (int k = p; k > mul; --k) alfs[static_cast<size_t>(k - mul - 1)] = numer / (U[a + k] - ua);
      for (int j = 1; j <= r; ++j) {
        const int save = r - j, s = mul + j;
        // k runs down so that B(k - 1) is still the row from before this insertion.
        for (int k = p; k >= s; --k) Blend(B(k), alfs[static_cast<size_t>(k - s)], B(k), B(k - 1), w);
        // The last row after each insertion belongs to the next piece, whose first r rows are
        // gathered here from the back.
        std::copy_n(B(p), w, next.data() + static_cast<size_t>(save) * w);
      }
    }
    for (int i = lbz; i <= ph; ++i) {
      double* e = E(i);
      std::fill_n(e, w, 0.0);
      for (int j = std::max(0, i - t); j <= std::min(p, i); ++j)
        for (int c = 0; c < w; ++c) e[c] += alfs_at(i, j) * B(j)[c];
    }
    if (oldr > 1) {
      // ua removed oldr - 1 times again where the previous piece meets this one.
      int lo = kind - 2, hi = kind;
      const double den = ub - ua;
      const double bet = (ub - Uh[static_cast<size_t>(kind - 1)]) / den;
      for (int tr = 1; tr < oldr; ++tr) {
        int i = lo, j = hi, kj = j - kind + 1;
        // i and j close in from the two sides of the knot. Each blend uses the neighbour settled
        // just before it, so neither direction can be reversed.
        while (j - i > tr) {
          if (i < cind) {
            const double alf = (ub - Uh[static_cast<size_t>(i)]) / (ua - Uh[static_cast<size_t>(i)]);
            Blend(Q(i), alf, Q(i), Q(i - 1), w);
          }
          if (j >= lbz) {
            const double gam =
                j - tr <= kind - ph + oldr ? (ub - Uh[static_cast<size_t>(j - tr)]) / den : bet;
            Blend(E(kj), gam, E(kj), E(kj + 1), w);
          }
          ++i;
          --j;
          --kj;
        }
        --lo;
        ++hi;
      }
    }
    // ph - oldr equals the old multiplicity plus t: a single knot of degree 3 raised by 1 has oldr
    // = 2 and is written twice.
    if (a != p)
      for (int i = 0; i < ph - oldr; ++i) Uh[static_cast<size_t>(kind++)] = ua;
    for (int j = lbz; j <= rbz; ++j) std::copy_n(E(j), w, Q(cind++));
    if (b < m) {
      for (int j = 0; j < r; ++j) std::copy_n(next.data() + static_cast<size_t>(j) * w, w, B(j));
      for (int j = r; j <= p; ++j) std::copy_n(P(b - p + j), w, B(j));
      a = b;
      ++b;
      ua = ub;
    } else {
      for (int i = 0; i <= ph; ++i) Uh[static_cast<size_t>(kind + i)] = ub;
    }
  }
  // Uh and Qw were sized for an upper bound, so only the part in use is copied out.
  const int nh = mh - ph - 1;
  TCurveArrays q;
  q.degree = ph;
  q.width = w;
  q.knots.assign(Uh.begin(), Uh.begin() + nh + ph + 2);
  q.rows.assign(Qw.begin(), Qw.begin() + static_cast<ptrdiff_t>(nh + 1) * w);
  out = std::move(q);
  return true;
}

}  // namespace kv::bspline
