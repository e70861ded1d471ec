/*
 * Measures contours and finds points on them: nearest points, crossings, positions by arc length,
 * lengths and tangents. The queries resolve their contour through Geo2dContourOf, walk it as pairs
 * of neighbouring records (an element and the record that ends it), and exchange arguments,
 * results and errors through Geo2dCoreBlock. Element numbers count from 1. The crossing queries
 * gather points in a CrossingList and hand it to DeliverCrossing; the length queries first turn a
 * point into an element and a distance along it with Geo2dPlaceOnContour. Some queries overwrite
 * their own input slots, so callers must save what they still need.
 */
#include "cad/base/geo2d_contour_query.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_primitives.h"
#include "core/plane_geometry.h"

namespace kv::cad {
namespace {

constexpr double kQueryTol = 1e-5;

bool IsQueriedLine(const TGeo2dContourElem& e) { return std::abs(e.Kind) == kGeo2dLineElem; }
bool IsQueriedArc(const TGeo2dContourElem& e) { return std::abs(e.Kind) == kGeo2dArcElem; }
int ArcDir(const TGeo2dContourElem& e) { return e.Kind > 0 ? 1 : -1; }

bool NearQueried(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kQueryTol && std::fabs(y1 - y2) <= kQueryTol;
}

// The centre and radius are not passed on, so callers must make sure that the point is on the
// circle.
bool OnArcElement(const TGeo2dContourElem& e, const TGeo2dContourElem& next, double x, double y) {
  return Geo2dOnArc(ArcDir(e), e.X, e.Y, next.X, next.Y, x, y);
}

// Crossing points in the order found; a point next to one already there is not added again
// (the last one only, or any with `anyDuplicate`). Past the bound: error 26.
class CrossingList {
 public:
  explicit CrossingList(bool anyDuplicate) : any_(anyDuplicate) {}
  void Add(double x, double y) {
    if (full_) return;
    if (!xs_.empty()) {
      if (any_) {
        for (size_t i = 0; i < xs_.size(); ++i)
          if (NearQueried(xs_[i], ys_[i], x, y)) return;
      } else if (NearQueried(xs_.back(), ys_.back(), x, y)) {
        return;
      }
    }
    // Reached only by a point that is not a duplicate, so a list filled exactly to the bound is
    // still valid.
    if (xs_.size() >= kGeo2dMaxCrossings) {
      full_ = true;
      return;
    }
    xs_.push_back(x);
    ys_.push_back(y);
  }
  bool Full() const { return full_; }
  int Count() const { return static_cast<int>(xs_.size()); }
  double X(int i) const { return xs_[i]; }
  double Y(int i) const { return ys_[i]; }
  // Sorted on a key per point.
  template <typename Key>
  void SortBy(Key key) {
    // Sorts indices instead of the points, which keeps the two coordinate arrays in step. Points
    // with equal keys stay in the order found.
    std::vector<int> order(xs_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return key(xs_[a], ys_[a]) < key(xs_[b], ys_[b]); });
    std::vector<double> x(order.size()), y(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
      x[i] = xs_[order[i]];
      y[i] = ys_[order[i]];
    }
    xs_.swap(x);
    ys_.swap(y);
  }

 private:
  bool any_;
  bool full_ = false;
  std::vector<double> xs_, ys_;
};

// The count into N2 for class 11, else the N1-th point into RX, RY.
void DeliverCrossing(const CrossingList& list) {
  // Expects N1 of at least 1, since it is used as the index N1 - 1; the crossing queries reject
  // smaller values beforehand, even when only the count is wanted. A count of zero is a result,
  // not an error.
  auto& b = Geo2dCoreBlock;
  if (list.Full()) {
    b.Error = kGeo2dFewCrossings;
    b.N[1] = list.Count();
    return;
  }
  if (b.Class == kGeo2dN) {
    b.N[1] = list.Count();
    return;
  }
  if (b.N[0] > list.Count()) {
    b.Error = kGeo2dFewCrossings;
    return;
  }
  b.RX = list.X(b.N[0] - 1);
  b.RY = list.Y(b.N[0] - 1);
  b.RV = 0;
}

// True for the same line in either direction: (0, 1, -2) and (0, -1, 2) are both y = 2. The three
// signs must flip together.
bool SameCoefficients(const TGeo2dContourElem& e, const double* l) {
  return (std::fabs(e.A - l[0]) < kQueryTol && std::fabs(e.B - l[1]) < kQueryTol && std::fabs(e.C - l[2]) < kQueryTol) ||
         (std::fabs(e.A + l[0]) < kQueryTol && std::fabs(e.B + l[1]) < kQueryTol && std::fabs(e.C + l[2]) < kQueryTol);
}

// A line with normal (A, B) to its left runs along (B, -A). This is true when that direction
// points to smaller x, or, for a vertical line, to smaller y.
bool NotCanonical(const double* l) {
  return l[1] < -kQueryTol || (std::fabs(l[1]) <= kQueryTol && l[0] > 0);
}

// Sweep of an arc element from its start to (x, y) in its own sense, in [0, 2pi).
double SweepTo(const TGeo2dContourElem& e, double x, double y) {
  const double a0 = std::atan2(e.Y - e.B, e.X - e.A);
  const double a1 = std::atan2(y - e.B, x - e.A);
  // A positive kind runs counterclockwise. From 90 degrees to 0 the difference is -90, which
  // becomes 270 counterclockwise, while a negative kind gives 90. The start itself gives 0, and so
  // does the end of a full circle.
  double s = e.Kind > 0 ? a1 - a0 : a0 - a1;
  while (s < 0) s += 2 * std::numbers::pi;
  while (s >= 2 * std::numbers::pi) s -= 2 * std::numbers::pi;
  return s;
}

// The arc points where the tangent runs along direction (ux, uy): the extremes across it.
void QueriedArcExtremes(const TGeo2dContourElem& e, double ux, double uy, double* xs, double* ys) {
  // (ux, uy) must have unit length. For direction (1, 0) the points are the top (A, B + r) and the
  // bottom (A, B - r); both belong to the full circle, so the caller checks which of them are on
  // the arc.
  const double r = std::fabs(e.C);
  xs[0] = e.A - uy * r;
  ys[0] = e.B + ux * r;
  xs[1] = e.A + uy * r;
  ys[1] = e.B - ux * r;
}

// The least or greatest of -s*(x - px) + c*(y - py) over the contour's points, with the point.
struct Extreme {
  double value;
  double x, y;
};

Extreme ContourExtreme(const Geo2dContourRef& c, double cosA, double sinA, double px, double py,
                       bool greatest) {
  Extreme best{greatest ? -1e308 : 1e308, px, py};
  auto consider = [&](double x, double y) {
    // Signed distance of the point from the line through P at the given angle, positive on its
    // left. The comparison is strict, so the first of several equal points is kept.
    const double v = -sinA * (x - px) + cosA * (y - py);
    if (greatest ? v > best.value : v < best.value) best = {v, x, y};
  };
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t r = c.First; r < c.Last; ++r) {
    const TGeo2dContourElem next = Geo2dGetRecord(r + 1);
    consider(e.X, e.Y);
    if (IsQueriedArc(e)) {
      double xs[2], ys[2];
      QueriedArcExtremes(e, cosA, sinA, xs, ys);
      for (int i = 0; i < 2; ++i)
        if (OnArcElement(e, next, xs[i], ys[i])) consider(xs[i], ys[i]);
    }
    e = next;
  }
  // The loop visits only element starts; e now holds the last record, the contour's end.
  consider(e.X, e.Y);
  return best;
}

}  // namespace

void Geo2dNearestOnContour() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const double px = b.X[0], py = b.Y[0];
  double greatest = 0, least = 1e308;
  auto consider = [&](double x, double y, int32_t element) {
    double d = std::hypot(x - px, y - py);
    // A point on the contour reports exactly 0. As d < least is strict, a vertex shared by two
    // elements is credited to the earlier one.
    if (d < kQueryTol) d = 0;
    greatest = std::max(greatest, d);
    if (d < least) {
      least = d;
      b.X[1] = x;
      b.Y[1] = y;
      b.N[0] = element;
    }
  };
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t k = 1; k <= c.Elements(); ++k) {
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    consider(e.X, e.Y, k);
    if (IsQueriedLine(e)) {
      // The foot of the perpendicular, multiplied out using A*A + B*B = 1. For y = 2, stored as
      // (0, 1, -2), and P = (5, 6) it gives (5, 2).
      const double fx = e.B * e.B * px - e.A * e.B * py - e.A * e.C;
      const double fy = e.A * e.A * py - e.A * e.B * px - e.B * e.C;
      if (Geo2dInSpan(e.X, e.Y, next.X, next.Y, fx, fy)) consider(fx, fy, k);
    } else if (IsQueriedArc(e)) {
      const double dx = px - e.A, dy = py - e.B;
      const double len = std::hypot(dx, dy);
      // From the centre all points of the arc are equally far, so the end points already
      // considered are enough, and the division by len is avoided.
      if (len > kQueryTol) {
        const double r = std::fabs(e.C);
        // The near point of the circle and the one opposite, which is needed for the greatest
        // distance.
        for (int s : {1, -1}) {
          const double x = e.A + s * r * dx / len, y = e.B + s * r * dy / len;
          if (OnArcElement(e, next, x, y)) consider(x, y, k);
        }
      }
    }
    e = next;
  }
  consider(e.X, e.Y, c.Elements());
  // The sign of K1 selects only the distance returned; X2, Y2 and N1 describe the nearest point in
  // both cases.
  b.RV = b.K[0][0] < 0 ? least : greatest;
}

void Geo2dContourLineCrossings() {
  auto& b = Geo2dCoreBlock;
  if (b.N[0] <= 0) {
    b.Error = kGeo2dFewCrossings;
    return;
  }
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const double* l = b.L[0];
  // A crossing at a vertex is found by both neighbouring elements and dropped the second time.
  // Only the last point is compared, so a contour that comes back to the same place later counts
  // again.
  CrossingList list(false);
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t k = 1; k <= c.Elements() && !list.Full(); ++k) {
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    if (IsQueriedLine(e)) {
      // An element lying on the line has no single crossing. Its start is listed, while its end is
      // left to the following element, unless there is none.
      if (SameCoefficients(e, l)) {
        list.Add(e.X, e.Y);
        if (k == c.Elements()) list.Add(next.X, next.Y);
      } else {
        const double el[3] = {e.A, e.B, e.C};
        double x, y;
        if (Geo2dCrossLinesAt(el, l, x, y) == 0 && Geo2dInSpan(e.X, e.Y, next.X, next.Y, x, y))
          list.Add(x, y);
      }
    } else if (IsQueriedArc(e)) {
      for (int side : {1, -1}) {
        double x, y;
        if (Geo2dCrossLineCircleAt(l, e.A, e.B, e.C, side, x, y) == 0 && OnArcElement(e, next, x, y))
          list.Add(x, y);
      }
    }
    e = next;
  }
  // The N1-th point is counted along the line's own direction and not along the contour; a mere
  // count needs no order.
  if (b.Class != kGeo2dN && list.Count() > 1) {
    const bool byY = std::fabs(l[1]) < kQueryTol;
    // For (0, -1, 2), the line y = 2 run towards smaller x, crossings at x = 1 and x = 7 get the
    // keys -1 and -7, so x = 7 comes first.
    const double s = NotCanonical(l) ? -1 : 1;
    list.SortBy([&](double x, double y) { return s * (byY ? y : x); });
  }
  DeliverCrossing(list);
}

void Geo2dContourCircleCrossings() {
  auto& b = Geo2dCoreBlock;
  if (b.N[0] <= 0) {
    b.Error = kGeo2dFewCrossings;
    return;
  }
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const double cx = b.X[0], cy = b.Y[0], cr = b.R[0];
  CrossingList list(false);
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t k = 1; k <= c.Elements() && !list.Full(); ++k) {
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    if (IsQueriedLine(e)) {
      const double el[3] = {e.A, e.B, e.C};
      for (int side : {1, -1}) {
        double x, y;
        if (Geo2dCrossLineCircleAt(el, cx, cy, cr, side, x, y) == 0 &&
            Geo2dInSpan(e.X, e.Y, next.X, next.Y, x, y))
          list.Add(x, y);
      }
    } else if (IsQueriedArc(e)) {
      // An arc on the given circle itself, whatever the signs of the radii, is treated like an
      // element lying on a line: its start, and its end only for the last element.
      if (NearQueried(e.A, e.B, cx, cy) && std::fabs(std::fabs(e.C) - std::fabs(cr)) < kQueryTol) {
        list.Add(e.X, e.Y);
        if (k == c.Elements()) list.Add(next.X, next.Y);
      } else {
        for (int side : {1, -1}) {
          double x, y;
          if (Geo2dCrossCirclesAt(e.A, e.B, e.C, cx, cy, cr, side, x, y) == 0 &&
              OnArcElement(e, next, x, y))
            list.Add(x, y);
        }
      }
    }
    e = next;
  }
  // The points are not sorted here: N1 counts in contour order, and within one element side 1
  // comes before side -1.
  DeliverCrossing(list);
}

void Geo2dContourCrossings() {
  auto& b = Geo2dCoreBlock;
  if (b.N[0] <= 0) {
    b.Error = kGeo2dFewCrossings;
    return;
  }
  Geo2dContourRef c1, c2;
  if (!Geo2dContourOf(0, c1) || !Geo2dContourOf(1, c2)) return;
  // Where vertices of both contours meet, several element pairs find the same point, and not one
  // after the other, so new points are compared with the whole list.
  CrossingList list(true);
  auto inSpan = [](const TGeo2dContourElem& e, const TGeo2dContourElem& n, double x, double y) {
    return Geo2dInSpan(e.X, e.Y, n.X, n.Y, x, y);
  };
  // A point of `p` on element q (a segment span or an arc).
  auto onElement = [&](const TGeo2dContourElem& q, const TGeo2dContourElem& qn, double x, double y) {
    return IsQueriedLine(q) ? inSpan(q, qn, x, y) : OnArcElement(q, qn, x, y);
  };
  auto endPointsOn = [&](const TGeo2dContourElem& p, const TGeo2dContourElem& pn,
                         const TGeo2dContourElem& q, const TGeo2dContourElem& qn) {
    if (onElement(q, qn, p.X, p.Y)) list.Add(p.X, p.Y);
    if (onElement(q, qn, pn.X, pn.Y)) list.Add(pn.X, pn.Y);
  };
  // The second contour forms the outer loop, so the points are numbered along it first and along
  // the first contour within each of its elements.
  TGeo2dContourElem e2 = c2.StartRecord();
  for (int32_t k2 = 1; k2 <= c2.Elements() && !list.Full(); ++k2) {
    const TGeo2dContourElem n2 = Geo2dGetRecord(c2.First + k2);
    TGeo2dContourElem e1 = c1.StartRecord();
    for (int32_t k1 = 1; k1 <= c1.Elements() && !list.Full(); ++k1) {
      const TGeo2dContourElem n1 = Geo2dGetRecord(c1.First + k1);
      if (IsQueriedLine(e1) && IsQueriedLine(e2)) {
        const double l1[3] = {e1.A, e1.B, e1.C}, l2[3] = {e2.A, e2.B, e2.C};
        // Overlapping elements contribute those end points of either that lie on the other.
        // Segments from x = 0 to 10 and from 4 to 15 on y = 0 give (10, 0) and then (4, 0).
        if (SameCoefficients(e1, l2)) {
          endPointsOn(e1, n1, e2, n2);
          endPointsOn(e2, n2, e1, n1);
        } else {
          double x, y;
          if (Geo2dCrossLinesAt(l1, l2, x, y) == 0 && inSpan(e1, n1, x, y) && inSpan(e2, n2, x, y))
            list.Add(x, y);
        }
      } else if (IsQueriedLine(e1) != IsQueriedLine(e2) && (IsQueriedArc(e1) || IsQueriedArc(e2))) {
        // Each element must be paired with the end record from its own contour, so all four
        // choices depend on the same condition.
        const TGeo2dContourElem& ln = IsQueriedLine(e1) ? e1 : e2;
        const TGeo2dContourElem& lnn = IsQueriedLine(e1) ? n1 : n2;
        const TGeo2dContourElem& arc = IsQueriedLine(e1) ? e2 : e1;
        const TGeo2dContourElem& arcn = IsQueriedLine(e1) ? n2 : n1;
        const double l[3] = {ln.A, ln.B, ln.C};
        for (int side : {1, -1}) {
          double x, y;
          if (Geo2dCrossLineCircleAt(l, arc.A, arc.B, arc.C, side, x, y) == 0 &&
              inSpan(ln, lnn, x, y) && OnArcElement(arc, arcn, x, y))
            list.Add(x, y);
        }
      } else if (IsQueriedArc(e1) && IsQueriedArc(e2)) {
        // Two arcs on one circle can share a whole stretch, so their end points are tested as for
        // overlapping segments.
        if (NearQueried(e1.A, e1.B, e2.A, e2.B) && std::fabs(std::fabs(e1.C) - std::fabs(e2.C)) < kQueryTol) {
          endPointsOn(e1, n1, e2, n2);
          endPointsOn(e2, n2, e1, n1);
        } else {
          for (int side : {1, -1}) {
            double x, y;
            if (Geo2dCrossCirclesAt(e1.A, e1.B, e1.C, e2.A, e2.B, e2.C, side, x, y) == 0 &&
                OnArcElement(e1, n1, x, y) && OnArcElement(e2, n2, x, y))
              list.Add(x, y);
          }
        }
      }
      e1 = n1;
    }
    e2 = n2;
  }
  DeliverCrossing(list);
}

// Returns the first match, so a vertex between two elements belongs to the earlier one; 0 means
// that the point is not on the contour.
int32_t Geo2dElementOfPoint(const Geo2dContourRef& c, double x, double y) {
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t k = 1; k <= c.Elements(); ++k) {
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    if (IsQueriedLine(e)) {
      if (std::fabs(e.A * x + e.B * y + e.C) < kQueryTol && Geo2dInSpan(e.X, e.Y, next.X, next.Y, x, y))
        return k;
    } else if (IsQueriedArc(e)) {
      if (std::fabs(std::hypot(x - e.A, y - e.B) - std::fabs(e.C)) < kQueryTol &&
          OnArcElement(e, next, x, y))
        return k;
    }
    e = next;
  }
  // Catches a point within the tolerance of the contour's end that the tests of the single
  // elements missed.
  return c.Elements() > 0 && NearQueried(e.X, e.Y, x, y) ? c.Elements() : 0;
}

double Geo2dLengthToPoint(const TGeo2dContourElem& e, const TGeo2dContourElem&, double x, double y) {
  // The point must be on the element. On an arc, one lying just behind the start measures almost a
  // full circle, not a small negative length.
  if (IsQueriedArc(e)) return std::fabs(e.C) * SweepTo(e, x, y);
  return std::hypot(x - e.X, y - e.Y);
}

void Geo2dPointAtLength(const TGeo2dContourElem& e, const TGeo2dContourElem& next, double s,
                        double& x, double& y) {
  if (IsQueriedArc(e)) {
    const double r = std::fabs(e.C);
    // Arc length over radius is the angle turned. With centre (0, 0), start (5, 0), a positive
    // kind and s = 2.5 pi, that is a quarter turn and ends at (0, 5).
    const double a = std::atan2(e.Y - e.B, e.X - e.A) + ArcDir(e) * s / r;
    double cs, sn;
    Geo2dAxisSinCos(a, cs, sn);
    x = e.A + r * cs;
    y = e.B + r * sn;
    return;
  }
  const double len = std::hypot(next.X - e.X, next.Y - e.Y);
  // A line without length yields its start. s is not limited, so a value beyond the length
  // continues past the end.
  const double t = len > 0 ? s / len : 0;
  x = e.X + t * (next.X - e.X);
  y = e.Y + t * (next.Y - e.Y);
}

bool Geo2dPlaceOnContour(const Geo2dContourRef& c, double x, double y, Geo2dContourPlace& p) {
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t k = 1; k <= c.Elements(); ++k) {
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    bool on = false;
    if (IsQueriedLine(e)) {
      // The range is tested on the axis along which the segment is longer; on a horizontal segment
      // the y range would have no width to test against.
      const bool alongX = std::fabs(next.X - e.X) >= std::fabs(next.Y - e.Y);
      on = std::fabs(e.A * x + e.B * y + e.C) <= kQueryTol &&
           (alongX ? GpsBetweenE5(e.X, next.X, x) : GpsBetweenE5(e.Y, next.Y, y));
    } else if (IsQueriedArc(e)) {
      const double dx = x - e.A, dy = y - e.B;
      // The tolerance applies to squared distances, so the deviation allowed is about 1e-7 / (2r):
      // for radius 10 some 5e-9.
      on = std::fabs(dx * dx + dy * dy - e.C * e.C) < 1e-7 && OnArcElement(e, next, x, y);
    }
    if (on) {
      p.Element = k;
      p.Along = Geo2dLengthToPoint(e, next, x, y);
      return true;
    }
    e = next;
  }
  return false;
}

namespace {

// The point at `s` along the contour from element k at `along` into (x, y); false past the end.
bool WalkAlong(const Geo2dContourRef& c, int32_t k, double along, double s, double& x, double& y) {
  for (; k <= c.Elements(); ++k) {
    const TGeo2dContourElem e = c.Element(k);
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    // What is left of this element behind the current position. With lengths 10 and 5, starting 4
    // along the first and going 8, the rest is 6, and the remaining 2 are taken from the start of
    // the second.
    const double rest = Geo2dElementLength(e, next) - along;
    if (s <= rest + kQueryTol) {
      // Close to the end of the element the stored vertex is returned exactly, instead of a point
      // computed with rounding.
      if (std::fabs(s - rest) <= kQueryTol) {
        x = next.X;
        y = next.Y;
      } else {
        Geo2dPointAtLength(e, next, along + s, x, y);
      }
      return true;
    }
    s -= rest;
    along = 0;
  }
  return false;
}

double LengthUpTo(const Geo2dContourRef& c, const Geo2dContourPlace& p) {
  // Adds the full length of the elements before the place; record k + 1 exists for each of them
  // because k stays below p.Element.
  double len = p.Along;
  for (int32_t k = 1; k < p.Element; ++k) len += Geo2dElementLength(c.Element(k), c.Element(k + 1));
  return len;
}

}  // namespace

void Geo2dPointAlongContour() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  Geo2dContourPlace p;
  if (!Geo2dPlaceOnContour(c, b.X[0], b.Y[0], p)) {
    b.Error = kGeo2dNotOnContour;
    return;
  }
  double x = b.X[0], y = b.Y[0];
  bool inside;
  if (b.M >= 0) {
    inside = WalkAlong(c, p.Element, p.Along, b.M, x, y);
  } else {
    // A backward distance is turned into a length from the contour's start: a point at 12 with M =
    // -5 becomes 7. Zero or less is an error, so going back exactly to the start is refused too.
    const double s = b.M + LengthUpTo(c, p);
    if (s <= 0) {
      b.Error = kGeo2dNotPositive;
      return;
    }
    inside = WalkAlong(c, 1, 0, s, x, y);
  }
  if (!inside) {
    b.Error = kGeo2dNotOnContour;
    return;
  }
  // The given point is replaced only on success; on the error paths X1, Y1 keep their values.
  b.X[0] = x;
  b.Y[0] = y;
}

void Geo2dLengthBetween() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  Geo2dContourPlace p1, p2;
  if (!Geo2dPlaceOnContour(c, b.X[0], b.Y[0], p1) || !Geo2dPlaceOnContour(c, b.X[1], b.Y[1], p2)) {
    b.Error = kGeo2dNotOnContour;
    return;
  }
  // Puts the places in contour order, so the points may be given either way round. On a closed
  // contour the length is the one that does not pass its start.
  if (p2.Element < p1.Element || (p2.Element == p1.Element && p2.Along < p1.Along)) std::swap(p1, p2);
  if (p1.Element == p2.Element) {
    b.M = p2.Along - p1.Along;
    return;
  }
  // The rest of the first element, the whole elements between, and the part of the last. With
  // lengths 10, 5 and 8, places at 4 on element 1 and 2 on element 3 give 6 + 5 + 2 = 13.
  double len = Geo2dElementLength(c.Element(p1.Element), c.Element(p1.Element + 1)) - p1.Along;
  for (int32_t k = p1.Element + 1; k < p2.Element; ++k)
    len += Geo2dElementLength(c.Element(k), c.Element(k + 1));
  b.M = len + p2.Along;
}

double Geo2dContourLength(const Geo2dContourRef& c) {
  double len = 0;
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t k = 1; k <= c.Elements(); ++k) {
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    if (IsQueriedLine(e)) {
      len += std::hypot(next.X - e.X, next.Y - e.Y);
    } else if (IsQueriedArc(e)) {
      double l = std::fabs(e.C) * SweepTo(e, next.X, next.Y);
      // An arc that ends where it starts has a sweep of 0 but is a full circle, so its
      // circumference is used.
      if (l < kQueryTol) l = std::fabs(e.C) * 2 * std::numbers::pi;
      len += l;
    }
    e = next;
  }
  return len;
}

void Geo2dContourTangent(bool fromPoint) {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const bool greatest = b.K[0][0] >= 0;
  b.Pattern = greatest ? 3 : 2;
  double line[3];
  if (!fromPoint) {
    double cs, sn;
    Geo2dAxisSinCos(b.A[0], cs, sn);
    // With a given direction the tangent passes through the contour point farthest to one side of
    // it. At angle 0 with a greatest y of 7 the line is (0, 1, -7), that is y = 7.
    const Extreme ext = ContourExtreme(c, cs, sn, 0, 0, greatest);
    line[0] = -sn;
    line[1] = cs;
    line[2] = -ext.value;
  } else {
    const double px = b.X[0], py = b.Y[0];
    // The first contour point away from P.
    double cx = 0, cy = 0;
    bool found = false;
    // The search needs a first direction, which a point coinciding with P cannot give. If the
    // whole contour's vertices coincide with P, there is no tangent.
    for (int32_t r = c.First; r <= c.Last && !found; ++r) {
      const TGeo2dContourElem e = Geo2dGetRecord(r);
      if (!NearQueried(e.X, e.Y, px, py)) {
        cx = e.X;
        cy = e.Y;
        found = true;
      }
    }
    if (!found) {
      b.Error = kGeo2dNotArc;
      return;
    }
    const double sense = greatest ? 1 : -1;
    double previous = 0;
    bool touched = false;
    // Aims from P at the current point, finds the contour point farthest to the chosen side of
    // that ray and aims at it next. Curved elements approach the touching point only gradually,
    // hence the limit on the steps.
    for (int step = 0; step < 100 && !touched; ++step) {
      const double theta = std::atan2(cy - py, cx - px);
      if (step >= 2) {
        // Brought into (-pi, pi], so that passing the jump of atan2 at pi is not taken for a turn
        // the other way.
        double turn = theta - previous;
        while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
        while (turn <= -std::numbers::pi) turn += 2 * std::numbers::pi;
        if (sense * turn < 0) {
          b.Error = kGeo2dNotArc;
          return;
        }
      }
      const Extreme ext = ContourExtreme(c, std::cos(theta), std::sin(theta), px, py, greatest);
      // The point aimed at has the value 0 itself, so a result within the tolerance means that
      // nothing reaches beyond the ray and it is the tangent.
      if (std::fabs(ext.value) <= kQueryTol) {
        touched = true;
      } else {
        previous = theta;
        cx = ext.x;
        cy = ext.y;
      }
    }
    if (!touched || Geo2dLineThroughPointsAt(px, py, cx, cy, line) != 0) {
      b.Error = kGeo2dNotArc;
      return;
    }
  }
  Geo2dLineNormalise(line[0], line[1], line[2]);
  // Here RX, RY and RV carry the line's A, B and C, not a point.
  b.RX = line[0];
  b.RY = line[1];
  b.RV = line[2];
  b.Side = 1;
}

}  // namespace kv::cad
