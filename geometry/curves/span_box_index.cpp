/*
 * Builds a one-dimensional bucket table over a fixed set of boxes and answers overlap queries from
 * it. The constructor picks the longer axis, counts entries per bucket, turns the counts into
 * offsets and fills one flat array of box positions, while very long boxes go to wide_. Query
 * visits the buckets its box covers, tests the candidates in both axes, adds the wide boxes and
 * sorts the result.
 */
#include "geometry/curves/span_box_index.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// A box wider than this many buckets goes to the list of wide boxes.
constexpr int32_t kWideBuckets = 16;

}  // namespace

TSpanBoxIndex::TSpanBoxIndex(std::vector<TKTBoxD2> boxes) : boxes_(std::move(boxes)) {
  if (boxes_.empty()) {
    first_.assign(2, 0);
    return;
  }
  TKTBoxD2 all = boxes_.front();
  for (const TKTBoxD2& b : boxes_) {
    all.minX = std::min(all.minX, b.minX);
    all.minY = std::min(all.minY, b.minY);
    all.maxX = std::max(all.maxX, b.maxX);
    all.maxY = std::max(all.maxY, b.maxY);
  }
  alongX_ = all.maxX - all.minX >= all.maxY - all.minY;
  origin_ = Low(all);
  const double extent = High(all) - origin_;
  buckets_ = static_cast<int32_t>(std::min<size_t>(boxes_.size(), 1 << 22));
  // Boxes with no extent along the axis get scale 0, which sends everything to bucket 0 without
  // dividing by zero.
  scale_ = extent > 0 ? buckets_ / extent : 0;
  std::vector<int32_t> counts(static_cast<size_t>(buckets_) + 1, 0);
  for (const TKTBoxD2& b : boxes_) {
    const int32_t b0 = Bucket(Low(b)), b1 = Bucket(High(b));
    if (b1 - b0 >= kWideBuckets) continue;
    for (int32_t k = b0; k <= b1; ++k) ++counts[static_cast<size_t>(k)];
  }
  first_.assign(static_cast<size_t>(buckets_) + 1, 0);
  // Running sums turn counts into start offsets: counts 2, 0, 1 give 0, 2, 2, 3, so bucket 1 is
  // empty and bucket 2 holds entry 2.
  for (int32_t k = 0; k < buckets_; ++k) first_[static_cast<size_t>(k) + 1] = first_[static_cast<size_t>(k)] + counts[static_cast<size_t>(k)];
  entries_.resize(static_cast<size_t>(first_.back()));
  std::vector<int32_t> fill(first_.begin(), first_.end() - 1);
  for (int32_t i = 0; i < static_cast<int32_t>(boxes_.size()); ++i) {
    const TKTBoxD2& b = boxes_[static_cast<size_t>(i)];
    const int32_t b0 = Bucket(Low(b)), b1 = Bucket(High(b));
    // This must be the same test as in the counting pass, or the entries would not fit the
    // offsets.
    if (b1 - b0 >= kWideBuckets) {
      wide_.push_back(i);
      continue;
    }
    for (int32_t k = b0; k <= b1; ++k) entries_[static_cast<size_t>(fill[static_cast<size_t>(k)]++)] = i;
  }
}

int32_t TSpanBoxIndex::Bucket(double v) const {
  const double k = std::floor((v - origin_) * scale_);
  // The negated comparison also catches NaN. Clamping happens before the cast, and it puts the far
  // end in the last bucket: with extent 10 and 5 buckets, 10 * 0.5 gives 5, which becomes 4.
  if (!(k > 0)) return 0;
  return k >= buckets_ ? buckets_ - 1 : static_cast<int32_t>(k);
}

void TSpanBoxIndex::Query(const TKTBoxD2& q, std::vector<int32_t>& found) const {
  found.clear();
  if (boxes_.empty()) return;
  const int32_t q0 = Bucket(Low(q)), q1 = Bucket(High(q));
  for (int32_t k = q0; k <= q1; ++k) {
    for (int32_t e = first_[static_cast<size_t>(k)]; e < first_[static_cast<size_t>(k) + 1]; ++e) {
      const int32_t i = entries_[static_cast<size_t>(e)];
      // A box can sit in several visited buckets: one in buckets 2 to 5 met by a query over 3 to 7
      // is taken at bucket 3 and skipped at 4 and 5.
      const TKTBoxD2& b = boxes_[static_cast<size_t>(i)];
      // Reported from the first bucket the two share only.
      if (std::max(Bucket(Low(b)), q0) != k) continue;
      if (BoxesMeet(b, q)) found.push_back(i);
    }
  }
  for (int32_t i : wide_)
    if (BoxesMeet(boxes_[static_cast<size_t>(i)], q)) found.push_back(i);
  std::sort(found.begin(), found.end());
}

}  // namespace kv
