#pragma once
// Binary search and the non-recursive quicksort shared by the sorted arrays. Internal to
// dma_sort.cpp and dma_isort.cpp.
//
// Entries are 0 .. high; key(i) gives the key of entry i, compare(a, b) compares two keys,
// swap(i, j) exchanges two entries.
#include <cstdint>
#include <cstring>
#include <vector>

namespace kv::dma_detail {

// True with `index` at a match; otherwise false with `index` the insertion point.
template <typename KeyOf, typename Compare>
bool BinarySearch(int32_t high, const void* key, KeyOf key_of, Compare compare, int32_t& index) {
  int32_t lo = 0, hi = high, mid = 0;
  int32_t c = 0;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    c = compare(key_of(mid), key);
    if (c < 0) {
      lo = mid + 1;
    } else if (c > 0) {
      hi = mid - 1;
    } else {
      index = mid;
      return true;
    }
  }
  index = c < 0 ? mid + 1 : mid;
  return false;
}

// Hoare partitioning around the middle entry's key; the smaller part is sorted first and the
// larger one waits on the stack, so the stack never holds more than log2(entries) ranges.
template <typename KeyOf, typename Compare, typename Swap>
void QuickSort(int32_t high, int32_t keySize, KeyOf key_of, Compare compare, Swap swap) {
  if (high < 1) return;
  // The pivot is a copy: swapping moves the entry it came from. Room for a full ShortString
  // keeps the stock comparison inside the buffer even for a damaged length byte.
  std::vector<uint8_t> pivot(keySize > 256 ? keySize : 256, 0);
  struct Range {
    int32_t lo, hi;
  };
  Range stack[64];
  int top = 0;
  stack[top++] = {0, high};
  while (top > 0) {
    Range r = stack[--top];
    while (r.lo < r.hi) {
      std::memcpy(pivot.data(), key_of(r.lo + (r.hi - r.lo) / 2), keySize);
      int32_t i = r.lo, j = r.hi;
      do {
        // The bounds only matter for a comparison that is not an order (NaN keys, a
        // careless method): the scans then stop at the range's ends instead of leaving it.
        while (i < r.hi && compare(key_of(i), pivot.data()) < 0) ++i;
        while (j > r.lo && compare(pivot.data(), key_of(j)) < 0) --j;
        if (i <= j) {
          if (i != j) swap(i, j);
          ++i;
          --j;
        }
      } while (i <= j);
      // Parts r.lo .. j and i .. r.hi: push the larger, go on with the smaller.
      if (j - r.lo < r.hi - i) {
        if (r.hi - i >= 1) stack[top++] = {i, r.hi};
        r.hi = j;
      } else {
        if (j - r.lo >= 1) stack[top++] = {r.lo, j};
        r.lo = i;
      }
    }
  }
}

}  // namespace kv::dma_detail
