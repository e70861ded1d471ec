#pragma once
// Points and derivatives of B-spline and NURBS curves from their basis (basis.h). Control
// points are rows of `width` numbers read through `rows(i)` (a pointer to row i; TRows reads a
// plain array); a rational curve's rows are homogeneous, the weighted coordinates then the
// weight, and RationalDerivatives turns their derivatives into the curve's.
#include <cstddef>

#include "geometry/kernel/bspline/basis.h"

namespace kv::bspline {

// Row i of a plain array of rows `stride` numbers apart.
template <class T>
struct TRows {
  const T* data;
  int stride;
  const T* operator()(int i) const { return data + static_cast<ptrdiff_t>(i) * stride; }
};

// out[k * stride + c], k = 0 .. order, c < width: the k-th derivative of the (homogeneous)
// curve at u on `span`.
template <class Real, class Knots, class Rows>
void CurveDerivatives(int span, Real u, int p, int order, const Knots& U, const Rows& rows, int width, int stride,
                      Real* out) {
  const auto w = static_cast<size_t>(p + 1);
  TScratch<Real, (kStackDegree + 1) * (kStackDegree + 1)> scratch;
  Real* ders = scratch.Get(static_cast<size_t>(order + 1) * w);
  BasisDerivatives(span, u, p, order, U, ders);
  // The rows first, then each sum over j on its own, so that it stays in a register; every
  // sum still runs over j upwards.
  TScratch<Real, 4 * (kStackDegree + 1)> gathered;
  Real* P = gathered.Get(static_cast<size_t>(p + 1) * width);
  for (int j = 0; j <= p; ++j) {
    const auto* row = rows(span - p + j);
    for (int c = 0; c < width; ++c) P[j * width + c] = static_cast<Real>(row[c]);
  }
  for (int k = 0; k <= order; ++k) {
    const Real* n = ders + static_cast<size_t>(k) * w;
    for (int c = 0; c < width; ++c) {
      Real sum = 0;
      for (int j = 0; j <= p; ++j) sum += n[j] * P[j * width + c];
      out[k * stride + c] = sum;
    }
  }
}

// out[c], c < width: the (homogeneous) curve point at u on `span`.
template <class Real, class Knots, class Rows>
void CurvePoint(int span, Real u, int p, const Knots& U, const Rows& rows, int width, Real* out) {
  TScratch<Real, kStackDegree + 1> scratch;
  Real* basis = scratch.Get(static_cast<size_t>(p + 1));
  BasisFunctions(span, u, p, U, basis);
  for (int c = 0; c < width; ++c) out[c] = 0;
  for (int j = 0; j <= p; ++j) {
    const auto* row = rows(span - p + j);
    for (int c = 0; c < width; ++c) out[c] += basis[j] * static_cast<Real>(row[c]);
  }
}

// From the derivatives of the homogeneous curve (a[k * stride + c], the weight at c = dim) the
// Cartesian ones, c < dim, k = 0 .. order: C(k) = (A(k) - sum Bin(k, i) w(i) C(k - i)) / w.
template <class Real>
void RationalDerivatives(const Real* a, int order, int dim, int stride, Real* out) {
  const Real inverseWeight = 1 / a[dim];
  for (int k = 0; k <= order; ++k) {
    // Bin(k, i) along the row: whole numbers, exact in any Real.
    long long binomial = 1;
    for (int c = 0; c < dim; ++c) out[stride * k + c] = a[stride * k + c];
    for (int i = 1; i <= k; ++i) {
      binomial = binomial * (k - i + 1) / i;
      const Real f = static_cast<Real>(binomial) * a[stride * i + dim];
      for (int c = 0; c < dim; ++c) out[stride * k + c] -= f * out[stride * (k - i) + c];
    }
    for (int c = 0; c < dim; ++c) out[stride * k + c] *= inverseWeight;
  }
}

}  // namespace kv::bspline
