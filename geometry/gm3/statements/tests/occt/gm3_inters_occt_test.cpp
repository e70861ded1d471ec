// Plane sections by INTERS beside OCCT's: the grid of each surface also goes through
// GeomAPI_PointsToBSplineSurface, GeomAPI_IntSS cuts that B-spline with the same plane, and
// every point of our curves lies within the grid's chord deviation of OCCT's curves, and
// OCCT's curves come as close to ours.
#include <gtest/gtest.h>

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Geom_Plane.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_curve_lists.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

// Describes one surface and the plane that cuts it. F maps u and v in 0..1 to a point, and Cut
// holds the coefficients of Ax + By + Cz + D = 0, so {0.3, 0, 1, -5} is the plane z = 5 - 0.3x.
// Curves is the exact number of section curves expected, and Closed applies to each of them.
struct TSurfaceCase {
  const char* Name;
  TGridFunction F;
  int Nu, Nv;
  TGm3Plane Cut;
  int Curves;
  bool Closed;
  double Chord;  // how far the grid's facets stray from the smooth surface: the chord sags of a cell's two sides
};

class Gm3IntersOcct : public Gm3SurfaceFixture {
 protected:
  void SetUp() override {
    Gm3SurfaceFixture::SetUp();
    Gm3InstallStatements();
  }
};

// Samples f at the same parameters i / (nu - 1) and j / (nv - 1), ends included, so nu and nv must
// be at least 2. The B-spline approximates those points within 1e-6, which is small beside the
// chord deviations the tests allow.
Handle(Geom_BSplineSurface) ThroughGrid(const TGridFunction& f, int nu, int nv) {
  TColgp_Array2OfPnt points(1, nu, 1, nv);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      double p[3];
      f(static_cast<double>(i) / (nu - 1), static_cast<double>(j) / (nv - 1), p);
      points(i + 1, j + 1) = gp_Pnt(p[0], p[1], p[2]);
    }
  return GeomAPI_PointsToBSplineSurface(points, 3, 8, GeomAbs_C2, 1e-6).Surface();
}

// OCCT numbers its lines from 1. A failed intersection gives an empty vector, which the callers'
// ASSERT_FALSE on empty() turns into a test failure instead of a comparison with nothing.
std::vector<Handle(Geom_Curve)> Lines(GeomAPI_IntSS& inter) {
  std::vector<Handle(Geom_Curve)> out;
  if (inter.IsDone())
    for (int c = 1; c <= inter.NbLines(); ++c) out.push_back(inter.Line(c));
  return out;
}

std::vector<Handle(Geom_Curve)> OcctSection(const TSurfaceCase& k) {
  const Handle(Geom_Plane) plane = new Geom_Plane(k.Cut.A, k.Cut.B, k.Cut.C, k.Cut.D);
  GeomAPI_IntSS inter(ThroughGrid(k.F, k.Nu, k.Nv), plane, 1e-7);
  return Lines(inter);
}

double DistanceToCurves(const gp_Pnt& p, const std::vector<Handle(Geom_Curve)>& curves) {
  double best = std::numeric_limits<double>::infinity();
  for (const Handle(Geom_Curve)& c : curves) {
    GeomAPI_ProjectPointOnCurve proj(p, c);
    if (proj.NbPoints() > 0) best = std::min(best, proj.LowerDistance());
    // A projection finds only feet of perpendiculars, and a point past the end of an open curve
    // may have none. The two end points are therefore measured as well. With no curves at all the
    // result stays infinite and fails any tolerance.
    best = std::min({best, p.Distance(c->Value(c->FirstParameter())), p.Distance(c->Value(c->LastParameter()))});
  }
  return best;
}

double DistanceToPolyline(const gp_Pnt& p, const std::vector<gp_Pnt>& line) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const gp_Vec d(line[i], line[i + 1]), w(line[i], p);
    const double l2 = d.SquareMagnitude();
    // Clamping keeps the foot inside the segment: for a segment from x = 0 to x = 4 and a point at
    // x = 6, t = 24 / 16 is cut to 1 and the distance is 2. A repeated point has l2 = 0 and is
    // measured as a single point, without dividing.
    const double t = l2 > 0 ? std::clamp(w.Dot(d) / l2, 0.0, 1.0) : 0;
    best = std::min(best, p.Distance(line[i].Translated(t * d)));
  }
  return best;
}

// Curves of list 1: the points of each.
std::vector<std::vector<gp_Pnt>> ListCurves() {
  // The index entry gives the place of the list's head, which holds the curve count. The entries
  // after it hold the first element number of each curve, and one more holds the number past the
  // last curve. Curve c therefore covers the elements from entry c up to, but not including, entry
  // c + 1.
  TGm3IndexEntry list{};
  Gm3GetObject(gm3kind::ListIndex, 1, &list);
  int32_t count = 0;
  Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(list.Number), &count);
  std::vector<std::vector<gp_Pnt>> out;
  for (int c = 1; c <= count; ++c) {
    int32_t first = 0, past = 0;
    Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(list.Number + c), &first);
    Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(list.Number + c + 1), &past);
    std::vector<gp_Pnt> line;
    for (int32_t i = first; i < past; ++i) {
      TGpsElement e{};
      GpsReadElement(e, i);
      const double x = e.X, y = e.Y, z = e.P1;
      line.emplace_back(x, y, z);
    }
    out.push_back(line);
  }
  return out;
}

TEST_F(Gm3IntersOcct, TwoSurfaceCurvesLieOnOcctsCurves) {
  const TGridFunction cylinder = [](double u, double v, double p[3]) {
    const double a = 2 * M_PI * u;
    p[0] = 5 * std::cos(a), p[1] = 5 * std::sin(a), p[2] = 12 * v - 6;
  };
  const TGridFunction tilted = [](double u, double v, double p[3]) {
    p[0] = 16 * u - 8, p[1] = 16 * v - 8, p[2] = 0.3 * p[0] + 1;
  };
  const TGridFunction saddle = [](double u, double v, double p[3]) {
    p[0] = 16 * u - 8, p[1] = 16 * v - 8, p[2] = 0.05 * (p[0] * p[0] - p[1] * p[1]);
  };
  // Both cuts stay inside the cylinder's height of -6..6, so each is one closed loop: at radius 5
  // the tilted plane runs from z = -0.5 to 2.5 and the saddle between -1.25 and 1.25. The 64 steps
  // round the cylinder give a sag of about 0.006. The saddle's spacing is 0.5, so half of it,
  // 0.25, enters its sag once for each direction.
  const struct {
    const char* Name;
    TGridFunction A, B;
    int NuA, NvA, NuB, NvB;
    size_t Curves;
    bool Closed;
    double Chord;
  } cases[] = {
      {"cylinder and tilted plane", cylinder, tilted, 65, 13, 17, 17, 1, true, 5 * (1 - std::cos(M_PI / 64))},
      {"cylinder and saddle", cylinder, saddle, 65, 13, 33, 33, 1, true,
       5 * (1 - std::cos(M_PI / 64)) + 0.05 * 0.25 * 0.25 * 2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    // Every case writes surfaces 1 and 2 again, so the store and the surface cache both start
    // afresh before the grids are put.
    Gm3CreateObjectStore();
    Gm3SurfaceCacheReset();
    PutGrid(1, k.NuA, k.NvA, k.A);
    PutGrid(2, k.NuB, k.NvB, k.B);
    ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(SS, 2), W(Listcurv, 1), Gm3Num(7)}), 0);
    const std::vector<std::vector<gp_Pnt>> ours = ListCurves();
    ASSERT_EQ(ours.size(), k.Curves);
    GeomAPI_IntSS inter(ThroughGrid(k.A, k.NuA, k.NvA), ThroughGrid(k.B, k.NuB, k.NvB), 1e-7);
    const std::vector<Handle(Geom_Curve)> theirs = Lines(inter);
    ASSERT_FALSE(theirs.empty());
    // The grids' facets meet away from the smooth surfaces by up to both sags, more where
    // the surfaces cross at a flat angle: a factor 3 is kept for that.
    const double tol = 3 * k.Chord + 1e-3;
    for (const auto& line : ours) {
      for (const gp_Pnt& p : line) EXPECT_LE(DistanceToCurves(p, theirs), tol);
      if (k.Closed) EXPECT_LT(line.front().Distance(line.back()), 1e-7) << "a closed loop repeats its first point";
    }
    // The opposite direction is needed too: a curve of ours that covered only part of the section
    // would still lie wholly on OCCT's. Each of OCCT's curves is sampled at 51 parameters, ends
    // included, and measured against our segments, not just their vertices.
    for (const Handle(Geom_Curve)& c : theirs)
      for (int s = 0; s <= 50; ++s) {
        const gp_Pnt p = c->Value(c->FirstParameter() + s * (c->LastParameter() - c->FirstParameter()) / 50);
        double best = std::numeric_limits<double>::infinity();
        for (const auto& line : ours) best = std::min(best, DistanceToPolyline(p, line));
        EXPECT_LE(best, tol + 1e-2) << "OCCT point " << s;
      }
  }
}

TEST_F(Gm3IntersOcct, PlaneSectionsLieOnOcctsCurves) {
  // The cylinder is cut between z = 3.2 and 6.8, inside its height of 0..10, and the cap at
  // latitude 30 of its 81 degrees, so both give one loop. For the saddle the plane's equation
  // reduces to (x + 1)^2 - (y - 0.5)^2 = 5.75, a hyperbola. Its branches pass x = 1.40 and x =
  // -3.40 at y = 0.5 and leave through the grid's border, hence two open curves.
  const TSurfaceCase cases[] = {
      {"cylinder",
       [](double u, double v, double p[3]) {
         const double a = 2 * M_PI * u;
         p[0] = 6 * std::cos(a), p[1] = 6 * std::sin(a), p[2] = 10 * v;
       },
       41, 11, {0.3, 0, 1, -5}, 1, true, 6 * (1 - std::cos(M_PI / 40))},
      {"sphere cap",
       [](double u, double v, double p[3]) {
         const double a = 2 * M_PI * u, b = 0.45 * M_PI * v;
         p[0] = 10 * std::cos(b) * std::cos(a), p[1] = 10 * std::cos(b) * std::sin(a), p[2] = 10 * std::sin(b);
       },
       41, 21, {0, 0, 1, -5}, 1, true, 10 * (1 - std::cos(M_PI / 40)) + 10 * (1 - std::cos(0.45 * M_PI / 40))},
      {"saddle",
       [](double u, double v, double p[3]) {
         p[0] = 10 * u - 5, p[1] = 10 * v - 5, p[2] = 0.1 * (p[0] * p[0] - p[1] * p[1]);
       },
       21, 21, {0.2, 0.1, 1, -0.5}, 2, false, 0.1 * 0.25 * 0.25 * 2},
  };
  for (const TSurfaceCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Gm3CreateObjectStore();
    Gm3SurfaceCacheReset();
    PutGrid(1, k.Nu, k.Nv, k.F);
    Gm3PutObject(gm3kind::Plane, 2, &k.Cut);
    ASSERT_EQ(Gm3Words(Inters, {W(SS, 1), W(PL, 2), W(Listcurv, 1), Gm3Num(7)}), 0);
    TGm3IndexEntry list{};
    Gm3GetObject(gm3kind::ListIndex, 1, &list);
    int32_t count = 0;
    Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(list.Number), &count);
    ASSERT_EQ(count, k.Curves);
    const std::vector<Handle(Geom_Curve)> theirs = OcctSection(k);
    ASSERT_FALSE(theirs.empty());
    std::vector<std::vector<gp_Pnt>> ours;
    for (int c = 1; c <= count; ++c) {
      int32_t first = 0, past = 0;
      Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(list.Number + c), &first);
      Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(list.Number + c + 1), &past);
      std::vector<gp_Pnt> line;
      for (int32_t i = first; i < past; ++i) {
        TGpsElement e{};
        GpsReadElement(e, i);
        const double x = e.X, y = e.Y, z = e.P1;
      line.emplace_back(x, y, z);
        // Only one side has facets here, since the plane is exact, so the plain chord deviation is
        // enough without the factor 3 of the test with two surfaces.
        EXPECT_LE(DistanceToCurves(line.back(), theirs), k.Chord + 1e-3) << "curve " << c << " element " << i;
      }
      if (k.Closed) EXPECT_LT(line.front().Distance(line.back()), 1e-9) << "a closed loop repeats its first point";
      ours.push_back(line);
    }
    // OCCT's curves come back to ours as closely.
    for (const Handle(Geom_Curve)& c : theirs)
      for (int s = 0; s <= 50; ++s) {
        const gp_Pnt p = c->Value(c->FirstParameter() + s * (c->LastParameter() - c->FirstParameter()) / 50);
        double best = std::numeric_limits<double>::infinity();
        for (const auto& line : ours) best = std::min(best, DistanceToPolyline(p, line));
        EXPECT_LE(best, k.Chord + 1e-2) << "OCCT point " << s;
      }
  }
}

}  // namespace
}  // namespace kv::test
