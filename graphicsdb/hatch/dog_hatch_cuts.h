#pragma once
// The cut records (34) of seed hatches: derived lines, thrown away and generated again from
// their hatch. Every run that deletes cuts is one editor undo step: the automatic undo is
// off for its duration and the step is opened once.
#include <cstdint>
#include <unordered_set>

#include "graphicsdb/format/dog_records.h"

namespace kv {

struct TDogHatchCutState {
  int32_t CurrentHatch = 0;  // hatches handled by the running GenAllHatch
  uint8_t Messages = 0;      // GenAllHatch lets window messages in before each record
};
extern TDogHatchCutState DogHatchCuts;

// What GenAllHatch knows while it runs, so that a hatch costs no walk of the whole segment:
// the hatches that may have cuts (those whose cuts outlived the deletion at its start, their
// layer hidden, and those generated since), and where the segment ends now that every cut goes
// behind it.
struct TDogHatchRun {
  bool Active = false;
  std::unordered_set<uint64_t> Owners;
  TDogAddress End{-1, 0};
  static uint64_t Key(int32_t page, int32_t offset) {
    return static_cast<uint64_t>(static_cast<uint32_t>(page)) << 32 | static_cast<uint32_t>(offset);
  }
  // False: the hatch may have cuts, look for them.
  bool HasNoCuts(int32_t page, int32_t offset) const { return Active && !Owners.count(Key(page, offset)); }
};
extern TDogHatchRun DogHatchRun;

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
