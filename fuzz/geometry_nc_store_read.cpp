// CL stores (.MCD) from outside bytes: a store that opens must hand out every record inside
// the file, and leave the file as it was.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "geometry/nc/tcld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("tcld");
  const std::string file = folder.path + "/in.MCD";
  if (!kvfuzz::WriteInput(file, data, size)) return 0;
  auto store = kv::TCLD::CreateRead(file);
  if (!store) return 0;
  for (int32_t i = 1; i <= store->Count() + 1; ++i) {
    uint8_t* record = nullptr;
    const int32_t type = store->GetRecord(i, &record);
    if ((type == -1) != (record == nullptr) || (i > store->Count() && type != -1)) std::abort();
    if (!record) continue;
    const uint16_t bytes = kv::ClRecordSize(type);
    if (bytes == 0) std::abort();
    uint32_t sum = 0;
    for (uint16_t k = 0; k < bytes; ++k) sum += static_cast<volatile uint8_t*>(record)[k];
    static_cast<void>(sum);
  }
  return 0;
}
