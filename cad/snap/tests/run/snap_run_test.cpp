// The snap statements over a program the real run-time ran: the debugger compiles and runs
// the drawing's program through KCADCallSub, the run-time writes the segment into the graphics
// base and reports the points, the record and its references to the editor, and smart
// snapping reads both while the test moves the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/prog_lines.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tests/recording_view.h"
#include "cad/snap/smart_snap.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/snap_object.h"
#include "cad/snap/snap_records.h"
#include "cad/snap/snap_set.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/runtime_host.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/library.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "runtime/translator/lexer.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

// A page with a segment from P11 (0, 0) to P12 (100, 50); the cases add what they cross.
const std::vector<std::string> kProgram = {"p11=x(0),y(0)", "p12=x(100),y(50)", "cut p11,p12"};

// Each case gets its own run-time, page and controller. A case runs a program, takes an element by
// the record its line reported, moves the cursor and compares the text from BuildSnapCommand.
class SnapRun : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::test::UseAsUserHome(tmp_.path());
    // The catches and the free bounds outlive a test, so they are cleared here and again in
    // TearDown; otherwise the point numbers expected in the texts would depend on the cases run
    // before.
    Catches = {};
    // Without this catch BuildSnapCommand returns an empty text.
    SnapSetInclude(Catches, kCatchDynamic, true);
    KigiFreeBounds() = {};
    d = StartRunTimeAsEditorHost(std::string(KV_BUILD_DIR) + "/lib/QEL.ERR", tmp_ / "page.dog", KV_DRAWLIB);
    // A failed ASSERT in SetUp keeps the test body from running, so the cases can use d without a
    // test of their own.
    ASSERT_NE(d, nullptr) << "the run-time's KCADCallSub is not in the process";
    ASSERT_TRUE(Dog.Base[1].Open);

    view.SetWindow(0, 0, 400, 300);
    smart.SetView(&view);
    smart.SetAperture(2);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so the run-time stops while the temporary
    // directory with its page still exists.
    StopRunTimeAsEditorHost();
    KigiFreeBounds() = {};
    Catches = {};
  }

  // Runs the program; the line that drew the segment.
  const tProgLine* Run(std::vector<std::string> program) {
    d->SetLines(std::move(program));
    d->RunProgram(true);
    // The message is evaluated only on failure, when the list has a first entry.
    EXPECT_TRUE(d->ErrorList.empty()) << d->ErrorList.front();
    if (const tProgLine* l = Drawn(kElemCut)) return l;
    // Lists each line with its element code, so the failure shows what the run did draw.
    std::string seen;
    for (int32_t i = 0; i <= d->ProgLines.High(); ++i)
      if (const tProgLine* l = d->ProgLines.GetLine(i)) seen += l->Text + " (" + std::to_string(l->ElemCode) + ") ";
    ADD_FAILURE() << "the run reported no segment: " << seen;
    return nullptr;
  }
  // The nth line (from 0) that drew an element of the code.
  const tProgLine* Drawn(int32_t code, int nth = 0) {
    // The count goes down only on a matching line, because && stops before nth-- on the others.
    // With nth = 1 the first match is passed over and the second returned.
    for (int32_t i = 0; i <= d->ProgLines.High(); ++i)
      if (const tProgLine* l = d->ProgLines.GetLine(i); l && l->ElemCode == code && nth-- == 0) return l;
    return nullptr;
  }
  // Takes the segment at P11 and slides the cursor along its own line to x.
  void Slide(const tProgLine& cut, double x) {
    smart.TakeElement(0, kElemCut, 0, 0, cut.RecFrom, cut.RecTo);
    double px, py;
    // The segment rises by half of x, so the cursor is 0.3 above it, about 0.27 from the line. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(smart.Track(0, x, x / 2 + 0.3, px, py));
    ASSERT_EQ(smart.Cursor.Mode, kCurLine);
  }
  double Along() const {
    return Geo2dDistance(smart.Cursor.BaseX, smart.Cursor.BaseY, smart.Cursor.X, smart.Cursor.Y);
  }
  static std::string Num(double v) { return KcadFloatToStr(v, 3); }

  kv::test::TempDir tmp_;
  TFKigiDeb* d = nullptr;
  // Declared before smart and so destroyed after it, which keeps the address given to SetView
  // valid for the controller's whole life.
  TRecordingView view{400, 300};
  tSmartSnap smart;
};

TEST_F(SnapRun, TheRunReportsTheSegmentWithBothPoints) {
  const tProgLine* cut = Run(kProgram);
  ASSERT_NE(cut, nullptr);
  // The later texts depend on these references: they are where the names p.11 and p.12 come from
  // instead of plain coordinates.
  ASSERT_EQ(cut->Refs.size(), 2u);
  EXPECT_EQ(cut->Refs[0].Code, 101);
  EXPECT_EQ(cut->Refs[0].Number, 11);
  EXPECT_EQ(cut->Refs[1].Number, 12);
  TDogCut r{};
  SnapRecords().Cut(&r, cut->RecFrom, cut->RecTo);
  // The record holds 6-byte reals; 100 and 50 are exact in that format, so no tolerance is needed.
  EXPECT_DOUBLE_EQ(Real48Decode(r.X2), 100);
  EXPECT_DOUBLE_EQ(Real48Decode(r.Y2), 50);
}

TEST_F(SnapRun, APointSlidAlongTheSegmentIsWrittenFromTheEndItWasTakenAt) {
  const tProgLine* cut = Run(kProgram);
  ASSERT_NE(cut, nullptr);
  Slide(*cut, 40.3);
  const double along = Along();
  const double pixel = SnapPixelsToWorld(view, 1);
  // The cursor (40.3, 20.45) projects to about 45.19 from P11, so a whole number of pixels shows
  // that the length was rounded to the view's resolution.
  EXPECT_NEAR(along / pixel, std::round(along / pixel), 1e-6);
  // A value that no call would return, to show that n is written.
  int32_t n = -5;
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0), "p.13=p.11, a(a[p.12, p.11]), m(" + Num(along) + ")");
  EXPECT_EQ(n, 13);
  // The new point took 13, the first number after P12, and the bound moves on to the next free
  // one.
  EXPECT_EQ(KigiFreeBounds().Point, 14);
}

TEST_F(SnapRun, ACrossingOnTheOtherSideCarriesTheSignOnTheLine) {
  std::vector<std::string> program = kProgram;
  // The centre (60, 30) lies on the segment, so the circle crosses it near (51.06, 25.53) and
  // (68.94, 34.47). The two cursor positions below each pick one of them.
  program.push_back("crk p[x(60),y(30)], 10");
  const tProgLine* cut = Run(program);
  const tProgLine* circle = Drawn(kElemCircle);
  ASSERT_TRUE(cut && circle);
  Slide(*cut, 40.3);
  double px, py;
  int32_t n = 0;
  // The crossing beyond the centre is the line-circle routine's side -1.
  ASSERT_TRUE(smart.IntersectWith(kElemCircle, circle->RecFrom, circle->RecTo, 69, 34.5, px, py));
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0), "l.1=p.11, p.12\r\nc.2=p[x(60), y(30)], r(10)\r\np.13=-l.1, c.2");
  ASSERT_TRUE(smart.IntersectWith(kElemCircle, circle->RecFrom, circle->RecTo, 51, 25.5, px, py));
  // The first text already used up 13, so this one gets 14, while the helper line and circle are
  // numbered from the start again.
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0), "l.1=p.11, p.12\r\nc.2=p[x(60), y(30)], r(10)\r\np.14=l.1, c.2");
}

TEST_F(SnapRun, AChainOfTwoEntriesGivesTwoStatementsTheSecondFromTheFirstsPoint) {
  const tProgLine* cut = Run(kProgram);
  ASSERT_NE(cut, nullptr);
  Slide(*cut, 40.3);
  const double first = Along();
  // Fixes the first point as the base of the next entry; the second length is therefore measured
  // from there and not from P11.
  smart.Anchor();
  double px, py;
  ASSERT_TRUE(smart.Track(0, smart.Cursor.X + 0.2, smart.Cursor.Y + 20, px, py));  // up the vertical
  const double second = Along();
  int32_t n = 0;
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0),
            "p.13=p.11, a(a[p.12, p.11]), m(" + Num(first) + ")\r\np.14=p.13, a(90), m(" + Num(second) + ")");
  // With two statements n holds the number of the last point.
  EXPECT_EQ(n, 14);
}

TEST_F(SnapRun, ARedefinedPointKeepsItsNumberForEveryEntry) {
  // The statement being edited draws from P25, defined after the segment's points.
  std::vector<std::string> program = kProgram;
  program.push_back("p25=x(7),y(7)");
  program.push_back("cut p25,p12");
  const tProgLine* cut = Run(program);
  const tProgLine* edited = Drawn(kElemCut, 1);
  ASSERT_TRUE(cut && edited);
  // The other cases pass 0, 0 for no edited statement, so the edited record needs a page above 0
  // to be told apart.
  ASSERT_GT(edited->RecFrom, 0) << "the statement's record is on page " << edited->RecFrom;
  Slide(*cut, 40.3);
  const double first = Along();
  smart.Anchor();
  double px, py;
  ASSERT_TRUE(smart.Track(0, smart.Cursor.X + 0.2, smart.Cursor.Y + 20, px, py));
  const double second = Along();
  int32_t n = 0;
  // The second statement defines P25 from its own value after the first one, so their order
  // matters.
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, edited->RecFrom, edited->RecTo),
            "p.25=p.11, a(a[p.12, p.11]), m(" + Num(first) + ")\r\np.25=p.25, a(90), m(" + Num(second) + ")");
  EXPECT_EQ(n, 25);
  // Lines count from 0: p11, p12 and the first cut come before it.
  EXPECT_EQ(smart.LineLimit, 3);  // the line that defines P25
}

TEST_F(SnapRun, WithDynamicSnappingOffTheTextIsEmpty) {
  const tProgLine* cut = Run(kProgram);
  ASSERT_NE(cut, nullptr);
  Slide(*cut, 40.3);
  const int32_t bound = KigiFreeBounds().Point;
  // Switched off only after the slide, so that a tracked point exists and the empty text comes
  // from the setting alone.
  SnapSetInclude(Catches, kCatchDynamic, false);
  int32_t n = -5;
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0), "");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(KigiFreeBounds().Point, bound);  // no point number was taken
}

// The texts the statement rows leave open, as decided for this editor.
TEST_F(SnapRun, ACrossingOnThePerpendicularStartsFromTheBaseAlongThatLine) {
  std::vector<std::string> program = kProgram;
  program.push_back("cut p[x(-40),y(60)], p[x(0),y(60)]");
  const tProgLine* cut = Run(program);
  const tProgLine* other = Drawn(kElemCut, 1);
  ASSERT_TRUE(cut && other);
  smart.TakeElement(0, kElemCut, 0, 0, cut->RecFrom, cut->RecTo);
  double px, py;
  // The perpendicular at P11 is y = -2x, which passes (-20, 40) close to this cursor; at y = 60 it
  // gives the x = -30 expected below.
  ASSERT_TRUE(smart.Track(0, -20.3, 40, px, py));
  ASSERT_EQ(smart.Current->Locked->Type, kTrPerpendicular);
  ASSERT_TRUE(smart.IntersectWith(kElemCut, other->RecFrom, other->RecTo, -29, 60, px, py));
  EXPECT_NEAR(px, -30, 1e-9);
  int32_t n = 0;
  // The segment's angle is atan(50 / 100), about 26.565 degrees, and a quarter turn more gives
  // 116.565.
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0),
            "l.1=p.11, a(116.565)\r\nl.2=p[x(-40), y(60)], p[x(0), y(60)]\r\np.13=l.1, l.2");
}

TEST_F(SnapRun, AnAxisPointOnThePerpendicularUsesTheSegmentsDirectionTurned) {
  const tProgLine* cut = Run(kProgram);
  ASSERT_NE(cut, nullptr);
  smart.TakeElement(0, kElemCut, 0, 0, cut->RecFrom, cut->RecTo);
  double px, py;
  // The horizontal through P12 crosses the perpendicular at P11 in (-25, 50).
  ASSERT_TRUE(smart.Track(0, -24, 49, px, py));
  ASSERT_EQ(smart.Cursor.Mode, kCurLinePoint);
  int32_t n = 0;
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0), "l.1=p.11, a(a[p.12, p.11]+90)\r\nl.2=p.12, a(0)\r\np.13=l.1, l.2");
}

TEST_F(SnapRun, AMergedBoxPointWritesOnlyTheFinalCrossing) {
  std::vector<std::string> program = kProgram;
  program.push_back("box p11, 80, 40");
  ASSERT_NE(Run(program), nullptr);
  const tProgLine* box = Drawn(kElemBox);
  ASSERT_NE(box, nullptr);
  ASSERT_FALSE(box->Refs.empty());
  EXPECT_EQ(box->Refs[0].Number, 11);
  // The point (40, 0) is 40 from P11 along the box's side, which the text writes as p.11, a(0),
  // m(40).
  smart.TakeElement(0, kElemBox, 40, 0, box->RecFrom, box->RecTo);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 40.5, 39, px, py));
  ASSERT_EQ(smart.Current->Locked->SelectedPoint()->Kind, kSpPlain);
  int32_t n = 0;
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0), "p.1=p.11, a(0), m(40)\r\np.13=l.1, l.2");
}

TEST_F(SnapRun, AContourTakenAwayFromANodeStartsFromTheBasePointsCoordinates) {
  std::vector<std::string> program = kProgram;
  program.push_back("k21=p[0,0], p[200,0], p[200,100], p[0,0]");
  program.push_back("outkont k21");
  ASSERT_NE(Run(program), nullptr);
  const tProgLine* kont = Drawn(kElemKont);
  ASSERT_NE(kont, nullptr);
  ASSERT_FALSE(kont->Refs.empty());
  EXPECT_EQ(kont->Refs[0].Code, 120);
  EXPECT_EQ(kont->Refs[0].Number, 21);
  // The point (100, 0) is halfway along the contour's first line and no node, so the text gives
  // its coordinates and takes only the direction from element 1 of k.21.
  smart.TakeElement(0, kElemKont, 100, 0, kont->RecFrom, kont->RecTo);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 150.2, 0.3, px, py));
  int32_t n = 0;
  EXPECT_EQ(smart.BuildSnapCommand(n, 1, 0, 0), "p.13=p[x(100), y(0)], a(a[l[k.21, n.1]]), m(" + Num(Along()) + ")");
}

}  // namespace
}  // namespace kv::cad::test
