// The element-file bridges: contours written as line and arc records closed by their end
// record, contours of the file re-approximated, point chains, and failures that leave the write
// position where the call began.
#include "geometry/curves/element_bridges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

// A packed record's field by value.
template <class T>
T Copy(T v) {
  // EXPECT_EQ binds its arguments by reference, and a field of a packed record may not be aligned
  // for that. Passing it by value reads the field first and hands on an ordinary temporary.
  return v;
}

class Bridges : public testing::Test {
 protected:
  // Each test gets a new store, whose first free position is 1. The absolute positions expected in
  // the tests depend on this.
  void SetUp() override { GpsCreateStore(); }
  void TearDown() override { GpsCloseStore(); }
  static std::vector<TGpsElement> Records(int32_t first, int32_t last) {
    // Both ends are inclusive, so Records(1, 2) reads two records. The clamp to 0 keeps a range
    // with last below first from turning into a huge unsigned size.
    std::vector<TGpsElement> out(static_cast<size_t>(std::max(0, last - first + 1)));
    if (!out.empty()) GpsReadElements(out.data(), first, static_cast<int32_t>(out.size()));
    return out;
  }
  static T2DPointArray HalfCircle(double cx, double cy, double r, int n, double sweep = KtPi) {
    T2DPointArray pts;
    // Gives n + 1 points starting at angle 0, that is at (cx + r, cy). A negative sweep runs
    // clockwise.
    for (int i = 0; i <= n; ++i) pts.push_back({cx + r * std::cos(sweep * i / n), cy + r * std::sin(sweep * i / n)});
    return pts;
  }
};

TEST_F(Bridges, TwoPointsAreOneLineRecordAndTheEndRecord) {
  ASSERT_TRUE(PointsToElements({{1, 2}, {4, 6}}, 0.01, 1000, 0.01));
  // The write position is the next free one: the line took 1 and the end record 2.
  ASSERT_EQ(GpsWritePos, 3);
  const std::vector<TGpsElement> r = Records(1, 2);
  EXPECT_EQ(r[0].Kind, 2);
  EXPECT_EQ(r[0].Word2, 0);
  EXPECT_NEAR(Copy(r[0].X), 1, 1e-6);
  EXPECT_NEAR(Copy(r[0].Y), 2, 1e-6);
  // The normalised line through the points: A x + B y + C = 0 at both ends.
  EXPECT_NEAR(std::hypot(Copy(r[0].P1), Copy(r[0].P2)), 1, 1e-12);
  // The direction from (1, 2) to (4, 6) is (0.6, 0.8), so the line is 0.8 x - 0.6 y + 0.4 = 0 or
  // the same with all signs turned. Testing both ends by substitution accepts either sign.
  EXPECT_NEAR(r[0].P1 * 1 + r[0].P2 * 2 + r[0].P3, 0, 1e-6);
  EXPECT_NEAR(r[0].P1 * 4 + r[0].P2 * 6 + r[0].P3, 0, 1e-6);
  EXPECT_EQ(r[1].Kind, 1);
  EXPECT_NEAR(Copy(r[1].X), 4, 1e-6);
  EXPECT_NEAR(Copy(r[1].Y), 6, 1e-6);
  EXPECT_EQ(Copy(r[1].P1), 0);
  EXPECT_EQ(Copy(r[1].P3), 0);
}

TEST_F(Bridges, PointsAlongAHalfCircleAreOneArcRecordOfTheTurnsKind) {
  for (const double sweep : {KtPi, -KtPi}) {
    // The second pass appends behind the first pass's records in the same store, so the start of
    // its own records has to be remembered.
    const int32_t first = GpsWritePos;
    ASSERT_TRUE(PointsToElements(HalfCircle(3, -1, 8, 48, sweep), 0.01, 1000, 0.01));
    const std::vector<TGpsElement> r = Records(first, GpsWritePos - 1);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Kind, sweep > 0 ? 3 : -3);
    EXPECT_NEAR(Copy(r[0].X), 11, 1e-5);
    EXPECT_NEAR(Copy(r[0].Y), -1, 1e-5);
    EXPECT_NEAR(Copy(r[0].P1), 3, 0.01);
    EXPECT_NEAR(Copy(r[0].P2), -1, 0.01);
    // P1 and P2 hold the centre and P3 the radius, signed like the kind: positive for a
    // counter-clockwise arc, negative for a clockwise one.
    EXPECT_NEAR(Copy(r[0].P3), sweep > 0 ? 8 : -8, 0.01);
    EXPECT_EQ(r[1].Kind, 1);
    EXPECT_NEAR(Copy(r[1].X), -5, 1e-5);
  }
}

TEST_F(Bridges, AFullCircleIsTwoArcRecords) {
  T2DPointArray pts = HalfCircle(0, 0, 5, 80, 2 * KtPi);
  ASSERT_TRUE(PointsToElements(pts, 0.01, 1000, 0.01));
  const std::vector<TGpsElement> r = Records(1, GpsWritePos - 1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Kind, 3);
  EXPECT_EQ(r[1].Kind, 3);
  EXPECT_NEAR(Copy(r[1].X), -5, 1e-4) << "the second half starts opposite the first";
  EXPECT_EQ(r[2].Kind, 1);
  EXPECT_NEAR(Copy(r[2].X), 5, 1e-5);
}

TEST_F(Bridges, NothingToWriteWritesNothing) {
  EXPECT_TRUE(TechCurveToElements(nullptr, 0.01, 1000, 0.01));
  Owned<TKTIntCurve> empty(new TKTIntCurve(2));
  EXPECT_TRUE(TechCurveToElements(empty.get(), 0.01, 1000, 0.01));
  EXPECT_TRUE(PointsToElements({}, 0.01, 1000, 0.01));
  EXPECT_TRUE(PointsToElements({{1, 1}}, 0.01, 1000, 0.01));
  // Not even an end record is written when there is no step, and the calls still report success.
  EXPECT_EQ(GpsWritePos, 1);
  // Repeated points write no step of their own.
  ASSERT_TRUE(PointsToElements({{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 3}}, 0.01, 1000, 0.01));
  const std::vector<TGpsElement> r = Records(1, GpsWritePos - 1);
  // The five points hold only two steps of any length, giving two lines and the end record.
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Kind, 2);
  EXPECT_EQ(r[1].Kind, 2);
  EXPECT_NEAR(Copy(r[1].X), 2, 1e-6);
  EXPECT_EQ(r[2].Kind, 1);
}

TEST_F(Bridges, AContourOfLinesAndArcsComesBackAsTheSameLinesAndArcs) {
  // From (0, 0) right to (10, 0), a counter-clockwise half circle about (10, 5) to (10, 10), a
  // line back to (0, 10), a clockwise quarter about (0, 5)... closed at the start.
  const std::vector<TGpsElement> contour{{2, 0, 0, 0, 0, 0, 0},
                                         {3, 0, 10, 0, 10, 5, 5},
                                         {2, 0, 10, 10, 0, 0, 0},
                                         {-3, 0, 0, 10, 0, 5, -5},
                                         {1, 0, 0, 0, 0, 0, 0}};
  GpsWriteElements(contour.data(), 1, 5);
  ASSERT_EQ(GpsWritePos, 6);
  // Reads records 1 to 5 and appends its output from 6 on, leaving the input in place for the
  // comparison.
  ASSERT_TRUE(ElementsToElements(1, 5, 0.01, 1000, 0.01));
  const std::vector<TGpsElement> r = Records(6, GpsWritePos - 1);
  ASSERT_EQ(r.size(), contour.size());
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i].Kind, contour[i].Kind) << i;
    EXPECT_NEAR(Copy(r[i].X), Copy(contour[i].X), 0.01) << i;
    EXPECT_NEAR(Copy(r[i].Y), Copy(contour[i].Y), 0.01) << i;
    // Only arcs have their parameters compared: the input's line records carry zeros there, while
    // written lines carry their normalised equation.
    if (std::abs(r[i].Kind) == 3) {
      EXPECT_NEAR(Copy(r[i].P1), Copy(contour[i].P1), 0.01) << i;
      EXPECT_NEAR(Copy(r[i].P2), Copy(contour[i].P2), 0.01) << i;
      EXPECT_NEAR(Copy(r[i].P3), Copy(contour[i].P3), 0.01) << i;
    }
  }
}

TEST_F(Bridges, AnArcRecordThatEndsWhereItStartsIsAFullCircle) {
  // A record stores just its start point; its end is the start of the next record. Here both are
  // (4, 0), which must be read as a whole turn and not as an arc of no length.
  const std::vector<TGpsElement> circle{{3, 0, 4, 0, 0, 0, 4}, {1, 0, 4, 0, 0, 0, 0}};
  GpsWriteElements(circle.data(), 1, 2);
  ASSERT_TRUE(ElementsToElements(1, 2, 0.01, 1000, 0.01));
  const std::vector<TGpsElement> r = Records(3, GpsWritePos - 1);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].Kind, 3);
  EXPECT_EQ(r[1].Kind, 3);
  EXPECT_NEAR(Copy(r[1].X), -4, 0.01);
  EXPECT_NEAR(Copy(r[0].P3), 4, 0.01);
  EXPECT_EQ(r[2].Kind, 1);
}

TEST_F(Bridges, AFailureLeavesTheWritePositionWhereTheCallBegan) {
  // Puts two records in the store first, so that the failing call begins somewhere other than
  // position 1.
  ASSERT_TRUE(PointsToElements({{0, 0}, {1, 0}}, 0.01, 1000, 0.01));
  const int32_t before = GpsWritePos;
  // An arc record whose radius cannot join its ends.
  const std::vector<TGpsElement> bad{{2, 0, 0, 0, 0, 0, 0}, {3, 0, 5, 0, 5, 0.5, 0.5}, {1, 0, 20, 0, 0, 0, 0}};
  GpsWriteElements(bad.data(), before, 3);
  // Taken after the test has stored its own three records: those stay, and only what the failing
  // call may have written has to be withdrawn.
  const int32_t afterBad = GpsWritePos;
  EXPECT_FALSE(ElementsToElements(before, before + 2, 0.01, 1000, 0.01));
  EXPECT_EQ(GpsWritePos, afterBad);
  // A record kind that is no contour's.
  const std::vector<TGpsElement> odd{{2, 0, 0, 0, 0, 0, 0}, {7, 0, 5, 0, 0, 0, 0}, {1, 0, 9, 0, 0, 0, 0}};
  GpsWriteElements(odd.data(), afterBad, 3);
  const int32_t afterOdd = GpsWritePos;
  EXPECT_FALSE(ElementsToElements(afterBad, afterBad + 2, 0.01, 1000, 0.01));
  EXPECT_EQ(GpsWritePos, afterOdd);
  // Without a store nothing can be written: the call fails and the position stays.
  GpsCloseStore();
  // Read after closing, so that the comparison covers the failing call alone and not what closing
  // does to the position.
  const int32_t closed = GpsWritePos;
  EXPECT_FALSE(PointsToElements({{0, 0}, {1, 0}, {1, 1}}, 0.01, 1000, 0.01));
  EXPECT_EQ(GpsWritePos, closed);
  // TearDown closes a store after every test, so one is opened again for it.
  GpsCreateStore();
}

TEST_F(Bridges, TheExportsByTheirNames) {
  // The coordinates are flat x, y pairs; the 2 passed below counts points, not numbers.
  const double xy[] = {0, 0, 3, 4};
  EXPECT_EQ(PointsToGps(xy, 2, 0.01, 1000, 0.01), 1);
  EXPECT_EQ(GpsWritePos, 3);
  EXPECT_EQ(GpsToCurveToGps(1, 2, 0.01, 1000, 0.01), 1);
  const std::vector<TGpsElement> r = Records(3, GpsWritePos - 1);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Kind, 2);
  EXPECT_NEAR(Copy(r[1].X), 3, 1e-6);
  Owned<TKTIntCurve> line = Polyline({{0, 0}, {1, 1}});
  EXPECT_EQ(CurveToGps(line.get(), 0.01, 1000, 0.01), 1);
  // Each of the three calls appends a line and an end record: 1 and 2, 3 and 4, 5 and 6, which
  // leaves 7 free.
  EXPECT_EQ(GpsWritePos, 7);
}

}  // namespace
}  // namespace kv::test
