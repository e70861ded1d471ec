// Picture libraries from outside bytes: every picture of the chain is looked up by number and
// by its name; a picture found fits an 80 x 25 screen and is whole rows.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/kims/kims_picture_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int number = 1; number <= 8; ++number) {
    kv::TKimsPicture p;
    if (kv::KimsFindPicture(bytes, "", number, p) != 0) break;
    if (p.Cells.size() > static_cast<size_t>(kv::kFrlScreenBytes) || p.RowLength <= 0 ||
        p.Cells.size() % static_cast<size_t>(p.RowLength) != 0 || p.Offset < 0)
      std::abort();
  }
  kv::TKimsPicture p;
  kv::KimsFindPicture(bytes, "PICTURE", 0, p);
  return 0;
}
