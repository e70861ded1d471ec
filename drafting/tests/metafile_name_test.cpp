// The metafile's file from the name a program gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "drafting/metafile_name.h"
#include "platform/paths.h"
#include "tests/support/temp_dir.h"

namespace kv::drafting {
namespace {

namespace fs = std::filesystem;

TEST(MetafileName, FilesFoldersAndTheTemporaryFolder) {
  kv::test::TempDir dir;
  const std::string folder = platform::PathTextFromNative(dir.path().string());
  const std::string temp = platform::IncludeTrailingSlash(platform::TempFolder()) + "temp.emf";
  std::ofstream(dir.path() / "old.emf") << "x";
  fs::create_directory(dir.path() / "pictures");
  fs::create_directory(dir.path() / "locked");
  // Without the write right no file can be created in the folder, which is what sends its name to
  // the temporary folder.
  fs::permissions(dir.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  struct TCase {
    std::string Given, Expected;
  };
  // A folder gets "temp.emf" with or without a trailing separator, and the separators given are
  // kept as written. Blank names and names below a folder that doesn't exist fall back to the
  // temporary folder.
  const TCase cases[] = {
      {folder + "/old.emf", folder + "/old.emf"},
      {"", temp},
      {"   ", temp},
      {folder + "\\pictures\\", folder + "\\pictures\\temp.emf"},
      {folder + "/pictures", folder + "/pictures/temp.emf"},
      {folder + "/new.WMF", folder + "/new.WMF"},
      {folder + "/missing/part/new.emf", temp},
  };
  for (const TCase& c : cases) EXPECT_EQ(ResolveMetafileName(c.Given), c.Expected) << "'" << c.Given << "'";
  EXPECT_FALSE(fs::exists(dir.path() / "new.WMF")) << "the probe is removed again";
  // Root may write whatever the permission bits say, so the locked folder proves nothing there.
  if (::geteuid() != 0) {
    EXPECT_EQ(ResolveMetafileName(folder + "/locked/a.emf"), temp);
  }
  // Reached even after a mismatch, since EXPECT, unlike ASSERT, does not leave the test.
  fs::permissions(dir.path() / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace kv::drafting
