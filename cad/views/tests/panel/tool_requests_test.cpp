// Tool runs inside the click in a standalone editor of this process, with a run-time of the
// test's own: where a relative library is taken from, and what is asked for during a run (an
// undo, a model tool) taking effect only after the run returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_tool_file.h"
#include "cad/editor/kcad_undo.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "core/long_string.h"
#include "platform/paths.h"
#include "platform/scripted_input.h"
#include "platform/timer.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> gModules;
std::function<void()> gDuringRun;
int gBreaks = 0;

std::vector<std::string> gNames;
std::function<void()> gEachRun;
int gDepth = 0, gDeepest = 0;

void FakeExecute(PLongStr name, PLongStr module, PLongStr, int32_t, int32_t) {
  gModules.emplace_back(LongStrView(module));
  gNames.emplace_back(LongStrView(name));
  gDeepest = std::max(gDeepest, ++gDepth);
  if (gDuringRun) std::exchange(gDuringRun, nullptr)();
  if (gEachRun) gEachRun();
  --gDepth;
}
void FakeBreak() { ++gBreaks; }

struct ToolRequests : ViewPanelRun {
  fs::path program, current;
  std::string savedFolder;
  void SetUp() override {
    ViewPanelRun::SetUp();
    gModules.clear();
    gNames.clear();
    gBreaks = gDepth = gDeepest = 0;
    program = tmp / "prog";
    current = tmp / "cur";
    fs::create_directories(program);
    fs::create_directories(current);
    KcadFolders().ProgramDir = program.string() + "/";
    KcadRuntimeTable().ExecuteKVL = FakeExecute;
    KcadRuntimeTable().KV_BreakQEL = FakeBreak;
    tUserPanels panel;
    panel.name = "T";
    panel.tag = 10000;
    panel.buttons = {{"", "TOOLS.KVL", "F", "Tool", 10001},
                     {"", "plate.s", "", "Model", 10002},
                     {"", "TOOLS.KVL", "G", "Other", 10003}};
    e->Panels = {panel};
    e->Main->BuildUserToolBars(e->Panels);
    savedFolder = fs::current_path().string();
    fs::current_path(current);
  }
  void TearDown() override {
    fs::current_path(savedFolder);
    gDuringRun = nullptr;
    gEachRun = nullptr;
    platform::SetInputResponder({});
    ViewPanelRun::TearDown();
  }
};

TEST_F(ToolRequests, ARelativeLibraryComesFromTheProgramFolderOnly) {
  kv::test::WriteFileBytes(current / "TOOLS.KVL", "x");
  p->SB_SelectModeClick(10001);
  EXPECT_TRUE(gModules.empty());  // only the current folder has it: not found
  kv::test::WriteFileBytes(program / "TOOLS.KVL", "x");
  p->SB_SelectModeClick(10001);
  ASSERT_EQ(gModules.size(), 1u);
  EXPECT_EQ(fs::path(platform::NativePath(gModules[0])).lexically_normal(), (program / "TOOLS").lexically_normal());
  // The run's current folder is put back.
  EXPECT_EQ(fs::current_path(), current);
}

TEST_F(ToolRequests, AnUndoAndAModelToolAskedForDuringARunComeAfterIt) {
  kv::test::WriteFileBytes(program / "TOOLS.KVL", "x");
  ASSERT_NE(KcadUndo(), nullptr);  // the standalone editor keeps an undo store
  int undos = 0;
  KcadDebuggerState().TB_UndoClick = [&undos] { ++undos; };
  std::vector<std::string> models;
  KcadModelLibrary().SelectModelFile = [&models](const std::string& file) {
    models.push_back(file);
    return false;
  };
  gDuringRun = [&] {
    p->UndoStepClick(true);
    p->SB_SelectModeClick(10002);
    // Nothing happens while the run goes on: each asked the run to break.
    EXPECT_EQ(undos, 0);
    EXPECT_TRUE(models.empty());
    EXPECT_EQ(gBreaks, 2);
  };
  p->SB_SelectModeClick(10001);
  EXPECT_EQ(gModules.size(), 1u);  // never two nested runs
  EXPECT_EQ(models.size(), 1u);
  if (!models.empty()) {
    EXPECT_EQ(fs::path(models[0]).filename(), "plate.s");
  }
  EXPECT_EQ(undos, 1);
  EXPECT_FALSE(KcadDebuggerState().UndoRequest);
  KcadDebuggerState() = {};
}

// A tool that asks for nothing, held down with a person at the screen: it runs again and
// again, and between two runs the window's messages are handled, so a press that comes as a
// window message (here a timer's) reaches the editor.
struct HeldTool : ToolRequests {
  TKtToolBar* bar = nullptr;
  int presses = 0;
  void SetUp() override {
    ToolRequests::SetUp();
    kv::test::WriteFileBytes(program / "TOOLS.KVL", "x");
    // Somebody may still press something: the repetition is not cut short as in a batch run.
    platform::SetInputResponder([] { return std::optional<platform::TInputEvent>(); });
    ASSERT_FALSE(e->Main->UserBars.empty());
    bar = &e->Main->UserBars[0]->Control;
    // Without messages between runs nothing could ever pop the button: a bound, not a figure.
    gEachRun = [this] {
      if (gModules.size() > 100000) {
        ADD_FAILURE() << "no window message reached the editor between the runs";
        for (auto& b : bar->Buttons) b.Down = false;
      }
    };
  }
  // Presses the bar's button `index` from the message queue once the run count reaches `after`.
  void PressLater(int index, size_t after) {
    platform::SetTimer(this, index, 1, [this, index, after] {
      if (gModules.size() < after) return;
      platform::KillTimer(this, index);
      EXPECT_FALSE(p->Running()) << "the press came during a run, not between two";
      ++presses;
      bar->ClickButton(index);
    });
  }
};

TEST_F(HeldTool, PressingItsButtonAgainBetweenRunsEndsTheRepetition) {
  PressLater(0, 3);
  p->SB_SelectModeClick(10001);
  EXPECT_EQ(presses, 1);
  EXPECT_GE(gModules.size(), 3u);
  EXPECT_EQ(gDeepest, 1);  // the press between runs started no run of its own
  EXPECT_FALSE(bar->Buttons[0].Down);
  EXPECT_EQ(p->RememberedTag, 0);
  // The loop is over: a later press starts the tool again.
  gModules.clear();
  PressLater(0, 2);
  bar->ClickButton(0);
  EXPECT_EQ(presses, 2);
  EXPECT_GE(gModules.size(), 2u);
}

TEST_F(HeldTool, AnotherToolPressedBetweenRunsRunsNextInTheSameLoop) {
  PressLater(2, 2);
  gEachRun = [this, base = gEachRun] {
    base();
    // The second tool's button is let go once it ran twice.
    if (std::count(gNames.begin(), gNames.end(), "G") == 2) {
      platform::KillTimer(this, 2);
      bar->Buttons[2].Down = false;
    }
  };
  p->SB_SelectModeClick(10001);
  ASSERT_EQ(presses, 1);
  EXPECT_EQ(gDeepest, 1);
  const auto firstG = std::find(gNames.begin(), gNames.end(), "G");
  ASSERT_NE(firstG, gNames.end());
  EXPECT_TRUE(std::all_of(gNames.begin(), firstG, [](const std::string& n) { return n == "F"; }));
  EXPECT_TRUE(std::all_of(firstG, gNames.end(), [](const std::string& n) { return n == "G"; }));
  EXPECT_FALSE(bar->Buttons[0].Down);
}

}  // namespace
}  // namespace kv::cad::test
