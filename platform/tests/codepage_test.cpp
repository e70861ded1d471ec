#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace kv::platform {
namespace {

TEST(CodePage, AnsiRoundTripsEveryDefinedByte) {
  for (int b = 0; b < 256; ++b) {
    if (b == 0x98) continue;  // the one byte Windows-1251 leaves undefined
    const std::string one(1, static_cast<char>(b));
    EXPECT_EQ(FromUtf8(ToUtf8(one)), one) << "byte " << b;
  }
}

TEST(CodePage, KnownLetters) {
  // "Сбой" in Windows-1251 and in 866.
  const std::string ansi = "\xD1\xE1\xEE\xE9";
  const std::string oem = "\x91\xA1\xAE\xA9";
  EXPECT_EQ(ToUtf8(ansi), "Сбой");
  EXPECT_EQ(ToUtf8(oem, CodePage::Oem866), "Сбой");
  EXPECT_EQ(AnsiToOem(ansi), oem);
  EXPECT_EQ(OemToAnsi(oem), ansi);
  EXPECT_EQ(FromUtf8("Сбой"), ansi);
}

TEST(CodePage, UnmappableAndMalformedBecomeQuestionMarks) {
  EXPECT_EQ(FromUtf8("a\xE2\x82"), "a?");   // truncated sequence
  EXPECT_EQ(FromUtf8("\xE4\xB8\xAD"), "?");  // a character 1251 has not
  EXPECT_EQ(AnsiToOem("\xB9"), "\xFC");      // № exists in both pages
  EXPECT_EQ(AnsiToOem("\x80"), "?");         // Ђ has no place in 866
}

}  // namespace
}  // namespace kv::platform
