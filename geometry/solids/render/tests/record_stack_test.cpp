/*
 * Checks stacks of fixed-size records kept in the blocks of a swapping heap, the triangle and
 * plane stacks, and a small pointer list. Records are pushed, then popped from the top, walked
 * with a cursor or sorted. The pointers handed out lead into a block or to a copy, so the tests
 * read a value before the next call on the stack.
 */
#include "geometry/solids/render/record_stack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace kv {
namespace {

// A block heap that keeps little in memory, so that unlocked blocks go to its swap file.
struct THeap {
  std::filesystem::path file;
  std::unique_ptr<BlockHeap> heap;
  explicit THeap(int memLimit = 1 << 20) {
    // The process id and this object's address make up the name, so two heaps alive at once do not
    // share a swap file.
    file = std::filesystem::temp_directory_path() / ("kv_stack_" + std::to_string(::getpid()) + "_" +
                                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".swp");
    heap = std::make_unique<BlockHeap>(memLimit, file.string());
  }
};

// Returns the value as the stack stored it, read through the pointer that PushCopy gives back.
std::int32_t PushInt(TKgmStack& s, std::int32_t v) { return *static_cast<std::int32_t*>(s.PushCopy(&v)); }
std::int32_t Read(const void* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

TEST(RecordStack, PagesArePushedAndPoppedInReverse) {
  THeap h;
  TKgmStack s(*h.heap, 40, 4);  // ten items a block
  ASSERT_EQ(s.PerBlock, 10);
  for (int i = 0; i < 11; ++i) PushInt(s, i);
  EXPECT_EQ(s.BlockCount, 2);
  EXPECT_EQ(s.ItemCount, 11);
  // The first pop empties the front block: the item comes back as a copy.
  const void* first = s.Pop();
  EXPECT_EQ(Read(first), 10);
  EXPECT_EQ(s.BlockCount, 1);
  for (int i = 9; i >= 0; --i) EXPECT_EQ(Read(s.Pop()), i);
  EXPECT_TRUE(s.Empty);
  EXPECT_EQ(s.BlockCount, 0);
  EXPECT_EQ(s.Pop(), nullptr);
}

TEST(RecordStack, WalkDeletesEveryItem) {
  THeap h;
  TKgmStack s(*h.heap, 40, 4);
  for (int i = 0; i < 25; ++i) PushInt(s, i);
  int seen = 0;
  // DeleteCurrent moves on to the next record by itself; calling Next as well would skip records.
  for (void* p = s.First(); p != nullptr; p = s.DeleteCurrent()) ++seen;
  EXPECT_EQ(seen, 25);
  EXPECT_TRUE(s.Empty);
  EXPECT_EQ(s.ItemCount, 0);
}

TEST(RecordStack, WalkDeletingSomeKeepsTheRest) {
  THeap h;
  TKgmStack s(*h.heap, 40, 4);
  for (int i = 0; i < 25; ++i) PushInt(s, i);
  std::vector<int> walked;
  for (void* p = s.First(); p != nullptr;) {
    const int v = Read(p);
    walked.push_back(v);
    p = v % 3 == 0 ? s.DeleteCurrent() : s.Next();
  }
  std::vector<int> left;
  for (void* p = s.First(); p != nullptr; p = s.Next()) left.push_back(Read(p));
  // The order after deletions is left open, so the rest is compared sorted: 25 records less the
  // nine multiples of 3 leave 16.
  std::sort(left.begin(), left.end());
  std::vector<int> expected;
  for (int i = 0; i < 25; ++i)
    if (i % 3 != 0) expected.push_back(i);
  EXPECT_EQ(left, expected);
  EXPECT_EQ(s.ItemCount, static_cast<int>(expected.size()));
}

class TIntStack : public TKgmStack {
 public:
  using TKgmStack::TKgmStack;
  // Sort puts the least record by this test on top, so popping gives ascending values.
  bool Less(const void* a, const void* b) const override { return Read(a) < Read(b); }
};

TEST(RecordStack, SortOrdersAcrossSwappedBlocks) {
  THeap h(4096);  // about one block in memory: the others are swapped out while sorting
  // With 100 records a block, 2000 pushes need 20 blocks, 8000 bytes against the heap's limit of
  // 4096. The values stay below 500, so many repeat and ties are sorted too.
  TIntStack s(*h.heap, 400, 4);
  std::mt19937 random(7);
  std::vector<int> values;
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<int>(random() % 500));
  for (int v : values) PushInt(s, v);
  EXPECT_GT(s.BlockCount, 10);
  s.Sort();
  std::vector<int> popped;
  while (const void* p = s.Pop()) popped.push_back(Read(p));
  std::sort(values.begin(), values.end());
  EXPECT_EQ(popped, values);  // the top holds the smallest

  TIntStack one(*h.heap, 400, 4);
  PushInt(one, 42);
  one.Sort();
  EXPECT_EQ(Read(one.Pop()), 42);
}

TEST(PolygonStack, CollinearTrianglesAreDroppedAndTopVertexComesFirst) {
  THeap h;
  TKgmPolygonStack s(*h.heap);
  s.NewId();
  EXPECT_EQ(s.IdBase, 1 << 20);
  // Push hands out a slot on top, which must be filled before PushTriangle completes the record or
  // drops it again.
  auto push = [&](TKgmPolygonItem t) {
    *static_cast<TKgmPolygonItem*>(s.Push()) = t;
    s.PushTriangle();
  };
  push({3, {{0, 9, 1}, {5, 2, 1}, {9, 9, 1}}});
  push({4, {{0, 0, 1}, {2, 2, 1}, {4, 4, 1}}});  // on one line
  EXPECT_EQ(s.ItemCount, 1);
  const auto* t = static_cast<const TKgmPolygonItem*>(s.Top());
  // IdBase has been added to the caller's number 3, and (5,2), the vertex with the smallest y, has
  // moved to the front.
  EXPECT_EQ(+t->Number, (1 << 20) + 3);
  EXPECT_EQ(+t->V[0].Y, 2);
  EXPECT_EQ(+t->V[0].X, 5);
}

TEST(PlaneStack, FacesThroughTheEyeAreDropped) {
  THeap h;
  TKgmPlaneStack s(*h.heap, 0.05);
  s.NewId();
  auto push = [&](double d) {
    TKgmPlaneItem t{1, {{0, 0}, {9, 0}, {0, 9}}, {0, 0, 1, d}};
    *static_cast<TKgmPlaneItem*>(s.Push()) = t;
    s.PushTriangle();
  };
  // 0.01 lies within the limit of 0.05 given to the stack, -3 does not: the size counts, not the
  // sign.
  push(0.01);
  EXPECT_EQ(s.ItemCount, 0);
  push(-3);
  EXPECT_EQ(s.ItemCount, 1);
}

TEST(PtrList, CursorDeletesAndMovesOn) {
  TKgmPtrList list;
  int a = 1, b = 2, c = 3;
  list.Add(&a);
  list.Add(&b);
  list.Add(&c);  // c, b, a
  EXPECT_EQ(list.First(), &c);
  EXPECT_EQ(list.Next(), &b);
  // Deleting b makes a current and returns it. Deleting a then reaches the end and returns null,
  // although c is still in the list.
  EXPECT_EQ(list.DeleteCurrent(), &a);
  EXPECT_EQ(list.DeleteCurrent(), nullptr);
  EXPECT_EQ(list.First(), &c);
  EXPECT_EQ(list.DeleteCurrent(), nullptr);
  EXPECT_EQ(list.First(), nullptr);
}

}  // namespace
}  // namespace kv
