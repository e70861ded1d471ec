/*
 * Tests the paged store that keeps numbered sets of equal-sized elements. An element number leads
 * to a slot of its set, the slot names a page, and pages beyond the memory limit go to a swap
 * file. The tests cover this arithmetic, the freeing and reuse of pages, the naming of swap files
 * and the saved form. Failures show in two ways: element calls set the global ErrorByte, while a
 * failed file load goes through the runtime error reporter. The fixture resets both for each test.
 */
#include "runtime/sets/set_heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/error_report.h"
#include "core/stream.h"
#include "platform/scratch_folder.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

struct Report {
  int Module;
  int Number;
};
// Global because the reporter is a plain function pointer and cannot carry state of its own; SetUp
// empties it.
std::vector<Report> g_reports;
void Capture(int module, int number, const char*) { g_reports.push_back({module, number}); }

class SetHeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Successful calls do not clear ErrorByte, so a value left by an earlier test would stay
    // visible here.
    ErrorByte = 0;
    g_reports.clear();
    previous_ = SetRuntimeErrorReporter(Capture);
  }
  // The reporter is process-wide; without this, later tests would still report into g_reports.
  void TearDown() override { SetRuntimeErrorReporter(previous_); }

  // For sets of 4-byte elements. The result stays -1 when GetElement fails and leaves the buffer
  // alone.
  static int32_t ReadInt(SetHeap& h, int32_t id, uint16_t index) {
    int32_t v = -1;
    h.GetElement(id, index, &v);
    return v;
  }
  // Gives elements 1 to n the values base + 1 to base + n; with n = 5 and base = 10 that is 11 to
  // 15.
  static void Fill(SetHeap& h, int32_t id, int n, int32_t base) {
    for (int i = 1; i <= n; ++i) {
      const int32_t v = base + i;
      h.PutElement(id, static_cast<uint16_t>(i), &v);
    }
  }

  RuntimeErrorReporter previous_ = nullptr;
};

TEST_F(SetHeapTest, ElementsRoundTripAndErrorsAreReported) {
  SetHeap h(4096, ShortString("SETS1.TMP"));
  h.NewSet(5, 4);
  EXPECT_EQ(ErrorByte, 0);
  const int32_t v = 77;
  // PutElement returns the number of the element it wrote, so index 0 comes back as 1.
  EXPECT_EQ(h.PutElement(5, 0, &v), 1);  // 0 stands for element 1
  EXPECT_EQ(h.FindSet(5)->Count, 1);
  EXPECT_EQ(ReadInt(h, 5, 1), 77);
  EXPECT_EQ(ReadInt(h, 5, 0), 77);

  struct Case {
    const char* what;
    void (*call)(SetHeap&);
    uint8_t error;
  };
  // Error 50 means the set exists already, 51 that there is no such set, 52 that the index or the
  // element size is out of range. An element must fit into one page, so 4097 bytes are refused
  // with pages of 4096.
  const Case cases[] = {
      {"NewSet of an existing id", [](SetHeap& s) { s.NewSet(5, 10); }, 50},
      {"PutElement into no set", [](SetHeap& s) { int32_t x = 1; s.PutElement(6, 1, &x); }, 51},
      {"GetElement of no set", [](SetHeap& s) { int32_t x; s.GetElement(6, 1, &x); }, 51},
      {"GetElement beyond Count", [](SetHeap& s) { int32_t x; s.GetElement(5, 2, &x); }, 52},
      {"Truncate of no set", [](SetHeap& s) { s.Truncate(6, 0); }, 51},
      {"element larger than a page", [](SetHeap& s) { s.NewSet(7, 4097); }, 52},
  };
  for (const Case& c : cases) {
    // Errors stay until cleared, so without this a case could pass on the value of the one before.
    ErrorByte = 0;
    c.call(h);
    EXPECT_EQ(ErrorByte, c.error) << c.what;
  }
  EXPECT_EQ(h.FindSet(7), nullptr);

  // A successful call keeps an error set earlier.
  ErrorByte = 33;
  EXPECT_EQ(h.PutElement(5, 2, &v), 2);
  EXPECT_EQ(ReadInt(h, 5, 2), 77);
  EXPECT_EQ(ErrorByte, 33);
  ErrorByte = 0;
}

TEST_F(SetHeapTest, ElementsLieInSlotsOfPages) {
  SetHeap h(4096, ShortString("SETS2.TMP"));
  h.NewSet(1, 10);
  TSetDesc* d = h.FindSet(1);
  // 4096 / 10 = 409 whole elements; the 6 bytes left over stay unused, as elements do not cross
  // pages.
  EXPECT_EQ(d->PerPage, 409);
  std::vector<uint8_t> e(10, 0);
  for (int i = 1; i <= 1000; ++i) {
    std::memset(e.data(), i & 0xFF, e.size());
    h.PutElement(1, static_cast<uint16_t>(i), e.data());
  }
  // 409 + 409 + 182 = 1000 elements need three pages. Slots count from 0 and pages from 1.
  ASSERT_EQ(d->SlotCount, 3);
  EXPECT_EQ(d->Slots[0], 1);
  EXPECT_EQ(d->Slots[1], 2);
  EXPECT_EQ(d->Slots[2], 3);
  // Element 410 starts page 2; element 409 ends page 1 at byte 408 * 10.
  auto* page1 = static_cast<uint8_t*>(h.ItemPtr(1));
  EXPECT_EQ(page1[408 * 10], 409 & 0xFF);
  auto* page2 = static_cast<uint8_t*>(h.ItemPtr(2));
  EXPECT_EQ(page2[0], 410 & 0xFF);

  // Elements larger than half a page take a page each.
  h.NewSet(2, 3000);
  std::vector<uint8_t> big(3000, 9);
  h.PutElement(2, 1, big.data());
  h.PutElement(2, 2, big.data());
  // 4096 / 3000 gives 1, so the second element has to open a new page.
  EXPECT_EQ(h.FindSet(2)->PerPage, 1);
  EXPECT_EQ(h.FindSet(2)->SlotCount, 2);
  EXPECT_NE(h.FindSet(2)->Slots[0], h.FindSet(2)->Slots[1]);
}

TEST_F(SetHeapTest, TruncateFreesOnlyPagesWithoutKeptElements) {
  struct Case {
    uint16_t index;  // Truncate argument
    int32_t count;
    uint16_t slots;
    bool page2Kept;
  };
  // Truncate takes the first element to remove, so index - 1 elements remain. With 409 per page,
  // keeping 409 needs one slot and keeping 410 needs two.
  const Case cases[] = {
      {410, 409, 1, false},  // 409 kept: page 2 goes
      {411, 410, 2, true},   // 410 kept: page 2 stays
      {1, 0, 0, false},      // none kept, the set stays declared
  };
  for (const Case& c : cases) {
    SetHeap h(4096, ShortString("SETS3.TMP"));
    h.NewSet(1, 10);
    std::vector<uint8_t> e(10, 1);
    for (int i = 1; i <= 1000; ++i) h.PutElement(1, static_cast<uint16_t>(i), e.data());
    h.Truncate(1, c.index);
    const TSetDesc* d = h.FindSet(1);
    ASSERT_NE(d, nullptr) << c.index;
    EXPECT_EQ(d->Count, c.count) << c.index;
    EXPECT_EQ(d->SlotCount, c.slots) << c.index;
    EXPECT_EQ(h.PageTable[2].State != TVMA::kPageEmpty, c.page2Kept) << c.index;
    // Page 3 starts at element 819, which none of the cases keeps.
    EXPECT_EQ(h.PageTable[3].State, TVMA::kPageEmpty) << c.index;
  }
}

TEST_F(SetHeapTest, TruncateToZeroRemovesTheSetEvenWhenEmpty) {
  SetHeap h(4096, ShortString("SETS4.TMP"));
  h.NewSet(3, 4);
  // Index 0 removes the declaration as well, whereas index 1 just empties the set.
  h.Truncate(3, 0);
  EXPECT_EQ(h.FindSet(3), nullptr);
  // The lookup cache must not keep pointing at the descriptor that was removed.
  EXPECT_EQ(h.CacheDesc, nullptr);
  // The identifier can be declared again, even with another element size, without error 50.
  h.NewSet(3, 8);
  EXPECT_EQ(ErrorByte, 0);
  ASSERT_NE(h.FindSet(3), nullptr);
  EXPECT_EQ(h.FindSet(3)->ElemSize, 8);
}

TEST_F(SetHeapTest, RemovedElementsReadAsZerosWhenTheSetGrowsAgain) {
  SetHeap h(4096, ShortString("SETS5.TMP"));
  h.NewSet(1, 4);
  Fill(h, 1, 10, 100);
  // All ten elements share one page, which stays because of 1 to 3. Freeing pages alone would
  // therefore not get rid of the old values 104 to 110.
  h.Truncate(1, 4);  // keeps 1..3
  EXPECT_EQ(h.FindSet(1)->Count, 3);
  const int32_t v = 5;
  // Writing element 6 raises Count over 4 and 5, which were not written again and must read as 0,
  // not as 104 and 105.
  h.PutElement(1, 6, &v);
  EXPECT_EQ(ReadInt(h, 1, 3), 103);
  EXPECT_EQ(ReadInt(h, 1, 4), 0);
  EXPECT_EQ(ReadInt(h, 1, 5), 0);
  EXPECT_EQ(ReadInt(h, 1, 6), 5);
}

TEST_F(SetHeapTest, FreedPagesAreReusedLowestFirst) {
  SetHeap h(4096, ShortString("SETS6.TMP"));
  // An element as large as a page makes each PutElement of a new element take one page, so page
  // numbers can be followed one by one.
  h.NewSet(1, 4096);
  h.NewSet(2, 4096);
  std::vector<uint8_t> e(4096, 0);
  for (int i = 1; i <= 3; ++i) h.PutElement(1, static_cast<uint16_t>(i), e.data());  // pages 1..3
  h.PutElement(2, 1, e.data());                                                         // page 4
  h.Truncate(1, 2);  // frees pages 2 and 3
  h.PutElement(2, 2, e.data());
  // Page 2 is taken although page 3 is free too and page 4 was the last one handed out.
  EXPECT_EQ(h.FindSet(2)->Slots[1], 2);
  h.PutElement(2, 3, e.data());
  EXPECT_EQ(h.FindSet(2)->Slots[2], 3);
}

TEST_F(SetHeapTest, FreeIdIsTheLowestUnusedIdentifier) {
  SetHeap h(4096, ShortString("SETS7.TMP"));
  EXPECT_EQ(h.FreeId(), 1);
  for (int32_t id : {1, 2, 4, -1, -2}) h.NewSet(id, 4);
  // 3 is the gap between 2 and 4; the negative identifiers have no influence.
  EXPECT_EQ(h.FreeId(), 3);
}

// Every element number of the range lands where plain division puts it, for page geometries
// whose element counts per page are far from powers of two, up to the largest page.
TEST_F(SetHeapTest, EveryElementNumberFindsItsSlotAndPlace) {
  // The elements per page run from 19 (60000 / 3001) to 65535 (one page for the whole set), with
  // 1365 for 4096 / 3 in between.
  const struct {
    uint16_t page, elem;
  } geometries[] = {{4096, 10}, {4096, 3}, {4096, 7}, {16384, 10}, {65535, 1}, {65535, 2}, {60000, 3001}};
  for (const auto& g : geometries) {
    SCOPED_TRACE(std::to_string(g.page) + " / " + std::to_string(g.elem));
    SetHeap h(g.page, ShortString("SETS3.TMP"));
    h.NewSet(1, g.elem);
    TSetDesc* d = h.FindSet(1);
    std::vector<uint8_t> e(g.elem);
    // The counter is wider than the 16-bit element number: a uint16_t would wrap to 0 after 65535
    // and the loop would not end.
    for (uint32_t i = 1; i <= 65535; ++i) {
      // Neighbouring elements differ by 7 in this byte, so a place that is off by one is noticed.
      e[0] = static_cast<uint8_t>(i * 7);
      ASSERT_EQ(h.PutElement(1, static_cast<uint16_t>(i), e.data()), i);
      // The page is asked for anew each time, because a pointer from an earlier round may be stale
      // once pages are swapped. With 409 per page, element 410 must be at slot 1, place 0.
      const auto* page = static_cast<const uint8_t*>(h.ItemPtr(d->Slots[(i - 1) / d->PerPage]));
      ASSERT_EQ(page[((i - 1) % d->PerPage) * g.elem], static_cast<uint8_t>(i * 7)) << i;
    }
    EXPECT_EQ(ErrorByte, 0);
  }
}

TEST_F(SetHeapTest, ManySlotsAndPagesBeyondMemoryGoThroughTheSwapFile) {
  const std::filesystem::path swap = platform::ScratchPath("BIGSWAP.DAT");
  {
    // Only the name part of the given path counts; the file lives in the scratch folder.
    SetHeap h(4096, ShortString("C:\\SOMEWHERE\\BIGSWAP.DAT"));
    EXPECT_EQ(h.FileName, swap.string());
    h.NewSet(1, 4096);
    std::vector<uint8_t> e(4096);
    // One element fills a page, so this needs 150 pages. The values stay below 256 and each page
    // can be told by its bytes.
    for (int i = 1; i <= 150; ++i) {
      std::memset(e.data(), i, e.size());
      h.PutElement(1, static_cast<uint16_t>(i), e.data());
    }
    const TSetDesc* d = h.FindSet(1);
    EXPECT_EQ(d->SlotCount, 150);
    EXPECT_EQ(d->Slots.size(), 160u);  // slot capacity grows by 40
    EXPECT_LE(h.PagesInMemory, SetHeap::kMaxPages);
    EXPECT_TRUE(std::filesystem::exists(swap));
    for (int i = 1; i <= 150; ++i) {
      h.GetElement(1, static_cast<uint16_t>(i), e.data());
      // The first and last byte together show that the page came back whole.
      ASSERT_EQ(e[0], i);
      ASSERT_EQ(e[4095], i);
    }
    EXPECT_EQ(ErrorByte, 0);
  }
  // Destroying the store removes its swap file.
  EXPECT_FALSE(std::filesystem::exists(swap));
}

TEST_F(SetHeapTest, LivingStoresNeverShareASwapFile) {
  // Held by pointer so that it can be destroyed while b is still alive.
  auto a = std::make_unique<SetHeap>(4096, ShortString("SAME.SWP"));
  SetHeap b(4096, ShortString("D:\\OTHER\\SAME.SWP"));
  EXPECT_EQ(a->FileName, platform::ScratchPath("SAME.SWP").string());
  // Both paths end in the same file name, so the second store has to choose another one in the
  // same folder.
  EXPECT_NE(b.FileName, a->FileName);
  EXPECT_EQ(std::filesystem::path(b.FileName).parent_path(), platform::ScratchFolder());
  // Both keep their pages through their own files.
  a->NewSet(1, 4096);
  b.NewSet(1, 4096);
  std::vector<uint8_t> e(4096);
  for (int i = 1; i <= 120; ++i) {
    std::memset(e.data(), i, e.size());
    a->PutElement(1, static_cast<uint16_t>(i), e.data());
    // 255 - i is at least 135 while i is at most 120, so a page read from the other store's file
    // cannot pass for the right one.
    std::memset(e.data(), 255 - i, e.size());
    b.PutElement(1, static_cast<uint16_t>(i), e.data());
  }
  for (int i = 1; i <= 120; ++i) {
    a->GetElement(1, static_cast<uint16_t>(i), e.data());
    ASSERT_EQ(e[100], i);
    b.GetElement(1, static_cast<uint16_t>(i), e.data());
    ASSERT_EQ(e[100], 255 - i);
  }
  // The name is free again once its store is gone.
  a.reset();
  SetHeap c(4096, ShortString("SAME.SWP"));
  EXPECT_EQ(c.FileName, platform::ScratchPath("SAME.SWP").string());
  EXPECT_EQ(ErrorByte, 0);
}

// Three sets over several pages, one of them past the memory limit, so pages come from the
// swap file as well as from memory.
void BuildStore(SetHeap& h) {
  // Declares the sets without filling them. A saved file holds neither identifiers nor element
  // sizes, so a store must have the same sets declared in the same order before it loads.
  h.NewSet(1, 4);
  h.NewSet(2, 3000);
  h.NewSet(-1, 256);
}
void FillStore(SetHeap& h) {
  for (int i = 1; i <= 2500; ++i) {  // 1024 per page: 3 pages
    const int32_t v = i * 7;
    h.PutElement(1, static_cast<uint16_t>(i), &v);
  }
  std::vector<uint8_t> e(3000);
  for (int i = 1; i <= 120; ++i) {
    std::memset(e.data(), i, e.size());
    // Two 3000-byte elements do not fit into 4096 bytes, so this set takes 120 pages.
    h.PutElement(2, static_cast<uint16_t>(i), e.data());
  }
  h.Truncate(2, 101);  // frees pages: the file then has holes
  ShortString s("pool text");
  // The whole 256-byte ShortString is stored as a raw element. Writing number 3 first also brings
  // elements 1 and 2 into being.
  h.PutElement(-1, 3, &s);
}
void ExpectStore(SetHeap& h) {
  // An ASSERT in a helper leaves just the helper; the calling test goes on after it.
  ASSERT_EQ(h.FindSet(1)->Count, 2500);
  for (int i = 1; i <= 2500; ++i) {
    int32_t v = 0;
    h.GetElement(1, static_cast<uint16_t>(i), &v);
    ASSERT_EQ(v, i * 7) << i;
  }
  ASSERT_EQ(h.FindSet(2)->Count, 100);
  std::vector<uint8_t> e(3000);
  for (int i = 1; i <= 100; ++i) {
    h.GetElement(2, static_cast<uint16_t>(i), e.data());
    ASSERT_EQ(e[0], i);
    ASSERT_EQ(e[2999], i);
  }
  ShortString s;
  h.GetElement(-1, 3, &s);
  EXPECT_EQ(s.Str(), "pool text");
  EXPECT_EQ(ErrorByte, 0);
}

TEST_F(SetHeapTest, SavedStoreLoadsBackEqual) {
  test::TempDir dir;
  const std::string file = (dir / "STORE.SAV").string();
  {
    SetHeap h(4096, ShortString("SAVE1.TMP"));
    BuildStore(h);
    FillStore(h);
    h.SaveToFile(ShortString(file));
    // Saving leaves the store usable.
    ExpectStore(h);
  }
  SetHeap loaded(4096, ShortString("SAVE2.TMP"));
  BuildStore(loaded);
  loaded.LoadFromFile(ShortString(file));
  EXPECT_TRUE(g_reports.empty());
  ExpectStore(loaded);
  // It grows on without disturbing what was loaded.
  const int32_t v = -5;
  // Element 2501 still fits into the third page (2049 to 3072), while element 101 of set 2 needs a
  // new page, which must not be one that holds loaded data.
  loaded.PutElement(1, 2501, &v);
  std::vector<uint8_t> e(3000, 0xEE);
  loaded.PutElement(2, 101, e.data());
  loaded.FindSet(1)->Count = 2500;  // so ExpectStore sees the loaded part
  loaded.FindSet(2)->Count = 100;
  ExpectStore(loaded);
}

// Page bytes 16, 4-byte elements: 4 per page.
std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
// Copies the bytes in the host's own order, as U16 does.
std::string I32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
// Fills up with zeros to a full 16-byte page; more than four values would be cut off.
std::string Page(std::initializer_list<int32_t> values) {
  std::string p;
  for (int32_t v : values) p += I32(v);
  p.resize(16, '\0');
  return p;
}

TEST_F(SetHeapTest, SavedFormIsPagesThenSlotsThenSize) {
  SetHeap h(16, ShortString("SAVE3.TMP"));
  h.NewSet(9, 4);
  h.NewSet(8, 4);
  // Values 11 to 15 at 4 per page: four on page 1 and 15 alone on page 2.
  Fill(h, 9, 5, 10);  // pages 1 and 2
  Fill(h, 8, 1, 20);  // page 3
  TMemoryStream out;
  ASSERT_TRUE(h.SaveToStream(out));
  // Page record 0 is written although no set uses it. Then each set gives its slot count, element
  // count and page numbers, in order of declaration, so 9 comes before 8. The last word is the
  // size of the page part: 4 records of 16 bytes, 64.
  const std::string expected = Page({}) + Page({11, 12, 13, 14}) + Page({15}) + Page({21}) +
                               U16(2) + I32(5) + U16(1) + U16(2) +  // set 9
                               U16(1) + I32(1) + U16(3) +           // set 8
                               I32(64);
  EXPECT_EQ(out.String(), expected);
}

TEST_F(SetHeapTest, HandWrittenFileLoads) {
  // Set A uses pages 2 and 1 in that order, set B page 3; record 0 is unused.
  const std::string file = Page({-1}) + Page({5, 6, 7, 8}) + Page({1, 2, 3, 4}) + Page({42}) +
                           U16(2) + I32(6) + U16(2) + U16(1) + U16(1) + I32(1) + U16(3) + I32(64);
  SetHeap h(16, ShortString("LOAD1.TMP"));
  h.NewSet(1, 4);
  h.NewSet(2, 4);
  TMemoryStream in(file);
  ASSERT_TRUE(h.LoadFromStream(in));
  EXPECT_EQ(h.FindSet(1)->Count, 6);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(ReadInt(h, 1, static_cast<uint16_t>(i)), i) << i;
  EXPECT_EQ(ReadInt(h, 2, 1), 42);
  EXPECT_EQ(ErrorByte, 0);
  // The new page after a load is a free one, not a loaded one.
  Fill(h, 2, 5, 50);
  EXPECT_EQ(h.FindSet(2)->Slots[1], 4);
  EXPECT_EQ(ReadInt(h, 1, 5), 5);
}

TEST_F(SetHeapTest, PageMissingFromAnOlderImageReadsAsNoPage) {
  // The count says 3 records, but set 1 names page 3 too.
  const std::string file = Page({}) + Page({1, 2, 3, 4}) + Page({5, 6, 7, 8}) + U16(3) + I32(9) + U16(1) + U16(2) +
                           U16(3) + I32(48);
  SetHeap h(16, ShortString("LOAD2.TMP"));
  h.NewSet(1, 4);
  TMemoryStream in(file);
  ASSERT_TRUE(h.LoadFromStream(in));
  EXPECT_EQ(ReadInt(h, 1, 8), 8);
  int32_t v = 123;
  h.GetElement(1, 9, &v);
  EXPECT_EQ(ErrorByte, 52);
  EXPECT_EQ(v, 123);
}

TEST_F(SetHeapTest, DamagedFilesLeaveTheStoreAsItWas) {
  const std::string good = Page({}) + Page({1, 2, 3, 4}) + U16(1) + I32(4) + U16(1) + I32(32);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each entry breaks one rule: the size must fit the file, each declared set needs its slot data,
  // Count must lie between 0 and slots times 4, and a page may belong to just one slot. A count of
  // 5 with one slot is already too much.
  const Case cases[] = {
      {"shorter than its size field", "\x01\x02"},
      {"size beyond the file", Page({}) + I32(4096)},
      {"negative size", Page({}) + I32(-16)},
      {"no slot data for the set", Page({}) + Page({1}) + I32(32)},
      {"slots beyond the file", Page({}) + Page({1}) + U16(40) + I32(1) + U16(1) + I32(32)},
      {"count beyond the slots", Page({}) + Page({1}) + U16(1) + I32(5) + U16(1) + I32(32)},
      {"negative count", Page({}) + Page({1}) + U16(1) + I32(-1) + U16(1) + I32(32)},
      {"one page in two slots", Page({}) + Page({1}) + U16(2) + I32(5) + U16(1) + U16(1) + I32(32)},
  };
  for (const Case& c : cases) {
    SetHeap h(16, ShortString("LOAD3.TMP"));
    h.NewSet(1, 4);
    // Six elements on two pages, so that a load which replaced part of the store before failing
    // would be noticed.
    Fill(h, 1, 6, 0);
    TMemoryStream in(c.bytes);
    EXPECT_FALSE(h.LoadFromStream(in)) << c.what;
    EXPECT_EQ(h.FindSet(1)->Count, 6) << c.what;
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(ReadInt(h, 1, static_cast<uint16_t>(i)), i) << c.what;
  }
  // The good one does load, and a file that cannot be opened is reported.
  SetHeap h(16, ShortString("LOAD4.TMP"));
  h.NewSet(1, 4);
  TMemoryStream in(good);
  EXPECT_TRUE(h.LoadFromStream(in));
  EXPECT_EQ(ReadInt(h, 1, 4), 4);
  test::TempDir dir;
  h.LoadFromFile(ShortString((dir / "MISSING.SAV").string()));
  // Exactly one report also shows that the failed stream loads above reported nothing and told of
  // their failure by the return value alone.
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].Number, 81);
  EXPECT_EQ(ReadInt(h, 1, 4), 4);
}

}  // namespace
}  // namespace kv
