#pragma once
// The selection the editor and the programs share: the active set (a SETS set of record
// addresses, page then offset, 0 = none) with how it is drawn, the four attribute filters
// (record code, line type, colour, layer) of the searches, the editor's element locks, and
// the edits of a whole layer of the current segment.
#include <cstdint>
#include <vector>

#include "graphicsdb/search/dog_find_element.h"

namespace kv {

struct TDogSelection {
  int32_t ActiveSet = 0;
  int32_t Colour = 0, XorFlag = 0;
  uint8_t Points = 0;
  TDogFindFilters Filters;
  uint8_t LockTable[4 + 20 * 48] = {};
  TDogAddress LockShown{0, 0};
};
extern TDogSelection DogSelection;

// The addresses a set of address pairs holds (none without the set), and one appended to it
// (the set made with 10-byte cells when missing).
std::vector<TDogAddress> DogSetAddresses(int32_t id);
void DogSetAppend(int32_t id, TDogAddress a);

// Fills the hooks of the walks and the searches.
void InstallActiveSet();

void DogResetActiveSet();
// A type filter holding the hatch definition holds its generated lines too.
void DogSetFilters(const uint8_t* type, const uint8_t* line, const uint8_t* colour, const uint8_t* layer);

// Layer edits of the current segment, each an undo step of the editor.
void DogClearLayer(uint8_t layer);
void DogChangeLayerColor(uint8_t layer, uint8_t colour);
void DogChangeLayerLine(uint8_t layer, uint8_t lineType);
void DogAddAllLayers(uint8_t layer);

}  // namespace kv
