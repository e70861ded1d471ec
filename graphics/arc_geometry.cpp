#include "graphics/arc_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr platform::TColor kPalette[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

std::int32_t RoundToInt(long double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

}  // namespace

platform::TColor KgrPaletteColor(int index) { return kPalette[index & 15]; }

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

int CircleAxisLineCrossing(TDoublePoint out[2], double a, double b, double c, double cx, double cy, double r) {
  const double d = a * cx + b * cy + c;
  const double e = std::abs(r) - std::abs(d);
  if (e < -0.00001) return 0;
  if (e <= 0.00001) {
    out[0] = {cx - a * d, cy - b * d};
    return 1;
  }
  const double h = std::sqrt(r * r - d * d);
  out[0] = {cx - a * d - h * b, cy - b * d + h * a};
  out[1] = {cx - a * d + h * b, cy - b * d - h * a};
  return 2;
}

long double ArcAngleStep(long double r, long double e) {
  r = std::abs(r);
  e = std::abs(e);
  if (e < 0.0001L) return 0;
  if (r < e) return -1;
  const long double c = 1 - e / r;
  if (c == 0) return std::numbers::pi_v<long double> / 2;
  return 2 * std::atan(std::sqrt(1 - c * c) / c);
}

bool GdiClipCircleToRect(const platform::TRect& rect, std::int32_t cx, std::int32_t cy, TCutArray& cuts,
                         std::int32_t r) {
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
  if (list.empty()) return false;
  cuts.clear();
  const long double twoPi = 2 * std::numbers::pi_v<long double>;
  for (size_t i = 0; i < list.size(); ++i) {
    const Crossing& a = list[i];
    Crossing b = list[(i + 1) % list.size()];
    if (i + 1 == list.size() && b.angle < a.angle) b.angle += twoPi;
    const long double mu = (a.angle + b.angle) / 2;
    const std::int64_t mx = RoundToInt(cx + r * std::cos(mu)), my = RoundToInt(cy + r * std::sin(mu));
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
    for (platform::TCanvas* c : {screen, buffer})
      if (c) c->LineTo(piece.endX, piece.endY);
  }
}

bool ChordSideTest(std::int32_t dir, const TDoublePoint& p1, const TDoublePoint& p2, const TDoublePoint& p3,
                   double tol) {
  if (std::abs(p1.x - p3.x) < tol && std::abs(p1.y - p3.y) < tol) return true;
  if (std::abs(p2.x - p3.x) < tol && std::abs(p2.y - p3.y) < tol) return true;
  return dir * ((p3.y - p1.y) * (p2.x - p1.x) - (p3.x - p1.x) * (p2.y - p1.y)) <= tol;
}

long double CurveFlatness(const TExtPoint& a, const TExtPoint& b, TExtPoint& m, long double cx, long double cy,
                          long double r, long double eps) {
  if (std::abs(b.x - a.x) <= eps && std::abs(b.y - a.y) <= eps) {
    m = {2 * cx - a.x, 2 * cy - a.y};
    return 2 * r;
  }
  long double nx = a.y - b.y, ny = b.x - a.x;
  const long double len = std::sqrt(nx * nx + ny * ny);
  nx /= len;
  ny /= len;
  m = {cx - r * nx, cy - r * ny};
  const long double d = nx * (cx - a.x) + ny * (cy - a.y);
  return std::abs(r - d);
}

int CircleLineCrossing(TExtPoint out[2], long double cx, long double cy, long double r, long double ux,
                       long double uy, long double k, long double eps) {
  const long double d = k + ux * cx + uy * cy;
  const long double e = std::abs(r) - std::abs(d);
  if (e < -eps) return 0;
  const long double h = e <= eps ? 0 : std::sqrt(r * r - d * d);
  const TExtPoint f{cx - ux * d, cy - uy * d};
  if (h != 0) {
    out[0] = {f.x - uy * h, f.y + ux * h};
    out[1] = {f.x + uy * h, f.y - ux * h};
    return 2;
  }
  out[0] = f;
  return 1;
}

int CircleCircleCrossing(TExtPoint out[2], long double cx, long double cy, long double r, long double cx2,
                         long double cy2, long double r2, long double eps) {
  const long double dx = cx2 - cx, dy = cy2 - cy;
  const long double dist = std::sqrt(dx * dx + dy * dy);
  if (dist <= eps) return -1;
  const long double ar = std::abs(r), ar2 = std::abs(r2);
  if (dist > ar + ar2 + eps || dist < std::abs(ar2 - ar) - eps) return 0;
  const long double ux = dx / dist, uy = dy / dist;
  const long double k = -ux * (cx + cx2) / 2 - uy * (cy + cy2) / 2 + (ar + ar2) * (ar2 - ar) / (2 * dist);
  return CircleLineCrossing(out, cx, cy, r, ux, uy, k, eps);
}

}  // namespace kv
