/*
 * Translates the solid store's answers into the error numbers of the language, so that builders
 * need not know the store's status values.
 */
#include "geometry/solids/statements/kgm_store_errors.h"

#include "core/error_byte.h"
#include "errors/kgm.h"
#include "geometry/solids/kgm_module.h"

namespace kv {

bool KgmSolidDefined(int32_t solid) { return KgmSolidRoot(solid) > 0 && ErrorByte == 0; }

int32_t KgmStoreError(TKgmStoreStatus status) {
  switch (status) {
    case TKgmStoreStatus::Ok: return 0;
    case TKgmStoreStatus::Full: return err::kgm::StoreFull;
    case TKgmStoreStatus::NumberOutOfRange: return err::kgm::SolidMissing;
  }
  // Reached only by a value outside the enumeration.
  return err::kgm::SolidMissing;
}

bool KgmBuildFits(int32_t shells, int64_t vertices, int64_t edges, int64_t triangles, int64_t planes) {
  const int32_t error = KgmStoreError(KgmCheckShellSpace(shells, vertices, edges, triangles, planes));
  // Set only on failure, so a fit does not clear an error already pending.
  if (error != 0) KgmPendingError = error;
  return error == 0;
}

}  // namespace kv
