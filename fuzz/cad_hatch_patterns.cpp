// The pattern names of "hatch.pat" from outside bytes: at most 1025 names, each of 1 to 8
// characters with no double quote or control character (it goes into program text between
// quotes), upper case, the same in both tables.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cad/tools/hatch_patterns.h"
#include "fuzz_folder.h"
#include "platform/ansi_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::TFuzzFolder folder("hatch_patterns");
  const std::string file = folder.path + "/hatch.pat";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  static kv::cad::THatchPatterns patterns;
  kv::cad::KcadLoadHatchPatterns(patterns, file);
  if (patterns.Count < 0 || patterns.Count > kv::cad::THatchPatterns::kCapacity) std::abort();
  for (int32_t i = 0; i < patterns.Count; ++i) {
    const std::string name = patterns.Name(i);
    if (name.empty() || name.size() > 8 || !(patterns.Codes[i] == patterns.Names[i])) std::abort();
    if (kv::platform::AnsiUpperCase(name) != name) std::abort();
    for (const char c : name)
      if (c == '"' || static_cast<unsigned char>(c) < ' ') std::abort();
  }
  return 0;
}
