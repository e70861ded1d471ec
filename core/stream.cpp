/*
 * Implements exact-count transfers and size on top of the virtual Read, Write and Seek, then those
 * three over a growing byte vector and over a C file. Both streams keep a single position that
 * reading and writing share, so switching between them continues where the last transfer ended.
 */
#include "core/stream.h"

#include <algorithm>
#include <cstring>

namespace kv {

// Measures by seeking to the end and back, so it needs a seekable stream; a closed file gives -1.
int64_t TStream::Size() {
  const int64_t here = Position();
  const int64_t end = Seek(0, SeekOrigin::End);
  Seek(here, SeekOrigin::Begin);
  return end;
}

// Bytes read before the shortfall stay consumed: the position is not put back when this throws.
void TStream::ReadBuffer(void* buffer, size_t count) {
  if (Read(buffer, count) != count) throw StreamError("stream read error");
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (Write(buffer, count) != count) throw StreamError("stream write error");
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // The position may lie past the end, where the unsigned subtraction would wrap. With 10 bytes,
  // position 8 and count 5, 2 are read.
  const size_t n = pos_ < data_.size() ? std::min(count, data_.size() - pos_) : 0;
  if (n) std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  // Writing past the end fills the gap with zeros: 4 bytes, position 10 and a 2-byte write give 12
  // bytes, with 4 to 9 zero.
  if (pos_ + count > data_.size()) data_.resize(pos_ + count);
  std::memcpy(data_.data() + pos_, buffer, count);
  pos_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t base = origin == SeekOrigin::Begin     ? 0
                       : origin == SeekOrigin::Current ? static_cast<int64_t>(pos_)
                                                       : static_cast<int64_t>(data_.size());
  const int64_t target = base + offset;
  // A refused seek leaves the position unchanged.
  if (target < 0) return -1;
  pos_ = static_cast<size_t>(target);
  return target;
}

void TMemoryStream::Clear() {
  data_.clear();
  pos_ = 0;
}

TFileStream::~TFileStream() { Close(); }

// Closes the current file first, so a failed open leaves the stream closed.
bool TFileStream::Open(const std::string& path, Mode mode) {
  Close();
  const char* how = mode == Mode::Read ? "rb" : mode == Mode::ReadWrite ? "r+b" : "w+b";
  file_ = std::fopen(path.c_str(), how);
  return file_ != nullptr;
}

void TFileStream::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

bool TFileStream::Flush() { return file_ && std::fflush(file_) == 0; }

size_t TFileStream::Read(void* buffer, size_t count) {
  return file_ && count ? std::fread(buffer, 1, count, file_) : 0;
}

size_t TFileStream::Write(const void* buffer, size_t count) {
  return file_ && count ? std::fwrite(buffer, 1, count, file_) : 0;
}

int64_t TFileStream::Seek(int64_t offset, SeekOrigin origin) {
  if (!file_) return -1;
  const int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  // fseeko reports only success or failure, so the new position is asked for separately.
  if (fseeko(file_, offset, whence) != 0) return -1;
  return ftello(file_);
}

}  // namespace kv
