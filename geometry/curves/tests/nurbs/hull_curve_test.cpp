// The hull curve and the quick polygon intersector: the square with its centre,
// collinear points, duplicates, one point, a span's control points; random point sets beside
// GEOS's convex hull of the same points.
#include <gtest/gtest.h>
#include <geos_c.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/hull_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {
namespace {

std::vector<TKTPointD2> HullOf(const std::vector<TKTPointD2>& points) {
  Owned<TKTIntCurve> source(new TKTIntCurve(2));
  for (size_t i = 0; i < points.size(); ++i) source->SetVertex(static_cast<int32_t>(i), {points[i].x, points[i].y, 0});
  Owned<TKTHullCurve> hull(new TKTHullCurve());
  hull->BuildFromCurve(*source);
  // FHullHigh is the highest index of the points taken in, not of the hull's corners: six points
  // give 5 even when only four are corners.
  EXPECT_EQ(hull->FHullHigh, static_cast<int32_t>(points.size()) - 1);
  return PlanVertices(*hull);
}

void ExpectVertices(const std::vector<TKTPointD2>& got, const std::vector<TKTPointD2>& expected) {
  // The assertion leaves the helper on unequal sizes, before the loop could index past the shorter
  // list. The coordinates are compared exactly because a hull only selects from its input points.
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].x, expected[i].x) << i;
    EXPECT_EQ(got[i].y, expected[i].y) << i;
  }
}

TEST(HullCurve, TheSquareWithItsCentreGivesTheClosedSquare) {
  // Both interior points, (1, 1) and (0.5, 0.5), must vanish. The second set lists its points in
  // another order and must give the same walk from the same corner.
  const auto hull = HullOf({{1, 1}, {2, 2}, {0, 2}, {0.5, 0.5}, {0, 0}, {2, 0}});
  ExpectVertices(hull, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
  const auto square = HullOf({{2, 2}, {0, 0}, {1, 1}, {0, 2}, {2, 0}});
  ExpectVertices(square, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
}

TEST(HullCurve, CollinearPointsGiveTheSegmentOutAndBack) {
  ExpectVertices(HullOf({{1, 0}, {0, 0}, {2, 0}}), {{0, 0}, {2, 0}, {0, 0}});
  ExpectVertices(HullOf({{1, 1}, {3, 3}, {2, 2}, {0, 0}}), {{0, 0}, {3, 3}, {0, 0}});
  // Points on the sides of a square are left out.
  ExpectVertices(HullOf({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}),
                 {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}});
}

TEST(HullCurve, DuplicatesAppearOnceAndOnePointIsOneVertex) {
  ExpectVertices(HullOf({{0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 0}, {0, 1}}), {{0, 0}, {1, 0}, {0, 1}, {0, 0}});
  ExpectVertices(HullOf({{3, 4}}), {{3, 4}});
  ExpectVertices(HullOf({{3, 4}, {3, 4}, {3, 4}}), {{3, 4}});
  // No points: no vertices.
  Owned<TKTHullCurve> hull(new TKTHullCurve());
  Owned<TKTIntCurve> empty(new TKTIntCurve(2));
  hull->BuildFromCurve(*empty);
  // The span count is one less than the number of vertices: a single point would give 0, an empty
  // hull gives -1.
  EXPECT_EQ(hull->SpanCount(), -1);
  EXPECT_EQ(hull->Dimension(), 2);
}

TEST(HullCurve, TheLowestLeftmostPointStartsTheWalk) {
  // (3, 0) and (1, 0) share the lowest y, and the smaller x decides between them.
  const auto hull = HullOf({{5, 1}, {3, 0}, {1, 0}, {4, 5}, {0, 3}});
  ASSERT_FALSE(hull.empty());
  EXPECT_EQ(hull.front().x, 1);
  EXPECT_EQ(hull.front().y, 0);
  EXPECT_EQ(hull.back().x, 1);
  EXPECT_EQ(hull.back().y, 0);
}

TEST(HullCurve, FromABezierCurveAndFromASpan) {
  auto bezier = Bezier({{0, 0}, {1, 3}, {2, -1}, {3, 0}});
  Owned<TKTHullCurve> hull(new TKTHullCurve());
  hull->BuildFromCurve(*bezier);
  // The hull is that of the control points, so it starts at (2, -1), a point the curve itself does
  // not pass through.
  ExpectVertices(PlanVertices(*hull), {{2, -1}, {3, 0}, {1, 3}, {0, 0}, {2, -1}});
  auto c = Nurbs(2, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {-1, 2}}, {0, 0, 0, 1, 2, 3, 3, 3});
  TKTNCurveEvaluator e;
  e.SetCurve(c.get());
  e.Next();  // span 3: control points 1 .. 3
  hull->BuildFromSpan(e);
  // The same hull object is built again, and the span's three points replace the four of the
  // Bezier curve.
  EXPECT_EQ(hull->FHullHigh, 2);
  ExpectVertices(PlanVertices(*hull), {{4, 0}, {4, 4}, {0, 4}, {4, 0}});
}

TEST(HullCurve, TheQuickIntersectorAnswersWhetherHullsMeet) {
  TKTHCurveIntersector quick;
  EXPECT_TRUE(quick.FQuick);
  EXPECT_TRUE(quick.FOverlapAllowed);
  Owned<TKTHullCurve> a(new TKTHullCurve()), b(new TKTHullCurve()), far(new TKTHullCurve());
  // The two squares overlap in the region from (1, 1) to (2, 2). The polylines are left open,
  // since building the hull closes the outline.
  auto pa = Polyline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  auto pb = Polyline({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  auto pf = Polyline({{10, 10}, {11, 10}, {11, 11}});
  a->BuildFromCurve(*pa);
  b->BuildFromCurve(*pb);
  far->BuildFromCurve(*pf);
  EXPECT_EQ(quick.IntersectCurves(a.get(), b.get()), 3);  // crossing hulls: no error
  EXPECT_EQ(quick.IntersectCurves(a.get(), far.get()), 0);
  // The plain intersector in quick mode refuses crossings.
  TKTICurveIntersector plain;
  // Turning on FQuick alone is not enough to accept hulls that cross: the same pair that gave 3
  // above now raises.
  plain.FQuick = true;
  EXPECT_THROW(plain.IntersectCurves(a.get(), b.get()), std::runtime_error);
}

// GEOS's convex hull of the points, its ring without the closing point.
std::vector<TKTPointD2> GeosHull(const std::vector<TKTPointD2>& points) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  std::vector<GEOSGeometry*> geoms;
  for (const TKTPointD2& p : points) geoms.push_back(GEOSGeom_createPointFromXY_r(ctx, p.x, p.y));
  // The collection takes ownership of the point geometries, so they must not be destroyed one by
  // one; destroying the collection frees them.
  GEOSGeometry* multi = GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOINT, geoms.data(), static_cast<unsigned>(geoms.size()));
  GEOSGeometry* hull = GEOSConvexHull_r(ctx, multi);
  std::vector<TKTPointD2> out;
  // The convex hull is a polygon only if the points span an area; otherwise it is a line or a
  // point with its own coordinates. The exterior ring still belongs to the hull and must not be
  // destroyed separately.
  const GEOSGeometry* ring = GEOSGeomTypeId_r(ctx, hull) == GEOS_POLYGON ? GEOSGetExteriorRing_r(ctx, hull) : hull;
  const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(ctx, ring);
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(ctx, seq, &size);
  // Leaves out the closing point. Written as i + 1 < size, it also holds for an empty sequence,
  // where size - 1 would wrap around.
  for (unsigned i = 0; i + 1 < size; ++i) {
    double x, y;
    GEOSCoordSeq_getXY_r(ctx, seq, i, &x, &y);
    out.push_back({x, y});
  }
  GEOSGeom_destroy_r(ctx, hull);
  GEOSGeom_destroy_r(ctx, multi);
  GEOS_finish_r(ctx);
  return out;
}

TEST(HullCurve, RandomPointSetsGiveTheConvexHullOfGeos) {
  // The fixed seed repeats the same sets on every run, so the run number in a failure message
  // leads back to its points.
  std::mt19937 rng(117);
  std::uniform_real_distribution<float> coord(-100, 100);
  std::uniform_int_distribution<int> sizes(3, 200);
  for (int run = 0; run < 200; ++run) {
    std::vector<TKTPointD2> points(static_cast<size_t>(sizes(rng)));
    for (TKTPointD2& p : points) p = {coord(rng), coord(rng)};  // singles, as the curve keeps them
    // Some points twice.
    for (int i = 0; i < run % 4; ++i) points.push_back(points[static_cast<size_t>(i)]);
    const auto ours = HullOf(points);
    const auto geos = GeosHull(points);
    // The smallest hull with an area has three corners and the repeated start.
    ASSERT_GE(ours.size(), 4u) << run;
    EXPECT_EQ(ours.front().x, ours.back().x);
    EXPECT_EQ(ours.front().y, ours.back().y);
    // The same corners, and ours run counter-clockwise.
    std::set<std::pair<double, double>> a, b;
    // Sets make the comparison independent of starting corner and direction. Exact equality works
    // because both sides pick corners from the same input coordinates.
    for (size_t i = 0; i + 1 < ours.size(); ++i) a.insert({ours[i].x, ours[i].y});
    for (const TKTPointD2& p : geos) b.insert({p.x, p.y});
    EXPECT_EQ(a, b) << "run " << run << ": " << a.size() << " corners, GEOS " << b.size();
    // A corner visited twice would merge in the set and go unseen there; the count reveals it.
    EXPECT_EQ(a.size(), ours.size() - 1) << run;
    double area = 0;
    // The shoelace sum is twice the signed area and positive for a counter-clockwise ring: the
    // square from (0, 0) to (2, 2) gives 8.
    for (size_t i = 0; i + 1 < ours.size(); ++i) area += ours[i].x * ours[i + 1].y - ours[i + 1].x * ours[i].y;
    EXPECT_GT(area, 0) << run;
  }
}

}  // namespace
}  // namespace kv::test
