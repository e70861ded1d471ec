#include <algorithm>
#include <utility>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QWidget>
#include <QApplication>
#include <QPalette>
#include <QColor>
#include <QPointer>

#include "platform/application.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"
#include "platform/memo_editor.h"
#include "platform/qt_image.h"
#include "platform/qt_image_canvas.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"
#include "platform/popup_menu.h"

namespace kv::platform {

struct WindowAccess {
  static void Paint(TCanvasControl& c) { c.DispatchPaint(); }
  static TBitmap& Surface(TCanvasControl& c) { return c.surface_; }
  static TCanvasControl::Window* Window(TCanvasControl& c) { return c.window_.get(); }
};

namespace {

unsigned ShiftOf(const QMouseEvent* e) { return QtShiftOf(e->modifiers(), e->buttons()); }
unsigned ShiftOf(const QWheelEvent* e) { return QtShiftOf(e->modifiers(), e->buttons()); }

TMouseButton ButtonOf(const QMouseEvent* e) {
  if (e->button() == Qt::RightButton) return mbRight;
  if (e->button() == Qt::MiddleButton) return mbMiddle;
  return mbLeft;
}

}  // namespace

// The native window: it shows the surface and feeds its input to the control. Drawing on the
// surface outside Paint asks for a paint, so that it reaches the screen as on a native window.
struct TCanvasControl::Window : QWidget, TWriteWatcher {
  explicit Window(TCanvasControl* owner) : owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys go to the form the control sits on, as the console wants them.
    setFocusPolicy(Qt::NoFocus);
  }
  // Windows placed on the control belong to their own objects: they leave with it, unharmed.
  ~Window() override {
    for (QObject* o : children())
      if (auto* w = qobject_cast<QWidget*>(o)) {
        w->hide();
        w->setParent(nullptr);
      }
  }
  void paintEvent(QPaintEvent*) override {
    armed = false;  // what Paint draws now, this paint shows
    if (owner_->paintPending_) WindowAccess::Paint(*owner_);
    if (!seeThrough) {
      QPainter p(this);
      p.drawImage(0, 0, std::as_const(WindowAccess::Surface(*owner_).impl().image).Pixels());
    }
    armed = true;
  }
  void FirstWrite() override { update(); }
  void mouseMoveEvent(QMouseEvent* e) override {
    owner_->DispatchMouseMove(ShiftOf(e), e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mousePressEvent(QMouseEvent* e) override {
    // Also for a press the program sends, as the window system gives the focus on a click.
    if (owner_->TakesFocus() && !hasFocus()) setFocus(Qt::MouseFocusReason);
    owner_->DispatchMouseDown(ButtonOf(e), ShiftOf(e), e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    owner_->DispatchMouseDoubleClick(ButtonOf(e), ShiftOf(e) | ssDouble, e->position().toPoint().x(),
                                     e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    owner_->DispatchMouseUp(ButtonOf(e), ShiftOf(e), e->position().toPoint().x(), e->position().toPoint().y());
  }
  void wheelEvent(QWheelEvent* e) override {
    const int steps = e->angleDelta().y() / 120;
    if (steps == 0) return;
    const QPoint at = e->position().toPoint();
    owner_->DispatchMouseWheel(steps, ShiftOf(e), at.x(), at.y());
    e->accept();
  }
  // A control with the focus hands its keys to its handler, and what it leaves to its
  // window's own handling.
  void keyPressEvent(QKeyEvent* e) override {
    if (owner_->TakesFocus()) {
      std::uint16_t key = VirtualKeyOf(e->key());
      const unsigned shift = QtShiftOf(e->modifiers()) | (e->key() == Qt::Key_Backtab ? unsigned(ssShift) : 0u);
      if (key != 0) {
        owner_->DispatchKeyDown(key, shift);
        if (key == 0) return e->accept();
      }
    }
    ForwardKey(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override { ForwardKey(e); }
  bool focusNextPrevChild(bool) override { return false; }
  void ForwardKey(QKeyEvent* e) {
    if (QWidget* top = window(); top && top != this) QCoreApplication::sendEvent(top, e);
    e->accept();
  }
  void enterEvent(QEnterEvent*) override { owner_->DispatchMouseEnter(); }
  void leaveEvent(QEvent*) override { owner_->DispatchMouseLeave(); }
  TCanvasControl* owner_;
  bool seeThrough = false;
};

void SetSeeThrough(TCanvasControl& control, bool value) {
  control.NativeWindow();
  auto& w = *WindowAccess::Window(control);
  w.seeThrough = value;
  w.setAttribute(Qt::WA_OpaquePaintEvent, !value);
  w.update();
}

namespace {
bool gThemes = false;
}

bool ThemesEnabled() { return gThemes; }
void SetThemesEnabled(bool value) { gThemes = value; }

bool GetThemeColor(TThemeColor which, TColor& out) {
  if (!gThemes) return false;
  EnsureApplication();
  const QPalette palette = QApplication::palette();
  QColor c;
  switch (which) {
    case TThemeColor::GroupBoxText: c = palette.color(QPalette::Active, QPalette::WindowText); break;
    case TThemeColor::ButtonFace: c = palette.color(QPalette::Active, QPalette::Button); break;
    case TThemeColor::Window: c = palette.color(QPalette::Active, QPalette::Base); break;
  }
  out = RGB(c.red(), c.green(), c.blue());
  return true;
}

TCanvasControl::TCanvasControl() = default;

TCanvasControl::~TCanvasControl() {
  if (window_) surface_.impl().canvas->WatchWrites(nullptr);
}

void TCanvasControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  const TSizeConstraints& k = constraints_;
  if (k.maxWidth > 0) width = std::min(width, k.maxWidth);
  if (k.maxHeight > 0) height = std::min(height, k.maxHeight);
  width = std::max({width, k.minWidth, 0});
  height = std::max({height, k.minHeight, 0});
  const bool resized = width != width_ || height != height_;
  width_ = width;
  height_ = height;
  if (layoutParent_ && !aligning_) {
    anchorBounds_ = {left_, top_, left_ + width_, top_ + height_};
    anchorParentWidth_ = layoutParent_->Width();
    anchorParentHeight_ = layoutParent_->Height();
  }
  if (window_) window_->setGeometry(left, top, width, height);
  if (!resized) return;
  surface_.SetSize(width, height);
  Resize();
  Invalidate();
}

void TCanvasControl::SetLayoutParent(TCanvasControl* parent) {
  layoutParent_ = parent;
  if (!parent) return;
  anchorBounds_ = {left_, top_, left_ + width_, top_ + height_};
  anchorParentWidth_ = parent->Width();
  anchorParentHeight_ = parent->Height();
}

void TCanvasControl::AlignControls(const std::vector<TCanvasControl*>& children, TRect rect, int parentWidth,
                                   int parentHeight) {
  auto place = [](TCanvasControl* c, int l, int t, int w, int h) {
    c->aligning_ = true;
    c->SetBounds(l, t, w, h);
    c->aligning_ = false;
  };
  // Strips in the order of their alignment; within one, by position, then by list order.
  for (const TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) {
    std::vector<TCanvasControl*> group;
    for (TCanvasControl* c : children)
      if (c && c->Visible() && c->align_ == align) group.push_back(c);
    std::stable_sort(group.begin(), group.end(), [align](const TCanvasControl* a, const TCanvasControl* b) {
      switch (align) {
        case alTop: return a->top_ < b->top_;
        case alBottom: return a->top_ + a->height_ > b->top_ + b->height_;
        case alLeft: return a->left_ < b->left_;
        case alRight: return a->left_ + a->width_ > b->left_ + b->width_;
        default: return false;
      }
    });
    for (TCanvasControl* c : group) {
      const TMargins m = c->alignWithMargins_ ? c->margins_ : TMargins{0, 0, 0, 0};
      const int spanW = std::max(0, rect.Width() - m.left - m.right);
      const int spanH = std::max(0, rect.Height() - m.top - m.bottom);
      switch (align) {
        case alTop:
          place(c, rect.left + m.left, rect.top + m.top, spanW, c->height_);
          rect.top += c->height_ + m.top + m.bottom;
          break;
        case alBottom:
          place(c, rect.left + m.left, rect.bottom - m.bottom - c->height_, spanW, c->height_);
          rect.bottom -= c->height_ + m.top + m.bottom;
          break;
        case alLeft:
          place(c, rect.left + m.left, rect.top + m.top, c->width_, spanH);
          rect.left += c->width_ + m.left + m.right;
          break;
        case alRight:
          place(c, rect.right - m.right - c->width_, rect.top + m.top, c->width_, spanH);
          rect.right -= c->width_ + m.left + m.right;
          break;
        default: place(c, rect.left + m.left, rect.top + m.top, spanW, spanH); break;
      }
    }
  }
  for (TCanvasControl* c : children) {
    if (!c || !c->Visible() || c->align_ != alNone || c->layoutParent_ == nullptr) continue;
    const int dw = parentWidth - c->anchorParentWidth_, dh = parentHeight - c->anchorParentHeight_;
    const TRect& a = c->anchorBounds_;
    int l = a.left, t = a.top, w = a.Width(), h = a.Height();
    const unsigned k = c->anchors_;
    if ((k & akLeft) && (k & akRight)) w += dw;
    else if (k & akRight) l += dw;
    else if (!(k & akLeft)) l += dw / 2;
    if ((k & akTop) && (k & akBottom)) h += dh;
    else if (k & akBottom) t += dh;
    else if (!(k & akTop)) t += dh / 2;
    place(c, l, t, w, h);
  }
}

void TCanvasControl::PaintOn(TCanvas& canvas, const TBitmap&) {
  Repaint();
  canvas.Draw(left_, top_, surface_);
}

void TCanvasControl::SetConstraints(const TSizeConstraints& value) {
  constraints_ = value;
  SetBounds(left_, top_, width_, height_);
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
  if (window_) window_->setCursor(QtCursorOf(cursor));
}

void TCanvasControl::SetCapture() {
  captured_ = true;
  if (window_) window_->grabMouse();
}

void TCanvasControl::ReleaseCapture() {
  captured_ = false;
  if (window_) window_->releaseMouse();
}

void TCanvasControl::MakeWindow() {
  if (window_) return;
  EnsureApplication();
  window_ = std::make_unique<Window>(this);
  surface_.impl().canvas->WatchWrites(window_.get());
  window_->setGeometry(left_, top_, width_, height_);
  window_->setCursor(QtCursorOf(cursor_));
  if (takesFocus_) window_->setFocusPolicy(Qt::ClickFocus);
}

void TCanvasControl::SetTakesFocus(bool value) {
  takesFocus_ = value;
  if (window_) window_->setFocusPolicy(value ? Qt::ClickFocus : Qt::NoFocus);
}

void TCanvasControl::Show() {
  MakeWindow();
  window_->show();
}

void TCanvasControl::SetVisible(bool value) {
  visible_ = value;
  if (window_ && parentWindow_) window_->setVisible(value);
}

void TCanvasControl::SetParentWindow(TNativeWindow* parent) {
  if (parent == parentWindow_ && (parent || !window_)) return;
  parentWindow_ = parent;
  if (!parent) {
    if (window_) {
      window_->hide();
      window_->setParent(nullptr);
    }
    return;
  }
  MakeWindow();
  window_->setParent(ToQt(parent));
  window_->setGeometry(left_, top_, width_, height_);
  window_->setVisible(visible_);
}

TNativeWindow* TCanvasControl::NativeWindow() {
  MakeWindow();
  return FromQt(window_.get());
}

void TCanvasControl::BringToFront() {
  if (window_) window_->raise();
}

void TCanvasControl::DispatchMouseMove(unsigned shift, int x, int y) {
  MouseMove(shift, x, y);
  if (MouseMoveHandler) MouseMoveHandler(shift, x, y);
}

void TCanvasControl::DispatchMouseDown(TMouseButton button, unsigned shift, int x, int y) {
  pressed_[button] = true;
  MouseDown(button, shift, x, y);
  if (MouseDownHandler) MouseDownHandler(button, shift, x, y);
}

void TCanvasControl::DispatchMouseUp(TMouseButton button, unsigned shift, int x, int y) {
  const bool wasPressed = pressed_[button];
  pressed_[button] = false;
  MouseUp(button, shift, x, y);
  if (MouseUpHandler) MouseUpHandler(button, shift, x, y);
  // A press and release inside the client area is a click.
  if (wasPressed && ClickButton(button) && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
  if (button == mbRight && popupMenu_ && popupMenu_->AutoPopup) {
    const QPoint at = window_ ? window_->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    popupMenu_->Popup(at.x(), at.y());
  }
}

void TCanvasControl::SendMouseEvent(TMouseEventKind kind, TMouseButton button, unsigned shift, int x, int y) {
  MakeWindow();
  const Qt::MouseButton b = button == mbRight ? Qt::RightButton : button == mbMiddle ? Qt::MiddleButton : Qt::LeftButton;
  Qt::MouseButtons held;
  if (shift & ssLeft) held |= Qt::LeftButton;
  if (shift & ssRight) held |= Qt::RightButton;
  if (shift & ssMiddle) held |= Qt::MiddleButton;
  QEvent::Type type = QEvent::MouseMove;
  if (kind == TMouseEventKind::Down) type = QEvent::MouseButtonPress, held |= b;
  if (kind == TMouseEventKind::Up) type = QEvent::MouseButtonRelease, held &= ~Qt::MouseButtons(b);
  const QPointF local(x, y), global(window_->mapToGlobal(QPoint(x, y)));
  QMouseEvent e(type, local, global, kind == TMouseEventKind::Move ? Qt::NoButton : b, held,
                QtModifiersOf(shift));
  QCoreApplication::sendEvent(window_.get(), &e);
}

TPoint TCanvasControl::ScreenPoint(int x, int y) const {
  const QPoint at = window_ ? window_->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
  return {at.x(), at.y()};
}

void FocusWindow(TNativeWindow* window) {
  if (QWidget* w = ToQt(window)) {
    w->setFocusPolicy(w->focusPolicy() == Qt::NoFocus ? Qt::StrongFocus : w->focusPolicy());
    w->setFocus(Qt::OtherFocusReason);
  }
}

bool WindowFocused(TNativeWindow* window) {
  QWidget* w = ToQt(window);
  return w && w->hasFocus();
}

bool WindowHoldsFocus(TNativeWindow* window) {
  QWidget* w = ToQt(window);
  if (!w) return false;
  const QWidget* f = w->window()->focusWidget();
  return f && (f == w || w->isAncestorOf(f));
}

void BringWindowToFront(TNativeWindow* window) {
  if (QWidget* w = ToQt(window)) w->raise();
}

void ShowNativeWindow(TNativeWindow* window, bool visible) {
  if (QWidget* w = ToQt(window)) w->setVisible(visible);
}

TBitmap GrabWidget(QWidget* widget) { return BitmapOfImage(widget->grab().toImage()); }

TBitmap BitmapOfImage(const QImage& image) {
  const QImage shot = image.convertToFormat(QImage::Format_RGB32);
  TBitmap b(shot.width(), shot.height());
  for (int y = 0; y < shot.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x) b.SetPixel(x, y, FromQtPixel(row[x]));
  }
  return b;
}

void ApplyControlLook(QWidget* widget, TColor background, const TFont& font, bool opaque) {
  const auto qt = [](TColor c) { return QColor::fromRgb(ToQtPixel(ColorToRGB(c))); };
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, qt(background));
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) palette.setColor(g, QPalette::WindowText, qt(font.color));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, qt(clGrayText));
  widget->setPalette(palette);
  widget->setAutoFillBackground(opaque);
  widget->setFont(MakeQtFont(font));
}

QString QtColorName(TColor c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)).name(); }

void SendLeftClick(QWidget* widget, const QPoint& at, Qt::KeyboardModifiers modifiers) {
  const QPointF local(at), global(widget->mapToGlobal(at));
  const QPointer<QWidget> alive(widget);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(widget, &press);
  if (!alive) return;
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, modifiers);
  QCoreApplication::sendEvent(widget, &release);
}

}  // namespace kv::platform
