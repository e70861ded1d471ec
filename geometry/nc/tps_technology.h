#pragma once
// Replaying a technology file pair into the current output (TECHCALL), open to the fuzz
// targets and the benchmark.
#include <string>

#include "geometry/nc/tcld.h"
#include "geometry/nc/tps_replay.h"

namespace kv {

// The records of the CL file at clPath replayed (placed, drawn when drawing is possible) and
// written to the current CL file, then the records of the store at storePath appended to the
// current store, their points placed. 0 when done; else the module's error, nothing written
// when a file is missing (62), damaged (67), holds a word that is no number (68) or the two
// tell different paths (69); a placed number the module cannot hold stops the replay there
// (68). An error of the output (60) is returned as it stays in the error byte.
int32_t TpsReplayTechnology(const std::string& clPath, const std::string& storePath, const TTpsPlacement& placement);
// Every record of `from` but FINI appended to `to` with the bytes of its type, points placed;
// false when `to` takes no more.
bool TpsCopyTechnologyStore(TCLD& from, TCLD& to, const TTpsPlacement& placement);

}  // namespace kv
