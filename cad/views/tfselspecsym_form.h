#pragma once
// The palette "Специальные символы": 66 buttons showing the vector fonts' glyphs of the codes
// 176 ... 223, 240 ... 255, 124 and 127; a click inserts "%" and the code's two upper-case hex
// digits into the target and closes the palette. Borderless and above the other windows.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/program_editor.h"

namespace kv::cad {

class TSearchBackPanel;

// The escape text of a symbol code: "%" and two upper-case hex digits ("%B0", "%7F").
std::string SpecSymText(uint8_t code);

// The glyph of `code` in the vector font `font` ("FONT.FNT"), black strokes on white in a
// `size` by `size` picture; the box-drawing codes of the fonts' code page 866, which have no
// strokes, drawn as lines; a frame when the font or the glyph is missing.
platform::TBitmap SpecSymGlyph(uint8_t code, int size, const char* font = "FONT.FNT");

// The 66 buttons, painted by the palette: 11 a row.
class TSpecSymButtons : public platform::TCanvasControl {
 public:
  static constexpr int kCount = 66, kPerRow = 11, kSize = 24;
  struct TToolButton {
    int Tag = 0;
    platform::TBitmap Image;
  };
  std::array<TToolButton, kCount> Buttons;
  int Hot = -1;
  std::function<void(int index)> OnClick;
  platform::TRect ButtonRect(int index) const;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseLeave() override;
};

class TFSelSpecSymNew {
 public:
  TFSelSpecSymNew();
  ~TFSelSpecSymNew();

  // Where a click inserts: 0 the inspector's line editor (at its caret), 1 the program editor
  // (its selection replaced), 2 a cell of the parameter table (appended to it).
  int Target = 1;
  platform::TEditControl* InspectorEdit = nullptr;
  platform::TProgramEditor* ProgramEditor = nullptr;
  int TableCol = 0, TableRow = 0;
  std::function<void(int col, int row, const std::string& text)> AppendToTableCell;

  // Placed at (left, top) and shown, not modally.
  void ShowAt(int left, int top);
  // The button's symbol inserted into the target; the palette closes.
  void ToolButton1Click(int index);

  platform::TForm Form;
  TSpecSymButtons ToolButtons;
  platform::TButtonControl CloseButton;

 private:
  std::unique_ptr<TSearchBackPanel> back_;
};

}  // namespace kv::cad
