#include "planning/common/export_convention.h"

#include <array>

namespace kv::planning {

namespace {
// The texts handed out last; an export hands out at most two at a time.
std::array<std::string, 16> outTexts;
size_t nextOut = 0;
}  // namespace

void SetOutText(char** out, std::string text) {
  if (!out) return;
  std::string& held = outTexts[nextOut];
  nextOut = (nextOut + 1) % outTexts.size();
  held = std::move(text);
  *out = held.data();
}

}  // namespace kv::planning
