// Reads arbitrary text as a class description, then writes the model it made as a model file.
#include <cstdint>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/message_box.h"
#include "runtime/model/class_description.h"
#include "runtime/model/class_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    kv::platform::SetMessageBoxResponder(
        [](const kv::platform::MessageBoxRequest&) { return kv::platform::IDOK; });
    return true;
  }();
  (void)quiet;
  std::vector<std::string> errors;
  kv::TClassTable table;
  kv::TKClass* root = new kv::TKClass(nullptr, &table);
  kv::TClTrans reader(errors, table);
  // A file name in a folder that does not exist: sub-object classes are not found.
  reader.ReadClassText("/nonexistent-kv-fuzz/t.kcs",
                       std::string(reinterpret_cast<const char*>(data), size), "Root", root);
  kv::TMemoryStream out;
  table.SaveAll(out);
  table.DestroyAll();
  return 0;
}
