// A new base on disk, byte by byte.
#include <gtest/gtest.h>

#include "graphicsdb/tests/dog_fixture.h"
#include "platform/codepage.h"

namespace kv::test {
namespace {

using Layout = DogTest;

// The fields read here start at odd offsets such as 3 and 315, hence the unaligned load. The
// offset is taken as given, so a caller asserts the size of b first.
uint16_t U16(const std::string& b, size_t at) { return LoadUnaligned<uint16_t>(b.data() + at); }

TEST_F(Layout, NewBaseIsRootFontTableLayersAndEndOnSevenChainedPages) {
  const std::string b = FileBytes();
  ASSERT_EQ(b.size(), 7u * kDogPageSize);

  // Root header: code, parent 0, name "\" with the version behind it, empty sub-segments,
  // shell 0 0 420 297, layers 1..255 visible, current layer 1, no notch.
  EXPECT_EQ(b[0], 22);
  EXPECT_EQ(U16(b, 3), 0);
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(b[6], '\\');
  // The name is a length byte and its bytes; the version text stands behind that length, so
  // reading the name does not reach it.
  EXPECT_EQ(b.substr(7, 7), "1.9w   ");
  for (int k = 0; k < 32; ++k) EXPECT_EQ(U16(b, 14 + 2 * k), 0);
  const double shell[4] = {0, 0, 420, 297};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(Real48Decode(LoadUnaligned<Real48>(b.data() + 90 + 6 * k)), shell[k]);
  // Bit k % 8 of byte k / 8 belongs to layer k, so the first byte lacks its lowest bit: there is
  // no layer 0.
  EXPECT_EQ(static_cast<uint8_t>(b[114]), 0xFE);
  for (int k = 1; k < 32; ++k) EXPECT_EQ(static_cast<uint8_t>(b[114 + k]), 0xFF);
  EXPECT_EQ(b[146], 1);
  EXPECT_EQ(b[225], 0);

  // Font table, ten empty slots.
  EXPECT_EQ(b[314], 28);
  EXPECT_EQ(U16(b, 315), 163);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(b[314 + 3 + 13 * k], 0);

  // 255 layers, chained from page to page at offset 0, then the end marker.
  int page = 0, at = 314 + 163;
  for (int n = 1; n <= 255; ++n) {
    // A 95-byte layer goes on a page if 5 bytes stay behind it for a continuation. Page 0 starts
    // at 477 and takes 38 layers up to 4087; pages 1 to 5 take 43 each, and the last two layers
    // land on page 6.
    if (kDogPageSize - at - 95 < 5) {
      ASSERT_EQ(b[static_cast<size_t>(page * kDogPageSize + at)], 21) << "layer " << n;
      ASSERT_EQ(U16(b, static_cast<size_t>(page * kDogPageSize + at + 3)), page + 1);
      ++page;
      at = 0;
    }
    const size_t r = static_cast<size_t>(page * kDogPageSize + at);
    ASSERT_EQ(b[r], 36) << "layer " << n;
    EXPECT_EQ(U16(b, r + 1), 95);
    EXPECT_EQ(static_cast<uint8_t>(b[r + 3]), n);
    const std::string name = platform::FromUtf8("Слой " + std::to_string(n));
    EXPECT_EQ(b.substr(r + 4, 1 + name.size()), std::string(1, static_cast<char>(name.size())) + name);
    EXPECT_EQ(b[r + 85], n == 1 ? 1 : 0) << "only layer 1 is in use";
    EXPECT_EQ(b[r + 86], 0);
    at += 95;
  }
  EXPECT_EQ(page, 6);
  EXPECT_EQ(b[static_cast<size_t>(page * kDogPageSize + at)], 23);
}

TEST_F(Layout, StoreStandsOnTheEndMarkerAndKnowsTheLayers) {
  EXPECT_TRUE(DogLayerUsable(1));
  // Layer 2 is visible in the root header but not in use, which is enough to make it unusable; 0
  // and 256 lie outside the numbering.
  EXPECT_FALSE(DogLayerUsable(2));
  EXPECT_FALSE(DogLayerUsable(0));
  EXPECT_FALSE(DogLayerUsable(256));
  DogSegmEnd();
  EXPECT_EQ(Dog.CurrentPage, 6);
  EXPECT_EQ(DogStep(), kDogEnd) << "a step on the end marker stays";
  EXPECT_EQ(Dog.CurrentPage, 6);
}

}  // namespace
}  // namespace kv::test
