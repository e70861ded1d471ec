// How far K1 can move along A1 before it touches K2.
//
// In the travel frame (along u = (cos A1, sin A1), across v) both contours are cut at every
// breakpoint (element ends and the arcs' extremes across) into bands of the across range they
// share. Within a band, K1 spans from its rearmost to its frontmost point and K2's points ahead
// of that front are the ones K1 can meet: K1's front element faces K2's nearest element ahead.
// Their gap along u is least at a band's edge (a vertex against the other element) or where an
// arc's normal turns to the other element's (arc against line, arc against arc); the least gap
// over all bands is the travel, its point on K2 the contact. A point of K2 strictly inside K1's
// span in some band means the contours already overlap (31); touching, or sliding along each
// other, does not. No facing pair at all is no contact (30).
//
// Each contour keeps within 407 breakpoints and 271 bands (runs of the shared range over which
// one element faces the other contour); beyond them the result is error 5.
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
constexpr double kSlack = 1e-8;

struct Frame {
  double ux, uy;
  double Along(double x, double y) const { return x * ux + y * uy; }
  double Across(double x, double y) const { return -x * uy + y * ux; }
  void Plane(double along, double across, double& x, double& y) const {
    x = along * ux - across * uy;
    y = along * uy + across * ux;
  }
};

// An element in the travel frame.
struct Elem {
  TGeo2dContourElem e, next;
  bool arc;
  double s0, a0, s1, a1;  // along and across of the ends
  double cs, ca, r;       // an arc's centre along, across and |radius|

  // The element's along value at across `a` on branch `branch` (arcs: +1 the far side along u,
  // -1 the near side; lines: 0).
  double AlongAt(double a, int branch) const {
    if (!arc) return s0 + (a - a0) * (s1 - s0) / (a1 - a0);
    const double e2 = r * r - (a - ca) * (a - ca);
    return cs + branch * std::sqrt(std::max(e2, 0.0));
  }
  bool Within(double x, double y) const { return Geo2dWithinElement(e, next, x, y); }
};

struct Value {
  double along;
  int elem;
  int branch;
};

std::vector<Elem> ElementsOf(const Geo2dContourRef& c, const Frame& f) {
  std::vector<Elem> out;
  out.reserve(c.Elements());
  TGeo2dContourElem e = c.StartRecord();
  for (int32_t r = c.First; r < c.Last; ++r) {
    const TGeo2dContourElem next = Geo2dGetRecord(r + 1);
    const int kind = std::abs(e.Kind);
    if (kind == kGeo2dLineElem || kind == kGeo2dArcElem) {
      Elem el{e, next, kind == kGeo2dArcElem, f.Along(e.X, e.Y), f.Across(e.X, e.Y),
              f.Along(next.X, next.Y), f.Across(next.X, next.Y), f.Along(e.A, e.B),
              f.Across(e.A, e.B), std::fabs(e.C)};
      out.push_back(el);
    }
    e = next;
  }
  return out;
}

// The arc's extremes across, when they lie on it.
int TravelArcExtremes(const Elem& el, const Frame& f, double* across) {
  int n = 0;
  for (int s : {1, -1}) {
    double x, y;
    f.Plane(el.cs, el.ca + s * el.r, x, y);
    if (el.Within(x, y)) across[n++] = el.ca + s * el.r;
  }
  return n;
}

// Breakpoints of a contour; false past the limit.
bool Breakpoints(const std::vector<Elem>& els, const Frame& f, std::vector<double>& cuts,
                 double& lo, double& hi) {
  size_t count = 0;
  auto add = [&](double a) {
    cuts.push_back(a);
    lo = std::min(lo, a);
    hi = std::max(hi, a);
    ++count;
  };
  for (size_t i = 0; i < els.size(); ++i) {
    add(els[i].a0);
    if (els[i].arc) {
      double a[2];
      const int n = TravelArcExtremes(els[i], f, a);
      for (int k = 0; k < n; ++k) add(a[k]);
    }
    if (i + 1 == els.size()) add(els[i].a1);
  }
  return count <= kMaxBreakpoints;
}

// The contour's points at across `a`.
void ValuesAt(const std::vector<Elem>& els, const Frame& f, double a, std::vector<Value>& out) {
  out.clear();
  for (size_t k = 0; k < els.size(); ++k) {
    const Elem& el = els[k];
    if (!el.arc) {
      if (std::fabs(el.a1 - el.a0) < 1e-12 || a < std::min(el.a0, el.a1) || a > std::max(el.a0, el.a1))
        continue;
      out.push_back({el.AlongAt(a, 0), static_cast<int>(k), 0});
      continue;
    }
    if (std::fabs(a - el.ca) > el.r) continue;
    for (int b : {1, -1}) {
      const double s = el.AlongAt(a, b);
      double x, y;
      f.Plane(s, a, x, y);
      if (el.Within(x, y)) out.push_back({s, static_cast<int>(k), b});
    }
  }
}

struct Best {
  double t = 1.7e38;
  double x = 0, y = 0;  // on K2
  void Offer(double gap, double along2, double across, const Frame& f) {
    if (gap < -kSlack || gap >= t) return;
    t = std::max(gap, 0.0);
    f.Plane(along2, across, x, y);
  }
};

// Counts runs of one element facing the other contour.
struct BandCounter {
  int bands = 0;
  int current = -1;
  void See(int elem) {
    if (elem != current) ++bands;
    current = elem;
  }
  void Gap() { current = -1; }
};

// The least gap between K1's element p (branch bp) and K2's element q (branch bq) over the
// band [lo, hi]; false when the gap turns negative in it (the elements cross).
bool BandGap(const Elem& p, int bp, const Elem& q, int bq, double lo, double hi, const Frame& f,
             Best& best) {
  bool crossing = false;
  auto offer = [&](double a) {
    const double s2 = q.AlongAt(a, bq);
    const double gap = s2 - p.AlongAt(a, bp);
    if (gap < -1e-7) crossing = true;
    best.Offer(gap, s2, a, f);
  };
  offer(lo);
  offer(hi);
  // Inside the band the gap is least where the two slopes meet: an arc's point whose normal is
  // a line's, or two circles touching on their line of centres.
  auto inside = [&](double a) { return a > lo && a < hi; };
  auto slope = [](const Elem& line) { return (line.s1 - line.s0) / (line.a1 - line.a0); };
  auto onSlope = [](const Elem& arc, int branch, double k) {
    return arc.ca - branch * arc.r * k / std::sqrt(1 + k * k);
  };
  if (p.arc && !q.arc) {
    const double a = onSlope(p, bp, slope(q));
    if (inside(a)) offer(a);
  } else if (!p.arc && q.arc) {
    const double a = onSlope(q, bq, slope(p));
    if (inside(a)) offer(a);
  } else if (p.arc && q.arc) {
    const double e = q.ca - p.ca;
    for (double s : {p.r + q.r, std::fabs(p.r - q.r)}) {
      if (s <= 0 || std::fabs(e) > s) continue;
      // The contact at p's radius from p's centre, towards q's centre unless p lies inside q.
      const double sign = (s == p.r + q.r || p.r >= q.r) ? 1 : -1;
      const double a = p.ca + sign * p.r * e / s;
      if (inside(a)) offer(a);
    }
  }
  return !crossing;
}

}  // namespace

void Geo2dTravelDistance() {
  auto& blk = Geo2dCoreBlock;
  Geo2dContourRef c1, c2;
  if (!Geo2dContourOf(0, c1) || !Geo2dContourOf(1, c2)) return;
  double cs, sn;
  Geo2dAxisSinCos(blk.A[0], cs, sn);
  const Frame f{cs, sn};
  const std::vector<Elem> k1 = ElementsOf(c1, f), k2 = ElementsOf(c2, f);
  if (k1.size() == 1 && k2.size() == 1 && k1[0].arc && k2[0].arc && k1[0].e.A == k2[0].e.A &&
      k1[0].e.B == k2[0].e.B && k1[0].r == k2[0].r) {
    blk.Error = kGeo2dContoursCoincide;
    return;
  }
  std::vector<double> cuts;
  double lo1 = 1.7e38, hi1 = -1.7e38, lo2 = 1.7e38, hi2 = -1.7e38;
  if (!Breakpoints(k1, f, cuts, lo1, hi1) || !Breakpoints(k2, f, cuts, lo2, hi2)) {
    blk.Error = kGeo2dLineMissesCircle;
    return;
  }
  const double lo = std::max(lo1, lo2), hi = std::min(hi1, hi2);
  std::vector<double> edges{lo, hi};
  for (double a : cuts)
    if (a > lo && a < hi) edges.push_back(a);
  std::sort(edges.begin(), edges.end());

  Best best;
  BandCounter bands1, bands2;
  std::vector<Value> v1, v2;
  for (size_t i = 0; lo < hi && i + 1 < edges.size(); ++i) {
    const double a0 = edges[i], a1 = edges[i + 1];
    if (a1 - a0 <= 1e-9) continue;
    const double mid = (a0 + a1) / 2;
    ValuesAt(k1, f, mid, v1);
    ValuesAt(k2, f, mid, v2);
    if (v1.empty() || v2.empty()) {
      bands1.Gap();
      bands2.Gap();
      continue;
    }
    const Value* front = &v1[0];
    double back = v1[0].along;
    for (const Value& v : v1) {
      if (v.along > front->along) front = &v;
      back = std::min(back, v.along);
    }
    const Value* ahead = nullptr;
    for (const Value& v : v2) {
      if (v.along > back + kSlack && v.along < front->along - kSlack) {
        blk.Error = kGeo2dContoursCoincide;
        return;
      }
      if (v.along >= front->along - kSlack && (!ahead || v.along < ahead->along)) ahead = &v;
    }
    bands1.See(front->elem);
    if (!ahead) {
      bands2.Gap();
      continue;
    }
    bands2.See(ahead->elem);
    if (bands1.bands > kMaxBands || bands2.bands > kMaxBands) {
      blk.Error = kGeo2dLineMissesCircle;
      return;
    }
    if (!BandGap(k1[front->elem], front->branch, k2[ahead->elem], ahead->branch, a0, a1, f, best)) {
      blk.Error = kGeo2dContoursCoincide;
      return;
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
