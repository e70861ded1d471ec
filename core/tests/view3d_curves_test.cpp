#include "core/view3d_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "core/tests/view3d_recording.h"

namespace kv {
namespace {

using test::Segment;
using test::View3DFixture;


// Segments that follow on from each other, the first from (x, y).
void ExpectChain(const std::vector<Segment>& s, size_t from, double x, double y) {
  for (size_t i = from; i < s.size(); ++i) {
    EXPECT_NEAR(s[i].x1, x, 1e-9) << i;
    EXPECT_NEAR(s[i].y1, y, 1e-9) << i;
    x = s[i].x2;
    y = s[i].y2;
  }
}

// GR: y range 200 over the whole client height, so the step is 1.6 / |r|.
using View3DCurves = View3DFixture;

TEST_F(View3DCurves, StepAngleFollowsTheScaleWithinItsLimits) {
  struct Case {
    double r, step;
  } cases[] = {
      {1, std::numbers::pi / 4},       // a tiny circle is an octagon
      {0, std::numbers::pi / 4},       // no radius at all
      {10, 0.16},         {-10, 0.16},
      {1000, std::numbers::pi / 180},  // 360 segments
  };
  for (const Case& c : cases) EXPECT_NEAR(ArcStepAngle(c.r), c.step, 1e-15) << c.r;
  gr.bottom = gr.top = 0.5;  // a viewport of no height
  EXPECT_EQ(ArcStepAngle(10), 0.7853981633974483);
}

TEST_F(View3DCurves, VectorAngleFromTheSecondPointToTheFirst) {
  struct Case {
    double x1, y1, x2, y2, angle;
  } cases[] = {
      {-1, -1, 0, 0, 5 * std::numbers::pi / 4}, {0, -1, 0, 0, -std::numbers::pi / 2}, {0, 3, 0, 1, std::numbers::pi / 2},
      {2, 2, 1, 1, std::numbers::pi / 4},       {1, -1, 0, 0, -std::numbers::pi / 4}, {5e-5, 5e-5, 0, 0, 0},
      {-1, 0, 0, 0, std::numbers::pi},
  };
  for (const Case& c : cases) {
    double a = 99;
    VectorAngle(a, c.x1, c.y1, c.x2, c.y2);
    EXPECT_NEAR(a, c.angle, 1e-15) << c.x1 << "," << c.y1;
  }
}

TEST_F(View3DCurves, WholeEllipsesAreClosedChainsOnTheCurve) {
  struct Case {
    double r1, r2;
    size_t segments;
  } cases[] = {
      {10, 10, 39},  // step 0.16: round(2 pi / 0.16) = 39
      {30, 1, 8},    // the step follows the short axis
      {-5, 2000, 360},
  };
  const double xc = 3, yc = -2, theta = 0.4;
  for (const Case& c : cases) {
    out().clear();
    EllipseToSegments(xc, yc, c.r1, c.r2, theta);
    ASSERT_EQ(out().size(), c.segments) << c.r1;
    const double sx = xc + std::fabs(c.r1) * std::cos(theta), sy = yc + std::fabs(c.r1) * std::sin(theta);
    ExpectChain(out(), 0, sx, sy);
    EXPECT_NEAR(out().back().x2, sx, 1e-9);
    EXPECT_NEAR(out().back().y2, sy, 1e-9);
    for (const Segment& s : out()) {
      const double u = (s.x2 - xc) * std::cos(theta) + (s.y2 - yc) * std::sin(theta);
      const double v = -(s.x2 - xc) * std::sin(theta) + (s.y2 - yc) * std::cos(theta);
      EXPECT_NEAR(u * u / (c.r1 * c.r1) + v * v / (c.r2 * c.r2), 1, 1e-9);
    }
  }
}

TEST_F(View3DCurves, FlatEllipseIsOneSegmentAcross) {
  EllipseToSegments(1, 1, 4, 0.00005, std::numbers::pi / 2);
  ASSERT_EQ(out().size(), 1u);
  EXPECT_NEAR(out()[0].x1, 1, 1e-12);
  EXPECT_NEAR(out()[0].y1, 5, 1e-12);
  EXPECT_NEAR(out()[0].y2, -3, 1e-12);
  out().clear();
  EllipseArcToSegments(0, 0, 1, 2, 3, 4, 5, -0.00009, 0);
  ASSERT_EQ(out().size(), 1u);
  EXPECT_EQ(out()[0].x1, 1);
  EXPECT_EQ(out()[0].y2, 4);
}

TEST_F(View3DCurves, EllipticArcsRunBySignAndEndExactlyAtTheEnd) {
  struct Case {
    double r1;
    double xe, ye;
    size_t segments;
    int side;  // sign of y of every inner point
  } cases[] = {
      {10, -10, 0, 20, 1},    // counter-clockwise half: round(pi / 0.16) = 20
      {-10, -10, 0, 20, -1},  // clockwise half
      {10, 10, 0, 39, 0},     // equal ends: the whole ellipse
  };
  for (const Case& c : cases) {
    out().clear();
    EllipseArcToSegments(0, 0, 10, 0, c.xe, c.ye, c.r1, 10, 0);
    ASSERT_EQ(out().size(), c.segments) << c.r1;
    ExpectChain(out(), 0, 10, 0);
    EXPECT_EQ(out().back().x2, c.xe);
    EXPECT_EQ(out().back().y2, c.ye);
    for (size_t i = 0; i + 1 < out().size(); ++i) {
      const double x = out()[i].x2, y = out()[i].y2;
      EXPECT_NEAR(std::hypot(x, y), 10, 1e-9);
      if (c.side) {
        EXPECT_GT(y * c.side, 0) << i;
      }
    }
  }
}

TEST_F(View3DCurves, ArcStepsFollowTheArcInTenDegreeSteps) {
  Mat4Identity(View3DMatrix);
  struct Case {
    double xe, ye, r;
    size_t segments;
  } cases[] = {
      {0, 5, 5, 9},    // counter-clockwise quarter: 8 inner points and the end
      {0, 5, -5, 27},  // the same ends clockwise: three quarters
      {5, 0, 5, 1},    // equal angles: only the step to the end
  };
  for (const Case& c : cases) {
    out().clear();
    View3DArcSteps(0, 0, 5, 0, c.xe, c.ye, 2, c.r);
    ASSERT_EQ(out().size(), c.segments) << c.r;
    ExpectChain(out(), 0, 5, 0);
    EXPECT_EQ(out().back().x2, c.xe);
    EXPECT_EQ(out().back().y2, c.ye);
    if (c.segments > 1) {
      const double first = std::atan2(out()[0].y2, out()[0].x2);
      EXPECT_NEAR(first, c.r > 0 ? std::numbers::pi / 18 : -std::numbers::pi / 18, 1e-12);
    }
  }
  EXPECT_EQ(View3DPenPoint.z, 2);
}

// The base plane tilted about the screen's y axis: x shrinks to 0.8 x, and a height z shows
// as a shift of 0.6 z to the right.
void ObliqueView() {
  Mat4Identity(View3DMatrix);
  View3DMatrix[0][0] = 0.8;
  View3DMatrix[0][2] = -0.6;
  View3DMatrix[2][0] = 0.6;
  View3DMatrix[2][2] = 0.8;
}

TEST_F(View3DCurves, ArcSeenThroughAMirrorKeepsItsSide) {
  for (const double mirror : {1.0, -1.0}) {
    Mat4Identity(View3DMatrix);
    View3DMatrix[0][0] = mirror;
    out().clear();
    View3DArc(0, 0, 10, 0, 0, 10, 10);  // counter-clockwise quarter in the first quadrant
    ASSERT_EQ(out().size(), 10u);       // round((pi / 2) / 0.16) = 10
    ExpectChain(out(), 0, 10 * mirror, 0);
    for (const Segment& s : out()) {
      EXPECT_GE(s.x2 * mirror, -1e-9);
      EXPECT_GE(s.y2, -1e-9);
      EXPECT_NEAR(std::hypot(s.x2, s.y2), 10, 1e-9);
    }
  }
}

TEST_F(View3DCurves, ThickArcHasItsUpperCopyAndEdges) {
  ObliqueView();
  View3DThickness = 5;  // shift T = (3, 0)
  View3DArc(0, 0, 10, 0, -10, 0, 10);  // upper half, counter-clockwise
  const size_t n = out().size() / 2;
  ASSERT_EQ(out().size(), 2 * n);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_NEAR(out()[n + i].x1, out()[i].x1 + 3, 1e-9);
    EXPECT_NEAR(out()[n + i].y2, out()[i].y2, 1e-9);
  }
  // The projected circle reaches 10 along y and 8 along x: its long axis ends are (0, +-10).
  // The arc passes (0, 10) only, so that one gets the silhouette edge; then the end edges.
  ASSERT_EQ(gr.segments.size(), 3u);
  const Segment expect[] = {{0, 10, 3, 10}, {8, 0, 11, 0}, {-8, 0, -5, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(gr.segments[i].x1, expect[i].x1, 1e-9) << i;
    EXPECT_NEAR(gr.segments[i].y1, expect[i].y1, 1e-9) << i;
    EXPECT_NEAR(gr.segments[i].x2, expect[i].x2, 1e-9) << i;
    EXPECT_NEAR(gr.segments[i].y2, expect[i].y2, 1e-9) << i;
  }
}

TEST_F(View3DCurves, ArcWithPerspectiveGoesThroughThePen) {
  Mat4Identity(View3DMatrix);
  View3DMatrix[2][2] = -1;  // everything with z >= 0 lies before the eye
  View3DPerspective = true;
  View3DThickness = 2;
  View3DArc(0, 0, 5, 0, 0, 5, 5);
  ASSERT_EQ(out().size(), 9u + 9u + 1u);
  EXPECT_EQ(out()[17].x2, 0);
  EXPECT_EQ(out()[17].y2, 5);
  EXPECT_TRUE(gr.segments.empty());
}

TEST_F(View3DCurves, CircleExtrusionShowsOnlyWhenItIsWideEnough) {
  struct Case {
    double thickness;
    size_t segments;
  } cases[] = {
      {0, 31},           // short axis 8: step 0.2, 31 segments
      {3, 31},           // shift 1.8 is below 1 % of the window height (2)
      {5, 31 + 2 + 31},  // shift 3: edges and the upper ellipse
  };
  for (const Case& c : cases) {
    ObliqueView();
    View3DThickness = c.thickness;
    out().clear();
    View3DCircle(1, 2, -10);
    ASSERT_EQ(out().size(), c.segments) << c.thickness;
    if (c.segments > 31) {
      // The silhouette edges run from the long axis ends (across the shift) by the shift.
      for (const size_t i : {31, 32}) {
        EXPECT_NEAR(out()[i].x1, 0.8, 1e-9);
        EXPECT_NEAR(std::fabs(out()[i].y1 - 2), 10, 1e-9);
        EXPECT_NEAR(out()[i].x2 - out()[i].x1, 3, 1e-9);
        EXPECT_NEAR(out()[i].y2, out()[i].y1, 1e-9);
      }
      EXPECT_NE(out()[31].y1, out()[32].y1);
      EXPECT_NEAR(out()[33].x1, out()[0].x1 + 3, 1e-9);
    }
  }
}

class ContourStore : public TView3DContourSource {
 public:
  std::map<int32_t, TView3DContourElement> elements;
  std::vector<int32_t> reads;
  bool ReadElement(int32_t index, TView3DContourElement& e) override {
    reads.push_back(index);
    auto it = elements.find(index);
    if (it == elements.end()) return false;
    e = it->second;
    return true;
  }
};

class View3DContourRuns : public View3DFixture {
 protected:
  void SetUp() override {
    View3DFixture::SetUp();
    Mat4Identity(View3DMatrix);
    View3DContours = &store;
    // A start mark, a line, a clockwise half arc and a line back; element 14 ends the run.
    store.elements = {
        {10, {1, 0, 0, 0, 0, 0}},       {11, {2, 0, 0, 0, 0, 0}},
        {12, {3, 10, 0, 15, 0, -5}},    {13, {-2, 20, 0, 0, 0, 0}},
        {14, {2, 20, 10, 0, 0, 0}},
    };
  }
  ContourStore store;
};

TEST_F(View3DContourRuns, ElementsDrawToTheStartOfTheNext) {
  View3DContour(10, 14);
  EXPECT_EQ(store.reads, (std::vector<int32_t>{10, 11, 12, 13, 14}));
  // Line 11 -> 12, the arc (10 segments for a half of radius 5 at step 0.32), line 13 -> 14.
  ASSERT_EQ(out().size(), 1u + 10u + 1u);
  EXPECT_EQ(out()[0].x1, 0);
  EXPECT_EQ(out()[0].x2, 10);
  ExpectChain(out(), 1, 10, 0);
  EXPECT_GT(out()[1].y2, 0);  // clockwise from (10, 0) about (15, 0): over the top
  EXPECT_EQ(out()[11].x1, 20);
  EXPECT_EQ(out()[11].y2, 10);
}

TEST_F(View3DContourRuns, ThickLinesGetTheirUpperEdgesAndUprights) {
  View3DMatrix[2][0] = 1;  // height shows as a shift to the right
  View3DThickness = 2;
  View3DContour(10, 12);
  // The upright at the start, then element 11: base, top, upright at its end.
  ASSERT_EQ(out().size(), 4u);
  const Segment expect[] = {{2, 0, 0, 0}, {0, 0, 10, 0}, {2, 0, 12, 0}, {12, 0, 10, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out()[i].x1, expect[i].x1) << i;
    EXPECT_EQ(out()[i].x2, expect[i].x2) << i;
  }
}

TEST_F(View3DContourRuns, MissingElementsEndTheRun) {
  View3DContour(13, 20);
  EXPECT_EQ(store.reads, (std::vector<int32_t>{13, 14, 15}));
  EXPECT_EQ(out().size(), 1u);
  out().clear();
  View3DContour(30, 31);
  EXPECT_TRUE(out().empty());
  View3DContours = nullptr;
  View3DContour(10, 14);
  EXPECT_TRUE(out().empty());
}

TEST_F(View3DCurves, LineByEquationWithoutPerspective) {
  Mat4Identity(View3DMatrix);
  struct Case {
    double a, b, c;
    double na, nb, nc;
  } cases[] = {
      {1, 0, -5, -1, 0, 5},  // x = 5
      {0, 1, -3, 0, 1, -3},  // y = 3: the normal is turned to point up
      {0, -1, 3, 0, 1, -3},  // the same line written the other way round
      {-1, 0, 5, -1, 0, 5},  // x = 5 the other way round
      {0.6, 0.8, -10, 0.6, 0.8, -10},
      {-0.6, -0.8, 10, 0.6, 0.8, -10},
  };
  for (const Case& c : cases) {
    gr.equations.clear();
    View3DLineByEquation(c.a, c.b, c.c);
    ASSERT_EQ(gr.equations.size(), 1u);
    EXPECT_NEAR(gr.equations[0].x1, c.na, 1e-12);
    EXPECT_NEAR(gr.equations[0].y1, c.nb, 1e-12);
    EXPECT_NEAR(gr.equations[0].x2, c.nc, 1e-12);
  }
  View3DSetDirection(1, 0, 0);  // a line along x is seen end-on
  View3DLineByEquation(0, 1, -2);
  ASSERT_EQ(gr.crosses.size(), 1u);
  EXPECT_NEAR(gr.crosses[0].x1, 2, 1e-9);
}

// Line y = 0 of the base plane. Transformed: x' = x/2, z' = x + z0, w = 1 + x/4.
class View3DLinePerspective : public View3DFixture {
 protected:
  void SetUp() override {
    View3DFixture::SetUp();
    Mat4Identity(View3DMatrix);
    View3DMatrix[0][0] = 0.5;
    View3DMatrix[0][2] = 1;
    View3DMatrix[0][3] = 0.25;
    View3DPerspective = true;  // window 320 wide: far out is 3200
  }
};

TEST_F(View3DLinePerspective, RunsFromFarOutToTheVanishingPoint) {
  for (const double z0 : {-0.5, -1.5}) {  // crossing between the points, or beyond P1
    gr.segments.clear();
    View3DMatrix[3][2] = z0;
    View3DLineByEquation(0, 1, 0);
    ASSERT_EQ(gr.segments.size(), 1u) << z0;
    EXPECT_NEAR(gr.segments[0].x1, 3200, 1e-9);
    EXPECT_NEAR(gr.segments[0].y1, 0, 1e-9);
    EXPECT_NEAR(gr.segments[0].x2, 2, 1e-12);  // (0.5, 0) / 0.25
    EXPECT_NEAR(gr.segments[0].y2, 0, 1e-12);
  }
}

TEST_F(View3DLinePerspective, DegenerateLinesDrawNothing) {
  View3DMatrix[3][2] = -0.5;
  View3DMatrix[0][2] = 0;  // every point at one depth
  View3DLineByEquation(0, 1, 0);
  View3DMatrix[0][2] = 1;
  View3DMatrix[0][3] = 0;  // no vanishing point
  View3DLineByEquation(0, 1, 0);
  EXPECT_TRUE(gr.segments.empty());
  EXPECT_TRUE(gr.equations.empty());
}

TEST_F(View3DLinePerspective, UnshrunkLinesAreEquationsWhenInFront) {
  View3DMatrix[0][0] = 1;
  View3DMatrix[0][2] = 0;
  View3DMatrix[0][3] = 0;
  View3DMatrix[3][3] = 2;
  View3DMatrix[3][2] = -1;
  View3DLineByEquation(1, 0, -4);  // x = 4: P0 = (4, 0), z -1
  EXPECT_TRUE(gr.equations.empty());
  View3DMatrix[3][2] = 1;
  View3DLineByEquation(1, 0, -4);
  ASSERT_EQ(gr.equations.size(), 1u);
  EXPECT_NEAR(gr.equations[0].x1, -1, 1e-12);
  EXPECT_NEAR(gr.equations[0].x2, 2, 1e-12);  // 4 / w
}

}  // namespace
}  // namespace kv
