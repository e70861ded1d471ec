// Surface-surface intersection by a simultaneous quad-tree descent of two sampled grids.
#include "geometry/gm3/surfaces/gm3_surface_intersection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "core/vma.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_scratch.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gps/gps_contour.h"

namespace kv {

namespace {

// One tolerance serves the boxes, the plane sides, the triangle edges and the shared chain ends.
// It is an absolute length and does not scale with the surfaces.
constexpr double kPairTol = 1e-7;
constexpr double kPairRepeat = 1e-6;  // a written point closer than this to the last is a repeat

// An empty box is inverted, so the first point added sets both limits on each axis, and a box
// without points overlaps no ordinary box.
struct TPairBox {
  double Lo[3] = {1e37, 1e37, 1e37}, Hi[3] = {-1e37, -1e37, -1e37};
  void Add(const TGm3Vec3& p) {
    const double c[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) Lo[k] = std::min(Lo[k], c[k]), Hi[k] = std::max(Hi[k], c[k]);
  }
};

// Boxes that merely touch count as overlapping: with a.Hi = 1 and b.Lo = 1 the test 1 <= 1 - 1e-7
// fails. Flat boxes, such as that of a level triangle, have no thickness and depend on this.
bool Overlap(const TPairBox& a, const TPairBox& b) {
  for (int k = 0; k < 3; ++k)
    if (a.Hi[k] <= b.Lo[k] - kPairTol || b.Hi[k] <= a.Lo[k] - kPairTol) return false;
  return true;
}

// For two boxes that passed Overlap only within the tolerance, Lo exceeds Hi on that axis by less
// than kPairTol.
TPairBox Common(const TPairBox& a, const TPairBox& b) {
  TPairBox c;
  for (int k = 0; k < 3; ++k) c.Lo[k] = std::max(a.Lo[k], b.Lo[k]), c.Hi[k] = std::min(a.Hi[k], b.Hi[k]);
  return c;
}

// Compares axis by axis, not by distance. The relation is not transitive: a may match b and b
// match c while a and c differ by nearly twice the tolerance.
bool SamePoint(const TGm3Vec3& a, const TGm3Vec3& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

#pragma pack(push, 1)
// A chain point: the point, the normal of the triangle it came from, the next point (-1: none).
struct TChainPoint {
  double P[3];
  double N[3];
  int32_t Next;
};
// First and Last index the point store. Count includes both copies of a point at which two chains
// were joined, so it can exceed the number of elements written.
struct TChainEntry {
  int32_t First, Last, Count;
};
#pragma pack(pop)
static_assert(sizeof(TChainPoint) == 52 && sizeof(TChainEntry) == 12);

// A paged scratch store of one record type, erased with the object.
template <class Record>
class TPairStore {
 public:
  TPairStore(const char* name, uint16_t pageBytes, int32_t pages)
      : vma_(TVMA::Create(sizeof(Record), pageBytes, pages, Gm3ScratchPath(name))) {}
  Record Get(int32_t i) const {
    Record r{};
    vma_->ReadRecords(i, &r, 1);
    return r;
  }
  void Put(int32_t i, const Record& r) { vma_->WriteRecords(i, &r, 1); }
  int32_t Count() const { return vma_->Count(); }
  void SetCount(int32_t n) { vma_->SetCount(n); }

 private:
  std::unique_ptr<TVMA> vma_;
};

struct TPairTriangle {
  TGm3Vec3 P[3];
  TPairBox Box;
};

TPairTriangle MakeTriangle(const TGm3Vec3& a, const TGm3Vec3& b, const TGm3Vec3& c) {
  TPairTriangle t{{a, b, c}, {}};
  for (const TGm3Vec3& p : t.P) t.Box.Add(p);
  return t;
}

// Gathers loose segments into chains, each a singly linked list of points by index. The table
// stays dense, entries 0 to chains_ - 1, while points are only added and never freed; joining and
// reversing change nothing but the Next links.
class TChains {
 public:
  TChains() : points_("gm3.vr2", 2024, 64), table_("gm3.vr1", 2024, 16) {}

  // Looks for the first chain with an end at e1 or e2 and grows it by the segment's other end. A
  // chain 0-1 given the segment (2, 1) matches at its last point and becomes 0-1-2. Without a
  // match the segment starts a chain of its own.
  void AddSegment(const TGm3Vec3& e1, const TGm3Vec3& e2, const TGm3Vec3& n) {
    for (int32_t k = 0; k < chains_; ++k) {
      TChainEntry c = table_.Get(k);
      const TGm3Vec3 first = Point(c.First), last = Point(c.Last);
      bool front = true;
      const TGm3Vec3* other = nullptr;
      if (SamePoint(first, e1, kPairTol)) other = &e2;
      else if (SamePoint(first, e2, kPairTol)) other = &e1;
      else if (SamePoint(last, e1, kPairTol)) other = &e2, front = false;
      else if (SamePoint(last, e2, kPairTol)) other = &e1, front = false;
      if (!other) continue;
      if (front) {
        c.First = NewPoint(*other, n, c.First);
      } else {
        const int32_t p = NewPoint(*other, n, -1);
        Link(c.Last, p);
        c.Last = p;
      }
      ++c.Count;
      table_.Put(k, c);
      // The new end may have reached another chain, which must be joined now, as later segments
      // only look at the ends.
      JoinLater(k, *other, front);
      return;
    }
    // A segment shrunk to a point must not start a chain. One that met an existing chain has
    // already been added there; its repeated point is dropped when the chain is written.
    if (SamePoint(e1, e2, kPairTol)) return;
    // The last point is stored first because the first point needs its index as Next.
    const int32_t b = NewPoint(e2, n, -1);
    const int32_t a = NewPoint(e1, n, b);
    table_.Put(chains_++, TChainEntry{a, b, 2});
  }

  // The chains as curves from the write position on and the list over them.
  void Write(int32_t list, bool normals) {
    // The list is a run of entries: the number of chains, the start position of each, and the
    // position after the last. Two chains take four entries, so the extent of a chain is read from
    // its own entry and the next; an empty list is the single entry 0.
    const int32_t head = Gm3ObjectCount(gm3kind::ListEntry) + 1;
    int32_t entry = head;
    const int32_t count = chains_;
    Gm3PutObject(gm3kind::ListEntry, static_cast<uint16_t>(entry++), &count);
    const TGm3IndexEntry record{2, head};
    Gm3PutObject(gm3kind::ListIndex, static_cast<uint16_t>(list), &record);
    if (chains_ == 0) return;
    GpsEnsureStore();
    for (int32_t k = 0; k < chains_; ++k) {
      const int32_t at = GpsWritePos;
      Gm3PutObject(gm3kind::ListEntry, static_cast<uint16_t>(entry++), &at);
      WriteChain(table_.Get(k), normals);
    }
    const int32_t past = GpsWritePos;
    Gm3PutObject(gm3kind::ListEntry, static_cast<uint16_t>(entry++), &past);
  }

  int32_t Count() const { return chains_; }

 private:
  TGm3Vec3 Point(int32_t i) const {
    const TChainPoint p = points_.Get(i);
    return {p.P[0], p.P[1], p.P[2]};
  }
  int32_t NewPoint(const TGm3Vec3& p, const TGm3Vec3& n, int32_t next) {
    const int32_t i = stored_++;
    points_.Put(i, TChainPoint{{p.x, p.y, p.z}, {n.x, n.y, n.z}, next});
    return i;
  }
  void Link(int32_t from, int32_t to) {
    TChainPoint p = points_.Get(from);
    p.Next = to;
    points_.Put(from, p);
  }
  // The chain's points in the other order.
  void Reverse(TChainEntry& c) {
    // The indexes are collected before any link changes, as relinking would cut the walk short.
    // The chain 0-1-2 becomes 2-1-0 with point 0 ending it. Only the caller's copy of the entry is
    // swapped; the table is not written here.
    std::vector<int32_t> order;
    for (int32_t i = c.First; i >= 0; i = points_.Get(i).Next) order.push_back(i);
    for (size_t k = order.size(); k-- > 0;) Link(order[k], k > 0 ? order[k - 1] : -1);
    std::swap(c.First, c.Last);
  }
  // After chain k grew at an end, the first later chain with an end there joins it.
  void JoinLater(int32_t k, const TGm3Vec3& end, bool front) {
    // Chains before k need no look: AddSegment has already compared both ends of the segment with
    // theirs and found no match. Chain k itself is left out too, so a closed curve stays one chain
    // whose two ends coincide.
    for (int32_t j = k + 1; j < chains_; ++j) {
      TChainEntry later = table_.Get(j);
      const bool atFirst = SamePoint(Point(later.First), end, kPairTol);
      if (!atFirst && !SamePoint(Point(later.Last), end, kPairTol)) continue;
      TChainEntry c = table_.Get(k);
      if (front) {
        // The later chain comes before: it must end where c begins.
        if (atFirst) Reverse(later);
        // The joint is now stored twice, once from each chain; WriteChain skips the second copy.
        Link(later.Last, c.First);
        c.First = later.First;
      } else {
        if (!atFirst) Reverse(later);
        Link(c.Last, later.First);
        c.Last = later.Last;
      }
      c.Count += later.Count;
      table_.Put(k, c);
      // The last entry fills the gap to keep the table dense. This changes the order of the
      // chains, which is harmless here because the search ends with this join.
      if (j != chains_ - 1) table_.Put(j, table_.Get(chains_ - 1));
      --chains_;
      return;
    }
  }

  void WriteChain(const TChainEntry& c, bool normals) {
    Gm3BeginDraw();
    TGpsElement& e = Gm3CurrentElement();
    TGm3Vec3 written{};
    bool lastDropped = false;
    for (int32_t i = c.First, k = 0; i >= 0; ++k) {
      const TChainPoint p = points_.Get(i);
      const TGm3Vec3 at{p.P[0], p.P[1], p.P[2]};
      const bool last = p.Next < 0;
      // The test on k matters for a chain that starts at the origin: `written` is still zero then
      // and the first point would pass for a repeat.
      if (k > 0 && SamePoint(at, written, kPairRepeat)) {
        lastDropped = last;
        i = p.Next;
        continue;
      }
      e = {};
      e.X = at.x, e.Y = at.y, e.P1 = at.z;
      int16_t kind = last ? 5 : 4;
      if (normals) {
        // Only x and y of the normal are stored. The sign of the kind carries that of z, whose
        // size follows from the unit length.
        e.P2 = p.N[0], e.P3 = p.N[1];
        if (p.N[2] < 0) kind = static_cast<int16_t>(-kind);
      }
      e.Kind = kind;
      Gm3DrawCurrentPoint();
      GpsWriteElement(e, GpsWritePos);
      written = at;
      i = p.Next;
    }
    // The closing point was skipped as a repeat, so the element written last still has kind 4. It
    // is written again as the end of the curve, keeping its sign.
    if (lastDropped) {
      e.Kind = e.Kind < 0 ? -5 : 5;
      GpsWriteElement(e, GpsWritePos - 1);
    }
    Gm3EndDraw();
  }

  TPairStore<TChainPoint> points_;
  TPairStore<TChainEntry> table_;
  int32_t chains_ = 0, stored_ = 0;
};

// Holds both sampled grids and the chains of one intersection. Sample needs both surfaces open;
// Run works on the grids alone, and the chains are read after it.
class TPairIntersection {
 public:
  TPairIntersection(int32_t first, int32_t second, int exponent, bool normals)
      : surfaces_{first, second},
        n_(std::min(exponent, kGm3PairMaxExponent)),
        m_(1 << n_),
        leaf_(n_ - 1),
        normals_(normals) {}

  void Sample() {
    // At most 129 x 129 points a surface: they are held in memory.
    for (int s : {1, 0}) {
      grids_[s].resize(static_cast<size_t>(m_ + 1) * (m_ + 1));
      for (int i = 0; i <= m_; ++i)
        for (int j = 0; j <= m_; ++j) {
          double p[4] = {0, 0, 0, 1};
          Gm3SurfacePointAt(surfaces_[s], p, static_cast<double>(i) / m_, static_cast<double>(j) / m_);
          grids_[s][static_cast<size_t>(i) * (m_ + 1) + j] = {p[0], p[1], p[2]};
          boxes_[s].Add({p[0], p[1], p[2]});
        }
    }
  }

  // The root cells are never boxed by Descend, which tests only children, so the whole surfaces
  // are compared here first.
  void Run() {
    if (Overlap(boxes_[0], boxes_[1])) Descend({0, 0}, {0, 0}, 0);
  }

  TChains& Chains() { return chains_; }

 private:
  struct TCell {
    int R, C;
  };
  struct TRange {
    int I0, I1, J0, J1;
  };

  const TGm3Vec3& P(int s, int i, int j) const { return grids_[s][static_cast<size_t>(i) * (m_ + 1) + j]; }

  // A cell at a level spans m_ / 2^level quads a side, given by its first and last grid lines,
  // both included. With m_ = 8, level 2 and R = 3 the rows run from 6 to 8. Neighbouring cells
  // share their border line.
  TRange RangeOf(const TCell& c, int level) const {
    const int w = 1 << level, step = m_ / w;
    return {step * c.R, std::min(step * c.R + step, m_), step * c.C, std::min(step * c.C + step, m_)};
  }
  // The border lines are included, so the box holds each corner of the cell's quads and with them
  // the flat triangles between.
  TPairBox BoxOf(int s, const TRange& r) const {
    TPairBox b;
    for (int i = r.I0; i <= r.I1; ++i)
      for (int j = r.J0; j <= r.J1; ++j) b.Add(P(s, i, j));
    return b;
  }

  // Splits both cells into four and follows those of the 16 pairs whose boxes overlap. Both trees
  // go down in step, so the two cells of a pair are always of the same level.
  void Descend(TCell a, TCell b, int level) {
    const int next = level + 1;
    TCell kids[2][4];
    TPairBox boxes[2][4];
    TRange ranges[2][4];
    const TCell parents[2] = {a, b};
    for (int s : {1, 0})
      for (int k = 0; k < 4; ++k) {
        // Child k takes its row half from k / 2 and its column half from k % 2: child 2 of cell
        // (1, 0) is cell (3, 0).
        kids[s][k] = {2 * parents[s].R + k / 2, 2 * parents[s].C + k % 2};
        ranges[s][k] = RangeOf(kids[s][k], next);
        boxes[s][k] = BoxOf(s, ranges[s][k]);
      }
    for (int ka = 0; ka < 4; ++ka)
      for (int kb = 0; kb < 4; ++kb) {
        if (!Overlap(boxes[0][ka], boxes[1][kb])) continue;
        // Leaf cells are one level above single quads and hold 2 x 2 of them: with exponent 7
        // there are 128 quads a side and 64 leaf cells.
        if (next == leaf_) Leaf(ranges[0][ka], ranges[1][kb], Common(boxes[0][ka], boxes[1][kb]));
        else Descend(kids[0][ka], kids[1][kb], next);
      }
  }

  // Triangle 1 (A, B, C) and triangle 2 (D, B, C) of quad (i, j).
  std::array<TPairTriangle, 2> Quad(int s, int i, int j) const {
    // The two triangles share the diagonal B-C but turn in opposite senses, which Leaf allows for
    // in the normal.
    const TGm3Vec3 &a = P(s, i, j), &b = P(s, i, j + 1), &c = P(s, i + 1, j), &d = P(s, i + 1, j + 1);
    return {MakeTriangle(a, b, c), MakeTriangle(d, b, c)};
  }

  void Leaf(const TRange& ra, const TRange& rb, const TPairBox& common) {
    for (int i = ra.I0; i < ra.I1; ++i)
      for (int j = ra.J0; j < ra.J1; ++j) {
        const std::array<TPairTriangle, 2> fs = Quad(0, i, j);
        for (int fk = 0; fk < 2; ++fk) {
          const TPairTriangle& f = fs[fk];
          // A triangle outside the part common to both leaf boxes cannot meet any triangle of the
          // other leaf, so the costlier frame is not built for it.
          if (!Overlap(f.Box, common)) continue;
          TGm3Frame frame{};
          Gm3FrameFromPoints(f.P, frame);
          // The clip divides by edge lengths and expects a third vertex off the first edge.
          if (frame.L1 == 0 || frame.Q == 0) continue;  // coincident or collinear points
          TGm3Vec3 normal{};
          if (normals_) {
            // The factors are swapped for the second triangle, which turns the other way, so that
            // both normals of a flat quad point to the same side.
            normal = fk == 0 ? space::Cross(f.P[1] - f.P[0], f.P[2] - f.P[0]) : space::Cross(f.P[2] - f.P[0], f.P[1] - f.P[0]);
            const double l = space::Length(normal);
            if (l > 0) normal = normal * (1 / l);
          }
          for (int ii = rb.I0; ii < rb.I1; ++ii)
            for (int jj = rb.J0; jj < rb.J1; ++jj) {
              const std::array<TPairTriangle, 2> ts = Quad(1, ii, jj);
              for (int tk = 0; tk < 2; ++tk)
                if (Overlap(ts[tk].Box, f.Box)) Cut(frame, fk == 0, ts[tk], tk == 0, normal);
            }
        }
      }
  }

  // Works in the frame of triangle f of the first surface, where f lies in z = 0: t is cut by that
  // plane, the cut is clipped to f, and what remains goes back to space as a chain segment.
  void Cut(const TGm3Frame& frame, bool firstOfF, const TPairTriangle& t, bool firstOfT, const TGm3Vec3& normal) {
    TGm3Vec3 local[3];
    Gm3PointsToFrame(t.P, local, frame);
    TGm3Vec3 cut[2];
    bool degenerate = false;
    if (!Gm3TrianglePlaneCut(local, cut, degenerate)) return;
    // An edge lying in the plane belongs to two triangles and would give the same piece twice.
    // Each edge inside the grid belongs to exactly one first triangle, so the piece is taken from
    // that one.
    if (degenerate && !firstOfT) return;
    if (std::fabs(cut[0].x - cut[1].x) <= kPairTol && std::fabs(cut[0].y - cut[1].y) <= kPairTol) return;
    TGm3Vec3 clip[2];
    if (!Gm3SegmentTriangleClip(cut, frame.L1, frame.X2, frame.Q, clip, degenerate)) return;
    // The same choice for a piece along an edge of f. The clip has set `degenerate` afresh, so the
    // flag no longer speaks of t.
    if (degenerate && !firstOfF) return;
    TGm3Vec3 ends[2];
    for (int k = 0; k < 2; ++k) Gm3PointFromFrame({clip[k].x, clip[k].y, 0}, ends[k], frame);
    chains_.AddSegment(ends[0], ends[1], normal);
  }

  int32_t surfaces_[2];
  // Keep this order of declaration: members are initialised in it, and m_ and leaf_ are computed
  // from n_.
  int n_, m_, leaf_;
  bool normals_;
  std::vector<TGm3Vec3> grids_[2];
  TPairBox boxes_[2];
  TChains chains_;
};

}  // namespace

bool Gm3TrianglePlaneCut(const TGm3Vec3 t[3], TGm3Vec3 cut[2], bool& degenerate) {
  degenerate = false;
  int side[3];
  // Heights within the tolerance count as on the plane, so a vertex that is off by rounding yields
  // one shared point instead of two nearly equal crossings.
  for (int k = 0; k < 3; ++k) side[k] = std::fabs(t[k].z) < kPairTol ? 0 : (t[k].z > 0 ? 1 : -1);
  // This also turns away a triangle lying wholly in the plane: coplanar triangles give no cut.
  if (side[0] == side[1] && side[1] == side[2]) return false;
  int on = 0;
  for (int s : side) on += s == 0;
  const auto cross = [&](int a, int b) {
    // The weight comes from the heights on either side: 1 above and 3 below give 1 / 4, a quarter
    // of the way from a to b. It is called only for vertices on opposite sides, so the sum is not
    // zero.
    const double w = std::fabs(t[a].z) / (std::fabs(t[a].z) + std::fabs(t[b].z));
    return TGm3Vec3{t[a].x + w * (t[b].x - t[a].x), t[a].y + w * (t[b].y - t[a].y), 0};
  };
  const auto flat = [&](int a) { return TGm3Vec3{t[a].x, t[a].y, 0}; };
  if (on == 2) {
    int a = -1, b = -1;
    for (int k = 0; k < 3; ++k)
      if (side[k] == 0) (a < 0 ? a : b) = k;
    cut[0] = flat(a), cut[1] = flat(b);
    degenerate = true;
    return true;
  }
  if (on == 1) {
    int v = 0;
    while (side[v] != 0) ++v;
    const int a = (v + 1) % 3, b = (v + 2) % 3;
    cut[0] = flat(v);
    // Both other vertices on one side means the plane only touches the vertex; otherwise the cut
    // runs from it to the opposite edge.
    if (side[a] == side[b]) {
      cut[1] = cut[0];  // touching at one vertex
      degenerate = true;
    } else {
      cut[1] = cross(a, b);
    }
    return true;
  }
  // No vertex is on the plane and the sides differ, so exactly two edges change sides and `cut` is
  // filled without overrun.
  int n = 0;
  for (int k = 0; k < 3; ++k) {
    const int l = (k + 1) % 3;
    if (side[k] != side[l]) cut[n++] = cross(k, l);
  }
  return n == 2;
}

bool Gm3SegmentTriangleClip(const TGm3Vec3 s[2], double p, double q, double r, TGm3Vec3 out[2], bool& degenerate) {
  degenerate = false;
  const double vx[3] = {0, p, q}, vy[3] = {0, 0, r};
  // The part still inside runs from t0 to t1 along the segment; each edge can only narrow it.
  double t0 = 0, t1 = 1;
  double d0[3], d1[3];
  for (int k = 0; k < 3; ++k) {
    const int l = (k + 1) % 3;
    const double ex = vx[l] - vx[k], ey = vy[l] - vy[k], len = std::hypot(ex, ey);
    // Signed distances of the segment's ends inside the edge (the triangle runs counter-clockwise).
    d0[k] = (ex * (s[0].y - vy[k]) - ey * (s[0].x - vx[k])) / len;
    d1[k] = (ex * (s[1].y - vy[k]) - ey * (s[1].x - vx[k])) / len;
    // Ends within the tolerance outside count as on the edge; the cut itself is at the edge,
    // so that the pieces of neighbouring triangles meet.
    const double a = d0[k], b = d1[k];
    if (a < -kPairTol && b < -kPairTol) return false;
    // The distance changes linearly along the segment: from -1 to 3 it enters at -1 / (-1 - 3) =
    // 0.25, and from 3 to -1 it leaves at 3 / 4.
    if (a < -kPairTol) t0 = std::max(t0, a / (a - b));
    else if (b < -kPairTol) t1 = std::min(t1, a / (a - b));
  }
  if (t0 > t1) return false;
  for (int k = 0; k < 2; ++k) {
    const double t = k == 0 ? t0 : t1;
    out[k] = {s[0].x + t * (s[1].x - s[0].x), s[0].y + t * (s[1].y - s[0].y), 0};
  }
  for (int k = 0; k < 3; ++k) {
    // The distances at the clipped ends are interpolated the same way. Both ends must be near the
    // same edge; a piece from one edge to another is an ordinary one.
    const double a = d0[k] + t0 * (d1[k] - d0[k]), b = d0[k] + t1 * (d1[k] - d0[k]);
    if (std::fabs(a) <= kPairTol && std::fabs(b) <= kPairTol) degenerate = true;  // along an edge
  }
  if (std::fabs(out[0].x - out[1].x) <= kPairTol && std::fabs(out[0].y - out[1].y) <= kPairTol) degenerate = true;
  return true;
}

// Both cache slots must be free, since both surfaces stay open while they are sampled. True means
// only that both opened: surfaces that do not meet still leave a list, with a count of 0.
bool Gm3SurfaceSurfaceIntersect(int32_t first, int32_t second, int exponent, int32_t list, bool normals) {
  if (!Gm3SurfaceOpen(first)) return false;
  if (!Gm3SurfaceOpen(second)) {
    Gm3SurfaceClose(first);
    return false;
  }
  TPairIntersection pair(first, second, exponent, normals);
  pair.Sample();
  pair.Run();
  // The cache is closed in the reverse order of opening. The chains hold their own points, so they
  // can be written after that.
  Gm3SurfaceClose(second);
  Gm3SurfaceClose(first);
  pair.Chains().Write(list, normals);
  return true;
}

}  // namespace kv
