/*
 * Guards the drawing of the tool path: Begin tests the output mode, the screen and the graphics
 * module before asking for a view, and End belongs after a Begin that returned true.
 */
#include "geometry/nc/tps_graphics.h"

#include "geometry/nc/tps_state.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/kgr_console.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "shell/console/console_state.h"

namespace kv {

bool TpsGraphicsBegin() {
  if (GraphOutputMode != 1 || ScreenMode == 0 || !ModuleTable[module::Kgr].Running) return false;
  if (ApIScreenMode == kTextScreen) KgrConsole().SetScreenMode(1);
  return GR() != nullptr;
}

void TpsGraphicsEnd() {
  // Decides by ScreenMode alone; nothing is remembered from TpsGraphicsBegin.
  if (ScreenMode == 2) KgrConsole().SetScreenMode(2);
}

void TpsPenToPathColour() {
  if (!TpsGraphicsBegin()) return;
  GR()->SetPenColorIndex(Tps().PathColour);
  TpsGraphicsEnd();
}

}  // namespace kv
