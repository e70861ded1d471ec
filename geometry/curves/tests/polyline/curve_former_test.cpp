// The shared logic of formers, on the polyline former with arcs recorded as their end points.
#include "geometry/curves/curve_former.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/icurve_former.h"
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

}  // namespace
}  // namespace kv::test
