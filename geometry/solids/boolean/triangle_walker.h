#pragma once
// The triangle walker: a cursor on one shell's triangles that steps to the neighbours across an
// edge or around a vertex through the winged-edge records, and the cut points a traced curve
// leaves in the store's cut-point table.
//
// The walker keeps copies of the current triangle, its plane, its current edge and its points
// (P1 P2 always the current edge as it runs in the triangle). A step onto neighbour 0 (an edge
// with one triangle) reads nothing: the walker stays, marks itself Lost and reports arrival so
// that every loop around a feature ends; a trace that finds it Lost gives up as open.
#include <cstdint>

#include "geometry/solids/boolean/triangle_intersection.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

class TKgmTriangleWalker {
 public:
  uint16_t Triangle = 0;
  uint16_t StopTriangle = 0;
  uint16_t Edge = 0;
  int32_t EdgeBase = 0, VertexBase = 0, TriangleBase = 0, PlaneBase = 0;
  TKgmTrianglePoints Points{};
  uint16_t PointNumbers[3] = {};  // the vertex numbers of Points
  TKgmTriangle TriangleRecord{};
  TKgmPlane PlaneRecord{};
  TKgmEdge EdgeRecord{};
  uint8_t Position = 0;
  bool Lost = false;  // a step met an edge without a second triangle

  // The shell's FirstEdge - 1, FirstVertex - 1, FirstTriangle - 1, FirstPlane - 1.
  void Init(int32_t edgeBase, int32_t vertexBase, int32_t triangleBase, int32_t planeBase);
  void Done() {}
  void SetTriangle(uint16_t t);
  void LoadEdge();
  // Moves across the feature Position names; true when the walker stands at StopTriangle.
  bool Step();
  // Beyond a touching vertex contact: when one step reaches t it becomes the stop triangle,
  // else the walker goes back and starts from Code again.
  void StepBack(bool degenerate, uint8_t code, uint16_t t);
  // Whether the surface passes through otherPlane at the edge or vertex the codes name;
  // neighbour: the triangle across that edge (0 at an open edge, which answers false).
  bool TouchCrossing(uint8_t c1, uint8_t c2, const TKgmPlane& otherPlane, uint16_t& neighbour);
  // The feature of a segment end on the current triangle; cls in: 1..3, out: 1..5.
  void PointFeature(uint8_t code, uint8_t otherCode, uint8_t subclass, uint16_t& feature, uint8_t& cls) const;

  // Edge 1..3 of the current triangle as an edge number of the shell.
  uint16_t EdgeNumber(int k) const;
  // The triangle across edge number e from triangle t, and that triangle's third vertex (the
  // one off edge e); 0 when the edge has no second triangle.
  uint16_t NeighbourAcross(uint16_t e, uint16_t t, uint16_t& thirdVertex) const;
  TKgmVertex VertexOf(uint16_t number) const;

 private:
  TKgmEdge ReadEdge(uint16_t e) const;
  void Cross(int k);
};

extern TKgmTriangleWalker KgmWalker1, KgmWalker2;

// Kind and features of a segment's first end: codes of both ends on walker 1's triangle
// (startA, endA) and walker 2's (startB, endB).
void KgmCutPointKind(uint8_t startA, uint8_t endA, uint8_t startB, uint8_t endB, uint16_t& feature1,
                     uint16_t& feature2, uint8_t& kind);
// Appends a cut point at KgmNextCutPoint.
void KgmAddCutPoint(const double point[3], uint8_t kind, uint16_t feature1, uint16_t feature2);

}  // namespace kv
