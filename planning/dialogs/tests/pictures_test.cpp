// The dialogs' pictures against their goldens, and the sketch read from a zip archive in memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "planning/dialogs/sketch.h"
#include "planning/dialogs/tests/dialog_scenes.h"
#include "platform/metafile_canvas.h"
#include "platform/zip_archive.h"
#include "tests/support/temp_dir.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

// Dialog scenes are shown and compared with stored images, and SketchPicture is run on sketch
// bytes held in memory. A table row pairs a golden's name with a factory, so a window is built
// only when its turn comes. SketchPicture takes the bytes and a flag telling whether they are
// zipped, and returns an optional picture that must be tested before it is read.
TEST(DialogPictures, MatchTheirGoldens) {
  const struct {
    const char* Golden;
    std::function<std::unique_ptr<TModalWindow>()> Make;
  } scenes[] = {
      {"planning_dialogs_typical_process.png", test::TypicalProcessScene},
      {"planning_dialogs_typical_parameters.png", test::TypicalParametersScene},
      {"planning_dialogs_send_message.png", test::SendMessageScene},
      {"planning_dialogs_select_user.png", test::SelectUserScene},
      {"planning_dialogs_select_object.png", test::SelectObjectScene},
      {"planning_dialogs_workplace.png", test::WorkplaceScene},
      {"planning_dialogs_drop_status.png", test::DropStatusScene},
      {"planning_dialogs_sketch.png", test::SketchScene},
  };
  for (const auto& s : scenes) {
    auto w = s.Make();
    w->Form().Show();
    // A mismatch does not stop the loop, so the later scenes are still compared.
    EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), s.Golden)) << s.Golden;
  }
}

// The flag is not corrected from the content: the same archive gives a picture with true and
// nothing with false.
TEST(Sketch, TheFirstEntryOfAZippedBlobAndNothingFromBadBytes) {
  const auto zipped = SketchPicture(test::ZippedSketch(), true);
  ASSERT_TRUE(zipped.has_value());
  EXPECT_EQ(zipped->Width(), 160);
  EXPECT_EQ(zipped->Height(), 100);
  EXPECT_FALSE(SketchPicture(test::ZippedSketch(), false).has_value()) << "an archive is no picture";
  EXPECT_FALSE(SketchPicture("\x01\x02", true).has_value());
  EXPECT_FALSE(SketchPicture("", false).has_value());
}

// A sketch kept as a Windows metafile shows as the bitmaps do, plain or zipped.
TEST(Sketch, AWindowsMetafileShowsAsABitmapDoes) {
  kv::test::TempDir dir;
  platform::TMetafile mf;
  mf.SetWidth(160);
  mf.SetHeight(100);
  {
    // The inner block ends the canvas's life before the metafile is saved.
    platform::TMetafileCanvas c(mf);
    c.Pen() = {0x000000, 2, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
    c.Brush() = {0xE0C090, platform::TBrushStyle::bsSolid};
    // The fill spans x 70 to 150 and y 25 to 75, so (110, 50) is its centre, clear of the pen's
    // outline, while (30, 50) lies to its left on white ground.
    c.Rectangle(70, 25, 150, 75);
  }
  ASSERT_TRUE(mf.SaveWmfToFile((dir.path() / "shaft.wmf").string()));
  const std::string wmf = kv::test::ReadFileBytes(dir.path() / "shaft.wmf");
  for (const bool zipped : {false, true}) {
    const auto picture = SketchPicture(zipped ? *platform::ZipOneEntry("shaft.wmf", wmf) : wmf, zipped);
    ASSERT_TRUE(picture.has_value()) << zipped;
    EXPECT_EQ(picture->Width(), 160);
    EXPECT_EQ(picture->Height(), 100);
    EXPECT_EQ(picture->Pixel(110, 50), 0xE0C090u) << "inside the rectangle";
    EXPECT_EQ(picture->Pixel(30, 50), 0xFFFFFFu);
  }
  EXPECT_FALSE(SketchPicture(wmf.substr(0, 30), false).has_value()) << "a metafile cut in its header";
}

}  // namespace
}  // namespace kv::planning
