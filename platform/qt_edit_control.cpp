/*
 * Wraps a QLineEdit as an edit control whose text is in the single-byte code page, converting to
 * and from UTF-8 at the border. Real keys pass the owner's KeyDown and then KeyPress hooks, which
 * may drop or replace them, before QLineEdit sees them; SendChar goes around both hooks. Colours,
 * border and the look of the selection live in one style sheet, so each setter that touches them
 * stores its value and has Style build the whole sheet again.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QColor>
#include <QPalette>
#include <QPointer>

#include "platform/application.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "platform/qt_image.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"
#include "platform/virtual_keys.h"

namespace kv::platform {

void SetCaretBlinking(bool blinking) {
  EnsureApplication();
  // The setting belongs to the application, so it reaches every edit in it. A flash time of 0
  // keeps the caret steadily lit.
  QApplication::setCursorFlashTime(blinking ? 1000 : 0);
}

struct TEditControl::Widget : QLineEdit {
  explicit Widget(TEditControl* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    // The edit takes its keys itself; none goes on to the form below.
    setProperty("kvOwnKeys", true);
    QObject::connect(this, &QLineEdit::textChanged, this, [this] {
      // textChanged also fires for text set by the program. The flag keeps a handler that calls
      // SetText from being entered again by its own change.
      if (owner_->Events.Change && !inChange_) {
        inChange_ = true;
        owner_->Events.Change();
        inChange_ = false;
      }
    });
  }

  void keyPressEvent(QKeyEvent* e) override {
    std::uint16_t key = VirtualKeyOf(e->key());
    const unsigned shift = QtShiftOf(e->modifiers()) | (e->key() == Qt::Key_Backtab ? unsigned(ssShift) : 0u);
    // A character with no key code of its own ("*", "(", "^") is only typed; a key the hook
    // clears is swallowed.
    if (owner_->Events.KeyDown && key != 0) {
      // The handler may destroy this edit. The guard then turns null, and no member may be touched
      // after that.
      const QPointer<Widget> alive(this);
      owner_->Events.KeyDown(key, shift);
      if (!alive) return;
      if (key == 0) {
        e->accept();
        return;
      }
    }
    const std::string typed = FromUtf8(e->text().toStdString());
    // Control characters such as Backspace skip the KeyPress hook and go straight to QLineEdit.
    // The cast matters: code page letters above 0x7F would be negative as a signed char and fail
    // the comparison.
    if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 0x20 && owner_->Events.KeyPress) {
      char c = typed[0];
      owner_->Events.KeyPress(c);
      if (c == 0) {
        e->accept();
        return;
      }
      // The hook may change the character: if it turns "a" into "A", QLineEdit gets a new event
      // carrying "A" in place of the typed one.
      if (c != typed[0]) {
        QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString::fromStdString(ToUtf8(std::string(1, c))));
        QLineEdit::keyPressEvent(&changed);
        e->accept();
        return;
      }
    }
    QLineEdit::keyPressEvent(e);
    // QLineEdit ignores keys it has no use for, and Qt would then offer them to the parent.
    // Accepting after the base call stops them here.
    e->accept();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QLineEdit::keyReleaseEvent(e);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLineEdit::mouseReleaseEvent(e);
    // A press that is dragged off the edit before the release is no click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && owner_->Events.Click)
      owner_->Events.Click();
  }
  // The selection outlives the focus; it is only hidden meanwhile (unless told otherwise).
  void focusOutEvent(QFocusEvent* e) override {
    // QLineEdit drops the selection on most focus losses, so it is noted before the base call and
    // put back after it.
    const int start = selectionStart(), length = selectionLength();
    QLineEdit::focusOutEvent(e);
    if (length > 0 && !hasSelectedText()) setSelection(start, length);
    // hasFocus has changed by now, and the selection colours depend on it.
    Style();
    if (owner_->Events.Exit) owner_->Events.Exit();
  }
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    Style();
  }
  // Tab belongs to the edit's user, not to the focus.
  bool focusNextPrevChild(bool) override { return false; }
  // A character message: straight to the edit, not through the key hooks.
  void Type(QKeyEvent* e) { QLineEdit::keyPressEvent(e); }

  // Colours and border as one style: without a border the text starts at the edit's edge, as
  // on the console's cells.
  void Style() {
    // A visible selection swaps the two colours and a hidden one repeats them. With black text on
    // white, selected text is white on black while focused, and looks like the rest once focus is
    // gone and hideSelection_ is set.
    const auto hex = QtColorName;
    const bool shown = !hideSelection_ || hasFocus();
    QString sheet = QStringLiteral("QLineEdit { background-color: %1; color: %2; selection-background-color: %3; "
                                   "selection-color: %4;")
                        .arg(hex(owner_->color_), hex(owner_->font_.color), hex(shown ? owner_->font_.color : owner_->color_),
                             hex(shown ? owner_->color_ : owner_->font_.color));
    if (!border_) sheet += QStringLiteral(" border: none; padding: 0px; margin: 0px;");
    setStyleSheet(sheet + QStringLiteral(" }"));
  }

  TEditControl* owner_;
  bool inChange_ = false;
  bool border_ = true;
  bool hideSelection_ = true;
};

TEditControl::TEditControl() {
  // Qt requires the application object before the first widget.
  EnsureApplication();
  widget_ = std::make_unique<Widget>(this);
  widget_->hide();
  SetColor(color_);
}

TEditControl::~TEditControl() = default;

void TEditControl::SetParentWindow(TNativeWindow* parent) {
  parent_ = parent;
  // Changing the parent hides a widget, so a shown one is shown again. isHidden gives the edit's
  // own state, whereas isVisible would also be false under a hidden parent.
  const bool shown = !widget_->isHidden();
  widget_->setParent(ToQt(parent));
  if (shown) widget_->show();
}

TNativeWindow* TEditControl::NativeWindow() { return FromQt(widget_.get()); }

void TEditControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}
int TEditControl::Left() const { return widget_->x(); }
int TEditControl::Top() const { return widget_->y(); }
int TEditControl::Width() const { return widget_->width(); }
int TEditControl::Height() const { return widget_->height(); }
void TEditControl::SetHeight(int height) { widget_->resize(widget_->width(), std::max(height, 0)); }

void TEditControl::SetFont(const TFont& font) {
  font_ = font;
  widget_->setFont(MakeQtFont(font));
  widget_->Style();
}

void TEditControl::SetColor(TColor background) {
  color_ = background;
  widget_->Style();
}

void TEditControl::SetBorder(bool border) {
  widget_->border_ = border;
  widget_->setFrame(border);
  widget_->setTextMargins(0, 0, 0, 0);
  widget_->Style();
}

bool TEditControl::Border() const { return widget_->border_; }
void TEditControl::SetHideSelection(bool hide) {
  widget_->hideSelection_ = hide;
  widget_->Style();
}
bool TEditControl::HideSelection() const { return widget_->hideSelection_; }
void TEditControl::SetMaxLength(int length) { widget_->setMaxLength(std::max(length, 0)); }
int TEditControl::MaxLength() const { return widget_->maxLength(); }
void TEditControl::SetReadOnly(bool readOnly) { widget_->setReadOnly(readOnly); }
bool TEditControl::ReadOnly() const { return widget_->isReadOnly(); }
void TEditControl::SetPasswordChar(char ansi) {
  passwordChar_ = ansi;
  // The character only chooses the mode: any non-zero one gives Qt's password display with the
  // mask of the widget style, and 0 shows the text.
  widget_->setEchoMode(ansi ? QLineEdit::Password : QLineEdit::Normal);
}

// A text that differs from the present one also raises Events.Change, just as typing does.
void TEditControl::SetText(std::string_view ansi) { widget_->setText(QString::fromStdString(ToUtf8(ansi))); }
std::string TEditControl::Text() const { return FromUtf8(widget_->text().toStdString()); }
int TEditControl::CaretPosition() const { return widget_->cursorPosition(); }
bool TEditControl::HasSelection() const { return widget_->hasSelectedText(); }
void TEditControl::SelectAll() { widget_->selectAll(); }

void TEditControl::CaretToEnd() {
  widget_->deselect();
  // The false moves the caret without marking the text it passes.
  widget_->end(false);
}

void TEditControl::Show() { widget_->show(); }
void TEditControl::Hide() { widget_->hide(); }
bool TEditControl::Visible() const { return !widget_->isHidden(); }
void TEditControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
bool TEditControl::Enabled() const { return widget_->isEnabled(); }
void TEditControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
// The edit takes its window's keys (whether or not that window is the active one).
bool TEditControl::Focused() const { return widget_->window()->focusWidget() == widget_.get(); }

void TEditControl::SendChar(char ansi) {
  const unsigned char u = static_cast<unsigned char>(ansi);
  // A character message goes to the edit itself, not through the key hooks.
  if (u == 0x08) {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(0x08)));
    widget_->Type(&e);
    return;
  }
  // Other control characters are dropped. A printable one needs no key code, since QLineEdit
  // inserts the event's text.
  if (u < 0x20) return;
  QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromStdString(ToUtf8(std::string(1, ansi))));
  widget_->Type(&e);
}

void TEditControl::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  SendKeyStroke(widget_.get(), vk, shift, ansi);
}

TBitmap TEditControl::Picture() const { return GrabWidget(widget_.get()); }

}  // namespace kv::platform
