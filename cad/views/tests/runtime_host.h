#pragma once
// The real run-time started in this process as the editor's page host, the way the editor's
// model mode opens it: this process is the editor the run-time reports to, the page's base is
// open, the run-time draws into the editor's view and has no window of its own. The run tests
// of the snapping, the DXF import and the models and the edit-cycle benchmark stand on it.
#include <filesystem>
#include <string>

#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_tables.h"
#include "cad/views/kigi_debugger.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/library.h"
#include "runtime/api/api.h"
#include "runtime/events/action_manager.h"
#include "runtime/translator/lexer.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"

namespace kv::cad::test {

// Starts it with the message file, the page base's file and the drawing library's folder; the
// debugger, or null when the run-time's KCADCallSub is not in the process.
inline TFKigiDeb* StartRunTimeAsEditorHost(const std::string& messageFile, const std::filesystem::path& pageBase,
                                           const std::string& drawLib, const std::filesystem::path& tables = {}) {
  TKAnalizator::MessageFileName = messageFile;
  KcadSetUp() = {};
  KigiCreateGeometryTables(tables);
  KigiRunTime() = {};
  KigiBindRunTime();
  if (!KigiRunTime().KCADCallSub) return nullptr;
  KigiCreateDebugger();
  TFKigiDeb* d = KigiDeb();
  KigiRegisterLineOperations(*d);
  HostKind = 0;
  EditorLibrary = platform::ExecutableModule();
  DogCreateNewBase(1, pageBase.string());
  DogReadPage(0);
  Dog.Segment = 0;
  const TKcadRuntime& rt = KcadBindRuntime();
  if (!rt.SetKGRView || !rt.SetWindSize || !rt.ResetEndWork) return nullptr;
  rt.SetKGRView(1);
  rt.SetWindSize(0, 0);
  rt.ResetEndWork();
  StartInterpreter(drawLib + "/DogKavro.KVL", 0, nullptr, 0);
  ActionManagerCreate();
  EditorDebugOn = 1;
  // The run-time's console starts outside the editor; the editor's first command says it is
  // inside (SetKCADFlag).
  ApIInsideCad = 1;
  if (KigiRunTime().kcadToolsOnGPS) KigiRunTime().kcadToolsOnGPS();
  return d;
}

// Starts it as the page host of the editor already up in this process (the editor made the
// debugger), over the page base's file; false, with no interpreter started, when the run-time's
// page functions or KCADCallSub are not in the process.
inline bool StartRunTimeForEditor(const std::filesystem::path& pageBase, const std::string& drawLib) {
  HostKind = 0;
  EditorLibrary = platform::ExecutableModule();
  DogCreateNewBase(1, pageBase.string());
  DogReadPage(0);
  Dog.Segment = 0;
  DogSegmEnd();
  const TKcadRuntime& rt = KcadBindRuntime();
  if (!rt.SetKGRView || !rt.SetWindSize || !rt.ResetEndWork) return false;
  KigiBindRunTime();
  if (!KigiRunTime().KCADCallSub) return false;
  rt.SetKGRView(1);
  rt.SetWindSize(0, 0);
  rt.ResetEndWork();
  StartInterpreter(drawLib + "/DogKavro.KVL", 0, nullptr, 0);
  ActionManagerCreate();
  EditorDebugOn = 1;
  ApIInsideCad = 1;
  return true;
}

// Ends what StartRunTimeForEditor began; `started` is what it answered.
inline void StopRunTimeForEditor(bool started) {
  EditorDebugOn = 0;
  ApIInsideCad = 0;
  if (started) StopInterpreter();
  EditorLibrary = nullptr;
  if (Dog.Base[1].Open) DogCloseBase(1);
}

inline void StopRunTimeAsEditorHost() {
  StopInterpreter();
  EditorDebugOn = 0;
  EditorLibrary = nullptr;
  KcadToolsRelease();
  if (Dog.Base[1].Open) DogCloseBase(1);
  ApIInsideCad = 0;
  KigiUnregisterLineOperations();
  KigiDestroyDebugger();
  KigiDestroyGeometryTables();
  KigiRunTime() = {};
  KcadSetUp() = {};
}

}  // namespace kv::cad::test
