#pragma once
// The CL file: a file of 8-byte words (little-endian doubles) without a header, records one
// after another (word 0 = the record's length in words, word 1 = its type).
#include <cstdint>
#include <string>

#include "core/stream.h"

namespace kv {

// A product file made anew at the file-system path: whatever the name holds is removed first
// (a link itself, never its target) and an empty file is created exclusively, so a link
// planted under the name is never followed. False when it cannot be made.
bool CreateProductFile(const std::string& path);

class TClFile {
 public:
  // A new file at the file-system path (CreateProductFile), open for writing. False when it
  // cannot be made.
  bool Create(const std::string& path);
  // An existing file at the file-system path, open for reading and writing at its start;
  // false when there is none.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_.IsOpen(); }
  // Words 0 .. count - 1 at the current position; false when the file is closed or the
  // write failed.
  bool Write(const double* words, int count);
  void Close();
  TFileStream& Stream() { return file_; }

 private:
  TFileStream file_;
};

}  // namespace kv
