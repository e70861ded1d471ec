// Profiles swept between two rails through SS, and generatrices blending two drives between them, sectioned parallel to the profile's plane
// (PARALL), through the z axis (RADIAL) and normal to rail 1 (NORMAL): the profile scaled so
// its anchor lies on rail 2, stretched with SHADE, rails that meet, a rail 2 that ends early,
// the members' errors and the offset along the access cache's normal.
#include <cmath>
#include <vector>

#include "geometry/gm3/statements/tests/gm3_ss_build_fixture.h"
#include "geometry/gm3/surfaces/gm3_rail_sweeps.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv::test {
namespace {

const double kThird = std::sqrt(200.0) / 3;  // 4 intervals of the profile below

class Gm3SsRails : public Gm3SsBuild {
 protected:
  // A profile in the y-z plane anchored at (10, 0), peaked at (5, 5).
  static void Profile(int n) { Plane(n, {Line(0, 0), Line(5, 5), Line(10, 0)}, {W(Y), W(Z)}); }
};

TEST_F(Gm3SsRails, ProfileScalesBetweenParallelRails) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 5), Line(10, 5)});  // 5 from rail 1
  Profile(3);
  // Rail 1 is straight: the planes parallel to the profile and normal to rail 1 are the same.
  for (const int word : {Parall, Normal}) {
    ASSERT_EQ(Build(word, {1, 2}, {3}, {W(Step, 1), Gm3Num(kThird)}), 0) << word;
    EXPECT_EQ(Stored().Method, word == Parall ? 211 : 213);
    const auto rows = StoredRows();
    ASSERT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_EQ(rows[i].size(), 5u);
      for (size_t k = 0; k < 5; ++k) {
        const size_t j = i % 2 == 0 ? k : 4 - k;
        const double a = 2.5 * static_cast<double>(j), b = 2.5 * static_cast<double>(j <= 2 ? j : 4 - j);
        EXPECT_NEAR(rows[i][k].X, 10.0 * static_cast<double>(i) / 11, 1e-9);
        EXPECT_NEAR(rows[i][k].Y, 0.5 * a, 1e-9) << word << " " << i << " " << k;  // by 5 / 10
        EXPECT_NEAR(rows[i][k].Z, 0.5 * b, 1e-9) << word << " " << i << " " << k;
        EXPECT_EQ(rows[i][k].Flag, k == 4 ? 2 : 0);
      }
    }
  }
}

TEST_F(Gm3SsRails, RadialSectionsScaleBetweenTwoArcsAboutTheAxis) {
  Plane(1, {Arc(3, 10, 0, 0, 0, 10), Line(0, 10)});  // quarter circles of radius 10 and 15
  Plane(2, {Arc(3, 15, 0, 0, 0, 15), Line(0, 15)});
  Profile(3);
  ASSERT_EQ(Build(Radial, {1, 2}, {3}, {W(Step, 1), Gm3Num(kThird)}), 0);
  EXPECT_EQ(Stored().Method, 212);
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), static_cast<size_t>(std::nearbyint(5 * M_PI)) + 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 5u);
    const double theta = M_PI / 2 * static_cast<double>(i) / static_cast<double>(rows.size() - 1);
    for (size_t k = 0; k < 5; ++k) {
      const size_t j = i % 2 == 0 ? k : 4 - k;
      const double a = 2.5 * static_cast<double>(j), b = 2.5 * static_cast<double>(j <= 2 ? j : 4 - j);
      const TGm3StreamPoint& p = rows[i][k];
      EXPECT_NEAR(std::hypot(p.X, p.Y), 10 + 0.5 * a, 1e-9) << i << " " << k;  // out from the axis
      EXPECT_NEAR(std::atan2(p.Y, p.X), theta, 1e-9) << i << " " << k;         // in the row's plane
      EXPECT_NEAR(std::abs(p.Z), 0.5 * b, 1e-9) << i << " " << k;
    }
  }
}

TEST_F(Gm3SsRails, ShadeStretchesTheProfileAlongItsOwnAxes) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  SpatialCurve(2, {{0, 5, 4}, {10, 5, 4}});
  Gm3SsBuild::Plane(3, {Line(0, 0), Line(5, 5), Line(10, 4)}, {W(Y), W(Z)});  // anchored at (10, 4)
  Profile(4);  // anchored at (10, 0): no stretch across
  EXPECT_EQ(Build(Parall, {1, 2}, {4}, {W(Shade), W(Step, 1), Gm3Num(kThird)}), 49);
  EXPECT_FALSE(SurfaceStored());
  ASSERT_EQ(Build(Parall, {1, 2}, {3}, {W(Shade), W(Step, 1), Gm3Num(std::hypot(5.0, 5.0) / 2)}), 0);
  const auto rows = StoredRows();
  ASSERT_EQ(rows.size(), 12u);
  for (const auto& row : rows)
    for (const TGm3StreamPoint& p : row) {
      // y by 5 / 10, z by 4 / 4: the profile's own point (p.Y / 0.5, p.Z) lies on it.
      const double x = p.Y / 0.5, y = p.Z;
      EXPECT_NEAR(x <= 5 ? y - x : y - (5 - (x - 5) / 5), 0, 1e-9) << p.Y << " " << p.Z;
    }
  EXPECT_NEAR(rows[0].back().Y, 5, 1e-9);  // the anchor on rail 2
  EXPECT_NEAR(rows[0].back().Z, 4, 1e-9);
}

TEST_F(Gm3SsRails, RailsThatMeetEndInAPoleRow) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 5), Line(10, 0)});
  Profile(3);
  for (const int word : {Parall, Normal}) {
    ASSERT_EQ(Build(word, {1, 2}, {3}, {W(Step, 1), Gm3Num(kThird)}), 0) << word;
    const auto rows = StoredRows();
    ASSERT_EQ(rows.size(), 12u);
    for (size_t k = 0; k < rows.back().size(); ++k) {
      const TGm3StreamPoint& p = rows.back()[k];
      EXPECT_NEAR(p.X, 10, 1e-9);
      EXPECT_NEAR(std::hypot(p.Y, p.Z), 0, 1e-9);
      // Every point of the pole row in PARALL, every one but the first in NORMAL.
      EXPECT_EQ(p.Flag & 1, word == Parall || k > 0 ? 1 : 0) << word << " " << k;
    }
    EXPECT_EQ(rows[rows.size() - 2][1].Flag & 1, 0);
  }
}

TEST_F(Gm3SsRails, ARailThatEndsEarlyStoresTheRowsBeforeAndWarns) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 5), Line(6, 5)});
  Profile(3);
  for (const int word : {Parall, Normal}) {
    EXPECT_EQ(Build(word, {1, 2}, {3}, {W(Step, 1), Gm3Num(kThird)}), 27) << word;
    ASSERT_TRUE(SurfaceStored());
    const auto rows = StoredRows();
    ASSERT_EQ(rows.size(), 7u) << word;  // x = 0 to 60 / 11; 70 / 11 is past rail 2's end
    EXPECT_NEAR(rows.back()[0].X, 60.0 / 11, 1e-9);
  }
}

TEST_F(Gm3SsRails, MemberErrors) {
  Plane(1, {Line(0, 0), Line(10, 0)});  // starts on the z axis
  Plane(2, {Line(0, 5), Line(10, 5)});
  Profile(3);
  Gm3SsBuild::Plane(4, {Line(0, 0), Line(5, 5), Line(0, 0)}, {W(Y), W(Z)});  // its anchor is its origin
  Gm3SsBuild::Plane(5, {Line(0, 0), Line(5, 5), Line(10, 0)});               // in the rails' plane
  const struct {
    int Word;
    std::vector<int> Bases;
    int Profile;
    int Error;
  } cases[] = {
      {Radial, {1, 2}, 3, 56},    // a rail-1 point on the z axis
      {Parall, {1, 2}, 4, 49},    // no anchor
      {Normal, {1, 2}, 4, 49},
      {Parall, {1, 2}, 5, 27},    // the section planes parallel to rail 2's plane
      {Parall, {1, 2, 3}, 3, 26}, // three rails
      {Normal, {1, 2, 2}, 3, 26},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Build(c.Word, c.Bases, {c.Profile}, {W(Step, 1), Gm3Num(kThird)}), c.Error) << c.Word << " " << c.Profile;
    EXPECT_FALSE(SurfaceStored()) << c.Word << " " << c.Profile;
  }
}

TEST_F(Gm3SsRails, TwoDrivesBlendAlongTheRows) {
  Plane(1, {Line(0, 0), Line(10, 0)});
  Plane(2, {Line(0, 5), Line(10, 5)});
  Profile(3);                                         // chord 10
  Plane(4, {Line(0, 0), Line(20, 0)}, {W(Y), W(Z)});  // flat, chord 20
  for (const bool smooth : {false, true})
    for (const int word : {Parall, Normal, Perpen}) {
      std::vector<TCell> more{W(Step, 1), Gm3Num(5)};
      if (smooth) more.push_back(W(Fillet));
      ASSERT_EQ(Build(word, {1, 2}, {3, 4}, more), 0) << word;
      EXPECT_EQ(Stored().Method, word == Parall ? 221 : word == Normal ? 223 : 224);
      const auto rows = StoredRows();
      ASSERT_EQ(rows.size(), 12u);
      for (size_t i = 0; i < rows.size(); ++i) {
        // Max(trunc(14.1 / 5), trunc(20 / 5)) + 1 = 5 intervals of each drive; PERPEN:
        // max(round(14.1 / 5) + 1, round(20 / 5) + 1), the same.
        ASSERT_EQ(rows[i].size(), 6u);
        double t = static_cast<double>(i) / 11;
        if (smooth) t = t * t * (3 - 2 * t);
        for (size_t k = 0; k < 6; ++k) {
          const double j = static_cast<double>(i % 2 == 0 ? k : 5 - k);
          // Drive 1 at (2j, its height), drive 2 at (4j, 0) taken at half scale: the chord
          // coordinate stays, the height fades out, all at 5 / 10.
          const double height = std::min(2 * j, 10 - 2 * j);
          EXPECT_NEAR(rows[i][k].X, 10.0 * static_cast<double>(i) / 11, 1e-9);
          EXPECT_NEAR(rows[i][k].Y, j, 1e-9) << word << " " << i << " " << k;
          EXPECT_NEAR(rows[i][k].Z, 0.5 * (1 - t) * height, 1e-9) << word << " " << i << " " << k;
        }
      }
    }
  Plane(5, {Arc(3, 10, 0, 0, 0, 10), Line(0, 10)});
  Plane(6, {Arc(3, 15, 0, 0, 0, 15), Line(0, 15)});
  ASSERT_EQ(Build(Radial, {5, 6}, {3, 3}, {W(Step, 1), Gm3Num(kThird)}), 0);
  EXPECT_EQ(Stored().Method, 222);
  for (const auto& row : StoredRows())
    for (size_t k = 0; k < row.size(); ++k) EXPECT_GE(std::hypot(row[k].X, row[k].Y), 10 - 1e-9);
  EXPECT_NEAR(std::hypot(StoredRows()[0].back().X, StoredRows()[0].back().Y), 15, 1e-9);
}

TEST_F(Gm3SsRails, GeneratrixErrors) {
  Plane(1, {Line(0, 0), Line(10, 0)});  // starts on the z axis
  Plane(2, {Line(0, 5), Line(10, 5)});
  Plane(3, {Line(0, 5), Line(6, 5)});   // ends early
  Profile(4);
  Gm3SsBuild::Plane(5, {Line(0, 0), Line(5, 5), Line(0, 0)}, {W(Y), W(Z)});  // its chord is 0
  const struct {
    int Word;
    std::vector<int> Bases, Drives;
    int Error;
    bool Stored;
  } cases[] = {
      {Radial, {1, 2}, {4, 4}, 56, false},
      {Parall, {1, 2}, {4, 5}, 49, false},
      {Normal, {1, 2}, {5, 4}, 49, false},
      {Perpen, {1, 2}, {4, 5}, 49, false},
      {Perpen, {1, 2, 3}, {4, 4}, 26, false},
      {Parall, {1, 2, 3}, {4, 4}, 26, false},
      {Normal, {1, 2}, {4, 4, 4}, 26, false},
      // Last: nothing is stored before them.
      {Parall, {1, 3}, {4, 4}, 27, true},
      {Normal, {1, 3}, {4, 4}, 27, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Build(c.Word, c.Bases, c.Drives, {W(Step, 1), Gm3Num(kThird)}), c.Error) << c.Word << " " << c.Error;
    EXPECT_EQ(SurfaceStored(), c.Stored) << c.Word << " " << c.Error;
    if (c.Stored) EXPECT_EQ(StoredRows().size(), 7u);
  }
}

TEST_F(Gm3SsRails, TheOffsetLiesAlongTheAccessCacheNormal) {
  Plane(1, {Arc(3, 10, 0, 0, 0, 10), Line(0, 10)});
  Plane(2, {Arc(3, 15, 0, 0, 0, 15), Line(0, 15)});
  SpatialCurve(6, {{10, 0, 0}, {10, 5, 2}, {10, 10, 6}});
  SpatialCurve(7, {{14, 0, 0}, {16, 5, 2}, {14, 10, 6}});
  // Smooth profiles, half circles anchored at (10, 0): the cache's normal has no crease to blur.
  Plane(3, {Arc(3, 0, 0, 5, 0, 5), Line(10, 0)}, {W(Y), W(Z)});
  Plane(4, {Arc(3, 0, 0, 5, 0, 5), Line(10, 0)}, {W(X), W(Z)});
  Plane(5, {Arc(3, 0, 0, 6, 0, 6), Line(12, 0)}, {W(Y), W(Z)});  // a second drive, its chord 12
  Plane(8, {Arc(3, 0, 0, 6, 0, 6), Line(12, 0)}, {W(X), W(Z)});
  const struct {
    int Method, Rail1, Rail2, Profile, Drive2;
  } cases[] = {{211, 6, 7, 4, 0}, {212, 1, 2, 3, 0}, {213, 1, 2, 3, 0}, {213, 6, 7, 3, 0},
               {221, 6, 7, 4, 8}, {222, 1, 2, 3, 5}, {223, 1, 2, 3, 5}, {223, 6, 7, 3, 5}, {224, 1, 2, 3, 5}};
  for (const auto& c : cases) {
    TGm3SurfaceHeader h{};
    h.GridKind = 'p', h.Step1 = 1, h.Step2 = 1, h.Method = static_cast<uint8_t>(c.Method);
    h.Offset = 0.25;
    const int32_t moved = Gm3PointCount();
    const auto r1 = static_cast<int16_t>(c.Rail1), r2 = static_cast<int16_t>(c.Rail2);
    const auto p = static_cast<int16_t>(c.Profile), p2 = static_cast<int16_t>(c.Drive2);
    ASSERT_EQ(c.Drive2 == 0       ? Gm3SweepRails(h, r1, r2, p, false)
              : c.Method == 224 ? Gm3SweepPerpendicularBlend(h, r1, r2, p, p2, 0)
                                : Gm3SweepGeneratrices(h, r1, r2, p, p2, 0),
              TGm3SweepStatus::Ok) << c.Method;
    const int word = c.Method % 10 == 1 ? Parall : c.Method % 10 == 2 ? Radial : c.Method % 10 == 3 ? Normal : Perpen;
    std::vector<int> drives{c.Profile};
    if (c.Drive2 != 0) drives.push_back(c.Drive2);
    ASSERT_EQ(Build(word, {c.Rail1, c.Rail2}, drives, {W(Step, 1), Gm3Num(1)}), 0) << c.Method;
    const TGm3SurfaceHeader base = Stored();
    ASSERT_TRUE(Gm3SurfaceOpen(5));
    int32_t nu = 0, nv = 0;
    ASSERT_TRUE(Gm3SurfaceGridSize(5, nu, nv));
    int agree = 0, checked = 0;
    for (int32_t j = 1; j + 1 < nv; j += 2)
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
        EXPECT_NEAR(std::hypot(q.X - p.X, q.Y - p.Y, q.Z - p.Z), 0.25, 1e-9) << c.Method;
        EXPECT_NEAR(std::abs(d), 0.25, 0.01) << c.Method << " " << i << " " << j;
        agree += d > 0;
        ++checked;
      }
    Gm3SurfaceClose(5);
    ASSERT_GT(checked, 4);
    EXPECT_EQ(agree, checked) << c.Method;
  }
}

}  // namespace
}  // namespace kv::test
