#pragma once
// The maker's push button: a standard button painted over in the 2006 or 7 look; the classic
// look keeps the standard painting.
#include <functional>
#include <string>

#include "graphics/kt_skin.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"

namespace kv {

class TKtButton : public platform::TCanvasControl {
 public:
  TKtButton();

  void SetParent(const void* parent, platform::TColor parentColor);
  TViewStyle ViewStyle() const { return viewStyle_; }
  void SetViewStyle(TViewStyle v) {
    viewStyle_ = v;
    Invalidate();
  }
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v) {
    caption_ = v;
    Invalidate();
  }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v) {
    enabled_ = v;
    Invalidate();
  }
  bool Focused() const { return focused_; }
  void SetFocused(bool v) {
    focused_ = v;
    Invalidate();
  }
  bool SpacePressed() const { return spacePressed_; }
  bool MouseOver() const { return over_; }

  std::function<void()> OnClick;

  void KeyDown(int vk);
  // Space released after being pressed clicks the button.
  void KeyUp(int vk);
  // The keyboard-cue message: actions 1 to 3 are answered 1, the rest 0.
  static int UpdateUIState(int action) { return action >= 1 && action <= 3 ? 1 : 0; }

  void PaintTo(platform::TCanvas& canvas);

 protected:
  void Paint() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void Click() override;
  bool EraseBackground() override { return false; }

 private:
  void PaintStandard(platform::TCanvas& c, bool pressed);

  platform::TColor parentColor_ = platform::clBtnFace;
  TViewStyle viewStyle_ = vsClassic;
  std::string caption_;
  bool enabled_ = true, focused_ = false;
  bool spacePressed_ = false;
  bool over_ = false;
  bool mouseDown_ = false;
};

}  // namespace kv
