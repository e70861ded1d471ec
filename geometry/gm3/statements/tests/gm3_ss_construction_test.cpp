// SS's construction form on the bus: its checks in their order and its method codes, up to
// the member; codes without a member end with 73.
#include <gtest/gtest.h>

#include "geometry/gm3/gm3_cc.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3SsConstruction : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
    // Curves 1, 2 and 3 of one section each, 4 of two.
    for (int n = 1; n <= 4; ++n) {
      const int32_t first = GpsWritePos;
      Write(first, {Line(0, 0), Line(n, 0)});
      if (n == 4) Write(GpsWritePos, {Line(n, 2)});
      TGm3CurveHeader h{};
      h.First = first, h.Last = GpsWritePos - 1;
      h.SpanCount = n == 4 ? 2 : 1;
      Gm3PutCurve(static_cast<uint16_t>(n), h, 1);
    }
  }
  static int Ss(const std::vector<TCell>& operands) { return Gm3Statement(SS, 5, operands); }
};

TEST_F(Gm3SsConstruction, ChecksInTheirOrder) {
  const std::vector<TCell> bases = {W(Bases), W(Semicolon), W(CC, 1)};
  const auto with = [&](std::initializer_list<TCell> head, std::initializer_list<TCell> tail) {
    std::vector<TCell> v(head);
    v.insert(v.end(), tail);
    return v;
  };
  const struct {
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {{W(Parall), W(Step, 1), W(M, 0.1)}, 20},
      {{W(Parall), W(Drives), W(Semicolon), W(CC, 2)}, 20},  // drives before any base
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 9)}, 24},
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(M, 0.1)}, 21},
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Step, 1)}, 22},  // STEP alone without M
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Step, 1e-8), W(M, 0.1)}, 100},
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Step, -1), W(M, 0.1)}, 21},
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Step, 1), Gm3Num(0)}, 22},
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Step, 1), W(M, 0.1)}, 19},
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(PL, 1)}, 23},
      {{W(Perpen), W(Bases), W(Semicolon), W(CC, 1), W(CC, 2), W(Step, 1), W(M, 0.1)}, 73},  // 204: no member
      {{W(Connec), W(Bases), W(Semicolon), W(CC, 1), W(Step, 1), W(M, 0.1)}, 73},            // 105
      {{W(Connec), W(Bases), W(Semicolon), W(CC, 1), W(CC, 4), W(Step, 1), W(M, 0.1)}, 17},
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Drives), W(Semicolon), W(CC, 2), W(CC, 4), W(Step, 1),
        W(M, 0.1)}, 18},
      // 121 needs one section + 2 drives: two drives of one section each are too few.
      {{W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Drives), W(Semicolon), W(CC, 2), W(CC, 3), W(Step, 1),
        W(M, 0.1)}, 26},
      {{W(Perpen), W(Bases), W(Semicolon), W(CC, 1), W(Drives), W(Semicolon), W(CC, 2), W(Step, 1), Gm3Num(2)}, 73},
      {with({W(Parall)}, {W(Bases), W(Semicolon), W(CC, 1), W(Rounding), W(Semicolon), W(K, 1), V(1), V(2), V(1e37)}),
       10},
  };
  for (const auto& c : cases) EXPECT_EQ(Ss(c.Cells), c.Error) << c.Error;
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::SurfaceIndex, 5, &entry);
  EXPECT_LT(entry.State, 2);
  // The method code of the last statement that reached its member.
  EXPECT_EQ(Gm3Ss.Bases.size(), 1u);
  EXPECT_EQ(Gm3Ss.Drives.size(), 0u);
}

TEST_F(Gm3SsConstruction, MethodCodesAndTheLawList) {
  EXPECT_EQ(Ss({W(Perpen), W(Bases), W(Semicolon), W(CC, 1), W(Drives), W(Semicolon), W(CC, 2), W(Step, 1),
                Gm3Num(2)}),
            73);
  EXPECT_EQ(Gm3Ss.Drives.size(), 1u);  // 114: one base, one drive, no member
  // A ROUNDING list of 249 constant laws passes; the 250th is refused with 60.
  std::vector<TCell> laws = {W(Parall), W(Bases), W(Semicolon), W(CC, 1), W(Step, 1), W(M, 0.1), W(Rounding),
                             W(Semicolon)};
  for (int k = 0; k < 249; ++k) laws.push_back(W(R, k));
  EXPECT_EQ(Ss(laws), 19);
  laws.push_back(W(R, 7));
  EXPECT_EQ(Ss(laws), 60);
}

}  // namespace
}  // namespace kv::test
