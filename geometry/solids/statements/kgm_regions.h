#pragma once
// The planar regions of a program: AA with contour operands stores region N as GM3 object
// kind 28 (its record the block of KgmObjectHeap, 0 for a discarded region), BOUND lists a
// region's contours into a set, and the contour set writer both use.
#include <cstdint>

#include "geometry/solids/model/planar_region.h"

namespace kv {

// Region `number` locked; error 3 (pending) and false when it has no stored block.
bool KgmOpenRegion(TKgmRegion& region, int32_t number);
// Its block written under its number, unlocked.
void KgmStoreRegion(TKgmRegion& region);
// The block freed and, for a number above 0, block 0 written under it.
void KgmDiscardRegion(TKgmRegion& region);

// Whether the two contours cross, by the geometric processor's contour crossings (an error
// it reports for a pair without points is cleared).
bool KgmContoursCrossByGps(const TKgmRegionContour& a, const TKgmRegionContour& b);

// Appends contour references (tag 12 ordinal, tag 99 First, tag 99 Last, tag 99 0) to a set
// of the SETS store, made with operand-cell elements when missing.
struct TKgmContourSetWriter {
  int32_t SetNumber = 0;
  uint16_t NextIndex = 1;
  int32_t Ordinal = 0;
  bool Open = false;
};
// False (error 1 pending) while the SETS store does not run.
bool KgmOpenContourSet(TKgmContourSetWriter& writer, int32_t setNumber);
// Nothing for First >= Last.
void KgmAddContourRef(TKgmContourSetWriter& writer, int32_t first, int32_t last);

// INTERS: the points where contour First..Last (cleaned of elements of no length first)
// crosses the line A x + B y + C = 0, in contour order, appended to set `setNumber` as four
// elements each: tag 1 with the point's ordinal, tag 99 X, tag 99 Y, tag 99 0. The number of
// points; error 1 (pending) while the SETS store does not run.
int32_t KgmContourIntersections(int32_t first, int32_t last, int32_t setNumber, double a, double b, double c);

void KgmAaRegionStatement(int32_t p, int32_t c);
void KgmBoundStatement(int32_t p, int32_t c);

}  // namespace kv
