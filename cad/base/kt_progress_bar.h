#pragma once
// The maker's progress bar: two-colour gradients for the done and the remaining part, with a
// divider column between them. Inside a status bar it paints onto the status bar and shows
// nothing once complete.
#include "platform/canvas_control.h"
#include "platform/colors.h"

namespace kv::cad {

class TKtProgressBar : public platform::TCanvasControl {
 public:
  TKtProgressBar();

  int Min = 0, Max = 100;
  int Position() const { return position_; }
  void SetPosition(int value);
  // The status bar the progress bar lies in (not owned); null for none.
  platform::TCanvasControl* StatusBar = nullptr;

  platform::TColor BackColorBegin() const { return backBegin_; }
  platform::TColor BackColorEnd() const { return backEnd_; }
  platform::TColor ProgressColorBegin() const { return progressBegin_; }
  platform::TColor ProgressColorEnd() const { return progressEnd_; }
  void SetBackColorBegin(platform::TColor c) { Set(backBegin_, c); }
  void SetBackColorEnd(platform::TColor c) { Set(backEnd_, c); }
  void SetProgressColorBegin(platform::TColor c) { Set(progressBegin_, c); }
  void SetProgressColorEnd(platform::TColor c) { Set(progressEnd_, c); }

  // The bar at (x, y) of the canvas.
  void PaintBar(platform::TCanvas& canvas, int x, int y);

 protected:
  void Paint() override;
  bool EraseBackground() override { return false; }

 private:
  void Set(platform::TColor& field, platform::TColor value) {
    field = value;
    Invalidate();
  }
  bool CompleteInStatusBar() const { return StatusBar && position_ == Max; }
  int position_ = 0;
  platform::TColor backBegin_ = platform::clWhite, backEnd_ = platform::clBtnFace,
                   progressBegin_ = platform::RGB(190, 220, 255), progressEnd_ = platform::RGB(40, 110, 200);
};

}  // namespace kv::cad
