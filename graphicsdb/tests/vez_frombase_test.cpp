// FROMBASE and ERASE: picked elements into points, circles and contours; elements and models
// out of the base.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/io/gps_file.h"
#include "runtime/vm/variables.h"

namespace kv::test {
namespace {

using namespace vez;

// Runs FROMBASE and ERASE over records appended straight to the root segment and reads the outcome
// back through the variables that the statements name. A count variable normally closes the
// operands, so Get(0) tells how many elements were taken or erased. Points, circles and contours
// are read back through element variables, a contour being a run of indices into the GPS store.
// Both the variables and that store have to exist before a statement runs, so they are made after
// the module has started and dropped before it ends.
class VezFromBase : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    QelInitVariables();
    GpsCreateStore();
  }
  void TearDown() override {
    // The confirm hook outlives a test, so an answer installed by one test would otherwise still
    // be given in the next.
    VezConfirmAnswer = nullptr;
    GpsCloseStore();
    QelFreeVariables();
    VezTest::TearDown();
  }
  // The variable's index is part of the tag itself, GlobalNumberFirst + n, and the cell's number
  // stays 0. Get builds the same sum, so what a statement stores through Var(0) is what Get(0)
  // reads.
  static TOperandCell Var(int n) { return MakeCell(static_cast<int16_t>(tag::GlobalNumberFirst + n), 0); }
  static double Get(int n) { return QelGetNumber(static_cast<int16_t>(tag::GlobalNumberFirst + n)); }
  // The elements contour variable n refers to.
  static std::vector<TGpsElement> Contour(int n) {
    // The contour variable holds the first and last store index, handed out as doubles. With 4 and
    // 6 the loop reads three elements; a first index of 0 means no contour and gives an empty
    // list.
    double first = 0, last = 0, third = 0;
    QelElementVarAccess(false, 12, n, first, last, third);
    std::vector<TGpsElement> out;
    for (int i = static_cast<int>(first); i <= static_cast<int>(last) && i > 0; ++i) {
      TGpsElement e{};
      GpsReadElement(e, i);
      out.push_back(e);
    }
    return out;
  }
  // A block other than 0 puts the circle into that group, which is how the GETBLOCK operand finds
  // it.
  static TDogCrk Circle(double x, double y, double r, uint16_t block = 0) {
    TDogCrk c{};
    c.Head.Code = kDogCrk;
    c.Head.Layer = 1;
    c.Head.Color = 7;
    c.Head.Block = block;
    c.CX = Real48Encode(x);
    c.CY = Real48Encode(y);
    c.Radius = Real48Encode(r);
    return c;
  }
};

TEST_F(VezFromBase, ACircleBecomesAnArcFromItsRightmostPointAndThatPoint) {
  Append(Circle(10, 5, 2));
  TVezStatement s(kFromBase);
  // The pick is 0.01 outside the rightmost point, 10 + 2 = 12, so the search has to accept a near
  // miss.
  s << Pt(12.01, 5) << ElemCells(kK, 0, 0, 0, 3) << Var(0);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  EXPECT_EQ(Get(0), 1);
  const std::vector<TGpsElement> k = Contour(3);
  // A closed circle still takes two elements: the arc with its start, centre and radius, then an
  // end point that repeats the start.
  ASSERT_EQ(k.size(), 2u);
  const TGpsElement arc = k[0], end = k[1];
  EXPECT_EQ(arc.Kind, 3);
  EXPECT_DOUBLE_EQ(arc.X, 12);
  EXPECT_DOUBLE_EQ(arc.Y, 5);
  EXPECT_DOUBLE_EQ(arc.P1, 10);
  EXPECT_DOUBLE_EQ(arc.P2, 5);
  EXPECT_DOUBLE_EQ(arc.P3, 2);
  EXPECT_EQ(end.Kind, 1);
  EXPECT_DOUBLE_EQ(end.X, 12);
  EXPECT_DOUBLE_EQ(end.Y, 5);
}

TEST_F(VezFromBase, ABoxBecomesItsFourSidesAndAnArcRunsFromItsStartWithItsSignedRadius) {
  TDogBox box{};
  box.Head.Code = kDogBox, box.Head.Layer = 1, box.Head.Color = 7;
  box.Width = Real48Encode(4), box.Height = Real48Encode(2);
  box.AxisX = 1;  // the centre line takes no part
  Append(box);
  TDogArc arc{};
  arc.Head.Code = kDogArc, arc.Head.Layer = 1, arc.Head.Color = 7;
  // The centre (20, 0), a radius of size 3 and angles 0 to pi/2 run the arc from (23, 0) to (20,
  // 3). The minus sign carries only the direction and must not move these points.
  arc.CX = Real48Encode(20), arc.CY = Real48Encode(0), arc.Radius = Real48Encode(-3);
  arc.StartAngle = Real48Encode(0), arc.EndAngle = Real48Encode(std::numbers::pi / 2);
  Append(arc);
  // Each side is listed by its start, so a box of 4 by 2 gives four lines and a closing point back
  // at (0, 0), five elements in all.
  const struct {
    double X, Y;
    std::vector<std::array<double, 3>> Elements;  // kind, x, y
  } cases[] = {
      {4.01, 1, {{2, 0, 0}, {2, 4, 0}, {2, 4, 2}, {2, 0, 2}, {1, 0, 0}}},
      {23.01, 0, {{3, 23, 0}, {1, 20, 3}}},
  };
  for (const auto& c : cases) {
    TVezStatement s(kFromBase);
    s << Pt(c.X, c.Y) << ElemCells(kK, 0, 0, 0, 3) << Var(0);
    ASSERT_EQ(s.Run(), 0);
    const std::vector<TGpsElement> k = Contour(3);
    ASSERT_EQ(k.size(), c.Elements.size()) << c.X;
    for (size_t i = 0; i < k.size(); ++i) {
      EXPECT_EQ(k[i].Kind, c.Elements[i][0]) << c.X << " " << i;
      // Real48 holds fewer digits than a double, so the stored pi/2 comes back rounded and the
      // arc's end is not exactly (20, 3).
      EXPECT_NEAR(k[i].X, c.Elements[i][1], 1e-9) << c.X << " " << i;
      EXPECT_NEAR(k[i].Y, c.Elements[i][2], 1e-9) << c.X << " " << i;
    }
  }
  // Both cases write contour 3, and the arc case runs last, so the contour holds the arc here.
  // Reordering the cases would break the radius check.
  const std::vector<TGpsElement> k = Contour(3);
  EXPECT_NEAR(k[0].P3, -3, 1e-9) << "the arc keeps its direction";
}

TEST_F(VezFromBase, PointsCirclesAndNumberedLines) {
  Append(Line(0, 0, 4, 0));
  Append(Line(4, 0, 4, 3));
  Append(Circle(20, 20, 1));

  TVezStatement point(kFromBase);
  // The pick is beside the corner the two lines share, and the point variable must receive the
  // exact corner (4, 0), not the picked place.
  point << Pt(3.9, 0.1) << Pt(0, 0, 5) << Var(0);
  ASSERT_EQ(point.Run(), 0) << point.Text();
  double x = 0, y = 0, third = 0;
  QelElementVarAccess(false, 1, 5, x, y, third);
  EXPECT_DOUBLE_EQ(x, 4);
  EXPECT_DOUBLE_EQ(y, 0);

  TVezStatement circle(kFromBase);
  circle << Pt(21, 20) << ElemCells(kC, 0, 0, 0, 2) << Var(0);
  ASSERT_EQ(circle.Run(), 0) << circle.Text();
  double r = 0;
  QelElementVarAccess(false, 3, 2, x, y, r);
  EXPECT_DOUBLE_EQ(x, 20);
  EXPECT_DOUBLE_EQ(r, 1);

  // Two lines from the first on, into contours 7 and 8.
  TVezStatement numbered(kFromBase);
  numbered << WordCell(kN, 1) << WordCell(kSize, 2) << ElemCells(kK, 0, 0, 0, 7) << Var(0);
  ASSERT_EQ(numbered.Run(), 0) << numbered.Text();
  EXPECT_EQ(Get(0), 2);
  // The target number rises by one for each element taken, so contour 8 is the second line, from
  // (4, 0) to (4, 3).
  const std::vector<TGpsElement> second = Contour(8);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].Kind, 2);
  EXPECT_DOUBLE_EQ(second[0].X, 4);
  EXPECT_DOUBLE_EQ(second[1].Y, 3);
}

TEST_F(VezFromBase, BlockOperandsAndErrors) {
  Append(Circle(0, 0, 1, 5));
  Append(Circle(3, 0, 1, 4));
  TVezStatement none(kFromBase);
  // No record belongs to group 6. Finding nothing is no error: the statement returns 0, and only
  // the count and the find flag tell.
  none << WordCell(kGetBlock, 6) << ElemCells(kK, 0, 0, 0, 1) << Var(0);
  ASSERT_EQ(none.Run(), 0) << none.Text();
  EXPECT_EQ(Get(0), 0);
  EXPECT_EQ(DogFind.FindedFlag, 0);
  TVezStatement five(kFromBase);
  five << WordCell(kGetBlock, 5) << ElemCells(kK, 0, 0, 0, 1) << Var(0);
  ASSERT_EQ(five.Run(), 0) << five.Text();
  EXPECT_EQ(Get(0), 1);

  struct {
    const char* What;
    std::vector<TOperandCell> Cells;
    int Error;
  } cases[] = {
      {"undefined pick", NoPoint(), 111},
      {"block with a number", {WordCell(kGetBlock, 5), WordCell(kN, 2)}, 112},
      {"no target", {MakeCell(tag::Number, 1)}, 113},
      {"no count variable", Pt(1, 1), 114},
  };
  for (auto& c : cases) {
    TVezStatement s(kFromBase);
    s << c.Cells;
    // This case gets a proper target and count variable, so its 112 can come only from GETBLOCK
    // and N standing together. The other cases stay incomplete on purpose.
    if (std::string(c.What) == "block with a number") s << ElemCells(kK, 0, 0, 0, 1) << Var(0);
    EXPECT_EQ(s.Run(), c.Error) << c.What << " " << s.Text();
  }
  TVezStatement two(kFromBase);
  two << Pt(1, 1) << ElemCells(kK, 0, 0, 0, 1) << ElemCells(kC, 0, 0, 0, 1) << Var(0);
  EXPECT_EQ(two.Run(), 112) << two.Text();
}

TEST_F(VezFromBase, InterAsksBeforeTakingAnElement) {
  Append(Circle(10, 5, 2));
  // A refusal is not an error either: the statement returns 0 with a count of 0, and the same pick
  // counts 1 once the answer is yes.
  VezConfirmAnswer = [] { return false; };
  TVezStatement s(kFromBase);
  s << Pt(12, 5) << WordCell(kInter) << ElemCells(kK, 0, 0, 0, 3) << Var(0);
  ASSERT_EQ(s.Run(), 0) << s.Text();
  EXPECT_EQ(Get(0), 0);
  VezConfirmAnswer = [] { return true; };
  TVezStatement again(kFromBase);
  again << Pt(12, 5) << WordCell(kInter) << ElemCells(kK, 0, 0, 0, 3) << Var(0);
  ASSERT_EQ(again.Run(), 0) << again.Text();
  EXPECT_EQ(Get(0), 1);
}

TEST_F(VezFromBase, EraseTakesAPickedElementOrAModel) {
  Append(Line(0, 0, 4, 0));
  Append(Circle(20, 20, 1));
  TVezStatement pick(kErase);
  pick << Pt(2, 0.05) << Var(0);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  EXPECT_EQ(Get(0), 1);
  // Records() lists element codes only, so whatever remains in the stream where the line was is
  // not counted.
  EXPECT_EQ(Records().size(), 1u);
  TVezStatement miss(kErase);
  miss << Pt(-50, -40) << Var(0);
  ASSERT_EQ(miss.Run(), 0) << miss.Text();
  EXPECT_EQ(Get(0), 0);

  // Two models of one circle each; what ERASE draws reaches the export log.
  for (uint32_t id : {9u, 10u}) {
    // A model is a header, its elements and an end record with the same id. The circles differ in
    // x, 30 and 60, so the log shows which model was drawn.
    Append(ModelHeader(id, "m"));
    TDogCrk inModel = Circle(id == 9 ? 30 : 60, 20, 8);
    inModel.Head.Flags = 1;
    Append(inModel);
    TDogModelEnd end{};
    end.Code = kDogModelEnd;
    end.Id = static_cast<int32_t>(id);
    Append(end);
  }
  // Logging starts only now, which keeps the drawing of the earlier pick out of the log.
  LogExports();
  TVezStatement keep(kErase);
  keep << WordCell(kMode, 2) << WordCell(kSetsStruct, 9) << Var(0);
  ASSERT_EQ(keep.Run(), 0) << keep.Text();
  // The model's circle is gone and the count is still 0, so this variable does not show that a
  // model was erased.
  EXPECT_EQ(Get(0), 0);
  EXPECT_EQ(Records().size(), 2u) << "model 9's circle is gone";
  EXPECT_TRUE(log.items.empty()) << "MODE 2 keeps the picture";
  TVezStatement erase(kErase);
  erase << WordCell(kSetsStruct, 10) << Var(0);
  ASSERT_EQ(erase.Run(), 0) << erase.Text();
  EXPECT_EQ(log.items, std::vector<std::string>{"circle 60 20 8"});
  EXPECT_EQ(Records().size(), 1u);

  TVezStatement bad(kErase);
  // Model number 0 is refused with an error of its own, although the count variable is present.
  bad << WordCell(kSetsStruct, 0) << Var(0);
  EXPECT_EQ(bad.Run(), 136) << bad.Text();
  TVezStatement noVar(kErase);
  noVar << Pt(1, 1);
  EXPECT_EQ(noVar.Run(), 114) << noVar.Text();
}

}  // namespace
}  // namespace kv::test
