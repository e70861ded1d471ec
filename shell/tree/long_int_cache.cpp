/*
 * Runs the map on a TDMASort ordered by integer key; each change of the pairs also updates or
 * drops the memo, so Value can't return a stale number.
 */
#include "shell/tree/long_int_cache.h"

#include <cstring>

namespace kv {

namespace {
// Key must stay first: Find passes the address of a bare int32 where the sort compares whole
// pairs.
struct TPair {
  int32_t Key;
  int32_t Value;
};
static_assert(sizeof(TPair) == 8);
}  // namespace

TLongIntCache::TLongIntCache(uint16_t capacity) : pairs_(sizeof(TPair), capacity, capacity, 4, 0) {
  pairs_.SetCompareFunc(&DmaCompareIntegers);
}

void TLongIntCache::Add(int32_t key, int32_t value) {
  const TPair p{key, value};
  pairs_.Add(&p);
  if (key == memoKey_) memoValue_ = value;
}

bool TLongIntCache::Find(int32_t key) {
  int32_t index = 0;
  if (pairs_.Find(&key, index)) {
    TPair p;
    std::memcpy(&p, pairs_.ItemPtr(index), sizeof p);
    memoKey_ = key;
    memoValue_ = p.Value;
    return true;
  }
  memoKey_ = memoValue_ = -1;
  return false;
}

void TLongIntCache::Delete(int32_t key) {
  int32_t index = 0;
  if (pairs_.Find(&key, index)) pairs_.DeleteItem(index);
  if (key == memoKey_) memoKey_ = memoValue_ = -1;
}

void TLongIntCache::Clear() {
  pairs_.Last = -1;
  memoKey_ = memoValue_ = -1;
}

}  // namespace kv
