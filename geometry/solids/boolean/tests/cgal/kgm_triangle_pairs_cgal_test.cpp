// Random triangle pairs beside CGAL's exact intersection test and construction: the Boolean
// engine's segment exists exactly when CGAL finds the triangles meeting, with the same ends.
// Pairs within the engine's tolerance of touching are left out (there the tolerant answer is
// meant to differ).
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <boost/variant/get.hpp>

#include "geometry/solids/boolean/triangle_intersection.h"

namespace kv {
namespace {

using TExact = CGAL::Exact_predicates_exact_constructions_kernel;

TKgmPlane UnitPlane(const TKgmTrianglePoints& p) {
  const double ux = p[1].X - p[0].X, uy = p[1].Y - p[0].Y, uz = p[1].Z - p[0].Z;
  const double wx = p[2].X - p[0].X, wy = p[2].Y - p[0].Y, wz = p[2].Z - p[0].Z;
  double a = uy * wz - uz * wy, b = uz * wx - ux * wz, c = ux * wy - uy * wx;
  const double len = std::sqrt(a * a + b * b + c * c);
  a /= len, b /= len, c /= len;
  return {a, b, c, -(a * p[0].X + b * p[0].Y + c * p[0].Z)};
}

TExact::Triangle_3 ToCgal(const TKgmTrianglePoints& p) {
  return {{p[0].X, p[0].Y, p[0].Z}, {p[1].X, p[1].Y, p[1].Z}, {p[2].X, p[2].Y, p[2].Z}};
}

// How near the pair is to a contact the tolerance decides: the smallest distance of a vertex
// to the other plane, among the vertices not clearly on one side alone.
double Clearance(const TKgmTrianglePoints& a, const TKgmPlane& plane) {
  double least = 1e300;
  for (const TKgmVertex& v : a) least = std::min(least, std::fabs(plane.A * v.X + plane.B * v.Y + plane.C * v.Z + plane.D));
  return least;
}

double Dist(const double p[3], const TExact::Point_3& q) {
  return std::max({std::fabs(p[0] - CGAL::to_double(q.x())), std::fabs(p[1] - CGAL::to_double(q.y())),
                   std::fabs(p[2] - CGAL::to_double(q.z()))});
}

TEST(KgmTriangleTriangleSegmentCgal, RandomPairsMeetWhereCgalSaysAndShareItsSegment) {
  std::mt19937_64 random(20261229);
  std::uniform_real_distribution<double> coordinate(-1, 1);
  int meeting = 0, apart = 0, compared = 0;
  for (int n = 0; n < 4000; ++n) {
    TKgmTrianglePoints a, b;
    for (TKgmVertex& v : a) v = {coordinate(random), coordinate(random), coordinate(random)};
    for (TKgmVertex& v : b) v = {coordinate(random) + 0.3, coordinate(random), coordinate(random)};
    const TKgmPlane planeA = UnitPlane(a), planeB = UnitPlane(b);
    if (!std::isfinite(planeA.A) || !std::isfinite(planeB.A)) continue;
    if (Clearance(a, planeB) < 1e-5 || Clearance(b, planeA) < 1e-5) continue;
    bool degA = false, degB = false;
    TKgmSegmentEnd start{}, end{};
    const bool ours = KgmTriangleTriangleSegment(a, b, planeA, planeB, degA, degB, start, end);
    const auto ta = ToCgal(a), tb = ToCgal(b);
    const bool theirs = CGAL::do_intersect(ta, tb);
    const auto result = CGAL::intersection(ta, tb);
    const TExact::Segment_3* segment = result ? boost::get<TExact::Segment_3>(&*result) : nullptr;
    // A common part shorter than the tolerance is a touch the engine may read either way.
    if (theirs && segment && std::sqrt(CGAL::to_double(segment->squared_length())) < 1e-5) continue;
    if (theirs && !segment) continue;  // a single point: a touch
    ++compared;
    ASSERT_EQ(ours, theirs) << "pair " << n;
    if (!ours) {
      ++apart;
      continue;
    }
    ++meeting;
    EXPECT_FALSE(degA);
    EXPECT_FALSE(degB);
    const double d1 = std::max(Dist(start.Point, segment->source()), Dist(end.Point, segment->target()));
    const double d2 = std::max(Dist(start.Point, segment->target()), Dist(end.Point, segment->source()));
    EXPECT_LT(std::min(d1, d2), 1e-9) << "pair " << n;
    // Start -> end runs along normal A x normal B.
    const double dir[3] = {planeA.B * planeB.C - planeA.C * planeB.B, planeA.C * planeB.A - planeA.A * planeB.C,
                           planeA.A * planeB.B - planeA.B * planeB.A};
    double along = 0;
    for (int k = 0; k < 3; ++k) along += dir[k] * (end.Point[k] - start.Point[k]);
    EXPECT_GT(along, 0) << "pair " << n;
  }
  // Enough of both outcomes for the comparison to mean something.
  EXPECT_GT(meeting, 300);
  EXPECT_GT(apart, 300);
  EXPECT_GT(compared, 2000);
}

}  // namespace
}  // namespace kv
