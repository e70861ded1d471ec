#pragma once
// A file's bytes mapped read-only into memory, and a hint that a large block of memory may
// sit on huge pages.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::platform {

class TMappedFile {
 public:
  TMappedFile() = default;
  TMappedFile(TMappedFile&& other) noexcept;
  TMappedFile& operator=(TMappedFile&&) = delete;
  TMappedFile(const TMappedFile&) = delete;
  ~TMappedFile();

  // Opens the file (a Linux path) and maps it for reading from start to end. 0 when it
  // opened, else the error number (EISDIR for a folder). A file that opened but cannot be
  // mapped (empty, a pipe or a device) leaves Mapped() false: read it the ordinary way.
  int Open(const std::string& file);
  bool Mapped() const { return data_ != nullptr; }
  std::string_view Bytes() const { return {data_, size_}; }

 private:
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// Offers the memory (on a 2 MiB boundary) to the kernel for huge pages, so that it does not
// fault in a page of 4 KiB at a time; a hint that does nothing where it is not supported.
void AdviseHugePages(void* memory, size_t size);

}  // namespace kv::platform
