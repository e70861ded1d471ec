/*
 * Keeps the named constants of a program in one sorted table: the same folding to upper case and
 * 80 characters is applied when a name is added and when it is looked up, so both must go through
 * Key.
 */
#include "shell/toolkit/shell_constants.h"

#include "core/string_helpers.h"

namespace kv {
namespace {

TShortStr<80> Key(std::string_view name) { return TShortStr<80>(StrUpper(name.substr(0, 80))); }

}  // namespace

// The name opens the item and is the sort key, which lets Find search with a bare short string.
TShConst::TShConst() : TDMASort(sizeof(TShConstItem), 10, 10, sizeof(TShortStr<80>), 0) {}

std::int32_t TShConst::Add(std::string_view name, Real48 value) {
  TShConstItem item{};
  item.Name = Key(name);
  item.Value = value;
  return TDMASort::Add(&item);
}

double TShConst::Find(std::string_view name, std::int32_t& status) const {
  const TShortStr<80> key = Key(name);
  std::int32_t index = 0;
  if (!TDMASort::Find(&key, index)) {
    status = -1;
    return 0;
  }
  status = 0;
  return Real48Decode(static_cast<const TShConstItem*>(static_cast<const void*>(Item(index)))->Value);
}

}  // namespace kv
