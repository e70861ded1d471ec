// How far one contour can move along a direction until it touches another. Both contours
// are cut into segments monotone across the direction (arcs at their extreme points); every
// pair of segments that overlap across the direction is measured in closed form, and the
// smallest positive distance wins. Each contour is measured towards the other: contour 1
// along d, contour 2 against it, so an arc piece's side (+1) is its half that faces the
// other contour.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"

namespace kv {

namespace {

constexpr double kContactEps = 1e-5;
constexpr double kPositive = 1e-8;
constexpr double kNone = 1.7e38;
constexpr double kContactTwoPi = 2 * std::numbers::pi;
constexpr int kMaxArcVertices = 200;

struct TVertex {
  double X, Y, V;
};

// A monotone piece: from vertex A to vertex B; a line (A, B, C) or an arc piece (centre,
// |radius|, side).
struct TSegment {
  TVertex A, B;
  double L1, L2, L3;  // line coefficients, or centre x, centre y, radius
  int32_t Side;
  bool Arc;
  double Lo() const { return std::min(A.V, B.V); }
  double Hi() const { return std::max(A.V, B.V); }
  const TVertex& Lower() const { return A.V <= B.V ? A : B; }
  const TVertex& Upper() const { return A.V <= B.V ? B : A; }
};

class TContactSweep {
 public:
  TContactSweep(double angle) {
    c_ = Through48(std::cos(angle));
    s_ = Through48(std::sin(angle));
  }

  double U(double x, double y) const { return c_ * x + s_ * y; }
  double V(double x, double y) const { return -s_ * x + c_ * y; }

  // The segments of a contour, in order, to `out` (a callable taking each segment);
  // `towards` is +1 for contour 1 and -1 for contour 2. False when the contour has more arc
  // vertices than it may.
  template <typename Sink>
  bool Build(const TGpsContourRef& k, int towards, Sink out) {
    int arcVertices = 0;
    return GpsForEachElement(k, [&](const TGpsElement& e, const TGpsElement& f, size_t) {
      const int kind = std::abs(e.Kind);
      const TVertex a{e.X, e.Y, V(e.X, e.Y)}, b{f.X, f.Y, V(f.X, f.Y)};
      if (kind == 2 || kind == 1 || kind == 0) {
        if (kind == 2) out(TSegment{a, b, e.P1, e.P2, e.P3, 0, false});
        return true;
      }
      if (kind != 3) return true;
      // The arc from its start through its sweep, cut where its tangent runs along d.
      const double cx = e.P1, cy = e.P2, r = std::fabs(e.P3);
      const int dir = e.Kind > 0 ? 1 : -1;
      const double a0 = std::atan2(e.Y - cy, e.X - cx);
      double sweep = std::atan2(f.Y - cy, f.X - cx) - a0;
      if (dir > 0) {
        while (sweep <= 0) sweep += kContactTwoPi;
      } else {
        while (sweep >= 0) sweep -= kContactTwoPi;
      }
      if (std::fabs(sweep) > kContactTwoPi - 1e-12 || std::hypot(f.X - e.X, f.Y - e.Y) < kContactEps) sweep = dir * kContactTwoPi;
      // Extremes across d at the angles of the normals (-s, c) and (s, -c).
      const double up = std::atan2(c_, -s_);
      std::vector<double> cuts;
      for (double t : {up, up + std::numbers::pi}) {
        double p = dir * (t - a0);
        p = std::fmod(p, kContactTwoPi);
        if (p < 0) p += kContactTwoPi;
        if (p > 1e-9 && p < std::fabs(sweep) - 1e-9) cuts.push_back(p);
      }
      std::sort(cuts.begin(), cuts.end());
      cuts.push_back(std::fabs(sweep));
      TVertex from = a;
      double p0 = 0;
      for (double p : cuts) {
        if (++arcVertices > kMaxArcVertices) return false;
        TVertex to;
        if (p == cuts.back()) {
          to = b;
        } else {
          const double t = a0 + dir * p;
          to = {cx + r * std::cos(t), cy + r * std::sin(t), 0};
          to.V = V(to.X, to.Y);
        }
        const double mid = a0 + dir * (p0 + p) / 2;
        const double um = U(cx + r * std::cos(mid), cy + r * std::sin(mid));
        const int side = towards * (um - U(cx, cy)) >= 0 ? 1 : -1;
        out(TSegment{from, to, cx, cy, r, side, true});
        from = to;
        p0 = p;
      }
      return true;
    });
  }

  // Distance a vertex (of contour 1 when k == 1) must travel along its measuring direction
  // to meet the other contour's segment; false when the direction never meets it.
  bool VertexDistance(const TVertex& p, int k, const TSegment& other, double& t) const {
    const double dx = k == 1 ? c_ : -c_, dy = k == 1 ? s_ : -s_;
    if (!other.Arc) {
      const double den = other.L1 * dx + other.L2 * dy;
      if (std::fabs(den) <= kContactEps) return false;
      t = Through48(-(other.L1 * p.X + other.L2 * p.Y + other.L3) / den);
      return true;
    }
    const double ex = other.L1 - p.X, ey = other.L2 - p.Y, r = other.L3;
    const double cross = dy * ex - dx * ey;
    const double disc = Through48(r * r - cross * cross);
    if (disc < -kContactEps) return false;
    t = dx * ex + dy * ey;
    if (disc > kContactEps) t -= other.Side * std::sqrt(disc);
    t = Through48(t);
    return true;
  }

  void Pair(const TSegment& s1, const TSegment& s2) {
    const double lo1 = s1.Lo(), hi1 = s1.Hi(), lo2 = s2.Lo(), hi2 = s2.Hi();
    const int below = lo2 < lo1 ? 1 : 0, above = hi2 > hi1 ? 1 : 0;
    if (hi2 < lo1 || lo2 > hi1) return;
    // The ends of the common interval: (vertex, its contour).
    struct TEnd {
      const TVertex* P;
      int K;
    } ends[2];
    if (!below && !above) ends[0] = {&s2.Lower(), 2}, ends[1] = {&s2.Upper(), 2};
    else if (below && !above) ends[0] = {&s1.Lower(), 1}, ends[1] = {&s2.Upper(), 2};
    else if (below && above) ends[0] = {&s1.Lower(), 1}, ends[1] = {&s1.Upper(), 1};
    else ends[0] = {&s2.Lower(), 2}, ends[1] = {&s1.Upper(), 1};
    const double lo = std::max(lo1, lo2), hi = std::min(hi1, hi2);
    int signs = 0, taken = 0;
    for (const TEnd& end : ends) {
      double t;
      if (!VertexDistance(*end.P, end.K, end.K == 1 ? s2 : s1, t)) continue;
      ++taken;
      signs += t >= kPositive ? 1 : 0;
      const double x = end.K == 1 ? end.P->X + t * c_ : end.P->X;
      const double y = end.K == 1 ? end.P->Y + t * s_ : end.P->Y;
      Take(t, x, y);
    }
    if (taken == 2 && signs == 1) crossing_ = true;
    if (s1.Arc && !s2.Arc) ArcLine(s1, 1, s2, lo, hi);
    else if (!s1.Arc && s2.Arc) ArcLine(s2, 2, s1, lo, hi);
    else if (s1.Arc && s2.Arc) ArcArc(s1, s2, lo, hi);
  }

  // The arc's point facing the line, when it lies within the common interval.
  void ArcLine(const TSegment& arc, int k, const TSegment& line, double lo, double hi) {
    if (arc.Side != 1) return;
    const double dx = k == 1 ? c_ : -c_, dy = k == 1 ? s_ : -s_;
    const double den = line.L1 * dx + line.L2 * dy;
    const double g = den > 0 ? 1 : -1;
    const double qx = arc.L1 + g * arc.L3 * line.L1, qy = arc.L2 + g * arc.L3 * line.L2;
    const double v = V(qx, qy);
    if (v < lo || v > hi) return;
    const double t = std::fabs(den) < kPositive
                         ? kNone
                         : Through48((line.L1 * arc.L1 + line.L2 * arc.L2 + line.L3 + g * arc.L3) / -den);
    Take(t, k == 1 ? qx + t * c_ : qx, k == 1 ? qy + t * s_ : qy);
  }

  // Two arc pieces touching from outside (both facing) or one inside the other.
  void ArcArc(const TSegment& a1, const TSegment& a2, double lo, double hi) {
    int j;
    if (a1.Side == 1 && a2.Side == 1) j = 1;
    else if (a1.Side == 1 && a1.L3 < a2.L3) j = 1;
    else if (a2.Side == 1 && a2.Side != a1.Side && a2.L3 < a1.L3) j = 2;
    else return;
    const double r1 = a1.L3, r2 = a2.L3;
    const double ss = a1.Side * a2.Side;
    const double dx = j == 1 ? c_ : -c_, dy = j == 1 ? s_ : -s_;
    const double ex = a2.L1 - a1.L1, ey = a2.L2 - a1.L2;
    const double perp = dy * ex - dx * ey;
    const double rj = j == 1 ? r1 : r2, ro = j == 1 ? r2 : r1;
    const TSegment& sj = j == 1 ? a1 : a2;
    const double den = rj * ss + ro;
    if (std::fabs(den) < kPositive) return;
    const double vc = V(sj.L1, sj.L2) - rj * ss * perp / den;
    if (vc < lo || vc > hi) return;
    double d2 = (r1 + ss * r2) * (r1 + ss * r2) - perp * perp;
    if (d2 < 0) d2 = 0;
    const double t = Through48(c_ * ex + s_ * ey - ss * std::sqrt(d2));
    const double v2 = V(a2.L1, a2.L2);
    double w = r2 * r2 - (v2 - vc) * (v2 - vc);
    if (w < 0) w = 0;
    const double u = U(a2.L1, a2.L2) - a2.Side * std::sqrt(w);
    Take(t, c_ * u - s_ * vc, s_ * u + c_ * vc);
  }

  void Take(double t, double x, double y) {
    if (t >= kPositive && t < best_) {
      best_ = t;
      x_ = x;
      y_ = y;
    }
  }

  double best_ = kNone, x_ = 0, y_ = 0;
  bool crossing_ = false;

 private:
  double c_, s_;
};

// The segments of contour 2 by their v-intervals in buckets, so that each segment of
// contour 1 meets only those that overlap it, in contour order.
class TVBuckets {
 public:
  // Keeps the memory of the buckets made before.
  void Build(const std::vector<TSegment>& s) {
    spans_.clear();
    wide_.clear();
    if (s.empty()) return;
    // The intervals apart from the segments: a query reads only these.
    spans_.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) spans_[i] = {s[i].Lo(), s[i].Hi()};
    lo_ = s[0].Lo();
    hi_ = s[0].Hi();
    for (const TSegment& g : s) lo_ = std::min(lo_, g.Lo()), hi_ = std::max(hi_, g.Hi());
    n_ = std::clamp<int>(static_cast<int>(s.size()), 1, 1 << 20);
    w_ = (hi_ - lo_) / n_;
    if (!(w_ > 0)) w_ = 1;
    // Buckets as one array of segment numbers with their starts (a counting sort).
    start_.assign(static_cast<size_t>(n_) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < s.size(); ++i) {
        const int a = Index(spans_[i].Lo), z = Index(spans_[i].Hi);
        if (z - a > 64) {
          if (pass == 0) wide_.push_back(static_cast<uint32_t>(i));
          continue;
        }
        for (int k = a; k <= z; ++k) {
          if (pass == 0) ++start_[k + 1];
          else items_[fill_[k]++] = static_cast<uint32_t>(i);
        }
      }
      if (pass == 0) {
        for (size_t k = 1; k < start_.size(); ++k) start_[k] += start_[k - 1];
        items_.resize(start_.back());
        fill_.assign(start_.begin(), start_.end() - 1);
      }
    }
    stamp_.assign(s.size(), 0);
    round_ = 0;
  }

  void Overlapping(double lo, double hi, std::vector<uint32_t>& out) {
    out.clear();
    // Beyond every interval: the end buckets that such a query would clamp to hold many
    // segments on a long contour, and none of them can overlap it.
    if (spans_.empty() || hi + kContactEps < lo_ || lo - kContactEps > hi_) return;
    const unsigned round = ++round_;
    const TSpan* spans = spans_.data();
    unsigned* stamp = stamp_.data();
    const uint32_t* items = items_.data();
    const uint32_t* start = start_.data();
    auto take = [&](uint32_t i) {
      if (stamp[i] == round) return;
      stamp[i] = round;
      if (spans[i].Hi >= lo - kContactEps && spans[i].Lo <= hi + kContactEps) out.push_back(i);
    };
    for (uint32_t i : wide_) take(i);
    for (int k = Index(lo - kContactEps), z = Index(hi + kContactEps); k <= z; ++k)
      for (uint32_t j = start[k]; j < start[k + 1]; ++j) take(items[j]);
    std::sort(out.begin(), out.end());
  }

 private:
  int Index(double v) const { return std::clamp(static_cast<int>((v - lo_) / w_), 0, n_ - 1); }
  struct TSpan {
    double Lo, Hi;
  };
  std::vector<TSpan> spans_;
  double lo_ = 0, hi_ = 0, w_ = 1;
  int n_ = 1;
  std::vector<uint32_t> start_, fill_, items_;  // segment numbers fit 32 bits: less to read
  std::vector<uint32_t> wide_;
  std::vector<unsigned> stamp_;
  unsigned round_ = 0;
};

}  // namespace

void GpsContourContactDistance() {
  const TGpsContourRef k1 = GpsK[1], k2 = GpsK[2];
  // Two single arcs of one circle lie on each other.
  TGpsElement e1, e2;
  if (k1.Last - k1.First == 1 && k2.Last - k2.First == 1 && GpsReadElements(&e1, k1.First, 1) == 1 &&
      GpsReadElements(&e2, k2.First, 1) == 1 && std::abs(e1.Kind) == 3 && std::abs(e2.Kind) == 3 &&
      e1.P1 == e2.P1 && e1.P2 == e2.P2 && std::fabs(e1.P3) == std::fabs(e2.P3)) {
    GpsReadPos = GpsReadPosAfter(k2);
    ErrorByte = err::gps::ContoursIntersect;
    return;
  }
  TContactSweep sweep(GpsA[1]);
  // Contour 2's segments are kept; contour 1's are measured against them as they come.
  static thread_local std::vector<TSegment> s2;  // kept between calls
  s2.clear();
  bool built = sweep.Build(k2, -1, [](const TSegment& g) { s2.push_back(g); });
  static thread_local TVBuckets buckets;
  buckets.Build(s2);
  static thread_local std::vector<uint32_t> near;
  // After a crossing the rest of contour 1 is only checked for its arc vertices.
  built = sweep.Build(k1, 1, [&](const TSegment& a) {
            if (sweep.crossing_) return;
            buckets.Overlapping(a.Lo(), a.Hi(), near);
            for (uint32_t j : near) {
              sweep.Pair(a, s2[j]);
              if (sweep.crossing_) break;
            }
          }) && built;
  GpsReadPos = GpsReadPosAfter(k2);
  if (!built) {
    ErrorByte = err::gps::LineMissesCircle;  // more arc vertices than a contour may have
    return;
  }
  GpsM = Through48(std::min(sweep.best_, kReal48Max));
  if (sweep.crossing_) {
    ErrorByte = err::gps::ContoursIntersect;
    return;
  }
  if (sweep.best_ >= kNone) {
    ErrorByte = err::gps::ContoursNeverTouch;
    return;
  }
  GpsX[1] = sweep.x_;
  GpsY[1] = sweep.y_;
}

}  // namespace kv
