#include "geometry/solids/model/triangle_repair.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/homo_matrix.h"
#include "core/real48.h"
#include "geometry/solids/model/bad_triangles.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

constexpr double kShort = 0.001;

class TRepair {
 public:
  explicit TRepair(TKgmShell& shell) : Shell(shell) {}
  void Fix(uint16_t t);
  uint8_t Failed = 0;

 private:
  TKgmEdge& Edge(uint16_t e) { return KgmEdgeAt(Shell.FirstEdge + e - 1); }
  TKgmTriangle& Tri(uint16_t t) { return KgmTriangleAt(Shell.FirstTriangle + t - 1); }
  TKgmVertex Vertex(uint16_t v) { return KgmVertexAt(Shell.FirstVertex + v - 1); }
  static int SideOf(const TKgmEdge& e, uint16_t t) { return e.T1 == t ? 1 : 2; }
  // Packed fields: read and written by value, never bound to references.
  static uint16_t NextOn(const TKgmEdge& e, int s) { return s == 1 ? e.Next1 : e.Next2; }
  static uint16_t TriOn(const TKgmEdge& e, int s) { return s == 1 ? e.T1 : e.T2; }
  static void SetNext(TKgmEdge& e, int s, uint16_t v) {
    if (s == 1) e.Next1 = v;
    else e.Next2 = v;
  }
  static void SetTri(TKgmEdge& e, int s, uint16_t v) {
    if (s == 1) e.T1 = v;
    else e.T2 = v;
  }
  double Length(uint16_t a, uint16_t b) {
    const TKgmVertex p = Vertex(a), q = Vertex(b);
    return Through48(MaxAbs3(p.X - q.X, p.Y - q.Y, p.Z - q.Z));
  }
  // The edge before `e` around triangle t.
  uint16_t Before(uint16_t e, uint16_t t) {
    uint16_t x = e;
    for (int k = 0; k < 3; ++k) {
      const uint16_t n = NextOn(Edge(x), SideOf(Edge(x), t));
      if (n == e) return x;
      x = n;
    }
    return 0;
  }
  void Replane(uint16_t t) {
    TKgmTriangle r = Tri(t);
    KgmTrianglePlane(t, r, Shell.FirstVertex, Shell.FirstPlane);
    Tri(t) = r;
  }
  void MoveLastInto(uint16_t h);
  // Removes edge `x` of triangle t: `y` (the other remaining edge of t at x's far end) takes
  // its place in the triangle across x.
  void Splice(uint16_t t, uint16_t x, uint16_t y, uint16_t gone, uint16_t kept);
  void Collapse(uint16_t c);
  void Flip(uint16_t t, uint16_t em, bool& degenerate);

  TKgmShell& Shell;
};

void TRepair::MoveLastInto(uint16_t h) {
  const uint16_t c = Shell.TriangleCount;
  if (c != h) {
    if (KgmBadTriangles) KgmBadTriangles->Rekey(c, h);
    const TKgmTriangle r = Tri(c);
    uint16_t e = r.FirstEdge;
    for (int k = 0; k < 3; ++k) {
      TKgmEdge& edge = Edge(e);
      const int s = SideOf(edge, c);
      SetTri(edge, s, h);
      e = NextOn(edge, s);
    }
    Tri(h) = r;
  }
  --Shell.TriangleCount;
}

void TRepair::Splice(uint16_t t, uint16_t x, uint16_t y, uint16_t gone, uint16_t kept) {
  TKgmEdge& ex = Edge(x);
  const int sx = SideOf(ex, t);
  const uint16_t n = TriOn(ex, 3 - sx), afterX = NextOn(ex, 3 - sx);
  const uint16_t beforeX = Before(x, n);
  TKgmEdge& ey = Edge(y);
  const int sy = SideOf(ey, t);
  SetNext(ey, sy, afterX);
  SetTri(ey, sy, n);
  ey.Flags = static_cast<uint8_t>((ey.Flags & ~1u) | (ex.Flags & 1u));
  if (beforeX != 0) SetNext(Edge(beforeX), SideOf(Edge(beforeX), n), y);
  Edge(x).Flags = KgmDeletedEdge;
  TKgmTriangle& rn = Tri(n);
  if (rn.V1 == gone) rn.V1 = kept;
  else if (rn.V2 == gone) rn.V2 = kept;
  else if (rn.V3 == gone) rn.V3 = kept;
  if (rn.FirstEdge == x) rn.FirstEdge = y;
  Replane(n);
}

void TRepair::Collapse(uint16_t c) {
  TKgmEdge ec = Edge(c);
  if (ec.Flags == KgmDeletedEdge) return;
  const uint16_t gone = ec.V1, kept = ec.V2;
  uint16_t t1 = ec.T1, t2 = ec.T2;
  if (t2 == Shell.TriangleCount) t2 = t1;  // the move below renumbers it
  // In T1 (side 1: V2 -> V1) the edge after C leaves, the one after it takes its place.
  {
    const uint16_t x = ec.Next1, y = NextOn(Edge(x), SideOf(Edge(x), t1));
    Splice(t1, x, y, gone, kept);
  }
  if (KgmBadTriangles) KgmBadTriangles->Remove(t1);
  MoveLastInto(t1);
  --KgmNextTriangle;
  // In T2 (side 2: V1 -> V2) the edge after C stays and the one after that leaves.
  {
    TKgmEdge& now = Edge(c);
    const uint16_t x = now.Next2, y = NextOn(Edge(x), SideOf(Edge(x), t2));
    Splice(t2, y, x, gone, kept);
  }
  if (KgmBadTriangles) KgmBadTriangles->Remove(t2);
  MoveLastInto(t2);
  Edge(c).Flags = KgmDeletedEdge;
  // Everything else around the vanished vertex now meets at the kept one.
  for (uint16_t e = 1; e <= Shell.EdgeCount; ++e) {
    TKgmEdge& edge = Edge(e);
    if (edge.Flags == KgmDeletedEdge) continue;
    if (edge.V1 == gone) edge.V1 = kept;
    if (edge.V2 == gone) edge.V2 = kept;
    if (edge.V1 == edge.V2) Failed = 2;
  }
  for (uint16_t t = 1; t <= Shell.TriangleCount; ++t) {
    TKgmTriangle& r = Tri(t);
    if (r.V1 != gone && r.V2 != gone && r.V3 != gone) continue;
    if (r.V1 == gone) r.V1 = kept;
    else if (r.V2 == gone) r.V2 = kept;
    else r.V3 = kept;
    if (r.V1 == r.V2 || r.V2 == r.V3 || r.V1 == r.V3) Failed = 2;
    Replane(t);
  }
}

void TRepair::Flip(uint16_t t, uint16_t em, bool& degenerate) {
  TKgmEdge m = Edge(em);
  const int st = SideOf(m, t);
  const uint16_t n = TriOn(m, 3 - st);
  const uint16_t e2 = NextOn(m, st), e3 = NextOn(Edge(e2), SideOf(Edge(e2), t));
  const uint16_t f = NextOn(m, 3 - st), g = NextOn(Edge(f), SideOf(Edge(f), n));
  // Em runs a -> b in t; t = (Em, b -> p, p -> a); n = (Em: b -> a, a -> q, q -> b).
  const uint16_t a = st == 1 ? m.V2 : m.V1, b = st == 1 ? m.V1 : m.V2;
  const TKgmEdge& ef = Edge(f);
  const uint16_t q = SideOf(ef, n) == 1 ? ef.V1 : ef.V2;
  const TKgmEdge& ee2 = Edge(e2);
  const uint16_t p = SideOf(ee2, t) == 1 ? ee2.V1 : ee2.V2;
  TKgmTriangle rt{em, Tri(t).Plane, q, p, a}, rn{em, Tri(n).Plane, p, q, b};
  const bool badT = KgmTrianglePlane(t, rt, Shell.FirstVertex, Shell.FirstPlane);
  const bool badN = !badT && KgmTrianglePlane(n, rn, Shell.FirstVertex, Shell.FirstPlane);
  degenerate = badT || badN;
  if (degenerate) return;
  if (KgmBadTriangles) KgmBadTriangles->Remove(n);
  // Em: side 1 q <- p ... V1 q, V2 p; T1 n, T2 t.
  TKgmEdge nm = m;
  nm.V1 = q, nm.V2 = p, nm.T1 = n, nm.T2 = t, nm.Next1 = g, nm.Next2 = e3;
  const bool visible = (m.Flags & 1) != 0;
  if (visible) nm.Flags &= static_cast<uint8_t>(~1u);
  Edge(em) = nm;
  TKgmEdge& eg = Edge(g);
  SetNext(eg, SideOf(eg, n), e2);
  TKgmEdge& e2r = Edge(e2);
  const int s2 = SideOf(e2r, t);
  SetNext(e2r, s2, em);
  SetTri(e2r, s2, n);
  TKgmEdge& e3r = Edge(e3);
  SetNext(e3r, SideOf(e3r, t), f);
  TKgmEdge& efr = Edge(f);
  const int sf = SideOf(efr, n);
  SetNext(efr, sf, em);
  SetTri(efr, sf, t);
  if (visible) Edge(e2).Flags |= 1, Edge(e3).Flags |= 1;
  Tri(t) = rt;
  Tri(n) = rn;
}

void TRepair::Fix(uint16_t t) {
  const TKgmTriangle r = Tri(t);
  uint16_t e[3];
  e[0] = r.FirstEdge;
  e[1] = NextOn(Edge(e[0]), SideOf(Edge(e[0]), t));
  e[2] = NextOn(Edge(e[1]), SideOf(Edge(e[1]), t));
  const double l[3] = {Length(r.V1, r.V2), Length(r.V3, r.V2), Length(r.V3, r.V1)};
  const int shortSides = (l[0] < kShort) + (l[1] < kShort) + (l[2] < kShort);
  auto shortest = [&] {
    int m = l[0] >= l[1] ? 1 : 0;
    if (l[m] > l[2]) m = 2;
    return m;
  };
  if (shortSides >= 1) {
    const int m = shortSides == 1 ? (l[0] < kShort ? 0 : l[1] < kShort ? 1 : 2) : shortest();
    Collapse(e[m]);
    // The other sides of a triangle with several short ones, as far as they still stand.
    for (int k = 1; k < 3 && shortSides > 1 && Failed == 0; ++k) {
      const uint16_t other = e[(m + k) % 3];
      if (Edge(other).Flags != KgmDeletedEdge && Length(Edge(other).V1, Edge(other).V2) < kShort) Collapse(other);
    }
    return;
  }
  int m = l[0] >= l[1] ? 0 : 1;
  if (l[2] > l[m]) m = 2;
  if (l[0] + l[1] + l[2] - 2 * l[m] > 5e-5) return;
  const TKgmEdge em = Edge(e[m]);
  const uint16_t n = em.T1 == t ? em.T2 : em.T1;
  if (KgmBadTriangles && KgmBadTriangles->IndexOf(n) != 0) {
    KgmBadTriangles->Remove(n);
    KgmBadTriangles->AddFlagged(n, Real48Encode(0));
    return;
  }
  bool degenerate = false;
  Flip(t, e[m], degenerate);
  if (degenerate) {
    // The entry the plane test queued goes again; the shortest side goes instead.
    if (KgmBadTriangles && KgmBadTriangles->Count > 0) {
      --KgmBadTriangles->Count;
      if (KgmBadTriangles->ScanPos > KgmBadTriangles->Count) KgmBadTriangles->ScanPos = KgmBadTriangles->Count;
    }
    Collapse(e[shortest()]);
  }
}

}  // namespace

void KgmRepairTriangles(TKgmShell& shell, uint8_t& failed) {
  failed = 0;
  if (!KgmBadTriangles) return;
  TRepair repair(shell);
  std::vector<int32_t> handed(shell.TriangleCount + 1u, 0);
  while (KgmBadTriangles->Count > 0) {
    const uint16_t t = KgmBadTriangles->PopNext();
    if (t < 1 || t > shell.TriangleCount) continue;  // gone with an earlier collapse
    if (++handed[t] > shell.TriangleCount + 1) {
      failed = 2;
      return;
    }
    repair.Fix(t);
    if (repair.Failed != 0) {
      failed = repair.Failed;
      return;
    }
  }
}

}  // namespace kv
