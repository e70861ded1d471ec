// The view panel hooked over the debugger and the drawing panel, and unhooked: what it wrapped
// comes back, so panels attached and detached any number of times leave one wrapper, and a
// debugger that outlives a panel never calls into it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kcad_view_panel_exports.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "cad/views/tfviewpanel.h"
#include "platform/cursors.h"

namespace kv::cad::test {
namespace {

// What a program does through the run-time: "crhourglass" as it starts its work.
void ProgramSetsHourGlass() {
  PLongStr busy = LongStrNew("crHourGlass");
  setKcadModeStr(busy);
  LongStrRelease(busy);
}

TEST_F(ViewPanelRun, DetachGivesBackWhatAttachWrappedAndAttachingAgainWrapsItOnce) {
  TFKigiDeb* deb = KigiDeb();
  ASSERT_NE(deb, nullptr) << "the editor makes its debugger before its panel";
  TDogPanel& dog = *e->Dog;
  p->Detach();
  // The drawing panel's own answers and the debugger's own run are back.
  ASSERT_TRUE(dog.ButtonDown);
  EXPECT_TRUE(dog.ButtonDown("SBShowGraph"));
  EXPECT_FALSE(dog.Hooks.RunTimeMouseDown);
  const auto original = deb->CallSub;
  int runs = 0, clicks = 0;
  const auto run = [&runs](const std::string&) {
    ProgramSetsHourGlass();
    return ++runs;
  };
  const auto click = [&clicks](platform::TMouseButton, unsigned, double, double) { ++clicks; };
  deb->CallSub = run;
  dog.Hooks.RunTimeMouseDown = click;
  for (int i = 0; i < 3; ++i) {
    p->Attach();
    p->Detach();
    EXPECT_NE(deb->CallSub.target<decltype(run)>(), nullptr) << "cycle " << i;
    EXPECT_NE(dog.Hooks.RunTimeMouseDown.target<decltype(click)>(), nullptr) << "cycle " << i;
  }
  p->Attach();
  const int cursor = dog.PanelCursor();
  EXPECT_EQ(deb->CallSub("obj"), 1);
  EXPECT_FALSE(p->BusyLock);
  EXPECT_EQ(dog.PanelCursor(), cursor);
  dog.Hooks.RunTimeMouseDown(platform::mbLeft, 0, 10, 10);
  EXPECT_EQ(clicks, 1);
  // Detached, the panel is out of the run: the program's busy cursor stays for it.
  p->Detach();
  EXPECT_EQ(deb->CallSub("obj"), 2);
  EXPECT_TRUE(p->BusyLock);
  EXPECT_EQ(dog.PanelCursor(), platform::kHourGlassCursor);
  p->ClearBusy();
  deb->CallSub = original;
  dog.Hooks.RunTimeMouseDown = nullptr;
  p->Attach();
}

// The debugger of a host that keeps it while panels come and go (a drawing panel of its own,
// no main form): a run clears the busy cursor of the attached panel alone.
TEST(ViewPanelLife, ARunAfterAPanelWasFreedClearsOnlyTheAttachedPanelsBusyCursor) {
  const bool made = !KigiDeb();
  if (made) KigiCreateDebugger();
  TFKigiDeb& deb = *KigiDeb();
  const auto original = deb.CallSub;
  int runs = 0;
  const auto run = [&runs](const std::string&) { return ++runs; };
  deb.CallSub = run;
  TKcadEditor editor;
  editor.Dog = std::make_unique<TDogPanel>();
  TDogPanel& dog = *editor.Dog;
  dog.SetPanelCursor(0);
  {
    auto gone = std::make_unique<TFViewPanel>(editor);
    gone->Attach();
    gone->Detach();
  }
  TFViewPanel detached(editor), attached(editor);
  detached.Attach();
  detached.Detach();
  attached.Attach();
  attached.SetKcadModeStr("crhourglass");
  detached.SetKcadModeStr("crhourglass");
  ASSERT_TRUE(attached.BusyLock && detached.BusyLock);
  EXPECT_EQ(deb.CallSub("obj"), 1);
  EXPECT_FALSE(attached.BusyLock);
  EXPECT_EQ(dog.PanelCursor(), 0);
  EXPECT_TRUE(detached.BusyLock);
  attached.Detach();
  EXPECT_NE(deb.CallSub.target<decltype(run)>(), nullptr);
  detached.ClearBusy();
  deb.CallSub = original;
  if (made) KigiDestroyDebugger();
}

}  // namespace
}  // namespace kv::cad::test
