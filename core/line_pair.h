#pragma once
// The crossing of two lines a*x + b*y + c = 0 by Cramer's rule: the one solve that the plane
// kernel's CrossLines and the elementary geometry of 6-byte reals both use.
#include <cmath>

namespace kv {

// False (x, y untouched) when |det|, as `hold` keeps it, is within tol of 0; hold rounds the
// determinant where a caller keeps it as a stored real.
template <class T, class Hold>
inline bool CrossLineEquations(T a1, T b1, T c1, T a2, T b2, T c2, T tol, Hold hold, T& x, T& y) {
  const T det = hold(a1 * b2 - a2 * b1);
  if (std::fabs(det) <= tol) return false;
  x = (b1 * c2 - b2 * c1) / det;
  y = (c1 * a2 - c2 * a1) / det;
  return true;
}

}  // namespace kv
