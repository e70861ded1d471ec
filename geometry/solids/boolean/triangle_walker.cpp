/*
 * Moves over a shell from triangle to triangle through its edge records, and names the triangle,
 * edge or vertex a cut point lies on. Init sets the shell's bases and SetTriangle loads a
 * triangle; the caller then sets StopTriangle and Position and repeats Step until it returns true,
 * where Lost tells a broken walk from an arrival. The edge, triangle, plane and points held are
 * cached copies that must change together. KgmCutPointKind reads whatever triangles the two shared
 * walkers stand on.
 */
#include "geometry/solids/boolean/triangle_walker.h"

#include <cmath>

#include "core/real48.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

TKgmTriangleWalker KgmWalker1, KgmWalker2;

namespace {

// The edge of a triangle opposite each vertex.
constexpr uint8_t kOppositeEdge[4] = {0, 2, 3, 1};

uint8_t CodeClass(uint8_t code) { return code == 0 ? 1 : code < 10 ? 2 : 3; }

// How the other end of a segment lies to a vertex end: 1 inside or on the opposite edge (or at
// the same vertex), 2 on an edge through the vertex, 3 at another vertex.
uint8_t VertexSubclass(uint8_t code, uint8_t other) {
  // For vertex 2, (20, 3) gives 1 because edge 3 lies opposite, (20, 1) gives 2 and (20, 30) gives
  // 3.
  if (code < 10) return 0;
  if (other == 0) return 1;
  if (other < 10) return other == kOppositeEdge[code / 10] ? 1 : 2;
  return other == code ? 1 : 3;
}

}  // namespace

// Numbers within a shell count from 1, so each base is one below the shell's first record. No
// triangle is loaded yet; SetTriangle must follow.
void TKgmTriangleWalker::Init(int32_t edgeBase, int32_t vertexBase, int32_t triangleBase, int32_t planeBase) {
  EdgeBase = edgeBase;
  VertexBase = vertexBase;
  TriangleBase = triangleBase;
  PlaneBase = planeBase;
  Lost = false;
  Position = 0;
}

TKgmEdge TKgmTriangleWalker::ReadEdge(uint16_t e) const { return KgmEdgeAt(EdgeBase + e); }

TKgmVertex TKgmTriangleWalker::VertexOf(uint16_t number) const { return KgmVertexAt(VertexBase + number); }

void TKgmTriangleWalker::SetTriangle(uint16_t t) {
  Triangle = t;
  TriangleRecord = KgmTriangleAt(TriangleBase + t);
  PlaneRecord = KgmPlaneAt(PlaneBase + TriangleRecord.Plane);
  Edge = TriangleRecord.FirstEdge;
  Lost = false;
  LoadEdge();
}

// Takes the points in the record's own order, which matches Edge only while Edge is the triangle's
// FirstEdge; after a crossing the order can start elsewhere.
void TKgmTriangleWalker::LoadEdge() {
  EdgeRecord = ReadEdge(Edge);
  PointNumbers[0] = TriangleRecord.V1;
  PointNumbers[1] = TriangleRecord.V2;
  PointNumbers[2] = TriangleRecord.V3;
  for (int k = 0; k < 3; ++k) Points[k] = VertexOf(PointNumbers[k]);
}

// Counts from the current Edge, not from the record's first. Each edge record holds one link per
// side, and T1 tells which side is this triangle's.
uint16_t TKgmTriangleWalker::EdgeNumber(int k) const {
  uint16_t e = Edge;
  TKgmEdge record = EdgeRecord;
  for (int i = 1; i < k; ++i) {
    e = record.T1 == Triangle ? record.Next1 : record.Next2;
    record = ReadEdge(e);
  }
  return e;
}

uint16_t TKgmTriangleWalker::NeighbourAcross(uint16_t e, uint16_t t, uint16_t& thirdVertex) const {
  const TKgmEdge record = ReadEdge(e);
  const bool side1 = record.T1 == t;
  const uint16_t neighbour = side1 ? record.T2 : record.T1;
  thirdVertex = 0;
  if (neighbour == 0) return 0;
  const uint16_t following = side1 ? record.Next2 : record.Next1;
  const TKgmEdge next = ReadEdge(following);
  // The following edge joins the crossed edge's end to the third vertex: its end off the
  // crossed edge, whichever way the builder ran it.
  thirdVertex = next.V1 != record.V1 && next.V1 != record.V2 ? next.V1 : next.V2;
  return neighbour;
}

void TKgmTriangleWalker::Cross(int k) {
  const uint16_t crossed = EdgeNumber(k);
  uint16_t third = 0;
  const uint16_t neighbour = NeighbourAcross(crossed, Triangle, third);
  // Leaving before any other field changes keeps the walker on its last triangle when the edge is
  // open.
  if (neighbour == 0) {
    Lost = true;
    return;
  }
  // The crossed edge runs the other way in the neighbour.
  uint16_t first, second;
  // From points 1, 2, 4, crossing k = 2 into a neighbour whose third vertex is 3 gives 4, 2, 3.
  if (k == 1)
    first = PointNumbers[1], second = PointNumbers[0];
  else if (k == 2)
    first = PointNumbers[2], second = PointNumbers[1];
  else
    first = PointNumbers[0], second = PointNumbers[2];
  PointNumbers[0] = first;
  PointNumbers[1] = second;
  PointNumbers[2] = third;
  for (int i = 0; i < 3; ++i) Points[i] = VertexOf(PointNumbers[i]);
  // The crossed edge joins the new P1 and P2, so EdgeNumber and PointNumbers again count from the
  // same place.
  Edge = crossed;
  EdgeRecord = ReadEdge(crossed);
  Triangle = neighbour;
}

bool TKgmTriangleWalker::Step() {
  if (Position == 0) return Triangle == StopTriangle;
  int k;
  if (Position >= 10) {
    // A vertex code crosses the edge that starts at that vertex. Later steps then cross edge 2
    // each time and so turn around it.
    k = Position / 10;
    Position = 20;  // the vertex is the new P2 after every crossing
  } else {
    k = Position;
    // The crossed edge is edge 1 of the neighbour, so another step goes back over it.
    Position = 1;
  }
  if (k < 1 || k > 3) {
    Lost = true;
    return true;
  }
  Cross(k);
  if (Lost) return true;
  TriangleRecord = KgmTriangleAt(TriangleBase + Triangle);
  PlaneRecord = KgmPlaneAt(PlaneBase + TriangleRecord.Plane);
  return Triangle == StopTriangle;
}

// Tries one step around the vertex and keeps it only if it lands on t, which then becomes the
// stop; otherwise the saved state returns.
void TKgmTriangleWalker::StepBack(bool degenerate, uint8_t code, uint16_t t) {
  if (!degenerate || Position < 10) return;
  const uint16_t edge = Edge;
  const TKgmEdge edgeRecord = EdgeRecord;
  const TKgmTriangle triangleRecord = TriangleRecord;
  const TKgmPlane planeRecord = PlaneRecord;
  TKgmTrianglePoints points;
  uint16_t numbers[3];
  for (int i = 0; i < 3; ++i) points[i] = Points[i], numbers[i] = PointNumbers[i];
  Step();
  if (!Lost && Triangle == t) {
    StopTriangle = t;
    return;
  }
  Lost = false;
  Edge = edge;
  EdgeRecord = edgeRecord;
  TriangleRecord = triangleRecord;
  PlaneRecord = planeRecord;
  for (int i = 0; i < 3; ++i) Points[i] = points[i], PointNumbers[i] = numbers[i];
  // Triangle wasn't saved: it is restored from StopTriangle, so the walker must stand there on
  // entry.
  Triangle = StopTriangle;
  Position = code;
}

bool TKgmTriangleWalker::TouchCrossing(uint8_t c1, uint8_t c2, const TKgmPlane& otherPlane, uint16_t& neighbour) {
  neighbour = 0;
  uint8_t edge, third;
  if (c1 >= 10 && c2 >= 10 && c1 == c2) {
    edge = 1;
    // The touched vertex lies in the plane and has no side, so another vertex stands for the
    // triangle.
    third = c1 / 10 == 1 ? 2 : 1;
  } else {
    edge = KgmEdgeOfCodes(c1, c2);
    if (edge < 1 || edge > 3) return false;
    third = KgmOppositeVertex[edge];
  }
  uint16_t neighbourThird = 0;
  neighbour = NeighbourAcross(EdgeNumber(edge), Triangle, neighbourThird);
  if (neighbour == 0) return false;
  const double own = KgmPlaneDistance48(otherPlane, Points[third - 1]);
  const double across = KgmPlaneDistance48(otherPlane, VertexOf(neighbourThird));
  if (std::fabs(own) < KgmZero || std::fabs(across) < KgmZero) return false;
  return (own > 0) != (across > 0);
}

void TKgmTriangleWalker::PointFeature(uint8_t code, uint8_t otherCode, uint8_t subclass, uint16_t& feature,
                                      uint8_t& cls) const {
  switch (cls) {
    case 1:
      feature = Triangle;
      return;
    case 2:
      feature = EdgeNumber(code);
      return;
    default:
      break;
  }
  const uint16_t vertex = PointNumbers[code / 10 - 1];
  if (subclass <= 1) {
    feature = vertex;
    return;
  }
  // With codes 10 and 20 the curve runs along edge 1, and the class becomes 4 or 5 by which end of
  // that edge's record holds the vertex.
  const uint8_t edge = subclass == 2 ? otherCode : KgmEdgeOfCodes(code, otherCode);
  feature = EdgeNumber(edge);
  cls = ReadEdge(feature).V1 == vertex ? 4 : 5;
}

void KgmCutPointKind(uint8_t startA, uint8_t endA, uint8_t startB, uint8_t endB, uint16_t& feature1,
                     uint16_t& feature2, uint8_t& kind) {
  uint8_t class1 = CodeClass(startA), class2 = CodeClass(startB);
  KgmWalker1.PointFeature(startA, endA, VertexSubclass(startA, endA), feature1, class1);
  KgmWalker2.PointFeature(startB, endB, VertexSubclass(startB, endB), feature2, class2);
  // Classes run from 1 to 5, so each fits one decimal digit: inside the first triangle and on an
  // edge of the second gives 12.
  kind = static_cast<uint8_t>(10 * class1 + class2);
}

void KgmAddCutPoint(const double point[3], uint8_t kind, uint16_t feature1, uint16_t feature2) {
  // KgmNextCutPoint names the next free slot and advances only once that slot is filled.
  TKgmCutPoint& cut = KgmCutPointAt(KgmNextCutPoint);
  for (int k = 0; k < 3; ++k) cut.Point[k] = point[k];
  cut.Kind = kind;
  cut.First = feature1;
  cut.Second = feature2;
  ++KgmNextCutPoint;
}

}  // namespace kv
