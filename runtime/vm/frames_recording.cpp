#include "runtime/vm/frames_recording.h"

namespace kv {

uint8_t EditorCallActive = 0;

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

uint32_t DogRecordSubCall(std::string_view name, const std::vector<std::string>& arguments) {
  return gRecorders.Call ? gRecorders.Call(name.substr(0, kMaxName), arguments) : 0;
}

void DogRecordSubReturn(uint32_t id) {
  if (gRecorders.Return) gRecorders.Return(id);
}

}  // namespace kv
