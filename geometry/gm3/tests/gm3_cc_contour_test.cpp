// A plane contour projected along z onto a faceted surface: its points lie where the plan of a
// surface edge crosses the contour, with z along that edge, in contour order.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "geometry/gm3/tests/gm3_surface_grid.h"

namespace kv::test {
namespace {

using namespace gm3word;
constexpr int kContourCc = gm3word::CC;

// z = x^2 / 10 + y^2 / 20 over [0, 4] x [0, 4], rows along x at y = 0 .. 4: no two facets of a
// cell in one plane, so z tells along which edge a point was found; gentle enough that the
// nearest point of the row before is the one straight below.
double Height(double x, double y) { return x * x / 10 + y * y / 20; }
void Bowl(double u, double v, double& x, double& y, double& z) {
  x = 4 * u, y = 4 * v, z = Height(x, y);
}

struct TPoint {
  int Kind;
  double X, Y, Z;
};

class Gm3ContourOnSurface : public Gm3Fixture {
 protected:
  // CC n = SS s, K of the elements; the error byte.
  static int Project(int n, int s, const std::vector<TGpsElement>& elements) {
    const int32_t first = GpsWritePos;
    const int32_t last = Write(first, elements);
    return Gm3Statement(kContourCc, n, {W(SS, s), W(K, 1), V(first), V(last), V(0)});
  }
  static std::vector<TPoint> Points(int n) {
    TGm3CurveHeader h{};
    Gm3GetCurve(static_cast<uint16_t>(n), h);
    const int32_t first = h.First, last = h.Last;
    std::vector<TPoint> r;
    for (int32_t i = first; i <= last && last > 0; ++i) {
      TGpsElement e{};
      GpsReadElement(e, i);
      r.push_back({e.Kind, e.X, e.Y, e.P1});
    }
    return r;
  }
  // The point lies on an edge of the net, its z interpolated along that edge: a row edge
  // (y whole), a column edge (x whole), or the diagonal that joins a row's end to the row
  // before in the last column.
  static bool OnGridEdge(const TPoint& p) {
    const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-9; };
    if (p.X < -1e-9 || p.X > 4 + 1e-9 || p.Y < -1e-9 || p.Y > 4 + 1e-9) return false;
    if (whole(p.Y)) {
      const double x0 = std::min(std::floor(p.X), 3.0), y = std::round(p.Y);
      const double z = Height(x0, y) + (Height(x0 + 1, y) - Height(x0, y)) * (p.X - x0);
      if (std::fabs(p.Z - z) < 1e-9) return true;
    }
    if (whole(p.X)) {
      const double y0 = std::min(std::floor(p.Y), 3.0), x = std::round(p.X);
      const double z = Height(x, y0) + (Height(x, y0 + 1) - Height(x, y0)) * (p.Y - y0);
      if (std::fabs(p.Z - z) < 1e-9) return true;
    }
    if (p.X >= 3 && std::fabs(p.X - 3 - (p.Y - std::floor(p.Y))) < 1e-9) {
      const double y0 = std::floor(p.Y), f = p.X - 3;
      if (std::fabs(p.Z - (Height(3, y0) + (Height(4, y0 + 1) - Height(3, y0)) * f)) < 1e-9) return true;
    }
    return false;
  }
};

class Gm3ContourStyles : public Gm3ContourOnSurface, public ::testing::WithParamInterface<char> {
 protected:
  void SetUp() override {
    Gm3ContourOnSurface::SetUp();
    PutGridSurface(1, 5, 5, Bowl, GetParam());
  }
};

TEST_P(Gm3ContourStyles, ALineCrossesEveryEdgeInOrder) {
  // From (0.6, 1.7) to (3.7, 2.9): crossings at x = 1, 2, 3 and y = 2, the end points inside.
  ASSERT_EQ(Project(10, 1, {Line(0.6, 1.7), Line(3.7, 2.9)}), 0);
  const std::vector<TPoint> r = Points(10);
  const double slope = (2.9 - 1.7) / (3.7 - 0.6);
  const double xs[] = {0.6, 1, 0.6 + (2 - 1.7) / slope, 2, 3, 3.7};
  ASSERT_EQ(r.size(), std::size(xs));
  for (size_t i = 0; i < r.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(r[i].X, xs[i], 1e-9);
    EXPECT_NEAR(r[i].Y, 1.7 + (r[i].X - 0.6) * slope, 1e-9);
    EXPECT_EQ(r[i].Kind, i + 1 == r.size() ? 5 : 4);
    if (i > 0 && i + 1 < r.size()) {
      EXPECT_TRUE(OnGridEdge(r[i]));
    }
  }
  // The end points lie on a facet of their cell: between the cell's lowest and highest corner.
  EXPECT_GT(r.front().Z, Height(0, 1));
  EXPECT_LT(r.front().Z, Height(1, 2));
  EXPECT_GT(r.back().Z, Height(3, 2));
  EXPECT_LT(r.back().Z, Height(4, 3));
}

TEST_P(Gm3ContourStyles, AClosedCircleEndsOnItsFirstPoint) {
  // A full circle about (2, 2), radius 1.3, either way round: two crossings with each of
  // x = 1, 2, 3 and y = 1, 2, 3, one with the last column's diagonal from (3, 2) to (4, 3); it
  // starts on the row y = 2.
  for (const int16_t kind : {3, -3}) {
    SCOPED_TRACE(kind);
    const int n = kind > 0 ? 11 : 12;
    ASSERT_EQ(Project(n, 1, {Arc(kind, 3.3, 2, 2, 2, 1.3), Line(3.3, 2)}), 0);
    const std::vector<TPoint> r = Points(n);
    ASSERT_EQ(r.size(), 14u);
    double previous = -1;
    for (size_t i = 0; i + 1 < r.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(r[i].Kind, 4);
      EXPECT_NEAR(std::hypot(r[i].X - 2, r[i].Y - 2), 1.3, 1e-9);
      EXPECT_TRUE(OnGridEdge(r[i]));
      // The angle travelled from the start grows along the arc's own direction.
      double angle = (kind > 0 ? 1 : -1) * std::atan2(r[i].Y - 2, r[i].X - 2);
      if (angle < -1e-12) angle += 2 * std::acos(-1.0);
      EXPECT_GT(angle, previous);
      previous = angle;
    }
    EXPECT_EQ(r.back().Kind, 5);
    EXPECT_EQ(r.back().X, r.front().X);
    EXPECT_EQ(r.back().Y, r.front().Y);
    EXPECT_EQ(r.back().Z, r.front().Z);
  }
}

TEST_P(Gm3ContourStyles, NothingOnTheSurfaceIsError71) {
  const int32_t before = GpsWritePos;
  EXPECT_EQ(Project(12, 1, {Line(5, 5), Line(7, 6)}), 71);
  EXPECT_EQ(GpsWritePos, before + 2);  // the contour's own two records only
  EXPECT_TRUE(Points(12).empty());
}

INSTANTIATE_TEST_SUITE_P(Styles, Gm3ContourStyles, ::testing::Values('w', 'l'),
                         [](const auto& info) { return info.param == 'w' ? std::string("SeparateRows") : std::string("Net"); });

TEST_F(Gm3ContourOnSurface, OnlyANetJoinsARowsFirstPointToTheRowBefore) {
  // A line over the edge x = 0 between rows 1 and 2, ending inside the first cell.
  PutGridSurface(1, 5, 5, Bowl, 'w');
  PutGridSurface(2, 5, 5, Bowl, 'l');
  ASSERT_EQ(Project(10, 1, {Line(-0.5, 1.5), Line(0.6, 1.7)}), 0);
  ASSERT_EQ(Project(11, 2, {Line(-0.5, 1.5), Line(0.6, 1.7)}), 0);
  const std::vector<TPoint> rows = Points(10), net = Points(11);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NEAR(rows[0].X, 0.6, 1e-12);
  ASSERT_EQ(net.size(), 2u);
  EXPECT_NEAR(net[0].X, 0, 1e-12);
  EXPECT_NEAR(net[0].Y, 1.5 + 0.2 * 0.5 / 1.1, 1e-9);
  EXPECT_TRUE(OnGridEdge(net[0]));
  EXPECT_EQ(net[1].Z, rows[0].Z);
}

TEST_F(Gm3ContourOnSurface, AReversedSurfaceNegatesTheKinds) {
  PutGridSurface(1, 5, 5, Bowl, 'l');
  TGm3SurfaceHeader h{};
  Gm3GetSurface(1, h);
  h.Reversed = 1;
  Gm3PutSurface(1, h);
  ASSERT_EQ(Project(10, 1, {Line(0.5, 0.5), Line(2.5, 0.5)}), 0);
  const std::vector<TPoint> r = Points(10);
  ASSERT_EQ(r.size(), 4u);
  for (size_t i = 0; i < r.size(); ++i) EXPECT_EQ(r[i].Kind, i + 1 == r.size() ? -5 : -4);
}

// Stand-ins for the NC module's services, shaped as it binds them: the box of the contour
// below as minimum and maximum corner, and an exact test of a segment against a closed box.
void ContourBox(int32_t, int32_t, double& minX, double& minY, double& maxX, double& maxY) {
  minX = 0.3, minY = 0.2, maxX = 3.7, maxY = 3.1;
}
bool SegmentMeetsBox(double minX, double minY, double maxX, double maxY, double x1, double y1, double x2, double y2) {
  double t0 = 0, t1 = 1;
  const double d[2] = {x2 - x1, y2 - y1}, lo[2] = {minX - x1, minY - y1}, hi[2] = {maxX - x1, maxY - y1};
  for (int k = 0; k < 2; ++k) {
    if (d[k] == 0) {
      if (lo[k] > 0 || hi[k] < 0) return false;
      continue;
    }
    double a = lo[k] / d[k], b = hi[k] / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a), t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

TEST_F(Gm3ContourOnSurface, TheBoxesPruneWithoutChangingAPoint) {
  PutGridSurface(1, 9, 9, Bowl, 'l');
  // Lines and a clockwise arc inside (0.3, 0.2) .. (3.7, 3.1).
  const std::vector<TGpsElement> contour = {Line(0.3, 0.2), Arc(-3, 2.2, 3.1, 2, 2, -1.11), Line(3.7, 1.1),
                                            Line(0.3, 0.2)};
  ASSERT_EQ(Project(10, 1, contour), 0);
  Gm3NcServices = {ContourBox, SegmentMeetsBox};
  ASSERT_EQ(Project(11, 1, contour), 0);
  // A box that misses the contour prunes every edge: only the end point found in its
  // triangle is left, closing the contour on itself.
  Gm3NcServices.ElementRangeBox = [](int32_t, int32_t, double& minX, double& minY, double& maxX, double& maxY) {
    minX = minY = 5, maxX = maxY = 6;
  };
  ASSERT_EQ(Project(12, 1, contour), 0);
  Gm3NcServices = {};
  const std::vector<TPoint> plain = Points(10), pruned = Points(11), none = Points(12);
  ASSERT_EQ(none.size(), 2u);
  EXPECT_EQ(none[0].X, plain.front().X);
  EXPECT_EQ(none[1].Z, plain.front().Z);
  ASSERT_GT(plain.size(), 10u);
  ASSERT_EQ(plain.size(), pruned.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].X, pruned[i].X);
    EXPECT_EQ(plain[i].Y, pruned[i].Y);
    EXPECT_EQ(plain[i].Z, pruned[i].Z);
  }
}

TEST_F(Gm3ContourOnSurface, TheRowFilesLiveOnlyInTheScratchFolderDuringTheRun) {
  namespace fs = std::filesystem;
  PutGridSurface(1, 5, 5, Bowl, 'l');
  const fs::path cwd = fs::current_path();
  const fs::path folder = fs::temp_directory_path() / ("gm3-rows-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  fs::current_path(folder);
  for (const char* name : {"gm3.UA1", "gm3.UA2"}) {
    std::ofstream(name) << "kept";
    std::ofstream(Gm3ScratchPath(name)) << "stale";
  }
  EXPECT_EQ(Project(10, 1, {Line(0.5, 0.5), Line(2.5, 3.5)}), 0);
  for (const char* name : {"gm3.UA1", "gm3.UA2"}) {
    EXPECT_FALSE(fs::exists(Gm3ScratchPath(name))) << name;
    std::ifstream in(name);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "kept") << name;
  }
  fs::current_path(cwd);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace kv::test
