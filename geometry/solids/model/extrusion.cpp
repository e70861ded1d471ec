/*
 * Sweeps the contours of a planar region from A to B and writes the resulting shells into the
 * global solid tables. KgmExtrudeRegion checks the space first, then TExtrudeRun walks the nesting
 * tree and gives an outer contour or island, together with its holes, one TKgmExtrusion. Its Init
 * turns the contours into rings of points and reserves their number ranges; its Build fills those
 * ranges with the side faces and then closes both ends. Numbers are taken from the running KgmNext
 * counters, so one shell has to be finished before the next one is initialised.
 */
#include "geometry/solids/model/extrusion.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/nc/tps_range_boxes.h"
#include "geometry/solids/model/bad_triangles.h"
#include "geometry/solids/model/cap_face.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/model/triangle_repair.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// The step of an arc whose radius is within the chord tolerance: seven parts to the circle.
constexpr double kSmallArcStep = 1.0300303782261617;

// Returns the direction as an angle from 0 to 2 pi, because atan2 is negative below the x axis:
// (0, -1) gives 3 pi / 2 rather than -pi / 2.
double ExtrudeAngle(double x, double y) {
  double a = std::atan2(y, x);
  if (a < 0) a += kTwoPi;
  return a;
}

// Treats the point as a row vector: rows 0 to 2 of f are the images of the axes and row 3 is the
// origin, so (0, 0, 0) lands on row 3.
TKgmVertex ThroughFrame(const TMat4& f, double x, double y, double z) {
  return {x * f[0][0] + y * f[1][0] + z * f[2][0] + f[3][0], x * f[0][1] + y * f[1][1] + z * f[2][1] + f[3][1],
          x * f[0][2] + y * f[1][2] + z * f[2][2] + f[3][2]};
}

// The shells of region entry e and everything nested in it or after it, on the running root.
struct TExtrudeRun {
  const TKgmRegion& Region;
  double Length;
  TMat4 Frame;
  int32_t Root = 0;
  TKgmExtrudeStatus Status = TKgmExtrudeStatus::Ok;

  // Islands are found two levels down, as the Inner entries of this contour's holes, and are built
  // by recursion before the contour itself. The loop over Next takes the siblings and ends at the
  // first failure.
  void Node(uint8_t e) {
    for (; e != 0 && Status == TKgmExtrudeStatus::Ok; e = Region[e].Next) {
      for (uint8_t h = Region[e].Inner; h != 0; h = Region[h].Next) Node(Region[h].Inner);
      std::vector<uint8_t> rings{e};
      for (uint8_t h = Region[e].Inner; h != 0; h = Region[h].Next) rings.push_back(h);
      const uint16_t shell = KgmAllocShell();
      const int32_t node = KgmNewNode();
      KgmNodeAt(node) = {shell, 0, Root};
      // The new node already points to the old root, so the shell built last heads the chain and
      // the one built first ends it.
      Root = node;
      TKgmExtrusion x;
      x.Init(shell, Length, Frame, Region, rings);
      const TKgmExtrudeStatus s = x.Build();
      if (s != TKgmExtrudeStatus::Ok) Status = s;
    }
  }
};

// Items one shell of these rings can take at most: ring items, and the end faces' cuts.
bool ExtrudeFits(const TKgmRegion& region, int shells) {
  std::vector<int64_t> points(region.Count + 1);
  std::vector<TKgmPoint2> scratch;
  for (int i = 1; i <= region.Count; ++i) {
    scratch.clear();
    KgmContourPoints(region[i].First, region[i].Last, scratch);
    points[i] = static_cast<int64_t>(scratch.size());
  }
  // Holes are tried here as well, each measured with the islands inside it; that can only make the
  // check stricter.
  for (uint8_t e = 1; e <= region.Count; ++e) {
    // Shells are made for the outer contours and islands: those on an even level.
    int64_t n = points[e], holes = 0;
    for (uint8_t h = region[e].Inner; h != 0; h = region[h].Next) n += points[h], ++holes;
    // A square with one square hole has n = 8 and capTriangles = 10, which asks for 16 vertices,
    // 62 edges, 36 triangles and 30 planes.
    const int64_t capTriangles = n + 2 * holes;
    if (KgmCheckShellSpace(shells, 2 * n, 4 * n + 3 * capTriangles, 2 * n + 2 * capTriangles, n + 2 + 2 * capTriangles) !=
        TKgmStoreStatus::Ok)
      return false;
  }
  return true;
}

// Whether the shell is a closed mesh: every edge (but the repair's deleted ones) between two
// distinct triangles of the shell, every triangle's cycle of three edges closing on it. A
// contour that crosses itself passes the region's checks but not this one.
bool ExtrudeShellClosed(const TKgmShell& s) {
  for (int32_t e = 0; e < s.EdgeCount; ++e) {
    const TKgmEdge edge = KgmEdgeAt(s.FirstEdge + e);
    if (edge.Flags == KgmDeletedEdge) continue;
    if (edge.T1 == edge.T2 || edge.T1 < 1 || edge.T2 < 1 || edge.T1 > s.TriangleCount || edge.T2 > s.TriangleCount)
      return false;
  }
  for (int32_t t = 1; t <= s.TriangleCount; ++t) {
    // Numbers within a shell count from 1 while FirstTriangle and FirstEdge are table positions,
    // hence the - 1 in these lookups.
    uint16_t e = KgmTriangleAt(s.FirstTriangle + t - 1).FirstEdge;
    const uint16_t start = e;
    for (int k = 0; k < 3; ++k) {
      if (e < 1 || e > s.EdgeCount) return false;
      const TKgmEdge edge = KgmEdgeAt(s.FirstEdge + e - 1);
      if (edge.T1 != t && edge.T2 != t) return false;
      e = edge.T1 == t ? edge.Next1 : edge.Next2;
    }
    if (e != start) return false;
  }
  return true;
}

// outerLevel flips on the way down, so a hole adds nothing itself: a contour with one hole that
// holds one island counts 1 + 0 + 1 = 2.
int ExtrudeShellCount(const TKgmRegion& region, uint8_t e, bool outerLevel) {
  int count = 0;
  for (; e != 0; e = region[e].Next) count += (outerLevel ? 1 : 0) + ExtrudeShellCount(region, region[e].Inner, !outerLevel);
  return count;
}

}  // namespace

void KgmArcPoints(double r, const TKgmPoint2& e, const TKgmPoint2& s, const TKgmPoint2& c,
                  std::vector<TKgmPoint2>& points) {
  const double alpha = ExtrudeAngle(s.X - c.X, s.Y - c.Y), beta = ExtrudeAngle(e.X - c.X, e.Y - c.Y);
  double sweep = r > 0 ? beta - alpha : alpha - beta;
  // The difference is not positive when the arc passes angle 0 or when S and E coincide.
  // Counter-clockwise from 270 to 0 degrees gives -270, which becomes 90; equal points become a
  // full circle.
  if (sweep <= 1e-7) sweep += kTwoPi;
  const double radius = std::fabs(r);
  double step;
  if (KgmAbsoluteTolerance) {
    const double h = KgmChordTolerance;
    step = radius <= h + 0.01 ? kSmallArcStep : KgmArcCos((radius - h) / (radius + h));
    // Shrinks the step so that a whole number of them fills the circle. Radius 10 with h = 0.1
    // gives a step of about 0.1993, k = 31 and so 32 parts of about 0.1963.
    const double k = std::trunc(kTwoPi / step);
    step = kTwoPi / (k + 1);
  } else {
    step = kTwoPi / KgmCircleSegments;
  }
  const auto m = static_cast<int64_t>(std::trunc(static_cast<long double>(sweep) / step));
  // Dividing by m + 1 keeps a part no longer than the step, and the sign turns clockwise arcs
  // backward. A sweep of 2.5 steps has m = 2: three equal parts, two inner points.
  const double part = (r > 0 ? sweep : -sweep) / static_cast<double>(m + 1);
  points.push_back(s);
  for (int64_t j = 1; j <= m; ++j) {
    const double theta = alpha + static_cast<double>(j) * part;
    points.push_back({c.X + radius * std::cos(theta), c.Y + radius * std::sin(theta)});
  }
}

// An element ends where the next record starts, so points are emitted for prev once cur is read,
// and the last record serves only as an end. A square stored as five line records gives four
// points.
void KgmContourPoints(int32_t first, int32_t last, std::vector<TKgmPoint2>& points) {
  TGpsElement prev{}, cur{};
  if (!GpsReadElement(prev, first)) return;
  for (int32_t j = first + 1; j <= last; ++j) {
    if (!GpsReadElement(cur, j)) break;
    const int kind = std::abs(prev.Kind);
    if (kind == 2) points.push_back({prev.X, prev.Y});
    else if (kind == 3) KgmArcPoints(prev.P3, {cur.X, cur.Y}, {prev.X, prev.Y}, {prev.P1, prev.P2}, points);
    prev = cur;
  }
}

// Reserves the ring's vertices, edges and triangles by moving the counters on at once. The next
// ring's offsets therefore start behind this one: after a ring of 4 points they are 8, 16 and 8
// higher.
void TKgmProfileRing::Init(int32_t first, int32_t last, bool outer, TKgmExtrusion& owner) {
  Owner = &owner;
  FirstRecord = first, LastRecord = last;
  Points.clear();
  Points.reserve(30);
  KgmContourPoints(first, last, Points);
  PointCount = static_cast<int32_t>(Points.size());
  Closed = KgmElementsClosed(first, last);
  const TTpsBox box = TpsElementRangeBox(first, last);
  Box[0] = box.MinX, Box[1] = box.MinY, Box[2] = box.MaxX, Box[3] = box.MaxY;
  const TKgmShell& s = owner.Shell;
  VertexOffset = static_cast<uint16_t>(KgmNextVertex - s.FirstVertex);
  EdgeOffset = static_cast<uint16_t>(KgmNextEdge - s.FirstEdge);
  TriangleOffset = static_cast<uint16_t>(KgmNextTriangle - s.FirstTriangle);
  KgmNextVertex += 2 * PointCount;
  KgmNextEdge += 4 * PointCount;
  KgmNextTriangle += 2 * PointCount;
  // Brings the outer ring to counter-clockwise and the holes to clockwise, so that the same index
  // pattern in PutEdge and PutTriangle serves both. It must happen before BuildSides reads Points.
  if ((KgmContourArea(first, last) > 0) != outer) std::reverse(Points.begin(), Points.end());
}

// i wraps: 0 is n, n + 1 is 1.
uint16_t TKgmProfileRing::VertexIndex(int32_t i, int level) const {
  const int32_t n = PointCount, w = (i - 1 + n) % n + 1;
  // With n = 4 and offset 0, point 3 on level 2 is number 0 + 3 + 4 = 7.
  return static_cast<uint16_t>(VertexOffset + w + (level - 1) * n);
}
uint16_t TKgmProfileRing::EdgeIndex(int32_t i, int kind) const {
  const int32_t n = PointCount, w = (i - 1 + n) % n + 1;
  return static_cast<uint16_t>(EdgeOffset + w + (kind - 1) * n);
}
uint16_t TKgmProfileRing::TriangleIndex(int32_t i, int k) const {
  const int32_t n = PointCount, w = (i - 1 + n) % n + 1;
  return static_cast<uint16_t>(TriangleOffset + w + (k - 1) * n);
}

void TKgmProfileRing::PutVertex(int32_t i, int level) {
  const TKgmPoint2& p = Points[static_cast<size_t>(i - 1)];
  KgmVertexAt(Owner->VertexBase + VertexIndex(i, level)) =
      ThroughFrame(Owner->Frame, p.X, p.Y, level == 1 ? Owner->Length : 0);
}

// Both successors and both triangles follow from the index methods alone, so edges can be written
// before their vertices and triangles exist.
void TKgmProfileRing::PutEdge(int32_t i, int kind) {
  TKgmEdge e{};
  switch (kind) {
    case 1:
      // T1 holds the number of end face 1 until the cut puts a triangle there; KgmEdgeSide
      // recognises the loop by it. Seen from that face the edge runs from i + 1 to i and Next1
      // leads to i - 1.
      e = {VertexIndex(i, 1), VertexIndex(i + 1, 1), EdgeIndex(i - 1, 1), EdgeIndex(i + 1, 3), 1, TriangleIndex(i, 1), 1};
      break;
    case 2:
      // Here the end face, number 2, is on side 2, so its loop runs forward, from i to i + 1.
      e = {VertexIndex(i, 2), VertexIndex(i + 1, 2), EdgeIndex(i, 3), EdgeIndex(i + 1, 2), TriangleIndex(i, 2), 2, 1};
      break;
    case 3:
      e = {VertexIndex(i, 1), VertexIndex(i, 2), EdgeIndex(i, 4), EdgeIndex(i - 1, 4), TriangleIndex(i, 2),
           TriangleIndex(i - 1, 1), 1};
      break;
    default:
      // The diagonal joins both cycles of quad i. Triangle 1 goes diagonal, ring edge at B, side
      // edge i + 1 and back; triangle 2 goes diagonal, ring edge at A, side edge i and back.
      e = {VertexIndex(i, 1), VertexIndex(i + 1, 2), EdgeIndex(i, 1), EdgeIndex(i, 2), TriangleIndex(i, 1),
           TriangleIndex(i, 2), 0};
      break;
  }
  KgmEdgeAt(Owner->EdgeBase + EdgeIndex(i, kind)) = e;
}

// The two triangles of a quad share one plane: k = 1 computes and stores it, k = 2 uses the same
// number and then moves KgmNextPlane on. For one i they must be called in that order, directly
// after each other.
void TKgmProfileRing::PutTriangle(int32_t i, int k) {
  const auto plane = static_cast<uint16_t>(KgmNextPlane - Owner->PlaneBase);
  TKgmTriangle t{};
  if (k == 1) {
    t = {EdgeIndex(i, 4), plane, VertexIndex(i + 1, 2), VertexIndex(i, 1), VertexIndex(i + 1, 1)};
    const TKgmVertex p1 = KgmVertexAt(Owner->VertexBase + t.V1), p2 = KgmVertexAt(Owner->VertexBase + t.V2),
                     p3 = KgmVertexAt(Owner->VertexBase + t.V3);
    const TVec4 a{{p3.X - p1.X, p3.Y - p1.Y, p3.Z - p1.Z, 0}}, b{{p2.X - p1.X, p2.Y - p1.Y, p2.Z - p1.Z, 0}};
    TVec4 n{};
    Vec3UnitNormal(a, b, n);
    KgmPlaneAt(KgmNextPlane) = {n[0], n[1], n[2], -(n[0] * p1.X + n[1] * p1.Y + n[2] * p1.Z)};
  } else {
    t = {EdgeIndex(i, 4), plane, VertexIndex(i, 1), VertexIndex(i + 1, 2), VertexIndex(i, 2)};
  }
  KgmTriangleAt(Owner->TriangleBase + TriangleIndex(i, k)) = t;
  if (k == 2) ++KgmNextPlane;
}

// Vertices have to be in the table before the triangles, since PutTriangle reads them back to
// compute the plane.
void TKgmProfileRing::BuildSides() {
  for (int kind = 1; kind <= 4; ++kind)
    for (int32_t i = 1; i <= PointCount; ++i) PutEdge(i, kind);
  for (int level = 1; level <= 2; ++level)
    for (int32_t i = 1; i <= PointCount; ++i) PutVertex(i, level);
  for (int32_t i = 1; i <= PointCount; ++i) {
    PutTriangle(i, 1);
    PutTriangle(i, 2);
  }
}

// The rings keep a pointer to this object, so it must not be copied or moved between Init and
// Build. The shell is set up first because the rings measure their offsets from its first items.
void TKgmExtrusion::Init(uint16_t shellIndex, double length, const TMat4& frame, const TKgmRegion& region,
                         const std::vector<uint8_t>& entries) {
  ShellIndex = shellIndex;
  Length = length;
  Frame = frame;
  KgmInitShell(Shell);
  VertexBase = Shell.FirstVertex - 1;
  EdgeBase = Shell.FirstEdge - 1;
  TriangleBase = Shell.FirstTriangle - 1;
  PlaneBase = Shell.FirstPlane - 1;
  Rings.resize(entries.size());
  for (size_t k = 0; k < entries.size(); ++k) Rings[k].Init(region[entries[k]].First, region[entries[k]].Last, k == 0, *this);
}

TKgmExtrudeStatus TKgmExtrusion::Build() {
  for (TKgmProfileRing& ring : Rings) {
    ring.BuildSides();
    Shell.EdgeCount = static_cast<uint16_t>(Shell.EdgeCount + 4 * ring.PointCount);
    Shell.VertexCount = static_cast<uint16_t>(Shell.VertexCount + 2 * ring.PointCount);
    Shell.TriangleCount = static_cast<uint16_t>(Shell.TriangleCount + 2 * ring.PointCount);
  }
  // KgmCheckTriangle reports thin triangles only while this list exists, so it is created before
  // the ends are cut and dropped after the repair.
  KgmBadTriangles = std::make_unique<BadEdges_Obj>();
  const TKgmExtrudeStatus status = BuildEnds();
  if (status == TKgmExtrudeStatus::Ok && KgmBadTriangles->Count > 0) {
    uint8_t failed = 0;
    KgmRepairTriangles(Shell, failed);
  }
  KgmBadTriangles.reset();
  KgmShellBox(Shell);
  // Shell is a working copy up to here. It is stored even after a failure, and the closed test
  // then judges the mesh as the repair left it.
  KgmShellAt(ShellIndex) = Shell;
  if (status == TKgmExtrudeStatus::Ok && !ExtrudeShellClosed(Shell)) return TKgmExtrudeStatus::FaceFailed;
  return status;
}

TKgmExtrudeStatus TKgmExtrusion::BuildEnds() {
  const double n[3] = {Frame[2][0], Frame[2][1], Frame[2][2]};
  // The plane through B, with D moved back by Length for the end at A. For an axis along z, A at z
  // = 5 and Length 10, D is -15 first and -5 afterwards.
  TKgmPlane plane{n[0], n[1], n[2], -(n[0] * Frame[3][0] + n[1] * Frame[3][1] + n[2] * Frame[3][2]) - Length};
  TKgmExtrudeStatus status = TKgmExtrudeStatus::Ok;
  for (int end = 1; end <= 2; ++end) {
    std::vector<uint16_t> starts;
    // Edge kinds 1 and 2 are the rings at B and A, so the end's number also selects the kind of
    // its loops.
    for (const TKgmProfileRing& ring : Rings) starts.push_back(ring.EdgeIndex(1, end));
    if (end == 2) plane.D += Length;
    if (KgmBuildCapFace(static_cast<uint16_t>(end), starts, end == 1 ? 1 : 0, plane, Shell) != TKgmSweepStatus::Ok)
      status = TKgmExtrudeStatus::FaceFailed;
    // Counts after each end: the repair and the next face read the shell's runs through them.
    Shell.EdgeCount = static_cast<uint16_t>(KgmNextEdge - Shell.FirstEdge);
    Shell.TriangleCount = static_cast<uint16_t>(KgmNextTriangle - Shell.FirstTriangle);
    Shell.PlaneCount = static_cast<uint16_t>(KgmNextPlane - Shell.FirstPlane);
    if (status != TKgmExtrudeStatus::Ok) break;
  }
  return status;
}

// An empty region is Ok with root 0. After a failure in the build, root still heads the chain of
// shells made so far.
TKgmExtrudeStatus KgmExtrudeRegion(const TKgmRegion& region, const double a[3], const double b[3], int32_t& root) {
  root = 0;
  if (region.Count == 0) return TKgmExtrudeStatus::Ok;
  const int shells = ExtrudeShellCount(region, 1, true);
  if (!ExtrudeFits(region, shells)) return TKgmExtrudeStatus::Full;
  TExtrudeRun run{region, std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]), {}};
  Gm3FrameFromAxis(TGm3Vec3{a[0], a[1], a[2]}, TGm3Vec3{b[0], b[1], b[2]}, run.Frame);
  run.Node(1);
  root = run.Root;
  return run.Status;
}

}  // namespace kv
