/*
 * Finds the console surface that a control is placed on, and repaints it once the control is taken
 * off.
 */
#include "shell/console/console_overlay.h"

#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/canvas_control.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"

namespace kv {

platform::TCanvasControl* ConsoleOverlaySurface() {
  // Making a waiting form sets the mode and the text panel read below, so it comes first.
  EnsureDisplay();
  if (ApIScreenMode == kTextScreen) return ApICurrentTextPanel;
  return ApICurrentView();
}

platform::TNativeWindow* ConsoleOverlayParent() {
  platform::TCanvasControl* surface = ConsoleOverlaySurface();
  return surface ? surface->NativeWindow() : nullptr;
}

void KbdeHideOverlay(platform::TCanvasControl& control) {
  control.SetVisible(false);
  // Read before the parent is cleared; a control that was not placed causes no repaint and makes
  // no form.
  const bool placed = control.ParentWindow() != nullptr;
  control.SetParentWindow(nullptr);
  // The console's own pixels were never drawn over; its window shows them again.
  if (placed)
    if (platform::TCanvasControl* surface = ConsoleOverlaySurface()) surface->Invalidate();
}

}  // namespace kv
