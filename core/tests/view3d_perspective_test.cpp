// The central perspective over GR's world window: its focal distance from the view angle and
// what the projection makes of points along and beside the line of sight.
#include <gtest/gtest.h>

#include <cmath>

#include "core/real48.h"
#include "core/tests/view3d_recording.h"
#include "core/view3d.h"

namespace kv {
namespace {

using test::View3DFixture;

TEST_F(View3DFixture, PerspectiveFromTheAngleOverTheWorldWindow) {
  gr.xMin = 0, gr.xMax = 20, gr.yMin = 0, gr.yMax = 20;
  View3DSetEye(1, 2, 3);
  View3DSetDirection(1, 2, 13);  // looking up the z axis
  double tx, ty, tz, ex, ey, ez;
  View3DGetAxes(tx, ty, tz, ex, ey, ez);
  // The screen's x axis in world terms, before the matrix changes.
  const double side[3] = {View3DMatrix[0][0], View3DMatrix[1][0], View3DMatrix[2][0]};
  View3DSetPerspective(Real48Encode(1), Real48Encode(2), Real48Encode(3), Real48Encode(90));
  EXPECT_TRUE(View3DPerspective);
  EXPECT_NEAR(View3DPerspParam, 10, 1e-9);
  EXPECT_EQ(View3DPerspCentreX, 10);
  EXPECT_EQ(View3DPerspCentreY, 10);
  // Along the line of sight: the centre. One unit aside: 1 at the focal distance, half at twice it.
  for (double distance : {10.0, 20.0}) {
    TVec4 on{{ex + distance * (tx - ex), ey + distance * (ty - ey), ez + distance * (tz - ez), 1}};
    double x, y;
    View3DProject(on, x, y);
    EXPECT_NEAR(x, 10, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);
    TVec4 aside{{ex + distance * (tx - ex) + side[0], ey + distance * (ty - ey) + side[1],
                 ez + distance * (tz - ez) + side[2], 1}};
    View3DProject(aside, x, y);
    EXPECT_NEAR(std::abs(x - 10), 10 / distance, 1e-9) << distance;
  }
}

}  // namespace
}  // namespace kv
