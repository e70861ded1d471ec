/*
 * Fits a B-spline to rows of points in one pass: Fit checks the sizes, has ComputeParams give each
 * point a parameter and ComputeKnots place the knots from those, then solves for the control
 * points. The setters compare with the stored value and drop the basis matrix only on a change, so
 * repeated fits with the same setup can reuse it. ComputeKnots reads FParams, so it must run
 * second. A failed fit returns null and frees the half-built curve.
 */
#include "geometry/curves/nurbs_fitter.h"

#include <algorithm>
#include <cmath>

#include "geometry/curves/nurbs_curve.h"

namespace kv {

TKTNLST::TKTNLST() = default;
TKTNLST::~TKTNLST() = default;

void TKTNLST::Reset() {
  FDegree = FDim = FPointHigh = FControlHigh = -1;
  FData = nullptr;
  FBasis.reset();
  FResult.reset();
  FParams.clear();
  FKnots.clear();
}

// The scratch row gets p + 1 slots because that many basis functions can be non-zero at one
// parameter; Fit writes them through a bare pointer, so this size must follow the degree.
void TKTNLST::SetDegree(int32_t p) {
  if (p == FDegree) return;
  FDegree = p;
  FBasisValues.assign(static_cast<size_t>(std::max(p + 1, 0)), 0.0L);
  FBasis.reset();
}

void TKTNLST::SetDimension(int32_t d) {
  if (d == FDim) return;
  FDim = d;
  FBasis.reset();
  FData = nullptr;
  FResult.reset();
}

void TKTNLST::SetData(const TKTMatrix* q) {
  if (!q) {
    FData = nullptr;
    FBasis.reset();
    return;
  }
  // Both setters clear FData when their value changes, so the pointer is stored only after them.
  SetDimension(q->Cols);
  SetPointHigh(q->Rows - 1);
  FData = q;
  // New data, new parameters: the basis no longer holds.
  FBasis.reset();
}

void TKTNLST::SetControlHigh(int32_t n) {
  if (n == FControlHigh) return;
  FControlHigh = n;
  FBasis.reset();
  FResult.reset();
}

void TKTNLST::SetPointHigh(int32_t m) {
  if (m == FPointHigh) return;
  FPointHigh = m;
  FWork.assign(static_cast<size_t>(std::max(m + 1, 0)), 0);
  FPivots.assign(static_cast<size_t>(std::max(m + 1, 0)), 0);
  FBasis.reset();
  FData = nullptr;
  FResult.reset();
}

void TKTNLST::ComputeParams() {
  const int32_t m = FPointHigh;
  FParams.assign(static_cast<size_t>(m + 1), 0.0L);
  auto uniform = [&] {
    for (int32_t i = 0; i <= m; ++i) FParams[static_cast<size_t>(i)] = m == 1 ? i / 2.0L : static_cast<long double>(i) / m;
  };
  if (UniformParams) {
    uniform();
    return;
  }
  std::vector<long double> chord(static_cast<size_t>(m + 1), 0.0L);
  long double total = 0;
  for (int32_t k = 1; k <= m; ++k) {
    long double s = 0;
    for (int32_t c = 0; c < FDim; ++c) {
      const long double d = static_cast<long double>(FData->Get(k, c)) - FData->Get(k - 1, c);
      s += d * d;
    }
    // Parameters grow with the distance travelled: steps of length 1 and 3 give total 4 and
    // parameters 0, 0.25, 1.
    chord[static_cast<size_t>(k)] = std::sqrt(s);
    total += chord[static_cast<size_t>(k)];
  }
  if (total == 0) {
    // Every data point the same: no chord to measure by.
    for (int32_t i = 0; i <= m; ++i) FParams[static_cast<size_t>(i)] = static_cast<long double>(i) / m;
    return;
  }
  for (int32_t k = 1; k < m; ++k)
    FParams[static_cast<size_t>(k)] = FParams[static_cast<size_t>(k - 1)] + chord[static_cast<size_t>(k)] / total;
  // Set outright instead of summed, so that rounding cannot leave the last point short of the end
  // knot.
  FParams[static_cast<size_t>(m)] = 1;
}

void TKTNLST::ComputeKnots() {
  const int32_t p = FDegree, n = FControlHigh, m = FPointHigh;
  const auto& u = FParams;
  // There are n + p + 2 knots: p + 1 zeros, n - p interior values and p + 1 ones. Repeating the
  // end knots makes the curve start and end on its outer control points.
  FKnots.assign(static_cast<size_t>(n + p + 2), 0.0L);
  for (int32_t i = n + 1; i <= n + p + 1; ++i) FKnots[static_cast<size_t>(i)] = 1;
  if (!UniformParams) {
    // Each interior knot blends two neighbouring parameters. With p = 3, n = 5, m = 9, delta is 10
    // / 3; for j = 1, i is 3 and alpha 1/3, so knot 4 is 2/3 u[2] + 1/3 u[3]. As n <= m, delta
    // exceeds 1 and i - 1 stays at 0 or above.
    const long double delta = static_cast<long double>(m + 1) / (n - p + 1);
    for (int32_t j = 1; j <= n - p; ++j) {
      const auto i = static_cast<int32_t>(j * delta);
      const long double alpha = j * delta - i;
      FKnots[static_cast<size_t>(p + j)] = (1 - alpha) * u[static_cast<size_t>(i - 1)] + alpha * u[static_cast<size_t>(i)];
    }
    return;
  }
  // Window width of the moving average. With p = 2, n = 4, m = 8 it is 5, and the four averages
  // are 0.25, 0.375, 0.5 and 0.625.
  const int32_t w = std::max(p + m - n - 1, 1);
  std::vector<long double> a(static_cast<size_t>(n - p + 2), 0.0L);
  for (int32_t j = 0; j <= n - p + 1; ++j) {
    long double s = 0;
    for (int32_t i = j; i < j + w; ++i) s += u[static_cast<size_t>(i)];
    a[static_cast<size_t>(j)] = s / w;
  }
  const long double a0 = a.front(), a1 = a.back();
  // Stretches the averages over the whole parameter range: the four above become 0, 1/3, 2/3, 1,
  // of which the middle two are the interior knots. Equal end averages give scale 0 instead of a
  // division by zero.
  const long double scale = a1 != a0 ? (u[static_cast<size_t>(m)] - u[0]) / (a1 - a0) : 0;
  for (long double& v : a) {
    v = u[0] + (v - a0) * scale;
    if (std::fabs(v) < 1e-12L) v = 0;
  }
  for (int32_t i = 0; i < p; ++i) FKnots[static_cast<size_t>(i)] = a[0];
  FKnots[static_cast<size_t>(p)] = 0;
  for (int32_t j = 1; j <= n - p; ++j) FKnots[static_cast<size_t>(p + j)] = a[static_cast<size_t>(j)];
}

TKTNURBSCurve* TKTNLST::Fit() {
  const int32_t p = FDegree, n = FControlHigh, m = FPointHigh, d = FDim;
  // The helpers index their arrays without checks and rely on these bounds.
  if (!FData || p < 1 || m < p || n < p || n > m || (d != 2 && d != 3)) return nullptr;
  auto* curve = new TKTNURBSCurve();
  curve->SetDimension(d);
  curve->SetRational(false);
  curve->SetDegree(p);
  ComputeParams();
  ComputeKnots();
  curve->Spline().Resize(p, n + p + 1);
  // The knots must be in the curve before the basis is built, since FindSpan and BasisInto work on
  // its spline.
  for (int32_t i = 0; i <= n + p + 1; ++i) curve->SetKnot(i, static_cast<double>(FKnots[static_cast<size_t>(i)]));
  // The first column of each row's p + 1 basis values; the others are 0.
  std::vector<int32_t> first(static_cast<size_t>(m + 1));
  const TKTBSpline& spline = curve->Spline();
  if (!FBasis) {
    FBasis.reset(new TKTMatrix(m + 1, n + 1));
    for (int32_t k = 0; k <= m; ++k) {
      const double t = static_cast<double>(FParams[static_cast<size_t>(k)]);
      const int32_t s = spline.FindSpan(t);
      spline.BasisInto(s, t, FBasisValues.data());
      for (int32_t o = 0; o <= p; ++o)
        FBasis->Set(k, s - p + o, static_cast<double>(std::fabs(FBasisValues[static_cast<size_t>(o)])));
    }
    ++FBasisBuilds;
  }
  // Leading zeros are skipped, but never past n - p, so the band c .. c + p stays inside the row.
  // At the last parameter only column n is non-zero, and the scan still stops at n - p.
  for (int32_t k = 0; k <= m; ++k) {
    int32_t c = 0;
    while (c < n - p && FBasis->Get(k, c) == 0) ++c;
    first[static_cast<size_t>(k)] = c;
  }
  // M = N^T N and R = N^T Q over the band of each row.
  TKTSquareMatrix normal(n + 1);
  TKTMatrix right(n + 1, d);
  for (int32_t k = 0; k <= m; ++k) {
    const int32_t c0 = first[static_cast<size_t>(k)];
    for (int32_t a = c0; a <= c0 + p; ++a) {
      const double na = FBasis->Get(k, a);
      if (na == 0) continue;
      for (int32_t b = c0; b <= c0 + p; ++b) normal.Set(a, b, normal.Get(a, b) + na * FBasis->Get(k, b));
      for (int32_t c = 0; c < d; ++c) right.Set(a, c, right.Get(a, c) + na * FData->Get(k, c));
    }
  }
  TKTIntArray perm;
  // Nothing of the failed fit is handed out: the curve is freed and the working arrays are
  // emptied. LastParams and LastKnots keep the values of the fit before.
  if (!normal.LUDecompose(perm)) {
    FreeMapper(curve);
    FParams.clear();
    FKnots.clear();
    return nullptr;
  }
  FResult.reset(new TKTMatrix(n + 1, d));
  TKTFloatArray column(static_cast<size_t>(n + 1));
  // One factorization serves every coordinate; only the right-hand column changes.
  for (int32_t c = 0; c < d; ++c) {
    for (int32_t i = 0; i <= n; ++i) column[static_cast<size_t>(i)] = right.Get(i, c);
    normal.LUSolve(perm, column);
    for (int32_t i = 0; i <= n; ++i) FResult->Set(i, c, column[static_cast<size_t>(i)]);
  }
  // Least squares only comes near the end points, so the outer control points are overwritten with
  // the data to make the curve meet them exactly.
  for (int32_t c = 0; c < d; ++c) {
    FResult->Set(0, c, FData->Get(0, c));
    FResult->Set(n, c, FData->Get(m, c));
  }
  curve->SetSpanCount(n);
  for (int32_t i = 0; i <= n; ++i)
    curve->SetControlPoint(i, {FResult->Get(i, 0), FResult->Get(i, 1), d == 3 ? FResult->Get(i, 2) : 0});
  FLastParams = std::move(FParams);
  FLastKnots = std::move(FKnots);
  FParams.clear();
  FKnots.clear();
  return curve;
}

}  // namespace kv
