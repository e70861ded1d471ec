// The editor's desk file from outside bytes: read or refused, never more; what was read
// writes back to bytes that read the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cad/editor/kcad_desk_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto desk = kv::cad::KcadReadDeskFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!desk) return 0;
  const std::string bytes = kv::cad::KcadWriteDeskFile(*desk);
  if (bytes.size() != size) std::abort();
  const auto again = kv::cad::KcadReadDeskFile(bytes);
  if (!again || kv::cad::KcadWriteDeskFile(*again) != bytes) std::abort();
  return 0;
}
