#pragma once
// The view the outline pictures are drawn on: 320 x 240 pixels over the world window
// -16..16 x -12..12, black with pen 15, segments through `segment`, the 3-D view turned by
// 30 and 20 degrees; the view becomes GR and the 3-D view draws through the adapters as in a
// program, so its arcs take their steps from the view's window.
#include "core/view3d.h"
#include "core/view3d_services.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/view3d_adapters.h"
#include "runtime/vm/interpreter_state.h"

namespace kv::test {

inline void PrepareOutlineView(TKGRView& view, TLineOutputProc segment) {
  view.SetSize(320, 240);
  view.Loaded();
  view.SetWindow(-16, -12, 16, 12);
  view.SetBackColorIndex(0);
  view.ClearViewport();
  view.SetPenColorIndex(15);
  SetGR(&view);
  InstallView3DAdapters();
  LineOutputProc = segment;
  GraphOutputMode = 1;
  ScreenMode = 1;
  View3DReset();
  View3DSetAngles(30, 20);
  View3DBuildMatrix();
}

// Leaves the 3-D view without the adapters again.
inline void ForgetOutlineView() {
  View3DGR = nullptr;
  View3DToolkit = nullptr;
  View3DContours = nullptr;
}

}  // namespace kv::test
