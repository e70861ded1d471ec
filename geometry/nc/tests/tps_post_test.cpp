// The post-processor statements where a program run cannot see them: the module called by
// name as the 3-D statements call it, the limits of the 1079 records, the repeat count's
// bounds, LOADTL's tool in the module (its outline from a contour, its frame in multi-axis
// output) and SPINDL's orientation record.
#include <gtest/gtest.h>

#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tests/tps_path_scene.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_tool_image.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

using Record = std::vector<double>;

constexpr int kPostLoadTl = tps::kCodeLoadTl, kSpindl = tps::kCodeSpindl, kPpFun = tps::kCodePpFun, kCallSub = tps::kCodeCallSub, kRepStart = tps::kCodeRepStart, kPostStop = tps::kCodeStop, kPostGoOn = tps::kCodeGoOn,
              kPostFrom = tps::kCodeFrom;

// A statement of the module called by name, as the 3-D statements call it: the statement word
// in bus cell 1 and the operands after it.
int CallByName(TpsRun& run, int word, const std::vector<TOperandCell>& operands) {
  run.Place(word, operands);
  uint8_t index = 0;
  QelCallModuleByName(index, "TPS");
  EXPECT_EQ(index, module::Tps);
  const int err = ErrorByte;
  ErrorByte = 0;
  return err;
}

TEST(TpsByName, RapidFedratGoonAndTechinfoThroughTheModuleTable) {
  InstallTpsModule();
  TpsRun run;
  EXPECT_EQ(CallByName(run, StatementWord(tps::kCodeRapid), {}), 0);
  EXPECT_EQ(Tps().Feed.Get(), 800);
  EXPECT_EQ(CallByName(run, StatementWord(tps::kCodeFedRat), {Num(250)}), 0);
  EXPECT_EQ(CallByName(run, StatementWord(tps::kCodeGoOn), {Word(tps::kX, 10), Word(tps::kY, 20), Word(tps::kZ, 3)}), 0);
  EXPECT_EQ(Tps().Current.X.Get(), 10);
  EXPECT_EQ(Tps().Current.Y.Get(), 20);
  EXPECT_EQ(Tps().Current.Z.Get(), 3);
  // TECHINFO fills its result cells: the fifth value is the feed in force.
  std::vector<TOperandCell> results;
  for (int k = 0; k < 5; ++k) results.push_back(MakeCell(static_cast<int16_t>(tag::LastErrorNumber + k), -1));
  EXPECT_EQ(CallByName(run, StatementWord(tps::kCodeTechInfo), results), 0);
  EXPECT_EQ(OperandBus.Cells[6].Number(), 250);
  EXPECT_EQ(CallByName(run, StatementWord(tps::kCodeTechInfo), {}), err::tps::WrongVariableCount);
  EXPECT_EQ(CallByName(run, StatementWord(tps::kCodeRapid), {}), 0);
  EXPECT_EQ(CallByName(run, StatementWord(tps::kCodeStop), {}), 0);  // ends the pending record
  const auto records = ClRecords(run.ClWords());
  ASSERT_GE(records.size(), 5u);
  EXPECT_EQ(records[1], (Record{4, 2005, 800, 4}));
  EXPECT_EQ(records[2], (Record{5, 1009, 250, 0, 315}));
  EXPECT_EQ(records[3], (Record{5, 5005.03, 10, 20, 3}));
}

TEST(TpsPostStatements, FunctionRecordsHoldNumbersOnlyAndNoMoreThanARecord) {
  TpsRun run;
  std::vector<TOperandCell> numbers(253, Num(1.5));
  EXPECT_EQ(run.StatementCells(kPpFun, numbers), 0);
  numbers.push_back(Num(2));
  EXPECT_EQ(run.StatementCells(kPpFun, numbers), err::tps::BadOperand) << "254 values: past the record";
  EXPECT_EQ(run.Statement(kPpFun, {Num(1), Str("x")}), err::tps::BadOperand) << "a string is no value";
  std::vector<TOperandCell> call{Word(tps::kN, 4)};
  for (int k = 0; k < 252; ++k) call.push_back(Num(k));
  EXPECT_EQ(run.StatementCells(kCallSub, call), 0);
  call.push_back(Num(1));
  EXPECT_EQ(run.StatementCells(kCallSub, call), err::tps::BadOperand);
  run.Statement(kPostStop);
  const auto records = ClRecords(run.ClWords());
  ASSERT_EQ(records.size(), 4u) << "the refused statements wrote nothing";
  EXPECT_EQ(records[1].size(), 256u);
  EXPECT_EQ(records[2].size(), 256u);
  EXPECT_EQ(records[2][3], 4);
  EXPECT_EQ(records[2][255], 251);
}

TEST(TpsPostStatements, RepeatCountsOutsideOneTo256AreRefused) {
  TpsRun run;
  EXPECT_EQ(run.Statement(kRepStart, {Num(0)}), err::tps::BadOperand);
  EXPECT_EQ(run.Statement(kRepStart, {Num(257)}), err::tps::BadOperand);
  EXPECT_EQ(run.Statement(kRepStart, {Num(-3)}), err::tps::BadOperand);
  EXPECT_EQ(run.Statement(kRepStart, {Num(256)}), 0);
  ASSERT_EQ(Tps().Repeats.size(), 1u);
  EXPECT_EQ(Tps().Repeats[0].Remaining, 255);
}

TEST(TpsPostStatements, SpindleOrientationWritesItsRecordAndChangesNothing) {
  TpsRun run;
  ASSERT_EQ(run.Statement(kSpindl, {Num(800)}), 0);
  ASSERT_EQ(run.Statement(kSpindl, {Word(tps::kWordOrient, 30), Num(999)}), 0);
  EXPECT_EQ(Tps().SpindleSpeed, 800);
  const auto records = ClRecords(run.ClWords());
  EXPECT_EQ(records.back(), (Record{5, 1031, 246, 30, 0}));
}

class TpsToolChange : public ::testing::Test {
 protected:
  void SetUp() override {
    PreparePathView(view);
    GpsCreateStore();
  }
  void TearDown() override {
    GpsCloseStore();
    ForgetPathView();
  }
  TKGRView view;
};

TEST_F(TpsToolChange, ATriangleContourOutlinesTheTool) {
  // The outline: a triangle of three line elements from record 1 (each element's kind is that
  // of the edge to the next).
  const TGpsElement run[] = {{2, 0, 0, 0, 0, 0, 0}, {2, 0, 3, 0, 0, 0, 0}, {2, 0, 0, 3, 0, 0, 0},
                             {1, 0, 0, 0, 0, 0, 0}};
  for (int i = 0; i < 4; ++i) GpsWriteElement(run[i], i + 1);
  GpsWritePos = 10;
  TpsRun tps;
  ASSERT_EQ(tps.Statement(kPostLoadTl, {Word(tps::kN, 1), Word(tps::kWordLength, 4), Word(tps::kContour), Num(1), Num(4), Num(0)}),
            0);
  const TTpsState& s = Tps();
  EXPECT_EQ(s.ToolOutline, 1);
  EXPECT_EQ(s.OutlineFirst, 1);
  EXPECT_EQ(s.OutlineLast, 4);
  EXPECT_EQ(s.ToolUpdate, 0) << "the first tool clears the update flag";
  ASSERT_FALSE(s.ToolImage.empty()) << "the outline was drawn into the image";
  EXPECT_GE(s.ToolImage.size(), 6u) << "three edges at the tool point and three at its length";
  const auto records = ClRecords(tps.ClWords());
  EXPECT_EQ(records.back()[13], 1);
  EXPECT_EQ(records.back()[14], 4);
}

TEST_F(TpsToolChange, InMultiAxisOutputTheToolStandsOnItsAxis) {
  TpsRun tps;
  ASSERT_EQ(tps.Statement(kPostLoadTl, {Word(tps::kN, 1), Word(tps::kD, 4), Word(tps::kWordLength, 6)}), 0);
  ASSERT_EQ(tps.Statement(kPostFrom, {Num(0), Num(0), Num(0)}), 0);
  const std::vector<TGpsElement> upright = Tps().ToolImage;
  ASSERT_FALSE(upright.empty());
  // The same tool along the x axis draws another image.
  ASSERT_EQ(tps.Statement(kPostGoOn, {Num(4), Num(0), Word(tps::kWordMultAx, 1), Num(0), Num(0)}), 0);
  EXPECT_EQ(Tps().ToolAxis[0], 1);
  const std::vector<TGpsElement>& lying = Tps().ToolImage;
  ASSERT_FALSE(lying.empty());
  double uprightHeight = 0, lyingHeight = 0;
  for (const TGpsElement& e : upright) uprightHeight = std::max(uprightHeight, std::abs(e.Y));
  for (const TGpsElement& e : lying) lyingHeight = std::max(lyingHeight, std::abs(e.Y));
  EXPECT_GT(std::abs(uprightHeight - lyingHeight), 0.5) << "the image turned with the axis";
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "tps_tool_on_axis.png"));
}

}  // namespace
}  // namespace kv::test
