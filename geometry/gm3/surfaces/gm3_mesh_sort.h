#pragma once
// The quicksort of the mesh scan (samples by v, crossings by u): Hoare's partition around the
// middle element's key. It recurses into the smaller part and loops on the larger, so the
// stack holds at most log2(n) frames whatever the input.
#include <cstdint>
#include <utility>

namespace kv {

// Sorts positions first..last by key(i) ascending; swap(i, j) exchanges two positions.
template <class Key, class Swap> void Gm3MeshQuickSort(int32_t first, int32_t last, const Key& key, const Swap& swap) {
  while (first < last) {
    const double pivot = key(first + (last - first) / 2);
    int32_t i = first, j = last;
    do {
      while (key(i) < pivot) ++i;
      while (pivot < key(j)) --j;
      if (i <= j) {
        if (i != j) swap(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - first < last - i) {
      Gm3MeshQuickSort(first, j, key, swap);
      first = i;
    } else {
      Gm3MeshQuickSort(i, last, key, swap);
      last = j;
    }
  }
}

}  // namespace kv
