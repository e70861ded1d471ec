// Loads arbitrary bytes as a compiled program, from memory and from a file, and walks
// everything the index names.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "runtime/image/kvx.h"

namespace {

struct Drain : kv::TStreamLoadable {
  bool LoadFromStream(kv::TStream& s) override {
    char buffer[64];
    return s.Read(buffer, sizeof buffer) > 0;
  }
};

void Walk(kv::TKVX& kvx) {
  if (kvx.FileHigh < 0) return;
  Drain sink;
  kvx.LoadClassTable(sink, true);
  std::vector<kv::TKvxResource> items = kvx.Files[0].Resources.Items();
  for (const auto& r : items) {
    kvx.ResourceExists(r.Name, r.Kind);
    if (r.Kind == kv::rkind::Picture) kvx.LoadPicture(r.Name, sink);
    if (kvx.FindCode(0, r.Name)) {
      kv::TOperandCell c;
      for (int i = 0; i < 64; ++i) kvx.ReadInstruction(c);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    auto kvx = kv::TKVX::CreateFromImage("FUZZ.KVX", static_cast<int64_t>(size), data);
    try {
      kvx->Load("FUZZ.KVX");
    } catch (const kv::KvxLoadError&) {
    }
    Walk(*kvx);
  }
  static kvfuzz::TFuzzFolder folder("kvx");
  const std::string path = folder.path + "/fuzz.kvx";
  if (kvfuzz::WriteInput(path, data, size)) {
    kv::TKVX kvx;
    if (kvx.OpenFile(path) >= 0) {
      kvx.SetCurrent(0);
      Walk(kvx);
    }
  }
  return 0;
}
