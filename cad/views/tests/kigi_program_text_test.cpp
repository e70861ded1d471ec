// The texts the debugger writes for constructions and layers, the program rewritten for edits
// on the drawing (new elements appended behind the attribute statements they need, erased ones
// deleted with what only they used), and the queries the run-time's statements ask after a
// run.
#include <gtest/gtest.h>

#include "cad/views/tests/debugger_fixture.h"

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_debugger_exports.h"
#include "core/dyn_array.h"
#include "core/long_string.h"
#include "cad/editor/kigi_interpreter.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "platform/codepage.h"
#include "runtime/translator/lexer.h"

namespace kv::cad {
namespace {

// Tests an edit against a simulated run. RunProgram reaches the CallSub hook, which calls `run`,
// and that lambda records which line defined or drew what, as the run-time would. The edit calls
// then find their line through those records, so the lines must be set and the program run before
// an edit that relies on them. While `run` is empty a run records nothing.
class ProgramText : public test::DebuggerFixture {
 protected:
  void SetUp() override {
    DebuggerFixture::SetUp();
    d->CallSub = [this](const std::string&) {
      if (run) run();
      return 0;
    };
    // A global, not a member of the debugger. The layer tests below rely on the 2: it is the layer
    // of new points and the one EnsureLayerLine writes. TearDown puts 1 back.
    Geo2dCurrentLayer = 2;
    KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
  }
  void TearDown() override {
    DebuggerFixture::TearDown();
    Geo2dCurrentLayer = 1;
    KigiCalculator() = {};
  }
  // AddLineInModel as the run-time calls it for an element drawn.
  void Add(const std::string& text, int32_t page, int32_t offset, int32_t code, int32_t type, int32_t colour,
           int32_t layer) {
    // The caller owns the string: it is created here and released after the call, also in Edit.
    PLongStr t = LongStrNew(text);
    AddLineInModel(t, page, offset, code, type, colour, layer, 1, 0, 0, 0);
    LongStrRelease(t);
  }
  // A run in which each "cut" line drew a segment at (1, 100 * line) and each "call" line two
  // records from there.
  void RunDrawing(std::vector<std::string> lines, int32_t code = 14) {
    d->SetLines(std::move(lines));
    // `code` is captured by value because the lambda stays in `run` after this function has
    // returned.
    run = [this, code] {
      for (int32_t i = 0; i < d->LineCount(); ++i) {
        const std::string& l = d->Lines()[static_cast<size_t>(i)];
        // The second letter tells the two apart: "cut" records the given code, "call" always 15.
        if (l.rfind("cut", 0) == 0 || l.rfind("call", 0) == 0)
          d->DogDataDef(1, 100 * i, l[1] == 'u' ? code : 15, d->AddressOfLine(i), false);
        if (l.rfind("call", 0) == 0) d->DogDataDef(1, 100 * i + 50, 15, d->AddressOfLine(i), false);
      }
    };
    d->RunProgram(true);
  }
  // For a drawn element the three numbers are line type, colour and layer. Type 0 and layer 0 ask
  // for no change, but colour 0 is a real colour, so there -1 means no change. For a point
  // definition (code 101) they are the point's number, 1 to replace or 2 to delete, and the number
  // that takes over its uses.
  void Edit(const std::string& text, int32_t offset, int32_t code, int32_t first, int32_t second, int32_t third,
            bool update = false) {
    PLongStr t = LongStrNew(text);
    AddLineInModel(t, 1, offset, code, first, second, third, 0, 0, 0, update ? 1 : 0);
    LongStrRelease(t);
  }
  std::function<void()> run;
};

using Lines = std::vector<std::string>;

TEST_F(ProgramText, AnEditedElementTakesTheAttributeStatementsItNeedsAndLeavesTheOthersTheirs) {
  struct Case {
    Lines program;
    int32_t offset, lineType, colour;
    std::string text;
    Lines expected;
  };
  // The offset names the line: 200 is the line at index 2. In the first case "grCol 6" goes in
  // front of that line and "grCol 4" is repeated behind it, since otherwise the last segment would
  // turn to colour 6 as well. In the fourth case "setLine 1" does the same for the line type, 1
  // being the type in effect when no statement has set one.
  const Case cases[] = {
      // The colour statement is the first segment's too: the second gets one of its own, the
      // segment after it keeps its colour.
      {{"grCol 4", "cut p11,p12", "cut p12,p13", "cut p13,p14"}, 200, 0, 6, "",
       {"grCol 4", "cut p11,p12", "grCol 6", "cut p12,p13", "grCol 4", "cut p13,p14"}},
      // A statement only the element takes states the new value.
      {{"grCol 4", "cut p11,p12", "grCol 9", "cut p12,p13"}, 100, 0, 6, "",
       {"grCol 6", "cut p11,p12", "grCol 9", "cut p12,p13"}},
      // Back to the value before it: the statement goes.
      {{"grCol 4", "cut p11,p12"}, 100, 0, 0, "", {"cut p11,p12"}},
      // A new line type before the line, the next segment keeping its own; the new text taken.
      {{"cut p11,p12", "cut p12,p13"}, 0, 3, -1, "cut p11,p15", {"setLine 3", "cut p11,p15", "setLine 1", "cut p12,p13"}},
      // Nothing changes: the line keeps its text.
      {{"grCol 4", "cut p11,p12"}, 100, 0, 4, "", {"grCol 4", "cut p11,p12"}},
  };
  for (const Case& c : cases) {
    // Every case needs its own run, because the edit looks its line up by the address recorded for
    // these lines.
    RunDrawing(c.program);
    Edit(c.text, c.offset, 14, c.lineType, c.colour, 0);
    EXPECT_EQ(d->Lines(), c.expected) << c.program[0] << " / " << c.offset;
  }
}

TEST_F(ProgramText, ANewTextSizeGoesIntoTheSizeStatementInEffect) {
  struct Case {
    Lines program;
    int32_t offset;
    std::string text;
    Lines expected;
  };
  // A trailing semicolon in the new text is dropped. With no size statement in front, as in the
  // last case, one is inserted; when the size is already in effect, nothing changes.
  const Case cases[] = {
      // Shared with the text before: the edited one gets its own.
      {{"fontSize real 2.5", "cut p11,p12", "cut p12,p13"}, 200, "fontSize real 5;",
       {"fontSize real 2.5", "cut p11,p12", "fontSize real 5", "cut p12,p13"}},
      {{"fontSize real 2.5", "cut p11,p12"}, 100, "fontSize real 5", {"fontSize real 5", "cut p11,p12"}},
      // The size before the statement is the new one: the statement goes.
      {{"fontSize real 5", "cut p11,p12", "fontSize real 2.5", "cut p12,p13"}, 300, "fontSize real 5",
       {"fontSize real 5", "cut p11,p12", "cut p12,p13"}},
      {{"fontSize real 5", "cut p11,p12"}, 100, "fontSize real 5", {"fontSize real 5", "cut p11,p12"}},
      {{"cut p11,p12"}, 0, "fontSize real 3.5", {"fontSize real 3.5", "cut p11,p12"}},
  };
  for (const Case& c : cases) {
    RunDrawing(c.program, 4);
    // With the update flag set, the text is the size statement and not a new text for the drawn
    // line, which stays as it is.
    Edit(c.text, c.offset, 4, 0, 0, 0, true);
    EXPECT_EQ(d->Lines(), c.expected) << c.program[0] << " / " << c.offset;
  }
}

TEST_F(ProgramText, ADefinitionIsReplacedOrDeletedWithItsUsesRenamed) {
  // P11 and P12 defined on lines p and q, the segment between them drawn on line s.
  const auto lines = [this](int32_t p, int32_t q, int32_t s) {
    run = [this, p, q, s] {
      d->DataDef(1, 11, 1, 1, 0, "KCAD$$$", d->AddressOfLine(p));
      d->DataDef(1, 12, 2, 2, 0, "KCAD$$$", d->AddressOfLine(q));
      d->DogDataDef(1, 100, 14, d->AddressOfLine(s), false);
      // Ties the segment to points 11 and 12, which makes the cut line a use of both definitions.
      kcadSetObjectPoints(14, 1, 100, 101, 11, 1, 1, 101, 12, 2, 2);
    };
    d->RunProgram(true);
  };
  d->SetLines({"p11=x(1),y(1)", "p12=x(2),y(2)", "cut p11,p12"});
  lines(0, 1, 2);
  Edit("p11=x(7),y(7)\r\np19=x(0),y(0)", 100, 101, 11, 1, 0, true);
  EXPECT_EQ(d->Lines(), (Lines{"p11=x(7),y(7)", "p19=x(0),y(0)", "p12=x(2),y(2)", "cut p11,p12"}));
  lines(0, 2, 3);
  // An empty text with mode 2 deletes the definition of P11. Its use in the cut line becomes p.19,
  // while p12 there keeps its spelling.
  Edit("", 100, 101, 11, 2, 19, true);
  EXPECT_EQ(d->Lines(), (Lines{"p19=x(0),y(0)", "p12=x(2),y(2)", "cut p.19,p12"}));
}

TEST_F(ProgramText, ErasingASegmentLeavesItsMiddlePointWhereItStands) {
  d->SetLines({"p11=x(0),y(0)", "p12=x(10),y(4)", "p13=p11,p12,m(0.5)", "cut p11,p12", "cut p13,p12"});
  run = [this] {
    d->DataDef(1, 11, 0, 0, 0, "KCAD$$$", d->AddressOfLine(0));
    d->DataDef(1, 12, 10, 4, 0, "KCAD$$$", d->AddressOfLine(1));
    d->DataDef(1, 13, 5, 2, 0, "KCAD$$$", d->AddressOfLine(2));
    // Point 13 comes first, followed by the two points it is built from.
    d->GeomObjectsUsed({{1, 13, 1}, {1, 11, 1}, {1, 12, 1}});
    d->DogDataDef(1, 300, 14, d->AddressOfLine(3), false);
    kcadSetObjectPoints(14, 1, 300, 101, 11, 0, 0, 101, 12, 10, 4);
    d->DogDataDef(1, 400, 14, d->AddressOfLine(4), false);
    kcadSetObjectPoints(14, 1, 400, 101, 13, 5, 2, 101, 12, 10, 4);
  };
  d->RunProgram(true);
  // Erases the segment p11,p12. The middle of (0,0) and (10,4) is (5,2), so P13 is rewritten with
  // those coordinates. P12 stays because the second segment still ends there.
  DogDataErase(1, 300, 0);
  // P11 was the segment's alone once the middle point stopped following it.
  EXPECT_EQ(d->Lines(), (Lines{"p12=x(10),y(4)", "p.13=x(5), y(2)", "cut p13,p12"}));
}

TEST_F(ProgramText, ANewElementAfterAModelCallStatesEveryAttribute) {
  RunDrawing({"p11=x(1),y(1)", "call \"bolt\""});
  // Behind a call the new element can't rely on the attributes in effect, so line type, colour and
  // layer are all written out, along with a text size that the call here doesn't pass.
  Add("circ c12", 5, 10, 15, 2, 3, 4);
  EXPECT_EQ(d->Lines(), (Lines{"p11=x(1),y(1)", "call \"bolt\"", "SetLine 2", "GrCol 3", "Layer N.4",
                               "FontSize real 3.5", "circ c12"}));
  // The program-line map follows the editor line for line.
  EXPECT_EQ(d->ProgLines.High(), d->LineCount() - 1);
  EXPECT_EQ(d->ProgLines.GetLine(6)->Text, "circ c12");
}

TEST_F(ProgramText, APointEqualToADefinedOneTakesItsNumber) {
  int32_t n = 0;
  d->AddPointDefinition(n, 10.5, 3);
  // Numbering starts at 11 in an empty program, and the number comes back through the reference.
  EXPECT_EQ(n, 11);
  ASSERT_EQ(d->LineCount(), 1);
  EXPECT_EQ(d->Lines()[0], "P11=X(10.5),Y(3)");
  for (double x : {1.0, 2.0, 3.0}) d->AddPointDefinition(n, x, 0);
  EXPECT_EQ(n, 14);
  // This differs from the point (3,0) by only 0.000001 and counts as equal, so 14 is returned
  // again and no line is added.
  d->AddPointDefinition(n, 3.000001, 0);
  EXPECT_EQ(n, 14);
  EXPECT_EQ(d->LineCount(), 4);
  EXPECT_EQ(d->LineData[3].ElemNumber, 14);
  const auto* p = static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, 14));
  ASSERT_NE(p, nullptr);
  // Lines count from zero here, so 3 is the fourth definition. The layer is the current one set in
  // SetUp.
  EXPECT_EQ(p->Head.Line, 3);
  EXPECT_EQ(p->Head.Layer, 2);
  EXPECT_EQ(Geo2dDefinedEntry(*KigiPointTable, 15), nullptr);  // the trial point is gone
}

TEST_F(ProgramText, LayerStatementsAreKeptOneAtTheHead) {
  d->SetLines({"p11=x(1),y(1)", "layer n.3", "p12=x(2),y(2)", "Layer N.4", "LAYER N.3"});
  // Matches the statement whatever its letter case, so "layer n.3" and "LAYER N.3" both go and
  // layer 4 stays.
  d->RemoveLayerLines(3);
  EXPECT_EQ(d->Lines(), (std::vector<std::string>{"p11=x(1),y(1)", "p12=x(2),y(2)", "Layer N.4"}));
  d->SetLines({"p11=x(1),y(1)", "layer n.3", "p12=x(2),y(2)", "Layer N.4", "LAYER N.3"});
  // Removes the statements of every layer, not just those of layer 7, before the one at the head
  // is written.
  d->SetLayerHeader(7);
  EXPECT_EQ(d->Lines(), (std::vector<std::string>{"Layer N.7", "p11=x(1),y(1)", "p12=x(2),y(2)"}));
  d->SetLayerHeader(8);
  EXPECT_EQ(d->Lines().front(), "Layer N.8");
  EXPECT_EQ(d->LineCount(), 3);
}

TEST_F(ProgramText, TheCurrentLayerIsTheOneInEffectAtTheEnd) {
  d->SetLines({"p11=x(1),y(1)", "layer n.5", "layer n.6"});
  // The line's data is filled in by hand, as no run takes place: the first line holds an element
  // on layer 1 while the current layer is 2.
  d->LineData[0].ElemKind = 7;
  d->LineData[0].Layer = 1;
  // The two statements at the end have no element behind them and are dropped. One for layer 2 is
  // then added, because the last element is on layer 1.
  d->EnsureLayerLine();
  EXPECT_EQ(d->Lines(), (std::vector<std::string>{"p11=x(1),y(1)", "Layer N.2"}));
  d->LineData[0].Layer = 2;
  // The last element is already on the current layer, so the closing statement is not needed and
  // goes.
  d->EnsureLayerLine();
  EXPECT_EQ(d->Lines(), std::vector<std::string>{"p11=x(1),y(1)"});
  d->LineData[0].Layer = 1;
  d->EnsureLayerLine();
  EXPECT_EQ(d->Lines().back(), "Layer N.2");
}

TEST_F(ProgramText, AModelCallLineIsDescribedAndDeletedOnlyWhenItCallsAModel) {
  d->SetLines({"p11=x(1),y(1)", "  Call \"Bolt\" (5)"});
  // The name is reported in lower case, without the quotes and the argument. Leading blanks and
  // the case of "Call" don't matter.
  EXPECT_EQ(d->DescribeModelCall(1), platform::FromUtf8("Модель\r\nИмя: bolt"));
  EXPECT_EQ(d->DescribeModelCall(0), platform::FromUtf8("Модель не найдена!"));
  kcadDeleteXModel(0);
  EXPECT_EQ(d->LineCount(), 2);
  kcadDeleteXModel(1);
  EXPECT_EQ(d->Lines(), std::vector<std::string>{"p11=x(1),y(1)"});
}

TEST_F(ProgramText, AnglesFold) {
  // Angles are folded into the range from 0 up to 180, so -30 becomes 150. Values within a small
  // tolerance snap: 359.9995 gives 0, and 135.0004 gives exactly 45, because both diagonals count
  // as 45. 315 folds to 135 first and so also ends at 45.
  const std::pair<double, double> cases[] = {{-90, 90}, {180, 0}, {359.9995, 0}, {270, 90}, {135.0004, 45},
                                             {225, 45}, {315, 45}, {30, 30}, {-30, 150}};
  for (auto [in, out] : cases) EXPECT_DOUBLE_EQ(KigiFoldAngle(in), out) << in;
}

TEST_F(ProgramText, QueriesAnswerWhatTheLastRunRecorded) {
  d->SetLines({"p11=x(1),y(1)", "c12=p11,r(5)"});
  run = [this] {
    d->DataDef(1, 11, 1, 1, 0, "KCAD$$$", d->AddressOfLine(0));
    d->DogDataDef(1, 100, 15, d->AddressOfLine(1), false);
    // Code 99 marks an empty reference: the circle holds only to point 11.
    kcadSetObjectPoints(15, 1, 100, 101, 11, 1, 1, 99, 0, 0, 0);
  };
  d->RunProgram(true);
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int32_t line = -1;
  PLongStr text = nullptr;
  EXPECT_EQ(kcadGetGeomElemIndex(1, 1, 1, 100, &line, &text), 11);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(LongStrView(text), "p11=x(1),y(1)");
  // The text handed out belongs to the caller, who releases it.
  LongStrRelease(text);
  EXPECT_EQ(kcadGetGeomElemIndex(3, 1, 1, 100, &line, nullptr), -1);  // not a circle reference

  int32_t defining = 0, code = 0, sign = 0;
  double p1 = 0, p2 = 0, p3 = 0;
  EXPECT_EQ(kcadGetGGeomElemIndex(1, 1, &defining, &code, &p1, &p2, &p3, &sign), 11);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(defining, 0);
  EXPECT_EQ(kcadGetGGeomElemIndex(0, 3, &defining, &code, &p1, &p2, &p3, &sign), -1);
  EXPECT_EQ(code, 99);
  EXPECT_EQ(defining, -1);

  void* list = nullptr;
  kcadGetDependentElems(0, &list);
  // One entry is a pair of page and offset, so a length of 1 covers two integers. The caller frees
  // the array.
  ASSERT_EQ(DynArrayLength(list), 1);
  EXPECT_EQ(static_cast<int32_t*>(list)[0], 1);
  EXPECT_EQ(static_cast<int32_t*>(list)[1], 100);
  DynArrayFree(list);

  kcadChangeAddressInProgLines(1, 100, 2, 40);
  EXPECT_EQ(kcadGetLineIndex(2, 40), 1);
  EXPECT_EQ(kcadGetLineIndex(1, 100), 0);
}

TEST_F(ProgramText, ANewElementTakesOnlyTheAttributesThatDiffer) {
  d->SetLines({"p11=x(1),y(1)"});
  d->RunProgram(true);
  // Type 1, colour 0 and layer 1 are already in effect in a program without attribute statements,
  // so only the line itself is added.
  Add("p12=x(2),y(2)", 3, 10, 15, 1, 0, 1);
  EXPECT_EQ(d->Lines(), (std::vector<std::string>{"p11=x(1),y(1)", "p12=x(2),y(2)"}));
  EXPECT_EQ(d->LineData[1].DrawCode, 15);
  int32_t line = -1;
  EXPECT_EQ(kcadGetLineNumber(3, 10, &line), 1);
  EXPECT_EQ(line, 1);
  Add("p13=x(3),y(3)", 3, 60, 15, 2, 4, 5);
  EXPECT_EQ(d->Lines(), (std::vector<std::string>{"p11=x(1),y(1)", "p12=x(2),y(2)", "setLine 2", "grCol 4",
                                                  "layer n.5", "p13=x(3),y(3)"}));
  EXPECT_TRUE(d->ProgramChanged);
  // A drawn element's line takes the new text.
  Add("p12=x(7),y(7)", 3, 10, 15, 0, -1, 0);
  EXPECT_EQ(d->Lines()[1], "p12=x(7),y(7)");
}

TEST_F(ProgramText, AnErasedElementTakesTheDefinitionOnlyItUsedAlongByTheDeleteMode) {
  for (int32_t mode : {0, 1}) {
    d->SetLines({"p12=x(1),y(1)", "p13=x(5),y(5)", "p14=x(6),y(6)"});
    run = [this] {
      d->DataDef(1, 12, 1, 1, 0, "KCAD$$$", d->AddressOfLine(0));
      // The records decide, not the text: the line "p13=x(5),y(5)" counts as the drawn element,
      // which uses point 12.
      d->DogDataDef(1, 100, 14, d->AddressOfLine(1), false);
      kcadSetObjectPoints(14, 1, 100, 101, 12, 1, 1, 99, 0, 0, 0);
    };
    d->RunProgram(true);
    EXPECT_EQ(kcadSetDeleteMode(mode), mode);
    // Mode 0 also deletes the definition of P12, which nothing else uses; mode 1 deletes only the
    // drawn line.
    DogDataErase(1, 100, 0);
    if (mode == 0) EXPECT_EQ(d->Lines(), std::vector<std::string>{"p14=x(6),y(6)"});
    else EXPECT_EQ(d->Lines(), (std::vector<std::string>{"p12=x(1),y(1)", "p14=x(6),y(6)"}));
    EXPECT_FALSE(d->InUndoBlock);
  }
  // Puts the mode back to 0, since the loop leaves it at 1.
  kcadSetDeleteMode(0);
  DogDataErase(9, 9, 0);  // no line drew it: nothing changes
  EXPECT_EQ(d->LineCount(), 2);
}

}  // namespace
}  // namespace kv::cad
