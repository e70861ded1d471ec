#include "runtime/vm/interpreter.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/dma.h"
#include "core/error_byte.h"
#include "core/file_names.h"
#include "core/heap_string.h"
#include "platform/paths.h"
#include "platform/run_outcome.h"
#include "platform/scratch_folder.h"
#include "runtime/image/ide_library.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/execution_form.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/kv_errors.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/statement_end.h"
#include "runtime/vm/typed_places.h"
#include "runtime/vm/variables.h"

namespace kv {

uint8_t EndOfWork = 0;
int32_t WorkMode = 0;
int32_t StatementPc = 0;
uint8_t BreakRequested = 0;
TStepCallback StepCallback = nullptr;
uint8_t NoProcessMessages = 0;
int32_t InterReturnCode = 1;
uint8_t ScreenMode = 2;
uint8_t GraphOutputMode = 2;
uint8_t TraceOn = 0;
std::string ProgramFolder, ProgramFileName, ModelFileName;
std::vector<TSearchPath> SearchPaths;
int32_t RequestedWidth = 0, RequestedHeight = 0;
int16_t DisplayWidth = 0, DisplayHeight = 0;
std::unique_ptr<TKVX> Program;
std::unique_ptr<TKvErrors> MessageTable;
std::unique_ptr<TIdeLibrary> IdeLibrary;
uint8_t IdeLoadedByRunTime = 0;
double FloatEps = 0.0001;
double FloatEps3 = 1e-12;

namespace {

constexpr int32_t kCellBytes = sizeof(TOperandCell);
constexpr int kErrBusOverflow = 191;
constexpr int kErrOutsideCode = 192;
constexpr int kErrInternal = 193;
constexpr int kErrNoMemory = 125;

std::string gMessageFile;
TRunServices gRunServices;

// --- code access: the program object --------------------------------------------------------

bool ProgramFetch() { return Program && Program->ReadInstruction(OperandBus.CurrentInstruction); }
int32_t ProgramIndex() { return Program ? Program->PC / kCellBytes : 0; }
void ProgramSetIndex(int32_t n) {
  if (Program) Program->SetInstructionIndex(n);
}
bool ProgramReadAt(int32_t index, TOperandCell& cell) {
  if (!Program || index < 0) return false;
  const int32_t pc = Program->PC;
  Program->SetInstructionIndex(index);
  const bool ok = Program->ReadInstruction(cell);
  Program->PC = pc;
  return ok;
}
int32_t ProgramPc() { return Program ? Program->PC : 0; }

// --- code access: a buffer ------------------------------------------------------------------

const TOperandCell* gBuffer = nullptr;
int32_t gBufferCount = 0;
int32_t gBufferPc = 0;
bool gInBuffer = false;

bool BufferFetch() {
  if (gBufferPc < 0 || gBufferPc >= gBufferCount) {
    ++gBufferPc;
    OperandBus.CurrentInstruction = TOperandCell{};
    return false;
  }
  OperandBus.CurrentInstruction = gBuffer[gBufferPc++];
  return true;
}
int32_t BufferIndex() { return gBufferPc; }
void BufferSetIndex(int32_t n) { gBufferPc = n; }
bool BufferReadAt(int32_t index, TOperandCell& cell) {
  if (index < 0 || index >= gBufferCount) return false;
  cell = gBuffer[index];
  return true;
}

void UseProgramCode() {
  Code = TCodeAccess{ProgramFetch, ProgramIndex, ProgramSetIndex, ProgramReadAt};
  OpcodeEntry(op::Jump) = QelOpJump;
  gInBuffer = false;
  QelNoteTableChange();
}

void UseBufferCode(const TOperandCell* buffer, int32_t count) {
  gBuffer = buffer;
  gBufferCount = buffer ? count : 0;
  gBufferPc = 0;
  Code = TCodeAccess{BufferFetch, BufferIndex, BufferSetIndex, BufferReadAt};
  OpcodeEntry(op::Jump) = QelOpBufferJump;
  gInBuffer = true;
  QelNoteTableChange();
}

// The failure of one instruction: reported, the bus emptied, the run goes on (unless the
// report ends it).
void InstructionFailed(int number) {
  try {
    QelClearBus();
  } catch (...) {
    OperandBus.BusTop = 0;
  }
  QelReportError(0, number);
}

// The failure of one instruction thrown out of `body`: reported, and the run goes on; false
// when one came.
template <class Body>
bool Guarded(Body&& body) {
  try {
    body();
    return true;
  } catch (const BusOverflow&) {
    InstructionFailed(kErrBusOverflow);
  } catch (const std::bad_alloc&) {
    InstructionFailed(kErrNoMemory);
  } catch (...) {
    InstructionFailed(kErrInternal);
  }
  return false;
}

inline bool IsCall(int code) { return code == op::Call || code == op::Proc; }

void RunCallFromBuffer(int code, bool stopOnError);

// The next instruction into CurrentInstruction, as Code.Fetch does it, without the calls.
inline bool FetchInline() {
  TOperandCell& cell = OperandBus.CurrentInstruction;
  if (gInBuffer) {
    if (gBufferPc < 0 || gBufferPc >= gBufferCount) {
      ++gBufferPc;
      cell = TOperandCell{};
      return false;
    }
    CopyCell(cell, &gBuffer[gBufferPc++]);
    return true;
  }
  TKVX* p = Program.get();
  return p && p->ReadInstruction(cell);
}

// One fetch-execute step; false when the loop ends.
enum class TStep { Pushed, Handled, Ended };

inline TStep Step() {
  TOperandBus& bus = OperandBus;
  if (bus.BusTop == 0) StatementPc = gInBuffer ? gBufferPc : ProgramPc();
  if (!FetchInline()) {
    InstructionFailed(kErrOutsideCode);
    EndOfWork = 1;
    return TStep::Ended;
  }
  const int code = bus.CurrentInstruction.Tag;
  if (code > OpcodeLast || code < OpcodeLowest) {
    QelPushOperand();
    return TStep::Pushed;
  }
  if (gInBuffer && IsCall(code)) RunCallFromBuffer(code, false);
  else OpcodeEntry(code)();
  return EndOfWork ? TStep::Ended : TStep::Handled;
}

// --- the run without a debugger: locals for the program counter and the bus top ----------
//
// RunFast runs what Step runs, with the program counter and BusTop held in locals (memory
// gets every change at once, so any handler, report or exception sees the true state) and the
// commonest instructions done in place. What the loop does in place is its handler's own
// common case, the same inline function the handler begins with (opcodes_inline.h), or the
// store's own load (typed_places.h); whenever an operand would take the handler elsewhere (a
// string, a missing operand, a fault to report, a full bus) the handler itself runs.

// The code of a program run, read in place from the store's window (all of a program held
// in memory, the loaded page of a paged one).
struct TProgramSource {
  static constexpr int64_t kNoWindow = INT64_MAX / 2;
  TKVX* p = nullptr;
  TKVXAbstract* store = nullptr;
  const uint8_t* window = nullptr;
  int64_t base = 0;
  int64_t lo = kNoWindow;  // whole cells of the window start at lo .. lo + span
  uint64_t span = 0;
  int32_t pc = 0;

  bool Load() {
    p = Program.get();
    if (gInBuffer || !p || !p->CodeStore || p->CodeBase < 0) return false;
    store = p->CodeStore;
    base = p->CodeBase;
    window = nullptr;
    lo = kNoWindow;
    span = 0;
    constexpr int64_t kCell = sizeof(TOperandCell);
    if (store->Direct && store->Size + 1 >= kCell) {
      // Held in memory: one window over all of it.
      window = store->Direct;
      lo = 0;
      span = static_cast<uint64_t>(store->Size + 1 - kCell);
    }
    pc = p->PC;
    return true;
  }
  int32_t Counter() const { return pc; }
  // The cell at the counter, or nullptr when it is not wholly in one window (Step then reads
  // it, or reports it outside the code).
  const uint8_t* Next() {
    const int64_t at = base + pc;
    if (static_cast<uint64_t>(at - lo) > span && !Refill(at)) return nullptr;
    pc += kCellBytes;
    p->PC = pc;
    return window + (at - lo);
  }
  // The window holding the cell at `at`. Nothing else reads the store between two handlers,
  // so a window stays valid until the next Load.
  bool Refill(int64_t at) {
    constexpr int64_t kCell = sizeof(TOperandCell);
    int64_t first = 0, end = 0;
    window = at >= 0 ? store->Window(at, first, end) : nullptr;
    if (!window || at + kCell > end) {
      window = nullptr;
      lo = kNoWindow;
      span = 0;
      return false;
    }
    lo = first;
    span = static_cast<uint64_t>(end - kCell - first);
    return true;
  }
  // A JUMP the usual handler would make to `target`; false when it would do otherwise.
  bool Jump(TOpcodeHandler h, int32_t target) {
    if (h != &QelOpJump || !QelPlainJump(pc / kCellBytes, target)) return false;
    p->SetInstructionIndex(target);
    pc = p->PC;
    return true;
  }
};

// The code of a buffer run (QelRunCamBuffer).
struct TBufferSource {
  int32_t pc = 0;

  bool Load() {
    if (!gInBuffer) return false;
    pc = gBufferPc;
    return true;
  }
  int32_t Counter() const { return pc; }
  const uint8_t* Next() {
    if (pc < 0 || pc >= gBufferCount) return nullptr;
    const TOperandCell* c = &gBuffer[pc];
    gBufferPc = ++pc;
    return reinterpret_cast<const uint8_t*>(c);
  }
  bool Jump(TOpcodeHandler h, int32_t target) {
    if (h != &QelOpBufferJump) return false;
    gBufferPc = pc = target;
    return true;
  }
};

// An operand the loop pushes itself, read from the store as its LoadTyped, QelGetNumber and
// QelGetV read it: number and V variables, REAL and INTEGER variables and array elements.
// False leaves the operand to QelPushOperand.
[[gnu::always_inline]] inline bool PushStoreOperand(const TOperandCell& in, int& top) {
  TOperandBus& bus = OperandBus;
  const int code = in.Tag;
  const bool room = top < BusCells - 1;
  if ((code >= tag::GlobalNumberFirst && code <= tag::GlobalNumberLast) ||
      (code >= tag::FrameNumberFirst && code < tag::VVariableFromBus)) {
    if (!room) return false;
    bus.BusTop = ++top;
    SetNumberCell(bus.Cells[top], static_cast<int16_t>(code), QelNumberAt(code));
    return true;
  }
  if (code > tag::VVariableFromBus) {
    if (!room) return false;
    bus.BusTop = ++top;
    SetNumberCell(bus.Cells[top], static_cast<int16_t>(code), QelVAt(code - tag::VVariableFromBus));
    return true;
  }
  if (code == tag::TypedVariable) {
    // A declared number.
    const int32_t type = in.Word(0);
    if (!room || (type != elem::Double && type != elem::Int32)) return false;
    uint8_t* place = QelDataBlockNumber(in.Offset(), QelLoadSize(type));
    if (!place) return false;
    bus.BusTop = ++top;
    bus.Cells[top].Tag = tag::TypedVariable;
    QelLoadValue(top, place, type);
    return true;
  }
  if (code == tag::ArrayElement && top >= 1 && !BusCellIsString(top)) {
    // An element of a number array takes the place of its index.
    int32_t type = 0;
    uint8_t* place = QelNumberElementPlace(in.Word(0), in.Offset(), bus.Cells[top].Number(), type);
    if (!place) return false;
    bus.Cells[top].Tag = tag::TypedVariable;
    QelLoadValue(top, place, type);
    return true;
  }
  return false;
}

// What became of an instruction the loop offered to do in place.
enum class TInPlace {
  Done,     // done, the locals still hold
  Handler,  // its handler must run
  Ran,      // a handler ran: the locals are to be read again
};

// The instruction `code` (its handler `h`) done in place through its handler's own common
// case; `top` follows the bus.
template <class Source>
inline TInPlace RunInPlace(Source& src, int code, TOpcodeHandler h, const TOperandCell& in, int& top) {
  auto done = [](bool inPlace) { return inPlace ? TInPlace::Done : TInPlace::Handler; };
  switch (code) {
    case op::Number:
      if (h != &QelOpPushUnchanged) return TInPlace::Handler;
      top = QelPushCell(in);
      return TInPlace::Done;
    case op::Add: return done(h == &QelOpBinary<op::Add> && QelBinaryOnNumbers<op::Add>(top));
    case op::Subtract: return done(h == &QelOpBinary<op::Subtract> && QelBinaryOnNumbers<op::Subtract>(top));
    case op::Multiply: return done(h == &QelOpBinary<op::Multiply> && QelBinaryOnNumbers<op::Multiply>(top));
    case op::Divide: return done(h == &QelOpBinary<op::Divide> && QelBinaryOnNumbers<op::Divide>(top));
    case op::Less: return done(h == &QelOpCompare<op::Less> && QelCompareOnNumbers<op::Less>(top));
    case op::Greater: return done(h == &QelOpCompare<op::Greater> && QelCompareOnNumbers<op::Greater>(top));
    case op::NotEqual: return done(h == &QelOpCompare<op::NotEqual> && QelCompareOnNumbers<op::NotEqual>(top));
    case op::GreaterEqual:
      return done(h == &QelOpCompare<op::GreaterEqual> && QelCompareOnNumbers<op::GreaterEqual>(top));
    case op::LessEqual:
      return done(h == &QelOpCompare<op::LessEqual> && QelCompareOnNumbers<op::LessEqual>(top));
    case op::Equal: return done(h == &QelOpCompare<op::Equal> && QelCompareOnNumbers<op::Equal>(top));
    case op::Assign:
      if (h != &QelOpAssign || !QelAssignNumber(in, top)) return TInPlace::Handler;
      QelClearBusInline();
      top = 0;
      return TInPlace::Done;
    case op::Jump: return done(src.Jump(h, AddressOf(in)));
    case op::If: {
      if (h != &QelOpIf) return TInPlace::Handler;
      const bool jump = QelConditionFalse(QelTakeCondition());
      top = OperandBus.BusTop;
      if (!jump || src.Jump(OpcodeEntry(op::Jump), AddressOf(in))) return TInPlace::Done;
      // The jump goes through whatever handler JUMP holds.
      OpcodeEntry(op::Jump)();
      return TInPlace::Ran;
    }
    default: return TInPlace::Handler;
  }
}

enum class TFast { Ended, Leave };

// What became of one instruction the loop ran from its stored cell.
enum class TOne {
  Next,    // done, the locals still hold
  Reload,  // a handler ran: the locals are to be read again
  Ended,   // EndOfWork
  Leave,   // Step is to run it
};

// Runs the next instruction from its stored cell; `top` follows the bus.
template <class Source>
inline TOne RunOne(Source& src, int& top, bool store) {
  TOperandBus& bus = OperandBus;
  if (top == 0) StatementPc = src.Counter();
  const uint8_t* ip = src.Next();
  if (!ip) return TOne::Leave;
  // The handlers read CurrentInstruction; the loop reads its own copy, one load less on
  // the way to the dispatch.
  TOperandCell in;
  CopyCell(in, ip);
  CopyCell(bus.CurrentInstruction, &in);
  const int code = in.Tag;
  if (code > OpcodeLast || code < OpcodeLowest) {
    if (store && PushStoreOperand(in, top)) return TOne::Next;
    QelPushOperand();
    return TOne::Reload;  // as in Step: a push is not followed by the end-of-work check
  }
  const TOpcodeHandler h = OpcodeEntry(code);
  const TInPlace r = RunInPlace(src, code, h, in, top);
  if (r == TInPlace::Handler) {
    if (gInBuffer && IsCall(code)) RunCallFromBuffer(code, false);
    else h();
  }
  if (EndOfWork) return TOne::Ended;
  return r == TInPlace::Done ? TOne::Next : TOne::Reload;
}

// Runs until EndOfWork (Ended) or until an instruction needs Step (Leave).
template <class Source>
TFast RunFast() {
  Source src;
  if (!src.Load()) return TFast::Leave;
  int top = OperandBus.BusTop;
  bool store = QelBusReadsStore();
  for (;;) {
    switch (RunOne(src, top, store)) {
      case TOne::Next: break;
      case TOne::Reload:
        // After any handler the locals are read again: it may switch the code, the frame or
        // the variable store.
        if (!src.Load()) return TFast::Leave;
        top = OperandBus.BusTop;
        store = QelBusReadsStore();
        break;
      case TOne::Ended: return TFast::Ended;
      case TOne::Leave: return TFast::Leave;
    }
  }
}

// --- the decoded form -----------------------------------------------------------------------
//
// Program code held in memory runs from its decoded form (execution_form.h) while the opcode
// table holds the usual handlers of what the form does in place and the bus reads the
// variable store; every entry the form cannot do runs from its stored cell as above.

// Whether the table holds the handlers whose common cases the decoded form runs.
bool DecodedHandlersHold() {
  return OpcodeEntry(op::Number) == &QelOpPushUnchanged && OpcodeEntry(op::Add) == &QelOpBinary<op::Add> &&
         OpcodeEntry(op::Subtract) == &QelOpBinary<op::Subtract> &&
         OpcodeEntry(op::Multiply) == &QelOpBinary<op::Multiply> &&
         OpcodeEntry(op::Divide) == &QelOpBinary<op::Divide> && OpcodeEntry(op::Less) == &QelOpCompare<op::Less> &&
         OpcodeEntry(op::Greater) == &QelOpCompare<op::Greater> &&
         OpcodeEntry(op::NotEqual) == &QelOpCompare<op::NotEqual> &&
         OpcodeEntry(op::GreaterEqual) == &QelOpCompare<op::GreaterEqual> &&
         OpcodeEntry(op::LessEqual) == &QelOpCompare<op::LessEqual> &&
         OpcodeEntry(op::Equal) == &QelOpCompare<op::Equal> && OpcodeEntry(op::Assign) == &QelOpAssign &&
         OpcodeEntry(op::If) == &QelOpIf && OpcodeEntry(op::Jump) == &QelOpJump;
}

// Whether the decoded form may run (the table changes only through handlers).
bool DecodedFormUsable() {
  static uint32_t seen = 0;
  static bool hold = false;
  if (seen != OpcodeTableVersion) {
    hold = DecodedHandlersHold();
    seen = OpcodeTableVersion;
  }
  return hold;
}

// Runs program code until EndOfWork (Ended) or until an instruction needs Step (Leave).
TFast RunDecoded() {
  TProgramSource src;
  TOperandBus& bus = OperandBus;
  int top = 0;
  bool store = false;
  TXBlock* form = nullptr;
  TXCode code;
  // The form of the code that ran last: most handlers leave the code as it was.
  const TKVXAbstract* lastStore = nullptr;
  uint64_t lastSerial = 0;
  int64_t lastBase = -1;
  TXBlock* lastForm = nullptr;
  auto reload = [&] {
    if (!src.Load()) return false;
    top = bus.BusTop;
    store = QelBusReadsStore();
    form = nullptr;
    if (!store || !DecodedFormUsable()) return true;
    if (src.window) {
      if (src.store == lastStore && src.store->Serial == lastSerial && src.base == lastBase) {
        form = lastForm;
      } else {
        form = QelExecutionForm(*src.store, src.base);
        lastStore = src.store;
        lastSerial = src.store->Serial;
        lastBase = src.base;
        lastForm = form;
      }
      if (form) code = TXCode{src.p, src.store, src.store->Serial, src.base, src.store->Direct + src.base,
                              OpcodeTableVersion};
    } else if (!src.store->Direct && src.pc >= 0 && src.pc % kCellBytes == 0) {
      // Code read in pages: the form of the page the counter is in (which loads it).
      code = TXCode{src.p, nullptr, 0, 0, nullptr, OpcodeTableVersion};
      form = QelExecutionForm(*src.store, src.base, src.pc / kCellBytes, code);
    }
    return true;
  };
  if (!reload()) return TFast::Leave;
  for (;;) {
    // A page's form holds while its page stays loaded: the cells run from the store may have
    // let it go.
    if (form && code.Window && !code.Holds(src.store, src.base) && !reload()) return TFast::Leave;
    if (form && src.pc % kCellBytes == 0) {
      int32_t idx = src.pc / kCellBytes;
      const uint8_t* const cells = code.Cells;
      const TXExit exit = QelRunEntries(form, code, idx, top);
      if (exit == TXExit::Ended) return TFast::Ended;
      if (exit == TXExit::Changed) {
        if (!reload()) return TFast::Leave;
        continue;
      }
      src.p->PC = src.pc = idx * kCellBytes;
      // The entries went on in other code, or read pages of the store the source's window may
      // have lain in: the source follows.
      if ((code.Cells != cells || code.Window) && !reload()) return TFast::Leave;
    }
    switch (RunOne(src, top, store)) {
      case TOne::Next: break;
      case TOne::Reload:
        if (!reload()) return TFast::Leave;
        break;
      case TOne::Ended: return TFast::Ended;
      case TOne::Leave: return TFast::Leave;
    }
  }
}

// Runs until EndOfWork; `stepped` calls the debugger between statements. Exceptions of one
// instruction are reported and the loop goes on.
void RunLoop(bool stepped) {
  for (;;) {
    const bool ended = Guarded([stepped] {
      for (;;) {
        if (!stepped) {
          if ((gInBuffer ? RunFast<TBufferSource>() : RunDecoded()) == TFast::Ended)
            return;
        }
        const TStep s = Step();
        if (s == TStep::Ended) return;
        if (!stepped || s == TStep::Pushed || !StepCallback) continue;
        const std::string sub = QelCurrentSubName();
        if (BreakRequested) {
          StepCallback(QelProgramCounter(), Variables.CallDepth, Variables.FrameCount,
                       sub.c_str());
          BreakRequested = 0;
          if (EndOfWork) return;
        } else if (OperandBus.BusTop == 0) {
          StepCallback(QelProgramCounter(), Variables.CallDepth, Variables.FrameCount,
                       sub.c_str());
          if (EndOfWork) return;
        }
      }
    });
    if (ended || EndOfWork) return;
  }
}

// The buffer run of QelRunBuffer: a fixed number of instructions, stopping on an error.
void RunCounted(int32_t count) {
  for (;;) {
    const bool ended = Guarded([count] {
      while (gBufferPc < count && ErrorByte == 0) {
        if (!FetchInline()) return;
        const int code = OperandBus.CurrentInstruction.Tag;
        if (code > OpcodeLast || code < OpcodeLowest) QelPushOperand();
        else if (IsCall(code)) RunCallFromBuffer(code, true);
        else OpcodeEntry(code)();
      }
    });
    if (ended || ErrorByte != 0 || gBufferPc >= count) return;
  }
}

// A CALL or PROC met in a buffer runs its subroutine from the program's code, and the buffer
// goes on after the call. The new frame keeps the paused program's place, so the program goes
// on where it was; frames that an error or the end of the work leaves open are closed here.
void RunCallFromBuffer(int code, bool stopOnError) {
  const TOperandCell* buffer = gBuffer;
  const int32_t count = gBufferCount, resume = gBufferPc;
  const int32_t frames = Variables.FrameCount;
  const int32_t pc = ProgramPc();
  const auto inCall = [frames] { return VariablesCreated && Variables.FrameCount > frames; };
  const auto stopped = [stopOnError] { return EndOfWork || (stopOnError && ErrorByte != 0); };
  UseProgramCode();
  Guarded([code] { OpcodeEntry(code)(); });
  while (inCall() && !stopped()) {
    Guarded([&] {
      while (inCall() && !stopped())
        if (Step() == TStep::Ended) return;
    });
  }
  while (inCall()) {
    const int32_t before = Variables.FrameCount;
    if (Variables.Current->Kind == 1) QelLeaveProcFrame();
    else QelLeaveSubFrame();
    if (Variables.FrameCount >= before) break;
  }
  if (Program) Program->PC = pc;
  UseBufferCode(buffer, count);
  gBufferPc = resume;
}

// Everything the previous run left behind.
void ReleaseRun() {
  for (TSearchPath& p : SearchPaths) {
    HeapStrFree(p.Name);
    for (PHeapStr& f : p.Folders) HeapStrFree(f);
  }
  SearchPaths.clear();
}

// Scratch files of earlier runs of this process ("ERR.DAT" among them) go; user files stay.
// A process that has made no scratch folder yet has none to clean. The folders that killed
// processes of this user left go at the first run of the process.
void CleanScratchFolder() {
  static const bool leftoversGone = (platform::RemoveLeftoverScratchFolders(), true);
  (void)leftoversGone;
  const std::filesystem::path* dir = platform::ScratchFolderIfMade();
  if (!dir) return;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(*dir, ec))
    if (e.path().filename() == "ERR.DAT") std::filesystem::remove(e.path(), ec);
}

void ClearRunIo() { IoErrorPending = false; }
bool NoPump() { return NoProcessMessages != 0; }
int CurrentWorkMode() { return WorkMode; }
void EndWork() { EndOfWork = 1; }
void PumpMessages() { Console().ProcessMessages(); }

}  // namespace

int32_t QelProgramCounter() { return gInBuffer ? gBufferPc : ProgramPc(); }

void QelSetMessageFile(std::string_view path) { gMessageFile = std::string(path); }

void QelSetRunServices(const TRunServices& services) { gRunServices = services; }

void QelInstallServices() {
  TModuleServices s;
  s.ReportError = QelReportError;
  s.ClearIoState = ClearRunIo;
  s.NoProcessMessages = NoPump;
  s.ProcessMessages = PumpMessages;
  s.WorkMode = CurrentWorkMode;
  s.SetEndOfWork = EndWork;
  s.TakeEventPending = gRunServices.TakeEventPending;
  s.ServeEvents = gRunServices.ServeEvents;
  SetModuleServices(s);
  QelSetStatementEndFlags(&ConsolePumpIdle, gRunServices.EventFlag);
  InstallCoreErrorReporter();
}

bool QelStartInterpreter(std::string_view programFileName, const void* image, int64_t imageSize) {
  OperandBus.BusTop = 0;
  QelInstallServices();
  MessageTable = std::make_unique<TKvErrors>();
  try {
    const std::string file =
        gMessageFile.empty() ? platform::ModuleFolder() + "/QEL.ERR" : gMessageFile;
    MessageTable->Open(file);
  } catch (...) {
    MessageTable->Close();  // a damaged file: reports go out without texts
  }
  SetErrorMessageTable(MessageTable.get());
  Program.reset();
  ProgramFileName = std::string(programFileName);
  try {
    if (image) {
      Program = TKVX::CreateFromImage(programFileName, imageSize, image);
      if (RequestedWidth == -777 && RequestedHeight == -777) {
        RequestedWidth = Program->ScreenWidth;
        RequestedHeight = Program->ScreenHeight;
      } else if (RequestedWidth == 0 || RequestedHeight == 0) {
        RequestedWidth = 800;
        RequestedHeight = 600;
      }
      DisplayWidth = static_cast<int16_t>(RequestedWidth);
      DisplayHeight = static_cast<int16_t>(RequestedHeight);
    } else {
      Program = std::make_unique<TKVX>();
    }
  } catch (...) {
    Program.reset();
    return false;
  }
  Console().ApIInit();
  GraphOutputMode = 2;
  ScreenMode = 2;
  TraceOn = 0;
  MessagesOn = 1;
  QelClearModulesRunning();
  try {
    CleanScratchFolder();
  } catch (...) {
  }
  QelInitVariables();
  QelFillOpcodeTable();
  if (gRunServices.Start) gRunServices.Start();
  UseProgramCode();
  ReleaseRun();
  return true;
}

bool QelLoadProgramFile() {
  if (!Program) return false;
  ProgramFolder = fname::ExtractFilePath(ProgramFileName);
  if (!ProgramFolder.empty()) {
    std::error_code ec;
    std::filesystem::current_path(platform::NativePath(ProgramFolder), ec);
  } else {
    ProgramFolder = platform::IncludeTrailingSlash(platform::CurrentFolderText());
  }
  ProgramFileName = fname::ExtractFileName(ProgramFileName);
  std::string name = ProgramFileName;
  try {
    if (!fname::ExtractFileExt(name).empty()) {
      Program->Load(name);
      ProgramFileName = fname::ChangeFileExt(name, "");
    } else if (platform::FileExists(name + ".KVX") || Program->FindFile(name + ".KVX") >= 0) {
      Program->Load(name + ".KVX");
    } else {
      Program->Load(name + ".KVL");
    }
  } catch (...) {
    return false;
  }
  OperandBus.BusTop = 0;
  OperandBus.ExtraCells = 0;
  ErrorByte = 0;
  EndOfWork = 0;
  platform::SetInputRanOut(false);
  OperandBus.SetArgBase(0);
  if (gRunServices.ProgramLoaded) gRunServices.ProgramLoaded();
  if (!Program->Files.empty() && Program->Current >= 0 &&
      static_cast<size_t>(Program->Current) < Program->Files.size()) {
    const std::string& module = Program->Files[static_cast<size_t>(Program->Current)].ModuleName;
    if (!module.empty() && Variables.Root) Variables.Root->Name = module;
  }
  return true;
}

void QelMainLoop() {
  if (WorkMode == 1) {
    QelMainLoopStepped();
    return;
  }
  UseProgramCode();
  RunLoop(false);
  if (gRunServices.MainLoopEnded) gRunServices.MainLoopEnded();
}

void QelMainLoopStepped() {
  UseProgramCode();
  RunLoop(true);
  if (gRunServices.MainLoopEnded) gRunServices.MainLoopEnded();
}

void QelRunBuffer(const TOperandCell* buffer, int32_t count) {
  UseBufferCode(buffer, count);
  RunCounted(gBufferCount);
  UseProgramCode();
}

void QelRunCamBuffer(const TOperandCell* buffer, int32_t count) {
  UseBufferCode(buffer, count);
  RunLoop(false);
  UseProgramCode();
}

void QelStopInterpreter() {
  ReleaseRun();
  // Strings a broken statement left on the bus go with the run.
  try {
    QelClearBus();
  } catch (...) {
    OperandBus.BusTop = 0;
  }
  SetErrorMessageTable(nullptr);
  MessageTable.reset();
  if (gRunServices.StopBegin) gRunServices.StopBegin();
  try {
    QelFreeVariables();
  } catch (...) {
  }
  try {
    QelStopAllModules();
  } catch (...) {
    IoErrorPending = false;
    ErrorByte = 0;
  }
  EndOfWork = 1;
  if (gRunServices.StopEnd) gRunServices.StopEnd();
  try {
    Program.reset();
  } catch (...) {
  }
  IoErrorPending = false;
  try {
    Console().ApIClose();
  } catch (...) {
  }
}

}  // namespace kv
