/*
 * Draws a panel as nested Qt widgets: a border frame, an outer and an inner bevel, and a caption
 * label. The setters bring their value into range, store it and call Frames, which works out
 * shapes and geometry from the outside in. Colours and fonts are a separate step, Restyle. Picture
 * runs both before it grabs the widgets.
 */
#include <QFrame>
#include <QLabel>
#include <algorithm>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/panel_control.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

// Frames nested from the outside in, each filling what the one around it leaves.
struct TPanelControl::Widget {
  // Relies on the members' declaration order, as each widget is the parent of the next. Only
  // border is owned here; Qt deletes the others with it.
  Widget() : border(new QFrame), outer(new QFrame(border.get())), inner(new QFrame(outer)), caption(new QLabel(inner)) {}
  // The pixels a bevel takes at each side.
  static int Room(int cut, int width) { return cut == pbNone ? 0 : width; }
  static void Bevel(QFrame* f, int cut, int width) {
    // A space bevel takes its room without a line.
    f->setFrameShape(cut == pbLowered || cut == pbRaised ? QFrame::Panel : QFrame::NoFrame);
    f->setFrameShadow(cut == pbLowered ? QFrame::Sunken : QFrame::Raised);
    f->setLineWidth(width);
  }
  // Takes the inset off both sides: 3 in a width of 100 leaves 94. Too large an inset gives size
  // 0, not a negative one.
  static void Place(QWidget* w, int inset, const QSize& around) {
    w->setGeometry(inset, inset, std::max(0, around.width() - 2 * inset), std::max(0, around.height() - 2 * inset));
  }
  std::unique_ptr<QFrame> border;
  QFrame *outer, *inner;
  QLabel* caption;
};

TPanelControl::TPanelControl() {
  EnsureApplication();
  SetColor(clBtnFace);
  widget_ = std::make_unique<Widget>();
  widget_->border->setParent(ToQt(NativeWindow()));
  // Clicks reach the panel's own window.
  widget_->border->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget_->border->show();
  // Needs widget_ to exist already, since Resize leads to Frames.
  SetBounds(0, 0, 185, 41);
  Frames();
  Restyle();
}

TPanelControl::~TPanelControl() = default;

void TPanelControl::SetCaption(const std::string& value) {
  caption_ = value;
  widget_->caption->setText(QString::fromStdString(ToUtf8(value)));
  StateChanged();
}

void TPanelControl::SetAlignment(int value) {
  alignment_ = value;
  Frames();
  StateChanged();
}

void TPanelControl::SetBevelInner(int value) {
  // Out of range values go to the nearest end, so 7 is stored as 3.
  bevelInner_ = std::clamp(value, 0, 3);
  Frames();
  StateChanged();
}

void TPanelControl::SetBevelOuter(int value) {
  bevelOuter_ = std::clamp(value, 0, 3);
  Frames();
  StateChanged();
}

void TPanelControl::SetBevelWidth(int value) {
  // At least 1, so a bevel other than pbNone takes up room.
  bevelWidth_ = std::max(1, value);
  Frames();
  StateChanged();
}

void TPanelControl::SetBorderStyle(int value) {
  // Anything but 1 means no border.
  borderStyle_ = value == 1 ? 1 : 0;
  Frames();
  StateChanged();
}

void TPanelControl::SetBorderWidth(int value) {
  borderWidth_ = std::max(0, value);
  Frames();
  StateChanged();
}

void TPanelControl::SetEnabled(bool value) {
  enabled_ = value;
  // Qt passes the disabled state down to the child widgets, so the caption follows.
  widget_->border->setEnabled(value);
  StateChanged();
}

// Hides the frames and the caption with them; the panel's own window is untouched.
void TPanelControl::SetFramesShown(bool value) { widget_->border->setVisible(value); }

void TPanelControl::Frames() {
  Widget& w = *widget_;
  w.border->setFrameShape(borderStyle_ ? QFrame::Box : QFrame::NoFrame);
  w.border->setFrameShadow(QFrame::Plain);
  w.border->setLineWidth(1);
  Widget::Bevel(w.outer, bevelOuter_, bevelWidth_);
  Widget::Bevel(w.inner, bevelInner_, bevelWidth_);
  w.border->setGeometry(0, 0, Width(), Height());
  // Outermost first, because each step reads the size the one before has set. At 185 by 41 with a
  // border, bevels of width 1 on both frames and a border width of 2, outer is 183 by 39, inner
  // 177 by 33 and the caption 175 by 31.
  Widget::Place(w.outer, borderStyle_ ? 1 : 0, w.border->size());
  // The border width lies between the two bevels.
  Widget::Place(w.inner, Widget::Room(bevelOuter_, bevelWidth_) + borderWidth_, w.outer->size());
  Widget::Place(w.caption, Widget::Room(bevelInner_, bevelWidth_), w.inner->size());
  // 0 is left, 1 is right, and other values centre the text.
  const Qt::Alignment h = alignment_ == 0 ? Qt::AlignLeft : alignment_ == 1 ? Qt::AlignRight : Qt::AlignHCenter;
  w.caption->setAlignment(h | Qt::AlignVCenter);
}

void TPanelControl::Restyle() {
  for (QWidget* w : {static_cast<QWidget*>(widget_->border.get()), static_cast<QWidget*>(widget_->outer),
                     static_cast<QWidget*>(widget_->inner), static_cast<QWidget*>(widget_->caption)})
    ApplyControlLook(w, Color(), Font(), w == widget_->border.get());
  // The frame's light and dark lines follow the system's colours.
  QPalette p = widget_->border->palette();
  const auto qt = [](TColor c) { return QColor::fromRgb(ToQtPixel(ColorToRGB(c))); };
  // Runs after ApplyControlLook so that these colours are laid over the look it gives. QFrame
  // draws the two sides of a panel bevel with Light and Dark.
  for (QWidget* w : {widget_->outer, widget_->inner}) {
    QPalette q = w->palette();
    q.setColor(QPalette::Light, qt(clBtnHighlight));
    q.setColor(QPalette::Dark, qt(clBtnShadow));
    w->setPalette(q);
  }
  // A plain box frame is drawn in the WindowText colour, so this colours the border line.
  p.setColor(QPalette::WindowText, qt(clWindowFrame));
  widget_->border->setPalette(p);
}

void TPanelControl::Resize() { Frames(); }

TRect TPanelControl::InnerRect() const {
  const QRect r = widget_->caption->geometry();
  // The caption's own geometry is relative to the inner frame; mapping it to border, which sits at
  // 0, 0, gives panel coordinates.
  const QPoint at = widget_->caption->mapTo(widget_->border.get(), QPoint(0, 0));
  return TRect{at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
}

TBitmap TPanelControl::Picture() {
  Restyle();
  Frames();
  return GrabWidget(widget_->border.get());
}


}  // namespace kv::platform
