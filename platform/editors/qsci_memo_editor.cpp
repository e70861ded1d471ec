/*
 * Implements the memo editor over a Scintilla widget that holds UTF-8, while callers pass and
 * receive Windows-1251. The editor owns the widget, and the widget points back to it to report the
 * loss of focus through OnExit. Line indexes count from 0 but caret coordinates from 1. The
 * `lineless` flag tells a memo without lines from one holding a single empty line, a difference
 * the component does not know.
 */
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/editor_module.h"
#include "platform/editors/qsci_editors.h"
#include "platform/qt_keys.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

struct Widget : QsciScintilla {
  explicit Widget(TMemoEditor* owner) : owner_(owner) {
    setUtf8(true);
    setMarginWidth(0, 0);
    setMarginWidth(1, 0);
    setWrapMode(WrapNone);
    SetFace("DejaVu Sans Mono");
  }
  // The default style's face for every style, at 10 points.
  void SetFace(const std::string& utf8) {
    SendScintilla(SCI_STYLESETFONT, STYLE_DEFAULT, utf8.c_str());
    SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT, 10);
    // Copies the default style to all the others, so it has to follow the font and size settings.
    SendScintilla(SCI_STYLECLEARALL);
  }
  void focusOutEvent(QFocusEvent* e) override {
    // The component finishes its own handling first, so OnExit finds it already without focus.
    QsciScintilla::focusOutEvent(e);
    if (owner_->OnExit) owner_->OnExit();
  }
  TMemoEditor* owner_;
  bool lineless = true;  // no line at all, not even an empty one
};

class TQsciMemoEditor final : public TMemoEditor {
 public:
  explicit TQsciMemoEditor(const TEditorHost& host);
  ~TQsciMemoEditor() override;

  void SetParentWindow(TNativeWindow* parent) override;
  TNativeWindow* NativeWindow() override;
  void SetBounds(int left, int top, int width, int height) override;
  int Left() const override;
  int Top() const override;
  void SetVisible(bool visible) override;
  void BringToFront() override;
  void SendToBack() override;
  void SetFocus() override;
  bool Focused() const override;
  void Clear() override;
  void AddLine(std::string_view ansi) override;
  int LineCount() const override;
  std::string Line(int index) const override;
  int CaretX() const override;
  int CaretY() const override;
  void SetCaret(int x, int y) override;
  int RightEdge() const override;
  void SetRightEdge(int column) override;
  int GutterWidth() const override;
  void SetGutterWidth(int pixels) override;
  void SetFontName(const std::string& name) override;
  void Deliver(const TInputEvent& event) override;
  TBitmap Picture() override;

 private:
  // Kept by reference: the host must outlive the editor.
  const TEditorHost& host_;
  std::unique_ptr<Widget> widget_;
};

TQsciMemoEditor::TQsciMemoEditor(const TEditorHost& host) : host_(host) {
  // Qt needs its application object before the first widget is made.
  host_.EnsureApplication();
  widget_ = std::make_unique<Widget>(this);
  // An explicitly hidden widget stays hidden when its parent is shown, until SetVisible asks for
  // it.
  widget_->hide();
}

TQsciMemoEditor::~TQsciMemoEditor() {
  // Destroying a widget that has the focus can raise a focus-out event; with the hook cleared, it
  // cannot call out of an editor that is being destroyed.
  OnExit = nullptr;
  widget_.reset();
}

void TQsciMemoEditor::SetParentWindow(TNativeWindow* parent) {
  // Qt hides a widget when its parent changes, so the visibility is noted before and restored
  // after.
  const bool shown = widget_->isVisible();
  widget_->setParent(ToQt(parent));
  widget_->setVisible(shown);
}

TNativeWindow* TQsciMemoEditor::NativeWindow() { return FromQt(widget_.get()); }
void TQsciMemoEditor::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, std::max(width, 0), std::max(height, 0));
}
int TQsciMemoEditor::Left() const { return widget_->x(); }
int TQsciMemoEditor::Top() const { return widget_->y(); }
void TQsciMemoEditor::SetVisible(bool visible) { widget_->setVisible(visible); }
void TQsciMemoEditor::BringToFront() { widget_->raise(); }
void TQsciMemoEditor::SendToBack() { widget_->lower(); }
void TQsciMemoEditor::SetFocus() {
  // Keys reach the focus widget of the active window only, so the window is activated too.
  widget_->activateWindow();
  widget_->setFocus(Qt::OtherFocusReason);
}
bool TQsciMemoEditor::Focused() const { return widget_->hasFocus(); }

void TQsciMemoEditor::Clear() {
  widget_->clear();
  widget_->lineless = true;
}

// After Clear, AddLine("") gives one empty line and LineCount 1; AddLine("b") then appends a line
// end and "b", which makes 2.
void TQsciMemoEditor::AddLine(std::string_view ansi) {
  const QString line = QString::fromStdString(ToUtf8(ansi));
  // The first line takes the place of the editor's own empty one.
  if (widget_->lineless && widget_->length() == 0) widget_->setText(line);
  else widget_->append("\n" + line);
  widget_->lineless = false;
}

// Typing does not reset `lineless`, so the length is checked as well: typed text counts as lines
// even if AddLine was never called.
int TQsciMemoEditor::LineCount() const { return widget_->lineless && widget_->length() == 0 ? 0 : widget_->lines(); }

std::string TQsciMemoEditor::Line(int index) const {
  // An index out of range gives an empty text, the same answer as for an empty line.
  if (index < 0 || index >= widget_->lines()) return {};
  std::string s = widget_->text(index).toStdString();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return FromUtf8(s);
}

int TQsciMemoEditor::CaretX() const {
  int line = 0, index = 0;
  widget_->getCursorPosition(&line, &index);
  // The component counts from 0: its column 0 is X = 1 here, and SetCaret takes the 1 off again.
  return index + 1;
}

int TQsciMemoEditor::CaretY() const {
  int line = 0, index = 0;
  widget_->getCursorPosition(&line, &index);
  return line + 1;
}

void TQsciMemoEditor::SetCaret(int x, int y) { widget_->setCursorPosition(std::max(y - 1, 0), std::max(x - 1, 0)); }

int TQsciMemoEditor::RightEdge() const { return widget_->edgeColumn(); }
void TQsciMemoEditor::SetRightEdge(int column) {
  // A column of 0 or less turns the edge line off.
  widget_->setEdgeMode(column > 0 ? QsciScintilla::EdgeLine : QsciScintilla::EdgeNone);
  widget_->setEdgeColumn(std::max(column, 0));
}

int TQsciMemoEditor::GutterWidth() const { return widget_->marginWidth(0) + widget_->marginWidth(1); }
void TQsciMemoEditor::SetGutterWidth(int pixels) {
  // The whole width goes to margin 0 and margin 1 is closed, so that GutterWidth, their sum,
  // returns what was set.
  widget_->setMarginWidth(0, std::max(pixels, 0));
  widget_->setMarginWidth(1, 0);
}

void TQsciMemoEditor::SetFontName(const std::string& name) {
  // A face the system lacks comes out as the fixed default: the system's own fonts are raster
  // faces of the toolkit, not faces of the window system.
  QFont probe(QString::fromStdString(ToUtf8(name)));
  widget_->SetFace(probe.exactMatch() ? ToUtf8(name) : "DejaVu Sans Mono");
}

// Events are sent straight to the widget and handled before the call returns, without passing
// through the window system. Any kind other than a key is taken as a left click.
void TQsciMemoEditor::Deliver(const TInputEvent& event) {
  Widget& w = *widget_;
  if (event.Kind == TInputEvent::ieKey) {
    auto [key, text] = QtKeyOf(event.Key, event.Shift, event.Char);
    QKeyEvent down(QEvent::KeyPress, key, QtModifiersOf(event.Shift), text);
    QApplication::sendEvent(&w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, QtModifiersOf(event.Shift), text);
    QApplication::sendEvent(&w, &up);
    return;
  }
  // The event's place is in the widget's coordinates, but a scrolling widget takes the mouse on
  // its viewport, so the point is converted.
  const QPoint at = w.viewport()->mapFrom(&w, QPoint(event.X, event.Y));
  const QPoint global = w.viewport()->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w.viewport(), &press);
  // On a release the button is named as the cause but is no longer among those held down.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w.viewport(), &release);
}

TBitmap TQsciMemoEditor::Picture() { return host_.GrabWindow(FromQt(widget_.get())); }

}  // namespace

std::unique_ptr<TMemoEditor> NewQsciMemoEditor(const TEditorHost& host) {
  return std::make_unique<TQsciMemoEditor>(host);
}

}  // namespace kv::platform
