#pragma once
// SHOWDATA: the current channel in a grid on the console, browsed, edited or picked from.
#include <optional>

#include "data/kdb/kdb_statement.h"

namespace kv::kdb {

// Reads the operands from st.Pos and runs the grid. The result for BASERES (0 or the record
// number) when the statement got so far; nothing when it ended before showing a grid that
// returns one.
std::optional<double> KdbShowDataStatement(TKdbStatement& st, TKdbAccess& access);

}  // namespace kv::kdb
