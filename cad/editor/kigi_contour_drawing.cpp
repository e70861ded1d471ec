/*
 * Builds one contour at a time at the end of the shared geometry tables, from cursor clicks, table
 * points or picked points, lines and circles. The input methods change the contour list through
 * the Geo2d calls and then run StepDone, which reads the tail of the contour back into state_; the
 * next step decides from that copy what it may add. Finish, reached through End and Close, keeps
 * the contour and hands it on, while Abort takes it out of the tables; both leave the builder
 * ready for a new start.
 */
#include "cad/editor/kigi_contour_drawing.h"

#include <cmath>
#include <cstdlib>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_element_search.h"

namespace kv::cad {

namespace {

constexpr double kTol = 1e-5;

// Contour numbers start at 1, so the 0 of an idle builder gives null here. Callers that use the
// result unchecked rely on a contour having been started.
TGeo2dContourHead* HeadOf(int32_t contour) {
  if (!KigiKontElemTable || contour < 1 || contour > KigiKontElemTable->Last) return nullptr;
  return static_cast<TGeo2dContourHead*>(KigiKontElemTable->ItemPtr(contour));
}

const TGeo2dElementEntry* Element(const std::unique_ptr<TDMA>& table, int32_t number) {
  return table ? static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*table, number)) : nullptr;
}

const TGeo2dPointEntry* PointEntry(int32_t number) {
  return KigiPointTable ? static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, number))
                        : nullptr;
}

// The left side is a distance only while (a, b) has unit length, so kTol is meant for normalised
// lines.
bool OnLine(double a, double b, double c, double x, double y) { return std::fabs(a * x + b * y + c) < kTol; }
bool OnCircle(double cx, double cy, double r, double x, double y) {
  return std::fabs(Geo2dDistance(cx, cy, x, y) - std::fabs(r)) < kTol;
}

// The line through the end (x, y) of an arc of centre (cx, cy) and signed radius r, along its
// travel there.
void ArcTangentLine(double& a, double& b, double& c, double cx, double cy, double r, double x, double y) {
  // The sign of r gives the travel: with centre (0, 0) and end (5, 0), r = 5 takes (5, 5) as the
  // second point, which is counter-clockwise, and r = -5 takes (5, -5), which is clockwise.
  const double s = r < 0 ? -1 : 1;
  Geo2dLineByPoints(a, b, c, x, y, x - s * (y - cy), y + s * (x - cx));
}

}  // namespace

TKigiContourDrawing::TKigiContourDrawing(TKigiContourMethod method, TKigiContourHooks hooks)
    : method_(method), hooks_(std::move(hooks)) {}

// Sets only the number, here and in the global Geo2dCurrentContour. The rest of state_ is stale
// until the caller runs StepDone.
void TKigiContourDrawing::Begin(int32_t ref, double x, double y) {
  int32_t number = 0;
  Geo2dContourBegin(ref, number, x, y);
  Geo2dCurrentContour = number;
  state_.Contour = number;
}

void TKigiContourDrawing::StepDone() {
  const TGeo2dContourHead* head = HeadOf(state_.Contour);
  if (!head) return;
  // The last record is the end node and the piece leading to it sits one before. With First 10 and
  // Last 11 there are 2 records: the end is read from 11 and the segment from 10. A start alone
  // gives 1 record and LastKind 0, and then A, B and C mean nothing.
  state_.Records = head->Last - head->First + 1;
  const TGeo2dContourElem end = Geo2dGetRecord(head->Last);
  state_.EndX = end.X;
  state_.EndY = end.Y;
  state_.LastKind = 0;
  if (state_.Records >= 2) {
    const TGeo2dContourElem last = Geo2dGetRecord(head->Last - 1);
    state_.LastKind = last.Kind;
    state_.A = last.A;
    state_.B = last.B;
    state_.C = last.C;
  }
  if (hooks_.Paint) hooks_.Paint(state_.Contour, true);
}

// Ends a refused pick before any record has changed. It repaints highlighted because Pick has
// already painted the contour in the background colour; ErrOK silences only the message.
bool TKigiContourDrawing::Refuse() {
  if (hooks_.Paint) hooks_.Paint(state_.Contour, true);
  if (ErrOK && hooks_.ShowError) hooks_.ShowError(kKigiNoCrossing);
  return false;
}

// Moves the end node without adding a record, so state_ is out of date until StepDone. A ref of 0
// keeps the reference already stored. The refit is asked for where the new end lies on the line
// only within kTol.
void TKigiContourDrawing::MoveEnd(double x, double y, int32_t ref, bool refit) {
  const TGeo2dContourHead* head = HeadOf(state_.Contour);
  TGeo2dContourElem end = Geo2dGetRecord(head->Last);
  end.X = x;
  end.Y = y;
  Geo2dPutRecord(head->Last, end);
  if (ref) Geo2dContourSetElemRef(head->Last, ref);
  if (refit) Geo2dContourRefitLine(head->Last - 1);
}

void TKigiContourDrawing::ClickAt(double x, double y) {
  if (!state_.Contour) {
    Begin(0, x, y);
    StepDone();
    return;
  }
  // A click on the current end is ignored, which keeps zero-length pieces out of the list.
  if (!Geo2dPointsDiffer(state_.EndX, state_.EndY, x, y)) return;
  const int32_t kind = std::abs(state_.LastKind);
  // An arc needs a preceding piece to be tangent to, so the first piece is a segment even when
  // Piece is Arc.
  if (method_ == TKigiContourMethod::FreeDrawing && Piece == TKigiContourPiece::Arc && kind) {
    double a = state_.A, b = state_.B, c = state_.C;
    // After an arc, A and B hold a centre and not line coefficients, so the tangent at the end has
    // to be worked out first.
    if (kind == kGeo2dArcElem) ArcTangentLine(a, b, c, state_.A, state_.B, state_.C, state_.EndX, state_.EndY);
    double cx = 0, cy = 0, r = 0;
    Geo2dArcTangentAtStart(cx, cy, r, state_.EndX, state_.EndY, x, y, a, b, c);
    // A click on the tangent itself makes no arc: the piece is a segment along it.
    if (r != 0) {
      Geo2dContourAddArc(0, cx, cy, r, x, y);
      StepDone();
      return;
    }
  }
  Geo2dContourAddLine(0, x, y);
  StepDone();
}

void TKigiContourDrawing::ClickPoint(int32_t number) {
  const TGeo2dPointEntry* p = PointEntry(number);
  if (!p) return;
  if (!state_.Contour)
    Begin(number, p->X, p->Y);
  else if (Geo2dPointsDiffer(state_.EndX, state_.EndY, p->X, p->Y))
    Geo2dContourAddLineToPoint(number, p->X, p->Y);
  else
    return;
  StepDone();
}

// Adds no piece: the point only sets where the last one ends, so it has to lie on that piece's
// line or circle. Pick has checked the number, hence p is used without a test.
bool TKigiContourDrawing::PickPoint(int32_t number) {
  const TGeo2dPointEntry* p = PointEntry(number);
  const int32_t kind = std::abs(state_.LastKind);
  if (kind == kGeo2dLineElem && OnLine(state_.A, state_.B, state_.C, p->X, p->Y)) {
    MoveEnd(p->X, p->Y, number, true);
  } else if (kind == kGeo2dArcElem && OnCircle(state_.A, state_.B, state_.C, p->X, p->Y)) {
    MoveEnd(p->X, p->Y, number, false);
  } else if (kind) {
    return Refuse();
  } else {
    if (hooks_.Paint) hooks_.Paint(state_.Contour, true);  // a point after the start adds nothing
    return false;
  }
  StepDone();
  return true;
}

// The new end is the cursor projected onto the picked line. Picking the line of the last segment
// again slides its end; after a bare start the line must pass through the start; otherwise the
// crossing with the last piece becomes the joint between the two.
bool TKigiContourDrawing::PickOnLine(int32_t number, double px, double py) {
  const TGeo2dElementEntry* l = Element(KigiLineTable, number);
  const double a = l->V[0], b = l->V[1], c = l->V[2];
  const int32_t kind = std::abs(state_.LastKind);
  double fx, fy;
  Geo2dProjectPointOnLine(fx, fy, a, b, c, px, py);
  if (kind == kGeo2dLineElem && Geo2dSameLine(a, b, c, state_.A, state_.B, state_.C)) {
    MoveEnd(fx, fy, 0, false);
    StepDone();
    return true;
  }
  if (!kind) {
    if (!OnLine(a, b, c, state_.EndX, state_.EndY) || !Geo2dPointsDiffer(state_.EndX, state_.EndY, fx, fy))
      return Refuse();
    Geo2dContourAddLine(number * Geo2dContourLineSense(number, state_.EndX, state_.EndY, fx, fy), fx, fy);
    StepDone();
    return true;
  }
  double x = 0, y = 0;
  if (kind == kGeo2dLineElem) {
    Geo2dSolve2x2R5(x, y, state_.A, state_.B, state_.C, a, b, c);
  } else {
    // Geo2dError is global, so it is cleared to keep an earlier failure from being taken for a
    // missing crossing.
    Geo2dError = 0;
    Geo2dLineCircleCrossNearest(x, y, state_.A, state_.B, std::fabs(state_.C), a, b, c, px, py);
  }
  if (Geo2dError) return Refuse();
  // The carrier piece may not shrink to nothing, nor the new segment.
  const TGeo2dContourElem carrier = Geo2dGetRecord(HeadOf(state_.Contour)->Last - 1);
  // carrier.X and carrier.Y are the start of the last piece. If that piece runs from (0, 0) to
  // (10, 0) and the line x = 0 is picked, the crossing is (0, 0) and the pick is refused.
  if (!Geo2dPointsDiffer(x, y, fx, fy) || !Geo2dPointsDiffer(x, y, carrier.X, carrier.Y)) return Refuse();
  // The sense goes into the global before the call, whereas the first-segment case above
  // multiplies it into the reference.
  Geo2dLineSense = Geo2dContourLineSense(number, x, y, fx, fy);
  Geo2dContourAddLineBetween(number, x, y, fx, fy);
  StepDone();
  return true;
}

// Follows the same three cases as PickOnLine, with the circle point nearest the cursor as the new
// end.
bool TKigiContourDrawing::PickOnCircle(int32_t number, double px, double py) {
  const TGeo2dElementEntry* e = Element(KigiCircleTable, number);
  const double cx = e->V[0], cy = e->V[1], r = std::fabs(e->V[2]);
  const int32_t kind = std::abs(state_.LastKind);
  double ex, ey;
  Geo2dNearestPointOnCircle(ex, ey, cx, cy, r, px, py);
  // Radii are compared by absolute value because the one in state_ carries the turn in its sign.
  if (kind == kGeo2dArcElem && std::fabs(cx - state_.A) < kTol && std::fabs(cy - state_.B) < kTol &&
      std::fabs(r - std::fabs(state_.C)) < kTol) {
    MoveEnd(ex, ey, 0, false);
    StepDone();
    return true;
  }
  if (!kind) {
    if (!OnCircle(cx, cy, r, state_.EndX, state_.EndY) || !Geo2dPointsDiffer(state_.EndX, state_.EndY, ex, ey))
      return Refuse();
    const int32_t turn = Geo2dArcTurnDirection(cx, cy, state_.EndX, state_.EndY, ex, ey);
    // r was made positive above, so the turn alone decides the sign of the stored radius.
    Geo2dContourAddArc(number, cx, cy, turn * r, ex, ey);
    StepDone();
    return true;
  }
  double x = 0, y = 0;
  Geo2dError = 0;
  // A line or circle can cross a circle twice; the cursor position is passed to settle which
  // crossing is taken.
  if (kind == kGeo2dLineElem)
    Geo2dLineCircleCrossNearest(x, y, cx, cy, r, state_.A, state_.B, state_.C, px, py);
  else
    Geo2dCircleCircleCrossNearest(x, y, state_.A, state_.B, std::fabs(state_.C), cx, cy, r, px, py);
  if (Geo2dError) return Refuse();
  const TGeo2dContourElem carrier = Geo2dGetRecord(HeadOf(state_.Contour)->Last - 1);
  if (!Geo2dPointsDiffer(x, y, ex, ey) || !Geo2dPointsDiffer(x, y, carrier.X, carrier.Y)) return Refuse();
  const int32_t turn = Geo2dArcTurnDirection(cx, cy, x, y, ex, ey);
  Geo2dContourAddArcBetween(number, cx, cy, turn * r, x, y, ex, ey);
  StepDone();
  return true;
}

bool TKigiContourDrawing::Pick(int32_t kind, int32_t number, double x, double y) {
  const bool known = (kind == kKigiPickPoint && PointEntry(number)) ||
                     (kind == kKigiPickLine && Element(KigiLineTable, number)) ||
                     (kind == kKigiPickCircle && Element(KigiCircleTable, number));
  // Leaving here, before the background paint, keeps the contour on screen as it was and lets the
  // Pick helpers use their table entries unchecked.
  if (!known) return false;
  if (!state_.Contour) {
    if (kind != kKigiPickPoint) return false;  // a contour starts at a point
    KigiKontRefTable->Destroy();
    const TGeo2dPointEntry* p = PointEntry(number);
    Begin(number, p->X, p->Y);
    StepDone();
    return true;
  }
  // Each path below paints the contour highlighted again, through StepDone, Refuse or directly; a
  // new path must do so too.
  if (hooks_.Paint) hooks_.Paint(state_.Contour, false);
  switch (kind) {
    case kKigiPickPoint: return PickPoint(number);
    case kKigiPickLine: return PickOnLine(number, x, y);
    default: return PickOnCircle(number, x, y);
  }
}

// Needs a started contour. The head is filled in before Write runs, and state_ is reset first as
// well, so the hook gets the number from the local copy and meets an idle builder.
void TKigiContourDrawing::Finish() {
  TGeo2dContourHead* head = HeadOf(state_.Contour);
  head->Head.Layer = Geo2dCurrentLayer;
  head->Head.OwnerKey = Geo2dCurrentOwnerKey;
  head->Number = state_.Contour;
  const int32_t contour = state_.Contour;
  if (hooks_.Paint) hooks_.Paint(contour, false);
  state_ = {};
  Geo2dCurrentContour = 0;
  if (hooks_.Write) hooks_.Write(contour);
}

bool TKigiContourDrawing::End() {
  if (!state_.Contour || state_.Records < 2) return false;
  Finish();
  return true;
}

bool TKigiContourDrawing::Close() {
  // A start and one segment make 2 records, and closing those would only retrace the segment; two
  // pieces make 3, the least that can be closed.
  if (!state_.Contour || state_.Records < 3) return false;
  const TGeo2dContourHead* head = HeadOf(state_.Contour);
  const TGeo2dContourElem start = Geo2dGetRecord(head->First);
  const int32_t kind = std::abs(state_.LastKind);
  int32_t endRef = 0;
  switch (method_) {
    case TKigiContourMethod::ThroughPoints:
      if (Points == TKigiContourPoints::Free)
        Geo2dContourAddLine(0, start.X, start.Y);
      else
        Geo2dContourAddLineToPoint(0, start.X, start.Y);
      break;
    case TKigiContourMethod::FreeDrawing:
      if (Piece == TKigiContourPiece::Segment) {
        Geo2dContourAddLineBetween(0, state_.EndX, state_.EndY, start.X, start.Y);
      } else {
        // Uses the same tangent rule as ClickAt, with the start in place of the cursor.
        double a = state_.A, b = state_.B, c = state_.C;
        if (kind == kGeo2dArcElem) ArcTangentLine(a, b, c, state_.A, state_.B, state_.C, state_.EndX, state_.EndY);
        double cx = 0, cy = 0, r = 0;
        Geo2dArcTangentAtStart(cx, cy, r, state_.EndX, state_.EndY, start.X, start.Y, a, b, c);
        if (r != 0)
          Geo2dContourAddArc(0, cx, cy, r, start.X, start.Y);
        else
          Geo2dContourAddLine(0, start.X, start.Y);
      }
      break;
    case TKigiContourMethod::FromElements:
      endRef = Geo2dContourGetElemRef(-1);
      if (kind == kGeo2dLineElem && OnLine(state_.A, state_.B, state_.C, start.X, start.Y))
        MoveEnd(start.X, start.Y, 0, true);
      else if (kind == kGeo2dArcElem && OnCircle(state_.A, state_.B, state_.C, start.X, start.Y))
        MoveEnd(start.X, start.Y, 0, false);
      break;
  }
  // Last is read afresh because the closing piece may have added a record. Outside FromElements
  // endRef is still 0, so the closing node is given no reference.
  Geo2dContourSetElemRef(HeadOf(state_.Contour)->Last, endRef);
  Finish();
  return true;
}

void TKigiContourDrawing::Abort() {
  TGeo2dContourHead* head = HeadOf(state_.Contour);
  if (!head) return;
  const int32_t contour = state_.Contour;
  // Works only for the newest contour, since both tables are cut at their end: with First 10 the
  // list's Last goes back to 9 and the head table loses one entry.
  KigiKontList->Last = head->First - 1;
  head->Head.State = kGeo2dEntryFree;
  KigiKontElemTable->Last -= 1;
  state_ = {};
  Geo2dCurrentContour = 0;
  if (hooks_.Paint) hooks_.Paint(contour, false);
}

}  // namespace kv::cad
