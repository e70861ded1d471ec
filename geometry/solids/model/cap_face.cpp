/*
 * Fills a planar end face with triangles from its boundary loops. KgmBuildCapFace stores the
 * plane, sets up the shared KgmFaceFrame, projects each loop and gathers its edges, then hands the
 * edges of all loops as one front to KgmTriangulateLoops and drops the frame.
 */
#include "geometry/solids/model/cap_face.h"

#include <memory>

#include "geometry/solids/model/face_frame.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

void KgmCollectCapLoop(uint16_t placeholder, uint16_t startEdge, std::vector<uint16_t>& edges) {
  uint16_t e = startEdge;
  for (int32_t guard = KgmNextEdge - KgmEdgeBase; guard > 0; --guard) {
    edges.push_back(e);
    TKgmEdge edge;
    KgmGetEdge(e, edge);
    e = edge.T1 == placeholder ? edge.Next1 : edge.Next2;
    if (e == startEdge) return;
  }
}

TKgmSweepStatus KgmBuildCapFace(uint16_t placeholder, const std::vector<uint16_t>& startEdges, uint8_t orientation,
                                const TKgmPlane& plane, const TKgmShell& shell) {
  // This must come first: KgmCollectCapLoop takes its guard count from KgmEdgeBase.
  KgmSetEdgeBase(shell.FirstEdge);
  const int32_t planeIndex = KgmNextPlane;
  KgmPlaneAt(planeIndex) = plane;
  // The frame is given the plane's index, so the plane is written to the table before the frame is
  // built.
  KgmFaceFrame = std::make_unique<LstPLV_OBJ>(shell.FirstVertex, orientation, planeIndex);
  ++KgmNextPlane;
  std::vector<uint16_t> edges;
  for (uint16_t start : startEdges) {
    TKgmPoint2 max, min;
    KgmFaceFrame->ProjectLoop(placeholder, start, max, min);
    KgmCollectCapLoop(placeholder, start, edges);
  }
  TKgmFrontList front;
  for (uint16_t e : edges) KgmFrontInsert(front, e);
  const TKgmSweepStatus status = KgmTriangulateLoops(front, shell.FirstTriangle, shell.FirstPlane);
  KgmFaceFrame.reset();
  return status;
}

}  // namespace kv
