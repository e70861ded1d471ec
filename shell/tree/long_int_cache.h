#pragma once
// TLongIntCache: an int32 -> int32 map kept as sorted 8-byte pairs, with a memo of the last
// key found so that Find followed by Value costs one search.
#include <cstdint>

#include "core/dma_sort.h"

namespace kv {

class TLongIntCache {
 public:
  explicit TLongIntCache(uint16_t capacity = 10);

  // An existing key gets the new value.
  void Add(int32_t key, int32_t value);
  // Sets the memo: the key and its value, or both -1 when the key is missing.
  bool Find(int32_t key);
  // The memo's value when `key` is the memo's key, else -1.
  int32_t Value(int32_t key) const { return key == memoKey_ ? memoValue_ : -1; }
  void Delete(int32_t key);
  void Clear();
  int32_t Count() const { return pairs_.Count(); }

 private:
  TDMASort pairs_;
  int32_t memoKey_ = -1;
  int32_t memoValue_ = -1;
};

}  // namespace kv
