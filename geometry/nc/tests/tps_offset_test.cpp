// The working contour: the copy at no distance, corner links outside and cut corners inside, an
// arc offset past its centre, the open pocketing contour closed in the element file, contours
// measured against GEOS (the distance of every point, the area of the region, no crossing), the
// contour that comes apart, and the errors.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_state.h"
#include "platform/scripted_input.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

struct TOffsetPt {
  double X, Y;
};

TGpsElement OffsetRunLine(double x, double y) { return {2, 0, x, y, 0, 0, 0}; }
TGpsElement OffsetEnd(double x, double y) { return {1, 0, x, y, 0, 0, 0}; }
TGpsElement OffsetArc(int16_t kind, double x, double y, double cx, double cy, double r) { return {kind, 0, x, y, cx, cy, r}; }

// A closed polygon of lines as records 1 .. n + 1.
std::vector<TGpsElement> Polygon(const std::vector<TOffsetPt>& p) {
  std::vector<TGpsElement> run;
  for (const TOffsetPt& v : p) run.push_back(OffsetRunLine(v.X, v.Y));
  run.push_back(OffsetEnd(p.front().X, p.front().Y));
  return run;
}

// Points along element i of a contour (records i and i + 1), its ends included.
std::vector<TOffsetPt> Sample(const std::vector<TGpsElement>& w, size_t i, int steps) {
  const TGpsElement& a = w[i];
  const TGpsElement& b = w[i + 1];
  std::vector<TOffsetPt> out;
  if (std::abs(a.Kind) != 3) {
    for (int k = 0; k <= steps; ++k) {
      const double t = static_cast<double>(k) / steps;
      out.push_back({a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)});
    }
    return out;
  }
  const double r = std::abs(a.P3), dir = a.Kind > 0 ? 1 : -1;
  const double a0 = std::atan2(a.Y - a.P2, a.X - a.P1);
  double sweep = std::atan2(b.Y - a.P2, b.X - a.P1) - a0;
  while (dir * sweep <= 0) sweep += dir * 2 * std::numbers::pi;
  for (int k = 0; k <= steps; ++k) {
    const double t = a0 + sweep * k / steps;
    out.push_back({a.P1 + r * std::cos(t), a.P2 + r * std::sin(t)});
  }
  return out;
}

// The area a closed run of the working contour encloses (counter-clockwise positive): the
// polygon of its vertices and the segment of every arc.
double RunArea(const std::vector<TGpsElement>& w, size_t from, size_t to) {
  double area = 0;
  for (size_t i = from; i < to; ++i) {
    const TGpsElement& a = w[i];
    const TGpsElement& b = w[i + 1];
    area += (a.X * b.Y - b.X * a.Y) / 2;
    if (std::abs(a.Kind) == 3) {
      const double r = std::abs(a.P3);
      double sweep = std::atan2(b.Y - a.P2, b.X - a.P1) - std::atan2(a.Y - a.P2, a.X - a.P1);
      const double dir = a.Kind > 0 ? 1 : -1;
      while (dir * sweep <= 0) sweep += dir * 2 * std::numbers::pi;
      area += r * r * (sweep - std::sin(sweep)) / 2;
    }
  }
  return area;
}

class TpsOffset : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    TpsResetState();
    geos = GEOS_init_r();
  }
  void TearDown() override {
    GEOS_finish_r(geos);
    platform::SetScriptedInput("");
    GpsCloseStore();
  }
  static int32_t Put(const std::vector<TGpsElement>& run) {
    int32_t at = 1;
    for (const TGpsElement& e : run) GpsWriteElement(e, at++);
    return at - 1;
  }
  // The offset of the whole contour; the error byte.
  static int Offset(const std::vector<TGpsElement>& run, double d) {
    ErrorByte = 0;
    const int32_t last = Put(run);
    TpsOffsetContour(1, last, d);
    return ErrorByte;
  }
  GEOSGeometry* LineString(const std::vector<TOffsetPt>& p) const {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(p.size()), 2);
    for (size_t i = 0; i < p.size(); ++i) GEOSCoordSeq_setXY_r(geos, seq, static_cast<unsigned>(i), p[i].X, p[i].Y);
    return GEOSGeom_createLineString_r(geos, seq);
  }
  GEOSContextHandle_t geos = nullptr;
};

TEST_F(TpsOffset, AtNoDistanceTheContourIsCopied) {
  const std::vector<TGpsElement> run{OffsetRunLine(0, 0), OffsetArc(3, 5, 0, 5, 3, 3), OffsetRunLine(8, 3), OffsetEnd(8, 9)};
  ASSERT_EQ(Offset(run, 0), 0);
  const std::vector<TGpsElement>& w = Tps().WorkingContour;
  ASSERT_EQ(w.size(), run.size());
  for (size_t i = 0; i < w.size(); ++i) {
    const int kind = w[i].Kind, want = run[i].Kind;
    const double x = w[i].X, wantX = run[i].X, r = w[i].P3, wantR = run[i].P3;
    EXPECT_EQ(kind, want);
    EXPECT_EQ(x, wantX);
    EXPECT_EQ(r, wantR);
  }
}

TEST_F(TpsOffset, OutsideASquareCornerLinksInsideCutCorners) {
  const std::vector<TGpsElement> square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_EQ(Offset(square, -2), 0) << "to the right of a counter-clockwise square: outside";
  std::vector<TGpsElement> w = Tps().WorkingContour;
  ASSERT_EQ(w.size(), 9u) << "four sides, four links, the end";
  int links = 0;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i].Word2 != kTpsCornerLink) continue;
    ++links;
    EXPECT_EQ(w[i].Kind, 3) << "the link turns as the contour does";
    EXPECT_NEAR(std::abs(w[i].P3), 2, 1e-12);
    EXPECT_NEAR(std::hypot(w[i].X - w[i].P1, w[i].Y - w[i].P2), 2, 1e-12) << "about the vertex";
  }
  EXPECT_EQ(links, 4);
  EXPECT_EQ(w.back().Kind, 1);
  EXPECT_NEAR(RunArea(w, 0, w.size() - 1), 14 * 14 - (4 - std::numbers::pi) * 4, 1e-9);
  EXPECT_EQ(Tps().CameApart, 0);

  ASSERT_EQ(Offset(square, 2), 0);
  w = Tps().WorkingContour;
  ASSERT_EQ(w.size(), 5u) << "inside the corners are cut, no links";
  const TOffsetPt expected[] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
  for (size_t i = 0; i < w.size(); ++i) {
    EXPECT_NEAR(w[i].X, expected[i].X, 1e-12) << i;
    EXPECT_NEAR(w[i].Y, expected[i].Y, 1e-12) << i;
    EXPECT_NE(w[i].Word2, kTpsCornerLink);
  }
}

TEST_F(TpsOffset, AnArcOffsetPastItsCentreIsDroppedAndTheCornerCut) {
  // A square of 40 with its corner at (40, 0) rounded by 5, offset 6 inward: the fillet's offset
  // radius turns negative and the sides meet where the square of 28 has its corner.
  const std::vector<TGpsElement> run{OffsetRunLine(0, 0), OffsetArc(3, 35, 0, 35, 5, 5), OffsetRunLine(40, 5), OffsetRunLine(40, 40), OffsetRunLine(0, 40), OffsetEnd(0, 0)};
  ASSERT_EQ(Offset(run, 6), 0);
  const std::vector<TGpsElement>& w = Tps().WorkingContour;
  std::vector<TOffsetPt> corners;
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    EXPECT_EQ(w[i].Kind, 2) << "no arc is left, " << i;
    corners.push_back({w[i].X, w[i].Y});
  }
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_EQ(w.back().Kind, 1);
  EXPECT_NEAR(RunArea(w, 0, w.size() - 1), 28 * 28, 1e-9);
  for (const TOffsetPt& p : corners) {
    EXPECT_TRUE(std::abs(p.X - 6) < 1e-9 || std::abs(p.X - 34) < 1e-9) << p.X;
    EXPECT_TRUE(std::abs(p.Y - 6) < 1e-9 || std::abs(p.Y - 34) < 1e-9) << p.Y;
  }
  EXPECT_EQ(Tps().CameApart, 0);
}

TEST_F(TpsOffset, APocketingOpenContourIsClosedWhereItsEndsCross) {
  // Three sides of a triangle whose first and last lines overshoot their meeting point.
  Tps().Pocketing = 1;
  const std::vector<TGpsElement> run{OffsetRunLine(-2, 0), OffsetRunLine(10, 0), OffsetRunLine(5, 8), OffsetEnd(-1, -1.6)};
  ASSERT_EQ(Offset(run, 1), 0);
  TGpsElement first{}, last{};
  GpsReadElement(first, 1);
  GpsReadElement(last, 4);
  EXPECT_NEAR(first.X, 0, 1e-9) << "the first line starts where the last meets it";
  EXPECT_NEAR(first.Y, 0, 1e-9);
  EXPECT_NEAR(last.X, 0, 1e-9) << "and the last ends there";
  EXPECT_NEAR(last.Y, 0, 1e-9);
  EXPECT_FALSE(Tps().WorkingContour.empty());

  ErrorByte = 0;
  GpsWriteElement(OffsetRunLine(0, 0), 1);
  GpsWriteElement(OffsetRunLine(10, 0), 2);
  GpsWriteElement(OffsetArc(3, 10, 6, 5, 6, 5), 3);
  GpsWriteElement(OffsetEnd(5, 11), 4);
  TpsOffsetContour(1, 4, 1);
  EXPECT_EQ(ErrorByte, err::tps::ContourEndsApart) << "a line and an arc that never meet";
  EXPECT_TRUE(Tps().WorkingContour.empty());
}

struct TOffsetCase {
  const char* Name;
  std::vector<TOffsetPt> Polygon;  // counter-clockwise
  double D;
};

TEST_F(TpsOffset, EveryPointIsAtTheDistanceAndTheRegionIsTheBuffer) {
  const std::vector<TOffsetCase> cases{
      {"square outside", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, -1.5},
      {"L outside", {{0, 0}, {12, 0}, {12, 4}, {4, 4}, {4, 12}, {0, 12}}, -1},
      {"L inside", {{0, 0}, {12, 0}, {12, 4}, {4, 4}, {4, 12}, {0, 12}}, 1},
      {"triangle inside", {{0, 0}, {20, 0}, {7, 9}}, 2},
      {"comb inside", {{0, 0}, {30, 0}, {30, 10}, {24, 10}, {24, 3}, {18, 3}, {18, 10}, {12, 10}, {12, 3}, {6, 3}, {6, 10}, {0, 10}}, 0.8},
      {"comb outside", {{0, 0}, {30, 0}, {30, 10}, {24, 10}, {24, 3}, {18, 3}, {18, 10}, {12, 10}, {12, 3}, {6, 3}, {6, 10}, {0, 10}}, -2},
      {"dumbbell inside", {{0, 0}, {10, 0}, {10, 4}, {14, 4}, {14, 0}, {24, 0}, {24, 10}, {14, 10}, {14, 6}, {10, 6}, {10, 10}, {0, 10}}, 1.5},
      {"notch closed over", {{0, 0}, {20, 0}, {20, 10}, {11, 10}, {11, 4}, {9, 4}, {9, 10}, {0, 10}}, -1.5},
  };
  for (const TOffsetCase& c : cases) {
    ASSERT_EQ(Offset(Polygon(c.Polygon), c.D), 0) << c.Name;
    const std::vector<TGpsElement>& w = Tps().WorkingContour;
    ASSERT_FALSE(w.empty()) << c.Name;
    std::vector<TOffsetPt> ring = c.Polygon;
    ring.push_back(c.Polygon.front());
    GEOSGeometry* contour = LineString(ring);
    // Every point of every element at |d| from the contour; no run crosses itself.
    std::vector<TOffsetPt> path;
    double area = 0;
    size_t runStart = 0;
    for (size_t i = 0; i < w.size(); ++i) {
      if (w[i].Kind == 1) {
        area += RunArea(w, runStart, i);
        runStart = i + 1;
        GEOSGeometry* run = LineString(path);
        EXPECT_EQ(GEOSisSimple_r(geos, run), 1) << c.Name << ", the run ending at " << i;
        GEOSGeom_destroy_r(geos, run);
        path.clear();
        continue;
      }
      const std::vector<TOffsetPt> points = Sample(w, i, 16);
      for (size_t k = 0; k < points.size(); ++k) {
        const TOffsetPt& p = points[k];
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos, p.X, p.Y);
        double distance = 0;
        GEOSDistance_r(geos, contour, point, &distance);
        EXPECT_NEAR(distance, std::abs(c.D), 1e-7) << c.Name << ", element " << i;
        GEOSGeom_destroy_r(geos, point);
        if (k > 0 || path.empty()) path.push_back(p);
      }
    }
    // The region inside the runs is the polygon's buffer by -d (round outside corners).
    GEOSCoordSequence* shell = GEOSCoordSeq_create_r(geos, static_cast<unsigned>(ring.size()), 2);
    for (size_t i = 0; i < ring.size(); ++i) GEOSCoordSeq_setXY_r(geos, shell, static_cast<unsigned>(i), ring[i].X, ring[i].Y);
    GEOSGeometry* polygon = GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, shell), nullptr, 0);
    GEOSGeometry* buffer = GEOSBuffer_r(geos, polygon, -c.D, 256);
    double bufferArea = 0;
    GEOSArea_r(geos, buffer, &bufferArea);
    EXPECT_NEAR(area, bufferArea, 1e-3 * bufferArea) << c.Name;
    EXPECT_EQ(Tps().CameApart, GEOSGetNumGeometries_r(geos, buffer) > 1 ? 1 : 0) << c.Name;
    GEOSGeom_destroy_r(geos, buffer);
    GEOSGeom_destroy_r(geos, polygon);
    GEOSGeom_destroy_r(geos, contour);
  }
}

// An open contour whose offset start lies nearer than |d| to the contour: the working contour
// goes round the programmed start on an arc of radius |d| about it, from the point |d| behind
// the start, and every point of it keeps the distance |d|.
TEST_F(TpsOffset, AnOpenContourGoesRoundAnEndItsOffsetCannotStartAt) {
  // A short first line and a wall to its left: the first line's offset start (0, 5) is 2 from
  // the wall.
  const std::vector<TGpsElement> run{OffsetRunLine(0, 0), OffsetRunLine(2, 0), OffsetEnd(2, 10)};
  ASSERT_EQ(Offset(run, 5), 0);
  const std::vector<TGpsElement>& w = Tps().WorkingContour;
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(w[0].Kind, -3) << "turning as a link for a left offset";
  EXPECT_NEAR(w[0].P1, 0, 1e-12);
  EXPECT_NEAR(w[0].P2, 0, 1e-12);
  EXPECT_NEAR(std::abs(w[0].P3), 5, 1e-12);
  EXPECT_NEAR(w[0].X, -5, 1e-9) << "from the point 5 behind the start";
  EXPECT_NEAR(w[0].Y, 0, 1e-9);
  EXPECT_NE(w[0].Word2, kTpsCornerLink);
  GEOSGeometry* contour = LineString({{0, 0}, {2, 0}, {2, 10}});
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i].Kind == 1) continue;
    for (const TOffsetPt& p : Sample(w, i, 16)) {
      GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos, p.X, p.Y);
      double distance = 0;
      GEOSDistance_r(geos, contour, point, &distance);
      EXPECT_NEAR(distance, 5, 1e-7) << "element " << i << " at " << p.X << ", " << p.Y;
      GEOSGeom_destroy_r(geos, point);
    }
  }
  GEOSGeom_destroy_r(geos, contour);
  EXPECT_EQ(Tps().CameApart, 0) << "the link behind the corner is on the contour's other side: dropped";
  EXPECT_NEAR(w.back().X, -3, 1e-9) << "up the wall to its offset end";
  EXPECT_NEAR(w.back().Y, 10, 1e-9);

  // The same at the end: the contour reversed ends with an arc round its programmed end.
  const std::vector<TGpsElement> back{OffsetRunLine(2, 10), OffsetRunLine(2, 0), OffsetEnd(0, 0)};
  ASSERT_EQ(Offset(back, -5), 0);
  const std::vector<TGpsElement>& v = Tps().WorkingContour;
  ASSERT_GE(v.size(), 3u);
  const TGpsElement& arc = v[v.size() - 2];
  EXPECT_EQ(arc.Kind, 3);
  EXPECT_NEAR(arc.P1, 0, 1e-12);
  EXPECT_NEAR(arc.P2, 0, 1e-12);
  EXPECT_NEAR(v.back().X, -5, 1e-9) << "to the point 5 beyond the end";
  EXPECT_NEAR(v.back().Y, 0, 1e-9);
}

TEST_F(TpsOffset, ANeckNarrowerThanTheToolSplitsTheContour) {
  // Two squares joined by a neck 2 wide; inward by 1.5 the neck closes.
  const std::vector<TOffsetPt> dumbbell{{0, 0}, {10, 0}, {10, 4}, {14, 4}, {14, 0}, {24, 0}, {24, 10}, {14, 10}, {14, 6}, {10, 6}, {10, 10}, {0, 10}};
  ASSERT_EQ(Offset(Polygon(dumbbell), 1.5), 0);
  const std::vector<TGpsElement>& w = Tps().WorkingContour;
  EXPECT_EQ(Tps().CameApart, 1);
  int separators = 0;
  for (const TGpsElement& e : w) separators += e.Kind == 1;
  EXPECT_EQ(separators, 2) << "two runs, each closed by its record of kind 1";
  size_t start = 0;
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i].Kind != 1) continue;
    EXPECT_TRUE(std::abs(w[i].X - w[start].X) < 1e-9 && std::abs(w[i].Y - w[start].Y) < 1e-9) << "each run closed";
    const bool left = w[start].X < 12;
    for (size_t k = start; k <= i; ++k) EXPECT_EQ(w[k].X < 12, left) << "a run keeps to its square";
    start = i + 1;
  }
}

TEST_F(TpsOffset, ErrorsLeaveNoWorkingContour) {
  const std::vector<TGpsElement> square = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  ASSERT_EQ(Offset(square, 2), 0);
  ASSERT_FALSE(Tps().WorkingContour.empty());
  ErrorByte = 0;
  TpsOffsetContour(3, 3, 2);
  EXPECT_EQ(ErrorByte, err::tps::NoContour) << "one record is no contour";
  EXPECT_TRUE(Tps().WorkingContour.empty());
  EXPECT_EQ(Offset(square, 6), err::tps::OffsetOffSide) << "a square of 10 has no inside at 6";
  EXPECT_TRUE(Tps().WorkingContour.empty());
  platform::SetScriptedInput("{Esc}");
  EXPECT_EQ(Offset(square, -2), err::tps::StoppedByUser);
  EXPECT_TRUE(Tps().WorkingContour.empty());
  // A saw of 120 teeth 1 high offset by 3 into it: every tooth leaves a loop behind.
  std::vector<TOffsetPt> saw;
  for (int i = 0; i <= 240; ++i) saw.push_back({static_cast<double>(i), static_cast<double>(i % 2)});
  saw.push_back({240, 50});
  saw.push_back({0, 50});
  EXPECT_EQ(Offset(Polygon(saw), 3), err::tps::TooManyLoops);
  EXPECT_TRUE(Tps().WorkingContour.empty());
}

}  // namespace
}  // namespace kv
