/*
 * Collects the points where edges and triangles, seen in plan, meet a contour of lines and arcs,
 * with z taken from the edge or triangle. Load turns the records into elements and BuildIndex
 * files them in a grid, so that IntersectEdge tests just the elements near an edge. TestEnds adds
 * the contour's two ends where they fall inside a triangle. Hits are kept under element number and
 * position on the element, so Points returns them in contour order whatever order the triangles
 * came in. Load must come first, and it drops the hits of an earlier contour.
 */
#include "geometry/gm3/gm3_contour_hits.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "geometry/kernel/plane/crossings.h"
#include "runtime/io/gps_file.h"

namespace kv {

namespace {

constexpr double kHitsTwoPi = 2 * std::numbers::pi;
constexpr double kTouch = 5e-6;       // a point on a line, a hit at an end
constexpr double kSamePosition = 1e-9;
constexpr double kShortEdge = 1e-7;
constexpr double kParallel = 1e-8;
constexpr double kFlat = 1e-7;        // a cross product counted as zero; a triangle seen edge-on
// The index looks this far around an edge: every hit lies within kTouch of it.
constexpr double kReach = 1e-5;
constexpr int32_t kLastPoint = INT32_MAX;  // the contour's last point comes after every hit

// Crosses the way the tests of a line and an edge ask: from clearly off to on or beyond, or
// starting on it.
bool Crosses(double v1, double v2) {
  // From -1 to 0 crosses, from -1 to -0.5 does not, and a start within kTouch of the line counts
  // wherever the end lies.
  return (v1 < -kTouch && -kTouch <= v2) || (v1 > kTouch && kTouch >= v2) || std::fabs(v1) <= kTouch;
}

int SignOf(double v) { return v > kFlat ? 1 : (v < -kFlat ? -1 : 0); }

}  // namespace

// The angle travelled from the arc's start to (px, py) in the arc's direction, got from half the
// chord. Radius 5 and chord 6 give h = 3 and 2 atan(3 / 4) = 1.287. A chord close to the diameter
// is taken as half a turn, which keeps the root from reaching zero.
double TGm3ContourHits::ArcAngle(const TElement& e, double px, double py) const {
  const double h = std::hypot(px - e.Sx, py - e.Sy) / 2;
  const double r = std::fabs(e.R);
  double a = r - h > 1e-9 ? 2 * std::atan(h / std::sqrt(r * r - h * h)) : std::numbers::pi;
  // A point at the start must return before the choice of side below, which could make it a full
  // turn.
  if (std::fabs(a) <= 1e-6) return 0;
  // The centre lies left of the chord start -> P for the shorter way round counter-clockwise.
  const double side = ((e.Sy + py) / 2 - e.Cy) * (px - e.Sx) + ((e.Sx + px) / 2 - e.Cx) * (e.Sy - py);
  // On a unit circle about the origin, from (1, 0) to (0, 1), side is -1: counter-clockwise keeps
  // a quarter turn, clockwise takes three quarters.
  if ((e.Direction > 0) == (side > 0)) a = kHitsTwoPi - a;
  return a;
}

bool TGm3ContourHits::Load(int32_t first, int32_t last) {
  elements_.clear();
  hits_.clear();
  if (first < 1 || last <= first) return false;
  std::vector<TGpsElement> records(static_cast<size_t>(last - first + 1));
  GpsReadElements(records.data(), first, last - first + 1);
  start_ = {records.front().X, records.front().Y, 0};
  end_ = {records.back().X, records.back().Y, 0};
  closed_ = std::fabs(start_.x - end_.x) + std::fabs(start_.y - end_.y) < 1e-9;
  for (size_t i = 0; i + 1 < records.size(); ++i) {
    const TGpsElement r = records[i], next = records[i + 1];
    TElement e;
    e.Sx = r.X, e.Sy = r.Y, e.Ex = next.X, e.Ey = next.Y;
    const int kind = std::abs(r.Kind);
    if (kind == 2) {
      const double l = std::hypot(e.Ex - e.Sx, e.Ey - e.Sy);
      if (l > 1e-12) {
        e.Kind = 2;
        // The unit left normal and offset, so that Nx x + Ny y + C is the signed distance from the
        // line.
        e.Nx = -(e.Ey - e.Sy) / l, e.Ny = (e.Ex - e.Sx) / l, e.C = -(e.Nx * e.Sx + e.Ny * e.Sy);
        e.XMin = std::min(e.Sx, e.Ex), e.XMax = std::max(e.Sx, e.Ex);
        e.YMin = std::min(e.Sy, e.Ey), e.YMax = std::max(e.Sy, e.Ey);
      }
    } else if (kind == 3 && std::fabs(r.P3) > 0) {
      e.Kind = 3;
      e.Cx = r.P1, e.Cy = r.P2, e.R = r.P3, e.Direction = r.Kind > 0 ? 1 : -1;
      // Equal ends mean a full circle, which has to be set here because ArcAngle gives 0 for them.
      e.Sweep = std::fabs(e.Ex - e.Sx) + std::fabs(e.Ey - e.Sy) < 1e-9 ? kHitsTwoPi : ArcAngle(e, e.Ex, e.Ey);
      const double ra = std::fabs(e.R);
      // The box of the whole circle, whatever the sweep: it may bring extra candidates but misses
      // none.
      e.XMin = e.Cx - ra, e.XMax = e.Cx + ra, e.YMin = e.Cy - ra, e.YMax = e.Cy + ra;
    }
    // An element too short or of another kind is stored as well, so that positions in the list
    // still match the record order that hit numbers rely on.
    elements_.push_back(e);
  }
  BuildIndex();
  return true;
}

void TGm3ContourHits::BuildIndex() {
  double xMin = 1.7e308, yMin = 1.7e308, xMax = -1.7e308, yMax = -1.7e308;
  size_t used = 0;
  for (const TElement& e : elements_) {
    if (e.Kind == 0) continue;
    xMin = std::min(xMin, e.XMin), xMax = std::max(xMax, e.XMax);
    yMin = std::min(yMin, e.YMin), yMax = std::max(yMax, e.YMax);
    ++used;
  }
  // About four cells per usable element: 100 elements give a grid of 20 by 20. The margin of
  // kReach around it keeps the cell size above zero for a contour that is one horizontal or
  // vertical line.
  const int side = std::clamp(static_cast<int>(2 * std::sqrt(static_cast<double>(used))), 1, 512);
  columns_ = rows_ = side;
  x0_ = used ? xMin - kReach : 0, y0_ = used ? yMin - kReach : 0;
  cellW_ = used ? (xMax - xMin + 2 * kReach) / side : 1;
  cellH_ = used ? (yMax - yMin + 2 * kReach) / side : 1;
  cells_.assign(static_cast<size_t>(columns_) * rows_, {});
  stamp_.assign(elements_.size(), 0);
  pass_ = 0;
  for (size_t i = 0; i < elements_.size(); ++i) {
    const TElement& e = elements_[i];
    if (e.Kind == 0) continue;
    for (int r = Row(e.YMin - kReach); r <= Row(e.YMax + kReach); ++r)
      for (int c = Column(e.XMin - kReach); c <= Column(e.XMax + kReach); ++c)
        cells_[static_cast<size_t>(r) * columns_ + c].push_back(static_cast<int32_t>(i));
  }
}

int TGm3ContourHits::Column(double x) const {
  // Clamped before the cast, so a place outside the grid falls in a border cell and a huge value
  // cannot overflow the int.
  return static_cast<int>(std::clamp(std::floor((x - x0_) / cellW_), 0.0, columns_ - 1.0));
}

int TGm3ContourHits::Row(double y) const {
  return static_cast<int>(std::clamp(std::floor((y - y0_) / cellH_), 0.0, rows_ - 1.0));
}

void TGm3ContourHits::Candidates(double xMin, double yMin, double xMax, double yMax) {
  candidates_.clear();
  const double lastColumn = x0_ + cellW_ * columns_, lastRow = y0_ + cellH_ * rows_;
  // Without this test a box wholly outside would be clamped into the border cells and bring their
  // elements.
  if (!(xMax >= x0_ && xMin <= lastColumn && yMax >= y0_ && yMin <= lastRow)) return;
  // An element filed in several cells is taken once per pass, by its stamp. When the counter comes
  // round to 0 the stamps are cleared, since old ones could match new passes.
  if (++pass_ == 0) std::fill(stamp_.begin(), stamp_.end(), 0), pass_ = 1;
  for (int r = Row(yMin); r <= Row(yMax); ++r)
    for (int c = Column(xMin); c <= Column(xMax); ++c)
      for (int32_t id : cells_[static_cast<size_t>(r) * columns_ + c])
        if (stamp_[static_cast<size_t>(id)] != pass_) {
          stamp_[static_cast<size_t>(id)] = pass_;
          candidates_.push_back(id);
        }
  // In contour order, as a walk over all elements would meet them.
  std::sort(candidates_.begin(), candidates_.end());
}

void TGm3ContourHits::IntersectEdge(const TGm3Xyz& a, const TGm3Xyz& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::hypot(dx, dy);
  // An edge that is upright or nearly a point in plan has no usable direction and adds no hit.
  if (length <= kShortEdge) return;
  const double nx = -dy / length, ny = dx / length, c = -(nx * a.x + ny * a.y);
  Candidates(std::min(a.x, b.x) - kReach, std::min(a.y, b.y) - kReach, std::max(a.x, b.x) + kReach,
             std::max(a.y, b.y) + kReach);
  for (int32_t id : candidates_) {
    const TElement& e = elements_[static_cast<size_t>(id)];
    if (e.Kind == 2) LineHit(id + 1, e, a, b, nx, ny, c, length);
    else if (e.Kind == 3) ArcHits(id + 1, e, a, b, nx, ny, c, length);
  }
}

void TGm3ContourHits::LineHit(int32_t number, const TElement& e, const TGm3Xyz& a, const TGm3Xyz& b, double nx,
                              double ny, double c, double length) {
  // The third comparison tells mirrored slopes apart: normals (0.6, 0.8) and (-0.6, 0.8) agree in
  // the first two, but their sums are 1.4 and 0.2.
  if (std::fabs(std::fabs(nx) - std::fabs(e.Nx)) <= kParallel && std::fabs(std::fabs(ny) - std::fabs(e.Ny)) <= kParallel &&
      std::fabs(std::fabs(nx + ny) - std::fabs(e.Nx + e.Ny)) <= kParallel)
    return;
  if (!Crosses(e.Nx * a.x + e.Ny * a.y + e.C, e.Nx * b.x + e.Ny * b.y + e.C)) return;
  // The edge's ends have been tested against the element's line; now the element's ends are tested
  // against the edge's line.
  const double s1 = nx * e.Sx + ny * e.Sy + c, s2 = nx * e.Ex + ny * e.Ey + c;
  if (!Crosses(s1, s2)) return;
  TGm3Xyz hit{e.Ex, e.Ey, 0};
  if (std::fabs(s2) > kTouch) {
    // Distances 1 and 3 on either side put the hit a quarter of the way along. An end within
    // kTouch is taken exactly instead, so the divisor here exceeds kTouch.
    const double f = std::fabs(s1) / (std::fabs(s1) + std::fabs(s2));
    hit.x = e.Sx + f * (e.Ex - e.Sx), hit.y = e.Sy + f * (e.Ey - e.Sy);
  }
  // Nearly parallel lines meet far beyond the edge: such a place is no point of the edge.
  const double along = ((hit.x - a.x) * (b.x - a.x) + (hit.y - a.y) * (b.y - a.y)) / length;
  if (along < -kTouch || along > length + kTouch) return;
  // Height follows the edge linearly: from z 0 to 10 over a length of 5, a hit 2 from a gets z =
  // 4.
  hit.z = a.z + (b.z - a.z) * std::hypot(hit.x - a.x, hit.y - a.y) / length;
  Insert(number, std::hypot(hit.x - e.Sx, hit.y - e.Sy), hit);
}

void TGm3ContourHits::ArcHits(int32_t number, const TElement& e, const TGm3Xyz& a, const TGm3Xyz& b, double nx,
                              double ny, double c, double length) {
  const double r = std::fabs(e.R);
  const double d = nx * e.Cx + ny * e.Cy + c;
  // Lines that miss the circle or barely graze it are dropped, which also keeps the root below
  // real.
  if (std::fabs(d) > 0.999999 * r) return;
  // The edge runs along its line: (nx, ny) is its left normal.
  const plane::TLine<double> line{nx, ny, c};
  const plane::TPoint<double> foot = plane::FootOf(line, {e.Cx, e.Cy}, d);
  const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
  const bool touching = r - std::fabs(d) < kTouch;
  // Half the chord cut from the circle: radius 5 at distance 3 gives 4, so the two points lie 4
  // either side of the foot. A touching line yields the foot alone.
  const double half = touching ? 0 : std::sqrt(r * r - d * d);
  for (int k = 0; k < (touching ? 1 : 2); ++k) {
    const double s = k == 0 ? half : -half;
    const plane::TPoint<double> at = plane::ChordPoint(line, foot, -s);
    TGm3Xyz hit{at.x, at.y, 0};
    const double along = (hit.x - a.x) * ux + (hit.y - a.y) * uy;
    if (along < -kTouch || along > length + kTouch) continue;
    const double angle = ArcAngle(e, hit.x, hit.y);
    // The point is on the circle but past the arc's end.
    if (angle > e.Sweep + kTouch) continue;
    hit.z = a.z + (b.z - a.z) * std::hypot(hit.x - a.x, hit.y - a.y) / length;
    Insert(number, angle, hit);
  }
}

void TGm3ContourHits::TestEnds(const TGm3Xyz& a, const TGm3Xyz& b, const TGm3Xyz& c) {
  const double xMin = std::min({a.x, b.x, c.x}), xMax = std::max({a.x, b.x, c.x});
  const double yMin = std::min({a.y, b.y, c.y}), yMax = std::max({a.y, b.y, c.y});
  for (int which = 0; which < 2; ++which) {
    const TGm3Xyz q = which == 0 ? start_ : end_;
    if (q.x < xMin || q.x > xMax || q.y < yMin || q.y > yMax) continue;
    const int s1 = SignOf((b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x));
    const int s2 = SignOf((c.x - b.x) * (q.y - b.y) - (c.y - b.y) * (q.x - b.x));
    const int s3 = SignOf((a.x - c.x) * (q.y - c.y) - (a.y - c.y) * (q.x - c.x));
    // Mixed signs mean outside. All of one sign is inside for either winding of the triangle, and
    // a zero is a point on a side.
    if ((s1 > 0 || s2 > 0 || s3 > 0) && (s1 < 0 || s2 < 0 || s3 < 0)) continue;
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(l > 0)) continue;
    for (double& x : n) x /= l;
    if (std::fabs(n[2]) <= kFlat) continue;
    // Solves the triangle's plane for z at q. For (0,0,0), (4,0,0), (0,4,4) and q = (1, 1) the
    // plane is z = y, so z = 1. The edge-on test above keeps the divisor away from zero.
    const TGm3Xyz p{q.x, q.y, a.z - (n[0] * (q.x - a.x) + n[1] * (q.y - a.y)) / n[2]};
    // The start sorts as position 0 of element 1, the end after all elements.
    Insert(which == 0 ? 1 : kLastPoint, 0, p);
  }
}

void TGm3ContourHits::Insert(int32_t element, double position, const TGm3Xyz& p) {
  // A hit within kSamePosition on the same element is already there and the first one stays, so an
  // edge shared by two triangles leaves one point. Position is a length on lines and an angle on
  // arcs, which never mix because the element is compared first.
  const auto near = hits_.lower_bound({element, position - kSamePosition});
  if (near != hits_.end() && near->first.first == element && near->first.second <= position + kSamePosition) return;
  hits_.emplace(TKey{element, position}, p);
}

std::vector<TGm3Xyz> TGm3ContourHits::Points() const {
  std::vector<TGm3Xyz> points;
  points.reserve(hits_.size());
  for (const auto& [key, p] : hits_) points.push_back(p);
  return points;
}

}  // namespace kv
