#include "runtime/api/program_run.h"

#include "core/long_string.h"
#include "platform/export.h"
#include "runtime/calls/external_statements.h"
#include "runtime/events/action_manager.h"
#include "runtime/io/text_files.h"
#include "runtime/model/model_statements.h"
#include "runtime/sets/sets_module.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/interpreter_state.h"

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

void InstallRunServices() {
  TRunServices services;
  services.Start = StartServices;
  services.ProgramLoaded = ActionManagerCreate;
  services.StopBegin = QelStopExternalStatements;
  services.StopEnd = ActionManagerFree;
  services.TakeEventPending = TakeEventPending;
  services.ServeEvents = ServeOneEvent;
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
