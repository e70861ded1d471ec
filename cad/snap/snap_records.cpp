/*
 * Supplies snapping with element geometry through a table of reader functions, which starts with
 * the graphics base's exports and can be changed through the reference from SnapRecords().
 * Contours reach the same TSnapKontElem form from two sources: base records have their 6-byte
 * reals decoded, while entries of the editor's table are taken over as they are.
 */
#include "cad/snap/snap_records.h"

#include <cstdlib>

#include "cad/base/geo2d_tables.h"
#include "graphicsdb/format/dog_exports.h"

namespace kv::cad {

namespace {

std::vector<TSnapKontElem> BaseKont(int32_t page, int32_t offset) {
  kontElems elements = nullptr;
  getKont(&elements, page, offset);
  std::vector<TSnapKontElem> out;
  const int32_t n = DynArrayLength(elements);
  const auto* records = static_cast<const TDogContourElement*>(elements);
  for (int32_t i = 0; i < n; ++i) out.push_back(SnapKontElem(records[i]));
  // The array filled by getKont is released here, after its elements have been converted into out.
  DynArrayFree(elements);
  return out;
}

TSnapRecords BaseRecords() {
  TSnapRecords r;
  r.ElemCode = getElemCode;
  r.Cut = getCut;
  r.Circle = getCircle;
  r.Arc = getArc;
  r.Box = getBox;
  r.Kont = BaseKont;
  return r;
}

TSnapRecords gRecords = BaseRecords();

}  // namespace

TSnapRecords& SnapRecords() { return gRecords; }
void SnapUseBaseRecords() { gRecords = BaseRecords(); }

TSnapKontElem SnapKontElem(const TDogContourElement& r) {
  TSnapKontElem e;
  e.Kind = std::abs(r.Kind);
  e.X = Real48Decode(r.X);
  e.Y = Real48Decode(r.Y);
  e.A = Real48Decode(r.A);
  e.B = Real48Decode(r.B);
  e.C = Real48Decode(r.C);
  return e;
}

std::vector<TSnapKontElem> SnapTableKont(int32_t n) {
  std::vector<TSnapKontElem> out;
  if (!KigiKontElemTable || !KigiKontList) return out;
  const auto* k = static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, n));
  // An undefined contour or an invalid record range gives an empty list, like missing tables.
  if (!k || !Geo2dValidRange(k->First, k->Last)) return out;
  Geo2dForRecords(k->First, k->Last, [&out](int32_t, const TGeo2dContourElem& e) {
    out.push_back({std::abs(e.Kind), e.X, e.Y, e.A, e.B, e.C});
  });
  return out;
}

}  // namespace kv::cad
