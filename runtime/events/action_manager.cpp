#include "runtime/events/action_manager.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "errors/kavro.h"
#include "platform/ansi_text.h"
#include "platform/export.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/module_table.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

namespace kv {

uint8_t EventPending = 0;

namespace {

constexpr int16_t kHeaderSize = 4;
constexpr uint16_t kStep = 16;

std::unique_ptr<TKTActionManager> gManager;
TEventCallServices gCalls;
TModuleMsgProc gModuleMsgProcs[ModuleCount] = {};

bool IsStringParam(const TMsgParam& p) {
  if (p.Tag == tag::String || (p.Tag >= tag::GlobalStringFirst && p.Tag <= tag::StringStoreLast)) return true;
  return p.ElemType == elem::String &&
         (p.Tag == tag::TypedAtOffset || p.Tag == tag::ArrayElement || p.Tag == tag::TypedVariable);
}

PHeapStr PayloadString(const TMsgParam& p) {
  PHeapStr s;
  std::memcpy(&s, p.Payload, sizeof s);
  return s;
}

// The queue's copy: tags normalised, the caller's strings taken over.
TMsgParams* CopyParams(const TMsgParams* src) {
  if (!src) return nullptr;
  const int32_t n = std::max(src->Count, 0);
  TMsgParams* copy = MsgParamsAlloc(n);
  for (int32_t i = 0; i < n; ++i) {
    copy->Items[i] = src->Items[i];
    copy->Items[i].Tag = IsStringParam(src->Items[i]) ? tag::String : tag::Number;
  }
  return copy;
}

bool RunsMethod() { return Variables.Current && Variables.Current->ClassIndex >= 0; }

// "#n" with n a non-zero module number: 0 for any other name.
int ModuleOfName(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return 0;
  int n = 0;
  const auto r = std::from_chars(name.data() + 1, name.data() + name.size(), n);
  if (r.ec != std::errc() || r.ptr != name.data() + name.size()) return 0;
  return n;
}

// The bus as a handler starts: its name in cell 1, then one cell per parameter.
void LoadHandlerBus(const THandler& h, const TMsgParams* params) {
  TOperandBus& bus = OperandBus;
  bus.Cells[1].Tag = tag::String;
  bus.Cells[1].SetHeapStr(HeapStrDup(h.Name));
  bus.BusAddress[1] = nullptr;
  bus.BusElementType[1] = elem::String;
  const int32_t n = params ? std::min(params->Count, BusCells - 2) : 0;
  for (int32_t i = 0; i < n; ++i) {
    const TMsgParam& p = params->Items[i];
    TOperandCell& c = bus.Cells[i + 2];
    c.Tag = p.Tag;
    std::memcpy(c.Payload, p.Payload, sizeof c.Payload);
    if (p.Tag == tag::String) {
      c.SetHeapStr(HeapStrDup(PayloadString(p)));
      bus.BusAddress[i + 2] = nullptr;
    } else {
      bus.BusAddress[i + 2] = p.VarAddress;
    }
    bus.BusElementType[i + 2] = p.ElemType;
  }
  bus.BusTop = n + 1;
}

// Runs the subroutine just entered until it returns, then leaves its frame.
void RunEnteredSub(const TKTActionManager& m, int32_t savedDepth, int32_t savedBase) {
  Variables.RunBaseLevel = Variables.CallDepth;
  const uint8_t savedEnd = EndOfWork;
  EndOfWork = 0;
  if (gCalls.RunMainLoop) gCalls.RunMainLoop();
  EndOfWork = savedEnd;
  Variables.RunBaseLevel = 0;
  if (gCalls.ReturnFromSub) gCalls.ReturnFromSub();
  IoErrorPending = false;
  Variables.CallDepth = savedDepth;
  Variables.RunBaseLevel = savedBase;
  EndOfWork = (m.Terminated || InterReturnCode == 3) ? 1 : 0;
}

// A frame entered but not to be run is left again.
void LeaveEnteredSub(int32_t savedDepth, int32_t savedBase) {
  if (gCalls.ReturnFromSub) gCalls.ReturnFromSub();
  Variables.CallDepth = savedDepth;
  Variables.RunBaseLevel = savedBase;
}

}  // namespace

TMsgParams* MsgParamsAlloc(int32_t count) {
  count = std::max(count, 0);
  const size_t bytes = offsetof(TMsgParams, Items) + sizeof(TMsgParam) * static_cast<size_t>(std::max(count, 1));
  auto* block = static_cast<TMsgParams*>(std::calloc(1, bytes));
  if (!block) throw std::bad_alloc();
  block->Count = count;
  return block;
}

void MsgParamsFree(TMsgParams* block) { std::free(block); }

void MsgParamsFreeWithStrings(TMsgParams* block) {
  if (!block) return;
  for (int32_t i = 0; i < block->Count; ++i)
    if (IsStringParam(block->Items[i])) HeapStrDispose(PayloadString(block->Items[i]));
  std::free(block);
}

void SetModuleMessageProc(int module, TModuleMsgProc proc) {
  if (module >= 0 && module < ModuleCount) gModuleMsgProcs[module] = proc;
}

void SetEventCallServices(const TEventCallServices& services) { gCalls = services; }
TEventCallServices EventCallServices() { return gCalls; }

TKTActionManager::TKTActionManager()
    : Handlers(kHeaderSize, sizeof(THandler), 0, kStep), Queue(sizeof(TQueueEntry), 0, kStep, true) {}

TKTActionManager::~TKTActionManager() {
  for (int32_t g = 0; g <= Handlers.High(); ++g)
    for (int32_t j = 1; j <= Handlers.ElemCount(g); ++j) {
      auto* h = static_cast<THandler*>(Handlers.ElemPtr(g, j));
      HeapStrFree(h->Name);
      delete h->ParamNames;
    }
  for (int32_t i = 0; i < Queue.Count(); ++i) MsgParamsFreeWithStrings(Take(i).Params);
}

TKTActionManager::TQueueEntry TKTActionManager::Take(int32_t i) const {
  TQueueEntry e{};
  std::memcpy(&e, Queue.ItemPtr(i), sizeof e);
  return e;
}

int32_t TKTActionManager::QueuedId(int32_t i) const {
  return i >= 0 && i < Queue.Count() ? Take(i).MsgId : 0;
}

int32_t TKTActionManager::FindGroup(int32_t msgId) const {
  for (int32_t g = 0; g <= Handlers.High(); ++g) {
    int32_t id;
    std::memcpy(&id, Handlers.HeaderPtr(g), sizeof id);
    if (id == msgId) return g;
  }
  return -1;
}

int32_t TKTActionManager::FindHandler(int32_t group, std::string_view name) const {
  for (int32_t j = 1; j <= Handlers.ElemCount(group); ++j) {
    const auto* h = static_cast<const THandler*>(Handlers.ElemPtr(group, j));
    if (platform::AnsiSameText(HeapStrView(h->Name), name)) return j;
  }
  return 0;
}

std::vector<std::string> TKTActionManager::HandlerNames(int32_t msgId) const {
  std::vector<std::string> names;
  const int32_t g = FindGroup(msgId);
  if (g < 0) return names;
  for (int32_t j = 1; j <= Handlers.ElemCount(g); ++j)
    names.push_back(HeapStrToStr(static_cast<const THandler*>(Handlers.ElemPtr(g, j))->Name));
  return names;
}

void TKTActionManager::Register(std::string_view name, int32_t msgId, const std::vector<std::string>* paramNames,
                                uint8_t kind, bool atFront) {
  int32_t g = FindGroup(msgId);
  if (g >= 0 && FindHandler(g, name)) return;
  if (g < 0) g = Handlers.AddRecord(&msgId);
  THandler h{};
  h.Name = HeapStrNew(name);
  h.Kind = kind;
  h.ParamNames = kind == 1 && paramNames ? new std::vector<std::string>(*paramNames) : nullptr;
  h.ClassContext = atFront ? 0 : (Variables.Current ? Variables.Current->ClassIndex : -1);
  if (atFront) Handlers.InsertElem(g, 1, &h);
  else Handlers.AddElem(g, &h);
}

void TKTActionManager::AddHandler(std::string_view name, int32_t msgId, const std::vector<std::string>* paramNames,
                                  uint8_t kind) {
  Register(name, msgId, paramNames, kind, false);
}

void TKTActionManager::InsertHandler(std::string_view name, int32_t msgId,
                                     const std::vector<std::string>* paramNames, uint8_t kind) {
  Register(name, msgId, paramNames, kind, true);
}

void TKTActionManager::DeleteHandler(std::string_view name, int32_t msgId) {
  const int32_t g = FindGroup(msgId);
  const int32_t j = g >= 0 ? FindHandler(g, name) : 0;
  if (!j) return;
  auto* h = static_cast<THandler*>(Handlers.ElemPtr(g, j));
  HeapStrFree(h->Name);
  delete h->ParamNames;
  Handlers.DeleteElem(g, j);
}

void TKTActionManager::PostMessage(int32_t msgId, TMsgParams* params) {
  const TQueueEntry e{msgId, CopyParams(params)};
  Queue.PutItem(Queue.Count(), &e);
}

void TKTActionManager::PostMessageOnce(int32_t msgId, TMsgParams* params) {
  for (int32_t i = Queue.Count() - 1; i >= 0; --i) {
    const TQueueEntry e = Take(i);
    if (e.MsgId != msgId) continue;
    MsgParamsFreeWithStrings(e.Params);
    Queue.DeleteItem(i);
  }
  PostMessage(msgId, params);
}

void TKTActionManager::SendMessage(int32_t msgId, TMsgParams* params, uint8_t noExport) {
  if (msgId == -2) {
    EndOfWork = 1;
    Terminated = 1;
    if (gCalls.ReleaseWaits) gCalls.ReleaseWaits();
    // Nothing is queued; the strings the block hands over go with it.
    if (params)
      for (int32_t i = 0; i < params->Count; ++i)
        if (IsStringParam(params->Items[i])) HeapStrDispose(PayloadString(params->Items[i]));
    return;
  }
  const TQueueEntry e{msgId, CopyParams(params)};
  Queue.InsertItem(0, &e);
  EndOfWork = 0;
  ProcessOne(noExport);
}

void TKTActionManager::RunHandler(const THandler& h, TMsgParams* params, uint8_t noExport) {
  const std::string name = HeapStrToStr(h.Name);
  if (const int module = ModuleOfName(name)) {
    TModuleMsgProc proc = module > 0 && module < ModuleCount ? gModuleMsgProcs[module] : nullptr;
    if (!proc) return;
    if (noExport == 0 && RunsMethod() && gCalls.WriteExports) gCalls.WriteExports();
    proc(CurrentId, params);
    if (RunsMethod() && gCalls.ReadImports) gCalls.ReadImports();
    return;
  }
  if (h.Kind > 1) return;
  const int32_t savedDepth = Variables.CallDepth, savedBase = Variables.RunBaseLevel;
  LoadHandlerBus(h, params);
  if (h.Kind == 0) {
    const bool entered = gCalls.CallSubByName && gCalls.CallSubByName(name, noExport);
    if (!entered) {
      BusFreeCells(1, OperandBus.BusTop);
      return;
    }
    if (Variables.Current) Variables.Current->ClassIndex = h.ClassContext;
    if (ErrorByte == 0) RunEnteredSub(*this, savedDepth, savedBase);
    else LeaveEnteredSub(savedDepth, savedBase);
    return;
  }
  // A method named with its class runs in the class the handler was registered in.
  TNextSub* caller = Variables.Current;
  const bool qualified = name.find('.') != std::string::npos;
  int32_t callerClass = caller ? caller->ClassIndex : -1;
  if (qualified && caller) caller->ClassIndex = h.ClassContext;
  const bool entered = gCalls.CallMethodByName && gCalls.CallMethodByName(name, noExport);
  if (qualified && caller) caller->ClassIndex = callerClass;
  ErrorByte = 0;
  if (!entered) {
    BusFreeCells(1, OperandBus.BusTop);
    return;
  }
  const int32_t count = params ? params->Count : 0;
  bool assigned = true;
  if (count > 0) {
    const size_t names = h.ParamNames ? h.ParamNames->size() : 0;
    if (names != static_cast<size_t>(count)) {
      QelReportError(0, err::kavro::BadConstruct);
      assigned = false;
    } else {
      for (int32_t i = 0; i < count && assigned; ++i) {
        const TMsgParam& p = params->Items[i];
        if (gCalls.SetFrameProperty) assigned = gCalls.SetFrameProperty((*h.ParamNames)[static_cast<size_t>(i)],
                                                                         p.Tag, p.Payload);
        if (ErrorByte != 0) assigned = false;
      }
    }
  }
  if (assigned) RunEnteredSub(*this, savedDepth, savedBase);
  else LeaveEnteredSub(savedDepth, savedBase);
}

int32_t TKTActionManager::ProcessOne(uint8_t noExport) {
  if (Stopped || Queue.Count() == 0) return 0;
  const int32_t savedId = CurrentId;
  const std::string savedHandler = CurrentHandler;
  // The handler's run takes the bus from cell 1: what lay on it comes back afterwards.
  TOperandBus& bus = OperandBus;
  const int32_t savedTop = bus.BusTop;
  const int keep = std::clamp(savedTop + 1, 1, BusCells);
  std::vector<TOperandCell> cells(bus.Cells, bus.Cells + keep);
  std::vector<void*> addresses(bus.BusAddress, bus.BusAddress + keep);
  std::vector<int32_t> types(bus.BusElementType, bus.BusElementType + keep);

  const TQueueEntry e = Take(0);
  Queue.DeleteItem(0);
  CurrentId = e.MsgId;
  const int32_t g = FindGroup(e.MsgId);
  for (int32_t j = 1; g >= 0 && j <= Handlers.ElemCount(g); ++j) {
    const THandler h = *static_cast<const THandler*>(Handlers.ElemPtr(g, j));
    CurrentHandler = HeapStrToStr(h.Name);
    // A handler may change the group; the copy's name stays valid for this call.
    THandler call = h;
    call.Name = HeapStrDup(h.Name);
    std::vector<std::string> names;
    if (h.ParamNames) names = *h.ParamNames;
    call.ParamNames = h.ParamNames ? &names : nullptr;
    try {
      RunHandler(call, e.Params, noExport);
    } catch (...) {
      HeapStrFree(call.Name);
      throw;
    }
    HeapStrFree(call.Name);
    if (ModuleOfName(CurrentHandler)) continue;
    if (TerminateRequest) {
      TerminateRequest = 0;
      break;
    }
  }
  MsgParamsFreeWithStrings(e.Params);
  // What lay on the bus before comes back.
  std::copy(cells.begin(), cells.end(), bus.Cells);
  std::copy(addresses.begin(), addresses.end(), bus.BusAddress);
  std::copy(types.begin(), types.end(), bus.BusElementType);
  bus.BusTop = savedTop;
  CurrentHandler = savedHandler;
  CurrentId = savedId;
  return e.MsgId;
}

void TKTActionManager::ProcessAll() {
  while (ProcessOne(0) != 0) {
  }
}

void TKTActionManager::Terminate() {
  if (CurrentId != 0 && !CurrentHandler.empty()) TerminateRequest = 1;
}

int32_t TKTActionManager::NextFreeId() const {
  if (Handlers.High() < 0) return -1;
  int32_t lowest = -2;
  for (int32_t g = 0; g <= Handlers.High(); ++g) {
    int32_t id;
    std::memcpy(&id, Handlers.HeaderPtr(g), sizeof id);
    lowest = std::min(lowest, id);
  }
  return lowest - 1;
}

TKTActionManager* ActionManager() { return gManager.get(); }
void ActionManagerCreate() { gManager = std::make_unique<TKTActionManager>(); }
void ActionManagerFree() { gManager.reset(); }

bool TakeEventPending() {
  const bool pending = EventPending != 0;
  EventPending = 0;
  return pending;
}

void QelMakeExport() {
  if (RunsMethod() && gCalls.WriteExports) gCalls.WriteExports();
}

void ServeOneEvent() {
  if (gManager) gManager->ProcessOne(0);
}

}  // namespace kv

// --- exports: no exception leaves them -----------------------------------------------------

namespace {

std::vector<std::string> NameList(const char* const* names) {
  std::vector<std::string> list;
  for (; names && *names; ++names) list.emplace_back(*names);
  return list;
}

template <typename F>
void Guarded(F f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

KV_EXPORT int32_t AM_MessagesEnabled() {
  kv::TKTActionManager* m = kv::ActionManager();
  return !m ? -1 : (m->Stopped ? 0 : 1);
}

KV_EXPORT void AM_ProcessMessages() {
  Guarded([] {
    if (kv::ActionManager()) kv::ActionManager()->ProcessAll();
  });
}

KV_EXPORT int32_t AM_ProcessMessage() {
  int32_t r = 0;
  Guarded([&] {
    if (kv::ActionManager()) r = kv::ActionManager()->ProcessOne(0);
  });
  return r;
}

KV_EXPORT void AM_StopMessageProcessing() {
  if (kv::ActionManager()) kv::ActionManager()->SetStopped(1);
}

KV_EXPORT void AM_ResumeMessageProcessing() {
  if (kv::ActionManager()) kv::ActionManager()->SetStopped(0);
}

// ParamNames: a null-terminated array of zero-terminated texts, or null.
KV_EXPORT void AM_AddHandler(const char* Name, int32_t MsgId, uint8_t Kind, const char* const* ParamNames) {
  Guarded([&] {
    if (!kv::ActionManager()) return;
    const std::vector<std::string> names = NameList(ParamNames);
    kv::ActionManager()->AddHandler(kv::LongStrView(Name), MsgId, ParamNames ? &names : nullptr, Kind);
  });
}

KV_EXPORT void AM_InsertHandler(const char* Name, int32_t MsgId, uint8_t Kind, const char* const* ParamNames) {
  Guarded([&] {
    if (!kv::ActionManager()) return;
    const std::vector<std::string> names = NameList(ParamNames);
    kv::ActionManager()->InsertHandler(kv::LongStrView(Name), MsgId, ParamNames ? &names : nullptr, Kind);
  });
}

KV_EXPORT void AM_DeleteHandler(const char* Name, int32_t MsgId) {
  Guarded([&] {
    if (kv::ActionManager()) kv::ActionManager()->DeleteHandler(kv::LongStrView(Name), MsgId);
  });
}

KV_EXPORT void AM_SendMessage_NoExport(int32_t MsgId, kv::TMsgParams* Params, uint8_t NoExport) {
  Guarded([&] {
    if (kv::ActionManager()) kv::ActionManager()->SendMessage(MsgId, Params, NoExport);
  });
}

KV_EXPORT void AM_SendMessage(int32_t MsgId, kv::TMsgParams* Params) { AM_SendMessage_NoExport(MsgId, Params, 0); }

KV_EXPORT void AM_PostMessage(int32_t MsgId, kv::TMsgParams* Params) {
  Guarded([&] {
    if (kv::ActionManager()) kv::ActionManager()->PostMessage(MsgId, Params);
  });
}

KV_EXPORT void AM_PostMessageOnce(int32_t MsgId, kv::TMsgParams* Params) {
  Guarded([&] {
    if (kv::ActionManager()) kv::ActionManager()->PostMessageOnce(MsgId, Params);
  });
}

KV_EXPORT void AM_TerminateMessage() {
  if (kv::ActionManager()) kv::ActionManager()->Terminate();
}

KV_EXPORT void AM_MakeExport() {
  Guarded([] { kv::QelMakeExport(); });
}
