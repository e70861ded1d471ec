// The paths a test program names come from a table written relative to the build folder, which
// the program finds from its own file: they must be the folders the build was configured with.
#include "tests/support/build_path.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace kv {
namespace {

std::string CacheValue(const std::string& cache, const std::string& key) {
  const size_t at = cache.find("\n" + key + ":");
  if (at == std::string::npos) return "(" + key + " missing)";
  const size_t start = cache.find('=', at) + 1;
  return cache.substr(start, cache.find('\n', start) - start);
}

TEST(BuildPath, AnswersTheFoldersAndProgramsTheBuildWasConfiguredWith) {
  const std::string build = KV_BUILD_DIR;
  std::ifstream in(build + "/CMakeCache.txt");
  ASSERT_TRUE(in) << build;
  std::stringstream text;
  text << "\n" << in.rdbuf();
  const std::string cache = text.str();
  // Inside the build folder, the folder itself, and the source tree above it.
  EXPECT_EQ(build, CacheValue(cache, "KAVRO3_BINARY_DIR"));
  EXPECT_EQ(std::string(KV_SOURCE_DIR), CacheValue(cache, "KAVRO3_SOURCE_DIR"));
  EXPECT_EQ(std::string(KV_TEST_DATA), CacheValue(cache, "KAVRO3_SOURCE_DIR") + "/tests/data");
  EXPECT_EQ(std::string(KV_BUILD_LIB_DIR), build + "/lib");
  EXPECT_TRUE(std::filesystem::is_directory(KV_TEST_DATA));
  // A program outside both trees, as it was given.
  EXPECT_EQ(std::string(KV_CMAKE), CacheValue(cache, "CMAKE_COMMAND"));
}

}  // namespace
}  // namespace kv
