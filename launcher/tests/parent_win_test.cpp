#include "launcher/parent_win.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "launcher/tests/fake_structs.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"
#include "tests/support/temp_dir.h"

namespace kv::launcher {
namespace {

constexpr int32_t kParentWinMessage = 3, kParentWinNumber = 4;

struct Form : TFormXAbstract {
  void EndProgramAction(bool first, bool) override { log += first ? "takeover;" : "end;"; }
  void BeginProgramAction(bool) override { log += "begin;"; }
  void DoCommand(void*, int32_t&) override {}
  void ShowMainPanelPage(int32_t) override {}
  bool AcceptEvent(int32_t, int32_t, int32_t, int32_t) override { return true; }
  void Close() override {}
  std::string log;
};

struct Win : ::testing::Test {
  void SetUp() override {
    setenv("KV_EXT_WIN_LOG", (dir / "ext.log").c_str(), 1);
    root = new TKClass(nullptr, &table);
    table.Add(root);
    root->SetInteger(root->AddProperty("NStructWin", 1), kParentWinNumber);
    root->SetInteger(root->AddProperty("NumExtWin", 1), 77);
    for (const char* f : {"ExtWinDLL", "Title", "StatusLine", "HelpFile", "HandlerGr"}) s.strs[{kParentWinNumber, 1, f, 1}] = "";
    s.strs[{kParentWinNumber, 1, "Title", 1}] = "Calc";
    s.strs[{kParentWinNumber, 1, "StatusLine", 1}] = "Ready";
    s.strs[{kParentWinNumber, 1, "HandlerGr", 1}] = "OnGraph";
    for (const char* f : {"Action", "Tag", "Owner", "Button", "Shift", "X", "Y"}) s.ints[{kParentWinMessage, 1, f, 1}] = -5;
    host.SetCaption = [this](const std::string& t) { caption = t; };
    host.SetStatusText = [this](const std::string& t) { status = t; };
    host.ApplicationWindow = 9;
    form.MessageStruct = kParentWinMessage;
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    BusyCount() = 0;
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(boxes);
    table.DestroyAll();
    unsetenv("KV_EXT_WIN_LOG");
  }
  std::string ExtLog() { return test::ReadFileBytes(dir / "ext.log"); }
  std::unique_ptr<TParentWin> Make(TParentWin::TMouseHandler saved = {}) {
    return std::make_unique<TParentWin>(form, access, [this](std::string_view r) { routines.emplace_back(r); },
                                        std::move(saved), host);
  }

  test::TempDir dir;
  FakeStructs s;
  TStructAccess access{s.Fields()};
  Form form;
  TWinHost host;
  TClassTable table;
  TKClass* root = nullptr;
  std::string caption, status;
  std::vector<std::string> routines, shown;
  platform::MessageBoxResponder boxes;
};

TEST_F(Win, SettingsWithoutAnExtensionLibrary) {
  auto win = Make();
  ASSERT_TRUE(win->LoadWin(root, true, kParentWinMessage));
  EXPECT_EQ(win->WinStruct(), kParentWinNumber);
  EXPECT_EQ(caption, "Calc");
  EXPECT_EQ(status, "Ready");
  EXPECT_EQ(form.log, "takeover;");
  EXPECT_FALSE(win->HasExtensionWindow());
  EXPECT_TRUE(shown.empty());
}

TEST_F(Win, ExtensionLibrariesAreInitialisedShownAndClosed) {
  s.strs[{kParentWinNumber, 1, "ExtWinDLL", 1}] = std::string(KV_EXT_WIN_FOLDER) + "/ExtA.DLL";
  auto win = Make();
  ASSERT_TRUE(win->LoadWin(root, false, kParentWinMessage));
  win->ExtShowWindow("Tables");
  s.strs[{kParentWinNumber, 1, "ExtWinDLL", 1}] = std::string(KV_EXT_WIN_FOLDER) + "/ExtB.DLL";
  win->ReloadWin(root, kParentWinMessage);
  EXPECT_EQ(ExtLog(), "ExtA InitDLL 9 JEX3R.DLL 77 3\nExtA ShowWindow Tables\nExtA CloseDLL\n"
                      "ExtB InitDLL 9 JEX3R.DLL 77 3\n");
  win.reset();
  EXPECT_NE(ExtLog().find("ExtB CloseDLL\n"), std::string::npos);
}

TEST_F(Win, ALibraryWithoutShowWindowKeepsTheOldTitle) {
  s.strs[{kParentWinNumber, 1, "ExtWinDLL", 1}] = "ExtNoShow.DLL";  // a bare name: from the program's folder
  host.ProgramFolder = KV_EXT_WIN_FOLDER;
  caption = "old";
  auto win = Make();
  EXPECT_FALSE(win->LoadWin(root, false, kParentWinMessage));
  EXPECT_EQ(caption, "old");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(": ExtNoShow.DLL"), std::string::npos);
  s.strs[{kParentWinNumber, 1, "ExtWinDLL", 1}] = "NoSuchLibrary.DLL";
  EXPECT_FALSE(win->LoadWin(root, false, kParentWinMessage));
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(Win, ClicksInTheGraphicWindow) {
  std::string order;
  auto win = Make([&](int32_t, unsigned, int32_t, int32_t) {
    order += "view(" + std::to_string(s.ints[{kParentWinMessage, 1, "Action", 1}]) + ");";
  });
  ASSERT_TRUE(win->LoadWin(root, false, kParentWinMessage));
  win->GraphMouseDown(1, 16, 40, 30);  // the right button: nothing
  EXPECT_EQ((s.ints[{kParentWinMessage, 1, "Action", 1}]), -5);
  win->GraphMouseDown(0, 8, 40, 30);
  EXPECT_EQ(order, "view(5);");
  EXPECT_EQ(routines, (std::vector<std::string>{"OnGraph"}));
  for (const auto& [field, want] : std::vector<std::pair<const char*, int>>{
           {"Action", 5}, {"Tag", 0}, {"Owner", 6}, {"Button", 0}, {"Shift", 8}, {"X", 40}, {"Y", 30}})
    EXPECT_EQ((s.ints[{kParentWinMessage, 1, field, 1}]), want) << field;
  EXPECT_EQ(form.log, "begin;end;");
  BusyCount() = 1;  // a routine runs: the click is ignored
  win->GraphMouseDown(0, 8, 1, 2);
  EXPECT_EQ((s.ints[{kParentWinMessage, 1, "X", 1}]), 40);
  EXPECT_EQ(routines.size(), 1u);
  BusyCount() = 0;
}

TEST_F(Win, TheRightsLibraryIsOnlyKept) {
  root->SetString(root->AddProperty("RightDLL", 0), (std::string(KV_EXT_WIN_FOLDER) + "/ExtA.DLL").c_str());
  auto win = Make();
  ASSERT_TRUE(win->LoadWin(root, false, kParentWinMessage));
  EXPECT_FALSE(win->HasRightsEntry());  // it exports no GetRightFromDLL
  EXPECT_EQ(ExtLog(), "");              // and nothing of it is called
}

}  // namespace
}  // namespace kv::launcher
