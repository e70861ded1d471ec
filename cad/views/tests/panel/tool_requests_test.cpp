// Tool runs inside the click in a standalone editor of this process, with a run-time of the
// test's own: where a relative library is taken from, and what is asked for during a run (an
// undo, a model tool) taking effect only after the run returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_tool_file.h"
#include "cad/editor/kcad_undo.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "core/long_string.h"
#include "platform/paths.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> gModules;
std::function<void()> gDuringRun;
int gBreaks = 0;

void FakeExecute(PLongStr, PLongStr module, PLongStr, int32_t, int32_t) {
  gModules.emplace_back(LongStrView(module));
  if (gDuringRun) std::exchange(gDuringRun, nullptr)();
}
void FakeBreak() { ++gBreaks; }

struct ToolRequests : ViewPanelRun {
  fs::path program, current;
  std::string savedFolder;
  void SetUp() override {
    ViewPanelRun::SetUp();
    gModules.clear();
    gBreaks = 0;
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
    panel.buttons = {{"", "TOOLS.KVL", "F", "Tool", 10001}, {"", "plate.s", "", "Model", 10002}};
    e->Panels = {panel};
    e->Main->BuildUserToolBars(e->Panels);
    savedFolder = fs::current_path().string();
    fs::current_path(current);
  }
  void TearDown() override {
    fs::current_path(savedFolder);
    gDuringRun = nullptr;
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

}  // namespace
}  // namespace kv::cad::test
