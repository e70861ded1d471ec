// The model brackets of a running program: a call of a "{...}" model leaves a model header
// (31) with its name where its drawing begins, its return a model end (32). The header is
// its fixed part alone, so its own length and the bytes it takes agree.
#include <algorithm>
#include <cstring>

#include "core/unaligned.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/frames_recording.h"

namespace kv {
namespace {

void ModelCall(std::string_view name) {
  if (Dog.CurrentPage < 0 || !DogAddRecord(kDogModel, sizeof(TDogModel))) return;
  uint8_t* r = DogRecordPtr();
  StoreUnaligned<uint16_t>(r + offsetof(TDogModel, Length), sizeof(TDogModel));
  const size_t n = std::min<size_t>(name.size(), 255);
  r[offsetof(TDogModel, Name)] = static_cast<uint8_t>(n);
  std::memcpy(r + offsetof(TDogModel, Name) + 1, name.data(), n);
  Dog.Dirty = 1;
}

void ModelReturn() {
  if (Dog.CurrentPage >= 0) DogNewRecord(kDogModelEnd);
}

}  // namespace

void VezModelBrackets(bool on) {
  SetDogSubRecorders(on ? TDogSubRecorders{ModelCall, ModelReturn} : TDogSubRecorders{});
}

}  // namespace kv
