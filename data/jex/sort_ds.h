#pragma once
// The SQL text of a query re-sorted by one clause.
#include <string>
#include <string_view>

namespace kv::jex {

// `sql` with its top-level ORDER BY (whole words, outside quotes, comments and brackets) and
// all after it replaced by " " + clause; without one, the clause is appended after a blank.
std::string SortedSql(std::string_view sql, std::string_view clause);

}  // namespace kv::jex
