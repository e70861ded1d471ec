/*
 * Checks sizes first, because the pixel loops read both pictures by the golden one's bounds, then
 * compares pixel by pixel with no tolerance. A failing picture is saved under the same name in the
 * temp directory, so it can be held beside the golden one.
 */
#pragma once
// Compares a picture with a kept golden image under tests/data/golden. KV_UPDATE_GOLDEN=1
// rewrites the golden file from the picture instead (then check the new file by eye).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/bitmap.h"

namespace kv::test {

inline ::testing::AssertionResult MatchesGolden(const platform::TBitmap& picture, const std::string& name) {
  const std::string path = std::string(KV_TEST_DATA) + "/golden/" + name;
  // The first character alone decides: "1" or "10" rewrites, "0" or an empty value compares.
  if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && *update == '1') {
    if (!picture.SaveToFile(path)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  platform::TBitmap golden;
  if (!golden.LoadFromFile(path)) return ::testing::AssertionFailure() << "no golden image " << path;
  if (golden.Width() != picture.Width() || golden.Height() != picture.Height())
    return ::testing::AssertionFailure() << name << ": size " << picture.Width() << "x" << picture.Height()
                                         << ", golden " << golden.Width() << "x" << golden.Height();
  // The counter is tested and raised only at an unequal pixel, so fx and fy keep the first
  // difference in row order while differ goes on counting.
  int differ = 0, fx = -1, fy = -1;
  for (int y = 0; y < golden.Height(); ++y)
    for (int x = 0; x < golden.Width(); ++x)
      if (golden.Pixel(x, y) != picture.Pixel(x, y) && differ++ == 0) fx = x, fy = y;
  if (differ == 0) return ::testing::AssertionSuccess();
  picture.SaveToFile(std::string(::testing::TempDir()) + "/" + name);
  return ::testing::AssertionFailure() << name << ": " << differ << " pixels differ, first at (" << fx << ", "
                                       << fy << "); the picture is kept in " << ::testing::TempDir();
}

}  // namespace kv::test
