// Contour analysis on contours written straight into the element file: crossings, distances,
// touching lines, points on and along a contour, contact distance and offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_element_boxes.h"
#include "geometry/gps/gps_registers.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv::test {
namespace {

struct Pt {
  double x, y;
};

class GpsAnalysis : public testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    ErrorByte = 0;
    GpsSide = 1;
    GpsPositiv = 1;
    OperandBus.SetArgBase(1);
  }
  void TearDown() override {
    ErrorByte = 0;
    GpsCloseStore();
  }

  // A polyline contour through the points, appended at the high-water mark.
  TGpsContourRef Polyline(std::vector<Pt> pts) {
    GpsWritePos = GpsHighWater;
    const int32_t first = GpsWritePos;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      TGpsElement e{};
      e.X = pts[i].x;
      e.Y = pts[i].y;
      Geo48MakeLineElement(e, pts[i + 1].x, pts[i + 1].y);
      GpsAppendRecord(e);
    }
    Point(pts.back());
    return {1, first, GpsWritePos - 1};
  }
  // A full circle (one arc from and back to the point at angle 0).
  TGpsContourRef Circle(double cx, double cy, double r) {
    GpsWritePos = GpsHighWater;
    const int32_t first = GpsWritePos;
    Arc({cx + std::fabs(r), cy}, cx, cy, r);
    Point({cx + std::fabs(r), cy});
    return {1, first, GpsWritePos - 1};
  }
  void Arc(Pt start, double cx, double cy, double r) {
    TGpsElement e{};
    e.Kind = r > 0 ? 3 : -3;
    e.X = start.x;
    e.Y = start.y;
    e.P1 = cx;
    e.P2 = cy;
    e.P3 = r;
    GpsAppendRecord(e);
  }
  void Point(Pt p) {
    TGpsElement e{};
    e.Kind = 1;
    e.X = p.x;
    e.Y = p.y;
    GpsAppendRecord(e);
  }
  static std::vector<TGpsElement> Appended(int32_t from) {
    return GpsLoadContour(TGpsContourRef{1, from, GpsWritePos - 1});
  }
  static double Length(std::vector<TGpsElement> k) {
    double m = 0;
    for (size_t i = 0; i + 1 < k.size(); ++i) m += Geo48LengthAlongElement(k[i], k[i + 1]);
    return m;
  }
  static int16_t Word2() { return OperandBus.Cells[0].Word(1); }

  // Q: the rectangle (0,0), (6,0), (6,4), (0,4) counter-clockwise.
  TGpsContourRef Q() { return Polyline({{0, 0}, {6, 0}, {6, 4}, {0, 4}, {0, 0}}); }
};

TEST_F(GpsAnalysis, LineCrossingsFollowTheLineAndTheBlockHoldsTheirRecords) {
  const TGpsContourRef q = Q();
  struct Case {
    TGpsLine line;
    Pt first, second;
  } cases[] = {
      {{0, 1, -2}, {0, 2}, {6, 2}},   // towards +x
      {{0, -1, 2}, {6, 2}, {0, 2}},   // towards -x
      {{-1, 0, 3}, {3, 0}, {3, 4}},   // upwards
      {{1, 0, -3}, {3, 4}, {3, 0}},   // downwards
  };
  for (const Case& c : cases) {
    GpsK[1] = q;
    for (int n : {1, 2}) {
      GpsLine[1] = c.line;
      GpsN = n;
      EXPECT_EQ(GpsContourIntersections(nullptr, false), 2);
      ASSERT_EQ(ErrorByte, 0);
      const Pt want = n == 1 ? c.first : c.second;
      EXPECT_NEAR(GpsRes[1], want.x, 1e-9) << c.line.A << " " << c.line.B << " n " << n;
      EXPECT_NEAR(GpsRes[2], want.y, 1e-9);
      EXPECT_EQ(Word2(), 2);
    }
  }
  GpsLine[1] = {0, 1, -2};
  TGpsCrossingBlock all;
  EXPECT_EQ(GpsContourIntersections(&all, true), 2);
  ASSERT_EQ(all.Count, 2);
  ASSERT_EQ(all.Size, 40);
  double xy[4];
  int32_t rec[2];
  std::memcpy(xy, all.Data, sizeof xy);
  std::memcpy(rec, static_cast<char*>(all.Data) + 32, sizeof rec);
  EXPECT_EQ(xy[0], 0);
  EXPECT_EQ(xy[2], 6);
  EXPECT_EQ(rec[0], q.First + 3);
  EXPECT_EQ(rec[1], q.First + 1);
  TQelBlock block{all.Size, all.Data};
  QelBlockFree(block);

  GpsLine[1] = {0, 1, -9};  // misses
  TGpsCrossingBlock none;
  EXPECT_EQ(GpsContourIntersections(&none, true), 0);
  EXPECT_EQ(none.Count, 0);
  EXPECT_EQ(none.Data, nullptr);
  GpsN = 1;
  GpsContourIntersections(nullptr, false);
  EXPECT_EQ(ErrorByte, err::gps::CrossingOutOfRange);
  ErrorByte = 0;
  GpsN = 0;
  GpsContourIntersections(nullptr, false);
  EXPECT_EQ(ErrorByte, err::gps::CrossingOutOfRange);
}

TEST_F(GpsAnalysis, ALineAlongAnElementGivesItsStartAndTheLastEnd) {
  GpsK[1] = Polyline({{0, 0}, {6, 0}, {6, 4}});
  GpsLine[1] = {-1, 0, 6};  // along the last element, upwards
  GpsN = 3;
  EXPECT_EQ(GpsContourIntersections(nullptr, false), 2);  // (6,0) from both elements is one
  EXPECT_EQ(ErrorByte, err::gps::CrossingOutOfRange);
  ErrorByte = 0;
  GpsN = 2;
  GpsContourIntersections(nullptr, false);
  EXPECT_EQ(GpsRes[1], 6);
  EXPECT_EQ(GpsRes[2], 4);
}

TEST_F(GpsAnalysis, CircleCrossingsInContourOrderCarryTheSideOver) {
  GpsK[1] = Q();
  for (int n : {1, 2}) {
    GpsX[1] = 6, GpsY[1] = 2, GpsR[1] = 1;
    GpsSide = 1;
    GpsN = n;
    EXPECT_EQ(GpsContourCircleCrossings(), 2);
    EXPECT_NEAR(GpsRes[1], 6, 1e-9);
    EXPECT_NEAR(GpsRes[2], n == 1 ? 1 : 3, 1e-9);
    EXPECT_EQ(GpsSide, -1);
  }
  // A circle on an arc of the contour: the arc's ends.
  GpsK[1] = Circle(0, 0, 2);
  GpsX[1] = 0, GpsY[1] = 0, GpsR[1] = -2;
  GpsN = 1;
  EXPECT_EQ(GpsContourCircleCrossings(), 1);
  EXPECT_EQ(GpsRes[1], 2);
}

TEST_F(GpsAnalysis, NearestAndFarthestPoints) {
  const TGpsContourRef q = Q();
  struct Case {
    Pt p;
    double nearest, farthest;
    Pt at;
    int element;
  } cases[] = {
      {{3, -1}, 1, std::sqrt(34.0), {3, 0}, 1},
      {{6, 2}, 0, std::sqrt(40.0), {6, 2}, 2},
      {{7, 5}, std::sqrt(2.0), std::sqrt(74.0), {6, 4}, 3},  // a vertex counts for the element it starts
  };
  for (const Case& c : cases) {
    GpsK[1] = q;
    GpsX[1] = c.p.x, GpsY[1] = c.p.y;
    GpsContourPointDistance();
    EXPECT_NEAR(GpsRes[3], c.farthest, 1e-9);
    EXPECT_NEAR(GpsR[3], c.nearest, 1e-9);
    EXPECT_NEAR(GpsX[2], c.at.x, 1e-9);
    EXPECT_NEAR(GpsY[2], c.at.y, 1e-9);
    EXPECT_EQ(GpsN, c.element);
    GpsK[1].Number = -1;
    GpsContourPointDistance();
    EXPECT_NEAR(GpsRes[3], c.nearest, 1e-9);
  }
  // The arc's own nearest point, not a vertex.
  GpsK[1] = Circle(0, 0, 5);
  GpsX[1] = 0, GpsY[1] = 8;
  GpsContourPointDistance();
  EXPECT_NEAR(GpsR[3], 3, 1e-9);
  EXPECT_NEAR(GpsR[2], 13, 1e-9);
}

TEST_F(GpsAnalysis, SupportAndTangentLines) {
  const TGpsContourRef q = Q();
  const double s13 = std::sqrt(13.0);
  struct Case {
    int sign;
    bool fromPoint;
    double angle;
    TGpsLine want;
  } cases[] = {
      {1, false, 0, {0, 1, -4}},
      {-1, false, 0, {0, 1, 0}},
      {1, false, std::numbers::pi / 2, {-1, 0, 0}},
      {1, true, 0, {-2 / s13, 3 / s13, 12 / s13}},
      {-1, true, 0, {2 / s13, 3 / s13, -24 / s13}},
  };
  for (const Case& c : cases) {
    GpsK[1] = q;
    GpsK[1].Number = c.sign;
    GpsA[1] = c.angle;
    GpsX[1] = 9, GpsY[1] = 2;
    GpsContourTangentLine(c.fromPoint);
    ASSERT_EQ(ErrorByte, 0);
    EXPECT_NEAR(GpsRes[1], c.want.A, 1e-6);
    EXPECT_NEAR(GpsRes[2], c.want.B, 1e-6);
    EXPECT_NEAR(GpsRes[3], c.want.C, 1e-6);
  }
  GpsK[1] = q;
  GpsX[1] = 3, GpsY[1] = 2;
  GpsContourTangentLine(true);
  EXPECT_EQ(ErrorByte, err::gps::NotArcOrNoTangent);
  // The arc's own extreme across the direction.
  ErrorByte = 0;
  GpsK[1] = Circle(0, 0, 5);
  GpsA[1] = 0;
  GpsContourTangentLine(false);
  EXPECT_NEAR(GpsRes[3], -5, 1e-9);
}

TEST_F(GpsAnalysis, PointsOnTheContourLengthsAndPieces) {
  const TGpsContourRef q = Q();
  GpsK[1] = q;
  for (auto [p, element] : std::vector<std::pair<Pt, int>>{{{6, 2}, 2}, {{6, 0}, 1}, {{0, 0}, 1}, {{3, 3}, 0}}) {
    GpsContourElementAt(p.x, p.y);
    EXPECT_EQ(GpsN, element) << p.x << " " << p.y;
  }
  for (bool swapped : {false, true}) {
    GpsX[swapped ? 2 : 1] = 6, GpsY[swapped ? 2 : 1] = 2;
    GpsX[swapped ? 1 : 2] = 3, GpsY[swapped ? 1 : 2] = 4;
    GpsContourLengthBetween();
    EXPECT_NEAR(GpsM, 5, 1e-9);
    EXPECT_NEAR(GpsRes[1], 5, 1e-9);
  }
  // Both on one element, the second first: the plain distance.
  GpsX[1] = 5, GpsY[1] = 0, GpsX[2] = 1, GpsY[2] = 0;
  GpsContourLengthBetween();
  EXPECT_NEAR(GpsM, 4, 1e-9);

  GpsWritePos = GpsHighWater;
  int32_t from = GpsWritePos;
  GpsX[1] = 3, GpsY[1] = 4, GpsX[2] = 6, GpsY[2] = 2;
  GpsContourCutBetween();
  std::vector<TGpsElement> cut = Appended(from);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(cut[0].Kind, 2);
  EXPECT_EQ(+cut[0].X, 6);
  EXPECT_EQ(+cut[0].Y, 2);
  EXPECT_EQ(+cut[1].X, 6);
  EXPECT_EQ(+cut[1].Y, 4);
  EXPECT_EQ(cut[2].Kind, 1);
  EXPECT_EQ(+cut[2].X, 3);

  // From a vertex to the closing point: the cut starts with the element beginning there and
  // reaches the contour's end.
  from = GpsWritePos;
  GpsX[1] = 6, GpsY[1] = 4, GpsX[2] = 0, GpsY[2] = 0;
  GpsContourCutBetween();
  cut = Appended(from);
  ASSERT_EQ(cut.size(), 3u);
  EXPECT_EQ(+cut[0].X, 6);
  EXPECT_EQ(+cut[0].Y, 4);
  EXPECT_EQ(+cut[0].P2, -1);  // the top element, towards -x
  EXPECT_EQ(cut[2].Kind, 1);

  from = GpsWritePos;
  GpsX[1] = 3, GpsY[1] = 3;
  GpsContourCutBetween();
  EXPECT_EQ(ErrorByte, err::gps::PointOffContour);
  EXPECT_EQ(GpsWritePos, from);
  ErrorByte = 0;
  GpsContourLengthBetween();
  EXPECT_EQ(ErrorByte, err::gps::PointOffContour);
  EXPECT_EQ(GpsM, 0);
}

TEST_F(GpsAnalysis, PointsAlongTheContour) {
  const TGpsContourRef q = Q();
  struct Case {
    Pt p;
    double m;
    Pt want;
    uint8_t error;
  } cases[] = {
      {{6, 2}, 3, {5, 4}, 0},
      {{6, 2}, -2, {6, 0}, 0},
      {{6, 2}, 0, {6, 2}, 0},
      {{6, 2}, 8.000005, {0, 4}, 0},  // within 1e-5 past a vertex: the vertex
      {{1e-6, 0}, 6, {6, 0}, 0},       // snaps to the start
      {{6, 2}, 100, {0, 0}, err::gps::PointOffContour},
      {{6, 2}, -8, {0, 0}, err::gps::DistanceBeforeStart},
      {{6, 2}, -9, {0, 0}, err::gps::DistanceBeforeStart},
      {{3, 3}, 1, {0, 0}, err::gps::PointOffContour},
  };
  for (const Case& c : cases) {
    ErrorByte = 0;
    GpsK[1] = q;
    GpsX[1] = c.p.x, GpsY[1] = c.p.y;
    GpsM = c.m;
    GpsPointAlongContour();
    EXPECT_EQ(ErrorByte, c.error) << c.m;
    if (c.error != 0) continue;
    EXPECT_NEAR(GpsX[1], c.want.x, 1e-9) << c.m;
    EXPECT_NEAR(GpsY[1], c.want.y, 1e-9) << c.m;
    EXPECT_EQ(GpsM, 0);
  }
  // A closed arc is walked as a full circle, clockwise ones clockwise.
  for (double r : {5.0, -5.0}) {
    ErrorByte = 0;
    GpsK[1] = Circle(0, 0, r);
    GpsX[1] = 5, GpsY[1] = 0;
    GpsM = 5 * std::numbers::pi / 2;
    GpsPointAlongContour();
    ASSERT_EQ(ErrorByte, 0);
    EXPECT_NEAR(GpsX[1], 0, 1e-6);
    EXPECT_NEAR(GpsY[1], r, 1e-6);
  }
}

TEST_F(GpsAnalysis, ContourCrossingsAllSolutionsOnTheBus) {
  const TGpsContourRef q = Q();
  const TGpsContourRef r = Polyline({{4, 1}, {8, 1}, {8, 3}, {4, 3}, {4, 1}});
  const int w0 = 10;
  OperandBus.SetArgBase(w0);
  GpsK[1] = q, GpsK[2] = r;
  GpsN = -1;
  EXPECT_EQ(GpsContourContourIntersections(), 2);
  EXPECT_EQ(GpsRes[1], 6);
  EXPECT_EQ(GpsRes[2], 1);
  EXPECT_EQ(OperandBus.Cells[w0 + 5].Number(), 6);
  EXPECT_EQ(OperandBus.Cells[w0 + 6].Number(), 3);
  EXPECT_EQ(Word2(), 2);
  GpsN = 3;
  GpsContourContourIntersections();
  EXPECT_EQ(ErrorByte, err::gps::CrossingOutOfRange);
  EXPECT_EQ(Word2(), 0);
  ErrorByte = 0;
  GpsN = 0;
  GpsContourContourIntersections();
  EXPECT_EQ(ErrorByte, err::gps::CrossingOutOfRange);

  // Near the bus's end only the points that fit are given back, and word 2 says how many.
  ErrorByte = 0;
  const TGpsContourRef comb = Polyline({{0, 0}, {10, 0}, {10, 1}, {0, 1}});
  GpsK[1] = comb;
  GpsK[2] = Polyline({{1, -1}, {1, 2}, {3, 2}, {3, -1}, {5, -1}, {5, 2}});
  GpsN = -1;
  OperandBus.SetArgBase(BusCells - 14);
  const int32_t count = GpsContourContourIntersections();
  EXPECT_EQ(count, 6);
  EXPECT_EQ(Word2(), 3);  // the first in GpsRes and two on the bus
}

TEST_F(GpsAnalysis, ContourCrossingOrdersOverlapsAndRepeatedVertices) {
  struct Case {
    std::vector<Pt> k1, k2;
    std::vector<Pt> want;
  } cases[] = {
      // Along a right-to-left line the points come by decreasing x.
      {{{10, 0}, {0, 0}}, {{2, -1}, {2, 1}, {7, 1}, {7, -1}}, {{7, 0}, {2, 0}}},
      // Downwards by decreasing y.
      {{{0, 10}, {0, 0}}, {{-1, 2}, {1, 2}, {1, 7}, {-1, 7}}, {{0, 7}, {0, 2}}},
      // Overlapping collinear lines of one orientation: the overlap's ends.
      {{{0, 0}, {10, 0}}, {{4, 0}, {14, 0}}, {{4, 0}, {10, 0}}},
      // Of opposite orientation: nothing.
      {{{0, 0}, {10, 0}}, {{14, 0}, {4, 0}}, {}},
      // A vertex that two pairs report is listed once.
      {{{0, 0}, {10, 0}}, {{5, -2}, {5, 0}, {5, 2}}, {{5, 0}}},
  };
  for (const Case& c : cases) {
    GpsK[1] = Polyline(c.k1);
    GpsK[2] = Polyline(c.k2);
    GpsN = 1;
    ErrorByte = 0;
    const int32_t count = GpsContourContourIntersections();
    ASSERT_EQ(count, static_cast<int32_t>(c.want.size()));
    for (size_t i = 0; i < c.want.size(); ++i) {
      ErrorByte = 0;
      GpsN = static_cast<int32_t>(i) + 1;
      GpsContourContourIntersections();
      EXPECT_NEAR(GpsRes[1], c.want[i].x, 1e-9) << i;
      EXPECT_NEAR(GpsRes[2], c.want[i].y, 1e-9) << i;
    }
  }
  // Arcs against arcs and lines.
  GpsK[1] = Circle(0, 0, 5);
  GpsK[2] = Circle(6, 0, 5);
  GpsN = 1;
  ErrorByte = 0;
  EXPECT_EQ(GpsContourContourIntersections(), 2);
  EXPECT_NEAR(GpsRes[1], 3, 1e-6);
  EXPECT_NEAR(std::fabs(GpsRes[2]), 4, 1e-6);
  GpsK[2] = Polyline({{-10, 3}, {10, 3}});
  EXPECT_EQ(GpsContourContourIntersections(), 2);
}

TEST_F(GpsAnalysis, ManyCrossingsStopAtTheListsEnd) {
  // A zigzag across a line: 5000 crossings, of which the first 4,095 are kept.
  std::vector<Pt> zig;
  for (int i = 0; i <= 5000; ++i) zig.push_back({double(i), i % 2 == 0 ? -1.0 : 1.0});
  GpsK[1] = Polyline({{-1, 0}, {5001, 0}});
  GpsK[2] = Polyline(zig);
  GpsN = kGpsMaxContourCrossings;
  EXPECT_EQ(GpsContourContourIntersections(), kGpsMaxContourCrossings);
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_NEAR(GpsRes[1], 4094.5, 1e-6);
}

TEST_F(GpsAnalysis, LongContoursCrossTheSameOnAFirstQueryAndAgain) {
  // Polygons whose records straddle the element file's read stretches (their boxes are made a
  // stretch at a time), one short enough to be kept whole and one whose records are read
  // again a block at a time as the query wants them, and a square over a vertex just past a
  // stretch boundary: asked as a first query, again, and with the records kept whole by
  // another query, the answers are the same.
  for (int i = 0; i < 37; ++i) Point({0, 0});
  for (const int n : {6000, int{kGpsWholeBoxedRecords} + 3000}) {
    std::vector<Pt> ring;
    for (int i = 0; i <= n; ++i) ring.push_back({100 * std::cos(2 * std::numbers::pi * (i % n) / n), 100 * std::sin(2 * std::numbers::pi * (i % n) / n)});
    const TGpsContourRef poly = Polyline(ring);
    const int near = (poly.First / 4096 + 1) * 4096 - poly.First + 2;  // the vertex starting this element
    ASSERT_LT(near, n);
    const auto square = [&](int v) {
      const Pt c = ring[v];
      return std::vector<Pt>{{c.x - 0.05, c.y - 0.05}, {c.x + 0.05, c.y - 0.05}, {c.x + 0.05, c.y + 0.05}, {c.x - 0.05, c.y + 0.05}, {c.x - 0.05, c.y - 0.05}};
    };
    const TGpsContourRef sq = Polyline(square(near));
    struct TAnswer {
      int32_t count;
      std::vector<Pt> points;
      TGpsLine line;
      int32_t readPos;
    };
    const auto ask = [&] {
      TAnswer a{};
      GpsK[1] = poly, GpsK[2] = sq;
      GpsN = 1;
      a.count = GpsContourContourIntersections();
      a.line = GpsLine[1];
      a.readPos = GpsReadPos;
      for (int32_t i = 1; i <= a.count; ++i) {
        GpsN = i;
        GpsContourContourIntersections();
        a.points.push_back({GpsRes[1], GpsRes[2]});
      }
      return a;
    };
    GpsWriteElement(GpsLoadContour(poly)[0], poly.First);  // the records just written
    const TAnswer first = ask();
    const TAnswer kept = ask();
    GpsContourRecords(poly), GpsContourRecords(sq);
    const TAnswer whole = ask();
    ASSERT_EQ(first.count, 2) << n;  // the two edges through the square
    for (const TAnswer* other : {&kept, &whole}) {
      ASSERT_EQ(other->count, 2) << n;
      for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(first.points[i].x, ring[near].x, 0.06) << n << " " << i;
        EXPECT_NEAR(first.points[i].y, ring[near].y, 0.06) << n << " " << i;
        EXPECT_EQ(first.points[i].x, other->points[i].x) << n << " " << i;
        EXPECT_EQ(first.points[i].y, other->points[i].y) << n << " " << i;
      }
      EXPECT_EQ(first.line.A, other->line.A) << n;
      EXPECT_EQ(first.line.C, other->line.C) << n;
      EXPECT_EQ(other->readPos, sq.Last + 1) << n;
    }
    const TGpsElement last = GpsLoadContour(poly)[n - 1];
    EXPECT_EQ(first.line.C, double(last.P3)) << n;  // the last line of contour 1, as every pair would leave it
    EXPECT_EQ(first.readPos, sq.Last + 1) << n;
  }
}

TEST_F(GpsAnalysis, AContourTooLongToKeepCrossesTheOtherOfItsPair) {
  // A polygon of more records than the queries keep, and a square over one of its vertices:
  // the pair's two contours are read side by side, whichever comes first.
  const int n = int{kGpsKeptRecords} + 16;
  std::vector<Pt> ring;
  ring.reserve(n + 1);
  for (int i = 0; i <= n; ++i) ring.push_back({1000 * std::cos(2 * std::numbers::pi * (i % n) / n), 1000 * std::sin(2 * std::numbers::pi * (i % n) / n)});
  const TGpsContourRef poly = Polyline(ring);
  const Pt c = ring[10];
  const TGpsContourRef sq =
      Polyline({{c.x - 0.001, c.y - 0.001}, {c.x + 0.001, c.y - 0.001}, {c.x + 0.001, c.y + 0.001}, {c.x - 0.001, c.y + 0.001}, {c.x - 0.001, c.y - 0.001}});
  for (const bool longFirst : {true, false, true}) {
    GpsK[1] = longFirst ? poly : sq, GpsK[2] = longFirst ? sq : poly;
    GpsN = 1;
    ASSERT_EQ(GpsContourContourIntersections(), 2) << longFirst;  // the two edges through the square
    EXPECT_NEAR(GpsRes[1], c.x, 0.002) << longFirst;
    EXPECT_NEAR(GpsRes[2], c.y, 0.002) << longFirst;
  }
}

TEST_F(GpsAnalysis, ContoursPastRecord65535CrossAsAnyOthers) {
  GpsHighWater = 70000;
  const TGpsContourRef q = Q();
  const TGpsContourRef r = Polyline({{4, 1}, {8, 1}, {8, 3}, {4, 3}, {4, 1}});
  ASSERT_GT(q.First, 65535);
  GpsK[1] = q, GpsK[2] = r;
  GpsN = 2;
  EXPECT_EQ(GpsContourContourIntersections(), 2);
  EXPECT_EQ(GpsRes[1], 6);
  EXPECT_EQ(GpsRes[2], 3);
}

TEST_F(GpsAnalysis, ContactDistance) {
  const TGpsContourRef q = Q();
  const TGpsContourRef right = Polyline({{9, 1}, {12, 1}, {12, 3}, {9, 3}, {9, 1}});
  const TGpsContourRef crossing = Polyline({{4, 1}, {8, 1}, {8, 3}, {4, 3}, {4, 1}});
  struct Case {
    TGpsContourRef k1, k2;
    double angle, distance;
    uint8_t error;
  } cases[] = {
      {q, right, 0, 3, 0},
      {q, right, std::numbers::pi, 0, err::gps::ContoursNeverTouch},
      {q, right, std::numbers::pi / 2, 0, err::gps::ContoursNeverTouch},
      {q, crossing, 0, 0, err::gps::ContoursIntersect},
      {right, q, std::numbers::pi, 3, 0},
  };
  for (const Case& c : cases) {
    ErrorByte = 0;
    GpsK[1] = c.k1, GpsK[2] = c.k2;
    GpsA[1] = c.angle;
    GpsContourContactDistance();
    EXPECT_EQ(ErrorByte, c.error) << c.angle;
    if (c.error == 0) {
      EXPECT_NEAR(GpsM, c.distance, 1e-9);
    }
  }
  GpsK[1] = q, GpsK[2] = right, GpsA[1] = 0;
  ErrorByte = 0;
  GpsContourContactDistance();
  EXPECT_EQ(GpsX[1], 9);  // on contour 2's facing side

  // A circle moved towards a line touches with its facing point.
  ErrorByte = 0;
  GpsK[1] = Circle(0, 0, 2);
  GpsK[2] = Polyline({{10, -5}, {10, 5}});
  GpsContourContactDistance();
  EXPECT_NEAR(GpsM, 8, 1e-6);
  EXPECT_NEAR(GpsX[1], 10, 1e-6);
  EXPECT_NEAR(GpsY[1], 0, 1e-6);

  // A small circle inside a larger one: R - r + delta, the contact on the large circle.
  ErrorByte = 0;
  GpsK[1] = Circle(1, 0, 2);
  GpsK[2] = Circle(0, 0, 5);
  GpsContourContactDistance();
  ASSERT_EQ(ErrorByte, 0);
  EXPECT_NEAR(GpsM, 5 - 2 + (0 - 1), 1e-6);
  EXPECT_NEAR(GpsX[1], 5, 1e-6);
  // Two facing circles from outside, off the line of centres.
  ErrorByte = 0;
  GpsK[1] = Circle(0, 0, 1);
  GpsK[2] = Circle(10, 1, 1);
  GpsContourContactDistance();
  EXPECT_NEAR(GpsM, 10 - std::sqrt(3.0), 1e-6);
  // The same single circle twice.
  ErrorByte = 0;
  GpsK[1] = GpsK[2] = Circle(0, 0, 1);
  GpsContourContactDistance();
  EXPECT_EQ(ErrorByte, err::gps::ContoursIntersect);
}

TEST_F(GpsAnalysis, OffsetsOfTheRectangle) {
  const TGpsContourRef q = Q();
  const double d = 1 - 0.00012;
  // Outwards: four lines, three corner arcs and the end cap as the fourth.
  GpsK[1] = q;
  GpsM = -1;
  GpsWritePos = GpsHighWater;
  int32_t from = GpsWritePos;
  GpsOffsetContour(false);
  ASSERT_EQ(ErrorByte, 0);
  std::vector<TGpsElement> out = Appended(from);
  ASSERT_EQ(out.size(), 9u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(std::abs(out[i].Kind), i % 2 == 0 ? 2 : 3) << i;
    if (i % 2 == 1) {
      EXPECT_NEAR(+out[i].P3, d, 1e-9);
    }
  }
  EXPECT_NEAR(+out[0].P3, -(-d), 1e-9);  // y = -d: C = d
  EXPECT_EQ(out[8].Kind, 1);
  EXPECT_NEAR(+out[8].X, double(out[0].X), 1e-12);
  EXPECT_NEAR(+out[8].Y, double(out[0].Y), 1e-12);
  EXPECT_NEAR(Length(out), 20 + 2 * std::numbers::pi * d, 1e-6);
  EXPECT_NEAR(GpsM, -d, 1e-9);

  // Inwards: the lines meet at their crossings.
  GpsK[1] = q;
  GpsM = 1;
  from = GpsWritePos = GpsHighWater;
  GpsOffsetContour(false);
  ASSERT_EQ(ErrorByte, 0);
  out = Appended(from);
  ASSERT_EQ(out.size(), 5u);
  const Pt corners[] = {{d, d}, {6 - d, d}, {6 - d, 4 - d}, {d, 4 - d}, {d, d}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(+out[i].X, corners[i].x, 1e-9) << i;
    EXPECT_NEAR(+out[i].Y, corners[i].y, 1e-9) << i;
  }
  EXPECT_NEAR(Length(out), 12.00096, 1e-6);
}

TEST_F(GpsAnalysis, OffsetCornersSmallTurnsAndLoops) {
  const TGpsContourRef bend = Polyline({{0, 0}, {10, 0}, {20, 1}});
  // A slight bend: the offset lines meet at their crossing; with a limit of 3 degrees an arc
  // about the vertex joins them.
  for (bool angle : {false, true}) {
    GpsK[1] = bend;
    GpsM = -1;
    GpsA[1] = 3 * std::numbers::pi / 180;
    const int32_t from = GpsWritePos = GpsHighWater;
    GpsOffsetContour(angle);
    ASSERT_EQ(ErrorByte, 0);
    const std::vector<TGpsElement> out = Appended(from);
    ASSERT_EQ(out.size(), angle ? 4u : 3u);
    if (angle) {
      EXPECT_EQ(std::abs(out[1].Kind), 3);
      EXPECT_EQ(+out[1].P1, 10);
      EXPECT_EQ(+out[1].P2, 0);
    } else {
      TGpsElement a = out[0], b = out[1];
      EXPECT_NEAR(a.P1 * double(b.X) + double(a.P2) * double(b.Y) + double(a.P3), 0, 1e-9);  // the joint is on both lines
      EXPECT_NEAR(+out[1].P1 * double(out[1].X) + double(out[1].P2) * double(out[1].Y) + double(out[1].P3), 0, 1e-9);
    }
    EXPECT_EQ(out.back().Kind, 1);
  }

  // A reversal: the inner corner's offset lines are parallel; the first line stays and a
  // connector joins the second.
  GpsK[1] = Polyline({{0, 0}, {10, 0}, {0, 0.0}});
  GpsM = 1;
  int32_t from = GpsWritePos = GpsHighWater;
  GpsOffsetContour(false);
  ASSERT_EQ(ErrorByte, 0);
  std::vector<TGpsElement> out = Appended(from);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(+out[0].X, 0);
  EXPECT_NEAR(+out[0].Y, 1 - 0.00012, 1e-9);
  EXPECT_EQ(out[1].Word2, -1);
  EXPECT_EQ(+out[1].X, 10);
  EXPECT_NEAR(+out[1].Y, 1 - 0.00012, 1e-9);
  EXPECT_NEAR(+out[2].Y, -(1 - 0.00012), 1e-9);

  // A fillet smaller than the inward offset turns inside out and is cut away: the lines
  // meet at their crossing.
  GpsWritePos = GpsHighWater;
  const int32_t first = GpsWritePos;
  TGpsElement e{};
  Geo48MakeLineElement(e, 9.5, 0);
  GpsAppendRecord(e);
  Arc({9.5, 0}, 9.5, 0.5, 0.5);
  e = TGpsElement{};
  e.X = 10, e.Y = 0.5;
  Geo48MakeLineElement(e, 10, 10);
  GpsAppendRecord(e);
  Point({10, 10});
  GpsK[1] = {1, first, GpsWritePos - 1};
  GpsM = 2;
  from = GpsWritePos = GpsHighWater;
  GpsOffsetContour(false);
  ASSERT_EQ(ErrorByte, 0);
  out = Appended(from);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Kind, 2);
  EXPECT_EQ(out[1].Kind, 2);
  EXPECT_NEAR(+out[1].X, 10 - (2 - 0.00012), 1e-9);
  EXPECT_NEAR(+out[1].Y, 2 - 0.00012, 1e-9);
  EXPECT_EQ(out[2].Kind, 1);

  // A rounded rectangle whose four fillets all turn inside out: every loop goes and the
  // lines meet at their crossings.
  {
    GpsWritePos = GpsHighWater;
    const int32_t start = GpsWritePos;
    const Pt corners[] = {{0.5, 0}, {9.5, 0}, {10, 0.5}, {10, 5.5}, {9.5, 6}, {0.5, 6}, {0, 5.5}, {0, 0.5}};
    const Pt centres[] = {{9.5, 0.5}, {9.5, 5.5}, {0.5, 5.5}, {0.5, 0.5}};
    for (int i = 0; i < 4; ++i) {
      TGpsElement line{};
      line.X = corners[2 * i].x, line.Y = corners[2 * i].y;
      Geo48MakeLineElement(line, corners[2 * i + 1].x, corners[2 * i + 1].y);
      GpsAppendRecord(line);
      Arc(corners[2 * i + 1], centres[i].x, centres[i].y, 0.5);
    }
    Point({0.5, 0});
    GpsK[1] = {1, start, GpsWritePos - 1};
    GpsM = 1;
    from = GpsWritePos = GpsHighWater;
    GpsOffsetContour(false);
    ASSERT_EQ(ErrorByte, 0);
    out = Appended(from);
    const double d = 1 - 0.00012;
    ASSERT_EQ(out.size(), 5u);
    for (const TGpsElement& r : out) EXPECT_NE(r.Word2, -1);
    EXPECT_NEAR(Length(out), 2 * (10 - 2 * d) + 2 * (6 - 2 * d), 1e-6);
  }

  // The same with every side cut into short pieces, so the loops span a few, tens and
  // hundreds of elements: the offset is the same rectangle.
  for (const int pieces : {10, 100, 1000}) {
    GpsWritePos = GpsHighWater;
    const int32_t start = GpsWritePos;
    const Pt corners[] = {{0.5, 0}, {9.5, 0}, {10, 0.5}, {10, 5.5}, {9.5, 6}, {0.5, 6}, {0, 5.5}, {0, 0.5}};
    const Pt centres[] = {{9.5, 0.5}, {9.5, 5.5}, {0.5, 5.5}, {0.5, 0.5}};
    for (int i = 0; i < 4; ++i) {
      const Pt a = corners[2 * i], b = corners[2 * i + 1];
      for (int j = 0; j < pieces; ++j) {
        TGpsElement line{};
        line.X = a.x + (b.x - a.x) * j / pieces, line.Y = a.y + (b.y - a.y) * j / pieces;
        Geo48MakeLineElement(line, a.x + (b.x - a.x) * (j + 1) / pieces, a.y + (b.y - a.y) * (j + 1) / pieces);
        GpsAppendRecord(line);
      }
      Arc(b, centres[i].x, centres[i].y, 0.5);
    }
    Point({0.5, 0});
    GpsK[1] = {1, start, GpsWritePos - 1};
    GpsM = 1;
    from = GpsWritePos = GpsHighWater;
    GpsOffsetContour(false);
    ASSERT_EQ(ErrorByte, 0) << pieces;
    out = Appended(from);
    const double d = 1 - 0.00012;
    for (const TGpsElement& r : out) EXPECT_NE(r.Word2, -1) << pieces;
    EXPECT_NEAR(Length(out), 2 * (10 - 2 * d) + 2 * (6 - 2 * d), 1e-6) << pieces;
    for (const TGpsElement& r : out) {
      EXPECT_GE(double(r.X), d - 1e-6) << pieces;
      EXPECT_LE(double(r.X), 10 - d + 1e-6) << pieces;
      EXPECT_GE(double(r.Y), d - 1e-6) << pieces;
      EXPECT_LE(double(r.Y), 6 - d + 1e-6) << pieces;
    }
  }

  // Nothing left: error 20, nothing written.
  GpsK[1] = {1, first, first};
  from = GpsWritePos = GpsHighWater;
  ErrorByte = 0;
  GpsOffsetContour(false);
  EXPECT_EQ(ErrorByte, err::gps::ContourNotBuilt);
  EXPECT_EQ(GpsWritePos, from);
}

// Queries asked again of the same records: after the records were overwritten, cut off and
// written anew, or stored in a new store, every answer comes from the records as they are.
TEST_F(GpsAnalysis, RepeatedQueriesReadTheRecordsAsTheyAreNow) {
  const TGpsContourRef q = Q();
  const TGpsContourRef r = Polyline({{4, 1}, {8, 1}, {8, 3}, {4, 3}, {4, 1}});
  // Q's records replaced by Q moved down by 10.
  const auto moveQ = [&] {
    const std::vector<Pt> pts = {{0, -10}, {6, -10}, {6, -6}, {0, -6}, {0, -10}};
    for (size_t i = 0; i < pts.size(); ++i) {
      TGpsElement e{};
      e.Kind = 1;
      e.X = pts[i].x;
      e.Y = pts[i].y;
      if (i + 1 < pts.size()) Geo48MakeLineElement(e, pts[i + 1].x, pts[i + 1].y);
      GpsWriteElement(e, q.First + static_cast<int32_t>(i));
    }
  };
  struct TAnswers {
    double Nearest;
    int32_t LineCrossings, ContourCrossings;
  };
  const auto ask = [&] {
    TAnswers a{};
    GpsK[1] = q;
    GpsK[1].Number = -1;
    GpsX[1] = 3, GpsY[1] = -1;
    GpsContourPointDistance();
    a.Nearest = GpsRes[3];
    GpsK[1] = q;
    GpsLine[1] = {0, 1, -2};  // y = 2
    GpsN = 1;
    a.LineCrossings = GpsContourIntersections(nullptr, false);
    GpsK[2] = r;
    a.ContourCrossings = GpsContourContourIntersections();
    ErrorByte = 0;
    return a;
  };
  const auto expect = [&](const TAnswers& a, double nearest, int32_t line, int32_t contour, const char* when) {
    EXPECT_NEAR(a.Nearest, nearest, 1e-9) << when;
    EXPECT_EQ(a.LineCrossings, line) << when;
    EXPECT_EQ(a.ContourCrossings, contour) << when;
  };
  expect(ask(), 1, 2, 2, "first");
  expect(ask(), 1, 2, 2, "again");
  moveQ();
  expect(ask(), 5, 0, 0, "overwritten");
  TruncGpsFile(0);
  ASSERT_EQ(Q().First, q.First);
  ASSERT_EQ(Polyline({{4, 1}, {8, 1}, {8, 3}, {4, 3}, {4, 1}}).First, r.First);
  expect(ask(), 1, 2, 2, "cut off and written anew");
  GpsCloseStore();
  GpsCreateStore();
  Q();
  Polyline({{4, 1}, {8, 1}, {8, 3}, {4, 3}, {4, 1}});
  moveQ();
  expect(ask(), 5, 0, 0, "a new store");
  GpsWritePos = GpsHighWater;
  GpsK[1] = q;
  GpsM = 1;
  GpsOffsetContour(false);  // records appended after both contours leave them as they are
  expect(ask(), 5, 0, 0, "after an append");
}

}  // namespace
}  // namespace kv::test
