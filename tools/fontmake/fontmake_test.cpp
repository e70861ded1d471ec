// Checks the fonts the build made: they load through the font container, every letter draws
// where code page 866 has it (the texts reach the fonts in 866), and capitals stand at the
// height the formats scale by.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "graphics/chr_font.h"
#include "graphics/fnt_font.h"
#include "graphics/tests/vector_font_test_pen.h"
#include "graphics/vector_font_manager.h"
#include "platform/codepage.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

const fs::path kFonts = KV_BUILT_FONTS;

// Letters and digits every face must draw, in 866: those of Windows-1251 that 866 has.
std::string MustDraw() {
  std::string codes;
  for (int c = '!'; c <= '~'; ++c) codes += char(c);
  for (int c = 0xC0; c <= 0xFF; ++c) codes += char(c);
  codes += "\xA8\xB8\xAA\xBA\xAF\xBF\xA1\xA2\xB9\xB0";
  return platform::AnsiToOem(codes);
}

bool DrawsNothing(TVectorFont& font, char ch) {
  test::RecordingPen pen;
  font.DrawText(std::string(1, ch), pen);
  return pen.segments.empty();
}

// 866's drawing characters 0xB0..0xDF draw, and their lines join the neighbours': both lines
// of two "═" run unbroken over both advances and "│" stands taller than a capital. The signs
// the system's texts put among them are signs: the diameter's stroke crosses its circle.
void ExpectBoxGlyphsJoin(TVectorFont& font) {
  for (int c = 0xB0; c <= 0xDF; ++c) EXPECT_FALSE(DrawsNothing(font, static_cast<char>(c))) << std::hex << c;
  test::RecordingPen pen;
  pen.height = 13;
  font.DrawText("\xCD\xCD", pen);
  ASSERT_FALSE(pen.segments.empty());
  std::map<long, std::vector<std::pair<double, double>>> lines;  // by height, in 1/1000
  for (const auto& g : pen.segments) {
    EXPECT_NEAR(g.y0, g.y1, 1e-9);
    lines[std::lround(g.y0 * 1000)].emplace_back(std::min(g.x0, g.x1), std::max(g.x0, g.x1));
  }
  EXPECT_EQ(lines.size(), 2u);
  for (auto& [y, spans] : lines) {
    std::sort(spans.begin(), spans.end());
    double reach = spans[0].second;
    for (const auto& [from, to] : spans) {
      EXPECT_LE(from, reach + 1e-9) << "a gap in the line";
      reach = std::max(reach, to);
    }
    EXPECT_NEAR(spans[0].first, 0, 1e-9);
    EXPECT_NEAR(reach, 2 * font.CharWidth(0xCD, pen), 1e-6);
  }
  test::RecordingPen diameter;
  diameter.height = 13;
  font.DrawText("\xDE", diameter);
  bool crossing = false;
  for (const auto& g : diameter.segments)
    crossing |= std::fabs(g.x1 - g.x0) > 3 && std::fabs(g.y1 - g.y0) > 3;
  EXPECT_TRUE(crossing);
  test::RecordingPen bar, capital;
  bar.height = capital.height = 13;
  font.DrawText("\xB3", bar);
  font.DrawText("H", capital);
  const auto extent = [](const test::RecordingPen& p) {
    double lo = 1e9, hi = -1e9;
    for (const auto& g : p.segments) lo = std::min({lo, g.y0, g.y1}), hi = std::max({hi, g.y0, g.y1});
    return hi - lo;
  };
  EXPECT_GT(extent(bar), extent(capital) * 1.4);
}

double MeasuredHeight(TVectorFont& font, const char* text, double height) {
  test::RecordingPen pen;
  pen.height = height;
  Real48 w, h;
  font.MeasureText(text, pen, w, h);
  return Real48Decode(h);
}

struct BuiltFonts : ::testing::Test {
  TFontContainer container{kFonts};
  TFontManager manager{[this] { return &container; }};
};

TEST_F(BuiltFonts, FntFacesDrawEveryLetter) {
  for (const char* name : {"FONT.FNT", "KAVRO.FNT"}) {
    SCOPED_TRACE(name);
    auto* font = dynamic_cast<TFNTFont*>(manager.GetFont(name));
    ASSERT_NE(font, nullptr);
    for (const char ch : MustDraw()) {
      SCOPED_TRACE(int(static_cast<uint8_t>(ch)));
      test::RecordingPen pen;
      font->DrawText(std::string(1, ch), pen);
      EXPECT_FALSE(pen.segments.empty());
    }
    // Capitals are 9 of the 13 units, Latin and Cyrillic alike.
    EXPECT_DOUBLE_EQ(MeasuredHeight(*font, "H", 13), 9);
    EXPECT_DOUBLE_EQ(MeasuredHeight(*font, "\x8D", 13), 9);  // 866 capitals
    EXPECT_DOUBLE_EQ(MeasuredHeight(*font, "\x98", 13), 9);
    ExpectBoxGlyphsJoin(*font);
  }
}

TEST_F(BuiltFonts, ChrFacesDrawEveryLetter) {
  int faces = 0;
  for (const auto& entry : fs::directory_iterator(kFonts / "FONT_BGI")) {
    const std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    ++faces;
    auto* font = dynamic_cast<TBGIFont*>(manager.GetFont(file));
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->HasGlyphs());
    EXPECT_EQ(font->FirstCode(), 32);
    EXPECT_EQ(font->CharCount(), 224);
    test::RecordingPen pen;
    for (const char ch : MustDraw()) {
      SCOPED_TRACE(int(static_cast<uint8_t>(ch)));
      pen.segments.clear();
      font->DrawText(std::string(1, ch), pen);
      EXPECT_FALSE(pen.segments.empty());
      EXPECT_GT(font->CharWidth(static_cast<uint8_t>(ch), pen), 0);
    }
    EXPECT_NEAR(MeasuredHeight(*font, "H", 21), 21, 1.5);
    EXPECT_NEAR(MeasuredHeight(*font, "\x8D", 21), 21, 1.5);
    ExpectBoxGlyphsJoin(*font);
  }
  EXPECT_GT(faces, 0);
}

TEST_F(BuiltFonts, RasterFacesNameAnInstalledFile) {
  std::ifstream list(kFonts / "raster" / "faces.txt");
  ASSERT_TRUE(list);
  std::string line;
  std::set<std::string> names;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto eq = line.find('='), semi = line.find(';');
    ASSERT_NE(eq, std::string::npos);
    ASSERT_NE(semi, std::string::npos);
    names.insert(line.substr(0, eq));
    EXPECT_TRUE(fs::is_regular_file(kFonts / "raster" / line.substr(eq + 1, semi - eq - 1)));
  }
  EXPECT_TRUE(names.count("KT_SYSTEM16"));
  EXPECT_TRUE(names.count("KTW_SYSTEM16"));
  EXPECT_TRUE(names.count("KTW_VGAFIX15"));
}

}  // namespace
}  // namespace kv
