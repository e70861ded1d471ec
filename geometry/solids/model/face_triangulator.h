#pragma once
// Cuts a planar face (an outer loop and any holes, already projected into KgmFaceFrame) into
// triangles written straight into the current shell's edge and triangle tables: a top-down
// advancing front that fans each highest front vertex to the part of the region it sees.
// Triangles of poor shape go to KgmBadTriangles for repair once the shell is complete.
#include <cstdint>
#include <list>

namespace kv {

inline constexpr double KgmSweepTolerance = 1e-7;

struct TKgmFrontEdge {
  uint16_t Edge;   // within the shell
  uint16_t Upper;  // the higher of its two vertices
  uint8_t Side;    // 1: V1 is the upper vertex, 2: V2
  bool Active;     // false once a triangle has used it
};

// Ordered by Upper from the highest vertex down; one vertex's edges by angle.
using TKgmFrontList = std::list<TKgmFrontEdge>;

enum class TKgmSweepStatus { Ok, Failed };

void KgmFrontInsert(TKgmFrontList& list, uint16_t edge);

// The caller has set KgmEdgeBase and KgmFaceFrame, stored the face plane, projected every loop
// and inserted every loop edge. On return the list is empty and KgmNextTriangle has advanced
// by the triangles made. Input the sweep cannot cover (loops that cross, a hole touching the
// outer loop in a vertex) ends it with Failed; nothing is written beyond the triangles a face
// of that many edges can have.
TKgmSweepStatus KgmTriangulateLoops(TKgmFrontList& list, int32_t firstTriangle, int32_t firstPlane);

// Queues triangle `triangle` when a side is shorter than 0.001 (flag 1) or twice its area
// over its longest side is below 0.001 (flag 0).
void KgmCheckTriangle(double area2, const double p1[2], const double p2[2], const double p3[2], uint16_t triangle);

}  // namespace kv
