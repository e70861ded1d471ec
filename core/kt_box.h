#pragma once
// Bounding box of the curve library and the graphics base, with its stored form:
//
//   offset size
//   0      4    Dim (int32)
//   4      1    empty byte (1 empty; reading: any non-zero is empty)
//   5      24   Min x, y, z (doubles)   only when the empty byte is 0
//   29     24   Max x, y, z (doubles)   only when the empty byte is 0
//
// Invariants: every change of Min, Max or Dim clears DiagonalValid; while Empty the corners
// keep their old values. Dim is kept as stored, but only axes 0..2 are ever touched.
#include <cstdint>

#include "core/kt_defs.h"

namespace kv {

class TStream;

class TKTBox {
 public:
  explicit TKTBox(int32_t dim);
  // Short reads leave the fields they did not fill as Create made them.
  static TKTBox CreateFromStream(TStream& stream);
  // A failed write throws StreamError.
  void SaveToStream(TStream& stream) const;

  void SetDim(int32_t dim);
  void Clear();
  // p holds Dim coordinates.
  void AddPoint(const double* p);
  void AddPointS(const float* p);
  void AddBox(const TKTBox& other);
  double Diagonal();
  double MaxAbsCoord() const;
  static bool Overlaps(const TKTBox& a, const TKTBox& b);
  bool SegmentOverlaps(const TKTPointD2& p1, const TKTPointD2& p2) const;
  bool ContainsPoint2D(const TKTPointD2& p, double tol) const;

  double Min[3];
  double Max[3];
  int32_t Dim;
  double DiagonalCache;
  bool DiagonalValid;
  bool Empty;

 private:
  int Axes() const;  // Dim limited to 0..3
};

// -1: b wholly outside a; 1: b inside a (closed, x and y); 0 otherwise.
int32_t BoxRelation(const TKTBox& a, const TKTBox& b);
// True when the line a*x + b*y + c = 0 touches or crosses the box's x-y rectangle.
bool LineCrossesBox(const TKTBox& box, double a, double b, double c);

}  // namespace kv
