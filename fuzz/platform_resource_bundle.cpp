// Resource bundles from outside bytes. Whatever the bytes, the reader must find each entry it
// lists, keep every entry inside the bytes, and a bundle rebuilt from what it read must read
// back the same resources.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/resource_bundle.h"

using namespace kv::platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TResourceBundle bundle;
  const bool ok = bundle.Assign(bytes);
  if (!ok && !bundle.Empty()) std::abort();
  size_t loadable = 0;
  for (const auto& e : bundle.Entries()) {
    HRSRC found = bundle.FindResource(e.Type, e.Name);
    if (!found || found->Type != e.Type || found->Name != e.Name) std::abort();
    if (bundle.LoadResource(&e)) {
      ++loadable;
      volatile uint8_t sum = 0;
      for (uint32_t i = 0; i < e.Size; ++i) sum = static_cast<uint8_t>(sum + e.Data[i]);
    }
  }
  TResourceBundleWriter writer;
  writer.AddFrom(bundle);
  if (writer.Count() > loadable) std::abort();
  TResourceBundle again;
  if (!again.Assign("prefix" + writer.Bytes())) std::abort();
  if (again.Entries().size() != writer.Count()) std::abort();
  for (const auto& e : again.Entries()) {
    if (!again.LoadResource(&e)) std::abort();
    bool same = false;  // the first loadable one of its type and name
    for (const auto& o : bundle.Entries()) {
      if (o.Type != e.Type || o.Name != e.Name || !bundle.LoadResource(&o)) continue;
      same = o.Size == e.Size && std::equal(o.Data, o.Data + o.Size, e.Data);
      break;
    }
    if (!same) std::abort();
  }
  return 0;
}
