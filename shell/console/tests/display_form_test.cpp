// The display form, its set-up for each host and the module table copy.
#include "shell/console/display_form.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/view3d_services.h"
#include "graphics/current_view.h"
#include "platform/data_grid.h"
#include "platform/edit_control.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"
#include "platform/popup_menu.h"
#include "platform/qt_dialog.h"
#include "platform/virtual_keys.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/console_exports.h"
#include "shell/console/console_output.h"
#include "shell/console/console_waits.h"
#include "shell/console/grid_hooks.h"
#include "shell/console/host_libraries.h"
#include "shell/console/line_edit.h"
#include "shell/console/resource_library.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/temp_dir.h"

// The test program stands for a host executable that names the application.
KV_EXPORT const char* KV_GetApplicationTitle() { return "\xd2\xe5\xf1\xf2"; }

namespace kv::test {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::MessageBoxRequest;

class DisplayForm : public ConsoleTest {};

TEST_F(DisplayForm, OwnFormSetUpPutsPairTwoInTheScrollBox) {
  platform::TForm& form = disp().Form();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.ScrollBoxClientWidth(), 640);
  EXPECT_EQ(form.ScrollBoxClientHeight(), 480);
  // The width limit equals the present width, so the form cannot be dragged wider than its
  // console.
  EXPECT_EQ(form.Constraints().maxWidth, form.Width());
  EXPECT_EQ(form.Caption(), "\xd2\xe5\xf1\xf2");  // the host executable's title
  EXPECT_EQ(view().ParentWindow(), disp().MainScrollBox());
  EXPECT_EQ(panel().ParentWindow(), disp().MainScrollBox());
  EXPECT_EQ(ApICurrentView(), &view());
  EXPECT_EQ(GR(), &view());
  EXPECT_EQ(ApICurrentTextPanel, &panel());
  // The grid is the client area divided by the cell: 640 / 8 = 80 columns and 480 / 16 = 30 rows.
  EXPECT_EQ((std::array<int, 4>{ApIColumns, ApIRows, ApICellWidth, ApICellHeight}), (std::array<int, 4>{80, 30, 8, 16}));
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  EXPECT_TRUE(panel().Visible());
  EXPECT_FALSE(view().Visible());
  EXPECT_EQ(LineOutputProc, &ApIDrawSegment);
  EXPECT_EQ(ApITextColour, 14);
  EXPECT_EQ(ApIBackColour, 0);
  EXPECT_EQ(panel().ColorChr, 0x00FFFFu);
  EXPECT_EQ(ApIKeyKind, 255);
  // The hidden button behind a hosted grid, and the own grid hooks.
  platform::TButtonControl& button = disp().ButtonForExitDBGrid();
  EXPECT_FALSE(button.Visible());
  EXPECT_EQ((std::array<int, 4>{button.Left(), button.Top(), button.Width(), button.Height()}),
            (std::array<int, 4>{16, 8, 75, 25}));
  EXPECT_EQ(button.Caption(), "ButtonForExitDBGrid");
  ASSERT_NE(GridHooks.GetParentDBGrid, nullptr);
  EXPECT_EQ(GridHooks.GetParentDBGrid(), disp().MainScrollBox());
  EXPECT_EQ(GridHooks.GetButtonForExitDBGrid(), button.NativeWindow());
  // The own grid: made without a parent, detached and freed again; its update keeps the selection.
  platform::TDataGrid* grid = GridHooks.CreateDBGrid();
  ASSERT_NE(grid, nullptr);
  grid->SetSize(3, 4);
  grid->SetParentWindow(GridHooks.GetParentDBGrid());
  grid->SetSelectedIndex(2);
  GridHooks.UpdateDBGrid(grid);
  EXPECT_EQ(grid->SelectedIndex(), 2);
  EXPECT_EQ(grid->Updates(), 1);
  GridHooks.DestroyDBGrid(grid);
}

TEST_F(DisplayForm, TheProgramsSizeAndAConsoleLargerThanTheScreen) {
  // The display is closed first so that ApIInit builds a new form from the new size.
  ApIClose();
  SetWindSize(800, 600);
  ApIInit();
  EXPECT_EQ(ApIColumns, 100);
  // Only whole rows count: 600 / 16 = 37.5 gives 37 rows, while the view below keeps the full 600
  // pixels.
  EXPECT_EQ(ApIRows, 37);
  EXPECT_EQ(view().Height(), 600);
  // Larger than the screen: the form is cut to it and the scroll box scrolls the surfaces.
  const platform::TPoint screen = platform::ScreenSize();
  SetWindSize(screen.x + 400, screen.y + 300);
  // On an open display this call alone applies the new size; no close and ApIInit are needed.
  ApIPlaceWindow(0, 0);
  platform::TForm& form = disp().Form();
  EXPECT_EQ(form.Width(), screen.x);
  EXPECT_EQ(form.Height(), screen.y);
  EXPECT_EQ(view().Width(), screen.x + 400);
  EXPECT_TRUE(form.HorzScrollBarShown());
  EXPECT_TRUE(form.VertScrollBarShown());
}

TEST_F(DisplayForm, CloseKeepsThePlaceOnceAndNotInsideTheCadEditor) {
  ApIPlaceWindow(120, 90);
  // The close is made from the graphic screen, so the view is the surface in use when the form
  // goes away.
  ApISetScreenMode(1);
  EXPECT_EQ(platform::MainForm(), &disp().Form());
  ApIClose();
  EXPECT_EQ(ApIDisp(), nullptr);
  EXPECT_EQ(platform::MainForm(), nullptr);
  EXPECT_EQ(ApIDisplayClosed, 1);
  EXPECT_EQ(ApISavedLeft, 120);
  EXPECT_EQ(ApISavedTop, 90);
  // The surfaces outlive the form, out of any window.
  EXPECT_EQ(view().ParentWindow(), nullptr);
  EXPECT_EQ(GR(), &view());
  // The 7 is a marker: a second close that stored the place again would overwrite it. The real
  // value goes back afterwards because the next ApIInit places the form from it.
  ApISavedLeft = 7;
  ApIClose();  // a second close does nothing
  EXPECT_EQ(ApISavedLeft, 7);
  ApISavedLeft = 120;
  ApIInit();
  ASSERT_NE(ApIDisp(), nullptr);
  EXPECT_EQ(disp().Form().Left(), 120);
  EXPECT_EQ(disp().Form().Top(), 90);
  EXPECT_EQ(ApIDisplayClosed, 0);
  EXPECT_EQ(platform::MainForm(), &disp().Form());
  // Inside the CAD editor the form stays.
  EXPECT_EQ(SetKCADFlag(1), 1);
  ApIClose();
  EXPECT_NE(ApIDisp(), nullptr);
  // While the flag is 1 ApIClose leaves the form standing, so it is cleared again to let later
  // closes work.
  EXPECT_EQ(SetKCADFlag(0), 0);
}

TEST_F(DisplayForm, NoWindowSizeMakesTheFormWithoutShowingIt) {
  ApIClose();
  SetWindSize(0, 0);
  ApIInit();
  ASSERT_NE(ApIDisp(), nullptr);
  EXPECT_FALSE(disp().Visible());
  SetWindSize(640, 480);
  ApIPlaceWindow(10, 10);
  // The form is shown explicitly, so the last check sees a size of 0 by 0 hide a form instead of
  // finding one that was never shown.
  disp().Form().Show();
  SetWindSize(0, 0);
  ApIPlaceWindow(10, 10);
  EXPECT_FALSE(disp().Visible());
}

TEST_F(DisplayForm, KeysOfTheFormReachTheConsoleTabIncluded) {
  platform::TForm& form = disp().Form();
  for (unsigned shift : {0u, unsigned(platform::ssShift)}) {
    // The flag is cleared on each pass, so the check after SendKey can only see the key of this
    // pass.
    Keyboard().KeyWaiting = false;
    form.SendKey(platform::VK_TAB, shift, shift ? 0 : '\t');
    ASSERT_TRUE(Keyboard().KeyWaiting) << shift;
    ApIReadKey();
    // Plain Tab arrives as a character, kind 0 with code 9. Shift+Tab carries no character and
    // arrives as an extended key, kind 3 with scan code 0x0F.
    EXPECT_EQ(ApIKeyKind, shift ? 3 : 0);
    EXPECT_EQ(ApIKeyCode, shift ? 0x0F : 0x09);
  }
  form.SendKey('A', 0, 'a');
  ApIReadKey();
  EXPECT_EQ(ApIKeyCode, 'a');
}

TEST_F(DisplayForm, FocusReachingTheHiddenButtonIsATabForTheConsole) {
  Keyboard().KeyWaiting = false;
  // DispatchEnter stands for the focus moving onto the button, as when the user tabs out of a
  // hosted grid; the console must read it as an ordinary Tab character.
  disp().ButtonForExitDBGrid().DispatchEnter();
  EXPECT_TRUE(Keyboard().KeyWaiting);
  ApIReadKey();
  EXPECT_EQ(ApIKeyKind, 0);
  EXPECT_EQ(ApIKeyCode, 9);
}

// The close box asks the program's own ways, in their order; the form never closes itself.
TEST_F(DisplayForm, CloseBoxGoesToShellThenTheProgramsHandlerThenAQuestion) {
  int exits = 0;
  // The lambdas of the link capture nothing, so they reach the local count through a static
  // pointer. It points into this test's stack, so the link has to be emptied before the test
  // returns.
  static int* counter = nullptr;
  counter = &exits;
  ShellCloseLink = {[] { return true; }, [] { ++*counter; }};
  ModuleTable[13].Running = 1;
  std::vector<std::string> asked;
  int answer = IDNO;
  // The responder holds answer by reference, so a later assignment to answer changes the reply
  // without installing a new responder.
  auto previous = platform::SetMessageBoxResponder([&](const MessageBoxRequest& r) {
    asked.push_back(r.text);
    return answer;
  });
  platform::TForm& form = disp().Form();
  form.CloseBox();
  EXPECT_EQ(exits, 1);
  EXPECT_TRUE(form.Visible());
  // A second request is no SHELL message: the question comes.
  form.CloseBox();
  EXPECT_EQ(exits, 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "\xcf\xf0\xe5\xf0\xe2\xe0\xf2\xfc \xe2\xfb\xef\xee\xeb\xed\xe5\xed\xe8\xe5 "
                      "\xef\xf0\xee\xe3\xf0\xe0\xec\xec\xfb ?");
  EXPECT_EQ(EndOfWork, 0);
  // A program with a handler of message -1 takes it without a question.
  ActionManagerCreate();
  ActionManager()->AddHandler("ONCLOSE", -1, nullptr, 0);
  // Both flags are cleared here so that their values after the close box come from the queued
  // message alone.
  EventPending = 0;
  Keyboard().KeyWaiting = false;
  form.CloseBox();
  // The count of questions is still 1: the handler took the request before any box was shown.
  EXPECT_EQ(asked.size(), 1u);
  ASSERT_EQ(ActionManager()->QueueLength(), 1);
  EXPECT_EQ(ActionManager()->QueuedId(0), -1);
  EXPECT_EQ(EventPending, 1);
  EXPECT_TRUE(Keyboard().KeyWaiting);
  // Without the action manager there is no handler of -1 left, so the next close box comes to the
  // question again.
  ActionManagerFree();
  EventPending = 0;
  // Yes ends the work and releases every wait.
  answer = IDYES;
  // Finished starts false, so finding it true afterwards shows that a waiting line editor would
  // have been released too.
  LineEdit().Finished = false;
  form.CloseBox();
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_TRUE(LineEdit().Finished);
  EXPECT_TRUE(Mouse().Held);
  EXPECT_TRUE(form.Visible());
  // The main form's close box never ends the application: the program decides.
  EXPECT_FALSE(platform::ApplicationTerminated());
  // The responder refers to locals of this test and must be replaced before they go out of scope.
  platform::SetMessageBoxResponder(previous);
  ModuleTable[13].Running = 0;
  ShellCloseLink = {};
}

// One counter for each stop procedure. They are globals because the procedures are registered as
// plain function pointers and can carry no state.
int gStops[3];
void StopRecorder1() {
  // The call counts only when bus cell 1 carries tag 44, so being called with another message
  // leaves the counter at 0 and fails the test.
  if (OperandBus.Cells[1].Tag == 44) ++gStops[0];
}
void StopThrower() {
  // The count comes before the throw, so the test can tell that the procedure was reached. The
  // exception has to be caught inside FormClose, or slot 15 would never be stopped.
  ++gStops[1];
  throw 1;
}
void StopRecorder2() {
  if (OperandBus.Cells[1].Tag == 44) ++gStops[2];
}

TEST_F(DisplayForm, FormCloseStopsEveryModuleThoughOneFails) {
  // The table is global, so the three borrowed entries are saved whole and put back at the end.
  // The checks between are all EXPECT, which do not leave the test early and skip the restoring.
  const TModuleEntry saved[3] = {ModuleTable[7], ModuleTable[8], ModuleTable[15]};
  gStops[0] = gStops[1] = gStops[2] = 0;
  QelRegisterModule(7, "ONE", &StopRecorder1);
  QelRegisterModule(8, "TWO", &StopThrower);
  QelRegisterModule(15, "THREE", &StopRecorder2);
  for (int i : {7, 8, 15}) ModuleTable[i].Running = 1;
  disp().FormClose();
  EXPECT_EQ(gStops[0], 1);
  EXPECT_EQ(gStops[1], 1);
  EXPECT_EQ(gStops[2], 1);
  // The running mark is cleared for the module that threw as well, not just for those that stopped
  // normally.
  for (int i : {7, 8, 15}) EXPECT_EQ(ModuleTable[i].Running, 0) << i;
  ModuleTable[7] = saved[0];
  ModuleTable[8] = saved[1];
  ModuleTable[15] = saved[2];
}

TEST_F(DisplayForm, SysToolsCopiesTheModuleTable) {
  alignas(8) unsigned char copy[sizeof ModuleTable];
  // The filler makes bytes that GetSysTools leaves unwritten show up as differences from the
  // table.
  std::memset(copy, 0xAB, sizeof copy);
  // The result is the address of the live table, while the buffer receives a snapshot of its
  // bytes.
  EXPECT_EQ(GetSysTools(copy), static_cast<void*>(ModuleTable));
  EXPECT_EQ(std::memcmp(copy, ModuleTable, sizeof copy), 0);
  EXPECT_EQ(sizeof ModuleTable, sizeof(TModuleEntry) * 20);
  // Slots 7, 8 and 15 are the ones borrowed by the module stop test, so this also relies on that
  // test having restored them.
  for (int i : {0, 7, 8, 15, 17}) EXPECT_EQ(ModuleTable[i].Dispatcher, nullptr) << i;
}

TEST_F(DisplayForm, ANewHostKindSetsUpAtOnceTheSameOneDoesNothing) {
  // The text is the witness: choosing the kind already in force must leave the screen as it was.
  ApIWriteAt("kept", 1, 1, 7);
  SetKGRView(hkOwnForm);
  EXPECT_EQ(Cells(1, 1, 4), "kept");
  // Kind 5 has no host: while no host placed the view nothing is set up.
  ApIClose();
  SetKGRView(hkUnused);
  EXPECT_EQ(ApIHostKind, hkUnused);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  EXPECT_EQ(view().ParentWindow(), nullptr);
  // A close is ignored once the display counts as closed, so the mark is taken back by hand. The
  // close then runs and returns the host kind to the own form.
  ApIDisplayClosed = 0;
  ApIClose();
  EXPECT_EQ(ApIHostKind, hkOwnForm);
}

class HostedConsole : public DisplayForm {
 protected:
  void SetUp() override {
    DisplayForm::SetUp();
    ApIClose();
    SetLibraryFolder(KV_CONSOLE_HOSTS);
    // Libraries already loaded are dropped, so the next lookup loads from the folder just set.
    FreeHostLibraries();
  }
  void TearDown() override {
    // The view outlives this fixture while host_ does not, so it is detached before the host
    // window is destroyed.
    view().SetParentWindow(nullptr);
    ApIHostKind = hkOwnForm;
    DisplayForm::TearDown();
    FreeHostLibraries();
    UseBuiltLibraryFolder();
  }
  // The host places the panel it was given in a window of its own.
  void Host() {
    void *v = nullptr, *p = nullptr, *m = nullptr;
    ::GetKavroPanel(&v, &p, &m);
    ASSERT_EQ(v, &view());
    ASSERT_EQ(p, &panel());
    ASSERT_NE(m, nullptr);
    // The menu comes back as a bare pointer that the host has to free, so it is owned here; the
    // view and the panel still belong to the console.
    menu_.reset(static_cast<platform::TPopupMenu*>(m));
    EXPECT_EQ(view().PopupMenu(), menu_.get());
    view().SetParentWindow(host_.ScrollBox());
    view().SetBounds(0, 0, 400, 300);
  }
  platform::TForm host_;
  std::unique_ptr<platform::TPopupMenu> menu_;
};

TEST_F(HostedConsole, TheLauncherHostsPairTwoWithItsGridHooksAndEdit) {
  int window = 0;
  SetQelForKavroX(&window);
  EXPECT_EQ(HostWindow, &window);
  EXPECT_EQ(ApIHostKind, hkLauncher);
  // Before the host placed the view nothing is set up.
  SetApICurrentView(ApIView(1));
  ApIInit();
  EXPECT_EQ(ApICurrentView(), ApIView(1));
  Host();
  ApIInit();
  EXPECT_EQ(ApICurrentView(), &view());
  EXPECT_EQ(ApIScreenMode, kGraphicScreen);
  EXPECT_EQ(ApIWindowWidth, 400);
  EXPECT_EQ(view().penColorIndex, 15);
  EXPECT_EQ(view().backIndex, 1);
  EXPECT_EQ(GraphOutputMode, 2);
  ASSERT_NE(GridHooks.GetParentDBGrid, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GridHooks.GetParentDBGrid),
            HostProc(THostLibrary::Launcher, "KAVROX_GetParentDBGrid"));
  EXPECT_NE(GridHooks.DBGridBringToFront, nullptr);
  // The right button pops the host's menu up.
  view().DispatchMouseDown(platform::mbRight, platform::ssRight, 5, 5);
  view().DispatchMouseUp(platform::mbRight, 0, 5, 5);
  EXPECT_EQ(menu_->PopupCount(), 1);
  // The function takes the addresses of variables holding the control and the menu, hence the two
  // locals.
  void* control = &view();
  void* menu = menu_.get();
  ChangeAutoPopupMenu(&control, &menu, false);
  EXPECT_EQ(view().PopupMenu(), nullptr);
  ChangeAutoPopupMenu(&control, &menu, true);
  EXPECT_EQ(view().PopupMenu(), menu_.get());
  // The line editor takes the launcher's edit, in the launcher's colours.
  auto made = reinterpret_cast<int (*)()>(HostProc(THostLibrary::Launcher, "HostEditsMade"));
  ASSERT_NE(made, nullptr);
  // The counter lives in the library and keeps earlier edits, so only the difference is checked.
  const int before = made();
  platform::TColor background = 0;
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    // The colour is read while the editor waits for input, because the edit no longer exists once
    // ApIReadLine returns. The responder then removes itself, so its single Enter is all it
    // supplies.
    if (LineEdit().Edit) background = LineEdit().Edit->Color();
    platform::SetInputResponder(nullptr);
    return platform::TInputEvent{platform::TInputEvent::ieKey, platform::VK_RETURN, 0, '\r'};
  });
  std::string text = "x";
  TConsoleExitKeys exit;
  exit.set(platform::VK_RETURN);
  ApIReadLine(text, 1, 1, 10, 15, 1, exit, nullptr, nullptr);
  EXPECT_EQ(made(), before + 1);
  // The host's grey wins over the colours 15 and 1 passed to ApIReadLine.
  EXPECT_EQ(background, 0xC0C0C0u);
  EXPECT_EQ(ApIKeyKind, 2);
}

TEST_F(HostedConsole, DocumentLibrariesGiveTwoHooksAndKeepTheOthers) {
  Host();
  SetOwnGridHooks();
  // The own hooks are copied first as the yardstick: after each switch, hooks the document library
  // does not supply must still equal them.
  const TGridHooks own = GridHooks;
  SetQelForJex(nullptr);
  ApIInit();
  EXPECT_EQ(reinterpret_cast<void*>(GridHooks.GetParentDBGrid), HostProc(THostLibrary::Jex, "JEX_GetParentDBGrid"));
  EXPECT_EQ(reinterpret_cast<void*>(GridHooks.SetFocus), HostProc(THostLibrary::Jex, "JEX_SetFocus"));
  EXPECT_EQ(GridHooks.CreateDBGrid, own.CreateDBGrid);
  EXPECT_EQ(GridHooks.DBGridBringToFront, own.DBGridBringToFront);
  // The report library is not there: its two hooks are empty.
  SetQelForJex3r(nullptr);
  ApIInit();
  // A missing library clears its hooks instead of leaving those of the previous host, which would
  // point into the wrong library.
  EXPECT_EQ(GridHooks.GetParentDBGrid, nullptr);
  EXPECT_EQ(GridHooks.CreateDBGrid, own.CreateDBGrid);
}

TEST(ResourceLibrary, AMissingLibraryIsSaidAndTheLoadGoesOn) {
  TempDir empty;
  SetLibraryFolder(empty.path().string());
  // The reset forgets a library loaded earlier, so the check has to look in the empty folder.
  ResetResourceLibrary();
  std::string said;
  auto previous = platform::SetMessageBoxResponder([&](const MessageBoxRequest& r) {
    said = r.text;
    return platform::IDOK;
  });
  CheckResourceLibrary();
  platform::SetMessageBoxResponder(previous);
  EXPECT_EQ(said, "\xce\xf8\xe8\xe1\xea\xe0! \xcd\xe5 \xed\xe0\xe9\xe4\xe5\xed\xe0 ROZOZAZA.DLL!");
  EXPECT_EQ(ResourceLibrary(), nullptr);
  UseBuiltLibraryFolder();
  ResetResourceLibrary();
  // After the folder is put back and the failed result forgotten, asking for the library is enough
  // to load it.
  EXPECT_NE(ResourceLibrary(), nullptr);
}

}  // namespace
}  // namespace kv::test
