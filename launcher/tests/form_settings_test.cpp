/*
 * Checks the window geometry kept in a program's ini file and the config file that names the
 * program to run. The geometry tests write ini text, read it and lay it over a designed geometry.
 * The config tests cover a named program, a missing program and an empty file, then a missing
 * config, which ends the process through a hook that throws instead.
 */
#include "launcher/form_settings.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/message_box.h"
#include "platform/terminator.h"
#include "tests/support/temp_dir.h"

namespace kv::launcher {
namespace {

using test::TempDir;
using test::WriteFileBytes;

// The values are left, top, width, height and the width of Panel3. They differ from those in the
// ini texts, so a result shows which source it came from.
const TFormGeometry kDesigned{10, 20, 789, 400, 269};

TEST(FormSettings, SavedGeometryOverTheDesignedOne) {
  TempDir dir;
  const std::string ini = (dir / "calc.INI").string();
  EXPECT_EQ(ProgramIniFileName("/p/calc.KVX"), "/p/calc.INI");
  EXPECT_EQ(ReadMainFormGeometry(ini), TFormGeometry{});  // no file: all -1
  // Section and key names match in any case, as the third text shows. A width that is not a number
  // counts as no width, so the designed geometry stays whole.
  const struct {
    const char* text;
    TFormGeometry want;
  } cases[] = {
      // Width 0: Left and Top are not applied on their own.
      {"[MainForm]\r\nLeft=500\r\nTop=40\r\nWidth=0\r\n", kDesigned},
      // Width 800 sizes the form; Panel3.Width 0 leaves the control bar as designed.
      {"[MainForm]\r\nLeft=5\r\nTop=6\r\nWidth=800\r\nHeight=600\r\nPanel3.Width=0\r\n", {5, 6, 800, 600, 269}},
      {"[mainform]\r\nleft=5\r\ntop=6\r\nwidth=800\r\nheight=600\r\npanel3.width=300\r\n", {5, 6, 800, 600, 300}},
      {"[MainForm]\r\nWidth=wide\r\n", kDesigned},
  };
  for (const auto& c : cases) {
    WriteFileBytes(ini, c.text);
    EXPECT_EQ(ApplyMainFormGeometry(ReadMainFormGeometry(ini), kDesigned), c.want) << c.text;
  }
  // Writing must add its section to a file that already has another one and leave that one in
  // place.
  WriteFileBytes(ini, "[Other]\r\nKeep=1\r\n");
  ASSERT_TRUE(WriteMainFormGeometry(ini, {1, 2, 300, 200, 150}));
  EXPECT_EQ(ReadMainFormGeometry(ini), (TFormGeometry{1, 2, 300, 200, 150}));
  EXPECT_NE(test::ReadFileBytes(ini).find("Keep=1"), std::string::npos);
}

// Thrown from the terminate hook, so that the call under test unwinds to the test with the exit
// code.
struct Ended : std::runtime_error {
  explicit Ended(int c) : std::runtime_error("ended"), code(c) {}
  int code;
};

TEST(FormSettings, ConfigNamesTheProgram) {
  TempDir dir;
  const std::string folder = dir.path().string();
  WriteFileBytes(dir / "calc.kvx", "x");
  // Just the first line counts, and the result is the program's path without its extension.
  WriteFileBytes(dir / "KavroX.cfg", (dir / "calc.kvx").string() + "\r\nignored\r\n");
  EXPECT_EQ(ReadKavroXConfig(folder), (dir / "calc").string());
  WriteFileBytes(dir / "KavroX.cfg", (dir / "missing.kvx").string() + "\n");
  EXPECT_EQ(ReadKavroXConfig(folder + "/"), "");
  WriteFileBytes(dir / "KavroX.cfg", "");
  // An empty config gives an empty name and lets the process go on, unlike a missing one.
  EXPECT_EQ(ReadKavroXConfig(folder), "");
}

TEST(FormSettings, AMissingConfigEndsTheProcessWithAFailure) {
  TempDir dir;
  std::string shown;
  const auto previousBox = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    shown = r.text;
    return platform::IDOK;
  });
  const auto previous = platform::SetTerminateHook([](int code) { throw Ended(code); });
  try {
    ReadKavroXConfig(dir.path().string());
    ADD_FAILURE() << "the process went on";
  } catch (const Ended& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_NE(shown.find("KavroX.cfg"), std::string::npos) << shown;
  // The hooks outlive the test unless put back, and the message box responder refers to the local
  // string shown.
  platform::SetTerminateHook(previous);
  platform::SetMessageBoxResponder(previousBox);
}

}  // namespace
}  // namespace kv::launcher
