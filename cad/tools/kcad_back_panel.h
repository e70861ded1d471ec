#pragma once
// The panel behind a tool dialog's controls: the editor's panel gradient, light at the top.
#include <string>
#include <vector>

#include "platform/canvas_control.h"

namespace kv::cad {

class TKcadBackPanel : public platform::TCanvasControl {
 public:
  TKcadBackPanel() { SetOpaque(true); }
  platform::TColor BeginColor = platform::RGB(244, 246, 250), EndColor = platform::RGB(214, 222, 236);
  // Group frames drawn over the gradient, each with its caption on its top edge.
  struct TFrame {
    platform::TRect Rect;
    std::string Caption;  // Windows-1251
  };
  std::vector<TFrame> Frames;

 protected:
  void Paint() override;
};

}  // namespace kv::cad
