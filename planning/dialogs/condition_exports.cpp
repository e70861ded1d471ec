#include "planning/common/export_convention.h"
#include "planning/dialogs/condition.h"
#include "planning/dialogs/dialogs_exports.h"

using namespace kv::planning;

KV_EXPORT int32_t CheckCondition(const char* condition) {
  // Every failure is a condition that does not hold; the caller sees nothing else.
  try {
    return condition && ConditionHolds(condition) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}
