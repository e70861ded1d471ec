// A user prints from the command line: `kavrocad base=FILE.dog print` with "{Press вывод}" in
// the script and the PDF's name as the answer of the save dialog; poppler reads the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/peer_drawing.h"
#include "cad/views/tests/plate_drawing.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/command_output.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

int RunProgram(const std::vector<std::string>& argv) {
  const int64_t pid = platform::StartProcess(argv);
  return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
}

// Prints `dog` into `pdf` as a user does; the exit code.
int PrintFromCommandLine(const fs::path& dog, const fs::path& pdf, const fs::path& picture) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_KEYS", "{Press вывод}", 1);
  setenv("KV_ANSWERS", pdf.c_str(), 1);
  setenv("KV_WINDOW_PICTURE", picture.c_str(), 1);
  const int rc = RunProgram({KV_KAVROCAD, "base=" + dog.string(), "print"});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  unsetenv("KV_WINDOW_PICTURE");
  return rc;
}

int Pages(const fs::path& pdf) {
  int code = -1;
  const std::string info = kv::test::CommandOutput(std::string(PDFINFO) + " '" + pdf.string() + "'", code);
  if (code != 0) return -1;
  const size_t at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

platform::TBitmap Render(const fs::path& pdf, int dpi) {
  int code = -1;
  const fs::path prefix = pdf.parent_path() / "page";
  kv::test::CommandOutput(std::string(PDFTOPPM) + " -r " + std::to_string(dpi) + " -aa no -aaVector no -png -singlefile '" +
                              pdf.string() + "' '" + prefix.string() + "'",
                          code);
  platform::TBitmap b;
  b.LoadFromFile(prefix.string() + ".png");
  return b;
}

int Dark(const platform::TBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += (b.Pixel(x, y) & 0xFF) < 128;
  return n;
}

// A small drawing's page as poppler renders it, against its golden picture.
TEST(PrintFromTheCommandLine, APlateIsPrintedOnOnePage) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const fs::path dog = tmp / "plate.dog";
  ASSERT_EQ(kv::test::DrawPlate(dog), 0);
  const fs::path pdf = tmp / "plate.pdf";
  EXPECT_EQ(PrintFromCommandLine(dog, pdf, tmp / "window.png"), 0);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(Pages(pdf), 1);
  const platform::TBitmap page = Render(pdf, 20);  // A4 at 20 dpi: 166 x 234
  EXPECT_GT(Dark(page), 100);
  EXPECT_TRUE(kv::test::MatchesGolden(page, "kcad_print_page.png"));
}

// A program that drew into a segment of its own: the base's root draws nothing, the page shows
// the segment's drawing.
TEST(PrintFromTheCommandLine, ADrawingInASegmentOfItsOwnIsPrinted) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const fs::path dog = tmp / "segment.dog";
  const fs::path program = tmp / "segment.kav";
  kv::test::WriteFileBytes(program, "SYSTEM KGR\nSYSTEM GPS\nSYSTEM VEZ\nNEWBASE \"" + dog.string() +
                                        "\"\nMKSEGM \"A\"\n"
                                        "cut p[x(0), y(0)], p[x(100), y(0)]\n"
                                        "cut p[x(100), y(0)], p[x(100), y(60)]\n"
                                        "crk p[x(50), y(30)], 20\nEND\n");
  ASSERT_EQ(RunProgram({KV_KVRUN, program.string()}), 0);
  const fs::path pdf = tmp / "segment.pdf";
  EXPECT_EQ(PrintFromCommandLine(dog, pdf, tmp / "window.png"), 0);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(Pages(pdf), 1);
  const platform::TBitmap page = Render(pdf, 20);
  EXPECT_GT(Dark(page), 100) << "a blank page";
}

TEST(PrintFromTheCommandLine, ThePeersDrawingOfAHundredThousandElements) {
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  const fs::path dog = tmp / "FIX.dog";
  bench::MakePeerDrawing(dog.string(), 100000);
  DogCloseBase(1);
  const fs::path pdf = tmp / "fix.pdf";
  EXPECT_EQ(PrintFromCommandLine(dog, pdf, tmp / "window.png"), 0);
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(Pages(pdf), 1);
  // 10000 x 30.25 units fitted across the printable width: a strip 0.6 mm high, ink from the
  // left margin to the right one.
  const platform::TBitmap page = Render(pdf, 30);
  int top = page.Height(), bottom = -1, left = page.Width(), right = -1;
  for (int y = 0; y < page.Height(); ++y)
    for (int x = 0; x < page.Width(); ++x)
      if ((page.Pixel(x, y) & 0xFF) < 128)
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(bottom, 0) << "nothing printed";
  EXPECT_LE(bottom - top, 3);
  EXPECT_LE(left, 8);
  EXPECT_GE(right, page.Width() - 9);
}

}  // namespace
}  // namespace kv::cad
