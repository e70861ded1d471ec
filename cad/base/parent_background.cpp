/*
 * Starts a bitmap of the control's size and fills it from the parent's surface, read at the
 * control's Left and Top so that the picture lines up, or with the control's own colour.
 */
#include "cad/base/parent_background.h"

#include "platform/colors.h"

namespace kv::cad {

platform::TBitmap ParentBackground(const platform::TCanvasControl& control) {
  platform::TBitmap b(control.Width(), control.Height());
  if (const platform::TCanvasControl* parent = control.LayoutParent()) {
    b.Canvas().BitBlt(0, 0, control.Width(), control.Height(), parent->Surface(), control.Left(), control.Top(),
                      platform::SRCCOPY);
  } else {
    b.Canvas().Brush().color = platform::ColorToRGB(const_cast<platform::TCanvasControl&>(control).Color());
    b.Canvas().FillRect(control.ClientRect());
  }
  return b;
}

}  // namespace kv::cad
