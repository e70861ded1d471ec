#pragma once
// TREE statements laid out on the bus as the module reads them: the word, the function-form
// marker, the operands and a closing module-call cell.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/operand_bus.h"
#include "shell/tree/tree_module.h"

namespace kv::treetest {

class TTreeStatement {
 public:
  explicit TTreeStatement(int code, bool function = true) {
    BusFreeCells(1, BusCells - 1 < 64 ? BusCells - 1 : 64);
    Cell(code, 0);
    Cell(function ? kTreeFunctionMarker : 0, 0);
  }
  TTreeStatement& Num(double v) { return Cell(tag::Number, v); }
  TTreeStatement& Str(std::string_view s) {
    TOperandCell& c = Cell(tag::String, 0).Last();
    c.SetHeapStr(HeapStrNew(s));
    return *this;
  }
  TTreeStatement& Opt(int option) { return Cell(kTreeOptionTag, option); }
  TTreeStatement& Type(int32_t a, int32_t b = 0) {
    TOperandCell& c = Cell(kTreeDataTypeTag, 0).Last();
    std::memcpy(c.Payload, &a, 4);
    std::memcpy(c.Payload + 4, &b, 4);
    return *this;
  }
  // A variable of the element type (11, 12 or 13 as the bus gives it) at `address`.
  TTreeStatement& Var(void* address, int32_t element) {
    Cell(tag::TypedVariable, 0);
    OperandBus.BusAddress[next_ - 1] = address;
    OperandBus.BusElementType[next_ - 1] = element;
    return *this;
  }
  TTreeStatement& Raw(int tagValue, double payload = 0) { return Cell(tagValue, payload); }
  // Runs it; the error byte.
  int Run() {
    Cell(tag::ModuleCall, 0);
    OperandBus.SetArgBase(1);
    OperandBus.SetArgEnd(next_ - 1);
    TreeDispatch();
    return ErrorByte;
  }
  // The function value (cell first).
  static double Value() { return OperandBus.Cells[1].Number(); }

 private:
  TTreeStatement& Cell(int tagValue, double payload) {
    TOperandCell& c = OperandBus.Cells[next_];
    c = TOperandCell{};
    c.Tag = static_cast<int16_t>(tagValue);
    c.SetNumber(payload);
    OperandBus.BusAddress[next_] = nullptr;
    OperandBus.BusElementType[next_] = 0;
    ++next_;
    return *this;
  }
  TOperandCell& Last() { return OperandBus.Cells[next_ - 1]; }
  int next_ = 1;
};

inline void TreeControl(int code) {
  OperandBus.Cells[1] = TOperandCell{};
  OperandBus.Cells[1].Tag = static_cast<int16_t>(code);
  OperandBus.SetArgBase(1);
  OperandBus.SetArgEnd(1);
  TreeDispatch();
}

// Runs a statement as a function; its value, the error byte in *error.
template <typename Build>
double Call(int code, Build build, int* error = nullptr) {
  TTreeStatement s(code);
  build(s);
  const int e = s.Run();
  if (error) *error = e;
  return TTreeStatement::Value();
}

}  // namespace kv::treetest
