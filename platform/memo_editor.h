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

// Made by New(); the editor itself lives in the editor module, loaded with the first one.
class TMemoEditor {
 public:
  static std::unique_ptr<TMemoEditor> New();
  virtual ~TMemoEditor() = default;
  TMemoEditor(const TMemoEditor&) = delete;
  TMemoEditor& operator=(const TMemoEditor&) = delete;

  virtual void SetParentWindow(TNativeWindow* parent) = 0;
  virtual TNativeWindow* NativeWindow() = 0;
  virtual void SetBounds(int left, int top, int width, int height) = 0;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual void BringToFront() = 0;
  virtual void SendToBack() = 0;
  virtual void SetFocus() = 0;
  virtual bool Focused() const = 0;

  virtual void Clear() = 0;
  virtual void AddLine(std::string_view ansi) = 0;
  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;  // without its line end

  // 1-based, as the program sees them.
  virtual int CaretX() const = 0;
  virtual int CaretY() const = 0;
  virtual void SetCaret(int x, int y) = 0;
  virtual int RightEdge() const = 0;
  virtual void SetRightEdge(int column) = 0;
  virtual int GutterWidth() const = 0;
  virtual void SetGutterWidth(int pixels) = 0;
  virtual void SetFontName(const std::string& name) = 0;

  // Called when the editor loses the keyboard focus.
  std::function<void()> OnExit;

  // A scripted key or a press at editor pixels, delivered as the window system would.
  virtual void Deliver(const TInputEvent& event) = 0;
  // The editor's look at its present size.
  virtual TBitmap Picture() = 0;

 protected:
  TMemoEditor() = default;
};

}  // namespace kv::platform
