// The debugger's runs over the translator, and what it records of the run-time's reports.
// The run-time itself is played by the test: its run calls the debugger's recording entries
// with the addresses of the compiled lines.
#include <gtest/gtest.h>

#include <functional>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_debugger_exports.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "runtime/translator/lexer.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

// At namespace scope because the run-time hooks that fill them capture nothing; SetUp clears both,
// so counts do not carry over between tests.
std::vector<std::pair<int32_t, int32_t>> gDebuggerReset;
int gBreaks = 0;

// Fixture in which CallSub stands for the start of the compiled program. The debugger translates
// the text first and calls CallSub only if that succeeds, so an empty `called` means that nothing
// was started. The `run` callback then reports definitions, drawing records and errors while
// RunProgram is still on the stack, as a real run would.
class Debugger : public ::testing::Test {
 protected:
  void SetUp() override {
    TKAnalizator::MessageFileName = std::string(KV_BUILD_DIR) + "/lib/QEL.ERR";
    KigiCreateGeometryTables();
    KigiRunTime() = {};
    KigiRunTime().ResetEl = [](int32_t kind, int32_t number) { gDebuggerReset.push_back({kind, number}); };
    KigiRunTime().KV_BreakQEL = [] { ++gBreaks; };
    // This 3 is the layer that definitions recorded during a run carry in LineData.
    KigiRunTime().GetDogLayer = [] { return uint8_t{3}; };
    gDebuggerReset.clear();
    gBreaks = 0;
    KigiCreateDebugger();
    d = KigiDeb();
    d->CallSub = [this](const std::string& name) {
      called = name;
      if (run) run();
      return 0;
    };
  }
  // The debugger goes before the tables it was created over. The settings are put back too, since
  // the semicolon test changes them.
  void TearDown() override {
    KigiDestroyDebugger();
    KigiDestroyGeometryTables();
    KigiRunTime() = {};
    KcadSetUp() = {};
  }
  // The program run with `during` playing the run-time.
  void Run(std::vector<std::string> lines, std::function<void()> during = {}) {
    // The callback has to be in place before RunProgram, which reaches it through CallSub. A
    // second Run in one test replaces it, and the empty default leaves a run that reports nothing.
    run = std::move(during);
    d->SetLines(std::move(lines));
    d->RunProgram(true);
  }
  // Takes an editor line counted from 0. The callbacks ask for it during the run, when the
  // addresses of the current text exist.
  int32_t At(int32_t line) const { return d->AddressOfLine(line); }

  TFKigiDeb* d = nullptr;
  std::string called;
  std::function<void()> run;
};

// Six fixed lines come first, then one assignment for each parameter, so the three here give 9
// prepended lines: the editor's first line has index 9 and subend index 10. An empty numeric value
// is written as 0, which keeps the assignment complete.
TEST_F(Debugger, TheProgramRunsBehindItsHeaderAndParameters) {
  d->Parameters.Add("WW", "25.5");
  d->Parameters.Add("NN$", "a\"b");
  d->Parameters.Add("EE", "");
  Run({"p11=x(WW),y(EE)"});
  const std::vector<std::string> text = d->BuildProgramText();
  ASSERT_EQ(text.size(), 11u);
  EXPECT_EQ(text[0], "sub");
  EXPECT_EQ(text[5], "messages off");
  EXPECT_EQ(text[6], "WW=25.5");
  // A string value is one literal, whatever it holds.
  EXPECT_EQ(text[7], "NN$=\"a\"+chr(34)+\"b\"");
  EXPECT_EQ(text[8], "EE=0");
  EXPECT_EQ(text[10], "subend");
  EXPECT_EQ(d->PrependedLines, 9);
  EXPECT_TRUE(d->ErrorList.empty()) << d->ErrorList.front();
  EXPECT_NE(called.find("KCAD$$$"), std::string::npos);
  EXPECT_EQ(d->Runs, 1);
}

// Copied into the text as it stands, this value would end the assignment at its line break and add
// a print statement. The refusal comes before CallSub, so neither the count nor the name changes.
TEST_F(Debugger, ANumericParameterThatIsNoNumberIsNamedAndNothingRuns) {
  d->Parameters.Add("WW", "1)+0\r\nprint 1");
  Run({"p11=x(WW),y(0)"});
  EXPECT_EQ(d->Runs, 0);
  EXPECT_TRUE(called.empty());
  ASSERT_EQ(d->ErrorList.size(), 1u);
  EXPECT_EQ(d->ErrorList[0], FromUtf8("Ошибка задания параметра \"WW\""));
}

// With two parameters the header takes 6 + 2 = 8 lines, so the faulty line is the 11th of the
// compiled text. The message must say 3, counted from 1, while LineData is indexed from 0.
TEST_F(Debugger, ATranslationErrorIsShownOnItsEditorLine) {
  d->Parameters.Add("WW", "1");
  d->Parameters.Add("HH", "2");
  Run({"p11=x(1),y(2)", "p12=x(WW),y(HH)", "p13=x(1)),y(2)", "p14=x(3),y(4)"});
  EXPECT_EQ(d->PrependedLines, 8);
  EXPECT_EQ(d->Runs, 0);
  ASSERT_EQ(d->ErrorList.size(), 1u);
  EXPECT_NE(d->ErrorList[0].find("(3)"), std::string::npos) << d->ErrorList[0];
  EXPECT_EQ(d->LineData[2].Valid, 0);
  EXPECT_EQ(d->LineData[1].Valid, 1);
}

// The value 2 is a proper number, so the fault shows only in translation. It falls on a prepended
// line, which has no editor line to mark, and the parameter is named instead.
TEST_F(Debugger, AParameterLineThatDoesNotTranslateNamesItsParameter) {
  d->Parameters.Add("WW", "1");
  d->Parameters.Add("A", "2");  // a word of the geometric processor
  Run({"p11=x(1),y(2)"});
  ASSERT_FALSE(d->ErrorList.empty());
  EXPECT_EQ(d->ErrorList[0], FromUtf8("Ошибка задания параметра \"A\""));
}

TEST_F(Debugger, DefinitionsAreRecordedOnTheLinesThatMadeThem) {
  Run({"p11=x(1),y(2)", "p15=x(3),y(4)"}, [this] {
    EXPECT_EQ(d->AddressToLine(At(0)), 0);
    EXPECT_EQ(d->AddressToLine(At(1)), 1);
    d->DataDef(1, 11, 1, 2, 0, "KCAD$$$", At(0));
    // Another program's definitions (a library model) change nothing.
    d->DataDef(1, 13, 9, 9, 0, "MODEL", At(0));
    d->DataDef(1, 15, 3, 4, 0, "C:\\KCAD$$$", At(1));
  });
  EXPECT_EQ(d->LineData[0].ElemKind, 7);
  EXPECT_EQ(d->LineData[0].ElemNumber, 11);
  EXPECT_EQ(d->LineData[0].Layer, 3);
  EXPECT_EQ(d->LineData[1].ElemNumber, 15);
  // Point 15 over a table whose top was 11: 12 to 14 stay free.
  ASSERT_EQ(KigiPointTable->Last, 15);
  for (int32_t n : {12, 13, 14})
    EXPECT_EQ(static_cast<TGeo2dTableHead*>(KigiPointTable->ItemPtr(n))->State, kGeo2dEntryFree) << n;
  const auto* p = static_cast<TGeo2dPointEntry*>(KigiPointTable->ItemPtr(15));
  EXPECT_EQ(p->Head.State, kGeo2dEntryDefined);
  // The entry stores the editor line from 0, the same index that LineData and ProgLines use, so an
  // element leads back to its line.
  EXPECT_EQ(p->Head.Line, 1);
  EXPECT_EQ(p->X, 3);
  EXPECT_EQ(d->ProgLines.GetLine(1)->ElemNumber, 15);
}

// Growing the table up to this number would create an entry for each one skipped; the table keeps
// its size instead.
TEST_F(Debugger, ANumberPastTheTablesIsNotRecordedAndMarksItsLine) {
  Run({"p11=x(1),y(2)"}, [this] { d->DataDef(1, 40000, 1, 2, 0, "KCAD$$$", At(0)); });
  EXPECT_EQ(d->LineData[0].Valid, 0);
  EXPECT_LE(KigiPointTable->Last, 10);
}

// The error arrives before the definition of the same line, and that order matters: the later
// DataDef neither makes the line valid again nor gives it an element number, but hands point 11 to
// ResetEl.
TEST_F(Debugger, ALineWithARunTimeErrorStaysInvalidAndItsElementIsReset) {
  Run({"p11=x(1),y(2)"}, [this] {
    d->SetErrMessage("bad", "KCAD", At(0));
    d->DataDef(1, 11, 1, 2, 0, "KCAD$$$", At(0));
  });
  EXPECT_EQ(d->LineData[0].Valid, 0);
  EXPECT_EQ(d->LineData[0].ElemNumber, -1);
  EXPECT_EQ(gDebuggerReset, (std::vector<std::pair<int32_t, int32_t>>{{1, 11}}));
  ASSERT_EQ(d->ErrorList.size(), 1u);
  EXPECT_EQ(d->ErrorList[0], "KCAD:(1): bad");
  EXPECT_EQ(gBreaks, 0);  // messages off: the run goes on
}

// An address is a page and an offset, and the page weighs first: (2,20) comes after (1,140)
// although its offset is smaller.
TEST_F(Debugger, RecordsOfOneStatementGiveItsFirstAndLastAddress) {
  Run({"p11=x(1),y(2)", "p12=x(1),y(3)"}, [this] {
    d->DogDataDef(1, 100, 14, At(1), false);
    d->DogDataDef(1, 140, 14, At(1), false);
    d->DogDataDef(2, 20, 14, At(1), false);
  });
  const tDebLineData& l = d->LineData[1];
  EXPECT_EQ(l.DrawCode, 14);
  EXPECT_EQ(std::make_pair(l.FirstPage, l.FirstOffset), std::make_pair(1, 100));
  EXPECT_EQ(std::make_pair(l.LastPage, l.LastOffset), std::make_pair(2, 20));
  int32_t line = 0;
  // The result only tells whether a line was found; the line itself comes back through the
  // pointer, from 0, or as -1. Offset 140 is neither the first nor the last address, yet it
  // belongs to the line, while (2,21) is just past its end.
  EXPECT_EQ(kcadGetLineNumber(1, 140, &line), 1);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(kcadGetLineNumber(2, 21, &line), 0);
  EXPECT_EQ(kcadGetLineNumber(0, 0, &line), 0);
  EXPECT_EQ(line, -1);
  EXPECT_EQ(kcadGetLineIndex(2, 20), 1);

  Run({"p11=x(1),y(2)"}, [this] {
    d->DogDataDef(1, 100, 14, At(0), false);
    d->DogDataDef(1, 140, 14, At(0), false);
    // True in the last argument starts the range afresh, so the two records before it are
    // forgotten and this one is both first and last.
    d->DogDataDef(2, 20, 14, At(0), true);
  });
  EXPECT_EQ(std::make_pair(d->LineData[0].FirstPage, d->LineData[0].FirstOffset), std::make_pair(2, 20));
}

TEST_F(Debugger, APendingTransferIsTakenOnlyByItsOwnDefinition) {
  Run({"p11=x(1),y(2)", "c12=p11,r(5)"}, [this] {
    d->DataDef(1, 11, 1, 2, 0, "KCAD$$$", At(0));
    // Object codes are 100 plus the kind used by DataDef: 101 is a point, 103 a circle. The
    // transfer waits for point 12, so the definition of point 13 discards it, and 99 means that
    // none is waiting.
    EXPECT_EQ(kcadSetObjectPoints(101, 12, 0, 101, 11, 1, 2, 99, 0, 0, 0), 0);
    EXPECT_EQ(d->Pending.Kind, 1);
    d->DataDef(1, 13, 1, 2, 0, "KCAD$$$", At(1));
    EXPECT_EQ(d->Pending.Kind, 99);
    // The circle's own announcement is kept by the circle, which depends on its centre.
    kcadSetObjectPoints(103, 12, 0, 101, 11, 1, 2, 99, 0, 0, 0);
    d->DataDef(3, 12, 1, 2, 5, "KCAD$$$", At(1));
  });
  // RefHigh and DependentHigh are highest indexes, so 0 means exactly one entry.
  EXPECT_EQ(d->ProgLines.GetLine(1)->RefHigh(), 0);
  EXPECT_EQ(d->ProgLines.GetLine(0)->DependentHigh(), 0);
  EXPECT_EQ(d->ProgLines.GetLine(0)->GetDependent(0), 1);
}

// A section line's point pairs go to the line that drew it, which then depends on the lines of
// those points; a point of a sub-element goes to the line defining the geometric object.
TEST_F(Debugger, TransformationPairsAndSubElementPointsReachTheirLines) {
  // Starting at -1 tells a callback that never ran from an answer of 0.
  int32_t pairsTaken = -1, missedPairs = -1, subTaken = -1, missedSub = -1;
  Run({"p11=x(1),y(2)", "p12=x(5),y(2)", "c13=p11,r(5)", "trs p11,p12"}, [&] {
    d->DataDef(1, 11, 1, 2, 0, "KCAD$$$", At(0));
    d->DataDef(1, 12, 5, 2, 0, "KCAD$$$", At(1));
    d->DataDef(3, 13, 1, 2, 5, "KCAD$$$", At(2));
    // The record at (1,100) has to be known first, because the calls below find the section line
    // by that address. The unused pairs are filled with 99, the code for no reference.
    d->DogDataDef(1, 100, 11, At(3), false);
    TFKigiDeb::TRefPair pairs[10];
    for (auto& p : pairs) p = {99, 0, 0, 0, 99, 0, 0, 0};
    pairs[0] = {101, 11, 1, 2, 101, 12, 5, 2};
    pairsTaken = kcadSetTrsPoints(1, 100, pairs);
    missedPairs = kcadSetTrsPoints(1, 300, pairs);
    subTaken = kcadSetGObjectPoints(103, 13, 0, 1, 100, 101, 11, 1, 2);
    missedSub = kcadSetGObjectPoints(103, 14, 0, 1, 100, 101, 11, 1, 2);
  });
  EXPECT_EQ(pairsTaken, 1);
  EXPECT_EQ(missedPairs, 0) << "no line drew that record";
  const tProgLine* trs = d->ProgLines.GetLine(3);
  ASSERT_NE(trs, nullptr);
  TProgLineRef ref;
  ASSERT_GE(trs->FindRefByOrdinal(1, ref), 0) << "the first pair's first point";
  EXPECT_EQ(ref.Code, 101);
  EXPECT_EQ(ref.Number, 11);
  for (int line : {0, 1}) {
    const tProgLine* p = d->ProgLines.GetLine(line);
    bool depends = false;
    for (int i = 0; i <= p->DependentHigh(); ++i) depends = depends || p->GetDependent(i) == 3;
    EXPECT_TRUE(depends) << "the section line depends on line " << line;
  }
  EXPECT_EQ(subTaken, 1);
  EXPECT_EQ(missedSub, 0) << "no line defines circle 14";
  TProgLineRef sub;
  ASSERT_GE(d->ProgLines.GetLine(2)->RefHigh(), 0);
  ASSERT_TRUE(d->ProgLines.GetLine(2)->GetRef(d->ProgLines.GetLine(2)->RefHigh(), sub));
  EXPECT_EQ(std::make_pair(sub.Code, sub.Number), std::make_pair(101, 11));
}

// Without a view panel editing a model the editor is in no model mode.
TEST_F(Debugger, NoModelModeWithoutAModelBeingEdited) { EXPECT_EQ(KcadModelMode(), 0); }

// The inner call does not start a second run inside the first. It breaks the current one and
// leaves a request, which the outer call serves after CallSub returns; asking only on the first
// pass lets the sequence end at 2 runs.
TEST_F(Debugger, ARunAskedForDuringARunBreaksItAndRunsOnceMore) {
  int runs = 0;
  Run({"p11=x(1),y(2)"}, [&] {
    if (++runs == 1) d->RunProgram(true);
  });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(gBreaks, 1);
  EXPECT_FALSE(d->ReRunRequested);
}

// The setting is read at each keystroke. Text typed without a run is remembered in TypedSinceRun,
// and Enter has a switch of its own, so the last call leaves the count at 1.
TEST_F(Debugger, TypedSemicolonsRunByTheSetting) {
  KcadSetUp().runAfterSemicolon = false;
  d->TextTyped({"p11=x(1),y(2);"}, ';');
  EXPECT_EQ(d->Runs, 0);
  EXPECT_TRUE(d->TypedSinceRun);
  KcadSetUp().runAfterSemicolon = true;
  d->TextTyped({"p11=x(1),y(2);"}, ';');
  EXPECT_EQ(d->Runs, 1);
  KcadSetUp().runAfterEnter = false;
  d->TextTyped({"p11=x(1),y(2)", ""}, '\r');
  EXPECT_EQ(d->Runs, 1);
}

// Each line is switched by its own state, not by that of the whole range, which is why a mixed
// selection returns unchanged. Both ends of the range are included.
TEST_F(Debugger, TheCommentMarkToggledTwiceGivesTheTextBack) {
  const std::vector<std::string> lines = {"p11=x(1),y(2)", "!!p12=x(1),y(3)", "p13=x(1),y(4)"};
  d->SetLines(lines);
  d->ToggleComment(0, 1);
  EXPECT_EQ(d->Lines()[0], "!!p11=x(1),y(2)");
  EXPECT_EQ(d->Lines()[1], "p12=x(1),y(3)");
  d->ToggleComment(0, 1);
  EXPECT_EQ(d->Lines(), lines);
}

// Commands are matched without regard to case or surrounding spaces. Starts are not counted, so
// one end closes both of them, and the next end finds no open block: it gives the message and does
// not call OnUndoBlock.
TEST_F(Debugger, AnEndBlockWithoutItsStartIsReported) {
  std::vector<std::string> said;
  const auto saved = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    said.push_back(r.text);
    return platform::IDOK;
  });
  std::vector<bool> blocks;
  d->OnUndoBlock = [&](bool begin) { blocks.push_back(begin); };
  d->UndoBlock("startBlock");
  d->UndoBlock("startblock");  // nested: one block in the editor
  EXPECT_TRUE(d->InUndoBlock);
  d->UndoBlock(" EndBlock ");
  EXPECT_FALSE(d->InUndoBlock);
  EXPECT_TRUE(said.empty());
  d->UndoBlock("endblock");
  EXPECT_EQ(blocks, (std::vector<bool>{true, false}));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], FromUtf8("Debug message: Вызов \"endBlock\" без \"startBlock\"!"));
  platform::SetMessageBoxResponder(saved);
}

}  // namespace
}  // namespace kv::cad
