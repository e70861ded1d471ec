// A stand-in for the launcher library (KAVROX_ grid functions) or the document library (JEX_
// ones), each with the edit control the console's line editor takes from its host.
#include <cstdint>

#include "platform/canvas.h"
#include "platform/edit_control.h"
#include "platform/export.h"

namespace {

int gEdits = 0;
int gFocusCalls = 0;
int gMarker = 0;

}  // namespace

// The host's own edit: its colours stay the host's (a grey plate with blue text).
KV_EXPORT kv::platform::TEditControl* KX_CreateTEdit(kv::platform::TColor, kv::platform::TColor) {
  ++gEdits;
  auto* edit = new kv::platform::TEditControl;
  kv::platform::TFont font = edit->Font();
  font.color = 0xFF0000;
  edit->SetFont(font);
  edit->SetColor(0xC0C0C0);
  return edit;
}

KV_EXPORT int HostEditsMade() { return gEdits; }
KV_EXPORT int HostFocusCalls() { return gFocusCalls; }

#ifdef KV_HOST_KavroX3
KV_EXPORT void* KAVROX_GetParentDBGrid() { return &gMarker; }
KV_EXPORT void KAVROX_SetFocus(void*) { ++gFocusCalls; }
KV_EXPORT void* KAVROX_GetButtonForExitDBGrid() { return &gEdits; }
KV_EXPORT void KAVROX_UpdateDBGrid(void*) {}
KV_EXPORT void* KAVROX_CreateDBGrid() { return nullptr; }
KV_EXPORT void KAVROX_DestroyDBGrid(void*) {}
KV_EXPORT void KAVROX_DBGridBringToFront(void*) {}
#else
KV_EXPORT void* JEX_GetParentDBGrid() { return &gMarker; }
KV_EXPORT void JEX_SetFocus(void*) { ++gFocusCalls; }
#endif
