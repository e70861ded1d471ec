/*
 * Loads a bitmap from a file or from bytes in memory and copies it pixel by pixel into a
 * TKgmPicture.
 */
#include "geometry/solids/render/picture_file.h"

#include "platform/bitmap.h"
#include "platform/paths.h"

namespace kv {
namespace {

std::optional<TKgmPicture> FromBitmap(const platform::TBitmap& bitmap) {
  TKgmPicture picture;
  picture.Width = bitmap.Width();
  picture.Height = bitmap.Height();
  // An empty bitmap gives no value, just like one that fails to load.
  if (picture.Width <= 0 || picture.Height <= 0) return std::nullopt;
  // Pixels lie row after row: in a picture 10 wide, pixel (2, 1) is at index 12.
  picture.Pixels.resize(static_cast<std::size_t>(picture.Width) * picture.Height);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x)
      picture.Pixels[static_cast<std::size_t>(y) * picture.Width + x] = bitmap.Pixel(x, y);
  return picture;
}

}  // namespace

std::optional<TKgmPicture> KgmLoadPicture(const std::string& pathText) {
  platform::TBitmap bitmap;
  if (!bitmap.LoadFromFile(platform::NativePath(pathText))) return std::nullopt;
  return FromBitmap(bitmap);
}

std::optional<TKgmPicture> KgmPictureFromBytes(std::string_view bytes) {
  platform::TBitmap bitmap;
  if (!bitmap.LoadFromBytes(bytes)) return std::nullopt;
  return FromBitmap(bitmap);
}

}  // namespace kv
