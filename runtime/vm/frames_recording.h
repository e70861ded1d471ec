#pragma once
// What model calls leave in the current graphics base while the CAD editor runs a subroutine:
// a model header (31) where the call's drawing begins, a model end (32) of the same id where
// it ends. The graphics database installs the recorders; until it does, nothing is recorded.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A subroutine run started by the CAD editor (KCADCallSub) is active.
extern uint8_t EditorCallActive;

struct TDogSubRecorders {
  // The call as written (at most 255 characters) and the texts of its arguments; the id of the
  // model header recorded, 0 when none was.
  uint32_t (*Call)(std::string_view name, const std::vector<std::string>& arguments) = nullptr;
  void (*Return)(uint32_t id) = nullptr;
};
// Returns the recorders installed before.
TDogSubRecorders SetDogSubRecorders(const TDogSubRecorders& recorders);

uint32_t DogRecordSubCall(std::string_view name, const std::vector<std::string>& arguments);
void DogRecordSubReturn(uint32_t id);

}  // namespace kv
