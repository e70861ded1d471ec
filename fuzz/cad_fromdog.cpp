// A .dog base from outside bytes, opened as the run-time's main base and converted into an XML
// base: whatever the bytes (cyclic slots, damaged records, texts with quotes and line breaks),
// the conversion ends, stays inside its records and writes every text as one literal.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/fuzz_folder.h"
#include "cad/base/xb_dog_converter.h"
#include "core/error_byte.h"
#include "core/stream.h"
#include "graphicsdb/store/dog_store.h"

namespace {
namespace fs = std::filesystem;

// No line of a program may hold a control character: it would end the line.
void CheckLines(const kv::tXMLBase& base) {
  for (int32_t i = 0; i < base.SegmentCount(); ++i)
    for (const std::string& line : base.SegmentAt(i)->ProgramLines())
      for (const char c : line)
        if (static_cast<unsigned char>(c) < 32) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("fromdog");
  const std::string file = folder.path + "/fuzz.dog";
  {
    kv::TFileStream out;
    if (!out.Open(file, kv::TFileStream::Mode::Create)) return 0;
    out.Write(data, size);
  }
  kv::ErrorByte = 0;
  kv::DogOpenBase(1, file);
  if (!kv::Dog.Base[1].Open) return 0;
  auto base = kv::tXBDogConverter::CreateFromDog(file, nullptr, {}, nullptr);
  CheckLines(*base);
  kv::DogCloseBase(1);
  return 0;
}
