#pragma once
// The run-time's side of its link with the CAD editor library: the editor's library loaded
// from the run-time's folder with its five entry points, the calls into the editor's
// GetCommand, and the exports ExecuteKVL and GetCommand through which the editor runs
// programs in the run-time and hands back what the user picked.
#include <cstdint>
#include <string>
#include <vector>

#include "core/long_string.h"
#include "platform/export.h"
#include "platform/message_loop.h"

namespace kv::kigi {

struct TKcadEntryPoints {
  void (*Call_KCAD)(void* hostWindow, int32_t mode) = nullptr;
  void (*Free_KCAD)() = nullptr;
  void (*GetCommand)(int32_t type, const void* data, int32_t length) = nullptr;
  void (*KCAD_Visible)(int32_t visible) = nullptr;
  void (*ApplicationOnMessage)(platform::TMsg& msg, bool& handled) = nullptr;
};

// Bound while the library is loaded; any of them may be missing.
const TKcadEntryPoints& KcadEntryPoints();
bool KcadBridgeLoaded();
// Loads "kcad.dll" from the run-time's library folder and binds the entry points. A missing
// library is said in a box ("Не найден файл \"KCAD.DLL\"") and ends the process.
void KcadBridgeLoad();
void KcadBridgeFree();
// The editor's GetCommand with the data; true (the editor answers nothing).
bool KcadBridgeCommand(int32_t type, const void* data, int32_t length);

// KIGI's error code (0 none, 1 to 4; 3 also for an answer the bridge could not take).
extern int32_t KigiErrorCode;

// A number variable a waiting request asked for: the editor's answer names it by code and
// token, and is stored with the variable's own element type.
struct TPendingVariable {
  int16_t Code = 0;
  void* Address = nullptr;
  int32_t ElementType = 0;
  int32_t Token = 0;
};
// The variables of the FROMKIGI or LOADKIGI request that waits on the editor (empty when
// none waits).
std::vector<TPendingVariable>& KigiPendingVariables();

// The unpacking of command 7 onto the operand bus from its statement position on.
void KigiUnpackAnswer(const uint8_t* data, uint32_t length);

// How ExecuteKVL runs what it is given (a test puts its own here).
struct TExecuteKvlRunner {
  void (*RunFile)(const std::string& name) = nullptr;  // a program or library file
  void (*RunSub)(const std::string& spec) = nullptr;   // "FILE.KVL:SUB"
};
TExecuteKvlRunner SetExecuteKvlRunner(TExecuteKvlRunner runner);

}  // namespace kv::kigi

// The strings are the core's shared long strings (nil: empty).
KV_EXPORT void ExecuteKVL(kv::PLongStr name, kv::PLongStr text, kv::PLongStr caption, int32_t width, int32_t height);
KV_EXPORT void GetCommand(int32_t type, const void* data, uint32_t length);
