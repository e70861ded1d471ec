// The run-time's commands 1 and 2 as the embedded and the standalone editor take them.
#include <gtest/gtest.h>

#include <vector>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_exports.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/tests/editor_run_fixture.h"

namespace kv::cad {
namespace {

// RecordFlag is a plain function and can't capture, so the flags it receives are kept at namespace
// scope.
std::vector<int> gFlags;
uint8_t RecordFlag(uint8_t flag) {
  gFlags.push_back(flag);
  return flag;
}

using KcadCommandTypes = KcadEditorRun;

TEST_F(KcadCommandTypes, OneTellsTheRunTimeTheEditorIsActiveAndTwoClosesOnlyAnEmbeddedEditor) {
  KcadCall(nullptr, false);
  ASSERT_NE(KcadEditor(), nullptr);
  // Clearing the list and installing the recorder after the start leaves out whatever the start
  // itself reported.
  gFlags.clear();
  KcadRuntimeTable().SetKCADFlag = RecordFlag;
  GetCommand(1, nullptr, 0);
  EXPECT_EQ(gFlags, std::vector<int>{1});
  EXPECT_EQ(KcadTabs()[0].Kind, 4);
  EXPECT_EQ(KcadEditor()->CurrentCommand, 0);
  // The recorder is still in the table here, so the flag 0 sent while the editor is freed gets
  // recorded.
  GetCommand(2, nullptr, 0);
  EXPECT_EQ(KcadEditor(), nullptr);
  EXPECT_EQ(gFlags.back(), 0) << "the freed editor tells the run-time it is gone";
  // Emptied before the standalone half, so RecordFlag is no longer called.
  KcadRuntimeTable() = {};
  // A standalone editor stays after command 2.
  KcadInitEditor(nullptr, true, false);
  ASSERT_NE(KcadEditor(), nullptr);
  GetCommand(2, nullptr, 0);
  EXPECT_NE(KcadEditor(), nullptr);
}

}  // namespace
}  // namespace kv::cad
