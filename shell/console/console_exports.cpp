/*
 * Gives hosts a flat set of exported functions that forward to the console code in namespace kv:
 * set-up, host windows, keys, mouse and drawing surfaces. Objects cross the boundary as untyped
 * addresses and are cast back here, so a host must return exactly the pointer it was given. Key
 * exports share the one object behind Keyboard(), and mouse exports the one behind Mouse(). Calls
 * wrapped in Guarded or GuardedVoid end in a fallback value, or in nothing, when they throw.
 */
#include "shell/console/console_exports.h"

#include <cstring>
#include <string>

#include "graphics/kgr_view.h"
#include "graphics/kgr_view_wmf.h"
#include "graphics/text_panel.h"
#include "platform/application_events.h"
#include "platform/paths.h"
#include "platform/popup_menu.h"
#include "runtime/vm/module_table.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/console_surfaces.h"
#include "shell/console/keyboard.h"

namespace {

// No C++ exception leaves an export.
template <typename F>
auto Guarded(F&& f, decltype(f()) fallback = {}) noexcept -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    // Unless a caller passes another value, this is the value-initialised result: null for the
    // void* getters below.
    return fallback;
  }
}

// Separate from Guarded because a function returning void has no type for a fallback parameter.
template <typename F>
void GuardedVoid(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

// Any value other than 1 and 2 counts as the left button, so 0 and 7 both give mbLeft.
kv::platform::TMouseButton ButtonOf(uint8_t b) {
  return b == 1 ? kv::platform::mbRight : b == 2 ? kv::platform::mbMiddle : kv::platform::mbLeft;
}

}  // namespace

// The kv:: qualifier matters: a bare ApIInit here would name this export and call it again without
// end.
KV_EXPORT void ApIInit() { GuardedVoid([] { kv::ApIInit(); }); }
KV_EXPORT void ApIClose() { GuardedVoid([] { kv::ApIClose(); }); }
KV_EXPORT void SetKGRView(int32_t kind) { GuardedVoid([kind] { kv::SetKGRView(kind); }); }
KV_EXPORT void SetQelForKavroX(void* window) { kv::SetQelHost(window, kv::hkLauncher); }
KV_EXPORT void SetQelForJex(void* window) { kv::SetQelHost(window, kv::hkJex); }
KV_EXPORT void SetQelForJex3r(void* window) { kv::SetQelHost(window, kv::hkJex3r); }
KV_EXPORT void SetWindSize(int32_t width, int32_t height) {
  GuardedVoid([=] { kv::SetWindSize(width, height); });
}

KV_EXPORT void GetKavroPanel(void** view, void** textPanel, void** popupMenu) {
  GuardedVoid([=] {
    kv::TKGRView* v = nullptr;
    kv::TTextPanel* p = nullptr;
    kv::platform::TPopupMenu* m = nullptr;
    kv::GetKavroPanel(v, p, m);
    // Outputs are written only after the call has returned, so an exception leaves the caller's
    // variables as they were. Each output may be null if it is not wanted.
    if (view) *view = v;
    if (textPanel) *textPanel = p;
    if (popupMenu) *popupMenu = m;
  });
}

KV_EXPORT void ChangeAutoPopupMenu(void** control, void** popupMenu, bool attach) {
  if (!control || !*control) return;
  // The cast from void* checks nothing: the address must be that of a TCanvasControl.
  auto* c = static_cast<kv::platform::TCanvasControl*>(*control);
  // Detaching, or passing no menu variable, sets a null menu.
  c->SetPopupMenu(attach && popupMenu ? static_cast<kv::platform::TPopupMenu*>(*popupMenu) : nullptr);
}

KV_EXPORT void CreateAppEvents(void** events) {
  GuardedVoid([=] {
    if (events) *events = new kv::platform::TApplicationEvents;
  });
}

KV_EXPORT void* GetSysTools(void* destination) {
  // The destination must have room for the whole table. The copy is a snapshot; later changes show
  // only through the returned address.
  if (destination) std::memcpy(destination, kv::ModuleTable, sizeof kv::ModuleTable);
  return kv::ModuleTable;
}

KV_EXPORT void QELKeyDown(uint16_t* key, uint8_t shift) {
  if (key) GuardedVoid([=] { kv::Keyboard().KeyDown(*key, shift); });
}
KV_EXPORT void QELKeyUp(uint16_t* key, uint8_t shift) {
  if (key) kv::Keyboard().KeyUp(*key, shift);
}
KV_EXPORT void QELKeyPress(char* character) {
  if (character) kv::Keyboard().KeyPress(*character);
}
KV_EXPORT void QELKeyPsevdoDown(uint8_t key, uint8_t shift, uint8_t waiting) {
  kv::TKeyboard& k = kv::Keyboard();
  // Writes the key state directly instead of going through KeyDown.
  k.Key = key;
  k.Shift = shift;
  k.KeyWaiting = waiting != 0;
}
// Lowers the flag only; Key and Shift keep their last values.
KV_EXPORT void ResetKey() { kv::Keyboard().KeyWaiting = false; }
KV_EXPORT void DKeyDown(uint16_t* key, uint8_t shift) { QELKeyDown(key, shift); }
KV_EXPORT void DKeyUp(uint16_t* key, uint8_t shift) { QELKeyUp(key, shift); }
KV_EXPORT void DKeyPress(char* character) { QELKeyPress(character); }
KV_EXPORT void MDOWN(uint8_t button, uint8_t shift, int32_t x, int32_t y) {
  GuardedVoid([=] { kv::Mouse().MouseDown(ButtonOf(button), shift, x, y); });
}
KV_EXPORT void MUp(uint8_t button, uint8_t shift, int32_t x, int32_t y) {
  kv::Mouse().MouseUp(ButtonOf(button), shift, x, y);
}
KV_EXPORT void MMOVE(uint8_t shift, int32_t x, int32_t y) { kv::Mouse().MouseMove(shift, x, y); }

KV_EXPORT void ApIInit_KCAD() { GuardedVoid([] { kv::ApIInit_KCAD(); }); }
KV_EXPORT void* GetKcadGr() { return Guarded([]() -> void* { return kv::RenewView(1, false); }); }
KV_EXPORT void* GetKcadTr() { return Guarded([]() -> void* { return kv::RenewTextPanel(1); }); }
KV_EXPORT void* GetPrintGr() { return Guarded([]() -> void* { return kv::RenewView(3, false); }); }
KV_EXPORT void* GetPrintTr() { return Guarded([]() -> void* { return kv::RenewTextPanel(3); }); }
// Asks for the same number as GetPrintGr and differs only in the flag.
KV_EXPORT void* GetWMFGr() { return Guarded([]() -> void* { return kv::RenewView(3, true); }); }
KV_EXPORT void ApIInit_Print() { GuardedVoid([] { kv::ApIInit_Print(); }); }

KV_EXPORT void QELSwithToWMF(void* view, const char* fileName, int32_t height, int32_t width) {
  // Only a metafile surface records.
  auto* v = dynamic_cast<kv::TKGRViewWMF*>(static_cast<kv::TKGRView*>(view));
  // A null view ends here too, since the cast of null gives null.
  if (!v) return;
  // The name is a path text of the caller's; the surface writes to the file system's name.
  const std::string name = fileName && *fileName ? kv::platform::NativePath(fileName) : std::string();
  // Height comes before width, and both are int32_t, so a swapped pair would compile silently.
  GuardedVoid([=] { v->SwitchToMetafile(name, height, width); });
}

KV_EXPORT void QELSetMOVE(void* view) {
  if (view) static_cast<kv::TKGRView*>(view)->SetCopyMode();
}

// The incoming address must be that of the TKGRView base, as the cast from void* adjusts nothing.
KV_EXPORT void* SetGRtoPrinter(void* view) { return kv::SetGRtoPrinter(static_cast<kv::TKGRView*>(view)); }
KV_EXPORT void* RestoreGR() { return kv::RestoreGR(); }
