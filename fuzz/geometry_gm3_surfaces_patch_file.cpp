// CSS patch files from outside bytes: a file the reader takes holds counts in 1..32767, exactly
// the records they name and finite values only.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geometry/gm3/surfaces/gm3_css_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::TGm3PatchFileData file;
  if (!kv::Gm3ParsePatchFile(std::string_view(reinterpret_cast<const char*>(data), size), file)) return 0;
  if (file.CountU < 1 || file.CountU > 32767 || file.CountV < 1 || file.CountV > 32767) std::abort();
  const uint64_t nodes = uint64_t(file.CountU) * uint64_t(file.CountV);
  if (file.Values.size() != 12 * nodes || size != 16 * (1 + 3 * nodes)) std::abort();
  for (const float v : file.Values)
    if (!std::isfinite(v)) std::abort();
  if (!std::isfinite(file.Offset)) std::abort();
  return 0;
}
