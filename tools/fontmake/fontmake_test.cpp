// Checks the fonts the build made: they load through the font container, every letter draws
// where code page 866 has it (the texts reach the fonts in 866), and capitals stand at the
// height the formats scale by.
#include <gtest/gtest.h>

#include <filesystem>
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

// 866's box-drawing places, where 1251 keeps capitals, draw nothing.
bool DrawsNothing(TVectorFont& font, char ch) {
  test::RecordingPen pen;
  font.DrawText(std::string(1, ch), pen);
  return pen.segments.empty();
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
    EXPECT_TRUE(DrawsNothing(*font, '\xCF'));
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
    EXPECT_TRUE(DrawsNothing(*font, '\xCF'));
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
