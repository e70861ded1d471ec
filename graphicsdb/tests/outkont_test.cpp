// OUTKONT: contours of the geometric processor's element store as contour records.
#include <gtest/gtest.h>

#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/tests/vez_fixture.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

using namespace vez;

// The element store is opened after the base and closed before it, for every test anew, so no
// elements are left over from another test.
class OutKont : public VezTest {
 protected:
  void SetUp() override {
    VezTest::SetUp();
    GpsCreateStore();
  }
  void TearDown() override {
    GpsCloseStore();
    VezTest::TearDown();
  }
  // An element holds its start point, and the next element's point is where it ends. Kind 2 is a
  // line, 3 and -3 are arcs with centre (p1, p2) and radius p3, and 1 closes the contour with its
  // last point.
  void Put(int32_t n, int16_t kind, double x, double y, double p1 = 0, double p2 = 0, double p3 = 0) {
    ASSERT_TRUE(GpsWriteElement(TGpsElement{kind, 0, x, y, p1, p2, p3}, n));
  }
};

// In the second case the circle about (13, 4) with radius 5 cuts y = 0 at x = 16 and x = 10. The
// line runs from 20 to 10 and meets 16 first, so its end is crossing 2 and the text needs "n.2";
// without it the contour would turn off at 16.
TEST_F(OutKont, ALineAndAnArcBecomeAContourWithItsElementsAndTheirText) {
  struct Case {
    const char* name;
    double x0, x1, cx, cy, r, ex, ey;
    std::string contour;
  } cases[] = {
      // The arc touches the line at its end: one crossing only.
      {"tangent", 0, 10, 10, 5, 5, 10, 10, "k.11=p.11, l.11, c.11, p.13"},
      // Coming back along the line, its end is the second crossing with the clockwise arc.
      {"second crossing", 20, 10, 13, 4, -5, 16, 8, "k.11=p.11, l.11, n.2, -c.11, p.13"},
  };
  LogExports();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(1, 2, c.x0, 0);
    // The sign of the radius gives the direction: negative is clockwise and goes with kind -3.
    Put(2, c.r > 0 ? 3 : -3, c.x1, 0, c.cx, c.cy, c.r);
    Put(3, 1, c.ex, c.ey);
    // The recorded text grows over both cases, so just the lines added by this statement are
    // compared.
    const size_t before = Recorded().size();
    TVezStatement s(kOutKont);
    // Elements 1 to 3 of the store form the contour, and 5 is the number it is kept under.
    s << WordCell(kTypl, 2) << ElemCells(kK, 1, 3, 0, 5);
    ASSERT_EQ(s.Run(), 0) << s.Text();
    const std::vector<std::string> all = Recorded();
    const std::vector<std::string> text(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    const std::vector<std::string> expected = {
        "setLine 2",
        "p.11=x(" + XbFloatToText(c.x0) + "), y(0)",
        "p.12=x(" + XbFloatToText(c.x1) + "), y(0)",
        "l.11=p11, p12",
        "p.13=x(" + XbFloatToText(c.ex) + "), y(" + XbFloatToText(c.ey) + ")",
        "c.11=p[x(" + XbFloatToText(c.cx) + "), y(" + XbFloatToText(c.cy) + ")], r(5)",
        c.contour,
        "outKont k.11"};
    EXPECT_EQ(text, expected);
  }
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 0 10 0", "line 20 0 10 0"})) << "the lines are drawn";
  // The second contour and the records behind it.
  std::vector<std::vector<uint8_t>> records;
  DogReadPage(0);
  int contours = 0;
  for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep()) {
    contours += code == kDogKont;
    // The counter stays at 2 after the second contour, so its header and everything behind it are
    // collected: the header, the line, the arc and the closing point, four records.
    if (contours == 2) records.emplace_back(DogRecordPtr(), DogRecordPtr() + DogRecordLength(Dog.Offset));
  }
  ASSERT_EQ(records.size(), 4u);
  TDogKont k;
  std::memcpy(&k, records[0].data(), sizeof k);
  EXPECT_EQ(int{k.Count}, 3);
  EXPECT_EQ(int{k.Head.Number}, 5);
  EXPECT_EQ(int{k.Head.LineType}, 2);
  // The code byte of an element record has no sign, so a clockwise arc is 3 here as well; its
  // direction is in the Kind field and in the negative radius checked below.
  EXPECT_EQ((std::vector<int>{records[1][0], records[2][0], records[3][0]}), (std::vector<int>{2, 3, 1}));
  TDogContourElement arc;
  std::memcpy(&arc, records[2].data(), sizeof arc);
  EXPECT_EQ(int{arc.Kind}, -3);
  EXPECT_EQ(Real48Decode(arc.C), -5);
  EXPECT_EQ(Real48Decode(arc.A), 13);
  // The numbered contour is found again by its number.
  TDogRefEntry e{kDogKont, 5, 0, 0};
  EXPECT_TRUE(DogCacheFind(e));
}

// A point in the place of a contour gives 80, and a contour operand holding 1e37 counts as
// undefined and gives 81. Both are refused before anything is written to the base.
TEST_F(OutKont, OperandErrors) {
  TVezStatement notContour(kOutKont);
  notContour << Pt(1, 2);
  EXPECT_EQ(notContour.Run(), 80) << notContour.Text();
  TVezStatement undefined(kOutKont);
  undefined << ElemCells(kK, 1, 3, 1e37, 5);
  EXPECT_EQ(undefined.Run(), 81) << undefined.Text();
  EXPECT_TRUE(Records().empty());
}

}  // namespace
}  // namespace kv::test
