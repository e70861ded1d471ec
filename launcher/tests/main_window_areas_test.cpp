// The main window's areas around a program routine: the graphic panel's resize with the
// program's Paint, the keys while a routine runs, the close box, the side panel and the
// inspector's buttons.
#include <gtest/gtest.h>

#include "launcher/main_form.h"
#include "launcher/tests/fake_structs.h"
#include "launcher/tests/initw_root.h"
#include "platform/application_events.h"
#include "platform/data_grid.h"
#include "platform/form_activation.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"
#include "runtime/model/class_model.h"

extern "C" {
kv::platform::TDataGrid* KAVROX_CreateDBGrid();
void KAVROX_UpdateDBGrid(kv::platform::TDataGrid* grid);
void KAVROX_DestroyDBGrid(kv::platform::TDataGrid* grid);
kv::platform::TEditControl* KX_CreateTEdit(kv::platform::TColor fontColour, kv::platform::TColor background);
void KX_Close();
}

namespace kv::launcher {
namespace {

constexpr int32_t kAreasMessage = 3, kAreasWin = 4;
// "Записать", "Востановить"
const std::string kSave = "\xC7\xE0\xEF\xE8\xF1\xE0\xF2\xFC";
const std::string kRestore = "\xC2\xEE\xF1\xF2\xE0\xED\xEE\xE2\xE8\xF2\xFC";

struct MainWindow : ::testing::Test {
  void SetUp() override {
    root = MakeInitWRoot(table, s, kAreasMessage, kAreasWin);
    s.strs[{kAreasWin, 1, "HandlerWin", 1}] = "OnWin";
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    BusyCount() = 0;
  }
  void TearDown() override {
    form.reset();
    platform::SetMessageBoxResponder(boxes);
    table.DestroyAll();
  }
  TfrmKavroX& Built() {
    TMainFormRunTime rt;
    rt.Fields = s.Fields();
    rt.EventMethod = [this](std::string_view r) {
      routines.emplace_back(r);
      if (r == "OnWin") s.ints[{kAreasMessage, 1, "Ret", 1}] = 1;
    };
    rt.Build.CallMethod = [](const std::string&) {};
    rt.Build.EndWork = [] { return true; };
    rt.Build.RootClass = [this] { return static_cast<TAbstractKClass*>(root); };
    rt.Host.GetKavroPanel = [this](void** v, void** p, void** m) {
      *v = &view;
      *p = &panel;
      *m = nullptr;
    };
    rt.Host.SetQelForKavroX = [](void*) {};
    rt.Host.QELKeyDown = [this](uint16_t& k, unsigned) { keys.push_back("down " + std::to_string(k)); };
    rt.Host.QELKeyUp = [this](uint16_t& k, unsigned) { keys.push_back("up " + std::to_string(k)); };
    rt.Host.QELKeyPress = [this](char& c) { keys.push_back(std::string("press ") + c); };
    rt.Host.QELKeyPsevdoDown = [this](uint8_t k, uint8_t sh, uint8_t w) {
      keys.push_back("psevdo " + std::to_string(k) + " " + std::to_string(sh) + " " + std::to_string(w));
    };
    rt.Host.ResetKey = [this] { keys.push_back("reset"); };
    rt.Host.ViewOp = [this](void*, TViewOp op) { ops.push_back(op); };
    rt.Host.CreateAppEvents = [this](void** events) {
      runTimeEvents = new platform::TApplicationEvents;
      runTimeEvents->OnMessage = [](platform::TMsg&, bool&) {};
      *events = runTimeEvents;
    };
    form = std::make_unique<TfrmKavroX>(rt);
    form->SetProgramFileName("/tmp/calc");
    EXPECT_TRUE(form->AttachRunTimeControls());
    EXPECT_TRUE(form->BuildFromProgram());
    form->SetGraphicPanelResize(true);
    return *form;
  }
  int Paints() const { return static_cast<int>(std::count(routines.begin(), routines.end(), "Paint")); }

  FakeStructs s;
  TClassTable table;
  TKClass* root = nullptr;
  platform::TCanvasControl view, panel;
  std::unique_ptr<TfrmKavroX> form;
  std::vector<std::string> routines, shown, keys;
  std::vector<TViewOp> ops;
  platform::MessageBoxResponder boxes;
  platform::TApplicationEvents* runTimeEvents = nullptr;  // the window's to free
};

TEST_F(MainWindow, AGraphicPanelBelowElevenPixelsDisablesTheViewWithoutPaint) {
  TfrmKavroX& f = Built();
  // The form's width is the graphic panel's (no side or left panel).
  f.SetGeometry({0, 0, 10, 300, 269});
  EXPECT_EQ(f.GraphicPanel().Width(), 10);
  EXPECT_FALSE(f.ViewEnabled());
  EXPECT_EQ(Paints(), 0);
  EXPECT_TRUE(ops.empty());
  f.SetGeometry({0, 0, 11, 300, 269});
  EXPECT_TRUE(f.ViewEnabled());
  EXPECT_EQ(Paints(), 1);
  EXPECT_EQ(view.Width(), 11);
  EXPECT_EQ(ops, (std::vector<TViewOp>{TViewOp::ResetViewport, TViewOp::SetCopyMode, TViewOp::LockScreen,
                                       TViewOp::UnlockScreen, TViewOp::Paint}));
  f.SetGeometry({0, 0, 11, 320, 269});
  EXPECT_EQ(Paints(), 2);
  f.SetGeometry({0, 0, 11, 320, 269});  // no resize, no Paint
  EXPECT_EQ(Paints(), 2);
  EXPECT_EQ(BusyCount(), 0);
  EXPECT_TRUE(f.Panel1Enabled());
}

TEST_F(MainWindow, KeysInTheModeEditGoToTheRunTimeWhileARoutineRuns) {
  TfrmKavroX& f = Built();
  f.Show();
  f.ModeEdit().SetFocus();
  // The run-time's application events come without a handler until a routine runs.
  ASSERT_NE(runTimeEvents, nullptr);
  EXPECT_FALSE(runTimeEvents->OnMessage);
  f.BeginProgramAction(false);
  EXPECT_FALSE(f.Panel1Enabled());
  EXPECT_TRUE(runTimeEvents->OnMessage);
  EXPECT_EQ(keys, std::vector<std::string>{"reset"});
  // The key reaches the window first, as the window system delivers it, and goes no further
  // (once, though both application-events components route it).
  f.Form().SendWindowKey('A', 0, 'a');
  EXPECT_EQ(keys, (std::vector<std::string>{"reset", "down 65", "press a", "up 65"}));
  EXPECT_EQ(f.ModeEdit().Text(), "");
  f.EndProgramAction(false, false);
  EXPECT_FALSE(runTimeEvents->OnMessage);
  keys.clear();
  f.Form().SendWindowKey('B', 0, 'b');
  EXPECT_TRUE(keys.empty());
}

TEST_F(MainWindow, TheCloseBoxDoesNothingWhileARoutineRuns) {
  TfrmKavroX& f = Built();
  f.Show();
  // As the start runs START.
  ++BusyCount();
  f.BeginProgramAction(false);
  f.Form().CloseBox();
  EXPECT_TRUE(f.IsRunning());
  --BusyCount();
  f.EndProgramAction(false, false);
  f.Form().CloseBox();
  EXPECT_FALSE(f.IsRunning());
}

TEST_F(MainWindow, TheInspectorButtonsTakeTheirCaptionsOrTheDefaults) {
  TfrmKavroX& f = Built();
  ASSERT_EQ(f.InspectorButtons().Buttons.size(), 2u);
  EXPECT_EQ(f.InspectorButtons().Buttons[0].Control->Caption(), kSave);
  EXPECT_EQ(f.InspectorButtons().Buttons[1].Control->Caption(), kRestore);
  s.strs[{kAreasWin, 1, "IPBtnSaveCaption", 1}] = "Keep";
  s.strs[{kAreasWin, 1, "IPBtnRestoreCaption", 1}] = "";
  s.strs[{kAreasWin, 1, "IPCaption", 1}] = "Model";
  s.strs[{kAreasWin, 1, "MainPanelCaption", 1}] = "";
  TfrmKavroX& g = Built();
  EXPECT_EQ(g.InspectorButtons().Buttons[0].Control->Caption(), "Keep");
  EXPECT_EQ(g.InspectorButtons().Buttons[1].Control->Caption(), kRestore);
  EXPECT_EQ(g.PageCaption(2), "Model");
  EXPECT_EQ(g.PageCaption(1), "\xCA\xEE\xED\xF2\xF0\xEE\xEB\xFC");  // empty keeps "Контроль"
}

TEST_F(MainWindow, MainPanelWithSizesOrHidesTheSidePanel) {
  root->SetInteger(root->AddProperty("MainPanelWith", 1), 150);
  TfrmKavroX& f = Built();
  f.SetGeometry({0, 0, 600, 300, 269});
  EXPECT_TRUE(f.SubMainPanel().Visible());
  EXPECT_EQ(f.MainPanelArea().Width() - 2, 150);  // the main panel's client area, inside its border
  EXPECT_EQ(f.GraphicPanel().Width(), 600 - f.SubMainPanel().Width());
  root->SetIntegerByName("MainPanelWith", 0);
  EXPECT_FALSE(f.SubMainPanel().Visible());
  EXPECT_EQ(f.GraphicPanel().Width(), 600);
  // Only the alias: it serves; neither: the message and no change.
  root->DeleteProperty(root->FindProperty("MainPanelWith"));
  root->SetInteger(root->AddProperty("MPanelWith", 1), 0);
  root->SetIntegerByName("MPanelWith", 90);
  EXPECT_TRUE(f.SubMainPanel().Visible());
  EXPECT_EQ(f.SubMainPanelWidth(), 90);
  EXPECT_TRUE(shown.empty());
}

TEST_F(MainWindow, ActivatingTheWindowClearsTheViewAndRunsPaintOnIt) {
  TfrmKavroX& f = Built();
  f.SetGeometry({0, 0, 300, 200, 269});
  routines.clear();
  ops.clear();
  platform::DispatchFormActivate(f.Form());
  EXPECT_FALSE(panel.Visible());
  EXPECT_TRUE(view.Visible());
  EXPECT_EQ(routines, std::vector<std::string>{"Paint"});
  // The picture Paint draws is what the window shows: the clearing comes first.
  EXPECT_EQ(ops, (std::vector<TViewOp>{TViewOp::ClearView, TViewOp::ResetViewport, TViewOp::SetCopyMode,
                                       TViewOp::LockScreen, TViewOp::UnlockScreen, TViewOp::Paint}));
  // Without MainPanelWith the side panel keeps what its builders gave it.
  EXPECT_FALSE(f.SubMainPanel().Visible());
}

TEST_F(MainWindow, LeavingAHostedGridLeavesATabWaiting) {
  TfrmKavroX& f = Built();
  f.ButtonForExitDBGrid().DispatchEnter();
  EXPECT_EQ(keys.back(), "psevdo 9 0 1");
}

TEST(MainWindowExports, GridAndEditFunctions) {
  platform::TDataGrid* grid = KAVROX_CreateDBGrid();
  ASSERT_TRUE(grid);
  grid->SetSize(3, 4);
  grid->SetSelectedIndex(2);
  const int updates = grid->Updates();
  KAVROX_UpdateDBGrid(grid);
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(grid->Updates(), updates + 1);
  KAVROX_DestroyDBGrid(grid);
  KAVROX_DestroyDBGrid(nullptr);
  platform::TEditControl* edit = KX_CreateTEdit(0x0000FF, 0x00FF00);
  ASSERT_TRUE(edit);
  EXPECT_EQ(edit->Font().color, 0x0000FFu);
  EXPECT_EQ(edit->Color(), 0x00FF00u);
  delete edit;
  KX_Close();  // no main window: nothing happens
}

}  // namespace
}  // namespace kv::launcher

namespace kv::launcher {
namespace {

// The program puts the inspector on the "Модель" page: the side panel shows both pages; the
// page's save button writes RetButton 1 and the focused item back and sends action 11 to the
// record's Handler, the restore button RetButton 2 and action 12.
TEST_F(MainWindow, TheEmbeddedInspectorsButtonsAnswerTheProgram) {
  constexpr int32_t kStd = 40;
  for (int k = 1; k <= 7; ++k) {
    root->SetInteger(root->AddProperty(("TopStdW" + std::to_string(k)).c_str(), 1), 1);
    root->SetInteger(root->AddProperty(("NumStdWin" + std::to_string(k)).c_str(), 1), kStd + k);
  }
  root->SetInteger(root->AddProperty("MainPanelWith", 1), 150);
  const int32_t st = kStd + swInspector;
  s.strs[{st, 1, "Name", 1}] = "Model";
  for (const char* f : {"ObjectName", "PropList", "Current", "CurrentName"}) s.strs[{st, 1, f, 1}] = "";
  for (const char* f : {"Recursive", "ReadOnly", "Select", "ShowName", "Objects", "Window", "RetButton"})
    s.ints[{st, 1, f, 1}] = 0;
  s.ints[{st, 1, "Action", 1}] = 1;
  s.strs[{st, 1, "Handler", 1}] = "OnInspector";
  s.strs[{kAreasMessage, 1, "NameWindow", 1}] = "Model";
  s.ints[{kAreasMessage, 1, "TypeWindow", 1}] = swInspector;
  TfrmKavroX& f = Built();
  f.SetGeometry({0, 0, 600, 400, 269});
  EXPECT_FALSE(f.MainPanelPages().Visible());
  f.ExecuteMessage(2, 0, 0, 0);
  ASSERT_TRUE(shown.empty()) << shown[0];
  ASSERT_NE(f.GetInspectorTree(), nullptr);
  EXPECT_TRUE(f.MainPanelPages().Visible());
  ASSERT_EQ(f.MainPanelPages().PageCount(), 2);
  EXPECT_EQ(f.MainPanelPages().Page(1)->Caption(), "\xCC\xEE\xE4\xE5\xEB\xFC");  // "Модель"
  EXPECT_EQ(f.MainPanelArea().Width() - 2, 150);  // the main panel keeps its width on its page
  EXPECT_EQ(f.GetInspectorTree()->ParentWindow(), f.InspectorPanel().NativeWindow());
  routines.clear();
  f.InspectorButtons().Buttons[0].Control->DispatchClick();
  EXPECT_EQ((s.ints[{st, 1, "RetButton", 1}]), 1);
  EXPECT_EQ(routines, std::vector<std::string>{"OnInspector"});
  EXPECT_EQ((s.ints[{kAreasMessage, 1, "Action", 1}]), actInspectorSave);
  EXPECT_EQ((s.ints[{kAreasMessage, 1, "Owner", 1}]), ownGraphWindow);
  EXPECT_EQ((s.ints[{kAreasMessage, 1, "Tag", 1}]), 1);
  f.InspectorButtons().Buttons[1].Control->DispatchClick();
  EXPECT_EQ((s.ints[{st, 1, "RetButton", 1}]), 2);
  EXPECT_EQ((s.ints[{kAreasMessage, 1, "Action", 1}]), actInspectorRestore);
  // Place 0: the main panel alone on the side panel.
  f.ShowMainPanelPage(0);
  EXPECT_FALSE(f.MainPanelPages().Visible());
  EXPECT_EQ(f.MainPanelArea().ParentWindow(), f.SubMainPanel().NativeWindow());
}

}  // namespace
}  // namespace kv::launcher
