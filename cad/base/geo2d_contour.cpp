/*
 * Reads operand contours from the element store and collects new ones in a work list. Start comes
 * before the adds, because each added line or arc begins where the last one ended. Write comes
 * last and closes the elements with an end node.
 */
#include "cad/base/geo2d_contour.h"

#include <cstdlib>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_primitives.h"

namespace kv::cad {

bool Geo2dContourOf(int k, Geo2dContourRef& c) {
  const int32_t* kk = Geo2dCoreBlock.K[k];
  c.Number = kk[0];
  c.First = kk[1];
  c.Last = kk[2];
  return Geo2dValidRange(c.First, c.Last) || Geo2dFail(kGeo2dInvalid);
}

bool Geo2dNumberedElement(int kind, int16_t wrongKind, TGeo2dContourElem& r) {
  const int32_t n = Geo2dCoreBlock.N[0];
  Geo2dContourRef c;
  if (!Geo2dContourOf(0, c)) return false;
  // The last record only ends the contour: records 10 to 13 allow n from 1 to 3.
  if (n <= 0 || n > c.Elements()) return Geo2dFail(kGeo2dBeyondContour);
  r = c.Element(n);
  return std::abs(r.Kind) == kind || Geo2dFail(wrongKind);
}

void Geo2dWorkList::Start(double x, double y) {
  Elems.clear();
  EndX = x;
  EndY = y;
}

bool Geo2dWorkList::AddLine(double x, double y) {
  TGeo2dContourElem e = Geo2dNodeRecord(EndX, EndY);
  if (!Geo2dLineElement(e, x, y)) return false;
  Add(e, x, y);
  return true;
}

void Geo2dWorkList::AddArc(double cx, double cy, double r, double x, double y) {
  Add(Geo2dArcRecord(EndX, EndY, cx, cy, r), x, y);
}

void Geo2dWorkList::Add(const TGeo2dContourElem& e, double x, double y) {
  // Only the immediately preceding element is compared, so a repeat further back stays separate.
  if (Elems.empty() || !Geo2dSameElement(Elems.back(), e)) Elems.push_back(e);
  EndX = x;
  EndY = y;
}

void Geo2dWorkList::Write() const {
  if (!Elems.empty()) KigiKontList->WriteNext(Elems.data(), static_cast<int32_t>(Elems.size()));
  Geo2dAppendRecord(Geo2dNodeRecord(EndX, EndY));
}

}  // namespace kv::cad
