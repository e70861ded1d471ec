// A development-environment library for tests: a few of the functions, and a way to ask
// what they received. SetErrMessage, StartKavroIDE and StopKavroIDE are missing on purpose.
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
std::string last;
int stopFlags = 0;
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t ActivateDebugging() { return 1; }
extern "C" __attribute__((visibility("default"))) void SetStopFlag() { ++stopFlags; }
extern "C" __attribute__((visibility("default"))) void SetErrMessageDirect(const char* text) {
  last = text;
}
extern "C" __attribute__((visibility("default"))) void SetWarnMessage(const char* text,
                                                                      const char* lib,
                                                                      const char* sub,
                                                                      int32_t pc) {
  // No std::to_string: its digit table is a unique symbol, which would keep the library
  // loaded after the tests free it.
  char number[16];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(pc));
  last = std::string(text) + "|" + lib + "|" + sub + "|" + number;
}
extern "C" __attribute__((visibility("default"))) const char* StubLastText() {
  return last.c_str();
}
extern "C" __attribute__((visibility("default"))) int StubStopFlags() { return stopFlags; }
