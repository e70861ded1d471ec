#pragma once
// A multi-line text editor placed over another window (the drawing surface): its lines, caret,
// right edge, gutter and font, its leaving of the focus, its picture, and input delivered as
// the window system would. Text is Windows-1251; columns count its bytes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/scripted_input.h"

namespace kv::platform {

// Shows or hides a window placed over the surface (the host's exit button of grid editing).
void ShowNativeWindow(TNativeWindow* window, bool visible);

class TMemoEditor {
 public:
  TMemoEditor();
  ~TMemoEditor();
  TMemoEditor(const TMemoEditor&) = delete;
  TMemoEditor& operator=(const TMemoEditor&) = delete;

  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* NativeWindow();
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  void SetVisible(bool visible);
  void BringToFront();
  void SendToBack();
  void SetFocus();
  bool Focused() const;

  void Clear();
  void AddLine(std::string_view ansi);
  int LineCount() const;
  std::string Line(int index) const;  // without its line end

  // 1-based, as the program sees them.
  int CaretX() const;
  int CaretY() const;
  void SetCaret(int x, int y);
  int RightEdge() const;
  void SetRightEdge(int column);
  int GutterWidth() const;
  void SetGutterWidth(int pixels);
  void SetFontName(const std::string& name);

  // Called when the editor loses the keyboard focus.
  std::function<void()> OnExit;

  // A scripted key or a press at editor pixels, delivered as the window system would.
  void Deliver(const TInputEvent& event);
  // The editor's look at its present size.
  TBitmap Picture();

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
};

}  // namespace kv::platform
