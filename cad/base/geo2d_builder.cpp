#include "cad/base/geo2d_builder.h"

#include <cmath>
#include <cstdlib>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_primitives.h"
#include "cad/base/geo2d_tables.h"
#include "core/plane_geometry.h"

namespace kv::cad {

int32_t Geo2dCurrentContour = 0;
int32_t Geo2dLineSense = 1;

namespace {

// The head of the current contour, or nullptr when there is none.
TGeo2dContourHead* CurrentHead() {
  if (!KigiKontElemTable || Geo2dCurrentContour < 1 || Geo2dCurrentContour > KigiKontElemTable->Last)
    return nullptr;
  auto* head = static_cast<TGeo2dContourHead*>(KigiKontElemTable->ItemPtr(Geo2dCurrentContour));
  if (head->Head.State == kGeo2dEntryFree || !Geo2dValidRange(head->First, head->Last)) return nullptr;
  return head;
}

int32_t SlotOf(int32_t n) {
  if (n < 0) return 0;
  const TGeo2dContourHead* head = CurrentHead();
  return head ? n - head->First + 1 : -1;
}

// Grows the current contour by one record: the former end node e becomes an element and e + 1
// the new end node at (x, y). Returns e, or -1 without a current contour at the store's end
// (growing another would overwrite the records behind it).
int32_t Extend(TGeo2dContourElem& e, double x, double y) {
  TGeo2dContourHead* head = CurrentHead();
  if (!head || head->Last != KigiKontList->Last) return -1;
  const int32_t at = head->Last++;
  e = Geo2dGetRecord(at);
  Geo2dPutRecord(at + 1, Geo2dNodeRecord(x, y));
  return at;
}

// The end node becomes a line element to (x, y); its index, or -1.
int32_t AppendLine(double x, double y) {
  TGeo2dContourElem e;
  const int32_t at = Extend(e, x, y);
  if (at < 0) return at;
  e.Kind = kGeo2dLineElem;
  Geo2dLineByPoints(e.A, e.B, e.C, e.X, e.Y, x, y);
  Geo2dPutRecord(at, e);
  return at;
}

void MakeArc(TGeo2dContourElem& e, double cx, double cy, double r) {
  e.Kind = static_cast<int16_t>(kGeo2dArcElem * SignE5(r));
  e.A = cx;
  e.B = cy;
  e.C = r;
}

}  // namespace

int32_t Geo2dContourGetElemRef(int32_t n) {
  const int32_t slot = SlotOf(n);
  if (!KigiKontRefTable || slot < 0) return 0;
  return *static_cast<int32_t*>(KigiKontRefTable->ItemPtr(slot));
}

void Geo2dContourSetElemRef(int32_t n, int32_t value) {
  const int32_t slot = SlotOf(n);
  if (!KigiKontRefTable || slot < 0) return;
  *static_cast<int32_t*>(KigiKontRefTable->ItemPtr(slot)) = value;
}

void Geo2dContourBegin(int32_t ref, int32_t& number, double x, double y) {
  Geo2dContourSetElemRef(-1, ref);
  number = std::max(KigiKontElemTable->Last + 1, kGeo2dFirstUserNumber);
  const int32_t at = KigiKontList->Last + 1;
  auto* head = static_cast<TGeo2dContourHead*>(Geo2dTableEntry(*KigiKontElemTable, number));
  *head = {{kGeo2dEntryDefined, Geo2dCurrentOwnerKey, Geo2dCurrentLayer, 0}, number, at, at};
  Geo2dPutRecord(at, Geo2dNodeRecord(x, y));
}

void Geo2dContourAddLine(int32_t ref, double x, double y) {
  const int32_t at = AppendLine(x, y);
  if (at < 0) return;
  Geo2dContourSetElemRef(at, ref);
  Geo2dContourSetElemRef(at + 1, 0);
}

void Geo2dContourAddLineToPoint(int32_t ref, double x, double y) {
  const int32_t at = AppendLine(x, y);
  if (at >= 0) Geo2dContourSetElemRef(at + 1, ref);
}

void Geo2dContourAddArc(int32_t ref, double cx, double cy, double r, double xe, double ye) {
  TGeo2dContourElem e;
  const int32_t at = Extend(e, xe, ye);
  if (at < 0) return;
  MakeArc(e, cx, cy, r);
  Geo2dPutRecord(at, e);
  Geo2dContourSetElemRef(at, ref * SignE5(r));
  Geo2dContourSetElemRef(at + 1, 0);
}

void Geo2dContourAddLineBetween(int32_t ref, double x1, double y1, double x2, double y2) {
  TGeo2dContourElem e;
  const int32_t at = Extend(e, x2, y2);
  if (at < 0) return;
  e.Kind = kGeo2dLineElem;
  e.X = x1;
  e.Y = y1;
  if (Geo2dLineThroughPoints(x1, y1, x2, y2)) {
    e.A = Geo2dCoreBlock.RX;
    e.B = Geo2dCoreBlock.RY;
    e.C = Geo2dCoreBlock.RV;
  }
  Geo2dPutRecord(at, e);
  Geo2dContourSetElemRef(at, ref * Geo2dLineSense);
  Geo2dContourRefitLine(at - 1);
}

void Geo2dContourAddArcBetween(int32_t ref, double cx, double cy, double r, double xs, double ys,
                               double xe, double ye) {
  TGeo2dContourElem e;
  const int32_t at = Extend(e, xe, ye);
  if (at < 0) return;
  MakeArc(e, cx, cy, r);
  e.X = xs;
  e.Y = ys;
  Geo2dPutRecord(at, e);
  Geo2dContourSetElemRef(at, ref * SignE5(r));
  Geo2dContourRefitLine(at - 1);
}

void Geo2dContourRefitLine(int32_t n) {
  // Only records of the contour being drawn: the one before its first belongs to another.
  const TGeo2dContourHead* head = CurrentHead();
  if (!head || n < head->First || n >= head->Last) return;
  TGeo2dContourElem e = Geo2dGetRecord(n);
  if (e.Kind != kGeo2dLineElem) return;
  const TGeo2dContourElem next = Geo2dGetRecord(n + 1);
  Geo2dLineByPoints(e.A, e.B, e.C, e.X, e.Y, next.X, next.Y);
  Geo2dPutRecord(n, e);
  const int32_t r = std::abs(Geo2dContourGetElemRef(n));
  Geo2dLineSense = Geo2dContourLineSense(r, e.X, e.Y, next.X, next.Y);
  Geo2dContourSetElemRef(n, r * Geo2dLineSense);
}

int32_t Geo2dContourLineSense(int32_t n, double x1, double y1, double x2, double y2) {
  if (!Geo2dLineThroughPoints(x1, y1, x2, y2) || !KigiLineTable || n < 0 || n > KigiLineTable->Last)
    return -1;
  const auto* e = static_cast<const TGeo2dElementEntry*>(KigiLineTable->ItemPtr(n));
  const auto& b = Geo2dCoreBlock;
  return std::fabs(e->V[0] - b.RX) < 1e-5 && std::fabs(e->V[1] - b.RY) < 1e-5 ? 1 : -1;
}

int32_t Geo2dElemTypeToKind(int32_t type) {
  switch (type) {
    case kGeo2dPoint: return 7;
    case kGeo2dLine: return 8;
    case kGeo2dCircle: return 9;
    case kGeo2dContour: return 10;
    default: return 0;
  }
}

int32_t Geo2dKindToElemType(int32_t kind) {
  switch (kind) {
    case 7: return kGeo2dPoint;
    case 8: return kGeo2dLine;
    case 9: return kGeo2dCircle;
    case 10: return kGeo2dContour;
    default: return 0;
  }
}

}  // namespace kv::cad
