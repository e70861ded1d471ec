// Class-transformation schemas from outside bytes; the first byte gives the direction. A
// schema is taken or refused with a message, and the mappings read never hold one meant for
// the other direction.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "planning/common/export_convention.h"
#include "planning/common/transform_schema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t direction = data[0] & 1;
  kv::planning::TTPClassTransformationSchema schema(direction);
  try {
    schema.LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  } catch (const kv::planning::TCallFailure& failure) {
    if (failure.Text.empty()) std::abort();
  }
  const char* skipped = direction ? "ImportFromKavroTP" : "ExportToKavroTP";
  for (const kv::planning::TClassMapping& mapping : schema.KeptMappings())
    if (mapping.ExportOperation == skipped) std::abort();
  return 0;
}
