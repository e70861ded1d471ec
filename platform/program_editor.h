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

class TProgramEditor {
 public:
  static constexpr int kStyleCount = 32;

  TProgramEditor();
  ~TProgramEditor();
  TProgramEditor(const TProgramEditor&) = delete;
  TProgramEditor& operator=(const TProgramEditor&) = delete;

  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* NativeWindow();
  void SetBounds(int left, int top, int width, int height);

  void SetText(std::string_view ansi);
  std::string Text() const;
  int LineCount() const;
  std::string Line(int index) const;  // without its line end

  // Styles out of 0..31 are ignored; every change recolours the text.
  void SetStyle(int index, const TEditorStyle& style);
  TEditorStyle Style(int index) const;
  void SetTokenizer(TLineTokenizer tokenizer);
  // Colours the whole text again (a tokenizer whose answers changed).
  void Recolour();
  // The style of the byte at `position` of Text(); -1 outside the text.
  int StyleAt(int position) const;
  // The editor's colours for its selection and current line.
  void SetSelectionColors(TColor foreground, TColor background);
  void SetCaretLineColor(TColor background);

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
};

}  // namespace kv::platform
