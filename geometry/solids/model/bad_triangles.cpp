/*
 * Keeps a queue of badly shaped triangles in a TDMA array and computes triangle planes, putting
 * degenerate triangles into that queue. Entries fill slots 1 to Count without gaps: a removal
 * moves the last entry into the hole, so slot order is not lasting and a slot number should not be
 * kept across a removal. HasFlagged and ScanPos carry the search for urgent entries from one
 * PopNext to the next.
 */
#include "geometry/solids/model/bad_triangles.h"

#include <algorithm>
#include <cmath>

#include "core/homo_matrix.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

std::unique_ptr<BadEdges_Obj> KgmBadTriangles;

BadEdges_Obj::BadEdges_Obj() : TDMA(sizeof(TKgmBadEntry), 56, 256, false) {}

TKgmBadEntry BadEdges_Obj::Entry(uint16_t i) {
  TKgmBadEntry e;
  GetItem(i, &e);
  return e;
}

void BadEdges_Obj::Add(uint16_t key, uint8_t flag, Real48 value) {
  ++Count;
  const TKgmBadEntry e{key, value, flag};
  PutItem(Count, &e);
  HasFlagged = HasFlagged || flag != 0;
}

uint16_t BadEdges_Obj::IndexOf(uint16_t key) {
  // Ending at 0 keeps the unsigned index from wrapping, and an empty queue falls straight through.
  for (uint16_t i = Count; i >= 1; --i)
    if (Entry(i).Key == key) return i;
  return 0;
}

// Count is left unchanged here, so the caller must lower it afterwards; the last slot itself needs
// no move.
void BadEdges_Obj::TakeLastInto(uint16_t i) {
  if (i < Count) {
    const TKgmBadEntry last = Entry(Count);
    PutItem(i, &last);
  }
}

void BadEdges_Obj::Remove(uint16_t key) {
  const uint16_t i = IndexOf(key);
  if (i == 0) return;
  TakeLastInto(i);
  --Count;
  // ScanPos must not point past the shortened queue, or PopNext would start on a slot no longer in
  // use.
  if (ScanPos > Count) ScanPos = Count;
}

void BadEdges_Obj::AddFlagged(uint16_t key, Real48 value) {
  if (IndexOf(key) != 0) return;
  Add(key, 1, value);
  // PopNext searches down from ScanPos, so the entry just added is the first one it looks at.
  ScanPos = Count;
}

void BadEdges_Obj::Rekey(uint16_t oldKey, uint16_t newKey) {
  const uint16_t i = IndexOf(oldKey);
  if (i == 0) return;
  TKgmBadEntry e = Entry(i);
  e.Key = newKey;
  PutItem(i, &e);
}

uint16_t BadEdges_Obj::PopNext() {
  uint16_t key = 0;
  bool done = false;
  if (HasFlagged) {
    if (ScanPos == 0) ScanPos = Count;
    while (ScanPos >= 1 && Entry(ScanPos).Flag == 0) --ScanPos;
    if (ScanPos >= 1) {
      key = Entry(ScanPos).Key;
      TakeLastInto(ScanPos);
      --ScanPos;
    } else {
      HasFlagged = false;
      key = Entry(Count).Key;
    }
    done = true;
  }
  if (!done) {
    uint16_t best = 1;
    double bestValue = Real48Decode(Entry(1).Value);
    for (uint16_t i = 2; i <= Count; ++i) {
      const double v = Real48Decode(Entry(i).Value);
      // The strict comparison keeps the lowest slot among equals: values 5, 7, 7 give slot 2.
      if (v > bestValue) best = i, bestValue = v;
    }
    key = Entry(best).Key;
    TakeLastInto(best);
  }
  --Count;
  return key;
}

bool KgmTrianglePlane(uint16_t t, TKgmTriangle& r, int32_t firstVertex, int32_t firstPlane) {
  const TKgmVertex p1 = KgmVertexAt(firstVertex + r.V1 - 1), p2 = KgmVertexAt(firstVertex + r.V2 - 1),
                   p3 = KgmVertexAt(firstVertex + r.V3 - 1);
  const double a[3] = {p3.X - p1.X, p3.Y - p1.Y, p3.Z - p1.Z};
  const double b[3] = {p2.X - p1.X, p2.Y - p1.Y, p2.Z - p1.Z};
  // The normal is (P3 - P1) x (P2 - P1), so vertex order sets its side: (0,0,0), (1,0,0), (0,1,0)
  // give (0,0,-1).
  double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double l = Through48(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (l < 1e-7) {
    const double longest = std::max({MaxAbs3(a[0], a[1], a[2]), MaxAbs3(b[0], b[1], b[2]),
                                     MaxAbs3(p3.X - p2.X, p3.Y - p2.Y, p3.Z - p2.Z)});
    if (KgmBadTriangles) KgmBadTriangles->AddFlagged(t, Real48Encode(longest));
    return true;
  }
  const double len = Through48(std::sqrt(l));
  for (double& c : n) c /= len;
  const double d = -(n[0] * p1.X + n[1] * p1.Y + n[2] * p1.Z);
  const TKgmPlane old = KgmPlaneAt(firstPlane + r.Plane - 1);
  if (std::fabs(d - old.D) < 1e-12 && MaxAbs3(n[0] - old.A, n[1] - old.B, n[2] - old.C) < 1e-12) return false;
  KgmPlaneAt(KgmNextPlane) = {n[0], n[1], n[2], d};
  ++KgmNextPlane;
  // Plane numbers in a record are local and start at 1. With firstPlane 10 and the plane written
  // at 14, KgmNextPlane is now 15 and r.Plane becomes 5, which reads back as 10 + 5 - 1 = 14.
  r.Plane = static_cast<uint16_t>(KgmNextPlane - firstPlane);
  return false;
}

}  // namespace kv
