#pragma once
// Compares a picture with a kept golden image under tests/data/golden. KV_UPDATE_GOLDEN=1
// rewrites the golden file from the picture instead (then check the new file by eye). When
// they differ, the picture and a diff image (the golden picture greyed, the differing pixels
// in red) are written beside each other in the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/bitmap.h"

namespace kv::test {

inline ::testing::AssertionResult MatchesGolden(const platform::TBitmap& picture, const std::string& name) {
  const std::string path = std::string(KV_TEST_DATA) + "/golden/" + name;
  if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && *update == '1') {
    if (!picture.SaveToFile(path)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  platform::TBitmap golden;
  if (!golden.LoadFromFile(path)) return ::testing::AssertionFailure() << "no golden image " << path;
  const int w = std::max(golden.Width(), picture.Width()), h = std::max(golden.Height(), picture.Height());
  platform::TBitmap diff(w, h);
  int differ = 0, fx = -1, fy = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inGolden = x < golden.Width() && y < golden.Height();
      const bool inPicture = x < picture.Width() && y < picture.Height();
      const bool same = inGolden && inPicture && golden.Pixel(x, y) == picture.Pixel(x, y);
      if (!same && differ++ == 0) fx = x, fy = y;
      platform::TColor shown = 0x0000FF;  // red
      if (same) {
        const platform::TColor c = golden.Pixel(x, y);
        const int grey = (platform::GetRValue(c) + platform::GetGValue(c) + platform::GetBValue(c)) / 6 + 128;
        shown = platform::RGB(grey, grey, grey);
      }
      diff.SetPixel(x, y, shown);
    }
  if (differ == 0) return ::testing::AssertionSuccess();
  const std::string dir = ::testing::TempDir();
  const std::string stem = name.substr(0, name.rfind('.'));
  picture.SaveToFile(dir + "/" + name);
  diff.SaveToFile(dir + "/" + stem + ".diff.png");
  return ::testing::AssertionFailure() << name << ": " << differ << " pixels differ, first at (" << fx << ", " << fy
                                       << "), size " << picture.Width() << "x" << picture.Height() << ", golden "
                                       << golden.Width() << "x" << golden.Height() << "; the picture and "
                                       << stem << ".diff.png are kept in " << dir;
}

}  // namespace kv::test
