#pragma once
// The top-level window of the display form. It shows one surface (the pixels of whichever
// console control is in front) and hands its keyboard and mouse input to the form. Without a
// display nothing reaches the screen: the window keeps its state (caption, place, visibility)
// and the surfaces are all there is.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::platform {

// True when windows reach a screen (not the offscreen or minimal platform).
bool DisplayPresent();

class TDisplayWindow {
 public:
  struct TEvents {
    std::function<void(std::uint16_t key, unsigned shift)> KeyDown, KeyUp;
    std::function<void(char ansi)> KeyPress;
    std::function<void(TMouseButton button, unsigned shift, int x, int y)> MouseDown, MouseUp;
    std::function<void(unsigned shift, int x, int y)> MouseMove;
    // The user asked to close the window; it never closes by itself.
    std::function<void()> CloseRequest;
    // Before the content goes to the screen (a pending paint of the control is done here).
    std::function<void()> BeforePaint;
  };

  TDisplayWindow();
  ~TDisplayWindow();
  TDisplayWindow(const TDisplayWindow&) = delete;
  TDisplayWindow& operator=(const TDisplayWindow&) = delete;

  TEvents Events;

  void SetCaption(std::string_view ansi);
  const std::string& Caption() const { return caption_; }  // Windows-1251
  // Position of the window and size of its client area.
  void SetBounds(int left, int top, int clientWidth, int clientHeight);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }

  void Show();
  void Hide();
  bool Visible() const { return visible_; }
  // A real window on a screen exists.
  bool OnScreen() const;
  void Focus();

  // The surface the window shows (not owned; nullptr shows nothing).
  void SetContent(const TBitmap* surface);
  // Puts the content's current pixels on the screen.
  void Refresh();
  void SetCursor(TCursor cursor);
  // Moves the pointer to client pixel (x, y).
  void SetCursorPos(int x, int y);
  // The text caret, drawn inverted over the content; an empty rectangle hides it.
  void SetCaret(const TRect& caret);
  const TRect& Caret() const { return caret_; }

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
  std::string caption_;
  const TBitmap* content_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = false;
  TCursor cursor_ = crDefault;
  TRect caret_;
  friend struct Widget;
};

}  // namespace kv::platform
