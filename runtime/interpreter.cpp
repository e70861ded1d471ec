/*
 * Runs compiled code: it fetches 10-byte cells, pushes operands on the bus and calls an opcode
 * handler for the rest until EndOfWork is set. Fetching goes through the Code table, which points
 * either at the loaded program or at a buffer the caller passes in. QelStart builds the services
 * and the program object, QelLoadProgram reads the file and resets the run state, a loop then
 * executes it, and QelStop tears everything down. The state lies in globals shared by all of
 * these, so one program runs at a time.
 */
#include "runtime/interpreter.h"

#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/long_string.h"
#include "platform/export.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"
#include "runtime/action_manager.h"
#include "runtime/console.h"
#include "runtime/error_reports.h"
#include "runtime/external_statements.h"
#include "runtime/file_names.h"
#include "runtime/frames.h"
#include "runtime/ide_library.h"
#include "runtime/interpreter_state.h"
#include "runtime/kv_errors.h"
#include "runtime/kvx.h"
#include "runtime/module_table.h"
#include "runtime/opcodes.h"
#include "runtime/operand_bus.h"
#include "runtime/sets_module.h"
#include "runtime/variables.h"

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

constexpr int kErrBusOverflow = 191;
constexpr int kErrOutsideCode = 192;
constexpr int kErrInternal = 193;

// While this is empty, QelStart takes QEL.ERR from the module's folder.
std::string gMessageFile;

// --- code access: the program object --------------------------------------------------------

bool ProgramFetch() { return Program && Program->ReadInstruction(OperandBus.CurrentInstruction); }
// PC is a byte offset and an instruction takes 10 bytes, so PC 250 is instruction 25.
int32_t ProgramIndex() { return Program ? Program->PC / 10 : 0; }
void ProgramSetIndex(int32_t n) {
  if (Program) Program->SetInstructionIndex(n);
}
// Looks at another instruction without moving the run: PC is saved and put back whether or not the
// read succeeds.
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
// Counts instructions, not bytes as the program's PC does.
int32_t gBufferPc = 0;
bool gInBuffer = false;

// Outside the buffer the counter still moves on, and the current instruction becomes a zero cell
// rather than keeping the one before.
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

// The code table, the handler of opcode 21 and gInBuffer must change together: a jump has to move
// the counter of the source that instructions are being fetched from.
void UseProgramCode() {
  Code = TCodeAccess{ProgramFetch, ProgramIndex, ProgramSetIndex, ProgramReadAt};
  OpcodeEntry(21) = QelOpJump;
  gInBuffer = false;
}

void UseBufferCode(const TOperandCell* buffer, int32_t count) {
  gBuffer = buffer;
  gBufferCount = buffer ? count : 0;
  gBufferPc = 0;
  Code = TCodeAccess{BufferFetch, BufferIndex, BufferSetIndex, BufferReadAt};
  OpcodeEntry(21) = QelOpBufferJump;
  gInBuffer = true;
}

// The failure of one instruction: reported, the bus emptied, the run goes on (unless the
// report ends it).
void InstructionFailed(int number) {
  try {
    QelClearBus();
  } catch (...) {
    // Emptying the bus may itself throw; the top is then simply set to 0, so the report still goes
    // out and the next statement starts on an empty bus.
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
    // True means that the body came to its own end, including an early return; the loops below
    // take it as the sign to finish.
    return true;
  } catch (const BusOverflow&) {
    InstructionFailed(kErrBusOverflow);
  } catch (const std::bad_alloc&) {
    InstructionFailed(125);
  } catch (...) {
    InstructionFailed(kErrInternal);
  }
  return false;
}

constexpr int kOpCall = 32;
constexpr int kOpProc = 38;

inline bool IsCall(int code) { return code == kOpCall || code == kOpProc; }

void RunCallFromBuffer(int code, bool stopOnError);

// One fetch-execute step; false when the loop ends.
enum class TStep { Pushed, Handled, Ended };

inline TStep Step() {
  TOperandBus& bus = OperandBus;
  // An empty bus marks the start of a statement. StatementPc therefore stays at the statement's
  // first instruction while its operands are pushed.
  if (bus.BusTop == 0) StatementPc = QelProgramCounter();
  if (!Code.Fetch()) {
    InstructionFailed(kErrOutsideCode);
    // Running off the code cannot be passed over like other failures, since the next fetch would
    // fail as well; the work ends here.
    EndOfWork = 1;
    return TStep::Ended;
  }
  const int code = bus.CurrentInstruction.Tag;
  // A tag outside the opcode range is not an instruction to carry out but an operand, and goes on
  // the bus as it is.
  if (code > OpcodeLast || code < OpcodeLowest) {
    QelPushOperand();
    return TStep::Pushed;
  }
  // The subroutine lies in the program's code, so the handler cannot run while instructions are
  // fetched from the buffer.
  if (gInBuffer && IsCall(code)) RunCallFromBuffer(code, false);
  else OpcodeEntry(code)();
  return EndOfWork ? TStep::Ended : TStep::Handled;
}

// Runs until EndOfWork; `stepped` calls the debugger between statements. Exceptions of one
// instruction are reported and the loop goes on.
void RunLoop(bool stepped) {
  // The guard is entered once and again only after a failure, not for each instruction. An
  // exception leaves the inner loop, is reported, and the outer loop starts it again at the next
  // instruction.
  for (;;) {
    const bool ended = Guarded([stepped] {
      for (;;) {
        const TStep s = Step();
        if (s == TStep::Ended) return;
        if (!stepped || s == TStep::Pushed || !StepCallback) continue;
        const std::string sub = QelCurrentSubName();
        // A requested break is served after any handled instruction, even in the middle of a
        // statement; without one the callback waits for an empty bus. The callback may end the
        // work, hence the test after each call.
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
      // Both conditions are tested before each instruction, so an ErrorByte already set on entry
      // means that nothing runs. A jump beyond the count also ends the run.
      while (gBufferPc < count && ErrorByte == 0) {
        TOperandBus& bus = OperandBus;
        if (!Code.Fetch()) return;
        const int code = bus.CurrentInstruction.Tag;
        if (code > OpcodeLast || code < OpcodeLowest) QelPushOperand();
        else if (IsCall(code)) RunCallFromBuffer(code, true);
        else OpcodeEntry(code)();
      }
    });
    // After a caught failure the run resumes only if the report left ErrorByte at 0.
    if (ended || ErrorByte != 0 || gBufferPc >= count) return;
  }
}

// A CALL or PROC met in a buffer runs its subroutine from the program's code, and the buffer
// goes on after the call. The new frame keeps the paused program's place, so the program goes
// on where it was; frames that an error or the end of the work leaves open are closed here.
void RunCallFromBuffer(int code, bool stopOnError) {
  // Kept in locals because the subroutine may run a buffer of its own, which overwrites these
  // globals.
  const TOperandCell* buffer = gBuffer;
  const int32_t count = gBufferCount, resume = gBufferPc;
  const int32_t frames = Variables.FrameCount;
  const int32_t pc = ProgramPc();
  // The frame count tells when the call is over: with 3 frames before it, the call opens a 4th and
  // has returned once the count is back to 3.
  const auto inCall = [frames] { return VariablesCreated && Variables.FrameCount > frames; };
  const auto stopped = [stopOnError] { return EndOfWork || (stopOnError && ErrorByte != 0); };
  UseProgramCode();
  // If the handler fails before it opens a frame, both loops below are passed over and the buffer
  // goes on after the call.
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
    // Leaving a frame that does not lower the count would repeat for ever, so the loop gives up.
    if (Variables.FrameCount >= before) break;
  }
  // A call cut short leaves PC somewhere inside the subroutine; the paused program needs its own
  // place back.
  if (Program) Program->PC = pc;
  UseBufferCode(buffer, count);
  // Must follow UseBufferCode, which sets the counter to 0.
  gBufferPc = resume;
}

// Everything the previous run left behind.
void ReleaseRun() {
  for (TSearchPath& p : SearchPaths) {
    // The names and folders are raw heap strings, so they are freed one by one before the list is
    // cleared.
    HeapStrFree(p.Name);
    for (PHeapStr& f : p.Folders) HeapStrFree(f);
  }
  SearchPaths.clear();
}

// Scratch files of earlier runs of this process ("ERR.DAT" among them) go; user files stay.
void CleanScratchFolder() {
  std::error_code ec;
  const std::filesystem::path dir = platform::ScratchFolder();
  // The error code covers opening the folder and removing files, but stepping to the next entry
  // can still throw; QelStart catches that.
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().filename() == "ERR.DAT") std::filesystem::remove(e.path(), ec);
}

void ClearIo() { IoErrorPending = false; }
bool NoPump() { return NoProcessMessages != 0; }
int CurrentWorkMode() { return WorkMode; }
void EndWork() { EndOfWork = 1; }
void PumpMessages() { Console().ProcessMessages(); }

}  // namespace

// The unit depends on the source: an instruction index in a buffer, a byte offset in the program.
int32_t QelProgramCounter() { return gInBuffer ? gBufferPc : ProgramPc(); }

void QelSetMessageFile(std::string_view path) { gMessageFile = std::string(path); }

void QelInstallServices() {
  TModuleServices s;
  s.ReportError = QelReportError;
  s.ClearIoState = ClearIo;
  s.NoProcessMessages = NoPump;
  s.ProcessMessages = PumpMessages;
  s.WorkMode = CurrentWorkMode;
  s.SetEndOfWork = EndWork;
  s.TakeEventPending = TakeEventPending;
  s.ServeEvents = ServeOneEvent;
  SetModuleServices(s);
  InstallCoreErrorReporter();
}

// False means that the program object could not be built; the console, the variables and the
// opcode table are then not set up. The message table is made first, so that reports have their
// texts from the beginning.
bool QelStart(std::string_view programFileName, const void* image, int64_t imageSize) {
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
      // The pair -777, -777 asks for the screen size stored in the image. Otherwise a 0 in either
      // one replaces both, so 640 by 0 becomes 800 by 600.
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
      // Without an image the object starts empty and QelLoadProgram has it load the file by name;
      // the display size is left as it was.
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
  QelRegisterSetsModule();
  try {
    CleanScratchFolder();
  } catch (...) {
  }
  QelInitVariables();
  QelFillOpcodeTable();
  QelStartEventStatements();
  QelInstallEventCalls();
  QelStartExternalStatements();
  // Comes after the opcode table is filled, so that entry 21 holds the program's jump whatever the
  // filling put there.
  UseProgramCode();
  ReleaseRun();
  return true;
}

bool QelLoadProgram() {
  if (!Program) return false;
  ProgramFolder = fname::ExtractFilePath(ProgramFileName);
  if (!ProgramFolder.empty()) {
    // The name is cut down to its file part below, so the program's folder has to become the
    // current one for a file on disk to be found. A failure to change folder is not reported here.
    std::error_code ec;
    std::filesystem::current_path(platform::NativePath(ProgramFolder), ec);
  } else {
    ProgramFolder = platform::IncludeTrailingSlash(platform::CurrentFolderText());
  }
  ProgramFileName = fname::ExtractFileName(ProgramFileName);
  std::string name = ProgramFileName;
  try {
    // "DEMO.KVX" is loaded as given and ProgramFileName becomes "DEMO". Plain "DEMO" tries
    // DEMO.KVX, on disk or among the program's own files, and otherwise DEMO.KVL.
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
  // The run state is reset only after a successful load, so an error or an ended run from before
  // does not stop the new program at once.
  OperandBus.BusTop = 0;
  OperandBus.ExtraCells = 0;
  ErrorByte = 0;
  EndOfWork = 0;
  OperandBus.SetArgBase(0);
  ActionManagerCreate();
  // Current may not point at a loaded file, so it is checked before the root frame takes that
  // file's module name.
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
  // Takes gBufferCount rather than count, because a null buffer counts as 0 instructions.
  RunCounted(gBufferCount);
  // The program's code is selected afterwards, whatever was selected before the call.
  UseProgramCode();
}

// Unlike QelRunBuffer this goes on until EndOfWork is set, past reported errors. Running off the
// end of the buffer is reported as an error and ends the work too.
void QelRunCamBuffer(const TOperandCell* buffer, int32_t count) {
  UseBufferCode(buffer, count);
  RunLoop(false);
  UseProgramCode();
}

void QelStop() {
  ReleaseRun();
  // The table is withdrawn from the error reporter before it is destroyed, so no report can reach
  // a freed one.
  SetErrorMessageTable(nullptr);
  MessageTable.reset();
  QelStopExternalStatements();
  // Each stage has its own guard, so a failure in one does not keep the later ones from releasing
  // what they hold.
  try {
    QelFreeVariables();
  } catch (...) {
  }
  try {
    QelStopAllModules();
  } catch (...) {
    // Errors met while modules stop are dropped, as the run is over.
    IoErrorPending = false;
    ErrorByte = 0;
  }
  EndOfWork = 1;
  ActionManagerFree();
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

// --- exports: no exception leaves them -------------------------------------------------------

KV_EXPORT int32_t QelStart(const char* programFileName, const void* image, int32_t imageSize) {
  try {
    return kv::QelStart(kv::LongStrView(programFileName), image, imageSize) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT int32_t QelLoadProgram() {
  try {
    return kv::QelLoadProgram() ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

KV_EXPORT void QelMainLoop() {
  try {
    kv::QelMainLoop();
  } catch (...) {
    // An exception that gets this far ends the work, since the loop it left will not resume.
    kv::EndOfWork = 1;
  }
}

KV_EXPORT void QelStop() {
  try {
    kv::QelStop();
  } catch (...) {
  }
}
