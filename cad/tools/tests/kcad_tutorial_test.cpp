// The tutorial window's library, a recording stub here: initialised on first use, run and
// stopped, the main form squeezed while it takes a side, finished on closing; and never taken
// from the current folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cad/tools/kcad_tutorial.h"
#include "platform/library.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

struct TutorialTest : ::testing::Test {
  kv::test::TempDir tmp;
  platform::TRect bounds{100, 50, 900, 650};
  bool enabled = true, checked = false;
  TKcadTutorial t;
  void SetUp() override {
    t.GetBounds = [this] { return bounds; };
    t.SetBounds = [this](const platform::TRect& r) { bounds = r; };
    t.EnableMenuItem = [this](bool on) { enabled = on; };
    t.CheckMenuItem = [this](bool on) { checked = on; };
  }
  // A library folder (ending in "/") with the stub in its Tutorial folder.
  std::string Folder(const std::string& name, bool withStub) {
    const fs::path dir = tmp / name;
    fs::create_directories(dir / "Tutorial");
    if (withStub) fs::copy_file(KV_TUTORIAL_STUB, dir / "Tutorial" / "libKTTutorial.so");
    return dir.string() + "/";
  }
  std::string Log() {
    const auto log = reinterpret_cast<const char* (*)()>(platform::GetProcAddress(t.TutorialLib, "KT_StubLog"));
    return log ? log() : "";
  }
  void Resize(uint8_t side, int32_t position) {
    reinterpret_cast<void (*)(uint8_t, int32_t)>(platform::GetProcAddress(t.TutorialLib, "KT_StubResize"))(side,
                                                                                                         position);
  }
};

TEST_F(TutorialTest, InitialisedOnceThenRunAndStoppedByTheMenuItem) {
  const std::string lib = Folder("lib", true);
  ASSERT_TRUE(t.Load(lib));
  EXPECT_TRUE(enabled);
  EXPECT_FALSE(t.TutorialStarted);
  t.ToggleTutorial();
  EXPECT_TRUE(t.TutorialStarted);
  EXPECT_EQ(Log(), "init " + lib + "Tutorial\\;run callback;size callback;run KavroCAM;");
  EXPECT_TRUE(checked);
  t.ToggleTutorial();
  EXPECT_EQ(Log(), "init " + lib + "Tutorial\\;run callback;size callback;run KavroCAM;stop;");
  EXPECT_FALSE(checked);
  t.Finish();
  EXPECT_FALSE(t.TutorialStarted);
  EXPECT_EQ(Log().substr(Log().size() - 5), "fini;");
}

TEST_F(TutorialTest, TheFormKeepsClearOfTheSideTheTutorialTakesAndGetsItBack) {
  ASSERT_TRUE(t.Load(Folder("lib", true)));
  t.ToggleTutorial();
  Resize(2, 700);  // right
  EXPECT_EQ(bounds, (platform::TRect{100, 50, 700, 650}));
  EXPECT_EQ(t.TutorialEdge, 900);
  Resize(2, 950);  // never wider than the form was
  EXPECT_EQ(bounds.right, 900);
  Resize(1, 300);  // to the left: the right edge comes back first
  EXPECT_EQ(bounds, (platform::TRect{300, 50, 900, 650}));
  Resize(0, 0);
  EXPECT_EQ(bounds, (platform::TRect{100, 50, 900, 650}));
  EXPECT_EQ(t.TutorialSide, 0);
  // Resized over the tutorial window, the form is cut back; maximised, it ends at it.
  Resize(4, 600);
  EXPECT_EQ(bounds.bottom, 600);
  bounds.bottom = 640;
  t.KeepClear(false, 1024, 768);
  EXPECT_EQ(bounds.bottom, 600);
  t.KeepClear(true, 1024, 768);
  EXPECT_EQ(bounds.bottom, 604);
  EXPECT_EQ(t.TutorialEdge, 768);
}

TEST_F(TutorialTest, ALibraryInTheCurrentFolderIsNeverLoaded) {
  const fs::path cwd = fs::current_path();
  Folder("work", true);
  Folder("work/lib", true);
  ASSERT_EQ(chdir((tmp / "work").c_str()), 0);
  // The library folder has none; the current folder's "Tutorial\KTTutorial.dll" is left alone.
  EXPECT_FALSE(t.Load(Folder("lib", false)));
  EXPECT_FALSE(enabled);
  // A relative library folder is no folder to load from, though one lies there.
  EXPECT_FALSE(t.Load("lib/"));
  EXPECT_FALSE(t.Load(""));
  t.ToggleTutorial();  // nothing to run
  EXPECT_FALSE(t.TutorialStarted);
  ASSERT_EQ(chdir(cwd.c_str()), 0);
}

}  // namespace
}  // namespace kv::cad
