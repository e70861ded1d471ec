/*
 * Breaks contours of element records into points and measures their area and length.
 * TKgmContourWalker gives out the start of each element and hands arcs to TKgmArcWalker, which
 * divides them by the global tolerance settings. TKgmContourTracer divides arcs by the tolerance
 * given to its Init and also keeps a direction for each point. The walkers need Init first and are
 * then stepped until Done; the area and length functions read the records themselves.
 */
#include "geometry/solids/model/contour_walkers.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "core/real48.h"
#include "geometry/solids/model/solid_store.h"

namespace kv {
namespace {

constexpr double kPi = std::numbers::pi;

// Direction from the centre to the point, in 0..2pi.
double Direction(double x, double y, double cx, double cy) {
  double a = std::atan2(y - cy, x - cx);
  if (a < 0) a += 2 * kPi;
  return a;
}

}  // namespace

// Agrees with the arccosine for x from 0 to 1, the range the tolerance quotients fall in; 0 is
// taken apart because the formula divides by x.
double KgmArcCos(double x) { return x == 0 ? kPi / 2 : std::atan(std::sqrt(1 - x * x) / x); }

void KgmSetRelativeTolerance(std::optional<double> percent) {
  KgmAbsoluteTolerance = false;
  // Without an operand only the mode changes, and the segment count set earlier stays in force.
  if (!percent) return;
  double v = *percent;
  if (v < 0.01) {
    KgmCircleSegments = 20;
    return;
  }
  v = std::min(v, 7.18);
  KgmCircleSegments = static_cast<int32_t>(std::trunc(kPi / KgmArcCos((1 - v / 100) / (1 + v / 100)))) + 1;
}

void KgmSetAbsoluteTolerance(std::optional<double> chord) {
  KgmAbsoluteTolerance = true;
  if (chord) KgmChordTolerance = std::max(*chord, 0.01);
}

void TKgmArcWalker::Init(double r, double endX, double endY, double startX, double startY, double cx, double cy) {
  Done = false;
  CX = cx, CY = cy;
  const double start = Direction(startX, startY, cx, cy);
  EndAngle = Direction(endX, endY, cx, cy);
  const double direction = r > 0 ? 1 : -1;
  Sweep = r > 0 ? EndAngle - start : start - EndAngle;
  // An arc passing angle 0 comes out negative and gains a full turn: from 350 to 10 degrees with
  // positive r, -340 becomes 20. Coinciding ends give a whole circle.
  if (Sweep <= 1e-6) Sweep += 2 * kPi;
  Radius = std::fabs(r);
  double base;
  if (KgmAbsoluteTolerance) {
    const double t = KgmChordTolerance;
    // pi/3 as the builders have always stored it, a little above the exact value: a circle
    // then takes 6 steps, not 7.
    const double angle = t + 0.01 >= Radius ? std::nextafter(kPi / 3, 2.0) : KgmArcCos((Radius - t) / (Radius + t));
    // With radius 10 and chord 1, the quotient 9 / 11 gives about 0.613 radians; a full turn holds
    // 10.26 of these, so the base is 1/11 of a turn.
    const double n = std::trunc(2 * kPi / angle) + 1;
    base = 2 * kPi / n;
  } else {
    base = 2 * kPi / KgmCircleSegments;
  }
  // The sweep is split into Count + 1 equal steps, none longer than the base: 100 degrees at a
  // base of 18 gives Count 5 and six steps of 16.7 degrees.
  Count = static_cast<int32_t>(std::trunc(Sweep / base));
  Step = direction * Sweep / (Count + 1);
  Index = 1;
  Angle = start;
}

bool TKgmArcWalker::Next(double& x, double& y) {
  Angle += Step;
  x = std::cos(Angle) * Radius + CX;
  y = std::sin(Angle) * Radius + CY;
  ++Index;
  // With Count 5 the fifth call sets Done, so five inner points are given and the arc's end point
  // is not among them.
  Done = Count < Index;
  return Done;
}

void TKgmContourWalker::Init(int32_t first, int32_t last) {
  First = first, Last = last;
  Done = !GpsReadElement(Current, first);
  NextIndex = first + 1;
  // Marks that no arc is under way, so the first Step takes an element.
  Arc.Done = true;
}

bool TKgmContourWalker::Step(double& x, double& y, bool& onArc) {
  if (!Arc.Done) {
    Arc.Next(x, y);
    onArc = true;
    Done = Arc.Done && Last < NextIndex;
    return Done;
  }
  const int kind = std::abs(Current.Kind);
  if (kind != 2 && kind != 3) {
    Done = true;
    return Done;
  }
  // When no further record can be read, the current one stands in for it; an arc then has equal
  // ends and becomes a full circle.
  if (!GpsReadElement(Following, NextIndex)) Following = Current;
  if (kind == 3) Arc.Init(Current.P3, Following.X, Following.Y, Current.X, Current.Y, Current.P1, Current.P2);
  x = Current.X, y = Current.Y;
  onArc = false;
  ++NextIndex;
  // Only a line can finish the walk here. An arc still has points to give, and the branch at the
  // top sets Done with the last of them.
  if (kind == 2) Done = Last < NextIndex;
  Current = Following;
  return Done;
}

void TKgmContourTracer::Init(int32_t first, int32_t last, double tolerance) {
  Length = 0;
  // Init turns measuring off, so a caller that wants Length must set MeasureLength after it.
  MeasureLength = false;
  First = first, Last = last, Tolerance = tolerance;
  Index = first;
  Done = last < first + 1 || !GpsReadElement(Current, first) || !GpsReadElement(Following, first + 1);
  if (Done) return;
  TakeElementStart();
}

void TKgmContourTracer::TakeElementStart() {
  X = Current.X, Y = Current.Y;
  const int kind = std::abs(Current.Kind);
  if (kind == 2) {
    const double sign = Current.Kind < 0 ? -1 : 1;
    DX = sign * Current.P1, DY = sign * Current.P2;
  } else if (kind == 3 && Current.P3 != 0) {
    // On an arc this is the unit vector from the centre, turned inwards when the radius is
    // negative, so centre + P3 * (DX, DY) gives the point for either sign.
    DX = (Current.X - Current.P1) / Current.P3, DY = (Current.Y - Current.P2) / Current.P3;
  } else {
    Done = true;
  }
  NewElement = true;
}

void TKgmContourTracer::NextElement() {
  Current = Following;
  ++Index;
  Done = Index >= Last || !GpsReadElement(Following, Index + 1);
  if (Index >= Last) {
    // The end record: its point is where the walk stops.
    X = Current.X, Y = Current.Y;
    return;
  }
  if (!Done) TakeElementStart();
}

void TKgmContourTracer::Step() {
  if (Done) return;
  const int kind = std::abs(Current.Kind);
  if (kind == 2) {
    if (MeasureLength) Length += std::hypot(Following.X - Current.X, Following.Y - Current.Y);
    NextElement();
    return;
  }
  if (kind != 3) {
    Done = true;
    return;
  }
  const double r = Current.P3, cx = Current.P1, cy = Current.P2;
  if (NewElement) {
    NewElement = false;
    StartAngle = Direction(Current.X, Current.Y, cx, cy);
    const double end = Direction(Following.X, Following.Y, cx, cy);
    // The step is the angle whose chord departs from the arc by Tolerance. For radius 10 and
    // tolerance 0.1 it is 2 * acos(0.99) = 0.283, so a quarter circle gets StepCount 5 and six
    // steps of 0.262.
    double step = std::fabs(r) > Tolerance ? 2 * std::acos(1 - Tolerance / std::fabs(r)) : 1.0;
    double sweep = end - StartAngle;
    Reversed = r < 0;
    if (Reversed) step = -step, sweep = StartAngle - end;
    if (sweep <= 1e-7) sweep += 2 * kPi;
    StepCount = static_cast<int32_t>(std::trunc(std::fabs(sweep / step)));
    StepAngle = (Reversed ? -sweep : sweep) / (StepCount + 1);
    StepLength = std::fabs(r * StepAngle);
    StepsDone = 0;
    Angle = StartAngle;
  }
  if (MeasureLength) Length += StepLength;
  Angle += StepAngle;
  // The last step takes its point from the next record instead of from the summed angle, so
  // rounding does not carry over into the next element.
  if (++StepsDone > StepCount) {
    NextElement();
    return;
  }
  const double sign = Reversed ? -1 : 1;
  DX = sign * std::cos(Angle), DY = sign * std::sin(Angle);
  X = cx + r * DX, Y = cy + r * DY;
}

double KgmContourArea(int32_t first, int32_t last) {
  if (last < first) return 0;
  // The records read in one run; a buffer kept between calls, as regions ask of many contours.
  static thread_local std::vector<TGpsElement> records;
  records.resize(static_cast<size_t>(int64_t{last} - first + 1));
  const int32_t read = GpsReadElements(records.data(), first, static_cast<int32_t>(records.size()));
  if (read < 1) return 0;
  // Coordinates are taken relative to the first point, which keeps the products small, and the
  // rounding loss with them, for a contour far from the origin.
  const TGpsElement origin = records[0];
  double sum = 0;
  for (int32_t i = 0; i + 1 < read; ++i) {
    const TGpsElement e = records[static_cast<size_t>(i)], next = records[static_cast<size_t>(i) + 1];
    const double x1 = e.X - origin.X, y1 = e.Y - origin.Y, x2 = next.X - origin.X, y2 = next.Y - origin.Y;
    double term = 0;
    if (std::abs(e.Kind) == 3) {
      const double cx = e.P1 - origin.X, cy = e.P2 - origin.Y, r = e.P3;
      double a = Direction(x1, y1, cx, cy), b = Direction(x2, y2, cx, cy);
      // The angles are unwrapped so that the sweep follows the sign of Kind; equal angles leave 0,
      // which is then read as a full turn.
      if (e.Kind > 0 && b < a) a -= 2 * kPi;
      if (e.Kind < 0 && b > a) b -= 2 * kPi;
      double sweep = b - a;
      if (sweep == 0) sweep = 2 * kPi;
      // The sector's area carries the sign of r, and the second part accounts for the centre's
      // position. A full circle of radius 2 gives 2 * (2 pi * 2) / 2 = 4 pi, with the second part
      // 0.
      term = r * std::fabs(sweep * r) / 2 + ((y2 - y1) * cx - (x2 - x1) * cy) / 2;
    } else {
      term = (x1 * y2 - x2 * y1) / 2;
    }
    // The sum is rounded to a 6-byte real after each element, so the order of the elements can
    // affect the last digits.
    sum = Through48(sum + term);
  }
  return sum;
}

double KgmContourLength(int32_t first, int32_t last) {
  double length = 0;
  TGpsElement e, next;
  for (int32_t i = first; i < last; ++i) {
    if (!GpsReadElement(e, i) || !GpsReadElement(next, i + 1)) break;
    if (std::abs(e.Kind) == 2) {
      length += std::hypot(next.X - e.X, next.Y - e.Y);
    } else if (std::abs(e.Kind) == 3) {
      double a = Direction(e.X, e.Y, e.P1, e.P2), b = Direction(next.X, next.Y, e.P1, e.P2);
      // Equality is included here, so an arc with coinciding ends counts as a full circle. From
      // 350 to 10 degrees, a becomes -10 and the sweep is 20.
      if (e.Kind > 0 && b <= a) a -= 2 * kPi;
      if (e.Kind < 0 && b >= a) b -= 2 * kPi;
      length += std::fabs(b - a) * std::fabs(e.P3);
    }
  }
  return length;
}

}  // namespace kv
