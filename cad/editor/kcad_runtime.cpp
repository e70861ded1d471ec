#include "cad/editor/kcad_runtime.h"

#include "platform/library.h"

namespace kv::cad {

namespace {

TKcadRuntime gRuntime;

}  // namespace

void* KcadEntry(platform::HMODULE library, const char* name, TEntrySource source) {
  void* own = source == TEntrySource::Library ? nullptr : platform::GetProcAddress(platform::ExecutableModule(), name);
  if (own && source == TEntrySource::HostFirstNotEditors &&
      platform::ModuleFileOf(own) == platform::ModuleFileOf(reinterpret_cast<const void*>(&KcadEntry)))
    own = nullptr;
  if (own) return own;
  return library ? platform::GetProcAddress(library, name) : nullptr;
}

const TKcadRuntime& KcadBindRuntime() {
  gRuntime = {};
  platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
  KcadBind(lib, gRuntime.OpenQEL, "OpenQEL", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.CloseQEL, "CloseQEL", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetBusQEL, "GetBusQEL", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetKCADFlag, "SetKCADFlag", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.KcadToolsIni, "KcadToolsIni", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.kcadToolsOnGPS, "kcadToolsOnGPS", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.DogStart, "DogStart", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.DogStop, "DogStop", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.Close1, "Close1", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetKGRView, "SetKGRView", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetWindSize, "SetWindSize", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.ResetEndWork, "ResetEndWork", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.KV_idePath, "KV_idePath", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetCommand, "GetCommand", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetFntTab, "SetFntTab", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.KcadCalcExpression, "KcadCalcExpression", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.AddRecord, "AddRecord", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.deleteRecordFromAddr, "deleteRecordFromAddr", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetBuff, "GetBuff", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetBuffByAdr, "GetBuffByAdr", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.PutBuff, "PutBuff", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetBaseAdr, "GetBaseAdr", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SizeRecord, "SizeRecord", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.doExportDXF, "doExportDXF", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.baseClose, "baseClose", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.OpenOldBase, "OpenOldBase", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.BaseIsEmpty, "BaseIsEmpty", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.setFilters, "setFilters", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.ClearSegm, "ClearSegm", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetData1, "GetData1", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetNextRecord, "SetNextRecord", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetSegmHeader, "GetSegmHeader", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetSegmEnd, "SetSegmEnd", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetBaseInfo, "GetBaseInfo", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.copyRecordFromAddr, "copyRecordFromAddr", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.getElemCode, "getElemCode", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetFntTab, "GetFntTab", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.OutSegmToKCAD, "OutSegmToKCAD", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.GetShell, "GetShell", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.CorrectShell, "CorrectShell", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.getCatchedCircles, "getCatchedCircles", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.qelDimDownCatchedCircle, "qelDimDownCatchedCircle", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.ResetFindRange, "ResetFindRange", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.BreakFinded, "BreakFinded", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.ResetActiveSetNum, "ResetActiveSetNum", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.DrawActiveSet, "DrawActiveSet", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.ShowTillAdr, "ShowTillAdr", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.saveActSet, "saveActSet", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.kcadSetReturnKey, "kcadSetReturnKey", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.continueWriteBlock, "continueWriteBlock", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.MDOWN, "MDOWN", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.callFindInBase, "callFindInBase", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.getCathedElem, "getCathedElem", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.ExecuteKVL, "ExecuteKVL", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.KV_BreakQEL, "KV_BreakQEL", TEntrySource::HostFirstNotEditors);
  KcadBind(lib, gRuntime.SetKCADInspFlag, "SetKCADInspFlag", TEntrySource::HostFirstNotEditors);
  return gRuntime;
}

const TKcadRuntime& KcadRuntime() { return gRuntime; }
TKcadRuntime& KcadRuntimeTable() { return gRuntime; }

}  // namespace kv::cad
