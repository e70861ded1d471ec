// The one class-transformation schema of the library, which programs create for a direction,
// load from a file and read as rows of a structure.
#include <memory>

#include "planning/common/common_exports.h"
#include "planning/common/export_convention.h"
#include "planning/common/transform_schema.h"

using namespace kv;
using namespace kv::planning;

namespace {

std::unique_ptr<TTPClassTransformationSchema> heldSchema;

}  // namespace

KV_EXPORT void kvCreateTransSchema(int32_t direction) {
  heldSchema = std::make_unique<TTPClassTransformationSchema>(static_cast<uint8_t>(direction & 0xFF));
}

KV_EXPORT void kvOpenTransSchema(const char* file) {
  GuardedVoid([&] {
    if (heldSchema) heldSchema->LoadFromFile(InText(file));
  });
}

KV_EXPORT int32_t kvMapTransSchemaClassesToStruct(int32_t structure) {
  return Guarded<int32_t>(0, [&] { return heldSchema ? heldSchema->MapToStruct(structure) : 0; });
}

KV_EXPORT void kvDestroyTransSchema() { heldSchema.reset(); }
