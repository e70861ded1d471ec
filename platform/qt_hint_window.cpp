/*
 * Shows a hint as a frameless tooltip label that never takes the focus. The colour and font are
 * kept and passed to the label as they change, while ActivateHint sets text and place and opens
 * it. Style must run after each change of color_, since the label knows the colour only through
 * its style sheet.
 */
#include <QColor>
#include <QLabel>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/hint_window.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

struct THintWindow::Widget : QLabel {
  Widget() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps a hint such as "<b>" from being read as markup.
    setTextFormat(Qt::PlainText);
  }
};

THintWindow::THintWindow() : color_(ColorToRGB(clInfoBk)) {
  // Qt needs its application object before a widget can be made.
  EnsureApplication();
  widget_ = std::make_unique<Widget>();
  Style();
}

THintWindow::~THintWindow() = default;

void THintWindow::Style() {
  const auto hex = QtColorName;
  const QString ink = hex(ColorToRGB(clInfoText));
  widget_->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: 1px solid %2; "
                                        "padding: 0px 0px 0px 3px; }")
                             .arg(hex(color_), ink));
}

void THintWindow::SetColor(TColor background) {
  color_ = ColorToRGB(background);
  Style();
}

void THintWindow::SetFont(const TFont& font) {
  font_ = font;
  widget_->setFont(MakeQtFont(font));
}

void THintWindow::ActivateHint(const TRect& rect, std::string_view text) {
  text_ = std::string(text);
  widget_->setText(QString::fromStdString(ToUtf8(text)));
  // A rectangle turned inside out gives a size of 0, not a negative one.
  widget_->setGeometry(rect.left, rect.top, std::max(rect.Width(), 0), std::max(rect.Height(), 0));
  widget_->show();
  widget_->raise();
}

void THintWindow::ReleaseHandle() { widget_->hide(); }
bool THintWindow::Visible() const { return !widget_->isHidden(); }
int THintWindow::Left() const { return widget_->x(); }
int THintWindow::Top() const { return widget_->y(); }
int THintWindow::Width() const { return widget_->width(); }
int THintWindow::Height() const { return widget_->height(); }
TBitmap THintWindow::Picture() const { return GrabWidget(widget_.get()); }

}  // namespace kv::platform
