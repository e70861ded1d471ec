// An outside library as the process-planning ones are: it links the run-time library and reads
// the structures of the program that loaded it through the run-time's exports, so it sees them
// only when it finds the very run-time that runs the program.
#include <cstdint>
#include <cstdio>

#include "platform/export.h"
#include "runtime/sets/sets_exports.h"

// The text field FIELD of element INDEX of structure ID into *result (1024 bytes), or "none"
// when the run-time it found has no such field.
KV_EXPORT void KvReadStructText(char** result, double id, double index, const char* field) {
  const kv::ShortString name(field);
  uint8_t text[256] = {};
  if (GetStructFldStr(static_cast<int32_t>(id), static_cast<int32_t>(index), &name, text, 255, 1) == 0) {
    std::snprintf(*result, 1024, "none");
    return;
  }
  std::snprintf(*result, 1024, "%.*s", static_cast<int>(text[0]), reinterpret_cast<const char*>(text + 1));
}
