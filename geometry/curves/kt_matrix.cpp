/*
 * Does dense matrix arithmetic and reads a matrix as a polynomial in two variables. LUDecompose
 * overwrites the matrix with its factors and records the row exchanges in perm; LUSolve needs both
 * and then serves any number of right-hand sides. On the polynomial side, EvalPoly2 puts numbers
 * in and ComposePoly puts polynomials in, by the same nested Horner scheme. ImplicitSubst builds
 * on ComposePoly for a weight of 1 and otherwise expands a small determinant whose entries are
 * polynomials.
 */
#include "geometry/curves/kt_matrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/curves/polynomials.h"

namespace kv {

namespace {

// sum over k of coefficients(k) q^k, by Horner over polynomials.
template <class Coefficient>
TKTFloatArray HornerPoly(int32_t count, Coefficient coefficient, const TKTFloatArray& q) {
  // Starts as the empty polynomial, which is also the result for a count of 0 or less. Three
  // coefficients are gathered as ((c2) q + c1) q + c0. The sum is operand and result at once, so
  // PolyMul and PolyAdd must allow that.
  TKTFloatArray sum;
  for (int32_t k = count; k-- > 0;) {
    PolyMul(sum, q, sum);
    PolyAdd(sum, coefficient(k), sum);
  }
  return sum;
}

// Trailing zero coefficients are allowed: {1, 0, 0} passes, while {} and {1, 1e-17} do not.
bool IsOne(const TKTFloatArray& w) {
  return !w.empty() && w[0] == 1 && std::all_of(w.begin() + 1, w.end(), [](double c) { return c == 0; });
}

TKTFloatArray Product(const TKTFloatArray& a, const TKTFloatArray& b) {
  TKTFloatArray r;
  PolyMul(a, b, r);
  return r;
}

TKTFloatArray Difference(const TKTFloatArray& a, const TKTFloatArray& b) {
  TKTFloatArray r;
  PolySub(a, b, r);
  return r;
}

}  // namespace

TKTMatrix::TKTMatrix(int32_t rows, int32_t cols)
    : Rows(rows), Cols(cols), Data(static_cast<size_t>(std::max(0, rows) * std::max(0, cols)), 0.0) {}

// The base is built afresh, not copied from other; only the size and the elements carry over.
TKTMatrix::TKTMatrix(const TKTMatrix& other) : TObjMapper(), Rows(other.Rows), Cols(other.Cols), Data(other.Data) {}

TKTMatrix* TKTMatrix::Multiply(const TKTMatrix& other) const {
  auto* product = new TKTMatrix(Rows, other.Cols);
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < other.Cols; ++c) {
      double sum = 0;
      for (int32_t k = 0; k < Cols; ++k) sum += Get(r, k) * other.Get(k, c);
      product->Set(r, c, sum);
    }
  return product;
}

TKTMatrix* TKTMatrix::Transpose() const {
  auto* t = new TKTMatrix(Cols, Rows);
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < Cols; ++c) t->Set(c, r, Get(r, c));
  return t;
}

// w is zeroed before v is read, so the two must be different arrays. v needs at least Cols
// entries.
void TKTMatrix::MulVector(const TKTFloatArray& v, TKTFloatArray& w) const {
  w.assign(static_cast<size_t>(Rows), 0.0);
  for (int32_t r = 0; r < Rows; ++r)
    for (int32_t c = 0; c < Cols; ++c) w[static_cast<size_t>(r)] += Get(r, c) * v[static_cast<size_t>(c)];
}

// Also true for a matrix without elements; a NaN element makes it false.
bool IsZeroMatrix(const TKTMatrix& matrix) {
  return std::all_of(matrix.Data.begin(), matrix.Data.end(), [](double x) { return x == 0; });
}

// The inner loop sums a row in powers of a, the outer one the rows in powers of b. Rows [1 2] and
// [3 4] with a = 10, b = 100 give 43 and 21, then 43 * 100 + 21 = 4321.
double TKTMatrix::EvalPoly2(double a, double b) const {
  double y = 0;
  for (int32_t r = Rows; r-- > 0;) {
    double row = 0;
    for (int32_t c = Cols; c-- > 0;) row = row * a + Get(r, c);
    y = y * b + row;
  }
  return y;
}

void TKTMatrix::ComposePoly(const TKTParamPolynomials& uv, TKTFloatArray& p) const {
  p = HornerPoly(
      Rows,
      [&](int32_t r) { return HornerPoly(Cols, [&](int32_t c) { return TKTFloatArray{Get(r, c)}; }, uv.y); },
      uv.x);
}

// Afterwards the multipliers of L lie below the diagonal, its unit diagonal being implied, and U
// lies on and above it. The row count serves as the stride, so the matrix must be square.
bool TKTMatrix::LUDecompose(TKTIntArray& perm) {
  const int32_t n = Rows;
  double* a = Data.data();
  auto at = [a, n](int32_t r, int32_t c) -> double& { return a[c + r * n]; };
  std::vector<double> scale(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    double big = 0;
    for (int32_t j = 0; j < n; ++j) big = std::max(big, std::fabs(at(i, j)));
    // The scales are complete before anything is written, so a failure leaves perm untouched as
    // well.
    if (big == 0) return false;
    scale[static_cast<size_t>(i)] = 1 / big;
  }
  perm.assign(static_cast<size_t>(n), 0);
  // Row i less its products with the rows above, over the first `count` columns.
  auto reduce = [&](int32_t i, int32_t j, int32_t count) {
    double sum = at(i, j);
    const double* row = &at(i, 0);
    for (int32_t k = 0; k < count; ++k)
      if (row[k] != 0) sum -= row[k] * at(k, j);
    at(i, j) = sum;
    return sum;
  };
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) reduce(i, j, i);
    double big = 0;
    int32_t pivot = j;
    for (int32_t i = j; i < n; ++i) {
      // Candidates are compared relative to the largest original element of their row. For rows [1
      // 1000] and [1 1] the weights in column 0 are 0.001 and 1, so the second row becomes the
      // pivot although both elements are 1.
      const double weight = scale[static_cast<size_t>(i)] * std::fabs(reduce(i, j, j));
      if (weight >= big) {  // the later of equal candidates
        big = weight;
        pivot = i;
      }
    }
    if (pivot != j) {
      // Whole rows change places, multipliers already found included, so that L keeps matching the
      // new row order. The scale has to move with its row.
      std::swap_ranges(&at(pivot, 0), &at(pivot, 0) + n, &at(j, 0));
      std::swap(scale[static_cast<size_t>(pivot)], scale[static_cast<size_t>(j)]);
    }
    // perm lists exchanges, not final positions: at step j, row j changed places with row perm[j].
    // LUSolve must replay them in this order.
    perm[static_cast<size_t>(j)] = pivot;
    // Keeps the divisions below and in LUSolve away from a zero divisor; a singular matrix without
    // a zero row therefore still returns true.
    if (at(j, j) == 0) at(j, j) = KtEps12;
    const double p = at(j, j);
    for (int32_t i = j + 1; i < n; ++i)
      if (at(i, j) != 0) at(i, j) /= p;
  }
  return true;
}

void TKTMatrix::LUSolve(const TKTIntArray& perm, TKTFloatArray& b) const {
  const int32_t n = Rows;
  const double* a = Data.data();
  int32_t first = -1;  // the first non-zero entry: the sums start there
  for (int32_t i = 0; i < n; ++i) {
    // The exchange is replayed within the forward substitution. Since perm[i] is never below i,
    // the entries before i are already final when they are used.
    const auto ip = static_cast<size_t>(perm[static_cast<size_t>(i)]);
    double sum = b[ip];
    b[ip] = b[static_cast<size_t>(i)];
    if (first >= 0) {
      for (int32_t j = first; j < i; ++j)
        if (a[j + i * n] != 0) sum -= a[j + i * n] * b[static_cast<size_t>(j)];
    } else if (sum != 0) {
      first = i;
    }
    b[static_cast<size_t>(i)] = sum;
  }
  // Back substitution through U, whose diagonal is divided out here; L needed no division.
  for (int32_t i = n; i-- > 0;) {
    double sum = b[static_cast<size_t>(i)];
    for (int32_t j = i + 1; j < n; ++j)
      if (a[j + i * n] != 0) sum -= a[j + i * n] * b[static_cast<size_t>(j)];
    b[static_cast<size_t>(i)] = sum / a[i + i * n];
  }
}

void ImplicitSubst(const TKTMatrix& m0, const TKTMatrix& m1, const TKTMatrix& m2, const TKTMatrix& m3,
                   const TKTParamPolynomials& xyw, TKTFloatArray& p) {
  if (IsOne(xyw.w)) {
    m3.ComposePoly(xyw, p);
    return;
  }
  const int32_t b = m3.Rows;
  if (b >= 5) {
    p = {0.0};
    return;
  }
  if (b <= 1) {
    p.clear();
    return;
  }
  const int32_t n = b - 1;
  // The entry is built anew on each call: the 3 x 3 case makes 15 calls for its nine entries.
  auto e = [&](int32_t i, int32_t j) {
    TKTFloatArray sum, term;
    PolyScale(xyw.x, sum, m0.Get(i, j));
    PolyScale(xyw.y, term, m1.Get(i, j));
    PolyAdd(sum, term, sum);
    PolyScale(xyw.w, term, m2.Get(i, j));
    PolyAdd(sum, term, sum);
    return sum;
  };
  auto minor2 = [&](int32_t r0, int32_t r1, int32_t c0, int32_t c1) {
    return Difference(Product(e(r0, c0), e(r1, c1)), Product(e(r0, c1), e(r1, c0)));
  };
  if (n == 1) {
    p = e(0, 0);
  } else if (n == 2) {
    p = minor2(0, 1, 0, 1);
  } else {
    // Expansion along row 0 with signs +, -, +. With x, y and w of degree d, the result has degree
    // 3d at most.
    TKTFloatArray det = Product(e(0, 0), minor2(1, 2, 1, 2));
    PolySub(det, Product(e(0, 1), minor2(1, 2, 0, 2)), det);
    PolyAdd(det, Product(e(0, 2), minor2(1, 2, 0, 1)), det);
    p = std::move(det);
  }
}

}  // namespace kv
