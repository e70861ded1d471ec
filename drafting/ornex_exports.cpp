/*
 * Looks the name up in a constant table; a null name is taken as the empty one instead of being
 * read.
 */
#include "drafting/ornex_exports.h"

#include <string_view>

namespace {

struct TSubSystem {
  std::string_view Name;
  int32_t Running = 0;
};
constexpr TSubSystem kSubSystems[20] = {};

}  // namespace

extern "C" int32_t GetSubSysIsRun(const char* name) {
  const std::string_view wanted = name ? name : "";
  for (const TSubSystem& s : kSubSystems)
    if (s.Name == wanted) return s.Running;
  return 1;
}
