#pragma once
// Controls placed over the console for a while (tree views, grids): the surface they go on
// and their taking off again.
namespace kv {

namespace platform {
class TCanvasControl;
struct TNativeWindow;
}  // namespace platform

// The text panel on the text screen, the graphic view otherwise; nil when there is none.
platform::TCanvasControl* ConsoleOverlaySurface();
platform::TNativeWindow* ConsoleOverlayParent();
// Hides the control, takes it off the console and has the console repaint what it covered.
void KbdeHideOverlay(platform::TCanvasControl& control);

}  // namespace kv
