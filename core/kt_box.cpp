/*
 * Grows and queries an axis-aligned bounding box and moves it to and from a stream. A box starts
 * empty; the first point sets both corners and later ones stretch them, with AddPointS and AddBox
 * going through AddPoint. Growing, clearing or changing the dimension drops the cached diagonal,
 * which Diagonal works out again on demand. The overlap, containment and line tests look at x and
 * y only.
 */
#include "core/kt_box.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"

namespace kv {

namespace {

// Ends are tested both ways because one range may lie inside the other: for 0..10 and 3..4 only
// the ends of the second fall within the first.
bool RangesOverlap(double a1, double a2, double b1, double b2) {
  return InRangeD(a1, b1, b2) || InRangeD(a2, b1, b2) || InRangeD(b1, a1, a2) ||
         InRangeD(b2, a1, a2);
}

}  // namespace

TKTBox::TKTBox(int32_t dim)
    : Min{0, 0, 0}, Max{0, 0, 0}, Dim(dim), DiagonalCache(0), DiagonalValid(false), Empty(true) {}

int TKTBox::Axes() const { return std::clamp<int32_t>(Dim, 0, 3); }

TKTBox TKTBox::CreateFromStream(TStream& stream) {
  int32_t dim = 0;
  stream.Read(&dim, sizeof dim);
  TKTBox box(dim);
  // Starting at 1 makes a stream that ends before this byte yield an empty box.
  uint8_t empty = 1;
  stream.Read(&empty, 1);
  if (empty == 0) {
    box.Empty = false;
    TKTPointD3 p{0, 0, 0};
    StreamReadPoint3(stream, p);
    box.Min[0] = p.x, box.Min[1] = p.y, box.Min[2] = p.z;
    // Cleared so that coordinates the stream does not deliver stay 0 and do not repeat those of
    // Min.
    p = {0, 0, 0};
    StreamReadPoint3(stream, p);
    box.Max[0] = p.x, box.Max[1] = p.y, box.Max[2] = p.z;
  }
  return box;
}

void TKTBox::SaveToStream(TStream& stream) const {
  stream.WriteLE<int32_t>(Dim);
  stream.WriteLE<uint8_t>(Empty ? 1 : 0);
  if (!Empty) {
    StreamWritePoint3(stream, TKTPointD3{Min[0], Min[1], Min[2]});
    StreamWritePoint3(stream, TKTPointD3{Max[0], Max[1], Max[2]});
  }
}

void TKTBox::SetDim(int32_t dim) {
  Dim = dim;
  DiagonalValid = false;
}

void TKTBox::Clear() {
  Empty = true;
  DiagonalValid = false;
}

void TKTBox::AddPoint(const double* p) {
  DiagonalValid = false;
  const int n = Axes();
  if (Empty) {
    // All three axes go to Max, so a 2-D box carries Min's old z along.
    for (int i = 0; i < n; ++i) Min[i] = p[i];
    for (int i = 0; i < 3; ++i) Max[i] = Min[i];
    Empty = false;
    return;
  }
  for (int i = 0; i < n; ++i) {
    if (Min[i] > p[i]) Min[i] = p[i];
    if (Max[i] < p[i]) Max[i] = p[i];
  }
}

void TKTBox::AddPointS(const float* p) {
  double d[3] = {0, 0, 0};
  for (int i = 0; i < Axes(); ++i) d[i] = p[i];
  AddPoint(d);
}

void TKTBox::AddBox(const TKTBox& other) {
  if (other.Empty) return;
  // Copies first: `other` may be this box.
  const double otherMin[3] = {other.Min[0], other.Min[1], other.Min[2]};
  const double otherMax[3] = {other.Max[0], other.Max[1], other.Max[2]};
  // Two opposite corners are enough, since AddPoint works axis by axis. If this box is empty, the
  // first call sets both corners and the second stretches Max.
  AddPoint(otherMin);
  AddPoint(otherMax);
}

double TKTBox::Diagonal() {
  if (DiagonalValid) return DiagonalCache;
  // Set before the early return, so the 0 of an empty box is cached too; AddPoint clears the flag
  // again.
  DiagonalValid = true;
  DiagonalCache = 0;
  if (Empty) return 0;
  double sum = 0;
  for (int i = 0; i < Axes(); ++i) {
    // One inverted axis makes the whole diagonal 0, whatever the other axes add.
    if (Max[i] < Min[i]) {
      sum = 0;
      break;
    }
    const double d = Max[i] - Min[i];
    sum += d * d;
  }
  DiagonalCache = std::sqrt(sum);
  return DiagonalCache;
}

double TKTBox::MaxAbsCoord() const {
  double m = 0;
  for (int i = 0; i < 3; ++i) m = std::max({m, std::fabs(Min[i]), std::fabs(Max[i])});
  return m;
}

bool TKTBox::Overlaps(const TKTBox& a, const TKTBox& b) {
  if (a.Empty || b.Empty) return false;
  return RangesOverlap(a.Min[0], a.Max[0], b.Min[0], b.Max[0]) &&
         RangesOverlap(a.Min[1], a.Max[1], b.Min[1], b.Max[1]);
}

bool TKTBox::SegmentOverlaps(const TKTPointD2& p1, const TKTPointD2& p2) const {
  if (Empty) return false;
  // Compares the segment's bounding rectangle, not the segment itself: for a box from (0, 0) to
  // (4, 4), the segment (3, 6) to (6, 3) gives true though it passes outside the corner.
  return RangesOverlap(std::min(p1.x, p2.x), std::max(p1.x, p2.x), Min[0], Max[0]) &&
         RangesOverlap(std::min(p1.y, p2.y), std::max(p1.y, p2.y), Min[1], Max[1]);
}

bool TKTBox::ContainsPoint2D(const TKTPointD2& p, double tol) const {
  return Min[0] - tol <= p.x && p.x <= Max[0] + tol && Min[1] - tol <= p.y &&
         p.y <= Max[1] + tol;
}

int32_t BoxRelation(const TKTBox& a, const TKTBox& b) {
  // Strict comparisons, so boxes that share just an edge are not outside each other: with a's x
  // range 0..10 and b's 10..12 the result is 0 if their y ranges meet.
  if (b.Min[0] > a.Max[0] || b.Min[1] > a.Max[1] || b.Max[0] < a.Min[0] || b.Max[1] < a.Min[1])
    return -1;
  if (b.Max[0] <= a.Max[0] && b.Max[1] <= a.Max[1] && b.Min[0] >= a.Min[0] &&
      b.Min[1] >= a.Min[1])
    return 1;
  return 0;
}

bool LineCrossesBox(const TKTBox& box, double a, double b, double c) {
  const double corners[4][2] = {{box.Min[0], box.Min[1]},
                                {box.Min[0], box.Max[1]},
                                {box.Max[0], box.Min[1]},
                                {box.Max[0], box.Max[1]}};
  bool firstPositive = false;
  for (int i = 0; i < 4; ++i) {
    // The sign tells the side of the line a corner lies on; the line misses the box only when all
    // four agree. For the box (0, 0) to (2, 2), x + y - 1 gives -1 and then 1, a crossing, while x
    // - 5 stays negative.
    const double v = a * corners[i][0] + b * corners[i][1] + c;
    if (v == 0) return true;
    if (i == 0)
      firstPositive = v > 0;
    else if ((v > 0) != firstPositive)
      return true;
  }
  return false;
}

}  // namespace kv
