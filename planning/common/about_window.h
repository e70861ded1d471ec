#pragma once
// TfrmAbout: a splash or about window made of one picture from a file with texts drawn onto
// it; borderless or framed, modal or not, always on top while shown. A double click on the
// picture closes it.
#include <string>

#include "planning/common/modal_window.h"
#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::planning {

class TAboutImage : public platform::TCanvasControl {
 public:
  platform::TBitmap Picture;
  std::function<void()> OnDoubleClick;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  long long lastClick_ = -1000;
};

class TfrmAbout : public TModalWindow {
 public:
  TfrmAbout();
  static constexpr int kWidth = 470, kHeight = 300;
  // The border style (0 none .. 5), the picture from `file` (a name not found as given is
  // taken from the current folder), the caption.
  void Init(const std::string& caption, const std::string& file, int borderStyle);
  void TextOut(int x, int y, const std::string& text, int colour, bool bold, int size);
  // Modal (returns when closed) unless the border style is 0.
  void ShowAbout();
  void CloseAbout();
  int BorderStyle() const { return borderStyle_; }
  const platform::TBitmap& Image() const { return image_.Picture; }
  TAboutImage& ImageControl() { return image_; }

 protected:
  platform::TCanvasControl* ClickView() override { return &image_; }
  void SendKey(std::uint16_t vk, unsigned shift, char ansi) override;

 private:
  TAboutImage image_;
  int borderStyle_ = 0;
};

}  // namespace kv::planning
