// The inspector's size between runs: closed, its dock's size goes into the desktop record and
// from there into kcad33.ini; made again, its dock takes the size the settings kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tests/editor_run_fixture.h"
#include "cad/inspector/tests/inspector_scene.h"
#include "cad/inspector/tfinspect.h"
#include "cad/views/tfviewpanel.h"
#include "platform/application.h"
#include "platform/message_loop.h"

namespace kv::cad {
namespace {

TEST(InspectorDeskSize, TheFormTakesAndKeepsTheEntrysSize) {
  TFInspect form(nullptr, KV_LIBRARY_DIR);
  form.TakeDeskSize({0, -1, -1, 0, 0, true});  // nothing kept: the form's own
  EXPECT_EQ(form.Form.Width(), 256);
  EXPECT_EQ(form.Form.Height(), 463);
  form.TakeDeskSize({0, 300, 410, 0, 0, true});
  EXPECT_EQ(form.Form.Width(), 300);
  EXPECT_EQ(form.Form.Height(), 410);
  EXPECT_EQ(form.ClientW, 300);
  EXPECT_EQ(form.ClientH, 410);
  TDeskWindow entry{1, 5, 6, 7, 8, true};
  form.FormClose(entry, 280, 390);
  EXPECT_EQ(entry, (TDeskWindow{1, 280, 390, 7, 8, true}));
}

struct InspectorInTheEditor : KcadEditorRun {
  TKcadEditor* Start() {
    KcadInstallInspector();  // linked in, as libKCAD.so has it
    KcadInitEditor(nullptr, true, false);
    TKcadEditor* e = KcadEditor();
    if (e && e->Main) e->Main->Window.Show();
    return e;
  }
  // As the user closes it: the desktop gathered from the windows and written.
  static void Close() {
    KcadCloseEditor(true);
    KcadFreeEditor();
    platform::ResetApplicationTerminated();
  }
  static int Dock(TKcadEditor* e) { return e->Main->ToolForms[dwInspector]->Dock; }
  // The settings file as the last run left it, with the inspector's entry changed.
  static void KeepInSettings(const std::string& key, int value) {
    tKcadIni ini(std::filesystem::path(KcadFolders().ConfDir + "kcad33.ini"));
    ini.SetInt("DockInfo", "Win4." + key, value);
    ASSERT_TRUE(ini.Save());
  }
};

TEST_F(InspectorInTheEditor, ClosingKeepsTheDocksSizeAndTheNextRunTakesIt) {
  TKcadEditor* e = Start();
  ASSERT_TRUE(e && e->Main && KcadInspect());
  const int dock = Dock(e);
  TFViewPanel* p = KcadViewPanel();
  ASSERT_NE(p, nullptr);
  e->Main->Window.SetDockVisible(dock, true);
  e->Main->Window.FloatDock(dock, 30, 40, 260, 350);
  p->SetDown("SB_Inspect", true);
  e->Desktop.Windows[dwInspector].WWidth = e->Desktop.Windows[dwInspector].WHeight = -7;
  e->Main->Window.SetDockVisible(dock, false);
  const int width = e->Main->Window.DockContentWidth(dock), height = e->Main->Window.DockContentHeight(dock);
  EXPECT_GT(width, 100);
  EXPECT_EQ(e->Desktop.Windows[dwInspector].WWidth, width);
  EXPECT_EQ(e->Desktop.Windows[dwInspector].WHeight, height);
  EXPECT_FALSE(p->Button("SB_Inspect")->Down);
  // Shown again and floating when the editor ends: the settings keep it so.
  e->Main->Window.SetDockVisible(dock, true);
  Close();
  {
    tKcadIni ini(std::filesystem::path(KcadFolders().ConfDir + "kcad33.ini"));
    EXPECT_EQ(ini.Int("DockInfo", "Win4.WWidth", -1), width);
    EXPECT_EQ(ini.Int("DockInfo", "Win4.WPlace", -1), 0);
  }
  // A size the settings hold that the window layout does not: the floating dock takes it.
  KeepInSettings("WWidth", 241);
  KeepInSettings("WHeight", 333);
  e = Start();
  ASSERT_TRUE(e && e->Main && KcadInspect());
  ASSERT_TRUE(e->Main->Window.DockFloating(Dock(e)));
  EXPECT_EQ(e->Main->Window.DockContentWidth(Dock(e)), 241);
  EXPECT_EQ(e->Main->Window.DockContentHeight(Dock(e)), 333);
  EXPECT_EQ(KcadInspect()->ClientW, 241);
  EXPECT_EQ(KcadInspect()->ClientH, 333);
  Close();
  // Without the window layout file the inspector is docked on the left: that side takes
  // the kept width.
  std::filesystem::remove(KcadFolders().ConfDir + "kcad.dsk");
  KeepInSettings("WWidth", 236);
  e = Start();
  ASSERT_TRUE(e && e->Main && KcadInspect());
  ASSERT_FALSE(e->Main->Window.DockFloating(Dock(e)));
  EXPECT_NEAR(e->Main->Window.DockContentWidth(Dock(e)), 236, 2);
}

// The dock made shorter than the element's rows: the value grid shows its scroll bar and the
// wheel brings the last rows into sight.
TEST_F(InspectorInTheEditor, ADockTooShortForTheRowsScrollsThem) {
  TKcadEditor* e = Start();
  ASSERT_TRUE(e && e->Main && KcadInspect());
  TFInspect& f = *KcadInspect();
  const int dock = Dock(e);
  e->Main->Window.SetDockVisible(dock, true);
  e->Main->Window.FloatDock(dock, 30, 40, 260, 500);
  platform::ProcessMessages();
  test::InstallFakeInspRunTime();
  test::PutCircle();
  f.LoadRows(true, true, -1, false);
  ASSERT_EQ(f.SG_Value.RowCount(), 8);
  EXPECT_FALSE(f.SG_Value.ScrollBarShown());
  e->Main->Window.FloatDock(dock, 30, 40, 260, 140);
  platform::ProcessMessages();
  EXPECT_EQ(f.ClientH, e->Main->Window.DockContentHeight(dock));
  ASSERT_TRUE(f.SG_Value.ScrollBarShown());
  f.SG_Value.DispatchMouseWheel(-3, 0, 10, 10);
  EXPECT_EQ(f.SG_Value.TopRow, f.SG_Value.MaxTopRow());
  EXPECT_EQ(f.SG_Name.TopRow, f.SG_Value.TopRow);
  EXPECT_GT(f.SG_Value.TopRow, 0);
  KcadInspRunTime() = {};
}

}  // namespace
}  // namespace kv::cad
