#pragma once
// A run its caller confines: while a TConfinedRun lasts, every instruction that reaches outside
// the run (module statements, SYSTEM, external commands, library calls, model writes, PRINT into
// a file) is put to the caller's rules first, whichever routine it stands in (called
// subroutines and library code included), and the run has a budget of steps: each jump, each
// condition and each call spends one, so every loop and every recursion spends them. A refused
// instruction or a spent budget sets the rules' error and ends the run; the caller's program
// goes on. Confined runs nest: an inner one shares the outer one's rules and budget.
#include <cstdint>

#include <string>

#include "runtime/image/operand_cell.h"

namespace kv {

struct TConfinementRules {
  // Whether the instruction may run; `statementWord` is the word of a module statement (its
  // first argument cell's tag), 0 for other instructions.
  bool (*Allowed)(const TOperandCell& instruction, int32_t statementWord) = nullptr;
  int64_t StepBudget = 0;
  uint8_t Error = 0;
};

enum class TConfinedEnd { None, Refused, BudgetSpent };

class TConfinedRun {
 public:
  explicit TConfinedRun(const TConfinementRules& rules);
  ~TConfinedRun();
  TConfinedRun(const TConfinedRun&) = delete;
  TConfinedRun& operator=(const TConfinedRun&) = delete;

  // How the confined run ended so far, and the routine that was refused.
  TConfinedEnd End() const;
  const std::string& RefusedIn() const;

 private:
  bool outer_;
};

}  // namespace kv
