// TIE: a statement saved with a point of the plane, for the contour passes to run there.
#include <cstdlib>

#include "core/error_byte.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_statement.h"
#include "runtime/vm/operand_bus.h"
#include "errors/tps.h"

namespace kv::tps {

namespace {

// Statements a point cannot carry: motions, positions, the output's own, TIE itself.
bool CanBeTied(int code) {
  switch (code) {
    case 1: case 2: case 3: case 4: case 5: case 10: case 17: case 31: case 36: case 37: case 38:
    case 39: case 70: case 73: case 74: case 76: case 96: case 97:
      return false;
    default:
      return true;
  }
}

double Signed(const TOperandCell& c) { return c.Tag < 0 ? -c.Number() : c.Number(); }

}  // namespace

void TpsTie(TTpsStatement& st) {
  TTpsState& s = Tps();
  if (static_cast<int>(s.Ties.size()) >= kTpsTieCapacity) {
    ErrorByte = err::tps::TieTableFull;
    return;
  }
  double x = 0, y = 0;
  int at = st.Pos;
  if (st.HasAt(at) && std::abs(st.Cell(at).Tag) == kPoint) {
    if (!st.HasAt(at + 3)) {
      ErrorByte = err::tps::BadTie;
      return;
    }
    x = st.Cell(at + 1).Number();
    y = st.Cell(at + 2).Number();
    at += 4;
  } else {
    for (int k = 0; k < 2 && st.HasAt(at); ++k, ++at) {
      const int t = std::abs(st.Cell(at).Tag);
      if (t == kX) x = Signed(st.Cell(at));
      else if (t == kY) y = Signed(st.Cell(at));
      else break;
    }
  }
  // A position, then a TPS statement word that may be tied.
  const int16_t word = st.HasAt(at) ? st.Cell(at).Tag : int16_t{0};
  if (at == st.Pos || word <= tag::StatementWordBase || word >= 2 * tag::StatementWordBase ||
      !CanBeTied(word - tag::StatementWordBase)) {
    ErrorByte = err::tps::BadTie;
    return;
  }
  TTpsTie tie;
  tie.X.Set(x);
  tie.Y.Set(y);
  for (int i = at; i <= st.Count; ++i) {
    TOperandCell c = st.Cell(i);
    if (BusCellIsString(i)) {
      // The saved list owns the string from now on.
      c.Tag = tag::String;
      st.Cell(i).SetHeapStr(nullptr);
    }
    tie.Cells.push_back(c);
  }
  tie.StatementCell = 0;
  tie.LastCell = static_cast<int16_t>(tie.Cells.size() - 1);
  s.Ties.push_back(std::move(tie));
}

}  // namespace kv::tps
