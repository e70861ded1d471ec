#pragma once
// Roots of a scalar function of the curve parameter inside a bracket, and an in-place
// quicksort over positions.
//
// FindRoot is a bracketing hybrid: regula falsi steps, refined by the parabola through the
// last three points where that is well conditioned, with bisection of the first bracket as
// the fallback. Lengths and values are compared with LengthTol.
#include <cstdint>

namespace kv {

// The length tolerance of the curve library (1e-6); FindRootTol replaces it for one search.
extern double LengthTol;
// The end of the final bracket opposite the root FindRoot returned last.
extern double RootOtherEnd;

using TRootFunction = double (*)(void* object, double t);

// lo <= x <= hi.
bool InBracket(double hi, double lo, double x);
// A root of fn in [a, b], where fn(a) and fn(b) differ in sign.
double FindRoot(double a, double b, TRootFunction fn, void* object);
// FindRoot with LengthTol = tol while it runs (also as fn sees it), restored however it ends.
double FindRootTol(double tol, double a, double b, TRootFunction fn, void* object);

// Sorts positions from .. to in place: less(obj, i, j) tells whether item i belongs before
// item j, swap(obj, i, j) exchanges two items.
using TSortSwap = void (*)(void* object, int32_t i, int32_t j);
using TSortLess = bool (*)(void* object, int32_t i, int32_t j);
void QuickSort(int32_t from, int32_t to, TSortSwap swap, void* swapObject, TSortLess less, void* lessObject);

}  // namespace kv
