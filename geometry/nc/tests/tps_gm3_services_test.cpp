// Installing the module binds the range box and the segment test for the 3-D constructions.
// The box is wider than high and off the origin, so a bound taken for another comes out wrong.
#include <gtest/gtest.h>

#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_range_boxes.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

TEST(TpsGm3Services, TheConstructionsGetTheModulesBoxes) {
  GpsCreateStore();
  // A line from (1, 2) to (6, 2), then the counter-clockwise half circle about (3.5, 2) back
  // to (1, 2): box (1, 2) .. (6, 4.5).
  const TGpsElement line{2, 0, 1, 2, 0, 0, 0}, arc{3, 0, 6, 2, 3.5, 2, 2.5}, end{1, 0, 1, 2, 0, 0, 0};
  GpsWriteElement(line, 1);
  GpsWriteElement(arc, 2);
  GpsWriteElement(end, 3);
  Gm3NcServices = {};
  TGm3PlanBox box{};
  EXPECT_FALSE(Gm3ContourPlanBox(1, 3, box));
  InstallTpsModule();
  ASSERT_TRUE(Gm3ContourPlanBox(1, 3, box));
  const TTpsBox own = TpsElementRangeBox(1, 3);
  EXPECT_NEAR(own.MinX, 1, 1e-12);
  EXPECT_NEAR(own.MaxY, 4.5, 1e-12);
  EXPECT_EQ(box.XMin, own.MinX);
  EXPECT_EQ(box.YMin, own.MinY);
  EXPECT_EQ(box.XMax, own.MaxX);
  EXPECT_EQ(box.YMax, own.MaxY);
  struct TCase {
    double X1, Y1, X2, Y2;
    bool Touches;
  };
  // Ending on the left edge, crossing the top, passing above, below, right of it, and through.
  for (const TCase& c : {TCase{0, 3, 1, 3, true}, TCase{2, 5, 3, 4, true}, TCase{0, 5, 7, 5, false},
                         TCase{0, 1.5, 7, 1.9, false}, TCase{6.5, 0, 6.5, 5, false}, TCase{0, 0, 7, 5, true}}) {
    SCOPED_TRACE(testing::Message() << c.X1 << ", " << c.Y1 << " - " << c.X2 << ", " << c.Y2);
    EXPECT_EQ(Gm3SegmentTouchesPlanBox(box, c.X1, c.Y1, c.X2, c.Y2), c.Touches);
    EXPECT_EQ(TpsSegmentTouchesBox(own, c.X1, c.Y1, c.X2, c.Y2), c.Touches);
  }
  Gm3NcServices = {};
  GpsCloseStore();
}

}  // namespace
}  // namespace kv
