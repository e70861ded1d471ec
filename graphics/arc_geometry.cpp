/*
 * Computes where circles meet lines, rectangles and other circles, and draws the arcs that remain
 * after clipping. Clipping finds the crossings with the four edges, sorts them by angle and keeps
 * the pieces whose middle lies inside; drawing then splits each piece into chords that stray about
 * a pixel from the circle. The crossings themselves come from the plane kernel, and the functions
 * here only convert points and tolerances. No state is kept between calls, so a clip's result
 * reaches the drawing only through the cut array.
 */
#include "graphics/arc_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/kernel/plane/crossings.h"

namespace kv {

namespace {

constexpr platform::TColor kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// With the default rounding mode, halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int32_t RoundToInt(long double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

plane::TNumberPolicy Within(long double eps) { return {static_cast<double>(eps), false, false}; }

// A zero or negative n copies nothing and is handed back unchanged.
int Crossings(TExtPoint out[2], int n, const plane::TPoint<long double> (&p)[2]) {
  for (int i = 0; i < n; ++i) out[i] = {p[i].x, p[i].y};
  return n;
}

}  // namespace

// The mask wraps any index into the table: 16 gives entry 0 and -1 gives entry 15.
platform::TColor KgrPaletteColor(int index) { return kPalette[index & 15]; }

// The result lies from -pi/2 up to, but not including, 3pi/2, not in atan2's range: the offset
// (-1, -1) gives 5pi/4. A point within 0.0001 of the centre has no direction and gets 0.
long double PixelAngle(long double px, long double py, long double cx, long double cy) {
  const long double dx = px - cx, dy = py - cy;
  if (std::sqrt(dx * dx + dy * dy) <= 0.0001L) return 0;
  if (dx != 0) {
    long double a = std::atan(dy / dx);
    if (dx < 0) a += std::numbers::pi_v<long double>;
    return a;
  }
  return dy > 0 ? std::numbers::pi_v<long double> / 2 : -std::numbers::pi_v<long double> / 2;
}

// The line is a*x + b*y + c = 0, so {0, 1, -top} stands for y = top.
int CircleAxisLineCrossing(TDoublePoint out[2], double a, double b, double c, double cx, double cy, double r) {
  plane::TPoint<double> p[2];
  const int n = plane::CrossLineCircle<double>({a, b, c}, {{cx, cy}, r}, Within(0.00001), p);
  for (int i = 0; i < n; ++i) out[i] = {p[i].x, p[i].y};
  return n;
}

// Gives the angle whose chord departs from the arc by e: half of it has cosine 1 - e/r. For r = 10
// and e = 1 that is 2 * acos(0.9), about 0.90 rad. Callers must handle two special results: 0 for
// an e below 0.0001 and -1 for a radius smaller than e.
long double ArcAngleStep(long double r, long double e) {
  r = std::abs(r);
  e = std::abs(e);
  if (e < 0.0001L) return 0;
  if (r < e) return -1;
  const long double c = 1 - e / r;
  // When r equals e the quotient below would divide by zero, so a fixed quarter turn is returned.
  if (c == 0) return std::numbers::pi_v<long double> / 2;
  return 2 * std::atan(std::sqrt(1 - c * c) / c);
}

bool GdiClipCircleToRect(const platform::TRect& rect, std::int32_t cx, std::int32_t cy, TCutArray& cuts,
                         std::int32_t r) {
  // Widened to 64 bits so that centre plus radius cannot overflow near the ends of the 32-bit
  // range.
  const std::int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const std::int64_t x = cx, y = cy, rr = r;
  if (left > x + rr || right < x - rr || top > y + rr || bottom < y - rr) return false;
  struct Crossing {
    long double angle;
    std::int32_t px, py;
  };
  std::vector<Crossing> list;  // kept sorted by angle
  auto add = [&](double px, double py) {
    const Crossing c{0, RoundToInt(px), RoundToInt(py)};
    Crossing k = c;
    // The angle is taken from the rounded pixel, not the exact crossing, so it agrees with the end
    // point stored in the cut.
    k.angle = PixelAngle(c.px, c.py, cx, cy);
    auto at = std::upper_bound(list.begin(), list.end(), k.angle,
                               [](long double a, const Crossing& e) { return a < e.angle; });
    list.insert(at, k);
  };
  struct Edge {
    double a, b, c;
    bool horizontal;
  };
  const Edge edges[4] = {{0, 1, -static_cast<double>(top), true},
                         {0, 1, -static_cast<double>(bottom), true},
                         {1, 0, -static_cast<double>(left), false},
                         {1, 0, -static_cast<double>(right), false}};
  for (const Edge& e : edges) {
    TDoublePoint pts[2];
    const int n = CircleAxisLineCrossing(pts, e.a, e.b, e.c, cx, cy, r);
    for (int i = 0; i < n; ++i) {
      const bool on = e.horizontal ? (left <= pts[i].x && pts[i].x <= right) : (top <= pts[i].y && pts[i].y <= bottom);
      if (on) add(pts[i].x, pts[i].y);
    }
  }
  // No edge is crossed, either because the circle is wholly inside or because it misses the
  // rectangle. Both return false and leave cuts as the caller passed it.
  if (list.empty()) return false;
  cuts.clear();
  const long double twoPi = 2 * std::numbers::pi_v<long double>;
  for (size_t i = 0; i < list.size(); ++i) {
    const Crossing& a = list[i];
    Crossing b = list[(i + 1) % list.size()];
    // The last piece runs on past the start of the list to the first crossing. With crossings at
    // 0.5 and 3.0 it spans 3.0 to 6.78, and its middle is 4.89.
    if (i + 1 == list.size() && b.angle < a.angle) b.angle += twoPi;
    const long double mu = (a.angle + b.angle) / 2;
    const std::int64_t mx = RoundToInt(cx + r * std::cos(mu)), my = RoundToInt(cy + r * std::sin(mu));
    // A circle through a corner is found on both edges there, giving two equal entries; the empty
    // piece between them is dropped. Between neighbouring crossings the circle stays on one side
    // of the border, so its middle point decides for the whole piece.
    const bool differ = a.px != b.px || a.py != b.py;
    if (differ && left <= mx && mx <= right && top <= my && my <= bottom)
      cuts.push_back({static_cast<double>(a.angle), a.px, a.py, static_cast<double>(b.angle), b.px, b.py});
  }
  return !cuts.empty();
}

void DrawCutArcs(platform::TCanvas* screen, platform::TCanvas* buffer, std::int32_t cx, std::int32_t cy,
                 std::int32_t r, const TCutArray& cuts) {
  const long double step = ArcAngleStep(r, 1.0L);
  for (const TCutPiece& piece : cuts) {
    const long double span = piece.endAngle - piece.startAngle;
    // For r = 10 a quarter turn is 1.57 / 0.90, which rounds to 2 chords with one inner point.
    std::int64_t n = step == 0 ? 0 : static_cast<std::int64_t>(std::nearbyint(span / step));
    if (n <= 0) n = 1;  // a radius below a pixel gives a negative step: one straight line
    for (platform::TCanvas* c : {screen, buffer})
      if (c) c->MoveTo(piece.startX, piece.startY);
    for (std::int64_t k = 1; k < n; ++k) {
      const long double t = piece.startAngle + k * span / n;
      const std::int32_t x = RoundToInt(cx + r * std::cos(t)), y = RoundToInt(cy + r * std::sin(t));
      for (platform::TCanvas* c : {screen, buffer})
        if (c) c->LineTo(x, y);
    }
    // The last chord goes to the stored end pixel rather than a computed one, so the arc ends
    // exactly on its cut.
    for (platform::TCanvas* c : {screen, buffer})
      if (c) c->LineTo(piece.endX, piece.endY);
  }
}

// True when p3 is near either end of the chord, whatever dir is, or when it lies on the side dir
// selects. For p1 (0, 0), p2 (10, 0), p3 (5, -1) the product is -10: true for dir 1, false for -1.
// Note that tol bounds a distance in the first two tests but a cross product in the last.
bool ChordSideTest(std::int32_t dir, const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                   double tol) {
  if (std::abs(p1.x - p3.x) < tol && std::abs(p1.y - p3.y) < tol) return true;
  if (std::abs(p2.x - p3.x) < tol && std::abs(p2.y - p3.y) < tol) return true;
  return dir * ((p3.y - p1.y) * (p2.x - p1.x) - (p3.x - p1.x) * (p2.y - p1.y)) <= tol;
}

long double CurveFlatness(const TExtPoint& a, const TExtPoint& b, TExtPoint& m, long double cx, long double cy,
                          long double r, long double eps) {
  // Coinciding ends mean the full circle: the farthest point is opposite a, a diameter away. This
  // also keeps len from being zero below, provided eps is not negative.
  if (std::abs(b.x - a.x) <= eps && std::abs(b.y - a.y) <= eps) {
    m = {2 * cx - a.x, 2 * cy - a.y};
    return 2 * r;
  }
  long double nx = a.y - b.y, ny = b.x - a.x;
  const long double len = std::sqrt(nx * nx + ny * ny);
  nx /= len;
  ny /= len;
  // The order of a and b picks the arc. With centre (0, 0), r = 5, a (3, -4) and b (3, 4), m is
  // (5, 0) and the height 5 - 3 = 2; swapped, m is (-5, 0) and the height 8.
  m = {cx - r * nx, cy - r * ny};
  const long double d = nx * (cx - a.x) + ny * (cy - a.y);
  return std::abs(r - d);
}

int CircleLineCrossing(TExtPoint out[2], long double cx, long double cy, long double r, long double ux,
                       long double uy, long double k, long double eps) {
  plane::TPoint<long double> p[2];
  // p is passed by reference, so Crossings reads it only after the kernel call has filled it.
  return Crossings(out, plane::CrossLineCircle<long double>({ux, uy, k}, {{cx, cy}, r}, Within(eps), p), p);
}

int CircleCircleCrossing(TExtPoint out[2], long double cx, long double cy, long double r, long double cx2,
                         long double cy2, long double r2, long double eps) {
  plane::TPoint<long double> p[2];
  const int n = plane::CrossCircles<long double>({{cx, cy}, r}, {{cx2, cy2}, r2}, Within(eps), p);
  // A negative kernel result goes to the caller as it is, with out left untouched.
  return n < 0 ? n : Crossings(out, n, p);
}

}  // namespace kv
