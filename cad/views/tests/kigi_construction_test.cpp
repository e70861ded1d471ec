// What the drawing panel's constructions become in the program: a construction with only the
// named definitions it needs, a contour with the points, lines and circles its free-drawn
// elements need, a deleted definition put into the lines that used it; and the panel reaching
// all of it through the debugger's line operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/debugger_fixture.h"
#include "dialogs/evaluators/expression_evaluator.h"

namespace kv::cad {
namespace {

using Lines = std::vector<std::string>;

std::vector<std::pair<int32_t, int32_t>> gConstructionReset;

class Construction : public test::DebuggerFixture {
 protected:
  void SetUp() override {
    DebuggerFixture::SetUp();
    KigiRunTime().ResetEl = [](int32_t type, int32_t number) { gConstructionReset.push_back({type, number}); };
    gConstructionReset.clear();
    d->CallSub = [this](const std::string&) { return ++runs, 0; };
    Geo2dCurrentLayer = 2;
    KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
  }
  void TearDown() override {
    KigiUnregisterLineOperations();
    DebuggerFixture::TearDown();
    Geo2dCurrentLayer = 1;
    Geo2dCurrentContour = 0;
    KigiCalculator() = {};
  }
  // A contour begun at (x, y) with no reference; its number.
  int32_t BeginContour(double x, double y) {
    int32_t n = 0;
    Geo2dContourBegin(0, n, x, y);
    Geo2dCurrentContour = n;
    return n;
  }
  const TGeo2dElementEntry* Circle(int32_t n) {
    return static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiCircleTable, n));
  }
  int runs = 0;
};

TEST_F(Construction, OnlyTheNamedDefinitionsTheElementNeedsAreWrittenBeforeIt) {
  const int32_t line = d->AddConstruction({"P12=X(1),Y(1)", "P13=X(5),Y(5)", "P14=X(9),Y(9)", "C20=P12,R(2)",
                                           "L99=P13,C20"},
                                          16);
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2", "  P12=X(1),Y(1)", "  P13=X(5),Y(5)", "  C20=P12,R(2)", "L16=P13,C20"}));
  EXPECT_EQ(line, 4);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(d->InUndoBlock);
  // A definition that only names the last one is that one, under the element's number.
  d->SetLines({});
  d->AddConstruction({"P13=X(1),Y(1)", "L12=P11,A(30)", "L15=L12"}, 14);
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2", "L14=P11,A(30)"}));
  // Not when it takes the other backwards or holds more.
  d->SetLines({"Layer N.2"});
  d->AddConstruction({"L12=P11,A(30)", "L15=-L12"}, 14);
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2", "  L12=P11,A(30)", "L14=-L12"}));
}

TEST_F(Construction, ATextTheTranslatorRefusesIsNotWritten) {
  d->SetLines({"Layer N.2", "P13=X(0),Y(0)"});
  // The circle by centre and point as a faulty state once wrote it.
  EXPECT_EQ(d->AddConstruction({"P14=X(3),Y(4)", "C11=P13,RM[P13,P14]"}, 11), -1);
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2", "P13=X(0),Y(0)"}));
  EXPECT_EQ(runs, 0);
  ASSERT_FALSE(d->ErrorList.empty());
  EXPECT_NE(d->ErrorList.back().find("\xC8\xEC\xFF"), std::string::npos) << d->ErrorList.back();  // "Имя"
  EXPECT_FALSE(d->InUndoBlock);
  // The form the language takes.
  EXPECT_EQ(d->AddConstruction({"P14=X(3),Y(4)", "C11=P13,R(M[P13,P14])"}, 11), 3);
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2", "P13=X(0),Y(0)", "  P14=X(3),Y(4)", "C11=P13,R(M[P13,P14])"}));
}

TEST_F(Construction, UndoAndRedoTakeAConstructionOutOfTheProgramAndPutItBackAndRun) {
  d->SetLines({"Layer N.2"});
  // The point a click made before the construction goes with it.
  d->AddPanelLine("P11=X(0),Y(0)");
  d->AddConstruction({"L12=P11,A(30)"}, 12);
  d->AddConstruction({"C13=P11,R(5)"}, 13);
  const Lines both = d->Lines();
  ASSERT_EQ(both, (Lines{"Layer N.2", "P11=X(0),Y(0)", "L12=P11,A(30)", "C13=P11,R(5)"}));
  EXPECT_FALSE(d->CanRedoProgram());
  runs = 0;
  ASSERT_TRUE(d->UndoProgram());
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2", "P11=X(0),Y(0)", "L12=P11,A(30)"}));
  EXPECT_EQ(runs, 1);  // the drawing follows the program
  ASSERT_TRUE(d->UndoProgram());
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2"}));
  EXPECT_FALSE(d->CanUndoProgram());
  EXPECT_FALSE(d->UndoProgram());
  ASSERT_TRUE(d->RedoProgram());
  ASSERT_TRUE(d->RedoProgram());
  EXPECT_EQ(d->Lines(), both);
  EXPECT_EQ(runs, 4);
  EXPECT_FALSE(d->RedoProgram());
  // A new construction after an undo leaves nothing to redo.
  ASSERT_TRUE(d->UndoProgram());
  d->AddConstruction({"C14=P11,R(7)"}, 14);
  EXPECT_FALSE(d->CanRedoProgram());
  EXPECT_EQ(d->Lines().back(), "C14=P11,R(7)");
  // A block that changed nothing is no step; typing leaves the steps.
  d->UndoBlock("startblock");
  d->UndoBlock("endblock");
  ASSERT_TRUE(d->UndoProgram());
  EXPECT_EQ(d->Lines().back(), "L12=P11,A(30)");
  d->TextTyped({"P1=X(1),Y(1)"}, 'x');
  EXPECT_FALSE(d->CanUndoProgram());
  EXPECT_FALSE(d->CanRedoProgram());
}

TEST_F(Construction, AFreeDrawnContourGetsItsPointsAndLines) {
  const int32_t k = BeginContour(0, 0);
  Geo2dContourAddLine(0, 10, 0);
  Geo2dContourAddLine(0, 10, 10);
  d->AddKontDefinition(k);
  EXPECT_EQ(d->Lines(), (Lines{"Layer N.2", "P11=X(0),Y(0)", "P12=X(10),Y(0)", "L11=P11,P12", "P13=X(10),Y(10)",
                               "L12=P12,P13", "K11=P11,L11,L12,P13"}));
  EXPECT_EQ(d->LineData.back().ElemKind, 10);
  EXPECT_EQ(d->LineData.back().ElemNumber, k);
}

TEST_F(Construction, AFreeDrawnArcIsWrittenAsItsCircle) {
  const int32_t k = BeginContour(-10, 0);
  Geo2dContourAddLine(0, 0, 0);
  Geo2dContourAddArc(0, 0, 5, 5, 5, 5);  // tangent to the line where it starts
  d->AddKontDefinition(k);
  const std::string& contour = d->Lines().back();
  EXPECT_EQ(contour, "K11=P11,L11,C11,P13");
  const auto* circle = Circle(11);
  ASSERT_NE(circle, nullptr);
  EXPECT_NEAR(circle->V[0], 0, 1e-6);
  EXPECT_NEAR(circle->V[1], 5, 1e-6);
  EXPECT_NEAR(std::fabs(circle->V[2]), 5, 1e-6);
}

TEST_F(Construction, APickedCircleMeetingTheLineAtItsOtherCrossingTakesTheSecondSolution) {
  // The line meets the circle at (-5, 0) and (5, 0); the two contours leave it at each in turn.
  std::vector<std::string> texts;
  for (double x : {-5.0, 5.0}) {
    d->SetLines({});
    KigiClearGeometryTables();
    for (const char* def : {"P11=X(-10),Y(0)", "L12=P11,A(0)", "C13=X(0),Y(0),R(5)"})
      ASSERT_EQ(KigiInterpretDefinition(def), 0) << def;
    const int32_t k = BeginContour(-10, 0);
    Geo2dContourSetElemRef(-1, 11);
    Geo2dContourAddLine(12, x, 0);
    Geo2dContourAddArc(13, 0, 0, 5, 0, 5);
    d->AddKontDefinition(k);
    texts.push_back(d->Lines().back());
  }
  const bool first = texts[0].find(",N2,C13") != std::string::npos;
  const bool second = texts[1].find(",N2,C13") != std::string::npos;
  EXPECT_NE(first, second) << texts[0] << " / " << texts[1];
  EXPECT_EQ(texts[0].rfind("K11=P11,L12,", 0), 0u) << texts[0];
}

TEST_F(Construction, ADeletedDefinitionGoesIntoTheLinesThatUsedIt) {
  d->SetLines({"p11=x(1),y(2)", "l12=p11,a(30)", "c13=P11 ,r(5)", "p110=x(0),y(0),lp11", "p11=x(3),y(3)",
               "l14=p11,a(0)"});
  d->LineData[0].ElemKind = 7;
  d->LineData[0].ElemNumber = 11;
  d->DeleteElementDefinition(7, 11);
  EXPECT_EQ(d->Lines(), (Lines{"l12=p[x(1),y(2)],a(30)", "c13=p[x(1),y(2)] ,r(5)", "p110=x(0),y(0),lp11",
                               "p11=x(3),y(3)", "l14=p11,a(0)"}));
  EXPECT_EQ(gConstructionReset, (std::vector<std::pair<int32_t, int32_t>>{{1, 11}}));
  EXPECT_FALSE(d->InUndoBlock);
  d->DeleteElementDefinition(8, 40);  // no line defines it
  EXPECT_EQ(d->LineCount(), 5);
}


// The run-time's command 6 with a contour: a header of kind 12 and its 44-byte elements, made
// here from a contour the builder drew (then dropped from the tables' view of it).
std::vector<uint8_t> ContourCommand(int32_t first, int32_t last) {
  std::vector<uint8_t> b(2 + 16);
  const int16_t kind = 12;
  std::memcpy(b.data(), &kind, 2);
  const int32_t range[2] = {1, 1 + last - first};
  std::memcpy(b.data() + 2 + 8, range, 8);
  for (int32_t i = first; i <= last; ++i) {
    const TGeo2dContourElem e = Geo2dGetRecord(i);
    uint8_t r[44] = {};
    std::memcpy(r, &e.Kind, 2);
    const double v[5] = {e.X, e.Y, e.A, e.B, e.C};
    std::memcpy(r + 4, v, sizeof v);
    b.insert(b.end(), r, r + 44);
  }
  return b;
}

TEST_F(Construction, ACommandContourRefersToTheLinesDefinedAndDefinesOnlyTheOthers) {
  KigiRegisterLineOperations(*d);
  // Drawn by the builder only to have its records: three lines and the end node.
  const int32_t k = BeginContour(0, 0);
  Geo2dContourAddLine(0, 10, 0);
  Geo2dContourAddLine(0, 10, 5);
  Geo2dContourAddLine(0, 0, 5);
  const auto* head = static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, k));
  ASSERT_NE(head, nullptr);
  std::vector<uint8_t> command = ContourCommand(head->First, head->Last);
  // The first two lie on lines 11 and 12 of the current layer, which the drawing's program
  // defines again on every run (as the run-time reports them).
  double coefficients[2][3];
  for (int k = 0; k < 2; ++k) {
    const TGeo2dContourElem e = Geo2dGetRecord(head->First + k);
    coefficients[k][0] = e.A, coefficients[k][1] = e.B, coefficients[k][2] = e.C;
  }
  d->CallSub = [&](const std::string&) {
    for (int32_t n : {11, 12}) {
      auto* line = static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiLineTable, n));
      *line = {{kGeo2dEntryDefined, 0, 2, 0},
               {coefficients[n - 11][0], coefficients[n - 11][1], coefficients[n - 11][2]}};
    }
    return 0;
  };
  KcadGeometryIntoProgram(command.data(), static_cast<int32_t>(command.size()));
  const Lines& lines = d->Lines();
  ASSERT_FALSE(lines.empty());
  // One new line only, for the third element.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.size() > 1 && l[0] == 'L' && std::isdigit(l[1]); }),
            1)
      << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.back().rfind("K11=P", 0), 0u) << lines.back();
  EXPECT_NE(lines.back().find(",L11,L12,L13,"), std::string::npos) << lines.back();
}

TEST_F(Construction, ACommandArcOfNegativeRadiusIsReferredToBackwards) {
  KigiRegisterLineOperations(*d);
  const int32_t k = BeginContour(-10, 0);
  Geo2dContourAddLine(0, 0, 0);
  Geo2dContourAddArc(0, 0, 5, 5, 5, 5);
  const auto* head = static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, k));
  ASSERT_NE(head, nullptr);
  // The arc's radius made negative: it runs against its circle.
  for (int32_t i = head->First; i <= head->Last; ++i) {
    TGeo2dContourElem e = Geo2dGetRecord(i);
    if (std::abs(e.Kind) == kGeo2dArcElem) {
      e.C = -std::fabs(e.C);
      Geo2dPutRecord(i, e);
    }
  }
  std::vector<uint8_t> command = ContourCommand(head->First, head->Last);
  KcadGeometryIntoProgram(command.data(), static_cast<int32_t>(command.size()));
  EXPECT_NE(d->Lines().back().find(",-C11"), std::string::npos) << d->Lines().back();
}

TEST_F(Construction, ThePanelWritesThroughTheDebuggersLineOperations) {
  KigiRegisterLineOperations(*d);
  TKcadDebuggerLines& lines = KcadDebuggerLines();
  ASSERT_TRUE(lines.AddProgramLine && lines.AddConstruction && lines.AddKontDefinition &&
              lines.DeleteElementDefinition && lines.RunProgram && lines.AddDefinitionLine);
  EXPECT_EQ(lines.AddProgramLine("P11=X(1),Y(1)"), 0);
  // The run-time's geometry command: its points become definition lines, the program runs.
  const int before = runs;
  uint8_t point[26] = {};
  const int16_t kind = 1;
  const double xy[2] = {4, 5};
  std::memcpy(point, &kind, 2);
  std::memcpy(point + 10, xy, 16);
  KcadGeometryIntoProgram(point, sizeof point);
  EXPECT_EQ(d->Lines(), (Lines{"P11=X(1),Y(1)", "P11=X(4),Y(5)"}));
  EXPECT_GT(runs, before);
  EXPECT_FALSE(d->ProgrammaticChange);
  lines.RunProgram();
  EXPECT_GT(runs, before + 1);
  KigiUnregisterLineOperations();
  EXPECT_FALSE(KcadDebuggerLines().AddProgramLine);
}

}  // namespace
}  // namespace kv::cad

#include "platform/message_box.h"

namespace kv::cad {
namespace {

TEST_F(Construction, AContourLongerThanTheCommandEndsItWithItsError) {
  KigiRegisterLineOperations(*d);
  std::vector<std::string> boxes;
  const auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return static_cast<int>(platform::IDOK);
  });
  // A point, then a contour header whose count reaches past the buffer (and past int32 sizes).
  std::vector<uint8_t> b(2 + 24);
  const int16_t point = 1;
  std::memcpy(b.data(), &point, 2);
  const int16_t kind = 12;
  const int32_t range[2] = {-2147483647, 2147483647};
  uint8_t header[18] = {};
  std::memcpy(header, &kind, 2);
  std::memcpy(header + 10, range, 8);
  b.insert(b.end(), header, header + 18);
  b.resize(b.size() + 44);
  KcadGeometryIntoProgram(b.data(), static_cast<int32_t>(b.size()));
  platform::SetMessageBoxResponder(previous);
  ASSERT_EQ(boxes.size(), 1u);
  // The point before it went in; no contour did.
  EXPECT_EQ(std::count_if(d->Lines().begin(), d->Lines().end(), [](const std::string& l) { return l[0] == 'K'; }), 0);
  EXPECT_EQ(d->Lines().back().rfind("P", 0), 0u);
}

}  // namespace
}  // namespace kv::cad
