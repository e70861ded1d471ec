#pragma once
// Plane and space geometry of the polyline curves: line equations, line records, the
// classification of a segment against a line, the centre of a circle through two points, the
// crossing of two line equations, an index quicksort driven by callbacks, and TDMBlock, a
// pool of fixed-size items handed out from blocks.
//
// A plane line A x + B y + C = 0 has A^2 + B^2 = 1 and (A, B) as the left normal of the
// direction it was laid in, so its value at a point is the signed distance, positive on the
// left. A line record keeps the start of a segment A -> B in singles and the segment's left
// normal (-(B.y - A.y), B.x - A.x), not normalised, in long double; its value at a point is
// the signed distance times |AB|.
#include <cstdint>
#include <vector>

#include "core/kt_defs.h"
#include "core/obj_mapper.h"

namespace kv {

struct TKTPlaneLine {
  double A = 0, B = 0, C = 0;
};

struct TKTSpaceLine {
  TKTPointD3 O{0, 0, 0};
  TKTPointD3 U{0, 0, 0};  // unit
};

struct TKTLineRecord {
  float ox = 0, oy = 0;
  long double nx = 0, ny = 0;
};

struct TKTCircle {
  double cx = 0, cy = 0, r = 0;
};

// Within 1e-9 in every coordinate.
bool SamePoint2D(const TKTPointD2& p, const TKTPointD2& q);
bool SamePoint3D(const TKTPointD3& p, const TKTPointD3& q);
double LineValue2D(const TKTPointD2& p, const TKTPlaneLine& line);
double LineDistance3D(const TKTPointD3& p, const TKTSpaceLine& line);
// False (line untouched) when the points are the same.
bool LineThrough2D(const TKTPointD2& p1, const TKTPointD2& p2, TKTPlaneLine& line);
bool LineThrough3D(const TKTPointD3& p1, const TKTPointD3& p2, TKTSpaceLine& line);
// The circle of radius r through p1 and p2 whose centre lies left of p1 -> p2; false when r is
// shorter than half the chord (by more than 1e-6) or the chord is shorter than 2e-6.
bool CircleCentre(const TKTPointD2& p1, const TKTPointD2& p2, TKTCircle& circle, double r);

void MakeLineRecord(const TKTPointD2& a, const TKTPointD2& b, TKTLineRecord& record);
void MakeLineRecordS(const TKTPointS2& a, const TKTPointS2& b, TKTLineRecord& record);
long double RecordValue(const TKTLineRecord& record, const TKTPointD2& p);
long double RecordValueS(const TKTLineRecord& record, const TKTPointS2& p);

// The segment p1 -> p2 against the record's line, by the values a at p1 and b at p2:
//   1  both on the line         -2 / 2  p1 on it, p2 on the left / right
//   3  from left to right       -3      from right to left (t = a / (a - b) for both)
//   0  otherwise (one side, or only p2 on the line); t is 0 except for +-3.
int32_t SegmentAgainstLine(const TKTLineRecord& record, const TKTPointD2& p1, const TKTPointD2& p2, double& t);
// The same from the two values.
int32_t ClassifyValues(long double a, long double b, double& t);

// The crossing of A1 x + B1 y + C1 = 0 and A2 x + B2 y + C2 = 0; false when they are
// parallel (the determinant exactly 0).
bool IntersectLines(const long double l1[3], const long double l2[3], TKTPointD2& p);

// One step of the half-turn count by which the turning number of a closed polygon is found:
// from direction d to direction e (unit vectors), k and the accumulated rotation (c, s) move
// on. After the last step k is lowered by 1 when s >= 0; the turning number is then k / 2.
void TurningStep(const TKTPointD2& d, const TKTPointD2& e, int32_t& k, double& c, double& s);

// Quicksort of the index range first .. last with the first index of a range as pivot:
// after(pivot, k) tells whether k belongs after the pivot, swap(i, j) exchanges two entries.
using TIndexAfter = bool (*)(void* data, int32_t pivot, int32_t k);
using TIndexSwap = void (*)(void* data, int32_t i, int32_t j);
void SortIndexRange(int32_t first, int32_t last, TIndexSwap swap, TIndexAfter after, void* data);

// Items of one size handed out one after another from blocks of FPerBlock items; they are
// given back only all at once (Clear, destruction). New items are not zeroed.
class TDMBlock : public TObjMapper {
 public:
  TDMBlock(int32_t itemSize, int32_t itemsPerBlock);
  ~TDMBlock() override;

  void* NewItem();
  // Keeps the first block, whose first item is handed out next.
  void Clear();

  int32_t FItemSize;
  int32_t FPerBlock;
  int32_t FBlockBytes;
  int32_t FInBlock = 0;
  int32_t FCount = 0;
  std::vector<uint8_t*> FBlocks;
  uint8_t* FNext = nullptr;
};

}  // namespace kv
