#pragma once
// The B-spline basis over a knot array: the span of a parameter, the non-zero basis functions
// on it and their derivatives. Stateless; knots are anything indexable (a pointer to floats,
// doubles or long doubles, or a small reader of a paged array) and the arithmetic is done in
// the caller's Real, so a caller that computes in extended precision gets it and one that does
// not pays nothing for it.
//
// Terms: p the degree, n the highest control point index, U[0 .. n + p + 1] the knots; the
// domain is [U[p], U[n + 1]] and span i is [U[i], U[i + 1]).
#include <algorithm>
#include <cstddef>
#include <vector>

namespace kv::bspline {

// Work arrays on the stack up to this degree, on the heap above it.
inline constexpr int kStackDegree = 15;

template <class Real, size_t N>
class TScratch {
 public:
  Real* Get(size_t n) {
    if (n <= N) return FStack;
    FHeap.resize(n);
    return FHeap.data();
  }

 private:
  Real FStack[N];
  std::vector<Real> FHeap;
};

// The span i in [p, n] with U[i] <= u < U[i + 1]; at or beyond the domain's end the last span
// of non-zero length, at or before its start the first one.
template <class Knots, class Real>
int FindSpan(int p, int n, const Knots& U, Real u) {
  if (!(u < U[n + 1])) {
    int span = n;
    while (span > p && U[span + 1] == U[span]) --span;
    return span;
  }
  if (!(u > U[p])) {
    int span = p;
    while (span < n && U[span + 1] == U[span]) ++span;
    return span;
  }
  // The last i in p .. n with U[i] <= u, halving without a branch on the knots.
  int low = p, count = n - p + 1;
  while (count > 1) {
    const int half = count / 2;
    low = U[low + half] <= u ? low + half : low;
    count -= half;
  }
  return low;
}

// How often u occurs among the knots.
template <class Knots, class Real>
int Multiplicity(int highKnot, const Knots& U, Real u) {
  int count = 0;
  for (int i = 0; i <= highKnot; ++i) count += U[i] == u;
  return count;
}

// N[0 .. p]: the basis functions N(span - p + j, p) at u.
template <class Real, class Knots>
void BasisFunctions(int span, Real u, int p, const Knots& U, Real* N) {
  TScratch<Real, 2 * (kStackDegree + 1)> scratch;
  Real* left = scratch.Get(2 * static_cast<size_t>(p + 1));
  Real* right = left + p + 1;
  N[0] = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[span + 1 - j];
    right[j] = U[span + j] - u;
    Real saved = 0;
    for (int r = 0; r < j; ++r) {
      const Real temp = N[r] / (right[r + 1] + left[j - r]);
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
}

// ders[k * (p + 1) + j]: the k-th derivative of N(span - p + j, p) at u, k = 0 .. order (zero
// above p).
template <class Real, class Knots>
void BasisDerivatives(int span, Real u, int p, int order, const Knots& U, Real* ders) {
  const auto w = static_cast<size_t>(p + 1);
  TScratch<Real, (kStackDegree + 1) * (kStackDegree + 5)> scratch;
  Real* ndu = scratch.Get(w * (w + 4));  // ndu[j][r] at ndu[j * w + r]
  Real* a[2] = {ndu + w * w, ndu + w * w + w};
  Real* left = a[1] + w;
  Real* right = left + w;
  auto at = [&](int j, int r) -> Real& { return ndu[static_cast<size_t>(j) * w + r]; };
  std::fill(ders, ders + static_cast<size_t>(order + 1) * w, Real(0));
  at(0, 0) = 1;
  for (int j = 1; j <= p; ++j) {
    left[j] = u - U[span + 1 - j];
    right[j] = U[span + j] - u;
    Real saved = 0;
    for (int r = 0; r < j; ++r) {
      // The knot differences below the diagonal are kept as their reciprocals.
      const Real inverse = 1 / (right[r + 1] + left[j - r]);
      at(j, r) = inverse;
      const Real temp = at(r, j - 1) * inverse;
      at(r, j) = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    at(j, j) = saved;
  }
  for (int j = 0; j <= p; ++j) ders[j] = at(j, p);
  for (int r = 0; r <= p; ++r) {
    int s1 = 0, s2 = 1;
    a[0][0] = 1;
    for (int k = 1; k <= order && k <= p; ++k) {
      Real d = 0;
      const int rk = r - k, pk = p - k;
      if (r >= k) {
        a[s2][0] = a[s1][0] * at(pk + 1, rk);
        d = a[s2][0] * at(rk, pk);
      }
      const int j1 = rk >= -1 ? 1 : -rk;
      const int j2 = r - 1 <= pk ? k - 1 : p - r;
      for (int j = j1; j <= j2; ++j) {
        a[s2][j] = (a[s1][j] - a[s1][j - 1]) * at(pk + 1, rk + j);
        d += a[s2][j] * at(rk + j, pk);
      }
      if (r <= pk) {
        a[s2][k] = -a[s1][k - 1] * at(pk + 1, r);
        d += a[s2][k] * at(r, pk);
      }
      ders[static_cast<size_t>(k) * w + r] = d;
      std::swap(s1, s2);
    }
  }
  Real factor = p;
  for (int k = 1; k <= order; ++k) {
    for (size_t j = 0; j < w; ++j) ders[static_cast<size_t>(k) * w + j] *= factor;
    factor *= p - k;
  }
}

}  // namespace kv::bspline
