// The pocket's traversal: from the start stroke on, each stroke is cut and the tool goes on
// along the contour at its end, the shorter way round, to the nearest stroke not cut yet;
// where none is left on that contour it goes back along the stroke to the contour at its
// other end, or over strokes already cut to the first contour that still has some.
#include <algorithm>
#include <cmath>
#include <deque>

#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_pocket.h"
#include "geometry/nc/tps_state.h"

namespace kv::tps {

namespace {

constexpr double kPathEps = 1e-5;

// One move of the path: straight, or an arc about (Cx, Cy) of signed radius R, to (X, Y).
struct TSegment {
  bool Arc = false;
  double Cx = 0, Cy = 0, R = 0;
  double X = 0, Y = 0;
};
using TPath = std::vector<TSegment>;

bool PathCoincide(double ax, double ay, double bx, double by) {
  return std::abs(ax - bx) < kPathEps && std::abs(ay - by) < kPathEps;
}

TSegment PathAlong(const TGpsElement& e, double x, double y, bool backwards) {
  if (std::abs(e.Kind) != 3) return {false, 0, 0, 0, x, y};
  return {true, e.P1, e.P2, backwards ? -e.P3 : e.P3, x, y};
}

// PathAlong contour c from one end to another, the shorter way round.
void PathFollowContour(const TPocketContour& c, const TStrokeEnd& from, const TStrokeEnd& to, TPath& path) {
  const size_t n = c.R.size() - 1;
  const double length = c.Length;
  double forward = to.Pos - from.Pos;
  if (forward < 0) forward += length;
  size_t i = from.Element;
  double p = from.Pos;
  if (p < kPathEps && i != 0 && c.Start[i] > kPathEps) p = c.Start[i + 1];  // the start, reached as the end
  if (forward <= length - forward) {
    double left = forward;
    for (size_t guard = 0; guard <= n + 1; ++guard) {
      const double rest = c.Start[i + 1] - p;
      if (left <= rest + kPathEps) {
        path.push_back(PathAlong(c.R[i], to.X, to.Y, false));
        return;
      }
      path.push_back(PathAlong(c.R[i], c.R[i + 1].X, c.R[i + 1].Y, false));
      left -= rest;
      i = (i + 1) % n;
      p = c.Start[i];
    }
  } else {
    double left = length - forward;
    for (size_t guard = 0; guard <= n + 1; ++guard) {
      const double rest = p - c.Start[i];
      if (left <= rest + kPathEps) {
        path.push_back(PathAlong(c.R[i], to.X, to.Y, true));
        return;
      }
      path.push_back(PathAlong(c.R[i], c.R[i].X, c.R[i].Y, true));
      left -= rest;
      i = (i + n - 1) % n;
      p = c.Start[i + 1];
    }
  }
  path.push_back({false, 0, 0, 0, to.X, to.Y});
}

double AlongDistance(const TPocketContour& c, double a, double b) {
  const double d = std::abs(a - b);
  return d > c.Length / 2 ? c.Length - d : d;
}

struct TEndRef {
  size_t Stroke = 0;
  int End = 0;
};

class TTraversal {
 public:
  TTraversal(std::vector<TPocketContour>& contours, TPocketSweep& sweep) : k_(contours), s_(sweep) {}

  // The uncut stroke end on contour c nearest to `from` along it (the first in stroke order
  // on a tie).
  bool NearestUncut(int c, const TStrokeEnd& from, TEndRef& found) const {
    double best = 1e300;
    for (size_t j = 1; j < s_.Strokes.size(); ++j) {
      if (s_.Strokes[j].Used) continue;
      for (int e = 0; e < 2; ++e) {
        const TStrokeEnd& end = s_.Strokes[j].E[e];
        if (end.Contour != c) continue;
        const double d = AlongDistance(k_[c], from.Pos, end.Pos);
        if (d < best) best = d, found = {j, e};
      }
    }
    return best < 1e300;
  }

  // The link from the exit end of stroke `cur`; false when nothing is left.
  bool Plan(size_t cur, int entry, TPath& link, TEndRef& next) {
    const TStroke& stroke = s_.Strokes[cur];
    const TStrokeEnd& exit = stroke.E[1 - entry];
    if (NearestUncut(exit.Contour, exit, next)) {
      PathFollowContour(k_[exit.Contour], exit, End(next), link);
      return true;
    }
    const TStrokeEnd& other = stroke.E[entry];
    if (other.Contour != exit.Contour && !k_[other.Contour].Done && NearestUncut(other.Contour, other, next)) {
      link.push_back({false, 0, 0, 0, other.X, other.Y});
      PathFollowContour(k_[other.Contour], other, End(next), link);
      return true;
    }
    int target = -1;
    for (size_t c = 0; c < k_.size(); ++c) {
      TEndRef any;
      if (NearestUncut(static_cast<int>(c), exit, any)) {
        if (target < 0) target = static_cast<int>(c);
      } else {
        k_[c].Done = true;
      }
    }
    if (target < 0) return false;
    return Route(exit, target, link, next);
  }

  const TStrokeEnd& End(const TEndRef& r) const { return s_.Strokes[r.Stroke].E[r.End]; }

 private:
  // Over strokes already cut, through the fewest contours, to the target contour.
  bool Route(const TStrokeEnd& exit, int target, TPath& link, TEndRef& next) {
    const size_t count = k_.size();
    std::vector<int> from(count, -2);
    std::deque<int> queue{exit.Contour};
    from[exit.Contour] = -1;
    while (!queue.empty() && from[target] == -2) {
      const int c = queue.front();
      queue.pop_front();
      for (size_t j = 1; j < s_.Strokes.size(); ++j) {
        const TStroke& s = s_.Strokes[j];
        if (!s.Used) continue;
        for (int e = 0; e < 2; ++e)
          if (s.E[e].Contour == c && from[s.E[1 - e].Contour] == -2) {
            from[s.E[1 - e].Contour] = c;
            queue.push_back(s.E[1 - e].Contour);
          }
      }
    }
    if (from[target] == -2) return false;
    std::vector<int> hops{target};
    while (from[hops.back()] >= 0) hops.push_back(from[hops.back()]);
    std::reverse(hops.begin(), hops.end());
    TStrokeEnd at = exit;
    for (size_t h = 0; h + 1 < hops.size(); ++h) {
      // The cut stroke between the two contours whose end is nearest along this one.
      double best = 1e300;
      TEndRef cross;
      for (size_t j = 1; j < s_.Strokes.size(); ++j) {
        const TStroke& s = s_.Strokes[j];
        if (!s.Used) continue;
        for (int e = 0; e < 2; ++e)
          if (s.E[e].Contour == hops[h] && s.E[1 - e].Contour == hops[h + 1]) {
            const double d = AlongDistance(k_[hops[h]], at.Pos, s.E[e].Pos);
            if (d < best) best = d, cross = {j, e};
          }
      }
      PathFollowContour(k_[hops[h]], at, End(cross), link);
      at = s_.Strokes[cross.Stroke].E[1 - cross.End];
      link.push_back({false, 0, 0, 0, at.X, at.Y});
    }
    if (!NearestUncut(target, at, next)) return false;
    PathFollowContour(k_[target], at, End(next), link);
    return true;
  }

  std::vector<TPocketContour>& k_;
  TPocketSweep& s_;
};

// The moves: the first point starts the pocket (over at the current height, the plunges),
// then every segment from the current point.
class TEmitter {
 public:
  explicit TEmitter(const TPocketPlunge& plunge) : plunge_(plunge) {}

  void Begin(double x, double y) {
    TTpsState& s = Tps();
    const uint8_t plane = s.PlaneFlag, sphere = s.SphereFlag;
    s.PlaneFlag = s.SphereFlag = 0;
    if (!PathCoincide(CurX(), CurY(), x, y)) Straight(x, y, CurZ());
    // FR1 for the first plunge (and the cutting when there is no second); FR2 with the second.
    if (plunge_.Feeds > 0) TpsSetFeed(plunge_.Feed[0]);
    for (int i = 0; i < plunge_.Zs; ++i) {
      if (i == 1 && plunge_.Feeds > 1) TpsSetFeed(plunge_.Feed[1]);
      Straight(x, y, CurZ() - plunge_.Z[i]);
      s.Reg.Sphere.SavedZ = CurZ();
    }
    s.PlaneFlag = plane;
    s.SphereFlag = sphere;
    if (plane || sphere) Straight(CurX(), CurY(), CurZ());
  }

  void Add(const TPath& path) {
    for (const TSegment& g : path) {
      if (PathCoincide(CurX(), CurY(), g.X, g.Y)) continue;
      if (g.Arc) {
        TpsShowArc(g.R, g.Cx, g.Cy, g.X, g.Y);
        TpsArcTo(g.R, g.Cx, g.Cy, g.X, g.Y);
      } else {
        Straight(g.X, g.Y, CurZ());
      }
    }
  }

 private:
  static double CurX() { return Tps().Current.X.Get(); }
  static double CurY() { return Tps().Current.Y.Get(); }
  static double CurZ() { return Tps().Current.Z.Get(); }
  static void Straight(double x, double y, double z) {
    TpsShowMove(CurX(), CurY(), CurZ(), x, y, z);
    TpsMoveTo(x, y, z);
  }
  const TPocketPlunge& plunge_;
};

// Where a point lies along the scan lines' direction.
double LinePos(const TPocketSweep& s, double x, double y) { return s.B * x - s.A * y; }

}  // namespace

void TpsPocketTraverse(std::vector<TPocketContour>& contours, TPocketSweep& sweep, const TPocketPlunge& plunge) {
  std::vector<TStroke>& strokes = sweep.Strokes;
  TEmitter out(plunge);
  TTraversal walk(contours, sweep);
  size_t cur = strokes.size() - 1;
  int entry = 0;
  TPath lead;
  double beginX = strokes[cur].E[0].X, beginY = strokes[cur].E[0].Y;
  if (sweep.StartGiven || sweep.Approach) {
    beginX = sweep.StartX;
    beginY = sweep.StartY;
    const double sx = sweep.Approach ? strokes[0].E[1].X : sweep.StartX;
    const double sy = sweep.Approach ? strokes[0].E[1].Y : sweep.StartY;
    if (sweep.Approach) lead.push_back({false, 0, 0, 0, sx, sy});
    const double t = LinePos(sweep, sx, sy);
    size_t containing = 0, before = 0;
    for (size_t j = 1; j < strokes.size() && strokes[j].Line == strokes[1].Line; ++j) {
      const double t0 = LinePos(sweep, strokes[j].E[0].X, strokes[j].E[0].Y);
      const double t1 = LinePos(sweep, strokes[j].E[1].X, strokes[j].E[1].Y);
      const bool onLine = std::abs(sweep.A * sx + sweep.B * sy + strokes[j].C) < kPathEps;
      if (onLine && t >= t0 - kPathEps && t <= t1 + kPathEps && containing == 0) containing = j;
      if (t0 < t || before == 0) before = j;
    }
    if (containing == 0 && sweep.Approach) {
      cur = 0;
      lead.clear();
    } else {
      cur = containing != 0 ? containing : before;
      const TStroke& s = strokes[cur];
      const double d0 = std::hypot(s.E[0].X - sx, s.E[0].Y - sy), d1 = std::hypot(s.E[1].X - sx, s.E[1].Y - sy);
      entry = d0 < d1 ? 0 : 1;
      lead.push_back({false, 0, 0, 0, s.E[entry].X, s.E[entry].Y});
    }
  }
  out.Begin(beginX, beginY);
  out.Add(lead);
  for (;;) {
    strokes[cur].Used = true;
    const TStrokeEnd& exit = strokes[cur].E[1 - entry];
    out.Add({{false, 0, 0, 0, exit.X, exit.Y}});
    TPath link;
    TEndRef next;
    if (!walk.Plan(cur, entry, link, next)) break;
    out.Add(link);
    cur = next.Stroke;
    entry = next.End;
  }
}

}  // namespace kv::tps
