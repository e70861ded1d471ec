// Technology stores (.MCD) from outside copied into the current CL store as TECHCALL copies
// them, their points placed: a store that opens must copy record by record within the bytes of
// each record's type, and the copy must read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_folder.h"
#include "geometry/nc/tcld.h"
#include "geometry/nc/tps_technology.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("techstore");
  const std::string in = folder.path + "/in.MCD", out = folder.path + "/out.MCD";
  if (!kvfuzz::WriteInput(in, data, size)) return 0;
  auto from = kv::TCLD::CreateRead(in);
  if (!from) return 0;
  auto to = kv::TCLD::Create(out);
  if (!to) std::abort();
  kv::TTpsPlacement placement;
  placement.Dx = 1, placement.Dy = 2, placement.Dz = 3, placement.Angle = 1;
  kv::TpsCopyTechnologyStore(*from, *to, placement);
  const int32_t copied = to->Count();
  if (copied > from->Count()) std::abort();
  if (!to->Close()) return 0;
  to.reset();
  auto back = kv::TCLD::CreateRead(out);
  if (!back || back->Count() != copied) std::abort();
  return 0;
}
