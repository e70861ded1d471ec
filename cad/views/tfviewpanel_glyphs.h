#pragma once
// The pictures of the view panel's buttons, drawn here: 16 x 16 line drawings on magenta, the
// transparent colour, looked up by the button's component name.
#include <string_view>

#include "platform/bitmap.h"

namespace kv::cad {

inline constexpr platform::TColor kViewGlyphBackground = 0xFF00FF;
// An unknown name gives an empty frame.
platform::TBitmap DrawViewPanelGlyph(std::string_view button);

}  // namespace kv::cad
