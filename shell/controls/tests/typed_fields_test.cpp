// The typed input fields: their checks case by case, their conversions both ways, values that
// do not convert, and typing through the checks.
#include <gtest/gtest.h>

#include "shell/controls/custom_input.h"
#include "shell/controls/tests/inputs_fixture.h"
#include "shell/controls/typed_fields.h"

namespace kv::test {
namespace {

// Each row names a check, a text and the expected answer. The checks see the whole text after a
// change, so unfinished beginnings such as "-" or "." must pass while typing, whereas "1--" fails
// because of the empty piece between its dashes.
TEST(EntryChecks, CaseByCase) {
  using TCheck = bool (*)(std::string_view);
  const struct {
    TCheck check;
    const char* text;
    bool accepted;
  } cases[] = {
      {WholeNumberAccepted, "", true},      {WholeNumberAccepted, "-", true},     {WholeNumberAccepted, "32766", true},
      {WholeNumberAccepted, "32767", false}, {WholeNumberAccepted, "-32767", true}, {WholeNumberAccepted, "-32768", false},
      {WholeNumberAccepted, "$", false},    {WholeNumberAccepted, "0x", false},   {WholeNumberAccepted, "12a", false},
      {RealNumberAccepted, ".", true},      {RealNumberAccepted, "-", true},      {RealNumberAccepted, "1.5e3", true},
      {RealNumberAccepted, "1.8e38", false}, {RealNumberAccepted, "-1.8e37", false}, {RealNumberAccepted, "inf", false},
      {RealNumberAccepted, "1,5", false},
      {PartialDateAccepted, "12-05", true}, {PartialDateAccepted, "1-1-2028", true}, {PartialDateAccepted, "1--", false},
      {PartialDateAccepted, "1-2-3-", false}, {PartialDateAccepted, "-", false},
      {FullDateAccepted, "", true},         {FullDateAccepted, "29-02-2000", true}, {FullDateAccepted, "29-02-1900", false},
      {FullDateAccepted, "29-02-2019", false}, {FullDateAccepted, "31-12-27", true}, {FullDateAccepted, "1-1-2028", false},
      {FullDateAccepted, "12-05", false},   {FullDateAccepted, "31-04-2000", false}, {FullDateAccepted, "1-1-500", false},
      {NameAccepted, "1abc", false},        {NameAccepted, "\xc0\xe1", true},     {NameAccepted, "_a", false},
      {FileNameAccepted, "a.b", true},      {FileNameAccepted, "a.b.", false},    {FileNameAccepted, "1a", false},
      {FileNameAccepted, "a1", true},       {FileNameAccepted, "c:\\x_{1}", true}, {FileNameAccepted, "c::", false},
      {FileNameAccepted, ".", false},       {FileNameAccepted, "a b", false},
      // Every character counts, not only the last one typed.
      {FileNameAccepted, "ab&c", false},    {FileNameAccepted, "a+bc", false},
  };
  // The text is added to the message because a failure here would otherwise not tell which row it
  // came from.
  for (const auto& c : cases) EXPECT_EQ(c.check(c.text), c.accepted) << c.text;
}

// Leading blanks, a sign and the prefixes "$" and "0x" are read, but a trailing blank or a number
// beyond 32 bits is refused.
TEST(EntryChecks, ConversionsOfNumbersAndDates) {
  std::int32_t n = 0;
  EXPECT_TRUE(ReadWholeNumber("  $7F", n));
  EXPECT_EQ(n, 127);
  EXPECT_TRUE(ReadWholeNumber("-0x10", n));
  EXPECT_EQ(n, -16);
  EXPECT_FALSE(ReadWholeNumber("12 ", n));
  EXPECT_FALSE(ReadWholeNumber("99999999999", n));
  std::uint16_t date = 0;
  ASSERT_TRUE(PackDate("31-12-27", date));
  // A year below 128 counts from 1900, so 27 comes back as 1927 and not 2027.
  EXPECT_EQ(DateText(date), "31-12-1927");
  ASSERT_TRUE(PackDate("5-6-2000", date));
  // Day, month and years since 1900 share one 16-bit word: 5 + 192 + 51200 = 51397.
  EXPECT_EQ(date, 5 + 6 * 32 + 100 * 512);
  EXPECT_EQ(DateText(0), "");
  // A year whose field does not fit seven bits would come back as another date: refused.
  EXPECT_FALSE(PackDate("01-01-2030", date));
  // Day 45 does not fit in five bits, and "1-1" lacks its second dash.
  EXPECT_FALSE(PackDate("45-01-2000", date));
  EXPECT_FALSE(PackDate("1-1", date));
  // The failed calls above left the last good date in place, since PackDate writes its result only
  // on success.
  EXPECT_EQ(date, 5 + 6 * 32 + 100 * 512);
}

using TypedFields = InputsTest;

// Covers what sets the kinds apart: type codes, value sizes and conversions between text and
// stored bytes. Date and name fields share code 104, so the code alone does not tell them apart;
// their sizes, 2 and 256, do.
TEST_F(TypedFields, KindsCodesAndValues) {
  auto* number = Field<TKhiIntField>("INPINT", "$7F");
  auto* real = Field<TKhiRealField>("INPREAL");
  auto* date = Field<TKhiDateField>("INPDATE", "29-02-2000");
  auto* name = Field("INPNAME", "n");
  ASSERT_TRUE(number && real && date && name);
  EXPECT_EQ(number->Number(), 127);
  EXPECT_EQ((std::array<int, 4>{number->TypeCode, real->TypeCode, date->TypeCode, name->TypeCode}),
            (std::array<int, 4>{102, 103, 104, 104}));
  EXPECT_EQ((std::array<int, 4>{number->ValueSize, real->ValueSize, date->ValueSize, name->ValueSize}),
            (std::array<int, 4>{2, 8, 2, 256}));
  EXPECT_EQ(date->GetText(), "29-02-2000");
  bool redraw = false;
  ASSERT_EQ(number->SetProperty("VALUE", TPropValue::Str("0"), redraw), kPropDone);
  EXPECT_EQ(number->GetText(), "");  // 0 shows empty
  // Texts that give no value are refused and the value kept.
  EXPECT_EQ(number->SetProperty("VALUE", TPropValue::Str("twelve"), redraw), kPropWrongType);
  EXPECT_EQ(date->SetProperty("VALUE", TPropValue::Str("01-01-2030"), redraw), kPropWrongType);
  EXPECT_EQ(date->GetText(), "29-02-2000");
  const struct {
    double x;
    const char* shown;
  } reals[] = {{1e15, "1000000000000000."}, {1.0 / 3, "0.33333333333"}, {2.5e-7, "0.00000025"},
               {100, "100."},               {0, "0."},                    {-0.05, "-0.05"}};
  // The values go in as raw bytes, so only the way from number to text is tested here. A whole
  // number keeps its closing point, a third is cut to eleven digits, and small numbers are written
  // without an exponent.
  for (const auto& r : reals) {
    real->SetValue(reinterpret_cast<const std::uint8_t*>(&r.x));
    EXPECT_EQ(real->GetText(), r.shown);
  }
  std::uint8_t bytes[8] = {};
  date->GetValue(bytes);
  // The low byte comes first: 29 + 64 + 51200 = 51293, stored as 5D C8 in hexadecimal. The buffer
  // was zeroed beforehand, so a third byte still at 0 shows that GetValue copied no more than
  // ValueSize.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 29 + 2 * 32 + 100 * 512);
  EXPECT_EQ(bytes[2], 0);  // two bytes only
}

TEST_F(TypedFields, TypingGoesThroughTheChecks) {
  auto* number = Field("INPINT");
  // The typing check lets "-" through as the start of a number, but the conversion on leaving
  // refuses it, and the field still holds 0, which shows as empty.
  Edit(number, "-{Enter}");
  EXPECT_EQ(number->GetText(), "");  // "-" may be typed, and is no number yet
  Edit(number, "32767{Enter}");
  EXPECT_EQ(number->GetText(), "3276");  // the last digit is refused
  auto* fresh = Field("INPINT");
  // Each key is checked with the text typed so far: "$" is refused, "7" is taken, and "F" is
  // refused because "7F" without its prefix is not a number. "$7F" can therefore be set as a value
  // but not typed.
  Edit(fresh, "$7F{Enter}");
  EXPECT_EQ(fresh->GetText(), "7");  // "$" alone is no number
  // A date that is not whole cannot be left: the user stays until it is.
  auto* date = Field("INPDATE");
  // The first Enter is refused by the exit check, as "12-05" has only two pieces. The text stays
  // in the editor, so "-2000" continues it and the second Enter succeeds.
  Edit(date, "12-05{Enter}-2000{Enter}");
  EXPECT_EQ(date->GetText(), "12-05-2000");
  auto* name = Field("INPNAME");
  // A name has no check while typing, so "1" appears and only Enter refuses it. After the
  // Backspace, the two UTF-8 bytes of a Cyrillic letter arrive as the single byte C0, which is
  // above 191 and may begin a name.
  Edit(name, "1{Enter}{Backspace}\xd0\x90x{Enter}");
  EXPECT_EQ(name->GetText(), "\xc0x");
}

}  // namespace
}  // namespace kv::test
