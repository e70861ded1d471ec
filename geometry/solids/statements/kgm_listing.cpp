/*
 * Writes the triangulation listing of one solid to a text file named by the statement's string
 * operand.
 */
#include "geometry/solids/statements/kgm_listing.h"

#include <cmath>
#include <string>

#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/solid_listing.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "runtime/io/text_file.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {

void KgmExpStatement(int32_t p, int32_t c) {
  constexpr int16_t kSolidTag = 121;
  const bool isString = p + 2 <= c && BusCellIsString(p + 2);
  // The string is taken before the operand kinds are judged, so it is also taken when the solid
  // operand is refused.
  const std::string name = isString ? TakeStringAt(p + 2) : std::string();
  if (p + 1 > c || OperandBus.Cells[p + 1].Tag != kSolidTag || !isString) {
    KgmPendingError = 2;
    return;
  }
  const double v = OperandBus.Cells[p + 1].Number();
  const double n = std::isfinite(v) ? std::trunc(v) : 0;
  const int32_t solid = n > 2e9 ? 2000000000 : n < -2e9 ? -2000000000 : static_cast<int32_t>(n);
  IoErrorPending = false;
  TTextFile file;
  if (!file.Rewrite(name)) {
    KgmPendingError = 6;
    return;
  }
  if (!KgmSolidDefined(solid)) {
    file.Close();
    KgmPendingError = 3;
    return;
  }
  const bool written = file.Write(KgmSolidListing(KgmSolidRoot(solid)));
  // Close stands first in the condition so that it runs even after a failed write.
  if (!file.Close() || !written) KgmPendingError = 6;
}

}  // namespace kv
