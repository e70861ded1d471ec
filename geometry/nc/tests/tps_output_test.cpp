// The CL file and the dispatcher's output statements: records as the CL file holds them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "geometry/nc/tcld.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_output.h"
#include "geometry/nc/tps_state.h"
#include "runtime/vm/interpreter_state.h"
#include "errors/tps.h"

namespace kv {
namespace {

using test::ClRecords;
using test::Num;
using test::Str;
using test::TpsRun;
using test::Word;

// A code no statement of the module has.
constexpr int kNoStatement = 13;

// The text begins at the third word, after the word count and the type, so the record must hold at
// least three words. The result still has the closing quote and the zero fill, which is why
// callers compare a prefix.
std::string TextOf(const std::vector<double>& record) {
  std::string bytes(reinterpret_cast<const char*>(&record[2]), (record.size() - 2) * 8);
  return bytes;
}

// The quote needs a byte of its own: 7 characters and the quote fill one 8-byte word, 8 characters
// spill into a second. The count and type words bring that to 3 and 4. Of the 300 characters 254
// are kept, so with the quote there are 255 bytes in 32 words, the last byte zero.
TEST(TpsTextRecords, QuoteEndsTheTextAndZerosFillTheWord) {
  TpsRun run;
  struct Case {
    int code;
    std::string text;
    double type, words;
  } cases[] = {
      {tps::kCodePprint, "", 1044, 3}, {tps::kCodePprint, "1234567", 1044, 3}, {tps::kCodeInsrt, "12345678", 1046, 4},
      {tps::kCodeComment, "note", 1065, 3}, {tps::kCodePprint, std::string(300, 'a'), 1044, 2 + 32},
  };
  for (const Case& c : cases) ASSERT_EQ(run.Statement(c.code, {Str(c.text)}), 0) << c.text;
  const auto records = ClRecords(run.ClWords());
  // A new run already holds the part name as record 0, so the record of case i is at i + 1.
  ASSERT_EQ(records.size(), 1 + std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& r = records[i + 1];
    EXPECT_EQ(r[0], cases[i].words) << i;
    EXPECT_EQ(r[1], cases[i].type) << i;
    const std::string kept = cases[i].text.substr(0, 254) + '"';
    const std::string bytes = TextOf(r);
    EXPECT_EQ(bytes.substr(0, kept.size()), kept) << i;
    EXPECT_EQ(bytes.substr(kept.size()), std::string(bytes.size() - kept.size(), '\0')) << i;
  }
  EXPECT_EQ(run.Statement(tps::kCodePprint, {Num(5)}), err::tps::BadOperand);
  EXPECT_EQ(run.Statement(tps::kCodePprint), err::tps::BadOperand);
  EXPECT_EQ(ClRecords(run.ClWords()).size(), 1 + std::size(cases)) << "a refused text writes nothing";
}

// The folders must go before the cut to 80 characters. In the last path the first folder alone has
// 90, so cutting first would lose the name. Both kinds of slash end a folder.
TEST(TpsTextRecords, StartWritesTheProgramNameAsPartName) {
  EXPECT_EQ(TpsPartName("/home/u/parts/shaft.kav"), "shaft");
  EXPECT_EQ(TpsPartName("C:\\PARTS\\FLANGE.KVX"), "FLANGE");
  EXPECT_EQ(TpsPartName("plain"), "plain");
  const std::string deep = "/" + std::string(90, 'f') + "/" + std::string(85, 'n') + ".kav";
  EXPECT_EQ(TpsPartName(deep), std::string(80, 'n'));
}

TEST(TpsMoveModes, AbsMoveAndIncrWriteRecord66) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeIncr), 0);
  EXPECT_EQ(Tps().Absolute, 0);
  ASSERT_EQ(run.Statement(tps::kCodeAbsMove), 0);
  EXPECT_EQ(Tps().Absolute, 1);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1], (std::vector<double>{3, 66, 71}));
  EXPECT_EQ(records[2], (std::vector<double>{3, 66, 72}));
  uint8_t* r = nullptr;
  // The store counts from 1, so its record 2 is the INCR record, which is records[1] in the file.
  // The data starts after a 4-byte type.
  ASSERT_EQ(Tps().Store->GetRecord(2, &r), 66);
  EXPECT_EQ(r[4], 71);
}

TEST(TpsMotionRecord, EightyThirdPointStartsANewRecord) {
  TpsRun run;
  for (int i = 0; i < 83; ++i) TpsAppendPoint(i, 0, 0, false);
  auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 2u) << "82 points are written when full";
  // Two leading words and 82 points of three coordinates make 248. The x of the last point is at 2
  // + 3 * 81, and it is 81 because the loop counts from 0.
  EXPECT_EQ(records[1][0], 248);
  EXPECT_EQ(records[1][1], 5005 + 3 / 100.0);
  EXPECT_EQ(records[1][2 + 3 * 81], 81);
  // Any statement that is not a motion writes the pending one first.
  ASSERT_EQ(run.Statement(kNoStatement), 0);
  records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2], (std::vector<double>{5, 5005.03, 82, 0, 0}));
  // The store keeps each point as a record of its own, so the split after 82 points does not show
  // here: PARTNO and 83 points.
  EXPECT_EQ(Tps().Store->Count(), 1 + 83);
}

// The colour is the fraction of the type word, in hundredths: 5005 + 4 / 100. The flag given with
// the point changes 5005 to 5004. The flush after each point puts the two in separate records.
TEST(TpsMotionRecord, TypeWordCarriesThePathColour) {
  TpsRun run;
  Tps().PathColour = 4;
  TpsAppendPoint(1, 2, 3, false);
  TpsFlushMotion(3);
  TpsAppendPoint(1, 2, 3, true);
  TpsFlushMotion(3);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_DOUBLE_EQ(records[1][1], 5005.04);
  EXPECT_EQ(static_cast<int>(records[1][1]), 5005);
  // 5005.04 has no exact double, so the difference times 100 can fall just beside 4. Truncating
  // could then give 3; rounding does not.
  EXPECT_EQ(std::lround((records[1][1] - 5005) * 100), 4);
  EXPECT_DOUBLE_EQ(records[2][1], 5004.04);
}

TEST(TpsMotionRecord, MotionStatementKeepsItPendingAndChecksElements) {
  TpsRun run;
  TpsAppendPoint(1, 2, 3, false);
  // GOTO P with an undefined point: error 37, the record stays pending.
  EXPECT_EQ(run.Statement(tps::kCodeGoTo, {Word(tps::kPoint, 1), Num(0), Num(0), Num(1e37)}), err::tps::PointUndefined);
  EXPECT_EQ(run.Statement(tps::kCodeMill, {Word(tps::kCircle, 1), Num(0), Num(0), Num(1e37)}), err::tps::CircleUndefined);
  // Only the part name is in the file: both refused statements count as motions, so neither wrote
  // out the point waiting since the start of the test.
  EXPECT_EQ(ClRecords(run.ClWords()).size(), 1u);
  // TURN is no motion: no element check (its own contour check refuses the empty range), the
  // pending record is written.
  EXPECT_EQ(run.Statement(tps::kCodeTurn, {Word(tps::kContour, 1), Num(0), Num(0), Num(1e37)}), err::tps::NoContour);
  EXPECT_EQ(ClRecords(run.ClWords()).size(), 2u);
}

TEST(TpsFini, AfterFiniRecordsFailWith60AndEndAddsNoSecondFini) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodePprint, {Str("x")}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFini), 0);
  // FINI closes the output for moves and texts alike. The three records checked below show that
  // neither refused statement, nor End, added one.
  EXPECT_EQ(run.Statement(tps::kCodeAbsMove), err::tps::OutputClosed);
  EXPECT_EQ(run.Statement(tps::kCodePprint, {Str("late")}), err::tps::OutputClosed);
  run.End();
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2], (std::vector<double>{2, 14000}));
  auto store = TCLD::CreateRead(run.Path("tps.MCD").string());
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Count(), 2);  // PARTNO and PPRINT; the one FINI is not counted
}

// PARTNO discards what was written before, here the text "old", and sets the options afresh from
// its own words. CYCLE is therefore 1 after the first PARTNO and 0 after the second, which does
// not name it.
TEST(TpsPartNo, NumberAndStringNameThePartAndRestartTheOutput) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodePprint, {Str("old")}), 0);
  ASSERT_EQ(run.Statement(tps::kCodePartNo, {Num(12), Word(tps::kWordCycle), Word(tps::kWordRepStart)}), 0);
  EXPECT_EQ(Tps().OptionCycle, 1);
  EXPECT_EQ(Tps().OptionStartSub, 0);
  EXPECT_EQ(Tps().OptionRepStart, 1);
  auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 1u) << "a new TPS.DAT";
  EXPECT_EQ(records[0][1], 1045);
  EXPECT_EQ(TextOf(records[0]).substr(0, 3), "12\"");
  ASSERT_EQ(run.Statement(tps::kCodePartNo, {Str("C:\\work\\SHAFT.TXT")}), 0);
  // A string operand is stripped like a program path. Comparing six characters includes the quote,
  // which proves that the extension is gone.
  EXPECT_EQ(TextOf(ClRecords(run.ClWords())[0]).substr(0, 6), "SHAFT\"");
  EXPECT_EQ(Tps().OptionCycle, 0);
  EXPECT_EQ(run.Statement(tps::kCodePartNo, {Word(tps::kX, 3)}), err::tps::BadOperand);
}

TEST(TpsPartNo, WithoutOperandTheProgramNamesThePart) {
  TpsRun run;
  const std::string saved = ProgramFileName;
  // The folders alone take 106 characters, so the name survives only if they are removed before
  // the limit of 80 applies.
  ProgramFileName = "/" + std::string(70, 'd') + "/" + std::string(30, 'e') + "/nc/BRACKET.KVX";
  EXPECT_EQ(run.Statement(tps::kCodePartNo), 0);
  EXPECT_EQ(TextOf(ClRecords(run.ClWords())[0]).substr(0, 8), "BRACKET\"");
  ProgramFileName = "/" + std::string(100, 'd') + "/" + std::string(95, 'p') + ".kav";
  EXPECT_EQ(run.Statement(tps::kCodePartNo), 0);
  EXPECT_EQ(TextOf(ClRecords(run.ClWords())[0]).substr(0, 81), std::string(80, 'p') + '"');
  // The name is global and must be put back for later tests. The checks above are EXPECTs because
  // a failing ASSERT would return before this line.
  ProgramFileName = saved;
}

TEST(TpsPartNo, PlantedLinksOfTheOutputNamesAreNotFollowed) {
  TpsRun run;
  test::WriteFileBytes(run.Path("victim"), "keep");
  // The run has already created TPS.DAT, and create_symlink fails on a name that exists.
  std::filesystem::remove(run.Path("TPS.DAT"));
  std::filesystem::create_symlink(run.Path("victim"), run.Path("TPS.DAT"));
  ASSERT_EQ(run.Statement(tps::kCodePartNo, {Str("P")}), 0);
  // PARTNO has to replace the link itself. Opening the name and writing through it would overwrite
  // the linked file and leave the link in place.
  EXPECT_EQ(test::ReadFileBytes(run.Path("victim")), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(run.Path("TPS.DAT")));
  EXPECT_EQ(ClRecords(run.ClWords()).size(), 1u);
}

}  // namespace
}  // namespace kv
