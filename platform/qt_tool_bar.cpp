/*
 * Draws and drives a bar whose buttons are plain records in Buttons, not widgets. LayoutButtons
 * gives the visible ones their Bounds, on which hit testing, clicks and painting all rely, so it
 * must run again when buttons or sizes change. MouseDown marks a button pressed, and MouseUp turns
 * the press into a toggle and a click. Paint builds each face from the record's flags with the
 * application's QStyle.
 */
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <algorithm>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/qt_image.h"
#include "platform/qt_widgets.h"
#include "platform/tool_bar.h"

namespace kv::platform {

TToolBar::TToolBar() {
  EnsureApplication();
  SetOpaque(true);
}

TToolBar::~TToolBar() = default;

void TToolBar::SetImages(const TImageList* list) {
  // Only the pointer is kept, so the list must outlive its use here.
  images_ = list;
  Invalidate();
}

void TToolBar::LayoutButtons() {
  int x = Indent, y = 0;
  // Hidden buttons take no room and keep their old Bounds, which is why ButtonAt checks Visible
  // too.
  for (TToolButton& b : Buttons) {
    if (!b.Visible) continue;
    int w = b.Width ? b.Width : (b.Style == tbsSeparator || b.Style == tbsDivider ? 8 : ButtonWidth);
    b.Wrap = false;
    // The test on Indent keeps a button wider than the bar on its row instead of wrapping for ever
    // further down. With Indent 0 and a 50 pixel bar, buttons of 23 sit at 0 and 23; the third
    // would end at 69 and starts the next row.
    if (Wrapable && x > Indent && x + w > Width()) {
      x = Indent;
      y += ButtonHeight;
      b.Wrap = true;
    }
    b.Bounds = {x, y, x + w, y + ButtonHeight};
    x += w;
  }
  // The width stays and the height follows the rows, with 2 pixels more when the bar is not flat.
  if (AutoSize()) SetSize(Width(), y + ButtonHeight + (Flat ? 0 : 2));
}

// Right and bottom edges are exclusive, so a point on a shared border belongs to the later button.
// Gives -1 when nothing is hit.
int TToolBar::ButtonAt(TPoint p) const {
  for (size_t i = 0; i < Buttons.size(); ++i) {
    const TRect& r = Buttons[i].Bounds;
    if (Buttons[i].Visible && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

void TToolBar::MouseEnter() {
  if (mouseInside_ || !Enabled || MouseCaptured()) return;
  mouseInside_ = true;
  Invalidate();
}

void TToolBar::MouseLeave() {
  // Off every button, so that no face is drawn as hot; done even when the bar is disabled.
  cursor_ = {-1, -1};
  if (!mouseInside_ || !Enabled) return;
  mouseInside_ = false;
  Invalidate();
}

void TToolBar::MouseMove(unsigned, int x, int y) {
  cursor_ = {x, y};
  // The button under the pointer tells what it does, as Qt shows a widget's tip.
  const int i = ButtonAt({x, y});
  const std::string hint = i >= 0 ? Buttons[static_cast<size_t>(i)].Hint : std::string();
  if (QWidget* w = ToQt(NativeWindow())) {
    const QString tip = QString::fromStdString(ToUtf8(hint));
    if (w->toolTip() != tip) w->setToolTip(tip);
  }
  // A flat bar raises only the button under the pointer, so the faces change as it moves.
  if (Flat) Invalidate();
}

void TToolBar::MouseDown(TMouseButton button, unsigned, int x, int y) {
  const int i = ButtonAt({x, y});
  if (button != mbLeft || i < 0 || !Enabled || !Buttons[static_cast<size_t>(i)].Enabled) return;
  TToolButton& b = Buttons[static_cast<size_t>(i)];
  if (b.Style == tbsSeparator || b.Style == tbsDivider) return;
  // Nothing is toggled or run yet: the release decides.
  b.Pressed = true;
  Invalidate();
}

// A check button on its own flips. A grouped one goes down and lifts its neighbours, or, if
// already down, comes up only with AllowAllUp.
void TToolBar::Toggle(size_t index) {
  TToolButton& b = Buttons[index];
  if (b.Style != tbsCheck) return;
  if (!b.Grouped) {
    b.Down = !b.Down;
    return;
  }
  if (b.Down) {
    if (b.AllowAllUp) b.Down = false;
    return;
  }
  b.Down = true;
  // The group: the grouped check buttons next to it on either side.
  const auto grouped = [this](size_t i) { return Buttons[i].Style == tbsCheck && Buttons[i].Grouped; };
  // A group ends at the first button that is not a grouped check button. With 2 to 4 grouped,
  // pressing 3 lifts 2 and 4 and stops at 1 and 5. The test i-- > 0 ends the walk at index 0
  // before the unsigned index is used again.
  for (size_t i = index; i-- > 0 && grouped(i);) Buttons[i].Down = false;
  for (size_t i = index + 1; i < Buttons.size() && grouped(i); ++i) Buttons[i].Down = false;
}

void TToolBar::MouseUp(TMouseButton button, unsigned, int x, int y) {
  if (button != mbLeft) return;
  const int at = ButtonAt({x, y});
  for (size_t i = 0; i < Buttons.size(); ++i) {
    TToolButton& b = Buttons[i];
    if (!b.Pressed) continue;
    b.Pressed = false;
    // Released away from the button that was pressed: the press is dropped without a click.
    if (static_cast<int>(i) != at) continue;
    Toggle(i);
    // The click may rebuild the bar's buttons: it runs on a copy, and nothing of the old
    // buttons is touched after it.
    if (const std::function<void()> click = Buttons[i].OnClick) {
      // Asked for before the click, since afterwards nothing more is done here.
      Invalidate();
      click();
      return;
    }
  }
  Invalidate();
}

// Sends a left press and release to the middle of the button, so LayoutButtons must have placed
// it. Hidden or disabled buttons and separators ignore it, as they do the mouse.
void TToolBar::ClickButton(int index) {
  if (index < 0 || index >= static_cast<int>(Buttons.size())) return;
  const TRect r = Buttons[static_cast<size_t>(index)].Bounds;
  const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  DispatchMouseDown(mbLeft, ssLeft, x, y);
  DispatchMouseUp(mbLeft, 0, x, y);
}

void TToolBar::Paint() {
  Canvas().Brush().style = TBrushStyle::bsSolid;
  Canvas().Brush().color = ColorToRGB(Color());
  Canvas().FillRect(ClientRect());
  PaintButtons(Canvas(), cursor_);
}

void TToolBar::PaintButtons(TCanvas& canvas, TPoint cursor) {
  QStyle* style = QApplication::style();
  const QColor back = QColor::fromRgb(ToQtPixel(ColorToRGB(Color())));
  for (const TToolButton& b : Buttons) {
    // A divider takes up room in the layout but is left blank.
    if (!b.Visible || b.Style == tbsDivider || b.Bounds.Width() <= 0 || b.Bounds.Height() <= 0) continue;
    // Each face is drawn from its own origin in a separate image and then copied to its place, so
    // the style needs no offsets.
    QImage face(b.Bounds.Width(), b.Bounds.Height(), QImage::Format_RGB32);
    face.fill(back);
    QPainter p(&face);
    if (b.Style == tbsSeparator) {
      QStyleOption option;
      option.rect = face.rect();
      option.state = QStyle::State_Horizontal;
      style->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &p);
    } else {
      QStyleOptionToolButton option;
      option.rect = face.rect();
      option.font = MakeQtFont(Font());
      option.palette = QApplication::palette();
      option.palette.setColor(QPalette::Button, back);
      option.palette.setColor(QPalette::Window, back);
      // The pointer's position alone is not enough: MouseEnter must have taken it in, which it
      // does not on a disabled bar or during a capture.
      const bool hot = mouseInside_ && cursor.x >= b.Bounds.left && cursor.x < b.Bounds.right &&
                       cursor.y >= b.Bounds.top && cursor.y < b.Bounds.bottom;
      option.state = QStyle::State_None;
      if (Enabled && b.Enabled) option.state |= QStyle::State_Enabled;
      if (hot) option.state |= QStyle::State_MouseOver;
      if (b.Pressed || b.Down) option.state |= QStyle::State_Sunken | QStyle::State_On;
      // A flat button gets its raised face only while hot, pressed or down; otherwise AutoRaise
      // leaves it plain.
      if (!Flat || hot || b.Pressed || b.Down) option.state |= QStyle::State_Raised;
      if (Flat) option.state |= QStyle::State_AutoRaise;
      option.subControls = QStyle::SC_ToolButton;
      option.activeSubControls = b.Pressed ? QStyle::SC_ToolButton : QStyle::SC_None;
      if (b.Style == tbsDropDown) option.features |= QStyleOptionToolButton::HasMenu;
      option.text = QString::fromStdString(ToUtf8(b.Caption));
      // An index outside the list, or no list at all, makes the button show its caption instead.
      const bool picture = images_ && b.ImageIndex >= 0 && b.ImageIndex < images_->Count();
      option.toolButtonStyle = picture && (ShowCaptions || b.Style == tbsTextButton) ? Qt::ToolButtonTextBesideIcon
                               : picture                                               ? Qt::ToolButtonIconOnly
                                                                                       : Qt::ToolButtonTextOnly;
      if (picture) {
        TBitmap image(images_->Width(), images_->Height());
        // The bitmap is filled with the bar's colour first, so whatever the image leaves undrawn
        // matches the face behind it.
        image.Canvas().Brush().color = ColorToRGB(Color());
        image.Canvas().FillRect({0, 0, images_->Width(), images_->Height()});
        images_->Draw(image.Canvas(), 0, 0, b.ImageIndex, Enabled && b.Enabled);
        option.icon = QIcon(QPixmap::fromImage(image.impl().image.Pixels()));
        option.iconSize = QSize(images_->Width(), images_->Height());
      }
      style->drawComplexControl(QStyle::CC_ToolButton, &option, &p);
    }
    p.end();
    canvas.Draw(b.Bounds.left, b.Bounds.top, BitmapOfImage(face));
  }
}

}  // namespace kv::platform
