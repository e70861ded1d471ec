/*
 * Keeps a selection and a top row valid against the row count and page size passed in with each
 * call; MovedBy only computes a target, which the caller hands to Select.
 */
#include "planning/common/list_scroll.h"

#include <algorithm>

#include "platform/virtual_keys.h"

namespace kv::planning {

void TListScroll::Fit(int count, int visible) {
  if (Item >= count) Item = count - 1;
  // With 10 rows and 4 shown, Top stays within 0 to 6.
  Top = std::clamp(Top, 0, std::max(0, count - visible));
}

void TListScroll::Select(int index, int count, int visible) {
  Item = index < 0 || index >= count ? -1 : index;
  if (Item < 0) return;
  if (Item < Top) Top = Item;
  if (Item >= Top + visible) Top = Item - visible + 1;
}

int TListScroll::MovedBy(std::uint16_t vk, int count) const {
  switch (vk) {
    case platform::VK_UP: return std::max(0, Item - 1);
    case platform::VK_DOWN: return std::min(count - 1, Item + 1);
    case platform::VK_HOME: return 0;
    case platform::VK_END: return count - 1;
    default: return -2;
  }
}

}  // namespace kv::planning
