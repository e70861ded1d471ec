/*
 * Rebuilds a stored surface in three passes: its rows are read into memory, one common point count
 * is derived from their segment lengths, and the resampled rows are appended to the point stream.
 * Only then is the header pointed at the new records and stored. The error returns all come before
 * the first point is emitted, so a refused surface keeps its header and adds nothing to the
 * stream.
 */
#include "geometry/gm3/surfaces/gm3_regular.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_point_stream.h"

namespace kv {

namespace {

constexpr int kMostRows = 200;
constexpr int32_t kMostPoints = 200;

}  // namespace

double Gm3PointDistance(const TGm3StreamPoint& a, const TGm3StreamPoint& b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y, dz = b.Z - a.Z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Gm3SegmentStep(TGm3StreamPoint& p, double& d, const TGm3StreamPoint& a, const TGm3StreamPoint& b) {
  const double len = Gm3PointDistance(a, b);
  if (len <= 0.001) return false;
  // On a segment of length 10, d = 4 gives t = 0.4 and a sample, while d = 12 gives none and
  // carries 2 over to the next segment.
  if (len - d > 0.001) {
    const double t = d / len;
    p = {a.Flag, a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z)};
    d = 0;
    return true;
  }
  d -= len;
  return false;
}

TGm3RegularStatus Gm3Regular(int32_t n) {
  if (n < 1 || n > 250) return TGm3RegularStatus::Undefined;
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::SurfaceIndex, static_cast<uint16_t>(n), &entry);
  if (entry.State < 2) return TGm3RegularStatus::Undefined;
  TGm3SurfaceHeader h{};
  Gm3GetSurface(static_cast<uint8_t>(n), h);
  if (h.LastRecord == h.FirstRecord) return TGm3RegularStatus::OnePoint;
  // The rows as they are stored: a row ends at the row-end flag or at the last record.
  std::vector<std::vector<TGm3StreamPoint>> rows(1);
  for (int32_t r = h.FirstRecord; r <= h.LastRecord; ++r) {
    TGm3StreamPoint p{};
    Gm3StreamRead(r, p);
    rows.back().push_back(p);
    // The test on r keeps a flag on the last record from opening an empty row, which would have no
    // row[0] to emit below.
    if ((p.Flag & kGm3EndOfRun) && r < h.LastRecord) {
      if (static_cast<int>(rows.size()) == kMostRows) return TGm3RegularStatus::TooManyRows;
      rows.emplace_back();
    }
  }
  std::vector<double> lengths;
  // k starts at 2 and no row lowers it further, so m - 1 is at least 1 when the step is divided by
  // it.
  int32_t k = 2, m = 0;
  for (const auto& row : rows) {
    double length = 0, shortest = 1e30;
    for (size_t i = 1; i < row.size(); ++i) {
      const double d = Gm3PointDistance(row[i - 1], row[i]);
      length += d;
      if (d > 0.01) shortest = std::min(shortest, d);
    }
    // A row of tiny segments only keeps the count of the row before.
    if (shortest < 1e12 && shortest > 0.001) k = static_cast<int32_t>(std::nearbyint(length / shortest)) + 1;
    // A row of length 10 whose shortest counted segment is 2 asks for 6 points; the row asking for
    // most, up to 200, sets the count for all.
    k = std::min(k, kMostPoints);
    m = std::max(m, k);
    lengths.push_back(length);
  }
  h.FirstRecord = Gm3PointCount();
  for (size_t j = 0; j < rows.size(); ++j) {
    const auto& row = rows[j];
    const double step = lengths[j] / (m - 1);
    // Straight into the stream: no display records, nothing drawn.
    Gm3EmitPoint(row[0], 0);
    if (row.size() < 2) continue;
    TGm3StreamPoint a = row[0], sample{};
    double d = step;
    for (size_t i = 1; i < row.size(); ++i) {
      while (Gm3SegmentStep(sample, d, a, row[i])) {
        Gm3EmitPoint(sample, 0);
        a = sample;
        d = step;
      }
      a = row[i];
    }
    // Gm3SegmentStep gives no sample within 0.001 of a segment's end, so the row's end is emitted
    // from the stored point, which also carries over its own flag.
    Gm3EmitPoint(row.back(), 0);
  }
  h.LastRecord = Gm3PointCount() - 1;
  h.NetFlag = 1;
  Gm3SaveView(h);
  Gm3PutSurface(static_cast<uint8_t>(n), h);
  return TGm3RegularStatus::Ok;
}

}  // namespace kv
