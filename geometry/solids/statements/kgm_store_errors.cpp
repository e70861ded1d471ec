#include "geometry/solids/statements/kgm_store_errors.h"

#include "core/error_byte.h"
#include "errors/kgm.h"

namespace kv {

bool KgmSolidDefined(int32_t solid) { return KgmSolidRoot(solid) > 0 && ErrorByte == 0; }

int32_t KgmStoreError(TKgmStoreStatus status) {
  switch (status) {
    case TKgmStoreStatus::Ok: return 0;
    case TKgmStoreStatus::Full: return err::kgm::StoreFull;
    case TKgmStoreStatus::NumberOutOfRange: return err::kgm::SolidMissing;
  }
  return err::kgm::SolidMissing;
}

}  // namespace kv
