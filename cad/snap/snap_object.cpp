/*
 * Builds the tracking lines for one taken element or anchored point and finds the one the cursor
 * follows. The constructor does the work in order: geometry is read or copied into the fields,
 * lines are derived from it, and each new line gets its special points as it is added.
 * FindDirection then measures the cursor against that fixed list and may lock onto one line.
 * Directions owns the lines, while Locked points into it without owning.
 */
#include "cad/snap/snap_object.h"

#include <cmath>
#include <numbers>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_tables.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/snap_set.h"
#include "core/plane_geometry.h"
#include "graphics/kgr_view.h"

namespace kv::cad {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180;

}  // namespace

// A negative radius marks an arc running the other way, so the angles are swapped and the radius
// made positive. With C = -5, a start at 0 and an end at 90 degrees, the result is a1 = pi/2, a2 =
// 0, r = 5.
void SnapKontArcAngles(const TSnapKontElem& e, const TSnapKontElem& next, double& a1, double& a2, double& r) {
  a1 = Geo2dVectorAngleDeg(e.A, e.B, e.X, e.Y) * kDegToRad;
  a2 = Geo2dVectorAngleDeg(e.A, e.B, next.X, next.Y) * kDegToRad;
  r = e.C;
  if (r < 0) std::swap(a1, a2), r = -r;
}

// A taken element that can't be read still yields an object, but one without tracking lines. An
// anchored point gets its lines from the previous object, and none when previous is null.
tSnapObject::tSnapObject(tSmartSnap* smart, int32_t kind, double x, double y, int32_t code, int32_t recA,
                         int32_t recB, const tDirections* previous)
    : Smart(smart), Kind(kind), X(x), Y(y), Code(code), RecA(recA), RecB(recB), BaseX(x), BaseY(y) {
  if (kind == kSnapAnchored) {
    CopySavedElement();
    if (previous) AnchoredLines(*previous);
  } else {
    ReadElement();
    if (read_) TakenLines(x, y);
  }
  DrawDirections();
}

// A null controller means no view, and the drawing code here then does nothing while the search
// still works.
TKGRView* tSnapObject::View() const { return Smart ? Smart->View : nullptr; }

void tSnapObject::SetArc(double cx, double cy, double r, double a1, double a2) {
  // The swap has to come before the end points are computed, so that ArcX1, ArcY1 belong to Angle1
  // as stored.
  if (r < 0) std::swap(a1, a2), r = -r;
  CircleX = cx, CircleY = cy, Radius = r, Angle1 = a1, Angle2 = a2;
  Geo2dPointOnCircle(ArcX1, ArcY1, cx, cy, r, a1);
  Geo2dPointOnCircle(ArcX2, ArcY2, cx, cy, r, a2);
}

void tSnapObject::SetBox(double x, double y, double length, double width, double angle) {
  BoxX = x, BoxY = y, BoxWidth = length;
  BoxPoints[0][0] = width, BoxPoints[0][1] = angle;
  // The nine points fill pairs 1 to 9, leaving pair 0 for the width and angle that TakenLines
  // reads back.
  Geo2dBoxPoints(&BoxPoints[1][0], x, y, length, width, angle);
}

void tSnapObject::ReadElement() {
  const TSnapRecords& records = SnapRecords();
  switch (Code) {
    case kElemCut: {
      TDogCut r{};
      if (records.Cut) records.Cut(&r, RecA, RecB);
      // Returning instead of breaking leaves read_ false, which keeps TakenLines from running on
      // geometry that was never filled in.
      if (r.Head.Code != kElemCut) return;
      LineX1 = Real48Decode(r.X1), LineY1 = Real48Decode(r.Y1);
      LineX2 = Real48Decode(r.X2), LineY2 = Real48Decode(r.Y2);
      break;
    }
    case kElemCircle: {
      TDogCrk r{};
      if (records.Circle) records.Circle(&r, RecA, RecB);
      if (r.Head.Code != kElemCircle) return;
      CircleX = Real48Decode(r.CX), CircleY = Real48Decode(r.CY), Radius = std::fabs(Real48Decode(r.Radius));
      break;
    }
    case kElemArc: {
      TDogArc r{};
      if (records.Arc) records.Arc(&r, RecA, RecB);
      if (r.Head.Code != kElemArc) return;
      SetArc(Real48Decode(r.CX), Real48Decode(r.CY), Real48Decode(r.Radius), Real48Decode(r.StartAngle),
             Real48Decode(r.EndAngle));
      break;
    }
    case kElemBox: {
      TDogBox r{};
      if (records.Box) records.Box(&r, RecA, RecB);
      if (r.Head.Code != kElemBox) return;
      SetBox(Real48Decode(r.X), Real48Decode(r.Y), Real48Decode(r.Width), Real48Decode(r.Height),
             Real48Decode(r.Angle));
      break;
    }
    case kElemKont:
    case kElemGeomKont:
      // A contour of the graphics base is read by both record numbers, one of the editor's tables
      // by RecA alone.
      KontElems = Code == kElemKont ? (records.Kont ? records.Kont(RecA, RecB) : std::vector<TSnapKontElem>{})
                                    : SnapTableKont(RecA);
      if (KontElems.empty()) return;
      // TakenLines picks the contour's lines by NearKind and NearIndex, so these must be known
      // before it runs.
      FindNearestKontElem();
      break;
    case kElemGeomPoint: {
      // The table entry only confirms that the point is defined; the position used is the one
      // passed to the constructor.
      if (!KigiPointTable || !Geo2dDefinedEntry(*KigiPointTable, RecA)) return;
      LineX1 = X, LineY1 = Y;
      break;
    }
    case kElemGeomLine: {
      const auto* e = KigiLineTable ? static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiLineTable, RecA))
                                    : nullptr;
      if (!e) return;
      LineA = e->V[0], LineB = e->V[1], LineC = e->V[2];
      break;
    }
    case kElemGeomCircle: {
      const auto* e = KigiCircleTable
                          ? static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiCircleTable, RecA))
                          : nullptr;
      if (!e) return;
      CircleX = e->V[0], CircleY = e->V[1], Radius = std::fabs(e->V[2]);
      break;
    }
    default:
      return;
  }
  read_ = true;
}

void tSnapObject::CopySavedElement() {
  if (!Smart) return;
  // The choice follows the code of the controller's last element, and the geometry comes from its
  // saved copy, so no record is read again.
  switch (Smart->LastElementCode()) {
    case kElemCut:
    case kElemGeomPoint: {
      const TDogCut& r = Smart->GetSavedLine();
      LineX1 = Real48Decode(r.X1), LineY1 = Real48Decode(r.Y1);
      LineX2 = Real48Decode(r.X2), LineY2 = Real48Decode(r.Y2);
      break;
    }
    case kElemCircle:
    case kElemGeomCircle: {
      const TDogCrk& r = Smart->GetSavedCircle();
      CircleX = Real48Decode(r.CX), CircleY = Real48Decode(r.CY), Radius = Real48Decode(r.Radius);
      break;
    }
    case kElemArc: {
      const TDogArc& r = Smart->GetSavedArc();
      SetArc(Real48Decode(r.CX), Real48Decode(r.CY), Real48Decode(r.Radius), Real48Decode(r.StartAngle),
             Real48Decode(r.EndAngle));
      break;
    }
    case kElemBox: {
      const TDogBox& r = Smart->GetSavedBox();
      SetBox(Real48Decode(r.X), Real48Decode(r.Y), Real48Decode(r.Width), Real48Decode(r.Height),
             Real48Decode(r.Angle));
      break;
    }
    case kElemKont:
    case kElemGeomKont:
      KontElems = Smart->GetKontElems();
      FindNearestKontElem();
      break;
    default:
      break;
  }
  if (Code == kElemCut) Geo2dLineByPoints(segA_, segB_, segC_, LineX1, LineY1, LineX2, LineY2);
}

void tSnapObject::AxisLines(int32_t index, double x, double y) {
  double a, b, c;
  SnapLineAt(0, x, y, a, b, c);
  AddLineDirection(kTrHorizontal, index, a, b, c);
  SnapLineAt(std::numbers::pi / 2, x, y, a, b, c);
  AddLineDirection(kTrVertical, index, a, b, c);
}

void tSnapObject::TakenLines(double x, double y) {
  double a, b, c;
  switch (Code) {
    case kElemCut:
      Geo2dLineByPoints(segA_, segB_, segC_, LineX1, LineY1, LineX2, LineY2);
      // A segment that gives no line gets no tracking lines at all, as the perpendicular depends
      // on it too.
      if (Geo2dError) return;
      AddLineDirection(kTrOwn, 0, segA_, segB_, segC_);
      // A segment the run-time hands over slides along its own line only.
      if (Kind == kSnapFromRunTime) return;
      SnapPerpendicular(segA_, segB_, x, y, a, b, c);
      AddLineDirection(kTrPerpendicular, 0, a, b, c);
      // For a horizontal or vertical segment the own line and the perpendicular already cover both
      // axes.
      if (!Geo2dLineIsAxial(segA_, segB_)) AxisLines(0, x, y);
      break;
    case kElemCircle:
    case kElemGeomCircle:
      AxisLines(0, x, y);
      break;
    case kElemArc:
      AddArcDirection(0, CircleX, CircleY, Radius, Angle1, Angle2);
      // The radial line needs two distinct points, so taking the arc at its very centre gives
      // none.
      Geo2dLineByPoints(a, b, c, CircleX, CircleY, x, y);
      if (!Geo2dError) AddLineDirection(kTrRadial, 0, a, b, c);
      AxisLines(0, x, y);
      break;
    case kElemBox: {
      const double angle = BoxPoints[0][1];
      // These lines run parallel to the box's sides but pass through the taken point, not along
      // the sides themselves.
      SnapLineAt(angle, x, y, a, b, c);
      // Must be tested now, because the next SnapLineAt overwrites a and b.
      const bool axial = Geo2dLineIsAxial(a, b);
      AddLineDirection(kTrBoxSide, 0, a, b, c);
      SnapLineAt(angle + std::numbers::pi / 2, x, y, a, b, c);
      AddLineDirection(kTrBoxSide, 0, a, b, c);
      if (!axial) AxisLines(0, x, y);
      break;
    }
    case kElemKont:
    case kElemGeomKont: {
      const int n = NearIndex, last = KontHigh();
      if (NearKind == 1) {
        // At an inner node two elements meet and both give lines: with n = 1, elements 0 and 1 are
        // used.
        if (n > 0 && n < last) KontLines(n - 1, x, y);
        if (KontElems[n].Kind == 2 || KontElems[n].Kind == 3) KontLines(n, x, y);
        else if (n >= 1) KontLines(n - 1, x, y);
      } else if (NearKind == 2 || NearKind == 3) {
        KontLines(n, x, y);
      }
      break;
    }
    case kElemGeomPoint:
      AxisLines(0, x, y);
      break;
    case kElemGeomLine:
      // The line's own direction takes part in the search but is marked not visible; the pointer
      // is null if that line was there already.
      if (tDirection* own = AddLineDirection(kTrOwn, 0, LineA, LineB, LineC)) own->Visible = 0;
      SnapPerpendicular(LineA, LineB, x, y, a, b, c);
      AddLineDirection(kTrPerpendicular, 0, a, b, c);
      if (!Geo2dLineIsAxial(LineA, LineB)) AxisLines(0, x, y);
      break;
    default:
      break;
  }
}

void tSnapObject::KontLines(int n, double x, double y) {
  // The last record only closes the contour, and the arc case below reads record n + 1.
  if (n < 0 || n >= KontHigh()) return;
  const TSnapKontElem& e = KontElems[n];
  double a, b, c;
  if (e.Kind == 2) {
    const double angle = Geo2dLineAngle(e.A, e.B, e.C);
    SnapLineAt(angle, x, y, a, b, c);
    const bool axial = Geo2dLineIsAxial(a, b);
    // Contour lines carry the element's number counted from 1, while 0 is passed for lines of
    // other elements.
    AddLineDirection(kTrKontLine, n + 1, a, b, c);
    SnapLineAt(angle + std::numbers::pi / 2, x, y, a, b, c);
    AddLineDirection(kTrKontPerpendicular, n + 1, a, b, c);
    if (!axial) AxisLines(n + 1, x, y);
  } else if (e.Kind == 3) {
    double a1, a2, r;
    SnapKontArcAngles(e, KontElems[n + 1], a1, a2, r);
    AddArcDirection(n + 1, e.A, e.B, r, a1, a2);
    Geo2dLineByPoints(a, b, c, e.A, e.B, x, y);
    if (!Geo2dError) AddLineDirection(kTrRadial, n + 1, a, b, c);
    AxisLines(n + 1, x, y);
  }
}

// Carries the previous object's lines over to the anchored point, so that each line added here
// passes through that point.
void tSnapObject::AnchoredLines(const tDirections& previous) {
  bool circleAdded = false;
  for (const auto& p : previous) {
    if (p->Kind == kDirLine) {
      // A line already through the point, within 1e-5, is kept with its exact coefficients.
      if (PointLineDistance(p->A, p->B, p->C, X, Y) < 1e-5) {
        AddLineDirection(p->Type, 0, p->A, p->B, p->C);
      } else if (p->Type != kTrRadial) {
        double a, b, c;
        SnapLineAt(Geo2dLineAngle(p->A, p->B, p->C), X, Y, a, b, c);
        AddLineDirection(p->Type, 0, a, b, c);
      }
    } else if (p->Kind == kDirArc &&
               Geo2dPointArcDistance(X, Y, p->CX, p->CY, p->EndX1, p->EndY1, p->EndX2, p->EndY2, p->R) < 1e-5) {
      AddArcDirection(p->Index, p->CX, p->CY, p->R, p->Angle1, p->Angle2);
    } else {
      // A circle, or an arc the point doesn't lie on, becomes the concentric circle through the
      // point: an arc of radius 10 with the point 14 from its centre gives radius 14.
      AddCircleDirection(p->CX, p->CY, Geo2dDistance(p->CX, p->CY, X, Y), p->Angle1, p->Angle2);
      circleAdded = true;
    }
  }
  // A circle element offers its concentric circle as well, unless the loop made one or the point
  // lies on the element itself.
  if ((Code == kElemCircle || Code == kElemGeomCircle) && !circleAdded &&
      std::fabs(Radius - Geo2dDistance(CircleX, CircleY, X, Y)) > 1e-5)
    AddCircleDirection(CircleX, CircleY, Geo2dDistance(CircleX, CircleY, X, Y), 0, 0);
}

// Coefficients are compared exactly, so the same line scaled or with opposite signs counts as a
// new one. The returned pointer stays valid as the list grows, because the vector moves only the
// owning pointers.
tDirection* tSnapObject::AddLineDirection(uint8_t type, int32_t index, double a, double b, double c) {
  for (const auto& d : Directions)
    if (d->Kind == kDirLine && d->A == a && d->B == b && d->C == c) return nullptr;
  Directions.push_back(std::make_unique<tDirection>(type, index, a, b, c));
  tDirection& d = *Directions.back();
  AddLinePoints(d);
  return &d;
}

tDirection* tSnapObject::AddArcDirection(int32_t index, double cx, double cy, double r, double angle1,
                                         double angle2) {
  // The angles count too, so two arcs of one circle are kept apart; a duplicate gives null.
  for (const auto& d : Directions)
    if (d->Kind == kDirArc && d->CX == cx && d->CY == cy && d->R == r && d->Angle1 == angle1 && d->Angle2 == angle2)
      return nullptr;
  Directions.push_back(tDirection::CreateArc(index, cx, cy, r, angle1, angle2));
  AddArcPoints(*Directions.back());
  return Directions.back().get();
}

tDirection* tSnapObject::AddCircleDirection(double cx, double cy, double r, double angle1, double angle2) {
  for (const auto& d : Directions)
    if (d->Kind == kDirCircle && d->CX == cx && d->CY == cy && d->R == r && d->Angle1 == angle1 &&
        d->Angle2 == angle2)
      return nullptr;
  Directions.push_back(tDirection::CreateCircle(cx, cy, r, angle1, angle2));
  AddCirclePoints(*Directions.back());
  return Directions.back().get();
}

void tSnapObject::FindNearestKontElem() {
  // These values remain for an empty contour, and TakenLines then adds nothing.
  NearKind = 99, NearIndex = -1;
  double best = 1e300;
  const int last = KontHigh();
  for (int i = 0; i <= last; ++i) {
    const TSnapKontElem& e = KontElems[i];
    double d = Geo2dDistance(X, Y, e.X, e.Y);
    // An element's start node is measured before the element, and only a smaller distance replaces
    // it, so on a tie the node stays chosen.
    if (d < best) best = d, NearKind = 1, NearIndex = i;
    if (i == last) continue;
    const TSnapKontElem& next = KontElems[i + 1];
    if (e.Kind == 2) {
      d = Geo2dPointSegmentDistance(X, Y, e.X, e.Y, next.X, next.Y, e.A, e.B, e.C);
      if (d < best) best = d, NearKind = 2, NearIndex = i;
    } else if (e.Kind == 3) {
      d = Geo2dPointArcDistance(X, Y, e.A, e.B, e.X, e.Y, next.X, next.Y, e.C);
      if (d < best) best = d, NearKind = 3, NearIndex = i;
    }
  }
}

// While a line is locked, count stays 0 even though a line is returned, so callers must judge
// success by the pointer.
tDirection* tSnapObject::FindDirection(int& count, double x, double y) {
  count = 0;
  TKGRView* view = View();
  if (Locked) {
    // Leaving the tolerance gives null but keeps the lock, so other lines are not considered even
    // if they are nearer.
    if (Locked->Project(x, y) > SnapTolerance) return nullptr;
    if (view) Locked->Draw(*view, 0);
    return Locked;
  }
  tDirection* best = nullptr;
  double bestDistance = 1e300;
  for (const auto& d : Directions) {
    const double distance = d->Project(x, y);
    // Near is rewritten on each line in a full search, so it reflects the latest cursor position;
    // a locked search leaves it alone.
    d->Near = 0;
    if (distance <= SnapTolerance) {
      d->Near = 1;
      ++count;
      if (view) d->Draw(*view, 0);
    }
    if (distance < bestDistance) bestDistance = distance, best = d.get();
  }
  // The nearest line may still lie outside the tolerance, so best counts only when at least one
  // line was near.
  if (count == 0) return nullptr;
  // With a single line in reach, best is that line, and later searches follow it alone. With two
  // or more nothing is locked, so the cursor can still change between them.
  if (count == 1) Locked = best;
  return best;
}

void tSnapObject::DrawDirections() {
  if (TKGRView* view = View())
    for (const auto& d : Directions) d->Draw(*view, 0);
}

void tSnapObject::DrawBaseMarker() {
  TKGRView* view = View();
  if (!view) return;
  view->SetCopyMode();
  view->SetPenColorRGB(SnapCaughtColor());
  view->SetLineStyle(1);
  view->DrawSquareMarker(X, Y);
}

}  // namespace kv::cad
