#pragma once
// The 2-D frame of a planar face that is being cut into triangles, and the current shell's
// edge access that the triangulator works through.
//
// An edge seen from triangle (or face) F is on side 1 when its T1 is F, else on side 2; on
// side 1 it runs V2 -> V1 and the loop goes on with Next1, on side 2 V1 -> V2 and Next2.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/dma.h"
#include "core/homo_matrix.h"
#include "core/real48.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

// FirstEdge - 1 of the shell being worked on: edge n of the shell is KgmEdgeTable item
// KgmEdgeBase + n.
extern int32_t KgmEdgeBase;
void KgmSetEdgeBase(int32_t firstEdge);
void KgmGetEdge(uint16_t n, TKgmEdge& edge);
void KgmPutEdge(uint16_t n, const TKgmEdge& edge);

// The edge's ends and successor as walked from face `face`.
inline int KgmEdgeSide(const TKgmEdge& e, uint16_t face) { return e.T1 == face ? 1 : 2; }
inline uint16_t KgmEdgeStart(const TKgmEdge& e, int side) { return side == 1 ? e.V2 : e.V1; }
inline uint16_t KgmEdgeEnd(const TKgmEdge& e, int side) { return side == 1 ? e.V1 : e.V2; }
inline uint16_t KgmEdgeNext(const TKgmEdge& e, int side) { return side == 1 ? e.Next1 : e.Next2; }

struct TKgmPoint2 {
  double X, Y;
};

#pragma pack(push, 1)
struct TKgmFramePoint {
  Real48 X, Y;
  uint8_t Spare[4];
};
#pragma pack(pop)
static_assert(sizeof(TKgmFramePoint) == 16);

// One item a vertex number of the shell: the vertex in the face's frame, as 6-byte reals
// (the triangulator compares them for equality, so the precision is kept).
class LstPLV_OBJ : public TDMA {
 public:
  // Reads plane `planeIndex` of KgmPlaneTable; with orientation 0 the stored plane is negated,
  // the frame keeps the normal as it was read.
  LstPLV_OBJ(int32_t firstVertex, uint8_t orientation, int32_t planeIndex);

  void ProjectVertex(uint16_t v, TKgmPoint2& min, TKgmPoint2& max, TKgmPoint2& p);
  // Projects the loop of face `face` from `startEdge`, making its vertex chain continuous.
  // Returns how many consecutive point pairs were nearer than 1e-6 (each rang the bell).
  int ProjectLoop(uint16_t face, uint16_t startEdge, TKgmPoint2& max, TKgmPoint2& min);

  // Vertex v as projected (the stored 6-byte reals, read back once).
  TKgmPoint2 Point(uint16_t v) const { return v < Decoded.size() ? Decoded[v] : TKgmPoint2{0, 0}; }

  TMat4 Frame{};
  double Origin[3]{};
  int32_t PlaneIndex = 0;
  uint8_t Orientation = 0;
  int32_t VertexBase = 0;

 private:
  std::vector<TKgmPoint2> Decoded;
};

// The one frame in use (null between faces).
extern std::unique_ptr<LstPLV_OBJ> KgmFaceFrame;

}  // namespace kv
