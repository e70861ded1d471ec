/*
 * Turns an icon text into a file path and that file into three button images of equal size. The
 * loader resolves the path first, then reads the picture and its mask colour, and scales either
 * thirds or the whole of it. A failure at any of these steps returns before the output is touched.
 */
#include "cad/editor/kcad_tool_icons.h"

#include <algorithm>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_model_aliases.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

constexpr int kIconSize = 22;

std::string Joined(const std::string& folder, const std::string& rest) {
  if (folder.empty()) return rest;
  const char last = folder.back();
  return last == '\\' || last == '/' ? folder + rest : folder + "\\" + rest;
}

// Columns [from, from + width) of the picture scaled to 22 x 22, nearest pixel.
platform::TBitmap Scaled(const platform::TBitmap& picture, int from, int width) {
  platform::TBitmap out;
  out.SetSize(kIconSize, kIconSize);
  const int height = std::max(1, picture.Height());
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x)
      out.SetPixel(x, y, picture.Pixel(from + x * width / kIconSize, y * height / kIconSize));
  return out;
}

}  // namespace

std::string KcadToolIconFile(const std::string& icon) {
  if (icon.empty()) return {};
  std::string text = icon;
  if (text.front() == '{') {
    // For "{lib}\a\b.bmp" the brace closes at 4, so the alias is "lib" and the rest "a\b.bmp".
    const size_t close = text.find("}\\");
    if (close == std::string::npos) return {};
    const std::string alias = text.substr(1, close - 1), rest = text.substr(close + 2);
    text.clear();
    // The loop runs on after a match, so the last of several equal aliases wins.
    for (const tModelAlias& a : ModelAliases())
      if (platform::SameTextAnsi(a.name, alias)) text = Joined(a.fullPath, rest);
    if (text.empty()) return {};
  } else if (!platform::IsAbsolutePathText(text)) {
    text = Joined(KcadFolders().ProgramDir, text);
  }
  if (!platform::FileExists(text)) return {};
  return platform::NativePath(text);
}

bool KcadLoadToolIcon(const std::string& icon, TKcadToolIcon& out) {
  const std::string file = KcadToolIconFile(icon);
  platform::TBitmap picture;
  if (file.empty() || !picture.LoadFromFile(file) || picture.Width() < 1 || picture.Height() < 1) return false;
  out.Mask = picture.Pixel(0, 0);
  // The division drops the remainder: 70 x 22 counts as a strip with thirds of 23 columns, its
  // last column unused, while 65 x 22 gives 2 and is scaled whole.
  if (picture.Width() / picture.Height() == 3) {
    const int third = picture.Width() / 3;
    out.Normal = Scaled(picture, 0, third);
    out.Disabled = Scaled(picture, third, third);
    out.Hot = Scaled(picture, 2 * third, third);
  } else {
    out.Normal = out.Disabled = out.Hot = Scaled(picture, 0, picture.Width());
  }
  return true;
}

}  // namespace kv::cad
