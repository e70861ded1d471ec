#pragma once
// The DXF file as a sequence of group-code/value pairs: two text lines each, taken as the
// bytes stand (Windows-1251, DOS or any single-byte text), ended by LF or CR LF.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/mapped_file.h"

namespace kv::cad {

class EDXFImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum : uint8_t { kDxfString = 0, kDxfReal = 1, kDxfInt = 2 };

class TPair {
 public:
  // Opens the file (mapped into memory, or read whole where it cannot be mapped); a failure
  // raises std::system_error, as an input/output error.
  explicit TPair(const std::string& fileName);
  // Reads the bytes given (fuzzing, tests); FileName stays empty.
  static TPair FromBytes(std::string bytes);

  void ReadPair();
  void PushBack() { PushedBack = true; }
  std::string LineText() const { return std::to_string(LineNo); }

  std::string FileName;
  int32_t LineNo = -1;
  bool PushedBack = false;
  std::string CodeText;
  int32_t Code = 0;
  uint8_t Kind = kDxfString;
  std::string StrValue;
  double RealValue = 0;
  int32_t IntValue = 0;

 private:
  TPair() = default;
  // The next line without its end; an empty view past the end of the file.
  std::string_view NextLine();
  [[noreturn]] void Fail(const char* message) const;

  std::string_view Data() const { return map_.Mapped() ? map_.Bytes() : std::string_view(bytes_); }

  std::string bytes_;
  // The file's mapping, when it is mapped.
  platform::TMappedFile map_;
  size_t pos_ = 0;
};

// The kind of a group code's value; -1 for the codes whose value is not converted.
int DxfCodeKind(int32_t code);
// Spaces and control characters dropped at both ends.
std::string_view DxfTrim(std::string_view s);

}  // namespace kv::cad
