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
#include "tests/support/statement_bus.h"

namespace kv::treetest {

class TTreeStatement {
 public:
  explicit TTreeStatement(int code, bool function = true) : bus_(code) {
    BusFreeCells(1, BusCells - 1 < 64 ? BusCells - 1 : 64);
    bus_.Tag(function ? kTreeFunctionMarker : 0);
  }
  TTreeStatement& Num(double v) { return Add(bus_.Num(v)); }
  TTreeStatement& Str(std::string_view s) { return Add(bus_.Str(s)); }
  TTreeStatement& Opt(int option) { return Add(bus_.Tag(kTreeOptionTag, option)); }
  TTreeStatement& Type(int32_t a, int32_t b = 0) {
    TOperandCell c = MakeCell(kTreeDataTypeTag, 0);
    std::memcpy(c.Payload, &a, 4);
    std::memcpy(c.Payload + 4, &b, 4);
    return Add(bus_.Cell(c));
  }
  // A variable of the element type (11, 12 or 13 as the bus gives it) at `address`.
  TTreeStatement& Var(void* address, int32_t element) { return Add(bus_.Var(tag::TypedVariable, address, element)); }
  TTreeStatement& Raw(int tagValue, double payload = 0) { return Add(bus_.Tag(tagValue, payload)); }
  // Runs it, the closing module call included in the statement; the error byte.
  int Run() {
    bus_.Tag(tag::ModuleCall);
    return bus_.Run(TreeDispatch);
  }
  // The function value (cell first).
  static double Value() { return OperandBus.Cells[1].Number(); }

 private:
  TTreeStatement& Add(test::TStatementBus&) { return *this; }
  test::TStatementBus bus_;
};

inline void TreeControl(int code) { test::RunModuleWord(code, TreeDispatch); }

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
