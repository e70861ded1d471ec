/*
 * Keeps the shared search state and the steps the searches build on: making the box, starting a
 * segment walk, filtering records, and counting matches. FindPrepareZone needs the pick position
 * set first, and the walk start reads the layer filter before it jumps to a range. The hatch
 * functions collect cut lines into a result set and remember hatches together with the model
 * around them.
 */
#include "graphicsdb/search/dog_find_state.h"

#include <cmath>
#include <cstring>

#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/console.h"

namespace kv {

TDogFindState DogFind;

// At 10 pixels and a scale of 2 the zone is 5 and the catch radius 5 / sin 45°, about 7.07, which
// is half the box diagonal. The zone is read back from its 6-byte form before use, so the box and
// the radius share its rounding.
void FindPrepareZone() {
  TDogFindState& f = DogFind;
  const TKGRView* view = GR();
  const double scale = view ? view->scaleX : 0;
  f.FindZone = Real48Encode(scale == 0 ? f.FindZonePixels : f.FindZonePixels / scale);
  const double zone = f.Zone();
  f.FindZoneDiag = Real48Encode(zone / std::sin(M_PI / 4));
  f.FindBox[0] = Real48Encode(f.FindX - zone);
  f.FindBox[1] = Real48Encode(f.FindY - zone);
  f.FindBox[2] = Real48Encode(f.FindX + zone);
  f.FindBox[3] = Real48Encode(f.FindY + zone);
}

void FindStartSegmentWalk(bool useRange) {
  DogReadPage(Dog.Segment);
  // If the page does not begin with a segment header, FindLayers keeps its previous contents.
  if (DogCode() == kDogSegment)
    std::memcpy(DogFind.FindLayers.Bits, TDogSegmentHeaderEdit(DogRecordPtr()).VisibleAt(), 32);
  if (useRange && DogFind.FindRangeL.Active) DogSetPointer(DogFind.FindRangeL.Page, DogFind.FindRangeL.Offset);
}

bool FindBeyondRange() {
  const TDogFindBound& r = DogFind.FindRangeR;
  if (!r.Active) return false;
  // The record at the bound still belongs to the range: with a bound of page 5, offset 100, offset
  // 101 on page 5 and anything on page 6 are beyond.
  return Dog.CurrentPage > r.Page || (Dog.CurrentPage == r.Page && Dog.Offset > r.Offset);
}

bool FindRecordTakesPart(uint8_t code) {
  return DogFind.FindCodes.Has(code) && DogFind.FindLayers.Has(TDogElementHeadView(DogRecordPtr()).Layer());
}

// Steps on from the current position to the count-th match; a count of 3 stops on the third. A
// count of 0 walks to the end and yields the last record stepped on, whether it matched or not.
bool DogFindNext(int32_t count, bool takeSegmentLayers, bool addLayerCode) {
  TDogFindState& f = DogFind;
  TDogAddress found{Dog.CurrentPage, Dog.Offset};
  TDogAddress contour{0, 0};
  uint8_t lastCode = 0;
  int32_t matches = 0;
  // A copy, so the extra layer code does not stay in FindCodes.
  TDogCodeSet codes = f.FindCodes;
  if (addLayerCode) codes.Add(kDogLayer);
  if (takeSegmentLayers) {
    // Reading the header moves the position, which is put back so that the count starts where the
    // caller stood.
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    DogReadPage(Dog.Segment);
    if (DogCode() == kDogSegment)
      std::memcpy(f.FindLayers.Bits, TDogSegmentHeaderEdit(DogRecordPtr()).VisibleAt(), 32);
    DogSetPointer(at.Page, at.Offset);
  }
  uint8_t code;
  do {
    code = DogStep();
    if (code != kDogEnd) {
      found = {Dog.CurrentPage, Dog.Offset};
      lastCode = code;
      if (code == kDogKont) contour = found;
      if (codes.Has(code) && f.FindLayers.Has(TDogElementHeadView(DogRecordPtr()).Layer())) ++matches;
    }
  } while (code != kDogEnd && (matches != count || matches == 0));
  if (matches != count && count != 0) return false;
  f.FindedAdr = found;
  // An element of a contour is reported as the contour record that was passed before it.
  if (lastCode >= 1 && lastCode <= 3) {
    f.FindedAdr = contour;
  } else if (lastCode == kDogHatchLine) {
    // After a walk to the end the position is no longer on the hatch line, so it is set there
    // again before the owner's address is read.
    DogSetPointer(found.Page, found.Offset);
    const uint8_t* r = DogRecordPtr();
    f.FindedAdr = {TDogHatchLineView(r).OwnerPage(),
                   TDogHatchLineView(r).OwnerOffset()};
    DogSegmEnd();
  }
  return true;
}

// Messages are processed once per 500 calls, and an interrupt request is noticed only on such a
// call. The caller keeps the counter between calls.
bool FindPollBreak(int32_t& counter) {
  ++counter;
  if (!DogFind.PumpMessages || counter < 500) return false;
  counter = 0;
  Console().ProcessMessages();
  return DogFind.InterruptRequest != 0;
}

int32_t FindPageIndex() {
  TDMA* boxes = DogBase.PageBoxes.get();
  if (!boxes || boxes->Count() == 0) return -1;
  for (int32_t i = 0; i < boxes->Count(); ++i) {
    int32_t page = 0;
    std::memcpy(&page, boxes->ItemPtr(i), sizeof page);
    if (page == Dog.CurrentPage) return i;
  }
  return boxes->Count() - 1;
}

bool FindAddHatchCuts(int32_t page, int32_t offset, int32_t setId) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return false;
  SetHeap& heap = *stores->Sets;
  TSetDesc* set = heap.FindSet(setId);
  if (!set) return false;
  if (!DogSetPointer(page, offset)) return false;
  bool matched = false;
  for (uint8_t code = DogStep(); code != kDogEnd; code = DogStep()) {
    const uint8_t* r = DogRecordPtr();
    const bool cut = code == kDogHatchLine && TDogHatchLineView(r).OwnerPage() == page &&
                     TDogHatchLineView(r).OwnerOffset() == offset;
    // The cut lines of one hatch follow each other.
    if (!cut) {
      // The first other record after a run of cuts ends the walk; before the run, other records
      // are skipped.
      if (matched) break;
      continue;
    }
    matched = true;
    const int32_t count = set->Count;
    const TOperandCell cells[2] = {MakeCell(tag::Number, Dog.CurrentPage), MakeCell(tag::Number, Dog.Offset)};
    // Set elements count from 1: with 4 present, the page goes to 5 and the offset to 6. The set
    // is then looked up again, so the next round reads its count from a fresh descriptor.
    heap.PutElement(setId, static_cast<uint16_t>(count + 1), &cells[0]);
    heap.PutElement(setId, static_cast<uint16_t>(count + 2), &cells[1]);
    set = heap.FindSet(setId);
    if (!set) return false;
  }
  return true;
}

void FindHatchListAdd() {
  DogFind.FindHatchList.push_back({Dog.CurrentPage, Dog.Offset, DogFind.FindModelId, DogFind.FindModelName});
}

bool FindHatchListIndex(int32_t page, int32_t offset, int32_t& index) {
  const auto& list = DogFind.FindHatchList;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Page == page && list[i].Offset == offset) {
      index = static_cast<int32_t>(i);
      return true;
    }
  index = -1;
  return false;
}

bool FindHatchListLookup(int32_t page, int32_t offset, int32_t& hatchPage, int32_t& hatchOffset) {
  int32_t i = -1;
  if (!FindHatchListIndex(page, offset, i)) {
    hatchPage = -1;
    hatchOffset = 0;
    return false;
  }
  const TDogFindHatch& h = DogFind.FindHatchList[static_cast<size_t>(i)];
  hatchPage = h.Page;
  hatchOffset = h.Offset;
  // False can also mean that the hatch is listed but has model id 0; the outputs then hold its
  // address, while an unlisted hatch gives page -1. Through the unsigned comparison a negative id
  // counts as a model.
  return static_cast<uint32_t>(h.ModelId) > 0;
}

}  // namespace kv
