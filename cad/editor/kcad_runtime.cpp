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
  Bind(lib, gRuntime.KcadToolsIni, "KcadToolsIni");
  Bind(lib, gRuntime.kcadToolsOnGPS, "kcadToolsOnGPS");
  Bind(lib, gRuntime.DogStart, "DogStart");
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
  Bind(lib, gRuntime.GetBuff, "GetBuff");
  Bind(lib, gRuntime.GetBuffByAdr, "GetBuffByAdr");
  Bind(lib, gRuntime.PutBuff, "PutBuff");
  Bind(lib, gRuntime.GetBaseAdr, "GetBaseAdr");
  Bind(lib, gRuntime.SizeRecord, "SizeRecord");
  Bind(lib, gRuntime.doExportDXF, "doExportDXF");
  Bind(lib, gRuntime.baseClose, "baseClose");
  Bind(lib, gRuntime.OpenOldBase, "OpenOldBase");
  Bind(lib, gRuntime.BaseIsEmpty, "BaseIsEmpty");
  Bind(lib, gRuntime.setFilters, "setFilters");
  Bind(lib, gRuntime.ClearSegm, "ClearSegm");
  Bind(lib, gRuntime.GetData1, "GetData1");
  Bind(lib, gRuntime.SetNextRecord, "SetNextRecord");
  Bind(lib, gRuntime.GetSegmHeader, "GetSegmHeader");
  Bind(lib, gRuntime.SetSegmEnd, "SetSegmEnd");
  Bind(lib, gRuntime.GetBaseInfo, "GetBaseInfo");
  Bind(lib, gRuntime.copyRecordFromAddr, "copyRecordFromAddr");
  Bind(lib, gRuntime.getElemCode, "getElemCode");
  Bind(lib, gRuntime.GetFntTab, "GetFntTab");
  Bind(lib, gRuntime.OutSegmToKCAD, "OutSegmToKCAD");
  Bind(lib, gRuntime.GetShell, "GetShell");
  Bind(lib, gRuntime.CorrectShell, "CorrectShell");
  Bind(lib, gRuntime.getCatchedCircles, "getCatchedCircles");
  Bind(lib, gRuntime.qelDimDownCatchedCircle, "qelDimDownCatchedCircle");
  Bind(lib, gRuntime.ResetFindRange, "ResetFindRange");
  Bind(lib, gRuntime.BreakFinded, "BreakFinded");
  Bind(lib, gRuntime.ResetActiveSetNum, "ResetActiveSetNum");
  Bind(lib, gRuntime.DrawActiveSet, "DrawActiveSet");
  Bind(lib, gRuntime.ShowTillAdr, "ShowTillAdr");
  Bind(lib, gRuntime.saveActSet, "saveActSet");
  Bind(lib, gRuntime.kcadSetReturnKey, "kcadSetReturnKey");
  Bind(lib, gRuntime.continueWriteBlock, "continueWriteBlock");
  Bind(lib, gRuntime.MDOWN, "MDOWN");
  Bind(lib, gRuntime.callFindInBase, "callFindInBase");
  Bind(lib, gRuntime.getCathedElem, "getCathedElem");
  Bind(lib, gRuntime.ExecuteKVL, "ExecuteKVL");
  Bind(lib, gRuntime.KV_BreakQEL, "KV_BreakQEL");
  Bind(lib, gRuntime.SetKCADInspFlag, "SetKCADInspFlag");
  return gRuntime;
}

const TKcadRuntime& KcadRuntime() { return gRuntime; }
TKcadRuntime& KcadRuntimeTable() { return gRuntime; }

}  // namespace kv::cad
