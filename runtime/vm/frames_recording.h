#pragma once
// What calls leave in the current graphics base while the CAD editor runs a subroutine: a
// record of code 31 with the subroutine's name where the call's drawing begins, one of
// code 32 where it ends. The graphics database installs the recorders; until it does,
// nothing is recorded.
#include <cstdint>
#include <string_view>

namespace kv {

// A subroutine run started by the CAD editor is active (set by the editor's entry points).
extern uint8_t EditorSubRunActive;

struct TDogSubRecorders {
  void (*Call)(std::string_view name) = nullptr;  // name: at most 255 characters
  void (*Return)() = nullptr;
};
// Returns the recorders installed before.
TDogSubRecorders SetDogSubRecorders(const TDogSubRecorders& recorders);

void DogRecordSubCall(std::string_view name);
void DogRecordSubReturn();

}  // namespace kv
