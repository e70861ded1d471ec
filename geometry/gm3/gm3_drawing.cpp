/*
 * Draws points as polylines, either already projected or through the 3-D view, with both ways
 * sharing the pen flag in Gm3. Gm3BeginDraw has to run first, because it decides whether anything
 * is drawn. Gm3EndDraw goes back to screen mode 2 only if the batch had left it.
 */
#include "geometry/gm3/gm3_drawing.h"

#include "core/view3d.h"
#include "geometry/gm3/gm3_state.h"
#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {

void Gm3BeginDraw() {
  Gm3.DrawingOn = GraphOutputMode == 1 && ScreenMode > 0;
  if (GraphOutputMode > 0 && ScreenMode == 2) {
    KgrConsole().SetScreenMode(1);
    Gm3.ScreenSwitched = true;
  }
  Gm3.PenUp = true;
}

void Gm3EndDraw() {
  if (!Gm3.ScreenSwitched) return;
  Gm3.ScreenSwitched = false;
  KgrConsole().SetScreenMode(2);
}

void Gm3DrawProjected(double x, double y, bool liftAfter) {
  if (!Gm3.DrawingOn) return;
  if (TKGRView* view = GR()) {
    if (Gm3.PenUp) view->MoveTo(x, y);
    else view->LineTo(x, y);
  }
  // Updated even when there is no current view, so the breaks between polylines stay with the
  // points that ask for them.
  Gm3.PenUp = liftAfter;
}

void Gm3DrawCurrentPoint() {
  if (!Gm3.DrawingOn) return;
  const TGpsElement& e = Gm3.ElementBuffer;
  if (Gm3.PenUp) {
    Gm3.PenUp = false;
    View3DMoveTo(e.X, e.Y, e.P1);
  } else {
    View3DLineTo(e.X, e.Y, e.P1);
  }
}

void Gm3SaveView(TGm3SurfaceHeader& header) {
  View3DState s;
  View3DGetState(s);
  header.ViewB = s.Azimuth;
  header.ViewA = s.Elevation;
  header.ViewAxis = s.AxisMode;
}

bool Gm3ViewUnchanged(const TGm3SurfaceHeader& header) {
  View3DState s;
  View3DGetState(s);
  return header.ViewB == s.Azimuth && header.ViewA == s.Elevation && header.ViewAxis == s.AxisMode;
}

}  // namespace kv
