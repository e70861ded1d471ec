// Offsets of the polyline former: hand-computed corners, and outward offsets of random convex
// polygons against GEOS's buffer with round joins (through Debian's python3-shapely).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"
#include "geometry/curves/vector_math.h"

namespace kv::test {
namespace {


double DistToSegment(const TKTPointD2& p, const TKTPointD2& a, const TKTPointD2& b) {
  const TKTPointD2 d = VecSub(b, a);
  // The clamp keeps the nearest point on the segment: beyond a the parameter is 0, beyond b it is
  // 1. The segment must not have zero length, since its squared length is the divisor.
  const double t = std::clamp(Dot(VecSub(p, a), d) / Dot(d, d), 0.0, 1.0);
  return PointDist(p, VecAdd(a, VecScale(d, t)));
}

double OffsetsDistToPolyline(const std::vector<TKTPointD2>& v, const TKTPointD2& p) {
  double best = 1e300;
  for (size_t i = 1; i < v.size(); ++i) best = std::min(best, DistToSegment(p, v[i - 1], v[i]));
  return best;
}

// The offset's vertices and the mid-points of its edges all lie between d and d + tol from the
// source.
void ExpectWithinBand(TKTCurve& offset, TKTCurve& source, double d, double tol) {
  // Works for either side of the source, since only distances are compared. The mid-points get a
  // lower bound of d - tol because an edge may cut inside the exact offset between two good
  // vertices.
  const std::vector<TKTPointD2> v = PlanVertices(offset), s = PlanVertices(source);
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_GT(OffsetsDistToPolyline(s, v[i]), d - 1e-5) << i;
    EXPECT_LT(OffsetsDistToPolyline(s, v[i]), d + tol + 1e-5) << i;
    if (i == 0) continue;
    const TKTPointD2 mid = VecScale(VecAdd(v[i - 1], v[i]), 0.5);
    EXPECT_GT(OffsetsDistToPolyline(s, mid), d - tol - 1e-5) << i;
  }
}

class FormerOffsets : public testing::Test {
 protected:
  TKTICurveFormer f;
};

TEST_F(FormerOffsets, UnitSquareGrowsRoundedOrMitredByTheTolerance) {
  auto square = Square();
  f.SetTolerance(0.01);
  Owned<TKTCurve> round(f.OffsetCurve(square.get(), 0.1));
  ASSERT_TRUE(round);
  EXPECT_TRUE(round->IsClosed());
  // Each quarter arc is two tangents that meet 22.5 degrees from its ends: an octagon whose
  // vertices lie 0.1 tan(22.5) beyond the square's edges.
  EXPECT_EQ(round->SpanCount(), 8);
  // 0.1 tan(22.5 degrees) = 0.0414.
  const double beyond = 0.1 * std::tan(KtPi / 8);
  for (const TKTPointD2& p : PlanVertices(*round)) {
    // Measuring from the centre (0.5, 0.5) without sign folds all corners into one: each vertex
    // has one coordinate 0.6 away and the other 0.5414.
    const double ax = std::fabs(p.x - 0.5), ay = std::fabs(p.y - 0.5);
    EXPECT_NEAR(std::max(ax, ay), 0.6, 1e-6);
    EXPECT_NEAR(std::min(ax, ay), 0.5 + beyond, 1e-6);
  }
  ExpectWithinBand(*round, *square, 0.1, 0.01);
  // Exact rounded offset: the square 1, four strips of 0.1 and four quarter discs that make pi *
  // 0.01, together 1.4314. The octagon has 1.4331, well inside the margin.
  EXPECT_NEAR(round->SignedArea(), 1 + 0.4 + KtPi * 0.01, 0.005);
  // The mitre point lies 0.0414 beyond the circle of radius 0.1: within 0.05, not within 0.01.
  f.SetTolerance(0.05);
  Owned<TKTCurve> mitred(f.OffsetCurve(square.get(), 0.1));
  ASSERT_TRUE(mitred);
  const std::vector<TKTPointD2> v = PlanVertices(*mitred);
  // Four corners plus the first one repeated to close the curve.
  ASSERT_EQ(v.size(), 5u);
  for (const TKTPointD2& p : v) {
    EXPECT_NEAR(std::fabs(p.x - 0.5), 0.6, 1e-6);
    EXPECT_NEAR(std::fabs(p.y - 0.5), 0.6, 1e-6);
  }
  // A square with sides of 1 + 2 * 0.1: 1.2 * 1.2 = 1.44.
  EXPECT_NEAR(mitred->SignedArea(), 1.44, 1e-5);
}

TEST_F(FormerOffsets, SharpAndMeetingJoinModesMitreTheSquare) {
  auto square = Square();
  for (uint8_t mode : {1, 2}) {
    f.JoinMode = mode;
    Owned<TKTCurve> c(f.OffsetCurve(square.get(), 0.1));
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->SignedArea(), 1.44, 1e-5) << int(mode);
    for (const TKTPointD2& p : PlanVertices(*c)) EXPECT_NEAR(std::fabs(p.y - 0.5), 0.6, 1e-6) << int(mode);
  }
}

// A former that counts the trimmed corners reported to Event9 while it offsets. lastD has to hold
// the distance before the offset starts, because each report is compared with it.
class TTrimCounter : public TKTICurveFormer {
 public:
  void Event9(int32_t kind, double d, double dot) override {
    ++trims;
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(d, lastD);
    // The edges of a square meet at right angles, so their directions have a dot product of 0.
    EXPECT_NEAR(dot, 0, 1e-9);
  }
  int trims = 0;
  double lastD = 0;
};

TEST(FormerOffsetTrims, InnerCornersAreTrimmedOnEitherSideAndAtTheSeam) {
  auto ccw = Square();
  auto cw = Polyline({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  struct Case {
    TKTIntCurve* source;
    double d;
  };
  // A positive distance lies to the right of the direction of travel. That is outside for the
  // counter-clockwise square and inside for the clockwise one, so both cases shrink the square to
  // sides of 0.8.
  for (const Case& k : {Case{ccw.get(), -0.1}, Case{cw.get(), 0.1}}) {
    TTrimCounter f;
    f.lastD = k.d;
    Owned<TKTCurve> c(f.OffsetCurve(k.source, k.d));
    ASSERT_TRUE(c);
    const std::vector<TKTPointD2> v = PlanVertices(*c);
    ASSERT_EQ(v.size(), 5u) << k.d;
    for (const TKTPointD2& p : v) {
      EXPECT_NEAR(std::fabs(p.x - 0.5), 0.4, 1e-6);
      EXPECT_NEAR(std::fabs(p.y - 0.5), 0.4, 1e-6);
    }
    EXPECT_NEAR(std::fabs(c->SignedArea()), 0.64, 1e-5);
    // The fourth trim is the corner at (0, 0), where the source starts and ends.
    EXPECT_EQ(f.trims, 4);
  }
}

TEST_F(FormerOffsets, OutlineOfASegmentIsATrackAroundIt) {
  auto segment = Polyline({{0, 0}, {2, 0}});
  f.SetTolerance(0.01);
  Owned<TKTCurve> track(f.OutlineCurve(segment.get(), 0.5));
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->IsClosed());
  ExpectWithinBand(*track, *segment, 0.5, 0.01);
  // Between the exact track and the one whose ends are half circles of radius 0.5 + tol.
  EXPECT_GT(std::fabs(track->SignedArea()), 2 + KtPi * 0.25);
  // The exact track is a 2 by 1 rectangle and two half discs of radius 0.5: 2.785. With radius
  // 0.51 the bound is 2.817. The sign is dropped since the direction of the outline is not at
  // issue.
  EXPECT_LT(std::fabs(track->SignedArea()), 2 + KtPi * 0.51 * 0.51);
  const TKTBox& box = track->BoundingBox();
  EXPECT_NEAR(box.Min[0], -0.5, 0.01);
  EXPECT_NEAR(box.Max[0], 2.5, 0.01);
}

TEST_F(FormerOffsets, OpenOffsetsKeepTheirEndsAndRestoreTheClosingFlag) {
  auto path = Polyline({{0, 0}, {2, 0}, {2, 2}});
  Owned<TKTCurve> open(f.OffsetOpen(path.get(), false, 0.5));
  ASSERT_TRUE(open);
  EXPECT_FALSE(open->IsClosed());
  const std::vector<TKTPointD2> v = PlanVertices(*open);
  // Travelling along +x, the right-hand side is -y, so the start moves straight down by 0.5. Both
  // ends are compared exactly.
  EXPECT_EQ(v.front().x, 0);
  EXPECT_EQ(v.front().y, -0.5);
  EXPECT_EQ(v.back().x, 2.5);
  EXPECT_EQ(v.back().y, 2);
  EXPECT_EQ(f.FOffsetCloses, 1);
  // A source without plan length throws and leaves no curve behind.
  auto dot = Polyline({{1, 1}, {1, 1}});
  // Without length there is no direction to offset from. The failure must still put the closing
  // flag back and discard the curve that was begun, so that the former can be used again.
  EXPECT_THROW(f.OffsetOpen(dot.get(), true, 0.5), std::runtime_error);
  EXPECT_EQ(f.FOffsetCloses, 1);
  EXPECT_TRUE(f.IsEmpty());
}

TEST_F(FormerOffsets, OffsetRunChamfersPastNinetyDegreesAndMitresBelow) {
  struct Case {
    double turnDeg;
    // The vertices expected between the two end points of the offset.
    std::vector<TKTPointD2> corner;
  };
  // Past 90 degrees each offset edge is extended by the distance 1 and the two tips are joined.
  // The first edge ends at (11, -1). The second, with direction (c, s), starts at (10 + s, -c) and
  // is moved back by (c, s), giving (11.366, -0.366). At 60 degrees the edges simply meet, tan(30
  // degrees) = 0.577 beyond x = 10.
  const double c120 = std::cos(KtPi * 2 / 3), s120 = std::sin(KtPi * 2 / 3);
  const std::vector<Case> cases = {
      {120, {{11, -1}, {10 + s120 - c120, -c120 - s120}}},
      {60, {{10 + std::tan(KtPi / 6), -1}}},
  };
  for (const Case& k : cases) {
    const double a = k.turnDeg * KtPi / 180;
    auto path = Polyline({{0, 0}, {10, 0}, {10 + 5 * std::cos(a), 5 * std::sin(a)}});
    TKTCurveEvaluator* ev = f.Evaluator();
    ev->SetCurve(path.get());
    // The run starts at the evaluator's current parameter, so this has to be set before each one.
    ev->SetParam(0);
    f.NewCurve();
    EXPECT_EQ(f.OffsetRun(1, path->ParamMax()), 0);
    Owned<TKTCurve> c(f.Finish(false));
    const std::vector<TKTPointD2> v = PlanVertices(*c);
    // The corner's vertices and the two ends; a mismatch stops the test before the loop indexes
    // past them.
    ASSERT_EQ(v.size(), k.corner.size() + 2) << k.turnDeg;
    EXPECT_NEAR(v[0].x, 0, 1e-6);
    EXPECT_NEAR(v[0].y, -1, 1e-6);
    for (size_t i = 0; i < k.corner.size(); ++i) {
      EXPECT_NEAR(v[i + 1].x, k.corner[i].x, 1e-5) << k.turnDeg;
      EXPECT_NEAR(v[i + 1].y, k.corner[i].y, 1e-5) << k.turnDeg;
    }
    // Beyond its end the run does nothing.
    ev->SetParam(2);
    f.NewCurve();
    f.AddPoint({0, 0, 0});
    // The evaluator stands at 2, already past the end 1.5, so the run reports -1 and leaves the
    // lone point without a span.
    EXPECT_EQ(f.OffsetRun(1, 1.5), -1);
    EXPECT_EQ(f.Curve()->SpanCount(), 0);
    Owned<TKTCurve> none(f.Finish(false));
  }
}

TEST_F(FormerOffsets, OffsetPointsToRoundsConvexVertices) {
  auto path = Polyline({{0, 0}, {2, 0}, {2, 2}});
  f.SetTolerance(0.01);
  TKTCurveEvaluator* ev = f.Evaluator();
  ev->SetCurve(path.get());
  ev->SetParam(0);
  f.NewCurve();
  // The offset of the start is added by hand and OffsetPointsTo carries on from it, unlike
  // OffsetRun above, which was given an empty curve.
  f.AddPoint({0, -0.5, 0});
  f.OffsetPointsTo(0.5, 2);
  Owned<TKTCurve> c(f.Finish(false));
  ExpectWithinBand(*c, *path, 0.5, 0.01);
  const std::vector<TKTPointD2> v = PlanVertices(*c);
  EXPECT_EQ(v.back().x, 2.5);
  EXPECT_EQ(v.back().y, 2);
  // A mitred corner would give only three vertices, so more than four shows that the corner was
  // rounded.
  EXPECT_GT(v.size(), 4u);
}

// The Hausdorff distance between our ring and GEOS's buffer of the source polygon.
double GeosHausdorff(const std::vector<TKTPointD2>& polygon, const std::vector<TKTPointD2>& ours, double d) {
  // The process id keeps test programs that run at the same time from sharing a file.
  const std::string input = "/tmp/kv-offset-geos-" + std::to_string(getpid()) + ".txt";
  {
    // The inner block closes the file, and so flushes it, before the script reads it. The first
    // line is the distance, the next two are the rings as alternating x and y, and 17 digits carry
    // a double over without loss.
    std::ofstream file(input);
    file.precision(17);
    file << d << '\n';
    for (const std::vector<TKTPointD2>* ring : {&polygon, &ours}) {
      for (const TKTPointD2& p : *ring) file << p.x << ' ' << p.y << ' ';
      file << '\n';
    }
  }
  // The script is passed to the shell between double quotes, so it must not contain one itself;
  // chr(10) spells the line break without a quoted escape.
  const std::string script =
      "import sys\n"
      "from shapely.geometry import Polygon, LineString\n"
      "lines = open(sys.argv[1]).read().split(chr(10))\n"
      "d = float(lines[0])\n"
      "a, b = [list(map(float, l.split())) for l in lines[1:3]]\n"
      "src = Polygon(list(zip(a[0::2], a[1::2])))\n"
      "ours = LineString(list(zip(b[0::2], b[1::2])))\n"
      "ring = src.buffer(d, resolution=64, join_style=1).exterior\n"
      "print(repr(LineString(ring.coords).hausdorff_distance(ours)))\n";
  const std::string command = "/usr/bin/python3 -c \"" + script + "\" " + input;
  // A distance cannot be negative, so -1 tells the caller that the script gave no number.
  double result = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  if (std::fscanf(pipe, "%lf", &result) != 1) result = -1;
  EXPECT_EQ(pclose(pipe), 0);
  std::remove(input.c_str());
  return result;
}

TEST(FormerOffsetPeers, OutwardOffsetsOfConvexPolygonsAgreeWithGeos) {
  std::mt19937 random(97);
  std::uniform_real_distribution<double> angle(0, KtTwoPi), radius(2, 10);
  // Eight polygons, from 5 to 26 corners, with distances from 0.5 to 2.25. The fixed seed makes
  // them the same with every run.
  for (int k = 0; k < 8; ++k) {
    std::vector<double> angles(5 + k * 3);
    for (double& a : angles) a = angle(random);
    std::sort(angles.begin(), angles.end());
    // Points on an ellipse in angle order: a convex counter-clockwise polygon.
    const double rx = radius(random), ry = radius(random);
    Owned<TKTIntCurve> polygon(new TKTIntCurve(2));
    std::vector<TKTPointD2> points;
    for (double a : angles) {
      // Rounded to float before either use, so that the former and GEOS start from the same
      // corners.
      const TKTPointD2 p{static_cast<float>(rx * std::cos(a)), static_cast<float>(ry * std::sin(a))};
      points.push_back(p);
      polygon->SetVertex(polygon->SpanCount() + 1, {p.x, p.y, 0});
    }
    // Repeating the first corner closes the polygon.
    polygon->SetVertex(polygon->SpanCount() + 1, {points[0].x, points[0].y, 0});
    TKTICurveFormer f;
    f.SetTolerance(0.01);
    const double d = 0.5 + k * 0.25;
    Owned<TKTCurve> offset(f.OffsetCurve(polygon.get(), d));
    ASSERT_TRUE(offset);
    const double h = GeosHausdorff(points, PlanVertices(*offset), d);
    EXPECT_GE(h, 0) << k;
    // Twice the tolerance, because both rings only approximate the round corners: ours by tangents
    // from outside, the buffer by chords from inside.
    EXPECT_LE(h, 2 * 0.01) << k;
  }
}

}  // namespace
}  // namespace kv::test
