/*
 * Cuts a planar face with holes into triangles by sweeping its projected loops from the highest
 * vertex down. The front holds the edges still to be covered, ordered by upper vertex. TSweep
 * takes the two leading edges, which meet in an apex, looks for vertices inside the triangle they
 * span and fans triangles from the apex to the chain of vertices it can see; the third edges
 * either cancel a front edge or join the front. KgmFaceFrame and KgmEdgeBase must be set, the
 * loops projected and the front filled through KgmFrontInsert before KgmTriangulateLoops runs.
 */
#include "geometry/solids/model/face_triangulator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/homo_matrix.h"
#include "core/real48.h"
#include "geometry/solids/model/bad_triangles.h"
#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

constexpr double kTol = KgmSweepTolerance;
using TFrontIt = TKgmFrontList::iterator;

TKgmPoint2 Pt(uint16_t v) { return KgmFaceFrame->Point(v); }

// Orders by height and, at equal height, by larger x, so two distinct points have a definite upper
// one and horizontal edges need no special case.
bool Higher(const TKgmPoint2& p, const TKgmPoint2& q) { return p.Y > q.Y || (p.Y == q.Y && p.X > q.X); }

// Side in a front node tells which end is upper, 1 for V1 and 2 for V2. Walked on that side, an
// edge therefore climbs from its lower to its upper end.
uint16_t LowerOf(const TKgmFrontEdge& n) {
  TKgmEdge e;
  KgmGetEdge(n.Edge, e);
  return n.Side == 1 ? e.V2 : e.V1;
}

// A vertex with no front edge below it, which a walk over the front's upper vertices would miss.
// Unmarked entries are dropped once the current step is done.
struct TMinimum {
  uint16_t Vertex;
  TKgmPoint2 P;
  bool Marked;
};

// Pos is where the ray from the apex through the vertex meets the line between the two bottoms,
// and Depth is 1 on that line and grows toward the apex.
struct TCandidate {
  double Pos, Depth;
  uint8_t Kind;  // 0: a vertex without a front run, 1: the first node of a front run
  uint16_t Vertex;
  TFrontIt Ref;
};

// The triangle of one step: Apex with the lower ends of EdgeA and EdgeB. LineA, LineB and LineC
// give the line through PA and PB, and ApexValue, that line's value at the apex, is twice the
// triangle's area.
struct TSlab {
  double XMin, XMax, YBottom, LineA, LineB, LineC, ApexValue, Lo, Hi;
  int Axis;  // 0: x, 1: y
  bool Ascending;
  TKgmPoint2 PA, PB, PH;
  TFrontIt EdgeA, EdgeB;
  uint16_t BottomA, BottomB, Apex;
};

double Along(const TKgmPoint2& p, int axis) { return axis == 0 ? p.X : p.Y; }

// Triangle numbers are counted in Tri and KgmNextTriangle moves only at the end of Run, whereas
// new edges advance KgmNextEdge immediately.
class TSweep {
 public:
  TSweep(TKgmFrontList& front, int32_t firstTriangle, int32_t firstPlane)
      : Front(front), FirstTriangle(firstTriangle) {
    LocalPlane = static_cast<uint16_t>(KgmFaceFrame->PlaneIndex - firstPlane + 1);
    Orientation = KgmFaceFrame->Orientation != 0;
    Tri = static_cast<uint16_t>(KgmNextTriangle - firstTriangle + 1);
    // A face of n loop edges has at most n + 2 (holes) - 2 triangles.
    TriangleLimit = Tri + 2 * static_cast<int32_t>(front.size());
  }

  TKgmSweepStatus Run();

 private:
  bool HasRun(uint16_t v) const { return v < RunLength.size() && RunLength[v] > 0; }
  void Counted(uint16_t v, int step) {
    if (RunLength.size() <= v) RunLength.resize(v + 1u, 0);
    RunLength[v] += step;
  }
  // Keeps RunLength in step with the list. Nodes that are merely inactive still count until they
  // are erased.
  void Erase(TFrontIt it) {
    Counted(it->Upper, -1);
    Front.erase(it);
  }
  std::list<TMinimum>::iterator FindMinimum(uint16_t v) {
    return std::find_if(Minima.begin(), Minima.end(), [v](const TMinimum& m) { return m.Vertex == v; });
  }
  // The list runs from the highest to the lowest point, which lets Run stop at the first one below
  // the triangle.
  void InsertMinimum(uint16_t v) {
    if (FindMinimum(v) != Minima.end()) return;
    const TKgmPoint2 p = Pt(v);
    auto it = Minima.begin();
    while (it != Minima.end() && !Higher(p, it->P)) ++it;
    Minima.insert(it, {v, p, true});
  }
  void Unmark(uint16_t v) {
    auto it = FindMinimum(v);
    if (it != Minima.end()) it->Marked = false;
  }
  bool BuildSlab();
  bool Crossing(const TKgmPoint2& p, double& pos, double& depth) const;
  void InsertCandidate(const TCandidate& c);
  bool Keep(const TCandidate& a, TCandidate& b, const TCandidate& c);
  bool Joined(const TCandidate& a, const TCandidate& c);
  void ChainAdd(const TCandidate& c);
  // The existing edge between consecutive fan points x, y (0: none), and its front node.
  uint16_t PickFrontEdge(const TCandidate& x, const TCandidate& y, bool yOnlyByHeight, TFrontIt& node);
  uint16_t NewEdge(uint16_t v1, uint16_t v2);
  void MakeTriangle(uint16_t e1, int s1, uint16_t e2, int s2, uint16_t e3);
  void UpdateFront(uint16_t found, TFrontIt node);
  void FanTriangle(uint16_t e1, int s1, uint16_t e2, int s2, const TCandidate& x, const TCandidate& y, bool byHeight);

  TKgmFrontList& Front;
  std::list<TMinimum> Minima;
  std::vector<TCandidate> Candidates, Chain;
  TSlab S{};
  int32_t FirstTriangle;
  uint16_t LocalPlane;
  bool Orientation;
  uint16_t Tri;
  int32_t TriangleLimit;
  uint16_t LastThird = 0;  // the third edge of the last triangle made
  bool Overflow = false;
  TFrontIt RefA, RefB;
  std::vector<int32_t> RunLength;  // front nodes by upper vertex
};

// Prepares the next apex; false means that no proper pair is left, and any active node then makes
// Run report failure.
bool TSweep::BuildSlab() {
  // Covered edges that reached the head carry nothing more.
  for (;;) {
    while (!Front.empty() && !Front.front().Active) Erase(Front.begin());
    if (Front.size() < 2) return false;
    auto second = std::next(Front.begin());
    if (second->Active) break;
    Erase(second);
  }
  S.EdgeB = Front.begin();
  S.EdgeA = std::next(Front.begin());
  // The highest vertex's edges pair up; when they do not the loops cross.
  if (S.EdgeA->Upper != S.EdgeB->Upper) return false;
  S.Apex = S.EdgeA->Upper;
  S.BottomA = LowerOf(*S.EdgeA);
  S.BottomB = LowerOf(*S.EdgeB);
  S.PA = Pt(S.BottomA), S.PB = Pt(S.BottomB), S.PH = Pt(S.Apex);
  // The bottoms enter the chain as its fixed ends, so they must not turn up again as candidates.
  for (uint16_t v : {S.BottomA, S.BottomB}) {
    auto it = FindMinimum(v);
    if (it != Minima.end()) Minima.erase(it);
  }
  S.XMin = std::min({S.PA.X, S.PB.X, S.PH.X});
  S.XMax = std::max({S.PA.X, S.PB.X, S.PH.X});
  S.YBottom = std::min(S.PA.Y, S.PB.Y);
  // Each intermediate result is rounded to a 6-byte real, so the later comparisons work on values
  // of that precision.
  S.LineA = Through48(S.PA.Y - S.PB.Y);
  S.LineB = Through48(S.PB.X - S.PA.X);
  S.LineC = Through48(-Through48(Through48(S.LineA * S.PA.X) + Through48(S.LineB * S.PA.Y)));
  S.ApexValue = Through48(Through48(Through48(S.LineA * S.PH.X) + Through48(S.LineB * S.PH.Y)) + S.LineC);
  // Positions are measured along the longer extent of the bottom line, so a steep line does not
  // squeeze them together.
  S.Axis = std::fabs(S.PB.X - S.PA.X) > std::fabs(S.PB.Y - S.PA.Y) ? 0 : 1;
  const double a = Along(S.PA, S.Axis), b = Along(S.PB, S.Axis);
  S.Lo = std::min(a, b), S.Hi = std::max(a, b);
  S.Ascending = a < b;
  return true;
}

// Tests whether p lies in the triangle and projects it from the apex onto the bottom line. With
// bottoms (-1, 0) and (1, 0), apex (0, 2) and p = (0.25, 1), ApexValue is 4 and v is 2, so depth
// is 2 and pos is 0.25 + 1 * 0.25 = 0.5.
bool TSweep::Crossing(const TKgmPoint2& p, double& pos, double& depth) const {
  if (p.X < S.XMin - kTol || p.X > S.XMax + kTol) return false;
  const double v = Through48(Through48(Through48(S.LineA * p.X) + Through48(S.LineB * p.Y)) + S.LineC);
  // Rejects points below the bottom line or level with the apex and beyond; the second test also
  // keeps the divisor below from being zero.
  if (v < -kTol || S.ApexValue <= v) return false;
  depth = Through48(S.ApexValue / Through48(S.ApexValue - v));
  const double along = Along(p, S.Axis);
  pos = Through48(along + Through48((depth - 1) * Through48(along - Along(S.PH, S.Axis))));
  if (pos < S.Lo - kTol || pos > S.Hi + kTol) return false;
  if (depth < 1) depth = 1;
  return true;
}

// Of two vertices on the same ray from the apex, the deeper one hides the other and takes its
// place. Otherwise the list is kept in order from bottom A to bottom B.
void TSweep::InsertCandidate(const TCandidate& c) {
  for (TCandidate& n : Candidates) {
    if (std::fabs(n.Pos - c.Pos) <= kTol / 100 && std::fabs(n.Depth - c.Depth) > kTol) {
      if (n.Depth < c.Depth) n.Depth = c.Depth, n.Kind = c.Kind, n.Vertex = c.Vertex, n.Ref = c.Ref;
      return;
    }
  }
  auto it = Candidates.begin();
  while (it != Candidates.end() && !(S.Ascending ? c.Pos < it->Pos : c.Pos > it->Pos)) ++it;
  Candidates.insert(it, c);
}

// A front edge is filed under its upper vertex, so only the higher of the two can have a run that
// contains it.
bool TSweep::Joined(const TCandidate& a, const TCandidate& c) {
  if (a.Kind != 1 && c.Kind != 1) return false;
  const bool aHigher = Higher(Pt(a.Vertex), Pt(c.Vertex));
  const TCandidate& hi = aHigher ? a : c;
  const TCandidate& lo = aHigher ? c : a;
  if (hi.Kind != 1) return false;
  for (auto it = hi.Ref; it != Front.end() && it->Upper == hi.Vertex; ++it)
    if (it->Active && LowerOf(*it) == lo.Vertex) return true;
  return false;
}

// Decides whether b stays between a and c. It goes when it lies behind the line from a to c as
// seen from the apex, and stays when it lies clearly in front. If it is practically on the line,
// it stays unless a front edge already joins a and c.
bool TSweep::Keep(const TCandidate& a, TCandidate& b, const TCandidate& c) {
  const double n = (b.Depth - a.Depth) * (c.Pos - a.Pos) - (b.Pos - a.Pos) * (c.Depth - a.Depth);
  const double m1 = MaxAbs2(c.Pos - a.Pos, c.Depth - a.Depth), m2 = MaxAbs2(b.Pos - a.Pos, b.Depth - a.Depth);
  // Reading the turn as one toward the apex for Side 1; the other side mirrors it.
  const double sign = S.Ascending ? 1 : -1;
  const double d1 = m1 > 0 ? sign * n / m1 : 0, d2 = m2 > 0 ? sign * n / m2 : 0;
  if (d1 < -kTol || d2 < -kTol) return false;
  if (d2 > kTol / 1000) return true;
  if (Joined(a, c)) return false;
  if (d2 < 0) b.Pos = (a.Pos + c.Pos) / 2, b.Depth = (a.Depth + c.Depth) / 2;
  return true;
}

// Removes earlier points until the last turn holds, as in a convex hull scan. What remains is the
// outline visible from the apex, so the fan leaves no candidate inside a triangle.
void TSweep::ChainAdd(const TCandidate& c) {
  while (Chain.size() >= 2 && !Keep(Chain[Chain.size() - 2], Chain.back(), c)) Chain.pop_back();
  Chain.push_back(c);
}

uint16_t TSweep::PickFrontEdge(const TCandidate& x, const TCandidate& y, bool byHeight, TFrontIt& node) {
  const TKgmPoint2 px = Pt(x.Vertex), py = Pt(y.Vertex);
  const bool xHigher = byHeight ? px.Y > py.Y : Higher(px, py);
  const TCandidate& hi = xHigher ? x : y;
  const uint16_t other = xHigher ? y.Vertex : x.Vertex;
  if (hi.Kind != 1) return 0;
  auto first = hi.Ref, last = hi.Ref;
  for (auto it = hi.Ref; it != Front.end() && it->Upper == hi.Vertex; ++it) last = it;
  // A run is sorted from right to left and x lies on the A side. The edge from x down to y is thus
  // the first of x's run, and the edge from y down to x the last of y's.
  node = xHigher ? first : last;
  if (LowerOf(*node) != other) return 0;
  return node->Edge;
}

// Makes an edge without neighbours yet; MakeTriangle links it one side at a time.
uint16_t TSweep::NewEdge(uint16_t v1, uint16_t v2) {
  const auto n = static_cast<uint16_t>(KgmNextEdge - KgmEdgeBase);
  TKgmEdge e{};
  e.V1 = v1, e.V2 = v2;
  KgmPutEdge(n, e);
  ++KgmNextEdge;
  return n;
}

// Expects edge 1 to end where edge 2 starts, at the apex; the third edge runs from the end of edge
// 2 back to the start of edge 1.
void TSweep::MakeTriangle(uint16_t n1, int s1, uint16_t n2, int s2, uint16_t n3) {
  if (Tri >= TriangleLimit) {
    Overflow = true;
    return;
  }
  TKgmEdge e1, e2, e3;
  KgmGetEdge(n1, e1);
  KgmGetEdge(n2, e2);
  int s3 = 1;
  if (n3 != 0) {
    KgmGetEdge(n3, e3);
    s3 = e3.V1 == KgmEdgeStart(e1, s1) ? 1 : 2;
  } else {
    n3 = NewEdge(KgmEdgeStart(e1, s1), KgmEdgeEnd(e2, s2));
    KgmGetEdge(n3, e3);
  }
  // Packed fields: written by value, never bound to references.
  auto link = [](TKgmEdge& e, int s, uint16_t next, uint16_t tri) {
    if (s == 1) e.Next1 = next, e.T1 = tri;
    else e.Next2 = next, e.T2 = tri;
  };
  TKgmTriangle r{};
  r.FirstEdge = n1;
  r.Plane = LocalPlane;
  r.V3 = KgmEdgeEnd(e2, s2);
  // With orientation 0 the triangle is entered on the opposite sides and its cycle is reversed, 1,
  // 3, 2 instead of 1, 2, 3. Either way one side per edge is written, leaving the neighbour on the
  // other side untouched.
  if (Orientation) {
    link(e1, s1, n2, Tri), link(e2, s2, n3, Tri), link(e3, s3, n1, Tri);
    r.V1 = KgmEdgeStart(e1, s1), r.V2 = KgmEdgeEnd(e1, s1);
  } else {
    link(e1, 3 - s1, n3, Tri), link(e2, 3 - s2, n1, Tri), link(e3, 3 - s3, n2, Tri);
    r.V1 = KgmEdgeEnd(e1, s1), r.V2 = KgmEdgeStart(e1, s1);
  }
  KgmPutEdge(n1, e1);
  KgmPutEdge(n2, e2);
  KgmPutEdge(n3, e3);
  KgmTriangleAt(FirstTriangle + Tri - 1) = r;
  ++Tri;
  LastThird = n3;
}

// The third edge of the triangle just made: an existing one leaves the front, a new one
// enters it.
void TSweep::UpdateFront(uint16_t found, TFrontIt node) {
  if (found != 0) {
    // The node is only switched off, since candidates of this step may still hold iterators to it;
    // it is erased on reaching the head.
    node->Active = false;
    Unmark(LowerOf(*node));
    return;
  }
  KgmFrontInsert(Front, LastThird);
  TKgmEdge e;
  KgmGetEdge(LastThird, e);
  const TKgmPoint2 p1 = Pt(e.V1), p2 = Pt(e.V2);
  const uint16_t upper = Higher(p1, p2) ? e.V1 : e.V2, lower = upper == e.V1 ? e.V2 : e.V1;
  Counted(upper, 1);
  if (!HasRun(lower)) InsertMinimum(lower);
  Unmark(upper);
}

// The existing edge has to be looked up before the triangle is made, and the front updated
// afterwards, because UpdateFront relies on LastThird.
void TSweep::FanTriangle(uint16_t e1, int s1, uint16_t e2, int s2, const TCandidate& x, const TCandidate& y,
                         bool byHeight) {
  TFrontIt node = Front.end();
  const uint16_t found = PickFrontEdge(x, y, byHeight, node);
  MakeTriangle(e1, s1, e2, s2, found);
  if (Overflow) return;
  UpdateFront(found, node);
}

void Corners(uint16_t a, uint16_t b, uint16_t c, double p[3][2]) {
  const TKgmPoint2 q[3] = {Pt(a), Pt(b), Pt(c)};
  for (int i = 0; i < 3; ++i) p[i][0] = q[i].X, p[i][1] = q[i].Y;
}

double Area2(const double p[3][2]) {
  return std::fabs((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1]));
}

TKgmSweepStatus TSweep::Run() {
  // All runs are counted before minima are sought, as a lower end's own run comes later in the
  // list.
  for (const TKgmFrontEdge& n : Front) Counted(n.Upper, 1);
  for (const TKgmFrontEdge& n : Front) {
    const uint16_t lower = LowerOf(n);
    if (!HasRun(lower)) InsertMinimum(lower);
  }
  while (!Front.empty()) {
    if (!BuildSlab()) break;
    Candidates.clear();
    Chain.clear();
    for (const TMinimum& m : Minima) {
      if (m.P.Y < S.YBottom - kTol) break;
      TCandidate c{0, 0, 0, m.Vertex, Front.end()};
      if (Crossing(m.P, c.Pos, c.Depth)) InsertCandidate(c);
    }
    RefA = RefB = Front.end();
    uint16_t previous = S.Apex;
    // Takes one candidate per run, represented by its first node. Runs that start at a bottom are
    // remembered in RefA or RefB instead, for the chain's ends.
    for (auto it = std::next(S.EdgeA); it != Front.end(); ++it) {
      const uint16_t v = it->Upper;
      if (v == S.BottomA || v == S.BottomB) {
        if (v == S.BottomA && RefA == Front.end()) RefA = it;
        if (v == S.BottomB && RefB == Front.end()) RefB = it;
        previous = v;
        continue;
      }
      if (v == previous) continue;
      previous = v;
      const TKgmPoint2 p = Pt(v);
      if (p.Y < S.YBottom - kTol) break;
      TCandidate c{0, 0, 1, v, it};
      if (Crossing(p, c.Pos, c.Depth)) InsertCandidate(c);
    }
    const TCandidate bottomA{Along(S.PA, S.Axis), 1, static_cast<uint8_t>(RefA != Front.end()), S.BottomA, RefA};
    const TCandidate bottomB{Along(S.PB, S.Axis), 1, static_cast<uint8_t>(RefB != Front.end()), S.BottomB, RefB};
    const TFrontIt edgeA = S.EdgeA, edgeB = S.EdgeB;
    const int sideA = edgeA->Side, sideB = edgeB->Side;
    if (!Candidates.empty()) {
      Chain.push_back(bottomA);
      for (const TCandidate& c : Candidates) ChainAdd(c);
      ChainAdd(bottomB);
      // Bottom B was added only to trim the points before it; the fan adds it separately as its
      // last corner.
      Chain.pop_back();
    }
    double p[3][2];
    if (Chain.size() < 2) {
      Corners(S.BottomA, S.Apex, S.BottomB, p);
      // Checked before it is made, so Tri is the number the triangle will get; in the fan the
      // check comes afterwards and uses Tri - 1.
      KgmCheckTriangle(S.ApexValue, p[0], p[1], p[2], Tri);
      FanTriangle(edgeA->Edge, sideA, edgeB->Edge, 3 - sideB, bottomA, bottomB, true);
    } else {
      // Fan edges run from the apex outward: side 2 closes one triangle and side 1 opens the next.
      // Two inner chain points thus give two fan edges and three triangles.
      uint16_t fan = NewEdge(S.Apex, Chain[1].Vertex);
      FanTriangle(edgeA->Edge, sideA, fan, 2, bottomA, Chain[1], false);
      Corners(S.BottomA, S.Apex, Chain[1].Vertex, p);
      if (!Overflow) KgmCheckTriangle(Area2(p), p[0], p[1], p[2], static_cast<uint16_t>(Tri - 1));
      for (size_t i = 1; i + 1 < Chain.size() && !Overflow; ++i) {
        const uint16_t next = NewEdge(S.Apex, Chain[i + 1].Vertex);
        FanTriangle(fan, 1, next, 2, Chain[i], Chain[i + 1], false);
        Corners(Chain[i].Vertex, S.Apex, Chain[i + 1].Vertex, p);
        if (!Overflow) KgmCheckTriangle(Area2(p), p[0], p[1], p[2], static_cast<uint16_t>(Tri - 1));
        fan = next;
      }
      if (!Overflow) {
        FanTriangle(fan, 1, edgeB->Edge, 3 - sideB, Chain.back(), bottomB, false);
        Corners(Chain.back().Vertex, S.Apex, S.BottomB, p);
        if (!Overflow) KgmCheckTriangle(Area2(p), p[0], p[1], p[2], static_cast<uint16_t>(Tri - 1));
      }
    }
    if (Overflow) break;
    Erase(edgeA);
    Erase(edgeB);
    while (!Front.empty() && !Front.front().Active) Erase(Front.begin());
    Minima.remove_if([](const TMinimum& m) { return !m.Marked; });
  }
  // The triangles were written behind the counter's old value and are claimed here in one go, also
  // when the cut failed.
  KgmNextTriangle = FirstTriangle + Tri - 1;
  // Whatever is left of the front was never covered.
  bool covered = !Overflow;
  for (const TKgmFrontEdge& n : Front) covered = covered && !n.Active;
  Front.clear();
  return covered ? TKgmSweepStatus::Ok : TKgmSweepStatus::Failed;
}

}  // namespace

// Finds the run of the same upper vertex, or its place by height, and sorts within the run from
// right to left. Under (0, 2), an edge to (1, 0) meets one to (-1, 0): the cross product is -2 - 2
// = -4, so it goes first.
void KgmFrontInsert(TKgmFrontList& list, uint16_t edge) {
  TKgmEdge e;
  KgmGetEdge(edge, e);
  const TKgmPoint2 p1 = Pt(e.V1), p2 = Pt(e.V2);
  const bool firstHigher = Higher(p1, p2);
  const uint16_t upper = firstHigher ? e.V1 : e.V2;
  const TKgmPoint2 p = firstHigher ? p1 : p2, q = firstHigher ? p2 : p1;
  auto it = list.begin();
  while (it != list.end() && it->Upper != upper && !Higher(p, Pt(it->Upper))) ++it;
  for (; it != list.end() && it->Upper == upper; ++it) {
    const TKgmPoint2 r = Pt(LowerOf(*it));
    if ((q.X - p.X) * (r.Y - p.Y) - (r.X - p.X) * (q.Y - p.Y) < 0) break;
  }
  list.insert(it, {edge, upper, static_cast<uint8_t>(firstHigher ? 1 : 2), true});
}

// The list is consumed: it comes back empty whether or not the face could be covered.
TKgmSweepStatus KgmTriangulateLoops(TKgmFrontList& list, int32_t firstTriangle, int32_t firstPlane) {
  TSweep sweep(list, firstTriangle, firstPlane);
  return sweep.Run();
}

// Reports a triangle at most once, with 1 for a short side or 0 for a small height over the
// longest side. Past the loop longest is at least 0.001, so the division is defined; area2 =
// 0.0005 with longest = 1 is reported.
void KgmCheckTriangle(double area2, const double p1[2], const double p2[2], const double p3[2], uint16_t triangle) {
  const double sides[3] = {MaxAbs2(p1[0] - p3[0], p1[1] - p3[1]), MaxAbs2(p1[0] - p2[0], p1[1] - p2[1]),
                           MaxAbs2(p3[0] - p2[0], p3[1] - p2[1])};
  double longest = 0;
  for (double s : sides) {
    if (s < 0.001) {
      if (KgmBadTriangles) KgmBadTriangles->Add(triangle, 1, Real48Encode(longest));
      return;
    }
    longest = std::max(longest, s);
  }
  if (area2 / longest < 0.001 && KgmBadTriangles) KgmBadTriangles->Add(triangle, 0, Real48Encode(longest));
}

}  // namespace kv
