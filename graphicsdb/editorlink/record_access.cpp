// Readers of single records by address for the editor's snapping and line map: each leaves
// the store's page and record where they were.
#include <cstring>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/store/dog_store.h"

namespace {

using kv::Dog;

// Runs `read` positioned at (page, offset) and puts the position back.
template <typename F>
void AtAddress(int32_t page, int32_t offset, F read) {
  try {
    const kv::TDogSavedPosition saved = kv::DogSavePositionState();
    if (kv::DogSetPointer(page, offset)) read();
    kv::DogRestorePositionState(saved);
  } catch (...) {
  }
}

// 99 in the first byte; the record over the buffer when it has the code.
template <typename T>
void CopyRecord(T* buffer, int32_t page, int32_t offset, uint8_t code) {
  if (!buffer) return;
  AtAddress(page, offset, [&] {
    reinterpret_cast<uint8_t*>(buffer)[0] = kv::kDogFiller;
    if (kv::DogCode() == code && kv::DogRecordLength(Dog.Offset) == static_cast<int>(sizeof(T)))
      std::memcpy(buffer, kv::DogRecordPtr(), sizeof(T));
  });
}

}  // namespace

KV_EXPORT int32_t getElemCode(int32_t page, int32_t offset) {
  int32_t code = kv::kDogEnd;
  AtAddress(page, offset, [&] { code = kv::DogCode(); });
  return code;
}

KV_EXPORT void getCut(kv::TDogCut* buffer, int32_t page, int32_t offset) {
  CopyRecord(buffer, page, offset, kv::kDogCut);
}

KV_EXPORT void getArc(kv::TDogArc* buffer, int32_t page, int32_t offset) {
  CopyRecord(buffer, page, offset, kv::kDogArc);
}

KV_EXPORT void getCircle(kv::TDogCrk* buffer, int32_t page, int32_t offset) {
  CopyRecord(buffer, page, offset, kv::kDogCrk);
}

KV_EXPORT void getBox(kv::TDogBox* buffer, int32_t page, int32_t offset) {
  CopyRecord(buffer, page, offset, kv::kDogBox);
}

KV_EXPORT void getKont(kv::kontElems* elements, int32_t page, int32_t offset) {
  if (!elements) return;
  AtAddress(page, offset, [&] {
    if (kv::DogCode() != kv::kDogKont || !kv::DogRecordFits(Dog.Offset)) {
      kv::DynArrayFree(*elements);
      return;
    }
    const uint16_t n = kv::TDogKontView(kv::DogRecordPtr()).Count();
    kv::DynArraySetLength(*elements, n, sizeof(kv::TDogContourElement));
    auto* out = static_cast<uint8_t*>(*elements);
    int32_t got = 0;
    for (; got < n; ++got) {
      const uint8_t code = kv::DogStep();
      if (code < kv::kDogContourLast || code > kv::kDogContourArc) break;
      std::memcpy(out + static_cast<size_t>(got) * sizeof(kv::TDogContourElement), kv::DogRecordPtr(),
                  sizeof(kv::TDogContourElement));
    }
    // A contour with fewer element records than it counts gives those it has.
    if (got < n) kv::DynArraySetLength(*elements, got, sizeof(kv::TDogContourElement));
  });
}
