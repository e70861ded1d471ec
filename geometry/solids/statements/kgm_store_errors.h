#pragma once
// What the statements ask of the solid store in the language's terms.
#include <cstdint>

#include "geometry/solids/model/solid_store.h"

namespace kv {

// A solid of that number exists and no run-time error is pending.
bool KgmSolidDefined(int32_t solid);
// The module's error for a status of the store (0 for Ok): StoreFull for a build that does
// not fit the 16-bit shell numbers, SolidMissing (3) for a solid number out of range.
int32_t KgmStoreError(TKgmStoreStatus status);
// Whether a build of `shells` shells, the largest with these item counts, fits the store; when
// it does not, the statement's pending error is StoreFull and the builder stores nothing.
bool KgmBuildFits(int32_t shells, int64_t vertices, int64_t edges, int64_t triangles, int64_t planes);

}  // namespace kv
