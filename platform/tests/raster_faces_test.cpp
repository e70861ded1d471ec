#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/qt_image.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// Debian's fonts-dejavu-core, which the build needs anyway for the font container.
const std::filesystem::path kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

class RasterFacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(kMono, dir / "DejaVuSansMono.ttf");
    test::WriteFileBytes(dir / "faces.txt",
                         "# name=file;cell\r\n"
                         "KT_SYSTEM16=DejaVuSansMono.ttf;16\r\n"
                         "KTW_HELV24=DejaVuSansMono.ttf;24\n"
                         "\n"
                         "MISSING=NoSuchFont.ttf;16\n"
                         "ESCAPE=../DejaVuSansMono.ttf;16\n"
                         "BADSIZE=DejaVuSansMono.ttf;16px\n"
                         "ZERO=DejaVuSansMono.ttf;0\n");
    SetRasterFaceFolder(dir.path().string());
  }
  void TearDown() override { SetRasterFaceFolder((dir / "gone").string()); }

  test::TempDir dir;
};

TEST_F(RasterFacesTest, ListedFacesAreKnownAndDamagedLinesAreNot) {
  EXPECT_TRUE(IsRasterFace("KT_SYSTEM16"));
  EXPECT_TRUE(IsRasterFace("kt_system16"));
  EXPECT_TRUE(IsRasterFace("KTW_HELV24"));
  for (const char* name : {"MISSING", "ESCAPE", "BADSIZE", "ZERO", "KTW_SYSTEM16", "DejaVu Sans"})
    EXPECT_FALSE(IsRasterFace(name)) << name;
}

TEST_F(RasterFacesTest, NamedFaceHasFixedCellWhateverTheFontHeight) {
  TBitmap b(200, 60);
  TCanvas& c = b.Canvas();
  struct Case {
    const char* name;
    int height;
    int cell;
  };
  for (const Case& k : {Case{"KT_SYSTEM16", -13, 16}, Case{"KT_SYSTEM16", -40, 16}, Case{"KT_SYSTEM16", 30, 16},
                        Case{"KTW_HELV24", -13, 24}}) {
    c.Font().name = k.name;
    c.Font().height = k.height;
    SCOPED_TRACE(std::string(k.name) + " " + std::to_string(k.height));
    EXPECT_EQ(c.TextHeight("Wi"), k.cell);
    const int cw = c.TextWidth("W");
    // A fixed-width face: every letter one cell, a bit over half the cell height wide.
    EXPECT_EQ(c.TextWidth("i"), cw);
    EXPECT_EQ(c.TextWidth("WiWiW"), 5 * cw);
    EXPECT_EQ(c.TextWidth("\xC6\xE8"), 2 * cw);  // Cyrillic in 1251
    EXPECT_GE(cw * 2, k.cell * 2 / 3);
    EXPECT_LE(cw * 2, k.cell * 4 / 3);
  }
}

TEST_F(RasterFacesTest, OpaqueTextFillsWholeCells) {
  TBitmap b(120, 40);
  TCanvas& c = b.Canvas();
  c.Font().name = "KT_SYSTEM16";
  c.Font().color = RGB(255, 255, 255);
  c.Brush() = {RGB(0, 0, 255), TBrushStyle::bsSolid};
  c.TextOut(3, 5, "ab");
  const int cw = c.TextWidth("a");
  int filled = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      const bool inside = x >= 3 && x < 3 + 2 * cw && y >= 5 && y < 5 + 16;
      if (!inside) {
        ASSERT_EQ(b.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
      } else if (b.Pixel(x, y) == RGB(0, 0, 255)) {
        ++filled;
      }
    }
  // Background everywhere in the cells but under the glyphs.
  EXPECT_GT(filled, 2 * cw * 16 / 2);
  EXPECT_LT(filled, 2 * cw * 16);
  EXPECT_EQ(c.PenPos(), (TPoint{3 + 2 * cw, 5}));
}

// The largest pixel size up to each cell whose line fits the cell, measured at every size.
void ExpectLargestSizeThatFits(const std::filesystem::path& dir, const std::string& file) {
  std::string list;
  for (int cell = 1; cell <= 64; ++cell)
    list += "C" + std::to_string(cell) + "=" + file + ";" + std::to_string(cell) + "\n";
  test::WriteFileBytes(dir / "faces.txt", list);
  SetRasterFaceFolder(dir.string());
  for (int cell = 1; cell <= 64; ++cell) {
    const TRasterFace* face = FindRasterFace("C" + std::to_string(cell));
    ASSERT_NE(face, nullptr) << cell;
    int every = 1;
    for (int p = 1; p <= cell; ++p) {
      QFont f(face->family);
      f.setStyleStrategy(QFont::NoAntialias);
      f.setPixelSize(p);
      if (QFontMetrics(f).height() <= cell) every = p;
    }
    EXPECT_EQ(face->pixelSize, every) << file << ", cell " << cell;
  }
  SetRasterFaceFolder((dir / "gone").string());
}

// The same as measuring every size, for cells the font's line fits at once, cells it
// overflows by a little and cells so small that no size fits: with the line height the font
// file states, and for a file whose header the faces do not read (a collection), in a process
// of its own so that no file of the family has been read before.
TEST(RasterFacePixelSizeDeathTest, LargestSizeWhoseLineFitsTheCell) {
  test::TempDir dir;
  std::filesystem::copy_file(kMono, dir / "DejaVuSansMono.ttf");
  // The same font as a collection of one: its header, then the font with its tables' offsets
  // moved past the header.
  std::string font = test::ReadFileBytes(kMono);
  const auto u16 = [&font](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(font[at])) << 8 | static_cast<unsigned char>(font[at + 1]);
  };
  for (unsigned i = 0, n = u16(4); i < n; ++i) {
    const size_t at = 12 + 16 * i + 8;
    std::uint32_t offset = static_cast<std::uint32_t>(u16(at)) << 16 | u16(at + 2);
    offset += 16;
    for (int b = 0; b < 4; ++b) font[at + b] = static_cast<char>(offset >> (24 - 8 * b));
  }
  test::WriteFileBytes(dir / "Mono.ttc", std::string("ttcf\0\1\0\0\0\0\0\1\0\0\0\x10", 16) + font);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ExpectLargestSizeThatFits(dir.path(), "Mono.ttc");
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  ExpectLargestSizeThatFits(dir.path(), "DejaVuSansMono.ttf");
}

TEST_F(RasterFacesTest, WithoutAListTheNameIsAnOrdinaryFont) {
  SetRasterFaceFolder((dir / "nothing-here").string());
  EXPECT_FALSE(IsRasterFace("KT_SYSTEM16"));
  TBitmap b(10, 10);
  b.Canvas().Font().name = "KT_SYSTEM16";
  b.Canvas().Font().height = -13;
  // The fallback family is proportional.
  EXPECT_NE(b.Canvas().TextWidth("W"), b.Canvas().TextWidth("i"));
}

}  // namespace
}  // namespace kv::platform
