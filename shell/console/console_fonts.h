#pragma once
// The console's 17 font names, the font resource file that serves them ("ktw.fon" in the
// library folder) and the font routines on the console's drawing surface.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

inline constexpr int kConsoleFontCount = 17;
inline constexpr char kFontResourceFile[] = "ktw.fon";

// Entry 1 ... 17; an empty text outside.
std::string ApIFontName(int index);

// Registers the font resource file; when it adds no face, asks Abort or Ignore (Abort ends
// the process through the terminator).
void RegisterConsoleFonts();
void RemoveConsoleFonts();

// 1 ... 17 for a font file named like an entry ("helv16", any folder and extension: 6),
// 0 for none (entry 17 is never found by name).
int ApIFontIndexByName(std::string_view fileName);
// The height a font name carries in its last two characters; 16 where they are no number.
int FontHeightOfName(std::string_view name);
// Makes entry `index` (11 outside 1 ... 17) the system-text font of the console's view.
void ApISelectFont(int index);
// Widths and height in pixels of the current system-text font.
std::int32_t ApITextWidth(std::string_view text);
std::int32_t ApICharWidth(char c);
std::int32_t ApIFontHeight();
// Text at pixel (x, y) of the console's view in the system-text font, palette colour
// (colour & 15).
void ApIFontTextOut(std::string_view text, std::int32_t x, std::int32_t y, std::uint16_t colour);

}  // namespace kv
