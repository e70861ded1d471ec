#pragma once
// Boxes of contour elements and a tree over them, so that the pair loops of the contour
// operations try only elements whose boxes meet. A line's box spans its ends, an arc's its
// whole circle; all are widened by a margin far above the operations' tolerances, so a pair
// left out can never have given a point.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "runtime/io/gps_file.h"

namespace kv {

struct TGpsBox {
  double X0, Y0, X1, Y1;
  bool Meets(const TGpsBox& b) const { return X0 <= b.X1 && b.X0 <= X1 && Y0 <= b.Y1 && b.Y0 <= Y1; }
};

// The box of the element e that ends at f's point.
inline TGpsBox GpsElementBox(const TGpsElement& e, const TGpsElement& f) {
  constexpr double kMargin = 1e-3;
  TGpsBox b;
  if (e.Kind == 3 || e.Kind == -3) {
    const double r = std::fabs(e.P3);
    b = {e.P1 - r, e.P2 - r, e.P1 + r, e.P2 + r};
  } else {
    const double x1 = e.X, y1 = e.Y, x2 = f.X, y2 = f.Y;  // packed fields, by value
    b = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  return {b.X0 - kMargin, b.Y0 - kMargin, b.X1 + kMargin, b.Y1 + kMargin};
}

class TGpsElementBoxes {
 public:
  TGpsElementBoxes() = default;
  // The elements 0 .. size - 2 of the contour's records.
  explicit TGpsElementBoxes(const std::vector<TGpsElement>& records) { Build(records); }
  // The same, keeping the memory of the boxes made before.
  void Build(const std::vector<TGpsElement>& records);
  // Every pair (i, j), i of these elements and j of `other`'s, whose boxes meet, sorted.
  void Pairs(const TGpsElementBoxes& other, std::vector<std::pair<size_t, size_t>>& out) const;
  // Every pair i < j of these elements with j - i >= minGap whose boxes meet, sorted.
  void SelfPairs(size_t minGap, std::vector<std::pair<size_t, size_t>>& out) const;

 private:
  // Boxes over runs of consecutive elements, level by level: a contour's neighbours in order
  // are neighbours in the plane, so the runs are small boxes.
  static constexpr size_t kFan = 4;
  // The two trees are walked together from their roots, so a pair of runs far apart is
  // dropped whole: for a curve the runs that meet are few at every level.
  struct TJoin;
  std::vector<std::vector<TGpsBox>> levels_;  // [0]: the elements; [l + 1][i]: [l][kFan i ..]
};

// The boxes of records that GpsContourRecords gave, kept with the records while they are
// kept, so that a repeated query on an unchanged contour does not make them again.
const TGpsElementBoxes& GpsContourBoxes(const std::vector<TGpsElement>& records);

}  // namespace kv
