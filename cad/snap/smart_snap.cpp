/*
 * Runs the snap session: a chain of snap objects that starts with a taken element and grows by one
 * with each anchored point, plus a history of up to three earlier elements. TakeElement starts the
 * chain, Track slides the cursor along the lines of its last object, and Anchor fixes the cursor
 * position and appends an object there. Reset moves the first object into the history and empties
 * the chain. Current is a plain pointer to the last entry of Objects, so the two must change
 * together.
 */
#include "cad/snap/smart_snap.h"

#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/snap_set.h"
#include "graphics/kgr_view.h"

namespace kv::cad {

namespace {

// The one instance, owned here. SmartSnap() returns null before CreateSmartSnap and after
// FreeSmartSnap, and a second create destroys the first instance.
std::unique_ptr<tSmartSnap> gSmartSnap;

// A saved record keeps this code until SaveElement stores an element in it.
void SetCode(uint8_t& code) { code = 99; }

}  // namespace

tSmartSnap* SmartSnap() { return gSmartSnap.get(); }
void CreateSmartSnap() { gSmartSnap = std::make_unique<tSmartSnap>(); }
void FreeSmartSnap() { gSmartSnap.reset(); }

tSmartSnap::tSmartSnap() {
  SetCode(SavedLine.Head.Code);
  SetCode(SavedArc.Head.Code);
  SetCode(SavedCircle.Head.Code);
  SetCode(SavedBox.Head.Code);
}

tSmartSnap::~tSmartSnap() = default;

void tSmartSnap::AddObject(std::shared_ptr<tSnapObject> object) {
  // Taken before the move, which leaves the parameter empty.
  Current = object.get();
  Objects.push_back(std::move(object));
}

void tSmartSnap::DropLast() {
  if (Objects.empty()) return;
  Objects.pop_back();
  Current = Objects.empty() ? nullptr : Objects.back().get();
}

std::vector<TSnapKontElem> tSmartSnap::GetKontElems() const {
  return Objects.empty() ? std::vector<TSnapKontElem>{} : Objects.back()->KontElems;
}

// Only the first object of the chain, the taken element, enters the history. Its old entry is
// removed first so that no element appears twice: with A, B, C stored, pushing B gives B, A, C,
// while pushing D gives D, A, B and drops C.
void tSmartSnap::PushHistory() {
  if (Objects.empty() || !Objects[0] || Objects[0]->Kind == kSnapFromRunTime) return;
  ForgetElement(Objects[0]->RecA, Objects[0]->RecB);
  History[2] = std::move(History[1]);
  History[1] = std::move(History[0]);
  // Ownership is shared, so the object outlives the ClearObjects call that usually follows.
  History[0] = Objects[0];
}

void tSmartSnap::ClearObjects() {
  Current = nullptr;
  Objects.clear();
  Cursor.Hide();
}

void tSmartSnap::ForgetElement(int32_t recA, int32_t recB) {
  if (!SmartSnapOn()) return;
  for (int i = 0; i < 3; ++i) {
    if (!History[i] || History[i]->RecA != recA || History[i]->RecB != recB) continue;
    // Later entries move up to close the gap, so the history stays ordered from newest to oldest.
    for (int k = i; k < 2; ++k) History[k] = std::move(History[k + 1]);
    History[2].reset();
    return;
  }
}

// At most one of the four records is filled; a code without a case leaves all of them marked as
// unfilled.
void tSmartSnap::SaveElement(const tSnapObject& o) {
  SetCode(SavedLine.Head.Code);
  SetCode(SavedArc.Head.Code);
  SetCode(SavedCircle.Head.Code);
  SetCode(SavedBox.Head.Code);
  switch (o.Code) {
    case kElemCut:
    case kElemGeomPoint:
      SavedLine.Head.Code = static_cast<uint8_t>(o.Code);
      SavedLine.X1 = Real48Encode(o.LineX1), SavedLine.Y1 = Real48Encode(o.LineY1);
      SavedLine.X2 = Real48Encode(o.LineX2), SavedLine.Y2 = Real48Encode(o.LineY2);
      break;
    case kElemCircle:
    case kElemGeomCircle:
      SavedCircle.Head.Code = static_cast<uint8_t>(o.Code);
      SavedCircle.CX = Real48Encode(o.CircleX), SavedCircle.CY = Real48Encode(o.CircleY);
      SavedCircle.Radius = Real48Encode(o.Radius);
      break;
    case kElemArc:
      SavedArc.Head.Code = kElemArc;
      SavedArc.CX = Real48Encode(o.CircleX), SavedArc.CY = Real48Encode(o.CircleY);
      SavedArc.Radius = Real48Encode(o.Radius);
      SavedArc.StartAngle = Real48Encode(o.Angle1), SavedArc.EndAngle = Real48Encode(o.Angle2);
      break;
    case kElemBox:
      SavedBox.Head.Code = kElemBox;
      SavedBox.X = Real48Encode(o.BoxX), SavedBox.Y = Real48Encode(o.BoxY);
      SavedBox.Width = Real48Encode(o.BoxWidth), SavedBox.Height = Real48Encode(o.BoxPoints[0][0]);
      SavedBox.Angle = Real48Encode(o.BoxPoints[0][1]);
      break;
    default:
      break;
  }
}

void tSmartSnap::TakeElement(int32_t kind, int32_t code, double x, double y, int32_t recA, int32_t recB) {
  if (!SmartSnapOn()) return;
  // Coordinates are compared exactly, so the same element taken at another point also starts a new
  // chain.
  if (Current && (Current->RecA != recA || Current->RecB != recB || Current->X != x || Current->Y != y)) {
    PushHistory();
    ClearObjects();
  }
  // An element must not be related to itself. This also removes the entry PushHistory has just
  // made when the same element is taken again at a different point.
  ForgetElement(recA, recB);
  // Current survives to here only if the same element was taken at the same point, so a redraw is
  // enough.
  if (Current) {
    Current->DrawDirections();
    Cursor.Draw();
    return;
  }
  auto object = std::make_shared<tSnapObject>(this, kind, x, y, code, recA, recB, nullptr);
  object->BuildRelations(HistoryObjects());
  LastCode = code;
  SaveElement(*object);
  object->SetBasePoint(x, y);
  AddObject(std::move(object));
  Cursor.SetBase(x, y);
  Cursor.Show(kCurTaken, x, y);
}

namespace {

void DrawSpecialPoint(TKGRView& view, const tAdditionalPoint& p) {
  SnapTrackingPen(view, SnapCaughtColor());
  // For kSpVariantKontArc the arc itself is the guide, so no straight segment is drawn.
  if (p.Variant != kSpVariantKontArc) view.DrawSegment(p.GX, p.GY, p.PX, p.PY);
  if (p.Variant == kSpVariantArc || p.Variant == kSpVariantKontArc) {
    SnapDrawPixelCross(view, p.CX, p.CY);
    double x1, y1, x2, y2;
    Geo2dPointOnCircle(x1, y1, p.CX, p.CY, p.R, p.Angle1);
    Geo2dPointOnCircle(x2, y2, p.CX, p.CY, p.R, p.Angle2);
    view.DrawArc(p.CX, p.CY, x1, y1, x2, y2, p.R);
  } else if (p.Variant == kSpVariantCircle) {
    SnapDrawPixelCross(view, p.CX, p.CY);
  }
  view.DrawSquareMarker(p.PX, p.PY);
}

}  // namespace

// On false px and py hold the unchanged cursor position. Otherwise a near special point takes
// precedence over the free position on the caught line.
bool tSmartSnap::Track(uint8_t flags, double x, double y, double& px, double& py) {
  px = x, py = y;
  if (!SmartSnapOn() || !Current) return false;
  int count = 0;
  tDirection* d = Current->FindDirection(count, x, y);
  if (!d) return false;
  Current->ClearRelations();
  // The relations are rebuilt on each call from the lines flagged Near, and FadeRelations later
  // draws exactly these.
  for (const auto& line : Current->Directions)
    if (line->Near) Current->AddRelation(line.get());
  // When the only line caught is the one the previous object was locked on, the cursor is moving
  // on along it and the last anchor is not needed. It is dropped unless MarkPreviousUsed has
  // protected the previous object.
  if (count == 1 && Objects.size() > 1) {
    tSnapObject* before = Objects[Objects.size() - 2].get();
    if (before && before->Locked && !before->Used && before->Locked->SameAs(*d)) {
      // Current now points to the previous object, and d may have gone with the dropped one, so it
      // must not be used any more.
      DropLast();
      Cursor.SetBase(Current->BaseX, Current->BaseY);
      return false;
    }
  }
  Current->DrawBaseMarker();
  // IsNear only adds selections, so those from the last call are cleared first.
  d->SelectPoint(nullptr);
  tAdditionalPoint* best = nullptr;
  double bestDistance = 1e300;
  for (const auto& p : d->Points) {
    if (!p->IsNear(flags, x, y)) continue;
    const double distance = Geo2dDistance(p->PX, p->PY, x, y);
    if (distance < bestDistance) bestDistance = distance, best = p.get();
  }
  const bool shift = flags & 1;
  if (best) {
    // IsNear may have marked several points; this leaves only the nearest. With Shift the point is
    // still drawn, but the cursor stays at the projection on the line and nothing is selected.
    if (!shift) d->SelectPoint(best);
    if (View) DrawSpecialPoint(*View, *best);
    px = shift ? d->PX : best->PX;
    py = shift ? d->PY : best->PY;
    Cursor.Show(d->Straight() ? kCurLinePoint : kCurArcPoint, px, py);
    return true;
  }
  if (!d->Straight()) {
    Cursor.SetCentre(d->CX, d->CY);
    px = d->PX, py = d->PY;
    Cursor.Show(d->Kind == kDirArc ? kCurArc : kCurCircle, px, py);
    return true;
  }
  px = d->PX, py = d->PY;
  const double bx = Cursor.BaseX, by = Cursor.BaseY;
  // Rounding the distance makes sense only if the base point lies on this line; otherwise, or
  // without a view, the plain projection stands.
  if (std::fabs(d->A * bx + d->B * by + d->C) < 1e-5 && View) {
    const double dist = SnapRoundToPixels(*View, 1, Geo2dDistance(bx, by, px, py));
    // (B, -A) is the unit direction of the line. For y = 0 with normal (0, 1), base (2, 0) and a
    // rounded distance of 7, the candidates are (9, 0) and (-5, 0), and the one closer to the
    // cursor is taken.
    const double fx = bx + d->B * dist, fy = by - d->A * dist;
    const double bxx = bx - d->B * dist, byy = by + d->A * dist;
    if (Geo2dDistance(bxx, byy, x, y) < Geo2dDistance(fx, fy, x, y)) px = bxx, py = byy;
    else px = fx, py = fy;
  }
  Cursor.Show(kCurLine, px, py);
  return true;
}

bool tSmartSnap::IntersectWith(int32_t code, int32_t recA, int32_t recB, double x, double y, double& px,
                               double& py) {
  px = x, py = y;
  if (!SmartSnapOn() || !Current) return false;
  tDirection* d = Current->NearestDirection(x, y);
  if (!d) return false;
  switch (code) {
    case kElemCut:
      return d->CrossCut(recA, recB, x, y, px, py);
    case kElemCircle:
    case kElemArc:
      return d->CrossCircle(code, recA, recB, x, y, px, py);
    case kElemBox:
      return d->CrossBox(recA, recB, x, y, px, py);
    case kElemKont:
      return d->CrossKont(recA, recB, x, y, px, py);
    default:
      return false;
  }
}

void tSmartSnap::Anchor() {
  if (!SmartSnapOn() || Cursor.Mode <= kCurTaken || !Current) return;
  Restore();
  // The line is locked before the new object becomes Current, because Track compares later lines
  // with it through the previous object. An existing lock is kept.
  if (!Current->Locked) Current->Locked = Current->NearestDirection(Cursor.X, Cursor.Y);
  // An anchored point has no element of its own, hence the records of -1; it is built from the
  // directions of the object before it.
  auto object = std::make_shared<tSnapObject>(this, kSnapAnchored, Cursor.X, Cursor.Y, Current->Code, -1, -1,
                                              &Current->Directions);
  object->BuildRelations(HistoryObjects());
  object->SetBasePoint(Cursor.X, Cursor.Y);
  AddObject(std::move(object));
  Cursor.SetBase(Cursor.X, Cursor.Y);
  Cursor.Show(kCurAnchored, Cursor.X, Cursor.Y);
}

void tSmartSnap::Redraw() {
  if (!SmartSnapOn() || !Current) return;
  Current->DrawBaseMarker();
  switch (Cursor.Mode) {
    case kCurTaken:
    case kCurAnchored:
      Current->DrawDirections();
      break;
    case kCurLine:
      if (Current->Locked && View) Current->Locked->Draw(*View, 0);
      break;
    case kCurLinePoint:
    case kCurArcPoint:
      if (Current->Locked && View) {
        Current->Locked->Draw(*View, 0);
        if (const tAdditionalPoint* p = Current->Locked->SelectedPoint()) DrawSpecialPoint(*View, *p);
      }
      break;
    // Other modes get only the base marker and the cursor.
    default:
      break;
  }
  Cursor.Draw();
}

void tSmartSnap::FadeRelations(int step) {
  if (!SmartSnapOn() || !Current || !View) return;
  for (tDirection* d : Current->Relations) d->Draw(*View, step);
}

uint8_t tSmartSnap::TakeResult() { return SmartSnapOn() ? Cursor.TakeResult() : 1; }

void tSmartSnap::HoldTaken() {
  if (SmartSnapOn() && (Cursor.Mode == kCurTakenPoint || Cursor.Mode == kCurHeld)) Cursor.Hold();
}

// Sets the flag that stops Track from dropping the last anchor; with fewer than two objects there
// is no previous one to mark.
void tSmartSnap::MarkPreviousUsed() {
  if (!SmartSnapOn() || Objects.size() < 2) return;
  if (tSnapObject* before = Objects[Objects.size() - 2].get()) before->Used = 1;
}

void tSmartSnap::Reset() {
  if (!SmartSnapOn()) return;
  // A chain that starts with a kSnapFromRunTime object is left untouched, and PushHistory refuses
  // such an object too.
  if (!Objects.empty() && Objects[0] && Objects[0]->Kind == kSnapFromRunTime) return;
  // Must come before PushHistory, since the object may live on in the history and Current is null
  // after ClearObjects.
  if (Current) Current->ClearRelations();
  PushHistory();
  ClearObjects();
  Restore();
}

// Unlike Reset, this saves nothing and also empties the history.
void tSmartSnap::Clear() {
  if (!SmartSnapOn()) return;
  ClearObjects();
  for (auto& h : History) h.reset();
}

// Drops the chain without pushing it, but keeps the history.
void tSmartSnap::ClearAll() {
  if (!SmartSnapOn()) return;
  ClearObjects();
}

}  // namespace kv::cad
