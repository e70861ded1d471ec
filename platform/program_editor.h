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

 protected:
  TProgramEditor() = default;
};

}  // namespace kv::platform
