/*
 * Runs a multi-line text box on a QTextEdit while keeping Windows conventions outside: text in the
 * ANSI code page, line breaks as CR LF, and positions that count a break as two characters.
 * Inside, the document has one position per break, and WindowsPosition and DocumentPosition
 * translate between the two. Typed keys are checked against the length limit in keyPressEvent,
 * pasted and dropped text in ReplaceSelection. Events.Change follows the document's changes,
 * whether made by the user or by code.
 */
#include <QApplication>
#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>

#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/memo_control.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

QString QtText(std::string_view ansi) { return QString::fromStdString(ToUtf8(ansi)); }
std::string AnsiText(const QString& text) { return FromUtf8(text.toStdString()); }

// Windows positions count CR LF as two characters; the document counts one per block break.
int WindowsPosition(const QTextDocument& d, int position) { return position + d.findBlock(position).blockNumber(); }

// For "ab" and "cd" on two lines, Windows position 4 is the start of "cd" and gives 3. Position 3,
// between CR and LF, gives 2, the end of "ab". A position past the text gives the document's end,
// here 5.
int DocumentPosition(const QTextDocument& d, int windows) {
  int last = 0;
  for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
    // A block's length includes its separator, which isn't part of the line's text.
    const int start = b.position() + b.blockNumber(), length = b.length() - 1;
    last = b.position() + length;
    // A place inside a line break counts as the end of its line.
    if (windows <= start + length + 1) return b.position() + std::clamp(windows - start, 0, length);
  }
  return last;
}

}  // namespace

struct TMemoControl::Widget : QTextEdit {
  explicit Widget(TMemoControl* owner) : owner_(owner) {
    setAcceptRichText(false);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("kvOwnKeys", true);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
    // setPlainText and cursor edits raise this too, not only typing. inChange_ keeps a handler
    // that edits the text from being called again from inside itself.
    QObject::connect(this, &QTextEdit::textChanged, this, [this] {
      if (owner_->Events.Change && !inChange_) {
        inChange_ = true;
        owner_->Events.Change();
        inChange_ = false;
      }
    });
  }

  // The text's length in Windows characters.
  int Length() const { return WindowsPosition(*document(), document()->characterCount() - 1); }
  // Measured between Windows positions, so a selected line break counts as two.
  int SelectedLength() const {
    const QTextCursor c = textCursor();
    return WindowsPosition(*document(), c.selectionEnd()) - WindowsPosition(*document(), c.selectionStart());
  }
  // The selection is subtracted because typing replaces it: with a limit of 10, a full text and 3
  // characters selected, one more gives 8 and fits. A limit of 0 means none.
  bool Fits(int added) const {
    return owner_->maxLength_ == 0 || Length() - SelectedLength() + added <= owner_->maxLength_;
  }

  void keyPressEvent(QKeyEvent* e) override {
    // Accepted up front, so the early returns below swallow the key instead of passing it on to
    // the parent; only an unwanted Tab is given back.
    e->accept();
    // Copy, cut and paste are taken before QTextEdit sees them, so they go through the owner's
    // methods with their CR LF breaks and length limit.
    if (e == QKeySequence::Copy || (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ControlModifier)) {
      owner_->CopyToClipboard();
      return;
    }
    if (e == QKeySequence::Cut || (e->key() == Qt::Key_Delete && e->modifiers() == Qt::ShiftModifier)) {
      if (!isReadOnly()) owner_->CutToClipboard();
      return;
    }
    if (e == QKeySequence::Paste || (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier)) {
      if (!isReadOnly()) owner_->PasteFromClipboard();
      return;
    }
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // A line break costs two characters of the limit, as CR LF.
      if (!owner_->wantReturns_ || !Fits(2)) return;
      // Passed on without modifiers: Shift+Enter would make QTextEdit insert a line separator
      // inside the paragraph, not the new block that line counting relies on.
      QKeyEvent plain(e->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QTextEdit::keyPressEvent(&plain);
      return;
    }
    if (key == Qt::Key_Tab && !(e->modifiers() & Qt::ControlModifier)) {
      if (!owner_->wantTabs_) {
        e->ignore();  // on to the next control
        return;
      }
      if (!Fits(1)) return;
    }
    const QString text = e->text();
    // Only printable text is checked here; arrows, Backspace and Ctrl combinations go straight to
    // QTextEdit.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && !(e->modifiers() & Qt::ControlModifier)) {
      const std::string typed = AnsiText(text);
      // A character that doesn't come out as exactly one ANSI byte is dropped, since length is
      // counted in bytes.
      if (typed.size() != 1 || !Fits(1)) return;
    }
    QTextEdit::keyPressEvent(e);
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    QTextEdit::keyReleaseEvent(e);
    e->accept();
  }
  bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }
  // Dropped or pasted text goes in as typed text does, within the limit.
  void insertFromMimeData(const QMimeData* source) override { owner_->ReplaceSelection(AnsiText(source->text())); }
  void mouseReleaseEvent(QMouseEvent* e) override {
    QTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && viewport()->rect().contains(e->position().toPoint()) && owner_->Events.Click)
      owner_->Events.Click();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QTextEdit::focusOutEvent(e);
    // The selection's colours depend on the focus, so they are refreshed here and in focusInEvent;
    // Exit comes after that.
    Style();
    if (owner_->Events.Exit) owner_->Events.Exit();
  }
  void focusInEvent(QFocusEvent* e) override {
    QTextEdit::focusInEvent(e);
    Style();
  }
  // Calls the handler directly, without Qt's event delivery, so it doesn't depend on the focus.
  void Type(QKeyEvent* e) { keyPressEvent(e); }

  void Style() {
    const auto hex = QtColorName;
    // A hidden selection stays selected in the colours of the text.
    const bool shown = !owner_->hideSelection_ || hasFocus();
    QString sheet = QStringLiteral("QTextEdit { background-color: %1; color: %2; selection-background-color: %3; "
                                   "selection-color: %4;")
                        .arg(hex(owner_->color_), hex(owner_->font_.color),
                             hex(shown ? ColorToRGB(clHighlight) : owner_->color_),
                             hex(shown ? ColorToRGB(clHighlightText) : owner_->font_.color));
    if (!owner_->border_) sheet += QStringLiteral(" border: none;");
    // Closes the rule opened above and adds the grey text of a disabled memo.
    sheet += QStringLiteral(" } QTextEdit:disabled { color: %1; }").arg(hex(ColorToRGB(clGrayText)));
    setStyleSheet(sheet);
  }

  TMemoControl* owner_;
  bool inChange_ = false;
};

TMemoControl::TMemoControl() {
  EnsureApplication();
  widget_ = std::make_unique<Widget>(this);
  widget_->hide();
  SetScrollBars(ssNone);
  widget_->Style();
}

TMemoControl::~TMemoControl() = default;

void TMemoControl::SetParentWindow(TNativeWindow* parent) {
  // setParent hides the widget, so a memo that was shown has to be shown again.
  const bool shown = !widget_->isHidden();
  widget_->setParent(ToQt(parent));
  if (shown) widget_->show();
}

TNativeWindow* TMemoControl::NativeWindow() { return FromQt(widget_.get()); }
void TMemoControl::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}
int TMemoControl::Left() const { return widget_->x(); }
int TMemoControl::Top() const { return widget_->y(); }
int TMemoControl::Width() const { return widget_->width(); }
int TMemoControl::Height() const { return widget_->height(); }

void TMemoControl::SetFont(const TFont& font) {
  font_ = font;
  widget_->setFont(MakeQtFont(font));
  widget_->Style();
}

void TMemoControl::SetColor(TColor background) {
  color_ = background;
  widget_->Style();
}

void TMemoControl::SetBorder(bool border) {
  border_ = border;
  widget_->setFrameShape(border ? QFrame::StyledPanel : QFrame::NoFrame);
  widget_->Style();
}

void TMemoControl::SetAlignment(int alignment) {
  // Values outside 0 to 2 are pulled to the nearest end. The alignment goes into the document's
  // default option, so it holds for the text as a whole and not for one paragraph.
  alignment_ = std::clamp(alignment, 0, 2);
  QTextOption option = widget_->document()->defaultTextOption();
  option.setAlignment(alignment_ == taRightJustify ? Qt::AlignRight : alignment_ == taCenter ? Qt::AlignHCenter : Qt::AlignLeft);
  widget_->document()->setDefaultTextOption(option);
}

void TMemoControl::SetScrollBars(int scrollBars) {
  const bool h = scrollBars == ssHorizontal || scrollBars == ssBoth, v = scrollBars == ssVertical || scrollBars == ssBoth;
  widget_->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  widget_->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemoControl::SetWordWrap(bool wrap) { widget_->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap); }
void TMemoControl::SetReadOnly(bool readOnly) { widget_->setReadOnly(readOnly); }
bool TMemoControl::ReadOnly() const { return widget_->isReadOnly(); }
void TMemoControl::SetWantTabs(bool want) {
  wantTabs_ = want;
  // Both are needed: keyPressEvent goes by wantTabs_, and QTextEdit inserts a tab only when Tab
  // doesn't change the focus.
  widget_->setTabChangesFocus(!want);
}

// Replaces the whole text without applying the length limit, as SetText does.
void TMemoControl::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  widget_->setPlainText(QtText(text));
}

std::vector<std::string> TMemoControl::Lines() const {
  const std::string text = AnsiText(widget_->toPlainText());
  std::vector<std::string> out;
  // An empty document gives no lines at all, so a single empty line set by SetLines reads back as
  // none. A final break does give an empty last line: "a\n" becomes "a" and "".
  if (widget_->document()->isEmpty()) return out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) out.push_back(text.substr(start, end - start));
  out.push_back(text.substr(start));
  return out;
}

// Reduces each kind of break to LF: "a\r\nb\rc" becomes "a\nb\nc". A CR before LF is skipped, as
// the LF follows by itself.
void TMemoControl::SetText(std::string_view ansi) {
  std::string text;
  for (size_t i = 0; i < ansi.size(); ++i)
    if (ansi[i] != '\r') text += ansi[i];
    else if (i + 1 == ansi.size() || ansi[i + 1] != '\n') text += '\n';
  widget_->setPlainText(QtText(text));
}

std::string TMemoControl::Text() const {
  std::string out;
  const std::vector<std::string> lines = Lines();
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

int TMemoControl::SelStart() const { return WindowsPosition(*widget_->document(), widget_->textCursor().selectionStart()); }
int TMemoControl::SelLength() const { return widget_->SelectedLength(); }

// Start and length are Windows positions, and negative ones count as 0. The anchor goes to the
// start and the caret to the end of the selection.
void TMemoControl::SetSelection(int start, int length) {
  const QTextDocument& d = *widget_->document();
  QTextCursor c(widget_->document());
  c.setPosition(DocumentPosition(d, std::max(start, 0)));
  c.setPosition(DocumentPosition(d, std::max(start, 0) + std::max(length, 0)), QTextCursor::KeepAnchor);
  widget_->setTextCursor(c);
}

std::string TMemoControl::SelText() const {
  std::string out;
  // Line breaks come as paragraph separators.
  QString selected = widget_->textCursor().selectedText();
  selected.replace(QChar(0x2029), QChar('\n'));
  for (char c : AnsiText(selected))
    if (c == '\n') out += "\r\n";
    else out += c;
  return out;
}

void TMemoControl::SelectAll() { widget_->selectAll(); }

void TMemoControl::CaretToEnd() {
  QTextCursor c = widget_->textCursor();
  c.movePosition(QTextCursor::End);
  widget_->setTextCursor(c);
}

// Puts in as much as the limit allows. With a limit of 10, a length of 9 and 2 selected there is
// room for 3: of "ab\ncd" only "ab" goes in, because the break would bring it to 4.
void TMemoControl::ReplaceSelection(std::string_view ansi) {
  std::string text;
  int length = 0;
  const int room = maxLength_ ? std::max(0, maxLength_ - (widget_->Length() - widget_->SelectedLength())) : INT32_MAX;
  for (size_t i = 0; i < ansi.size(); ++i) {
    const bool lf = ansi[i] == '\n' || ansi[i] == '\r';
    // Steps over the LF of a CR LF pair, so the pair counts as one break.
    if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') ++i;
    if (length + (lf ? 2 : 1) > room) break;
    length += lf ? 2 : 1;
    text += lf ? '\n' : ansi[i];
  }
  widget_->textCursor().insertText(QtText(text));
}

void TMemoControl::CopyToClipboard() {
  if (widget_->textCursor().hasSelection()) SetClipboardText(SelText());
}

void TMemoControl::CutToClipboard() {
  // The text is removed only once the clipboard has taken it, so a failed copy loses nothing.
  if (!widget_->textCursor().hasSelection() || !SetClipboardText(SelText())) return;
  widget_->textCursor().removeSelectedText();
}

void TMemoControl::PasteFromClipboard() { ReplaceSelection(GetClipboardText()); }

void TMemoControl::Show() { widget_->show(); }
void TMemoControl::Hide() { widget_->hide(); }
bool TMemoControl::Visible() const { return !widget_->isHidden(); }
void TMemoControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
bool TMemoControl::Enabled() const { return widget_->isEnabled(); }
void TMemoControl::SetHideSelection(bool hide) {
  hideSelection_ = hide;
  widget_->Style();
}

void TMemoControl::SetFocus() { widget_->setFocus(Qt::OtherFocusReason); }
// Asks for the focus widget within its window, so this can be true while another window is active.
bool TMemoControl::Focused() const { return widget_->window()->focusWidget() == widget_.get(); }

void TMemoControl::SendChar(char ansi) {
  // char may be signed; without the cast, bytes from 0x80 up would be negative and be dropped as
  // control characters.
  const unsigned char u = static_cast<unsigned char>(ansi);
  // Backspace, CR and Tab become keys, other control characters are ignored, and the rest travel
  // as text with key 0. Either way keyPressEvent applies its usual checks.
  const int key = u == 0x08 ? Qt::Key_Backspace : u == '\r' ? Qt::Key_Return : u == '\t' ? Qt::Key_Tab : 0;
  if (key == 0 && u < 0x20) return;
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key ? QString(QChar(u)) : QtText(std::string(1, ansi)));
  widget_->Type(&e);
}

void TMemoControl::SendKey(std::uint16_t vk, unsigned shift, char ansi) {
  SendKeyStroke(widget_.get(), vk, shift, ansi);
}

void TMemoControl::ClickAt(int x, int y) {
  // The point is relative to the whole memo, while the text area that takes the mouse is the
  // viewport, so it is mapped first.
  SendLeftClick(widget_->viewport(), widget_->viewport()->mapFrom(widget_.get(), QPoint(x, y)));
}

TBitmap TMemoControl::Picture() const { return GrabWidget(widget_.get()); }

}  // namespace kv::platform
