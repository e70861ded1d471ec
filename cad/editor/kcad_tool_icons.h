#pragma once
// The image of a user tool button: its icon file found (a full path, one under the program
// folder, or "{alias}\rest" in a model library) and made 22 x 22. A picture three times as wide
// as high is a strip of the normal, disabled and hot images; any other is all three.
#include <string>

#include "platform/bitmap.h"
#include "platform/colors.h"

namespace kv::cad {

struct TKcadToolIcon {
  platform::TBitmap Normal, Disabled, Hot;
  platform::TColor Mask = 0;  // the file's pixel at (0, 0): drawn transparent
};

// The file's Linux path, empty when there is none.
std::string KcadToolIconFile(const std::string& icon);
// False (nothing loaded) when the file is missing or no picture.
bool KcadLoadToolIcon(const std::string& icon, TKcadToolIcon& out);

}  // namespace kv::cad
