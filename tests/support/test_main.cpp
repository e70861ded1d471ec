// Test programs run headless and away from the user's own settings: configuration and data
// folders point into one scratch folder for the run.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

int main(int argc, char** argv) {
  std::string root = (std::filesystem::temp_directory_path() / "kvrun-XXXXXX").string();
  if (mkdtemp(root.data())) {
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "KV_MACHINE_CONFIG"}) {
      const std::string dir = root + "/" + var;
      std::filesystem::create_directories(dir);
      setenv(var, dir.c_str(), 1);
    }
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  testing::InitGoogleTest(&argc, argv);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return rc;
}
