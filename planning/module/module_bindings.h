#pragma once
// The entry points libKavroTP.so takes from libTavik.so (13) and libKavCommon.so (22), bound by
// name when the module is loaded. A library that is not there, or a name it lacks, leaves its
// entry points empty; every call through them goes through the Call helpers below, which give
// the caller's failure value for an empty one instead of calling through null.
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/library.h"

namespace kv::planning {

class TConnection;
class TTPMethadata;
class TUserList;

struct TTavikEntryPoints {
  TTPMethadata* (*GetTPMethadata)() = nullptr;
  void (*kvGetLastError)(char**) = nullptr;
  void (*kvShowLastError)(int32_t, const char*) = nullptr;
  int32_t (*InitTav)(const char*) = nullptr;
  int32_t (*DestroyTav)() = nullptr;
  int32_t (*ConnectTav)() = nullptr;
  int32_t (*DisConnectTav)() = nullptr;
  int32_t (*Login)(const char*, const char*, int32_t, int32_t) = nullptr;
  int32_t (*WinLogin)(int32_t, int32_t) = nullptr;
  int32_t (*Logout)() = nullptr;
  TUserList* (*LoadUserList)() = nullptr;
  TConnection* (*GetCurConnection)() = nullptr;
  TUserList* (*GetUserList)() = nullptr;
};

struct TKavCommonEntryPoints {
  void (*CreateProgressBar)() = nullptr;
  void (*DestroyProgressBar)() = nullptr;
  void (*InitProgressBar)(int32_t, const char*) = nullptr;
  void (*InitProgressBarWithLog)(int32_t, const char*) = nullptr;
  void (*UpdateProgressBar)(int32_t, const char*) = nullptr;
  void (*ProgressBarAddToLog)(const char*) = nullptr;
  void (*CloseProgressBar)() = nullptr;
  void (*ProgressBarShowLogDialog)() = nullptr;
  void (*ProgressBarClearLog)() = nullptr;
  void* CreateAbout = nullptr;
  void (*DestroyAbout)() = nullptr;
  void* InitAbout = nullptr;
  void* TextOutAbout = nullptr;
  void (*CloseAbout)() = nullptr;
  void (*ShowAbout)() = nullptr;
  int32_t (*OpenFile)(const char*) = nullptr;
  void* OpenDialog = nullptr;
  void* SelectDir = nullptr;
  void (*GetIP)(char**) = nullptr;
  void (*GetHost)(char**) = nullptr;
  void (*kvStrMD5)(char**, const char*) = nullptr;
  void (*kvFileMD5)(char**, const char*) = nullptr;
};

// The one entry point the module takes from the run-time library besides the common table: the
// open transaction of a numbered database, which the blob exports on that database join.
struct TQelTransactionEntryPoints {
  int32_t (*KBDE_GetTransactionHandle)(int32_t) = nullptr;
};

extern TTavikEntryPoints Tav;
extern TKavCommonEntryPoints KavCommon;
extern TQelTransactionEntryPoints QelTransaction;

// When `entry` is empty it becomes the library's address for `name` (empty when the library
// lacks it); one already set is left alone.
template <class F>
void BindProc(platform::HMODULE library, F& entry, const char* name) {
  if (!entry) entry = reinterpret_cast<F>(platform::GetProcAddress(library, name));
}

// Let the library held from an earlier binding go, load it by its bare name (the platform's
// search: never the current folder) and bind every entry point in order. A library that
// cannot be loaded leaves the entry points as they were. Letting a library go empties the entry
// points that still hold its addresses (they would dangle once it is unmapped); those set from
// elsewhere stay. The names are parameters for the
// tests only; the module's load binds "Tavik.dll" and "KavCommon.dll".
void TavikBind(std::string_view libraryName = "Tavik.dll");
void TavikUnbind();
void KavCommonBind(std::string_view libraryName = "KavCommon.dll");
void KavCommonUnbind();
void QelTransactionBind(std::string_view libraryName = "qel3.dll");
void QelTransactionUnbind();
// The handles the bindings hold (null when none).
platform::HMODULE TavikLibrary();
platform::HMODULE KavCommonLibrary();

// Calls a bound entry point, or gives `failure` when it is empty.
template <class R, class F, class... A>
R CallBound(F entry, R failure, A&&... args) {
  if (!entry) return failure;
  return entry(std::forward<A>(args)...);
}
template <class F, class... A>
bool CallBoundVoid(F entry, A&&... args) {
  if (!entry) return false;
  entry(std::forward<A>(args)...);
  return true;
}

}  // namespace kv::planning
