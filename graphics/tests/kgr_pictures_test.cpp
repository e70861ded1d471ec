// SAVEWIND and RESTWIND over the picture-file routines: BMP files of back-buffer rectangles
// and pictures drawn back into GR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "graphics/dog_bitmaps.h"
#include "errors/kgr.h"
#include "graphics/kgr_statements.h"
#include "graphics/tests/kgr_fixture.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using namespace kv::kgr;

// Copies four bytes because the offset need not be aligned for a uint32_t. The bytes are taken in
// the machine's own order, which matches the file on a little-endian machine. The caller makes
// sure that at + 4 stays within the string.
uint32_t Le32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// Width and height of a BMP by its header.
void BmpSize(const std::string& bytes, int32_t& w, int32_t& h) {
  // The 14-byte file header and the 40-byte info header together make 54 bytes, which covers all
  // the offsets read below: file size at 2, width at 18, height at 22. A failed ASSERT leaves just
  // this helper, so w and h keep the caller's zeros and the size checks there fail as well.
  ASSERT_GE(bytes.size(), 54u);
  ASSERT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bytes, 2), bytes.size());
  w = static_cast<int32_t>(Le32(bytes, 18));
  h = static_cast<int32_t>(Le32(bytes, 22));
}

// What ImageMagick reads, "" when it is not installed.
std::string Identify(const std::filesystem::path& file) {
  if (platform::FindProgram("identify").empty()) return "";
  TempDir dir;
  const std::string out = (dir.path() / "identify.txt").string();
  const std::string cmd = "identify -format '%w x %h' '" + file.string() + "' > '" + out + "' 2>/dev/null";
  // Differs from the empty answer on purpose: without the program the caller skips its check, but
  // a file that the program cannot read must fail it.
  if (std::system(cmd.c_str()) != 0) return "failed";
  return ReadFileBytes(out);
}

class KgrPictures : public KgrFixture {
 protected:
  TempDir dir;
  std::string File(const char* name) { return (dir.path() / name).string(); }
};

TEST_F(KgrPictures, SaveWindWritesTheAskedSize) {
  view->PixelFillRect(8, 3, 30, 12, 0x000000FF);
  const std::string file = File("part.bmp");
  ASSERT_EQ((TStatement(code::SAVEWIND) << Word(word::X, 10) << Num(20) << Word(word::Y, 5) << Num(5) << Str(file))
                .Run(),
            0);
  const std::string bytes = ReadFileBytes(file);
  int32_t w = 0, h = 0;
  BmpSize(bytes, w, h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 5);
  const std::string seen = Identify(file);
  if (!seen.empty()) {
    EXPECT_EQ(seen, "20 x 5");
  }
  // Columns 9..28 and rows 4..8: all inside the red fill.
  platform::TBitmap back;
  // Reads the file back through the picture loader, so the pixels are checked as well as the
  // header.
  ASSERT_TRUE(DogLoadPicture(file, back));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(back.Pixel(x, y), platform::TColor{0x000000FF}) << x << "," << y;
}

TEST_F(KgrPictures, SaveWindDefaultsToTheWholeConsole) {
  const std::string file = File("all.bmp");
  ASSERT_EQ((TStatement(code::SAVEWIND) << Str(file)).Run(), 0);
  int32_t w = 0, h = 0;
  BmpSize(ReadFileBytes(file), w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // A size past the console's edge stops at it.
  ASSERT_EQ((TStatement(code::SAVEWIND) << Word(word::X, 791) << Num(50) << Str(file)).Run(), 0);
  BmpSize(ReadFileBytes(file), w, h);
  // X counts from 1, so 791 is pixel column 790. Fifty columns would reach 839, but the console
  // ends at 799, which leaves 10.
  EXPECT_EQ(w, 10);
}

TEST_F(KgrPictures, RectangleErrorsComeInTheirOrder) {
  const std::string file = File("none.bmp");
  // Both statements must judge the rectangle alike. 801 and 601 lie one past the 800 x 600
  // console, and a size of 1 already counts as empty. The last case has a good rectangle, so the
  // missing name is what remains to be reported.
  for (int statement : {code::SAVEWIND, code::RESTWIND}) {
    // Each statement takes its own copies of the name.
    struct Case {
      std::vector<TOperandCell> ops;
      int error;
    } cases[] = {
        {{Word(word::X, 801), Str(file)}, err::kgr::RightLeftOfLeft},
        {{Word(word::Y, 601), Str(file)}, err::kgr::BottomAboveTop},
        {{Word(word::X, 10), Num(1), Str(file)}, err::kgr::EmptyWindow},
        {{Word(word::X, 10), Num(5), Word(word::Y, 5), Num(1), Str(file)}, err::kgr::EmptyWindow},
        {{Word(word::X, 10), Num(5)}, err::kgr::NoFileName},
    };
    for (const Case& c : cases) EXPECT_EQ((TStatement(statement) << c.ops).Run(), c.error) << statement;
  }
  // None of the refused statements may leave a file behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(KgrPictures, RestWindPutsThePictureBackAndCutsItAtTheGivenEdges) {
  // Both corners belong to the fill, so 0 to 9 makes a 10 x 10 square, the same pixels that X 1
  // and Y 1 with size 10 save below.
  view->PixelFillRect(0, 0, 9, 9, 0x0000FF00);
  const std::string file = File("square.bmp");
  ASSERT_EQ((TStatement(code::SAVEWIND) << Word(word::X, 1) << Num(10) << Word(word::Y, 1) << Num(10) << Str(file))
                .Run(),
            0);
  // Wipes the square, so green found from here on must have come from the file.
  view->ClearView();
  const platform::TBitmap& b = view->BackBuffer().Bitmap();
  ASSERT_EQ((TStatement(code::RESTWIND) << Word(word::X, 101) << Word(word::Y, 51) << Str(file)).Run(), 0);
  // X 101 and Y 51 are pixel (100, 50), so the square covers 100 to 109 across and 50 to 59 down.
  EXPECT_EQ(b.Pixel(100, 50), platform::TColor{0x0000FF00});
  EXPECT_EQ(b.Pixel(109, 59), platform::TColor{0x0000FF00});
  EXPECT_NE(b.Pixel(110, 60), platform::TColor{0x0000FF00});
  // Room for 4 x 3 pixels: the rest is cut off, and the viewport comes back afterwards.
  const TPixelRect vp = view->pixelViewport;
  ASSERT_EQ((TStatement(code::RESTWIND) << Word(word::X, 301) << Num(4) << Word(word::Y, 51) << Num(3) << Str(file))
                .Run(),
            0);
  // X 301 with size 4 covers columns 300 to 303, and Y 51 with size 3 covers rows 50 to 52. This
  // is the last pixel inside, and the next two checks step one past each edge.
  EXPECT_EQ(b.Pixel(303, 52), platform::TColor{0x0000FF00});
  EXPECT_NE(b.Pixel(304, 52), platform::TColor{0x0000FF00});
  EXPECT_NE(b.Pixel(303, 53), platform::TColor{0x0000FF00});
  EXPECT_EQ(view->pixelViewport, vp);
}

TEST_F(KgrPictures, MissingPictureDrawsNothingAndIsNoError) {
  ASSERT_EQ((TStatement(code::RESTWIND) << Str(File("nothing.bmp"))).Run(), 0);
  int32_t w = 0, h = 0;
  DogGetBitmapSize(File("nothing.bmp"), w, h);
  // A missing picture is told by -1 in both sizes, which the zeros set above cannot be mistaken
  // for.
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
}

TEST_F(KgrPictures, PicturesAreFoundWithTheJpegExtensionsToo) {
  view->PixelFillRect(0, 0, 5, 3, 0x00FFFFFF);
  const std::string bmp = File("shot.bmp");
  DogSaveBufferRect(bmp, 0, 0, 5, 3, view->BackBuffer());
  // A JPEG under the name with ".JPG" stands in for a missing picture file.
  platform::TBitmap b;
  ASSERT_TRUE(b.LoadFromFile(bmp));
  ASSERT_TRUE(b.SaveToFile(File("photo.JPG")));
  int32_t w = 0, h = 0;
  // There is no photo.bmp in the folder, so the 6 x 4 size can only come from photo.JPG.
  DogGetBitmapSize(File("photo.bmp"), w, h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 4);
}

TEST_F(KgrPictures, SizedDrawStretchesThePictureToTheAskedSize) {
  view->PixelFillRect(0, 0, 5, 3, 0x000000FF);
  const std::string file = File("small.bmp");
  DogSaveBufferRect(file, 0, 0, 5, 3, view->BackBuffer());  // 6 x 4
  view->ClearView();
  const platform::TBitmap& b = view->BackBuffer().Bitmap();
  const platform::TColor back = b.Pixel(300, 300);
  // Doubles the 6 x 4 picture to 12 x 8 at (100, 50), so its last pixel is (111, 57). The checks
  // beyond it look one column and one row further.
  DogDrawBitmapFileSized(file, 100, 50, 12, 8, 0);
  EXPECT_EQ(b.Pixel(100, 50), platform::TColor{0x000000FF});
  EXPECT_EQ(b.Pixel(111, 57), platform::TColor{0x000000FF});
  EXPECT_EQ(b.Pixel(112, 57), back);
  EXPECT_EQ(b.Pixel(111, 58), back);
  // No size, or no picture: nothing drawn.
  DogDrawBitmapFileSized(file, 200, 50, 0, 8, 0);
  DogDrawBitmapFileSized(File("none.bmp"), 200, 50, 12, 8, 0);
  EXPECT_EQ(b.Pixel(200, 50), back);
}

TEST_F(KgrPictures, SavingFailsLoudly) {
  // Saving throws where drawing a missing picture stays silent. Here the folder does not exist,
  // and in the next line the right edge 4 lies left of the left edge 5.
  EXPECT_THROW(DogSaveBufferRect(File("no/such/folder/x.bmp"), 0, 0, 5, 5, view->BackBuffer()), DogFileError);
  EXPECT_THROW(DogSaveBufferRect(File("x.bmp"), 5, 0, 4, 5, view->BackBuffer()), DogFileError);
}

TEST_F(KgrPictures, PixelsOutsideTheBufferComeOutBlack) {
  // The whole buffer is made white, so black in the saved file can only stand for places outside
  // it.
  view->PixelFillRect(0, 0, 799, 599, 0x00FFFFFF);
  const std::string file = File("edge.bmp");
  // Both corners count, so -2 to 1 by -1 to 0 gives 4 x 2 pixels. File column 2 is buffer column 0
  // and file row 1 is buffer row 0, which makes (2, 1) the first pixel inside, while (1, 1) is
  // still one column outside.
  DogSaveBufferRect(file, -2, -1, 1, 0, view->BackBuffer());
  platform::TBitmap b;
  ASSERT_TRUE(DogLoadPicture(file, b));
  ASSERT_EQ(b.Width(), 4);
  ASSERT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixel(0, 0), platform::TColor{0});
  EXPECT_EQ(b.Pixel(1, 1), platform::TColor{0});
  EXPECT_EQ(b.Pixel(2, 1), platform::TColor{0x00FFFFFF});
  EXPECT_EQ(b.Pixel(3, 1), platform::TColor{0x00FFFFFF});
}

}  // namespace
}  // namespace kv::test
