#pragma once
// The nested message loop: hosts that embed the run-time register procedures that run while a
// program waits in the loop (message procedures, subsystem procedures) and raw procedures that
// see each window message first. Each round also serves the program event queue. Programs
// enter the loop with ENTERMSGLOOP and leave it with LEAVEMSGLOOP; hosts with
// KV_BeginWinMsgLoop. One controller per process, made by the first registration.
//
// The loop ends when it is asked to leave, at the end of the work, when the last message
// procedure is removed, or when the application ends; loops do not nest (entering again from
// inside cancels a pending leave).
#include <cstdint>

#include "core/dma.h"
#include "platform/message_loop.h"

namespace kv {

class TAbstractProcListOwner {
 public:
  virtual ~TAbstractProcListOwner() = default;
  // False when made; every change of the owner's message-procedure list sets it to whether
  // that list is empty.
  uint8_t Empty = 0;
};

struct TMsgProcEntry {
  void* Code;
  void* Data;
};

using TPlainProc = void (*)();
using TDataProc = void (*)(void* data);
using TRawMsgProc = void (*)(platform::TMsg* msg, uint8_t* handled);

class TProcList : public TDMA {
 public:
  explicit TProcList(TAbstractProcListOwner* owner = nullptr);
  // Returns the new entry's index.
  int32_t Add(void* code, void* data);
  // Removes every entry with this Code and Data.
  void Remove(void* code, void* data);
  // Entries in index order; Data nil: a plain procedure, else one taking Data.
  void CallAll();
  // std::out_of_range ("TMsgProcList.GetItem") above the highest index.
  TMsgProcEntry GetItem(int32_t i);

  TAbstractProcListOwner* Owner;

 private:
  void OwnerUpdate();
};

class TRawMsgProcList : public TProcList {
 public:
  // Raw procedures in index order while Handled stays false.
  void CallAll(platform::TMsg& msg, bool& handled);
};

class TWinMsgLoopController : public TAbstractProcListOwner {
 public:
  TWinMsgLoopController();
  void Run();
  // Message procedures, subsystem procedures, then the program event queue.
  void IdleRound();

  TProcList MsgProcs;
  TProcList SubsysProcs;
  TRawMsgProcList RawProcs;
  uint8_t Leave = 0;
  uint8_t Active = 0;
  platform::TMessageHandler SavedOnMessage;

 private:
  static void Hook(platform::TMsg& msg, bool& handled, void* data);
};

// Null until the first registration.
TWinMsgLoopController* MsgLoopController();
TWinMsgLoopController& EnsureMsgLoopController();
// For a fresh start (tests): the controller goes.
void FreeMsgLoopController();

// The opcode handlers of ENTERMSGLOOP and LEAVEMSGLOOP.
void QelOpEnterMsgLoop();
void QelOpLeaveMsgLoop();

}  // namespace kv
