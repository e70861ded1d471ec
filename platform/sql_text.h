#pragma once
// Reading SQL text without parsing it whole: words at the top level (outside quoted texts,
// quoted names, comments and brackets) and the one table a simple SELECT reads.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::platform::db {

// The position of the first top-level occurrence of `word` (a whole word, letter case ignored)
// at or after `from`; npos when there is none.
size_t FindTopLevelWord(std::string_view sql, std::string_view word, size_t from = 0);

// The table a SELECT reads when it reads exactly one (no join, no second table, no grouping,
// DISTINCT or UNION): its name without quotes; empty otherwise.
std::string QueryBaseTable(std::string_view sql);

}  // namespace kv::platform::db
