#include "runtime/api/program_run.h"

#include <string>

#include "core/error_byte.h"
#include "core/file_names.h"
#include "core/long_string.h"
#include "platform/export.h"
#include "platform/paths.h"
#include "runtime/api/api_calls.h"
#include "runtime/calls/external_statements.h"
#include "runtime/events/action_manager.h"
#include "runtime/io/text_files.h"
#include "runtime/image/kvx.h"
#include "runtime/model/model_statements.h"
#include "runtime/model/program_model.h"
#include "runtime/vm/error_reports.h"
#include "runtime/sets/sets_module.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

void StartServices() {
  QelRegisterSetsModule();
  QelInstallModelStatements();
  QelStartEventStatements();
  QelInstallEventCalls();
  QelStartTextFileStatements();
  QelStartExternalStatements();
}

constexpr int kErrNoFile = 128;

// LOADMODEL file, RESET method, once the program that gave it has let go: a fresh variable
// store, the file as the model, the library its root object names (beside the file) as the
// program, and the method run as a program event. Then the run is over.
void RunModelReset() {
  std::string file, method;
  while (QelTakeModelReset(file, method)) {
    try {
      QelInitVariables();
      EndOfWork = 0;
      ErrorByte = 0;
      if (QelLoadModelForReset(file) && Program) {
        std::string lib = RootLibraryName();
        if (lib.empty()) lib = ClassNameOf(RootClass());
        const std::string name = fname::ExtractFilePath(file) + fname::ChangeFileExt(lib, "") + ".KVL";
        if (!platform::FileExists(name)) {
          ErrorContext = " " + name;
          QelReportError(0, kErrNoFile);
        } else {
          Program->Reset(name);
          ProgramFileName = fname::ChangeFileExt(fname::ExtractFileName(name), "");
          RunModelMethod(method, false);
        }
      }
    } catch (...) {
    }
    EndOfWork = 1;
  }
}

void InstallRunServices() {
  TRunServices services;
  services.Start = StartServices;
  services.ProgramLoaded = ActionManagerCreate;
  services.StopBegin = QelStopExternalStatements;
  services.StopEnd = ActionManagerFree;
  services.TakeEventPending = TakeEventPending;
  services.ServeEvents = ServeOneEvent;
  services.EventFlag = &EventPending;
  services.MainLoopEnded = RunModelReset;
  QelSetRunServices(services);
}

}  // namespace

bool QelStart(std::string_view programFileName, const void* image, int64_t imageSize) {
  InstallRunServices();
  return QelStartInterpreter(programFileName, image, imageSize);
}

bool QelLoadProgram() { return QelLoadProgramFile(); }

void QelStop() { QelStopInterpreter(); }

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
    kv::EndOfWork = 1;
  }
}

KV_EXPORT void QelStop() {
  try {
    kv::QelStop();
  } catch (...) {
  }
}
