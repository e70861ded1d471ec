// Any bytes as a solid file: read whole or refused, without a crash and without registering a
// solid that is not complete.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geometry/solids/model/solid_file.h"
#include "geometry/solids/model/solid_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kv::KgmCreateStore();
  const int32_t nodes = kv::KgmNodeCount;
  int32_t root = -1;
  const auto status = kv::KgmLoadSolid(std::string_view(reinterpret_cast<const char*>(data), size), root);
  // A refused file leaves the store as it was.
  if (status != kv::TKgmSolidFileStatus::Ok && (root != 0 || kv::KgmNodeCount != nodes)) std::abort();
  kv::KgmFreeStore();
  return 0;
}
