// Reads arbitrary bytes as a model file, then walks and saves what was read.
#include <cstdint>
#include <string>

#include "core/stream.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    kv::platform::SetMessageBoxResponder(
        [](const kv::platform::MessageBoxRequest&) { return kv::platform::IDOK; });
    return true;
  }();
  (void)quiet;
  kv::TMemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
  kv::TClassTable table;
  if (table.LoadFromStream(in)) {
    for (int32_t i = 0; i <= table.ClassHigh(); ++i) {
      kv::TKClass* o = table.Class(i);
      for (int32_t p = 0; p <= o->PropertyHigh(); ++p) {
        std::string text;
        o->GetValueText(p, text);
        o->GetElementText(p, 1, text);
      }
    }
    kv::TMemoryStream out;
    table.SaveAll(out);
    out.SetPosition(0);
    kv::TClassTable again;
    again.LoadFromStream(out);
    again.DestroyAll();
  }
  table.DestroyAll();
  return 0;
}
