// SOL picks the builder by the first object's tag and hands it the solid number; a tag no
// builder takes does nothing.
#include <gtest/gtest.h>

#include <string>

#include "geometry/solids/kgm_module.h"
#include "geometry/solids/statements/kgm_sol.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"

namespace kv::test {
namespace {

// The recording builders below capture nothing, so they leave the name and arguments of the last
// call in these globals.
std::string called;
int32_t seenSolid, seenFirst;

// Swaps the global builder table and one handler for recorders that build nothing, and puts the
// real ones back afterwards so that other tests in the same program still find them.
class KgmSol : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = KgmSolBuilders;
    savedAa = KgmHandlers.Aa;
    called.clear();
    KgmSolBuilders.Revolve = [](int32_t& p, int32_t&, int32_t s) { called = "revolve", seenFirst = p, seenSolid = s; };
    KgmSolBuilders.Ruled = [](int32_t p, int32_t, int32_t s) { called = "ruled", seenFirst = p, seenSolid = s; };
    KgmSolBuilders.Transformed = [](int32_t p, int32_t, int32_t s) { called = "transformed", seenFirst = p, seenSolid = s; };
    KgmSolBuilders.SurfacePlane = [](int32_t p, int32_t, int32_t s) { called = "plane", seenFirst = p, seenSolid = s; };
    KgmSolBuilders.Extrude = [](int32_t p, int32_t, int32_t s) { called = "extrude", seenFirst = p, seenSolid = s; };
    // The flag is part of the recorded name: a call without it shows as "aa", which no case
    // expects.
    KgmHandlers.Aa = [](int32_t first, int32_t, int32_t target, bool flag) {
      called = flag ? "combine" : "aa", seenFirst = first, seenSolid = target;
    };
  }
  void TearDown() override {
    KgmSolBuilders = saved;
    KgmHandlers.Aa = savedAa;
  }
  // SOL 7.9 at cell 1, the objects from cell 4.
  std::string Sol(int16_t first, int16_t second) {
    // Clearing first makes an empty result mean that no builder ran. The seen values are not
    // cleared and may come from an earlier call.
    called.clear();
    OperandBus.Cells[2].Tag = tag::Number;
    OperandBus.Cells[2].SetNumber(7.9);
    OperandBus.Cells[3].Tag = tag::Number;
    OperandBus.Cells[4].Tag = first;
    OperandBus.Cells[5].Tag = second;
    int32_t p = 1, c = 5;
    KgmSolStatement(p, c);
    return called;
  }
  TKgmSolBuilders saved;
  decltype(KgmHandlers.Aa) savedAa = nullptr;
};

TEST_F(KgmSol, TheFirstObjectsTagPicksTheBuilder) {
  struct TCase {
    int16_t first, second;
    const char* builder;
    int32_t firstCell;
  };
  // Tags 121 and 122 are decided by the second object: 121 gives "transformed" before 106 or 157
  // but "combine" before 121. The last column checks the cell handed over, which is 3, 4 or 5
  // depending on the builder.
  const TCase cases[] = {
      {103, 0, "revolve", 5},      {111, 0, "ruled", 4},   {121, 106, "transformed", 4}, {121, 157, "transformed", 4},
      {121, 121, "combine", 3},    {122, 121, "combine", 3}, {122, 99, "plane", 4},       {151, 0, "combine", 3},
      {157, 0, "extrude", 4},      {99, 0, "", 0},         {108, 0, "", 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Sol(c.first, c.second), c.builder) << c.first << " " << c.second;
    // The arguments mean something only if a builder ran. Solid 7 from the operand 7.9 shows that
    // the fraction is dropped, not rounded to 8.
    if (*c.builder) {
      EXPECT_EQ(seenSolid, 7);
      EXPECT_EQ(seenFirst, c.firstCell) << c.first;
    }
  }
}

}  // namespace
}  // namespace kv::test
