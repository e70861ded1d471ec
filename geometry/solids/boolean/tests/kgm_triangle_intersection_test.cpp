// The per-triangle tests of the Boolean engine: where a triangle meets a plane (position codes,
// touching contacts), the clipping of two segments on one line, the segment two triangles
// share, coplanar overlap and box overlap.
#include "geometry/solids/boolean/triangle_intersection.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Hand-placed triangles, planes, segments and boxes go to functions that need no solid store, and
// both the points and the position codes are checked. A code tells where a point lies on its
// triangle: 1, 2 or 3 on the edge starting at that vertex, 10, 20 or 30 at the vertex itself, 0
// inside. A plane cuts one triangle in a segment with a code at each end; for two triangles the
// two segments on their common line are clipped against each other, so each end then carries a
// code for A and one for B.
constexpr TKgmPlane kGround{0, 0, 1, 0};  // z = 0

void ExpectPoint(const double p[3], double x, double y, double z) {
  EXPECT_NEAR(p[0], x, 1e-12);
  EXPECT_NEAR(p[1], y, 1e-12);
  EXPECT_NEAR(p[2], z, 1e-12);
}

// Points is cut by z = 0. The codes, S1, S2 and Degenerate are compared only where Meets is true.
struct TPlaneCase {
  const char* Name;
  TKgmVertex Points[3];
  bool Meets, Degenerate;
  uint8_t Code1, Code2;
  double S1[3], S2[3];
};

// Degenerate marks contact without passing through: a lone vertex, given twice, or an edge in the
// plane. With vertex 1 on the plane and the others on both sides it is false: the segment runs
// from code 10 to the middle of edge 2, (1, 0, 0). A triangle lying in the plane, even with
// vertices 5e-8 off it, counts as not meeting it.
TEST(KgmTrianglePlaneSegment, PositionCodesOfEachContact) {
  const TPlaneCase cases[] = {
      {"one vertex on the plane, the others above", {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}}, true, true, 10, 10,
       {0, 0, 0}, {0, 0, 0}},
      {"the third vertex alone on the plane", {{1, 0, 1}, {0, 1, 1}, {2, 2, 0}}, true, true, 30, 30,
       {2, 2, 0}, {2, 2, 0}},
      {"an edge in the plane", {{0, 0, 0}, {1, 0, 1}, {3, 0, 0}}, true, true, 10, 30, {0, 0, 0}, {3, 0, 0}},
      {"a vertex on the plane, the others on both sides", {{0, 0, 0}, {1, 1, 1}, {1, -1, -1}}, true, false, 10,
       2, {0, 0, 0}, {1, 0, 0}},
      {"two edges crossed", {{0, 0, -1}, {1, 0, 1}, {0, 1, 1}}, true, false, 1, 3, {0.5, 0, 0}, {0, 0.5, 0}},
      {"edges 1 and 2 crossed", {{1, 0, 1}, {0, 0, -1}, {0, 1, 1}}, true, false, 1, 2, {0.5, 0, 0}, {0, 0.5, 0}},
      {"all above", {{0, 0, 1}, {1, 0, 1}, {0, 1, 2}}, false, false, 0, 0, {}, {}},
      {"all in the plane", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false, false, 0, 0, {}, {}},
      {"within the tolerance of the plane", {{0, 0, 5e-8}, {1, 0, -5e-8}, {0, 1, 0}}, false, false, 0, 0, {}, {}},
  };
  for (const TPlaneCase& c : cases) {
    SCOPED_TRACE(c.Name);
    double s1[3] = {}, s2[3] = {};
    bool degenerate = false;
    uint8_t code1 = 0, code2 = 0;
    ASSERT_EQ(KgmTrianglePlaneSegment(c.Points, kGround, s1, s2, degenerate, code1, code2), c.Meets);
    if (!c.Meets) continue;
    EXPECT_EQ(degenerate, c.Degenerate);
    EXPECT_EQ(code1, c.Code1);
    EXPECT_EQ(code2, c.Code2);
    ExpectPoint(s1, c.S1[0], c.S1[1], c.S1[2]);
    ExpectPoint(s2, c.S2[0], c.S2[1], c.S2[2]);
  }
}

TEST(KgmTrianglePlaneSegment, AVertexNearThePlaneKeepsItsCoordinates) {
  // The crossing is interpolated from the nearer end: a vertex 1e-6 below the plane moves by
  // no more than that.
  const TKgmVertex points[3] = {{0.3, 0.7, -1e-6}, {5, 0, 100}, {0, 5, -100}};
  double s1[3], s2[3];
  bool degenerate;
  uint8_t c1, c2;
  ASSERT_TRUE(KgmTrianglePlaneSegment(points, kGround, s1, s2, degenerate, c1, c2));
  // A depth of 1e-6 is beyond the tolerance, so this is a crossing of edge 1 and not vertex code
  // 10. The edge climbs from -1e-6 to 100 and is cut about 1e-8 of the way along, which moves x by
  // 4.7e-8.
  EXPECT_EQ(c1, 1);
  EXPECT_NEAR(s1[0], 0.3, 1e-7);
  EXPECT_NEAR(s1[1], 0.7, 1e-7);
  EXPECT_NEAR(s1[2], 0, 1e-12);
}

TEST(KgmPlanes, CoincideInBothOrientationsAndDominantAxisTiesGoLow) {
  EXPECT_TRUE(KgmPlanesCoincide({0, 0, 1, -2}, {0, 0, 1, -2}));
  EXPECT_TRUE(KgmPlanesCoincide({0, 0, 1, -2}, {0, 0, -1, 2}));
  EXPECT_FALSE(KgmPlanesCoincide({0, 0, 1, -2}, {0, 0, 1, 2}));
  // Turning the normal alone is not enough: the first plane is z = 2, the second z = -2.
  EXPECT_FALSE(KgmPlanesCoincide({0, 0, 1, -2}, {0, 0, -1, -2}));
  EXPECT_FALSE(KgmPlanesCoincide({0, 0, 1, 0}, {0, 1, 0, 0}));
  // Magnitudes are compared without a tolerance, so -1e-9 still wins over two zeros.
  const double tie12[3] = {1, -1, 0.5}, tie23[3] = {0.5, 1, -1}, all[3] = {-2, 2, 2}, third[3] = {0, 0, -1e-9};
  EXPECT_EQ(KgmDominantAxis(tie12), 1);
  EXPECT_EQ(KgmDominantAxis(tie23), 2);
  EXPECT_EQ(KgmDominantAxis(all), 1);
  EXPECT_EQ(KgmDominantAxis(third), 3);
  EXPECT_EQ(KgmSign(5e-8), 0);
  EXPECT_EQ(KgmSign(-2e-7), -1);
  EXPECT_EQ(KgmSign(2e-7), 1);
}

TEST(KgmClipSegments, SegmentsMeetingInOnePointOverlapThereAndAGapDoesNot) {
  const double along[3] = {1, 0, 0};
  const double a1[3] = {0, 0, 0}, a2[3] = {1, 0, 0}, b1[3] = {2, 0, 0}, b2[3] = {1, 0, 0};
  TKgmSegmentEnd start, end;
  // B is given from x = 2 to x = 1, against the direction, and has to be turned before clipping.
  // The common part is x = 1, where A has code 2 and B code 30.
  ASSERT_TRUE(KgmClipSegments(a1, a2, b1, b2, along, 1, 2, 3, 30, start, end));
  ExpectPoint(start.Point, 1, 0, 0);
  ExpectPoint(end.Point, 1, 0, 0);
  // A zero-length common part: one end carries A's code, the other B's.
  EXPECT_EQ(start.CodeA + end.CodeA, 2);
  EXPECT_EQ(start.CodeB + end.CodeB, 30);
  // Clipping has no tolerance: a gap of 1e-12 already separates the segments.
  const double c1[3] = {1 + 1e-12, 0, 0}, c2[3] = {3, 0, 0};
  EXPECT_FALSE(KgmClipSegments(a1, a2, c1, c2, along, 1, 2, 3, 30, start, end));
  // Against the direction the ends are swapped.
  const double back[3] = {-1, 0, 0};
  const double d1[3] = {0.5, 0, 0}, d2[3] = {4, 0, 0};
  // Along -x, A runs from 1 to 0 and B from 4 to 0.5, so the common part goes from A's end with
  // code 2, inside B, to B's end with code 3.
  ASSERT_TRUE(KgmClipSegments(a1, a2, d1, d2, back, 1, 2, 3, 0, start, end));
  ExpectPoint(start.Point, 1, 0, 0);
  ExpectPoint(end.Point, 0.5, 0, 0);
  EXPECT_EQ(start.CodeA, 2);
  EXPECT_EQ(start.CodeB, 0);
  EXPECT_EQ(end.CodeB, 3);
}

TEST(KgmTriangleTriangleSegment, CrossingTrianglesShareTheirCommonChord) {
  const TKgmVertex a[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  const TKgmVertex b[3] = {{-1, 0.5, -1}, {3, 0.5, -1}, {1, 0.5, 1}};
  const TKgmPlane planeB{0, -1, 0, 0.5};
  bool degA = true, degB = true;
  TKgmSegmentEnd start, end;
  // At y = 0.5 A's chord covers x from 0 to 1.5, and at z = 0 B's covers 0 to 2. Their common part
  // is all of A's chord.
  ASSERT_TRUE(KgmTriangleTriangleSegment(a, b, kGround, planeB, degA, degB, start, end));
  EXPECT_FALSE(degA);
  EXPECT_FALSE(degB);
  // Along normal A x normal B = +x: from A's third edge (where B's chord starts too) to A's
  // second edge, inside B.
  ExpectPoint(start.Point, 0, 0.5, 0);
  ExpectPoint(end.Point, 1.5, 0.5, 0);
  EXPECT_EQ(start.CodeA, 3);
  EXPECT_EQ(start.CodeB, 3);
  EXPECT_EQ(end.CodeA, 2);
  EXPECT_EQ(end.CodeB, 0);
}

TEST(KgmTriangleTriangleSegment, AVertexTouchingTheOtherTriangleGivesAOnePointSegment) {
  // B stands on A's plane with its vertex 2 inside A only touching it.
  const TKgmVertex a[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  const TKgmVertex b[3] = {{0, 0.5, 1}, {0.5, 0.5, 0}, {1, 0.5, 1}};
  const TKgmPlane planeB{0, -1, 0, 0.5};
  bool degA, degB;
  TKgmSegmentEnd start, end;
  ASSERT_TRUE(KgmTriangleTriangleSegment(a, b, kGround, planeB, degA, degB, start, end));
  // B's plane y = 0.5 passes through A, so A is not degenerate, while B only touches z = 0 with
  // vertex 2. The point lies between the ends of A's chord, hence code 0 for A.
  EXPECT_FALSE(degA);
  EXPECT_TRUE(degB);
  ExpectPoint(start.Point, 0.5, 0.5, 0);
  ExpectPoint(end.Point, 0.5, 0.5, 0);
  EXPECT_EQ(start.CodeB, 20);
  EXPECT_EQ(end.CodeB, 20);
  EXPECT_EQ(start.CodeA, 0);
}

TEST(KgmTriangleTriangleSegment, TrianglesOfOnePlaneGiveNoSegmentInEitherOrientation) {
  const TKgmVertex a[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  // This triangle does overlap A, so the false results come from the shared plane and not from
  // distance.
  const TKgmVertex b[3] = {{0.5, 0.5, 0}, {0.5, 3, 0}, {3, 0.5, 0}};
  bool degA, degB;
  TKgmSegmentEnd start, end;
  EXPECT_FALSE(KgmTriangleTriangleSegment(a, b, kGround, kGround, degA, degB, start, end));
  EXPECT_FALSE(KgmTriangleTriangleSegment(a, b, kGround, TKgmPlane{0, 0, -1, 0}, degA, degB, start, end));
}

TEST(KgmTrianglePlaneSection, IsOrientedAlongTriangleNormalCrossPlaneNormal) {
  const TKgmVertex side[3] = {{0, 0, -1}, {0, 2, -1}, {0, 0, 1}};  // in x = 0, normal +x
  const TKgmPlane sidePlane{1, 0, 0, 0};
  bool degenerate;
  uint8_t c1, c2;
  TKgmSegmentEnd start, end;
  // Edge 2 meets z = 0 at y = 1 and edge 3 at y = 0; running along -y makes the crossing of edge 2
  // the start.
  ASSERT_TRUE(KgmTrianglePlaneSection(side, sidePlane, kGround, degenerate, c1, c2, start, end));
  // (+x) x (+z) = -y.
  ExpectPoint(start.Point, 0, 1, 0);
  ExpectPoint(end.Point, 0, 0, 0);
  EXPECT_EQ(start.CodeA, 2);
  EXPECT_EQ(end.CodeA, 3);
  EXPECT_FALSE(KgmTrianglePlaneSection(side, sidePlane, TKgmPlane{1, 0, 0, 0}, degenerate, c1, c2, start, end));
}

TEST(KgmCoplanarTrianglesOverlap, OverlapTouchAndApart) {
  int u, v;
  bool orientation;
  KgmCoplanarAxes(kGround, u, v, orientation);
  // The dominant axis z is dropped, leaving x and y as 0 and 1. The flag is true for a normal
  // facing +z.
  EXPECT_EQ(u, 0);
  EXPECT_EQ(v, 1);
  EXPECT_TRUE(orientation);
  const TKgmVertex a[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  const TKgmVertex inside[3] = {{0.2, 0.2, 0}, {0.6, 0.2, 0}, {0.2, 0.6, 0}};
  // None of its vertices lies in the first triangle, so a test of these vertices alone would miss
  // the overlap.
  const TKgmVertex across[3] = {{1, -1, 0}, {3, 3, 0}, {-1, 3, 0}};
  const TKgmVertex touching[3] = {{2, 0, 0}, {0, 2, 0}, {2, 2, 0}};  // shares the hypotenuse
  const TKgmVertex apart[3] = {{3, 3, 0}, {4, 3, 0}, {3, 4, 0}};
  EXPECT_TRUE(KgmCoplanarTrianglesOverlap(a, inside, u, v, orientation));
  EXPECT_TRUE(KgmCoplanarTrianglesOverlap(a, across, u, v, orientation));
  EXPECT_FALSE(KgmCoplanarTrianglesOverlap(a, touching, u, v, orientation));
  EXPECT_FALSE(KgmCoplanarTrianglesOverlap(a, apart, u, v, orientation));
  // The same triangles in a plane facing -z: the flag turns the first triangle's edges.
  KgmCoplanarAxes(TKgmPlane{0, 0, -1, 0}, u, v, orientation);
  EXPECT_FALSE(orientation);
  // The first triangle in the order that runs counterclockwise seen from -z, matching the flag.
  // The second triangle keeps its order.
  const TKgmVertex turned[3] = {{0, 0, 0}, {0, 2, 0}, {2, 0, 0}};
  EXPECT_TRUE(KgmCoplanarTrianglesOverlap(turned, inside, u, v, orientation));
  EXPECT_FALSE(KgmCoplanarTrianglesOverlap(turned, apart, u, v, orientation));
}

TEST(KgmBoxesOverlap, TouchingBoxesOverlapAndAGapAboveTheToleranceDoesNot) {
  const double minA[3] = {0, 0, 0}, maxA[3] = {1, 1, 1};
  const double touch[3] = {1, 0, 0}, touchMax[3] = {2, 1, 1};
  const double near[3] = {1 + 5e-8, 0, 0}, nearMax[3] = {2, 1, 1};
  const double gap[3] = {1 + 2e-7, 0, 0}, gapMax[3] = {2, 1, 1};
  EXPECT_TRUE(KgmBoxesOverlap(minA, maxA, touch, touchMax));
  EXPECT_TRUE(KgmBoxesOverlap(minA, maxA, near, nearMax));
  EXPECT_FALSE(KgmBoxesOverlap(minA, maxA, gap, gapMax));
  // Asked both ways round, since the gap has to be seen whichever box comes first.
  EXPECT_FALSE(KgmBoxesOverlap(gap, gapMax, minA, maxA));
}

}  // namespace
}  // namespace kv
