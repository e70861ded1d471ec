#pragma once
// WinResource: the index of the resources of a 16-bit Windows resource library (an NE file,
// the toolkit's zorozo.dll), read from the file's headers and resource table without loading
// it. Every offset and count is checked against the file: a damaged file gives the index read
// so far, never a read outside it.
//
//   MZ header:  +0 "MZ", +0x18 u16 >= 0x40, +0x3C u16 offset of the NE header
//   NE header:  +0 "NE", +0x24 u16 offset of the resource table from the NE header
//   resource table: u16 alignment shift, then type blocks until a type id of 0:
//     type block (8 bytes): u16 type id (top bit: a number, else the offset of its name in the
//                           table), u16 count, 4 reserved
//     entry (12 bytes):     u16 offset, u16 length (both in 2^shift units), u16 flags, u16 id
//                           (top bit: a number, else the offset of its name), 4 reserved
//   names: a length byte and the characters
//   string blocks (type 6): 16 counted strings; entry j of block b names string (b - 1) * 16 + j
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/dma_sort.h"
#include "core/heap_string.h"

namespace kv {

class TVMA;

// Resource types of the index.
inline constexpr std::uint16_t kResBitmap = 2, kResMenu = 4, kResDialog = 5, kResString = 6, kResFont = 8,
                               kResRawData = 10, kResCursorGroup = 12, kResIconGroup = 14, kResNameTable = 15,
                               kResVectorFont = 101, kResOwn102 = 102;

struct TWinResourceEntry {
  std::uint16_t Type = 0;
  PHeapStr Name = nullptr;
  std::int32_t Offset = 0;  // bytes from the file's start
  std::int32_t Length = 0;  // bytes
};

class WinResource {
 public:
  // `fileName` is a file-system (UTF-8) path.
  explicit WinResource(const std::string& fileName);
  ~WinResource();
  WinResource(const WinResource&) = delete;
  WinResource& operator=(const WinResource&) = delete;

  // Entries in order of type, then name; an equal type and name replaced the earlier one.
  std::int32_t Size() const { return index_.Count(); }
  const TWinResourceEntry& At(std::int32_t i) const;
  // Entries added, replacements included.
  std::int32_t AddedCount() const { return count_; }
  const TWinResourceEntry* Find(std::uint16_t type, std::string_view name) const;

  // The type a type name stands for (by its first letter, as the library's types are named).
  static std::uint16_t TypeOfName(std::string_view name);

 private:
  void Build();
  void Add(std::uint16_t type, std::string_view name, std::int64_t offset, std::int64_t length);

  std::unique_ptr<TVMA> file_;
  TDMASort index_;
  std::int32_t count_ = 0;
};

}  // namespace kv
