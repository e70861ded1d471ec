#pragma once
// The panel behind a tool dialog's controls: the editor's panel gradient, light at the top.
#include "platform/canvas_control.h"

namespace kv::cad {

class TKcadBackPanel : public platform::TCanvasControl {
 public:
  TKcadBackPanel() { SetOpaque(true); }
  platform::TColor BeginColor = platform::RGB(244, 246, 250), EndColor = platform::RGB(214, 222, 236);

 protected:
  void Paint() override;
};

}  // namespace kv::cad
