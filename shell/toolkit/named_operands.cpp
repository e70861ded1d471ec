/*
 * Reads the operands of a statement from the bus cells and turns their numbers into integers.
 * Named parameters lie in triples of name, separator and value: the number and string readers
 * share Scan and consume what they match, while PeekParam walks the same triples and leaves them
 * intact. Since a consumed name no longer matches, a second read of it reports absent.
 * ReleaseOperands frees the strings that are still held at the end.
 */
#include "shell/toolkit/named_operands.h"

#include <algorithm>
#include <cmath>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/string_helpers.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"
#include "errors/shell.h"

namespace kv {
namespace {

constexpr int kSeparator = op::WordEqual;

// Whether the name cell i holds `wanted` (upper-cased); a consumed name holds nothing.
bool NameIs(const TStatementArgs& params, int i, const std::string& wanted) {
  const PHeapStr s = params.Cell(i).HeapStr();
  return s && StrUpper(HeapStrView(s)) == wanted;
}

// Whether the name cell i stands before a separator and a value cell.
bool Separated(const TStatementArgs& params, int i) {
  return params.HasAt(i + 2) && params.IsTagAt(i + 1, kSeparator);
}

// The scan common to the readers: `take` is called for every matching name whose separator is
// in place, and answers false when the value is of the wrong form.
template <typename Take>
std::int32_t Scan(const TStatementArgs& params, std::string_view name, Take&& take) {
  // The scan goes on after a match, so with X given as 5 and later as 9 both are consumed and 9
  // stays. A malformed name cell further on still turns the answer into kParamWrongForm, though
  // the value has been written by then.
  const std::string wanted = StrUpper(name);
  std::int32_t status = kParamAbsent;
  for (int i = params.First(); i < params.Count; i += 3) {
    if (!params.IsTagAt(i, tag::String)) return kParamWrongForm;
    if (!NameIs(params, i, wanted)) continue;
    if (!Separated(params, i) || !take(i, i + 2)) return kParamWrongForm;
    status = kParamFound;
  }
  return status;
}

}  // namespace

std::int32_t BusNumberToInt16(double x) {
  // Written as a negated comparison so that NaN lands here too and gives 0 instead of reaching the
  // cast.
  if (!(x < 32767)) return x != x ? 0 : 32767;
  if (x <= -32768) return -32768;
  // The nudge away from zero absorbs rounding noise: 2.999995 gives 3 and -2.999995 gives -3.
  return static_cast<std::int32_t>(x >= 0 ? std::trunc(x + 1e-5) : std::trunc(x - 1e-5));
}

std::int64_t BusNumberTrunc(double x) {
  const double t = std::trunc(x + 1e-5);
  if (!(t == t)) return 0;
  // A cast from a double outside the int64 range is undefined, hence the clamp just inside it.
  return static_cast<std::int64_t>(std::clamp(t, -9.2e18, 9.2e18));
}

std::int32_t ReadNumberParam(const TStatementArgs& params, std::string_view name, double& value) {
  return Scan(params, name, [&](int n, int v) {
    if (!params.IsTagAt(v, tag::Number)) return false;
    value = params.NumberAt(v);
    FreeStringAt(n);
    return true;
  });
}

std::int32_t ReadStringParam(const TStatementArgs& params, std::string_view name, int maxLength, std::string& value) {
  return Scan(params, name, [&](int n, int v) {
    if (!params.IsTagAt(v, tag::String)) return false;
    value = TakeStringAt(v);
    // A negative maxLength counts as 0 and yields an empty text.
    if (static_cast<int>(value.size()) > std::max(maxLength, 0)) value.resize(static_cast<std::size_t>(std::max(maxLength, 0)));
    FreeStringAt(n);
    return true;
  });
}

std::int32_t PeekParam(const TStatementArgs& params, std::string_view name, std::uint8_t (&payload)[8]) {
  const std::string wanted = StrUpper(name);
  for (int i = params.First(); i < params.Count; i += 3) {
    if (!params.IsTagAt(i, tag::String)) return kParamWrongForm;
    if (!NameIs(params, i, wanted)) continue;
    if (!Separated(params, i) || !params.IsTagAt(i + 2, tag::Number)) return kParamWrongForm;
    const TOperandCell& value = params.Cell(i + 2);
    std::copy(std::begin(value.Payload), std::end(value.Payload), payload);
    // Unlike Scan, the first match wins and later triples are not checked.
    return kParamFound;
  }
  return kParamAbsent;
}

bool ReadRangePair(const TStatementArgs& params, std::int32_t& x1, std::int32_t& x2, std::int32_t& y1,
                   std::int32_t& y2) {
  if (params.Operands() < 4) {
    ErrorByte = err::shell::BadMessageParameters;
    return false;
  }
  bool haveX = false, haveY = false;
  // Pairs take two cells, the X or Y word cell itself holding the position. Reading stops once
  // both axes are known; an axis repeated before that overwrites its earlier range.
  for (int i = params.First(); params.HasAt(i + 1) && !(haveX && haveY); i += 2) {
    const int word = params.Cell(i).Tag;
    if ((word != op::X && word != op::Y) || !params.IsTagAt(i + 1, tag::Number)) {
      ErrorByte = err::shell::BadWindowOperands;
      return false;
    }
    const double position = params.NumberAt(i), length = params.NumberAt(i + 1);
    // The end is summed as a double and limited afterwards: position 10 with length 5 gives 14,
    // and 32760 with length 100 gives 32767. Length 0 puts the end one before the start.
    const std::int32_t a = BusNumberToInt16(position), b = BusNumberToInt16(position + length - 1);
    if (word == op::X) {
      x1 = a;
      x2 = b;
      haveX = true;
    } else {
      y1 = a;
      y2 = b;
      haveY = true;
    }
  }
  if (haveX && haveY) return true;
  ErrorByte = err::shell::BadWindowOperands;
  return false;
}

int FindOperandTag(const TStatementArgs& params, int tagValue) {
  for (int i = std::max(params.First(), 0); params.HasAt(i); ++i)
    if (params.IsTagAt(i, static_cast<std::int16_t>(tagValue))) return i;
  return params.Count + 1;
}

void ReleaseOperands() {
  // Both ends are held within cells 1 to BusCells - 1, and consumed strings are passed over
  // because their payload is nil.
  const int last = std::min<int>(OperandBus.ArgEnd(), BusCells - 1);
  for (int i = std::max<int>(OperandBus.ArgBase(), 1); i <= last; ++i)
    if (BusTagIsString(OperandBus.Cells[i].Tag) && OperandBus.Cells[i].HeapStr()) FreeStringAt(i);
}

}  // namespace kv
