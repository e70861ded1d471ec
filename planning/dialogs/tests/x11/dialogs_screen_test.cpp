// The dialogs on a real display: a child run of this test shows each dialog of a golden picture
// on an X server of the test's own (Xvfb), and the screen must show that picture. Skipped where
// no X server can be made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "planning/dialogs/tests/dialog_scenes.h"
#include "platform/application.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::planning {
namespace {

struct TScene {
  const char* Name;
  const char* Golden;
  std::function<std::unique_ptr<TModalWindow>()> Make;
};

const TScene kScenes[] = {
    {"condition", "planning_dialogs_condition_editor.png", test::ConditionEditorScene},
    {"inspector", "planning_dialogs_message_inspector.png", test::MessageInspectorScene},
    {"state", "planning_dialogs_state_change.png", test::StateChangeWarningScene},
    {"find", "planning_dialogs_find.png", test::FindScene},
    {"login", "planning_dialogs_login.png", test::LoginScene},
    {"typical_process", "planning_dialogs_typical_process.png", test::TypicalProcessScene},
    {"typical_parameters", "planning_dialogs_typical_parameters.png", test::TypicalParametersScene},
    {"send", "planning_dialogs_send_message.png", test::SendMessageScene},
    {"select_user", "planning_dialogs_select_user.png", test::SelectUserScene},
    {"select_object", "planning_dialogs_select_object.png", test::SelectObjectScene},
    {"workplace", "planning_dialogs_workplace.png", test::WorkplaceScene},
    {"drop_status", "planning_dialogs_drop_status.png", test::DropStatusScene},
    {"sketch", "planning_dialogs_sketch.png", test::SketchScene},
};

TEST(PlanningDialogsOnTheScreen, ShowAsDrawnOffscreen) {
  if (const char* child = std::getenv("KV_PLANNING_DIALOG_CHILD")) {
    for (const TScene& s : kScenes)
      if (std::string(child) == s.Name) {
        static std::unique_ptr<TModalWindow> window = s.Make();
        window->Form().Show();
        // No focus frame or caret, as offscreen: once the window system made it active.
        for (int i = 0; i < 50; ++i) {
          platform::ProcessMessages();
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        window->Form().ClearActiveControl();
        kv::test::ServeUntilEnded();
      }
    std::_Exit(1);
  }
  kv::test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  for (const TScene& s : kScenes) {
    platform::TBitmap golden;
    ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + s.Golden));
    EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                             "PlanningDialogsOnTheScreen.ShowAsDrawnOffscreen",
                                             std::string("KV_PLANNING_DIALOG_CHILD=") + s.Name, golden))
        << "the screen never showed the dialog " << s.Name;
  }
}

}  // namespace
}  // namespace kv::planning
