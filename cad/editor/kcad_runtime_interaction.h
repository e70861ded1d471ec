#pragma once
// The run-time's commands that hand the drawing to the user: 4, interactive work on the
// drawing while the run-time shows its own geometry, and 7, picks of elements whose geometry
// goes back to the run-time. Both wait in the main form until the user is done.
#include <cstdint>
#include <string>

namespace kv::cad {

struct TKcadEditor;

void KcadRunTimeInteraction(TKcadEditor& e);
// The reply, which has gone to the run-time's GetCommand as well.
std::string KcadRunTimePicks(TKcadEditor& e, const void* data, int32_t length);
// The editing commands of the inspector and the editor off (the definition buttons popped,
// a construction abandoned) or on again.
void KcadEnableEditing(TKcadEditor& e, bool on);

}  // namespace kv::cad
