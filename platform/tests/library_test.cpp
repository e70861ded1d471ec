/*
 * Checks how libraries named the Windows way are found, loaded and queried on Linux, and how
 * client libraries fill a table of function pointers on first use. The fixture copies one built
 * test library into a temporary folder under names each test picks, so loads, lookups by letter
 * case and reference counts run against real files. Handles and search folders outlive a single
 * call, so the tests pair loads with FreeLibrary and clear the folders they add. Name mapping and
 * the executable's own module are checked without the fixture.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/client_library.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

using AddFn = int (*)(int, int);

// A library loaded on first use fills its table once; a missing library or function leaves
// it unloaded with the reason.
TEST(ClientLibrary, FillsItsTableOnceOrSaysWhatIsMissing) {
  struct TZlib {
    // The field's type must match zlib's own declaration, since the symbol found by name carries
    // no type to check against.
    const char* (*zlibVersion)() = nullptr;
  };
  const auto findVersion = [](void* library, TZlib& api, std::string& failure) {
    return FindClientFunction(library, "zlibVersion", api.zlibVersion, failure);
  };
  const auto& zlib = LoadClientLibrary<TZlib>("libz.so.1", findVersion);
  ASSERT_TRUE(zlib.loaded) << zlib.failure;
  ASSERT_NE(zlib.api.zlibVersion, nullptr);
  EXPECT_GT(std::strlen(zlib.api.zlibVersion()), 0u);
  // An equal address shows that the second call hands back the first result instead of filling
  // another table.
  EXPECT_EQ(&LoadClientLibrary<TZlib>("libz.so.1", findVersion), &zlib);

  struct TMissingFunction {
    int (*call)() = nullptr;
  };
  const auto& noFunction = LoadClientLibrary<TMissingFunction>(
      "libz.so.1", [](void* library, TMissingFunction& api, std::string& failure) {
        // The library itself opens, so the failure comes from the finder and has to name the
        // function.
        return FindClientFunction(library, "kv_no_such_function", api.call, failure);
      });
  EXPECT_FALSE(noFunction.loaded);
  EXPECT_NE(noFunction.failure.find("kv_no_such_function"), std::string::npos) << noFunction.failure;

  struct TMissingLibrary {};
  // The finder reports success, so only the failed opening can leave this unloaded.
  const auto& noLibrary = LoadClientLibrary<TMissingLibrary>(
      "libkv-no-such-library.so.1", [](void*, TMissingLibrary&, std::string&) { return true; });
  EXPECT_FALSE(noLibrary.loaded);
  EXPECT_NE(noLibrary.failure.find("libkv-no-such-library.so.1"), std::string::npos) << noLibrary.failure;
}

TEST(Library, WindowsNamesMapToLinuxFiles) {
  struct Case {
    const char* windows;
    const char* linux;
  } cases[] = {
      {"Qel3.DLL", "libQel3.so"},        {"qel3.dll", "libqel3.so"},
      {"KavroCAM.EXE", "libKavroCAM.so"}, {"Ornex3", "libOrnex3.so"},
      {"C:\\K\\borlndmm.dll", "libborlndmm.so"}, {"libz.so", "libz.so"},
      {"Data.bin", "libData.bin.so"},
  };
  // The folder and a .dll or .exe ending in either case go, then lib and .so are added. Letter
  // case stays, a name already in Linux form is unchanged, and an unknown ending is kept: Data.bin
  // gives libData.bin.so.
  for (const auto& c : cases) EXPECT_EQ(LinuxLibraryName(c.windows), c.linux) << c.windows;
}

// Copies of the test library under chosen names in a scratch folder.
class LibraryFolder : public testing::Test {
 protected:
  void Place(const std::string& name) {
    std::filesystem::copy_file(KV_TEST_LIBRARY, dir_ / name, std::filesystem::copy_options::overwrite_existing);
  }
  // The folder's path written with the given separator and ending in one, so a file name can be
  // appended directly: with a backslash, /tmp/a becomes \tmp\a\.
  std::string Folder(char sep) const {
    std::string s = dir_.path().string();
    for (auto& c : s)
      if (c == '/') c = sep;
    return s + sep;
  }
  test::TempDir dir_;
};

TEST_F(LibraryFolder, LoadsFromAFolderGivenEitherWay) {
  Place("libKvTest.so");
  for (char sep : {'/', '\\'}) {
    HMODULE h = LoadLibrary(Folder(sep) + "KvTest.DLL");
    ASSERT_TRUE(h) << LastLibraryError();
    auto add = reinterpret_cast<AddFn>(GetProcAddress(h, "KvTestAdd"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_FALSE(GetProcAddress(h, "NoSuchExport"));
    EXPECT_EQ(ModuleFileOf(reinterpret_cast<const void*>(add)), std::filesystem::canonical(dir_ / "libKvTest.so"));
    EXPECT_TRUE(FreeLibrary(h));
  }
}

TEST_F(LibraryFolder, LetterCaseIsFoundWhenTheExactNameIsMissing) {
  Place("LIBKVTEST.SO");
  // kvtest.dll maps to libkvtest.so, which is not there yet, so only a comparison ignoring case
  // can find this file.
  EXPECT_EQ(FindLibraryFile(Folder('/') + "kvtest.dll"), dir_ / "LIBKVTEST.SO");
  Place("libkvtest.so");
  EXPECT_EQ(FindLibraryFile(Folder('/') + "kvtest.dll"), dir_ / "libkvtest.so");  // exact first
  EXPECT_TRUE(FindLibraryFile(Folder('/') + "other.dll").empty());
  EXPECT_FALSE(LoadLibrary(Folder('/') + "other.dll"));
  EXPECT_FALSE(LastLibraryError().empty());
}

TEST_F(LibraryFolder, BareNamesUseSearchFoldersNotTheCurrentFolder) {
  Place("libKvTestBare.so");
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  // A non-fatal check, so the working folder is restored below even when it fails.
  EXPECT_FALSE(LoadLibrary("KvTestBare.dll"));
  std::filesystem::current_path(cwd);

  EXPECT_FALSE(GetModuleHandle("KvTestBare.dll"));
  AddLibrarySearchFolder(dir_.path());
  HMODULE first = LoadLibrary("KvTestBare.dll");
  ASSERT_TRUE(first) << LastLibraryError();
  // This maps to libkvtestbare.so, which differs in case from the file on disk, yet must reach the
  // module already loaded.
  HMODULE second = LoadLibrary("kvtestbare");
  EXPECT_EQ(first, second);  // one instance, two references
  EXPECT_EQ(GetModuleHandle("KvTestBare.dll"), first);
  auto count = reinterpret_cast<int (*)()>(GetProcAddress(first, "KvTestCount"));
  EXPECT_EQ(count(), 1);
  // The count goes on from 1 to 2 because both handles share the library's data; a second instance
  // would start again at 1.
  EXPECT_EQ(reinterpret_cast<int (*)()>(GetProcAddress(second, "KvTestCount"))(), 2);
  EXPECT_TRUE(FreeLibrary(second));
  // One of the two references is left, so the module must still be found.
  EXPECT_EQ(GetModuleHandle("KvTestBare.dll"), first);
  EXPECT_TRUE(FreeLibrary(first));
  ClearLibrarySearchFolders();
}

// A library's exports are its own, as Windows finds them: not the names of the libraries it
// needs (the C library's), which the dynamic linker would also look through; the executable's
// module answers for the whole process.
TEST_F(LibraryFolder, ExportsAreTheLibrarysOwnNotThoseOfTheLibrariesItNeeds) {
  Place("libKvTest.so");
  HMODULE h = LoadLibrary(Folder('/') + "KvTest.DLL");
  ASSERT_TRUE(h) << LastLibraryError();
  // Shows that the name can be reached through this handle, so the null below is GetProcAddress's
  // own narrowing and not a missing symbol.
  ASSERT_TRUE(dlsym(h, "strlen")) << "the C library is among the test library's";
  EXPECT_FALSE(GetProcAddress(h, "strlen"));
  EXPECT_TRUE(GetProcAddress(h, "KvTestAdd"));
  EXPECT_TRUE(GetProcAddress(ExecutableModule(), "strlen"));
  EXPECT_TRUE(FreeLibrary(h));
}

TEST(Library, ModuleFileOfTheExecutable) {
  EXPECT_EQ(ExecutableFile(), std::filesystem::canonical("/proc/self/exe"));
  // Static, so that it lies in the executable's mapped data; a local would be on the stack, which
  // belongs to no module file.
  static int here = 0;
  EXPECT_EQ(ModuleFileOf(&here), ExecutableFile());
  EXPECT_TRUE(ModuleFileOf(nullptr).empty());
}

}  // namespace
}  // namespace kv::platform
