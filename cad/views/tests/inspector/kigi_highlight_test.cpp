// The debugger's highlighting and parameter variation, and the highlight queries the run-time's
// tool programs make through the exports, over the real geometry tables and interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_snap_set.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tfinspectg.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/kigi_highlight_exports.h"
#include "cad/views/tests/inspector/variation_scene.h"
#include "cad/views/tfkigideb_form.h"
#include "tests/support/golden_image.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

struct Highlight : ::testing::Test {
  kv::test::TempDir tmp;
  TKigiHighlighter* h = nullptr;
  double cursorX = 0, cursorY = 0;
  TKigiGraphFound graph;
  std::vector<std::string> drawn;  // what went on the screen in the highlight colour
  int restored = 0, runs = 0;
  std::vector<int32_t> wentTo;

  void SetUp() override {
    KigiCreateGeometryTables(tmp.path());
    KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
    KigiCatchTolerance() = 1;
    KigiCreateDebugger();
    KigiDeb()->CallSub = [this](const std::string&) { return ++runs, 0; };
    h = KigiHighlighter();
    ASSERT_NE(h, nullptr);
    TKigiHighlightHooks& k = h->Hooks;
    k = {};
    k.ShowGeometry = k.ShowGraphics = [] { return true; };
    k.Cursor = [this](double& x, double& y) { x = cursorX, y = cursorY; };
    k.FindGraphObj = [this](double, double) { return graph; };
    k.ShowRange = [this](int32_t p1, int32_t o1, int32_t p2, int32_t o2, int32_t) {
      drawn.push_back("range " + std::to_string(p1) + ":" + std::to_string(o1) + "-" + std::to_string(p2) + ":" +
                      std::to_string(o2));
      return 14;
    };
    k.DrawElement = [this](int32_t kind, int32_t number, int32_t) {
      drawn.push_back("element " + std::to_string(kind) + ":" + std::to_string(number));
    };
    k.RestoreScreen = [this] { ++restored; };
    k.GoToLine = [this](int32_t line) { wentTo.push_back(line); };
    k.SnapFlag8 = [] { return true; };
  }
  void TearDown() override {
    KigiDestroyDebugger();
    KigiHighlighter();  // lets the highlighter go with it
    KigiDestroyGeometryTables();
    KigiCalculator() = {};
  }
  static void Define(std::initializer_list<const char*> lines) {
    for (const char* l : lines) ASSERT_EQ(KigiInterpretDefinition(l), 0) << l;
  }
  void HighlightGeometry(int32_t kind, int32_t number) {
    h->State.Geometry = true;
    h->State.GeomKind = kind;
    h->State.GeomNumber = number;
  }
};

TEST_F(Highlight, ALinesPieceEndsAtTheCrossingsOnBothSidesOfTheCursor) {
  Define({"L11=X0,Y0,A0", "L12=X2,Y0,A90", "L13=X8,Y0,A90", "L14=X-3,Y0,A90"});
  HighlightGeometry(8, 11);
  cursorX = 5, cursorY = 0.3;
  // As the run-time's statement asks: nine numbers and two names.
  double v[9] = {};
  PLongStr n1 = nullptr, n2 = nullptr;
  GetKCADLightedObj(v, &n1, &n2);
  EXPECT_EQ(v[0], 8);   // kind
  EXPECT_EQ(v[1], 11);  // number
  EXPECT_DOUBLE_EQ(v[2], 2);
  EXPECT_NEAR(v[3], 0, 1e-12);
  EXPECT_DOUBLE_EQ(v[4], 8);
  EXPECT_EQ(LongStrView(n1), "L11,L12");
  EXPECT_EQ(LongStrView(n2), "L11,L13");
  LongStrRelease(n1);
  LongStrRelease(n2);
  // A point on the line stands between: it is a neighbour without a name.
  Define({"P11=X4,Y0"});
  const auto o = h->GetLightedObj();
  EXPECT_DOUBLE_EQ(o.X1, 4);
  EXPECT_EQ(o.Name1, "");
  EXPECT_EQ(o.Name2, "L11,L13");
  // Without a geometry highlight: kind 0, number -1; a point highlighted: kind 0.
  h->State.Geometry = false;
  n1 = n2 = nullptr;
  GetKCADLightedObj(v, &n1, &n2);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], -1);
  EXPECT_EQ(LongStrView(n1), "");
  LongStrRelease(n1);
  LongStrRelease(n2);
  HighlightGeometry(7, 11);
  EXPECT_EQ(h->GetLightedObj().Kind, 0);
}

TEST_F(Highlight, ACirclesNeighboursGoCounterClockwiseTheClockwiseOneFirst) {
  Define({"C11=X0,Y0,R5", "L11=X0,Y0,A0"});
  HighlightGeometry(9, 11);
  cursorX = 0.5, cursorY = 7;  // projected onto the circle at about 90 degrees
  const auto o = h->GetLightedObj();
  ASSERT_EQ(o.Kind, 9);
  EXPECT_DOUBLE_EQ(o.R, 5);
  EXPECT_NEAR(o.X1, 5, 1e-9);   // at 0 degrees: clockwise from the cursor
  EXPECT_NEAR(o.X2, -5, 1e-9);  // at 180 degrees
  EXPECT_NE(o.Name1, o.Name2);
  // Each name gives its point back through the interpreter.
  for (const auto& [name, x] : {std::pair{o.Name1, o.X1}, {o.Name2, o.X2}}) {
    ASSERT_EQ(KigiInterpretDefinition("P1=" + name), 0) << name;
    EXPECT_NEAR(KigiPointX(1), x, 1e-6) << name;
  }
  // A circle nothing crosses: only the cursor's entry, kind 0.
  Define({"C12=X50,Y50,R1"});
  HighlightGeometry(9, 12);
  EXPECT_EQ(h->GetLightedObj().Kind, 0);
}

TEST_F(Highlight, TheGraphicsQueriesTellTheLastFindOrThatThereIsNone) {
  h->State.Graphics = true;
  h->State.FirstPage = 1, h->State.FirstOffset = 10;
  // A run that highlighted nothing.
  KigiDeb()->SetLines({"! nothing"});
  KigiDeb()->RunProgram(true);
  ASSERT_EQ(runs, 1);
  int32_t page = 5, offset = 5, kind = 5;
  GetLastFind(&page, &offset, &kind);
  EXPECT_EQ(page, -1);
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(kind, -1);
  kcadGetHighlighted(&kind, &page, &offset);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(page, -1);  // untouched
  int32_t line = 7;
  kcadGetXModelLine(&line);
  EXPECT_EQ(line, 0);
  h->State.Graphics = true;
  h->State.GraphKind = 31;
  h->State.FirstPage = 2, h->State.FirstOffset = 40, h->State.LastPage = 2, h->State.LastOffset = 90;
  h->State.ModelLine = 3;
  GetLastFind(&page, &offset, &kind);
  EXPECT_EQ(page * 1000 + offset, 2040);
  EXPECT_EQ(kind, 31);
  int32_t p1, o1, p2, o2;
  kcadGetGG(&p1, &o1, &p2, &o2);
  EXPECT_EQ(p2 * 1000 + o2, 2090);
  kcadGetXModelLine(&line);
  EXPECT_EQ(line, 3);
}

TEST_F(Highlight, TheSubstitutePointIsTheNearestCrossingWhileTheSnapFlagIsOn) {
  Define({"L11=X0,Y0,A0", "L12=X2,Y0,A90"});
  // As the run-time's crossing snap asks.
  double x = 1, y = 1;
  int32_t page = 0, offset = 0, page2 = 0, offset2 = 0, reserved = 9, found = 7;
  ShortString name("old");
  h->Hooks.SnapFlag8 = [] { return false; };
  EXPECT_EQ(GetKcadSubsPoint(2.2, 0.1, &x, &y, &page, &offset, &page2, &offset2, &reserved, &found, &name), 0);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(reserved, 0);
  EXPECT_EQ(std::string(name.View()), "");
  EXPECT_EQ(found, 7);  // as it was
  h->Hooks.SnapFlag8 = [] { return true; };
  ASSERT_EQ(GetKcadSubsPoint(2.2, 0.1, &x, &y, &page, &offset, &page2, &offset2, &reserved, &found, &name), 1);
  EXPECT_DOUBLE_EQ(x, 2);
  EXPECT_NEAR(y, 0, 1e-12);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(std::string(name.View()), "L11,L12");
  EXPECT_DOUBLE_EQ(KigiPointX(10), 2);  // the reserved entry holds it
  // A crossing defined after the line that owns the address gets no name.
  KigiDeb()->SetLines({"L11=X0,Y0,A0", "L12=X2,Y0,A90", "S(...)"});
  auto& data = KigiDeb()->LineData;
  data.resize(3);
  data[0].ElemKind = 8, data[0].ElemNumber = 11;
  data[1].ElemKind = 8, data[1].ElemNumber = 12;
  data[2].FirstPage = 3, data[2].FirstOffset = 30;
  double px = 2.2, py = 0.1;
  std::string text;
  uint8_t flag = 0;
  EXPECT_EQ(h->GetSubsPoint(px, py, 3, 30, reserved, text, flag), 1);
  EXPECT_EQ(text, "L11,L12");  // both before the owner (lines 0 and 1)
  // The crossing line (1) is no longer before the owning line (1).
  data[2].FirstPage = -1;
  data[1].FirstPage = 3, data[1].FirstOffset = 30;
  px = 2.2, py = 0.1;
  EXPECT_EQ(h->GetSubsPoint(px, py, 3, 30, reserved, text, flag), 1);
  EXPECT_EQ(text, "");
  // Farther than the catch zone: nothing.
  KigiCatchTolerance() = 0.1;
  EXPECT_EQ(GetKcadSubsPoint(4, 0.5, &x, &y, &page, &offset, &page2, &offset2, &reserved, &found, &name), 0);
}

TEST_F(Highlight, ASegmentOverALineLightsUpAsGraphicsAndAnElementIsDrawnOnce) {
  TFKigiDeb& d = *KigiDeb();
  d.SetLines({"L11=X0,Y0,A0", "S(...)"});
  Define({"L11=X0,Y0,A0"});
  d.LineData.resize(2);
  d.LineData[0].ElemKind = 8, d.LineData[0].ElemNumber = 11;
  d.LineData[1].DrawCode = 14, d.LineData[1].FirstPage = 1, d.LineData[1].FirstOffset = 100;
  h->State.IntersectionSearch = false;
  // The segment lies on the line: the same distance.
  cursorX = 5, cursorY = 0.2;
  graph = {true, 0.2, 1, 100, -1, -1};
  EXPECT_TRUE(h->HighlightFoundElements(true, true));
  EXPECT_TRUE(h->State.Graphics);
  EXPECT_FALSE(h->State.Geometry);
  ASSERT_EQ(drawn, std::vector<std::string>{"range 1:100-1:100"});
  EXPECT_EQ(wentTo, std::vector<int32_t>{1});
  int32_t page = 0, offset = 0, kind = 0;
  kcadGetHighlighted(&kind, &page, &offset);
  EXPECT_EQ(kind, 14);
  EXPECT_EQ(page * 1000 + offset, 1100);
  // The segment farther: the line, drawn once however often the cursor passes over it.
  graph.Distance = 0.5;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(h->HighlightFoundElements(true, true));
  EXPECT_EQ(drawn, (std::vector<std::string>{"range 1:100-1:100", "element 8:11"}));
  EXPECT_EQ(restored, 1);  // the segment's highlight taken away first
  EXPECT_EQ(wentTo.back(), 0);
  // Nothing under the cursor: the screen back.
  graph = {};
  cursorY = 40;
  EXPECT_FALSE(h->HighlightFoundElements(true, true));
  EXPECT_EQ(restored, 2);
  // The line at the caret.
  h->HighlightLine(1);
  EXPECT_EQ(drawn.back(), "range 1:100-1:100");
  h->HighlightLine(0);
  EXPECT_EQ(drawn.back(), "element 8:11");
}

TEST_F(Highlight, ACrossingNearTheCursorLightsUpAsThePointOfEntryTen) {
  Define({"L11=X0,Y0,A0", "L12=X2,Y0,A90"});
  cursorX = 2.3, cursorY = 0.2;
  h->Hooks.SnapFlag8 = [] { return false; };  // the crossings are searched whatever the snap set says
  EXPECT_TRUE(h->HighlightFoundElements(true, true));
  EXPECT_EQ(h->State.GeomKind, 7);
  EXPECT_EQ(h->State.GeomNumber, 10);
  EXPECT_EQ(drawn, std::vector<std::string>{"element 7:10"});
  EXPECT_DOUBLE_EQ(KigiPointX(10), 2);
  // Once a variation button was pressed the lines themselves are found.
  h->SB_XClick(kVaryX, true);
  h->SB_XClick(kVaryX, false);
  EXPECT_FALSE(h->State.IntersectionSearch);
  EXPECT_TRUE(h->HighlightFoundElements(true, true));
  EXPECT_EQ(h->State.GeomKind, 8);
  EXPECT_EQ(h->State.GeomNumber, 11);
}

TEST_F(Highlight, TheCaretsLineLightsUpAndIsTakenForVariation) {
  TFKigiDeb& d = *KigiDeb();
  d.SetLines({"P11=X(10.5),Y(3)", "L11=X0,Y0,A0"});
  Define({"L11=X0,Y0,A0"});
  d.LineData.resize(2);
  d.LineData[1].ElemKind = 8, d.LineData[1].ElemNumber = 11;
  TFKigiDebForm window(d, nullptr);
  window.Refresh();
  window.Memo->SetCaret(1, 2);
  EXPECT_EQ(drawn, std::vector<std::string>{"element 8:11"});
  h->SB_XClick(kVaryX, true);
  window.Memo->SetCaret(0, 1);
  EXPECT_EQ(restored, 1);  // the line's element no longer lit
  EXPECT_TRUE(h->EditValEnabled);
  EXPECT_EQ(h->EditVal, "10.5");
  // The strip shows it; a typed value goes into the line.
  EXPECT_EQ(window.VarBar.EditVal.Text(), "10.5");
  EXPECT_TRUE(window.VarBar.EditVal.Enabled());
  window.VarBar.EditVal.SetText("7");
  EXPECT_EQ(d.Lines()[0], "P11=X(7),Y(3)");
  // Its buttons: R takes X off; pressed again it goes up.
  window.VarBar.DispatchMouseDown(platform::mbLeft, 0, 2 + 2 * TKigiVariationBar::kButton + 5, 10);
  EXPECT_TRUE(h->Down(kVaryR));
  EXPECT_FALSE(h->Down(kVaryX));
  EXPECT_FALSE(window.VarBar.EditVal.Enabled());
  window.VarBar.ButtonClick(kVaryR);
  EXPECT_FALSE(h->IsVariationActive());
}

TEST(VariationStrip, ItsPictureShowsTheButtonDownAndTheValue) {
  test::TVariationScene scene;
  EXPECT_TRUE(KigiHighlighter()->Down(kVaryX));
  EXPECT_EQ(KigiHighlighter()->VariedLine, 0);
  EXPECT_EQ(scene.Window->VarBar.EditVal.Text(), "10.5");
  EXPECT_TRUE(kv::test::MatchesGolden(scene.Form.Picture(), "kcad_variation.png"));
}

TEST_F(Highlight, TheGeometryInspectorShowsTheHighlightedElementFromTheOrigin) {
  Define({"P11=X7,Y-2", "L11=X0,Y0,A30", "C11=X4,Y5,R2.5"});
  h->Hooks.Origin = [](double& x, double& y) { x = 1, y = 1; };
  TFInspectG inspector;
  auto& b = inspector.Boxes;
  struct Case {
    int32_t kind;
    std::array<const char*, 6> texts;
  } cases[] = {{7, {"6", "-3", "", "", "", ""}}, {8, {"", "", "30", "", "", ""}}, {9, {"3", "4", "", "2.5", "", ""}}};
  for (const Case& c : cases) {
    HighlightGeometry(c.kind, 11);
    h->ShowHighlightedGeometry(b);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(b[i].Text(), c.texts[i]) << c.kind << " box " << i;
  }
  EXPECT_TRUE(b[kBoxX].Enabled());
  h->State.Geometry = false;
  h->ShowHighlightedGeometry(b);
  for (auto& box : b) {
    EXPECT_EQ(box.Text(), "");
    EXPECT_FALSE(box.Enabled());
  }
}

TEST_F(Highlight, TheVariedParameterFollowsTheCursorWithTwoDecimals) {
  TFKigiDeb& d = *KigiDeb();
  d.SetLines({"P11=X(10.5),Y(3)"});
  h->SB_XClick(kVaryX, true);
  h->StartVariation(0);
  EXPECT_TRUE(h->EditValEnabled);
  EXPECT_EQ(h->EditVal, "10.5");
  h->VaryParameter(12.3, 7);
  EXPECT_EQ(d.Lines()[0], "P11=X(12.30),Y(3)");
  EXPECT_EQ(h->EditVal, "12.30");
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(KigiHighlighter()->EditValEnabled);  // the run keeps the value editor
  h->RestoreVariedLine();
  EXPECT_EQ(d.Lines()[0], "P11=X(10.5),Y(3)");
  // X and Y together.
  h->SB_XClick(kVaryY, true);
  EXPECT_TRUE(h->Down(kVaryX));
  h->StartVariation(0);
  h->VaryParameter(-1, 2.456);
  EXPECT_EQ(d.Lines()[0], "P11=X(-1.00),Y(2.46)");
  // A line without the pressed button's marker: the value editor stays cleared and disabled.
  d.SetLines({"P11=X(10.5),Y(3)", "L11=X0,Y0,A0"});
  h->SB_XClick(kVaryR, true);
  EXPECT_FALSE(h->Down(kVaryX));
  EXPECT_FALSE(h->Down(kVaryY));
  h->StartVariation(1);
  EXPECT_FALSE(h->EditValEnabled);
  EXPECT_EQ(h->EditVal, "");
  const int before = runs;
  h->VaryParameter(3, 3);
  EXPECT_EQ(runs, before);
  EXPECT_EQ(d.Lines()[1], "L11=X0,Y0,A0");
  // The value editor takes only a number's characters; its text goes into the line.
  EXPECT_EQ(TKigiHighlighter::EditValKeyPress('a'), 0);
  EXPECT_EQ(TKigiHighlighter::EditValKeyPress('7'), '7');
  EXPECT_EQ(TKigiHighlighter::EditValKeyPress('-'), '-');
  d.SetLines({"C11=X0,Y0,R(5)"});
  h->StartVariation(0);
  ASSERT_TRUE(h->EditValEnabled);
  h->EditVal = "7,5";
  h->EditValChange();
  EXPECT_EQ(d.Lines()[0], "C11=X0,Y0,R(7.5)");
}

TEST_F(Highlight, AParallelsDistanceTakesTheSignThatPutsItUnderTheCursor) {
  TFKigiDeb& d = *KigiDeb();
  d.SetLines({"L11=X0,Y0,A0", "L12=L11,M(2)"});
  Define({"L11=X0,Y0,A0", "L12=L11,M(2)"});
  h->SB_XClick(kVaryM, true);
  h->StartVariation(1);
  ASSERT_TRUE(h->EditValEnabled);
  EXPECT_EQ(h->EditVal, "2");
  for (double cy : {3.0, -1.5}) {
    Define({"L11=X0,Y0,A0"});  // the run cleared the tables
    h->VaryParameter(5, cy);
    Define({"L11=X0,Y0,A0"});
    ASSERT_EQ(KigiInterpretDefinition(d.Lines()[1]), 0) << d.Lines()[1];
    const auto* l = static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiLineTable, 12));
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->V[0] * 5 + l->V[1] * cy + l->V[2], 0, 1e-6) << d.Lines()[1];
  }
  // A point at a distance along a direction from a point: the cursor's projection on it.
  d.SetLines({"P11=X1,Y1", "P12=P11,A30,M(4)"});
  Define({"P11=X1,Y1", "P12=P11,A30,M(4)"});
  h->SB_XClick(kVaryM, true);
  h->StartVariation(1);
  ASSERT_TRUE(h->EditValEnabled);
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  for (double along : {6.0, -3.0}) {
    Define({"P11=X1,Y1"});
    h->VaryParameter(1 + along * c - 0.5 * s, 1 + along * s + 0.5 * c);
    EXPECT_EQ(d.Lines()[1], "P12=P11,A30,M(" + KigiTwoDecimals(along) + ")");
  }
  // A circle has no such distance: nothing to vary.
  d.SetLines({"C11=X0,Y0,R5,M(1)"});
  h->StartVariation(0);
  EXPECT_FALSE(h->EditValEnabled);
}

TEST_F(Highlight, ATangentsAngleTurnsWithTheSideOfItsCircle) {
  TFKigiDeb& d = *KigiDeb();
  h->SB_XClick(kVaryA, true);
  double values[2] = {};
  int i = 0;
  for (const char* line : {"L12=C11,A(30)", "L12=-C11,A(30)"}) {
    d.SetLines({"C11=X0,Y0,R5", line});
    Define({"C11=X0,Y0,R5"});
    h->StartVariation(1);
    ASSERT_TRUE(h->EditValEnabled) << line;
    EXPECT_EQ(std::fabs(h->Sign), 3) << line;
    h->VaryParameter(0, 10);
    values[i++] = std::stod(h->EditVal);
  }
  EXPECT_DOUBLE_EQ(values[0] - values[1], 180);  // the positive side turned by half a turn
}

// The definitions of contours turned or carried and of a point along a contour: the varied
// value follows the cursor, and the element the line then defines lies where the cursor says.
TEST_F(Highlight, ContoursTurnedOrCarriedAndPointsAlongAContourFollowTheCursor) {
  const std::vector<std::string> contour = {"P11=X0,Y0", "P12=X10,Y0", "P13=X10,Y20", "K11=P11,P12,P13",
                                            "P14=X50,Y20", "P15=X10,Y5"};
  const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
  struct Case {
    const char* line;
    int32_t operation;
    int button;
    double cx, cy;
    const char* varied;
    // What the line then defines: a contour's vertex (its record from the first) or a point.
    char kind;
    int32_t number, vertex;
    double x, y;
  } cases[] = {
      // Turned about P11 and carried to P14: it turns where it lands, towards the cursor above.
      {"K12=K11,P11,P14,A(30)", 4200, kVaryA, 50, 40, "K12=K11,P11,P14,A(90.00)", 'K', 12, 1, 50, 30},
      // Carried along the angle, seen from where the contour starts; a negative distance
      // carries it the other way, so the angle takes half a turn more.
      {"K12=K11,A(30),M(5)", 4416, kVaryA, -5, 5 * std::sqrt(3.0), "K12=K11,A(120.00),M(5)", 'K', 12, 0, -2.5,
       2.5 * std::sqrt(3.0)},
      {"K12=K11,A(30),M(-5)", 4416, kVaryA, -5, 5 * std::sqrt(3.0), "K12=K11,A(300.00),M(-5)", 'K', 12, 0, -2.5,
       2.5 * std::sqrt(3.0)},
      // The distance carried: the cursor's way along the angle from the contour's start.
      {"K12=K11,A(30),M(5)", 4416, kVaryM, 8 * c - 0.5 * s, 8 * s + 0.5 * c, "K12=K11,A(30),M(8.00)", 'K', 12, 0,
       8 * c, 8 * s},
      {"K12=K11,A(30),M(5)", 4416, kVaryM, -3 * c - 0.5 * s, -3 * s + 0.5 * c, "K12=K11,A(30),M(-3.00)", 'K', 12, 0,
       -3 * c, -3 * s},
      // Offset to the cursor's side: the signed distance from the contour offset.
      {"K12=K11,M(2)", 4352, kVaryM, 5, -3, "K12=K11,M(-3.00)", 'K', 12, 0, 0, -3},
      {"K12=K11,M(2)", 4352, kVaryM, 5, 1.5, "K12=K11,M(1.50)", 'K', 12, 0, 0, 1.5},
      // A point along the contour from a point on it: the way to where the cursor lies nearest,
      // backwards when forwards lands elsewhere.
      {"P16=K11,P11,M(4)", 4372, kVaryM, 10.5, 3, "P16=K11,P11,M(13.00)", 'P', 16, 0, 10, 3},
      {"P16=K11,P15,M(4)", 4372, kVaryM, 6, -0.5, "P16=K11,P15,M(-9.00)", 'P', 16, 0, 6, 0},
  };
  TFKigiDeb& d = *KigiDeb();
  const auto define = [&contour] {
    for (const std::string& l : contour) ASSERT_EQ(KigiInterpretDefinition(l), 0) << l;
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.line) + " varied by button " + std::to_string(k.button));
    std::vector<std::string> lines = contour;
    lines.push_back(k.line);
    d.SetLines(lines);
    define();
    h->SB_XClick(k.button, true);
    h->StartVariation(static_cast<int32_t>(lines.size() - 1));
    ASSERT_TRUE(h->EditValEnabled);
    EXPECT_EQ(h->Operation, k.operation);
    define();
    h->VaryParameter(k.cx, k.cy);
    EXPECT_EQ(d.Lines().back(), k.varied);
    define();
    ASSERT_EQ(KigiInterpretDefinition(d.Lines().back()), 0) << d.Lines().back();
    double x = 0, y = 0;
    if (k.kind == 'P') {
      x = KigiPointX(k.number), y = KigiPointY(k.number);
    } else {
      const auto* head = static_cast<const TGeo2dContourHead*>(Geo2dDefinedEntry(*KigiKontElemTable, k.number));
      ASSERT_NE(head, nullptr);
      const TGeo2dContourElem r = Geo2dGetRecord(head->First + k.vertex);
      x = r.X, y = r.Y;
    }
    EXPECT_NEAR(x, k.x, 1e-2);
    EXPECT_NEAR(y, k.y, 1e-2);
  }
}

TEST_F(Highlight, AContourElementsAngleTurnsRadiansIntoDegreesByPi) {
  KigiDeb()->SetLines({"K11=...,A(10)"});
  h->SB_XClick(kVaryA, true);
  h->VariedLine = 0;
  h->Prefix = "K11=...,A(";
  h->Suffix = ")";
  h->Letter = 'K';
  h->Operation = 4160;
  h->BaseX = h->BaseY = 0;
  h->VaryParameter(-1, 0);  // straight left: pi
  EXPECT_EQ(h->EditVal, "180.00");  // 180 / 3.1415 would give 180.01
  EXPECT_EQ(KigiDeb()->Lines()[0], "K11=...,A(180.00)");
}

}  // namespace
}  // namespace kv::cad
