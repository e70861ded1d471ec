// UpdateStruct: the object inspector changed the element a program last wrote with PUTDATA;
// the record's fields go back into that structure element, mostly in their stored form.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/error_byte.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"
#include "runtime/sets/sets_stores.h"

KV_EXPORT void UpdateStruct(int32_t page, int32_t offset) {
  kv::DogExportGuard([&] {
    using namespace kv;
    if (!DogSetPointer(page, offset)) return;
    std::vector<uint8_t> image;
    const uint8_t code = DogCode();
    if (!DogCurrentRecordImage(TDogImageForm::Refresh, image)) return;
    // The point lists' records leave the position on the list behind them.
    if (code == kDogStroke || code == kDogFill || code == kDogStrokeU) DogStep();
    TSetsStores* stores = SetsStores();
    StructHeap* heap = stores ? stores->Structs.get() : nullptr;
    if (!heap) return;
    const TDogStructTarget to = DogLastPutTarget;
    TStructDesc* d = heap->FindStruct(to.Struct);
    if (!d) {
      ErrorByte = StructHeap::kErrNoStruct;
      return;
    }
    std::vector<uint8_t> element(d->RecSize, 0);
    if (to.Index >= 1 && to.Index <= d->Count) heap->GetElement(to.Struct, to.Index, element.data());
    std::memcpy(element.data(), image.data(), std::min(image.size(), element.size()));
    heap->PutElement(to.Struct, to.Index, element.data());
  });
}
