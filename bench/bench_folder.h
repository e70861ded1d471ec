#pragma once
// A benchmark's own current folder under the temporary folder, removed with everything in it
// when the benchmark ends.
#include <cstdlib>
#include <filesystem>
#include <string>

struct TBenchFolder {
  std::filesystem::path previous = std::filesystem::current_path();
  std::string path;
  explicit TBenchFolder(const std::string& prefix)
      : path((std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string()) {
    if (!mkdtemp(path.data())) std::abort();
    std::filesystem::current_path(path);
  }
  ~TBenchFolder() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
  TBenchFolder(const TBenchFolder&) = delete;
  TBenchFolder& operator=(const TBenchFolder&) = delete;
};
