// FROM, ORIGIN, SAFPOS, GOHOME, the sphere table and the machine words: their records and the
// state they leave.
#include <gtest/gtest.h>

#include "errors/tps.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_state.h"

namespace kv {
namespace {

using test::ClRecords;
using test::Num;
using test::TpsRun;
using test::Word;
using Record = std::vector<double>;

constexpr int kPositionsFrom = tps::kCodeFrom, kPositionsGoto = tps::kCodeGoTo, kGoHome = tps::kCodeGoHome, kPositionsOrigin = tps::kCodeOrigin, kSafPos = tps::kCodeSafPos, kPositionsSphere = tps::kCodeSphere, kHead = tps::kCodeHead,
              kPositionsCoolnt = tps::kCodeCoolnt, kRotabl = tps::kCodeRotabl, kPositionsStop = tps::kCodeStop, kOpStop = tps::kCodeOpStop, kOpSkip = tps::kCodeOpSkip, kDelay = tps::kCodeDelay;

// A motion still pending is not in the file yet, so this suits statements that write their record
// at once. On a new run it returns the part name record.
Record Last(TpsRun& run) { return ClRecords(run.ClWords()).back(); }

// GOHOME first writes the pending GOTO point as records[2], then the rapid feed and its own
// record. It goes back to the FROM point, whose omitted z counts as 0.
TEST(TpsPositions, FromThenGoHomeReturnsWithoutPoints) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kPositionsFrom, {Num(10), Num(20)}), 0);
  ASSERT_EQ(run.Statement(kPositionsGoto, {Num(30), Num(40), Num(5)}), 0);
  ASSERT_EQ(run.Statement(kGoHome), 0);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records[1], (Record{5, 5003, 10, 20, 0}));
  EXPECT_EQ(records[3], (Record{4, 2005, 800, 4})) << "home at the rapid threshold";
  EXPECT_EQ(records[4], (Record{2, 17}));
  EXPECT_EQ(Tps().Current.X.Get(), 10);
  EXPECT_EQ(Tps().Current.Y.Get(), 20);
  EXPECT_EQ(Tps().Current.Z.Get(), 0);
  EXPECT_EQ(run.Statement(kGoHome, {Num(5)}), err::tps::BadOperand);
  ASSERT_EQ(run.Statement(kGoHome, {Word(tps::kWordFr, -120)}), 0);
  // Index 5 directly follows the first five records, so the refused GOHOME before it wrote
  // nothing. The feed is written without its sign: -120 becomes 120.
  EXPECT_EQ(ClRecords(run.ClWords())[5], (Record{5, 1009, 120, 0, 315}));
}

// Plain numbers fill x, y and z in order, while words name their axis, and a negative word code
// negates the value: -Y 2 gives y = -2. A point whose z is 1e37 leaves z undefined, and a plain
// number before or after it fills the gap, so both orders give (4, 5, 6). A number after an axis
// word, an axis given twice and coordinates beside a complete point are refused.
TEST(TpsPositions, ThePointGrammarTakesItsNineteenKindCodes) {
  struct Case {
    std::vector<TOperandCell> operands;
    int error;
    Record point;
  } cases[] = {
      {{Num(1), Num(2), Num(3)}, 0, {1, 2, 3}},
      {{Word(tps::kZ, 3), Word(tps::kX, 1)}, 0, {1, 0, 3}},
      {{Word(-tps::kY, 2)}, 0, {0, -2, 0}},
      {{Word(tps::kPoint), Num(4), Num(5), Num(1e37), Num(6)}, 0, {4, 5, 6}},
      {{Num(6), Word(tps::kPoint), Num(4), Num(5), Num(1e37)}, 0, {4, 5, 6}},
      {{Word(tps::kX, 1), Num(2)}, err::tps::BadOperand, {}},
      {{Word(tps::kX, 1), Word(tps::kX, 2)}, err::tps::BadOperand, {}},
      {{Num(1), Num(2), Word(tps::kPoint), Num(4), Num(5), Num(0)}, err::tps::BadOperand, {}},
      {{Word(tps::kR, 1)}, err::tps::BadOperand, {}},
  };
  for (const Case& c : cases) {
    // Each case needs its own run: an axis left out is expected to be 0, and a refused case is
    // recognised by the part name being the only record.
    TpsRun run;
    ASSERT_EQ(run.StatementCells(kPositionsFrom, c.operands), c.error) << c.operands.size();
    if (c.error == 0) EXPECT_EQ(Last(run), (Record{5, 5003, c.point[0], c.point[1], c.point[2]}));
    else EXPECT_EQ(ClRecords(run.ClWords()).size(), 1u) << "a refused FROM writes nothing";
  }
}

// Each ORIGIN shifts the current point by its offsets, so x goes 0, 10, 10 and y goes 0, 0, 5. The
// stored offsets are replaced, not summed.
TEST(TpsPositions, OriginsAddUpOnTheCurrentPoint) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kPositionsOrigin, {Num(10), Num(0), Num(0)}), 0);
  ASSERT_EQ(run.Statement(kPositionsOrigin, {Num(0), Num(5), Num(0)}), 0);
  EXPECT_EQ(Tps().Current.X.Get(), 10);
  EXPECT_EQ(Tps().Current.Y.Get(), 5);
  EXPECT_EQ(Tps().Origin.X.Get(), 0) << "the stored offsets are the second's";
}

// SAFPOS is given only z here; x and y come out as the FROM point's 10 and 20. The last word of
// the record is the number given with N, or 0 without it.
TEST(TpsPositions, SafposFillsFromHomeAndKeepsWhatItWasGiven) {
  TpsRun safe;
  ASSERT_EQ(safe.Statement(kPositionsFrom, {Num(10), Num(20), Num(0)}), 0);
  ASSERT_EQ(safe.Statement(kSafPos, {Word(tps::kZ, 50)}), 0);
  EXPECT_EQ(Last(safe), (Record{6, 1094, 10, 20, 50, 0}));
  ASSERT_EQ(safe.Statement(kSafPos, {Word(tps::kZ, 60), Word(tps::kN, 2)}), 0);
  EXPECT_EQ(Last(safe), (Record{6, 1094, 10, 20, 60, 2}));
  EXPECT_EQ(Tps().SafePosNumber, 2);
  EXPECT_EQ(Tps().SafePosWithoutN, 0);
}

// Sphere numbers run from 1 to 10 and sphere n is kept in Spheres[n - 1]. The range is checked
// before the rest of the list, so a lone 0 already gives the range error.
TEST(TpsPositions, SphereEntries) {
  TpsRun run;
  EXPECT_EQ(run.Statement(kPositionsSphere, {Num(11), Num(0), Num(1), Num(2), Num(3)}), err::tps::SphereNumberRange);
  EXPECT_EQ(run.Statement(kPositionsSphere, {Num(0)}), err::tps::SphereNumberRange);
  ASSERT_EQ(run.Statement(kPositionsSphere, {Num(2), Num(0), Num(1), Num(2), Num(3), Word(tps::kR, 4)}), 0);
  const TTpsSphere& two = Tps().Spheres[1];
  EXPECT_EQ(two.Defined, 1);
  EXPECT_EQ(two.Centre.Z.Get(), 3);
  EXPECT_EQ(two.Radius.Get(), 4);
  // A rejected list keeps what was read.
  EXPECT_EQ(run.Statement(kPositionsSphere, {Num(3), Num(0), Word(tps::kX, 7), Word(tps::kA, 1)}), err::tps::BadOperand);
  // Sphere 3 counts as defined although its statement failed at the A word. Its x was stored
  // before that, and y still holds the undefined mark, so Defined does not promise a complete
  // centre.
  EXPECT_EQ(Tps().Spheres[2].Defined, 1);
  EXPECT_EQ(Tps().Spheres[2].Centre.X.Get(), 7);
  EXPECT_TRUE(TpsIsUndefined(Tps().Spheres[2].Centre.Y.Get()));
  EXPECT_EQ(ClRecords(run.ClWords()).size(), 1u) << "no records";
}

// HEAD writes 83 for both heads, which is also its answer to no operand or to two numbers. COOLNT
// and OPSKIP write 71, or 72 with OFF. In ROTABL a positive angle or CCLW gives 59, otherwise 60
// stands, and the last word follows the plane: 33 when none is named, 37 for XZ, 41 for YZ. A and
// INCR both carry the angle, so giving both is an error. DELAY drops the sign of its time.
TEST(TpsMachineWords, RecordsOfTheirOperands) {
  struct Case {
    int code;
    std::vector<TOperandCell> operands;
    int error;
    Record record;
  } cases[] = {
      {kHead, {}, 0, {3, 1002, 83}},
      {kHead, {Num(2)}, 0, {3, 1002, 2}},
      {kHead, {Num(2), Num(3)}, 0, {3, 1002, 83}},
      {kHead, {Word(tps::kWordBoth)}, 0, {3, 1002, 83}},
      {kHead, {Word(tps::kX, 1)}, err::tps::BadOperand, {}},
      {kPositionsCoolnt, {}, 0, {4, 1030, 71, 0}},
      {kPositionsCoolnt, {Num(3)}, 0, {4, 1030, 71, 3}},
      {kPositionsCoolnt, {Word(tps::kOff)}, 0, {4, 1030, 72, 0}},
      {kRotabl, {Word(-tps::kA, 90)}, 0, {6, 1026, 0, -90, 60, 33}},
      {kRotabl, {Word(tps::kWordIncr, 45)}, 0, {6, 1026, 66, 45, 59, 33}},
      {kRotabl, {Word(tps::kWordXZ)}, 0, {6, 1026, 0, 0, 60, 37}},
      {kRotabl, {Word(tps::kWordYZ), Word(tps::kWordCclw)}, 0, {6, 1026, 0, 0, 59, 41}},
      {kRotabl, {Word(tps::kA, 1), Word(tps::kWordIncr, 2)}, err::tps::AngleTwice, {}},
      {kPositionsStop, {}, 0, {2, 2002}},
      {kPositionsStop, {Num(1)}, err::tps::BadOperand, {}},
      {kOpStop, {}, 0, {2, 2003}},
      {kOpSkip, {}, 0, {3, 1012, 71}},
      {kOpSkip, {Word(tps::kOff)}, 0, {3, 1012, 72}},
      {kOpSkip, {Word(tps::kOff), Word(tps::kOff)}, err::tps::BadOperand, {}},
      {kDelay, {Num(-2.5)}, 0, {3, 1010, 2.5}},
      {kDelay, {Word(tps::kWordRev, 10)}, err::tps::NoSpindleSpeed, {}},
  };
  for (const Case& c : cases) {
    TpsRun run;
    ASSERT_EQ(run.StatementCells(c.code, c.operands), c.error) << c.code << " " << c.operands.size();
    if (c.error == 0) EXPECT_EQ(Last(run), c.record) << c.code;
    else EXPECT_EQ(ClRecords(run.ClWords()).size(), 1u) << c.code;
  }
  TpsRun run;
  Tps().SpindleSpeed = 600;
  ASSERT_EQ(run.Statement(kDelay, {Word(tps::kWordRev, 10)}), 0);
  // Revolutions are turned into time with the spindle speed: 10 * 60 / 600 = 1. Without a speed
  // there is nothing to divide by, hence the error in the last case of the table.
  EXPECT_EQ(Last(run), (Record{3, 1010, 1}));
}

}  // namespace
}  // namespace kv
