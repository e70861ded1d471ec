#include "runtime/vm/frames_recording.h"

namespace kv {

uint8_t EditorSubRunActive = 0;

namespace {
TDogSubRecorders gRecorders;
// The record stores the name as a short string.
constexpr size_t kMaxName = 255;
}  // namespace

TDogSubRecorders SetDogSubRecorders(const TDogSubRecorders& recorders) {
  const TDogSubRecorders old = gRecorders;
  gRecorders = recorders;
  return old;
}

void DogRecordSubCall(std::string_view name) {
  if (gRecorders.Call) gRecorders.Call(name.substr(0, kMaxName));
}

void DogRecordSubReturn() {
  if (gRecorders.Return) gRecorders.Return();
}

}  // namespace kv
