#pragma once
// What smart snapping reads of the graphics base: the code of a record and the geometry of
// segments (14), circles (15), arcs (16), boxes (17) and contours (20). By default the base's
// exports; a test puts its own readers in.
#include <cstdint>
#include <vector>

#include "graphicsdb/format/dog_records.h"

namespace kv::cad {

// A contour element with its 6-byte reals as doubles: kind 1 node, 2 line, 3 arc (the sign of
// an arc's kind dropped; its direction is the sign of R). Each element runs from its point to
// the next element's point.
struct TSnapKontElem {
  int32_t Kind = 1;
  double X = 0, Y = 0;
  double A = 0, B = 0, C = 0;  // line: A, B, C; arc: centre x, y and signed radius
};

struct TSnapRecords {
  int32_t (*ElemCode)(int32_t page, int32_t offset) = nullptr;
  void (*Cut)(TDogCut* record, int32_t page, int32_t offset) = nullptr;
  void (*Circle)(TDogCrk* record, int32_t page, int32_t offset) = nullptr;
  void (*Arc)(TDogArc* record, int32_t page, int32_t offset) = nullptr;
  void (*Box)(TDogBox* record, int32_t page, int32_t offset) = nullptr;
  // The contour's elements; empty when the record is no contour.
  std::vector<TSnapKontElem> (*Kont)(int32_t page, int32_t offset) = nullptr;
};
// The readers in use; the graphics base's exports until a test replaces them.
TSnapRecords& SnapRecords();
void SnapUseBaseRecords();

// A contour element record of the graphics base (or of the editor's tables) as doubles.
TSnapKontElem SnapKontElem(const TDogContourElement& record);
// The elements of geometric contour n of the editor's tables.
std::vector<TSnapKontElem> SnapTableKont(int32_t n);

}  // namespace kv::cad
