#pragma once
// The sorted resource index of a compiled file.
//
// Order: by Name ignoring letter case (a missing name first), then by Kind. Kind 3 in a
// search key matches any kind. The entries are kept in a strict order (name, kind, file
// order) and the wildcard is applied only when searching, so a damaged index with kind-3
// entries cannot break the ordering.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace rkind {
inline constexpr uint8_t Picture = 1;
inline constexpr uint8_t Any = 3;
inline constexpr uint8_t ClassModel = 50;
inline constexpr uint8_t LineTable = 98;  // runtime/image/kvx_line_table.h
inline constexpr uint8_t Code = 99;
}  // namespace rkind

struct TKvxResource {
  uint8_t Kind = 0;
  std::string Name;
  uint8_t Tail[13] = {};  // time stamp, one byte, data size, offset of the data

  int32_t Offset() const {
    int32_t v;
    std::memcpy(&v, Tail + 9, sizeof v);
    return v;
  }
  int32_t DataSize() const {
    int32_t v;
    std::memcpy(&v, Tail + 5, sizeof v);
    return v;
  }
};

// Name order of the index: negative, 0, positive.
int CompareResourceNames(std::string_view a, std::string_view b);

class TKvxResourceIndex {
 public:
  void Clear() {
    items_.clear();
    found_ = kNone;
  }
  void Insert(TKvxResource entry);
  // The first entry with the name and kind (kind 3: any kind); nullptr when absent. The last
  // name found is kept: a program calls the same subroutine by the same name again and again.
  const TKvxResource* Find(std::string_view name, uint8_t kind) const;
  int32_t High() const { return static_cast<int32_t>(items_.size()) - 1; }
  const std::vector<TKvxResource>& Items() const { return items_; }

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  std::vector<TKvxResource> items_;
  // The last name and kind found, and where.
  mutable std::string foundName_;
  mutable uint8_t foundKind_ = 0;
  mutable size_t found_ = kNone;
};

}  // namespace kv
