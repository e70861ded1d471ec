#include "planning/metadata/rights.h"

namespace kv::planning {

std::string RightsKey(std::initializer_list<std::string_view> codes) {
  std::string key;
  for (std::string_view c : codes) {
    key += '\x01';
    key += c;
  }
  return key;
}

}  // namespace kv::planning
