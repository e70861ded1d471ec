#include "data/kbde/kbde_sets.h"

#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "platform/codepage.h"
#include "platform/database.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"

namespace kv::kbde {

void KbdeNamesToSet(int32_t setId, const std::vector<std::string>& names) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) throw platform::db::TDbError(platform::FromUtf8("Модуль SETS не запущен"));
  SetHeap& heap = *stores->Sets;
  const uint8_t saved = ErrorByte;
  if (heap.FindSet(setId)) heap.Truncate(static_cast<int32_t>(setId), 1);
  else heap.NewSet(setId, sizeof(TOperandCell));
  TSetDesc* d = heap.FindSet(setId);
  ErrorByte = saved;
  if (!d) throw platform::db::TDbError(platform::FromUtf8("Множество не создано"));
  std::vector<uint8_t> element(std::max<size_t>(d->ElemSize, sizeof(TOperandCell)), 0);
  uint16_t index = 0;
  for (const std::string& name : names) {
    const uint16_t at = SetsPoolPut(*stores, SetsPoolFor(setId), name);
    if (at == 0) throw platform::db::TDbError(platform::FromUtf8("Пул строк множеств заполнен"));
    TOperandCell cell{};
    cell.Tag = tag::String;
    cell.SetWord(0, static_cast<int16_t>(at));
    std::fill(element.begin(), element.end(), 0);
    std::memcpy(element.data(), &cell, sizeof cell);
    ErrorByte = 0;
    const uint16_t put = heap.PutElement(setId, ++index, element.data());
    const bool ok = ErrorByte == 0 && put != 0;
    ErrorByte = saved;
    if (!ok) throw platform::db::TDbError(platform::FromUtf8("Множество заполнено"));
    if (TSetDesc* now = heap.FindSet(setId)) now->HasStrings = 1;
  }
}

}  // namespace kv::kbde
