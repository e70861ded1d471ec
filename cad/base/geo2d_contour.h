#pragma once
// Contours as the contour operations see them: an operand's record range in the element
// store, and the work list a new contour is assembled in before it is appended.
#include <cstdint>
#include <vector>

#include "cad/base/geo2d_tables.h"

namespace kv::cad {

// A contour operand: signed number, first and last record (Last - First elements).
struct Geo2dContourRef {
  int32_t Number = 0;
  int32_t First = 0;
  int32_t Last = -1;

  int32_t Elements() const { return Last - First; }
  // Element k (from 1) starts at record First + k - 1 and ends at the next record's point.
  TGeo2dContourElem Element(int32_t k) const { return Geo2dGetRecord(First + k - 1); }
  TGeo2dContourElem StartRecord() const { return Geo2dGetRecord(First); }
  TGeo2dContourElem EndRecord() const { return Geo2dGetRecord(Last); }
};

// K1 (k = 0) or K2 (k = 1) of the block; error 24 when its records are not in the store.
bool Geo2dContourOf(int k, Geo2dContourRef& c);
// Element N1 of K1 when it is a line or arc as `kind` asks: error 29 beyond the contour,
// `wrongKind` for another kind.
bool Geo2dNumberedElement(int kind, int16_t wrongKind, TGeo2dContourElem& r);

// Elements of a contour being made, each starting at its stored point; the last one ends at
// (EndX, EndY), which is the start point while the list is empty. An element that continues
// the last one (same kind and coefficients) only moves the end.
class Geo2dWorkList {
 public:
  void Start(double x, double y);
  bool Empty() const { return Elems.empty(); }
  // The line element from the end to (x, y); error 23 when they coincide.
  bool AddLine(double x, double y);
  void AddArc(double cx, double cy, double r, double x, double y);
  // An element given whole (it starts at its stored point), ending at (x, y).
  void Add(const TGeo2dContourElem& e, double x, double y);
  // Appends the elements and the end node at the store's cursor.
  void Write() const;

  std::vector<TGeo2dContourElem> Elems;
  double EndX = 0, EndY = 0;
};

}  // namespace kv::cad
