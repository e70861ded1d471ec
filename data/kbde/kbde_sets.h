#pragma once
// Lists of names into program sets of the SETS module.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::kbde {

// Empties set `setId` (or declares it with 10-byte elements) and appends each text as a
// string element. Throws TDbError when the SETS module is not running or the set is full.
void KbdeNamesToSet(int32_t setId, const std::vector<std::string>& names);

}  // namespace kv::kbde
