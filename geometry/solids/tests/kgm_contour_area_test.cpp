// The signed area of contours of lines and arcs equals GEOS's area of the same polygons
// (arcs densified finely), with counter-clockwise contours positive.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/solids/model/contour_walkers.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

using TRing = std::vector<std::array<double, 2>>;

double GeosArea(const TRing& ring) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size() + 1), 2);
  for (size_t i = 0; i <= ring.size(); ++i) {
    const auto& p = ring[i % ring.size()];
    GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[0], p[1]);
  }
  GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  double area = 0;
  GEOSArea_r(h, poly, &area);
  GEOSGeom_destroy_r(h, poly);
  GEOS_finish_r(h);
  return area;
}

double SignOf(const TRing& ring) {
  double a = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const auto &u = ring[i], &v = ring[(i + 1) % ring.size()];
    a += u[0] * v[1] - v[0] * u[1];
  }
  return a > 0 ? 1 : -1;
}

class KgmContourAreaTest : public ::testing::Test {
 protected:
  void SetUp() override { GpsCreateStore(); }
  void TearDown() override { GpsCloseStore(); }
  // Elements from index 1; the closing record at the start point; returns the last index.
  int32_t Write(const std::vector<TGpsElement>& elements) {
    int32_t i = 0;
    for (const TGpsElement& e : elements) GpsWriteElement(e, ++i);
    TGpsElement end{2, 0, elements[0].X, elements[0].Y, 0, 0, 0};
    GpsWriteElement(end, ++i);
    return i;
  }
};

TGpsElement Line(double x, double y) { return {2, 0, x, y, 0, 0, 0}; }
TGpsElement Arc(double x, double y, double cx, double cy, double r) {
  return {static_cast<int16_t>(r > 0 ? 3 : -3), 0, x, y, cx, cy, r};
}

// The arc from angle a0 by sweep s about (cx, cy), as points (the start not repeated at the end).
void Densify(TRing& ring, double cx, double cy, double r, double a0, double s, int n) {
  for (int i = 0; i < n; ++i) {
    const double a = a0 + s * i / n;
    ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
}

TEST_F(KgmContourAreaTest, SquaresCirclesAndArcsMatchGeos) {
  const double pi = std::numbers::pi;
  constexpr int kFine = 200000;
  struct TCase {
    const char* name;
    std::vector<TGpsElement> contour;
    TRing ring;
  };
  std::vector<TCase> cases;
  cases.push_back({"CCW square", {Line(1, 1), Line(4, 1), Line(4, 4), Line(1, 4)}, {{1, 1}, {4, 1}, {4, 4}, {1, 4}}});
  cases.push_back({"CW square", {Line(1, 1), Line(1, 4), Line(4, 4), Line(4, 1)}, {{1, 1}, {1, 4}, {4, 4}, {4, 1}}});
  {
    TCase c{"CCW full circle", {Arc(7, 2, 5, 2, 2)}, {}};
    Densify(c.ring, 5, 2, 2, 0, 2 * pi, kFine);
    cases.push_back(c);
  }
  {
    TCase c{"CW full circle", {Arc(5, 5, 5, 2, -3)}, {}};
    Densify(c.ring, 5, 2, 3, pi / 2, -2 * pi, kFine);
    cases.push_back(c);
  }
  {
    // A slot: two lines and two half circles, counter-clockwise.
    TCase c{"slot", {Line(0, 0), Arc(10, 0, 10, 1, 1), Line(10, 2), Arc(0, 2, 0, 1, 1)}, {}};
    c.ring.push_back({0, 0});
    Densify(c.ring, 10, 1, 1, -pi / 2, pi, kFine);
    c.ring.push_back({10, 2});
    Densify(c.ring, 0, 1, 1, pi / 2, pi, kFine);
    cases.push_back(c);
  }
  {
    // A square with a bite: a clockwise quarter arc cuts into its corner.
    TCase c{"bitten square", {Line(0, 0), Line(4, 0), Arc(4, 2, 4, 4, -2), Line(2, 4), Line(0, 4)}, {{0, 0}, {4, 0}}};
    Densify(c.ring, 4, 4, 2, -pi / 2, -pi / 2, kFine);
    c.ring.push_back({2, 4});
    c.ring.push_back({0, 4});
    cases.push_back(c);
  }
  for (const TCase& c : cases) {
    const int32_t last = Write(c.contour);
    const double area = KgmContourArea(1, last);
    const double expected = SignOf(c.ring) * GeosArea(c.ring);
    EXPECT_NEAR(area, expected, 1e-9 * std::fabs(expected)) << c.name;
  }
}

}  // namespace
}  // namespace kv::test
