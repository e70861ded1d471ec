/*
 * Checks matrix arithmetic, LU solving and polynomial substitution against results worked out by
 * hand or by a slower direct evaluation. Make fills a matrix row by row, and the raw pointers that
 * Multiply and Transpose return are wrapped at once, so every result has an owner. Solving takes
 * two steps in a fixed order: LUDecompose replaces the matrix by its factors and fills the
 * permutation, then LUSolve uses both to turn the right-hand side into the solution. The random
 * cases start from fixed seeds, so a failing case can be repeated.
 */
#include "geometry/curves/kt_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "geometry/curves/polynomials.h"

namespace kv {
namespace {

// Lets unique_ptr release a matrix through FreeMapper; unique_ptr does not call a deleter for
// null.
struct Free {
  void operator()(TKTMatrix* m) const { FreeMapper(m); }
};
using Matrix = std::unique_ptr<TKTMatrix, Free>;

// The values are in row order. std::copy does not check the room in Data, so there must be no more
// than rows * cols of them.
Matrix Make(int32_t rows, int32_t cols, std::initializer_list<double> values) {
  Matrix m(new TKTMatrix(rows, cols));
  std::copy(values.begin(), values.end(), m->Data.begin());
  return m;
}

TEST(KTMatrix, ProductsAndTranspose) {
  const Matrix a = Make(2, 3, {1, 2, 3, 4, 5, 6});
  const Matrix b = Make(3, 2, {1, 0, 0, 1, 1, 1});
  // Confirms row order: element (1, 0) of a 2 x 3 matrix is at index 1 * 3 + 0 = 3, the value 4.
  EXPECT_EQ(a->Get(1, 0), 4);
  const Matrix ab(a->Multiply(*b));
  EXPECT_EQ(ab->Rows, 2);
  EXPECT_EQ(ab->Cols, 2);
  // Row 0 gives 1 + 3 = 4 and 2 + 3 = 5, row 1 gives 4 + 6 = 10 and 5 + 6 = 11.
  EXPECT_EQ(ab->Data, (TKTFloatArray{4, 5, 10, 11}));
  const Matrix t(a->Transpose());
  EXPECT_EQ(t->Rows, 3);
  EXPECT_EQ(t->Get(2, 1), 6);
  // Starts longer than the result and full of nines, to show that MulVector sets the size to the
  // number of rows as well as the values.
  TKTFloatArray w{9, 9, 9};
  a->MulVector({1, 1, 1}, w);
  EXPECT_EQ(w, (TKTFloatArray{6, 15}));
  const Matrix copy(new TKTMatrix(*a));
  // A copy has its own elements: the zero written here must not show up in a.
  copy->Set(0, 0, 0);
  EXPECT_EQ(a->Get(0, 0), 1);
  EXPECT_FALSE(IsZeroMatrix(*copy));
  EXPECT_TRUE(IsZeroMatrix(TKTSquareMatrix(3)));
}

TEST(KTMatrix, LUSolvesLinearSystems) {
  TKTSquareMatrix identity(3);
  for (int i = 0; i < 3; ++i) identity.Set(i, i, 1);
  TKTIntArray perm;
  ASSERT_TRUE(identity.LUDecompose(perm));
  EXPECT_EQ(perm, (TKTIntArray{0, 1, 2}));
  TKTFloatArray b{3, -1, 2};
  identity.LUSolve(perm, b);
  EXPECT_EQ(b, (TKTFloatArray{3, -1, 2}));

  // A system that needs pivoting, checked by its residual.
  std::mt19937 random(3);
  std::uniform_real_distribution<double> value(-10, 10);
  TKTSquareMatrix a(5);
  for (double& x : a.Data) x = value(random);
  // A zero in the first pivot's place makes a row exchange unavoidable.
  a.Set(0, 0, 0);
  // LUDecompose overwrites a, so the product below needs a copy taken first.
  const TKTMatrix original(a);
  TKTFloatArray x(5);
  for (double& v : x) v = value(random);
  TKTFloatArray rhs;
  // The right-hand side is computed from a chosen x, so the exact answer is known and LUSolve has
  // to bring rhs back to it.
  original.MulVector(x, rhs);
  ASSERT_TRUE(a.LUDecompose(perm));
  a.LUSolve(perm, rhs);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(rhs[i], x[i], 1e-9) << i;

  // A zero row: refused, the matrix as it was.
  const Matrix zeroRow = Make(2, 2, {1, 2, 0, 0});
  EXPECT_FALSE(zeroRow->LUDecompose(perm));
  EXPECT_EQ(zeroRow->Data, (TKTFloatArray{1, 2, 0, 0}));
  // Singular without a zero row: the zero pivot becomes 1e-12, nothing divides by zero.
  const Matrix singular = Make(2, 2, {1, 1, 1, 1});
  ASSERT_TRUE(singular->LUDecompose(perm));
  // Eliminating the second row leaves 1 - 1 * 1 = 0, the pivot that is replaced.
  EXPECT_EQ(singular->Get(1, 1), 1e-12);
  TKTFloatArray s{2, 2};
  singular->LUSolve(perm, s);
  EXPECT_TRUE(std::isfinite(s[0]) && std::isfinite(s[1]));
}

TEST(KTMatrix, BivariatePolynomials) {
  EXPECT_EQ(Make(1, 1, {5})->EvalPoly2(3, -7), 5);
  EXPECT_EQ(TKTMatrix(0, 0).EvalPoly2(1, 1), 0);
  const Matrix m = Make(2, 3, {1, 2, 3, 4, 5, 6});  // element (r, c) times a^c b^r
  // The first argument belongs to the columns and the second to the rows: 17 + 3 * 38 = 131.
  EXPECT_EQ(m->EvalPoly2(2, 3), (1 + 2 * 2 + 3 * 4) + 3 * (4 + 5 * 2 + 6 * 4));
  // x(t) = 1 + t, y(t) = 2t: the composition agrees with evaluating at (y(t), x(t)).
  const TKTParamPolynomials uv{{1, 1}, {0, 2}, {1}};
  TKTFloatArray p;
  // The column variable is replaced by x(t) and the row variable by y(t). At t = 0.5 they are 1.5
  // and 1, and both ways give 10.75 + 25 = 35.75.
  m->ComposePoly(uv, p);
  for (double t : {-1.0, 0.0, 0.5, 2.0})
    EXPECT_NEAR(PolyEval(p, t), m->EvalPoly2(PolyEval(uv.y, t), PolyEval(uv.x, t)), 1e-12) << t;
}

// The determinant of M0 x + M1 y + M2 w at t, the size of M3 less one.
double DirectDeterminant(const TKTMatrix* m[3], int32_t n, const TKTParamPolynomials& xyw, double t) {
  // Only the leading n x n block is filled and read, so n must be from 1 to 3.
  double e[3][3];
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      e[i][j] = m[0]->Get(i, j) * PolyEval(xyw.x, t) + m[1]->Get(i, j) * PolyEval(xyw.y, t) +
                m[2]->Get(i, j) * PolyEval(xyw.w, t);
  if (n == 1) return e[0][0];
  if (n == 2) return e[0][0] * e[1][1] - e[0][1] * e[1][0];
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

TEST(KTMatrix, ImplicitSubstitution) {
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-2, 2);
  auto randomMatrix = [&](int32_t rows, int32_t cols) {
    Matrix m(new TKTMatrix(rows, cols));
    for (double& x : m->Data) x = value(random);
    return m;
  };
  const Matrix m0 = randomMatrix(3, 3), m1 = randomMatrix(3, 3), m2 = randomMatrix(3, 3);
  const TKTMatrix* parts[3] = {m0.get(), m1.get(), m2.get()};
  const TKTParamPolynomials rational{{1, -2, 1}, {0, 2, -1}, {1, 0.5, 0.25}};
  TKTFloatArray p;
  for (int32_t rows = 2; rows <= 4; ++rows) {
    // M3 lends nothing but its size here: the expected determinant never reads its random values.
    // With 2, 3 or 4 rows the leading 1 x 1, 2 x 2 or 3 x 3 block of the other matrices counts.
    ImplicitSubst(*m0, *m1, *m2, *randomMatrix(rows, rows), rational, p);
    for (double t : {0.0, 0.3, 1.0})
      EXPECT_NEAR(PolyEval(p, t), DirectDeterminant(parts, rows - 1, rational, t), 1e-9) << rows << " " << t;
  }
  ImplicitSubst(*m0, *m1, *m2, *randomMatrix(5, 5), rational, p);
  // Five rows are beyond the sizes handled and give the zero polynomial; one row leaves no block
  // at all and gives no coefficients. A caller has to expect both forms.
  EXPECT_EQ(p, (TKTFloatArray{0}));
  ImplicitSubst(*m0, *m1, *m2, *randomMatrix(1, 1), rational, p);
  EXPECT_TRUE(p.empty());

  // A weight of 1: M3 read as the polynomial in x and y, whatever its size.
  const Matrix m3 = randomMatrix(5, 4);
  const TKTParamPolynomials plain{{1, -2, 1}, {0, 2, -1}, {1, 0}};
  // The weight {1, 0} has a trailing zero coefficient and still counts as the constant 1. M3 is
  // then evaluated itself, which is why it need not be square.
  ImplicitSubst(*m0, *m1, *m2, *m3, plain, p);
  for (double t : {0.0, 0.3, 1.0})
    EXPECT_NEAR(PolyEval(p, t), m3->EvalPoly2(PolyEval(plain.y, t), PolyEval(plain.x, t)), 1e-9) << t;
}

}  // namespace
}  // namespace kv
