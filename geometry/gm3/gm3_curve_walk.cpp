/*
 * Follows runs of element records to find points at a distance, tangents and line crossings, and
 * evaluates laws stored as such runs. The walking functions take their direction from the shared
 * Gm3 state, which must be set before they are called; a pair of neighbouring record numbers
 * becomes a span through SpanAt, which hides whether the curve is walked backwards. Record numbers
 * passed by reference are both the start of a search and its result. Crossing searches also keep
 * their progress on an arc in Gm3, so repeated calls deliver its crossings one after another.
 */
#include "geometry/gm3/gm3_curve_walk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/kernel/plane/crossings.h"

namespace kv {

namespace {

constexpr double kWalkTwoPi = 2 * std::numbers::pi;

TGpsElement WalkRead(int32_t n) {
  TGpsElement e{};
  GpsReadElement(e, n);
  return e;
}

// Brings an angle into one positive turn; fmod keeps the sign, so -pi/2 needs the added turn to
// become 3 pi/2.
double Norm(double a) {
  a = std::fmod(a, kWalkTwoPi);
  return a < 0 ? a + kWalkTwoPi : a;
}

// The angle from `from` to `to` about the centre, in the direction `sign` (+1 counter-clockwise).
double AngleAlong(double cx, double cy, double fx, double fy, double tx, double ty, int sign) {
  return Norm(sign * (std::atan2(ty - cy, tx - cx) - std::atan2(fy - cy, fx - cx)));
}

int Sign(int v) { return v < 0 ? -1 : 1; }

// The span the walk is on: the record that describes it (kind times the direction when the
// curve is walked reversed) and its end point, the start of the next record in the walk.
struct TSpan {
  TGpsElement Shape;
  TGpsElement End;
};

// A record describes the span that leaves it in stored order. Walking from 5 back to 4, the shape
// is therefore in record 4, and with direction -1 its counter-clockwise kind 3 turns into -3.
TSpan SpanAt(int32_t from, int32_t to) {
  TSpan s{WalkRead(Gm3.WalkReversed ? to : from), WalkRead(to)};
  if (Gm3.WalkReversed) s.Shape.Kind = static_cast<int16_t>(s.Shape.Kind * Gm3.WalkDirection);
  return s;
}

}  // namespace

// Two results can be held at once; the second call after one overwrites its record.
const TGpsElement& Gm3ReadElementAlt(int32_t number) {
  Gm3.AltTurn ^= 1;
  TGpsElement& e = Gm3.Alt[Gm3.AltTurn];
  GpsReadElement(e, number);
  return e;
}

double Gm3ArcPointAngle(const TGpsElement& arc, double x, double y) {
  return AngleAlong(arc.P1, arc.P2, arc.X, arc.Y, x, y, Sign(arc.Kind));
}

// Uses up the distance span by span. Going 12 along lines of length 10 and 5 spends 10 on the
// first and stops 2/5 of the way along the second. If the run ends first, outX and outY are left
// alone, but the element number has still moved to the last span.
void Gm3CurvePointAt(int32_t& e, int32_t lower, int32_t upper, double& outX, double& outY, double x, double y,
                     double a) {
  if (a <= 1e-11) {
    outX = x;
    outY = y;
    return;
  }
  const double tol = a / 1e5;
  const int dir = Gm3.WalkDirection < 0 ? -1 : 1;
  auto canMove = [&] { return dir > 0 ? e < upper : e > lower; };
  if (!canMove()) return;
  TSpan span = SpanAt(e, e + dir);
  // Inside the loop e is the record at the span's far end; the step back after the loop makes it
  // the span's starting record in walk order again.
  e += dir;
  double z = Gm3.WalkZ;
  while (std::fabs(a) > tol) {
    const TGpsElement& s = span.Shape;
    const int kind = std::abs(s.Kind);
    bool passed = true;
    if (kind == 2 || kind >= 4) {
      const bool spatial = kind >= 4;
      const double dz = spatial ? span.End.P1 - z : 0;
      const double L = std::sqrt((span.End.X - x) * (span.End.X - x) + (span.End.Y - y) * (span.End.Y - y) + dz * dz);
      // A target within tolerance of the end stays on this span, so rounding does not push it onto
      // the next one or past the run's end.
      if (std::fabs(a - L) < tol || a < L) {
        const double k = L > 0 ? a / L : 0;
        outX = x + k * (span.End.X - x);
        outY = y + k * (span.End.Y - y);
        if (spatial) Gm3.WalkZ = z + k * dz;
        a = 0;
        passed = false;
      } else {
        a -= L;
        x = span.End.X;
        y = span.End.Y;
        if (spatial) z = Gm3.WalkZ = span.End.P1;
      }
    } else if (kind == 3 && std::fabs(s.P3) > 1e-7) {
      const double r = std::fabs(s.P3);
      const int sign = Sign(s.Kind);
      double left = AngleAlong(s.P1, s.P2, x, y, span.End.X, span.End.Y, sign);
      // Start and end coincide, which AngleAlong reports as 0.
      if (left < 1e-12) left = kWalkTwoPi;  // a full circle from its start
      const double rest = left * r;
      if (a < rest || std::fabs(a - rest) < tol) {
        // The current point is turned about the centre by the signed angle. With radius 2 and
        // distance pi it turns by pi/2, taking (2,0) to (0,2) about the origin when
        // counter-clockwise.
        const double theta = sign * a / r;
        const double c = std::cos(theta), sn = std::sin(theta), dx = x - s.P1, dy = y - s.P2;
        outX = s.P1 + dx * c - dy * sn;
        outY = s.P2 + dx * sn + dy * c;
        a = 0;
        passed = false;
      } else {
        a -= rest;
        x = span.End.X;
        y = span.End.Y;
      }
    }
    if (!passed) break;
    if (!canMove()) break;  // the output stays as it was
    span = SpanAt(e, e + dir);
    e += dir;
  }
  e -= dir;
}

namespace {

// Lines and spatial chords give their own direction; an arc gives the perpendicular to the radius
// through (x, y), scaled by that point's actual distance from the centre. A spatial chord shorter
// than 1e-4 yields the z axis, and a plane line of no length yields zeros.
void Gm3SpanTangent(const TSpan& span, const TGpsElement& start, double x, double y, double d[3]) {
  const TGpsElement& s = span.Shape;
  const int kind = std::abs(s.Kind);
  d[0] = d[1] = d[2] = 0;
  if (kind >= 4) {
    const double dx = span.End.X - start.X, dy = span.End.Y - start.Y, dz = span.End.P1 - start.P1;
    const double l = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (l < 1e-4) d[2] = 1;
    else d[0] = dx / l, d[1] = dy / l, d[2] = dz / l;
  } else if (kind == 3) {
    const double r = std::hypot(x - s.P1, y - s.P2);
    if (r > 0) {
      d[0] = -Sign(s.Kind) * (y - s.P2) / r;
      d[1] = Sign(s.Kind) * (x - s.P1) / r;
    }
  } else {
    const double dx = span.End.X - start.X, dy = span.End.Y - start.Y, l = std::hypot(dx, dy);
    if (l > 0) d[0] = dx / l, d[1] = dy / l;
  }
}

}  // namespace

void Gm3CurveTangent(int32_t e, int32_t last, double direction[3], bool joint, double x, double y) {
  const int dir = Gm3.WalkDirection < 0 ? -1 : 1;
  int32_t from = e;
  // The last record of a spatial run has no span after it, so the one before is used.
  if (joint && dir > 0 && std::abs(WalkRead(e).Kind) >= 4) from = e < last ? e : e - 1;
  const int32_t to = from + dir;
  const TSpan span = SpanAt(from, to);
  Gm3SpanTangent(span, WalkRead(from), x, y, direction);
  if (joint || std::abs(span.Shape.Kind) >= 4) return;
  // At a corner: the mean of the directions on both sides.
  const TGpsElement next = span.End;
  // The corner is recognised only at the span's far end and by exact equality, so the caller has
  // to pass the record's own coordinates.
  if (x != next.X || y != next.Y || to == last) return;
  const TGpsElement after = WalkRead(to + dir);
  if (std::fabs(after.X - next.X) <= 1e-6 && std::fabs(after.Y - next.Y) <= 1e-6) return;
  double other[3];
  Gm3SpanTangent(SpanAt(to, to + dir), next, x, y, other);
  // Directions (1,0) and (0,1) average to (0.71,0.71). Exactly opposite ones sum to zero, and the
  // first side is kept.
  const double sx = direction[0] + other[0], sy = direction[1] + other[1], l = std::hypot(sx, sy);
  if (l > 0) direction[0] = sx / l, direction[1] = sy / l;
}

// The line's a and b must form a unit normal, because t is compared with the radius as a distance.
// On a straight span no progress is remembered: calling again with the same element returns the
// same crossing, so the caller has to step on.
bool Gm3CurveLineCrossing(int32_t upper, int32_t& e, double& outX, double& outY, double a, double b, double c) {
  const int dir = Gm3.WalkDirection < 0 ? -1 : 1;
  Gm3.CrossEndReached = false;
  for (;;) {
    const TSpan span = SpanAt(e, e + dir);
    const TGpsElement start = WalkRead(e);
    const TGpsElement& s = span.Shape;
    const int kind = std::abs(s.Kind);
    if (kind == 3) {
      // Entering another arc restarts its angle count. A fresh search on the same arc must change
      // CrossArc first, or it resumes behind the last crossing found.
      if (Gm3.CrossArc != e) {
        Gm3.CrossArc = e;
        Gm3.CrossLastAngle = -1.0;  // a crossing at the arc's very start counts
        const bool full = std::fabs(span.End.X - start.X) + std::fabs(span.End.Y - start.Y) < 1e-4;
        Gm3.CrossEndAngle = full ? kWalkTwoPi : Gm3ArcPointAngle({s.Kind, 0, start.X, start.Y, s.P1, s.P2, s.P3},
                                                             span.End.X, span.End.Y);
      }
      const double r = std::fabs(s.P3), t = a * s.P1 + b * s.P2 + c;
      if (std::fabs(t) - r <= 1e-4) {
        // With radius 5 and t = 3 the crossings lie 4 either side of the foot. A line touching the
        // arc, or missing it by up to 1e-4, gets h = 0, which also avoids the root of a negative
        // number.
        const double h = std::fabs(t) - r > -1e-9 ? 0 : std::sqrt(r * r - t * t);
        const plane::TLine<double> line{a, b, c};
        const plane::TPoint<double> foot = plane::FootOf(line, {s.P1, s.P2}, t);
        const plane::TPoint<double> second = plane::ChordPoint(line, foot, -h), first = plane::ChordPoint(line, foot, h);
        const double cand[2][2] = {{second.x, second.y}, {first.x, first.y}};
        const TGpsElement arc{s.Kind, 0, start.X, start.Y, s.P1, s.P2, s.P3};
        double best = 1e300;
        int found = -1;
        for (int k = 0; k < 2; ++k) {
          double ang = Gm3ArcPointAngle(arc, cand[k][0], cand[k][1]);
          // The start of a full circle is also its end: late in the turn, angle 0 is read as 2 pi
          // so that it still lies ahead.
          if (ang == 0 && Gm3.CrossLastAngle > 3 * std::numbers::pi / 2) ang = kWalkTwoPi;
          if (std::fabs(ang - Gm3.CrossEndAngle) < 1e-4) ang = Gm3.CrossEndAngle;
          // Takes the nearest crossing beyond the last one. With candidates at 1 and 2 on an arc
          // ending at 3, successive calls give 1, then 2, then go on to the next span.
          if (ang > Gm3.CrossLastAngle + 1e-9 && ang <= Gm3.CrossEndAngle && ang < best) best = ang, found = k;
        }
        if (found >= 0) {
          Gm3.CrossLastAngle = best;
          outX = cand[found][0];
          outY = cand[found][1];
          return true;
        }
      }
    } else if (kind == 2 || kind >= 4) {
      const double f1 = a * start.X + b * start.Y + c, f2 = a * span.End.X + b * span.End.Y + c;
      if (f1 * f2 <= 1e-4) {
        // The distances to the line divide the span: values -1 and 3 put the crossing a quarter of
        // the way along. A span lying on the line gives its start.
        const double k = std::fabs(f1) + std::fabs(f2) > 0 ? std::fabs(f1) / (std::fabs(f1) + std::fabs(f2)) : 0;
        outX = start.X + k * (span.End.X - start.X);
        outY = start.Y + k * (span.End.Y - start.Y);
        return true;
      }
    }
    if (e + dir == upper || (dir > 0 ? e + dir > upper : e + dir < upper)) {
      Gm3.CrossEndReached = true;
      Gm3.WalkNothingFound = true;
      return false;
    }
    e += dir;
  }
}

void Gm3LawValueAt(uint16_t law, double& value, uint8_t& constant, double x) {
  constant = 1;
  TGm3Law l{};
  Gm3GetObject(gm3kind::Law, law, &l);
  if (l.Defined == 0) {
    value = 0;
    return;
  }
  if (l.Constant) {
    value = l.Value;
    return;
  }
  constant = 0;
  const int32_t first = l.Run.First, last = l.Run.Last;
  const TGpsElement f = WalkRead(first), g = WalkRead(last);
  // Maps x onto the run's own abscissa: 0.25 on a run from 0 to 10 reads at 2.5. From 1 upwards it
  // stays just short of the end, so the last span still holds it.
  const double X = x < 0 ? f.X : (x >= 1 ? g.X - 1e-9 : f.X + x * (g.X - f.X));
  value = f.Y;
  for (int32_t i = first; i < last; ++i) {
    const TGpsElement s = WalkRead(i), n = WalkRead(i + 1);
    const double sx = s.X, nx = n.X;  // packed fields: no references into them
    if (X < std::min(sx, nx) || X > std::max(sx, nx)) continue;
    if (std::abs(s.Kind) == 3) {
      const double r = s.P3, q = std::sqrt(std::max(0.0, r * r - (X - s.P1) * (X - s.P1)));
      // Walked left to right, a counter-clockwise arc is the lower half of its circle and a
      // clockwise one the upper.
      value = s.Kind > 0 ? s.P2 - q : s.P2 + q;
    } else {
      const double w = n.X - s.X;
      value = w == 0 ? s.Y : s.Y + (X - s.X) / w * (n.Y - s.Y);
    }
    return;
  }
}

}  // namespace kv
