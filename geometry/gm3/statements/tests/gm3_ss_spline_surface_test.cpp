// The spline surface through a family of curves written through SS: the rows by the segment
// rule, fixed steps across the curves, the adaptive step, the serpentine direction, accuracy 0
// refused, and the offset side against the access cache's normal.
#include <cmath>
#include <vector>

#include "geometry/gm3/statements/tests/gm3_ss_build_fixture.h"
#include "geometry/gm3/surfaces/gm3_spline_surface.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv::test {
namespace {

using Gm3SsSpline = Gm3SsBuild;

TEST_F(Gm3SsSpline, TwoCurvesGiveTheRowsOfTheSegmentRule) {
  SpatialCurve(1, {{0, 0, 0}, {10, 0, 0}});
  SpatialCurve(2, {{0, 5, 3}, {10, 5, 3}});
  // Trunc(10 / 3) + 1 = 4 intervals, the end included: 5 rows of 5 points (Step2 -4).
  ASSERT_EQ(Build(Spline, {1, 2}, {}, {W(Step, 3), Gm3Num(-4)}), 0);
  EXPECT_EQ(Stored().Method, 234);
  EXPECT_EQ(Stored().NetFlag, 1);
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 5u);
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 5u) << i;
    const double x = 2.5 * static_cast<double>(i);
    const TGm3StreamPoint& first = rows[i].front();
    const TGm3StreamPoint& last = rows[i].back();
    // Serpentine: odd rows run from the second curve to the first.
    const double y0 = i % 2 == 0 ? 0 : 5, y1 = 5 - y0;
    EXPECT_NEAR(first.X, x, 1e-9) << i;
    EXPECT_NEAR(first.Y, y0, 1e-9) << i;
    EXPECT_NEAR(last.X, x, 1e-9) << i;
    EXPECT_NEAR(last.Y, y1, 1e-9) << i;
    EXPECT_NEAR(last.Z, y1 * 0.6, 1e-9) << i;
    for (size_t k = 0; k < rows[i].size(); ++k) EXPECT_EQ(rows[i][k].Flag & 2, k + 1 == rows[i].size() ? 2 : 0);
  }
}

TEST_F(Gm3SsSpline, FourCollinearSectionsGiveTheNaturalSplinesStraightLine) {
  for (int c = 1; c <= 4; ++c) Plane(c, {Line(0, c - 1), Line(10, c - 1)});
  ASSERT_EQ(Build(Spline, {1, 2, 3, 4}, {}, {W(Step, 5), Gm3Num(-4)}), 0);
  auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 4u);  // Trunc(10 / 5) + 1 = 3 intervals and the end
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 13u);  // t = 0, 0.25, ..., 3
    for (size_t k = 0; k < rows[i].size(); ++k) {
      const double t = 0.25 * static_cast<double>(i % 2 == 0 ? k : 12 - k);
      EXPECT_NEAR(rows[i][k].Y, t, 1e-9) << i << " " << k;
      EXPECT_NEAR(rows[i][k].Z, 0, 1e-9) << i << " " << k;
      EXPECT_NEAR(rows[i][k].X, i == 3 ? 10 : 10.0 * static_cast<double>(i) / 3, 1e-9);
    }
  }
  // A step above 1 is taken as 0.5; the adaptive step gives few points on straight spans and
  // clears the net flag, as its rows need not be of one length.
  ASSERT_EQ(Build(Spline, {1, 2, 3, 4}, {}, {W(Step, 5), Gm3Num(-0.5)}), 0);
  EXPECT_EQ(StoredRows()[0].size(), 7u);
  ASSERT_EQ(Build(Spline, {1, 2, 3, 4}, {}, {W(Step, 5), W(M, 0.01)}), 0);
  EXPECT_EQ(Stored().NetFlag, 0);
  rows = StoredRows();
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) {
    EXPECT_LE(row.size(), 40u);
    for (const TGm3StreamPoint& p : row) EXPECT_NEAR(p.Z, 0, 1e-9);
    EXPECT_NEAR(std::abs(row.back().Y - row.front().Y), 3, 1e-9);
  }
}

TEST_F(Gm3SsSpline, AdaptiveRowsFollowTheCurvatureOfEachRow) {
  // Three arcs, flat at one end of the family and bent at the other.
  SpatialCurve(1, {{0, 0, 0}, {10, 0, 0}});
  SpatialCurve(2, {{0, 5, 0}, {10, 5, 4}});
  SpatialCurve(3, {{0, 10, 0}, {10, 10, 0}});
  ASSERT_EQ(Build(Spline, {1, 2, 3}, {}, {W(Step, 2), W(M, 0.001)}), 0);
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_LT(rows.front().size(), rows.back().size());  // the bent rows take more points
  EXPECT_FALSE(Gm3SurfaceOpen(5));  // the access cache takes no rows of different lengths
}

TEST_F(Gm3SsSpline, AccuracyZeroIsRefusedAndStoresNothing) {
  SpatialCurve(1, {{0, 0, 0}, {10, 0, 0}});
  SpatialCurve(2, {{0, 5, 3}, {10, 5, 3}});
  EXPECT_EQ(Build(Spline, {1, 2}, {}, {W(Step, 3), Gm3Num(-4), W(M, 0)}), 22);
  EXPECT_FALSE(SurfaceStored());
}

TEST_F(Gm3SsSpline, TheOffsetLiesAlongTheAccessCacheNormalOnItsFarSide) {
  SpatialCurve(1, {{0, 0, 0}, {10, 0, 1}});
  SpatialCurve(2, {{0, 5, 2}, {10, 5, 4}});
  SpatialCurve(3, {{0, 10, 1}, {10, 10, 2}});
  SpatialCurve(4, {{0, 15, 0}, {10, 15, 0}});
  TGm3SurfaceHeader h{};
  h.GridKind = 'p', h.Step1 = 1, h.Step2 = -8, h.Accuracy = 0.1, h.Offset = 0.25;
  const int32_t moved = Gm3PointCount();
  ASSERT_EQ(Gm3SplineSurface(h, {1, 2, 3, 4}), TGm3SweepStatus::Ok);
  ASSERT_EQ(Build(Spline, {1, 2, 3, 4}, {}, {W(Step, 1), Gm3Num(-8)}), 0);
  const TGm3SurfaceHeader base = Stored();
  ASSERT_TRUE(Gm3SurfaceOpen(5));
  int32_t nu = 0, nv = 0;
  ASSERT_TRUE(Gm3SurfaceGridSize(5, nu, nv));
  int agree = 0, checked = 0;
  for (int32_t j = 1; j + 1 < nv; j += 2)
    for (int32_t i = 1; i + 1 < nu; i += 3) {
      const int32_t at = Gm3GridRecord(0, nu, 'p', i, j);
      TGm3StreamPoint p{}, q{};
      Gm3StreamRead(base.FirstRecord + at, p);
      Gm3StreamRead(moved + at, q);
      TGm3SurfaceSample sample{};
      ASSERT_EQ(Gm3SurfaceDerivsAt(5, sample, 1, static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1)),
                TGm3SurfaceStatus::Ok);
      const double nz = std::sqrt(std::max(0.0, 1 - sample.NX * sample.NX - sample.NY * sample.NY)) * (sample.Kind < 0 ? -1 : 1);
      const double d = (q.X - p.X) * sample.NX + (q.Y - p.Y) * sample.NY + (q.Z - p.Z) * nz;
      EXPECT_NEAR(std::abs(d), 0.25, 0.01) << i << " " << j;
      agree += d > 0;
      ++checked;
    }
  Gm3SurfaceClose(5);
  ASSERT_GT(checked, 4);
  // Its normal is unit(Sv x Su), Sv along the rows: the offset goes, on every row alike, to
  // the side opposite the cache's unit(Su x Sv).
  EXPECT_EQ(agree, 0) << checked;
}

}  // namespace
}  // namespace kv::test
