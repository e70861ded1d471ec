#pragma once
// Byte streams for the stored forms: everything the system writes to files or streams is
// little-endian and packed, written and read field by field through these.
//
//   TStream            abstract: Read/Write/Seek at the current position
//   ├── TMemoryStream  grows on write; its bytes are reachable for tests and blobs
//   └── TFileStream    a file opened for reading, writing or both (also the "untyped file"
//                      with record size 1 that older code reads and writes block by block)
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kv {

// A short read or a failed write of ReadBuffer/WriteBuffer.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class SeekOrigin { Begin, Current, End };

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to `count` bytes; returns how many were read.
  virtual size_t Read(void* buffer, size_t count) = 0;
  // Writes up to `count` bytes; returns how many were written.
  virtual size_t Write(const void* buffer, size_t count) = 0;
  // Moves the position; returns the new position, or -1 when the stream cannot seek there.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;

  int64_t Position() { return Seek(0, SeekOrigin::Current); }
  int64_t Size();
  bool SetPosition(int64_t position) { return Seek(position, SeekOrigin::Begin) == position; }
  int64_t Remaining() { return Size() - Position(); }

  // Whole reads and writes: throw StreamError when fewer bytes move.
  void ReadBuffer(void* buffer, size_t count);
  void WriteBuffer(const void* buffer, size_t count);

  template <typename T>
  T ReadLE() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    ReadBuffer(&value, sizeof value);
    return value;  // x86-64 is little-endian: the stored bytes are the value's bytes
  }
  template <typename T>
  void WriteLE(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    WriteBuffer(&value, sizeof value);
  }
};

class TMemoryStream final : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;

  const std::vector<uint8_t>& Bytes() const { return data_; }
  std::string String() const { return std::string(data_.begin(), data_.end()); }
  void Clear();

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
};

class TFileStream final : public TStream {
 public:
  enum class Mode {
    Read,       // existing file, read only
    ReadWrite,  // existing file, read and write
    Create,     // new or truncated file, read and write
  };

  TFileStream() = default;
  TFileStream(const std::string& path, Mode mode) { Open(path, mode); }
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  // `path` is a Linux path (UTF-8). Returns false when the file cannot be opened.
  bool Open(const std::string& path, Mode mode);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  // Flushes buffered writes to the operating system; false on an I/O error.
  bool Flush();

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace kv
