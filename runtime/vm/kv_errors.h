#pragma once
// The run-time message table: message texts by module name and number, read from the
// message file one 81-byte record at a time. Only the index is held in memory.
//
// Message file (little-endian):
//   0   "ERR20"
//   5   3 bytes, not read
//   8   int32 highest index-record number
//   12  int32 file offset of the index
//   index: 92-byte records, one per module
//     0   module name: length byte, up to 80 characters
//     81  3 bytes, not read
//     84  int32 offset of the module's message block
//     88  int32 size of the block in bytes
//   message n of a module: 81 bytes (length byte, up to 80 characters) at block + 81 * n
//
// Module names compare exactly, letter case included.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/dma_sort.h"
#include "core/stream.h"

namespace kv {

// The message file is damaged: "Ошибка формата файла".
class KvErrorsFormatError : public std::runtime_error {
 public:
  KvErrorsFormatError();
};

class TKvErrors {
 public:
  static constexpr size_t IndexRecordSize = 92;
  static constexpr size_t MessageSize = 81;

  TKvErrors() = default;
  ~TKvErrors() { Close(); }
  TKvErrors(const TKvErrors&) = delete;
  TKvErrors& operator=(const TKvErrors&) = delete;

  // A missing, unopenable or foreign file leaves the table empty; a damaged one raises
  // KvErrorsFormatError. `fileName` is a Windows-1251 file name.
  void Open(std::string_view fileName);
  void Close();
  // The block offset of the module; 0 when it is absent.
  int32_t FindModule(std::string_view module) const;
  // The text of message `number`; empty for an unknown module. A record past the end of
  // the file raises StreamError.
  void GetMessage(std::string_view module, int32_t number, std::string& text);
  std::string GetMessage(std::string_view module, int32_t number) {
    std::string text;
    GetMessage(module, number, text);
    return text;
  }

  bool Opened() const { return opened_; }

 private:
  TFileStream file_;
  bool opened_ = false;
  // The file's 92-byte index records, keyed by the module name at offset 0.
  TDMASort index_{IndexRecordSize, 0, 9200, 81, 0};
};

}  // namespace kv
