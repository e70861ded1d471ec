// Resource libraries from outside bytes. Whatever the file holds, the index keeps every entry
// inside the file, in order of type and name, and never counts fewer additions than entries.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "core/heap_string.h"
#include "platform/scratch_folder.h"
#include "shell/toolkit/win_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = kv::platform::ScratchPath("fuzz.dll").string();
  kvfuzz::WriteInput(file, data, size);
  kv::WinResource res(file);
  if (res.AddedCount() < res.Size()) std::abort();
  for (std::int32_t i = 0; i < res.Size(); ++i) {
    const kv::TWinResourceEntry& e = res.At(i);
    if (e.Offset < 0 || e.Length < 0 || static_cast<std::uint64_t>(e.Offset) + e.Length > size) std::abort();
    if (i > 0) {
      const kv::TWinResourceEntry& p = res.At(i - 1);
      if (p.Type > e.Type || (p.Type == e.Type && kv::HeapStrCompare(p.Name, e.Name) >= 0)) std::abort();
    }
  }
  return 0;
}
