#pragma once
// The program editor: a multi-line text editor whose lines are coloured by a host's
// tokenizer. Text is Windows-1251; positions and token offsets count its bytes. The host names
// styles by number (0..31) and gives each its colours and font style; the tokenizer splits one
// line at a time and carries nothing from line to line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::platform {

struct TEditorToken {
  int start = 0;   // byte offset in the line
  int length = 0;
  int style = 0;
};

// clNone (0x1FFFFFFF) keeps the editor's default colour.
struct TEditorStyle {
  TColor foreground = 0x1FFFFFFF;
  TColor background = 0x1FFFFFFF;
  unsigned fontStyle = 0;  // TFontStyle bits
};

using TLineTokenizer = std::function<void(std::string_view line, std::vector<TEditorToken>& tokens)>;

// Made by New(); the editor itself lives in the editor module, loaded with the first one.
class TProgramEditor {
 public:
  static constexpr int kStyleCount = 32;

  static std::unique_ptr<TProgramEditor> New();
  virtual ~TProgramEditor() = default;
  TProgramEditor(const TProgramEditor&) = delete;
  TProgramEditor& operator=(const TProgramEditor&) = delete;

  virtual void SetParentWindow(TNativeWindow* parent) = 0;
  virtual TNativeWindow* NativeWindow() = 0;
  virtual void SetBounds(int left, int top, int width, int height) = 0;

  virtual void SetText(std::string_view ansi) = 0;
  virtual std::string Text() const = 0;
  virtual int LineCount() const = 0;
  virtual std::string Line(int index) const = 0;  // without its line end

  // Styles out of 0..31 are ignored; every change recolours the text.
  virtual void SetStyle(int index, const TEditorStyle& style) = 0;
  virtual TEditorStyle Style(int index) const = 0;
  virtual void SetTokenizer(TLineTokenizer tokenizer) = 0;
  // Colours the whole text again (a tokenizer whose answers changed).
  virtual void Recolour() = 0;
  // The style of the byte at `position` of Text(); -1 outside the text.
  virtual int StyleAt(int position) const = 0;
  // The editor's colours for its selection and current line.
  virtual void SetSelectionColors(TColor foreground, TColor background) = 0;
  virtual void SetCaretLineColor(TColor background) = 0;

  // Typing refused (the caret hidden) while set.
  virtual void SetReadOnly(bool readOnly) = 0;
  virtual bool ReadOnly() const = 0;
  // The caret: 0-based line and column (bytes).
  virtual void SetCaret(int line, int column) = 0;
  virtual int CaretLine() const = 0;
  virtual int CaretColumn() const = 0;
  // A mark in the gutter left of each line: 0 none, 1 an error (red), 2 the current line
  // (black); marks of lines past the text are ignored.
  virtual void SetLineMarks(const std::vector<int>& marks) = 0;
  virtual std::vector<int> LineMarks() const = 0;
  // Edits between the two undo as one step.
  virtual void BeginUndoAction() = 0;
  virtual void EndUndoAction() = 0;
  virtual bool CanUndo() const = 0;
  virtual void Undo() = 0;
  virtual bool CanRedo() const = 0;
  virtual void Redo() = 0;

  // Bookmarks 0..9: the caret's line marked, and the caret to the marked line (false when the
  // bookmark is not set). They move with the lines' text.
  virtual void SetBookmark(int n) = 0;
  virtual bool GotoBookmark(int n) = 0;
  // The caret to the bracket matching the one at it; false when there is none.
  virtual bool GoToMatchingBracket() = 0;
  // The selection from (line1, column1) to (line2, column2); empty when both are the caret.
  virtual bool HasSelection() const = 0;
  virtual void GetSelection(int& line1, int& column1, int& line2, int& column2) const = 0;
  virtual void SetSelection(int line1, int column1, int line2, int column2) = 0;
  virtual void SelectAll() = 0;
  // The clipboard commands.
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual bool CanPaste() const = 0;
  // The selected lines (the caret's without a selection) moved right or left by the indent.
  virtual void IndentLines(bool right) = 0;
  // The next occurrence of `pattern` from the caret (down or up), selected; false when none.
  virtual bool Find(std::string_view pattern, bool down, bool matchCase, bool wholeWord) = 0;
  // The selection replaced by `text`.
  virtual void ReplaceSelection(std::string_view text) = 0;
  // The caret's top left in screen pixels and the height of a text line (for boxes placed at
  // the caret); an editor that is nowhere on a screen answers its own client coordinates.
  virtual TPoint CaretScreenPoint() const { return {0, 0}; }
  virtual int LineHeight() const { return 15; }
  // After each change of the text by the user.
  std::function<void()> OnChange;
  // The caret went to another line (by the user or the program).
  std::function<void(int line)> OnCaretLine;
  // A key with Ctrl or Alt before the editor acts on it (virtual-key code, TShiftState
  // bits); true takes it away from the editor.
  std::function<bool(std::uint16_t key, unsigned shift)> OnShortcut;
  // A right click (or the menu key) asks for the editor's menu at that screen point; without a
  // handler the editor shows none.
  std::function<void(int screenX, int screenY)> OnContextMenu;
  TBitmap Picture() const { return PictureOf(); }

 protected:
  TProgramEditor() = default;
  virtual TBitmap PictureOf() const = 0;
};

}  // namespace kv::platform
