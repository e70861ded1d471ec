#pragma once
// The module table: one dispatcher per statement module at a fixed index (the compiler
// writes the indices into compiled code). A statement reaches its module's dispatcher with
// its statement word at cell ArgBase and its arguments up to ArgEnd on the operand bus.
//
// Dispatch protocol (what every dispatcher may rely on):
//   cell ArgBase: module::StartWord start the module, module::StopWord stop it, 100 + keyword
//   code a statement
//   cells ArgBase+1 .. ArgEnd: the arguments in source order (BusAddress/BusElementType say
//   where variable arguments live)
//   the dispatcher sets ErrorByte on failure, may rewrite cells and set ArgEnd, and may leave
//   a cell tagged tag::OpenArgList (payload word 1 = result count) on top to have results
//   written back.
//
// Fixed indices: module:: in instruction_codes.h; 0, 7, 8, 15 and 17 stay empty.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error_byte.h"  // ErrorByte: the run-time error byte of the statement
#include "core/short_string.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/image/operand_cell.h"

namespace kv {

inline constexpr int ModuleCount = module::Count;

using TModuleDispatcher = void (*)();
using TModuleExtraProc = void (*)(const std::string& text);

// A module's own run of a statement it knows well, without the bus. The decoded form asks the
// module's planner once, when it decodes a statement whose operands are all words, literals or
// number variables, and then calls the plan's Run on each pass with the operand cells as their
// pushes make them (variables read; cells[0] the statement word), but for the numbers of the
// frame: their cells hold no value, and Run reads them where `frame` keeps them (PlannedNumber).
struct TModulePlan {
  // The statement done: true, with `result` the one value it gives (Tag 0: none; never a
  // string, an argument list or a call cell). False, with nothing changed, when the statement
  // is to go the usual way over the bus. Never throws; leaves ErrorByte as it is.
  bool (*Run)(const TModulePlan& plan, const TOperandCell* cells, const double* frame, TOperandCell& result) = nullptr;
  int32_t Data[4] = {};  // the module's own
  // The module's own too, which its runs may change: what one run found, kept for the next
  // while the module tells it holds. All zeros at first.
  alignas(8) mutable unsigned char Kept[40] = {};
  // Run only reads (it changes nothing a program can tell): a statement of numbers may take
  // its value as an operand, and run its cells again where it goes the other way after it.
  bool Reads = false;
};
// `cells`: the statement's operand cells as they stand in the code (the payload of a variable
// is no value). Leaves plan.Run null for a statement the dispatcher is to take.
using TModulePlanner = void (*)(const TOperandCell* cells, int count, TModulePlan& plan);

// Where a plan's run finds the number of operand k, told by its cell as it stands in the code:
// i for number i (from 0) of the frame, else ~k (its cell).
inline int32_t PlanNumberAt(const TOperandCell* cells, int k) {
  const int t = cells[k].Tag;
  return t >= tag::FrameNumberFirst && t <= tag::FrameNumberLast ? t - tag::FrameNumberFirst : ~k;
}
// That number in a run of the plan.
inline double PlannedNumber(const TOperandCell* cells, const double* frame, int32_t at) {
  return at >= 0 ? frame[at] : cells[~at].Number();
}

// A module's own element types.
class TSubSysObject {
 public:
  virtual ~TSubSysObject() = default;
  virtual int32_t TypeSize(int32_t type) = 0;
  virtual void FreeValue(int32_t type, void* address) = 0;
  virtual std::string ValueAsText(int32_t type, void* address) = 0;
  virtual void DebugPrint(int32_t type, void* address, std::string& text) = 0;
};

struct TModuleEntry {
  TShortStr<11> Name;  // upper case
  TModuleDispatcher Dispatcher = nullptr;  // none: the empty entry (error 88)
  TModuleExtraProc ExtraProc = nullptr;
  TSubSysObject* TypeProvider = nullptr;
  TModulePlanner Planner = nullptr;
  uint8_t Running = 0;
};

extern TModuleEntry ModuleTable[ModuleCount];

// What the dispatch needs of the interpreter around it; unset members do nothing.
struct TModuleServices {
  void (*ReportError)(int module, int number) = nullptr;
  void (*ClearIoState)() = nullptr;
  void (*ProcessMessages)() = nullptr;
  bool (*NoProcessMessages)() = nullptr;  // a host switched the message pumping off
  bool (*TakeEventPending)() = nullptr;   // reads and clears the event queue's flag
  void (*ServeEvents)() = nullptr;
  int (*WorkMode)() = nullptr;            // 2: silent
  void (*SetEndOfWork)() = nullptr;
};
void SetModuleServices(const TModuleServices& services);

// A module's initialisation claims its index. Names are cut to 11 characters.
void QelRegisterModule(int index, std::string_view name, TModuleDispatcher dispatcher,
                       TModuleExtraProc extraProc = nullptr,
                       TSubSysObject* typeProvider = nullptr);
void QelRegisterModulePlanner(int index, TModulePlanner planner);
// The interpreter start: no module is running.
void QelClearModulesRunning();

void QelStartModule(std::string_view name, int index, int argCount);
// Running is cleared even when the dispatcher raises; the exception goes on.
void QelStopSubsystem(int index);
// The interpreter stop: modules 1..19 in order, each in its own guard.
void QelStopAllModules();
void QelCallModuleByName(uint8_t& index, std::string_view name);
int32_t QelTypeElementSize(int32_t type, int module);

struct TQelBlock {
  int16_t Size = 0;
  void* Data = nullptr;
};
void QelBlockAlloc(TQelBlock& block, int16_t size);
void QelBlockFree(TQelBlock& block);

// The SYSTEM instruction (payload: module index, argument count) and the module-call
// instruction (the same payload), run on OperandBus.CurrentInstruction.
void QelSystemStatement();
void QelModuleCall();
// What follows every module statement: the application's messages, then program events.
void QelModuleStatementEnd();

}  // namespace kv
