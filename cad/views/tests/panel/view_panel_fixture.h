#pragma once
// A standalone editor started in this process over folders of the test's own, with its view
// panel; the run-time's functions the panel calls are the test's (the table is empty in a
// process without libQel3.so).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/tests/editor_run_fixture.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/tfkigideb_form.h"
#include "cad/views/tfviewpanel.h"
#include "platform/codepage.h"
#include "platform/message_loop.h"
#include "platform/timer.h"

namespace kv::cad::test {

// What the fake run-time was asked, one line a call.
inline std::vector<std::string>& RunTimeCalls() {
  static std::vector<std::string> calls;
  return calls;
}

struct ViewPanelRun : KcadEditorRun {
  TFViewPanel* p = nullptr;
  TKcadEditor* e = nullptr;
  void SetUp() override {
    KcadEditorRun::SetUp();
    RunTimeCalls().clear();
    // As the editor library does when it loads, whichever of its objects the program took.
    KigiInstallDebugger();
    KcadInitEditor(nullptr, true, false);
    e = KcadEditor();
    ASSERT_TRUE(e && e->Main && e->Dog);
    p = KcadViewPanel();
    ASSERT_TRUE(p);
    e->Main->Window.Show();
  }
  void TearDown() override {
    KcadEditorRun::TearDown();
    KcadRuntimeTable() = {};
    KcadModelLibrary() = {};
    KcadInspector() = {};
    KcadLayerForm() = {};
    KcadProjectTree() = {};
    platform::UseRealClock();
  }
  static std::string U(const char* utf8) { return platform::FromUtf8(utf8); }
};

}  // namespace kv::cad::test
