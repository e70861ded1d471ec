#pragma once
// Windows metafiles (.wmf, placeable or not) read from memory and drawn into a bitmap, as a
// picture box shows one: the picture's frame (the placeable box, else the window the records
// set) at 96 pixels to the inch, shrunk to fit `largestSide`. The drawing records a metafile
// of drawings holds are played (lines, shapes, text, device-independent bitmaps, the window
// and viewport, clipping, saved states); others are passed over, and a record whose sizes do
// not fit the file ends the picture there.
#include <optional>
#include <string_view>

#include "platform/bitmap.h"

namespace kv::platform {

// The bytes start as a Windows metafile does.
bool LooksLikeWindowsMetafile(std::string_view bytes);
// Nothing when the bytes are no Windows metafile or give it no frame.
std::optional<TBitmap> WindowsMetafilePicture(std::string_view bytes, int largestSide = 1600);

}  // namespace kv::platform
