/*
 * Checks a 1-based list whose items of up to 6 bytes sit in the list's own slots while longer ones
 * take blocks in a shared BlockHeap. Putting, extracting, replacing, exchanging and destroying are
 * followed through the heap's block count and memory use, which must return to zero when the items
 * are gone.
 */
#include "core/vm_collection.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// A missing item reads as "<null>", so it cannot pass for an item of length zero, which gives "".
std::string BlockBytes(const OwnedBlock& p, size_t n) {
  return p ? std::string(reinterpret_cast<const char*>(p.get()), n) : "<null>";
}

class VMCollectionTest : public testing::Test {
 protected:
  // Declared before heap_, whose initializer uses it; members are destroyed in reverse order, so
  // the directory outlives the heap.
  test::TempDir dir_;
  // A small limit, so that block items go through the swap file as well.
  BlockHeap heap_{100, (dir_ / "KAVRO.VMX").string()};
};

TEST_F(VMCollectionTest, ItemsComeBackAsPut) {
  VMCollection list(heap_);
  struct Case {
    int32_t index;
    std::string item;
  } cases[] = {{1, "hello"}, {2, "sixsix"}, {3, std::string(60, 'x')}, {4, std::string(70, 'y')},
               {5, ""}};
  for (const auto& c : cases)
    list.Put(c.index, static_cast<uint16_t>(c.item.size()), c.item.data());
  EXPECT_EQ(list.GetCount(), 5);
  EXPECT_EQ(heap_.GetCount(), 2);  // only the items longer than 6 bytes take blocks
  // Extracting removes the item and moves later ones down, so going from the back keeps the
  // remaining indexes valid.
  for (int i = 4; i >= 0; --i)
    EXPECT_EQ(BlockBytes(list.Extract(cases[i].index), cases[i].item.size()), cases[i].item) << i;
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(heap_.GetMemUsed(), 0);
  EXPECT_EQ(heap_.GetCount(), 0);
}

TEST_F(VMCollectionTest, PutPastTheEndLeavesEmptyItems) {
  VMCollection list(heap_);
  list.Put(5, 3, "abc");
  EXPECT_EQ(list.GetCount(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(list.Extract(1), nullptr) << i;
  EXPECT_EQ(BlockBytes(list.Extract(1), 3), "abc");
  // Index 1 of an empty list and index 0 both yield null, and a put at 0 is ignored.
  EXPECT_EQ(list.Extract(1), nullptr);
  EXPECT_EQ(list.Extract(0), nullptr);
  list.Put(0, 3, "abc");
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(VMCollectionTest, ReplacingAnItemReusesOrFreesItsBlock) {
  VMCollection list(heap_);
  const std::string a(20, 'a'), b(20, 'b'), c(30, 'c');
  list.Put(1, 20, a.data());
  list.Put(1, 20, b.data());  // same size: same block
  EXPECT_EQ(heap_.GetCount(), 1);
  EXPECT_EQ(heap_.GetMemUsed(), 20);
  list.Put(1, 30, c.data());  // another size: a new block, the old one freed
  EXPECT_EQ(heap_.GetMemUsed(), 30);
  list.Put(1, 2, "zz");  // short: back into the slot
  EXPECT_EQ(heap_.GetMemUsed(), 0);
  EXPECT_EQ(BlockBytes(list.Extract(1), 2), "zz");
}

TEST_F(VMCollectionTest, ExchangeSwapsItems) {
  VMCollection list(heap_);
  const std::string longItem(40, 'L');
  list.Put(1, 1, "s");
  list.Put(2, 40, longItem.data());
  list.Exchange(1, 2);
  // Unlike a put, an exchange past the end does not lengthen the list.
  list.Exchange(1, 3);  // out of range: nothing
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(BlockBytes(list.Extract(1), 40), longItem);
  EXPECT_EQ(BlockBytes(list.Extract(1), 1), "s");
}

TEST_F(VMCollectionTest, DestroyingTheListFreesItsBlocks) {
  {
    // The inner scope destroys the list while the heap is still alive to be asked about its
    // blocks.
    VMCollection list(heap_);
    const std::string item(50, 'q');
    list.Put(1, 50, item.data());
    list.Put(2, 50, item.data());
    list.Put(3, 50, item.data());
  }
  for (int32_t id = 1; id <= 3; ++id) EXPECT_EQ(heap_.GetState(id), BlockHeap::kFree) << id;
  EXPECT_EQ(heap_.GetMemUsed(), 0);
}

}  // namespace
}  // namespace kv
