/*
 * Checks the key comparisons and the two sorted arrays built on them. TDMASort keeps the items
 * themselves in key order and holds a key once when items come in through Add, whereas TDMAISort
 * leaves items where they were stored, sorts a separate list of indexes and accepts equal keys.
 * Both compare keys at a given offset within the item, as short strings unless another comparison
 * is set. Writing items directly by position bypasses the ordering, so Sort or Resort has to
 * follow before the order can be relied on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/container_memory.h"
#include "core/dma_compare.h"
#include "core/dma_isort.h"
#include "core/dma_sort.h"

namespace kv {
namespace {

// A record with a ShortString key after a 4-byte tag: the key is not at offset 0.
struct Named {
  int32_t tag;
  // Byte 0 is the length, which leaves room for 15 characters.
  uint8_t name[16];
};

// s must not exceed 15 characters, as the copy is not limited. The unused tail is zero.
Named MakeNamed(const std::string& s, int32_t tag) {
  Named n{};
  n.tag = tag;
  n.name[0] = static_cast<uint8_t>(s.size());
  std::memcpy(n.name + 1, s.data(), s.size());
  return n;
}

// Builds a bare key, the form that Find expects, without the tag of a whole record.
std::string Short(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

TEST(DmaCompare, ShortStrings) {
  struct Case {
    std::string a, b;
    int32_t result;
  };
  // Characters decide before length, so "B" is above "ABC", and a prefix is below the longer text.
  // Case counts, and bytes compare as unsigned: \xE0 is above "z", which a signed char would
  // reverse.
  const Case cases[] = {
      {"AB", "ABC", -1}, {"B", "ABC", 1}, {"ABC", "ABC", 0}, {"", "", 0},      {"", "A", -1},
      {"A", "", 1},      {"\xE0", "z", 1}, {"ab", "aB", 1},  {"abd", "abc", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DmaCompareShortStr(Short(c.a).data(), Short(c.b).data()), c.result) << c.a << " vs " << c.b;
}

TEST(DmaCompare, NumbersGiveExactlyMinusOneZeroOne) {
  // The extreme pairs rule out a comparison by subtraction, which would overflow.
  const int32_t ints[][3] = {{5, 5, 0}, {7, -3, 1}, {-3, 7, -1}, {INT32_MIN, INT32_MAX, -1}, {INT32_MAX, INT32_MIN, 1}};
  for (const auto& c : ints) EXPECT_EQ(DmaCompareIntegers(&c[0], &c[1]), c[2]) << c[0] << " " << c[1];
  const double d[][3] = {{0.0, -0.0, 0}, {1.5, 1.25, 1}, {-2.0, 1.0, -1}, {1e300, 1e300, 0}};
  for (const auto& c : d) EXPECT_EQ(DmaCompareDoubles(&c[0], &c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(DmaSort, FindGivesTheMatchOrTheInsertionPoint) {
  TDMASort empty(8, 4, 4, 4, 0);
  empty.SetCompareFunc(&DmaCompareIntegers);
  // Starts at a value that Find cannot return, so the check shows that it is written even when
  // nothing is found.
  int32_t index = -5;
  const int32_t key0 = 1;
  EXPECT_FALSE(empty.Find(&key0, index));
  EXPECT_EQ(index, 0);

  TDMASort a(8, 4, 4, 4, 0);
  a.SetCompareFunc(&DmaCompareIntegers);
  for (int32_t k : {30, 10, 20}) {
    const int32_t item[2] = {k, 0};
    a.Add(item);
  }
  // Key, whether it is found, and the index. The array holds 10, 20, 30, so 25 is missing and
  // would go in at 2, and 35 would go in at the end, 3.
  const int32_t cases[][3] = {{25, 0, 2}, {5, 0, 0}, {35, 0, 3}, {10, 1, 0}, {20, 1, 1}, {30, 1, 2}, {15, 0, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(a.Find(&c[0], index), c[1] == 1) << c[0];
    EXPECT_EQ(index, c[2]) << c[0];
  }
}

TEST(DmaSort, AddOfAPresentKeyReplacesTheItem) {
  TDMASort a(8, 2, 2, 4, 0);
  a.SetCompareFunc(&DmaCompareIntegers);
  for (int32_t k : {3, 1, 2}) {
    const int32_t item[2] = {k, 100 + k};
    a.Add(item);
  }
  const int32_t again[2] = {2, 999};
  // Returns the position of the replaced item. The count stays at three and the payload 102
  // becomes 999.
  EXPECT_EQ(a.Add(again), 1);
  EXPECT_EQ(a.Last, 2);
  const auto* items = reinterpret_cast<const int32_t*>(a.Data);
  EXPECT_EQ(std::vector<int32_t>(items, items + 6), (std::vector<int32_t>{1, 101, 2, 999, 3, 103}));
}

TEST(DmaSort, ShortStringKeyAtAnOffsetIsTheDefault) {
  // No comparison is set, so the default applies, reading a key of up to 16 bytes at offset 4,
  // behind the tag.
  TDMASort a(sizeof(Named), 1, 1, 16, 4);
  for (const char* s : {"pear", "apple", "fig", "apple", "banana"}) {
    const Named n = MakeNamed(s, static_cast<int32_t>(std::strlen(s)));
    a.Add(&n);
  }
  // Five adds with "apple" twice leave four items.
  ASSERT_EQ(a.Last, 3);
  std::vector<std::string> names;
  for (int32_t i = 0; i <= a.Last; ++i) {
    const auto* n = static_cast<const Named*>(a.ItemPtr(i));
    names.emplace_back(reinterpret_cast<const char*>(n->name + 1), n->name[0]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"apple", "banana", "fig", "pear"}));
  const std::string key = Short("fig");
  int32_t index = -1;
  // The search key is passed on its own, so the key offset applies to the stored items and not to
  // this pointer.
  EXPECT_TRUE(a.Find(key.data(), index));
  EXPECT_EQ(index, 2);
}

// A comparison with state: the object arrives as self, and swapping a and b turns the order
// around.
struct Reversed {
  int calls = 0;
  static int32_t Compare(void* self, const void* a, const void* b) {
    ++static_cast<Reversed*>(self)->calls;
    return DmaCompareIntegers(b, a);
  }
};

TEST(DmaSort, MethodComparisonReplacesTheFunctionAndBack) {
  TDMASort a(4, 4, 4, 4, 0);
  Reversed r;
  // The array keeps a pointer to r, so r must live as long as this comparison is in use.
  a.SetCompareMethod({&Reversed::Compare, &r});
  EXPECT_EQ(a.CompareFunc, nullptr);
  for (int32_t k : {1, 3, 2}) a.Add(&k);
  const auto* items = reinterpret_cast<const int32_t*>(a.Data);
  EXPECT_EQ(std::vector<int32_t>(items, items + 3), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_GT(r.calls, 0);

  a.SetCompareFunc(&DmaCompareIntegers);
  // Only one kind of comparison is set at a time; setting either clears the other.
  EXPECT_EQ(a.CompareMethod.Code, nullptr);
  // items was taken before this call and is read again after it, so the sort has to work in place.
  a.Sort();
  EXPECT_EQ(std::vector<int32_t>(items, items + 3), (std::vector<int32_t>{1, 2, 3}));
}

// Sorting must give a non-decreasing order and keep every item (the payload travels with
// its key), whatever the input's shape.
TEST(DmaSort, SortKeepsEveryItemWithItsPayload) {
  std::mt19937 rng(7);
  // The shapes are those that trouble a sort: empty, one item, all equal, already ordered,
  // reversed, 5000 items with only four different keys, and a large random set. The fixed seed
  // makes each run the same.
  const std::vector<std::vector<int32_t>> inputs = [&] {
    std::vector<std::vector<int32_t>> v = {{}, {5}, {2, 1}, {1, 1, 1, 1, 1}};
    std::vector<int32_t> up(1000), down(1000), few(5000), random(20000);
    for (int i = 0; i < 1000; ++i) up[i] = i, down[i] = 1000 - i;
    for (auto& x : few) x = static_cast<int32_t>(rng() % 4);
    for (auto& x : random) x = static_cast<int32_t>(rng());
    v.insert(v.end(), {up, down, few, random});
    return v;
  }();
  for (const auto& keys : inputs) {
    TDMASort a(8, 16, 64, 4, 4);  // key in the second half of the item
    a.SetCompareFunc(&DmaCompareIntegers);
    for (size_t i = 0; i < keys.size(); ++i) {
      // The payload is the item's original index, which leads back to its key in the input.
      const int32_t item[2] = {static_cast<int32_t>(i), keys[i]};
      // PutItem stores by position. Add would sort on the way in and drop equal keys.
      a.PutItem(static_cast<int32_t>(i), item);
    }
    a.Sort();
    ASSERT_EQ(a.Count(), static_cast<int32_t>(keys.size()));
    std::vector<int32_t> seen(keys.size(), 0);
    for (int32_t i = 0; i < a.Count(); ++i) {
      const auto* item = static_cast<const int32_t*>(a.ItemPtr(i));
      if (i > 0) {
        ASSERT_LE(static_cast<const int32_t*>(a.ItemPtr(i - 1))[1], item[1]);
      }
      // A key that was separated from its payload during the sort fails here.
      ASSERT_EQ(keys[item[0]], item[1]);
      ++seen[item[0]];
    }
    // Each original index must appear exactly once, so no item was lost or doubled.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int32_t n) { return n == 1; }));
  }
}

TEST(DmaSort, NanKeysDoNotRunTheSortOutOfTheArray) {
  TDMASort a(8, 8, 8, 8, 0);
  a.SetCompareFunc(&DmaCompareDoubles);
  // A NaN is neither below nor above any number, so no consistent order exists and a scan that
  // relies on meeting a larger key might not stop.
  const double keys[] = {3, NAN, 1, NAN, NAN, 2, -1, NAN, 0};
  for (int32_t i = 0; i < 9; ++i) a.PutItem(i, &keys[i]);
  a.Sort();  // the order is undefined, but every key is still there
  std::vector<double> out(reinterpret_cast<double*>(a.Data), reinterpret_cast<double*>(a.Data) + 9);
  // Only a NaN differs from itself, which makes this a count of the four NaN keys.
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](double d) { return d != d; }), 4);
  std::vector<double> numbers;
  for (double d : out)
    if (d == d) numbers.push_back(d);
  // The numbers may come out in any order among the NaN keys, so they are sorted before the
  // comparison.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<double>{-1, 0, 1, 2, 3}));
}

// Walks the items by storage index, which is the order in which they were inserted.
std::vector<std::string> StorageNames(TDMAISort& a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i <= a.Last; ++i) {
    const auto* n = static_cast<const Named*>(a.ItemPtr(i));
    out.emplace_back(reinterpret_cast<const char*>(n->name + 1), n->name[0]);
  }
  return out;
}

// Walks the same items by sorted position; the tags tell apart records with equal names.
std::vector<int32_t> SortedTags(const TDMAISort& a) {
  std::vector<int32_t> out;
  for (int32_t p = 0; p <= a.SortedHigh; ++p) out.push_back(static_cast<const Named*>(a.SortedItemPtr(p))->tag);
  return out;
}

TEST(DmaISort, EqualKeysAreKeptNewestFirst) {
  TDMAISort a(sizeof(Named), 1, 1, 16, 4);
  const Named b1 = MakeNamed("B", 1), a2 = MakeNamed("A", 2), b3 = MakeNamed("B", 3);
  EXPECT_EQ(a.Insert(&b1), 0);
  EXPECT_EQ(a.Insert(&a2), 0);
  // The result is the position in sorted order, not the storage index, which is 2 here. The new
  // "B" goes before the older one.
  EXPECT_EQ(a.Add(&b3), 1);
  EXPECT_EQ(StorageNames(a), (std::vector<std::string>{"B", "A", "B"}));
  EXPECT_EQ(SortedTags(a), (std::vector<int32_t>{2, 3, 1}));
  EXPECT_EQ(a.SortedHigh, a.Last);

  int32_t pos = -1;
  const std::string keyB = Short("B"), keyC = Short("C"), key0 = Short("0");
  EXPECT_TRUE(a.Find(keyB.data(), pos));
  EXPECT_EQ(pos, 1);
  EXPECT_FALSE(a.Find(keyC.data(), pos));
  // For a missing key pos is where it would be inserted: 3 is past the last item, and 0 below is
  // in front of the first.
  EXPECT_EQ(pos, 3);
  EXPECT_FALSE(a.Find(key0.data(), pos));
  EXPECT_EQ(pos, 0);

  Named got{};
  a.GetSorted(0, &got);
  EXPECT_EQ(got.tag, 2);
  // A sorted position past the end gives null and, unlike ItemPtr, does not extend the array.
  EXPECT_EQ(a.SortedItemPtr(3), nullptr);

  // The cut goes by storage index: tag 1 survives although it came last in sorted order, and the
  // index list must drop the other two.
  a.SetCount(1);  // keeps the first stored item only
  EXPECT_EQ(a.Last, 0);
  EXPECT_EQ(SortedTags(a), (std::vector<int32_t>{1}));
  a.SetCount(5);  // never grows
  EXPECT_EQ(a.Last, 0);
}

TEST(DmaISort, FindReturnsTheFirstOfManyEqualKeys) {
  TDMAISort a(8, 4, 4, 4, 0);
  a.SetCompareFunc(&DmaCompareIntegers);
  for (int32_t i = 0; i < 200; ++i) {
    // Gives long runs of equal keys: 67 zeros, 67 ones and 66 twos. A binary search may land
    // anywhere inside a run and still has to report its start.
    const int32_t item[2] = {i % 3, i};
    a.Insert(item);
  }
  for (int32_t k = 0; k < 3; ++k) {
    int32_t pos = -1;
    ASSERT_TRUE(a.Find(&k, pos));
    const auto* first = static_cast<const int32_t*>(a.SortedItemPtr(pos));
    EXPECT_EQ(first[0], k);
    // Position 0 has no item before it to compare with.
    if (pos > 0) {
      EXPECT_LT(static_cast<const int32_t*>(a.SortedItemPtr(pos - 1))[0], k);
    }
  }
}

TEST(DmaISort, ResortAfterDirectWritesRestoresTheInvariant) {
  TDMAISort a(4, 2, 3, 4, 0);
  a.SetCompareFunc(&DmaCompareIntegers);
  const int32_t keys[] = {9, -4, 7, 7, 0, 12, 3};
  // Writing through ItemPtr stores the keys in the given order and does not keep them sorted,
  // which is why Resort is called below.
  for (int32_t i = 0; i < 7; ++i) std::memcpy(a.ItemPtr(i), &keys[i], 4);
  // Starting from 2, the capacity grows in steps of 3: 2, 5, 8.
  EXPECT_EQ(a.Capacity, 8);
  a.Resort();
  ASSERT_EQ(a.SortedHigh, 6);
  std::vector<int32_t> sorted, order(a.Order, a.Order + 7);
  for (int32_t p = 0; p <= a.SortedHigh; ++p) sorted.push_back(*static_cast<int32_t*>(a.SortedItemPtr(p)));
  EXPECT_EQ(sorted, (std::vector<int32_t>{-4, 0, 3, 7, 7, 9, 12}));
  // The two 7s may come in either order, so the index list is only checked to contain each index
  // once.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(DmaISort, ItemsPastTheEndReadAsZeroEvenAfterShrinking) {
  TDMAISort a(4, 4, 4, 4, 0);
  a.SetCompareFunc(&DmaCompareIntegers);
  for (int32_t k : {5, 6, 7}) a.Insert(&k);
  a.SetCount(1);
  // Extends the array again over the places where 6 and 7 were stored; their old bytes must not
  // show through.
  a.ItemPtr(3);
  EXPECT_EQ(a.Last, 3);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(*static_cast<int32_t*>(a.ItemPtr(i)), 0) << i;
  // Gives up the memory as well as the items, so the next insert has to allocate again.
  a.Clear();
  EXPECT_EQ(a.Capacity, 0);
  EXPECT_EQ(a.Last, -1);
  const int32_t k = 1;
  EXPECT_EQ(a.Insert(&k), 0);  // usable again after Clear
  EXPECT_EQ(a.Capacity, 4);
}

void* FailingSortRealloc(void*, size_t) { return nullptr; }

TEST(DmaISortDeathTest, FailedGrowthEndsTheProcess) {
  EXPECT_EXIT(
      {
        TDMAISort a(4, 1, 1, 4, 0);
        SetContainerRealloc(&FailingSortRealloc);
        a.ItemPtr(3);
      },
      testing::ExitedWithCode(1), "TDMAISort Error : memory reallocation error\\.");
}

}  // namespace
}  // namespace kv
