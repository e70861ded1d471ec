/*
 * Checks how the eye point, angles and axis mode become View3DMatrix, how points and lines go
 * through it to the screen, and how keys and mouse turn the view. Points are row vectors, so row 3
 * of a matrix holds the translation and column 2 yields the depth. View, matrix and pen are
 * globals that the tests also write directly. Setting the eye or axis mode leaves the matrix as it
 * was until a rebuild, which setting angles or a direction brings about. Drawing is checked
 * through recorded calls, and rotation through a toolkit that plays back scripted input.
 */
#include "core/view3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>

#include "core/error_byte.h"
#include "core/tests/view3d_recording.h"

namespace kv {
namespace {

using test::RecordingSurface;
using test::View3DFixture;


// World point (x, y, z) through the view matrix.
TVec4 Through(double x, double y, double z, double w = 1) {
  // With the default w of 1 the translation row is added in full; subtracting two results cancels
  // it again.
  TVec4 v{{x, y, z, w}};
  VecMulMat4(v, View3DMatrix, 4);
  return v;
}

// The arguments come as x, y, the reverse of std::atan2, and the result lies in [0, 2 pi) instead
// of going negative: (0, -2) gives 3 pi / 2, not -pi / 2. The origin has no angle and gives 0.
TEST(View3DAngles, Atan2FullCoversTheCircle) {
  struct Case {
    double x, y, angle;
  } cases[] = {
      {0, 0, 0},          {0, 2, std::numbers::pi / 2},         {0, -2, 3 * std::numbers::pi / 2},
      {-1, 0, std::numbers::pi},       {1, -1, 7 * std::numbers::pi / 4},     {1, 1, std::numbers::pi / 4},
      {-1, 1, 3 * std::numbers::pi / 4}, {-1, -1, 5 * std::numbers::pi / 4}, {3, 0, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Atan2Full(c.x, c.y), c.angle, 1e-12) << c.x << "," << c.y;
}

// The depth is added to world z wherever that coordinate lands: with z = 3 and depth 5 the 8 shows
// up third for kinds 0 and 1, second for 2 and 3, first for 4 and 5.
TEST(View3DMatrixTest, StandardViewKinds) {
  struct Case {
    uint8_t kind;
    double x, y, z;
  } cases[] = {
      // (1, 2, 3) with depth 5
      {0, 1, 2, 8}, {1, 2, 1, 8}, {2, 1, 8, 2}, {3, 2, 8, 1}, {4, 8, 1, 2}, {5, 8, 2, 1},
  };
  for (const Case& c : cases) {
    TMat4 m;
    Mat4StandardView(m, c.kind, 5);
    TVec4 v{{1, 2, 3, 1}};
    VecMulMat4(v, m, 4);
    EXPECT_EQ(v[0], c.x) << int(c.kind);
    EXPECT_EQ(v[1], c.y) << int(c.kind);
    EXPECT_EQ(v[2], c.z) << int(c.kind);
    EXPECT_EQ(v[3], 1) << int(c.kind);
  }
  // A kind past 5 gives a matrix that is zero except for the last diagonal element, so it sends
  // points with w = 1 to the origin. It is not the identity.
  TMat4 m;
  Mat4StandardView(m, 6, 5);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], r == 3 && c == 3 ? 1 : 0);
}

// The stored start matrix carries fewer correct digits than a computed one: -0.70710645 against
// -0.7071081 in the first element. Hence the 2e-6 tolerance, and hence a bitwise comparison is
// valid only between two matrices that were both rebuilt.
TEST_F(View3DFixture, InitialMatrixAgreesWithTheRebuiltOne) {
  const TMat4 stored = View3DMatrix;
  EXPECT_DOUBLE_EQ(stored[0][0], -0.70710645);
  EXPECT_DOUBLE_EQ(stored[2][1], 0.8164962);
  View3DBuildMatrix();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(View3DMatrix[r][c], stored[r][c], 2e-6) << r << c;
  EXPECT_NEAR(View3DMatrix[0][0], -0.7071081, 1e-7);
  EXPECT_NEAR(View3DMatrix[0][1], -0.4082477, 1e-7);
  EXPECT_NEAR(View3DMatrix[0][2], 0.5773491, 1e-7);
}

TEST_F(View3DFixture, SetAnglesTakesDegreesAndRebuilds) {
  View3DSetAngles(90, 0);  // looking down the z axis from above
  EXPECT_NEAR(View3D.Elevation, std::numbers::pi / 2, 1e-15);
  EXPECT_EQ(View3D.Azimuth, 0);
  // At 90 degrees of elevation the world z axis is the screen normal, so its end has no x or y on
  // the screen and its whole length becomes depth.
  const TVec4 z = Through(0, 0, 1);
  EXPECT_NEAR(z[0], 0, 1e-12);
  EXPECT_NEAR(z[1], 0, 1e-12);
  EXPECT_NEAR(z[2], 1, 1e-12);
}

TEST_F(View3DFixture, EyeAndModeWaitForTheNextRebuild) {
  const TMat4 before = View3DMatrix;
  View3DSetEye(1, 2, 3);
  View3DSetAxisMode(1);
  // Compared byte for byte: the two setters must not touch the matrix at all, not even to
  // recompute equal values.
  EXPECT_EQ(0, std::memcmp(&before, &View3DMatrix, sizeof before));
  View3DState s;
  View3DGetState(s);
  EXPECT_EQ(s.EyeX, 1);
  EXPECT_EQ(s.EyeZ, 3);
  EXPECT_EQ(s.AxisMode, 1);
  EXPECT_TRUE(View3DSameState(s));
  // The state comparison has no tolerance, so a change of 1e-15 radians already counts as a
  // different view.
  s.Azimuth += 1e-15;
  EXPECT_FALSE(View3DSameState(s));
}

// In each axis mode the view looks along the direction it was given, keeps the vertical axis
// upright on the screen and brings the eye point's x and y back.
TEST_F(View3DFixture, DirectionAndAxesRoundTripInEveryMode) {
  struct Case {
    uint8_t mode;
    double ex, ey, ez, x, y, z;
  } cases[] = {
      {3, 0, 0, 0, 1, 2, 3},     {3, 1, -2, 0.5, -4, 1, -2}, {3, 0, 0, 0, -1, -1, 0.2},
      {2, 0, 0, 0, 1, 2, 3},     {2, 3, 1, -1, -1, -5, 2},   {2, 0, 0, 0, 2, 0.1, -1},
      {1, 0, 0, 0, 1, 2, 3},     {1, -1, 4, 2, 3, 1, -3},    {1, 0, 0, 0, -2, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " to " << c.x << "," << c.y
                                    << "," << c.z);
    // Eye and axis mode have to be set before the direction, because View3DSetDirection works out
    // the angles from them and rebuilds the matrix.
    View3DSetEye(c.ex, c.ey, c.ez);
    View3DSetAxisMode(c.mode);
    View3DSetDirection(c.x, c.y, c.z);
    // The arguments of View3DSetDirection are a point to look at, not a vector. For eye (1, -2,
    // 0.5) and point (-4, 1, -2) the direction is (-5, 3, -2.5), divided by its length of about
    // 6.34.
    double d[3] = {c.x - c.ex, c.y - c.ey, c.z - c.ez};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& v : d) v /= len;

    // The first three results are the eye plus the unit direction, so the eye has to be subtracted
    // before comparing with d.
    double t[3], e[3];
    View3DGetAxes(t[0], t[1], t[2], e[0], e[1], e[2]);
    EXPECT_EQ(e[0], c.ex);
    EXPECT_EQ(e[1], c.ey);
    EXPECT_EQ(e[2], c.ez);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(t[i] - e[i], d[i], 1e-12);
      EXPECT_NEAR(View3DMatrix[i][2], d[i], 1e-12);  // the screen normal is the direction
    }
    // The upper block is a rotation.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        // Rows of the upper block must be of length 1 and at right angles to each other. Otherwise
        // the view would scale or skew what it shows.
        double dot = 0;
        for (int k = 0; k < 3; ++k) dot += View3DMatrix[i][k] * View3DMatrix[j][k];
        EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-12);
      }
    // The vertical axis points straight up the screen.
    const TVec4 up = View3DAxisEnds[c.mode - 1];
    // Taking the difference of the two transformed points removes the translation, so only the
    // axis direction on the screen is tested.
    const TVec4 a = Through(c.ex, c.ey, c.ez), b = Through(c.ex + up[0], c.ey + up[1], c.ez + up[2]);
    EXPECT_NEAR(b[0] - a[0], 0, 1e-9);
    EXPECT_GT(b[1] - a[1], 0);
    // The eye's x and y come back; its z does not.
    EXPECT_NEAR(a[0], c.ex, 1e-9);
    EXPECT_NEAR(a[1], c.ey, 1e-9);
  }
}

// Where the world axes land on the screen for the views from the principal directions.
TEST_F(View3DFixture, PrincipalViewsFromTheOrigin) {
  // In each row right x up equals the viewing direction, for example y x z = x in the first. A new
  // row has to keep this, or it describes a mirrored view that no rotation can produce.
  struct Case {
    double x, y, z;
    double right[3];  // world vector that goes to screen +x
    double up[3];     // world vector that goes to screen +y
  } cases[] = {
      {1, 0, 0, {0, 1, 0}, {0, 0, 1}},
      {0, -1, 0, {1, 0, 0}, {0, 0, 1}},
      {0, 0, 1, {0, 1, 0}, {-1, 0, 0}},  // from above: world x points down the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
    View3DSetDirection(c.x, c.y, c.z);
    const TVec4 r = Through(c.right[0], c.right[1], c.right[2]);
    const TVec4 u = Through(c.up[0], c.up[1], c.up[2]);
    EXPECT_NEAR(r[0], 1, 1e-5);
    EXPECT_NEAR(r[1], 0, 1e-5);
    EXPECT_NEAR(u[0], 0, 1e-5);
    EXPECT_NEAR(u[1], 1, 1e-5);
  }
}

// Eye and target coincide, so there is no direction to take angles from. The elevation becomes 0
// and the azimuth about 1.001e-6 instead of a NaN from dividing by a zero length.
TEST_F(View3DFixture, DirectionAtTheEyeTakesTheDegenerateBranch) {
  View3DSetEye(2, 3, 4);
  View3DSetDirection(2, 3, 4);
  EXPECT_EQ(View3D.Elevation, 0);
  EXPECT_NEAR(View3D.Azimuth, std::atan(1e-6 / 0.999), 1e-15);
}

TEST_F(View3DFixture, AxisModeOutsideTheRangeViewsLikeModeThree) {
  View3D.Elevation = 0.3;
  View3D.Azimuth = 1.1;
  View3DSetAxisMode(3);
  View3DBuildMatrix();
  const TMat4 three = View3DMatrix;
  for (const uint8_t mode : {0, 4, 255}) {
    // Set again on each pass, since View3DSetDirection at the end of the previous pass has
    // replaced both angles.
    View3D.Elevation = 0.3;
    View3D.Azimuth = 1.1;
    View3DSetAxisMode(mode);
    View3DBuildMatrix();
    EXPECT_EQ(0, std::memcmp(&three, &View3DMatrix, sizeof three)) << int(mode);
    View3DSetDirection(1, 2, 3);
    // With the eye at the origin this is the z part of (1, 2, 3) over its length, sqrt(1 + 4 + 9).
    // It shows that setting a direction works in these modes too, not just the rebuild.
    EXPECT_NEAR(View3DMatrix[2][2], 3 / std::sqrt(14.0), 1e-12);
  }
}

TEST_F(View3DFixture, OneLevelMatrixStack) {
  const TMat4 initial = View3DMatrix;
  TMat4 shift;
  Mat4Identity(shift);
  shift[3][0] = 10;  // applied before the view
  View3DPushMatrix(shift);
  const TMat4 first = View3DMatrix;
  const TVec4 p = Through(0, 0, 0);
  // The shift takes the origin to (10, 0, 0) first, and the view then turns that into 10 times its
  // row 0. With the factors the other way round the screen position would simply be (10, 0).
  EXPECT_NEAR(p[0], 10 * initial[0][0], 1e-12);
  EXPECT_NEAR(p[1], 10 * initial[0][1], 1e-12);
  // There is a single place for a saved matrix. The second push overwrites the initial matrix with
  // the once-shifted one, so both pops return to that and the initial matrix cannot be reached any
  // more.
  View3DPushMatrix(shift);
  View3DPopMatrix();
  View3DPopMatrix();
  EXPECT_EQ(0, std::memcmp(&first, &View3DMatrix, sizeof first));
}

TEST_F(View3DFixture, ProjectionWithAndWithoutPerspective) {
  Mat4Identity(View3DMatrix);
  View3DMatrix[2][3] = -0.5;  // w = 1 - z/2
  TVec4 p{{4, 6, 1, 1}};
  double x, y;
  // With perspective off, x and y are not divided even though w is 0.5. The first argument is
  // overwritten with the transformed point, which is why p is set anew before each later call.
  View3DProject(p, x, y);
  EXPECT_EQ(p[3], 0.5);  // P keeps the transformed value
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 6);

  View3DPerspective = true;
  View3DPerspCentreX = 100;
  View3DPerspCentreY = 200;
  p = TVec4{{4, 6, 1, 1}};
  View3DProject(p, x, y);
  // The centre is added after the division: 100 + 4 / 0.5 = 108 and 200 + 6 / 0.5 = 212.
  EXPECT_EQ(x, 108);
  EXPECT_EQ(y, 212);
  p = TVec4{{4, 6, 6, 1}};  // w = -2: divided by |w|
  View3DProject(p, x, y);
  // w = 1 - 6 / 2 = -2, and dividing by 2 gives 100 + 4 / 2 = 102. Dividing by -2 would mirror the
  // point to 98.
  EXPECT_EQ(x, 102);
  EXPECT_EQ(y, 203);
  // A zero w must not reach the division; the point falls on the perspective centre.
  p = TVec4{{4, 6, 2, 1}};  // w = 0
  View3DProject(p, x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);

  const double q[3] = {4, 6, 1};
  double r[3];
  View3DProjectPoint(q, r);
  EXPECT_EQ(r[0], 108);
  EXPECT_EQ(r[1], 212);
  // The third result is the transformed z without the division; divided by w = 0.5 it would be 2.
  EXPECT_EQ(r[2], 1);
}

TEST_F(View3DFixture, PenDrawsThroughTheLineOutput) {
  Mat4Identity(View3DMatrix);
  View3DMatrix[3][0] = 1;
  View3DLine(0, 0, 5, 2, 3, 7);
  // Starts where the previous line ended, at x = 2 + 1 = 3 on the screen, and ends at 4 + 1 = 5.
  // The pen therefore has to hold transformed coordinates.
  View3DLineTo(4, 4, 0);
  View3DLineXY(-1, -1, -2, -2);
  ASSERT_EQ(out().size(), 3u);
  EXPECT_EQ(out()[0].x1, 1);
  EXPECT_EQ(out()[0].x2, 3);
  EXPECT_EQ(out()[0].y2, 3);
  EXPECT_EQ(out()[1].x1, 3);
  EXPECT_EQ(out()[1].x2, 5);
  EXPECT_EQ(out()[2].x1, 0);
  EXPECT_EQ(out()[2].y2, -2);
  // The two-coordinate calls take z as 0, and the pen's depth follows.
  EXPECT_EQ(View3DPenPoint.z, 0);

  LineOutputProc = nullptr;  // before the console start nothing is drawn
  View3DLineXY(0, 0, 1, 1);
  EXPECT_EQ(out().size(), 3u);
  // The pen still moves to 1 + 1 = 2 although no line goes out, so a later View3DLineTo continues
  // from the right place.
  EXPECT_EQ(View3DPenPoint.x, 2);
}

// With perspective the screen is x/|w|, y/|w|; points with transformed z below 1e-7 lie before
// the eye. Here w = 1 and z is taken as it is.
class View3DPerspectiveLines : public View3DFixture {
 protected:
  // The identity matrix keeps w at 1, so the division changes nothing and screen positions can be
  // read straight from the world points. The window is 20 wide and 10 high; the larger extent
  // gives the 200 at which crossing lines run out.
  void SetUp() override {
    View3DFixture::SetUp();
    Mat4Identity(View3DMatrix);
    View3DPerspective = true;
    gr.xMin = -10, gr.xMax = 10, gr.yMin = -5, gr.yMax = 5;  // 10 * max extent = 200
  }
};

TEST_F(View3DPerspectiveLines, VisibleToBehindTheEyeRunsOutAtTheCrossing) {
  View3DMoveTo(1, 1, -1);
  EXPECT_TRUE(View3DPenVisible);
  View3DLineTo(3, 1, 1);  // crosses the eye plane at (2, 1)
  ASSERT_EQ(out().size(), 1u);
  EXPECT_EQ(out()[0].x1, 1);
  EXPECT_EQ(out()[0].y1, 1);
  // The crossing (2, 1) is scaled by 100 until its larger coordinate reaches 200, which keeps the
  // line's direction while staying finite where the eye plane itself would project to infinity.
  EXPECT_NEAR(out()[0].x2, 200, 1e-9);
  EXPECT_NEAR(out()[0].y2, 100, 1e-9);
  EXPECT_FALSE(View3DPenVisible);
  // The homogeneous pen keeps the true end point (3, 1, 1), not the run-out point, because the
  // next crossing is computed from it.
  EXPECT_EQ(View3DPenHomog[0], 3);

  View3DLineTo(5, 5, 2);  // both behind
  EXPECT_EQ(out().size(), 1u);
  // The screen pen stays at the old run-out point while the homogeneous pen moves on to (5, 5, 2).
  // If that one stayed at (3, 1, 1), the next line would cross at (1, -1) and start at y = -200
  // instead of -66.7.
  EXPECT_NEAR(View3DPenPoint.x, 200, 1e-9);

  View3DLineTo(-1, -3, -1);  // back in front: starts far out beyond the crossing (1, -1/3)
  ASSERT_EQ(out().size(), 2u);
  EXPECT_NEAR(out()[1].x1, 200, 1e-9);
  EXPECT_NEAR(out()[1].y1, -200.0 / 3, 1e-9);
  EXPECT_EQ(out()[1].x2, -1);
  EXPECT_EQ(out()[1].y2, -3);
  EXPECT_TRUE(View3DPenVisible);
}

TEST_F(View3DPerspectiveLines, PointsBehindTheEyeGetNoMarker) {
  View3DPoint(1, 2, -1);
  View3DPoint(1, 2, 1);
  View3DPerspective = false;
  View3DPointXY(3, 4);
  ASSERT_EQ(gr.crosses.size(), 2u);
  EXPECT_EQ(gr.crosses[0].x1, 1);
  EXPECT_EQ(gr.crosses[1].x1, 3);
  EXPECT_EQ(gr.crosses[1].y1, 4);
}

TEST_F(View3DFixture, SavedViewComesBackAndTheAxesViewportIsSet) {
  View3DSetWindow(0.7, 0.1, 1.0, 0.4);
  // Saving does two things: it copies the current GR settings into the record and then switches GR
  // to the axes viewport with its own window and text settings. Each save therefore needs a
  // matching restore.
  TView3DSavedView saved;
  View3DSaveView(saved);
  EXPECT_EQ(saved.XMin, -160);
  EXPECT_EQ(saved.YMax, 100);
  EXPECT_EQ(saved.TextHeight, 7);
  EXPECT_EQ(saved.TextX, 3);
  EXPECT_EQ(saved.LineStyle, 2);
  EXPECT_EQ(saved.ControlColor, 0x123456u);
  EXPECT_NEAR(gr.left, 0.7, 1e-12);
  EXPECT_NEAR(gr.bottom, 0.1, 1e-12);
  EXPECT_NEAR(gr.right, 1.0, 1e-12);
  EXPECT_NEAR(gr.top, 0.4, 1e-12);
  EXPECT_EQ(gr.xMin, -23);
  EXPECT_EQ(gr.yMax, 23);
  EXPECT_EQ(gr.textHeight, 4);
  EXPECT_EQ(gr.textDirection, 0);
  EXPECT_EQ(gr.lineStyle, 1);

  gr.calls.clear();
  // Values that differ from the saved 3 and 4, so that the check below proves the text position
  // really comes back.
  gr.textX = gr.textY = 99;
  View3DRestoreView(saved);
  View3DSetWindow(0, 0, 1e300, 1);  // beyond the 6-byte range: the window stays
  // Element 1 holds the right edge, which is the third argument of View3DSetWindow; the stored
  // order is not the argument order.
  EXPECT_NEAR(Real48Decode(View3DAxesWindow[1]), 1.0, 1e-12);
  EXPECT_EQ(gr.calls, (std::vector<std::string>{"SetWindow", "SetViewport", "SetTextHeight",
                                                "SetTextDirection", "SetLineStyle"}));
  EXPECT_EQ(gr.xMin, -160);
  EXPECT_EQ(gr.xMax, 160);
  EXPECT_EQ(gr.yMin, -100);
  EXPECT_EQ(gr.right, 1);
  EXPECT_EQ(gr.textHeight, 7);
  EXPECT_EQ(gr.textDirection, 0.5);
  EXPECT_EQ(gr.textX, 3);
  EXPECT_EQ(gr.textY, 4);
  EXPECT_EQ(gr.lineStyle, 2);
}

TEST_F(View3DFixture, AxisCrossDrawsTheProjectedEndsWithoutTranslation) {
  View3DSetEye(50, 60, 70);  // translation must not move the cross
  View3DSetDirection(51, 60, 70);  // from +x: y to the right, z up, x end-on
  View3DDrawAxes();
  ASSERT_EQ(gr.segments.size(), 3u);
  EXPECT_EQ(gr.texts, (std::vector<std::string>{"x", "y", "z"}));
  // Exact zero is expected here: a tiny rounding remainder in the tip's x is replaced by 0.
  EXPECT_EQ(View3DAxisTips[0].x, 0);  // snapped
  EXPECT_NEAR(View3DAxisTips[0].y, 0, 1e-4);
  EXPECT_NEAR(View3DAxisTips[1].x, 20, 1e-9);
  EXPECT_NEAR(View3DAxisTips[2].y, 20, 1e-9);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(gr.segments[i].x1, 0);
    EXPECT_EQ(gr.segments[i].y1, 0);
    EXPECT_EQ(gr.segments[i].x2, View3DAxisTips[i].x);
    EXPECT_EQ(gr.segments[i].y2, View3DAxisTips[i].y);
  }
  EXPECT_EQ(gr.textX, View3DAxisTips[2].x);
  EXPECT_EQ(gr.textY, View3DAxisTips[2].y);

  gr.calls.clear();
  gr.segments.clear();
  View3DShowAxes();
  // The last call is not the line style call that ends a restore, so View3DShowAxes leaves GR in a
  // different state than View3DRedrawAxes does.
  EXPECT_EQ(gr.calls.back(), "SetXorMode");
  EXPECT_EQ(gr.segments.size(), 3u);

  gr.segments.clear();
  View3DRedrawAxes();
  // Three segments mean that the cross is drawn once per call.
  EXPECT_EQ(gr.segments.size(), 3u);
  EXPECT_EQ(gr.calls.back(), "SetLineStyle");  // restored last
}

// A toolkit answering from a script of events; once the script is out, it ends the input.
class ScriptedToolkit : public TView3DToolkit, public TKeyboardMouse {
 public:
  // One object plays both roles, so pointer, keys and work state all draw on the same script.
  TKeyboardMouse& Input() override { return *this; }
  struct Event {
    enum Type { Key, Move, Button, Held } type;  // Held: a button still down
    uint8_t kind = 0, code = 0;
    int32_t dx = 0, dy = 0;
  };
  std::deque<Event> script;
  int32_t x = 300, y = 200;
  bool mouseEnabled = true, pointerHidden = false;
  std::vector<std::string> runs;
  int setPos = 0, hides = 0;
  uint8_t endKind = 2;

  // Polling has a side effect: a Move at the front is applied here, so a position read afterwards
  // already includes it. Each call takes at most one Move, and none while another event is in
  // front.
  bool MouseClicked() override {
    if (!script.empty() && script.front().type == Event::Move) {
      x += script.front().dx;
      y += script.front().dy;
      script.pop_front();
    }
    return false;
  }
  // A Held event is used up by one poll, while a Button stays in the script until WaitMouseClick
  // takes its code.
  bool MouseDown() override {
    if (stuck) return ++polls, true;
    if (script.empty()) return false;
    if (script.front().type == Event::Held) {
      script.pop_front();
      return true;
    }
    return script.front().type == Event::Button;
  }
  bool KeyPressed() override {
    if (stuck) return true;
    return script.empty() || script.front().type == Event::Key;
  }
  void ReadKey(uint8_t& kind, uint8_t& code) override {
    if (stuck) {
      ++polls;
      kind = 0, code = 'q';  // the last key again: it ends nothing
      return;
    }
    if (script.empty()) {
      kind = endKind, code = 13;
      return;
    }
    kind = script.front().kind, code = script.front().code;
    script.pop_front();
  }
  // Needs an event at the front of the script; call it only after MouseDown has reported a Button.
  uint8_t WaitMouseClick() override {
    const uint8_t b = script.front().code;
    script.pop_front();
    return b;
  }
  void SetMousePos(int32_t nx, int32_t ny) override { x = nx, y = ny, ++setPos; }
  uint16_t MouseX() override { return static_cast<uint16_t>(x); }
  uint16_t MouseY() override { return static_cast<uint16_t>(y); }
  bool MouseEnabled() override { return mouseEnabled; }
  void HidePointer() override { pointerHidden = true, ++hides; }
  void ShowPointer() override { pointerHidden = false; }
  int32_t DisplayClientWidth() override { return 700; }
  int32_t DisplayClientHeight() override { return 350; }
  void RunSubByName(std::string_view name) override {
    runs.emplace_back(name);
    // Written on every run, so a failOnRun of 0 also clears an earlier error.
    ErrorByte = failOnRun;
  }
  uint8_t failOnRun = 0;
  // Input gone for good: the same key that ends nothing again and again, the button reported
  // held; the work ends after some polls.
  bool stuck = false;
  int polls = 0, workEndsAfter = 0;
  bool WorkEnded() override { return stuck && polls >= workEndsAfter; }
};

class View3DRotation : public View3DFixture {
 protected:
  void SetUp() override {
    View3DFixture::SetUp();
    View3DToolkit = &tk;
    // Replaces the stored start matrix with a computed one, so later rebuilds from the same angles
    // can match it bit for bit.
    View3DBuildMatrix();
  }
  void TearDown() override {
    // The failing redraw test leaves 3 here, which would otherwise carry over into the next test.
    ErrorByte = 0;
    View3DFixture::TearDown();
  }
  using E = ScriptedToolkit::Event;
  ScriptedToolkit tk;
};

TEST_F(View3DRotation, KeysTurnAndTheEndKeyDecidesWhetherTheTurnStays) {
  const View3DState start = View3D;
  struct Case {
    uint8_t endKind;
    double elevation, azimuth, step;
  } cases[] = {
      {2, start.Elevation - 0.2 + 0.1, start.Azimuth - 0.2, 0.2},
      {1, start.Elevation, start.Azimuth, 0.2},  // a cancel puts the angles back
  };
  for (const Case& c : cases) {
    View3D = start;
    View3DRotateStep = 0.1;
    tk.endKind = c.endKind;
    // The step is 0.1 for the first key and 0.2 after '+'. Elevation goes -0.1, -0.2, +0.2, in sum
    // -0.1, and azimuth goes -0.2; 'q' changes nothing. Then the script is empty and the end key
    // decides.
    tk.script = {E{E::Key, 3, 72}, E{E::Key, 0, '+'}, E{E::Key, 3, 72}, E{E::Key, 3, 80},
                 E{E::Key, 3, 75}, E{E::Key, 0, 'q'}};
    gr.calls.clear();
    View3DRotateByMouse();
    EXPECT_NEAR(View3D.Elevation, c.elevation, 1e-12);
    EXPECT_NEAR(View3D.Azimuth, c.azimuth, 1e-12);
    // The step is not part of the view, so a cancel leaves it at 0.2. That is why each pass sets
    // it back to 0.1.
    EXPECT_EQ(View3DRotateStep, c.step);
    EXPECT_FALSE(tk.pointerHidden);
    EXPECT_EQ(tk.x, 300);  // pointer back where it was
    EXPECT_EQ(gr.calls.back(), "SetLineStyle");
    EXPECT_EQ(gr.lineStyle, 2);
    EXPECT_EQ(gr.xMin, -160);
    // The matrix follows the final angles.
    const TMat4 m = View3DMatrix;
    View3DBuildMatrix();
    EXPECT_EQ(0, std::memcmp(&m, &View3DMatrix, sizeof m));
  }
}

TEST_F(View3DRotation, MouseMovesTurnAndTheButtonDecidesWhetherTheTurnStays) {
  const View3DState start = View3D;
  struct Case {
    uint8_t button;
    bool keeps;  // odd buttons keep the new angles, even ones cancel
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    View3D = start;
    tk.setPos = 0;
    // From the centre of GR, 70 pixels right and 35 up.
    tk.script = {E{E::Move, 0, 0, 70, -35}, E{E::Button, 0, c.button}};
    View3DRotateByMouse();
    // Once to put the pointer in the centre, from where moves are measured, and once to put it
    // back.
    EXPECT_EQ(tk.setPos, 2);
    EXPECT_EQ(tk.x, 300);
    if (c.keeps) {
      // One step is a 70th of the client width or a 35th of its height, here 10 pixels each. So 70
      // pixels make 7 steps or 0.7 radians, and 35 pixels make 3.5 steps or 0.35.
      EXPECT_NEAR(View3D.Azimuth, start.Azimuth - 0.1 * 70 / (700 / 70.0), 1e-12);
      EXPECT_NEAR(View3D.Elevation, start.Elevation - 0.1 * 35 / (350 / 35.0), 1e-12);
    } else {
      EXPECT_TRUE(View3DSameState(start));
    }
  }
}

TEST_F(View3DRotation, WithoutMouseInputThePointerStaysAlone) {
  tk.mouseEnabled = false;
  tk.script = {E{E::Key, 3, 77}};
  const double azimuth = View3D.Azimuth;
  View3DRotateByMouse();
  EXPECT_EQ(tk.setPos, 0);
  EXPECT_EQ(tk.hides, 0);
  EXPECT_NEAR(View3D.Azimuth, azimuth + 0.1, 1e-12);
}

TEST_F(View3DRotation, RedrawSubroutineRunsOnEveryTurnUntilItFails) {
  KgrRedrawSubName = LongStrNew("REDRAW");
  const double azimuth = View3D.Azimuth;
  tk.script = {E{E::Move, 0, 0, 7, 0}, E{E::Held}, E{E::Move, 0, 0, 0, 0}, E{E::Held},
               E{E::Move, 0, 0, 14, 0}};
  View3DRotateByMouse();
  // Three moves but two runs: the move by (0, 0) does not change the angles and causes no redraw.
  EXPECT_EQ(tk.runs, (std::vector<std::string>{"REDRAW", "REDRAW"}));
  EXPECT_NEAR(View3D.Azimuth, azimuth - 0.1 * 21 / (700 / 70.0), 1e-12);
  EXPECT_EQ(gr.calls.back(), "SetLineStyle");

  tk.failOnRun = 3;
  tk.runs.clear();
  tk.script = {E{E::Move, 0, 0, 7, 0}, E{E::Held}, E{E::Move, 0, 0, 7, 0}, E{E::Held}};
  View3DRotateByMouse();
  // The error ends the rotation although another move is still scripted, and the code stays in
  // ErrorByte for the caller.
  EXPECT_EQ(tk.runs.size(), 1u);
  EXPECT_EQ(ErrorByte, 3);
}

TEST_F(View3DRotation, BothRotationsGiveUpOnceTheWorkHasEnded) {
  for (const bool redraw : {false, true}) {
    SCOPED_TRACE(redraw ? "with the redraw subroutine" : "interactive");
    KgrRedrawSubName = redraw ? LongStrNew("REDRAW") : nullptr;
    tk.stuck = true;
    tk.polls = 0;
    tk.workEndsAfter = 50;
    View3DRotateByMouse();
    EXPECT_GE(tk.polls, 50);
    // The upper bound matters as much as the lower one: the end of work has to be noticed within a
    // few polls, or input that never ends would keep the loop running forever.
    EXPECT_LT(tk.polls, 60);
    EXPECT_EQ(gr.calls.back(), "SetLineStyle");  // the view is put back
    LongStrRelease(KgrRedrawSubName);
    // Cleared so that the global does not keep pointing to the released string.
    KgrRedrawSubName = nullptr;
  }
}

}  // namespace
}  // namespace kv
