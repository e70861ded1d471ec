// Crossings of one contour with a line or a circle, its nearest and farthest points from a
// point, and the lines that touch it.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_crossing_list.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

namespace {

// One tolerance serves coordinates, line coefficients and the chord product of OnArcSide, which is
// not divided by the chord's length.
constexpr double kCrossingsEps = 1e-5;
constexpr double kCrossingsTwoPi = 2 * std::numbers::pi;

int ArcSign(const TGpsElement& e) { return e.Kind > 0 ? 1 : -1; }

// Whether (x, y), a point of the arc's circle, is on the arc's side of its chord.
bool OnArcSide(const TGpsElement& e, const TGpsElement& f, double x, double y) {
  // The cross product of the chord with the vector from the start to the point is negative on the
  // right of the chord, where an arc of positive Kind runs. For the unit arc from (1, 0) to (0,
  // 1), the point (0.71, 0.71) gives about -0.41 and is on, while (-0.71, -0.71) gives about 2.41
  // and is off. When start and end coincide the product is 0, so every point of a full circle
  // passes.
  return ArcSign(e) * ((y - e.Y) * (f.X - e.X) - (x - e.X) * (f.Y - e.Y)) <= kCrossingsEps;
}

bool SameLine(const TGpsElement& e, const TGpsLine& l, double s) {
  // Coefficients are compared as they stand, so both lines must be scaled alike; s = -1 finds the
  // same line with its direction reversed.
  return std::fabs(e.P1 - s * l.A) < kCrossingsEps && std::fabs(e.P2 - s * l.B) < kCrossingsEps && std::fabs(e.P3 - s * l.C) < kCrossingsEps;
}

void SetCrossingCount(int32_t count) { OperandBus.Cells[0].SetWord(1, static_cast<int16_t>(count)); }

// Header word 2 := the count; crossing GpsN into GpsRes (error 26 past the count).
int32_t GiveCrossing(const std::vector<TGpsCrossing>& points) {
  const int32_t count = static_cast<int32_t>(points.size());
  SetCrossingCount(count);
  // GpsN counts from 1. Both callers refuse a value below 1 before they get here, so only the
  // upper end is checked; the count is already delivered when this error is set.
  if (GpsN > count) {
    ErrorByte = err::gps::CrossingOutOfRange;
    return count;
  }
  GpsRes[1] = points[GpsN - 1].X;
  GpsRes[2] = points[GpsN - 1].Y;
  GpsRes[3] = 0;
  return count;
}

// Runs the crossing operation; true when it gave a point. Its error is cleared.
template <typename Op>
bool Crossed(Op op) {
  // Clearing beforehand keeps an older error from being taken for a miss. Clearing afterwards
  // makes a miss an ordinary outcome, so the walk can go on to the next element.
  ErrorByte = 0;
  op();
  const bool ok = ErrorByte == 0;
  ErrorByte = 0;
  return ok;
}

// Quicksort by key with the middle entry as pivot; entries with equal keys may change order.
void SortByKey(std::vector<TGpsCrossing>& p, std::vector<double>& key, int lo, int hi) {
  // The pivot is copied by value because the swaps below move entries, including the one it came
  // from.
  const double pivot = key[(lo + hi) / 2];
  int i = lo, j = hi;
  while (i <= j) {
    while (key[i] < pivot) ++i;
    while (key[j] > pivot) --j;
    if (i <= j) {
      std::swap(key[i], key[j]);
      std::swap(p[i], p[j]);
      ++i;
      --j;
    }
  }
  if (lo < j) SortByKey(p, key, lo, j);
  if (i < hi) SortByKey(p, key, i, hi);
}

}  // namespace

void GpsSortCrossings(std::vector<TGpsCrossing>& points, size_t from, bool byY, bool descending) {
  // Written as a sum because the sizes are unsigned: size() - from would wrap when from lies past
  // the end.
  if (points.size() < from + 2) return;
  std::vector<TGpsCrossing> part(points.begin() + static_cast<std::ptrdiff_t>(from), points.end());
  std::vector<double> key(part.size());
  // Negated keys let one ascending sort serve both orders: X values 1, 5, 3 become -1, -5, -3 and
  // come out as 5, 3, 1.
  const double s = descending ? -1 : 1;
  for (size_t i = 0; i < part.size(); ++i) key[i] = s * (byY ? part[i].Y : part[i].X);
  SortByKey(part, key, 0, static_cast<int>(part.size()) - 1);
  std::copy(part.begin(), part.end(), points.begin() + static_cast<std::ptrdiff_t>(from));
}

bool GpsKeepCrossing(std::vector<TGpsCrossing>& points, size_t limit, double x, double y, int32_t record) {
  // Only the last point kept is compared, so points must arrive in contour order. A vertex found
  // by two successive elements is then stored once, under the record of the first. False means
  // either a duplicate or a full list.
  if (!points.empty() && std::fabs(x - points.back().X) <= kCrossingsEps && std::fabs(y - points.back().Y) <= kCrossingsEps) return false;
  if (points.size() >= limit) return false;
  points.push_back({x, y, record});
  return true;
}

int32_t GpsContourIntersections(TGpsCrossingBlock* all, bool allFlag) {
  if (!allFlag && GpsN < 1) {
    ErrorByte = err::gps::CrossingOutOfRange;
    return 0;
  }
  const TGpsLine line = GpsLine[1];
  // On a line with B near 0 all crossings share nearly the same X, so only Y can order them.
  const bool byY = std::fabs(line.B) < kCrossingsEps;
  // The points are ordered along the direction (B, -A): A = 0, B = 1 gives rising X, and A = 1, B
  // = 0 gives falling Y.
  const bool descending = line.B < 0 || (byY && line.A > 0);
  const size_t records = GpsRecordCount(GpsK[1]);
  std::vector<TGpsCrossing> points;
  auto keep = [&](double x, double y, size_t i) {
    GpsKeepCrossing(points, kGpsMaxLineCrossings, x, y, GpsK[1].First + static_cast<int32_t>(i));
  };
  GpsForEachElement(GpsK[1], [&](const TGpsElement& e, const TGpsElement& f, size_t i) {
    const int kind = std::abs(e.Kind);
    if (kind == 2) {
      GpsLine[2] = TGpsLine{e.P1, e.P2, e.P3};
      if (Crossed(Geo48CrossLines)) {
        // Only the segment's ends are passed; the point being tested is the one the crossing left
        // in GpsRes.
        if (Geo48PointInSegment(e.X, e.Y, f.X, f.Y)) keep(GpsRes[1], GpsRes[2], i);
      } else if (SameLine(e, line, 1) || SameLine(e, line, -1)) {
        // An element lying on the line contributes its start alone, since its end is the start of
        // the next element. The last element has no successor, hence the extra point.
        keep(e.X, e.Y, i);
        if (i + 2 == records) keep(f.X, f.Y, i);
      }
    } else if (kind == 3) {
      GpsX[1] = e.P1;
      GpsY[1] = e.P2;
      GpsR[1] = e.P3;
      if (!Crossed(Geo48CrossLineCircle)) return true;
      if (OnArcSide(e, f, GpsRes[1], GpsRes[2])) keep(GpsRes[1], GpsRes[2], i);
      // The flipped side asks for the second of the two crossings; the sort after the walk settles
      // their order along the line.
      GpsSide = -GpsSide;
      if (Crossed(Geo48CrossLineCircle) && OnArcSide(e, f, GpsRes[1], GpsRes[2])) keep(GpsRes[1], GpsRes[2], i);
    }
    ErrorByte = 0;
    return true;
  });
  GpsSortCrossings(points, 0, byY, descending);
  if (!allFlag) return GiveCrossing(points);
  const int32_t count = static_cast<int32_t>(points.size());
  SetCrossingCount(count);
  if (!all) return count;
  TQelBlock block;
  // Each crossing takes 20 bytes: all X, Y pairs come first, then all record numbers. Three
  // crossings need 60 bytes, with pairs at 0, 16 and 32 and records at 48, 52 and 56. The size
  // passes through 16 bits, which hold at most 1638 crossings.
  QelBlockAlloc(block, static_cast<int16_t>(count * 20));
  all->Size = block.Size;
  all->Count = static_cast<int16_t>(count);
  all->Data = block.Data;
  auto* bytes = static_cast<unsigned char*>(block.Data);
  for (int32_t i = 0; i < count && bytes; ++i) {
    std::memcpy(bytes + 16 * i, &points[i].X, 8);
    std::memcpy(bytes + 16 * i + 8, &points[i].Y, 8);
    std::memcpy(bytes + 16 * count + 4 * i, &points[i].Record, 4);
  }
  return count;
}

int32_t GpsContourCircleCrossings() {
  if (GpsN < 1) {
    ErrorByte = err::gps::CrossingOutOfRange;
    return 0;
  }
  const double cx = GpsX[1], cy = GpsY[1], cr = GpsR[1];
  const size_t records = GpsRecordCount(GpsK[1]);
  std::vector<TGpsCrossing> points;
  // Record numbers are not delivered here, so 0 is stored. No sort follows either: GpsN counts in
  // the order the elements are walked.
  auto keep = [&](double x, double y) { GpsKeepCrossing(points, kGpsMaxLineCrossings, x, y, 0); };
  GpsForEachElement(GpsK[1], [&](const TGpsElement& e, const TGpsElement& f, size_t i) {
    const int kind = std::abs(e.Kind);
    // The given circle is put back before each element and once more after the walk, so it holds
    // whatever the crossing routines do to slot 1.
    GpsX[1] = cx;
    GpsY[1] = cy;
    GpsR[1] = cr;
    if (kind == 2) {
      GpsLine[1] = TGpsLine{e.P1, e.P2, e.P3};
      if (!Crossed(Geo48CrossLineCircle)) return true;
      if (Geo48PointInSegment(e.X, e.Y, f.X, f.Y)) keep(GpsRes[1], GpsRes[2]);
      GpsSide = -GpsSide;
      if (Crossed(Geo48CrossLineCircle) && Geo48PointInSegment(e.X, e.Y, f.X, f.Y)) keep(GpsRes[1], GpsRes[2]);
    } else if (kind == 3) {
      GpsX[2] = e.P1;
      GpsY[2] = e.P2;
      GpsR[2] = e.P3;
      ErrorByte = 0;
      // Called without Crossed because the error code itself is needed: concentric circles may
      // still coincide, whereas other failures mean no crossing.
      Geo48CrossCircles();
      const uint8_t failure = ErrorByte;
      ErrorByte = 0;
      if (failure == err::gps::CentresCoincide) {
        if (std::fabs(std::fabs(cr) - std::fabs(e.P3)) < kCrossingsEps) {
          keep(e.X, e.Y);
          if (i + 2 == records) keep(f.X, f.Y);
        }
        return true;
      }
      if (failure != 0) return true;
      if (OnArcSide(e, f, GpsRes[1], GpsRes[2])) keep(GpsRes[1], GpsRes[2]);
      GpsSide = -GpsSide;
      if (Crossed(Geo48CrossCircles) && OnArcSide(e, f, GpsRes[1], GpsRes[2])) keep(GpsRes[1], GpsRes[2]);
    }
    ErrorByte = 0;
    return true;
  });
  GpsX[1] = cx;
  GpsY[1] = cy;
  GpsR[1] = cr;
  return GiveCrossing(points);
}

void GpsContourPointDistance() {
  const double px = GpsX[1], py = GpsY[1];
  GpsR[2] = 0;
  // Slot 2 collects the farthest distance and slot 3 the nearest. The comparisons are strict, so
  // on a tie the earlier candidate stays.
  GpsR[3] = 1e37;
  const std::vector<TGpsElement>& k = GpsContourRecords(GpsK[1]);
  auto candidate = [&](double x, double y, size_t i) {
    const double d = std::hypot(x - px, y - py);
    if (d > GpsR[2]) GpsR[2] = d;
    if (d < GpsR[3]) {
      GpsR[3] = d;
      GpsX[2] = x;
      GpsY[2] = y;
      GpsElemBuf2 = k[i];
      GpsN = static_cast<int32_t>(i) + 1;
    }
  };
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    const TGpsElement& e = k[i];
    const TGpsElement& f = k[i + 1];
    const int kind = std::abs(e.Kind);
    if (kind == 2) {
      const double a = e.P1, b = e.P2, c = e.P3;
      // The foot of the perpendicular from P, which requires a * a + b * b = 1. For the line y = 2
      // (0, 1, -2) and P = (3, 5) it gives (3, 2).
      GpsRes[1] = b * b * px - a * b * py - a * c;
      GpsRes[2] = a * a * py - a * b * px - b * c;
      if (Geo48PointInSegment(e.X, e.Y, f.X, f.Y)) candidate(GpsRes[1], GpsRes[2], i);
    } else if (kind == 3) {
      const double dx = px - e.P1, dy = py - e.P2, d = std::hypot(dx, dy);
      // From the centre every point of the arc is equally far, so its end vertices suffice.
      if (d > kCrossingsEps) {
        const double r = std::fabs(e.P3);
        // The ray from the centre through P meets the circle at its nearest point, and the
        // opposite ray at its farthest. With radius 2 and P 5 from the centre, these lie at
        // distances 3 and 7.
        for (double s : {1.0, -1.0}) {
          const double x = e.P1 + s * r * dx / d, y = e.P2 + s * r * dy / d;
          if (Geo48PointInArc(ArcSign(e), e.X, e.Y, f.X, f.Y, x, y)) candidate(x, y, i);
        }
      }
    }
    if (kind == 2 || kind == 3) candidate(e.X, e.Y, i);
  }
  // The end vertex is credited to the last element, so GpsN never names the closing record.
  if (k.size() >= 2) candidate(k.back().X, k.back().Y, k.size() - 2);
  GpsRes[1] = px;
  GpsRes[2] = py;
  GpsRes[3] = GpsK[1].Number < 0 ? GpsR[3] : GpsR[2];
}

namespace {

struct TExtreme {
  double V;
  double X, Y;
};

// The vertices and the arcs' points farthest across the direction phi, in the frame with
// origin (ox, oy): the smallest and the largest v.
void ScanAcross(const std::vector<TGpsElement>& k, double ox, double oy, double phi, TExtreme& low, TExtreme& high) {
  const double s = std::sin(phi), c = std::cos(phi);
  // An empty contour leaves these seeds in place.
  low = {1e300, 0, 0};
  high = {-1e300, 0, 0};
  auto take = [&](double x, double y) {
    const double v = -s * (x - ox) + c * (y - oy);
    if (v < low.V) low = {v, x, y};
    if (v > high.V) high = {v, x, y};
  };
  for (size_t i = 0; i < k.size(); ++i) {
    const TGpsElement& e = k[i];
    take(e.X, e.Y);
    if (std::abs(e.Kind) != 3 || i + 1 >= k.size()) continue;
    const double r = std::fabs(e.P3);
    for (double side : {1.0, -1.0}) {
      // At these two points of the circle the tangent runs along phi; for phi = 0 they are the top
      // and the bottom.
      const double x = e.P1 - side * r * s, y = e.P2 + side * r * c;
      if (OnArcSide(e, k[i + 1], x, y)) take(x, y);
    }
  }
}

}  // namespace

void GpsContourTangentLine(bool throughPoint) {
  const std::vector<TGpsElement>& k = GpsContourRecords(GpsK[1]);
  const bool upper = GpsK[1].Number > 0;
  TExtreme low, high;
  if (!throughPoint) {
    const double phi = GpsA[1];
    ScanAcross(k, 0, 0, phi, low, high);
    GpsRes[1] = -std::sin(phi);
    GpsRes[2] = std::cos(phi);
    // The line -sin(phi) * x + cos(phi) * y = v through the extreme point: with phi = 0 and a
    // highest v of 4 this gives (0, 1, -4), that is y = 4.
    GpsRes[3] = -(upper ? high.V : low.V);
  } else {
    const double px = GpsX[1], py = GpsY[1];
    double qx = k.empty() ? px : double{k.front().X}, qy = k.empty() ? py : double{k.front().Y};
    double phi0 = 0, recorded = upper ? -kCrossingsTwoPi : kCrossingsTwoPi, before = recorded;
    // Each pass turns the line about P onto the extreme point across it; the turn grows
    // towards the chosen side until the line touches, and falls back when P is inside.
    for (int pass = 1; pass <= 10000; ++pass) {
      const double phi = Geo48DirectionAngle2Pi(qx, qy, px, py);
      if (pass == 1) phi0 = phi;
      // In pass 3 the older turn is still the seed, which no turn in (0, 2 pi] can fail against;
      // real turns are compared from pass 4 on.
      if (pass >= 3 && (upper ? recorded < before : recorded > before)) {
        ErrorByte = err::gps::NotArcOrNoTangent;
        return;
      }
      if (pass >= 2) {
        // The turn since the first pass is brought into (0, 2 pi], so no turn at all counts as a
        // full one. From 6.0 to 0.5 it is -5.5 + 6.283 = 0.783.
        double t = phi - phi0;
        while (t <= 0) t += kCrossingsTwoPi;
        while (t > kCrossingsTwoPi) t -= kCrossingsTwoPi;
        before = recorded;
        recorded = t;
      }
      ScanAcross(k, px, py, phi, low, high);
      const TExtreme& q = upper ? high : low;
      qx = q.X;
      qy = q.Y;
      // V is measured from the line through P, so a value near 0 means no part of the contour lies
      // beyond that line on the chosen side.
      if (std::fabs(q.V) < kCrossingsEps) break;
      if (pass == 10000) {
        ErrorByte = err::gps::NotArcOrNoTangent;
        return;
      }
    }
    Geo48LineThroughPoints(qx, qy, px, py);
    if (ErrorByte != 0) return;
  }
  Geo48NormalizeLine(GpsRes[1], GpsRes[2], GpsRes[3]);
}

}  // namespace kv
