// The display form as the exported run-time API reaches it through the installed console.
#include <gtest/gtest.h>

#include "graphics/console_input.h"
#include "graphics/display_form.h"
#include "graphics/graphics_subsystems.h"
#include "graphics/kt_message_dialog.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"

namespace kv {
namespace {

TEST(DisplayApi, CaptionHandleAndPlaceOfTheFormThroughTheConsole) {
  TConsole* previous = SetConsole(nullptr);
  InstallGraphicsSubsystems();
  TConsole& console = Console();
  console.ApIClose();
  EXPECT_EQ(console.WindowHandle(), nullptr);  // no form yet
  console.SetCaption("ignored");
  EXPECT_EQ(console.Caption(), "");
  DisplayWidth = 320;
  DisplayHeight = 200;
  console.ApIInit();
  TDisp* form = DisplayConsole().Disp();
  ASSERT_NE(form, nullptr);
  console.SetCaption("KAVRO - \xC4\xC5\xCC\xCE");
  EXPECT_EQ(form->Caption(), "KAVRO - \xC4\xC5\xCC\xCE");
  EXPECT_EQ(console.Caption(), form->Caption());
  EXPECT_EQ(console.WindowHandle(), &form->Window());
  console.ApIPlaceWindow(30, 40);
  EXPECT_EQ(console.DispLeft(), 30);
  EXPECT_EQ(console.DispTop(), 40);
  console.FocusDisp();  // a hidden form is left alone; a shown one takes the focus
  // A break ends the waits; the next run starts with none released.
  LineEdit().Finished = false;
  console.ReleaseWaits();
  EXPECT_TRUE(Keyboard().KeyWaiting);
  EXPECT_TRUE(Mouse().Held);
  EXPECT_TRUE(LineEdit().Finished);
  console.ResetWaits();
  EXPECT_FALSE(Keyboard().KeyWaiting);
  EXPECT_FALSE(Mouse().Held);
  console.ApIClose();
  DisplayWidth = DisplayHeight = 0;
  SetConsole(previous);
}

TEST(DisplayApi, OwnMessageDialogOnlyWhereDialogWindowsCanBeShown) {
  TConsole* previous = SetConsole(nullptr);
  TErrorDialog before = SetErrorDialog(nullptr);
  InstallGraphicsSubsystems();
  Console().ApIInit();  // offscreen: the platform's boxes stay
  EXPECT_NE(SetErrorDialog(nullptr), &KtErrorDialog);
  Console().ApIClose();
  platform::SetDialogWindowDriver([](platform::TDialogWindowProbe&) {});
  Console().ApIInit();
  EXPECT_EQ(SetErrorDialog(nullptr), &KtErrorDialog);
  Console().ApIClose();
  platform::SetDialogWindowDriver(nullptr);
  platform::SetMessageBoxDisplay(nullptr);
  SetErrorDialog(before);
  SetConsole(previous);
}

}  // namespace
}  // namespace kv
