// A DXF drawing from outside bytes through the editor's import: the reader builds its tree,
// and the generator turns it into program text and, in a second run, into records, which a
// capturing writer checks for their kind and length instead of a graphics base.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cad/exchange/dxf_tree.h"
#include "cad/exchange/kvr_file.h"
#include "platform/message_box.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kv::cad;
  static const bool quiet = [] {
    kv::platform::SetMessageBoxResponder([](const kv::platform::MessageBoxRequest&) { return kv::platform::IDOK; });
    return true;
  }();
  (void)quiet;
  std::unique_ptr<TDXFFile> tree;
  try {
    tree = DXFReadBytes(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const EDXFImportError&) {
    return 0;
  }
  for (int mode = 0; mode < 2; ++mode) {
    TKVRFile generator(*tree);
    generator.RecordWriter = [](const uint8_t* bytes, int32_t high, int32_t* page, int32_t* offset) {
      const int32_t length = bytes[1] | bytes[2] << 8;
      if ((bytes[0] != 14 && bytes[0] != 15 && bytes[0] != 16) || length != high + 1) __builtin_trap();
      *page = 0;
      *offset = high;
    };
    KvrOptions.ContoursOnly = false;
    KvrOptions.CurLayer = KvrOptions.CurColour = KvrOptions.CurStyle = -1;
    int32_t page = -1, offset = -1;
    generator.Generate(0, 6, mode == 0, 0.05, mode == 1, page, offset);
  }
  return 0;
}
