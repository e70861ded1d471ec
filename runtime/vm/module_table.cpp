#include "runtime/vm/module_table.h"

#include <algorithm>
#include <cstdlib>

#include "core/heap_string.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_end.h"

namespace kv {

// Zero when the library is loaded (constant-initialised, so modules may register from
// their own static initialisers in any order).
TModuleEntry ModuleTable[ModuleCount];

namespace {

constexpr int kErrNotRunning = 86;
constexpr int kErrNoModule = 88;
constexpr int kErrArgCount = 131;

TModuleServices gModuleServices;
constexpr uint8_t kYes = 1;
constexpr uint8_t kNo = 0;

void ReportModuleError(int module, int number) {
  if (gModuleServices.ReportError) gModuleServices.ReportError(module, number);
}
void ClearModuleIo() {
  if (gModuleServices.ClearIoState) gModuleServices.ClearIoState();
}

// An index no module has claimed: error 88.
void EmptyEntry() {
  ErrorByte = kErrNoModule;
  // Nothing takes the statement: its cells are dropped, their strings with them.
  BusFreeCells(OperandBus.ArgBase(), OperandBus.ArgEnd());
  OperandBus.SetArgEnd(OperandBus.ArgBase());
}

bool ValidIndex(int index) { return index >= 0 && index < ModuleCount; }

void Dispatch(int index) {
  TModuleDispatcher d = ValidIndex(index) ? ModuleTable[index].Dispatcher : nullptr;
  (d ? d : EmptyEntry)();
}

int ClampTop(int v) { return std::clamp(v, 0, BusCells - 1); }

}  // namespace

void SetModuleServices(const TModuleServices& services) {
  gModuleServices = services;
  QelSetStatementEndFlags(nullptr, nullptr);
}

void QelRegisterModule(int index, std::string_view name, TModuleDispatcher dispatcher,
                       TModuleExtraProc extraProc, TSubSysObject* typeProvider) {
  if (!ValidIndex(index)) return;
  TModuleEntry& e = ModuleTable[index];
  e.Name = name;
  e.Dispatcher = dispatcher;
  e.ExtraProc = extraProc;
  e.TypeProvider = typeProvider;
  e.Planner = nullptr;  // a plan belongs to the dispatcher it was made for
}

void QelRegisterModulePlanner(int index, TModulePlanner planner) {
  if (ValidIndex(index)) ModuleTable[index].Planner = planner;
}

void QelClearModulesRunning() {
  for (int i = 1; i < ModuleCount; ++i) ModuleTable[i].Running = 0;
}

void QelStartModule(std::string_view, int index, int argCount) {
  if (!ValidIndex(index)) {
    ClearModuleIo();
    ReportModuleError(0, kErrNoModule);
    ClearModuleIo();
    return;
  }
  TModuleEntry& e = ModuleTable[index];
  if (e.Running) return;
  TOperandBus& bus = OperandBus;
  bus.SetArgBase(1);
  bus.SetArgEnd(1);
  bus.Cells[1].Tag = module::StartWord;
  ErrorByte = 0;
  if (index == module::Jex3r && argCount == 2 && e.ExtraProc) {
    // The start takes a version text instead.
    PHeapStr text = bus.Cells[2].HeapStr();
    bus.Cells[2].SetHeapStr(nullptr);
    const std::string version = HeapStrToStr(text);
    HeapStrFree(text);
    e.ExtraProc(version);
  } else {
    Dispatch(index);
  }
  if (ErrorByte != 0) {
    ClearModuleIo();
    ReportModuleError(ErrorByte == kErrNoModule ? 0 : index, ErrorByte);
    ErrorByte = 0;
    ClearModuleIo();
  } else {
    e.Running = 1;
  }
}

void QelStopSubsystem(int index) {
  if (!ValidIndex(index) || !ModuleTable[index].Running) return;
  TOperandBus& bus = OperandBus;
  bus.Cells[1].Tag = module::StopWord;
  bus.SetArgBase(1);
  bus.SetArgEnd(1);
  try {
    Dispatch(index);
  } catch (...) {
    ModuleTable[index].Running = 0;
    throw;
  }
  ModuleTable[index].Running = 0;
}

void QelStopAllModules() {
  for (int i = 1; i < ModuleCount; ++i) {
    try {
      QelStopSubsystem(i);
    } catch (...) {
      ClearModuleIo();
      ErrorByte = 0;
    }
  }
}

void QelCallModuleByName(uint8_t& index, std::string_view name) {
  const std::string_view key = name.substr(0, 8);
  for (int i = 1; i < ModuleCount; ++i) {
    if (ModuleTable[i].Name.View() == key) {
      Dispatch(i);
      index = static_cast<uint8_t>(i);
      return;
    }
  }
  index = 0;
}

int32_t QelTypeElementSize(int32_t type, int module) {
  if (module == 0) {
    // A string element holds a heap-string pointer, pointer-sized in memory.
    if (type == elem::Double) return 8;
    if (type == elem::Int32) return 4;
    if (type == elem::String) return static_cast<int32_t>(sizeof(PHeapStr));
    return 0;
  }
  if (!ValidIndex(module) || !ModuleTable[module].TypeProvider) return 0;
  return ModuleTable[module].TypeProvider->TypeSize(type);
}

void QelBlockAlloc(TQelBlock& block, int16_t size) {
  block.Size = size;
  block.Data = size > 0 ? std::calloc(static_cast<size_t>(size), 1) : nullptr;
}

void QelBlockFree(TQelBlock& block) {
  std::free(block.Data);
  block.Data = nullptr;
  block.Size = 0;
}

void QelSystemStatement() {
  TOperandBus& bus = OperandBus;
  const int index = bus.CurrentInstruction.Word(0);
  const int count = bus.CurrentInstruction.Word(1);
  if (count <= 0) {
    if (ValidIndex(index) && ModuleTable[index].Running) QelStopSubsystem(index);
    else ReportModuleError(0, kErrNotRunning);
  } else if (bus.BusTop < 1 || !BusCellIsString(1)) {
    BusFreeCells(1, bus.BusTop);  // a damaged program: no name to start
    ReportModuleError(0, kErrNoModule);
  } else {
    PHeapStr nameCell = bus.Cells[1].HeapStr();
    const std::string name = HeapStrToStr(nameCell).substr(0, 255);
    bus.Cells[1].SetHeapStr(nullptr);
    HeapStrFree(nameCell);
    QelStartModule(name, index, count);
  }
  bus.BusTop = 0;
}

void QelModuleCall() {
  TOperandBus& bus = OperandBus;
  if (bus.BusTop >= BusCells - 1) {
    bus.BusTop = 0;
    ReportModuleError(0, kErrArgCount);
    return;
  }
  bus.Cells[++bus.BusTop] = bus.CurrentInstruction;
  const bool alone = bus.CurrentInstruction.Word(2) == op::ModuleCallAlone;
  // Each pass either handles a call cell (the top drops below it) or drops one cell; the
  // bound only guards against a dispatcher that keeps raising the top.
  for (int guard = 0; guard < 4 * BusCells; ++guard) {
    if (bus.Cells[bus.BusTop].Tag == tag::ModuleCall) {
      const TOperandCell call = bus.Cells[bus.BusTop];
      const int module = call.Word(0);
      bus.SetArgBase(bus.BusTop - call.Word(1) - bus.ExtraCells);
      bus.SetArgEnd(bus.BusTop - 1);
      bus.ExtraCells = 0;
      if (bus.ArgBase() < 1 || bus.ArgBase() > bus.ArgEnd()) {
        const int end = bus.ArgEnd();
        bus.BusTop = 0;
        bus.SetArgBase(0);
        ReportModuleError(0, kErrArgCount);
        bus.BusTop = ClampTop(end);
        // The cell below the call is dropped next: a string there goes with it.
        if (bus.BusTop >= 1 && BusCellIsString(bus.BusTop)) BusFreeCells(bus.BusTop, bus.BusTop);
      } else {
        // A start or stop word takes no operands; in damaged code whatever follows it has
        // no taker, its strings included.
        const int16_t word = bus.Cells[bus.ArgBase()].Tag;
        if (word == module::StartWord || word == module::StopWord)
          BusFreeCells(bus.ArgBase() + 1, bus.ArgEnd());
        try {
          Dispatch(module);
        } catch (...) {
          if (gModuleServices.WorkMode && gModuleServices.WorkMode() == 2) {
            if (gModuleServices.SetEndOfWork) gModuleServices.SetEndOfWork();
          } else {
            const std::string name =
                ValidIndex(module) ? ModuleTable[module].Name.Str().substr(0, 24) : "";
            const int answer = platform::MessageBox(
                platform::FromUtf8("Сбой подсистемы ") + name, "",
                platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR);
            if (answer == platform::IDABORT && gModuleServices.SetEndOfWork) gModuleServices.SetEndOfWork();
          }
          bus.ExtraCells = 0;
          bus.BusTop = 0;
          return;
        }
        bus.BusTop = ClampTop(bus.ArgEnd());
        // The report clears the byte itself, except in work mode 2 where the byte stays
        // set so that a silent buffer run ends on it.
        if (ErrorByte != 0) ReportModuleError(module, ErrorByte);
      }
      if (bus.Cells[bus.BusTop].Tag == tag::OpenArgList && bus.BusTop > 0) {
        const int results = bus.Cells[bus.BusTop].Word(1);
        if (bus.ArgBase() >= bus.ArgEnd()) {
          bus.SetArgBase(std::clamp(bus.BusTop - results, 1, bus.BusTop));
          BusWriteBack();
          bus.SetArgEnd(bus.ArgBase() - 1);
          bus.BusTop = ClampTop(bus.ArgBase());
        } else {
          BusWriteBack();
          const int below = bus.ArgBase() - 1;
          const int16_t t = below >= 0 ? bus.Cells[below].Tag : 0;
          if (below >= 1 && (t == tag::OpenArgList || t == tag::ModuleCall)) {
            bus.BusTop = ClampTop(bus.ArgBase());
            bus.SetArgEnd(bus.ArgBase());
          } else if (bus.ArgBase() == 1) {
            bus.ExtraCells = 0;
            bus.BusTop = 0;
            return;
          }
        }
      }
    }
    if (bus.Cells[bus.BusTop].Tag != tag::ModuleCall) {
      if (bus.BusTop == 0) break;
      --bus.BusTop;
      const int16_t t = bus.Cells[bus.BusTop].Tag;
      if (bus.BusTop == 0 || (t != tag::OpenArgList && t != tag::ModuleCall)) break;
    }
  }
  // A statement on its own: what it gave has no taker.
  if (alone && bus.BusTop > 0) {
    BusFreeCells(1, bus.BusTop);
    bus.BusTop = 0;
    bus.ExtraCells = 0;
  }
  QelModuleStatementEnd();
}

void QelModuleStatementEnd() { QelModuleStatementEndRan(); }

const volatile uint8_t* StatementEndPumpIdle = &kYes;
const volatile uint8_t* StatementEndEventFlag = &kNo;

void QelSetStatementEndFlags(const volatile uint8_t* pumpIdle, const volatile uint8_t* eventFlag) {
  // The pump idle where there is none to run, never where no flag says so; the queue flagged
  // where it is there to ask and no flag says otherwise. The services are set before the
  // flags (SetModuleServices sets both).
  const TModuleServices& s = gModuleServices;
  StatementEndPumpIdle = !s.ProcessMessages ? &kYes : pumpIdle ? pumpIdle : &kNo;
  StatementEndEventFlag = !s.TakeEventPending ? &kNo : eventFlag ? eventFlag : &kYes;
}

bool QelModuleStatementEndRan() {
  // The statement is complete: let the application breathe, then serve program events.
  const TModuleServices& s = gModuleServices;
  bool ran = false;
  if (!*StatementEndPumpIdle && !(s.NoProcessMessages && s.NoProcessMessages()) && s.ProcessMessages) {
    s.ProcessMessages();
    ran = true;
  }
  if (*StatementEndEventFlag == 0) return ran;
  if (s.TakeEventPending && s.TakeEventPending() && s.ServeEvents) {
    s.ServeEvents();
    ran = true;
  }
  return ran;
}

}  // namespace kv
