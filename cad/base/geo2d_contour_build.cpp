/*
 * Turns the operands on the stack into a new contour. Each builder reads its items in order,
 * gathers elements in a local work list and writes that list only at the end, so an operand that
 * fails on the way leaves the store without a partial contour. Failures are reported through the
 * shared block's error field, and the same block carries inputs and results of the fillet helpers.
 * The spiral builder replaces the stack's items with a start line and sample points and then runs
 * the arc chain on them.
 */
#include "cad/base/geo2d_contour_build.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <vector>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_stack.h"
#include "core/plane_geometry.h"
#include "geometry/kernel/plane/crossings.h"

namespace kv::cad {
namespace {

constexpr double kBuildTol = 1e-5;
constexpr plane::TNumberPolicy kBuildPlain{kBuildTol, false, false};

// The sign of a stack kind is a separate flag, so comparisons with the kind constants need the
// absolute value.
int KindAt(int n) { return std::abs(Geo2dStackKind(n)); }

// A point, line or circle operand of the stack.
struct Operand {
  int kind = 0;  // 1 point, 2 line, 3 circle
  // Point: x, y, 0. Line: the coefficients a, b, c of ax + by + c = 0. Circle: centre and radius,
  // where a negative radius means clockwise travel.
  double v[3] = {0, 0, 0};
  int sign = 1;
};

bool ReadOperand(int n, Operand& op) {
  op.kind = KindAt(n);
  op.sign = Geo2dStackKind(n) < 0 ? -1 : 1;
  if (op.kind != kGeo2dPoint && op.kind != kGeo2dLine && op.kind != kGeo2dCircle) return false;
  // Errors are detected as a change from the value found on entry, so one that was already set
  // does not count as a failure of this read.
  const int16_t saved = Geo2dCoreBlock.Error;
  Geo2dStackGeometry(n, op.v);
  if (Geo2dCoreBlock.Error != saved) return false;
  // The zero lets Vertex use the point directly as a circle of radius 0.
  if (op.kind == kGeo2dPoint) op.v[2] = 0;
  return true;
}

// Where element `a` meets element `b` (a point counting as a circle of radius 0), on `side`;
// 0 or the error.
int16_t Vertex(const Operand& a, const Operand& b, int side, double& x, double& y) {
  const bool lineA = a.kind == kGeo2dLine, lineB = b.kind == kGeo2dLine;
  if (lineA && lineB) return Geo2dCrossLinesAt(a.v, b.v, x, y);
  if (lineA || lineB) {
    // The line is passed first whichever operand holds it; the side is negated only for two
    // circles.
    const Operand& line = lineA ? a : b;
    const Operand& circle = lineA ? b : a;
    return Geo2dCrossLineCircleAt(line.v, circle.v[0], circle.v[1], circle.v[2], side, x, y);
  }
  return Geo2dCrossCirclesAt(a.v[0], a.v[1], a.v[2], b.v[0], b.v[1], b.v[2], -side, x, y);
}

// The fillet of radius r between a and b as a circle operand.
bool FilletOperands(const Operand& a, const Operand& b, double r, Operand& out) {
  // The operands travel through the block, so L, X, Y and R are overwritten. The caller must have
  // set Side beforehand. The centre comes back in RX and RY, while the radius kept is r itself,
  // sign included.
  auto& blk = Geo2dCoreBlock;
  bool ok;
  if (a.kind == kGeo2dLine && b.kind == kGeo2dLine) {
    std::memcpy(blk.L[0], a.v, sizeof a.v);
    std::memcpy(blk.L[1], b.v, sizeof b.v);
    blk.R[0] = r;
    ok = Geo2dCircleTwoLines();
  } else if ((a.kind == kGeo2dLine && b.kind == kGeo2dCircle) ||
             (a.kind == kGeo2dCircle && b.kind == kGeo2dLine)) {
    const Operand& line = a.kind == kGeo2dLine ? a : b;
    const Operand& circle = a.kind == kGeo2dLine ? b : a;
    std::memcpy(blk.L[0], line.v, sizeof line.v);
    blk.X[0] = circle.v[0], blk.Y[0] = circle.v[1], blk.R[0] = circle.v[2], blk.R[1] = r;
    ok = Geo2dCircleLineRadius(0);
  } else if (a.kind == kGeo2dCircle && b.kind == kGeo2dCircle) {
    blk.X[0] = a.v[0], blk.Y[0] = a.v[1], blk.R[0] = a.v[2];
    blk.X[1] = b.v[0], blk.Y[1] = b.v[1], blk.R[1] = b.v[2], blk.R[2] = r;
    ok = Geo2dCircleCirclesRadius();
  } else {
    return Geo2dFail(kGeo2dFilletKinds);
  }
  if (!ok) return false;
  out.kind = kGeo2dCircle;
  out.sign = a.sign;
  out.v[0] = blk.RX;
  out.v[1] = blk.RY;
  out.v[2] = r;
  return true;
}

// The element `op` from the list's end to (x, y); a line of no length is left out.
bool AddElement(Geo2dWorkList& w, const Operand& op, double x, double y) {
  if (op.kind == kGeo2dLine) {
    // Without this test a vertex that falls on the current end would make AddLine fail with the
    // coincidence error. Arcs are not tested, so one that ends at its start is kept.
    if (std::fabs(x - w.EndX) <= kBuildTol && std::fabs(y - w.EndY) <= kBuildTol) return true;
    return w.AddLine(x, y);
  }
  if (op.kind == kGeo2dCircle) w.AddArc(op.v[0], op.v[1], op.v[2], x, y);
  return true;
}

// Unit direction of travel of a start element at a point on it: 0, 6, 19 or 13.
int16_t StartDirection(const Operand& op, double px, double py, double& dx, double& dy) {
  if (op.kind == kGeo2dLine) {
    if (std::fabs(op.v[0] * px + op.v[1] * py + op.v[2]) >= kBuildTol) return kGeo2dPointOffLine;
    // A zero normal is caught before the divisions below. The direction is (b, -a) scaled to
    // length 1: the line y - 5 = 0, with a = 0 and b = 1, runs along (1, 0).
    const double len = std::hypot(op.v[0], op.v[1]);
    if (len == 0) return kGeo2dZeroNormal;
    dx = op.v[1] / len;
    dy = -op.v[0] / len;
    return 0;
  }
  if (op.kind == kGeo2dCircle) {
    const double rx = px - op.v[0], ry = py - op.v[1];
    const double d = std::hypot(rx, ry);
    if (std::fabs(d - std::fabs(op.v[2])) >= kBuildTol || d == 0) return kGeo2dNotOnCircle;
    // The tangent is the radius vector turned a quarter left, or right for a negative radius. At
    // (5, 0) on a circle about the origin, radius 5 travels along (0, 1) and radius -5 along (0,
    // -1).
    const double s = op.v[2] < 0 ? -1 : 1;
    dx = -s * ry / d;
    dy = s * rx / d;
    return 0;
  }
  return kGeo2dBadOperation;
}

bool PointAt(int n, double& x, double& y) {
  if (KindAt(n) != kGeo2dPoint) return Geo2dFail(kGeo2dBadOperation);
  Geo2dStackPoint(n, x, y);
  return true;
}

}  // namespace

// An element is added one item late, because its end is known only once the next item is met. For
// the point (0, 0), the lines y = 0 and x = 4 and the point (4, 3), the second line yields the
// vertex (4, 0) and adds the first; the closing point adds the second.
void Geo2dChainContour() {
  auto& b = Geo2dCoreBlock;
  // Item 1 is the stack's header, so Pattern operands occupy items 2 to Pattern + 1.
  const int last = b.Pattern + 1;
  Operand prev;
  if (last < 3 || !ReadOperand(2, prev) || prev.kind != kGeo2dPoint || KindAt(last) != kGeo2dPoint) {
    b.Error = kGeo2dChainKind;
    return;
  }
  Geo2dWorkList w;
  w.Start(prev.v[0], prev.v[1]);
  int side = b.Side;
  for (int n = 3; n <= last; ++n) {
    const int kind = KindAt(n);
    if (kind == kGeo2dN) {
      // Holds for the next vertex only; the end of each full pass sets the side back to 1.
      side = -1;
      continue;
    }
    Operand cur;
    if (kind == kGeo2dR) {
      Operand next;
      // Item n + 1 exists, because the last item was checked to be a point and cannot be the R.
      // The item is only looked at here; the next pass reads it again as the neighbour of the
      // fillet.
      if (prev.kind == kGeo2dPoint || !ReadOperand(n + 1, next) || next.kind == kGeo2dPoint) {
        b.Error = kGeo2dFilletKinds;
        return;
      }
      // The fillet helpers take the side from the block, so a preceding N has to be stored there
      // first.
      b.Side = static_cast<int16_t>(side);
      if (!FilletOperands(prev, next, Geo2dStackValue(n), cur)) return;
      // Items are packed: copied, never addressed as structs.
      void* item = Geo2dStack.Resize(n, sizeof(TGeo2dStackGeometry));
      if (!item) return;
      TGeo2dStackGeometry circle{static_cast<int16_t>(kGeo2dCircle * prev.sign), {cur.v[0], cur.v[1], cur.v[2]}};
      std::memcpy(item, &circle, sizeof circle);
    } else if (!ReadOperand(n, cur)) {
      b.Error = kGeo2dChainKind;
      return;
    }
    // Two points in a row have no element between them to follow.
    if (prev.kind == kGeo2dPoint && cur.kind == kGeo2dPoint) {
      b.Error = kGeo2dChainKind;
      return;
    }
    double x = w.EndX, y = w.EndY;
    if (prev.kind == kGeo2dPoint) {
      // The element starts at the point, which must lie on it.
      double px, py;
      // Only the code matters here: px and py are dropped, as the list already starts at the point
      // itself.
      const int16_t code = Vertex(prev, cur, side, px, py);
      if (code != 0) {
        b.Error = code;
        return;
      }
    } else {
      const int16_t code = Vertex(prev, cur, side, x, y);
      // Parallel lines have no vertex. Keeping the list's end gives the previous line no length,
      // so AddElement leaves it out and the current one takes over from there.
      if (code == kGeo2dParallel) {
        x = w.EndX;
        y = w.EndY;
      } else if (code != 0) {
        b.Error = code;
        return;
      }
      // The crossing has shown that the point lies on the element; its given coordinates then
      // replace the computed ones, so rounding does not move the contour's end.
      if (cur.kind == kGeo2dPoint) {
        x = cur.v[0];
        y = cur.v[1];
      }
      if (!AddElement(w, prev, x, y)) return;
    }
    prev = cur;
    side = 1;
  }
  b.Side = 1;
  w.Write();
}

void Geo2dPolylineContour() {
  auto& b = Geo2dCoreBlock;
  const int last = b.Pattern + 1;
  if (last < 3) {
    b.Error = kGeo2dBadOperation;
    return;
  }
  double x, y;
  if (!PointAt(2, x, y)) return;
  Geo2dWorkList w;
  w.Start(x, y);
  for (int n = 3; n <= last; ++n) {
    // PointAt and AddLine set the error themselves. Two equal neighbouring points end the build
    // before anything is written.
    if (!PointAt(n, x, y) || !w.AddLine(x, y)) return;
  }
  w.Write();
}

// Each arc starts in the direction in which the previous element ended, so (dx, dy) and (px, py)
// are carried from point to point. The start element only supplies the first direction and is not
// written.
void Geo2dArcChainContour() {
  auto& b = Geo2dCoreBlock;
  const int last = b.Pattern + 1;
  Operand start;
  double px, py;
  if (last < 3 || !ReadOperand(2, start) || start.kind == kGeo2dPoint) {
    b.Error = kGeo2dBadOperation;
    return;
  }
  if (!PointAt(3, px, py)) return;
  double dx = 0, dy = 0;
  if (const int16_t code = StartDirection(start, px, py, dx, dy)) {
    b.Error = code;
    return;
  }
  Geo2dWorkList w;
  w.Start(px, py);
  for (int n = 4; n <= last; ++n) {
    double x, y;
    if (!PointAt(n, x, y)) return;
    const double cx = x - px, cy = y - py;
    const double chord = std::hypot(cx, cy);
    // Tested before the bisector divides by the chord.
    if (chord < kBuildTol) {
      b.Error = kGeo2dCoincident;
      return;
    }
    // The centre: on the normal at the start and on the chord's perpendicular bisector.
    const plane::TLine<double> normal{dx, dy, -(dx * px + dy * py)};
    const plane::TLine<double> bisector{cx / chord, cy / chord, -(cx * (px + x) + cy * (py + y)) / (2 * chord)};
    plane::TPoint<double> centre;
    // No crossing means that the chord runs along the direction of travel, where the arc becomes a
    // straight line.
    if (!plane::CrossLines(normal, bisector, kBuildTol, kBuildPlain, centre)) {
      if (!w.AddLine(x, y)) return;
      dx = cx / chord;
      dy = cy / chord;
    } else {
      const double ox = centre.x, oy = centre.y;
      const double r = std::hypot(px - ox, py - oy);
      // Counter-clockwise when the centre lies to the left of the direction of travel.
      const double s = dx * (oy - py) - dy * (ox - px) > 0 ? 1 : -1;
      w.AddArc(ox, oy, s * r, x, y);
      const double rx = x - ox, ry = y - oy;
      dx = -s * ry / r;
      dy = s * rx / r;
    }
    px = x;
    py = y;
  }
  w.Write();
}

namespace {

// The spiral's point at step k of n.
struct Spiral {
  double cx, cy, a0, sweep, r0, r1;
  // Angle and radius both change linearly with k, which may be fractional or lie outside 0 to n.
  // With a0 = 0, a sweep of pi and radii 1 to 3, step 1 of 2 lies at pi / 2 with radius 2.
  void At(double k, int n, double& x, double& y) const {
    const double a = a0 + sweep * k / n;
    const double r = r0 + (r1 - r0) * k / n;
    double c, s;
    Geo2dAxisSinCos(a, c, s);
    x = cx + r * c;
    y = cy + r * s;
  }
  // How far the circle through samples 0, 1, 2 strays from the spiral halfway to sample 1.
  double Deviation(int n) const {
    double x0, y0, x1, y1, x2, y2, hx, hy;
    At(0, n, x0, y0);
    At(1, n, x1, y1);
    At(2, n, x2, y2);
    At(0.5, n, hx, hy);
    // Coordinates are taken relative to sample 0, so (ux, uy) is the offset from it to the
    // circle's centre and its length is the radius.
    const double ax = x1 - x0, ay = y1 - y0, bx = x2 - x0, by = y2 - y0;
    const double d = 2 * (ax * by - ay * bx);
    if (std::fabs(d) < 1e-300) return 1e308;  // no arc through them
    const double ux = (by * (ax * ax + ay * ay) - ay * (bx * bx + by * by)) / d;
    const double uy = (ax * (bx * bx + by * by) - bx * (ax * ax + ay * ay)) / d;
    return std::fabs(std::hypot(hx - x0 - ux, hy - y0 - uy) - std::hypot(ux, uy));
  }
};

}  // namespace

// The sign of M chooses the direction of turn, counter-clockwise for 0 and above, and its absolute
// value is the permitted deviation.
void Geo2dSpiralToPoints() {
  auto& b = Geo2dCoreBlock;
  if (b.Pattern != 4 || KindAt(2) != kGeo2dM ||
      (KindAt(3) != kGeo2dPoint && KindAt(3) != kGeo2dCircle)) {
    b.Error = kGeo2dBadOperation;
    return;
  }
  const double m = Geo2dStackValue(2);
  double centre[3], sx, sy, ex, ey;
  Geo2dStackGeometry(3, centre);
  if (!PointAt(4, sx, sy) || !PointAt(5, ex, ey)) return;
  Spiral sp{centre[0], centre[1], 0, 0, 0, 0};
  sp.a0 = GpsPolarAngle(Real48Encode(sy - sp.cy), Real48Encode(sx - sp.cx));
  const double a1 = GpsPolarAngle(Real48Encode(ey - sp.cy), Real48Encode(ex - sp.cx));
  sp.r0 = Distance2D(sp.cx, sp.cy, sx, sy);
  sp.r1 = Distance2D(sp.cx, sp.cy, ex, ey);
  double sweep = a1 - sp.a0;
  // The sweep is brought into (0, 2 pi], or [-2 pi, 0) for a negative M. Angles 3 pi / 2 to pi / 2
  // differ by -pi, which becomes pi for a positive M and stays for a negative one.
  if (m >= 0) {
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    while (sweep > 2 * std::numbers::pi) sweep -= 2 * std::numbers::pi;
  } else {
    while (sweep >= 0) sweep -= 2 * std::numbers::pi;
    while (sweep < -2 * std::numbers::pi) sweep += 2 * std::numbers::pi;
  }
  // Start and end on the same ray mean a full turn; rounding could otherwise leave a sweep of
  // almost nothing.
  if (std::fabs(std::fabs(sweep) - 2 * std::numbers::pi) < kBuildTol || std::fabs(sweep) < kBuildTol)
    sweep = m >= 0 ? 2 * std::numbers::pi : -2 * std::numbers::pi;
  sp.sweep = sweep;
  // Points fill the stack after its header and the start line.
  const int maxSteps = (TStack::kBytes - sizeof(TGeo2dStackHeader) - sizeof(TGeo2dStackGeometry)) /
                           sizeof(TGeo2dStackPoint) - 1;
  // Steps of at most a quarter turn, so that three samples never fold onto one ray.
  int n = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  while (n <= maxSteps && !(sp.Deviation(n) < std::fabs(m))) ++n;
  // An M of 0 also ends here, because no deviation is strictly below it.
  if (n > maxSteps) {
    b.Error = kGeo2dTooMany;
    return;
  }
  // The start line runs along the chord from the sample before S to the one after it.
  double bx, by, fx, fy, x0, y0;
  // Step -1 continues the spiral backwards past S, which makes the chord centred on the first
  // sample.
  sp.At(-1, n, bx, by);
  sp.At(1, n, fx, fy);
  sp.At(0, n, x0, y0);
  const double len = std::hypot(fx - bx, fy - by);
  // The normal is the chord turned a quarter left, so StartDirection gets the chord's own
  // direction back from it.
  TGeo2dStackGeometry line{kGeo2dLine, {-(fy - by) / len, (fx - bx) / len, 0}};
  line.V[2] = -(line.V[0] * x0 + line.V[1] * y0);
  // Drops all items but the header. M, the centre and both points have been read by now.
  Geo2dStack.Count = 1;
  Geo2dStack.Push(&line, sizeof line);
  for (int k = 0; k <= n; ++k) {
    TGeo2dStackPoint p{kGeo2dPoint, 0, 0};
    sp.At(k, n, p.X, p.Y);
    Geo2dStack.Push(&p, sizeof p);
  }
  if (b.Error) return;
  // One line and n + 1 points: n = 4 gives Pattern 6, items 2 to 7.
  b.Pattern = static_cast<int16_t>(n + 2);
  Geo2dArcChainContour();
}

namespace {

// |cross| over the chord's larger coordinate difference.
double ChordDeviation(double x0, double y0, double x1, double y1, double xm, double ym) {
  const double dx = x1 - x0, dy = y1 - y0;
  // Dividing by the larger difference instead of the length never understates the distance and
  // overstates it by at most the square root of 2. A chord of (3, 4) divides by 4, not 5.
  const double big = std::max(std::fabs(dx), std::fabs(dy));
  if (big == 0) return 0;
  return std::fabs(dx * (ym - y0) - dy * (xm - x0)) / big;
}

struct Cubic {
  double a0x, a0y, a1x, a1y, a2x, a2y, a3x, a3y;
  void At(double t, double& x, double& y) const {
    x = ((a3x * t + a2x) * t + a1x) * t + a0x;
    y = ((a3y * t + a2y) * t + a1y) * t + a0y;
  }
  double StepDeviation(double t0, double t1) const {
    double x0, y0, x1, y1, xm, ym;
    At(t0, x0, y0);
    At(t1, x1, y1);
    At((t0 + t1) / 2, xm, ym);
    return ChordDeviation(x0, y0, x1, y1, xm, ym);
  }
};

// Segments of the curve, a new element only where the direction turns.
class SegmentWriter {
 public:
  explicit SegmentWriter(Geo2dWorkList& w) : w_(w) {}
  // Keeps one segment pending and only moves its end while the direction holds.
  bool To(double x, double y) {
    const double dx = x - ex_, dy = y - ey_;
    const double len = std::hypot(dx, dy);
    if (len < 1e-12) return true;
    const double nx = -dy / len, ny = dx / len;
    // The product is the cosine between this step and the previous one; the limit is about 0.08
    // degrees. The flush must come before the end is overwritten, since it writes the old end.
    if (open_ && nx * nx_ + ny * ny_ <= 0.999999 && !Flush()) return false;
    open_ = true;
    nx_ = nx;
    ny_ = ny;
    ex_ = x;
    ey_ = y;
    return true;
  }
  void Start(double x, double y) {
    ex_ = x;
    ey_ = y;
  }
  bool Flush() {
    if (!open_) return true;
    open_ = false;
    return w_.AddLine(ex_, ey_);
  }

 private:
  Geo2dWorkList& w_;
  bool open_ = false;
  double ex_ = 0, ey_ = 0, nx_ = 0, ny_ = 0;
};

}  // namespace

void Geo2dSmoothContour() {
  auto& b = Geo2dCoreBlock;
  const int last = b.Pattern + 1;
  // The shortest list is M, a start element, two points and an end element, items 2 to 6.
  if (last < 6 || KindAt(2) != kGeo2dM) {
    b.Error = kGeo2dBadOperation;
    return;
  }
  const double m = Geo2dStackValue(2);
  if (m < 1e-4) {
    b.Error = kGeo2dDegenerate;
    return;
  }
  const int count = last - 4;  // points in items 4 .. last - 1
  std::vector<double> px(count), py(count), tx(count), ty(count);
  for (int i = 0; i < count; ++i)
    if (!PointAt(4 + i, px[i], py[i])) return;
  Operand start, end;
  // Whatever is wrong with the start direction is reported under one error, while the end element
  // below keeps its own code.
  if (!ReadOperand(3, start) || start.kind == kGeo2dPoint ||
      StartDirection(start, px[0], py[0], tx[0], ty[0]) != 0) {
    b.Error = kGeo2dStartOrOffset;
    return;
  }
  if (!ReadOperand(last, end) || end.kind == kGeo2dPoint) {
    b.Error = kGeo2dBadOperation;
    return;
  }
  if (const int16_t code = StartDirection(end, px[count - 1], py[count - 1], tx[count - 1], ty[count - 1])) {
    b.Error = code;
    return;
  }
  for (int i = 1; i + 1 < count; ++i) {
    // An inner point's tangent runs parallel to the line between its neighbours. It stays zero if
    // they coincide.
    const double dx = px[i + 1] - px[i - 1], dy = py[i + 1] - py[i - 1];
    const double len = std::hypot(dx, dy);
    tx[i] = len > 0 ? dx / len : 0;
    ty[i] = len > 0 ? dy / len : 0;
  }
  Geo2dWorkList w;
  w.Start(px[0], py[0]);
  SegmentWriter seg(w);
  seg.Start(px[0], py[0]);
  for (int i = 1; i < count; ++i) {
    const double dx = px[i] - px[i - 1], dy = py[i] - py[i - 1];
    const double c = std::hypot(dx, dy);
    // The cubic passes through both points at t = 0 and t = 1, with the tangents scaled by the
    // chord length c as its derivatives there. Neighbouring spans share a tangent direction, so
    // the curve has no corner at the points.
    const Cubic cu{px[i - 1], py[i - 1], c * tx[i - 1], c * ty[i - 1],
                   3 * dx - c * (2 * tx[i - 1] + tx[i]), 3 * dy - c * (2 * ty[i - 1] + ty[i]),
                   c * (tx[i - 1] + tx[i]) - 2 * dx, c * (ty[i - 1] + ty[i]) - 2 * dy};
    // From two steps on: with one, the first and the last step are the same and a symmetric
    // S-shaped span would pass as its chord.
    int n = 2;
    // Only the first and last steps are measured; the cap ends the search if they stay too coarse.
    while (n < 100000 && !(cu.StepDeviation(0, 1.0 / n) < m && cu.StepDeviation(1.0 - 1.0 / n, 1.0) < m))
      ++n;
    for (int k = 1; k < n && static_cast<double>(k) / n <= 0.9999999; ++k) {
      double x, y;
      cu.At(static_cast<double>(k) / n, x, y);
      if (!seg.To(x, y)) return;
    }
    // The span closes on the given point, not on an evaluated one, so rounding does not build up.
    if (!seg.To(px[i], py[i])) return;
  }
  // The last segment is still pending and would be missing without this.
  if (!seg.Flush()) return;
  w.Write();
}

}  // namespace kv::cad
