// Points placed on a contour: the element that holds one, the length and the piece between
// two, and the point a signed length further along.
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"

namespace kv {

namespace {

// Tolerance for lengths and coordinates, and in ArcStep for angles in radians as well.
constexpr double kAlongEps = 1e-5;
constexpr double kAlongTwoPi = 2 * std::numbers::pi;

bool AlongCoincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kAlongEps && std::fabs(y1 - y2) < kAlongEps;
}

// Element number (from 1) of the first element holding the point, 0 when none.
int32_t ElementAt(const std::vector<TGpsElement>& k, double x, double y) {
  // An inner vertex belongs to two elements; the search from the start gives the earlier one.
  // Callers that want the later one move on themselves, as GpsContourCutBetween does.
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    const TGpsElement& e = k[i];
    const TGpsElement& f = k[i + 1];
    const int kind = std::abs(e.Kind);
    if (kind == 2) {
      // Geo48PointInSegment is handed only the segment's ends; the point to test goes to it
      // through GpsRes[1..2], so both must be set before the call.
      GpsRes[1] = x;
      GpsRes[2] = y;
      if (std::fabs(e.P1 * x + e.P2 * y + e.P3) < kAlongEps && Geo48PointInSegment(e.X, e.Y, f.X, f.Y))
        return static_cast<int32_t>(i) + 1;
    } else if (kind == 3) {
      if (std::fabs(std::hypot(e.P1 - x, e.P2 - y) - std::fabs(e.P3)) < kAlongEps &&
          Geo48PointInArc(Geo48SignTol(e.Kind), e.X, e.Y, f.X, f.Y, x, y))
        return static_cast<int32_t>(i) + 1;
    }
  }
  return 0;
}

// The two located points in contour order: r1, r2 element indexes, P1 and P2 in GpsX/GpsY.
void OrderPoints(const std::vector<TGpsElement>& k, size_t& r1, size_t& r2) {
  // Slot 3 of GpsX/GpsY is the scratch place for the exchange, so its old contents are lost.
  auto swapPoints = [] {
    GpsX[3] = GpsX[1], GpsY[3] = GpsY[1];
    GpsX[1] = GpsX[2], GpsY[1] = GpsY[2];
    GpsX[2] = GpsX[3], GpsY[2] = GpsY[3];
  };
  if (r2 < r1) {
    std::swap(r1, r2);
    swapPoints();
  }
  if (r1 != r2) return;
  // Both points lie on one element: P2 comes first when it lies between the element's start and
  // P1. On a line from (0,0) to (10,0) with P1 = (7,0) and P2 = (3,0), P2 lies within 0..7 and the
  // points are exchanged. An arc with P1 at its start is left alone, since the arc from the start
  // to P1 would have coinciding ends.
  const TGpsElement& e = k[r1];
  bool secondFirst = false;
  if (std::abs(e.Kind) == 2) {
    GpsRes[1] = GpsX[2];
    GpsRes[2] = GpsY[2];
    secondFirst = Geo48PointInSegment(e.X, e.Y, GpsX[1], GpsY[1]);
  } else if (!AlongCoincide(GpsX[1], GpsY[1], e.X, e.Y)) {
    secondFirst = Geo48PointInArc(Geo48SignTol(e.Kind), e.X, e.Y, GpsX[1], GpsY[1], GpsX[2], GpsY[2]);
  }
  if (secondFirst) swapPoints();
}

// Length of element e from its start to (qx, qy).
double PartialLength(const TGpsElement& e, double qx, double qy) {
  const int kind = std::abs(e.Kind);
  if (kind == 2) return std::hypot(qx - e.X, qy - e.Y);
  if (kind != 3) return 0;
  double a0 = Geo48DirectionAngle2Pi(e.X, e.Y, e.P1, e.P2);
  double a1 = Geo48DirectionAngle2Pi(qx, qy, e.P1, e.P2);
  // The angles are unwrapped in the direction of travel. Counter-clockwise from 350 to 10 degrees,
  // a0 becomes -10 and the sweep is 20; clockwise from 10 to 350, a1 becomes -10 and the sweep is
  // again 20.
  if (e.Kind > 0) {
    if (a1 < a0) a0 -= kAlongTwoPi;
  } else if (a1 > a0) {
    a1 -= kAlongTwoPi;
  }
  return std::fabs((a1 - a0) * e.P3);
}

// Locates both points; false (error 33) when one is off the contour.
bool Locate(const std::vector<TGpsElement>& k, size_t& r1, size_t& r2, bool endReachable) {
  const double x1 = GpsX[1], y1 = GpsY[1], x2 = GpsX[2], y2 = GpsY[2];
  const int32_t k1 = ElementAt(k, x1, y1);
  GpsN = k1;
  if (k1 == 0) {
    ErrorByte = err::gps::PointOffContour;
    return false;
  }
  r1 = static_cast<size_t>(k1 - 1);
  // On a closed contour the end point is also the start, and ElementAt would name element 1. With
  // endReachable such a P2 is put on the last element: with 5 records r2 is 3, not 0, so the piece
  // runs on to the end.
  if (endReachable && k.size() >= 2 && AlongCoincide(x2, y2, k.back().X, k.back().Y)) {
    r2 = k.size() - 2;
  } else {
    const int32_t k2 = ElementAt(k, x2, y2);
    GpsN = k2;
    if (k2 == 0) {
      ErrorByte = err::gps::PointOffContour;
      return false;
    }
    r2 = static_cast<size_t>(k2 - 1);
  }
  OrderPoints(k, r1, r2);
  return true;
}

}  // namespace

void GpsContourElementAt(double x, double y) {
  x = Through48(x);
  y = Through48(y);
  const std::vector<TGpsElement>& k = GpsContourRecords(GpsK[1]);
  GpsN = ElementAt(k, x, y);
  // Set after the search, because ElementAt fills GpsRes only when it meets a line.
  GpsRes[1] = x;
  GpsRes[2] = y;
}

void GpsContourLengthBetween() {
  // Cleared first, so that a failed Locate leaves length 0.
  GpsM = 0;
  const std::vector<TGpsElement>& k = GpsContourRecords(GpsK[1]);
  size_t r1 = 0, r2 = 0;
  if (!Locate(k, r1, r2, false)) return;
  // A copy of P1's element with its start moved to P1; each later record then closes the piece
  // before it. For lines (0,0)-(10,0)-(10,5) with P1 = (4,0) and P2 = (10,3), the loop adds 6 and
  // the final step 3, giving 9.
  TGpsElement e = k[r1];
  e.X = GpsX[1];
  e.Y = GpsY[1];
  double m = 0;
  for (size_t r = r1 + 1; r <= r2; ++r) {
    m = Through48(m + PartialLength(e, k[r].X, k[r].Y));
    e = k[r];
  }
  m = Through48(m + PartialLength(e, GpsX[2], GpsY[2]));
  GpsM = m;
  GpsRes[1] = m;
  GpsN = GpsK[1].First + static_cast<int32_t>(r2);
}

void GpsContourCutBetween() {
  // The records behind k stay as they were when given, so appending to the store below does not
  // disturb the reading.
  const std::vector<TGpsElement>& k = GpsContourRecords(GpsK[1]);
  size_t r1 = 0, r2 = 0;
  if (!Locate(k, r1, r2, true)) return;
  const TGpsElement& e1 = k[r1];
  const TGpsElement& end1 = k[r1 + 1];
  // P1 at the end of its element would give a first record without length, so the piece starts
  // with the next element, provided that does not pass P2's.
  if (AlongCoincide(GpsX[1], GpsY[1], end1.X, end1.Y) && r1 + 1 <= r2) {
    const bool zeroLength = AlongCoincide(e1.X, e1.Y, end1.X, end1.Y);
    if (!(zeroLength && k.size() == 2)) ++r1;
  }
  // Cutting changes neither a line's coefficients nor an arc's centre and radius, so only the
  // start point is replaced.
  TGpsElement first = k[r1];
  first.X = GpsX[1];
  first.Y = GpsY[1];
  GpsAppendRecord(first);
  for (size_t r = r1 + 1; r <= r2; ++r) GpsAppendRecord(k[r]);
  TGpsElement last = k[r2];
  last.Kind = 1;
  last.X = GpsX[2];
  last.Y = GpsY[2];
  GpsAppendRecord(last);
  GpsN = GpsK[1].First + static_cast<int32_t>(r2);
}

namespace {

// Direction angle in [-pi/2, 3pi/2); 0 for a vector at most 1e-5 long.
double ArcAngle(double dx, double dy) {
  if (std::hypot(dx, dy) <= kAlongEps) return 0;
  if (dx == 0) return dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  const double a = std::atan(dy / dx);
  return dx < 0 ? a + std::numbers::pi : a;
}

// One arc of the walk: 0 the point is not on it, 1 the arc is used up (rest := what was
// left of it), 2 the point is at its end, 3 the target is on it (the point moved there).
int ArcStep(const TGpsElement& e, const TGpsElement& f, double& px, double& py, double& m, double& rest) {
  const double cx = e.P1, cy = e.P2, r = e.P3;
  const double a1 = ArcAngle(e.X - cx, e.Y - cy), a2 = ArcAngle(f.X - cx, f.Y - cy);
  const double a3 = ArcAngle(px - cx, py - cy);
  // Sweep and position are both measured from the arc's start in the direction of travel.
  // Coinciding ends give a sweep near 0, which is taken as a full circle.
  double sweep = r > 0 ? a2 - a1 : a1 - a2;
  double pos = r > 0 ? a3 - a1 : a1 - a3;
  if (sweep <= kAlongEps) sweep += kAlongTwoPi;
  if (pos < 0) pos += kAlongTwoPi;
  // Codes 0 and 2 leave rest untouched, so the caller must not use it then without setting it.
  if (pos > sweep - kAlongEps) return std::fabs(pos - sweep) < kAlongEps ? 2 : 0;
  rest = Through48((sweep - pos) * std::fabs(r));
  if (rest - m > -kAlongEps) {
    // The sign of r gives the direction: with r = -5, from (5,0) by a quarter circle, the angle
    // goes from 0 to -pi/2 and the point to (0,-5).
    const double angle = a3 + m / r;
    m = 0;
    px = cx + std::fabs(r) * std::cos(angle);
    py = cy + std::fabs(r) * std::sin(angle);
    return 3;
  }
  return 1;
}

// The walk forwards from (px, py) by m >= 0.
void WalkForward(const std::vector<TGpsElement>& k, double px, double py, double m) {
  if (k.empty()) {
    ErrorByte = err::gps::PointOffContour;
    return;
  }
  // Snapped to the exact start: a point a rounding error before an arc's start would get a
  // position of nearly 2 pi instead of 0.
  if (std::fabs(px - k[0].X) + std::fabs(py - k[0].Y) < kAlongEps) {
    px = k[0].X;
    py = k[0].Y;
  }
  auto finish = [&] {
    GpsX[1] = px;
    GpsY[1] = py;
    GpsM = 0;
  };
  bool found = false;
  double rest = 0;
  size_t i = 0;
  for (; i + 1 < k.size() && !found; ++i) {
    const TGpsElement& e = k[i];
    const TGpsElement& f = k[i + 1];
    const int kind = std::abs(e.Kind);
    if (kind == 2) {
      if (std::fabs(e.P1 * px + e.P2 * py + e.P3) >= kAlongEps) continue;
      // The range test uses the axis along which the line extends further, so that steep lines are
      // not judged by a tiny x range; lo == hi then means a line without length.
      const bool alongX = std::fabs(e.X - f.X) > std::fabs(e.Y - f.Y);
      // The record's fields are packed: taken by value.
      const double a = alongX ? e.X : e.Y, b = alongX ? f.X : f.Y;
      const double lo = std::min(a, b), hi = std::max(a, b);
      const double v = alongX ? px : py;
      if (lo == hi || v < lo - kAlongEps || v > hi + kAlongEps) continue;
      found = true;
      if (std::fabs(px - f.X) + std::fabs(py - f.Y) < kAlongEps) {
        rest = 0;
      } else {
        const double d = std::hypot(f.X - px, f.Y - py);
        if (d - m > -kAlongEps) {
          px += (f.X - px) * m / d;
          py += (f.Y - py) * m / d;
          return finish();
        }
        rest = d;
      }
    } else if (kind == 3) {
      if (std::fabs(std::hypot(e.P1 - px, e.P2 - py) - std::fabs(e.P3)) >= 1e-6) continue;
      const int code = ArcStep(e, f, px, py, m, rest);
      if (code == 0) continue;
      found = true;
      if (code == 2) rest = 0;
      if (code == 3) return finish();
    }
  }
  // i is now the index after the element that held the point.
  if (!found || i + 1 >= k.size()) {
    ErrorByte = err::gps::PointOffContour;
    return;
  }
  // From (4,0) by 8 on lines (0,0)-(10,0)-(10,5), rest is 6 and 2 remain, which the next element
  // turns into (10,2).
  m = Through48(m - rest);
  for (; i + 1 < k.size(); ++i) {
    const TGpsElement& e = k[i];
    const TGpsElement& f = k[i + 1];
    const int kind = std::abs(e.Kind);
    if (kind == 2) {
      const double d = std::hypot(f.X - e.X, f.Y - e.Y);
      // m is not negative here, so d > m also keeps d = 0 out of the division.
      if (d > m) {
        px = e.X + (f.X - e.X) * (m / d);
        py = e.Y + (f.Y - e.Y) * (m / d);
        return finish();
      }
      if (m - d < kAlongEps) {
        px = f.X;
        py = f.Y;
        return finish();
      }
      m = Through48(m - d);
    } else if (kind == 3) {
      // Started from its own first point, the arc has position 0 and rest becomes its whole
      // length.
      px = e.X;
      py = e.Y;
      const int code = ArcStep(e, f, px, py, m, rest);
      if (code == 3) return finish();
      if (code == 1 || code == 2) m = Through48(m - rest);
    }
  }
  GpsX[1] = px;
  GpsY[1] = py;
  // The elements ran out before the length did; GpsM hands back what was left.
  GpsM = m;
  if (m > kAlongEps) ErrorByte = err::gps::PointOffContour;
}

}  // namespace

void GpsPointAlongContour() {
  const std::vector<TGpsElement>& k = GpsContourRecords(GpsK[1]);
  const double m = GpsM;
  if (m >= 0) return WalkForward(k, GpsX[1], GpsY[1], m);
  if (k.empty()) {
    ErrorByte = err::gps::PointOffContour;
    return;
  }
  // A negative length is turned into a forward walk: the point's distance from the contour's start
  // is found, m is added, and WalkForward goes that far from the start. Slot 2 of GpsX/GpsY is
  // overwritten with the start.
  GpsX[2] = k[0].X;
  GpsY[2] = k[0].Y;
  double sum = 0;
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    const TGpsElement& e = k[i];
    const TGpsElement& f = k[i + 1];
    const double len = Geo48LengthAlongElement(e, f);
    GpsRes[1] = GpsX[1];
    GpsRes[2] = GpsY[1];
    if (Geo48PointOnElement(e, f)) {
      double part = 0;
      if (!AlongCoincide(GpsX[1], GpsY[1], e.X, e.Y)) {
        TGpsElement to = f;
        to.X = GpsX[1];
        to.Y = GpsY[1];
        part = Geo48LengthAlongElement(e, to);
      }
      // On lines of length 10 and 5, a point 3 into the second with m = -8 gives 10 + 3 - 8 = 5, a
      // walk of 5 from the start. With m = -15 the result is -2, which stays in GpsM beside the
      // error.
      const double left = Through48(m + sum + part);
      if (left > 0) return WalkForward(k, k[0].X, k[0].Y, left);
      GpsM = left;
      ErrorByte = err::gps::DistanceBeforeStart;
      return;
    }
    sum = Through48(sum + len);
  }
  ErrorByte = err::gps::PointOffContour;
}

}  // namespace kv
