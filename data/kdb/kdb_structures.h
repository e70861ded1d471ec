#pragma once
// The structure forms of the KDB record statements (internal to the module's files).
#include <cstdint>
#include <vector>

#include "data/kdb/kdb_statement.h"

namespace kv {
struct TStructDesc;
}

namespace kv::kdb {

// "STRUCT s [STRUCT e]" or "s STRUCT e" at the read position; false when the operands are
// of another form (nothing is read then).
bool KdbStructureOperands(TKdbStatement& st, int32_t& structId, int32_t& element);
// The structure, or nullptr with error 41 (none) or 42 (element below 1).
TStructDesc* KdbStructure(int32_t structId, int32_t element);
// The current record into the element; fields without a value or of another kind are
// zero-filled.
void KdbRecordToStructure(TKdbAccess& a, int32_t structId, int32_t element, const TStructDesc& d);
// The values of the element for the fields of the current channel that have a structure
// field of the same name and kind.
std::vector<TKdbAccess::TWrite> KdbStructureToValues(TKdbAccess& a, int32_t structId, int32_t element,
                                                     const TStructDesc& d);

}  // namespace kv::kdb
