#include "cad/base/geo2d_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_table_queries.h"
#include "cad/base/tests/geo2d_fixture.h"

namespace kv::cad {
namespace {

class BuilderTest : public Geo2dTest {
 protected:
  void SetUp() override {
    Geo2dTest::SetUp();
    Geo2dCurrentContour = 0;
    Geo2dLineSense = 1;
    Geo2dVisibleLayers.set();
  }
  // Begins a contour at (x, y) and makes it the current one.
  static int32_t Begin(int32_t ref, double x, double y) {
    int32_t n = 0;
    Geo2dContourBegin(ref, n, x, y);
    Geo2dCurrentContour = n;
    return n;
  }
};

TEST_F(BuilderTest, BeginLineAndArc) {
  const int32_t n = Begin(5, 0, 0);
  EXPECT_EQ(n, 11);
  const TGeo2dContourHead& h = Head(11);
  EXPECT_EQ(h.Head.State, kGeo2dEntryDefined);
  EXPECT_EQ(h.First, 0);
  EXPECT_EQ(h.Last, 0);
  EXPECT_EQ(Geo2dGetRecord(0).Kind, kGeo2dNode);
  EXPECT_EQ(Geo2dContourGetElemRef(-1), 5);

  Geo2dContourAddLine(7, 10, 0);
  Geo2dContourAddArc(8, 10, 5, -5, 10, 10);
  const auto r = Records(11);
  ExpectRecords(r, {{2, 0, 0}, {-3, 10, 0}, {1, 10, 10}});
  EXPECT_EQ(Head(11).Last, 2);
  EXPECT_NEAR(r[0].A, 0, 1e-15);
  EXPECT_NEAR(r[0].B, 1, 1e-15);
  EXPECT_NEAR(r[0].C, 0, 1e-15);
  EXPECT_EQ(r[1].C, -5);
  EXPECT_EQ(Geo2dContourGetElemRef(0), 7);
  EXPECT_EQ(Geo2dContourGetElemRef(1), -8);  // times the sign of the radius
  EXPECT_EQ(Geo2dContourGetElemRef(2), 0);

  // The reference of a line to a referenced point goes to the new end node.
  Geo2dContourAddLineToPoint(9, 0, 10);
  EXPECT_EQ(Geo2dContourGetElemRef(2), 0);
  EXPECT_EQ(Geo2dContourGetElemRef(3), 9);
  // Coincident points leave the line's coefficients and report 7.
  Geo2dContourAddLine(4, 0, 10);
  EXPECT_EQ(Geo2dError, 7);
  EXPECT_EQ(Geo2dGetRecord(3).Kind, kGeo2dLineElem);

  // The next contour takes the next number and the store's next record.
  const int32_t m = Begin(0, 50, 50);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(Head(12).First, 5);
}

TEST_F(BuilderTest, LinesBetweenPointsRefitTheirNeighbour) {
  PutLine(20, 0, 1, 0);    // y = 0, along +x
  PutLine(21, -1, 0, 10);  // x = 10, upwards
  Begin(0, 0, 0);
  Geo2dContourAddLine(20, 8, 0);
  // The next line starts elsewhere: the first line is refitted to end there.
  Geo2dContourAddLineBetween(21, 10, 0, 10, 10);
  auto r = Records(11);
  ExpectRecords(r, {{2, 0, 0}, {2, 10, 0}, {1, 10, 10}});
  EXPECT_EQ(Geo2dContourGetElemRef(0), 20);  // refitted along line 20: sense +1
  EXPECT_EQ(Geo2dLineSense, 1);
  EXPECT_EQ(Geo2dContourGetElemRef(1), 21);
  // A line against its element's direction gets the negated reference.
  EXPECT_EQ(Geo2dContourLineSense(20, 5, 0, 0, 0), -1);
  EXPECT_EQ(Geo2dContourLineSense(20, 0, 0, 5, 0), 1);
  Geo2dContourAddArcBetween(3, 8, 10, 2, 10, 10, 6, 10);
  r = Records(11);
  EXPECT_EQ(r[2].Kind, 3);
  EXPECT_EQ(Geo2dContourGetElemRef(2), 3);
  // Without a current contour the appends do nothing.
  Geo2dCurrentContour = 99;
  Geo2dContourAddLine(1, 5, 5);
  EXPECT_EQ(Records(11).size(), 4u);
}

TEST_F(BuilderTest, KindCodes) {
  const int pairs[][2] = {{1, 7}, {2, 8}, {3, 9}, {12, 10}};
  for (const auto& p : pairs) {
    EXPECT_EQ(Geo2dElemTypeToKind(p[0]), p[1]);
    EXPECT_EQ(Geo2dKindToElemType(p[1]), p[0]);
  }
  EXPECT_EQ(Geo2dElemTypeToKind(4), 0);
  EXPECT_EQ(Geo2dKindToElemType(11), 0);
}

TEST_F(BuilderTest, GeometryExtents) {
  double x0, y0, x1, y1;
  bool empty = false;
  Geo2dGeometryExtents(x0, y0, x1, y1, 0, empty, -1);
  EXPECT_TRUE(empty);
  EXPECT_EQ(x0, -100);
  EXPECT_EQ(y1, 100);
  PutPoint(11, 5, 7);
  Geo2dGeometryExtents(x0, y0, x1, y1, 0, empty, -1);
  EXPECT_FALSE(empty);
  EXPECT_EQ(x0, -95);
  EXPECT_EQ(y0, -93);
  EXPECT_EQ(x1, 105);
  EXPECT_EQ(y1, 107);
  // Another key, or a layer that is not shown, has nothing.
  Geo2dGeometryExtents(x0, y0, x1, y1, 1, empty, -1);
  EXPECT_TRUE(empty);
  Geo2dVisibleLayers.reset(0);
  Geo2dGeometryExtents(x0, y0, x1, y1, 0, empty, -1);
  EXPECT_TRUE(empty);
  Geo2dGeometryExtents(x0, y0, x1, y1, 0, empty, 0);
  EXPECT_FALSE(empty);
  Geo2dVisibleLayers.set();

  // A quarter arc counter-clockwise adds its ends only; clockwise the long way also (-10, 0)
  // and (0, -10).
  for (double r : {10.0, -10.0}) {
    SCOPED_TRACE(r);
    FreeGeometryTables();
    CreateGeometryTables(dir_.path());
    Begin(0, 10, 0);
    Geo2dContourAddArc(0, 0, 0, r, 0, 10);
    Geo2dGeometryExtents(x0, y0, x1, y1, 0, empty, -1);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(x0, r > 0 ? 0 : -10);
    EXPECT_EQ(y0, r > 0 ? 0 : -10);
  }
  // Lines add the foot from the box centre; circles their box.
  PutLine(11, 0, 1, -20);
  PutCircle(12, 0, 0, 1);
  Geo2dGeometryExtents(x0, y0, x1, y1, 0, empty, -1);
  EXPECT_EQ(y1, 20);
}

TEST_F(BuilderTest, NearestElementAndNode) {
  // Two contours, a segment at y = 0 and one at y = 2 (the second later), equally far from
  // (5, 1).
  Begin(0, 0, 0);
  Geo2dContourAddLine(0, 10, 0);
  Begin(0, 0, 2);
  Geo2dContourAddLine(0, 10, 2);
  Geo2dContourAddArc(0, 10, 4, 2, 10, 6);
  int32_t contour = 0, record = 0, kind = 0;
  double line[3] = {}, arc[3] = {}, dist = 0;
  Geo2dContourFindNearest(0, contour, record, 5, 1, kind, line, arc, dist, Geo2dVisibleLayers);
  EXPECT_EQ(contour, 12);
  EXPECT_EQ(record, 2);
  EXPECT_EQ(kind, 2);
  EXPECT_NEAR(dist, 1, 1e-12);
  EXPECT_NEAR(line[1], 1, 1e-12);
  Geo2dContourFindNearest(0, contour, record, 13, 4, kind, line, arc, dist, Geo2dVisibleLayers);
  EXPECT_EQ(kind, 3);
  EXPECT_NEAR(dist, 1, 1e-12);
  EXPECT_EQ(arc[2], 2);
  Geo2dContourFindNearest(1, contour, record, 5, 1, kind, line, arc, dist, Geo2dVisibleLayers);
  EXPECT_EQ(contour, -1);
  EXPECT_EQ(dist, 1.7e308);

  // Record points: ties go to the first found.
  int32_t index = 0;
  double x = 0, y = 0;
  Geo2dContourNearestNode(0, 0, contour, 5, 1, index, x, y, dist);
  EXPECT_EQ(contour, 11);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(x, 0);
  EXPECT_NEAR(dist, std::sqrt(26.0), 1e-12);
  Geo2dContourNearestNodeOf(12, index, x, 9, 5, y, dist);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(y, 6);
  Geo2dContourNearestNodeOf(40, index, x, 9, 5, y, dist);
  EXPECT_EQ(index, -1);
}

TEST_F(BuilderTest, SignedDistance) {
  Begin(0, 0, 0);
  Geo2dContourAddLine(0, 10, 0);
  Geo2dContourAddArc(0, 10, 5, 5, 10, 10);
  EXPECT_NEAR(Geo2dContourSignedDistance(11, 5, 3), 3, 1e-12);
  EXPECT_NEAR(Geo2dContourSignedDistance(11, 5, -3), -3, 1e-12);
  EXPECT_NEAR(Geo2dContourSignedDistance(11, 12, 5), 3, 1e-12);    // inside the arc
  EXPECT_NEAR(Geo2dContourSignedDistance(11, 17, 5), -2, 1e-12);   // outside
  EXPECT_EQ(Geo2dContourSignedDistance(30, 5, 3), 0);
}

}  // namespace
}  // namespace kv::cad
