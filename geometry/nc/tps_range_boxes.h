#pragma once
// Extent boxes of contour pieces of the GPS element file and the box tests the pocketing cycle
// and the 3-D constructions prune their work with. A piece first .. last is the elements
// first .. last - 1 (record last gives only its end point). Arcs (kind +-3, counter-clockwise
// when positive) add the extreme points of their circle that lie on their side of the chord.
//
// The records are read through a reader of the boxes' own: the element file's read position
// and cursor are as they were before.
#include <cstdint>

namespace kv {

// minX, minY, maxX, maxY; empty: 1.7e38, 1.7e38, -1.7e38, -1.7e38.
struct TTpsBox {
  double MinX = 1.7e38, MinY = 1.7e38, MaxX = -1.7e38, MaxY = -1.7e38;
};

TTpsBox TpsElementRangeBox(int32_t first, int32_t last);
// The box of the piece with each point mapped to (x c - y s, x s + y c).
TTpsBox TpsElementRangeBoxRotated(int32_t first, int32_t last, double c, double s);
// Boxes that only touch are not disjoint.
bool TpsBoxesDisjoint(const TTpsBox& a, const TTpsBox& b);
bool TpsRangeBoxesOverlap(int32_t first1, int32_t last1, int32_t first2, int32_t last2);
// Whether the segment (x1, y1) - (x2, y2) meets the closed box (min <= max).
bool TpsSegmentTouchesBox(const TTpsBox& box, double x1, double y1, double x2, double y2);

}  // namespace kv
