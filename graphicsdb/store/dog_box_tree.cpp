/*
 * Finds the boxes that meet a given rectangle without testing them all, using a tree packed in one
 * go from a flat list of leaves. Pack orders the leaves so that neighbours lie close together,
 * then builds levels of enclosing boxes up to a single root. Search descends from that root and
 * skips a branch whose box misses the rectangle. Children are found by index arithmetic alone, so
 * Pack must run again after the leaves change and before a search.
 */
#include "graphicsdb/store/dog_box_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

// The cast rounds to the nearest float, which may lie above v; one step down keeps the box from
// shrinking. 0.1 becomes 0.10000000149 as a float, so 0.09999999404 is returned.
float Down(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) <= v ? f : std::nextafter(f, -std::numeric_limits<float>::infinity());
}
float Up(double v) {
  const float f = static_cast<float>(v);
  return static_cast<double>(f) >= v ? f : std::nextafter(f, std::numeric_limits<float>::infinity());
}

}  // namespace

TDogExtent TDogExtent::Outward(double x0, double y0, double x1, double y1) { return {Down(x0), Down(y0), Up(x1), Up(y1)}; }

// Sort-tile-recursive packing: slices by x, runs of kFan by y within each.
void TDogBoxTree::Pack() {
  // The sum of both edges is twice the centre, which orders the same as the centre itself.
  auto cx = [](const TLeaf& l) { return static_cast<double>(l.Box.X0) + l.Box.X1; };
  auto cy = [](const TLeaf& l) { return static_cast<double>(l.Box.Y0) + l.Box.Y1; };
  std::sort(leaves_.begin(), leaves_.end(), [&](const TLeaf& a, const TLeaf& b) { return cx(a) < cx(b); });
  const size_t groups = (leaves_.size() + kFan - 1) / kFan;
  const size_t slices = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(groups))));
  // Whole groups per slice, so a slice border never splits a node. If kFan were 10, 95 leaves
  // would make 10 groups, 4 slices and 3 groups, or 30 leaves, per slice. The inner max avoids
  // dividing by zero when there are no leaves.
  const size_t perSlice = std::max<size_t>(1, (groups + slices - 1) / std::max<size_t>(1, slices)) * kFan;
  for (size_t i = 0; i < leaves_.size(); i += perSlice)
    std::sort(leaves_.begin() + static_cast<ptrdiff_t>(i),
              leaves_.begin() + static_cast<ptrdiff_t>(std::min(leaves_.size(), i + perSlice)),
              [&](const TLeaf& a, const TLeaf& b) { return cy(a) < cy(b); });
  levels_.clear();
  std::vector<TDogExtent> below;
  below.reserve(leaves_.size());
  for (const TLeaf& l : leaves_) below.push_back(l.Box);
  // The second condition gives a single leaf a level of its own, so the top level of a filled tree
  // has exactly one node.
  while (below.size() > 1 || levels_.empty()) {
    std::vector<TDogExtent> up;
    for (size_t i = 0; i < below.size(); i += kFan) {
      TDogExtent b = below[i];
      for (size_t k = i + 1; k < std::min(below.size(), i + kFan); ++k) {
        b.X0 = std::min(b.X0, below[k].X0), b.Y0 = std::min(b.Y0, below[k].Y0);
        b.X1 = std::max(b.X1, below[k].X1), b.Y1 = std::max(b.Y1, below[k].Y1);
      }
      up.push_back(b);
    }
    levels_.push_back(up);
    below = std::move(up);
    if (below.empty()) break;
  }
}

void TDogBoxTree::SearchNode(size_t level, size_t node, double x0, double y0, double x1, double y1,
                             std::vector<uint32_t>& out) const {
  const std::vector<TDogExtent>& boxes = levels_[level];
  if (!boxes[node].Meets(x0, y0, x1, y1)) return;
  // Node n owns entries n * kFan onward of the level below, or of leaves_ at level 0; the last
  // node may have fewer, hence the min in the loops.
  const size_t first = node * kFan;
  if (level == 0) {
    for (size_t i = first; i < std::min(leaves_.size(), first + kFan); ++i)
      if (leaves_[i].Box.Meets(x0, y0, x1, y1)) out.push_back(leaves_[i].Id);
    return;
  }
  for (size_t i = first; i < std::min(levels_[level - 1].size(), first + kFan); ++i)
    SearchNode(level - 1, i, x0, y0, x1, y1, out);
}

void TDogBoxTree::Search(double x0, double y0, double x1, double y1, std::vector<uint32_t>& out) const {
  // With no leaves out stays untouched; otherwise ids are appended to what it already holds.
  if (!leaves_.empty()) SearchNode(levels_.size() - 1, 0, x0, y0, x1, y1, out);
}

}  // namespace kv
