// A folder of one fuzz run's own under the system's temporary folder, removed when the run
// ends (a reader that writes or opens files never touches the user's), and the input written
// to a file for readers that take one.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// The bytes as the whole content of `file`; false when it could not be written.
inline bool WriteInput(const std::string& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return static_cast<bool>(out.flush());
}

}  // namespace kvfuzz
