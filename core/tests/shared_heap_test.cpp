/*
 * Checks how the shared heap is set up, which library names are tried and in what order, what
 * stands in for lacking exports, and how a failed setup ends the process. The tests that need a
 * library hand a FakeLibrary to SetSharedHeapSource, then call SharedHeap or SharedHeapInit and
 * read back the names it was asked for. The heap, its source and the hooks are process-wide state,
 * so the fixture drops the heap around each test and points both configuration roots into a
 * temporary folder.
 */
#include "core/shared_heap.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/long_string.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/terminator.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// A memory-manager library that is not yet loaded: loads succeed from the listed names only,
// and exports are the process heap's less the ones left out.
class FakeLibrary : public TSharedHeapSource {
 public:
  bool IsLoaded() override { return false; }
  bool Load(std::string_view name) override {
    // Recorded before the answer is known, so refused names show up in the list as well.
    attempts.emplace_back(name);
    for (const auto& ok : loadable)
      if (ok == name) return true;
    return false;
  }
  void* GetProc(std::string_view name) override {
    for (const auto& missing : leftOut)
      if (missing == name) return nullptr;
    // The exports are the real ones of the process heap, so blocks obtained through the fake are
    // ordinary memory that can be written and freed.
    return ProcessHeapSource().GetProc(name);
  }
  std::vector<std::string> loadable;
  std::vector<std::string> leftOut;
  std::vector<std::string> attempts;
};

class SharedHeapTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir_ / "user").c_str(), 1);
    setenv("KV_MACHINE_CONFIG", (dir_ / "machine").c_str(), 1);
    SharedHeapDone();
  }
  void TearDown() override {
    SharedHeapDone();
    SetSharedHeapSource(nullptr);
  }
  // Registers a library folder under the machine key and hands it back for building the expected
  // path. The folder needs its closing slash, because the library name is joined straight onto it.
  std::string MachineDllPath(const std::string& folder) {
    platform::RegistryKey::Create(platform::HKEY_LOCAL_MACHINE, "Software\\Kavro Technology\\KAVRO 3")
        ->WriteString("DllPath", folder);
    return folder;
  }
  test::TempDir dir_;
};

TEST_F(SharedHeapTest, ProcessHeapIsTheLibraryAndCountsModules) {
  // The count belongs to the whole process, so the test compares with this starting value and not
  // with a fixed number.
  const int before = ProcessHeapModuleCount();
  const TMemoryManager& heap = SharedHeap();
  EXPECT_TRUE(SharedHeapInstalled());
  EXPECT_EQ(ProcessHeapModuleCount(), before + 1);
  // Memory from one side may be resized and freed by the other.
  void* block = heap.GetMem(10);
  block = std::realloc(block, 100);
  block = heap.ReallocMem(block, 1000);
  EXPECT_EQ(heap.FreeMem(block), 0);
  SharedHeapInit();  // once per module
  EXPECT_EQ(ProcessHeapModuleCount(), before + 1);
  SharedHeapDone();
  EXPECT_FALSE(SharedHeapInstalled());
  EXPECT_EQ(ProcessHeapModuleCount(), before);
}

TEST_F(SharedHeapTest, LibraryComesFromTheRegisteredFolderFirst) {
  const std::string folder = MachineDllPath(dir_.path().string() + "/K/");
  FakeLibrary lib;
  lib.loadable = {folder + "borlndmm.dll"};
  SetSharedHeapSource(&lib);
  SharedHeapInit();
  // One entry only: once the registered folder has supplied the library, the bare name is not
  // tried.
  EXPECT_EQ(lib.attempts, (std::vector<std::string>{folder + "borlndmm.dll"}));
  EXPECT_TRUE(SharedHeapInstalled());
}

TEST_F(SharedHeapTest, BareNameWhenTheFolderHasNoLibrary) {
  MachineDllPath("/nowhere/");
  FakeLibrary lib;
  lib.loadable = {"borlndmm.dll"};
  lib.leftOut = {kSysAllocMem, kSysRegisterLeak};
  SetSharedHeapSource(&lib);
  const TMemoryManager& heap = SharedHeap();
  EXPECT_EQ(lib.attempts, (std::vector<std::string>{"/nowhere/borlndmm.dll", "borlndmm.dll"}));
  // The defaults stand in for what the library lacks.
  auto* block = static_cast<unsigned char*>(heap.AllocMem(64));
  bool zero = true;
  for (int i = 0; i < 64; ++i) zero = zero && block[i] == 0;
  EXPECT_TRUE(zero);
  EXPECT_FALSE(heap.RegisterExpectedMemoryLeak(block));
  heap.FreeMem(block);
  LongString s("text from the shared heap");
  EXPECT_EQ(s.view(), "text from the shared heap");
}

TEST_F(SharedHeapTest, MissingLibraryEndsTheProcessWith666) {
  const std::string folder = MachineDllPath("/opt/K/");
  // The block runs in a child process, so neither the exit nor the fake source reaches this one.
  // The status seen is 666 & 0xFF = 154, and the pattern is matched against the child's error
  // output.
  EXPECT_EXIT(
      {
        FakeLibrary lib;
        SetSharedHeapSource(&lib);
        SharedHeapInit();
      },
      testing::ExitedWithCode(666 & 0xFF),  // a Linux exit status keeps 8 bits
      "\\[Критическая ошибка!\\] Не найдена критическая библиотека \\(/opt/K/\\)! Продолжение не возможно!");
}

TEST_F(SharedHeapTest, LibraryWithoutTheAllocatorCountsAsMissing) {
  // No folder is registered here, hence the empty parentheses in the message. The library does
  // load, but without its reallocation export it is refused, unlike the optional exports left out
  // above.
  EXPECT_EXIT(
      {
        FakeLibrary lib;
        lib.loadable = {"borlndmm.dll"};
        lib.leftOut = {kSysReallocMem};
        SetSharedHeapSource(&lib);
        SharedHeapInit();
      },
      testing::ExitedWithCode(666 & 0xFF), "Не найдена критическая библиотека \\(\\)");
}

TEST_F(SharedHeapTest, TerminatorSeesTheFullExitCode) {
  struct Ended {
    int code;
  };
  // Throwing takes control back out of SharedHeapInit, so the test process lives on and sees 666
  // itself, not the 154 left of it in an exit status.
  auto previousHook = platform::SetTerminateHook([](int code) { throw Ended{code}; });
  auto previousBox = platform::SetMessageBoxResponder([](const platform::MessageBoxRequest& r) {
    EXPECT_EQ(r.flags & 0xF, platform::MB_OK);
    return platform::IDOK;
  });
  FakeLibrary lib;
  SetSharedHeapSource(&lib);
  int code = 0;
  try {
    SharedHeapInit();
  } catch (const Ended& e) {
    code = e.code;
  }
  // Put back before the checks, since both hooks would otherwise stay in force for later tests.
  platform::SetTerminateHook(previousHook);
  platform::SetMessageBoxResponder(previousBox);
  EXPECT_EQ(code, 666);
  EXPECT_FALSE(SharedHeapInstalled());
}

}  // namespace
}  // namespace kv
