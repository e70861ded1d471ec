#include "cad/snap/snap_set.h"

namespace kv::cad {

TSnapSet Catches{};
double SnapTolerance = 20;

}  // namespace kv::cad
