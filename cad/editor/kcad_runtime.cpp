#include "cad/editor/kcad_runtime.h"

#include "platform/library.h"

namespace kv::cad {

namespace {

TKcadRuntime gRuntime;

// A program that carries the run-time itself (kvrun) exports its functions; otherwise they
// are libQel3.so's.
template <class F>
void Bind(platform::HMODULE lib, F& f, const char* name) {
  void* own = platform::GetProcAddress(platform::ExecutableModule(), name);
  // The editor's own exports of the same name (GetCommand) are not the run-time's.
  if (own && platform::ModuleFileOf(own) == platform::ModuleFileOf(reinterpret_cast<const void*>(&KcadRuntime))) own = nullptr;
  f = reinterpret_cast<F>(own ? own : platform::GetProcAddress(lib, name));
}

}  // namespace

const TKcadRuntime& KcadBindRuntime() {
  gRuntime = {};
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  Bind(lib, gRuntime.OpenQEL, "OpenQEL");
  Bind(lib, gRuntime.CloseQEL, "CloseQEL");
  Bind(lib, gRuntime.GetBusQEL, "GetBusQEL");
  Bind(lib, gRuntime.SetKCADFlag, "SetKCADFlag");
  Bind(lib, gRuntime.DogStop, "DogStop");
  Bind(lib, gRuntime.Close1, "Close1");
  Bind(lib, gRuntime.SetKGRView, "SetKGRView");
  Bind(lib, gRuntime.SetWindSize, "SetWindSize");
  Bind(lib, gRuntime.ResetEndWork, "ResetEndWork");
  Bind(lib, gRuntime.KV_idePath, "KV_idePath");
  Bind(lib, gRuntime.GetCommand, "GetCommand");
  Bind(lib, gRuntime.SetFntTab, "SetFntTab");
  Bind(lib, gRuntime.KcadCalcExpression, "KcadCalcExpression");
  Bind(lib, gRuntime.AddRecord, "AddRecord");
  Bind(lib, gRuntime.deleteRecordFromAddr, "deleteRecordFromAddr");
  return gRuntime;
}

const TKcadRuntime& KcadRuntime() { return gRuntime; }

}  // namespace kv::cad
