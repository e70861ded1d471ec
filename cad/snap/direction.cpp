/*
 * Builds tracking lines, projects the cursor onto them and turns their crossings with other lines
 * and circles into special points. The crossing methods and AddFoot all end in AddPoint, which
 * stores the point and returns a pointer the direction keeps owning. Project leaves its result in
 * PX and PY, where the snap code reads it later. Geo2dError is shared by the geometry calls, so it
 * must be read before the next one runs.
 */
#include "cad/snap/direction.h"

#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/snap_set.h"
#include "core/plane_geometry.h"
#include "graphics/kgr_view.h"

namespace kv::cad {

namespace {

constexpr double kTol = 1e-5;

bool Close(double a, double b) { return std::fabs(a - b) <= kTol; }

}  // namespace

void SnapLineAt(double angle, double x, double y, double& a, double& b, double& c) {
  LineNormalForm(x, y, 0, angle, a, b, c);
}

// The normal (a, b) of the given line serves as the direction of the new one: for y = 3 with
// normal (0, 1) the result runs vertically.
void SnapPerpendicular(double a, double b, double x, double y, double& pa, double& pb, double& pc) {
  LineThroughPointDir(a, b, x, y, pa, pb, pc);
}

bool tAdditionalPoint::IsNear(uint8_t flags, double x, double y) {
  // The test is a square, not a circle: a point 0.9 of the tolerance away on both axes is near,
  // though its distance is about 1.27 tolerances.
  const bool near = std::fabs(PX - x) < SnapTolerance && std::fabs(PY - y) < SnapTolerance;
  // Selected is only set here and never cleared, so the caller has to clear old selections first.
  if (near && !(flags & 1)) Selected = 1;
  return near;
}

tDirection::tDirection(uint8_t type, int32_t index, double a, double b, double c)
    : A(a), B(b), C(c), Type(type), Index(index) {}

std::unique_ptr<tDirection> tDirection::CreateArc(int32_t index, double cx, double cy, double r, double angle1,
                                                  double angle2) {
  auto d = std::make_unique<tDirection>(kTrArc, index, 0, 0, 0);
  d->Kind = kDirArc;
  d->CX = cx, d->CY = cy, d->R = r, d->Angle1 = angle1, d->Angle2 = angle2;
  Geo2dPointOnCircle(d->EndX1, d->EndY1, cx, cy, r, angle1);
  Geo2dPointOnCircle(d->EndX2, d->EndY2, cx, cy, r, angle2);
  return d;
}

std::unique_ptr<tDirection> tDirection::CreateCircle(double cx, double cy, double r, double angle1, double angle2) {
  auto d = CreateArc(0, cx, cy, r, angle1, angle2);
  d->Kind = kDirCircle;
  d->Type = kTrCircle;
  return d;
}

// Kind stays as it was, so a straight line remains straight and merely carries a guide. Call this
// before adding points, because AddPoint copies the guide at that moment.
void tDirection::SetArcGuide(double cx, double cy, double r, double angle1, double angle2) {
  HasArc = 1;
  CX = cx, CY = cy, R = r, Angle1 = angle1, Angle2 = angle2;
  Geo2dPointOnCircle(EndX1, EndY1, cx, cy, r, angle1);
  Geo2dPointOnCircle(EndX2, EndY2, cx, cy, r, angle2);
}

void tDirection::SetCircleGuide(double cx, double cy, double r) {
  HasCircle = 1;
  CX = cx, CY = cy, R = r;
}

tAdditionalPoint* tDirection::AddPoint(uint8_t kind, int32_t refIndex, double px, double py, double gx, double gy,
                                       int32_t end1, int32_t end2) {
  if (Type == kTrBoxSide)
    for (auto& p : Points)
      if (Geo2dSamePoint(p->PX, p->PY, px, py)) {
        // With a stored guide of length 10, a new one of length 4 replaces it, while one of length
        // 12 changes nothing. The replacement is a new object, so pointers returned earlier for
        // this point become invalid.
        if (Geo2dDistance(px, py, gx, gy) < Geo2dDistance(p->PX, p->PY, p->GX, p->GY)) {
          auto plain = std::make_unique<tAdditionalPoint>(*p);
          plain->Kind = kSpPlain;
          plain->RefIndex = -1;
          plain->GX = gx, plain->GY = gy;
          plain->End1 = end1, plain->End2 = end2;
          p = std::move(plain);
        }
        return p.get();
      }
  auto p = std::make_unique<tAdditionalPoint>();
  // The arc wins if both guides have been set.
  p->Variant = HasArc ? kSpVariantArc : HasCircle ? kSpVariantCircle : kSpVariantPlain;
  p->Kind = kind;
  p->RefIndex = refIndex;
  p->PX = px, p->PY = py, p->GX = gx, p->GY = gy;
  p->End1 = end1, p->End2 = end2;
  if (HasArc || HasCircle) p->CX = CX, p->CY = CY, p->R = R, p->Angle1 = Angle1, p->Angle2 = Angle2;
  Points.push_back(std::move(p));
  return Points.back().get();
}

tAdditionalPoint* tDirection::AddPointRef(uint8_t kind, int32_t recA, double px, double py, double gx, double gy,
                                          int32_t recB, int32_t end1, int32_t end2) {
  tAdditionalPoint* p = AddPoint(kind, -1, px, py, gx, gy, end1, end2);
  p->RecA = recA, p->RecB = recB;
  return p;
}

void tDirection::SelectPoint(const tAdditionalPoint* point) {
  for (auto& p : Points) p->Selected = p.get() == point ? 1 : 0;
}

tAdditionalPoint* tDirection::SelectedPoint() const {
  tAdditionalPoint* found = nullptr;
  // The last selected point wins, since IsNear can mark several; SelectPoint reduces them to one.
  for (const auto& p : Points)
    if (p->Selected) found = p.get();
  return found;
}

double tDirection::Project(double x, double y) {
  if (Kind == kDirLine) {
    double pa, pb, pc;
    SnapPerpendicular(A, B, x, y, pa, pb, pc);
    double fx = x, fy = y;
    // The foot is the crossing with the perpendicular through the cursor. For y = 3 and the cursor
    // at (5, 7) it is (5, 3), at distance 4.
    Solve2x2R(A, B, C, pa, pb, pc, fx, fy);
    PX = fx, PY = fy;
  } else if (Kind == kDirArc || Kind == kDirCircle) {
    double a, b, c;
    Geo2dLineByPoints(a, b, c, CX, CY, x, y);
    if (Geo2dError) {
      // The cursor on the centre: every point of the circle is as near; take angle 0.
      PX = CX + std::fabs(R), PY = CY;
    } else {
      // The angles play no part, so on an arc the result may lie on the rest of its circle.
      Geo2dLineCircleCrossNearest(PX, PY, CX, CY, R, a, b, c, x, y);
    }
  } else {
    // Larger than any real distance, so such a direction loses a search for the nearest; PX and PY
    // keep their old values.
    return 1e300;
  }
  return Geo2dDistance(x, y, PX, PY);
}

void tDirection::Draw(TKGRView& view, int step) const {
  if (!Visible) return;
  SnapTrackingPen(view, SnapFadeColor(step));
  if (Kind == kDirLine) {
    view.DrawLineEquation(A, B, C);
  } else if (Kind == kDirArc) {
    SnapDrawPixelCross(view, CX, CY);
    view.DrawArc(CX, CY, EndX1, EndY1, EndX2, EndY2, R);
  } else {
    SnapDrawPixelCross(view, CX, CY);
    view.DrawCircle(CX, CY, R);
  }
}

bool tDirection::SameAs(const tDirection& o) const {
  if (Kind != o.Kind) return false;
  if (Kind == kDirLine) return Geo2dSameLine(A, B, C, o.A, o.B, o.C);
  const bool circle = Close(CX, o.CX) && Close(CY, o.CY) && Close(R, o.R);
  // Angles are compared as plain numbers, so 0 and a full turn count as different.
  return Kind == kDirCircle ? circle : circle && Close(Angle1, o.Angle1) && Close(Angle2, o.Angle2);
}

// Returns the number of crossings found, not of points added, because AddPoint may merge a
// crossing into an existing point. A circle of radius 5 about the origin gives 2 with x = 3, at
// (3, -4) and (3, 4), and 0 with x = 6.
int tDirection::CrossWithLine(uint8_t kind, int32_t refIndex, double a, double b, double c, double gx, double gy,
                              int32_t end1, int32_t end2) {
  if (Kind == kDirLine) {
    double x = 0, y = 0;
    Geo2dSolve2x2R4(x, y, A, B, C, a, b, c);
    if (Geo2dError) return 0;
    AddPoint(kind, refIndex, x, y, gx, gy, end1, end2);
    return 1;
  }
  int n = 0;
  for (int side : {-1, 1}) {
    double x = 0, y = 0;
    Geo2dLineCircleCross(x, y, side, a, b, c, CX, CY, R);
    if (Geo2dError) continue;
    AddPoint(kind, refIndex, x, y, gx, gy, end1, end2)->Side = side;
    ++n;
  }
  return n;
}

int tDirection::CrossWithCircle(uint8_t kind, int32_t refIndex, double cx, double cy, double r, double gx, double gy,
                                int32_t end1, int32_t end2) {
  int n = 0;
  for (int side : {-1, 1}) {
    double x = 0, y = 0;
    if (Kind == kDirLine) Geo2dLineCircleCross(x, y, side, A, B, C, cx, cy, r);
    else Geo2dCircleCircleCross(x, y, side, CX, CY, R, cx, cy, r);
    if (Geo2dError) continue;
    AddPoint(kind, refIndex, x, y, gx, gy, end1, end2)->Side = side;
    ++n;
  }
  return n;
}

int tDirection::CrossWithAxis(uint8_t kind, int32_t refIndex, double x, double y, int32_t end1, int32_t end2) {
  double a, b, c;
  // Only kSpVertical selects the upright line; every other kind gets the horizontal.
  SnapLineAt(kind == kSpVertical ? 1.5707963267948966 : 0, x, y, a, b, c);
  return CrossWithLine(kind, refIndex, a, b, c, x, y, end1, end2);
}

tAdditionalPoint* tDirection::AddFoot(int32_t refIndex, double x, double y, int32_t end1, int32_t end2) {
  // An arc or circle yields null, so callers must check before using the result.
  if (Kind != kDirLine) return nullptr;
  double fx, fy;
  Geo2dProjectPointOnLine(fx, fy, A, B, C, x, y);
  return AddPoint(kSpFoot, refIndex, fx, fy, x, y, end1, end2);
}

}  // namespace kv::cad
