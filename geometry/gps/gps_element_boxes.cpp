#include "geometry/gps/gps_element_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  // Cells as one array of element numbers with their starts (a counting sort).
  std::vector<int> x0s(n), x1s(n), y0s(n), y1s(n);
  start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      if (pass == 0) {
        const TGpsBox& b = boxes_[i];
        x0s[i] = CellX(b.X0), x1s[i] = CellX(b.X1), y0s[i] = CellY(b.Y0), y1s[i] = CellY(b.Y1);
        if (int64_t{x1s[i] - x0s[i] + 1} * (y1s[i] - y0s[i] + 1) > 16) {
          wide_.push_back(i);
          x0s[i] = -1;
          continue;
        }
      }
      if (x0s[i] < 0) continue;
      for (int y = y0s[i]; y <= y1s[i]; ++y)
        for (int x = x0s[i]; x <= x1s[i]; ++x) {
          const size_t c = static_cast<size_t>(y) * nx_ + x;
          if (pass == 0) ++start_[c + 1];
          else items_[fill_[c]++] = i;
        }
    }
    if (pass == 0) {
      for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
      items_.resize(start_.back());
      fill_.assign(start_.begin(), start_.end() - 1);
    }
  }
  fill_.clear();
  fill_.shrink_to_fit();
}

int TGpsElementBoxes::CellX(double x) const { return std::clamp(static_cast<int>((x - all_.X0) / cellW_), 0, nx_ - 1); }
int TGpsElementBoxes::CellY(double y) const { return std::clamp(static_cast<int>((y - all_.Y0) / cellH_), 0, ny_ - 1); }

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
  const int x0 = CellX(box.X0), x1 = CellX(box.X1), y0 = CellY(box.Y0), y1 = CellY(box.Y1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(y) * nx_ + x;
      for (size_t k = start_[c]; k < start_[c + 1]; ++k) take(items_[k]);
    }
  std::sort(out.begin(), out.end());
}

}  // namespace kv
