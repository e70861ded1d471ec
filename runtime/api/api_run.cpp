// Starting, running and stopping programs from outside.
#include <exception>

#include "core/error_byte.h"
#include "core/file_names.h"
#include "errors/kavro.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/run_outcome.h"
#include "platform/scratch_folder.h"
#include "platform/terminator.h"
#include "runtime/api/api.h"
#include "runtime/api/api_calls.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/events/action_manager.h"
#include "runtime/image/ide_library.h"
#include "runtime/image/kvx.h"
#include "runtime/model/program_model.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

const std::string& NoProgramFile() {
  static const std::string text = platform::FromUtf8("Нет файла программы ");
  return text;
}

void SetProgramCaption(std::string_view file) {
  ProgramCaption = "KAVRO - " + std::string(file);
  Console().SetCaption(ProgramCaption);
}

// The display size a host asks for (16 bits of each), the run marked as the host's.
void HostDisplay(uint32_t width, uint32_t height) {
  const auto w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  DisplayWidth = static_cast<int16_t>(w);
  DisplayHeight = static_cast<int16_t>(h);
  RequestedWidth = w;
  RequestedHeight = h;
  HostKind = 1;
}

}  // namespace

void StartInterpreter(std::string_view name, uint8_t runMode, const void* image, int32_t imageSize) {
  InterReturnCode = 1;
  try {
    QelStart(name, image, imageSize);
    WorkMode = runMode != 0 ? 0 : 1;
    if (WorkMode == 1 && !IdeLibrary) {
      // A development environment already in the process takes the stepped run.
      std::unique_ptr<TIdeLibrary> ide = TIdeLibrary::FindLoaded();
      if (ide && ide->ActivateDebugging()) {
        IdeLibrary = std::move(ide);
        IdeLoadedByRunTime = 0;
      }
    }
  } catch (...) {
  }
  InterReturnCode = 4;
}

void StopInterpreter() {
  try {
    QelStop();
  } catch (...) {
  }
  EndOfWork = 1;
  try {
    if (IdeLibrary && IdeLoadedByRunTime) IdeLibrary->StopKavroIDE();
  } catch (...) {
  }
  IdeLibrary.reset();  // frees it only when the run-time loaded it
  IdeLoadedByRunTime = 0;
  CamLibrary = nullptr;
  StepCallback = nullptr;
  if (InterReturnCode != 3) InterReturnCode = 2;
}

void QelRunProgram(std::string_view name, bool fromImage, bool load) {
  std::string file, sub;
  if (fromImage) {
    file = ProgramFileName;
  } else {
    SplitRunSpec(name, file, sub);
    const std::string ext = fname::ExtractFileExt(file);
    if (sub.empty()) {
      file = fname::ChangeFileExt(file, ".KVX");
      ModelFileName.clear();
    } else if (ext.empty()) {
      file += ".KVX";
    } else if (platform::AnsiSameText(ext, ".KMD")) {
      if (!platform::FileExists(file)) {
        ApiErrorBox(NoModelFileText() + file);
        return;
      }
      if (!LoadModelFile(file)) {
        QelReportError(0, err::kavro::ModelReadError);
        return;
      }
      ModelFileName = file;
      file = fname::ExtractFilePath(file) + RootLibraryName() + ".KVL";
    }
  }
  if (!fromImage && !platform::FileExists(file)) {
    ApiErrorBox(NoProgramFile() + file);
    return;
  }
  ProgramFileName = file;
  EndOfWork = 0;
  SetProgramCaption(file);
  if (load) QelLoadProgram();
  if (!sub.empty()) {
    bool entered = false;
    if (platform::AnsiSameText(fname::ExtractFileExt(file), ".KVL")) {
      entered = CallSubroutineFromBus(sub);
    } else if (RootClass()) {
      entered = CallMethodFromBus(RootMethodSpec(sub));
    }
    // A subroutine that is not there runs nothing, not the file's main code.
    if (!entered) {
      ErrorByte = 0;
      return;
    }
    Variables.RunBaseLevel = Variables.CallDepth;
  }
  if (ErrorByte != 0) {
    ErrorByte = 0;
    return;
  }
  InterReturnCode = 4;
  try {
    QelMainLoop();
  } catch (...) {
  }
}

// The end of a host's whole run. The host ends the process at once, without exit handlers, so
// the scratch folder goes here. A run that ended for want of input is no success: the process
// says so in its exit code (the host executable knows nothing but that the call returned).
namespace {
void EndHostRun() {
  platform::RemoveScratchFolder();
  if (platform::InputRanOut()) platform::EndProcess(platform::kExitInputRanOut);
}
}  // namespace

}  // namespace kv

using namespace kv;

KV_EXPORT void KX_StartInterpretatorEXE(PLongStr name, uint8_t runMode, const void* image, int32_t imageSize) {
  StartInterpreter(LongStrView(name), runMode, image, imageSize);
}

KV_EXPORT void KX_StartInterpretator(PLongStr name, uint8_t runMode) {
  StartInterpreter(LongStrView(name), runMode, nullptr, 0);
}

KV_EXPORT void KX_StartInterpretatorPChar(const char* name, uint8_t runMode) {
  StartInterpreter(name ? std::string_view(name) : std::string_view(), runMode, nullptr, 0);
}

KV_EXPORT void KX_EnterInterpretator() {
  try {
    if (QelLoadProgram()) LoadProgramClassTable();
  } catch (...) {
  }
}

KV_EXPORT void KX_Call(PLongStr name, uint8_t load) {
  try {
    QelRunProgram(LongStrView(name), false, load != 0);
  } catch (...) {
  }
}

KV_EXPORT void KX_StopInterpretator() { StopInterpreter(); }

KV_EXPORT void KV_Run(PLongStr name, uint32_t width, uint32_t height) {
  try {
    HostDisplay(width, height);
    StartInterpreter({}, 0, nullptr, 0);
    QelRunProgram(LongStrView(name), false, true);
  } catch (...) {
  }
  StopInterpreter();
  kv::EndHostRun();
}

KV_EXPORT void KV_RunEXE_Screen(PLongStr name, const void* image, int32_t imageSize, int32_t width,
                                int32_t height) {
  try {
    ScreenRequest(width, height, CurrentWorkArea());
    RequestedWidth = width;
    RequestedHeight = height;
    HostKind = 1;
    StartInterpreter(LongStrView(name), 1, image, imageSize);
    // A program that could not be made from the image has nothing to run.
    if (Program) QelRunProgram(LongStrView(name), true, true);
  } catch (...) {
  }
  StopInterpreter();
  kv::EndHostRun();
}

KV_EXPORT void KV_RunEXE(PLongStr name, const void* image, int32_t imageSize) {
  KV_RunEXE_Screen(name, image, imageSize, DisplayWidth, DisplayHeight);
}

KV_EXPORT void KV_StartDebug(PLongStr name, uint32_t width, uint32_t height, void* debugger, TKvStepProc step) {
  try {
    HostDisplay(width, height);
    IdeLibrary = debugger ? std::make_unique<TIdeLibrary>(debugger, false) : nullptr;
    IdeLoadedByRunTime = 0;
    StepCallback = step;
    StartInterpreter({}, 0, nullptr, 0);
    HostWindow = Console().WindowHandle();
    QelRunProgram(LongStrView(name), false, true);
  } catch (...) {
  }
  StopInterpreter();
}

KV_EXPORT void KX_GetResolution(int32_t* width, int32_t* height) {
  int32_t w = 800, h = 600;
  if (Program && Program->ScreenWidth != 0 && Program->ScreenHeight != 0) {
    w = Program->ScreenWidth;
    h = Program->ScreenHeight;
  }
  if (width) *width = w;
  if (height) *height = h;
}

KV_EXPORT int32_t KV_GetInterReturnCode() { return InterReturnCode; }

KV_EXPORT uint8_t KV_GetEndWork() { return EndOfWork; }

KV_EXPORT void ResetEndWork() { EndOfWork = 0; }

KV_EXPORT void KV_BreakQEL() {
  EndOfWork = 1;
  try {
    Console().ReleaseWaits();
    if (const auto release = EventCallServices().ReleaseWaits) release();
  } catch (...) {
  }
  Variables.RunBaseLevel = 0;
}

KV_EXPORT void KV_BreakDebug() {
  try {
    if (EditorLibrary) {
      using TTerminate = void (*)();
      if (auto f = reinterpret_cast<TTerminate>(platform::GetProcAddress(EditorLibrary, "KcadTerminate"))) f();
    } else {
      FreeCamLibrary();
    }
  } catch (...) {
  }
  InterReturnCode = 3;
  KV_BreakQEL();
}

KV_EXPORT void KV_SetWorkMode(int32_t mode) { WorkMode = mode; }

KV_EXPORT void* SetWaitNextStep(TKvStepProc step) {
  StepCallback = step;
  return reinterpret_cast<void*>(step);
}

KV_EXPORT void KV_ResetOpenKvx() {
  try {
    if (Program) Program->CloseAll();
  } catch (...) {
  }
}
