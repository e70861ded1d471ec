/*
 * Lets the run-time feed elements into the shared snapping controller and read back the command
 * text built from them.
 */
#include "cad/snap/snap_exports.h"

#include <string>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/tdogpanel.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_object.h"

KV_EXPORT void kcadAddToSnap(int32_t page, int32_t offset, uint8_t clear) {
  using namespace kv::cad;
  // The controller is created on first use, even when the call only clears it.
  if (!SmartSnap()) CreateSmartSnap();
  tSmartSnap& s = *SmartSnap();
  if (clear) {
    s.ClearAll();
    return;
  }
  const TKcadRuntime& rt = KcadRuntime();
  const int32_t code = rt.getElemCode ? rt.getElemCode(page, offset) : 0;
  double x = 0, y = 0;
  // The element is taken at the cursor's world position, or at (0, 0) when there is no editor
  // panel.
  if (TKcadEditor* e = KcadEditor(); e && e->Dog) x = e->Dog->WorldX(), y = e->Dog->WorldY();
  s.TakeElement(kSnapFromRunTime, code, x, y, page, offset);
  if (rt.DrawActiveSet) rt.DrawActiveSet();
}

KV_EXPORT void kcadGetSnapCommand(kv::PLongStr* text, int32_t* number, int32_t ordinal, int32_t page, int32_t offset) {
  using namespace kv::cad;
  int32_t n = 0;
  const std::string command = SmartSnap() ? SmartSnap()->BuildSnapCommand(n, ordinal, page, offset) : std::string();
  if (number) *number = n;
  if (!text) return;
  // The caller's old string is released before it is replaced, so *text must hold a valid string
  // value on entry.
  kv::LongStrRelease(*text);
  *text = kv::LongStrNew(command);
}
