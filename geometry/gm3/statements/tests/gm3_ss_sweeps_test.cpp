// Sweeps of one base and one drive written through SS on curves made by CC: the grid's rows
// and flags as the sampling rule gives them, translation, revolution and normal-plane sweeps
// against their closed forms, the offset side on serpentine rows, and the members' errors.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/statements/tests/gm3_ss_build_fixture.h"
#include "runtime/image/instruction_codes.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_sweeps.h"

namespace kv::test {
namespace {

using Gm3SsSweeps = Gm3SsBuild;

TEST_F(Gm3SsSweeps, TranslationRowsFollowTheSamplingRuleAndRunSerpentine) {
  Plane(1, {Line(0, 0), Line(10, 0)});                  // base along x, length 10
  Plane(2, {Line(0, 0), Line(0, 5)}, {W(X), W(Z)});     // drive up z, length 5
  ASSERT_EQ(Sweep(Parall, 1, 2, {W(Step, 1), Gm3Num(2)}), 0);
  const TGm3SurfaceHeader h = Stored();
  EXPECT_EQ(h.Method, 111);
  EXPECT_EQ(h.GridKind, 'p');
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 12u);  // 11 intervals of 10/11
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 4u) << i;  // round(2.5) = 2, plus one: 3 intervals
    for (size_t k = 0; k < 4; ++k) {
      const size_t j = i % 2 == 0 ? k : 3 - k;  // odd rows run back along the drive
      const TGm3StreamPoint& p = rows[i][k];
      EXPECT_NEAR(p.X, 10.0 * static_cast<double>(i) / 11, 1e-12);
      EXPECT_NEAR(p.Y, 0, 1e-12);
      EXPECT_NEAR(p.Z, 5.0 * static_cast<double>(j) / 3, 1e-12);
      EXPECT_EQ(p.Flag, k == 3 ? 2 : 0);
    }
  }
  // DC: the grid again column by column, serpentine too: 4 rows of 12.
  ASSERT_EQ(Sweep(Parall, 1, 2, {W(Dc), W(Step, 1), Gm3Num(2)}), 0);
  EXPECT_EQ(Stored().DisplayKind, 'd');
  const auto columns = StoredRows();
  ASSERT_EQ(columns.size(), 4u);
  for (size_t c = 0; c < 4; ++c) {
    ASSERT_EQ(columns[c].size(), 12u);
    for (size_t k = 0; k < 12; ++k) {
      const size_t i = c % 2 == 0 ? k : 11 - k;
      EXPECT_NEAR(columns[c][k].X, 10.0 * static_cast<double>(i) / 11, 1e-12);
      EXPECT_NEAR(columns[c][k].Z, 5.0 * static_cast<double>(c) / 3, 1e-12);
      EXPECT_EQ(columns[c][k].Flag, k == 11 ? 2 : 0);
    }
  }
  // With limits every row runs forward.
  ASSERT_EQ(Sweep(Parall, 1, 2, {W(Step, 1), Gm3Num(2), W(Abs, 0), W(Zu, 1)}), 0);
  EXPECT_EQ(Stored().GridKind, 'w');
  for (const auto& row : StoredRows()) {
    EXPECT_NEAR(row.front().Z, 0, 1e-12);
    EXPECT_NEAR(row.back().Z, 5, 1e-12);
  }
}

TEST_F(Gm3SsSweeps, OffsetStaysOnOneSideAndParallelTangentsFlagEight) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 0), Line(0, 5)}, {W(X), W(Z)});
  Plane(3, {Line(1, 0), Line(4, 0)});  // along the base: no normal anywhere
  TGm3SurfaceHeader h{};
  h.GridKind = 'p', h.Offset = 0.5, h.Step1 = 1, h.Step2 = 2;
  const int32_t first = Gm3PointCount();
  ASSERT_EQ(Gm3SweepParall(h, 1, 2, false), TGm3SweepStatus::Ok);
  const auto rows = Rows(first, Gm3PointCount() - 1);
  ASSERT_EQ(rows.size(), 12u);
  for (const auto& row : rows)
    for (const TGm3StreamPoint& p : row) EXPECT_NEAR(p.Y, -0.5, 1e-12);  // x cross z is -y on every row
  const int32_t second = Gm3PointCount();
  ASSERT_EQ(Gm3SweepParall(h, 1, 3, false), TGm3SweepStatus::Ok);
  for (const auto& row : Rows(second, Gm3PointCount() - 1))
    for (size_t k = 0; k < row.size(); ++k) {
      EXPECT_EQ(row[k].Flag, k + 1 == row.size() ? 10 : 8);
      EXPECT_NEAR(row[k].Y, 0, 1e-12);  // a zero normal moves nothing
    }
}

TEST_F(Gm3SsSweeps, AccuracyTakesTheDrivePolylineOfThisStatement) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Arc(3, 2, 0, 0, 0, 2), Line(2, 0)});  // full circle of radius 2
  ASSERT_EQ(Sweep(Parall, 1, 2, {W(Step, 5), W(M, 0.01)}), 0);
  TGm3CurveHeader poly{};
  Gm3GetCurve(kGm3SweepScratchCurve, poly);
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 4u);  // 3 intervals of 10/3
  ASSERT_GT(rows[0].size(), 8u);
  EXPECT_EQ(static_cast<int32_t>(rows[0].size()), poly.Last - poly.First + 1);
  for (size_t i = 0; i < rows.size(); ++i)
    for (const TGm3StreamPoint& p : rows[i])
      EXPECT_NEAR(std::hypot(p.X - 10.0 * static_cast<double>(i) / 3, p.Y), 2, 0.01 + 1e-9);  // the chord tolerance
  // A spatial drive next: its own vertices, not the circle's polyline left from before.
  SpatialCurve(3, {{0, 0, 0}, {0, 0, 1}, {0, 1, 2}});
  ASSERT_EQ(Sweep(Parall, 1, 3, {W(Step, 5), W(M, 0.01)}), 0);
  const auto again = StoredRows();
  ASSERT_EQ(again.size(), 4u);
  ASSERT_EQ(again[0].size(), 3u);
  EXPECT_NEAR(again[0][2].Z, 2, 1e-12);
  EXPECT_NEAR(again[1][0].Z, 2, 1e-12);  // row 2 runs back
  EXPECT_NEAR(again[1][0].X, 10.0 / 3, 1e-12);
}

TEST_F(Gm3SsSweeps, RevolutionAndNormalPlaneSweepsOfACircleMakeATorus) {
  Plane(1, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});  // circle of radius 10 about the z axis
  Plane(2, {Arc(3, 1, 0, 0, 0, 1), Line(1, 0)});     // the tube's section, radius 1
  for (const int word : {Radial, Normal}) {
    ASSERT_EQ(Sweep(word, 1, 2, {W(Step, 1), Gm3Num(0.25)}), 0) << word;
    EXPECT_EQ(Stored().Method, word == Radial ? 112 : 113);
    const auto rows = StoredRows();
    ASSERT_EQ(rows.size(), static_cast<size_t>(std::nearbyint(20 * M_PI)) + 2);
    for (const auto& row : rows) {
      ASSERT_EQ(row.size(), rows[0].size());
      for (const TGm3StreamPoint& p : row)
        EXPECT_NEAR(std::hypot(std::hypot(p.X, p.Y) - 10, p.Z), 1, 1e-9) << word;
    }
  }
  // The profile's first point is (1, 0): RADIAL moves it outward, NORMAL along the base's left
  // normal, which for this counter-clockwise circle points to the axis.
  ASSERT_EQ(Sweep(Radial, 1, 2, {W(Step, 1), Gm3Num(0.25)}), 0);
  EXPECT_NEAR(StoredRows()[0][0].X, 11, 1e-9);
  ASSERT_EQ(Sweep(Normal, 1, 2, {W(Step, 1), Gm3Num(0.25)}), 0);
  EXPECT_NEAR(StoredRows()[0][0].X, 9, 1e-9);
}

TEST_F(Gm3SsSweeps, MemberErrorsStoreNothing) {
  Plane(1, {Line(0, 0), Line(5, 0)});  // starts on the z axis
  Plane(2, {Line(0, 0), Line(1, 1)});
  SpatialCurve(3, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}});  // no vertex normals
  EXPECT_EQ(Sweep(Radial, 1, 2, {W(Step, 1), Gm3Num(1)}), 56);
  EXPECT_FALSE(SurfaceStored());
  EXPECT_EQ(Sweep(Normal, 3, 2, {W(Step, 1), Gm3Num(1)}), 55);
  EXPECT_FALSE(SurfaceStored());
}

TEST_F(Gm3SsSweeps, SeveralDrivesBlendBetweenTheSectionsOfTheBase) {
  // A base on x with a defining point at 4: sections of 4 and 6, three drives up z of 2, 4, 8.
  const int32_t first = GpsWritePos;
  const int32_t last = Write(first, {Line(0, 0), Line(10, 0)});
  ASSERT_EQ(Gm3Statement(CC, 1, {W(K, 1), V(first), V(last), V(0), W(op::Point), V(4), V(0), V()}), 0);
  Plane(2, {Line(0, 0), Line(0, 2)}, {W(X), W(Z)});
  Plane(3, {Line(0, 0), Line(0, 4)}, {W(X), W(Z)});
  Plane(4, {Line(0, 0), Line(0, 8)}, {W(X), W(Z)});
  const double heights[] = {2, 4, 8};
  const struct {
    std::vector<TCell> More;
    bool Smooth, Serpentine;
    size_t FirstRows;  // rows of the first section
  } cases[] = {
      {{W(Step, 1), Gm3Num(1)}, false, true, 6},  // round(4) even: one more row, 4/6 apart
      {{W(Step, 1), Gm3Num(1), W(Abs, 0), W(Zu, 1)}, false, false, 5},
      {{W(Step, 1), Gm3Num(1), W(Fillet)}, true, true, 6},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Build(Parall, {1}, {2, 3, 4}, c.More), 0);
    EXPECT_EQ(Stored().Method, 121);
    const auto rows = StoredRows();
    ASSERT_EQ(rows.size(), c.FirstRows + 8);  // the last section: 7 intervals, its end included
    for (size_t r = 0; r < rows.size(); ++r) {
      const bool second = r >= c.FirstRows;
      const size_t e = second ? r - c.FirstRows : r;
      const double x = second ? 4 + 6.0 * static_cast<double>(e) / 7 : 4.0 * static_cast<double>(e) / static_cast<double>(c.FirstRows);
      double s = second ? static_cast<double>(e) / 7 : static_cast<double>(e) / static_cast<double>(c.FirstRows);
      if (c.Smooth) s = s * s * (3 - 2 * s);
      const double h1 = heights[second ? 1 : 0], h2 = heights[second ? 2 : 1];
      ASSERT_EQ(rows[r].size(), 6u);  // trunc(4 / 1) + 1 steps of the longer first section
      for (size_t k = 0; k < 6; ++k) {
        const size_t j = c.Serpentine && r % 2 == 1 ? 5 - k : k;
        EXPECT_NEAR(rows[r][k].X, x, 1e-9) << r;
        EXPECT_NEAR(rows[r][k].Z, (h1 + s * (h2 - h1)) * static_cast<double>(j) / 5, 1e-9) << r << " " << k;
      }
    }
    // The last row is the third drive at the base's end.
    EXPECT_NEAR(rows.back()[c.Serpentine ? 0 : 5].Z, 8, 1e-9);
  }
  EXPECT_NEAR(Gm3SweepSmoothBlend(0.25), 0.15625, 1e-15);
}

TEST_F(Gm3SsSweeps, TheAccessCacheSeesTheNormalTheOffsetTakes) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 0), Line(0, 5)}, {W(X), W(Z)});
  Plane(3, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});
  Plane(4, {Arc(3, 1, 0, 0, 0, 1), Line(1, 0)});
  const struct {
    int Word, Base, Drive;
  } cases[] = {{Parall, 1, 2}, {Radial, 3, 4}, {Normal, 3, 4}};
  for (const auto& c : cases) {
    // The same sweep with and without an offset: the offset's direction at each grid point
    // against the cache's unit normal there.
    TGm3SurfaceHeader h{};
    h.GridKind = 'p', h.Step1 = 2, h.Step2 = 1, h.Method = static_cast<uint8_t>(c.Word - 106 + 110);
    h.Offset = 0.25;
    const int32_t moved = Gm3PointCount();
    ASSERT_EQ(c.Word == Parall   ? Gm3SweepParall(h, 1, 2, false)
              : c.Word == Radial ? Gm3SweepRadial(h, 3, 4)
                                 : Gm3SweepNormal(h, 3, 4),
              TGm3SweepStatus::Ok);
    ASSERT_EQ(Sweep(c.Word, c.Base, c.Drive, {W(Step, 2), Gm3Num(1)}), 0);
    const TGm3SurfaceHeader base = Stored();
    ASSERT_TRUE(Gm3SurfaceOpen(5));
    int32_t nu = 0, nv = 0;
    ASSERT_TRUE(Gm3SurfaceGridSize(5, nu, nv));
    int agree = 0, checked = 0;
    for (int32_t j = 1; j + 1 < nv; j += 3)
      for (int32_t i = 1; i + 1 < nu; i += 2) {
        const int32_t at = Gm3GridRecord(0, nu, 'p', i, j);
        TGm3StreamPoint p{}, q{};
        Gm3StreamRead(base.FirstRecord + at, p);
        Gm3StreamRead(moved + at, q);
        TGm3SurfaceSample sample{};
        ASSERT_EQ(Gm3SurfaceDerivsAt(5, sample, 1, static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1)),
                  TGm3SurfaceStatus::Ok);
        const double nz = std::sqrt(std::max(0.0, 1 - sample.NX * sample.NX - sample.NY * sample.NY)) * (sample.Kind < 0 ? -1 : 1);
        const double d = (q.X - p.X) * sample.NX + (q.Y - p.Y) * sample.NY + (q.Z - p.Z) * nz;
        EXPECT_NEAR(std::abs(d), 0.25, 0.01) << c.Word;  // the offset lies along the normal
        agree += d > 0;
        ++checked;
      }
    Gm3SurfaceClose(5);
    ASSERT_GT(checked, 4);
    EXPECT_EQ(agree, checked) << c.Word;
  }
}

TEST_F(Gm3SsSweeps, PerpendicularProfileScalesBetweenTwoRails) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 5), Line(10, 5)});               // 5 from rail 1
  Plane(3, {Line(0, 0), Line(5, 5), Line(10, 0)});   // anchored at (10, 0)
  Plane(4, {Line(0, 5), Line(10, 0)});               // meets rail 1 at its end
  Plane(5, {Line(0, 0), Line(5, 5), Line(0, 0)});    // its end is its origin
  const double third = std::sqrt(200.0) / 3;         // 4 intervals of the profile
  ASSERT_EQ(Build(Perpen, {1, 2}, {3}, {W(Step, 1), Gm3Num(third)}), 0);
  EXPECT_EQ(Stored().Method, 214);
  auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 12u);
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
      const size_t j = i % 2 == 0 ? k : 4 - k;
      const double a = 2.5 * static_cast<double>(j), b = 2.5 * static_cast<double>(j <= 2 ? j : 4 - j);
      EXPECT_NEAR(rows[i][k].X, 10.0 * static_cast<double>(i) / 11, 1e-9);
      EXPECT_NEAR(rows[i][k].Y, 0.5 * a, 1e-9) << i << " " << k;  // scaled by 5 / 10
      EXPECT_NEAR(rows[i][k].Z, 0.5 * b, 1e-9) << i << " " << k;  // across, off rail 2's plane
      EXPECT_EQ(rows[i][k].Flag, k == 4 ? 2 : 0);
    }
  }
  // Rails that meet: the last row is a pole at the meeting point.
  ASSERT_EQ(Build(Perpen, {1, 4}, {3}, {W(Step, 1), Gm3Num(third)}), 0);
  rows = StoredRows();
  ASSERT_EQ(rows.size(), 13u);  // round(11.18) + 1 intervals on both rails
  for (size_t k = 0; k < rows.back().size(); ++k) {
    const TGm3StreamPoint& p = rows.back()[k];
    EXPECT_NEAR(p.X, 10, 1e-9);
    EXPECT_NEAR(std::hypot(p.Y, p.Z), 0, 1e-9);
    EXPECT_EQ(p.Flag & 1, k == 0 ? 0 : 1) << k;
  }
  EXPECT_EQ(Build(Perpen, {1, 2}, {5}, {W(Step, 1), Gm3Num(third)}), 49);
  EXPECT_EQ(Build(Perpen, {1, 2, 4}, {3}, {W(Step, 1), Gm3Num(third)}), 26);  // three rails
}

TEST_F(Gm3SsSweeps, EqualSectionsTurnedOrPlacedInTheNormalPlaneMakeTheTorus) {
  // The circle base with a defining point: two sections, three equal tube sections.
  const int32_t first = GpsWritePos;
  const int32_t last = Write(first, {Arc(3, 10, 0, 0, 0, 10), Line(10, 0)});
  ASSERT_EQ(Gm3Statement(CC, 1, {W(K, 1), V(first), V(last), V(0), W(op::Point), V(-10), V(0), V()}), 0);
  for (int n = 2; n <= 4; ++n) Plane(n, {Arc(3, 1, 0, 0, 0, 1), Line(1, 0)});
  for (const int word : {Radial, Normal})
    for (const std::vector<TCell>& fillet : {std::vector<TCell>{}, std::vector<TCell>{W(Fillet)}}) {
      ASSERT_EQ(Build(word, {1}, {2, 3, 4}, Cat({W(Step, 1), Gm3Num(0.25)}, fillet)), 0) << word;
      EXPECT_EQ(Stored().Method, word == Radial ? 122 : 123);
      const auto rows = StoredRows();
      ASSERT_GT(rows.size(), 60u);
      for (const auto& row : rows) {
        ASSERT_EQ(row.size(), rows[0].size());
        for (const TGm3StreamPoint& p : row)
          EXPECT_NEAR(std::hypot(std::hypot(p.X, p.Y) - 10, p.Z), 1, 1e-9) << word;
      }
    }
}

}  // namespace
}  // namespace kv::test
