#pragma once
// The SHELL module's start and stop words, and a statement run from operand cells laid out
// as the translator leaves them.
#include "core/error_byte.h"
#include "runtime/vm/operand_bus.h"
#include "shell/module/shell_module.h"
#include "tests/support/statement_bus.h"

namespace kv::test {

inline void ShellControl(int code) {
  OperandBus.Cells[1] = TOperandCell{};
  OperandBus.Cells[1].Tag = static_cast<std::int16_t>(code);
  OperandBus.SetArgBase(1);
  OperandBus.SetArgEnd(1);
  ShellDispatch();
}

// The error byte the statement left.
inline int RunShellStatement(TStatementBus& cells) {
  ErrorByte = 0;
  cells.Place();
  ShellDispatch();
  return ErrorByte;
}

}  // namespace kv::test
