#pragma once
// TNewton: a system of n non-linear equations in n variables in the form Newton's method takes:
// the variables, the augmented matrix of the Jacobian with the function values, four limits for
// each variable, and the iteration's limits and tolerance. A subclass fills the system for its
// problem (the NURBS intersector's span-pair solver) and sets the limits and the tolerance.
#include <cstdint>
#include <vector>

#include "core/obj_mapper.h"

namespace kv {

using T1DFArr = std::vector<double>;
using T2DFArr = std::vector<T1DFArr>;

class TNewton : public TObjMapper {
 public:
  // Every array sized for n variables, all 0; the limits and the tolerance stay 0.
  explicit TNewton(int32_t n);

  // Fills System at X.
  virtual void EvaluateSystem() = 0;
  virtual void NewtonHookA() = 0;
  virtual void NewtonHookB() = 0;

  // n rows of n + 1: column j < n the derivative of equation i by variable j, column n its value.
  T2DFArr System;
  int32_t N;
  T1DFArr X;
  T1DFArr WorkA;
  // n rows of 4, one per variable.
  T2DFArr VarLimits;
  T1DFArr WorkB;
  int32_t LimitA = 0;
  int32_t LimitB = 0;
  double Tolerance = 0;
  int32_t Counter = 0;
  T1DFArr WorkC;
};

}  // namespace kv
