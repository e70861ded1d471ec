#pragma once
// The snap set (kept by the editor's core, built by the view panel's snap buttons) and the
// tolerance of smart snapping.
#include "cad/editor/kcad_snap_set.h"

namespace kv::cad {

// Twice the world length of the catch zone (tSmartSnap.SetAperture).
extern double SnapTolerance;

}  // namespace kv::cad
