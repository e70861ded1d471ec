#pragma once
// The host program: it carries one compiled program in its resources and hands it to a
// run-time library, either the run-time itself ("QEL" in KRN: `KV_RunEXE_Screen` of Qel3) or
// a launcher named by KRN (its `StartQELExe`).
//
// Exit codes: 0 when the program has run; 1 when KRN or KVX is missing or a library or its
// start function cannot be found; 2 when KVX is found but cannot be loaded (its data is
// damaged); 3 when the launcher's start call ends by an exception. Each failure except the
// last shows its message in an error box first; the exception's text goes to standard error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/long_string.h"
#include "platform/resource_bundle.h"

namespace kv {

inline constexpr int kHostExitOk = 0;
inline constexpr int kHostExitMissing = 1;
inline constexpr int kHostExitKvxNotLoaded = 2;
inline constexpr int kHostExitStartFailed = 3;

// The error numbers the messages end with, as the Windows calls report them.
inline constexpr uint32_t kErrorInvalidData = 13;
inline constexpr uint32_t kErrorModNotFound = 126;
inline constexpr uint32_t kErrorProcNotFound = 127;
inline constexpr uint32_t kErrorResourceNameNotFound = 1814;

// The start calls of the libraries. Long strings are lent for the call.
// The host words: a window handle, and the data and procedure of a hook the launcher calls
// around an extension window.
using TStartQELExe = void (*)(PLongStr programFileName, PLongStr startText, int32_t hostWindow,
                              void* hookData, void* hookProc, const void* image, int32_t imageSize);
using TKV_RunEXE_Screen = void (*)(PLongStr programFileName, const void* image, int32_t imageSize,
                                   int32_t screenWidth, int32_t screenHeight);

// What the host keeps for its exports and the libraries.
struct THostState {
  LongString RunName;
  LongString StartText;
  LongString ProgramFileName;
  LongString LibraryPath;
  // The host's library folder (HostLibraryFolder), apart from the one of the libraries it loads,
  // which find theirs beside their own files.
  std::string LibraryFolder;
  platform::HICON Icon = nullptr;
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
};

THostState& HostState();

// The program body; the resources must outlive the state it leaves. `exePath` is the executable's own path text (Windows-1251), `arguments`
// the command-line arguments after it. Returns the exit code.
int RunPlinex(const platform::TResourceBundle& resources, std::string_view exePath,
              const std::vector<std::string>& arguments);

// "C:\K\KavroX3.dll" -> "KavroX3".
std::string BareRunName(std::string_view name);

// The exports the libraries look up on the executable.
inline constexpr char kGetApplicationIconName[] = "KV_GetApplicationIcon";
inline constexpr char kGetApplicationTitleName[] = "KV_GetApplicationTitle";
// "GetCommоnResoucesPath" with the Cyrillic о (U+043E, UTF-8 D0 BE) after "Comm".
inline constexpr char kGetCommonResoucesPathName[] = "GetComm\xD0\xBEnResoucesPath";

}  // namespace kv
