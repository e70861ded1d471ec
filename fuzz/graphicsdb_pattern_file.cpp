// Pattern files from outside bytes: every pattern name the text could hold parses without
// fault, and whatever it reads is a pattern line with a dash list.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "graphicsdb/fills/dog_pattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::string_view name : {"TEST", "", "A"}) {
    const kv::TDogPattern p = kv::DogParsePattern(text, name, 0.5, 2, 500);
    for (const kv::TDogPatternLine& l : p.Lines)
      if (l.Dashes.empty()) std::abort();
  }
  return 0;
}
