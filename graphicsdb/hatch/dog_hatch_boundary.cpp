/*
 * Finds the closed outline around a seed point by searching square boxes and collecting the pieces
 * they yield. HatchFindBoundary repeats TSearch::Run with a halved box until no box is too
 * crowded. Run works through a queue of boxes: Box gathers the elements, BuildEdges cuts them and
 * the box sides at their crossings, TraceLoop walks the edges into loops, and the signed loop area
 * tells a region from an island. Region steps on a box side become exits, which queue the
 * neighbouring boxes, while steps on elements go to the caller's vector.
 */
#include "graphicsdb/hatch/dog_hatch_boundary.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "graphics/arc_geometry.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "core/plane_geometry.h"
#include "graphicsdb/search/dog_crossing_snap.h"
#include "graphicsdb/search/dog_crossings.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {
namespace {

using TPoint = std::pair<double, double>;

constexpr size_t kElementLimit = 16;
// A region that keeps leading into new boxes is taken as open.
constexpr int kMaxBoxes = 20000;
// Bounds one arc piece to 2^16 = 65536 edges when the flatness test keeps failing.
constexpr int kMaxFlattenDepth = 16;
constexpr double kTwoPi = 2 * M_PI;

// An edge can be walked once in each direction, but Loop ties it to one loop: after the first walk
// only that loop may use the other direction. A line hanging loose in the face is walked out and
// back this way and adds no area. Side 0 marks a piece of a drawing element.
struct TEdge {
  int32_t Page = -1, Offset = 0;
  bool UsedF = false, UsedB = false;
  int Side = 0;  // 1 left, 2 right, 3 top, 4 bottom of the box
  int Loop = -1;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

// One walked edge from F to T in walking direction, whichever way the edge is stored; the sign of
// LoopArea depends on it.
struct TStep {
  int Edge, Loop, Side;
  double FX, FY, TX, TY;
};

// A piece of box side through which the region leaves: M is its midpoint and the key for
// recognising it again, C the centre of the neighbouring box, S the seed just across the side.
struct TExit {
  uint8_t Status;  // 1 pending, 2 done
  bool Vertical;
  double MX, MY, CX, CY, SX, SY;
};

struct TCandidate {
  int Edge = -1;
  bool Forward = true;
  double DX = 0, DY = 0;
};

bool Near(double ax, double ay, double bx, double by, double tol) {
  return std::fabs(ax - bx) < tol && std::fabs(ay - by) < tol;
}

bool Zero(double dx, double dy) { return dx == 0 && dy == 0; }

// The angle from a to c, turning counter-clockwise, in [0, 2 pi).
double Turn(double ax, double ay, double cx, double cy) {
  // Cross product against dot product: from (1, 0) to (0, -1) atan2(-1, 0) gives -pi/2, which
  // becomes 3 pi/2.
  double t = std::atan2(ax * cy - ay * cx, ax * cx + ay * cy);
  if (t < 0) t += kTwoPi;
  return t;
}

double SegmentDistance(double px, double py, const TEdge& e) {
  const double dx = e.X2 - e.X1, dy = e.Y2 - e.Y1, len2 = dx * dx + dy * dy;
  // A zero-length edge is measured as its start point, which avoids dividing by zero.
  double t = len2 > 0 ? ((px - e.X1) * dx + (py - e.Y1) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (e.X1 + t * dx), py - (e.Y1 + t * dy));
}

// Edges that leave (x, y) unwalked in that direction, free or of loop n.
std::vector<TCandidate> Candidates(const std::vector<TEdge>& edges, int n, double x, double y) {
  std::vector<TCandidate> out;
  for (size_t i = 0; i < edges.size(); ++i) {
    const TEdge& e = edges[i];
    if (e.Loop != -1 && e.Loop != n) continue;
    if (!e.UsedF && Near(e.X1, e.Y1, x, y, 1e-4)) out.push_back({static_cast<int>(i), true, e.X2 - e.X1, e.Y2 - e.Y1});
    if (!e.UsedB && Near(e.X2, e.Y2, x, y, 1e-4)) out.push_back({static_cast<int>(i), false, e.X1 - e.X2, e.Y1 - e.Y2});
  }
  return out;
}

// The edge turning furthest to the left from the incoming direction (ax, ay).
TCandidate NextEdge(const std::vector<TEdge>& edges, int n, double x, double y, double ax, double ay) {
  const std::vector<TCandidate> c = Candidates(edges, n, x, y);
  if (c.empty()) return {};
  // (ax, ay) points back to where the walk came from. Arriving westward it is (1, 0): an edge
  // going north turns pi/2, straight on pi, south 3 pi/2, so south, the left turn, wins. Going
  // straight back turns 0 and is taken only at a dead end.
  TCandidate best = c[0];
  for (size_t k = 1; k < c.size(); ++k) {
    if (Zero(c[k].DX, c[k].DY)) continue;
    if (Zero(best.DX, best.DY) || Turn(ax, ay, c[k].DX, c[k].DY) > Turn(ax, ay, best.DX, best.DY)) best = c[k];
  }
  return best;
}

// The edge met first turning counter-clockwise from (ax, ay): the one the loop closes with.
TCandidate FirstEdge(const std::vector<TEdge>& edges, int n, double x, double y, double ax, double ay) {
  const std::vector<TCandidate> c = Candidates(edges, n, x, y);
  if (c.empty()) return {};
  TCandidate best = c[0];
  for (size_t k = 1; k < c.size(); ++k) {
    if (Zero(c[k].DX, c[k].DY) || Zero(best.DX, best.DY)) continue;
    const double tb = Turn(ax, ay, best.DX, best.DY);
    // The smallest turn wins here, the opposite of NextEdge: with the seed east of the corner, the
    // edge to the north closes the loop and the one to the south opens it.
    if (tb > 0 && Turn(ax, ay, c[k].DX, c[k].DY) <= tb) best = c[k];
  }
  return best;
}

// Loop n from the free edge nearest to the seed, appended to `steps`.
bool TraceLoop(std::vector<TEdge>& edges, std::vector<TStep>& steps, int n, double sx, double sy) {
  int nearest = -1;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < edges.size(); ++i) {
    // Only an edge unwalked in both directions starts a loop. Each call therefore claims at least
    // one new edge or returns false, which ends the caller's while loop.
    if (edges[i].UsedF || edges[i].UsedB) continue;
    const double d = SegmentDistance(sx, sy, edges[i]);
    if (d < bestDistance) {
      bestDistance = d;
      nearest = static_cast<int>(i);
    }
  }
  if (nearest < 0) return false;
  const TEdge& e = edges[static_cast<size_t>(nearest)];
  const bool atStart = std::hypot(sx - e.X1, sy - e.Y1) < std::hypot(sx - e.X2, sy - e.Y2);
  const double vx = atStart ? e.X1 : e.X2, vy = atStart ? e.Y1 : e.Y2;
  // For the first step the seed stands in for the place walked from, so NextEdge leaves the corner
  // with the seed's face on the left.
  double ax = sx - vx, ay = sy - vy, x = vx, y = vy;
  const TCandidate closing = FirstEdge(edges, n, vx, vy, ax, ay);
  bool any = false;
  for (size_t guard = 0; guard <= 2 * edges.size(); ++guard) {
    const TCandidate c = NextEdge(edges, n, x, y, ax, ay);
    if (c.Edge < 0) break;
    TEdge& w = edges[static_cast<size_t>(c.Edge)];
    (c.Forward ? w.UsedF : w.UsedB) = true;
    w.Loop = n;
    const double fx = c.Forward ? w.X1 : w.X2, fy = c.Forward ? w.Y1 : w.Y2;
    const double tx = c.Forward ? w.X2 : w.X1, ty = c.Forward ? w.Y2 : w.Y1;
    steps.push_back({c.Edge, n, w.Side, fx, fy, tx, ty});
    any = true;
    x = tx;
    y = ty;
    ax = fx - tx;
    ay = fy - ty;
    // Being back at the start corner is not enough, since a face can touch one corner several
    // times; the walk ends when the closing edge arrives there.
    if (c.Edge == closing.Edge && Near(tx, ty, vx, vy, 1e-4)) break;
  }
  return any;
}

double LoopArea(const std::vector<TStep>& steps, int n) {
  double a = 0;
  // Counter-clockwise is positive. In the unit square from (0, 0) over (1, 0), (1, 1) and (0, 1)
  // only the step from (1, 1) to (0, 1) counts: (1 - 0) * (1 + 1) / 2 = 1. The reverse walk gives
  // -1.
  for (const TStep& s : steps)
    if (s.Loop == n) a += (s.FX - s.TX) * (s.FY + s.TY) / 2;
  return a;
}

// The walk from p over the edges of loop d alone goes round it counter-clockwise.
bool PointInLoop(const std::vector<TEdge>& edges, int d, double px, double py) {
  std::vector<TEdge> own;
  for (const TEdge& e : edges)
    if (e.Loop == d) {
      // The copies keep Loop == d, which Candidates accepts for this walk, and only the used marks
      // are cleared; the marks of the real edges stay as they are.
      TEdge c = e;
      c.UsedF = c.UsedB = false;
      own.push_back(c);
    }
  std::vector<TStep> steps;
  if (!TraceLoop(own, steps, d, px, py)) return false;
  return LoopArea(steps, d) > 1e-4;
}

// Tests the midpoint of one edge of w only, which relies on loops not crossing each other, as
// edges are cut at their crossings.
bool LoopContains(const std::vector<TEdge>& edges, int d, int w) {
  for (const TEdge& e : edges)
    if (e.Loop == w) return PointInLoop(edges, d, (e.X1 + e.X2) / 2, (e.Y1 + e.Y2) / 2);
  return false;
}

class TSearch {
 public:
  TSearch(std::vector<TDogBoundaryPiece>& out) : out_(out) {
    const double xMin = Real48Decode(Dog.Shell[0]), yMin = Real48Decode(Dog.Shell[1]);
    const double xMax = Real48Decode(Dog.Shell[2]), yMax = Real48Decode(Dog.Shell[3]);
    shell_[0] = xMin - 1;
    shell_[1] = yMin - 1;
    shell_[2] = xMax + 1;
    shell_[3] = yMax + 1;
    const double width = xMax >= xMin ? xMax - xMin : 0;
    // A shell 798 wide gives a half side of 100 and a dMin_ of 10; an empty one gives 2 / 8,
    // rounded to 0 and raised to 10. The limit is tested before the cast because a larger double
    // would not fit int32_t.
    const double d = std::nearbyint((width + 2) / 8);
    d_ = d > 1e9 ? 1000000000 : std::max<int32_t>(10, static_cast<int32_t>(d));
    dMin_ = d_ / 10;
    const TKGRView* v = GR();
    scale_ = v ? std::max(std::fabs(v->scaleX), std::fabs(v->scaleY)) : 1;
    if (!(scale_ > 0)) scale_ = 1;
  }

  enum class TResult { Ok, TooMany, Outside };

  TResult Run(double x, double y) {
    // Each run starts from nothing: neighbouring centres lie 2 * d_ apart, so exits and pieces
    // from a larger box size do not fit the new grid.
    exits_.clear();
    out_.clear();
    double cx = x, cy = y, sx = x, sy = y;
    size_t taken = 0;
    for (int boxes = 0;; ++boxes) {
      if (boxes == kMaxBoxes) return TResult::Outside;
      ++boxesSearched;
      const TResult r = Box(cx, cy, sx, sy);
      if (r != TResult::Ok) return r;
      while (taken < exits_.size() && exits_[taken].Status != 1) ++taken;
      if (taken == exits_.size()) return TResult::Ok;
      // The fields are copied out before the next Box call, whose RecordExits may grow the vector
      // and invalidate this reference.
      TExit& e = exits_[taken];
      e.Status = 2;
      cx = e.CX;
      cy = e.CY;
      sx = e.SX;
      sy = e.SY;
    }
  }

  // From 100 with a dMin_ of 10 the half sides are 50, 25, 12 and 6, so the last one may lie below
  // dMin_. At that size Box accepts any number of elements and TooMany no longer occurs.
  bool Halve() {
    if (d_ <= dMin_) return false;
    d_ /= 2;
    return true;
  }
  int32_t HalfSide() const { return d_; }
  int32_t boxesSearched = 0;

 private:
  TResult Box(double cx, double cy, double sx, double sy) {
    edges_.clear();
    steps_.clear();
    xMin_ = cx - d_;
    yMin_ = cy - d_;
    xMax_ = cx + d_;
    yMax_ = cy + d_;
    std::vector<TDogAddress> found;
    DogFindInArr(xMin_, yMin_, xMax_, yMax_, found);
    if (found.size() > kElementLimit && d_ > dMin_) return TResult::TooMany;
    BuildEdges(found);
    int loops = 0;
    while (TraceLoop(edges_, steps_, loops, sx, sy)) ++loops;
    std::vector<int> regions, islands;
    for (int n = 0; n < loops; ++n) {
      const double a = LoopArea(steps_, n);
      if (a > 1e-4) regions.push_back(n);
      else if (a < -1e-4) islands.push_back(n);
    }
    int region = -1;
    if (regions.size() == 1) region = regions[0];
    // Among several regions the innermost is taken: the first that holds none of the others.
    for (size_t i = 0; region < 0 && regions.size() > 1 && i < regions.size(); ++i) {
      bool holds = false;
      for (size_t j = 0; j < regions.size() && !holds; ++j)
        holds = j != i && LoopContains(edges_, regions[i], regions[j]);
      if (!holds) region = regions[i];
    }
    if (region < 0) return TResult::Ok;
    if (!RecordExits(region, cx, cy)) return TResult::Outside;
    std::vector<int> kept;
    for (int i : islands)
      if (LoopContains(edges_, region, i)) kept.push_back(i);
    std::vector<int> outer;
    // An island within another island is dropped, so only the outermost ones bound the region.
    for (int i : kept) {
      bool inner = false;
      for (int j : kept) inner = inner || (j != i && LoopContains(edges_, j, i));
      if (!inner) outer.push_back(i);
    }
    Emit(region);
    for (int i : outer) Emit(i);
    return TResult::Ok;
  }

  bool Inside(double x, double y) const {
    return x >= xMin_ - 1e-4 && x <= xMax_ + 1e-4 && y >= yMin_ - 1e-4 && y <= yMax_ + 1e-4;
  }

  void BuildEdges(const std::vector<TDogAddress>& found) {
    std::vector<TCrossItem> items;
    std::vector<int> sides;
    if (!found.empty()) {
      // Contours give only their spans that touch the box.
      Real48 saved[4];
      // FindBox is shared search state: it is lent to CrossItems for this box and put back right
      // after.
      std::copy(std::begin(DogFind.FindBox), std::end(DogFind.FindBox), saved);
      DogFind.FindBox[0] = Real48Encode(xMin_);
      DogFind.FindBox[1] = Real48Encode(yMin_);
      DogFind.FindBox[2] = Real48Encode(xMax_);
      DogFind.FindBox[3] = Real48Encode(yMax_);
      bool interrupted = false;
      items = CrossItems(found, interrupted);
      std::copy(std::begin(saved), std::end(saved), DogFind.FindBox);
      sides.assign(items.size(), 0);
    }
    const bool elements = !items.empty();
    // The sides must come after the elements. AddEdge keeps the first of two equal edges, so an
    // element lying along a side replaces that piece of it and bounds the region there instead of
    // giving an exit.
    const double box[4][5] = {{xMin_, yMin_, xMax_, yMin_, 4},
                              {xMax_, yMin_, xMax_, yMax_, 2},
                              {xMax_, yMax_, xMin_, yMax_, 3},
                              {xMin_, yMax_, xMin_, yMin_, 1}};
    for (const auto& b : box) {
      TCrossItem side;
      side.Page = -1;
      side.Kind = 2;
      side.X1 = Real48Encode(b[0]);
      side.Y1 = Real48Encode(b[1]);
      side.X2 = Real48Encode(b[2]);
      side.Y2 = Real48Encode(b[3]);
      items.push_back(side);
      sides.push_back(static_cast<int>(b[4]));
    }
    if (!elements) {
      for (size_t i = 0; i < items.size(); ++i)
        AddEdge(items[i], sides[i], Real48Decode(items[i].X1), Real48Decode(items[i].Y1), Real48Decode(items[i].X2),
                Real48Decode(items[i].Y2));
      return;
    }
    std::vector<TPoint> points;
    for (size_t i = 0; i < items.size(); ++i) {
      const TCrossItem& a = items[i];
      const double x1 = Real48Decode(a.X1), y1 = Real48Decode(a.Y1), x2 = Real48Decode(a.X2), y2 = Real48Decode(a.Y2);
      const bool closed = a.Kind == 3 && Near(x1, y1, x2, y2, 1e-4);
      points.clear();
      // The ends go in first because SortAlongArc counts its angles from points[0]. A full circle
      // leaves them out, so that its arbitrary start does not cut it.
      if (!closed) {
        points.emplace_back(x1, y1);
        points.emplace_back(x2, y2);
      }
      for (size_t j = 0; j < items.size(); ++j)
        if (j != i) CrossItemPair(a, items[j], points);
      if (a.Kind == 2) {
        if (points.size() > 2) CrossSortAlongLine(points);
      } else if (closed && points.size() < 2) {
        points.assign({{x1, y1}, {x2, y2}});
      } else {
        SortAlongArc(a, points, closed);
      }
      Cut(a, sides[i], points);
    }
  }

  // The points of an arc item in their order along it, counter-clockwise from the first.
  static void SortAlongArc(const TCrossItem& a, std::vector<TPoint>& p, bool closed) {
    if (p.empty()) return;
    const double xc = Real48Decode(a.Xc), yc = Real48Decode(a.Yc), r = Real48Decode(a.R);
    // The angle that spans 0.001 along the arc: 0.00002 for a radius of 50.
    const double tol = 0.001 / std::max(std::fabs(r), 1e-9);
    std::vector<double> t(p.size());
    for (size_t k = 0; k < p.size(); ++k) t[k] = Geo48DirectionAngle2Pi(p[k].first, p[k].second, xc, yc);
    if (t[0] != 0) {
      const double shift = kTwoPi - t[0];
      for (double& v : t) {
        v += shift;
        while (v >= kTwoPi) v -= kTwoPi;
      }
    }
    // A point just short of a full turn is the start point again; without the reset to 0 it would
    // sort to the far end.
    for (double& v : t)
      if (std::fabs(v - t[0]) < tol || std::fabs(v - kTwoPi) < tol || (r > 0 && v < tol)) v = 0;
    std::vector<size_t> order(p.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return r > 0 ? t[i] < t[j] : t[i] > t[j]; });
    std::vector<TPoint> q;
    std::vector<double> u;
    for (size_t k : order) {
      q.push_back(p[k]);
      u.push_back(t[k]);
    }
    if (closed) {
      // A circle's pieces must close, so the first point is repeated at 2 pi and the loop below
      // keeps it although it repeats a place.
      q.push_back(q.front());
      u.push_back(kTwoPi);
    }
    p.clear();
    for (size_t k = 0; k < q.size(); ++k) {
      if (!p.empty() && std::fabs(u[k] - u[k - 1]) < tol && !(closed && k + 1 == q.size())) continue;
      p.push_back(q[k]);
    }
  }

  void Cut(const TCrossItem& a, int side, const std::vector<TPoint>& p) {
    for (size_t k = 0; k + 1 < p.size(); ++k) {
      const TPoint& s = p[k];
      const TPoint& e = p[k + 1];
      if (!Inside(s.first, s.second) || !Inside(e.first, e.second)) continue;
      if (a.Kind == 2) {
        AddEdge(a, side, s.first, s.second, e.first, e.second);
      } else {
        Flatten(a, s, e, 0);
      }
    }
  }

  void Flatten(const TCrossItem& a, const TPoint& p, const TPoint& q, int depth) {
    const TExtPoint ep{p.first, p.second}, eq{q.first, q.second};
    TExtPoint m{};
    const long double h = CurveFlatness(ep, eq, m, Real48Decode(a.Xc), Real48Decode(a.Yc), Real48Decode(a.R), 0.001L);
    const TPoint mid{static_cast<double>(m.x), static_cast<double>(m.y)};
    if (h * scale_ >= 0.5L && depth < kMaxFlattenDepth) {
      Flatten(a, p, mid, depth + 1);
      Flatten(a, mid, q, depth + 1);
    } else if (depth == 0) {
      // A piece that is flat at once still becomes two edges through its middle. As a single chord
      // it could equal a line between the same ends and be dropped by AddEdge, and a full circle
      // would shrink to a point.
      AddEdge(a, 0, q.first, q.second, mid.first, mid.second);
      AddEdge(a, 0, mid.first, mid.second, p.first, p.second);
    } else {
      AddEdge(a, 0, p.first, p.second, q.first, q.second);
    }
  }

  void AddEdge(const TCrossItem& a, int side, double x1, double y1, double x2, double y2) {
    // Ends within 0.001 of an existing end take its coordinates, since the walk joins edges only
    // where ends agree within 1e-4.
    for (const TEdge& e : edges_) {
      if (Near(x1, y1, e.X1, e.Y1, 0.001)) x1 = e.X1, y1 = e.Y1;
      if (Near(x2, y2, e.X2, e.Y2, 0.001)) x2 = e.X2, y2 = e.Y2;
      if (Near(x1, y1, e.X2, e.Y2, 0.001)) x1 = e.X2, y1 = e.Y2;
      if (Near(x2, y2, e.X1, e.Y1, 0.001)) x2 = e.X1, y2 = e.Y1;
    }
    for (const TEdge& e : edges_)
      if ((Near(x1, y1, e.X1, e.Y1, 1e-4) && Near(x2, y2, e.X2, e.Y2, 1e-4)) ||
          (Near(x1, y1, e.X2, e.Y2, 1e-4) && Near(x2, y2, e.X1, e.Y1, 1e-4)))
        return;
    TEdge e;
    e.Page = a.Page;
    e.Offset = a.Offset;
    e.Side = side;
    e.X1 = x1;
    e.Y1 = y1;
    e.X2 = x2;
    e.Y2 = y2;
    edges_.push_back(e);
  }

  // False when a neighbouring box's seed lies outside the drawing.
  bool RecordExits(int d, double cx, double cy) {
    for (const TStep& s : steps_) {
      if (s.Loop != d || s.Side == 0) continue;
      const double mx = (s.FX + s.TX) / 2, my = (s.FY + s.TY) / 2;
      const bool vertical = s.Side == 1 || s.Side == 2;
      // An exit met from either box is searched once.
      bool known = false;
      // The neighbouring box meets the same side piece from its own side. Marking it done keeps
      // the search from going back and forth between the two.
      for (TExit& e : exits_)
        if (e.Vertical == vertical && Near(e.MX, e.MY, mx, my, 1e-4)) {
          e.Status = 2;
          known = true;
        }
      if (known) continue;
      // With the centre at (0, 0), d_ 100 and a right side piece from (100, -20) to (100, 40), the
      // midpoint is (100, 10), the next centre (200, 0) and the next seed (100.0001, 10).
      TExit e{1, vertical, mx, my, cx, cy, mx, my};
      const double step = 2.0 * d_;
      switch (s.Side) {
        case 1: e.CX -= step, e.SX -= 1e-4; break;
        case 2: e.CX += step, e.SX += 1e-4; break;
        case 3: e.CY += step, e.SY += 1e-4; break;
        default: e.CY -= step, e.SY -= 1e-4; break;
      }
      if (e.SX < shell_[0] || e.SX > shell_[2] || e.SY < shell_[1] || e.SY > shell_[3]) return false;
      exits_.push_back(e);
    }
    return true;
  }

  void Emit(int n) {
    // Box sides only divide the search area, so they are left out of the boundary.
    for (const TStep& s : steps_)
      if (s.Loop == n && s.Side == 0) out_.push_back({s.FX, s.FY, s.TX, s.TY});
  }

  std::vector<TDogBoundaryPiece>& out_;
  std::vector<TEdge> edges_;
  std::vector<TStep> steps_;
  std::vector<TExit> exits_;
  double shell_[4];
  double xMin_ = 0, yMin_ = 0, xMax_ = 0, yMax_ = 0;
  double scale_ = 1;
  int32_t d_ = 10, dMin_ = 1;
};

}  // namespace

bool HatchFindBoundary(std::vector<TDogBoundaryPiece>& boundary, double x, double y, TDogHatchSearchInfo* info) {
  const TDogCodeSet codes = DogFind.FindCodes;
  // The search is limited to these record codes; the caller's set is put back once the runs are
  // over.
  DogFind.FindCodes = TDogCodeSet::Of({kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont});
  TSearch search(boundary);
  int32_t halvings = 0;
  TSearch::TResult r;
  for (;;) {
    r = search.Run(x, y);
    if (r != TSearch::TResult::TooMany || !search.Halve()) break;
    ++halvings;
  }
  DogFind.FindCodes = codes;
  if (info) *info = {search.HalfSide(), halvings, search.boxesSearched};
  // Boxes emit their pieces as they are searched, so an exit found late to lead outside leaves a
  // partial boundary to discard.
  if (r == TSearch::TResult::Outside) boundary.clear();
  return r != TSearch::TResult::Outside;
}

}  // namespace kv
