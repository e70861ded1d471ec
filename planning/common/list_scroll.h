#pragma once
// The selected row and the top row of a list that shows so many rows at a time, kept inside the
// list's rows as they change; shared by the owner-drawn lists of the family's windows.
#include <cstdint>

namespace kv::planning {

struct TListScroll {
  int Item = -1;  // the selected row, -1 for none
  int Top = 0;    // the first row shown

  // The rows changed to `count`: the selection and the top row kept inside them.
  void Fit(int count, int visible);
  // Selects `index` (nothing when it is no row) and scrolls it into view.
  void Select(int index, int count, int visible);
  // The row an arrow, Home or End key moves the selection to; -2 for any other key.
  int MovedBy(std::uint16_t vk, int count) const;
};

}  // namespace kv::planning
