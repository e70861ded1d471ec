/*
 * Passes a list of names to a SETS set and turns a false result from data::NamesToSet into a
 * TDbError.
 */
#include "data/kbde/kbde_sets.h"

#include "data/common/statement_results.h"
#include "platform/codepage.h"
#include "platform/database.h"

namespace kv::kbde {

void KbdeNamesToSet(int32_t setId, const std::vector<std::string>& names) {
  if (!data::NamesToSet(setId, names))
    throw platform::db::TDbError(platform::FromUtf8("Множество не заполнено: модуль SETS не запущен или множество полно"));
}

}  // namespace kv::kbde
