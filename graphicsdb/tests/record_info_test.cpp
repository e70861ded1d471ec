// The record descriptions of the editor's drawing panel: number and angle texts, the texts of
// each kind of record in 1251, and the store's position around the call.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/tests/dog_fixture.h"

namespace kv::test {
namespace {

// Compares whole description texts, byte for byte, with what the panel should get for each kind of
// record. The number and angle helpers are tested alone first; the other tests append a record to
// a base and ask for its text by page and offset. Points come out relative to a base point that
// the fixture writes into the segment header, and font lines use the font it puts into the table.
// The last test checks that asking leaves the store's position alone.
TEST(RecordInfoNumbers, ThreeDecimalsTrimmedAndGroupedWithThePointFixed) {
  // Values under half a thousandth give "0" without a minus sign. Zeros are trimmed before
  // grouping: with "." as separator 1000 must stay "1.000", not shrink to "1".
  const struct {
    double x;
    const char* thousands;
    const char* text;
  } cases[] = {
      {0, "", "0"},          {0.0004, "", "0"},          {-0.0004, "", "0"},          {2.5, ",", "2.5"},
      {12.3456, "", "12.346"}, {100, ",", "100"},         {1000, "", "1000"},
      {1234567.25, ",", "1,234,567.25"}, {-1234.5, "\xA0", "-1\xA0" "234.5"},
      {1000, ".", "1.000"},  {120000, ".", "120.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(DogInfoNumber(c.x, c.thousands), c.text) << c.x;
}

TEST(RecordInfoNumbers, AnglesShowMinutesAndSecondsOnlyWhenThereAreAny) {
  const double deg = std::numbers::pi / 180;
  EXPECT_EQ(DogInfoAngle(0), "0\xB0");  // "0°"
  EXPECT_EQ(DogInfoAngle(30 * deg), "30\xB0");  // "30°"
  // The literal is split because a hex escape takes in every hex digit after it; "\xB030" would be
  // one escape. Other texts here are split for the same reason.
  EXPECT_EQ(DogInfoAngle(12.5 * deg), "12\xB0" "30'");  // "12°30'"
  // Zero minutes are kept when seconds follow them.
  EXPECT_EQ(DogInfoAngle((1 + 5.0 / 3600) * deg), "1\xB0" "0'5\"");  // "1°0'5\""
}

class RecordInfo : public DogTest {
 protected:
  void SetUp() override {
    DogTest::SetUp();
    // The segment's base point at (10, 20): every point is shown relative to it.
    ASSERT_TRUE(DogReadPage(Dog.Segment));
    // The fields are changed in the page buffer itself, so Dirty has to be set as well.
    StoreUnaligned(Dog.Page + offsetof(TDogSegmentHeader, BaseX), Real48Encode(10));
    StoreUnaligned(Dog.Page + offsetof(TDogSegmentHeader, BaseY), Real48Encode(20));
    Dog.Dirty = 1;
    // Table entry 0 is the font of records with FontSlot 1; slot 0 names no font.
    Dog.FontTable.Name[0] = "GOST";
    Dog.FontTable.Slant[0] = 15;
  }
  std::string Info(TDogAddress at) { return DogRecordInfo(at.Page, at.Offset, ","); }
};

TEST_F(RecordInfo, LinesCirclesAndArcs) {
  EXPECT_EQ(Info(Append(Line(10, 20, 10, 20))),
            "\xCE\xF2\xF0\xE5\xE7\xEE\xEA\r\n\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 0; 0 / 0; 0\r\n\xC4\xEB\xE8\xED\xE0: 0\r\n\xD3\xE3\xEE\xEB: 0\xB0");
  const double r3 = std::sqrt(3.0);
  // The length is the root of 3 * 2000² + 2000², that is 4000, and the angle is 30 degrees.
  EXPECT_EQ(Info(Append(Line(10, 20, 10 + 2000 * r3, 2020))),
            "\xCE\xF2\xF0\xE5\xE7\xEE\xEA\r\n\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 0; 0 / 3,464.102; 2,000\r\n\xC4\xEB\xE8\xED\xE0: 4,000\r\n\xD3\xE3\xEE\xEB: 30\xB0");
  // A line straight down reads 270, not -90: angles are brought into the range from 0 up to 360.
  EXPECT_EQ(Info(Append(Line(10, 20, 10, 15))),
            "\xCE\xF2\xF0\xE5\xE7\xEE\xEA\r\n\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 0; 0 / 0; -5\r\n\xC4\xEB\xE8\xED\xE0: 5\r\n\xD3\xE3\xEE\xEB: 270\xB0");

  TDogCrk c{};
  c.Head.Code = kDogCrk;
  c.CX = Real48Encode(11.5);
  c.CY = Real48Encode(20);
  c.Radius = Real48Encode(2.25);
  EXPECT_EQ(Info(Append(c)), "\xCE\xEA\xF0\xF3\xE6\xED\xEE\xF1\xF2\xFC\r\n\xD6\xE5\xED\xF2\xF0: 1.5; 0\r\n\xD0\xE0\xE4\xE8\xF3\xF1: 2.25");

  TDogArc a{};
  a.Head.Code = kDogArc;
  a.StartAngle = Real48Encode(0);
  a.EndAngle = Real48Encode(std::numbers::pi / 2);
  a.CX = Real48Encode(10);
  a.CY = Real48Encode(20);
  // The radius is printed with its sign, but the end points use its size: 3; 0 at 0 degrees and 0;
  // 3 at 90.
  a.Radius = Real48Encode(-3);
  EXPECT_EQ(Info(Append(a)),
            "\xC4\xF3\xE3\xE0\r\n\xD6\xE5\xED\xF2\xF0: 0; 0\r\n\xD0\xE0\xE4\xE8\xF3\xF1: -3\r\n\xCF\xE5\xF0\xE2\xE0\xFF \xF2\xEE\xF7\xEA\xE0: 3; 0\r\n\xD3\xE3\xEE\xEB: 0\xB0\r\n"
            "\xC2\xF2\xEE\xF0\xE0\xFF \xF2\xEE\xF7\xEA\xE0: 0; 3\r\n\xD3\xE3\xEE\xEB: 90\xB0");
}

TEST_F(RecordInfo, PositionsSayValueForOneTextAndValuesForMore) {
  TDogPoz p{};
  p.Head.Code = kDogPoz;
  p.Head.FontSlot = 1;
  p.X1 = Real48Encode(12);
  p.Y1 = Real48Encode(25);
  p.Height = Real48Encode(3.5);
  p.Count = 1;
  p.Text[0] = "12";
  EXPECT_EQ(Info(Append(p)),
            "\xCF\xEE\xE7\xE8\xF6\xE8\xFF\r\n\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 2; 5\r\n\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5: 12\r\n\xD8\xF0\xE8\xF4\xF2: GOST, \xED\xE0\xEA\xEB\xEE\xED: 15, \xE2\xFB\xF1\xEE\xF2\xE0: 3.5");
  p.Count = 3;
  // An empty text among the values is left out together with its comma.
  p.Text[1] = "";
  p.Text[2] = "7a";
  // Without a font the line break after the values remains and nothing follows it.
  p.Head.FontSlot = 0;
  EXPECT_EQ(Info(Append(p)), "\xCF\xEE\xE7\xE8\xF6\xE8\xFF\r\n\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 2; 5\r\n\xC7\xED\xE0\xF7\xE5\xED\xE8\xFF: 12, 7a\r\n");
  p.Count = 1;
  p.Text[0] = "";
  EXPECT_EQ(Info(Append(p)), "\xCF\xEE\xE7\xE8\xF6\xE8\xFF\r\n\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 2; 5") << "no value, no font line";
}

TEST_F(RecordInfo, TextsComeBackAsProgramTextWithTheirFont) {
  TDogString t{};
  t.Head.Code = kDogString;
  t.Head.FontSlot = 1;
  // With no slant, the slant part of the font line disappears.
  Dog.FontTable.Slant[0] = 0;
  t.X = Real48Encode(10);
  t.Y = Real48Encode(21);
  t.Height = Real48Encode(5);
  // Letters are recoded from 866 to 1251, and each double quote comes back as %22.
  t.Text = "\x8F\xA0\xA7 \"x\"";  // Паз "x" in 866
  EXPECT_EQ(Info(Append(t)), "\xD2\xE5\xEA\xF1\xF2\r\n\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 0; 1\r\n\xD2\xE5\xEA\xF1\xF2: \xCF\xE0\xE7 %22x%22\r\n\xD8\xF0\xE8\xF4\xF2: GOST, \xE2\xFB\xF1\xEE\xF2\xE0: 5");

  TDogModel m = ModelHeader(7, "\x82\xA0\xAB");  // Вал in 866
  EXPECT_EQ(Info(Append(m)), "\xCC\xEE\xE4\xE5\xEB\xFC\r\n\xC8\xEC\xFF: \xC2\xE0\xEB");
  // A model without a name gets the heading alone.
  EXPECT_EQ(Info(Append(ModelHeader(8))), "\xCC\xEE\xE4\xE5\xEB\xFC");  // "Модель"
}

TEST_F(RecordInfo, DimensionsShowTheirValueDeviationsAndAngles) {
  TDogSizeL l{};
  l.Head.Code = kDogSizeL;
  l.X1 = Real48Encode(10);
  l.Y1 = Real48Encode(20);
  l.X2 = Real48Encode(60);
  l.Y2 = Real48Encode(20);
  l.Value = Real48Encode(50);
  l.UpperDev = Real48Encode(0.1);
  l.LowerDev = Real48Encode(-0.2);
  l.Text1 = "\xE4";  // ф in 866
  EXPECT_EQ(Info(Append(l)),
            "\xCB\xE8\xED\xE5\xE9\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0\r\n\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 0; 0 / 50; 0\r\n\xD0\xE0\xE7\xEC\xE5\xF0: \xF4" "50 +0.1 -0.2\r\n");

  // The centre is left at zero, so it shows as minus the base point: -10; -20.
  TDogSizeA a{};
  a.Head.Code = kDogSizeA;
  a.Degrees = 44;
  a.Minutes = 59;
  a.Seconds = 40;
  a.Form = 0;  // whole degrees: 40" carry into a minute, and 60' into a degree
  EXPECT_EQ(Info(Append(a)), "\xD3\xE3\xEB\xEE\xE2\xEE\xE9 \xF0\xE0\xE7\xEC\xE5\xF0\r\n\xD6\xE5\xED\xF2\xF0: -10; -20\r\n\xD0\xE0\xE7\xEC\xE5\xF0: 45\xB0\r\n");
  // Form 2 prints seconds and leaves out zero minutes, unlike DogInfoAngle, which would write 0'
  // before them.
  a.Form = 2;
  a.Minutes = 0;
  a.Text2 = "max";
  EXPECT_EQ(Info(Append(a)), "\xD3\xE3\xEB\xEE\xE2\xEE\xE9 \xF0\xE0\xE7\xEC\xE5\xF0\r\n\xD6\xE5\xED\xF2\xF0: -10; -20\r\n\xD0\xE0\xE7\xEC\xE5\xF0: 44\xB0" "40\" max\r\n");
  // Form 1 stops at minutes, so 359 degrees 30 minutes prints as it is.
  a.Form = 1;
  a.Degrees = 359;
  a.Minutes = 30;
  a.Seconds = 0;
  a.Text2 = "";
  EXPECT_EQ(Info(Append(a)), "\xD3\xE3\xEB\xEE\xE2\xEE\xE9 \xF0\xE0\xE7\xEC\xE5\xF0\r\n\xD6\xE5\xED\xF2\xF0: -10; -20\r\n\xD0\xE0\xE7\xEC\xE5\xF0: 359\xB0" "30'\r\n");
  // Half a degree rounds up: 359 degrees 30 minutes becomes 360, then 0, and a zero angle leaves
  // only the label.
  a.Form = 0;
  EXPECT_EQ(Info(Append(a)), "\xD3\xE3\xEB\xEE\xE2\xEE\xE9 \xF0\xE0\xE7\xEC\xE5\xF0\r\n\xD6\xE5\xED\xF2\xF0: -10; -20\r\n\xD0\xE0\xE7\xEC\xE5\xF0: \r\n") << "360 wraps to 0";
}

TEST_F(RecordInfo, FormatsNameTheSheetOrItsSize) {
  TDogFormat f{};
  f.Head.Code = kDogFormat;
  f.Number = 12;
  f.X = Real48Encode(10);
  f.Y = Real48Encode(20);
  // The "$" in a field text comes out as a space.
  f.FieldText[11] = "\x82\xA0\xAB$1";
  EXPECT_EQ(Info(Append(f)), "\xD4\xEE\xF0\xEC\xE0\xF2\r\n\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 0; 0\r\n\xD4\xEE\xF0\xEC\xE0\xF2 \xC0" "3\r\n\xC2\xE0\xEB 1");
  f.Number = 32;
  f.Rotated = 1;
  f.FieldText[10] = "AB.01";
  // Field 11 gives the last line; when it is empty, field 10 is used.
  f.FieldText[11] = "";
  EXPECT_EQ(Info(Append(f)), "\xD4\xEE\xF0\xEC\xE0\xF2\r\n\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: 0; 0\r\n\xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC\xF1\xEA\xE8\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 891x420\r\nAB.01");
}

TEST_F(RecordInfo, OtherCodesAndBadAddressesGiveNothingAndThePositionStays) {
  const TDogAddress line = Append(Line(0, 0, 1, 1));
  // Moves the position off the line, so a call that left it at the record asked about would be
  // noticed.
  DogSegmEnd();
  const int32_t page = Dog.CurrentPage, offset = Dog.Offset;
  EXPECT_EQ(DogRecordInfo(0, 0, ""), "") << "the segment header";
  EXPECT_EQ(DogRecordInfo(0, 4095, ""), "");
  EXPECT_EQ(DogRecordInfo(99, 0, ""), "");
  EXPECT_EQ(Dog.CurrentPage, page);
  EXPECT_EQ(Dog.Offset, offset);

  // Must start as null, because the call lets go of whatever text the pointer holds before storing
  // the new one.
  PLongStr text = nullptr;
  qelGetObjInfo(&text, line.Page, line.Offset);
  EXPECT_EQ(LongStrView(text).substr(0, 8), "\xCE\xF2\xF0\xE5\xE7\xEE\xEA\r");  // "Отрезок\r"
  EXPECT_EQ(Dog.CurrentPage, page);
  EXPECT_EQ(Dog.Offset, offset);
  // An address without a description leaves null, so nothing remains to be freed here.
  qelGetObjInfo(&text, 0, 0);
  EXPECT_EQ(text, nullptr) << "the old text is let go";
}

}  // namespace
}  // namespace kv::test
