#pragma once
// TKTMatrix: the dense real matrix of the curve library. The least-squares fit solves its
// normal equations with it (LU decomposition with implicit pivoting); the NURBS intersector
// reads matrices of coefficients as bivariate polynomials and substitutes a span's parameter
// polynomials into an implicit equation, giving a polynomial in t whose roots are the
// intersection parameters.
//
// Element (r, c) is Data[c + r Cols]. Indices are the caller's to keep in range.
#include <cstdint>

#include "core/kt_defs.h"
#include "core/obj_mapper.h"

namespace kv {

// The parameter polynomials of a span: x(t), y(t) and the weight w(t).
struct TKTParamPolynomials {
  TKTFloatArray x, y, w;
};

class TKTMatrix : public TObjMapper {
 public:
  TKTMatrix(int32_t rows, int32_t cols);  // all 0
  explicit TKTMatrix(const TKTMatrix& other);

  double Get(int32_t r, int32_t c) const { return Data[static_cast<size_t>(c + r * Cols)]; }
  void Set(int32_t r, int32_t c, double value) { Data[static_cast<size_t>(c + r * Cols)] = value; }

  // New matrices, freed with FreeMapper: self times other (other.Rows is expected to be Cols),
  // and the transpose.
  TKTMatrix* Multiply(const TKTMatrix& other) const;
  TKTMatrix* Transpose() const;
  // w = self v, of length Rows.
  void MulVector(const TKTFloatArray& v, TKTFloatArray& w) const;

  // The sum of (r, c) a^c b^r; 0 for an empty matrix.
  double EvalPoly2(double a, double b) const;
  // The same sum with a = uv.y(t) and b = uv.x(t): the polynomial sum of (r, c) x(t)^r y(t)^c.
  void ComposePoly(const TKTParamPolynomials& uv, TKTFloatArray& p) const;

  // Crout's decomposition in place with implicit partial pivoting; false for a matrix with a
  // zero row, which keeps its values then. A zero pivot becomes 1e-12.
  bool LUDecompose(TKTIntArray& perm);
  // Solves self x = b in place after LUDecompose.
  void LUSolve(const TKTIntArray& perm, TKTFloatArray& b) const;

  int32_t Rows;
  int32_t Cols;
  TKTFloatArray Data;
};

class TKTSquareMatrix : public TKTMatrix {
 public:
  explicit TKTSquareMatrix(int32_t n) : TKTMatrix(n, n) {}
};

// Every element exactly 0.
bool IsZeroMatrix(const TKTMatrix& matrix);

// The polynomial in t of an implicit equation whose coefficient matrices are M0 .. M3, with the
// span's parameter polynomials put in. A weight of exactly 1 reads M3 as the polynomial in x
// and y; otherwise p is the determinant of the (b - 1) x (b - 1) matrix of polynomials
// M0(i, j) x + M1(i, j) y + M2(i, j) w, b being M3's row count (2 to 4; 5 or more gives [0],
// 1 or less an empty p).
void ImplicitSubst(const TKTMatrix& m0, const TKTMatrix& m1, const TKTMatrix& m2, const TKTMatrix& m3,
                   const TKTParamPolynomials& xyw, TKTFloatArray& p);

}  // namespace kv
