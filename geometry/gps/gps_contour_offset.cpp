// The equidistant of a contour: every element moved sideways, outer corners closed by arcs
// about the vertices (or by extending the elements where the turn is small), inner corners
// cut back to the crossing, and the loops the offset makes cut out.
//
// Word2 of each record in the working list marks it: 0 an offset element, 1 a cap arc, -1 a
// loop candidate (an element that may belong to a loop, resolved at the end).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/error_byte.h"
#include "core/real48.h"
#include "errors/gps.h"
#include "geometry/gps/geo48.h"
#include "geometry/gps/gps_contour.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_element_boxes.h"
#include "geometry/kernel/plane/offsets.h"

namespace kv {

namespace {

constexpr double kOffsetEps = 1e-5;
constexpr int16_t kPlain = 0, kCap = 1, kLoop = -1;
// The radii of moved arcs are held as 6-byte reals, their signs taken within kOffsetEps.
constexpr plane::TNumberPolicy kOffsetHeld{kOffsetEps, true, false};

bool OffsetCoincide(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kOffsetEps && std::fabs(y1 - y2) < kOffsetEps;
}

bool IsArc(const TGpsElement& e) { return std::abs(e.Kind) == 3; }

struct TPoint {
  double X, Y;
};

// The line of a line element from e to its end f. A line made axis parallel because its ends
// differ across the axis by less than the tolerance (a fine chord near an axis) is taken along
// its own ends: moved sideways as the axis line it would step away from its neighbours.
plane::TLine<double> OwnLine(const TGpsElement& e, const TGpsElement& f) {
  const plane::TLine<double> held{e.P1, e.P2, e.P3};
  const double dx = f.X - e.X, dy = f.Y - e.Y, length = std::hypot(dx, dy);
  const bool snapped = (held.b == 0 && dx != 0) || (held.a == 0 && dy != 0);
  if (!snapped || length < kOffsetEps) return held;
  const double a = -dy / length, b = dx / length;
  return {a, b, -(e.X * a + e.Y * b)};
}

// An offset element with its own end point.
struct TPiece {
  TGpsElement E;
  TPoint End;
};

TGpsElement Record(int16_t kind, int16_t marker, double x, double y, double p1, double p2, double p3) {
  TGpsElement e{};
  e.Kind = kind;
  e.Word2 = marker;
  e.X = x;
  e.Y = y;
  e.P1 = p1;
  e.P2 = p2;
  e.P3 = p3;
  return e;
}

// A line element from a to b with the given marker (kind 2 even when they coincide).
TGpsElement LineRecord(TPoint a, TPoint b, int16_t marker) {
  TGpsElement e = Record(2, marker, a.X, a.Y, 0, 1, -a.Y);
  const uint8_t before = ErrorByte;
  Geo48MakeLineElement(e, b.X, b.Y);
  ErrorByte = before;
  e.Word2 = marker;
  return e;
}

// Whether the point lies on the element from e to `end` (a line's extent, an arc's span).
bool OnPiece(const TGpsElement& e, TPoint end, double x, double y) {
  GpsRes[1] = x;
  GpsRes[2] = y;
  if (!IsArc(e)) return Geo48PointInSegment(e.X, e.Y, end.X, end.Y);
  return Geo48PointInArc(e.Kind > 0 ? 1 : -1, e.X, e.Y, end.X, end.Y, x, y);
}

// Crossing of two elements (line or circle), solution `side`; false when they miss.
bool CrossElements(const TGpsElement& a, const TGpsElement& b, int side, double& x, double& y) {
  const uint8_t before = ErrorByte;
  ErrorByte = 0;
  GpsSide = side;
  if (!IsArc(a) && !IsArc(b)) {
    GpsLine[1] = TGpsLine{a.P1, a.P2, a.P3};
    GpsLine[2] = TGpsLine{b.P1, b.P2, b.P3};
    const double det = a.P1 * b.P2 - b.P1 * a.P2;
    if (std::fabs(det) <= 1e-7) ErrorByte = err::gps::LinesParallel;
    else Geo48CrossLines();
  } else if (IsArc(a) != IsArc(b)) {
    const TGpsElement& l = IsArc(a) ? b : a;
    const TGpsElement& c = IsArc(a) ? a : b;
    GpsLine[1] = TGpsLine{l.P1, l.P2, l.P3};
    GpsX[1] = c.P1;
    GpsY[1] = c.P2;
    GpsR[1] = c.P3;
    Geo48CrossLineCircle();
  } else {
    GpsX[1] = a.P1;
    GpsY[1] = a.P2;
    GpsR[1] = a.P3;
    GpsX[2] = b.P1;
    GpsY[2] = b.P2;
    GpsR[2] = b.P3;
    Geo48CrossCircles();
  }
  const bool ok = ErrorByte == 0;
  ErrorByte = before;
  x = GpsRes[1];
  y = GpsRes[2];
  return ok;
}

// An arc piece also keeps to the extent of its chord.
bool OnChordSpan(const TPiece& p, double x, double y) {
  if (!IsArc(p.E)) return true;
  GpsRes[1] = x;
  GpsRes[2] = y;
  return Geo48PointInSegment(p.E.X, p.E.Y, p.End.X, p.End.Y);
}

class TOffset {
 public:
  TOffset(const std::vector<TGpsElement>& k, double m, double limit) : k_(k), m_(m), limit_(limit) {}

  // The offset into `out`, whose storage the working list reuses.
  bool Run(std::vector<TGpsElement>& out) {
    list_.swap(out);
    list_.clear();
    list_.reserve(2 * k_.size() + 4);
    const size_t n = k_.size() - 1;  // elements
    const TPoint first{k_[0].X, k_[0].Y}, last{k_[n].X, k_[n].Y};
    closed_ = OffsetCoincide(first.X, first.Y, last.X, last.Y);
    bool junction = false;
    TPoint joint{};
    if (closed_ && n >= 2) junction = ClosingJunction(joint);
    // Start cap about the first point, from the point offset to the other side. Closing
    // settles a closed contour's start cap against its end cap, so only an open contour's
    // goes into the list (and no long list moves for it).
    const TPiece p0 = Shift(0);
    TGpsElement startCap = Record(static_cast<int16_t>(-3 * Geo48SignTol(m_)), kCap, 0, 0, first.X, first.Y, -m_);
    OppositeStart(startCap);
    if (!closed_) Push(startCap);
    TPiece p = p0;
    for (size_t i = 1; i < n; ++i) {
      TPiece next = Shift(i);
      if (OffsetCoincide(p.End.X, p.End.Y, next.E.X, next.E.Y)) Push(p.E);
      else Corner(i, p, next);
      p = next;
    }
    Push(p.E);
    Push(Record(static_cast<int16_t>(-3 * Geo48SignTol(m_)), kCap, p.End.X, p.End.Y, last.X, last.Y, -m_));
    Push(Record(1, kPlain, 2 * last.X - p.End.X, 2 * last.Y - p.End.Y, 0, 0, 0));
    if (closed_) Close(junction, joint, startCap);
    RemoveLoops();
    if (!closed_) OpenEnds();
    if (list_.size() <= 1) return false;
    out = std::move(list_);
    return true;
  }

 private:
  // Element i moved sideways by d.
  TPiece Shifted(size_t i, double d, plane::TArcOffset& fate) const {
    const TGpsElement& e = k_[i];
    const TGpsElement& f = k_[i + 1];
    TPiece p{e, {f.X, f.Y}};
    p.E.Word2 = kPlain;
    fate = plane::TArcOffset::Kept;
    if (!IsArc(e)) {
      const plane::TLine<double> line = OwnLine(e, f);
      p.E.P1 = line.a;
      p.E.P2 = line.b;
      const plane::TPoint<double> start = plane::ShiftedBeside(line, {e.X, e.Y}, d);
      const plane::TPoint<double> end = plane::ShiftedBeside(line, {f.X, f.Y}, d);
      p.E.P3 = plane::OffsetLine(line, d).c;
      p.E.X = start.x;
      p.E.Y = start.y;
      p.End = {end.x, end.y};
      return p;
    }
    plane::TArc<double> arc;
    fate = plane::OffsetArc<double>({{e.P1, e.P2}, {e.X, e.Y}, {f.X, f.Y}, e.P3}, d, kOffsetHeld, arc);
    p.E.X = arc.start.x;
    p.E.Y = arc.start.y;
    p.End = {arc.end.x, arc.end.y};
    p.E.P3 = arc.r;
    return p;
  }

  // Element i moved sideways by m.
  TPiece Shift(size_t i) const {
    plane::TArcOffset fate;
    TPiece p = Shifted(i, m_, fate);
    if (fate == plane::TArcOffset::Vanished) p.E.P3 = Geo48SignTol(k_[i].Kind) * 1.2e-5;
    if (fate == plane::TArcOffset::Reversed) p.E.Word2 = kLoop;
    return p;
  }

  // The start cap begins on the far side of the first point.
  void OppositeStart(TGpsElement& cap) const {
    plane::TArcOffset fate;
    const TPiece far = Shifted(0, -m_, fate);
    cap.X = far.E.X;
    cap.Y = far.E.Y;
  }

  // The connecting arc about the vertex from P's end.
  TGpsElement CornerArc(TPoint from, TPoint v) const {
    return Record(static_cast<int16_t>(-3 * Geo48SignTol(m_)), kPlain, from.X, from.Y, v.X, v.Y, -m_);
  }

  // Whether the corner at the start of element i is outer, and the side that picks the
  // crossing of the offset elements for a small outer turn.
  bool Outer(size_t i, int& side, double& turn) const {
    const TGpsElement& e0 = k_[i - 1];
    const TGpsElement& e = k_[i];
    const TGpsElement& f = k_[i + 1];
    const TPoint v{e.X, e.Y};
    const bool mPos = m_ > 0;
    side = 1;
    if (!IsArc(e0) && !IsArc(e)) {
      const double w = e0.P1 * f.X + e0.P2 * f.Y + e0.P3;
      turn = e0.P1 * e.P1 + e0.P2 * e.P2;
      return mPos != (w > -kOffsetEps);
    }
    if (!IsArc(e0)) {  // line to arc
      const double r = e.P3;
      const double t = e0.P2 * (e.P1 - v.X) - e0.P1 * (e.P2 - v.Y);
      side = Geo48SignTol(t);
      turn = (e0.P1 * (e.P1 - v.X) + e0.P2 * (e.P2 - v.Y)) / r;
      if (std::fabs(t) < kOffsetEps) return mPos != (r < 0);
      return ((t > 0) != (r > 0)) != mPos;
    }
    if (!IsArc(e)) {  // arc to line
      const double r0 = e0.P3;
      const double t = (v.X - e0.P1) * (f.X - v.X) + (v.Y - e0.P2) * (f.Y - v.Y);
      side = -Geo48SignTol(t);
      turn = (e.P1 * (e0.P1 - v.X) + e.P2 * (e0.P2 - v.Y)) / r0;
      if (std::fabs(t) < kOffsetEps) return mPos != (r0 < 0);
      return ((t > 0) != (r0 > 0)) != mPos;
    }
    const double r0 = e0.P3, r = e.P3;
    const double t = (e0.P1 - v.X) * (e.P2 - v.Y) - (e0.P2 - v.Y) * (e.P1 - v.X);
    side = -Geo48SignTol(t);
    if (side == 0) side = 1;
    turn = ((e.P1 - v.X) * (e0.P1 - v.X) + (e.P2 - v.Y) * (e0.P2 - v.Y)) / (r0 * r);
    if (std::fabs(t) >= kOffsetEps) return (((t > 0) != (r0 > 0)) != (r > 0)) != mPos;
    if ((r0 > 0) == (r > 0)) return mPos != (r0 < 0);
    if (std::fabs(r0) < std::fabs(r)) return mPos != (r0 < 0);
    return mPos != (r0 > 0);
  }

  void Corner(size_t i, const TPiece& p, TPiece& next) {
    int side = 1;
    double turn = 0;
    const TPoint v{k_[i].X, k_[i].Y};
    if (Outer(i, side, turn)) {
      double x, y;
      if (turn > limit_) {
        if (!IsArc(p.E) && !IsArc(next.E)) {
          Push(p.E);
          if (CrossElements(p.E, next.E, 1, x, y)) next.E.X = x, next.E.Y = y;
          return;
        }
        if (CrossElements(p.E, next.E, side, x, y)) {
          Push(p.E);
          next.E.X = x;
          next.E.Y = y;
          return;
        }
      }
      Push(p.E);
      Push(CornerArc(p.End, v));
      return;
    }
    // Inner: the offset elements cut back to their crossing when it lies on both.
    double x = 0, y = 0;
    bool found;
    if (!IsArc(p.E) && !IsArc(next.E)) {
      found = CrossElements(p.E, next.E, 1, x, y);
    } else {
      // The side whose solution on the elements themselves is the vertex.
      double ux, uy;
      int s = 1;
      if (CrossElements(k_[i - 1], k_[i], 1, ux, uy) && !OffsetCoincide(ux, uy, v.X, v.Y)) s = -1;
      found = CrossElements(p.E, next.E, s, x, y);
      double vx, vy;
      if (found && CrossElements(k_[i - 1], k_[i], -s, vx, vy) &&
          CrossElements(k_[i - 1], k_[i], s, ux, uy) && ux == vx && uy == vy) {
        double x2, y2;
        if (CrossElements(p.E, next.E, -s, x2, y2)) {
          GpsRes[1] = x2;
          GpsRes[2] = y2;
          if (Geo48PointInSegment(p.E.X, p.E.Y, x, y)) x = x2, y = y2;
        }
      }
    }
    if (found && OnPiece(p.E, p.End, x, y) && OnPiece(next.E, next.End, x, y) && OnChordSpan(p, x, y) &&
        OnChordSpan(next, x, y)) {
      Push(p.E);
      next.E.X = x;
      next.E.Y = y;
      return;
    }
    // Unresolved here (also parallel offset lines of a reversal): P and a connector that
    // the loop removal settles.
    Push(p.E);
    Push(LineRecord(p.End, {next.E.X, next.E.Y}, kLoop));
  }

  // The junction of the last and the first offset element at the closing vertex, by the
  // small-turn rule alone.
  bool ClosingJunction(TPoint& joint) const {
    const size_t n = k_.size() - 1;
    const TPiece a = Shift(n - 1), b = Shift(0);
    double x, y;
    if (!IsArc(a.E) && !IsArc(b.E)) {
      if (a.E.P1 * b.E.P1 + a.E.P2 * b.E.P2 <= limit_) return false;
      if (!CrossElements(a.E, b.E, 1, x, y)) return false;
      joint = {x, y};
      return true;
    }
    // As an outer small turn at the first vertex with the last element before it.
    std::vector<TGpsElement> ring = {k_[n - 1], k_[0], k_[1]};
    TOffset probe(ring, m_, limit_);
    int side;
    double turn;
    if (!probe.Outer(1, side, turn) || turn <= limit_) return false;
    if (!CrossElements(a.E, b.E, side, x, y)) return false;
    joint = {x, y};
    return true;
  }

  void Close(bool junction, TPoint joint, const TGpsElement& start) {
    const size_t endCap = list_.size() - 2;
    TGpsElement& cap = list_[endCap];
    const bool onStartCap =
        std::fabs(std::hypot(cap.X - start.P1, cap.Y - start.P2) - std::fabs(start.P3)) < kOffsetEps &&
        Geo48PointInArc(start.Kind > 0 ? 1 : -1, start.X, start.Y, list_.front().X, list_.front().Y, cap.X, cap.Y);
    if (!onStartCap) {
      cap.Word2 = kLoop;
      loops_.push_back(endCap);  // after every element
    } else if (OffsetCoincide(cap.X, cap.Y, list_.front().X, list_.front().Y)) {
      list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(endCap));
    } else if (junction) {
      list_.erase(list_.begin() + static_cast<std::ptrdiff_t>(endCap));
      list_.front().X = joint.X;
      list_.front().Y = joint.Y;
    }
    ClosingPoint();
  }

  // Appends a record to the list, noting a loop candidate.
  void Push(const TGpsElement& e) {
    if (e.Word2 == kLoop) loops_.push_back(list_.size());
    list_.push_back(e);
  }

  // The loop candidates of the list as it is now, in order.
  void FindLoops() {
    loops_.clear();
    for (size_t k = 0; k < Elements(); ++k)
      if (list_[k].Word2 == kLoop) loops_.push_back(k);
  }

  void ClosingPoint() {
    TGpsElement& end = list_.back();
    end = Record(1, kPlain, list_.front().X, list_.front().Y, 0, 0, 0);
  }

  // Elements of the list (all but the final point record).
  size_t Elements() const { return list_.size() - 1; }
  TPoint EndOf(size_t i) const { return {list_[i + 1].X, list_[i + 1].Y}; }

  // Where elements a and b cross on both, if they do.
  bool Meet(size_t a, size_t b, double& x, double& y) const {
    const TGpsElement& ea = list_[a];
    const TGpsElement& eb = list_[b];
    const TPoint ta = EndOf(a), tb = EndOf(b);
    if (!IsArc(ea) && !IsArc(eb)) {
      const double ax = ea.X, bx = eb.X;  // packed fields, by value
      const double a0 = std::min(ax, ta.X), a1 = std::max(ax, ta.X);
      const double b0 = std::min(bx, tb.X), b1 = std::max(bx, tb.X);
      if (a1 < b0 - kOffsetEps || b1 < a0 - kOffsetEps) return false;
      if (!CrossElements(ea, eb, 1, x, y)) return false;
      return OnPiece(ea, ta, x, y) && OnPiece(eb, tb, x, y);
    }
    for (int side : {1, -1}) {
      if (CrossElements(ea, eb, side, x, y) && OnPiece(ea, ta, x, y) && OnPiece(eb, tb, x, y)) return true;
    }
    return false;
  }

  // Whether elements i < j may cross at all: at least two apart (also around a closed
  // contour), neither a candidate.
  bool MayCross(size_t i, size_t j) const {
    const size_t n = Elements();
    if (j < i + 2 || list_[i].Word2 == kLoop || list_[j].Word2 == kLoop) return false;
    return !(closed_ && n - (j - i) < 2);
  }

  // The pairs that may cross whose boxes meet: only these can cross. Made again after
  // every cut.
  void BoxPairs() {
    pairs_.clear();
    static thread_local TGpsGridSelfJoin join;  // kept between calls
    join.SelfPairs(list_, 2, found_);
    for (auto [i, j] : found_)
      if (MayCross(i, j)) pairs_.push_back({i, j});
    pairsValid_ = true;
  }

  // The same among the elements at most `d` from k (around a closed contour); false when
  // those are all the elements.
  bool NearPairs(size_t k, size_t d, std::vector<std::pair<size_t, size_t>>& out) {
    const size_t n = Elements();
    if (2 * d + 1 >= n || (!closed_ && k <= d && k + d >= n - 1)) return false;
    window_.clear();
    if (closed_) {
      for (size_t s = 0; s <= 2 * d; ++s) window_.push_back((k + n - d + s) % n);
    } else {
      for (size_t i = k > d ? k - d : 0; i <= std::min(k + d, n - 1); ++i) window_.push_back(i);
    }
    boxes_.clear();
    for (size_t i : window_) boxes_.push_back(GpsElementBox(list_[i], list_[i + 1]));
    out.clear();
    for (size_t a = 0; a < window_.size(); ++a)
      for (size_t b = a + 1; b < window_.size(); ++b) {
        const size_t lo = std::min(window_[a], window_[b]), hi = std::max(window_[a], window_[b]);
        if (MayCross(lo, hi) && boxes_[a].Meets(boxes_[b])) out.push_back({lo, hi});
      }
    return true;
  }

  // Pairs (k - q, k + p) by growing distance, (1,1), (2,1), (1,2), (2,2), (3,1), (1,3), ...
  // (indexes wrap on a closed contour, where the two stay at least 2 apart); the records
  // between the first pair that crosses go. True when the candidate was resolved. Only the
  // pairs whose boxes meet are tried, in that order. A loop is mostly small: the pairs near
  // k are tried first, which is the same order as long as every pair that comes first is
  // among them.
  bool Resolve(size_t k) {
    if (!pairsValid_) {
      for (size_t d = 4; d <= 64; d *= 2) {
        if (!NearPairs(k, d, near_)) break;
        if (CutFirstCrossing(k, near_, static_cast<int64_t>(d))) return true;
      }
      BoxPairs();
    }
    return CutFirstCrossing(k, pairs_, INT64_MAX);
  }

  // Of the pairs, those at most `reach` from k in the order above; the first that crosses
  // is cut.
  bool CutFirstCrossing(size_t k, const std::vector<std::pair<size_t, size_t>>& pairs, int64_t reach) {
    const int64_t n = static_cast<int64_t>(Elements());
    const int64_t kk = static_cast<int64_t>(k);
    struct TOption {
      int64_t M, Pos;
      size_t A, B;
    };
    std::vector<TOption> options;
    auto consider = [&](int64_t a, int64_t b, int64_t q, int64_t p) {
      if (p < 1 || q < 1 || (closed_ && p + q > n - 2)) return;
      const int64_t m = std::max(p, q);
      if (m > reach) return;
      const int64_t pos = p == m && q < m ? 2 * (q - 1) : q == m && p < m ? 2 * (p - 1) + 1 : 2 * (m - 1);
      options.push_back({m, pos, static_cast<size_t>(a), static_cast<size_t>(b)});
    };
    for (auto [i0, j0] : pairs) {
      const int64_t i = static_cast<int64_t>(i0), j = static_cast<int64_t>(j0);
      if (i < kk && kk < j) consider(i, j, kk - i, j - kk);
      else if (closed_) consider(j, i, (kk - j + n) % n, (i - kk + n) % n);
    }
    std::sort(options.begin(), options.end(),
              [](const TOption& x, const TOption& y) { return x.M != y.M ? x.M < y.M : x.Pos < y.Pos; });
    for (const TOption& o : options) {
      double x, y;
      if (!Meet(o.A, o.B, x, y)) continue;
      Cut(o.A, o.B, x, y);
      return true;
    }
    return false;
  }

  // Deletes the records after a up to before b (wrapping on a closed contour); b starts at
  // the crossing.
  void Cut(size_t a, size_t b, double x, double y) {
    std::vector<bool> drop(list_.size(), false);
    const size_t n = Elements();
    for (size_t i = (a + 1) % n; i != b; i = (i + 1) % n) drop[i] = true;
    TGpsElement& later = list_[b];
    if (std::fabs(later.X - x) > 1e-6 || std::fabs(later.Y - y) > 1e-6) {
      later.X = x;
      later.Y = y;
    }
    std::vector<size_t> moved(list_.size());  // new index of each kept record
    std::vector<TGpsElement> kept;
    for (size_t i = 0; i < list_.size(); ++i) {
      moved[i] = kept.size();
      if (!drop[i]) kept.push_back(list_[i]);
    }
    list_ = std::move(kept);
    if (closed_) ClosingPoint();
    if (!pairsValid_) return;
    // The pairs go on with the records' new indexes; those of the two records that changed
    // (and, closed, of the first and last elements, whose joint may have moved) are found
    // again.
    std::vector<size_t> changed = {moved[a], moved[b]};
    if (closed_) changed.push_back(0), changed.push_back(Elements() - 1);
    auto isChanged = [&](size_t i) { return std::find(changed.begin(), changed.end(), i) != changed.end(); };
    std::vector<std::pair<size_t, size_t>> next;
    for (auto [i, j] : pairs_) {
      if (drop[i] || drop[j]) continue;
      const size_t ni = moved[i], nj = moved[j];
      if (isChanged(ni) || isChanged(nj)) continue;
      next.push_back({ni, nj});
    }
    const size_t m = Elements();
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    for (size_t c : changed) {
      if (c >= m || list_[c].Word2 == kLoop) continue;
      const TGpsBox box = GpsElementBox(list_[c], list_[c + 1]);
      for (size_t j = 0; j < m; ++j) {
        if (j == c || list_[j].Word2 == kLoop || (isChanged(j) && j < c)) continue;
        const size_t lo = std::min(c, j), hi = std::max(c, j);
        if (hi < lo + 2 || (closed_ && m - (hi - lo) < 2)) continue;
        if (GpsElementBox(list_[j], list_[j + 1]).Meets(box)) next.push_back({lo, hi});
      }
    }
    pairs_ = std::move(next);
  }

  // The candidates in list order; a cut changes the list, and its candidates are found
  // again from the first.
  void RemoveLoops() {
    for (int pass = 0; pass < 1000; ++pass) {
      bool any = false, left = false;
      for (size_t c = 0; c < loops_.size(); ++c) {
        const size_t k = loops_[c];
        if (k >= Elements() || list_[k].Word2 != kLoop) continue;
        if (Resolve(k)) {
          any = true;
          FindLoops();
          c = static_cast<size_t>(-1);
          continue;
        }
        left = true;
      }
      if (!left || !any) break;
    }
  }

  void OpenEnds() {
    if (!list_.empty() && list_.front().Word2 == kCap) list_.erase(list_.begin());
    if (list_.size() >= 2 && list_[list_.size() - 2].Word2 == kCap) {
      list_.pop_back();
      list_.back().Kind = 1;
      list_.back().Word2 = kPlain;
    }
  }

  const std::vector<TGpsElement>& k_;
  double m_, limit_;
  bool closed_ = false;
  std::vector<TGpsElement> list_;
  std::vector<std::pair<size_t, size_t>> pairs_, found_, near_;
  std::vector<size_t> window_, loops_;
  std::vector<TGpsBox> boxes_;
  bool pairsValid_ = false;
};

}  // namespace

void GpsOffsetContour(bool angleLimit) {
  const double limit = Through48(angleLimit ? std::cos(GpsA[1]) : 0.96);
  GpsM = Through48(GpsM - Geo48SignTol(GpsM) * 0.00012);
  const std::vector<TGpsElement>& k = GpsContourRecords(GpsK[1]);
  if (ErrorByte != 0) return;
  if (k.size() < 2) {
    ErrorByte = err::gps::ContourNotBuilt;
    return;
  }
  static thread_local std::vector<TGpsElement> out;  // kept between calls, as k
  const int32_t side = GpsSide;
  const bool ok = TOffset(k, GpsM, limit).Run(out);
  GpsSide = side;
  if (!ok) {
    ErrorByte = err::gps::ContourNotBuilt;
    return;
  }
  GpsAppendRecords(out);
}

}  // namespace kv
