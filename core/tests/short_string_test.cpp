/*
 * Checks the fixed-size string whose first byte is its length: how long texts are cut, what the
 * bytes in memory look like, and how a length beyond the capacity is read.
 */
#include "core/short_string.h"

#include <cstring>

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(ShortString, HoldsUpTo255CharactersAndCutsTheRest) {
  const std::string long300(300, 'x');
  struct {
    std::string in;
    // The 300 characters are cut to 255. The text with a zero byte inside keeps all 3, so the
    // length is counted and not found by a terminator.
    size_t length;
  } cases[] = {{"", 0}, {"abc", 3}, {std::string(255, 'y'), 255}, {long300, 255}, {std::string("a\0b", 3), 3}};
  for (const auto& c : cases) {
    const ShortString s(c.in);
    EXPECT_EQ(s.Length, c.length);
    EXPECT_EQ(s.Str(), c.in.substr(0, c.length));
    EXPECT_EQ(s.Empty(), c.length == 0);
  }
}

TEST(ShortString, StoredBytesAreTheLengthThenTheCharactersThenZeros) {
  ShortString s(std::string(10, 'q'));
  s = "hi";  // a shorter text leaves no trace of the longer one
  unsigned char bytes[sizeof s];
  std::memcpy(bytes, &s, sizeof s);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 'h');
  EXPECT_EQ(bytes[2], 'i');
  for (size_t i = 3; i < sizeof bytes; ++i) ASSERT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(s, ShortString("hi"));
  EXPECT_FALSE(s == ShortString("ho"));
}

TEST(ShortString, DeclaredLengthFormCutsToItsSizeAndReadsDamagedLengthsSafely) {
  TShortStr<8> field("abcdefghijk");
  EXPECT_EQ(field.Str(), "abcdefgh");
  field.Length = 200;  // as a damaged record might hold it
  // The stored length of 200 exceeds the 8 declared characters, so the view stops at 8.
  EXPECT_EQ(field.View().size(), 8u);
}

TEST(ShortString, ConversionHelpers) {
  EXPECT_EQ(ToStdString(ToShortString("KAVRO")), "KAVRO");
}

}  // namespace
}  // namespace kv
