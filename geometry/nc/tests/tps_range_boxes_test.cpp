// Extent boxes of element ranges (plain and turned, arcs by their extreme points on their side
// of the chord, full circles), the disjointness and overlap tests, the segment test, the
// exported adapters, and the element file's read position left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/vma.h"
#include "geometry/nc/tps_exports.h"
#include "geometry/nc/tps_range_boxes.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

// Each test gets a new element store, and the records are addressed by number in that one shared
// store, so every test can start writing at record 1 again.
class TpsRangeBoxes : public ::testing::Test {
 protected:
  void SetUp() override { GpsCreateStore(); }
  void TearDown() override { GpsCloseStore(); }
  // Records from `first` on.
  static int32_t Put(int32_t first, const std::vector<TGpsElement>& run) {
    // Gives back the number of the last record written, ready to serve as the end of a range:
    // three elements put at 1 take records 1 to 3 and return 3. An empty run would return first -
    // 1.
    int32_t at = first;
    for (const TGpsElement& e : run) GpsWriteElement(e, at++);
    return at - 1;
  }
  // A record holds only its start point; the point where it ends is the start of the next record.
  // A path therefore needs a closing End record, or its last vertex is lost.
  static TGpsElement Line(double x, double y) { return {2, 0, x, y, 0, 0, 0}; }
  static TGpsElement End(double x, double y) { return {1, 0, x, y, 0, 0, 0}; }
  static TGpsElement Arc(int16_t kind, double x, double y, double cx, double cy, double r) {
    return {kind, 0, x, y, cx, cy, r};
  }
};

void ExpectBox(const TTpsBox& b, double minX, double minY, double maxX, double maxY, const char* what) {
  EXPECT_NEAR(b.MinX, minX, 1e-12) << what;
  EXPECT_NEAR(b.MinY, minY, 1e-12) << what;
  EXPECT_NEAR(b.MaxX, maxX, 1e-12) << what;
  EXPECT_NEAR(b.MaxY, maxY, 1e-12) << what;
}

TEST_F(TpsRangeBoxes, TwoLinesGiveTheBoxOfTheirVertices) {
  // The greatest x comes from the middle vertex (4, 1) and the greatest y from the closing one (2,
  // 5), so leaving out either would shrink the box.
  const int32_t last = Put(1, {Line(0, 0), Line(4, 1), End(2, 5)});
  ExpectBox(TpsElementRangeBox(1, last), 0, 0, 4, 5, "two lines");
}

TEST_F(TpsRangeBoxes, ArcsAddTheExtremePointsOnTheirSide) {
  // Kind 3 runs counter-clockwise and -3 clockwise. From (1, 0) to (0, 1) the short way passes no
  // further extreme point, while the long way goes through (0, -1) and (-1, 0).
  Put(1, {Arc(3, 1, 0, 0, 0, 1), End(0, 1)});
  ExpectBox(TpsElementRangeBox(1, 2), 0, 0, 1, 1, "counter-clockwise quarter");
  Put(3, {Arc(-3, 1, 0, 0, 0, 1), End(0, 1)});
  ExpectBox(TpsElementRangeBox(3, 4), -1, -1, 1, 1, "clockwise three quarters");
}

TEST_F(TpsRangeBoxes, OneRecordIsItsStartPointAndAFullCircleItsSquare) {
  Put(1, {Line(3, 4), End(9, 9)});
  // A range of one record has no successor to close it, so End(9, 9) must not widen the box.
  ExpectBox(TpsElementRangeBox(1, 1), 3, 4, 3, 4, "k .. k");
  ExpectBox(TpsElementRangeBox(2, 1), 9, 9, 9, 9, "last before first: the start of first");
  // Start and end lie only 0.000001 apart and count as the same point, which makes a full circle
  // of the arc. About (5, 2) with the radius taken as 2, x runs from 3 to 7 and y from 0 to 4.
  Put(3, {Arc(3, 7, 2, 5, 2, -2), End(7, 2.000001)});
  ExpectBox(TpsElementRangeBox(3, 4), 3, 0, 7, 4, "a full circle, the radius stored negative");
  // Turned by 90 degrees: about the mapped centre (-2, 5).
  ExpectBox(TpsElementRangeBoxRotated(3, 4, 0, 1), -4, 3, 0, 7, "turned full circle");
}

TEST_F(TpsRangeBoxes, TheTurnedBoxMapsPointsAndCentres) {
  // The clockwise three quarters turned by 90 degrees: its box turned.
  Put(1, {Arc(-3, 1, 0, 0, 0, 1), End(0, 1), Line(5, 5), End(6, 5)});
  ExpectBox(TpsElementRangeBoxRotated(1, 2, 0, 1), -1, -1, 1, 1, "symmetric");
  // The last two arguments are cosine and sine, and (x, y) goes to (xc - ys, xs + yc). So (5, 5)
  // becomes (-5, 5) and (6, 5) becomes (-5, 6); a turn the other way would give positive x.
  ExpectBox(TpsElementRangeBoxRotated(3, 4, 0, 1), -5, 5, -5, 6, "a line turned");
  const double c = std::cos(0.3), s = std::sin(0.3);
  const TTpsBox b = TpsElementRangeBoxRotated(3, 4, c, s);
  EXPECT_NEAR(b.MinX, 5 * c - 5 * s, 1e-12) << "the turned start";
  EXPECT_NEAR(b.MaxX, 6 * c - 5 * s, 1e-12) << "the turned end";
  EXPECT_NEAR(b.MinY, 5 * s + 5 * c, 1e-12);
}

TEST_F(TpsRangeBoxes, DisjointOverlappingAndTouching) {
  const TTpsBox a{0, 0, 1, 1}, edge{1, 0, 2, 1}, apart{1.5, 0, 2, 1};
  // Closed boxes: the common border x = 1 is enough to keep them from being disjoint, whereas the
  // gap from 1 to 1.5 separates them.
  EXPECT_FALSE(TpsBoxesDisjoint(a, edge)) << "a shared edge";
  EXPECT_TRUE(TpsBoxesDisjoint(a, apart));
  Put(1, {Line(0, 0), End(1, 1)});
  Put(3, {Line(1, 1), End(2, 3)});
  Put(5, {Line(3, 3), End(4, 4)});
  EXPECT_TRUE(TpsRangeBoxesOverlap(1, 2, 3, 4)) << "touching at one point";
  EXPECT_FALSE(TpsRangeBoxesOverlap(1, 2, 5, 6));
}

TEST_F(TpsRangeBoxes, SegmentsAgainstABox) {
  const TTpsBox box{0, 0, 2, 2};
  EXPECT_TRUE(TpsSegmentTouchesBox(box, -1, 1, 0, 1)) << "ending on an edge";
  EXPECT_TRUE(TpsSegmentTouchesBox(box, 1, 1, 5, 5)) << "an end inside";
  // Neither end lies in the box here or in the next cases, so testing the ends alone would miss
  // them.
  EXPECT_TRUE(TpsSegmentTouchesBox(box, -1, 1, 3, 1)) << "straight across";
  EXPECT_TRUE(TpsSegmentTouchesBox(box, 1, -1, 1, 3)) << "straight across upwards";
  EXPECT_TRUE(TpsSegmentTouchesBox(box, -1, 3, 3, -1)) << "diagonally across";
  EXPECT_TRUE(TpsSegmentTouchesBox(box, 1, 3, 3, 1)) << "through the corner (2, 2)";
  // The segment lies on x + y = 4.5 and the nearest corner (2, 2) has the sum 4. Comparing
  // bounding boxes alone would wrongly report a touch.
  EXPECT_FALSE(TpsSegmentTouchesBox(box, 1, 3.5, 3.5, 1)) << "its box overlaps, its line misses";
  EXPECT_FALSE(TpsSegmentTouchesBox(box, 3, 3, 4, 5)) << "apart";
}

TEST_F(TpsRangeBoxes, TheElementFilesReadPositionStaysWhereItWas) {
  std::vector<TGpsElement> run;
  for (int i = 0; i < 200; ++i) run.push_back(Line(i, i % 7));
  run.push_back(End(200, 0));
  const int32_t last = Put(1, run);
  TGpsElement e{};
  // Puts the reading somewhere known inside the run, so that a range walk which moved it and did
  // not put it back would show.
  GpsReadElement(e, 5);
  const int32_t position = GpsReadPos;
  const int32_t cursor = GpsStore()->Cursor;
  ExpectBox(TpsElementRangeBox(1, last), 0, 0, 200, 6, "a long run");
  EXPECT_EQ(GpsReadPos, position);
  EXPECT_EQ(GpsStore()->Cursor, cursor);
}

TEST_F(TpsRangeBoxes, TheExportedAdapters) {
  Put(1, {Arc(-3, 1, 0, 0, 0, 1), End(0, 1)});
  double lo[2] = {}, hi[2] = {};
  ::TpsElementRangeBox(1, 2, lo, hi);
  EXPECT_EQ(lo[0], -1);
  EXPECT_EQ(lo[1], -1);
  EXPECT_EQ(hi[0], 1);
  EXPECT_EQ(hi[1], 1);
  ::TpsElementRangeRotated(1, 2, lo, hi, 0, 1);
  EXPECT_NEAR(lo[0], -1, 1e-12);
  EXPECT_NEAR(hi[1], 1, 1e-12);
  // The adapter answers 1 or 0. Pairs such as 1, 0 and 2, 1 come with the larger bound first, so
  // they have to be ordered before they are compared.
  EXPECT_EQ(::TpsBoxesOverlap(1, 0, 0, 1, 2, 1, 1, 0), 1) << "bounds in either order; touching";
  EXPECT_EQ(::TpsBoxesOverlap(0, 1, 0, 1, 3, 2, 0, 1), 0);
}

}  // namespace
}  // namespace kv
