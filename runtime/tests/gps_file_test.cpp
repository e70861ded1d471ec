/*
 * Drives the element store through its public calls and checks it by the elements read back, by
 * the global positions and by the raw bytes of the file left on disk. Record i lies at byte i *
 * 44, so an expected file is built by joining element bytes in order. The store and its positions
 * are globals shared by the tests, so the base fixture closes the store and removes its file
 * before and after each one. File contents are compared after a flush or a close, the calls that
 * bring the file up to date.
 */
#include "runtime/io/gps_file.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/vma.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/tests/gps_store_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {
namespace fs = std::filesystem;

// Kind -3, second word 0x0102, X 1.5, Y -2, centre (10.25, 0.5), radius 100, laid out by hand.
const std::string kHandElement(
    "\xFD\xFF"
    "\x02\x01"
    "\x00\x00\x00\x00\x00\x00\xF8\x3F"
    "\x00\x00\x00\x00\x00\x00\x00\xC0"
    "\x00\x00\x00\x00\x00\x80\x24\x40"
    "\x00\x00\x00\x00\x00\x00\xE0\x3F"
    "\x00\x00\x00\x00\x00\x00\x59\x40",
    44);

// Has to match kHandElement field by field, because the layout test compares the two. The bytes
// are little-endian: 0x0102 lies as 02 01.
TGpsElement HandElement() { return {-3, 0x0102, 1.5, -2.0, 10.25, 0.5, 100.0}; }

// Distinct contents for element i.
TGpsElement Numbered(int i) {
  // Kind is 2 or 3, never 0, so even element 0 differs from kZero. Numbered(5) is kind 2, second
  // word 5, then 5.25, -5.5, 10, 15 and 0.625.
  return {static_cast<int16_t>(i % 2 ? 2 : 3), static_cast<int16_t>(i), i + 0.25, -i - 0.5, i * 2.0, i * 3.0,
          i * 0.125};
}

// A zeroed element: kind 0, no element.
const std::string kZero(44, '\0');

// Takes the object's memory as it lies, so comparisons cover the layout too: 2 + 2 + 5 * 8 = 44
// bytes leave no room for padding.
std::string Bytes(const TGpsElement& e) { return std::string(reinterpret_cast<const char*>(&e), sizeof e); }

class GpsFile : public test::GpsStoreTest {
 protected:
  static std::string FileBytes() { return test::ReadFileBytes(File()); }

  static void WriteRange(int from, int to) {
    for (int i = from; i <= to; ++i) ASSERT_TRUE(GpsWriteElement(Numbered(i), i)) << i;
  }
  static std::string RangeBytes(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += Bytes(Numbered(i));
    return s;
  }
  // A wrong return pointer yields a text that is not 44 bytes long, so one comparison checks both
  // the pointer and the contents.
  static std::string Read(int index) {
    TGpsElement e{};
    e.Kind = 99;  // must be overwritten
    return GetKontEL(&e, index) == &e ? Bytes(e) : std::string("(not the element)");
  }
};

TEST_F(GpsFile, RecordLayoutMatchesTheHandWrittenBytes) {
  EXPECT_EQ(Bytes(HandElement()), kHandElement);
  TGpsElement back{};
  std::memcpy(&back, kHandElement.data(), sizeof back);
  EXPECT_EQ(Bytes(back), kHandElement);
  // Unary plus makes a temporary value, so the references EXPECT_EQ takes do not bind to a field
  // inside a record whose doubles start at offset 4, off their natural alignment.
  EXPECT_EQ(+back.Kind, -3);
  EXPECT_EQ(+back.P3, 100.0);
  EXPECT_EQ(getKontSize(), 44);
}

TEST_F(GpsFile, FileLivesInTheLocalApplicationDataFolder) {
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(File(), fs::path(data) / "GPS.DAT");
  EXPECT_EQ(&GpsFileName(), &GpsFileName());
}

TEST_F(GpsFile, ClosedStoreKeepsTheRecordsInUseAtTheirOffsets) {
  GpsCreateStore();
  ASSERT_TRUE(GpsWriteElement(Numbered(0), 0));
  ASSERT_TRUE(GpsWriteElement(Numbered(1), 1));
  ASSERT_TRUE(GpsWriteElement(HandElement(), 2));
  GpsCloseStore();
  EXPECT_EQ(GpsStore(), nullptr);
  EXPECT_EQ(FileBytes(), RangeBytes(0, 1) + kHandElement);
}

TEST_F(GpsFile, ManyPagesRoundTripThroughMemoryFileAndReopen) {
  // Far more pages than the two held in memory, written out of order.
  GpsCreateStore();
  WriteRange(100, 299);
  WriteRange(0, 99);
  for (int i : {0, 15, 16, 150, 299}) EXPECT_EQ(Read(i), Bytes(Numbered(i))) << i;
  GpsFlushStore();
  for (int i = 299; i >= 0; --i) {
    TGpsElement e{};
    ASSERT_TRUE(GpsReadElement(e, i));
    ASSERT_EQ(Bytes(e), Bytes(Numbered(i))) << i;
  }
  EXPECT_EQ(GetGpsPosition(), 299);
  GpsCloseStore();
  EXPECT_EQ(FileBytes(), RangeBytes(0, 299));
}

TEST_F(GpsFile, PositionsFollowReadsAndWrites) {
  GpsCreateStore();  // records count from 1
  EXPECT_EQ(GpsReadPos, 1);
  EXPECT_EQ(GpsWritePos, 1);
  EXPECT_EQ(GpsHighWater, 1);
  WriteRange(1, 10);
  EXPECT_EQ(GetGpsPosition(), 10);
  EXPECT_EQ(GpsWritePos, 11);
  EXPECT_EQ(GpsHighWater, 11);
  ASSERT_TRUE(GpsWriteElement(Numbered(4), 4));  // rewriting lowers the write position only
  EXPECT_EQ(GpsWritePos, 5);
  EXPECT_EQ(GpsHighWater, 11);
  // Cursor is one past the record last touched by either kind of access: 5 after writing 4, 8
  // after reading 7, 3 after the export reads 2.
  EXPECT_EQ(GpsStore()->Cursor, 5);

  TGpsElement e{};
  ASSERT_TRUE(GpsReadElement(e, 7));
  EXPECT_EQ(GpsReadPos, 8);
  EXPECT_EQ(GpsStore()->Cursor, 8);
  EXPECT_EQ(GetKontEL(&e, 2), &e);  // the export moves the cursor, not GpsReadPos
  EXPECT_EQ(GpsStore()->Cursor, 3);
  EXPECT_EQ(GpsReadPos, 8);
}

TEST_F(GpsFile, ChangedFromNamesTheLowestRecordThatMayReadDifferently) {
  // INT32_MAX goes in first, so getting it back means the change reported nothing.
  const auto after = [](auto change) {
    GpsChangedFrom = INT32_MAX;
    change();
    return GpsChangedFrom;
  };
  EXPECT_EQ(after([] { GpsCreateStore(); }), 0);
  WriteRange(1, 40);
  TGpsElement e[40];
  EXPECT_EQ(after([&] {
              GpsReadElements(e, 1, 40);
              GpsReadElement(e[0], 7);
              GetKontEL(e, 9);
            }),
            INT32_MAX);
  EXPECT_EQ(after([] { WriteRange(33, 35); }), 33);
  EXPECT_EQ(after([] { TruncGpsFile(20); }), 21);  // records 21 on are gone
  EXPECT_EQ(after([] { TruncGpsFile(30); }), INT32_MAX);  // refused: above the records
  EXPECT_EQ(after([] { GpsFlushStore(); }), 0);  // read from the file again
  // 0 and not 1, because truncating to no records drops record 0 too.
  EXPECT_EQ(after([] { TruncGpsFile(0); }), 0);
  EXPECT_EQ(after([] { GpsCloseStore(); }), 0);
}

TEST_F(GpsFile, CreateErasesAnEarlierFileAndAnOpenStore) {
  test::WriteFileBytes(File(), kHandElement + kHandElement);
  GpsCreateStore();
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(GetGpsPosition(), 0);
  WriteRange(0, 40);
  GpsCreateStore();
  EXPECT_EQ(GpsHighWater, 1);
  EXPECT_EQ(GpsStore()->Count(), 0);
  EXPECT_EQ(Read(0), kZero);
}

TEST_F(GpsFile, ClosingWithNothingWrittenLeavesNoFile) {
  GpsCreateStore();
  TGpsElement e{};
  EXPECT_FALSE(GpsReadElement(e, 5));
  GpsCloseStore();
  EXPECT_FALSE(fs::exists(File()));

  // Nor does a leftover that appeared meanwhile survive.
  GpsCreateStore();
  test::WriteFileBytes(File(), kHandElement);
  GpsCloseStore();
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(GpsFile, FlushWithoutWritesChangesNothing) {
  GpsCreateStore();
  TVMA* before = GpsStore();
  GpsFlushStore();
  EXPECT_EQ(GpsStore(), before);
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_EQ(GpsHighWater, 1);
  GpsCloseStore();
  GpsFlushStore();  // no store: nothing to do
  EXPECT_EQ(GpsStore(), nullptr);
}

TEST_F(GpsFile, FlushPutsTheElementsInTheFileAndKeepsTheStoreGoing) {
  GpsCreateStore();
  WriteRange(0, 20);
  TGpsElement e{};
  ASSERT_TRUE(GpsReadElement(e, 3));
  GpsFlushStore();
  EXPECT_EQ(FileBytes(), RangeBytes(0, 20));  // readable by an outside command now
  EXPECT_EQ(GpsReadPos, 4);
  EXPECT_EQ(GpsWritePos, 21);
  EXPECT_EQ(GpsHighWater, 21);
  EXPECT_EQ(GpsStore()->Cursor, 4);

  WriteRange(21, 25);
  GpsCloseStore();
  EXPECT_EQ(FileBytes(), RangeBytes(0, 25));
}

TEST_F(GpsFile, ElementPutIntoTheFileByAnOutsideCommandIsRead) {
  GpsCreateStore();
  WriteRange(0, 2);
  GpsFlushStore();
  std::string bytes = FileBytes();
  // Record 1 starts at byte 44. No record is read between the flush and the rewrite, so the check
  // does not rest on what a page loaded in between would hold.
  bytes.replace(44, 44, kHandElement);
  test::WriteFileBytes(File(), bytes);
  EXPECT_EQ(Read(1), kHandElement);
  TGpsElement e{};
  ASSERT_TRUE(GpsReadElement(e, 1));
  EXPECT_EQ(+e.Kind, -3);
  EXPECT_EQ(+e.X, 1.5);
  EXPECT_EQ(+e.P1, 10.25);
}

TEST_F(GpsFile, ReadsOutsideTheRecordsFailWithoutGrowingTheStore) {
  EXPECT_EQ(Read(0), kZero);  // no store
  TGpsElement e = HandElement();
  EXPECT_FALSE(GpsReadElement(e, 0));
  EXPECT_EQ(Bytes(e), std::string(44, '\0'));
  EXPECT_FALSE(GpsWriteElement(HandElement(), 0));
  EXPECT_EQ(GetGpsPosition(), 0);

  GpsCreateStore();
  WriteRange(0, 5);
  // Records 0 to 5 exist, so 6 is the first index past the end. The two limits probe the
  // arithmetic: neither times 44 fits in int32_t.
  const int32_t bad[] = {-1, 6, 7, 1000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
  for (int32_t index : bad) {
    // Filled anew before each call, so zeros afterwards prove that a failed read clears the
    // caller's element.
    e = HandElement();
    EXPECT_EQ(GetKontEL(&e, index), &e) << index;
    EXPECT_EQ(Bytes(e), std::string(44, '\0')) << index;
    e = HandElement();
    EXPECT_FALSE(GpsReadElement(e, index)) << index;
    EXPECT_EQ(Bytes(e), std::string(44, '\0')) << index;
  }
  EXPECT_EQ(GetKontEL(nullptr, 1), nullptr);
  EXPECT_EQ(GetGpsPosition(), 5);
  EXPECT_EQ(GpsReadPos, 1);
  EXPECT_EQ(GpsStore()->Cursor, 6);

  // Indexes such as 6 and 1000 are not tried here: a write past the end is valid and grows the
  // store, as TruncKeepsRecordsOneToN does with record 20.
  for (int32_t index : {-1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    EXPECT_FALSE(GpsWriteElement(HandElement(), index)) << index;
  EXPECT_EQ(GpsWritePos, 6);
  GpsCloseStore();
  EXPECT_EQ(FileBytes(), RangeBytes(0, 5));
}

TEST_F(GpsFile, TruncKeepsRecordsOneToN) {
  GpsCreateStore();
  WriteRange(1, 40);
  TruncGpsFile(5);
  EXPECT_EQ(GetGpsPosition(), 5);
  EXPECT_EQ(GpsReadPos, 6);
  EXPECT_EQ(GpsWritePos, 6);
  EXPECT_EQ(GpsHighWater, 6);
  EXPECT_EQ(Read(5), Bytes(Numbered(5)));
  EXPECT_EQ(Read(6), kZero);

  // Growing again over the dropped records finds zeros, not the old elements, on the kept
  // page and on the dropped ones alike.
  ASSERT_TRUE(GpsWriteElement(HandElement(), 20));
  for (int i : {6, 15, 16, 19}) EXPECT_EQ(Read(i), kZero) << i;
  GpsCloseStore();
  // Record 0 was never written and reads as zeros. With 1 to 5, the 14 zeroed records 6 to 19 and
  // the element at 20, the file holds 21 records, 924 bytes.
  std::string want = kZero + RangeBytes(1, 5);
  for (int i = 6; i < 20; ++i) want += kZero;
  EXPECT_EQ(FileBytes(), want + kHandElement);
}

TEST_F(GpsFile, TruncAfterAFlushCutsTheFileOnClose) {
  GpsCreateStore();
  WriteRange(0, 40);
  GpsFlushStore();
  TruncGpsFile(18);
  // No element was written since the first flush, yet the cut alone makes this one shorten the
  // file from 41 records to 19.
  GpsFlushStore();
  EXPECT_EQ(FileBytes(), RangeBytes(0, 18));
  TruncGpsFile(0);  // nothing kept
  EXPECT_EQ(GetGpsPosition(), 0);
  EXPECT_EQ(Read(0), kZero);
  EXPECT_EQ(GpsHighWater, 1);
  GpsCloseStore();  // no record left: no file either
  EXPECT_FALSE(fs::exists(File()));
}

TEST_F(GpsFile, TruncEmptiesForNoRecordsAndRefusesCountsAboveTheStore) {
  TruncGpsFile(3);  // no store
  EXPECT_EQ(GpsStore(), nullptr);

  GpsCreateStore();
  WriteRange(1, 9);
  // 10 is refused although Count() is 10: record 0 is counted too, so the last record, 9, is the
  // limit.
  for (int32_t n : {10, 11, 1000, std::numeric_limits<int32_t>::max()}) {
    TruncGpsFile(n);
    EXPECT_EQ(GetGpsPosition(), 9) << n;
    EXPECT_EQ(GpsWritePos, 10) << n;
    EXPECT_EQ(GpsHighWater, 10) << n;
  }
  TruncGpsFile(9);  // the whole store: only the positions move
  EXPECT_EQ(GpsStore()->Count(), 10);
  EXPECT_EQ(GpsHighWater, 10);
  for (int32_t n : {-1, std::numeric_limits<int32_t>::min()}) {
    // Puts records back so that the second value also has something to empty.
    WriteRange(1, 3);
    TruncGpsFile(n);  // the editor passes -1 to empty the store
    EXPECT_EQ(GpsStore()->Count(), 0) << n;
    EXPECT_EQ(GetGpsPosition(), 0) << n;
    EXPECT_EQ(GpsReadPos, 1) << n;
    EXPECT_EQ(GpsWritePos, 1) << n;
    EXPECT_EQ(GpsHighWater, 1) << n;
  }
  WriteRange(1, 2);
  GpsCloseStore();
  EXPECT_EQ(FileBytes(), kZero + RangeBytes(1, 2));
}

}  // namespace
}  // namespace kv
