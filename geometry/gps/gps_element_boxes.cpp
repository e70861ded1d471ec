#include "geometry/gps/gps_element_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kv {

TGpsElementBoxes::TGpsElementBoxes(const std::vector<TGpsElement>& records) {
  const size_t n = records.size() < 2 ? 0 : records.size() - 1;
  if (n == 0) return;
  std::vector<TGpsBox> leaves(n);
  for (size_t i = 0; i < n; ++i) leaves[i] = GpsElementBox(records[i], records[i + 1]);
  levels_.push_back(std::move(leaves));
  do {
    const std::vector<TGpsBox>& below = levels_.back();
    std::vector<TGpsBox> up((below.size() + kFan - 1) / kFan);
    for (size_t i = 0; i < below.size(); ++i) {
      TGpsBox& u = up[i / kFan];
      const TGpsBox& b = below[i];
      if (i % kFan == 0) {
        u = b;
        continue;
      }
      u.X0 = std::min(u.X0, b.X0);
      u.Y0 = std::min(u.Y0, b.Y0);
      u.X1 = std::max(u.X1, b.X1);
      u.Y1 = std::max(u.Y1, b.Y1);
    }
    levels_.push_back(std::move(up));
  } while (levels_.back().size() > 1);  // at least one level above the elements
}

void TGpsElementBoxes::Candidates(const TGpsBox& box, std::vector<size_t>& out, size_t from) {
  out.clear();
  if (levels_.empty() || !levels_.back()[0].Meets(box)) return;
  // Depth first, the runs of each level opened in ascending order: the elements come out
  // ascending.
  stack_.clear();
  stack_.push_back({levels_.size() - 1, 0});
  while (!stack_.empty()) {
    const auto [level, run] = stack_.back();
    stack_.pop_back();
    const std::vector<TGpsBox>& below = levels_[level - 1];
    const size_t first = run * kFan, last = std::min(first + kFan, below.size());
    if (level == 1) {
      for (size_t i = std::max(first, from); i < last; ++i)
        if (below[i].Meets(box)) out.push_back(i);
      continue;
    }
    size_t span = 1;  // elements under a run of the level below
    for (size_t l = 1; l < level; ++l) span *= kFan;
    for (size_t i = last; i-- > first;)
      if ((i + 1) * span > from && below[i].Meets(box)) stack_.push_back({level - 1, i});
  }
}

}  // namespace kv
