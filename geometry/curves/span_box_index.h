#pragma once
// An index of the plan boxes of a curve's spans: which of them meet a given box, in the
// spans' order. The boxes are put into buckets along the box's longer side; a box that
// would fill many buckets is kept in a list looked through on every query.
#include <cstdint>
#include <vector>

#include "geometry/curves/vector_math.h"

namespace kv {

class TSpanBoxIndex {
 public:
  explicit TSpanBoxIndex(std::vector<TKTBoxD2> boxes);

  // The positions of the boxes that meet q (ends included), ascending.
  void Query(const TKTBoxD2& q, std::vector<int32_t>& found) const;
  const TKTBoxD2& Box(int32_t k) const { return boxes_[static_cast<size_t>(k)]; }

 private:
  int32_t Bucket(double v) const;
  double Low(const TKTBoxD2& b) const { return alongX_ ? b.minX : b.minY; }
  double High(const TKTBoxD2& b) const { return alongX_ ? b.maxX : b.maxY; }

  std::vector<TKTBoxD2> boxes_;
  bool alongX_ = true;
  double origin_ = 0;
  double scale_ = 0;  // buckets per unit
  int32_t buckets_ = 1;
  std::vector<int32_t> first_;    // bucket k holds entries_[first_[k] .. first_[k + 1])
  std::vector<int32_t> entries_;
  std::vector<int32_t> wide_;
};

// Both boxes non-empty in the sense of having been filled, and meeting in x and y.
inline bool BoxesMeet(const TKTBoxD2& a, const TKTBoxD2& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

}  // namespace kv
