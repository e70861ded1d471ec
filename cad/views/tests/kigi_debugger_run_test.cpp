// The debugger as a user meets it: the starter given a model file loads it into the debugger
// and runs it with the real run-time, so what the program writes is the job's result, and
// the window shows the program with its marks and the errors of the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

class DebuggerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::UseAsUserHome(tmp_.path());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KV_WINDOW_PICTURE", (tmp_ / "window.png").c_str(), 1);
  }
  int RunModel(const std::string& name, const std::string& text) {
    kv::test::WriteFileBytes(tmp_ / name, text);
    const int64_t pid = platform::StartProcess({KV_KAVROCAD, "model=" + (tmp_ / name).string()});
    return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
  }
  kv::test::TempDir tmp_;
};

TEST_F(DebuggerRun, AModelFileIsABatchJobOverItsParameters) {
  const fs::path out = tmp_ / "out.txt";
  ASSERT_EQ(RunModel("PLATE.s", "{$DEFVAR}\n"
                                "  WW=25.5              {$X}    ! width\n"
                                "  NN$=plate \"A\"\n"
                                "{$ENDDEF}\n"
                                "\n"
                                "PRINT NN$, \" \", WW > \"" + out.string() + "\"\n"
                                "p11=x(WW),y(2)\n"),
            0);
  // The string parameter reached the program as one literal, quotes and all.
  EXPECT_EQ(kv::test::ReadFileBytes(out), "plate \"A\" 25.500\r\n");
}

TEST_F(DebuggerRun, TheWindowShowsTheProgramWithItsMarksAndErrors) {
  // Line 1 defines a point (black mark, the caret's line), line 3 divides by zero (red mark).
  ASSERT_EQ(RunModel("RT.s", "p11=x(1),y(2)\nzz=0\nqq=5/zz\np14=x(3),y(4)\n"), 0);
  platform::TBitmap picture;
  ASSERT_TRUE(picture.LoadFromFile((tmp_ / "window.png").string()));
  EXPECT_TRUE(kv::test::MatchesGolden(picture, "kcad_debugger.png"));
}

}  // namespace
}  // namespace kv::cad
