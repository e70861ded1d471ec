#pragma once
// The debugger's variation strip above the program editor: the five buttons X, Y, R, A and M
// (tags 1 to 5) that pick the parameter a mouse move varies, and the value editor that shows
// the varied number and takes a typed one.
#include <functional>

#include "platform/canvas_control.h"
#include "platform/edit_control.h"

namespace kv::cad {

class TKigiHighlighter;

class TKigiVariationBar : public platform::TCanvasControl {
 public:
  static constexpr int kHeight = 24, kButton = 22;
  TKigiVariationBar();
  ~TKigiVariationBar() override;

  // The highlighter it drives; null shows every button up and the editor off.
  std::function<TKigiHighlighter*()> Highlighter;
  platform::TEditControl EditVal;

  // The buttons and the value editor as the highlighter has them.
  void ShowState();
  // A click on button `tag`: down when it was up, up when down.
  void ButtonClick(int tag);

 protected:
  void Paint() override;
  void Resize() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  bool showing_ = false;
};

}  // namespace kv::cad
