/*
 * Carries out two statements on solids from their operand cells, where p is the statement's word
 * and c the last operand. Each checks its operands first and, on a bad one, sets the pending error
 * and returns with nothing stored: 2 for missing or wrong words, 3 for unusable numbers or
 * undefined objects. The crossing statement gathers points from a line or a grid into one list,
 * stores them as numbered GM3 points and puts their count into a variable. The interior statement
 * replaces its own word with 1 or 0.
 */
#include "geometry/solids/statements/kgm_crossings.h"

#include <cmath>
#include <vector>

#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_matrices.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/gm3_records.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/line_crossings.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

constexpr int16_t kCrossSolidTag = 121, kCrossLineTag = 171, kCrossPlaneSystemTag = 151, kCrossPointTag = 157,
                  kCrossSeparatorTag = 85;

// Cuts towards zero and keeps the cast within range: 2.9 gives 2 and 3e9 gives 2000000000. A
// non-finite number gives 0, which the callers' tests for positive numbers then refuse.
int32_t CrossTruncated(int32_t i) {
  const double v = std::trunc(OperandBus.Cells[i].Number());
  if (!std::isfinite(v)) return 0;
  return std::fabs(v) < 2e9 ? static_cast<int32_t>(v) : (v < 0 ? -2000000000 : 2000000000);
}

bool CrossIsNumber(int32_t i) {
  const int16_t t = OperandBus.Cells[i].Tag;
  return t == tag::Number || tag::IsNumberVariable(t);
}

}  // namespace

void KgmCrossPointsStatement(int32_t p, int32_t c) {
  // The count of cells is tested first so that no cell past c is read. The second operand must be
  // a variable because it receives the result.
  if (p + 2 > c || !CrossIsNumber(p + 1) || CrossTruncated(p + 1) <= 0 || !tag::IsNumberVariable(OperandBus.Cells[p + 2].Tag)) {
    KgmPendingError = 3;
    return;
  }
  // The program's translator ends a statement at ";", so the solid may follow the variable
  // after a plain comma; the operands after it move up by one.
  const int32_t variable = p + 2, first = CrossTruncated(p + 1);
  const bool separated = !(p + 3 <= c && OperandBus.Cells[p + 3].Tag == kCrossSolidTag);
  // Stepping back one cell lets the offsets p + 4 and up serve both forms: a solid at the old p +
  // 3 is now at p + 4. The variable's position and the first number are taken before this, as p no
  // longer marks the statement's word.
  if (!separated) --p;
  if (p + 5 > c) {
    KgmPendingError = 2;
    return;
  }
  if ((separated && OperandBus.Cells[p + 3].Tag != kCrossSeparatorTag) || OperandBus.Cells[p + 4].Tag != kCrossSolidTag ||
      (OperandBus.Cells[p + 5].Tag != kCrossLineTag && OperandBus.Cells[p + 5].Tag != kCrossPlaneSystemTag)) {
    KgmPendingError = 2;
    return;
  }
  const int32_t solid = CrossTruncated(p + 4), object = CrossTruncated(p + 5);
  if (solid <= 0 || object <= 0 || !KgmSolidDefined(solid)) {
    KgmPendingError = 3;
    return;
  }
  const int32_t root = KgmSolidRoot(solid);
  std::vector<TKgmVertex> points;
  if (OperandBus.Cells[p + 5].Tag == kCrossLineTag) {
    TGm3Line line{};
    if (!Gm3ReadLine(object, line)) {
      KgmPendingError = 3;
      return;
    }
    KgmLineCrossPoints(root, line.P, line.D, points);
  } else {
    // A plane system needs its two grid steps as well, in the cells after it.
    if (p + 7 > c || !CrossIsNumber(p + 6) || !CrossIsNumber(p + 7) || !Gm3ObjectExists(gm3kind::PlaneSystem, object)) {
      KgmPendingError = 3;
      return;
    }
    TMat4 frame{};
    Gm3ObjectMatrix(object, frame, true);
    KgmGridCrossPoints(root, frame, OperandBus.Cells[p + 6].Number(), OperandBus.Cells[p + 7].Number(), points);
  }
  int32_t count = 0;
  for (const TKgmVertex& q : points) {
    const int64_t number = static_cast<int64_t>(first) + count;
    // Point numbers end at 65535, and the rest of the crossings are dropped: starting at 65534
    // with five crossings stores two. The test also keeps the 16-bit cast below from wrapping.
    if (number > 65535) break;
    const double xyz[3] = {q.X, q.Y, q.Z};
    Gm3PutObject(gm3kind::Point, static_cast<uint16_t>(number), xyz);
    ++count;
  }
  // Reports the points stored, not the crossings found; with no crossing the variable becomes 0.
  QelNumberPut(OperandBus.Cells[variable].Tag, count);
}

void KgmInteriorStatement(int32_t p, int32_t c, bool& resultKept) {
  if (p + 1 > c || OperandBus.Cells[p + 1].Tag != kCrossSolidTag) {
    KgmPendingError = 2;
    return;
  }
  const int32_t solid = CrossTruncated(p + 1);
  if (p + 2 > c || OperandBus.Cells[p + 2].Tag != kCrossPointTag || solid <= 0 || CrossTruncated(p + 2) <= 0 ||
      !KgmSolidDefined(solid)) {
    KgmPendingError = 3;
    return;
  }
  TGm3Vec3 v;
  if (!Gm3ReadPoint(CrossTruncated(p + 2), v)) {
    KgmPendingError = 3;
    return;
  }
  const double at[3] = {v.x, v.y, v.z};
  const bool inside = KgmPointInSolid(KgmSolidRoot(solid), at);
  // Both operands have been read by now, so the word's cell can take the answer. Ending the
  // arguments one past their base leaves this cell as the single value, and resultKept is set on
  // this path alone.
  TOperandCell& cell = OperandBus.Cells[p];
  cell.Tag = tag::Number;
  cell.SetNumber(inside ? 1.0 : 0.0);
  OperandBus.SetArgEnd(OperandBus.ArgBase() + 1);
  resultKept = true;
}

}  // namespace kv
