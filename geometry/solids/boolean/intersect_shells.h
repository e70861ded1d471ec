#pragma once
// The intersection curves of two shells: candidate triangle pairs by boxes and planes, a pair
// table in (T1, T2) order, and curves traced by the two triangle walkers into the store's
// cut-point table, one {first, last} run per closed curve (its last point repeats the first).
//
// A trace is bounded by the number of candidate pairs: a walk that keeps accepting segments
// without closing ends as an open curve and gives its points back.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/dma.h"
#include "geometry/solids/boolean/triangle_walker.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {

#pragma pack(push, 1)
struct TKgmTrianglePair {
  uint8_t Active;  // 1 while the pair may start or continue a curve
  uint16_t T1, T2;
};
struct TKgmTriangleBox {
  uint16_t Triangle;
  double Min[3];
  double Max[3];
};
#pragma pack(pop)
static_assert(sizeof(TKgmTrianglePair) == 5 && sizeof(TKgmTriangleBox) == 50);

extern std::unique_ptr<TDMA> KgmPairTable;
extern int32_t KgmPairCount;       // next free index of the pair table
extern int32_t KgmFirstCut, KgmLastCut;  // the cut points of the curve just traced

// The containment class of two shells that do not meet: 3 the second inside the first, 4 the
// first inside the second, 2 apart. The model's test by default; tests plug in others.
using TKgmShellContainment = uint8_t (*)(uint16_t shellA, uint16_t shellB, bool upA, bool upB);
extern TKgmShellContainment KgmShellContainmentTest;
uint8_t KgmModelShellContainment(uint16_t shellA, uint16_t shellB, bool upA, bool upB);

// 0: error 4 pending (coplanar overlapping triangles) or no curve and no containment test;
// 1: curves in `contours`; 2: boxes apart; else the containment class.
uint8_t KgmIntersectShells(uint16_t shellA, uint16_t shellB, TKgmPairList& contours, bool upA, bool upB,
                           uint8_t stride);

void KgmPairTableCreate();
void KgmPairTableFree();
TKgmTrianglePair& KgmPairAt(int32_t index);
// Appends the candidate pairs of the two shells at KgmPairCount in (T1, T2) order; first: the
// first appended. sweep = false: the plain loop over every candidate pair.
void KgmFindCandidatePairs(const TKgmShell& a, const TKgmShell& b, int32_t& first, uint8_t stride,
                           bool sweep = true);
int KgmComparePairs(uint16_t t1, uint16_t t2, const TKgmTrianglePair& item);
int32_t KgmFindPair(uint16_t t1, uint16_t t2, int32_t first, int32_t last);
void KgmDeactivatePair(int32_t& first, int32_t& last, uint16_t t1, uint16_t t2);
void KgmTrimPairRange(int32_t& first, int32_t& last);
// Traces one curve from the pairs at the end of the range; true when it closed.
bool KgmTraceCurve(int32_t& first, int32_t& last);
bool KgmVertexContactCrossing(const TKgmSegmentEnd& start, const TKgmSegmentEnd& end, uint16_t& neighbour1,
                              uint16_t& neighbour2);

}  // namespace kv
