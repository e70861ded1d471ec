/*
 * Exercises TDMA, a growable array of fixed-size items in one raw block, by comparing its public
 * fields and bytes after each call. Last is the highest index in use, -1 when there is none, and
 * addressing beyond Capacity grows the block in steps. FillIndexes stores every index as its own
 * value and DmaItems reads items 0 to Last back, so a shifted or lost item shows as a wrong
 * number. Later tests pass the stored form through streams, feed damaged headers to the loader,
 * and run fatal errors as death tests because those end the process.
 */
#include "core/dma.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/container_memory.h"
#include "core/stream.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// Reads the block directly instead of through ItemPtr, which could move Last and disturb the state
// under test. The caller keeps i below Capacity; memcpy copes with items at unaligned addresses.
int32_t At(TDMA& a, int32_t i) {
  int32_t v;
  std::memcpy(&v, a.Data + static_cast<size_t>(i) * a.ItemSize, 4);
  return v;
}

std::vector<int32_t> DmaItems(TDMA& a) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i <= a.Last; ++i) out.push_back(At(a, i));
  return out;
}

// Items 0 .. n-1 holding their own index.
void FillIndexes(TDMA& a, int32_t n) {
  // PutItem copies ItemSize bytes from the address given, so this helper fits arrays of 4-byte
  // items.
  for (int32_t i = 0; i < n; ++i) a.PutItem(i, &i);
}

TEST(Dma, CreateNormalisesStepAndCapacity) {
  TDMA a(4, 0, 0, true);
  EXPECT_EQ(a.Capacity, 1);
  EXPECT_EQ(a.Step, 1);
  EXPECT_EQ(a.Last, -1);
  EXPECT_EQ(a.CapacityBytes, 4);
  EXPECT_EQ(a.StepBytes, 4);
  EXPECT_EQ(a.Count(), 0);

  TDMA b(10, 0, 7, false);
  EXPECT_EQ(b.Capacity, 7);
  EXPECT_EQ(b.CapacityBytes, 70);
  EXPECT_EQ(b.StepBytes, 70);
}

TEST(Dma, AddressingPastCapacityGrowsByWholeStepsAndZeroFills) {
  TDMA a(4, 4, 4, true);
  // Index 10 needs 11 items: 4 grows by 4 to 8, then 12, which is 48 bytes. Item 11 lies past Last
  // but is zero as well, since the fill covers the new capacity.
  a.ItemPtr(10);
  EXPECT_EQ(a.Capacity, 12);
  EXPECT_EQ(a.CapacityBytes, 48);
  EXPECT_EQ(a.Last, 10);
  for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(At(a, i), 0) << i;

  // Inside the capacity only Last moves; a lower index never lowers it.
  a.ItemPtr(11);
  EXPECT_EQ(a.Capacity, 12);
  EXPECT_EQ(a.Last, 11);
  a.ItemPtr(3);
  EXPECT_EQ(a.Last, 11);
  a.ItemPtr(12);
  EXPECT_EQ(a.Capacity, 16);
}

TEST(Dma, ReadingPastTheEndExtendsLikeWriting) {
  TDMA a(4, 2, 3, true);
  FillIndexes(a, 3);
  int32_t v = -1;
  // Last is 2, so index 7 is read. Capacity went from 2 to 5 during the fill and now goes to 8,
  // and zero fill supplies the 0 that lands in v.
  a.GetItem(a.Last + 5, &v);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(a.Last, 7);
  EXPECT_EQ(a.Capacity, 8);
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 1, 2, 0, 0, 0, 0, 0}));
}

TEST(Dma, BlockCopiesAndAppend) {
  TDMA a(4, 1, 2, false);
  const int32_t src[5] = {10, 11, 12, 13, 14};
  // Items 0 and 1 are skipped over without zero fill, so their content is unspecified and the test
  // does not read them.
  a.PutItems(2, src, 3);
  EXPECT_EQ(a.Last, 4);
  int32_t dst[3] = {};
  a.GetItems(2, dst, 3);
  EXPECT_EQ(std::vector<int32_t>(dst, dst + 3), (std::vector<int32_t>{10, 11, 12}));

  int32_t pos = 5;
  a.AppendItems(pos, src + 3, 2);
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(a.Last, 6);
  EXPECT_EQ(At(a, 6), 14);
  *static_cast<int32_t*>(a.AppendPtr()) = 99;
  EXPECT_EQ(a.Last, 7);
  EXPECT_EQ(At(a, 7), 99);

  a.PutItems(20, src, 0);  // nothing addressed
  EXPECT_EQ(a.Last, 7);
}

TEST(Dma, InsertMovesTheTailOnlyInsideTheArray) {
  TDMA a(4, 4, 4, false);
  FillIndexes(a, 4);  // full: the insert must grow
  const int32_t v = 77;
  a.InsertItem(1, &v);
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 77, 1, 2, 3}));
  EXPECT_EQ(a.Capacity, 8);

  a.InsertItem(5, &v);  // at Last + 1: stored, nothing moves
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 77, 1, 2, 3, 77}));
  a.InsertItem(9, &v);  // beyond: a plain put
  EXPECT_EQ(a.Last, 9);
  EXPECT_EQ(At(a, 5), 77);
  EXPECT_EQ(At(a, 9), 77);
}

TEST(Dma, SourceInsideTheOwnBlockSurvivesGrowth) {
  TDMA a(4, 2, 1, false);
  FillIndexes(a, 2);
  a.PutItem(5, a.ItemPtr(1));  // the block moves while the item is copied
  EXPECT_EQ(At(a, 5), 1);
  // The source is item 5, which the insert itself shifts to 6 while the full block also has to
  // grow. The value must be the one from before the move.
  a.InsertItem(0, a.ItemPtr(5));
  EXPECT_EQ(DmaItems(a)[0], 1);
  EXPECT_EQ(a.Last, 6);
}

TEST(Dma, DeleteItem) {
  TDMA a(4, 8, 8, false);
  FillIndexes(a, 4);
  a.DeleteItem(1);
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 2, 3}));
  a.DeleteItem(2);  // the last one: nothing moves
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 2}));
  a.DeleteItem(5);  // beyond Last: no change
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 2}));
}

TEST(Dma, DeleteRange) {
  struct Case {
    int32_t first, lastDel;
    std::vector<int32_t> left;
  };
  // Both ends are inclusive: 2..4 of seven items drops three and leaves 0, 1, 5, 6. The rest cover
  // the tail, everything, and a single item at either end.
  const Case cases[] = {
      {2, 4, {0, 1, 5, 6}}, {3, 6, {0, 1, 2}}, {0, 6, {}}, {0, 0, {1, 2, 3, 4, 5, 6}}, {6, 6, {0, 1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    TDMA a(4, 7, 1, false);
    FillIndexes(a, 7);
    a.DeleteRange(c.first, c.lastDel);
    EXPECT_EQ(DmaItems(a), c.left) << c.first << ".." << c.lastDel;
    EXPECT_EQ(a.Last, static_cast<int32_t>(c.left.size()) - 1);
  }
}

TEST(Dma, SetCapacityCutsLast) {
  TDMA a(4, 2, 2, false);
  FillIndexes(a, 6);
  a.SetCapacity(3);
  EXPECT_EQ(a.Capacity, 3);
  EXPECT_EQ(a.CapacityBytes, 12);
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 1, 2}));
  a.SetCapacity(10);
  EXPECT_EQ(a.Last, 2);
  EXPECT_EQ(a.Capacity, 10);
  a.SetCapacity(0);
  EXPECT_EQ(a.Last, -1);
  a.ItemPtr(0);  // grows again from nothing
  EXPECT_EQ(a.Capacity, 2);
}

TEST(Dma, StoredFormIsTheDocumentedHeaderAndItems) {
  TDMA a(2, 5, 3, false);
  const uint16_t v[2] = {0x0102, 0xA0B0};
  a.PutItems(0, v, 2);
  TMemoryStream s;
  s.WriteLE<uint8_t>(0xEE);  // written at the current position
  ASSERT_TRUE(a.SaveToStream(s));
  // The explicit length 21 is needed because the literal holds zero bytes: 1 marker, 16 of header,
  // 4 of items. The three spare items of the capacity are not written.
  const std::string expected(
      "\xEE"
      "\x02\x00"          // ItemSize
      "\x0A\x00\x00\x00"  // CapacityBytes
      "\x05\x00\x00\x00"  // Capacity
      "\x01\x00\x00\x00"  // Last
      "\x03\x00"          // Step
      "\x02\x01\xB0\xA0",
      21);
  EXPECT_EQ(s.String(), expected);

  // The same bytes load back, whatever the reader was created with.
  TMemoryStream in(expected.substr(1));
  TDMA b(8, 1, 1, true);
  ASSERT_TRUE(b.LoadFromStream(in));
  EXPECT_EQ(b.ItemSize, 2);
  EXPECT_EQ(b.CapacityBytes, 10);
  EXPECT_EQ(b.Capacity, 5);
  EXPECT_EQ(b.Last, 1);
  EXPECT_EQ(b.Step, 3);
  EXPECT_EQ(b.StepBytes, 6);
  EXPECT_TRUE(b.ZeroFill);
  EXPECT_EQ(std::memcmp(b.Data, v, 4), 0);
  EXPECT_EQ(in.Remaining(), 0);
}

TEST(Dma, EmptyArrayStoresTheHeaderOnlyAndKeepsItsCapacity) {
  TDMA a(12, 40, 10, false);
  TMemoryStream s;
  ASSERT_TRUE(a.SaveToStream(s));
  EXPECT_EQ(s.Bytes().size(), 16u);
  s.SetPosition(0);
  TDMA b(4, 1, 1, false);
  FillIndexes(b, 3);
  ASSERT_TRUE(b.LoadFromStream(s));
  EXPECT_EQ(b.Last, -1);
  EXPECT_EQ(b.Capacity, 40);
  EXPECT_EQ(b.CapacityBytes, 480);
  EXPECT_EQ(b.ItemSize, 12);
}

TEST(Dma, FileRoundTripAtTheFilePosition) {
  test::TempDir dir;
  const std::string path = (dir / "a.dma").string();
  TDMA a(4, 3, 5, false);
  FillIndexes(a, 9);
  {
    TFileStream f(path, TFileStream::Mode::Create);
    f.WriteLE<int32_t>(7);
    // Saved twice in a row, so the second load succeeds only if the first one stops exactly at the
    // end of its own items.
    ASSERT_TRUE(a.SaveToFile(f));
    ASSERT_TRUE(a.SaveToFile(f));
  }
  TFileStream f(path, TFileStream::Mode::Read);
  EXPECT_EQ(f.ReadLE<int32_t>(), 7);
  TDMA b(4, 1, 1, false), c(4, 1, 1, false);
  ASSERT_TRUE(b.LoadFromFile(f));
  ASSERT_TRUE(c.LoadFromFile(f));
  EXPECT_EQ(DmaItems(b), DmaItems(a));
  EXPECT_EQ(DmaItems(c), DmaItems(a));
  EXPECT_EQ(c.Capacity, a.Capacity);
  EXPECT_EQ(c.Step, 5);
}

// WriteLE takes its width from the argument type, so the parameter types are the 16-byte layout.
// Nothing is checked, which lets the cases below contradict themselves.
std::string Header(uint16_t itemSize, int32_t capBytes, int32_t cap, int32_t last, uint16_t step) {
  TMemoryStream s;
  s.WriteLE(itemSize);
  s.WriteLE(capBytes);
  s.WriteLE(cap);
  s.WriteLE(last);
  s.WriteLE(step);
  return s.String();
}

TEST(Dma, DamagedStoredArrayIsRefusedAndLeavesTheArrayAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // "Last at Capacity" comes with all 20 bytes for five items, so just the bound can refuse it.
  // Items of no bytes make every size product 0, so size checks alone would let them pass.
  const Case cases[] = {
      {"short header", Header(4, 16, 4, 1, 1).substr(0, 10)},
      {"items cut short", Header(4, 16, 4, 1, 1) + std::string(7, 'x')},
      {"Last below -1", Header(4, 16, 4, -2, 1)},
      {"Last at Capacity", Header(4, 16, 4, 4, 1) + std::string(20, 'x')},
      {"negative capacity", Header(4, 16, -4, -1, 1)},
      {"block smaller than capacity", Header(4, 15, 4, 0, 1) + std::string(4, 'x')},
      {"huge count without data", Header(65535, 0x7FFFFFFF, 32767, 32766, 1)},
      {"items of no bytes", Header(0, 0, 0x7FFFFFFF, 0x7FFFFFF0, 1)},
  };
  for (const Case& c : cases) {
    TDMA a(4, 2, 2, false);
    FillIndexes(a, 3);
    TMemoryStream s(c.bytes);
    EXPECT_FALSE(a.LoadFromStream(s)) << c.what;
    EXPECT_EQ(a.ItemSize, 4) << c.what;
    EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 1, 2})) << c.what;
  }
}

TEST(Dma, AbsurdSpareCapacityIsNotAllocated) {
  TMemoryStream s(Header(1, 0x7FFFFFF0, 0x7FFFFFF0, 1, 9) + "ab");
  TDMA a(1, 1, 1, false);
  ASSERT_TRUE(a.LoadFromStream(s));
  EXPECT_EQ(a.Last, 1);
  EXPECT_LT(a.CapacityBytes, 32 << 20);
  EXPECT_EQ(a.Capacity, a.CapacityBytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.Data), 2), "ab");
  // With 1-byte items, index Capacity needs one more item and gets a step of 9, so Last is the old
  // capacity, which is the new one minus 9.
  a.ItemPtr(a.Capacity);  // grows on as usual
  EXPECT_EQ(a.Last, a.Capacity - 9);
}

TEST(Dma, AssignTakesEverythingButZeroFill) {
  TDMA a(4, 3, 6, false);
  FillIndexes(a, 5);
  TDMA b(2, 1, 1, true);
  b.Assign(a);
  EXPECT_EQ(b.ItemSize, 4);
  EXPECT_EQ(b.Capacity, a.Capacity);
  EXPECT_EQ(b.CapacityBytes, a.CapacityBytes);
  EXPECT_EQ(b.Step, 6);
  EXPECT_EQ(b.StepBytes, 24);
  EXPECT_TRUE(b.ZeroFill);
  EXPECT_EQ(DmaItems(b), DmaItems(a));
  EXPECT_NE(b.Data, a.Data);
}

TEST(Dma, DestroyEmptiesAndTheArrayGrowsAgain) {
  TDMA a(4, 8, 2, true);
  FillIndexes(a, 4);
  a.Destroy();
  EXPECT_EQ(a.Capacity, 0);
  EXPECT_EQ(a.Last, -1);
  // ItemSize, Step and zero fill outlive Destroy: index 2 needs three items, so 0 grows to 2 and
  // then 4, and the old values do not show through.
  a.ItemPtr(2);
  EXPECT_EQ(a.Capacity, 4);
  EXPECT_EQ(DmaItems(a), (std::vector<int32_t>{0, 0, 0}));
}

void* FailingDmaRealloc(void*, size_t) { return nullptr; }

TEST(DmaDeathTest, FailedGrowthShowsTheMessageAndEndsTheProcess) {
  // EXPECT_EXIT runs its block in a child process, so the failing allocator does not reach other
  // tests. The array is built before the swap, which keeps its first allocation out of the
  // failure.
  EXPECT_EXIT(
      {
        TDMA a(4, 1, 1, false);
        SetContainerRealloc(&FailingDmaRealloc);
        a.ItemPtr(5);
      },
      testing::ExitedWithCode(1), "\\[DMA Error\\] DMA Error : memory reallocation error\\.");
}

TEST(DmaDeathTest, BlockBeyondTwoGigabytesIsAReallocationError) {
  // Index 40000 needs 40001 * 65535 = 2,621,465,535 bytes, more than a signed 32-bit size can
  // hold, so the request must be caught before the product wraps.
  EXPECT_EXIT(
      {
        TDMA a(65535, 1, 65535, false);
        a.ItemPtr(40000);
      },
      testing::ExitedWithCode(1), "memory reallocation error");
}

TEST(DmaDeathTest, NegativeIndexEndsTheProcessInsteadOfWritingOutside) {
  EXPECT_EXIT(
      {
        TDMA a(4, 4, 4, false);
        a.ItemPtr(-1);
      },
      testing::ExitedWithCode(1), "DMA Error : negative index");
}

}  // namespace
}  // namespace kv
