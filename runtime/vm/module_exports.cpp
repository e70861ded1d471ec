// The module table's C name: whether a statement module is running (1 for a name no module has).
#include <string_view>

#include "platform/ansi_text.h"
#include "platform/export.h"
#include "runtime/vm/module_table.h"

KV_EXPORT int32_t GetSubSysIsRun(const char* name) {
  const std::string_view wanted = name ? name : "";
  for (const kv::TModuleEntry& e : kv::ModuleTable)
    if (kv::platform::AnsiSameText(e.Name.View(), wanted)) return e.Running;
  return 1;
}
