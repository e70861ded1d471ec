// Cursor files from outside bytes (the resource library's cursors). Whatever the bytes, a file
// the reader takes has its hot spot inside its image, and the cursor table takes exactly the
// files the reader takes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/cursors.h"

using namespace kv::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TCursorImage info;
  const bool read = ReadCursorFile(bytes, &info);
  if (read && (info.HotX < 0 || info.HotY < 0 || info.HotX >= info.Width || info.HotY >= info.Height)) std::abort();
  if (SetScreenCursor(1, bytes) != read) std::abort();
  ClearScreenCursors();
  return 0;
}
