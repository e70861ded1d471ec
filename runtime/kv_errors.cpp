/*
 * Keeps an error message file open behind a small in-memory index of modules and fetches single
 * messages from disk on demand. Open checks the signature and loads the index, FindModule turns a
 * module name into a file offset, and GetMessage seeks from that offset to one fixed-size record.
 * Close drops the file and the index together, and Open starts with it, so one object can be
 * reused for another file.
 */
#include "runtime/kv_errors.h"

#include <algorithm>
#include <cstring>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace kv {
namespace {

// Length-prefixed order: bytes as unsigned, a prefix before the longer name.
bool NameLess(std::string_view a, std::string_view b) { return a.compare(b) < 0; }

}  // namespace

KvErrorsFormatError::KvErrorsFormatError()
    : std::runtime_error(platform::FromUtf8("Ошибка формата файла")) {}

void TKvErrors::Open(std::string_view fileName) {
  Close();
  // A missing file or a wrong signature leaves the object closed without an exception; a damaged
  // index throws.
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
    // The highest record number is stored, not the count, so -1 means an empty index. The size
    // check multiplies in 64 bits, so a huge number cannot wrap and pass.
    int32_t high, at;
    std::memcpy(&high, head + 8, 4);
    std::memcpy(&at, head + 12, 4);
    const int64_t size = file_.Size();
    if (high < -1 || at < 0 || !file_.SetPosition(at) ||
        (int64_t{high} + 1) * int64_t{IndexRecordSize} > size - at)
      throw StreamError("index outside the file");
    for (int32_t i = 0; i <= high; ++i) {
      uint8_t rec[IndexRecordSize];
      file_.ReadBuffer(rec, sizeof rec);
      TIndexRecord r;
      // The first byte is the length; the cap of 80 keeps a bad length out of the offset field at
      // byte 84.
      r.Name.assign(reinterpret_cast<const char*>(rec + 1), std::min<size_t>(rec[0], 80));
      std::memcpy(&r.Offset, rec + 84, 4);
      std::memcpy(&r.Size, rec + 88, 4);
      // Equal names go in behind earlier ones, so FindModule's lower_bound finds the first one
      // read.
      const auto pos = std::upper_bound(
          index_.begin(), index_.end(), r.Name,
          [](const std::string& n, const TIndexRecord& e) { return NameLess(n, e.Name); });
      index_.insert(pos, std::move(r));
    }
  } catch (const StreamError&) {
    Close();
    throw KvErrorsFormatError();
  }
  opened_ = true;
}

void TKvErrors::Close() {
  file_.Close();
  index_.clear();
  opened_ = false;
}

int32_t TKvErrors::FindModule(std::string_view module) const {
  const auto it = std::lower_bound(
      index_.begin(), index_.end(), module,
      [](const TIndexRecord& e, std::string_view n) { return NameLess(e.Name, n); });
  return it != index_.end() && it->Name == module ? it->Offset : 0;
}

void TKvErrors::GetMessage(std::string_view module, int32_t number, std::string& text) {
  text.clear();
  const int32_t offset = FindModule(module);
  if (offset <= 0 || !opened_) return;
  const int64_t at = int64_t{offset} + int64_t{MessageSize} * number;
  uint8_t rec[MessageSize];
  if (at < 0 || !file_.SetPosition(at)) throw StreamError("message record outside the file");
  file_.ReadBuffer(rec, sizeof rec);
  text.assign(reinterpret_cast<const char*>(rec + 1), std::min<size_t>(rec[0], 80));
}

}  // namespace kv
