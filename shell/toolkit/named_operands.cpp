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

bool IsStringCell(int i) { return OperandBus.Cells[i].Tag == tag::String; }
bool IsNumberCell(int i) { return OperandBus.Cells[i].Tag == tag::Number; }

void Consume(int i) {
  PHeapStr s = OperandBus.Cells[i].HeapStr();
  HeapStrFree(s);
  OperandBus.Cells[i].SetHeapStr(nullptr);
}

// The scan common to the readers: `take` is called for every matching name whose separator is
// in place, and answers false when the value is of the wrong form.
template <typename Take>
std::int32_t Scan(int first, int last, std::string_view name, Take&& take) {
  const std::string wanted = StrUpper(name);
  std::int32_t status = kParamAbsent;
  for (int i = first; i < last; i += 3) {
    if (!IsStringCell(i)) return kParamWrongForm;
    const PHeapStr s = OperandBus.Cells[i].HeapStr();
    if (!s || StrUpper(HeapStrView(s)) != wanted) continue;
    if (i + 2 >= BusCells || OperandBus.Cells[i + 1].Tag != kSeparator || !take(i, i + 2))
      return kParamWrongForm;
    status = kParamFound;
  }
  return status;
}

}  // namespace

std::int32_t BusNumberToInt16(double x) {
  if (!(x < 32767)) return x != x ? 0 : 32767;
  if (x <= -32768) return -32768;
  return static_cast<std::int32_t>(x >= 0 ? std::trunc(x + 1e-5) : std::trunc(x - 1e-5));
}

std::int64_t BusNumberTrunc(double x) {
  const double t = std::trunc(x + 1e-5);
  if (!(t == t)) return 0;
  return static_cast<std::int64_t>(std::clamp(t, -9.2e18, 9.2e18));
}

std::int32_t ReadNumberParam(int first, int last, std::string_view name, double& value) {
  return Scan(first, last, name, [&](int n, int v) {
    if (!IsNumberCell(v)) return false;
    value = OperandBus.Cells[v].Number();
    Consume(n);
    return true;
  });
}

std::int32_t ReadStringParam(int first, int last, std::string_view name, int maxLength, std::string& value) {
  return Scan(first, last, name, [&](int n, int v) {
    if (!IsStringCell(v)) return false;
    value = HeapStrToStr(OperandBus.Cells[v].HeapStr());
    if (static_cast<int>(value.size()) > std::max(maxLength, 0)) value.resize(static_cast<std::size_t>(std::max(maxLength, 0)));
    Consume(n);
    Consume(v);
    return true;
  });
}

std::int32_t PeekParam(int first, int last, std::string_view name, std::uint8_t (&payload)[8]) {
  const std::string wanted = StrUpper(name);
  for (int i = first; i < last; i += 3) {
    if (!IsStringCell(i)) return kParamWrongForm;
    const PHeapStr s = OperandBus.Cells[i].HeapStr();
    if (!s || StrUpper(HeapStrView(s)) != wanted) continue;
    if (i + 2 >= BusCells || OperandBus.Cells[i + 1].Tag != kSeparator || !IsNumberCell(i + 2))
      return kParamWrongForm;
    std::copy(std::begin(OperandBus.Cells[i + 2].Payload), std::end(OperandBus.Cells[i + 2].Payload), payload);
    return kParamFound;
  }
  return kParamAbsent;
}

bool ReadRangePair(int first, int last, std::int32_t& x1, std::int32_t& x2, std::int32_t& y1, std::int32_t& y2) {
  if (last - first < 3) {
    ErrorByte = err::shell::BadMessageParameters;
    return false;
  }
  bool haveX = false, haveY = false;
  for (int i = first; i + 1 <= last && !(haveX && haveY); i += 2) {
    const TOperandCell& word = OperandBus.Cells[i];
    if ((word.Tag != op::X && word.Tag != op::Y) || !IsNumberCell(i + 1)) {
      ErrorByte = err::shell::BadWindowOperands;
      return false;
    }
    const double position = word.Number(), length = OperandBus.Cells[i + 1].Number();
    const std::int32_t a = BusNumberToInt16(position), b = BusNumberToInt16(position + length - 1);
    if (word.Tag == op::X) {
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

int FindOperandTag(int tagValue, int from, int last) {
  for (int i = std::max(from, 0); i <= last && i < BusCells; ++i)
    if (OperandBus.Cells[i].Tag == tagValue) return i;
  return last + 1;
}

void ReleaseOperands() {
  const int last = std::min<int>(OperandBus.ArgEnd(), BusCells - 1);
  for (int i = std::max<int>(OperandBus.ArgBase(), 1); i <= last; ++i)
    if (BusTagIsString(OperandBus.Cells[i].Tag) && OperandBus.Cells[i].HeapStr()) Consume(i);
}

}  // namespace kv
