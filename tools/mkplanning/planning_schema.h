#pragma once
// The process-planning schema (planning/metadata/schema/planning.sql) as the tool carries it,
// so that an installed tool needs no source tree.
#include <string_view>

namespace kv::tools {

std::string_view PlanningSchema();

}  // namespace kv::tools
