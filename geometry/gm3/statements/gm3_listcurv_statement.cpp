// LISTCURV L v: the count of curve list L into variable v. LISTCURV L i CC n / K n: curve i of
// the list as stored curve n (a 3-D list) or as a contour value (a plane-system list).
#include "core/error_byte.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_curve_lists.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "runtime/vm/variables.h"
#include "errors/gm3.h"

namespace kv {

namespace {

namespace e = err::gm3;
constexpr int kListMissing = e::CurveListMissing, kContoursNeedK = e::ContourListWithoutK,
              kCurvesNeedCc = e::CurveListWithoutCc;
constexpr int kItemOutside = 78;  // shares its number with M's lower bound
constexpr int kCountNotNumber = e::NotVariable;
constexpr int16_t kContourCellTag = 12, kContourValueTag = 99, kContourEndTag = 92;

int32_t ListEntryAt(int32_t number) {
  int32_t v = 0;
  Gm3GetObject(gm3kind::ListEntry, static_cast<uint16_t>(number), &v);
  return v;
}

// The contour value first .. last for the interpreter, in cells 1 to 5 of the bus.
void ListReturnContour(double number, int32_t first, int32_t last) {
  TOperandCell* cells = OperandBus.Cells;
  const struct {
    int16_t Tag;
    double Value;
  } out[5] = {{kContourCellTag, number}, {kContourValueTag, static_cast<double>(first)},
              {kContourValueTag, static_cast<double>(last)}, {kContourValueTag, 12}, {kContourEndTag, 0}};
  for (int k = 0; k < 5; ++k) {
    cells[1 + k].SetNumber(out[k].Value);
    cells[1 + k].Tag = out[k].Tag;
    OperandBus.BusAddress[1 + k] = nullptr;
    OperandBus.BusElementType[1 + k] = 0;
  }
  cells[0].Tag = 1;
  OperandBus.SetArgEnd(5);
  Gm3.ResultKept = true;
}

}  // namespace

void Gm3ListCurv() {
  const TStatementArgs& a = Gm3.Args;
  const int w = a.Word;
  int32_t list = 0;
  TGm3IndexEntry record{};
  if (!a.IsNumberAt(w + 1) || !Gm3ObjectNumber(a.NumberAt(w + 1), kGm3CurveListCount, list) ||
      !Gm3GetObjectDefined(gm3kind::ListIndex, static_cast<uint16_t>(list), &record)) {
    ErrorByte = kListMissing;
    return;
  }
  const int32_t count = ListEntryAt(record.Number);
  if (!a.IsNumberAt(w + 2)) {
    ErrorByte = kCountNotNumber;
    return;
  }
  if (a.Count == w + 2) {
    if (!a.IsNumberVariableAt(w + 2) || a.TagAt(w + 2) < gm3word::FirstVariable) {
      ErrorByte = kCountNotNumber;
      return;
    }
    QelStoreNumber(a.TagAt(w + 2), OperandBus.BusAddress[w + 2], OperandBus.BusElementType[w + 2], count);
    return;
  }
  int32_t item = 0;
  if (!Gm3ObjectNumber(a.NumberAt(w + 2), count, item)) {
    ErrorByte = kItemOutside;
    return;
  }
  const int16_t target = a.TagAt(w + 3);
  const bool contour = target == kContourCellTag, curve = target == gm3word::CC;
  if (record.State == kGm3ListSpatial && !curve) {
    ErrorByte = kCurvesNeedCc;
    return;
  }
  if (record.State == kGm3ListContours && !contour) {
    ErrorByte = kContoursNeedK;
    return;
  }
  const int32_t first = ListEntryAt(record.Number + item), past = ListEntryAt(record.Number + item + 1);
  const double number = a.NumberAt(w + 3);
  if (curve) {
    int32_t n = 0;
    if (!Gm3ObjectNumber(number, 65535, n)) {
      ErrorByte = e::CurveNumberNotPositive;
      return;
    }
    TGm3CurveHeader header{};
    Gm3NewCurveHeader(static_cast<uint16_t>(n), header);
    header.First = first;
    header.Last = past - 1;
    Gm3PutCurve(static_cast<uint16_t>(n), header, 2);
    return;
  }
  if (contour) ListReturnContour(Gm3RoundedAt(w + 3), first, past - 1);
}

}  // namespace kv
