#include "geometry/nc/tps_offset_contour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <unordered_map>
#include <utility>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/kernel/plane/crossings.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_state.h"
#include "runtime/io/gps_contour_file.h"

namespace kv {

namespace {

constexpr double kOffsetTwoPi = 2 * std::numbers::pi;
// Points closer than this are one (the offset elements are computed, not measured).
constexpr double kOffsetJoin = 1e-7;

struct TXY {
  double X = 0, Y = 0;
};

TXY operator+(TXY a, TXY b) { return {a.X + b.X, a.Y + b.Y}; }
TXY operator-(TXY a, TXY b) { return {a.X - b.X, a.Y - b.Y}; }
TXY operator*(double k, TXY a) { return {k * a.X, k * a.Y}; }
double Cross(TXY a, TXY b) { return a.X * b.Y - a.Y * b.X; }
double Dot(TXY a, TXY b) { return a.X * b.X + a.Y * b.Y; }
double Length(TXY a) { return std::hypot(a.X, a.Y); }
// The length where only comparisons read it: without hypot's care for overflow.
double Norm(TXY a) { return std::sqrt(a.X * a.X + a.Y * a.Y); }
bool OffsetNear(TXY a, TXY b, double tol = kOffsetJoin) { return std::abs(a.X - b.X) <= tol && std::abs(a.Y - b.Y) <= tol; }

// An element of the programmed or the working contour.
struct TSeg {
  bool Arc = false;
  int Dir = 1;  // arcs: +1 counter-clockwise
  TXY S, E, C;
  double R = 0;          // arcs: |radius|
  bool Link = false;     // a corner link
  bool Reversed = false;  // runs against its programmed element
  int Source = 0;         // the programmed element it comes from

  double Angle(TXY p) const { return std::atan2(p.Y - C.Y, p.X - C.X); }
  // The sweep from S to E in the arc's direction, (0, 2 pi]; a closed arc sweeps 2 pi.
  double Sweep() const {
    if (OffsetNear(S, E, 1e-12)) return kOffsetTwoPi;
    double a = (Angle(E) - Angle(S)) * Dir;
    while (a <= 0) a += kOffsetTwoPi;
    while (a > kOffsetTwoPi) a -= kOffsetTwoPi;
    return a;
  }
  // The point at t in [0, 1].
  TXY At(double t) const {
    if (!Arc) return S + t * (E - S);
    const double a = Angle(S) + Dir * t * Sweep();
    return {C.X + R * std::cos(a), C.Y + R * std::sin(a)};
  }
  // The parameter of a point on the element's carrier; values outside [0, 1] lie off it.
  double Param(TXY p) const {
    if (!Arc) {
      const TXY v = E - S;
      const double l2 = Dot(v, v);
      return l2 > 0 ? Dot(p - S, v) / l2 : 0;
    }
    const double sweep = Sweep();
    double a = (Angle(p) - Angle(S)) * Dir;
    while (a < -1e-12) a += kOffsetTwoPi;
    while (a >= kOffsetTwoPi - 1e-12) a -= kOffsetTwoPi;
    // Just before the start reads as just before 0, not as almost a full turn.
    if (a > sweep && kOffsetTwoPi - a < a - sweep) a -= kOffsetTwoPi;
    return a / sweep;
  }
  double Size() const { return Arc ? R * Sweep() : Length(E - S); }
  TXY StartTangent() const {
    if (!Arc) return (1 / std::max(Length(E - S), 1e-300)) * (E - S);
    const TXY r = (1 / R) * (S - C);
    return {-Dir * r.Y, Dir * r.X};
  }
  TXY EndTangent() const {
    if (!Arc) return StartTangent();
    const TXY r = (1 / R) * (E - C);
    return {-Dir * r.Y, Dir * r.X};
  }
};

// The elements of the contour.
std::vector<TSeg> ReadContour(const plane::TContour& k) {
  std::vector<TSeg> segs;
  segs.reserve(k.elements.size() + 1);
  for (size_t i = 0; i < k.elements.size(); ++i) {
    const plane::TContourElement& e = k.elements[i];
    const plane::TPoint<double> end = k.EndOf(i);
    TSeg s;
    s.S = {e.start.x, e.start.y};
    s.E = {end.x, end.y};
    s.Source = static_cast<int>(i);
    if (e.form == plane::TContourForm::Arc && std::abs(e.circle.r) > kTpsEpsilon) {
      s.Arc = true;
      s.Dir = e.reversed ? -1 : 1;
      s.C = {e.circle.centre.x, e.circle.centre.y};
      s.R = std::abs(e.circle.r);
    } else if (OffsetNear(s.S, s.E, kTpsEpsilon)) {
      continue;  // a line of no length
    }
    segs.push_back(s);
  }
  return segs;
}

// The offset of one element; false when nothing of it is left (an arc shrunk to a point).
bool OffsetElement(const TSeg& e, double d, TSeg& out) {
  out = e;
  if (!e.Arc) {
    const TXY t = e.StartTangent();
    const TXY n{-t.Y, t.X};
    out.S = e.S + d * n;
    out.E = e.E + d * n;
    return true;
  }
  const double r = e.R - e.Dir * d;  // signed: below 0 the arc runs through its centre
  if (std::abs(r) < kTpsEpsilon) return false;
  out.S = e.C + (r / e.R) * (e.S - e.C);
  out.E = e.C + (r / e.R) * (e.E - e.C);
  out.R = std::abs(r);
  out.Reversed = r < 0;
  return true;
}

// The crossings of two elements' carriers that lie on both (within the tolerance).
// Whether the direction w from an arc's centre lies within its sweep from S to E: the angle
// from S to w in the arc's direction no greater than the angle from S to E, told by the half
// turn each lies in and, within one, by their cross product (no angles computed).
bool InSweep(const TSeg& s, TXY w) {
  if (OffsetNear(s.S, s.E, 1e-12)) return true;
  const TXY u = s.S - s.C, v = s.E - s.C;
  const double dir = s.Dir;
  const double uv = dir * Cross(u, v), uw = dir * Cross(u, w);
  // E in the direction of S: the sweep is a whole turn.
  if (uv == 0 && Dot(u, v) > 0) return true;
  const bool wSecond = uw < 0 || (uw == 0 && Dot(u, w) < 0);
  const bool vSecond = uv < 0 || (uv == 0 && Dot(u, v) < 0);
  if (wSecond != vSecond) return vSecond;
  return dir * Cross(w, v) >= 0;
}

int Intersect(const TSeg& a, const TSeg& b, TXY out[2]) {
  TXY cand[2];
  int n = 0;
  if (!a.Arc && !b.Arc) {
    const TXY u = a.E - a.S, v = b.E - b.S;
    const double den = Cross(u, v);
    if (std::abs(den) < 1e-14 * Length(u) * Length(v)) return 0;
    const double t = Cross(b.S - a.S, v) / den;
    cand[n++] = a.S + t * u;
  } else if (a.Arc != b.Arc) {
    const TSeg& l = a.Arc ? b : a;
    const TSeg& c = a.Arc ? a : b;
    const TXY u = l.E - l.S;
    const double len = Length(u);
    const TXY t = (1 / len) * u;
    const double along = Dot(c.C - l.S, t);
    const TXY foot = l.S + along * t;
    const double h2 = c.R * c.R - Dot(foot - c.C, foot - c.C);
    if (h2 < -1e-9 * c.R * c.R) return 0;
    const double h = std::sqrt(std::max(0.0, h2));
    // The chord's ends along t, the element's direction (the line's normal is t turned left).
    const plane::TLine<double> carrier{-t.Y, t.X, t.Y * l.S.X - t.X * l.S.Y};
    const plane::TPoint<double> first = plane::ChordPoint(carrier, {foot.X, foot.Y}, h);
    cand[n++] = {first.x, first.y};
    if (h > 1e-12) {
      const plane::TPoint<double> second = plane::ChordPoint(carrier, {foot.X, foot.Y}, -h);
      cand[n++] = {second.x, second.y};
    }
  } else {
    const TXY v = b.C - a.C;
    const double dist = Length(v);
    if (dist < 1e-12) return 0;
    const double x = (dist * dist + a.R * a.R - b.R * b.R) / (2 * dist);
    const double h2 = a.R * a.R - x * x;
    if (h2 < -1e-9 * a.R * a.R) return 0;
    const double h = std::sqrt(std::max(0.0, h2));
    // The radical line, its normal u from the first centre to the second.
    const TXY u = (1 / dist) * v, foot = a.C + x * u;
    const plane::TLine<double> radical{u.X, u.Y, -(u.X * foot.X + u.Y * foot.Y)};
    const plane::TPoint<double> first = plane::ChordPoint(radical, {foot.X, foot.Y}, h);
    cand[n++] = {first.x, first.y};
    if (h > 1e-12) {
      const plane::TPoint<double> second = plane::ChordPoint(radical, {foot.X, foot.Y}, -h);
      cand[n++] = {second.x, second.y};
    }
  }
  int found = 0;
  const auto within = [](const TSeg& s, TXY p) {
    // On an arc's circle, a point the cross products put inside the sweep is on it, and one
    // they put outside and well away from both ends is off it, whatever the slack: only a point
    // near an end needs the angles.
    if (s.Arc && s.R > 1e-3 && !OffsetNear(s.S, s.E, 1e-12)) {
      if (InSweep(s, p - s.C)) return true;
      if (std::min(Norm(p - s.S), Norm(p - s.E)) > 1e-6 * (1 + s.R)) return false;
    }
    const double t = s.Param(p);
    const double slack = 1e-9 / std::max(s.Size(), 1e-9) + 1e-12;
    return t >= -slack && t <= 1 + slack;
  };
  for (int k = 0; k < n; ++k)
    if (within(a, cand[k]) && within(b, cand[k])) out[found++] = cand[k];
  return found;
}

TSeg LinkArc(TXY from, TXY to, TXY centre, double d) {
  TSeg l;
  l.Arc = true;
  l.Dir = d > 0 ? -1 : 1;
  l.S = from;
  l.E = to;
  l.C = centre;
  l.R = std::abs(d);
  l.Link = true;
  return l;
}

// Esc waiting between elements ends the build. The keyboard is asked at the first element and
// every 64th after it: asking means a round of the window system's messages.
bool Stopped(size_t element) {
  if (element % 64 != 0 || !TpsEscPressed()) return false;
  ErrorByte = err::tps::StoppedByUser;
  return true;
}

// The box of an element.
struct TBox {
  double X0, Y0, X1, Y1;
};

TBox BoxOf(const TSeg& s) {
  TBox b{std::min(s.S.X, s.E.X), std::min(s.S.Y, s.E.Y), std::max(s.S.X, s.E.X), std::max(s.S.Y, s.E.Y)};
  if (s.Arc) {
    const TXY extremes[4] = {{s.C.X + s.R, s.C.Y}, {s.C.X, s.C.Y + s.R}, {s.C.X - s.R, s.C.Y}, {s.C.X, s.C.Y - s.R}};
    for (const TXY& p : extremes) {
      const double t = s.Param(p);
      if (t < 0 || t > 1) continue;
      b.X0 = std::min(b.X0, p.X), b.X1 = std::max(b.X1, p.X);
      b.Y0 = std::min(b.Y0, p.Y), b.Y1 = std::max(b.Y1, p.Y);
    }
  }
  return b;
}

// The pairs of elements whose boxes overlap (a sweep along x), i < j.
template <typename F>
void OverlappingPairs(const std::vector<TSeg>& segs, double grow, F pair) {
  std::vector<TBox> boxes(segs.size());
  std::vector<int> order(segs.size());
  for (size_t i = 0; i < segs.size(); ++i) {
    boxes[i] = BoxOf(segs[i]);
    order[i] = static_cast<int>(i);
  }
  std::sort(order.begin(), order.end(), [&](int a, int b) { return boxes[a].X0 < boxes[b].X0; });
  for (size_t a = 0; a < order.size(); ++a) {
    const TBox& ba = boxes[order[a]];
    for (size_t b = a + 1; b < order.size(); ++b) {
      const TBox& bb = boxes[order[b]];
      if (bb.X0 > ba.X1 + grow) break;
      if (bb.Y0 > ba.Y1 + grow || ba.Y0 > bb.Y1 + grow) continue;
      pair(std::min(order[a], order[b]), std::max(order[a], order[b]));
    }
  }
}

// The distance of points from the programmed contour, through a grid of its elements.
class TContourDistance {
 public:
  TContourDistance(const std::vector<TSeg>& segs, double reach) : segs_(segs) {
    TBox all{1e300, 1e300, -1e300, -1e300};
    boxes_.reserve(segs.size());
    for (const TSeg& s : segs) {
      const TBox b = BoxOf(s);
      boxes_.push_back(b);
      all = {std::min(all.X0, b.X0), std::min(all.Y0, b.Y0), std::max(all.X1, b.X1), std::max(all.Y1, b.Y1)};
    }
    origin_ = {all.X0, all.Y0};
    const double extent = std::max({all.X1 - all.X0, all.Y1 - all.Y0, 1e-9});
    cell_ = std::max(reach, extent / std::max(1.0, std::sqrt(static_cast<double>(segs.size()))));
    for (size_t i = 0; i < segs.size(); ++i) {
      const TBox& b = boxes_[i];
      for (int64_t cx = CellOf(b.X0 - origin_.X); cx <= CellOf(b.X1 - origin_.X); ++cx)
        for (int64_t cy = CellOf(b.Y0 - origin_.Y); cy <= CellOf(b.Y1 - origin_.Y); ++cy)
          cells_[Key(cx, cy)].push_back(static_cast<int>(i));
    }
  }
  // The distance from p to the nearest element, when one is nearer than `reach`; else reach.
  double Within(TXY p, double reach) const {
    double best = reach;
    const int64_t x0 = CellOf(p.X - reach - origin_.X), x1 = CellOf(p.X + reach - origin_.X);
    const int64_t y0 = CellOf(p.Y - reach - origin_.Y), y1 = CellOf(p.Y + reach - origin_.Y);
    for (int64_t cx = x0; cx <= x1; ++cx)
      for (int64_t cy = y0; cy <= y1; ++cy) {
        const auto it = cells_.find(Key(cx, cy));
        if (it == cells_.end()) continue;
        for (int i : it->second) {
          // An element whose box lies farther than the nearest found cannot be nearer (the
          // margin covers the rounding of an arc's box).
          const TBox& b = boxes_[static_cast<size_t>(i)];
          const double bx = std::max({b.X0 - p.X, 0.0, p.X - b.X1}), by = std::max({b.Y0 - p.Y, 0.0, p.Y - b.Y1});
          const double margin = best * (1 + 1e-9) + 1e-9;
          if (bx * bx + by * by > margin * margin) continue;
          best = std::min(best, Distance(segs_[static_cast<size_t>(i)], p));
        }
      }
    return best;
  }
  // Whether an element nearest to p, of those within `reach`, sees p on the side of d (+ its
  // left); true when none is within reach.
  bool OnSide(TXY p, double reach, double d) const {
    std::vector<int> near;
    double best = reach + kTpsEpsilon;
    const int64_t x0 = CellOf(p.X - best - origin_.X), x1 = CellOf(p.X + best - origin_.X);
    const int64_t y0 = CellOf(p.Y - best - origin_.Y), y1 = CellOf(p.Y + best - origin_.Y);
    for (int64_t cx = x0; cx <= x1; ++cx)
      for (int64_t cy = y0; cy <= y1; ++cy) {
        const auto it = cells_.find(Key(cx, cy));
        if (it == cells_.end()) continue;
        for (int i : it->second) {
          const double dist = Distance(segs_[static_cast<size_t>(i)], p);
          if (dist > best + 1e-9) continue;
          if (dist < best - 1e-9) near.clear(), best = dist;
          near.push_back(i);
        }
      }
    if (near.empty()) return true;
    for (int i : near)
      if (SideOf(segs_[static_cast<size_t>(i)], p) * d > 0) return true;
    return false;
  }
  // Above 0 when p lies left of the element (inside a counter-clockwise arc), below 0 right.
  static double SideOf(const TSeg& s, TXY p) {
    if (s.Arc) return s.Dir * (s.R - Length(p - s.C));
    const double t = std::clamp(s.Param(p), 0.0, 1.0);
    return Cross(s.StartTangent(), p - s.At(t));
  }
  static double Distance(const TSeg& s, TXY p) {
    if (s.Arc) {
      const TXY w = p - s.C;
      const double radial = Norm(w);
      if (radial > 1e-300 && InSweep(s, w)) return std::abs(radial - s.R);
      return std::min(Norm(p - s.S), Norm(p - s.E));
    }
    const TXY v = s.E - s.S;
    const double l2 = Dot(v, v);
    const double t = std::clamp(l2 > 0 ? Dot(p - s.S, v) / l2 : 0.0, 0.0, 1.0);
    return Norm(p - (s.S + t * v));
  }

 private:
  int64_t CellOf(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
  static int64_t Key(int64_t x, int64_t y) { return x * 73856093 ^ y * 19349663; }
  const std::vector<TSeg>& segs_;
  std::vector<TBox> boxes_;
  TXY origin_;
  double cell_ = 1;
  std::unordered_map<int64_t, std::vector<int>> cells_;
};

// The winding number of points about a closed contour: the signed crossings of a ray to +x
// with the contour's pieces that are monotone in y, found through bands of y.
class TWinding {
 public:
  explicit TWinding(const std::vector<TSeg>& segs) {
    for (const TSeg& s : segs) AddMonotone(s);
    double y0 = 1e300, y1 = -1e300;
    for (const TPiece& m : pieces_) y0 = std::min(y0, m.Y0), y1 = std::max(y1, m.Y1);
    y0_ = y0;
    const size_t bands = std::max<size_t>(1, static_cast<size_t>(std::sqrt(static_cast<double>(pieces_.size()))));
    height_ = std::max((y1 - y0) / static_cast<double>(bands), 1e-9);
    bands_.resize(bands);
    for (size_t i = 0; i < pieces_.size(); ++i)
      for (size_t k = Band(pieces_[i].Y0); k <= Band(pieces_[i].Y1); ++k) bands_[k].push_back(i);
  }
  int At(TXY p) const {
    if (pieces_.empty() || p.Y < y0_ || p.Y > y0_ + height_ * static_cast<double>(bands_.size())) return 0;
    int winding = 0;
    for (size_t i : bands_[Band(p.Y)]) {
      const TPiece& m = pieces_[i];
      const bool up = m.A.Y <= p.Y && p.Y < m.B.Y, down = m.B.Y <= p.Y && p.Y < m.A.Y;
      if (!up && !down) continue;
      double x;
      if (m.Arc) {
        const double dy = p.Y - m.C.Y;
        x = m.C.X + (m.Right ? 1 : -1) * std::sqrt(std::max(0.0, m.R * m.R - dy * dy));
      } else {
        x = m.A.X + (p.Y - m.A.Y) * (m.B.X - m.A.X) / (m.B.Y - m.A.Y);
      }
      if (x > p.X) winding += up ? 1 : -1;
    }
    return winding;
  }

 private:
  struct TPiece {
    TXY A, B, C;
    double R = 0, Y0 = 0, Y1 = 0;
    bool Arc = false, Right = false;
  };
  void AddMonotone(const TSeg& s) {
    if (!s.Arc) {
      pieces_.push_back({s.S, s.E, {}, 0, std::min(s.S.Y, s.E.Y), std::max(s.S.Y, s.E.Y), false, false});
      return;
    }
    // Split at the top and the bottom of the circle.
    std::vector<double> t{0, 1};
    for (const TXY q : {TXY{s.C.X, s.C.Y + s.R}, TXY{s.C.X, s.C.Y - s.R}}) {
      const double u = s.Param(q);
      if (u > 0 && u < 1) t.push_back(u);
    }
    std::sort(t.begin(), t.end());
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      const TXY a = k == 0 ? s.S : s.At(t[k]), b = k + 2 == t.size() ? s.E : s.At(t[k + 1]);
      const bool right = s.At((t[k] + t[k + 1]) / 2).X >= s.C.X;
      pieces_.push_back({a, b, s.C, s.R, std::min(a.Y, b.Y), std::max(a.Y, b.Y), true, right});
    }
  }
  size_t Band(double y) const {
    const double k = std::floor((y - y0_) / height_);
    return static_cast<size_t>(std::clamp(k, 0.0, static_cast<double>(bands_.size() - 1)));
  }
  std::vector<TPiece> pieces_;
  std::vector<std::vector<size_t>> bands_;
  double y0_ = 0, height_ = 1;
};

double SignedArea(const std::vector<TSeg>& segs) {
  double area = 0;
  for (const TSeg& s : segs) {
    const int steps = s.Arc ? std::max(4, static_cast<int>(std::ceil(s.Sweep() / 0.05))) : 1;
    TXY a = s.S;
    for (int k = 1; k <= steps; ++k) {
      const TXY b = k == steps ? s.E : s.At(static_cast<double>(k) / steps);
      area += Cross(a, b) / 2;
      a = b;
    }
  }
  return area;
}

// The working contour before its clean-up: the offset elements with their corners treated.
// `cutFailed` tells of a corner that overlapped but could not be cut.
bool OffsetAll(const std::vector<TSeg>& prog, double d, bool closed, std::vector<TSeg>& out, bool& reversed,
               bool& cutFailed) {
  std::vector<TSeg> offset;
  offset.reserve(prog.size());
  out.reserve(2 * prog.size() + 1);
  for (const TSeg& e : prog) {
    TSeg o;
    if (OffsetElement(e, d, o)) offset.push_back(o);
    reversed |= o.Reversed;
  }
  if (offset.empty()) return true;
  // The corner between a and b at the programmed vertex v: cut, link or already joined.
  const auto corner = [&](TSeg& a, TSeg& b, TXY v, std::vector<TSeg>& links) {
    if (OffsetNear(a.E, b.S)) {
      b.S = a.E;
      return;
    }
    const double turn = Cross(prog[static_cast<size_t>(a.Source)].EndTangent(),
                              prog[static_cast<size_t>(b.Source)].StartTangent());
    const bool towardsOffset = turn * d > 0;
    if (towardsOffset || (a.Arc || b.Arc)) {
      TXY x[2];
      const int n = Intersect(a, b, x);
      if (n > 0) {
        // The crossing nearest the vertex's offset points.
        int best = 0;
        if (n == 2 && Length(x[1] - a.E) + Length(x[1] - b.S) < Length(x[0] - a.E) + Length(x[0] - b.S)) best = 1;
        a.E = b.S = x[best];
        return;
      }
      if (towardsOffset) cutFailed = true;
    }
    links.push_back(LinkArc(a.E, b.S, v, d));
  };
  std::vector<TSeg> links;
  for (size_t i = 0; i < offset.size(); ++i) {
    if (Stopped(i)) return false;
    if (i > 0) {
      links.clear();
      corner(out.back(), offset[i], prog[static_cast<size_t>(offset[i].Source)].S, links);
      for (TSeg& l : links) l.Source = offset[i].Source, out.push_back(l);
    }
    out.push_back(offset[i]);
  }
  if (closed && out.size() > 1) {
    links.clear();
    TSeg& first = out.front();
    corner(out.back(), first, prog[static_cast<size_t>(first.Source)].S, links);
    for (TSeg& l : links) l.Source = first.Source, out.push_back(l);
  }
  // Elements the corners cut to nothing go.
  std::erase_if(out, [](const TSeg& s) { return !s.Arc && OffsetNear(s.S, s.E, kTpsEpsilon); });
  return true;
}

// A valid tool position at the offset d: at least |d| from the programmed contour, its nearest
// element seen on the side of d (or nothing of the contour within reach).
bool ValidToolPosition(const std::vector<TSeg>& prog, TXY p, double d) {
  const double reach = std::abs(d);
  const TContourDistance distance(prog, reach);
  return distance.Within(p, reach + 2 * kTpsEpsilon) >= reach - kTpsEpsilon && distance.OnSide(p, reach, d);
}

// The arcs that take an open working contour round the programmed start and end point where
// its own start or end is no tool position. Each arc has radius |d| about the programmed point
// and turns as a corner link does; it spans the quarter circle from the point |d| behind the
// contour's start (along its start tangent) to the offset start, and from the offset end to the
// point |d| beyond the end: the whole of the circle whose points keep the distance |d| from
// the end element and lie on the offset side, so the tool stays at its radius all round it.
// Whether an arc was added.
bool AddEndArcs(const std::vector<TSeg>& prog, double d, std::vector<TSeg>& raw) {
  if (raw.empty()) return false;
  const double reach = std::abs(d);
  bool added = false;
  if (!ValidToolPosition(prog, raw.front().S, d)) {
    const TSeg& first = prog.front();
    TSeg arc = LinkArc(first.S - reach * first.StartTangent(), raw.front().S, first.S, d);
    arc.Link = false;
    arc.Source = first.Source;
    raw.insert(raw.begin(), arc);
    added = true;
  }
  if (!ValidToolPosition(prog, raw.back().E, d)) {
    const TSeg& last = prog.back();
    TSeg arc = LinkArc(raw.back().E, last.E + reach * last.EndTangent(), last.E, d);
    arc.Link = false;
    arc.Source = last.Source;
    raw.push_back(arc);
    added = true;
  }
  return added;
}

// The crossings of the working contour with itself, as split parameters of each element.
bool SplitAtCrossings(const std::vector<TSeg>& segs, bool closed, std::vector<std::vector<double>>& cuts) {
  cuts.assign(segs.size(), {});
  bool crossed = false;
  const size_t n = segs.size();
  OverlappingPairs(segs, 1e-7, [&](int i, int j) {
    TXY x[2];
    const int k = Intersect(segs[static_cast<size_t>(i)], segs[static_cast<size_t>(j)], x);
    for (int m = 0; m < k; ++m) {
      const TSeg& a = segs[static_cast<size_t>(i)];
      const TSeg& b = segs[static_cast<size_t>(j)];
      // Neighbours meet where one ends and the next begins.
      const bool next = static_cast<size_t>(j) == static_cast<size_t>(i) + 1 ||
                        (closed && i == 0 && static_cast<size_t>(j) == n - 1);
      if (next && (OffsetNear(x[m], a.E, 1e-7) || OffsetNear(x[m], a.S, 1e-7)) && (OffsetNear(x[m], b.S, 1e-7) || OffsetNear(x[m], b.E, 1e-7)))
        continue;
      const double ta = a.Param(x[m]), tb = b.Param(x[m]);
      const bool atEndsA = ta < 1e-9 || ta > 1 - 1e-9, atEndsB = tb < 1e-9 || tb > 1 - 1e-9;
      if (atEndsA && atEndsB && next) continue;
      cuts[static_cast<size_t>(i)].push_back(std::clamp(ta, 0.0, 1.0));
      cuts[static_cast<size_t>(j)].push_back(std::clamp(tb, 0.0, 1.0));
      crossed = true;
    }
  });
  return crossed;
}

TSeg Piece(const TSeg& s, double t0, double t1) {
  TSeg p = s;
  p.S = t0 <= 0 ? s.S : s.At(t0);
  p.E = t1 >= 1 ? s.E : s.At(t1);
  return p;
}

// The clean-up: split, drop what is not a tool position, join. The runs of kept pieces.
bool CleanUp(const std::vector<TSeg>& prog, const std::vector<TSeg>& raw, double d, bool closed,
             std::vector<std::vector<TSeg>>& runs) {
  std::vector<std::vector<double>> cuts;
  SplitAtCrossings(raw, closed, cuts);
  const double reach = std::abs(d);
  const TContourDistance distance(prog, reach);
  const TWinding winding(prog);
  const bool progClosed = OffsetNear(prog.front().S, prog.back().E, kTpsEpsilon);
  // Inside a closed contour is its left side when it runs counter-clockwise.
  const bool wantInside = progClosed && ((d > 0) == (SignedArea(prog) > 0));
  std::vector<TSeg> kept;
  int loops = 0;
  bool dropping = false;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (Stopped(i)) return false;
    std::vector<double>& t = cuts[i];
    t.push_back(0);
    t.push_back(1);
    std::sort(t.begin(), t.end());
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      if (t[k + 1] - t[k] < 1e-12) continue;
      const TSeg p = Piece(raw[i], t[k], t[k + 1]);
      if (!p.Arc && OffsetNear(p.S, p.E, 1e-9)) continue;
      const TXY mid = p.At(0.5);
      bool keep = !p.Reversed && distance.Within(mid, reach) >= reach - kTpsEpsilon && distance.OnSide(mid, reach, d);
      if (keep && progClosed) keep = (winding.At(mid) != 0) == wantInside;
      if (!keep) {
        if (!dropping) ++loops;
        dropping = true;
        continue;
      }
      dropping = false;
      kept.push_back(p);
    }
  }
  if (loops > kTpsMostLoops) {
    ErrorByte = err::tps::TooManyLoops;
    return false;
  }
  // Runs of pieces that meet, then runs joined where one ends at another's start.
  for (const TSeg& p : kept) {
    if (runs.empty() || !OffsetNear(runs.back().back().E, p.S, 1e-6)) runs.emplace_back();
    runs.back().push_back(p);
  }
  bool joined = true;
  while (joined && runs.size() > 1) {
    joined = false;
    for (size_t a = 0; a < runs.size() && !joined; ++a) {
      if (OffsetNear(runs[a].back().E, runs[a].front().S, 1e-6) && runs[a].size() > 1) continue;  // closed
      for (size_t b = 0; b < runs.size() && !joined; ++b) {
        if (a == b || !OffsetNear(runs[a].back().E, runs[b].front().S, 1e-6)) continue;
        runs[a].insert(runs[a].end(), runs[b].begin(), runs[b].end());
        runs.erase(runs.begin() + static_cast<long>(b));
        joined = true;
      }
    }
  }
  for (auto& r : runs)
    for (size_t k = 1; k < r.size(); ++k) r[k].S = r[k - 1].E;
  return true;
}

TGpsElement Record(const TSeg& s) {
  TGpsElement e{};
  e.X = s.S.X;
  e.Y = s.S.Y;
  if (s.Arc) {
    e.Kind = static_cast<int16_t>(3 * s.Dir);
    e.P1 = s.C.X;
    e.P2 = s.C.Y;
    e.P3 = s.Dir * s.R;
  } else {
    const TXY t = s.StartTangent();
    e.Kind = 2;
    e.P1 = -t.Y;
    e.P2 = t.X;
    e.P3 = -(e.P1 * s.S.X + e.P2 * s.S.Y);
  }
  e.Word2 = s.Link ? kTpsCornerLink : 0;
  return e;
}

TGpsElement EndRecord(TXY p) { return {1, 0, p.X, p.Y, 0, 0, 0}; }

// An open contour closed where its last element meets its first (the crossing nearest the
// start), or where they lie on one carrier; false (error 49) when neither.
bool CloseOpen(std::vector<TSeg>& segs) {
  TSeg& first = segs.front();
  TSeg& last = segs.back();
  if (OffsetNear(first.S, last.E, kTpsEpsilon)) return true;
  TSeg a = first, b = last;
  // Both carriers in full: lines long enough to meet, arcs as whole circles.
  const double far = 1e6;
  if (!a.Arc) a.S = a.S - far * a.StartTangent();
  if (!b.Arc) b.E = b.E + far * b.EndTangent();
  if (a.Arc) a.E = a.S;
  if (b.Arc) b.S = b.E;
  TXY x[2];
  const int n = Intersect(a, b, x);
  int best = -1;
  for (int k = 0; k < n; ++k)
    if (best < 0 || Length(x[k] - first.S) < Length(x[best] - first.S)) best = k;
  if (best >= 0) {
    first.S = last.E = x[best];
    return true;
  }
  const bool sameLine = !first.Arc && !last.Arc && std::abs(Cross(first.StartTangent(), last.EndTangent())) < 1e-9 &&
                        std::abs(Cross(first.StartTangent(), last.E - first.S)) < kTpsEpsilon;
  const bool sameCircle = first.Arc && last.Arc && OffsetNear(first.C, last.C, kTpsEpsilon) && std::abs(first.R - last.R) < kTpsEpsilon;
  if (sameLine || sameCircle) {
    last.E = first.S;
    return true;
  }
  ErrorByte = err::tps::ContourEndsApart;
  return false;
}

// The working contour drawn as moves, without the tool and the modifiers.
void DrawWorking(const std::vector<TGpsElement>& w) {
  TTpsState& s = Tps();
  const TTpsPoint current = s.Current;
  const uint8_t display = s.ToolDisplay, plane = s.PlaneFlag, sphere = s.SphereFlag;
  const int32_t colour = s.PathColour;
  s.ToolDisplay = s.PlaneFlag = s.SphereFlag = 0;
  s.PathColour = s.ContourTraceColour;
  TpsPenToPathColour();
  const double z = current.Z.Get();
  for (size_t i = 0; i + 1 < w.size(); ++i) {
    if (w[i].Kind == 1) continue;
    s.Current.Set(w[i].X, w[i].Y, z);
    if (std::abs(w[i].Kind) == 3) TpsShowArc(w[i].P3, w[i].P1, w[i].P2, w[i + 1].X, w[i + 1].Y);
    else TpsShowMove(w[i].X, w[i].Y, z, w[i + 1].X, w[i + 1].Y, z);
  }
  s.Current = current;
  s.PathColour = colour;
  TpsPenToPathColour();
  s.ToolDisplay = display, s.PlaneFlag = plane, s.SphereFlag = sphere;
}

bool OffsetBuild(int32_t first, int32_t last, double d, std::vector<TGpsElement>& working) {
  TTpsState& s = Tps();
  if (last <= first) {
    ErrorByte = err::tps::NoContour;
    return false;
  }
  // The element file is read here and written here only; records out of use are no element.
  plane::TContour k;
  GpsReadContour(first, last, k);
  std::vector<TSeg> prog = ReadContour(k);
  if (prog.empty()) {
    ErrorByte = err::tps::NoContour;
    return false;
  }
  if (s.Pocketing && !OffsetNear(prog.front().S, prog.back().E, kTpsEpsilon)) {
    if (!CloseOpen(prog)) return false;
    // The element file takes the closed ends.
    TGpsElement e{};
    GpsReadElement(e, first + prog.front().Source);
    e.X = prog.front().S.X, e.Y = prog.front().S.Y;
    GpsWriteElement(e, first + prog.front().Source);
    GpsReadElement(e, last);
    e.X = prog.back().E.X, e.Y = prog.back().E.Y;
    GpsWriteElement(e, last);
  }
  if (std::abs(d) < kTpsEpsilon) {
    working.resize(static_cast<size_t>(last - first + 1));
    GpsReadElements(working.data(), first, static_cast<int32_t>(working.size()));
    for (TGpsElement& e : working) e.Word2 = 0;
    return true;
  }
  const bool closed = OffsetNear(prog.front().S, prog.back().E, kTpsEpsilon);
  std::vector<TSeg> raw;
  bool reversed = false, cutFailed = false;
  if (!OffsetAll(prog, d, closed, raw, reversed, cutFailed)) return false;
  if (raw.empty()) {
    ErrorByte = err::tps::OffsetOffSide;
    return false;
  }
  // An open contour whose offset starts or ends too near the contour goes round its end point.
  const bool endArcs = !closed && AddEndArcs(prog, d, raw);
  std::vector<std::vector<double>> cuts;
  const bool crossing = SplitAtCrossings(raw, closed, cuts);
  std::vector<std::vector<TSeg>> runs;
  if (s.NoLoop || reversed || cutFailed || crossing || endArcs) {
    if (!CleanUp(prog, raw, d, closed, runs)) return false;
    if (runs.empty()) {
      ErrorByte = err::tps::OffsetOffSide;
      return false;
    }
    // The first element must be a tool position: at |d| on the side of d.
    const TXY second = runs.front().front().E;
    const TContourDistance distance(prog, std::abs(d));
    if (distance.Within(second, std::abs(d)) < std::abs(d) - kTpsEpsilon) {
      ErrorByte = err::tps::OffsetOffSide;
      return false;
    }
  } else {
    runs.push_back(std::move(raw));
  }
  s.CameApart = runs.size() > 1 ? 1 : 0;
  size_t records = 0;
  for (const auto& run : runs) records += run.size() + 1;
  working.reserve(records);
  for (const auto& run : runs) {
    for (const TSeg& e : run) working.push_back(Record(e));
    working.push_back(EndRecord(run.back().E));
  }
  return true;
}

}  // namespace

void TpsOffsetContour(int32_t first, int32_t last, double d) {
  TTpsState& s = Tps();
  s.Reg.K[2].X = kTpsUndefined;
  s.Reg.K[2].Y = kTpsUndefined;
  s.CameApart = 0;
  std::vector<TGpsElement> working;
  if (!OffsetBuild(first, last, d, working)) {
    s.WorkingContour.clear();
    return;
  }
  s.WorkingContour = std::move(working);
  if (s.Trace) DrawWorking(s.WorkingContour);
}

void TpsDrawWorkingContour() { DrawWorking(Tps().WorkingContour); }

}  // namespace kv
