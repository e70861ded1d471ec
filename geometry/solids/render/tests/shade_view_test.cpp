/*
 * Checks how world points become pixels, depths and clipped polygons. The first tests start a
 * view, add a segment and then call the setup, which fixes the depth scale and the pixel
 * rectangle; depths are asked for after that. The clipping tests use a perspective scene with four
 * side planes, turn points into display vertices and pass three of them to the clipper, whose
 * polygon is read slot by slot or handed out as triangles. The last tests cover transformed planes
 * and scaled normals.
 */
#include "geometry/solids/render/shade_view.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kv {
namespace {

// One world unit is one pixel in both directions, so the expected columns can be read off the
// world coordinates.
TKgmWindowMap Window100x80() {
  TKgmWindowMap w;
  w.ScaleX = 1;
  w.OffsetX = 0;
  w.ScaleY = 1;
  w.OffsetY = 0;
  w.Left = 0;
  w.Top = 0;
  w.Right = 99;
  w.Bottom = 79;
  return w;
}

TEST(ShadeView, DepthsRunFromFarthestZeroToNearestThreeThousand) {
  TKgmViewSetup setup;
  setup.Window = Window100x80();
  TGm3ShadeView view;
  Gm3ShadeViewInit(view);
  const double a[3] = {10, 10, -50}, b[3] = {20, 30, -10};
  Gm3ShadeViewAddSegment(view, setup.Window, a, b);
  // The setup stretches the range gathered so far, -50 to -10, over 3000 steps, 75 a unit; -30
  // lies 20 units from the far end and gives 1500.
  Gm3ShadeViewSetup(view, setup);
  EXPECT_EQ(Gm3DepthToInt(view, -50), 0);
  EXPECT_EQ(Gm3DepthToInt(view, -10), 3000);
  EXPECT_EQ(Gm3DepthToInt(view, -30), 1500);
}

TEST(ShadeView, SceneWithoutDepthRangePutsEveryPointHalfway) {
  TKgmViewSetup setup;
  setup.Window = Window100x80();
  TGm3ShadeView view;
  Gm3ShadeViewInit(view);
  const double a[3] = {10, 10, -5}, b[3] = {20, 30, -5};
  Gm3ShadeViewAddSegment(view, setup.Window, a, b);
  Gm3ShadeViewSetup(view, setup);
  // Both ends lie at -5, which leaves no range to divide by. The result is the middle, 1500,
  // whatever depth is asked for, even -7 outside the segment.
  EXPECT_EQ(Gm3DepthToInt(view, -5), 1500);
  EXPECT_EQ(Gm3DepthToInt(view, -7), 1500);
}

TEST(ShadeView, ParallelRectangleIsClippedAndGrownOnThreeSides) {
  TKgmViewSetup setup;
  setup.Window = Window100x80();
  // The segment's ends are opposite corners of the rectangle. In the first case y 10 to 30 covers
  // rows 49 to 69, which grow to 48 and 70, and column 10 grows to 9.
  struct Case {
    double x1, y1, x2, y2;
    int minX, maxX, minY, maxY;
  } cases[] = {
      // y up in the world: pixel row = 79 - y.
      {10, 10, 20, 30, 9, 20, 48, 70},      // grown left, top and bottom; not right
      {-50, -50, 500, 500, 0, 99, 0, 79},   // never beyond the viewport
      {0, 0, 50, 79, 0, 50, 0, 79},         // column 0 and the edges stay
  };
  for (const Case& c : cases) {
    TGm3ShadeView view;
    Gm3ShadeViewInit(view);
    const double a[3] = {c.x1, c.y1, -1}, b[3] = {c.x2, c.y2, -2};
    Gm3ShadeViewAddSegment(view, setup.Window, a, b);
    Gm3ShadeViewSetup(view, setup);
    EXPECT_EQ(+view.MinX, c.minX) << c.x1;
    EXPECT_EQ(+view.MaxX, c.maxX) << c.x1;
    EXPECT_EQ(+view.MinY, c.minY) << c.x1;
    EXPECT_EQ(+view.MaxY, c.maxY) << c.x1;
  }
}

TEST(ShadeView, PerspectiveTakesTheViewportAndNeverLooksBehindTheEye) {
  TKgmViewSetup setup;
  setup.Window = Window100x80();
  setup.Perspective.On = true;
  setup.Perspective.ViewDistance = 100;
  setup.Perspective.Step = 0.5;
  TGm3ShadeView view;
  Gm3ShadeViewInit(view);
  const double a[3] = {10, 10, -200}, b[3] = {20, 30, 40};
  Gm3ShadeViewAddSegment(view, setup.Window, a, b);
  Gm3ShadeViewSetup(view, setup);
  // The end at z = 40 lies behind the eye and is cut to depth 0; the other gives -200 / 100 = -2.
  // Depth 0 is then the nearest and maps to 3000.
  EXPECT_EQ(Real48Decode(view.MaxDepth), 0);
  EXPECT_DOUBLE_EQ(Real48Decode(view.MinDepth), -2);
  EXPECT_DOUBLE_EQ(Real48Decode(view.Front), -5000);
  // The segment spans only a small part of the window, yet in perspective the rectangle is the
  // whole viewport.
  EXPECT_EQ(+view.MinX, 0);
  EXPECT_EQ(+view.MaxX, 99);
  EXPECT_EQ(+view.MinY, 0);
  EXPECT_EQ(+view.MaxY, 79);
  EXPECT_EQ(Gm3DepthToInt(view, 0), 3000);
}

// A box of side planes x > -1, y < 1, x < 1, y > -1 in front of an eye at distance 5.
struct TClipScene {
  TKgmViewSetup setup;
  TGm3ShadeView view{};
  TClipScene() {
    setup.Window = Window100x80();
    setup.Window.ScaleX = 10;
    setup.Window.OffsetX = 50;
    setup.Window.ScaleY = 10;
    setup.Window.OffsetY = 40;
    setup.Perspective.On = true;
    setup.Perspective.Near = -5;
    // A side {a, b, c, d} keeps the points with ax + by + cz + d > 0, so {1, 0, 0, 1} means x >
    // -1. The order matters, because side i sets bit i + 1 of the clip code.
    setup.Perspective.Sides[0] = {1, 0, 0, 1};
    setup.Perspective.Sides[1] = {0, -1, 0, 1};
    setup.Perspective.Sides[2] = {-1, 0, 0, 1};
    setup.Perspective.Sides[3] = {0, 1, 0, 1};
    // The unit matrix makes view coordinates equal to those a test writes down.
    for (int i = 0; i < 4; ++i) setup.Matrix[i][i] = 1;
    Gm3ShadeViewInit(view);
  }
  TGm3DisplayVertex Vertex(double x, double y, double z) {
    TGm3DisplayVertex v{};
    const double p[3] = {x, y, z};
    Gm3ViewTransformPoint({setup, view}, v, p);
    return v;
  }
};

TEST(ClipPolygon, TriangleCutByTwoPlanesGivesFiveVerticesInThreeFans) {
  TClipScene s;
  const TKgmVertexContext c{s.setup, s.view};
  TGm3ClipPolygon poly{};
  // The planes x > -1 and y < 1 each cut off one corner, (-2,0) and (0.5,2), and put two points in
  // its place: 3 + 1 + 1 = 5.
  Gm3ClipTriangle(c, poly, s.Vertex(-2, 0, -5), s.Vertex(0.5, -0.5, -5), s.Vertex(0.5, 2, -5));
  ASSERT_FALSE(poly.Done);
  ASSERT_EQ(+poly.Count, 5);
  for (int i = 1; i <= poly.Count; ++i) {
    EXPECT_EQ(+poly.Slot[i].ClipCode, 0) << i;
    EXPECT_GE(+poly.Slot[i].X, -1 - 1e-9);
    EXPECT_LE(+poly.Slot[i].Y, 1 + 1e-9);
  }
  int fans = 0;
  while (!poly.Done) {
    TGm3ScreenVertex *a, *b, *d;
    // Must be read before the call, which moves Next on. It takes the values 3, 4 and 5, so the
    // triangles are 1-2-3, 1-3-4 and 1-4-5; slots count from 1.
    const int k = poly.Next;
    Gm3ClipNextVertices(poly, a, b, d);
    EXPECT_EQ(a, &poly.Slot[1].Screen);
    EXPECT_EQ(b, &poly.Slot[k - 1].Screen);
    EXPECT_EQ(d, &poly.Slot[k].Screen);
    ++fans;
  }
  EXPECT_EQ(fans, 3);
  // The area of the clipped polygon: the triangle less the two corners cut off.
  double area = 0;
  for (int i = 1; i <= 5; ++i) {
    const auto& p = poly.Slot[i];
    // The remainder wraps slot 5 round to slot 1 and so closes the outline. The sum's sign depends
    // on the direction of travel, hence the fabs below.
    const auto& q = poly.Slot[i % 5 + 1];
    area += p.X * q.Y - q.X * p.Y;
  }
  // The triangle (3.125) less the corner cut off on the left (0.5) and at the top (0.625).
  EXPECT_NEAR(std::fabs(area) / 2, 2.0, 1e-9);
}

TEST(ClipPolygon, TriangleOutsideOnePlaneIsDone) {
  TClipScene s;
  TGm3ClipPolygon poly{};
  // With x at -2 or less, the three corners all fail x > -1. Nothing is left to hand out, so Done
  // is set from the start and a loop on it does not run.
  Gm3ClipTriangle({s.setup, s.view}, poly, s.Vertex(-3, 0, -5), s.Vertex(-2, 0.5, -5), s.Vertex(-2.5, -0.5, -5));
  EXPECT_EQ(+poly.Count, 0);
  EXPECT_TRUE(poly.Done);
}

TEST(ClipPolygon, InsideTriangleIsHandedOutWhole) {
  TClipScene s;
  TGm3ClipPolygon poly{};
  Gm3ClipTriangle({s.setup, s.view}, poly, s.Vertex(0, 0, -5), s.Vertex(0.5, 0, -5), s.Vertex(0, 0.5, -5));
  EXPECT_EQ(+poly.Count, 3);
  ASSERT_FALSE(poly.Done);
  // Projected through the eye at distance 5 onto the picture plane, then 10 pixels a unit.
  EXPECT_EQ(+poly.Slot[2].Screen.PixelX, 55);
  // y = 0.5 gives 0.5 * 10 + 40 = 45, counted upwards from the bottom row 79.
  EXPECT_EQ(+poly.Slot[3].Screen.PixelY, 79 - 45);
}

TEST(ClipPolygon, VertexOnAPlaneCountsAsOutsideForTheClipperOnly) {
  TClipScene s;
  // This point lies exactly on x = -1. The transform counts distance zero as inside and sets no
  // bit, but the clipper counts it as outside, so one vertex goes and two come: 3 - 1 + 2 = 4.
  const TGm3DisplayVertex touching = s.Vertex(-1, 0, -5);
  EXPECT_EQ(+touching.ClipCode, 0);
  TGm3ClipPolygon poly{};
  Gm3ClipTriangle({s.setup, s.view}, poly, touching, s.Vertex(0.5, -0.5, -5), s.Vertex(0.5, 0.5, -5));
  // The touching vertex is cut away and put back twice, once for each edge it ends.
  ASSERT_EQ(+poly.Count, 4);
  int copies = 0;
  for (int i = 1; i <= 4; ++i) copies += poly.Slot[i].X == -1 && poly.Slot[i].Y == 0;
  EXPECT_EQ(copies, 2);
}

TEST(ClipPolygon, ClipCodesMarkTheEyeAndEachSide) {
  TClipScene s;
  EXPECT_EQ(s.Vertex(0, 0, 1).ClipCode, kKgmClipBehindEye);
  EXPECT_EQ(s.Vertex(-2, 0, -5).ClipCode, 1u << 1);
  // The point (2,2) fails y < 1 and x < 1, sides 1 and 2, so bits 2 and 3 are set together.
  EXPECT_EQ(s.Vertex(2, 2, -5).ClipCode, (1u << 2) | (1u << 3));
}

TEST(ViewTransform, PlaneFollowsThePointsItHolds) {
  // A rotation about z by 90 degrees and a shift.
  TMat4 m{};
  m[0][1] = 1;
  m[1][0] = -1;
  m[2][2] = 1;
  m[3][0] = 3;
  m[3][1] = -2;
  m[3][3] = 1;
  double plane[4] = {1, 0, 0, -4};  // x = 4
  // Points are row vectors and the shift sits in row 3. (4, 7, 1) goes to (-4, 2, 1) and (4, -3,
  // 9) to (6, 2, 9), so the plane x = 4 has to become y = 2.
  Gm3ViewTransformPlane(m, plane);
  const double points[2][3] = {{4, 7, 1}, {4, -3, 9}};
  for (const auto& p : points) {
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = p[0] * m[0][i] + p[1] * m[1][i] + p[2] * m[2][i] + m[3][i];
    EXPECT_NEAR(plane[0] * v[0] + plane[1] * v[1] + plane[2] * v[2] + plane[3], 0, 1e-12);
  }
}

TEST(DisplayVertex, NormalsAndTextureCoordinatesAreScaled) {
  TClipScene s;
  s.view.Front = Real48Encode(-1000);
  TGm3DisplayVertex v{};
  const double p[3] = {0, 0, -5}, n[3] = {0.6, 0, 0.8};
  Gm3SetShadedVertex({s.setup, s.view}, v, p, n, 2.5, -1);
  EXPECT_EQ(+v.Kind, kKgmVertexTextured);
  // Normals are stored as integers times 1000 and texture coordinates times 200, sign included:
  // 2.5 becomes 500 and -1 becomes -200.
  EXPECT_EQ(+v.Screen.Normal[0], 600);
  EXPECT_EQ(+v.Screen.Normal[2], 800);
  EXPECT_EQ(+v.Screen.TexU, 500);
  EXPECT_EQ(+v.Screen.TexV, -200);
}

}  // namespace
}  // namespace kv
