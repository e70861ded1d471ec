#include "launcher/start_body.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "launcher/parent_obj.h"
#include "platform/library.h"
#include "platform/message_loop.h"
#include "platform/run_outcome.h"
#include "platform/terminator.h"
#include "runtime/model/class_model.h"
#include "tests/support/temp_dir.h"

extern "C" void KX_SetFocus();

namespace kv::launcher {
namespace {

using test::TempDir;

const TFormGeometry kStartDesigned{0, 0, 789, 400, 269};

struct Log {
  std::string text;
  void Add(const std::string& s) { text += s + ";"; }
};

struct FakeForm : TLauncherForm {
  explicit FakeForm(Log& l) : log(l) {}
  bool IsRunning() const override { return Running; }
  void SetRunning(bool v) override { Running = v; }
  void SetProgramFileName(const std::string&) override {}
  bool Running = false;
  bool AttachRunTimeControls() override {
    log.Add("attach");
    return true;
  }
  bool BuildFromProgram() override {
    log.Add("build");
    return buildOk;
  }
  void ReleaseRunTimeControls() override { log.Add("release"); }
  void SetGraphicPanelResize(bool on) override { log.Add(on ? "resize on" : "resize off"); }
  TFormGeometry Geometry() const override { return geometry; }
  void SetGeometry(const TFormGeometry& g) override { geometry = g; }
  void SetCaption(const std::string& c) override { log.Add("caption " + c); }
  void SetCursor(int c) override { log.Add("cursor " + std::to_string(c)); }
  void Show() override { log.Add("show"); }
  void Hide() override { log.Add("hide"); }
  void Focus() override { log.Add("focus"); }
  void BeginProgramAction(bool) override { log.Add("begin"); }
  void EndProgramAction(bool, bool) override { log.Add("end"); }
  bool HandleMessage() override {
    log.Add("message");
    if (endsApplication) platform::TerminateApplication();  // the main form closed
    else Running = false;  // the close box
    return true;
  }
  bool endsApplication = false;
  Log& log;
  bool buildOk = true;
  TFormGeometry geometry = kStartDesigned;
};

struct FakeAbout : TAboutForm {
  explicit FakeAbout(Log& l) : log(l) {}
  void FillFromModel() override { throw std::runtime_error("no ABOUT"); }
  std::string FirstText() const override { return "  "; }
  void Show() override { log.Add("splash"); }
  void Hide() override {}
  Log& log;
};

struct Start : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    table.Add(root);
    program = (dir / "calc.KVX").string();
    windows.MakeMainForm = [this] {
      auto f = std::make_unique<FakeForm>(log);
      f->buildOk = buildOk;
      f->endsApplication = endsApplication;
      form = f.get();
      return f;
    };
    windows.MakeAboutForm = [this] { return std::make_unique<FakeAbout>(log); };
    rt.StartInterpretatorEXE = [this](const std::string& f, int32_t flag, const void* image, int32_t size) {
      log.Add("start " + f + " " + std::to_string(flag) + (image ? " image " : " file ") + std::to_string(size));
    };
    rt.LoadModel = [this](const std::string&) { log.Add("model"); };
    rt.EventMethod = [this](const std::string& r) {
      log.Add("routine " + r + " busy " + std::to_string(BusyCount()));
      if (startFocuses) KX_SetFocus();
      if (startCloses) CurrentMainForm()->SetRunning(false);
      if (startThrows) throw std::runtime_error("START failed");
    };
    rt.StopInterpretator = [this] { log.Add("stop"); };
    rt.RootClass = [this] { return static_cast<TAbstractKClass*>(root); };
  }
  void TearDown() override { table.DestroyAll(); }
  void Run(const void* image = nullptr, int32_t size = 0) {
    KavroXStartProgram(windows, rt, program, "start", {7, nullptr, nullptr}, image, size);
  }
  TempDir dir;
  TClassTable table;
  TKClass* root = nullptr;
  std::string program;
  Log log;
  FakeForm* form = nullptr;
  bool buildOk = true, startCloses = false, startThrows = false, startFocuses = false, endsApplication = false;
  TStartWindows windows;
  TStartRunTime rt;
};

TEST_F(Start, KxSetFocusFocusesTheRunningMainFormOnly) {
  KX_SetFocus();  // no form: nothing
  root->AddMethod("START");
  startFocuses = true;
  Run();
  EXPECT_NE(log.text.find("routine START busy 1;focus;"), std::string::npos) << log.text;
}

TEST_F(Start, WithoutStartTheWindowShowsAndTheLoopRuns) {
  Run();
  EXPECT_EQ(log.text, "attach;start " + program + " 0 file 0;model;caption KavroX 1.98 - " + program +
                          ";cursor -11;build;resize off;show;attach;resize on;cursor -2;message;release;stop;hide;");
  EXPECT_EQ(CurrentMainForm(), nullptr);
  EXPECT_EQ(HostWords().window, 0);
  // The geometry went back into the ini file.
  EXPECT_EQ(ReadMainFormGeometry(ProgramIniFileName(program)), kStartDesigned);
}

TEST_F(Start, TheLoopEndsWithTheApplicationAndTheNextRunStartsAfresh) {
  endsApplication = true;
  Run();
  EXPECT_NE(log.text.find("resize on;cursor -2;message;release;stop;"), std::string::npos) << log.text;
  ASSERT_TRUE(platform::ApplicationTerminated());
  log.text.clear();
  Run();  // the last run's end does not end this one's loop before its first message
  EXPECT_NE(log.text.find("cursor -2;message;release;"), std::string::npos) << log.text;
  platform::ResetApplicationTerminated();
}

TEST_F(Start, AnImageStartsTheRunTimeOnIt) {
  const char image[] = "KVX";
  Run(image, 3);
  EXPECT_NE(log.text.find("start " + program + " 0 image 3;"), std::string::npos);
  log.text.clear();
  Run(nullptr, 99);  // no image: the file, whatever size was given
  EXPECT_NE(log.text.find(" 0 file 0;"), std::string::npos);
}

TEST_F(Start, StartRunsCountedAndAStartThatClosesNeverShows) {
  root->AddMethod("START");
  startCloses = true;
  Run();
  EXPECT_NE(log.text.find("begin;routine START busy 1;end;attach"), std::string::npos) << log.text;
  EXPECT_EQ(log.text.find("show"), std::string::npos);
  EXPECT_EQ(log.text.find("message"), std::string::npos);
  EXPECT_NE(log.text.find("release;stop;hide;"), std::string::npos);
  EXPECT_EQ(BusyCount(), 0);
}

TEST_F(Start, ARaisingStartRestoresAndPassesOn) {
  root->AddMethod("START");
  startThrows = true;
  EXPECT_THROW(Run(), std::runtime_error);
  EXPECT_EQ(BusyCount(), 0);
  EXPECT_NE(log.text.find("routine START busy 1;end;cursor -2;hide;"), std::string::npos) << log.text;
  EXPECT_EQ(CurrentMainForm(), nullptr);
}

TEST_F(Start, ARunWhoseInputRanOutEndsTheProcessWithItsCode) {
  struct Ended {
    int code;
  };
  const platform::TerminateHook previous = platform::SetTerminateHook([](int code) { throw Ended{code}; });
  root->AddMethod("START");
  rt.EventMethod = [](const std::string&) { platform::SetInputRanOut(true); };
  int code = -1;
  try {
    Run();
  } catch (const Ended& e) {
    code = e.code;
  }
  platform::SetTerminateHook(previous);
  platform::SetInputRanOut(false);
  EXPECT_EQ(code, platform::kExitInputRanOut);
  // Only after the run was wound up: the run-time stopped, the geometry kept.
  EXPECT_NE(log.text.find("release;stop;"), std::string::npos) << log.text;
  EXPECT_EQ(ReadMainFormGeometry(ProgramIniFileName(program)), kStartDesigned);
  // A run whose input did not run out just returns.
  log.text.clear();
  rt.EventMethod = [](const std::string&) {};
  Run();
  EXPECT_NE(log.text.find("release;stop;"), std::string::npos) << log.text;
}

TEST_F(Start, AFailedBuildStopsTheRunTime) {
  buildOk = false;
  Run();
  EXPECT_NE(log.text.find("build;stop;cursor -2;hide;"), std::string::npos) << log.text;
  EXPECT_EQ(log.text.find("show"), std::string::npos);
}

TEST_F(Start, SavedGeometry) {
  const std::string ini = ProgramIniFileName(program);
  ASSERT_TRUE(WriteMainFormGeometry(ini, {500, 40, 0, 300, 100}));
  TFormGeometry seen;
  rt.LoadModel = [&](const std::string&) {};
  windows.MakeMainForm = [&] {
    struct Seeing : FakeForm {
      Seeing(Log& l, TFormGeometry& s) : FakeForm(l), seen(s) {}
      void Show() override { seen = geometry; }
      TFormGeometry& seen;
    };
    return std::make_unique<Seeing>(log, seen);
  };
  Run();
  EXPECT_EQ(seen, kStartDesigned);  // Width 0: Left 500 is not applied
  ASSERT_TRUE(WriteMainFormGeometry(ini, {5, 6, 800, 600, 0}));
  Run();
  EXPECT_EQ(seen, (TFormGeometry{5, 6, 800, 600, 269}));
}

TEST(StartRunTime, SaysWhichEntriesAreMissing) {
  std::string missing;
  LoadedStartRunTime(missing);
  // The test program has loaded no run-time library.
  EXPECT_EQ(missing.rfind("Qel3.DLL, KX_StartInterpretatorEXE, KX_LoadModel", 0), 0u) << missing;
}

}  // namespace
}  // namespace kv::launcher

#ifdef KV_KAVROX3_LIBRARY
namespace kv::launcher {
namespace {

TEST(KavroXRunDeathTest, WithoutKavroXCfgTheProcessEndsWithAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::HMODULE x3 = platform::LoadLibrary(KV_KAVROX3_LIBRARY);
        const auto run = reinterpret_cast<void (*)()>(platform::GetProcAddress(x3, "KavroXRun"));
        if (run) run();
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "KavroX.cfg");
}

}  // namespace
}  // namespace kv::launcher
#endif
