#pragma once
// A file's bytes mapped read-only into memory: only the pages read are loaded, and they are
// shared with every other process that maps the file.
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace kv::platform {

class TMappedFile {
 public:
  TMappedFile() = default;
  ~TMappedFile() { Close(); }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  // False (and closed) when the file cannot be opened or mapped; an empty file maps to no bytes.
  bool Open(const std::filesystem::path& file);
  void Close();
  std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace kv::platform
