#pragma once
// TShConst: the SHELL module's symbolic constants (event codes, states, the program's own from
// CONST) in one table sorted by name.
//
//   item, 96 bytes:  +0  name, Short string of up to 80 characters, upper case (the key, 81 bytes)
//                    +81 value, 6-byte real
//                    +87 unused
#include <cstdint>
#include <string_view>

#include "core/dma_sort.h"
#include "core/real48.h"
#include "core/short_string.h"

namespace kv {

#pragma pack(push, 1)
struct TShConstItem {
  TShortStr<80> Name;
  Real48 Value;
  std::uint8_t Unused[9];
};
#pragma pack(pop)
static_assert(sizeof(TShConstItem) == 96);

class TShConst : public TDMASort {
 public:
  TShConst();
  // Upper-cased and cut to 80 characters; an equal name is replaced. Returns the item's index.
  std::int32_t Add(std::string_view name, Real48 value);
  // Status 0 and the value, or status -1 and 0.
  double Find(std::string_view name, std::int32_t& status) const;
};

}  // namespace kv
