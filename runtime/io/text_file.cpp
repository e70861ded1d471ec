/*
 * One small buffer serves both directions of a text file. When reading, the bytes from pos_ to
 * end_ are read ahead and not yet consumed; when writing, those before pos_ wait to go to the
 * file. Opening closes the previous file first, and mode_ decides which operations are accepted.
 */
#include "runtime/io/text_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/paths.h"

namespace kv {

bool TTextFile::Reset(std::string_view name) {
  Close();
  if (!file_.Open(platform::NativePath(name), TFileStream::Mode::Read)) return false;
  mode_ = Mode::Input;
  return true;
}

bool TTextFile::Rewrite(std::string_view name) {
  Close();
  if (!file_.Open(platform::NativePath(name), TFileStream::Mode::Create)) return false;
  mode_ = Mode::Output;
  return true;
}

bool TTextFile::Append(std::string_view name) {
  Close();
  // A missing file fails here, which lets a caller fall back to Rewrite.
  if (!platform::FileExists(name) ||
      !file_.Open(platform::NativePath(name), TFileStream::Mode::ReadWrite) ||
      file_.Seek(0, SeekOrigin::End) < 0) {
    file_.Close();
    return false;
  }
  mode_ = Mode::Output;
  return true;
}

bool TTextFile::Close() {
  // Flush has to run before the mode changes, as it refuses any mode but Output.
  const bool ok = mode_ != Mode::Output || Flush();
  file_.Close();
  mode_ = Mode::Closed;
  pos_ = end_ = 0;
  return ok;
}

bool TTextFile::Fill() {
  if (mode_ != Mode::Input) return false;
  // After true, buffer_[pos_] is a valid unread byte; ReadLine relies on this.
  if (pos_ < end_) return true;
  end_ = file_.Read(buffer_, BufferSize);
  pos_ = 0;
  return end_ > 0;
}

bool TTextFile::ReadChar(char& c) {
  if (!Fill()) return false;
  c = buffer_[pos_++];
  return true;
}

bool TTextFile::Eof() { return !Fill(); }

bool TTextFile::ReadLine(std::string& line) {
  line.clear();
  if (!Fill()) return false;
  char c;
  while (ReadChar(c)) {
    if (c == '\n') break;
    if (c == '\r') {
      // Fill may load the next block here, so a CR LF pair split between two blocks still counts
      // as one line end.
      if (Fill() && buffer_[pos_] == '\n') ++pos_;
      break;
    }
    line += c;
  }
  return true;
}

bool TTextFile::Write(std::string_view text) {
  if (mode_ != Mode::Output) return false;
  while (!text.empty()) {
    // A full buffer goes out only when more text follows: 300 bytes into an empty buffer cause two
    // flushes and leave 44 waiting.
    if (pos_ == BufferSize && !Flush()) return false;
    const size_t n = std::min(text.size(), BufferSize - pos_);
    std::memcpy(buffer_ + pos_, text.data(), n);
    pos_ += n;
    text.remove_prefix(n);
  }
  return true;
}

bool TTextFile::Flush() {
  if (mode_ != Mode::Output) return false;
  const bool ok = file_.Write(buffer_, pos_) == pos_ && file_.Flush();
  pos_ = 0;
  return ok;
}

bool TextSeek(TTextFile& f, int32_t offset) {
  if (f.mode_ != TTextFile::Mode::Input || offset < 0) return false;
  const int64_t handle = f.file_.Position();
  const int64_t start = handle - static_cast<int64_t>(f.end_);
  // The buffer covers the end_ bytes before the file's position. With the position at 256 and end_
  // 128, offset 200 gives pos_ 72.
  if (handle >= 0 && offset >= start && offset < handle) {
    f.pos_ = static_cast<size_t>(offset - start);
    return true;
  }
  if (!f.file_.SetPosition(offset)) return false;
  f.pos_ = f.end_ = 0;
  return true;
}

int32_t TextPos(TTextFile& f) {
  if (f.mode_ == TTextFile::Mode::Closed) return -1;
  const int64_t handle = f.file_.Position();
  if (handle < 0) return -1;
  const int64_t pos = f.mode_ == TTextFile::Mode::Output
                          ? handle + static_cast<int64_t>(f.pos_)
                          : handle - static_cast<int64_t>(f.end_ - f.pos_);
  return pos > std::numeric_limits<int32_t>::max() ? -1 : static_cast<int32_t>(pos);
}

}  // namespace kv
