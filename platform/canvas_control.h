#pragma once
// A window control with a canvas, the stand-in for a custom panel. Drawing on its canvas
// goes into the window's surface and stays there until it is painted over, as on a native
// window; Invalidate asks for Paint later, Repaint runs it at once. Without a display the
// window is never shown and the surface is all there is.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::platform {

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// ssDouble: the press that makes two clicks a double click.
enum TShiftState : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
// Built-in pointers are negative; 1 and up select the application's cursor table
// (platform/cursors.h).
enum TCursor : int { crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crSizeAll = -4, crIBeam = -5, crSize = -6,
                     crSizeNWSE = -7, crSizeNESW = -8, crSizeNS = -9, crSizeWE = -10, crDrag = -12,
                     crNoDrop = -13 };

// The window system's window of a control, for placing other windows on it; opaque outside
// the platform.
struct TNativeWindow;
// Keyboard focus to the window (when it can be shown); its stacking among its siblings.
void FocusWindow(TNativeWindow* window);
bool WindowFocused(TNativeWindow* window);
// The keyboard focus is on the window or on a window inside it.
bool WindowHoldsFocus(TNativeWindow* window);
void BringWindowToFront(TNativeWindow* window);

class TPopupMenu;

// Where a control sits in its parent's client area when the parent lays out its children.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

struct TMargins {
  int left = 3, top = 3, right = 3, bottom = 3;
  bool operator==(const TMargins&) const = default;
};

// 0 means no limit.
struct TSizeConstraints {
  int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  bool operator==(const TSizeConstraints&) const = default;
};

// Visual styles. Off unless switched on, so that pictures look alike on every machine; when on,
// theme colours come from the platform's widget style.
bool ThemesEnabled();
void SetThemesEnabled(bool value);
enum class TThemeColor { GroupBoxText, ButtonFace, Window };
// False when themes are off.
bool GetThemeColor(TThemeColor which, TColor& out);

class TCanvasControl {
  // Defined in class_anchors.cpp, outside the Qt objects: as the class's first virtual
  // function defined out of line it puts the vtable and type information there, where the
  // layers above that derive from the class find them without the Qt module (lazy_module.h).
  virtual void ClassAnchor();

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
  // The size is kept inside the constraints.
  void SetBounds(int left, int top, int width, int height);
  void SetSize(int width, int height) { SetBounds(left_, top_, width, height); }

  // Layout properties; the parent that lays out its children reads them.
  TAlign Align() const { return align_; }
  void SetAlign(TAlign value) { align_ = value; }
  bool AlignWithMargins() const { return alignWithMargins_; }
  void SetAlignWithMargins(bool value) { alignWithMargins_ = value; }
  TMargins& Margins() { return margins_; }
  const TMargins& Margins() const { return margins_; }
  unsigned Anchors() const { return anchors_; }
  void SetAnchors(unsigned value) { anchors_ = value; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value) { autoSize_ = value; }
  const TSizeConstraints& Constraints() const { return constraints_; }
  void SetConstraints(const TSizeConstraints& value);
  bool Visible() const { return visible_; }
  // While the control sits in a parent window, this shows or hides its window too.
  void SetVisible(bool value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& value) { hint_ = value; }
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value) { showHint_ = value; }
  std::intptr_t Tag() const { return tag_; }
  void SetTag(std::intptr_t value) { tag_ = value; }
  // A windowed control has a window of its own; the others paint on their parent's canvas.
  virtual bool Windowed() const { return true; }
  // Paints the control and puts its picture on its parent's canvas at its place; `parent` is
  // the parent's picture as it stands, for controls that let it show through.
  virtual void PaintOn(TCanvas& canvas, const TBitmap& parent);

  // The control that lays this one out; moving or sizing the control outside a layout pass
  // makes its present distances to that parent's edges the ones its anchors keep.
  TCanvasControl* LayoutParent() const { return layoutParent_; }
  void SetLayoutParent(TCanvasControl* parent);
  // Lays out children in `rect`, the parent's client area less its frame: the aligned ones in
  // the order top, bottom, left, right, client, each taking its strip off what is left (with
  // its margins when it aligns with them); the others keep to their anchors as the parent
  // grows or shrinks from the size it had when their anchors were taken. Invisible children
  // take no part.
  static void AlignControls(const std::vector<TCanvasControl*>& children, TRect rect, int parentWidth,
                            int parentHeight);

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

  // The control's window goes into `parent`; nullptr takes it out again (a control without a
  // parent window is shown nowhere). Position and size are the parent's client coordinates.
  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* ParentWindow() const { return parentWindow_; }
  // The control's own window (made on first use), to place other windows on the control.
  TNativeWindow* NativeWindow();
  void BringToFront();
  // A point of the client area in screen coordinates (the client's own without a window).
  TPoint ScreenPoint(int x, int y) const;

  // What a user of the control hooks to its mouse (VCL's OnMouseDown, OnMouseUp, OnMouseMove),
  // called after the control's own handling.
  std::function<void(TMouseButton button, unsigned shift, int x, int y)> MouseDownHandler, MouseUpHandler;
  std::function<void(unsigned shift, int x, int y)> MouseMoveHandler;
  // The wheel turned by `steps` notches (positive: away from the user) at client (x, y); the
  // pointer left the control.
  std::function<void(int steps, unsigned shift, int x, int y)> MouseWheelHandler;
  std::function<void()> MouseLeaveHandler;
  // A control that takes the keyboard: a click gives its window the focus (off by default, so
  // that the keys go to the form the control sits on, as the console wants them).
  void SetTakesFocus(bool value);
  bool TakesFocus() const { return takesFocus_; }
  // A key pressed while such a control's window has the focus, after the control's own
  // handling; a key left nonzero goes on to the form.
  std::function<void(std::uint16_t& key, unsigned shift)> KeyDownHandler;
  // Pops up on a right-button release when its AutoPopup is set (not owned).
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }

  // Entry points of the window's input; tests call them as the window would.
  void DispatchMouseMove(unsigned shift, int x, int y);
  void DispatchMouseDown(TMouseButton button, unsigned shift, int x, int y);
  void DispatchMouseUp(TMouseButton button, unsigned shift, int x, int y);
  // The second press of a double click (its shift says ssDouble): a press, then the double click.
  void DispatchMouseDoubleClick(TMouseButton button, unsigned shift, int x, int y) {
    DispatchMouseDown(button, shift, x, y);
    DoubleClick(button, shift, x, y);
  }
  // The pointer came into or left the window.
  void DispatchMouseEnter() { MouseEnter(); }
  void DispatchMouseLeave() {
    MouseLeave();
    if (MouseLeaveHandler) MouseLeaveHandler();
  }
  void DispatchMouseWheel(int steps, unsigned shift, int x, int y) {
    DoMouseWheel(steps, shift, x, y);
    if (MouseWheelHandler) MouseWheelHandler(steps, shift, x, y);
  }
  void DispatchKeyDown(std::uint16_t& key, unsigned shift) {
    DoKeyDown(key, shift);
    if (key != 0 && KeyDownHandler) KeyDownHandler(key, shift);
  }
  // A press, move or release of the pointer delivered to the control's window as the window
  // system delivers one (the window made first); `shift` tells the buttons held and the keys.
  enum class TMouseEventKind { Down, Move, Up };
  void SendMouseEvent(TMouseEventKind kind, TMouseButton button, unsigned shift, int x, int y);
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
  virtual void DoubleClick(TMouseButton /*button*/, unsigned /*shift*/, int /*x*/, int /*y*/) {}
  virtual void DoMouseWheel(int /*steps*/, unsigned /*shift*/, int /*x*/, int /*y*/) {}
  // A key the control takes is set to 0.
  virtual void DoKeyDown(std::uint16_t& /*key*/, unsigned /*shift*/) {}
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  // Which buttons make a click when pressed and released inside.
  virtual bool ClickButton(TMouseButton button) const { return button == mbLeft; }
  // Fills the client area in the control's colour; false leaves the surface as it is.
  virtual bool EraseBackground();
  virtual void DoFontChanged() {}

 private:
  struct Window;
  void MakeWindow();
  std::unique_ptr<Window> window_;
  TNativeWindow* parentWindow_ = nullptr;
  TPopupMenu* popupMenu_ = nullptr;
  TBitmap surface_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TColor color_ = 0x8000000F;
  TAlign align_ = alNone;
  bool alignWithMargins_ = false;
  TMargins margins_;
  unsigned anchors_ = akLeft | akTop;
  bool autoSize_ = false;
  TSizeConstraints constraints_;
  bool visible_ = true;
  std::string hint_;
  bool showHint_ = false;
  std::intptr_t tag_ = 0;
  TCanvasControl* layoutParent_ = nullptr;
  TRect anchorBounds_;
  int anchorParentWidth_ = 0, anchorParentHeight_ = 0;
  bool aligning_ = false;
  TFont font_;
  TCursor cursor_ = crDefault;
  bool captured_ = false;
  bool paintPending_ = false;
  bool opaque_ = false;
  bool takesFocus_ = false;
  bool pressed_[3] = {false, false, false};

  friend struct WindowAccess;
};

}  // namespace kv::platform
