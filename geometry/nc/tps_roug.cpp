// ROUG: the material between a contour and the stock, given by one or two points, removed in
// straight cuts along x one level after the other in y, each cut followed back up the
// contour or ended by a retract at an angle; FACE plunges across the region instead.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/gps/gps_contour_analysis.h"
#include "geometry/gps/gps_registers.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_graphics.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_offset_contour.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"

namespace kv::tps {

namespace {

// A guard against a contour on which the levels would never end.
constexpr int kMostLevels = 1000000, kDeepestPocket = 1000;

struct TRoug {
  int32_t First = 0, Last = 0;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  int Points = 0;
  double Step = 0, Clear = 0, Allowance = 0;
  double Feed[2] = {0, 0};
  int Feeds = 0;
  bool HaveM = false, HaveA = false, Face = false;
  double M = 0, A = std::numbers::pi / 4;
  int Dir = 1, Xd = 1;
  double H = 0;
  int Levels = 0;
};

struct TCrossing {
  double X = 0, Y = 0;
  size_t Element = 0;
};

bool RougFail(int error) {
  ErrorByte = static_cast<uint8_t>(error);
  return false;
}

double RougCurZ() { return Tps().Current.Z.Get(); }

// A straight move at the current height, drawn and written.
void TpsRougMoveTo(double x, double y) { TpsStraightMove(x, y, RougCurZ()); }

bool RougNear(double ax, double ay, double bx, double by) {
  return std::abs(ax - bx) < kTpsEpsilon && std::abs(ay - by) < kTpsEpsilon;
}

bool TpsRougOperands(TTpsStatement& st, TRoug& r) {
  while (st.Has()) {
    const TOperandCell& c = st.Cell(st.Pos);
    const int t = std::abs(c.Tag);
    if (t == kPoint || t == kContour) {
      if (!st.HasAt(st.Pos + 3)) return RougFail(err::tps::BadOperand);
      const double a = st.Cell(st.Pos + 1).Number(), b = st.Cell(st.Pos + 2).Number();
      if (t == kPoint) {
        if (r.Points == 2) return RougFail(err::tps::ThirdPoint);
        (r.Points == 0 ? r.X1 : r.X2) = a;
        (r.Points == 0 ? r.Y1 : r.Y2) = b;
        ++r.Points;
      } else {
        r.First = static_cast<int32_t>(std::lrint(a));
        r.Last = static_cast<int32_t>(std::lrint(b));
        if (c.Tag < 0) TpsReversedCopy(r.First, r.Last);
      }
      st.Pos += 4;
      continue;
    }
    switch (t) {
      case kStep: r.Step = std::abs(c.Number()); break;
      case kWordClearP: r.Clear = std::abs(c.Number()); break;
      case kWordOvs: r.Allowance = c.Number(); break;
      case kWordFr:
        if (r.Feeds == 2) return RougFail(err::tps::ThirdFeed);
        r.Feed[r.Feeds++] = c.Number();
        break;
      case kM: r.M = c.Number(), r.HaveM = true; break;
      case kA: r.A = TpsSign(c.Tag) * c.Number() * std::numbers::pi / 180, r.HaveA = true; break;
      case kWordFace: r.Face = true; break;
      case kWordInt: r.Dir = -1; break;
      default: return RougFail(err::tps::BadOperand);
    }
    ++st.Pos;
  }
  const TTpsState& s = Tps();
  if (r.Last == 0) return RougFail(err::tps::NoContour);
  if (r.Points == 0) return RougFail(err::tps::NoPoint);
  if (r.Step < kTpsEpsilon) {
    const double w = s.WidthGiven ? s.ToolWidth.Get() : 0;
    r.Step = w - 0.1 * w;
    if (!(r.Face && s.WidthGiven)) return RougFail(err::tps::StepTooSmall);
  } else if (r.Feeds < 2) {
    return RougFail(err::tps::TooFewFeeds);
  }
  return true;
}

void TpsRougEndPoints(TRoug& r) {
  if (r.Points == 1) {
    TGpsElement end{};
    GpsReadElement(end, r.Last);
    r.X2 = end.X;
    r.Y2 = r.Y1;
  } else if (r.Dir * r.Y1 < r.Dir * r.Y2) {
    r.Y2 = r.Y1;
  } else {
    r.Y1 = r.Y2;
  }
  r.Xd = r.X1 - r.X2 >= kTpsEpsilon ? 1 : -1;
}

// The crossings of element i of the working contour with line L1 that lie on it, in the
// order of the root selector (+1, then -1 for an arc).
int ElementCrossings(const std::vector<TGpsElement>& w, size_t i, double* xs, double* ys) {
  TTpsRegisters& g = Tps().Reg;
  const TGpsElement& e = w[i];
  g.Slot[1][0] = e;
  g.Slot[1][1] = w[i + 1];
  int n = 0;
  if (std::abs(e.Kind) == 2) {
    TpsSetLine(2, e.P1, e.P2, e.P3);
    TpsIntersectLines();
    if (ErrorByte == 0) {
      const double x = g.K[2].X, y = g.K[2].Y;
      // A crossing at a vertex, computed a rounding beyond the element's end, is the vertex.
      if (TpsSlotPointOnLine(1)) xs[n] = x, ys[n++] = y;
      else if (RougNear(x, y, e.X, e.Y)) xs[n] = e.X, ys[n++] = e.Y;
      else if (RougNear(x, y, w[i + 1].X, w[i + 1].Y)) xs[n] = w[i + 1].X, ys[n++] = w[i + 1].Y;
    }
  } else if (std::abs(e.Kind) == 3) {
    TpsSetCircle(1, e.P1, e.P2, e.P3);
    for (int root : {1, -1}) {
      g.Root = root;
      ErrorByte = 0;
      TpsIntersectLineCircle();
      if (ErrorByte == 0 && TpsSlotPointOnArc(1)) xs[n] = g.K[2].X, ys[n++] = g.K[2].Y;
    }
    g.Root = 1;
  }
  ErrorByte = 0;
  return n;
}

// The contour cut to the part between the clipping lines x = x1 and x = x2: from the lowest
// crossing of each on.
bool TpsRougClip(TRoug& r) {
  TTpsState& s = Tps();
  const uint8_t trace = s.Trace;
  s.Trace = 0;
  const double d = (s.ToolRadius.Get() + r.Allowance) * r.Dir * r.Xd;
  TpsOffsetContour(r.First, r.Last, d);
  s.Trace = trace;
  if (ErrorByte != 0) return false;
  TpsTrimCornerLinks(d);
  std::vector<TGpsElement>& w = s.WorkingContour;
  if (w.size() < 2) return RougFail(err::tps::ClipLineMissesContour);
  const double firstX = w.front().X;  // the record is packed: std::min takes references
  r.X1 = std::min(r.X1, firstX);
  if (r.Points == 1 || r.X2 < w.back().X) r.X2 = w.back().X;
  bool found[2] = {false, false};
  TCrossing kept[2];
  const double clip[2] = {r.X1, r.X2};
  for (int k = 0; k < 2; ++k) {
    for (size_t i = 0; i + 1 < w.size(); ++i) {
      const TGpsElement& e = w[i];
      if (std::abs(e.Kind) == 1) continue;
      double xs[2], ys[2];
      int n = 0;
      const TGpsElement line{2, 0, 0, 0, -1, 0, clip[k]};
      TpsSetLine(1, -1, 0, clip[k]);
      if (std::abs(e.Kind) == 2) {
        // The element with the clipping line: on its carrier the crossing is its start.
        TpsSetLine(1, e.P1, e.P2, e.P3);
        TpsSetLine(2, -1, 0, clip[k]);
        TTpsRegisters& g = s.Reg;
        g.Slot[1][0] = e;
        g.Slot[1][1] = w[i + 1];
        TpsIntersectLines();
        if (ErrorByte != 0) {
          ErrorByte = 0;
          if (TpsSameCarrier(e, line)) g.K[2].X = e.X, g.K[2].Y = e.Y;
          else continue;
        }
        if (TpsSlotPointOnLine(1)) xs[n] = g.K[2].X, ys[n++] = g.K[2].Y;
      } else {
        n = ElementCrossings(w, i, xs, ys);
      }
      for (int j = 0; j < n; ++j) {
        if (found[k] && ys[j] > kept[k].Y) continue;
        kept[k] = {xs[j], ys[j], i};
        found[k] = true;
      }
    }
  }
  ErrorByte = 0;
  if (!found[0] || !found[1] || kept[0].Element > kept[1].Element) return RougFail(err::tps::ClipLineMissesContour);
  const size_t i1 = kept[0].Element, i2 = kept[1].Element;
  w[i2 + 1] = TGpsElement{1, 0, kept[1].X, kept[1].Y, 0, 0, 0};
  w[i1].X = kept[0].X;
  w[i1].Y = kept[0].Y;
  w = std::vector<TGpsElement>(w.begin() + static_cast<std::ptrdiff_t>(i1), w.begin() + static_cast<std::ptrdiff_t>(i2 + 2));
  if (s.Trace) TpsDrawWorkingContour();
  return true;
}

// Clearance lines at both ends: up from the clearance beyond the stock at x1 and back to it
// at x2.
void TpsRougClose(const TRoug& r) {
  std::vector<TGpsElement>& w = Tps().WorkingContour;
  w.insert(w.begin(), TGpsElement{2, 0, r.X1, r.Y1 + r.Clear * r.Dir, -1, 0, r.X1});
  TGpsElement& end = w.back();
  end = TGpsElement{2, 0, end.X, end.Y, -1, 0, r.X2};
  w.push_back(TGpsElement{1, 0, r.X2, r.Y2 + r.Clear * r.Dir, 0, 0, 0});
  if (Tps().Trace) TpsDrawWorkingContour();
}

// The bound of the levels: |C| of the line of direction 0 (π with INT) that touches the
// closed region from above, found by the geometric processor on a copy in the element file.
double LevelBound(const TRoug& r) {
  const std::vector<TGpsElement>& w = Tps().WorkingContour;
  GpsWritePos = std::max(GpsWritePos, GpsHighWater);
  const int32_t first = GpsWritePos;
  GpsWriteElements(w.data(), first, static_cast<int32_t>(w.size()));
  GpsK[1] = {1, first, first + static_cast<int32_t>(w.size()) - 1};
  GpsA[1] = r.Dir < 0 ? std::numbers::pi : 0;
  GpsContourTangentLine(false);
  ErrorByte = 0;
  return std::abs(GpsRes[3]);
}

void AppendCrossing(std::vector<TCrossing>& list, bool& vertex, const TCrossing& c) {
  if (!list.empty() && RougNear(c.X, c.Y, list.back().X, list.back().Y)) {
    vertex = false;
    return;
  }
  list.push_back(c);
}

// The crossings of the level y = level with elements first .. last, vertices met twice
// counted once.
std::vector<TCrossing> LevelCrossings(const TRoug& r, size_t first, size_t last, double level) {
  const std::vector<TGpsElement>& w = Tps().WorkingContour;
  std::vector<TCrossing> list;
  bool vertex = false;
  TpsSetLine(1, 0, -r.Xd, r.Xd * level);
  for (size_t i = first; i <= last && i + 1 < w.size(); ++i) {
    const TGpsElement& e = w[i];
    if (std::abs(e.Kind) != 2 && std::abs(e.Kind) != 3) continue;
    // A line wholly above or below the level has no crossing on it.
    constexpr double kMargin = 1e-4;
    if (std::abs(e.Kind) == 2 && ((e.Y > level + kMargin && w[i + 1].Y > level + kMargin) ||
                                  (e.Y < level - kMargin && w[i + 1].Y < level - kMargin)))
      continue;
    double xs[2], ys[2];
    const int n = ElementCrossings(w, i, xs, ys);
    for (int j = 0; j < n; ++j) {
      if (vertex) list.resize(1), vertex = false;
      const bool atEnd = RougNear(xs[j], ys[j], e.X, e.Y) || RougNear(xs[j], ys[j], w[i + 1].X, w[i + 1].Y);
      const bool after = !list.empty();
      if (std::abs(e.Kind) == 3) {
        if (std::abs(xs[j] - e.P1) < kTpsEpsilon) continue;  // the level touches the circle
        if (after && atEnd) vertex = true;
        AppendCrossing(list, vertex, {xs[j], ys[j], i});
      } else {
        AppendCrossing(list, vertex, {xs[j], ys[j], i});
        if (after && atEnd) vertex = true;
      }
    }
  }
  if (vertex && list.size() == 3) list[1] = list[2], list.resize(2);
  return list;
}

// Back up along the contour from the end of the cut at (xb, yb) on element j to the exit
// of the level before, which ended on element `previousLast`.
void RougFollowContour(const TRoug& r, size_t j, double xb, double yb, size_t previousLast, double exitX, double exitY,
                   bool firstPass) {
  TTpsState& s = Tps();
  std::vector<TGpsElement>& w = s.WorkingContour;
  const TGpsElement savedStart = w[j], savedAfter = w[previousLast + 1];
  w[j].X = xb;
  w[j].Y = yb;
  size_t from = j;
  if (std::abs(xb - w[j + 1].X) < 0.5 && std::abs(yb - w[j + 1].Y) < 0.5) from = j + 1;
  w[previousLast + 1] = TGpsElement{1, 0, exitX, exitY, 0, 0, 0};
  if (firstPass) {
    TpsRougMoveTo(xb, yb - r.Step * r.Dir);
  } else {
    for (size_t i = from; i <= previousLast && i + 1 < w.size(); ++i) {
      const TGpsElement& e = w[i];
      if (std::abs(e.Kind) == 3) TpsArcTo(e.P3, e.P1, e.P2, w[i + 1].X, w[i + 1].Y);
      else TpsMoveTo(w[i + 1].X, w[i + 1].Y, RougCurZ());
    }
    TpsSetFeed(r.Feed[1]);
    TpsShowToolAt(s.ToolColour, TpsToolViewPoint());
  }
  w[j] = savedStart;
  w[previousLast + 1] = savedAfter;
}

void TpsRougLevels(TRoug& r, size_t first, size_t last, double ys, double ye, double xr, double yr, double y0,
                   int depth) {
  TTpsState& s = Tps();
  std::vector<TGpsElement>& w = s.WorkingContour;
  double exitY = y0, exitX = 0;
  bool haveExit = false;
  int passes = 0;
  size_t previousLast = last;
  double step = r.Step;
  while (++r.Levels < kMostLevels) {
    if (ErrorByte != 0) return;  // the output refused a move: nothing further is written
    double level = ys + step * r.Dir;
    if (r.Dir > 0 ? std::abs(level) < r.H : std::abs(level) > r.H) level = TpsSign(level) * r.H;
    const std::vector<TCrossing> c = LevelCrossings(r, first, last, level);
    if (c.size() < 2 || c[1].Y == exitY || c.size() >= 3) {
      if (c.size() <= 2) {
        TpsRougMoveTo(xr, ye);
        TpsFlushMotion(3);
        return;
      }
      // The level parts the region in two: the first pocket is machined to its end, then the
      // level is cut again over the second.
      if (depth >= kDeepestPocket) return;
      const size_t e3 = c[1].Element, e4 = c[2].Element;
      bool split = false;
      double sx = 0, sy = 0;
      const TGpsElement savedAfter = w[e3 + 1];
      if (e3 == e4 && std::abs(w[e3].Kind) == 3) {
        const TGpsElement& arc = w[e3];
        TpsSetLine(1, -1, 0, arc.P1);
        double xs[2], ys2[2];
        const int n = ElementCrossings(w, e3, xs, ys2);
        // Of the two roots (selector -1, then +1) the last on the arc: the first listed.
        if (n > 0) sx = xs[0], sy = ys2[0], split = true;
        if (split) w[e3 + 1] = TGpsElement{savedAfter.Kind, savedAfter.Word2, sx, sy, savedAfter.P1, savedAfter.P2, savedAfter.P3};
      }
      TpsRougLevels(r, c[0].Element, e3, exitY, exitY, xr, yr, exitY, depth + 1);
      w[e3 + 1] = savedAfter;
      if (split) w[e4].X = sx, w[e4].Y = sy;
      first = e4;
      xr = c[1].X;
      TpsRougMoveTo(Tps().Current.X.Get(), yr);
      if (ErrorByte != 0) return;
      continue;
    }
    const double xa = c[0].X, ya = c[0].Y, xb = c[1].X, yb = c[1].Y;
    ++passes;
    TpsRougMoveTo(xa, yr);
    TpsSetFeed(r.Feed[0]);
    TpsRougMoveTo(xa, ya);
    TpsRougMoveTo(xb, yb);
    if (r.HaveM) {
      const double qx = xb + r.M * r.Xd * std::cos(r.A), qy = yb - r.M * r.Dir * std::sin(r.A);
      TpsRougMoveTo(qx, qy);
      TpsSetFeed(r.Feed[1]);
      TpsRougMoveTo(qx, yb - r.Step * r.Dir);
      xr = qx;
    } else {
      RougFollowContour(r, c[1].Element, xb, yb, previousLast, exitX, exitY, passes == 1 || !haveExit);
      xr = passes == 1 || !haveExit ? xb : exitX;
    }
    step += r.Step;
    exitX = xb, exitY = yb, haveExit = true;
    previousLast = c[1].Element;
    yr = yb - r.Step * r.Dir;
  }
}

// FACE: plunges of the tool's width across the region, from x1 towards x2.
void TpsRougFace(TRoug& r) {
  TTpsState& s = Tps();
  const std::vector<TGpsElement>& w = s.WorkingContour;
  const double width = s.WidthGiven ? s.ToolWidth.Get() : 0;
  const int xd = r.Xd, dir = r.Dir;
  const double top = r.Y1 - r.Clear * dir;
  TpsSetFeed(r.Feed[1]);
  // Plain comparisons taken in the direction x runs, so that the last plunge is at x2.
  auto beyond = [&](double a, double b) { return xd * a < xd * b; };
  double x = r.X1 - width * xd;
  if (beyond(x, r.X2)) x = r.X2;
  TpsRougMoveTo(x, top);
  x += r.Step * xd;
  do {
    x -= r.Step * xd;
    if (beyond(x, r.X2)) x = r.X2;
    bool found[2] = {false, false};
    double depth[2] = {0, 0};
    size_t element[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
      const double at = k == 0 ? x : x + width;
      for (size_t i = 0; i + 1 < w.size(); ++i) {
        if (std::abs(w[i].Kind) == 1) continue;
        TpsSetLine(1, -dir, 0, dir * at);
        double xs[2], ys[2];
        const int n = ElementCrossings(w, i, xs, ys);
        for (int j = 0; j < n; ++j) {
          const double y = ys[j];
          if (!found[k]) {
            found[k] = true, depth[k] = y, element[k] = i;
            continue;
          }
          const double y0 = w[i].Y;
          const double first = w[i].P1;  // A of a line, the centre x of an arc
          if (dir > 0) {
            if (i != element[k] && y0 - depth[k] < kTpsEpsilon && y - y0 > kTpsEpsilon) depth[k] = y0;
            else if (y - depth[k] < kTpsEpsilon && first != 0) depth[k] = y;
          } else {
            if (i != element[k] && depth[k] - y0 < kTpsEpsilon && y0 - y > kTpsEpsilon) depth[k] = y0;
            else if (depth[k] - y < kTpsEpsilon) depth[k] = y;
          }
          element[k] = i;
        }
      }
    }
    if (!found[0] && !found[1]) continue;
    int pick = found[0] ? 0 : 1;
    if (found[0] && found[1]) pick = (dir > 0 ? depth[0] < depth[1] : depth[0] > depth[1]) ? 0 : 1;
    double d = depth[pick];
    const size_t e = element[pick];
    if (e > 0) {
      // Vertical walls beside the plunge.
      const TGpsElement& p = w[e - 1];
      if (dir < 0) {
        if (p.P1 == -1 && p.P2 == 0 && w[e].X == x && w[e].Y == d) d = p.Y;
        if (p.P1 == 1 && p.P2 == 0 && p.X - width == x && d == p.Y) d = w[e].Y;
      } else {
        if (p.P1 == -1 && p.P2 == 0 && p.X - width == x && d == p.Y) d = w[e].Y;
        if (p.P1 == 1 && p.P2 == 0 && p.X == x && d == w[e].Y) d = p.Y;
      }
    }
    TpsRougMoveTo(x, top);
    TpsSetFeed(r.Feed[0]);
    TpsRougMoveTo(x, d);
    if (r.HaveM) {
      const double qx = x + r.M * xd * std::cos(r.A), qy = d - r.M * dir * std::sin(r.A);
      TpsRougMoveTo(qx, qy);
      TpsSetFeed(r.Feed[1]);
      TpsRougMoveTo(qx, top);
    } else {
      TpsSetFeed(r.Feed[1]);
      TpsRougMoveTo(x, top);
    }
  } while (x != r.X2 && ErrorByte == 0);
  TpsFlushMotion(3);
}

}  // namespace

void TpsRoug(TTpsStatement& st) {
  TTpsState& s = Tps();
  TRoug r;
  ErrorByte = 0;
  if (!TpsRougOperands(st, r)) return;
  TpsRougEndPoints(r);
  if (!TpsRougClip(r)) {
    s.WorkingContour.clear();
    return;
  }
  if (r.Face) {
    TpsRougFace(r);
  } else {
    if (s.AngleGiven) TpsToolAngleAdapt(r.Dir, r.Xd, r.Allowance);
    TpsRougClose(r);
    r.H = LevelBound(r);
    TpsSetFeed(r.Feed[1]);
    TpsRougMoveTo(r.X1, r.Y1);
    const std::vector<TGpsElement>& w = s.WorkingContour;
    TpsRougLevels(r, 0, w.size() - 2, r.Y1 + r.Clear * r.Dir, r.Y2, r.X1, r.Y1, r.Y1, 0);
  }
  TpsGraphicsEnd();
  s.WorkingContour.clear();
}

}  // namespace kv::tps
