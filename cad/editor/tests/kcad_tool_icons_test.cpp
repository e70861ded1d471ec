// The user tool buttons' icons: found under the program folder whatever the case of the stored
// path, a strip of three cut into normal, disabled and hot, any other picture made 22 x 22;
// the drawing library ships one for every default button that runs a library function.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_tool_file.h"
#include "cad/editor/kcad_tool_icons.h"
#include "platform/colors.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

struct ToolIcons : ::testing::Test {
  test::TempDir tmp;
  std::string savedProgramDir = KcadFolders().ProgramDir;
  void SetUp() override {
    fs::create_directories(tmp / "DrawLib" / "bmp");
    KcadFolders().ProgramDir = tmp.path().string() + "/";
  }
  void TearDown() override { KcadFolders().ProgramDir = savedProgramDir; }
  // A picture of `width` x `height` whose thirds (of the width) are the three colours, its
  // corner pixel `corner`.
  void Write(const std::string& name, int width, int height, platform::TColor a, platform::TColor b, platform::TColor c,
             platform::TColor corner) {
    platform::TBitmap p;
    p.SetSize(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) p.SetPixel(x, y, x < width / 3 ? a : x < 2 * width / 3 ? b : c);
    p.SetPixel(0, 0, corner);
    ASSERT_TRUE(p.SaveToFile((tmp / "DrawLib" / "bmp" / name).string()));
  }
};

TEST_F(ToolIcons, AStripOfThreeGivesTheNormalDisabledAndHotImages) {
  const platform::TColor red = platform::RGB(200, 0, 0), grey = platform::RGB(128, 128, 128),
                         blue = platform::RGB(0, 0, 200), mask = platform::RGB(255, 0, 255);
  Write("strip.bmp", 66, 22, red, grey, blue, mask);
  TKcadToolIcon icon;
  ASSERT_TRUE(KcadLoadToolIcon("DrawLIB\\BMP\\Strip.bmp", icon));
  EXPECT_EQ(icon.Mask, mask);
  for (const platform::TBitmap* b : {&icon.Normal, &icon.Disabled, &icon.Hot}) {
    EXPECT_EQ(b->Width(), 22);
    EXPECT_EQ(b->Height(), 22);
  }
  EXPECT_EQ(icon.Normal.Pixel(21, 21), red);
  EXPECT_EQ(icon.Disabled.Pixel(10, 10), grey);
  EXPECT_EQ(icon.Hot.Pixel(21, 21), blue);
}

TEST_F(ToolIcons, AnyOtherPictureIsScaledIntoAllThree) {
  const platform::TColor green = platform::RGB(0, 150, 0);
  Write("big.bmp", 44, 44, green, green, green, platform::RGB(255, 255, 255));
  TKcadToolIcon icon;
  ASSERT_TRUE(KcadLoadToolIcon("DrawLIB\\bmp\\big.bmp", icon));
  EXPECT_EQ(icon.Normal.Width(), 22);
  EXPECT_EQ(icon.Normal.Pixel(21, 21), green);
  EXPECT_EQ(icon.Hot.Pixel(5, 5), green);
  EXPECT_EQ(icon.Normal.Pixel(0, 0), platform::RGB(255, 255, 255)) << "the corner keeps the mask colour";
}

TEST_F(ToolIcons, AMissingOrBrokenFileLoadsNothing) {
  kv::test::WriteFileBytes(tmp / "DrawLib" / "bmp" / "broken.bmp", "BM not a picture");
  TKcadToolIcon icon;
  EXPECT_FALSE(KcadLoadToolIcon("DrawLIB\\bmp\\none.bmp", icon));
  EXPECT_FALSE(KcadLoadToolIcon("DrawLIB\\bmp\\broken.bmp", icon));
  EXPECT_FALSE(KcadLoadToolIcon("", icon));
  EXPECT_FALSE(KcadLoadToolIcon("{no such alias}\\x.bmp", icon));
}

TEST(ToolIconsShipped, EveryDefaultLibraryButtonHasItsIcon) {
  test::TempDir tmp;
  const std::string saved = KcadFolders().ProgramDir;
  KcadFolders().ProgramDir = std::string(KV_BUILD_DIR) + "/bin/";
  for (const tUserPanels& p : KcadReadToolFile(tmp / "kcad33tool.ini"))
    for (const tFuncBtn& b : p.buttons) {
      if (b.icon.front() == '{') continue;  // a model library's own picture
      TKcadToolIcon icon;
      EXPECT_TRUE(KcadLoadToolIcon(b.icon, icon)) << b.icon;
    }
  KcadFolders().ProgramDir = saved;
}

}  // namespace
}  // namespace kv::cad
