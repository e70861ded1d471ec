// The dialogs' pictures against their goldens, and the sketch read from a zip archive in memory.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "planning/dialogs/sketch.h"
#include "planning/dialogs/tests/dialog_scenes.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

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
    EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), s.Golden)) << s.Golden;
  }
}

TEST(Sketch, TheFirstEntryOfAZippedBlobAndNothingFromBadBytes) {
  const auto zipped = SketchPicture(test::ZippedSketch(), true);
  ASSERT_TRUE(zipped.has_value());
  EXPECT_EQ(zipped->Width(), 160);
  EXPECT_EQ(zipped->Height(), 100);
  EXPECT_FALSE(SketchPicture(test::ZippedSketch(), false).has_value()) << "an archive is no picture";
  EXPECT_FALSE(SketchPicture("\x01\x02", true).has_value());
  EXPECT_FALSE(SketchPicture("", false).has_value());
}

}  // namespace
}  // namespace kv::planning
