/*
 * Reads the operands of TOLPROC in any order and passes the value to the absolute or the relative
 * tolerance.
 */
#include "geometry/solids/statements/kgm_tolproc.h"

#include <optional>

#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/statements/kgm_sol.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {
constexpr int16_t kWordM = 8, kWordOff = 41;
}

void KgmTolprocStatement(int32_t p, int32_t c) {
  // Stays empty when no number is given, and the setter receives it that way. Of several numbers
  // the last one counts.
  std::optional<double> value;
  bool off = false;
  for (int32_t i = p + 1; i <= c; ++i) {
    const TOperandCell& cell = OperandBus.Cells[i];
    if (cell.Tag == kWordM || cell.Tag == tag::Number || cell.Tag >= tag::LastErrorNumber) {
      value = cell.Number();
    } else if (cell.Tag == kWordOff) {
      off = true;
    } else {
      // Returns before either setter is called, so a bad operand leaves the tolerance unchanged.
      KgmPendingError = 2;
      return;
    }
  }
  if (off) KgmSetAbsoluteTolerance(value);
  else KgmSetRelativeTolerance(value);
}

}  // namespace kv
