#pragma once
// A caption painted on its parent: aligned left, right or centred, at the top, middle or
// bottom, over its colour unless transparent. It has no window of its own.
#include <cstdint>
#include <string>

#include "platform/canvas_control.h"

namespace kv::launcher {

class TLabelControl : public platform::TCanvasControl {
 public:
  TLabelControl();
  bool Windowed() const override { return false; }
  std::string Caption;
  // 0 left, 1 right, 2 centre; 0 top, 1 middle, 2 bottom.
  int32_t Alignment = 0, Layout = 0;
  bool Enabled = true, Transparent = false, WordWrap = false;
  // With AutoSize, the label takes its caption's size.
  void Fit();

 protected:
  void Paint() override;
};

}  // namespace kv::launcher
