#pragma once
// Replaying a technology file pair into the current output (TECHCALL), open to the fuzz
// targets and the benchmark.
#include <string>

#include "geometry/nc/tcld.h"
#include "geometry/nc/tps_replay.h"

namespace kv {

// The records of the CL file at clPath replayed (placed, drawn when drawing is possible) and
// written to the current CL file, then the records of the store at storePath appended to the
// current store, their points placed. False when a file is missing or bad: the CL records
// before the bad one stay written. An error of the output (60) stays in the error byte.
bool TpsReplayTechnology(const std::string& clPath, const std::string& storePath, const TTpsPlacement& placement);
// Every record of `from` but FINI appended to `to` with the bytes of its type, points placed;
// false when `to` takes no more.
bool TpsCopyTechnologyStore(TCLD& from, TCLD& to, const TTpsPlacement& placement);

}  // namespace kv
