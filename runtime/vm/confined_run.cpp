#include "runtime/vm/confined_run.h"

#include <array>
#include <utility>

#include "core/error_byte.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

// The instructions whose handlers a confined run puts behind its own: those that spend steps
// and those that reach outside the run.
constexpr std::array kCounted = {op::Jump, op::If, op::Call, op::Proc, op::Method};
constexpr std::array kChecked = {op::ModuleCall, op::System, op::Print, op::ExecCommand, op::RunDll, op::SaveModel};

struct TConfinement {
  TConfinementRules Rules;
  int64_t Steps = 0;
  TConfinedEnd End = TConfinedEnd::None;
  std::string RefusedIn;
  int Depth = 0;
  std::array<TOpcodeHandler, OpcodeLast - OpcodeLowest + 1> Saved{};
};
TConfinement gConfinement;

void EndRun(TConfinedEnd why) {
  TConfinement& c = gConfinement;
  if (c.End == TConfinedEnd::None) {
    c.End = why;
    if (why == TConfinedEnd::Refused) c.RefusedIn = QelCurrentSubName();
  }
  ErrorByte = c.Rules.Error;
  EndOfWork = 1;
}

TOpcodeHandler Saved(int code) { return gConfinement.Saved[static_cast<size_t>(code - OpcodeLowest)]; }

template <int Code>
void CountedStep() {
  if (++gConfinement.Steps > gConfinement.Rules.StepBudget) return EndRun(TConfinedEnd::BudgetSpent);
  Saved(Code)();
}

// The word of the module statement the call cell on hand would dispatch: the first of its
// argument cells, as the module call finds them.
int32_t StatementWord(const TOperandCell& call) {
  const TOperandBus& bus = OperandBus;
  const int first = bus.BusTop + 1 - call.Word(1) - bus.ExtraCells;
  return first >= 1 && first <= bus.BusTop ? bus.Cells[first].Tag : 0;
}

template <int Code>
void CheckedStep() {
  const TOperandCell& in = OperandBus.CurrentInstruction;
  const int32_t word = Code == op::ModuleCall ? StatementWord(in) : 0;
  if (!gConfinement.Rules.Allowed || !gConfinement.Rules.Allowed(in, word)) return EndRun(TConfinedEnd::Refused);
  Saved(Code)();
}

void InstallGuards() {
  for (int code = OpcodeLowest; code <= OpcodeLast; ++code)
    gConfinement.Saved[static_cast<size_t>(code - OpcodeLowest)] = OpcodeEntry(code);
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((OpcodeEntry(kCounted[I]) = &CountedStep<kCounted[I]>), ...);
  }(std::make_index_sequence<kCounted.size()>{});
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((OpcodeEntry(kChecked[I]) = &CheckedStep<kChecked[I]>), ...);
  }(std::make_index_sequence<kChecked.size()>{});
  QelNoteTableChange();
}

// Puts back the handlers the guards stood for; one that changed meanwhile (a module
// registered while the run lasted) keeps its new one.
void RemoveGuards() {
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((OpcodeEntry(kCounted[I]) == &CountedStep<kCounted[I]> ? void(OpcodeEntry(kCounted[I]) = Saved(kCounted[I]))
                                                           : void()),
     ...);
  }(std::make_index_sequence<kCounted.size()>{});
  [&]<size_t... I>(std::index_sequence<I...>) {
    ((OpcodeEntry(kChecked[I]) == &CheckedStep<kChecked[I]> ? void(OpcodeEntry(kChecked[I]) = Saved(kChecked[I]))
                                                           : void()),
     ...);
  }(std::make_index_sequence<kChecked.size()>{});
  QelNoteTableChange();
}

}  // namespace

TConfinedRun::TConfinedRun(const TConfinementRules& rules) : outer_(gConfinement.Depth == 0) {
  ++gConfinement.Depth;
  if (!outer_) return;
  gConfinement.Rules = rules;
  gConfinement.Steps = 0;
  gConfinement.End = TConfinedEnd::None;
  gConfinement.RefusedIn.clear();
  InstallGuards();
}

TConfinedRun::~TConfinedRun() {
  --gConfinement.Depth;
  if (outer_) RemoveGuards();
}

TConfinedEnd TConfinedRun::End() const { return gConfinement.End; }
const std::string& TConfinedRun::RefusedIn() const { return gConfinement.RefusedIn; }

}  // namespace kv
