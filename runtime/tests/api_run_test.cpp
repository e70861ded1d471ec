// Starting, running and stopping programs through the exported API.
#include "runtime/tests/api_fixture.h"

#include "core/error_byte.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/message_loop.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using test::Arg;
using test::CodeBuilder;
using test::ProgramImage;
using test::U;

// The two plain TEST cases below check pure functions. The cases on this fixture use the temporary
// folder, the console output and the message boxes that the base class records.
class ApiRunTest : public test::ApiTest {};

// ScreenRequest rewrites w and h in place. With -666 for both, the frame takes 20 off the width
// and 40 off the height: 1920 x 1040 becomes 1900 x 1000. A -777 pair passes through unchanged,
// but a special value in one dimension alone is just a negative size and becomes 0, as in -777 x
// 500.
TEST(ApiScreenRequest, WorkAreaCutsAndFillsTheRequest) {
  const platform::TWorkArea area{1920, 1040};
  struct {
    int32_t w, h, expectedW, expectedH;
  } cases[] = {
      {-666, -666, 1900, 1000},  // the whole work area less the frame
      {5000, 300, 1920, 300},
      {-5, 700, 0, 700},  // the interpreter start makes 0 into 800 x 600
      {-777, -777, -777, -777},  // no size given: the program header's size is used
      {-777, 500, 0, 500},
      {-666, 20, 0, 20},
      {1024, 768, 1024, 768},
  };
  for (const auto& c : cases) {
    int32_t w = c.w, h = c.h;
    ScreenRequest(w, h, area);
    EXPECT_EQ(w, c.expectedW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.expectedH) << c.w << "x" << c.h;
  }
}

// A colon with a slash or backslash right after it belongs to a drive, so C:\PROGS\DEMO stays
// whole, while C:A is split into C and A. A trailing colon still counts as a split, with an empty
// subroutine name.
TEST(ApiRunSpec, FileAndSubroutineSplitAtTheLastColonButNotAtADrive) {
  struct {
    const char* spec;
    bool split;
    const char* file;
    const char* sub;
  } cases[] = {
      {"C:\\PROGS\\DEMO", false, "C:\\PROGS\\DEMO", ""},
      {"C:\\PROGS\\LIB.KVL:INIT", true, "C:\\PROGS\\LIB.KVL", "INIT"},
      {"MODEL.KMD:RUN", true, "MODEL.KMD", "RUN"},
      {"C:/K/A.KVL:B", true, "C:/K/A.KVL", "B"},
      {"C:A", true, "C", "A"},  // no separator after it: not a drive
      {"RUN", false, "RUN", ""},
      {"LIB:", true, "LIB", ""},
  };
  for (const auto& c : cases) {
    std::string file, sub;
    EXPECT_EQ(SplitRunSpec(c.spec, file, sub), c.split) << c.spec;
    EXPECT_EQ(file, c.file) << c.spec;
    EXPECT_EQ(sub, c.sub) << c.spec;
  }
}

TEST_F(ApiRunTest, RunExeScreenRunsTheImageInTheSizeItAsksFor) {
  // One image whose header asks for 640 x 480 serves all the rounds, so the differences in display
  // size come from the request alone. The program is passed as bytes; the path supplies the
  // caption.
  const std::string image = ProgramImage("CALC", test::Printing("ran"), std::make_pair(640, 480));
  struct {
    int32_t w, h;
    int16_t expectedW, expectedH;
  } cases[] = {
      {-666, -666, 1900, 1000}, {5000, 300, 1920, 300}, {-5, 700, 800, 600}, {-777, -777, 640, 480},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    // Output accumulates across runs. Without this the second round would compare two lines with
    // one.
    HeadlessConsole().Output.clear();
    KV_RunEXE_Screen(Arg(Path("calc.KVX")), image.data(), static_cast<int32_t>(image.size()), c.w, c.h);
    EXPECT_EQ(DisplayWidth, c.expectedW);
    EXPECT_EQ(DisplayHeight, c.expectedH);
    EXPECT_EQ(Output(), "ran\n");
    EXPECT_EQ(KV_GetInterReturnCode(), 2);
    EXPECT_EQ(KV_GetEndWork(), 1);
    EXPECT_EQ(HeadlessConsole().Caption(), "KAVRO - " + Path("calc.KVX"));
  }
  EXPECT_TRUE(boxes.empty()) << BoxTexts();
}

// Eight hundred by six hundred is a valid request here, so the empty output is due to the image
// alone. The return code is 2, the same as after a normal run.
TEST_F(ApiRunTest, RunExeScreenOfADamagedImageRunsNothing) {
  const std::string junk = "KX not a program";
  KV_RunEXE_Screen(Arg("calc.KVX"), junk.data(), static_cast<int32_t>(junk.size()), 800, 600);
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(KV_GetInterReturnCode(), 2);
}

TEST_F(ApiRunTest, CallRunsTheProgramFileOfTheName) {
  test::WriteFileBytes(dir / "DEMO.KVX", ProgramImage("DEMO", test::Printing("demo")));
  // The second argument is 1 here and gives WorkMode 0; ReturnCodeAndBreaks passes 0 and gets 1.
  // The return code stays 4 from this start until KX_StopInterpretator turns it into 2, so both
  // calls below run in one session.
  KX_StartInterpretator(nullptr, 1);
  EXPECT_EQ(KV_GetInterReturnCode(), 4);
  EXPECT_EQ(WorkMode, 0);
  // The extension is the program's whatever the name says.
  KX_Call(Arg(Path("demo.txt")), 1);
  EXPECT_EQ(Output(), "demo\n");
  EXPECT_EQ(HeadlessConsole().Caption(), "KAVRO - " + Path("demo.KVX"));
  KX_Call(Arg(Path("MISSING")), 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, U("Нет файла программы ") + Path("MISSING.KVX"));
  // The mask keeps the icon bits of the flags, so the check does not depend on which buttons the
  // box has.
  EXPECT_EQ(boxes[0].flags & 0xF0u, platform::MB_ICONERROR);
  KX_StopInterpretator();
  EXPECT_EQ(KV_GetInterReturnCode(), 2);
}

TEST_F(ApiRunTest, RunStartsSteppedInTheGivenSizeAndStops) {
  test::WriteFileBytes(dir / "DEMO.KVX", ProgramImage("DEMO", test::Printing("demo")));
  // The step callback is a plain function pointer, so the lambda cannot capture a local and counts
  // in a static. It is set to zero separately because a static keeps its value if the test is
  // repeated in one process.
  static int steps;
  steps = 0;
  KV_StartDebug(Arg(Path("DEMO")), 700, 500, nullptr,
                [](int32_t, int32_t, int32_t, const char*) { ++steps; });
  EXPECT_EQ(Output(), "demo\n");
  EXPECT_GT(steps, 0);  // stepped: the debugger saw the statements
  EXPECT_EQ(RequestedWidth, 700);
  EXPECT_EQ(DisplayHeight, 500);
  // The callback handed to KV_StartDebug does not outlive the run, so the KV_Run below starts
  // without it.
  EXPECT_EQ(StepCallback, nullptr);
  HeadlessConsole().Output.clear();
  // The width is 66176, whose low 16 bits are 640.
  KV_Run(Arg(Path("DEMO")), 0x10000 + 640, 480);  // 16-bit sizes
  EXPECT_EQ(Output(), "demo\n");
  EXPECT_EQ(DisplayWidth, 640);
  EXPECT_EQ(KV_GetInterReturnCode(), 2);
}

TEST_F(ApiRunTest, ResolutionIsTheProgramHeadersOnceAProgramIsThere) {
  int32_t w = 0, h = 0;
  KX_GetResolution(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  const std::string image = ProgramImage("CALC", test::Printing("x"), std::make_pair(1024, 768));
  KX_StartInterpretatorEXE(Arg("calc.KVX"), 1, image.data(), static_cast<int32_t>(image.size()));
  KX_GetResolution(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  // The first program is stopped before one without a size is loaded, so the 800 x 600 that
  // follows shows that 1024 x 768 is not carried over.
  KX_StopInterpretator();
  const std::string noSize = ProgramImage("CALC", test::Printing("x"));
  KX_StartInterpretatorEXE(Arg("calc.KVX"), 1, noSize.data(), static_cast<int32_t>(noSize.size()));
  KX_GetResolution(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
}

TEST_F(ApiRunTest, ReturnCodeAndBreaks) {
  KX_StartInterpretator(nullptr, 0);
  EXPECT_EQ(WorkMode, 1);
  EXPECT_EQ(KV_GetInterReturnCode(), 4);
  Variables.RunBaseLevel = 3;
  // WaitsReleased is a running counter, so the check is on the difference: one break releases one
  // wait.
  const int released = HeadlessConsole().WaitsReleased;
  KV_BreakQEL();
  EXPECT_EQ(KV_GetEndWork(), 1);
  EXPECT_EQ(Variables.RunBaseLevel, 0);
  EXPECT_EQ(HeadlessConsole().WaitsReleased, released + 1);
  // Cleared between the two breaks; otherwise the flag left by KV_BreakQEL would hide whether
  // KV_BreakDebug sets it too.
  ResetEndWork();
  EXPECT_EQ(KV_GetEndWork(), 0);
  KV_BreakDebug();
  EXPECT_EQ(KV_GetInterReturnCode(), 3);
  EXPECT_EQ(KV_GetEndWork(), 1);
  KX_StopInterpretator();
  EXPECT_EQ(KV_GetInterReturnCode(), 3);  // broken off stays broken off
  KV_SetWorkMode(2);
  EXPECT_EQ(WorkMode, 2);
  auto step = [](int32_t, int32_t, int32_t, const char*) {};
  // The unary plus turns the captureless lambda into a function pointer, which can then be
  // compared with the returned address and with StepCallback.
  EXPECT_EQ(SetWaitNextStep(step), reinterpret_cast<void*>(+step));
  EXPECT_EQ(StepCallback, +step);
}

TEST_F(ApiRunTest, HostBinding) {
  // The variable serves as a unique address for the handle; its contents do not matter. Embedded
  // comes out as the opposite of the second argument: 1 gives 0, and 0 gives 1.
  int window = 0;
  Call_KAVRO(&window, 1);
  EXPECT_EQ(GetHandle(), &window);
  EXPECT_EQ(Embedded, 0);
  Call_KAVRO(nullptr, 0);
  EXPECT_EQ(Embedded, 1);
  test::OutText path;
  KV_Path(path.ptr());
  KV_Path(path.ptr());  // the earlier text is released, not leaked
  ASSERT_FALSE(path.str().empty());
  EXPECT_EQ(path.str().back(), '/');
  EXPECT_TRUE(platform::DirectoryExists(path.str()));
  // The host's form becomes the application's: its closing ends the application.
  platform::TForm form;
  KV_SetMainForm(&form);
  EXPECT_EQ(platform::MainForm(), &form);
  form.Show();
  form.Close();
  EXPECT_TRUE(platform::ApplicationTerminated());
  // The form is a local, so the application must let go of it before the test returns. The
  // terminated flag is reset as well, or later tests in the same process would start with an ended
  // application.
  KV_SetMainForm(nullptr);
  platform::ResetApplicationTerminated();
}

}  // namespace
}  // namespace kv
