#pragma once
// The bitmap resources of the CAD editor library: the radio and check-box glyph strips and
// the combo box's drop-button skin. They are drawn here; the build packs them into the
// library's resource bundle, and the controls load them from there.
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

namespace kv::cad {

inline constexpr char kBitmapResourceType[] = "BITMAP";

// "RB4": 60 x 15, four 15 x 15 radio glyphs on yellow (the transparent colour): enabled
// unchecked, enabled checked, disabled unchecked, disabled checked.
platform::TBitmap DrawRadioGlyphs();
inline constexpr platform::TColor kRadioGlyphBackground = 0x00FFFF;
// "CB4": 52 x 13, four 13 x 13 check-box glyphs in the same order.
platform::TBitmap DrawCheckGlyphs();
// "btn": 104 x 26 grey, four 26 x 26 drop-button faces: normal, hot, pressed, disabled.
platform::TBitmap DrawComboButtonSkin();

// An 8-bit grey BMP file of the picture (each pixel's red component is its grey level).
std::string EncodeGreyBmp(const platform::TBitmap& picture);
// The three resources as files: name and BMP bytes.
struct TBitmapResourceFile {
  std::string name;
  std::string bytes;
};
std::vector<TBitmapResourceFile> BitmapResourceFiles();

// The named bitmap of the library's resources. A build without the bundle (the layer linked
// into a program of its own) draws it instead; an empty bitmap for an unknown name.
platform::TBitmap LoadKcadBitmap(std::string_view name);

}  // namespace kv::cad
