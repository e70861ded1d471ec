#pragma once
// A window control with a canvas, the stand-in for a custom panel. Drawing on its canvas
// goes into the window's surface and stays there until it is painted over, as on a native
// window; Invalidate asks for Paint later, Repaint runs it at once. Without a display the
// window is never shown and the surface is all there is.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::platform {

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftState : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
enum TCursor { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3 };

class TCanvasControl {
 public:
  TCanvasControl();
  virtual ~TCanvasControl();
  TCanvasControl(const TCanvasControl&) = delete;
  TCanvasControl& operator=(const TCanvasControl&) = delete;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int ClientWidth() const { return width_; }
  int ClientHeight() const { return height_; }
  TRect ClientRect() const { return TRect{0, 0, width_, height_}; }
  void SetBounds(int left, int top, int width, int height);
  void SetSize(int width, int height) { SetBounds(left_, top_, width, height); }

  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }
  TFont& Font() { return font_; }
  // Tells the control its font changed (the font-changed notification).
  void FontChanged() { DoFontChanged(); }

  TCanvas& Canvas();
  // The window's pixels as they would be on the screen.
  const TBitmap& Surface() const { return surface_; }

  void Invalidate();
  void Repaint();
  // Runs a pending Paint now.
  void Update();
  bool PaintPending() const { return paintPending_; }

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  void SetCapture();
  void ReleaseCapture();
  bool MouseCaptured() const { return captured_; }
  void Show();

  // Entry points of the window's input; tests call them as the window would.
  void DispatchMouseMove(unsigned shift, int x, int y) { MouseMove(shift, x, y); }
  void DispatchMouseDown(TMouseButton button, unsigned shift, int x, int y);
  void DispatchMouseUp(TMouseButton button, unsigned shift, int x, int y);
  // The pointer came into or left the window.
  void DispatchMouseEnter() { MouseEnter(); }
  void DispatchMouseLeave() { MouseLeave(); }
  // Paint, erasing first unless the control is opaque (invalidation and repaint).
  void DispatchPaint();
  // The window was exposed: its background message, then Paint.
  void DispatchExpose();

  // An opaque control paints every pixel itself: invalidating it does not erase.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool value) { opaque_ = value; }

 protected:
  virtual void Paint() {}
  virtual void Resize() {}
  virtual void MouseMove(unsigned /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseDown(TMouseButton /*button*/, unsigned /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseUp(TMouseButton /*button*/, unsigned /*shift*/, int /*x*/, int /*y*/) {}
  virtual void Click() {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Which buttons make a click when pressed and released inside.
  virtual bool ClickButton(TMouseButton button) const { return button == mbLeft; }
  // Fills the client area in the control's colour; false leaves the surface as it is.
  virtual bool EraseBackground();
  virtual void DoFontChanged() {}

 private:
  struct Window;
  std::unique_ptr<Window> window_;
  TBitmap surface_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TColor color_ = 0x8000000F;
  TFont font_;
  TCursor cursor_ = crDefault;
  bool captured_ = false;
  bool paintPending_ = false;
  bool opaque_ = false;
  bool pressed_[3] = {false, false, false};

  friend struct WindowAccess;
};

}  // namespace kv::platform
