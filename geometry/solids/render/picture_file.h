#pragma once
// The pictures of bitmap textures, read by the platform's bitmap class.
#include <optional>
#include <string>
#include <string_view>

#include "geometry/solids/render/texture.h"

namespace kv {

// A picture file found as the platform finds files (a path text; the name ignoring letter
// case); no value when there is none or it does not decode.
std::optional<TKgmPicture> KgmLoadPicture(const std::string& pathText);
// A picture file's bytes.
std::optional<TKgmPicture> KgmPictureFromBytes(std::string_view bytes);

}  // namespace kv
