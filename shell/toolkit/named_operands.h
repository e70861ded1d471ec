#pragma once
// The operands of SHELL statements on the operand bus: named parameters (a name cell, the
// separator cell 85, a value cell), position-and-length pairs (an X or Y word cell with the
// position, then the length) and the conversions of their numbers.
//
// The parameters are a TStatementArgs over their cells (First() .. Count, see ParamCells).
// A reader scans the name positions First(), First() + 3, ... while the position is below
// Count, comparing upper-cased texts; it consumes what it takes (frees the heap string and
// sets the payload to nil), so that what nobody took is left for CREATE's check of unknown
// names. A consumed name cell is skipped.
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/vm/statement_args.h"

namespace kv {

// To an int16 in an int32: at least -32768, at most 32767, else x +/- 1e-5 truncated towards 0.
std::int32_t BusNumberToInt16(double x);
// x + 1e-5 truncated towards 0, without limits.
std::int64_t BusNumberTrunc(double x);
inline double BoolToNumber(bool flag) { return flag ? 1.0 : 0.0; }
inline bool NumberToBool(double x) { return x != 0; }

// Statuses of the readers.
inline constexpr std::int32_t kParamFound = 0;
inline constexpr std::int32_t kParamWrongForm = -1;  // a name position or value of the wrong form
inline constexpr std::int32_t kParamAbsent = -2;

// The parameter cells from..to of a statement.
inline TStatementArgs ParamCells(int from, int to) { return TStatementArgs(from - 1, to); }

// The number of the last parameter of that name, consuming each.
std::int32_t ReadNumberParam(const TStatementArgs& params, std::string_view name, double& value);
// The text (cut to maxLength), consuming the name and the value cells.
std::int32_t ReadStringParam(const TStatementArgs& params, std::string_view name, int maxLength, std::string& value);
// The value's raw payload, consuming nothing.
std::int32_t PeekParam(const TStatementArgs& params, std::string_view name, std::uint8_t (&payload)[8]);

// X position length and Y position length in either order; x2 = position + length - 1. Fewer
// than four cells: error byte 7; another word or a length that is no number: error byte 1.
bool ReadRangePair(const TStatementArgs& params, std::int32_t& x1, std::int32_t& x2, std::int32_t& y1,
                   std::int32_t& y2);
// The first of the cells with the tag; Count + 1 when none.
int FindOperandTag(const TStatementArgs& params, int tag);
// Frees the strings of the statement's operand cells.
void ReleaseOperands();

}  // namespace kv
