#pragma once
// The maker's cool bar: with visual themes off, a gradient background and gradient grip
// strips above its bands.
#include <functional>
#include <vector>

#include "platform/canvas_control.h"

namespace kv::cad {

class TKtCoolBar : public platform::TCanvasControl {
 public:
  TKtCoolBar();

  // The controls its bands hold (not owned); each lies on the bar.
  std::vector<platform::TCanvasControl*> Bands;
  bool Vertical = false;
  // After the bar's own resize handling, as the parent's size message.
  std::function<void()> OnParentResize;

  // The grip strip above a band's control.
  static platform::TRect GripRect(const platform::TCanvasControl& control);
  void PaintBandGrips(platform::TCanvas& canvas);
  static void DrawGripDots(platform::TCanvas& canvas, int x, int y);

 protected:
  void Paint() override;
  void Resize() override;
  bool EraseBackground() override { return false; }

 private:
  void PaintGradient(platform::TCanvas& canvas, const platform::TRect& rect);
};

}  // namespace kv::cad
