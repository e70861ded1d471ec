#pragma once
// The pick index of the current segment: the records a pick may concern in walk order, each
// with the box round everything a pick tests of it (what its kind's InBox asks about, and the
// text box of a text or dimension), in a packed R-tree. A pick then stands only on the
// records whose box meets the search box, and on those whose box cannot be told, in the order
// the walk meets them, so it finds what the walk finds. The model brackets and hatches the
// element search notes on its way are kept beside them: the model open around each record,
// every hatch with its place in the walk.
//
// The index lives in memory only. It is made on the first pick of a segment and made again
// when the store reports a change (a page written, a base opened, closed or cut: Dog.Changes),
// the font table changes, or another segment or base is picked in; while the work page holds
// changes not yet written (Dirty), picks walk.
#include <cstdint>
#include <string>
#include <vector>

#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

// False: every pick walks the whole segment, and so does the hatch generator for every hatch
// (the tests compare both ways).
extern bool DogPickIndexOn;

struct TDogPickModel {
  uint32_t Id;
  std::string Name;
};

// A record met in the walk; Model indexes the models (-1: outside every model bracket).
struct TDogPickRecord {
  uint32_t Seq;  // place in the walk
  TDogAddress At;
  int32_t Model;
};

struct TDogPickList {
  std::vector<TDogPickRecord> Records;  // the records to stand on, in walk order
  std::vector<TDogPickRecord> Hatches;  // every hatch of the segment, in walk order
  std::vector<TDogPickModel> Models;
  TDogAddress End{-1, 0};  // the segment's end marker
  int32_t EndModel = -1;   // the model open at the end
};

// After FindStartSegmentWalk and FindPrepareZone: what a pick in the search box stands on;
// null when the pick must walk.
const TDogPickList* DogPickCandidates();

// The same for a search that the walk ends at the first record past `last` (FindRangeR): the
// records up to there, End the record the walk stops on. While the index is held, this answers
// from the index made when the hold began.
const TDogPickList* DogPickCandidatesUpTo(const TDogAddress& last);

// A run that only appends records behind the segment's end and changes records of kinds its
// searches up to an address never ask about (the hatch generator: cuts behind the end, the
// hatches' success bytes) holds the index for those searches instead of having it made again
// after every page it writes. Released, the next pick makes it again. Stale: the held index is
// made again at its next search (the run changed more than that).
void DogPickIndexHold(bool on);
void DogPickIndexHeldStale();

// The records a pick in the search box may concern, each made the current record in walk
// order and handed to fn with its code (fn may move the position, and stops the walk by
// returning false); the position is on the segment's end marker afterwards, as after the
// walk. Only for work that does nothing with a record outside the search box.
template <typename Fn>
void FindEachCandidate(Fn fn) {
  if (const TDogPickList* list = DogPickCandidates()) {
    for (const TDogPickRecord& r : list->Records)
      if (DogSetPointer(r.At.Page, r.At.Offset) && !fn(DogCode())) return;
    DogSetPointer(list->End.Page, list->End.Offset);
    return;
  }
  for (;;) {
    const uint8_t code = DogStep();
    if (code == kDogEnd) break;
    const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
    if (!fn(code)) return;
    if (Dog.CurrentPage != page || Dog.Offset != offset) DogSetPointer(page, offset);
  }
}

}  // namespace kv
