#include "launcher/main_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "launcher/tests/fake_structs.h"
#include "launcher/tests/main_panel_fixture.h"
#include "launcher/tests/initw_root.h"
#include "platform/application.h"
#include "platform/help_system.h"
#include "platform/html_help.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/scripted_input.h"
#include "runtime/model/class_model.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::launcher {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kMainMessage = 3, kMainWin = 4, kMainMenu = 5, kLeft = 6;

// A program over test structures: InitW builds nothing, its routines are recorded.
struct MainForm : ::testing::Test {
  void SetUp() override {
    root = MakeInitWRoot(table, s, kMainMessage, kMainWin);
    s.strs[{kMainWin, 1, "Title", 1}] = "Calc";
    s.strs[{kMainWin, 1, "StatusLine", 1}] = "Ready";
    s.strs[{kMainWin, 1, "HandlerGr", 1}] = "OnGraph";
    s.strs[{kMainWin, 1, "HandlerWin", 1}] = "OnWin";
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    BusyCount() = 0;
  }
  void TearDown() override {
    form.reset();
    platform::SetMessageBoxResponder(boxes);
    platform::SetScriptedInput("");
    table.DestroyAll();
  }
  TMainFormRunTime RunTime() {
    TMainFormRunTime rt;
    rt.Fields = s.Fields();
    rt.EventMethod = [this](std::string_view r) {
      routines.emplace_back(r);
      if (r == "OnWin") s.ints[{kMainMessage, 1, "Ret", 1}] = closeAnswer;
    };
    rt.Build.CallMethod = [this](const std::string& spec) { routines.push_back(spec); };
    rt.Build.EndWork = [] { return true; };
    rt.Build.RootClass = [this] { return static_cast<TAbstractKClass*>(root); };
    rt.Host.GetKavroPanel = [this](void** v, void** p, void** m) {
      *v = &view;
      *p = &panel;
      // A new menu of the view, the form's to keep, as the run-time lends it.
      lentMenu = new platform::TPopupMenu;
      view.SetPopupMenu(lentMenu);
      *m = lentMenu;
    };
    rt.Host.SetQelForKavroX = [this](void* w) { hostWindow = w; };
    // The program's picture "CROSS": a red cross on white, white being its mask.
    rt.OpenPicture = [](const std::string& name, platform::TBitmap& out) {
      if (name != "CROSS") return false;
      out = platform::TBitmap(20, 20);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) out.SetPixel(x, y, x > 2 && x < 17 && (x == y || x == 19 - y) ? 0x0000FF : 0xFFFFFF);
      return true;
    };
    return rt;
  }
  TfrmKavroX& Built() {
    form = std::make_unique<TfrmKavroX>(RunTime());
    form->SetProgramFileName("/tmp/calc");
    EXPECT_TRUE(form->AttachRunTimeControls());
    // The run-time hooks its view as it starts.
    view.MouseDownHandler = [this](platform::TMouseButton, unsigned, int x, int y) {
      runTimeClicks.push_back(x * 1000 + y);
    };
    EXPECT_TRUE(form->BuildFromProgram());
    form->SetGraphicPanelResize(true);
    EXPECT_TRUE(form->AttachRunTimeControls());
    return *form;
  }
  int32_t Msg(const char* f) { return s.ints[{kMainMessage, 1, f, 1}]; }

  FakeStructs s;
  TClassTable table;
  TKClass* root = nullptr;
  platform::TCanvasControl view, panel;
  std::unique_ptr<TfrmKavroX> form;
  std::vector<std::string> routines, shown;
  std::vector<int> runTimeClicks;
  void* hostWindow = nullptr;
  platform::TPopupMenu* lentMenu = nullptr;
  int32_t closeAnswer = 1;
  platform::MessageBoxResponder boxes;
};

TEST_F(MainForm, BuildsFromTheProgramAndHostsTheRunTimeView) {
  TfrmKavroX& f = Built();
  EXPECT_EQ(routines, std::vector<std::string>{"/tmp/calc:InitW"});
  EXPECT_EQ(f.MessageStruct, kMainMessage);
  EXPECT_EQ(f.Form().Caption(), "Calc");
  EXPECT_EQ(f.StatusText(), "Ready");
  EXPECT_EQ(hostWindow, &f.Form());
  EXPECT_EQ(view.ParentWindow(), f.GraphicPanel().NativeWindow());
  // The view follows the graphic panel, which leaves the status line below it.
  f.SetGeometry({10, 20, 600, 300, 100});
  EXPECT_EQ(view.Width(), 600);
  EXPECT_EQ(view.Height(), f.GraphicPanel().Height());
  EXPECT_LT(view.Height(), 300);
  EXPECT_EQ(f.Geometry(), (TFormGeometry{10, 20, 600, 300, 100}));
  // The root object's changes reach the form: a message batch sets the title anew.
  s.strs[{kMainWin, 1, "Title", 1}] = "Calc 2";
  s.ints[{kMainMessage, 1, "Action", 1}] = 1;
  s.ints[{kMainMessage, 1, "Owner", 1}] = ownGraphWindow;
  root->SetIntegerByName("MessageCount", 1);
  root->SetIntegerByName("MessageX", 1);
  EXPECT_EQ(f.Form().Caption(), "Calc 2");
  EXPECT_EQ(root->GetIntegerByName("MessageX", -1), 0);
}

TEST_F(MainForm, AClickOnTheViewRunsHandlerGrThenTheRunTimeSeesIt) {
  Built();
  view.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 40, 30);
  EXPECT_EQ(routines.back(), "OnGraph");
  EXPECT_EQ(Msg("Action"), actMouseDown);
  EXPECT_EQ(Msg("Owner"), ownGraphWindow);
  EXPECT_EQ(Msg("X"), 40);
  EXPECT_EQ(Msg("Y"), 30);
  EXPECT_EQ(runTimeClicks, std::vector<int>{40030});
  // The run-time gets its own handler back with the view, which forgets the form's menu.
  EXPECT_EQ(view.PopupMenu(), lentMenu);
  form->ReleaseRunTimeControls();
  EXPECT_EQ(view.PopupMenu(), nullptr);
  view.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 1, 2);
  EXPECT_EQ(runTimeClicks.back(), 1002);
  EXPECT_EQ(view.ParentWindow(), nullptr);
}

TEST_F(MainForm, TheBuildRefusesARootOfAnotherLibraryOrWithoutNumMessage) {
  HeapStrFree(root->FClassName);
  root->FClassName = HeapStrNew("Calc");
  form = std::make_unique<TfrmKavroX>(RunTime());
  EXPECT_FALSE(form->BuildFromProgram());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("InitW"), std::string::npos);

  HeapStrFree(root->FClassName);
  root->FClassName = HeapStrNew("INITW");
  root->DeleteProperty(root->FindProperty("NumMessage"));
  form = std::make_unique<TfrmKavroX>(RunTime());
  EXPECT_FALSE(form->BuildFromProgram());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].find("NumMessage"), std::string::npos);
  // The alias serves as well.
  root->SetInteger(root->AddProperty("NMessage", 1), kMainMessage);
  form = std::make_unique<TfrmKavroX>(RunTime());
  EXPECT_TRUE(form->BuildFromProgram());
}

TEST_F(MainForm, AnInitWThatDoesNotEndOrClosesTheFormBuildsNothing) {
  TMainFormRunTime rt = RunTime();
  rt.Build.EndWork = [] { return false; };
  form = std::make_unique<TfrmKavroX>(rt);
  EXPECT_FALSE(form->BuildFromProgram());
  rt = RunTime();
  rt.Build.CallMethod = [this](const std::string&) { form->SetRunning(false); };
  form = std::make_unique<TfrmKavroX>(rt);
  EXPECT_FALSE(form->BuildFromProgram());
  rt.Build.CallMethod = [](const std::string&) { throw std::runtime_error("InitW"); };
  form = std::make_unique<TfrmKavroX>(rt);
  EXPECT_FALSE(form->BuildFromProgram());
  EXPECT_TRUE(shown.empty());
}

// A run nobody watches: the script's click lands on the view, then the window is asked to
// close once; a program that keeps it open is ended with a note.
TEST_F(MainForm, ABatchRunClicksThenClosesOrGivesUp) {
  TfrmKavroX& f = Built();
  EXPECT_EQ(platform::MainForm(), &f.Form());  // the application's, once it hosts the run-time
  f.Show();
  platform::SetScriptedInput("{Click 40 30}");
  EXPECT_TRUE(f.HandleMessage());
  EXPECT_EQ(routines.back(), "OnGraph");
  EXPECT_EQ(Msg("X"), 40);
  EXPECT_TRUE(f.HandleMessage());  // the close request
  EXPECT_EQ(routines.back(), "OnWin");
  EXPECT_EQ(Msg("Action"), actCloseQuery);
  EXPECT_FALSE(f.IsRunning());
  EXPECT_TRUE(platform::ApplicationTerminated());
  platform::ResetApplicationTerminated();

  closeAnswer = 0;
  TfrmKavroX& g = Built();
  g.Show();
  EXPECT_TRUE(g.HandleMessage());
  EXPECT_TRUE(g.IsRunning());  // Ret 0 keeps it open
  EXPECT_FALSE(platform::ApplicationTerminated());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(g.HandleMessage());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), TBatchInput::GiveUpNote());
  EXPECT_FALSE(g.IsRunning());
}

// A main menu of two caption buttons and a left panel of one image button.
struct Rows : MainForm {
  void SetUp() override {
    MainForm::SetUp();
    root->SetInteger(root->AddProperty("TopMainMnu", 1), 2);
    root->SetInteger(root->AddProperty("NMainMnu", 1), kMainMenu);
    root->SetInteger(root->AddProperty("TopLPC", 1), 1);
    root->SetInteger(root->AddProperty("NumLeftPanel", 1), kLeft);
    Element(kMainMenu, 1, "File", 1);
    Element(kMainMenu, 2, "Edit", 2);
    Element(kLeft, 1, "", 7);
    s.strs[{kLeft, 1, "Image", 1}] = "CROSS";
  }
  void Element(int32_t st, int32_t e, const char* caption, int32_t tag) {
    s.strs[{st, e, "Caption", 1}] = caption;
    s.strs[{st, e, "Image", 1}] = "";
    s.strs[{st, e, "Hint", 1}] = "";
    s.strs[{st, e, "Handler", 1}] = st == kMainMenu ? "OnMenu" : "OnLeft";
    for (const char* f : {"Down", "Grouped", "Style", "Action"}) s.ints[{st, e, f, 1}] = 0;
    s.ints[{st, e, "Enabled", 1}] = 1;
    s.ints[{st, e, "Visible", 1}] = 1;
    s.ints[{st, e, "Tag", 1}] = tag;
  }
  void Batch(int32_t action, int32_t owner, int32_t tag) {
    s.ints[{kMainMessage, 1, "Action", 1}] = action;
    s.ints[{kMainMessage, 1, "Owner", 1}] = owner;
    s.ints[{kMainMessage, 1, "Tag", 1}] = tag;
    root->SetIntegerByName("MessageCount", 1);
    root->SetIntegerByName("MessageX", 1);
  }
};

TEST_F(Rows, AnAreaTheProgramDescribesStandsEmptyOneItLacksIsLeftOut) {
  // No menu buttons, no left-panel buttons: the rows and their strip stand all the same.
  root->SetIntegerByName("TopMainMnu", 0);
  root->SetIntegerByName("TopLPC", 0);
  TfrmKavroX& f = Built();
  EXPECT_TRUE(f.LeftBar().Visible());
  EXPECT_TRUE(f.Panel1().Visible());
  EXPECT_GT(f.GraphicPanel().Top(), f.Panel1().Top());
  // Neither tool pages nor a main panel described: no side panel, no pages.
  EXPECT_FALSE(f.SubMainPanel().Visible());
  EXPECT_FALSE(f.PageControl().Visible());
  EXPECT_EQ(f.GraphicPanel().Left(), 0);
}

TEST_F(Rows, TheMenuAndLeftPanelAreBuiltAndPressedByCaption) {
  TfrmKavroX& f = Built();
  ASSERT_NE(f.MainMenu(), nullptr);
  ASSERT_EQ(f.MainMenu()->Count(), 2);
  EXPECT_EQ(f.MainMenu()->Bar().Buttons[0].Caption, "File ");
  ASSERT_NE(f.LeftPanel(), nullptr);
  EXPECT_EQ(f.LeftPanel()->PanelExtent, f.LeftPanel()->Bar().ButtonWidth);
  // The menu row on top, the left bar in the control bar of the strip under it (after its
  // grabber, 60 high), the graphic panel below.
  EXPECT_TRUE(f.Panel1().Visible());
  EXPECT_EQ(f.Panel1().Top(), f.MainMenu()->Bar().Height() + 2);
  EXPECT_EQ(f.LeftBar().Left(), TKtControlBar::kGrabberWidth);
  EXPECT_EQ(f.LeftBar().Height(), 60);
  EXPECT_EQ(f.GraphicPanel().Top(), f.Panel1().Top() + f.Panel1().Height());
  EXPECT_TRUE(f.PressCaption("File"));
  EXPECT_EQ(routines.back(), "OnMenu");
  EXPECT_EQ(Msg("Action"), actClick);
  EXPECT_EQ(Msg("Owner"), ownMainMenu);
  EXPECT_EQ(Msg("Tag"), 1);
  EXPECT_FALSE(f.PressCaption("Nothing"));
  // As the window shows them: the menu's caption buttons, the left panel's empty picture.
  f.MainMenu()->Bar().Repaint();
  EXPECT_TRUE(test::MatchesGolden(f.MainMenu()->Bar().Surface(), "launcher_main_menu.png"));
  f.LeftPanel()->Bar().Repaint();
  EXPECT_TRUE(test::MatchesGolden(f.LeftPanel()->Bar().Surface(), "launcher_left_panel.png"));
  // Through the batch script as well.
  routines.clear();
  platform::SetScriptedInput("{Press Edit}");
  f.HandleMessage();
  EXPECT_EQ(routines, std::vector<std::string>{"OnMenu"});
  EXPECT_EQ(Msg("Tag"), 2);
}

TEST_F(Rows, MessagesReloadAButtonAndRebuildTheRows) {
  TfrmKavroX& f = Built();
  s.strs[{kMainMenu, 2, "Caption", 1}] = "Edit2";
  Batch(1, ownMainMenu, 2);
  EXPECT_EQ(f.MainMenu()->Bar().Buttons[1].Caption, "Edit2 ");
  Batch(1, ownMainMenu, 99);  // no button has that tag: nothing
  root->SetIntegerByName("TopMainMnu", 1);
  Batch(8, ownMainMenu, 0);
  EXPECT_EQ(f.MainMenu()->Count(), 1);
  EXPECT_EQ(f.MainMenu()->Bar().Buttons.size(), 1u);
  // The left panel retires its buttons; a second rebuild keeps the first generation.
  Batch(5, ownLeftPanel, 0);
  Batch(5, ownLeftPanel, 0);
  EXPECT_EQ(f.LeftPanel()->RetiredCount(), 2u);
  EXPECT_EQ(f.LeftPanel()->Count(), 1);
  EXPECT_TRUE(shown.empty());
}

TEST_F(Rows, AMenuStructureThatDoesNotExistStopsTheBuild) {
  root->SetIntegerByName("NMainMnu", 77);
  form = std::make_unique<TfrmKavroX>(RunTime());
  form->SetProgramFileName("/tmp/calc");
  EXPECT_TRUE(form->AttachRunTimeControls());
  EXPECT_FALSE(form->BuildFromProgram());
  ASSERT_EQ(shown.size(), 1u);
  // "Ссылка на неопределенную структуру NumMainMnu 77"
  EXPECT_EQ(shown[0], "\xD1\xF1\xFB\xEB\xEA\xE0 \xED\xE0 \xED\xE5\xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xED\xF3\xFE "
                      "\xF1\xF2\xF0\xF3\xEA\xF2\xF3\xF0\xF3 NumMainMnu 77");
}

TEST_F(MainForm, ThePopUpMenuIsBuiltRefilledOnItsPropertiesAndPressedByCaption) {
  root->SetInteger(root->AddProperty("NumPopUpMenu", 1), 9);
  root->SetInteger(root->AddProperty("TopPopUpMenu", 1), 1);
  for (int e = 1; e <= 2; ++e) {
    s.strs[{9, e, "Caption", 1}] = e == 1 ? "Zoom" : "Pan";
    s.strs[{9, e, "Hint", 1}] = "";
    for (const char* f : {"Visible", "Break", "Checked", "Default", "GroupIndex", "RadioItem", "Tag"})
      s.ints[{9, e, f, 1}] = 1;
  }
  TfrmKavroX& f = Built();
  ASSERT_NE(f.PopUpMenu(), nullptr);
  EXPECT_EQ(f.PopUpMenu()->Menu().Items.size(), 1u);
  root->SetIntegerByName("TopPopUpMenu", 2);  // the program's change refills the menu
  EXPECT_EQ(f.PopUpMenu()->Menu().Items.size(), 2u);
  EXPECT_TRUE(f.PressCaption("Pan"));
  EXPECT_EQ(routines.back(), "OnWin");
  EXPECT_EQ(Msg("Owner"), ownPopUpMenu);
}

TEST_F(MainForm, CommandSeventyThreeShowsTheAboutBoxFromTheModel) {
  TfrmKavroX& f = Built();
  root->SetString(root->AddProperty("ABOUTTEXT1", 0), "Calc 1.0");
  int32_t code = 73;
  f.DoCommand(nullptr, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(f.ModalWindow(), nullptr);  // shown and gone
}

}  // namespace
}  // namespace kv::launcher

namespace kv::launcher {
namespace {

// Two tool pages with a button each, a main panel of a button and a check box in row 1 and
// a label in row 2, and a mode panel.
struct SidePanels : Rows {
  static constexpr int32_t kPages = 20, kPanel = 22, kMode = 23, kCB = 24;
  void SetUp() override {
    Rows::SetUp();
    root->SetInteger(root->AddProperty("TopPages", 1), 2);
    root->SetInteger(root->AddProperty("NumPages", 1), kPages);
    root->SetInteger(root->AddProperty("ActivPages", 1), 1);
    for (int e = 1; e <= 2; ++e) {
      s.strs[{kPages, e, "Caption", 1}] = e == 1 ? "Draw" : "Measure";
      s.strs[{kPages, e, "Hint", 1}] = "";
      s.strs[{kPages, e, "Handler", 1}] = "OnPage";
      for (const char* f : {"Enabled", "Visible", "TopButton"}) s.ints[{kPages, e, f, 1}] = 1;
      s.ints[{kPages, e, "Tag", 1}] = e;
      Element(kPages + 1, e, "", 100 + e);
      s.strs[{kPages + 1, e, "Image", 1}] = "CROSS";
      s.ints[{kPages + 1, e, "ParentTag", 1}] = 3 - e;
    }
    root->SetInteger(root->AddProperty("TopMPanel", 1), 3);
    root->SetInteger(root->AddProperty("MPanelWith", 1), 200);
    root->SetInteger(root->AddProperty("NMPanel", 1), kPanel);
    Object(1, mptButton, 1, "Run", 70, 25);
    Object(2, mptCheckBox, 1, "Fine", 60, 17);
    Object(3, mptLabel, 2, "Ready", 80, 13);
    root->SetInteger(root->AddProperty("NumModePanel", 1), kMode);
    for (const char* f : {"Width", "EditVisible1", "Width1", "Enabled1", "EditVisible2", "Width2", "Enabled2", "Height1",
                          "Height2"})
      s.ints[{kMode, 1, f, 1}] = 1;
    s.ints[{kMode, 1, "Width", 1}] = 200;
    s.ints[{kMode, 1, "Width1", 1}] = 40;
    s.ints[{kMode, 1, "Width2", 1}] = 40;
    s.strs[{kMode, 1, "Label1", 1}] = "Step";
    s.strs[{kMode, 1, "Text1", 1}] = "5";
    s.strs[{kMode, 1, "Label2", 1}] = "Mode";
    s.strs[{kMode, 1, "Text2", 1}] = "fine";
    s.strs[{kMode, 1, "Handler", 1}] = "OnMode";
    s.ints[{kMode, 1, "CBStruct", 1}] = kCB;
    s.ints[{kMode, 1, "CBCount", 1}] = 1;
    s.strs[{kCB, 1, "Str", 1}] = "fine";
  }
  void Object(int32_t e, int32_t type, int32_t row, const char* caption, int32_t width, int32_t height) {
    MainPanelFixture::Element(s, kPanel, e, type, row, width, height, 240);
    s.strs[{kPanel, e, "Caption", 1}] = caption;
  }
  // The main panel's rows as the screen shows them.
  platform::TBitmap MainPanelPicture(TfrmKavroX& f) {
    TParentMainPanel& p = *f.MainPanel();
    platform::TBitmap out(p.Width(), 25 + 13);
    out.Canvas().Brush().color = 0xFFFFFF;
    out.Canvas().FillRect({0, 0, out.Width(), out.Height()});
    for (int32_t row = 0; row <= p.RowHigh(); ++row)
      if (p.RowBar(row)->Visible()) out.Canvas().Draw(0, p.RowBar(row)->Top(), p.RowBar(row)->Picture());
    return out;
  }
};

TEST_F(SidePanels, PagesMainPanelAndModePanelStandInTheSideColumn) {
  TfrmKavroX& f = Built();
  EXPECT_TRUE(shown.empty()) << shown.size();
  ASSERT_NE(f.RightPanel(), nullptr);
  ASSERT_NE(f.MainPanel(), nullptr);
  ASSERT_NE(f.ModePanel(), nullptr);
  // The main panel on the left side panel, its client area MPanelWith wide; the mode panel in
  // the control bar and the pages beyond the splitter in the strip above the graphic panel.
  EXPECT_TRUE(f.SubMainPanel().Visible());
  EXPECT_EQ(f.MainPanelArea().Width() - 2, 200);
  EXPECT_EQ(f.GraphicPanel().Left(), f.SubMainPanel().Width());
  // The bands in one row, each after its grabber: the left bar, then the mode panel.
  EXPECT_EQ(f.LeftBar().Left(), TKtControlBar::kGrabberWidth);
  EXPECT_EQ(f.ModePanelArea().Left(), f.LeftBar().Left() + f.LeftBar().Width() + 2 + TKtControlBar::kGrabberWidth);
  EXPECT_EQ(f.PageControl().Left(), f.ControlBar().Width() + f.Splitter().Width());
  EXPECT_EQ(f.ControlBar().Width(), 269);
  EXPECT_EQ(f.PageControl().PageCount(), 2);
  EXPECT_EQ(f.PageControl().ActivePageIndex(), 0);
  // Page button 2 names page 1.
  EXPECT_EQ(f.RightPanel()->PageBar(0)->Buttons[0].Tag, 102);
  EXPECT_EQ(f.MainPanel()->RowHigh(), 1);
  EXPECT_EQ(f.ModePanel()->Picture().Height(), 58);
  // As the window shows them.
  f.RightPanel()->PageBar(0)->Repaint();
  EXPECT_TRUE(test::MatchesGolden(f.RightPanel()->PageBar(0)->Surface(), "launcher_tool_page.png"));
  EXPECT_TRUE(test::MatchesGolden(MainPanelPicture(f), "launcher_main_panel.png"));
  EXPECT_TRUE(test::MatchesGolden(f.ModePanel()->Picture(), "launcher_mode_panel.png"));
}

// The whole window of a program with its side column, as the screen shows it.
TEST_F(SidePanels, TheModePanelsBandDraggedAlongTheRowStaysThereThroughALayout) {
  TfrmKavroX& f = Built();
  const int place = f.ModePanelArea().Left();
  TKtControlBar& bar = f.ControlBar();
  bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, place - 4, 20);
  bar.DispatchMouseMove(platform::ssLeft, place + 16, 20);
  bar.DispatchMouseUp(platform::mbLeft, 0, place + 16, 20);
  EXPECT_EQ(f.ModePanelArea().Left(), place + 20);
  f.SetGeometry({10, 20, 700, 320, 300});
  EXPECT_EQ(f.ModePanelArea().Left(), place + 20);
  EXPECT_EQ(f.LeftBar().Left(), TKtControlBar::kGrabberWidth);
}

// The mode panel's band dragged below the row: a second row of its own at the start, the strip
// a row height taller and the graphic panel lower by as much, kept through a later layout;
// dragged back up it follows the left bar in the one row again and the strip shrinks.
TEST_F(SidePanels, TheModePanelsBandDraggedDownOpensASecondRowAndRejoinsWhenDraggedUp) {
  TfrmKavroX& f = Built();
  TKtControlBar& bar = f.ControlBar();
  const int place = f.ModePanelArea().Left(), strip = f.Panel1().Height(), graphic = f.GraphicPanel().Top();
  const auto drag = [&](int x, int y, int toY) {
    bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, x, y);
    bar.DispatchMouseMove(platform::ssLeft, x, toY);
    bar.DispatchMouseUp(platform::mbLeft, 0, x, toY);
  };
  drag(place - 4, 20, 80);
  EXPECT_EQ(bar.RowCount(), 2);
  EXPECT_EQ(f.Panel1().Height(), strip + 60);
  EXPECT_EQ(bar.Height(), strip + 60);
  EXPECT_EQ(f.GraphicPanel().Top(), graphic + 60);
  EXPECT_EQ(f.ModePanelArea().Left(), TKtControlBar::kGrabberWidth);
  EXPECT_EQ(f.ModePanelArea().Top(), 61);
  EXPECT_EQ(f.LeftBar().Top(), 0);
  f.SetGeometry({10, 20, 700, 320, 300});
  EXPECT_EQ(f.ModePanelArea().Top(), 61);
  EXPECT_EQ(f.Panel1().Height(), strip + 60);
  drag(TKtControlBar::kGrabberWidth - 4, 80, 20);
  EXPECT_EQ(bar.RowCount(), 1);
  EXPECT_EQ(f.Panel1().Height(), strip);
  EXPECT_EQ(f.ModePanelArea().Left(), place);
  EXPECT_EQ(f.ModePanelArea().Top(), 1);
}

// The same on a real display: a child run of this test ($KV_BANDS_SCREEN_CHILD) shows the window
// on an X server of the test's own (Xvfb), the server's pointer drags the mode panel's grip a
// row height down, and the screen must show the window as the offscreen one shows it after the
// same drag: the mode panel in a second row and the strip taller. Skipped where no X server or
// no pointer of its test extension can be had.
TEST_F(SidePanels, TheModePanelsBandDraggedDownOnTheScreenOpensASecondRow) {
  TfrmKavroX& f = Built();
  f.SetGeometry({0, 0, 640, 400, 269});
  if (std::getenv("KV_BANDS_SCREEN_CHILD")) {
    f.Form().Show();
    test::ServeUntilEnded();
  }
  test::TXServer server("800x600x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TXPointer pointer(server.Display());
  if (!pointer.Usable()) GTEST_SKIP() << "no pointer of the X test extension";
  // Parts of the window's picture clear of the edit's blinking caret: the first row up to the
  // mode panel's captions, and after the drag the start of the second row with those captions.
  TKtControlBar& bar = f.ControlBar();
  const int strip = f.Panel1().Top(), x = f.ModePanelArea().Left() - 4, y = strip + 20;
  const int wide = f.ModePanelArea().Left() + 30;
  const platform::TBitmap before = test::PicturePart(f.Form().Picture(), 0, strip, wide, 60);
  bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, x, 20);
  bar.DispatchMouseMove(platform::ssLeft, x, 80);
  bar.DispatchMouseUp(platform::mbLeft, 0, x, 80);
  ASSERT_EQ(bar.RowCount(), 2);
  const platform::TBitmap emptied = test::PicturePart(f.Form().Picture(), 0, strip, wide, 60);
  const platform::TBitmap second = test::PicturePart(f.Form().Picture(), 0, strip + 60, 40, 60);
  ASSERT_FALSE(test::PictureContains(before, emptied));

  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t child =
      test::SpawnWithEnvironment({self, "--gtest_filter=SidePanels.TheModePanelsBandDraggedDownOnTheScreenOpensASecondRow"},
                                 {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "KV_BANDS_SCREEN_CHILD=1"});
  ASSERT_GT(child, 0);
  test::TempDir dir;
  const std::string shot = (dir / "screen.png").string();
  platform::TBitmap screen;
  const bool shown = test::ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, before, 300, screen);
  bool moved = false;
  if (shown) {
    const auto [left, top] = test::PicturePlace(screen, before);
    moved = pointer.MoveTo(left + x, top - strip + y) && pointer.Press();
    for (int step = 1; moved && step <= 6; ++step) moved = pointer.MoveTo(left + x, top - strip + y + step * 10);
    moved = moved && pointer.Release() &&
            test::ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, emptied, 50, screen) &&
            test::PictureContains(screen, second);
  }
  if (const char* keep = std::getenv("KV_KEEP_SCREEN")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
  test::EndChild(child);
  ASSERT_TRUE(shown) << "the screen never showed the window";
  EXPECT_TRUE(moved) << "the drag did not open a second row on the screen";
}

// Sizing a band by its right edge: the bands behind follow, the left bar keeps its size through
// later layouts, the mode panel's edits take the new width and the program's width wins again.
TEST_F(SidePanels, BandsSizedByTheirEdgeKeepTheirWidthAndPushTheBandsBehind) {
  TfrmKavroX& f = Built();
  TKtControlBar& bar = f.ControlBar();
  auto drag = [&](int from, int to) {
    bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, from, 20);
    bar.DispatchMouseMove(platform::ssLeft, to, 20);
    bar.DispatchMouseUp(platform::mbLeft, 0, to, 20);
  };
  const int left = f.LeftBar().Width(), right = f.LeftBar().Left() + left;
  drag(right, right + 25);
  EXPECT_EQ(f.LeftBar().Width(), left + 25);
  EXPECT_EQ(f.ModePanelArea().Left(), f.LeftBar().Left() + left + 25 + 2 + TKtControlBar::kGrabberWidth);
  f.SetGeometry({10, 20, 700, 320, 300});
  EXPECT_EQ(f.LeftBar().Width(), left + 25);
  // The mode panel narrower by 50: its edit right of its caption as wide as the panel leaves it.
  const int mode = f.ModePanelArea().Width(), edge = f.ModePanelArea().Left() + mode;
  drag(edge + 1, edge - 49);
  ASSERT_EQ(f.ModePanelArea().Width(), mode - 50);
  EXPECT_EQ(f.ModeEdit().Width(), mode - 50 - 40 - 10);
  // The program reads the width the user gave it; its own reload sizes the panel again.
  ASSERT_NE(f.ModePanel(), nullptr);
  f.ModePanel()->Save();
  EXPECT_EQ((s.ints[{kMode, 1, "Width", 1}]), mode - 50);
  s.ints[{kMode, 1, "Width", 1}] = 200;
  Batch(1, ownModePanel, 0);
  EXPECT_EQ(f.ModePanelArea().Width(), 200);
  EXPECT_EQ(f.ModeEdit().Width(), 200 - 40 - 10);
}

TEST_F(SidePanels, TheMainWindowAsTheScreenShowsIt) {
  TfrmKavroX& f = Built();
  f.SetGeometry({0, 0, 640, 400, 269});
  EXPECT_TRUE(test::MatchesGolden(f.Form().Picture(), "launcher_main_window.png"));
}

TEST_F(SidePanels, PagesAndMainPanelControlsArePressedByCaption) {
  TfrmKavroX& f = Built();
  routines.clear();
  EXPECT_TRUE(f.PressCaption("Measure"));
  EXPECT_EQ(root->GetIntegerByName("ActivPages", 0), 2);
  EXPECT_EQ(routines, std::vector<std::string>{"OnPage"});
  EXPECT_EQ(Msg("Owner"), ownToolPage);
  EXPECT_TRUE(f.PressCaption("Run"));
  EXPECT_EQ(Msg("Owner"), ownMainPanel);
  EXPECT_EQ(Msg("Tag"), 10);
  EXPECT_TRUE(f.PressCaption("Fine"));
  EXPECT_EQ(Msg("Tag"), 20);
  EXPECT_EQ((s.ints[{kPanel, 2, "Checked", 1}]), 1);
  EXPECT_EQ(routines.size(), 3u);
  // The program's choice of a page.
  root->SetIntegerByName("ActivPages", 1);
  EXPECT_EQ(f.PageControl().ActivePageIndex(), 0);
}

TEST_F(SidePanels, MessagesReloadControlsAndRebuildThePages) {
  TfrmKavroX& f = Built();
  // A reloaded control's row is laid out again at the end of the batch.
  s.ints[{kPanel, 1, "Visible", 1}] = 0;
  s.ints[{kPanel, 2, "Visible", 1}] = 0;
  s.ints[{kMainMessage, 2, "Action", 1}] = 1;
  s.ints[{kMainMessage, 2, "Owner", 1}] = ownMainPanel;
  s.ints[{kMainMessage, 2, "Tag", 1}] = 20;
  s.ints[{kMainMessage, 1, "Action", 1}] = 1;
  s.ints[{kMainMessage, 1, "Owner", 1}] = ownMainPanel;
  s.ints[{kMainMessage, 1, "Tag", 1}] = 10;
  root->SetIntegerByName("MessageCount", 2);
  root->SetIntegerByName("MessageX", 1);
  EXPECT_FALSE(f.MainPanel()->RowBar(0)->Visible());
  EXPECT_EQ(f.MainPanel()->RowBar(1)->Top(), 0);
  // The mode panel reloads as a whole.
  s.strs[{kMode, 1, "Text1", 1}] = "9";
  Batch(1, ownModePanel, 0);
  EXPECT_EQ(f.ModePanel()->Struct(), kMode);
  // A page reload writes the active page back; a rebuild retires the old pages.
  f.PageControl().SelectPage(1);
  s.strs[{kPages, 2, "Caption", 1}] = "Check";
  Batch(1, ownToolPage, 2);
  EXPECT_EQ(f.PageControl().TabCaption(1), "Check");
  Batch(6, ownToolPage, 0);
  EXPECT_EQ(f.RightPanel()->RetiredCount(), 1u);
  EXPECT_EQ(f.PageControl().PageCount(), 2);
  EXPECT_EQ(root->GetIntegerByName("ActivPages", 0), f.PageControl().ActivePageIndex() + 1);
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace kv::launcher

namespace kv::launcher {
namespace {

// A menu button whose Action is 70 shows the help menu under itself; its first item opens the
// contents of the window's help file in the help viewer, which becomes the application's.
TEST_F(Rows, CommandSeventyShowsTheHelpMenuWhoseContentsReachTheHelpViewer) {
  s.ints[{kMainMenu, 2, "Action", 1}] = 70;
  s.strs[{kMainWin, 1, "HelpFile", 1}] = KV_HELP_FIXTURE;
  TfrmKavroX& f = Built();
  f.Show();
  ASSERT_EQ(f.HelpMnu().Items.size(), 3u);
  // "Содержание", "Учебник", "О программе"
  EXPECT_EQ(f.HelpMnu().Items[0].Caption, "\xD1\xEE\xE4\xE5\xF0\xE6\xE0\xED\xE8\xE5");
  EXPECT_EQ(f.HelpMnu().Items[1].Caption, "\xD3\xF7\xE5\xE1\xED\xE8\xEA");
  EXPECT_EQ(f.HelpMnu().Items[2].Caption, "\xCE \xEF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE5");
  routines.clear();
  ASSERT_TRUE(f.PressCaption("Edit"));
  EXPECT_TRUE(routines.empty());  // the command was the window's own: nothing reached the program
  ASSERT_EQ(f.HelpMnu().PopupCount(), 1);
  const cad::TKtToolButton& edit = f.MainMenu()->Bar().Buttons[1];
  const platform::TPoint at = f.MainMenu()->Bar().ScreenPoint(edit.Bounds.left, edit.Bounds.bottom - 1);
  EXPECT_EQ(f.HelpMnu().PopupX(), at.x);
  EXPECT_EQ(f.HelpMnu().PopupY(), at.y);
  f.HelpMnu().Choose(0);
  const auto windows = platform::HelpWindows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].File, KV_HELP_FIXTURE);
  EXPECT_EQ(windows[0].Topic, "#contents");
  EXPECT_EQ(platform::ApplicationHelpFile(), KV_HELP_FIXTURE);
  platform::HtmlHelpA(nullptr, nullptr, platform::HH_CLOSE_ALL, 0);
  platform::ApplicationHelpFile().clear();
  // A command without a control to stand under shows nothing.
  int32_t code = 70;
  f.DoCommand(nullptr, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(f.HelpMnu().PopupCount(), 1);
}

// The strip under the menu row is 66 pixels high, 2 less without visual themes.
TEST_F(Rows, TheStripIsLowerWithoutThemes) {
  const bool themes = platform::ThemesEnabled();
  for (bool on : {true, false}) {
    platform::SetThemesEnabled(on);
    EXPECT_EQ(Built().Panel1().Height(), on ? 66 : 64);
  }
  platform::SetThemesEnabled(themes);
}

// A mode panel narrower than 6 pixels leaves the control bar and hides; wide again, it is back.
TEST_F(SidePanels, AModePanelBelowSixPixelsLeavesTheControlBar) {
  TfrmKavroX& f = Built();
  ASSERT_TRUE(f.ModePanelArea().Visible());
  s.ints[{kMode, 1, "Width", 1}] = 5;
  Batch(1, ownModePanel, 0);
  EXPECT_FALSE(f.ModePanelArea().Visible());
  EXPECT_EQ(f.ModePanelArea().ParentWindow(), f.Form().ScrollBox());
  s.ints[{kMode, 1, "Width", 1}] = 6;
  Batch(1, ownModePanel, 0);
  EXPECT_TRUE(f.ModePanelArea().Visible());
  EXPECT_EQ(f.ModePanelArea().ParentWindow(), f.ControlBar().NativeWindow());
  EXPECT_EQ(f.ModePanelArea().Width(), 6);
}

}  // namespace
}  // namespace kv::launcher
