/*
 * Checks TFNTFont on small .FNT images built in memory: how stroke bytes become segments, how the
 * pen advances, and what is measured. MakeFnt writes the glyphs one after another for codes 33 to
 * 255, and since the format has no offset table, the font finds each glyph by counting
 * terminators. A point byte holds x in its low four bits and y + 3 in its high four, so 0x30 is
 * the origin and 0xF3 is (3, 12). A RecordingPen receives the segments, and its position carries
 * over between calls unless a test resets it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/fnt_font.h"
#include "graphics/tests/vector_font_test_pen.h"

namespace kv {
namespace {

using test::Near;
using test::RecordingPen;
using test::SameSegment;

// A .FNT image: the given glyphs, every other code a lone pen-up.
// An empty glyph is a lone terminator.
std::vector<uint8_t> MakeFnt(const std::map<int, std::vector<uint8_t>>& glyphs) {
  std::vector<uint8_t> data;
  // Every code needs its terminator, even one without strokes. Leaving one out would shift all
  // later glyphs by one code.
  for (int code = 33; code <= 255; ++code) {
    auto it = glyphs.find(code);
    if (it != glyphs.end())
      data.insert(data.end(), it->second.begin(), it->second.end());
    else
      data.push_back(255);
    data.push_back(0);
  }
  return data;
}

struct FntFixture : ::testing::Test {
  // The scale is height / 13 and the advance is 12 units, so at this height each unscaled
  // character moves the pen by 12.
  FntFixture() { pen.height = 13.0; }  // one glyph unit is one world unit
  void Load(const std::map<int, std::vector<uint8_t>>& glyphs) {
    data = MakeFnt(glyphs);
    font = std::make_unique<TFNTFont>("fixture.fnt", data.size(), data.data());
  }
  std::vector<uint8_t> data;
  std::unique_ptr<TFNTFont> font;
  RecordingPen pen;
};

TEST_F(FntFixture, PenUpStartsANewStrokeAndALonePointDrawsNothing) {
  Load({{'A', {17, 33, 255, 20}}});
  font->DrawText("A", pen);
  ASSERT_EQ(pen.segments.size(), 1u);
  // 17 is 0x11, the point (1, -2), and 33 is 0x21, the point (1, -1). The 20 after the pen-up is a
  // single point with nothing to join to.
  EXPECT_TRUE(SameSegment(pen.segments[0], 1, -2, 1, -1));
  // The name comes back in upper case, although the fixture passes it in lower case.
  EXPECT_EQ(font->GetName(), "FIXTURE.FNT");
}

TEST_F(FntFixture, StrokesOfOneGlyphAreConnectedPolylines) {
  // B: (0,0) (15,0) (3,12);  C: (0,0) (15,0), pen up, (1,-3) (1,12)
  data = MakeFnt({{'B', {0x30, 0x3F, 0xF3}}, {'C', {0x30, 0x3F, 255, 0x01, 0xF1}}});
  font = std::make_unique<TFNTFont>("f.fnt", data.size(), data.data());
  font->DrawText("B", pen);
  ASSERT_EQ(pen.segments.size(), 2u);
  // 0x3F has the largest x, 15, which is wider than the advance of 12, so strokes may reach into
  // the next character's space.
  EXPECT_TRUE(SameSegment(pen.segments[0], 0, 0, 15, 0));
  EXPECT_TRUE(SameSegment(pen.segments[1], 15, 0, 3, 12));

  RecordingPen second;
  second.height = 13.0;
  font->DrawText("C", second);
  ASSERT_EQ(second.segments.size(), 2u);
  EXPECT_TRUE(SameSegment(second.segments[0], 0, 0, 15, 0));
  // 0x01 has the lowest y, 0 - 3 = -3. The pen-up keeps it from being joined to (15, 0).
  EXPECT_TRUE(SameSegment(second.segments[1], 1, -3, 1, 12));
}

TEST_F(FntFixture, ScalePrefixMultipliesCoordinatesAndAdvance) {
  struct Case {
    uint8_t prefix;
    double factor;
  };
  // 253 doubles and 254 quadruples, but only as a glyph's first byte.
  for (const Case& c : {Case{253, 2.0}, Case{254, 4.0}}) {
    SCOPED_TRACE(int(c.prefix));
    pen = RecordingPen();
    pen.height = 13.0;
    Load({{'A', {c.prefix, 0x30, 0x41}}, {'B', {0x30, 0x41}}});
    font->DrawText("A ", pen);
    ASSERT_EQ(pen.segments.size(), 1u);
    EXPECT_TRUE(SameSegment(pen.segments[0], 0, 0, c.factor, c.factor));
    // A character without a glyph keeps the scale of the glyph before it in the text.
    EXPECT_TRUE(Near(pen.posX, 24 * c.factor));
    pen.posX = 0;
    // The kept scale lasts for one call only: a new DrawText starts plain, so the lone space
    // advances 12 and not 24 or 48.
    font->DrawText(" ", pen);
    EXPECT_TRUE(Near(pen.posX, 12));
    // ...and a glyph without a prefix returns to the plain scale.
    pen.segments.clear();
    pen.posX = 0;
    font->DrawText("B ", pen);
    ASSERT_EQ(pen.segments.size(), 1u);
    EXPECT_TRUE(SameSegment(pen.segments[0], 0, 0, 1, 1));
    EXPECT_TRUE(Near(pen.posX, 24));
  }
}

TEST_F(FntFixture, PrefixValuesAfterTheFirstByteArePoints) {
  // 254 in second place is the point (14, 12).
  Load({{'A', {0x30, 254}}});
  font->DrawText("A", pen);
  ASSERT_EQ(pen.segments.size(), 1u);
  EXPECT_TRUE(SameSegment(pen.segments[0], 0, 0, 14, 12));
  EXPECT_TRUE(Near(pen.posX, 12));
}

TEST_F(FntFixture, SlantShearsByHeightAndDirectionTurnsTheGlyph) {
  Load({{'A', {0x30, 0xF0}}});  // a vertical stroke from (0,0) to (0,12)
  pen.slant = 45;
  font->DrawText("A", pen);
  ASSERT_EQ(pen.segments.size(), 1u);
  // The top of the stroke is 12 units up, and tan 45 is 1, so it shifts right by 12.
  EXPECT_NEAR(pen.segments[0].x1, 12.0, 1e-9);
  EXPECT_NEAR(pen.segments[0].y1, 12.0, 1e-9);

  RecordingPen turned;
  turned.height = 26.0;  // two world units per glyph unit
  turned.direction = M_PI / 2;
  turned.posX = 100;
  turned.posY = 50;
  font->DrawText("A", turned);
  ASSERT_EQ(turned.segments.size(), 1u);
  EXPECT_NEAR(turned.segments[0].x0, 100, 1e-9);
  // The scale is 26 / 13 = 2, so the 12-unit stroke is 24 long, and the quarter turn points it to
  // negative x.
  EXPECT_NEAR(turned.segments[0].x1, 100 - 24, 1e-9);
  EXPECT_NEAR(turned.segments[0].y1, 50, 1e-9);
  // The advance runs along the direction: 12 units of 2.
  EXPECT_NEAR(turned.posX, 100, 1e-9);
  EXPECT_NEAR(turned.posY, 50 + 24, 1e-9);
}

TEST_F(FntFixture, EveryCharacterOfALongTextIsDrawnAndMeasured) {
  Load({{'A', {0x30, 0x31}}});
  // Longer than 255, the most a one-byte length or counter could hold.
  const std::string text(300, 'A');
  font->DrawText(text, pen);
  EXPECT_EQ(pen.segments.size(), 300u);
  EXPECT_TRUE(SameSegment(pen.segments.back(), 299 * 12, 0, 299 * 12 + 1, 0));
  EXPECT_TRUE(Near(pen.posX, font->TextWidth(text, pen)));
  EXPECT_TRUE(Near(font->TextWidth(text, pen), 300 * 12));
  EXPECT_TRUE(Near(font->CharWidth('A', pen), 12));
  EXPECT_TRUE(Near(font->CharWidth(' ', pen), 12));
}

TEST_F(FntFixture, CodesBelow33AreSkippedButAdvance) {
  Load({{'A', {0x30, 0x31}}});
  // The literal is split because a hex escape takes every hex digit that follows, and A is one.
  // Both low codes advance, so the glyph starts at 2 * 12 = 24.
  font->DrawText(std::string("\x01\x20" "A", 3), pen);
  ASSERT_EQ(pen.segments.size(), 1u);
  EXPECT_TRUE(SameSegment(pen.segments[0], 24, 0, 25, 0));
}

TEST_F(FntFixture, GlyphTableWalksTheTerminators) {
  Load({{33, {0x30, 0x31}}, {34, {0x11}}});
  // Positions count from 1. Glyph 33 takes bytes 1 and 2 and its terminator byte 3, so 34 starts
  // at 4 and, after one byte and a terminator, 35 starts at 6.
  EXPECT_EQ(font->GetCharIndex(33), 1);
  EXPECT_EQ(font->GetCharIndex(34), 4);
  EXPECT_EQ(font->GetCharIndex(35), 6);
  EXPECT_EQ(font->GetStrokeByte(4), 0x11);
  EXPECT_EQ(font->GetStrokeByte(5), 0);
  // 0 means no glyph. Reading position 0, or one past the data, gives 0 as well, which is also the
  // terminator, so a stroke loop ends there.
  EXPECT_EQ(font->GetCharIndex(32), 0);
  EXPECT_EQ(font->GetCharIndex(256), 0);
  EXPECT_EQ(font->GetStrokeByte(0), 0);
  EXPECT_EQ(font->GetStrokeByte(static_cast<int32_t>(data.size()) + 1), 0);
}

TEST(FntFont, TruncatedDataEndsTheGlyphsAtTheEnd) {
  // Glyph 33 runs off the end without a terminator; the codes after it have no data at all.
  const std::vector<uint8_t> data = {0x30, 0x31, 0x32};
  TFNTFont font("cut.fnt", data.size(), data.data());
  RecordingPen pen;
  pen.height = 13;
  font.DrawText("!\"\xFF", pen);
  ASSERT_EQ(pen.segments.size(), 2u);
  EXPECT_TRUE(SameSegment(pen.segments[1], 1, 0, 2, 0));
  // All three characters advance, with or without data: 3 * 12.
  EXPECT_TRUE(Near(pen.posX, 36));
  EXPECT_GT(font.GetCharIndex(255), 3);
  EXPECT_EQ(font.GetStrokeByte(font.GetCharIndex(255)), 0);
}

TEST(FntFont, AGlyphWithoutStrokeBytesDrawsNothing) {
  const std::vector<uint8_t> data = MakeFnt({{33, {}}, {'B', {0x30, 0x31}}});
  ASSERT_EQ(data[0], 0);
  TFNTFont font("e.fnt", data.size(), data.data());
  RecordingPen pen;
  pen.height = 13;
  font.DrawText("!B", pen);
  ASSERT_EQ(pen.segments.size(), 1u);
  // The empty glyph still takes its 12 units, and its terminator keeps it from running on into the
  // bytes of the next code.
  EXPECT_TRUE(SameSegment(pen.segments[0], 12, 0, 13, 0));
}

TEST(FntFont, NoDataGivesAFontWithoutGlyphs) {
  TFNTFont font("none.fnt", 0, nullptr);
  RecordingPen pen;
  font.DrawText("ABC", pen);
  EXPECT_TRUE(pen.segments.empty());
  EXPECT_EQ(font.GetCharIndex('A'), 0);
  // Unlike a .CHR font without glyphs, this one still advances, because 12 units is a fixed width
  // and not read from the file. The pen's starting height of 10 gives 10 * 12 / 13 per character.
  EXPECT_TRUE(Near(pen.posX, 3 * 10.0 * 12 / 13));
}

TEST_F(FntFixture, MeasureTextBoxesTheStrokePoints) {
  Load({{'A', {0x30, 0x5F, 255, 0x07}}});  // (0,0) (15,2) and lone (7,-3)
  Real48 width, height;
  font->MeasureText("AA", pen, width, height);
  EXPECT_TRUE(pen.segments.empty());
  // The second A starts at 12 and reaches x 15, so the box ends at 27; the advance to 24 plays no
  // part.
  EXPECT_DOUBLE_EQ(Real48Decode(width), 12 + 15);
  // From -3 to 2. The lone point draws nothing but still counts in the box.
  EXPECT_DOUBLE_EQ(Real48Decode(height), 5);
  EXPECT_TRUE(Near(pen.posX, 24));

  // Measuring is over: drawing draws again.
  font->DrawText("A", pen);
  EXPECT_EQ(pen.segments.size(), 1u);
}

TEST_F(FntFixture, MeasureTextWithoutPointsGivesMinus2e37AndAdvances) {
  Load({});
  Real48 width, height;
  font->MeasureText("   ", pen, width, height);
  EXPECT_DOUBLE_EQ(Real48Decode(width), Real48Decode(Real48Encode(-2e37)));
  EXPECT_DOUBLE_EQ(Real48Decode(height), Real48Decode(Real48Encode(-2e37)));
  EXPECT_TRUE(Near(pen.posX, 36));
}

TEST_F(FntFixture, MeasureTextBeyondTheRealRangeStaysFinite) {
  Load({{'A', {0x30, 0x3F}}});
  // The width, 15 / 13 * 1e300, fits a double but is far beyond a 48-bit real, so the result is
  // held at the largest value that type has.
  pen.height = 1e300;
  Real48 width, height;
  font->MeasureText("A", pen, width, height);
  EXPECT_DOUBLE_EQ(Real48Decode(width), kReal48Max);
}

}  // namespace
}  // namespace kv
