#pragma once
// What the technology-curve tests share.
#include <utility>
#include <vector>

#include "geometry/curves/tech_curve.h"

namespace kv::test {

using Entries = std::vector<std::pair<double, int32_t>>;

// Row i's entries as (Param, Value).
inline Entries EntriesOf(const TKTTechCurve& c, int32_t i) {
  Entries out;
  const TPropsRow* row = c.Row(i);
  for (int32_t k = 0; row && k <= row->High; ++k) out.push_back({row->At(k).Param, row->At(k).Value});
  return out;
}

}  // namespace kv::test
