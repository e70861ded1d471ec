#pragma once
// Operand reading the 3-D statements share: object numbers and points of cells.
#include <cstdint>

#include "geometry/gm3/gm3_cells.h"
#include "geometry/gm3/gm3_state.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_args.h"

namespace kv {

namespace gm3word {
inline constexpr int16_t L = 2;  // the core word L: a 2-D line, its a, b, c in the three cells after it
inline constexpr int16_t Abs = 114, Zu = 130, Dc = 116, Cs = 124, Ps = 125, Tool = 166;
}  // namespace gm3word

// A value rounded (halves to even) as an object number 1..hi; false when it rounds outside
// (a number in (0, 0.5) among them: no statement names object 0).
inline bool Gm3ObjectNumber(double v, int64_t hi, int32_t& number) {
  int64_t n = 0;
  if (!RoundedIn(v, 1, hi, n)) return false;
  number = static_cast<int32_t>(n);
  return true;
}

// The statement's value: a number in place of the statement word, kept on the bus.
inline void Gm3ReturnNumber(double v) {
  TOperandCell& own = OperandBus.Cells[Gm3.Args.Word];
  own.SetNumber(v);
  own.Tag = tag::Number;
  OperandBus.SetArgEnd(Gm3.Args.Word + 1);
  Gm3.ResultKept = true;
}

// A result of kind `word` (the core words P, C, K) with three values in place of the
// statement word; `own` is the word cell's value (a contour's number: a positive one names its
// records as they stand, so that K2 = the result takes them).
inline void Gm3ReturnElement(int16_t word, double a, double b, double c, double own = 0) {
  const int s = Gm3.Args.Word;
  TOperandCell* cells = &OperandBus.Cells[s];
  cells[0].SetNumber(own);
  cells[0].Tag = word;
  const double v[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    cells[1 + i].SetNumber(v[i]);
    cells[1 + i].Tag = tag::ElementValue;
    OperandBus.BusAddress[s + 1 + i] = nullptr;
    OperandBus.BusElementType[s + 1 + i] = 0;
  }
  // The cell after the result is no call mark left from the arguments (the call's own cell
  // lay there).
  OperandBus.Cells[s + 4].Tag = 0;
  OperandBus.SetArgEnd(s + 4);
  OperandBus.ExtraCells = static_cast<int16_t>(OperandBus.ExtraCells + 3);
  Gm3.ResultKept = true;
}

}  // namespace kv
