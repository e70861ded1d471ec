// The find dialog, the normal sizes and the special symbols on an X server of the test's own:
// shown by a child run of this test, each stands on the screen as its offscreen golden picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cad/views/tests/inspector/find_scene.h"
#include "cad/views/tests/inspector/sizes_scene.h"
#include "cad/views/tests/inspector/variation_scene.h"
#include "platform/bitmap.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

TEST(FindOnTheScreen, TheFindDialogIsShown) {
  // The parent starts this same test again with the variable set, and the child turns off here
  // before it could start a server of its own. No return follows ServeUntilEnded, so the branch
  // relies on that call not coming back.
  if (std::getenv("KV_FIND_CHILD")) {
    cad::TfindFrm form;
    cad::test::ShowFindScene(form);
    test::ServeUntilEnded();
  }
  // The server is a local of the parent's run, so it stays up until the child's screen has been
  // compared.
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  // A golden that does not load ends the test here, since the part to look for is cut by its size.
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_find.png"));
  // Below the search field, which the window system frames as it has the focus.
  const platform::TBitmap options = test::PicturePart(golden, 0, 36, golden.Width(), golden.Height() - 36);
  // The name given must be this test's own suite and name, and the variable the one read at its
  // top. If either is changed alone, the child does not reach its branch and the dialog is not
  // shown.
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM, "FindOnTheScreen.TheFindDialogIsShown",
                                       "KV_FIND_CHILD=1", options));
}

TEST(FindOnTheScreen, TheReplaceDialogIsShown) {
  if (std::getenv("KV_REPLACE_CHILD")) {
    cad::TreplaceFrm form;
    cad::test::ShowReplaceScene(form);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_replace.png"));
  // The top 64 rows are left out, against 36 in the find dialog. The same number comes off the
  // height, so the part ends at the picture's lower edge.
  const platform::TBitmap options = test::PicturePart(golden, 0, 64, golden.Width(), golden.Height() - 64);
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM, "FindOnTheScreen.TheReplaceDialogIsShown",
                                       "KV_REPLACE_CHILD=1", options));
}

TEST(VariationOnTheScreen, TheStripShowsTheButtonDown) {
  if (std::getenv("KV_VARIATION_CHILD")) {
    // Making the scene is all it takes to show the strip, and the object has to live as long as
    // the child serves the screen.
    cad::test::TVariationScene scene;
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_variation.png"));
  // The buttons, which the strip paints itself.
  const platform::TBitmap buttons = test::PicturePart(golden, 0, 0, 5 * cad::TKigiVariationBar::kButton + 4, 24);
  // The part looked for is five button widths plus 4 pixels wide and 24 high, from the upper left
  // corner. Its width follows kButton, so a change of that constant also changes how much of the
  // golden is compared.
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM, "VariationOnTheScreen.TheStripShowsTheButtonDown",
                                       "KV_VARIATION_CHILD=1", buttons));
}

TEST(FindOnTheScreen, TheReplaceQuestionIsShown) {
  if (std::getenv("KV_CONFIRM_CHILD")) {
    // The question's text is given when the box is made, from the scene's own helper, so it has to
    // agree with the text in the golden picture.
    cad::TReplaceConfirmBox box(cad::test::ConfirmSceneText());
    cad::test::ShowConfirmScene(box);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_replace_confirm.png"));
  // The golden is looked for whole here, with no part cut away.
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM, "FindOnTheScreen.TheReplaceQuestionIsShown",
                                       "KV_CONFIRM_CHILD=1", golden));
}

TEST(NormalSizesOnTheScreen, TheSeriesOfTheChosenIntervalAreShown) {
  if (std::getenv("KV_SIZES_CHILD")) {
    // Declared ahead of the form, so the folder the alias was made with outlasts it.
    test::TempDir dir;
    // The alias is set up before the form exists. On failure the child ends at once with code 3
    // instead of showing the form or running on into the parent's part.
    if (!cad::test::UseGostAlias(dir.path(), std::string(KV_LIBRARY_DIR) + "/")) std::_Exit(3);
    cad::TnormLSizeSetForm form;
    cad::test::ShowSizesScene(form);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_normal_sizes.png"));
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM,
                                       "NormalSizesOnTheScreen.TheSeriesOfTheChosenIntervalAreShown",
                                       "KV_SIZES_CHILD=1", golden));
}

TEST(SymbolsOnTheScreen, TheGlyphsOfThePaletteAreShown) {
  if (std::getenv("KV_SYMBOLS_CHILD")) {
    // The form is made only in the child; the parent handles nothing but pictures.
    cad::TFSelSpecSymNew form;
    cad::test::ShowSymbolsScene(form);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_symbols.png"));
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM, "SymbolsOnTheScreen.TheGlyphsOfThePaletteAreShown",
                                       "KV_SYMBOLS_CHILD=1", golden));
}

}  // namespace
}  // namespace kv
