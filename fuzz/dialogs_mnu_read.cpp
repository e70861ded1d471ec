// Menu files from outside bytes: a block the reader takes has the size its header gives, and
// every item of it lies where a menu window can draw it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/kims/kims_menu_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kv::TKimsMenuBlock block;
  if (!kv::KimsParseMenuBlock(bytes, block)) return 0;
  const int n = block.Count();
  if (n < 1 || block.Bytes().size() != static_cast<size_t>(kv::kMenuHeaderSize + kv::kMenuItemSize * n)) std::abort();
  for (int k = 1; k <= n; ++k) {
    const kv::TKimsMenuItem it = block.Item(k);
    if (it.Column() < 2 || it.Column() + it.Width() > 240 || it.Row() < 1 || it.Label().size() > 71 ||
        it.ValueText().size() > 80)
      std::abort();
  }
  return 0;
}
