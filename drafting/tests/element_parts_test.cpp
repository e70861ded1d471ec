// The parts of picked drawing elements and the result composed from the checked ones; a record
// too short for its fields gives no parts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/real48.h"
#include "drafting/element_parts.h"
#include "platform/codepage.h"

namespace kv::drafting {
namespace {

std::string PartsAnsi(const char* utf8) { return platform::FromUtf8(utf8); }

// A record of `size` bytes with code `code`, filled field by field.
struct TRecord {
  std::vector<uint8_t> Bytes;
  // Zero filling makes each field not set read as 0 or as an empty text.
  TRecord(uint8_t code, size_t size) : Bytes(size, 0) { Bytes[0] = code; }
  // A real takes 6 bytes, so neighbouring ones lie at 22, 28 and 34.
  TRecord& Real(size_t at, double v) {
    const Real48 r = Real48Encode(v);
    std::memcpy(&Bytes[at], r.bytes, 6);
    return *this;
  }
  // Stored as a length byte followed by the characters; the caller keeps both within `size`, as
  // nothing is checked here.
  TRecord& Text(size_t at, std::string_view oem) {
    Bytes[at] = static_cast<uint8_t>(oem.size());
    std::memcpy(&Bytes[at + 1], oem.data(), oem.size());
    return *this;
  }
  // Low byte first, whatever the machine's own byte order.
  TRecord& Int(size_t at, int16_t v) {
    Bytes[at] = static_cast<uint8_t>(v & 0xFF), Bytes[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    return *this;
  }
  TRecord& Byte(size_t at, uint8_t v) {
    Bytes[at] = v;
    return *this;
  }
  std::vector<TElementPart> Parts() const { return SplitElement(Bytes.data(), Bytes.size()); }
};

TEST(ElementParts, ADimensionWithDeviations) {
  const auto parts = TRecord(4, 160).Byte(9, 3).Real(22, 25).Real(28, 0.1).Real(34, -0.05).Parts();
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[0].Caption, PartsAnsi("Текст перед значением размера"));
  EXPECT_FALSE(parts[0].Checked);
  EXPECT_EQ(parts[1].Caption, PartsAnsi("Значение размера"));
  EXPECT_EQ(parts[1].Value, "25");
  EXPECT_EQ(parts[2].Value, "0.1");
  EXPECT_EQ(parts[2].Suffix, ";");
  EXPECT_EQ(parts[3].Value, "-0.05");
  EXPECT_TRUE(parts[1].Checked && parts[2].Checked && parts[3].Checked);
  // A suffix follows its own part: "25", then "0.1" and ";", then "-0.05" and ";". The unchecked
  // text before the value adds nothing.
  EXPECT_EQ(ComposeParts(parts), "25" "0.1;-0.05;");

  // Zero deviations are offered unchecked; the value is checked even when it is 0.
  const auto zero = TRecord(4, 160).Byte(9, 2).Real(22, 0).Parts();
  ASSERT_EQ(zero.size(), 5u);
  EXPECT_TRUE(zero[1].Checked);
  EXPECT_EQ(zero[2].Value, "0");
  EXPECT_FALSE(zero[2].Checked || zero[3].Checked);
  EXPECT_EQ(ComposeParts(zero), "0");
}

TEST(ElementParts, ADiameterSignBecomesTheLetter) {
  // A radial dimension whose text before the value is the drawing font's diameter sign.
  const auto parts = TRecord(5, 140).Text(41, "\xDE").Byte(10, 1).Real(35, 12.5).Parts();
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_TRUE(parts[0].Checked);
  // The font's 0xDE comes out as the letter "Ф", joined to 12.5 without a space.
  EXPECT_EQ(ComposeParts(parts), PartsAnsi("Ф12.5"));
}

TEST(ElementParts, AnAngleWithOnlyItsDegreesChecked) {
  // Degrees, minutes and seconds are 16-bit numbers at 57, 59 and 61; seconds of 0 are offered
  // unchecked.
  auto parts = TRecord(6, 150).Int(57, 30).Int(59, 15).Int(61, 0).Parts();
  ASSERT_EQ(parts.size(), 5u);
  EXPECT_EQ(parts[1].Caption, PartsAnsi("Угол (°)"));
  EXPECT_EQ(parts[3].Caption, PartsAnsi("Угол (\")"));
  EXPECT_TRUE(parts[1].Checked);
  EXPECT_TRUE(parts[2].Checked);
  EXPECT_FALSE(parts[3].Checked);
  // Each unit carries its own sign, so dropping the minutes leaves "30°" whole.
  parts[2].Checked = false;
  EXPECT_EQ(ComposeParts(parts), PartsAnsi("30°"));
}

TEST(ElementParts, PositionsTitleBlocksAndTexts) {
  // Byte 9 is the number of positions. Their texts start at 35, five bytes apart: a length and up
  // to four characters. They are joined without a separator, "1", "12" and "3a" giving "1123a".
  const auto positions = TRecord(10, 80).Byte(9, 3).Text(35, "1").Text(40, "12").Text(45, "3a").Parts();
  ASSERT_EQ(positions.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(positions[i].Caption, PartsAnsi("Позиция ") + std::to_string(i + 1));
  EXPECT_EQ(ComposeParts(positions), "1123a");

  // Fourteen fields of 41 bytes follow the first 53, so field 9 starts at 53 + 369 = 422. The
  // other thirteen stay empty and add nothing to the composed text.
  TRecord title(7, 53 + 41 * 14);
  title.Text(53 + 41 * 9, "1:2");
  const auto fields = title.Parts();
  ASSERT_EQ(fields.size(), 14u);
  EXPECT_EQ(fields[9].Caption, PartsAnsi("Масштаб"));
  EXPECT_EQ(ComposeParts(fields), "1:2");

  // The record holds OEM text while parts are Windows-1251, so the letters must survive the
  // conversion there and back.
  const std::string oem = platform::AnsiToOem(PartsAnsi("Сталь"));
  EXPECT_EQ(ComposeParts(TRecord(9, 64).Text(24, oem).Parts()), PartsAnsi("Сталь"));
  EXPECT_EQ(TRecord(13, 40).Text(22, "Ra").Parts().at(0).Caption, PartsAnsi("Шероховатость"));
  EXPECT_EQ(TRecord(19, 64).Text(33, "t").Parts().size(), 1u);
  // Long enough, but elements of code 1 have no parts.
  EXPECT_TRUE(TRecord(1, 64).Parts().empty());
}

TEST(ElementParts, ShortOrDamagedRecordsGiveNoParts) {
  struct TCase {
    const char* What;
    TRecord Record;
  };
  // Each record ends before a field does, or holds a length too large for its place. The value at
  // 22 needs 28 bytes and gets 25; the text at 24 with length 10 would end at 35 of 30; seconds at
  // 61 need 63 bytes and get 62; seven positions would reach 35 + 7 * 5 = 70 of 44.
  const TCase cases[] = {
      {"dimension cut before its text after", TRecord(4, 111)},
      {"dimension cut in its value", TRecord(4, 25)},
      {"text longer than the record", TRecord(9, 30).Byte(24, 10)},
      {"angle cut in its seconds", TRecord(6, 62)},
      {"position longer than its field", TRecord(10, 80).Byte(9, 1).Byte(35, 9)},
      {"more positions than the record holds", TRecord(10, 44).Byte(9, 7)},
      {"title block cut", TRecord(7, 300)},
      {"code only", TRecord(19, 1)},
  };
  for (const TCase& c : cases) EXPECT_TRUE(c.Record.Parts().empty()) << c.What;
  EXPECT_TRUE(SplitElement(nullptr, 0).empty());
}

TEST(ElementParts, NumberTexts) {
  struct TCase {
    double Value;
    int Decimals;
    const char* Text;
  };
  // Trailing zeros go only after the decimal point, so 120 keeps its own. A negative value that
  // rounds to zero loses its sign. 1.25 is exact in binary, and the tie goes to the even digit,
  // "1.2".
  for (const TCase& c : {TCase{2.5, 3, "2.5"}, TCase{3, 3, "3"}, TCase{-0.05, 4, "-0.05"}, TCase{120, 0, "120"},
                         TCase{0.0001, 3, "0"}, TCase{-0.00001, 2, "0"}, TCase{1.25, 1, "1.2"}})
    EXPECT_EQ(PartNumberText(c.Value, c.Decimals), c.Text) << c.Value << " " << c.Decimals;
}

}  // namespace
}  // namespace kv::drafting
