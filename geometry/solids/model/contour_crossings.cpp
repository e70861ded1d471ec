#include "geometry/solids/model/contour_crossings.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "runtime/io/gps_file.h"

namespace kv {
namespace {

constexpr double kFullTurnHalf = std::numbers::pi;
constexpr double kOnLine = 1e-5;

// A point of the contour between which and the next one the distance to the line changes
// monotonically; on an arc the piece runs from Angle by Sweep about the centre.
struct TMonotonicPiece {
  double X, Y, S;
  int32_t Element;
  bool Arc;
  double CX, CY, R, Angle, Sweep;
};

int SideOfLine(double s) { return s > kOnLine ? 1 : s < -kOnLine ? -1 : 0; }

}  // namespace

std::vector<TKgmCrossing> KgmContourLineCrossings(int32_t first, int32_t last, double a, double b, double c) {
  const double norm = std::hypot(a, b);
  std::vector<TKgmCrossing> out;
  if (norm == 0) return out;
  a /= norm, b /= norm, c /= norm;
  auto dist = [&](double x, double y) { return a * x + b * y + c; };
  std::vector<TMonotonicPiece> samples;
  TGpsElement e, next;
  for (int32_t i = first; i < last; ++i) {
    if (!GpsReadElement(e, i) || !GpsReadElement(next, i + 1)) break;
    if (std::abs(e.Kind) == 3) {
      const double r = std::fabs(e.P3), cx = e.P1, cy = e.P2;
      const double a0 = std::atan2(e.Y - cy, e.X - cx), a1 = std::atan2(next.Y - cy, next.X - cx);
      const double dir = e.Kind > 0 ? 1 : -1;
      double sweep = dir * (a1 - a0);
      while (sweep <= 1e-12) sweep += 2 * kFullTurnHalf;
      while (sweep > 2 * kFullTurnHalf + 1e-12) sweep -= 2 * kFullTurnHalf;
      // Split at the angles where the arc is parallel to the line (its distance extremes).
      const double phi = std::atan2(b, a);
      std::vector<double> cuts{0};
      for (double extreme : {phi, phi + kFullTurnHalf}) {
        double t = dir * (extreme - a0);
        t = std::fmod(t, 2 * kFullTurnHalf);
        if (t < 0) t += 2 * kFullTurnHalf;
        if (t > 1e-12 && t < sweep - 1e-12) cuts.push_back(t);
      }
      if (cuts.size() == 3 && cuts[1] > cuts[2]) std::swap(cuts[1], cuts[2]);
      cuts.push_back(sweep);
      for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const double ang = a0 + dir * cuts[k];
        const double x = cx + r * std::cos(ang), y = cy + r * std::sin(ang);
        samples.push_back({x, y, dist(x, y), i, true, cx, cy, r, ang, dir * (cuts[k + 1] - cuts[k])});
      }
    } else if (std::abs(e.Kind) == 2) {
      samples.push_back({e.X, e.Y, dist(e.X, e.Y), i, false, 0, 0, 0, 0, 0});
    }
  }
  const size_t n = samples.size();
  size_t start = n;
  for (size_t k = 0; k < n; ++k)
    if (SideOfLine(samples[k].S) != 0) {
      start = k;
      break;
    }
  if (start == n) return out;  // the whole contour on the line
  // Around the contour from the first sample off the line, back to it.
  int side = SideOfLine(samples[start].S);
  size_t firstZero = n;  // the first sample of the current run on the line
  for (size_t step = 1; step <= n; ++step) {
    const size_t k = (start + step) % n, prev = (start + step - 1) % n;
    const int s = SideOfLine(samples[k].S);
    if (s == 0) {
      if (firstZero == n) firstZero = k;
      continue;
    }
    if (s != side) {
      if (firstZero != n) {
        out.push_back({samples[firstZero].X, samples[firstZero].Y, samples[firstZero].Element});
      } else {
        // The root on the monotonic piece from prev to k.
        const TMonotonicPiece& p = samples[prev];
        TKgmCrossing x{};
        x.Element = p.Element;
        if (p.Arc) {
          double lo = 0, hi = 1;
          for (int it = 0; it < 60; ++it) {
            const double mid = (lo + hi) / 2, ang = p.Angle + p.Sweep * mid;
            const double d = dist(p.CX + p.R * std::cos(ang), p.CY + p.R * std::sin(ang));
            if ((d > 0) == (p.S > 0)) lo = mid;
            else hi = mid;
          }
          const double ang = p.Angle + p.Sweep * (lo + hi) / 2;
          x.X = p.CX + p.R * std::cos(ang), x.Y = p.CY + p.R * std::sin(ang);
        } else {
          const TMonotonicPiece& q = samples[k];
          const double t = p.S / (p.S - q.S);
          x.X = p.X + t * (q.X - p.X), x.Y = p.Y + t * (q.Y - p.Y);
        }
        out.push_back(x);
      }
      side = s;
    }
    firstZero = n;
  }
  return out;
}

bool KgmSamePoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kOnLine && std::fabs(y1 - y2) <= kOnLine;
}

void KgmCleanContour(int32_t& first, int32_t& last) {
  if (last - first < 3) return;
  std::vector<TGpsElement> records(static_cast<size_t>(last - first + 1));
  for (int32_t i = first; i <= last; ++i)
    if (!GpsReadElement(records[static_cast<size_t>(i - first)], i)) return;
  // An element that starts where the next one starts has no length: it goes, and the next
  // one keeps its own geometry.
  std::vector<TGpsElement> kept;
  for (size_t i = 0; i + 1 < records.size(); ++i)
    if (!KgmSamePoint(records[i].X, records[i].Y, records[i + 1].X, records[i + 1].Y)) kept.push_back(records[i]);
  if (kept.size() + 1 == records.size() || kept.empty()) return;
  kept.push_back(records.back());
  GpsWritePos = GpsHighWater;
  const int32_t copy = GpsWritePos;
  for (const TGpsElement& e : kept) GpsWriteElement(e, GpsWritePos);
  first = copy;
  last = GpsWritePos - 1;
}

bool KgmPointInContour(int32_t first, int32_t last, double x, double y) {
  int count = 0;
  for (const TKgmCrossing& c : KgmContourLineCrossings(first, last, 0, 1, -y))
    if (c.X < x) ++count;
  return count % 2 == 1;
}

}  // namespace kv
