/*
 * Shows a speed button as a QToolButton whose icon is the whole content, glyph and caption
 * together, drawn by Widget::Compose. Most setters store a value, redraw the icon through Refresh
 * and report with StateChanged; Restyle also reapplies colour and font. Clicks come from Qt's
 * clicked signal into Clicked, which changes the down state through SetDown and then runs OnClick.
 * The list behind Buttons lets SetDown find the other members of a group.
 */
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <vector>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"
#include "platform/speed_button.h"

namespace kv::platform {

namespace {

// Every speed button, for the groups.
std::vector<TSpeedButton*>& Buttons() {
  static std::vector<TSpeedButton*> all;
  return all;
}

}  // namespace

struct TSpeedButton::Widget : QToolButton {
  explicit Widget(TSpeedButton* owner) : owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Down or up is the owner's to decide.
    setCheckable(true);
  }
  // Qt calls this on a click to flip a checkable button. Left empty, it keeps the checked state in
  // the hands of SetDown; otherwise a button outside any group would stay pressed after a click.
  void nextCheckState() override {}
  QImage Compose();
  TSpeedButton* owner_;
};

TSpeedButton::TSpeedButton() {
  EnsureApplication();
  SetColor(clBtnFace);
  widget_ = std::make_unique<Widget>(this);
  widget_->setParent(ToQt(NativeWindow()));
  // setParent hides a widget, so it has to be shown after it.
  widget_->show();
  // The widget is also the connection's context, so the connection goes when the widget does.
  QObject::connect(widget_.get(), &QToolButton::clicked, widget_.get(), [this] { Clicked(); });
  Buttons().push_back(this);
  Restyle();
}

// SetDown walks the list and would otherwise follow a pointer to a destroyed button.
TSpeedButton::~TSpeedButton() { std::erase(Buttons(), this); }

void TSpeedButton::SetCaption(const std::string& value) {
  caption_ = value;
  Refresh();
  StateChanged();
}

void TSpeedButton::SetEnabled(bool value) {
  enabled_ = value;
  widget_->setEnabled(value);
  StateChanged();
}

void TSpeedButton::SetFlat(bool value) {
  flat_ = value;
  widget_->setAutoRaise(value);
  StateChanged();
}

void TSpeedButton::SetTransparent(bool value) {
  transparent_ = value;
  Restyle();
  StateChanged();
}

void TSpeedButton::SetGlyph(const TBitmap& value) {
  glyph_ = value;
  Refresh();
  StateChanged();
}

void TSpeedButton::SetNumGlyphs(int value) {
  numGlyphs_ = std::clamp(value, 1, 4);
  Refresh();
  StateChanged();
}

void TSpeedButton::SetLayout(int value) {
  layout_ = std::clamp(value, 0, 3);
  Refresh();
  StateChanged();
}

void TSpeedButton::SetMargin(int value) {
  margin_ = value;
  Refresh();
  StateChanged();
}

void TSpeedButton::SetSpacing(int value) {
  spacing_ = value;
  Refresh();
  StateChanged();
}

void TSpeedButton::SetGroupIndex(int value) {
  groupIndex_ = value;
  // The index is already 0 here, so SetDown does not refuse to release a button whose group
  // disallows all up.
  if (groupIndex_ == 0) SetDown(false);
}

void TSpeedButton::SetAllowAllUp(bool value) { allowAllUp_ = value; }

// Two requests are refused: pressing a button outside any group, and releasing the pressed one of
// a group without AllowAllUp. A press releases the other pressed buttons that have the same index
// and the same parent window; buttons without a parent do not affect each other.
void TSpeedButton::SetDown(bool value) {
  if (groupIndex_ == 0 && value) return;
  if (!value && down_ && !allowAllUp_ && groupIndex_ != 0) return;
  down_ = value;
  widget_->setChecked(value);
  if (value)
    for (TSpeedButton* b : Buttons())
      if (b != this && b->groupIndex_ == groupIndex_ && b->GroupOwner() && b->GroupOwner() == GroupOwner() &&
          b->down_) {
        // Set directly, because SetDown(false) would refuse when that button has no AllowAllUp.
        b->down_ = false;
        b->widget_->setChecked(false);
        b->StateChanged();
      }
  Refresh();
  StateChanged();
}

const void* TSpeedButton::GroupOwner() const { return ParentWindow(); }

void TSpeedButton::SetButtonShown(bool value) { widget_->setVisible(value); }

// Clicking the pressed button of a group without AllowAllUp leaves it down, yet OnClick still
// runs.
void TSpeedButton::Clicked() {
  if (groupIndex_ != 0) {
    if (!down_)
      SetDown(true);
    else if (allowAllUp_)
      SetDown(false);
  }
  if (OnClick) OnClick();
}

void TSpeedButton::ClickButton() {
  // Goes through the widget, so a click from code takes the same path as the mouse: the clicked
  // signal, then Clicked.
  if (enabled_) widget_->click();
}

// Glyph and caption in their places on a clear picture of the button's size.
QImage TSpeedButton::Widget::Compose() {
  TSpeedButton& o = *owner_;
  // The face's frame is the style's; the content fills what it leaves, unscaled.
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  // At least one pixel each way, so that a button smaller than its frame still gives a valid image
  // to paint on.
  const QSize size(std::max(1, o.Width() - 2 * frame), std::max(1, o.Height() - 2 * frame));
  QImage image(size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // The glyph of the present state, its bottom-left colour left out.
  QImage glyph;
  if (!o.glyph_.Empty()) {
    const int w = o.glyph_.Width() / o.numGlyphs_;
    // The glyph bitmap holds equal pictures side by side: normal, disabled, down. Disabled wins
    // over down, and a state without a picture uses the first. A 32 pixel strip with two glyphs
    // has w = 16: disabled copies from x = 16, while down asks for index 2 and falls back to 0.
    int index = !o.enabled_ ? 1 : o.down_ ? 2 : 0;
    if (index >= o.numGlyphs_) index = 0;
    glyph = o.glyph_.impl().image.Pixels().copy(index * w, 0, w, o.glyph_.Height()).convertToFormat(QImage::Format_ARGB32);
    // Read from the ARGB32 copy, where writing 0 makes a pixel fully transparent; without an alpha
    // channel it would be black.
    const QRgb clear = glyph.pixel(0, glyph.height() - 1);
    for (int y = 0; y < glyph.height(); ++y)
      for (int x = 0; x < glyph.width(); ++x)
        if (glyph.pixel(x, y) == clear) glyph.setPixel(x, y, 0);
  }
  const QFont font = MakeQtFont(o.Font());
  const QFontMetrics metrics(font);
  const QString text = QString::fromStdString(ToUtf8(o.caption_));
  const QSize textSize = text.isEmpty() ? QSize() : QSize(metrics.horizontalAdvance(text), metrics.height());
  const QSize glyphSize = glyph.isNull() ? QSize() : glyph.size();
  const bool across = o.layout_ == blGlyphLeft || o.layout_ == blGlyphRight;
  const int gap = glyph.isNull() || text.isEmpty() ? 0 : o.spacing_;
  const int along = across ? glyphSize.width() + gap + textSize.width() : glyphSize.height() + gap + textSize.height();
  const int room = across ? size.width() : size.height();
  // A negative margin centres the content. Glyph on the left, 100 pixels of room, glyph 16, gap 4
  // and text 40 make along = 60 and start = 20, so the text begins at 40.
  int start = o.margin_ < 0 ? (room - along) / 2 : o.margin_;
  // The glyph first from its edge, then the caption.
  const bool glyphFirst = o.layout_ == blGlyphLeft || o.layout_ == blGlyphTop;
  // The margin belongs to the glyph's side. On the right with margin 5, start = 100 - 5 - 60 = 35;
  // the text sits there and the glyph at 79, ending 5 pixels before the edge.
  if (!glyphFirst) start = room - start - along;
  QPoint glyphAt, textAt;
  if (across) {
    const int gx = glyphFirst ? start : start + textSize.width() + gap;
    const int tx = glyphFirst ? start + glyphSize.width() + gap : start;
    glyphAt = {gx, (size.height() - glyphSize.height()) / 2};
    textAt = {tx, (size.height() - textSize.height()) / 2};
  } else {
    const int gy = glyphFirst ? start : start + textSize.height() + gap;
    const int ty = glyphFirst ? start + glyphSize.height() + gap : start;
    glyphAt = {(size.width() - glyphSize.width()) / 2, gy};
    textAt = {(size.width() - textSize.width()) / 2, ty};
  }
  QPainter p(&image);
  if (!glyph.isNull()) p.drawImage(glyphAt, glyph);
  if (!text.isEmpty()) {
    p.setFont(font);
    p.setPen(QColor::fromRgb(ToQtPixel(ColorToRGB(o.enabled_ ? o.Font().color : clGrayText))));
    p.drawText(QRect(textAt, textSize), Qt::AlignLeft | Qt::AlignTop, text);
  }
  p.end();
  return image;
}

// Lays the transparent composition over the button's colour, for a picture without the frame or
// face that Qt draws; Picture grabs the whole widget instead.
TBitmap TSpeedButton::Content() {
  const QImage image = widget_->Compose();
  QImage out(image.size(), QImage::Format_RGB32);
  out.fill(QColor::fromRgb(ToQtPixel(ColorToRGB(Color()))));
  QPainter p(&out);
  p.drawImage(0, 0, image);
  p.end();
  return BitmapOfImage(out);
}

void TSpeedButton::Refresh() {
  // A button without a size yet has nothing to draw; Resize calls this again once it has one.
  if (Width() <= 0 || Height() <= 0) return;
  const QImage content = widget_->Compose();
  // The icon size equals the picture's, so Qt does not scale it.
  widget_->setIconSize(content.size());
  widget_->setIcon(QIcon(QPixmap::fromImage(content)));
}

void TSpeedButton::Restyle() {
  ApplyControlLook(widget_.get(), Color(), Font(), !transparent_);
  Refresh();
}

void TSpeedButton::Resize() {
  widget_->setGeometry(0, 0, Width(), Height());
  Refresh();
}

TBitmap TSpeedButton::Picture() {
  Restyle();
  return GrabWidget(widget_.get());
}


}  // namespace kv::platform
