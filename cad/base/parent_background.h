#pragma once
// What a control that looks transparent stands on: its parent's picture under it, or, with no
// parent, its own colour.
#include "platform/bitmap.h"
#include "platform/canvas_control.h"

namespace kv::cad {

// A bitmap of the control's size holding the background under it.
platform::TBitmap ParentBackground(const platform::TCanvasControl& control);

}  // namespace kv::cad
