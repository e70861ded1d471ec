#include "geometry/curves/newton.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// A subclass fills the system at X, as the span-pair solver does for two spans.
class TCircleLine : public TNewton {
 public:
  TCircleLine() : TNewton(2) {}
  // x^2 + y^2 - 1 and x - y.
  void EvaluateSystem() override {
    System[0] = {2 * X[0], 2 * X[1], X[0] * X[0] + X[1] * X[1] - 1};
    System[1] = {1, -1, X[0] - X[1]};
  }
  void NewtonHookA() override {}
  void NewtonHookB() override {}
};

TEST(Newton, HoldsASystemSizedForItsVariables) {
  TCircleLine s;
  EXPECT_EQ(s.N, 2);
  ASSERT_EQ(s.System.size(), 2u);
  EXPECT_EQ(s.System[1].size(), 3u);
  ASSERT_EQ(s.VarLimits.size(), 2u);
  EXPECT_EQ(s.VarLimits[0], (T1DFArr{0, 0, 0, 0}));
  for (const T1DFArr* a : {&s.X, &s.WorkA, &s.WorkB, &s.WorkC}) EXPECT_EQ(*a, (T1DFArr{0, 0}));
  EXPECT_EQ(s.LimitA, 0);
  EXPECT_EQ(s.LimitB, 0);
  EXPECT_EQ(s.Tolerance, 0);
  EXPECT_EQ(s.Counter, 0);
  s.X = {0.5, 2};
  s.EvaluateSystem();
  EXPECT_EQ(s.System[0][2], 0.25 + 4 - 1);
  EXPECT_EQ(s.System[1][2], -1.5);
}

}  // namespace
}  // namespace kv
