// Appending, walking, deleting, and walks over damaged pages.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/error_byte.h"
#include "errors/vez.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/store/dog_segments.h"
#include "graphicsdb/tests/dog_fixture.h"
#include "platform/terminator.h"

namespace kv::test {
namespace {

using Store = DogTest;

std::vector<int> Expected(int lines) {
  std::vector<int> v(static_cast<size_t>(lines), kDogCut);
  v.push_back(kDogEnd);
  return v;
}

// The 300 lines of 35 bytes start at offset 190 of page 6, behind the new base's last two layers.
// 111 of them fit there and 116 on page 7, so the run crosses two page borders.
TEST_F(Store, AppendedLinesChainPagesAndWalkBackAlsoAfterReopening) {
  std::vector<TDogAddress> at;
  for (int i = 0; i < 300; ++i) at.push_back(Append(Line(i, 0, i, 10)));
  // A page that could not take the next line ends in a continuation to the page holding it.
  bool chained = false;
  for (size_t i = 1; i < at.size(); ++i) {
    if (at[i].Page == at[i - 1].Page) continue;
    chained = true;
    EXPECT_EQ(at[i].Offset, 0);
    // Dog.Page holds the current page, so the earlier one is read back first. The byte behind its
    // last line is, on page 6, 190 + 111 * 35 = 4075.
    ASSERT_TRUE(DogReadPage(at[i - 1].Page));
    const int behind = at[i - 1].Offset + 35;
    EXPECT_EQ(Dog.Page[behind], kDogContinue);
    EXPECT_LT(kDogPageSize - behind - 35, 5) << "the line would not have left room for a continuation";
    EXPECT_EQ(LoadUnaligned<uint16_t>(Dog.Page + behind + 3), at[i].Page);
  }
  EXPECT_TRUE(chained);
  EXPECT_EQ(ElementCodes(), Expected(300));
  Reopen();
  EXPECT_EQ(ElementCodes(), Expected(300));
  ASSERT_TRUE(DogSetPointer(at[299].Page, at[299].Offset));
  TDogCut last;
  std::memcpy(&last, DogRecordPtr(), sizeof last);
  EXPECT_EQ(R(last.X1), 299);
  EXPECT_EQ(R(last.Y2), 10);
}

TEST_F(Store, NewRecordIsZeroWhereTheOldBytesWere) {
  const TDogAddress a = Append(Line(1, 2, 3, 4));
  // The bytes behind the end marker are old ones after a truncation.
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  // The old bytes go behind the code byte, then the code itself becomes an end marker, because
  // that is where a new record is started.
  std::memset(DogRecordPtr() + 1, 0xAB, 34);
  DogRecordPtr()[0] = kDogEnd;
  ASSERT_TRUE(DogAddRecord(kDogCrk, sizeof(TDogCrk)));
  for (size_t k = 1; k < sizeof(TDogCrk); ++k) EXPECT_EQ(DogRecordPtr()[k], 0) << k;
  EXPECT_EQ(DogRecordPtr()[sizeof(TDogCrk)], kDogEnd);
}

// Deleting changes the code and stores the old length of 35 behind it, so that a walk can step
// over the gap and the address of b stays valid.
TEST_F(Store, DeletedLineIsAFillerOfItsLength) {
  const TDogAddress a = Append(Line(0, 0, 5, 5));
  const TDogAddress b = Append(Line(1, 1, 6, 6));
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  DogDeleteRecord(false);
  EXPECT_EQ(Dog.Offset, a.Offset) << "the position stays on the record";
  EXPECT_EQ(DogCode(), kDogFiller);
  EXPECT_EQ(LoadUnaligned<uint16_t>(DogRecordPtr() + 1), 35);
  EXPECT_EQ(ElementCodes(), Expected(1));
  ASSERT_TRUE(DogSetPointer(b.Page, b.Offset));
  EXPECT_EQ(DogCode(), kDogCut);
  Reopen();
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  EXPECT_EQ(DogCode(), kDogFiller) << "written through to the file";
}

// The head counts its elements, so one of them cannot go on its own: the delete call leaves it as
// it was. The head's filler spans 13 bytes, the head alone without its elements.
TEST_F(Store, ContourElementsStayAndTheContourHeadBecomesAFiller) {
  TDogKont k{};
  k.Head.Code = kDogKont;
  k.Count = 2;
  const TDogAddress head = Append(k);
  TDogContourElement e{};
  e.Code = kDogContourLine;
  const TDogAddress first = Append(e);
  e.Code = kDogContourLast;
  Append(e);
  ASSERT_TRUE(DogSetPointer(first.Page, first.Offset));
  DogDeleteRecord(false);
  EXPECT_EQ(DogCode(), kDogContourLine);
  ASSERT_TRUE(DogSetPointer(head.Page, head.Offset));
  DogDeleteRecord(false);
  EXPECT_EQ(DogCode(), kDogFiller);
  EXPECT_EQ(LoadUnaligned<uint16_t>(DogRecordPtr() + 1), 13);
}

TEST_F(Store, DeleteRangeTakesBothEnds) {
  std::vector<TDogAddress> at;
  for (int i = 0; i < 5; ++i) at.push_back(Append(Line(i, 0, i, 1)));
  DogDeleteRecordsInRange(false, at[1].Page, at[1].Offset, at[3].Page, at[3].Offset);
  const int expected[] = {kDogCut, kDogFiller, kDogFiller, kDogFiller, kDogCut};
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(DogSetPointer(at[i].Page, at[i].Offset));
    EXPECT_EQ(DogCode(), expected[i]) << i;
  }
  DogDeleteRecordsInRange(false, -1, 0, at[4].Page, at[4].Offset);
  ASSERT_TRUE(DogSetPointer(at[4].Page, at[4].Offset));
  EXPECT_EQ(DogCode(), kDogCut) << "a negative address deletes nothing";
}

// Damage a walk meets: each ends the segment where it stands, and the page then holds 23.
struct Damage {
  const char* name;
  void (*apply)(uint8_t* record);
};

TEST_F(Store, DamagedRecordsEndTheWalkWithoutLeavingThePage) {
  // A record with its own length needs at least 3 bytes, the code and the two-byte length; 2 is
  // below that, and 60000 runs over the 4096-byte page. The link to page 0 would send the walk
  // round the chain again.
  const Damage cases[] = {
      {"unknown code", [](uint8_t* r) { r[0] = 77; }},
      {"code 0", [](uint8_t* r) { r[0] = 0; }},
      {"code 12 has no size", [](uint8_t* r) { r[0] = 12; }},
      {"own length below 3", [](uint8_t* r) { r[0] = kDogFiller; StoreUnaligned<uint16_t>(r + 1, 2); }},
      {"own length past the page", [](uint8_t* r) { r[0] = kDogFiller; StoreUnaligned<uint16_t>(r + 1, 60000); }},
      {"continuation to a missing page", [](uint8_t* r) { r[0] = kDogContinue; StoreUnaligned<uint16_t>(r + 3, 999); }},
      {"continuation back to page 0", [](uint8_t* r) { r[0] = kDogContinue; StoreUnaligned<uint16_t>(r + 3, 0); }},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    // A walk over a damaged record puts an end marker into the file, so the next case has to start
    // from a new base.
    DogCreateNewBase(1, file_);
    Append(Line(0, 0, 1, 1));
    const TDogAddress b = Append(Line(2, 2, 3, 3));
    Append(Line(4, 4, 5, 5));
    ASSERT_TRUE(DogSetPointer(b.Page, b.Offset));
    d.apply(DogRecordPtr());
    // The bytes were changed directly in the page buffer, so the page is marked as changed by hand
    // before it is written; the store has no other way to know of the damage.
    Dog.Dirty = 1;
    DogWritePage();
    EXPECT_EQ(ElementCodes(), Expected(1));
    ASSERT_TRUE(DogSetPointer(b.Page, b.Offset));
    EXPECT_EQ(DogCode(), kDogEnd);
    Reopen();
    EXPECT_EQ(ElementCodes(), Expected(1)) << "the end marker was written to the file";
  }
}

TEST_F(Store, RecordRunningPastThePageEndIsNoRecord) {
  // A line near the page end whose 35 bytes would leave the page.
  ASSERT_TRUE(DogSetPointer(0, kDogPageSize - 20));
  // Offset 4076 lies inside the record of layer 38, which DogSetPointer accepts, as it does not
  // ask for a record start. 35 bytes from there would end at 4111, past 4096, and so the length
  // comes out negative.
  DogRecordPtr()[0] = kDogCut;
  EXPECT_LT(DogRecordLength(Dog.Offset), 0);
  EXPECT_EQ(DogStep(), kDogEnd);
  EXPECT_EQ(Dog.Offset, kDogPageSize - 20);
  // The exports do nothing with it.
  ASSERT_TRUE(DogSetPointer(0, kDogPageSize - 20));
  DogRecordPtr()[0] = kDogFiller;
  StoreUnaligned<uint16_t>(DogRecordPtr() + 1, 30);
  EXPECT_LT(DogRecordLength(Dog.Offset), 0);
  DogDeleteRecord(false);
  EXPECT_EQ(DogCode(), kDogFiller);
}

TEST_F(Store, AddressesOutsideTheBaseMoveNothing) {
  const TDogAddress a = Append(Line(0, 0, 1, 1));
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  EXPECT_FALSE(DogSetPointer(-1, 0));
  EXPECT_FALSE(DogSetPointer(0, kDogPageSize));
  EXPECT_FALSE(DogSetPointer(0, -1));
  // Pages count from 0, so the page count itself is the first number out of range.
  EXPECT_FALSE(DogSetPointer(DogPageCount(), 0));
  EXPECT_EQ(Dog.CurrentPage, a.Page);
  EXPECT_EQ(Dog.Offset, a.Offset);
}

// The refusals have different grounds: an end marker is no record to append, a line takes 35 bytes
// and not 20, and the filler's length field says 2 where 3 bytes are handed over. The segment
// stays empty throughout.
TEST_F(Store, AppendRefusesBytesThatAreNoRecord) {
  TDogAddress at{};
  const uint8_t end[1] = {kDogEnd};
  EXPECT_FALSE(DogAppendBytes(end, 1, at));
  TDogCut shortLine = Line(0, 0, 1, 1);
  EXPECT_FALSE(DogAppendBytes(reinterpret_cast<const uint8_t*>(&shortLine), 20, at)) << "length not the code's";
  uint8_t filler[3] = {kDogFiller, 2, 0};
  EXPECT_FALSE(DogAppendBytes(filler, 3, at)) << "own length disagrees";
  EXPECT_EQ(ElementCodes(), Expected(0));
}

TEST_F(Store, PositionCacheFindsNewestFirstAndWalksWhenNotCached) {
  const TDogAddress a = Append(Line(0, 0, 1, 1, 5));
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  DogCacheAdd(kDogCut, 5);
  TDogRefEntry e{kDogCut, 5, -1, -1};
  ASSERT_TRUE(DogCacheFind(e));
  EXPECT_EQ(+e.Page, a.Page);
  EXPECT_EQ(+e.Offset, a.Offset);
  // Number 6 was never cached: the walk of the segment finds it.
  const TDogAddress b = Append(Line(0, 0, 1, 1, 6));
  DogSegmEnd();
  TDogRefEntry f{kDogCut, 6, -1, -1};
  ASSERT_TRUE(DogCacheFind(f));
  EXPECT_EQ(+f.Page, b.Page);
  EXPECT_EQ(+f.Offset, b.Offset);
  // Code and number form the key together: 5 is known for a line but not for a circle, and the
  // search that fails sets error 3.
  TDogRefEntry g{kDogCrk, 5, -1, -1};
  ErrorByte = 0;
  EXPECT_FALSE(DogCacheFind(g));
  EXPECT_EQ(ErrorByte, 3);
  ErrorByte = 0;
}

TEST_F(Store, EmptyBaseAndCloseErasesOnlyAnEmptyOnePage) {
  EXPECT_TRUE(DogBaseIsEmpty());
  const TDogAddress a = Append(Line(0, 0, 1, 1));
  EXPECT_FALSE(DogBaseIsEmpty());
  EXPECT_EQ(Dog.CurrentPage, a.Page) << "the position is restored";
  DogCloseBase(1);
  EXPECT_TRUE(DogBaseIsEmpty()) << "a closed base is empty";
  EXPECT_TRUE(std::filesystem::exists(file_));
  // A one-page base with nothing behind its root header is erased at its close.
  TDogSegmentHeader root{};
  root.Code = kDogSegment;
  std::string page(kDogPageSize, '\0');
  std::memcpy(page.data(), &root, sizeof root);
  page[sizeof root] = kDogEnd;
  WriteFileBytes(file_, page);
  DogOpenBase(1, file_);
  ASSERT_TRUE(Dog.Base[1].Open);
  DogCloseBase(1);
  EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(Store, ExistingFileWithoutRootHeaderIsRefused) {
  DogCloseBase(1);
  WriteFileBytes(file_, std::string(kDogPageSize, '\x0E'));
  ErrorByte = 0;
  DogOpenBase(1, file_);
  EXPECT_EQ(ErrorByte, 107);
  EXPECT_FALSE(Dog.Base[1].Open);
  EXPECT_EQ(DogStep(), kDogEnd);
  ErrorByte = 0;
}

TEST_F(Store, LayersAreSavedByNumberAndVisibilityFollowsThem) {
  TDogLayerRecord l = Dog.Base[1].Layers[7];
  l.InUse = 1;
  l.Name = "seven";
  EXPECT_TRUE(DogSaveLayer(l));
  EXPECT_TRUE(DogLayerUsable(7));
  TDogLayerRecord table[255];
  // The local array starts with layer 1, so its index 6 is layer 7, while Base[1].Layers is
  // indexed by the number itself.
  std::memcpy(table, &Dog.Base[1].Layers[1], sizeof table);
  table[6].Frozen = 1;
  EXPECT_TRUE(DogSaveLayers(table));
  EXPECT_FALSE(DogLayerUsable(7));
  Reopen();
  EXPECT_EQ(Dog.Base[1].Layers[7].Name.Str(), "seven");
  EXPECT_EQ(+Dog.Base[1].Layers[7].Frozen, 1);
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(0, h));
  // Freezing clears the layer's bit in the root header; layer 8 keeps its bit although it is not
  // in use.
  EXPECT_FALSE(DogSetHas(h.Visible, 7));
  EXPECT_TRUE(DogSetHas(h.Visible, 8));
}

TEST_F(Store, TruncatingAnInsertionCutsThePagesItBegan) {
  DogSegmEnd();
  Dog.InsertModel = 1;
  // With -1 no page is remembered yet. Page 7 is the first one the insertion begins, and it stays
  // remembered while the lines run on to page 8, so the cut takes both and leaves pages 0 to 6.
  Dog.RememberedPage = -1;
  while (Dog.CurrentPage < 8) Append(Line(0, 0, 1, 1));
  EXPECT_EQ(Dog.RememberedPage, 7);
  DogTruncateAtRemembered();
  EXPECT_EQ(Dog.Base[1].File->Count(), 7);
}

using StoreDeath = DogTest;

TEST_F(StoreDeath, UnreadablePageEndsTheProcessWithCode2) {
  // A base of more pages than its opening reads, and then the file loses its tail.
  while (Dog.CurrentPage < 20) Append(Line(0, 0, 1, 1));
  Reopen();
  std::filesystem::resize_file(file_, kDogPageSize);
  EXPECT_EXIT(DogReadPage(12), ::testing::ExitedWithCode(2), "");
}

TEST_F(StoreDeath, PageThatCannotBeWrittenHaltsForTheFullDisk) {
  auto appendPastTheLimit = [] {
    // SIGXFSZ would kill the process on a write over the limit; ignored, it lets the write fail
    // with an error the store can see. The signal setting and the limit live in the child process
    // that EXPECT_EXIT starts, so other tests are not affected.
    std::signal(SIGXFSZ, SIG_IGN);
    // Seven pages are what the new base already takes, so page 7 is the first that cannot be
    // written. A thousand lines are 35000 bytes, more than enough to need it.
    const rlimit limit{7 * kDogPageSize, 7 * kDogPageSize};
    setrlimit(RLIMIT_FSIZE, &limit);
    for (int i = 0; i < 1000; ++i) Append(Line(0, 0, 1, 1));
  };
  EXPECT_EXIT(appendPastTheLimit(), ::testing::ExitedWithCode(2), "");
}

TEST_F(StoreDeath, TheLastPageRefusesMoreRecordsWithTheBaseFullError) {
  // A base whose file already holds 32768 pages (sparse) and whose root page is full.
  DogCloseBase(1);
  std::string page(kDogPageSize, '\0');
  TDogSegmentHeader root{};
  root.Code = kDogSegment;
  std::memcpy(page.data(), &root, sizeof root);
  page[sizeof root] = static_cast<char>(kDogFiller);
  // 314 + 3772 = 4086, which leaves 10 bytes from the end marker on: room for a continuation of 5,
  // but not for a line of 35.
  const uint16_t fill = kDogPageSize - sizeof root - 10;
  std::memcpy(page.data() + sizeof root + 1, &fill, 2);
  page[sizeof root + fill] = kDogEnd;
  WriteFileBytes(file_, page);
  // 32768 * 4096 = 134217728 bytes; the pages behind the first are a hole that reads as zeros.
  const auto size = static_cast<uintmax_t>(kDogMaxPage + 1) * kDogPageSize;
  std::filesystem::resize_file(file_, size);
  DogOpenBase(1, file_);
  ASSERT_TRUE(Dog.Base[1].Open);
  DogReadPage(0);
  ErrorByte = 0;
  const TDogCut line = Line(0, 0, 1, 1);
  TDogAddress at{-1, -1};
  EXPECT_FALSE(DogAppendBytes(reinterpret_cast<const uint8_t*>(&line), sizeof line, at)) << "no page 32768";
  EXPECT_EQ(ErrorByte, err::vez::BaseIoError);
  ErrorByte = 0;
  int32_t segment = -1;
  EXPECT_EQ(DogMakeSegm(0, segment, "MORE"), 2) << "a segment needs a page too";
  EXPECT_EQ(ErrorByte, err::vez::BaseIoError);
  ErrorByte = 0;
  // The base stays whole and opens again as it was.
  EXPECT_EQ(Dog.CurrentPage, 0);
  DogCloseBase(1);
  EXPECT_EQ(std::filesystem::file_size(file_), size);
  DogOpenBase(1, file_);
  ASSERT_TRUE(Dog.Base[1].Open);
  EXPECT_EQ(ErrorByte, 0);
  std::ifstream in(file_, std::ios::binary);
  std::string first(kDogPageSize, '\0');
  in.read(first.data(), kDogPageSize);  // the first page only: the file holds 128 MB
  // The refused calls left no continuation behind: the root page equals the one set up above, byte
  // for byte.
  EXPECT_EQ(first, page);
}

}  // namespace
}  // namespace kv::test
