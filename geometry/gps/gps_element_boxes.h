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

#include "geometry/gps/gps_registers.h"
#include "runtime/io/gps_file.h"

namespace kv {

struct TGpsBox {
  double X0, Y0, X1, Y1;
  bool Meets(const TGpsBox& b) const { return X0 <= b.X1 && b.X0 <= X1 && Y0 <= b.Y1 && b.Y0 <= Y1; }
};

inline constexpr double kGpsBoxMargin = 1e-3;

// The box of the element e that ends at f's point.
inline TGpsBox GpsElementBox(const TGpsElement& e, const TGpsElement& f) {
  constexpr double kMargin = kGpsBoxMargin;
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

// The records stay the boxes' own elements: they must outlive every join asked of them.
class TGpsElementBoxes {
 public:
  TGpsElementBoxes() = default;
  // The elements 0 .. size - 2 of the contour's records.
  explicit TGpsElementBoxes(const std::vector<TGpsElement>& records) { Build(records); }
  // The same, keeping the memory of the boxes made before.
  void Build(const std::vector<TGpsElement>& records) {
    Begin(records);
    Finish();
  }
  // The same while the records are still coming in: Begin with the records' full size, Add
  // as the first `ready` of them hold (so each run is boxed while its records are fresh in
  // the cache), Finish when all hold.
  void Begin(const std::vector<TGpsElement>& records);
  void Add(size_t ready);
  void Finish() { Add(records_->size()), Close(); }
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
  void Close();
  struct TJoin;
  // An element's own box is made from its records only when two runs meet: stored, the
  // boxes of a long contour would be as much memory to go through as its records.
  const std::vector<TGpsElement>* records_ = nullptr;
  size_t elements_ = 0;
  size_t boxed_ = 0;  // runs of level 1 made
  std::vector<std::vector<TGpsBox>> levels_;  // [1]: runs of kFan elements; [l + 1][i]: [l][kFan i ..]
};

// The boxes of records that GpsContourRecords gave, kept with the records while they are
// kept, so that a repeated query on an unchanged contour does not make them again.
const TGpsElementBoxes& GpsContourBoxes(const std::vector<TGpsElement>& records);
// GpsContourRecords with the boxes made as the records are read, for the pair queries.
const std::vector<TGpsElement>& GpsContourRecordsBoxed(const TGpsContourRef& k);

}  // namespace kv
