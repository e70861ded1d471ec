// A drawing-import library for the tests: acaxImportInteractive writes the second text into
// the file named first and tells the end through the callback from a timer, 100 ms later,
// with the text's length as the result. An empty file name is refused at once with 0.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/timer.h"

namespace {
int gOwner;
}

extern "C" __attribute__((visibility("default"))) int32_t acaxImportInteractive(const char* file, const char* text,
                                                                              void (*done)(int32_t), int32_t) {
  if (!file || !*file) return 0;
  if (std::FILE* f = std::fopen(file, "wb")) {
    std::fputs(text ? text : "", f);
    std::fclose(f);
  }
  const int32_t length = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  kv::platform::SetTimer(&gOwner, 1, 100, [done, length] {
    kv::platform::KillTimer(&gOwner, 1);
    done(length);
  });
  return 1;
}
