#include <QFocusEvent>
#include <QPushButton>

#include "platform/application.h"
#include "platform/button_control.h"
#include "platform/codepage.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

struct TButtonControl::Widget : QPushButton {
  explicit Widget(TButtonControl* owner) : owner_(owner) { setProperty("kvOwnKeys", true); }
  void focusInEvent(QFocusEvent* e) override {
    QPushButton::focusInEvent(e);
    owner_->DispatchEnter();
  }
  TButtonControl* owner_;
};

TButtonControl::TButtonControl() {
  EnsureApplication();
  widget_ = std::make_unique<Widget>(this);
  QObject::connect(widget_.get(), &QPushButton::clicked, [this] { DispatchClick(); });
}

TButtonControl::~TButtonControl() = default;

void TButtonControl::SetParentWindow(TNativeWindow* parent) {
  widget_->setParent(ToQt(parent));
  widget_->setVisible(visible_ && parent);
}

TNativeWindow* TButtonControl::NativeWindow() { return FromQt(widget_.get()); }
void TButtonControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
}
int TButtonControl::Left() const { return widget_->x(); }
int TButtonControl::Top() const { return widget_->y(); }
int TButtonControl::Width() const { return widget_->width(); }
int TButtonControl::Height() const { return widget_->height(); }
void TButtonControl::SetCaption(std::string_view ansi) { widget_->setText(QString::fromStdString(ToUtf8(ansi))); }
std::string TButtonControl::Caption() const { return FromUtf8(widget_->text().toStdString()); }
void TButtonControl::SetHint(std::string_view ansi) { widget_->setToolTip(QString::fromStdString(ToUtf8(ansi))); }
std::string TButtonControl::Hint() const { return FromUtf8(widget_->toolTip().toStdString()); }
void TButtonControl::SetVisible(bool visible) {
  visible_ = visible;
  widget_->setVisible(visible && widget_->parentWidget());
}
bool TButtonControl::Visible() const { return visible_; }
TBitmap TButtonControl::Picture() const { return GrabWidget(widget_.get()); }
void TButtonControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
bool TButtonControl::Enabled() const { return widget_->isEnabled(); }
void TButtonControl::SetTakesFocus(bool takes) { widget_->setFocusPolicy(takes ? Qt::StrongFocus : Qt::NoFocus); }

void TButtonControl::DispatchClick() {
  if (widget_->isEnabled() && OnClick) OnClick();
}

void TButtonControl::DispatchEnter() {
  if (OnEnter) OnEnter();
}

}  // namespace kv::platform
