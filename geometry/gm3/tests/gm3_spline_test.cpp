// The spline word store and the splines built in it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_spline_store.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// A spline through the points, its point blocks allocated and filled.
TGm3Spline Through(const std::vector<std::vector<double>>& pts) {
  TGm3Spline s;
  s.Count = static_cast<uint16_t>(pts.size());
  // The first point sets the number of coordinates, so the list must not be empty and no later
  // point may have fewer.
  s.Coords = static_cast<uint8_t>(pts[0].size());
  for (int k = 0; k < s.Coords; ++k) {
    Gm3SplAlloc(s.Points[k], s.Count);
    // Words in a block are numbered from 1, hence i + 1.
    for (size_t i = 0; i < pts.size(); ++i) Gm3SplWrite(s.Points[k], static_cast<int32_t>(i + 1), pts[i][k]);
  }
  // The chord lengths are taken from the points, so the blocks must be filled by now.
  Gm3SplineChordParams(s);
  return s;
}

// The spline's own blocks go first and the point blocks in reverse order, because the store gives
// space back at its ends: a block freed from the middle would leave the store in existence.
void Release(TGm3Spline& s) {
  Gm3SplineFree(s);
  for (int k = s.Coords - 1; k >= 0; --k) Gm3SplFree(s.Points[k], s.Count);
}

TEST(Gm3SplineStore, GrowsAndShrinksLikeAStack) {
  // The store is shared by all tests in the process, so each test has to leave it empty for this
  // to hold.
  ASSERT_FALSE(Gm3SplineStoreExists);
  int32_t a, b, c;
  Gm3SplAlloc(a, 10);
  Gm3SplAlloc(b, 5);
  Gm3SplAlloc(c, 7);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(c, 15);
  Gm3SplWrite(b, 5, 2.5);
  EXPECT_EQ(Gm3SplRead(b, 5), 2.5);
  EXPECT_TRUE(fs::exists(Gm3SplFileName()));
  Gm3SplFree(b, 5);  // in the middle: nothing moves
  // The top stays at 10 + 5 + 7 = 22.
  EXPECT_EQ(Gm3SplTop(), 22);
  EXPECT_EQ(Gm3SplBottom(), 0);
  Gm3SplFree(a, 10);  // the bottom one
  EXPECT_EQ(Gm3SplBottom(), 10);
  Gm3SplFree(c, 7);  // the top one; the middle block still keeps the counters apart
  EXPECT_EQ(Gm3SplTop(), 15);
  EXPECT_TRUE(Gm3SplineStoreExists);
  Gm3SplAlloc(c, 4);
  Gm3SplFree(c, 4);
  // Block b is freed a second time because its first free, in the middle, was not remembered. Now
  // the top drops from 15 to 10 and meets the bottom.
  Gm3SplFree(b, 5);  // now at the top: the counters meet, the store goes
  EXPECT_FALSE(Gm3SplineStoreExists);
  EXPECT_FALSE(fs::exists(Gm3SplFileName()));
  Gm3SplAlloc(a, 3);  // made anew
  EXPECT_EQ(a, 0);
  Gm3SplFree(a, 3);  // the only block: gone again
  EXPECT_FALSE(Gm3SplineStoreExists);
}

// 100000 words are far more than the pages kept in memory: most go out to the file and
// come back.
TEST(Gm3SplineStore, WordsBeyondThePagesInMemoryComeBackFromTheFile) {
  constexpr int32_t kWords = 100000;
  int32_t a;
  Gm3SplAlloc(a, kWords);
  for (int32_t i = 1; i <= kWords; ++i) Gm3SplWrite(a, i, i * 0.5 - 7);
  bool same = true;
  // The backward and forward passes use different strides, so pages are fetched again in both
  // directions. Multiples of 0.5 are exact in a double, which permits ==.
  for (int32_t i = kWords; i >= 1; i -= 7) same = same && Gm3SplRead(a, i) == i * 0.5 - 7;
  for (int32_t i = 1; i <= kWords; i += 3) same = same && Gm3SplRead(a, i) == i * 0.5 - 7;
  EXPECT_TRUE(same);
  // At 8 bytes a word, at least half the words, 400000 bytes, must be in the file while the block
  // is still allocated.
  EXPECT_GE(fs::file_size(Gm3SplFileName()), 8u * kWords / 2);
  Gm3SplFree(a, kWords);
  EXPECT_FALSE(Gm3SplineStoreExists);
}

TEST(Gm3SplineStore, FreeingDerivativesInAllocationOrderReleasesOnlyTheTopOne) {
  TGm3Spline s = Through({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  const double t0[3] = {}, t1[3] = {};
  Gm3SplineBuild(s, t0, t1);
  const int32_t top = Gm3SplTop();
  // The block of Derivs[0] lies under that of Derivs[1], so freeing it moves nothing.
  Gm3SplFree(s.Derivs[0], s.Count);
  EXPECT_EQ(Gm3SplTop(), top);
  Gm3SplFree(s.Derivs[1], s.Count);
  // The top falls by 4 words, not 8: the block below, freed earlier, is not collected afterwards.
  // The test therefore ends by dropping the whole store.
  EXPECT_EQ(Gm3SplTop(), top - s.Count);
  Gm3SplFreeStore();
}

TEST(Gm3Spline, CoincidentPointsGiveAChordOfOne) {
  TGm3Spline s = Through({{0, 0, 0}, {0, 0, 0}, {3, 4, 0}});
  // Two equal points are 0 apart, but their chord is stored as 1, so a division by it stays
  // possible.
  EXPECT_EQ(Gm3SplRead(s.Params, 1), 1);
  EXPECT_EQ(Gm3SplRead(s.Params, 2), 5);
  Gm3SplFreeStore();
}

TEST(Gm3Spline, TwoPointsMakeTheHermiteSegmentOfTheirTangents) {
  TGm3Spline s = Through({{0, 0}, {3, 4}});  // chord 5
  const double t0[3] = {1, 0, 0}, t1[3] = {0, 1, 0};
  Gm3SplineBuild(s, t0, t1);
  for (const double t : {0.0, 0.3, 0.5, 1.0}) {
    // Span and parameter are fresh for each pass because Gm3SplineEval may change both.
    int32_t span = 1;
    double u = t;
    Gm3SplineEval(span, u, s);
    // These are the cubic Hermite weights. The unit tangents are multiplied by the chord 5 because
    // t runs from 0 to 1 over the span. At t = 0.5 the weights are 0.5, 0.125, 0.5 and -0.125,
    // which gives x = 0.625 + 1.5 = 2.125 and y = 2 - 0.625 = 1.375.
    const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
    const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    EXPECT_NEAR(s.Position[0], h00 * 0 + h10 * 5 * 1 + h01 * 3 + h11 * 5 * 0, 1e-12);
    EXPECT_NEAR(s.Position[1], h01 * 4 + h11 * 5 * 1, 1e-12);
  }
  Release(s);
  EXPECT_FALSE(Gm3SplineStoreExists);
}

TEST(Gm3Spline, EvaluationAtAndBeyondTheLastKnot) {
  TGm3Spline s = Through({{0, 0}, {1, 2}, {3, 3}, {4, 7}, {6, 6}});
  const double none[3] = {};
  Gm3SplineBuild(s, none, none);
  // Five points make four spans, so span 5 at 0 is the last knot and is rewritten as span 4 at 1.
  int32_t span = 5;
  double t = 0;
  Gm3SplineEval(span, t, s);
  EXPECT_EQ(span, 4);
  EXPECT_EQ(t, 1);
  EXPECT_NEAR(s.Position[0], 6, 1e-12);
  EXPECT_NEAR(s.Position[1], 6, 1e-12);
  span = 2;
  t = 1.0005;
  Gm3SplineEval(span, t, s);
  // The position still held 6 from the evaluation before, so a different value proves that 1.0005
  // was computed.
  EXPECT_NE(s.Position[0], 6);  // accepted
  const double before = s.Position[0];
  t = 1.01;
  Gm3SplineEval(span, t, s);
  EXPECT_EQ(s.Position[0], before);  // nothing computed
  // Natural ends: no second derivative there, at either end.
  span = 1;
  t = 0;
  Gm3SplineEval(span, t, s);
  EXPECT_NEAR(s.A2[0], 0, 1e-12);
  EXPECT_NEAR(s.A2[1], 0, 1e-12);
  span = 4;
  Gm3SplineEval(span, t, s);
  // The second derivative is 2 A2 + 6 A3 t. At t = 1 it vanishes when 3 A3 + A2 = 0; at t = 0 A2
  // alone must be 0.
  EXPECT_NEAR(3 * s.A3[0] + s.A2[0], 0, 1e-12);
  EXPECT_NEAR(3 * s.A3[1] + s.A2[1], 0, 1e-12);
  Release(s);
}

TEST(Gm3Spline, AClosedCurveIsPeriodic) {
  TGm3Spline s = Through({{0, 0, 0}, {4, 0, 1}, {4, 3, 0}, {0, 3, 2}, {0, 0, 0}});
  const double none[3] = {};
  Gm3SplineBuild(s, none, none);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(Gm3SplRead(s.Derivs[k], 1), Gm3SplRead(s.Derivs[k], 5));
  // The second derivative meets itself too.
  double first[3], last[3], speed, curvature, a2;
  int32_t span = 1;
  double t = 0;
  Gm3SplineEval(span, t, s);
  Gm3SplineCurvature(first, s, speed, curvature, a2, 0);
  const double h1 = Gm3SplRead(s.Params, 1);
  span = 4;
  t = 1;
  Gm3SplineEval(span, t, s);
  Gm3SplineCurvature(last, s, speed, curvature, a2, 1);
  const double h4 = Gm3SplRead(s.Params, 4);
  // The second derivatives are taken by each span's own parameter. Dividing by the squared chord,
  // 17 for the first span and 13 for the last, brings them to one scale before they are compared.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(first[k] / (h1 * h1), last[k] / (h4 * h4), 1e-9);
  Release(s);
}

TEST(Gm3Spline, StepsFollowTheCurvature) {
  TGm3Spline line = Through({{0, 0}, {10, 0}});
  const double along[3] = {1, 0, 0};
  Gm3SplineBuild(line, along, along);
  int32_t span = 1;
  double t = 0, step = 0.1;
  Gm3SplineEval(span, t, line);
  Gm3SplineStepBound(0.01, line);
  Gm3SplineStep(0, step, line, 0.01);
  EXPECT_EQ(step, 1);  // a straight span in one step
  Release(line);

  // A quarter circle of radius 10 from its tangents: the chord step of the sagitta.
  TGm3Spline arc = Through({{10, 0}, {0, 10}});
  const double up[3] = {0, 1, 0}, left[3] = {-1, 0, 0};
  Gm3SplineBuild(arc, up, left);
  span = 1;
  t = 0;
  step = 0.1;
  Gm3SplineEval(span, t, arc);
  arc.StepBound = 0;
  Gm3SplineStep(0, step, arc, 0.01);
  double second[3], speed, curvature, a2;
  int32_t at = 1;
  // The trial step is 0.1 from t = 0, and the expected curvature is taken at its middle, 0.05.
  // Separate variables keep span and t as they are.
  double mid = 0.05;
  Gm3SplineEval(at, mid, arc);
  Gm3SplineCurvature(second, arc, speed, curvature, a2, 0.05);
  // A chord with sagitta s on a curve of curvature k is about 2 sqrt(2 s / k) long; for a circle
  // of radius 10 and s = 0.01 that is 0.89. Dividing by the speed turns the length into a
  // parameter step.
  const double expected = 2 * std::sqrt(2 * 0.01 / curvature) / speed;
  // A result above twice the trial step is not taken in full: the step then grows from 0.1 to
  // 0.13.
  EXPECT_NEAR(step, expected > 0.2 ? 0.13 : expected, 1e-12);
  Release(arc);
  EXPECT_FALSE(Gm3SplineStoreExists);
}

TEST(Gm3Spline, ThreePointEndTangents) {
  // The outer points are overwritten with the tangents, so these arrays cannot be const.
  double p1[3] = {0, 0, 0}, p2[3] = {1, 1, 0}, p3[3] = {2, 0, 0};
  Gm3ThreePointEndTangents(p1, p2, p3);
  const double r = std::sqrt(0.5);
  // The chords' unit directions are (r, r) and (r, -r), with mean (r, 0). The start tangent is 1.5
  // times the first less half the mean, about (0.707, 1.061), and is not brought to unit length.
  EXPECT_NEAR(p1[0], 1.5 * r - 0.5 * r, 1e-12);
  EXPECT_NEAR(p1[1], 1.5 * r, 1e-12);
  EXPECT_NEAR(p3[1], -1.5 * r, 1e-12);
}

}  // namespace
}  // namespace kv::test
