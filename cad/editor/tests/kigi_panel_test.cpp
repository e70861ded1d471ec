// The drawing panel's constructions over our DEF2D.SET and a recording debugger: points,
// lines and circles from typed values, picks and clicks, candidate choice, previews, the
// transitions and placeholders of the engine, contours from elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_panel.h"
#include "cad/editor/kigi_parameter_pick.h"
#include "cad/editor/kigi_tables.h"
#include "core/real48.h"
#include "cad/editor/tests/recording_view.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

// What the debugger was asked to do.
struct RecordingDebugger {
  // Holds texts from both AddConstruction and AddProgramLine in the order they arrive, so a test
  // can check that a point was defined before the line that uses it.
  std::vector<std::string> lines;
  std::vector<int32_t> contours;
  int runs = 0;
  // The lambdas capture this and are stored in the global KcadDebuggerLines(), so the recorder
  // must stay at one address and must clear them before it dies.
  RecordingDebugger() {
    auto& d = KcadDebuggerLines();
    d.AddConstruction = [this](const std::vector<std::string>& l, int, int32_t) {
      for (const auto& s : l) {
        lines.push_back(s);
        // The statement is interpreted as well as recorded. That puts the entry into the geometry
        // tables, so a later pick can find it and a test can read its coordinates.
        KigiInterpretDefinition(s);
      }
    };
    d.AddProgramLine = [this](const std::string& s) {
      lines.push_back(s);
      // The size is taken after the push, so the first program line gets number 1.
      return static_cast<int32_t>(lines.size());
    };
    d.AddKontDefinition = [this](int32_t k) { contours.push_back(k); };
    d.RunProgram = [this] { ++runs; };
  }
  // Assigning an empty value also drops handlers that a test added itself, such as
  // DeleteElementDefinition, whose captures refer to locals of the test body.
  ~RecordingDebugger() { KcadDebuggerLines() = {}; }
};

struct PanelFixture : ::testing::Test {
  kv::test::TempDir tmp;
  std::map<std::string, bool> buttons;
  std::vector<std::string> errors, status;
  TKIGIPanel panel;
  // Held by pointer so that TearDown can destroy it at a chosen moment, before the panel's
  // FormDestroy, and not in the order of the members.
  std::unique_ptr<RecordingDebugger> debugger = std::make_unique<RecordingDebugger>();

  // Brings the panel and the global settings to a known state. FormCreate must succeed first; if
  // it fails, the ASSERT leaves Open at once, and when Open was called from SetUp gtest skips the
  // test body.
  void Open(const fs::path& library) {
    ASSERT_TRUE(panel.FormCreate(library, tmp.path()));
    KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
    Geo2dCurrentOwnerKey = 0;
    Geo2dCurrentLayer = 1;
    Geo2dVisibleLayers.set();
    // The near-miss clicks in these tests rely on this value: a click at (9.9, 10.2) lies about
    // 0.22 from a point at (10, 10).
    KigiCatchTolerance() = 0.5;
    KcadSetUp().ZNum = 3;
    KcadSetUp().ErrOK = true;
    panel.ButtonDown = [this](std::string_view b) {
      const auto it = buttons.find(std::string(b));
      // A name the test has not set counts as down when it ends in "_E" and as up otherwise. An
      // entry in the map wins over both, so a test can also force an "_E" button up.
      return it == buttons.end() ? std::string_view(b).ends_with("_E") : it->second;
    };
    panel.ShowError = [this](const std::string& m) { errors.push_back(m); };
    panel.ShowStatus = [this](const std::string& m) { status.push_back(m); };
  }
  // Undoes the globals so that nothing leaks into the next test. Resetting KcadSetUp() also clears
  // flags that single tests turn on, such as DelOK and CalcOK.
  void TearDown() override {
    debugger.reset();
    panel.FormDestroy();
    KigiCalculator() = {};
    KcadSetUp() = tSetUpRec();
  }
  static const TGeo2dPointEntry* Point(int32_t n) {
    return static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, n));
  }
  // The cast fits tables that hold element entries, here lines and circles; points have an entry
  // type of their own and go through Point. A number without a defined entry gives nullptr.
  static const TGeo2dElementEntry* Element(const TDMA& t, int32_t n) {
    return static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(t, n));
  }
};

// Over the DEF2D.SET of the build.
struct KigiPanel : PanelFixture {
  void SetUp() override { Open(fs::path(KV_BUILD_DIR) / "lib"); }
};

TEST_F(KigiPanel, TypedXAndYDefineAPoint) {
  panel.BPoint_DClick(kKindPoint, true);
  EXPECT_EQ(panel.Stage(), 1);
  EXPECT_EQ(panel.KindLabel(), "точка");
  // Fields is indexed by the input code minus one: 0 is X, 1 is Y and 3 is R.
  EXPECT_TRUE(panel.Fields()[0].Enabled && panel.Fields()[1].Enabled);
  EXPECT_FALSE(panel.Fields()[3].Enabled);  // R does not begin a point
  panel.ValueEntered(kInputX, "5");
  EXPECT_EQ(panel.Stage(), 2);
  EXPECT_EQ(panel.HistoryCount(), 1);
  EXPECT_FALSE(panel.Fields()[0].Enabled);
  panel.ValueEntered(kInputY, "7");
  // The candidate's own number is replaced by a new one. Numbering in these tests begins at 11,
  // and once P11 exists the next point is P12.
  ASSERT_EQ(debugger->lines, std::vector<std::string>{"P11=X5,Y7"});
  ASSERT_NE(Point(11), nullptr);
  EXPECT_DOUBLE_EQ(Point(11)->X, 5);
  EXPECT_DOUBLE_EQ(Point(11)->Y, 7);
  // The construction starts again at its first stage.
  EXPECT_EQ(panel.Stage(), 1);
  EXPECT_EQ(panel.HistoryCount(), 0);
  EXPECT_EQ(panel.Fields()[0].Recent.front(), "5");
}

TEST_F(KigiPanel, TheBasePointShiftsTypedCoordinates) {
  panel.BaseX = 100, panel.BaseY = -1;
  panel.BPoint_DClick(kKindPoint, true);
  panel.ValueEntered(kInputY, "1.5");
  panel.ValueEntered(kInputX, "2");
  // The base is added to each value: 2 + 100 = 102 and 1.5 - 1 = 0.5. Y was typed first, yet X
  // stands first, because the order comes from the candidate's text and not from the order of
  // entry.
  EXPECT_EQ(debugger->lines, std::vector<std::string>{"P11=X102,Y0.5"});
}

TEST_F(KigiPanel, ALineThroughTwoPickedPoints) {
  // Calling the interpreter directly fills the tables without passing the recorder, so
  // debugger->lines later holds just what the panel itself produced.
  KigiInterpretDefinition("P11=X0,Y0");
  KigiInterpretDefinition("P12=X10,Y10");
  panel.BPoint_DClick(kKindLine, true);
  EXPECT_EQ(panel.Stage(), 20);
  EXPECT_TRUE(panel.Available()[0]);
  EXPECT_FALSE(panel.Available()[2]);  // circles do not begin a line
  panel.Click(0.1, 0.1);
  EXPECT_EQ(panel.Stage(), 21);
  panel.Click(9.9, 10.2);
  ASSERT_EQ(debugger->lines, std::vector<std::string>{"L11=P11,P12"});
  const TGeo2dElementEntry* l = Element(*KigiLineTable, 11);
  ASSERT_NE(l, nullptr);
  // V holds the coefficients of V[0]*x + V[1]*y + V[2] = 0, so this checks that (5, 5), the
  // midpoint of the two picks, lies on the line.
  EXPECT_NEAR(l->V[0] * 5 + l->V[1] * 5 + l->V[2], 0, 1e-9);
  EXPECT_EQ(debugger->runs, 1);
}

TEST_F(KigiPanel, AClickOnNothingAtTheFirstStageOfALinePutsAPointThere) {
  KigiInterpretDefinition("P11=X0,Y0");
  panel.BPoint_DClick(kKindLine, true);
  panel.SetCursor(3.5, 2);
  panel.Click(3.5, 2);
  ASSERT_EQ(debugger->lines.size(), 1u);
  // The coordinates come in brackets here, so the calculator set in Open works them out when the
  // statement is interpreted.
  EXPECT_EQ(debugger->lines[0], "P12=X(3.5),Y(2)");
  EXPECT_EQ(panel.Stage(), 21);
  // History counts from 1. The new point is stored as if it had been picked, which is why the line
  // can go on to stage 21 and later name P12 as its first point.
  EXPECT_EQ(panel.History(1).InputKind(), kInputPoint);
  EXPECT_EQ(panel.History(1).InputNumber(), 12);
  // The second point by a click on P11 completes the line through the two.
  panel.Click(0, 0.2);
  EXPECT_EQ(debugger->lines.back(), "L11=P12,P11");
}

TEST_F(KigiPanel, ConfirmingAtTheSecondPointNamesTheCursorPoint) {
  KigiInterpretDefinition("P11=X0,Y0");
  panel.BPoint_DClick(kKindLine, true);
  panel.Click(0, 0);
  panel.SetCursor(4, 0);
  panel.KeySpace();
  // The order matters: P12 must be defined before L11 refers to it, or the line would name a point
  // that is not there.
  EXPECT_EQ(debugger->lines, (std::vector<std::string>{"P12=X4,Y0", "L11=P11,P12"}));
}

TEST_F(KigiPanel, CirclesByCentreAndRadiusAndByThreePoints) {
  KigiInterpretDefinition("P11=X0,Y0");
  KigiInterpretDefinition("P12=X10,Y0");
  KigiInterpretDefinition("P13=X0,Y10");
  buttons["SBCenter"] = true;
  panel.BPoint_DClick(kKindCircle, true);
  // With SBCenter down the first point is taken as the centre and leads to stage 31, which waits
  // for a radius. With it up the same click leads to stage 33, where two more points follow.
  panel.Click(0, 0);
  EXPECT_EQ(panel.Stage(), 31);
  EXPECT_TRUE(panel.Fields()[3].Enabled);
  panel.ValueEntered(kInputR, "5");
  ASSERT_EQ(debugger->lines, std::vector<std::string>{"C11=P11,R5"});
  EXPECT_DOUBLE_EQ(Element(*KigiCircleTable, 11)->V[2], 5);

  buttons["SBCenter"] = false;
  // No new BPoint_DClick is needed: after a finished construction the panel is back at the first
  // stage of the same kind, and the next click reads the button again.
  panel.Click(10, 0);
  EXPECT_EQ(panel.Stage(), 33);
  panel.Click(0, 10);
  panel.Click(0, 0);
  ASSERT_EQ(debugger->lines.size(), 2u);
  EXPECT_EQ(debugger->lines[1], "C12=P12,P13,P11");
  const TGeo2dElementEntry* c = Element(*KigiCircleTable, 12);
  ASSERT_NE(c, nullptr);
  // The angle at (0, 0) is a right one, so the circle's centre is the midpoint of the other two
  // points, (10, 0) and (0, 10), which is (5, 5).
  EXPECT_NEAR(c->V[0], 5, 1e-9);
  EXPECT_NEAR(c->V[1], 5, 1e-9);
}

TEST_F(KigiPanel, TwoCrossingsAreAChoiceTheCursorDecides) {
  KigiInterpretDefinition("L11=X0,Y0,A0");  // the x axis
  KigiInterpretDefinition("C11=X0,Y0,R5");
  KigiInterpretDefinition("P11=X20,Y20");
  ASSERT_NE(Element(*KigiLineTable, 11), nullptr);
  panel.BPoint_DClick(kKindPoint, true);
  panel.Click(-2, 0.1);  // the line
  EXPECT_EQ(panel.Stage(), 5);
  panel.Click(3, 4);  // the circle: crossings at -5 and 5
  // Two different results are valid, so the panel waits and writes nothing until one is confirmed.
  ASSERT_TRUE(panel.Choosing());
  EXPECT_TRUE(debugger->lines.empty());
  // The cursor is about 1.4 from the crossing (-5, 0) and about 9.1 from (5, 0), so confirming
  // takes the first.
  panel.SetCursor(-4, 1);
  panel.KeySpace();
  EXPECT_FALSE(panel.Choosing());
  ASSERT_EQ(debugger->lines.size(), 1u);
  ASSERT_NE(Point(12), nullptr);
  EXPECT_NEAR(Point(12)->X, -5, 1e-9);
}

TEST_F(KigiPanel, ContoursFromAPointALineAndACircle) {
  KigiInterpretDefinition("P11=X0,Y0");
  KigiInterpretDefinition("L11=X0,Y0,A0");
  KigiInterpretDefinition("C11=X10,Y0,R5");
  panel.SBContBuildClick(1);
  EXPECT_EQ(panel.Kind(), kKindContour);
  EXPECT_EQ(panel.Stage(), 120);
  panel.Click(0, 0.1);     // the start point
  panel.Click(3, 0.2);     // along the line
  panel.Click(10, 5.1);    // round the circle from its crossing with the line
  panel.SBProfEndClick();
  ASSERT_EQ(debugger->contours.size(), 1u);
  const auto& h = *static_cast<const TGeo2dContourHead*>(KigiKontElemTable->ItemPtr(debugger->contours[0]));
  // First and Last are both included, hence the + 1. The segment runs from (0, 0) to the crossing
  // at x = 10 - 5 = 5, where the arc begins; the closing node counts as a record too.
  EXPECT_EQ(h.Last - h.First + 1, 3);  // a segment, an arc and the end node
  EXPECT_NEAR(Geo2dGetRecord(h.First + 1).X, 5, 1e-9);
  // Kind 3 is an arc here; abs leaves its sign out of the check.
  EXPECT_EQ(std::abs(Geo2dGetRecord(h.First + 1).Kind), 3);
}

TEST_F(KigiPanel, PreviewsFollowTheCursorInXor) {
  KigiInterpretDefinition("P11=X0,Y0");
  test::TRecordingView view(200, 200);
  view.SetWindow(-10, -10, 10, 10);
  panel.View = &view;
  panel.BPoint_DClick(kKindLine, true);
  panel.Click(0, 0);
  // Drops what the click itself drew, so the counts below belong to the cursor move alone.
  view.Clear();
  panel.CursorMoved(5, 5);
  EXPECT_EQ(view.Count("xor"), 1);
  EXPECT_EQ(view.Count("lineq"), 1);  // the line from P11 to the cursor
  view.Clear();
  panel.CursorMoved(5, -5);
  // The old preview drawn again in XOR goes; the new one comes.
  EXPECT_EQ(view.Count("xor"), 2);
  EXPECT_EQ(view.Count("lineq"), 2);
  // The view is a local that dies before TearDown calls FormDestroy, so the panel must let go of
  // the pointer here.
  panel.View = nullptr;
}

TEST_F(KigiPanel, AChoiceOfNoValidResultRestartsWithItsMessage) {
  KigiInterpretDefinition("L11=X0,Y0,A0");
  KigiInterpretDefinition("L12=X0,Y1,A0");  // parallel
  panel.BPoint_DClick(kKindPoint, true);
  panel.Click(3, 0.1);
  panel.Click(3, 1.1);
  // The lines y = 0 and y = 1 have no crossing, so no candidate gives a point. The panel reports
  // this once, writes no statement and goes back to stage 1 instead of staying in a choice with
  // nothing to choose.
  EXPECT_EQ(errors, std::vector<std::string>{kKigiNoDefinition});
  EXPECT_TRUE(debugger->lines.empty());
  EXPECT_EQ(panel.Stage(), 1);
}

TEST_F(KigiPanel, DeleteModeRemovesTheElementClickedAfterTheQuestion) {
  KigiInterpretDefinition("P11=X0,Y0");
  KigiInterpretDefinition("C11=X10,Y0,R2");
  std::vector<std::pair<int, int32_t>> deleted;
  KcadDebuggerLines().DeleteElementDefinition = [&](int kind, int32_t n) { deleted.push_back({kind, n}); };
  std::vector<std::string> asked;
  bool answer = false;
  // The comma expression records the question and then returns the current value of answer. It is
  // captured by reference, so setting it to true below changes the reply to the next click.
  panel.Ask = [&](const std::string& q) { return asked.push_back(q), answer; };
  KcadSetUp().DelOK = true;
  panel.SBKillClick();
  EXPECT_TRUE(panel.DeleteMode());
  EXPECT_EQ(status.back(), "Удаление геометрического элемента");
  panel.Click(12, 0.1);  // on the circle: No
  EXPECT_EQ(asked, std::vector<std::string>{" Удалить выбраный элемент?"});
  EXPECT_TRUE(deleted.empty());
  answer = true;
  panel.Click(12, 0.1);
  panel.Click(5, 5);  // nothing there
  EXPECT_EQ(deleted, (std::vector<std::pair<int, int32_t>>{{kInputCircle, 11}}));
  // The program ran once for the deletion that went through; the refused click and the click on
  // empty space did not start it.
  EXPECT_EQ(debugger->runs, 1);
  // The view mode takes clicks without doing anything.
  panel.SBLookClick();
  panel.Click(0, 0);
  EXPECT_EQ(deleted.size(), 1u);
}

TEST_F(KigiPanel, ExpandedPlaceholders) {
  KigiInterpretDefinition("P11=X0,Y0");
  panel.BPoint_DClick(kKindPoint, true);
  panel.Fields()[0].Text = "9";
  // The entered value goes into the history as X. The field texts "9" before and "4" after differ
  // from it on purpose, to show that XFx uses the entered value while an X not yet given falls
  // back to the field.
  panel.ValueEntered(kInputX, "2.500");
  panel.Fields()[0].Text = "4";
  panel.SetCursor(12.345, -0.5);
  struct Case {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"P1=XFx,YFy", "P1=X2.5,Y"},     // no Y given and its field empty
      {"P1=XFx1,YFx2", "P1=X2.5,Y4"},  // a second X not given: the field's text
      {"P1=SP1,SL1", "P1=P,L"},        // nothing picked: the letters alone
      {"P1=XXCurs,YYCurs", "P1=X12.345,Y-0.5"},
      {"P1=#1", "P1="},
  };
  for (const Case& c : cases) EXPECT_EQ(panel.ExpandPlaceholders(c.text), c.expanded) << c.text;
  // Trailing zeros and a bare decimal point are dropped, so three decimals is an upper limit and
  // not a fixed width.
  EXPECT_EQ(KcadFloatToStr(2, 3), "2");
  EXPECT_EQ(KcadFloatToStr(-0.5, 3), "-0.5");
}

TEST_F(KigiPanel, APickedParameterGivesTheFieldItsValueAndTheProgramItsSymbol) {
  KigiInterpretDefinition("P11=X3,Y4");
  KigiInterpretDefinition("C11=X20,Y20,R5");
  panel.BPoint_DClick(kKindPoint, true);
  panel.OpenParameterPick(kInputX, 101);  // the X of what is picked
  ASSERT_TRUE(panel.ParameterPickOpen());
  panel.Click(25.1, 19.8);  // a circle gives its centre
  EXPECT_FALSE(panel.ParameterPickOpen());
  EXPECT_EQ(panel.Stage(), 2);  // confirmed as with Enter
  panel.ValueEntered(kInputY, "7");
  // The first X is the operand and X[C11] the measure. Before parsing, the measure is replaced by
  // its number, so the statement is read as X20 while the program text keeps its link to the
  // circle.
  ASSERT_EQ(debugger->lines, std::vector<std::string>{"P12=XX[C11],Y7"});
  ASSERT_NE(Point(12), nullptr);
  EXPECT_DOUBLE_EQ(Point(12)->X, 20);

  // A distance takes two picks; with CalcOK the value waits for Enter, and one pick more
  // starts the construction again.
  KcadSetUp().CalcOK = true;
  panel.OpenParameterPick(kInputX, 105);
  panel.Click(3, 4);
  EXPECT_EQ(panel.Fields()[0].Text, "");
  panel.Click(20, 25);
  // The click at (20, 25) lies on the circle, but the distance goes to its centre: from (3, 4) to
  // (20, 20) it is the root of 17² + 16² = 545, shown with the three decimals of ZNum.
  EXPECT_EQ(panel.Fields()[0].Text, "23.345");  // from the point to the centre
  EXPECT_EQ(panel.Stage(), 1);
  panel.Click(3, 4);
  EXPECT_FALSE(panel.ParameterPickOpen());
  EXPECT_EQ(panel.Fields()[0].Text, "");
  EXPECT_EQ(panel.HistoryCount(), 0);
  // No pick for a field that does not take a value now.
  panel.OpenParameterPick(kInputR, 108);
  EXPECT_FALSE(panel.ParameterPickOpen());
}

TEST_F(KigiPanel, TheMeasuresOfPickedElements) {
  KigiInterpretDefinition("P11=X3,Y4");
  KigiInterpretDefinition("P12=X-1,Y1");
  KigiInterpretDefinition("L11=X0,Y0,A90");  // x = 0
  KigiInterpretDefinition("L12=X5,Y0,A90");  // parallel to L11
  KigiInterpretDefinition("L13=P11,P12");
  KigiInterpretDefinition("C11=X10,Y0,R2.5");
  const TKigiParamElement p11{kInputPoint, 11}, p12{kInputPoint, 12}, l11{kInputLine, 11}, l12{kInputLine, 12},
      l13{kInputLine, 13}, c11{kInputCircle, 11}, none{};
  // Each row gives a tag, one or two elements and the expected value and text. A line is measured
  // to a circle's centre: L11 to C11 gives 10, not 7.5. L11 and L13 cross and so have no distance,
  // and point 30 was not defined.
  struct Case {
    int tag;
    TKigiParamElement a, b;
    bool ok;
    double value;
    const char* text;
  } cases[] = {
      {101, p11, none, true, 3, "X[P11]"},          {102, c11, none, true, 0, "Y[C11]"},
      {103, p11, p12, true, 4, "X[P11,P12]"},       {104, p12, c11, true, 1, "Y[P12,C11]"},
      {105, p11, l11, true, 3, "M[P11,L11]"},       {105, l11, c11, true, 10, "M[L11,C11]"},
      {105, l11, l12, true, 5, "M[L11,L12]"},       {105, l11, l13, false, 0, ""},  // they cross
      {106, l11, none, true, 90, "A[L11]"},         {107, l11, none, true, 180, "A[L11]+90"},
      {108, c11, none, true, 2.5, "R[C11]"},        {108, p11, none, false, 0, ""},  // no radius
      {101, l11, none, false, 0, ""},               {101, {kInputPoint, 30}, none, false, 0, ""},
  };
  for (const Case& c : cases) {
    double v = -1;
    std::string text;
    const bool ok = KigiParameterValue(KigiMeasureOfTag(c.tag), c.a, c.b, v, text);
    EXPECT_EQ(ok, c.ok) << c.tag << " " << c.text;
    if (!ok || !c.ok) continue;
    // The absolute value is compared, so a row does not depend on which of its two elements the
    // difference is taken from.
    EXPECT_NEAR(std::fabs(v), c.value, 1e-9) << c.text;
    EXPECT_EQ(text, c.text);
  }
  EXPECT_EQ(KigiMeasureOfTag(100), 0);
}

// What the automatic export put into the graphics base or the program.
struct ExportRecorder {
  std::vector<std::string> records, statements;
  std::vector<std::pair<int32_t, int32_t>> deleted;
  bool model = false;
  // Replaces the exporter's outputs with recorders. model is read at each call, so a test can
  // switch from drawing records to program statements halfway.
  void Hook(TKigiAutoExport& e) {
    e.Hooks.ModelMode = [this] { return model; };
    e.Hooks.AddLineInModel = [this](const std::string& s, int32_t code) {
      statements.push_back(s + " #" + std::to_string(code));
    };
    e.Hooks.AddRecord = [this](const std::string& r, int32_t& page, int32_t& offset) {
      records.push_back(r);
      // The offset is the count after the push, so the first record is known as page 0, offset 1.
      // The fillet test relies on this when it checks which record was deleted.
      page = 0, offset = static_cast<int32_t>(records.size());
      return true;
    };
    e.Hooks.DeleteRecord = [this](int32_t page, int32_t offset) { deleted.push_back({page, offset}); };
  }
};

// Reads the six-byte Pascal real that starts at byte at. The caller must make sure that at + 6
// does not pass the end; the tests check the record size first, and the offsets 24 of 30 and 29 of
// 35 reach exactly the last byte.
double PanelRealAt(const std::string& r, size_t at) {
  Real48 v;
  std::memcpy(&v, r.data() + at, 6);
  return Real48Decode(v);
}

TEST_F(KigiPanel, AutomaticExportWritesCirclesAndCutsIntoTheDrawingOrTheProgram) {
  ExportRecorder out;
  out.Hook(panel.AutoExporter);
  buttons["sbAutoExport"] = true;
  KigiInterpretDefinition("P11=X0,Y0");
  KigiInterpretDefinition("P12=X10,Y10");
  buttons["SBCenter"] = true;
  panel.BPoint_DClick(kKindCircle, true);
  panel.Click(0, 0);
  panel.ValueEntered(kInputR, "5");
  ASSERT_EQ(out.records.size(), 1u);
  ASSERT_EQ(out.records[0].size(), 30u);
  EXPECT_EQ(static_cast<uint8_t>(out.records[0][0]), 15);
  EXPECT_DOUBLE_EQ(PanelRealAt(out.records[0], 24), 5);
  panel.BPoint_DClick(kKindLine, true);
  panel.Click(0.1, 0.1);
  panel.Click(9.9, 10.2);
  ASSERT_EQ(out.records.size(), 2u);
  ASSERT_EQ(out.records[1].size(), 35u);
  EXPECT_EQ(static_cast<uint8_t>(out.records[1][0]), 14);
  EXPECT_DOUBLE_EQ(PanelRealAt(out.records[1], 11), 0);   // X1
  EXPECT_DOUBLE_EQ(PanelRealAt(out.records[1], 17), 10);  // X2
  EXPECT_DOUBLE_EQ(PanelRealAt(out.records[1], 29), 10);  // Y2
  // In model mode the same become drawing statements.
  out.model = true;
  panel.BPoint_DClick(kKindCircle, true);
  panel.Click(10, 10);
  panel.ValueEntered(kInputR, "2");
  // The number after # is the code that stood in the first byte of the drawing record: 15 for a
  // circle, 14 for a cut.
  EXPECT_EQ(out.statements, (std::vector<std::string>{"Crk C12 #15"}));
  panel.BPoint_DClick(kKindLine, true);
  panel.Click(10, 10);
  panel.Click(0, 0);
  EXPECT_EQ(out.statements.back(), "Cut P12,P11 #14");
  // Off, nothing goes.
  buttons["sbAutoExport"] = false;
  panel.Click(10, 10);
  panel.Click(0, 0);
  EXPECT_EQ(out.statements.size(), 2u);
  EXPECT_EQ(out.records.size(), 2u);
}

TEST_F(KigiPanel, AFilletRoundsTheContourNodeClickedAndReplacesItsExportedCopy) {
  ExportRecorder out;
  out.Hook(panel.AutoExporter);
  std::vector<std::string> definitions;
  KcadDebuggerLines().AddDefinitionLine = [&](const std::string& text, int kind, int32_t n) {
    definitions.push_back(text + " " + std::to_string(kind) + " " + std::to_string(n));
  };
  KigiInterpretDefinition("P11=X0,Y0");
  KigiInterpretDefinition("P12=X10,Y0");
  KigiInterpretDefinition("P13=X10,Y10");
  KigiInterpretDefinition("P14=X0,Y10");
  ASSERT_EQ(KigiInterpretDefinition("K11=P11,P12,P13,P14"), 0);
  // Looks the head up again on each call, because a fillet redefines contour 11 and changes its
  // first and last record.
  const auto nodes = [] {
    const auto& h = *static_cast<const TGeo2dContourHead*>(KigiKontElemTable->ItemPtr(11));
    return h.Last - h.First + 1;
  };
  ASSERT_EQ(nodes(), 4);
  buttons["sbAutoExport"] = true;
  panel.SBContRoundClick();
  EXPECT_EQ(panel.Fields()[kInputR - 1].Text, "10");  // the default radius
  EXPECT_TRUE(panel.Fields()[kInputR - 1].Enabled);
  EXPECT_FALSE(panel.Fields()[kInputX - 1].Enabled);
  panel.Fields()[kInputR - 1].Text = "2";
  panel.Click(5, 5);  // no node near
  EXPECT_TRUE(definitions.empty());
  panel.Click(10.1, 0.2);
  // The contour is redefined from itself: node 2, the corner at (10, 0), is rounded with radius 2.
  // The trailing 10 and 11 are the kind and number handed to the hook.
  ASSERT_EQ(definitions, std::vector<std::string>{"K11=K11,N2,R2 10 11"});
  EXPECT_EQ(nodes(), 5);  // an arc between the first two segments
  ASSERT_EQ(out.records.size(), 6u);  // the contour record and its five elements
  EXPECT_EQ(static_cast<uint8_t>(out.records[0][0]), 20);
  // Record 0 is the contour and record 1 its first segment, so record 2 is the new arc.
  EXPECT_EQ(static_cast<uint8_t>(out.records[2][0]), 3);
  EXPECT_TRUE(out.deleted.empty());
  panel.Click(0, 10);  // the last node cannot be rounded: nothing changes
  EXPECT_EQ(definitions.size(), 1u);
  panel.Click(0.1, 0);  // nor the first
  EXPECT_EQ(definitions.size(), 1u);
  panel.Fields()[kInputR - 1].Text = "1";
  panel.Click(10, 10);  // the next corner: rounded too, the earlier copy deleted
  ASSERT_EQ(definitions.size(), 2u);
  // The first fillet turned the corner (10, 0) into two nodes, (8, 0) and (10, 2), so the corner
  // (10, 10) has moved from node 3 to node 4.
  EXPECT_EQ(definitions[1], "K11=K11,N4,R1 10 11");
  EXPECT_EQ(out.deleted, (std::vector<std::pair<int32_t, int32_t>>{{0, 1}}));
  panel.Fields()[kInputR - 1].Text.clear();
  panel.Click(10, 10);
  EXPECT_EQ(errors.back(), kKigiNoRadius);
}

// Over states of the test's own.
struct KigiPanelStates : PanelFixture {
  void Write(const std::string& text) {
    TKigiDefText states = KigiReadDefinitionText(text);
    ASSERT_EQ(states.Error, "");
    Write(states);
  }
  void Write(const TKigiDefText& states) {
    std::ofstream out(tmp.path() / kKigiDefFileName, std::ios::binary);
    const TKigiDefState empty;
    // A stage that was not given is written as an empty record and not left out, because a stage
    // is found by its position in the file.
    for (const auto& s : states.Stages)
      out.write(reinterpret_cast<const char*>((s ? *s : empty).Bytes().data()), TKigiDefState::kSize);
    // Closed before Open so that the whole file is on disk when the panel reads it.
    out.close();
    Open(tmp.path());
  }
};

TEST_F(KigiPanelStates, TransitionsByTheButtonsDown) {
  Write(
      "[stage 1]\nrow point = 5 1:3 15:9\nrow line = 0 13:7 27:8\nrow circle = -1 2:4 16:6\nrow x = 0\n"
      "candidate x 1 = P1=XFx,Y0\n");
  panel.BPoint_DClick(kKindPoint, true);
  buttons["SBCenter"] = true;
  // A position above 14 applies while a button is down: 15 for SBCenter, 27 for sbAutoExport, 16
  // for SBContEcv. With the button up the point row gives 3 from position 1, but the line and
  // circle rows give their first number, 0 and -1, and not the 7 and 4 of positions 13 and 2.
  EXPECT_EQ(panel.NextStage(kInputPoint), 9);
  buttons["SBCenter"] = false;
  EXPECT_EQ(panel.NextStage(kInputPoint), 3);
  EXPECT_EQ(panel.NextStageValue(), 3);
  // Option 13 is the automatic export, option 2 the equidistant.
  EXPECT_EQ(panel.NextStage(kInputLine), 0);
  buttons["sbAutoExport"] = true;
  EXPECT_EQ(panel.NextStage(kInputLine), 8);
  EXPECT_EQ(panel.NextStage(kInputCircle), -1);
  buttons["SBContEcv"] = true;
  EXPECT_EQ(panel.NextStage(kInputCircle), 6);
  // Rows not given reject their input: the field stays disabled, contours cannot be picked.
  EXPECT_EQ(panel.NextStage(kInputY), -1);
  EXPECT_FALSE(panel.Fields()[1].Enabled);
  EXPECT_FALSE(panel.Available()[3]);
}

TEST_F(KigiPanelStates, EqualCandidatesCountOnceAndTheHistoryHoldsFourSteps) {
  Write(
      "[stage 1]\nrow x = 2\n[stage 2]\nrow x = 3\n[stage 3]\nrow x = 4\n[stage 4]\nrow x = 5\n[stage 5]\nrow x = 0\n"
      "candidate x 1 = P1=X1,Y1\n");
  panel.BPoint_DClick(kKindPoint, true);
  // Each value moves one stage on and adds one history step, so the four values fill the history
  // and reach stage 5 without any candidate being made.
  for (const char* v : {"1", "2", "3", "4"}) panel.ValueEntered(kInputX, v);
  EXPECT_EQ(panel.Stage(), 5);
  EXPECT_EQ(panel.HistoryCount(), 4);
  // A fifth entry does not fit: refused with its message, the construction starts again.
  panel.ValueEntered(kInputX, "5");
  EXPECT_EQ(errors, std::vector<std::string>{kKigiStateTooLong});
  EXPECT_TRUE(debugger->lines.empty());
  EXPECT_EQ(panel.Stage(), 1);
  EXPECT_EQ(panel.HistoryCount(), 0);
}

TEST_F(KigiPanelStates, AStateWithANamedNinthDefinitionIsRefused) {
  // Written past the tool, which would refuse it.
  TKigiDefText states = KigiReadDefinitionText("[stage 1]\nrow x = 2\n[stage 2]\nrow y = 0\n");
  // Sets the name mark directly in the record and passes the states to the second Write, going
  // round the text reader, which refuses a named statement 9.
  ASSERT_TRUE(states.Stages[2]->SetDefinition(kInputY, 9, "P1=X1,Y1", true));
  Write(states);
  panel.BPoint_DClick(kKindPoint, true);
  panel.ValueEntered(kInputX, "1");
  // The state is checked when it is entered: stage 1 accepts X, its transition leads to stage 2,
  // and the message carries that number.
  EXPECT_EQ(errors, std::vector<std::string>{std::string(kKigiBadState) + " 2"});
  EXPECT_EQ(panel.Stage(), 1);
  EXPECT_EQ(panel.HistoryCount(), 0);
}

TEST_F(KigiPanelStates, DuplicateCandidatesAreCommittedWithoutAChoice) {
  Write("[stage 1]\nrow x = 0\ncandidate x 1 = P1=X1,Y2\ncandidate x 2 = P1=X1.000001,Y2\n");
  panel.BPoint_DClick(kKindPoint, true);
  panel.ValueEntered(kInputX, "0");
  EXPECT_FALSE(panel.Choosing());
  // The two points differ by 0.000001 in X, which counts as equal, so one candidate is left and is
  // committed at once. The first text is kept, with P1 replaced by P11.
  EXPECT_EQ(debugger->lines, std::vector<std::string>{"P11=X1,Y2"});
}

TEST(KigiDefinitionText, MalformedTextIsRefusedWithItsField) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[stage 1]\ndefine x 9 named = P1=X1,Y1\n", "line 2, stage 1: define x 9 named: statement 9 cannot be named"},
      {"[stage 2]\nprompt = 0123456789012345678901234567890123456789012345678901234567890123\n",
       "line 2, stage 2: prompt: the text is over its capacity"},
      {"[stage 3]\ncandidate x 1 = P1=X11111111111111111111111111111111111111111111111111\n",
       "line 2, stage 3: candidate x 1: the text is over its capacity"},
      {"[stage 1]\nsomething = 1\n", "line 2, stage 1: unknown field \"something\""},
      {"row x = 1\n", "line 1: a field before the first stage"},
      {"[stage 1]\nrow x = 1 29:3\n", "line 2, stage 1: row x: position I:V with I from 1 to 28"},
  };
  for (const Case& c : cases) EXPECT_EQ(KigiReadDefinitionText(c.text).Error, c.error) << c.text;
  // Five steps from stage 1: more than the history holds.
  const TKigiDefText chain = KigiReadDefinitionText(
      "[stage 1]\nrow x = 2\n[stage 2]\nrow x = 3\n[stage 3]\nrow x = 4\n[stage 4]\nrow y = 5\n[stage 5]\nrow x = 0\n");
  ASSERT_EQ(chain.Error, "");
  EXPECT_EQ(KigiCheckChains(chain, {1}), "stage 1: a construction from it takes more than 4 history entries");
  // From stage 2 the inputs at stages 2, 3, 4 and 5 make exactly four entries, which still fits.
  EXPECT_EQ(KigiCheckChains(chain, {2}), "");
}

TEST(KigiDefinitionText, TheToolWritesOurStatesAndRefusesBadOnes) {
  kv::test::TempDir tmp;
  int code = 0;
  const fs::path out = tmp.path() / kKigiDefFileName;
  kv::test::CommandOutput(std::string(KV_KCADDEF) + " " + KV_DEF2D_TEXT + " " + out.string(), code);
  ASSERT_EQ(code, 0);
  // The records have one fixed size, so a stage's number is also its index: stage 20 is read
  // directly, and 121 lies past the end.
  EXPECT_EQ(fs::file_size(out), 121 * TKigiDefState::kSize);  // stages 0 to 120
  TKigiDefFile file;
  ASSERT_TRUE(file.Open(out));
  TKigiDefState s;
  ASSERT_TRUE(file.Read(20, s));
  EXPECT_EQ(s.Transition(kInputPoint, 0), 21);
  EXPECT_FALSE(file.Read(121, s));

  const fs::path bad = tmp.path() / "bad.txt";
  std::ofstream(bad) << "[stage 1]\nrow x = 2\ndefine x 9 named = P1=X1,Y1\n";
  const std::string text =
      kv::test::CommandOutput(std::string(KV_KCADDEF) + " " + bad.string() + " " + (tmp.path() / "bad.set").string(), code);
  EXPECT_EQ(code, 1);
  EXPECT_NE(text.find("line 3, stage 1: define x 9 named"), std::string::npos) << text;
  // A refused text leaves no output file behind, so a half-written set cannot be picked up later.
  EXPECT_FALSE(fs::exists(tmp.path() / "bad.set"));
}

TEST(KigiDefinitionText, RecordLayout) {
  const TKigiDefText t = KigiReadDefinitionText(
      "[stage 7]\nprompt = точка\npreview 2 drawn = L1=P2,P3\ndefine confirm 8 named = P1=X1,Y1\n"
      "candidate r 16 = C1=P1,R2\ncheck contour = P1=K1\nrow confirm = 4 28:-3\nrule 4 = m D 7 7 -1 -2 X+1\n");
  ASSERT_EQ(t.Error, "");
  // Stages is indexed by the stage number itself, so a text with stage 7 alone gives eight places,
  // 0 to 7.
  ASSERT_EQ(t.Stages.size(), 8u);
  const auto& b = t.Stages[7]->Bytes();
  // Strings are stored Pascal style: a length byte at the offset, then the characters. A slot of
  // 51 bytes therefore holds at most 50 characters.
  const auto shortAt = [&](size_t at) { return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]); };
  EXPECT_EQ(shortAt(18), "\xF2\xEE\xF7\xEA\xE0");  // cp1251
  EXPECT_EQ(shortAt(351), "L1=P2,P3");
  EXPECT_EQ(b[1525], 1);
  // Each input has nine slots of 51 bytes, 459 in total. Input and slot both count from 1, so
  // confirm (11), slot 8 is at 1030 + 5049 + 408 = 6487.
  EXPECT_EQ(shortAt(1030 + 459 * 11 + 51 * 8), "P1=X1,Y1");
  // The name marks take one byte each, nine per input. The last string slot, input 11 slot 9, ends
  // at byte 6588, and the first mark is at 6579 + 9 + 1 = 6589, directly behind it.
  EXPECT_EQ(b[6579 + 9 * 11 + 8], 1);
  EXPECT_EQ(shortAt(5869 + 816 * 4 + 51 * 16), "C1=P1,R2");
  EXPECT_EQ(shortAt(15661 + 51 * 10), "P1=K1");
  int32_t v;
  // A row is 29 integers of four bytes, 116 in all: the default at index 0, then positions 1 to
  // 28. For confirm it begins at 16276 + 1276 = 17552, and position 28 lies 112 bytes further on.
  std::memcpy(&v, &b[16276 + 116 * 11], 4);
  EXPECT_EQ(v, 4);
  std::memcpy(&v, &b[16276 + 116 * 11 + 4 * 28], 4);
  EXPECT_EQ(v, -3);
  std::memcpy(&v, &b[16276 + 116 * 1], 4);
  EXPECT_EQ(v, -1);  // a row not given
  const TKigiDefaultRule r = t.Stages[7]->Rule(4);
  // Rules are 44 bytes each and count from 1, so rule 4 begins at 80 + 132 = 212.
  EXPECT_EQ(b[80 + 44 * 3], 6);
  EXPECT_EQ(r.Operation, 'D');
  EXPECT_EQ(r.Ref2, -2);
  EXPECT_EQ(r.Formula, "X+1");
}

}  // namespace
}  // namespace kv::cad
