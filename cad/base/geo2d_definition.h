#pragma once
// A small definition driver over the geometric processor, for tests and benchmarks: it does
// what the editor's definition interpreter does once the text is parsed. The header and the
// operands go onto the stack, references are resolved against the element tables, the
// operation code and the pattern are summed from the operands, the block is filled, the
// processor runs, and a result without error is filed under the element's number.
#include <cstdint>
#include <vector>

namespace kv::cad {

struct Geo2dOperand {
  int16_t Kind;        // 1 P .. 12 K; negative: written with a minus sign
  int32_t Number = 0;  // element references
  double Value = 0;    // numbers as written (angles in degrees)
  char Axis = 0;       // 'X' or 'Y': the axis lines LX and LY (Kind 2)
};

// Operands as a definition writes them: P(11), Minus(L(12)), Num(kGeo2dR, 5).
namespace operands {
inline Geo2dOperand P(int32_t n) { return {1, n}; }
inline Geo2dOperand L(int32_t n) { return {2, n}; }
inline Geo2dOperand C(int32_t n) { return {3, n}; }
inline Geo2dOperand O(int32_t n) { return {4, n}; }
inline Geo2dOperand K(int32_t n) { return {12, n}; }
inline Geo2dOperand Minus(Geo2dOperand op) {
  op.Kind = static_cast<int16_t>(-op.Kind);
  return op;
}
inline Geo2dOperand Num(int16_t kind, double v) { return {kind, 0, v}; }
inline Geo2dOperand Axis(char axis, bool minus = false) {
  return {static_cast<int16_t>(minus ? -2 : 2), 0, 0, axis};
}
}  // namespace operands

struct Geo2dDefinitionResult {
  int16_t Error = 0;
  double Value = 0;  // numeric classes: RX
};

// Evaluates `cls` number = operands. `operation` names a contour construction read from the
// stack (1, 2, 3, 4, 8 or 8192), which no operand sum gives; 0 sums the operands. `line` is the
// program line stored with the result.
Geo2dDefinitionResult Geo2dDefine(int16_t cls, int32_t number,
                                  const std::vector<Geo2dOperand>& operands,
                                  int32_t operation = 0, uint16_t line = 0);

// Files the block's result for class `cls` under `number` (entries up to it created free).
void Geo2dStoreResult(int16_t cls, int32_t number, uint16_t line);

}  // namespace kv::cad
