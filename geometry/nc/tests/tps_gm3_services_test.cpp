// Installing the module binds the range box and the segment test for the 3-D constructions.
// The box is wider than high and off the origin, so a bound taken for another comes out wrong.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/gm3/gm3_nc_services.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "geometry/gm3/tests/gm3_surface_grid.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_handlers.h"
#include "geometry/gm3/gm3_module.h"
#include "geometry/nc/tps_module.h"
#include "runtime/vm/module_table.h"
#include "tests/support/statement_bus.h"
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

// A contour projected onto a surface gives the same points with the module's boxes pruning
// the surface's edges as without them; the contour is wider than high and off the origin.
class TpsGm3Projection : public test::Gm3Fixture {};

TEST_F(TpsGm3Projection, TheModulesBoxesPruneWithoutChangingAPoint) {
  using namespace gm3word;
  constexpr int kCc = CC;
  // z = x / 4 + y^2 / 10 over [0, 8] x [0, 4], nine points a row.
  test::PutGridSurface(1, 5, 9, [](double u, double v, double& x, double& y, double& z) {
    x = 8 * u, y = 4 * v, z = x / 4 + y * y / 10;
  }, 'l');
  // A line from (1.2, 1.3) to (6.7, 1.3), then the counter-clockwise half circle back: the box
  // (1.2, 1.3) .. (6.7, 4.05) reaches past the surface.
  const std::vector<TGpsElement> contour = {Arc(2, 1.2, 1.3, 0, 0, 0), Arc(3, 6.7, 1.3, 3.95, 1.3, 2.75),
                                            Start(1.2, 1.3)};
  std::vector<std::vector<double>> runs;
  for (const bool pruned : {false, true}) {
    Gm3NcServices = {};
    if (pruned) InstallTpsModule();
    const int32_t first = GpsWritePos;
    const int32_t last = Write(first, contour);
    const int n = pruned ? 11 : 10;
    ASSERT_EQ(test::Gm3Statement(kCc, n, {test::W(SS, 1), test::W(K, 1), test::V(first), test::V(last), test::V(0)}),
              0);
    TGm3CurveHeader h{};
    Gm3GetCurve(static_cast<uint16_t>(n), h);
    std::vector<double> run;
    for (int32_t i = h.First; i <= h.Last; ++i) {
      TGpsElement e{};
      GpsReadElement(e, i);
      const double x = e.X, y = e.Y, z = e.P1;
      run.insert(run.end(), {x, y, z});
    }
    runs.push_back(run);
  }
  Gm3NcServices = {};
  ASSERT_GT(runs[0].size(), 30u);
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// TOBASE of GM3 captures into the drawing base: while the base does not run it is error 1 and
// nothing is drawn.
TEST(TpsGm3Services, TobaseWhileTheDrawingBaseIsStoppedIsErrorOne) {
  InstallTpsModule();
  GpsCreateStore();
  QelClearModulesRunning();
  test::RunModuleWord(module::StartWord, Gm3Dispatch);
  static int shows = 0;
  const TGm3Handlers kept = Gm3Handlers;
  Gm3Handlers.Show = [](int32_t, int32_t, int32_t) { ++shows; };
  ErrorByte = 0;
  test::TStatementBus st(gm3word::Tobase);
  st.Tag(gm3word::CC, 1);
  EXPECT_EQ(st.Run(Gm3Dispatch), 1);
  EXPECT_EQ(shows, 0);
  Gm3Handlers = kept;
  ErrorByte = 0;
  test::RunModuleWord(module::StopWord, Gm3Dispatch);
  GpsCloseStore();
}

}  // namespace
}  // namespace kv
