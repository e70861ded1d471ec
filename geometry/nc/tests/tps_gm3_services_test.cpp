// Installing the module binds the range box and the segment test for the 3-D constructions,
// which read the box in their own order of bounds.
#include <gtest/gtest.h>

#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_range_boxes.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

TEST(TpsGm3Services, TheConstructionsGetTheModulesBoxes) {
  GpsCreateStore();
  // The clockwise arc from (1, 0) to (0, 1) about the origin: box (-1, -1) .. (1, 1).
  const TGpsElement arc{-3, 0, 1, 0, 0, 0, 1}, end{1, 0, 0, 1, 0, 0, 0};
  GpsWriteElement(arc, 1);
  GpsWriteElement(end, 2);
  Gm3NcServices = {};
  TGm3PlanBox box{};
  EXPECT_FALSE(Gm3ContourPlanBox(1, 2, box));
  InstallTpsModule();
  ASSERT_TRUE(Gm3ContourPlanBox(1, 2, box));
  EXPECT_DOUBLE_EQ(box.XMin, -1);
  EXPECT_DOUBLE_EQ(box.YMax, 1);
  EXPECT_DOUBLE_EQ(box.XMax, 1);
  EXPECT_DOUBLE_EQ(box.YMin, -1);
  struct TCase {
    double X1, Y1, X2, Y2;
  };
  // Ending on an edge, through a corner's line, crossing, and beside the box.
  for (const TCase& c : {TCase{-2, 0, -1, 0}, TCase{-2, 0, 0, 2}, TCase{-2, -2, 2, 2}, TCase{1.5, -2, 3, 0}}) {
    SCOPED_TRACE(c.X1);
    EXPECT_EQ(Gm3SegmentTouchesPlanBox(box, c.X1, c.Y1, c.X2, c.Y2),
              TpsSegmentTouchesBox(TTpsBox{-1, -1, 1, 1}, c.X1, c.Y1, c.X2, c.Y2));
  }
  EXPECT_FALSE(Gm3SegmentTouchesPlanBox(box, 1.5, -2, 3, 0));
  Gm3NcServices = {};
  GpsCloseStore();
}

}  // namespace
}  // namespace kv
