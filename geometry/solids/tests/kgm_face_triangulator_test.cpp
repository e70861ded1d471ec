// The planar face triangulator on squares with holes, polygonal circles and combs: every loop
// edge used once on the face's side, new edges on both sides, every triangle turning the same
// way and the areas summing to the region's; both orientations give the same triangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "geometry/solids/model/bad_triangles.h"
#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/face_triangulator.h"
#include "geometry/solids/model/solid_store.h"

namespace kv::test {
namespace {

using TLoop = std::vector<std::array<double, 2>>;
constexpr uint16_t kFace = 60000, kOther = 60001;

struct TResult {
  TKgmSweepStatus Status;
  int LoopEdges, Triangles;
  std::set<std::array<uint16_t, 3>> Triples;  // each triangle's vertices, sorted
};

double SignedArea(const std::vector<TKgmPoint2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const TKgmPoint2 &u = p[i], &v = p[(i + 1) % p.size()];
    a += u.X * v.Y - v.X * u.Y;
  }
  return a / 2;
}

class KgmFaceTriangulatorTest : public ::testing::Test {
 protected:
  void SetUp() override { KgmBadTriangles = std::make_unique<BadEdges_Obj>(); }
  void TearDown() override {
    KgmBadTriangles.reset();
    KgmFaceFrame.reset();
    KgmFreeStore();
  }

  // Loops[0] the outer loop, the rest holes, in the plane z = 1 tilted about x.
  TResult Triangulate(const std::vector<TLoop>& loops, uint8_t orientation) {
    KgmFreeStore();
    KgmCreateStore();
    KgmBadTriangles = std::make_unique<BadEdges_Obj>();
    const double s = std::sqrt(0.5);
    KgmPlaneAt(1) = {0, -s, s, -s};  // -y + z = 1
    KgmNextPlane = 2;
    KgmSetEdgeBase(1);
    int v = 0;
    std::vector<std::vector<uint16_t>> ids;
    for (const TLoop& loop : loops) {
      ids.emplace_back();
      for (const auto& p : loop) {
        ++v;
        KgmVertexAt(v) = {p[0], p[1] * s, 1 + p[1] * s};
        ids.back().push_back(static_cast<uint16_t>(v));
      }
    }
    KgmFaceFrame = std::make_unique<LstPLV_OBJ>(1, orientation, 1);
    TKgmPoint2 lo{1e37, 1e37}, hi{-1e37, -1e37}, p;
    for (int i = 1; i <= v; ++i) KgmFaceFrame->ProjectVertex(static_cast<uint16_t>(i), lo, hi, p);
    // Orientation 1 fills the side along which the outer loop runs clockwise in the frame.
    int e = 0;
    std::vector<uint16_t> starts;
    Region = 0;
    for (size_t l = 0; l < ids.size(); ++l) {
      std::vector<TKgmPoint2> pts;
      for (uint16_t id : ids[l]) pts.push_back(KgmFaceFrame->Point(id));
      const double a = SignedArea(pts);
      Region += l == 0 ? std::fabs(a) : -std::fabs(a);
      const bool wantClockwise = (l == 0) == (orientation == 1);
      if ((a < 0) != wantClockwise) std::reverse(ids[l].begin(), ids[l].end());
      const int first = e + 1, n = static_cast<int>(ids[l].size());
      for (int i = 0; i < n; ++i) {
        TKgmEdge edge{};
        edge.V2 = ids[l][i];
        edge.V1 = ids[l][(i + 1) % n];
        edge.Next1 = static_cast<uint16_t>(first + (i + 1) % n);
        edge.T1 = kFace;
        edge.T2 = kOther;
        KgmEdgeAt(++e) = edge;
      }
      starts.push_back(static_cast<uint16_t>(first));
    }
    KgmNextEdge = e + 1;
    for (uint16_t start : starts) EXPECT_EQ(KgmFaceFrame->ProjectLoop(kFace, start, hi, lo), 0);
    TKgmFrontList front;
    for (int i = 1; i <= e; ++i) KgmFrontInsert(front, static_cast<uint16_t>(i));
    TResult r{};
    r.Status = KgmTriangulateLoops(front, 1, 1);
    EXPECT_TRUE(front.empty());
    r.LoopEdges = e;
    r.Triangles = KgmNextTriangle - 1;
    for (int t = 1; t <= r.Triangles; ++t) {
      const TKgmTriangle tr = KgmTriangleAt(t);
      std::array<uint16_t, 3> k{tr.V1, tr.V2, tr.V3};
      std::sort(k.begin(), k.end());
      r.Triples.insert(k);
    }
    return r;
  }

  // The mesh is a triangulation of the region: loop edges once on the face's side, new edges
  // twice, each triangle's edge cycle closing on its record, all turning one way, areas
  // summing to the region's.
  void ExpectTriangulation(const TResult& r, int holes, uint8_t orientation) {
    ASSERT_EQ(r.Status, TKgmSweepStatus::Ok);
    const int v = r.LoopEdges;
    ASSERT_EQ(r.Triangles, v + 2 * holes - 2);
    EXPECT_EQ(KgmNextEdge - 1, v + (r.Triangles * 3 - v) / 2);
    for (int i = 1; i < KgmNextEdge; ++i) {
      const TKgmEdge e = KgmEdgeAt(i);
      if (i <= v) {
        EXPECT_EQ(+e.T2, kOther) << i;
        EXPECT_TRUE(e.T1 >= 1 && e.T1 <= r.Triangles) << i;
      } else {
        EXPECT_EQ(+e.Flags, 0) << i;
        EXPECT_TRUE(e.T1 >= 1 && e.T1 <= r.Triangles && e.T2 >= 1 && e.T2 <= r.Triangles && e.T1 != e.T2) << i;
      }
    }
    double sum = 0;
    for (int t = 1; t <= r.Triangles; ++t) {
      const TKgmTriangle tr = KgmTriangleAt(t);
      EXPECT_EQ(+tr.Plane, 1);
      uint16_t edge = tr.FirstEdge;
      std::vector<uint16_t> walked;
      for (int k = 0; k < 3; ++k) {
        const TKgmEdge e = KgmEdgeAt(edge);
        ASSERT_TRUE(e.T1 == t || e.T2 == t) << t;
        const int side = e.T1 == t ? 1 : 2;
        walked.push_back(KgmEdgeStart(e, side));
        edge = KgmEdgeNext(e, side);
      }
      EXPECT_EQ(edge, tr.FirstEdge) << t;
      EXPECT_EQ(walked, (std::vector<uint16_t>{tr.V1, tr.V2, tr.V3})) << t;
      const double a = SignedArea({KgmFaceFrame->Point(tr.V1), KgmFaceFrame->Point(tr.V2), KgmFaceFrame->Point(tr.V3)});
      // A flat triangle (a hole vertex on an outer edge) waits in the queue for its flip.
      const bool flatQueued = a == 0 && KgmBadTriangles->IndexOf(static_cast<uint16_t>(t)) != 0;
      EXPECT_TRUE((orientation == 1 ? a : -a) < 0 || flatQueued) << t;
      sum += std::fabs(a);
    }
    EXPECT_NEAR(sum, Region, 1e-9 * Region);
  }
  double Region = 0;
};

TLoop Rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }
TLoop Circle(double cx, double cy, double r, int n) {
  TLoop l;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * std::numbers::pi * i / n + 0.1;
    l.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return l;
}
TLoop Comb(int teeth) {
  TLoop l{{0, 0}, {2.0 * teeth, 0}};
  for (int i = teeth - 1; i >= 0; --i) {
    l.push_back({2.0 * i + 1.5, 5});
    l.push_back({2.0 * i + 1, 1});
    l.push_back({2.0 * i + 0.5, 5.3});
    if (i > 0) l.push_back({2.0 * i, 1.2});
  }
  return l;
}

TEST_F(KgmFaceTriangulatorTest, FacesOfBothOrientationsBecomeTheSameTriangulation) {
  struct TCase {
    const char* name;
    std::vector<TLoop> loops;
  };
  const TCase cases[] = {
      {"convex pentagon", {{{0, 0}, {4, -1}, {6, 2}, {3, 5}, {-1, 3}}}},
      {"square with a hole", {Rect(0, 0, 10, 10), Rect(3, 3, 6, 7)}},
      {"square with three holes", {Rect(0, 0, 20, 10), Rect(2, 2, 5, 8), Circle(10, 5, 2, 12), Rect(14, 1, 18, 4)}},
      {"circle with a circular hole", {Circle(0, 0, 10, 64), Circle(1, 0.5, 4, 40)}},
      {"comb", {Comb(6)}},
      {"2000-gon with 50 holes", [] {
         std::vector<TLoop> l{Circle(0, 0, 100, 2000)};
         for (int i = 0; i < 50; ++i) l.push_back(Circle(-63 + 14 * (i % 10), -30 + 14 * (i / 10), 4 + (i % 3), 10 + i % 7));
         return l;
       }()},
      {"comb upside down", {[] {
         TLoop l = Comb(5);
         for (auto& p : l) p[1] = -p[1];
         return l;
       }()}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int holes = static_cast<int>(c.loops.size()) - 1;
    const TResult up = Triangulate(c.loops, 1);
    ExpectTriangulation(up, holes, 1);
    const TResult down = Triangulate(c.loops, 0);
    ExpectTriangulation(down, holes, 0);
    EXPECT_EQ(up.Triples, down.Triples);
  }
}

TEST_F(KgmFaceTriangulatorTest, BrokenLoopsEndTheSweepInsideTheFacesRuns) {
  // A hole touching the outer loop in one vertex is refused; one touching an edge is cut;
  // crossing loops come back without a hang and within the face's triangle count.
  const TResult touching = Triangulate({{{0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}, {{5, 10}, {3, 6}, {7, 6}}}, 1);
  EXPECT_EQ(touching.Status, TKgmSweepStatus::Failed);
  EXPECT_LE(touching.Triangles, 2 * touching.LoopEdges);
  ExpectTriangulation(Triangulate({Rect(0, 0, 10, 10), {{0, 5}, {4, 3}, {4, 7}}}, 1), 1, 1);
  const TResult crossing = Triangulate({Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}, 1);
  EXPECT_LE(crossing.Triangles, 2 * crossing.LoopEdges);
  EXPECT_LT(KgmNextEdge - 1, 4 * crossing.LoopEdges);
}

TEST_F(KgmFaceTriangulatorTest, PoorTrianglesAreQueued) {
  const double sides[][2] = {{0, 0}, {5, 0}, {5, 0.0005}};
  KgmCheckTriangle(0.0025, sides[0], sides[1], sides[2], 4);  // P3-P2 short, 5 the longest before it
  ASSERT_EQ(KgmBadTriangles->Count, 1);
  EXPECT_EQ(+KgmBadTriangles->Entry(1).Key, 4);
  EXPECT_EQ(+KgmBadTriangles->Entry(1).Flag, 1);
  EXPECT_EQ(Real48Decode(KgmBadTriangles->Entry(1).Value), 5);
  const double sliver[][2] = {{0, 0}, {10, 0}, {5, 0.0008}};
  KgmCheckTriangle(0.008, sliver[0], sliver[1], sliver[2], 5);
  ASSERT_EQ(KgmBadTriangles->Count, 2);
  EXPECT_EQ(+KgmBadTriangles->Entry(2).Flag, 0);
  EXPECT_EQ(Real48Decode(KgmBadTriangles->Entry(2).Value), 10);
  const double fine[][2] = {{0, 0}, {10, 0}, {5, 3}};
  KgmCheckTriangle(30, fine[0], fine[1], fine[2], 6);
  EXPECT_EQ(KgmBadTriangles->Count, 2);
}

}  // namespace
}  // namespace kv::test
