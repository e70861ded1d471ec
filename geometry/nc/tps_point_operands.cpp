/*
 * Turns the operand cells from st.Pos to the end into axis values plus a decimal kind code that
 * grows as cells are taken. Cells that belong to no point form go to the caller's handler, which
 * leaves the code unchanged. The final code is looked up in a table, so the order and repetition
 * of words are judged at the end.
 */
#include "geometry/nc/tps_point_operands.h"

#include <algorithm>
#include <cstdlib>

namespace kv::tps {

namespace {

// 0 means no point operand at all, which is accepted with no axis marked as given; X written twice
// gives 55 and is refused.
constexpr int kAcceptedCodes[] = {0, 1, 19, 91, 5, 6, 9, 56, 65, 69, 96, 59, 95, 569, 659, 695, 965, 596, 956};

}  // namespace

double TpsSignedValue(const TOperandCell& c) { return c.Tag < 0 ? -c.Number() : c.Number(); }

bool TpsReadPoint(TTpsStatement& st, TTpsPointOperand& point, const TTpsExtraOperand& extra) {
  int code = 0;
  while (st.Has()) {
    if (st.AtNumber()) {
      // A run of plain numbers: x, y, z; one number after P is its z.
      if (code == 1) {
        point.Put(2, st.Cell(st.Pos++).Number());
        code = 19;
        continue;
      }
      // A fourth number in a run ends here, with code 569.
      if (code != 0) return false;
      static constexpr int kRunCodes[] = {5, 56, 569};
      int n = 0;
      for (; n < 3 && st.AtNumber(); ++n) point.Put(n, st.Cell(st.Pos++).Number());
      code = kRunCodes[n - 1];
      continue;
    }
    const TOperandCell& c = st.Cell(st.Pos);
    const int t = std::abs(c.Tag);
    if (t == kPoint) {
      if (!st.HasAt(st.Pos + 3)) return false;
      if (code == 5) {
        // The one number before P was its z.
        point.Put(2, point.V[0]);
        point.Given[1] = false;
        code = 9;
      }
      point.Put(0, st.Cell(st.Pos + 1).Number());
      point.Put(1, st.Cell(st.Pos + 2).Number());
      code = code * 10 + 1;
      st.Pos += 4;
      continue;
    }
    const int axis = t == kX ? 0 : t == kY ? 1 : t == kZ ? 2 : -1;
    if (axis >= 0) {
      point.Put(axis, TpsSignedValue(c));
      code = code * 10 + (axis == 0 ? 5 : axis == 1 ? 6 : 9);
      ++st.Pos;
      continue;
    }
    if (!extra || !extra(c)) return false;
    ++st.Pos;
  }
  return std::find(std::begin(kAcceptedCodes), std::end(kAcceptedCodes), code) != std::end(kAcceptedCodes);
}

}  // namespace kv::tps
