// PROJEC's operand errors as the statement reads them from the bus, nothing written on any.
#include <gtest/gtest.h>

#include <vector>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3ProjecStatement : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
    // The first three numbers of each plane have unit length: 0.36 + 0.64 = 1 for the oblique one.
    const TGm3Plane xy{0, 0, 1, 0}, oblique{0.6, 0.8, 0, 0};
    Gm3PutObject(gm3kind::Plane, 1, &xy);
    Gm3PutObject(gm3kind::Plane, 2, &oblique);
  }
};

TEST_F(Gm3ProjecStatement, OperandErrorsWriteNothing) {
  const int32_t before = GpsWritePos;
  const std::vector<TCell> k{W(K, 1), V(), V(), V()};
  // Appends the K 1 contour cells after the operands under test, so a case fails on its own
  // operands and not for want of a contour; false leaves them out.
  auto with = [&](std::vector<TCell> c, bool contour = true) {
    if (contour) c.insert(c.end(), k.begin(), k.end());
    return Gm3Words(Projec, c);
  };
  EXPECT_EQ(with({W(PL, 1)}), 34);
  EXPECT_EQ(with({W(CC, 1)}), 66);
  EXPECT_EQ(with({W(CC, 1), W(PL, 1)}, false), 15);
  EXPECT_EQ(with({W(CC, 0), W(PL, 1)}), 24);
  // Curve 1 is never stored, yet the answer is 32 and not 65: the plane is looked up before the
  // curve.
  EXPECT_EQ(with({W(CC, 1), W(PL, 9)}), 32);
  EXPECT_EQ(with({W(CC, 1), W(PL, 1), W(Step, 1)}), 13);
  EXPECT_EQ(with({W(CC, 1), W(PL, 2)}), 65);
  EXPECT_EQ(with({W(CC, 1), W(PL, 1)}), 65);  // no curve 1
  // A tolerance not above 0 would step an arc for ever.
  EXPECT_EQ(with({W(CC, 1), W(PL, 1), W(M, 0)}), 73);
  // 73 rather than 65 shows the tolerance is refused before the absent curve is noticed.
  EXPECT_EQ(with({W(CC, 1), W(PL, 1), W(M, -0.5)}), 73);
  // One comparison covers all the cases above, since the position was taken before the first.
  EXPECT_EQ(GpsWritePos, before);
}

}  // namespace
}  // namespace kv::test
