#include "cad/editor/kcad_snap_set.h"

namespace kv::cad {

TSnapSet Catches{};

}  // namespace kv::cad
