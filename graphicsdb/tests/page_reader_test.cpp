// TDogPageReader over its own base files.
#include <gtest/gtest.h>

#include <filesystem>

#include "graphicsdb/store/dog_page_reader.h"
#include "graphicsdb/tests/dog_fixture.h"

namespace kv::test {
namespace {

// Each test opens a fresh base in its own temporary folder, damages or extends page bytes through
// the cursor, and checks where stepping, appending and page reads leave it. A base made from
// nothing has its header at 0, the font table at 314 and the end marker at 314 + 163 = 477, and
// the tests address these places directly. Records are laid by hand: the append reserves the
// bytes, then the test stores the length or page number inside them.
class PageReader : public ::testing::Test {
 protected:
  std::string Name(const char* file) { return (dir_ / file).string(); }
  TempDir dir_;
  // Declared after dir_, so it is destroyed first, while the folder still exists.
  TDogPageReader r_;
};

TEST_F(PageReader, EmptyFileBecomesANewBaseOfOnePage) {
  const std::string file = Name("b.dog");
  WriteFileBytes(file, "");
  r_.Open(file, kDogPageSize);
  r_.Close();
  const std::string b = ReadFileBytes(file);
  ASSERT_EQ(b.size(), static_cast<size_t>(kDogPageSize));
  EXPECT_EQ(b[0], kDogSegment);
  EXPECT_EQ(b.substr(7, 7), "1.9w   ");
  EXPECT_EQ(b[314], kDogFontTable);
  EXPECT_EQ(b[314 + 163], kDogEnd);
  // Where char is signed the raw byte would compare as -2, not 0xFE, so it is cast first.
  EXPECT_EQ(static_cast<uint8_t>(b[114]), 0xFE);
}

TEST_F(PageReader, ReadingTheCurrentPageOnlyMovesTheCursorHome) {
  r_.Open(Name("b.dog"), kDogPageSize);
  r_.Cursor = 100;
  r_.PageStart()[200] = 0x77;  // unwritten: a reread would lose it
  r_.ReadPage(0);
  EXPECT_EQ(r_.Cursor, 0);
  EXPECT_EQ(r_.PageStart()[200], 0x77);
}

TEST_F(PageReader, StepPassesAFillerWithTheContourElementsAndListBehindIt) {
  r_.Open(Name("b.dog"), kDogPageSize);
  r_.SkipToSegmentEnd();
  auto add = [&](uint8_t code, uint16_t size) { r_.AppendRecord(code, size); };
  add(kDogFiller, 13);
  // Stepping over a filler or a list relies on the length word at byte 1, so it must equal the
  // size just appended.
  StoreUnaligned<uint16_t>(r_.Record() + 1, 13);
  add(kDogContourLine, 37);
  add(kDogContourLast, 37);
  add(kDogRefList, 10);
  StoreUnaligned<uint16_t>(r_.Record() + 1, 10);
  add(kDogCut, 35);
  r_.WriteEndMarker();
  r_.SetPosition(0, 314);
  EXPECT_EQ(r_.Code(), kDogFontTable);
  // One step passes 13 + 37 + 37 + 10 = 97 bytes, from 477 to the cut at 574.
  EXPECT_EQ(r_.StepRecord(), kDogCut);
  EXPECT_EQ(r_.StepRecord(), kDogEnd);
  // A step at the end marker stays there, so loops may call it again.
  EXPECT_EQ(r_.StepRecord(), kDogEnd);
}

TEST_F(PageReader, AppendThatDoesNotFitChainsToThePageCount) {
  r_.Open(Name("b.dog"), kDogPageSize);
  r_.SkipToSegmentEnd();
  int32_t lastLine = -1;
  for (;;) {
    r_.AppendRecordOfCode(kDogCut);
    if (r_.CurrentPage != 0) break;
    // Stays at the last cut on page 0, since the append that changes page leaves the loop first.
    lastLine = r_.Cursor;
  }
  EXPECT_EQ(r_.CurrentPage, 1) << "the file had one page";
  EXPECT_EQ(r_.Cursor, 0);
  r_.WriteEndMarker();
  r_.ReadPage(0);
  const int32_t cont = lastLine + 35;
  // After one more 35-byte cut fewer than 5 bytes would remain, too few for a continuation, whose
  // page number fills bytes 3 and 4.
  EXPECT_LT(kDogPageSize - cont - 35, 5);
  EXPECT_EQ(r_.PageStart()[cont], kDogContinue);
  EXPECT_EQ(LoadUnaligned<uint16_t>(r_.PageStart() + cont + 3), 1);
}

TEST_F(PageReader, DamagedContinuationsEndTheSegment) {
  r_.Open(Name("b.dog"), kDogPageSize);
  r_.SetPosition(0, 314 + 163);
  // Overwrites the end marker at 477, so the step from the font table meets the continuation next.
  r_.Record()[0] = kDogContinue;
  StoreUnaligned<uint16_t>(r_.Record() + 3, 5);  // no page 5
  r_.SetPosition(0, 314);
  EXPECT_EQ(r_.StepRecord(), kDogEnd);
  r_.SetPosition(0, 314 + 163);
  r_.Record()[0] = kDogContinue;
  StoreUnaligned<uint16_t>(r_.Record() + 3, 0);  // back to itself
  r_.SetPosition(0, 314);
  EXPECT_EQ(r_.StepRecord(), kDogEnd);
  // The filler's length word would take bytes 1 and 2, and byte 2 already lies past the page.
  r_.SetPosition(0, kDogPageSize - 2);
  r_.Record()[0] = kDogFiller;
  EXPECT_EQ(r_.RecordSize(), -1) << "a length that would leave the page";
  EXPECT_FALSE(r_.SetPosition(0, kDogPageSize));
}

TEST_F(PageReader, HatchIsLostWithoutItsListOrWithAGoneBoundary) {
  r_.Open(Name("b.dog"), kDogPageSize);
  r_.SkipToSegmentEnd();
  r_.AppendRecordOfCode(kDogCut);
  const int32_t line = r_.Cursor;
  r_.AppendRecordOfCode(kDogStroke);
  const int32_t lonely = r_.Cursor;
  r_.AppendRecordOfCode(kDogCut);
  r_.AppendRecordOfCode(kDogStroke);
  const int32_t stroke = r_.Cursor;
  r_.AppendRecord(kDogRefList, 17);
  // A 10-byte head and one 7-byte entry make 17: the entry holds the code at 10, the page at 13
  // and the offset at 15.
  StoreUnaligned<uint16_t>(r_.Record() + 1, 17);
  StoreUnaligned<int16_t>(r_.Record() + 6, 1);
  r_.Record()[10] = kDogCut;
  StoreUnaligned<int16_t>(r_.Record() + 13, 0);
  StoreUnaligned<int16_t>(r_.Record() + 15, static_cast<int16_t>(line));
  const int32_t list = r_.Cursor;
  r_.WriteEndMarker();

  r_.SetPosition(0, lonely);
  EXPECT_TRUE(r_.HatchLost()) << "followed by another element";
  EXPECT_EQ(r_.Cursor, lonely);
  r_.SetPosition(0, stroke);
  EXPECT_FALSE(r_.HatchLost());
  EXPECT_EQ(r_.Cursor, stroke);
  r_.SetPosition(0, line);
  r_.Record()[0] = kDogFiller;
  // The filler keeps the cut's 35 bytes, so the records behind it are still reached.
  StoreUnaligned<uint16_t>(r_.Record() + 1, 35);
  r_.SetPosition(0, stroke);
  EXPECT_TRUE(r_.HatchLost()) << "its boundary was deleted";
  r_.SetPosition(0, list);
  StoreUnaligned<int16_t>(r_.Record() + 13, 9);
  r_.SetPosition(0, stroke);
  EXPECT_TRUE(r_.HatchLost()) << "a page the file does not hold";
}

}  // namespace
}  // namespace kv::test
