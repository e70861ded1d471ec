#pragma once
// Polynomials in one and two variables and their real roots.
//
// One variable: a TKTFloatArray whose element i is the coefficient of x^i. Two variables: a
// TBPolynom whose element [i][j] is the coefficient of b^i a^j in P(a, b); all its rows have
// one length. Results are trimmed: no zero highest coefficient (a constant keeps its one).
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/kt_defs.h"

namespace kv {

using TBPolynom = std::vector<std::vector<double>>;

void PolyTrim(TKTFloatArray& p);
void PolyMul(const TKTFloatArray& p, const TKTFloatArray& q, TKTFloatArray& r);
void PolyAdd(const TKTFloatArray& p, const TKTFloatArray& q, TKTFloatArray& r);
void PolySub(const TKTFloatArray& p, const TKTFloatArray& q, TKTFloatArray& r);  // p - q
void PolyScale(const TKTFloatArray& p, TKTFloatArray& r, double x);
// p with its constant coefficient lowered by x.
void PolySubConst(const TKTFloatArray& p, TKTFloatArray& r, double x);
// r[i] = (i + 1) p[i + 1]; a constant gives [0].
void PolyDerivative(const TKTFloatArray& p, TKTFloatArray& r);
double PolyEval(const TKTFloatArray& p, double x);
// The distinct real roots of p ascending in roots[1 ..], their number in roots[0]; x0 starts
// the search. Newton's method with deflation, each later root polished on p itself, the last
// linear or quadratic factor solved in closed form. Not re-entrant.
void PolyRoots(const TKTFloatArray& p, TKTFloatArray& roots, double x0);

// How the last PolyRoots ended: 0 no error, 1 iteration limit exceeded, 2 flat span,
// 3 polynomial degenerates to a point (4 and 5, bad precision and bad iteration count, cannot
// arise with the fixed tolerance and limit). The roots found before an error are still given.
int32_t PolyRootsStatus();
// The status's text ("Поиск корней: ..."), Windows-1251.
std::string_view PolyRootsStatusText(int32_t status);

void Poly2Trim(TBPolynom& p);
void Poly2Mul(const TBPolynom& p, const TBPolynom& q, TBPolynom& r);
void Poly2Add(const TBPolynom& p, const TBPolynom& q, TBPolynom& r);
void Poly2Sub(const TBPolynom& p, const TBPolynom& q, TBPolynom& r);
double Poly2Eval(const TBPolynom& p, double a, double b);
// q[j] = sum over i of p[i][j] x^i: a polynomial in a.
void Poly2SubstB(const TBPolynom& p, TKTFloatArray& q, double x);
// q[i] = sum over j of p[i][j] x^j: a polynomial in b.
void Poly2SubstA(const TBPolynom& p, TKTFloatArray& q, double x);

}  // namespace kv
