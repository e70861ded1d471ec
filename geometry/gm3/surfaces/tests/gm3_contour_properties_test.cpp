// A closed contour's centroid and second moments: polygons against GEOS's centroid and the
// closed forms of rectangles, circles and half discs, arcs exact, clockwise contours negative.
#include <gtest/gtest.h>

#include <geos_c.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/surfaces/gm3_contour_properties.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

constexpr double kPi = std::numbers::pi;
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

std::array<double, 2> GeosCentroid(const TRing& ring) {
  GEOSContextHandle_t h = GEOS_init_r();
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(ring.size() + 1), 2);
  for (size_t i = 0; i <= ring.size(); ++i) {
    const auto& p = ring[i % ring.size()];
    GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), p[0], p[1]);
  }
  GEOSGeometry* poly = GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
  GEOSGeometry* c = GEOSGetCentroid_r(h, poly);
  std::array<double, 2> out{};
  GEOSGeomGetX_r(h, c, &out[0]);
  GEOSGeomGetY_r(h, c, &out[1]);
  GEOSGeom_destroy_r(h, c);
  GEOSGeom_destroy_r(h, poly);
  GEOS_finish_r(h);
  return out;
}

TGpsElement Line(double x, double y) { return {2, 0, x, y, 0, 0, 0}; }
// An arc from (x, y) about (cx, cy), counter-clockwise for r > 0.
TGpsElement Arc(double x, double y, double cx, double cy, double r) {
  return {static_cast<int16_t>(r > 0 ? 3 : -3), 0, x, y, cx, cy, r};
}

class Gm3ContourProperties : public ::testing::Test {
 protected:
  void SetUp() override { GpsCreateStore(); }
  void TearDown() override { GpsCloseStore(); }
  // Elements from index 1 and the closing record at the start point; the last index.
  static int32_t Write(const std::vector<TGpsElement>& elements) {
    int32_t i = 0;
    for (const TGpsElement& e : elements) GpsWriteElement(e, ++i);
    GpsWriteElement({1, 0, elements[0].X, elements[0].Y, 0, 0, 0}, ++i);
    return i;
  }
  static int32_t WriteRing(const TRing& ring) {
    std::vector<TGpsElement> lines;
    for (const auto& p : ring) lines.push_back(Line(p[0], p[1]));
    return Write(lines);
  }
};

TEST_F(Gm3ContourProperties, PolygonCentroidsAgreeWithGeos) {
  // Star-shaped polygons of 5 to 40 corners, away from the origin.
  for (int n = 5; n <= 40; n += 7) {
    TRing ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n, r = 3 + 1.7 * std::sin(5.0 * i + n);
      ring.push_back({12.5 + r * std::cos(a), -4 + r * std::sin(a)});
    }
    const int32_t last = WriteRing(ring);
    double x = 0, y = 0;
    Gm3ContourCentroid(1, last, x, y, 0, 0);
    const auto g = GeosCentroid(ring);
    EXPECT_NEAR(Gm3ContourArea(1, last), GeosArea(ring), 1e-9 * GeosArea(ring)) << n;
    EXPECT_NEAR(x, g[0], 1e-9 * std::fabs(g[0])) << n;
    EXPECT_NEAR(y, g[1], 1e-9 * std::fabs(g[1])) << n;
    // Relative to a point: the same centroid moved.
    double rx = 0, ry = 0;
    Gm3ContourCentroid(1, last, rx, ry, 2, 3);
    EXPECT_NEAR(rx, x - 2, 1e-12);
    EXPECT_NEAR(ry, y - 3, 1e-12);
  }
}

TEST_F(Gm3ContourProperties, RectangleMomentsAndTheirSignByDirection) {
  const double x0 = 1, x1 = 4, y0 = -2, y1 = 0.5;
  const TRing ccw{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const int32_t last = WriteRing(ccw);
  double jx = 0, jy = 0;
  Gm3ContourInertia(1, last, jx, jy, 0, 0);
  EXPECT_NEAR(jy, (x1 * x1 * x1 - x0 * x0 * x0) / 3 * (y1 - y0), 1e-12);
  EXPECT_NEAR(jx, (y1 * y1 * y1 - y0 * y0 * y0) / 3 * (x1 - x0), 1e-12);
  // Through the centre: b h^3 / 12 and h b^3 / 12.
  const double b = x1 - x0, h = y1 - y0;
  Gm3ContourInertia(1, last, jx, jy, (x0 + x1) / 2, (y0 + y1) / 2);
  EXPECT_NEAR(jx, b * h * h * h / 12, 1e-12);
  EXPECT_NEAR(jy, h * b * b * b / 12, 1e-12);
  // About the centroid's axis along x and along y, and at 30 degrees (the line's normal
  // (a, b) = (-sin, cos)): the rotated second moment.
  double j = 0;
  Gm3ContourAxisInertia(1, last, j, 0, 1, 7);
  EXPECT_NEAR(j, b * h * h * h / 12, 1e-12);
  Gm3ContourAxisInertia(1, last, j, 1, 0, 7);
  EXPECT_NEAR(j, h * b * b * b / 12, 1e-12);
  const double t = kPi / 6;
  Gm3ContourAxisInertia(1, last, j, -std::sin(t), std::cos(t), 0);
  const double ix = b * h * h * h / 12, iy = h * b * b * b / 12;
  EXPECT_NEAR(j, ix * std::cos(t) * std::cos(t) + iy * std::sin(t) * std::sin(t), 1e-12);
  // Clockwise: every moment negative.
  const TRing cw(ccw.rbegin(), ccw.rend());
  GpsCloseStore();
  GpsCreateStore();
  const int32_t back = WriteRing(cw);
  Gm3ContourInertia(1, back, jx, jy, (x0 + x1) / 2, (y0 + y1) / 2);
  EXPECT_NEAR(jx, -b * h * h * h / 12, 1e-12);
  EXPECT_NEAR(jy, -h * b * b * b / 12, 1e-12);
  // The centroid does not change with the direction.
  double cx = 0, cy = 0;
  Gm3ContourCentroid(1, back, cx, cy, 0, 0);
  EXPECT_NEAR(cx, 2.5, 1e-12);
  EXPECT_NEAR(cy, -0.75, 1e-12);
}

TEST_F(Gm3ContourProperties, CirclesAndHalfDiscsByTheirClosedForms) {
  // One arc back to its start is the full circle.
  const double r = 2.5, cx = 3, cy = -1;
  int32_t last = Write({Arc(cx + r, cy, cx, cy, r)});
  double x = 0, y = 0, jx = 0, jy = 0;
  Gm3ContourCentroid(1, last, x, y, 0, 0);
  EXPECT_NEAR(x, cx, 1e-12);
  EXPECT_NEAR(y, cy, 1e-12);
  const double area = kPi * r * r, disc = kPi * r * r * r * r / 4;
  EXPECT_NEAR(Gm3ContourArea(1, last), area, 1e-12 * area);
  Gm3ContourInertia(1, last, jx, jy, 0, 0);
  EXPECT_NEAR(jy, disc + area * cx * cx, 1e-9 * jy);
  EXPECT_NEAR(jx, disc + area * cy * cy, 1e-9 * jx);
  double j = 0;
  Gm3ContourAxisInertia(1, last, j, 0.6, 0.8, 0);
  EXPECT_NEAR(j, disc, 1e-9 * disc);
  // Clockwise circle.
  GpsCloseStore();
  GpsCreateStore();
  last = Write({Arc(cx, cy + r, cx, cy, -r)});
  Gm3ContourInertia(1, last, jx, jy, cx, cy);
  EXPECT_NEAR(jy, -disc, 1e-9 * disc);
  // Upper half disc: the diameter, then the arc back over the top.
  GpsCloseStore();
  GpsCreateStore();
  last = Write({Line(-r, 0), Arc(r, 0, 0, 0, r)});
  Gm3ContourCentroid(1, last, x, y, 0, 0);
  EXPECT_NEAR(x, 0, 1e-12);
  EXPECT_NEAR(y, 4 * r / (3 * kPi), 1e-12);
  Gm3ContourInertia(1, last, jx, jy, 0, 0);
  EXPECT_NEAR(jx, kPi * r * r * r * r / 8, 1e-9);
  EXPECT_NEAR(jy, kPi * r * r * r * r / 8, 1e-9);
}

TEST_F(Gm3ContourProperties, ClosedWithinTheTolerance) {
  for (const auto& [miss, closed] : std::vector<std::pair<double, bool>>{{0, true}, {5e-6, true}, {2e-5, false}}) {
    GpsCloseStore();
    GpsCreateStore();
    GpsWriteElement(Line(0, 0), 1);
    GpsWriteElement(Line(1, 0), 2);
    GpsWriteElement(Line(1, 1), 3);
    GpsWriteElement({1, 0, miss, 0, 0, 0, 0}, 4);
    EXPECT_EQ(Gm3ContourIsClosed(1, 4), closed) << miss;
  }
}

}  // namespace
}  // namespace kv::test
