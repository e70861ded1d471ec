#pragma once
// The console's one-line editor: a real edit control put over the text panel or the view,
// ended by a key of a caller-given set or by a click, its text left drawn in place.
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/canvas.h"

namespace kv {

namespace platform {
class TEditControl;
}

using TConsoleExitKeys = std::bitset<256>;  // virtual-key codes
// Every typed character goes through it; 0 refuses the character.
using TLineKeyFilter = std::function<char(char c)>;
// Called on every change of the text; the edit's text becomes `out`.
using TLineTextFilter = std::function<void(const std::string& text, std::string& out)>;

class TLineEdit {
 public:
  // The edit control of the editing that runs, nullptr between editings.
  platform::TEditControl* Edit = nullptr;
  TConsoleExitKeys ExitKeys;
  TLineKeyFilter KeyFilter;
  TLineTextFilter TextFilter;
  bool Finished = true;
  // Told every SetFinished with the new value.
  std::function<void(bool finished)> OnFinish;

  void SetFinished(bool finished);
  // Places and styles the edit for the text at pixel (x, y), `width` pixels wide; a font name
  // as in the console's table ("KTW_HELV20", "helv20"), or "name,height", or empty for the
  // text panel's font at the cell height.
  void Place(platform::TEditControl& edit, const std::string& text, std::int32_t x, std::int32_t y,
             std::int32_t width, platform::TColor textColour, platform::TColor background,
             std::string_view fontName);
  // Edits `text` until Finished.
  void Run(std::string& text, std::int32_t x, std::int32_t y, std::int32_t width, platform::TColor textColour,
           platform::TColor background, TLineKeyFilter keyFilter, TLineTextFilter textFilter,
           std::string_view fontName);
  // Draws the line as an editing would leave it, without editing.
  void ShowText(const std::string& text, std::int32_t x, std::int32_t y, std::int32_t width,
                platform::TColor textColour, platform::TColor background, std::string_view fontName);
};

TLineEdit& LineEdit();

// Edits a line at the cell (column, row), `width` columns (0: to the end of the row), in
// palette colours; afterwards the key or click that ended it is the last key read.
void ApIReadLine(std::string& text, std::int32_t column, std::int32_t row, std::int32_t width,
                 std::uint8_t textColour, std::uint8_t background, const TConsoleExitKeys& exitKeys,
                 TLineTextFilter textFilter, TLineKeyFilter keyFilter);
// The same at a pixel position with colour values and a font; a width of 0 does nothing.
void ApIEditAt(std::string& text, std::int32_t x, std::int32_t y, std::int32_t width, platform::TColor textColour,
               platform::TColor background, const TConsoleExitKeys& exitKeys, TLineTextFilter textFilter,
               TLineKeyFilter keyFilter, std::string_view fontName);

}  // namespace kv
