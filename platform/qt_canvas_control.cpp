#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "platform/application.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"
#include "platform/qt_image.h"

namespace kv::platform {

struct WindowAccess {
  static void Paint(TCanvasControl& c) { c.DispatchPaint(); }
  static TBitmap& Surface(TCanvasControl& c) { return c.surface_; }
};

namespace {

unsigned ShiftOf(const QMouseEvent* e) {
  unsigned s = 0;
  const auto m = e->modifiers();
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::AltModifier) s |= ssAlt;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  const auto b = e->buttons();
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

TMouseButton ButtonOf(const QMouseEvent* e) {
  if (e->button() == Qt::RightButton) return mbRight;
  if (e->button() == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

}  // namespace

// The native window: it shows the surface and feeds its input to the control.
struct TCanvasControl::Window : QWidget {
  explicit Window(TCanvasControl* owner) : owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void paintEvent(QPaintEvent*) override {
    if (owner_->paintPending_) WindowAccess::Paint(*owner_);
    QPainter p(this);
    p.drawImage(0, 0, WindowAccess::Surface(*owner_).impl().image);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    owner_->DispatchMouseMove(ShiftOf(e), e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mousePressEvent(QMouseEvent* e) override {
    owner_->DispatchMouseDown(ButtonOf(e), ShiftOf(e), e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    owner_->DispatchMouseUp(ButtonOf(e), ShiftOf(e), e->position().toPoint().x(), e->position().toPoint().y());
  }
  void enterEvent(QEnterEvent*) override { owner_->DispatchMouseEnter(); }
  void leaveEvent(QEvent*) override { owner_->DispatchMouseLeave(); }
  TCanvasControl* owner_;
};

TCanvasControl::TCanvasControl() = default;
TCanvasControl::~TCanvasControl() = default;

void TCanvasControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool resized = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  if (window_) window_->setGeometry(left, top, width, height);
  if (!resized) return;
  surface_.SetSize(width, height);
  Resize();
  Invalidate();
}

TCanvas& TCanvasControl::Canvas() { return surface_.Canvas(); }

void TCanvasControl::Invalidate() {
  paintPending_ = true;
  if (window_) window_->update();
}

void TCanvasControl::Repaint() { DispatchPaint(); }

void TCanvasControl::Update() {
  if (paintPending_) DispatchPaint();
}

void TCanvasControl::DispatchPaint() {
  paintPending_ = false;
  if (!opaque_) EraseBackground();
  Paint();
  if (window_) window_->update();
}

void TCanvasControl::DispatchExpose() {
  paintPending_ = false;
  EraseBackground();
  Paint();
  if (window_) window_->update();
}

bool TCanvasControl::EraseBackground() {
  TCanvas& c = surface_.Canvas();
  const TBrush saved = c.Brush();
  c.Brush() = {ColorToRGB(color_), TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Brush() = saved;
  return true;
}

void TCanvasControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  if (!window_) return;
  switch (cursor) {
    case crNone: window_->setCursor(Qt::BlankCursor); break;
    case crCross: window_->setCursor(Qt::CrossCursor); break;
    default: window_->setCursor(Qt::ArrowCursor); break;
  }
}

void TCanvasControl::SetCapture() {
  captured_ = true;
  if (window_) window_->grabMouse();
}

void TCanvasControl::ReleaseCapture() {
  captured_ = false;
  if (window_) window_->releaseMouse();
}

void TCanvasControl::Show() {
  EnsureApplication();
  if (!window_) {
    window_ = std::make_unique<Window>(this);
    window_->setGeometry(left_, top_, width_, height_);
    SetCursor(cursor_);
  }
  window_->show();
}

void TCanvasControl::DispatchMouseDown(TMouseButton button, unsigned shift, int x, int y) {
  pressed_[button] = true;
  MouseDown(button, shift, x, y);
}

void TCanvasControl::DispatchMouseUp(TMouseButton button, unsigned shift, int x, int y) {
  const bool wasPressed = pressed_[button];
  pressed_[button] = false;
  MouseUp(button, shift, x, y);
  // A press and release inside the client area is a click.
  if (wasPressed && ClickButton(button) && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
}

}  // namespace kv::platform
