/*
 * Checks how the folder of the program's libraries is chosen from registry values, the
 * executable's folder and the module's folder. Values go in through Set and come back through the
 * RegRead functions, where the user's root is asked before the machine's. InitHostLibraryFolder
 * and InitModuleLibraryFolder then set a folder shared by the whole process, which LibraryFolder
 * and GetDllPath read. Because that state outlives a test, the tests that change it finish by
 * setting the module folder and clearing the search folders.
 */
#include "core/library_folder.h"

#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/library.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::HKEY_CURRENT_USER;
using platform::HKEY_LOCAL_MACHINE;

// Points both registry roots at a temporary directory before each test. GoogleTest builds a new
// fixture object per test, so stored values don't carry over.
class LibraryFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", (dir_ / "user").c_str(), 1);
    setenv("KV_MACHINE_CONFIG", (dir_ / "machine").c_str(), 1);
  }
  // Creates the key when needed. A failed ASSERT leaves only this helper, not the test that called
  // it.
  void Set(platform::HKEY root, const std::string& name, const platform::RegistryValue& v) {
    ASSERT_TRUE(platform::RegistryKey::Create(root, "Software\\Kavro Technology\\KAVRO 3")->SetValue(name, v));
  }
  // Takes a std::string so that zero bytes inside the data and its exact size are kept.
  static platform::RegistryValue Sz(std::string data) { return {platform::REG_SZ, std::move(data)}; }
  static std::string ExeFolder() { return platform::ExecutableFile().parent_path().string() + "/"; }
  test::TempDir dir_;
};

TEST_F(LibraryFolderTest, RegReadStringTakesOnlyNonEmptyStrings) {
  struct Case {
    platform::RegistryValue value;
    std::string expected;
  } cases[] = {
      {Sz(std::string("C:\\K\\\0", 6)), "C:\\K\\"},               // terminator inside the size
      {Sz("C:\\K\\"), "C:\\K\\"},                                 // stored without one
      {Sz(std::string("a\0\0", 3)), std::string("a\0", 2)},      // only one zero is dropped
      {Sz(""), ""},                                              // zero size
      {{platform::REG_EXPAND_SZ, std::string("C:\\K\\\0", 6)}, ""},  // another type
      {{platform::REG_BINARY, "C:\\K\\"}, ""},
  };
  for (const auto& c : cases) {
    // Each pass overwrites the same value, so the type stored last is the one being read.
    Set(HKEY_LOCAL_MACHINE, "DllPath", c.value);
    EXPECT_EQ(RegReadString(kProductKey, "DllPath", HKEY_LOCAL_MACHINE), c.expected) << c.value.data;
  }
  // A missing value, a missing key and an empty key name all give an empty string, not an error.
  EXPECT_EQ(RegReadString(kProductKey, "Other", HKEY_LOCAL_MACHINE), "");
  EXPECT_EQ(RegReadString("\\Software\\Nobody", "DllPath", HKEY_LOCAL_MACHINE), "");
  EXPECT_EQ(RegReadString("", "DllPath", HKEY_LOCAL_MACHINE), "");
}

TEST_F(LibraryFolderTest, UserBeforeMachine) {
  Set(HKEY_LOCAL_MACHINE, "DllPath", Sz("/machine/"));
  EXPECT_EQ(RegReadStringUserMachine(kProductKey, "DllPath"), "/machine/");
  Set(HKEY_CURRENT_USER, "DllPath", Sz("/user/"));
  EXPECT_EQ(RegReadStringUserMachine(kProductKey, "DllPath"), "/user/");
  // A user value of the wrong type reads as empty, so the search goes on to the machine's value.
  Set(HKEY_CURRENT_USER, "DllPath", {platform::REG_EXPAND_SZ, "/expand/"});
  EXPECT_EQ(RegReadStringUserMachine(kProductKey, "DllPath"), "/machine/");
}

TEST_F(LibraryFolderTest, HostFolderFromTheRegistryElseTheExecutables) {
  // Nothing is stored yet, so the executable's folder is used, with its trailing delimiter.
  InitHostLibraryFolder();
  EXPECT_EQ(LibraryFolder(), ExeFolder());
  Set(HKEY_LOCAL_MACHINE, "DllPath", Sz(std::string("C:\\K\\\0", 6)));
  InitHostLibraryFolder();
  EXPECT_EQ(LibraryFolder(), "C:\\K\\");
  Set(HKEY_LOCAL_MACHINE, "DllPath", Sz("/opt/kavro"));
  InitHostLibraryFolder();
  EXPECT_EQ(LibraryFolder(), "/opt/kavro");  // as stored
  EXPECT_EQ(GetDllPath("nothing-here.dll"), "/opt/kavro/");  // a delimiter ensured for callers
  InitModuleLibraryFolder();  // outside the host: the module's own folder, libkv_base.so's
  EXPECT_EQ(LibraryFolder(), WithTrailingDelimiter(platform::ModuleFolder()));
  EXPECT_NE(LibraryFolder(), ExeFolder());
  platform::ClearLibrarySearchFolders();
}

TEST_F(LibraryFolderTest, ExecutablesCopyWinsOverTheRegistry) {
  Set(HKEY_LOCAL_MACHINE, "DllPath", Sz("/opt/kavro/"));
  InitHostLibraryFolder();
  // The process id keeps test processes running at the same time from sharing this file, which has
  // to lie beside the real executable.
  const std::string name = "kv-dllpath-" + std::to_string(::getpid()) + ".dll";
  const auto file = platform::ExecutableFile().parent_path() / name;
  test::WriteFileBytes(file, "x");
  EXPECT_EQ(GetDllPath(name), ExeFolder());
  // Once the copy is gone, the same call must fall back to the registry folder, so the file has to
  // be looked up on each call.
  std::filesystem::remove(file);
  EXPECT_EQ(GetDllPath(name), "/opt/kavro/");
  // Replaces the folder taken from the registry, so that it does not linger for later tests.
  InitModuleLibraryFolder();
  platform::ClearLibrarySearchFolders();
}

TEST_F(LibraryFolderTest, KavroIdePathIsTheMachinesAndKeptOnceFound) {
  Set(HKEY_CURRENT_USER, "KavroIDEPath", Sz("/user/ide/"));
  // The user's value is not consulted. This miss is also not remembered, or the next lookup could
  // not find /ide/. The check needs a process in which the path has not been found before.
  EXPECT_EQ(GetKavroIDEPath(), "");
  Set(HKEY_LOCAL_MACHINE, "KavroIDEPath", Sz("/ide/"));
  EXPECT_EQ(GetKavroIDEPath(), "/ide/");
  Set(HKEY_LOCAL_MACHINE, "KavroIDEPath", Sz("/changed/"));
  EXPECT_EQ(GetKavroIDEPath(), "/ide/");
}

}  // namespace
}  // namespace kv
