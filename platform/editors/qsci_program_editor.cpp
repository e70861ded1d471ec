/*
 * Implements the program editor over a Scintilla widget whose colours come from the caller's line
 * tokenizer. A new style or tokenizer leads to Recolour, which makes the component ask TokenLexer
 * to style the text; the lexer works on whole lines and converts the tokenizer's character
 * positions into UTF-8 byte runs. ProgramWidget holds the lexer and the styles, and hands
 * shortcuts and context menus to hooks set by TQsciProgramEditor. Text changes and caret moves
 * come back as signals, which `settingText_` silences while SetText runs. Lines and columns count
 * from 0.
 */
#include <Qsci/qscilexercustom.h>
#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QFont>

#include <algorithm>

#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/editor_module.h"
#include "platform/editors/qsci_editors.h"
#include "platform/qt_widgets.h"

namespace kv::platform {

namespace {

QColor QtColorOf(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Byte offsets in `utf8` where each character begins, and its size at the end: the n-th
// Windows-1251 byte of the line is the n-th character.
std::vector<int> CharacterStarts(const std::string& utf8) {
  std::vector<int> starts;
  // A byte of the form 10xxxxxx continues a character. A text of a one-byte, a two-byte and a
  // one-byte character gives 0, 1, 3 and the end 4, so the list is one longer than the number of
  // characters; an empty text gives just 0.
  for (size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(static_cast<int>(i));
  starts.push_back(static_cast<int>(utf8.size()));
  return starts;
}

// The result has exactly one byte per character, because the tokenizer's positions in it are used
// as indexes into `starts`.
std::string AnsiOfCharacters(const std::string& utf8, const std::vector<int>& starts) {
  std::string ansi = FromUtf8(utf8);
  if (ansi.size() + 1 == starts.size()) return ansi;
  // A character the code page cannot hold may not come back as one byte: one at a time.
  ansi.clear();
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    const std::string one = FromUtf8(utf8.substr(starts[k], starts[k + 1] - starts[k]));
    // The '?' keeps the place of a character without a single-byte form, so the positions after it
    // do not shift.
    ansi.push_back(one.size() == 1 ? one[0] : '?');
  }
  return ansi;
}

// The component calls styleText with a byte range that needs colours. The lexer gives every byte
// of the lines touched a style, 0 where no token covers it.
class TokenLexer : public QsciLexerCustom {
 public:
  explicit TokenLexer(QObject* parent) : QsciLexerCustom(parent) {}

  const char* language() const override { return "program"; }
  QString description(int style) const override {
    // The component sets up only the styles whose description is not empty, so each valid number
    // must give some text.
    return style >= 0 && style < TProgramEditor::kStyleCount ? QString::number(style) : QString();
  }

  void styleText(int start, int end) override {
    QsciScintilla* e = editor();
    if (!e || end <= start) return;
    const int first = static_cast<int>(e->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, start));
    const int last = static_cast<int>(e->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, end - 1));
    for (int line = first; line <= last; ++line) StyleLine(*e, line);
  }

  // While it is empty, all text gets style 0.
  TLineTokenizer tokenizer;
  // One buffer used for line after line; StyleLine clears it before each call of the tokenizer.
  std::vector<TEditorToken> tokens;

 private:
  void StyleLine(QsciScintilla& e, int line) {
    const int begin = static_cast<int>(e.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line));
    const int lineEnd = static_cast<int>(e.SendScintilla(QsciScintilla::SCI_GETLINEENDPOSITION, line));
    // The last line has no line end after it, so there `next` equals `lineEnd`.
    const int next = line + 1 < e.lines()
                         ? static_cast<int>(e.SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, line + 1))
                         : lineEnd;
    std::string utf8 = e.text(line).toStdString();
    // The component returns the line with its line end, which the tokenizer must not see.
    utf8.resize(std::min<size_t>(utf8.size(), static_cast<size_t>(lineEnd - begin)));
    const std::vector<int> starts = CharacterStarts(utf8);
    const int chars = static_cast<int>(starts.size()) - 1;
    tokens.clear();
    if (tokenizer) tokenizer(AnsiOfCharacters(utf8, starts), tokens);
    // Sets the starting byte; each setStyling then goes on from where the last one stopped, so the
    // runs below must follow each other without gaps.
    startStyling(begin);
    int done = 0;  // characters styled
    for (const TEditorToken& t : tokens) {
      // Clamping keeps tokens in order, inside the line and free of overlap; the earlier one wins.
      // With 10 characters, a token at 2 of length 3 styles 2 to 5, and a next one at 4 of length
      // 4 is cut to 5 to 8.
      const int from = std::clamp(t.start, done, chars);
      const int to = std::clamp(t.start + std::max(t.length, 0), from, chars);
      // The gap before the token gets style 0.
      if (from > done) setStyling(starts[from] - starts[done], 0);
      if (to > from) setStyling(starts[to] - starts[from], std::clamp(t.style, 0, TProgramEditor::kStyleCount - 1));
      done = to;
    }
    if (done < chars) setStyling(starts[chars] - starts[done], 0);
    // The line end's bytes are styled too, so that the line is complete up to the start of the
    // next.
    if (next > lineEnd) setStyling(next - lineEnd, 0);
  }
};

struct ProgramWidget : QsciScintilla {
  static constexpr int kStyleCount = TProgramEditor::kStyleCount;

  ProgramWidget() {
    setUtf8(true);
    // A Qt child of the widget, which deletes it.
    lexer = new TokenLexer(this);
    QFont font("DejaVu Sans Mono");
    // In points: the component takes a style's size in points, and a font sized in pixels has none.
    font.setPointSize(10);
    lexer->setDefaultFont(font);
    // Styles are filled in before the lexer is attached, so the component takes them over
    // complete.
    for (int i = 0; i < kStyleCount; ++i) ApplyStyle(i);
    setLexer(lexer);
  }

  // Must be called after each change to `styles[i]`, since the lexer keeps its own copy of colours
  // and font. clNone stands for black text and white paper.
  void ApplyStyle(int i) {
    const TEditorStyle& s = styles[i];
    lexer->setColor(s.foreground == clNone ? QColor(Qt::black) : QtColorOf(s.foreground), i);
    lexer->setPaper(s.background == clNone ? QColor(Qt::white) : QtColorOf(s.background), i);
    QFont f = lexer->defaultFont(i);
    f.setBold(s.fontStyle & fsBold);
    f.setItalic(s.fontStyle & fsItalic);
    f.setUnderline(s.fontStyle & fsUnderline);
    lexer->setFont(f, i);
  }

  // An end of -1 means the end of the document.
  void Colourise() { SendScintilla(SCI_COLOURISE, 0L, -1L); }

  void keyPressEvent(QKeyEvent* e) override {
    const Qt::KeyboardModifiers m = e->modifiers();
    // The hook is asked only with Ctrl or Alt held; a plain function key goes to the component.
    if (shortcut && (m & (Qt::ControlModifier | Qt::AltModifier))) {
      // Letters and digits are their own virtual-key codes, the function keys from 0x70.
      const int k = e->key();
      std::uint16_t vk = 0;
      if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9)) vk = static_cast<std::uint16_t>(k);
      else if (k >= Qt::Key_F1 && k <= Qt::Key_F12) vk = static_cast<std::uint16_t>(0x70 + (k - Qt::Key_F1));
      // Shift is 1, Alt 2 and Ctrl 4: Ctrl+Shift+F5 arrives as key 0x74 with shift 5.
      const unsigned shift = ((m & Qt::ShiftModifier) ? 1u : 0u) | ((m & Qt::AltModifier) ? 2u : 0u) |
                             ((m & Qt::ControlModifier) ? 4u : 0u);
      // A hook that returns true uses the key up; otherwise the component handles it as usual.
      if (vk && shortcut(vk, shift)) return;
    }
    QsciScintilla::keyPressEvent(e);
  }

  void contextMenuEvent(QContextMenuEvent* e) override {
    // The base handler is not called, so the component's own menu does not appear even without a
    // hook.
    if (contextMenu) contextMenu(e->globalPos().x(), e->globalPos().y());
    e->accept();
  }

  std::function<bool(std::uint16_t, unsigned)> shortcut;
  std::function<void(int, int)> contextMenu;

  TokenLexer* lexer;
  TEditorStyle styles[kStyleCount];
};

// Markers 1 and 2 are the line marks, so bookmark n is marker 3 + n.
constexpr int kFirstBookmark = 3;

class TQsciProgramEditor final : public TProgramEditor {
 public:
  explicit TQsciProgramEditor(const TEditorHost& host);

  void SetParentWindow(TNativeWindow* parent) override;
  TNativeWindow* NativeWindow() override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetText(std::string_view ansi) override;
  std::string Text() const override;
  int LineCount() const override;
  std::string Line(int index) const override;
  void SetStyle(int index, const TEditorStyle& style) override;
  TEditorStyle Style(int index) const override;
  void SetTokenizer(TLineTokenizer tokenizer) override;
  void Recolour() override;
  int StyleAt(int position) const override;
  void SetSelectionColors(TColor foreground, TColor background) override;
  void SetCaretLineColor(TColor background) override;
  // A caret of width 0 is invisible, so a read-only text shows none.
  void SetReadOnly(bool readOnly) override { widget_->setReadOnly(readOnly); widget_->setCaretWidth(readOnly ? 0 : 1); }
  bool ReadOnly() const override { return widget_->isReadOnly(); }
  void SetCaret(int line, int column) override {
    widget_->setCursorPosition(std::max(line, 0), std::max(column, 0));
    // The line is read back because the component may have placed the caret elsewhere than asked.
    // When its own signal comes later with the same line, NoteCaretLine drops it.
    NoteCaretLine(CaretLine());
  }
  // The editor tells of caret moves when it updates its window; a move the program makes is
  // told at once.
  void NoteCaretLine(int line) {
    if (line == caretLine_ || settingText_) return;
    // Stored before the call, so a handler that sets the caret on the same line does not call
    // itself again.
    caretLine_ = line;
    if (OnCaretLine) OnCaretLine(line);
  }
  int CaretLine() const override {
    int line = 0, index = 0;
    widget_->getCursorPosition(&line, &index);
    return line;
  }
  int CaretColumn() const override {
    int line = 0, index = 0;
    widget_->getCursorPosition(&line, &index);
    return index;
  }
  void SetLineMarks(const std::vector<int>& marks) override;
  std::vector<int> LineMarks() const override;
  void BeginUndoAction() override { widget_->beginUndoAction(); }
  void EndUndoAction() override { widget_->endUndoAction(); }
  bool CanUndo() const override { return widget_->isUndoAvailable(); }
  void Undo() override { widget_->undo(); }
  bool CanRedo() const override { return widget_->isRedoAvailable(); }
  void Redo() override { widget_->redo(); }
  void SetBookmark(int n) override;
  bool GotoBookmark(int n) override;
  bool GoToMatchingBracket() override;
  bool HasSelection() const override { return widget_->hasSelectedText(); }
  void GetSelection(int& line1, int& column1, int& line2, int& column2) const override;
  void SetSelection(int line1, int column1, int line2, int column2) override {
    widget_->setSelection(line1, column1, line2, column2);
  }
  void SelectAll() override { widget_->selectAll(true); }
  void Cut() override { widget_->cut(); }
  void Copy() override { widget_->copy(); }
  void Paste() override { widget_->paste(); }
  bool CanPaste() const override {
    return !widget_->isReadOnly() && widget_->SendScintilla(QsciScintilla::SCI_CANPASTE) != 0;
  }
  void IndentLines(bool right) override;
  bool Find(std::string_view pattern, bool down, bool matchCase, bool wholeWord) override;
  void ReplaceSelection(std::string_view text) override {
    widget_->replaceSelectedText(QString::fromStdString(ToUtf8(text)));
  }

 protected:
  TPoint CaretScreenPoint() const override {
    const long pos = widget_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
    // Scintilla gives the point relative to the text area, hence the conversion through the
    // viewport.
    const int x = static_cast<int>(widget_->SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = static_cast<int>(widget_->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0UL, pos));
    const QPoint at = widget_->viewport()->mapToGlobal(QPoint(x, y));
    return {at.x(), at.y()};
  }
  int LineHeight() const override {
    return static_cast<int>(widget_->SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0UL, 0L));
  }
  TBitmap PictureOf() const override { return host_.GrabWindow(FromQt(widget_.get())); }

 private:
  const TEditorHost& host_;
  std::unique_ptr<ProgramWidget> widget_;
  // True only during SetText, to keep a program's own loading from being reported as an edit or a
  // caret move.
  bool settingText_ = false;
  // The line last told to OnCaretLine, or the first line before any report.
  int caretLine_ = 0;
};

TQsciProgramEditor::TQsciProgramEditor(const TEditorHost& host) : host_(host) {
  // Must come before the widget is made, as Qt needs its application object first.
  host.EnsureApplication();
  widget_ = std::make_unique<ProgramWidget>();
  // Margin 1: the marks, 6 pixels; the other margins off.
  widget_->setMarginWidth(0, 0);
  widget_->setMarginWidth(2, 0);
  widget_->setMarginType(1, QsciScintilla::SymbolMargin);
  widget_->setMarginWidth(1, 6);
  // 0x6 has bits 1 and 2 set, which lets markers 1 and 2 into this margin and no others.
  widget_->setMarginMarkerMask(1, 0x6);
  widget_->markerDefine(QsciScintilla::FullRectangle, 1);
  widget_->setMarkerBackgroundColor(QColor(255, 0, 0), 1);
  widget_->setMarkerForegroundColor(QColor(255, 0, 0), 1);
  widget_->markerDefine(QsciScintilla::FullRectangle, 2);
  widget_->setMarkerBackgroundColor(QColor(0, 0, 0), 2);
  widget_->setMarkerForegroundColor(QColor(0, 0, 0), 2);
  // Bookmarks are markers 3 .. 12, kept out of the marks' margin.
  for (int n = 0; n < 10; ++n) widget_->markerDefine(QsciScintilla::Invisible, kFirstBookmark + n);
  // Two blanks a step, no tab characters, a new line indented as the one before.
  widget_->setTabWidth(2);
  widget_->setIndentationWidth(2);
  widget_->setIndentationsUseTabs(false);
  widget_->setAutoIndent(true);
  widget_->setBraceMatching(QsciScintilla::SloppyBraceMatch);
  widget_->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1L);
  QObject::connect(widget_.get(), &QsciScintilla::textChanged, [this] {
    if (OnChange && !settingText_) OnChange();
  });
  // The lambdas look at the editor's hooks when they run, so hooks can be set or replaced after
  // construction; without OnShortcut the answer is false and the key stays with the component.
  widget_->shortcut = [this](std::uint16_t key, unsigned shift) { return OnShortcut && OnShortcut(key, shift); };
  widget_->contextMenu = [this](int x, int y) {
    if (OnContextMenu) OnContextMenu(x, y);
  };
  QObject::connect(widget_.get(), &QsciScintilla::cursorPositionChanged,
                   [this](int line, int) { NoteCaretLine(line); });
}

// Element i belongs to line i. The old marks are replaced as a whole, values other than 1 and 2
// leave a line unmarked, and elements past the last line are ignored.
void TQsciProgramEditor::SetLineMarks(const std::vector<int>& marks) {
  widget_->markerDeleteAll(1);
  widget_->markerDeleteAll(2);
  for (size_t i = 0; i < marks.size() && static_cast<int>(i) < widget_->lines(); ++i)
    if (marks[i] == 1 || marks[i] == 2) widget_->markerAdd(static_cast<int>(i), marks[i]);
}

std::vector<int> TQsciProgramEditor::LineMarks() const {
  std::vector<int> marks(static_cast<size_t>(widget_->lines()), 0);
  for (size_t i = 0; i < marks.size(); ++i) {
    const unsigned m = widget_->markersAtLine(static_cast<int>(i));
    // The component answers with one bit per marker: marker 1 is 2 and marker 2 is 4. A line with
    // mark 1 and bookmark 0 has 2 + 8 = 10 and gives 1.
    marks[i] = (m & 2) ? 1 : (m & 4) ? 2 : 0;
  }
  return marks;
}

void TQsciProgramEditor::SetBookmark(int n) {
  if (n < 0 || n > 9) return;
  // Removed from its old line first, so that a number marks one line at a time.
  widget_->markerDeleteAll(kFirstBookmark + n);
  widget_->markerAdd(CaretLine(), kFirstBookmark + n);
}

bool TQsciProgramEditor::GotoBookmark(int n) {
  if (n < 0 || n > 9) return false;
  // The search takes a bit mask: bookmark 2 is marker 5, mask 32. A negative answer means the
  // bookmark is not set.
  const int line = widget_->markerFindNext(0, 1u << (kFirstBookmark + n));
  if (line < 0) return false;
  widget_->setCursorPosition(line, 0);
  widget_->ensureLineVisible(line);
  return true;
}

bool TQsciProgramEditor::GoToMatchingBracket() {
  const long at = widget_->SendScintilla(QsciScintilla::SCI_GETCURRENTPOS);
  // Looks at the character right after the caret and answers -1 when that is no bracket or has no
  // partner. Scintilla pairs brackets of the same style, so the colouring affects the result.
  const long match = widget_->SendScintilla(QsciScintilla::SCI_BRACEMATCH, static_cast<unsigned long>(at), 0L);
  if (match < 0) return false;
  widget_->SendScintilla(QsciScintilla::SCI_GOTOPOS, static_cast<unsigned long>(match));
  return true;
}

void TQsciProgramEditor::GetSelection(int& line1, int& column1, int& line2, int& column2) const {
  widget_->getSelection(&line1, &column1, &line2, &column2);
  // Without a selection the component gives -1 for all four; callers get an empty range at the
  // caret instead, which IndentLines uses to work on the caret's line.
  if (line1 < 0) {
    line1 = line2 = CaretLine();
    column1 = column2 = CaretColumn();
  }
}

void TQsciProgramEditor::IndentLines(bool right) {
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  GetSelection(l1, c1, l2, c2);
  // A selection that ends at a line's start leaves that line alone.
  if (l2 > l1 && c2 == 0) --l2;
  // Groups the lines into one step, so a single Undo takes the whole move back.
  widget_->beginUndoAction();
  for (int line = l1; line <= l2; ++line) {
    if (right) widget_->indent(line);
    else widget_->unindent(line);
  }
  widget_->endUndoAction();
}

bool TQsciProgramEditor::Find(std::string_view pattern, bool down, bool matchCase, bool wholeWord) {
  if (pattern.empty()) return false;
  // Downwards the search starts at the caret, which a match leaves at its end, so repeated calls
  // go from one match to the next.
  int line = CaretLine(), column = CaretColumn();
  // Upwards the search starts before the selection, so that it does not find it again.
  if (!down && HasSelection()) {
    int l2 = 0, c2 = 0;
    GetSelection(line, column, l2, c2);
  }
  // The pattern is plain text, not a regular expression, and the search does not wrap round at the
  // end of the text.
  return widget_->findFirst(QString::fromStdString(ToUtf8(pattern)), false, matchCase, wholeWord, false, down, line,
                            column);
}

void TQsciProgramEditor::SetParentWindow(TNativeWindow* parent) {
  widget_->setParent(ToQt(parent));
  // Qt hides a widget when its parent changes, so it is shown again; without a parent it stays
  // hidden and does not become a window of its own.
  if (parent) widget_->show();
}

TNativeWindow* TQsciProgramEditor::NativeWindow() { return FromQt(widget_.get()); }

void TQsciProgramEditor::SetBounds(int left, int top, int width, int height) {
  widget_->setGeometry(left, top, width, height);
}

void TQsciProgramEditor::SetText(std::string_view ansi) {
  // Replacing the text raises the change signal and may move the caret; neither is reported.
  settingText_ = true;
  widget_->setText(QString::fromStdString(ToUtf8(ansi)));
  settingText_ = false;
  // Lines are coloured as they are shown (StyleAt colours what it reads): a program of 10^5
  // lines set in a hidden editor is not coloured whole.
}

std::string TQsciProgramEditor::Text() const { return FromUtf8(widget_->text().toStdString()); }

int TQsciProgramEditor::LineCount() const { return widget_->lines(); }

std::string TQsciProgramEditor::Line(int index) const {
  if (index < 0 || index >= widget_->lines()) return {};
  std::string s = widget_->text(index).toStdString();
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return FromUtf8(s);
}

void TQsciProgramEditor::SetStyle(int index, const TEditorStyle& style) {
  if (index < 0 || index >= kStyleCount) return;
  widget_->styles[index] = style;
  widget_->ApplyStyle(index);
  // Recolours the whole document for each style set, so setting styles before the text is cheaper.
  Recolour();
}

TEditorStyle TQsciProgramEditor::Style(int index) const {
  return index >= 0 && index < kStyleCount ? widget_->styles[index] : TEditorStyle{};
}

void TQsciProgramEditor::SetTokenizer(TLineTokenizer tokenizer) {
  widget_->lexer->tokenizer = std::move(tokenizer);
  Recolour();
}

void TQsciProgramEditor::Recolour() {
  // Drops all styling first, so that the next call runs the tokenizer over every line again.
  widget_->SendScintilla(QsciScintilla::SCI_CLEARDOCUMENTSTYLE);
  widget_->Colourise();
}

// `position` counts characters of the whole text, line ends included; outside the text the answer
// is -1.
int TQsciProgramEditor::StyleAt(int position) const {
  if (position < 0) return -1;
  const std::string utf8 = widget_->text().toStdString();
  const std::vector<int> starts = CharacterStarts(utf8);
  // `starts` has one entry more than there are characters: with 0, 1, 3, 4 the last valid position
  // is 2, which reads the style at byte 3.
  if (position + 1 >= static_cast<int>(starts.size())) return -1;
  // Lines not shown yet may have no colours, so they are made before the style is read.
  widget_->Colourise();
  return static_cast<int>(widget_->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, starts[position]));
}

void TQsciProgramEditor::SetSelectionColors(TColor foreground, TColor background) {
  widget_->setSelectionForegroundColor(QtColorOf(foreground));
  widget_->setSelectionBackgroundColor(QtColorOf(background));
}

void TQsciProgramEditor::SetCaretLineColor(TColor background) {
  // The highlight is off until a colour is first set.
  widget_->setCaretLineVisible(true);
  widget_->setCaretLineBackgroundColor(QtColorOf(background));
}

}  // namespace

std::unique_ptr<TProgramEditor> NewQsciProgramEditor(const TEditorHost& host) {
  return std::make_unique<TQsciProgramEditor>(host);
}

}  // namespace kv::platform
