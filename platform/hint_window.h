#pragma once
// A hint window: one line of text on its colour in a thin frame, over everything else on the
// screen, shown where it is asked and hidden on demand. It never takes the focus.
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::platform {

class THintWindow {
 public:
  THintWindow();
  ~THintWindow();
  THintWindow(const THintWindow&) = delete;
  THintWindow& operator=(const THintWindow&) = delete;

  void SetColor(TColor background);
  void SetFont(const TFont& font);
  // Shows the Windows-1251 `text` in `rect` (screen coordinates).
  void ActivateHint(const TRect& rect, std::string_view text);
  // Hides the window.
  void ReleaseHandle();
  bool Visible() const;
  const std::string& Text() const { return text_; }
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  TBitmap Picture() const;

  struct Widget;

 private:
  void Style();
  std::unique_ptr<Widget> widget_;
  std::string text_;
  TColor color_;
  TFont font_;
};

}  // namespace kv::platform
