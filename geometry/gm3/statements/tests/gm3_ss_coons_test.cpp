// SS FILLET over two bases and two drives: the Coons patch reproduces the bilinear grid of a
// square, agrees with the closed form over a curved boundary, keeps its boundary rows on the
// curves and its offset on one side of serpentine rows.
#include <cmath>
#include <vector>

#include "geometry/gm3/statements/tests/gm3_ss_build_fixture.h"
#include "geometry/gm3/surfaces/gm3_coons_patch.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv::test {
namespace {

double H0(double x) { return x * x * (2 * x - 3) + 1; }

class Gm3SsCoons : public Gm3SsBuild {
 protected:
  // The unit square's edges: bases along x at y = 0 and 1, drives along y at x = 0 and 1.
  static void Square() {
    Plane(1, {Line(0, 0), Line(1, 0)});
    Plane(2, {Line(0, 1), Line(1, 1)});
    Plane(3, {Line(0, 0), Line(0, 1)});
    Plane(4, {Line(1, 0), Line(1, 1)});
  }
};

TEST_F(Gm3SsCoons, FourStraightEdgesGiveTheBilinearGrid) {
  Square();
  ASSERT_EQ(Build(Fillet, {1, 2}, {3, 4}, {W(Step, 0.25), Gm3Num(0.2)}), 0);
  EXPECT_EQ(Stored().Method, 229);
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 6u);  // round(4) + 1 intervals
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 7u);
    for (size_t k = 0; k < 7; ++k) {
      const size_t j = i % 2 == 0 ? k : 6 - k;
      EXPECT_NEAR(rows[i][k].X, static_cast<double>(i) / 5, 1e-9);
      EXPECT_NEAR(rows[i][k].Y, static_cast<double>(j) / 6, 1e-9);
      EXPECT_EQ(double{rows[i][k].Z}, 0.0);  // read by value: the point is packed
      EXPECT_EQ(rows[i][k].Flag, k == 6 ? 2 : 0);
    }
  }
}

TEST_F(Gm3SsCoons, CurvedBoundaryAgreesWithTheClosedForm) {
  const double radius = std::sqrt(50.0);
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Arc(3, 0, 10, 5, 15, radius), Line(10, 10)});  // dips to y = 15 - radius
  Plane(3, {Line(0, 0), Line(0, 10)});
  Plane(4, {Line(10, 0), Line(10, 10)});
  ASSERT_EQ(Build(Fillet, {1, 2}, {3, 4}, {W(Step, 1), Gm3Num(2)}), 0);
  const auto rows = StoredRows();
  const size_t n = 11, m = 6;  // the shorter base and the drives are 10 long
  ASSERT_EQ(rows.size(), n + 1);
  const double pi = std::acos(-1.0);
  for (size_t i = 0; i <= n; ++i) {
    ASSERT_EQ(rows[i].size(), m + 1);
    const double s = static_cast<double>(i) / n, q = H0(s), r = 1 - q;
    const double a = 1.25 * pi + 0.5 * pi * s;
    const double b1x = 10 * s, b1y = 0, b2x = 5 + radius * std::cos(a), b2y = 15 + radius * std::sin(a);
    for (size_t k = 0; k <= m; ++k) {
      const size_t j = i % 2 == 0 ? k : m - k;
      const double t = static_cast<double>(j) / m, v = H0(t), w = 1 - v;
      // Corners (0,0), (10,0), (0,10), (10,10); drives at x = 0 and x = 10.
      const double x = v * b1x + w * b2x + q * 0 + r * 10 - v * (r * 10) - w * (r * 10);
      const double y = v * b1y + w * b2y + q * 10 * t + r * 10 * t - w * 10;
      EXPECT_NEAR(rows[i][k].X, x, 1e-9) << i << " " << j;
      EXPECT_NEAR(rows[i][k].Y, y, 1e-9) << i << " " << j;
    }
  }
  // The boundaries: t = 0 of every row on base 1, t = 1 on the arc; the first row on drive 1,
  // the last on drive 2.
  for (size_t i = 0; i <= n; ++i) {
    const TGm3StreamPoint& p0 = rows[i][i % 2 == 0 ? 0 : m];
    const TGm3StreamPoint& p1 = rows[i][i % 2 == 0 ? m : 0];
    EXPECT_NEAR(p0.Y, 0, 1e-9) << i;
    EXPECT_NEAR(std::hypot(p1.X - 5, p1.Y - 15), radius, 1e-9) << i;
  }
  for (const TGm3StreamPoint& p : rows.front()) EXPECT_NEAR(p.X, 0, 1e-9);
  for (const TGm3StreamPoint& p : rows.back()) EXPECT_NEAR(p.X, 10, 1e-9);
}

TEST_F(Gm3SsCoons, OffsetStaysOnOneSideOfSerpentineRows) {
  Square();
  TGm3SurfaceHeader h{};
  h.GridKind = 'p', h.Offset = 0.5, h.Step1 = 0.25, h.Step2 = 0.25;
  const int32_t first = Gm3PointCount();
  ASSERT_TRUE(Gm3CoonsPatch(h, 1, 2, 3, 4));
  const auto rows = Rows(first, Gm3PointCount() - 1);
  ASSERT_EQ(rows.size(), 6u);
  for (const auto& row : rows)
    for (const TGm3StreamPoint& p : row) {
      EXPECT_NEAR(p.Z, 0.5, 1e-9);  // x cross y on every row
      EXPECT_EQ(p.Flag & 8, 0);
    }
  // The access cache's normal of the patch without offset points the same way.
  ASSERT_EQ(Build(Fillet, {1, 2}, {3, 4}, {W(Step, 0.25), Gm3Num(0.25)}), 0);
  ASSERT_TRUE(Gm3SurfaceOpen(5));
  TGm3SurfaceSample sample{};
  ASSERT_EQ(Gm3SurfaceDerivsAt(5, sample, 1, 0.3, 0.6), TGm3SurfaceStatus::Ok);
  EXPECT_GT(sample.Kind, 0);  // the normal's z is up
  EXPECT_NEAR(std::hypot(sample.NX, sample.NY), 0, 1e-9);
  Gm3SurfaceClose(5);
}

}  // namespace
}  // namespace kv::test
