// A tutorial library for the tests: it records every call the editor makes, in order, and
// lets the test play the tutorial window's side of the talk (its run state and its size).
#include <cstdint>
#include <string>

#define STUB extern "C" __attribute__((visibility("default")))

namespace {

std::string gLog;
bool gRunning = false;
void* gRunCode = nullptr;
void* gRunData = nullptr;
void* gSizeCode = nullptr;
void* gSizeData = nullptr;

std::string Narrow(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out += *s < 0x80 ? static_cast<char>(*s) : '?';
  return out;
}

void Record(const std::string& call) { gLog += call + ";"; }

void RunChanged() {
  if (gRunCode) reinterpret_cast<void (*)(void*, int32_t)>(gRunCode)(gRunData, gRunning ? 1 : 0);
}

}  // namespace

STUB void KT_InitTutorial(const char16_t* folder) { Record("init " + Narrow(folder)); }
STUB void KT_SetOnRunnedStatusChange(void* code, void* data) {
  gRunCode = code;
  gRunData = data;
  Record("run callback");
}
STUB void KT_SetOnTutorialSizeChange(void* code, void* data) {
  gSizeCode = code;
  gSizeData = data;
  Record("size callback");
}
STUB int32_t KT_IsRunned() { return gRunning ? 1 : 0; }
STUB void KT_RunTutorial(const char16_t* name) {
  Record("run " + Narrow(name));
  gRunning = true;
  RunChanged();
}
STUB void KT_StopTutorial() {
  Record("stop");
  gRunning = false;
  RunChanged();
}
STUB void KT_FiniTutorial() { Record("fini"); }

// The test's side.
STUB const char* KT_StubLog() { return gLog.c_str(); }
STUB void KT_StubResize(uint8_t side, int32_t position) {
  if (gSizeCode) reinterpret_cast<void (*)(void*, uint8_t, int32_t)>(gSizeCode)(gSizeData, side, position);
}
