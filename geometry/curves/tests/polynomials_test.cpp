/*
 * Checks the one- and two-variable polynomial routines against results worked out by hand.
 * Coefficients stand lowest power first, so {-1, 0, 1} is x^2 - 1, and results come back through
 * an array argument that the tests reuse from call to call. A root search also leaves a status
 * behind, which PolyRootsStatus reads afterwards and PolyRootsStatusText turns into Windows-1251
 * text.
 */
#include "geometry/curves/polynomials.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(Polynomials, RealRoots) {
  struct Case {
    TKTFloatArray p;
    double x0;
    // The roots ascend after the count: {2, -1, 1} means two roots, -1 and 1, and {0} means none.
    TKTFloatArray roots;  // count first
    int32_t status;
  };
  for (const Case& c : std::initializer_list<Case>{
           {{-1, 0, 1}, 0, {2, -1, 1}, 0},                    // x^2 - 1
           {{0, 0, 0, 1}, 0, {1, 0}, 0},                       // x^3: a repeated root once
           {{1, 0, 1}, 0, {0}, 0},                             // x^2 + 1
           {{7}, 0, {0}, 3},                                   // a constant
           {{-1, 0, 1, 1e-13}, 0, {2, -1, 1}, 0},              // a top below 1e-12 is dropped
           {{-6, 11, -6, 1}, 0, {3, 1, 2, 3}, 0},              // (x - 1)(x - 2)(x - 3)
           {{24, -14, -13, 2, 1}, 10, {4, -4, -2, 1, 3}, 0},   // (x - 1)(x + 2)(x - 3)(x + 4)
           {{0, -4, 0, 1}, 1, {3, -2, 0, 2}, 0},               // x (x^2 - 4)
           {{-2, 1}, 0, {1, 2}, 0},
           {{1, -2, 1}, 0, {1, 1}, 2},                         // (x - 1)^2: flat at the root
       }) {
    TKTFloatArray roots;
    PolyRoots(c.p, roots, c.x0);
    // A length mismatch has to stop the test, because the loop below indexes both arrays; its
    // first pass compares the counts.
    ASSERT_EQ(roots.size(), c.roots.size()) << c.p.size();
    for (size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(roots[i], c.roots[i], 1e-9) << c.p.size() << " " << i;
    EXPECT_EQ(PolyRootsStatus(), c.status) << c.p.size();
  }
}

TEST(Polynomials, RootSearchStatusTexts) {
  // "Поиск корней: Ошибок нет." and "... Полином вырождается в точку." in Windows-1251.
  EXPECT_EQ(PolyRootsStatusText(0), "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xCE\xF8\xE8\xE1\xEE\xEA \xED\xE5\xF2.");
  EXPECT_EQ(PolyRootsStatusText(3),
            "\xCF\xEE\xE8\xF1\xEA \xEA\xEE\xF0\xED\xE5\xE9: \xCF\xEE\xEB\xE8\xED\xEE\xEC "
            "\xE2\xFB\xF0\xEE\xE6\xE4\xE0\xE5\xF2\xF1\xFF \xE2 \xF2\xEE\xF7\xEA\xF3.");
  // With one byte per letter the shared prefix, up to and including the colon, takes 5 + 1 + 6 + 1
  // = 13 bytes.
  for (int32_t s = 1; s <= 5; ++s) EXPECT_TRUE(PolyRootsStatusText(s).starts_with(PolyRootsStatusText(0).substr(0, 13)));
  EXPECT_TRUE(PolyRootsStatusText(6).empty());
}

TEST(Polynomials, ArithmeticTrimsItsResults) {
  TKTFloatArray r;
  PolyMul({1, 1}, {-1, 1}, r);  // (1 + x)(x - 1)
  EXPECT_EQ(r, (TKTFloatArray{-1, 0, 1}));
  // 3 - 3 cancels the x^2 term, so only two coefficients remain.
  PolyAdd({1, 2, 3}, {1, 0, -3}, r);
  EXPECT_EQ(r, (TKTFloatArray{2, 2}));
  PolySub({1, 2}, {1, 2}, r);
  // The zero polynomial keeps one zero coefficient instead of becoming empty.
  EXPECT_EQ(r, (TKTFloatArray{0}));
  PolyScale({1, 2}, r, 0);
  EXPECT_EQ(r, (TKTFloatArray{0}));
  PolySubConst({5, 1}, r, 2);
  EXPECT_EQ(r, (TKTFloatArray{3, 1}));
  PolyDerivative({5, 3, 2, 4}, r);
  EXPECT_EQ(r, (TKTFloatArray{3, 4, 12}));
  PolyDerivative({5}, r);
  EXPECT_EQ(r, (TKTFloatArray{0}));
  EXPECT_EQ(PolyEval({1, -3, 2}, 2), 3);
  EXPECT_EQ(PolyEval({}, 2), 0);
  TKTFloatArray t{1, 0, 0};
  PolyTrim(t);
  EXPECT_EQ(t, (TKTFloatArray{1}));
}

TEST(Polynomials, TwoVariables) {
  // The outer index is the power of b, the inner one the power of a.
  const TBPolynom p{{1, 2}, {3, 0}};  // 1 + 2a + 3b
  const TBPolynom q{{0, 1}, {1, 0}};  // a + b
  EXPECT_EQ(Poly2Eval(p, 2, 5), 1 + 4 + 15);
  TBPolynom r;
  Poly2Mul(p, q, r);  // a + 2a^2 + b + 5ab + 3b^2
  EXPECT_EQ(r, (TBPolynom{{0, 1, 2}, {1, 5, 0}, {3, 0, 0}}));
  // 20 * 7 = 140 on both sides.
  EXPECT_EQ(Poly2Eval(r, 2, 5), Poly2Eval(p, 2, 5) * Poly2Eval(q, 2, 5));
  Poly2Sub(p, p, r);
  EXPECT_EQ(r, (TBPolynom{{0}}));
  Poly2Add(p, TBPolynom{{0, 0, 4}}, r);  // shapes of their own
  EXPECT_EQ(r, (TBPolynom{{1, 2, 4}, {3, 0, 0}}));
  TKTFloatArray s;
  Poly2SubstB(p, s, 2);  // b = 2: 7 + 2a
  EXPECT_EQ(s, (TKTFloatArray{7, 2}));
  Poly2SubstA(p, s, 2);  // a = 2: 5 + 3b
  EXPECT_EQ(s, (TKTFloatArray{5, 3}));
  TBPolynom z{{1, 0}, {0, 0}};
  Poly2Trim(z);
  EXPECT_EQ(z, (TBPolynom{{1}}));
}

}  // namespace
}  // namespace kv
