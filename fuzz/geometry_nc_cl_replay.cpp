// CL files from outside replayed as TECHCALL and DRAWCLD replay them: the bytes are a
// technology's .CLD (its .MCD a good store the target makes once), replayed turned and moved
// into a fresh output, then the output read back by the reader DRAWCLD uses. A bad length stops
// either replay; nothing is read past a record or the buffer.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/error_byte.h"
#include "core/float_error.h"
#include "fuzz/fuzz_folder.h"
#include "geometry/nc/tcld.h"
#include "geometry/nc/tps_module.h"
#include "geometry/nc/tps_replay.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_technology.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvfuzz::TFuzzFolder folder("clreplay");
  static const bool entered = [] {
    std::filesystem::current_path(folder.path);
    auto store = kv::TCLD::Create("good.MCD");
    return store && store->Close();
  }();
  if (!entered || !kvfuzz::WriteInput(folder.path + "/in.CLD", data, size)) return 0;
  kv::ErrorByte = 0;
  kv::TpsStartOutput("fuzz");
  kv::TTpsPlacement placement;
  placement.Dx = 10, placement.Dy = -5, placement.Dz = 1, placement.Angle = 0.5;
  kv::TpsReplayTechnology("in.CLD", "good.MCD", placement);
  // The output as DRAWCLD reads it, the records interpreted without drawing.
  kv::TTpsState& s = kv::Tps();
  if (s.ClFile.IsOpen()) {
    kv::TStream& file = s.ClFile.Stream();
    const int64_t end = file.Position();
    kv::TTpsClReader reader(file, 0, end);
    double words[kv::kTpsRecordWords];
    try {
      while (reader.Next(words)) kv::TpsReplayRecord(words, &reader, false, nullptr);
    } catch (const kv::EMathError&) {
      // a number beyond what the state holds ends the replay, as DRAWCLD ends it
    }
    if (reader.Bad()) std::abort();  // the module writes only whole records
  }
  kv::TpsResetState();
  kv::ErrorByte = 0;
  return 0;
}
