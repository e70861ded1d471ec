#include "cad/snap/snap_set.h"

namespace kv::cad {

double SnapTolerance = 20;

}  // namespace kv::cad
