#pragma once
// The power rule both calculators share: 0 for a base near 0, and an odd exponent keeps the
// base's sign, so (-8)^(1/3) is -2 and (-2)^2 is 4.
#include <cmath>

namespace kv {

inline double CalcPower(double x, double y) {
  const double r = std::fabs(x) < 0.0001 ? 0 : std::exp(y * std::log(std::fabs(x)));
  double whole;
  return std::fabs(std::modf(y / 2, &whole)) <= 0.0001 || x >= 0 ? r : -r;
}

}  // namespace kv
