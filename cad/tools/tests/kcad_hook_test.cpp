// The main form's message hook in a standalone editor of this process: keys as the window
// system delivers them (a Cyrillic layout's too), the wheel, F1's help contexts over the
// editor's help file; and the editor started as a user starts it, driven by its keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cad/base/kt_tool_bar.h"
#include "cad/tools/kcad_hook.h"
#include "cad/tools/kcad_tools_install.h"
#include "cad/tools/panels_progress.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "cad/views/tflayer_form.h"
#include "platform/application.h"
#include "platform/html_help.h"
#include "platform/virtual_keys.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using platform::ssAlt;
using platform::ssCtrl;
using platform::ssShift;

struct HookRun : test::ViewPanelRun {
  TKcadHook* hook = nullptr;
  std::vector<std::string> commands;
  void SetUp() override {
    ASSERT_TRUE(KcadToolsInstalled());
    test::ViewPanelRun::SetUp();
    hook = KcadHook();
    ASSERT_TRUE(hook);
    // The commands the view panel hands on, recorded before they go on.
    p->OtherCommand = [this, next = p->OtherCommand](std::string_view c) {
      commands.emplace_back(c);
      if (c != "filterToolButton" && next) next(c);
    };
  }
  // A key as typed at the main window.
  void Key(uint16_t vk, unsigned shift = 0, char ansi = 0) {
    e->Main->Window.SendWindowKey(vk, shift, ansi);
    platform::ProcessMessages();
  }
  // A message straight into the hook; whether it took it.
  bool Hook(uint32_t message, uintptr_t wParam, unsigned shift = 0, int x = 0, int y = 0) {
    platform::TMsg m{};
    m.Message = message;
    m.WParam = wParam;
    m.Shift = shift;
    m.PtX = x;
    m.PtY = y;
    bool handled = false;
    hook->ApplicationEventsMessage(m, handled);
    return handled;
  }
  // Three page tabs; the switches are recorded.
  std::vector<int> switches;
  void ThreeTabs(int current) {
    TKtTabControl& tabs = e->Main->TabCL;
    tabs.Tabs = {"a", "b", "c"};
    tabs.SetTabIndex(current);
    tabs.OnChanging = nullptr;
    tabs.OnChange = [this](TKtTabControl& t) { switches.push_back(t.TabIndex()); };
  }
};

TEST_F(HookRun, TheTutorialItemIsOffWithoutTheLibraryBesideTheEditor) {
  const TViewMenuItem* item = p->MenuItem("miTutorial");
  ASSERT_TRUE(item);
  EXPECT_FALSE(item->Enabled);
  p->ChooseMenuItem("miTutorial");  // nothing to start
}

TEST_F(HookRun, CtrlTabGoesRoundThePagesBothWays) {
  ThreeTabs(2);
  Key(platform::VK_TAB, ssCtrl);
  EXPECT_EQ(switches, (std::vector<int>{0}));
  Key(platform::VK_TAB, ssCtrl | ssShift);
  Key(platform::VK_TAB, ssCtrl | ssShift);
  EXPECT_EQ(switches, (std::vector<int>{0, 2, 1}));
  EXPECT_FALSE(e->Main->RedrawOff);  // screen updates are back on
}

TEST_F(HookRun, CtrlTabIsLeftToADockingPageControlWithTheFocus) {
  ThreeTabs(0);
  if (!e->Main->Window.FocusDockTabs()) GTEST_SKIP() << "the layout has no tabbed docks";
  ASSERT_TRUE(e->Main->Window.DockTabsFocused());
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, platform::VK_TAB, ssCtrl));
  EXPECT_TRUE(switches.empty());
  EXPECT_EQ(e->Main->TabCL.TabIndex(), 0);
}

TEST_F(HookRun, TheShortcutTablesReachTheirCommands) {
  struct Case {
    uint16_t key;
    unsigned shift;
    const char* command;
    bool handled;
  };
  const Case cases[] = {
      {'F', ssCtrl, "filterToolButton", true},   {'N', ssCtrl, "NewBtn", true},
      {'O', ssCtrl, "OpenBtn", true},            {'S', ssCtrl, "saveToolButton", true},
      {platform::VK_F1 + 3, ssCtrl, "ClosePageBtn", true}, {'S', ssCtrl | ssShift, "saveAllToolButton", true},
      {'P', ssCtrl, "PrintBtn", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    commands.clear();
    // The commands are recorded, not run: the file commands stay out of this test.
    p->OtherCommand = [this](std::string_view cmd) { commands.emplace_back(cmd); };
    EXPECT_EQ(Hook(platform::WM_KEYDOWN, c.key, c.shift), c.handled);
    EXPECT_EQ(commands, (std::vector<std::string>{c.command}));
  }
  // Shift alone and Alt with a table's key do nothing of the tables.
  commands.clear();
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, 'F', ssShift));
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, 'F', ssAlt | ssCtrl));
  EXPECT_TRUE(commands.empty());
  // Ctrl+F goes to the program editor when it has the focus.
  KcadDebuggerState().EditorFocused = [] { return true; };
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, 'F', ssCtrl));
  EXPECT_TRUE(commands.empty());
  KcadDebuggerState().EditorFocused = nullptr;
}

TEST_F(HookRun, EnterAndEscapeLeaveATreeNameBeingEditedToTheTree) {
  TFLayer* layers = KcadLayers();
  ASSERT_TRUE(layers);
  e->Main->Window.SetDockVisible(e->Main->ToolForms[dwLayers]->Dock, true);
  layers->layersTree.Items[0].Hidden = false;
  layers->layersTree.Select(0);
  layers->layersTree.BeginEdit(0);
  ASSERT_TRUE(layers->layersTree.Editing());
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, platform::VK_RETURN));
  // As typed: the edit takes Enter and the editing ends there.
  Key(platform::VK_RETURN, 0, '\r');
  EXPECT_FALSE(layers->layersTree.Editing());
  // The main form's own editing mark: Escape only clears it, then aborts as usual.
  e->Main->TreeEditing = true;
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, platform::VK_ESCAPE));
  EXPECT_FALSE(e->Main->TreeEditing);
  EXPECT_TRUE(Hook(platform::WM_KEYDOWN, platform::VK_ESCAPE));
  // Enter confirms outside the editing.
  EXPECT_TRUE(Hook(platform::WM_KEYDOWN, platform::VK_RETURN));
}

// What the fake run-time deleted.
std::vector<std::string>& Deleted() {
  static std::vector<std::string> deleted;
  return deleted;
}

TEST_F(HookRun, DeleteTakesTheHighlightedElementUnlessAValueIsEdited) {
  Deleted().clear();
  KcadRuntimeTable().deleteRecordFromAddr = [](uint8_t, int32_t page, int32_t offset) {
    Deleted().push_back(std::to_string(page) + ":" + std::to_string(offset));
  };
  KcadRuntimeTable().getElemCode = [](int32_t, int32_t) { return int32_t{14}; };
  bool found = true;
  p->FoundRecord = [&](int32_t& page, int32_t& offset) {
    page = 3, offset = 120;
    return found;
  };
  int geometryDeletes = 0;
  p->GeometryHighlighted = [] { return true; };
  p->DeleteGeometryUnderCursor = [&] { ++geometryDeletes; };
  // A value being edited keeps the key.
  KcadInspector().EditingValue = [] { return true; };
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, platform::VK_DELETE));
  EXPECT_TRUE(Deleted().empty());
  KcadInspector().EditingValue = nullptr;
  EXPECT_TRUE(Hook(platform::WM_KEYDOWN, platform::VK_DELETE));
  EXPECT_EQ(Deleted(), (std::vector<std::string>{"3:120"}));
  EXPECT_EQ(geometryDeletes, 0);
  // No drawing element under the cursor: the highlighted geometric element goes.
  found = false;
  EXPECT_FALSE(Hook(platform::WM_KEYDOWN, platform::VK_DELETE));
  EXPECT_EQ(geometryDeletes, 1);
  EXPECT_EQ(Deleted().size(), 1u);
  p->FoundRecord = nullptr;
  p->GeometryHighlighted = nullptr;
  p->DeleteGeometryUnderCursor = nullptr;
}

TEST_F(HookRun, TheWheelGoesToTheViewUnlessAnAttributeListIsOpen) {
  platform::TCanvasControl* view = e->Main->DrawingView;
  ASSERT_TRUE(view);
  int turns = 0, steps = 0;
  view->MouseWheelHandler = [&, next = view->MouseWheelHandler](int s, unsigned shift, int x, int y) {
    ++turns;
    steps = s;
    if (next) next(s, shift, x, y);
  };
  const platform::TPoint at = view->ScreenPoint(20, 20);
  const uintptr_t up = static_cast<uintptr_t>(120) << 16;
  EXPECT_TRUE(Hook(platform::WM_MOUSEWHEEL, up, 0, at.x, at.y));
  EXPECT_EQ(turns, 1);
  EXPECT_EQ(steps, 1);
  // Outside the view it is not the view's.
  EXPECT_FALSE(Hook(platform::WM_MOUSEWHEEL, up, 0, at.x - 40, at.y - 40));
  p->CB_Color.DropDown();
  ASSERT_TRUE(p->CB_Color.DroppedDown());
  EXPECT_FALSE(Hook(platform::WM_MOUSEWHEEL, up, 0, at.x, at.y));
  EXPECT_EQ(turns, 1);
  p->CB_Color.CloseUp();
}

TEST_F(HookRun, F1ChoosesTheContextOfTheMoment) {
  EXPECT_EQ(hook->HelpContext(), 10000);
  p->SetDown("SB_BasePoint", true);
  EXPECT_EQ(hook->HelpContext(), 10013);
  p->SetDown("SB_BasePoint", false);
  // The layer tree with the focus.
  e->Main->Window.SetDockVisible(e->Main->ToolForms[dwLayers]->Dock, true);
  platform::FocusWindow(KcadLayers()->layersTree.NativeWindow());
  EXPECT_EQ(hook->HelpContext(), 10005);
  platform::FocusWindow(e->Main->TabCL.NativeWindow());
  // A program runs with the fifth button of "Черчение" down.
  TKcadToolBar* drawing = nullptr;
  for (auto& b : e->Main->UserBars)
    if (b->Caption == platform::FromUtf8("Черчение")) drawing = b.get();
  ASSERT_TRUE(drawing);
  e->Main->Window.SetToolBarVisible(drawing->Bar, true);
  int n = 0;
  for (platform::TToolButton& b : drawing->Control.Buttons)
    if (b.Style != platform::tbsDivider && ++n == 5) b.Down = true;
  hook->ProgramRunning = [] { return true; };
  EXPECT_EQ(hook->HelpContext(), 201003);
  // The first button: the inspector's element type decides.
  for (platform::TToolButton& b : drawing->Control.Buttons) b.Down = false;
  drawing->Control.Buttons.front().Down = true;
  KcadInspector().ElementTypeText = [] { return platform::FromUtf8("дуга"); };
  EXPECT_EQ(hook->HelpContext(), 201003);
  KcadInspector().ElementTypeText = [] { return platform::FromUtf8("эллипс"); };
  EXPECT_EQ(hook->HelpContext(), 201000);
  KcadInspector().ElementTypeText = nullptr;
  drawing->Control.Buttons.front().Down = false;
  EXPECT_EQ(hook->HelpContext(), 10000);
  hook->ProgramRunning = [] { return false; };
  // Hatch editing.
  p->SetDown("SB_EditStroke", true);
  EXPECT_EQ(hook->HelpContext(), 204000);
  p->SetDown("SB_EditStroke", false);
  // A library model chosen under "Болты", and one of the drawing attributes.
  TKcadModelLibrary& lib = KcadModelLibrary();
  lib.ChoiceMode = true;
  std::string parent = platform::FromUtf8("Болты"), node = platform::FromUtf8("Болт М10");
  lib.SelectedNode = [&](std::string& a, std::string& b) {
    a = parent, b = node;
    return true;
  };
  EXPECT_EQ(hook->HelpContext(), 401401);
  parent = platform::FromUtf8("Атрибуты чертежа");
  node = platform::FromUtf8("Линия-выноска");
  EXPECT_EQ(hook->HelpContext(), 402103);
  node = platform::FromUtf8("Другое");
  EXPECT_EQ(hook->HelpContext(), 10000);
  lib.ChoiceMode = false;
  lib.SelectedNode = nullptr;
}

TEST_F(HookRun, F1OpensTheContextsPageAndEveryContextHasOne) {
  e->Main->HelpFile = KV_KCAD_HELP;
  p->SetDown("SB_BasePoint", true);
  Key(platform::VK_F1);
  EXPECT_EQ(hook->LastHelpContext, 10013);
  bool shown = false;
  for (const platform::THelpWindowState& w : platform::HelpWindows())
    shown = shown || w.Topic == "html/basepoint.htm";
  EXPECT_TRUE(shown);
  p->SetDown("SB_BasePoint", false);
  // Every number F1 can ask for, the Part's lists of them all.
  const std::vector<int32_t>& all = KcadHelpContexts();
  EXPECT_EQ(all.size(), 99u);
  for (int32_t c : all) {
    SCOPED_TRACE(c);
    EXPECT_NE(platform::HtmlHelpA(nullptr, KV_KCAD_HELP, platform::HH_HELP_CONTEXT, static_cast<uintptr_t>(c)),
              nullptr);
  }
  EXPECT_EQ(platform::HtmlHelpA(nullptr, KV_KCAD_HELP, platform::HH_HELP_CONTEXT, 777), nullptr);
  platform::HtmlHelpA(nullptr, nullptr, platform::HH_CLOSE_ALL, 0);
}

TEST_F(HookRun, ARussianLayoutsKeysActByTheirPlace) {
  p->OtherCommand = [this](std::string_view cmd) { commands.emplace_back(cmd); };
  Key(0, ssCtrl, static_cast<char>(0xDB));  // Ы lies on S
  EXPECT_EQ(commands, (std::vector<std::string>{"saveToolButton"}));
  // Alt+Ф (A) puts the input into the geometry inspector's angle box.
  Key(0, ssAlt, static_cast<char>(0xD4));
  EXPECT_TRUE(e->Main->InspectG->Boxes[2].Focused());
  Key('Y', ssAlt);
  EXPECT_TRUE(e->Main->InspectG->Boxes[1].Focused());
}

TEST_F(HookRun, TheHookStartsTheJobBehindTheProgressWindowAndEscStopsIt) {
  int done = 0, ticks = 0;
  bool cancelled = false, startedInside = false;
  TFProgres::TJob job;
  job.Count = [] { return 10; };
  job.Current = [&] {
    ++ticks;
    return done;
  };
  job.Cancel = [&] { cancelled = true; };
  job.Run = [&] {
    // Started by the hook: the command's button is down and the window shown.
    startedInside = KcadProgressWindow() && p->Down("SB_UpdateHatch");
    for (; done < 1000 && !cancelled; ++done) {
      if (done == 20) Key(platform::VK_ESCAPE);  // the user gives up
      platform::HandleMessage();
    }
  };
  KcadRunWithProgress(platform::FromUtf8("Генерация штриховок "), job);
  EXPECT_TRUE(startedInside);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(done, 21);
  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(p->Down("SB_UpdateHatch"));
  EXPECT_EQ(KcadProgressWindow(), nullptr);
}

// The editor as a new user starts it, driven by keys.
struct KavrocadKeys : ::testing::Test {
  kv::test::TempDir tmp;
  std::string Run(const std::string& keys, int& code, const std::string& more = "") {
    namespace fs = std::filesystem;
    for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
    const std::string env = "HOME=" + tmp.path().string() + " XDG_DATA_HOME=" + (tmp / "data").string() +
                            " XDG_CONFIG_HOME=" + (tmp / "config").string() +
                            " XDG_DOCUMENTS_DIR=" + (tmp / "docs").string() + " QT_QPA_PLATFORM=offscreen";
    return kv::test::CommandOutput("env " + env + " " + more + " KV_KEYS='" + keys + "' " + KV_KAVROCAD, code);
  }
};

TEST_F(KavrocadKeys, ANewUsersEditorRunsTheShortcutsAndQuits) {
  int code = -1;
  const std::string out = Run("{Ctrl+F}{Esc}{Ctrl+Tab}{F5}{Ctrl+Q}", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Фильтр"), std::string::npos) << out;  // Ctrl+F showed the filter
  EXPECT_EQ(out.find("gave up"), std::string::npos) << out;
}

// Ctrl+P in a new, empty project (one made with Ctrl+N, or the start page of a fresh editor):
// the print dialog, whose output button prints the page.
TEST_F(KavrocadKeys, CtrlPInANewProjectOpensThePrintDialog) {
  for (const char* keys : {"{Ctrl+N}{Ctrl+P}{Press вывод}", "{Ctrl+P}{Press вывод}"}) {
    SCOPED_TRACE(keys);
    int code = -1;
    const std::string pdf = (tmp / "page.pdf").string();
    std::filesystem::remove(pdf);
    const std::string out = Run(keys, code, "KV_ANSWERS='" + pdf + "'");
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out.find("nothing to press"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists(pdf)) << out;
  }
}

TEST_F(KavrocadKeys, CtrlQOfARussianLayoutEndsTheEditorAtOnce) {
  int code = -1;
  // Й lies on Q: the filter after it never comes.
  std::string out = Run("{Ctrl+Й}{Ctrl+F}", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("Фильтр"), std::string::npos) << out;
  out = Run("{Ctrl+А}", code);  // А lies on F
  EXPECT_NE(out.find("Фильтр"), std::string::npos) << out;
}

}  // namespace
}  // namespace kv::cad
