#include "graphicsdb/statements/vez_set_values.h"

#include "core/error_byte.h"
#include "errors/vez.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"

namespace kv::vez {
namespace {

bool Append(int32_t id, const TOperandCell& cell) {
  TSetsStores* stores = SetsStores();
  TSetDesc* set = stores && stores->Sets ? stores->Sets->FindSet(id) : nullptr;
  if (!set || set->Count >= 65535) return false;
  return stores->Sets->PutElement(id, static_cast<uint16_t>(set->Count + 1), &cell) != 0;
}

}  // namespace

bool OpenValueSet(int32_t id) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return false;
  SetHeap& heap = *stores->Sets;
  if (heap.FindSet(id)) {
    heap.Truncate(id, 1);
    SetsPoolCheck(*stores);
  } else {
    heap.NewSet(id, sizeof(TOperandCell));
  }
  return heap.FindSet(id) != nullptr;
}

bool AddSetText(int32_t id, std::string_view text) {
  TSetsStores* stores = SetsStores();
  TSetDesc* set = stores && stores->Sets ? stores->Sets->FindSet(id) : nullptr;
  if (!set) return false;
  const uint16_t element = SetsPoolPut(*stores, SetsPoolFor(id), text);
  if (element == 0) {
    ErrorByte = err::vez::StringPoolFull;
    return false;
  }
  TOperandCell cell{};
  cell.Tag = tag::String;
  cell.SetWord(0, static_cast<int16_t>(element));
  set->HasStrings = 1;
  return Append(id, cell);
}

bool AddSetNumber(int32_t id, double value) { return Append(id, MakeCell(tag::Number, value)); }

bool ReadValueSet(int32_t id, std::vector<TSetValue>& values) {
  values.clear();
  TSetsStores* stores = SetsStores();
  TSetDesc* set = stores && stores->Sets ? stores->Sets->FindSet(id) : nullptr;
  if (!set || set->ElemSize != sizeof(TOperandCell)) return false;
  for (int32_t k = 1; k <= set->Count; ++k) {
    TOperandCell cell{};
    stores->Sets->GetElement(id, static_cast<uint16_t>(k), &cell);
    TSetValue v;
    if (cell.Tag == tag::String || tag::IsStringVariable(cell.Tag)) {
      v.IsText = true;
      SetsPoolGet(*stores, SetsPoolFor(id), static_cast<uint16_t>(cell.Word(0)), v.Text);
    } else {
      v.Number = cell.Number();
    }
    values.push_back(std::move(v));
  }
  return true;
}

}  // namespace kv::vez
