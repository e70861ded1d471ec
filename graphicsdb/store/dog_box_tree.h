#pragma once
// A packed R-tree of record boxes, made once from all its boxes and then only searched: the
// pick index and the redraw's cull of a segment share it. It lives in memory only.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kv {

// A box in floats rounded outward, so it holds the doubles it was made from.
struct TDogExtent {
  float X0, Y0, X1, Y1;
  static TDogExtent Outward(double x0, double y0, double x1, double y1);
  bool Meets(double x0, double y0, double x1, double y1) const { return X0 <= x1 && x0 <= X1 && Y0 <= y1 && y0 <= Y1; }
};

class TDogBoxTree {
 public:
  void Clear() { leaves_.clear(), levels_.clear(); }
  void Add(const TDogExtent& box, uint32_t id) { leaves_.push_back({box, id}); }
  // After the last Add.
  void Pack();
  bool Empty() const { return leaves_.empty(); }
  // The ids of the boxes meeting the box, in no order.
  void Search(double x0, double y0, double x1, double y1, std::vector<uint32_t>& out) const;

 private:
  static constexpr size_t kFan = 16;
  struct TLeaf {
    TDogExtent Box;
    uint32_t Id;
  };
  void SearchNode(size_t level, size_t node, double x0, double y0, double x1, double y1,
                  std::vector<uint32_t>& out) const;
  std::vector<TLeaf> leaves_;
  std::vector<std::vector<TDogExtent>> levels_;  // levels_[0] groups kFan leaves, each next kFan of the one below
};

}  // namespace kv
