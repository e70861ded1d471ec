// The merge's number map, cut-entry chains and edge deque.
#include "geometry/solids/boolean/merge_bookkeeping.h"

#include <gtest/gtest.h>

#include <vector>

namespace kv {
namespace {

// Each container is driven by hand through a short sequence of calls and its state is read back,
// with no solid store behind it. FindOrAdd uses its second argument both ways: on a miss it
// returns false and stores the value passed in, on a hit it returns true and overwrites the
// argument with the stored value.
TEST(TKgmNumberMap, FindsStoredNumbersAndAddsNewOnesAtEitherEnd) {
  TKgmNumberMap map;
  map.Init();
  uint16_t v = 11;
  EXPECT_FALSE(map.FindOrAdd(5, v));
  v = 12;
  EXPECT_FALSE(map.FindOrAdd(9, v));  // above Max
  v = 13;
  EXPECT_FALSE(map.FindOrAdd(2, v));  // below Min
  v = 14;
  EXPECT_FALSE(map.FindOrAdd(7, v));  // between
  EXPECT_EQ(map.Min, 2);
  EXPECT_EQ(map.Max, 9);
  v = 0;
  EXPECT_TRUE(map.FindOrAdd(9, v));  // at Max
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(map.FindOrAdd(2, v));
  EXPECT_EQ(v, 13);
  EXPECT_TRUE(map.FindOrAdd(7, v));
  EXPECT_EQ(v, 14);
}

std::vector<uint16_t> Chain(TKgmCutEntryList& list, uint16_t head) {
  std::vector<uint16_t> values;
  for (uint16_t e = head; e != 0; e = list.At(e).Next) values.push_back(list.At(e).Value);
  return values;
}

TEST(TKgmCutEntryList, ChainsAreSortedByEdgeAndParameterWithAnIntegralParameterAtTheEnd) {
  TKgmCutEntryList list;
  list.Init();
  uint16_t head = 0;
  list.Insert(head, 4, 1, 0.5, 0.25, 1);
  list.Insert(head, 2, 1, 0.75, 0, 2);
  list.Insert(head, 4, 1, 3.0, 7.5, 3);   // integral: 1.0, after 0.5
  list.Insert(head, 4, 1, 2.25, 0, 4);    // 0.25, before 0.5
  list.Insert(head, 4, 1, 0.5, 0, 5);     // equal: after the one already there
  EXPECT_EQ(Chain(list, head), (std::vector<uint16_t>{2, 4, 1, 5, 3}));
  // Entry 3 is the third one inserted, as numbering starts at 1 and 0 ends a chain. Its 3.0 has no
  // fraction and is kept as 1.0, while 7.5 keeps 0.5.
  EXPECT_EQ(Real48Decode(list.At(3).Param2), 1.0);
  EXPECT_EQ(Real48Decode(list.At(3).Param1), 0.5);
  EXPECT_EQ(list.Count, 5);
  list.Done();
}

TEST(TKgmEdgeDeque, TakeRemovesAnEntryOnceAndPopSkipsRemovedOnes) {
  TKgmEdgeDeque deque;
  deque.InitWithTriangle(7, 8, 9);
  EXPECT_EQ(deque.Top, 65503);
  deque.PushBottom({20, 40, 3});
  uint8_t group = 0;
  // Take looks an entry up by its source edge: 8 is the triangle's second edge, so the answer is
  // 2, in group 1.
  EXPECT_EQ(deque.Take(8, group), 2);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(deque.Take(8, group), 0);  // taken already
  EXPECT_EQ(deque.Take(20, group), 40);
  EXPECT_EQ(group, 3);
  TKgmDequeEntry e{};
  ASSERT_TRUE(deque.Pop(e));
  EXPECT_EQ(e.SourceEdge, 9);
  ASSERT_TRUE(deque.Pop(e));  // 8 was removed: 7 comes next
  EXPECT_EQ(e.SourceEdge, 7);
  // Edge 20 was taken as well, so nothing is left for Pop to hand out.
  EXPECT_FALSE(deque.Pop(e));
  EXPECT_TRUE(deque.Empty());
  deque.Done();
}

}  // namespace
}  // namespace kv
