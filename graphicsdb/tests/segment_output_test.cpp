// Walks that redraw the current segment, and the text codec of program text.
#include <gtest/gtest.h>

#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/tests/draw_fixture.h"
#include "platform/codepage.h"

namespace kv::test {
namespace {

using SegmentOutput = DrawTest;

TEST_F(SegmentOutput, FitSetsTheWindowAroundTheLinesAndKeepsTheShell) {
  view->SetSize(441, 221);
  view->Loaded();
  const TDogAddress a = Append(Line(0, 0, 100, 50));
  Dog.Shell[0] = Real48Encode(-7);
  DogShowFromAdr(a.Page, a.Offset, true, false);
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_NEAR(x1, -5, 1e-9);
  EXPECT_NEAR(x2, 105, 1e-9);
  EXPECT_NEAR(y1, -2.5, 1e-9);
  EXPECT_NEAR(y2, 52.5, 1e-9);
  EXPECT_EQ(Shell(0), -7) << "the shell is as it was";
  EXPECT_EQ(DogWalk.LoopFlag, 0);
}

TEST_F(SegmentOutput, HiddenLayersDrawNothingAndLeaveTheClearFlag) {
  const TDogAddress a = Append(Line(-50, 0, 50, 0));
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(0, h));
  std::memset(h.Visible, 0, sizeof h.Visible);
  ASSERT_TRUE(DogPutSegmHeader(0, h));
  DogWalk.ClearFlag = 1;
  const std::string before = Pixels();
  DogShowFromAdr(a.Page, a.Offset, false, false);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(DogWalk.ClearFlag, 1);
  DogSetPut(h.Visible, 1, true);
  ASSERT_TRUE(DogPutSegmHeader(0, h));
  DogShowFromAdr(a.Page, a.Offset, false, false);
  EXPECT_NE(Pixels(), before);
  EXPECT_EQ(DogWalk.ClearFlag, 0);
}

TEST_F(SegmentOutput, RangeTakesItsEndRecordAndTillAddressDoesNot) {
  LogExports();
  std::vector<TDogAddress> at;
  for (int i = 0; i < 4; ++i) at.push_back(Append(Line(i, 0, i, 1)));
  int32_t code = 0;
  TDogInfoArea info;
  DogShowRange(at[1].Page, at[1].Offset, at[2].Page, at[2].Offset, 7, 0, code, &info);
  EXPECT_EQ(code, kDogCut);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 1 0 1 1", "line 2 0 2 1"}));
  log.items.clear();
  DogShowTillAdr(at[2].Page, at[2].Offset, false);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 0 0 1", "line 1 0 1 1"}));
  log.items.clear();
  code = 0;
  DogShowRange(-1, -1, -1, 0, 7, 0, code, &info);
  EXPECT_TRUE(log.items.empty());
  DogShowRange(at[3].Page, at[3].Offset, -1, 0, 7, 0, code, &info);
  EXPECT_EQ(code, kDogCut);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 3 0 3 1"}));
}

TEST_F(SegmentOutput, BaseOutLeavesBitmapsToTheirOwnPassOutsideTheEditor) {
  static int bitmaps;
  bitmaps = 0;
  auto saved = DogDrawBitmapRecord;
  DogDrawBitmapRecord = [](const uint8_t*, uint8_t, int32_t, TDogInfoArea*) { ++bitmaps; };
  TDogBitmap b{};
  b.Head.Code = kDogBitmap;
  b.Head.Layer = 1;
  Append(b);
  Append(Line(0, 0, 1, 1));
  DogReadPage(0);
  DogLoadVisibleLayers();
  DogBaseOut();
  EXPECT_EQ(bitmaps, 0);
  DogReadPage(0);
  DogBaseBmpOut();
  EXPECT_EQ(bitmaps, 1);
  DogReadPage(0);
  EXPECT_EQ(DogCalcBaseOut(), 2);
  DogDrawBitmapRecord = saved;
}

TEST_F(SegmentOutput, PendingHatchesAreFoundAndMarkedByAddress) {
  DogWalk.PendingHatches.clear();
  const TDogAddress a = Append(Line(0, 0, 1, 1));
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  DogPendingHatchAdd();
  EXPECT_TRUE(DogPendingHatchFind(a.Page, a.Offset));
  EXPECT_FALSE(DogPendingHatchFind(a.Page, a.Offset + 1));
  EXPECT_TRUE(DogPendingHatchMarkDrawn(a.Page, a.Offset));
  EXPECT_EQ(DogWalk.PendingHatches[0].Drawn, 1);
  EXPECT_FALSE(DogDrawPendingHatches()) << "nothing left undrawn";
}

TEST(TextCodec, StoredTextsRoundTripAndStayLiterals) {
  const std::string stored = std::string("a\"b%41\r\n") + '\xB3' + '\x80' + '|';
  const std::string program = DogTextDecode(stored);
  EXPECT_EQ(program, "a%22b%2541%0D%0A%B3" + platform::FromUtf8("А") + "%7C");
  EXPECT_EQ(program.find('"'), std::string::npos);
  EXPECT_EQ(DogTextEncode(program), stored);
  // Typed program text: "%" and two hexadecimal digits is a byte, others go to 866.
  EXPECT_EQ(DogTextEncode("%41" + platform::FromUtf8("Б") + "%4"), "A\x81%4");
  EXPECT_EQ(DogTextEncode("%zz"), "%zz");
  for (int c = 0; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(DogTextEncode(DogTextDecode(one)), one) << c;
  }
}

TEST(TextCodec, NamesBecomeStringExpressions) {
  EXPECT_EQ(DogProgramLiteral("plan.bmp"), "\"plan.bmp\"");
  EXPECT_EQ(DogProgramLiteral("a\"b"), "\"a\" + CHR(34) + \"b\"");
  EXPECT_EQ(DogProgramLiteral("\n"), "CHR(10)");
  EXPECT_EQ(DogProgramLiteral(""), "\"\"");
}

}  // namespace
}  // namespace kv::test
