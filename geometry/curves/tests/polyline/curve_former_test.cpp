// The shared logic of formers, on the polyline former with arcs recorded as their end points.
#include "geometry/curves/curve_former.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/offset_profile.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {
namespace {

class TArcRecorder : public TKTICurveFormer {
 public:
  struct Arc {
    TKTPointD2 centre;
    TKTPointD3 end;
    double r;
  };
  // Recorded, and drawn through its mid-point as two chords (for arcs up to a half circle).
  void ArcTo(const TKTPointD2& centre, const TKTPointD3& end, double r) override {
    arcs.push_back({centre, end, r});
    TKTPointD3 last;
    EndPoint(0, last);
    const double cx = end.x - last.x, cy = end.y - last.y;
    const double len = std::hypot(cx, cy);
    const double k = std::fabs(r) / len * (r > 0 ? 1 : -1);
    LineTo({centre.x + cy * k, centre.y - cx * k, 0});
    LineTo(end);
  }
  std::vector<Arc> arcs;
};

TEST(CurveFormer, CircleOfRadiusZeroIsNoneAndANegativeOneRunsClockwise) {
  TArcRecorder f;
  EXPECT_EQ(f.Circle({1, 1}, 0), nullptr);
  Owned<TKTCurve> ccw(f.Circle({1, 1}, 2));
  ASSERT_TRUE(ccw);
  ASSERT_EQ(f.arcs.size(), 2u);
  EXPECT_EQ(f.arcs[0].end.x, -1);
  EXPECT_EQ(f.arcs[1].end.x, 3);
  EXPECT_TRUE(ccw->IsClosed());
  f.arcs.clear();
  Owned<TKTCurve> cw(f.Circle({0, 0}, -1));
  ASSERT_TRUE(cw);
  TKTPointD3 start;
  cw->GetVertex(0, start);
  EXPECT_EQ(start.x, -1);
  EXPECT_EQ(f.arcs[0].r, -1);
  EXPECT_TRUE(f.IsEmpty());
}

TEST(CurveFormer, SegmentRecordsStartTheCurveAndShortOnesAddNothing) {
  TArcRecorder f;
  f.NewCurve();
  TKTSegmentRecord tiny;
  tiny.end = {5e-7, 0, 0};
  f.AddSegment(tiny);
  EXPECT_EQ(f.Curve()->SpanCount(), -1);
  TKTSegmentRecord line;
  line.start = {1, 1, 0};
  line.end = {2, 1, 0};
  f.AddSegment(line);
  EXPECT_EQ(f.Curve()->SpanCount(), 1);
  TKTSegmentRecord flatArc;
  flatArc.kind = 1;
  flatArc.radius = 1e-7;
  f.AddSegment(flatArc);
  EXPECT_TRUE(f.arcs.empty());
  TKTSegmentRecord arc;
  arc.kind = 1;
  arc.start = {2, 1, 0};
  arc.end = {3, 2, 0};
  arc.centre = {2, 2};
  arc.radius = 1;
  f.AddSegment(arc);
  ASSERT_EQ(f.arcs.size(), 1u);
  EXPECT_EQ(f.Curve()->SpanCount(), 3);  // the recorder's two chords
}

TEST(CurveFormer, ArcToRChecksTheTurnAgainstTheRadius) {
  TArcRecorder f;
  f.NewCurve();
  f.MoveTo({1, 0, 0});
  EXPECT_EQ(f.ArcToR({0, 0}, {0, 1}, -1), -1);  // a left turn asked clockwise
  EXPECT_TRUE(f.arcs.empty());
  EXPECT_EQ(f.ArcToR({0, 0}, {1, 0}, -1), 0);   // the end is the last vertex
  EXPECT_EQ(f.ArcToR({0, 0}, {0, 1}, 0), 1);
  EXPECT_TRUE(f.arcs.empty());
  EXPECT_EQ(f.ArcToR({0, 0}, {0, 1}, 1), 1);
  EXPECT_EQ(f.arcs.size(), 1u);
}

TEST(CurveFormer, PushingAnEmptyFormerStacksNothingToComeBackTo) {
  TKTICurveFormer f;
  f.PushCurve();
  ASSERT_EQ(f.FCurveStack.size(), 1u);
  EXPECT_EQ(f.FCurveStack[0], nullptr);
  EXPECT_EQ(f.PopCurve(), nullptr);
  EXPECT_TRUE(f.IsEmpty());
  // A curve in progress comes back after a part was copied out of it.
  f.NewCurve();
  for (double x : {0.0, 1.0, 2.0}) f.AddPoint({x, x * x, 0});
  TKTCurve* building = f.Curve();
  Owned<TKTCurve> part(f.CopyPart(0.5, 1.5));
  EXPECT_EQ(f.Curve(), building);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->SpanCount(), 2);
}

TEST(CurveFormer, AheadLeftAndClosedLeft) {
  TKTICurveFormer f;
  f.NewCurve();
  f.AddPoint({0, 0, 0});
  f.AddPoint({1, 0, 0});
  EXPECT_TRUE(f.IsAheadLeft({2, 1, 0}));
  EXPECT_TRUE(f.IsAheadLeft({2, 0, 0}));
  EXPECT_FALSE(f.IsAheadLeft({2, -1, 0}));
  EXPECT_FALSE(f.IsAheadLeft({0, 0, 0}));
  f.AddPoint({1, 1, 0});
  EXPECT_TRUE(f.IsClosedLeft());
  f.AddPoint({2, 2, 0});
  EXPECT_FALSE(f.IsClosedLeft());
}

TEST(CurveFormer, OffsetCornersJoinConvexCornersAndKeepConcaveOnes) {
  // Source: an L turning right at (2, 0); offset by 1 to its right side would be outside.
  auto source = Polyline({{0, 0}, {2, 0}, {2, -2}});
  TArcRecorder f;
  auto* ev = static_cast<TKTICrvEvaluator*>(f.Evaluator());
  ev->SetCurve(source.get());
  f.NewCurve();
  f.AddPoint({0, -1, 0});
  f.AddPoint({2, -1, 0});  // the first offset span, seen from the corner: a left turn inwards
  ev->SetParam(1);
  f.AddOffsetCornerAt(false, {1, 0, 0}, 1);  // concave: the next point is added
  EXPECT_EQ(f.Curve()->SpanCount(), 2);
  // A convex corner: around the corner with JoinMode 0, sharp with another.
  auto left = Polyline({{0, 0}, {2, 0}, {2, 2}});
  ev->SetCurve(left.get());
  ev->SetParam(1);
  f.NewCurve();
  f.AddPoint({0, -1, 0});
  f.AddPoint({2, -1, 0});
  f.AddOffsetCornerAt(false, {3, 0, 0}, 1);
  ASSERT_EQ(f.arcs.size(), 1u);
  EXPECT_EQ(f.arcs[0].centre.x, 2);
  EXPECT_EQ(f.arcs[0].r, 1);
  f.arcs.clear();
  f.JoinMode = 1;
  f.NewCurve();
  f.AddPoint({0, -1, 0});
  f.AddPoint({2, -1, 0});
  f.AddOffsetCornerAt(false, {3, 0, 0}, 1);
  EXPECT_TRUE(f.arcs.empty());
  TKTPointD3 end;
  f.EndPoint(0, end);
  EXPECT_EQ(end.x, 3);
  EXPECT_EQ(end.y, 0);
}

TEST(CurveFormer, MeetingSegmentsAreExtendedToTheirCrossing) {
  TArcRecorder f;
  f.NewCurve();
  f.AddPoint({0, -1, 0});
  f.AddPoint({2, -1, 0});
  TKTSegmentRecord in, out;
  in.start = {0, -1, 0};
  in.end = {2, -1, 0};
  out.start = {3, 0, 0};
  out.end = {3, 2, 0};
  EXPECT_TRUE(f.AddMeetingSegments({2, 0, 0}, in, out, 1));
  TKTPointD3 m;
  f.Curve()->GetVertex(f.Curve()->SpanCount() - 1, m);
  EXPECT_DOUBLE_EQ(m.x, 3);
  EXPECT_DOUBLE_EQ(m.y, -1);
  // Parallel offsets never meet.
  TKTSegmentRecord back;
  back.start = {2, 1, 0};
  back.end = {0, 1, 0};
  EXPECT_FALSE(f.AddMeetingSegments({2, 0, 0}, in, back, 1));
}

TEST(CurveFormer, FirstConvexVertexAndAdopt) {
  TKTICurveFormer f;
  auto c = Polyline({{0, 0}, {1, 0}, {2, -1}, {3, 0}, {3, 1}});
  EXPECT_EQ(f.FirstConvexVertex(c.get()), 2);
  Owned<TKTCurve> copy(f.Adopt(c.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->SpanCount(), 4);
}

// The square profile of half-side 1 about its reference point.
TKTOffsetProfile UnitSquareProfile() { return TKTOffsetProfile::Polygon({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}); }

TEST(OffsetProfile, RecordsServeTheNormalsBetweenTheirSides) {
  EXPECT_TRUE(TKTOffsetProfile::Polygon({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}).Empty()) << "clockwise";
  EXPECT_TRUE(TKTOffsetProfile::Polygon({{0, 0}, {2, 0}, {1, 0.1}, {2, 2}, {0, 2}}).Empty()) << "not convex";
  TKTOffsetProfile square = UnitSquareProfile();
  ASSERT_EQ(square.records.size(), 4u);
  const struct {
    TKTPointD2 normal, support;
  } cases[] = {{{0.6, -0.8}, {1, -1}}, {{0.6, 0.8}, {1, 1}}, {{-0.8, 0.6}, {-1, 1}}, {{-0.6, -0.8}, {-1, -1}}};
  for (const auto& c : cases) {
    const TKTPointD2 s = square.SupportPoint(c.normal);
    EXPECT_EQ(s.x, c.support.x);
    EXPECT_EQ(s.y, c.support.y);
  }
  EXPECT_NEAR(square.centroid.x, 0, 1e-15);
  TKTOffsetProfile rounded = TKTOffsetProfile::Polygon({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 0.5);
  const TKTPointD2 s = rounded.SupportPoint({0.6, 0.8});
  EXPECT_NEAR(s.x, 1.3, 1e-12);
  EXPECT_NEAR(s.y, 1.4, 1e-12);
  TKTICurveFormer f;
  auto line = Polyline({{0, 0}, {10, 0}});
  f.Evaluator()->SetCurve(line.get());
  f.Evaluator()->SetParam(0.5);
  TKTPointD3 p;
  f.ProfilePoint(square, p);  // the right-hand normal (0, -1): the side's first corner
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, -1);
}

// A square path offset by a square profile: the path grown by the profile, corners sharp.
TEST(OffsetProfile, AClosedCurveIsGrownByTheProfile) {
  TKTICurveFormer f;
  auto path = Square(10);
  TKTOffsetProfile profile = UnitSquareProfile();
  Owned<TKTCurve> offset(f.OffsetByProfile(path.get(), profile));
  ASSERT_TRUE(offset);
  EXPECT_TRUE(offset->IsClosed());
  const std::vector<TKTPointD2> v = PlanVertices(*offset);
  for (const TKTPointD2& p : v) {
    const bool onBoundary = ((p.x == -1 || p.x == 11) && p.y >= -1 && p.y <= 11) ||
                            ((p.y == -1 || p.y == 11) && p.x >= -1 && p.x <= 11);
    EXPECT_TRUE(onBoundary) << p.x << ", " << p.y;
  }
  for (const TKTPointD2 corner : {TKTPointD2{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}) {
    bool found = false;
    for (const TKTPointD2& p : v) found = found || (p.x == corner.x && p.y == corner.y);
    EXPECT_TRUE(found) << corner.x << ", " << corner.y;
  }
  EXPECT_NEAR(offset->SignedArea(), 144, 1e-9);
  TKTOffsetProfile none;
  EXPECT_EQ(f.OffsetByProfile(path.get(), none), nullptr);
}

// A circle profile gives the offset at its radius: the corners rounded about the path's corners,
// and a concave corner met without a fill.
TEST(OffsetProfile, ACircleProfileRoundsTheLeftTurnsOnly) {
  TArcRecorder f;
  auto path = Polyline({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}, {0, 0}});
  TKTOffsetProfile circle = TKTOffsetProfile::Circle(2);
  Owned<TKTCurve> offset(f.OffsetByProfile(path.get(), circle));
  ASSERT_TRUE(offset);
  ASSERT_EQ(f.arcs.size(), 4u) << "the four left turns";
  for (const auto& arc : f.arcs) {
    EXPECT_EQ(arc.r, 2);
    const bool atCorner = (arc.centre.x == 0 || arc.centre.x == 10) && (arc.centre.y == 0 || arc.centre.y == 10);
    EXPECT_TRUE(atCorner) << arc.centre.x << ", " << arc.centre.y;
  }
  // The offsets of the notch's two sides end and start at distance 2 from its corner (5, 5).
  bool right = false, left = false;
  const double k = 2 / std::sqrt(2.0);
  for (const TKTPointD2& p : PlanVertices(*offset)) {
    right = right || (std::fabs(p.x - (5 - k)) < 1e-5 && std::fabs(p.y - (5 + k)) < 1e-5);
    left = left || (std::fabs(p.x - (5 + k)) < 1e-5 && std::fabs(p.y - (5 + k)) < 1e-5);
  }
  EXPECT_TRUE(right && left);
}

// An open curve: the profile is taken round from the normal (1, 0) to the start, along the
// curve, and round from the end to the normal (-1, 0).
TEST(OffsetProfile, AnOpenCurveIsWalkedBetweenTheTwoAxisNormals) {
  TArcRecorder f;
  auto path = Polyline({{0, 0}, {10, 0}});
  TKTOffsetProfile circle = TKTOffsetProfile::Circle(1);
  Owned<TKTCurve> offset(f.OffsetByProfile(path.get(), circle));
  ASSERT_TRUE(offset);
  EXPECT_FALSE(offset->IsClosed());
  ASSERT_EQ(f.arcs.size(), 2u);
  EXPECT_EQ(f.arcs[0].centre.x, 0);
  EXPECT_NEAR(f.arcs[0].end.x, 0, 1e-12);
  EXPECT_NEAR(f.arcs[0].end.y, -1, 1e-12);
  EXPECT_EQ(f.arcs[1].centre.x, 10);
  EXPECT_NEAR(f.arcs[1].end.x, 9, 1e-12);
  EXPECT_NEAR(f.arcs[1].end.y, 0, 1e-12);
  const std::vector<TKTPointD2> v = PlanVertices(*offset);
  EXPECT_EQ(v.front().x, 1);
  EXPECT_NEAR(v.back().x, 9, 1e-12);
}

}  // namespace
}  // namespace kv::test
