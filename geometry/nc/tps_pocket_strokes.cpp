// The strokes of a pocket: scan lines at the step through the start point, each cut by the
// contours; a point counts where a contour crosses the line and not where it only touches it
// (at a vertex, on an arc's tangent, or along a stretch lying on the line, which the sides of
// the elements before and after it decide). The points in order along the line pair up
// into strokes.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/kernel/plane/crossings.h"
#include "geometry/nc/tps_pocket.h"

namespace kv::tps {

namespace {

constexpr double kStrokeEps = 1e-5;
constexpr double kSideEps = 1e-7;

bool StrokeIsArc(const TGpsElement& e) { return std::abs(e.Kind) == 3; }
bool StrokeCoincide(double ax, double ay, double bx, double by) {
  return std::abs(ax - bx) < kStrokeEps && std::abs(ay - by) < kStrokeEps;
}

// The sweep of an arc of centre c and signed radius r from (x1, y1) to (x2, y2) in its
// direction, in [0, 2π); `full` when the two points coincide and the whole circle is meant.
double Sweep(const TGpsElement& e, double x1, double y1, double x2, double y2, bool full) {
  if (StrokeCoincide(x1, y1, x2, y2)) return full ? 2 * std::numbers::pi : 0;
  const double a1 = std::atan2(y1 - e.P2, x1 - e.P1), a2 = std::atan2(y2 - e.P2, x2 - e.P1);
  double s = (a2 - a1) * (e.P3 > 0 ? 1 : -1);
  while (s < 0) s += 2 * std::numbers::pi;
  while (s >= 2 * std::numbers::pi) s -= 2 * std::numbers::pi;
  return s;
}

double ElementLength(const TGpsElement& e, const TGpsElement& next) {
  if (!StrokeIsArc(e)) return std::hypot(next.X - e.X, next.Y - e.Y);
  return std::abs(e.P3) * Sweep(e, e.X, e.Y, next.X, next.Y, true);
}

// Which way element e runs away from the line at (x, y): +1 or -1 by the side its points
// just after (x, y) lie on, 0 along the line. An arc tangent to the line there stays on its
// centre's side both ways.
struct TSides {
  int Before = 0, After = 0;
};
TSides Sides(const TGpsElement& e, const TGpsElement& next, double a, double b, double c, double x, double y) {
  double tx = next.X - e.X, ty = next.Y - e.Y;
  if (StrokeIsArc(e)) {
    const double dir = e.P3 > 0 ? 1 : -1;
    tx = -(y - e.P2) * dir;
    ty = (x - e.P1) * dir;
  }
  const double len = std::hypot(tx, ty);
  const double m = len > 0 ? (a * tx + b * ty) / len : 0;
  if (std::abs(m) >= kSideEps) return {m > 0 ? -1 : 1, m > 0 ? 1 : -1};
  if (!StrokeIsArc(e)) return {0, 0};
  const int centre = a * e.P1 + b * e.P2 + c > 0 ? 1 : -1;
  return {centre, centre};
}

struct TEvent {
  size_t Element = 0;
  double T = 0;  // along the element
  double X = 0, Y = 0;
};

// The points where element i of the contour meets the line, with where they lie along it.
void StrokeMeet(const std::vector<TGpsElement>& r, size_t i, double a, double b, double c, std::vector<TEvent>& out) {
  const TGpsElement& e = r[i];
  const TGpsElement& f = r[i + 1];
  if (!StrokeIsArc(e)) {
    const double s0 = a * e.X + b * e.Y + c, s1 = a * f.X + b * f.Y + c;
    if (std::abs(s0) < kStrokeEps && std::abs(s1) < kStrokeEps) return;  // along the line: its ends decide
    if ((s0 > kStrokeEps && s1 > kStrokeEps) || (s0 < -kStrokeEps && s1 < -kStrokeEps)) return;
    const double t = std::clamp(s0 / (s0 - s1), 0.0, 1.0);
    out.push_back({i, t, e.X + t * (f.X - e.X), e.Y + t * (f.Y - e.Y)});
    return;
  }
  const double radius = std::abs(e.P3);
  const double d = a * e.P1 + b * e.P2 + c;
  if (std::abs(d) > radius + kStrokeEps) return;
  const double h = std::sqrt(std::max(0.0, radius * radius - d * d));
  const plane::TLine<double> line{a, b, c};
  const plane::TPoint<double> foot = plane::FootOf(line, {e.P1, e.P2}, d);
  const double total = Sweep(e, e.X, e.Y, f.X, f.Y, true);
  for (int root : {1, -1}) {
    const auto [x, y] = plane::ChordPoint(line, foot, -root * h);
    const double s = Sweep(e, e.X, e.Y, x, y, false);
    const bool atEnd = StrokeCoincide(x, y, f.X, f.Y);
    if (s <= total + kStrokeEps / radius || atEnd) out.push_back({i, atEnd ? total : s, x, y});
    if (h < kStrokeEps) break;
  }
}

}  // namespace

void TpsPocketMeasure(TPocketContour& c) {
  c.Start.assign(c.R.size(), 0);
  double at = 0;
  for (size_t i = 0; i + 1 < c.R.size(); ++i) {
    c.Start[i] = at;
    at += ElementLength(c.R[i], c.R[i + 1]);
  }
  if (!c.R.empty()) c.Start.back() = at;
  c.Length = at;
}

double TpsPocketPosition(const TPocketContour& c, size_t element, double x, double y) {
  const TGpsElement& e = c.R[element];
  double along = std::hypot(x - e.X, y - e.Y);
  if (StrokeIsArc(e)) along = std::abs(e.P3) * Sweep(e, e.X, e.Y, x, y, false);
  const double pos = c.Start[element] + along;
  return pos > c.Length - kStrokeEps ? 0 : pos;
}

void TpsPocketNearest(const TPocketContour& c, double& x, double& y, size_t& element) {
  double best = 1e300, bx = x, by = y;
  auto offer = [&](size_t i, double px, double py) {
    const double d = std::hypot(px - x, py - y);
    if (d < best) best = d, bx = px, by = py, element = i;
  };
  for (size_t i = 0; i + 1 < c.R.size(); ++i) {
    const TGpsElement& e = c.R[i];
    const TGpsElement& f = c.R[i + 1];
    offer(i, e.X, e.Y);
    if (!StrokeIsArc(e)) {
      const double dx = f.X - e.X, dy = f.Y - e.Y, l2 = dx * dx + dy * dy;
      const double t = l2 > 0 ? std::clamp(((x - e.X) * dx + (y - e.Y) * dy) / l2, 0.0, 1.0) : 0;
      offer(i, e.X + t * dx, e.Y + t * dy);
      continue;
    }
    const double d = std::hypot(x - e.P1, y - e.P2);
    if (d < kStrokeEps) continue;
    const double px = e.P1 + (x - e.P1) * std::abs(e.P3) / d, py = e.P2 + (y - e.P2) * std::abs(e.P3) / d;
    if (Sweep(e, e.X, e.Y, px, py, false) <= Sweep(e, e.X, e.Y, f.X, f.Y, true)) offer(i, px, py);
  }
  x = bx;
  y = by;
}

namespace {

struct TLinePoint {
  double X = 0, Y = 0, T = 0;
  int Contour = 0;
  size_t Element = 0;
};

// The points where contour k crosses the line (a, b, c); `met` tells whether it meets the line
// at all.
void Crossings(const TPocketContour& k, int number, double a, double b, double c, std::vector<TLinePoint>& out,
               bool& met) {
  const std::vector<TGpsElement>& r = k.R;
  const size_t n = r.size() - 1;  // elements
  std::vector<TEvent> raw;
  for (size_t i = 0; i < n; ++i) StrokeMeet(r, i, a, b, c, raw);
  met = !raw.empty();
  // A vertex (or a tangent's double root) found twice counts once.
  std::vector<TEvent> ev;
  for (const TEvent& e : raw)
    if (ev.empty() || !StrokeCoincide(ev.back().X, ev.back().Y, e.X, e.Y)) ev.push_back(e);
  if (ev.size() > 1 && StrokeCoincide(ev.back().X, ev.back().Y, ev.front().X, ev.front().Y)) ev.pop_back();
  if (ev.empty()) return;
  // The sides of the elements arriving at and leaving each point.
  std::vector<TSides> sides(ev.size());
  for (size_t j = 0; j < ev.size(); ++j) {
    const TEvent& e = ev[j];
    const size_t i = e.Element;
    size_t arriving = i, leaving = i;
    if (StrokeCoincide(e.X, e.Y, r[i].X, r[i].Y)) arriving = (i + n - 1) % n;
    else if (StrokeCoincide(e.X, e.Y, r[i + 1].X, r[i + 1].Y)) leaving = (i + 1) % n;
    sides[j].Before = Sides(r[arriving], r[arriving + 1], a, b, c, e.X, e.Y).Before;
    sides[j].After = Sides(r[leaving], r[leaving + 1], a, b, c, e.X, e.Y).After;
  }
  // Twice round, so that a stretch along the line across the contour's start is decided too.
  std::vector<bool> valid(ev.size(), false);
  int pending = 0;
  for (size_t round = 0; round < 2; ++round)
    for (size_t j = 0; j < ev.size(); ++j) {
      const TSides s = sides[j];
      bool v = false;
      if (s.Before != 0 && s.After != 0) {
        v = s.Before != s.After;
        pending = 0;
      } else if (s.Before != 0) {
        pending = s.Before;
      } else if (s.After != 0) {
        v = pending != 0 && s.After != pending;
        pending = 0;
      }
      if (round == 1) valid[j] = v;
    }
  for (size_t j = 0; j < ev.size(); ++j)
    if (valid[j]) out.push_back({ev[j].X, ev[j].Y, b * ev[j].X - a * ev[j].Y, number, ev[j].Element});
}

}  // namespace

bool TpsPocketStrokes(std::vector<TPocketContour>& contours, double step, TPocketSweep& sweep) {
  const double a = sweep.A, b = sweep.B;
  double c0 = -(a * sweep.StartX + b * sweep.StartY);
  double c = c0;
  std::vector<TStroke>& strokes = sweep.Strokes;
  strokes.assign(1, TStroke{});
  int direction = 1, line = 0;
  bool moved = false, cutThisWay = false;
  auto fail = [&](int error) {
    strokes.assign(1, TStroke{});
    ErrorByte = static_cast<uint8_t>(error);
    return false;
  };
  // The lines c0, c0 + step, ... and then c0 - step, c0 - 2 step, ..., each way until a line
  // gives no stroke. Lines that only touch the boundary before the first stroke of their way
  // are passed over.
  for (;;) {
    std::vector<TLinePoint> points;
    bool boundaryMet = false;
    for (size_t k = 0; k < contours.size(); ++k) {
      bool met = false;
      Crossings(contours[k], static_cast<int>(k), a, b, c, points, met);
      if (k == 0) boundaryMet = met;
      if (points.size() > kPocketMostLinePoints) return fail(err::tps::TooManyPoints);
    }
    if (strokes.size() == 1 && !boundaryMet && !moved && direction > 0 && c == c0) {
      // The start is off the boundary: the approach leads to the boundary's nearest point,
      // and the lines are placed through that.
      TPocketContour& boundary = contours[0];
      double nx = sweep.StartX, ny = sweep.StartY;
      size_t element = 0;
      TpsPocketNearest(boundary, nx, ny, element);
      const double pos = TpsPocketPosition(boundary, element, nx, ny);
      TStroke& approach = strokes[0];
      approach.E[0] = {sweep.StartX, sweep.StartY, pos, 0, element};
      approach.E[1] = {nx, ny, pos, 0, element};
      approach.C = -(a * nx + b * ny);
      sweep.Approach = true;
      moved = true;
      c0 = c = approach.C;
      continue;
    }
    if (points.empty()) {
      if (boundaryMet && !cutThisWay) {
        c += direction * step;
        continue;
      }
      if (direction < 0) break;
      direction = -1;
      cutThisWay = false;
      c = c0 - step;
      continue;
    }
    if (points.size() % 2 != 0) return fail(err::tps::OddCrossings);
    std::stable_sort(points.begin(), points.end(), [](const TLinePoint& p, const TLinePoint& q) { return p.T < q.T; });
    if (points.front().Contour != 0 || points.back().Contour != 0) return fail(err::tps::StrokeOffContour);
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      if (strokes.size() > kPocketMostStrokes) return fail(err::tps::TooManyPoints);  // [0] is the approach
      TStroke s;
      for (int e = 0; e < 2; ++e) {
        const TLinePoint& p = points[i + e];
        s.E[e] = {p.X, p.Y, TpsPocketPosition(contours[p.Contour], p.Element, p.X, p.Y), p.Contour, p.Element};
      }
      s.C = c;
      s.Line = line;
      strokes.push_back(s);
    }
    cutThisWay = true;
    ++line;
    c += direction * step;
  }
  // Every contour must be reached by a stroke.
  for (size_t k = 0; k < contours.size(); ++k) {
    bool reached = false;
    for (size_t i = 1; i < strokes.size() && !reached; ++i)
      reached = strokes[i].E[0].Contour == static_cast<int>(k) || strokes[i].E[1].Contour == static_cast<int>(k);
    if (!reached) return fail(err::tps::StrokeOffContour);
  }
  return true;
}

}  // namespace kv::tps
