/*
 * Shows a caption through a QLabel that fills the control's own window. Setters store their value
 * and then call Restyle, which pushes colour, font and alignment to the label, or Fit, which
 * restyles and, under AutoSize, gives the control the size of its text. Resize carries the
 * control's size over to the label. PaintOn and PictureOver draw the same label into bitmaps.
 */
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/label_control.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

struct TLabelControl::Widget : QLabel {
  Widget() {
    // Clicks fall through to the control's own window.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMargin(0);
    setIndent(0);
    setContentsMargins(0, 0, 0, 0);
  }
};

namespace {

Qt::Alignment QtAlignment(int alignment, int layout) {
  const Qt::Alignment h = alignment == taRightJustify ? Qt::AlignRight
                          : alignment == taCenter     ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
  const Qt::Alignment v = layout == tlCenter ? Qt::AlignVCenter : layout == tlBottom ? Qt::AlignBottom : Qt::AlignTop;
  return h | v;
}

}  // namespace

// Restyle, Fit and Resize dereference widget_, so it is made before the first SetBounds.
TLabelControl::TLabelControl() {
  EnsureApplication();
  SetColor(clBtnFace);
  widget_ = std::make_unique<Widget>();
  widget_->setParent(ToQt(NativeWindow()));
  SetSeeThrough(*this, true);
  SetBounds(0, 0, 40, 13);
  widget_->show();
  Restyle();
}

TLabelControl::~TLabelControl() = default;

void TLabelControl::SetCaption(const std::string& value) {
  caption_ = value;
  widget_->setText(QString::fromStdString(ToUtf8(value)));
  Fit();
}

void TLabelControl::SetAlignment(int value) {
  alignment_ = value;
  Restyle();
}

void TLabelControl::SetLayout(int value) {
  layout_ = value;
  Restyle();
}

void TLabelControl::SetEnabled(bool value) {
  enabled_ = value;
  widget_->setEnabled(value);
}

void TLabelControl::SetTransparent(bool value) {
  transparent_ = value;
  Restyle();
}

void TLabelControl::SetWordWrap(bool value) {
  wordWrap_ = value;
  widget_->setWordWrap(value);
  Fit();
}

void TLabelControl::Restyle() {
  ApplyControlLook(widget_.get(), Color(), Font(), !transparent_);
  widget_->setAlignment(QtAlignment(alignment_, layout_));
}

void TLabelControl::Fit() {
  if (!AutoSize()) return;
  // The text is measured with the label's font, so the current font has to reach the label first.
  Restyle();
  const QFontMetrics metrics(widget_->font());
  // An empty caption is measured as "W": without word wrap the control keeps one line's height and
  // gets width 0.
  const QString text = caption_.empty() ? QStringLiteral("W") : widget_->text();
  if (wordWrap_) {
    // The width stays and only the height follows the text; 1 << 16 (65536) leaves room for the
    // wrapped lines.
    const QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, Width()), 1 << 16), Qt::TextWordWrap, text);
    SetBounds(Left(), Top(), Width(), r.height());
  } else {
    SetBounds(Left(), Top(), caption_.empty() ? 0 : metrics.horizontalAdvance(text), metrics.height());
  }
}

void TLabelControl::Resize() { widget_->setGeometry(0, 0, Width(), Height()); }

std::string TLabelControl::ShownText() const { return FromUtf8(widget_->text().toStdString()); }

TBitmap TLabelControl::PictureOver(const TBitmap* under) {
  Restyle();
  // A QImage with a zero side is null and can't be painted on, hence at least 1 by 1.
  QImage image(std::max(1, Width()), std::max(1, Height()), QImage::Format_RGB32);
  image.fill(QColor::fromRgb(ToQtPixel(ColorToRGB(Color()))));
  QPainter painter(&image);
  if (transparent_ && under && !under->Empty()) painter.drawImage(0, 0, under->impl().image.Pixels());
  widget_->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();
  return BitmapOfImage(image);
}

void TLabelControl::PaintOn(TCanvas& canvas, const TBitmap& parent) {
  TBitmap under(std::max(1, Width()), std::max(1, Height()));
  // Shifts the parent's picture so that the part behind the label lands at the origin: for a label
  // at (20, 5), parent pixel (20, 5) goes to (0, 0).
  under.Canvas().Draw(-Left(), -Top(), parent);
  canvas.Draw(Left(), Top(), PictureOver(&under));
}

}  // namespace kv::platform
