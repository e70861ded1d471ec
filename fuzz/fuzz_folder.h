// A folder of one fuzz run's own under the system's temporary folder, removed when the run
// ends (a reader that writes or opens files never touches the user's).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace kvfuzz {

class TFuzzFolder {
 public:
  explicit TFuzzFolder(const std::string& name)
      : path((std::filesystem::temp_directory_path() / ("kvfuzz-" + name + "-XXXXXX")).string()) {
    if (!mkdtemp(path.data())) std::abort();
  }
  ~TFuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TFuzzFolder(const TFuzzFolder&) = delete;
  TFuzzFolder& operator=(const TFuzzFolder&) = delete;

  std::string path;
};

}  // namespace kvfuzz
