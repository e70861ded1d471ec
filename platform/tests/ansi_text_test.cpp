#include "platform/ansi_text.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace kv::platform {
namespace {

std::string AnsiOf(const char* utf8) { return FromUtf8(utf8); }

// Unicode's own pairing for the scripts the code page holds, as the reference.
char32_t UnicodeUpper(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0x430 && cp <= 0x44F) return cp - 0x20;
  if (cp >= 0x450 && cp <= 0x45F) return cp - 0x50;
  if (cp == 0x491) return 0x490;
  return cp;
}
char32_t UnicodeLower(char32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
  if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
  if (cp == 0x490) return 0x491;
  return cp;
}

char32_t Decode(const std::string& u) {
  const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(u[i])); };
  if (u.size() == 1) return b(0);
  if (u.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
}
std::string Encode(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

TEST(AnsiText, LetterCaseOfEveryByteFollowsUnicodeThroughTheCodePage) {
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::string utf8 = ToUtf8(std::string(1, c));
    if (utf8 == "?" && b != '?') continue;  // a byte the code page leaves unassigned
    const char32_t cp = Decode(utf8);
    const std::string up = FromUtf8(Encode(UnicodeUpper(cp)));
    const std::string low = FromUtf8(Encode(UnicodeLower(cp)));
    EXPECT_EQ(std::string(1, AnsiUpperChar(c)), up) << "byte " << b;
    EXPECT_EQ(std::string(1, AnsiLowerChar(c)), low) << "byte " << b;
    EXPECT_EQ(IsAnsiLetter(c), up != low) << "byte " << b;
  }
}

TEST(AnsiText, UpperAndLowerCaseOfTexts) {
  EXPECT_EQ(AnsiUpperCase(AnsiOf("Ёлка, ђак и Tree 1")), AnsiOf("ЁЛКА, ЂАК И TREE 1"));
  EXPECT_EQ(AnsiLowerCase(AnsiOf("ЁЛКА ЯЩИК Ї")), AnsiOf("ёлка ящик ї"));
  std::string buf = std::string("ab\0cd", 5) + AnsiOf("я");
  EXPECT_EQ(CharUpperBuff(buf.data(), 4), 4u);
  EXPECT_EQ(buf, std::string("AB\0Cd", 5) + AnsiOf("я"));  // only the given length, zeros included
}

struct CompareCase {
  const char* a;
  const char* b;
  int ignoringCase;
  int withCase;
};

TEST(AnsiText, CollationOrder) {
  const CompareCase cases[] = {
      {"", "", 0, 0},
      {"abc", "ABC", 0, -1},  // lower case first when only the case differs
      {"ABC", "abd", -1, -1},  // a letter difference beats a case difference
      {"ab", "abc", -1, -1},
      {"a", "B", -1, -1},
      {"Б", "а", 1, 1},
      {"Е", "Ё", -1, -1},
      {"ё", "Ж", -1, -1},
      {"ё", "Е", 1, 1},
      {"Я", "я", 0, 1},
      {"z", "а", -1, -1},  // Latin before Cyrillic
      {"9", "A", -1, -1},  // digits before letters
      {"-", "0", -1, -1},  // other characters before digits
      {"Ґ", "Д", -1, -1},
      {"Г", "ґ", -1, -1},
      {"І", "Й", -1, -1},
  };
  for (const CompareCase& c : cases) {
    const std::string a = AnsiOf(c.a), b = AnsiOf(c.b);
    EXPECT_EQ(AnsiCompareText(a, b), c.ignoringCase) << c.a << " / " << c.b;
    EXPECT_EQ(AnsiCompareText(b, a), -c.ignoringCase) << c.b << " / " << c.a;
    EXPECT_EQ(AnsiCompareStr(a, b), c.withCase) << c.a << " / " << c.b;
    EXPECT_EQ(AnsiCompareStr(b, a), -c.withCase) << c.b << " / " << c.a;
    EXPECT_EQ(CompareStringA(NORM_IGNORECASE, a, b), c.ignoringCase + 2);
    EXPECT_EQ(CompareStringA(0, a, b), c.withCase + 2);
    EXPECT_EQ(AnsiSameText(a, b), c.ignoringCase == 0);
  }
}

}  // namespace
}  // namespace kv::platform
