#pragma once
// The process-planning schema (planning/metadata/schema/planning.sql) and the rights the
// database holds (server_rights.sql, run after it) as the tool carries them, so that an
// installed tool needs no source tree.
#include <string_view>

namespace kv::tools {

std::string_view PlanningSchema();
std::string_view ServerRightsSchema();

}  // namespace kv::tools
