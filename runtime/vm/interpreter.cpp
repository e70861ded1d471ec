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
#include "platform/scratch_folder.h"
#include "runtime/image/ide_library.h"
#include "runtime/image/kvx.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/kv_errors.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/opcodes_inline.h"
#include "runtime/vm/operand_bus.h"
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
TRunServices gServices;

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
}

void UseBufferCode(const TOperandCell* buffer, int32_t count) {
  gBuffer = buffer;
  gBufferCount = buffer ? count : 0;
  gBufferPc = 0;
  Code = TCodeAccess{BufferFetch, BufferIndex, BufferSetIndex, BufferReadAt};
  OpcodeEntry(op::Jump) = QelOpBufferJump;
  gInBuffer = true;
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
// commonest instructions done in place. An inline form only ever does the error-free path of
// its handler; whenever an operand would take the handler elsewhere (a string, a missing
// operand, a fault to report, a full bus) the handler itself runs. After any handler the
// locals are read again, since it may switch the code, the frame or the variable store.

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
    if (h != &QelOpJump || pc / kCellBytes == 1 || target < 0) return false;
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

// The operand value of a cell that holds no string (a string would be freed and read as 0).
inline bool PlainNumber(int i, double& v) {
  if (BusCellIsString(i)) return false;
  v = OperandBus.Cells[i].Number();
  return true;
}

// The two top cells as numbers (a below b), when both hold plain numbers.
inline bool TwoPlainNumbers(int top, double& a, double& b) {
  return top >= 2 && PlainNumber(top, b) && PlainNumber(top - 1, a);
}

template <int Op>
inline bool ArithmeticInline(int& top) {
  double a, b;
  if (!TwoPlainNumbers(top, a, b)) return false;
  double r;
  if constexpr (Op == op::Add) r = a + b;
  else if constexpr (Op == op::Subtract) r = a - b;
  else if constexpr (Op == op::Multiply) r = a * b;
  else {
    if (std::fabs(b) <= FloatEps) return false;
    r = a / b;
  }
  if (!std::isfinite(r)) return false;
  OperandBus.BusTop = --top;
  QelSetNumberCell(top, r);
  return true;
}

template <int Op>
inline bool CompareInline(int& top) {
  double a, b;
  if (!TwoPlainNumbers(top, a, b)) return false;
  bool result;
  if constexpr (Op == op::Less) result = a < b;
  else if constexpr (Op == op::Greater) result = a > b;
  else if constexpr (Op == op::NotEqual) result = !(a == b);
  else if constexpr (Op == op::GreaterEqual) result = a >= b;
  else if constexpr (Op == op::LessEqual) result = a <= b;
  else result = a == b;
  OperandBus.BusTop = --top;
  OperandBus.Cells[top].SetNumber(result ? 1 : 0);
  return true;
}

// The element of a REAL or INTEGER array that a 1599 instruction reads with the index in cell
// `top`, found as the store's LoadTyped finds it; nullptr for anything else, which LoadTyped
// then serves (its errors included).
inline uint8_t* NumberElementPlace(const TOperandCell& in, int top, int32_t& type) {
  const TNextSub& f = *Variables.Current;
  const int d = in.Word(0);
  if (d < 0 || static_cast<size_t>(d) >= f.Descriptors.size()) return nullptr;
  const TVarDescriptor& desc = f.Descriptors[static_cast<size_t>(d)];
  type = desc.ElementType;
  if (type != elem::Double && type != elem::Int32) return nullptr;
  const double x = std::round(OperandBus.Cells[top].Number());
  if (!(x >= 1 && x <= 2147483647.0)) return nullptr;
  const int32_t element = static_cast<int32_t>(x) - 1;  // the index counts from 1
  if (desc.Count == -1) {
    uint8_t* slot = QelDataBlockAddress(in.Offset(), sizeof(TDMA*));
    TDMA* array = nullptr;
    if (slot) std::memcpy(&array, slot, sizeof array);
    if (!array || element > array->Last) return nullptr;
    return static_cast<uint8_t*>(array->ItemPtr(element));
  }
  if (desc.ModuleIndex != 0 || element >= desc.Count) return nullptr;
  const int32_t size = type == elem::Double ? 8 : 4;
  const int64_t at = int64_t{in.Offset()} + int64_t{element} * size;
  if (at > INT32_MAX) return nullptr;
  return QelDataBlockAddress(static_cast<int32_t>(at), size);
}

// A REAL or INTEGER value at `place` into the cell, as the store's LoadTyped loads it.
inline void LoadNumberCell(int i, uint8_t* place, int32_t type) {
  TOperandCell& c = OperandBus.Cells[i];
  if (type == elem::Double) {
    std::memcpy(c.Payload, place, 8);
  } else {
    int32_t k;
    std::memcpy(&k, place, sizeof k);
    c.SetNumber(k);
  }
  c.Tag = tag::TypedVariable;
  OperandBus.BusAddress[i] = place;
  OperandBus.BusElementType[i] = type;
}

enum class TFast { Ended, Leave };

// Runs until EndOfWork (Ended) or until an instruction needs Step (Leave).
template <class Source>
TFast RunFast() {
  Source src;
  if (!src.Load()) return TFast::Leave;
  TOperandBus& bus = OperandBus;
  int top = bus.BusTop;
  bool store = QelBusReadsStore();
  for (;;) {
    if (top == 0) StatementPc = src.Counter();
    const uint8_t* ip = src.Next();
    if (!ip) return TFast::Leave;
    // The handlers read CurrentInstruction; the loop reads its own copy, one load less on
    // the way to the dispatch.
    TOperandCell in;
    CopyCell(in, ip);
    CopyCell(bus.CurrentInstruction, &in);
    const int code = in.Tag;
    bool done = false;
    if (code > OpcodeLast || code < OpcodeLowest) {
      const bool number = (code >= tag::GlobalNumberFirst && code <= tag::GlobalNumberLast) ||
                          (code >= tag::FrameNumberFirst && code < tag::VVariableFromBus);
      uint8_t* place = nullptr;
      int32_t type = 0;
      if (store && (number || code > tag::VVariableFromBus) && top < BusCells - 1) {
        bus.BusTop = ++top;
        SetNumberCell(bus.Cells[top], static_cast<int16_t>(code),
                      number ? QelNumberAt(code) : QelVAt(code - tag::VVariableFromBus));
      } else if (code == tag::TypedVariable && store && top < BusCells - 1 &&
                 (in.Word(0) == elem::Double || in.Word(0) == elem::Int32) &&
                 (place = QelDataBlockAddress(in.Offset(), in.Word(0) == elem::Double ? 8 : 4))) {
        // A declared number.
        bus.BusTop = ++top;
        LoadNumberCell(top, place, in.Word(0));
      } else if (code == tag::ArrayElement && store && top >= 1 && !BusCellIsString(top) &&
                 (place = NumberElementPlace(in, top, type))) {
        // An element of a number array takes the place of its index.
        LoadNumberCell(top, place, type);
      } else {
        QelPushOperand();
        if (!src.Load()) return TFast::Leave;
        top = bus.BusTop;
        store = QelBusReadsStore();
      }
      continue;  // as in Step: a push is not followed by the end-of-work check
    }
    const TOpcodeHandler h = OpcodeEntry(code);
    switch (code) {
      case op::Number:
        if (h == &QelOpPushUnchanged && top < BusCells - 1) {
          bus.BusTop = ++top;
          CopyCell(bus.Cells[top], ip);
          bus.BusElementType[top] = 0;
          done = true;
        }
        break;
      case op::Add: done = h == &QelOpBinary<op::Add> && ArithmeticInline<op::Add>(top); break;
      case op::Subtract: done = h == &QelOpBinary<op::Subtract> && ArithmeticInline<op::Subtract>(top); break;
      case op::Multiply: done = h == &QelOpBinary<op::Multiply> && ArithmeticInline<op::Multiply>(top); break;
      case op::Divide: done = h == &QelOpBinary<op::Divide> && ArithmeticInline<op::Divide>(top); break;
      case op::Less: done = h == &QelOpCompare<op::Less> && CompareInline<op::Less>(top); break;
      case op::Greater: done = h == &QelOpCompare<op::Greater> && CompareInline<op::Greater>(top); break;
      case op::NotEqual: done = h == &QelOpCompare<op::NotEqual> && CompareInline<op::NotEqual>(top); break;
      case op::GreaterEqual: done = h == &QelOpCompare<op::GreaterEqual> && CompareInline<op::GreaterEqual>(top); break;
      case op::LessEqual: done = h == &QelOpCompare<op::LessEqual> && CompareInline<op::LessEqual>(top); break;
      case op::Equal: done = h == &QelOpCompare<op::Equal> && CompareInline<op::Equal>(top); break;
      case op::Assign:
        if (h == &QelOpAssign && top >= 1 && !BusCellIsString(top) && VariablesCreated) {
          const int target = in.Word(0);
          const double x = bus.Cells[top].Number();
          if ((target >= tag::LastErrorNumber && target <= tag::GlobalNumberLast) ||
              (target >= tag::FrameNumberFirst && target <= tag::FrameNumberLast)) {
            QelNumberPut(target, x);
            done = true;
          } else if (target > tag::VVariableFromBus) {
            QelVPut(target - tag::VVariableFromBus, x);
            done = true;
          } else if (target == tag::IntegerByRef) {
            if (uint8_t* a = QelDataBlockAddress(in.Offset(), 4)) {
              const int32_t k = QelRoundInt(x);
              std::memcpy(a, &k, sizeof k);
              done = true;
            }
          } else if (target == tag::TypedVariable) {
            // The payload as it is, as QelOpAssign stores it.
            if (uint8_t* a = QelDataBlockAddress(in.Offset(), 8)) {
              std::memcpy(a, bus.Cells[top].Payload, 8);
              bus.Cells[top].SetPointer(nullptr);
              done = true;
            }
          }
          if (done) {
            QelClearBusInline();
            top = 0;
          }
        }
        break;
      case op::Jump:
        done = src.Jump(h, AddressOf(in));
        break;
      case op::If:
        if (h == &QelOpIf) {
          double v = 0;
          if (top > 1 || (top == 1 && !PlainNumber(top, v))) break;
          if (top >= 1) bus.BusTop = --top;
          done = v >= 0.1 || src.Jump(OpcodeEntry(op::Jump), AddressOf(in));
          if (!done) {
            // The condition is taken: the jump goes through whatever handler 21 holds.
            OpcodeEntry(op::Jump)();
            if (EndOfWork) return TFast::Ended;
            if (!src.Load()) return TFast::Leave;
            top = bus.BusTop;
            store = QelBusReadsStore();
            continue;
          }
        }
        break;
      default:
        break;
    }
    if (!done) {
      if (gInBuffer && IsCall(code)) RunCallFromBuffer(code, false);
      else h();
      if (EndOfWork) return TFast::Ended;
      if (!src.Load()) return TFast::Leave;
      top = bus.BusTop;
      store = QelBusReadsStore();
      continue;
    }
    if (EndOfWork) return TFast::Ended;
  }
}

// Runs until EndOfWork; `stepped` calls the debugger between statements. Exceptions of one
// instruction are reported and the loop goes on.
void RunLoop(bool stepped) {
  for (;;) {
    const bool ended = Guarded([stepped] {
      for (;;) {
        if (!stepped) {
          if ((gInBuffer ? RunFast<TBufferSource>() : RunFast<TProgramSource>()) == TFast::Ended)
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
void CleanScratchFolder() {
  std::error_code ec;
  const std::filesystem::path dir = platform::ScratchFolder();
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename() == "ERR.DAT") std::filesystem::remove(e.path(), ec);
}

void ClearIo() { IoErrorPending = false; }
bool NoPump() { return NoProcessMessages != 0; }
int CurrentWorkMode() { return WorkMode; }
void EndWork() { EndOfWork = 1; }
void PumpMessages() { Console().ProcessMessages(); }

}  // namespace

int32_t QelProgramCounter() { return gInBuffer ? gBufferPc : ProgramPc(); }

void QelSetMessageFile(std::string_view path) { gMessageFile = std::string(path); }

void QelSetRunServices(const TRunServices& services) { gServices = services; }

void QelInstallServices() {
  TModuleServices s;
  s.ReportError = QelReportError;
  s.ClearIoState = ClearIo;
  s.NoProcessMessages = NoPump;
  s.ProcessMessages = PumpMessages;
  s.WorkMode = CurrentWorkMode;
  s.SetEndOfWork = EndWork;
  s.TakeEventPending = gServices.TakeEventPending;
  s.ServeEvents = gServices.ServeEvents;
  SetModuleServices(s);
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
  if (gServices.Start) gServices.Start();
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
  OperandBus.SetArgBase(0);
  if (gServices.ProgramLoaded) gServices.ProgramLoaded();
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
}

void QelMainLoopStepped() {
  UseProgramCode();
  RunLoop(true);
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
  SetErrorMessageTable(nullptr);
  MessageTable.reset();
  if (gServices.StopBegin) gServices.StopBegin();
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
  if (gServices.StopEnd) gServices.StopEnd();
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
