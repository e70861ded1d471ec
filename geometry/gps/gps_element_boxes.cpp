#include "geometry/gps/gps_element_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace kv {

void TGpsElementBoxes::Build(const std::vector<TGpsElement>& records) {
  size_t n = records.size() < 2 ? 0 : records.size() - 1;
  size_t depth = 0;
  if (n > 0) {
    depth = 2;  // at least one level above the elements
    for (size_t m = (n + kFan - 1) / kFan; m > 1; m = (m + kFan - 1) / kFan) ++depth;
  }
  levels_.resize(depth);
  if (n == 0) return;
  std::vector<TGpsBox>& leaves = levels_[0];
  leaves.resize(n);
  for (size_t i = 0; i < n; ++i) leaves[i] = GpsElementBox(records[i], records[i + 1]);
  for (size_t l = 1; l < depth; ++l) {
    const std::vector<TGpsBox>& below = levels_[l - 1];
    std::vector<TGpsBox>& up = levels_[l];
    up.resize((below.size() + kFan - 1) / kFan);
    for (size_t u = 0; u < up.size(); ++u) {
      const size_t first = u * kFan, last = std::min(first + kFan, below.size());
      TGpsBox box = below[first];
      for (size_t i = first + 1; i < last; ++i) {
        const TGpsBox& b = below[i];
        box.X0 = std::min(box.X0, b.X0);
        box.Y0 = std::min(box.Y0, b.Y0);
        box.X1 = std::max(box.X1, b.X1);
        box.Y1 = std::max(box.Y1, b.Y1);
      }
      up[u] = box;
    }
  }
}

struct TGpsElementBoxes::TJoin {
  const std::vector<std::vector<TGpsBox>>& A;
  const std::vector<std::vector<TGpsBox>>& B;
  size_t MinGap;  // self join only: B's elements at least this far after A's
  bool Self;
  std::vector<std::pair<size_t, size_t>>& Out;

  size_t Span[24] = {1};  // elements under a run of each level

  void Spans() {
    for (size_t l = 1; l < std::size(Span); ++l) Span[l] = Span[l - 1] * kFan;
  }

  // Runs a (at level la of A) and b (at level lb of B); level 0 holds the elements, and
  // every tree has a level above them, so the walk ends at two runs of level 1.
  void Both(size_t la, size_t a, size_t lb, size_t b) {
    if (Self && (b + 1) * Span[lb] - 1 < a * Span[la] + MinGap) return;  // all too close
    if (!A[la][a].Meets(B[lb][b])) return;
    if (la == 1 && lb == 1) {  // two runs of elements: every pair of the two
      const std::vector<TGpsBox>& ea = A[0];
      const std::vector<TGpsBox>& eb = B[0];
      const size_t lastA = std::min(a * kFan + kFan, ea.size()), lastB = std::min(b * kFan + kFan, eb.size());
      for (size_t i = a * kFan; i < lastA; ++i)
        for (size_t j = b * kFan; j < lastB; ++j)
          if ((!Self || j >= i + MinGap) && ea[i].Meets(eb[j])) Out.push_back({i, j});
      return;
    }
    if (la >= lb) {
      const size_t last = std::min(a * kFan + kFan, A[la - 1].size());
      for (size_t c = a * kFan; c < last; ++c) Both(la - 1, c, lb, b);
    } else {
      const size_t last = std::min(b * kFan + kFan, B[lb - 1].size());
      for (size_t c = b * kFan; c < last; ++c) Both(la, a, lb - 1, c);
    }
  }

  // The pairs within run a at level l of A (A and B the same tree).
  void Within(size_t l, size_t a) {
    const size_t first = a * kFan, last = std::min(first + kFan, A[l - 1].size());
    for (size_t c = first; c < last; ++c) {
      if (l == 1) {  // elements
        for (size_t d = c + MinGap; d < last; ++d)
          if (A[0][c].Meets(A[0][d])) Out.push_back({c, d});
        continue;
      }
      Within(l - 1, c);
      for (size_t d = c + 1; d < last; ++d) Both(l - 1, c, l - 1, d);
    }
  }
};

void TGpsElementBoxes::Pairs(const TGpsElementBoxes& other, std::vector<std::pair<size_t, size_t>>& out) const {
  out.clear();
  if (levels_.empty() || other.levels_.empty()) return;
  TJoin join{levels_, other.levels_, 0, false, out};
  join.Both(levels_.size() - 1, 0, other.levels_.size() - 1, 0);
  std::sort(out.begin(), out.end());
}

void TGpsElementBoxes::SelfPairs(size_t minGap, std::vector<std::pair<size_t, size_t>>& out) const {
  out.clear();
  if (levels_.empty()) return;
  TJoin join{levels_, levels_, minGap, true, out};
  join.Spans();
  join.Within(levels_.size() - 1, 0);
  std::sort(out.begin(), out.end());
}

}  // namespace kv
