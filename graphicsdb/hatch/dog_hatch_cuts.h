#pragma once
// The cut records (34) of seed hatches: derived lines, thrown away and generated again from
// their hatch. Every run that deletes cuts is one editor undo step: the automatic undo is
// off for its duration and the step is opened once.
#include <cstdint>

namespace kv {

struct TDogHatchCutState {
  int32_t CurrentHatch = 0;  // hatches handled by the running GenAllHatch
  uint8_t Messages = 0;      // GenAllHatch lets window messages in before each record
};
extern TDogHatchCutState DogHatchCuts;

// The cuts of the hatch at the address, from the first to the first record that is not one;
// with `truncate`, two or more cuts that end the base give their space back (the end marker
// goes where the first was and the pages behind it are dropped). The position goes back to
// the hatch.
void DogDeleteHatchCutsAt(int32_t page, int32_t offset, bool truncate);

// Every cut of a visible layer in the current segment; true when one was deleted.
bool HCutsKillAll();
// Erases the hatch's cut lines on the screen; the records stay.
void HCutsHide(int32_t page, int32_t offset);
// The cuts of the hatch at the address and of every hatch behind it become fillers.
void HCutsTrunc(int32_t page, int32_t offset);
// The cuts of every visible hatch of the current segment generated again.
void GenAllHatch();
// The same from the hatch at the address to the segment's end.
void GenHatchFromAdr(int32_t page, int32_t offset);

}  // namespace kv
