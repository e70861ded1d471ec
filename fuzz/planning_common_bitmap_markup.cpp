// Bitmaps from outside bytes marked up as a program marks them (kvBMPDrawRect): the first 20
// bytes are the colour, x, y, width and height, the rest the bitmap file. The call answers 1
// with a target that is a bitmap again, or 0 with no target written.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "planning/common/common_exports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("bitmap");
  if (size < 20) return 0;
  int32_t n[5];
  std::memcpy(n, data, sizeof n);
  const std::string in = folder.path + "/in.bmp", out = folder.path + "/out.bmp";
  if (!kvfuzz::WriteInput(in, data + 20, size - 20)) return 0;
  std::error_code ec;
  std::filesystem::remove(out, ec);
  const int32_t done = kvBMPDrawRect(in.c_str(), out.c_str(), n[0], n[1], n[2], n[3], n[4]);
  if (done != 0 && done != 1) std::abort();
  if (done == 0 && std::filesystem::exists(out)) std::abort();
  if (done == 1 && kvBMPDrawRect(out.c_str(), out.c_str(), n[0], 0, 0, 1, 1) != 1) std::abort();
  return 0;
}
