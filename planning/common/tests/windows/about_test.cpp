// The about window: a picture found by its name or in the current folder, framed without a
// border, texts drawn onto it, the designed size without a picture, and a program showing it
// modally with the picture saved as the run's script leaves it.
#include <gtest/gtest.h>

#include <filesystem>

#include "planning/common/about_window.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "planning/common/tests/windows/program_run.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

// Fills the whole bitmap with one flat colour, so a test can tell the window's own frame and texts
// from the picture under them. ASSERT_TRUE needs the void return type, and when the save fails it
// leaves just this helper: the calling test goes on without the file.
void WritePicture(const fs::path& file, int w, int h, platform::TColor colour) {
  platform::TBitmap b(w, h);
  b.Canvas().Brush() = {colour, platform::TBrushStyle::bsSolid};
  b.Canvas().FillRect({0, 0, w, h});
  ASSERT_TRUE(b.SaveToFile(file.string()));
}

TEST(AboutWindow, ThePictureItsFrameAndItsTexts) {
  kv::test::TempDir dir;
  // The current folder belongs to the whole process, so it is remembered here and put back as the
  // last step.
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  fs::create_directory("pics");
  WritePicture(dir / "pics" / "splash.bmp", 200, 100, 0x00FFFF);
  {
    TfrmAbout w;
    w.Init("none", "nowhere.bmp", 2);
    EXPECT_TRUE(w.Image().Empty());
    w.ShowAbout();  // modal: ends at once with nobody to answer
    EXPECT_EQ(w.Form().Width(), TfrmAbout::kWidth) << "no picture keeps the designed size";
    EXPECT_EQ(w.Form().Height(), TfrmAbout::kHeight);
  }
  {
    TfrmAbout w;
    // The current folder is pics just while Init runs. The picture is checked and shown after the
    // folder has moved back, so the window must have loaded it by then.
    fs::current_path(dir / "pics");
    w.Init("Splash", "splash.bmp", 0);  // relative, in the current folder
    fs::current_path(dir.path());
    ASSERT_FALSE(w.Image().Empty());
    EXPECT_EQ(w.Form().Caption(), "Splash");
    EXPECT_EQ(w.Image().Pixel(0, 0), platform::ColorToRGB(platform::clBtnShadow)) << "the frame of style 0";
    // The last pixel of the 200 by 100 picture, the corner opposite (0, 0). With (1, 1) already in
    // the picture's colour, the frame is one pixel wide.
    EXPECT_EQ(w.Image().Pixel(199, 99), platform::ColorToRGB(platform::clBtnShadow));
    EXPECT_EQ(w.Image().Pixel(1, 1), 0x00FFFFu);
    w.ShowAbout();
    EXPECT_EQ(w.Form().Width(), 200) << "the window takes the picture's size";
    EXPECT_TRUE(w.Form().Visible()) << "style 0 shows without waiting";
    w.CloseAbout();
    EXPECT_FALSE(w.Form().Visible());
    w.ShowAbout();
    TAboutImage& image = w.ImageControl();
    // The window was closed and shown again just before, so the presses also check that it can be
    // reopened. Two presses at the same point, one straight after the other, make the double
    // click.
    image.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 5, 5);
    EXPECT_TRUE(w.Form().Visible()) << "one click leaves it";
    image.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 5, 5);
    EXPECT_FALSE(w.Form().Visible()) << "a double click on the picture closes it";
  }
  {
    TfrmAbout w;
    // No Init came before: the text itself has to bring the blank picture into being.
    w.TextOut(10, 10, "A", 0x0000FF, true, 20);
    ASSERT_EQ(w.Image().Width(), TfrmAbout::kWidth) << "a blank picture of the image's size";
    int red = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 60; ++x) red += w.Image().Pixel(x, y) == 0x0000FFu;
    EXPECT_GT(red, 20) << "the letter is drawn in the colour";
  }
  fs::current_path(before);
}

TEST(AboutWindow, LooksAsDesignedWithItsTexts) {
  EXPECT_TRUE(kv::test::MatchesGolden(test::AboutScene()->Picture(), "planning_windows_about.png"));
}

TEST(AboutProgram, AFramedAboutWindowWaitsUntilItIsClosed) {
  test::TProgramRun run;
  WritePicture(run.Dir() / "logo.bmp", 240, 120, 0x804000);
  // The colour is passed as a decimal: 65535 is 0x00FFFF, the value counted in the saved picture.
  // The logo's 0x804000 differs from it, so matching pixels come from the text, drawn at 12, 40
  // and scanned from 10 to 149 across and 30 to 69 down.
  const std::string program = R"(CC : INTEGER
BB : INTEGER
SZ : INTEGER
XX : INTEGER
YY : INTEGER
ST : INTEGER
CC = 65535
BB = 1
SZ = 14
XX = 12
YY = 40
ST = 3
RUNDLL "KavCommon.dll":CreateAbout()
RUNDLL "KavCommon.dll":InitAbout("О программе", "logo.bmp", ST)
RUNDLL "KavCommon.dll":TextOutAbout(XX, YY, "КАВРО ТП 3", CC, BB, SZ)
RUNDLL "KavCommon.dll":ShowAbout()
PRINT "closed"
RUNDLL "KavCommon.dll":DestroyAbout()
RUNDLL "KavCommon.dll":ShowAbout()
PRINT "nothing after destroy"
END
)";
  // "closed" is printed after ShowAbout has returned. The second ShowAbout comes after
  // DestroyAbout and must return without holding the program up, or the last line would be
  // missing.
  EXPECT_EQ(run.Run(program, "KV_KEYS='{Click 5 5}' KV_WINDOW_PICTURE=about.png"), "closed\nnothing after destroy\n")
      << run.Errors();
  platform::TBitmap shown;
  ASSERT_TRUE(shown.LoadFromFile((run.Dir() / "about.png").string()));
  EXPECT_EQ(shown.Width(), 240);
  EXPECT_EQ(shown.Height(), 120);
  int yellow = 0;
  for (int y = 30; y < 70; ++y)
    for (int x = 10; x < 150; ++x) yellow += shown.Pixel(x, y) == 0x00FFFFu;
  EXPECT_GT(yellow, 50) << "the text drawn onto the picture";
}

}  // namespace
}  // namespace kv::planning
