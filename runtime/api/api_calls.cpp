// Calls into the loaded program from native code: subroutines of its files, methods of its
// model, the CAD editor's calls over a bus it filled itself. Each call puts back the call
// levels (CallDepth, RunBaseLevel) and the bus of the run it interrupts.
#include "runtime/api/api_calls.h"
#include "runtime/api/program_run.h"

#include <filesystem>
#include <system_error>

#include "core/error_byte.h"
#include "core/file_names.h"
#include "core/heap_string.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/model/program_model.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/frames.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

// The run-time error of a call of a subroutine that is not there.
constexpr uint8_t kErrNoSub = 61;
constexpr int32_t kEndOfWorkResult = 999;
constexpr int32_t kExceptionResult = 998;

std::string NoSubText(std::string_view name) {
  return platform::FromUtf8("Нет подпрограммы ") + std::string(name);
}

int32_t Depth() { return VariablesCreated ? Variables.CallDepth : 0; }

void PutNameOnBus(std::string_view name) {
  TOperandBus& bus = OperandBus;
  EmptyBusKeepingStrings();
  bus.Cells[1] = TOperandCell{};
  bus.Cells[1].Tag = tag::String;
  bus.Cells[1].SetHeapStr(HeapStrNew(name));
  bus.BusTop = 1;
}

// The name a caller put into bus cell 1 (cut for messages).
std::string NameOnBus(size_t limit) {
  const TOperandBus& bus = OperandBus;
  if (bus.BusTop < 1 || !BusCellIsString(1)) return {};
  return std::string(HeapStrView(bus.Cells[1].HeapStr()).substr(0, limit));
}

// Leaves the frames above `depth` one by one, inner procedures first.
void LeaveFramesAbove(int32_t depth) {
  Variables.RunBaseLevel = 0;
  while (VariablesCreated && Variables.CallDepth > depth) {
    const int32_t before = Variables.CallDepth;
    QelUnwindProcFrames();
    QelReturnFromSub();
    if (Variables.CallDepth >= before) break;  // nothing could be left
  }
}

// Runs the entered subroutine until it returns to the level it was entered at, then leaves
// every frame above `depth`, also when the run ended by an exception (its pending i/o error
// goes with it).
// True when the routine ran to its end (the loop left with the end-of-work flag set).
bool RunAndLeave(int32_t depth) {
  bool ended = false;
  try {
    Variables.RunBaseLevel = Variables.CallDepth;
    EndOfWork = 0;
    QelMainLoop();
    ended = EndOfWork != 0;
  } catch (...) {
    IoErrorPending = false;
  }
  EndOfWork = 0;
  LeaveFramesAbove(depth);
  return ended;
}

// The nested call of QelRunSubByName and of the standalone runs; the name is on the bus.
void NestedCallOfBus(std::string_view messageName) {
  const int32_t depth = Depth();
  const int32_t base = Variables.RunBaseLevel;
  QelCallSubStatement();
  if (ErrorByte != 0 || Depth() <= depth) {
    ErrorByte = 0;
    ApiInfoBox(NoSubText(messageName));
  } else {
    RunAndLeave(depth);
    IoErrorPending = false;
  }
  Variables.RunBaseLevel = base;
}

// Around a call from native code when no program may run: starts the interpreter for it, or
// shows the running program's caption and window size for it.
void RunStandalone(std::string_view givenName, void (*setup)()) {
  const bool idle = Depth() == 0;
  std::string caption;
  int16_t width = DisplayWidth, height = DisplayHeight;
  int32_t left = 0, top = 0;
  if (idle) {
    if (ProgramFileName.empty()) ProgramFileName = "NONAME";
    DisplayWidth = static_cast<int16_t>(RequestedWidth);
    DisplayHeight = static_cast<int16_t>(RequestedHeight);
    EndOfWork = 0;
    WorkMode = 0;
    Console().ResetWaits();
    StartInterpreter(ProgramFileName, 0, nullptr, 0);
    QelLoadProgram();
  } else {
    caption = Console().Caption();
    left = Console().DispLeft();
    top = Console().DispTop();
    Console().SetCaption(ProgramCaption);
    DisplayWidth = static_cast<int16_t>(RequestedWidth);
    DisplayHeight = static_cast<int16_t>(RequestedHeight);
  }
  TSavedBus saved;
  std::string name(givenName);
  if (setup) {
    EmptyBusKeepingStrings();
    setup();
    name = NameOnBus(80);
  } else {
    PutNameOnBus(name);
  }
  try {
    NestedCallOfBus(name);
  } catch (...) {
    try {
      QelReturnFromSub();
    } catch (...) {
    }
    if (Depth() <= 1 && idle) QelStop();
    return;
  }
  QelClearBus();
  saved.Restore();
  if (idle) {
    QelStop();
  } else {
    Console().SetCaption(caption);
    DisplayWidth = width;
    DisplayHeight = height;
    Console().ApIPlaceWindow(left, top);
  }
}

void CallMethodSpec(std::string_view spec) {
  EndOfWork = 0;
  std::string file, method;
  if (!SplitRunSpec(spec, file, method)) {
    method = file;
    file.clear();
  }
  if (file.empty()) {
    if (!RootClass()) {
      ApiErrorBox(ModelNotLoadedText());
      return;
    }
  } else {
    const std::string ext = fname::ExtractFileExt(file);
    if (ext.empty()) {
      file += ".KVX";
    } else if (platform::AnsiSameText(ext, ".KMD")) {
      if (!platform::FileExists(file)) {
        ApiErrorBox(NoModelFileText() + file);
        return;
      }
      if (!LoadModelFile(file)) {
        ModelFileName.clear();
        ApiErrorBox(BadModelFormatText() + file);
        return;
      }
      ModelFileName = file;
      file = fname::ExtractFilePath(file) + RootLibraryName() + ".KVL";
    }
    ProgramFileName = file;
    ProgramCaption = "KAVRO - " + fname::ChangeFileExt(file, "");
    Console().SetCaption(ProgramCaption);
  }
  if (method.empty()) {
    ApiErrorBox(NoMethodNameText());
    return;
  }
  // The caller learns from the end-of-work flag that the method ran to its end.
  EndOfWork = RunModelMethod(method, true) ? 1 : 0;
}

void EventMethod(std::string_view spec) {
  if (!RootClass()) {
    ApiErrorBox(ModelNotLoadedText());
    return;
  }
  std::string file, method;
  if (!SplitRunSpec(spec, file, method)) method = file;
  if (method.empty()) {
    ApiErrorBox(NoMethodNameText());
    return;
  }
  const int32_t base = Variables.RunBaseLevel;
  EndOfWork = 0;
  if (!ProgramFolder.empty()) {
    std::error_code ec;
    std::filesystem::current_path(platform::NativePath(ProgramFolder), ec);
  }
  OperandBus.ExtraCells = 0;
  ErrorByte = 0;
  QelClearBus();
  RunModelMethod(method, false);
  EndOfWork = 0;
  Variables.RunBaseLevel = base;
}

}  // namespace

bool CallSubroutineFromBus(std::string_view name) {
  const int32_t depth = Depth();
  PutNameOnBus(name);
  QelCallSubStatement();
  return ErrorByte == 0 && Depth() > depth;
}

bool CallMethodFromBus(std::string_view name) {
  const int32_t depth = Depth();
  PutNameOnBus(name);
  QelCallMethodStatement();
  return ErrorByte == 0 && Depth() > depth;
}

bool RunModelMethod(const std::string& method, bool loadProgram) {
  const int32_t depth = Depth();
  const int32_t base = VariablesCreated ? Variables.RunBaseLevel : 0;
  EndOfWork = 0;
  if (loadProgram) QelLoadProgram();
  if (!RootClass()) {
    ApiErrorBox(ModelNotLoadedText());
    return false;
  }
  bool ended = false;
  if (CallMethodFromBus(RootMethodSpec(method))) ended = RunAndLeave(depth);
  // A method that is not there has been reported; nothing else runs.
  ErrorByte = 0;
  IoErrorPending = false;
  if (VariablesCreated) Variables.RunBaseLevel = base;
  return ended;
}

void QelRunSubByName(std::string_view name) {
  if (EndOfWork) return;
  TSavedBus saved;
  PutNameOnBus(name);
  NestedCallOfBus(name);
  QelClearBus();
  saved.Restore();
}

void QelRunSubWithNumbers(std::string_view name, const double* values, int count) {
  if (EndOfWork) return;
  TSavedBus saved;
  PutNameOnBus(name);
  TOperandBus& bus = OperandBus;
  for (int i = 0; i < count && bus.BusTop + 1 < BusCells; ++i) bus.Cells[++bus.BusTop] = MakeCell(tag::Number, values[i]);
  NestedCallOfBus(name);
  QelClearBus();
  saved.Restore();
}

void QelRunSubStandalone(std::string_view name) { RunStandalone(name, nullptr); }

void QelRunSubWithSetup(void (*setup)()) { RunStandalone({}, setup); }

}  // namespace kv

using namespace kv;

KV_EXPORT void KX_CallMethod(PLongStr spec) {
  try {
    CallMethodSpec(LongStrView(spec));
  } catch (...) {
  }
}

KV_EXPORT void KX_EventMethod(PLongStr spec) {
  try {
    EventMethod(LongStrView(spec));
  } catch (...) {
  }
}

KV_EXPORT void KX_EventMethodPChar(const char* spec) {
  try {
    EventMethod(spec ? std::string_view(spec) : std::string_view());
  } catch (...) {
  }
}

KV_EXPORT void KX_CallKvlSub(PLongStr name) {
  if (!VariablesCreated) {
    ErrorByte = kErrNoSub;
    return;
  }
  const int32_t depth = Depth();
  const int32_t base = Variables.RunBaseLevel;
  TSavedBus saved;
  try {
    if (!CallSubroutineFromBus(LongStrView(name))) {
      // Said by the error byte, not in a box.
      ErrorByte = kErrNoSub;
    } else {
      InterReturnCode = 4;
      // The frame is left and the levels put back; nothing more crosses the export.
      RunAndLeave(depth);
      IoErrorPending = false;
    }
  } catch (...) {
  }
  const uint8_t error = ErrorByte;
  try {
    QelClearBus();
  } catch (...) {
  }
  saved.Restore();
  ErrorByte = error;
  Variables.RunBaseLevel = base;
}

KV_EXPORT int32_t KCADCallSub() {
  if (EndOfWork) return kEndOfWorkResult;
  if (!VariablesCreated) return kErrNoSub;
  ErrorByte = 0;
  // A run started inside another (a segment loaded by the editor's program) leaves it active.
  const uint8_t outerCall = EditorCallActive;
  EditorCallActive = 1;
  const int32_t depth = Depth();
  const int32_t base = Variables.RunBaseLevel;
  TOperandBus& bus = OperandBus;
  const bool busInUse = bus.BusTop > 0;
  std::unique_ptr<TSavedBus> saved = busInUse ? std::make_unique<TSavedBus>() : nullptr;
  // The caller gives its last filled cell in the header (ArgEnd).
  const int32_t filled = bus.ArgEnd();
  bus.BusTop = filled > 0 && filled < BusCells ? filled : 0;
  int32_t result = 0;
  try {
    const std::string name = NameOnBus(80);
    QelCallSubStatement();
    if (ErrorByte != 0 || Depth() <= depth) {
      ApiInfoBox(NoSubText(name));
      if (ErrorByte == 0) ErrorByte = kErrNoSub;
    } else {
      RunAndLeave(depth);
    }
    result = ErrorByte;
  } catch (...) {
    result = kExceptionResult;
  }
  try {
    QelClearBus();
  } catch (...) {
  }
  if (saved) {
    saved->Restore();
    // The cells the caller filled were consumed by the call; their strings are gone.
    for (int32_t i = 1; i <= std::min(filled, bus.BusTop); ++i) bus.Cells[i] = TOperandCell{};
  } else {
    EmptyBusKeepingStrings();
  }
  Variables.RunBaseLevel = base;
  EditorCallActive = outerCall;
  return result;
}
