// The console's pictures against kept golden images.
#include <gtest/gtest.h>

#include "platform/edit_control.h"
#include "platform/form.h"
#include "platform/virtual_keys.h"
#include "shell/console/console_output.h"
#include "shell/console/line_edit.h"
#include "shell/console/console_waits.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

// Draws the console in three states and compares each picture with a kept PNG: the text panel's
// surface, the view's back buffer after a text save is put on the graphic screen, and the whole
// form during a line edit. Fill gives all three the same starting text. The last picture has to be
// caught while ApIReadLine is still running, so the input responder takes it from inside that
// call.
class ConsoleGolden : public ConsoleTest {
 protected:
  // A screen of text in several colours.
  void Fill() {
    ApIWriteAt(" KAVRO 3 ", 36, 1, 0x1E);
    // Background n meets text colour 15 - n, so the sixteen rows use every colour in both roles:
    // row 3 gives 0x0F, row 18 gives 0xF0.
    for (int row = 3; row <= 18; ++row)
      ApIWriteAt("Attribute " + std::to_string(row - 3) + ": \xc0\xc1\xc2 abc 123", 4, row,
                 static_cast<std::uint8_t>((row - 3) << 4 | (15 - (row - 3))));
    panel().GotoXY(1, 20);
    ApIWriteLn("\xd1\xf2\xf0\xee\xea\xe0 1");
    ApIWriteLn("Line 2");
  }
};

TEST_F(ConsoleGolden, TextScreen) {
  Fill();
  panel().Update();
  EXPECT_TRUE(MatchesGolden(panel().Surface(), "console_text.png"));
}

TEST_F(ConsoleGolden, GraphicScreenAfterATextSaveIsRestored) {
  Fill();
  std::unique_ptr<TApIScreenSave> save;
  ApISaveScreenRect(save, 3, 2, 17, 30);
  ApISetScreenMode(1);
  view().SetPenColorIndex(10);
  view().PixelLine(0, 479, 639, 0);
  view().PixelLine(0, 0, 639, 479);
  ApIRestoreScreenRect(save, true);
  EXPECT_TRUE(MatchesGolden(view().BackBuffer().Bitmap(), "console_graphic_restore.png"));
}

TEST_F(ConsoleGolden, ALineEditInProgress) {
  platform::SetCaretBlinking(false);
  Fill();
  panel().Update();
  platform::TBitmap shot;
  std::vector<platform::TInputEvent> keys;
  platform::ParseInputScript("Edit me", keys);
  std::size_t next = 0;
  // Being asked again after the last key means the whole text has been handled, so that is the
  // moment for the picture. Enter then ends the edit, as it is in the exit set.
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    if (next < keys.size()) return keys[next++];
    if (shot.Empty()) shot = disp().Form().Picture();
    return platform::TInputEvent{platform::TInputEvent::ieKey, platform::VK_RETURN, 0, '\r'};
  });
  std::string text;
  TConsoleExitKeys exit;
  exit.set(platform::VK_RETURN);
  ApIReadLine(text, 10, 24, 30, 15, 1, exit, nullptr, nullptr);
  platform::SetInputResponder(nullptr);
  platform::SetCaretBlinking(true);
  EXPECT_EQ(text, "Edit me");
  EXPECT_TRUE(MatchesGolden(shot, "console_line_edit.png"));
}

}  // namespace
}  // namespace kv::test
