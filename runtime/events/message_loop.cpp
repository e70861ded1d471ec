#include "runtime/events/message_loop.h"

#include <exception>
#include <memory>
#include <stdexcept>

#include "platform/export.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/opcodes.h"

namespace kv {
namespace {

std::unique_ptr<TWinMsgLoopController> gController;

}  // namespace

TProcList::TProcList(TAbstractProcListOwner* owner) : TDMA(sizeof(TMsgProcEntry), 10, 10, true), Owner(owner) {}

void TProcList::OwnerUpdate() {
  if (Owner) Owner->Empty = Count() == 0 ? 1 : 0;
}

int32_t TProcList::Add(void* code, void* data) {
  const TMsgProcEntry e{code, data};
  const int32_t i = Count();
  PutItem(i, &e);
  OwnerUpdate();
  return i;
}

void TProcList::Remove(void* code, void* data) {
  for (int32_t i = Last; i >= 0; --i) {
    const TMsgProcEntry e = GetItem(i);
    if (e.Code == code && e.Data == data) DeleteItem(i);
  }
  OwnerUpdate();
}

TMsgProcEntry TProcList::GetItem(int32_t i) {
  if (i < 0 || i > Last) throw std::out_of_range("TMsgProcList.GetItem");
  TMsgProcEntry e;
  TDMA::GetItem(i, &e);
  return e;
}

void TProcList::CallAll() {
  // A procedure may change the list: every step reads it afresh.
  for (int32_t i = 0; i <= Last; ++i) {
    const TMsgProcEntry e = GetItem(i);
    if (!e.Code) continue;
    if (e.Data) reinterpret_cast<TDataProc>(e.Code)(e.Data);
    else reinterpret_cast<TPlainProc>(e.Code)();
  }
}

void TRawMsgProcList::CallAll(platform::TMsg& msg, bool& handled) {
  for (int32_t i = 0; i <= Last && !handled; ++i) {
    const TMsgProcEntry e = GetItem(i);
    if (!e.Code) continue;
    uint8_t h = handled ? 1 : 0;
    reinterpret_cast<TRawMsgProc>(e.Code)(&msg, &h);
    handled = h != 0;
  }
}

TWinMsgLoopController::TWinMsgLoopController() : MsgProcs(this), SubsysProcs(nullptr), RawProcs() {}

void TWinMsgLoopController::Hook(platform::TMsg& msg, bool& handled, void* data) {
  auto* c = static_cast<TWinMsgLoopController*>(data);
  c->RawProcs.CallAll(msg, handled);
  if (!handled && c->SavedOnMessage.Proc) c->SavedOnMessage.Proc(msg, handled, c->SavedOnMessage.Data);
}

void TWinMsgLoopController::IdleRound() {
  MsgProcs.CallAll();
  SubsysProcs.CallAll();
  if (TKTActionManager* m = ActionManager()) m->ProcessAll();
}

void TWinMsgLoopController::Run() {
  if (Active) {
    Leave = 0;
    return;
  }
  Leave = 0;
  if (Empty) return;
  Active = 1;
  SavedOnMessage = platform::GetMessageHandler();
  platform::SetMessageHandler({Hook, this});
  struct TRestore {
    TWinMsgLoopController* c;
    ~TRestore() {
      platform::SetMessageHandler(c->SavedOnMessage);
      c->Active = 0;
    }
  } restore{this};
  for (;;) {
    try {
      platform::HandleMessage();
      IdleRound();
    } catch (const std::exception& e) {
      platform::ApplicationHandleException(e.what());
    } catch (...) {
      platform::ApplicationHandleException("unknown exception");
    }
    if (Leave || EndOfWork || Empty || platform::ApplicationTerminated()) break;
  }
}

TWinMsgLoopController* MsgLoopController() { return gController.get(); }

TWinMsgLoopController& EnsureMsgLoopController() {
  if (!gController) gController = std::make_unique<TWinMsgLoopController>();
  return *gController;
}

void FreeMsgLoopController() { gController.reset(); }

void QelOpEnterMsgLoop() {
  if (gController) gController->Run();
  QelClearBus();
}

void QelOpLeaveMsgLoop() {
  if (gController) gController->Leave = 1;
  QelClearBus();
}

}  // namespace kv

// --- exports: no exception leaves them -----------------------------------------------------

namespace {

int32_t AddTo(kv::TProcList kv::TWinMsgLoopController::*list, void* code, void* data) {
  try {
    return (kv::EnsureMsgLoopController().*list).Add(code, data);
  } catch (...) {
    return -1;
  }
}

void RemoveFrom(kv::TProcList kv::TWinMsgLoopController::*list, void* code, void* data) {
  if (kv::TWinMsgLoopController* c = kv::MsgLoopController()) (c->*list).Remove(code, data);
}

void* Code(kv::TPlainProc p) { return reinterpret_cast<void*>(p); }
void* Code(kv::TDataProc p) { return reinterpret_cast<void*>(p); }
void* Code(kv::TRawMsgProc p) { return reinterpret_cast<void*>(p); }

using C = kv::TWinMsgLoopController;

}  // namespace

KV_EXPORT int32_t KV_RegisterMsgProc(kv::TPlainProc Proc) { return AddTo(&C::MsgProcs, Code(Proc), nullptr); }
KV_EXPORT int32_t KV_RegisterMsgProcObj(kv::TDataProc Code_, void* Data) {
  return AddTo(&C::MsgProcs, Code(Code_), Data);
}
KV_EXPORT void KV_UnregisterMsgProc(kv::TPlainProc Proc) { RemoveFrom(&C::MsgProcs, Code(Proc), nullptr); }
KV_EXPORT void KV_UnregisterMsgProcObj(kv::TDataProc Code_, void* Data) {
  RemoveFrom(&C::MsgProcs, Code(Code_), Data);
}
KV_EXPORT int32_t KV_RegisterSubsysProc(kv::TPlainProc Proc) { return AddTo(&C::SubsysProcs, Code(Proc), nullptr); }
KV_EXPORT int32_t KV_RegisterSubsysProcObj(kv::TDataProc Code_, void* Data) {
  return AddTo(&C::SubsysProcs, Code(Code_), Data);
}
KV_EXPORT void KV_UnregisterSubsysProc(kv::TPlainProc Proc) { RemoveFrom(&C::SubsysProcs, Code(Proc), nullptr); }
KV_EXPORT void KV_UnregisterSubsysProcObj(kv::TDataProc Code_, void* Data) {
  RemoveFrom(&C::SubsysProcs, Code(Code_), Data);
}
KV_EXPORT int32_t KV_RegisterRawMsgProc(kv::TRawMsgProc Proc) {
  try {
    return kv::EnsureMsgLoopController().RawProcs.Add(Code(Proc), nullptr);
  } catch (...) {
    return -1;
  }
}
KV_EXPORT void KV_UnregisterRawMsgProc(kv::TRawMsgProc Proc) {
  if (kv::TWinMsgLoopController* c = kv::MsgLoopController()) c->RawProcs.Remove(Code(Proc), nullptr);
}

KV_EXPORT void KV_BeginWinMsgLoop() {
  try {
    if (kv::TWinMsgLoopController* c = kv::MsgLoopController()) c->Run();
  } catch (...) {
  }
}

KV_EXPORT void KV_QELOnMessage() {
  try {
    if (kv::TWinMsgLoopController* c = kv::MsgLoopController()) c->IdleRound();
  } catch (...) {
  }
}

KV_EXPORT uint8_t SetGlobalFlagNoProcessMessages(uint8_t Flag) {
  kv::NoProcessMessages = Flag;
  return Flag;
}
