// Cells of generated outlines beside GEOS: the nodes cover the outline's polygon exactly, are
// convex and do not overlap; differences and intersections of cells have GEOS's areas.
#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "geometry/gm3/surfaces/tests/gm3_mesh_outlines.h"

namespace kv::test {
namespace {

// Owns one GEOS context for its lifetime. Geometries handed out by its methods belong to the
// caller, who releases them with Free while the context is still there.
class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(h_); }
  GEOSContextHandle_t h() const { return h_; }
  // GEOS wants a closed ring, so the index wraps and the first point is written again at the end:
  // a square gives 5 coordinates. The ring takes over the sequence and the polygon the ring, which
  // leaves one geometry to free. The outline must not be empty, as the index is taken modulo its
  // size.
  GEOSGeometry* PolygonOf(const Polygon& p) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(p.size() + 1), 2);
    for (size_t i = 0; i <= p.size(); ++i) {
      const UV& q = p[i % p.size()];
      GEOSCoordSeq_setXY_r(h_, s, static_cast<unsigned>(i), q.u, q.v);
    }
    return GEOSGeom_createPolygon_r(h_, GEOSGeom_createLinearRing_r(h_, s), nullptr, 0);
  }
  // The collection takes over the parts, though not the array, so destroying it frees them too.
  // Nodes share edges and might overlap; the union merges them and counts each place once.
  GEOSGeometry* UnionOf(const std::vector<Polygon>& parts) const {
    std::vector<GEOSGeometry*> g;
    for (const Polygon& p : parts) g.push_back(PolygonOf(p));
    GEOSGeometry* c = GEOSGeom_createCollection_r(h_, GEOS_MULTIPOLYGON, g.data(), static_cast<unsigned>(g.size()));
    GEOSGeometry* u = GEOSUnaryUnion_r(h_, c);
    GEOSGeom_destroy_r(h_, c);
    return u;
  }
  double Area(const GEOSGeometry* g) const {
    double a = 0;
    GEOSArea_r(h_, g, &a);
    return a;
  }
  void Free(GEOSGeometry* g) const { GEOSGeom_destroy_r(h_, g); }

 private:
  GEOSContextHandle_t h_;
};

std::string Text(const Polygon& p) {
  std::string out;
  char b[64];
  for (const UV& q : p) {
    std::snprintf(b, sizeof b, "(%.12g, %.12g) ", q.u, q.v);
    out += b;
  }
  return out;
}

// Points within 1e-12 of each other are merged first, because a node that ends in a tip has Left
// equal to Right there and gives the same vertex twice.
bool Convex(const Polygon& p) {
  // Counter-clockwise: no right turn between edges of some length.
  std::vector<UV> q;
  for (const UV& x : p)
    if (q.empty() || std::hypot(x.u - q.back().u, x.v - q.back().v) > 1e-12) q.push_back(x);
  while (q.size() > 1 && std::hypot(q.front().u - q.back().u, q.front().v - q.back().v) <= 1e-12) q.pop_back();
  for (size_t i = 0; i < q.size(); ++i) {
    const UV &a = q[i], &b = q[(i + 1) % q.size()], &c = q[(i + 2) % q.size()];
    // Straight within the module's 1e-7 of the angle.
    const double lengths = std::hypot(b.u - a.u, b.v - a.v) * std::hypot(c.u - b.u, c.v - b.v);
    // The cross product is the two lengths times the sine of the turn, so dividing out the lengths
    // makes the limit one of angle. From (0, 0) over (1, 0) to (2, -1e-8) passes with -1e-8, while
    // (2, -1e-6) fails.
    if ((b.u - a.u) * (c.v - b.v) - (b.v - a.v) * (c.u - b.u) < -1e-7 * lengths) return false;
  }
  return true;
}

class MeshBesideGeos : public MeshTest {
 protected:
  Geos geos;

  // The nodes of the outline's cell against the outline's polygon.
  void ExpectCover(const Polygon& outline, const char* what, int seed) {
    // SetUp makes one store per test, but this runs many times in one test, so each outline gets a
    // store of its own.
    Gm3MeshCreate();
    const int32_t cell = CellOf(outline);
    ASSERT_GT(cell, 0) << what << " " << seed;
    const std::vector<Polygon> nodes = CellPolygons(cell);
    GEOSGeometry* p = geos.PolygonOf(outline);
    ASSERT_TRUE(GEOSisValid_r(geos.h(), p)) << what << " " << seed;
    GEOSGeometry* u = geos.UnionOf(nodes);
    // The symmetric difference holds both what the nodes leave out and what they cover beyond the
    // outline, so one small area rules out both errors.
    GEOSGeometry* d = GEOSSymDifference_r(geos.h(), p, u);
    const double area = geos.Area(p);
    EXPECT_LT(geos.Area(d), 1e-9 * area) << what << " " << seed << "\n" << Gm3MeshDump(cell);
    double sum = 0;
    for (const Polygon& n : nodes) {
      EXPECT_TRUE(Convex(n)) << what << " " << seed << ": " << Text(n);
      sum += Area(n);
    }
    // Two nodes overlapping by some area add it twice to the sum but once to the union, so the two
    // differ by just that area.
    EXPECT_NEAR(sum, geos.Area(u), 1e-9 * area) << what << " " << seed << ": nodes overlap";
    geos.Free(d);
    geos.Free(u);
    geos.Free(p);
  }
};

TEST_F(MeshBesideGeos, TheNodesOfAnOutlineCoverItsPolygonConvexAndApart) {
  for (int seed = 1; seed <= 25; ++seed) {
    std::mt19937 rng(seed);
    ExpectCover(ConvexOutline(rng, 3 + seed), "convex", seed);
    Polygon star = StarOutline(rng, 5 + 4 * seed);
    ExpectCover(star, "star", seed);
    // The same vertices in the other direction must give the same cover, so cells may not depend
    // on the outline's orientation.
    std::reverse(star.begin(), star.end());
    ExpectCover(star, "clockwise star", seed);
    ExpectCover(CombOutline(rng, 1 + seed % 7, false), "comb", seed);
    ExpectCover(CombOutline(rng, 1 + seed % 5, true), "slanted comb", seed);
    ExpectCover(LevelledOutline(rng, 10 + 3 * seed, 4 + seed % 5), "levelled", seed);
  }
}

TEST_F(MeshBesideGeos, DifferencesAndIntersectionsHaveGeosAreas) {
  for (int seed = 1; seed <= 25; ++seed) {
    Gm3MeshCreate();
    std::mt19937 rng(100 + seed);
    const Polygon a = seed % 3 ? StarOutline(rng, 8 + seed) : CombOutline(rng, 2 + seed % 4, seed % 2);
    // The star reaches at most 0.25 from (0.5, 0.45), so it stays within u 0.25..0.75 and v
    // 0.2..0.7 and often fits into A's box.
    const Polygon b = seed % 2 ? StarOutline(rng, 5 + seed % 7, 0.5, 0.45, 0.25) : LevelledOutline(rng, 9, 5);
    const int32_t ca = CellOf(a), cb = CellOf(b);
    GEOSGeometry* ga = geos.PolygonOf(a);
    GEOSGeometry* gb = geos.PolygonOf(b);
    const double scale = geos.Area(ga);
    GEOSGeometry* both = GEOSIntersection_r(geos.h(), ga, gb);
    const int32_t pair = Gm3MeshCellPair(ca, cb);
    // Cell number 0 stands for no overlap and is compared as area 0.
    EXPECT_NEAR(pair ? CellArea(pair) : 0.0, geos.Area(both), 1e-9 * scale) << seed;
    const TGm3MeshCell A = Cell(ca), B = Cell(cb);
    // Only the boxes decide, with a margin of 1e-7: B may reach beyond A's concave outline and the
    // difference is still made.
    const bool inside = B.UMin >= A.UMin - 1e-7 && B.UMax <= A.UMax + 1e-7 && B.VMin >= A.VMin - 1e-7 &&
                        B.VMax <= A.VMax + 1e-7;
    const int32_t difference = Gm3MeshIntersect(ca, cb);
    if (inside) {
      ASSERT_GT(difference, 0) << seed;
      GEOSGeometry* rest = GEOSDifference_r(geos.h(), ga, gb);
      EXPECT_NEAR(CellArea(difference), geos.Area(rest), 1e-9 * scale) << seed << "\n" << Gm3MeshDump(difference);
      for (const Polygon& n : CellPolygons(difference)) EXPECT_TRUE(Convex(n)) << seed << ": " << Text(n);
      geos.Free(rest);
    } else {
      EXPECT_EQ(difference, 0) << seed;
    }
    geos.Free(both);
    geos.Free(ga);
    geos.Free(gb);
  }
}

}  // namespace
}  // namespace kv::test
