/*
 * Builds statement operands in consecutive cells of the global bus through chained calls, starting
 * at a chosen cell. The builder owns the cells it filled and frees them when it goes out of scope,
 * so it must outlive their use.
 */
#pragma once
// Operand cells of SHELL statements laid out on the bus as the interpreter leaves them.
#include <string>
#include <string_view>

#include "core/heap_string.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"

namespace kv::test {

class TBusCells {
 public:
  explicit TBusCells(int first = 1) : first_(first), next_(first) {}
  // With nothing added the range is empty, its end one below its start.
  ~TBusCells() { BusFreeCells(first_, next_ - 1); }
  TBusCells& Num(double v) {
    TOperandCell& c = OperandBus.Cells[next_++];
    c.Tag = tag::Number;
    c.SetNumber(v);
    return *this;
  }
  TBusCells& Str(std::string_view s) {
    TOperandCell& c = OperandBus.Cells[next_++];
    c.Tag = tag::String;
    c.SetHeapStr(HeapStrNew(s));
    return *this;
  }
  // Sets a bare tag such as a separator, with an optional number beside it.
  TBusCells& Word(int tag, double payload = 0) {
    TOperandCell& c = OperandBus.Cells[next_++];
    c.Tag = static_cast<std::int16_t>(tag);
    c.SetNumber(payload);
    return *this;
  }
  // name ";" value
  TBusCells& Param(std::string_view name, double v) { return Str(name).Word(op::WordEqual).Num(v); }
  // Takes three cells, so parameters laid from cell 1 have their names at 1, 4, 7.
  TBusCells& Param(std::string_view name, std::string_view v) { return Str(name).Word(op::WordEqual).Str(v); }
  int First() const { return first_; }
  int Last() const { return next_ - 1; }
  // Reads a null heap string as consumed, so it tells something only about cells that held a
  // string.
  bool Consumed(int i) const { return OperandBus.Cells[i].HeapStr() == nullptr; }

 private:
  int first_, next_;
};

}  // namespace kv::test
