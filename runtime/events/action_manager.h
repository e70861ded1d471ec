#pragma once
// TKTActionManager: the program-level message queue. Messages are int32 numbers carrying a
// block of operand values; handlers (program subroutines, class methods, or statement module n
// named "#n") are registered per number. SendMessage handles at once, PostMessage queues;
// queued messages are handled by the nested message loop, the AM_ exports, PROCMSG and, when
// the pending flag is set, after a module statement. One instance exists while a program is
// loaded.
//
// Parameter block (the caller's block and the queue's copy share it; in memory, so the
// variable address is pointer-wide):
//
//   offset  size
//     0       4     Count     int32
//     8   24 * n    entries:  VarAddress  pointer   where the value came from
//                             ElemType    int32     element type (13 = string)
//                             Tag         int16     operand tag
//                             Payload     8 bytes   a double, or a heap string for a string
//                             (padding)   2 bytes
//
// The queue keeps a copy whose tags are normalised (98 for strings, else 99) and which takes
// over the caller's heap strings: the caller frees only its block memory.
//
// Handler groups (a TDAList, one record per message number in order of first registration,
// header = the number) hold THandler elements; a group stays when its last handler goes.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/dma.h"
#include "core/heap_string.h"
#include "runtime/events/var_record_list.h"

namespace kv {

#pragma pack(push, 1)
struct TMsgParam {
  void* VarAddress;
  int32_t ElemType;
  int16_t Tag;
  uint8_t Payload[8];
  uint8_t Pad[2];
};
#pragma pack(pop)
static_assert(sizeof(TMsgParam) == 24);

struct TMsgParams {
  int32_t Count;
  int32_t Spare;
  TMsgParam Items[1];  // Count entries
};
static_assert(sizeof(TMsgParams) == 32);

// A block for `count` parameters (zeroed, Count set) and its release (strings not freed).
TMsgParams* MsgParamsAlloc(int32_t count);
void MsgParamsFree(TMsgParams* block);
// Also frees the heap strings of the string entries.
void MsgParamsFreeWithStrings(TMsgParams* block);

struct THandler {
  PHeapStr Name;
  uint8_t Kind;  // 0 subroutine, 1 class method
  std::vector<std::string>* ParamNames;  // owned; only for Kind 1 with names
  int32_t ClassContext;
};

// A module's message procedure: message number and parameter block.
using TModuleMsgProc = void (*)(int32_t msgId, TMsgParams* params);
// Message procedures of statement modules, by module index (nullptr: none).
void SetModuleMessageProc(int module, TModuleMsgProc proc);

// What a handler call needs of the subroutine machinery. Members left unset do nothing and
// make a program handler a handler that cannot be called.
struct TEventCallServices {
  // Enter subroutine `name` (bus cell 1 = its name, then the parameters, BusTop set); false
  // when it could not be called (the call reports why).
  bool (*CallSubByName)(const std::string& name, uint8_t noExport) = nullptr;
  bool (*CallMethodByName)(const std::string& name, uint8_t noExport) = nullptr;
  // Runs the program until the subroutine entered last returns.
  void (*RunMainLoop)() = nullptr;
  void (*ReturnFromSub)() = nullptr;
  // Model bindings of the current method frame.
  void (*WriteExports)() = nullptr;
  void (*ReadImports)() = nullptr;
  // Property `name` of the class of the current frame receives the cell's value; false when
  // it cannot (a run-time error has been set).
  bool (*SetFrameProperty)(const std::string& name, int16_t tag, const uint8_t* payload) = nullptr;
  // Ends a waiting line input, key wait and mouse wait.
  void (*ReleaseWaits)() = nullptr;
};
void SetEventCallServices(const TEventCallServices& services);
// The services over the interpreter's own subroutine calls (the interpreter start installs
// them; a display or console adds ReleaseWaits through SetEventCallServices).
void QelInstallEventCalls();
TEventCallServices EventCallServices();

class TKTActionManager {
 public:
  TKTActionManager();
  ~TKTActionManager();
  TKTActionManager(const TKTActionManager&) = delete;
  TKTActionManager& operator=(const TKTActionManager&) = delete;

  void AddHandler(std::string_view name, int32_t msgId, const std::vector<std::string>* paramNames, uint8_t kind);
  void InsertHandler(std::string_view name, int32_t msgId, const std::vector<std::string>* paramNames, uint8_t kind);
  void DeleteHandler(std::string_view name, int32_t msgId);
  void PostMessage(int32_t msgId, TMsgParams* params);
  void PostMessageOnce(int32_t msgId, TMsgParams* params);
  void SendMessage(int32_t msgId, TMsgParams* params, uint8_t noExport);
  int32_t ProcessOne(uint8_t noExport);
  void ProcessAll();
  void Terminate();
  void SetStopped(uint8_t flag) { Stopped = flag; }
  int32_t NextFreeId() const;

  // Queued messages and the handler names of a group (in group order), for inspection.
  int32_t QueueLength() const { return Queue.Count(); }
  int32_t QueuedId(int32_t i) const;
  std::vector<std::string> HandlerNames(int32_t msgId) const;

  uint8_t Stopped = 0;
  uint8_t TerminateRequest = 0;
  uint8_t Terminated = 0;
  int32_t CurrentId = 0;
  std::string CurrentHandler;

 private:
  struct TQueueEntry {
    int32_t MsgId;
    TMsgParams* Params;
  };
  int32_t FindGroup(int32_t msgId) const;
  int32_t FindHandler(int32_t group, std::string_view name) const;
  void Register(std::string_view name, int32_t msgId, const std::vector<std::string>* paramNames, uint8_t kind,
                bool atFront);
  void RunHandler(const THandler& h, TMsgParams* params, uint8_t noExport);
  TQueueEntry Take(int32_t i) const;

  mutable TDAList Handlers;
  mutable TDMA Queue;
};

// The one instance (null while no program is loaded).
TKTActionManager* ActionManager();
void ActionManagerCreate();
void ActionManagerFree();

// Set by the display form when it posts message -1; the interpreter serves one message after
// the next module statement.
extern uint8_t EventPending;
bool TakeEventPending();
// Writes the exported bindings of the current frame when it runs a method.
void QelMakeExport();
void ServeOneEvent();

// The program statements: the ACTIONS opcode (-17) with ADDHND ... NEXTFREE, and
// ENTERMSGLOOP (-20) and LEAVEMSGLOOP (-23); claimed in the opcode table at interpreter start.
void QelStartEventStatements();
void QelOpActions();

}  // namespace kv
