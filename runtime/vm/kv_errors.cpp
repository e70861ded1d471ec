/*
 * Reads a message file's index into memory and keeps the file open, so a lookup costs one index
 * search, one seek and one 81-byte read. Open fills the index that FindModule searches; GetMessage
 * turns the offset found there into a record position. Close restores the empty state, and Open
 * runs it first and again on damage.
 */
#include "runtime/vm/kv_errors.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv {
KvErrorsFormatError::KvErrorsFormatError()
    : std::runtime_error(platform::FromUtf8("Ошибка формата файла")) {}

void TKvErrors::Open(std::string_view fileName) {
  Close();
  fileName = fileName.substr(0, 255);  // a short string
  if (!platform::FileExists(fileName) ||
      !file_.Open(platform::NativePath(fileName), TFileStream::Mode::Read))
    return;
  try {
    uint8_t head[16];
    file_.ReadBuffer(head, sizeof head);
    if (std::memcmp(head, "ERR20", 5) != 0) {
      file_.Close();
      return;
    }
    int32_t high, at;
    std::memcpy(&high, head + 8, 4);
    std::memcpy(&at, head + 12, 4);
    const int64_t size = file_.Size();
    // A highest number of -1 means an empty index. The product is 64-bit so a huge count cannot
    // wrap: high = 1 needs 2 * 92 = 184 bytes after `at`.
    if (high < -1 || at < 0 || !file_.SetPosition(at) ||
        (int64_t{high} + 1) * int64_t{IndexRecordSize} > size - at)
      throw StreamError("index outside the file");
    for (int32_t i = 0; i <= high; ++i) {
      uint8_t rec[IndexRecordSize];
      file_.ReadBuffer(rec, sizeof rec);
      // The name field holds 80 characters, so a larger length byte would reach past it.
      rec[0] = std::min<uint8_t>(rec[0], 80);
      index_.Add(rec);
    }
  } catch (const StreamError&) {
    Close();
    throw KvErrorsFormatError();
  }
  opened_ = true;
}

void TKvErrors::Close() {
  file_.Close();
  index_.Destroy();
  opened_ = false;
}

int32_t TKvErrors::FindModule(std::string_view module) const {
  if (module.size() > 80) return 0;
  // The key has the record's own layout: length byte, characters, zero fill.
  uint8_t key[81] = {};
  key[0] = static_cast<uint8_t>(module.size());
  std::memcpy(key + 1, module.data(), module.size());
  int32_t at = 0;
  if (!index_.Find(key, at)) return 0;
  int32_t offset;
  // The key starts the record.
  std::memcpy(&offset, static_cast<const uint8_t*>(index_.KeyAt(at)) + 84, 4);
  return offset;
}

void TKvErrors::GetMessage(std::string_view module, int32_t number, std::string& text) {
  text.clear();
  const int32_t offset = FindModule(module);
  if (offset <= 0 || !opened_) return;
  // Block offset 16 and number 2 give 16 + 81 * 2 = 178.
  const int64_t at = int64_t{offset} + int64_t{MessageSize} * number;
  uint8_t rec[MessageSize];
  if (at < 0 || !file_.SetPosition(at)) throw StreamError("message record outside the file");
  file_.ReadBuffer(rec, sizeof rec);
  text.assign(reinterpret_cast<const char*>(rec + 1), std::min<size_t>(rec[0], 80));
}

}  // namespace kv
