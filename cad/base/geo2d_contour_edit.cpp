/*
 * Builds new contours from stored ones by loading or mapping elements into a Geo2dWorkList and
 * calling Write as the last step, so a failure on the way stores nothing. A record holds an
 * element's start and coefficients; its end is the start of the next record, or EndX, EndY of the
 * list for the last one. Arguments come from Geo2dCoreBlock and error codes go back into its Error
 * field. The junction helpers change two neighbouring lists in place, and Append then chains them.
 * Building a fillet overwrites the L, X, Y and R slots of the block, so values needed later must
 * be read before it.
 */
#include "cad/base/geo2d_contour_edit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_contour_query.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_stack.h"

namespace kv::cad {
namespace {

// Compared per axis for points, so two points 1e-5 apart in both x and y still count as one.
constexpr double kEditTol = 1e-5;

bool IsEditedLine(const TGeo2dContourElem& e) { return std::abs(e.Kind) == kGeo2dLineElem; }
bool IsEditedArc(const TGeo2dContourElem& e) { return std::abs(e.Kind) == kGeo2dArcElem; }

bool NearEdited(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) <= kEditTol && std::fabs(y1 - y2) <= kEditTol;
}

// The end of element i of a work list.
void EndOf(const Geo2dWorkList& w, size_t i, double& x, double& y) {
  if (i + 1 < w.Elems.size()) {
    x = w.Elems[i + 1].X;
    y = w.Elems[i + 1].Y;
  } else {
    x = w.EndX;
    y = w.EndY;
  }
}

void Append(Geo2dWorkList& w, const Geo2dWorkList& next) {
  for (size_t i = 0; i < next.Elems.size(); ++i) {
    double x, y;
    EndOf(next, i, x, y);
    w.Add(next.Elems[i], x, y);
  }
  // MoveStart may have erased the only line of `next`; the loop then copies nothing, but the
  // joined list must still end where `next` ends.
  if (next.Elems.empty()) {
    w.EndX = next.EndX;
    w.EndY = next.EndY;
  }
}

// Copies the contour with every point mapped; lines are recomputed from their mapped ends,
// arcs take the mapped centre and their radius times `scale`.
template <typename Map>
bool CopyMapped(const Geo2dContourRef& c, Map map, double scale, Geo2dWorkList& w) {
  // The map must keep the sense of turning, because the kind and the sign of the radius are
  // carried over unchanged; that is why mirroring has its own loop. `scale` must match the map,
  // 1.0 for a rigid motion. On false the list is half built and has to be discarded.
  TGeo2dContourElem e = c.StartRecord();
  double x = e.X, y = e.Y;
  map(x, y);
  w.Start(x, y);
  for (int32_t k = 1; k <= c.Elements(); ++k) {
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    double ex = next.X, ey = next.Y;
    map(ex, ey);
    if (IsEditedLine(e)) {
      if (!w.AddLine(ex, ey)) return false;
    } else if (IsEditedArc(e)) {
      double cx = e.A, cy = e.B;
      map(cx, cy);
      // The arc starts at the list's current end, which is the mapped end of the previous element,
      // so the copy has no gaps.
      TGeo2dContourElem arc = Geo2dArcRecord(w.EndX, w.EndY, cx, cy, e.C * scale);
      arc.Kind = e.Kind;
      w.Add(arc, ex, ey);
    }
    e = next;
  }
  return true;
}

// Turns a point about (cx, cy) and then shifts it by (tx, ty). With centre (1, 0), c = 0, s = 1
// and no shift, (3, 0) gives dx = 2, dy = 0 and lands on (1, 2).
struct Rotation {
  double cx, cy, c, s, tx, ty;
  void operator()(double& x, double& y) const {
    // Both differences are taken before x is overwritten, since y needs the old x as well.
    const double dx = x - cx, dy = y - cy;
    x = cx + tx + c * dx - s * dy;
    y = cy + ty + s * dx + c * dy;
  }
};

// theta is in radians. Geo2dAxisSinCos delivers the cosine first and the sine second, despite its
// name.
Rotation RotationOf(double theta, double cx, double cy, double tx, double ty) {
  Rotation r{cx, cy, 1, 0, tx, ty};
  Geo2dAxisSinCos(theta, r.c, r.s);
  return r;
}

// n copies, copy i moved by placement(i), each joined to the one before (the same element at a
// junction becomes one).
template <typename Placement>
void WriteCopies(const Geo2dContourRef& c, int32_t n, Placement placement) {
  // Each copy is mapped from the source and not from the copy before it, so rounding does not add
  // up along the array. If one copy fails, none is written.
  Geo2dWorkList w;
  for (int32_t i = 0; i < n; ++i) {
    Geo2dWorkList copy;
    if (!CopyMapped(c, placement(i), 1.0, copy)) return;
    if (i == 0)
      w = copy;
    else
      Append(w, copy);
  }
  w.Write();
}

// The point where a line is touched from (x, y): the foot of the perpendicular.
void FootOn(const TGeo2dContourElem& line, double x, double y, double& fx, double& fy) {
  // A, B must be a unit normal, which makes d the signed distance. For the line y = 2, stored as
  // (0, 1, -2), and the point (5, 6), d is 4 and the foot is (5, 2).
  const double d = line.A * x + line.B * y + line.C;
  fx = x - line.A * d;
  fy = y - line.B * d;
}

// The point where a circle is touched by a circle centred at (x, y).
void TouchOnCircle(const TGeo2dContourElem& arc, double x, double y, double& tx, double& ty) {
  const double dx = x - arc.A, dy = y - arc.B;
  const double len = std::hypot(dx, dy);
  const double r = std::fabs(arc.C);
  // The point lies on the ray from the centre towards (x, y): radius 5 about the origin and (6, 8)
  // give (3, 4). With (x, y) on the centre there is no direction, and the point at angle 0 is used
  // instead of dividing by zero.
  tx = arc.A + (len > 0 ? r * dx / len : r);
  ty = arc.B + (len > 0 ? r * dy / len : 0);
}

// The work list's last element ends at (x, y) instead.
bool MoveEnd(Geo2dWorkList& w, double x, double y) {
  // The list must not be empty. A line gets new coefficients for its new direction; an arc keeps
  // centre and radius, so the caller must pass a point on its circle.
  TGeo2dContourElem& last = w.Elems.back();
  if (IsEditedLine(last)) {
    if (NearEdited(last.X, last.Y, x, y)) {
      // Nothing of the line is left.
      w.Elems.pop_back();
    } else if (!Geo2dLineElement(last, x, y)) {
      return false;
    }
  }
  w.EndX = x;
  w.EndY = y;
  return true;
}

// The list's first element starts at (x, y) instead.
bool MoveStart(Geo2dWorkList& w, double x, double y) {
  TGeo2dContourElem& first = w.Elems.front();
  double ex, ey;
  // The end is read before anything changes, because it decides whether the line has any length
  // left and it fixes the new direction.
  EndOf(w, 0, ex, ey);
  first.X = x;
  first.Y = y;
  if (IsEditedLine(first)) {
    if (NearEdited(x, y, ex, ey)) {
      // The following element keeps its own start, which is within the tolerance of (x, y). The
      // list may be empty afterwards.
      w.Elems.erase(w.Elems.begin());
      return true;
    }
    return Geo2dLineElement(first, ex, ey);
  }
  return true;
}

// Tests the extent only: neither call receives the coefficients, so the point must already lie on
// the element's line or circle.
bool OnElement(const TGeo2dContourElem& e, double ex, double ey, double x, double y) {
  if (IsEditedArc(e)) return Geo2dOnArc(e.Kind > 0 ? 1 : -1, e.X, e.Y, ex, ey, x, y);
  return Geo2dInSpan(e.X, e.Y, ex, ey, x, y);
}

}  // namespace

void Geo2dLoadContour(const Geo2dContourRef& c, bool reversed, Geo2dWorkList& w) {
  if (!reversed) {
    w.Start(c.StartRecord().X, c.StartRecord().Y);
    TGeo2dContourElem e = c.StartRecord();
    for (int32_t k = 1; k <= c.Elements(); ++k) {
      const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
      w.Add(e, next.X, next.Y);
      e = next;
    }
    return;
  }
  // Walks from the last element to the first. `next` is the source element handled just before,
  // whose start is where the reversed element begins; e.X, e.Y becomes its end.
  const TGeo2dContourElem end = c.EndRecord();
  w.Start(end.X, end.Y);
  TGeo2dContourElem next = end;
  for (int32_t k = c.Elements(); k >= 1; --k) {
    const TGeo2dContourElem e = c.Element(k);
    TGeo2dContourElem r = e;
    r.Kind = static_cast<int16_t>(-e.Kind);
    r.X = next.X;
    r.Y = next.Y;
    // For a line A, B is the normal and flips together with C; for an arc it is the centre and
    // stays. The line (0, 1, -2) becomes (0, -1, 2), while an arc about (3, 4) with C = 5 keeps
    // (3, 4) and gets C = -5.
    if (IsEditedLine(e)) {
      r.A = -e.A;
      r.B = -e.B;
    }
    r.C = -e.C;
    w.Add(r, e.X, e.Y);
    next = e;
  }
}

void Geo2dReverseContour() {
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  Geo2dWorkList w;
  Geo2dLoadContour(c, true, w);
  w.Write();
}

void Geo2dMirrorContour() {
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const double* l = Geo2dCoreBlock.L[0];
  auto mirror = [l](double& x, double& y) { Geo2dMirrorPointIn(l, x, y); };
  // Backwards, so that the copy keeps the source's sense of turning.
  const TGeo2dContourElem end = c.EndRecord();
  // The copy therefore begins at the mirror image of the source's end and finishes at that of its
  // start.
  double x = end.X, y = end.Y;
  mirror(x, y);
  Geo2dWorkList w;
  w.Start(x, y);
  for (int32_t k = c.Elements(); k >= 1; --k) {
    const TGeo2dContourElem e = c.Element(k);
    double sx = e.X, sy = e.Y;
    mirror(sx, sy);
    if (IsEditedLine(e)) {
      if (!w.AddLine(sx, sy)) return;
    } else if (IsEditedArc(e)) {
      double cx = e.A, cy = e.B;
      mirror(cx, cy);
      TGeo2dContourElem arc = Geo2dArcRecord(w.EndX, w.EndY, cx, cy, e.C);
      // Mirroring turns a counterclockwise arc clockwise and running it backwards turns it
      // counterclockwise again, so kind and signed radius can be copied as they are.
      arc.Kind = e.Kind;
      w.Add(arc, sx, sy);
    }
  }
  w.Write();
}

void Geo2dTransformContour(double theta, double cx, double cy, double tx, double ty) {
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  Geo2dWorkList w;
  if (CopyMapped(c, RotationOf(theta, cx, cy, tx, ty), 1.0, w)) w.Write();
}

void Geo2dScaleContour() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  // The absolute value is stored back, so M is positive in the block afterwards. A negative scale
  // would also flip the sign of the arc radii.
  b.M = std::fabs(b.M);
  const double px = b.X[0], py = b.Y[0], m = b.M;
  auto scale = [=](double& x, double& y) {
    x = px + m * (x - px);
    y = py + m * (y - py);
  };
  Geo2dWorkList w;
  if (CopyMapped(c, scale, m, w)) w.Write();
}

void Geo2dLinearArray() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const int32_t n = std::abs(b.N[0]);
  if (n < 1) {
    b.Error = kGeo2dInvalid;
    return;
  }
  const TGeo2dContourElem s = c.StartRecord(), e = c.EndRecord();
  const double dx = e.X - s.X, dy = e.Y - s.Y;
  // Copy i starts where copy i - 1 ends. From (0, 0) to (10, 2) with three copies the shifts are
  // (0, 0), (10, 2) and (20, 4), and the result ends at (30, 6). In a closed contour the vector is
  // zero and the copies coincide.
  WriteCopies(c, n, [&](int32_t i) { return RotationOf(0, 0, 0, i * dx, i * dy); });
}

void Geo2dCircularArray() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const int32_t n = std::abs(b.N[0]);
  const double px = b.X[0], py = b.Y[0];
  const TGeo2dContourElem s = c.StartRecord(), e = c.EndRecord();
  // Squared distances from the centre; they must agree, or a turned copy would not start on the
  // end of the one before.
  const double ds = (s.X - px) * (s.X - px) + (s.Y - py) * (s.Y - py);
  const double de = (e.X - px) * (e.X - px) + (e.Y - py) * (e.Y - py);
  if (n < 1 || std::fabs(ds - de) > kEditTol) {
    b.Error = kGeo2dInvalid;
    return;
  }
  // A difference that is off by a full turn does no harm, since i times it is off by whole turns
  // too. A start at 30 degrees and an end at 90 give steps of 60, so six copies close the ring.
  const double step = Geo2dPointAngle(e.X, e.Y, px, py) - Geo2dPointAngle(s.X, s.Y, px, py);
  WriteCopies(c, n, [&](int32_t i) { return RotationOf(i * step, px, py, 0, 0); });
}

void Geo2dSubContourByNumber() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const int32_t n1 = b.N[0], n2 = b.N[1];
  // The sum is formed in 64 bits because a large N2 could overflow 32 bits and slip past the
  // check.
  if (n2 < n1 || n1 < 1 || static_cast<int64_t>(c.First) + n2 > c.Last) {
    b.Error = kGeo2dInvalid;
    return;
  }
  // Element k starts at record First + k - 1 and ends at First + k. With First = 10, elements 2 to
  // 3 take records 11 to 13.
  Geo2dContourRef part{c.Number, c.First + n1 - 1, c.First + n2};
  Geo2dWorkList w;
  Geo2dLoadContour(part, false, w);
  w.Write();
}

void Geo2dSubContourByPoints() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  double x1 = b.X[0], y1 = b.Y[0], x2 = b.X[1], y2 = b.Y[1];
  int32_t e1 = Geo2dElementOfPoint(c, x1, y1), e2 = Geo2dElementOfPoint(c, x2, y2);
  if (e1 == 0 || e2 == 0) {
    b.Error = kGeo2dNotOnContour;
    return;
  }
  TGeo2dContourElem el = c.Element(e1);
  TGeo2dContourElem elEnd = Geo2dGetRecord(c.First + e1);
  // The second point first along the contour, or between its element's start and the first.
  const bool swap = e2 < e1 || (e1 == e2 && !NearEdited(x2, y2, x1, y1) && OnElement(el, x1, y1, x2, y2));
  if (swap) {
    std::swap(x1, x2);
    std::swap(y1, y2);
    std::swap(e1, e2);
    // The junction test below works on the element of the first point, so it has to be fetched
    // again after the swap.
    el = c.Element(e1);
    elEnd = Geo2dGetRecord(c.First + e1);
  }
  // Geo2dElementOfPoint gives a shared vertex to the earlier element. Starting there would leave a
  // piece of no length, so the start moves on to the next element, which exists because e1 < e2.
  if (e1 < e2 && NearEdited(x1, y1, elEnd.X, elEnd.Y) &&
      (!NearEdited(x1, y1, el.X, el.Y) || c.Elements() > 1)) {
    ++e1;
    el = c.Element(e1);
  }
  Geo2dWorkList w;
  w.Start(x1, y1);
  for (int32_t k = e1; k <= e2; ++k) {
    TGeo2dContourElem e = c.Element(k);
    // Only the ends move, the coefficients stay valid because the piece lies on the same line or
    // circle. When e1 equals e2 the one element gets both new ends.
    if (k == e1) {
      e.X = x1;
      e.Y = y1;
    }
    const TGeo2dContourElem next = Geo2dGetRecord(c.First + k);
    if (k == e2)
      w.Add(e, x2, y2);
    else
      w.Add(e, next.X, next.Y);
  }
  w.Write();
}

void Geo2dTrimJunction(Geo2dWorkList& w, Geo2dWorkList& next) {
  if (w.Elems.empty() || next.Elems.empty()) return;
  const TGeo2dContourElem& nf = next.Elems.front();
  if (NearEdited(w.EndX, w.EndY, nf.X, nf.Y)) return;
  // Lines give way to arcs: a last line is redrawn to the start of `next`, and after an arc a
  // first line is redrawn from the arc's end. Two arcs keep their circles and are cut at a
  // crossing.
  const TGeo2dContourElem prev = w.Elems.back();
  if (IsEditedLine(prev)) {
    MoveEnd(w, nf.X, nf.Y);
    return;
  }
  if (!IsEditedArc(prev)) return;
  if (IsEditedLine(nf)) {
    MoveStart(next, w.EndX, w.EndY);
    return;
  }
  if (!IsEditedArc(nf)) return;
  for (int side : {1, -1}) {
    double x, y;
    // Zero means that a crossing exists on this side. Side 1 is tried first and wins when both
    // crossings lie on the previous arc.
    if (Geo2dCrossCirclesAt(prev.A, prev.B, prev.C, nf.A, nf.B, nf.C, side, x, y) == 0 &&
        Geo2dOnArc(prev.Kind > 0 ? 1 : -1, prev.X, prev.Y, w.EndX, w.EndY, x, y)) {
      w.EndX = x;
      w.EndY = y;
      MoveStart(next, x, y);
      return;
    }
  }
  // The circles do not meet (or not on the arc): a line bridges the gap.
  w.AddLine(nf.X, nf.Y);
}

bool Geo2dFilletElements(Geo2dWorkList& w, Geo2dWorkList& next, double r, bool writeArc) {
  auto& b = Geo2dCoreBlock;
  if (w.Elems.empty() || next.Elems.empty()) return Geo2dFail(kGeo2dFilletKinds);
  const TGeo2dContourElem prev = w.Elems.back();
  const TGeo2dContourElem nf = next.Elems.front();
  bool built = false;
  if (IsEditedLine(prev) && IsEditedLine(nf)) {
    // The circle solvers take their input from the block and leave the centre in RX, RY. The
    // fillet radius goes behind the given radii: R[0] for two lines, R[1] for a line and an arc,
    // R[2] for two arcs.
    b.L[0][0] = prev.A, b.L[0][1] = prev.B, b.L[0][2] = prev.C;
    b.L[1][0] = nf.A, b.L[1][1] = nf.B, b.L[1][2] = nf.C;
    b.R[0] = r;
    built = Geo2dCircleTwoLines();
  } else if (IsEditedLine(prev) != IsEditedLine(nf) && (IsEditedArc(prev) || IsEditedArc(nf))) {
    const TGeo2dContourElem& line = IsEditedLine(prev) ? prev : nf;
    const TGeo2dContourElem& arc = IsEditedLine(prev) ? nf : prev;
    // Signed distance of the arc's centre from the line. If it equals the radius, the line already
    // touches the circle, as y = 0 does with radius 5 about (0, 5), and the fillet is refused.
    const double g = line.A * arc.A + line.B * arc.B + line.C;
    if (std::fabs(std::fabs(g) - std::fabs(arc.C)) < kEditTol) return Geo2dFail(kGeo2dInvalid);
    b.L[0][0] = line.A, b.L[0][1] = line.B, b.L[0][2] = line.C;
    b.X[0] = arc.A, b.Y[0] = arc.B, b.R[0] = arc.C, b.R[1] = r;
    built = Geo2dCircleLineRadius(0);
  } else if (IsEditedArc(prev) && IsEditedArc(nf)) {
    const double d = std::hypot(nf.A - prev.A, nf.B - prev.B);
    const double r1 = std::fabs(prev.C), r2 = std::fabs(nf.C);
    // Circles that touch from outside or inside are refused: with radii 5 and 3 these are the
    // centre distances 8 and 2.
    if (std::fabs(d - (r1 + r2)) < kEditTol || std::fabs(d - std::fabs(r1 - r2)) < kEditTol)
      return Geo2dFail(kGeo2dInvalid);
    b.X[0] = prev.A, b.Y[0] = prev.B, b.R[0] = prev.C;
    b.X[1] = nf.A, b.Y[1] = nf.B, b.R[1] = nf.C, b.R[2] = r;
    built = Geo2dCircleCirclesRadius();
  } else {
    return Geo2dFail(kGeo2dFilletKinds);
  }
  if (!built) return Geo2dFail(kGeo2dInvalid);
  const double fx = b.RX, fy = b.RY;
  double t1x, t1y, t2x, t2y;
  if (IsEditedLine(prev))
    FootOn(prev, fx, fy, t1x, t1y);
  else
    TouchOnCircle(prev, fx, fy, t1x, t1y);
  if (IsEditedLine(nf))
    FootOn(nf, fx, fy, t2x, t2y);
  else
    TouchOnCircle(nf, fx, fy, t2x, t2y);
  // Tested before either list is changed. This error code is the one that makes FilletWithRetry
  // try the opposite radius.
  if (!OnElement(prev, w.EndX, w.EndY, t1x, t1y)) return Geo2dFail(kGeo2dFilletOutside);
  if (!MoveEnd(w, t1x, t1y)) return false;
  // The previous element must already end at the first tangent point, because the arc is added
  // from the list's current end.
  if (writeArc) w.AddArc(fx, fy, r, t2x, t2y);
  return MoveStart(next, t2x, t2y);
}

namespace {

// Refused is a failure that a negated radius is not tried for; RetryFailed means both signs
// failed. Geo2dJoinContours stops on the first and falls back to trimming on the second.
enum class FilletOutcome { Made, Refused, RetryFailed };

// A fillet, retried with the radius negated when its tangent point falls outside; the lists
// stay as they were when it fails.
FilletOutcome FilletWithRetry(Geo2dWorkList& w, Geo2dWorkList& next, double r, bool writeArc) {
  const Geo2dWorkList w0 = w, next0 = next;
  if (Geo2dFilletElements(w, next, r, writeArc)) return FilletOutcome::Made;
  w = w0;
  next = next0;
  if (Geo2dCoreBlock.Error != kGeo2dFilletOutside) return FilletOutcome::Refused;
  // Cleared so that a successful retry does not leave the first attempt's error in the block.
  Geo2dCoreBlock.Error = 0;
  if (Geo2dFilletElements(w, next, -r, writeArc)) return FilletOutcome::Made;
  w = w0;
  next = next0;
  return FilletOutcome::RetryFailed;
}

}  // namespace

void Geo2dJoinContours() {
  auto& b = Geo2dCoreBlock;
  const int items = b.Pattern;
  Geo2dWorkList w;
  bool first = true;
  bool haveRadius = false;
  double radius = 0;
  // The operands occupy stack positions 2 to items + 1.
  for (int n = 2; n <= items + 1; ++n) {
    const int kind = Geo2dStackKind(n);
    // A radius is accepted only after a contour and only once per junction. Any other radius
    // reaches the kind check below and ends with kGeo2dChainKind.
    if (std::abs(kind) == kGeo2dR && !first && !haveRadius) {
      radius = Geo2dStackValue(n);
      haveRadius = true;
      continue;
    }
    if (std::abs(kind) != kGeo2dContour || Geo2dStack.ItemSize(n) < sizeof(TGeo2dStackContour)) {
      b.Error = kGeo2dChainKind;
      return;
    }
    TGeo2dStackContour item;
    std::memcpy(&item, Geo2dStack.ItemPtr(n), sizeof item);
    if (!Geo2dValidRange(item.First, item.Last)) {
      b.Error = kGeo2dInvalid;
      return;
    }
    Geo2dWorkList next;
    // Either sign alone reverses the contour, and both together still reverse it just once.
    Geo2dLoadContour({item.Number, item.First, item.Last}, kind < 0 || item.Number < 0, next);
    if (first) {
      w = next;
      first = false;
      continue;
    }
    // Neighbours that are the same element already continue each other, so there is nothing to
    // trim or round.
    if (!w.Empty() && !next.Empty() && !Geo2dSameElement(w.Elems.back(), next.Elems.front())) {
      if (haveRadius) {
        const FilletOutcome f = FilletWithRetry(w, next, radius, true);
        if (f == FilletOutcome::Refused) return;
        if (f == FilletOutcome::RetryFailed) {
          b.Error = 0;
          Geo2dTrimJunction(w, next);
        }
      } else {
        Geo2dTrimJunction(w, next);
      }
      if (b.Error) return;
    }
    Append(w, next);
    // A radius serves only the next junction; one after the last contour has no effect.
    haveRadius = false;
  }
  if (first) {
    b.Error = kGeo2dChainKind;
    return;
  }
  w.Write();
}

void Geo2dFilletVertex() {
  auto& b = Geo2dCoreBlock;
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return;
  const int32_t n = b.N[0];
  // Only inner vertices qualify, those where an element from 2 to the last begins.
  if (c.Elements() < 2 || n < 2 || n > c.Elements()) {
    b.Error = kGeo2dInvalid;
    return;
  }
  double r = b.R[0];
  const bool writeArc = std::fabs(r) > kEditTol;
  // A radius of practically zero becomes 1e-10, which still lets the solvers find a circle; the
  // two elements are then brought together at the tangent points without an arc.
  if (!writeArc) r = 1e-10;
  Geo2dWorkList w, rest;
  // Both parts include record First + n - 1, the vertex: it ends the first part and starts the
  // second.
  Geo2dLoadContour({c.Number, c.First, c.First + n - 1}, false, w);
  Geo2dLoadContour({c.Number, c.First + n - 1, c.Last}, false, rest);
  // Unlike in a join there is no trimming here; the contour is not written and the error stays in
  // the block.
  if (FilletWithRetry(w, rest, r, writeArc) != FilletOutcome::Made) return;
  Append(w, rest);
  w.Write();
}

}  // namespace kv::cad
