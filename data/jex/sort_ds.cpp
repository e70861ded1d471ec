/*
 * Re-sorts a query's text by cutting it at the first top-level ORDER that has only blanks before
 * its BY, or else by appending the clause.
 */
#include "data/jex/sort_ds.h"

#include "platform/sql_text.h"

namespace kv::jex {

std::string SortedSql(std::string_view sql, std::string_view clause) {
  // An ORDER that is not an ORDER BY is passed over.
  for (size_t p = platform::db::FindTopLevelWord(sql, "ORDER"); p != std::string_view::npos;
       p = platform::db::FindTopLevelWord(sql, "ORDER", p + 5)) {
    const size_t by = platform::db::FindTopLevelWord(sql, "BY", p + 5);
    if (by == std::string_view::npos) break;
    // Only blanks between the two words.
    if (sql.substr(p + 5, by - p - 5).find_first_not_of(" \t\r\n") == std::string_view::npos)
      return std::string(sql.substr(0, p)) + " " + std::string(clause);
  }
  return std::string(sql) + " " + std::string(clause);
}

}  // namespace kv::jex
