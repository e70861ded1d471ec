/*
 * Checks the CL store from two sides: the exact bytes of a closed file, and what the store hands
 * back after reopening. Most tests build a file through the record writers, close it and then read
 * either the raw bytes or a second store. Closing comes first in each of these, because the index
 * and trailer do not exist before it. The last test keeps one store open and checks the packed
 * fields straight in the returned records.
 */
#include "geometry/nc/tcld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/unaligned.h"
#include "geometry/nc/cl_store_records.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

// Records are packed, so a field may lie at any offset; hence the unaligned loads.
int32_t I32(const std::string& b, size_t at) { return LoadUnaligned<int32_t>(b.data() + at); }
uint16_t U16(const std::string& b, size_t at) { return LoadUnaligned<uint16_t>(b.data() + at); }

// A closed store of `records` point records (FINI added by the close).
std::string ClosedStore(const fs::path& file, int records) {
  auto store = TCLD::Create(file.string());
  EXPECT_TRUE(store);
  // Point i lies at offset 28 * i and holds i, 2i and 3i, so a test can tell from the values which
  // record it has.
  for (int i = 0; i < records; ++i) TcldWritePoint(*store, 5005, i, 2 * i, 3 * i);
  EXPECT_TRUE(store->Close());
  return ReadFileBytes(file);
}

TEST(TcldLayout, ClosedStoreHasIndexAndTrailer) {
  test::TempDir dir;
  const std::string b = ClosedStore(dir / "a.MCD", 3);
  // Three points of 28 bytes, FINI of 4: E = 88.
  const uint32_t e = LoadUnaligned<uint32_t>(b.data() + b.size() - 4);
  ASSERT_EQ(e, 88u);
  // 88 + 16 + 20 + 4 = 128: records, index header, five items, E.
  EXPECT_EQ(b.size(), e + 16 + 4 * 5 + 4);
  EXPECT_EQ(U16(b, e), 4);
  // Capacity in bytes and in items: 4 * 256 and 256, though only five items are in use.
  EXPECT_EQ(I32(b, e + 2), 1024);
  EXPECT_EQ(I32(b, e + 6), 256);
  EXPECT_EQ(I32(b, e + 10), 4);
  EXPECT_EQ(U16(b, e + 14), 256);
  // Item 0 is the fixed zero; items 1 to 3 are the points and item 4 is FINI at 84.
  const int32_t offsets[] = {0, 0, 28, 56, 84};
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(I32(b, e + 16 + 4 * i), offsets[i]) << i;
  EXPECT_EQ(I32(b, 28), 5005);
  EXPECT_EQ(LoadUnaligned<double>(b.data() + 28 + 4), 1.0);
  // The second double follows the 4-byte type and the 8-byte x, and is 2 * 1 for record 2.
  EXPECT_EQ(LoadUnaligned<double>(b.data() + 28 + 12), 2.0);
  EXPECT_EQ(I32(b, 84), TCLD::kFiniType);
}

TEST(TcldLayout, RecordThatWouldSpanPagesStartsOnTheNext) {
  test::TempDir dir;
  auto store = TCLD::Create((dir / "p.MCD").string());
  ASSERT_TRUE(store);
  // Fill up to offset 16370 with bytes of a 2056-byte record and 4-byte records.
  uint32_t filled = 0;
  // Seven records fit under the limit of 16330, which leaves `filled` at 14392.
  while (filled + 2056 <= 16370 - 4 * 10) {
    ASSERT_TRUE(store->AllocRecord(store->Count() + 1, 2056, 1079));
    filled += 2056;
  }
  // The remaining 1978 bytes take 493 records of 4 bytes and one of 6. The 501 records in all also
  // carry the index past its first 256 items.
  while (filled < 16370) {
    const uint16_t size = 16370 - filled >= 8 ? 4 : static_cast<uint16_t>(16370 - filled);
    ASSERT_TRUE(store->AllocRecord(store->Count() + 1, size, size == 4 ? 17 : 66));
    filled += size;
  }
  ASSERT_EQ(store->EndOffset(), 16370u);
  const int32_t before = store->Count();
  ASSERT_TRUE(TcldWritePoint(*store, 5005, 1, 2, 3));
  // 14 bytes are left in the page and the point needs 28, so it starts at 16384 and ends at 16412.
  EXPECT_EQ(store->EndOffset(), 16412u);
  uint8_t* r = nullptr;
  EXPECT_EQ(store->GetRecord(before + 1, &r), 5005);
  ASSERT_TRUE(store->Close());
  const std::string b = ReadFileBytes(dir / "p.MCD");
  EXPECT_EQ(I32(b, 16384), 5005);
  for (size_t i = 16370; i < 16384; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST(TcldLayout, StoreClosedAfterFiniGetsNoSecondFini) {
  test::TempDir dir;
  auto store = TCLD::Create((dir / "f.MCD").string());
  const double fini[] = {2, 14000};
  // Here the caller writes FINI itself, so Close finds it as the last type and adds none.
  ASSERT_TRUE(TcldWriteWords(*store, fini));
  ASSERT_TRUE(store->Close());
  auto read = TCLD::CreateRead((dir / "f.MCD").string());
  ASSERT_TRUE(read);
  // H is 1, and the count on reading leaves FINI out.
  EXPECT_EQ(read->Count(), 0);
  const std::string b = ReadFileBytes(dir / "f.MCD");
  EXPECT_EQ(I32(b, b.size() - 4), 4);  // E: the one FINI
}

TEST(TcldReopen, ReadCountsAllButFini) {
  test::TempDir dir;
  ClosedStore(dir / "r.MCD", 9);
  auto store = TCLD::CreateRead((dir / "r.MCD").string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Count(), 9);
  uint8_t* r = nullptr;
  EXPECT_EQ(store->GetRecord(9, &r), 5005);
  ASSERT_TRUE(r);
  EXPECT_EQ(LoadUnaligned<double>(r + 4), 8.0);
  // Record 10 is in the file, but it is FINI and stays out of reach; the pointer left from record
  // 9 must be cleared too.
  EXPECT_EQ(store->GetRecord(10, &r), -1);
  EXPECT_EQ(r, nullptr);
  EXPECT_EQ(store->GetRecord(0, &r), -1);
  EXPECT_EQ(store->AllocRecord(10, 28, 5005), nullptr);  // read mode adds nothing
  const std::string before = ReadFileBytes(dir / "r.MCD");
  // Runs the destructor, which in read mode must leave the file byte for byte as it was.
  store.reset();
  EXPECT_EQ(ReadFileBytes(dir / "r.MCD"), before);
}

TEST(TcldReopen, AppendWritesOverFini) {
  test::TempDir dir;
  const std::string first = ClosedStore(dir / "w.MCD", 9);
  auto store = TCLD::CreateAppend((dir / "w.MCD").string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Count(), 9);
  // 252 is where the old FINI starts, not E, which is 256.
  EXPECT_EQ(store->EndOffset(), 9u * 28);
  ASSERT_TRUE(TcldWritePoint(*store, 5004, 7, 7, 7));
  EXPECT_EQ(store->Count(), 10);
  ASSERT_TRUE(store->Close());
  auto read = TCLD::CreateRead((dir / "w.MCD").string());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Count(), 10);
  uint8_t* r = nullptr;
  EXPECT_EQ(read->GetRecord(10, &r), 5004);
  EXPECT_EQ(LoadUnaligned<int32_t>(reinterpret_cast<const char*>(first.data()) + 9 * 28), TCLD::kFiniType);
  read.reset();
  const std::string b = ReadFileBytes(dir / "w.MCD");
  // The new point covers 252 to 279 and FINI follows at 280, so E is 284.
  EXPECT_EQ(I32(b, b.size() - 4), 10 * 28 + 4);
  EXPECT_EQ(I32(b, 10 * 28), TCLD::kFiniType);  // the new FINI is record 11
}

TEST(TcldReopen, ExistingRecordIsHandedOutWithItsType) {
  test::TempDir dir;
  auto store = TCLD::Create((dir / "e.MCD").string());
  TcldWriteText(*store, 1, 1045, "PART");
  // Record 1 exists, so the type 1003 asked for is ignored and the text record comes back.
  uint8_t* r = store->AllocRecord(1, 35, 1003);
  ASSERT_TRUE(r);
  EXPECT_EQ(LoadUnaligned<int32_t>(r), 1045);
  // Number 3 would leave a hole at 2: only Count + 1 can be added.
  EXPECT_EQ(store->AllocRecord(3, 28, 5005), nullptr);
  EXPECT_EQ(store->Count(), 1);
}

// Damaged stores open as not found.
TEST(TcldReopen, DamagedStoresAreRefused) {
  test::TempDir dir;
  const std::string good = ClosedStore(dir / "g.MCD", 4);
  const uint32_t e = LoadUnaligned<uint32_t>(good.data() + good.size() - 4);
  // Patches a copy of the good file, so each case has a single fault. With four points E is 116, H
  // is 5 and the file has 160 bytes.
  auto with = [&](size_t at, const void* v, size_t n) {
    std::string b = good;
    std::memcpy(b.data() + at, v, n);
    return b;
  };
  const int32_t beyond = static_cast<int32_t>(good.size());
  const int32_t pastE = static_cast<int32_t>(e);
  // H = 9 would need ten items and a file of 176 bytes; offset 10 for record 3 lies before the end
  // of record 2 at 56.
  const int32_t cap = 255, h = 9, unordered = 10, unknownType = 4242, goHome = 17;
  const uint16_t itemSize = 8;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no trailer (never closed)", good.substr(0, e)},
      {"truncated trailer", good.substr(0, good.size() - 2)},
      {"truncated index", good.substr(0, good.size() - 8) + good.substr(good.size() - 4)},
      {"E beyond the file", with(good.size() - 4, &beyond, 4)},
      {"item size", with(e, &itemSize, 2)},
      {"capacity not a multiple of 256", with(e + 6, &cap, 4)},
      {"H beyond the index", with(e + 10, &h, 4)},
      {"index past E", with(e + 16 + 4 * 2, &pastE, 4)},
      {"offsets not ascending", with(e + 16 + 4 * 3, &unordered, 4)},
      {"unknown record type", with(28, &unknownType, 4)},
      {"FINI not last", with(4 * 28, &goHome, 4)},
  };
  for (const Case& c : cases) {
    WriteFileBytes(dir / "d.MCD", c.bytes);
    EXPECT_EQ(TCLD::CreateRead((dir / "d.MCD").string()), nullptr) << c.what;
    // Append mode cuts the file when it opens a store, so the byte comparison after it shows that
    // a refusal comes before the cut.
    EXPECT_EQ(TCLD::CreateAppend((dir / "d.MCD").string()), nullptr) << c.what;
    EXPECT_EQ(ReadFileBytes(dir / "d.MCD"), c.bytes) << c.what << ": a refused store is left alone";
  }
  EXPECT_EQ(TCLD::CreateRead((dir / "missing.MCD").string()), nullptr);
}

TEST(TcldCreate, PlantedLinkIsReplacedNotFollowed) {
  test::TempDir dir;
  WriteFileBytes(dir / "victim", "keep me");
  fs::create_symlink(dir / "victim", dir / "tps.MCD");
  ClosedStore(dir / "tps.MCD", 1);
  // Both halves matter: the link's target keeps its content, and the name itself now holds a
  // regular file with the store.
  EXPECT_EQ(ReadFileBytes(dir / "victim"), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir / "tps.MCD"));
  EXPECT_TRUE(TCLD::CreateRead((dir / "tps.MCD").string()));
}

TEST(TcldWriters, FieldsArePackedFromTheWords) {
  test::TempDir dir;
  auto store = TCLD::Create((dir / "t.MCD").string());
  const double cutcom[] = {12, 1007, 24, 23, 5.6, 1.5, 2.5, 3.5, 7, 8, 9, 71};
  uint8_t* r = TcldWriteWords(*store, cutcom);
  ASSERT_TRUE(r);
  // Two bytes at 4 and 5, an integer at 6, three singles from 10, three integers from 22 and a
  // byte at 34: no padding anywhere.
  EXPECT_EQ(r[4], 24);
  EXPECT_EQ(r[5], 23);
  EXPECT_EQ(LoadUnaligned<int32_t>(r + 6), 6);  // nearest integer of 5.6
  EXPECT_EQ(LoadUnaligned<float>(r + 10), 1.5f);
  EXPECT_EQ(LoadUnaligned<int32_t>(r + 22), 7);
  EXPECT_EQ(r[34], 71);
  const double origin[] = {6, 1027, 1, 2, 3, 1079};
  r = TcldWriteOrigin(*store, origin);
  // A w5 of 1079 goes into the first of the two last fields and leaves 0 in the second.
  EXPECT_EQ(LoadUnaligned<int32_t>(r + 28), 1079);
  EXPECT_EQ(LoadUnaligned<int32_t>(r + 32), 0);
  const double feed[] = {5, 1009, 150.4, 0, 315};
  r = TcldWriteFeed(*store, feed, 4);
  EXPECT_EQ(LoadUnaligned<int32_t>(r + 4), 150);
  // The range word takes the single byte at 8, which puts the unit word at the odd offset 9.
  EXPECT_EQ(LoadUnaligned<int32_t>(r + 9), 315);
  EXPECT_EQ(LoadUnaligned<int32_t>(r + 13), 4);
  const double deep[] = {10, 1054, 153, 20, 315, 100, 5, 4, 3, 2};
  r = TcldWriteCycle(*store, deep);
  // The words are not stored in their order: w9 (2) lies at 36, ahead of w7 (4) at 44.
  EXPECT_EQ(LoadUnaligned<double>(r + 36), 2.0);  // Z5 before Z3 and Z4
  EXPECT_EQ(LoadUnaligned<double>(r + 44), 4.0);
  const double face[] = {10, 1054, 81, 20, 315, 100, 5, 5, 279, 2.6};
  r = TcldWriteCycle(*store, face);
  // The field is a double, yet w9 = 2.6 is stored rounded to 3.
  EXPECT_EQ(LoadUnaligned<double>(r + 64), 3.0);
  EXPECT_EQ(TcldWriteMoveMode(*store, store->Count() + 1, 71)[4], 71);
  EXPECT_EQ(TcldWriteMoveMode(*store, 1, 72)[4], 24);  // an existing record keeps its fields
  const std::string longText(120, 'x');
  r = TcldWriteText(*store, store->Count() + 1, 1044, longText);
  // Byte 4 is the length: 120 characters are cut to 94.
  EXPECT_EQ(r[4], kClTextCapacity);
  const double undefinedWord[] = {3, 1056, 1e37};
  // 1e37 does not fit an int32 and is stored as the largest one.
  EXPECT_EQ(LoadUnaligned<int32_t>(TcldWriteWords(*store, undefinedWord) + 4), INT32_MAX);
  const double notAllWords[] = {5, 1009, 1, 2, 3};
  EXPECT_EQ(TcldWriteWords(*store, notAllWords), nullptr);
  // Eight of the calls appended a record; the one on existing record 1 and the refused 1009 added
  // nothing.
  EXPECT_EQ(store->Count(), 8);
}

}  // namespace
}  // namespace kv
