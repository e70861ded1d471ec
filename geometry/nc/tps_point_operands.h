#pragma once
// The point operand list of FROM, ORIGIN, SAFPOS and code 70: a point element P (z from a
// plain number before or after it), the words X, Y, Z in any order, or plain numbers
// x [y [z]]. Each operand adds a digit to a kind code (P 1, X 5, Y 6, Z 9; numbers 5, 56,
// 569; a number before P 91, after it 19) and only the codes of the grammar are accepted.
#include <functional>

#include "geometry/nc/tps_statement.h"

namespace kv::tps {

struct TTpsPointOperand {
  double V[3] = {};
  bool Given[3] = {};
  void Put(int axis, double v) {
    V[axis] = v;
    Given[axis] = true;
  }
};

// A statement's own word among the point: the handler takes it (and its value) and says
// whether it is one.
using TTpsExtraOperand = std::function<bool(const TOperandCell&)>;

// Reads the operands from st.Pos to the end into `point`; false (error 1 for the caller) for
// an operand the statement does not take or a kind code outside the grammar. What was read
// before the failure stays in `point`.
bool TpsReadPoint(TTpsStatement& st, TTpsPointOperand& point, const TTpsExtraOperand& extra = {});

// The value of a word cell with the sign it was written with.
double TpsSignedValue(const TOperandCell& c);

}  // namespace kv::tps
