#include "geometry/gps/gps_element_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

constexpr double kMargin = 1e-3;

}  // namespace

TGpsBox GpsElementBox(const TGpsElement& e, const TGpsElement& f) {
  TGpsBox b;
  if (std::abs(e.Kind) == 3) {
    const double r = std::fabs(e.P3);
    b = {e.P1 - r, e.P2 - r, e.P1 + r, e.P2 + r};
  } else {
    const double x1 = e.X, y1 = e.Y, x2 = f.X, y2 = f.Y;  // packed fields, by value
    b = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  b.X0 -= kMargin;
  b.Y0 -= kMargin;
  b.X1 += kMargin;
  b.Y1 += kMargin;
  return b;
}

TGpsElementBoxes::TGpsElementBoxes(const std::vector<TGpsElement>& records) {
  const size_t n = records.size() < 2 ? 0 : records.size() - 1;
  boxes_.reserve(n);
  for (size_t i = 0; i < n; ++i) boxes_.push_back(GpsElementBox(records[i], records[i + 1]));
  stamp_.assign(n, 0);
  if (n == 0) return;
  all_ = boxes_[0];
  for (const TGpsBox& b : boxes_) {
    all_.X0 = std::min(all_.X0, b.X0);
    all_.Y0 = std::min(all_.Y0, b.Y0);
    all_.X1 = std::max(all_.X1, b.X1);
    all_.Y1 = std::max(all_.Y1, b.Y1);
  }
  const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(n))), 1, 2048);
  nx_ = ny_ = side;
  cellW_ = (all_.X1 - all_.X0) / nx_;
  cellH_ = (all_.Y1 - all_.Y0) / ny_;
  if (!(cellW_ > 0)) cellW_ = 1;
  if (!(cellH_ > 0)) cellH_ = 1;
  cells_.resize(static_cast<size_t>(nx_) * ny_);
  for (size_t i = 0; i < n; ++i) {
    const TGpsBox& b = boxes_[i];
    const int x0 = std::clamp(static_cast<int>((b.X0 - all_.X0) / cellW_), 0, nx_ - 1);
    const int x1 = std::clamp(static_cast<int>((b.X1 - all_.X0) / cellW_), 0, nx_ - 1);
    const int y0 = std::clamp(static_cast<int>((b.Y0 - all_.Y0) / cellH_), 0, ny_ - 1);
    const int y1 = std::clamp(static_cast<int>((b.Y1 - all_.Y0) / cellH_), 0, ny_ - 1);
    if (int64_t{x1 - x0 + 1} * (y1 - y0 + 1) > 16) {
      wide_.push_back(i);
      continue;
    }
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(y) * nx_ + x].push_back(i);
  }
}

void TGpsElementBoxes::Candidates(const TGpsBox& box, std::vector<size_t>& out) {
  out.clear();
  if (boxes_.empty() || !box.Meets(all_)) return;
  if (++round_ == 0) {
    std::fill(stamp_.begin(), stamp_.end(), 0);
    round_ = 1;
  }
  auto take = [&](size_t i) {
    if (stamp_[i] == round_) return;
    stamp_[i] = round_;
    if (boxes_[i].Meets(box)) out.push_back(i);
  };
  for (size_t i : wide_) take(i);
  const int x0 = std::clamp(static_cast<int>((box.X0 - all_.X0) / cellW_), 0, nx_ - 1);
  const int x1 = std::clamp(static_cast<int>((box.X1 - all_.X0) / cellW_), 0, nx_ - 1);
  const int y0 = std::clamp(static_cast<int>((box.Y0 - all_.Y0) / cellH_), 0, ny_ - 1);
  const int y1 = std::clamp(static_cast<int>((box.Y1 - all_.Y0) / cellH_), 0, ny_ - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (size_t i : cells_[static_cast<size_t>(y) * nx_ + x]) take(i);
  std::sort(out.begin(), out.end());
}

}  // namespace kv
