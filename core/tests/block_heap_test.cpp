/*
 * Drives a block heap with a small memory limit and checks whether blocks sit in memory, in the
 * swap file or with the caller. The fixture provides a folder of its own and collects reported
 * error codes in g_reported. Tests fill blocks, push them out by passing the limit or calling
 * SwapOut, then compare the raw file with records built by HeapRecord. Reading a block can bring
 * it in and send another out, so the order of the checks matters. Errors that end the process are
 * tested in child processes.
 */
#include "core/block_heap.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/container_memory.h"
#include "core/error_report.h"
#include "platform/codepage.h"
#include "platform/scratch_folder.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

// The header takes 6 bytes, so a block of 40 bytes makes a record of 46. capacity is not derived
// from data: a record may have more room than its block uses, and the caller then passes only the
// bytes to compare.
std::string HeapRecord(int32_t owner, uint16_t capacity, const std::string& data) {
  std::string r(6, '\0');
  std::memcpy(r.data(), &owner, 4);
  std::memcpy(r.data() + 4, &capacity, 2);
  return r + data;
}

// Shared between Capture, which is a plain function and has no access to the fixture, and the
// tests. SetUp empties it so that codes from an earlier test are not counted.
std::vector<int> g_reported;
void Capture(int module, int error, const char*) {
  EXPECT_EQ(module, 0);
  g_reported.push_back(error);
}

// A heap is a local of the test body, so it is gone before TearDown puts the old reporter back and
// before dir_ is destroyed.
class BlockHeapTest : public testing::Test {
 protected:
  void SetUp() override {
    g_reported.clear();
    previous_ = SetRuntimeErrorReporter(&Capture);
  }
  void TearDown() override { SetRuntimeErrorReporter(previous_); }

  std::string SwapPath() const { return (dir_ / "KAVRO.VMX").string(); }
  // Reads the file while the heap is still alive, so the heap's writes must have reached it by
  // then.
  std::string SwapBytes() const { return test::ReadFileBytes(SwapPath()); }

  // Writing through GetPtrW leaves the block modified, so its first swap-out has to write it. The
  // allocation can push older blocks out when the limit is passed.
  static int32_t Filled(BlockHeap& heap, uint16_t size, char c) {
    const int32_t id = heap.NewBlock(size);
    std::memset(heap.GetPtrW(id), c, size);
    return id;
  }
  // Not a passive look: GetPtrR loads a swapped block and may release another one. Check states
  // before calling this if they matter.
  static std::string Contents(BlockHeap& heap, int32_t id) {
    const void* p = heap.GetPtrR(id);
    return p ? std::string(static_cast<const char*>(p), heap.GetSize(id)) : "<null>";
  }

  test::TempDir dir_;
  RuntimeErrorReporter previous_ = nullptr;
};

TEST_F(BlockHeapTest, BlocksOverTheLimitGoToTheSwapFileAndComeBack) {
  BlockHeap heap(100, SwapPath());
  const int32_t a = Filled(heap, 60, 'A');
  // 60 of 100 bytes are in use, and the file is not created before something has to go out.
  EXPECT_FALSE(std::filesystem::exists(SwapPath()));
  // 60 + 60 would pass 100, so the older block a is written out and only b counts as used memory.
  const int32_t b = Filled(heap, 60, 'B');
  EXPECT_EQ(heap.GetState(a), BlockHeap::kSwapped);
  EXPECT_EQ(heap.GetState(b), BlockHeap::kModified);
  EXPECT_EQ(heap.GetMemUsed(), 60);

  // Loading a needs room again, so b goes out. The copy of a in memory equals its record, hence
  // kClean.
  EXPECT_EQ(Contents(heap, a), std::string(60, 'A'));
  EXPECT_EQ(heap.GetState(a), BlockHeap::kClean);
  EXPECT_EQ(heap.GetState(b), BlockHeap::kSwapped);
  EXPECT_EQ(Contents(heap, b), std::string(60, 'B'));
  EXPECT_EQ(heap.GetState(a), BlockHeap::kSwapped);  // clean: released without a write
  EXPECT_EQ(heap.GetMemUsed(), 60);
  EXPECT_EQ(heap.GetErrorCode(), 0);
  EXPECT_TRUE(g_reported.empty());

  // Records written by hand: owner ID, capacity, data.
  EXPECT_EQ(SwapBytes(), HeapRecord(1, 60, std::string(60, 'A')) + HeapRecord(2, 60, std::string(60, 'B')));
  // Freeing a swapped block only sets the owner in its record to 0; capacity and old data stay,
  // and the second record does not move.
  heap.FreeBlock(a);
  EXPECT_EQ(SwapBytes(), HeapRecord(0, 60, std::string(60, 'A')) + HeapRecord(2, 60, std::string(60, 'B')));
}

TEST_F(BlockHeapTest, ModifiedBlockIsRewrittenInItsOwnRecord) {
  BlockHeap heap(100, SwapPath());
  const int32_t a = Filled(heap, 40, 'a');
  const int32_t b = Filled(heap, 40, 'b');
  // Asking for 1000 bytes when 80 are held sends both blocks out and still counts as success.
  ASSERT_TRUE(heap.SwapOut(1000));
  // One byte changes and the other 39 must come from the file, which shows that GetPtrW loads the
  // old contents first.
  static_cast<char*>(heap.GetPtrW(a))[0] = 'X';
  heap.PutBlock(b, std::string(40, 'Y').data());  // no need to read b back
  ASSERT_TRUE(heap.SwapOutDefault());
  EXPECT_EQ(heap.GetFileOffset(a), 0);
  // The record of b still starts behind the one of a, at 6 + 40 = 46, so neither rewrite was
  // appended.
  EXPECT_EQ(heap.GetFileOffset(b), 46);
  EXPECT_EQ(SwapBytes(), HeapRecord(1, 40, "X" + std::string(39, 'a')) + HeapRecord(2, 40, std::string(40, 'Y')));
  EXPECT_EQ(Contents(heap, a), "X" + std::string(39, 'a'));
  EXPECT_EQ(Contents(heap, b), std::string(40, 'Y'));
}

TEST_F(BlockHeapTest, LockedBlockStaysInMemoryOverTheLimit) {
  BlockHeap heap(100, SwapPath());
  const int32_t a = Filled(heap, 60, 'A');
  heap.Lock(a);
  // The only block that could make room is locked, so the heap goes to 120 bytes rather than
  // refuse the new block.
  const int32_t b = Filled(heap, 60, 'B');
  EXPECT_EQ(heap.GetState(a), BlockHeap::kModified);
  EXPECT_TRUE(heap.IsLocked(a));
  EXPECT_EQ(heap.GetMemUsed(), 120);
  // Passes over the older block a because of its lock and takes b instead.
  EXPECT_TRUE(heap.SwapOut(60));
  EXPECT_EQ(heap.GetState(a), BlockHeap::kModified);
  EXPECT_EQ(heap.GetState(b), BlockHeap::kSwapped);
  EXPECT_FALSE(heap.SwapOut(60));  // only the locked block is left in memory
  heap.Unlock(a);
  // With the lock gone, a is an ordinary candidate again and makes room for the new block.
  Filled(heap, 60, 'C');
  EXPECT_EQ(heap.GetState(a), BlockHeap::kSwapped);
  EXPECT_EQ(Contents(heap, a), std::string(60, 'A'));
}

TEST_F(BlockHeapTest, FreedIdsAreReusedLowestFirst) {
  BlockHeap heap(1000, SwapPath());
  for (int i = 0; i < 3; ++i) heap.NewBlock(10);
  // 3 is the highest ID, so the table gets shorter and no free entry remains. Freeing ID 1 below
  // leaves a gap instead: the count stays 2 and one entry is free.
  heap.FreeBlock(3);
  EXPECT_EQ(heap.GetCount(), 2);
  EXPECT_EQ(heap.GetFreeEntries(), 0);
  heap.FreeBlock(1);
  heap.FreeBlock(1);  // already free
  // ID 0 is ignored here, as is a second free, while GetPtrR(0) ends the process.
  heap.FreeBlock(0);
  EXPECT_EQ(heap.GetCount(), 2);
  EXPECT_EQ(heap.GetFreeEntries(), 1);
  EXPECT_EQ(heap.GetPtrR(1), nullptr);
  EXPECT_EQ(heap.Exclude(1), nullptr);
  // The gap at 1 is filled first; only then does the table grow again to ID 3.
  EXPECT_EQ(heap.NewBlock(10), 1);
  EXPECT_EQ(heap.GetFreeEntries(), 0);
  EXPECT_EQ(heap.NewBlock(10), 3);
  EXPECT_EQ(heap.GetMemUsed(), 30);
}

TEST_F(BlockHeapTest, TableGrowsAndShrinksBySteps) {
  // A limit far above 100 bytes keeps swapping out of this test.
  BlockHeap heap(1 << 20, SwapPath());
  for (int i = 0; i < 100; ++i) heap.NewBlock(1);
  EXPECT_EQ(heap.GetCapacity(), 120);
  // Going from the top down makes the freed ID the last one at each step, so the table can shrink
  // as it goes.
  for (int id = 100; id >= 1; --id) heap.FreeBlock(id);
  EXPECT_EQ(heap.GetCount(), 0);
  EXPECT_LT(heap.GetCapacity(), 72);
  EXPECT_EQ(heap.NewBlock(5), 1);
}

TEST_F(BlockHeapTest, ExcludeHandsTheMemoryOver) {
  BlockHeap heap(100, SwapPath());
  const int32_t a = Filled(heap, 60, 'A');
  const int32_t b = Filled(heap, 60, 'B');
  ASSERT_EQ(heap.GetState(a), BlockHeap::kSwapped);
  // a is in the file and must be loaded before it can be handed over. Its memory then belongs to
  // the caller and no longer counts for the heap.
  OwnedBlock block = heap.Exclude(a);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.get()), 60), std::string(60, 'A'));
  EXPECT_EQ(heap.GetState(a), BlockHeap::kFree);
  EXPECT_EQ(heap.GetMemUsed(), 0);  // b went out to make room for a
  EXPECT_EQ(Contents(heap, b), std::string(60, 'B'));
  EXPECT_EQ(SwapBytes().substr(0, 4), std::string(4, '\0'));  // a's record is free
}

// A derived heap that changes block sizes, as the solid modeller's does.
class ResizingHeap : public BlockHeap {
 public:
  using BlockHeap::BlockHeap;
  using BlockHeap::ResizeBlock;
};

TEST_F(BlockHeapTest, GrownBlockTakesOverTheFreeRecordBehindItElseMovesToTheEnd) {
  ResizingHeap heap(1000, SwapPath());
  const int32_t a = Filled(heap, 20, 'a');
  const int32_t b = Filled(heap, 20, 'b');
  const int32_t c = Filled(heap, 20, 'c');
  // Puts three records of 26 bytes in the file, at 0, 26 and 52, which makes 78 bytes in all.
  ASSERT_TRUE(heap.SwapOut(1000));
  heap.FreeBlock(b);
  heap.ResizeBlock(a, 40);  // fits in 20 + 6 + 20
  std::memset(heap.GetPtrW(a), 'A', 40);
  heap.SwapOut(1000);
  EXPECT_EQ(heap.GetFileOffset(a), 0);
  const std::string merged = SwapBytes();
  ASSERT_EQ(merged.size(), 78u);
  // The merged record has capacity 46 but the block uses 40, so only the header and those 40 bytes
  // are compared. The 6 bytes up to offset 52 are left over and may hold anything.
  EXPECT_EQ(merged.substr(0, 46), HeapRecord(1, 46, std::string(40, 'A')));
  EXPECT_EQ(merged.substr(52), HeapRecord(3, 20, std::string(20, 'c')));

  heap.ResizeBlock(a, 47);  // more than the merged record holds
  std::memset(heap.GetPtrW(a), 'Z', 47);
  heap.SwapOut(1000);
  // 47 does not fit in 46, so the block moves to the old end of the file at 78 and its former
  // record gets owner 0.
  EXPECT_EQ(heap.GetFileOffset(a), 78);
  const std::string moved = SwapBytes();
  EXPECT_EQ(moved.substr(0, 4), std::string(4, '\0'));
  EXPECT_EQ(moved.substr(78), HeapRecord(1, 47, std::string(47, 'Z')));
  EXPECT_EQ(Contents(heap, a), std::string(47, 'Z'));
  EXPECT_EQ(Contents(heap, c), std::string(20, 'c'));
}

TEST_F(BlockHeapTest, CompactionKeepsOnlyLiveRecords) {
  BlockHeap heap(1000, SwapPath());
  std::vector<int32_t> ids;
  for (int i = 0; i < 10; ++i) ids.push_back(Filled(heap, 60000, static_cast<char>('0' + i)));
  // Flushes whatever is still in memory, so that all ten records are in the file before its size
  // is checked.
  heap.SwapOut(1 << 30);
  ASSERT_EQ(std::filesystem::file_size(SwapPath()), 10u * 60006);
  for (int i = 0; i < 7; ++i) heap.FreeBlock(ids[i]);  // 420000 freed, not yet 3/4 of the file
  EXPECT_EQ(std::filesystem::file_size(SwapPath()), 10u * 60006);
  // Now 480000 bytes are free, past three quarters of 600060 (450045), and the file is rewritten
  // with the two live records.
  heap.FreeBlock(ids[7]);
  EXPECT_EQ(heap.GetFreedBytes(), 0);
  EXPECT_EQ(SwapBytes(), HeapRecord(9, 60000, std::string(60000, '8')) + HeapRecord(10, 60000, std::string(60000, '9')));
  EXPECT_EQ(heap.GetFileOffset(ids[8]), 0);
  EXPECT_EQ(heap.GetFileOffset(ids[9]), 60006);
  // Reading both blocks back shows that the table follows the moved records. IDs do not change:
  // ids[8] is still 9.
  EXPECT_EQ(Contents(heap, ids[9]), std::string(60000, '9'));
  EXPECT_EQ(Contents(heap, ids[8]), std::string(60000, '8'));
  EXPECT_FALSE(std::filesystem::exists(SwapPath() + "~"));
}

TEST_F(BlockHeapTest, SwapFileIsDeletedWithTheHeap) {
  {
    // The inner scope ends the heap's life before the last check.
    BlockHeap heap(10, SwapPath());
    Filled(heap, 20, 'x');
    heap.SwapOut(20);
    EXPECT_TRUE(std::filesystem::exists(SwapPath()));
  }
  EXPECT_FALSE(std::filesystem::exists(SwapPath()));
}

TEST_F(BlockHeapTest, SwapFileThatCannotBeOpenedLeavesTheBlockInMemory) {
  // The folder "missing" does not exist, so the file cannot be created in it.
  BlockHeap heap(100, (dir_ / "missing" / "KAVRO.VMX").string());
  const int32_t a = Filled(heap, 60, 'A');
  const int32_t b = Filled(heap, 60, 'B');
  EXPECT_EQ(heap.GetErrorCode(), 106);
  // The failure is reported once, and the new block is still handed out although memory use passes
  // the limit.
  EXPECT_EQ(g_reported, std::vector<int>{106});
  EXPECT_EQ(heap.GetState(a), BlockHeap::kModified);
  EXPECT_EQ(heap.GetMemUsed(), 120);
  EXPECT_EQ(Contents(heap, a), std::string(60, 'A'));
  EXPECT_EQ(Contents(heap, b), std::string(60, 'B'));
}

TEST_F(BlockHeapTest, ShortWriteStopsTheSwapOut) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Through a link: the heap deletes its swap file when it goes.
  std::filesystem::create_symlink("/dev/full", dir_ / "full");
  // The device opens normally but refuses writes for lack of space, which separates a failed write
  // from a failed open.
  BlockHeap heap(100, (dir_ / "full").string());
  const int32_t a = Filled(heap, 60, 'A');
  Filled(heap, 60, 'B');
  EXPECT_EQ(heap.GetErrorCode(), 101);
  EXPECT_EQ(heap.GetState(a), BlockHeap::kModified);
  // -1 means the block has no record: after a failed write the copy in memory is the only one, so
  // it must stay there and stay modified.
  EXPECT_EQ(heap.GetFileOffset(a), -1);
  EXPECT_EQ(heap.GetMemUsed(), 120);
  EXPECT_EQ(Contents(heap, a), std::string(60, 'A'));
}

TEST_F(BlockHeapTest, LostSwapRecordGivesNullNotGarbage) {
  BlockHeap heap(100, SwapPath());
  const int32_t a = Filled(heap, 60, 'A');
  // Allocating the second block pushes a out; freeing it at once leaves room to load a, so a later
  // failure can only come from the file.
  heap.FreeBlock(Filled(heap, 60, 'B'));
  ASSERT_EQ(heap.GetState(a), BlockHeap::kSwapped);
  // Leaves the 6-byte header and 4 of the 60 data bytes, so the read comes up short.
  std::filesystem::resize_file(SwapPath(), 10);
  EXPECT_EQ(heap.GetPtrR(a), nullptr);
  EXPECT_EQ(heap.GetErrorCode(), 100);
  // A failed load changes nothing in the table, and Exclude likewise gives null without freeing
  // the entry.
  EXPECT_EQ(heap.GetState(a), BlockHeap::kSwapped);
  EXPECT_EQ(heap.Exclude(a), nullptr);
  EXPECT_EQ(heap.GetState(a), BlockHeap::kSwapped);
}

TEST(GlobalBlockHeap, LivesInTheScratchFolder) {
  BlockHeap& heap = GlobalBlockHeap();
  // Repeated calls must give the same object, since block IDs mean something only within one heap.
  EXPECT_EQ(&heap, &GlobalBlockHeap());
  EXPECT_EQ(heap.GetMemLimit(), 655360);
  EXPECT_EQ(heap.GetFileName(), platform::ScratchPath("KAVRO.VMX").string());
}

TEST(BlockHeapDeathTest, IdOutOfRangeEndsTheProcess) {
  // operation is the name expected in the message, which for GetPtrW is GetPtrR. The heap holds
  // one block, so 1 is the only valid ID.
  struct Case {
    const char* operation;
    std::function<void(BlockHeap&)> call;
  } cases[] = {
      {"FreeBlock", [](BlockHeap& h) { h.FreeBlock(2); }},
      {"GetPtrR", [](BlockHeap& h) { h.GetPtrR(0); }},
      {"GetPtrR", [](BlockHeap& h) { h.GetPtrW(2); }},
      {"PutBlock", [](BlockHeap& h) { h.PutBlock(-1, "x"); }},
      {"Exclude", [](BlockHeap& h) { h.Exclude(2); }},
      {"Lock", [](BlockHeap& h) { h.Lock(2); }},
      {"Unlock", [](BlockHeap& h) { h.Unlock(2); }},
      {"GetSize", [](BlockHeap& h) { h.GetSize(2); }},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    BlockHeap heap(100, (dir / "KAVRO.VMX").string());
    heap.NewBlock(1);
    const std::string text = std::string("VMList Error : ") + c.operation + " ID не попал в диапазон индексов";
    // The call runs in a child process, so the exit does not stop the loop. The text is matched as
    // a regular expression against the child's error output.
    EXPECT_EXIT(c.call(heap), testing::ExitedWithCode(1), text) << c.operation;
  }
}

// Stands for an allocator that is out of memory.
void* FailingHeapRealloc(void*, size_t) { return nullptr; }

TEST(BlockHeapDeathTest, TableThatCannotGrowEndsTheProcess) {
  test::TempDir dir;
  BlockHeap heap(100, (dir / "KAVRO.VMX").string());
  // The failing function is installed inside the statement, so it is replaced only in the child
  // process and later tests keep the normal one.
  EXPECT_EXIT(
      {
        SetContainerRealloc(&FailingHeapRealloc);
        heap.NewBlock(1);
      },
      testing::ExitedWithCode(1), "VMList Error : memory reallocation error\\.");
}

}  // namespace
}  // namespace kv
