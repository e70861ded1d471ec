#include <QCheckBox>
#include <QRadioButton>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "platform/application.h"
#include "platform/check_control.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

// Both kinds in one widget type: the check box's box or the radio button's circle.
struct TCheckControl::Widget {
  explicit Widget(TCheckKind kind) {
    if (kind == ckRadioButton) {
      auto* radio = new Radio;
      // Exclusion among radio buttons is their owners' business.
      radio->setAutoExclusive(false);
      button.reset(radio);
    } else {
      button.reset(new CheckBox);
    }
    button->setFocusPolicy(Qt::TabFocus);
  }
  // unchecked -> greyed -> checked -> unchecked when greyed is allowed.
  struct CheckBox : QCheckBox {
    using QCheckBox::initStyleOption;
    void nextCheckState() override {
      if (!isTristate()) return QCheckBox::nextCheckState();
      setCheckState(checkState() == Qt::Unchecked ? Qt::PartiallyChecked
                    : checkState() == Qt::PartiallyChecked ? Qt::Checked
                                                            : Qt::Unchecked);
    }
  };
  // A click always checks a radio button.
  struct Radio : QRadioButton {
    using QRadioButton::initStyleOption;
    void nextCheckState() override { setChecked(true); }
  };
  QCheckBox* box() const { return dynamic_cast<QCheckBox*>(button.get()); }
  // The button as its style draws it, also while it is kept out of sight.
  QImage draw() const {
    QImage image(button->size(), QImage::Format_RGB32);
    image.fill(button->palette().color(QPalette::Window));
    QPainter painter(&image);
    QStyleOptionButton option;
    if (auto* c = dynamic_cast<CheckBox*>(button.get())) {
      c->initStyleOption(&option);
      c->style()->drawControl(QStyle::CE_CheckBox, &option, &painter, c);
    } else {
      auto* r = static_cast<Radio*>(button.get());
      r->initStyleOption(&option);
      r->style()->drawControl(QStyle::CE_RadioButton, &option, &painter, r);
    }
    return image;
  }
  QRect indicator() const {
    QStyleOptionButton option;
    if (auto* c = dynamic_cast<CheckBox*>(button.get())) {
      c->initStyleOption(&option);
      return c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, c);
    }
    auto* r = static_cast<Radio*>(button.get());
    r->initStyleOption(&option);
    return r->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, r);
  }
  std::unique_ptr<QAbstractButton> button;
};

TCheckControl::TCheckControl(TCheckKind kind) : kind_(kind) {
  EnsureApplication();
  SetColor(clBtnFace);
  widget_ = std::make_unique<Widget>(kind);
  widget_->button->setParent(ToQt(NativeWindow()));
  widget_->button->show();
  QObject::connect(widget_->button.get(), &QAbstractButton::clicked, widget_->button.get(), [this] {
    StateChanged();
    if (OnClick) OnClick();
  });
  Restyle();
}

TCheckControl::~TCheckControl() = default;

void TCheckControl::SetCaption(const std::string& value) {
  caption_ = value;
  widget_->button->setText(QString::fromStdString(ToUtf8(value)));
  StateChanged();
}

void TCheckControl::SetAlignment(int value) {
  alignment_ = value == 0 ? 0 : 1;
  widget_->button->setLayoutDirection(alignment_ == 0 ? Qt::RightToLeft : Qt::LeftToRight);
  StateChanged();
}

bool TCheckControl::Checked() const { return widget_->button->isChecked(); }

void TCheckControl::SetChecked(bool value) {
  if (QCheckBox* b = widget_->box())
    b->setCheckState(value ? Qt::Checked : Qt::Unchecked);
  else
    widget_->button->setChecked(value);
  StateChanged();
}

int TCheckControl::State() const {
  const QCheckBox* b = widget_->box();
  if (b && b->checkState() == Qt::PartiallyChecked) return cbGrayed;
  return Checked() ? cbChecked : cbUnchecked;
}

void TCheckControl::SetState(int value) {
  QCheckBox* b = widget_->box();
  if (value == cbGrayed && b && allowGrayed_) {
    b->setCheckState(Qt::PartiallyChecked);
    StateChanged();
  } else if (value == cbChecked || value == cbUnchecked)
    SetChecked(value == cbChecked);
}

void TCheckControl::SetAllowGrayed(bool value) {
  allowGrayed_ = value;
  if (QCheckBox* b = widget_->box()) {
    const bool grayed = b->checkState() == Qt::PartiallyChecked;
    b->setTristate(value);
    if (!value && grayed) {
      b->setCheckState(Qt::Unchecked);
      StateChanged();
    }
  }
}

bool TCheckControl::Enabled() const { return widget_->button->isEnabled(); }
void TCheckControl::SetEnabled(bool value) {
  widget_->button->setEnabled(value);
  StateChanged();
}

void TCheckControl::SetButtonShown(bool value) { widget_->button->setVisible(value); }

TRect TCheckControl::BoxRect() const {
  const QRect r = widget_->indicator();
  return TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void TCheckControl::Restyle() { ApplyControlLook(widget_->button.get(), Color(), Font(), true); }

void TCheckControl::Resize() { widget_->button->setGeometry(0, 0, Width(), Height()); }

void TCheckControl::ClickBox() { widget_->button->click(); }

TBitmap TCheckControl::Picture() {
  Restyle();
  if (widget_->button->isHidden()) return BitmapOfImage(widget_->draw());
  return GrabWidget(widget_->button.get());
}


}  // namespace kv::platform
