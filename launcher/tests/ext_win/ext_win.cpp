// An extension-window library for the tests: each call is appended to the file that
// KV_EXT_WIN_LOG names, one line a call. Built once with ShowWindow and once without.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define KV_EXT extern "C" __attribute__((visibility("default")))

namespace {
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
}

#include <cstdarg>

namespace {
void Log(const char* format, ...) {
  const char* name = std::getenv("KV_EXT_WIN_LOG");
  std::FILE* f = name ? std::fopen(name, "a") : nullptr;
  if (!f) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(f, format, args);
  va_end(args);
  std::fclose(f);
}
}  // namespace

KV_EXT int32_t InitDLL(int32_t window, const char* host, int32_t numExtWin, int32_t message) {
  Log("%s InitDLL %d %s %d %d\n", KV_EXT_NAME, window, host, numExtWin, message);
  return 1;
}

#ifndef KV_EXT_NO_SHOW
KV_EXT int32_t ShowWindow(const char* name) {
  Log("%s ShowWindow %s\n", KV_EXT_NAME, name);
  return 1;
}
#endif

KV_EXT void CloseDLL() { Log("%s CloseDLL\n", KV_EXT_NAME); }
