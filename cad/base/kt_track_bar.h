#pragma once
// The maker's track bar: drawn on its parent's background with visual themes off, and, for a
// vertical bar, a hint beside it that shows the position while the thumb is dragged.
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas_control.h"

namespace kv::cad {

enum TTrackBarOrientation { trHorizontal, trVertical };

class TCustomKTTrackBar : public platform::TCanvasControl {
 public:
  using TOnTrackHint = std::function<void(std::string& hintString, bool& doShowHint)>;

  TCustomKTTrackBar();
  ~TCustomKTTrackBar() override;

  int Min = 0, Max = 10;
  int Position() const { return position_; }
  void SetPosition(int value);
  TTrackBarOrientation Orientation = trHorizontal;
  bool ShowTrackHint = false;
  TOnTrackHint OnTrackHint;

  // The hint window: made on first use, then shown or hidden.
  bool HintVisible() const { return hintVisible_; }
  const std::string& HintText() const { return hintText_; }
  // Its top-left corner on the screen.
  platform::TPoint HintPos() const { return hintPos_; }

  void UpdateTrackHint(int x, int y);
  void HideTrackHint() { hintVisible_ = false; }

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  bool EraseBackground() override { return false; }

 private:
  // The native control: its channel and thumb.
  void PaintNative(platform::TCanvas& canvas) const;
  int PositionAt(int x, int y) const;
  int ThumbCentre() const;
  int position_ = 0;
  int lastX_ = 0, lastY_ = 0;
  bool hintMade_ = false, hintVisible_ = false;
  std::string hintText_;
  platform::TPoint hintPos_;
};

class TKTTrackBar : public TCustomKTTrackBar {};

}  // namespace kv::cad
