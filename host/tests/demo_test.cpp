// The demo of `make run`, end to end without a display: translated, packed into a host
// executable, run offscreen, its picture saved.
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kv {
namespace {

struct TPicture {
  int32_t Width = 0, Height = 0;
  std::string Bytes;
  size_t Offset = 0;
  // 0x00BBGGRR of the pixel, counted from the top left.
  uint32_t Pixel(int x, int y) const {
    const size_t row = (static_cast<size_t>(Width) * 3 + 3) / 4 * 4;
    const size_t at = Offset + static_cast<size_t>(Height - 1 - y) * row + static_cast<size_t>(x) * 3;
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data() + at);
    return p[0] << 16 | p[1] << 8 | p[2];
  }
  // Pixels of the rectangle that are not the white background.
  int Drawn(int x1, int y1, int x2, int y2) const {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += Pixel(x, y) != 0xFFFFFF;
    return n;
  }
};

bool ReadBmp(const std::filesystem::path& file, TPicture& pic) {
  pic.Bytes = test::ReadFileBytes(file);
  if (pic.Bytes.size() < 54 || pic.Bytes.compare(0, 2, "BM") != 0) return false;
  uint32_t offset = 0;
  int16_t bits = 0;
  std::memcpy(&offset, pic.Bytes.data() + 10, 4);
  std::memcpy(&pic.Width, pic.Bytes.data() + 18, 4);
  std::memcpy(&pic.Height, pic.Bytes.data() + 22, 4);
  std::memcpy(&bits, pic.Bytes.data() + 28, 2);
  pic.Offset = offset;
  const size_t row = (static_cast<size_t>(pic.Width) * 3 + 3) / 4 * 4;
  return bits == 24 && pic.Width > 0 && pic.Height > 0 && pic.Bytes.size() >= offset + row * pic.Height;
}

TEST(Demo, RunsOffscreenAndSavesItsDrawing) {
  test::TempDir dir, temporary;
  const std::filesystem::path log = dir / "run.txt";
  const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY TMPDIR=") + temporary.path().string() +
                              " " + KV_RUN_DEMO + " " + KV_BUILD_DIR + " > " + log.string() + " 2>&1";
  const int status = std::system(command.c_str());
  const std::string output = test::ReadFileBytes(log);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // The run's scratch folder went with it.
  EXPECT_TRUE(std::filesystem::is_empty(temporary.path()));
  const std::filesystem::path picture = std::filesystem::path(KV_BUILD_DIR) / "examples" / "demo.bmp";
  EXPECT_NE(output.find("demo: picture saved to " + picture.string()), std::string::npos) << output;
  TPicture pic;
  ASSERT_TRUE(ReadBmp(picture, pic));
  // The program header's size: the host was given none.
  EXPECT_EQ(pic.Width, 800);
  EXPECT_EQ(pic.Height, 600);
  EXPECT_GT(pic.Drawn(60, 140, 500, 540), 2000);  // the plate with its holes
  EXPECT_GT(pic.Drawn(560, 120, 800, 280), 500);  // the box in the 3-D view
  EXPECT_GT(pic.Drawn(0, 0, 800, 60), 300);       // the title
  EXPECT_EQ(pic.Pixel(700, 400), 0xFFFFFFu);      // the sheet stays white elsewhere
  // The plate's left edge is a black line at x = 20 of the 0..200 window.
  EXPECT_EQ(pic.Pixel(80, 220), 0u);
}

}  // namespace
}  // namespace kv
