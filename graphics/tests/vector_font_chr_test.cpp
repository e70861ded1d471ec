/*
 * Builds small .CHR stroke font images in memory and checks how TBGIFont decodes, draws and
 * measures them. MakeChr assembles the image from stroke words made by Move and Draw, the font is
 * built on those bytes, and a RecordingPen collects the segments so that they can be compared with
 * hand-worked coordinates. The fixture shares one pen across calls, so its position and segments
 * carry over from one DrawText or MeasureText to the next. The plain tests at the end feed the
 * font damaged or cut images, which must load without drawing beyond their data.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/chr_font.h"
#include "graphics/tests/vector_font_test_pen.h"

namespace kv {
namespace {

using test::Near;
using test::RecordingPen;
using test::SameSegment;

constexpr uint16_t kEndWord = 0x0000;

// Bit 7 alone marks a move. x fills the low seven bits and y bits 8 to 14, negatives in seven-bit
// two's complement: Move(-2, -3) is 0x0080 | 0x7E | 0x7D00 = 0x7DFE.
uint16_t Move(int x, int y) { return uint16_t(0x0080 | (x & 0x7F) | ((y & 0x7F) << 8)); }
// Bit 15 on top of the move bit makes a line: Draw(4, 7) is 0x8080 | 0x04 | 0x0700 = 0x8784.
uint16_t Draw(int x, int y) { return uint16_t(0x8080 | (x & 0x7F) | ((y & 0x7F) << 8)); }

struct Glyph {
  std::vector<uint16_t> words;  // without the end word
  uint8_t width;
};

// A .CHR image laid out like the stock files: text header, 0x1A, header size 0x80.
std::vector<uint8_t> MakeChr(int first, const std::vector<Glyph>& glyphs, uint8_t capital = 10,
                             uint8_t signature = '+') {
  std::vector<uint8_t> f(0x80, 0);
  const std::string text = "PK\b\bBGI Stroked Font\r\n\x1a";
  std::copy(text.begin(), text.end(), f.begin());
  // The header size follows the 0x1A directly, low byte first, at bytes 23 and 24. The
  // damaged-file cases below cut and patch at fixed positions, so changing the text length would
  // move their targets.
  f[text.size()] = 0x80;
  f[text.size() + 1] = 0x00;
  const std::size_t n = glyphs.size();
  std::vector<uint8_t> header(16, 0);
  header[0] = signature;
  header[1] = uint8_t(n);
  header[2] = uint8_t(n >> 8);
  header[4] = uint8_t(first);
  header[5] = uint8_t((16 + 3 * n) & 0xFF);
  // Where the strokes start, counted from the font header: 16 header bytes, then two offset bytes
  // and one width byte per glyph. Two glyphs give 16 + 6 = 22.
  header[6] = uint8_t((16 + 3 * n) >> 8);
  header[8] = capital;
  std::vector<uint8_t> offsets, widths, strokes;
  for (const Glyph& g : glyphs) {
    // Offsets count from the start of the stroke data, so this one must be taken before the
    // glyph's own words are appended. After a glyph of two words and its end word, the next offset
    // is 6.
    offsets.push_back(uint8_t(strokes.size()));
    offsets.push_back(uint8_t(strokes.size() >> 8));
    widths.push_back(g.width);
    for (uint16_t w : g.words) {
      strokes.push_back(uint8_t(w));
      strokes.push_back(uint8_t(w >> 8));
    }
    strokes.push_back(uint8_t(kEndWord));
    strokes.push_back(uint8_t(kEndWord >> 8));
  }
  // The order of the parts must match the 16 + 3 * n computed above, with the strokes last.
  for (auto* part : {&header, &offsets, &widths, &strokes}) f.insert(f.end(), part->begin(), part->end());
  return f;
}

struct ChrFixture : ::testing::Test {
  void Load(std::vector<uint8_t> bytes) {
    data = std::move(bytes);
    font = std::make_unique<TBGIFont>("fixture.chr", data.size(), data.data());
  }
  ChrFixture() { pen.height = 10.0; }  // capital height 10: one font unit is one world unit
  // Declared before font, so it is destroyed after it and the buffer outlives the font built on
  // it.
  std::vector<uint8_t> data;
  std::unique_ptr<TBGIFont> font;
  RecordingPen pen;
};

TEST_F(ChrFixture, StrokeWordsDecodeSignedSevenBitCoordinates) {
  struct Case {
    uint16_t word;
    bool draws;
    double x, y;
  };
  // Seven bits cover -63 to 64: 0x41 is 65 and wraps to 65 - 128 = -63, while 0x40 stays 64.
  const Case cases[] = {
      {0xC1C1, true, -63, -63},  // both opcode bits: line
      {0x41C1, false, -63, -63},  // first bit alone: move
      {0xC0C0, true, 64, 64},     // 64 stays positive
      {0x7F80, false, 0, -1},
      {0x8005, true, 5, 0},  // second bit alone draws too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Load(MakeChr('A', {{{Move(1, 2), c.word}, 20}}));
    RecordingPen p;
    p.height = 10;
    font->DrawText("A", p);
    if (c.draws) {
      ASSERT_EQ(p.segments.size(), 1u);
      EXPECT_TRUE(SameSegment(p.segments[0], 1, 2, c.x, c.y));
    } else {
      EXPECT_TRUE(p.segments.empty());
      // A move leaves no segment, so its target is read from the measured box instead. From (1, 2)
      // to (-63, -63) the box is 64 wide and 65 high.
      Real48 w, h;
      RecordingPen m;
      m.height = 10;
      font->MeasureText("A", m, w, h);
      EXPECT_DOUBLE_EQ(Real48Decode(w), std::fabs(c.x - 1));
      EXPECT_DOUBLE_EQ(Real48Decode(h), std::fabs(c.y - 2));
    }
  }
}

TEST_F(ChrFixture, MovesAndLinesFollowTheCurrentPoint) {
  // A: move (0,0), line (4,0), line (4,6), move (0,6), line (2,3)
  Load(MakeChr('A', {{{Move(0, 0), Draw(4, 0), Draw(4, 6), Move(0, 6), Draw(2, 3)}, 7}}));
  pen.posX = 100;
  pen.posY = 10;
  font->DrawText("AA", pen);
  // Three lines per glyph; the two moves add none. Coordinates count from the glyph's origin, not
  // from the previous point.
  ASSERT_EQ(pen.segments.size(), 6u);
  EXPECT_TRUE(SameSegment(pen.segments[0], 100, 10, 104, 10));
  EXPECT_TRUE(SameSegment(pen.segments[1], 104, 10, 104, 16));
  EXPECT_TRUE(SameSegment(pen.segments[2], 100, 16, 102, 13));
  // The second glyph's origin is 100 plus the width of 7, wherever the first glyph's last stroke
  // ended.
  EXPECT_TRUE(SameSegment(pen.segments[3], 107, 10, 111, 10));
  EXPECT_TRUE(Near(pen.posX, 114));
}

TEST_F(ChrFixture, AFirstDrawWordStartsAtThePenPosition) {
  Load(MakeChr('A', {{{Draw(3, 0)}, 5}}));
  pen.posX = 7;
  font->DrawText("A", pen);
  ASSERT_EQ(pen.segments.size(), 1u);
  EXPECT_TRUE(SameSegment(pen.segments[0], 7, 0, 10, 0));
}

TEST_F(ChrFixture, CapitalHeightSetsTheUnitAndSlantAndDirectionApply) {
  Load(MakeChr('A', {{{Move(0, 0), Draw(0, 8)}, 6}}, 8));
  pen.height = 16;  // two world units per font unit
  pen.slant = 45;
  font->DrawText("A", pen);
  ASSERT_EQ(pen.segments.size(), 1u);
  // The scale is 16 / 8 = 2, so the stroke's top lies at height 16, and a slant of 45 degrees
  // shifts it right by 16 * tan 45 = 16.
  EXPECT_NEAR(pen.segments[0].x1, 16, 1e-9);
  EXPECT_NEAR(pen.segments[0].y1, 16, 1e-9);
  EXPECT_TRUE(Near(pen.posX, 12));
  EXPECT_TRUE(Near(font->CharWidth('A', pen), 12));

  RecordingPen up;
  up.height = 8;
  up.direction = M_PI / 2;
  font->DrawText("A", up);
  ASSERT_EQ(up.segments.size(), 1u);
  // Direction is in radians, counter-clockwise: a quarter turn takes (0, 8) to (-8, 0), and the
  // advance of 6 goes into y.
  EXPECT_NEAR(up.segments[0].x1, -8, 1e-9);
  EXPECT_NEAR(up.segments[0].y1, 0, 1e-9);
  EXPECT_NEAR(up.posY, 6, 1e-9);
}

TEST_F(ChrFixture, CharactersOutsideTheTableNeitherDrawNorAdvance) {
  Load(MakeChr('B', {{{Move(0, 0), Draw(1, 0)}, 4}, {{Move(0, 0), Draw(0, 1)}, 6}}));
  font->DrawText("ABCD", pen);  // A below the first code, D past the table
  EXPECT_EQ(pen.segments.size(), 2u);
  // Only B and C count: 4 + 6 = 10.
  EXPECT_TRUE(Near(pen.posX, 10));
  EXPECT_TRUE(Near(font->CharWidth('A', pen), 0));
  EXPECT_TRUE(Near(font->CharWidth('D', pen), 0));
  EXPECT_TRUE(Near(font->TextWidth("ABCD", pen), 10));
  EXPECT_EQ(font->FirstCode(), 'B');
  EXPECT_EQ(font->CharCount(), 2);
}

TEST_F(ChrFixture, LongTextsAreDrawnAndMeasuredWhole) {
  Load(MakeChr('A', {{{Move(0, 0), Draw(1, 0)}, 200}}));
  const std::string text(70000, 'A');  // 14,000,000 units: past any 16-bit count
  EXPECT_DOUBLE_EQ(font->TextWidth(text, pen), 14000000.0);
  font->DrawText(text, pen);
  EXPECT_EQ(pen.segments.size(), text.size());
  EXPECT_DOUBLE_EQ(pen.posX, 14000000.0);
}

TEST(ChrFont, DamagedFilesLoadWithoutGlyphs) {
  const std::vector<uint8_t> good = MakeChr('A', {{{Move(0, 0), Draw(1, 0)}, 5}});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"no signature", MakeChr('A', {{{Draw(1, 0)}, 5}}, 10, 'x')});
  cases.push_back({"capital height 0", MakeChr('A', {{{Draw(1, 0)}, 5}}, 0)});
  cases.push_back({"no 0x1A", std::vector<uint8_t>(200, 'P')});
  cases.push_back({"0x1A in the first three bytes only", {0x1A, 0x1A, 0x1A, 'x', 'y'}});
  cases.push_back({"cut after 0x1A", std::vector<uint8_t>(good.begin(), good.begin() + 24)});
  cases.push_back({"cut in the font header", std::vector<uint8_t>(good.begin(), good.begin() + 0x85)});
  auto far = good;
  far[23] = 0xFF;  // header size 0xFF80, far past the end
  far[24] = 0xFF;
  cases.push_back({"header past the end", far});
  auto many = good;
  many[0x81] = 0xFF;  // count 0x00FF: tables past the end
  cases.push_back({"count past the end", many});
  cases.push_back({"empty", {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty vector's data() may or may not be null, so null is passed explicitly to make this
    // case the same everywhere.
    TBGIFont font("bad.chr", c.bytes.size(), c.bytes.empty() ? nullptr : c.bytes.data());
    RecordingPen pen;
    font.DrawText("AAA", pen);
    EXPECT_FALSE(font.HasGlyphs());
    EXPECT_TRUE(pen.segments.empty());
    // Without glyphs the text does not move the pen at all, because the widths come from the file.
    EXPECT_EQ(pen.posX, 0);
    EXPECT_EQ(font.TextWidth("AAA", pen), 0);
    EXPECT_EQ(font.CharWidth('A', pen), 0);
  }
  TBGIFont sound("good.chr", good.size(), good.data());
  EXPECT_TRUE(sound.HasGlyphs());
}

TEST(ChrFont, StrokesThatRunOffTheDataStopAtItsEnd) {
  auto bytes = MakeChr('A', {{{Move(0, 0), Draw(1, 0), Draw(2, 0)}, 5}});
  // An odd byte count is left: the first draw is whole, and the single byte remaining of the
  // second must not be taken as a word.
  bytes.resize(bytes.size() - 3);  // lose the end word and half of the last draw
  TBGIFont font("cut.chr", bytes.size(), bytes.data());
  RecordingPen pen;
  pen.height = 10;
  font.DrawText("A", pen);
  EXPECT_EQ(pen.segments.size(), 1u);

  auto wild = MakeChr('A', {{{Move(0, 0), Draw(1, 0)}, 5}});
  wild[0x80 + 16] = 0xF0;  // stroke offset far past the data
  wild[0x80 + 17] = 0xFF;
  TBGIFont offside("wild.chr", wild.size(), wild.data());
  offside.DrawText("A", pen);
  // The pen is shared with the cut font, so the one segment is still the earlier one and the
  // second font added nothing.
  EXPECT_EQ(pen.segments.size(), 1u);
  EXPECT_TRUE(Near(pen.posX, 10));  // both advanced by the width
}

TEST_F(ChrFixture, MeasureTextCountsMovesAndDrawsButNotTheAdvance) {
  Load(MakeChr('A', {{{Move(-2, -3), Draw(4, 7)}, 30}}));
  Real48 width, height;
  font->MeasureText("A", pen, width, height);
  EXPECT_TRUE(pen.segments.empty());
  // The box spans -2 to 4 and -3 to 7, giving 6 by 10. The width of 30 moves the pen but does not
  // widen the box.
  EXPECT_DOUBLE_EQ(Real48Decode(width), 6);
  EXPECT_DOUBLE_EQ(Real48Decode(height), 10);
  EXPECT_TRUE(Near(pen.posX, 30));
  // '@' is the code just before 'A', so no point is seen and the result is the -2e37 marker. The
  // expected value goes through the same 48-bit encoding because that rounds it.
  font->MeasureText("@", pen, width, height);
  EXPECT_DOUBLE_EQ(Real48Decode(width), Real48Decode(Real48Encode(-2e37)));
}

}  // namespace
}  // namespace kv
