#include "shell/controls/overlay_controls.h"

#include "graphics/kgr_view.h"
#include "platform/colors.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_state.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"

namespace kv {
namespace {

// One bitmap serves all overlay objects, so a paint callback must not start another
// DrawOverlayPicture: that would resize and refill the picture still in use.
platform::TBitmap& SharedPicture() {
  static platform::TBitmap picture;
  return picture;
}

}  // namespace

bool OverlayFullyVisible(const TKhiObject& object) {
  TKhiWindowManager* manager = ShellManager();
  TKhiWindow* first = manager ? manager->FirstWindow() : nullptr;
  if (!first || !object.Window) return false;
  const TShRect area = object.Window == first ? first->Rect() : first->Client;
  TShRect shown;
  if (!RectIntersect(object.ScreenRect, area, shown)) return false;
  // Covers demands the whole rectangle, so an object that sticks out by a single pixel is refused.
  return Intersection(shown, object.Window->Client).Covers(object.ScreenRect);
}

void DrawOverlayPicture(TKhiObject& object, int border, const std::function<void(platform::TBitmap&)>& paint) {
  TKhiWindowManager* manager = ShellManager();
  TKGRView* v = ApICurrentView();
  if (!manager || !v) return;
  const TShRect& s = object.ScreenRect;
  manager->OriginX = s.x1 + border;
  manager->OriginY = s.y1 + border;
  const TPixelRect limit = v->viewportLimit;
  const bool locked = v->screenLocked, visible = v->screenVisible;
  {
    TClipScope clip;
    const TShRect now = CurrentClipRect();
    v->viewportLimit = {now.x1, now.y1, now.x2, now.y2};
    v->screenLocked = false;
    TKhiWindow* first = manager->FirstWindow();
    if (!first || clip.Narrow(first->Client)) {
      platform::TBitmap& picture = SharedPicture();
      // A bitmap of at least 1 by 1 is kept even for an object with zero or negative size.
      picture.SetSize(std::max(object.width, 1), std::max(object.height, 1));
      picture.Canvas().Brush() = {platform::ColorToRGB(platform::clWindow), platform::TBrushStyle::bsSolid};
      picture.Canvas().FillRect({0, 0, picture.Width(), picture.Height()});
      paint(picture);
      v->DrawBitmap(picture, s.x1, s.y1);
    }
  }
  v->screenLocked = locked;
  v->screenVisible = visible;
  v->viewportLimit = limit;
  manager->OriginX = manager->OriginY = 0;
  if (EndOfWork) ShellPostExit(*manager);
}

}  // namespace kv
