// Windows metafiles read from memory into a bitmap: a drawing written by the metafile canvas
// comes back as the same drawing made on a bitmap, and as the outside reader (libwmf's wmf2gd)
// draws it; a metafile of another program's kind (no placeable box, its window turned upside
// down, a bitmap of 8 bits) shows where it should; cut, lying and foreign bytes give nothing or
// what their whole records draw, never more.
#include "platform/wmf_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/colors.h"
#include "platform/metafile_canvas.h"
#include "tests/support/outside_program.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// The drawing, on any canvas: shapes, a line, a bitmap and a text.
void Draw(TCanvas& c) {
  c.Brush() = {0xFFFFFF, TBrushStyle::bsSolid};
  c.Pen().style = TPenStyle::psClear;
  c.Rectangle(0, 0, 201, 151);
  c.Pen() = {RGB(255, 0, 0), 3, TPenStyle::psSolid, TPenMode::pmCopy};
  c.Brush().style = TBrushStyle::bsClear;
  c.Rectangle(10, 10, 110, 70);
  c.Pen() = {0, 1, TPenStyle::psSolid, TPenMode::pmCopy};
  c.Brush() = {RGB(0, 0, 255), TBrushStyle::bsSolid};
  c.Ellipse(120, 20, 190, 90);
  c.Pen() = {RGB(0, 128, 0), 2, TPenStyle::psSolid, TPenMode::pmCopy};
  c.MoveTo(10, 140);
  c.LineTo(190, 100);
  TBitmap checker(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker.SetPixel(x, y, (x + y) % 2 ? RGB(255, 200, 0) : RGB(0, 0, 0));
  c.StretchDraw({20, 90, 60, 130}, checker);
  c.Font().height = -16;
  c.Font().color = 0;
  c.Brush().style = TBrushStyle::bsClear;
  c.TextOut(120, 110, "\xC2\xE0\xEB");  // Вал
}

std::string WmfOf(void (*draw)(TCanvas&), int w, int h, const test::TempDir& dir) {
  TMetafile mf;
  mf.SetWidth(w);
  mf.SetHeight(h);
  {
    TMetafileCanvas rec(mf);
    draw(rec);
  }
  const auto path = dir.path() / "drawing.wmf";
  EXPECT_TRUE(mf.SaveWmfToFile(path.string()));
  return test::ReadFileBytes(path);
}

// Of the 10 x 10 cells that `b` inks, the share that `a` inks too, or a cell beside it.
double CellsCovered(const TBitmap& a, const TBitmap& b) {
  const auto inked = [](const TBitmap& p, int cx, int cy) {
    for (int y = cy * 10; y < cy * 10 + 10 && y < p.Height(); ++y)
      for (int x = cx * 10; x < cx * 10 + 10 && x < p.Width(); ++x)
        if (p.Pixel(x, y) != 0xFFFFFF) return true;
    return false;
  };
  int covered = 0, cells = 0;
  for (int cy = 0; cy * 10 < b.Height(); ++cy)
    for (int cx = 0; cx * 10 < b.Width(); ++cx)
      if (inked(b, cx, cy)) {
        ++cells;
        bool near = false;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) near |= cx + dx >= 0 && cy + dy >= 0 && inked(a, cx + dx, cy + dy);
        covered += near;
      }
  return cells ? static_cast<double>(covered) / cells : 0;
}

TEST(WmfPicture, ADrawingComesBackAsDrawnAndAsTheOutsideReaderDrawsIt) {
  test::TempDir dir;
  const std::string wmf = WmfOf(&Draw, 200, 150, dir);
  ASSERT_TRUE(LooksLikeWindowsMetafile(wmf));
  const std::optional<TBitmap> read = WindowsMetafilePicture(wmf);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->Width(), 200) << "96 units to the inch, one unit a pixel";
  ASSERT_EQ(read->Height(), 150);
  TBitmap direct(200, 150);
  Draw(direct.Canvas());
  int differing = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) differing += read->Pixel(x, y) != direct.Pixel(x, y);
  EXPECT_LT(differing, 200 * 150 / 100) << "pixels unlike the drawing made on a bitmap";
  EXPECT_EQ(read->Pixel(11, 40), RGB(255, 0, 0)) << "the rectangle's thick edge";
  EXPECT_EQ(read->Pixel(155, 55), RGB(0, 0, 255)) << "inside the ellipse";
  EXPECT_EQ(read->Pixel(60, 40), 0xFFFFFFu) << "inside the frame, nothing";
  const TColor checker = read->Pixel(22, 92);
  EXPECT_TRUE(checker == 0 || checker == RGB(255, 200, 0)) << std::hex << checker;
  // Smaller when asked: the largest side given, the proportions kept.
  const std::optional<TBitmap> small = WindowsMetafilePicture(wmf, 100);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->Width(), 100);
  EXPECT_EQ(small->Height(), 75);
  EXPECT_EQ(small->Pixel(77, 27), RGB(0, 0, 255));

  std::filesystem::path png = dir.path() / "outside.png";
  if (test::RunOutsideProgram(test::kWmf2Gd, {"--maxwidth=200", "--maxheight=150", "--maxpect", "-t", "png", "-o", png.string(),
                                              (dir.path() / "drawing.wmf").string()}) != 0)
    GTEST_SKIP() << "wmf2gd could not convert the file";
  TBitmap outside;
  ASSERT_TRUE(outside.LoadFromFile(png.string()));
  ASSERT_EQ(outside.Width(), 200);
  // Its raster output leaves out ellipses' fills and texts: what it draws, ours draws there too.
  EXPECT_GT(CellsCovered(*read, outside), 0.95);
  EXPECT_GT(CellsCovered(outside, *read), 0.6) << "the outside reader drew too little to compare";
}

// A metafile as other programs write it, built record by record.
class TWmfBytes {
 public:
  TWmfBytes& Record(std::uint16_t function, std::vector<std::int16_t> params) {
    Put32(static_cast<std::uint32_t>(3 + params.size()));
    Put16(function);
    for (std::int16_t p : params) Put16(static_cast<std::uint16_t>(p));
    return *this;
  }
  TWmfBytes& Raw(const std::string& bytes) {
    records_ += bytes;
    return *this;
  }
  // The standard header alone, no placeable box.
  std::string Bytes() const {
    std::string out;
    const auto put16 = [&out](std::uint16_t v) { out += static_cast<char>(v & 0xFF), out += static_cast<char>(v >> 8); };
    put16(1), put16(9), put16(0x0300);
    const std::uint32_t words = static_cast<std::uint32_t>(9 + records_.size() / 2 + 3);
    put16(words & 0xFFFF), put16(words >> 16), put16(8), put16(0), put16(0), put16(0);
    return out + records_ + std::string("\x03\0\0\0\0\0", 6);
  }
  void Put16(std::uint16_t v) {
    records_ += static_cast<char>(v & 0xFF);
    records_ += static_cast<char>(v >> 8);
  }
  void Put32(std::uint32_t v) {
    Put16(v & 0xFFFF);
    Put16(v >> 16);
  }

 private:
  std::string records_;
};

// A DIB of 8 bits: 2 x 2 of the second colour of its palette, red and green.
std::vector<std::int16_t> DibWords() {
  std::string dib(40, '\0');
  const auto put = [&dib](std::size_t at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) dib[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, 40, 4), put(4, 2, 4), put(8, 2, 4), put(12, 1, 2), put(14, 8, 2), put(32, 2, 4);
  dib += std::string("\0\0\xFF\0" "\0\xFF\0\0", 8);         // red, green (blue, green, red, 0)
  dib += std::string("\1\1\0\0" "\1\1\0\0", 8);             // two rows of green, 4 bytes each
  std::vector<std::int16_t> words;
  for (std::size_t i = 0; i < dib.size(); i += 2)
    words.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(dib[i]) | static_cast<unsigned char>(dib[i + 1]) << 8));
  return words;
}

TEST(WmfPicture, AnotherProgramsMetafileItsWindowUpsideDown) {
  // A window of 1000 x 500 units, y up from its bottom edge.
  TWmfBytes w;
  w.Record(0x020B, {500, 0});       // window origin (y, x)
  w.Record(0x020C, {-500, 1000});   // window extent (y, x): y turned
  w.Record(0x02FC, {0, 0x00FF, 0, 0});  // a solid red brush (style, colour, hatch)
  w.Record(0x012D, {0});
  w.Record(0x02FA, {5, 0, 0, 0, 0});    // a null pen
  w.Record(0x012D, {1});
  w.Record(0x041B, {100, 200, 0, 0});   // a rectangle near the bottom left (bottom, right, top, left)
  std::vector<std::int16_t> blit = {0x0020, 0x00CC, 0 /*usage*/, 2, 2, 0, 0, -100, 100, 500, 900};
  const std::vector<std::int16_t> dib = DibWords();
  blit.insert(blit.end(), dib.begin(), dib.end());
  w.Record(0x0F43, blit);  // the bitmap at the top right, 100 x 100 units
  const std::string bytes = w.Bytes();
  ASSERT_TRUE(LooksLikeWindowsMetafile(bytes));
  const std::optional<TBitmap> p = WindowsMetafilePicture(bytes, 200);
  ASSERT_TRUE(p);
  ASSERT_EQ(p->Width(), 200);
  ASSERT_EQ(p->Height(), 100);
  EXPECT_EQ(p->Pixel(20, 90), RGB(255, 0, 0)) << "the rectangle at the bottom";
  EXPECT_EQ(p->Pixel(20, 10), 0xFFFFFFu) << "nothing at the top";
  EXPECT_EQ(p->Pixel(190, 10), RGB(0, 255, 0)) << "the bitmap at the top right, in its palette's colour";
  EXPECT_EQ(p->Pixel(150, 10), 0xFFFFFFu);
}

TEST(WmfPicture, CutLyingAndForeignBytes) {
  EXPECT_FALSE(LooksLikeWindowsMetafile("BM\x36\0\0\0"));
  EXPECT_FALSE(WindowsMetafilePicture("GIF89a"));
  EXPECT_FALSE(WindowsMetafilePicture(std::string("\xD7\xCD\xC6\x9A\0\0", 6))) << "a placeable box cut short";
  TWmfBytes noWindow;
  noWindow.Record(0x041B, {100, 200, 0, 0});
  EXPECT_FALSE(WindowsMetafilePicture(noWindow.Bytes())) << "no box and no window: no frame";
  // Records that claim more than they hold end the picture; what came before stays.
  TWmfBytes lying;
  lying.Record(0x020C, {100, 100});
  lying.Record(0x02FC, {0, 0x00FF, 0, 0}).Record(0x012D, {0});
  lying.Record(0x041B, {50, 50, 0, 0});
  lying.Record(0x0325, {30000, 1, 1});                   // a polyline of 30000 points in 2 words
  lying.Record(0x0538, {2, 30000, 30000});                // polygons that do not fit
  lying.Record(0x0A32, {10, 10, 30000, 0});               // a text longer than its record
  lying.Record(0x0F43, {0x20, 0xCC, 0, 2, 2, 0, 0, 10, 10, 0, 0, 40, 0});  // a bitmap cut in its header
  lying.Record(0x012D, {-1}).Record(0x01F0, {9999}).Record(0x0127, {-5});   // no such object or saved state
  lying.Raw(std::string("\xFF\xFF\xFF\x7F\x18\x04", 6));  // a record longer than the file
  lying.Record(0x0418, {100, 100, 60, 60});               // never reached
  const std::optional<TBitmap> p = WindowsMetafilePicture(lying.Bytes());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Pixel(25, 25), RGB(255, 0, 0));
  EXPECT_EQ(p->Pixel(80, 80), 0xFFFFFFu) << "the ellipse after the lying record";
}

}  // namespace
}  // namespace kv::platform
