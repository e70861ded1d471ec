// Test programs run headless and away from the user's own settings: configuration and data
// folders point into one scratch folder for the run.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <unistd.h>

// A death test's child runs this program again with the folders of its parent in its
// environment; it ends without coming back here, so it makes no folder of its own.
bool IsDeathTestChild(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).starts_with("--gtest_internal_run_death_test")) return true;
  return false;
}

int main(int argc, char** argv) {
  std::string root = (std::filesystem::temp_directory_path() / "kvrun-XXXXXX").string();
  if (IsDeathTestChild(argc, argv)) root.clear();
  else if (mkdtemp(root.data())) {
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "KV_MACHINE_CONFIG"}) {
      const std::string dir = root + "/" + var;
      std::filesystem::create_directories(dir);
      setenv(var, dir.c_str(), 1);
    }
    // Scratch folders of tests that end early (death tests, crashes, killed runs) go with the run.
    const std::string tmp = root + "/tmp";
    std::filesystem::create_directories(tmp);
    setenv("TMPDIR", tmp.c_str(), 1);
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int rc = RUN_ALL_TESTS();
  std::error_code ec;
  if (!root.empty()) std::filesystem::remove_all(root, ec);
  return rc;
}
