// Motion output: output coordinates (mirror, origin, plane order and circle direction), the
// skip rule, incremental points, feeds against the rapid threshold, the machining time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_state.h"
#include "runtime/image/instruction_codes.h"

namespace kv {
namespace {

using test::ClRecords;
using test::Num;
using test::TpsRun;
using test::Word;
using Record = std::vector<double>;


// Two independent reversals multiply: an odd number of mirrored axes flips the sign of the radius,
// and so does plane 1, 2 or 5. The last case has both, so they cancel and the radius stays 5.
TEST(TpsMotion, ArcsAreReversedByOneMirrorAndByPlanesOneTwoAndFive) {
  struct Case {
    int mx, my;
    uint8_t plane;
    double radius;
    // The expected centre shows where the plane puts the constant coordinate 2: third for planes 0
    // and 2, second for 1 and 4, first for 3 and 5.
    double cx, cy, cz;
  } cases[] = {
      {1, 1, 0, 5, 0, 0, 2},  {-1, 1, 0, -5, 0, 0, 2}, {-1, -1, 0, 5, 0, 0, 2}, {1, 1, 1, -5, 0, 2, 0},
      {1, 1, 2, -5, 0, 0, 2}, {1, 1, 3, 5, 2, 0, 0},   {1, 1, 4, 5, 0, 2, 0},   {1, 1, 5, -5, 2, 0, 0},
      {-1, 1, 2, 5, 0, 0, 2},
  };
  for (const Case& c : cases) {
    TpsRun run;
    TTpsState& s = Tps();
    s.MirrorX = c.mx;
    s.MirrorY = c.my;
    s.WorkingPlane = c.plane;
    s.Current.Set(5, 0, 2);
    TpsArcTo(5, 0, 0, 0, 5);
    const auto records = ClRecords(run.ClWords());
    ASSERT_EQ(records.size(), 2u);
    // A record begins with its own length in words, so the 9 checked below counts the code, the
    // centre and the radius too.
    const Record& r = records[1];
    SCOPED_TRACE(testing::Message() << c.mx << " " << c.my << " plane " << int(c.plane));
    EXPECT_EQ(r[0], 9);
    EXPECT_DOUBLE_EQ(r[1], 15000.03);
    EXPECT_EQ(r[5], c.radius);
    EXPECT_EQ((Record{r[2], r[3], r[4]}), (Record{c.cx, c.cy, c.cz}));
  }
}

TEST(TpsMotion, OriginIsSubtractedUnlessThePostProcessorHandlesIt) {
  struct Case {
    std::vector<TOperandCell> origin;
    // `word5` is the last word of the ORIGIN record and also tells the cases apart: at 0 the move
    // is written as 15 - 10 = 5, otherwise x stays 15.
    double written, word5;
  } cases[] = {
      {{Num(10), Num(0), Num(0)}, 5, 0},
      {{Num(10), Num(0), Num(0), Word(tps::kN, 3)}, 15, 3},
      {{Num(10), Num(0), Num(0), Word(tps::kWordPpFun)}, 15, 1079},
  };
  for (const Case& c : cases) {
    TpsRun run;
    // ORIGIN's operands, then a move to x = 15.
    ASSERT_EQ(run.StatementCells(tps::kCodeOrigin, c.origin), 0);
    ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(15), Num(0), Num(0)}), 0);
    run.Statement(tps::kCodeStop);
    const auto records = ClRecords(run.ClWords());
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1], (Record{6, 1027, 10, 0, 0, c.word5}));
    EXPECT_EQ(records[2], (Record{5, 5005.03, c.written, 0, 0}));
    EXPECT_EQ(Tps().OriginByPost, c.word5 != 0);
  }
}

// The threshold itself counts as rapid: 799.5 still gives a feed record and an ordinary move,
// while 800 gives record 2005 and a move with code 5005.04.
TEST(TpsMotion, FeedsFromTheRapidThresholdOnAreRapid) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(10), Num(0), Word(tps::kWordFr, 799.5)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(20), Num(0), Word(tps::kWordFr, 800)}), 0);
  run.Statement(tps::kCodeStop);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[1], (Record{5, 1009, 799.5, 0, 315}));
  EXPECT_EQ(records[2], (Record{5, 5005.03, 10, 0, 0}));
  EXPECT_EQ(records[3], (Record{4, 2005, 800, 4}));
  EXPECT_EQ(records[4], (Record{5, 5005.04, 20, 0, 0})) << "the rapid move in the rapid colour";
  // The later rapid feed of 800 must not replace the remembered cutting feed.
  EXPECT_EQ(Tps().LastCuttingFeed.Get(), 799.5);
  // The store's int32 feed is the rounded one, halves to even.
  uint8_t* r = nullptr;
  // Store records are numbered one higher than `records`, so 2 is the feed record checked above as
  // records[1].
  ASSERT_EQ(Tps().Store->GetRecord(2, &r), 1009);
  int32_t feed = 0;
  // Copied bytewise, since the feed lies at a byte offset in the record and a cast pointer could
  // be misaligned.
  std::memcpy(&feed, r + 4, 4);
  EXPECT_EQ(feed, 800);
}

// Operands remain absolute after INCR and only the output becomes a difference: from (1, 1) to (4,
// 5) is written as (3, 4), of length 5. Repeating (4, 5) is therefore no move, which keeps the
// count at five records.
TEST(TpsMotion, IncrementalPointsAndTheSkipRule) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(1), Num(1), Num(0)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeIncr), 0);
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(4), Num(5)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(4), Num(5)}), 0);  // no move: nothing
  run.Statement(tps::kCodeStop);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[3], (Record{5, 5004.03, 3, 4, 0}));
  EXPECT_EQ(Tps().MachiningTime, 5.0 / 30) << "distance 5 at the initial feed 30";
}

// The target equals the starting position, so the skip rule would otherwise drop the move and
// leave two records instead of three.
TEST(TpsMotion, WithTheCycleOptionAStillPointIsEmitted) {
  TpsRun run;
  Tps().OptionCycle = 1;
  ASSERT_EQ(run.Statement(tps::kCodeGoTo, {Num(0), Num(0)}), 0);
  run.Statement(tps::kCodeStop);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1], (Record{5, 5005.03, 0, 0, 0}));
}

}  // namespace
}  // namespace kv
