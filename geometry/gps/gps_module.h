#pragma once
// GPS, the geometric processor's statement module (module table entry 10): element
// functions P, L, C, O and K, the queries X, Y, A, M, R, D and N, and the statements
// POSITIV, GCUT, GARC and TRIM.
//
// Operand bus at entry (header: ArgBase = w0, the statement cell; ArgEnd = its last operand):
//   P L C O K   cell w0 the target variable (tag = kind, payload = its number) and its three
//               value cells; the operands from w0 + 4. The result goes back as a frame: the
//               three values in w0 + 1 .. w0 + 3, tag 92 in w0 + 4, ArgEnd := w0 + 4.
//   X .. N      cell w0 carries the query's own value and counts as its first operand; the
//               result replaces its payload (ArgEnd := w0 + 1), tagged as a plain number or,
//               inside another element function or module statement, still as the query.
//   GCUT GARC   the target variable's number in cell w0 + 1, the operands from w0 + 3.
//   TRIM        the operands from w0 + 1.
// After an error nothing is drawn or printed and ArgEnd := w0.
// Header word 2 (cell 0, payload word 1) is the count the crossing operations leave.
#include <cstdint>

namespace kv {

inline constexpr int GpsModuleIndex = 10;

// Registers the module in the module table.
void InstallGpsModule();
void GpsDispatch();

}  // namespace kv
