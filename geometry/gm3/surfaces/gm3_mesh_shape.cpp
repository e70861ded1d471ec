/*
 * Turns node records into shapes in memory and back, and intersects, evaluates and simplifies
 * those shapes. Reading gathers the spans and rows a record names into one list of levels; writing
 * appends them to the heap anew and returns a fresh record, so earlier spans and rows stay as they
 * were. The intersection samples both shapes at a merged set of levels, adds levels where sides
 * cross, clips there and tidies the result. It all relies on levels that rise in V with straight
 * sides between them, which makes linear interpolation enough.
 */
#include "geometry/gm3/surfaces/gm3_mesh_shape.h"

#include <algorithm>
#include <cmath>

#include "runtime/sets/set_heap.h"

namespace kv {


// Looking at the levels is enough, because a straight side has its extreme at one of its ends.
double TGm3MeshShape::ULow() const {
  double u = Levels.front().Left;
  for (const TGm3MeshLevel& l : Levels) u = std::min(u, l.Left);
  return u;
}

double TGm3MeshShape::UHigh() const {
  double u = Levels.front().Right;
  for (const TGm3MeshLevel& l : Levels) u = std::max(u, l.Right);
  return u;
}

// Replaces the spans that were there, so links to other nodes are lost and both edges end up with
// Link 0.
void TGm3MeshShape::SpansFromLevels() {
  Bottom.assign(1, TGm3MeshSpan{Levels.front().Left, Levels.front().Right, 0});
  Top.assign(1, TGm3MeshSpan{Levels.back().Left, Levels.back().Right, 0});
}

TGm3MeshShape Gm3MeshReadShape(TGm3MeshHeap& heap, const TGm3MeshKinds& kinds, const TGm3MeshNode& node) {
  const int32_t spans = heap.Count(kinds.Span), rows = heap.Count(kinds.Row);
  // An empty range, such as first 5 and last 4, is accepted for rows only. Spans need at least one
  // record, since the ends of the bottom and top levels are taken from the first and last span.
  auto inside = [](int32_t first, int32_t last, int32_t count, bool mayBeEmpty) {
    if (last == first - 1 && mayBeEmpty) return true;
    return first >= 1 && last >= first && last <= count;
  };
  if (!inside(node.BottomFirst, node.BottomLast, spans, false) || !inside(node.TopFirst, node.TopLast, spans, false) ||
      !inside(node.RowFirst, node.RowLast, rows, true) || !(node.VLow <= node.VHigh))
    Gm3MeshFail(SetHeap::kErrElement);
  TGm3MeshShape s;
  for (int32_t i = node.BottomFirst; i <= node.BottomLast; ++i) s.Bottom.push_back(heap.Get<TGm3MeshSpan>(kinds.Span, i));
  for (int32_t i = node.TopFirst; i <= node.TopLast; ++i) s.Top.push_back(heap.Get<TGm3MeshSpan>(kinds.Span, i));
  s.Levels.reserve(node.RowLast - node.RowFirst + 3);
  s.Levels.push_back({node.VLow, s.Bottom.front().UFrom, s.Bottom.back().UTo});
  for (int32_t i = node.RowFirst; i <= node.RowLast; ++i) {
    const TGm3MeshRow r = heap.Get<TGm3MeshRow>(kinds.Row, i);
    s.Levels.push_back({r.V, r.ULeft, r.URight});
  }
  s.Levels.push_back({node.VHigh, s.Top.front().UFrom, s.Top.back().UTo});
  return s;
}

TGm3MeshNode Gm3MeshWriteShape(TGm3MeshHeap& heap, const TGm3MeshKinds& kinds, const TGm3MeshShape& shape) {
  TGm3MeshNode n{};
  n.VLow = shape.VLow();
  n.VHigh = shape.VHigh();
  // With 10 spans in the heap, two bottom spans and one top span get BottomFirst 11, BottomLast
  // 12, TopFirst 13 and TopLast 13. Neither list may be empty: TopFirst follows from BottomLast,
  // and Gm3MeshReadShape refuses a node without spans.
  n.BottomFirst = heap.Count(kinds.Span) + 1;
  for (const TGm3MeshSpan& s : shape.Bottom) n.BottomLast = heap.Add(kinds.Span, s);
  n.TopFirst = n.BottomLast + 1;
  for (const TGm3MeshSpan& s : shape.Top) n.TopLast = heap.Add(kinds.Span, s);
  n.RowFirst = heap.Count(kinds.Row) + 1;
  n.RowLast = n.RowFirst - 1;
  for (size_t i = 1; i + 1 < shape.Levels.size(); ++i) {
    const TGm3MeshLevel& l = shape.Levels[i];
    n.RowLast = heap.Add(kinds.Row, TGm3MeshRow{l.V, l.Left, l.Right});
  }
  n.ULow = shape.ULow();
  n.UHigh = shape.UHigh();
  return n;
}

// Going up a convex left side, u turns from falling towards rising: u = 1, 0, 1 at V = 0, 1, 2
// gives turn = -1 * 1 - 1 * 1 = -2. A right side is the mirror image and needs a positive turn.
bool Gm3MeshTurnKeepsConvex(const TGm3MeshLevel& a, const TGm3MeshLevel& b, const TGm3MeshLevel& c, bool left) {
  const double au = left ? a.Left : a.Right, bu = left ? b.Left : b.Right, cu = left ? c.Left : c.Right;
  const double turn = (bu - au) * (c.V - b.V) - (cu - bu) * (b.V - a.V);
  // Straight within 1e-7 of the angle: a bound on the product itself would let short
  // segments bend far.
  const double lengths = std::sqrt(((bu - au) * (bu - au) + (b.V - a.V) * (b.V - a.V)) *
                                   ((cu - bu) * (cu - bu) + (c.V - b.V) * (c.V - b.V)));
  return std::fabs(turn) <= gm3mesh::kEqual * lengths || (left ? turn < 0 : turn > 0);
}

// Compares the slopes of each new stretch with those of the stretch below. Left ends 0, 1, 2 and
// right ends 5, 5, 5 at V = 0, 1, 2 have slopes 1, 1 and 0, 0, so the middle level goes. The
// bottom and top levels always stay.
void Gm3MeshTidyShape(TGm3MeshShape& shape) {
  auto& l = shape.Levels;
  if (l.size() < 3) return;
  std::vector<TGm3MeshLevel> kept{l.front()};
  double slopeLeft = 0, slopeRight = 0;
  bool haveSlopes = false;
  for (size_t k = 1; k < l.size(); ++k) {
    const TGm3MeshLevel& from = kept.back();
    const double dv = l[k].V - from.V;
    // A step thinner than 1e-7 gives no reliable slope. It inherits the slopes below, so the
    // comparison holds and the new level replaces the one just kept.
    double sl = slopeLeft, sr = slopeRight;
    if (dv >= gm3mesh::kEqual || !haveSlopes) {
      sl = dv > 0 ? (l[k].Left - from.Left) / dv : 0;
      sr = dv > 0 ? (l[k].Right - from.Right) / dv : 0;
    }
    // The level just kept is a row whose sides go on straight: it goes.
    if (haveSlopes && kept.size() >= 2 && std::fabs(sl - slopeLeft) <= gm3mesh::kEqual && std::fabs(sr - slopeRight) <= gm3mesh::kEqual) {
      kept.pop_back();
      const TGm3MeshLevel& base = kept.back();
      // The next comparison uses the slope of the joined stretch, so small bends are measured
      // against the whole chord and not just its last piece.
      const double whole = l[k].V - base.V;
      if (whole >= gm3mesh::kEqual) {
        sl = (l[k].Left - base.Left) / whole;
        sr = (l[k].Right - base.Right) / whole;
      }
    }
    kept.push_back(l[k]);
    slopeLeft = sl;
    slopeRight = sr;
    haveSlopes = true;
  }
  l.swap(kept);
}

namespace {

// Gm3MeshShapeAt for levels that only rise: the search goes on from the last one.
class TShapeWalk {
 public:
  explicit TShapeWalk(const TGm3MeshShape& shape) : l_(shape.Levels) {}
  // v must not fall from one call to the next, because k_ never moves back and a lower v could be
  // extrapolated from the wrong stretch. Beyond either end of the shape the end level is given.
  void At(double v, double& left, double& right) {
    if (v <= l_.front().V) {
      left = l_.front().Left, right = l_.front().Right;
      return;
    }
    while (k_ < l_.size() && l_[k_].V < v) ++k_;
    if (k_ == l_.size()) {
      left = l_.back().Left, right = l_.back().Right;
      return;
    }
    const double dv = l_[k_].V - l_[k_ - 1].V;
    const double f = dv > 0 ? (v - l_[k_ - 1].V) / dv : 1;
    left = l_[k_ - 1].Left + f * (l_[k_].Left - l_[k_ - 1].Left);
    right = l_[k_ - 1].Right + f * (l_[k_].Right - l_[k_ - 1].Right);
  }

 private:
  const std::vector<TGm3MeshLevel>& l_;
  size_t k_ = 1;
};

}  // namespace

// The early returns leave out untouched, but the last test can fail with a partial shape in it, so
// the result counts only when true is returned.
bool Gm3MeshShapeAnd(const TGm3MeshShape& na, const TGm3MeshShape& nb, TGm3MeshShape& out) {
    if (na.ULow() > nb.UHigh() || nb.ULow() > na.UHigh() || na.VLow() > nb.VHigh() || nb.VLow() > na.VHigh()) return false;
    const TGm3MeshShape& a = na.VLow() <= nb.VLow() ? na : nb;
    const TGm3MeshShape& b = na.VLow() <= nb.VLow() ? nb : na;
    const double low = std::max(a.VLow(), b.VLow()), high = std::min(a.VHigh(), b.VHigh());
    // The box test above is strict and lets touching shapes through. Contact along a level ends
    // here, contact along a side at the width test near the end.
    if (high - low < gm3mesh::kEqual) return false;
    // The levels of either shape inside the common band. A level is no corner of the
    // intersection where the shape lies outside the other on both sides there and at its two
    // neighbours, with no level of the other between them: the clipped sides are the other's,
    // straight over that stretch, and no sides cross in it.
    std::vector<double> vs{low, high};
    std::vector<char> outside;
    for (const auto* s : {&a, &b}) {
      const TGm3MeshShape& o = s == &a ? b : a;
      const auto& l = s->Levels;
      // Levels beyond the common band keep 0, so a level next to one of them is never skipped.
      outside.assign(l.size(), 0);
      TShapeWalk other(o);
      for (size_t k = 0; k < l.size(); ++k) {
        if (l[k].V < low || l[k].V > high) continue;
        double left, right;
        other.At(l[k].V, left, right);
        outside[k] = l[k].Left < left - gm3mesh::kEqual && l[k].Right > right + gm3mesh::kEqual;
      }
      auto noLevelBetween = [&](double v0, double v1) {
        const auto at = std::upper_bound(o.Levels.begin(), o.Levels.end(), v0,
                                         [](double v, const TGm3MeshLevel& level) { return v < level.V; });
        return at == o.Levels.end() || at->V >= v1;
      };
      for (size_t k = 0; k < l.size(); ++k) {
        if (!(l[k].V > low && l[k].V < high)) continue;
        if (k > 0 && k + 1 < l.size() && outside[k - 1] && outside[k] && outside[k + 1] &&
            noLevelBetween(l[k - 1].V, l[k + 1].V))
          continue;
        vs.push_back(l[k].V);
      }
    }
    std::sort(vs.begin(), vs.end());
    // Only exact duplicates go here; levels closer than 1e-7 are merged when the result is built.
    vs.erase(std::unique(vs.begin(), vs.end()), vs.end());
    struct Sides {
      double la, lb, ra, rb;
    };
    // Both shapes at the rising levels vs, each walked once from its bottom.
    std::vector<Sides> sides;
    auto along = [&] {
      sides.resize(vs.size());
      TShapeWalk wa(a), wb(b);
      for (size_t k = 0; k < vs.size(); ++k) {
        wa.At(vs[k], sides[k].la, sides[k].ra);
        wb.At(vs[k], sides[k].lb, sides[k].rb);
      }
    };
    along();
    // Where the left sides or the right sides cross inside a band.
    std::vector<double> more;
    for (size_t k = 0; k + 1 < vs.size(); ++k) {
      const Sides &s0 = sides[k], &s1 = sides[k + 1];
      const double dl0 = s0.la - s0.lb, dl1 = s1.la - s1.lb, dr0 = s0.ra - s0.rb, dr1 = s1.ra - s1.rb;
      // The difference of two straight sides is linear: 1 at V = 0 and -3 at V = 2 gives the
      // fraction 1 / 4, so a level at 0.5. A difference of zero needs none, as the sides then meet
      // at a level already in vs.
      if (dl0 * dl1 < 0) more.push_back(vs[k] + (vs[k + 1] - vs[k]) * dl0 / (dl0 - dl1));
      if (dr0 * dr1 < 0) more.push_back(vs[k] + (vs[k + 1] - vs[k]) * dr0 / (dr0 - dr1));
    }
    vs.insert(vs.end(), more.begin(), more.end());
    std::sort(vs.begin(), vs.end());
    // The clipped interval at each level, and where its ends meet inside a band.
    if (!more.empty()) along();
    std::vector<TGm3MeshLevel> levels;
    for (size_t k = 0; k < vs.size(); ++k) {
      const Sides& s = sides[k];
      levels.push_back({vs[k], std::max(s.la, s.lb), std::min(s.ra, s.rb)});
    }
    std::vector<TGm3MeshLevel> all;
    for (size_t k = 0; k < levels.size(); ++k) {
      if (k > 0) {
        const double w0 = levels[k - 1].Right - levels[k - 1].Left, w1 = levels[k].Right - levels[k].Left;
        // The width changes sign, so the intersection closes to a point in between: widths 3 and
        // -1 give f = 3 / 4. Interpolating the clipped sides works because their crossings already
        // have levels of their own.
        if ((w0 > 0 && w1 < 0) || (w0 < 0 && w1 > 0)) {
          const double f = w0 / (w0 - w1), v = levels[k - 1].V + f * (levels[k].V - levels[k - 1].V);
          const double u = levels[k - 1].Left + f * (levels[k].Left - levels[k - 1].Left);
          all.push_back({v, u, u});
        }
      }
      all.push_back(levels[k]);
    }
    TGm3MeshShape& x = out;
    x = {};
    double widest = 0;
    for (const TGm3MeshLevel& l : all) {
      if (l.Right - l.Left < -1e-12) continue;
      TGm3MeshLevel kept = l;
      if (kept.Right < kept.Left) kept.Left = kept.Right = 0.5 * (l.Left + l.Right);
      widest = std::max(widest, kept.Right - kept.Left);
      if (!x.Levels.empty() && kept.V - x.Levels.back().V < gm3mesh::kEqual) {
        // The topmost level replaces a close one beneath it, which keeps the full height. The
        // bottom level is never replaced, so a result that is too thin is left with one level and
        // is refused below.
        if (x.Levels.size() >= 2 && &l == &all.back()) x.Levels.back() = kept;
        continue;
      }
      x.Levels.push_back(kept);
    }
    if (x.Levels.size() < 2 || widest <= 1e-12) return false;
    Gm3MeshTidyShape(x);
    x.SpansFromLevels();
    return true;
}

// Accepts v in any order, unlike TShapeWalk, at the cost of a search for each call.
void Gm3MeshShapeAt(const TGm3MeshShape& shape, double v, double& left, double& right) {
  const auto& l = shape.Levels;
  if (v <= l.front().V) {
    left = l.front().Left;
    right = l.front().Right;
    return;
  }
  // The levels rise: the first one at or above v, found by halving.
  const auto at = std::lower_bound(l.begin() + 1, l.end(), v, [](const TGm3MeshLevel& level, double x) { return level.V < x; });
  if (at != l.end()) {
    const size_t k = static_cast<size_t>(at - l.begin());
    const double dv = l[k].V - l[k - 1].V;
    // Levels at V = 0 and 4 with left ends 2 and 6 give, at v = 1, f = 0.25 and left = 2 + 0.25 *
    // 4 = 3.
    const double f = dv > 0 ? (v - l[k - 1].V) / dv : 1;
    left = l[k - 1].Left + f * (l[k].Left - l[k - 1].Left);
    right = l[k - 1].Right + f * (l[k].Right - l[k - 1].Right);
    return;
  }
  left = l.back().Left;
  right = l.back().Right;
}

}  // namespace kv
