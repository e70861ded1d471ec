// A program run by kvrun opens bases written here, draws their segments with OUTSEGM and
// saves the picture with SAVEWIND: the lines are in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/arc_geometry.h"
#include "graphicsdb/statements/vez_recording.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/store/dog_store.h"
#include "core/real48.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

void WriteText(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += platform::FromUtf8(l) + "\r\n";
  WriteFileBytes(file.string(), text);
}

int CountColour(const platform::TBitmap& b, platform::TColor c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
  return n;
}

TEST(KvrunBase, OldBaseAndOutsegmDrawWhatTheBasesHold) {
  TempDir work;
  // A .dog base with a segment of two red lines across the window.
  DogCreateNewBase(1, (work.path() / "part.dog").string());
  ASSERT_TRUE(Dog.Base[1].Open);
  int32_t part = -1;
  ASSERT_EQ(DogMakeSegm(0, part, "PART"), 0);
  ASSERT_TRUE(DogReadPage(part));
  Dog.Segment = part;
  DogSegmEnd();
  for (const double y : {10.0, 140.0}) {
    TDogCut red{};
    red.Head.Code = kDogCut;
    red.Head.Layer = 1;
    red.Head.Color = 4;
    red.Head.LineType = 1;
    red.X1 = Real48Encode(10);
    red.Y1 = Real48Encode(y);
    red.X2 = Real48Encode(190);
    red.Y2 = Real48Encode(150 - y);
    TDogAddress at{};
    ASSERT_TRUE(DogAppendBytes(reinterpret_cast<const uint8_t*>(&red), sizeof red, at));
  }
  DogCloseBase(1);
  // An XML base whose root segment's program draws three green lines.
  {
    auto base = DogNewXmlBase((work.path() / "prog.sgb").string());
    base->FindSegment(1)->ProgramLines() = {"grcol 2", "FOR II = 0 TO 2 DO cut p[x(10), y(20 + 50 * II)], p[x(190), y(20 + 50 * II)]"};
    base->SaveToFile();
  }
  const auto program = work.path() / "draw.kav";
  WriteText(program, {"SYSTEM KGR", "SYSTEM VEZ", "GRMODE 1", "GRBACK 15", "GRCLS", "WINDOW 0, 0, 200, 150",
                      "OLDBASE \"part.dog\"", "OUTSEGM \"\\PART\"", "SAVEWIND \"dog.bmp\"", "GRCLS",
                      "OLDBASE \"prog.sgb\"", "OUTSEGM \"\\\"", "SAVEWIND \"sgb.bmp\"", "END"});
  // Nothing of the run reaches the user's own folders.
  const std::string home = (work.path() / ".home").string();
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (home + "/documents").c_str(), 1);
  const int64_t pid = platform::StartProcess({KV_KVRUN, program.string()});
  ASSERT_GE(pid, 0);
  EXPECT_EQ(platform::WaitProcess(pid, 50, [] {}), 0);

  platform::TBitmap dog, sgb;
  ASSERT_TRUE(dog.LoadFromFile((work.path() / "dog.bmp").string()));
  EXPECT_GT(CountColour(dog, KgrPaletteColor(4)), 2 * dog.Width() / 2) << "both diagonals";
  ASSERT_TRUE(sgb.LoadFromFile((work.path() / "sgb.bmp").string()));
  EXPECT_GT(CountColour(sgb, KgrPaletteColor(2)), 3 * sgb.Width() * 3 / 4) << "three lines of the program";
  EXPECT_EQ(CountColour(sgb, KgrPaletteColor(4)), 0) << "the first base is gone";
}

}  // namespace
}  // namespace kv::test
