/*
 * Takes a colour and level through the last steps of drawing, to a logged span or a finished
 * pixel, and compares the results with fixed numbers. The span cases write into a log that keeps
 * the hue, level, columns and true colour it receives. The span state and the depth buffer carry
 * values from one call to the next, so the order of calls inside a case is part of what it checks.
 */
#include "geometry/solids/render/span_output.h"

#include <gtest/gtest.h>

#include "render_fixture.h"

namespace kv {
namespace {

TEST(IntensityTable, BendsTheLinearLevels) {
  const TKgmIntensityTable table;
  const int first[] = {0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(table.Levels[i], first[i]) << i;
  EXPECT_EQ(table.Levels[62], 34);
  const int last[] = {113, 116, 119, 121, 124};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(table.Levels[120 + i], last[i]) << i;
}

// Colours 12 and 4 share hue 4, but of the two just 4 goes through the table. Levels come out
// limited: -5 as 0, and 200 as 124 for a bent and a linear colour alike.
TEST(PutSpan, ColoursAndLevelsTakeTheirPaths) {
  const TKgmIntensityTable table;
  TKgmSpanState state;
  struct Case {
    int colour, level;
    bool rgb;
    int hue, outLevel;
  } cases[] = {
      {12, 50, false, 4, 50},                // hue 4, linear
      {4, 50, false, 4, table.Levels[50]},   // hue 4, bent
      {4, -5, false, 4, 0},
      {4, 200, false, 4, 124},
      {15, 200, false, 7, 124},
  };
  for (const Case& c : cases) {
    test::TSpanLog log;
    KgmPutSpan(log, table, state, 3, 9, 2, c.colour, c.level, nullptr);
    ASSERT_EQ(log.spans.size(), 1u);
    EXPECT_EQ(log.spans[0].hue, c.hue) << c.colour << " " << c.level;
    EXPECT_EQ(log.spans[0].level, c.outLevel) << c.colour << " " << c.level;
    EXPECT_EQ(log.spans[0].x1, 3);
    EXPECT_EQ(log.spans[0].x2, 9);
  }
  // True colours pass the level unchanged, from the raster or from the span shaders' state.
  TKgmRasterColour raster;
  raster.HasRGB = true;
  raster.Red = 10;
  raster.Green = 20;
  raster.Blue = 30;
  test::TSpanLog log;
  KgmPutSpan(log, table, state, 0, 0, 0, 4, 100, &raster);
  // Switched on after the first call, whose colour therefore comes from the raster; the second
  // call passes no raster and must find red 200 in the state.
  state.SpanRGBOn = true;
  state.SpanRed = 200;
  KgmPutSpan(log, table, state, 0, 0, 0, 4, 7, nullptr);
  ASSERT_EQ(log.spans.size(), 2u);
  EXPECT_TRUE(log.spans[0].rgb);
  EXPECT_EQ(log.spans[0].level, 100);
  EXPECT_EQ(log.spans[0].g, 20);
  EXPECT_TRUE(log.spans[1].rgb);
  EXPECT_EQ(log.spans[1].r, 200);
  EXPECT_EQ(log.spans[1].level, 7);
}

// The low digit of a byte is the colour and the high one picks the pattern, 8 giving 3 just as 3
// does. The low two bits of the types run 1, 2, 3, 0 as the phase moves on. The plain colour must
// leave the phase at 0, or the first type would not be 5.
TEST(PutSpan, PatternedRastersTakeTheDitherPhasesInTurn) {
  TKgmSpanState state;
  TKgmRasterColour plain, r[4];
  KgmRasterSetColor(state, plain, 5);
  EXPECT_EQ(plain.PatternType, 0);
  EXPECT_EQ(state.DitherPhase, 0);
  const std::uint8_t bytes[4] = {0x15, 0x25, 0x35, 0x85};
  const int types[4] = {1 * 4 + 1, 2 * 4 + 2, 3 * 4 + 3, 3 * 4 + 0};
  for (int i = 0; i < 4; ++i) {
    KgmRasterSetColor(state, r[i], bytes[i]);
    EXPECT_EQ(r[i].Colour, 5);
    EXPECT_EQ(r[i].PatternType, types[i]) << i;
  }
}

TEST(DepthBuffer, RowSlicesAreWrittenBackAndAddressedAcrossRows) {
  TKgmDepthBuffer buffer(10, 20, 29, 29);
  EXPECT_EQ(buffer.Width, 20);
  // Slices of the same row, the next row and a row further down.
  const int slices[][3] = {{12, 20, 5}, {25, 20, 3}, {10, 21, 20}, {15, 27, 4}, {11, 20, 2}};
  int value = 1;
  for (const auto& s : slices) {
    buffer.LoadRow(s[0], s[1], s[2]);
    for (int i = 0; i < s[2]; ++i) {
      // Filling empty cells alone shows whether a reloaded slice brings back its earlier depths:
      // the last slice covers columns 11 and 12, writes 500 in 11 and finds 100 still in 12.
      if (buffer.Row()[i] == 0) buffer.Row()[i] = static_cast<std::int16_t>(value * 100 + i);
    }
    ++value;
  }
  EXPECT_EQ(buffer.DepthAt(12, 20), 100);
  EXPECT_EQ(buffer.DepthAt(16, 20), 104);
  EXPECT_EQ(buffer.DepthAt(27, 20), 202);
  EXPECT_EQ(buffer.DepthAt(10, 21), 300);
  EXPECT_EQ(buffer.DepthAt(29, 21), 319);
  EXPECT_EQ(buffer.DepthAt(18, 27), 403);
  EXPECT_EQ(buffer.DepthAt(11, 20), 500);  // the last slice, read back after DepthAt's flush
  EXPECT_EQ(buffer.DepthAt(12, 20), 100);
  EXPECT_EQ(buffer.DepthAt(29, 29), 0);
}

TEST(PixelBuffer, HuesAndTrueColoursBecomePixels) {
  TKgmPixelBuffer picture(8, 4, 0xFFFFFF);
  picture.SetLinearRamp(4, 0x800000);
  // Spans are clipped to the 8 by 4 picture: -3..2 leaves columns 0 to 2 and 6..20 leaves 6 and 7,
  // which makes the 5 written pixels.
  picture.HSpanIndex(-3, 2, 1, 4, 63);
  picture.HSpanRGB(6, 20, 3, 100, 200, 40, 127);
  picture.HSpanIndex(0, 7, 9, 4, 63);  // off the picture
  EXPECT_EQ(picture.Pixel(0, 1), 0x800000u);
  EXPECT_EQ(picture.Pixel(2, 1), 0x800000u);
  EXPECT_EQ(picture.Pixel(3, 1), 0xFFFFFFu);
  EXPECT_EQ(picture.Pixel(7, 3), 0xC8FF50u);  // doubled, limited to 255
  EXPECT_EQ(picture.Written(), 5);
}

}  // namespace
}  // namespace kv
