#pragma once
// The application's cursor table: pointer shapes put in at numbered places (1 and up) and
// selected by that number as a control's cursor (TCursor). Shapes come from the bytes of a
// Windows cursor file (.cur: one image, 32-bit colour with its mask, and the hot spot).
#include <cstdint>
#include <string_view>

namespace kv::platform {

// The hourglass among the built-in shapes (a control's TCursor takes it by this number).
inline constexpr int kHourGlassCursor = -11;

struct TCursorImage {
  int Width = 0, Height = 0;
  int HotX = 0, HotY = 0;
};

// Reads the first image of a cursor file; false for anything else or a damaged file.
bool ReadCursorFile(std::string_view bytes, TCursorImage* info = nullptr);
// Puts the cursor of the file at `index` (1 ... 32767); false (the place keeps what it had)
// when the bytes are no cursor this reader takes.
bool SetScreenCursor(int index, std::string_view curFileBytes);
// The place has a cursor of its own; its size and hot spot.
bool ScreenCursorInfo(int index, TCursorImage* info = nullptr);
void ClearScreenCursors();

}  // namespace kv::platform
