// The screen distance (op 114, on the bus: programs have no word for it) from a point of the
// window to a shown surface grid or curve: zero on a drawn segment, no segment across a row's
// end, the exact distance beyond a slanted segment's end, a turned view recorded anew.
#include <gtest/gtest.h>

#include <cmath>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/statements/tests/gm3_show_fixture.h"
#include "runtime/vm/operand_bus.h"

namespace kv::test {
namespace {

using namespace gm3word;
namespace e = err::gm3;

class Gm3ScreenDistanceTest : public Gm3ShowTest {
 protected:
  // The statement's value, or -1 on an error (its number in `error`).
  static double Distance(const std::vector<TCell>& cells, int& error) {
    error = Gm3Words(Op114, cells);
    if (error != 0) return -1;
    const TOperandCell& own = OperandBus.Cells[Gm3.Args.Word];
    EXPECT_EQ(own.Tag, tag::Number);
    EXPECT_EQ(OperandBus.ArgEnd(), Gm3.Args.Word + 1) << "the value kept on the bus";
    return own.Number();
  }
  static double Distance(const std::vector<TCell>& cells) {
    int error = 0;
    const double d = Distance(cells, error);
    EXPECT_EQ(error, 0);
    return d;
  }
  static std::vector<TCell> At(double x, double y, std::vector<TCell> object) {
    std::vector<TCell> c{W(1), Gm3Num(x), Gm3Num(y), Gm3Num(0)};
    c.insert(c.end(), object.begin(), object.end());
    return c;
  }
  // The projected point of grid record r of surface s.
  static std::pair<double, double> Projected(uint8_t s, int32_t r) {
    TGm3StreamPoint p{};
    Gm3StreamRead(Header(s).FirstRecord + r, p);
    TVec4 v{{p.X, p.Y, p.Z, 1}};
    double x, y;
    View3DProject(v, x, y);
    return {x, y};
  }
};

TEST_F(Gm3ScreenDistanceTest, ZeroOnADrawnSegmentOfTheGrid) {
  Grid(1, 3, 4, 'w');
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  const auto [x1, y1] = Projected(1, 4);
  const auto [x2, y2] = Projected(1, 5);
  EXPECT_NEAR(Distance(At((x1 + x2) / 2, (y1 + y2) / 2, {W(SS, 1)})), 0, 1e-9);
  EXPECT_NEAR(Distance(At(x1, y1 + 0.5, {W(SS, 1)})), 0.5, 0.5) << "near the grid";
  // The last object counts.
  Grid(2, 2, 2, 'w');
  EXPECT_GT(Distance(At((x1 + x2) / 2, (y1 + y2) / 2, {W(SS, 1), W(SS, 2)})), 0.1);
}

TEST_F(Gm3ScreenDistanceTest, TheRowJoinOfAPGridIsNotMeasured) {
  Grid(1, 2, 2, 'p');
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  // SHOW draws the join from the first row's last point to the second row's first.
  ASSERT_EQ(gm3Strokes.size(), 3u);
  const auto [x1, y1] = Projected(1, 1);
  const auto [x2, y2] = Projected(1, 2);
  const double qx = (x1 + x2) / 2, qy = (y1 + y2) / 2;
  EXPECT_NEAR(gm3Strokes[1][0], x1, 1e-9);
  EXPECT_NEAR(gm3Strokes[1][2], x2, 1e-9);
  EXPECT_GT(Distance(At(qx, qy, {W(SS, 1)})), 1);
}

TEST_F(Gm3ScreenDistanceTest, TheSegmentDistance) {
  struct TCase {
    double Qx, Qy, X1, Y1, X2, Y2, D;
  } cases[] = {
      {0, 5, 0, 0, 10, 0, 5},                              // above a horizontal segment
      {13, 4, 0, 0, 10, 0, 5},                             // beyond its end
      {3, 0, 0, -1, 0, 1, 3},                              // beside a vertical one
      {0, 4, 0, -1, 0, 1, 3},                              // beyond its end
      {1, 1, 0, 0, 4, 4, 0},                               // on a slanted one
      {0, 2, 0, 0, 4, 4, std::sqrt(2.0)},                  // beside it
      {7, 5, 0, 0, 4, 4, std::sqrt(10.0)},                 // beyond its end: to the nearer end
      {-1, 5, 0, 0, 4, 4, 6 / std::sqrt(2.0)},             // the other side
  };
  for (const TCase& c : cases)
    EXPECT_NEAR(Gm3ScreenDistSegment(c.Qx, c.Qy, c.X1, c.Y1, c.X2, c.Y2), c.D, 1e-12)
        << c.Qx << ", " << c.Qy << " to " << c.X1 << ", " << c.Y1 << " - " << c.X2 << ", " << c.Y2;
  // Beyond the far end of a slanted segment the nearer x and the nearer y are of different
  // ends; the distance is to the nearer end, never less.
  EXPECT_NEAR(Gm3ScreenDistSegment(10, -2, 0, 0, 8, 2), std::hypot(2.0, 4.0), 1e-12);
}

TEST_F(Gm3ScreenDistanceTest, ATurnedViewIsRecordedSoTheNextShowReplays) {
  Grid(1, 3, 4, 'w');
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  const TGm3SurfaceHeader before = Header(1);
  View3DSetAngles(60, 40);
  View3DBuildMatrix();
  const auto [x1, y1] = Projected(1, 0);
  EXPECT_NEAR(Distance(At(x1, y1, {W(SS, 1)})), 0, 1e-9);
  const TGm3SurfaceHeader after = Header(1);
  EXPECT_TRUE(Gm3ViewUnchanged(after));
  EXPECT_EQ(Copy(after.ShdFirst), Copy(before.ShdFirst));
  EXPECT_EQ(Copy(after.ShdNext), Copy(before.ShdNext));
  // The records are the turned view's: SHOW replays them without the stream.
  ClearStream(after);
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  ASSERT_EQ(gm3Strokes.size(), 3u * 3);
  EXPECT_NEAR(gm3Strokes[0][0], x1, 1e-9);
  EXPECT_NEAR(gm3Strokes[0][1], y1, 1e-9);
}

TEST_F(Gm3ScreenDistanceTest, CurvesInSpaceAndInTheirPlane) {
  const int32_t first = GpsWritePos;
  Write(first, {Space(4, 0, 0, 0), Space(5, 4, 0, 3)});
  TGm3CurveHeader h{};
  h.First = first, h.Last = first + 1;
  Gm3PutCurve(4, h, 2);
  TVec4 a{{0, 0, 0, 1}}, b{{4, 0, 3, 1}};
  double ax, ay, bx, by;
  View3DProject(a, ax, ay);
  View3DProject(b, bx, by);
  EXPECT_NEAR(Distance(At((ax + bx) / 2, (ay + by) / 2, {W(CC, 4)})), 0, 1e-9);
  // A plane curve: the line y = 0 from 0 to 10 in the plane z = 0, seen from above.
  View3DSetDirection(0, 0, 1);
  View3DBuildMatrix();
  const int32_t start = GpsWritePos;
  Write(start, {{2, 0, 0, 0, 0, 1, 0}, Start(10, 0)});
  TGm3CurveHeader p{};
  const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(reinterpret_cast<uint8_t*>(&p) + offsetof(TGm3CurveHeader, Matrix), identity, sizeof identity);
  p.First = start, p.Last = start + 1;
  Gm3PutObject(gm3kind::CurveHeader, 5, &p);
  const TGm3IndexEntry entry{1, 5};
  Gm3PutObject(gm3kind::CurveIndex, 5, &entry);
  TVec4 on{{5, 0, 0, 1}}, off{{5, 2, 0, 1}};
  double ox, oy, fx, fy;
  View3DProject(on, ox, oy);
  View3DProject(off, fx, fy);
  EXPECT_NEAR(Distance(At(ox, oy, {W(CC, 5)})), 0, 1e-6);
  EXPECT_NEAR(Distance(At(fx, fy, {W(CC, 5)})), std::hypot(fx - ox, fy - oy), 1e-6);
}

TEST_F(Gm3ScreenDistanceTest, ErrorsLeaveNoResult) {
  Grid(1, 2, 2, 'w');
  struct TCase {
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {{W(1), Gm3Num(0), Gm3Num(0), Gm3Num(1e37), W(SS, 1)}, e::PointValueUndefined},
      {At(0, 0, {W(SS, 9)}), e::SurfaceUndefined},
      {At(0, 0, {W(CC, 3)}), e::CurveUndefined},
      {{W(SS, 1)}, e::OperandMissing},
      {At(0, 0, {}), e::OperandMissing},
      {{}, e::OperandMissing},
  };
  for (const TCase& c : cases) {
    int error = 0;
    Distance(c.Cells, error);
    EXPECT_EQ(error, c.Error) << c.Cells.size();
    EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase()) << "no value on the bus";
  }
}

}  // namespace
}  // namespace kv::test
