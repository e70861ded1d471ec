// Stands in for the launcher (StartQELExe) and the run-time (KV_RunEXE_Screen): each call
// appends what it was given, and what the host's exports answer, to the file named by
// KV_HOST_TEST_LOG, one "key=value" per line. KV_HOST_TEST_THROW=1 makes StartQELExe throw.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/export.h"
#include "platform/library.h"

#ifndef KV_TEST_NO_START
namespace {

std::string LongText(const char* s) {
  if (!s) return "";
  int32_t length;
  __builtin_memcpy(&length, s - 4, 4);
  return std::string(s, static_cast<size_t>(length));
}

std::string Hex(const void* data, int32_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const auto* p = static_cast<const unsigned char*>(data);
  for (int32_t i = 0; i < size; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

// The host's exports, looked up in the running executable as a library would.
void WriteExports(std::FILE* f) {
  using kv::platform::GetProcAddress;
  kv::platform::HMODULE exe = kv::platform::ExecutableModule();
  using Text = const char* (*)();
  using Icon = const void* (*)();
  auto title = reinterpret_cast<Text>(GetProcAddress(exe, "KV_GetApplicationTitle"));
  auto path = reinterpret_cast<Text>(GetProcAddress(exe, "GetComm\xD0\xBEnResoucesPath"));
  auto icon = reinterpret_cast<Icon>(GetProcAddress(exe, "KV_GetApplicationIcon"));
  std::fprintf(f, "title=%s\n", title ? title() : "<none>");
  std::fprintf(f, "path=%s\n", path ? path() : "<none>");
  std::fprintf(f, "icon=%s\n", !icon ? "<none>" : icon() ? "set" : "null");
}

std::FILE* Log() {
  const char* name = std::getenv("KV_HOST_TEST_LOG");
  return name ? std::fopen(name, "a") : nullptr;
}

}  // namespace

KV_EXPORT void StartQELExe(const char* programFileName, const char* startText, int32_t w1, void* w2,
                           void* w3, const void* image, int32_t imageSize) {
  if (std::FILE* f = Log()) {
    std::fprintf(f, "call=StartQELExe\nfile=%s\nstart=%s\nwords=%d,%ld,%ld\nimage=%s\n",
                 LongText(programFileName).c_str(), LongText(startText).c_str(), w1,
                 static_cast<long>(reinterpret_cast<intptr_t>(w2)), static_cast<long>(reinterpret_cast<intptr_t>(w3)),
                 Hex(image, imageSize).c_str());
    WriteExports(f);
    std::fclose(f);
  }
  const char* fail = std::getenv("KV_HOST_TEST_THROW");
  if (fail && std::string(fail) == "1") throw std::runtime_error("launcher failed");
}

KV_EXPORT void KV_RunEXE_Screen(const char* programFileName, const void* image, int32_t imageSize,
                                int32_t width, int32_t height) {
  if (std::FILE* f = Log()) {
    std::fprintf(f, "call=KV_RunEXE_Screen\nfile=%s\nimage=%s\nscreen=%dx%d\n",
                 LongText(programFileName).c_str(), Hex(image, imageSize).c_str(), width, height);
    WriteExports(f);
    std::fclose(f);
  }
}
#else
KV_EXPORT int KvHostTestNothing() { return 0; }
#endif
