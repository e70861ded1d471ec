#pragma once
// A buffered text file of the language's file statements: opened for reading (Reset) or for
// writing (Rewrite, Append), read by characters and lines, written through a small buffer.
// TextPos and TextSeek give and set the logical position, counting what sits in the buffer.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/stream.h"

namespace kv {

class TTextFile {
 public:
  enum class Mode { Closed, Input, Output };
  static constexpr size_t BufferSize = 128;

  TTextFile() = default;
  ~TTextFile() { Close(); }
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  // `name` is a Windows-1251 path text. False when the file cannot be opened.
  bool Reset(std::string_view name);
  bool Rewrite(std::string_view name);
  bool Append(std::string_view name);
  // Writes what is buffered; false when that fails.
  bool Close();
  Mode FileMode() const { return mode_; }

  bool ReadChar(char& c);
  // The characters up to the line end (LF, CR LF or CR), which is consumed; false at the end
  // of the file.
  bool ReadLine(std::string& line);
  bool Eof();

  bool Write(std::string_view text);
  bool WriteLn(std::string_view text) { return Write(text) && Write("\r\n"); }
  bool Flush();

 private:
  friend bool TextSeek(TTextFile& file, int32_t offset);
  friend int32_t TextPos(TTextFile& file);
  bool Fill();

  TFileStream file_;
  Mode mode_ = Mode::Closed;
  char buffer_[BufferSize] = {};
  size_t pos_ = 0;  // next byte of the buffer to read or write
  size_t end_ = 0;  // bytes read into the buffer
};

// Reading files only: moves within the buffer when the byte is still there, else positions
// the file and empties the buffer. False for a file not open for reading or a failed seek.
bool TextSeek(TTextFile& file, int32_t offset);
// -1 for a closed file or an unreadable position; writing: the file's position plus the bytes
// waiting; reading: the file's position less the bytes read ahead and not yet consumed.
int32_t TextPos(TTextFile& file);

}  // namespace kv
