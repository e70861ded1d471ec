// Arcs and Bezier pieces of the polyline former, against the circles and cubics they stand for.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "geometry/curves/icurve_former.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"
#include "geometry/curves/vector_math.h"

namespace kv::test {
namespace {

// A curve of n spans has n + 1 vertices, so the loop includes SpanCount() itself.
std::vector<TKTPointD3> ArcsVertices(TKTCurve& c) {
  std::vector<TKTPointD3> out;
  for (int32_t i = 0; i <= c.SpanCount(); ++i) {
    TKTPointD3 p;
    c.GetVertex(i, p);
    out.push_back(p);
  }
  return out;
}

// Measured in the plan: the height is ignored, so it serves climbing arcs too.
double DistTo(const TKTPointD3& p, double cx, double cy) { return std::hypot(p.x - cx, p.y - cy); }

// The arc notifications a former gives: +1 for a begin (with its circle), -1 for an end.
struct TArcLog {
  // Kept in order of arrival, so that nesting shows: {1, 1, -1, -1} is one arc announced inside
  // another.
  std::vector<int> marks;
  std::vector<TKTFormerEventArgs> begins;
  // Registers this log's own address with the former, so the log must stay where it is while arcs
  // are drawn. Assigning a fresh TArcLog to it empties the lists but keeps the address.
  void Attach(TKTCurveFormer& f) {
    f.SetEventHandler(7, {[](void* d, TKTFormerEventArgs& a) {
                            static_cast<TArcLog*>(d)->marks.push_back(1);
                            static_cast<TArcLog*>(d)->begins.push_back(a);
                          },
                          this});
    f.SetEventHandler(8, {[](void* d, TKTFormerEventArgs&) { static_cast<TArcLog*>(d)->marks.push_back(-1); }, this});
  }
};

class FormerArcs : public testing::Test {
 protected:
  void Start(double x, double y, double z = 0) {
    f.NewCurve();
    f.AddPoint({x, y, z});
  }
  Owned<TKTCurve> Done() { return Owned<TKTCurve>(f.Finish(false)); }
  TKTICurveFormer f;
  TArcLog log;
};

TEST_F(FormerArcs, QuarterCircleByEqualAnglesTakesEighteenStepsOnTheCircle) {
  // A chord strays 0.01 from a circle of radius 10 when it spans 2 arccos(1 - 0.01 / 10) = 0.0894
  // radians. A quarter turn needs 17.6 such steps, rounded up to 18 of 5 degrees each.
  f.SetTolerance(0.01);
  log.Attach(f);
  Start(10, 0);
  f.ArcToRadius({0, 10, 0}, true, 10);
  Owned<TKTCurve> c = Done();
  const std::vector<TKTPointD3> v = ArcsVertices(*c);
  ASSERT_EQ(v.size(), 19u);
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(DistTo(v[i], 0, 0), 10, 1e-5) << i;
    EXPECT_NEAR(std::atan2(v[i].y, v[i].x), i * (KtPi / 2) / 18, 1e-6) << i;
  }
  // Compared exactly: the arc has to finish on the point it was given, not on one computed from
  // the angle.
  EXPECT_EQ(v.back().x, 0);
  EXPECT_EQ(v.back().y, 10);
  ASSERT_EQ(log.marks, (std::vector<int>{1, -1}));
  EXPECT_EQ(log.begins[0].kind, 1);
  EXPECT_NEAR(log.begins[0].cx, 0, 1e-9);
  EXPECT_NEAR(log.begins[0].cy, 0, 1e-9);
  EXPECT_EQ(log.begins[0].r, 10);
}

TEST_F(FormerArcs, ArcToRadiusOnTheRightSideTurnsThreeQuartersAroundTheOtherCentre) {
  f.SetTolerance(0.01);
  Start(10, 0);
  // The same two points and radius as in the quarter circle above, but with the flag false the
  // centre is (10, 10) instead of the origin.
  f.ArcToRadius({0, 10, 0}, false, 10);
  Owned<TKTCurve> c = Done();
  const std::vector<TKTPointD3> v = ArcsVertices(*c);
  double turned = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(DistTo(v[i], 10, 10), 10, 1e-5) << i;
    if (i == 0) continue;
    const double a0 = std::atan2(v[i - 1].y - 10, v[i - 1].x - 10), a1 = std::atan2(v[i].y - 10, v[i].x - 10);
    // std::remainder folds each step into -pi to pi, so the jump of atan2 at the negative x axis
    // does not spoil the sum. A positive total means counter-clockwise.
    turned += std::remainder(a1 - a0, KtTwoPi);
  }
  EXPECT_NEAR(turned, 3 * KtPi / 2, 1e-6);
  // 3/2 pi over steps of 2 arccos(0.999): 52 intermediate points.
  EXPECT_EQ(v.size(), 54u);
}

TEST_F(FormerArcs, ClockwiseRadiusRunsTheOtherWay) {
  f.SetTolerance(0.01);
  Start(0, 10);
  f.ArcAroundCentre({0, 0}, {10, 0, 0}, -10);
  Owned<TKTCurve> c = Done();
  for (const TKTPointD3& p : ArcsVertices(*c)) {
    EXPECT_NEAR(DistTo(p, 0, 0), 10, 1e-5);
    // The clockwise way from (0, 10) to (10, 0) stays in the first quadrant, whereas the
    // counter-clockwise way would cross the other three.
    EXPECT_GE(p.x, -1e-6);
    EXPECT_GE(p.y, -1e-6);
  }
  EXPECT_LT(c->SignedArea(), 0);
}

TEST_F(FormerArcs, TangentPolygonLiesJustOutsideAndEndsExactlyAtTheEnd) {
  struct Case {
    // Chooses between the entry point that takes the centre and the one that takes a side and a
    // radius; both must give the same kind of polygon.
    bool around;
    double r;
  };
  for (const Case& k : {Case{false, 10}, Case{true, 10}}) {
    f.SetTolerance(0.01);
    Start(10, 0);
    if (k.around)
      f.ArcAroundCentreTangent({0, 0}, {0, 10, 0}, k.r);
    else
      f.ArcToRadiusTangent({0, 10, 0}, true, k.r);
    Owned<TKTCurve> c = Done();
    const std::vector<TKTPointD3> v = ArcsVertices(*c);
    ASSERT_GT(v.size(), 3u);
    // The first and last vertices lie on the circle itself. Those between are where neighbouring
    // tangents meet, hence outside it, and the small negative bound only allows for rounding.
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      const double out = DistTo(v[i], 0, 0) - 10;
      EXPECT_GT(out, -1e-5) << i;
      EXPECT_LT(out, 0.01) << i;
    }
    // Every chord touches the circle or stays outside it by the tolerance at most.
    for (size_t i = 1; i < v.size(); ++i) {
      const TKTPointD3 mid{(v[i - 1].x + v[i].x) / 2, (v[i - 1].y + v[i].y) / 2, 0};
      EXPECT_LT(std::fabs(DistTo(mid, 0, 0) - 10), 0.01) << i;
    }
    EXPECT_EQ(v.back().x, 0);
    EXPECT_EQ(v.back().y, 10);
  }
}

TEST_F(FormerArcs, TangentPolygonTheLongWayAndAHalfCircle) {
  f.SetTolerance(0.01);
  Start(10, 0);
  // Centre left of the chord but a clockwise radius: the long way round (270 degrees).
  f.ArcToRadiusTangent({0, 10, 0}, true, -10);
  Owned<TKTCurve> c = Done();
  double minX = 1e9;
  for (const TKTPointD3& p : ArcsVertices(*c)) {
    EXPECT_LT(std::fabs(DistTo(p, 0, 0) - 10), 0.01);
    minX = std::min(minX, p.x);
  }
  EXPECT_LT(c->SignedArea(), 0);
  // The short way would never reach negative x, so this tells the two ways apart.
  EXPECT_LT(minX, -9.9);  // it passes (-10, 0)
  // A half circle by tangents: from (10, 0) to (-10, 0) around the origin, counter-clockwise.
  Start(10, 0);
  // The tangents at the two ends of a half circle are parallel and never meet, so at least one
  // more tangent point is needed between them.
  f.ArcAroundCentreTangent({0, 0}, {-10, 0, 0}, 10);
  Owned<TKTCurve> half = Done();
  double maxY = -1e9;
  for (const TKTPointD3& p : ArcsVertices(*half)) maxY = std::max(maxY, p.y);
  // The top at (0, 10) shows that the arc went over the origin and not below it.
  EXPECT_GT(maxY, 9.99);
  EXPECT_GT(half->SignedArea(), 0);
}

TEST_F(FormerArcs, SafeArcFallsBackToAHalfCircleOrALine) {
  f.SetTolerance(0.01);
  Start(0, 0);
  // The points are 4 apart, more than the diameter 2, so no circle of radius 1 passes through
  // both.
  EXPECT_THROW(f.ArcToRadius({4, 0, 0}, true, 1), TMathLibError);
  try {
    f.ArcToRadius({4, 0, 0}, true, 1);
  } catch (const TMathLibError& e) {
    EXPECT_STREQ(e.what(), polyline_text::kNoCircleThroughPoints);
  }
  // Drawn from (0, 0) still, as the two refused calls added nothing. The fallback is the circle on
  // the chord as diameter: centre (2, 0), radius 2.
  f.ArcToRadiusSafe({4, 0, 0}, true, 1);
  Owned<TKTCurve> c = Done();
  const std::vector<TKTPointD3> v = ArcsVertices(*c);
  ASSERT_GT(v.size(), 10u);
  for (const TKTPointD3& p : v) EXPECT_NEAR(DistTo(p, 2, 0), 2, 1e-5);
  // Points that coincide: no circle and no half circle, a line (nothing to add).
  Start(0, 0);
  f.ArcToRadiusSafe({0, 0, 0}, true, 1);
  f.LineTo({1, 0, 0});
  // The one span comes from LineTo.
  EXPECT_EQ(Done()->SpanCount(), 1);
}

TEST_F(FormerArcs, ArcLeftToRefusesClockwiseArcsAndAddsCounterClockwiseOnes) {
  f.SetTolerance(0.01);
  Start(10, 0);
  // From (10, 0) this end is a quarter turn away clockwise but three quarters counter-clockwise,
  // and the arc is refused with -1. The same end is accepted below, once the curve has reached (0,
  // 10) and only a half turn remains.
  EXPECT_EQ(f.ArcLeftTo({0, -10, 0}, {0, 0}, false, 10), -1);
  EXPECT_EQ(f.Curve()->SpanCount(), 0);
  // The end equals the current point: 0, with nothing to draw.
  EXPECT_EQ(f.ArcLeftTo({10, 0, 0}, {0, 0}, false, 10), 0);
  EXPECT_EQ(f.ArcLeftTo({0, 10, 0}, {0, 0}, false, 10), 1);
  EXPECT_EQ(f.ArcLeftTo({0, -10, 0}, {0, 0}, false, 10), 1);  // a half circle through (-10, 0)
  Owned<TKTCurve> c = Done();
  const std::vector<TKTPointD3> v = ArcsVertices(*c);
  EXPECT_EQ(v.back().x, 0);
  EXPECT_EQ(v.back().y, -10);
  for (const TKTPointD3& p : v) EXPECT_LT(std::fabs(DistTo(p, 0, 0) - 10), 0.01);
  EXPECT_GT(c->SignedArea(), 0);
}

TEST_F(FormerArcs, DoublePrecisionArcsCarryTheHeightAndCloseFullCircles) {
  f.SetDimension(3);
  f.SetTolerance(0.01);
  log.Attach(f);
  Start(10, 0, 0);
  f.ArcTo2({0, 0}, {0, 10, 4}, 10);
  Owned<TKTCurve> c = Done();
  const std::vector<TKTPointD3> v = ArcsVertices(*c);
  for (size_t i = 1; i < v.size(); ++i) {
    // The height may only rise on the way from 0 to 4.
    EXPECT_GE(v[i].z, v[i - 1].z);
    EXPECT_LT(std::fabs(DistTo(v[i], 0, 0) - 10), 0.01);
  }
  EXPECT_EQ(v.back().z, 4);
  ASSERT_EQ(log.begins.size(), 1u);
  EXPECT_EQ(log.begins[0].kind, 0);  // heights differ
  // A full circle: two half arcs inside one announcement.
  log = TArcLog{};
  log.Attach(f);
  Start(10, 0, 0);
  // An end equal to the start means a whole turn here, not an empty arc.
  f.ArcTo2({0, 0}, {10, 0, 0}, 10);
  Owned<TKTCurve> full = Done();
  EXPECT_TRUE(full->IsClosed());
  EXPECT_NEAR(full->SignedArea(), KtPi * 100, KtPi * 100 * 0.01);
  // The outer begin, a begin and end for each half, then the outer end.
  EXPECT_EQ(log.marks, (std::vector<int>{1, 1, -1, 1, -1, -1}));
  // Out of mode 1 nothing is drawn.
  f.SetMode(0);
  Start(10, 0);
  f.ArcTo({0, 0}, {0, 10, 0}, 10);
  EXPECT_EQ(f.Curve()->SpanCount(), 0);
}

TEST_F(FormerArcs, VanishingTolerancesStayBounded) {
  // With no deviation allowed the step angle would shrink to nothing, so the number of spans needs
  // a ceiling: 1 << 16 = 65536 for equal angles, tangents and Bezier pieces alike.
  f.SetTolerance(0);
  Start(10, 0);
  f.ArcToRadius({-10, 0, 0}, true, 10);
  EXPECT_LE(f.Curve()->SpanCount(), 1 << 16);
  // The ceiling must not be met by giving up early with a coarse arc.
  EXPECT_GT(f.Curve()->SpanCount(), 1000);
  Owned<TKTCurve> equal = Done();
  Start(10, 0);
  f.ArcTo({0, 0}, {0, -10, 0}, 10);
  EXPECT_LE(f.Curve()->SpanCount(), 1 << 16);
  Owned<TKTCurve> tangent = Done();
  Start(0, 0);
  f.AddBezier({1, 1, 0}, {2, 1, 0}, {3, 0, 0});
  EXPECT_LE(f.Curve()->SpanCount(), 1 << 16);
  Owned<TKTCurve> bezier = Done();
}

// The distance from p to the polyline.
double ArcsDistToPolyline(const std::vector<TKTPointD3>& v, const TKTPointD2& p) {
  double best = 1e300;
  for (size_t i = 1; i < v.size(); ++i) {
    const TKTPointD2 a{v[i - 1].x, v[i - 1].y}, b{v[i].x, v[i].y};
    const TKTPointD2 d = VecSub(b, a);
    // Position of the foot of the perpendicular along the edge, 0 at a and 1 at b. Clamping makes
    // an end the nearest point when the foot falls outside. The edge must have length, as its
    // square is the divisor.
    double t = Dot(VecSub(p, a), d) / Dot(d, d);
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, PointDist(p, VecAdd(a, VecScale(d, t))));
  }
  return best;
}

TEST_F(FormerArcs, BezierPiecesStayWithinTheTolerance) {
  struct Case {
    TKTPointD2 p0, p1, p2, p3;
    size_t vertices;  // 0: more than two
  };
  const std::vector<Case> cases = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}, 2},   // collinear: one line to P3
      {{0, 0}, {1, 2}, {3, 2}, {4, 0}, 0},   // an arch
      {{0, 0}, {4, 3}, {-4, 3}, {0, 0}, 0},  // a loop whose ends coincide
  };
  for (const Case& k : cases) {
    f.SetTolerance(0.01);
    Start(k.p0.x, k.p0.y);
    f.AddBezier({k.p1.x, k.p1.y, 0}, {k.p2.x, k.p2.y, 0}, {k.p3.x, k.p3.y, 0});
    // Read from the curve still being built, before Done() takes it out of the former.
    std::vector<TKTPointD3> v = ArcsVertices(*f.Curve());
    Owned<TKTCurve> c = Done();
    if (k.vertices)
      EXPECT_EQ(v.size(), k.vertices);
    else
      EXPECT_GT(v.size(), 4u);
    // The end must be P3 to the last bit of a float, not merely within the tolerance.
    EXPECT_EQ(v.back().x, static_cast<float>(k.p3.x));
    EXPECT_EQ(v.back().y, static_cast<float>(k.p3.y));
    for (int i = 0; i <= 200; ++i) {
      const double t = i / 200.0, u = 1 - t;
      // The cubic itself in Bernstein form, so the check does not depend on how the former splits
      // it.
      const TKTPointD2 b{u * u * u * k.p0.x + 3 * u * u * t * k.p1.x + 3 * u * t * t * k.p2.x + t * t * t * k.p3.x,
                         u * u * u * k.p0.y + 3 * u * u * t * k.p1.y + 3 * u * t * t * k.p2.y + t * t * t * k.p3.y};
      // A quarter more than the tolerance of 0.01 is allowed.
      EXPECT_LT(ArcsDistToPolyline(v, b), 0.0125) << t;
    }
  }
}

}  // namespace
}  // namespace kv::test
