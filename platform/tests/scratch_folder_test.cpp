#include "platform/scratch_folder.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/application.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

TEST(ScratchFolder, PathsAreFilesInTheFolder) {
  const auto& folder = ScratchFolder();
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(&ScratchFolder(), &folder);
  EXPECT_EQ(ScratchPath("KAVRO.VMX"), folder / "KAVRO.VMX");
}

TEST(ScratchFolder, RejectsNamesThatLeaveTheFolder) {
  for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                                  std::string("a/b"), std::string("..\\x"), std::string("a\0b", 3)})
    EXPECT_THROW(ScratchPath(name), std::invalid_argument) << name;
}

TEST(ScratchFolder, TempNamesAreFilesOfTheScratchFolder) {
  const std::string folder = ScratchFolder().string();
  EXPECT_EQ(TempNameFile("{temp}\\drawing.xml"), folder + "/drawing.xml");
  EXPECT_EQ(TempNameFile("{TEMP}\\a.ini"), folder + "/a.ini");
  for (const char* kept : {"drawing.xml", "/tmp/drawing.xml", "{temp}drawing.xml", "x{temp}\\y"})
    EXPECT_EQ(TempNameFile(kept), kept);
}

// The child below is a fresh run of this program, so it makes its own folder; it finds the
// base folder through the environment and leaves the folder's name there for the parent.
TEST(ScratchFolderDeathTest, MadePrivateUnderTmpdirAndRemovedAtNormalExit) {
  constexpr const char* kBaseVar = "KV_SCRATCH_TEST_BASE";
  std::optional<test::TempDir> own;
  std::filesystem::path base;
  if (const char* b = std::getenv(kBaseVar)) {
    base = b;
  } else {
    own.emplace();
    base = own->path();
    setenv(kBaseVar, base.c_str(), 1);
  }
  EXPECT_EXIT(
      {
        setenv("TMPDIR", base.c_str(), 1);
        // Asking whether it exists makes none.
        const bool noneYet = ScratchFolderIfMade() == nullptr && std::filesystem::is_empty(base);
        const auto folder = ScratchFolder();
        const bool madeNow = ScratchFolderIfMade() && *ScratchFolderIfMade() == folder;
        test::WriteFileBytes(base / "made", folder.string());
        std::ofstream(ScratchPath("A.TMP")) << "x";
        struct stat st {};
        const bool ok = noneYet && madeNow && stat(folder.c_str(), &st) == 0 && (st.st_mode & 0777) == 0700 &&
                        folder.parent_path() == base / ("kavro-scratch-" + std::to_string(geteuid())) &&
                        std::filesystem::exists(folder / "A.TMP");
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
  unsetenv(kBaseVar);
  const std::filesystem::path made = test::ReadFileBytes(base / "made");
  EXPECT_EQ(made.parent_path(), base / ("kavro-scratch-" + std::to_string(geteuid())));
  EXPECT_EQ(made.filename().string().rfind("kavro-", 0), 0u) << made;
  EXPECT_FALSE(std::filesystem::exists(made));
  EXPECT_FALSE(std::filesystem::exists(made.parent_path())) << "the user's folder goes with its last scratch folder";
}

// A host ends at once, without exit handlers, and removes its folder before it does.
TEST(ScratchFolderDeathTest, RemovedOnRequestAndMadeAfreshWhenAskedAgain) {
  const test::TempDir base;
  EXPECT_EXIT(
      {
        setenv("TMPDIR", base.path().c_str(), 1);
        const std::filesystem::path first = ScratchFolder();
        std::ofstream(ScratchPath("A.TMP")) << "x";
        RemoveScratchFolder();
        const bool gone = !std::filesystem::exists(first) && ScratchFolderIfMade() == nullptr;
        const std::filesystem::path second = ScratchFolder();
        const bool fresh = second != first && std::filesystem::is_directory(second);
        RemoveScratchFolder();
        std::_Exit(gone && fresh && std::filesystem::is_empty(base.path()) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The application's run-time folder is made in the scratch folder; once that is removed (a
// host's run ended) and the process goes on, the programs it starts are not told of it.
TEST(ScratchFolderDeathTest, TheApplicationsRunTimeFolderGoesWithTheFolder) {
  const test::TempDir base;
  EXPECT_EXIT(
      {
        setenv("TMPDIR", base.path().c_str(), 1);
        unsetenv("XDG_RUNTIME_DIR");
        EnsureApplication();
        const char* made = std::getenv("XDG_RUNTIME_DIR");
        const bool inside = made && std::filesystem::path(made).parent_path() == ScratchFolder();
        RemoveScratchFolder();
        const bool told = std::getenv("XDG_RUNTIME_DIR") != nullptr;
        // One of the user's own stays.
        const std::string own = (base.path() / "own").string();
        setenv("XDG_RUNTIME_DIR", own.c_str(), 1);
        ScratchFolder();
        RemoveScratchFolder();
        const char* kept = std::getenv("XDG_RUNTIME_DIR");
        std::_Exit(inside && !told && kept && kept == own && std::filesystem::is_empty(base.path()) ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv::platform
