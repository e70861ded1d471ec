/*
 * Searches the current segment, record by record, for the model record with a given id and hands
 * back its bytes and address, and wraps that search in an export which turns an exception or a
 * null buffer into the same answer as a miss.
 */
#include "graphicsdb/search/dog_model_header.h"

#include <cstring>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

bool DogGetModelHeader(int32_t id, uint8_t* record, int32_t& page, int32_t& offset) {
  page = offset = -1;
  if (!DogReadPage(Dog.Segment)) return false;
  for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep()) {
    if (code != kDogModel) continue;
    const int length = DogRecordLength(Dog.Offset);
    // A record shorter than the fixed model layout is passed over before its id is read, because
    // the id could lie beyond the record's own bytes.
    if (length < static_cast<int>(sizeof(TDogModel))) continue;
    if (static_cast<int32_t>(TDogModelView(DogRecordPtr()).Id()) != id) continue;
    std::memcpy(record, DogRecordPtr(), static_cast<size_t>(length));
    page = Dog.CurrentPage;
    offset = Dog.Offset;
    return true;
  }
  return false;
}

}  // namespace kv

// The buffer holds a page (4096 bytes); the result is the buffer, or null when not found.
KV_EXPORT void* GetModelHeader(int32_t id, void* record, int32_t* page, int32_t* offset) {
  int32_t p = -1, o = -1;
  bool found = false;
  try {
    found = record && kv::DogGetModelHeader(id, static_cast<uint8_t*>(record), p, o);
  } catch (...) {
    found = false;
  }
  if (page) *page = found ? p : -1;
  if (offset) *offset = found ? o : -1;
  return found ? record : nullptr;
}
