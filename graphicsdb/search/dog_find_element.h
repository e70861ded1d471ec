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

}  // namespace kv
