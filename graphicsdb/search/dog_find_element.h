#pragma once
// The element search: which drawn element of the current segment lies under the pick
// position, within the tolerance, with the nearest point on it and the model around it; the
// hatching that uses a found boundary element.
#include <cstdint>

#include "graphicsdb/search/dog_find_state.h"

namespace kv {

// The attribute filters a search may apply (type, colour, line type, layer). Until the
// selection filters exist they let everything through.
struct TDogFindFilters {
  TDogCodeSet Type = TDogCodeSet::All(), Colour = TDogCodeSet::All(), Line = TDogCodeSet::All(),
              Layer = TDogCodeSet::All();
};
using TDogFindFiltersHook = const TDogFindFilters& (*)();
extern TDogFindFiltersHook DogFindFilters;

// The current record measured against the pick position as the element search measures it;
// the position stays on it.
void FindTestRecord(uint8_t code, const TDogFindFilters& filters);

// On true `distance` is the element's distance and the pick position the nearest point on it.
bool DogFindElement(double& distance, bool applyFilters);
bool DogFindStrokes(int32_t& count);

// The table cell under the pick position among the visible tables: its table number, column
// and row (from 1), and the cell text that fills it: the cell's own (flag 0) or, for a cell
// without one, that of the nearest cell above with a non-zero text id (flag 1). The text id
// is the uint16 that GTABLOUT leaves and GETDATA and PUTDATA carry.
struct TDogTableCellHit {
  int32_t Table = 0, Column = 0, Row = 0, Flag = 1, TextId = 0;
  int32_t Page = -1, Offset = -1;  // the cell text record taken
};
bool DogFindTableCell(TDogTableCellHit& hit);

}  // namespace kv
