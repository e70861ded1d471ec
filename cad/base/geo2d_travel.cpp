// How far K1 can move along A1 before it touches K2.
//
// Every pair of elements is tried: a vertex of one moving onto the other (line or circle), the
// points of an arc whose normal is a line's normal moving onto that line, and two arcs whose
// circles come to touch. The least travel not below -1e-8 whose contact point lies on both
// elements wins; the contact point is the one on K2. A pair that meets now and has contacts
// both behind and ahead overlaps: no positive travel exists (31).
//
// Each contour's profile across the direction of travel is kept within 407 breakpoints (element
// ends and the arcs' extremes across) and 271 bands (runs of the common across range over which
// one element is the contour's front towards the other); beyond them the result is error 5.
#include "cad/base/geo2d_travel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_primitives.h"

namespace kv::cad {
namespace {

constexpr int kMaxBreakpoints = 407;
constexpr int kMaxBands = 271;

struct Elem {
  TGeo2dContourElem e, next;
  bool IsLine() const { return std::abs(e.Kind) == kGeo2dLineElem; }
  bool IsArc() const { return std::abs(e.Kind) == kGeo2dArcElem; }
  bool Within(double x, double y) const { return Geo2dWithinElement(e, next, x, y); }
};

std::vector<Elem> ElementsOf(const Geo2dContourRef& c) {
  std::vector<Elem> out;
  out.reserve(c.Elements());
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t r = c.First; r < c.Last; ++r) {
    const TGeo2dContourElem next = Geo2dGetRecord(r + 1);
    if (std::abs(e.Kind) == kGeo2dLineElem || std::abs(e.Kind) == kGeo2dArcElem) out.push_back({e, next});
    e = next;
  }
  return out;
}

struct Frame {
  double ux, uy;  // along
  double Along(double x, double y) const { return x * ux + y * uy; }
  double Across(double x, double y) const { return -x * uy + y * ux; }
};

// The arc's extremes across the direction, when they lie on it.
int ArcBreakpoints(const Elem& el, const Frame& f, double* xs, double* ys) {
  const double r = std::fabs(el.e.C);
  int n = 0;
  for (int s : {1, -1}) {
    const double x = el.e.A - s * f.uy * r, y = el.e.B + s * f.ux * r;
    if (el.Within(x, y)) {
      xs[n] = x;
      ys[n] = y;
      ++n;
    }
  }
  return n;
}

struct Profile {
  std::vector<double> across;  // breakpoints
  double lo = 1.7e38, hi = -1.7e38;
};

bool BuildProfile(const std::vector<Elem>& els, const Frame& f, Profile& p) {
  auto add = [&](double x, double y) {
    const double a = f.Across(x, y);
    p.across.push_back(a);
    p.lo = std::min(p.lo, a);
    p.hi = std::max(p.hi, a);
  };
  for (size_t i = 0; i < els.size(); ++i) {
    add(els[i].e.X, els[i].e.Y);
    if (els[i].IsArc()) {
      double xs[2], ys[2];
      const int n = ArcBreakpoints(els[i], f, xs, ys);
      for (int k = 0; k < n; ++k) add(xs[k], ys[k]);
    }
    if (i + 1 == els.size()) add(els[i].next.X, els[i].next.Y);
    if (static_cast<int>(p.across.size()) > kMaxBreakpoints) return false;
  }
  return true;
}

// The element's front along value at across `a` (the greatest when `front` is +1, the least
// when -1); false when the element has no point there.
bool FrontAt(const Elem& el, const Frame& f, double a, int front, double& along) {
  if (el.IsLine()) {
    const double a0 = f.Across(el.e.X, el.e.Y), a1 = f.Across(el.next.X, el.next.Y);
    if (std::fabs(a1 - a0) < 1e-12 || a < std::min(a0, a1) || a > std::max(a0, a1)) return false;
    const double t = (a - a0) / (a1 - a0);
    const double s0 = f.Along(el.e.X, el.e.Y), s1 = f.Along(el.next.X, el.next.Y);
    along = s0 + t * (s1 - s0);
    return true;
  }
  const double r = std::fabs(el.e.C);
  const double e = a - f.Across(el.e.A, el.e.B);
  if (std::fabs(e) > r) return false;
  const double h = std::sqrt(r * r - e * e);
  bool found = false;
  for (int s : {1, -1}) {
    const double along0 = f.Along(el.e.A, el.e.B) + s * h;
    // Back from (along, across) to the plane.
    const double x = along0 * f.ux - a * f.uy, y = along0 * f.uy + a * f.ux;
    if (!el.Within(x, y)) continue;
    if (!found || front * along0 > front * along) along = along0;
    found = true;
  }
  return found;
}

// Runs of the common range [lo, hi] over which one element is the contour's front.
int CountBands(const std::vector<Elem>& els, const Frame& f, const Profile& p, double lo,
               double hi, int front) {
  std::vector<double> cuts{lo, hi};
  for (double a : p.across)
    if (a > lo && a < hi) cuts.push_back(a);
  std::sort(cuts.begin(), cuts.end());
  int bands = 0, current = -2;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    if (cuts[i + 1] - cuts[i] <= 1e-9) continue;
    const double mid = (cuts[i] + cuts[i + 1]) / 2;
    int best = -1;
    double bestAlong = 0;
    for (size_t k = 0; k < els.size(); ++k) {
      double along = 0;
      if (FrontAt(els[k], f, mid, front, along) && (best < 0 || front * along > front * bestAlong)) {
        best = static_cast<int>(k);
        bestAlong = along;
      }
    }
    if (best != current) {
      if (best >= 0) ++bands;
      current = best;
    }
  }
  return bands;
}

struct Contact {
  double t;
  double x, y;  // on K2
};

// Contacts of one element pair, K1's element `a` moving along u.
class PairContacts {
 public:
  PairContacts(const Elem& a, const Elem& b, const Frame& f) : a_(a), b_(b), f_(f) {}

  void Collect() {
    // Vertices of a onto b, of b onto a (moving back), arcs onto lines, arcs onto arcs.
    VerticesOnto(a_, b_, 1);
    VerticesOnto(b_, a_, -1);
    if (a_.IsArc() && b_.IsLine()) ArcOntoLine(a_, b_, 1);
    if (a_.IsLine() && b_.IsArc()) ArcOntoLine(b_, a_, -1);
    if (a_.IsArc() && b_.IsArc()) ArcOntoArc();
  }

  std::vector<Contact> found;

 private:
  // Point (x, y) of the moving side's element `from` going along w = dir * u onto `to`;
  // `dir` +1: the point is K1's, -1: it is K2's.
  void PointOnto(double x, double y, const Elem& to, int dir) {
    const double wx = dir * f_.ux, wy = dir * f_.uy;
    if (to.IsLine()) {
      const double den = to.e.A * wx + to.e.B * wy;
      if (std::fabs(den) < 1e-12) return;
      const double t = -(to.e.A * x + to.e.B * y + to.e.C) / den;
      Accept(t, x + t * wx, y + t * wy, to, dir, x, y);
      return;
    }
    const double dx = x - to.e.A, dy = y - to.e.B;
    const double dw = dx * wx + dy * wy;
    const double disc = dw * dw - (dx * dx + dy * dy) + to.e.C * to.e.C;
    if (disc < 0) return;
    const double root = std::sqrt(disc);
    for (double t : {-dw - root, -dw + root}) Accept(t, x + t * wx, y + t * wy, to, dir, x, y);
  }

  // A contact of a point moved to (qx, qy) on `to`, the point started at (px, py).
  void Accept(double t, double qx, double qy, const Elem& to, int dir, double px, double py) {
    if (!to.Within(qx, qy)) return;
    if (dir > 0)
      found.push_back({t, qx, qy});
    else
      found.push_back({t, px, py});
  }

  void VerticesOnto(const Elem& from, const Elem& to, int dir) {
    PointOnto(from.e.X, from.e.Y, to, dir);
    PointOnto(from.next.X, from.next.Y, to, dir);
    if (from.IsArc()) {
      double xs[2], ys[2];
      const int n = ArcBreakpoints(from, f_, xs, ys);
      for (int k = 0; k < n; ++k) PointOnto(xs[k], ys[k], to, dir);
    }
  }

  // The arc's points whose normal is the line's normal.
  void ArcOntoLine(const Elem& arc, const Elem& line, int dir) {
    const double r = std::fabs(arc.e.C);
    for (int s : {1, -1}) {
      const double x = arc.e.A + s * r * line.e.A, y = arc.e.B + s * r * line.e.B;
      if (arc.Within(x, y)) PointOnto(x, y, line, dir);
    }
  }

  void ArcOntoArc() {
    const double r1 = std::fabs(a_.e.C), r2 = std::fabs(b_.e.C);
    const double dx = a_.e.A - b_.e.A, dy = a_.e.B - b_.e.B;
    const double du = dx * f_.ux + dy * f_.uy;
    for (double s : {r1 + r2, std::fabs(r1 - r2)}) {
      if (s <= 0) continue;
      const double disc = du * du - (dx * dx + dy * dy) + s * s;
      if (disc < 0) continue;
      const double root = std::sqrt(disc);
      for (double t : {-du - root, -du + root}) {
        // Centre of the moved arc; the contact on the line of centres.
        const double cx = a_.e.A + t * f_.ux, cy = a_.e.B + t * f_.uy;
        const double vx = cx - b_.e.A, vy = cy - b_.e.B;
        const double len = std::hypot(vx, vy);
        if (len < 1e-12) continue;
        double qx, qy;
        if (s == r1 + r2 || r2 >= r1) {
          qx = b_.e.A + r2 * vx / len;
          qy = b_.e.B + r2 * vy / len;
        } else {
          qx = cx - r1 * vx / len;
          qy = cy - r1 * vy / len;
        }
        if (b_.Within(qx, qy) && a_.Within(qx - t * f_.ux, qy - t * f_.uy)) found.push_back({t, qx, qy});
      }
    }
  }

  const Elem& a_;
  const Elem& b_;
  const Frame& f_;
};

bool MeetNow(const Elem& a, const Elem& b) {
  double x, y;
  return Geo2dElementsCross(a.e, a.next, b.e, b.next, x, y);
}

}  // namespace

void Geo2dTravelDistance() {
  auto& blk = Geo2dCoreBlock;
  Geo2dContourRef c1, c2;
  if (!Geo2dContourOf(0, c1) || !Geo2dContourOf(1, c2)) return;
  const std::vector<Elem> k1 = ElementsOf(c1), k2 = ElementsOf(c2);
  if (k1.size() == 1 && k2.size() == 1 && k1[0].IsArc() && k2[0].IsArc() &&
      k1[0].e.A == k2[0].e.A && k1[0].e.B == k2[0].e.B && std::fabs(k1[0].e.C) == std::fabs(k2[0].e.C)) {
    blk.Error = kGeo2dContoursCoincide;
    return;
  }
  double cs, sn;
  Geo2dAxisSinCos(blk.A[0], cs, sn);
  const Frame f{cs, sn};
  Profile p1, p2;
  if (!BuildProfile(k1, f, p1) || !BuildProfile(k2, f, p2)) {
    blk.Error = kGeo2dLineMissesCircle;
    return;
  }
  const double lo = std::max(p1.lo, p2.lo), hi = std::min(p1.hi, p2.hi);
  if (lo < hi && (CountBands(k1, f, p1, lo, hi, 1) > kMaxBands ||
                  CountBands(k2, f, p2, lo, hi, -1) > kMaxBands)) {
    blk.Error = kGeo2dLineMissesCircle;
    return;
  }
  Contact best{1.7e38, 0, 0};
  for (const Elem& a : k1) {
    for (const Elem& b : k2) {
      PairContacts pair(a, b, f);
      pair.Collect();
      bool behind = false, ahead = false;
      for (const Contact& c : pair.found) {
        if (c.t < -1e-8) behind = true;
        if (c.t > 1e-8) ahead = true;
        if (c.t >= -1e-8 && c.t < best.t) best = {std::max(c.t, 0.0), c.x, c.y};
      }
      if (behind && ahead && MeetNow(a, b)) {
        blk.Error = kGeo2dContoursCoincide;
        return;
      }
    }
  }
  if (best.t >= 1.7e38) {
    blk.Error = kGeo2dNoContact;
    return;
  }
  blk.M = best.t;
  blk.X[0] = best.x;
  blk.Y[0] = best.y;
}

}  // namespace kv::cad
