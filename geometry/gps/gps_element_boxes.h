#pragma once
// Boxes of contour elements and a grid over them, so that the pair loops of the contour
// operations try only elements whose boxes meet. A line's box spans its ends, an arc's its
// whole circle; all are widened by a margin far above the operations' tolerances, so a pair
// left out can never have given a point.
#include <cstddef>
#include <vector>

#include "runtime/io/gps_file.h"

namespace kv {

struct TGpsBox {
  double X0, Y0, X1, Y1;
  bool Meets(const TGpsBox& b) const { return X0 <= b.X1 && b.X0 <= X1 && Y0 <= b.Y1 && b.Y0 <= Y1; }
};

// The box of the element e that ends at f's point.
TGpsBox GpsElementBox(const TGpsElement& e, const TGpsElement& f);

class TGpsElementBoxes {
 public:
  // The elements 0 .. size - 2 of the contour's records.
  explicit TGpsElementBoxes(const std::vector<TGpsElement>& records);
  // The elements whose boxes meet `box`, ascending.
  void Candidates(const TGpsBox& box, std::vector<size_t>& out);

 private:
  std::vector<TGpsBox> boxes_;
  TGpsBox all_{};
  double cellW_ = 1, cellH_ = 1;
  int nx_ = 1, ny_ = 1;
  int CellX(double x) const;
  int CellY(double y) const;
  std::vector<size_t> start_, fill_;  // cell c holds items_[start_[c] .. start_[c + 1])
  std::vector<size_t> items_;
  std::vector<size_t> wide_;  // boxes over too many cells, tried every time
  std::vector<unsigned> stamp_;
  unsigned round_ = 0;
};

}  // namespace kv
