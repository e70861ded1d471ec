/*
 * Checks picture loading from disk and from raw bytes: a small bitmap is saved, loaded under
 * another letter case and compared pixel by pixel, both directly and through a texture.
 */
#include "geometry/solids/render/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/bitmap.h"

namespace kv {
namespace {

TEST(PictureFile, BitmapIsFoundIgnoringLetterCaseAndReadAtEveryTexel) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("kv_picture_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  platform::TBitmap bitmap(3, 2);
  const platform::TColor colours[2][3] = {{0x0000FF, 0x00FF00, 0xFF0000}, {0x000000, 0xFFFFFF, 0x808080}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) bitmap.SetPixel(x, y, colours[y][x]);
  ASSERT_TRUE(bitmap.SaveToFile((folder / "Wood.bmp").string()));
  const auto picture = KgmLoadPicture((folder / "WOOD.BMP").string());
  // Ends the test on failure, since the lines below dereference picture.
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Width, 3);
  EXPECT_EQ(picture->Height, 2);
  TKgmBitmapTexture texture(picture);
  texture.SetMapping(1, 1, 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(picture->Pixel(x, y), colours[y][x]) << x << "," << y;
      std::uint8_t r, g, b;
      // v counts up from the bottom row, so picture row 0 is read at v = 1.
      texture.RGB(x, 1 - y, r, g, b);
      EXPECT_EQ(r | g << 8 | b << 16, static_cast<int>(colours[y][x])) << x << "," << y;
    }
  EXPECT_FALSE(KgmLoadPicture((folder / "none.BMP").string()).has_value());
  std::filesystem::remove_all(folder);
}

TEST(PictureFile, BytesThatDoNotDecodeGiveNoPicture) {
  // The text starts with the BM signature of bitmap files, so matching the signature alone must
  // not be enough.
  EXPECT_FALSE(KgmPictureFromBytes("BM not a picture").has_value());
  EXPECT_FALSE(KgmPictureFromBytes("").has_value());
}

}  // namespace
}  // namespace kv
