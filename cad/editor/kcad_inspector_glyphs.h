#pragma once
// The pictures of the geometry inspector's buttons, drawn here: 16 x 16 line drawings on
// magenta, the transparent colour, looked up by the button's name.
#include <string_view>

#include "platform/bitmap.h"

namespace kv::cad {

inline constexpr platform::TColor kInspectorGlyphBackground = 0xFF00FF;
// An unknown name gives an empty frame.
platform::TBitmap DrawInspectorGlyph(std::string_view button);

}  // namespace kv::cad
