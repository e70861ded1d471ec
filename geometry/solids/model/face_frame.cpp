/*
 * Projects the loops of a planar face into the face's own 2-D frame and gives access to edges by
 * their number within the shell. KgmSetEdgeBase has to select the shell first; a LstPLV_OBJ then
 * derives its frame from the stored plane, and ProjectLoop follows the edge links and hands the
 * vertices to ProjectVertex. The results are kept by vertex number and read through Point.
 */
#include "geometry/solids/model/face_frame.h"

#include <cmath>
#include <cstdio>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

int32_t KgmEdgeBase = 0;
std::unique_ptr<LstPLV_OBJ> KgmFaceFrame;

void KgmSetEdgeBase(int32_t firstEdge) { KgmEdgeBase = firstEdge - 1; }
void KgmGetEdge(uint16_t n, TKgmEdge& edge) { edge = KgmEdgeAt(KgmEdgeBase + n); }
void KgmPutEdge(uint16_t n, const TKgmEdge& edge) { KgmEdgeAt(KgmEdgeBase + n) = edge; }

LstPLV_OBJ::LstPLV_OBJ(int32_t firstVertex, uint8_t orientation, int32_t planeIndex)
    : TDMA(sizeof(TKgmFramePoint), 64, 512, false), PlaneIndex(planeIndex), Orientation(orientation) {
  TKgmPlane plane = KgmPlaneAt(planeIndex);
  Gm3MatrixFromDirection(TGm3Vec3{plane.A, plane.B, plane.C}, Frame);
  const double n[3] = {plane.A, plane.B, plane.C};
  for (int i = 0; i < 3; ++i) {
    // The point of the plane nearest the world's origin, given a unit normal: normal (0, 0, 1)
    // with D = -15 gives (0, 0, 15).
    Origin[i] = -plane.D * n[i];
    Frame[3][i] = Origin[i];
  }
  VertexBase = firstVertex - 1;
  if (orientation == 0) {
    plane.A = -plane.A, plane.B = -plane.B, plane.C = -plane.C, plane.D = -plane.D;
    KgmPlaneAt(planeIndex) = plane;
  }
}

void LstPLV_OBJ::ProjectVertex(uint16_t v, TKgmPoint2& min, TKgmPoint2& max, TKgmPoint2& p) {
  const TKgmVertex q = KgmVertexAt(VertexBase + v);
  const double c[3] = {q.X, q.Y, q.Z};
  double x = 0, y = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = c[i] - Origin[i];
    x = Through48(x + Frame[0][i] * d);
    y = Through48(y + Frame[1][i] * d);
  }
  // y on a 1e-6 grid, toward zero: equal heights must compare equal in the sweep.
  const double k = std::trunc(y);
  // Only the fraction is cut to the grid: 2.3456789 splits into 2 and 345678 steps, giving
  // 2.345678.
  const auto m = static_cast<int64_t>((y - k) / 1e-6);
  y = static_cast<double>(m) * 1e-6 + k;
  TKgmFramePoint item{};
  item.X = Real48Encode(x);
  item.Y = Real48Encode(y);
  PutItem(v, &item);
  p = {Real48Decode(item.X), Real48Decode(item.Y)};
  // Vertices skipped by the growth read as (0, 0) until they are projected themselves.
  if (Decoded.size() <= v) Decoded.resize(v + 1u, TKgmPoint2{0, 0});
  Decoded[v] = p;
  min = {std::fmin(min.X, p.X), std::fmin(min.Y, p.Y)};
  max = {std::fmax(max.X, p.X), std::fmax(max.Y, p.Y)};
}

// The output order is max, min, the reverse of ProjectVertex.
int LstPLV_OBJ::ProjectLoop(uint16_t face, uint16_t startEdge, TKgmPoint2& max, TKgmPoint2& min) {
  max = {-1e37, -1e37};
  min = {1e37, 1e37};
  uint16_t e = startEdge, prevEnd = 0, prevEdge = 0;
  TKgmPoint2 prev{};
  int near = 0;
  // A damaged loop that never comes back to its start is cut off after every edge of the
  // table has been walked once.
  for (int32_t guard = KgmNextEdge; guard > 0; --guard) {
    TKgmEdge edge;
    KgmGetEdge(e, edge);
    const int side = KgmEdgeSide(edge, face);
    // Vertex numbers start at 1, so 0 means there is no previous edge yet. A start that differs
    // from the previous end is overwritten in the edge table itself.
    if (prevEnd > 0 && KgmEdgeStart(edge, side) != prevEnd) {
      if (side == 1) edge.V2 = prevEnd;
      else edge.V1 = prevEnd;
      KgmPutEdge(e, edge);
    }
    const uint16_t t = KgmEdgeEnd(edge, side);
    TKgmPoint2 p;
    ProjectVertex(t, min, max, p);
    if (prevEdge != 0 && MaxAbs2(p.X - prev.X, p.Y - prev.Y) < 1e-6) {
      std::fputs("\a\a", stdout);
      std::fflush(stdout);
      ++near;
    }
    prevEnd = t, prevEdge = e, prev = p;
    e = KgmEdgeNext(edge, side);
    if (e == startEdge) break;
  }
  // The start edge's predecessor is known only after the walk, so its start vertex is matched
  // here.
  TKgmEdge first;
  KgmGetEdge(startEdge, first);
  const int side = KgmEdgeSide(first, face);
  if (KgmEdgeStart(first, side) != prevEnd) {
    if (side == 1) first.V2 = prevEnd;
    else first.V1 = prevEnd;
    KgmPutEdge(startEdge, first);
  }
  return near;
}

}  // namespace kv
