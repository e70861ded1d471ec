// SHOW on the module's bus: surface grids projected and recorded, replayed while the view has
// not turned, nets, body faces with their counts and density, the other objects, the gate,
// the normal form and the errors, the first of which ends the statement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/error_byte.h"
#include "errors/gm3.h"
#include "geometry/gm3/gm3_display_file.h"
#include "geometry/gm3/gm3_drawing.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/statements/tests/gm3_show_fixture.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv::test {
namespace {

using namespace gm3word;
namespace e = err::gm3;

class Gm3ShowStatement : public Gm3ShowTest {};

bool SameStrokes(const std::vector<TStroke>& a, const std::vector<TStroke>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    for (int k = 0; k < 4; ++k)
      if (std::abs(a[i][k] - b[i][k]) > 1e-9) return false;
  return true;
}

TEST_F(Gm3ShowStatement, RowsOfAWGridStartAfreshAndAPGridIsOnePolyline) {
  Grid(1, 4, 5, 'w');
  Grid(2, 4, 5, 'p');
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  EXPECT_EQ(gm3Strokes.size(), 4u * (5 - 1));
  ASSERT_EQ(Show({W(SS, 2)}), 0);
  EXPECT_EQ(gm3Strokes.size(), 4u * 5 - 1);
  // Each grid recorded its projection and the view it was made in.
  for (uint8_t s : {1, 2}) {
    const TGm3SurfaceHeader h = Header(s);
    EXPECT_EQ(Copy(h.ShdNext) - Copy(h.ShdFirst), 20) << int(s);
    EXPECT_TRUE(Gm3ViewUnchanged(h));
  }
}

TEST_F(Gm3ShowStatement, AfterZoomOrPanTheRecordedGridIsReplayed) {
  Grid(1, 4, 5, 'w');
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  const std::vector<TStroke> projected = gm3Strokes;
  const TGm3SurfaceHeader recorded = Header(1);
  ClearStream(recorded);
  // Another window and another eye point: the records stay valid.
  view.SetWindow(-40, -30, 40, 30);
  View3DSetEye(5, 5, 5);
  View3DBuildMatrix();
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  EXPECT_TRUE(SameStrokes(gm3Strokes, projected)) << "replayed from the display file, the stream unread";
  EXPECT_FALSE(Gm3ShdReadBlocks().empty());
  // Turned: projected anew from the (now cleared) stream into the same records.
  View3DSetAngles(50, 10);
  View3DBuildMatrix();
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  EXPECT_FALSE(SameStrokes(gm3Strokes, projected));
  const std::vector<TStroke> turned = gm3Strokes;
  const TGm3SurfaceHeader again = Header(1);
  EXPECT_EQ(Copy(again.ShdFirst), Copy(recorded.ShdFirst));
  EXPECT_EQ(Copy(again.ShdNext), Copy(recorded.ShdNext));
  EXPECT_TRUE(Gm3ViewUnchanged(again));
  // The next SHOW replays what the turn recorded.
  Grid(2, 2, 2, 'w');
  ASSERT_EQ(Show({W(SS, 2)}), 0);
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  EXPECT_TRUE(SameStrokes(gm3Strokes, turned));
  EXPECT_EQ(Copy(Header(1).ShdFirst), Copy(recorded.ShdFirst));
}

TEST_F(Gm3ShowStatement, ARecordRunOfTheWrongSizeIsNotWrittenOver) {
  Grid(1, 2, 3, 'w');
  Grid(2, 2, 3, 'w');
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  ASSERT_EQ(Show({W(SS, 2)}), 0);
  const std::vector<TStroke> second = gm3Strokes;
  // Surface 1 claims four records where its grid has six: its two last would be surface 2's.
  TGm3SurfaceHeader one = Header(1);
  one.ShdNext = one.ShdFirst + 4;
  Gm3PutSurface(1, one);
  View3DSetAngles(50, 10);
  View3DBuildMatrix();
  ASSERT_EQ(Show({W(SS, 1)}), 0);
  EXPECT_NE(Copy(Header(1).ShdFirst), Copy(one.ShdFirst)) << "projected at the end of the file";
  EXPECT_EQ(Copy(Header(1).ShdNext) - Copy(Header(1).ShdFirst), 6);
  // Surface 2's records still hold the view it was shown in.
  View3DSetAngles(30, 20);
  View3DBuildMatrix();
  ASSERT_EQ(Show({W(SS, 2)}), 0);
  EXPECT_TRUE(SameStrokes(gm3Strokes, second));
}

TEST_F(Gm3ShowStatement, NetCountsAfterNetss) {
  Grid(1, 5, 9, 'w');  // 8 x 4 cells along its grid lines
  struct TCase {
    std::vector<TCell> Cells;
    size_t Segments;
  } cases[] = {
      {{W(NetSs, 1)}, NetSegments(8, 4)},
      {{W(NetSs, 1), Gm3Num(4)}, NetSegments(8, 4)},            // one count: taken, no effect
      {{W(NetSs, 1), Gm3Num(4), Gm3Num(6)}, NetSegments(6, 4)},  // the second along u
      {{W(NetSs, 1), Gm3Num(0.5), Gm3Num(0.5)}, NetSegments(1, 1)},
      {{W(NetSs, 1), Gm3Num(-2), Gm3Num(6)}, NetSegments(8, 4)},  // not a count: left to the walk
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Show(c.Cells), 0);
    EXPECT_EQ(gm3Strokes.size(), c.Segments) << c.Cells.size();
  }
  // The net of 6 x 4 cells runs over the grid's corners.
  Show({W(NetSs, 1), Gm3Num(4), Gm3Num(6)});
  double corner[4] = {0, 0, 0, 1};
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  Gm3SurfacePointAt(1, corner, 1, 1);
  Gm3SurfaceClose(1);
  TVec4 c{{corner[0], corner[1], corner[2], 1}};
  double x, y;
  View3DProject(c, x, y);
  EXPECT_TRUE(std::any_of(gm3Strokes.begin(), gm3Strokes.end(), [&](const TStroke& s) {
    return std::abs(s[2] - x) < 1e-9 && std::abs(s[3] - y) < 1e-9;
  }));
}

TEST_F(Gm3ShowStatement, BodyFacesWithCountsAndDensity) {
  Grid(1, 3, 3, 'w');
  Body(true, 1, 1, 0.25, 0.5);  // its own steps give 4 x 2 cells a face
  Body(false, 2, 1, 2, 0.25);   // a step above 1 gives no cell: raised to 1
  struct TCase {
    std::vector<TCell> Cells;
    size_t Segments;
  } cases[] = {
      {{W(As, 1)}, 2 * NetSegments(4, 2)},
      {{W(As, 1), Gm3Num(3)}, 2 * NetSegments(3, 3)},
      {{W(As, 1), Gm3Num(3), Gm3Num(2)}, 2 * NetSegments(3, 2)},
      {{W(M, 0.5), W(As, 1)}, 2 * NetSegments(2, 1)},
      {{W(M, -0.1), W(As, 1)}, 2 * NetSegments(1, 1)},  // never below 1
      {{W(As, 1), Gm3Num(0.4)}, 2 * NetSegments(1, 1)},
      {{W(Solid, 2)}, 2 * NetSegments(1, 4)},
      {{W(Solid, 2), Gm3Num(4)}, 2 * NetSegments(4, 4)},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Show(c.Cells), 0);
    EXPECT_EQ(gm3Strokes.size(), c.Segments) << c.Cells.size() << " cells, first tag " << c.Cells[0].first;
  }
  Gm3LinesToBase = true;
  EXPECT_EQ(Show({W(As, 1)}), 0);
  EXPECT_FALSE(Gm3LinesToBase) << "SHOW of a body draws on the screen";
  EXPECT_EQ(Show({W(As, 3)}), e::PointOrLineUndefined);
}

TEST_F(Gm3ShowStatement, TheOtherObjectsDraw) {
  PutPoint(1, 0, 0, 0);
  PutPoint(2, 0, 0, 4);
  PutLine(1, {0, 0, 0}, {1, 0, 0});
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(2)}), 0);
  ASSERT_EQ(Gm3Statement(Sphere, 1, {W(P3D, 1), Gm3Num(3)}), 0);
  ASSERT_EQ(Gm3Statement(PLS, 1, {W(XY)}), 0);
  struct TCase {
    std::vector<TCell> Cells;
    bool Strokes;  // through the line procedure; else the view's own marker or line
  } cases[] = {{{W(Cyl, 1)}, true}, {{W(Sphere, 1)}, true}, {{W(PLS, 1)}, true}, {{W(PLS, 1), Gm3Num(20)}, true},
               {{W(P3D, 1)}, false}, {{W(L3D, 1)}, false}, {{W(Z3D)}, false}};
  for (const TCase& c : cases) {
    EXPECT_EQ(Show(c.Cells), 0) << c.Cells[0].first;
    EXPECT_EQ(!gm3Strokes.empty(), c.Strokes) << c.Cells[0].first;
  }
  Show({W(PLS, 1)});
  const size_t fifth = gm3Strokes.size();
  const double reach = std::abs(gm3Strokes[0][2] - gm3Strokes[0][0]) + std::abs(gm3Strokes[0][3] - gm3Strokes[0][1]);
  Show({W(PLS, 1), Gm3Num(20)});
  EXPECT_EQ(gm3Strokes.size(), fifth);
  const double reach20 = std::abs(gm3Strokes[0][2] - gm3Strokes[0][0]) + std::abs(gm3Strokes[0][3] - gm3Strokes[0][1]);
  EXPECT_GT(reach20, reach * 1.5) << "size 20 against a fifth of the window's 32";
}

TEST_F(Gm3ShowStatement, CurvesInSpaceAndInTheirPlane) {
  // A space curve of three points: two segments between their projections.
  const int32_t first = GpsWritePos;
  Write(first, {Space(4, 0, 0, 0), Space(4, 4, 0, 0), Space(5, 4, 4, 3)});
  TGm3CurveHeader h{};
  h.First = first, h.Last = first + 2;
  Gm3PutCurve(4, h, 2);
  ASSERT_EQ(Show({W(CC, 4)}), 0);
  ASSERT_EQ(gm3Strokes.size(), 2u);
  TVec4 end{{4, 4, 3, 1}};
  double x, y;
  View3DProject(end, x, y);
  EXPECT_NEAR(gm3Strokes[1][2], x, 1e-9);
  EXPECT_NEAR(gm3Strokes[1][3], y, 1e-9);
  // A plane square lifted to z = 5 by its placement: four sides in the plane.
  const int32_t start = GpsWritePos;
  Write(start, {Line(0, 0), Line(2, 0), Line(2, 2), Line(0, 2), Start(0, 0)});
  TGm3CurveHeader p{};
  const double lift[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
  std::memcpy(reinterpret_cast<uint8_t*>(&p) + offsetof(TGm3CurveHeader, Matrix), lift, sizeof lift);
  p.First = start, p.Last = start + 4;
  Gm3PutObject(gm3kind::CurveHeader, 5, &p);
  const TGm3IndexEntry entry{1, 5};
  Gm3PutObject(gm3kind::CurveIndex, 5, &entry);
  const TMat4 view = View3DMatrix;
  ASSERT_EQ(Show({W(CC, 5)}), 0);
  ASSERT_EQ(gm3Strokes.size(), 4u);
  TVec4 corner{{2, 2, 5, 1}};
  View3DProject(corner, x, y);
  EXPECT_NEAR(gm3Strokes[2][0], x, 1e-9);
  EXPECT_NEAR(gm3Strokes[2][1], y, 1e-9);
  EXPECT_EQ(std::memcmp(&view, &View3DMatrix, sizeof view), 0) << "the view's matrix is put back";
}

TEST_F(Gm3ShowStatement, NothingAtAllWhileTheGateIsClosed) {
  Grid(1, 3, 3, 'w');
  for (auto [out, mode] : {std::pair{0, 1}, std::pair{1, 0}}) {
    GraphOutputMode = static_cast<uint8_t>(out);
    ScreenMode = static_cast<uint8_t>(mode);
    EXPECT_EQ(Show({W(SS, 251)}), 0);
    EXPECT_EQ(Show({W(SS, 1)}), 0);
    EXPECT_TRUE(gm3Strokes.empty());
  }
  EXPECT_EQ(Copy(Header(1).ShdFirst), Copy(Header(1).ShdNext)) << "not even recorded";
}

TEST_F(Gm3ShowStatement, ErrorsEndTheWalk) {
  Grid(1, 3, 3, 'w');
  TGm3SurfaceHeader one{};
  one.GridKind = 'w';
  one.FirstRecord = one.LastRecord = Header(1).FirstRecord;
  Gm3PutSurface(2, one);
  PutPoint(1, 1, 1, 1);
  struct TCase {
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {{W(SS, 0)}, e::SurfaceUndefined},       {{W(SS, 251)}, e::SurfaceUndefined},
      {{W(SS, 7)}, e::SurfaceUndefined},       {{W(SS, 0.3)}, e::SurfaceUndefined},
      {{W(SS, 2)}, e::SurfaceGridEmpty},       {{W(CC, 0)}, e::CurveUndefined},
      {{W(CC, 4)}, e::CurveUndefined},         {{W(NetSs, 300)}, e::SurfaceUndefined},
      {{W(As, 0)}, e::SurfaceUndefined},       {{W(Solid, 5)}, e::PointOrLineUndefined},
      {{W(Conic, 0)}, e::PointOrLineUndefined}, {{W(Conic, 3)}, e::PointOrLineUndefined},
      {{W(P3D, 0)}, e::NumberNotPositive},     {{W(P3D, 9)}, e::PointOrLineUndefined},
      {{W(L3D, 2)}, e::PointOrLineUndefined},  {{W(Sphere, 2)}, e::PointOrLineUndefined},
      {{W(PLS, -1)}, e::NumberNotPositive},    {{W(Tor, 0)}, e::NumberNotPositive},
      {{W(ModellerSolid, 1)}, 3},              {{W(PLS, 4)}, e::PlaneUndefined},
  };
  for (const TCase& c : cases) EXPECT_EQ(Show(c.Cells), c.Error) << c.Cells[0].first << " " << c.Cells[0].second;
  // The first error ends the statement: the grid after it is not drawn.
  EXPECT_EQ(Show({W(SS, 9), W(SS, 1)}), e::SurfaceUndefined);
  EXPECT_TRUE(gm3Strokes.empty());
  EXPECT_EQ(Show({W(SS, 1), W(CC, 9), W(SS, 1)}), e::CurveUndefined);
  EXPECT_EQ(gm3Strokes.size(), 3u * 2);
}

TEST_F(Gm3ShowStatement, APointOfNumberZeroLeavesTheBatchClosed) {
  ScreenMode = 2;  // a batch switches to the graphic screen and back
  EXPECT_EQ(Show({W(P3D, 0)}), e::NumberNotPositive);
  EXPECT_FALSE(Gm3.ScreenSwitched);
  PutPoint(1, 1, 1, 1);
  EXPECT_EQ(Show({W(P3D, 1), W(P3D, 5)}), e::PointOrLineUndefined);
  EXPECT_FALSE(Gm3.ScreenSwitched);
}

// The pixels that are not the background, and the colour of the last of them.
int Ink(const platform::TBitmap& b, uint32_t& colour) {
  int ink = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Pixel(x, y) != b.Pixel(0, 0)) ++ink, colour = b.Pixel(x, y);
  return ink;
}

TEST_F(Gm3ShowStatement, TheNormalFormDrawsTheNormalInItsColour) {
  Grid(1, 3, 3, 'w');
  const platform::TBitmap& picture = view.BackBuffer().Bitmap();
  uint32_t red = 0, white = 0;
  ASSERT_EQ(Show({W(Z3D), Gm3Num(1), Gm3Num(4)}), 0);
  EXPECT_TRUE(gm3Strokes.empty()) << "the view's own line, not the line procedure";
  // 5 % of the window's 24 high: 1.2 units, 12 pixels at most across its slant.
  const int ink = Ink(picture, red);
  EXPECT_GT(ink, 3);
  EXPECT_LE(ink, 14);
  EXPECT_EQ(view.penColorIndex, 15) << "the pen colour is put back";
  view.ClearViewport();
  ASSERT_EQ(Show({W(Z3D), Gm3Num(1), Gm3Num(15)}), 0);
  EXPECT_EQ(Ink(picture, white), ink);
  EXPECT_NE(white, red);
  EXPECT_EQ(Show({W(Z3D), Gm3Num(251), Gm3Num(4)}), e::SurfaceUndefined);
  // Three numbers after Z3D are cells of their own: the axis cross, then numbers.
  view.ClearViewport();
  EXPECT_EQ(Show({W(Z3D), Gm3Num(1), Gm3Num(4), Gm3Num(5)}), 0);
  EXPECT_NE(Ink(picture, red), ink);
}

}  // namespace
}  // namespace kv::test
