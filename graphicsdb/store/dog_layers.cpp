// Layers, the empty-base test and the cut of an aborted model insertion.
#include <cstring>

#include "core/error_byte.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "errors/vez.h"

namespace kv {
namespace {

constexpr int32_t kEmptyBasePages = 7;

// From the current segment's header to its first layer record; false when none follows.
bool ToFirstLayer() {
  if (!DogReadPage(Dog.Segment)) return false;
  uint8_t code = DogStep();
  // Where a font table stands between the header and the layers, it is stepped over.
  if (code == kDogFontTable) code = DogStep();
  return code == kDogLayer;
}

// The layer record at the position becomes `layer` under its own number n.
void WriteLayerHere(const TDogLayerRecord& layer, uint8_t n) {
  // Code, length and number are forced, so a caller's entry cannot break the record chain. The
  // same record goes to the page and into the current base's table, which keeps the two equal.
  TDogLayerRecord record = layer;
  record.Code = kDogLayer;
  record.Length = sizeof record;
  record.Number = n;
  std::memcpy(DogRecordPtr(), &record, sizeof record);
  Dog.Dirty = 1;
  DogWritePage();
  DogCurrentBase().Layers[n] = record;
}

}  // namespace

// False means that no layer record follows the header. A number that matches no record, 0
// included, changes nothing and still returns true.
bool DogSaveLayer(const TDogLayerRecord& layer) {
  const TDogSavedPosition at = DogSavePositionState();
  if (!ToFirstLayer()) {
    DogRestorePositionState(at);
    return false;
  }
  for (uint8_t code = DogCode(); code == kDogLayer; code = DogStep()) {
    if (TDogLayerRecordView(DogRecordPtr()).Number() == layer.Number && layer.Number != 0) {
      WriteLayerHere(layer, layer.Number);
      break;
    }
  }
  DogRestorePositionState(at);
  return true;
}

// The table counts from 0, so layer n is table[n - 1], unlike the base's own Layers[n]. It must
// hold kDogLastLayer entries.
bool DogSaveLayers(const TDogLayerRecord* table) {
  const TDogSavedPosition at = DogSavePositionState();
  bool ok = false;
  if (DogReadPage(Dog.Segment)) {
    // The visible set first: every numbered layer that is not frozen.
    auto* visible = TDogSegmentHeaderEdit(Dog.Page).VisibleAt();
    std::memset(visible, 0, 32);
    for (int k = 0; k < kDogLastLayer; ++k)
      if (table[k].Number != 0 && !table[k].Frozen) DogSetPut(visible, table[k].Number, true);
    Dog.Dirty = 1;
    DogWritePage();
    if (ToFirstLayer()) {
      ok = true;
      for (uint8_t code = DogCode(); code == kDogLayer; code = DogStep()) {
        const uint8_t n = TDogLayerRecordView(DogRecordPtr()).Number();
        // Number 0 would index table[-1], so the walk stops and reports failure; records written
        // before it stay written.
        if (n == 0) {
          ok = false;
          break;
        }
        WriteLayerHere(table[n - 1], n);
      }
    }
  }
  DogRestorePositionState(at);
  return ok;
}

bool DogBaseIsEmpty() {
  TDogBase& base1 = Dog.Base[1];
  if (!base1.Open) return true;
  // More than seven pages count as content without a scan; a smaller base is searched for element
  // records from page 0 on.
  if (base1.File->Count() > kEmptyBasePages) return false;
  const int previous = Dog.CurrentBase;
  DogSelectBase(1);
  // The position belongs to base 1, so it is saved after the switch to that base and restored
  // before the switch back.
  const TDogSavedPosition at = DogSavePositionState();
  bool empty = true;
  if (DogReadPage(0))
    for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep())
      if (DogElementCode(code)) {
        empty = false;
        break;
      }
  DogRestorePositionState(at);
  if (previous == 2) DogSelectBase(2);
  return empty;
}

void DogTruncateAtRemembered() {
  TDogBase& base1 = Dog.Base[1];
  if (!base1.Open || Dog.RememberedPage <= 0) return;
  const int previous = Dog.CurrentBase;
  DogSelectBase(1);
  if (Dog.RememberedPage < base1.File->Count()) {
    // The work page goes with the pages cut off.
    if (Dog.CurrentPage >= Dog.RememberedPage) {
      // Dirty is cleared with the page number, so that the dropped page is not written back behind
      // the cut.
      Dog.CurrentPage = -1;
      Dog.Dirty = 0;
    }
    // The remembered page is the new count: with 12 remembered out of 15, pages 0 to 11 stay.
    base1.File->SetCount(Dog.RememberedPage);
    ++Dog.Changes;
  }
  if (previous == 2) DogSelectBase(2);
}

void DogSetFontTable(const TDogFontTable& table) {
  TDogFontTable t = table;
  t.Code = kDogFontTable;
  t.Length = sizeof t;
  const TDogSavedPosition at = DogSavePositionState();
  // The page is changed only if a font table stands right behind the root header; the tables in
  // memory take the new fonts in either case.
  if (DogReadPage(0) && Dog.Page[sizeof(TDogSegmentHeader)] == kDogFontTable) {
    std::memcpy(Dog.Page + sizeof(TDogSegmentHeader), &t, sizeof t);
    Dog.Dirty = 1;
    DogWritePage();
  }
  Dog.Base[1].Fonts = t;
  Dog.FontTable = t;
  DogRestorePositionState(at);
}

// Each layer in use gives two elements, its name and then its number, so two such layers fill
// elements 1 to 4.
void DogLayersToSet(int32_t setId) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return;
  SetHeap& heap = *stores->Sets;
  if (heap.FindSet(setId)) heap.Truncate(setId, 1);
  else heap.NewSet(setId, sizeof(TOperandCell));
  TSetDesc* set = heap.FindSet(setId);
  if (!set) return;
  uint16_t index = 1;
  for (int n = kDogFirstLayer; n <= kDogLastLayer; ++n) {
    const TDogLayerRecord& layer = DogCurrentBase().Layers[n];
    if (!layer.InUse) continue;
    const uint16_t text = SetsPoolPut(*stores, SetsPoolFor(setId), layer.Name.View());
    // A full string pool ends the listing; the pairs already put stay in the set.
    if (text == 0) {
      ErrorByte = err::vez::StringPoolFull;
      return;
    }
    TOperandCell name{};
    name.Tag = tag::String;
    name.SetWord(0, static_cast<int16_t>(text));
    set->HasStrings = 1;
    heap.PutElement(setId, index++, &name);
    TOperandCell number{};
    number.Tag = tag::Number;
    number.SetNumber(n);
    heap.PutElement(setId, index++, &number);
  }
}

}  // namespace kv
